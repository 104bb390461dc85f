/*
 * A Query keeps its SQL lines and parameters; open() copies every row from the engine's cursor
 * into a ColumnStore, releases the cursor, then builds one Field per column. Navigation moves the
 * index m_row over the stored rows and sets the bof and eof flags. Reads check the local-edit
 * hash, keyed by row and column, before the column store. A text change or close drops rows,
 * fields and edits; the Database reaches its queries through registerQuery and forgetDatabase.
 */
#include "Query.h"

#include "Database.h"
#include "DatabaseError.h"
#include "StatementEngine.h"

namespace db {

namespace {
quint64 editKey(int row, int column)
{
    // Row in the high 32 bits and column in the low 32: row 3, column 2 gives 0x0000000300000002.
    return (quint64(quint32(row)) << 32) | quint32(column);
}
} // namespace

Query::Query(Database &database, QObject *parent)
    : QObject(parent), m_database(&database)
{
    // Registration lets the database close this query when it closes or is destroyed.
    database.registerQuery(this);
}

Query::~Query()
{
    // Null after forgetDatabase, when there is no database to unregister from.
    if (m_database)
        m_database->unregisterQuery(this);
}

void Query::forgetDatabase()
{
    close();
    // Later open or execSql calls then throw "Database not assigned".
    m_database = nullptr;
}

Database &Query::requireDatabase() const
{
    if (!m_database)
        throw DatabaseError(QStringLiteral("Database not assigned"));
    return *m_database;
}

void Query::requireActive() const
{
    if (!m_active)
        throw DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Query::setSql(const QStringList &lines)
{
    m_sql = lines;
    textChanged();
}

void Query::setText(const QString &text)
{
    QString normalized = text;
    // CRLF is folded so no line keeps a trailing '\r'; empty text gives no lines rather than one
    // empty line.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setSql(normalized.isEmpty() ? QStringList() : normalized.split(QLatin1Char('\n')));
}

void Query::appendLine(const QString &line)
{
    m_sql.append(line);
    textChanged();
}

void Query::insertLine(int index, const QString &line)
{
    m_sql.insert(index, line);
    textChanged();
}

void Query::removeLine(int index)
{
    m_sql.removeAt(index);
    textChanged();
}

void Query::textChanged()
{
    // The rows belong to the old text, so they go; adoptNames keeps values of parameters still
    // named.
    close();
    m_params.adoptNames(parseParameterNames(text()));
}

void Query::setAfterOpen(std::function<void(Query &)> afterOpen)
{
    m_afterOpen = std::move(afterOpen);
}

void Query::open()
{
    // An open query is not re-run; changing parameters needs close() before open().
    if (m_active)
        return;
    // This may open the database's own connection and may throw from its hooks.
    StatementEngine &engine = requireDatabase().engine();
    std::unique_ptr<ResultCursor> cursor = engine.open(text(), m_params);
    const QStringList names = cursor->columnNames();
    const QVector<DataType> types = cursor->columnTypes();
    const int columns = int(names.size());

    // Rows load into a local store, so a failure while fetching leaves the query closed with
    // nothing half-loaded.
    ColumnStore rows;
    rows.reset(columns);
    std::vector<QVariant> values(static_cast<size_t>(columns));
    while (cursor->next()) {
        for (int c = 0; c < columns; ++c)
            values[size_t(c)] = cursor->value(c);
        rows.appendRow(values.data());
    }
    rows.finish();
    cursor.reset();

    m_rows = std::move(rows);
    m_fields.clear();
    // A column missing from the type list gets Unknown.
    for (int c = 0; c < columns; ++c)
        m_fields.push_back(std::make_unique<Field>(*this, c, names[c],
                                                   c < types.size() ? types[c] : DataType::Unknown));
    m_edits.clear();
    m_active = true;
    m_row = 0;
    m_bof = true;
    // On an empty result eof is already true, so a "while not eof" loop does not run.
    m_eof = m_rows.rowCount() == 0;
    // Listeners hear opened() before the after-open hook runs.
    emit opened();
    if (m_afterOpen)
        m_afterOpen(*this);
}

void Query::close()
{
    if (!m_active)
        return;
    m_active = false;
    m_fields.clear();
    m_rows = ColumnStore();
    m_edits.clear();
    m_row = 0;
    m_bof = m_eof = true;
    emit closed();
}

int Query::execSql()
{
    // Closing first means no rows of an earlier open stay visible next to the statement's effects.
    close();
    return requireDatabase().engine().execute(text(), m_params);
}

Field &Query::field(int index)
{
    requireActive();
    // std::vector::at throws std::out_of_range for a bad index.
    return *m_fields.at(size_t(index));
}

Field *Query::findField(const QString &name)
{
    // When closed, m_fields is empty, so this returns nullptr.
    for (auto &field : m_fields) {
        if (field->name().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

Field &Query::fieldByName(const QString &name)
{
    if (Field *f = findField(name))
        return *f;
    throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

QStringList Query::fieldNames() const
{
    QStringList names;
    for (const auto &field : m_fields)
        names.append(field->name());
    return names;
}

void Query::moveTo(int row)
{
    // Signals only real moves; first() at row 0 emits nothing.
    if (row != m_row) {
        m_row = row;
        emit currentRowChanged(row);
    }
}

void Query::first()
{
    requireActive();
    moveTo(0);
    m_bof = true;
    // An empty result leaves eof set.
    m_eof = recordCount() == 0;
}

void Query::last()
{
    requireActive();
    // An empty result stays at row 0 with both bof and eof set.
    moveTo(std::max(0, recordCount() - 1));
    m_eof = true;
    m_bof = recordCount() == 0;
}

void Query::next()
{
    requireActive();
    if (m_row + 1 < recordCount()) {
        moveTo(m_row + 1);
        m_bof = false;
        m_eof = false;
    } else {
        // At the last row the index stays put and only eof is raised.
        m_eof = true;
    }
}

void Query::prior()
{
    requireActive();
    if (m_row > 0) {
        moveTo(m_row - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

int Query::recNo() const
{
    return m_active && recordCount() > 0 ? m_row + 1 : 0;
}

void Query::setRecNo(int recNo)
{
    requireActive();
    // Out-of-range numbers are ignored without error.
    if (recNo < 1 || recNo > recordCount())
        return;
    moveTo(recNo - 1);
    m_bof = false;
    m_eof = false;
}

QVariant Query::value(int row, int column) const
{
    requireActive();
    if (row < 0 || row >= recordCount() || column < 0 || column >= fieldCount())
        return QVariant();
    const auto edit = m_edits.constFind(editKey(row, column));
    if (edit != m_edits.constEnd())
        return *edit;
    return m_rows.value(row, column);
}

void Query::setLocalValue(int row, int column, const QVariant &value)
{
    requireActive();
    if (row < 0 || row >= recordCount() || column < 0 || column >= fieldCount())
        throw DatabaseError(QStringLiteral("No current record"));
    // A second edit of the same cell replaces the first.
    m_edits.insert(editKey(row, column), value);
    emit localValueChanged(row, column);
}

QVariant Query::currentValue(int column) const
{
    return value(m_row, column);
}

void Query::setCurrentValue(int column, const QVariant &value)
{
    setLocalValue(m_row, column, value);
}

} // namespace db
