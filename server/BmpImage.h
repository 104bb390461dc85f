#pragma once
#include <QByteArray>

namespace kadro::server {

// A small 24-bit Windows bitmap (BMP file bytes): a company logo of two colours, a band across
// a plain background, as the ERP stores logos.
QByteArray makeLogoBmp(int width, int height, quint32 background, quint32 band);

} // namespace kadro::server
