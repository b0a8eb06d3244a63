// The download's user displays and the configurable I/O of device type 8:
// each display of the file written into the device through its user display
// requests, with the device's wait after it, and
// the configurable I/O byte carried over (bits 6 and 7 kept as the device
// has them), followed by its warm start and the reconnect.
#include <algorithm>
#include <limits>

#include "db/connection.h"
#include "device/cls_kiv.h"
#include "device/user_display_source.h"
#include "dictionary/config_source.h"
#include "dictionary/feature_support.h"
#include "dictionary/form_funcs_values.h"
#include "link/frame.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "transfer/download_items.h"
#include "transfer/download_state.h"
#include "transfer/frm_download_config.h"
#include "ui/interaction.h"
#include "transfer/shared_windows.h"
#include "views/config_file_960.h"
#include "views/config_file_tables.h"
#include "views/file_data_960.h"
#include "views/views.h"
#include "formkit/write_failure.h"

#include "dictionary/device_types.h"
#include "runtime/line_break.h"

namespace {

constexpr qint16 kConfigurableIoPointType = 13;
constexpr qint16 kConfigurableIo = 26;
constexpr qint16 kWarmStartRequest = 16;
constexpr int kReconnectTries = 30;

void reportError(const char* procedure, const rt::Error& e) {
  ui::msgBox(rt::errorReportText(transferwin::frmDownloadConfiguration().toString() + QLatin1Char(':') +
                                     QLatin1String(procedure) + QStringLiteral(" Error "),
                                 e),
             ui::Buttons::OK, ui::Icon::Warning);
}

}  // namespace

namespace download {

std::vector<DisplayChunk> displayChunks(qsizetype total) {
  std::vector<DisplayChunk> out;
  for (const DisplayBlock& b : displayBlocks(total)) out.push_back({b.offset, b.length});
  return out;
}

bool downloadsDisplay(int type, qint16 displayPointType) {
  return type == 254 && (displayPointType < 239 || displayPointType == 255);
}

int configurableIoByte(int device, int file) { return (device & 0xC0) | (file & 0x3F); }

}  // namespace download

qint16 frmDownloadConfiguration::NumUserDisplays() {
  State& s = *state_;
  try {
    if (!s.file || !s.file->fileData() || !s.file->fileData()->cnConfigDB ||
        !s.file->fileData()->cnConfigDB->isOpen())
      return 0;
    const clsFileData_960& data = *s.file->fileData();
    qint16 n = 0;
    for (const auto& [number, type] : ConfigFileTables(*data.cnConfigDB).displayNumbersAndTypes())
      if (download::downloadsDisplay(type, supported(data.as<UserDisplayTables>()).KivDisplayPointType(number))) ++n;
    return n;
  } catch (const rt::Error& e) {
    reportError("NumUserDisplays", e);
    return 0;
  }
}

bool frmDownloadConfiguration::DownloadUserDisplays(QStringList& failed) {
  State& s = *state_;
  try {
    if (!s.view || !s.file || !s.file->fileData() || !s.file->fileData()->cnConfigDB)
      throw rt::Error(91, QStringLiteral("The configuration file is closed."));
    const clsFileData_960& data = *s.file->fileData();
    const std::vector<ConfigFileTables::StoredDisplay> displays = ConfigFileTables(*data.cnConfigDB).displays();
    UserDisplaySource& display = supported(s.view->Config()->as<UserDisplaySource>());
    for (const ConfigFileTables::StoredDisplay& d : displays) {
      if (!download::downloadsDisplay(d.type, supported(data.as<UserDisplayTables>()).KivDisplayPointType(d.number))) continue;
      if (d.bytes.isEmpty()) continue;
      // The whole length travels in a 32-bit field.
      if (static_cast<quint64>(d.bytes.size()) > std::numeric_limits<quint32>::max())
        throw rt::Error(5, QStringLiteral("User display %1 is longer than a display can be.").arg(d.number + 1));
      label(5, QStringLiteral("#") + QString::number(d.number + 1));
      DisplayWrite transfer;
      const bool written = display.WriteKivDisplay_960(static_cast<qint16>(d.number), d.bytes, transfer);
      if (!written) {
        ui::msgBox(QStringLiteral("Download User Display ") + QString::number(d.number + 1) +
                       QStringLiteral(" FAILED."),
                   ui::Buttons::OK, ui::Icon::Warning);
        failed << QStringLiteral("User Display %1").arg(d.number + 1);
        return false;
      }
      FormFuncs::Delay(devfamily::isMarlix237(s.kivType) ? 5000 : 1000);
      s.op.step();
    }
    return true;
  } catch (const rt::Error& e) {
    reportError("DownloadUserDisplays", e);
    failed << QStringLiteral("User Displays");
    return false;
  }
}

bool frmDownloadConfiguration::DownloadConfigurableIo_233() {
  State& s = *state_;
  const auto failure = [] {
    ui::msgBox(QStringLiteral("Send configurable I/O settings to device FAILED.") + rt::kCrLf,
               ui::Buttons::OK, ui::Icon::Warning);
    return false;
  };
  try {
    if (!s.view || !s.file) return failure();
    ConfigSource* config = s.view->Config();
    if (!config) return failure();
    TLP_List fromFile{TLP_Row{kConfigurableIoPointType, 1, kConfigurableIo, {}}};
    if (FormFuncs::tellReadFailure(s.file->GetParameterValues(fromFile)) != 0) return failure();
    TLP_List fromDevice{TLP_Row{kConfigurableIoPointType, 1, kConfigurableIo, {}}};
    if (FormFuncs::tellReadFailure(config->GetParameterValues(fromDevice)) != 0) return failure();
    bool fileOk = false, deviceOk = false;
    const int f = fromFile[0].Value.trimmed().toInt(&fileOk);
    const int d = fromDevice[0].Value.trimmed().toInt(&deviceOk);
    // Either value must be the byte it stands for.
    if (!fileOk || !deviceOk || f < 0 || f > 255 || d < 0 || d > 255) return failure();
    if (f == d) return true;
    TLP_List write{TLP_Row{kConfigurableIoPointType, 1, kConfigurableIo,
                           QString::number(download::configurableIoByte(d, f))}};
    if (FormFuncs::tellWriteFailure(config->SetParameterValues(write)) != 0) return failure();
    TLP_List warmStart{TLP_Row{kConfigurableIoPointType, 1, kWarmStartRequest, QStringLiteral("1")}};
    if (FormFuncs::tellWriteFailure(config->SetParameterValues(warmStart)) != 0) return failure();
    for (int attempt = 0; attempt < kReconnectTries; ++attempt) {
      FormFuncs::Delay(1000);
      clsKiv* kiv = dynamic_cast<clsKiv*>(s.view->Config());
      if (kiv && kiv->Reconnect(*s.view)) return true;
    }
    return failure();
  } catch (const rt::Error& e) {
    reportError("DownloadConfigurableIo_233", e);
    return failure();
  }
}
