// The built databases have the tables and columns, in order, that the program
// reads and writes, refuse values of the wrong type, and start with the rows
// a fresh installation needs.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/test_databases.h"
#include "sqlite_test_db.h"

namespace {

// One table of one database. The columns are a single text, so one comparison covers their names,
// their number and their order.
struct TableCase {
  const char* database;
  const char* table;
  const char* columns;  // "|"-separated, in table order
};

// Lets a failing case be named as "kiv.mdb tUnits"; without it GoogleTest would print the bytes of
// the struct, which are only pointers.
std::ostream& operator<<(std::ostream& os, const TableCase& c) { return os << c.database << " " << c.table; }

// A table is known by database and name together, as tVersion stands in both kiv.mdb and
// db960.mdb. Spelling counts to the letter, as in "CreationDate-Time" or "TFileInfoToKIVInfo". A
// column added, renamed or moved in a schema has to be changed here as well.
const TableCase kTables[] = {
    {"kiv.mdb", "tVersion", "Version"},
    {"kiv.mdb", "tKivTypes", "KivTypeID|KivDescription"},
    {"kiv.mdb", "tKivVersion", "KivVersionID|KivTypeID|Version"},
    {"kiv.mdb", "tKivVersionAll", "KivVersionID|KivTypeID|Version"},
    {"kiv.mdb", "tLinkParameterKivTypeVersion", "LinkParameterKivTypeVersionID|ParameterID|KivTypeID|KivVersionID"},
    {"kiv.mdb", "tPointTypes", "PointType|Description|Abbrev"},
    {"kiv.mdb", "tParameters",
     "ParameterID|PointType|Parameter|Name|Access|DataType|Length|Abbrev|ConversionID|RangeCheckID|Default|Secret"},
    {"kiv.mdb", "tConversion", "ConversionID|Method|Value1|Value2"},
    {"kiv.mdb", "tRange", "RangeCheckID|LowType|LowLimit|HighType|HighLimit"},
    {"kiv.mdb", "tExtraFstParameters", "PointType|Parameter|Name|Abbrev|ParameterX"},
    {"kiv.mdb", "tUnits", "Parameter|English|Metric"},
    {"kiv.mdb", "qRange_960", "PointType|Parameter|Low|High"},
    {"kiv.mdb", "tAlarmCodes", "AlarmCode|Description"},
    {"kiv.mdb", "tEventCodes", "EventCode|Description"},
    {"kiv.mdb", "tFstCommandCategories", "CategoryID|Description"},
    {"kiv.mdb", "tFstCommands", "CMD|idx|NumArgs|Arg1Type|Arg2Type|DESC|CategoryID"},
    {"kiv_user.mdb", "tGroupDef", "GroupID|GroupName|ParentGroupID|Sequence"},
    {"kiv_user.mdb", "tCommDef",
     "KivID|Tag|Kiv_Addr|Kiv_Group|App_Addr|App_Group|Comm_Port|Baud_Rate|Parity|Data_Bits|Stop_Bits|"
     "Phone_Number|LongerPhoneNumber|Use_Override_Init_String|Init_String|Modem_Name|Num_Retries|Tx_Delay|"
     "Timeout|Key_Off_Delay|IP_Address|IP_PortNumber|GroupID|Sequence"},
    {"kiv_user.mdb", "tSecurity", "User_Name|PasswordID"},
    {"kiv_user.mdb", "tPassword", "ID|Password|Access_Level|UsrGrp|Last_Logon"},
    {"kiv_user.mdb", "tUsrGrp", "GrpId|GrpName"},
    {"db960.mdb", "tVersion", "Version"},
    {"db960.mdb", "tKivHeader", "KivHeaderID|KivType|KivAddress|KivGroup|StationName"},
    {"db960.mdb", "tFileInformation",
     "id|VANTRELVersionAtCreate|KIVDatabaseVersionAtCreate|FirmwareVersionAtCreate|CreationDate-Time|FileType"},
    {"db960.mdb", "TFileInfoToKIVInfo", "FileInfoID|KivHeaderID"},
    {"db960.mdb", "tEventHeader", "EventHeaderID|KivHeaderID|Operator|TimeUploaded"},
    {"db960.mdb", "tEvents",
     "EventHeaderID|EventIndex|EventType|EventCode|EventTLP|EventTimeRaw|EventTime|Type|OperatorId|OldValue|"
     "NewValue|Description"},
    {"db960.mdb", "tAlarmHeader", "AlarmHeaderID|KivHeaderID|Operator|TimeUploaded"},
    {"db960.mdb", "tAlarms",
     "AlarmHeaderID|AlarmIndex|AlarmType|AlarmCode|AlarmTLP|AlarmTimeRaw|AlarmTime|Tag|SetClear|Value|Description"},
    {"db960.mdb", "tPointTypesUserData", "PointType|Description|Abbrev|NumberOfParameters"},
    {"db960.mdb", "tParametersUserData",
     "UdpIndex|PointType|Parameter|Access|Name|DataType|Length|Abbrev|HelpPointer|row|col|ByteOffset|ConversionID|"
     "RangeCheckID"},
    {"db960.mdb", "tSoftPointDescriptionFiles", "PointID|FileName|Data"},
};

// Holds no state; it only ties the test below to TableCase, and each case opens its database anew.
class DatabaseTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(DatabaseTables, HaveTheirColumnsInOrder) {
  const TableCase& c = GetParam();
  TestDb db(testdb::builtDatabase(QString::fromLatin1(c.database)));
  // Stops the case here, so a database that did not open is reported with its own error and not as
  // a difference in columns.
  ASSERT_TRUE(db.ok()) << db.error().toStdString();
  EXPECT_EQ(db.columns(QString::fromLatin1(c.table)).join(QLatin1Char('|')).toStdString(), std::string(c.columns));
}

// Makes one test of each row, numbered from 0 in table order, so one wrong table does not hide the
// others.
INSTANTIATE_TEST_SUITE_P(Built, DatabaseTables, ::testing::ValuesIn(kTables));

// Goes through the list of built databases and not through kTables, so a table that no case above
// names is checked too.
TEST(Databases, EveryTableIsStrictAndTheFilesAreSound) {
  for (const QString& name : testdb::builtDatabaseNames()) {
    TestDb db(testdb::builtDatabase(name));
    ASSERT_TRUE(db.ok()) << name.toStdString() << ": " << db.error().toStdString();
    EXPECT_EQ(db.value(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok")) << name.toStdString();
    // An ordinary SQLite table takes a text in an integer column when it cannot convert it; only a
    // STRICT one refuses it. SQLite's own sqlite_ tables are not strict and would be reported each
    // time, so they are left out, and views are no tables here.
    const auto loose = db.rows(QStringLiteral(
        "SELECT name FROM pragma_table_list WHERE schema = 'main' AND type = 'table' AND strict = 0 "
        "AND name NOT LIKE 'sqlite_%'"));
    // The message after << is built only when the check fails, so first() is never called on an
    // empty list.
    EXPECT_TRUE(loose.isEmpty()) << name.toStdString() << ": " << loose.first().first().toStdString();
  }
}

// Works on a copy, since the statements would otherwise change databases the other tests read.
// exec() gives the error text, which is empty on success, so EXPECT_NE against an empty text means
// "was refused".
TEST(Databases, AValueOfTheWrongTypeIsRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
  TestDb kiv(dir.filePath(QStringLiteral("kiv.mdb")), true);
  // The row with ParameterID 1 has to exist: an UPDATE that meets no row has nothing to refuse and
  // would fail this test. The value must be a word, as a text such as '4' would be converted to a
  // number and accepted.
  EXPECT_NE(kiv.exec(QStringLiteral("UPDATE tParameters SET Length = 'four' WHERE ParameterID = 1")), QString());
  TestDb user(dir.filePath(QStringLiteral("kiv_user.mdb")), true);
  EXPECT_NE(user.exec(QStringLiteral("INSERT INTO tCommDef (Tag, Kiv_Addr) VALUES ('x', 'high')")), QString());
  // The value is a text as it should be, just one character too long. STRICT checks types and not
  // lengths, so the schema needs a rule of its own for this.
  EXPECT_NE(user.exec(QStringLiteral("INSERT INTO tCommDef (Tag) VALUES ('%1')").arg(QString(51, QLatin1Char('x')))),
            QString())
      << "Tag holds at most 50 characters";
  TestDb file(dir.filePath(QStringLiteral("db960.mdb")), true);
  EXPECT_NE(file.exec(QStringLiteral("INSERT INTO tEvents (EventTimeRaw) VALUES ('yesterday')")), QString());
}

TEST(Databases, TheTemplateLeavesTheDictionaryToKivMdb) {
  TestDb db(testdb::builtDatabase(QStringLiteral("db960.mdb")));
  ASSERT_TRUE(db.ok());
  for (const char* table : {"tPointTypes", "tParameters", "tRange", "tConversion", "tKivTypes", "tKivVersion",
                            "tKivVersionAll", "tLinkParameterKivTypeVersion"}) {
    // Asks the schema for the name, so a table that is absent counts as 0 without any error.
    EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = ?"), {QString::fromLatin1(table)}),
              QStringLiteral("0"))
        << table;
  }
  for (const char* table : {"tKivHeader", "tFileInformation", "TFileInfoToKIVInfo", "tEventHeader", "tEvents",
                            "tAlarmHeader", "tAlarms", "tPointTypesUserData", "tParametersUserData",
                            "tSoftPointDescriptionFiles"}) {
    // Here the table itself is counted. A table name cannot be bound to a "?", so it is put into
    // the statement, in quotes.
    EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QString::fromLatin1(table))), QStringLiteral("0"))
        << table << " starts empty";
  }
}

TEST(UserDatabase, StartsWithTheRootGroupTheDirectConnectRowAndFifteenGroups) {
  TestDb db(testdb::builtDatabase(QStringLiteral("kiv_user.mdb")));
  ASSERT_TRUE(db.ok());
  EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM tGroupDef WHERE GroupName = 'Device Root'")),
            QStringLiteral("1"));
  const auto direct = db.rows(QStringLiteral("SELECT Timeout, Num_Retries FROM tCommDef WHERE Tag = 'Direct Connect'"));
  ASSERT_EQ(direct.size(), 1);
  // The timeout reads "3.0" and the retries "3": the first is stored as a real number, the second
  // as an integer.
  EXPECT_EQ(direct[0], (QStringList{QStringLiteral("3.0"), QStringLiteral("3")}));
  const auto groups = db.rows(QStringLiteral("SELECT GrpId, GrpName FROM tUsrGrp ORDER BY GrpId"));
  // Fifteen rows in GrpId order, from 1 to 15, leave no room for a gap between distinct numbers;
  // only the names at the two ends are compared.
  ASSERT_EQ(groups.size(), 15);
  EXPECT_EQ(groups.first(), (QStringList{QStringLiteral("1"), QStringLiteral("Group 1")}));
  EXPECT_EQ(groups.last(), (QStringList{QStringLiteral("15"), QStringLiteral("Group 15")}));
}

TEST(UserDatabase, ShipsNoAccount) {
  // The first-run account is made at start-up from settings, never shipped.
  TestDb db(testdb::builtDatabase(QStringLiteral("kiv_user.mdb")));
  ASSERT_TRUE(db.ok());
  // An account is spread over two tables, the name in tSecurity and the password in tPassword, so
  // both have to be empty.
  EXPECT_TRUE(db.rows(QStringLiteral("SELECT User_Name FROM tSecurity")).empty());
  EXPECT_TRUE(db.rows(QStringLiteral("SELECT ID FROM tPassword")).empty());
}

TEST(UserDatabase, ANewDirectoryEntryGetsWorkableDefaults) {
  QTemporaryDir dir;
  ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
  TestDb db(dir.filePath(QStringLiteral("kiv_user.mdb")), true);
  // Only these three columns are given; every value compared below comes from the defaults of the
  // schema.
  ASSERT_EQ(db.exec(QStringLiteral("INSERT INTO tCommDef (Tag, GroupID, Sequence) VALUES ('Well 7', 1, 1)")), QString());
  const auto row = db.rows(QStringLiteral(
      "SELECT Kiv_Addr, Kiv_Group, App_Addr, App_Group, Comm_Port, Baud_Rate, Parity, Data_Bits, Stop_Bits, "
      "Num_Retries, Timeout, LongerPhoneNumber, IP_PortNumber FROM tCommDef WHERE Tag = 'Well 7'"));
  ASSERT_EQ(row.size(), 1);
  // The one arg() call fills both %1 marks with the text that stands for Null: LongerPhoneNumber
  // and IP_PortNumber have no default value. The other values follow the order of the SELECT, from
  // Kiv_Addr 240 to Timeout 3.0.
  EXPECT_EQ(row[0].join(QLatin1Char(' ')),
            QStringLiteral("240 240 3 1 1 19200 N 8 1.0 3 3.0 %1 %1").arg(TestDb::null()));
}

}  // namespace
