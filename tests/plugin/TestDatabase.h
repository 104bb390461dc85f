/*
 * Creates, once per connection name, an SQLite file in a process-wide temporary home with the
 * server's empty demo writer, opens it under that name and wraps it in a db::Database. Statements
 * given to exec, setUpSession and setCompany go through that Database, while raw, scalar and the
 * add helpers run plain SQLite on the same connection for fixtures and checks. home must run
 * before any settings or standard location are read, which the constructor and main both ensure.
 * The destructor releases the Database before it closes and removes the connection.
 */
#pragma once
// A small embedded database for the plug-in's tests, in a private temporary home: the settings
// file (role password) and the database live there, so tests never touch the user's own.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "server/DemoDatabase.h"
#include "server/Server.h"
#include "server/ServerSettings.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

class TestDatabase {
public:
    // Call before anything reads a standard location.
    static QTemporaryDir &home()
    {
        // One directory for the whole process; QTemporaryDir deletes it when this static is
        // destroyed at exit.
        static QTemporaryDir dir;
        // The lambda runs only at the first call, so the environment points into this same
        // directory for every later reader.
        static const bool redirected = [] {
            qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
            qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
            return true;
        }();
        (void)redirected;
        return dir;
    }

    explicit TestDatabase(const QString &connectionName = QStringLiteral("host"))
        : m_connectionName(connectionName)
    {
        home();
        // Made after home(), so it reads and writes the settings file inside the redirected config
        // directory.
        kadro::server::ServerSettings settings;
        m_path = home().filePath(connectionName + QStringLiteral(".db"));
        // An existing file is reused, so a second TestDatabase with the same name sees whatever
        // the first one wrote.
        if (!QFile::exists(m_path)) {
            kadro::server::DemoOptions options;
            options.empty = true;
            // The demo database gets the password stored in the settings file, created there if
            // absent, which is the one setUpSession later reads back.
            options.rolePassword = settings.rolePasswordOrCreate();
            kadro::server::writeDemoDatabase(m_path, options);
        }
        kadro::server::open(m_path, m_connectionName);
        m_database = std::make_unique<db::Database>();
        m_database->attach(m_connectionName);
    }

    ~TestDatabase()
    {
        // Released in reverse order of construction: the Database goes while the connection still
        // exists.
        m_database.reset();
        // false fetches the handle without opening it again just to close it.
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }

    QString path() const { return m_path; }
    QString connectionName() const { return m_connectionName; }
    db::Database &database() { return *m_database; }

    // The host's session set-up: role, NLS and current company.
    void setUpSession(double company = 1)
    {
        kadro::server::ServerSettings settings;
        exec(QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"")
                 .arg(settings.roleName(), settings.rolePassword().value_or(QString())));
        exec(QStringLiteral("BEGIN KADRO.SET_NLS_PARAMETERS; END;"));
        setCompany(company);
    }

    void setCompany(double company)
    {
        db::Query query(*m_database);
        query.setText(QStringLiteral("BEGIN KADRO.PKG_KADRO.SET_EMPRESA(:e); END;"));
        // The company code is bound as a double, which is why the parameter is a double.
        query.paramByName(QStringLiteral("e")).setAsFloat(company);
        query.execSql();
    }

    // Server clock = workstation clock + seconds.
    void setServerClockOffset(qint64 seconds)
    {
        // Goes through raw and not exec because the session table lives in SQLite's temp schema;
        // the integer is spliced into the text, e.g. 3600 gives SET VALUE = 3600.
        raw(QStringLiteral("UPDATE temp.\"ORA$SESSION\" SET VALUE = %1 WHERE NAME = 'CLOCK_OFFSET_SECONDS'")
                .arg(seconds));
    }

    void exec(const QString &oracleSql)
    {
        db::Query query(*m_database);
        query.setText(oracleSql);
        query.execSql();
    }

    // Plain SQLite on the same connection, for fixtures and checks.
    QSqlQuery raw(const QString &sql, const QVariantList &values = {})
    {
        // false takes the connection as it stands without trying to open it.
        QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
        // Values bind by position to the '?' placeholders in their order; a failing statement
        // throws, so a broken fixture ends the test at once.
        query.prepare(sql);
        for (const QVariant &v : values)
            query.addBindValue(v);
        if (!query.exec())
            throw std::runtime_error(query.lastError().text().toStdString());
        return query;
    }

    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query = raw(sql, values);
        // A query that yields no row gives an invalid QVariant.
        return query.next() ? query.value(0) : QVariant();
    }

    void addCompany(int code, const QString &name, const QByteArray &logo = {})
    {
        // INSERT OR REPLACE lets a test redefine an existing company code; a null logo is bound as
        // a typed null byte array so the column stores NULL, any other logo stores its bytes.
        raw(QStringLiteral("INSERT OR REPLACE INTO \"KADRO_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) "
                           "VALUES (?, ?, ?)"),
            {code, name, logo.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(logo)});
    }

    void addHandOver(const QString &name, const QString &value, int order)
    {
        // The order goes into N_VALUE, the column the hand-over rows are read back sorted by.
        raw(QStringLiteral("INSERT INTO \"KADRO.KADRO_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES (?, ?, ?)"),
            {name, value, order});
    }

    int handOverRows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM \"KADRO.KADRO_SESSION\"")).toInt(); }

    static QByteArray bmp(int width, int height)
    {
        // One fill colour on a fixed format makes the bytes depend only on width and height.
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // BMP output starts with BM and carries its own file size in the header, the shape the
        // logo checks look for.
        image.save(&buffer, "BMP");
        return bytes;
    }

private:
    QString m_connectionName;
    QString m_path;
    std::unique_ptr<db::Database> m_database;
};
