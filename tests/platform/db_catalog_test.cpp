// Catalog helpers: look-ups of tables and columns, adding a column, and
// quoting of names that cannot be bound.
#include <gtest/gtest.h>
#include "common/error_number.h"

#include <QTemporaryDir>

#include "db/catalog.h"
#include "db/connection.h"
#include "db/errors.h"
#include "runtime/error.h"

namespace {

// Checks the catalog functions against a new database holding one table and a view over it. Each
// fixture test gets its own file in a temporary directory, and the look-ups go through the open
// connection, with an optional schema name for attached files. Quoting is tested without a
// database, since it only turns a name into SQL text. Refusals are compared by error number
// through errorNumberOf.
class DbCatalog : public ::testing::Test {
 protected:
  void SetUp() override {
    c_.open(dir_.filePath(QStringLiteral("user.mdb")), db::OpenMode::Create);
    c_.executeScript(QStringLiteral(
        "CREATE TABLE tCommDef (KivID INTEGER PRIMARY KEY, Phone_Number TEXT(20) NOT NULL DEFAULT '');"
        "CREATE VIEW vComm AS SELECT * FROM tCommDef;"));
  }
  // Declared before c_, so the connection closes its file before the directory is removed.
  QTemporaryDir dir_;
  db::Connection c_;
};

TEST(DbQuoteIdentifier, DoublesInnerQuotesAndRefusesEmptyNames) {
  EXPECT_EQ(db::quoteIdentifier(QStringLiteral("tCommDef")), QStringLiteral("\"tCommDef\""));
  EXPECT_EQ(db::quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
  // With the inner quote doubled, the semicolon and the DROP stay inside one identifier.
  EXPECT_EQ(db::quoteIdentifier(QStringLiteral("x\"; DROP TABLE t; --")), QStringLiteral("\"x\"\"; DROP TABLE t; --\""));
  EXPECT_EQ(errorNumberOf([] { db::quoteIdentifier(QString()); }), db::kErrInvalidArgument);
  // SQLite reads statement text up to the first zero character, so such a name would cut the
  // statement short.
  EXPECT_EQ(errorNumberOf([] { db::quoteIdentifier(QStringLiteral("a") + QChar(0)); }), db::kErrInvalidArgument);
}

TEST_F(DbCatalog, TablesAndColumnsAreFoundWithoutRegardToCase) {
  EXPECT_TRUE(db::tableExists(c_, QStringLiteral("tCommDef")));
  EXPECT_TRUE(db::tableExists(c_, QStringLiteral("TCOMMDEF")));
  EXPECT_FALSE(db::tableExists(c_, QStringLiteral("vComm")));  // a view is not a table
  // The quote and comment marks must be compared as part of the name, giving a plain "not found"
  // and no SQL error.
  EXPECT_FALSE(db::tableExists(c_, QStringLiteral("tCommDef'--")));
  EXPECT_TRUE(db::tableExists(c_, QStringLiteral("SQLITE_SCHEMA")));  // listed by SQLite only unnamed
  EXPECT_TRUE(db::columnExists(c_, QStringLiteral("tCommDef"), QStringLiteral("phone_number")));
  EXPECT_FALSE(db::columnExists(c_, QStringLiteral("tCommDef"), QStringLiteral("LongerPhoneNumber")));
  EXPECT_FALSE(db::columnExists(c_, QStringLiteral("tMissing"), QStringLiteral("KivID")));

  const auto columns = db::tableColumns(c_, QStringLiteral("tCommDef"));
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].name, QStringLiteral("KivID"));
  // Key positions count from 1; SQLite reports 0 for a column outside the primary key.
  EXPECT_EQ(columns[0].primaryKeyPosition, 1);
  EXPECT_EQ(columns[1].declaredType, QStringLiteral("TEXT(20)"));
  EXPECT_TRUE(columns[1].notNull);
  // The default is the expression as written in the table definition, here two quote characters,
  // not the empty string it evaluates to.
  EXPECT_EQ(columns[1].defaultExpression, QStringLiteral("''"));
  EXPECT_TRUE(db::tableColumns(c_, QStringLiteral("tMissing")).empty());
}

TEST_F(DbCatalog, AddColumnQuotesOddNames) {
  // Catalog functions take the raw name; only SQL composed by the test itself needs
  // quoteIdentifier, which gives "Longer ""Phone"" Number".
  const QString odd = QStringLiteral("Longer \"Phone\" Number");
  db::addColumn(c_, QStringLiteral("tCommDef"), odd, QStringLiteral("TEXT(50)"));
  EXPECT_TRUE(db::columnExists(c_, QStringLiteral("tCommDef"), odd));
  c_.execute(QStringLiteral("INSERT INTO tCommDef (%1) VALUES (?)").arg(db::quoteIdentifier(odd)), {"555"});
  // SQLite can read a double-quoted name that matches no column as a string, so the value is
  // checked: a wrong name could return itself instead of 555.
  EXPECT_EQ(c_.scalar(QStringLiteral("SELECT %1 FROM tCommDef").arg(db::quoteIdentifier(odd))).toString(),
            QStringLiteral("555"));
}

TEST_F(DbCatalog, AddColumnRefusesASecondStatementInTheType) {
  EXPECT_EQ(errorNumberOf([&] {
              db::addColumn(c_, QStringLiteral("tCommDef"), QStringLiteral("X"), QStringLiteral("TEXT; DROP TABLE tCommDef"));
            }),
            db::kErrInvalidArgument);
  // The refusal must come before anything runs: the table is still there and the column was not
  // added by the first half of the text.
  EXPECT_TRUE(db::tableExists(c_, QStringLiteral("tCommDef")));
  EXPECT_FALSE(db::columnExists(c_, QStringLiteral("tCommDef"), QStringLiteral("X")));
}

TEST_F(DbCatalog, LooksInAnAttachedSchema) {
  const QString other = dir_.filePath(QStringLiteral("kiv.mdb"));
  // The temporary connection ends with this statement, so the file is complete and closed before
  // it is attached.
  db::Connection(other, db::OpenMode::Create).execute(QStringLiteral("CREATE TABLE tKivTypes (KivTypeID INTEGER)"));
  c_.attach(other, QStringLiteral("kiv"));
  EXPECT_TRUE(db::tableExists(c_, QStringLiteral("tKivTypes"), QStringLiteral("kiv")));
  // Without a schema name the look-up does not reach into attached databases.
  EXPECT_FALSE(db::tableExists(c_, QStringLiteral("tKivTypes")));
  EXPECT_TRUE(db::columnExists(c_, QStringLiteral("tKivTypes"), QStringLiteral("KivTypeID"), QStringLiteral("kiv")));
}

}  // namespace
