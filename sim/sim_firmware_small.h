// The main-unit firmware update of a simulated small or mid series device
// (device types 8 and 10; 4 and 5) through its firmware update point (point
// type 59, point 1): the operation requests and their outcome in
// parameters 0 (state) and 1 (status), the image taken by memory writes
// (opcode 149) and checked by its CRC, and the restart that programs the
// flash, during which the device drops the line and stays silent.
//
// Small family: request 1 prepares (the image kept from address 0 on), 2
// marks the transfer, 3 checks the image (after the 8-byte size and
// checksum on type 10) against the CRC written to 59.3, 4 aborts, 5 and 6
// program the flash and restart. Mid family: 10 prepares, the sector's
// address in 59.9, request 20 (state 1 and status 0 when done), its
// writes, its CRC in 59.11 and 59.12, request 30 checks it; after the
// fourth sector the device restarts; 40 aborts. A warm start (13.16 := 1)
// leaves the device silent for a moment as well.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <map>
#include <memory>
#include <vector>

namespace kivsim {

class Device;
class PointStore;
struct SmallFirmwareUpdate;

// Requests of the update point that another behaviour of the device carries
// out (the user program requests), with the memory writes between them.
class UpdateRequestExtension {
 public:
  enum Restart { kNone, kDropLine, kSilent };
  virtual ~UpdateRequestExtension() = default;
  virtual bool takes(int code) const = 0;
  // At the write of the code; how the device restarts after it.
  virtual Restart requested(int code, const SmallFirmwareUpdate& update) = 0;
  // When the device is done with it: the status (1 success).
  virtual int finished(int code, const SmallFirmwareUpdate& update) = 0;
  virtual bool takesMemoryWrites() const = 0;
  // False refuses the write.
  virtual bool memoryWrite(quint32 address, const QByteArray& bytes) = 0;
};

struct SmallFirmwareUpdate {
  int familyType = 0;
  bool midFamily = false;
  // What the device saw.
  std::vector<int> requests;  // 59.2 as written, in order
  std::vector<quint32> sectorAddresses;
  int writes = 0;             // memory writes while an update ran
  QByteArray image;           // the bytes written from address 0 (small family)
  quint32 crcWritten = 0;
  int sectorsLoaded = 0;
  int measurementCanadaFlags = 0;  // writes of 90 to 59.12 outside a sector
  bool aborted = false;
  int restarts = 0;
  int warmStarts = 0;

  // Faults: request `failRequest` ends with `failStatus`; a request whose
  // state never changes (0: none).
  int failRequest = 0;
  int failStatus = 0;
  int stuckRequest = 0;
  // Reads of the state before a request is done.
  int readsUntilDone = 1;
  // The restart after the flash is programmed, and after a warm start.
  qint64 silentMs = 8000;
  qint64 warmStartSilentMs = 2000;
  // A link through the USB port of an Enhanced Comm module (a non-empty
  // serial number): the program-flash requests (5, 6) restart the device at
  // once, and its USB port leaves the PC for `usbGoneMs` and comes back as a
  // new pseudo-terminal under another name, unless `usbNeverBack`.
  // `usbPortPath` is the port as the PC lists it now (empty while gone).
  QString usbSerialNumber;
  QString usbPortPath;
  qint64 usbGoneMs = 3000;
  bool usbNeverBack = false;

  // The user program requests, when the device takes them.
  std::shared_ptr<UpdateRequestExtension> extension;

  // Internal.
  int state = 0;
  int status = 0;
  int pending = 0;
  int readsLeft = 0;
  quint32 sectorAddress = 0;
  int crcHigh = 0, crcLow = 0;
  QByteArray sector;
  bool active = false;
  qint64 silentUntil = -1;
};

// Makes `device`, of the family of device type `familyType` (the device a
// Marlix 233 identifies as reports type 4), carry out small or mid series
// firmware updates; its point requests must be installed from `store`
// first. Null for a type of no such family; else returned, and later found
// with smallFirmwareUpdateOf.
std::shared_ptr<SmallFirmwareUpdate> installSmallFirmwareUpdate(Device& device, PointStore& store, int familyType);
std::shared_ptr<SmallFirmwareUpdate> smallFirmwareUpdateOf(const Device& device);

}  // namespace kivsim
