// Device files between the device and a configuration file: the copy of
// one file and the save's three steps (resource files, soft point
// description files, the network file).
#include "transfer/device_file_copy.h"

#include <QBuffer>
#include <QStringList>

#include "device/device_file_support.h"
#include "dictionary/view_access.h"
#include "runtime/error.h"
#include "transfer/config_file_writer.h"
#include "transfer/device_file_names.h"
#include "ui/interaction.h"
#include "transfer/shared_windows.h"

namespace transfer {

namespace {

constexpr int kRead = 0;
constexpr int kWrite = 4;

// A device file handle, closed when it goes out of scope unless closed before.
class OpenDeviceFile {
 public:
  // An open that fails leaves an empty handle, which isOpen reports; the constructor itself does
  // not treat it as an error.
  OpenDeviceFile(ViewAccess* view, const QString& folder, const QString& name, int mode)
      : view_(view), handle_(DeviceFileSupport::DeviceOpenFile(view, folder, name, mode)) {}
  // Errors from the close are swallowed because an exception leaving a destructor ends the
  // program, and this one may run while another error is already on its way up.
  ~OpenDeviceFile() {
    try {
      close();
    } catch (const rt::Error&) {
    }
  }
  OpenDeviceFile(const OpenDeviceFile&) = delete;
  OpenDeviceFile& operator=(const OpenDeviceFile&) = delete;

  bool isOpen() const { return !handle_.isEmpty(); }
  const QString& handle() const { return handle_; }
  // Closing with no handle, because the open failed or the file is already closed, answers true
  // and sends nothing to the device.
  bool close() {
    if (handle_.isEmpty()) return true;
    // The handle is cleared before the request goes out. If the close fails or throws, the
    // destructor finds an empty handle and does not try a second time.
    const QString handle = std::exchange(handle_, QString());
    return DeviceFileSupport::DeviceCloseFile(view_, handle);
  }

 private:
  ViewAccess* view_;
  QString handle_;
};

void reportSaveError(const char* procedure, const rt::Error& e) {
  ui::msgBox(rt::errorReportText(transferwin::frmSaveConfig().toString() + QLatin1Char(':') + QLatin1String(procedure) +
                                     QStringLiteral(" Error "),
                                 e),
             ui::Buttons::OK, ui::Icon::Warning);
}

// A listed file that the device did not give.
void missed(const QString& name) {
  ui::msgBox(QStringLiteral("Read device file ") + name + QStringLiteral(" FAILED."), ui::Buttons::OK,
             ui::Icon::Warning);
}

// The names the device lists in its root folder that `keep` takes, in the listing's order.
std::optional<QStringList> listed(ViewAccess* view, bool (*keep)(const QString&)) {
  // None means the listing failed; an empty list means that no name was taken. saveListed counts
  // the first as a failure and the second as success.
  const rt::Result<QStringList> names = DeviceFileSupport::DeviceReadDirectory(view, QString());
  if (!names) {
    if (const rt::Failure* failure = names.failure())
      ui::msgBox(failure->sentence, ui::Buttons::OK, ui::Icon::Warning);
    return std::nullopt;
  }
  QStringList out;
  for (const QString& name : *names)
    if (keep(name)) out << name;
  return out;
}

}  // namespace

std::optional<QByteArray> readDeviceFile(ViewAccess* view, const QString& folder, const QString& name, bool* opened) {
  OpenDeviceFile file(view, folder, name, kRead);
  // Set before the first return, so the caller has an answer on a failed open as well.
  if (opened) *opened = file.isOpen();
  if (!file.isOpen()) return std::nullopt;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const bool read = DeviceFileSupport::DeviceReadFile(view, file.handle(), buffer);
  buffer.close();
  // The bytes arrived whole; a close the device does not confirm loses none of them.
  file.close();
  if (!read) return std::nullopt;
  return bytes;
}

bool writeDeviceFile(ViewAccess* view, const QString& folder, const QString& name, const QByteArray& bytes,
                     bool* opened) {
  OpenDeviceFile file(view, folder, name, kWrite);
  if (opened) *opened = file.isOpen();
  if (!file.isOpen()) return false;
  const bool written = DeviceFileSupport::DeviceWriteFile(view, file.handle(), bytes);
  // Closed explicitly so that the device's answer counts in the result, unlike after a read. This
  // also happens when the write was refused; if the write throws, the destructor closes the file.
  const bool closed = file.close();
  return written && closed;
}

bool writeDeviceFile(ViewAccess* view, const QString& folder, const QString& name, const QByteArray& bytes,
                     const DeviceFileSupport::TransferWatch& watch, bool& stopped, qint64& written) {
  // Both results are reset before the open, so a file that does not open reports no stop and 0
  // bytes.
  stopped = false;
  written = 0;
  OpenDeviceFile file(view, folder, name, kWrite);
  if (!file.isOpen()) return false;
  // The copy keeps the rest of the caller's watch and replaces only its progress call, which notes
  // the byte count in written and then passes it on. The count is therefore kept even when the
  // caller set no progress call.
  DeviceFileSupport::TransferWatch followed = watch;
  followed.progress = [&written, &watch](qint64 done, qint64 total) {
    written = done;
    if (watch.progress) watch.progress(done, total);
  };
  const bool whole = DeviceFileSupport::DeviceWriteFile(view, file.handle(), bytes, followed, stopped);
  const bool closed = file.close();
  return whole && closed;
}

namespace {

// Copies every listed file that `keep` takes into the file by `store`; true
// when each of them was read.
bool saveListed(ViewAccess* view, bool (*keep)(const QString&), const QString& section, const StatusLine& line,
                const std::function<void(const QString&, const QByteArray&)>& store) {
  const std::optional<QStringList> names = listed(view, keep);
  if (!names) return false;
  bool all = true;
  for (const QString& name : *names) {
    line(4, section);
    line(5, name);
    const std::optional<QByteArray> bytes = readDeviceFile(view, QString(), name);
    // A file that cannot be read does not end the copy. If the second of three fails, the first
    // and third are still stored and the result is false.
    if (!bytes) {
      missed(name);
      all = false;
      continue;
    }
    // An error thrown by store leaves the loop at once, so the files after it are not copied; the
    // calling step catches and reports it.
    store(name, *bytes);
  }
  return all;
}

}  // namespace

// Files stored before a failure stay in the writer's open transaction. The false result only
// informs the caller; whether those rows are kept still depends on the writer's commit.
bool SaveZefraResourceFiles(ConfigFileWriter& writer, qint32 configHeaderId, ViewAccess* view, const StatusLine& line) {
  try {
    return saveListed(view, isResourceFileName, QStringLiteral("Zefra Resource Files."), line,
                      [&](const QString& name, const QByteArray& bytes) {
                        writer.addResourceFile(configHeaderId, name, bytes);
                      });
  } catch (const rt::Error& e) {
    reportSaveError("SaveZefraResourceFiles", e);
    return false;
  }
}

bool SaveSoftPointFiles(ConfigFileWriter& writer, ViewAccess* view, const StatusLine& line) {
  try {
    return saveListed(view, isSoftPointFileName, QStringLiteral("Soft Point Description File."), line,
                      [&](const QString& name, const QByteArray& bytes) {
                        // The point id comes from the name alone: "d12.sfp" is stored for point
                        // 12.
                        writer.addSoftPointFile(softPointFileId(name), name, bytes);
                      });
  } catch (const rt::Error& e) {
    reportSaveError("SaveSoftPointFiles", e);
    return false;
  }
}

bool SaveNetConfigFile(ConfigFileWriter& writer, ViewAccess* view, const StatusLine& line) {
  try {
    line(4, QStringLiteral("Network Configuration File"));
    line(5, kNetConfigFileName);
    bool opened = false;
    const std::optional<QByteArray> bytes =
        readDeviceFile(view, netConfigFolder(view->KivType()), kNetConfigFileName, &opened);
    // This test must come before the one on bytes, which are none in both cases: a file that did
    // not open is accepted, while one that opened but could not be read is a failure.
    if (!opened) return true;  // the device keeps no network file
    if (!bytes) {
      missed(kNetConfigFileName);
      return false;
    }
    writer.setNetConfigFile(*bytes);
    return true;
  } catch (const rt::Error& e) {
    reportSaveError("SaveNetConfigFile", e);
    return false;
  }
}

}  // namespace transfer
