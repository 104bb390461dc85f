#pragma once
#include <QString>

#include <stdexcept>

namespace kadro::server {

// A failure of the embedded server itself (file, schema, SQLite); what() is the text to show.
class ServerError : public std::runtime_error {
public:
    explicit ServerError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

} // namespace kadro::server
