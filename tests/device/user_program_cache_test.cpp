// The user-program definition cache against a fresh kiv_user_program.mdb:
// programs, point types and parameters stored once however often a device
// connects and loaded into the next connection, the slots and device types
// that are never cached, and user display bytes kept exactly.
#include "device_fixture.h"
#include "series_support_fixture.h"

#include "db/connection.h"
#include "db/statement.h"
#include "device/kiv_user_program_db.h"
#include "dictionary/user_data_points.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace devicetest;
using namespace UserProgramDbSupport;

namespace {

class UserProgramCache : public DeviceTest {
 protected:
  void SetUp() override { useDevice(6); }

  void TearDown() override {
    DeviceTest::TearDown();
    setProgramDatabaseFolder(testdb::processDatabaseDir());
  }

  // A device of `kivType` with two program slots, a fresh cache file, and metadata whose
  // slot 0 runs "Liquid" with point types 60 and 61.
  void useDevice(std::uint8_t kivType) {
    setUpDevice(kivType);
    ASSERT_TRUE(dir.isValid());
    const QString cache = QDir(dir.path()).filePath(QStringLiteral("kiv_user_program.mdb"));
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    setProgramDatabaseFolder(dir.path());
    ASSERT_EQ(userProgramDbFile(), cache);
    device->setNumPoints(94, 2);
    device->setNumPoints(60, 1);
    device->setNumPoints(61, 1);
    ASSERT_EQ(kiv->ReadConfig(rx, rxLen, true), 0);
    data->KivType = kivType;
    fillMetadata(*data);
    status->textHistory.clear();
    messages->clear();
  }

  void fillMetadata(clsKivData& d, const QString& name = QStringLiteral("Liquid")) {
    d.as<UserProgramNames>()->StoreUserProgramName({name, QStringLiteral("No Program")});
    d.as<UserProgramTable>()->StoreUserProgramVersion({QStringLiteral("1.02"), QString()});
    d.as<UserProgramTable>()->StoreUserProgramDate({QStringLiteral("05/06/2024"), QString()});
    d.as<UserProgramTable>()->StoreUserProgramId({0, 0});
    std::vector<std::uint8_t> kinds(256, 255);
    kinds[60] = 0;
    kinds[61] = 0;
    d.as<UserDisplayTables>()->StoreKivPointTypeType(kinds);
    std::vector<std::uint8_t> owners(clsKivData::kInitialDisplayCount, 255);
    owners[0] = 0;  // display 1 belongs to slot 0
    owners[1] = 1;  // display 2 to the empty slot
    d.as<UserDisplayTables>()->StoreKivDisplayType(owners);
    QStringList names(clsKivData::kInitialDisplayCount);
    names[0] = QStringLiteral("Tanks");
    names[1] = QStringLiteral("Other");
    d.as<UserDisplayTables>()->StoreKivDisplayName(names);
  }

  // The user point types the device read: 60 with three parameters, 61 with one.
  void defineUserPoints(clsUserDataPoints& points) {
    addType(points, 60, QStringLiteral(" Tank Gauging "), {{"FL", 4, "LEVEL", "Level"},
                                                          {"AC", 10, "TAG", "Tag"},
                                                          {"UINT8", 1, "MODE", "Mode"}});
    addType(points, 61, QStringLiteral("Ticket"), {{"UINT32", 4, "NUM", "Number"}});
  }

  struct Param {
    const char* type;
    int length;
    const char* abbrev;
    const char* name;
  };
  void addType(clsUserDataPoints& points, int pointType, const QString& description, std::vector<Param> params) {
    const int k = points.Count();
    auto udp = points.Add(QStringLiteral("UDP") + QString::number(k), static_cast<qint16>(pointType), description, 0);
    ASSERT_NE(udp, nullptr);
    udp->PointType = static_cast<qint16>(pointType);
    udp->NumberOfParameters = static_cast<qint16>(params.size());
    udp->Description = description;
    for (std::size_t j = 0; j < params.size(); ++j) {
      UserParameterDef def;
      def[0] = pointType;
      def[1] = params[j].length;
      def[2] = 0;
      def[3] = QStringLiteral("R/W");
      def[4] = QString::fromLatin1(params[j].type);
      def[5] = 0;
      def[6] = 0;
      def[7] = static_cast<int>(j);
      def[8] = QString::fromLatin1(params[j].abbrev);
      def[9] = QString::fromLatin1(params[j].name);
      points.StoreParameterDef_960(static_cast<qint16>(k + 1), def);
    }
  }

  db::Connection cache() { return db::Connection(userProgramDbFile(), db::OpenMode::ReadWrite); }
  int rows(const char* table) {
    return cache().scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(table)).toInt();
  }
  QList<int> rowCounts() { return {rows("tUserProgram"), rows("tPointTypesUserData"), rows("tParametersUserData")}; }

  // A second connection to a device running the same programs: fresh metadata.
  std::shared_ptr<clsKivData> reconnect(const QString& name = QStringLiteral("Liquid")) {
    auto fresh = std::make_shared<clsKivData>();
    fresh->KivType = data->KivType;
    fresh->StoreKivConfig(std::span<const std::uint8_t>(rx.data(), static_cast<std::size_t>(rxLen)));
    fillMetadata(*fresh, name);
    kiv->ConfigData(fresh);
    return fresh;
  }

  // The parameter rows of the view's scratch database, by point type and parameter.
  static QList<QStringList> scratchParameters(clsUserDataPoints& points) {
    db::Statement st(points.cnUdpDb(), QStringLiteral("SELECT UdpIndex, PointType, Parameter, Access, DataType, Length, "
                                                      "Abbrev, Name FROM main.tParametersUserData ORDER BY PointType, Parameter"));
    QList<QStringList> out;
    while (st.step()) {
      QStringList row;
      for (int i = 0; i < 8; ++i) row << st.column(i).text();
      out << row;
    }
    return out;
  }

  QTemporaryDir dir;
};

TEST_F(UserProgramCache, ConnectingTwiceStoresEachDefinitionOnce) {
  defineUserPoints(*data->UserDataPoints());
  EXPECT_FALSE(UserProgramDbDataPut(*kiv));
  EXPECT_EQ(rowCounts(), (QList<int>{1, 2, 4}));
  EXPECT_GE(data->as<UserProgramTable>()->UserProgramId(0), 1);
  EXPECT_EQ(data->as<UserProgramTable>()->UserProgramId(1), 0) << "the empty slot is skipped";
  {
    db::Connection cn = cache();
    db::Statement st(cn, QStringLiteral("SELECT KivType, Name, Version, Date, PointType FROM tUserProgram"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.column(0).toInt(), 6);
    EXPECT_EQ(st.column(1).text(), QStringLiteral("Liquid"));
    EXPECT_EQ(st.column(2).text(), QStringLiteral("1.02"));
    EXPECT_EQ(st.column(3).text(), QStringLiteral("05/06/2024"));
    EXPECT_EQ(st.column(4).text(), QStringLiteral("60 61"));
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT Description FROM tPointTypesUserData WHERE PointType = 60")).text(),
              QStringLiteral("Tank Gauging"));
  }
  EXPECT_FALSE(UserProgramDbDataPut(*kiv));
  EXPECT_EQ(rowCounts(), (QList<int>{1, 2, 4}));

  // The second connection finds everything in the cache.
  const auto second = reconnect();
  status->textHistory.clear();
  EXPECT_FALSE(UserProgramDbDataGet(*kiv));
  clsUserDataPoints& loaded = *second->UserDataPoints();
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.Item(1)->PointType, 60);
  EXPECT_EQ(loaded.Item(1)->NumberOfParameters, 3);
  EXPECT_EQ(loaded.Item(1)->Description, QStringLiteral("Tank Gauging"));
  EXPECT_EQ(loaded.Item(1)->PointTypeType, 0);
  EXPECT_EQ(loaded.Item(2)->PointType, 61);
  EXPECT_EQ(scratchParameters(loaded),
            (QList<QStringList>{{"1", "60", "0", "R/W", "FL", "4", "LEVEL", "Level"},
                                {"1", "60", "1", "R/W", "AC", "10", "TAG", "Tag"},
                                {"1", "60", "2", "R/W", "UINT8", "1", "MODE", "Mode"},
                                {"2", "61", "0", "R/W", "UINT32", "4", "NUM", "Number"}}));
  EXPECT_EQ(second->as<UserProgramTable>()->UserProgramId(0), data->as<UserProgramTable>()->UserProgramId(0));
  EXPECT_TRUE(statusTexts().contains(QStringLiteral("***** Loading ***** Liquid Parameters from Database.")));
  EXPECT_FALSE(UserProgramDbDataPut(*kiv));
  EXPECT_FALSE(UserProgramDbDataGet(*kiv));
  EXPECT_EQ(loaded.Count(), 2) << "a point type the view defines is not added again";
  EXPECT_EQ(rowCounts(), (QList<int>{1, 2, 4}));
  EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(UserProgramCache, ANewVersionOrPointTypeListIsAnotherProgram) {
  defineUserPoints(*data->UserDataPoints());
  EXPECT_FALSE(UserProgramDbDataPut(*kiv));
  data->as<UserProgramTable>()->StoreUserProgramVersion({QStringLiteral("1.03"), QString()});
  EXPECT_FALSE(UserProgramDbDataPut(*kiv));
  std::vector<std::uint8_t> kinds(256, 255);
  kinds[60] = 0;
  data->as<UserDisplayTables>()->StoreKivPointTypeType(kinds);
  EXPECT_FALSE(UserProgramDbDataPut(*kiv));
  EXPECT_EQ(rows("tUserProgram"), 3);
  EXPECT_EQ(rows("tPointTypesUserData"), 5);
}

TEST_F(UserProgramCache, NothingCachedMeansNothingLoadedOrShown) {
  const auto second = reconnect();
  second->as<UserProgramTable>()->SetUserProgramId(0, -3);
  EXPECT_FALSE(UserProgramDbDataGet(*kiv));
  EXPECT_EQ(second->UserDataPoints()->Count(), 0);
  EXPECT_EQ(second->as<UserProgramTable>()->UserProgramId(0), -3);
  EXPECT_TRUE(statusTexts().isEmpty());
  EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(UserProgramCache, PutStoresTrimmedTextsButGetAsksWithTheTextsAsHeld) {
  data->as<UserProgramNames>()->StoreUserProgramName({QStringLiteral("  Liquid "), QString()});
  defineUserPoints(*data->UserDataPoints());
  EXPECT_FALSE(UserProgramDbDataPut(*kiv));
  EXPECT_EQ(cache().scalar(QStringLiteral("SELECT Name FROM tUserProgram")).text(), QStringLiteral("Liquid"));
  const auto untrimmed = reconnect(QStringLiteral("  Liquid "));
  EXPECT_FALSE(UserProgramDbDataGet(*kiv));
  EXPECT_EQ(untrimmed->UserDataPoints()->Count(), 0);
  const auto trimmed = reconnect();
  EXPECT_FALSE(UserProgramDbDataGet(*kiv));
  EXPECT_EQ(trimmed->UserDataPoints()->Count(), 2);
}

TEST_F(UserProgramCache, OnlyTheFlagshipAndSmallSeriesAreCached) {
  for (const std::uint8_t kivType : {2, 3, 8}) {
    useDevice(kivType);
    defineUserPoints(*data->UserDataPoints());
    QFile::remove(userProgramDbFile());  // never opened: no message about a missing file
    EXPECT_FALSE(UserProgramDbDataPut(*kiv));
    EXPECT_TRUE(messages->texts().isEmpty()) << int(kivType);
  }
}

TEST_F(UserProgramCache, SmallSeriesProgramsNeedPointTypesTheDeviceHas) {
  struct Case {
    const char* name;
    std::vector<int> owned;  // point types slot 0 owns
    int programs;
  };
  const Case cases[] = {
      {"listed types with points", {60, 61}, 1},
      {"no point type listed", {}, 0},
      {"a listed type without points", {60, 62}, 0},
  };
  for (const Case& c : cases) {
    useDevice(10);
    std::vector<std::uint8_t> kinds(256, 255);
    for (int t : c.owned) kinds[static_cast<std::size_t>(t)] = 0;
    data->as<UserDisplayTables>()->StoreKivPointTypeType(kinds);
    defineUserPoints(*data->UserDataPoints());
    EXPECT_FALSE(UserProgramDbDataPut(*kiv));
    EXPECT_EQ(rows("tUserProgram"), c.programs) << c.name;
    EXPECT_EQ(rows("tPointTypesUserData"), c.programs == 0 ? 0 : 2) << c.name;
  }
}

TEST_F(UserProgramCache, CachedParametersWithGapsAndBeyondTheCount) {
  defineUserPoints(*data->UserDataPoints());
  EXPECT_FALSE(UserProgramDbDataPut(*kiv));
  cache().execute(QStringLiteral("DELETE FROM tParametersUserData WHERE Parameter = 1"));
  auto second = reconnect();
  EXPECT_FALSE(UserProgramDbDataGet(*kiv));
  const QList<QStringList> params = scratchParameters(*second->UserDataPoints());
  ASSERT_EQ(params.size(), 4);
  EXPECT_EQ(params[1], (QStringList{"1", "60", "1", "", "", "0", "", ""})) << "the missing number is empty";

  // A parameter number past its point type's count: the cache is damaged, said with the row.
  cache().execute(QStringLiteral("UPDATE tParametersUserData SET Parameter = 9 WHERE Parameter = 2"));
  second = reconnect();
  const std::optional<rt::Failure> damaged = UserProgramDbDataGet(*kiv);
  ASSERT_TRUE(damaged);
  EXPECT_EQ(damaged->kind, rt::FailureKind::FileRefused);
  EXPECT_TRUE(damaged->sentence.startsWith(QStringLiteral("The user program cache \"")));
  EXPECT_TRUE(damaged->sentence.contains(QStringLiteral(" could not be read: Parameter 9 of point type ")))
      << damaged->sentence.toStdString();
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(UserProgramCache, AFailedPutKeepsNothing) {
  defineUserPoints(*data->UserDataPoints());
  cache().execute(QStringLiteral("DROP TABLE tParametersUserData"));
  const std::optional<rt::Failure> failed = UserProgramDbDataPut(*kiv);
  ASSERT_TRUE(failed);
  // A cache without its table is the program's own file gone wrong: the report names the routine.
  EXPECT_TRUE(failed->sentence.startsWith(QStringLiteral("UserProgramDbDataPut Error "))) << failed->sentence.toStdString();
  EXPECT_TRUE(messages->messages.empty());
  EXPECT_EQ(rows("tUserProgram"), 0);
  EXPECT_EQ(rows("tPointTypesUserData"), 0);
  EXPECT_EQ(data->as<UserProgramTable>()->UserProgramId(0), 0);
}

// --- display bytes ------------------------------------------------------------------------------

class DisplayCache : public UserProgramCache {
 protected:
  void SetUp() override {
    UserProgramCache::SetUp();
    defineUserPoints(*data->UserDataPoints());
    EXPECT_FALSE(UserProgramDbDataPut(*kiv));
    ASSERT_GE(data->as<UserProgramTable>()->UserProgramId(0), 1);
  }
  static QByteArray pattern(int size) {
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i) out[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    return out;
  }
};

TEST_F(DisplayCache, BytesComeBackExactlyAndSplitAfter65536) {
  QByteArray every;
  for (int b = 0; b < 256; ++b) every.append(static_cast<char>(b));
  struct Case {
    QByteArray bytes;
    int inData, inData2;
  };
  const Case cases[] = {
      {every, 256, 0},
      {pattern(65536), 65536, 0},
      {pattern(65537), 65536, 1},
      {pattern(200000), 65536, 200000 - 65536},
  };
  for (const Case& c : cases) {
    cache().execute(QStringLiteral("DELETE FROM tKivDisplay"));
    ASSERT_TRUE(UserProgramDbDisplayPut(*view, 1, c.bytes)) << c.bytes.size();
    db::Connection cn = cache();
    db::Statement st(cn, QStringLiteral("SELECT length(Data), coalesce(length(Data2), 0), typeof(Data), Name FROM tKivDisplay"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.column(0).toInt(), c.inData);
    EXPECT_EQ(st.column(1).toInt(), c.inData2);
    EXPECT_EQ(st.column(2).text(), QStringLiteral("blob"));
    EXPECT_EQ(st.column(3).text(), QStringLiteral("Tanks"));
    QByteArray back;
    ASSERT_TRUE(UserProgramDbDisplayGet(*view, 1, back));
    EXPECT_EQ(back, c.bytes) << c.bytes.size();
  }
  EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(DisplayCache, DisplaysOfProgramsTheCacheDoesNotKnowAreNeitherStoredNorTaken) {
  QByteArray buf("unchanged");
  EXPECT_FALSE(UserProgramDbDisplayPut(*view, 2, pattern(10))) << "the empty slot's display";
  EXPECT_FALSE(UserProgramDbDisplayGet(*view, 2, buf));
  data->as<UserProgramTable>()->SetUserProgramId(0, 0);
  EXPECT_FALSE(UserProgramDbDisplayPut(*view, 1, pattern(10)));
  seriestest::FileView file(kiv.get());
  EXPECT_FALSE(UserProgramDbDisplayPut(file, 1, pattern(10)));
  EXPECT_FALSE(UserProgramDbDisplayGet(file, 1, buf));
  EXPECT_FALSE(UserProgramDbDisplayDelete(file, 1));
  EXPECT_EQ(buf, QByteArray("unchanged"));
  EXPECT_EQ(rows("tKivDisplay"), 0);
}

TEST_F(DisplayCache, AnotherDeviceRunningAnotherVersionGetsNoDisplay) {
  ASSERT_TRUE(UserProgramDbDisplayPut(*view, 1, pattern(50)));
  const auto other = reconnect();
  other->as<UserProgramTable>()->StoreUserProgramVersion({QStringLiteral("2.00"), QString()});
  view = std::make_unique<TestView>(kiv.get(), other.get(), 6);
  EXPECT_FALSE(UserProgramDbDataGet(*kiv));
  QByteArray buf;
  EXPECT_FALSE(UserProgramDbDisplayGet(*view, 1, buf));
  EXPECT_TRUE(buf.isEmpty());
}

TEST_F(DisplayCache, EmptyRowsAreNoDisplayAndDeleteTakesOneRow) {
  ASSERT_TRUE(UserProgramDbDisplayPut(*view, 1, QByteArray()));
  QByteArray buf("kept");
  EXPECT_FALSE(UserProgramDbDisplayGet(*view, 1, buf));
  EXPECT_EQ(buf, QByteArray("kept"));
  ASSERT_TRUE(UserProgramDbDisplayPut(*view, 1, pattern(5)));
  EXPECT_EQ(rows("tKivDisplay"), 2);
  EXPECT_TRUE(UserProgramDbDisplayDelete(*view, 1));
  EXPECT_EQ(rows("tKivDisplay"), 1);
  EXPECT_TRUE(UserProgramDbDisplayGet(*view, 1, buf));
  EXPECT_EQ(buf, pattern(5));
  EXPECT_TRUE(UserProgramDbDisplayDelete(*view, 1));
  EXPECT_FALSE(UserProgramDbDisplayDelete(*view, 1));
}

}  // namespace
