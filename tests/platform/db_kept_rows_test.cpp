// db::KeptRows on real files: rows kept while their database stays as it was,
// dropped on any change of it, and the query used longest ago going first.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "db/connection.h"
#include "db/kept_rows.h"
#include "db/recordset.h"

namespace {

// Drives a store of query results, keyed by SQL text and parameters, against a source database
// that is changed in several ways. keepOnlyCurrent() comes first and empties the store if the
// source has moved on; keep() and find() then work on what is left. find() is given no connection,
// so it depends on that earlier check.
const QString kSql = QStringLiteral("SELECT Name FROM tItems WHERE Kind = ?");

// Members are public because the lambdas in the table of changes reach them through a plain
// DbKeptRows reference, which protected access would not allow.
class DbKeptRows : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    source_.open(file(QStringLiteral("kiv.mdb")), db::OpenMode::Create);
    source_.executeScript(QStringLiteral("CREATE TABLE tItems (Kind INTEGER, Name TEXT);"
                                         "INSERT INTO tItems VALUES (1, 'alpha'), (2, 'beta');"));
    db::Connection(file(QStringLiteral("other.mdb")), db::OpenMode::Create)
        .executeScript(QStringLiteral("CREATE TABLE tItems (Kind INTEGER, Name TEXT);"));
  }
  QString file(const QString& name) const { return dir_.filePath(name); }

  // Keeps the rows of kind `kind`, read on the source connection.
  void keep(int kind) {
    ASSERT_TRUE(kept_.keepOnlyCurrent(source_));
    db::Recordset rows;
    rows.Open(source_, kSql, {kind});
    kept_.keep(kSql, {kind}, std::move(rows));
  }
  // Asking counts as a use, so a call here also affects which query is dropped next.
  bool has(int kind) { return kept_.find(kSql, {kind}) != nullptr; }

  QTemporaryDir dir_;
  db::Connection source_;
  db::KeptRows kept_{2};
};

TEST_F(DbKeptRows, KeptRowsAreFoundByQueryAndParameters) {
  keep(1);
  ASSERT_TRUE(kept_.keepOnlyCurrent(source_));
  const db::Recordset* found = kept_.find(kSql, {1});
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Clone().Fields(QStringLiteral("Name")).Value().text(), QStringLiteral("alpha"));
  EXPECT_FALSE(has(2));
  EXPECT_EQ(kept_.find(QStringLiteral("SELECT Name FROM tItems WHERE Kind <> ?"), {1}), nullptr);
}

TEST_F(DbKeptRows, AnyChangeOfTheSourceDropsTheRows) {
  struct Case {
    const char* name;
    std::function<void(DbKeptRows&)> change;
  };
  const Case cases[] = {
      {"a write through the source itself",
       [](DbKeptRows& t) { t.source_.execute(QStringLiteral("UPDATE tItems SET Name = 'changed' WHERE Kind = 1")); }},
      {"a write by another connection",
       [](DbKeptRows& t) {
         db::Connection(t.file(QStringLiteral("kiv.mdb")))
             .execute(QStringLiteral("INSERT INTO tItems VALUES (3, 'gamma')"));
       }},
      {"the same file opened again",
       [](DbKeptRows& t) { t.source_.open(t.file(QStringLiteral("kiv.mdb"))); }},
      {"another file opened on the connection",
       [](DbKeptRows& t) { t.source_.open(t.file(QStringLiteral("other.mdb"))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case on kiv.mdb again. Rows written by earlier cases stay in the file, which
    // does no harm because only the store's size is checked.
    source_.open(file(QStringLiteral("kiv.mdb")));
    keep(1);
    ASSERT_TRUE(kept_.keepOnlyCurrent(source_));
    ASSERT_TRUE(has(1));
    c.change(*this);
    EXPECT_TRUE(kept_.keepOnlyCurrent(source_));
    EXPECT_EQ(kept_.size(), 0u);
  }
}

// The false result tells a closed source from a changed one, which empties the store but returns
// true.
TEST_F(DbKeptRows, AClosedSourceKeepsNothing) {
  keep(1);
  source_.close();
  EXPECT_FALSE(kept_.keepOnlyCurrent(source_));
  EXPECT_EQ(kept_.size(), 0u);
}

// With room for two, the order of use before keep(3) is 2, then 1, so 2 goes. Without the lookup
// of 1 in between, 1 would have gone.
TEST_F(DbKeptRows, TheQueryUsedLongestAgoGoesFirst) {
  keep(1);
  keep(2);
  EXPECT_TRUE(has(1));  // kind 1 is now used after kind 2
  keep(3);
  EXPECT_EQ(kept_.size(), 2u);
  EXPECT_TRUE(has(1));
  EXPECT_FALSE(has(2));
  EXPECT_TRUE(has(3));
}

}  // namespace
