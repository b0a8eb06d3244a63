// The ".960" data object: its defaults, the bounds of its indexed members,
// the store procedures, and a release that never fails.
#include "config_file_fixture.h"

#include "db/recordset.h"
#include "device/device_link_facts.h"
#include "runtime/error.h"
#include "views/file_data_960.h"
#include "views/config_file_960.h"
#include "views/views.h"

#include "db/connection.h"

#include <functional>

namespace {

using cfgtest::ViewsTest;

// Checks clsFileData_960 by itself: every test builds its own object, so what it reads comes from
// the defaults, from a store procedure or from vConfig and vPosition filled in by hand. Display
// tables, program names and identity are reached through as<T>(), while config bytes and positions
// are members of the object. The tests set apart three answers to a bad index or value: an
// rt::Error, an empty or zero reading, and a set that is silently dropped. The last test opens a
// real file, because the closing of rows and connection shows only there.
class FileData : public ViewsTest {};

TEST_F(FileData, StartsWithEmptyDisplaySlotsAndNoOtherLists) {
  clsFileData_960 data;
  // The type slots exist from construction, indexes 0 to 245, and an unfilled one reads 255. Index
  // 246 is the first that fails, as the bounds cases below show.
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayType(0), 255);
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayType(245), 255);
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayName(245), QString());
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayPointType(245), 255);
  EXPECT_EQ(data.LastPointType, -99);
  EXPECT_EQ(data.PointTypeBookmark.toInt(), 0);
  EXPECT_EQ(data.as<UserProgramNames>()->UserProgramName(0), QString());
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayMenuDef(0), QString());
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayTreeDef(0), QString());
  EXPECT_NE(data.UserDataPoints(), nullptr);
  // A null answer tells that the object does not offer the interface, so code that may meet a
  // file's data has to test the pointer first.
  EXPECT_EQ(data.as<CachedDisplays>(), nullptr) << "a file has no cached displays";
}

// One access that must fail. Holding it as a function lets reads, sets and stores with different
// signatures share a table; error is 9 for an index or list that does not fit and 6 for a value
// that does not fit a byte.
struct BoundCase {
  const char* name;
  std::function<void(clsFileData_960&)> call;
  int error;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BoundCase; without it a failure would print the bytes of the struct.
void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

// ViewsTest already brings the test base class, so just the parameter interface is added;
// TestWithParam would bring that base in twice.
class FileDataBounds : public ViewsTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(FileDataBounds, FailWithTheirErrorNumber) {
  clsFileData_960 data;
  // Valid indexes are now 0 to 254, which makes 255 the first one past the end. It also makes
  // index 3 valid, so the case that sets it to 256 can fail on its value alone.
  data.vConfig.assign(255, 0);
  data.vPosition.assign(240, 0);
  try {
    GetParam().call(data);
    FAIL() << "no error";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), GetParam().error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileDataBounds,
    ::testing::Values(
        BoundCase{"DisplayTypeAfterTheSlots", [](clsFileData_960& d) { d.as<UserDisplayTables>()->KivDisplayType(246); }, 9},
        BoundCase{"DisplayNameBelowZero", [](clsFileData_960& d) { d.as<UserDisplayTables>()->KivDisplayName(-1); }, 9},
        BoundCase{"PointTypeTypeBeforeItIsStored", [](clsFileData_960& d) { d.as<UserDisplayTables>()->KivPointTypeType(0); }, 9},
        BoundCase{"PointTypePointTypeBeforeItIsStored", [](clsFileData_960& d) { d.as<UserDisplayTables>()->KivPointTypePointType(0); }, 9},
        BoundCase{"StoreOfNoDisplayTypes", [](clsFileData_960& d) { d.as<UserDisplayTables>()->StoreKivDisplayType({}); }, 9},
        BoundCase{"PositionBelowZero", [](clsFileData_960& d) { d.PointTypePosition(-1); }, 9},
        BoundCase{"ConfigByteAfterTheReply", [](clsFileData_960& d) { d.KivConfig(255); }, 9},
        BoundCase{"ConfigByteSetToMoreThanAByte", [](clsFileData_960& d) { d.KivConfig(3, 256); }, 6},
        BoundCase{"SeriesOfMoreThanAByte", [](clsFileData_960& d) { d.as<DeviceIdentity>()->KivSeries(256); }, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileData, AFailedStoreOrSetKeepsTheOldValue) {
  clsFileData_960 data;
  data.as<DeviceIdentity>()->KivSeries(7);
  // The range check has to come before the assignment: narrowed to a byte first, 256 would be
  // stored as 0 and the 7 lost.
  EXPECT_THROW(data.as<DeviceIdentity>()->KivSeries(256), rt::Error);
  EXPECT_EQ(data.as<DeviceIdentity>()->KivSeries(), 7);
  data.vConfig.assign(255, 0);
  data.KivConfig(3, 9);
  // Narrowed to a byte, -1 would read back as 255 instead of the 9 stored before.
  EXPECT_THROW(data.KivConfig(3, -1), rt::Error);
  EXPECT_EQ(data.KivConfig(3), 9);
  EXPECT_THROW(data.as<UserDisplayTables>()->StoreKivDisplayType({}), rt::Error);
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayType(245), 255);
}

TEST_F(FileData, StoresReplaceTheWholeList) {
  clsFileData_960 data;
  // 256 entries are more than the 246 default slots, so index 255 is readable only if the store
  // takes over the length of the list as well as its values.
  std::vector<std::uint8_t> types(256, 1);
  types[255] = 7;
  data.as<UserDisplayTables>()->StoreKivDisplayType(types);
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayType(255), 7);
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayType(0), 1);
  // A shorter list shrinks the table: indexes 0 to 2 remain, and 3, valid until now, raises an
  // error.
  data.as<UserDisplayTables>()->StoreKivDisplayType({4, 5, 6});
  EXPECT_THROW(data.as<UserDisplayTables>()->KivDisplayType(3), rt::Error);

  data.as<UserProgramNames>()->StoreUserProgramName({QStringLiteral("Gas"), QStringLiteral("Oil")});
  data.as<UserProgramNames>()->StoreUserProgramName({});
  EXPECT_EQ(data.as<UserProgramNames>()->UserProgramName(1), QStringLiteral("Oil")) << "an empty list keeps the names";
  // A program name past the end reads as an empty text, where a display type past the end raises
  // error 9.
  EXPECT_EQ(data.as<UserProgramNames>()->UserProgramName(2), QString());
}

TEST_F(FileData, MenuAndTreeDefinitionsAreSetOneByOne) {
  clsFileData_960 data;
  data.as<UserDisplayTables>()->KivDisplayTreeDef(4, QStringLiteral("lost"));  // no list yet: nothing stored, nothing raised
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayTreeDef(4), QString());
  QStringList menus, trees;
  for (int i = 0; i < 6; ++i) {
    menus << QStringLiteral("m%1").arg(i);
    trees << QStringLiteral("t%1").arg(i);
  }
  // Six entries, indexes 0 to 5. The single setter replaces an entry that exists and does not grow
  // the list, so index 4 changes and index 6 below is dropped without an error.
  data.as<UserDisplayTables>()->StoreKivDisplayMenuDef(menus);
  data.as<UserDisplayTables>()->StoreKivDisplayTreeDef(trees);
  data.as<UserDisplayTables>()->KivDisplayTreeDef(4, QStringLiteral("Station"));
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayTreeDef(4), QStringLiteral("Station"));
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayMenuDef(4), QStringLiteral("m4"));
  data.as<UserDisplayTables>()->KivDisplayMenuDef(6, QStringLiteral("outside"));
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayMenuDef(6), QString());
}

TEST_F(FileData, PositionsAfterTheTableReadAsNone) {
  clsFileData_960 data;
  data.vPosition.assign(240, 3);
  EXPECT_EQ(data.PointTypePosition(239), 3);
  // The table ends at 239. Past it the answer is 0, not an error; an index below zero still raises
  // error 9.
  EXPECT_EQ(data.PointTypePosition(240), 0);
  EXPECT_EQ(data.PointTypePosition(1000), 0);
}

TEST_F(FileData, ReleaseOfAnOpenFileClosesItsRowsAndItsConnection) {
  // A file opened as the main window opens it; whoever still holds its rows
  // or its connection after the data object goes finds them closed, so the
  // file is let go at once.
  const QString file = cfgtest::flagshipFile(6).write(path(QStringLiteral("release.960")));
  cfgtest::OpenedFile opened = cfgtest::openFileView(file, false, false);
  ASSERT_EQ(opened.result, 0) << messageTexts().join(QLatin1Char('|')).toStdString();
  // The test's own shared pointers keep both objects alive after the data object goes, so their
  // state can still be asked. They must be closed by the release itself, not by their last holder
  // letting go.
  const std::shared_ptr<db::Connection> connection = opened.data().cnConfigDB;
  const std::shared_ptr<db::Recordset> rows = opened.data().rsConfigData;
  ASSERT_TRUE(connection && connection->isOpen());
  ASSERT_TRUE(rows && rows->State() == db::ObjectState::Open);
  // A weak pointer, so that the test does not itself keep the data object alive.
  const std::weak_ptr<ConfigDataStore> data = opened.reader->ConfigData();
  // The registry, the view and the reader all have to let go before the data object can be
  // expected to be gone.
  gViews().Remove(opened.view->Key());
  opened.view.reset();
  opened.reader.reset();
  ASSERT_TRUE(data.expired()) << "held by " << data.use_count();
  EXPECT_FALSE(connection->isOpen());
  EXPECT_EQ(rows->State(), db::ObjectState::Closed);
  EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(QLatin1Char('|')).toStdString();
  // A holder that was never filled is released just the same.
  auto empty = std::make_unique<clsFileData_960>();
  empty.reset();
}

}  // namespace
