// The download window's item tables and the rules of its items.
#include "transfer/download_items.h"

#include "dictionary/device_families.h"
#include "runtime/version_text.h"

#include <algorithm>

namespace download {

namespace {

bool atLeast(const QString& version, const char* threshold) {
  return rt::versionAtLeast(version, QString::fromLatin1(threshold));
}
bool atMost(const QString& version, const char* threshold) {
  return rt::compareVersionText(version, QString::fromLatin1(threshold)) <= 0;
}

const char* numberedUserPoint(int n) {
  static const char* const kNumbered[] = {
      "User Defined Point 1",  "User Defined Point 2",  "User Defined Point 3",  "User Defined Point 4",
      "User Defined Point 5",  "User Defined Point 6",  "User Defined Point 7",  "User Defined Point 8",
      "User Defined Point 9",  "User Defined Point 10", "User Defined Point 11", "User Defined Point 12",
      "User Defined Point 13", "User Defined Point 14", "User Defined Point 15", "User Defined Point 16",
      "User Defined Point 17"};
  return kNumbered[n - 1];
}

std::vector<ItemDef> items960() {
  std::vector<ItemDef> v = {
      {0, "System Variables", "91", false},         {1, "Comm Port Parameters", "95", false},
      {2, "Analog Inputs", "103", false},           {3, "Analog Outputs", "104", false},
      {4, "Discrete Inputs", "101", false},         {5, "Discrete Outputs", "102", false},
      {6, "Pulse Inputs", "105", false},            {7, "RTD Inputs", "106", false},
      {8, "Thermocouple Inputs", "107", false},     {9, "MVS Points", "108", false},
      {10, "HART Points", "85", false},             {11, "ACIO Points", "140", false},
      {12, "APM Points", "141", false},             {13, "System Analog Inputs", "109", false},
      {14, "Clock Parameters", "136", false},       {15, "PID Control", "110", false},
      {16, "FST Code", "-96", false},               {17, "FST Parameters", "96", false},
      {18, "FST Register Tags", "97", false},       {19, "Sampler/Odorizer Control", "111", false},
      {20, "Radio Control", "100", false},          {21, "Zefra Config", "122", false},
      {22, "Soft Points", "98", false},             {23, "Virtual Discrete Outputs", "82", false},
      {24, "Opcode Tables", "99", false},           {25, "Station Parameters", "112", false},
      {26, "Orifice Meter Runs", "113", false},     {27, "Linear Meter Runs", "115", false},
      {28, "History Configuration", "124", false},  {29, "Modbus Parameters", "117", false},
      {30, "Modbus Register Mapping", "118", false}, {31, "Modbus History Table", "119", false},
      {32, "Modbus Master Table", "121", false},    {33, "Modbus Master Modem", "120", false},
      {34, "Internet Parameters", "137", false},    {35, "Logon Parameters", "92", false},
      {36, "IEC62591 Parameters", "177", false},    {37, "Keypad Display", "", false},
      {38, "User Displays", "", false},             {39, "User Program Status", "94", true},
      {40, "RTU Network Parameters", "173", true},
  };
  for (int i = 41; i <= 98; ++i) v.push_back({i, "User Defined Point", "", true});
  v.push_back({99, "Transaction History Config", "144", true});
  v.push_back({100, "Transaction Point Config", "145", true});
  return v;
}

std::vector<ItemDef> items230() {
  std::vector<ItemDef> v = {
      {0, "System Variables", "15", false},       {1, "Module Parameters", "20", false},
      {2, "Comm Port Parameters", "14", false},   {3, "Analog Inputs", "3", false},
      {4, "Analog Outputs", "4", false},          {5, "Discrete Inputs", "1", false},
      {6, "Discrete Outputs", "2", false},        {7, "Pulse Inputs", "5", false},
      {8, "MVS Parameters", "40", false},         {9, "Zefra Parameters", "122", false},
      {10, "Zefra Resources", "-122", false},     {11, "Clock Parameters", "12", false},
      {12, "PID Control", "48", false},           {13, "FST Code", "-16", false},
      {14, "FST Parameters", "16", false},        {15, "User List Parameters", "43", false},
      {16, "Meter Calibration/Sampler", "45", false}, {17, "Meter Configuration", "46", false},
      {18, "History Configuration", "8", false},  {19, "Soft Points", "17", false},
      {20, "Extended Soft Points", "98", false},  {21, "Opcode Tables", "0", true},
      {22, "Modbus Configuration", "117", false}, {23, "Modbus Function Tables", "118", false},
      {24, "Modbus History Table", "55", false},  {25, "Modbus Master Table", "121", false},
      {26, "Modbus Master Modem", "120", false},  {27, "ECM Parameters", "80", true},
      {28, "User Displays", "", false},           {29, "HART Parameters", "85", true},
      {30, "IEC62591 Parameters", "177", true},   {31, "RTU Network Parameters", "173", true},
      {32, "Spare", "", true},
  };
  for (int i = 1; i <= 17; ++i) v.push_back({32 + i, numberedUserPoint(i), "", true});
  v.push_back({50, "User Program Status", "94", true});
  return v;
}

std::vector<ItemDef> items520() {
  std::vector<ItemDef> v = {
      {0, "System Variables", "15", false},      {1, "Comm Port Parameters", "", false},
      {2, "Analog Inputs", "3", false},          {3, "Analog Outputs", "4", false},
      {4, "Discrete Inputs", "1", false},        {5, "Discrete Outputs", "2", false},
      {6, "Pulse Inputs", "5", false},           {7, "PID Control", "48", false},
      {8, "FST Code", "-16", false},             {9, "FST Parameters", "16", false},
      {10, "MVS Parameters", "40", false},       {11, "Meter Calibration/Sampler", "45", false},
      {12, "Radio Control", "44", false},        {13, "Soft Points", "17", false},
      {14, "Opcode Tables", "0", false},         {15, "User List Parameters", "43", false},
      {16, "Meter Configuration", "46", false},  {17, "History Configuration", "8", false},
      {18, "Modbus Configuration", "53", false}, {19, "Modbus Function Tables", "54", false},
      {20, "Modbus History Table", "55", false}, {21, "Clock Parameters", "12", true},
  };
  for (int i = 1; i <= 17; ++i) v.push_back({21 + i, numberedUserPoint(i), "", true});
  return v;
}

std::vector<ItemDef> itemsLT() {
  return {
      {0, "System Variables", "15", false}, {1, "Discrete Inputs", "1", false},  {2, "Discrete Outputs", "2", false},
      {3, "Analog Inputs", "3", false},     {4, "Analog Outputs", "4", false},    {5, "Pulse Inputs", "5", false},
      {6, "FST Code", "-16", false},        {7, "FST Registers", "16", false},    {8, "Softpoints", "17", false},
      {9, "Comm with LPP", "34", false},    {10, "Regulator Control", "35", false}, {11, "Holiday Dates", "37", true},
      {12, "User List", "43", false},       {13, "Radio Control", "44", false},   {14, "Opcode Tables", "0", false},
      {15, "History Config", "8", false},   {16, "Comm Ports", "14", true},
  };
}

std::vector<int> range(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

}  // namespace

Family familyOf(qint16 kivType) {
  if (devfamily::isFlagship(kivType)) return Family::Kiv960;
  if (devfamily::isMarlix237(kivType)) return Family::Marlix230;
  if (devfamily::isDistrictRegulator(kivType)) return Family::Lattor;
  return Family::Marlix520;
}

QString arrayName(Family family) {
  switch (family) {
    case Family::Kiv960: return QStringLiteral("CheckBox_960");
    case Family::Marlix230: return QStringLiteral("CheckBox_230");
    case Family::Marlix520: return QStringLiteral("CheckBox_520");
    case Family::Lattor: return QStringLiteral("CheckBox_LT");
  }
  return {};
}

int frameOf(Family family) {
  switch (family) {
    case Family::Kiv960: return 0;
    case Family::Marlix230: return 2;
    case Family::Marlix520: return 1;
    case Family::Lattor: return 3;
  }
  return 1;
}

const std::vector<ItemDef>& itemsOf(Family family) {
  static const std::vector<ItemDef> k960 = items960(), k230 = items230(), k520 = items520(), kLT = itemsLT();
  switch (family) {
    case Family::Kiv960: return k960;
    case Family::Marlix230: return k230;
    case Family::Marlix520: return k520;
    case Family::Lattor: return kLT;
  }
  return k520;
}

std::vector<std::vector<int>> columnsOf(Family family, int page) {
  switch (family) {
    case Family::Kiv960: {
      if (page == 1) return {range(41, 55), range(56, 70), range(71, 85), range(86, 98)};
      std::vector<int> third = range(30, 40);
      third.push_back(99);
      third.push_back(100);
      return {range(0, 14), range(15, 29), third};
    }
    case Family::Marlix230: return {range(0, 10), range(11, 21), range(22, 32), range(33, 41), range(42, 50)};
    case Family::Marlix520: return {range(0, 10), range(11, 21), range(22, 30), range(31, 38)};
    case Family::Lattor: return {range(0, 8), range(9, 16)};
  }
  return {};
}

int firstUserPointItem(qint16 kivType) {
  if (devfamily::isFlagship(kivType)) return 41;
  if (devfamily::isMarlix237(kivType)) return 33;
  if (devfamily::isSingleBoxOrKiv610(kivType) || devfamily::isMarlix233(kivType)) return 22;
  return -1;
}

int lastUserPointItem(qint16 kivType) {
  if (devfamily::isFlagship(kivType)) return 98;
  if (devfamily::isMarlix237(kivType)) return 49;
  if (devfamily::isSingleBoxOrKiv610(kivType) || devfamily::isMarlix233(kivType)) return 38;
  return -1;
}

std::vector<SystemVariablePair> systemVariablePairs(qint16 kivType) {
  if (devfamily::isFlagship(kivType)) return {{110, 15}, {111, 19}, {112, 25}, {113, 26}, {115, 27}, {82, 23}};
  if (devfamily::isMarlix237(kivType)) return {{46, 17}, {48, 12}};
  if (devfamily::isSingleBoxOrKiv610(kivType)) return {{7, 16}, {6, 7}};
  if (devfamily::isMidSeries(kivType) || devfamily::isMarlix233(kivType)) return {{46, 16}, {48, 7}};
  return {};
}

int firstLoopItem(qint16 kivType) { return devfamily::isMarlix237(kivType) ? 2 : 1; }

std::vector<qint16> chainOf(qint16 pointType, qint16 kivType, const QString& version, int device156) {
  const bool userLists = devfamily::isMarlix237(kivType) && atLeast(version, "1.10");
  std::vector<qint16> chain{pointType};
  // Each step names the point type after the last one, or 0 when the chain ends.
  const auto next = [&](qint16 p) -> qint16 {
    switch (p) {
      case 43: return userLists ? 88 : 0;
      case 88: return userLists ? 89 : 0;
      case 7: return 41;
      case 8: return 86;
      case 86: return 19;
      case 92: return atLeast(version, "1.50") || devfamily::isPv4400(kivType) || devfamily::isKiv960L(kivType) ? 123 : 0;
      case 35: return devfamily::isLattorRegulator(kivType) ? 36 : 0;
      case 85: return !devfamily::isMarlix237(kivType) ? 84 : 0;
      case 156: return 157;
      case 173: return 174;
      case 174: return 175;
      default: break;
    }
    // The data logger has eight segments: 164 ends the chain whatever the device counts.
    if (p >= 157 && p <= 164) return p == 164 || p - 156 >= device156 ? 0 : static_cast<qint16>(p + 1);
    return 0;
  };
  // The chains that start inside another one (41, 86, 19, 88, 89, 123, 36,
  // 84 and 157 to 164 are never an item's own point type but follow-ons) end
  // where the table sends them back to the first point type.
  if (pointType == 41 || pointType == 89 || pointType == 123 || pointType == 36 || pointType == 84 ||
      pointType == 175 || pointType == 19)
    return chain;
  for (qint16 p = next(pointType); p != 0 && chain.size() < 16; p = next(p)) chain.push_back(p);
  return chain;
}

std::vector<ExtraCount> extraCountsOf(qint16 pointType, qint16 kivType, const QString& version) {
  switch (pointType) {
    case 7: return {{41, true}};
    case 8: return {{86, true}, {19, true}};
    case 43:
      if (devfamily::isMarlix237(kivType) && atLeast(version, "1.10")) return {{88, true}, {89, true}};
      return {};
    case 92:
      if (atLeast(version, "1.50") || devfamily::isPv4400(kivType) || devfamily::isKiv960L(kivType)) return {{123, true}};
      return {};
    case 35:
      if (devfamily::isLattorRegulator(kivType)) return {{36, true}};
      return {};
    case 85:
      if (!devfamily::isMarlix237(kivType)) return {{84, false}};
      return {};
    case 124: {
      std::vector<ExtraCount> v;
      for (qint16 h = 125; h <= 135; ++h) v.push_back({h, false});
      v.push_back({142, false});
      v.push_back({143, false});
      return v;
    }
    case 173: return {{174, false}, {175, false}};
    default: return {};
  }
}

bool isPortInUse95(int port, int kivCommPort) { return port == kivCommPort + 1; }

bool isPortInUse14(qint16 kivType, int port, int configByte85) {
  return (devfamily::isSmallSeries(kivType)) && port == configByte85 + 1;
}

QString floor117Parameter8(const QString& value) {
  bool ok = false;
  const double v = value.trimmed().toDouble(&ok);
  return ok && v < 1 ? QStringLiteral("1.0") : value;
}

bool writes177(qint16 kivType, const QString& fileProtocol) {
  return (devfamily::isKiv960(kivType) && atLeast(fileProtocol, "3.60")) || (devfamily::isKiv960L(kivType) && atLeast(fileProtocol, "1.40"));
}

bool drops177Parameter68(qint16 kivType, const QString& fileProtocol, const QString& configFileVersion) {
  const bool older = (devfamily::isKiv960(kivType) && atMost(fileProtocol, "3.82")) || (devfamily::isKiv960L(kivType) && atMost(fileProtocol, "1.62"));
  return older && rt::compareVersionText(configFileVersion, QStringLiteral("2.30")) > 0;
}

bool writes137After121(qint16 kivType, const QString& version) {
  return (devfamily::isKiv960(kivType) && atLeast(version, "3.10")) || (devfamily::isKiv960L(kivType) && atLeast(version, "1.10")) ||
         (devfamily::isPv4400(kivType) && atLeast(version, "2.20"));
}

LaterStep laterStepFor(qint16 pointType, qint16 kivType, const QString& version, bool firmwareUpdate) {
  switch (pointType) {
    case 95: return LaterStep::CommPorts960;
    case 92:
    case 103:
    case 115:
    case 145: return LaterStep::SpecialPointTypes;
    case -96:
    case -16: return LaterStep::FstCode;
    case -122: return LaterStep::DeviceFiles;
    case 124: return devfamily::isFlagship(kivType) && !firmwareUpdate ? LaterStep::HistorySegments : LaterStep::None;
    case 19:
      return devfamily::isMidOrSmallSeries(kivType) ? LaterStep::None
                                                                           : LaterStep::HistoryPoints452;
    case 17: return devfamily::isMarlix237(kivType) && atLeast(version, "1.20") ? LaterStep::DeviceFiles : LaterStep::None;
    case 177:
    case 173:
    case 174:
    case 175: return LaterStep::NetworkModules;
    default: break;
  }
  if (devfamily::isMarlix233(kivType) && pointType >= 1 && pointType <= 5 && atLeast(version, "2.00")) return LaterStep::ConfigurableIo;
  return LaterStep::None;
}

namespace {

std::vector<qint16> span(int from, int to) {
  std::vector<qint16> out;
  for (int p = from; p <= to; ++p) out.push_back(static_cast<qint16>(p));
  return out;
}

}  // namespace

bool listForm92(qint16 kivType, const QString& fileProtocol, int fileSeries) {
  return (devfamily::isKiv960(kivType) && fileSeries == 0 && atLeast(fileProtocol, "2.17")) ||
         (devfamily::isKiv960(kivType) && fileSeries == 1 && atLeast(fileProtocol, "3.40")) ||
         (devfamily::isKiv960L(kivType) && atLeast(fileProtocol, "1.20")) || (devfamily::isPv4400(kivType) && atLeast(fileProtocol, "2.30"));
}

bool listForm103(qint16 kivType, const QString& version) {
  return (devfamily::isKiv960(kivType) && atLeast(version, "3.20")) || (devfamily::isKiv960L(kivType) && atLeast(version, "1.10"));
}

bool listForm115(qint16 kivType, const QString& version) { return devfamily::isKiv960(kivType) && atLeast(version, "3.70"); }

std::vector<std::vector<qint16>> lists92() { return {{0}, span(5, 25)}; }

std::vector<std::vector<qint16>> lists103(qint16 kivType) {
  std::vector<std::vector<qint16>> lists = {span(0, 3),   span(5, 8),   {12, 13},
                                            span(17, 19), span(devfamily::isKiv960L(kivType) ? 22 : 21, 31),
                                            span(34, 37), span(9, 11),  span(14, 16)};
  if (devfamily::isKiv960L(kivType)) lists.push_back({40, 42});
  return lists;
}

std::vector<std::vector<qint16>> lists115BeforeKFactor() { return {span(0, 5), span(7, 10), span(12, 52)}; }

std::vector<qint16> list115AfterKFactor() { return span(54, 56); }

std::vector<qint16> list145() { return span(1, 201); }

qint16 commPortParameterLeftOut(int commType) {
  if (commType == 9) return 43;
  if (commType == 12) return 10;
  return -1;
}

HistoryPointAddress historyPointAddress(int point) {
  if (point <= 30) return {0, static_cast<std::uint8_t>(point - 1)};
  if (point <= 60) return {1, static_cast<std::uint8_t>(point - 31)};
  return {2, static_cast<std::uint8_t>(point - 61)};
}

int historyPointReadDelayMs(qint16 kivType) { return devfamily::isKiv610(kivType) ? 500 : 100; }

bool isBuilt(LaterStep step) {
  switch (step) {
    case LaterStep::None:
    case LaterStep::SystemVariables:
    case LaterStep::ModuleParameters:
    case LaterStep::HistorySegments:
    case LaterStep::FstCode:
    case LaterStep::CommPorts960:
    case LaterStep::HistoryPoints452:
    case LaterStep::SpecialPointTypes:
    case LaterStep::Displays:
    case LaterStep::DeviceFiles:
    case LaterStep::ConfigurableIo:
    case LaterStep::NetworkModules: return true;
    default: return false;
  }
}

}  // namespace download
