/*
 * Builds a 24-bit uncompressed BMP in memory: a 54-byte header followed by bottom-up rows of blue,
 * green and red bytes.
 */
#include "BmpImage.h"

#include <QtEndian>

#include <cstdlib>

namespace kadro::server {

namespace {
void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
} // namespace

QByteArray makeLogoBmp(int width, int height, quint32 background, quint32 band)
{
    // Rows are padded to a multiple of four bytes: width 5 gives 15 bytes rounded up to 16, while
    // width 96 gives exactly 288.
    const int rowBytes = (width * 3 + 3) & ~3;
    const quint32 imageBytes = quint32(rowBytes * height);
    QByteArray out;
    out.reserve(54 + int(imageBytes));
    out.append("BM", 2);
    put32(out, 54 + imageBytes);
    put32(out, 0);
    // Pixel data starts right after the 14-byte file header and the 40-byte info header.
    put32(out, 54);
    put32(out, 40);            // BITMAPINFOHEADER
    put32(out, quint32(width));
    put32(out, quint32(height)); // bottom-up rows
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);             // no compression
    put32(out, imageBytes);
    put32(out, 2835);          // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A pixel takes the band colour when its row lies within a quarter of the height of
            // the line from (0,0) to (width,height). For 96×48, column 48 maps to row 24, so rows
            // 13 to 35 are in the band. Since rows are stored bottom-up, the band rises from left
            // to right.
            const bool inBand = std::abs((x * height) / width - y) < height / 4;
            const quint32 rgb = inBand ? band : background;
            out.append(char(rgb & 0xff));          // blue
            out.append(char((rgb >> 8) & 0xff));   // green
            out.append(char((rgb >> 16) & 0xff));  // red
        }
        out.append(QByteArray(rowBytes - width * 3, '\0'));
    }
    return out;
}

} // namespace kadro::server
