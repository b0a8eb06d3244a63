// db::Connection on real files: open modes, bound parameters, one statement
// per call, engine error numbers, attach, whole-file copies and the defensive
// settings for files from outside.
#include <gtest/gtest.h>
#include "common/error_number.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "db/connection.h"
#include "db/errors.h"
#include "db/recordset.h"
#include "runtime/error.h"

namespace {

// Exercises db::Connection on real files in a temporary directory made for each test. SetUp builds
// a small database with tables, an index, a view, a trigger and a row in each table, then closes
// it, so that a test can open the path in the mode it needs. Engine failures are expected as
// db::kErrEngineBase plus SQLite's result code, while bad arguments, closed connections and
// missing files have numbers of their own. The copy and defensive tests read the schema back
// through schemaOf, which uses a separate connection and so sees what reached the file.
class DbConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("kiv.mdb"));
    db::Connection c(path_, db::OpenMode::Create);
    // Group 1 is inserted before the entry that refers to it, as enforced foreign keys require.
    // AUTOINCREMENT makes SQLite add a table of its own, which later counts in the schema listing.
    c.executeScript(QStringLiteral(
        "CREATE TABLE tGroup (GroupID INTEGER PRIMARY KEY, GroupName TEXT NOT NULL);"
        "CREATE TABLE tEntry (KivID INTEGER PRIMARY KEY AUTOINCREMENT, GroupID INTEGER REFERENCES tGroup(GroupID),"
        "  Tag TEXT, Data BLOB, Ratio REAL);"
        "CREATE INDEX ixEntryTag ON tEntry(Tag);"
        "CREATE VIEW vEntry AS SELECT KivID, Tag FROM tEntry;"
        "CREATE TRIGGER trEntry AFTER INSERT ON tEntry BEGIN SELECT 1; END;"
        "INSERT INTO tGroup VALUES (1, 'Plant');"
        "INSERT INTO tEntry (GroupID, Tag, Ratio) VALUES (1, 'Meter 1', 0.5);"));
  }

  // Hidden files are included so that a leftover temporary file cannot escape the check, and
  // sorting by name makes the list comparable.
  QStringList filesInDir() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

  QTemporaryDir dir_;
  QString path_;
};

TEST_F(DbConnection, MissingFileIsFileNotFoundUnlessCreated) {
  const QString missing = dir_.filePath(QStringLiteral("none.mdb"));
  for (db::OpenMode mode : {db::OpenMode::ReadOnly, db::OpenMode::ReadWrite}) {
    try {
      db::Connection c(missing, mode);
      FAIL() << "opened a missing file";
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), rt::kFileNotFound);
      EXPECT_TRUE(e.description().contains(QStringLiteral("none.mdb")));
    }
    // A failed open must not leave an empty file behind, in ReadWrite mode either.
    EXPECT_FALSE(QFile::exists(missing));
  }
  db::Connection c(missing, db::OpenMode::Create);
  EXPECT_TRUE(c.isOpen());
  EXPECT_TRUE(QFile::exists(missing));
}

TEST_F(DbConnection, ReadOnlyRefusesWrites) {
  db::Connection c(path_, db::OpenMode::ReadOnly);
  EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM tEntry")).toInt(), 1);
  // 8 is SQLite's result code for an attempt to write a read-only database.
  EXPECT_EQ(errorNumberOf([&] { c.execute(QStringLiteral("DELETE FROM tEntry")); }), db::kErrEngineBase + 8);
}

TEST_F(DbConnection, AFileThatIsNotADatabaseFailsAtOpen) {
  const QString text = dir_.filePath(QStringLiteral("notes.960"));
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(4096, 'x'));
  f.close();
  // SQLite puts off reading the file header until first use, so failing in the constructor means
  // that opening already touches the content. 26 is its code for a file that is not a database.
  EXPECT_EQ(errorNumberOf([&] { db::Connection c(text, db::OpenMode::ReadWrite); }), db::kErrEngineBase + 26);
}

TEST_F(DbConnection, BoundParametersStayData) {
  db::Connection c(path_);
  // Pasted into the SQL text, the leading quote would end the literal and start a second
  // statement; bound, it is only a tag.
  const QString hostile = QStringLiteral("'; DROP TABLE tEntry; --");
  c.execute(QStringLiteral("INSERT INTO tEntry (GroupID, Tag) VALUES (?, ?)"), {1, hostile});
  EXPECT_EQ(c.changes(), 1);
  // KivID is an INTEGER PRIMARY KEY, which SQLite makes the row id itself, so this value finds the
  // row again.
  const qint64 id = c.lastInsertRowId();
  EXPECT_EQ(c.scalar(QStringLiteral("SELECT Tag FROM tEntry WHERE KivID = ?"), {id}).toString(), hostile);
  EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM tEntry WHERE Tag = ?"), {hostile}).toInt(), 1);
  EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = 'tEntry'")).toInt(), 1);
}

TEST_F(DbConnection, ValuesOfEveryKindRoundTrip) {
  db::Connection c(path_);
  // The integer is -1099511627776, too large for 32 bits. The blob states its length of 2 because
  // it begins with a zero byte, where a C string would end.
  const db::Values values = {db::Value(), qint64(-1) << 40, 2.25, QStringLiteral("\u00e9t\u00e9"), QByteArray("\x00\xff", 2),
                             QByteArray("")};
  for (const db::Value& v : values) {
    const db::Value back = c.scalar(QStringLiteral("SELECT ?"), {v});
    EXPECT_EQ(back, v);
    EXPECT_EQ(back.type(), v.type());  // an empty blob stays a blob, not Null
  }
  // A query without a row gives Null, the same as a stored Null, and does not throw.
  EXPECT_TRUE(c.scalar(QStringLiteral("SELECT Tag FROM tEntry WHERE KivID = -5")).isNull());
}

TEST_F(DbConnection, OneStatementPerCallAndExactParameterCount) {
  db::Connection c(path_);
  EXPECT_EQ(errorNumberOf([&] {
              c.execute(QStringLiteral("INSERT INTO tEntry (Tag) VALUES ('x'); DROP TABLE tEntry"));
            }),
            db::kErrInvalidArgument);
  EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM tEntry")).toInt(), 1);  // nothing ran
  // Text after the semicolon is accepted when it holds no further statement.
  c.execute(QStringLiteral("INSERT INTO tEntry (Tag) VALUES ('y'); -- a trailing comment"));
  // SQLite itself treats an unbound parameter as NULL, so a missing value would pass unnoticed if
  // the connection did not compare the counts.
  EXPECT_EQ(errorNumberOf([&] { c.execute(QStringLiteral("SELECT ?, ?"), {1}); }), db::kErrInvalidArgument);
  EXPECT_EQ(errorNumberOf([&] { c.execute(QStringLiteral("SELECT 1"), {1}); }), db::kErrInvalidArgument);
  EXPECT_EQ(errorNumberOf([&] { c.execute(QStringLiteral("  ")); }), db::kErrInvalidArgument);
}

TEST_F(DbConnection, EngineFailuresCarryTheEngineNumberAndMessage) {
  db::Connection c(path_);
  try {
    c.execute(QStringLiteral("INSERT INTO tEntry (GroupID) VALUES (99)"));  // foreign keys are on
    FAIL();
  } catch (const rt::Error& e) {
    // 19 is SQLite's primary code for a constraint failure. Its extended code for foreign keys is
    // 787, or 3 * 256 + 19, so the number expected here carries only the low byte.
    EXPECT_EQ(e.number(), db::kErrEngineBase + 19);
    EXPECT_TRUE(e.description().contains(QStringLiteral("FOREIGN KEY"))) << e.what();
  }
  try {
    c.execute(QStringLiteral("SELECT * FROM tMissing"));
    FAIL();
  } catch (const rt::Error& e) {
    // 1 is SQLite's general error code, so only the message tells which table was missing.
    EXPECT_EQ(e.number(), db::kErrEngineBase + 1);
    EXPECT_TRUE(e.description().contains(QStringLiteral("tMissing")));
  }
}

TEST_F(DbConnection, ClosedConnectionRefusesWork) {
  db::Connection c(path_);
  c.close();
  EXPECT_FALSE(c.isOpen());
  EXPECT_EQ(errorNumberOf([&] { c.execute(QStringLiteral("SELECT 1")); }), db::kErrObjectClosed);
  db::Connection moved(path_);
  db::Connection target = std::move(moved);
  EXPECT_TRUE(target.isOpen());
  // Moving hands the open database over; the source stays usable for asking and reports itself
  // closed.
  EXPECT_FALSE(moved.isOpen());
}

TEST_F(DbConnection, AttachTakesAnyPathAndAValidatedName) {
  // The path holds both kinds of quote and a semicolon, so it works only if attach treats it as
  // data.
  const QString odd = dir_.filePath(QStringLiteral("it's \"odd\"; DETACH main.mdb"));
  {
    db::Connection other(odd, db::OpenMode::Create);
    other.execute(QStringLiteral("CREATE TABLE tOther (x)"));
    other.execute(QStringLiteral("INSERT INTO tOther VALUES (42)"));
  }
  db::Connection c(path_);
  c.attach(odd, QStringLiteral("kiv"));
  EXPECT_EQ(c.scalar(QStringLiteral("SELECT x FROM kiv.tOther")).toInt(), 42);
  c.detach(QStringLiteral("kiv"));
  // Once detached, the prefix no longer resolves; any error will do, since 0 stands for "nothing
  // was thrown".
  EXPECT_NE(errorNumberOf([&] { c.scalar(QStringLiteral("SELECT x FROM kiv.tOther")); }), 0);

  // The name becomes a prefix in SQL text, so it must be a plain identifier. "main" and "TEMP" are
  // refused because SQLite already uses those schema names, whatever their case.
  for (const char* name : {"", "1x", "a b", "main", "TEMP", "x\"; DROP TABLE tEntry; --"})
    EXPECT_EQ(errorNumberOf([&] { c.attach(odd, QString::fromUtf8(name)); }), db::kErrInvalidArgument) << name;
  const QString missing = dir_.filePath(QStringLiteral("missing.mdb"));
  EXPECT_EQ(errorNumberOf([&] { c.attach(missing, QStringLiteral("m")); }), rt::kFileNotFound);
  EXPECT_FALSE(QFile::exists(missing));
}

// Lists the schema as one "type|name|table|sql" string per object, sorted by type and name so that
// files compare equal regardless of the order of creation. Opening read-only keeps the check from
// changing the file.
QStringList schemaOf(const QString& path) {
  db::Connection c(path, db::OpenMode::ReadOnly);
  db::Recordset rs;
  rs.Open(c, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name"));
  QStringList out;
  for (; !rs.Eof(); rs.MoveNext())
    out << rs.Fields(0).Value().text() + '|' + rs.Fields(1).Value().text() + '|' + rs.Fields(2).Value().text() + '|' +
               rs.Fields(3).Value().text();
  return out;
}

TEST_F(DbConnection, CopyDatabaseMakesAWholeCopy) {
  const QString copy = dir_.filePath(QStringLiteral("new.960"));
  db::Connection::copyDatabase(path_, copy);
  EXPECT_EQ(schemaOf(copy), schemaOf(path_));
  EXPECT_EQ(schemaOf(copy).size(), 6);  // two tables, the autoincrement table, index, view, trigger
  db::Connection c(copy);
  EXPECT_EQ(c.scalar(QStringLiteral("SELECT Tag FROM tEntry")).toString(), QStringLiteral("Meter 1"));
  // The exact directory listing would also reveal a journal or other side file.
  EXPECT_EQ(filesInDir(), QStringList({"kiv.mdb", "new.960"}));  // no temporary left behind
}

TEST_F(DbConnection, CopyDatabaseLeavesTheTargetAloneOnFailure) {
  const QString target = dir_.filePath(QStringLiteral("keep.960"));
  {
    db::Connection c(target, db::OpenMode::Create);
    c.execute(QStringLiteral("CREATE TABLE tKeep (x)"));
  }
  // Taken before both failures, so each is measured against the same untouched schema.
  const QStringList before = schemaOf(target);
  EXPECT_EQ(errorNumberOf([&] { db::Connection::copyDatabase(dir_.filePath(QStringLiteral("gone.mdb")), target); }),
            rt::kFileNotFound);
  EXPECT_EQ(schemaOf(target), before);

  const QString junk = dir_.filePath(QStringLiteral("junk.mdb"));
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(8192, 'j'));
  f.close();
  // This source exists but holds no database, so a check for a missing file cannot catch it. Which
  // error comes is left open; the target must survive it.
  EXPECT_NE(errorNumberOf([&] { db::Connection::copyDatabase(junk, target); }), 0);
  EXPECT_EQ(schemaOf(target), before);
  EXPECT_EQ(filesInDir(), QStringList({"junk.mdb", "keep.960", "kiv.mdb"}));
}

TEST_F(DbConnection, CopyDatabaseReplacesAnExistingTarget) {
  const QString target = dir_.filePath(QStringLiteral("old.960"));
  {
    db::Connection c(target, db::OpenMode::Create);
    c.execute(QStringLiteral("CREATE TABLE tOld (x)"));
  }
  db::Connection::copyDatabase(path_, target);
  // Equality shows replacement, not merging: tOld must be gone.
  EXPECT_EQ(schemaOf(target), schemaOf(path_));
}

TEST_F(DbConnection, DefensiveOptionRefusesWritingTheSchema) {
  // Edits the stored definition of tGroup directly, past ALTER TABLE; had it worked, the column
  // name GroupName would vanish from the schema text.
  const char* kRewrite = "UPDATE sqlite_schema SET sql = 'CREATE TABLE tGroup (x)' WHERE name = 'tGroup'";
  {
    db::Connection outside(path_, db::OpenMode::ReadWrite, {.fromOutside = true});
    EXPECT_EQ(outside.scalar(QStringLiteral("PRAGMA trusted_schema")).toInt(), 0);
    outside.execute(QStringLiteral("PRAGMA writable_schema = ON"));
    EXPECT_NE(errorNumberOf([&] { outside.execute(QString::fromUtf8(kRewrite)); }), 0);
    // Ordinary work goes on.
    outside.execute(QStringLiteral("INSERT INTO tGroup VALUES (2, 'Yard')"));
  }
  // Only the definition of tGroup contains this name, so one match means it is unchanged; a
  // successful rewrite would leave none.
  EXPECT_EQ(schemaOf(path_).filter(QStringLiteral("GroupName")).size(), 1);
  // Without the option the same statement goes through: the option is what refuses it.
  db::Connection own(path_);
  own.execute(QStringLiteral("PRAGMA writable_schema = ON"));
  EXPECT_EQ(errorNumberOf([&] { own.execute(QString::fromUtf8(kRewrite)); }), 0);
}

}  // namespace

// The data version a cache of rows compares: it moves with every change of the
// file, made on the connection itself, on another one (here one that attached
// the file, as a view's scratch database attaches the dictionary), or by DDL,
// and stays put while nothing changes.
TEST_F(DbConnection, TheDataVersionMovesWithEveryChangeOfTheFile) {
  db::Connection own(path_);
  quint32 version = own.dataVersion();
  EXPECT_EQ(own.dataVersion(), version) << "nothing changed";
  // Each call also takes the current version as the new baseline, so it reports only what happened
  // since the previous call. The calls must therefore follow the changes one by one.
  const auto moved = [&] {
    const quint32 now = own.dataVersion();
    const bool changed = now != version;
    version = now;
    return changed;
  };
  own.execute(QStringLiteral("UPDATE tGroup SET GroupName = 'Yard'"));
  EXPECT_TRUE(moved()) << "a change of its own";
  db::Connection other(dir_.filePath(QStringLiteral("other.db")), db::OpenMode::Create);
  // The write through the kiv prefix lands in the file that own has open, though the other
  // connection's main database is a different one.
  other.attach(path_, QStringLiteral("kiv"));
  other.execute(QStringLiteral("INSERT INTO kiv.tGroup VALUES (2, 'Field')"));
  EXPECT_TRUE(moved()) << "a change through another connection";
  other.execute(QStringLiteral("CREATE TABLE kiv.tMore (x)"));
  EXPECT_TRUE(moved()) << "a new table";
  // Counts the renamed first group and the one inserted by the other connection. The query stands
  // between two calls of moved(), so the last check covers nothing but this read.
  EXPECT_EQ(own.scalar(QStringLiteral("SELECT count(*) FROM tGroup")).toInt(), 2);
  EXPECT_FALSE(moved()) << "reading changes nothing";
}
