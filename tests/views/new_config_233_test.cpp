// The 233-family writer of new configuration files and its point
// bookkeeping: the default points of each I/O layout, the fixed values of
// the device options, the configuration record and position map, the file
// read back through the reader, and failures that leave no file behind.
#include "config_file_fixture.h"
#include "new_config_told.h"

#include "app/settings.h"
#include "db/connection.h"
#include "db/statement.h"
#include "device/kiv_identify.h"
#include "dictionary/databases.h"
#include "ui/interaction.h"
#include "views/config_file_960.h"
#include "views/file_data_960.h"
#include "views/new_config_233.h"
#include "views/new_config_960.h"
#include "views/views.h"

#include <QDir>
#include <QFile>

#include <map>
#include <tuple>

namespace {

using namespace cfgtest;
using Address = std::tuple<int, int, int>;

// Snapshot of one written file, filled by readBack. The values are keyed by point type, point
// number and parameter, in that order, so {3, 4, 0} is parameter 0 of the fourth point of type 3.
struct Written {
  QByteArray config;
  QByteArray position;
  std::map<Address, QString> values;

  // The cast through std::uint8_t matters because char may be signed: an unused position holds 255
  // and would otherwise compare as -1. at() needs an offset inside the blob, so neither this nor
  // pos() may be called on the empty Written that create() returns for an expected failure.
  int configByte(int offset) const { return static_cast<std::uint8_t>(config.at(offset)); }
  int pos(int p) const { return static_cast<std::uint8_t>(position.at(p)); }
  QString value(int t, int n, int p) const {
    const auto it = values.find({t, n, p});
    return it == values.end() ? QStringLiteral("<none>") : it->second;
  }
};

// Reads through a separate read-only connection, so the tests see what reached the disk and not
// what the writer still holds in its state.
Written readBack(const QString& path) {
  Written w;
  db::Connection cn(path, db::OpenMode::ReadOnly);
  db::Statement config(cn, QStringLiteral("SELECT Config, Position FROM tConfig"));
  while (config.step()) {
    w.config = config.column(0).toByteArray();
    w.position = config.column(1).toByteArray();
  }
  db::Statement rows(cn, QStringLiteral("SELECT PointType, PointNumber, Parameter, Value FROM tConfigData"));
  // The map holds one entry per address, so if two rows shared an address the later one read would
  // replace the earlier.
  while (rows.step())
    w.values[{rows.column(0).toInt(), rows.column(1).toInt(), rows.column(2).toInt()}] = rows.column(3).text();
  return w;
}

class NewConfig233Test : public ViewsTest {
 protected:
  // Runs the writer once from a fresh start and reads the result back. The default counts have to
  // be set up first, because the writer builds on them, and the messages are cleared so that a
  // test looping over several cases sees only those of the latest run. With expected false nothing
  // is read and the returned Written is empty. The checks are EXPECT because gtest's ASSERT macros
  // cannot be used in a function that returns a value.
  Written create(const NewConfig233Choice& choice, bool expected = true) {
    state.SetupDefaultPoints();
    state.messages.clear();
    EXPECT_EQ(CreateConfigFile_233(file(), choice, state), expected) << toldTexts(state).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messageTexts().isEmpty()) << "the writer shows nothing: the form tells its messages";
    if (!expected) return {};
    return readBack(file());
  }
  QString file() const { return path(QStringLiteral("new.960")); }
  NewConfigState state;
};

// The counts are texts, as the choice carries them. One station and two FSTs are deliberately
// different numbers: the layout test finds them again at offsets 10 and 18 and would notice if
// they were swapped.
NewConfig233Choice choiceOf(int option, IoLayout233 layout) {
  NewConfig233Choice c;
  c.deviceOption = option;
  c.layout = layout;
  c.pids = QStringLiteral("1");
  c.stations = QStringLiteral("1");
  c.fsts = QStringLiteral("2");
  return c;
}

// One layout with the choice that leads to it and what the file must then hold. The positions map
// lists only what differs from the empty map, and values is a sample of rows, not the full content
// of tConfigData.
struct LayoutCase {
  const char* name;
  int option;
  IoLayout233 layout;
  // 6-point channels: AI1, AI2, AO1, PI1, PI2 chosen (else the DI/DO alternative)
  bool ai1, ai2, ao1, pi1, pi2;
  std::map<int, int> positions;  // I/O position: point type code, for every position 3 to 69 not 255
  int di, ai, dout, ao, pi;      // Config offsets 6, 7, 8, 9, 11
  std::map<Address, const char*> values;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Five AI points that each layout has at positions 64 to 68. With the three at positions 0 to 2
// they make the 8 AI points of a layout without I/O. The constant stands above kLayouts because
// that table copies it during static initialization, which runs in order of definition within a
// file.
const std::map<int, int> kSystemInputs{{64, 3}, {65, 3}, {66, 3}, {67, 3}, {68, 3}};
// insert() keeps an existing key, so the base wins over the additions. An entry in more for
// position 64 to 68 would be dropped without notice; additions must use other positions.
std::map<int, int> with(std::map<int, int> base, const std::map<int, int>& more) {
  base.insert(more.begin(), more.end());
  return base;
}

// The AI count is 8 plus the AI positions among 16 and 17: the four-point layout with I/O marks 16
// and gets 9, the all-analog six-point one marks both and gets 10. Later points move up with them,
// so "Charge In" is point 6 without extra inputs and point 8 with two. When only the second
// channel is analog, position 16 is still an AI named "Spare", which keeps "Aux In 2" at number 5
// and the count at 10.
const LayoutCase kLayouts[] = {
    {"MX233FourPointNoIo", 3, IoLayout233::FourPointNoIo, true, true, true, true, true, kSystemInputs, 0, 8, 0, 0, 0,
     {{{3, 4, 0}, "Logic Volt"}, {{3, 8, 0}, "Bat Temp"}, {{15, 1, 24}, "233"}, {{15, 1, 2}, "MX233"},
      {{46, 1, 2}, "5"}}},
    {"MX234FourPointWithIo", 4, IoLayout233::FourPointWithIo, true, true, true, true, true,
     with(kSystemInputs, {{4, 5}, {5, 5}, {16, 3}, {17, 4}, {18, 1}, {19, 2}}), 1, 9, 1, 1, 2,
     {{{5, 1, 0}, "Pulse In 1"}, {{5, 2, 0}, "Pulse In 2"}, {{3, 4, 0}, "Aux In 1"}, {{1, 1, 0}, "DI 1"},
      {{4, 1, 0}, "AO 1"}, {{2, 1, 0}, "DO 1"}, {{15, 1, 2}, "Marlix"}, {{15, 1, 24}, "234"}, {{46, 1, 2}, "7"},
      {{46, 1, 48}, "5, 4, 13"}, {{46, 1, 49}, "3, 0, 14"}, {{8, 1, 4}, "5, 4, 0"}, {{8, 1, 23}, "12"},
      {{3, 1, 0}, "Line Press"}, {{3, 1, 1}, "PSIA"}, {{3, 2, 0}, "Aux Press"}, {{3, 2, 5}, "28000"}}},
    {"MX234SixPointAllAnalog", 4, IoLayout233::SixPointWithIo, true, true, true, true, true,
     with(kSystemInputs, {{4, 5}, {5, 5}, {16, 3}, {17, 3}, {18, 4}, {19, 2}, {21, 5}, {22, 5}}), 0, 10, 1, 1, 4,
     {{{3, 4, 0}, "Aux In 1"}, {{3, 5, 0}, "Aux In 2"}, {{5, 3, 0}, "Aux PI 1"}, {{5, 4, 0}, "Aux PI 2"},
      {{4, 1, 3}, "3250"}, {{3, 4, 4}, "650"}, {{3, 4, 5}, "3225"}, {{3, 8, 0}, "Charge In"}, {{3, 8, 11}, "26.0"},
      {{3, 3, 4}, "7390"}, {{3, 3, 11}, "400.0"}}},
    {"MX233SixPointDigital", 3, IoLayout233::SixPointWithIo, false, false, false, false, false,
     with(kSystemInputs, {{19, 2}, {24, 1}, {25, 1}, {20, 2}, {26, 1}, {27, 1}}), 4, 8, 2, 0, 0,
     {{{1, 1, 0}, "DI 1"}, {{1, 4, 0}, "DI 4"}, {{2, 2, 0}, "DO 2"}, {{3, 6, 0}, "Charge In"}}},
    {"MX233SixPointDiOneAiTwo", 3, IoLayout233::SixPointWithIo, false, true, true, true, true,
     with(kSystemInputs, {{16, 3}, {17, 3}, {18, 4}, {19, 2}, {21, 5}, {22, 5}, {24, 1}}), 1, 10, 1, 1, 2,
     {{{3, 4, 0}, "Spare"}, {{3, 4, 4}, "650"}, {{3, 4, 5}, "3225"}, {{3, 5, 0}, "Aux In 2"}, {{1, 1, 0}, "DI 1"}}},
    {"MX233SixPointNoIo", 3, IoLayout233::SixPointNoIo, true, true, true, true, true, kSystemInputs, 0, 8, 0, 0, 0,
     {{{3, 6, 0}, "Charge In"}, {{3, 6, 1}, "Volts"}, {{3, 6, 2}, "100"}, {{3, 3, 7}, "464"}}},
};

class Layout233Test : public NewConfig233Test, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout233Test, DefaultPointsPositionsCountsAndValues) {
  const LayoutCase& c = GetParam();
  NewConfig233Choice choice = choiceOf(c.option, c.layout);
  // Each channel sets exactly one option of its pair, never both or neither. The pulse inputs pair
  // with DI3 and DI4, since DI1 and DI2 belong to the analog inputs. The four-point and no-I/O
  // cases pass true throughout, and their expected positions show none of the six-point channels.
  choice.optAI1 = c.ai1, choice.optDI1 = !c.ai1;
  choice.optAI2 = c.ai2, choice.optDI2 = !c.ai2;
  choice.optAO1 = c.ao1, choice.optDO1 = !c.ao1;
  choice.optPI1 = c.pi1, choice.optDI3 = !c.pi1;
  choice.optPI2 = c.pi2, choice.optDI4 = !c.pi2;
  const Written w = create(choice);
  // This has to be an ASSERT: the loop below reads position 159, which would be out of range in a
  // shorter blob.
  ASSERT_EQ(w.position.size(), 160);
  for (int p = 0; p < 160; ++p) {
    // The empty map in three ranges: positions 0 to 2 hold AI (3), 3 to 69 hold 255 for unused,
    // and 70 to 159 hold 0. The case then overrides single positions, so 16 is expected to be 255
    // in a no-I/O layout but 3 where an analog input was chosen.
    int expected = p < 3 ? 3 : p < 70 ? 255 : 0;
    if (const auto it = c.positions.find(p); it != c.positions.end()) expected = it->second;
    EXPECT_EQ(w.pos(p), expected) << "position " << p;
  }
  EXPECT_EQ(w.configByte(6), c.di);
  EXPECT_EQ(w.configByte(7), c.ai);
  EXPECT_EQ(w.configByte(8), c.dout);
  EXPECT_EQ(w.configByte(9), c.ao);
  EXPECT_EQ(w.configByte(11), c.pi);
  EXPECT_EQ(w.configByte(24), 4);
  EXPECT_EQ(w.configByte(10), 1);  // stations
  EXPECT_EQ(w.configByte(18), 2);  // FSTs
  // The fixed entries SetupDefaultPoints gives before the writer runs.
  const std::pair<int, int> fixed[] = {{13, 0}, {14, 15}, {15, 4}, {16, 0}, {17, 0}, {19, 0}, {22, 16}, {23, 3}, {25, 4}};
  // These offsets are the same for each layout and device option in the table, so a change in one
  // of them points to the default counts and not to the layout code.
  for (const auto& [offset, value] : fixed) EXPECT_EQ(w.configByte(offset), value) << "offset " << offset;
  for (const auto& [address, text] : c.values) {
    const auto& [t, n, p] = address;
    EXPECT_EQ(w.value(t, n, p), QString::fromLatin1(text)) << t << "," << n << "," << p;
  }
  // Every AI point has its rows: the count in the record matches the file.
  EXPECT_NE(w.value(3, c.ai, 0), QStringLiteral("<none>"));
  // Together with the line above this pins the end of the numbering: with 8 AI points, 3,8,0 must
  // exist and 3,9,0 must not.
  EXPECT_EQ(w.value(3, c.ai + 1, 0), QStringLiteral("<none>"));
  // The same 15 and 4 stand in the record at offsets 14 and 15, so the rows and the record have to
  // be changed together.
  EXPECT_EQ(w.value(15, 1, 6), QStringLiteral("15"));
  EXPECT_EQ(w.value(15, 1, 7), QStringLiteral("4"));
  // A new file is of the newest firmware the dictionary knows.
  EXPECT_EQ(w.value(15, 1, 11), QStringLiteral("W68233    Ver 2.12"));
}

// gtest builds the test names from these strings, so a new case needs a unique name made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, Layout233Test, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NewConfig233Test, NumberOfPidsZeroAndOne) {
  for (const char* pids : {"0", "1"}) {
    SCOPED_TRACE(pids);
    NewConfig233Choice c = choiceOf(3, IoLayout233::FourPointNoIo);
    c.pids = QString::fromLatin1(pids);
    const Written w = create(c);
    const int n = QString::fromLatin1(pids).toInt();
    // The number of PIDs is kept at two offsets of the record, 72 and 12, and both must follow the
    // choice.
    EXPECT_EQ(w.configByte(72), n);
    EXPECT_EQ(w.configByte(12), n);
    // 1 leaves the template's own value, which is 1.
    EXPECT_EQ(w.value(15, 1, 3), n == 0 ? QStringLiteral("0") : QStringLiteral("1"));
  }
}

// Option 3 is created under application type 1. The point stays "Diff Press" and 46,1,2 stays 5,
// where option 4 gives "Line Press" and 7, so the identity changes the names of the device without
// taking over the option 4 values.
TEST_F(NewConfig233Test, Identity1MakesThe2570AndLeavesTheMx234ValuesAlone) {
  app::options().setAppTypeId(1);
  const Written w = create(choiceOf(3, IoLayout233::FourPointNoIo));
  EXPECT_EQ(w.value(15, 1, 2), QStringLiteral("2570FC"));
  EXPECT_EQ(w.value(15, 1, 24), QStringLiteral("2570"));
  EXPECT_EQ(w.value(46, 1, 2), QStringLiteral("5"));
  EXPECT_EQ(w.value(3, 1, 0), QStringLiteral("Diff Press"));
}

TEST_F(NewConfig233Test, PartNumberSettingAndMissingVersion) {
  app::saveSetting(kNewConfigSection, QStringLiteral("NewConfigPartNumber_233"), QStringLiteral("W12345"));
  db::Connection& kiv = gcnKivDB();
  // The link rows carry the ids of the version rows and are deleted before them. Afterwards the
  // dictionary has no version for type 8, which must not stop the writer.
  kiv.execute(QStringLiteral("DELETE FROM tLinkParameterKivTypeVersion WHERE KivTypeID = 8"));
  kiv.execute(QStringLiteral("DELETE FROM tKivVersionAll WHERE KivTypeID = 8"));
  kiv.execute(QStringLiteral("DELETE FROM tKivVersion WHERE KivTypeID = 8"));
  const Written w = create(choiceOf(3, IoLayout233::FourPointNoIo));
  // Without a version the text simply ends after "Ver ". The spacing between part number and "Ver"
  // is the same as in the default text with W68233.
  EXPECT_EQ(w.value(15, 1, 11), QStringLiteral("W12345    Ver "));
  // The setting is emptied so that it does not reach tests that expect the default part number.
  // The check above is an EXPECT, so this line is reached even when it fails.
  app::saveSetting(kNewConfigSection, QStringLiteral("NewConfigPartNumber_233"), QString());
}

// The value is combined as a bit with the value 2, not summed: 5 (binary 101) becomes 7, 0 becomes
// 2, and 2, which has the bit already, stays 2. A plain addition would give 4 in that last case.
TEST_F(NewConfig233Test, Mx234OptionBitIsAddedToTheStoredValue) {
  struct Case {
    const char* stored;
    const char* written;
  };
  for (const Case& c : {Case{"5", "7"}, Case{"2", "2"}, Case{"0", "2"}}) {
    SCOPED_TRACE(c.stored);
    // Each pass overwrites the value in the test's own template, so the cases do not depend on
    // their order. The connection is closed before create() lets the writer use the template.
    db::Connection dflt(QDir(dir.path()).filePath(QStringLiteral("Dflt233.960")));
    dflt.execute(QStringLiteral("UPDATE tMinimumConfig SET Value = ? WHERE PointType = 46 AND Parameter = 2"),
                 {QString::fromLatin1(c.stored)});
    dflt.close();
    EXPECT_EQ(create(choiceOf(4, IoLayout233::FourPointNoIo)).value(46, 1, 2), QString::fromLatin1(c.written));
  }
}

TEST_F(NewConfig233Test, TheNewFileOpensAsAFileOfTheFamily) {
  struct Case {
    int option;
    qint16 subType;
    const char* station;
  };
  for (const Case& c : {Case{3, 233, "MX233"}, Case{4, 234, "Marlix"}}) {
    SCOPED_TRACE(c.option);
    // The view of the previous pass must be closed first, because create() replaces the very file
    // it was showing.
    closeViews();
    create(choiceOf(c.option, IoLayout233::FourPointWithIo));
    const OpenedFile opened = openFileView(file());
    // An ASSERT, since the lines below use the data and the reader of the opened file, which only
    // make sense after a result of 0.
    ASSERT_EQ(opened.result, 0) << messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(opened.data().KivType, 8);
    EXPECT_EQ(opened.data().KivSubType, c.subType);
    EXPECT_EQ(opened.data().FirmwareVersion, QStringLiteral("2.12"));
    EXPECT_EQ(opened.data().KivPartNumber(), QStringLiteral("W68233"));
    EXPECT_EQ(opened.data().StationName(), QString::fromLatin1(c.station));
    // Each entry gives type, number and parameter with an empty value. GetParameterValues fills
    // the values in place, so the results are found at the same indexes.
    TLP_List list{{3, 4, 0, {}}, {1, 1, 0, {}}, {4, 1, 0, {}}};
    ASSERT_EQ(opened.reader->GetParameterValues(list), 0);
    EXPECT_EQ(list[0].Value, QStringLiteral("Aux In 1"));
    EXPECT_EQ(list[1].Value, QStringLiteral("DI 1"));
    EXPECT_EQ(list[2].Value, QStringLiteral("AO 1"));
    // The history points the configuration record counts read whole.
    ASSERT_EQ(opened.reader->NumPoints(19, true), 15);
    // The first and the last of the 15 points are enough to show that the range is complete at
    // both ends; each has to come back with 8 values.
    for (qint16 h : {1, 15}) {
      const std::optional<PointValues> point = opened.reader->GetPointData(19, h, false);
      ASSERT_TRUE(point) << h;
      EXPECT_EQ(point->size(), 8) << h;
    }
    releaseView(opened.view);
  }
}

// Each case damages the template in a different way, so the writer fails at a different stage.
// Whatever the stage, it must return false, tell exactly one message, leave the old file byte for
// byte and remove its working file.
TEST_F(NewConfig233Test, FailuresLeaveNoFileAndKeepTheOldOne) {
  struct Case {
    const char* name;
    // The default point tables are named "t" plus the key given to AddPoint, so dropping
    // tBatTempAI makes one of the default points fail after the writer has started.
    const char* templateChange;  // SQL run on the test's template, or "remove"
    const char* message;
    ui::Icon icon;
    const char* title;
  };
  const Case cases[] = {
      {"NoTemplate", "remove", "Unable to create new configuration file.\r\nCan't find template file ", ui::Icon::Warning,
       nullptr},
      {"TemplateWithoutItsMinimumConfiguration", "DROP TABLE tMinimumConfig",
       "Config file cannot be created: Invalid Query.", ui::Icon::Critical, "frmNewConfigFile.CreateConfigFile_233"},
      {"TemplateWithoutADefaultPointTable", "DROP TABLE tBatTempAI", "Config file cannot be created: Invalid Query.",
       ui::Icon::Critical, "frmNewConfigFile.CreateConfigFile_233"},
      {"TemplateWithoutTheStationNameRow", "DELETE FROM tMinimumConfig WHERE PointType = 15 AND Parameter = 6",
       " Error 3021\r\n", ui::Icon::Warning, nullptr},
      {"ShortConfigurationRecord", "UPDATE tConfig SET Config = X'0000'", " Error 9\r\n", ui::Icon::Warning, nullptr},
  };
  const QString dflt = QDir(dir.path()).filePath(QStringLiteral("Dflt233.960"));
  // An intact copy from which the template is restored before each case, so the damage of one case
  // does not add to the next.
  const QString saved = path(QStringLiteral("Dflt233.saved"));
  ASSERT_TRUE(QFile::copy(dflt, saved));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // QFile::copy does not overwrite an existing file, so the damaged template has to be removed
    // before the intact one can take its place.
    QFile::remove(dflt);
    ASSERT_TRUE(QFile::copy(saved, dflt));
    if (QLatin1String(c.templateChange) == QLatin1String("remove")) {
      QFile::remove(dflt);
    } else {
      db::Connection cn(dflt);
      cn.execute(QString::fromLatin1(c.templateChange));
    }
    {
      // The inner block closes the file, and with that flushes its text, before the writer runs.
      QFile old(file());
      ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
      old.write("old file");
    }
    create(choiceOf(4, IoLayout233::SixPointWithIo), false);
    ASSERT_EQ(state.messages.size(), 1u);
    // Only the start is compared, because a message may go on with details such as the template's
    // path.
    EXPECT_TRUE(state.messages[0].text.startsWith(QString::fromLatin1(c.message))) << state.messages[0].text.toStdString();
    EXPECT_EQ(state.messages[0].icon, c.icon);
    // A null title in the table stands for the application title, which is looked up at run time
    // and so cannot be written in the table.
    EXPECT_EQ(state.messages[0].title, c.title ? QString::fromLatin1(c.title) : ui::appTitle());
    QFile old(file());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old file"));
    // The pattern finds working files named after the target with a leading dot. QDir::Hidden is
    // needed, since on Unix such names are hidden and would otherwise be missing from the list.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".new.960*")}, QDir::Files | QDir::Hidden), QStringList());
  }
}

// AddPoint on a copy of the template whose tConfigData is empty.
class AddPointTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    const QString copy = path(QStringLiteral("points.960"));
    db::Connection::copyDatabase(QDir(dir.path()).filePath(QStringLiteral("Dflt233.960")), copy);
    cn.open(copy);
    cn.execute(QStringLiteral("DELETE FROM tConfigData"));
    // The state of a file that already has three AI points: the count is 3 and the next number 4,
    // so an added AI must become point 4. The other counters keep their initial value, which the
    // tests expect to be 1. A map filled with 255 has no position in use.
    state.mNumPoints.fill(0);
    state.mNumPoints[2] = 3;
    state.mNextAI = 4;
    state.mPosition = QByteArray(160, '\xff');
  }
  QList<int> pointNumbers(int type) {
    QList<int> numbers;
    db::Statement st(cn, QStringLiteral("SELECT DISTINCT PointNumber FROM tConfigData WHERE PointType = ? ORDER BY 1"));
    st.bind({type});
    while (st.step()) numbers << st.column(0).toInt();
    return numbers;
  }
  db::Connection cn;
  NewConfigState state;
};

// The cases share one state and build on each other: "LogicAI" becomes point 4 and "logicai", the
// same key in other case, point 5. The count entry is not the point type: type 3 counts in entry
// 2, type 2 in entry 3 and type 5 in entry 6.
TEST_F(AddPointTest, EachKeyCountsInItsEntryAndMarksItsPointType) {
  struct Case {
    const char* key;
    int pointType;
    int countEntry;
    // A pointer to member lets the table name the counter that belongs to each key, so one loop
    // can check them all.
    qint16 NewConfigState::*counter;
    int firstNumber;
  };
  const Case cases[] = {
      {"LogicAI", 3, 2, &NewConfigState::mNextAI, 4},   {"logicai", 3, 2, &NewConfigState::mNextAI, 5},
      {"PI1PIM", 5, 6, &NewConfigState::mNextPI, 1},    {"DODEFLT2", 2, 3, &NewConfigState::mNextDO, 1},
      {"AODeflt1", 4, 4, &NewConfigState::mNextAO, 1},  {"DIDeflt3", 1, 1, &NewConfigState::mNextDI, 1},
  };
  qint16 position = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const qint16 before = state.mNumPoints[static_cast<std::size_t>(c.countEntry)];
    state.AddPoint(QString::fromLatin1(c.key), position, cn);
    EXPECT_EQ(state.mNumPoints[static_cast<std::size_t>(c.countEntry)], before + 1);
    EXPECT_EQ(static_cast<std::uint8_t>(state.mPosition.at(position)), c.pointType);
    EXPECT_EQ(state.*c.counter, c.firstNumber + 1);
    EXPECT_TRUE(pointNumbers(c.pointType).contains(c.firstNumber));
    ++position;
  }
  EXPECT_EQ(pointNumbers(3), (QList<int>{4, 5}));
  EXPECT_EQ(state.mNumPoints[5], 0);  // PI counts in entry 6
  EXPECT_TRUE(messageTexts().isEmpty());
}

// The number comes from the counter and not from the key, so a repeated key gives a further point
// with the same default values. Starting from 3 points and next number 4, two calls end at 5
// points and next number 6.
TEST_F(AddPointTest, TheSameKeyTwiceAppendsTwoPoints) {
  state.AddPoint(QStringLiteral("BatteryAI"), 64, cn);
  state.AddPoint(QStringLiteral("BATTERYAI"), 65, cn);
  EXPECT_EQ(pointNumbers(3), (QList<int>{4, 5}));
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = 3 AND PointNumber = 5 AND "
                                     "Parameter = 0")).text(),
            QStringLiteral("Battery"));
  EXPECT_EQ(state.mNumPoints[2], 5);
  EXPECT_EQ(state.mNextAI, 6);
}

TEST_F(AddPointTest, RefusalsChangeNothing) {
  const QByteArray positions = state.mPosition;
  // A key that names no table: told with the key as passed.
  state.AddPoint(QStringLiteral("Aux9"), 16, cn);
  EXPECT_TRUE(messageTexts().isEmpty());
  ASSERT_EQ(state.messages.size(), 1u);
  EXPECT_EQ(state.messages[0].text, QStringLiteral("Point Aux9 could not be added to tConfigData"));
  EXPECT_EQ(state.messages[0].title, QStringLiteral("frmNewConfigFile.AddPoint"));
  EXPECT_EQ(state.messages[0].icon, ui::Icon::Critical);
  // A position outside the map, and a table the file lacks: errors for the writer.
  EXPECT_THROW(state.AddPoint(QStringLiteral("LogicAI"), 160, cn), rt::Error);
  cn.execute(QStringLiteral("DROP TABLE tLogicAI"));
  EXPECT_THROW(state.AddPoint(QStringLiteral("LogicAI"), 64, cn), rt::Error);
  // Checked after the unknown key and both exceptions, so one comparison covers the three
  // refusals. AddPoint may not leave a counter, a count or a position changed when it fails, or
  // the record would count a point that has no rows.
  EXPECT_EQ(state.mPosition, positions);
  EXPECT_EQ(state.mNextAI, 4);
  EXPECT_EQ(state.mNumPoints[2], 3);
  EXPECT_TRUE(pointNumbers(3).isEmpty());
}

TEST(DefaultPointCounts230, SeriesCountsByDeviceOption) {
  NewConfigState state;
  // Filling with 9 first shows that the call resets entries it has no default for, such as 1 and
  // 254, instead of leaving old counts in place.
  state.mNumPoints.fill(9);
  state.SetDefaultPointCounts_230(true);
  EXPECT_EQ(state.mNumPoints[0], 8);
  EXPECT_EQ(state.mNumPoints[17], 32);
  EXPECT_EQ(state.mNumPoints[118], 12);
  EXPECT_EQ(state.mNumPoints[1], 0);
  EXPECT_EQ(state.mNumPoints[254], 0);
  // Called on the same state, so entry 0 has to go from 8 down to 4; the argument selects the
  // count anew each time.
  state.SetDefaultPointCounts_230(false);
  EXPECT_EQ(state.mNumPoints[0], 4);
}

}  // namespace
