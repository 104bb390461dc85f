/*
 * Checks that a QueryModel over an open Query acts as a Qt item model: row and column counts,
 * display names as headers, formatted display values, typed edit-role values, and a tick column
 * chosen with setTickField. Ticking a row changes only the Query's in-memory value, which a reopen
 * discards, while editing any other cell is refused.
 */
#include "SqliteFixture.h"

#include "Database.h"
#include "Query.h"
#include "QueryModel.h"


using namespace db;

TEST_F(SqliteFixture, ModelShowsRowsAndTicksLocally)
{
    Database database;
    database.attach(hostName);
    Query query(database);
    QueryModel model(&query);
    // The tick field is given in lower case while the SELECT yields SEL, and the check states on
    // column 0 show the match still holds.
    model.setTickField("sel");
    query.setText("SELECT SEL, NOME, SALDO, NASCIMENTO FROM KADRO.PESSOA ORDER BY CODIGO");
    query.open();
    // A display name set after open reaches the header of column 1, while SALDO, left alone, shows
    // its field name.
    query.fieldByName("NOME").setDisplayName("Nome");

    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Nome");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "SALDO");
    EXPECT_EQ(model.data(model.index(1, 3)).toString(), "06/05/1990 13:14:15");
    EXPECT_EQ(model.data(model.index(0, 3), Qt::EditRole).toDateTime(), QDateTime(QDate(1980, 1, 2), QTime(0, 0)));
    // Row 1 is Bruno, whose SALDO is NULL, so the display role gives the empty text.
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), "");
    // Check states come from SEL: Ana holds 0 and Bruno 1.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole), QVariant(Qt::Unchecked));
    EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::CheckStateRole).isValid());
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    int changed = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changed; });
    // Only the check state of the tick column is writable; the edit on NOME returns false and
    // emits no dataChanged, so the count stays at one.
    EXPECT_TRUE(model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(model.index(2, 1), "x", Qt::EditRole));
    EXPECT_EQ(changed, 1);
    // The last row is O'Hara, CODIGO 3: the tick shows through the Query while the file still
    // holds 0.
    query.last();
    EXPECT_EQ(query.fieldByName("SEL").asInteger(), 1);
    EXPECT_EQ(nativeValue("SELECT SEL FROM \"KADRO.PESSOA\" WHERE CODIGO = 3").toInt(), 0);

    // Closing empties the model, and reopening rereads the rows, so the tick set on row 2 is gone.
    query.close();
    EXPECT_EQ(model.rowCount(), 0);
    query.open();
    EXPECT_EQ(model.data(model.index(2, 0), Qt::CheckStateRole), QVariant(Qt::Unchecked));
}
