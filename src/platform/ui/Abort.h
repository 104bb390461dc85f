#pragma once
// Silent abort: ends a user action quietly after its message box; no error dialog follows.
#include <QString>

#include <exception>
#include <stdexcept>

namespace ui {

class Abort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void abortSilently() { throw Abort(); }

// A plain error of the module's own code (as opposed to a server error); what() is UTF-8.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace ui
