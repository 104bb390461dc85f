/*
 * Finds the ":name" parameters of SQL text in one left-to-right scan that steps over quoted text
 * and comments. It keeps a ParameterList in step with those names, carrying existing parameters
 * over by case-insensitive name.
 */
#include "ParameterList.h"

#include "DatabaseError.h"

namespace db {

namespace {

bool isNameChar(QChar c)
{
    // '$' and '#' are allowed in names besides letters, digits and '_'.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')
        || c == QLatin1Char('#');
}

} // namespace

QStringList parseParameterNames(QStringView sql)
{
    QStringList names;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // '' inside a literal is an escaped quote: skipping to the next quote twice is the same
            qsizetype end = sql.indexOf(c, i + 1);
            // An unclosed quote hides the rest of the text from the scan.
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            qsizetype end = sql.indexOf(QLatin1Char('\n'), i + 2);
            // A "--" comment runs to the end of the line; with no newline the rest of the text is
            // skipped.
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment also ends the scan.
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char(':')) {
            if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
                // Both colons are consumed, so in "x::int" no parameter "int" is found.
                i += 2;
                continue;
            }
            qsizetype end = i + 1;
            while (end < n && isNameChar(sql[end]))
                ++end;
            // A lone colon or ":=" has no name characters after it, so nothing is added.
            if (end > i + 1) {
                const QString name = sql.mid(i + 1, end - i - 1).toString();
                // Repeats are dropped without case, and the first spelling is kept: ":Id ... :ID"
                // gives one name, "Id".
                if (!names.contains(name, Qt::CaseInsensitive))
                    names.append(name);
            }
            i = end;
        } else {
            ++i;
        }
    }
    return names;
}

void ParameterList::adoptNames(const QStringList &names)
{
    // A new vector is built so the order follows the new text; found parameters are copied with
    // their type, value, assigned flag and old spelling.
    std::vector<Parameter> next;
    next.reserve(size_t(names.size()));
    for (const QString &name : names) {
        if (const Parameter *old = find(name))
            next.push_back(*old);
        else
            next.emplace_back(name);
    }
    m_params = std::move(next);
}

Parameter *ParameterList::find(const QString &name)
{
    for (Parameter &p : m_params) {
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

const Parameter *ParameterList::find(const QString &name) const
{
    // Shares the lookup of the non-const overload.
    return const_cast<ParameterList *>(this)->find(name);
}

Parameter &ParameterList::byName(const QString &name)
{
    if (Parameter *p = find(name))
        return *p;
    throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

} // namespace db
