/*
 * Gives each test its own SQLite file with KADRO.PESSOA and its three rows, registered under a
 * unique connection name, and removes that registration afterwards; runNative and nativeValue run
 * plain SQL on that connection for setup and checks.
 */
#include "SqliteFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

void SqliteFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("test.db"));
    // A unique name keeps each test's entry apart in Qt's global connection list.
    hostName = QStringLiteral("host_") + QUuid::createUuid().toString(QUuid::Id128);
    host = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), hostName);
    host.setDatabaseName(path);
    ASSERT_TRUE(host.open());
    runNative(QStringLiteral(
        "CREATE TABLE \"KADRO.PESSOA\" (CODIGO NUMBER(10), NOME VARCHAR2(60), SALDO NUMBER(12,2),"
        " NASCIMENTO DATE, SEL NUMBER(1))"));
    runNative(QStringLiteral(
        "INSERT INTO \"KADRO.PESSOA\" VALUES (1, 'Ana', 10.5, '1980-01-02 00:00:00', 0),"
        " (2, 'Bruno', NULL, '1990-05-06 13:14:15', 1), (3, 'O''Hara', -2, NULL, 0)"));
}

void SqliteFixture::TearDown()
{
    host.close();
    // The handle is dropped before removeDatabase, as Qt warns when a connection still in use is
    // removed.
    host = QSqlDatabase();
    QSqlDatabase::removeDatabase(hostName);
}

void SqliteFixture::runNative(const QString &sql)
{
    QSqlQuery q(host);
    ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
}

QVariant SqliteFixture::nativeValue(const QString &sql)
{
    QSqlQuery q(host);
    // A failed statement or an empty result returns the text <no row> rather than failing the
    // test.
    if (!q.exec(sql) || !q.next())
        return QVariant(QStringLiteral("<no row>"));
    return q.value(0);
}
