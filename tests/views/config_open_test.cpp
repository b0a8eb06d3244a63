// Opening ".960" files: device type, subtype, Measurement Canada, versions
// and part number per device family; refused files; a file validated before
// anything is written into it; the FST text column; user programs,
// displays, user point types, log sizes, meter stations and HART tables.
#include "config_file_fixture.h"

#include "db/connection.h"
#include "device/kiv_identify.h"
#include "dictionary/user_data_points.h"
#include "ui/interaction.h"
#include "views/config_file_960.h"
#include "views/file_data_960.h"
#include "views/views.h"

#include <QFile>
#include <functional>

namespace {

using namespace cfgtest;

// One row of the table below: what to build and what the data must hold after the open. The
// expected device values are checked for a failed open too, so a row with result 1 still states
// the type, firmware and part number learned before the reading failed.
struct OpenCase {
  const char* name;
  // Called inside the running test, so initializing the table builds no file.
  std::function<ConfigFileBuilder()> build;
  // Goes into the program options before the open and can change the outcome: type byte 9 is read
  // as device type 8 when this is 1.
  qint16 appTypeId;
  // 0 when the file opens, 1 when the device was recognised but something in the file could not be
  // read. The -1 of a file that is no configuration file belongs to the refusing tests further
  // down.
  qint32 result;
  qint16 kivType;
  qint16 kivSubType;
  bool measurementCanada;
  // The event count under Measurement Canada, 0 in the rows without it. It depends on type and
  // firmware: type byte 2 gives 240 with firmware 1.05 but 100 with 1.04, and type byte 10 gives
  // 1000.
  qint16 numEventsMc;
  const char* firmware;
  const char* partNumber;
  // The dictionary version chosen for the device, which can differ from the firmware: 1.01A and
  // 1.05 both lead to 1.00 here, while 3.30 stays 3.30.
  const char* protocol;
  std::uint8_t typeByte;  // byte 24 of the configuration bytes after the open
  const char* message;    // a message the user saw ("" for none at all)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OpenCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

// The part number comes before the spaces and the version after "Ver", so rows using this text
// expect "W40010" and "1.10".
const QString kOlderVersion = QStringLiteral("W40010    Ver 1.10");

// The device type and byte 24 are separate expectations, because some rules rewrite the byte and
// others leave it. Type byte 200 ends as type 12 with 12 in the byte, whereas product code 237
// makes type 10 out of a file whose byte stays 4. Each name becomes part of a test name, so it
// must be unique and made of letters and digits.
const OpenCase kOpenCases[] = {
    {"Flagship6", [] { return flagshipFile(6); }, 0, 0, 6, 0, false, 0, "3.30", "W68123", "3.30", 6, ""},
    {"Flagship11", [] { return flagshipFile(11, QStringLiteral("W68200  Ver 1.12")); }, 0, 0, 11, 0, false, 0,
     "1.12", "W68200", "1.12", 11, ""},
    {"Flagship15", [] { return flagshipFile(15, QStringLiteral("W68300  Ver 1.20")); }, 0, 0, 15, 0, false, 0,
     "1.20", "W68300", "1.20", 15, ""},
    {"Type6WithFirmware101AIsType11", [] { return flagshipFile(6, QStringLiteral("W68100  Ver 1.01A")); }, 0, 0, 11, 0,
     false, 0, "1.01A", "W68100", "1.00", 11, "Firmware version 1.01A is not officially supported"},
    {"TypeByte200IsType12", [] { return olderSeriesFile(200, kOlderVersion); }, 0, 0, 12, 0, false, 0, "1.10",
     "W40010", "1.10", 12, ""},
    {"ProductCode237IsType10", [] { return olderSeriesFile(4, kOlderVersion, std::nullopt, QStringLiteral("237")); },
     0, 0, 10, 237, false, 0, "1.10", "W40010", "1.10", 4, ""},
    {"ProductCode233IsType8", [] { return olderSeriesFile(4, kOlderVersion, std::nullopt, QStringLiteral("233")); },
     0, 0, 8, 233, false, 0, "1.10", "W40010", "1.10", 4, ""},
    {"ProductCode2570StaysType4",
     [] { return olderSeriesFile(4, kOlderVersion, std::nullopt, QStringLiteral("2570")); }, 0, 0, 4, 0, false, 0,
     "1.10", "W40010", "1.10", 4, ""},
    {"Type10HasSubtype230", [] { return olderSeriesFile(10, kOlderVersion); }, 0, 0, 10, 230, false, 0, "1.10",
     "W40010", "1.10", 10, ""},
    {"Type9UnderIdentity1IsType8", [] { return olderSeriesFile(9, kOlderVersion); }, 1, 0, 8, 0, false, 0, "1.10",
     "W40010", "1.10", 9, ""},
    {"Type2MeasurementCanada105", [] { return olderSeriesFile(2, QStringLiteral("W24105  Ver 1.05"), QStringLiteral("128")); },
     0, 0, 16, 0, true, 240, "1.05", "W24105", "1.00", 2, ""},
    {"Type2MeasurementCanada104", [] { return olderSeriesFile(2, QStringLiteral("W24104  Ver 1.04"), QStringLiteral("129")); },
     0, 0, 16, 0, true, 100, "1.04", "W24104", "1.00", 2, ""},
    {"Type3MeasurementCanada", [] { return olderSeriesFile(3, kOlderVersion, QStringLiteral("128")); }, 0, 0, 18, 0,
     true, 240, "1.10", "W40010", "1.10", 3, ""},
    {"Type2WithoutTheFlag", [] { return olderSeriesFile(2, kOlderVersion, QStringLiteral("127")); }, 0, 0, 2, 0, false,
     0, "1.10", "W40010", "1.10", 2, ""},
    {"Type10MeasurementCanada", [] { return olderSeriesFile(10, kOlderVersion, QStringLiteral("128")); }, 0, 0, 10, 230,
     true, 1000, "1.10", "W40010", "1.00", 10, ""},
    {"NoVersionTextGivesNoFirmware",
     [] {
       // Built from the bare builder, because the other rows of this series pass olderSeriesFile a
       // version text and this one must have none.
       ConfigFileBuilder b(2);
       b.position(std::vector<std::uint8_t>(70, 0)).point(15, 1, {"1", "2", "Yard"});
       return b;
     },
     // No firmware: the type's first version, which opens no later gate.
     0, 0, 2, 0, false, 0, "", "", "1.00", 2, ""},
    {"ConfigLongerThan255Bytes", [] { return flagshipFile(6).configLength(300); }, 0, 1, 6, 0, false, 0, "3.30",
     "W68123", "3.30", 6, "The stored device configuration: it is longer than 255 bytes"},
    {"ShortConfigIsRefused", [] { return flagshipFile(6).configLength(30); }, 0, 1, 6, 0, false, 0, "3.30",
     "W68123", "3.30", 6, "The stored device configuration: it holds 30 of its 255 bytes, so it was cut short"},
    {"LogSizeThatIsNoNumber",
     [] {
       // The text cannot be converted to a number, so the open ends with 1. Type, firmware and
       // part number are still expected, which means they are learned without this value.
       return flagshipFile(6).sql(
           QStringLiteral("UPDATE tConfigData SET Value = 'many' WHERE PointType = 91 AND Parameter = 8"));
     },
     0, 1, 6, 0, false, 0, "3.30", "W68123", "3.30", 6, "The device's address, group and station name: a value there is not of its type"},
    {"VersionTableWithoutRows", [] { return flagshipFile(6).withoutVersionRow(); }, 0, 1, 6, 0, false, 0, "3.30",
     "W68123", "3.30", 6, "The file's version table: it holds no version"},
};

// ViewsTest supplies the fresh databases and the parameter interface adds GetParam, so each table
// row runs as a test with its own copies.
class Opening : public ViewsTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(Opening, LearnsTheDeviceFromTheFile) {
  const OpenCase& c = GetParam();
  // Has to come before the open, which consults the option while it works out the device type. It
  // is set for the rows with 0 as well.
  app::options().setAppTypeId(c.appTypeId);
  const QString file = c.build().write(path(QStringLiteral("case.960")));
  OpenedFile opened = openFileView(file);
  EXPECT_EQ(opened.result, c.result);
  const clsFileData_960& data = opened.data();
  EXPECT_EQ(data.KivType, c.kivType);
  EXPECT_EQ(data.KivSubType, c.kivSubType);
  EXPECT_EQ(data.IsMeasurementCanada, c.measurementCanada);
  EXPECT_EQ(data.as<LogSizes>()->NumEvents_MC(), c.numEventsMc);
  EXPECT_EQ(data.FirmwareVersion, QString::fromLatin1(c.firmware));
  EXPECT_EQ(data.KivPartNumber(), QString::fromLatin1(c.partNumber));
  EXPECT_EQ(data.KivProtocolVersion, QString::fromLatin1(c.protocol));
  // The byte as the open left it in memory, which need not equal KivType: the row with type byte 9
  // expects type 8 above and 9 here.
  EXPECT_EQ(data.KivConfig(24), c.typeByte);
  // Holds for the rows that store 300 or 30 configuration bytes as well: the array keeps its fixed
  // size whatever the file holds.
  EXPECT_EQ(data.vConfig.size(), 255u);
  EXPECT_EQ(data.FileName, file);
  EXPECT_EQ(data.FileTitle, QStringLiteral("case.960"));
  // A refused file's reason and an opened one's notices are the caller's to
  // show, the reason with the file named; the open itself shows nothing.
  EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(QStringLiteral(" | ")).toStdString();
  // Notices and refusal are gathered into one list, so a row's message may come by either way. The
  // 1.01A row opens with result 0 and still has something to say, while the rows with result 1
  // carry a refusal.
  QStringList said = opened.reader->openNotices();
  if (const std::optional<rt::Error>& refused = opened.reader->openRefusal()) {
    said << refused->description();
    EXPECT_TRUE(refused->description().contains(file)) << refused->description().toStdString();
    // The description must read as a sentence for the user, without an error-number prefix.
    EXPECT_FALSE(refused->description().contains(QLatin1String("Error "))) << refused->description().toStdString();
  }
  const QString texts = said.join(QStringLiteral(" | "));
  // Tests the first character. Rows without a message need their own branch, because a search for
  // an empty text succeeds in any string and would prove nothing.
  if (*c.message) {
    EXPECT_TRUE(texts.contains(QString::fromLatin1(c.message))) << texts.toStdString();
  } else {
    EXPECT_TRUE(texts.isEmpty()) << texts.toStdString();
  }
  EXPECT_EQ(opened.view != nullptr, c.result == 0) << "only a successful open makes a view";
}

// The last argument turns the row's name into the test's suffix, as in
// Families/Opening.LearnsTheDeviceFromTheFile/Flagship6. Without it the tests would be numbered by
// their place in the table, and a new row in the middle would shift the numbers after it.
INSTANTIATE_TEST_SUITE_P(Families, Opening, ::testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- refused files ------------------------------------------------------------------

struct RefusedCase {
  const char* name;
  // Writes the damaged file at the given path. It returns nothing because ASSERT_TRUE, used in the
  // first case, compiles only in a void function.
  std::function<void(const QString& file)> make;
};

// Starts from a complete flagship file, so the one statement is the sole reason for the refusal.
// The connection goes out of scope on return, before the test records the file's bytes.
void templateCopyWith(const QString& file, const QString& statement) {
  flagshipFile(6).write(file);
  db::Connection cn(file);
  cn.execute(statement);
}

// The damage runs from a file that is no database at all to databases that lack a table, its rows
// or a single column. All of them must end in the same refusal.
const RefusedCase kRefusedCases[] = {
    {"NotADatabase",
     [](const QString& file) {
       // The local QFile closes at the end of the lambda, which flushes the bytes before the test
       // reads them back.
       QFile f(file);
       ASSERT_TRUE(f.open(QIODevice::WriteOnly));
       f.write(QByteArray(4096, 'x'));
     }},
    {"NoConfigTable", [](const QString& file) { templateCopyWith(file, QStringLiteral("DROP TABLE tConfig")); }},
    {"NoConfigRow", [](const QString& file) { templateCopyWith(file, QStringLiteral("DELETE FROM tConfig")); }},
    {"NoConfigData", [](const QString& file) { templateCopyWith(file, QStringLiteral("DELETE FROM tConfigData")); }},
    {"ConfigDataWithoutValues",
     [](const QString& file) { templateCopyWith(file, QStringLiteral("ALTER TABLE tConfigData DROP COLUMN Value")); }},
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class Refusing : public ViewsTest, public ::testing::WithParamInterface<RefusedCase> {};

// Takes the file's bytes before the open and compares them afterwards, so the check covers any
// change to the file and not just the tables the open is known to alter.
TEST_P(Refusing, SaysTheFileIsNotAConfigurationFileAndWritesNothing) {
  const QString file = path(QStringLiteral("bad.960"));
  GetParam().make(file);
  QByteArray before;
  {
    // The inner block closes this handle before the file is opened for viewing.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    before = f.readAll();
  }
  // Even a suppressed open gives the caller its refusal to say.
  OpenedFile opened = openFileView(file, true);
  // Distinct from the 1 of a recognised file with unreadable values: here no device was learned.
  EXPECT_EQ(opened.result, -1);
  EXPECT_EQ(opened.view, nullptr);
  EXPECT_EQ(gViews().Count(), 0);
  ASSERT_TRUE(opened.reader->openRefusal());
  // Compared whole rather than searched, since every case must give this same sentence whatever
  // was wrong with the file.
  EXPECT_EQ(opened.reader->openRefusal()->description(), file + QStringLiteral(" is not a valid configuration file."));
  EXPECT_TRUE(messageTexts().isEmpty());
  // The reader is released before the bytes are read again, so that anything written while it
  // closes would show up in the comparison too.
  opened.reader.reset();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before) << "a refused file is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Files, Refusing, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });


// ---- the FST text column ------------------------------------------------------------

struct FstColumnCase {
  // One file in the older table layout and whether opening it adds the column. The same
  // expectation is checked twice, as the flag in the data and as the column in the file.
  const char* name;
  std::uint8_t typeByte;
  // The extension matters: type byte 6 gains the column as old.960 but not as data.efm.
  const char* fileName;
  bool gainsColumn;
};

void PrintTo(const FstColumnCase& c, std::ostream* os) { *os << c.name; }

class FstTextColumn : public ViewsTest, public ::testing::WithParamInterface<FstColumnCase> {};

TEST_P(FstTextColumn, IsAddedToOlderConfigurationFilesOnly) {
  const FstColumnCase& c = GetParam();
  // Type byte 6 needs the flagship builder; the other values used here, 2 and 10, belong to the
  // older series.
  ConfigFileBuilder b = c.typeByte == 6 ? flagshipFile(6) : olderSeriesFile(c.typeByte, kOlderVersion);
  const QString file = b.olderLayout().write(path(QString::fromLatin1(c.fileName)));
  OpenedFile opened = openFileView(file);
  ASSERT_EQ(opened.result, 0) << messageTexts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(opened.data().FstHasTextField, c.gainsColumn);
  // Drops the test's own references to the view and reader; closeViews then releases those in the
  // view list. Both come before the new connection, which should see the file as it was left on
  // disk.
  opened = {};
  closeViews();
  db::Connection cn(file, db::OpenMode::ReadOnly);
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('tFST') WHERE name = 'Text'")).toInt(),
            c.gainsColumn ? 1 : 0);
}

// Flagship and EfmFile differ in the file name alone, Flagship and Type2 in the device alone, so
// each of the two conditions is tested by itself.
INSTANTIATE_TEST_SUITE_P(Files, FstTextColumn,
                         ::testing::Values(FstColumnCase{"Flagship", 6, "old.960", true},
                                           FstColumnCase{"Type2", 2, "old.960", false},
                                           FstColumnCase{"Type10", 10, "old.960", true},
                                           FstColumnCase{"EfmFile", 6, "data.efm", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what the open learns beyond the device type ------------------------------------

class OpeningDetails : public ViewsTest {};

// The address stored in the file, 240, is kept apart from the address used for communication,
// which stays 0 for a file.
TEST_F(OpeningDetails, FlagshipDeviceInformationAndLogSizes) {
  OpenedFile opened = openFileView(flagshipFile(15, QStringLiteral("W68300  Ver 1.20")).write(path("a.960")));
  ASSERT_EQ(opened.result, 0);
  const clsFileData_960& data = opened.data();
  EXPECT_EQ(data.as<DeviceIdentity>()->RealKivAddress(), 240);
  EXPECT_EQ(data.as<DeviceIdentity>()->RealKivGroup(), 3);
  EXPECT_EQ(data.StationName(), QStringLiteral("North Well"));
  EXPECT_EQ(data.as<LogSizes>()->NumEvents(), 3000);
  EXPECT_EQ(data.as<LogSizes>()->NumAlarms(), 450);
  EXPECT_EQ(data.as<LogSizes>()->NumEvents_WM(), 1000);
  EXPECT_EQ(data.as<DeviceIdentity>()->KivSeries(), 3);
  EXPECT_EQ(data.KivAddress(), 0) << "a file is not addressed";
  EXPECT_EQ(data.ConfigFileVersion, QStringLiteral("2.60"));
  EXPECT_EQ(opened.view->KivType(), 15);
  // The pointer is tested first, so a missing recordset fails the expectation instead of crashing
  // on the State call.
  EXPECT_TRUE(data.rsKivParameters && data.rsKivParameters->State() == db::ObjectState::Open);
}

TEST_F(OpeningDetails, OlderSeriesLogSizes) {
  OpenedFile opened = openFileView(olderSeriesFile(2, kOlderVersion).write(path("a.960")));
  ASSERT_EQ(opened.result, 0);
  EXPECT_EQ(opened.data().as<LogSizes>()->NumEvents(), 240);
  EXPECT_EQ(opened.data().as<LogSizes>()->NumAlarms(), 240);
  EXPECT_EQ(opened.data().as<DeviceIdentity>()->RealKivAddress(), 1);
  EXPECT_EQ(opened.data().StationName(), QStringLiteral("Meter Yard"));
}

// The count bytes tell how many points of a type the file has, and the values supply a station
// number for each. Two points of type 113 with "1" and "2" give {1, 2}, and the single point of
// type 115 with "3" gives {3}.
TEST_F(OpeningDetails, MeterStationsStayWithTheFile) {
  ConfigFileBuilder b = flagshipFile(6);
  b.configByte(flagshipCountIndex(113), 2).configByte(flagshipCountIndex(115), 1);
  // The station number is parameter 11 for type 113 but parameter 10 for type 115.
  b.value(113, 1, 11, "1").value(113, 2, 11, "2").value(115, 1, 10, "3");
  OpenedFile opened = openFileView(b.write(path("a.960")));
  ASSERT_EQ(opened.result, 0);
  EXPECT_EQ(opened.data().OrificeMeterStation, (std::vector<qint16>{1, 2}));
  EXPECT_EQ(opened.data().TurbineMeterStation, (std::vector<qint16>{3}));
}

// A format-2 display head of form type 1 with its menu and tree definitions.
QByteArray displayHeadWith(const QByteArray& menu, const QByteArray& tree) {
  // The menu starts at offset 25, after 10 bytes, the four letters and their zero, the form byte
  // and 9 more bytes. With "Station" and "Runs" the definitions take 14 bytes and end at 39, well
  // inside the 241 bytes read. A menu of 260 bytes has its closing zero at offset 285, out of
  // reach.
  return QByteArray(10, '\x01') + "Name" + '\0' + '\x01' + QByteArray(9, '\x07') + menu + '\0' + '\x05' + tree + '\0';
}

// Covers the two name tables a flagship file feeds. Programs come from points of type 94, which
// count from 1 while UserProgramName counts from 0, so point 3 is read as name 2.
TEST_F(OpeningDetails, FlagshipUserProgramsAndDisplays) {
  ConfigFileBuilder b = flagshipFile(6);
  b.configByte(flagshipCountIndex(94), 3);
  // Parameter 0 is the name, stored with blanks that the open trims, and parameter 6 tells whether
  // the slot is in use: "0" leaves the name out, "1" and "2" keep it.
  b.value(94, 1, 0, "  Gas Calc  ").value(94, 1, 6, "1");
  b.value(94, 2, 0, "Unused").value(94, 2, 6, "0");
  b.value(94, 3, 0, "Odorizer").value(94, 3, 6, "2");
  // Definitions past the 241 bytes read of an image are not found.
  QByteArray longImage = displayHeadWith("Station", "Runs") + QByteArray(300, 'z');
  // The menu runs beyond the part that is read, so its end is not found; the open must still
  // succeed and mention it in a notice.
  QByteArray cutImage = displayHeadWith(QByteArray(260, 'm'), "Tree");
  b.display(0, QStringLiteral("Main"), 1, 0, displayHeadWith("Menu", "Tree"));
  b.display(6, QStringLiteral("Cut"), 1, 0, cutImage);
  b.display(7, QStringLiteral("Big"), 2, 113, longImage);
  // This row and the two after it have an image of one byte, a null image and an empty one. None
  // of them may fail the open.
  b.display(8, QStringLiteral("One"), 3, 0, QByteArray("x"));
  b.displayWithoutData(9, QStringLiteral("Null"), 4, 0);
  b.display(10, QStringLiteral("Empty"), 255, 255, QByteArray());
  OpenedFile opened = openFileView(b.write(path("a.960")));
  ASSERT_EQ(opened.result, 0) << messageTexts().join(" | ").toStdString();
  const clsFileData_960& data = opened.data();
  EXPECT_EQ(data.as<UserProgramNames>()->UserProgramName(0), QStringLiteral("Gas Calc"));
  EXPECT_EQ(data.as<UserProgramNames>()->UserProgramName(1), QString()) << "a slot not in use has no name";
  EXPECT_EQ(data.as<UserProgramNames>()->UserProgramName(2), QStringLiteral("Odorizer"));
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayName(0), QStringLiteral("Main"));
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayType(7), 2);
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayPointType(7), 113);
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayType(255), 255) << "the open stores 256 display numbers";
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayMenuDef(0), QStringLiteral("Menu"));
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayTreeDef(0), QStringLiteral("Tree"));
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayMenuDef(7), QStringLiteral("Station"));
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayTreeDef(7), QStringLiteral("Runs"));
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayMenuDef(6), QString()) << "a menu past 241 bytes: nothing stored";
  // The open shows nothing; the display whose definitions run past its head
  // is named, with the file, in what the open says after it.
  EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(" | ").toStdString();
  // The notice counts displays from 1, so the one stored under number 6 is called display 7.
  const QString notices = opened.reader->openNotices().join(QLatin1Char('|'));
  EXPECT_TRUE(notices.contains(QStringLiteral("User display 7 \"Cut\" of ")) &&
              notices.contains(QStringLiteral("menu and tree definitions do not end")))
      << notices.toStdString();
}

// Program names depend on the display table: point 1 of type 94 is named and in use, yet no name
// is learned once tKivDisplay is gone. The open still succeeds, and the display type stays at 255,
// the value for a display without a row.
TEST_F(OpeningDetails, FlagshipWithoutDisplayTableHasNoProgramNames) {
  ConfigFileBuilder b = flagshipFile(6);
  b.configByte(flagshipCountIndex(94), 1).value(94, 1, 0, "Gas").value(94, 1, 6, "1");
  OpenedFile opened = openFileView(b.withoutTable(QStringLiteral("tKivDisplay")).write(path("a.960")));
  ASSERT_EQ(opened.result, 0);
  EXPECT_EQ(opened.data().as<UserProgramNames>()->UserProgramName(0), QString());
  EXPECT_EQ(opened.data().as<UserDisplayTables>()->KivDisplayType(0), 255);
}

// Display numbers run from 0 to 255, so 300 has no place in the table. The bad row does not stop
// the reading: "Near" is stored, and the open reports the failure with result 1.
TEST_F(OpeningDetails, ADisplayNumberOutsideTheTableIsReportedAndFailsTheOpen) {
  ConfigFileBuilder b = flagshipFile(6);
  b.display(300, QStringLiteral("Far"), 1, 0, QByteArray("xa|b")).display(1, QStringLiteral("Near"), 1, 0, QByteArray());
  OpenedFile opened = openFileView(b.write(path("a.960")));
  EXPECT_EQ(opened.result, 1);
  EXPECT_EQ(opened.data().as<UserDisplayTables>()->KivDisplayName(1), QStringLiteral("Near")) << "the other rows still count";
  ASSERT_TRUE(opened.reader->openRefusal());
  // The message names the row of the table, not the display number 300.
  EXPECT_TRUE(opened.reader->openRefusal()->description().contains("The user display of row 1: a value there is out of its range"))
      << opened.reader->openRefusal()->description().toStdString();
  EXPECT_TRUE(messageTexts().isEmpty()) << "the reader shows nothing itself";
}

// In this family the program number is used directly as the index, unlike the flagship's points
// that count from 1. The programs are added as 1 then 0, so the names must be placed by number and
// not by order.
TEST_F(OpeningDetails, Family233ProgramsAndUserPointTypesOfDisplays) {
  ConfigFileBuilder b = olderSeriesFile(4, kOlderVersion, std::nullopt, QStringLiteral("233"));
  b.userProgram(1, QStringLiteral("Plunger")).userProgram(0, QStringLiteral("Tank"));
  b.display(2, QStringLiteral("Custom"), 1, 30, QByteArray());
  // The point number is the user point type less 21, so 30 is found under 9. Type 31 has no such
  // row and therefore reads 255.
  b.value(21, 9, 3, "44");  // kind byte of user point type 30
  OpenedFile opened = openFileView(b.write(path("a.960")));
  ASSERT_EQ(opened.result, 0) << messageTexts().join(" | ").toStdString();
  const clsFileData_960& data = opened.data();
  EXPECT_EQ(data.as<UserProgramNames>()->UserProgramName(0), QStringLiteral("Tank"));
  EXPECT_EQ(data.as<UserProgramNames>()->UserProgramName(1), QStringLiteral("Plunger"));
  EXPECT_EQ(data.as<UserDisplayTables>()->KivPointTypePointType(30), 44);
  EXPECT_EQ(data.as<UserDisplayTables>()->KivPointTypePointType(31), 255);
  EXPECT_EQ(data.as<UserDisplayTables>()->KivPointTypeType(30), 255);
  EXPECT_EQ(data.as<UserDisplayTables>()->KivDisplayPointType(2), 30);
}

// The file's user point types are numbered from 0 under the keys "UDP0" and "UDP1", and their
// parameters come from tParametersUserData.
TEST_F(OpeningDetails, UserPointTypesOfTheFileBecomeTheViewsOwn) {
  ConfigFileBuilder b = flagshipFile(6);
  b.userPointType(70, QStringLiteral("Plunger Lift")).userPointType(71, QStringLiteral("Tank Level"));
  // The kind of user point type 70 is stored under point 70 - 21 = 49. Nothing is stored under 50,
  // so type 71 keeps 255.
  b.value(21, 49, 3, "12");
  b.sql(QStringLiteral("INSERT INTO tParametersUserData (UdpIndex, PointType, Parameter, Access, Name, DataType, "
                       "Length, Abbrev) VALUES (0, 70, 0, 'R/W', 'Cycle', 'UINT8', 1, 'CYC')"));
  OpenedFile opened = openFileView(b.write(path("a.960")));
  ASSERT_EQ(opened.result, 0) << messageTexts().join(" | ").toStdString();
  clsUserDataPoints* points = opened.data().UserDataPoints();
  ASSERT_EQ(points->Count(), 2);
  EXPECT_EQ(points->Item(QStringLiteral("UDP0"))->PointType, 70);
  EXPECT_EQ(points->Item(QStringLiteral("UDP0"))->Description, QStringLiteral("Plunger Lift"));
  EXPECT_EQ(points->Item(QStringLiteral("UDP0"))->PointTypePointType, 12);
  EXPECT_EQ(points->Item(QStringLiteral("UDP1"))->PointTypePointType, 255) << "no kind row";
  EXPECT_EQ(points->rsParameters()->RecordCount(), 1);
}

// Points of type 84 are a numbering of their own over those points of type 85 that sit on a module
// with code 33. The test builds one module of each code and checks the translation both ways, then
// that value reads go through it.
TEST_F(OpeningDetails, HartTablesFollowTheModuleTypes) {
  ConfigFileBuilder b = flagshipFile(6);
  b.configByte(flagshipCountIndex(85), 8).configByte(flagshipCountIndex(84), 4).configByte(flagshipCountIndex(139), 2);
  // Point 1 describes slot 0 and point 2 slot 1, so the second module is the one whose channels
  // count as type 84.
  b.value(139, 1, 0, "5").value(139, 2, 0, "33");
  // The two modules' channels on the places of slots 0 and 1: slot m's module code is point m + 1's.
  std::vector<std::uint8_t> places(240, 0);
  // Each slot has 16 places, so slot 0 gets places 0 to 3 and slot 1 places 16 to 19. The eight
  // channels are the type-85 points 1 to 4 and 5 to 8.
  for (int c = 0; c < 4; ++c) places[static_cast<size_t>(c)] = places[static_cast<size_t>(16 + c)] = 85;
  b.position(places);
  b.value(84, 5, 0, "HART-1");  // the first point of type 84 is stored under its type-85 number
  OpenedFile opened = openFileView(b.write(path("a.960")));
  ASSERT_EQ(opened.result, 0) << messageTexts().join(" | ").toStdString();
  clsConfigFile_960& reader = *opened.reader;
  // Indexed by the type-84 number, with entry 0 unused: numbers 1 to 4 lead to points 5 to 8. The
  // remaining entries are 0 because the first module's four channels have no type-84 number.
  EXPECT_EQ(reader.pt84Xref(), (std::vector<qint16>{0, 5, 6, 7, 8, 0, 0, 0, 0}));
  EXPECT_FALSE(reader.IsSmartHartPoint960(4));
  EXPECT_TRUE(reader.IsSmartHartPoint960(5));
  EXPECT_EQ(reader.Logical84to85(2), 6);
  EXPECT_EQ(reader.Logical85to84(7), 3);
  // Point 2 of type 85 is on the first module, so it has no type-84 number and gives 0.
  EXPECT_EQ(reader.Logical85to84(2), 0);
  EXPECT_EQ(reader.SmartModuleType960(1), 33);
  // A slot outside the modules gives 0, also for a negative number, whereas Logical84to85 throws
  // for a number past its table.
  EXPECT_EQ(reader.SmartModuleType960(28), 0);
  EXPECT_EQ(reader.SmartModuleType960(-1), 0);
  EXPECT_THROW(reader.Logical84to85(9), rt::Error);
  // Point 1 is translated to 5, where "HART-1" is stored. Point 2 becomes 6, which has no value in
  // the file, so its entry keeps the text it came with and the call still returns 0.
  TLP_List list{{84, 1, 0, {}}, {84, 2, 0, "kept"}};
  EXPECT_EQ(reader.GetParameterValues(list), 0);
  EXPECT_EQ(list[0].Value, QStringLiteral("HART-1"));
  EXPECT_EQ(list[1].Value, QStringLiteral("kept"));
  const auto point = reader.GetPointData(84, 1, false);
  ASSERT_TRUE(point.has_value());
  // The key is the point type and parameter as asked for, without the translated point number 5.
  EXPECT_EQ(*point, (PointValues{{"84.0", "HART-1"}}));
}

// A file that is a configuration file but whose device type or values the
// program cannot read is refused in words that name the file and what could
// not be read, never a tree that silently lacks nodes; the reader shows
// nothing itself.
TEST_F(OpeningDetails, AFileOfAnUnknownDeviceTypeOrUnreadableValuesIsRefusedInWords) {
  // Each case lists all the phrases its refusal must contain; the second expects both the general
  // sentence and the value that could not be read.
  const struct {
    const char* name;
    std::function<ConfigFileBuilder()> build;
    QStringList said;
  } cases[] = {
      {"an unknown device type", [] { return flagshipFile(99); },
       {QStringLiteral("names device type 99, which this program does not know")}},
      {"value texts replaced by letters",
       [] {
         return flagshipFile(6).sql(QStringLiteral("UPDATE tConfigData SET Value = 'xyz' WHERE PointType = 91 AND "
                                                   "Parameter IN (0, 1, 8, 9)"));
       },
       {QStringLiteral("could not be read whole"),
        QStringLiteral("The device's address, group and station name: a value there is not of its type")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so a message left by the first would otherwise count against
    // the second.
    messages->clear();
    const QString file = c.build().write(path(QStringLiteral("odd.960")));
    // Local to the loop body, so the first case's reader is gone before the next file is written
    // to the same path.
    OpenedFile opened = openFileView(file);
    EXPECT_NE(opened.result, 0);
    EXPECT_EQ(opened.view, nullptr);
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(" | ").toStdString();
    // Guards the dereference that follows. A failure here ends the whole test, so later cases
    // would not run.
    ASSERT_TRUE(opened.reader->openRefusal());
    const QString text = opened.reader->openRefusal()->description();
    EXPECT_TRUE(text.contains(file)) << text.toStdString();
    for (const QString& part : c.said) EXPECT_TRUE(text.contains(part)) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Error "))) << text.toStdString();
  }
}

}  // namespace
