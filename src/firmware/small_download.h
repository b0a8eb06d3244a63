// The main-unit image download of the small and mid series, by family: the
// Marlix 233 (device type 8) and 237 (10) take the image in memory writes
// of 235 bytes between their prepare, in-progress, completed and
// program-flash requests; the mid series (4 and 5) takes four sectors of
// 65536 bytes in writes of 240, each announced by its address and closed by
// its CRC. The whole file is read and checked before the first request.
#pragma once

#include <QString>

#include "firmware/update_host.h"

namespace firmware {

constexpr int kPieceSmall = 235;
constexpr int kPieceMid = 240;

// One download run. Progress and status go to the host; a cancel is seen
// after each memory write.
class SmallImageDownload {
 public:
  SmallImageDownload(UpdateHost& host, qint16 kivType) : host_(host), kivType_(kivType) {}

  // True when the whole image has been handed to the device.
  bool DownloadImage(const QString& path);
  bool DownloadImage_520(const QString& path);
  bool DownloadImage_233(const QString& path);
  bool DownloadImage_230(const QString& path);

  // The memory writes sent by the last run.
  int writes() const { return writes_; }

 private:
  bool fail(const QString& text);
  // Requests 1 and 2 with their pauses; the check value and request 3 after the image.
  bool prepareSmall();
  bool completeSmall(qint32 checksum);
  bool cancelled(bool warmStart, int abortCode);
  bool request(RequestFamily family, int code, const QString& statusText, const QString& defaultFailure);
  // Writes `data` from `first`, `count` bytes in pieces of `piece` at `address` onward.
  enum class Sent { Done, Failed, Cancelled };
  Sent writePieces(const QByteArray& data, qint32 address, int piece, bool warmStartOnCancel, int abortCode);

  UpdateHost& host_;
  qint16 kivType_;
  int progress_ = 0;
  int progressMax_ = 1;
  int writes_ = 0;
};

}  // namespace firmware
