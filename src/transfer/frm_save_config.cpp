// The save configuration window: preparation of the target file, the timer
// that starts the run, Start and Close/Cancel, the Weights and Measures check,
// the run itself (SaveConfig) and the device event-log entries after it.
#include "transfer/frm_save_config.h"
#include "formkit/write_failure.h"
#include "formkit/failure_sentence.h"
#include "dictionary/device_families.h"
#include "runtime/line_break.h"
#include "formkit/control_arrays.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <optional>
#include <set>

#include "app/clock.h"
#include "app/long_operation.h"
#include "app/program_context.h"
#include "app/timer.h"
#include "db/connection.h"
#include "db/file_lock.h"
#include "db/recordset.h"
#include "db/whole_file.h"
#include "device/kiv_fst_support.h"
#include "device/kiv_log_support.h"
#include "device/program_user.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "dictionary/tlp_text.h"
#include "displays/keypad_image.h"
#include "fst/fst_text_source.h"
#include "link/device_text.h"
#include "link/line_state.h"
#include "link/wire_work.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "shell/tree_window.h"
#include "transfer/config_file_writer.h"
#include "transfer/device_file_copy.h"
#include "transfer/device_file_names.h"
#include "transfer/dictionary_rows.h"
#include "transfer/run_window.h"
#include "views/config_file_tables.h"
#include "ui/form_growth.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/config_file_format.h"
#include "views/file_data_960.h"
#include "views/file_fst_support.h"
#include "views/views.h"
#include "transfer/shared_windows.h"
#include "device/device_logs.h"
#include "device/flagship_points.h"
#include "device/user_display_source.h"
#include "dictionary/feature_support.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/user_display_tables.h"
#include "dictionary/user_programs.h"

namespace {

const QString kFormName = transferwin::frmSaveConfig().toString();
const QString kFailed = QStringLiteral("Save configuration FAILED.");
using rt::kCrLf;
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);
// The pause before the run starts, in which a person sees the window open
// (and can still cancel); an unattended command-line save, which nobody
// watches, starts at once.
constexpr qint64 kStartDelayMs = 1500;
constexpr qint16 kFstPointTypeFlagship = 96;
constexpr qint16 kFstPointTypeOther = 16;

void reportFormError(const QString& procedure, const rt::Error& e) {
  ui::msgBox(rt::errorReportText(kFormName + QLatin1Char(':') + procedure + QStringLiteral(" Error "), e),
             ui::Buttons::OK, ui::Icon::None);
}

// True when the file system cannot hold the name: a name longer than a
// folder entry allows (the temporary name beside it adds its own few
// characters), or a whole path beyond what the system opens.
bool tooLong(const QFileInfo& target) {
  const QByteArray name = QFile::encodeName(target.fileName());
  const QByteArray whole = QFile::encodeName(target.absoluteFilePath());
  return name.size() + 12 > NAME_MAX || whole.size() + 12 >= PATH_MAX;
}

// A failure already put in words that name the file and what to do.
class WordedFailure : public rt::Error {
 public:
  using rt::Error::Error;
};

// Replaces the target with the finished file in one step.
void putInPlace(db::WholeFile& work) {
  try {
    work.commit();
  } catch (const rt::Error& e) {
    throw WordedFailure(75, QStringLiteral("Can't overwrite ") + work.target() + kCrLf + QStringLiteral("because ") +
                                e.description() + QStringLiteral(". The earlier file is kept as it was."));
  }
}

// The words of a failure that the disk caused while `target` was written,
// naming the file and what to do; empty for any other failure.
QString diskFailureWords(const QString& target, const rt::Error& e) {
  constexpr int kDiskFull = 3513;
  const QString& why = e.description();
  const bool full = e.number() == kDiskFull || why.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)));
  const bool quota = why.contains(QString::fromLocal8Bit(std::strerror(EDQUOT)));
  if (!full && !quota) return {};
  return QStringLiteral("Can't save ") + target + kCrLf +
         (full ? QStringLiteral("because the disk is full. ") : QStringLiteral("because the disk quota is used up. ")) +
         QStringLiteral("Free some space on it, or save to another disk, and try again. ") +
         (QFileInfo(target).isFile() ? QStringLiteral("The earlier file is kept as it was.")
                                     : QStringLiteral("Nothing was saved."));
}

// Tells a failure of the save of `target`: in words where the file or its
// disk caused it, else as the routine's error report.
void reportSaveError(const QString& procedure, const QString& target, const rt::Error& e) {
  if (dynamic_cast<const WordedFailure*>(&e)) {
    ui::msgBox(e.description(), ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  if (const QString words = diskFailureWords(target, e); !words.isEmpty()) {
    ui::msgBox(words, ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  reportFormError(procedure, e);
}

// True when a view of the program has `path` open.
bool openInAView(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  const auto same = [&](const QString& other) {
    if (other.isEmpty()) return false;
    if (QFileInfo(other).absoluteFilePath() == QFileInfo(path).absoluteFilePath()) return true;
    return !canonical.isEmpty() && QFileInfo(other).canonicalFilePath() == canonical;
  };
  for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) {
    if (!v) continue;
    if (const auto* file = dynamic_cast<const clsFileData_960*>(v->ConfigData()); file && same(file->FileName))
      return true;
    if (const ShellTreeWindow* tree = treeWindowOf(*v); tree && same(tree->Tag())) return true;
  }
  return false;
}

}  // namespace

// What the form and its run share; it outlives the form when a caller still
// reads the outcome after the form was unloaded.
struct frmSaveConfig::State {
  std::shared_ptr<clsView> view;
  QString file;      // the target
  std::shared_ptr<db::WholeFile> workFile;  // the prepared file; null once put in place or removed
  qint32 kivHeaderId = 0;
  KivReadWriteSupport::KivHeaderRecord header;
  std::vector<qint16> pointTypes{-1};
  bool cancelled = false;
  bool failed = false;
  // The run: busy while it goes, the user's Cancel, one progress step per
  // point and per FST; the print's stop and a cancelled collection stop its
  // point loop.
  app::LongOperation op;
  bool lastResult = false;
  bool firmwareUpdate = false;
  bool upgradingHardware = false;
  bool commandLineAutoSave = false;
  bool askedToCancel = false;
  std::shared_ptr<FstTextSource> fstEditor;
  QColor statusColour;
};

// One save run (SaveConfig): reads the device through the view's Config and
// writes every row into `path` in one transaction. The form's labels are
// reached through a guarded handle, so a run whose window went away goes on
// unseen.
class frmSaveConfig::Run {
 public:
  Run(frmSaveConfig* form, std::shared_ptr<State> state) : form_(form), s_(std::move(state)) {
    s_->op.onProgress = [form = form_](int done, int total) {
      if (!form) return;
      ui::ProgressBar& bar = form->control<ui::ProgressBar>(QStringLiteral("ProgressBar"));
      if (done == 0) {
        bar.setValue(0);
        bar.setMax(total);
        return;
      }
      bar.setValue(std::min(done, bar.Max()));
      bar.widget()->repaint();
    };
  }
  ~Run() { s_->op.onProgress = nullptr; }

  // `publish` puts the committed file in place. True when the run completed.
  bool SaveConfig(const QString& path, const std::function<void()>& publish) {
    State& s = *s_;
    try {
      status(QString(), QColor());
      setProgress(0);
      if (!s.view) throw rt::Error(91, QStringLiteral("The view is closed."));
      clsView& view = *s.view;
      // The view's window may close while the run yields: its device object
      // and metadata are held until the run ends (its reads then fail).
      const std::shared_ptr<ConfigSource> configHeld = view.ConfigShared();
      const std::shared_ptr<ConfigDataStore> dataHeld = view.ConfigDataShared();
      ConfigSource* config = configHeld.get();
      ConfigDataStore* data = dataHeld.get();
      if (!config || !data) throw rt::Error(91, QStringLiteral("The view has no device."));
      const qint16 kivType = view.KivType();

      transfer::ConfigFileWriter writer(path);
      // A point's rows are stored while the next request is on the wire;
      // what is still queued when the run ends goes with the writer.
      const wirework::Scope storing;
      storeError_.reset();
      const bool saveFsts = countWork(view, *config);

      const qint32 id = writer.addUpload(s.kivHeaderId, s.header.Operator, s.header.TimeUploaded);
      const ConfigReplyCache& reply = supported(data->as<ConfigReplyCache>());
      writer.addRawConfig(id, ConfigFileFormat::storedConfig(reply), ConfigFileFormat::storedPosition(reply));

      // A point type listed twice (a user point type of a dictionary type's
      // number) is saved once: a file holds each point's parameter once.
      std::set<qint16> saved;
      for (qint16 pointType : s.pointTypes) {
        if (!s.op.goOn() || s.failed) break;
        if (pointType == 92 || !saved.insert(pointType).second) continue;
        savePointType(writer, id, view, *config, *data, pointType);
      }

      saveDisplays(writer, id, view, *config, *data);
      if (devfamily::isMarlix233(kivType) && !s.op.cancelled() && !s.failed) saveUserPrograms(writer, id, *data);
      if (devfamily::isKiv960(kivType) &&
          devfamily::atLeast(data->KivProtocolVersion, devfamily::version::kKeypadDisplay960) && !s.op.cancelled() &&
          !s.failed)
        saveKeypadDisplay(writer, id, *config);
      if (saveFsts && !s.op.cancelled() && !s.failed) saveFstRows(writer, view, *config);
      if (!s.op.cancelled() && !s.failed) storeQueued();
      return finish(writer, publish);
    } catch (const rt::Error& e) {
      reportSaveError(QStringLiteral("SaveConfig"), s.file, e);
      status(kFailed, kRed);
      s.failed = true;
      closeCaption();
      return false;
    }
  }

 private:
  // One step per point whose parameters are saved and one per FST: the
  // types the run skips add none, so the bar moves evenly to its end. True
  // when the device holds FSTs to save.
  bool countWork(clsView& view, ConfigSource& config) {
    State& s = *s_;
    int total = 0;
    bool saveFsts = false;
    std::set<qint16> counted;
    for (qint16 pointType : s.pointTypes) {
      if (!counted.insert(pointType).second || pointType == 92) continue;
      // The view's own device is counted, whichever view is active.
      const int n = config.NumPoints(pointType, true);
      if (pointType == kFstPointTypeOther || pointType == kFstPointTypeFlagship) {
        total += n;
        saveFsts = true;
      }
      if (n > 0 && DbSupport::NumParameters(view, pointType) > 0) total += n;
    }
    if (total > 0) s.op.setTotal(total);
    return saveFsts;
  }

  // Every point of a point type, then the device files that go with it.
  void savePointType(transfer::ConfigFileWriter& writer, qint32 id, clsView& view, ConfigSource& config,
                     ConfigDataStore& data, qint16 pointType) {
    State& s = *s_;
    if (DbSupport::NumParameters(view, pointType) == 0) return;
    const qint16 count = config.NumPoints(pointType, true);
    if (count == 0) return;
    const QString description = DbSupport::PointTypeParameterName(view, pointType, -1).PointTypeDescription;
    // Which parameters hold a TLP, looked up once for all points of the type
    // and shared by the stores queued for them.
    auto tlp = std::make_shared<std::vector<bool>>();
    for (const DbSupport::ParameterDataDef& def : DbSupport::GetPointTypeDataDefs(&data, pointType))
      tlp->push_back(def.dataType.toUpper() == QLatin1String("TLP"));
    const std::shared_ptr<const std::vector<bool>> isTlp = std::move(tlp);
    if (transfer::knownPointType(data, pointType)) label(4, QString::number(pointType) + QStringLiteral(" - ") + description);

    for (qint16 n = 1; n <= count; ++n) {
      if (!s.op.yield()) break;
      // The point's number shows once its first request is on the wire.
      wirework::queue([this, n] { label(5, QStringLiteral("#") + QString::number(n)); });
      const std::optional<PointValues> values = FormFuncs::tellReadFailure(config.GetPointData(pointType, n, true));
      throwStoreError();
      if (!values) {
        status(QStringLiteral("Read device parameters FAILED.  Save configuration terminated."), kRed);
        // A lost line has been told in its own box; the status line keeps
        // the failure.
        if (!(view.ViewType() == kViewOnline && linkstate::lineLost()))
          ui::msgBox(QStringLiteral("Read device parameters FAILED for point type ") + QString::number(pointType) +
                         QStringLiteral(" - ") + description,
                     ui::Buttons::OK, ui::Icon::None);
        s.failed = true;
        break;
      }
      if (values->isEmpty()) {
        app::doEvents();
        continue;
      }
      queuePoint(writer, id, view, config, pointType, n, *values, isTlp);
    }
    // The type's last point is stored before anything else is read.
    if (!s.failed && !s.op.cancelled()) storeQueued();
    deviceFileSteps(writer, id, view, pointType);
    app::doEvents();
  }

  // One point's values, each under the parameter its key names, queued to be
  // stored (with the point's progress step) once the next request is on the
  // wire. A value that cannot be stored fails the run at its next read.
  void queuePoint(transfer::ConfigFileWriter& writer, qint32 id, clsView& view, ConfigSource& config, qint16 pointType,
                  qint16 n, const PointValues& values, const std::shared_ptr<const std::vector<bool>>& isTlp) {
    const qint16 stored = pointType == 84 ? supported(config.as<FlagshipPointMap>()).Logical84to85(n) : n;
    // A point of point type 84 is stored under its I/O channel's number; one without is no point to store.
    if (stored < 1)
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("Point %1 of point type 84 has no I/O channel.").arg(n));
    wirework::queue([this, &writer, &view, id, pointType, stored, values, isTlp] {
      if (storeError_) return;
      try {
        status(QStringLiteral("Saving ..."), QColor());
        s_->op.step();
        for (const auto& [key, text] : values) {
          // Each value goes to the parameter its key names: a file's point
          // lists only the rows it holds, so a gap must not shift the rest.
          const qint16 parameter = ConfigFileFormat::parameterOfKey(key, pointType);
          if (pointType == 91 && parameter == 81) continue;
          QString value = text;
          if (parameter >= 0 && static_cast<std::size_t>(parameter) < isTlp->size() &&
              (*isTlp)[static_cast<std::size_t>(parameter)]) {
            const TLPRecord tlp = FormFuncs::ParseTLPOrThrow(&view, value);
            value = ConfigFileFormat::tlpValueText(tlp);
          }
          writer.addParameter(id, pointType, stored, parameter, value);
        }
      } catch (const rt::Error& e) {
        storeError_ = e;
      }
    });
  }

  // The first failure of a queued store ends the run, as its own write would have.
  void throwStoreError() {
    if (storeError_) throw *storeError_;
  }
  // Stores what is still queued, now.
  void storeQueued() {
    wirework::run();
    throwStoreError();
  }

  void saveUserPrograms(transfer::ConfigFileWriter& writer, qint32 id, ConfigDataStore& data) {
    label(4, QStringLiteral("User Program Information."));
    label(5, QString());
    for (qint16 p = 0; p <= 4; ++p) {
      label(5, QStringLiteral("#") + QString::number(p + 1));
      writer.addUserProgram(id, p, supported(data.as<UserProgramNames>()).UserProgramName(p));
    }
  }

  void saveKeypadDisplay(transfer::ConfigFileWriter& writer, qint32 id, ConfigSource& config) {
    label(4, QStringLiteral("Keypad Display"));
    label(5, QString());
    QByteArray image;
    UserDisplaySource& source = supported(config.as<UserDisplaySource>());
    const bool read = source.ReadKivKeypadDisplay_960(image);
    // The save goes on without a keypad display the device's reply could not give.
    if (!read) {
      if (const rt::Failure* failure = source.keypadFailure(); failure && !FormFuncs::readFailureText(failure).isEmpty())
        ui::msgBox(QStringLiteral("The keypad display could not be read from the device: %1\n\nThe file holds no "
                                  "keypad display.")
                       .arg(failure->sentence),
                   ui::Buttons::OK, ui::Icon::Warning);
    }
    // A damaged display is still saved as the device holds it; the person hears of it.
    if (read) {
      const QString problem = keypad::imageProblem(image, QStringLiteral("The device's keypad display"));
      if (!problem.isEmpty()) ui::msgBox(problem, ui::Buttons::OK, ui::Icon::Warning);
    }
    writer.addKeypadDisplay(id, read ? std::optional<QByteArray>(image) : std::nullopt);
  }

  // A cancelled or failed run leaves the target as it was; a whole one is put in place.
  bool finish(transfer::ConfigFileWriter& writer, const std::function<void()>& publish) {
    State& s = *s_;
    if (s.op.cancelled()) {
      status(QStringLiteral("Save configuration CANCELLED."), kYellow);
      s.cancelled = true;
      closeCaption();
      return false;
    }
    if (s.failed) {
      status(kFailed, kRed);
      closeCaption();
      return false;
    }
    writer.commit();
    publish();
    if (ui::ProgressBar* bar = progress()) bar->setValue(bar->Max());
    status(QStringLiteral("Save configuration COMPLETED."), kGreen);
    closeCaption();
    return true;
  }

  frmSaveConfig* form() const { return form_ ? form_.data() : nullptr; }
  void label(int index, const QString& text) {
    if (frmSaveConfig* f = form()) transfer::setRunText(f->control<ui::Label>(controlarray::kLabel, index), text);
  }
  void status(const QString& text, const QColor& colour) {
    s_->statusColour = colour;
    if (frmSaveConfig* f = form()) f->setStatus(text, colour);
  }
  void closeCaption() {
    if (frmSaveConfig* f = form())
      f->control<ui::CommandButton>(controlarray::kCommandButton, 1).setCaption(QStringLiteral("&Close"));
  }
  ui::ProgressBar* progress() {
    frmSaveConfig* f = form();
    return f ? &f->control<ui::ProgressBar>(QStringLiteral("ProgressBar")) : nullptr;
  }
  void setProgress(int value) {
    if (ui::ProgressBar* bar = progress()) bar->setValue(std::clamp(value, bar->Min(), bar->Max()));
  }

  // The device files that belong to a configuration are saved after the
  // points of their point type:
  //   - point type 122 on device type 10: the programming-suite resource files;
  //   - point type 17 on device type 10 from protocol version "1.20": the
  //     soft point description files;
  //   - point type 173: the network configuration file "net.cfg".
  // A listed file that is not read fails the save: no file completes with
  // one of them missing (a device without "net.cfg" holds none to miss).
  void deviceFileSteps(transfer::ConfigFileWriter& writer, qint32 id, clsView& view, qint16 pointType) {
    State& s = *s_;
    if (s.op.cancelled() || s.failed) return;
    const qint16 kivType = view.KivType();
    const bool resources = pointType == 122 && devfamily::isMarlix237(kivType);
    const bool softPoints =
        pointType == 17 && devfamily::isMarlix237(kivType) && devfamily::atLeast(view.KivProtocolVersion(), QStringLiteral("1.20"));
    // A configuration file's view keeps its device files in the file itself.
    if (const auto* file = dynamic_cast<const clsFileData_960*>(view.ConfigData())) {
      if (!file->cnConfigDB) return;
      const ConfigFileTables source(*file->cnConfigDB);
      if (resources && source.resourceFileCount() > 0)
        for (const ConfigFileTables::DeviceFile& f : source.resourceFiles()) writer.addResourceFile(id, f.name, f.bytes);
      if (softPoints && source.softPointFileCount() > 0)
        for (const ConfigFileTables::DeviceFile& f : source.softPointFiles())
          writer.addSoftPointFile(transfer::softPointFileId(f.name), f.name, f.bytes);
      if (pointType == 173)
        if (const std::optional<QByteArray> net = source.netConfigFile()) writer.setNetConfigFile(*net);
      return;
    }
    const transfer::StatusLine line = [this](int index, const QString& text) { label(index, text); };
    bool ok = true;
    if (resources) ok = transfer::SaveZefraResourceFiles(writer, id, &view, line);
    if (softPoints) ok = transfer::SaveSoftPointFiles(writer, &view, line);
    if (pointType == 173) ok = transfer::SaveNetConfigFile(writer, &view, line);
    if (!ok) {
      status(QStringLiteral("Read device file FAILED.  Save configuration terminated."), kRed);
      s.failed = true;
    }
  }

  void saveDisplays(transfer::ConfigFileWriter& writer, qint32 id, clsView& view, ConfigSource& config,
                    ConfigDataStore& data) {
    State& s = *s_;
    if (s.op.cancelled() || s.failed) return;
    const qint16 kivType = view.KivType();
    int last = -1;
    if (devfamily::isFlagship(kivType)) {
      last = 245;
    } else if ((devfamily::isMarlix233(kivType) &&
                devfamily::atLeast(view.KivProtocolVersion(), devfamily::version::kSavedDisplays233)) ||
               devfamily::isMarlix237(kivType)) {
      last = 39;
      if (devfamily::isMarlix237(kivType) &&
          devfamily::atLeast(data.KivProtocolVersion, devfamily::version::kDisplays78_237))
        last = 77;
      if (config.NumPoints(94, true) > 6) last += 12;
    }
    if (last < 0) return;
    label(4, QStringLiteral("User Program Displays."));
    label(5, QString());
    for (int d = 0; d <= last; ++d) {
      label(5, QStringLiteral("#") + QString::number(d + 1));
      const UserDisplayTables& tables = supported(data.as<UserDisplayTables>());
      QString name = tables.KivDisplayName(d);
      if (devfamily::isFlagship(kivType)) name = name.left(transfer::kDisplayNameColumnSize);
      const qint16 type = tables.KivDisplayType(d);
      std::optional<QByteArray> image;
      if (type < 255) {
        QByteArray bytes;
        const rt::Outcome read = supported(config.as<UserDisplaySource>()).ReadKivDisplay_960(static_cast<qint16>(d), bytes);
        if (read.ok()) {
          image = bytes;
        } else if (const rt::Failure* failure = read.failure()) {
          // The save goes on; the file holds the display's name without its image.
          ui::msgBox(QStringLiteral("Display %1 could not be read from the device: %2\n\nThe file holds the "
                                    "display without its image.")
                         .arg(d + 1)
                         .arg(failure->sentence),
                     ui::Buttons::OK, ui::Icon::Warning);
        }
      }
      writer.addDisplay(id, static_cast<qint16>(d), name, type, tables.KivDisplayPointType(d), image);
    }
  }

  void saveFstRows(transfer::ConfigFileWriter& writer, clsView& view, ConfigSource& config) {
    State& s = *s_;
    const qint16 pointType = KivFstSupport::FstPointType(view.KivType());
    const qint16 n = config.NumPoints(pointType, false);
    if (n <= 0) return;
    label(4, QStringLiteral("FST Version Info and Code."));
    const auto fail = [&](qint16 fst, const char* what, const rt::Outcome& read) {
      const QString text = QStringLiteral("Read FST ") + QString::number(fst) + QLatin1String(what);
      // A lost line has been told in its own box; the status line keeps
      // the failure.
      if (!(view.ViewType() == kViewOnline && linkstate::lineLost()))
        ui::msgBox(FormFuncs::withReadReason(text, read.failure()), ui::Buttons::OK, ui::Icon::None);
      s.failed = true;
    };
    // A configuration file's view keeps its FSTs in the file itself. A
    // device's code sizes are read in one request; when that fails they are
    // read one by one, so that the message names the FST that fails.
    const auto* file = dynamic_cast<const clsFileData_960*>(view.ConfigData());
    std::vector<qint32> sizes;
    if (!file && KivFstSupport::ReadFstCodeSizes(view, n, sizes) != 0) sizes.clear();
    for (qint16 fst = 1; fst <= n; ++fst) {
      label(5, QStringLiteral("#") + QString::number(fst));
      std::optional<FileFstSupport::StoredFst> stored;
      qint32 size = 0;
      if (file) {
        stored = FileFstSupport::ReadStoredFst(*file, fst);
        size = stored ? static_cast<qint32>(stored->code.size()) : 0;
      } else if (static_cast<std::size_t>(fst) <= sizes.size()) {
        size = sizes[static_cast<std::size_t>(fst - 1)];
      } else if (const rt::Outcome read = KivFstSupport::ReadFstCodeSize(view, fst, size); !read.ok()) {
        return fail(fst, " code size - FAILED", read);
      }
      if (size < 1) {
        s.op.step();
        continue;
      }
      QString version, description;
      QByteArray code(size, '\0');
      if (stored) {
        version = stored->version;
        description = stored->description;
        code = stored->code;
      } else {
        if (const rt::Outcome read = KivFstSupport::ReadFstVersionInfo(view, fst, version, description); !read.ok())
          return fail(fst, " version info - FAILED", read);
        if (const rt::Outcome read = KivFstSupport::ReadFstCode(view, fst, size, code); !read.ok())
          return fail(fst, " code - FAILED", read);
      }
      s.op.step();
      const qint64 row = writer.addFst(fst, version, description, code);
      if (stored) {
        if (!stored->text.isEmpty()) writer.setFstText(row, stored->text);
        continue;
      }
      // The text as the editor decodes the code, from a hidden editor on the
      // device's view made when the first FST needs it.
      if (!s.fstEditor) s.fstEditor = makeHiddenFstEditor(s.view);
      if (!s.fstEditor) continue;
      const QString text = s.fstEditor->GetFstText(fst, code, size);
      if (text.isEmpty())
        ui::msgBox(QStringLiteral("FST ") + QString::number(fst) +
                       QStringLiteral(" could not be decoded: the configuration file keeps its code without its text."),
                   ui::Buttons::OK, ui::Icon::Warning);
      else
        writer.setFstText(row, text);
    }
  }

  QPointer<frmSaveConfig> form_;
  // The first queued store that failed.
  std::optional<rt::Error> storeError_;
  std::shared_ptr<State> s_;
};

frmSaveConfig::frmSaveConfig()
    : ui::Form(kFormName), state_(std::make_shared<State>()), timer1_(std::make_unique<app::Timer>()) {
  state_->op.setStopCheck([state = state_.get()] { return state->askedToCancel || gCancelCollection(); });
  setCaption(QStringLiteral("Save Configuration"));
  // Each line: its fixed caption, then the text the run writes, which takes
  // the rest of the line's width.
  struct Line {
    int caption;
    const char* captionText;
    int text;
    const char* firstText;
  };
  const Line lines[] = {{6, "File :", 7, "File Name"},
                        {0, "Status :", 3, "Action"},
                        {1, "Point Type :", 4, "Point Type"},
                        {2, "Point Number :", 5, "Point Number"}};
  std::vector<QLabel*> captions;
  for (const Line& line : lines) {
    beginRow();
    QLabel* caption = addLabel(controlarray::kLabel, line.caption, QString::fromLatin1(line.captionText)).label();
    caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    captions.push_back(caption);
    addLabel(controlarray::kLabel, line.text, QString::fromLatin1(line.firstText));
    end();
  }
  addProgressBar(QStringLiteral("ProgressBar"));
  beginRow(true);
  addCommandButton(controlarray::kCommandButton, 0, QStringLiteral("&Start"));
  addCommandButton(controlarray::kCommandButton, 1, QStringLiteral("&Close"));
  end();
  // The texts line up beside the widest caption.
  int captionWidth = 0;
  for (QLabel* caption : captions) captionWidth = std::max(captionWidth, caption->sizeHint().width());
  for (QLabel* caption : captions) caption->setFixedWidth(captionWidth);
  transfer::steadyRunTexts(*this, {3, 4, 5, 7}, 380);
  for (const Line& line : lines) {
    QWidget* text = control(controlarray::kLabel, line.text).widget();
    if (QBoxLayout* row = ui::boxHolding(formLayout(), text)) row->setStretchFactor(text, 1);
  }
  // A long path, status or point type name wraps.
  transfer::wrapRunTexts(*this, {3, 4, 5, 7});
  // The bar spans the window, however wide a person makes it.
  ui::widenWithWindow(*this, control(QStringLiteral("ProgressBar")));
  control(controlarray::kCommandButton, 0).Click = [this] { cmdButton_Click(0); };
  control(controlarray::kCommandButton, 1).Click = [this] { cmdButton_Click(1); };

  Form_Load = [this] { Form_Load_(); };
  transfer::runWindowEvents(*this, *timer1_, state_->op, [this] { Timer1_Timer(); }, [this] {
    state_->view.reset();
    state_->fstEditor.reset();
    state_->workFile.reset();
  });
}

frmSaveConfig::~frmSaveConfig() = default;

void frmSaveConfig::Form_Load_() {
  state_->upgradingHardware = false;
  for (int i : {3, 4, 5, 7}) transfer::setRunText(control<ui::Label>(controlarray::kLabel, i), QString());
  control<ui::ProgressBar>(QStringLiteral("ProgressBar")).setValue(0);
}

bool frmSaveConfig::UpgradingHardware() const { return state_->upgradingHardware; }
void frmSaveConfig::UpgradingHardware(bool on) { state_->upgradingHardware = on; }
bool frmSaveConfig::m_AskedToCancel() const { return state_->askedToCancel; }
void frmSaveConfig::m_AskedToCancel(bool on) { state_->askedToCancel = on; }
void frmSaveConfig::mFstEditor(std::shared_ptr<FstTextSource> editor) { state_->fstEditor = std::move(editor); }
QColor frmSaveConfig::statusColour() const { return state_->statusColour; }
bool frmSaveConfig::busy() const { return state_->op.busy(); }

void frmSaveConfig::setStatus(const QString& text, const QColor& colour) {
  state_->statusColour = colour;
  transfer::showRunStatus(*this, text, colour);
}

bool frmSaveConfig::GetPointTypeList() {
  try {
    ConfigDataStore* data = state_->view ? state_->view->ConfigData() : nullptr;
    if (!data || !data->rsKivPointTypes) throw rt::Error(91, QStringLiteral("The view has no point types."));
    db::Recordset rows = data->rsKivPointTypes->Clone();
    if (rows.RecordCount() > 0) {
      std::vector<qint16> list;
      for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
        list.push_back(rt::cInt(rows.Fields(QStringLiteral("PointType")).Value().toDouble()));
      state_->pointTypes = std::move(list);
    }
    return true;
  } catch (const rt::Error& e) {
    reportFormError(QStringLiteral("GetPointTypeList"), e);
    return false;
  }
}

bool frmSaveConfig::prepareWorkFile(bool readHeader) {
  State& s = *state_;
  const QString& path = s.file;
  const auto refuse = [&](const QString& text) {
    ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning);
    return false;
  };
  std::shared_ptr<db::WholeFile> work;
  try {
    const QFileInfo target(path);
    if (openInAView(path))
      return refuse(QStringLiteral("Can't overwrite ") + path + kCrLf +
                    QStringLiteral("because the file is currently open."));
    if (path.isEmpty() || !target.absoluteDir().exists())
      return refuse(QStringLiteral("Can't create ") + path + kCrLf +
                    QStringLiteral("because the path is invalid or not found."));
    if (tooLong(target))
      return refuse(QStringLiteral("Can't create ") + path + kCrLf + QStringLiteral("because the path is too long."));
    if (target.isDir())
      return refuse(QStringLiteral("Can't overwrite ") + path + kCrLf + QStringLiteral("because it is a folder."));
    if (!QFileInfo(target.absolutePath()).isWritable())
      return refuse(QStringLiteral("Can't create ") + path + kCrLf +
                    QStringLiteral("because its folder is read-only."));
    // A file without write permission is read-only, whatever rights the program runs with.
    constexpr QFile::Permissions kAnyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (target.exists() && (!target.isFile() || !target.isWritable() || !(target.permissions() & kAnyWrite)))
      return refuse(QStringLiteral("Can't overwrite ") + path + kCrLf +
                    QStringLiteral("because the file is currently read-only."));
    if (const QString reason = db::WholeFile::ownerOnlyReason(path); !reason.isEmpty())
      return refuse(QStringLiteral("Can't overwrite ") + path + kCrLf + QStringLiteral("because ") + reason +
                    QStringLiteral(". Save it under another name, or ask that user to replace it."));
    if (!s.view) throw rt::Error(91, QStringLiteral("The view is closed."));

    // An unfinished file goes with `work` when this returns early.
    work = std::make_shared<db::WholeFile>(path);
    if (const QString notice = work->takenOver(); !notice.isEmpty())
      ui::msgBox(notice, ui::Buttons::OK, ui::Icon::Information);
    work->copyDatabase(gTemplateDbFile());
    if (readHeader) {
      // The device's information heads the file: without it nothing is saved.
      const rt::Outcome header = KivReadWriteSupport::GetKivHeader(*s.view, s.header);
      if (!header.ok()) {
        // A lost line has been said once already.
        if (!(s.view->ViewType() == kViewOnline && linkstate::lineLost())) {
          QString why = FormFuncs::failureSentence(header);
          if (why.isEmpty()) why = linkstate::lastFailure();
          ui::msgBox(QStringLiteral("Read device information FAILED.  Save configuration terminated.") +
                         (why.isEmpty() ? QString() : kCrLf + why),
                     ui::Buttons::OK, ui::Icon::Warning);
        }
        return false;
      }
    }
    // The header names the target's kind, not the temporary name's.
    if (!FormFuncs::tellWriteFailure(KivReadWriteSupport::SaveKivHeader(*s.view, work->path(), s.header, s.kivHeaderId, path))
             .ok())
      return false;
    if (!FormFuncs::tellWriteFailure(DbSupport::CopyUserDataInfo(*s.view, work->path())).ok()) return false;
    s.workFile = std::move(work);
    return true;
  } catch (const db::FileInUse& e) {
    // Another copy of the program has the file open or is writing it.
    return refuse(QStringLiteral("Can't overwrite ") + path + kCrLf + QStringLiteral("because ") + e.reason() +
                  QLatin1Char('.'));
  } catch (const rt::Error& e) {
    reportSaveError(QStringLiteral("ShowTheForm"), path, e);
    return false;
  }
}

qint16 frmSaveConfig::ShowTheForm(const std::shared_ptr<clsView>& View, const QString& sFile, bool bFirmwareUpdate,
                                  bool bCommandLineAutoSave) {
  Load();
  std::shared_ptr<State> s = state_;
  timer1_->stop();
  s->view = View;
  s->file = sFile;
  s->firmwareUpdate = bFirmwareUpdate;
  s->commandLineAutoSave = bCommandLineAutoSave;
  s->askedToCancel = false;
  transfer::setRunText(control<ui::Label>(controlarray::kLabel, 7), sFile);
  control<ui::Label>(controlarray::kLabel, 7).label()->setToolTip(sFile);
  s->pointTypes = {-1};
  s->cancelled = s->failed = s->lastResult = false;

  // The runs its timer starts close the window themselves.
  const bool closesItself = bFirmwareUpdate || bCommandLineAutoSave || s->upgradingHardware;
  setClosesItself(closesItself);
  bool ok = GetPointTypeList();
  if (ok) ok = prepareWorkFile(true);
  if (ok) {
    timer1_->start(bCommandLineAutoSave && ui::interaction().unattended() ? 0 : kStartDelayMs);
  } else {
    setStatus(kFailed, kRed);
    s->failed = true;
    // A device whose line was lost is saved only once connected again.
    if (s->view && s->view->ViewType() == kViewOnline && linkstate::lineLost())
      control(controlarray::kCommandButton, 0).setEnabled(false);
    control<ui::CommandButton>(controlarray::kCommandButton, 1).setCaption(QStringLiteral("&Close"));
  }
  // Nobody can close a window whose run never started: it closes after its failure too.
  if (!ok && closesItself && ui::interaction().unattended())
    Unload();
  else
    Show(true);
  // The form may be gone now: only the shared state is read.
  s->workFile.reset();
  if (s->cancelled) return kSaveCancelled;
  if (s->failed) return kSaveFailed;
  return s->lastResult ? kSaveCompleted : kSaveCancelled;
}

void frmSaveConfig::ReportHeader(const KivReadWriteSupport::KivHeaderRecord& header) { reportHeader_ = header; }

bool frmSaveConfig::GetConfiguration(const std::shared_ptr<clsView>& TheView, const QString& sFile, qint32 lKivHeaderID,
                                     const std::vector<qint16>& vList) {
  Load();
  std::shared_ptr<State> s = state_;
  s->header = reportHeader_;
  timer1_->stop();
  s->view = TheView;
  s->file = sFile;
  s->firmwareUpdate = false;
  s->askedToCancel = false;
  s->cancelled = s->failed = s->lastResult = false;
  s->kivHeaderId = lKivHeaderID;
  s->pointTypes = vList;
  // The caller's file is written in one transaction: a run that does not
  // complete leaves nothing of itself in it, and the file is then removed.
  bool result = false;
  if (app::LongOperationRun running(s->op); running.started()) result = Run(this, s).SaveConfig(sFile, [] {});
  if (!result) QFile::remove(sFile);
  s->lastResult = result;
  if (isLoaded()) Unload();
  return result;
}

void frmSaveConfig::Timer1_Timer() {
  timer1_->stop();
  QPointer<frmSaveConfig> self(this);
  std::shared_ptr<State> s = state_;
  cmdButton_Click(0);
  if (self && (s->firmwareUpdate || s->upgradingHardware || s->commandLineAutoSave)) self->Unload();
}

void frmSaveConfig::cmdButton_Click(int Index) {
  std::shared_ptr<State> s = state_;
  QPointer<frmSaveConfig> self(this);
  if (Index == 0) {
    if (s->op.busy()) return;
    control(controlarray::kCommandButton, 0).setEnabled(false);
    control<ui::CommandButton>(controlarray::kCommandButton, 1).setCaption(QStringLiteral("&Cancel"));
    s->cancelled = s->failed = false;

    if (s->view && devfamily::isKiv960L(s->view->KivType())) {
      TLP_List list{TLP_Row{91, 1, 51, {}}};
      ConfigSource* config = s->view->Config();
      const qint16 read = config ? FormFuncs::tellReadFailure(config->GetParameterValues(list)).code() : qint16(-1);
      if (!self) return;
      if (read != 0 || list.empty()) {
        ui::msgBox(QStringLiteral("Error while checking Weights and Measures Status."), ui::Buttons::OK,
                   ui::Icon::None);
        return;
      }
      if (rt::val(list[0].Value) == 1) {
        const ui::Answer answer = ui::msgBox(
            QStringLiteral("The Weights and Measures Switch is currently ON.") + kCrLf +
                QStringLiteral("This may result in issues downloading this configuration to other units in the "
                               "future.") +
                kCrLf + QStringLiteral("Do you want to continue?"),
            ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Confirm Save Configuration"), 2);
        if (!self) return;
        if (answer != ui::Answer::Yes) {
          control<ui::CommandButton>(controlarray::kCommandButton, 1).setCaption(QStringLiteral("&Close"));
          cmdButton_Click(1);
          return;
        }
      }
    }

    ui::setScreenMousePointer(ui::MousePointer::Hourglass);
    s->op.begin();
    // Each run fills a fresh copy of the template: the first one prepared
    // before the form was shown, a later one (Start pressed again) its own.
    bool ready = s->workFile || prepareWorkFile(false);
    bool result = false;
    if (ready) {
      // The run holds its file: a close during the run does not remove it
      // under the run's writer.
      const std::shared_ptr<db::WholeFile> work = std::move(s->workFile);
      result = Run(this, s).SaveConfig(work->path(), [work] { putInPlace(*work); });
    } else {
      s->failed = true;
      if (self) setStatus(kFailed, kRed);
    }
    s->lastResult = result;
    if (result && s->view) {
      // A file's view has no event log to write to.
      DeviceLogs* logs = s->view->as<DeviceLogs>();
      const qint16 kivType = s->view->KivType();
      // The entries' outcome does not change the save's: the file is whole.
      // An entry the device did not take is said, with why.
      bool entered = true;
      try {
        if (logs && devfamily::isFlagship(kivType)) {
          entered = logs->LogKivEvent_960(2, QStringLiteral("Config To File"));
          if (entered) entered = logs->LogKivEvent_960(2, KivReadWriteSupport::GetEventFileName_960(s->file));
        } else if (logs) {
          entered = logs->LogKivEvent(49, 1, 1, gUserName(), KivReadWriteSupport::GetEventFileName(s->file));
        }
      } catch (const rt::Error&) {
        entered = false;
      }
      if (!entered) {
        if (self) setStatus(QStringLiteral("Save configuration COMPLETED; no event entry on the device."), kGreen);
        const QString why = linkstate::lastFailure();
        ui::msgBox(QStringLiteral("The configuration was saved to ") + QDir::toNativeSeparators(s->file) +
                       QStringLiteral(".") + kCrLf + kCrLf +
                       QStringLiteral("The device's event entry for the save was not written") +
                       (why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why),
                   ui::Buttons::OK, ui::Icon::Warning);
      }
    }
    s->op.end();
    ui::setScreenMousePointer(ui::MousePointer::Default);
    if (!self) return;
    // A device whose line was lost is saved again only once connected again.
    const bool lost = s->view && s->view->ViewType() == kViewOnline && linkstate::lineLost();
    control(controlarray::kCommandButton, 0).setEnabled(!lost);
    control<ui::CommandButton>(controlarray::kCommandButton, 1).setCaption(QStringLiteral("&Close"));
    return;
  }

  if (transfer::stopRun(s->op, s->cancelled)) return;
  if (!s->lastResult) s->cancelled = true;
  Unload();
}
