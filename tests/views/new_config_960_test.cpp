// The 960-series writer of new configuration files: layouts by device type
// and points per module mode, modules in their slots, counts, dictionary
// defaults by version, the file read back through the reader, and failures
// and cancels that leave the old file as it was.
#include "config_file_fixture.h"
#include "new_config_told.h"

#include "db/connection.h"
#include "db/statement.h"
#include "dictionary/databases.h"
#include "ui/interaction.h"
#include "views/config_file_960.h"
#include "views/file_data_960.h"
#include "views/new_config_960.h"

#include <QDir>
#include <QFile>

#include <map>
#include <tuple>

namespace {

using namespace cfgtest;
using Address = std::tuple<int, int, int>;

// What a test needs from one written file. configRows is kept because the blobs alone would not
// show whether tConfig holds more than one row.
struct Written {
  QByteArray header;
  QByteArray position;
  int configRows = 0;
  std::map<Address, QString> values;

  // The count of a point type stands at offset type - 35 of the header: type 103 at 68, type 139
  // at 104. The cast keeps counts above 127 positive, such as the 240 points of type 125. Types
  // below 35 have no place here.
  int count(int pointType) const { return static_cast<std::uint8_t>(header.at(pointType - 35)); }
  int pos(int p) const { return static_cast<std::uint8_t>(position.at(p)); }
  QString value(int t, int n, int p) const {
    const auto it = values.find({t, n, p});
    return it == values.end() ? QStringLiteral("<none>") : it->second;
  }
  // Counts rows, one for each parameter of each point, so the result is larger than the number of
  // points. It serves to show that a type has no rows whatsoever.
  int rowsOf(int t) const {
    int rows = 0;
    for (const auto& [address, text] : values) rows += std::get<0>(address) == t;
    return rows;
  }
  QStringList column(int t, int p, int points) const {
    QStringList texts;
    for (int n = 1; n <= points; ++n) texts << value(t, n, p);
    return texts;
  }
};

// If there were several rows in tConfig the blobs would be those of the last, so the layout test
// checks configRows before it looks at them.
Written readBack(const QString& path) {
  Written w;
  db::Connection cn(path, db::OpenMode::ReadOnly);
  db::Statement config(cn, QStringLiteral("SELECT Config, Position FROM tConfig"));
  while (config.step()) {
    ++w.configRows;
    w.header = config.column(0).toByteArray();
    w.position = config.column(1).toByteArray();
  }
  db::Statement rows(cn, QStringLiteral("SELECT PointType, PointNumber, Parameter, Value FROM tConfigData"));
  while (rows.step())
    w.values[{rows.column(0).toInt(), rows.column(1).toInt(), rows.column(2).toInt()}] = rows.column(3).text();
  return w;
}

// A module for choiceOf. The number counts slots from 1, as the names of the cases do; the code is
// the point type of the module or, for the communication modules, a number from 951 up.
struct Slot {
  int number;
  const char* text;
  int code;
};

NewConfig960Choice choiceOf(int deviceType, int mode, int backplanes0 = 0, int backplanes1 = 0,
                            std::vector<Slot> modules = {}) {
  NewConfig960Choice c;
  c.deviceType = deviceType;
  c.pointsPerModuleMode = mode;
  c.backplanes = {backplanes0, backplanes1};
  // Each slot and count is given an explicit "nothing chosen" value first, so a test states only
  // what it is about.
  for (auto& slot : c.moduleSlots) slot = {0, QStringLiteral("None"), 0};
  for (auto& count : c.counts) count = QStringLiteral("0");
  // Slot numbers start at 1 and the array at 0, so a module for slot 4 goes to index 3. A number
  // of 0 would wrap round to a huge index.
  for (const Slot& s : modules) c.moduleSlots[static_cast<std::size_t>(s.number - 1)] = {1, QString::fromLatin1(s.text), s.code};
  return c;
}

// Ten characters longer than the 50 that the writer keeps of a default.
const QString kLong60 = QString(60, QLatin1Char('x'));

class NewConfig960Test : public ViewsTest {
 protected:
  // Prepares the dictionary with defaults that each exercise one rule of the writer: a colon, too
  // long a text, surrounding spaces, a parameter defined twice, one linked to two versions and one
  // that only recent versions have.
  void SetUp() override {
    ViewsTest::SetUp();
    db::Connection& kiv = gcnKivDB();
    // SQLite refuses to add a column that exists, so the table is asked first. The name is quoted
    // in the statements because DEFAULT is an SQL keyword.
    if (kiv.scalar(QStringLiteral("SELECT 1 FROM pragma_table_info('tParameters') WHERE name = 'Default'")).isNull())
      kiv.execute(QStringLiteral("ALTER TABLE tParameters ADD COLUMN \"Default\" TEXT"));
    setDefault(91, 2, QStringLiteral("Yard: North"));  // a colon empties the value
    setDefault(112, 2, kLong60);
    // This has to come before the second definition of 91/5 is linked below. parameterId looks a
    // parameter up by its links, and with two definitions linked it could return either of them.
    setDefault(91, 5, QStringLiteral("1"));
    setDefault(109, 2, QStringLiteral(" 1 "));
    // A second definition of 91/5 from 3.00 on, and 91/6 listed by two versions.
    kiv.execute(QStringLiteral("INSERT INTO tParameters (ParameterID, PointType, Parameter, Name, Access, DataType, "
                               "Length, \"Default\") VALUES (900001, 91, 5, 'Vendor ID', 'R/W', 'UINT8', 1, '7')"));
    // From 3.00 on there are two definitions of 91/5, with defaults "1" and "7". A file of version
    // 2.17 must take the first, one of version 3.90 the second.
    link(900001, QStringLiteral("3.00"));
    link(parameterId(91, 6), QStringLiteral("2.00"));
    // A parameter that only the newest versions have.
    kiv.execute(QStringLiteral("INSERT INTO tParameters (ParameterID, PointType, Parameter, Name, Access, DataType, "
                               "Length, \"Default\") VALUES (900002, 112, 200, 'New', 'R/W', 'UINT8', 1, '5')"));
    link(900002, QStringLiteral("3.20"));
    // MVS points with their I/O flag.
    kiv.execute(QStringLiteral("INSERT OR IGNORE INTO tPointTypes (PointType, Description, Abbrev) VALUES (108, 'MVS', 'MVS')"));
    // The default of 9 is one that the writer should never leave in the file: the module test
    // expects 1 or 0 here, depending on the kind of module.
    kiv.execute(QStringLiteral("INSERT INTO tParameters (ParameterID, PointType, Parameter, Name, Access, DataType, "
                               "Length, \"Default\") VALUES (900003, 108, 65, 'MVS I/O', 'R/W', 'UINT8', 1, '9')"));
    link(900003, QStringLiteral("1.00"));
  }

  // Finds the id through the link table, so only parameters linked to type 6 are found. Without a
  // match the result is 0, and setDefault then updates no row and reports nothing.
  static int parameterId(int type, int parameter) {
    return gcnKivDB()
        .scalar(QStringLiteral("SELECT p.ParameterID FROM tParameters p JOIN tLinkParameterKivTypeVersion l "
                               "ON l.ParameterID = p.ParameterID WHERE l.KivTypeID = 6 AND p.PointType = ? "
                               "AND p.Parameter = ?"),
                {type, parameter})
        .toInt();
  }
  static void setDefault(int type, int parameter, const QString& text) {
    gcnKivDB().execute(QStringLiteral("UPDATE tParameters SET \"Default\" = ? WHERE ParameterID = ?"),
                       {text, parameterId(type, parameter)});
  }
  // The version id is looked up by its text. If the dictionary lacks that version the SELECT is
  // empty and no link is made, so the versions used in SetUp must exist there.
  static void link(int parameterId, const QString& version) {
    gcnKivDB().execute(QStringLiteral("INSERT INTO tLinkParameterKivTypeVersion (ParameterID, KivTypeID, KivVersionID) "
                                      "SELECT ?, 6, KivVersionID FROM tKivVersion WHERE KivTypeID = 6 AND Version = ?"),
                       {parameterId, version});
  }

  // Runs the writer from fresh counts and points per module, then reads the file back. Tests may
  // call it repeatedly, as it replaces the file and clears the messages each time. After an
  // expected failure it returns an empty Written, on which count() and pos() must not be used.
  Written create(const NewConfig960Choice& choice, bool expected = true) {
    const QString file = path(QStringLiteral("new.960"));
    state.SetupPointsPerModule();
    state.SetupDefaultPoints();
    state.messages.clear();
    EXPECT_EQ(CreateConfigFile_971(file, choice, state), expected) << toldTexts(state).join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(messageTexts().isEmpty()) << "the writer shows nothing: the form tells its messages";
    if (!expected) return {};
    return readBack(file);
  }

  // Files beside the new file that a run left behind.
  QStringList leftovers() const {
    QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // Keeps any name that contains "new.960" except the file itself, so both ".new.960.tmp" and
    // "new.960-journal" would be reported, while the template and other files of the fixture are
    // ignored.
    names.removeIf([](const QString& n) { return !n.contains(QLatin1String("new.960")) || n == QLatin1String("new.960"); });
    return names;
  }

  NewConfigState state;
};

// The first numbers are the choice, the rest what the file must hold. perSlot is the width of a
// slot in the position map, which may be more than the points of a module.
struct LayoutCase {
  const char* name;
  int deviceType, mode, backplanes0, backplanes1;
  int modeByte, seriesByte, series2Byte;
  int perSlot, slotCount;
  const char* version;
  int expansionPoints;  // points of point type 87
  std::vector<const char*> backplaneMode, backplaneInstalled, backplaneSlots;  // 87/0, 87/6, 87/7
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutTest : public NewConfig960Test, public ::testing::WithParamInterface<LayoutCase> {};

// The slot count is 3 plus 6 for each backplane: two give 15 and four give 27. With 16 positions a
// slot the second backplane has only 5, which makes 14, and slots 0 to 14 then fill 15 x 16 = 240
// positions, the whole map. Mode 0 takes the number from backplanes0 and mode 1 from backplanes1.
// The compatibility case passes 3 and 2 and still gets 9 slots, so there the backplanes must have
// no effect.
const LayoutCase kLayouts[] = {
    {"Option2", 2, 0, 0, 0, 0, 0, 0, 16, 9, "1.53", 0, {}, {}, {}},
    {"Series1Expanded8PointsTwoBackplanes", 6, 0, 2, 0, 2, 1, 0, 8, 15, "2.17", 5,
     {"1", "3", "3", "2", "2"}, {"1", "1", "1", "0", "0"}, {"3", "6", "6", "0", "0"}},
    {"Series1Expanded16PointsTwoBackplanes", 6, 1, 0, 2, 1, 1, 0, 16, 14, "2.17", 5,
     {"1", "3", "3", "2", "2"}, {"1", "1", "1", "0", "0"}, {"3", "6", "5", "0", "0"}},
    {"Series1Expanded16PointsOneBackplane", 6, 1, 0, 1, 1, 1, 0, 16, 9, "2.17", 5,
     {"1", "3", "2", "2", "2"}, {"1", "1", "0", "0", "0"}, {"3", "6", "0", "0", "0"}},
    {"Series1Compatibility16", 6, 2, 3, 2, 0, 1, 0, 16, 9, "2.17", 0, {}, {}, {}},
    {"Series2EightPoints", 7, 3, 0, 0, 2, 1, 1, 8, 9, "3.90", 0, {}, {}, {}},
    {"Series2NoModeChosen", 7, -1, 0, 0, 2, 1, 1, 8, 9, "3.90", 0, {}, {}, {}},
    {"Series2Expanded8PointsFourBackplanes", 7, 0, 4, 0, 2, 1, 1, 8, 27, "3.90", 5,
     // Series 2 sets neither parameter: a new point holds zero in both.
     {"1", "3", "3", "3", "3"}, {"0", "0", "0", "0", "0"}, {"0", "0", "0", "0", "0"}},
};

TEST_P(LayoutTest, HeaderPositionsAndBackplanes) {
  const LayoutCase& c = GetParam();
  std::vector<Slot> modules;
  // A DI module in the last slot in use and one in the slot after it.
  modules.push_back({c.slotCount, "DI", 101});
  // The module after the last slot in use must be ignored. It is left out when the layout uses all
  // 27 slots, because the choice has no slot 28.
  if (c.slotCount < 27) modules.push_back({c.slotCount + 1, "DI", 101});
  const Written w = create(choiceOf(c.deviceType, c.mode, c.backplanes0, c.backplanes1, modules));
  ASSERT_EQ(w.configRows, 1);
  ASSERT_EQ(w.header.size(), 255);
  ASSERT_EQ(w.position.size(), 240);
  EXPECT_EQ(static_cast<std::uint8_t>(w.header[5]), 240);
  EXPECT_EQ(static_cast<std::uint8_t>(w.header[6]), 1);
  EXPECT_EQ(w.header[10], c.modeByte);
  EXPECT_EQ(w.header[11], c.seriesByte);
  EXPECT_EQ(w.header[12], c.series2Byte);
  EXPECT_EQ(w.header[24], 6);
  for (int p = 0; p < 5; ++p) EXPECT_EQ(w.pos(p), 109);
  // Slot n begins at position n times the slot width, as slot 0 belongs to the five system points.
  // For 9 slots of 16 the last one begins at 144.
  const int first = c.slotCount * c.perSlot;
  for (int p = 0; p < 240; ++p) {
    // The DI module fills 8 positions even where a slot is 16 wide; the other 8 must stay 0. With
    // 9 slots of 16 that means 144 to 151 are DI and 152 to 159 empty.
    const bool di = p >= first && p < first + 8;
    EXPECT_EQ(w.pos(p), di ? 101 : p < 5 ? 109 : 0) << "position " << p;
  }
  // 8 and not 16: the second DI module lies beyond the last slot, so it must add neither positions
  // nor points.
  EXPECT_EQ(w.count(101), 8);
  EXPECT_EQ(w.value(91, 1, 3), QStringLiteral("W68160      Ver") + QLatin1String(c.version));
  EXPECT_EQ(w.value(91, 1, 50), c.modeByte == 2 ? QStringLiteral("1") : QStringLiteral("0"));
  EXPECT_EQ(w.count(87), c.expansionPoints);
  const auto list = [](const std::vector<const char*>& v) {
    QStringList l;
    for (const char* s : v) l << QString::fromLatin1(s);
    return l;
  };
  // Layouts without expansion have empty lists in the table, while column() always returns five
  // entries, so the comparison is made only where points are expected.
  if (c.expansionPoints > 0) {
    EXPECT_EQ(w.column(87, 0, 5), list(c.backplaneMode));
    EXPECT_EQ(w.column(87, 6, 5), list(c.backplaneInstalled));
    EXPECT_EQ(w.column(87, 7, 5), list(c.backplaneSlots));
  }
  // A count of 0 has to go together with no rows of type 87 in the file, and a count of 5 with
  // some.
  EXPECT_EQ(w.rowsOf(87) > 0, c.expansionPoints > 0);
  const bool series = c.deviceType != 2;
  EXPECT_EQ(w.count(139), series ? 27 : 0);
  EXPECT_EQ(w.count(124), c.deviceType == 7 ? 13 : 11);
  EXPECT_EQ(w.count(125), c.deviceType == 7 ? 240 : 200);
  EXPECT_EQ(w.count(92), c.deviceType == 7 ? 32 : 16);
  // The first segment takes the full number of type 125 points, 240 or 200, and the second starts
  // with none.
  EXPECT_EQ(w.value(124, 1, 1), c.deviceType == 7 ? QStringLiteral("240") : QStringLiteral("200"));
  EXPECT_EQ(w.value(124, 2, 1), QStringLiteral("0"));
  EXPECT_EQ(w.value(124, 1, 0), QStringLiteral("General 00"));
  // The names count from 0 while the points count from 1, so the thirteenth segment is "Segment
  // 12". arg() pads the number to two digits.
  EXPECT_EQ(w.value(124, w.count(124), 0), QStringLiteral("Segment %1").arg(w.count(124) - 1, 2, 10, QLatin1Char('0')));
  EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// One module in one slot and its traces in the file: the counts, the positions, the code of the
// slot and, for some, the kind of a communication point.
struct ModuleCase {
  const char* name;
  Slot slot;
  std::vector<std::pair<int, int>> counts;  // point type, count in the header
  int positionType, filled;                 // of the slot's first positions (P is 8 here)
  int slotCode;                             // 139 parameter 0 of the slot
  std::vector<std::pair<int, const char*>> commKinds;  // comm point, parameter 5
};
void PrintTo(const ModuleCase& c, std::ostream* os) { *os << c.name; }

class ModuleTest : public NewConfig960Test, public ::testing::WithParamInterface<ModuleCase> {};

// The code alone does not decide: 85 gives type 84 points and slot code 33 only with the extended
// text, and 108 gives slot code 26 only as "MVS-IO". A slot shows at most 8 positions, so the 25
// points of type 173 fill 8 and still count as 25. A communication module in slot 1, 2 or 3 sets
// the kind of comm point 4, 5 or 6; it marks no positions, and from slot 4 on it sets no kind.
const ModuleCase kModules[] = {
    {"None", {4, "None", 0}, {{101, 0}, {103, 0}}, 0, 0, 0, {}},
    {"AI", {4, "AI", 103}, {{103, 4}}, 103, 4, 0, {}},
    {"DO", {4, "DO", 102}, {{102, 5}}, 102, 5, 0, {}},
    {"PI", {5, "PI", 105}, {{105, 2}}, 105, 2, 0, {}},
    {"Rtd", {5, "RTD", 106}, {{106, 2}}, 106, 2, 0, {}},
    {"Thermocouple", {5, "TC", 107}, {{107, 5}}, 107, 5, 0, {}},
    {"HartExtended", {6, "HART2 (Extended)", 85}, {{85, 4}, {84, 4}}, 85, 4, 33, {}},
    {"Hart", {6, "HART", 85}, {{85, 4}, {84, 0}}, 85, 4, 0, {}},
    {"MvsIoInSlot2", {2, "MVS-IO", 108}, {{108, 6}}, 108, 6, 26, {{5, "9"}, {4, "0"}}},
    {"Mvs", {4, "MVS", 108}, {{108, 6}}, 108, 6, 0, {}},
    {"Apm", {4, "APM", 141}, {{141, 1}}, 141, 1, 3, {}},
    {"Acio", {4, "ACIO", 140}, {{140, 6}}, 140, 6, 0, {}},
    {"Nrm", {7, "NRM", 173}, {{172, 32}, {173, 25}, {174, 30}, {175, 128}}, 173, 8, 43, {}},
    {"Iec62591", {7, "IEC62591", 177}, {{177, 60}}, 177, 8, 36, {}},
    {"Rs232InSlot1", {1, "RS-232", 951}, {{95, 6}}, 0, 0, 0, {{4, "10"}, {1, "10"}, {2, "19"}, {3, "10"}}},
    {"Rs485InSlot2", {2, "RS-485", 952}, {{95, 6}}, 0, 0, 0, {{5, "11"}}},
    {"ModemInSlot3", {3, "Modem-14.4", 953}, {{95, 6}}, 0, 0, 0, {{6, "12"}}},
    {"CommModuleBeyondSlot3SetsNoKind", {4, "RS-485", 952}, {{95, 6}}, 0, 0, 0, {{4, "0"}, {5, "0"}, {6, "0"}}},
};

TEST_P(ModuleTest, CountsPositionsAndCodes) {
  const ModuleCase& c = GetParam();
  // Device type 6 in mode 3 gives 8 positions a slot, which the position checks below rely on.
  const Written w = create(choiceOf(6, 3, 0, 0, {c.slot}));
  for (const auto& [type, count] : c.counts) EXPECT_EQ(w.count(type), count) << "point type " << type;
  const int first = c.slot.number * 8;
  // The module's points come first in its slot and the rest of the 8 must be 0. For DO in slot 4
  // that is 102 at positions 32 to 36 and 0 at 37 to 39.
  for (int p = first; p < first + 8; ++p) EXPECT_EQ(w.pos(p), p < first + c.filled ? c.positionType : 0) << "position " << p;
  for (int s = 1; s <= 27; ++s)
    EXPECT_EQ(w.value(139, s, 0), QString::number(s == c.slot.number ? c.slotCode : 0)) << "slot " << s;
  for (const auto& [point, kind] : c.commKinds) {
    EXPECT_EQ(w.value(95, point, 5), QLatin1String(kind)) << "comm point " << point;
    // Parameter 1 is 1 only for kind 9, the one that the "MVS-IO" module sets; for the other kinds
    // listed it is 0.
    EXPECT_EQ(w.value(95, point, 1), QLatin1String(kind) == QLatin1String("9") ? QStringLiteral("1") : QStringLiteral("0"));
  }
  if (c.slot.code == 108) {
    // All six points must carry the flag of their module, 1 for "MVS-IO" and 0 for plain "MVS".
    // Since the dictionary default is 9, this also shows that the writer sets the parameter
    // itself.
    EXPECT_EQ(w.column(108, 65, 6), QStringList(6, QLatin1String(c.slotCode == 26 ? "1" : "0")));
  }
}

INSTANTIATE_TEST_SUITE_P(Modules, ModuleTest, ::testing::ValuesIn(kModules),
                         [](const auto& info) { return std::string(info.param.name); });

// DO points are numbered across the modules in slot order: slot 4 gives points 1 to 5 and slot 6
// points 6 to 10, as the AI module between them uses no DO numbers. On series 2 parameter 25 is 1
// for solid state and 0 for relay.
TEST_F(NewConfig960Test, DoKindsFollowTheSlotOrderOnSeries2Only) {
  const std::vector<Slot> modules{{4, "DO Solid State", 102}, {5, "AI", 103}, {6, "DO Relay", 102}};
  const Written series2 = create(choiceOf(7, 3, 0, 0, modules));
  EXPECT_EQ(series2.count(102), 10);
  EXPECT_EQ(series2.column(102, 25, 10),
            QStringList({"1", "1", "1", "1", "1", "0", "0", "0", "0", "0"}));
  const Written series1 = create(choiceOf(6, 3, 0, 0, modules));
  EXPECT_EQ(series1.count(102), 10);
  // Without a default the parameter holds what a new point has: zero.
  EXPECT_EQ(series1.value(102, 1, 25), QStringLiteral("0"));
}

TEST_F(NewConfig960Test, CountBoxesTagsAndDeviceInformation) {
  NewConfig960Choice c = choiceOf(7, 3);
  // The order of the boxes is fixed by the index: the first is type 110, the second 96 and 97,
  // then 112, then 113 and 114, then 115, 111 and 82. Apart from the 0 the numbers differ, so a
  // mix-up of two boxes shows.
  c.counts = {QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("12"),
              QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("7")};
  const Written w = create(c);
  EXPECT_EQ(w.count(110), 3);
  EXPECT_EQ(w.count(96), 2);
  EXPECT_EQ(w.count(97), 2);
  EXPECT_EQ(w.count(112), 4);
  EXPECT_EQ(w.count(113), 12);
  EXPECT_EQ(w.count(114), 12);
  EXPECT_EQ(w.count(115), 0);
  EXPECT_EQ(w.count(111), 1);
  EXPECT_EQ(w.count(82), 7);
  EXPECT_EQ(w.value(113, 12, 0), QStringLiteral("Orifice 12"));
  // The number in the box is also the last point with rows: 12 is there and 13 is not.
  EXPECT_EQ(w.value(113, 13, 0), QStringLiteral("<none>"));
  EXPECT_EQ(w.value(110, 3, 0), QStringLiteral("PID 3"));
  EXPECT_EQ(w.value(96, 2, 0), QStringLiteral("FST 2"));
  EXPECT_EQ(w.value(112, 4, 0), QStringLiteral("Station 4"));
  EXPECT_EQ(w.value(98, 32, 0), QStringLiteral("Soft Pt 32"));
  EXPECT_EQ(w.value(95, 1, 0), QStringLiteral("Local Port"));
  // The local port takes comm point 1, so the number in a COMM name is one lower than the point
  // number.
  EXPECT_EQ(w.value(95, 6, 0), QStringLiteral("COMM5"));
  EXPECT_EQ(w.value(100, 1, 0), QStringLiteral("PWR_CTRL_0"));
  // The device information repeats the seven boxes as texts, with one entry for the two pairs of
  // types that share a box. These rows must agree with the counts in the header.
  const std::pair<int, const char*> info[] = {{15, "3"}, {16, "4"}, {17, "12"}, {18, "0"}, {39, "1"}, {52, "7"}};
  for (const auto& [parameter, text] : info) EXPECT_EQ(w.value(91, 1, parameter), QLatin1String(text)) << parameter;
  EXPECT_EQ(w.column(109, 0, 5), QStringList({"Battery", "Charge In", "Module", "AI Default", "OnBoardTmp"}));
  EXPECT_EQ(w.column(109, 1, 5), QStringList({"Volts", "Volts", "Volts", "", "Degrees C"}));
  EXPECT_EQ(w.column(109, 10, 5), QStringList({"0.0", "0.0", "0.0", "0.0", "-40.0"}));
  EXPECT_EQ(w.column(109, 19, 5), QStringList({"0.5", "1.0", "0.5", "2.0", "5.0"}));
  // The dictionary holds " 1 " here, so the spaces must go before the value is written.
  EXPECT_EQ(w.value(109, 1, 2), QStringLiteral("1"));  // a default, trimmed
}

// Device types 2, 6 and 7 take versions 1.53, 2.17 and 3.90. Only 3.90 lies above the 3.00 that
// brings the second definition of 91/5 and the 3.20 that brings 112/200, so only the last case
// sees either of them.
TEST_F(NewConfig960Test, DictionaryDefaultsOfTheNewestVersionOnce) {
  struct Case {
    int deviceType;
    const char* vendor;  // 91/5: "7" from 3.00 on
    bool newParameter;   // 112/200 from 3.20 on
  };
  const Case cases[] = {{2, "1", false}, {6, "1", false}, {7, "7", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deviceType);
    NewConfig960Choice choice = choiceOf(c.deviceType, 3);
    // Parameters are written for existing points only, so one station is needed for the two checks
    // on type 112.
    choice.counts[2] = QStringLiteral("1");
    const Written w = create(choice);
    EXPECT_EQ(w.value(91, 1, 5), QLatin1String(c.vendor));
    EXPECT_EQ(w.value(91, 1, 2), QString());           // a default holding ':' is written empty
    EXPECT_EQ(w.value(112, 1, 2), kLong60.left(50));   // cut to 50 characters
    EXPECT_EQ(w.values.count({112, 1, 200}), c.newParameter ? 1u : 0u);
    EXPECT_EQ(w.value(91, 1, 6), QString());
  }
}

TEST_F(NewConfig960Test, NewFileOpensThroughTheReader) {
  // One backplane gives 3 + 6 = 9 slots, so both modules lie in slots that are in use.
  NewConfig960Choice choice = choiceOf(7, 0, 1, 0, {{4, "AI", 103}, {2, "MVS-IO", 108}});
  choice.counts[3] = QStringLiteral("2");
  const Written w = create(choice);
  const OpenedFile opened = openFileView(path(QStringLiteral("new.960")));
  ASSERT_EQ(opened.result, 0) << messageTexts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(opened.data().KivType, 6);
  // A series 2 file takes the newest firmware of the dictionary.
  EXPECT_EQ(opened.data().FirmwareVersion, QStringLiteral("3.90"));
  EXPECT_EQ(w.count(103), 4);
  EXPECT_EQ(w.count(87), 5);
  const std::pair<int, int> counts[] = {{103, 4}, {108, 6}, {113, 2}, {87, 5}, {124, 13}, {139, 27}};
  for (const auto& [type, count] : counts) EXPECT_EQ(opened.reader->NumPoints(static_cast<qint16>(type)), count) << type;
  // The expected texts follow this order by index. Each row covers another source of values: a
  // numbered name, the version text, a fixed system point, the module's flag and the kind of comm
  // point 5, which belongs to slot 2.
  TLP_List rows = {{113, 2, 0, {}}, {91, 1, 3, {}}, {109, 5, 1, {}}, {108, 3, 65, {}}, {95, 5, 5, {}}};
  ASSERT_EQ(opened.reader->GetParameterValues(rows), 0);
  const char* const expected[] = {"Orifice 2", "W68160      Ver3.90", "Degrees C", "1", "9"};
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].Value, QLatin1String(expected[i])) << i;
}

// arrange gets the choice and the state just before the writer runs and may also change the
// template or the dictionary. result is separate from the message because a cancel returns true
// and still writes no file.
struct FailureCase {
  const char* name;
  std::function<void(NewConfig960Choice&, NewConfigState&)> arrange;
  bool result;   // what the writer returns
  const char* message;  // part of the message shown ("" for none)
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailureTest : public NewConfig960Test, public ::testing::WithParamInterface<FailureCase> {};

const FailureCase kFailures[] = {
    {"CountAbove255",
     [](NewConfig960Choice& c, NewConfigState&) {
       // Five modules of 60 points each make 300, more than the 255 that a one-byte count can
       // hold; four would make 240 and still fit. Slots 4 to 8 lie within the 9 slots of mode 3.
       for (int s = 4; s <= 8; ++s) c.moduleSlots[static_cast<std::size_t>(s - 1)] = {1, QStringLiteral("IEC62591"), 177};
     },
     false, "CreateConfigFile_971 Error 6"},
    {"NoDictionaryVersion",
     [](NewConfig960Choice& c, NewConfigState&) {
       // Type 2 is the one that needs a version starting with "1.". With the prefix "0." put
       // before them none is left, whereas type 6 would still find its 2.17.
       c.deviceType = 2;
       // No version of the first series left.
       gcnKivDB().execute(
           QStringLiteral("UPDATE tKivVersion SET Version = '0.' || Version WHERE KivTypeID = 6 AND Version LIKE '1.%'"));
     },
     false, "no version"},
    {"RowWriteFails",
     [](NewConfig960Choice&, NewConfigState&) {
       // The trigger is put in the template and so takes effect in the file made from it. It fires
       // at the first row of type 113, when part of the file has been written; the test asks for
       // one such point so that there is a row to fail on.
       db::Connection t(gTemplateDbFile());
       t.execute(QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON tConfigData WHEN NEW.PointType = 113 "
                                "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
     },
     false, "disk full"},
    {"TemplateMissing", [](NewConfig960Choice&, NewConfigState&) { QFile::remove(gTemplateDbFile()); }, false,
     "CreateConfigFile_971 Error 53"},
    {"CancelledDuringTheRows",
     [](NewConfig960Choice&, NewConfigState& state) {
       // The cancel comes from inside a status call, as the writer reaches type 110, so it is
       // noticed in the middle of the rows. It depends on the count of 2 that the test gives to
       // that type.
       state.setStatus = [&state](const QString& text) {
         if (text.startsWith(QLatin1String("Saving point type 110"))) state.mCancel = true;
       };
     },
     true, ""},
};

TEST_P(FailureTest, OldFileStaysAndNothingIsLeftBehind) {
  const FailureCase& c = GetParam();
  const QString file = path(QStringLiteral("new.960"));
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old file");
  }
  NewConfig960Choice choice = choiceOf(6, 3);
  choice.counts[0] = QStringLiteral("2");
  choice.counts[3] = QStringLiteral("1");
  state.SetupPointsPerModule();
  state.SetupDefaultPoints();
  // Runs after the setup calls and the default choice, so that nothing it arranges is overwritten
  // before the writer starts.
  c.arrange(choice, state);
  EXPECT_EQ(CreateConfigFile_971(file, choice, state), c.result);
  QFile old(file);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("the old file"));
  EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(messageTexts().isEmpty()) << "the writer shows nothing: the form tells its messages";
  const QString shown = toldTexts(state).join(QLatin1Char('|'));
  // An empty message in the table means that nothing may be told, as for a cancel; otherwise the
  // text needs only to occur somewhere in what was told.
  if (*c.message) {
    EXPECT_TRUE(shown.contains(QLatin1String(c.message), Qt::CaseInsensitive)) << shown.toStdString();
  } else {
    EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Failures, FailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CleanConfigText, KeepsPrintableCharactersInOrder) {
  // A colon anywhere empties the whole text, while quotes, braces, control characters and
  // characters beyond ASCII are only left out. Spaces stay, so trimming is not done here. The
  // literal "\x01""c" is split because a hex escape would otherwise take the c as a further digit.
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("Tank 1"), QStringLiteral("Tank 1")},
      {QStringLiteral("a:b"), QString()},
      {QStringLiteral(":"), QString()},
      {QStringLiteral("{'Tag'}\"x\""), QStringLiteral("Tagx")},
      {QStringLiteral("a\tb\x01""c"), QStringLiteral("abc")},
      {QString::fromUtf8("Caf\xc3\xa9~!"), QStringLiteral("Caf~!")},
      {QStringLiteral(" -40.0 "), QStringLiteral(" -40.0 ")},
      {QString(), QString()},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CleanConfigText(in), out) << in.toStdString();
}

TEST(NewConfigState, DefaultCountsAndPointsPerModule) {
  NewConfigState state;
  // Starting from 99 shows that entries without a default, such as 0, 82 and 254, are set to 0 and
  // not just left alone.
  state.mNumPoints.fill(99);
  state.SetupDefaultPoints();
  state.SetupPointsPerModule();
  const std::pair<int, int> counts[] = {{0, 0}, {2, 8}, {20, 4}, {82, 0}, {95, 6}, {109, 5}, {124, 11}, {125, 200}, {137, 1}, {254, 0}};
  for (const auto& [type, count] : counts) EXPECT_EQ(state.mNumPoints[type], count) << type;
  // Type 177 has 0 here although its module adds 60 points, so that number does not come from this
  // table.
  const std::pair<int, int> perModule[] = {{84, 4}, {101, 8}, {102, 5}, {107, 5}, {108, 6}, {141, 1}, {177, 0}};
  for (const auto& [type, count] : perModule) EXPECT_EQ(state.mPointsPerModule[type], count) << type;
}

}  // namespace
