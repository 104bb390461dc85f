#pragma once
#include "server/Server.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace kadro::server::test {

// Runs one statement on a Qt connection; returns the first column of the first row.
inline QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw std::runtime_error(q.lastError().text().toStdString());
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec())
        throw std::runtime_error(q.lastError().databaseText().toStdString());
    return q.next() ? q.value(0) : QVariant();
}

// Like scalar, for a statement expected to fail; returns the server's error text.
inline QString errorOf(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {})
{
    try {
        scalar(db, sql, binds);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no error>");
}

// A database file in a temporary folder, with the schema, opened with the server installed.
class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("server.db"));
        db = kadro::server::open(path, connectionName(1));
        createSchema(sqliteHandle(db));
    }
    void TearDown() override
    {
        const QStringList names = QSqlDatabase::connectionNames();
        db = QSqlDatabase();
        for (const QString &n : names)
            QSqlDatabase::removeDatabase(n);
    }
    QSqlDatabase openAnother(int n) { return kadro::server::open(path, connectionName(n)); }
    static QString connectionName(int n) { return QStringLiteral("server-test-%1").arg(n); }
    void exec(const QString &sql) { scalar(db, sql); }

    QTemporaryDir dir;
    QString path;
    QSqlDatabase db;
};

} // namespace kadro::server::test
