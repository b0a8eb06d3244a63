// Upkeep of the user database and of files made from the template, and the
// opening of such files with the dictionary attached.
#include <gtest/gtest.h>

#include <QFile>

#include "db/catalog.h"
#include "db_fixture.h"
#include "runtime/error.h"
#include "runtime/failure.h"
#include "runtime/line_break.h"

namespace {

using dbtest::dump;
using dbtest::makeDatabase;

// A user database from before the later columns and tables.
const char* kOldUserSql = R"SQL(
CREATE TABLE tCommDef (KivID INTEGER PRIMARY KEY, Tag TEXT, Phone_Number TEXT, Timeout REAL NOT NULL DEFAULT 1,
  GroupID INTEGER) STRICT;
CREATE TABLE tPassword (ID INTEGER PRIMARY KEY, Password TEXT, Access_Level INTEGER NOT NULL DEFAULT 0) STRICT;
INSERT INTO tCommDef VALUES (1, 'Direct', NULL, 1, 1), (2, 'Well', '555-0100', 2, 1),
  (3, 'Other', '555 0199 ext. 12', 5, 1);
INSERT INTO tPassword VALUES (1, '', 5), (2, '1000', 1);
)SQL";

class Upkeep : public dbtest::DictionaryDatabases {
 protected:
  QString defaultOf(const QString& file, const QString& table, const QString& column) {
    db::Connection connection(file, db::OpenMode::ReadOnly);
    for (const db::ColumnInfo& c : db::tableColumns(connection, table))
      if (c.name == column) return c.defaultExpression;
    return QStringLiteral("<no column>");
  }
};

TEST_F(Upkeep, AnOlderUserDatabaseIsBroughtUpToDateOnce) {
  const QString file = path(QStringLiteral("old_user.mdb"));
  makeDatabase(file, kOldUserSql);

  EXPECT_TRUE(DbSupport::CheckKivUserDatabase(file));
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('\n').toStdString();
  {
    db::Connection c(file, db::OpenMode::ReadWrite);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM tCommDef WHERE LongerPhoneNumber IS Phone_Number")).toInt(), 3);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT group_concat(Timeout) FROM tCommDef")).text(), QStringLiteral("1.0,2.0,5.0"));
    c.execute(QStringLiteral("INSERT INTO tCommDef (KivID, Tag) VALUES (4, 'New')"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Timeout FROM tCommDef WHERE KivID = 4")).toDouble(), 3.0);
    c.execute(QStringLiteral("DELETE FROM tCommDef WHERE KivID = 4"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT group_concat(GrpId || ':' || GrpName, ',') FROM tUsrGrp")).text(),
              QStringLiteral("1:Group 1,2:Group 2,3:Group 3,4:Group 4,5:Group 5,6:Group 6,7:Group 7,8:Group 8,"
                             "9:Group 9,10:Group 10,11:Group 11,12:Group 12,13:Group 13,14:Group 14,15:Group 15"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT group_concat(UsrGrp) FROM tPassword")).text(), QStringLiteral("0,0"));
    // A longer phone number than 50 characters is refused.
    EXPECT_THROW(c.execute(QStringLiteral("UPDATE tCommDef SET LongerPhoneNumber = ? WHERE KivID = 2"),
                           {QString(51, QLatin1Char('5'))}),
                 rt::Error);
  }
  EXPECT_EQ(defaultOf(file, QStringLiteral("tCommDef"), QStringLiteral("Timeout")), QStringLiteral("3"));

  const QString once = dump(file);
  EXPECT_TRUE(DbSupport::CheckKivUserDatabase(file));
  EXPECT_EQ(dump(file), once) << "a second start changes nothing";
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(Upkeep, TheDefaultIsSetInAnyWrittenFormOfTheDefinition) {
  const QString file = path(QStringLiteral("odd_user.mdb"));
  makeDatabase(file, R"SQL(
CREATE TABLE "tCommDef" (
  KivID INTEGER PRIMARY KEY, -- the key, (with a comma)
  "Phone_Number" VARCHAR(20), /* DEFAULT 7, not a default */
  [Timeout] REAL CHECK (Timeout >= 0) -- seconds
);
CREATE TABLE tPassword (ID INTEGER PRIMARY KEY);
CREATE TABLE tUsrGrp (GrpId INTEGER PRIMARY KEY, GrpName TEXT);
INSERT INTO tCommDef VALUES (1, '555', 9);
)SQL");
  EXPECT_TRUE(DbSupport::CheckKivUserDatabase(file));
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('\n').toStdString();
  EXPECT_EQ(defaultOf(file, QStringLiteral("tCommDef"), QStringLiteral("Timeout")), QStringLiteral("3"));
  db::Connection c(file, db::OpenMode::ReadWrite);
  c.execute(QStringLiteral("INSERT INTO tCommDef (KivID) VALUES (2)"));
  EXPECT_EQ(c.scalar(QStringLiteral("SELECT Timeout FROM tCommDef WHERE KivID = 2")).toDouble(), 3.0);
  EXPECT_THROW(c.execute(QStringLiteral("INSERT INTO tCommDef (KivID, Timeout) VALUES (3, -1)")), rt::Error)
      << "the column's check stays";
  EXPECT_EQ(c.scalar(QStringLiteral("SELECT LongerPhoneNumber FROM tCommDef WHERE KivID = 1")).text(), QStringLiteral("555"));
  EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM tUsrGrp")).toInt(), 0) << "an existing tUsrGrp is kept as it is";
  EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA integrity_check")).text(), QStringLiteral("ok"));
}

TEST_F(Upkeep, AnUpToDateUserDatabaseIsLeftAsItIs) {
  const QString before = dump(gUserDbFile());
  EXPECT_TRUE(DbSupport::CheckKivUserDatabase(gUserDbFile()));
  EXPECT_EQ(dump(gUserDbFile()), before);
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(Upkeep, AFailingStepIsGivenBackAndTheOthersRun) {
  const QString file = path(QStringLiteral("no_commdef.mdb"));
  makeDatabase(file, "CREATE TABLE tPassword (ID INTEGER PRIMARY KEY); INSERT INTO tPassword VALUES (1);");
  rt::Failure failure;
  EXPECT_TRUE(DbSupport::CheckKivUserDatabase(file, &failure));
  EXPECT_TRUE(messages->messages.empty());
  // The phone number column and the time-out default, in one failure.
  const QStringList lines = failure.sentence.split(rt::kCrLf);
  ASSERT_EQ(lines.size(), 2) << failure.sentence.toStdString();
  for (const QString& line : lines)
    EXPECT_TRUE(line.startsWith(QStringLiteral("CheckKivUserDatabase Error "))) << line.toStdString();
  db::Connection c(file, db::OpenMode::ReadOnly);
  EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM tUsrGrp")).toInt(), 15);
  EXPECT_EQ(c.scalar(QStringLiteral("SELECT UsrGrp FROM tPassword")).toInt(), 0);
}

TEST_F(Upkeep, AUserDatabaseThatCannotBeOpenedIsNoSuccess) {
  const QString file = path(QStringLiteral("garbage.mdb"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(4096, 'x'));
  f.close();
  rt::Failure failure;
  EXPECT_FALSE(DbSupport::CheckKivUserDatabase(file, &failure));
  EXPECT_TRUE(messages->messages.empty());
  EXPECT_EQ(failure.kind, rt::FailureKind::FileRefused) << failure.sentence.toStdString();
  EXPECT_TRUE(failure.sentence.contains(QStringLiteral("garbage.mdb"))) << failure.sentence.toStdString();
}

TEST_F(Upkeep, PermissionsHaveNothingToRevoke) {
  const QString before = dump(gUserDbFile());
  DbSupport::SetUserDbPermissions(gUserDbFile());
  DbSupport::SetUserDbPermissions(path(QStringLiteral("missing.mdb")));
  EXPECT_EQ(dump(gUserDbFile()), before);
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(Upkeep, ADataFileGainsTheUserDataTablesItLacksOnce) {
  const QString file = path(QStringLiteral("old.960"));
  makeDatabase(file, R"SQL(
CREATE TABLE tPointTypesUserData (PointType INTEGER, Description TEXT, Abbrev TEXT, NumberOfParameters INTEGER) STRICT;
INSERT INTO tPointTypesUserData VALUES (22, 'Tank', 'UDP22', 1);
CREATE TABLE tSoftPointDescriptionFiles (PointID INTEGER, FileName TEXT);
INSERT INTO tSoftPointDescriptionFiles VALUES (1, 'd1.sfp');
)SQL");
  EXPECT_TRUE(DbSupport::UpdateDB960Links(file));
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('\n').toStdString();

  db::Connection templateDb(gTemplateDbFile(), db::OpenMode::ReadOnly);
  {
    db::Connection c(file, db::OpenMode::ReadOnly);
    const auto made = db::tableColumns(c, QStringLiteral("tParametersUserData"));
    const auto original = db::tableColumns(templateDb, QStringLiteral("tParametersUserData"));
    ASSERT_EQ(made.size(), original.size());
    for (size_t i = 0; i < made.size(); ++i) {
      EXPECT_EQ(made[i].name, original[i].name);
      EXPECT_EQ(made[i].declaredType, original[i].declaredType);
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT strict FROM pragma_table_list WHERE name = 'tParametersUserData'")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM tParametersUserData")).toInt(), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM tPointTypesUserData")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT FileName FROM tSoftPointDescriptionFiles")).text(), QStringLiteral("d1.sfp"))
        << "an existing table keeps its columns and rows";
    EXPECT_EQ(db::tableColumns(c, QStringLiteral("tSoftPointDescriptionFiles")).size(), 2u);
  }
  const QString once = dump(file);
  EXPECT_TRUE(DbSupport::UpdateDB960Links(file));
  EXPECT_EQ(dump(file), once);

  const QString templateBefore = dump(gTemplateDbFile());
  EXPECT_TRUE(DbSupport::UpdateDB960Links(gTemplateDbFile()));
  EXPECT_EQ(dump(gTemplateDbFile()), templateBefore);
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(Upkeep, ALocalTableNamedLikeADictionaryTableIsReported) {
  const QString file = path(QStringLiteral("hiding.960"));
  makeDatabase(file, "CREATE TABLE tParameters (x); CREATE VIEW tKivTypes AS SELECT 1 AS KivTypeID;");
  rt::Failure failure;
  EXPECT_TRUE(DbSupport::UpdateDB960Links(file, &failure));
  EXPECT_TRUE(messages->messages.empty());
  const QStringList lines = failure.sentence.split(rt::kCrLf);
  ASSERT_EQ(lines.size(), 2) << failure.sentence.toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("UpdateDB960Links Error 3219\n")));
  EXPECT_TRUE(lines[0].contains(QStringLiteral("tParameters")));
  EXPECT_TRUE(lines[1].contains(QStringLiteral("tKivTypes")));
  db::Connection c(file, db::OpenMode::ReadOnly);
  EXPECT_TRUE(db::tableExists(c, QStringLiteral("tSoftPointDescriptionFiles"))) << "processing went on";
}

TEST_F(Upkeep, APathThatIsNoDatabaseGivesFalseWithoutMessage) {
  const QString garbage = path(QStringLiteral("garbage.960"));
  QFile f(garbage);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(4096, 'x'));
  f.close();
  EXPECT_FALSE(DbSupport::UpdateDB960Links(garbage));
  EXPECT_FALSE(DbSupport::UpdateDB960Links(path(QStringLiteral("missing.960"))));
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("missing.960"))));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(Upkeep, ATemplateMadeFileSeesTheDictionaryBesideTheProgram) {
  const QString file = path(QStringLiteral("well.960"));
  db::Connection::copyDatabase(gTemplateDbFile(), file);
  {
    db::Connection c = openTemplateMade(file);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT KivDescription FROM tKivTypes WHERE KivTypeID = 6")).text(),
              QStringLiteral("Flagship"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Version FROM tVersion")).text(), QStringLiteral("1.00"))
        << "the file's own tables come first";
  }
  // Another folder's dictionary: the file follows the program's.
  QTemporaryDir other;
  makeDatabase(QDir(other.path()).filePath(QStringLiteral("kiv.mdb")),
               "CREATE TABLE tKivTypes (KivTypeID INTEGER PRIMARY KEY, KivDescription TEXT);"
               "INSERT INTO tKivTypes VALUES (6, 'Elsewhere');");
  openProgramDatabases(other.path());
  db::Connection c = openTemplateMade(file);
  EXPECT_EQ(c.scalar(QStringLiteral("SELECT KivDescription FROM tKivTypes WHERE KivTypeID = 6")).text(),
            QStringLiteral("Elsewhere"));
}

}  // namespace
