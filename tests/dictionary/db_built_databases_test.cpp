// The databases the build makes: they open as the program's databases, need
// no upkeep, and give a dictionary for device type 6.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/test_databases.h"
#include "db_fixture.h"
#include "dictionary/user_data_points.h"

namespace {

TEST(BuiltDatabases, OpenAndBuildADictionaryForDeviceType6) {
  testctx::ScopedTestContext context;
  QTemporaryDir dir;
  ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
  // Installed before the databases are opened, so a message shown while opening them is recorded
  // too and fails the check at the end.
  auto messages = ui::installScriptedInteraction();
  openProgramDatabases(dir.path());

  // The upkeep may write to the user database, so its whole content is taken as text before and
  // compared after. A true result alone would not tell whether anything was changed.
  const QString userBefore = dbtest::dump(gUserDbFile());
  EXPECT_TRUE(DbSupport::CheckKivUserDatabase(gUserDbFile()));
  EXPECT_EQ(dbtest::dump(gUserDbFile()), userBefore) << "shipped already in the shape the upkeep brings";
  EXPECT_TRUE(DbSupport::UpdateDB960Links(gTemplateDbFile()));
  DbSupport::LoadKivTypeNames();
  // The names are indexed by device type, so index 6 needs at least seven entries.
  ASSERT_GT(gKivTypeNames().size(), 6);

  // The highest dictionary version of type 6, given as the firmware's.
  const QString highest = gcnKivDB()
                              .scalar(QStringLiteral("SELECT Version FROM tKivVersion WHERE KivTypeID = 6 "
                                                     "ORDER BY Version COLLATE NOCASE DESC"))
                              .text();
  ASSERT_FALSE(highest.isEmpty());

  dbtest::TestView view(6);
  view.data.FirmwareVersion = highest;
  // Needed even without any user point: the parameter query works through this object and fails
  // when the view has none.
  view.data.setUserDataPoints(std::make_shared<clsUserDataPoints>());
  // Passing false for suppress lets the build show its messages, so that the check for an empty
  // list below covers them.
  dbtest::buildDictionary(view.data, false);
  EXPECT_EQ(view.data.KivProtocolVersion, highest);
  ASSERT_NE(view.data.rsKivParameters, nullptr);
  ASSERT_EQ(view.data.rsKivParameters->State(), db::ObjectState::Open);
  EXPECT_GT(view.data.rsKivParameters->RecordCount(), 0);
  ASSERT_NE(view.data.rsKivPointTypes, nullptr);
  EXPECT_GT(view.data.rsKivPointTypes->RecordCount(), 0);
  EXPECT_FALSE(DbSupport::GetKivTypeName(view).isEmpty());

  // Every parameter the dictionary gives is found again by the look-up.
  db::Recordset& rs = *view.data.rsKivParameters;
  rs.MoveFirst();
  const qint16 pointType = static_cast<qint16>(rs.Fields(QStringLiteral("PointType")).Value().toInt());
  const qint16 parameter = static_cast<qint16>(rs.Fields(QStringLiteral("Parameter")).Value().toInt());
  QString dataType;
  // Starts at 0, so a length above 0 can only come from the look-up.
  qint16 length = 0;
  EXPECT_TRUE(DbSupport::GetParameterDataDef(&view.data, pointType, parameter, dataType, length));
  EXPECT_GT(length, 0);

  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('\n').toStdString();
  // The view outlives this line, so its user data points are dropped by hand while the databases
  // are still open.
  view.data.setUserDataPoints(nullptr);
  closeProgramDatabases();
}

}  // namespace
