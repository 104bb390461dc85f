#pragma once
#include <QDate>
#include <QString>

namespace kadro::server {

class ServerSettings;

struct DemoOptions {
    int manifests = 300;
    quint64 seed = 1;
    bool empty = false;                    // schema, catalogue and messages only
    QDate today = QDate::currentDate();    // the data's dates lie before this day
    QString roleName = QStringLiteral("KADRO_USER");
    QString rolePassword;                  // stored as its SHA-256 only
};

// Writes a new demo database at path (an existing file is replaced). Throws ServerError.
void writeDemoDatabase(const QString &path, const DemoOptions &options);

// The demo database of the user: <app data dir>/kadro-demo.db.
QString demoDatabasePath();

// The demo database path, writing the database first when it is not there yet; the role
// password comes from (or goes into) the settings.
QString ensureDemoDatabase(ServerSettings &settings);

} // namespace kadro::server
