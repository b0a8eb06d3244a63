// DownloadConfig: one run of the download configuration window. It counts
// the work, walks the ticked items in index order (each point of each point
// type of an item's chain from the file into the device), writes the FST
// parameters and register tags, logs "Config From File" in the device's
// event log, and ends with the warm start the device needs and the
// reconnect. A refused write asks whether to go on; a run that went on past
// one ends failed, with the refused writes listed.
#include <QLabel>
#include <QPointer>
#include <map>

#include "app/long_operation.h"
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
#include "link/device_text.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "transfer/download_items.h"
#include "transfer/dictionary_rows.h"
#include "transfer/download_state.h"
#include "transfer/frm_download_config.h"
#include "ui/interaction.h"
#include "shell/window_ids.h"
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

bool frmDownloadConfiguration::DownloadConfig() {
  std::shared_ptr<State> held = state_;
  State& s = *held;
  ui::ProgressBar& bar = control<ui::ProgressBar>(QStringLiteral("ProgressBar"));
  s.op.onProgress = [&bar](int done, int total) {
    if (done == 0) {
      bar.setValue(0);
      bar.setMax(std::max(total, 1));
      return;
    }
    bar.setValue(std::min(done, bar.Max()));
    bar.widget()->repaint();
  };
  struct ProgressOff {
    app::LongOperation& op;
    ~ProgressOff() { op.onProgress = nullptr; }
  } progressOff{s.op};

  bool anyWritten = false;
  QStringList refused;  // the writes gone past after the continue warning
  // FSTs left out of the device, by why: a text that does not compile, a
  // run-time error, a No to a question about their code (which alone does
  // not fail the run: the person chose it).
  QStringList notCompiled, inError, declined;
  const auto ticked = [this](int index) {
    const ui::CheckBox* box = item(index);
    return box && box->Value() == 1;
  };
  const auto stopNow = [&s] { return s.op.cancelled() || s.downloadFailed; };

  try {
    bar.setValue(0);
    setStatus(QString(), QColor());
    const std::vector<ui::CheckBox*> items = controlArray<ui::CheckBox>(download::arrayName(s.family));
    bool any = false;
    for (const ui::CheckBox* box : items) any = any || box->Value() == 1;
    if (!any) {
      ui::msgBox(QStringLiteral("Select points to download."), ui::Buttons::OKCancel, ui::Icon::Information);
      return false;
    }
    if (!s.view || !s.file) throw rt::Error(91, QStringLiteral("The view is closed."));
    // The view's window may close while the run yields: its device object and
    // metadata are held until the run ends (its requests then fail).
    const std::shared_ptr<clsView> view = s.view;
    const std::shared_ptr<ConfigSource> configHeld = view->ConfigShared();
    const std::shared_ptr<ConfigDataStore> dataHeld = view->ConfigDataShared();
    ConfigSource* config = configHeld.get();
    ConfigDataStore* data = dataHeld.get();
    if (!config || !data) throw rt::Error(91, QStringLiteral("The view has no device."));
    DeviceSession& session = supported(config->as<DeviceSession>());
    clsConfigFile_960& file = *s.file;
    const qint16 type = s.kivType;
    const QString& version = s.version;
    const auto logEvent = [&] {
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
    };
    // A failure that stops the run after the device was written still leaves its entry.
    const auto stopped = [&] {
      if (anyWritten) logEvent();
      return false;
    };

    // Writes the device refused and the user went past, or that failed
    // without the warning, and FSTs that could not go in: the run did not
    // complete. The box says what failed and why.
    const auto anyFailed = [&] { return !refused.isEmpty() || !notCompiled.isEmpty() || !inError.isEmpty(); };
    const auto failRefused = [&] {
      setStatus(kFailed, kRed);
      s.downloadFailed = true;
      QString text = kFailed;
      const auto section = [&text](const QString& heading, const QStringList& names) {
        if (!names.isEmpty()) text += kCrLf + heading + kCrLf + names.join(kCrLf);
      };
      section(QStringLiteral("The device refused:"), refused);
      section(QStringLiteral("Not downloaded due to compile errors:"), notCompiled);
      section(QStringLiteral("Not downloaded due to an error:"), inError);
      section(QStringLiteral("Not downloaded, as answered:"), declined);
      ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning);
      return false;
    };

    // --- the history layout, the system variables and the module parameters go first ---
    if (!s.firmwareUpdate && s.family == download::Family::Kiv960 && ticked(28)) {
      if (CheckHistorySegments_960(anyWritten) == SegmentCheck::Failed) return stopped();
    }
    bool coldStart = false;
    if ((type == 8 || type == 10) && ticked(0)) {
      const SizingCheck check = CheckHistorySizing();
      if (check == SizingCheck::Failed) return stopped();
      if (check == SizingCheck::Cancelled) {
        s.cancelled = true;
        return false;
      }
      coldStart = check == SizingCheck::ColdStart;
    }
    if (ticked(0) && !DownloadSystemVariables(coldStart, anyWritten)) return stopped();
    if (type == 10 && s.family == download::Family::Marlix230 && ticked(1) &&
        !DownloadModuleParameters(refused, anyWritten))
      return stopped();
    const qint16 device156 = config->NumPoints(156, false);

    // The items without a point type: the keypad display and the user displays.
    const auto isKeypadItem = [&](int index) { return type == 6 && index == 37; };
    const auto isUserDisplayItem = [&](int index) {
      return (type == 10 && index == 28) || (devfamily::isFlagship(type) && index == 38);
    };

    // --- the work's count: one entry per point type the run writes ---
    std::map<int, int> counts;
    int total = 0;
    const auto add = [&](int key, int n) {
      if (counts.count(key)) return;
      counts[key] = n;
      total += n;
    };
    const int firstItem = download::firstLoopItem(type);
    for (const ui::CheckBox* box : items) {
      if (box->Index() < firstItem || box->Value() != 1) continue;
      if (box->Tag().isEmpty()) {
        // The keypad display is one unit, the user displays one each.
        if (isKeypadItem(box->Index())) {
          total += 1;
        } else if (isUserDisplayItem(box->Index())) {
          total += NumUserDisplays();
        }
        continue;
      }
      const qint16 pt = tagOf(box->Tag());
      const qint16 abs = static_cast<qint16>(std::abs(pt));
      const int d = config->NumPoints(abs, true);
      const int f = file.NumPoints(abs, true);
      const int n = std::max(0, std::min(d, f));
      add(pt, n);
      if (pt == 17 && type == 10 && rt::versionAtLeast(version, QStringLiteral("1.20"))) total += NumSoftPointFiles();
      if (pt == 156 && d > 0 && f > 0) {
        TLP_List rows;
        for (int k = 1; k <= n; ++k) rows.push_back(TLP_Row{156, static_cast<qint16>(k), 1, {}});
        if (file.GetParameterValues(rows) == 0)
          for (int k = 1; k <= n && k <= 8; ++k) add(156 + k, pointCount(rows[static_cast<std::size_t>(k - 1)].Value));
      }
      for (const download::ExtraCount& extra : download::extraCountsOf(pt, type, version)) {
        const int fe = file.NumPoints(extra.pointType, true);
        add(extra.pointType, std::max(0, extra.fileOnly ? fe : std::min<int>(config->NumPoints(extra.pointType, true), fe)));
      }
    }

    if (total < 1) {
      // Only the steps before the loop had work: they decide the outcome.
      if (anyFailed()) return failRefused();
      bool completed = false;
      if (ticked(0) || (type == 10 && ticked(1))) {
        setStatus(QStringLiteral("Download Configuration COMPLETED."), kGreen);
        completed = true;
      }
      return completed;
    }

    s.op.setTotal(total);
    setStatus(QStringLiteral("Downloading ..."), QColor());

    const auto pointTypeLine = [&](qint16 p) {
      const qint16 abs = static_cast<qint16>(std::abs(p));
      const bool known = transfer::knownPointType(*data, abs);
      label(4, known ? QString::number(abs) + QStringLiteral(" - ") +
                           DbSupport::PointTypeParameterName(*view, abs, -1).PointTypeDescription
                     : QStringLiteral("??"));
    };
    // The continue warning after a refused write: true to go on.
    const auto goOnAfterRefusal = [&](qint16 p, int point) {
      const ui::Answer answer =
          ui::msgBox(QStringLiteral("WARNING: ") + kCrLf + kCrLf + QStringLiteral("Download Configuration failed on") +
                         kCrLf + QStringLiteral("Point Type ") + QString::number(p) + QStringLiteral(" and Logical ") +
                         QString::number(point) + QStringLiteral(".") + kCrLf + kCrLf + kCrLf +
                         QStringLiteral("Do you want to continue?"),
                     ui::Buttons::YesNo, ui::Icon::Critical, QString(), 2);
      if (answer == ui::Answer::Yes) {
        refused << QStringLiteral("Point Type %1 and Logical %2").arg(p).arg(point);
        return true;
      }
      s.downloadFailed = true;
      return false;
    };
    // One point from the file into the device; false when the run stops.
    const auto writePoint = [&](qint16 p, int point, PointValues& values) {
      const qint16 result = session.SetPointData(p, static_cast<qint16>(point), values);
      if (result == 0) {
        anyWritten = true;
        s.op.step();
        return true;
      }
      setStatus(kPointFailed, kRed);
      return goOnAfterRefusal(p, point);
    };
    // A point written by a step of its own; false (the run failed) when it fails.
    const auto ownStep = [&](int i, bool (frmDownloadConfiguration::*step)(qint16)) {
      label(5, QStringLiteral("#") + QString::number(i));
      s.op.yield();
      if (!(this->*step)(static_cast<qint16>(i))) {
        setStatus(kFailed, kRed);
        s.downloadFailed = true;
        return false;
      }
      anyWritten = true;
      return true;
    };

    RunHooks hooks;
    hooks.goOnAfterRefusal = goOnAfterRefusal;
    hooks.counted = [&] {
      anyWritten = true;
      s.op.step();
    };
    hooks.passedOver = [&](qint16 p, int point) { refused << QStringLiteral("Point Type %1 and Logical %2").arg(p).arg(point); };

    bool fstCode = false, fstParameters = false, fstRegisterTags = false;
    bool endWarmStart = false;
    bool configurableIoSent = false;
    const QString fileProtocol = file.fileData() ? file.fileData()->KivProtocolVersion : QString();
    const QString fileFormat = file.fileData() ? file.fileData()->ConfigFileVersion : QString();

    bool loopEnded = false;
    for (ui::CheckBox* box : items) {
      if (loopEnded) break;
      const int index = box->Index();
      if (index < firstItem || box->Value() != 1) continue;
      if (stopNow()) break;
      // The keypad display, the user displays and the resource files are
      // written by steps of their own.
      if (box->Tag().isEmpty()) {
        if (isKeypadItem(index)) {
          if (DownloadKeypadDisplay(refused)) s.op.step();
          anyWritten = true;
        } else if (isUserDisplayItem(index)) {
          highlight(index, true);
          label(4, QStringLiteral("User Display"));
          DownloadUserDisplays(refused);
          anyWritten = true;
          highlight(index, false);
        }
        continue;
      }
      if (tagOf(box->Tag()) == -122) {
        if (type == 10) {
          highlight(index, true);
          DownloadZefraResourceFiles(refused);
          anyWritten = true;
          s.op.step();
          highlight(index, false);
        }
        continue;
      }
      const qint16 first = tagOf(box->Tag());
      // Device type 8: the configurable I/O goes before its first I/O point type.
      if (type == 8 && !configurableIoSent && first >= 1 && first <= 5 &&
          rt::versionAtLeast(version, QStringLiteral("2.00"))) {
        if (!DownloadConfigurableIo_233()) {
          setStatus(QStringLiteral("Set Configurable I/O settings FAILED."), kRed);
          s.downloadFailed = true;
          return stopped();
        }
        anyWritten = true;
        configurableIoSent = true;
      }
      const std::vector<qint16> chain =
          first < 0 ? std::vector<qint16>{first} : download::chainOf(first, type, version, device156);
      for (std::size_t c = 0; c < chain.size(); ++c) {
        const qint16 P = chain[c];
        if (c > 0 && stopNow()) {
          loopEnded = true;
          break;
        }
        int N = counts.count(P) ? counts[P] : 0;
        if (N > 0) {
          pointTypeLine(P);
          highlight(index, true);
        }
        if (s.upgrading233 && (P == 3 || P == 56)) N = std::min(N, 2);
        if (s.upgrading233 && P == 5 && data->KivSubType == 234) N = std::min(N, 2);
        if (P < 0) {
          // FST code: written after the loop, once every other item is in.
          if (N > 0) fstCode = true;
          highlight(index, false);
          continue;
        }
        if (P == 156 && N > 0) {
          TLP_List rows;
          for (int k = 1; k <= N; ++k) rows.push_back(TLP_Row{156, static_cast<qint16>(k), 1, QStringLiteral("0")});
          if (config->SetParameterValues(rows) == 0) FormFuncs::Delay(1000);
        }
        for (int i = 1; i <= N; ++i) {
          if (P == 95) {
            // The comm ports: the one the program talks through is never written.
            const DeviceLinkFacts* facts = data->as<DeviceLinkFacts>();
            if (!facts || !download::isPortInUse95(i, facts->KivCommPort())) {
              if (!ownStep(i, &frmDownloadConfiguration::DownloadCommPortParms_960)) return stopped();
            }
            s.op.step();
            continue;
          }
          if (P == 16 || P == 96) {
            fstParameters = true;
            continue;
          }
          if (P == 97) {
            fstRegisterTags = true;
            continue;
          }
          if (P == 14) {
            const ConfigReplyCache* reply = data->as<ConfigReplyCache>();
            if (reply && download::isPortInUse14(type, i, reply->KivConfig(85))) {
              s.op.step();
              continue;
            }
          }
          if (P == 19) {
            if (type == 10) {
              label(5, QStringLiteral("#") + QString::number(i));
              s.op.yield();
              const std::optional<PointValues> values = file.GetPointData(19, static_cast<qint16>(i), true);
              const int at = values ? indexOfKey(*values, keyOf(19, 7)) : -1;
              if (at >= 0) {
                TLP_List row{TLP_Row{19, static_cast<qint16>(i), 7, values->at(at).second}};
                if (config->SetParameterValues(row) != 0) {
                  setStatus(kFailed, kRed);
                  if (!goOnAfterRefusal(19, i)) return stopped();
                } else {
                  anyWritten = true;
                }
              }
            } else if (type == 8 || type == 4 || type == 5) {
              label(4, QString());
              label(5, QString());
            } else {
              if (!ownStep(i, &frmDownloadConfiguration::DownloadHistoryParameters_452)) return stopped();
            }
            s.op.step();
            continue;
          }
          if (P == 124) break;
          label(5, QStringLiteral("#") + QString::number(i));
          s.op.yield();
          if (stopNow()) break;
          std::optional<PointValues> values = file.GetPointData(P, static_cast<qint16>(i), true);
          if (!values || values->isEmpty()) continue;
          if (P == 177) {
            if (!download::writes177(type, fileProtocol)) continue;
            if (download::drops177Parameter68(type, fileProtocol, fileFormat)) {
              const int at = indexOfKey(*values, keyOf(177, 68));
              if (at >= 0) values->removeAt(at);
            }
          }
          if (P == 117) {
            const int at = indexOfKey(*values, keyOf(117, 8));
            if (at >= 0) (*values)[at].second = download::floor117Parameter8(values->at(at).second);
          }
          if (P == 92 || P == 103 || P == 115 || P == 145) {
            if (!WriteSpecialPoint(P, i, *values, hooks)) return stopped();
            continue;
          }
          if (!writePoint(P, i, *values)) return stopped();
        }

        // What follows a point type's points.
        if (P == 121 && !(s.family == download::Family::Kiv960 && ticked(34)) &&
            download::writes137After121(type, version)) {
          const std::optional<PointValues> values = file.GetPointData(137, 1, true);
          if (values && values->size() > 18) {
            // A file whose point holds fewer than the 171 values writes the ones it has.
            TLP_List rows;
            for (int p = 18; p <= 170; ++p) {
              const int at = indexOfKey(*values, keyOf(137, p));
              if (at >= 0) rows.push_back(TLP_Row{137, 1, static_cast<qint16>(p), values->at(at).second});
            }
            const qint16 result = rows.empty() ? qint16(0) : config->SetParameterValues(rows);
            s.op.yield();
            if (result != 0) {
              setStatus(kFailed, kRed);
              if (!goOnAfterRefusal(137, 1)) return stopped();
            } else if (!rows.empty()) {
              anyWritten = true;
            }
          }
        }
        if (P == 177) {
          DownloadWiHartNetworkParams(refused);
          endWarmStart = true;
        }
        if (P == 17 && type == 10 && rt::versionAtLeast(version, QStringLiteral("1.20"))) {
          DownloadSoftPointFiles(refused);
          anyWritten = true;
        }
        if (P == 173) DownloadNetConfigFile(refused);
        if (P == 124) {
          static const qint16 kHistoryPoints[] = {125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 142, 143};
          for (qint16 H : kHistoryPoints) {
            if (stopNow()) {
              loopEnded = true;
              break;
            }
            const int M = counts.count(H) ? counts[H] : 0;
            if (M > 0) pointTypeLine(H);
            for (int k = 1; k <= M; ++k) {
              label(5, QStringLiteral("#") + QString::number(k));
              s.op.yield();
              if (stopNow()) break;
              std::optional<PointValues> values = file.GetPointData(H, static_cast<qint16>(k), true);
              if (!values || values->isEmpty()) continue;
              if (!writePoint(H, k, *values)) return stopped();
            }
          }
        }
        highlight(index, false);
        if (P == 175) {
          DownloadRtuNetworkParams(refused);
          endWarmStart = true;
        }
        if (loopEnded) break;
      }
    }

    // --- FST parameters and register tags, after every other item ---
    const qint16 fstType = devfamily::isFlagship(type) ? 96 : 16;
    const auto fstStep = [&](qint16 p, const QString& caption, bool resetsStep) {
      const int N = counts.count(p) ? counts[p] : 0;
      int itemIndex = -1;
      for (const ui::CheckBox* box : items)
        if (box->Tag() == QString::number(p)) {
          itemIndex = box->Index();
          break;
        }
      if (N > 0) {
        label(4, caption);
        highlight(itemIndex, true);
      }
      for (int k = 1; k <= N; ++k) {
        label(5, QStringLiteral("#") + QString::number(k));
        s.op.yield();
        std::optional<PointValues> values = file.GetPointData(p, static_cast<qint16>(k), true);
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
      highlight(itemIndex, false);
      return true;
    };
    const auto fstCodeStep = [&] {
      const qint16 codeTag = static_cast<qint16>(-fstType);
      const int N = counts.count(codeTag) ? counts[codeTag] : 0;
      int itemIndex = -1;
      for (const ui::CheckBox* box : items)
        if (box->Tag() == QString::number(codeTag)) itemIndex = box->Index();
      if (N > 0) {
        label(4, QStringLiteral("FST Code"));
        highlight(itemIndex, true);
      }
      TLP_List sizes;
      for (int k = 1; k <= N; ++k) {
        label(5, QStringLiteral("#") + QString::number(k));
        s.op.yield();
        qint16 length = 0;
        FstSkip skipped = FstSkip::None;
        if (DownloadFstCode(static_cast<qint16>(k), length, skipped)) {
          sizes.push_back(TLP_Row{fstType, static_cast<qint16>(k), 25, QString::number(length)});
          anyWritten = true;
        } else {
          // The FST is not in the device: the run goes on with the next
          // one, and but for a No ends failed.
          const QString name = QStringLiteral("FST %1").arg(k);
          switch (skipped) {
            case FstSkip::CompileErrors: notCompiled << name; break;
            case FstSkip::Refused: refused << name; break;
            case FstSkip::Error: inError << name; break;
            case FstSkip::Declined: declined << name; break;
            case FstSkip::None: break;
          }
        }
        s.op.step();
      }
      // The code lengths go into the file together.
      if (!sizes.empty()) file.SetParameterValues(sizes);
      highlight(itemIndex, false);
    };
    if (!stopNow()) {
      if (fstCode) fstCodeStep();
      if (fstParameters && !fstStep(fstType, QStringLiteral("FST Parameters"), true)) return stopped();
      if (fstRegisterTags && !fstStep(97, QStringLiteral("FST Register Tags"), false)) return stopped();
    }

    logEvent();

    if (s.op.cancelled()) {
      setStatus(QStringLiteral("Download Configuration CANCELLED."), kYellow);
      s.cancelled = true;
      return false;
    }
    if (s.downloadFailed) return false;
    if (type == 10) {
      setStatus(QStringLiteral("Waiting for Warm Start to complete ..."), QColor());
      KivSupport_230::WarmStart_230(*view);
    } else if ((type == 6 || type == 15) && endWarmStart) {
      setStatus(QStringLiteral("Waiting for Warm Start to complete ..."), QColor());
      KivSupport_960::WarmStart_960(*view);
    }
    setStatus(QStringLiteral("Waiting for Reconnect to complete ..."), QColor());
    clsKiv* kiv = dynamic_cast<clsKiv*>(config);
    if (!kiv || !kiv->Reconnect(*view)) {
      setStatus(QStringLiteral("Reconnect to device after Download Configuration FAILED."), kRed);
      s.downloadFailed = true;
      return false;
    }
    label(4, QString());
    label(5, QString());
    if (anyFailed()) return failRefused();
    bar.setValue(bar.Max());
    setStatus(QStringLiteral("Download Configuration COMPLETED."), kGreen);
    return true;
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(win::frmDownloadConfiguration.toString() + QStringLiteral(":DownloadConfig Error "), e), ui::Buttons::OK,
               ui::Icon::Warning);
    setStatus(kFailed, kRed);
    s.downloadFailed = true;
    return false;
  }
}
