// main of the plug-in tests: the application lives here, since at exit Qt's own globals are
// gone already, and the private home is set before anything reads a standard location.
#include "TestDatabase.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    TestDatabase::home();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
