/*
 * Registers Oracle-behaving scalar functions (the ora_* names) on a SQLite connection and keeps
 * the session settings they read in the temp table "ORA$SESSION". install creates the tables, one
 * shared Context, every function and three triggers that mark that Context stale whenever a
 * setting changes, so the next call rereads it. Each function turns its arguments into text,
 * numbers or dates the way Oracle converts implicitly (asText, asNumber, asDate), gives NULL for
 * NULL input, and reports failures as "ORA-nnnnn: ..." text through sqlite3_result_error. Results
 * follow fixed rules: empty text becomes NULL, whole numbers come back as integers, and dates
 * travel as the text form made by format::toStored.
 */
#include "Runtime.h"

#include <QDateTime>

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace oracle::runtime {

namespace {

// Per-connection state shared by all registered functions. dirty starts true, so the first call
// that goes through ctxOf loads the settings. Afterwards they are reread only after fnTouch, fired
// by the triggers on "ORA$SESSION", sets dirty again.
struct Context {
    sqlite3 *db = nullptr;
    bool dirty = true;
    Nls nls;
    QString user;
    // Seconds added to the local wall clock by clockNow. Read with toLongLong, so a missing or
    // non-numeric setting counts as 0.
    qint64 clockOffset = 0;

    // dirty is cleared before the reads. The reads only select from the settings table, so the
    // session triggers do not fire and set it back to true during the refresh.
    void refresh()
    {
        if (!dirty) return;
        dirty = false;
        nls = readNls(db);
        user = readSetting(db, "USER");
        clockOffset = readSetting(db, "CLOCK_OFFSET_SECONDS").toLongLong();
    }
};

// Every function that needs settings gets the Context here, so each call sees the settings as they
// were after the last write. fnTouch does not use this path; it only sets the flag.
Context *ctxOf(sqlite3_context *c)
{
    auto *x = static_cast<Context *>(sqlite3_user_data(c));
    x->refresh();
    return x;
}

// The code is zero-padded to five digits, so 942 gives "ORA-00942: table or view does not exist".
// That is the text OracleError carries.
void raise(sqlite3_context *c, int code, const QString &message)
{
    const QByteArray text = QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(message).toUtf8();
    sqlite3_result_error(c, text.constData(), int(text.size()));
}

void raise(sqlite3_context *c, const FormatError &e) { raise(c, e.code, e.message); }

bool isNull(sqlite3_value *v) { return sqlite3_value_type(v) == SQLITE_NULL; }

QString textOf(sqlite3_value *v)
{
    // SQLite converts numbers and blobs to text here. A null pointer, which SQLite returns for
    // NULL, gives a null QString.
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

// Oracle's implicit number -> text, everything else as text.
QString asText(Context *x, sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    // Integers print exactly from the 64-bit value. Only floats go through numberText with the
    // session's decimal character, so 2.5 shows as "2,5" under the default ',.' setting.
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return format::numberText(sqlite3_value_double(v), x->nls.decimal);
    default: return textOf(v);
    }
}

void resultText(sqlite3_context *c, const QString &s)
{
    // Every text result goes through here, which gives Oracle's rule that a zero-length string is
    // NULL. For example, trimming "   " or taking UPPER of '' yields NULL.
    if (s.isEmpty()) { sqlite3_result_null(c); return; }   // '' is NULL
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(c, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// A whole number as an integer, anything else as it is.
void resultUnrounded(sqlite3_context *c, double d)
{
    // A double such as 4.0 is stored as the integer 4, so whole results compare and print as
    // integers.
    if (format::isWholeNumber(d)) sqlite3_result_int64(c, qint64(d));
    else sqlite3_result_double(c, d);
}

void resultNumber(sqlite3_context *c, double d)
{
    // Rounding to significant digits happens only here, where a value leaves a function. fnDiv
    // skips this step on purpose.
    resultUnrounded(c, format::roundSignificant(d));
}

// Implicit text -> number with the session's decimal character; false after raising ORA-01722.
bool asNumber(sqlite3_context *c, Context *x, sqlite3_value *v, double &out)
{
    // Numbers pass through directly. Text is parsed with the session's decimal character, so under
    // the default ',.' setting '12,5' reads as 12.5 and '12.5' raises ORA-01722. On failure, the
    // error is already set when this returns false.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: out = double(sqlite3_value_int64(v)); return true;
    case SQLITE_FLOAT: out = sqlite3_value_double(v); return true;
    default: {
        const auto n = format::parseNumber(textOf(v), x->nls.decimal);
        if (!n) { raise(c, 1722, QStringLiteral("invalid number")); return false; }
        out = *n;
        return true;
    }
    }
}

// Dates are only accepted in the stored text form that resultDate writes. A number or any other
// text fails with ORA-01858.
bool asDate(sqlite3_context *c, sqlite3_value *v, qint64 &out)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    const auto s = p ? format::parseStored(p, sqlite3_value_bytes(v)) : std::nullopt;
    if (!s) { raise(c, 1858, QStringLiteral("a non-numeric character was found where a numeric was expected")); return false; }
    out = *s;
    return true;
}

void resultDate(sqlite3_context *c, qint64 seconds)
{
    const QByteArray t = format::toStored(seconds).toLatin1();
    sqlite3_result_text(c, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

// A count of seconds on the local wall clock: UTC epoch seconds plus the local UTC offset plus the
// session's clock offset. Stored dates carry no time zone.
qint64 clockNow(Context *x)
{
    return QDateTime::currentSecsSinceEpoch() + QDateTime::currentDateTime().offsetFromUtc() + x->clockOffset;
}

#define FN(name) void name(sqlite3_context *c, int argc, sqlite3_value **argv)
#define UNUSED_ARGS (void)argc; (void)argv

// Declared ahead because fnFitNumber uses it before its definition further down.
double roundTo(double v, int places, bool truncate);

// ora_fit_text(value, length, '"OWNER"."TABLE"."COLUMN"')
FN(fnFitText)
{
    UNUSED_ARGS;
    if (isNull(argv[0])) { sqlite3_result_null(c); return; }
    const QString s = asText(ctxOf(c), argv[0]);
    // Length is counted in QString characters of the text form. For example, 'ABCDE' against a
    // maximum of 4 raises ORA-12899 with actual 5 and maximum 4.
    const int max = sqlite3_value_int(argv[1]);
    if (s.size() > max) {
        raise(c, 12899, QStringLiteral("value too large for column %1 (actual: %2, maximum: %3)").arg(textOf(argv[2])).arg(s.size()).arg(max));
        return;
    }
    // The original value is returned, not its text form, so a number stays a number.
    sqlite3_result_value(c, argv[0]);
}

// ora_fit_number(value, precision, scale)
FN(fnFitNumber)
{
    UNUSED_ARGS;
    if (isNull(argv[0])) { sqlite3_result_null(c); return; }
    double v;
    if (!asNumber(c, ctxOf(c), argv[0], v)) return;
    const int precision = sqlite3_value_int(argv[1]), scale = sqlite3_value_int(argv[2]);
    // The value is rounded to the scale first, and only the digits left of the point are checked.
    // For NUMBER(5,2), 123.456 becomes 123.46 and passes, because it is below 10^3. But 999.999
    // rounds to 1000 and raises ORA-01438.
    const double rounded = roundTo(v, scale, false);
    if (std::fabs(rounded) >= std::pow(10.0, precision - scale)) {
        raise(c, 1438, QStringLiteral("value larger than specified precision allowed for this column"));
        return;
    }
    resultNumber(c, rounded);
}

// Raises ORA-01427 every time it is evaluated. It is registered as non-deterministic so SQLite
// never folds it away.
FN(fnTooManyRows) { UNUSED_ARGS; raise(c, 1427, QStringLiteral("single-row subquery returns more than one row")); }
// Exists only so install can probe, by preparing a call to it, whether this connection already has
// the runtime.
FN(fnPresent) { UNUSED_ARGS; sqlite3_result_int(c, 1); }
// Reached through the settings triggers. It reads user data directly instead of through ctxOf,
// because refreshing here would reread settings that may still be changing within the same
// statement.
FN(fnTouch) { UNUSED_ARGS; static_cast<Context *>(sqlite3_user_data(c))->dirty = true; sqlite3_result_null(c); }
FN(fnSysdate) { UNUSED_ARGS; resultDate(c, clockNow(ctxOf(c))); }
FN(fnUser) { UNUSED_ARGS; resultText(c, ctxOf(c)->user); }

FN(fnConcat)
{
    Context *x = nullptr;
    QByteArray out;
    // NULL arguments add nothing, as with Oracle's ||. The result is NULL only when every piece
    // was NULL or empty.
    for (int i = 0; i < argc; ++i) {
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_NULL: break;
        case SQLITE_INTEGER: out += QByteArray::number(sqlite3_value_int64(argv[i])); break;
        case SQLITE_FLOAT:
            // The Context, and with it a settings refresh, is fetched only when a float actually
            // needs the decimal character.
            if (!x) x = ctxOf(c);
            out += format::numberText(sqlite3_value_double(argv[i]), x->nls.decimal).toUtf8();
            break;
        // Text and blobs are appended as their raw UTF-8 bytes, with no conversion through
        // QString.
        default: out.append(reinterpret_cast<const char *>(sqlite3_value_text(argv[i])), sqlite3_value_bytes(argv[i]));
        }
    }
    if (out.isEmpty()) sqlite3_result_null(c);
    else sqlite3_result_text(c, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

FN(fnDateText)
{
    UNUSED_ARGS;
    if (isNull(argv[0])) { sqlite3_result_null(c); return; }
    qint64 s;
    if (!asDate(c, argv[0], s)) return;
    // Uses the session's NLS_DATE_FORMAT. A bad format element turns the FormatError into its ORA
    // error.
    try { resultText(c, format::formatDate(s, ctxOf(c)->nls.dateFormat)); } catch (const FormatError &e) { raise(c, e); }
}

FN(fnToCharDate)
{
    // A NULL format model gives NULL, as a NULL date does.
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) { sqlite3_result_null(c); return; }
    qint64 s;
    if (!asDate(c, argv[0], s)) return;
    Context *x = ctxOf(c);
    try { resultText(c, format::formatDate(s, argc > 1 ? textOf(argv[1]) : x->nls.dateFormat)); }
    catch (const FormatError &e) { raise(c, e); }
}

FN(fnToCharNum)
{
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) { sqlite3_result_null(c); return; }
    Context *x = ctxOf(c);
    double d;
    if (!asNumber(c, x, argv[0], d)) return;
    if (argc == 1) {
        // With no model, an integer is printed from its 64-bit value, so it keeps every digit
        // instead of passing through a double.
        resultText(c, sqlite3_value_type(argv[0]) == SQLITE_INTEGER ? QString::number(sqlite3_value_int64(argv[0]))
                                                                     : format::numberText(d, x->nls.decimal));
        return;
    }
    try { resultText(c, format::formatNumber(d, textOf(argv[1]), x->nls)); } catch (const FormatError &e) { raise(c, e); }
}

FN(fnToCharAny)
{
    if (isNull(argv[0])) { sqlite3_result_null(c); return; }
    const int t = sqlite3_value_type(argv[0]);
    // Chooses by storage type at run time: stored numbers use the number path. Text that parses as
    // a stored date is formatted as a date, but only when a format is given. Any other text,
    // including a date given with no format, comes back unchanged.
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) { fnToCharNum(c, argc, argv); return; }
    if (argc > 1 && format::parseStored(textOf(argv[0]))) { fnToCharDate(c, argc, argv); return; }
    resultText(c, textOf(argv[0]));
}

FN(fnToDate)
{
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) { sqlite3_result_null(c); return; }
    Context *x = ctxOf(c);
    try {
        // The argument is converted to text first, so a number is parsed as its digits. The
        // session's current time is passed along to the parser with the format.
        resultDate(c, format::parseDate(asText(x, argv[0]), argc > 1 ? textOf(argv[1]) : x->nls.dateFormat, clockNow(x)));
    } catch (const FormatError &e) { raise(c, e); }
}

FN(fnToNumber)
{
    UNUSED_ARGS;
    if (isNull(argv[0])) { sqlite3_result_null(c); return; }
    Context *x = ctxOf(c);
    const int t = sqlite3_value_type(argv[0]);
    // Values already numeric are returned as they are, without rounding.
    if (t == SQLITE_INTEGER) { sqlite3_result_int64(c, sqlite3_value_int64(argv[0])); return; }
    if (t == SQLITE_FLOAT) { sqlite3_result_double(c, sqlite3_value_double(argv[0])); return; }
    QString s = textOf(argv[0]);
    if (argc > 1 && !isNull(argv[1])) {
        // a format model: drop its group separators and currency, read its decimal mark
        const QString model = textOf(argv[1]).toUpper();
        // G stands for the session's group separator, which the default ',.' setting makes '.'. A
        // literal ',' in the model strips commas, and '$' is always stripped.
        if (model.contains(u'G')) s.remove(x->nls.group);
        if (model.contains(u',')) s.remove(u',');
        s.remove(u'$');
        // A model with '.' and no 'D' fixes the decimal mark to '.', whatever the session says.
        // For example, '1,234.50' with '9,999.99' loses its comma and parses as 1234.5.
        if (model.contains(u'.') && !model.contains(u'D')) {
            const auto n = format::parseNumber(s, u'.');
            if (!n) { raise(c, 1722, QStringLiteral("invalid number")); return; }
            resultNumber(c, *n);
            return;
        }
    }
    const auto n = format::parseNumber(s, x->nls.decimal);
    if (!n) { raise(c, 1722, QStringLiteral("invalid number")); return; }
    resultNumber(c, *n);
}

FN(fnDiv)
{
    UNUSED_ARGS;
    if (isNull(argv[0]) || isNull(argv[1])) { sqlite3_result_null(c); return; }
    Context *x = ctxOf(c);
    double a, b;
    if (!asNumber(c, x, argv[0], a) || !asNumber(c, x, argv[1], b)) return;
    // Dividing by zero raises ORA-01476 instead of giving infinity.
    if (b == 0) { raise(c, 1476, QStringLiteral("divisor is equal to zero")); return; }
    // Unrounded: a quotient cut to fifteen digits here would carry its error into the rest of
    // the expression (1/3*3 gave 0.999999999999999); values are rounded where they leave.
    resultUnrounded(c, a / b);
}

FN(fnMod)
{
    UNUSED_ARGS;
    if (isNull(argv[0]) || isNull(argv[1])) { sqlite3_result_null(c); return; }
    Context *x = ctxOf(c);
    double a, b;
    if (!asNumber(c, x, argv[0], a) || !asNumber(c, x, argv[1], b)) return;
    // A zero divisor returns the dividend, as Oracle's MOD does. Truncating the quotient gives the
    // result the dividend's sign: MOD(-7,3) = -7 - 3*trunc(-2.33) = -1.
    resultNumber(c, b == 0 ? a : a - b * std::trunc(a / b));
}

FN(fnDateAdd)
{
    UNUSED_ARGS;
    if (isNull(argv[0]) || isNull(argv[1])) { sqlite3_result_null(c); return; }
    qint64 s;
    double days;
    if (!asDate(c, argv[0], s) || !asNumber(c, ctxOf(c), argv[1], days)) return;
    // Fractional days are converted to seconds and rounded. For example, adding 1.5 adds 129600
    // seconds.
    resultDate(c, s + qint64(std::llround(days * 86400.0)));
}

FN(fnDateSub)
{
    UNUSED_ARGS;
    if (isNull(argv[0]) || isNull(argv[1])) { sqlite3_result_null(c); return; }
    qint64 s;
    double days;
    if (!asDate(c, argv[0], s) || !asNumber(c, ctxOf(c), argv[1], days)) return;
    resultDate(c, s - qint64(std::llround(days * 86400.0)));
}

FN(fnDateDiff)
{
    UNUSED_ARGS;
    if (isNull(argv[0]) || isNull(argv[1])) { sqlite3_result_null(c); return; }
    qint64 a, b;
    if (!asDate(c, argv[0], a) || !asDate(c, argv[1], b)) return;
    // The difference is in days, with a fraction for the time of day. Twelve hours apart gives
    // 0.5.
    resultNumber(c, double(a - b) / 86400.0);
}

// Truncates a seconds count to the start of the unit that the format names. The format is
// upper-cased, so 'mm' works like 'MM'. Any other format sets ok to false.
qint64 truncDate(qint64 s, const QString &fmt, bool &ok)
{
    ok = true;
    const QString f = fmt.toUpper();
    // Floor division: s = -1 gives day -1, so a time before day 0 falls on the previous day
    // instead of being truncated toward zero.
    const qint64 day = (s >= 0 ? s / 86400 : -((-s + 86399) / 86400));
    int y, m, d;
    format::civilFromDays(day, y, m, d);
    if (f == QLatin1String("DD") || f == QLatin1String("DDD") || f == QLatin1String("J")) return day * 86400;
    if (f == QLatin1String("MM") || f == QLatin1String("MON") || f == QLatin1String("MONTH")) return format::daysFromCivil(y, m, 1) * 86400;
    if (f == QLatin1String("YYYY") || f == QLatin1String("YEAR") || f == QLatin1String("YY") || f == QLatin1String("Y"))
        return format::daysFromCivil(y, 1, 1) * 86400;
    if (f == QLatin1String("HH") || f == QLatin1String("HH24")) return s - s % 3600;
    if (f == QLatin1String("MI")) return s - s % 60;
    if (f == QLatin1String("D") || f == QLatin1String("DY") || f == QLatin1String("DAY")) {
        // Day 0 is a Thursday, so ((0 % 7) + 11) % 7 = 4 counts from Sunday = 0. The +11 keeps the
        // result non-negative for negative day numbers: day -1 gives 3, a Wednesday.
        const int weekday = int(((day % 7) + 11) % 7);   // 0 = Sunday
        return (day - weekday) * 86400;
    }
    ok = false;
    return s;
}

FN(fnTruncDate)
{
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) { sqlite3_result_null(c); return; }
    qint64 s;
    if (!asDate(c, argv[0], s)) return;
    bool ok;
    // With no format, the default is DD, which is midnight of the same day.
    const qint64 r = truncDate(s, argc > 1 ? textOf(argv[1]) : QStringLiteral("DD"), ok);
    if (!ok) { raise(c, 1898, QStringLiteral("too many precision specifiers")); return; }
    resultDate(c, r);
}

FN(fnRoundDate)
{
    if (isNull(argv[0])) { sqlite3_result_null(c); return; }
    qint64 s;
    if (!asDate(c, argv[0], s)) return;
    if (argc > 1) { fnTruncDate(c, argc, argv); return; }
    // With no format, rounds to the nearest midnight: noon or later moves to the next day.
    resultDate(c, (s + 43200) / 86400 * 86400);
}

// Negative places round left of the point: places = -2 gives f = 0.01, so 1234 becomes 12.34,
// rounds to 12, and divides back to 1200.
double roundTo(double v, int places, bool truncate)
{
    const double f = std::pow(10.0, places);
    // The scaled value goes through roundSignificant before trunc or round, so binary noise in the
    // product is cut before the final step.
    const double scaled = format::roundSignificant(v * f);
    return (truncate ? std::trunc(scaled) : std::round(scaled)) / f;
}

FN(fnTruncNum)
{
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) { sqlite3_result_null(c); return; }
    Context *x = ctxOf(c);
    double v, p = 0;
    if (!asNumber(c, x, argv[0], v) || (argc > 1 && !asNumber(c, x, argv[1], p))) return;
    // The place count is truncated to an integer. With no second argument it is 0, which truncates
    // to a whole number.
    resultNumber(c, roundTo(v, int(p), true));
}

FN(fnRound)
{
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) { sqlite3_result_null(c); return; }
    Context *x = ctxOf(c);
    double v, p = 0;
    if (!asNumber(c, x, argv[0], v) || (argc > 1 && !asNumber(c, x, argv[1], p))) return;
    resultNumber(c, roundTo(v, int(p), false));
}

// Oracle positions: 1-based, 0 counts as 1, negative from the end.
FN(fnSubstr)
{
    if (isNull(argv[0]) || isNull(argv[1]) || (argc > 2 && isNull(argv[2]))) { sqlite3_result_null(c); return; }
    Context *x = ctxOf(c);
    const QString s = asText(x, argv[0]);
    double pd, ld = 0;
    if (!asNumber(c, x, argv[1], pd) || (argc > 2 && !asNumber(c, x, argv[2], ld))) return;
    // The position is truncated. For example, with 'ABCDEF', position -2 maps to 6 - 2 + 1 = 5, so
    // SUBSTR gives 'EF'. A start past the end gives NULL.
    qint64 p = qint64(std::trunc(pd));
    const qint64 n = s.size();
    if (p == 0) p = 1;
    if (p < 0) p = n + p + 1;
    if (p < 1 || p > n) { sqlite3_result_null(c); return; }
    // With no length, n characters are taken, which mid clamps to the rest of the string.
    qint64 len = argc > 2 ? qint64(std::trunc(ld)) : n;
    if (len < 1) { sqlite3_result_null(c); return; }
    resultText(c, s.mid(p - 1, len));
}

FN(fnInstr)
{
    // Any NULL argument, including the position or the occurrence, makes the result NULL.
    for (int i = 0; i < argc; ++i) if (isNull(argv[i])) { sqlite3_result_null(c); return; }
    Context *x = ctxOf(c);
    const QString s = asText(x, argv[0]), sub = asText(x, argv[1]);
    double pd = 1, od = 1;
    if ((argc > 2 && !asNumber(c, x, argv[2], pd)) || (argc > 3 && !asNumber(c, x, argv[3], od))) return;
    const qint64 pos = qint64(pd), occ = qint64(od);
    // Position 0 finds nothing and returns 0 without an error.
    if (pos == 0) { sqlite3_result_int(c, 0); return; }
    if (occ < 1) { raise(c, 1428, QStringLiteral("argument '%1' is out of range").arg(occ)); return; }
    // A negative position searches backward, starting that far from the end. For example, in
    // 'ABCABC', looking for 'B' from -1 starts at index 5, finds index 4, and returns 5.
    qint64 found = -1, at = pos > 0 ? pos - 1 : s.size() + pos;
    for (qint64 k = 0; k < occ; ++k) {
        found = pos > 0 ? s.indexOf(sub, at) : s.lastIndexOf(sub, at);
        if (found < 0) break;
        at = pos > 0 ? found + 1 : found - 1;
        // Stops once a backward search has stepped past the start with occurrences still to find.
        // lastIndexOf would treat a negative start as counting from the end and wrap around.
        if (pos < 0 && at < 0 && k + 1 < occ) { found = -1; break; }
    }
    // A failed search leaves found at -1, which returns 0.
    sqlite3_result_int64(c, found + 1);
}

FN(fnLength)
{
    UNUSED_ARGS;
    if (isNull(argv[0])) { sqlite3_result_null(c); return; }
    const QString s = asText(ctxOf(c), argv[0]);
    // A zero-length text is NULL in Oracle, so its LENGTH is NULL, not 0.
    if (s.isEmpty()) sqlite3_result_null(c);
    else sqlite3_result_int64(c, s.size());
}

FN(fnUpper) { UNUSED_ARGS; if (isNull(argv[0])) { sqlite3_result_null(c); return; } resultText(c, asText(ctxOf(c), argv[0]).toUpper()); }
FN(fnLower) { UNUSED_ARGS; if (isNull(argv[0])) { sqlite3_result_null(c); return; } resultText(c, asText(ctxOf(c), argv[0]).toLower()); }

FN(fnInitcap)
{
    UNUSED_ARGS;
    if (isNull(argv[0])) { sqlite3_result_null(c); return; }
    QString s = asText(ctxOf(c), argv[0]).toLower();
    bool start = true;
    for (QChar &ch : s) {
        // Letters and digits continue a word; any other character starts a new one. For example,
        // 'hello world-x' becomes 'Hello World-X'.
        if (ch.isLetterOrNumber()) { if (start) ch = ch.toUpper(); start = false; }
        else start = true;
    }
    resultText(c, s);
}

QString trimSet(const QString &s, const QString &set, bool left, bool right)
{
    int b = 0, e = int(s.size());
    // Strips characters from each end while they belong to set. A string made only of set
    // characters ends up empty, and resultText turns that into NULL.
    if (left) while (b < e && set.contains(s[b])) ++b;
    if (right) while (e > b && set.contains(s[e - 1])) --e;
    return s.mid(b, e - b);
}

FN(fnTrim) { UNUSED_ARGS; if (isNull(argv[0])) { sqlite3_result_null(c); return; } resultText(c, trimSet(asText(ctxOf(c), argv[0]), QStringLiteral(" "), true, true)); }

FN(fnLtrim)
{
    for (int i = 0; i < argc; ++i) if (isNull(argv[i])) { sqlite3_result_null(c); return; }
    Context *x = ctxOf(c);
    resultText(c, trimSet(asText(x, argv[0]), argc > 1 ? asText(x, argv[1]) : QStringLiteral(" "), true, false));
}

FN(fnRtrim)
{
    for (int i = 0; i < argc; ++i) if (isNull(argv[i])) { sqlite3_result_null(c); return; }
    Context *x = ctxOf(c);
    resultText(c, trimSet(asText(x, argv[0]), argc > 1 ? asText(x, argv[1]) : QStringLiteral(" "), false, true));
}

// ora_trim3(mode, char, source): TRIM(LEADING|TRAILING|BOTH c FROM s)
FN(fnTrim3)
{
    UNUSED_ARGS;
    if (isNull(argv[1]) || isNull(argv[2])) { sqlite3_result_null(c); return; }
    Context *x = ctxOf(c);
    const QString mode = textOf(argv[0]);
    const QString set = asText(x, argv[1]);
    // Only a single-character trim set is allowed; anything else raises ORA-30001.
    if (set.size() != 1) { raise(c, 30001, QStringLiteral("trim set should have only one character")); return; }
    // Any mode other than TRAILING trims the left end, and any mode other than LEADING trims the
    // right end, so BOTH trims both.
    resultText(c, trimSet(asText(x, argv[2]), set, mode != QLatin1String("TRAILING"), mode != QLatin1String("LEADING")));
}

FN(fnReplace)
{
    if (isNull(argv[0])) { sqlite3_result_null(c); return; }
    Context *x = ctxOf(c);
    QString s = asText(x, argv[0]);
    // A NULL search string returns the source unchanged.
    if (isNull(argv[1])) { resultText(c, s); return; }
    // A missing or NULL replacement removes every match.
    const QString with = argc > 2 && !isNull(argv[2]) ? asText(x, argv[2]) : QString();
    resultText(c, s.replace(asText(x, argv[1]), with));
}

void pad(sqlite3_context *c, int argc, sqlite3_value **argv, bool left)
{
    for (int i = 0; i < argc; ++i) if (isNull(argv[i])) { sqlite3_result_null(c); return; }
    Context *x = ctxOf(c);
    const QString s = asText(x, argv[0]);
    double nd;
    if (!asNumber(c, x, argv[1], nd)) return;
    const qint64 n = qint64(std::trunc(nd));
    // A target length below 1, after truncation, gives NULL. A source already at least as long is
    // cut to the target length.
    if (n < 1) { sqlite3_result_null(c); return; }
    const QString padding = argc > 2 ? asText(x, argv[2]) : QStringLiteral(" ");
    if (s.size() >= n) { resultText(c, s.left(n)); return; }
    QString fill;
    while (fill.size() < n - s.size()) fill += padding;
    // The padding is repeated and cut to fit. For example, LPAD('7',3,'ab') builds 'ab' and gives
    // 'ab7'.
    fill.truncate(n - s.size());
    resultText(c, left ? fill + s : s + fill);
}

FN(fnLpad) { pad(c, argc, argv, true); }
FN(fnRpad) { pad(c, argc, argv, false); }

template <int Op>
void mathFn(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) if (isNull(argv[i])) { sqlite3_result_null(c); return; }
    Context *x = ctxOf(c);
    // b stays 0 for the one-argument operations. Op picks ceil, floor, sign, power, sqrt or abs,
    // in that order, from 0 to 5.
    double a, b = 0;
    if (!asNumber(c, x, argv[0], a) || (argc > 1 && !asNumber(c, x, argv[1], b))) return;
    switch (Op) {
    case 0: resultNumber(c, std::ceil(a)); break;
    case 1: resultNumber(c, std::floor(a)); break;
    case 2: resultNumber(c, a > 0 ? 1 : a < 0 ? -1 : 0); break;
    case 3: resultNumber(c, std::pow(a, b)); break;
    case 4:
        // A negative square-root argument raises ORA-01428 instead of returning NaN.
        if (a < 0) { raise(c, 1428, QStringLiteral("argument '%1' is out of range").arg(a)); return; }
        resultNumber(c, std::sqrt(a));
        break;
    case 5: resultNumber(c, std::fabs(a)); break;
    }
}

FN(fnAddMonths)
{
    UNUSED_ARGS;
    if (isNull(argv[0]) || isNull(argv[1])) { sqlite3_result_null(c); return; }
    qint64 s;
    double nd;
    if (!asDate(c, argv[0], s) || !asNumber(c, ctxOf(c), argv[1], nd)) return;
    const qint64 day = s / 86400, rest = s % 86400;
    int y, m, d;
    format::civilFromDays(day, y, m, d);
    auto dim = [](int yy, int mm) {
        return int(format::daysFromCivil(mm == 12 ? yy + 1 : yy, mm == 12 ? 1 : mm + 1, 1) - format::daysFromCivil(yy, mm, 1));
    };
    // A date on the last day of its month stays on the last day. Day 30 of a 30-day month plus one
    // month lands on day 31 of a 31-day month.
    const bool lastDay = d == dim(y, m);
    // Months are counted from year 0, so a negative count steps back across year ends. Month 1
    // minus 1 gives month 12 of the year before.
    int total = y * 12 + (m - 1) + int(std::trunc(nd));
    const int ny = total / 12, nm = total % 12 + 1;
    // Otherwise the day is clamped to the target month's length. Day 31 plus one month into a
    // 28-day month gives day 28.
    const int nd2 = lastDay ? dim(ny, nm) : std::min(d, dim(ny, nm));
    resultDate(c, format::daysFromCivil(ny, nm, nd2) * 86400 + rest);
}

FN(fnLastDay)
{
    UNUSED_ARGS;
    if (isNull(argv[0])) { sqlite3_result_null(c); return; }
    qint64 s;
    if (!asDate(c, argv[0], s)) return;
    int y, m, d;
    format::civilFromDays(s / 86400, y, m, d);
    const qint64 next = format::daysFromCivil(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 1);
    // Moves to the month's last day and keeps the time of day.
    resultDate(c, (next - 1) * 86400 + s % 86400);
}

FN(fnMonthsBetween)
{
    UNUSED_ARGS;
    if (isNull(argv[0]) || isNull(argv[1])) { sqlite3_result_null(c); return; }
    qint64 a, b;
    if (!asDate(c, argv[0], a) || !asDate(c, argv[1], b)) return;
    int y1, m1, d1, y2, m2, d2;
    format::civilFromDays(a / 86400, y1, m1, d1);
    format::civilFromDays(b / 86400, y2, m2, d2);
    const double months = (y1 - y2) * 12 + (m1 - m2);
    // The same day of the month gives a whole number of months, with the time of day ignored.
    if (d1 == d2) { resultNumber(c, months); return; }
    // Otherwise the day and time difference counts as a fraction of a 31-day month. Day 15 against
    // day 1 of the same month gives 14/31, about 0.4516.
    resultNumber(c, months + ((d1 - d2) * 86400.0 + double(a % 86400 - b % 86400)) / (31.0 * 86400.0));
}

FN(fnChr)
{
    UNUSED_ARGS;
    if (isNull(argv[0])) { sqlite3_result_null(c); return; }
    // The value becomes a single UTF-16 code unit.
    resultText(c, QString(QChar(char16_t(sqlite3_value_int(argv[0])))));
}

// A character's position in this 64-character table is its digit value, from 0 to 63. rowidText
// writes with it and fnRowidNumber reads it back.
const char kRowidDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

FN(fnRowid)
{
    UNUSED_ARGS;
    if (isNull(argv[1])) { sqlite3_result_null(c); return; }
    resultText(c, rowidText(sqlite3_value_int(argv[0]), sqlite3_value_int64(argv[1])));
}

// Inverse of fnRowid for one table: the SQLite rowid, or NULL when the text is another table's.
FN(fnRowidNumber)
{
    UNUSED_ARGS;
    if (isNull(argv[1])) { sqlite3_result_null(c); return; }
    const QByteArray t = QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])));
    // The text must be 18 characters long, and its first nine (the table tag and the fixed part)
    // must match what rowidText gives for this table's tag. Otherwise it belongs to another table
    // and the result is NULL.
    if (t.size() != 18 || !rowidText(sqlite3_value_int(argv[0]), 0).startsWith(QString::fromLatin1(t.left(9)))) {
        sqlite3_result_null(c);
        return;
    }
    qint64 v = 0;
    for (int i = 9; i < 18; ++i) {
        const char *p = std::strchr(kRowidDigits, t[i]);
        if (!p || !*p) { sqlite3_result_null(c); return; }
        // The last nine characters are read as base-64 digits, most significant first, to rebuild
        // the row number.
        v = v * 64 + (p - kRowidDigits);
    }
    sqlite3_result_int64(c, v);
}

// Destroy callback for the shared Context. It is attached only to ora_runtime_present, so the
// Context is deleted exactly once.
void fnDestroy(void *p) { delete static_cast<Context *>(p); }

struct Entry {
    const char *name;
    // The number of arguments SQLite accepts for this registration; -1 accepts any count. Names
    // with several arities appear once per count.
    int args;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
    // Deterministic functions may have repeated calls factored out by SQLite within a statement.
    // ora_session_touch and ora_too_many_rows must run on every evaluation, so they are not.
    bool deterministic;
};

const Entry kFunctions[] = {
    {"ora_session_touch", 0, fnTouch, false},
    {"ora_too_many_rows", 0, fnTooManyRows, false},
    {"ora_fit_text", 3, fnFitText, true}, {"ora_fit_number", 3, fnFitNumber, true},
    {"ora_sysdate", 0, fnSysdate, true},      // constant within one statement, as Oracle's
    {"ora_user", 0, fnUser, true},
    {"ora_concat", -1, fnConcat, true},
    {"ora_date_text", 1, fnDateText, true},
    {"ora_to_char_date", 1, fnToCharDate, true}, {"ora_to_char_date", 2, fnToCharDate, true},
    {"ora_to_char_num", 1, fnToCharNum, true}, {"ora_to_char_num", 2, fnToCharNum, true},
    {"ora_to_char_any", 1, fnToCharAny, true}, {"ora_to_char_any", 2, fnToCharAny, true},
    {"ora_to_date", 1, fnToDate, true}, {"ora_to_date", 2, fnToDate, true},
    {"ora_to_number", 1, fnToNumber, true}, {"ora_to_number", 2, fnToNumber, true},
    {"ora_div", 2, fnDiv, true}, {"ora_mod", 2, fnMod, true},
    {"ora_date_add", 2, fnDateAdd, true}, {"ora_date_sub", 2, fnDateSub, true}, {"ora_date_diff", 2, fnDateDiff, true},
    {"ora_trunc_date", 1, fnTruncDate, true}, {"ora_trunc_date", 2, fnTruncDate, true},
    {"ora_round_date", 1, fnRoundDate, true}, {"ora_round_date", 2, fnRoundDate, true},
    {"ora_trunc_num", 1, fnTruncNum, true}, {"ora_trunc_num", 2, fnTruncNum, true},
    {"ora_round", 1, fnRound, true}, {"ora_round", 2, fnRound, true},
    {"ora_substr", 2, fnSubstr, true}, {"ora_substr", 3, fnSubstr, true},
    {"ora_instr", 2, fnInstr, true}, {"ora_instr", 3, fnInstr, true}, {"ora_instr", 4, fnInstr, true},
    {"ora_length", 1, fnLength, true},
    {"ora_upper", 1, fnUpper, true}, {"ora_lower", 1, fnLower, true}, {"ora_initcap", 1, fnInitcap, true},
    {"ora_trim", 1, fnTrim, true}, {"ora_trim3", 3, fnTrim3, true},
    {"ora_ltrim", 1, fnLtrim, true}, {"ora_ltrim", 2, fnLtrim, true},
    {"ora_rtrim", 1, fnRtrim, true}, {"ora_rtrim", 2, fnRtrim, true},
    {"ora_replace", 2, fnReplace, true}, {"ora_replace", 3, fnReplace, true},
    {"ora_lpad", 2, fnLpad, true}, {"ora_lpad", 3, fnLpad, true},
    {"ora_rpad", 2, fnRpad, true}, {"ora_rpad", 3, fnRpad, true},
    {"ora_ceil", 1, mathFn<0>, true}, {"ora_floor", 1, mathFn<1>, true}, {"ora_sign", 1, mathFn<2>, true},
    {"ora_power", 2, mathFn<3>, true}, {"ora_sqrt", 1, mathFn<4>, true}, {"ora_abs", 1, mathFn<5>, true},
    {"ora_add_months", 2, fnAddMonths, true}, {"ora_last_day", 1, fnLastDay, true},
    {"ora_months_between", 2, fnMonthsBetween, true}, {"ora_chr", 1, fnChr, true},
    {"ora_rowid", 2, fnRowid, true}, {"ora_rowid_number", 2, fnRowidNumber, true},
};

// Errors are ignored; setup statements such as the IF NOT EXISTS creations are best-effort.
void exec(sqlite3 *db, const char *sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

} // namespace

void install(sqlite3 *db)
{
    sqlite3_stmt *probe = nullptr;
    // Preparing a call succeeds only if ora_runtime_present is already registered, so a second
    // install on the same connection does nothing.
    const bool present = sqlite3_prepare_v2(db, "SELECT ora_runtime_present()", -1, &probe, nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    if (present) return;

    exec(db, "CREATE TEMP TABLE IF NOT EXISTS \"ORA$SESSION\"(NAME TEXT PRIMARY KEY, VALUE)");
    // INSERT OR IGNORE keeps any values a session already set and fills only the missing keys.
    exec(db, "INSERT OR IGNORE INTO temp.\"ORA$SESSION\"(NAME, VALUE) VALUES ('USER','KADRO'),"
             "('NLS_DATE_FORMAT','DD/MM/YYYY'),('NLS_NUMERIC_CHARACTERS',',.'),"
             "('CLOCK_OFFSET_SECONDS',0),('ENABLED_ROLES','')");
    exec(db, "CREATE TABLE IF NOT EXISTS main.\"ORA$ROUTINES\"(OWNER TEXT NOT NULL, PACKAGE TEXT, NAME TEXT NOT NULL,"
             " KIND TEXT NOT NULL, RETURN_TYPE TEXT, IMPLEMENTATION TEXT NOT NULL)");
    // Makes LIKE compare case-sensitively, as Oracle's LIKE does.
    exec(db, "PRAGMA case_sensitive_like = ON");

    // One Context is shared by every function on this connection. Ownership passes to SQLite
    // through the fnDestroy callback on the probe function.
    auto *context = new Context;
    context->db = db;
    sqlite3_create_function_v2(db, "ora_runtime_present", 0, SQLITE_UTF8, context, fnPresent, nullptr, nullptr, fnDestroy);
    for (const Entry &e : kFunctions) {
        const int flags = SQLITE_UTF8 | (e.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, e.name, e.args, flags, context, e.fn, nullptr, nullptr, nullptr);
    }
    // settings written by anyone invalidate the cached copy the functions read
    exec(db, "CREATE TEMP TRIGGER IF NOT EXISTS \"ORA$SESSION_I\" AFTER INSERT ON \"ORA$SESSION\" BEGIN SELECT ora_session_touch(); END");
    // Because of these triggers, writes through writeSetting or plain SQL mark the cached copy
    // stale by calling ora_session_touch.
    exec(db, "CREATE TEMP TRIGGER IF NOT EXISTS \"ORA$SESSION_U\" AFTER UPDATE ON \"ORA$SESSION\" BEGIN SELECT ora_session_touch(); END");
    exec(db, "CREATE TEMP TRIGGER IF NOT EXISTS \"ORA$SESSION_D\" AFTER DELETE ON \"ORA$SESSION\" BEGIN SELECT ora_session_touch(); END");
}

// Returns an empty string when the key is missing, its value is NULL, or the query cannot be
// prepared. A numeric value, such as the inserted clock offset, comes back as its text.
QString readSetting(sqlite3 *db, const char *name)
{
    sqlite3_stmt *st = nullptr;
    QString value;
    if (sqlite3_prepare_v2(db, "SELECT VALUE FROM temp.\"ORA$SESSION\" WHERE NAME = ?", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW) {
            const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            if (p) value = QString::fromUtf8(p);
        }
    }
    sqlite3_finalize(st);
    return value;
}

void writeSetting(sqlite3 *db, const char *name, const QString &value)
{
    sqlite3_stmt *st = nullptr;
    // INSERT OR REPLACE makes a key's latest value win. The insert fires the session trigger, so
    // the functions' cached settings are reread.
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO temp.\"ORA$SESSION\"(NAME, VALUE) VALUES (?, ?)", -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray v = value.toUtf8();
        sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
}

Nls readNls(sqlite3 *db)
{
    Nls nls;
    const QString format = readSetting(db, "NLS_DATE_FORMAT");
    // An empty or missing setting leaves the default from Nls.
    if (!format.isEmpty()) nls.dateFormat = format;
    const QString chars = readSetting(db, "NLS_NUMERIC_CHARACTERS");
    // The first character is the decimal mark and the second the group separator, so ',.' gives
    // decimal ',' and group '.'. A value shorter than two characters keeps both defaults.
    if (chars.size() >= 2) {
        nls.decimal = chars[0];
        nls.group = chars[1];
    }
    return nls;
}

qint64 nowSeconds(sqlite3 *db)
{
    // The same clock as clockNow, but it reads the offset straight from the table, for callers
    // that have only the connection and no function Context.
    return QDateTime::currentSecsSinceEpoch() + QDateTime::currentDateTime().offsetFromUtc()
         + readSetting(db, "CLOCK_OFFSET_SECONDS").toLongLong();
}

QString rowidText(int tableTag, qint64 rowid)
{
    // OOOOOO FFF BBBBBBRRR: table tag, a fixed file part, the row number
    char out[19];
    // Only the low 24 bits of the tag are kept. They fill six base-64 digits, last digit least
    // significant, so tag 1 gives 'AAAAAB'.
    quint64 tag = quint64(tableTag) & 0xFFFFFF;
    for (int i = 5; i >= 0; --i) { out[i] = kRowidDigits[tag % 64]; tag /= 64; }
    out[6] = 'A'; out[7] = 'A'; out[8] = 'F';
    quint64 r = quint64(rowid);
    // The row number is written as nine base-64 digits, so rowid 1 gives 'AAAAAAAAB' and tag 1
    // gives 'AAAAABAAFAAAAAAAAB'. Bits above those nine digits are dropped.
    for (int i = 17; i >= 9; --i) { out[i] = kRowidDigits[r % 64]; r /= 64; }
    out[18] = 0;
    return QString::fromLatin1(out);
}

} // namespace oracle::runtime
