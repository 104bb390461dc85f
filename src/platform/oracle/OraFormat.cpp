/*
 * Converts between seconds counted from 1970-01-01 00:00:00 and calendar text, and between doubles
 * and text, following Oracle's conventions. Dates travel as a qint64 of seconds. parseStored and
 * toStored handle the fixed stored form. parseDate and formatDate interpret a date picture that
 * parseDateModel first splits into Parts. The number functions round to fifteen significant
 * digits, write Oracle-style text, parse with a chosen decimal character and apply number format
 * models. Failures throw FormatError with an Oracle-style error number and message.
 */
#include "OraFormat.h"

#include <QDateTime>

#include <cmath>
#include <cstdio>

namespace oracle::format {

qint64 daysFromCivil(int y, int m, int d)
{
    // The calendar is counted from March, so the leap day falls at the end of the year. January
    // and February belong to the previous year, and doy is 0 for March 1.
    y -= m <= 2;
    // Eras are 400-year cycles of 146097 days; subtracting 399 first makes the division floor for
    // negative years. Example: for 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306, doe
    // 135080, and 4*146097+135080-719468 = 0.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(qint64 z, int &y, int &m, int &d)
{
    // Inverse of daysFromCivil. It shifts back to the March-based origin, splits into a 400-year
    // era and a day of era, then recovers year of era, day of year and a month mp counted from
    // March (0). Example: z=0 gives 1970, 1, 1.
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    // mp 10 and 11 are January and February of the following civil year, hence the +1 on the year
    // below.
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

static int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule. m must be 1 to 12 because it indexes the table directly.
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
    return days[m - 1];
}

// Accepts "YYYY-MM-DD", optionally followed by a space or 'T' and "HH:MM", then optionally ":SS".
// A missing separator, non-digit or impossible date such as February 30 gives nullopt, and so does
// "YYYY-MM-DD HH" without minutes.
std::optional<qint64> parseStored(const char *s, int n)
{
    auto digits = [&](int at, int count, int &out) {
        // The length is checked before reading, so a short string never reads past n.
        if (at + count > n) return false;
        out = 0;
        for (int i = at; i < at + count; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            out = out * 10 + (s[i] - '0');
        }
        return true;
    };
    int y, mo, d, h = 0, mi = 0, se = 0;
    if (n < 10 || !digits(0, 4, y) || s[4] != '-' || !digits(5, 2, mo) || s[7] != '-' || !digits(8, 2, d))
        return std::nullopt;
    if (n > 10) {
        if ((s[10] != ' ' && s[10] != 'T') || !digits(11, 2, h) || n < 16 || s[13] != ':' || !digits(14, 2, mi))
            return std::nullopt;
        if (n > 16 && (s[16] != ':' || !digits(17, 2, se))) return std::nullopt;
    }
    if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo)) return std::nullopt;
    // Example: "1970-01-02 00:00:01" gives 1*86400 + 1 = 86401.
    return daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + se;
}

std::optional<qint64> parseStored(const QString &text)
{
    // Characters outside Latin-1 become '?' and so fail the digit or separator checks.
    const QByteArray latin = text.toLatin1();
    return parseStored(latin.constData(), int(latin.size()));
}

QString toStored(qint64 seconds)
{
    // Floor division keeps the remainder positive before 1970. For example, -1 gives days -1 and
    // rest 86399, which prints as 23:59:59 of the day before.
    qint64 days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    qint64 rest = seconds - days * 86400;
    int y, m, d;
    civilFromDays(days, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, int(rest / 3600),
                  int(rest / 60 % 60), int(rest % 60));
    return QString::fromLatin1(buf);
}

namespace {

// RRRR is read as YYYY and HH as HH12. PM and the dotted forms all share AM, and FX shares FM.
enum class Element { Literal, Punct, YYYY, YY, RR, MM, MON, MONTH, DD, DY, DAY, D, HH24, HH12, MI, SS, AM, FM, J };

struct Part {
    Element element;
    QString text;     // literal text, or the element as written (for the case of names)
};

const char *const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY",
                               "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char *const kDays[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

QVector<Part> parseDateModel(const QString &model)
{
    QVector<Part> parts;
    const QString up = model.toUpper();
    int i = 0;
    auto starts = [&](const char *w) { return up.mid(i).startsWith(QLatin1String(w)); };
    while (i < up.size()) {
        // The first entry that matches wins, so longer words come before their prefixes: YYYY
        // before YY, MONTH before MON, HH24 before HH, DD before D.
        struct { const char *word; Element element; } const table[] = {
            {"YYYY", Element::YYYY}, {"RRRR", Element::YYYY}, {"YY", Element::YY}, {"RR", Element::RR},
            {"MONTH", Element::MONTH}, {"MON", Element::MON}, {"MM", Element::MM}, {"MI", Element::MI},
            {"DAY", Element::DAY}, {"DY", Element::DY}, {"DD", Element::DD}, {"D", Element::D},
            {"HH24", Element::HH24}, {"HH12", Element::HH12}, {"HH", Element::HH12}, {"SS", Element::SS},
            {"AM", Element::AM}, {"PM", Element::AM}, {"A.M.", Element::AM}, {"P.M.", Element::AM},
            {"FM", Element::FM}, {"FX", Element::FM}, {"J", Element::J}};
        bool found = false;
        for (const auto &entry : table) {
            if (starts(entry.word)) {
                const int len = int(qstrlen(entry.word));
                // The Part keeps the text as written in model, not the upper-cased copy, so
                // formatDate can mirror its capitalisation.
                parts.push_back(Part{entry.element, model.mid(i, len)});
                i += len;
                found = true;
                break;
            }
        }
        if (found) continue;
        const QChar c = up[i];
        if (c == u'"') {
            const int close = up.indexOf(u'"', i + 1);
            // An unterminated quoted literal is an error. The quotes themselves are dropped from
            // the Part.
            if (close < 0) throw FormatError{1861, QStringLiteral("literal does not match format string")};
            parts.push_back(Part{Element::Literal, model.mid(i + 1, close - i - 1)});
            i = close + 1;
            continue;
        }
        // Any other letter or digit is rejected. Remaining characters such as '-', '/' or a blank
        // become one-character punctuation.
        if (c.isLetterOrNumber()) throw FormatError{1821, QStringLiteral("date format not recognized")};
        parts.push_back(Part{Element::Punct, QString(model[i])});
        ++i;
    }
    return parts;
}

QString nameCase(const QString &name, const QString &written)
{
    // Example: written "Mon" gives "Jan", "mon" gives "jan", and "MON" keeps "JAN".
    if (written.size() >= 2 && written[0].isUpper() && written[1].isLower())
        return name.left(1) + name.mid(1).toLower();
    if (!written.isEmpty() && written[0].isLower()) return name.toLower();
    return name;
}

} // namespace

qint64 parseDate(const QString &text, const QString &model, qint64 nowSeconds)
{
    const QVector<Part> parts = parseDateModel(model);
    int ny, nm, nd;
    // Year and month default to those of nowSeconds and the day to 1. So a picture of only
    // "HH24:MI" yields a time on the first of the current month.
    civilFromDays(nowSeconds / 86400, ny, nm, nd);
    int y = ny, m = nm, d = 1, h = 0, mi = 0, s = 0;
    bool pm = false, hour12 = false;
    int i = 0;
    const int n = text.size();
    auto skipSpaces = [&] { while (i < n && text[i].isSpace()) ++i; };
    auto readNumber = [&](int maxDigits) {
        skipSpaces();
        if (i >= n) throw FormatError{1840, QStringLiteral("input value not long enough for date format")};
        int value = 0, count = 0;
        while (i < n && count < maxDigits && text[i].isDigit()) {
            value = value * 10 + text[i].digitValue();
            ++i;
            ++count;
        }
        if (count == 0)
            throw FormatError{1858, QStringLiteral("a non-numeric character was found where a numeric was expected")};
        return std::pair<int, int>(value, count);
    };
    for (const Part &p : parts) {
        skipSpaces();
        // Elements the input never reaches keep their defaults.
        if (i >= n) break;   // Oracle lets the input stop before the picture does
        switch (p.element) {
        case Element::FM: break;
        case Element::Punct:
        case Element::Literal: {
            skipSpaces();
            // A blank in the picture consumes nothing more, since blanks were already skipped.
            // Otherwise any one non-alphanumeric input character satisfies punctuation or a
            // literal, so '/' in the picture accepts '-' in the input.
            if (p.element == Element::Punct && p.text.at(0).isSpace()) break;
            if (i < n && !text[i].isLetterOrNumber()) { ++i; break; }
            if (p.element == Element::Literal && text.mid(i).startsWith(p.text, Qt::CaseInsensitive)) {
                i += p.text.size();
                break;
            }
            if (i >= n) break;
            throw FormatError{1861, QStringLiteral("literal does not match format string")};
        }
        case Element::YYYY: {
            auto [v, c] = readNumber(4);
            y = v;
            (void)c;
            if (y == 0) throw FormatError{1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0")};
            break;
        }
        case Element::YY:
        case Element::RR: {
            auto [v, c] = readNumber(p.element == Element::RR ? 4 : 2);
            // Only RR can read more than two digits; three or four are taken as the full year.
            if (c > 2) { y = v; break; }
            // YY keeps the current century. RR picks the nearer century: in a current year ending
            // 24, 97 gives the previous century's 97 and 10 gives this century's 10. In a year
            // ending 80, 10 goes to the next century.
            if (p.element == Element::YY) y = ny / 100 * 100 + v;
            else {
                const int cur = ny % 100;
                int century = ny / 100;
                if (v < 50 && cur >= 50) ++century;
                else if (v >= 50 && cur < 50) --century;
                y = century * 100 + v;
            }
            break;
        }
        case Element::MM: m = readNumber(2).first; if (m < 1 || m > 12) throw FormatError{1843, QStringLiteral("not a valid month")}; break;
        case Element::MON:
        case Element::MONTH: {
            skipSpaces();
            int found = 0;
            for (int k = 0; k < 12 && !found; ++k) {
                const QString full = QString::fromLatin1(kMonths[k]);
                // The full name is tried before its three-letter form, so "MARCH" consumes five
                // characters and "MAR" three. MON and MONTH each accept either form.
                if (text.mid(i).startsWith(full, Qt::CaseInsensitive)) { found = k + 1; i += full.size(); }
                else if (text.mid(i).startsWith(full.left(3), Qt::CaseInsensitive)) { found = k + 1; i += 3; }
            }
            if (!found) throw FormatError{1843, QStringLiteral("not a valid month")};
            m = found;
            break;
        }
        // DD is only checked against 31 here. The month's real length is checked after the loop,
        // once year and month are final.
        case Element::DD: d = readNumber(2).first; if (d < 1 || d > 31) throw FormatError{1847, QStringLiteral("day of month must be between 1 and last day of month")}; break;
        case Element::DY:
        case Element::DAY: {
            skipSpaces();
            // The weekday name is consumed and checked but sets no date part; D likewise reads one
            // digit and discards it.
            bool found = false;
            for (int k = 0; k < 7 && !found; ++k) {
                const QString full = QString::fromLatin1(kDays[k]);
                if (text.mid(i).startsWith(full, Qt::CaseInsensitive)) { found = true; i += full.size(); }
                else if (text.mid(i).startsWith(full.left(3), Qt::CaseInsensitive)) { found = true; i += 3; }
            }
            if (!found) throw FormatError{1846, QStringLiteral("not a valid day of the week")};
            break;
        }
        case Element::D: readNumber(1); break;
        case Element::HH24: h = readNumber(2).first; if (h > 23) throw FormatError{1850, QStringLiteral("hour must be between 0 and 23")}; break;
        // The AM/PM conversion happens after the loop, because the meridian indicator may come
        // after the hour.
        case Element::HH12: hour12 = true; h = readNumber(2).first; if (h < 1 || h > 12) throw FormatError{1849, QStringLiteral("hour must be between 1 and 12")}; break;
        case Element::MI: mi = readNumber(2).first; if (mi > 59) throw FormatError{1851, QStringLiteral("minutes must be between 0 and 59")}; break;
        case Element::SS: s = readNumber(2).first; if (s > 59) throw FormatError{1852, QStringLiteral("seconds must be between 0 and 59")}; break;
        case Element::AM: {
            skipSpaces();
            const QString rest = text.mid(i).toUpper();
            // The rest of the input is upper-cased first, so "pm" and "p.m." are accepted. The
            // first letter alone decides morning or afternoon.
            if (rest.startsWith(QLatin1String("AM")) || rest.startsWith(QLatin1String("PM"))) { pm = rest[0] == u'P'; i += 2; }
            else if (rest.startsWith(QLatin1String("A.M.")) || rest.startsWith(QLatin1String("P.M."))) { pm = rest[0] == u'P'; i += 4; }
            else throw FormatError{1855, QStringLiteral("AM/A.M. or PM/P.M. required")};
            break;
        }
        case Element::J: {
            auto [v, c] = readNumber(7);
            (void)c;
            int jy, jm, jd;
            // J is a Julian day number. Subtracting 2440588 gives the day count civilFromDays
            // takes, and the result replaces year, month and day together.
            civilFromDays(qint64(v) - 2440588, jy, jm, jd);
            y = jy; m = jm; d = jd;
            break;
        }
        }
    }
    skipSpaces();
    // Anything but blanks left after the picture is an error.
    if (i < n) throw FormatError{1830, QStringLiteral("date format picture ends before converting entire input string")};
    // Example: 12 AM gives hour 0, 12 PM stays 12, and 3 PM gives 15.
    if (hour12) h = (h % 12) + (pm ? 12 : 0);
    // Example: DD 31 with MM 04 gets through the loop and fails here with 1839.
    if (d > daysInMonth(y, m)) throw FormatError{1839, QStringLiteral("date not valid for month specified")};
    return daysFromCivil(y, m, d) * 86400 + h * 3600 + mi * 60 + s;
}

QString formatDate(qint64 seconds, const QString &model)
{
    const QVector<Part> parts = parseDateModel(model);
    // The same floor division as toStored, so negative seconds format as a time on the previous
    // day.
    const qint64 days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const qint64 rest = seconds - days * 86400;
    int y, m, d;
    civilFromDays(days, y, m, d);
    const int h = int(rest / 3600), mi = int(rest / 60 % 60), s = int(rest % 60);
    // days % 7 can be negative in C++. Adding 11 keeps it positive and maps day 0 to index 4,
    // THURSDAY, in kDays, which starts at Sunday.
    const int weekday = int(((days % 7) + 11) % 7);   // 1970-01-01 was a Thursday
    // Each FM toggles fill, so a second FM turns padding back on. While fill is off, numbers are
    // not zero-padded and month and day names are not padded to nine characters.
    bool fill = true;
    QString out;
    auto num = [&](int v, int width) {
        QString t = QString::number(v);
        if (fill) t = t.rightJustified(width, u'0');
        out += t;
    };
    for (const Part &p : parts) {
        switch (p.element) {
        case Element::FM: fill = !fill; break;
        case Element::Punct:
        case Element::Literal: out += p.text; break;
        case Element::YYYY: num(y, 4); break;
        case Element::YY:
        // YY and RR both print the last two digits of the year.
        case Element::RR: num(y % 100, 2); break;
        case Element::MM: num(m, 2); break;
        case Element::MON: out += nameCase(QString::fromLatin1(kMonths[m - 1]).left(3), p.text); break;
        case Element::MONTH: {
            QString name = nameCase(QString::fromLatin1(kMonths[m - 1]), p.text);
            out += fill ? name.leftJustified(9) : name;
            break;
        }
        case Element::DD: num(d, 2); break;
        case Element::DY: out += nameCase(QString::fromLatin1(kDays[weekday]).left(3), p.text); break;
        case Element::DAY: {
            QString name = nameCase(QString::fromLatin1(kDays[weekday]), p.text);
            out += fill ? name.leftJustified(9) : name;
            break;
        }
        // D counts Sunday as 1.
        case Element::D: out += QString::number(weekday + 1); break;
        case Element::HH24: num(h, 2); break;
        case Element::HH12: num(h % 12 == 0 ? 12 : h % 12, 2); break;
        case Element::MI: num(mi, 2); break;
        case Element::SS: num(s, 2); break;
        case Element::AM: {
            const bool dotted = p.text.contains(u'.');
            QString t = h < 12 ? (dotted ? QStringLiteral("A.M.") : QStringLiteral("AM"))
                               : (dotted ? QStringLiteral("P.M.") : QStringLiteral("PM"));
            // The case follows the first letter written in the picture, so "am" prints "pm" in the
            // afternoon.
            out += p.text.at(0).isLower() ? t.toLower() : t;
            break;
        }
        // The inverse of the J case in parseDate: the day count plus 2440588.
        case Element::J: out += QString::number(days + 2440588); break;
        }
    }
    return out;
}

double roundSignificant(double value)
{
    // Zero, infinities, NaN and whole numbers come back unchanged.
    if (value == 0 || !std::isfinite(value)) return value;
    const double magnitude = std::fabs(value);
    if (isWholeNumber(value)) return value;
    // Most values (amounts of money) are already the double nearest to a decimal of at most 15
    // digits: N / 10^k gives that double back exactly, and printing it would change nothing.
    // Called for every number a query returns, so the text round trip is kept for the rest.
    static constexpr double powersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // decimals is the number of places after the point that leaves fifteen significant digits.
    // Example: 0.30000000000000004 gives decimals 15 and digits 3e14. But 3e14/1e15 is 0.3, not
    // the value, so it falls through to the text round trip and returns 0.3.
    const int decimals = 14 - int(std::floor(std::log10(magnitude)));
    if (decimals >= 0 && decimals <= 22) {
        const double scale = powersOfTen[decimals];
        const double digits = std::round(value * scale);
        // The bound keeps the candidate to at most fifteen digits, an integer a double holds
        // exactly.
        if (std::fabs(digits) < 1e15 && digits / scale == value) return value;
    }
    char buf[40];
    // %.15g rounds to fifteen significant digits, and strtod reads back the nearest double.
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return std::strtod(buf, nullptr);
}

QString integerText(qint64 value)
{
    return QString::number(value);
}

QString numberText(double value, QChar decimal)
{
    // Non-finite values get fixed spellings: NaN prints "Nan", +infinity "~" and -infinity "-~".
    if (std::isnan(value)) return QStringLiteral("Nan");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("~") : QStringLiteral("-~");
    if (isWholeNumber(value)) return QString::number(qint64(value));
    // fifteen significant digits, written out in full as Oracle does ('.5', not '0.5' or '5e-01')
    char buf[40];
    // %.14e gives one digit before the point and fourteen after, plus the exponent. Example:
    // 123.45 prints "1.23450000000000e+02". Dropping the point and trailing zeros leaves digits
    // "12345" with exponent 2.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    const QString text = QString::fromLatin1(buf);
    const int e = int(text.indexOf(u'e'));
    QString digits = text.left(e).remove(u'.');
    const int exponent = text.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0')) digits.chop(1);
    QString out;
    // point is how many digits come before the decimal character. For 123.45 it is 3, giving
    // "123.45". For 0.5 it is 0, giving ".5", and 0.005 gives point -2 and ".005".
    const int point = exponent + 1;
    // Exponents of 40 or more, or below -40, switch to scientific form with at least two exponent
    // digits, such as "1.5E+45".
    if (exponent >= 40 || exponent < -40) {
        out = digits.left(1) + (digits.size() > 1 ? QString(decimal) + digits.mid(1) : QString()) + QStringLiteral("E")
            + (exponent < 0 ? u'-' : u'+') + QString::number(std::abs(exponent)).rightJustified(2, u'0');
    } else if (point <= 0) {
        out = QString(decimal) + QString(-point, u'0') + digits;
    } else if (point >= digits.size()) {
        out = digits + QString(point - digits.size(), u'0');
    } else {
        out = digits.left(point) + decimal + digits.mid(point);
    }
    // The sign is added last because the digits came from the absolute value.
    return value < 0 ? u'-' + out : out;
}

std::optional<double> parseNumber(const QString &text, QChar decimal)
{
    // Surrounding blanks are trimmed first. Then only an optional sign, ASCII digits, the given
    // decimal character and an optional exponent with at least one digit are accepted. At least
    // one mantissa digit is required, so "." or "-" alone give nullopt.
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    int i = 0;
    const int n = t.size();
    QString normal;
    if (t[i] == u'+' || t[i] == u'-') normal += t[i++];
    int digits = 0;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) { normal += t[i++]; ++digits; }
    if (i < n && t[i] == decimal) {
        normal += u'.';
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) { normal += t[i++]; ++digits; }
    }
    if (digits == 0) return std::nullopt;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        normal += u'e';
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-')) normal += t[i++];
        int exp = 0;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) { normal += t[i++]; ++exp; }
        if (exp == 0) return std::nullopt;
    }
    // Any trailing character, such as a group separator or currency sign, rejects the whole text.
    if (i != n) return std::nullopt;
    bool ok = false;
    const double v = normal.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

QString formatNumber(double value, const QString &model, const Nls &nls)
{
    QString fmt = model.toUpper();
    bool fm = false;
    // Markers are stripped in a fixed order: FM, then a leading S or else a trailing S or MI, then
    // a leading '$'. What is left may hold only 9, 0, ',', 'G' and one '.' or 'D'.
    if (fmt.startsWith(QLatin1String("FM"))) { fm = true; fmt.remove(0, 2); }
    bool leadingSign = false, trailingSign = false, trailingMinus = false, dollar = false;
    if (fmt.startsWith(u'S')) { leadingSign = true; fmt.remove(0, 1); }
    else if (fmt.endsWith(u'S')) { trailingSign = true; fmt.chop(1); }
    else if (fmt.endsWith(QLatin1String("MI"))) { trailingMinus = true; fmt.chop(2); }
    if (fmt.startsWith(u'$')) { dollar = true; fmt.remove(0, 1); }
    int decimalAt = -1;
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt[i];
        if (c == u'.' || c == u'D') {
            if (decimalAt >= 0) throw FormatError{1481, QStringLiteral("invalid number format model")};
            decimalAt = i;
        } else if (c != u'9' && c != u'0' && c != u',' && c != u'G') {
            throw FormatError{1481, QStringLiteral("invalid number format model")};
        }
    }
    const QString intPattern = decimalAt < 0 ? fmt : fmt.left(decimalAt);
    const QString fracPattern = decimalAt < 0 ? QString() : fmt.mid(decimalAt + 1);
    const int fracDigits = int(fracPattern.size());
    int intDigits = 0;
    for (QChar c : intPattern) if (c == u'9' || c == u'0') ++intDigits;
    // zeroFrom is the position, counted from the left among the digits, of the first '0' in the
    // integer pattern. Digit places from there rightwards print 0 when the number has no digit
    // there. Example: "9099" with 5 gives intOut " 005".
    const int zeroFrom = [&] {
        int digit = 0;
        for (QChar c : intPattern) {
            if (c == u'0') return digit;
            if (c == u'9') ++digit;
        }
        return intDigits;
    }();

    const bool negative = value < 0;
    // The value is scaled so the fraction digits become integer digits, rounded once, then split
    // back into integer and fraction text.
    const double scaled = std::round(std::fabs(value) * std::pow(10.0, fracDigits));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", scaled);
    QString all = QString::fromLatin1(buf);
    while (all.size() <= fracDigits) all.prepend(u'0');
    QString intText = all.left(all.size() - fracDigits);
    QString fracText = all.right(fracDigits);
    if (intText == QLatin1String("0")) intText.clear();
    // width is the picture length plus one sign place when there is no S or MI. An integer part
    // longer than the pattern's digits gives '#' across that width: 123 with "99" gives "###", and
    // with "FM99" gives "##".
    const int width = int(model.size() - (fm ? 2 : 0)) + ((leadingSign || trailingSign || trailingMinus) ? 0 : 1);
    if (intText.size() > intDigits) return QString(fm ? width - 1 : width, u'#');
    // Integer part, right to left
    QString intOut;
    int digitIndex = intDigits;   // positions counted from the left
    int used = 0;
    for (int i = int(intPattern.size()) - 1; i >= 0; --i) {
        const QChar c = intPattern[i];
        if (c == u'9' || c == u'0') {
            --digitIndex;
            if (used < intText.size()) intOut.prepend(intText[intText.size() - 1 - used++]);
            else if (digitIndex >= zeroFrom) intOut.prepend(u'0');
            else intOut.prepend(u' ');
        } else {
            // A group separator prints only when a digit will appear to its left, either a
            // remaining digit of the number or a forced zero; otherwise it becomes a blank.
            const bool digitLeft = used < intText.size() || digitIndex > zeroFrom;
            intOut.prepend(digitLeft ? (c == u'G' ? nls.group : u',') : u' ');
        }
    }
    // With no digits printed, no decimals and no '0' in the pattern, the last place becomes 0. So
    // 0 with "999" ends up as "   0".
    if (intText.isEmpty() && fracDigits == 0 && !intOut.contains(u'0')) {
        // zero still shows one digit
        if (!intOut.isEmpty()) intOut[intOut.size() - 1] = u'0';
    }
    QString frac;
    if (decimalAt >= 0) {
        // D prints the NLS decimal character, while '.' prints a period.
        frac += fmt[decimalAt] == u'D' ? nls.decimal : u'.';
        frac += fracText;
        if (fm) {
            int keep = int(frac.size());
            // FM drops trailing fraction zeros only under 9s; frac[i + 1] skips the decimal
            // character at index 0. Example: 1.5 with "FM9.999" gives "1.5", but with "FM9.990" it
            // keeps "1.500".
            for (int i = fracDigits - 1; i >= 0 && fracPattern[i] == u'9' && frac[i + 1] == u'0'; --i) keep = i + 1;
            frac.truncate(keep);
        }
    }
    // sign next to the first digit
    int firstNonBlank = 0;
    while (firstNonBlank < intOut.size() && intOut[firstNonBlank] == u' ') ++firstNonBlank;
    // Leading blanks are lifted off so the sign and '$' sit right next to the first digit.
    QString body = intOut.mid(firstNonBlank) + frac;
    if (dollar) body.prepend(u'$');
    if (leadingSign) body.prepend(negative ? u'-' : u'+');
    else if (!trailingSign && !trailingMinus) {
        if (negative) body.prepend(u'-');
        else if (!fm) body.prepend(u' ');
    }
    if (trailingSign) body += negative ? u'-' : u'+';
    // QChar() stands for "nothing" so one expression covers both FM cases; the next line removes
    // it.
    if (trailingMinus) body += negative ? u'-' : (fm ? QChar() : u' ');
    body.remove(QChar());
    // FM output carries no padding at all.
    if (fm) return body.trimmed();
    // The lifted blanks go back on the left, keeping the field's width. Example: -5 with "999"
    // gives "  -5".
    QString padding(std::max<qsizetype>(0, firstNonBlank), u' ');
    return padding + body;
}

} // namespace oracle::format
