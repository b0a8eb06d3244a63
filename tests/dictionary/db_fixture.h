// Small program databases for the dictionary tests, made from SQL here in a
// temporary folder: a dictionary kiv.mdb whose rows show the dictionary's
// edge cases, a template db960.mdb with the user-data tables, and a user
// database kiv_user.mdb. The fixture opens them as the program's databases
// and records the messages shown.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "common/scoped_test_context.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "dictionary/config_data_store.h"
#include "dictionary/data_environments.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "dictionary/view_access.h"
#include "ui/interaction.h"

namespace dbtest {

// The dictionary. Device types 2, 6, 8, 10 and 12 (type 8 has no version).
// Type 6: versions 80 "2.00", 81 "2.10", 83 "3.00", 84 "3.10"; the switched
// link rows 19467 and 19468 start at 84. Type 10: 100 "1.00", 101 "1.30",
// 102 "1.90". Type 2: 20 "1.00", 21 "1.10", 22 "1.20". Type 12: 120 "1.00".
// Listed firmware versions (aliases): type 6 "2.00", "3.00" and "V3.05b" ->
// 3.10; type 10 "1.30", "1.00m" -> 1.00 and "1.91A" -> 1.90; type 12 "1.00".
inline const char* kKivSql = R"SQL(
CREATE TABLE tKivTypes (KivTypeID INTEGER PRIMARY KEY, KivDescription TEXT NOT NULL) STRICT;
CREATE TABLE tKivVersion (KivVersionID INTEGER PRIMARY KEY, KivTypeID INTEGER NOT NULL,
  Version TEXT NOT NULL COLLATE NOCASE) STRICT;
CREATE TABLE tKivVersionAll (KivVersionID INTEGER NOT NULL, KivTypeID INTEGER NOT NULL,
  Version TEXT NOT NULL COLLATE NOCASE) STRICT;
CREATE TABLE tPointTypes (PointType INTEGER PRIMARY KEY, Description TEXT NOT NULL, Abbrev TEXT NOT NULL) STRICT;
CREATE TABLE tConversion (ConversionID INTEGER PRIMARY KEY, Method INTEGER NOT NULL, Value1 REAL, Value2 REAL) STRICT;
CREATE TABLE tRange (RangeCheckID INTEGER PRIMARY KEY, LowType INTEGER, LowLimit REAL, HighType INTEGER,
  HighLimit REAL) STRICT;
CREATE TABLE tParameters (ParameterID INTEGER PRIMARY KEY, PointType INTEGER NOT NULL, Parameter REAL NOT NULL,
  Name TEXT, Access TEXT NOT NULL, DataType TEXT NOT NULL, Length INTEGER NOT NULL, Abbrev TEXT,
  ConversionID INTEGER, RangeCheckID INTEGER, Secret INTEGER) STRICT;
CREATE TABLE tLinkParameterKivTypeVersion (LinkParameterKivTypeVersionID INTEGER PRIMARY KEY,
  ParameterID INTEGER NOT NULL, KivTypeID INTEGER NOT NULL, KivVersionID INTEGER NOT NULL) STRICT;
CREATE TABLE tExtraFstParameters (PointType INTEGER NOT NULL, Parameter INTEGER NOT NULL, Name TEXT NOT NULL,
  Abbrev TEXT NOT NULL, ParameterX REAL NOT NULL) STRICT;
CREATE TABLE tUnits (Parameter INTEGER PRIMARY KEY, English TEXT, Metric TEXT) STRICT;
CREATE TABLE tAlarmCodes (AlarmCode INTEGER PRIMARY KEY, Description TEXT NOT NULL) STRICT;
CREATE TABLE tEventCodes (EventCode INTEGER PRIMARY KEY, Description TEXT NOT NULL) STRICT;
CREATE TABLE tFstCommandCategories (CategoryID INTEGER PRIMARY KEY, Description TEXT NOT NULL) STRICT;
CREATE TABLE tFstCommands (CMD TEXT PRIMARY KEY, idx INTEGER NOT NULL, DESC TEXT, CategoryID INTEGER) STRICT;
CREATE VIEW qRange_960 AS SELECT p.PointType AS PointType, CAST(p.Parameter AS INTEGER) AS Parameter,
  CAST(r.LowLimit AS TEXT) AS Low, CAST(r.HighLimit AS TEXT) AS High
  FROM tParameters p JOIN tRange r ON r.RangeCheckID = p.RangeCheckID;

INSERT INTO tKivTypes VALUES (2, 'Type Two'), (6, 'Flagship'), (8, 'Mixer'), (10, 'Type Ten'), (12, 'Regulator');
INSERT INTO tKivVersion VALUES (80, 6, '2.00'), (81, 6, '2.10'), (83, 6, '3.00'), (84, 6, '3.10'),
  (100, 10, '1.00'), (101, 10, '1.30'), (102, 10, '1.90'),
  (20, 2, '1.00'), (21, 2, '1.10'), (22, 2, '1.20'), (120, 12, '1.00');
INSERT INTO tKivVersionAll VALUES (80, 6, '2.00'), (83, 6, '3.00'), (84, 6, 'V3.05b'), (101, 10, '1.30'),
  (100, 10, '1.00m'), (102, 10, '1.91A'), (120, 12, '1.00');

INSERT INTO tPointTypes VALUES (1, 'Discrete Inputs', 'DIN'), (3, 'Analog Inputs', 'AIN'), (7, 'FST', 'FST'),
  (10, 'PID Loops', 'PID'), (20, 'Bits Only', 'BIT'), (35, 'Dictionary Name', 'DNM'), (41, 'Type 41', 'T41'),
  (42, 'Type 42', 'T42'), (46, 'Lower Case', 'LWC');
INSERT INTO tConversion VALUES (1, 1, 10.0, NULL);
INSERT INTO tRange VALUES (1, 0, 0.0, 0, 100.0);

INSERT INTO tParameters (ParameterID, PointType, Parameter, Name, Access, DataType, Length, Abbrev, ConversionID,
  RangeCheckID) VALUES
  (1, 3, 0, 'Point Tag ID', 'R/W', 'AC', 10, 'TAG', NULL, NULL),
  (2, 3, 1, 'Units (EU)', 'R/W', 'AC', 10, 'UNITS', NULL, NULL),
  (3, 3, 2, 'Scan Period' || char(13) || char(10) || 'in seconds', 'R/O', 'FL', 4, 'SCAN', 1, 1),
  (4, 3, 3, '(hidden)', 'R/W', 'UINT8', 1, 'HID', NULL, NULL),
  (5, 3, 5, 'Alarm Mode', 'R/W', 'BIN', 1, 'MODE', NULL, NULL),
  (6, 3, 5.1, 'Alarm Enable', 'R/W', 'BIN', 1, 'AEN', NULL, NULL),
  (7, 3, 5.3, 'Scanning Enabled', 'R/W', 'BIN', 1, 'SEN', NULL, NULL),
  (8, 3, 5.8, 'High Bit', 'R/W', 'BIN', 1, 'HBIT', NULL, NULL),
  (9, 3, 7, 'Added in 3.00', 'R/W', 'FL', 4, 'NEW', NULL, NULL),
  (10, 1, 0, 'Descriptor', 'r/w', 'AC', 10, 'DES', NULL, NULL),
  (11, 3, 4, 'Added in 1.90', 'R/W', 'TLP', 3, 'INP', NULL, NULL),
  (12, 7, 0, 'FST Tag', 'R/W', 'AC', 10, 'TAG', NULL, NULL),
  (13, 10, 0, 'PID Tag', 'R/W', 'AC', 10, 'TAG', NULL, NULL),
  (14, 41, 0, 'Tag 41', 'R/W', 'AC', 10, 'TAG', NULL, NULL),
  (15, 42, 0, 'Tag 42', 'R/W', 'AC', 10, 'TAG', NULL, NULL),
  (16, 7, 230, 'FST Register', 'R/W', 'FL', 4, 'REG', NULL, NULL),
  (17, 20, 3.2, 'Only A Bit', 'R/W', 'BIN', 1, 'OBIT', NULL, NULL),
  (18, 3, 8, 'Switched A', 'R/W', 'FL', 4, 'SWA', NULL, NULL),
  (19, 3, 9, 'Switched B', 'R/W', 'FL', 4, 'SWB', NULL, NULL),
  (21, 35, 0, 'Dictionary Tag', 'R/W', 'AC', 10, 'TAG', NULL, NULL),
  (22, 46, 0, 'Tag In Lower Case Type', 'R/W', 'ac', 10, 'TAG', NULL, NULL);

INSERT INTO tLinkParameterKivTypeVersion VALUES
  (1, 1, 6, 80), (2, 2, 6, 80), (3, 3, 6, 80), (4, 4, 6, 81), (5, 5, 6, 80), (6, 6, 6, 80), (7, 7, 6, 80),
  (8, 8, 6, 80), (9, 9, 6, 83), (10, 10, 6, 80), (17, 17, 6, 80), (19467, 18, 6, 84), (19468, 19, 6, 84),
  (30, 1, 10, 100), (31, 12, 10, 100), (32, 13, 10, 100), (33, 14, 10, 100), (34, 15, 10, 100), (35, 11, 10, 102),
  (40, 16, 2, 20), (41, 1, 2, 21),
  (50, 21, 12, 120), (51, 22, 12, 120);

INSERT INTO tExtraFstParameters VALUES (7, 231, 'Extra Seven', 'X231', 1.1), (6, 231, 'Extra Six', 'X6', 1.2),
  (46, 232, 'Extra 46', 'X46', 2.1), (48, 233, 'Extra 48', 'X48', 2.2), (9, 240, 'Extra Nine', 'X9', 3.1);

INSERT INTO tUnits VALUES (901, 'PSIG', 'kPa'), (902, 'IN H2O', 'kPa');
INSERT INTO tAlarmCodes VALUES (0, 'Alarm Zero'), (1, 'Alarm One'), (2, 'Alarm Two'), (3, 'Alarm Three'),
  (4, 'Alarm Four');
INSERT INTO tEventCodes VALUES (3, 'Event Three'), (5, 'Event Five'), (9, 'Event Nine');
INSERT INTO tFstCommandCategories VALUES (1, 'Math'), (2, 'Logic'), (3, 'Empty');
INSERT INTO tFstCommands VALUES ('+', 1, 'Add', 1), ('-', 2, 'Subtract', 1), ('AND', 3, 'And', 2),
  ('END', 4, 'End', NULL);
)SQL";

// The template of data files: no dictionary tables, the user-data tables.
inline const char* kTemplateSql = R"SQL(
CREATE TABLE tVersion (Version TEXT NOT NULL) STRICT;
INSERT INTO tVersion VALUES ('1.00');
CREATE TABLE tPointTypesUserData (PointType INTEGER, Description TEXT, Abbrev TEXT,
  NumberOfParameters INTEGER) STRICT;
CREATE TABLE tParametersUserData (UdpIndex INTEGER, PointType INTEGER, Parameter INTEGER, Access TEXT,
  Name TEXT, DataType TEXT, Length INTEGER, Abbrev TEXT, HelpPointer INTEGER, row INTEGER, col INTEGER,
  ByteOffset INTEGER, ConversionID INTEGER, RangeCheckID INTEGER) STRICT;
CREATE TABLE tSoftPointDescriptionFiles (PointID INTEGER, FileName TEXT, Data BLOB) STRICT;
)SQL";

// The user database as the upkeep leaves it.
inline const char* kUserSql = R"SQL(
CREATE TABLE tGroupDef (GroupID INTEGER PRIMARY KEY, GroupName TEXT NOT NULL, ParentGroupID INTEGER NOT NULL
  DEFAULT 0, Sequence INTEGER NOT NULL DEFAULT 1) STRICT;
CREATE TABLE tCommDef (KivID INTEGER PRIMARY KEY, Tag TEXT, Phone_Number TEXT,
  LongerPhoneNumber TEXT CHECK (length(LongerPhoneNumber) <= 50), Timeout REAL NOT NULL DEFAULT 3,
  GroupID INTEGER NOT NULL DEFAULT 1) STRICT;
CREATE TABLE tPassword (ID INTEGER PRIMARY KEY, Password TEXT, Access_Level INTEGER NOT NULL DEFAULT 0,
  UsrGrp INTEGER NOT NULL DEFAULT 0) STRICT;
CREATE TABLE tSecurity (User_Name TEXT NOT NULL, PasswordID INTEGER NOT NULL) STRICT;
CREATE TABLE tUsrGrp (GrpId INTEGER PRIMARY KEY, GrpName TEXT) STRICT;
INSERT INTO tUsrGrp VALUES (1, 'Group 1'), (2, 'Group 2');
INSERT INTO tGroupDef VALUES (1, 'Device Root', 0, 1);
INSERT INTO tCommDef (KivID, Tag, Phone_Number, LongerPhoneNumber) VALUES (1, 'Direct Connect', NULL, NULL),
  (2, 'Well 7', '555-0100', '555-0100');
INSERT INTO tPassword VALUES (1, '', 5, 0);
INSERT INTO tSecurity VALUES ('SUK', 1);
)SQL";

// The connection is local, so it is closed on return and the finished file can be opened by
// others, also read-only. A statement that fails throws out of the helper, so a test does not go
// on with half a database.
inline void makeDatabase(const QString& path, const char* sql) {
  db::Connection connection(path, db::OpenMode::Create);
  connection.executeScript(QString::fromUtf8(sql));
}

// Every table's definition and rows of a database, as one text, to tell
// whether anything changed.
inline QString dump(const QString& path) {
  // Opened read-only, so taking the text cannot itself change the file that two dumps are meant to
  // compare.
  db::Connection connection(path, db::OpenMode::ReadOnly);
  QString text;
  db::Recordset tables;
  // Sorted by name, so the text does not depend on the order in which the objects were created.
  // The definitions of views and indexes are included, and a changed view is therefore noticed
  // although its rows are not listed.
  tables.Open(connection, QStringLiteral("SELECT name, sql FROM sqlite_schema ORDER BY name"));
  // The names are collected first and the rows read in a second pass, after the walk through the
  // schema has ended.
  QStringList names;
  for (; !tables.Eof(); tables.MoveNext()) {
    text += tables.Fields(1).Value().text() + QLatin1Char('\n');
    names << tables.Fields(0).Value().text();
  }
  for (const QString& name : names) {
    // Only tables have rows of their own. An index cannot be selected from, and a view would
    // repeat rows that its tables have already given. The name is bound as a parameter here, where
    // it is a value.
    if (connection.scalar(QStringLiteral("SELECT type FROM sqlite_schema WHERE name = ?"), {name}).text() != "table")
      continue;
    db::Recordset rows;
    // A table name cannot be bound as a parameter, so it is put into the statement in double
    // quotes. The rows come in the order SQLite reads them, without a sort, so rows stored in
    // another order give another text.
    rows.Open(connection, QStringLiteral("SELECT * FROM \"%1\"").arg(name));
    for (; !rows.Eof(); rows.MoveNext()) {
      QStringList fields;
      for (int i = 0; i < rows.FieldCount(); ++i) {
        const db::Value v = rows.Fields(i).Value();
        // NULL gets a text of its own, because otherwise a change from NULL to an empty string
        // would not show. The fixture has both: the password of row 1 is empty, while the phone
        // number of device 1 is NULL.
        fields << (v.isNull() ? QStringLiteral("<null>") : v.toString());
      }
      // Each row starts with its table's name, so equal rows of two tables stay apart. The one row
      // of tPassword becomes "tPassword:1||5|0", with nothing between the first two bars for the
      // empty password.
      text += name + QLatin1Char(':') + fields.join(QLatin1Char('|')) + QLatin1Char('\n');
    }
  }
  return text;
}

// A view for the look-ups: its device type and metadata.
class TestView : public ViewAccess {
 public:
  // Only the device type is set. The version and the recordsets stay unset until buildDictionary
  // fills them, so a test of the look-ups calls that first with view.data.
  explicit TestView(qint16 kivType = 6) { data.KivType = kivType; }
  qint16 ViewType() const override { return kViewOnline; }
  // Type and version are read from data at each call and not stored a second time, so a test can
  // change data after the view was made and the look-ups follow.
  qint16 KivType() const override { return data.KivType; }
  QString KivProtocolVersion() const override { return data.KivProtocolVersion; }
  // There is no configuration behind this view. Code under test must manage with ConfigData(), and
  // a path that needs a ConfigSource cannot be tested with it.
  ConfigSource* Config() const override { return nullptr; }
  // Gives a pointer to the view's own member. The view keeps ownership, and the pointer is valid
  // only as long as the view lives.
  ConfigDataStore* ConfigData() const override { return &data; }

  // Mutable because ConfigData() is const in the interface and yet hands out a pointer through
  // which the data can be changed. Without it the override would not compile.
  mutable ConfigDataStore data;
};

// The view's dictionary, built the way identification builds it.
inline void buildDictionary(ConfigDataStore& data, bool suppress = true) {
  // The version has to be settled first, since the queries below choose their rows by
  // data.KivProtocolVersion. With suppress at its default of true a test is not disturbed by
  // messages; the test of the built databases passes false to see them.
  data.KivProtocolVersion = DbSupport::GetKivProtocolVersion(data, false, suppress);
  // No failure object is passed, so a failed query shows only in its result: a closed recordset
  // here, a null pointer for the point types.
  data.rsKivParameters = DbSupport::GetKivParameterDef(data);
  data.rsKivPointTypes = DbSupport::GetKivPointTypes(data);
  // May be null without any error, for instance for type 10 below version 1.30, which has no such
  // rows.
  data.rsExtraFstParameters = DbSupport::GetExtraFstParameters(data);
  // Reset once the recordsets have been replaced, to a value that no row of the fixture has as its
  // point type, so nothing kept from an earlier dictionary seems to match.
  data.LastPointType = -99;
}

// Every test gets its own folder and its own three databases, so it may change or drop tables
// freely. Members are destroyed in reverse order of declaration, so the context, declared first,
// goes last, after the messages and the folder. A new member that needs the context has to be
// declared below it.
class DictionaryDatabases : public ::testing::Test {
  // The test's own program context, released after everything the test holds.
  testctx::ScopedTestContext context_;

 protected:
  void SetUp() override {
    // Without a folder the databases would be made at some other path. A fatal failure here skips
    // the test's body, but TearDown still runs, so it has to cope with databases that were never
    // opened.
    ASSERT_TRUE(dir.isValid());
    makeDatabase(path(QStringLiteral("kiv.mdb")), kKivSql);
    makeDatabase(path(QStringLiteral("db960.mdb")), kTemplateSql);
    makeDatabase(path(QStringLiteral("kiv_user.mdb")), kUserSql);
    // Has to come after the three files are made, since opening a folder without them throws. From
    // here on gKivDbFile(), gUserDbFile() and gcnKivDB() refer to this test's folder.
    openProgramDatabases(dir.path());
    // Installed after the opening, so the record starts empty and holds only what the test's own
    // calls bring up. The pointer is kept to let tests read the messages.
    messages = ui::installScriptedInteraction();
  }
  void TearDown() override {
    // The environments go first, as their recordsets and connections work on the databases. Some
    // tests have already ended them by themselves, so a second call must do no harm.
    endDataEnvironments();
    // Closes the files before the folder is deleted, which happens only when the fixture object is
    // destroyed after TearDown.
    closeProgramDatabases();
  }

  // Only joins the name to the folder and does not check that the file exists, because SetUp uses
  // it for files it is about to create.
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

  // Lets the tests derived from this class call buildDictionary without naming the namespace. The
  // body must keep the dbtest:: prefix, as the plain name would find this member again and recurse
  // without end.
  static void buildDictionary(ConfigDataStore& data, bool suppress = true) { dbtest::buildDictionary(data, suppress); }

  // Removed with all its files when the fixture is destroyed, so nothing a test writes reaches the
  // next one.
  QTemporaryDir dir;
  // Tests expect this list to stay empty even where a query fails, because such failures are
  // returned to the caller and not shown.
  std::shared_ptr<ui::ScriptedInteraction> messages;
};

}  // namespace dbtest
