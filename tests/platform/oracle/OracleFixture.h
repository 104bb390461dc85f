/*
 * Each test gets a fresh in-memory database with the schema and rows below, wrapped in an
 * oracle::Session, plus two SQLite functions that play the KADRO.PKG_KADRO routines against the
 * member empresa. rows, error and count send statements through the session, so every check passes
 * through its dialect handling. N, D, S, T and Null build typed expected cells, and sameRows
 * compares cells by kind as well as value.
 */
#pragma once
// A small Oracle-convention schema in an in-memory SQLite database, and helpers to run
// statements through the engine.

#include "OracleSession.h"

#include <QSqlDatabase>
#include <QUuid>

#include <gtest/gtest.h>
#include <sqlite3.h>

// Lets gtest print QString values as text in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << s.toStdString(); }

using Row = QVariantList;
using Rows = QVector<Row>;

// N gives a qlonglong QVariant and D a double, so sameRows can tell 1 from 1.0.
inline QVariant N(qlonglong v) { return QVariant(v); }
inline QVariant D(double v) { return QVariant(v); }
inline QVariant S(const char *v) { return QVariant(QString::fromUtf8(v)); }
inline QVariant T(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return QDateTime(QDate(y, m, d), QTime(h, mi, s)); }
// An invalid QVariant, which sameRows takes as SQL NULL.
inline const QVariant Null;

class OracleFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A unique name per test keeps connections of different tests from sharing a registration.
        m_name = QUuid::createUuid().toString();
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(m_db.open());
        // The session must exist before raw, which runs on its handle; the script inserts into
        // ORA$ROUTINES, and later tests update temp.ORA$SESSION, neither of which the script
        // creates.
        session = std::make_unique<oracle::Session>(m_db);
        raw(R"(
            CREATE TABLE "KADRO_VEN.ROMANEIO"(SEQUENCIAL_ROMANEIO NUMBER PRIMARY KEY, CODIGO_EMPRESA NUMBER NOT NULL,
                DATA DATE, OBSERVACOES VARCHAR2(200), DATA_FINANCEIRO DATE, CODIGO_MOTORISTA NUMBER);
            INSERT INTO "KADRO_VEN.ROMANEIO" VALUES
                (1, 1, '2024-03-10 14:30:00', 'Entrega Centro', '2024-03-12 00:00:00', 100),
                (2, 2, '2024-03-11 08:00:00', NULL, NULL, 200),
                (3, 1, '2024-04-01 00:00:00', 'ação', NULL, NULL),
                (4, 1, '2024-04-02 00:00:00', 'Rua d''agua', NULL, NULL);
            CREATE TABLE "KADRO_MAT.NOTA_SAIDA"(SEQUENCIAL_NOTA_SAIDA NUMBER PRIMARY KEY, SEQUENCIAL_ROMANEIO NUMBER,
                VALOR_TOTAL NUMBER(15,2), SITUACAO CHAR(1));
            INSERT INTO "KADRO_MAT.NOTA_SAIDA" VALUES (10, 1, 150.5, 'I'), (11, 1, 49.5, NULL), (12, 2, 10, 'C'), (13, NULL, 5, 'G');
            CREATE TABLE "KADRO_VEN.ROMANEIO_ACERTO_PASTA"(SEQUENCIAL_NOTA_SAIDA NUMBER, SEQUENCIAL_ROMANEIO NUMBER, VALOR NUMBER);
            INSERT INTO "KADRO_VEN.ROMANEIO_ACERTO_PASTA" VALUES (10, 1, 150.5), (12, 2, 3);
            CREATE TABLE "KADRO_RH.FUNCIONARIO"(CODIGO_FUNCIONARIO NUMBER, NOME VARCHAR2(60));
            INSERT INTO "KADRO_RH.FUNCIONARIO" VALUES (100, 'Ana');
            CREATE TEMP TABLE "KADRO.CLAUSULA_IN"(CHAVE INTEGER NOT NULL, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(100));
            INSERT INTO "ORA$ROUTINES" VALUES ('KADRO', 'PKG_KADRO', 'GET_EMPRESA', 'FUNCTION', 'NUMBER', 'test_get_empresa');
            INSERT INTO "ORA$ROUTINES" VALUES ('KADRO', 'PKG_KADRO', 'SET_EMPRESA', 'PROCEDURE', NULL, 'test_set_empresa');
        )");
        // The functions named in the ORA$ROUTINES rows are registered with this fixture as user
        // data: test_get_empresa takes no argument, test_set_empresa one.
        sqlite3_create_function_v2(session->handle(), "test_get_empresa", 0, SQLITE_UTF8, this, &getEmpresa, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(session->handle(), "test_set_empresa", 1, SQLITE_UTF8, this, &setEmpresa, nullptr, nullptr, nullptr);
    }

    void TearDown() override
    {
        // The session goes first, as it uses the connection's handle; the connection is then
        // closed and its handle dropped before removal.
        session.reset();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }

    void raw(const char *sql)
    {
        char *err = nullptr;
        // sqlite3_exec runs every statement in the text, so raw takes whole scripts; on failure
        // the SQLite message is printed.
        ASSERT_EQ(sqlite3_exec(session->handle(), sql, nullptr, nullptr, &err), SQLITE_OK) << err;
    }

    Rows rows(const QString &sql, const QHash<QString, QVariant> &params = {}, const QHash<QString, oracle::Type> &types = {})
    {
        // Declared types go to prepare, then each named value is bound; execute must come before
        // the first next.
        auto st = session->prepare(sql, types);
        for (auto it = params.begin(); it != params.end(); ++it) st->bind(it.key(), it.value());
        st->execute();
        Rows out;
        while (st->next()) {
            Row r;
            // Each row holds every column in order, with the type the statement gives it.
            for (int i = 0; i < st->columnNames().size(); ++i) r << st->value(i);
            out << r;
        }
        return out;
    }

    QString error(const QString &sql, const QHash<QString, QVariant> &params = {})
    {
        try {
            // Queries are read to the end through rows, so an error raised by any row is caught
            // too; other statements go through execute.
            if (sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) rows(sql, params);
            else session->execute(sql, params);
        } catch (const oracle::OracleError &e) {
            return e.text();
        }
        // A statement that succeeds yields this marker, which then shows in the failed comparison.
        return QStringLiteral("(no error)");
    }

    qlonglong count(const char *table)
    {
        // COUNT(*) comes back in the first cell of the only row.
        return rows(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).at(0).at(0).toLongLong();
    }

    static void getEmpresa(sqlite3_context *c, int, sqlite3_value **)
    {
        // Returns the fixture's empresa, 7 until a test sets it.
        sqlite3_result_int64(c, static_cast<OracleFixture *>(sqlite3_user_data(c))->empresa);
    }
    static void setEmpresa(sqlite3_context *c, int, sqlite3_value **argv)
    {
        // A negative code fails with the ORA-20001 text and returns before storing, so empresa
        // keeps its value.
        if (sqlite3_value_int64(argv[0]) < 0) {
            sqlite3_result_error(c, "ORA-20001: empresa invalida", -1);
            return;
        }
        static_cast<OracleFixture *>(sqlite3_user_data(c))->empresa = sqlite3_value_int64(argv[0]);
        sqlite3_result_null(c);
    }

    std::unique_ptr<oracle::Session> session;
    qlonglong empresa = 7;

private:
    QString m_name;
    QSqlDatabase m_db;
};

// Same values and same kinds: 1 is not 1.0, a date is not its text.
inline ::testing::AssertionResult sameRows(const Rows &actual, const Rows &expected)
{
    // Prints each cell as type:value or NULL, one row per line, for the failure message.
    auto show = [](const Rows &rs) {
        QStringList lines;
        for (const Row &r : rs) {
            QStringList cells;
            for (const QVariant &v : r)
                cells << (v.isValid() ? QStringLiteral("%1:%2").arg(QString::fromLatin1(v.typeName()), v.toString()) : QStringLiteral("NULL"));
            lines << cells.join(QStringLiteral(" | "));
        }
        return lines.join(u'\n').toStdString();
    };
    bool same = actual.size() == expected.size();
    for (int i = 0; same && i < actual.size(); ++i) {
        same = actual[i].size() == expected[i].size();
        for (int j = 0; same && j < actual[i].size(); ++j) {
            const QVariant &a = actual[i][j], &e = expected[i][j];
            // Cells match when both are NULL, or both are valid with equal metatype and value; so
            // QVariant(1) against QVariant(1.0) fails.
            same = a.isValid() == e.isValid() && (!a.isValid() || (a.metaType() == e.metaType() && a == e));
        }
    }
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "actual:\n" << show(actual) << "\nexpected:\n" << show(expected);
}
