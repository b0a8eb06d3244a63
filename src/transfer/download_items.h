// The items of the download configuration window and the rules that go with
// them, apart from any window: the four check-box families and their tables,
// which family a device type shows, the System Variables pairs, the point
// types that follow an item's own (its chain), the further counts of the
// work, the rules of single point types (the comm port in use, the floor of
// 117.8, the parameters 177 may carry), and which items need a download step
// that is not built yet.
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <vector>

namespace download {

enum class Family { Kiv960, Marlix230, Marlix520, Lattor };

struct ItemDef {
  int index;
  const char* caption;
  const char* tag;  // "" for an item that carries no point type
  bool hidden;      // not visible until the set-up shows it
};

// The family a device type shows: 6, 11, 15 the flagship's; 10 its own;
// 12 and 13 the regulators'; every other type the older series'.
Family familyOf(qint16 kivType);
// "CheckBox_960", "CheckBox_230", "CheckBox_520", "CheckBox_LT".
QString arrayName(Family family);
// The frame that holds the family: 0, 2, 1, 3.
int frameOf(Family family);
// Every item of the family in index order (the user-defined-point items included).
const std::vector<ItemDef>& itemsOf(Family family);
// The columns the items stand in (item indexes, top to bottom); for the
// flagship family `page` 0 is "Base Firmware", 1 "User Defined Points".
std::vector<std::vector<int>> columnsOf(Family family, int page = 0);
// The first and last user-defined-point item of a device type; -1 where the
// device type shows none.
int firstUserPointItem(qint16 kivType);
int lastUserPointItem(qint16 kivType);

// Item 0 ("System Variables") enables or disables these items by the counts
// of their point types.
struct SystemVariablePair {
  qint16 pointType;
  int item;
};
std::vector<SystemVariablePair> systemVariablePairs(qint16 kivType);

// The first item the counting and the loop visit: 2 on device type 10 (the
// system variables and module parameters go before), 1 elsewhere.
int firstLoopItem(qint16 kivType);

// The point types an item writes, its own first, then those that follow it
// (a meter's calibration after its configuration, the history points of a
// data logger's segments after the segments). `device156` is the device's
// number of data logger segments (point type 156).
std::vector<qint16> chainOf(qint16 pointType, qint16 kivType, const QString& version, int device156);

// Further entries of the work's count that an item's own point type brings.
struct ExtraCount {
  qint16 pointType;
  bool fileOnly;  // the file's count alone; else the smaller of device and file
};
std::vector<ExtraCount> extraCountsOf(qint16 pointType, qint16 kivType, const QString& version);

// The device port (point type 95, from 1) the program talks through, and
// of point type 14 on device types 8 and 10: never written.
bool isPortInUse95(int port, int kivCommPort);
bool isPortInUse14(qint16 kivType, int port, int configByte85);

// 117.8 below 1 goes to the device as "1.0".
QString floor117Parameter8(const QString& value);

// Point type 177 from a file: written at all on device types 6 (file
// protocol "3.60" on) and 15 ("1.40" on) only; without parameter 68 when the
// file's protocol is at most "3.82" (type 6) or "1.62" (type 15) and its
// format version above "2.30".
bool writes177(qint16 kivType, const QString& fileProtocol);
bool drops177Parameter68(qint16 kivType, const QString& fileProtocol, const QString& configFileVersion);

// 137 after 121: the internet parameters go with the master table on type
// 6 from "3.10", 15 from "1.10", 11 from "2.20".
bool writes137After121(qint16 kivType, const QString& version);

// The parameter of a comm port (point type 95) that its comm type leaves
// unwritten: 43 (port owner) for 9, 10 (modem type) for 12; -1 for none.
qint16 commPortParameterLeftOut(int commType);

// Where opcode 165 finds history point p (from 1): 30 points a group.
struct HistoryPointAddress {
  std::uint8_t group;
  std::uint8_t index;
};
HistoryPointAddress historyPointAddress(int point);
// The wait between a history point's write and its read-back: 0.5 s on
// device types 3 and 18, 0.1 s elsewhere.
int historyPointReadDelayMs(qint16 kivType);

// Point types written as parameter lists in a fixed order rather than in
// one piece: 92 by the file's protocol version and series, 103 and 115 by
// the device's version (145 always is).
bool listForm92(qint16 kivType, const QString& fileProtocol, int fileSeries);
bool listForm103(qint16 kivType, const QString& version);
bool listForm115(qint16 kivType, const QString& version);
// 92's lists and 103's, in the order they are sent: the ends of the
// five-point calibration before the points between them.
std::vector<std::vector<qint16>> lists92();
std::vector<std::vector<qint16>> lists103(qint16 kivType);
// 115's lists around the static K factor (11), which goes alone after the
// first three once the device reads its variable K factors (24) as 0; each
// list is sent twice.
std::vector<std::vector<qint16>> lists115BeforeKFactor();
std::vector<qint16> list115AfterKFactor();
// 145's one list: the point's description and its 100 logged points.
std::vector<qint16> list145();

// The download steps that later work adds. An item whose writes would need
// one of them stays disabled; its Tag and place in the window are kept.
enum class LaterStep {
  None,
  SystemVariables,       // system variables, flags, their restart (item 0)
  ModuleParameters,      // device type 10's module parameters (item 1)
  HistorySegments,       // the flagship's history segment check and rewrite
  HistoryPoints452,      // point type 19 of the single-box and mid families
  SpecialPointTypes,     // 92, 103, 115 and 145 in their own orders
  CommPorts960,          // point type 95 without its excluded parameter
  FstCode,               // -96 and -16: recompiled FST code
  Displays,              // user displays and the keypad display
  DeviceFiles,           // resource and soft point description files
  ConfigurableIo,        // device type 8's configurable I/O from "2.00"
  NetworkModules,        // 177's module parameters, 173 to 175
};
// The step the writes of one point type need on the device, or None.
LaterStep laterStepFor(qint16 pointType, qint16 kivType, const QString& version, bool firmwareUpdate);
// True when the step is part of the program.
bool isBuilt(LaterStep step);

}  // namespace download
