// The design of one radio network, free of any window: the devices of the
// network (by device number, 1 the access point), the entries of the
// access point's list of discovered devices, and the exports and imports of
// the peer-to-peer exchange. Each array keeps element 0 unused, so an
// element's index is its number; the design's operations never remove an
// element (a removed export or import is marked with Status -1), only a load
// replaces the arrays. The window, the network configuration file and the
// downloads all work on one RtuNetDesign.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace rtunet {

// One device of the network. Its first eighteen fields are the parameters
// 0 to 17 of the device's entry in the access point's commissioned list
// (point type 173), in parameter order.
struct RtuNetDeviceRecord {
  QString Tag;                 // 0
  double DeviceId = -1;        // 1: the radio's identity; -1 while it is not known
  qint16 NetworkId = 0;        // 2
  qint16 KivGroup = 0;         // 3
  qint16 KivAddress = 0;       // 4
  qint16 KivType = 0;          // 5: the device type (10: the Marlix 237; a 4 read is kept as 10)
  qint32 DeviceFlags = 0;      // 6: on a 237 its lowest three bits choose the picture
  qint16 DevStatus = 0;        // 7: 128 while the device identifies itself
  qint16 CommStatus = 0;       // 8: 0 good, 1 commissioning, 2 communication failure
  float Battery = 0;           // 9
  qint16 Signal = 0;           // 10
  qint16 Noise = 0;            // 11
  qint16 GoodPackets = 0;      // 12: percentage of good packets
  qint32 Parameter13 = 0;      // 13: kept, not interpreted
  qint16 Commissioned = 0;     // 14: 1 for a commissioned device, else an empty entry
  float Parameter15 = 0;       // 15: kept, not interpreted
  bool PassThru = false;       // 16
  double MsgCount = 0;         // 17
  qint32 NetCfgValue1 = 0;     // from the access point's network configuration file; never saved here
  qint32 NetCfgValue2 = 0;
  QString FirmwareVersion;
  QString FileName;            // offline: the configuration file device 2 and up was taken from
  bool Initialized = false;    // its imports and exports were reset by a network download
  qint16 ModuleLogical = 0;    // its network interface module's point number; 0 until known
  QByteArray PositionBytes;    // the I/O point positions as read (up to 240 bytes); empty: never read
  QByteArray ConfigBytes;      // the configuration as read with opcode 6 (up to 255 bytes); empty: never read
  QByteArray NetCfgEntries;    // 20-byte entries of the network configuration file; never saved here
};

// One entry of the access point's list of discovered devices (point type 172).
struct RtuNetUncomRecord {
  QString Tag;              // 0
  double DeviceId = -1;     // 1: the radio's identity
  qint16 Parameter2 = 0;    // 2: kept
  qint16 InUse = 0;         // 3: 1 when the entry holds a device
  QString FileName;         // offline: the configuration file the entry stands for
};

// One export: a value a source device publishes under a data ID.
struct RtuNetExportRecord {
  qint16 RtuSrc = 0;
  qint16 ExpLogical = 0;
  qint32 DataId = 0;
  qint16 NumImports = 0;
  qint16 Status = 0;  // 0 in the design; -1 removed (free, or waiting for the device to lose it)
  bool Downloaded = false;
  bool Deleted = false;
  bool Modified = false;
  QString ImpTag;     // the tag of the import that set it last; not kept in the file's export rows
  QString IoTlp;      // "T,L,P" of the exported parameter
  QString IoTag;      // the file keeps its first 10 characters
};

// One import: a value a destination device takes from an export.
struct RtuNetImportRecord {
  qint16 ExportId = 0;
  qint16 RtuSrc = 0;
  qint16 RtuDst = 0;
  qint16 ImpLogical = 0;
  qint16 ExpLogical = 0;
  qint32 DataId = 0;
  float FaultValue = 0;
  qint16 FaultEnable = 0;
  qint16 Status = 0;  // 0 in the design; -1 removed
  QString ForwardTlp; // "T,L,P" of the destination's parameter; empty: none (never "0,0,0")
  bool Downloaded = false;
  bool Deleted = false;
  bool Modified = false;
  QString ImpTag;
  QString IoTlp;
  QString IoTag;      // the file keeps its first 10 characters
  qint16 LineIndex = 0;  // the canvas line that draws it; 0 none
};

// A device picture's place at zoom 100, in twips.
struct RtuPictureRect {
  float Top = 0;
  float Left = 0;
  float Height = 0;
  float Width = 0;
};

// The whole design and the facts of the network it belongs to.
struct RtuNetDesign {
  qint16 mNetworkId = 0;
  bool mOffline = true;
  std::vector<RtuNetDeviceRecord> mDevices;   // 0 .. the points of point type 173
  std::vector<RtuNetUncomRecord> mUncomList;  // 0 .. the points of point type 172
  std::vector<RtuNetExportRecord> mExports;   // 0 .. the highest export number
  std::vector<RtuNetImportRecord> mImports;   // 0 .. the highest import number
  std::vector<RtuPictureRect> mPictureRects;  // 0 .. the points of point type 173

  // A new, empty design: `devices` device slots, `uncommissioned` list
  // entries, no export and no import.
  void resetDesign(qint16 devices, qint16 uncommissioned);
  // The upper bounds (the highest number) of the arrays; 0 when only
  // element 0 exists.
  qint16 deviceCount() const { return upper(mDevices.size()); }
  qint16 uncomCount() const { return upper(mUncomList.size()); }
  qint16 exportCount() const { return upper(mExports.size()); }
  qint16 importCount() const { return upper(mImports.size()); }
  bool hasDevice(int n) const { return n >= 1 && n < static_cast<int>(mDevices.size()); }

  // --- export and import slots (rtu_net_slots.cpp) ---
  // A slot is live while its Status is not -1, and waits for removal while
  // its Status is -1, it was downloaded and its device has not deleted it.
  // True when a live import has `device` as its source or destination.
  bool DeviceHasImports(qint16 device) const;
  // The live and waiting exports of `device` (as source), imports (as destination).
  qint16 CountDeviceExports(qint16 device) const;
  qint16 CountDeviceImports(qint16 device) const;
  // The first of the device's `entries` export (import) entries, from 1, that
  // no live or waiting slot holds; 0 when every one is held. A slot naming an
  // entry above `entries` holds none; it is listed in `outside` (slot numbers).
  qint16 FirstFreeExportLogical(qint16 device, qint16 entries, std::vector<qint16>* outside = nullptr) const;
  qint16 FirstFreeImportLogical(qint16 device, qint16 entries, std::vector<qint16>* outside = nullptr) const;
  // Frees a slot (its Status -1, its numbers 0, its marks and texts empty);
  // an export keeps its ImpTag, an import its LineIndex. A slot number
  // outside the array changes nothing.
  void ClearExport(qint16 slot);
  void ClearImport(qint16 slot);

  // --- the design's bookkeeping (rtu_net_bookkeeping.cpp) ---
  // A slot for a new import (export): the first one that is free or whose
  // entry its device has deleted, made ready (Status 0, not downloaded, not
  // deleted, its logicals and data ID 0; the caller fills the rest), else a
  // new element at the end. No slot beyond 32767 is made: rt::Error 6, and
  // the arrays stay as they were.
  qint16 NextImportIndex();
  qint16 NextExportIndex();
  // The export of `device` whose IoTlp is `tlp` (exactly, case and blanks
  // counting); 0 when none. One removed but still in its device comes back
  // as in the device again (Status 0, Modified only when never downloaded).
  qint16 ExportIndex(qint16 device, const QString& tlp);
  // What removing an import changed, for the window's tree and canvas.
  struct RemovedImport {
    bool removed = false;       // false: the number names no live import, nothing changed
    qint16 source = 0;          // the import's devices, as they were
    qint16 destination = 0;
    bool lastOfExport = false;  // its export feeds no other import now
    QString ioTlp;              // the exported parameter ("T,L,P")
  };
  // The records of import `importNumber` leaving the design, with its
  // export when this was the export's last import. An entry its device
  // never held (or has deleted) is freed at once; one it holds waits, marked
  // Modified, for a download to delete it there. With `decommission`, the
  // entries of `device` (the device leaving the network) are freed at once.
  RemovedImport RemoveImportRecords(qint16 importNumber, qint16 device, bool decommission);
  // True when an import into `device` or an export from it holds a change
  // for the next download (its Modified mark, whatever its Status).
  bool DeviceModified(qint16 device) const;

 private:
  static qint16 upper(size_t size) { return size == 0 ? 0 : static_cast<qint16>(qMin<size_t>(size - 1, 32767)); }
};

// Put an element into the free state: every number and flag 0 or False,
// every text empty, Status -1. An export keeps its ImpTag and an import its
// LineIndex (the canvas line it had).
void ClearExport(RtuNetExportRecord& e);
void ClearImport(RtuNetImportRecord& m);

}  // namespace rtunet
