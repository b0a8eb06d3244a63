// The download's network module settings: the IEC 62591 module's network ID
// and join key and the RTU network module's settings, read from the file's
// module point of that kind and written into the device's module of the
// same kind, in whatever slot the device holds it.
#include "device/flagship_points.h"
#include "device/kiv_utility_requests.h"
#include "dictionary/config_source.h"
#include "dictionary/feature_support.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "transfer/download_state.h"
#include "transfer/download_step_rules.h"
#include "transfer/frm_download_config.h"
#include "ui/interaction.h"
#include "transfer/shared_windows.h"
#include "views/config_file_960.h"
#include "views/views.h"
#include "dictionary/read_failed_mark.h"
#include "formkit/write_failure.h"

#include "dictionary/device_types.h"

namespace download {

NetworkModuleRule networkModuleRule(NetworkModule kind, qint16 kivType) {
  const bool marlix = devfamily::isMarlix237(kivType);
  if (kind == NetworkModule::Iec62591)
    return marlix ? NetworkModuleRule{20, 36, {11, 12, 13, 14, 22}} : NetworkModuleRule{139, 36, {12, 13, 14, 15, 16}};
  return marlix ? NetworkModuleRule{20, 43, {11, 12, 13, 14}} : NetworkModuleRule{139, 43, {12, 13, 14, 15}};
}

}  // namespace download

namespace {

struct Texts {
  const char* procedure;
  const char* readFailed;
  const char* writeFailed;
};

Texts textsOf(download::NetworkModule kind, qint16 kivType) {
  const bool marlix = devfamily::isMarlix237(kivType);
  if (kind == download::NetworkModule::Iec62591)
    return {marlix ? "DownloadWiHartNetworkParams_230" : "DownloadWiHartNetworkParams_960",
            "Read IEC62591 network parameters from file FAILED", "Write IEC62591 network parameters to device FAILED"};
  return {marlix ? "DownloadRtuNetworkParams_230" : "DownloadRtuNetworkParams_960",
          "Read RTU Network module parameters from file FAILED.",
          "Write RTU Network module parameters to device FAILED."};
}

// The module type a value text names; -1 for a text that names none.
int moduleTypeOf(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  return ok ? static_cast<int>(v) : -1;
}

}  // namespace

bool frmDownloadConfiguration::DownloadNetworkModule(download::NetworkModule kind, QStringList& failed) {
  State& s = *state_;
  const download::NetworkModuleRule rule = download::networkModuleRule(kind, s.kivType);
  const Texts texts = textsOf(kind, s.kivType);
  try {
    if (!s.view || !s.file || !s.view->Config()) throw rt::Error(91, QStringLiteral("The view is closed."));
    ConfigSource& device = *s.view->Config();
    clsConfigFile_960& file = *s.file;

    // The file's module of the kind: the first point whose type reads as it.
    qint16 filePoint = 0;
    const qint16 inFile = file.NumPoints(rule.pointType, true);
    for (qint16 m = 1; m <= inFile && filePoint == 0; ++m) {
      TLP_List row{TLP_Row{rule.pointType, m, 0, {}}};
      if (FormFuncs::tellReadFailure(file.GetParameterValues(row)) == 0 && moduleTypeOf(row[0].Value) == rule.moduleType) filePoint = m;
    }
    if (filePoint == 0) return false;  // the file holds no such module: nothing to carry

    TLP_List rows;
    for (qint16 p : rule.parameters) rows.push_back(TLP_Row{rule.pointType, filePoint, p, {}});
    if (FormFuncs::tellReadFailure(file.GetParameterValues(rows)) != 0) {
      ui::msgBox(QLatin1String(texts.readFailed), ui::Buttons::OK, ui::Icon::Warning);
      failed << QLatin1String(texts.readFailed);
      return false;
    }
    for (const TLP_Row& row : rows)
      if (row.Value == kTlpReadFailed) {
        ui::msgBox(QLatin1String(texts.readFailed), ui::Buttons::OK, ui::Icon::Warning);
        failed << QLatin1String(texts.readFailed);
        return false;
      }

    // The device's module of the kind, by slot.
    qint16 target = 0;
    const qint16 inDevice = device.NumPoints(rule.pointType, false);
    for (qint16 slot = 0; slot < inDevice && target == 0; ++slot) {
      const qint16 type = devfamily::isMarlix237(s.kivType) ? KivReadWriteSupport::ModuleType(*s.view, slot)
                                          : supported(device.as<FlagshipPointMap>()).SmartModuleType960(slot);
      if (type == rule.moduleType) target = static_cast<qint16>(slot + 1);
    }
    if (target == 0) return false;  // no such module in the device
    for (TLP_Row& row : rows) row.PointNumber = target;
    if (FormFuncs::tellWriteFailure(device.SetParameterValues(rows)) != 0) {
      ui::msgBox(QLatin1String(texts.writeFailed), ui::Buttons::OK, ui::Icon::Warning);
      failed << QLatin1String(texts.writeFailed);
      return false;
    }
    return true;
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(transferwin::frmDownloadConfiguration().toString() + QLatin1Char(':') +
                                       QLatin1String(texts.procedure) + QStringLiteral(" Error "),
                                   e),
               ui::Buttons::OK, ui::Icon::Warning);
    failed << QLatin1String(texts.procedure);
    return false;
  }
}

bool frmDownloadConfiguration::DownloadWiHartNetworkParams(QStringList& failed) {
  return DownloadNetworkModule(download::NetworkModule::Iec62591, failed);
}

bool frmDownloadConfiguration::DownloadRtuNetworkParams(QStringList& failed) {
  return DownloadNetworkModule(download::NetworkModule::RtuNetwork, failed);
}
