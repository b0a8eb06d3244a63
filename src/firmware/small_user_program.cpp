// The small series' user program files and their download.
#include "firmware/small_user_program.h"
#include "firmware/image_bytes.h"
#include "formkit/write_failure.h"

#include <QFile>
#include <algorithm>
#include <span>

#include "app/clock.h"
#include "device/device_logs.h"
#include "device/device_requests.h"
#include "device/kiv_utility_requests.h"
#include "device/program_user.h"
#include "device/user_program_frames.h"
#include "dictionary/config_data_store.h"
#include "dictionary/device_families.h"
#include "dictionary/user_display_tables.h"
#include "firmware/device_restart.h"
#include "firmware/small_image.h"
#include "link/crc16.h"
#include "link/frm_comm.h"
#include "runtime/ansi.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace firmware {

namespace {

constexpr int kPass = 65536;
constexpr int kWrite = 235;
constexpr int kWriteC7 = 220;
constexpr int kCommandParameter = 2;
constexpr int kChecksumParameter = 3;
constexpr int kAddressParameter = 9;
constexpr int kMeasurementCanadaParameter = 12;
constexpr int kWriteToFlash = 19;
constexpr int kUpdateComplete = 20;
constexpr int kClearBytes = 128;
constexpr int kRecordCrcAt = 22;
constexpr int kDisplayNumberAt = 8;
constexpr int kLastClearedDisplay = 39;
constexpr int kRestartTries = 30;
// The 237's header: the size and the CRC (offsets 128 to 135) travel in front of the image.
constexpr int kSizeAndCrcAt = 128;
constexpr int kSizeAndCrcBytes = 8;
constexpr quint32 kImageTypeC7 = 0xFFF8;
constexpr quint32 kProductC7 = 230;
const QString kSizeMismatch = QStringLiteral("File size does not match HEADER + IMAGE + DISPLAY(S).");
const QString kNotValidImage = QStringLiteral("Please select a valid image file.");

qint64 le32(const QByteArray& b, int at) { return firmware::littleEndianOr0(b, at, 4); }

qint32 signed32(const QByteArray& b, int at) { return static_cast<qint32>(static_cast<quint32>(le32(b, at))); }

quint16 plainCrc(const QByteArray& bytes) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  return static_cast<quint16>(KivReadWriteSupport::CalcCRC16(
      std::span<const std::uint8_t>(b, static_cast<std::size_t>(bytes.size())), bytes.size(), 0));
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw rt::Error(rt::kFileNotFound, QStringLiteral("The file %1 cannot be read.").arg(path));
  return f.readAll();
}

}  // namespace

// --- files ---------------------------------------------------------------------------------------

std::optional<UserProgramRecord> readUserProgramRecord(const QByteArray& image) {
  if (image.size() < kUserProgramRecordBytes) return std::nullopt;
  const auto byte = [&](int at) { return static_cast<int>(static_cast<quint8>(image[at])); };
  UserProgramRecord r;
  r.codeSegments = byte(16);
  r.firstCodeSegment = byte(17);
  r.dataSegments = byte(18);
  r.firstDataSegment = byte(19);
  r.targetSlot = byte(20);
  r.crc = static_cast<quint16>(byte(22) | (byte(23) << 8));
  r.title = image.mid(24, 32);
  return r;
}

bool segmentsInsideMap(int first, int count, int segments) {
  return first >= 0 && count >= 0 && first < segments && first + count <= segments;
}

UserProgramFile233 readUserProgramFile233(const QByteArray& file) {
  UserProgramFile233 f;
  f.productId = static_cast<quint32>(le32(file, 0));
  f.productFamily = static_cast<quint32>(le32(file, 4));
  f.startAddress = signed32(file, 8);
  f.checksum = static_cast<quint32>(le32(file, 12));
  f.imageSize = static_cast<quint32>(le32(file, 16));
  f.image = file.mid(64, static_cast<qsizetype>(std::min<qint64>(f.imageSize, std::max<qint64>(0, file.size() - 64))));
  f.record = readUserProgramRecord(f.image);
  return f;
}

SmallProgramProfile profile233() { return {}; }

SmallProgramProfile profile237() {
  SmallProgramProfile p;
  p.kivType = 10;
  p.headerBytes = 136;
  p.displaySizesAt = 44;
  p.displayEntries = 8;
  p.eventNameAt = 36;
  p.eventNameLength = 20;
  p.passesOf64K = false;
  p.shortWaits = false;
  p.flashWaitMs = 1000;
  p.restartWaitMs = 1000;
  p.reopenPort = false;
  p.displaysGated = false;
  p.displayStatus = true;
  p.progressOverDisplays = true;
  p.removeWaitMs = 0;
  p.removedWaitMs = 5000;
  p.waitAfterProgramFlash = true;
  return p;
}

// --- the download -------------------------------------------------------------------------------

struct SmallUserProgramDownload::Source {
  QByteArray data;  // what the memory writes carry
  quint32 checksum = 0;
  qint64 address = 0;
  QString eventName;
  int ownerSlot = 0;
  std::vector<std::pair<int, QByteArray>> displays;  // entry number (from 1) and block
  bool clear = false;
  int clearSlot = 0;
  bool c7 = false;
  QString path;
};

int SmallUserProgramDownload::fail(const QString& text) {
  if (!host_.gone()) {
    if (host_.warn) host_.warn(text);
    if (host_.showFailed) host_.showFailed();
  }
  return kFailed;
}

bool SmallUserProgramDownload::commandSent(const QString& text, int code, const QString& failure) {
  status(text);
  if (SendUpdateCommand(code)) return true;
  fail(failure);
  return false;
}

int SmallUserProgramDownload::reportError(const QString& place, const rt::Error& e, ui::Icon icon) {
  if (!host_.gone()) {
    ui::reportError(host_.formName + QLatin1Char(':') + place + QStringLiteral(" Error "), e, icon);
    if (host_.showFailed) host_.showFailed();
  }
  return kFailed;
}

std::span<const std::uint8_t> SmallUserProgramDownload::bytesOf(const QByteArray& data) {
  return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

bool SmallUserProgramDownload::failed(const QString& text) {
  if (host_.warn && !host_.gone()) host_.warn(text);
  return false;
}

int SmallUserProgramDownload::cancelled() {
  if (host_.gone()) return kCancelled;
  if (host_.showCancelled) host_.showCancelled();
  if (host_.warmStartAndWait) host_.warmStartAndWait();
  return kCancelled;
}

void SmallUserProgramDownload::advance() {
  if (progress_ < progressMax_) ++progress_;
  if (host_.progress) host_.progress(progress_, progressMax_);
}

DeviceRequests* SmallUserProgramDownload::device() const {
  return host_.view ? host_.view->as<DeviceRequests>() : nullptr;
}

bool SmallUserProgramDownload::writeUpdatePoint(int parameter, qint64 value, const QString& failure) {
  if (firmware::writeUpdatePoint(host_, parameter, value)) return true;
  return failed(failure);
}

bool SmallUserProgramDownload::SendUpdateCommand(int code) {
  RequestWait wait;
  wait.totalMs = 15000;
  wait.pollMs = 500;
  wait.restartRefused237 = false;
  QString error;
  if (!sendOperationRequest(host_, RequestFamily::Small, code, error, wait)) {
    if (!error.isEmpty()) failed(error);
    return false;
  }
  if (code == 27 && profile_.waitAfterProgramFlash) {
    // The device programs its flash: it answers again when it is done.
    this->wait(2000);
    const qint64 began = app::msecs();
    while (!host_.gone() && app::msecs() - began < 15000) {
      ConfigSource* config = host_.view ? host_.view->Config() : nullptr;
      ParameterList rows = parameterList({{59, 1, 0}, {59, 1, 1}});
      try {
        if (config && FormFuncs::tellReadFailure(config->ReadValues(rows)) == 0) break;
      } catch (const rt::Error&) {
      }
      this->wait(1000);
    }
  }
  return true;
}

bool SmallUserProgramDownload::DownloadUserProgramDisplay(int ownerSlot, const QByteArray& block) {
  const int number = block.size() > kDisplayNumberAt + 1
                         ? (static_cast<quint8>(block[kDisplayNumberAt]) << 8) | static_cast<quint8>(block[kDisplayNumberAt + 1])
                         : -1;
  const QString failure = QStringLiteral("Download User Display ") + QString::number(number + 1) + QStringLiteral(" FAILED.");
  if (number < 0 || ownerSlot < 0 || ownerSlot > 255) return failed(failure);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(block.constData());
  const auto total = static_cast<quint32>(block.size());
  for (qint64 at = 0; at < block.size(); at += userprogram::kProgramDisplayChunk) {
    const auto count = static_cast<std::size_t>(std::min<qint64>(userprogram::kProgramDisplayChunk, block.size() - at));
    DeviceRequests* requests = device();
    if (!requests || userprogram::sendDisplayPiece(*requests, userprogram::kFunctionProgramDisplay,
                                                   static_cast<std::uint8_t>(number & 0xFF), total, static_cast<quint32>(at),
                                                   std::span<const std::uint8_t>(bytes + at, count),
                                                   static_cast<std::uint8_t>(ownerSlot)) != 0)
      return failed(failure);
    ++displayPieces_;
    if (profile_.progressOverDisplays) advance();
  }
  wait(5000);
  return true;
}

bool SmallUserProgramDownload::RemoveUserDisplay(int displayNumber) {
  if (profile_.removeWaitMs > 0) wait(profile_.removeWaitMs);
  const QString failure = QStringLiteral("Remove User Display ") + QString::number(displayNumber + 1) + QStringLiteral(" FAILED.");
  if (displayNumber < 0 || displayNumber > 255) return failed(failure);
  DeviceRequests* requests = device();
  if (!requests || userprogram::sendRemoveDisplay(*requests, static_cast<std::uint8_t>(displayNumber)) != 0)
    return failed(failure);
  if (profile_.removedWaitMs > 0) wait(profile_.removedWaitMs);
  return true;
}

void SmallUserProgramDownload::logEvents(const Source& source) {
  DeviceLogs* logs = host_.view ? host_.view->as<DeviceLogs>() : nullptr;
  if (!logs) return;
  QByteArray address;
  for (int i = 0; i < 4; ++i) address.append(static_cast<char>((source.address >> (8 * i)) & 0xFF));
  try {
    logs->LogKivEvent(248, 1, 0, gUserName(), source.eventName);
    logs->LogKivEvent(150, 1, 0, gUserName(), rt::fromAnsi(address));
  } catch (const rt::Error&) {
    // The events are a note in the device's log; the download does not depend on them.
  }
}

int SmallUserProgramDownload::sendPass(const QByteArray& data, const Source& source) {
  ++passes_;
  if (!commandSent(QStringLiteral("Sending Prepare-For-Update message ..."), 16,
                   QStringLiteral("Send Prepare-For-Update request FAILED.")))
    return kFailed;
  if (profile_.shortWaits) wait(200);
  if (!commandSent(QStringLiteral("Sending Download-In-Progress message ..."), 17,
                   QStringLiteral("Send Download-In-Progress request FAILED.")))
    return kFailed;
  wait(1000);
  status(QStringLiteral("Downloading Image File ..."));
  const std::span<const std::uint8_t> all = bytesOf(data);
  for (qint32 at = 0; at < data.size(); at += kWrite) {
    const auto count = static_cast<qint16>(std::min<qint64>(kWrite, data.size() - at));
    if (KivReadWriteSupport::KivWriteMemory(at, all, at, count, host_.view.get()) != 0)
      return fail(QStringLiteral("Send Memory-Write request FAILED."));
    ++writes_;
    if (host_.cancelled()) return cancelled();
    advance();
  }
  status(QStringLiteral("Sending Image Checksum ..."));
  if (!firmware::writeUpdatePoint(host_, kChecksumParameter, source.checksum)) return fail(QStringLiteral("Send CRC FAILED."));
  status(QStringLiteral("Sending Image Address ..."));
  if (!firmware::writeUpdatePoint(host_, kAddressParameter, source.address)) return fail(QStringLiteral("Send Address FAILED."));
  if (!commandSent(QStringLiteral("Sending Download-Complete message ..."), 18,
                   QStringLiteral("Send Download-Complete request FAILED.")))
    return kFailed;
  logEvents(source);
  status(QStringLiteral("Sending Write-To-Flash message ..."));
  if (!firmware::writeUpdatePoint(host_, kCommandParameter, kWriteToFlash))
    return fail(QStringLiteral("Send Write-To-Flash request FAILED."));
  wait(profile_.flashWaitMs);
  return kCompleted;
}

bool SmallUserProgramDownload::restartAnswered() {
  // The device drops the line as it restarts: the program lets it go first,
  // and opens it again as it was set once the device had its time.
  if (profile_.reopenPort) commForm().ClosePort();
  wait(profile_.restartWaitMs);
  if (!profile_.reopenPort) return !host_.gone();
  status(QStringLiteral("Waiting for device to restart ..."));
  if (host_.gone() || !commForm().OpenCommPort(-1, true)) return false;
  for (int attempt = 0; attempt < kRestartTries; ++attempt) {
    if (host_.statusText) status(host_.statusText() + QLatin1Char('.'));
    ConfigSource* config = host_.view ? host_.view->Config() : nullptr;
    ParameterList row = parameterList({{13, 1, 7}});
    try {
      if (config && FormFuncs::tellReadFailure(config->ReadValues(row)) == 0) return true;
    } catch (const rt::Error&) {
    }
    wait(1000);
    if (host_.cancelled()) return false;
  }
  return false;
}

int SmallUserProgramDownload::run(const Source& source) {
  progress_ = 0;
  if (host_.progress) host_.progress(0, progressMax_);
  if (!source.c7) {
    // Each pass again from address 0, with the same checksum and address.
    const qint64 size = source.data.size();
    const qint64 passes = profile_.passesOf64K ? std::max<qint64>(1, (size + kPass - 1) / kPass) : 1;
    if (profile_.shortWaits) wait(200);
    for (qint64 p = 0; p < passes; ++p) {
      const QByteArray bytes = profile_.passesOf64K ? source.data.mid(p * kPass, kPass) : source.data;
      const int outcome = sendPass(bytes, source);
      if (outcome != kCompleted || host_.gone()) return outcome;
    }
    status(QStringLiteral("Sending Update-Complete message ..."));
    if (!firmware::writeUpdatePoint(host_, kCommandParameter, kUpdateComplete))
      return fail(QStringLiteral("Send Update-Complete request FAILED."));
    if (!restartAnswered()) {
      // No answer after the restart is no success: the displays cannot follow.
      if (host_.gone()) return kFailed;
      status(QStringLiteral("No response from device."));
      if (host_.warn) host_.warn(QStringLiteral("No response from device."));
      return kFailed;
    }
  } else {
    const int outcome = DownloadUserC7(source.path);
    if (outcome != kCompleted) return outcome;
  }
  const QString protocol = host_.view ? host_.view->KivProtocolVersion() : QString();
  const bool displays = !profile_.displaysGated || rt::versionAtLeast(protocol, devfamily::version::kProgramDisplays233);
  if (displays && !source.clear) {
    for (const auto& [entry, block] : source.displays) {
      const int number = (static_cast<quint8>(block[kDisplayNumberAt]) << 8) | static_cast<quint8>(block[kDisplayNumberAt + 1]);
      if (profile_.displayStatus)
        status(QStringLiteral("Downloading display ") + QString::number(number + 1) + QStringLiteral(" ..."));
      if (!DownloadUserProgramDisplay(source.ownerSlot, block))
        return fail(profile_.displayStatus
                        ? QStringLiteral("Download display ") + QString::number(entry) + QStringLiteral(" FAILED.")
                        : QStringLiteral("Download display FAILED."));
    }
  }
  if (displays && source.clear) {
    const UserDisplayTables* tables = host_.view ? host_.view->as<UserDisplayTables>() : nullptr;
    for (int d = 0; tables && d <= kLastClearedDisplay && !host_.gone(); ++d) {
      int type = 255;
      try {
        type = tables->KivDisplayType(d);
      } catch (const rt::Error&) {
        break;  // the device keeps no more displays than this
      }
      // A removal that fails is shown; the clear goes on.
      if (type == source.clearSlot) RemoveUserDisplay(d);
    }
  }
  if (host_.gone()) return kFailed;
  status(source.clear ? QStringLiteral("Clear User Program COMPLETED.") : QStringLiteral("Download User Program COMPLETED."));
  if (host_.progress) host_.progress(0, progressMax_);
  return kCompleted;
}

int SmallUserProgramDownload::DownloadUserProgram(const QString& path) {
  writes_ = passes_ = displayPieces_ = 0;
  status(QString());
  try {
    status(QStringLiteral("Reading User Program File ..."));
    const QByteArray file = readFile(path);
    const bool is237 = devfamily::isMarlix237(profile_.kivType);
    if (file.size() < profile_.headerBytes) return fail(kSizeMismatch);
    Source s;
    s.path = path;
    if (is237) {
      status(QStringLiteral("Sending Measurement Canada flag..."));
      if (!firmware::writeUpdatePoint(host_, kMeasurementCanadaParameter, 90))
        return fail(QStringLiteral("Sending Measurement Canada flag FAILED."));
      s.ownerSlot = static_cast<qint16>(le32(file, 42) & 0xFFFF);
      if (host_.showFileSlot) host_.showFileSlot(s.ownerSlot);
      if (host_.gone()) return kFailed;
    }
    const qint64 size = le32(file, is237 ? kSizeAndCrcAt : 16);
    qint64 displayBytes = 0;
    std::vector<std::pair<int, qint64>> sizes;
    for (int e = 0; e < profile_.displayEntries; ++e) {
      const qint32 n = signed32(file, profile_.displaySizesAt + 4 * e);
      if (n <= 0) continue;
      sizes.push_back({e + 1, n});
      displayBytes += n;
    }
    // The sizes must add up to the file: nothing is taken from outside it.
    const qint64 expected = profile_.headerBytes + size + displayBytes;
    if (sizes.empty() ? file.size() < expected : file.size() != expected) return fail(kSizeMismatch);
    qint64 at = profile_.headerBytes + size;
    for (const auto& [entry, n] : sizes) {
      // A display carries its number in its bytes 8 and 9.
      if (n <= kDisplayNumberAt + 1) return fail(kSizeMismatch);
      s.displays.push_back({entry, file.mid(at, n)});
      at += n;
    }
    QByteArray image = file.mid(profile_.headerBytes, size);
    s.eventName = rt::fromAnsi(image.mid(profile_.eventNameAt, profile_.eventNameLength)
                                   .leftJustified(profile_.eventNameLength, ' '));
    s.address = is237 ? le32(file, 8) : signed32(file, 8);
    if (profile_.shortWaits) wait(200);
    status(QStringLiteral("Calculating Image CRC ..."));
    if (is237) {
      const qint64 crc = le32(file, 132);
      if (crc > 0xFFFF || swappedCrc(image) != crc) return fail(QStringLiteral("Image CRC does not match calculated CRC."));
      s.checksum = static_cast<quint32>(crc);
      s.data = file.mid(kSizeAndCrcAt, kSizeAndCrcBytes) + image;
      s.c7 = static_cast<quint32>(le32(file, 4)) == kImageTypeC7;
      progressMax_ = static_cast<int>(size / (s.ownerSlot > 5 ? kWriteC7 : kWrite) + 1 + displayBytes / 218 + 1);
    } else {
      const std::optional<UserProgramRecord> record = readUserProgramRecord(image);
      if (!record) return fail(QStringLiteral("The selected file is not a valid User Program."));
      s.ownerSlot = record->targetSlot;
      s.checksum = withRecordCrc(image);
      s.data = image;
      progressMax_ = static_cast<int>(size / kWrite + 1);
    }
    return run(s);
  } catch (const rt::Error& e) {
    return reportError(QStringLiteral("DownloadUserProgram"), e, ui::Icon::None);
  }
}

int SmallUserProgramDownload::ClearUserProgram(const ClearTarget& target) {
  writes_ = passes_ = displayPieces_ = 0;
  status(QString());
  try {
    Source s;
    s.clear = true;
    s.clearSlot = target.slot;
    s.ownerSlot = target.slot;
    s.address = target.codeStart;
    s.eventName = QStringLiteral("clear     ");
    QByteArray image(kClearBytes, '\0');
    wait(200);
    status(QStringLiteral("Calculating Image CRC ..."));
    s.checksum = withRecordCrc(image);
    s.data = image;
    progressMax_ = kClearBytes / kWrite + 1;
    return run(s);
  } catch (const rt::Error& e) {
    return reportError(QStringLiteral("DownloadUserProgram"), e, ui::Icon::None);
  }
}

quint32 SmallUserProgramDownload::withRecordCrc(QByteArray& image) {
  // The record keeps the CRC of the image as read; the device is sent the
  // swapped CRC of the image that holds it.
  const quint16 first = plainCrc(image);
  image[kRecordCrcAt] = static_cast<char>(first & 0xFF);
  image[kRecordCrcAt + 1] = static_cast<char>(first >> 8);
  return swappedCrc(image);
}

int SmallUserProgramDownload::DownloadUserC7(const QString& path) {
  try {
    const QByteArray file = path.isEmpty() ? QByteArray() : readFile(path);
    const qint64 size = le32(file, kSizeAndCrcAt);
    if (file.size() < 136 || static_cast<quint32>(le32(file, 0)) != kProductC7 ||
        static_cast<quint32>(le32(file, 4)) != kImageTypeC7 || file.size() < kSizeAndCrcAt + kSizeAndCrcBytes + size)
      return fail(kNotValidImage);
    const QByteArray data = file.mid(kSizeAndCrcAt, kSizeAndCrcBytes + size);
    ++passes_;
    if (!commandSent(QStringLiteral("Sending Prepare-For-Update message..."), 24,
                     QStringLiteral("Send Prepare-For-Update request FAILED.")))
      return kFailed;
    wait(200);
    if (!commandSent(QStringLiteral("Sending Update-In-Progress message..."), 25,
                     QStringLiteral("Send Update-In-Progress request FAILED.")))
      return kFailed;
    wait(1000);
    status(QStringLiteral("Downloading Image File..."));
    const std::span<const std::uint8_t> all = bytesOf(data);
    for (qint32 at = 0; at < data.size(); at += kWriteC7) {
      app::doEvents();
      if (host_.cancelled()) return cancelled();
      const auto count = static_cast<qint16>(std::min<qint64>(kWriteC7, data.size() - at));
      if (KivReadWriteSupport::KivWriteMemory(at, all, at, count, host_.view.get()) != 0)
        return fail(QStringLiteral("Download Image File packet FAILED."));
      ++writes_;
      advance();
    }
    status(QStringLiteral("Sending Flash Address to device..."));
    if (!firmware::writeUpdatePoint(host_, kAddressParameter, le32(file, 8)))
      return fail(QStringLiteral("Send Flash Address to device FAILED."));
    status(QStringLiteral("Sending CRC to device..."));
    if (!firmware::writeUpdatePoint(host_, kChecksumParameter, le32(file, 132)))
      return fail(QStringLiteral("Send CRC to device FAILED."));
    if (!commandSent(QStringLiteral("Sending Update-Completed message..."), 26,
                     QStringLiteral("Send Update-Completed request FAILED.")) ||
        !commandSent(QStringLiteral("Sending Program-Flash message..."), 27,
                     QStringLiteral("Send Update-Completed request FAILED.")))
      return kFailed;
    return kCompleted;
  } catch (const rt::Error& e) {
    return reportError(QStringLiteral("DownloadUserC7"), e, ui::Icon::Warning);
  }
}

}  // namespace firmware
