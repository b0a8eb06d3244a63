// The block download of a segment image into the flash of a Marlix 452 or
// Kiv610: the device asked to prepare the segment's flash (point type 59,
// point 1: the segment into parameter 5, command 1 into parameter 0, polled
// until parameter 0 reads 4), the image's bytes written by memory writes at
// segment:offset (blocks of nothing but 0xFF skipped), the two event-log
// entries, and the device asked to program the flash (command 5, polled
// until parameter 0 reads 0). The firmware update and the user program
// download take the same steps; what differs between them is a FlashVariant.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "firmware/update_host.h"

namespace firmware {

constexpr int kImageHeaderBytes = 64;

struct FlashVariant {
  int blockBytes = 235;
  int blockPauseMs = 30;
  // Where the cancel is looked at in the block loop.
  bool cancelBeforeProgress = true;
  // The image's CRC-16 goes into its bytes 30 and 31 before the download.
  bool writeCrc = false;
  // A made-up header is recognised by "special" only, or also by "clear".
  bool clearHeaders = false;
  // The event-log name's length in the image's bytes 32 on.
  int eventNameBytes = 8;
  // Which segments lie in flash (null: every one): only those are prepared,
  // programmed and logged by segment.
  std::function<bool(qint32 segment)> isFlashSegment;
  QString blockFailed = QStringLiteral("Write Image block to device FAILED.");
  QString prepareWaiting = QStringLiteral("Waiting for Prepare-Flash-Memory request to complete ...");
  QString prepareFailed = QStringLiteral("Send Prepare-Flash-Memory request FAILED.");
  QString programFailed = QStringLiteral("Send Program-Flash request FAILED.");
  // A program-flash that never finished says so (else it fails silently).
  bool programTimeoutMessage = true;
};

FlashVariant firmwareFlashVariant();
// The user program download's variant for the device type (its flash segments).
FlashVariant userProgramFlashVariant(qint16 kivType);

// The 64-byte header that stands for an image's own: "special" for the
// firmware's segment F000 on a Marlix 452 (device type 2), "clear" with two
// blanks for the clearing of a user program's area.
QByteArray specialHeader(qint32 segment);
QByteArray clearHeader(qint32 linearAddress);

class FlashDownload {
 public:
  FlashDownload(UpdateHost& host, FlashVariant variant) : host_(host), variant_(std::move(variant)) {}

  // Download_Binary_Image: writes the first `size` bytes of `image` into the
  // segment that the header (the made-up one when `header` carries its
  // marker, else the image's own) names at its bytes 24 to 27. False on a
  // failure (reported) or a cancel (not reported: the caller reports it).
  bool downloadImage(QByteArray& image, qint32 size, const QByteArray& header);
  bool prepareFlashMemory(qint32 segment);
  bool sendProgramFlash(qint32 segment);

  // The bytes done of all images of the run, and its progress maximum.
  void startProgress(qint64 maximum);
  qint64 byteTotal() const { return byteTotal_; }
  // The memory writes of the run.
  int writes() const { return writes_; }

 private:
  bool flashSegment(qint32 segment) const { return !variant_.isFlashSegment || variant_.isFlashSegment(segment); }
  bool fail(const QString& text);
  bool writeBlock(const QByteArray& image, qint32 segment, qint32 offset, int count);

  UpdateHost& host_;
  FlashVariant variant_;
  qint64 byteTotal_ = 0;
  qint64 progressMax_ = 1;
  int writes_ = 0;
};

}  // namespace firmware
