/*
 * Builds the user's demo SQLite database. writeDemoDatabase creates the schema and stores one role
 * with its hashed password. Unless the options ask for an empty database, it also fills generated
 * rows and runs ANALYZE. All of this happens in one transaction in a ".partial" file, which is
 * then renamed over the target. ensureDemoDatabase writes the database only when no file exists at
 * demoDatabasePath, taking the role name and password from the settings.
 */
#include "DemoDatabase.h"

#include "DemoDataGenerator.h"
#include "Server.h"
#include "ServerError.h"
#include "ServerSettings.h"
#include "SqliteHelpers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

namespace kadro::server {

namespace {
// Lets unique_ptr close the connection on every exit path, including a thrown error.
struct SqliteCloser {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
}

void writeDemoDatabase(const QString &path, const DemoOptions &options)
{
    if (options.rolePassword.isEmpty())
        throw ServerError(QStringLiteral("the demo database needs a role password"));
    if (options.manifests < 0)
        throw ServerError(QStringLiteral("the number of manifests cannot be negative"));
    // Written beside the target and moved over it, so that a failure leaves no half database.
    const QString partial = path + QStringLiteral(".partial");
    // Clears a leftover partial file from an earlier failed run, so the open starts from a fresh
    // file.
    QFile::remove(partial);
    {
        sqlite3 *raw = nullptr;
        const int rc = sqlite3_open_v2(partial.toUtf8().constData(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // Owned before the rc check because sqlite3_open_v2 may hand back a handle even on
        // failure, and sqlite3_errmsg below reads it.
        std::unique_ptr<sqlite3, SqliteCloser> db(raw);
        if (rc != SQLITE_OK)
            throw ServerError(QStringLiteral("cannot create %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(raw))));
        try {
            // No journal or syncing is needed, since any failure deletes the whole file; the
            // journal mode is set back to DELETE after the commit.
            execScript(db.get(), QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; "
                                                "PRAGMA foreign_keys = ON; BEGIN"));
            createSchema(db.get());
            SqliteStatement role(db.get(), "INSERT OR REPLACE INTO \"ORA$ROLES\" (NAME, PASSWORD_SHA256) VALUES (?1, ?2)");
            // The name is stored upper-cased; the password only as hex SHA-256 text.
            role.bind(1, options.roleName.toUpper()).bind(2, QString::fromLatin1(QCryptographicHash::hash(options.rolePassword.toUtf8(),
                                                                       QCryptographicHash::Sha256).toHex()));
            role.run();
            if (!options.empty) {
                DemoDataGenerator(db.get(), options.seed, options.today).generate(options.manifests);
                // Without statistics the planner takes every table for a large one and walks the
                // statements' joins from the small tables outwards.
                execScript(db.get(), QStringLiteral("ANALYZE"));
            }
            execScript(db.get(), QStringLiteral("COMMIT; PRAGMA journal_mode = DELETE"));
        } catch (...) {
            // Closes the connection before the file is deleted.
            db.reset();
            QFile::remove(partial);
            throw;
        }
    }
    // The old file is removed first because QFile::rename does not overwrite an existing file.
    QFile::remove(path);
    if (!QFile::rename(partial, path))
        throw ServerError(QStringLiteral("cannot write %1").arg(path));
}

QString demoDatabasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/kadro-demo.db");
}

QString ensureDemoDatabase(ServerSettings &settings)
{
    const QString path = demoDatabasePath();
    // An existing file is kept unchanged, even if the settings have changed since.
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        DemoOptions options;
        options.roleName = settings.roleName();
        options.rolePassword = settings.rolePasswordOrCreate();
        writeDemoDatabase(path, options);
    }
    return path;
}

} // namespace kadro::server
