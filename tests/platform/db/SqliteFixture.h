#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A small database file in the engine's storage conventions, open as a host connection.
//   KADRO.PESSOA: CODIGO  NOME     SALDO  NASCIMENTO           SEL
//                 1       Ana      10.5   1980-01-02 00:00:00  0
//                 2       Bruno    NULL   1990-05-06 13:14:15  1
//                 3       O'Hara   -2     NULL                 0
class SqliteFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void runNative(const QString &sql);                 // on the host connection, no dialect
    QVariant nativeValue(const QString &sql);           // first column of the first row

    QTemporaryDir dir;
    QString path;
    QString hostName;
    QSqlDatabase host;
};
