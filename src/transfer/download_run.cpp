// DownloadConfig: one run of the download configuration window. It counts
// the work, walks the ticked items in index order (each point of each point
// type of an item's chain from the file into the device), writes the FST
// parameters and register tags, logs "Config From File" in the device's
// event log, and ends with the warm start the device needs and the
// reconnect. A refused write asks whether to go on; a run that went on past
// one ends failed, with the refused writes listed.
#include <QLabel>
#include "formkit/write_failure.h"
#include <QPointer>
#include <map>
#include <optional>

#include "app/long_operation.h"
#include "link/line_state.h"
#include "db/recordset.h"
#include "device/cls_kiv.h"
#include "device/device_link_facts.h"
#include "device/device_logs.h"
#include "device/device_session.h"
#include "device/kiv_support_230.h"
#include "device/kiv_support_960.h"
#include "device/program_user.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/device_families.h"
#include "dictionary/feature_support.h"
#include "dictionary/form_funcs_values.h"
#include "link/cls_comm.h"
#include "link/device_text.h"
#include "link/wire_work.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "transfer/download_items.h"
#include "transfer/dictionary_rows.h"
#include "transfer/download_state.h"
#include "transfer/download_step_rules.h"
#include "transfer/frm_download_config.h"
#include "ui/interaction.h"
#include "transfer/shared_windows.h"
#include "views/config_file_960.h"
#include "views/file_data_960.h"
#include "views/views.h"
#include "runtime/line_break.h"

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);
using rt::kCrLf;
const QString kFailed = QStringLiteral("Download Configuration FAILED.");
// A refused point write, as the status line shows it before the question.
const QString kPointFailed = QStringLiteral("Download Configuration FAILED");

// The value of a key, or none.
int indexOfKey(const PointValues& values, const QString& key) {
  for (int k = 0; k < values.size(); ++k)
    if (values[k].first == key) return k;
  return -1;
}

QString keyOf(qint16 pointType, int parameter) {
  return QString::number(pointType) + QLatin1Char('.') + QString::number(parameter);
}

qint16 tagOf(const QString& tag) {
  bool ok = false;
  const int n = tag.trimmed().toInt(&ok);
  return ok && n >= -255 && n <= 255 ? static_cast<qint16>(n) : 0;
}

// A count a file gives, as a number of points a request can address.
int pointCount(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || v < 1) return 0;
  return v > 255 ? 255 : static_cast<int>(v);
}

}  // namespace

// One run's working state and its steps. The run is held by DownloadConfig
// for its length; each step reads as one part of the download.
struct frmDownloadConfiguration::Run {
  // What a step tells the walk over the items.
  enum class Flow {
    Next,     // go on with the next point type or item
    EndLoop,  // the run was cancelled or failed: no further item is written
    Stop,     // the run stops here (its event entry is still logged)
  };

  frmDownloadConfiguration& form;
  State& s;
  const std::vector<ui::CheckBox*> items;
  const std::shared_ptr<clsView> view;
  // The view's window may close while the run yields: its device object and
  // metadata are held until the run ends (its requests then fail).
  const std::shared_ptr<ConfigSource> configHeld;
  const std::shared_ptr<ConfigDataStore> dataHeld;
  ConfigSource* config;
  ConfigDataStore* data;
  DeviceSession* session = nullptr;
  clsConfigFile_960& file;
  const qint16 type;
  const QString& version;

  bool anyWritten = false;
  QStringList refused;  // the writes gone past after the continue warning
  QStringList notSent;  // the points passed over for a value of the file its parameter cannot hold
  // FSTs left out of the device, by why: a text that does not compile, a
  // run-time error, a No to a question about their code (which alone does
  // not fail the run: the person chose it).
  QStringList notCompiled, inError, declined;

  qint16 device156 = 0;
  int firstItem = 0;
  // The work's count: one entry per point type the run writes.
  std::map<int, int> counts;
  int total = 0;
  RunHooks hooks;
  bool fstCode = false, fstParameters = false, fstRegisterTags = false;
  bool endWarmStart = false;
  bool configurableIoSent = false;
  QString fileProtocol;
  QString fileFormat;

  Run(frmDownloadConfiguration& owner, State& state, std::vector<ui::CheckBox*> boxes)
      : form(owner),
        s(state),
        items(std::move(boxes)),
        view(s.view),
        configHeld(view->ConfigShared()),
        dataHeld(view->ConfigDataShared()),
        config(configHeld.get()),
        data(dataHeld.get()),
        file(*s.file),
        type(s.kivType),
        version(s.version) {
    if (!config || !data) throw rt::Error(91, QStringLiteral("The view has no device."));
    session = &supported(config->as<DeviceSession>());
    hooks.goOnAfterRefusal = [this](qint16 p, int point, bool fileValue) { return goOnAfterRefusal(p, point, fileValue); };
    hooks.counted = [this] {
      anyWritten = true;
      s.op.step();
    };
    hooks.passedOver = [this](qint16 p, int point) { passOver(p, point); };
    fileProtocol = file.fileData() ? file.fileData()->KivProtocolVersion : QString();
    fileFormat = file.fileData() ? file.fileData()->ConfigFileVersion : QString();
  }

  bool ticked(int index) const {
    const ui::CheckBox* box = form.item(index);
    return box && box->Value() == 1;
  }
  bool stopNow() const { return s.op.cancelled() || s.downloadFailed; }
  int countOf(int pointType) const {
    const auto found = counts.find(pointType);
    return found == counts.end() ? 0 : found->second;
  }
  // The point's number shows once its first request is on the wire.
  void showPointNumber(int point) {
    wirework::queue([f = &form, point] { f->label(5, QStringLiteral("#") + QString::number(point)); });
  }

  // "Config From File" in the device's event log, with the file's name.
  void logEvent() {
    DeviceLogs* logs = view->as<DeviceLogs>();
    if (!logs) return;
    // The entries' outcome does not change the download's.
    try {
      if (devfamily::isFlagship(type)) {
        logs->LogKivEvent_960(2, QStringLiteral("Config From File"));
        logs->LogKivEvent_960(2, KivReadWriteSupport::GetEventFileName_960(s.fileName));
      } else {
        logs->LogKivEvent(50, 1, 1, gUserName(), KivReadWriteSupport::GetEventFileName(s.fileName));
      }
    } catch (const rt::Error&) {
    }
  }
  // A failure that stops the run after the device was written still leaves its entry.
  bool stopped() {
    if (anyWritten) logEvent();
    return false;
  }

  // Writes the device refused and the user went past, or that failed
  // without the warning, and FSTs that could not go in: the run did not
  // complete.
  bool anyFailed() const {
    return !refused.isEmpty() || !notSent.isEmpty() || !notCompiled.isEmpty() || !inError.isEmpty();
  }
  // The box says what failed and why.
  bool failRefused() {
    form.setStatus(kFailed, kRed);
    s.downloadFailed = true;
    QString text = kFailed;
    const auto section = [&text](const QString& heading, const QStringList& names) {
      if (!names.isEmpty()) text += kCrLf + heading + kCrLf + names.join(kCrLf);
    };
    section(QStringLiteral("The device refused:"), refused);
    section(QStringLiteral("Not sent, as a value in the file does not fit its parameter:"), notSent);
    section(QStringLiteral("Not downloaded due to compile errors:"), notCompiled);
    section(QStringLiteral("Not downloaded due to an error:"), inError);
    section(QStringLiteral("Not downloaded, as answered:"), declined);
    ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }

  // A point as the device numbers it: the point its requests carry, counted
  // from 1 (an I/O point in a slot by its position, any other by its number).
  int devicePoint(qint16 p, int point) const {
    return config->IoPointNumber(static_cast<qint16>(std::abs(p)), static_cast<qint16>(point)) + 1;
  }
  QString pointText(qint16 p, int point) const {
    return QStringLiteral("Point Type %1 and Logical %2").arg(p).arg(devicePoint(p, point));
  }
  // A point gone past: refused by the device, or not sent at all when the
  // file's value failed its conversion.
  void passOver(qint16 p, int point, bool fileValue = false) { (fileValue ? notSent : refused) << pointText(p, point); }

  // The history layout, the system variables and the module parameters go
  // first; an outcome when the run ends there.
  std::optional<bool> writeFirstSteps() {
    if (!s.firmwareUpdate && s.family == download::Family::Kiv960 && ticked(28)) {
      if (form.CheckHistorySegments_960(anyWritten) == SegmentCheck::Failed) return stopped();
    }
    bool coldStart = false;
    if (devfamily::isSmallSeries(type) && ticked(0)) {
      const SizingCheck check = form.CheckHistorySizing();
      if (check == SizingCheck::Failed) return stopped();
      if (check == SizingCheck::Cancelled) {
        s.cancelled = true;
        return false;
      }
      coldStart = check == SizingCheck::ColdStart;
    }
    if (ticked(0) && !form.DownloadSystemVariables(coldStart, anyWritten)) return stopped();
    if (type == 10 && s.family == download::Family::Marlix230 && ticked(1) &&
        !form.DownloadModuleParameters(refused, anyWritten))
      return stopped();
    return std::nullopt;
  }

  // The items without a point type: the keypad display and the user displays.
  bool isKeypadItem(int index) const { return type == 6 && index == 37; }
  bool isUserDisplayItem(int index) const {
    return (type == 10 && index == 28) || (devfamily::isFlagship(type) && index == 38);
  }

  void addCount(int key, int n) {
    if (counts.count(key)) return;
    counts[key] = n;
    total += n;
  }
  // The points of each point type the ticked items write, as many as both
  // the device and the file hold.
  void countWork() {
    device156 = config->NumPoints(156, false);
    firstItem = download::firstLoopItem(type);
    for (const ui::CheckBox* box : items) {
      if (box->Index() < firstItem || box->Value() != 1) continue;
      if (box->Tag().isEmpty()) {
        // The keypad display is one unit, the user displays one each.
        if (isKeypadItem(box->Index())) {
          total += 1;
        } else if (isUserDisplayItem(box->Index())) {
          total += form.NumUserDisplays();
        }
        continue;
      }
      countPointType(tagOf(box->Tag()));
    }
  }
  void countPointType(qint16 pt) {
    const qint16 abs = static_cast<qint16>(std::abs(pt));
    const int d = config->NumPoints(abs, true);
    const int f = file.NumPoints(abs, true);
    const int n = std::max(0, std::min(d, f));
    addCount(pt, n);
    if (pt == 17 && type == 10 && rt::versionAtLeast(version, QStringLiteral("1.20"))) total += form.NumSoftPointFiles();
    if (pt == 156 && d > 0 && f > 0) {
      TLP_List rows;
      for (int k = 1; k <= n; ++k) rows.push_back(TLP_Row{156, static_cast<qint16>(k), 1, {}});
      if (FormFuncs::tellReadFailure(file.GetParameterValues(rows)) == 0)
        for (int k = 1; k <= n && k <= 8; ++k) addCount(156 + k, pointCount(rows[static_cast<std::size_t>(k - 1)].Value));
    }
    for (const download::ExtraCount& extra : download::extraCountsOf(pt, type, version)) {
      const int fe = file.NumPoints(extra.pointType, true);
      addCount(extra.pointType,
               std::max(0, extra.fileOnly ? fe : std::min<int>(config->NumPoints(extra.pointType, true), fe)));
    }
  }

  // Only the steps before the loop had work: they decide the outcome.
  bool endWithoutPoints() {
    if (anyFailed()) return failRefused();
    bool completed = false;
    if (ticked(0) || (type == 10 && ticked(1))) {
      form.setStatus(QStringLiteral("Download Configuration COMPLETED."), kGreen);
      completed = true;
    }
    return completed;
  }

  void pointTypeLine(qint16 p) {
    const qint16 abs = static_cast<qint16>(std::abs(p));
    const bool known = transfer::knownPointType(*data, abs);
    form.label(4, known ? QString::number(abs) + QStringLiteral(" - ") +
                              DbSupport::PointTypeParameterName(*view, abs, -1).PointTypeDescription
                        : QStringLiteral("??"));
  }
  // The continue warning after a refused write (or one not sent, for the
  // file's value): true to go on.
  bool goOnAfterRefusal(qint16 p, int point, bool fileValue = false) {
    // A lost line refuses every later write: the run ends here, without a
    // question per point (the loss has been said once).
    if (linkstate::lineLost()) {
      s.downloadFailed = true;
      return false;
    }
    const ui::Answer answer =
        ui::msgBox(QStringLiteral("WARNING: ") + kCrLf + kCrLf + QStringLiteral("Download Configuration failed on") +
                       kCrLf + pointText(p, point) + QStringLiteral(".") + kCrLf + kCrLf + kCrLf +
                       QStringLiteral("Do you want to continue?"),
                   ui::Buttons::YesNo, ui::Icon::Critical, QString(), 2);
    if (answer == ui::Answer::Yes) {
      passOver(p, point, fileValue);
      return true;
    }
    s.downloadFailed = true;
    return false;
  }
  // A write of a few parameters; false when it was refused and the user stopped.
  bool wroteOrGoOn(const rt::Outcome& result, qint16 p, int point) {
    if (result != 0) {
      // A value its type cannot hold names itself before the question.
      const rt::Failure* failure = result.failure();
      const bool fileValue = failure && failure->kind == rt::FailureKind::ValueRefused;
      if (fileValue) ui::msgBox(failure->sentence, ui::Buttons::OK, ui::Icon::Warning);
      form.setStatus(kFailed, kRed);
      return goOnAfterRefusal(p, point, fileValue);
    }
    return true;
  }
  // One point from the file into the device; false when the run stops.
  bool writePoint(qint16 p, int point, PointValues& values) {
    const rt::Outcome result = FormFuncs::tellWriteFailure(session->SetPointData(p, static_cast<qint16>(point), values));
    if (result == 0) {
      anyWritten = true;
      s.op.step();
      return true;
    }
    form.setStatus(kPointFailed, kRed);
    const rt::Failure* failure = result.failure();
    return goOnAfterRefusal(p, point, failure && failure->kind == rt::FailureKind::ValueRefused);
  }
  // A point written by a step of its own; false (the run failed) when it fails.
  bool ownStep(int i, bool (frmDownloadConfiguration::*step)(qint16)) {
    showPointNumber(i);
    s.op.yield();
    if (!(form.*step)(static_cast<qint16>(i))) {
      form.setStatus(kFailed, kRed);
      s.downloadFailed = true;
      return false;
    }
    anyWritten = true;
    return true;
  }

  // Each ticked item in index order, until the run stops.
  bool writeItems() {
    for (ui::CheckBox* box : items) {
      const int index = box->Index();
      if (index < firstItem || box->Value() != 1) continue;
      if (stopNow()) break;
      const Flow flow = writeItem(*box);
      if (flow == Flow::Stop) return false;
      if (flow == Flow::EndLoop) break;
    }
    return true;
  }

  Flow writeItem(const ui::CheckBox& box) {
    const int index = box.Index();
    // The keypad display, the user displays and the resource files are
    // written by steps of their own.
    if (box.Tag().isEmpty()) {
      writeDisplayItem(index);
      return Flow::Next;
    }
    if (tagOf(box.Tag()) == -122) {
      if (type == 10) {
        form.highlight(index, true);
        form.DownloadZefraResourceFiles(refused);
        anyWritten = true;
        s.op.step();
        form.highlight(index, false);
      }
      return Flow::Next;
    }
    const qint16 first = tagOf(box.Tag());
    if (!writeConfigurableIoBefore(first)) return Flow::Stop;
    const std::vector<qint16> chain =
        first < 0 ? std::vector<qint16>{first} : download::chainOf(first, type, version, device156);
    for (std::size_t c = 0; c < chain.size(); ++c) {
      if (c > 0 && stopNow()) return Flow::EndLoop;
      const Flow flow = writePointType(index, chain[c]);
      if (flow != Flow::Next) return flow;
    }
    return Flow::Next;
  }

  void writeDisplayItem(int index) {
    if (isKeypadItem(index)) {
      if (form.DownloadKeypadDisplay(refused)) s.op.step();
      anyWritten = true;
    } else if (isUserDisplayItem(index)) {
      form.highlight(index, true);
      form.label(4, QStringLiteral("User Display"));
      form.DownloadUserDisplays(refused);
      anyWritten = true;
      form.highlight(index, false);
    }
  }

  // Device type 8: the configurable I/O goes before its first I/O point type;
  // false (the run failed) when it could not be set.
  bool writeConfigurableIoBefore(qint16 first) {
    if (type != 8 || configurableIoSent || first < 1 || first > 5 ||
        !rt::versionAtLeast(version, QStringLiteral("2.00")))
      return true;
    if (!form.DownloadConfigurableIo_233()) {
      form.setStatus(QStringLiteral("Set Configurable I/O settings FAILED."), kRed);
      s.downloadFailed = true;
      return false;
    }
    anyWritten = true;
    configurableIoSent = true;
    return true;
  }

  // Every point of point type `P` of item `index`, then what follows its points.
  Flow writePointType(int index, qint16 P) {
    int N = countOf(P);
    if (N > 0) {
      pointTypeLine(P);
      form.highlight(index, true);
    }
    if (s.upgrading233 && (P == 3 || P == 56)) N = std::min(N, 2);
    if (s.upgrading233 && P == 5 && data->KivSubType == 234) N = std::min(N, 2);
    if (P < 0) {
      // FST code: written after the loop, once every other item is in.
      if (N > 0) fstCode = true;
      form.highlight(index, false);
      return Flow::Next;
    }
    if (P == 156 && N > 0) {
      TLP_List rows;
      for (int k = 1; k <= N; ++k) rows.push_back(TLP_Row{156, static_cast<qint16>(k), 1, QStringLiteral("0")});
      if (config->SetParameterValues(rows) == 0) FormFuncs::Delay(1000);
    }
    for (int i = 1; i <= N; ++i) {
      const PointFlow flow = writePointOf(P, i);
      if (flow == PointFlow::Stop) return Flow::Stop;
      if (flow == PointFlow::LastPoint) break;
    }
    return afterPointType(index, P);
  }

  // What one point of a point type tells the loop over its points.
  enum class PointFlow { Next, LastPoint, Stop };

  PointFlow writePointOf(qint16 P, int i) {
    if (P == 95) return writeCommPort(i) ? PointFlow::Next : PointFlow::Stop;
    if (P == 16 || P == 96) {
      fstParameters = true;
      return PointFlow::Next;
    }
    if (P == 97) {
      fstRegisterTags = true;
      return PointFlow::Next;
    }
    if (P == 14) {
      const ConfigReplyCache* reply = data->as<ConfigReplyCache>();
      if (reply && download::isPortInUse14(type, i, reply->KivConfig(85))) {
        s.op.step();
        return PointFlow::Next;
      }
    }
    if (P == 19) return writeHistoryPoint19(i) ? PointFlow::Next : PointFlow::Stop;
    // The history points follow their point type's own list, after it.
    if (P == 124) return PointFlow::LastPoint;
    showPointNumber(i);
    s.op.yield();
    if (stopNow()) return PointFlow::LastPoint;
    std::optional<PointValues> values = FormFuncs::tellReadFailure(file.GetPointData(P, static_cast<qint16>(i), true));
    if (!values || values->isEmpty()) return PointFlow::Next;
    if (P == 177) {
      if (!download::writes177(type, fileProtocol)) return PointFlow::Next;
      if (download::drops177Parameter68(type, fileProtocol, fileFormat)) {
        const int at = indexOfKey(*values, keyOf(177, 68));
        if (at >= 0) values->removeAt(at);
      }
    }
    if (P == download::kZefraPointType) {
      // The resources' clear is a command, not a setting: a file never clears
      // the device's resources (0 asks the kernel for nothing).
      const int at = indexOfKey(*values, keyOf(P, download::kZefraClearParameter));
      if (at >= 0) (*values)[at].second = QStringLiteral("0");
    }
    if (P == 117) {
      const int at = indexOfKey(*values, keyOf(117, 8));
      if (at >= 0) (*values)[at].second = download::floor117Parameter8(values->at(at).second);
    }
    if (P == 92 || P == 103 || P == 115 || P == 145)
      return form.WriteSpecialPoint(P, i, *values, hooks) ? PointFlow::Next : PointFlow::Stop;
    return writePoint(P, i, *values) ? PointFlow::Next : PointFlow::Stop;
  }

  // The comm ports: the one the program talks through is never written.
  bool writeCommPort(int i) {
    const DeviceLinkFacts* facts = data->as<DeviceLinkFacts>();
    if (!facts || !download::isPortInUse95(i, facts->KivCommPort())) {
      if (!ownStep(i, &frmDownloadConfiguration::DownloadCommPortParms_960)) return false;
    }
    s.op.step();
    return true;
  }

  // History point `i`: the small series writes its archive type alone, the
  // older series leave it to their sizing, the others write it whole.
  bool writeHistoryPoint19(int i) {
    if (type == 10) {
      showPointNumber(i);
      s.op.yield();
      const std::optional<PointValues> values = FormFuncs::tellReadFailure(file.GetPointData(19, static_cast<qint16>(i), true));
      const int at = values ? indexOfKey(*values, keyOf(19, 7)) : -1;
      if (at >= 0) {
        TLP_List row{TLP_Row{19, static_cast<qint16>(i), 7, values->at(at).second}};
        const rt::Outcome result = config->SetParameterValues(row);
        if (!wroteOrGoOn(result, 19, i)) return false;
        if (result == 0) anyWritten = true;
      }
    } else if (type == 8 || type == 4 || type == 5) {
      form.label(4, QString());
      form.label(5, QString());
    } else {
      if (!ownStep(i, &frmDownloadConfiguration::DownloadHistoryParameters_452)) return false;
    }
    s.op.step();
    return true;
  }

  // What follows a point type's points.
  Flow afterPointType(int index, qint16 P) {
    if (P == 121 && !(s.family == download::Family::Kiv960 && ticked(34)) &&
        download::writes137After121(type, version)) {
      if (!writeStation137()) return Flow::Stop;
    }
    if (P == 177) {
      form.DownloadWiHartNetworkParams(refused);
      endWarmStart = true;
    }
    if (P == 17 && type == 10 && rt::versionAtLeast(version, QStringLiteral("1.20"))) {
      form.DownloadSoftPointFiles(refused);
      anyWritten = true;
    }
    if (P == 173) form.DownloadNetConfigFile(refused);
    Flow flow = Flow::Next;
    if (P == 124) {
      flow = writeHistoryPoints();
      if (flow == Flow::Stop) return flow;
    }
    form.highlight(index, false);
    if (P == 175) {
      form.DownloadRtuNetworkParams(refused);
      endWarmStart = true;
    }
    return flow;
  }

  // Point 137's parameters 18 to 170, after the point type they follow.
  bool writeStation137() {
    const std::optional<PointValues> values = FormFuncs::tellReadFailure(file.GetPointData(137, 1, true));
    if (!values || values->size() <= 18) return true;
    // A file whose point holds fewer than the 171 values writes the ones it has.
    TLP_List rows;
    for (int p = 18; p <= 170; ++p) {
      const int at = indexOfKey(*values, keyOf(137, p));
      if (at >= 0) rows.push_back(TLP_Row{137, 1, static_cast<qint16>(p), values->at(at).second});
    }
    const rt::Outcome result = rows.empty() ? rt::Outcome() : config->SetParameterValues(rows);
    s.op.yield();
    if (!wroteOrGoOn(result, 137, 1)) return false;
    if (result == 0 && !rows.empty()) anyWritten = true;
    return true;
  }

  // The history points' own point types, each point from the file.
  Flow writeHistoryPoints() {
    static const qint16 kHistoryPoints[] = {125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 142, 143};
    for (qint16 H : kHistoryPoints) {
      if (stopNow()) return Flow::EndLoop;
      const int M = countOf(H);
      if (M > 0) pointTypeLine(H);
      for (int k = 1; k <= M; ++k) {
        showPointNumber(k);
        s.op.yield();
        if (stopNow()) break;
        std::optional<PointValues> values = FormFuncs::tellReadFailure(file.GetPointData(H, static_cast<qint16>(k), true));
        if (!values || values->isEmpty()) continue;
        if (!writePoint(H, k, *values)) return Flow::Stop;
      }
    }
    return Flow::Next;
  }

  // The index of the item whose tag is `tag`; -1 when none.
  int itemOfTag(qint16 tag, bool first) const {
    int itemIndex = -1;
    for (const ui::CheckBox* box : items)
      if (box->Tag() == QString::number(tag)) {
        itemIndex = box->Index();
        if (first) break;
      }
    return itemIndex;
  }

  qint16 fstType() const { return devfamily::isFlagship(type) ? 96 : 16; }

  // FST parameters and register tags, after every other item; false when the run stops.
  bool writeFstPoints(qint16 p, const QString& caption, bool resetsStep) {
    const int N = countOf(p);
    const int itemIndex = itemOfTag(p, true);
    if (N > 0) {
      form.label(4, caption);
      form.highlight(itemIndex, true);
    }
    for (int k = 1; k <= N; ++k) {
      showPointNumber(k);
      s.op.yield();
      std::optional<PointValues> values = FormFuncs::tellReadFailure(file.GetPointData(p, static_cast<qint16>(k), true));
      if (!values || values->isEmpty()) continue;
      if (resetsStep) {
        // The FST starts again from its first step.
        const int at = indexOfKey(*values, keyOf(p, 26));
        if (at >= 0)
          (*values)[at].second = QStringLiteral("0");
        else
          values->append({keyOf(p, 26), QStringLiteral("0")});
      }
      if (!writePoint(p, k, *values)) return false;
    }
    form.highlight(itemIndex, false);
    return true;
  }

  // Each FST's code, compiled again; an FST that does not go in is listed by why.
  void writeFstCode() {
    const qint16 codeTag = static_cast<qint16>(-fstType());
    const int N = countOf(codeTag);
    const int itemIndex = itemOfTag(codeTag, false);
    if (N > 0) {
      form.label(4, QStringLiteral("FST Code"));
      form.highlight(itemIndex, true);
    }
    TLP_List sizes;
    for (int k = 1; k <= N; ++k) {
      showPointNumber(k);
      s.op.yield();
      qint16 length = 0;
      FstSkip skipped = FstSkip::None;
      if (form.DownloadFstCode(static_cast<qint16>(k), length, skipped)) {
        sizes.push_back(TLP_Row{fstType(), static_cast<qint16>(k), 25, QString::number(length)});
        anyWritten = true;
      } else {
        listSkippedFst(k, skipped);
      }
      s.op.step();
    }
    // The code lengths go into the file together.
    if (!sizes.empty()) file.SetParameterValues(sizes);
    form.highlight(itemIndex, false);
  }
  // The FST is not in the device: the run goes on with the next one, and
  // but for a No ends failed.
  void listSkippedFst(int k, FstSkip skipped) {
    const QString name = QStringLiteral("FST %1").arg(k);
    switch (skipped) {
      case FstSkip::CompileErrors: notCompiled << name; break;
      case FstSkip::Refused: refused << name; break;
      case FstSkip::Error: inError << name; break;
      case FstSkip::Declined: declined << name; break;
      case FstSkip::None: break;
    }
  }

  bool writeFsts() {
    if (stopNow()) return true;
    if (fstCode) writeFstCode();
    if (fstParameters && !writeFstPoints(fstType(), QStringLiteral("FST Parameters"), true)) return false;
    if (fstRegisterTags && !writeFstPoints(97, QStringLiteral("FST Register Tags"), false)) return false;
    return true;
  }

  // The event entry, the warm start the device needs and the reconnect.
  bool finish(ui::ProgressBar& bar) {
    logEvent();
    if (s.op.cancelled()) {
      form.setStatus(QStringLiteral("Download Configuration CANCELLED."), kYellow);
      s.cancelled = true;
      return false;
    }
    if (s.downloadFailed) return false;
    if (type == 10) {
      form.setStatus(QStringLiteral("Waiting for Warm Start to complete ..."), QColor());
      KivSupport_230::WarmStart_230(*view);
    } else if (devfamily::isKiv960Line(type) && endWarmStart) {
      form.setStatus(QStringLiteral("Waiting for Warm Start to complete ..."), QColor());
      KivSupport_960::WarmStart_960(*view);
    }
    form.setStatus(QStringLiteral("Waiting for Reconnect to complete ..."), QColor());
    clsKiv* kiv = dynamic_cast<clsKiv*>(config);
    if (!kiv || !kiv->Reconnect(*view)) {
      form.setStatus(QStringLiteral("Reconnect to device after Download Configuration FAILED."), kRed);
      s.downloadFailed = true;
      return false;
    }
    form.label(4, QString());
    form.label(5, QString());
    if (anyFailed()) return failRefused();
    bar.setValue(bar.Max());
    form.setStatus(QStringLiteral("Download Configuration COMPLETED."), kGreen);
    return true;
  }

  bool download(ui::ProgressBar& bar) {
    if (const std::optional<bool> ended = writeFirstSteps()) return *ended;
    countWork();
    if (total < 1) return endWithoutPoints();
    s.op.setTotal(total);
    form.setStatus(QStringLiteral("Downloading ..."), QColor());
    if (!writeItems()) return stopped();
    if (!writeFsts()) return stopped();
    return finish(bar);
  }
};

bool frmDownloadConfiguration::DownloadConfig() {
  std::shared_ptr<State> held = state_;
  State& s = *held;
  ui::ProgressBar& bar = control<ui::ProgressBar>(QStringLiteral("ProgressBar"));
  // A step's bar is painted while the next request is on the wire, once
  // however many steps came before it; what the run leaves queued at its
  // end is dropped, the bar's last value then painted with the window.
  bool paintQueued = false;
  const wirework::Scope painting;
  s.op.onProgress = [&bar, &paintQueued](int done, int total) {
    if (done == 0) {
      bar.setValue(0);
      bar.setMax(std::max(total, 1));
      return;
    }
    bar.setValue(std::min(done, bar.Max()));
    if (paintQueued) return;
    paintQueued = true;
    wirework::queue([&bar, &paintQueued] {
      paintQueued = false;
      bar.widget()->repaint();
    });
  };
  struct ProgressOff {
    app::LongOperation& op;
    ~ProgressOff() { op.onProgress = nullptr; }
  } progressOff{s.op};

  try {
    bar.setValue(0);
    setStatus(QString(), QColor());
    std::vector<ui::CheckBox*> items = controlArray<ui::CheckBox>(download::arrayName(s.family));
    bool any = false;
    for (const ui::CheckBox* box : items) any = any || box->Value() == 1;
    if (!any) {
      ui::msgBox(QStringLiteral("Select points to download."), ui::Buttons::OKCancel, ui::Icon::Information);
      return false;
    }
    if (!s.view || !s.file) throw rt::Error(91, QStringLiteral("The view is closed."));
    Run run(*this, s, std::move(items));
    return run.download(bar);
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(transferwin::frmDownloadConfiguration().toString() + QStringLiteral(":DownloadConfig Error "), e), ui::Buttons::OK,
               ui::Icon::Warning);
    setStatus(kFailed, kRed);
    s.downloadFailed = true;
    return false;
  }
}
