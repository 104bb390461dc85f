/*
 * Extends ServerFixture with a stored role and an oracle::Session, so tests can prepare, bind and
 * run Oracle SQL and read back whole results. SetUp stores the role before creating the session,
 * and TearDown drops the session before the base fixture tears down. Fixture scripts, clock shifts
 * and the role row are written straight through the SQLite handle, while query and execute go
 * through the session. sourceFile reads scripts and report queries from the source tree named by
 * KADRO_SOURCE_DIR.
 */
#pragma once
// A database with the schema and the server installed, spoken to in Oracle SQL.
#include "ServerTestSupport.h"

#include "server/ServerSettings.h"
#include "server/SqliteHelpers.h"

#include "src/platform/oracle/OracleSession.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>

#include <memory>

namespace kadro::server::test {

inline QString sourceFile(const QString &relative)
{
    // With KADRO_SOURCE_DIR unset the path becomes '/' followed by the relative path, which
    // normally fails to open and throws.
    QFile file(qEnvironmentVariable("KADRO_SOURCE_DIR") + QLatin1Char('/') + relative);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing " + relative.toStdString());
    return QString::fromUtf8(file.readAll());
}

struct Result {
    QStringList columns;
    QList<QVariantList> rows;
    // The column must match a returned name exactly, case included.
    QVariant at(int row, const QString &column) const { return rows.at(row).at(columns.indexOf(column)); }
};

// Every row of an executed statement.
inline Result readAll(oracle::Statement &st)
{
    Result r;
    r.columns = st.columnNames();
    // Consumes the statement: next() is called until it reports no more rows.
    while (st.next()) {
        QVariantList row;
        for (int i = 0; i < r.columns.size(); ++i)
            row << st.value(i);
        r.rows << row;
    }
    return r;
}

class EngineFixture : public ServerFixture {
protected:
    static constexpr const char *rolePassword = "senha-do-papel";

    void SetUp() override
    {
        ServerFixture::SetUp();
        // Only the SHA-256 hex digest of the password is stored, the same form the demo writer
        // uses.
        execScript(sqliteHandle(db), QStringLiteral("INSERT INTO \"ORA$ROLES\" (NAME, PASSWORD_SHA256) VALUES ('KADRO_USER', '%1')")
                                         .arg(QString::fromLatin1(QCryptographicHash::hash(rolePassword, QCryptographicHash::Sha256).toHex())));
        session = std::make_unique<oracle::Session>(db);
    }
    void TearDown() override
    {
        // The session is dropped while the database it was built on still exists.
        session.reset();
        ServerFixture::TearDown();
    }
    void loadFixture(const QString &name) { execScript(sqliteHandle(db), sourceFile(QStringLiteral("tests/server/fixtures/") + name)); }

    // The server's clock shows this moment from now on.
    void setServerClock(const QDateTime &serverNow)
    {
        const QDateTime now = QDateTime::currentDateTime();
        // Both moments are read as UTC wall-clock fields so the time zone cancels: server 10:00
        // while it is 09:30 here gives an offset of 1800 seconds.
        const qint64 wallNow = QDateTime(now.date(), now.time(), Qt::UTC).toSecsSinceEpoch();
        const qint64 target = QDateTime(serverNow.date(), serverNow.time(), Qt::UTC).toSecsSinceEpoch();
        execScript(sqliteHandle(db), QStringLiteral("UPDATE temp.\"ORA$SESSION\" SET VALUE = %1 WHERE NAME = 'CLOCK_OFFSET_SECONDS'")
                                         .arg(target - wallNow));
    }

    Result query(const QString &sql, const QHash<QString, QVariant> &binds = {},
                 const QHash<QString, oracle::Type> &types = {})
    {
        // types fixes the type of a bind by name where the value alone does not give it, such as a
        // null title or date.
        std::unique_ptr<oracle::Statement> st = session->prepare(sql, types);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            st->bind(it.key(), it.value());
        st->execute();
        return readAll(*st);
    }
    int execute(const QString &sql, const QHash<QString, QVariant> &params = {}) { return session->execute(sql, params); }

    std::unique_ptr<oracle::Session> session;
};

} // namespace kadro::server::test
