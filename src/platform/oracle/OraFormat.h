#pragma once
// Oracle's text forms of dates and numbers: format models, the default number text, and the
// stored date form 'YYYY-MM-DD HH:MM:SS' (seconds since 1970 in between). Failures carry the
// ORA code and message the server would give.

#include <QString>

#include <cmath>
#include <optional>

namespace oracle {

struct FormatError {
    int code;
    QString message;
};

// National-language settings of a session that the conversions depend on.
struct Nls {
    QString dateFormat = QStringLiteral("DD/MM/YYYY");
    QChar decimal = u',';
    QChar group = u'.';
};

namespace format {

qint64 daysFromCivil(int y, int m, int d);
void civilFromDays(qint64 days, int &y, int &m, int &d);

// Stored form. parseStored accepts 'YYYY-MM-DD' and 'YYYY-MM-DD HH:MM[:SS]'.
std::optional<qint64> parseStored(const QString &text);
std::optional<qint64> parseStored(const char *text, int length);
QString toStored(qint64 seconds);

// Date format models (TO_DATE / TO_CHAR); nowSeconds gives the defaults of missing fields.
qint64 parseDate(const QString &text, const QString &model, qint64 nowSeconds);   // throws FormatError
QString formatDate(qint64 seconds, const QString &model);                         // throws FormatError

// Numbers: the default text (no trailing zeros, '.5'), TO_CHAR models, implicit TO_NUMBER.
QString numberText(double value, QChar decimal);
QString integerText(qint64 value);
QString formatNumber(double value, const QString &model, const Nls &nls);         // throws FormatError
std::optional<double> parseNumber(const QString &text, QChar decimal);
double roundSignificant(double value);   // hides binary noise: 0.1 + 0.2 -> 0.3
// A whole number well inside a 64-bit integer: stored, bound and written as an integer.
inline bool isWholeNumber(double value) { return value == std::trunc(value) && std::fabs(value) < 9.0e15; }

} // namespace format
} // namespace oracle
