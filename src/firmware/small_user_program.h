// The user programs of the small series as files and their download: a
// ".bin" file of the Marlix 233 and 234 (a 64-byte header, the image, which
// begins with the program's record, and up to four displays) or of the
// Marlix 237 (the 136-byte firmware image header, the image and up to eight
// displays). The image goes into the device's download memory by memory
// writes between the update commands of the firmware update point; the
// device commits it to flash and restarts; the displays follow in pieces
// that name the program's slot. The two administrators run the same
// download; what differs between the two series is its profile.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "firmware/update_host.h"
#include "ui/interaction.h"

class DeviceRequests;

namespace rt {
class Error;
}

namespace firmware {

// The program's record: the first 56 bytes of an image of the Marlix 233.
struct UserProgramRecord {
  int codeSegments = 0;
  int firstCodeSegment = 0;  // from 0
  int dataSegments = 0;
  int firstDataSegment = 0;  // from 0
  int targetSlot = 0;        // from 0; also the owner slot of the displays
  quint16 crc = 0;
  QByteArray title;          // 32 bytes as stored
};
constexpr int kUserProgramRecordBytes = 56;
// The record of an image; none when the image is shorter than a record.
std::optional<UserProgramRecord> readUserProgramRecord(const QByteArray& image);

// The memory map of the Marlix 233's user programs.
constexpr int kCodeSegments233 = 7;
constexpr int kDataSegments233 = 20;
constexpr qint32 kUserCodeStart233 = 0x790000;
constexpr qint32 kCodeSegmentBytes233 = 0x10000;
// Whether the record's segments all lie inside the map.
bool segmentsInsideMap(int first, int count, int segments);

// The fields of a Marlix 233 program file its choice reads.
struct UserProgramFile233 {
  quint32 productId = 0;
  quint32 productFamily = 0;
  qint32 startAddress = 0;
  quint32 checksum = 0;
  quint32 imageSize = 0;
  QByteArray image;  // as far as the file holds it
  std::optional<UserProgramRecord> record;
};
// Reads what the file holds of the fields; what it cannot hold reads as 0.
UserProgramFile233 readUserProgramFile233(const QByteArray& file);

// The differences between the two series' downloads.
struct SmallProgramProfile {
  qint16 kivType = 8;
  int headerBytes = 64;
  int displaySizesAt = 28;
  int displayEntries = 4;
  int eventNameAt = 24;  // in the image
  int eventNameLength = 10;
  bool passesOf64K = true;     // the image in passes of 65536 bytes, each from address 0
  bool shortWaits = true;      // 200 ms before the CRC, the first pass and after Prepare-For-Update
  int flashWaitMs = 5000;      // after Write-To-Flash
  int restartWaitMs = 10000;   // after Update-Complete
  bool reopenPort = true;      // the port closed and opened again after Update-Complete
  bool displaysGated = true;   // displays only from protocol version "2.11" on
  bool displayStatus = false;  // "Downloading display n ..." before each
  bool progressOverDisplays = false;
  int removeWaitMs = 3000;     // before a display's removal
  int removedWaitMs = 0;       // after a display's removal
  bool waitAfterProgramFlash = false;
};
SmallProgramProfile profile233();
SmallProgramProfile profile237();

// What the download asks of the administrator that runs it, besides the
// update host's status, progress, cancel and boxes.
struct SmallProgramHost : UpdateHost {
  // A wait that lets the window's events run (the fixed waits of the download).
  std::function<void(int ms)> wait;
  std::function<bool()> warmStartAndWait;
  std::function<void()> showCancelled;
  std::function<void()> showFailed;
  // The Marlix 237: the file's slot (from 0) selected in the list and shown.
  std::function<void(int slot)> showFileSlot;
  // The window's name, at the head of a run-time error's report.
  QString formName;
};

// The slot a clear empties: where its code lies and the displays it owns.
struct ClearTarget {
  int slot = 0;  // from 0
  quint32 codeStart = 0;
};

class SmallUserProgramDownload {
 public:
  SmallUserProgramDownload(SmallProgramHost& host, SmallProgramProfile profile)
      : host_(host), profile_(std::move(profile)) {}

  // A program file into its slot: 0 done, 1 cancelled, 2 failed.
  int DownloadUserProgram(const QString& path);
  // The Marlix 233: a slot emptied by 128 zero bytes at its code start and
  // the removal of its displays; 0, 1 or 2 as above.
  int ClearUserProgram(const ClearTarget& target);

  bool DownloadUserProgramDisplay(int ownerSlot, const QByteArray& block);
  bool RemoveUserDisplay(int displayNumber);
  bool SendUpdateCommand(int code);
  // A Marlix 237 program for its seventh slot (image type 0xFFF8): 0, 1 or 2.
  int DownloadUserC7(const QString& path);

  // What the last run sent: memory writes, their passes and display pieces.
  int writes() const { return writes_; }
  int passes() const { return passes_; }
  int displayPieces() const { return displayPieces_; }

 private:
  struct Source;
  int run(const Source& source);
  int fail(const QString& text);
  bool failed(const QString& text);
  // `text` in the status line and update command `code` sent; false after saying `failure`.
  bool commandSent(const QString& text, int code, const QString& failure);
  // A run-time error of `place` reported (while the window is open); kFailed.
  int reportError(const QString& place, const rt::Error& e, ui::Icon icon);
  static std::span<const std::uint8_t> bytesOf(const QByteArray& data);
  int cancelled();
  void status(const QString& text) const { host_.setStatus(text); }
  void wait(int ms) const {
    if (host_.wait) host_.wait(ms);
  }
  void advance();
  // The request interface of the download's device; none while no device answers.
  DeviceRequests* device() const;
  bool writeUpdatePoint(int parameter, qint64 value, const QString& failure);
  int sendPass(const QByteArray& data, const Source& source);
  bool restartAnswered();
  void logEvents(const Source& source);
  // Writes the image's CRC into its record; the checksum the device is sent.
  static quint32 withRecordCrc(QByteArray& image);

  SmallProgramHost& host_;
  SmallProgramProfile profile_;
  int progress_ = 0;
  int progressMax_ = 1;
  int writes_ = 0;
  int passes_ = 0;
  int displayPieces_ = 0;
};

}  // namespace firmware
