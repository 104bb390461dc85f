#pragma once

#include <QString>

#include <stdexcept>

namespace db {

// Every failure of the data-access layer; what() is the server's own text where the server
// produced it (e.g. "ORA-00942: table or view does not exist").
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace db
