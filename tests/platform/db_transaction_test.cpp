// db::Transaction: rollback when destroyed, commit, and nested savepoints.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "db/connection.h"
#include "db/errors.h"
#include "db/recordset.h"
#include "db/transaction.h"
#include "runtime/error.h"

namespace {

// Runs transactions against a one-table database and reads the outcome back as one text, so an
// empty text means everything was rolled back. This helper turns a failing commit into its error
// number, or 0 when it succeeds. Inner scopes matter: their closing brace destroys the transaction
// before the rows are checked.
int errorNumberOf(db::Transaction& t) {
  try {
    t.commit();
  } catch (const rt::Error& e) {
    return e.number();
  }
  return 0;
}

class DbTransaction : public ::testing::Test {
 protected:
  void SetUp() override {
    c_.open(dir_.filePath(QStringLiteral("t.mdb")), db::OpenMode::Create);
    c_.execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"));
  }
  void insert(const QString& name) { c_.execute(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {name}); }
  // Rows come in insertion order, joined by commas, so inserted names should be non-empty and free
  // of commas.
  QString names() {
    db::Recordset rs;
    rs.Open(c_, QStringLiteral("SELECT name FROM t ORDER BY id"));
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) out << rs.Fields(0).Value().toString();
    return out.join(',');
  }

  // Declared before c_ so that the connection is destroyed first and the folder removed after it.
  QTemporaryDir dir_;
  db::Connection c_;
};

TEST_F(DbTransaction, RollsBackWhenDestroyedWithoutCommit) {
  {
    db::Transaction t(c_);
    insert("a");
    EXPECT_TRUE(c_.inTransaction());
  }
  EXPECT_FALSE(c_.inTransaction());
  EXPECT_EQ(names(), QString());
}

TEST_F(DbTransaction, CommitKeepsTheChanges) {
  {
    db::Transaction t(c_);
    insert("a");
    t.commit();
    EXPECT_EQ(errorNumberOf(t), db::kErrIllegalOperation);
  }
  EXPECT_EQ(names(), QStringLiteral("a"));
}

TEST_F(DbTransaction, AnInnerTransactionRollsBackAloneAndTheOuterDecidesTheRest) {
  {
    db::Transaction outer(c_);
    insert("a");
    {
      db::Transaction inner(c_);
      insert("b");
    }
    {
      db::Transaction inner(c_);
      insert("c");
      inner.commit();
    }
    EXPECT_EQ(names(), QStringLiteral("a,c"));
    outer.commit();
  }
  EXPECT_EQ(names(), QStringLiteral("a,c"));
  {
    // The inner commit only hands "e" to the outer transaction, whose rollback then drops both "d"
    // and "e".
    db::Transaction outer(c_);
    insert("d");
    {
      db::Transaction inner(c_);
      insert("e");
      inner.commit();
    }
    outer.rollback();
  }
  EXPECT_EQ(names(), QStringLiteral("a,c"));
}

TEST_F(DbTransaction, RecordsetChangesBelongToTheTransaction) {
  insert("a");
  db::Recordset rs;
  // Opened before the transaction begins, yet its writes go through c_, so the edit and the added
  // row are both undone.
  rs.openTable(c_, QStringLiteral("t"));
  {
    db::Transaction t(c_);
    rs.Fields("name") = db::Value("changed");
    rs.Update();
    rs.AddNew();
    rs.Fields("name") = db::Value("new");
    rs.Update();
  }
  EXPECT_EQ(names(), QStringLiteral("a"));
}

TEST_F(DbTransaction, ClosingTheConnectionEndsIt) {
  db::Transaction t(c_);
  insert("a");
  c_.close();  // the engine rolls back; destroying t afterwards must not throw
  // Reopens on the same object while t is still alive, so t is later destroyed against a
  // connection that has begun anew.
  c_.open(dir_.filePath(QStringLiteral("t.mdb")));
  EXPECT_EQ(names(), QString());
}

}  // namespace
