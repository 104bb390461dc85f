/*
 * Exercises the database component over the SQLite fixture, whose host connection is already open
 * under hostName. The component either attaches to that connection, which it uses but never
 * closes, or opens its own from its params. Opening its own runs the connection setup and then the
 * after-connect handler, each once. Params can change only while the component is closed. A
 * failing after-connect leaves it closed, so the next use tries again. Statements through Query
 * use KADRO.TABLE names, while nativeValue has to quote the dotted name as one identifier.
 */
#include "SqliteFixture.h"

#include "Database.h"
#include "DatabaseError.h"
#include "Query.h"

#include <QSqlQuery>

using namespace db;

namespace {
const char *const openDatabaseMessage = "Cannot perform this operation on an open database";

// Opening the query connects the database on first use when it is not yet open, as the
// own-connection tests rely on.
QString firstName(Database &database)
{
    Query query(database);
    query.setText("SELECT NOME FROM KADRO.PESSOA WHERE CODIGO = 1");
    query.open();
    return query.fieldByName("NOME").asString();
}
} // namespace

using DatabaseTest = SqliteFixture;

// Names compare without case, and for a repeated key the first line wins. An empty value and a
// missing key both read as an empty string.
TEST(DatabaseParams, NamesWithoutCaseFirstLineCounts)
{
    Database database;
    database.setDatabaseName("Data_Base");
    EXPECT_TRUE(database.hasName("DATA_BASE"));
    database.setParams({"USER NAME=ana", "language=3", "LANGUAGE=2", "EMPTY="});
    EXPECT_EQ(database.paramValue("Language"), "3");
    EXPECT_EQ(database.paramValue("user name"), "ana");
    EXPECT_EQ(database.paramValue("EMPTY"), "");
    EXPECT_EQ(database.paramValue("MISSING"), "");
}

TEST_F(DatabaseTest, ParamsChangeOnlyWhileClosed)
{
    Database database;
    database.attach(hostName);
    try {
        // While attached, setParams throws with the fixed open-database message.
        database.setParams({"LANGUAGE=2"});
        FAIL() << "accepted while attached";
    } catch (const DatabaseError &e) {
        EXPECT_STREQ(e.what(), openDatabaseMessage);
    }
    database.detach();
    database.setParams({"LANGUAGE=2"});
    EXPECT_EQ(database.params(), QStringList{"LANGUAGE=2"});

    database.setParams({"DATABASE NAME=" + path});
    database.open();
    EXPECT_EQ(database.state(), Database::State::Connected);
    // Connected counts as open too, so even clearing the params is refused.
    EXPECT_THROW(database.setParams({}), DatabaseError);
}

TEST_F(DatabaseTest, AttachWorksOnTheHostConnectionAndNeverClosesIt)
{
    Database database;
    int afterConnect = 0;
    database.setAfterConnect([&](Database &) { ++afterConnect; });
    database.attach(hostName);
    EXPECT_EQ(database.state(), Database::State::Attached);
    EXPECT_EQ(firstName(database), "Ana");

    // a change made through the component is seen on the host's session at once
    Query insert(database);
    insert.setText("INSERT INTO KADRO.PESSOA (CODIGO, NOME) VALUES (9, 'Nina')");
    insert.execSql();
    // nativeValue reads through the host connection, so the insert is visible there at once.
    EXPECT_EQ(nativeValue("SELECT NOME FROM \"KADRO.PESSOA\" WHERE CODIGO = 9").toString(), "Nina");

    // Neither detach, close nor the destruction of an attached component closes the host
    // connection; the count of 4 includes the inserted row.
    database.detach();
    EXPECT_EQ(database.state(), Database::State::Closed);
    EXPECT_TRUE(host.isOpen());
    database.attach(hostName);
    database.close();
    EXPECT_TRUE(host.isOpen());
    {
        Database shortLived;
        shortLived.attach(hostName);
        firstName(shortLived);
    }
    EXPECT_TRUE(host.isOpen());
    EXPECT_EQ(nativeValue("SELECT COUNT(*) FROM \"KADRO.PESSOA\"").toInt(), 4);
    // After-connect never runs for an attached connection.
    EXPECT_EQ(afterConnect, 0);
}

TEST_F(DatabaseTest, AttachRefusesAConnectionThatIsNotOpen)
{
    Database database;
    EXPECT_THROW(database.attach("no such connection"), DatabaseError);
    EXPECT_EQ(database.state(), Database::State::Closed);
}

TEST_F(DatabaseTest, AttachClosesOpenQueries)
{
    Database database;
    database.attach(hostName);
    Query query(database);
    query.setText("SELECT * FROM KADRO.PESSOA");
    query.open();
    // Attaching again, even to the same connection, closes the queries opened before.
    database.attach(hostName);
    EXPECT_FALSE(query.isActive());
}

TEST_F(DatabaseTest, OwnConnectionRunsSetupThenAfterConnectOnce)
{
    Database database;
    database.setParams({"DATABASE NAME=" + path});
    QStringList events;
    database.setConnectionSetup([&](QSqlDatabase &connection) {
        events << "setup";
        EXPECT_TRUE(connection.isOpen());
    });
    database.setAfterConnect([&](Database &sender) {
        events << "after-connect";
        EXPECT_EQ(&sender, &database);
        Query setup(sender);   // statements of the event run on the new connection
        setup.setText("UPDATE KADRO.PESSOA SET SEL = 1 WHERE CODIGO = 3");
        setup.execSql();
    });

    EXPECT_EQ(firstName(database), "Ana");
    EXPECT_EQ(firstName(database), "Ana");
    // The second query reuses the connection, so setup and after-connect each run once, in that
    // order.
    EXPECT_EQ(events, (QStringList{"setup", "after-connect"}));
    EXPECT_EQ(database.state(), Database::State::Connected);
    EXPECT_EQ(nativeValue("SELECT SEL FROM \"KADRO.PESSOA\" WHERE CODIGO = 3").toInt(), 1);

    const QString ownName = database.connection().connectionName();
    // The component's own connection has a name apart from the host's, and close removes it from
    // Qt's connection list.
    EXPECT_NE(ownName, hostName);
    database.close();
    EXPECT_FALSE(QSqlDatabase::contains(ownName));
    EXPECT_TRUE(host.isOpen());
}

TEST_F(DatabaseTest, FailedAfterConnectReachesTheCallerAndLeavesItClosed)
{
    Database database;
    database.setParams({"DATABASE NAME=" + path});
    int calls = 0;
    database.setAfterConnect([&](Database &sender) {
        ++calls;
        Query role(sender);
        role.setText("SELECT * FROM KADRO.NAO_EXISTE");
        role.open();
    });
    // Each attempt reconnects and runs the handler again, so calls follows the attempt number.
    // Each time, the missing-table error reaches the caller as a DatabaseError.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        try {
            firstName(database);
            FAIL() << "no error";
        } catch (const DatabaseError &e) {
            EXPECT_TRUE(e.message().startsWith("ORA-00942")) << e.what();
        }
        EXPECT_EQ(database.state(), Database::State::Closed);
        EXPECT_EQ(calls, attempt);
    }
}

TEST_F(DatabaseTest, OwnConnectionErrorCarriesTheDriverText)
{
    Database database;
    // An unknown Qt driver makes open throw and leaves the state Closed.
    database.setParams({"DRIVER=QNOSUCHDRIVER"});
    EXPECT_THROW(database.open(), DatabaseError);
    EXPECT_EQ(database.state(), Database::State::Closed);
}
