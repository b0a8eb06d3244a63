// db::Recordset on real files: navigation, Find, Filter, Sort, bookmarks,
// clones, and AddNew/Update/Delete/Requery written back to the table.
#include <gtest/gtest.h>
#include "common/error_number.h"

#include <QTemporaryDir>

#include "db/connection.h"
#include "db/errors.h"
#include "db/recordset.h"
#include "runtime/error.h"

namespace {

// Exercises db::Recordset on a database file made anew for each test, so the ItemIDs and counts
// expected below always start from the same rows. A recordset reads its rows through Open or
// openTable, is moved and edited in memory, and sends changes to the table on Update, Delete or a
// move away from an edited row. The tests check both sides: the recordset through its own fields,
// and the table through stored(), which queries the connection directly.
class DbRecordset : public ::testing::Test {
 protected:
  // ItemIDs follow the order of insertion: 1 beta, 2 alpha, 3 gamma, 4 Delta, 5 epsilon; the
  // expected lists below rely on it. tPlain has no declared key and tPair has a composite key
  // without a rowid, so rows must be found again by different means in each table.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    c_.open(dir_.filePath(QStringLiteral("kiv_user.mdb")), db::OpenMode::Create);
    c_.executeScript(QStringLiteral(
        "CREATE TABLE tItems (ItemID INTEGER PRIMARY KEY AUTOINCREMENT, GroupID INTEGER, Sequence INTEGER,"
        "  Name TEXT, Note TEXT DEFAULT 'none');"
        "INSERT INTO tItems (GroupID, Sequence, Name) VALUES (1, 2, 'beta'), (1, 1, 'alpha'), (2, 1, 'gamma'),"
        "  (1, 3, 'Delta'), (2, 2, 'epsilon');"
        "CREATE TABLE tPlain (Name TEXT, Qty INTEGER);"
        "INSERT INTO tPlain VALUES ('bolt', 1), ('nut', 2);"
        "CREATE TABLE tPair (A TEXT, B INTEGER, V TEXT, PRIMARY KEY (A, B)) WITHOUT ROWID;"
        "INSERT INTO tPair VALUES ('x', 1, 'one'), ('x', 2, 'two');"));
  }

  // The ItemID of the current row.
  static int id(db::Recordset& rs) { return rs.Fields("ItemID").Value().toInt(); }
  // The ItemIDs of the visible rows in order, from the first; leaves the recordset at EOF.
  static QList<int> ids(db::Recordset& rs) {
    QList<int> out;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out << id(rs);
    return out;
  }
  // Goes past the recordset to the table itself. Results come back as text, so counts are compared
  // with texts such as "7".
  QString stored(const char* sql, const db::Values& params = {}) {
    return c_.scalar(QString::fromUtf8(sql), params).text();
  }

  // Declared before the connection so that it is destroyed after it: the file is closed before its
  // folder is removed.
  QTemporaryDir dir_;
  db::Connection c_;
};

// Moving to the first or last row of an empty set is harmless, but a step or a read needs a
// current row. The columns are known even without rows.
TEST_F(DbRecordset, AnEmptySetIsAtBofAndEof) {
  db::Recordset rs;
  rs.Open(c_, QStringLiteral("SELECT * FROM tItems WHERE GroupID = ?"), {99});
  EXPECT_EQ(rs.State(), db::ObjectState::Open);
  EXPECT_TRUE(rs.Bof());
  EXPECT_TRUE(rs.Eof());
  EXPECT_EQ(rs.RecordCount(), 0);
  EXPECT_EQ(rs.FieldCount(), 5);
  rs.MoveFirst();
  rs.MoveLast();
  EXPECT_TRUE(rs.Bof() && rs.Eof());
  EXPECT_EQ(errorNumberOf([&] { rs.MoveNext(); }), db::kErrNoCurrentRecord);
  EXPECT_EQ(errorNumberOf([&] { rs.Fields("Name").Value(); }), db::kErrNoCurrentRecord);
  EXPECT_EQ(errorNumberOf([&] { rs.Bookmark(); }), db::kErrNoCurrentRecord);
}

TEST_F(DbRecordset, Navigation) {
  db::Recordset rs;
  rs.Open(c_, QStringLiteral("SELECT ItemID, Name FROM tItems ORDER BY ItemID"));
  EXPECT_FALSE(rs.Bof());
  EXPECT_EQ(rs.RecordCount(), 5);
  EXPECT_EQ(rs.AbsolutePosition(), 1);
  EXPECT_EQ(rs.FieldName(1), QStringLiteral("Name"));
  EXPECT_EQ(rs.Fields(1).Value().toString(), QStringLiteral("beta"));
  EXPECT_EQ(rs.Fields("name").Name(), QStringLiteral("Name"));
  rs.MoveNext();
  EXPECT_EQ(id(rs), 2);
  rs.MoveLast();
  EXPECT_EQ(id(rs), 5);
  // The step past the last row is allowed and lands on EOF; only a further step from there is an
  // error. BOF behaves the same way at the other end.
  rs.MoveNext();
  EXPECT_TRUE(rs.Eof());
  EXPECT_FALSE(rs.Bof());
  EXPECT_EQ(rs.AbsolutePosition(), db::kPosEOF);
  EXPECT_EQ(errorNumberOf([&] { rs.MoveNext(); }), db::kErrNoCurrentRecord);
  rs.MovePrevious();
  EXPECT_EQ(id(rs), 5);
  rs.Move(-2);
  EXPECT_EQ(id(rs), 3);
  // A jump beyond the start stops at BOF instead of raising: from row 3, ten rows back would be
  // row -7.
  rs.Move(-10);
  EXPECT_TRUE(rs.Bof());
  EXPECT_EQ(rs.AbsolutePosition(), db::kPosBOF);
  EXPECT_EQ(errorNumberOf([&] { rs.MovePrevious(); }), db::kErrNoCurrentRecord);
  // BOF counts as the place before row 1, so two steps forward reach row 2.
  rs.Move(2);
  EXPECT_EQ(id(rs), 2);
  rs.AbsolutePosition(4);
  EXPECT_EQ(id(rs), 4);
  EXPECT_EQ(rs.AbsolutePosition(), 4);
  // Positions run from 1 to the row count, here 5, so 0 and 6 are both refused.
  EXPECT_EQ(errorNumberOf([&] { rs.AbsolutePosition(0); }), db::kErrInvalidArgument);
  EXPECT_EQ(errorNumberOf([&] { rs.AbsolutePosition(6); }), db::kErrInvalidArgument);
  EXPECT_EQ(errorNumberOf([&] { rs.Fields("Missing"); }), db::kErrItemNotFound);
  // Field indexes count from 0, unlike positions, so with two columns 2 is already out of range.
  EXPECT_EQ(errorNumberOf([&] { rs.Fields(2); }), db::kErrItemNotFound);
  rs.Close();
  EXPECT_EQ(rs.State(), db::ObjectState::Closed);
  EXPECT_EQ(errorNumberOf([&] { rs.MoveFirst(); }), db::kErrObjectClosed);
}

TEST_F(DbRecordset, FindSearchesFromTheCurrentRow) {
  db::Recordset rs;
  rs.Open(c_, QStringLiteral("SELECT * FROM tItems ORDER BY ItemID"));
  rs.Find(QStringLiteral("GroupID = 1"));
  EXPECT_EQ(id(rs), 1);  // the current row itself matches
  // The second argument is the number of rows to pass over before testing. Without it a repeated
  // Find would stay on row 1, which still matches.
  rs.Find(QStringLiteral("GroupID = 1"), 1);
  EXPECT_EQ(id(rs), 2);
  rs.Find(QStringLiteral("[GroupID] = 2"));
  EXPECT_EQ(id(rs), 3);
  // The search starts at row 4, which is in group 1, and stops at row 5.
  rs.Find(QStringLiteral("GroupID = 2"), 1);
  EXPECT_EQ(id(rs), 5);
  rs.Find(QStringLiteral("Name = 'BETA'"));
  EXPECT_TRUE(rs.Eof());  // not found searching forward from 5

  rs.MoveLast();
  // Row 5 is tested first and is in group 2, so the search steps back to 4. A failed search ends
  // at BOF when going backward and at EOF when going forward.
  rs.Find(QStringLiteral("GroupID = 1"), 0, db::SearchDirection::Backward);
  EXPECT_EQ(id(rs), 4);
  rs.Find(QStringLiteral("GroupID = 9"), 0, db::SearchDirection::Backward);
  EXPECT_TRUE(rs.Bof());

  rs.AbsolutePosition(2);
  const db::Bookmark second = rs.Bookmark();
  rs.MoveLast();
  // The bookmark replaces the current row as the start: from row 2, passing over one gives row 3
  // in group 2, and row 4 is the first match.
  rs.Find(QStringLiteral("GroupID = 1"), 1, db::SearchDirection::Forward, second);
  EXPECT_EQ(id(rs), 4);  // from row 2, passing over it

  rs.MoveFirst();
  EXPECT_EQ(errorNumberOf([&] { rs.Find(QStringLiteral("GroupID =")); }), db::kErrInvalidArgument);
  EXPECT_EQ(id(rs), 1);  // a malformed criterion does not move
}

TEST_F(DbRecordset, FilterSortAndBookmarks) {
  db::Recordset rs;
  rs.Open(c_, QStringLiteral("SELECT * FROM tItems"));
  rs.AbsolutePosition(4);
  const db::Bookmark four = rs.Bookmark();
  rs.AbsolutePosition(3);
  const db::Bookmark three = rs.Bookmark();

  rs.Filter(QStringLiteral("GroupID = 1"));
  EXPECT_EQ(rs.Filter(), QStringLiteral("GroupID = 1"));
  EXPECT_EQ(rs.RecordCount(), 3);
  EXPECT_EQ(id(rs), 1);  // on the first visible row
  // The filter leaves rows 1, 2 and 4, so row 4 is at position 3: positions count visible rows,
  // while a bookmark names the row itself.
  rs.Bookmark(four);
  EXPECT_EQ(id(rs), 4);
  EXPECT_EQ(rs.AbsolutePosition(), 3);
  EXPECT_EQ(errorNumberOf([&] { rs.Bookmark(three); }), db::kErrInvalidArgument);  // filtered out
  EXPECT_EQ(errorNumberOf([&] { rs.Bookmark(0); }), db::kErrInvalidArgument);

  // The Sequence values of rows 4, 1 and 2 are 3, 2 and 1. The sort applies to the filtered rows,
  // and the bookmark taken before it still finds row 4, now at position 1.
  rs.Sort(QStringLiteral("[Sequence] DESC"));
  EXPECT_EQ(ids(rs), QList<int>({4, 1, 2}));
  rs.Bookmark(four);
  EXPECT_EQ(rs.AbsolutePosition(), 1);

  rs.Filter(QString());  // the sort stays
  EXPECT_EQ(rs.RecordCount(), 5);
  // Sequence descending gives 3 for row 4, 2 for rows 1 and 5, and 1 for rows 2 and 3, so the sort
  // has to be stable to give this order.
  EXPECT_EQ(ids(rs), QList<int>({4, 1, 5, 2, 3}));  // equal keys keep the query's order
  rs.Sort(QStringLiteral("GroupID ASC, Sequence DESC"));
  // Group 1 comes first with Sequence 3, 2, 1 (rows 4, 1, 2), then group 2 with 2, 1 (rows 5, 3).
  EXPECT_EQ(ids(rs), QList<int>({4, 1, 2, 5, 3}));
  rs.Sort(QStringLiteral("Name"));  // texts without regard to case
  // A comparison by character code would put Delta, with its capital, before alpha.
  EXPECT_EQ(ids(rs), QList<int>({2, 1, 4, 5, 3}));
  rs.Sort(QString());
  EXPECT_EQ(ids(rs), QList<int>({1, 2, 3, 4, 5}));
  rs.Bookmark(three);
  EXPECT_EQ(id(rs), 3);

  rs.Filter(QStringLiteral("(GroupID = 2) OR (Name LIKE 'a*')"));
  EXPECT_EQ(ids(rs), QList<int>({2, 3, 5}));
  rs.Filter(QStringLiteral("GroupID = 3"));
  EXPECT_TRUE(rs.Bof() && rs.Eof());
  EXPECT_EQ(errorNumberOf([&] { rs.Filter(QStringLiteral("GroupID = = 1")); }), db::kErrInvalidArgument);
  EXPECT_EQ(rs.Filter(), QStringLiteral("GroupID = 3"));  // unchanged by the refused filter
  // An unknown column and an unknown direction word are told apart by their error numbers.
  EXPECT_EQ(errorNumberOf([&] { rs.Sort(QStringLiteral("Nope")); }), db::kErrItemNotFound);
  EXPECT_EQ(errorNumberOf([&] { rs.Sort(QStringLiteral("Name UP")); }), db::kErrInvalidArgument);
}

TEST_F(DbRecordset, ClonesMoveApartAndShareRows) {
  db::Recordset rs;
  // The optimistic lock is what makes the rows writable; the edits through the clone below need
  // it.
  rs.Open(c_, QStringLiteral("SELECT * FROM tItems"), {}, db::CursorKind::Static, db::LockKind::Optimistic);
  rs.Filter(QStringLiteral("GroupID = 2"));
  db::Recordset copy = rs.Clone();
  EXPECT_EQ(copy.RecordCount(), 5);  // the clone has no filter
  EXPECT_EQ(copy.Filter(), QString());
  copy.MoveLast();
  EXPECT_EQ(id(copy), 5);
  EXPECT_EQ(id(rs), 3);

  copy.Bookmark(rs.Bookmark());  // bookmarks are shared
  EXPECT_EQ(id(copy), 3);
  copy.Fields("Name") = db::Value("GAMMA");
  copy.Update();
  // The original sees the new name without a Requery because both recordsets stand on the same
  // rows.
  EXPECT_EQ(rs.Fields("Name").Value().toString(), QStringLiteral("GAMMA"));

  // The filter on the original showed rows 3 and 5, so its count falls to 1. It still stands on
  // the deleted row 3 and has no current record until it moves.
  copy.Delete();
  EXPECT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(errorNumberOf([&] { rs.Fields("Name").Value(); }), db::kErrNoCurrentRecord);
  rs.MoveFirst();
  EXPECT_EQ(id(rs), 5);
}

TEST_F(DbRecordset, AddNewInsertsAndReadsBackTheAutonumber) {
  db::Recordset rs;
  rs.openTable(c_, QStringLiteral("tItems"));
  rs.MoveLast();
  rs.AddNew();
  // The number is given by the table on insertion, so it is Null until Update reads the stored row
  // back.
  EXPECT_TRUE(rs.Fields("ItemID").Value().isNull());
  rs.Fields("GroupID") = db::Value(1);
  rs.Fields("Name") = db::Value("zeta");
  rs.Update();
  EXPECT_EQ(id(rs), 6);
  EXPECT_EQ(id(rs), c_.lastInsertRowId());
  EXPECT_EQ(rs.Fields("Note").Value().toString(), QStringLiteral("none"));  // the table's default
  EXPECT_EQ(rs.RecordCount(), 6);
  EXPECT_EQ(rs.AbsolutePosition(), 6);
  EXPECT_EQ(stored("SELECT Name FROM tItems WHERE ItemID = 6"), QStringLiteral("zeta"));

  // The directory's pattern: save, requery, return by bookmark, read the id.
  rs.AddNew();
  rs.Fields("Name") = db::Value("eta");
  rs.Update();
  // After Update the new row is current, so this bookmark names it. Requery goes back to the first
  // row, but openTable supplies a key by which the bookmark finds row 7 again.
  const db::Bookmark added = rs.Bookmark();
  rs.Requery();
  EXPECT_EQ(id(rs), 1);
  rs.Bookmark(added);
  EXPECT_EQ(id(rs), 7);

  rs.AddNew();
  // Cancelling returns to the row that was current before AddNew, and nothing reaches the table.
  rs.CancelUpdate();
  EXPECT_EQ(id(rs), 7);
  EXPECT_EQ(stored("SELECT count(*) FROM tItems"), QStringLiteral("7"));

  // A row begun at EOF is the current row: moving on saves it.
  rs.MoveLast();
  rs.MoveNext();
  rs.AddNew();
  EXPECT_FALSE(rs.Eof());
  // A row not yet saved has no place among the others, so its position is unknown although it is
  // current.
  EXPECT_EQ(rs.AbsolutePosition(), db::kPosUnknown);
  rs.Fields("Name") = db::Value("theta");
  rs.MoveNext();
  EXPECT_TRUE(rs.Eof());
  // The cancelled row used up no number: 8 follows 7.
  EXPECT_EQ(stored("SELECT Name FROM tItems WHERE ItemID = 8"), QStringLiteral("theta"));
}

TEST_F(DbRecordset, ABookmarkOfAnotherRecordsetIsRefused) {
  db::Recordset a, b;
  a.Open(c_, QStringLiteral("SELECT * FROM tItems"));
  b.Open(c_, QStringLiteral("SELECT * FROM tItems"));
  // Equal queries are not enough; unlike a clone, a separately opened recordset does not share its
  // bookmarks.
  EXPECT_EQ(errorNumberOf([&] { b.Bookmark(a.Bookmark()); }), db::kErrInvalidArgument);
  const db::Bookmark before = a.Bookmark();
  a.Requery();  // a read-only recordset has no key to find its rows again by
  EXPECT_EQ(errorNumberOf([&] { a.Bookmark(before); }), db::kErrInvalidArgument);
}

TEST_F(DbRecordset, TablesKeyedByRowidOrByACompositeKey) {
  db::Recordset plain;
  plain.openTable(c_, QStringLiteral("tPlain"));
  EXPECT_EQ(plain.FieldNames(), QStringList({"Name", "Qty"}));  // the rowid stays hidden
  plain.MoveNext();
  plain.Fields("Qty") = db::Value(20);
  plain.Update();
  plain.AddNew();
  plain.Fields("Name") = db::Value("washer");
  plain.Update();
  plain.MoveFirst();
  plain.Delete();
  // The row bolt is gone, nut has its new 20, and washer has no Qty. ifnull is needed because
  // joining a text with NULL gives NULL, and group_concat would leave washer out.
  EXPECT_EQ(stored("SELECT group_concat(Name || ':' || ifnull(Qty, '-'), ',') FROM tPlain"),
            QStringLiteral("nut:20,washer:-"));

  db::Recordset pair;
  pair.openTable(c_, QStringLiteral("tPair"));
  pair.Find(QStringLiteral("B = 2"));
  pair.Fields("V") = db::Value("TWO");
  pair.Fields("B") = db::Value(3);  // the key itself may change
  pair.Update();
  // The row is now stored under ('x', 3). This second Update works only if the recordset took over
  // the new key after the first one; a search for ('x', 2) would find no row.
  pair.Fields("V") = db::Value("three");
  pair.Update();
  EXPECT_EQ(stored("SELECT V FROM tPair WHERE A = 'x' AND B = 3"), QStringLiteral("three"));
  pair.MoveFirst();
  pair.Delete();
  EXPECT_EQ(stored("SELECT count(*) FROM tPair"), QStringLiteral("1"));
}

// Writing the whole row back would undo the other writer's Note and Sequence, so only fields whose
// value differs from the one read may be sent.
TEST_F(DbRecordset, UpdateWritesOnlyTheChangedFields) {
  db::Recordset rs;
  rs.Open(c_, QStringLiteral("SELECT * FROM tItems ORDER BY ItemID"), {}, db::CursorKind::Keyset,
          db::LockKind::Optimistic);
  // Someone else changes Note and Sequence after the rows were read.
  c_.execute(QStringLiteral("UPDATE tItems SET Note = 'theirs', Sequence = 9 WHERE ItemID = 1"));
  rs.Fields("Name") = db::Value("BETA");
  rs.Fields("Sequence") = db::Value(2);  // set to the value it was read with: no change, not written
  EXPECT_EQ(rs.Fields("Name").Value().toString(), QStringLiteral("BETA"));  // the pending value
  rs.Update();
  EXPECT_EQ(stored("SELECT Name || '/' || Note || '/' || Sequence FROM tItems WHERE ItemID = 1"),
            QStringLiteral("BETA/theirs/9"));
  EXPECT_EQ(rs.Fields("Note").Value().toString(), QStringLiteral("theirs"));  // the row as the table holds it
}

TEST_F(DbRecordset, MovingSavesAndCancelOrCloseDrops) {
  db::Recordset rs;
  rs.Open(c_, QStringLiteral("SELECT * FROM tItems ORDER BY ItemID"), {}, db::CursorKind::Keyset,
          db::LockKind::Optimistic);
  rs.Fields("Name") = db::Value("saved by moving");
  // The move itself performs the pending Update, with no explicit call.
  rs.MoveNext();
  EXPECT_EQ(stored("SELECT Name FROM tItems WHERE ItemID = 1"), QStringLiteral("saved by moving"));

  rs.Fields("Name") = db::Value("cancelled");
  rs.CancelUpdate();
  EXPECT_EQ(rs.Fields("Name").Value().toString(), QStringLiteral("alpha"));
  // Nothing is pending after the cancel, so this move leaves row 2 as alpha and goes on to row 3.
  rs.MoveNext();
  rs.Fields("Name") = db::Value("dropped");
  // Unlike a move, closing discards the pending edit, so row 3 keeps the name gamma.
  rs.Close();
  EXPECT_EQ(stored("SELECT group_concat(Name, ',') FROM tItems"),
            QStringLiteral("saved by moving,alpha,gamma,Delta,epsilon"));
}

TEST_F(DbRecordset, DeleteStaysOnTheDeletedRowUntilAMove) {
  db::Recordset rs;
  rs.Open(c_, QStringLiteral("SELECT * FROM tItems ORDER BY ItemID"), {}, db::CursorKind::Keyset,
          db::LockKind::Optimistic);
  rs.AbsolutePosition(3);
  rs.Delete();
  EXPECT_EQ(rs.RecordCount(), 4);
  EXPECT_FALSE(rs.Eof());
  // The deleted row stays the place to move from, but it has no position, cannot be read and
  // cannot be deleted again.
  EXPECT_EQ(rs.AbsolutePosition(), db::kPosUnknown);
  EXPECT_EQ(errorNumberOf([&] { rs.Fields("Name").Value(); }), db::kErrNoCurrentRecord);
  EXPECT_EQ(errorNumberOf([&] { rs.Delete(); }), db::kErrNoCurrentRecord);
  rs.MoveNext();
  EXPECT_EQ(id(rs), 4);
  // The remaining rows are 1, 2, 4 and 5, so row 4 has moved up to position 3.
  EXPECT_EQ(rs.AbsolutePosition(), 3);
  rs.Delete();
  // Going back from the deleted row 4 skips row 3, deleted earlier, and reaches row 2.
  rs.MovePrevious();
  EXPECT_EQ(id(rs), 2);
  EXPECT_EQ(stored("SELECT group_concat(ItemID, ',') FROM tItems"), QStringLiteral("1,2,5"));

  rs.Filter(QStringLiteral("ItemID = 5"));
  rs.Delete();
  // Row 5 was the only visible one. The move off it finds no rows left and reports both ends, as
  // an empty set does, instead of raising.
  rs.MoveNext();
  EXPECT_TRUE(rs.Bof() && rs.Eof());
}

TEST_F(DbRecordset, RequeryReadsTheTableAgainAndKeepsTheFilter) {
  db::Recordset rs;
  rs.Open(c_, QStringLiteral("SELECT * FROM tItems WHERE ItemID > ?"), {1});
  rs.Filter(QStringLiteral("GroupID = 1"));
  rs.MoveLast();
  c_.execute(QStringLiteral("INSERT INTO tItems (GroupID, Name) VALUES (1, 'late')"));
  // The inserted row fits both the query and the filter but stays unseen until Requery reads the
  // table again.
  EXPECT_EQ(rs.RecordCount(), 2);
  rs.Requery();
  EXPECT_EQ(rs.RecordCount(), 3);
  EXPECT_EQ(rs.AbsolutePosition(), 1);
  // Requery binds the parameter 1 again, which keeps row 1 out, and the filter leaves rows 2, 4
  // and the new 6.
  EXPECT_EQ(ids(rs), QList<int>({2, 4, 6}));
}

// Each block lacks something else: a lock that permits writing, a single source table, the key
// among the selected columns, and a column that comes straight from the table.
TEST_F(DbRecordset, WritesNeedAnUpdatableRecordset) {
  db::Recordset readOnly;
  readOnly.Open(c_, QStringLiteral("SELECT * FROM tItems"));
  EXPECT_EQ(errorNumberOf([&] { readOnly.Fields("Name") = db::Value("x"); }), db::kErrNotUpdatable);
  EXPECT_EQ(errorNumberOf([&] { readOnly.AddNew(); }), db::kErrNotUpdatable);
  EXPECT_EQ(errorNumberOf([&] { readOnly.Delete(); }), db::kErrNotUpdatable);

  db::Recordset joined;
  joined.Open(c_, QStringLiteral("SELECT i.ItemID, p.Name FROM tItems i JOIN tPlain p ON p.Qty = i.GroupID"), {},
              db::CursorKind::Keyset, db::LockKind::Optimistic);
  EXPECT_EQ(errorNumberOf([&] { joined.AddNew(); }), db::kErrNotUpdatable);

  db::Recordset noKey;
  noKey.Open(c_, QStringLiteral("SELECT Name FROM tItems"), {}, db::CursorKind::Keyset, db::LockKind::Optimistic);
  EXPECT_EQ(errorNumberOf([&] { noKey.Fields("Name") = db::Value("x"); }), db::kErrNotUpdatable);

  db::Recordset expression;
  expression.Open(c_, QStringLiteral("SELECT ItemID, upper(Name) AS Upper FROM tItems"), {}, db::CursorKind::Keyset,
                  db::LockKind::Optimistic);
  EXPECT_EQ(errorNumberOf([&] { expression.Fields("Upper") = db::Value("x"); }), db::kErrNotUpdatable);
}

// The row is deleted behind the recordset's back, so its copy still looks current and only the
// write finds that no stored row answers to its key.
TEST_F(DbRecordset, ARowGoneFromTheTableIsAWriteConflict) {
  db::Recordset rs;
  rs.openTable(c_, QStringLiteral("tItems"));
  c_.execute(QStringLiteral("DELETE FROM tItems WHERE ItemID = 1"));
  rs.Fields("Name") = db::Value("x");
  EXPECT_EQ(errorNumberOf([&] { rs.Update(); }), db::kErrWriteConflict);
  // Drops the edit that the failed Update left pending, so that the Delete is tested by itself.
  rs.CancelUpdate();
  EXPECT_EQ(errorNumberOf([&] { rs.Delete(); }), db::kErrWriteConflict);
}

// The rows are held in memory and can be read and moved through after the connection is destroyed.
// Setting a field still works too; the error comes when Update or Requery needs the database.
TEST_F(DbRecordset, RowsOutliveTheirConnectionButWritesDoNot) {
  db::Recordset rs;
  {
    db::Connection other(c_.path());
    rs.openTable(other, QStringLiteral("tItems"));
  }
  EXPECT_EQ(ids(rs), QList<int>({1, 2, 3, 4, 5}));
  rs.MoveFirst();
  rs.Fields("Name") = db::Value("x");
  EXPECT_EQ(errorNumberOf([&] { rs.Update(); }), db::kErrObjectClosed);
  EXPECT_EQ(errorNumberOf([&] { rs.Requery(); }), db::kErrObjectClosed);
}

// The refusal must come before the statement runs: all five rows are still there, and the
// recordset remains closed.
TEST_F(DbRecordset, OpenRefusesAStatementWithoutRows) {
  db::Recordset rs;
  EXPECT_EQ(errorNumberOf([&] { rs.Open(c_, QStringLiteral("DELETE FROM tItems")); }), db::kErrInvalidArgument);
  EXPECT_EQ(rs.State(), db::ObjectState::Closed);
  EXPECT_EQ(stored("SELECT count(*) FROM tItems"), QStringLiteral("5"));
}

}  // namespace
