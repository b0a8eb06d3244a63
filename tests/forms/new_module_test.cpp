// Adding a module to an offline configuration file: the insertion run on
// ".960" files of the flagship family and the Marlix 237 (images, renumbered
// points, module records, new rows with their defaults, progress lines),
// failures that leave the file as it was and say so in words, a module ahead
// of the first of its kind, the 237's new points numbered as the reader
// numbers their slot's positions and holding every parameter of their type
// in a file the program wrote, and the dialog's layouts, its one run from
// Start and its window kept through the RTD walk.
#include "forms_fixture.h"

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "db/connection.h"
#include "db/statement.h"
#include "forms/modules/frm_new_module.h"
#include "forms/modules/new_module_run.h"
#include "views/config_file_960.h"
#include "views/file_data_960.h"
#include "views/new_config_230.h"
#include "views/new_config_state.h"
#include "views/new_config_support.h"

#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <map>
#include <tuple>

using namespace formstest;

namespace {

using Address = std::tuple<int, int, int>;

// A snapshot of one file, detached from the database, so a test can compare the state before and
// after a run without holding a connection. Rows are keyed by type, number and parameter, the
// address the assertions use.
struct Stored {
  QByteArray config;
  QByteArray position;
  std::map<Address, QString> values;
  // Holds the same keys as values, since readBack fills both from each row. Code that walks one
  // map may therefore look up the other with at().
  std::map<Address, int> headers;
  // The cast keeps bytes above 127 positive. A stored 128, as the radio test expects, would
  // otherwise read as -128 where char is signed.
  int count(int byte) const { return static_cast<std::uint8_t>(config.at(byte)); }
  int pos(int p) const { return static_cast<std::uint8_t>(position.at(p)); }
  QString value(int t, int n, int p) const {
    auto it = values.find({t, n, p});
    return it == values.end() ? QStringLiteral("<none>") : it->second;
  }
};

// Reads the file through its own read-only connection, past the program's reader, so the checks
// see what was really stored. If tConfig has no row, both images stay empty, and the unchecked
// accessors above must not be used on them.
Stored readBack(const QString& path) {
  Stored s;
  db::Connection cn(path, db::OpenMode::ReadOnly);
  db::Statement config(cn, QStringLiteral("SELECT Config, Position FROM tConfig"));
  if (config.step()) {
    s.config = config.column(0).toByteArray();
    s.position = config.column(1).toByteArray();
  }
  db::Statement rows(cn, QStringLiteral("SELECT PointType, PointNumber, Parameter, Value, ConfigHeaderID FROM tConfigData"));
  while (rows.step()) {
    const Address a{rows.column(0).toInt(), rows.column(1).toInt(), rows.column(2).toInt()};
    s.values[a] = rows.column(3).text();
    // A NULL header is folded into 0, so a test that expects 0 accepts either form.
    s.headers[a] = rows.column(4).isNull() ? 0 : rows.column(4).toInt();
  }
  return s;
}

// What the file holds: both images and every row.
QString contents(const QString& path) {
  // Turns the file into one string for equality checks. The map sorts rows by address, so the
  // order in which the database returns them has no effect on the result.
  const Stored s = readBack(path);
  QString text = QString::fromLatin1(s.config.toHex()) + QLatin1Char('/') + QString::fromLatin1(s.position.toHex());
  for (const auto& [a, v] : s.values)
    text += QStringLiteral("|%1,%2,%3,%4=%5").arg(std::get<0>(a)).arg(std::get<1>(a)).arg(std::get<2>(a)).arg(s.headers.at(a)).arg(v);
  return text;
}

// Shared ground for the insertion tests: builders that lay a file, request makers that mirror what
// the dialog would pass, and run(), which performs one insertion and records what it reported.
class NewModuleTest : public FormsTest {
 protected:
  QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }

  // A Kiv960 file: the backplane byte and the variant of each slot's module.
  cfgtest::ConfigFileBuilder flagship(int backplane = 0, const std::map<int, int>& variants = {}) {
    // The firmware text fixes version 3.30. A test that needs another version has to build its
    // file without this helper.
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6, QStringLiteral("W68123      Ver 3.30"));
    b.configByte(10, static_cast<std::uint8_t>(backplane));
    // Type 139 holds one module record per slot, with the variant in parameter 0. Slots not named
    // in the map get "0", so variants {{2, 30}} gives slot 2 "30" and the other eight "0".
    for (int s = 1; s <= 9; ++s)
      b.value(139, s, 0, QString::number(variants.count(s) ? variants.at(s) : 0));
    return b;
  }

  // Runs one insertion and returns its verdict. Progress goes to lines and messages for the user
  // to shown. Both are cleared first, so after a loop of runs they describe the last one only.
  bool run(const newmodule::Request& r) {
    lines.clear();
    shown.clear();
    // The callbacks append in call order, which is why tests may ask for the first and last line.
    // The third callback does nothing here, as these runs have no window to keep alive.
    newmodule::InsertionRun insertion(r, {[this](const QString& l) { lines << l; },
                                          [this](const QString& m) { shown << m; }, [] {}});
    return insertion.AddModuleToConfigFile();
  }

  // Builds the request for a flagship file from a popup entry. The lookup result is dereferenced
  // unchecked, so menuIndex must name an entry that exists; index 5, for one, has none.
  newmodule::Request flagshipRequest(const QString& path, int menuIndex, int slot, int backplane = 0) {
    newmodule::Request r;
    r.kivType = 6;
    r.entry = *newmodule::flagshipMenuEntry(menuIndex);
    r.moduleCode = r.entry.code;
    // Backplane 2 has 8 positions per module and the others 16. With 16, slot 3 begins at position
    // 48.
    r.pointsPerModule = backplane == 2 ? 8 : 16;
    r.backplane = backplane;
    r.slotClicked = slot;
    r.fileName = path;
    return r;
  }

  // Builds a request for the Marlix 237 from a plain module code, with no menu entry behind it.
  // Leaving choices out passes empty option and resistor lists.
  newmodule::Request smallRequest(const QString& path, int code, int slot, newmodule::ChannelChoices choices = {}) {
    newmodule::Request r;
    r.kivType = 10;
    r.moduleCode = code;
    r.entry.code = code;
    r.pointsPerModule = 8;
    // The clicked slot is numbered 4 above the module's slot, while the module record's point
    // number is 5 above it. Slot 2 is thus clicked as 6 and recorded at type 20, point 7.
    r.slotClicked = slot + 4;
    r.fileName = path;
    r.choices = std::move(choices);
    return r;
  }

  // A Marlix 237 file: on-board AI points 1 to `onboard` at the CPU's
  // positions and, as a case asks, the analog inputs of an I/O module in
  // slot 1 (the next two points); module records of slots 0 to 7.
  cfgtest::ConfigFileBuilder small(bool aiInSlot1, bool slot0Record = true, int onboard = 3) {
    // Slot s starts at position 8 * s + 8, so slot 1 begins at 16. Positions below that are the
    // CPU's own here.
    cfgtest::ConfigFileBuilder b = cfgtest::olderSeriesFile(10, QStringLiteral("W68200      Ver 1.40"));
    std::vector<std::uint8_t> position(240, 0);
    for (int p = 0; p < onboard; ++p) position[static_cast<size_t>(p)] = 3;
    // Counts the analog inputs while the positions are laid, so that the count byte, the position
    // table and the point rows agree. The defaults give 3, or 5 with the two inputs in slot 1.
    int ai = onboard;
    if (aiInSlot1) {
      position[16] = 3;
      position[17] = 3;
      ai += 2;
    }
    b.position(position);
    b.configByte(7, static_cast<std::uint8_t>(ai));
    for (int n = 1; n <= ai; ++n) b.point(3, n, {QStringLiteral("AI %1").arg(n), QStringLiteral("Units")});
    // Leaving out slot 0's record means point 5 of type 20 has no rows from here. A test can then
    // lay that record itself, whole or in part, or leave it absent.
    for (int s = slot0Record ? 0 : 1; s <= 7; ++s) {
      b.value(20, s + 5, 0, QStringLiteral("0"));
      b.value(20, s + 5, 1, QStringLiteral("0"));
      b.value(20, s + 5, 11, QStringLiteral("0"));
    }
    return b;
  }

  // Progress lines and shown messages of the latest run().
  QStringList lines;
  QStringList shown;
};

// The menu tables are checked directly, because the other tests take their requests from them and
// would otherwise fail far from the cause.
TEST_F(NewModuleTest, TheFlagshipMenuEntriesNameTheirModules) {
  struct Case {
    int index, code, variant;
    const char* portType;
    int flag;
  };
  // The flag is -1 for entries that carry none. The three entries of code 102 share a code and are
  // told apart by flag and variant: 0, 3 and 1.
  const Case cases[] = {{1, 95, 0, "10", -1},  {2, 95, 0, "11", -1},  {3, 95, 0, "12", -1}, {4, 173, 0, "", -1},
                        {11, 102, 0, "", 0},   {12, 102, 30, "", 3},  {13, 102, 0, "", 1},  {15, 85, 33, "", -1},
                        {16, 108, 26, "", -1}, {19, 105, 2, "", -1},  {21, 106, 28, "", -1}, {23, 107, 34, "", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const std::optional<newmodule::MenuEntry> e = newmodule::flagshipMenuEntry(c.index);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code, c.code);
    EXPECT_EQ(e->variant, c.variant);
    EXPECT_EQ(e->portType, QString::fromLatin1(c.portType));
    EXPECT_EQ(e->doFlag, c.flag);
  }
  // An index without an entry yields an empty optional, so callers must test the result before
  // they use it.
  EXPECT_FALSE(newmodule::flagshipMenuEntry(5));
  EXPECT_FALSE(newmodule::smallSeriesMenuCode(11));
  EXPECT_EQ(newmodule::smallSeriesMenuCode(9), 25);
}

// Inserts into slot 3 between modules in slots 1 and 5. Points are numbered in slot order, so the
// first eight stay, the new module takes 9 to 16, and the old 9 to 16 become 17 to 24.
TEST_F(NewModuleTest, ADiscreteInputModuleBetweenTwoMovesTheLaterPointsUp) {
  cfgtest::ConfigFileBuilder b = flagship();
  std::vector<std::uint8_t> position(240, 0);
  // With 16 positions per slot, offset 16 is slot 1 and offset 80 is slot 5.
  for (int i = 0; i < 8; ++i) position[16 + i] = position[80 + i] = 101;
  b.position(position).configByte(cfgtest::flagshipCountIndex(101), 16);
  for (int n = 1; n <= 16; ++n) b.point(101, n, {QStringLiteral("DI %1").arg(n), QStringLiteral("0")});
  const QString path = b.write(file(QStringLiteral("di.960")));
  ASSERT_TRUE(run(flagshipRequest(path, 10, 3))) << shown.join(QStringLiteral(" | ")).toStdString();
  const Stored s = readBack(path);
  // Asserted before any byte is read, since count() and pos() index the images without a range
  // check.
  ASSERT_EQ(s.config.size(), 255);
  ASSERT_EQ(s.position.size(), 240);
  // Byte 66 is the count of type 101: the 16 points laid plus the module's 8.
  EXPECT_EQ(s.count(66), 24);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.pos(48 + i), 101);
  EXPECT_EQ(s.value(101, 8, 0), QStringLiteral("DI 8"));
  EXPECT_EQ(s.value(101, 17, 0), QStringLiteral("DI 9"));
  EXPECT_EQ(s.value(101, 24, 0), QStringLiteral("DI 16"));
  // Parameters other than the tag must move along with their point, so parameter 1 is checked at a
  // new number as well.
  EXPECT_EQ(s.value(101, 24, 1), QStringLiteral("0"));
  for (int n = 9; n <= 16; ++n) {
    EXPECT_EQ(s.value(101, n, 0), QStringLiteral("DI Default")) << n;
    // The inserted flagship rows carry no header, read back here as 0. The rows added to a Marlix
    // 237 carry 1 instead, as a later test shows.
    EXPECT_EQ(s.headers.at({101, n, 0}), 0);
  }
  // The later module is in slot 5. The progress line names the target slot 3 as the place after
  // which the match was found.
  EXPECT_TRUE(lines.contains(QStringLiteral("Looking for matching I/O module: Found matching module after Slot #3")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Adjusting point 9, Parameter 0")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Reading firmware version: v3.30")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Updating point type 139: Module configuration")));
  EXPECT_EQ(lines.first(), QStringLiteral("Adding new module to Kiv960-Series in slot 3"));
  EXPECT_EQ(lines.last(), QStringLiteral("Add Module: SUCCESS"));
}

// The number of the first new point can't be had by multiplying slots by a fixed size, because
// modules of type 102 differ in how many points they own.
TEST_F(NewModuleTest, SizedModulesFollowThePointsOfTheirEarlierSlots) {
  // A plain DO module in slot 1 (5 points) and a 6-point relay in slot 2:
  // the new relay module in slot 4 takes points 12 to 17, its flag 3.
  cfgtest::ConfigFileBuilder b = flagship(0, {{2, 30}});
  // Five positions in slot 1, six in slot 2 and five in slot 5 make the 16 points counted below.
  // The target slot 4 stays zero.
  std::vector<std::uint8_t> position(240, 0);
  for (int i = 0; i < 5; ++i) position[16 + i] = 102;
  for (int i = 0; i < 6; ++i) position[32 + i] = 102;
  for (int i = 0; i < 5; ++i) position[80 + i] = 102;  // a later one in slot 5
  b.position(position).configByte(cfgtest::flagshipCountIndex(102), 16);
  for (int n = 1; n <= 16; ++n) b.point(102, n, {QStringLiteral("DO %1").arg(n)});
  const QString path = b.write(file(QStringLiteral("do.960")));
  ASSERT_TRUE(run(flagshipRequest(path, 12, 4))) << shown.join(QStringLiteral(" | ")).toStdString();
  const Stored s = readBack(path);
  // 16 points plus the 6 of the relay module. Old point 12, the first in slot 5, therefore moves
  // to 18.
  EXPECT_EQ(s.count(67), 22);
  EXPECT_EQ(s.value(102, 11, 0), QStringLiteral("DO 11"));
  EXPECT_EQ(s.value(102, 18, 0), QStringLiteral("DO 12"));
  for (int n = 12; n <= 17; ++n) {
    EXPECT_EQ(s.value(102, n, 0), QStringLiteral("DO Default"));
    EXPECT_EQ(s.value(102, n, 1), QStringLiteral("Percent"));
    // The presence of parameter 25 is not demanded here. Where the row exists, it must hold the
    // flag of menu entry 12.
    if (s.values.count({102, n, 25})) {
      EXPECT_EQ(s.value(102, n, 25), QStringLiteral("3"));
    }
  }
  // The variant comes from menu entry 12 and replaces the "0" that flagship() laid for slot 4.
  EXPECT_EQ(s.value(139, 4, 0), QStringLiteral("30"));
}

// A module of type 95 brings no new points: its ports are already in the file, so the run changes
// a parameter and leaves counts and positions alone.
TEST_F(NewModuleTest, ACommunicationModuleSetsItsPortTypeOnly) {
  cfgtest::ConfigFileBuilder b = flagship();
  b.configByte(cfgtest::flagshipCountIndex(95), 6);
  // The list position is the parameter number, so the sixth text lands in parameter 5, the one the
  // run must change from "0" to the entry's "11".
  for (int n = 1; n <= 6; ++n) b.point(95, n, {QStringLiteral("COM%1").arg(n), {}, {}, {}, {}, QStringLiteral("0")});
  const QString path = b.write(file(QStringLiteral("comm.960")));
  const Stored before = readBack(path);
  ASSERT_TRUE(run(flagshipRequest(path, 2, 3)));
  const Stored s = readBack(path);
  EXPECT_EQ(s.value(95, 6, 5), QStringLiteral("11"));
  // The run may store the configuration image padded with zeros to 255 bytes. Padding the earlier
  // image the same way leaves only real changes to be noticed.
  EXPECT_EQ(s.config, before.config.leftJustified(255, '\0'));
  EXPECT_EQ(s.position, before.position);
  EXPECT_TRUE(lines.contains(QStringLiteral("Processing ...")));
}

// Unlike the other modules, this one raises several counts that don't match the four positions it
// occupies, so each count is checked by its own value.
TEST_F(NewModuleTest, ANetworkRadioRaisesItsFourCounts) {
  const QString path = flagship().write(file(QStringLiteral("radio.960")));
  ASSERT_TRUE(run(flagshipRequest(path, 4, 2)));
  const Stored s = readBack(path);
  // Slot 2 starts at 2 * 16 = 32.
  for (int i = 32; i < 36; ++i) EXPECT_EQ(s.pos(i), 173);
  EXPECT_EQ(s.count(137), 32);
  EXPECT_EQ(s.count(138), 25);
  EXPECT_EQ(s.count(139), 30);
  EXPECT_EQ(s.count(140), 128);
  EXPECT_EQ(s.value(139, 2, 0), QStringLiteral("43"));
}

// Entries that share a module code must still differ in defaults, in the type id recorded for the
// slot and in the extra points they bring.
TEST_F(NewModuleTest, VariantsGiveTheirOwnDefaultsAndExtraPoints) {
  struct Case {
    const char* name;
    int menuIndex;
    std::vector<std::pair<int, int>> counts;  // byte, value after
    // A null text asks only that the row exists, for values that are not fixed by this test.
    std::vector<std::tuple<int, int, int, const char*>> rows;
    const char* typeId;
  };
  // Byte 49 counts type 84, which starts at 2 in these files. The first case adds four extended
  // points, so the count becomes 6 and the new rows are 3 to 6. The plain case must leave it at 2.
  const Case cases[] = {
      {"HART 2 brings its extended points", 15, {{49, 6}, {50, 4}}, {{84, 3, 0, nullptr}, {84, 6, 0, nullptr}}, "33"},
      {"plain HART", 14, {{49, 2}, {50, 4}}, {}, "0"},
      {"MVS I/O", 16, {{73, 6}}, {{108, 1, 65, "1"}, {108, 6, 65, "1"}, {108, 6, 0, "MVS Deflt"}}, "26"},
      {"MVS", 17, {{73, 6}}, {{108, 1, 65, "0"}}, "0"},
      {"solid state DO", 13, {{67, 5}}, {{102, 5, 25, "1"}, {102, 5, 1, "Percent"}}, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cfgtest::ConfigFileBuilder b = flagship();
    // Two extended points of type 84 are in the file already.
    b.configByte(49, 2).point(84, 1, {QStringLiteral("X1")}).point(84, 2, {QStringLiteral("X2")});
    const QString path = b.write(file(QStringLiteral("variant.960")));
    ASSERT_TRUE(run(flagshipRequest(path, c.menuIndex, 2))) << shown.join(QStringLiteral(" | ")).toStdString();
    const Stored s = readBack(path);
    for (const auto& [byte, value] : c.counts) EXPECT_EQ(s.count(byte), value) << byte;
    for (const auto& [t, n, p, text] : c.rows) {
      if (text) {
        EXPECT_EQ(s.value(t, n, p), QString::fromLatin1(text)) << t << "," << n << "," << p;
      } else {
        EXPECT_TRUE(s.values.count({t, n, p})) << t << "," << n << "," << p;
      }
    }
    // The points that were there before keep their number and tag, even when new ones of the same
    // type are added behind them.
    EXPECT_EQ(s.value(84, 1, 0), QStringLiteral("X1"));
    EXPECT_EQ(s.value(139, 2, 0), QString::fromLatin1(c.typeId));
    // The next case writes under the same name, so this file is removed first.
    QFile::remove(path);
  }
}

TEST_F(NewModuleTest, NewPointsTakeTheDictionaryOfTheFilesVersion) {
  // A parameter of the analog input that only version 3.40 and later have.
  db::Connection& kiv = gcnKivDB();
  // The parameter alone is not enough: the link row below ties it to version 3.40 of type 6.
  // Without that link, the test would have no version to tell apart.
  kiv.execute(QStringLiteral("INSERT INTO tParameters (ParameterID, PointType, Parameter, Name, Access, DataType, "
                             "Length) VALUES (900101, 103, 240, 'Later', 'R/W', 'UINT8', 1)"));
  kiv.execute(QStringLiteral("INSERT INTO tLinkParameterKivTypeVersion (ParameterID, KivTypeID, KivVersionID) "
                             "SELECT 900101, 6, KivVersionID FROM tKivVersion WHERE KivTypeID = 6 AND Version = '3.40'"));
  for (const char* version : {"3.30", "3.40"}) {
    SCOPED_TRACE(version);
    // The version text is spelled "ver" here and "Ver" in flagship(), and the run must read the
    // number from both.
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6, QStringLiteral("W68123      ver ") + QLatin1String(version));
    b.configByte(10, 0);
    const QString path = b.write(file(QStringLiteral("version.960")));
    ASSERT_TRUE(run(flagshipRequest(path, 8, 2)));
    const Stored s = readBack(path);
    EXPECT_TRUE(lines.contains(QStringLiteral("Reading firmware version: v") + QLatin1String(version)));
    EXPECT_EQ(s.value(103, 1, 0), QStringLiteral("AI Default"));
    EXPECT_EQ(s.value(103, 1, 1), QString());
    // Point 4 is the last of the module's four, so the version's dictionary must reach every new
    // point up to the end. A map count is 0 or 1.
    EXPECT_EQ(s.values.count({103, 4, 240}), std::string(version) == "3.40" ? 1u : 0u);
    QFile::remove(path);
  }
}

// Each case must be refused with one message and leave both images and the rows identical, whether
// the refusal comes from an early check or from the database in the middle of the work.
TEST_F(NewModuleTest, FailuresLeaveTheFileAsItWas) {
  struct Case {
    const char* name;
    int menuIndex, slot, backplane;
    // Damages the otherwise good file in the way the case needs, before it is written.
    std::function<void(cfgtest::ConfigFileBuilder&)> lay;
    const char* message;  // the start of the message shown
  };
  // A count has to fit in one byte: 252 + 4 = 256 exceeds 255, whereas 251 + 4 would just fit. The
  // stale row case passes the count check, because the count knows nothing of the row at point 1.
  const Case cases[] = {
      {"slot 0", 8, 0, 0, [](cfgtest::ConfigFileBuilder&) {}, "Invalid target slot number"},
      {"slot past the backplane", 8, 10, 0, [](cfgtest::ConfigFileBuilder&) {}, "Invalid target slot number"},
      {"HART 2 on slot 0", 15, 0, 0, [](cfgtest::ConfigFileBuilder&) {}, "Invalid target slot number"},
      {"count at 252", 8, 2, 0,
       [](cfgtest::ConfigFileBuilder& b) { b.configByte(cfgtest::flagshipCountIndex(103), 252); },
       "The configuration file already counts 252 points of point type 103; the module's 4 more would pass the 255"},
      {"count at 252 ahead of a later module of the kind", 8, 1, 0,
       [](cfgtest::ConfigFileBuilder& b) {
         // Four inputs in slot 3, behind the target slot 1, mean that an accepted module would
         // have to renumber them. That makes the order of check and renumbering visible in the
         // progress lines.
         std::vector<std::uint8_t> position(240, 0);
         for (int i = 0; i < 4; ++i) position[static_cast<size_t>(48 + i)] = 103;
         b.position(position).configByte(cfgtest::flagshipCountIndex(103), 252);
         for (int n = 1; n <= 4; ++n) b.point(103, n, {QStringLiteral("AI %1").arg(n)});
       },
       "The configuration file already counts 252 points of point type 103"},
      {"reply too long", 8, 2, 0, [](cfgtest::ConfigFileBuilder& b) { b.configLength(256); },
       "The configuration file is damaged: its stored configuration reply holds 256 bytes"},
      {"no firmware row", 8, 2, 0,
       [](cfgtest::ConfigFileBuilder& b) { b.sql(QStringLiteral("DELETE FROM tConfigData WHERE PointType = 91 AND Parameter = 3")); },
       "The configuration file records no firmware version"},
      {"a new row meets a stale one", 8, 2, 0,
       [](cfgtest::ConfigFileBuilder& b) { b.value(103, 1, 0, QStringLiteral("left over")); },
       "The module could not be added to fail.960: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cfgtest::ConfigFileBuilder b = flagship(c.backplane);
    c.lay(b);
    const QString path = b.write(file(QStringLiteral("fail.960")));
    const QString before = contents(path);
    EXPECT_FALSE(run(flagshipRequest(path, c.menuIndex, c.slot, c.backplane)));
    // An assertion rather than an expectation, because the lines below read shown[0], which must
    // exist.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QString::fromLatin1(c.message))) << shown[0].toStdString();
    EXPECT_FALSE(shown[0].startsWith(QStringLiteral("Error"))) << "a message in words, not a raw error";
    EXPECT_FALSE(lines.contains(QStringLiteral("Add Module: SUCCESS")));
    EXPECT_EQ(lines.last(), QStringLiteral("Add Module: FAILED"));
    // What refuses the module is looked at before any point is renumbered.
    if (QByteArray(c.name).startsWith("count at 252")) {
      for (const QString& line : lines) {
        EXPECT_FALSE(line.startsWith(QStringLiteral("Adjusting point"))) << line.toStdString();
      }
    }
    // Compares the whole contents, so a partial write such as a raised count without its rows
    // would show.
    EXPECT_EQ(contents(path), before);
    QFile::remove(path);
  }
}

// Checks how channel choices turn into position types, count bytes and the configuration bits of
// the slot's record. Options come in pairs per channel: 1 or 2 for the first, 3 or 4 for the
// second, and so on.
TEST_F(NewModuleTest, SmallSeriesModulesSetChannelsBitsAndRows) {
  struct Case {
    const char* name;
    int code, slot;
    newmodule::ChannelChoices choices;
    // Growth is measured against the file as laid, since the builder may start a count above zero.
    std::vector<std::pair<int, int>> counts;     // byte, growth
    std::vector<std::pair<int, int>> positions;  // position, type
    const char* typeId;
  };
  // In the first case option 4 makes the second channel type 1, so position 25 holds 1. Option 8
  // leaves the fourth channel unused, hence the 0 at position 19 and only five points. Eight first
  // options with eight resistors give 65280, or 0xFF00; six second options give 63, or 0x3F. Slot
  // 7 uses positions from 16, as slot 1 does.
  const Case cases[] = {
      {"aux in slot 2", 25, 2, {{1, 4, 5, 7, 9, 12}, {true, true}},
       {{7, 1}, {6, 2}, {9, 1}, {8, 1}, {11, 1}}, {{24, 3}, {25, 1}, {26, 4}, {27, 2}, {28, 5}, {29, 1}}, "106"},
      {"aux with n/a in slot 7", 25, 7, {{1, 3, 5, 8, 9, 11}, {false, false}},
       {{7, 2}, {9, 1}, {11, 2}}, {{16, 3}, {17, 3}, {18, 4}, {19, 0}, {20, 5}, {21, 5}}, "0"},
      {"all AI with resistors", 29, 3, {{1, 3, 5, 7, 9, 11, 13, 15}, std::vector<bool>(8, true)},
       {{7, 8}}, {{32, 3}, {39, 3}}, "65280"},
      {"all DO", 31, 2, {{2, 4, 6, 8, 10, 12}, {}}, {{8, 6}}, {{24, 2}, {29, 2}}, "63"},
      {"DO relay", 30, 3, {}, {{8, 6}}, {{32, 2}, {37, 2}}, "0"},
      {"MVS", 26, 2, {}, {{64, 6}}, {}, "0"},
      {"HART", 33, 2, {}, {{120, 4}}, {}, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = small(false).write(file(QStringLiteral("small.960")));
    const Stored before = readBack(path);
    ASSERT_TRUE(run(smallRequest(path, c.code, c.slot, c.choices))) << shown.join(QStringLiteral(" | ")).toStdString();
    const Stored s = readBack(path);
    for (const auto& [byte, growth] : c.counts) EXPECT_EQ(s.count(byte), before.count(byte) + growth) << byte;
    for (const auto& [p, type] : c.positions) EXPECT_EQ(s.pos(p), type) << p;
    // Parameter 11 holds the choices as bits, while parameters 0 and 1 both take the module code.
    EXPECT_EQ(s.value(20, c.slot + 5, 11), QString::fromLatin1(c.typeId));
    EXPECT_EQ(s.value(20, c.slot + 5, 0), QString::number(c.code));
    EXPECT_EQ(s.value(20, c.slot + 5, 1), QString::number(c.code));
    EXPECT_EQ(lines.first(), QStringLiteral("Adding new module to Marlix 237 in slot %1").arg(c.slot));
    EXPECT_EQ(lines.last(), QStringLiteral("Add Module: SUCCESS"));
    QFile::remove(path);
  }
}

TEST_F(NewModuleTest, SmallSeriesPointsFollowTheTypesPoints) {
  // The aux module in slot 2: its AI becomes point 4 (after 1 to 3), tagged
  // from the template; its DIs points 1 and 2; the HART and comm templates
  // take the counter and the slot.
  const QString path = small(false).write(file(QStringLiteral("points.960")));
  // Options 4 and 12 choose type 1 for the second and sixth channels, which gives the two points
  // of that type checked below.
  ASSERT_TRUE(run(smallRequest(path, 25, 2, {{1, 4, 5, 7, 9, 12}, {true, true}})));
  Stored s = readBack(path);
  EXPECT_EQ(s.value(3, 3, 0), QStringLiteral("AI 3"));
  EXPECT_EQ(s.value(3, 4, 0), QStringLiteral("AI Default"));
  EXPECT_EQ(s.headers.at({3, 4, 0}), 1);
  EXPECT_EQ(s.value(1, 2, 0), QStringLiteral("DI Default"));
  // The progress line names the template's point number 1, although the row itself is stored at
  // point 4.
  EXPECT_TRUE(lines.contains(QStringLiteral("Added TLP(3,1,0) = AI Default")));

  const QString hart = small(false).write(file(QStringLiteral("hart.960")));
  ASSERT_TRUE(run(smallRequest(hart, 33, 2)));
  s = readBack(hart);
  // Both numbers in the tag are filled in: 3 is the point and 2 the slot.
  EXPECT_EQ(s.value(85, 3, 0), QStringLiteral("HART 3 S 2"));

  for (int code : {40, 45}) {
    SCOPED_TRACE(code);
    const QString comm = small(false).write(file(QStringLiteral("comm%1.960").arg(code)));
    ASSERT_TRUE(run(smallRequest(comm, code, 1)));
    s = readBack(comm);
    // Code 40 puts the slot number in the tag, whereas code 45 has the letter Y in its place.
    EXPECT_EQ(s.value(14, 1, 0), code == 45 ? QStringLiteral("Comm 1 S Y") : QStringLiteral("Comm 1 S 1"));
  }
}

// The new inputs must be numbered after the analog inputs of the CPU and of earlier slots, and the
// record of slot 0 can affect that start.
TEST_F(NewModuleTest, TheRtdModuleRenumbersTheLaterAnalogInputs) {
  struct Case {
    const char* name;
    bool aiInSlot1;
    int slot;
    // An empty optional means that the row is not laid at all, which differs from a row with empty
    // text.
    std::optional<QString> slot0Code, slot0Config;
    int onboard;  // the CPU's analog inputs in the position table
    bool added;
    int firstNew;  // the first new AI point
  };
  // With three CPU inputs and two in slot 1, a module in slot 1 starts at 4 and one in slot 3 at
  // 6. With one CPU input it starts at 2. The last case must be refused, because code 23 is
  // recorded without parameter 11.
  const Case cases[] = {
      {"slot 1 without a slot-0 record", true, 1, std::nullopt, std::nullopt, 3, true, 4},
      {"slot 3 after slot 1's inputs", true, 3, std::nullopt, std::nullopt, 3, true, 6},
      {"code 23 with both on-board inputs used", true, 1, QStringLiteral("23"), QStringLiteral("3"), 1, true, 2},
      {"code 23 without its configuration", true, 1, QStringLiteral("23"), std::nullopt, 3, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Slot 0's record is left out here, so the two rows below are the only ones it can have.
    cfgtest::ConfigFileBuilder b = small(c.aiInSlot1, false, c.onboard);
    const int oldCount = c.onboard + (c.aiInSlot1 ? 2 : 0);
    if (c.slot0Code) b.value(20, 5, 0, *c.slot0Code);
    if (c.slot0Config) b.value(20, 5, 11, *c.slot0Config);
    const QString path = b.write(file(QStringLiteral("rtd.960")));
    const QString before = contents(path);
    ASSERT_EQ(run(smallRequest(path, 28, c.slot)), c.added) << shown.join(QStringLiteral(" | ")).toStdString();
    if (!c.added) {
      EXPECT_EQ(contents(path), before);
      // The number of lines pins down how far the run gets before it gives up.
      EXPECT_EQ(lines.size(), 7) << lines.join(QStringLiteral(" | ")).toStdString();
      EXPECT_EQ(lines.last(), QStringLiteral("Add Module: FAILED"));
      QFile::remove(path);
      continue;
    }
    const Stored s = readBack(path);
    EXPECT_EQ(s.count(7), oldCount + 3);
    // These three loops cover the points before, inside and after the insertion. For the first
    // case, 1 to 3 stay, 4 to 6 are new, and the old 4 and 5 become 7 and 8. Where nothing follows
    // the module, the third loop is empty.
    for (int n = 1; n < c.firstNew; ++n) EXPECT_EQ(s.value(3, n, 0), QStringLiteral("AI %1").arg(n)) << n;
    for (int n = c.firstNew; n < c.firstNew + 3; ++n) EXPECT_EQ(s.value(3, n, 0), QStringLiteral("AI Default")) << n;
    for (int n = c.firstNew; n <= oldCount; ++n) EXPECT_EQ(s.value(3, n + 3, 0), QStringLiteral("AI %1").arg(n)) << n;
    // Slot 1 gives 16 and slot 3 gives 32. Slot 7 is the exception to the formula and shares the
    // start of slot 1.
    const int first = c.slot == 7 ? 16 : 8 * c.slot + 8;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(s.pos(first + k), 3);
    QFile::remove(path);
  }
}

// Point 1 has to move to 9 while 9 is still held by another point. Rows moved in the wrong order
// would collide, so the test also demands that no message was shown.
TEST_F(NewModuleTest, AModuleAheadOfTheFirstOfItsKindRenumbersTheLaterOnes) {
  // Discrete input modules in slots 2 and 3; the new one goes into slot 1,
  // ahead of both: every point moves, further than the points it passes.
  cfgtest::ConfigFileBuilder b = flagship();
  std::vector<std::uint8_t> position(240, 0);
  // Slots 2 and 3, at 2 * 16 = 32 and 3 * 16 = 48.
  for (int i = 0; i < 8; ++i) position[static_cast<size_t>(32 + i)] = position[static_cast<size_t>(48 + i)] = 101;
  b.position(position).configByte(cfgtest::flagshipCountIndex(101), 16);
  for (int n = 1; n <= 16; ++n) b.point(101, n, {QStringLiteral("DI %1").arg(n), QStringLiteral("0")});
  const QString path = b.write(file(QStringLiteral("ahead.960")));
  ASSERT_TRUE(run(flagshipRequest(path, 10, 1))) << shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();
  const Stored s = readBack(path);
  EXPECT_EQ(s.count(66), 24);
  // The new module takes the lowest numbers because its slot comes first, so every old point moves
  // up by 8, the last from 16 to 24.
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(s.value(101, n, 0), QStringLiteral("DI Default")) << n;
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(s.value(101, n + 8, 0), QStringLiteral("DI %1").arg(n)) << n;
}

namespace {

// A Marlix 237 file as the program writes a new one: the CPU, its display
// and on-board I/O, and in slot 4 a module of `code` with `bits`.
QString new237File(const QString& path, int laterCode, qint32 laterBits) {
  // Index 8 is slot 4, by the same offset of 4 that smallRequest applies to the clicked slot.
  NewConfig230Choice choice;
  choice.moduleTypes[8] = laterCode;
  choice.slotIoConfig[8] = laterBits;
  NewConfigState state;
  // The default points are set up first, since the file is created from this state.
  state.SetupDefaultPoints();
  // An empty path reports failure, so callers check it before they open the file.
  return CreateConfigFile_230(path, choice, state) ? path : QString();
}

// The tag of the point the file's reader gives each I/O position, reopened as the program opens a file.
std::map<int, QString> tagsByPosition(const QString& path) {
  std::map<int, QString> tags;
  const cfgtest::OpenedFile opened = cfgtest::openFileView(path, true, false);
  // An empty map means that the file could not be opened, which the caller asserts against.
  // Otherwise a comparison of two empty maps would pass.
  if (!opened.reader) return tags;
  const Stored s = readBack(path);
  // Only I/O positions with types 1 to 5 have a point to look up; the rest of the table is
  // skipped.
  for (int p = 0; p < 69; ++p) {
    const int type = s.pos(p);
    if (type < 1 || type > 5) continue;
    // The number comes from the reader rather than from counting here. A run that numbers its
    // points by another rule then shows a wrong tag at some position.
    const int logical = opened.reader->LogicalPointNumber(static_cast<qint16>(type), static_cast<qint16>(p));
    tags[p] = QStringLiteral("%1:%2").arg(type).arg(s.value(type, logical, 0));
  }
  // The callers go on to change and delete the file, so the view is released before returning.
  if (opened.view) releaseView(opened.view);
  return tags;
}

}  // namespace

// Compares the tag behind each position before and after the run. It fails when the insertion and
// the reader disagree on numbering, even if the stored rows look plausible on their own.
TEST_F(NewModuleTest, A237ModulesPointsTakeTheNumbersTheReaderGivesTheirSlot) {
  struct Case {
    const char* name;
    int code;  // added to slot 2
    newmodule::ChannelChoices choices;
    int laterCode;  // already in slot 4
    qint32 laterBits;
  };
  // Each case puts a module in slot 2 ahead of one in slot 4 that shares a point type with it, so
  // the later points must be renumbered. The value 0xFF sets the eight low bits, which makes all
  // eight channels of the later module discrete inputs.
  const Case cases[] = {
      {"AI/DI all AI before an AI/DI all AI", 29, {{1, 3, 5, 7, 9, 11, 13, 15}, {}}, 29, 0},
      {"AI/DI all DI before an AI/DI all DI", 29, {{2, 4, 6, 8, 10, 12, 14, 16}, {}}, 29, 0xFF},
      {"aux I/O before an aux I/O", 25, {}, 25, 0},
      {"AO/DO all AO before an AO/DO all AO", 31, {{1, 3, 5, 7, 9, 11}, {}}, 31, 0},
      {"AO/DO all DO before a DO relay", 31, {{2, 4, 6, 8, 10, 12}, {}}, 30, 0},
      {"DO relay before a DO relay", 30, {}, 30, 0},
      {"RTD before an RTD", 28, {}, 28, 0},
      {"RTD before an AI/DI all AI", 28, {}, 29, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = new237File(file(QStringLiteral("m237.960")), c.laterCode, c.laterBits);
    ASSERT_FALSE(path.isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
    const std::map<int, QString> before = tagsByPosition(path);
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(run(smallRequest(path, c.code, 2, c.choices))) << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();
    const std::map<int, QString> after = tagsByPosition(path);
    const Stored s = readBack(path);
    // Every other slot shows its own points; the new slot shows new points.
    for (const auto& [p, tag] : before) EXPECT_EQ(after.count(p) ? after.at(p) : QString(), tag) << "position " << p;
    int added = 0;
    // Slot 2 covers positions 24 to 31. Modules with fewer than eight channels leave the remainder
    // at zero.
    for (int p = 24; p < 32; ++p) {
      if (s.pos(p) == 0) continue;
      ++added;
      ASSERT_TRUE(after.count(p)) << p;
      EXPECT_TRUE(after.at(p).endsWith(QStringLiteral(" Default"))) << "position " << p << ": " << after.at(p).toStdString();
    }
    // Without this, a run that set no positions would pass the loop above unnoticed.
    EXPECT_GT(added, 0);
    QFile::remove(path);
  }
}

// Checks the new rows against the dictionary for the file's own version, then again through the
// reopened view, so both a missing row and one the program can't read are caught.
TEST_F(NewModuleTest, A237ModulesNewPointsHoldEveryParameterOfTheirType) {
  struct Case {
    int code, slot, pointType;
  };
  // The four codes cover modules whose points are not in the position table as well as plain
  // inputs.
  for (const Case& c : {Case{33, 2, 85}, Case{26, 2, 40}, Case{40, 1, 14}, Case{29, 3, 3}}) {
    SCOPED_TRACE(c.code);
    const QString path = new237File(file(QStringLiteral("whole.960")), 0, 0);
    ASSERT_FALSE(path.isEmpty());
    const Stored before = readBack(path);
    ASSERT_TRUE(run(smallRequest(path, c.code, c.slot))) << shown.join(QStringLiteral(" | ")).toStdString();
    const Stored s = readBack(path);
    const cfgtest::OpenedFile opened = cfgtest::openFileView(path, true, false);
    ASSERT_TRUE(opened.view);
    // The dictionary depends on the version, so it is taken from the opened file and not assumed.
    const QString version = opened.data().KivProtocolVersion;
    const auto dictionary = newconfig::dictionaryRows(10, version);
    ASSERT_TRUE(dictionary.count(c.pointType));
    // The first new point: after the ones the file had.
    int newPoint = 0;
    // Stops at the lowest number that has a tag now and had none before. It stays 0 if no point
    // was added, which the assertion below reports.
    for (int n = 1; n <= 255 && !newPoint; ++n)
      if (before.value(c.pointType, n, 0) == QStringLiteral("<none>") && s.value(c.pointType, n, 0) != QStringLiteral("<none>"))
        newPoint = n;
    ASSERT_GT(newPoint, 0);
    TLP_List list;
    for (const newconfig::DictionaryRow& row : dictionary.at(c.pointType)) {
      EXPECT_NE(s.value(c.pointType, newPoint, row.parameter), QStringLiteral("<none>")) << "parameter " << row.parameter;
      list.push_back({static_cast<qint16>(c.pointType), static_cast<qint16>(newPoint), static_cast<qint16>(row.parameter), {}});
    }
    // The reopened file gives every value, none marked as unread.
    EXPECT_EQ(opened.view->Config()->GetParameterValues(list), 0);
    for (const TLP_Row& row : list) EXPECT_NE(row.Value, QStringLiteral("#TLP#")) << "parameter " << row.Parameter;
    // The view is let go before its file is removed.
    releaseView(opened.view);
    QFile::remove(path);
  }
}

// --- the dialog ---

class NewModuleDialog : public NewModuleTest {
 protected:
  // The tree's last click on the device picture.
  struct Clicked : ConfigTreeWindow {
    // Set by open() to the slot the dialog should believe was clicked.
    qint16 slot = 0;
    qint16 SlotLogicalClicked() const override { return slot; }
  };

  // Opens the file, stands a tree in for the user's click and shows the dialog. The tree has to be
  // attached before ShowTheForm, so that the dialog can find the clicked slot through the view.
  frmNewModule* open(const QString& path, qint16 code, qint16 menuIndex, qint16 slot) {
    opened = cfgtest::openFileView(path, true);
    EXPECT_TRUE(opened.view);
    auto tree = std::make_shared<Clicked>();
    tree->slot = slot;
    opened.view->ConfigTree(tree);
    auto* dialog = new frmNewModule();
    // Kept as a guarded reference, since a test may unload the dialog itself.
    dialogs.emplace_back(dialog);
    dialog->ShowTheForm(code, opened.view, 0, menuIndex, 16);
    return dialog;
  }
  void TearDown() override {
    // A reference tests false once its dialog is gone, so only those still open are unloaded,
    // before the base class takes down what they use.
    for (ui::FormRef<frmNewModule>& d : dialogs)
      if (d) d->Unload();
    NewModuleTest::TearDown();
  }
  std::vector<ui::FormRef<frmNewModule>> dialogs;
  QString boxText(frmNewModule* d) const { return d->control<ui::RichTextBox>(QStringLiteral("m_ctrlRichTextBox")).Text(); }
  cfgtest::OpenedFile opened;
};

// Opens one dialog per module kind without starting it. The first line in the box repeats the
// caption, so both are checked against the same text.
TEST_F(NewModuleDialog, LayoutsCaptionAndFirstLine) {
  struct Case {
    qint16 code;
    bool small;
    int frame;  // the frame shown, -1 none
    const char* caption;
  };
  const Case cases[] = {{106, false, -1, "Add New RTD Module"},
                        {104, false, -1, "Add New Analog Ouput Module"},
                        {25, true, 1, "Add New Auxilary 6-Pt I/O Module"},
                        {29, true, 2, "Add New 8-Point AI/DI Module"},
                        {31, true, 0, "Add New 6-Point AO/DO Module"},
                        {40, true, -1, "Add New RS232 Module"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const QString path = (c.small ? small(false) : flagship()).write(file(QStringLiteral("d%1.960").arg(c.code)));
    frmNewModule* d = open(path, c.code, 0, 5);
    EXPECT_EQ(d->Caption(), QString::fromLatin1(c.caption));
    EXPECT_EQ(boxText(d), QStringLiteral("Click Start to ") + QString::fromLatin1(c.caption) + QStringLiteral("...\r\n"));
    // A frame of -1 equals none of the three indexes, so all of them must then be hidden.
    for (int f = 0; f < 3; ++f) EXPECT_EQ(d->control(QStringLiteral("Frame"), f).Visible(), f == c.frame) << f;
    d->Unload();
    // The member opened is overwritten by the next case, so its view is released here.
    releaseView(opened.view);
  }
}

// The first option of each pair is the default. Choosing option 2 in place of 1 must both hide the
// resistor choice of that channel and change the request.
TEST_F(NewModuleDialog, ChoosingADigitalInputHidesItsResistorChoice) {
  const QString path = small(false).write(file(QStringLiteral("aux.960")));
  frmNewModule* d = open(path, 25, 0, 6);
  for (int o : {1, 3, 5, 7, 9, 11})
    EXPECT_TRUE(d->control<ui::OptionButton>(QStringLiteral("m_ctrlRadioButton_AuxIo"), o).Value()) << o;
  ui::Control& resistor = d->control(QStringLiteral("m_ctrlFrame_AuxIoResistor"), 0);
  EXPECT_TRUE(resistor.Visible());
  auto& di = d->control<ui::OptionButton>(QStringLiteral("m_ctrlRadioButton_AuxIo"), 2);
  // The value is set first, so that the click handler finds the new choice.
  di.setValue(true);
  di.Click();
  EXPECT_FALSE(resistor.Visible());
  // The request lists the chosen option of each channel in order, so only the first entry changes,
  // from 1 to 2.
  EXPECT_EQ(d->request().choices.options, (std::vector<int>{2, 3, 5, 7, 9, 11}));
  // The request carries the slot as the tree reported it, without the offset removed.
  EXPECT_EQ(d->request().slotClicked, 6);
  releaseView(opened.view);
}

TEST_F(NewModuleDialog, StartRunsOnceAndFinishOpensTheFileAgain) {
  const QString path = flagship().write(file(QStringLiteral("run.960")));
  frmNewModule* d = open(path, 103, 8, 2);
  auto& close = d->control<ui::CommandButton>(QStringLiteral("m_ctrlButton"), 0);
  // Button 1 starts the run and button 0 closes the dialog. The call returns after the run has
  // ended, so the results can be checked at once.
  d->m_ctrlButton_Click(1);
  EXPECT_TRUE(d->moduleAdded());
  // Start stays disabled after success; a second run would add the module again.
  EXPECT_FALSE(d->control(QStringLiteral("m_ctrlButton"), 1).Enabled());
  EXPECT_EQ(close.Caption(), QStringLiteral("&Finish"));
  EXPECT_TRUE(boxText(d).endsWith(QStringLiteral("Add Module: SUCCESS\r\n")));
  // Byte 68 counts type 103, and the module brings four points.
  EXPECT_EQ(readBack(path).count(68), 4);
}

TEST_F(NewModuleDialog, AFailedStartOffersCloseAndKeepsTheViews) {
  const QString path = flagship().write(file(QStringLiteral("bad.960")));
  // Slot 0 can't take this module, so the run is refused.
  frmNewModule* d = open(path, 103, 8, 0);
  d->m_ctrlButton_Click(1);
  EXPECT_FALSE(d->moduleAdded());
  EXPECT_EQ(d->control<ui::CommandButton>(QStringLiteral("m_ctrlButton"), 0).Caption(), QStringLiteral("&Close"));
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Invalid target slot number")));
  d->m_ctrlButton_Click(0);
  // Closing after a failure must not close the views and reopen the file, as Finish does after a
  // success.
  EXPECT_EQ(gViews().Count(), 1);
  releaseView(opened.view);
}

TEST_F(NewModuleDialog, TheWindowStaysThroughTheRtdWalkWhichYields) {
  const QString path = small(true).write(file(QStringLiteral("walk.960")));
  // Clicked slot 7 is slot 3, behind the inputs of slot 1, so the walk has earlier points to pass.
  frmNewModule* d = open(path, 28, 0, 7);
  // Watches the dialog's lifetime. The raw pointer can't tell whether the window has been
  // destroyed.
  ui::FormRef<frmNewModule> ref(d);
  bool triedWhileRunning = false;
  // A close box pressed while the walk yields to the event loop.
  QTimer::singleShot(0, [ref, &triedWhileRunning] {
    if (!ref) return;
    triedWhileRunning = ref->running();
    ref->close();
  });
  // Goes through the real push button, so the run starts the way a user starts it.
  d->control<ui::CommandButton>(QStringLiteral("m_ctrlButton"), 1).pushButton()->click();
  EXPECT_TRUE(triedWhileRunning) << "the walk let the event loop run";
  // Asserted before d is used again, because d would dangle if the close request had been honoured
  // during the run.
  ASSERT_TRUE(ref) << "the window stayed";
  EXPECT_TRUE(d->moduleAdded());
  EXPECT_TRUE(boxText(d).endsWith(QStringLiteral("Add Module: SUCCESS\r\n")));
  releaseView(opened.view);
}

}  // namespace
