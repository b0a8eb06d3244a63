// Working on an open ".960" file as on a device: parameter reads and writes
// that reach the file, TLP values, whole points keyed by parameter number,
// tag refreshes of the file's own tree, point counts from the configuration
// bytes, I/O numbering from the file's own position table, history segment
// resizes that are all or nothing, displays, the keypad image and FSTs.
#include "config_file_fixture.h"

#include "app/timer.h"
#include "db/connection.h"
#include "dictionary/options.h"
#include "dictionary/tlp_text.h"
#include "runtime/error.h"
#include "views/config_file_960.h"
#include "views/file_data_960.h"
#include "views/views.h"

#include <functional>

namespace {

using namespace cfgtest;

// A connection of its own reads the table, so the answer is what the file holds and not what the
// reader under test keeps in its open rows.
QString storedText(const QString& file, int type, int number, int parameter) {
  db::Connection cn(file, db::OpenMode::ReadOnly);
  return cn.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = ? AND PointNumber = ? AND "
                                  "Parameter = ?"),
                   {type, number, parameter})
      .text();
}

// The table has one row per parameter and not per point: two points of three parameters count as
// 6.
qint64 rowCount(const QString& file, int type) {
  db::Connection cn(file, db::OpenMode::ReadOnly);
  return cn.scalar(QStringLiteral("SELECT count(*) FROM tConfigData WHERE PointType = ?"), {type}).toLongLong();
}

// Two discrete inputs at positions 3 and 7, two history points with a TLP.
ConfigFileBuilder discreteInputFile() {
  // The counts in the configuration bytes must agree with the position table: two entries of 101
  // and one of 103. The array index is the I/O position, and 0 marks an unused one.
  ConfigFileBuilder b = flagshipFile(6);
  std::vector<std::uint8_t> positions(240, 0);
  positions[3] = 101;
  positions[7] = 101;
  positions[16] = 103;
  b.position(positions);
  b.configByte(flagshipCountIndex(101), 2).configByte(flagshipCountIndex(103), 1);
  b.point(101, 1, {"DI-A", "0", "1.5"}).point(101, 2, {"DI-B", "1", "2.5"});
  b.point(103, 1, {"AI-A"});
  b.configByte(flagshipCountIndex(125), 2);
  // The gap at parameter 2 is deliberate: one test reads the missing parameter and another lists
  // the whole point, and both depend on it.
  b.value(125, 1, 0, "HP1").value(125, 1, 1, "Flow").value(125, 1, 3, "7");  // parameter 2 missing
  b.point(125, 2, {"HP2", "Pressure", "122, 0, 2", "1"});
  return b;
}

// A configuration tree that records its refreshes.
class RecordingTree : public ConfigTreeWindow {
 public:
  // Each call is kept as its own entry, so a test can tell one refresh with two tags from two
  // refreshes.
  void UpdatePointTag(const ParameterList& tags) override { refreshed.push_back(tags); }
  std::vector<ParameterList> refreshed;
};

// Tests change the file through the opened reader and then look at it through separate connections
// by its path.
class FileAccess : public ViewsTest {
 protected:
  OpenedFile open(const ConfigFileBuilder& builder, const QString& name = QStringLiteral("access.960")) {
    // The path has to be kept before the file is opened, since storedText and rowCount are given
    // it later.
    file = builder.write(path(name));
    OpenedFile opened = openFileView(file);
    EXPECT_EQ(opened.result, 0) << messageTexts().join(QStringLiteral(" | ")).toStdString();
    return opened;
  }
  QString file;
};

// An expected value of "caller" means that the row must come back as it was handed in.
struct ReadCase {
  const char* name;
  TLP_Row row;
  const char* expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// Point type 1 is not turned into 101 for a read, although NumPoints can do so when asked. A
// missing parameter, a type without points and a point number past the count leave the caller's
// value in place.
const ReadCase kReadCases[] = {
    {"Tag", {101, 2, 0, "caller"}, "DI-B"},
    {"NumberText", {101, 1, 2, "caller"}, "1.5"},
    {"OlderNumberedTypeIsNotConverted", {1, 1, 0, "caller"}, "caller"},
    {"MissingParameterKeepsTheCallersValue", {125, 1, 2, "caller"}, "caller"},
    {"PointTypeWithoutPoints", {113, 1, 0, "caller"}, "caller"},
    {"PointAfterTheLast", {101, 3, 0, "caller"}, "caller"},
};

class FileReads : public FileAccess, public ::testing::WithParamInterface<ReadCase> {};

// The result is 0 even when nothing was found, so a caller can recognize an unanswered row only by
// the value it put there beforehand.
TEST_P(FileReads, AnswerFromTheFileOrKeepTheRow) {
  OpenedFile opened = open(discreteInputFile());
  TLP_List list{GetParam().row};
  EXPECT_EQ(opened.reader->GetParameterValues(list), 0);
  EXPECT_EQ(list[0].Value, QString::fromLatin1(GetParam().expected));
  EXPECT_TRUE(messageTexts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Rows, FileReads, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Writing updates existing rows and adds none. Parameter 9 and type 113 have no row and are
// skipped without an error, so type 101 stays at 2 × 3 = 6 rows and type 113 at none.
TEST_F(FileAccess, WritesReachTheFileAndNeverExtendIt) {
  OpenedFile opened = open(discreteInputFile());
  TLP_List list{{101, 1, 2, "9.25"}, {101, 2, 0, "NEWTAG"}, {101, 2, 9, "ghost"}, {113, 1, 0, "ghost"}};
  EXPECT_EQ(opened.reader->SetParameterValues(list), 0);
  TLP_List back{{101, 1, 2, {}}, {101, 2, 0, {}}};
  ASSERT_EQ(opened.reader->GetParameterValues(back), 0);
  EXPECT_EQ(back[0].Value, QStringLiteral("9.25"));
  EXPECT_EQ(back[1].Value, QStringLiteral("NEWTAG"));
  // The values read back above could come from memory; these two checks go to the file.
  EXPECT_EQ(storedText(file, 101, 1, 2), QStringLiteral("9.25"));
  EXPECT_EQ(storedText(file, 101, 2, 0), QStringLiteral("NEWTAG"));
  EXPECT_EQ(rowCount(file, 101), 6);
  EXPECT_EQ(rowCount(file, 113), 0);
}

TEST_F(FileAccess, AFailedWriteLeavesEveryRowOfTheListAsItWas) {
  // A file that holds a trigger is refused at opening: the failing write is
  // made by one added to the open file, as another program might.
  OpenedFile opened = open(discreteInputFile());
  // The trigger refuses updates of point 2 only. In the list below the row of point 1 is therefore
  // accepted first and has to be undone when the second one fails.
  opened.data().cnConfigDB->execute(
      QStringLiteral("CREATE TRIGGER refuse_second BEFORE UPDATE ON tConfigData WHEN NEW.PointNumber = 2 "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  TLP_List list{{101, 1, 0, "FIRST"}, {101, 2, 0, "SECOND"}};
  const rt::Outcome written = opened.reader->SetParameterValues(list);
  EXPECT_FALSE(written.ok());
  ASSERT_NE(written.failure(), nullptr);
  EXPECT_EQ(written.failure()->first, 0u) << "nothing of the list was written";
  EXPECT_EQ(storedText(file, 101, 1, 0), QStringLiteral("DI-A"));
  // The rows held open must be put back along with the file, or this read would still give
  // "FIRST".
  TLP_List back{{101, 1, 0, {}}};
  ASSERT_EQ(opened.reader->GetParameterValues(back), 0);
  EXPECT_EQ(back[0].Value, QStringLiteral("DI-A")) << "the open rows show the file as it is";
  // This row belongs to point 1, which the trigger lets pass. It would fail if the refused write
  // had left a transaction open.
  TLP_List later{{101, 1, 2, "4"}};
  EXPECT_EQ(opened.reader->SetParameterValues(later), 0) << "the file takes writes again";
  // The row holds the file's text of the float written.
  EXPECT_EQ(storedText(file, 101, 1, 2), QStringLiteral("4.0"));
}

// The stored form stays numeric whatever the option says; the option changes only how a read value
// is shown.
TEST_F(FileAccess, TlpValuesAreStoredAsNumbersAndShownByTheOption) {
  OpenedFile opened = open(discreteInputFile());
  TLP_List read{{125, 2, 2, {}}};
  // With option 2 the three numbers are shown as they are stored; with option 1 the value goes
  // through TLPtoString.
  app::options().setDisplayTlp(2);
  ASSERT_EQ(opened.reader->GetParameterValues(read), 0);
  EXPECT_EQ(read[0].Value, QStringLiteral("122, 0, 2"));
  app::options().setDisplayTlp(1);
  ASSERT_EQ(opened.reader->GetParameterValues(read), 0);
  EXPECT_EQ(read[0].Value, FormFuncs::TLPtoString(opened.view.get(), TLPRecord{122, 0, 2}));
  EXPECT_NE(read[0].Value, QStringLiteral("122, 0, 2"));

  // The spacing is made uniform on the way in, so "5,4,13" is stored as "5, 4, 13". The text
  // "Undefined" is accepted too and becomes "0, 0, 0".
  TLP_List write{{125, 2, 2, "5,4,13"}};
  ASSERT_EQ(opened.reader->SetParameterValues(write), 0);
  EXPECT_EQ(storedText(file, 125, 2, 2), QStringLiteral("5, 4, 13"));
  write[0].Value = QStringLiteral("Undefined");
  ASSERT_EQ(opened.reader->SetParameterValues(write), 0);
  EXPECT_EQ(storedText(file, 125, 2, 2), QStringLiteral("0, 0, 0"));
}

// The key is the point type and the parameter's own number, not the place in the list. Point 1 has
// no parameter 2, so its third entry is "125.3" and not "125.2".
TEST_F(FileAccess, WholePointsAreKeyedByTheirParameterNumbers) {
  OpenedFile opened = open(discreteInputFile());
  const auto gap = opened.reader->GetPointData(125, 1, false);
  ASSERT_TRUE(gap.has_value());
  EXPECT_EQ(*gap, (PointValues{{"125.0", "HP1"}, {"125.1", "Flow"}, {"125.3", "7"}}));
  const auto stored = opened.reader->GetPointData(125, 2, true);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->at(2), (QPair<QString, QString>{"125.2", "122, 0, 2"}));
  // Valid point numbers run from 1 to the count, here 2. Outside that range the result is no value
  // at all, which differs from an empty list.
  EXPECT_FALSE(opened.reader->GetPointData(125, 0, false).has_value());
  EXPECT_FALSE(opened.reader->GetPointData(125, 3, false).has_value());
}

// The other view is made the active one on purpose: a refresh sent to the active view would land
// in the wrong tree.
TEST_F(FileAccess, TagWritesRefreshTheTreeOfTheFilesOwnView) {
  OpenedFile opened = open(discreteInputFile());
  auto tree = std::make_shared<RecordingTree>();
  opened.view->ConfigTree(tree);
  auto other = gViews().Add(QStringLiteral("On Line - Com1"), kViewOnline, QStringLiteral("On Line - Com1"));
  auto otherTree = std::make_shared<RecordingTree>();
  other->ConfigTree(otherTree);
  gViews().ActiveView(other);
  // Parameter 0 is the tag. The first and third rows are passed on in the order of the list, the
  // second is not, although it is written. The third goes to the tree even though the file holds
  // no point 7.
  TLP_List list{{101, 1, 0, "RENAMED"}, {101, 1, 2, "3"}, {101, 7, 0, "NO ROW"}};
  ASSERT_EQ(opened.reader->SetParameterValues(list), 0);
  ASSERT_EQ(tree->refreshed.size(), 1u);
  ASSERT_EQ(tree->refreshed[0].size(), 2u) << "tags only, also where the file has no row";
  EXPECT_EQ(tree->refreshed[0][0].value.toText(nullptr), QStringLiteral("RENAMED"));
  EXPECT_EQ(tree->refreshed[0][1].key.PointNumber, 7);
  EXPECT_TRUE(otherTree->refreshed.empty());
}

// The active view's device type would give a wrong answer for type 101, so correct numbers show
// that the reader uses its own file's type and table.
TEST_F(FileAccess, IoNumberingFollowsTheFilesOwnTableWhateverViewIsActive) {
  OpenedFile opened = open(discreteInputFile());
  auto other = gViews().Add(QStringLiteral("On Line - Com1"), kViewOnline, QStringLiteral("On Line - Com1"));
  other->KivType(10);  // a device on which point type 101 is no I/O type
  gViews().ActiveView(other);
  clsConfigFile_960& reader = *opened.reader;
  // The n-th position that holds 101 is the I/O number of point n: the table has 101 at 3 and 7.
  // Point 3 is past the last one and point 0 before the first, and both give 0.
  EXPECT_EQ(reader.IoPointNumber(101, 1), 3);
  EXPECT_EQ(reader.IoPointNumber(101, 2), 7);
  EXPECT_EQ(reader.IoPointNumber(101, 3), 0);
  EXPECT_EQ(reader.IoPointNumber(101, 0), 0);
  EXPECT_EQ(reader.IoPointNumber(125, 2), 1) << "not an I/O type: the number less one";
  // The reverse direction counts the matching entries up to the position: 7 is the second 101.
  // Position 4 holds nothing and gives 0.
  EXPECT_EQ(reader.LogicalPointNumber(101, 7), 2);
  EXPECT_EQ(reader.LogicalPointNumber(101, 4), 0);
  // For other types the logical number is one more than the given one. 1 gives 2, which is within
  // the count of 2; the next line's 2 would give 3 and so yields 0.
  EXPECT_EQ(reader.LogicalPointNumber(125, 1), 2);
  EXPECT_EQ(reader.LogicalPointNumber(125, 2), 0) << "beyond the type's count";
}

// A smart HART point (84) stands where the HART point (85) of its channel
// stands: the file's second HART module is the smart one, so the first smart
// point is the fifth HART point.
TEST_F(FileAccess, ASmartHartPointIsNumberedAtItsHartChannel) {
  ConfigFileBuilder b = flagshipFile(6);
  // Two HART modules of four channels: a legacy one in slot 2 (places 32 to
  // 35) and a smart one in slot 3 (places 48 to 51); slot m's module code is
  // point m + 1's.
  std::vector<std::uint8_t> positions(240, 0);
  // The position table has 85 for both modules; what makes the second one smart is its module code
  // alone, set below for point 4.
  for (int c = 0; c < 4; ++c) positions[static_cast<std::size_t>(32 + c)] = positions[static_cast<std::size_t>(48 + c)] = 85;
  b.position(positions).configByte(10, 1);
  // All eight channels count as type 85, and the four of the smart module count a second time as
  // type 84.
  b.configByte(flagshipCountIndex(85), 8).configByte(flagshipCountIndex(84), 4);
  b.configByte(flagshipCountIndex(139), 4).value(139, 3, 0, QStringLiteral("29")).value(139, 4, 0, QStringLiteral("33"));
  OpenedFile opened = open(b);
  clsConfigFile_960& reader = *opened.reader;
  // The legacy module takes HART points 1 to 4, so smart point 1 falls on 5, the first channel of
  // slot 3 at place 48.
  EXPECT_EQ(reader.Logical84to85(1), 5);
  EXPECT_EQ(reader.IoPointNumber(85, 5), 48);
  EXPECT_EQ(reader.IoPointNumber(84, 1), 48);
  EXPECT_EQ(reader.IoPointNumber(84, 4), 51);
  EXPECT_EQ(reader.IoPointNumber(84, 5), 0) << "beyond the smart points' count";
  // Both numbers name the same channel, so the location text must be the same whichever type it is
  // asked by.
  EXPECT_EQ(reader.PhysicalLocation(6, 84, 1), reader.PhysicalLocation(6, 85, 5));
  EXPECT_EQ(reader.PhysicalLocation(6, 84, 2), QStringLiteral("3-2")) << "position 49, 16 to a module";
}

// The position is where the single point of the type is put in the file's table; the expected text
// is the location derived from it.
struct LocationCase {
  const char* name;
  std::uint8_t typeByte;
  std::uint8_t modulesByte;  // configuration byte 10 (2: eight points to a module)
  int pointType;
  int position;
  const char* expected;
};

void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.name; }

class PhysicalLocations : public FileAccess, public ::testing::WithParamInterface<LocationCase> {};

TEST_P(PhysicalLocations, NameModuleAndChannel) {
  const LocationCase& c = GetParam();
  const bool flagship = c.typeByte == 6;
  ConfigFileBuilder b = flagship ? flagshipFile(6) : olderSeriesFile(c.typeByte, QStringLiteral("W40010  Ver 1.10"));
  // The position table's length depends on the series: 240 entries for the flagship and 70 for the
  // older devices.
  std::vector<std::uint8_t> positions(flagship ? 240 : 70, 0);
  positions[c.position] = static_cast<std::uint8_t>(c.pointType);
  b.position(positions).configByte(10, c.modulesByte);
  // For the older series the count is put into byte 6, which belongs to point type 1, the only
  // type the older cases use.
  b.configByte(flagship ? flagshipCountIndex(c.pointType) : 6, 1);  // one point of the type
  OpenedFile opened = open(b);
  EXPECT_EQ(opened.reader->PhysicalLocation(opened.data().KivType, static_cast<qint16>(c.pointType), 1),
            QString::fromLatin1(c.expected));
}

// On the flagship the module counts from 0 and the channel from 1. Position 16 is module 1,
// channel 1 with sixteen points to a module ("1-1"), but module 2 with eight ("2-1"). The older
// series names modules by letter: position 17 is the second place of the second module, "B2".
INSTANTIATE_TEST_SUITE_P(Positions, PhysicalLocations,
                         ::testing::Values(LocationCase{"FlagshipFirst", 6, 1, 101, 0, "0-1"},
                                           LocationCase{"FlagshipSecondModule", 6, 1, 101, 16, "1-1"},
                                           LocationCase{"FlagshipEightToAModule", 6, 2, 101, 16, "2-1"},
                                           LocationCase{"OlderFirst", 2, 0, 1, 0, "A1"},
                                           LocationCase{"OlderSecondModule", 2, 0, 1, 17, "B2"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The file is described by a function, so each case builds its own when it runs and shares no
// builder with another.
struct CountCase {
  const char* name;
  std::function<ConfigFileBuilder()> build;
  qint16 pointType;
  bool convert;
  qint16 expected;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

const QString kOlder = QStringLiteral("W40010  Ver 1.10");

// On the flagship byte 66 holds the count of type 101, and type 1 finds it only when conversion is
// asked for. Setting byte 5 to 50 puts byte 66 out of reach, so the count becomes 0. For type 19
// the older device adds three bytes, 1 + 2 + 3 = 6, whereas the type 8 case takes the first one
// alone. Type 8 also answers 3 for point type 8 from version 1.20 on and 1 before it.
const CountCase kCountCases[] = {
    {"FlagshipByCountByte", [] { return flagshipFile(6).configByte(66, 5); }, 101, true, 5},
    {"FlagshipOlderNumberConverted", [] { return flagshipFile(6).configByte(66, 5); }, 1, true, 5},
    {"FlagshipOlderNumberUnconverted", [] { return flagshipFile(6).configByte(66, 5); }, 1, false, 0},
    {"FlagshipCountOutsideTheReply", [] { return flagshipFile(6).configByte(66, 5).configByte(5, 50); }, 101, true, 0},
    {"Type11HasNoMeterRunTypes", [] { return flagshipFile(11, QStringLiteral("W68200  Ver 1.12")).configByte(78, 2); },
     113, true, 0},
    {"OlderDiscreteInputs", [] { return olderSeriesFile(2, kOlder).configByte(6, 4); }, 1, false, 4},
    {"OlderUserTemplatePoints", [] { return olderSeriesFile(2, kOlder); }, 21, false, 20},
    {"OlderHigherTypes", [] { return olderSeriesFile(2, kOlder).configByte(64, 3); }, 40, false, 3},
    {"OlderType19Sums", [] { return olderSeriesFile(2, kOlder).configByte(14, 1).configByte(15, 2).configByte(16, 3); },
     19, false, 6},
    {"Type8PointType19", [] { return olderSeriesFile(4, kOlder, std::nullopt, QStringLiteral("233")).configByte(14, 1).configByte(15, 2); },
     19, false, 1},
    {"Type8PointType8From120", [] { return olderSeriesFile(4, "W40010  Ver 1.20", std::nullopt, QStringLiteral("233")); }, 8, false, 3},
    {"Type8PointType8Before120", [] { return olderSeriesFile(4, kOlder, std::nullopt, QStringLiteral("233")); }, 8, false, 1},
    {"Type3PidPoints", [] { return olderSeriesFile(3, kOlder).configByte(0, 2); }, 9, false, 8},
    {"NegativePointType", [] { return olderSeriesFile(2, kOlder); }, -1, false, 0},
};

class PointCounts : public FileAccess, public ::testing::WithParamInterface<CountCase> {};

// The builder sets only the configuration bytes a case needs and adds no points, so the count
// cannot come from counting rows.
TEST_P(PointCounts, ComeFromTheConfigurationBytes) {
  OpenedFile opened = open(GetParam().build());
  EXPECT_EQ(opened.reader->NumPoints(GetParam().pointType, GetParam().convert), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Types, PointCounts, ::testing::ValuesIn(kCountCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- history segment sizes ------------------------------------------------------------

ConfigFileBuilder segmentFile() {
  // Seven parameters to a point give 70 rows for the 10 points of type 125 and 56 for the 8 of
  // type 126. The resize tests below compare against these two numbers.
  ConfigFileBuilder b = flagshipFile(6);
  b.configByte(flagshipCountIndex(125), 10).configByte(flagshipCountIndex(126), 8);
  for (int p = 1; p <= 10; ++p) b.point(125, p, {"T", "U", "0, 0, 0", "0", "0", "0", "0"});
  for (int p = 1; p <= 8; ++p) b.point(126, p, {"T", "U", "0, 0, 0", "0", "0", "0", "0"});
  return b;
}

// Returns the configuration bytes as stored, for checks on the count bytes and for comparing the
// file before and after a failed resize.
QByteArray storedConfig(const QString& file) {
  db::Connection cn(file, db::OpenMode::ReadOnly);
  return cn.scalar(QStringLiteral("SELECT Config FROM tConfig")).toByteArray();
}

// The list gives the wanted count of each segment in order: the first entry is for type 125 and
// the second for type 126.
TEST_F(FileAccess, SegmentResizesDeleteAndAddHistoryPoints) {
  OpenedFile opened = open(segmentFile());
  opened.reader->UpdateSegmentNumPoints({10, 8});
  EXPECT_EQ(rowCount(file, 125), 70) << "unchanged counts write nothing";
  // One segment shrinks while the other grows: 8 × 7 = 56 rows remain of the first and 10 × 7 = 70
  // make up the second.
  opened.reader->UpdateSegmentNumPoints({8, 10});
  EXPECT_EQ(rowCount(file, 125), 56);
  EXPECT_EQ(rowCount(file, 126), 70);
  EXPECT_EQ(opened.reader->NumPoints(125, true), 8);
  EXPECT_EQ(opened.reader->NumPoints(126, true), 10);
  // Point 10 did not exist before. Its texts start empty, its TLP as "0,0,0" and its other values
  // as "0".
  const auto added = opened.reader->GetPointData(126, 10, true);
  ASSERT_TRUE(added.has_value());
  EXPECT_EQ(*added, (PointValues{{"126.0", ""}, {"126.1", ""}, {"126.2", "0,0,0"}, {"126.3", "0"},
                                 {"126.4", "0"}, {"126.5", "0"}, {"126.6", "0"}}));
  // The count bytes must follow the rows, or the file would show the old number of points when it
  // is next opened. The length of 255 shows that they are changed in place.
  const QByteArray config = storedConfig(file);
  ASSERT_EQ(config.size(), 255);
  EXPECT_EQ(static_cast<std::uint8_t>(config[flagshipCountIndex(125)]), 8);
  EXPECT_EQ(static_cast<std::uint8_t>(config[flagshipCountIndex(126)]), 10);
}

// Rows, count bytes and the counts the reader keeps in memory have to go back together; if one
// stayed changed, the points and their number would disagree.
TEST_F(FileAccess, ASegmentResizeThatFailsMidwayLeavesTheFileUnchanged) {
  OpenedFile opened = open(segmentFile());
  // Only insertions for type 126 are refused, so the deletions from type 125 have already run when
  // the failure comes.
  opened.data().cnConfigDB->execute(
      QStringLiteral("CREATE TRIGGER refuse_adding BEFORE INSERT ON tConfigData WHEN NEW.PointType = 126 "
                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  const QByteArray before = storedConfig(file);
  EXPECT_THROW(opened.reader->UpdateSegmentNumPoints({8, 10}), rt::Error);
  EXPECT_EQ(rowCount(file, 125), 70) << "the first segment's deletions are rolled back";
  EXPECT_EQ(rowCount(file, 126), 56);
  EXPECT_EQ(storedConfig(file), before);
  EXPECT_EQ(opened.reader->NumPoints(125, true), 10);
  EXPECT_EQ(opened.reader->NumPoints(126, true), 8);
  // Point 9 is one of those the failed resize had deleted. Writing to it shows both that the point
  // is back and that the file takes changes again.
  TLP_List later{{125, 9, 0, "STILL"}};
  EXPECT_EQ(opened.reader->SetParameterValues(later), 0) << "no transaction stays open";
  EXPECT_EQ(storedText(file, 125, 9, 0), QStringLiteral("STILL"));
}

// The resize lets pending events run, and one of them may close the view that owns the reader. It
// then has to stop with an error before it writes.
TEST_F(FileAccess, ASegmentResizeWhoseViewClosesWhileItYieldsWritesNothing) {
  OpenedFile opened = open(segmentFile());
  // A plain pointer is kept because a shared one would hold the reader alive and the case would
  // not arise.
  clsConfigFile_960* reader = opened.reader.get();
  opened.reader.reset();  // only the view holds the reader now
  std::shared_ptr<clsView> view = std::move(opened.view);
  bool closed = false;
  // A timer of 0 fires as soon as events are processed, which happens here inside the resize.
  // Releasing the view and dropping the test's own reference gives up the last hold the test has
  // on it.
  app::singleShot(0, [&view, &closed] {
    releaseView(view);
    view.reset();
    closed = true;
  });
  EXPECT_THROW(reader->UpdateSegmentNumPoints({8, 10}), rt::Error);
  // Without this check the test could pass on an error raised for some other reason before the
  // view was closed.
  EXPECT_TRUE(closed) << "the view closed during the resize";
  EXPECT_EQ(rowCount(file, 125), 70);
  EXPECT_EQ(rowCount(file, 126), 56);
}

// Fourteen entries are more than there are segments with a history point type. The first entry, 0,
// would delete all points of type 125, so the 70 rows left show that nothing was carried out
// before the error.
TEST_F(FileAccess, ASegmentWithoutHistoryPointTypeIsAnError) {
  OpenedFile opened = open(segmentFile());
  std::vector<qint16> counts(14, 0);
  EXPECT_THROW(opened.reader->UpdateSegmentNumPoints(counts), rt::Error);
  EXPECT_EQ(rowCount(file, 125), 70);
}

// ---- displays, keypad display and FSTs -------------------------------------------------

QByteArray patternImage(int size) {
  QByteArray image(size, '\0');
  for (int i = 0; i < size; ++i) image[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return image;
}

// With olderLayout set, the file is built without the second image column.
struct DisplayCase {
  const char* name;
  int size;
  bool olderLayout;
};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

class DisplayImages : public FileAccess, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayImages, ReadBackWholeFromTheirTwoColumns) {
  const DisplayCase& c = GetParam();
  const QByteArray image = patternImage(c.size);
  ConfigFileBuilder b = flagshipFile(6);
  b.display(3, QStringLiteral("Big"), 1, 0, image);
  if (c.olderLayout) b.olderLayout();
  OpenedFile opened = open(b);
  QByteArray read;
  EXPECT_TRUE(opened.reader->ReadKivDisplay_960(3, read).ok());
  EXPECT_EQ(read, image);
  // The pattern is no display head: the open shows nothing (it notes the
  // display whose menu and tree definitions could not be found).
  EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(" | ").toStdString();
}

// The sizes lie around the limit of the first column: 65536 bytes fill it, 65537 need the second
// for a single byte, and 150000 leave 84464 for it. The older file must be read although it lacks
// that column.
INSTANTIATE_TEST_SUITE_P(Sizes, DisplayImages,
                         ::testing::Values(DisplayCase{"Small", 300, false}, DisplayCase{"ExactlyTheFirstPart", 65536, false},
                                           DisplayCase{"OneByteMore", 65537, false},
                                           DisplayCase{"OverTwoParts", 150000, false},
                                           DisplayCase{"OlderFileWithoutSecondPart", 4000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Four states are told apart. No row is a success that leaves the buffer alone, an empty image is
// a success that gives a single zero byte, and a row with no data or with a torn image is a
// failure.
TEST_F(FileAccess, DisplaysThatAreMissingEmptyOrDamaged) {
  ConfigFileBuilder b = flagshipFile(6);
  b.display(1, QStringLiteral("Empty"), 1, 0, QByteArray(""));
  b.displayWithoutData(2, QStringLiteral("Null"), 1, 0);
  // The first part holds just two bytes and yet a second part follows, which cannot happen in a
  // whole image, where the first column is filled before the second is used.
  b.sql(QStringLiteral("INSERT INTO tKivDisplay (DisplayNumber, Name, Type, PointType, Data, Data2) "
                       "VALUES (5, 'Torn', 1, 0, x'0102', x'03')"));
  OpenedFile opened = open(b);
  QByteArray image("untouched");
  EXPECT_TRUE(opened.reader->ReadKivDisplay_960(9, image).ok());
  EXPECT_EQ(image, QByteArray("untouched"));
  EXPECT_TRUE(opened.reader->ReadKivDisplay_960(1, image).ok());
  EXPECT_EQ(image, QByteArray(1, '\0'));
  // A row that holds no whole display gives its failure in words, the
  // display and the file named; the reader shows nothing.
  for (const qint16 display : {2, 5}) {
    const rt::Outcome read = opened.reader->ReadKivDisplay_960(display, image);
    EXPECT_FALSE(read.ok()) << display;
    ASSERT_NE(read.failure(), nullptr) << display;
    EXPECT_EQ(read.failure()->kind, rt::FailureKind::FileRefused) << display;
    // Displays are stored from 0 but named from 1 in messages, so rows 2 and 5 are reported as
    // displays 3 and 6.
    EXPECT_TRUE(read.failure()->sentence.startsWith(QStringLiteral("Display %1 of the configuration file").arg(display + 1)))
        << read.failure()->sentence.toStdString();
    EXPECT_TRUE(read.failure()->sentence.contains(opened.data().FileName)) << read.failure()->sentence.toStdString();
  }
  // The torn image's head is too short for its menu and tree definitions:
  // the open notes it and shows nothing.
  EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(" | ").toStdString();
  EXPECT_TRUE(opened.reader->openNotices().join(QLatin1Char('|')).contains(QStringLiteral("User display 6 \"Torn\"")))
      << opened.reader->openNotices().join(QLatin1Char('|')).toStdString();
}

TEST_F(FileAccess, AnImageKeptAsTextReadsOneBytePerCharacter) {
  ConfigFileBuilder b = flagshipFile(6);
  // The table is made anew with text columns, so that the image comes back from the database as
  // text and not as bytes.
  b.sql(QStringLiteral("DROP TABLE tKivDisplay"));
  b.sql(QStringLiteral("CREATE TABLE tKivDisplay (ConfigHeaderID INTEGER, DisplayNumber INTEGER, Name TEXT, "
                       "Type INTEGER, PointType INTEGER, Data TEXT, Data2 TEXT)"));
  // The euro sign is byte 128 of the ANSI code page, the y with diaeresis byte 255.
  b.sql(QString::fromUtf8("INSERT INTO tKivDisplay (DisplayNumber, Name, Type, PointType, Data, Data2) "
                          "VALUES (4, 'Text', 1, 0, 'A\u20ACÿ', '')"));
  OpenedFile opened = open(b);
  QByteArray image;
  ASSERT_TRUE(opened.reader->ReadKivDisplay_960(4, image).ok());
  // Each character must give one byte, three in all. Taken as UTF-8 the same text would be six
  // bytes long: one for the A, three for the euro sign and two for the last letter.
  EXPECT_EQ(image, QByteArray("A\x80\xFF"));
}

// Reading without a row gives false and a single zero byte. The first write has to create the row,
// and the second has to replace it.
TEST_F(FileAccess, TheKeypadImageIsWrittenAndReadByteForByte) {
  ConfigFileBuilder b = flagshipFile(6);
  OpenedFile opened = open(b);  // tKivKeypadDisplay has no row yet
  QByteArray image;
  EXPECT_FALSE(opened.reader->ReadKivKeypadDisplay_960(image));
  EXPECT_EQ(image, QByteArray(1, '\0'));
  QByteArray all;
  // Every byte value occurs twice, zero included, so an image cut at a zero byte or converted as
  // text would not compare equal.
  for (int i = 0; i < 512; ++i) all.append(static_cast<char>(i & 0xFF));
  EXPECT_TRUE(opened.reader->WriteKivKeypadDisplay_960(all));
  // The second image is shorter on purpose: bytes left over from the first would make the one read
  // back longer than 300. The row count below shows that no second row was added.
  EXPECT_TRUE(opened.reader->WriteKivKeypadDisplay_960(all.left(300)));
  EXPECT_TRUE(opened.reader->ReadKivKeypadDisplay_960(image));
  EXPECT_EQ(image, all.left(300));
  db::Connection cn(file, db::OpenMode::ReadOnly);
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT count(*) FROM tKivKeypadDisplay")).toInt(), 1);
  EXPECT_TRUE(messageTexts().isEmpty());
}

// Reading and writing both answer false in such a file, and neither shows a message, so the caller
// has to look at the result.
TEST_F(FileAccess, AnOlderFileHasNoKeypadImage) {
  OpenedFile opened = open(flagshipFile(6).olderLayout());
  QByteArray image;
  EXPECT_FALSE(opened.reader->ReadKivKeypadDisplay_960(image));
  EXPECT_FALSE(opened.reader->WriteKivKeypadDisplay_960(QByteArray("abc")));
  EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(FileAccess, FstVersionsComeFromTheFstTable) {
  OpenedFile opened = open(flagshipFile(6).fst(2, QStringLiteral("1.3"), QStringLiteral("Plunger")));
  // Starting both texts at "x" shows that they are really set. FST 3 has no row: the result is
  // still 0, and the values left from FST 2 must be cleared and not kept.
  QString version = QStringLiteral("x"), description = QStringLiteral("x");
  EXPECT_EQ(opened.reader->GetFstVersionInfo(nullptr, 2, version, description), 0);
  EXPECT_EQ(version, QStringLiteral("1.3"));
  EXPECT_EQ(description, QStringLiteral("Plunger"));
  EXPECT_EQ(opened.reader->GetFstVersionInfo(nullptr, 3, version, description), 0);
  EXPECT_EQ(version, QString());
  EXPECT_EQ(description, QString());
  EXPECT_TRUE(messageTexts().isEmpty());
}

// Unlike an FST without a row, a missing table is a failure. The sentence goes back to the caller
// in the result instead of being shown here, and the version is emptied, so no old value can be
// taken for an answer.
TEST_F(FileAccess, AFileWithoutFstTableGivesItsFailureAndAnswersEmpty) {
  OpenedFile opened = open(flagshipFile(6).withoutTable(QStringLiteral("tFST")), QStringLiteral("access.efm"));
  QString version = QStringLiteral("x"), description = QStringLiteral("x");
  const rt::Outcome read = opened.reader->GetFstVersionInfo(nullptr, 1, version, description);
  EXPECT_FALSE(read.ok());
  ASSERT_NE(read.failure(), nullptr);
  EXPECT_TRUE(read.failure()->sentence.contains(QStringLiteral("clsConfigFile_960:GetFstVersionInfo Error")))
      << read.failure()->sentence.toStdString();
  EXPECT_TRUE(version.isEmpty());
  EXPECT_TRUE(messageTexts().isEmpty()) << "the form that asked tells it";
}

}  // namespace
