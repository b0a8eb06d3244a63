// The device header read from a simulated device of each family: the points
// asked for, the trimmed station name, the operator, the firmware version and
// the upload time built from the device clock with carry.
#include "device_fixture.h"
#include "logs_fixture.h"
#include "sim_points.h"

#include "device/kiv_header.h"
#include "dictionary/db_support.h"

#include <QDir>
#include <QTemporaryDir>

using namespace KivReadWriteSupport;
using namespace devicetest;

namespace {

// The record is filled from several sources, and the fixture sets up each of them: the device's
// store, the program data with its record sets, and the session's user name.
class DeviceHeader : public DeviceTest {
 protected:
  // The order matters: the databases are copied before they are opened, and the version is set
  // before the two lookups, which take the data as it stands. The firmware version and the user
  // name are padded with blanks on purpose, to show that the header trims them.
  void useDevice(std::uint8_t kivType, const QString& version) {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    setUpDevice(kivType);
    openProgramDatabases(dir.path());
    typePoints(QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")), kivType, version);
    data->KivProtocolVersion = version;
    data->FirmwareVersion = QStringLiteral(" 2.10 ");
    data->rsKivParameters = DbSupport::GetKivParameterDef(*data);
    data->rsKivPointTypes = DbSupport::GetKivPointTypes(*data);
    app::session().setUserName(QStringLiteral(" LOI "));
  }
  // The databases are closed last because the record sets held in the data were read from them.
  void TearDown() override {
    DeviceTest::TearDown();
    closeProgramDatabases();
  }
  void setByte(int pointType, int parameter, int value) {
    ASSERT_TRUE(store->setValue(pointType, 0, parameter, QByteArray(1, static_cast<char>(value))));
  }
  // The five values go to parameters 0 to 4 in order and are stored unchecked, so an impossible
  // clock can be set. The year is passed as bytes because its length depends on the device.
  void setClock(int pointType, std::initializer_list<int> secMinHourDayMonth, const QByteArray& year) {
    int p = 0;
    for (int v : secMinHourDayMonth) setByte(pointType, p++, v);
    ASSERT_TRUE(store->setValue(pointType, 0, 5, year));
  }

  QTemporaryDir dir;
};

}  // namespace

TEST_F(DeviceHeader, FlagshipDeviceAsksForPointTypes91And136) {
  useDevice(6, QStringLiteral("3.30"));
  setByte(91, 0, 12);
  setByte(91, 1, 3);
  ASSERT_TRUE(store->setValue(91, 0, 2, QByteArray("  Well 7").leftJustified(20, ' ')));
  // The year follows the length the parameter was typed with: 0x07D9, low byte first, or the
  // single byte 9. Both stand for 2009.
  const QByteArray year = store->parameter(136, 5)->length == 2 ? bytes({0xD9, 0x07}) : bytes({9});
  setClock(136, {0, 61, 10, 29, 2}, year);

  KivHeaderRecord header;
  ASSERT_TRUE(GetKivHeader(*view, header).ok());
  ASSERT_EQ(requests().size(), 1);
  const QByteArray request = requests().at(0);
  // The data starts with the number of points, 9, followed by three bytes for each: point type, 0
  // and parameter. That makes 1 + 27 = 28 bytes.
  EXPECT_EQ(request.mid(frame::kPosData, 1 + 3 * 9),
            bytes({9, 91, 0, 0, 91, 0, 1, 91, 0, 2, 136, 0, 0, 136, 0, 1, 136, 0, 2, 136, 0, 3, 136, 0, 4, 136, 0, 5}));
  EXPECT_EQ(header.KivType, 6);
  EXPECT_EQ(header.KivAddress, 12);
  EXPECT_EQ(header.KivGroup, 3);
  EXPECT_EQ(header.StationName, QStringLiteral("Well 7"));
  // The operator and the firmware version are not among the nine points asked for; they come from
  // the session and the program data.
  EXPECT_EQ(header.Operator, QStringLiteral("LOI"));
  EXPECT_EQ(header.FirmwareVersion, QStringLiteral("2.10"));
  // 29 February 2009 does not exist, and minute 61 carries: 1 March 2009 11:01:00.
  EXPECT_EQ(header.TimeUploaded.date(), QDate(2009, 3, 1));
  EXPECT_EQ(header.TimeUploaded.time(), QTime(11, 1, 0));
}

TEST_F(DeviceHeader, OlderDeviceAsksForPointTypes15And12) {
  useDevice(3, QStringLiteral("1.00"));
  setByte(15, 0, 1);
  setByte(15, 1, 2);
  // A one-byte year of 24 has to be read as 2024.
  setClock(12, {30, 20, 10, 5, 3}, bytes({24}));
  KivHeaderRecord header;
  ASSERT_TRUE(GetKivHeader(*view, header).ok());
  const QByteArray request = requests().at(0);
  // Offset 1 is the point type of the first triple. Offset 10 is 1 + 3 * 3, the fourth triple,
  // where the clock begins after address, group and station name.
  EXPECT_EQ(static_cast<std::uint8_t>(request[frame::kPosData + 1]), 15);
  EXPECT_EQ(static_cast<std::uint8_t>(request[frame::kPosData + 10]), 12);
  EXPECT_EQ(header.TimeUploaded, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::UTC));
}

TEST_F(DeviceHeader, UnansweredReadLeavesTheRecord) {
  useDevice(3, QStringLiteral("1.00"));
  sim->injectFault({kivsim::FaultKind::ErrorReply, 3}, 10);
  KivHeaderRecord header;
  // The name set beforehand would be lost if the record were cleared or partly filled before the
  // read had succeeded.
  header.StationName = QStringLiteral("before");
  EXPECT_FALSE(GetKivHeader(*view, header).ok());
  EXPECT_EQ(header.StationName, QStringLiteral("before"));
}
