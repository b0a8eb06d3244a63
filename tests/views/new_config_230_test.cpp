// The 230-series writer of new configuration files: the module layouts (the
// CPU alone, sensors, slot modules and their channel masks, comm modules),
// the header and position table, the rows from the default-value tables and
// from the dictionary, the file read back through the reader, and failures
// and cancels that leave the old file as it was.
#include "config_file_fixture.h"
#include "new_config_told.h"

#include "app/settings.h"
#include "db/connection.h"
#include "db/statement.h"
#include "dictionary/databases.h"
#include "ui/interaction.h"
#include "views/config_file_960.h"
#include "views/file_data_960.h"
#include "views/new_config_230.h"
#include "views/new_config_960.h"
#include "views/new_config_support.h"
#include "views/views.h"

#include <QDir>
#include <QFile>

#include <map>
#include <tuple>

namespace {

using namespace cfgtest;
using Address = std::tuple<int, int, int>;

struct Written {
  QByteArray header;
  QByteArray position;
  std::map<Address, QString> values;

  int byte(int offset) const { return static_cast<std::uint8_t>(header.at(offset)); }
  int pos(int p) const { return static_cast<std::uint8_t>(position.at(p)); }
  QString value(int t, int n, int p) const {
    const auto it = values.find({t, n, p});
    return it == values.end() ? QStringLiteral("<none>") : it->second;
  }
  int rowsOf(int t, int n) const {
    int rows = 0;
    for (const auto& [address, text] : values) rows += std::get<0>(address) == t && std::get<1>(address) == n;
    return rows;
  }
};

Written readBack(const QString& path) {
  Written w;
  db::Connection cn(path, db::OpenMode::ReadOnly);
  db::Statement config(cn, QStringLiteral("SELECT Config, Position FROM tConfig"));
  while (config.step()) {
    w.header = config.column(0).toByteArray();
    w.position = config.column(1).toByteArray();
  }
  db::Statement rows(cn, QStringLiteral("SELECT PointType, PointNumber, Parameter, Value FROM tConfigData"));
  while (rows.step())
    w.values[{rows.column(0).toInt(), rows.column(1).toInt(), rows.column(2).toInt()}] = rows.column(3).text();
  return w;
}

class NewConfig230Test : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    // Dictionary rows of the radio, modem and master-table points, which the
    // shipped dictionary does not define for the series.
    db::Connection& kiv = gcnKivDB();
    int id = 910000;
    for (int type : {44, 120, 121}) {
      kiv.execute(QStringLiteral("INSERT OR IGNORE INTO tPointTypes (PointType, Description, Abbrev) VALUES (?, ?, ?)"),
                  {type, QStringLiteral("Type %1").arg(type), QStringLiteral("T%1").arg(type)});
      kiv.execute(QStringLiteral("INSERT INTO tParameters (ParameterID, PointType, Parameter, Name, Access, DataType, "
                                 "Length) VALUES (?, ?, 0, 'Tag', 'R/W', 'AC', 10)"),
                  {id, type});
      link(id++, QStringLiteral("1.00"));
    }
  }
  static void link(int parameterId, const QString& version) {
    gcnKivDB().execute(QStringLiteral("INSERT INTO tLinkParameterKivTypeVersion (ParameterID, KivTypeID, KivVersionID) "
                                      "SELECT ?, 10, KivVersionID FROM tKivVersion WHERE KivTypeID = 10 AND Version = ?"),
                       {parameterId, version});
  }
  static int parameterId(int type, int parameter) {
    return gcnKivDB()
        .scalar(QStringLiteral("SELECT p.ParameterID FROM tParameters p JOIN tLinkParameterKivTypeVersion l "
                               "ON l.ParameterID = p.ParameterID WHERE l.KivTypeID = 10 AND p.PointType = ? "
                               "AND p.Parameter = ?"),
                {type, parameter})
        .toInt();
  }
  static void setDefault(int type, int parameter, const QString& text) {
    gcnKivDB().execute(QStringLiteral("UPDATE tParameters SET \"Default\" = ? WHERE ParameterID = ?"),
                       {text, parameterId(type, parameter)});
  }

  Written create(const NewConfig230Choice& choice, bool expected = true) {
    state.SetupDefaultPoints();
    state.messages.clear();
    EXPECT_EQ(CreateConfigFile_230(file(), choice, state), expected) << toldTexts(state).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messageTexts().isEmpty()) << "the writer shows nothing: the form tells its messages";
    if (!expected) return {};
    return readBack(file());
  }
  QString file() const { return path(QStringLiteral("new.960")); }
  NewConfigState state;
};

// A choice with modules: (ComboBox_230 index, module code, channel bits).
NewConfig230Choice choiceOf(std::initializer_list<std::tuple<int, int, qint32>> modules) {
  NewConfig230Choice c;
  for (const auto& [k, code, bits] : modules) {
    c.moduleTypes[static_cast<std::size_t>(k)] = code;
    c.slotIoConfig[static_cast<std::size_t>(k)] = bits;
  }
  return c;
}

struct Point {
  int position;
  int type;
  const char* tag;  // parameter 0
  const char* p4;   // parameter 4, nullptr: not checked
};

struct ModuleCase {
  const char* name;
  NewConfig230Choice choice;
  std::vector<Point> points;  // every I/O position 0 to 68 not listed holds nothing
};
void PrintTo(const ModuleCase& c, std::ostream* os) { *os << c.name; }

// The CPU's own points with the PIM table (position 2) and the system inputs.
std::vector<Point> cpuPoints(std::vector<Point> more, bool dvs = false) {
  std::vector<Point> points{{2, 3, dvs ? "DVS Temp" : "Temp", dvs ? "0" : "643"},
                            {14, 5, "PI 1 Spare", "0"},
                            {15, 5, "PI 2 Spare", "0"},
                            {64, 3, "Battery", "0"},
                            {65, 3, "Charge In", "0"},
                            {66, 3, "Board Temp", "0"},
                            {67, 3, "Logic Volt", "0"},
                            {68, 3, "Aux Volts", "0"}};
  points.insert(points.end(), more.begin(), more.end());
  return points;
}

const ModuleCase kModules[] = {
    {"CpuOnly", choiceOf({}), cpuPoints({})},
    {"PimSensor", choiceOf({{1, 19, 0}}),
     cpuPoints({{0, 3, "Diff Press", "643"}, {1, 3, "Static Pres", "643"}, {4, 5, "PIM PI 1", "0"},
                {5, 5, "PIM PI 2", "0"}})},
    {"DvsSensor", choiceOf({{1, 18, 0}}),
     cpuPoints({{0, 3, "DVS DP", "0"}, {1, 3, "DVS SP", "0"}}, true)},
    {"AiDiInSlot3", choiceOf({{7, 29, 0b11}}),
     cpuPoints({{32, 1, "DI 1 Slot3", nullptr}, {33, 1, "DI 2 Slot3", nullptr},
                {34, 3, "AI 3 Slot3", "800"}, {35, 3, "AI 4 Slot3", "800"}, {36, 3, "AI 5 Slot3", "800"},
                {37, 3, "AI 6 Slot3", "800"}, {38, 3, "AI 7 Slot3", "800"}, {39, 3, "AI 8 Slot3", "800"}})},
    {"DoRelayInSlot2", choiceOf({{6, 30, 0}}),
     cpuPoints({{24, 2, "DO 1 Slot2", nullptr}, {25, 2, "DO 2 Slot2", nullptr},
                {26, 2, "DO 3 Slot2", nullptr}, {27, 2, "DO 4 Slot2", nullptr},
                {28, 2, "DO 5 Slot2", nullptr}, {29, 2, "DO 6 Slot2", nullptr}})},
    {"OnBoardSixPointAllAnalog", choiceOf({{4, 23, 0}}),
     cpuPoints({{8, 3, "AI 1 Slot0", "643"}, {9, 3, "AI 2 Slot0", "643"}, {10, 4, "AO 1 Slot0", nullptr},
                {11, 2, "DO 2 Slot0", nullptr}, {12, 5, "PI 1 Slot0", nullptr}, {13, 5, "PI 2 Slot0", nullptr}})},
    {"AuxIoInSlot7AllDigital", choiceOf({{11, 25, 0b111111}}),
     cpuPoints({{16, 1, "DI 1 Slot7", nullptr}, {17, 1, "DI 2 Slot7", nullptr}, {18, 2, "DO 1 Slot7", nullptr},
                {19, 2, "DO 2 Slot7", nullptr}, {20, 1, "DI 3 Slot7", nullptr}, {21, 1, "DI 4 Slot7", nullptr}})},
    {"RtdAndAoDoInSlots", choiceOf({{5, 28, 0}, {10, 31, 0b101}}),
     cpuPoints({{16, 3, "AI 1 Slot1", "9250"}, {17, 3, "AI 2 Slot1", "9250"}, {18, 3, "AI 3 Slot1", "9250"},
                {56, 2, "DO 1 Slot6", nullptr}, {57, 4, "AO 2 Slot6", nullptr}, {58, 2, "DO 3 Slot6", nullptr},
                {59, 4, "AO 4 Slot6", nullptr}, {60, 4, "AO 5 Slot6", nullptr}, {61, 4, "AO 6 Slot6", nullptr}})},
};

class Modules230Test : public NewConfig230Test, public ::testing::WithParamInterface<ModuleCase> {};

TEST_P(Modules230Test, PositionsCountsAndDefaultTableRows) {
  const ModuleCase& c = GetParam();
  const Written w = create(c.choice);
  ASSERT_EQ(w.header.size(), 255);
  ASSERT_EQ(w.position.size(), 240);
  std::map<int, int> counts;
  std::map<int, const Point*> at;
  for (const Point& p : c.points) {
    ++counts[p.type];
    at[p.position] = &p;
  }
  for (int p = 0; p < 240; ++p) EXPECT_EQ(w.pos(p), at.count(p) ? at[p]->type : 0) << "position " << p;
  EXPECT_EQ(w.byte(6), counts[1]);
  EXPECT_EQ(w.byte(7), counts[3]);
  EXPECT_EQ(w.byte(8), counts[2]);
  EXPECT_EQ(w.byte(9), counts[4]);
  EXPECT_EQ(w.byte(11), counts[5]);
  // The n-th point of a type lies at the n-th position holding the type.
  std::map<int, int> seen;
  for (const auto& [position, point] : at) {
    SCOPED_TRACE(position);
    const int n = ++seen[point->type];
    EXPECT_EQ(w.value(point->type, n, 0), QString::fromLatin1(point->tag));
    if (point->p4) {
      EXPECT_EQ(w.value(point->type, n, 4), QString::fromLatin1(point->p4));
    }
  }
  // An I/O point holds the default table's parameters and every other one
  // the dictionary lists for its type; no point past the count is written.
  EXPECT_EQ(w.rowsOf(3, counts[3] + 1), 0);
  const auto dictionary = newconfig::dictionaryRows(10, newconfig::newestVersion(10));
  for (const auto& [type, count] : counts) {
    if (count == 0 || !dictionary.count(type)) continue;
    for (const newconfig::DictionaryRow& row : dictionary.at(type))
      EXPECT_NE(w.value(type, 1, row.parameter), QStringLiteral("<none>")) << "point type " << type << ", parameter " << row.parameter;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, Modules230Test, ::testing::ValuesIn(kModules),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NewConfig230Test, HeaderAndDeviceValues) {
  NewConfig230Choice c = choiceOf({{1, 19, 0}, {5, 26, 0}, {6, 33, 0}, {7, 36, 0}});
  c.pids = QStringLiteral("2");
  c.meterRuns = QStringLiteral("3");
  c.standardHistory = QStringLiteral("40");
  c.extendedHistory = QStringLiteral("6");
  const Written w = create(c);
  const std::pair<int, int> bytes[] = {
      {10, 3}, {12, 2},  {14, 40}, {15, 6},  {18, 4},  {22, 32}, {23, 3},        {24, 4},   {25, 8},
      {87, 8}, {92, 100}, {93, 25}, {94, 12}, {64, 6} /* MVS points (type 40) */, {70, 3} /* type 46 */,
      {72, 2} /* type 48 */, {71, 3} /* type 47 */, {120, 4} /* HART (type 85) */, {212, 20} /* type 177 */,
      {155, 2} /* modems: ports - 1 */, {156, 6} /* master tables */, {68, 3} /* radios (type 44) */,
      {133, 16} /* type 98 */};
  for (const auto& [offset, value] : bytes) EXPECT_EQ(w.byte(offset), value) << "byte " << offset;
  EXPECT_EQ(w.value(15, 1, 3), QStringLiteral("2"));
  EXPECT_EQ(w.value(15, 1, 4), QStringLiteral("3"));
  EXPECT_EQ(w.value(15, 1, 6), QStringLiteral("40"));
  EXPECT_EQ(w.value(15, 1, 7), QStringLiteral("6"));
  EXPECT_EQ(w.value(15, 1, 11), QStringLiteral("W68237    Ver 2.00"));
  EXPECT_EQ(w.value(15, 1, 24), QStringLiteral("237"));
  EXPECT_EQ(w.value(48, 2, 0), QStringLiteral("PID 2"));
  EXPECT_EQ(w.value(6, 1, 0), QStringLiteral("PID 1"));
  EXPECT_EQ(w.value(46, 3, 0), QStringLiteral("Meter 3"));
  EXPECT_EQ(w.value(16, 4, 0), QStringLiteral("FST 4"));
  EXPECT_EQ(w.value(17, 32, 0), QStringLiteral("Soft Pt 32"));
  EXPECT_EQ(w.value(14, 1, 0), QStringLiteral("Local Port"));
  EXPECT_EQ(w.value(14, 3, 0), QStringLiteral("COMM2"));
  // The module table: each position's code, the PIM's channel mode, the display's rate.
  EXPECT_EQ(w.value(20, 1, 0), QStringLiteral("16"));
  EXPECT_EQ(w.value(20, 6, 1), QStringLiteral("26"));
  EXPECT_EQ(w.value(20, 2, 11), QStringLiteral("3"));
  EXPECT_EQ(w.value(20, 4, 13), QStringLiteral("10"));
  // History point 1 from its table, the others from the dictionary.
  EXPECT_EQ(w.value(8, 1, 0), QStringLiteral("Flow Rate"));
  EXPECT_EQ(w.value(8, 1, 1), QStringLiteral("7, 1, 3"));
  EXPECT_EQ(w.value(8, 2, 0), QString());
  EXPECT_EQ(w.value(8, 2, 2), QStringLiteral("0"));
  // Every history point the header counts, with its dictionary defaults.
  EXPECT_EQ(w.rowsOf(19, 40), 8);
  EXPECT_EQ(w.rowsOf(19, 41), 0);
  EXPECT_EQ(w.value(19, 1, 5), QStringLiteral("0"));
  EXPECT_EQ(w.value(19, 40, 7), QString());
}

TEST_F(NewConfig230Test, CommModuleInSlotOneAddsPortsRadiosModemsAndMasterTables) {
  struct Case {
    int index;
    int ports, radios, modems, tables;
  };
  for (const Case& c : {Case{5, 4, 4, 3, 9}, Case{6, 3, 3, 2, 6}}) {
    for (int code : {40, 41, 42, 45}) {
      SCOPED_TRACE(testing::Message() << "index " << c.index << " code " << code);
      const Written w = create(choiceOf({{c.index, code, 0}}));
      EXPECT_EQ(w.byte(23), c.ports);
      EXPECT_EQ(w.byte(68), c.radios);
      EXPECT_EQ(w.byte(155), c.modems);
      EXPECT_EQ(w.byte(156), c.tables);
      EXPECT_EQ(w.value(44, 1, 0), QStringLiteral("LOI Radio"));
      EXPECT_EQ(w.value(44, c.radios, 0), QStringLiteral("COM%1 Radio").arg(c.radios - 1));
      EXPECT_EQ(w.value(120, c.modems, 0), QStringLiteral("Modem %1").arg(c.modems));
      EXPECT_EQ(w.value(121, c.tables, 0), QStringLiteral("MastTbl %1").arg(c.tables));
      EXPECT_EQ(w.value(44, c.radios + 1, 0), QStringLiteral("<none>"));
    }
  }
}

TEST_F(NewConfig230Test, DictionaryDefaults) {
  struct Case {
    int type, parameter;
    const char* stored;  // nullptr: Null
    std::vector<const char*> written;  // points 1, 2, ...
  };
  const QString long60 = QString(60, QLatin1Char('x'));
  const Case cases[] = {
      {14, 1, "1:A,2:B", {"A", "B", ""}},
      {14, 2, " 7 ", {"7", "7", "7"}},
      {16, 1, nullptr, {"0", "0"}},          // a Null number
      {16, 0, nullptr, {"FST 1", "FST 2"}},  // the name wins
      {17, 2, "Yard: North", {""}},          // a colon empties the value
      {12, 2, "a\"b{c}'d", {"abcd"}},
  };
  for (const Case& c : cases) setDefault(c.type, c.parameter, c.stored ? QString::fromLatin1(c.stored) : QString());
  for (const Case& c : cases)
    if (!c.stored) gcnKivDB().execute(QStringLiteral("UPDATE tParameters SET \"Default\" = NULL WHERE ParameterID = ?"),
                                      {parameterId(c.type, c.parameter)});
  setDefault(13, 2, long60);
  // A default table value of any length is written whole.
  gcnKivDB().execute(QStringLiteral("UPDATE tDefaultValuesXIO_230 SET Value = ? WHERE PointType = 5 AND Parameter = 1"),
                     {long60});
  const Written w = create(choiceOf({}));
  for (const Case& c : cases) {
    for (std::size_t n = 0; n < c.written.size(); ++n)
      EXPECT_EQ(w.value(c.type, static_cast<int>(n + 1), c.parameter), QString::fromLatin1(c.written[n]))
          << c.type << "," << n + 1 << "," << c.parameter;
  }
  EXPECT_EQ(w.value(13, 1, 2), long60.left(50));
  EXPECT_EQ(w.value(5, 1, 1), long60);
  EXPECT_EQ(w.value(17, 1, 0), QStringLiteral("Soft Pt 1"));
  EXPECT_TRUE(toldTexts(state).isEmpty());
}

TEST_F(NewConfig230Test, AListPieceWithoutItsColonIsRefusedForThatParameterOnly) {
  setDefault(14, 1, QStringLiteral("1:A,B"));
  const Written w = create(choiceOf({}));
  ASSERT_EQ(toldTexts(state).size(), 1);  // told once, not once per point
  EXPECT_TRUE(toldTexts(state)[0].contains(QLatin1String("point type 14, parameter 1")));
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(w.value(14, n, 1), QString());
  EXPECT_EQ(w.value(14, 1, 0), QStringLiteral("Local Port"));
}

TEST_F(NewConfig230Test, TheNewFileOpensAsAVu237) {
  create(choiceOf({{1, 19, 0}, {7, 29, 0b11}}));
  const OpenedFile opened = openFileView(file());
  ASSERT_EQ(opened.result, 0) << messageTexts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(opened.data().KivType, 10);
  EXPECT_EQ(opened.data().KivSubType, 237);
  EXPECT_EQ(opened.data().FirmwareVersion, QStringLiteral("2.00"));
  EXPECT_EQ(opened.data().KivPartNumber(), QStringLiteral("W68237"));
  TLP_List list{{1, 2, 0, {}}, {3, 4, 0, {}}, {14, 1, 0, {}}};
  ASSERT_EQ(opened.reader->GetParameterValues(list), 0);
  EXPECT_EQ(list[0].Value, QStringLiteral("DI 2 Slot3"));
  EXPECT_EQ(list[1].Value, QStringLiteral("AI 3 Slot3"));
  EXPECT_EQ(list[2].Value, QStringLiteral("Local Port"));
  releaseView(opened.view);
}

TEST_F(NewConfig230Test, FailuresAndCancelsLeaveTheOldFile) {
  struct Case {
    const char* name;
    const char* meterRuns;
    bool cancel;
    bool result;
    const char* message;  // the start of the one message, nullptr for none
  };
  const Case cases[] = {
      {"TooManyMeterRuns", "300", false, false, "frmNewConfigFile:CreateConfigFile_230 Error 6"},
      {"MeterRunsBeyond16Bits", "40000", false, false, "frmNewConfigFile:CreateConfigFile_230 Error 6"},
      {"Cancelled", "1", true, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      QFile old(file());
      ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
      old.write("old file");
    }
    state.messages.clear();
    state.mCancel = false;
    state.setStatus = [this, &c](const QString& text) {
      if (c.cancel && text == QLatin1String("Saving point type 3, point number 2")) state.mCancel = true;
    };
    NewConfig230Choice choice = choiceOf({});
    choice.meterRuns = QString::fromLatin1(c.meterRuns);
    state.SetupDefaultPoints();
    EXPECT_EQ(CreateConfigFile_230(file(), choice, state), c.result);
    EXPECT_TRUE(messageTexts().isEmpty());
    const QStringList told = toldTexts(state);
    if (c.message) {
      ASSERT_EQ(told.size(), 1);
      EXPECT_TRUE(told[0].startsWith(QLatin1String(c.message))) << told[0].toStdString();
    } else {
      EXPECT_TRUE(told.isEmpty());
    }
    QFile old(file());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old file"));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".new.960*")}, QDir::Files | QDir::Hidden), QStringList());
  }
}

}  // namespace
