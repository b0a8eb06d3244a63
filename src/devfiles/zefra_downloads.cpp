// The kernel download's sequence and the resource file's device files.
#include "devfiles/zefra_downloads.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <span>

#include "app/clock.h"
#include "device/device_file_support.h"
#include "device/kiv_utility_requests.h"
#include "devfiles/zefra_images.h"
#include "runtime/error.h"
#include "views/views.h"

namespace zefra {

namespace {

constexpr int kCrcParameter = 3;
constexpr int kFlashAddressParameter = 9;
constexpr int kWriteMode = 4;
const QString kSelectImage = QStringLiteral("Please select a valid image file.");

void warn(const firmware::UpdateHost& host, const QString& text) {
  if (host.warn && !host.gone()) host.warn(text);
}

// `count` bytes of `file` from `at` (fewer where the file ends); empty with
// `read` false when they cannot be read.
QByteArray bytesAt(QFile& file, qint64 at, qint64 count, bool& read) {
  read = file.seek(at);
  if (!read) return {};
  QByteArray bytes = file.read(count);
  read = file.error() == QFileDevice::NoError;
  return bytes;
}

// The text of a request's failure: the device's status text, else the step's own.
bool failed(const firmware::UpdateHost& host, const QString& failure, const QString& stepText) {
  warn(host, failure.isEmpty() ? stepText : failure);
  return false;
}

// A file that passes its header's `problem` (none: empty) and holds the
// `needed` bytes after `start`; false after a warning otherwise. `shortText`
// says what it holds (%1), what it should (%2) and the file (%3).
bool holdsWhole(const firmware::UpdateHost& host, const QString& problem, const QFile& file, qint64 start, qint64 needed,
                const QString& shortText) {
  if (!problem.isEmpty()) {
    warn(host, problem);
    return false;
  }
  if (file.size() - start >= needed) return true;
  warn(host, shortText.arg(file.size() - start).arg(needed).arg(file.fileName()));
  return false;
}

// The path the person chose, trimmed; empty (after asking for an image) when none is.
QString chosenPath(const firmware::UpdateHost& host, const QString& given) {
  const QString path = given.trimmed();
  if (path.isEmpty()) warn(host, kSelectImage);
  return path;
}

}  // namespace

bool sendOperationRequest(firmware::UpdateHost& host, int code, QString& failure) {
  firmware::RequestWait wait;
  // A refused request leaves the device as it is: the person decides.
  wait.restartRefused237 = false;
  if (code == kProgramFlash) {
    wait.silentMs = 2000;
    wait.answerWithinMs = 15000;
  }
  return firmware::sendOperationRequest(host, firmware::RequestFamily::Small, code, failure, wait);
}

DownloadOutcome downloadKernel(firmware::UpdateHost& host, const QString& given) {
  DownloadOutcome outcome;
  const QString path = chosenPath(host, given);
  if (path.isEmpty()) return outcome;
  QFile file(path);
  bool read = file.open(QIODevice::ReadOnly);
  const std::optional<KernelImageHeader> header =
      read ? readKernelHeader(bytesAt(file, 0, kKernelHeaderBytes, read)) : std::nullopt;
  if (!read || !header || !header->isKernel()) {
    warn(host, kSelectImage);
    return outcome;
  }
  const qint64 n = header->transferBytes();
  // The file may have changed since it was chosen: its header is checked
  // again. Bytes the file lacks would go into the device's flash as zeros.
  if (!holdsWhole(host, kernelSizeProblem(*header), file, kKernelImageStart, n,
                  QStringLiteral("The kernel image file holds %1 of the %2 bytes its header names:\n%3")))
    return outcome;
  // The image is bounded by the device's flash: it is read once, before the first request.
  const QByteArray image = bytesAt(file, kKernelImageStart, n, read);
  file.close();
  if (!read || image.size() != n) {
    warn(host, kSelectImage);
    return outcome;
  }
  QString failure;
  host.setStatus(QStringLiteral("Sending Prepare-For-Update message..."));
  if (!sendOperationRequest(host, kPrepareForUpdate, failure)) {
    failed(host, failure, QStringLiteral("Send Prepare-For-Update request FAILED."));
    return outcome;
  }
  outcome.leftInUpdateMode = true;
  app::delay(200);
  host.setStatus(QStringLiteral("Sending Update-In-Progress message..."));
  if (!sendOperationRequest(host, kUpdateInProgress, failure)) {
    failed(host, failure, QStringLiteral("Send Update-In-Progress request FAILED."));
    return outcome;
  }
  app::delay(1000);
  const int maximum = static_cast<int>(n / kPacketBytes) + 1;
  if (host.progress) host.progress(0, maximum);
  host.setStatus(QStringLiteral("Downloading Image File..."));
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.constData());
  const std::span<const std::uint8_t> all(bytes, static_cast<std::size_t>(image.size()));
  int packets = 0;
  for (qint64 at = 0; at < n; at += kPacketBytes) {
    app::doEvents();
    if (host.cancelled()) {
      outcome.kind = DownloadOutcome::Cancelled;
      return outcome;
    }
    const auto count = static_cast<qint16>(std::min<qint64>(kPacketBytes, n - at));
    if (KivReadWriteSupport::KivWriteMemory(static_cast<qint32>(at), all, static_cast<qint32>(at), count,
                                            host.view.get()) != 0) {
      warn(host, QStringLiteral("Download Image File packet FAILED."));
      return outcome;
    }
    ++packets;
    if (host.progress) host.progress(packets, maximum);
  }
  if (host.progress) host.progress(maximum, maximum);
  host.setStatus(QStringLiteral("Sending Flash Address to device..."));
  if (!firmware::writeUpdatePoint(host, kFlashAddressParameter, header->flashAddress)) {
    warn(host, QStringLiteral("Send Flash Address to device FAILED."));
    return outcome;
  }
  host.setStatus(QStringLiteral("Sending CRC to device..."));
  if (!firmware::writeUpdatePoint(host, kCrcParameter, header->crc)) {
    warn(host, QStringLiteral("Send CRC to device FAILED."));
    return outcome;
  }
  host.setStatus(QStringLiteral("Sending Update-Completed message..."));
  if (!sendOperationRequest(host, kUpdateCompleted, failure)) {
    failed(host, failure, QStringLiteral("Send Update-Completed request FAILED."));
    return outcome;
  }
  host.setStatus(QStringLiteral("Sending Program-Flash message..."));
  if (!sendOperationRequest(host, kProgramFlash, failure)) {
    failed(host, failure, QStringLiteral("Send Program-Flash request FAILED."));
    return outcome;
  }
  outcome.kind = DownloadOutcome::Completed;
  outcome.leftInUpdateMode = false;
  return outcome;
}

QString partWritten(const QString& name, qint64 written, qint64 total) {
  if (written <= 0)
    return QStringLiteral("The device file %1 was opened for writing and holds none of its %2 bytes.").arg(name).arg(total);
  return QStringLiteral("The device file %1 holds %2 of its %3 bytes: it was written part-way.")
      .arg(name)
      .arg(written)
      .arg(total);
}

DownloadOutcome downloadResources(firmware::UpdateHost& host, const QString& given) {
  DownloadOutcome outcome;
  const QString path = chosenPath(host, given);
  if (path.isEmpty()) return outcome;
  QFile file(path);
  bool read = file.open(QIODevice::ReadOnly);
  if (!read) return outcome;
  const QByteArray head = bytesAt(file, 0, kResourceHeaderBytes, read);
  const std::optional<ResourceFileHeader> header =
      read && head.size() >= kResourceHeaderBytes ? readResourceHeader(head) : std::nullopt;
  if (!header || !header->isResource()) {
    warn(host, QStringLiteral("Please select a valid resource file."));
    return outcome;
  }
  const qint64 total = header->totalBytes();
  // An entry the device cannot take as a file of its name is refused before
  // anything is written; a part the file does not hold whole would go into the device short.
  if (!holdsWhole(host, resourceEntriesProblem(*header), file, kResourceHeaderBytes, total,
                  QStringLiteral("The resource file holds %1 of the %2 bytes its entries name:\n%3")))
    return outcome;
  const int maximum = static_cast<int>(std::min<qint64>(total, std::numeric_limits<int>::max()));
  if (host.progress) host.progress(0, maximum);
  bool allWritten = true;
  qint64 done = 0;
  ViewAccess* view = host.view.get();
  QStringList written;
  const std::vector<ResourceEntry> entries = header->entries();
  // What a cancel leaves: the files written whole, the one under way, the ones not begun.
  const auto cancelled = [&](qsizetype at, const QString& partly) {
    QStringList lines;
    if (!written.isEmpty()) lines << QStringLiteral("Written: ") + written.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (!partly.isEmpty()) lines << partly;
    QStringList left;
    for (std::size_t i = static_cast<std::size_t>(at); i < entries.size(); ++i)
      if (!entries[i].name.isEmpty()) left << entries[i].name;
    if (!left.isEmpty()) lines << QStringLiteral("Not written: ") + left.join(QStringLiteral(", ")) + QLatin1Char('.');
    outcome.kind = DownloadOutcome::Cancelled;
    outcome.left = lines.join(QLatin1Char('\n'));
    return outcome;
  };
  for (std::size_t at = 0; at < entries.size(); ++at) {
    const ResourceEntry& entry = entries[at];
    if (host.gone()) return outcome;
    if (host.cancelled()) return cancelled(static_cast<qsizetype>(at), QString());
    const QByteArray bytes = bytesAt(file, entry.offset, entry.length, read);
    if (!read || bytes.size() != entry.length) {
      warn(host, QStringLiteral("The resource file could not be read:\n") + path);
      return outcome;
    }
    const QString downloading = QStringLiteral("Downloading Resource File ") + entry.name;
    host.setStatus(downloading + QStringLiteral("..."));
    const QString handle = DeviceFileSupport::DeviceOpenFile(view, QString(), entry.name, kWriteMode);
    if (handle.isEmpty()) {
      warn(host, QStringLiteral("Open device file ") + entry.name + QStringLiteral(" FAILED."));
      allWritten = false;
    } else {
      app::delay(1000);
      // The line and the bar follow the bytes; a Cancel stops after the block under way.
      DeviceFileSupport::TransferWatch watch;
      qint64 sent = 0;
      watch.progress = [&](qint64 n, qint64 of) {
        sent = n;
        host.setStatus(QStringLiteral("%1: %2 of %3 bytes").arg(downloading).arg(n).arg(of));
        if (host.progress) host.progress(static_cast<int>(std::min<qint64>(done + n, maximum)), maximum);
      };
      watch.stop = [&host] { return host.cancelled(); };
      bool stopped = false;
      // A Cancel during the wait after the open writes none of it.
      const bool before = host.cancelled();
      const bool ok = !before && DeviceFileSupport::DeviceWriteFile(view, handle, bytes, watch, stopped);
      DeviceFileSupport::DeviceCloseFile(view, handle);
      if (host.gone()) return outcome;
      if (before || stopped)
        return cancelled(static_cast<qsizetype>(at) + 1, partWritten(entry.name, sent, bytes.size()));
      if (!ok) {
        warn(host, QStringLiteral("Write to device file ") + entry.name + QStringLiteral(" FAILED."));
        allWritten = false;
      } else if (!entry.name.isEmpty()) {
        written << entry.name;
      }
    }
    done += entry.length;
    if (host.progress) host.progress(static_cast<int>(std::min<qint64>(done, maximum)), maximum);
  }
  outcome.kind = allWritten ? DownloadOutcome::Completed : DownloadOutcome::Failed;
  return outcome;
}

}  // namespace zefra
