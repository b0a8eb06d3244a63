// The download's whole images and device files: the keypad display, the
// programming suite's resource files, the soft point description files and
// the network file "net.cfg", each written from the configuration file's
// tables into the device as one piece. A name from the file is checked
// before the device opens anything for writing under it.
#include "device/user_display_source.h"
#include "dictionary/config_source.h"
#include "dictionary/feature_support.h"
#include "runtime/error.h"
#include "transfer/device_file_copy.h"
#include "transfer/device_file_names.h"
#include "transfer/download_state.h"
#include "transfer/frm_download_config.h"
#include "ui/interaction.h"
#include "transfer/shared_windows.h"
#include "views/config_file_960.h"
#include "views/config_file_tables.h"
#include "views/file_data_960.h"
#include "views/views.h"

namespace {

db::Connection& connectionOf(const std::shared_ptr<clsConfigFile_960>& file) {
  if (!file || !file->fileData() || !file->fileData()->cnConfigDB)
    throw rt::Error(91, QStringLiteral("The configuration file is closed."));
  return *file->fileData()->cnConfigDB;
}

void refusedName(const QString& name) {
  ui::msgBox(QStringLiteral("The configuration file names the device file \"") + name +
                 QStringLiteral("\", which is not one a configuration carries. It was not written."),
             ui::Buttons::OK, ui::Icon::Warning);
}

}  // namespace

bool frmDownloadConfiguration::writeFollowed(const QString& folder, const QString& name, const QByteArray& bytes) {
  State& s = *state_;
  label(5, name);
  if (s.op.cancelled()) return false;
  DeviceFileSupport::TransferWatch watch;
  watch.progress = [this, &name](qint64 done, qint64 total) {
    label(5, QStringLiteral("%1: %2 of %3 bytes").arg(name).arg(done).arg(total));
  };
  watch.stop = [&s] { return s.op.cancelled(); };
  bool stopped = false;
  qint64 written = 0;
  const bool whole = transfer::writeDeviceFile(s.view.get(), folder, name, bytes, watch, stopped, written);
  if (stopped) {
    ui::msgBox(QStringLiteral("The download was cancelled while the device file %1 was written: the device holds %2 "
                              "of its %3 bytes, so the file is incomplete. Download the configuration again to "
                              "write it whole.")
                   .arg(name)
                   .arg(written)
                   .arg(bytes.size()),
               ui::Buttons::OK, ui::Icon::Warning);
  }
  return whole;
}

bool frmDownloadConfiguration::DownloadKeypadDisplay(QStringList& failed) {
  State& s = *state_;
  if (!s.file || !s.view || !s.view->Config()) return false;
  QByteArray image;
  if (!s.file->ReadKivKeypadDisplay_960(image) || image.size() < 2) return false;
  label(4, QStringLiteral("Keypad Display"));
  label(5, QString());
  if (supported(s.view->Config()->as<UserDisplaySource>()).WriteKivKeypadDisplay_960(image)) return true;
  failed << QStringLiteral("Keypad Display");
  return false;
}

qint16 frmDownloadConfiguration::NumZefraResourceFiles() {
  try {
    return static_cast<qint16>(std::min<qint64>(ConfigFileTables(connectionOf(state_->file)).resourceFileCount(), 32767));
  } catch (const rt::Error&) {
    return 0;
  }
}

qint16 frmDownloadConfiguration::NumSoftPointFiles() {
  try {
    return static_cast<qint16>(std::min<qint64>(ConfigFileTables(connectionOf(state_->file)).softPointFileCount(), 32767));
  } catch (const rt::Error&) {
    return 0;
  }
}

bool frmDownloadConfiguration::DownloadDeviceFiles(bool resources, QStringList& failed) {
  State& s = *state_;
  const transfer::DeviceFileKind kind =
      resources ? transfer::DeviceFileKind::Resource : transfer::DeviceFileKind::SoftPointDescription;
  try {
    label(4, resources ? QStringLiteral("Zefra Resource Files") : QStringLiteral("Soft Point Description Files"));
    ConfigFileTables tables(connectionOf(s.file));
    const std::vector<ConfigFileTables::DeviceFile> files = resources ? tables.resourceFiles() : tables.softPointFiles();
    bool all = true;
    for (const ConfigFileTables::DeviceFile& f : files) {
      // A Cancel ends the step before the next file opens.
      if (s.op.cancelled()) return false;
      if (f.bytes.isEmpty()) continue;
      if (!transfer::mayWriteDeviceFile(f.name, kind)) {
        refusedName(f.name);
        failed << f.name;
        all = false;
        continue;
      }
      if (!writeFollowed(QString(), f.name, f.bytes)) {
        if (s.op.cancelled()) return false;
        failed << f.name;
        all = false;
        continue;
      }
      if (!resources) s.op.step();
    }
    return all;
  } catch (const rt::Error& e) {
    // A damaged row stops the step with its reason; the files written before it stay written.
    const QString procedure = resources ? QStringLiteral("DownloadZefraResourceFiles") : QStringLiteral("DownloadSoftPointFiles");
    ui::msgBox(rt::errorReportText(transferwin::frmDownloadConfiguration().toString() + QLatin1Char(':') + procedure +
                                       QStringLiteral(" Error "),
                                   e),
               ui::Buttons::OK, ui::Icon::Warning);
    failed << (resources ? QStringLiteral("Zefra Resource Files") : QStringLiteral("Soft Point Description Files"));
    return false;
  }
}

bool frmDownloadConfiguration::DownloadZefraResourceFiles(QStringList& failed) { return DownloadDeviceFiles(true, failed); }

bool frmDownloadConfiguration::DownloadSoftPointFiles(QStringList& failed) { return DownloadDeviceFiles(false, failed); }

bool frmDownloadConfiguration::DownloadNetConfigFile(QStringList& failed) {
  State& s = *state_;
  try {
    const std::optional<QByteArray> bytes = ConfigFileTables(connectionOf(s.file)).netConfigFile();
    if (!bytes) return false;  // the configuration keeps no network file
    label(4, QStringLiteral("Network Configuration File"));
    label(5, transfer::kNetConfigFileName);
    // A kept copy that is not whole would leave the access point a damaged network.
    const std::optional<qint64> declared = DeviceFileSupport::netConfigDeclaredSize(*bytes);
    if (!declared || *declared != bytes->size()) {
      ui::msgBox(QStringLiteral("The network configuration file ") + transfer::kNetConfigFileName +
                     QStringLiteral(" kept in this configuration holds %1 bytes where its header names %2: it was not "
                                    "downloaded.")
                         .arg(bytes->size())
                         .arg(declared ? QString::number(*declared) : QStringLiteral("none")),
                 ui::Buttons::OK, ui::Icon::Warning);
      failed << transfer::kNetConfigFileName;
      return false;
    }
    if (writeFollowed(transfer::netConfigFolder(s.kivType), transfer::kNetConfigFileName, *bytes)) return true;
    if (s.op.cancelled()) return false;
    failed << transfer::kNetConfigFileName;
    return false;
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(transferwin::frmDownloadConfiguration().toString() + QStringLiteral(":DownloadNetConfigFile Error "), e),
               ui::Buttons::OK, ui::Icon::Warning);
    failed << transfer::kNetConfigFileName;
    return false;
  }
}
