// The download's steps before its point-type loop: the flagship's history
// segment check (clear, segments cut to the space there is, reconnect), the
// history size check of device types 8 and 10 and their sizing with a cold
// start, the system variables (with the system flags of the point type 15
// lines) and the restart each device line needs, and device type 10's module
// parameters. Each step that stops the run shows why in the status line.
#include <QColor>

#include "app/clock.h"
#include "device/cls_kiv.h"
#include "device/device_session.h"
#include "device/kiv_support_230.h"
#include "device/kiv_support_960.h"
#include "device/kiv_utility_requests.h"
#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "link/cls_comm.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "transfer/download_items.h"
#include "transfer/download_state.h"
#include "transfer/frm_download_config.h"
#include "ui/interaction.h"
#include "views/config_file_960.h"
#include "views/views.h"
#include "runtime/line_break.h"
#include "formkit/write_failure.h"

namespace {

const QColor kRed(255, 0, 0);
using rt::kCrLf;

constexpr qint16 kSegments = 124;
constexpr qint16 kSystemFlags = 13;
constexpr qint16 kModules = 20;
// The parameters of a segment that make up the history layout, in the order compared.
constexpr qint16 kLayout[] = {1, 2, 3, 4, 7};

// A value text as a whole number; 0 for a text that is none.
int wholeNumber(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || v != v) return 0;
  if (v > 2147483647.0) return 2147483647;
  if (v < -2147483647.0) return -2147483647;
  return static_cast<int>(v);
}

bool holdsParameters(const std::optional<PointValues>& values) { return values && !values->isEmpty(); }

}  // namespace

std::shared_ptr<void> frmDownloadConfiguration::beginStepOfItem(int index, const QString& caption) {
  highlight(index, true);
  setStatus(QStringLiteral("Downloading ..."), QColor());
  label(4, caption);
  return std::shared_ptr<void>(nullptr, [this, index](void*) { highlight(index, false); });
}

void frmDownloadConfiguration::stopFailed(const QString& text) {
  setStatus(text, kRed);
  state_->downloadFailed = true;
}

bool frmDownloadConfiguration::reconnectDevice() {
  State& s = *state_;
  if (!s.view) return false;
  clsKiv* kiv = dynamic_cast<clsKiv*>(s.view->Config());
  return kiv && kiv->Reconnect(*s.view);
}

bool frmDownloadConfiguration::reconnectOrStop(const QString& failed) {
  if (reconnectDevice()) return true;
  stopFailed(failed);
  return false;
}

bool frmDownloadConfiguration::warmStartAndReconnect_230(const QString& reconnectFailed) {
  // The points written next need the device restarted on what was written:
  // a device that does not answer again ends the run.
  setStatus(QStringLiteral("Waiting for Warm Start to complete ..."), QColor());
  if (!KivSupport_230::WarmStart_230(*state_->view)) {
    stopFailed(QStringLiteral("Perform Warm Start FAILED."));
    return false;
  }
  setStatus(QStringLiteral("Waiting for Reconnect to complete ..."), QColor());
  return reconnectOrStop(reconnectFailed);
}

frmDownloadConfiguration::SegmentCheck frmDownloadConfiguration::CheckHistorySegments_960(bool& wrote) {
  State& s = *state_;
  ConfigSource& device = *s.view->Config();
  DeviceSession& session = supported(device.as<DeviceSession>());
  clsConfigFile_960& file = *s.file;

  const int n = std::max(0, std::min<int>(device.NumPoints(kSegments), file.NumPoints(kSegments, true)));
  TLP_List onDevice;
  for (int k = 1; k <= n; ++k)
    for (qint16 p : kLayout) onDevice.push_back(TLP_Row{kSegments, static_cast<qint16>(k), p, {}});
  if (onDevice.empty()) return SegmentCheck::Go;
  if (FormFuncs::tellReadFailure(device.GetParameterValues(onDevice)) != 0) {
    stopFailed(QStringLiteral("Read History Segment configuration from device FAILED."));
    return SegmentCheck::Failed;
  }
  TLP_List inFile = onDevice;
  if (FormFuncs::tellReadFailure(file.GetParameterValues(inFile)) != 0) {
    stopFailed(QStringLiteral("Read History Segment configuration from File FAILED."));
    return SegmentCheck::Failed;
  }
  // The space there is: the smaller of the two limits of the first segment.
  const int limit = std::max(0, std::min(wholeNumber(onDevice[1].Value), wholeNumber(inFile[1].Value)));
  bool differ = false;
  for (std::size_t r = 0; r < onDevice.size() && !differ; ++r) differ = onDevice[r].Value != inFile[r].Value;
  if (!differ) return SegmentCheck::Go;

  if (ui::askBeforeDestroying(QStringLiteral("Do you want to clear History Configuration and Data?"), ui::Buttons::YesNo,
                              ui::Icon::Question) != ui::Answer::Yes) {
    if (ui::CheckBox* box = item(28)) box->setValue(0);
    return SegmentCheck::Unticked;
  }
  // The person sees the step while the history is cleared and laid out again.
  const std::shared_ptr<void> marked = beginStepOfItem(28, QStringLiteral("History Configuration"));
  TLP_List clear{TLP_Row{91, 1, 40, QStringLiteral("1")}};
  if (FormFuncs::tellWriteFailure(device.SetParameterValues(clear)) != 0) {
    stopFailed(QStringLiteral("Clear History Configuration & Data FAILED."));
    return SegmentCheck::Failed;
  }
  wrote = true;
  FormFuncs::Delay(3000);

  // The segments in order, each cut to what the ones before it left of the
  // space; once it is used up the later segments get none.
  int total = 0;
  for (int k = 1; k <= n; ++k) {
    label(5, QStringLiteral("#") + QString::number(k));
    std::optional<PointValues> values = FormFuncs::tellReadFailure(file.GetPointData(kSegments, static_cast<qint16>(k), true));
    if (!holdsParameters(values)) continue;
    const QString sizeKey = QStringLiteral("124.1");
    int at = -1;
    for (int i = 0; i < values->size() && at < 0; ++i)
      if (values->at(i).first == sizeKey) at = i;
    int size = at >= 0 ? std::max(0, wholeNumber(values->at(at).second)) : 0;
    if (total + size > limit) {
      size = limit - total;
      PointValues cut;
      for (int p = 0; p < values->size(); ++p)
        cut.append({QStringLiteral("124.") + QString::number(p), p == 1 ? QString::number(size) : values->at(p).second});
      *values = cut;
    }
    // A segment the device refused would leave its history laid out unlike the file.
    if (FormFuncs::tellWriteFailure(session.SetPointData(kSegments, static_cast<qint16>(k), *values)) != 0) {
      stopFailed(QStringLiteral("Download Configuration FAILED on ") + QString::number(kSegments) + QLatin1Char('.') +
                 QString::number(k) + QStringLiteral(" ."));
      return SegmentCheck::Failed;
    }
    total += size;
  }
  if (!reconnectOrStop(QStringLiteral("Reconnect to device after History Configuration FAILED.")))
    return SegmentCheck::Failed;
  return SegmentCheck::Go;
}

frmDownloadConfiguration::SizingCheck frmDownloadConfiguration::CheckHistorySizing() {
  State& s = *state_;
  TLP_List onDevice{TLP_Row{15, 1, 6, {}}, TLP_Row{15, 1, 7, {}}};
  // A size that cannot be read on either side could differ: the run does
  // not go on to change the device's history without the question.
  if (FormFuncs::tellReadFailure(s.view->Config()->GetParameterValues(onDevice)) != 0) {
    stopFailed(QStringLiteral("Read History sizes from device FAILED."));
    return SizingCheck::Failed;
  }
  TLP_List inFile = onDevice;
  if (FormFuncs::tellReadFailure(s.file->GetParameterValues(inFile)) != 0) {
    stopFailed(QStringLiteral("Read History sizes from File FAILED."));
    return SizingCheck::Failed;
  }
  if (onDevice[0].Value == inFile[0].Value && onDevice[1].Value == inFile[1].Value) return SizingCheck::Go;
  const ui::Answer answer = ui::askBeforeDestroying(
      QStringLiteral("This download requires the device to perform a Cold Start & Clear History.") + kCrLf +
          QStringLiteral("Do you want to continue?"),
      ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Confirm Clear History"), 2);
  return answer == ui::Answer::Yes ? SizingCheck::ColdStart : SizingCheck::Cancelled;
}

bool frmDownloadConfiguration::SetHistorySizing() {
  State& s = *state_;
  ConfigSource& device = *s.view->Config();
  TLP_List sizes{TLP_Row{15, 1, 6, {}}, TLP_Row{15, 1, 7, {}}};
  if (FormFuncs::tellReadFailure(s.file->GetParameterValues(sizes)) != 0) return false;
  if (FormFuncs::tellWriteFailure(device.SetParameterValues(sizes)) != 0) return false;
  TLP_List flash{TLP_Row{kSystemFlags, 1, 18, QStringLiteral("1")}};
  if (FormFuncs::tellWriteFailure(device.SetParameterValues(flash)) != 0) return false;

  setStatus(QStringLiteral("Waiting for Flash-Memory-Write to complete ..."), QColor());
  bool written = false;
  const qint64 began = app::msecs();
  while (!written && app::msecs() - began < 20000) {
    FormFuncs::Delay(1000);
    TLP_List state{TLP_Row{kSystemFlags, 1, 19, {}}};
    written = FormFuncs::tellReadFailure(device.GetParameterValues(state)) == 0 && wholeNumber(state[0].Value) != 0;
  }
  if (!written) return false;

  if (gComm().CommPort() == -1) {
    // Over TCP/IP the request goes straight to the device; the link drops
    // with the restart. A refused request leaves the old sizes in use.
    TLP_List cold{TLP_Row{kSystemFlags, 1, 15, QStringLiteral("5")}};
    if (FormFuncs::tellWriteFailure(device.SetParameterValues(cold)) != 0) {
      ui::msgBox(QStringLiteral("Cold Start request FAILED."), ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
  } else if (KivReadWriteSupport::RestartKiv(s.view.get(), KivReadWriteSupport::kColdStart, 5) != 0) {
    return false;
  }

  setStatus(QStringLiteral("Waiting for Reconnect to complete ..."), QColor());
  bool back = false;
  for (int attempt = 0; attempt < 10 && !back; ++attempt) {
    FormFuncs::Delay(1000);
    back = reconnectDevice();
  }
  if (!back) return false;
  setStatus(QStringLiteral("Set History sizing COMPLETED."), QColor());
  return true;
}

bool frmDownloadConfiguration::DownloadSystemVariables(bool coldStart, bool& wrote) {
  State& s = *state_;
  const qint16 type = s.kivType;
  const qint16 pt = devfamily::isFlagship(type) ? 91 : 15;
  DeviceSession& session = supported(s.view->Config()->as<DeviceSession>());
  const std::shared_ptr<void> marked = beginStepOfItem(0, QStringLiteral("System Variables"));
  label(5, QStringLiteral("#1"));

  std::optional<PointValues> data = FormFuncs::tellReadFailure(s.file->GetPointData(pt, 1, true));
  if (!holdsParameters(data)) return true;
  // The lock of the device's configuration (the weights-and-measures lock on
  // type 11) would refuse every write after it: it goes to the device open.
  if (devfamily::isPv4400(type) || devfamily::isKiv960L(type))
    for (QPair<QString, QString>& value : *data)
      if (value.first == QStringLiteral("91.51") && rt::val(value.second) == 1) value.second = QStringLiteral("0");
  if (FormFuncs::tellWriteFailure(session.SetPointData(pt, 1, *data)) != 0) {
    stopFailed(QStringLiteral("Download 'System Variables' FAILED."));
    return false;
  }
  wrote = true;

  const QString reconnectFailed = QStringLiteral("Reconnect to device after 'System Variables' downloaded FAILED.");
  if (pt == 91) {
    setStatus(QStringLiteral("Waiting for Warm Start to complete ..."), QColor());
    FormFuncs::Delay(1000);
    if (!KivSupport_960::WarmStart_960(*s.view)) {
      stopFailed(QStringLiteral("Perform Warm Start FAILED."));
      return false;
    }
    setStatus(QStringLiteral("Waiting for Reconnect to complete ..."), QColor());
    FormFuncs::Delay(1000);
    if (!reconnectOrStop(reconnectFailed)) return false;
    setStatus(QStringLiteral("Download System Variables COMPLETED."), QColor());
    return true;
  }

  std::optional<PointValues> flags = FormFuncs::tellReadFailure(s.file->GetPointData(kSystemFlags, 1, true));
  if (!holdsParameters(flags)) return true;
  FormFuncs::Delay(1000);
  if (FormFuncs::tellWriteFailure(session.SetPointData(kSystemFlags, 1, *flags)) != 0) {
    stopFailed(QStringLiteral("Download 'System Flags' FAILED."));
    return false;
  }
  if (devfamily::isSmallSeries(type)) {
    if (coldStart) {
      if (!SetHistorySizing()) {
        stopFailed(QStringLiteral("Set History sizing FAILED."));
        return false;
      }
      return true;
    }
    if (!warmStartAndReconnect_230(reconnectFailed)) return false;
    setStatus(QStringLiteral("Download System Variables COMPLETED."), QColor());
    return true;
  }
  TLP_List warm{TLP_Row{kSystemFlags, 1, 16, QStringLiteral("1")}};
  FormFuncs::Delay(1000);
  if (FormFuncs::tellWriteFailure(s.view->Config()->SetParameterValues(warm)) != 0) {
    stopFailed(QStringLiteral("Perform Warm Start FAILED."));
    return false;
  }
  FormFuncs::Delay(5000);
  if (!reconnectOrStop(reconnectFailed)) return false;
  setStatus(QStringLiteral("Download System Variables COMPLETED."), QColor());
  return true;
}

bool frmDownloadConfiguration::DownloadModuleParameters(QStringList& refused, bool& wrote) {
  State& s = *state_;
  DeviceSession& session = supported(s.view->Config()->as<DeviceSession>());
  const std::shared_ptr<void> marked = beginStepOfItem(1, QStringLiteral("Module Parameters"));
  // The modules of the window's own device, which need not be the active view's.
  const int count = std::max(0, std::min<int>(s.deviceCount(kModules, true), s.file->NumPoints(kModules, true)));
  for (int m = 1; m <= count; ++m) {
    label(5, QStringLiteral("#") + QString::number(m));
    s.op.yield();
    std::optional<PointValues> data = FormFuncs::tellReadFailure(s.file->GetPointData(kModules, static_cast<qint16>(m), true));
    if (!holdsParameters(data)) continue;
    if (FormFuncs::tellWriteFailure(session.SetPointData(kModules, static_cast<qint16>(m), *data)) != 0) {
      // The next modules are still written; the run ends failed with this one listed.
      setStatus(QStringLiteral("Download Configuration FAILED on ") + QString::number(kModules) + QLatin1Char('.') +
                    QString::number(m) + QStringLiteral(" ."),
                kRed);
      refused << QStringLiteral("Point Type %1 and Logical %2").arg(kModules).arg(m);
      continue;
    }
    wrote = true;
  }
  return warmStartAndReconnect_230(QStringLiteral("Reconnect to device after 'Module Parameters' downloaded FAILED."));
}
