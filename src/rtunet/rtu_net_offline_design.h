// An offline network design, free of any window: which configuration files
// may join the design (device type, network interface module), the design's
// entries of the files added and commissioned, and the export and import
// tables (point types 174 and 175) a save writes into each device's file.
// The window (frm_rtu_network_offline.cpp) asks the person, opens the files
// and fills its grids from what these answer.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

#include "rtunet/rtu_net_design.h"

namespace db {
class Connection;
}
class clsConfigFile_960;

namespace rtunet {

constexpr qint16 kExportTableType = 174;
constexpr qint16 kImportTableType = 175;

// What a chosen configuration file is for the design.
struct DeviceFileCheck {
  bool valid = false;
  qint16 kivType = 0;
  QString tag;      // the station name of its device; without one the file's name
  QString message;  // why it is refused; empty when valid
};

// The device types a radio network takes: the Kiv960, the Marlix 237, the Kiv960L.
bool networkDeviceType(qint16 kivType);
// The 1-based byte of the stored configuration that holds the network
// interface module's code: 209 on the Marlix 237, 139 on the others.
int moduleCodePosition(qint16 kivType);
// Codes 13 and 25 mark an installed network interface module.
bool networkModuleCode(int code);

// Opens `path` as a file from outside, read-only, and judges it: a header
// row, a device type of the network, a configuration row whose module byte
// marks the module. A file that is no database or lacks the tables or
// columns is refused as not valid; `typeName` gives a device type's name.
DeviceFileCheck checkDeviceFile(const QString& path, const QStringList& typeNames);

// True when `a` and `b` name one file: by device and inode where both exist
// (links and second names included), else by canonical or absolute path.
bool sameFile(const QString& a, const QString& b);

// Where the design holds `path` already (the same file, whatever name it is
// reached by): "device n" or "file k of the network devices list"; empty when
// nowhere. `resolve` turns a stored file name into its path (none: as stored).
QString placeOfFile(const RtuNetDesign& design, const QString& path,
                    const std::function<QString(const QString&)>& resolve = {});

// The first free entry (from 1) of the design's list of added files; 0 when
// every entry holds one.
qint16 firstFreeFileEntry(const RtuNetDesign& design);

// --- the device tables ----------------------------------------------------------------
// One entry's values in parameter order, as text.
using TableEntry = std::vector<QString>;

// The export (174) and import (175) tables of device `device` as the design
// defines them, `exportEntries` and `importEntries` long (entry i at index
// i - 1); entries no live record uses hold the defaults ("No Tag", "0,0,0",
// 0, the empty forward TLP). A record whose entry number lies above the
// table's length is named in `outside` and written nowhere.
std::vector<TableEntry> exportTable(const RtuNetDesign& design, qint16 device, qint16 exportEntries,
                                    QStringList& outside);
std::vector<TableEntry> importTable(const RtuNetDesign& design, qint16 device, qint16 importEntries,
                                    QStringList& outside);

// Writes the tables into the file's parameter rows (point types 174 and
// 175, point number the entry, parameter the value's index): a row that
// exists takes the value, a missing one is added under ConfigHeaderID 1.
// Runs inside the caller's transaction.
void writeDeviceTables(db::Connection& cn, const std::vector<TableEntry>& exports,
                       const std::vector<TableEntry>& imports);

// The network interface module's parameters of a device type: its point
// type, network ID parameter and the points a remote device may hold it at.
struct ModulePoints {
  qint16 pointType = 139;
  qint16 networkIdParameter = 12;
  std::vector<qint16> candidates;
};
ModulePoints modulePoints(qint16 kivType);

// The network word a node's module takes: the access point's low 16 bits
// (network ID and channel) over the node's own bits from 16 up.
qint64 networkWord(qint64 accessPointWord, qint64 nodeWord);

// One device file's part of a save, in one transaction of the file: its
// export and import tables and, with `networkId` (every device but the
// access point: the access point's network word), `networkWord` in the first
// of its candidate points whose module type is 43 (none such: nothing to write). The reader's rows are read
// again afterwards. False, nothing of it kept, with `failure` saying why,
// when a write failed or the network ID did not take; false with the tables
// written when an entry lay beyond them (named in `failure`).
bool saveDeviceFile(clsConfigFile_960& file, const RtuNetDesign& design, qint16 device,
                    std::optional<qint64> networkId, QString& failure);

}  // namespace rtunet
