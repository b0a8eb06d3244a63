// The module update of a Marlix 237's module tab: the image and the ticked
// modules checked and the update confirmed, a warm start and reconnect of
// the controller, then each ticked module through its boot loader (boot
// mode, erase, image blocks, the way out of boot mode) with its status word,
// and a last warm start and reconnect. An application module also keeps its
// points (saved before, written back after), is uninstalled before its
// erase, and takes the displays its image carries and the image's sub-type.
#include "firmware/form_steps.h"
#include "device/module_types.h"
#include "dictionary/point_type_numbers.h"
#include "firmware/frm_update_firmware_233.h"

#include <QApplication>
#include <QFile>
#include <functional>
#include <QFileInfo>
#include <QPalette>
#include <algorithm>
#include <map>
#include <numeric>

#include "app/clock.h"
#include "device/device_session.h"
#include "dictionary/config_source.h"
#include "firmware/module_boot_loader.h"
#include "firmware/small_image.h"
#include "firmware/status_colours.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "ui/interaction.h"
#include "views/views.h"
#include "formkit/write_failure.h"

namespace {

using rt::kCrLf;
constexpr qint16 kInstallParameter = 0;
// The installed module type (a UINT8) of a slot whose module is uninstalled.
const ParameterValue kNoModule(ValueType::ofCode(kDataTypeUINT8, 1), qint64(0));
constexpr int kHeaderWords = 128;
constexpr int kDisplays = 8;


QColor toolTipColour() { return QApplication::palette().color(QPalette::ToolTipBase); }

QByteArray readAt(const QString& path, qint64 offset, qint64 length) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || !file.seek(offset)) return {};
  return file.read(length);
}

}  // namespace

struct frmUpdateFirmware_233::ModuleUpdateRun {
  int tab = 0;
  ModuleTabInfo info;
  const firmware::ModuleKind* kind = nullptr;
  bool application = false;
  QString path;
  firmware::ImageFileHeaderRecord header;
  qint64 downloadLength = 0;
  std::vector<int> rows;  // the ticked rows, in order
  bool success = false;   // the row's flag
  bool everyRow = true;
  firmware::UpdateHost host;
  // The application module's points: the point types of the first ticked
  // module, each type's count, and each point as it was read (none: unread).
  std::vector<qint16> pointTypes;
  std::map<int, int> counts;
  std::vector<std::optional<PointValues>> saved;
};

void frmUpdateFirmware_233::moduleStepFailed(const QString& text) {
  setStatus(text, QColor());
  warn(text);
}

namespace {

// Why the image file cannot be sent as its header describes it (empty: it can).
QString imageRefusal(const firmware::ImageFileHeaderRecord& h, qint64 downloadLength, bool application, qint64 fileSize) {
  if (h.size < 0) return QStringLiteral("The image size in the file's header is negative.");
  qint64 displays = 0;
  if (application) {
    for (qint32 d : h.displaySizes) {
      if (d > 0xFFFF) return QStringLiteral("A display of the image is larger than 65535 bytes.");
      if (d > 0) displays += d;
    }
    if (h.appSubType < 0 || h.appSubType > 255)
      return QStringLiteral("The image's sub-type %1 is outside 0 to 255.").arg(h.appSubType);
  }
  if (kHeaderWords + downloadLength + displays > fileSize)
    return QStringLiteral("The image file is shorter than its header says.");
  return {};
}

}  // namespace

// The image, the ticked rows and the person's confirmation; false (its
// message shown) when the run must not start.
bool frmUpdateFirmware_233::moduleRunAccepted(ModuleUpdateRun& run) {
  const firmware::FormSteps<frmUpdateFirmware_233> self(this);
  QString notValid;
  if (!moduleImageChosen(run.path, notValid)) return false;
  const auto header = firmware::readImageHeader230(run.path);
  if (!header) {
    warn(notValid);
    return false;
  }
  run.header = *header;
  run.downloadLength = static_cast<qint64>(run.header.size) + run.kind->recordExtra;
  const QString refusal = imageRefusal(run.header, run.downloadLength, run.application, QFileInfo(run.path).size());
  if (!refusal.isEmpty()) {
    warn(notValid + kCrLf + kCrLf + refusal);
    return false;
  }
  // The module's boot loader finds a bad image only once its flash is erased: the check comes first.
  if (const QString problem = firmware::imageFileChecksumProblem(run.path); !problem.isEmpty()) {
    warn(notValid + kCrLf + kCrLf + problem);
    return false;
  }
  if (!tickedModuleRows(run.tab, run.info.ModuleCount, run.rows)) return false;
  if (!confirmUpdateStart(QStringLiteral("Confirm Update"))) return false;
  return static_cast<bool>(self);
}

bool frmUpdateFirmware_233::UpdateModuleFirmware_230() {
  const firmware::FormSteps<frmUpdateFirmware_233> self(this);
  ModuleUpdateRun run;
  return firmware::runSteps(this, QStringLiteral("UpdateModuleFirmware_230"), [&] {
    if (!beginModuleRun(run.tab, run.path)) return false;
    run.info = mModuleTabs[static_cast<size_t>(run.tab)];
    run.kind = &firmware::moduleKind237(run.info.ModuleType);
    run.application = run.info.ModuleType == moduletype::kApplication;

    // Everything is checked and confirmed before the controller is touched.
    if (!moduleRunAccepted(run) || !self) return false;

    // The controller starts afresh; the reconnect may refill the boxes.
    run.host = makeHost();
    std::vector<QString> texts;
    for (int i = 0; i <= kModuleTabs + 1; ++i) texts.push_back(TextBox(i).Text());
    if (!firmware::warmStartAndWait(run.host, true)) {
      if (self) moduleStepFailed(QStringLiteral("Perform Warm Start FAILED."));
      return false;
    }
    if (!self) return false;
    if (!firmware::reconnectDevice(run.host)) {
      if (self) moduleStepFailed(QStringLiteral("Perform Reconnect FAILED."));
      return false;
    }
    if (!self) return false;
    for (int i = 0; i <= kModuleTabs + 1; ++i) TextBox(i).setText(texts[static_cast<size_t>(i)]);

    if (run.application) saveAppPoints(run);
    const int block = run.kind->blockSize;
    qint64 blocks = (run.downloadLength + block - 1) / block;
    if (run.application)
      for (qint32 d : run.header.displaySizes)
        if (d > 0) blocks += (d + firmware::kDisplayBlock - 1) / firmware::kDisplayBlock;
    ProgressBar().setMax(static_cast<int>(std::max<qint64>(1, blocks * static_cast<qint64>(run.rows.size()))));

    for (int r : run.rows) {
      const bool updated = updateModuleRow(run, r);
      self.check();
      if (!updated) run.everyRow = false;
    }

    if (run.application) {
      app::delay(3000);
      self.check();
      ParameterList uninstall;
      for (int r : run.rows)
        uninstall.push_back({{pointtype::kModule, static_cast<qint16>(run.info.Slots[static_cast<size_t>(r)] + 1),
                              kInstallParameter},
                             kNoModule});
      if (ConfigSource* config = mParentView->Config()) FormFuncs::tellWriteFailure(config->WriteValues(uninstall));
      self.check();
    }
    if (firmware::warmStartAndWait(run.host, true) && self && firmware::reconnectDevice(run.host) && self)
      GetFirmwareInfo_230();
    self.check();
    if (run.application) restoreAppPoints(run);
    self.check();

    // The closing box speaks for every row.
    return closeModuleRun(run.everyRow, run.everyRow ? QStringLiteral("Firmware Update procedure COMPLETED.")
                                                     : QStringLiteral("Firmware Update procedure FAILED."));
  });
}

bool frmUpdateFirmware_233::closeModuleRun(bool success, const QString& text) {
  ui::FormRef<frmUpdateFirmware_233> self(this);
  if (success)
    ui::msgBox(text, ui::Buttons::OK, ui::Icon::Information);
  else
    warn(text);
  if (self) setStatus(QString(), QColor());
  return true;
}

bool frmUpdateFirmware_233::updateModuleRow(ModuleUpdateRun& run, int row) {
  const firmware::FormSteps<frmUpdateFirmware_233> self(this);
  const int index = (run.tab - 1) * kRowsPerTab + row;
  const int slot = run.info.Slots[static_cast<size_t>(row)];
  setStatusWord(index, QStringLiteral("UPDATING..."), toolTipColour());
  run.success = true;
  const bool done = moduleBootSteps(run, slot) && (!run.application || appDisplaySteps(run, slot));
  self.check();
  setStatusWord(index, done ? QStringLiteral("UPDATED") : QStringLiteral("FAILED"), done ? firmware::kGreen : firmware::kRed);
  return done;
}

bool frmUpdateFirmware_233::moduleBootSteps(ModuleUpdateRun& run, int slot) {
  const firmware::FormSteps<frmUpdateFirmware_233> self(this);
  auto fail = [&](const QString& text) {
    moduleStepFailed(text);
    run.success = false;
    return false;
  };
  auto unknownState = [&](int state) {
    return fail(QStringLiteral("Module reported boot state %1, which the update does not know.").arg(state));
  };
  const QByteArray image = readAt(run.path, kHeaderWords, run.downloadLength);
  if (image.size() != run.downloadLength) return fail(QStringLiteral("The image file ends inside its image."));
  firmware::ModuleBootLoader loader(mParentView, slot);

  setStatus(QStringLiteral("Sending Read-Module-Boot-Mode message..."), QColor());
  std::optional<firmware::ModuleInformation> info = loader.ReadModuleInformation();
  self.check();
  if (!info) return fail(QStringLiteral("Send Read-Module-Boot-Mode message FAILED."));
  if (info->bootState > firmware::kBootFailure) return unknownState(info->bootState);
  if (info->bootState != firmware::kBootMode) {
    setStatus(QStringLiteral("Sending Enter-Boot-Mode message..."), QColor());
    const bool sent = loader.EnterBootMode();
    self.check();
    if (!sent) return fail(QStringLiteral("Send Enter-Boot-Mode message FAILED."));
    self.wait(2000);
    setStatus(QStringLiteral("Sending Read-Boot-Mode message..."), QColor());
    info = loader.ReadModuleInformation();
    self.check();
    if (!info) return fail(QStringLiteral("Send Read-Boot-Mode message FAILED."));
    if (info->bootState > firmware::kBootFailure) return unknownState(info->bootState);
    if (info->bootState != firmware::kBootMode) return fail(QStringLiteral("Module FAILED to enter boot mode."));
  }

  if (run.application) {
    // The module leaves the controller's configuration before its flash goes.
    setStatus(QStringLiteral("Sending Uninstall-Module message..."), QColor());
    const ParameterList uninstall{{{pointtype::kModule, static_cast<qint16>(slot + 1), kInstallParameter}, kNoModule}};
    if (ConfigSource* config = mParentView->Config()) FormFuncs::tellWriteFailure(config->WriteValues(uninstall));
    self.check();
    setStatus(QStringLiteral("Sending Perform-Warm Start message..."), QColor());
    firmware::warmStartAndWait(run.host, true);
    self.check();
  }

  const auto step = [this] { ProgressBar().setValue(std::min(ProgressBar().Value() + 1, ProgressBar().Max())); };
  const QString refused = loader.FlashImage(
      image, static_cast<quint32>(run.header.startAddress), *run.kind,
      {[&self] { self.check(); }, step, [&self](qint64 ms) { self.wait(ms); }},
      [this](const QString& text) { setStatus(text, QColor()); });
  if (!refused.isEmpty()) return fail(refused);
  setStatus(QStringLiteral("Sending Read-Module-Boot-Mode message..."), QColor());
  info = loader.ReadModuleInformation();
  self.check();
  if (!info) return fail(QStringLiteral("Send Read-Module-Boot-Mode message FAILED."));
  if (info->bootState == firmware::kBootMode) return fail(QStringLiteral("Module is still in boot mode."));
  if (info->bootState > firmware::kBootFailure) return unknownState(info->bootState);
  return true;
}

bool frmUpdateFirmware_233::appDisplaySteps(ModuleUpdateRun& run, int slot) {
  const firmware::FormSteps<frmUpdateFirmware_233> self(this);
  auto sending = [this](const QString& step) {
    setStatus(QStringLiteral("Sending ") + step + QStringLiteral("..."), QColor());
  };
  auto fail = [&](const QString& text) {
    moduleStepFailed(text);
    run.success = false;
  };
  firmware::ModuleBootLoader loader(mParentView, slot);
  // A request said before it is sent; its refusal fails the row.
  auto request = [&](const QString& what, const std::function<bool()>& send) {
    sending(what);
    const bool sent = send();
    self.check();
    if (!sent) fail(what + QStringLiteral(" FAILED."));
  };
  const std::array<qint32, kDisplays>& sizes = run.header.displaySizes;
  qint64 position = kHeaderWords + run.downloadLength;
  if (std::accumulate(sizes.begin(), sizes.end(), qint64(0)) > 0)
    request(QStringLiteral("Request to Initialize-Display-Write"), [&] { return loader.InitializeDisplayWrite(); });
  self.wait(100);
  for (int i = 1; i <= kDisplays; ++i) {
    const qint32 d = sizes[static_cast<size_t>(i - 1)];
    if (d <= 0) continue;
    if (run.success) {
      sending(QStringLiteral("Request to Start-Display-Write"));
      const bool started = loader.StartDisplayWrite(d, true);
      self.check();
      if (!started) {
        setStatus(lblStatus().Caption() + QStringLiteral(" FAILED."), QColor());
        warn(QStringLiteral("Request to Start-Display-Write"));
        run.success = false;
      }
    }
    self.wait(100);
    if (run.success) {
      const QByteArray display = readAt(run.path, position, d);
      const QString data = QStringLiteral("Display ") + QString::number(i) + QStringLiteral(" Data");
      if (display.size() != d) fail(QStringLiteral("The image file ends inside display %1.").arg(i));
      const firmware::ModuleBootLoader::ImageHooks hooks{
          [&self] { self.check(); },
          [this] { ProgressBar().setValue(std::min(ProgressBar().Value() + 1, ProgressBar().Max())); },
          [&self](qint64 ms) { self.wait(ms); }};
      if (run.success && !loader.SendDisplay(display, hooks, [&] { sending(data); }))
        fail(QStringLiteral("Send ") + data + QStringLiteral(" FAILED."));
      if (run.success)
        request(QStringLiteral("Request to Finalize-Display-Write"), [&] { return loader.FinalizeDisplayWrite(); });
    }
    self.wait(500);
    if (run.success)
      request(QStringLiteral("Request to Verify-Display-Write"), [&] { return loader.VerifyDisplayWrite(); });
    position += d;
  }
  if (run.success && run.info.SubType != run.header.appSubType)
    request(QStringLiteral("Request to Write-Module-Subtype"),
            [&] { return loader.WriteModuleSubtype(run.header.appSubType); });
  return run.success;
}

// --- the application module's points ---------------------------------------------------------

void frmUpdateFirmware_233::saveAppPoints(ModuleUpdateRun& run) {
  const firmware::FormSteps<frmUpdateFirmware_233> self(this);
  setStatus(QStringLiteral("Saving point configuration..."), QColor());
  ConfigSource* config = mParentView->Config();
  if (!config) throw rt::Error(rt::kObjectNotSet);
  // The point types the parent view's tree found behind the first ticked module.
  const int slot = run.info.Slots[static_cast<size_t>(run.rows.front())];
  for (qint16 p : mParentView->ModuleSlots()[static_cast<size_t>(slot)].channelPointTypes)
    if (p > 0) run.pointTypes.push_back(p);
  for (qint16 p : run.pointTypes) {
    const int c = config->NumPoints(p, true);
    if (c > 0 && p <= 255) run.counts[p] = c;
  }
  for (qint16 p : run.pointTypes) {
    const auto it = run.counts.find(p);
    if (it == run.counts.end()) continue;
    for (int k = 1; k <= it->second; ++k) {
      run.saved.push_back(FormFuncs::tellReadFailure(config->GetPointData(p, static_cast<qint16>(k))));
      self.check();
      if (!run.saved.back())
        warn(QStringLiteral("Save configuration point type ") + QString::number(p) + QStringLiteral(", logical ") +
             QString::number(k - 1) + QStringLiteral(" FAILED."));
    }
  }
}

void frmUpdateFirmware_233::restoreAppPoints(ModuleUpdateRun& run) {
  const firmware::FormSteps<frmUpdateFirmware_233> self(this);
  setStatus(QStringLiteral("Restoring point configuration..."), QColor());
  ConfigSource* config = mParentView->Config();
  DeviceSession* session = mParentView->as<DeviceSession>();
  if (!config || !session) throw rt::Error(rt::kObjectNotSet);
  size_t entry = 0;
  for (qint16 p : run.pointTypes) {
    const auto it = run.counts.find(p);
    if (it == run.counts.end()) continue;
    const int now = config->NumPoints(p, true);
    for (int k = 1; k <= it->second; ++k, ++entry) {
      // A point that could not be saved has nothing to give back.
      if (k > now || entry >= run.saved.size() || !run.saved[entry]) continue;
      const qint16 result = FormFuncs::tellWriteFailure(session->SetPointData(p, static_cast<qint16>(k), *run.saved[entry]));
      self.check();
      if (result != 0)
        warn(QStringLiteral("Restore point type ") + QString::number(p) + QStringLiteral(", logical ") +
             QString::number(k - 1) + QStringLiteral(" FAILED."));
    }
  }
}
