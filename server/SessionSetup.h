#pragma once
#include <QString>

namespace oracle { class Session; }

namespace kadro::server {

class ServerSettings;

// What the host does on a session of its own before anything else runs on it: enables the
// module's role with the password of the settings, sets the text forms and the current company.
// Throws oracle::OracleError as the server refuses.
void startHostSession(oracle::Session &session, const ServerSettings &settings, double company);

} // namespace kadro::server
