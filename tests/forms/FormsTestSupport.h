#pragma once

#include <QApplication>
#include <QLocale>
#include <QString>
#include <ostream>

namespace formstest {

// Widgets need an application; the module runs under the Brazilian locale.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "test_forms";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        new QApplication(argc, argv);
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
}

} // namespace formstest

// Readable QString values in test failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
