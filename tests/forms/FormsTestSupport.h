#pragma once

#include <QApplication>
#include <QLocale>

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
