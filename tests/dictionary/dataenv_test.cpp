// The program-wide data environments: alarm and event texts read once,
// unit captions, range limits, FST command lists and the device directory's
// tables, each created on first use.
#include <gtest/gtest.h>

#include "db_fixture.h"

namespace {

// Each test starts on fresh databases from the base fixture. The environments are created by the
// first DataEnv1() or DataEnv2() call, so a test that wants them to see changed tables has to call
// onKiv before that first call.
class DataEnvironments : public dbtest::DictionaryDatabases {
 protected:
  // Runs on a connection of its own, which closes when the function returns. An environment
  // already created keeps the alarm texts it has read, whatever is changed here.
  void onKiv(const QString& sql) {
    db::Connection kiv(gKivDbFile());
    kiv.executeScript(sql);
  }
};

// The table holds codes 0 to 4, so 5 is the first position past the end and -1 the last one before
// the start. Both give a null string and no message.
TEST_F(DataEnvironments, AlarmTextsByPositionInCodeOrder) {
  DataEnvironment1& env = DataEnv1();
  EXPECT_EQ(env.AlarmDescription960(0), QStringLiteral("Alarm Zero"));
  EXPECT_EQ(env.AlarmDescription960(4), QStringLiteral("Alarm Four"));
  EXPECT_EQ(env.AlarmDescription960(5), QString());
  EXPECT_EQ(env.AlarmDescription960(-1), QString());
  EXPECT_TRUE(messages->messages.empty());
}

// The codes run from 3 to 9 with gaps. 2 and 10 lie just outside, and the two limits of qint16
// would show an index calculation that overflows.
TEST_F(DataEnvironments, EventTextsByCode) {
  DataEnvironment1& env = DataEnv1();
  struct Case {
    qint16 code;
    const char* text;
  } cases[] = {
      {3, "Event Three"}, {5, "Event Five"}, {9, "Event Nine"}, {2, ""}, {10, ""}, {-32768, ""}, {32767, ""},
      // Codes inside the range without a row of their own have no text (not
      // the lowest code's).
      {4, ""}, {6, ""}, {8, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(env.EventDescription960(c.code), QString::fromLatin1(c.text)) << c.code;
}

TEST_F(DataEnvironments, EmptyTablesGiveNoTexts) {
  // With no rows there is no lowest or highest code to compare with, so even 0 must not reach an
  // element.
  onKiv(QStringLiteral("DELETE FROM tAlarmCodes; DELETE FROM tEventCodes;"));
  DataEnvironment1& env = DataEnv1();
  for (qint16 code : {qint16(-1), qint16(0), qint16(1), qint16(3)}) {
    EXPECT_EQ(env.AlarmDescription960(code), QString());
    EXPECT_EQ(env.EventDescription960(code), QString());
  }
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DataEnvironments, AFailingStepIsKeptForTheStartUpAndTheOthersRun) {
  // Dropping the table makes the step that opens rsGasUnits fail, while the ranges and both text
  // lists do not need it.
  onKiv(QStringLiteral("DROP TABLE tUnits;"));
  DataEnvironment1& env = DataEnv1();
  EXPECT_TRUE(messages->messages.empty());
  // The assertion has to come first, because the next lines dereference the failure.
  ASSERT_TRUE(env.startFailure());
  EXPECT_TRUE(env.startFailure()->sentence.startsWith(QStringLiteral("DataEnv1:Initialize Error ")))
      << env.startFailure()->sentence.toStdString();
  EXPECT_EQ(env.rsGasUnits.State(), db::ObjectState::Closed);
  EXPECT_EQ(env.rsRange_960.State(), db::ObjectState::Open);
  EXPECT_EQ(env.AlarmDescription960(1), QStringLiteral("Alarm One"));
  EXPECT_EQ(env.EventDescription960(9), QStringLiteral("Event Nine"));
}

TEST_F(DataEnvironments, TextsAreReadOnceUntilTheEnvironmentsEnd) {
  DataEnvironment1& env = DataEnv1();
  EXPECT_EQ(&DataEnv1(), &env);
  // The new text is in the file at once, but the environment goes on answering from what it read
  // when it was created.
  onKiv(QStringLiteral("UPDATE tAlarmCodes SET Description = 'Changed' WHERE AlarmCode = 0;"));
  EXPECT_EQ(DataEnv1().AlarmDescription960(0), QStringLiteral("Alarm Zero"));
  // The reference env is not used from here on. The next DataEnv1() call creates an environment
  // that reads the table again.
  endDataEnvironments();
  EXPECT_EQ(DataEnv1().AlarmDescription960(0), QStringLiteral("Changed"));
}

TEST_F(DataEnvironments, UnitsAndRangesAsTheirUsersSearchThem) {
  DataEnvironment1& env = DataEnv1();
  env.rsGasUnits.MoveFirst();
  env.rsGasUnits.Find(QStringLiteral("[Parameter]=902"));
  ASSERT_FALSE(env.rsGasUnits.Eof());
  EXPECT_EQ(env.rsGasUnits.Fields(QStringLiteral("English")).Value().text(), QStringLiteral("IN H2O"));
  EXPECT_EQ(env.rsGasUnits.Fields(QStringLiteral("Metric")).Value().text(), QStringLiteral("kPa"));

  env.rsRange_960.Filter(QStringLiteral("[PointType]=3 AND [Parameter]=2"));
  // Of the parameters only point type 3, parameter 2 has a RangeCheckID, so qRange_960 has one
  // row. The view casts the limit to text, which is why 100.0 is compared as a string.
  ASSERT_EQ(env.rsRange_960.RecordCount(), 1);
  EXPECT_EQ(env.rsRange_960.Fields(QStringLiteral("High")).Value().text(), QStringLiteral("100.0"));
  // The recordset belongs to the environment and not to this caller, so the filter is taken off
  // again after use.
  env.rsRange_960.Filter(QString());
}

TEST_F(DataEnvironments, FstCommandListsOpenWhenTheirUsersOpenThem) {
  DataEnvironment1& env = DataEnv1();
  EXPECT_EQ(env.rsFstCommandList.State(), db::ObjectState::Closed);
  env.openFstCommandList();
  QStringList commands;
  for (; !env.rsFstCommandList.Eof(); env.rsFstCommandList.MoveNext())
    commands << env.rsFstCommandList.Fields(QStringLiteral("CMD")).Value().text();
  // END has a NULL category and is listed all the same, since this list does not go by category.
  EXPECT_EQ(commands, QStringList({"+", "-", "AND", "END"}));

  // Categories with at least one command, and the commands related to them.
  env.openFstCategories();
  QStringList categories;
  for (; !env.rsFstCategories.Eof(); env.rsFstCategories.MoveNext())
    categories << env.rsFstCategories.Fields(QStringLiteral("Description")).Value().text();
  // Category 3, "Empty", has no command and is left out. The order is that of the category
  // numbers, not of the names.
  EXPECT_EQ(categories, QStringList({"Math", "Logic"}));
  EXPECT_EQ(env.rsFstCommands.FieldNames(), QStringList({"CategoryID", "CMD", "DESC"}));
  env.rsFstCommands.Filter(QStringLiteral("CategoryID = 1"));
  EXPECT_EQ(env.rsFstCommands.RecordCount(), 2);
  EXPECT_EQ(env.rsFstCommands.Fields(QStringLiteral("DESC")).Value().text(), QStringLiteral("Add"));
}

TEST_F(DataEnvironments, TheDeviceDirectoryEditsItsTablesThroughTheSecondEnvironment) {
  DataEnvironment2& env = DataEnv2();
  EXPECT_FALSE(env.cnnKivUserDB.isOpen()) << "nothing opens before the device directory does";
  env.openCommDef();
  env.openGroupDef();
  EXPECT_TRUE(env.cnnKivUserDB.isOpen());
  EXPECT_EQ(env.rstGroupDef.RecordCount(), 1);
  // The seeded devices have the numbers 1 and 2, so 3 is free as the primary key. Timeout is left
  // unset on purpose, and its value is read back after Update.
  env.rstCommDef.AddNew();
  env.rstCommDef.Fields(QStringLiteral("KivID")) = db::Value(3);
  env.rstCommDef.Fields(QStringLiteral("Tag")) = db::Value(QStringLiteral("Well 9"));
  env.rstCommDef.Update();
  EXPECT_EQ(env.rstCommDef.Fields(QStringLiteral("Timeout")).Value().toDouble(), 3.0) << "the table's default";
  // Ending the environments first means the row is then read from the file through a separate
  // connection, not from the recordset that wrote it.
  endDataEnvironments();
  db::Connection user(gUserDbFile(), db::OpenMode::ReadOnly);
  EXPECT_EQ(user.scalar(QStringLiteral("SELECT Tag FROM tCommDef WHERE KivID = 3")).text(), QStringLiteral("Well 9"));
}

}  // namespace
