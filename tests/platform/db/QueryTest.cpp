/*
 * Exercises Query against the SQLite fixture: field types and formatting, navigation flags, named
 * parameters, local edits, the afterOpen hook, server error texts and execSql. The QueryTest
 * fixture attaches a Database to the fixture's host connection before each test, and openAll
 * selects every column of KADRO.PESSOA in a chosen order. The SQL uses the dotted name
 * KADRO.PESSOA while the native checks quote "KADRO.PESSOA" as one table name, so the engine maps
 * one form onto the other. The last test drives QtSqlEngine directly, with no Query.
 */
#include "SqliteFixture.h"

#include "Database.h"
#include "DatabaseError.h"
#include "Query.h"
#include "StatementEngine.h"

#include <QSqlQuery>

using namespace db;

namespace {
class QueryTest : public SqliteFixture {
protected:
    void SetUp() override
    {
        SqliteFixture::SetUp();
        // attach takes the connection name, so SqliteFixture::SetUp must run first to register it.
        database.attach(hostName);
    }
    void openAll(const QString &order = "CODIGO")
    {
        query.setText("SELECT CODIGO, NOME, SALDO, NASCIMENTO, SEL FROM KADRO.PESSOA ORDER BY " + order);
        query.open();
    }
    Database database;
    // Declared after database, so it is constructed after the Database it refers to.
    Query query{database};
};
} // namespace

TEST_F(QueryTest, FieldsAreTyped)
{
    openAll();
    ASSERT_EQ(query.fieldNames(), (QStringList{"CODIGO", "NOME", "SALDO", "NASCIMENTO", "SEL"}));
    // Field lookup ignores case, and the NUMBER(10) column CODIGO reports Float.
    EXPECT_EQ(query.fieldByName("codigo").dataType(), DataType::Float);
    EXPECT_EQ(query.fieldByName("nome").dataType(), DataType::String);
    EXPECT_EQ(query.fieldByName("nascimento").dataType(), DataType::DateTime);

    // row 1: Ana
    EXPECT_EQ(query.fieldByName("CODIGO").asInteger(), 1);
    EXPECT_DOUBLE_EQ(query.fieldByName("SALDO").asFloat(), 10.5);
    EXPECT_EQ(query.fieldByName("NASCIMENTO").value().typeId(), QMetaType::QDateTime);
    EXPECT_EQ(query.fieldByName("NASCIMENTO").asDateTime(), QDateTime(QDate(1980, 1, 2), QTime(0, 0)));
    // With a midnight time asString gives only the date; Bruno's displayText on row 2 keeps the
    // time 13:14:15.
    EXPECT_EQ(query.fieldByName("NASCIMENTO").asString(), "02/01/1980");
    // row 2: Bruno, no balance, a birth time
    query.next();
    EXPECT_TRUE(query.fieldByName("SALDO").isNull());
    // A NULL number reads as 0 through asFloat and as the empty text through asString.
    EXPECT_EQ(query.fieldByName("SALDO").asFloat(), 0);
    EXPECT_EQ(query.fieldByName("SALDO").asString(), "");
    EXPECT_EQ(query.fieldByName("NASCIMENTO").displayText(), "06/05/1990 13:14:15");
    // row 3: a quote in the name, a negative number
    query.next();
    EXPECT_EQ(query.fieldByName("NOME").asString(), "O'Hara");
    EXPECT_EQ(query.fieldByName("SALDO").asInteger(), -2);
    EXPECT_TRUE(query.fieldByName("NASCIMENTO").isNull());
}

TEST_F(QueryTest, UnknownFieldNamesTheField)
{
    openAll();
    try {
        query.fieldByName("NAO_EXISTE");
        FAIL();
    } catch (const DatabaseError &e) {
        EXPECT_STREQ(e.what(), "Field 'NAO_EXISTE' not found");
    }
}

TEST_F(QueryTest, NavigationFlags)
{
    // CODIGO < 0 matches no row, so the result is empty.
    query.setText("SELECT NOME FROM KADRO.PESSOA WHERE CODIGO < 0");
    query.open();
    EXPECT_TRUE(query.eof());
    EXPECT_TRUE(query.bof());
    EXPECT_EQ(query.recordCount(), 0);
    // On an empty result recNo is 0 and both flags hold; the next and last calls below leave them
    // as they are.
    EXPECT_EQ(query.recNo(), 0);
    EXPECT_TRUE(query.fieldByName("NOME").isNull());   // reading an empty result gives NULL
    query.next();
    query.last();
    EXPECT_TRUE(query.eof() && query.bof());

    openAll();
    EXPECT_TRUE(query.bof());
    EXPECT_FALSE(query.eof());
    QStringList walked;
    // eof turns true only when next is called on the last row, so all three names are read.
    while (!query.eof()) {
        walked << query.fieldByName("NOME").asString();
        query.next();
    }
    EXPECT_EQ(walked, (QStringList{"Ana", "Bruno", "O'Hara"}));
    EXPECT_EQ(query.recNo(), 3);   // next past the end stays on the last row
    // prior from row 3 clears eof; two more priors from row 2 end on row 1 with bof set, the extra
    // call not moving below row 1.
    query.prior();
    EXPECT_EQ(query.recNo(), 2);
    EXPECT_FALSE(query.eof() || query.bof());
    query.prior();
    query.prior();
    EXPECT_TRUE(query.bof());
    EXPECT_EQ(query.recNo(), 1);
    // last sets eof at once, whereas walking with next reached row 3 with eof still false.
    query.last();
    EXPECT_TRUE(query.eof());
    EXPECT_EQ(query.fieldByName("CODIGO").asInteger(), 3);
    query.first();
    EXPECT_EQ(query.fieldByName("CODIGO").asInteger(), 1);

    query.close();
    // Navigation on a closed query throws DatabaseError.
    EXPECT_THROW(query.next(), DatabaseError);
}

TEST_F(QueryTest, RepeatedParameterTakesOneValue)
{
    // :cod and :COD are one parameter, also found as Cod by paramByName.
    query.setText("SELECT NOME FROM KADRO.PESSOA WHERE CODIGO = :cod OR CODIGO = :COD + 1 ORDER BY CODIGO");
    ASSERT_EQ(query.params().count(), 1);
    query.paramByName("Cod").setAsFloat(1);
    query.open();
    // With :cod = 1 the filter reads CODIGO = 1 OR CODIGO = 2, giving Ana and Bruno.
    EXPECT_EQ(query.recordCount(), 2);
    query.last();
    EXPECT_EQ(query.fieldByName("NOME").asString(), "Bruno");
}

TEST_F(QueryTest, ParametersSurviveTextChanges)
{
    // setSql takes lines, which text joins with newlines.
    query.setSql({"SELECT NOME FROM KADRO.PESSOA", "WHERE CODIGO = :CODIGO"});
    query.paramByName("CODIGO").setAsInteger(3);
    query.open();
    // The parameter value survives the text change, so CODIGO = 3 still filters at the reopen.
    query.appendLine("ORDER BY NOME");
    EXPECT_FALSE(query.isActive());   // a text change closes the query
    query.open();
    EXPECT_EQ(query.fieldByName("NOME").asString(), "O'Hara");
    EXPECT_EQ(query.text(), "SELECT NOME FROM KADRO.PESSOA\nWHERE CODIGO = :CODIGO\nORDER BY NOME");
}

TEST_F(QueryTest, DateParameterDropsTheTime)
{
    query.setText("SELECT NOME FROM KADRO.PESSOA WHERE NASCIMENTO = :D");
    // Declared as Date, the parameter drops the 17:00 of its value and so equals Ana's midnight
    // birth date.
    query.paramByName("D").setDataType(DataType::Date);
    query.paramByName("D").setValue(QDateTime(QDate(1980, 1, 2), QTime(17, 0)));
    query.open();
    EXPECT_EQ(query.recordCount(), 1);
    EXPECT_EQ(query.fieldByName("NOME").asString(), "Ana");
}

TEST_F(QueryTest, LocalEditsAreNeverWritten)
{
    openAll();
    // setValue changes the loaded row in memory: Ana gets 1, Bruno 0.
    query.fieldByName("SEL").setValue(1);
    query.next();
    query.fieldByName("SEL").setValue(0);
    query.first();
    EXPECT_EQ(query.fieldByName("SEL").asInteger(), 1);
    // value takes zero-based row and column: row 1, column 4 is Bruno's SEL.
    EXPECT_EQ(query.value(1, 4).toInt(), 0);

    // The file still holds only Bruno's 1.
    EXPECT_EQ(nativeValue("SELECT SUM(SEL) FROM \"KADRO.PESSOA\"").toInt(), 1);
    query.close();
    // Reopening rereads the rows and clears the edits.
    query.open();
    EXPECT_FALSE(query.hasLocalEdits());
    EXPECT_EQ(query.fieldByName("SEL").asInteger(), 0);
}

TEST_F(QueryTest, AfterOpenSeesTheFirstRow)
{
    QString seen;
    // The hook runs after open on the first row; ordering by NOME DESC puts O'Hara first.
    query.setAfterOpen([&](Query &q) { seen = q.fieldByName("NOME").asString(); });
    openAll("NOME DESC");
    EXPECT_EQ(seen, "O'Hara");
}

TEST_F(QueryTest, ServerErrorsCarryTheServerText)
{
    // Values as a user types them go in as typed parameters, never into the text.
    const struct {
        const char *sql;
        // The start expected of DatabaseError::message, an Oracle error code.
        const char *prefix;
        const char *text = nullptr;   // the value of :V, a string parameter
    } cases[] = {
        {"SELECT * FROM KADRO.NAO_EXISTE", "ORA-00942"},
        {"SELECT NOME, IDADE FROM KADRO.PESSOA", "ORA-00904"},
        {"SELECT NOME FROM KADRO.PESSOA WHERE", "ORA-00936"},
        {"SELECT NOME FROM KADRO.PESSOA P Q", "ORA-00933"},
        {"SELECT NOME FROM KADRO.PESSOA WHERE CODIGO = :NUNCA_DEFINIDO", "ORA-01008"},
        {"SELECT NOME FROM KADRO.PESSOA WHERE CODIGO = :V", "ORA-01722", "1 OR 1=1"},
        {"SELECT NOME FROM KADRO.PESSOA WHERE NASCIMENTO = :V", "ORA-01858", "aa/01/1980"},
        {"SELECT NOME FROM KADRO.PESSOA WHERE NASCIMENTO = :V", "ORA-01861", "02x01/1980"},
        {"SELECT SALDO / (CODIGO - 1) FROM KADRO.PESSOA", "ORA-01476"},
    };
    for (const auto &c : cases) {
        query.setText(c.sql);
        // Only cases with a value bind :V, as a string; the NUNCA_DEFINIDO case leaves its
        // parameter unset and gets ORA-01008.
        if (c.text)
            query.paramByName("V").setAsString(QString::fromUtf8(c.text));
        try {
            query.open();
            ADD_FAILURE() << "no error: " << c.sql << " " << (c.text ? c.text : "");
        } catch (const DatabaseError &e) {
            // message holds the server text, which must begin with the code; what() is printed on
            // a mismatch.
            EXPECT_TRUE(e.message().startsWith(c.prefix)) << e.what();
        }
        // A failed open leaves the query inactive.
        EXPECT_FALSE(query.isActive());
    }
}

TEST_F(QueryTest, ExecSqlReportsRowsAffected)
{
    query.setText("UPDATE KADRO.PESSOA SET SEL = 1 WHERE CODIGO >= :C");
    query.paramByName("C").setAsInteger(2);
    // execSql returns the rows changed: CODIGO 2 and 3.
    EXPECT_EQ(query.execSql(), 2);
    // Bruno already had SEL 1, so the sum becomes 2.
    EXPECT_EQ(nativeValue("SELECT SUM(SEL) FROM \"KADRO.PESSOA\"").toInt(), 2);
}

// Drivers other than SQLite get the text as it is, with named binds.
TEST_F(SqliteFixture, PlainDriverTextUnchangedWithNamedBinds)
{
    // The engine runs on the host connection, so the text uses the table's quoted native name.
    QtSqlEngine engine(host);
    ParameterList params;
    // The names are read from the same text, and the one value of c serves both of its uses,
    // selecting CODIGO 2 and 3.
    params.adoptNames(parseParameterNames(u"SELECT NOME FROM \"KADRO.PESSOA\" WHERE CODIGO = :c OR CODIGO = :c + 1"));
    params.byName("c").setAsInteger(2);
    auto cursor = engine.open("SELECT NOME, NASCIMENTO FROM \"KADRO.PESSOA\" WHERE CODIGO = :c OR CODIGO = :c + 1 ORDER BY CODIGO", params);
    QStringList names;
    while (cursor->next())
        names << cursor->value(0).toString();
    EXPECT_EQ(names, (QStringList{"Bruno", "O'Hara"}));
    // An unknown table surfaces as DatabaseError.
    EXPECT_THROW(engine.open("SELECT * FROM NAO_EXISTE", params), DatabaseError);
}
