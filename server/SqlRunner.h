#pragma once
#include <QString>

class QTextStream;
namespace oracle { class Session; }

namespace kadro::server {

// Runs the statements of a script in order on one session: query rows go to out (an aligned
// table, or CSV followed by an empty line), the first error goes to err and ends the run. Each
// statement applies whole or not at all.
class SqlRunner {
public:
    enum class Format { Table, Csv };

    SqlRunner(oracle::Session &session, QTextStream &out, QTextStream &err)
        : m_session(session), m_out(out), m_err(err) {}

    int run(const QString &script, Format format);   // 0, or 1 after an error
private:
    void runOne(const QString &text, Format format);
    oracle::Session &m_session;
    QTextStream &m_out;
    QTextStream &m_err;
};

} // namespace kadro::server
