// The CPU image download: the image's body checked against its header's
// CRC, the device's configuration memory cleared and the update prepared,
// then the body sent sector by sector (the sector's flash address, a load
// command, its 240-byte blocks, its CRC and a loaded command), each command
// confirmed through the device's update state and status. The window that
// runs it gives the status texts, the progress and the cancel request.
#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>

class FirmwareRequests;
class ViewAccess;

namespace firmware {

// What the download shows and asks of the window that runs it.
struct DownloadHost {
  std::function<void(const QString& text, const QColor& colour)> status;  // invalid colour: the button face
  std::function<void(int value, int maximum)> progress;
  std::function<bool()> cancelRequested;
};

// The update point's commands.
enum UpdateCommand : int {
  kPrepareForUpdate = 10,
  kLoadSectorUpdate = 20,
  kSectorUpdateLoaded = 30,
  kCancelUpdate = 40,
};

// What WaitForDownloadStatus gives besides the device's status.
constexpr int kStatusReadFailed = -99;
constexpr int kNoResponse = -98;

// Sector size by the device's series code: 128 KB only for series code 1.
int sectorSize(qint16 series);

// The download error message of a failure status.
QString downloadErrorMessage(int status);

class CpuImageDownload {
 public:
  CpuImageDownload(std::shared_ptr<ViewAccess> view, qint16 series, DownloadHost host);
  ~CpuImageDownload();

  // Sends the image at `path`; true when every byte was sent and the device
  // confirmed the last sector. Failures are reported before it gives false.
  bool DownloadImage(const QString& path);
  // Waits (10 s at most) for the update state `expected` and gives the
  // device's status then (1: success), kStatusReadFailed or kNoResponse.
  int WaitForDownloadStatus(int expected);

  void DownloadCancelled();
  void DownloadCompleted();
  void DownloadTerminated();

 private:
  bool sendSector(const QByteArray& body, qint64& position, quint32& address, int length);
  bool write(int pointType, int parameter, std::initializer_list<qint64> values, const char* failure);
  bool fail(const QString& message);

  std::shared_ptr<ViewAccess> view_;
  std::unique_ptr<FirmwareRequests> requests_;
  qint16 series_;
  DownloadHost host_;
  int progress_ = 0;
  int progressMax_ = 0;
};

}  // namespace firmware
