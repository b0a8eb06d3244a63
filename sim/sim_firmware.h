// The firmware update's side of a simulated flagship device: the flash
// blocks that opcode 149 writes, kept by address, and on demand the replies
// a firmware update and an enhanced-security login must survive: a
// session-key request refused or answered with a damaged wrap, and a
// whole-point read (opcode 167) whose count of parameters runs past its
// reply. The update points themselves (point types 90 and 91) are answered
// from the device's points by installPointHandlers (sim_points.h); short
// and error replies are the simulator's faults (FaultKind::ShortReply,
// FaultKind::ErrorReply).
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <map>
#include <memory>
#include <vector>

namespace app {
class Timer;
}

namespace kivsim {

class Device;
class PointStore;

// The blocks written to the device's flash, by their address; a block
// written again at an address replaces the one before.
struct FlashBlocks {
  std::map<quint32, QByteArray> blocks;
};

// Makes `device` answer opcode 149 (a 32-bit flash address, low byte first,
// then the bytes) by keeping the block; a request without a whole address
// is refused with error 4. The handler keeps the blocks, which are returned.
std::shared_ptr<FlashBlocks> installFlashWrites(Device& device);

// The CPU image update as the device carries it out through its update
// point (point type 90, point 0) and the flash clear (91.20): command 10
// prepares an update of the size and compression written with it; each
// sector is its address (90.5), command 20 (state 1), its blocks, its CRC
// (90.6) and command 30, after which the device checks the sector's address
// and CRC (state 0 with status 1, or a failure status); command 40 cancels.
// After the last sector the device restarts: it drops the line and stays
// silent for `silentMs` of program time, then answers in firmware update
// mode (configuration byte 6 is 0) for `updateModeMs`, then runs again.
struct FirmwareUpdate {
  // What the device saw.
  int clears = 0;                  // writes of 1 to 91.20
  std::vector<int> commands;       // 90.2 as written, in order
  std::vector<quint32> sectorAddresses;
  quint32 imageSize = 0;
  int compression = 0;
  quint32 bytesLoaded = 0;         // bytes of the sectors the device took
  bool cancelled = false;
  int restarts = 0;
  FlashBlocks flash;
  // The device's update point (answered from the first preparation on).
  bool active = false;
  int state = 0;
  int status = 1;
  // Faults: the status the device reports after command `failCommand`
  // (0: none); a device that never reaches the state a command leads to.
  int failCommand = 0;
  int failStatus = 0;
  // The failure status is reported with the state left as it was before.
  bool failInWrongState = false;
  bool neverReachState = false;
  // The restart after the last sector.
  qint64 silentMs = 60000;
  qint64 updateModeMs = 40000;

  // Internal: the sector under way and the restart's start.
  quint32 sectorAddress = 0;
  quint32 sectorCrc = 0;
  QByteArray sector;
  bool restartPending = false;
  std::shared_ptr<app::Timer> dropTimer;
  qint64 restartedAt = -1;
  int runningConfigByte = 1;
};

// Makes `device` carry out CPU image updates (and keep its flash blocks);
// its point requests must be installed first. The update object is returned,
// and later found with firmwareUpdateOf.
std::shared_ptr<FirmwareUpdate> installFirmwareUpdate(Device& device);
// The update installed into `device` (null when none).
std::shared_ptr<FirmwareUpdate> firmwareUpdateOf(const Device& device);

// How the device spoils its answer to the session-key request.
enum class SessionKeyFault {
  Refused,      // error reply `code`
  DamagedWrap,  // a wrap with one byte changed, which does not unwrap
};
// The next `times` session-key requests (every one when below 0) are
// answered as `fault` says; every other login request as before.
void spoilSessionKeys(Device& device, SessionKeyFault fault, int times = -1, int code = 4);

// The next `times` whole-point reads (every one when below 0) answer the
// values they hold under a count of `count` parameters, so that the count
// runs past the reply.
void overstatePointReadCounts(Device& device, int count, int times = 1);

}  // namespace kivsim

namespace kivsim {

// The device images a flagship device holds and takes (opcode 202): its
// installed units by image type, listed three to a reply (function 7); the
// header block (2) and the image data (3), whose blocks must follow each
// other and carry their sums A and B (a block that does not is refused
// with error 4); per unit the update request (5) and its status poll (6),
// answered from the unit's script; the header query (0). Opcode 190's
// information request of the application modules is answered from
// `app485` by the module's 1-based slot; other opcode-190 requests go to the
// handler installed before.
struct DeviceImages {
  struct Unit {
    quint32 id = 0;
    QByteArray description;
    QByteArray version;
  };
  std::map<int, std::vector<Unit>> units;  // by image type
  // Image types whose list request is refused.
  std::vector<int> failingLists;
  // The statuses the polls after an update request report in turn (the
  // last one repeats); `silentAfter` polls answered, then every one refused.
  std::vector<int> statusScript{1, 1, 1, 2};
  int silentAfter = -1;
  // Application modules by slot: subtype and version as sent.
  std::map<int, std::pair<QByteArray, QByteArray>> app485;

  // What the device saw.
  std::vector<int> functions;  // the function code of each opcode-202 request
  QByteArray header;
  int headerType = -1;
  QByteArray image;
  int imageType = -1;
  std::vector<int> blockSizes;
  int badBlocks = 0;
  std::vector<quint32> updatedUnits;
  int polls = 0;
  int pollsSinceUpdate = 0;
  std::vector<int> app485Requests;  // slots asked
};

// The application modules answer from the module types of `store` (27 in
// 139.0 of the slot's point) unless `app485` names the slot.
std::shared_ptr<DeviceImages> installDeviceImages(Device& device, PointStore& store);
std::shared_ptr<DeviceImages> deviceImagesOf(const Device& device);

}  // namespace kivsim
