// The CPU image download, sector by sector, with its status waits.
#include "firmware/cpu_download.h"

#include <QFile>
#include <span>
#include <vector>

#include "app/clock.h"
#include "device/firmware_requests.h"
#include "dictionary/point_type_numbers.h"
#include "firmware/status_colours.h"
#include "formkit/failure_sentence.h"
#include "firmware/cpu_image.h"
#include "link/crc16.h"
#include "ui/interaction.h"
#include "runtime/line_break.h"

namespace firmware {

namespace {

// Sends a CPU image to the device through parameter writes and block transfers, waiting between
// phases until the device reports the expected state. DownloadImage checks the file, clears the
// configuration memory, prepares the update and hands the image to sendSector piece by piece;
// sendSector moves the shared position and address forward together. Failures leave through fail,
// which sets the terminated status, while a cancel sets its own. WaitForDownloadStatus shows its
// own message, so its callers then call fail with an empty one.
constexpr int kUpdatePointType = 90;
constexpr int kClearConfigMemory = 20;
constexpr int kState = 0;
constexpr int kCommand = 2;
constexpr int kSectorAddress = 5;
constexpr int kSectorCrc = 6;
constexpr int kBlock = kMaxImageBlock;
// The device needs these pauses after the clear and after the preparation.
constexpr int kClearPauseMs = 5000;
constexpr int kPreparePauseMs = 3000;
constexpr int kStatusPollMs = 250;
constexpr int kStatusDeadlineMs = 10000;

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

// Takes an integer value as it is and cuts the fraction off a float. A value of another kind makes
// std::get throw std::bad_variant_access.
qint64 whole(const ParamValue& v) {
  if (const qint64* i = std::get_if<qint64>(&v)) return *i;
  return static_cast<qint64>(std::get<float>(v));
}

}  // namespace

int sectorSize(qint16 series) { return series == 1 ? 131072 : 65536; }

// A status without a case, such as -4, reads "Undefined Error"; the number stays in the text, so
// such codes can still be told apart.
QString downloadErrorMessage(int status) {
  const char* text = "Undefined Error";
  switch (status) {
    case 0: text = "Flash Failure"; break;
    case -2: text = "Host Response Failure"; break;
    case -3: text = "Invalid Sector Selected"; break;
    case -5: text = "CRC Error"; break;
    default: break;
  }
  return QStringLiteral("Download Error ") + QString::number(status) + rt::kCrLf +
         QString::fromLatin1(text) + QStringLiteral("\r\nFirmware Update Terminated");
}

CpuImageDownload::CpuImageDownload(std::shared_ptr<ViewAccess> view, qint16 series, DownloadHost host)
    : view_(std::move(view)), requests_(std::make_unique<FirmwareRequests>(view_)), series_(series),
      host_(std::move(host)) {}

CpuImageDownload::~CpuImageDownload() = default;

void CpuImageDownload::DownloadCancelled() {
  if (host_.status) host_.status(QStringLiteral("Firmware Update Cancelled."), firmware::kYellow);
}
void CpuImageDownload::DownloadCompleted() {
  if (host_.status) host_.status(QStringLiteral("Firmware Update sent to device. "), QColor());
}
void CpuImageDownload::DownloadTerminated() {
  if (host_.status) host_.status(QStringLiteral("Firmware Update Terminated."), firmware::kRed);
}

// Gives false whatever the message, so that a caller can return it directly. An empty message
// shows no box and changes just the status line.
bool CpuImageDownload::fail(const QString& message) {
  if (!message.isEmpty()) warn(message);
  DownloadTerminated();
  return false;
}

// The list's length becomes the request's count, so the prepare step sends command, size and
// compression in one request. After a failure the user has been told and the status is set, so
// callers simply return false.
bool CpuImageDownload::write(int pointType, int parameter, std::initializer_list<qint64> values, const char* failure) {
  std::vector<ParamValue> v;
  for (qint64 x : values) v.emplace_back(x);
  const rt::Outcome result = requests_->SetValues(static_cast<qint16>(pointType), 0, static_cast<qint16>(v.size()),
                                                  static_cast<qint16>(parameter), v);
  if (result.ok()) return true;
  return fail(FormFuncs::withReadReason(QString::fromLatin1(failure), result.failure()));
}

// Gives 1 only for the expected state with status 1. Waiting for state 0, a reading of state 1
// with status -5 is merely remembered: if state 0 with status 1 follows in time the wait succeeds,
// otherwise -5 is shown and returned after 10 seconds.
int CpuImageDownload::WaitForDownloadStatus(int expected) {
  const qint64 deadline = app::msecs() + kStatusDeadlineMs;
  // A failure the device reported while still in another state is what the
  // user hears of when the time is up.
  std::optional<int> failureSeen;
  for (;;) {
    // State and status come from one request, so the pair judged below belongs to the same
    // reading.
    std::vector<ParamValue> values(2);
    if (const rt::Outcome read = requests_->GetValues(kUpdatePointType, 0, 2, kState, values); !read.ok()) {
      FormFuncs::tellReadFailure(read.failure());
      return kStatusReadFailed;
    }
    const int state = static_cast<int>(whole(values[0]));
    const int status = static_cast<int>(whole(values[1]));
    if (state == expected) {
      if (status == 1) return 1;
      warn(downloadErrorMessage(status));
      return status;
    }
    if (status != 1) failureSeen = status;
    // Tested after the reading, so the device is asked at least once and a good answer in the last
    // round still counts.
    if (app::msecs() >= deadline) {
      if (failureSeen) {
        warn(downloadErrorMessage(*failureSeen));
        return *failureSeen;
      }
      warn(QStringLiteral("No Response from device."));
      return kNoResponse;
    }
    app::delay(kStatusPollMs);
  }
}

bool CpuImageDownload::DownloadImage(const QString& path) {
  progress_ = 0;
  if (host_.progress) host_.progress(0, progressMax_);
  const int sector = sectorSize(series_);
  if (host_.status) host_.status(QStringLiteral("Opening Image File ..."), QColor());
  const std::optional<CpuImageHeader> header = readCpuImageHeader(path);
  if (!header) return fail(path + QStringLiteral("\r\nis not a valid image file for this device."));
  // The whole image is checked before anything reaches the device: the first request clears its configuration.
  if (const QString problem = cpuImageProblem(path); !problem.isEmpty()) return fail(problem);
  QByteArray body;
  {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(kCpuHeaderSize)) return fail({});
    body = file.read(header->size);
    // The header's size and CRC describe the bytes behind the header; a file shorter than that
    // ends here, before the device is touched.
    if (body.size() != static_cast<qsizetype>(header->size)) return fail({});
  }
  if (host_.status) host_.status(QStringLiteral("Verifying Image CRC ... "), QColor());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(body.constData());
  if (KivReadWriteSupport::CalcCRC16(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(body.size())), body.size(), 0) !=
      header->crc)
    return fail(QStringLiteral("Calculated Image CRC does not match CRC in Image Header."));

  if (host_.status) host_.status(QStringLiteral("Clearing Config Memory ..."), QColor());
  if (!write(pointtype::kDevice960, kClearConfigMemory, {1}, "Send Clear-Config-Memory request FAILED.")) return false;
  app::delay(kClearPauseMs);
  if (!write(kUpdatePointType, kCommand, {kPrepareForUpdate, header->size, header->compression()},
             "Send Prepare-For-Update request FAILED."))
    return false;
  app::delay(kPreparePauseMs);
  if (WaitForDownloadStatus(0) != 1) return fail({});

  // The extra step keeps the bar short of its end while blocks are sent, since a sector's
  // remainder is not counted; the end is set once the last sector is accepted.
  progressMax_ = static_cast<int>(header->size / kBlock) + 1;
  if (host_.progress) host_.progress(0, progressMax_);
  quint32 address = header->startAddress;
  qint64 position = 0;
  // With 65536-byte sectors an image of 200000 bytes gives 3 full sectors (196608 bytes) and a
  // last one of 3392; an exact multiple leaves 0 and sends no extra sector.
  const qint64 fullSectors = header->size / sector;
  const int lastSector = static_cast<int>(header->size % sector);
  if (host_.status) host_.status(QStringLiteral("Downloading Image File ..."), QColor());
  for (qint64 s = 0; s < fullSectors; ++s)
    if (!sendSector(body, position, address, sector)) return false;
  if (lastSector != 0 && !sendSector(body, position, address, lastSector)) return false;
  progress_ = progressMax_;
  if (host_.progress) host_.progress(progress_, progressMax_);
  DownloadCompleted();
  return true;
}

// One sector's exchange: address, load command, wait for state 1, the blocks, CRC, loaded command,
// wait for state 0. On success position and address have both grown by length, which the next call
// relies on.
bool CpuImageDownload::sendSector(const QByteArray& body, qint64& position, quint32& address, int length) {
  if (!write(kUpdatePointType, kSectorAddress, {address}, "Send Sector-Address request FAILED.")) return false;
  if (!write(kUpdatePointType, kCommand, {kLoadSectorUpdate}, "Send Load-Sector-Update request FAILED.")) return false;
  if (WaitForDownloadStatus(1) != 1) return fail({});
  // Copied before position moves on, because the CRC after the loops covers the whole sector.
  const QByteArray sectorBytes = body.mid(position, length);
  for (int b = 0; b < length / kBlock; ++b) {
    // Lets waiting events run, so that a cancel request made in the window can be seen by the test
    // that follows.
    app::doEvents();
    if (host_.cancelRequested && host_.cancelRequested()) {
      std::vector<ParamValue> cancel{qint64{kCancelUpdate}};
      // A failed cancel request is reported, but the download stops all the same, with the
      // cancelled status instead of the terminated one.
      FormFuncs::tellWriteFailure(requests_->SetValues(kUpdatePointType, 0, 1, kCommand, cancel));
      DownloadCancelled();
      return false;
    }
    if (const rt::Outcome sent = requests_->SendImageBlock(address, body.mid(position, kBlock)); !sent.ok())
      return fail(FormFuncs::withReadReason(QStringLiteral("Send Image Block FAILED."), sent.failure()));
    address += kBlock;
    position += kBlock;
    if (host_.progress) host_.progress(++progress_, progressMax_);
  }
  // A length that is no multiple of the block size ends in one shorter block, as the image's last
  // sector may.
  if (const int rest = length % kBlock; rest != 0) {
    if (const rt::Outcome sent = requests_->SendImageBlock(address, body.mid(position, rest)); !sent.ok())
      return fail(FormFuncs::withReadReason(QStringLiteral("Send Image Block FAILED."), sent.failure()));
    address += static_cast<quint32>(rest);
    position += rest;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(sectorBytes.constData());
  // Started from 0 for each sector, so it does not carry on from the sector before or from the
  // image CRC.
  const qint32 crc =
      KivReadWriteSupport::CalcCRC16(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(sectorBytes.size())), sectorBytes.size(), 0);
  if (!write(kUpdatePointType, kSectorCrc, {crc}, "Send CRC request FAILED.")) return false;
  if (!write(kUpdatePointType, kCommand, {kSectorUpdateLoaded}, "Send Sector-Update-Loaded request FAILED.")) return false;
  if (WaitForDownloadStatus(0) != 1) return fail({});
  return true;
}

}  // namespace firmware
