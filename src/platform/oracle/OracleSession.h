#pragma once
// Contract of the embedded Oracle-compatible engine (owned by the oracle layer; the data-access
// layer codes against it). Oracle SQL text goes in; rows, types and ORA- errors come out as an
// Oracle server would give them, on a SQLite connection.

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <stdexcept>

struct sqlite3;

namespace oracle {

// A server error: what() is the full Oracle text, e.g. "ORA-00942: table or view does not exist".
class OracleError : public std::runtime_error {
public:
    OracleError(int code, const QString &message);   // message without the "ORA-nnnnn: " prefix
    int code() const { return m_code; }              // 942 for ORA-00942
    QString text() const;                            // the full text, as what()
private:
    int m_code;
};

// Oracle value kinds as the module sees them.
enum class Type { Unknown, Number, Text, Date, Blob };

// A translated, prepared statement on one session. Values cross this boundary as:
// Number -> double (or qlonglong when integral), Text -> QString, Date -> QDateTime (to the
// second), Blob -> QByteArray, NULL -> an invalid QVariant. Binding uses the same forms.
class Statement {
public:
    virtual ~Statement() = default;
    virtual QStringList columnNames() const = 0;      // as Oracle names them (upper case unless quoted)
    virtual QVector<Type> columnTypes() const = 0;
    virtual QStringList parameterNames() const = 0;   // distinct :names, in first-occurrence order
    virtual void bind(const QString &name, const QVariant &value) = 0;  // name without ':', any case
    virtual void execute() = 0;                        // throws OracleError; unset bind: ORA-01008
    virtual bool next() = 0;                           // SELECT: advance to the next row
    virtual QVariant value(int column) const = 0;
    virtual int rowsAffected() const = 0;
};

// One Oracle session over one SQLite connection: installs the runtime functions on it, reads the
// schema catalogue and keeps the translation cache. The session's settings (user, NLS, clock
// offset, roles) live in the connection, in temp."ORA$SESSION"; Runtime.h lists the keys.
class Session {
public:
    explicit Session(const QSqlDatabase &connection);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // paramTypes: declared types by parameter name (without ':', upper case); undeclared are Unknown.
    std::unique_ptr<Statement> prepare(const QString &oracleSql,
                                       const QHash<QString, Type> &paramTypes = {});
    // Runs one statement or PL/SQL block with no result rows; returns rows affected.
    int execute(const QString &oracleSql, const QHash<QString, QVariant> &params = {});

    sqlite3 *handle() const;
    int translationCount() const;   // translations made so far (cache misses)
    // The SQLite text(s) a statement becomes, through the translation cache; for tools and diagnostics.
    QStringList translate(const QString &oracleSql, const QHash<QString, Type> &paramTypes = {});
private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace oracle
