// The single-box series' firmware update form: the image list and
// configuration choices, their checks, Start's save, flash, reconnect and
// restore, and Cancel and Close.
#include "firmware/frm_update_firmware_452.h"

#include <QFile>
#include <QFont>
#include <optional>
#include <vector>

#include "app/clock.h"
#include "firmware/device_restart.h"
#include "firmware/firmware_file_choice.h"
#include "firmware/form_commands.h"
#include "firmware/firmware_screen.h"
#include "firmware/firmware_windows.h"
#include "firmware/flash_download.h"
#include "firmware/intel_hex.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "shell/tree_window.h"
#include "firmware/window_ids.h"
#include "transfer/run_window.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"

#include "dictionary/device_types.h"

namespace {

using rt::kCrLf;
// Compared as text with hexText() of a segment number, so it must keep the form that function
// produces.
const QString kSpecialSegment = QStringLiteral("F000");

void exclaim(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

// The texts go into the structure by position, so their order must follow its fields. They are
// built at the first call and live until the program ends, which keeps the returned reference
// valid for the check, the save and the restore.
const firmware::ConfigStepTexts& configTexts() {
  static const firmware::ConfigStepTexts texts{
      QStringLiteral("Please select a Configuration file."),
      QStringLiteral("Configuration file is not valid for this device type."),
      QStringLiteral("Saving device configuration ..."),
      QStringLiteral("Save device configuration CANCELLED."),
      QStringLiteral("Save device configuration FAILED."),
      QStringLiteral("Save device configuration COMPLETED."),
      QStringLiteral("Restoring device configuration ..."),
      QStringLiteral("Restore device configuration CANCELLED."),
      QStringLiteral("Restore device configuration FAILED."),
      QStringLiteral("Restore device donfiguration COMPLETED."),
  };
  return texts;
}

// One file of the image list, converted.
struct Segment {
  QString name;
  // Starts as a blank segment that the conversion writes into. Before sending, ProgramFlash may
  // also put the segment's address into bytes 24 to 27.
  QByteArray image;
  firmware::HexConversion conversion;
};

}  // namespace

// --- building -----------------------------------------------------------------------------

frmUpdateFirmware_452::frmUpdateFirmware_452() : firmware::UpdateForm(win::frmUpdateFirmware_452.toString()) {
  // The boxes open checked: the last option is that of both.
  lastConfigOption_ = 3;
  // The controls come into being here, so the handlers below cannot be attached any earlier.
  build();
  cmdStart().Click = [this] { cmdStart_Click(); };
  cmdCancel().Click = [this] { cmdCancel_Click(); };
  // The handlers run long after this loop has ended, so each keeps its own copy of i; a reference
  // would point to a variable that no longer exists.
  for (int i : {kConfigBox, kImageBox}) {
    cmdButton(i).Click = [this, i] { cmdButton_Click(i); };
    TextBox(i).LostFocus = [this, i] { TextBox_LostFocus(i); };
  }
  for (int i : {kSaveBox, kRestoreBox}) CheckBox(i).Click = [this] { CheckBox_Click(); };
  transfer::stayWhileRunning(*this, run_);
}

frmUpdateFirmware_452::~frmUpdateFirmware_452() = default;

void frmUpdateFirmware_452::build() {
  beginFrame(QStringLiteral("Frame"), 2, QStringLiteral("Firmware Image to Download"));
  addImageRow(QStringLiteral("&Image File :"), 380);
  addInfoBox(0, 140, QStringLiteral("Courier New"))
      .widget()
      ->setStyleSheet(QStringLiteral("background-color: palette(button);"));
  end();
  addConfigFrame(0, QStringLiteral("Config &File :"), 380, true);
  beginStatusRow(2, 440);
  end();
  addProgressAndButtons(520);
}

void frmUpdateFirmware_452::setStatus(const QString& text) {
  lblStatus().setCaption(text);
  // Paints the label at once. A run works inside the Start handler, and an ordinary repaint would
  // wait until events are processed again.
  lblStatus().label()->repaint();
}

// --- opening and the status texts ------------------------------------------------------------

void frmUpdateFirmware_452::ShowTheForm(qint16 /*iPointNumber*/, qint16 Mode) {
  if (!mParentView) throw rt::Error(91, QStringLiteral("The window has no view."));
  // The flags are cleared at each showing, so a cancel request from an earlier one neither stops a
  // new run nor changes what the Cancel button does.
  mFlashing = false;
  mAfterFlash = false;
  mCancelRequested = false;
  setStatus(QString());
  Show(Mode == 1);
}

void frmUpdateFirmware_452::DownloadCancelled() { setStatus(QStringLiteral("Firmware Update Cancelled.")); }
void frmUpdateFirmware_452::DownloadCompleted() { setStatus(QStringLiteral("Firmware Update sent to device. ")); }
void frmUpdateFirmware_452::DownloadTerminated() { setStatus(QStringLiteral("Firmware Update Terminated.")); }

// Builds texts such as the form's name followed by ":ProgramFlash Error 53", with the description
// on the next line.
void frmUpdateFirmware_452::reportError(const char* place, int number, const QString& description) {
  ui::msgBox(Name() + QLatin1Char(':') + QLatin1String(place) + QStringLiteral(" Error ") + QString::number(number) + kCrLf +
                 description,
             ui::Buttons::OK, ui::Icon::Warning);
}

// --- cancel and close -----------------------------------------------------------------------------

void frmUpdateFirmware_452::cmdCancel_Click() {
  // The button closes the form when nothing runs; during a run it just records the request,
  // because the methods of that run are still using the form. ProgramFlash looks at the flag after
  // a segment's download returns.
  if (mFlashing) {
    setStatus(QStringLiteral("Canceling Firmware Update ..."));
    mCancelRequested = true;
  } else if (mAfterFlash || busy()) {
    mCancelRequested = true;
  } else {
    Unload();
  }
}

// --- file choices and checks --------------------------------------------------------------------------

void frmUpdateFirmware_452::cmdButton_Click(int Index) {
  if (Index != kConfigBox && Index != kImageBox) return;
  const QString chosen = chooseFileFor(Index, QStringLiteral("Firmware Image (*.lst);;All Files (*)"));
  if (chosen.isEmpty()) return;
  TextBox(Index).setText(chosen);
  // Forgetting the checked path makes the list convert again even if the same file is chosen,
  // since its contents may have changed in the meantime.
  if (Index == kImageBox) checkedList_.clear();
  TextBox_LostFocus(Index);
}

void frmUpdateFirmware_452::TextBox_LostFocus(int Index) {
  if (Index != kImageBox) return;
  txtInfo().setText(QString());
  // Every file of the list is converted when it is chosen: a bad record is
  // named now, with its line, not at the download.
  const QString path = TextBox(kImageBox).Text().trimmed();
  if (path.isEmpty() || path == checkedList_) return;
  // Remembered before the result is known, so leaving the box again does not repeat the same
  // refusal. Start does not rely on this: CheckImageFile converts the list anew.
  checkedList_ = path;
  if (const QString refusal = firmware::imageListRefusal(path); !refusal.isEmpty()) exclaim(refusal);
}

bool frmUpdateFirmware_452::CheckImageFile() {
  const QString path = TextBox(kImageBox).Text().trimmed();
  if (path.isEmpty()) {
    exclaim(QStringLiteral("Please select an Image file."));
    TextBox(kImageBox).SetFocus();
    return false;
  }
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  // Nothing is asked of the device for a list whose files do not all convert.
  if (const QString refusal = firmware::imageListRefusal(path); !refusal.isEmpty()) {
    exclaim(refusal);
    return false;
  }
  return true;
}

bool frmUpdateFirmware_452::CheckConfigFile() {
  return configFileAccepted(TextBox(kConfigBox).Text().trimmed(), configTexts());
}

// --- the flash ---------------------------------------------------------------------------------------

bool frmUpdateFirmware_452::ProgramFlash() {
  // Runs in two stages: convert the whole list, then send it segment by segment. The result is
  // true when the last segment has been sent; otherwise the user has been told or the form is
  // gone.
  ui::FormRef<frmUpdateFirmware_452> self(this);
  try {
    const QString listPath = TextBox(kImageBox).Text().trimmed();
    const std::optional<QList<firmware::ImageListEntry>> names = firmware::readImageList(listPath);
    // Both errors end in the handler below, which reports them and sets the Terminated status.
    // Nothing has been sent to the device by then.
    if (!names) throw rt::Error(53, QStringLiteral("File not found"));
    if (names->isEmpty()) throw rt::Error(9, QStringLiteral("Subscript out of range"));
    // Every file is converted before the device is asked anything: a list
    // with one bad file leaves the device's flash as it was.
    txtInfo().setText(QString());
    std::vector<Segment> segments;
    qint64 total = 0;
    std::optional<std::size_t> refused;
    for (const firmware::ImageListEntry& e : *names) {
      Segment s{e.name, firmware::blankSegmentImage(), {}};
      // An entry without a path is not converted and keeps its blank image and a default
      // conversion result.
      if (!e.path.isEmpty()) s.conversion = firmware::convertIntelHex(e.path, s.image, firmware::firmwareHexRules());
      const bool ok = s.conversion.ok();
      // Files that fail are listed too, with size 0. The repaint shows each line while the loop is
      // still running.
      txtInfo().setText(txtInfo().Text() + firmware::segmentListLine(e.name, s.conversion.segment, ok ? s.conversion.size : 0));
      txtInfo().widget()->repaint();
      if (ok) total += s.conversion.size;
      segments.push_back(std::move(s));
      // Keeps the first failure and goes on, so the list in txtInfo is complete: if the second and
      // fourth files fail, this stays 1. An index remains valid when the vector grows, where a
      // pointer to the element might not.
      if (!ok && !refused) refused = segments.size() - 1;
    }
    if (refused) {
      const firmware::HexConversion& c = segments[*refused].conversion;
      // An error number of 0 means the conversion has no error of its own to report, and the
      // general message below stands alone.
      if (c.errorNumber != 0) reportError("Convert_IntelHex_Code", c.errorNumber, c.errorDescription);
      exclaim(QStringLiteral("Convert_IntelHex_Code FAILED."));
      DownloadTerminated();
      return false;
    }
    firmware::UpdateHost host = makeHost();
    firmware::FlashDownload download(host, firmware::firmwareFlashVariant());
    // The progress scale is the sum of all converted sizes, so one bar runs across all segments
    // instead of starting again for each.
    download.startProgress(total);
    const bool specialDevice = devfamily::isMarlix452(mParentView->KivType());
    for (std::size_t i = 0; i < segments.size(); ++i) {
      Segment& s = segments[i];
      const qint32 segment = s.conversion.segment;
      // The separate header stays all zeros unless a Marlix 452 gets segment F000. In that case
      // specialHeader() supplies it and the image itself is left unchanged.
      QByteArray header(firmware::kImageHeaderBytes, '\0');
      if (specialDevice && firmware::hexText(segment) == kSpecialSegment) {
        header = firmware::specialHeader(segment);
      } else {
        // The image's own header carries the segment's address.
        const quint32 linear = static_cast<quint32>(segment) * 16;
        // Writes the linear address into bytes 24 to 27, lowest byte first. Segment 8000 hex times
        // 16 is 80000 hex, stored as 00 00 08 00.
        for (int b = 0; b < 4; ++b) s.image[24 + b] = static_cast<char>((linear >> (8 * b)) & 0xFF);
      }
      const bool sent = download.downloadImage(s.image, s.conversion.size, header);
      flashWrites_ = download.writes();
      if (!self) return false;
      // A cancel that comes while the last segment is programmed stops nothing more: the update is whole.
      if (sent && i + 1 == segments.size()) {
        // Without this the old request would still be set when runStart goes on to reconnect and
        // restore.
        mCancelRequested = false;
        break;
      }
      // Tested before the failure below, so a download that ends unsent after a cancel is reported
      // as cancelled and not as terminated. A cancel during a segment that was still sent stops
      // the run before the next one.
      if (mCancelRequested) {
        exclaim(QStringLiteral("Update Firmware CANCELLED."));
        DownloadCancelled();
        return false;
      }
      if (!sent) {
        DownloadTerminated();
        return false;
      }
    }
    return true;
  } catch (const rt::Error& e) {
    if (!self) return false;
    reportError("ProgramFlash", e.number(), e.description());
    DownloadTerminated();
    return false;
  }
}

// --- Start ---------------------------------------------------------------------------------------

void frmUpdateFirmware_452::setControlsEnabled(bool on) {
  cmdStart().setEnabled(on);
  for (int i : {kConfigBox, kImageBox}) {
    cmdButton(i).setEnabled(on);
    TextBox(i).setEnabled(on);
  }
  for (int i : {kSaveBox, kRestoreBox}) CheckBox(i).setEnabled(on);
  // The loop above has just enabled both Browse buttons; this one goes off again when neither
  // configuration option is chosen.
  if (on) cmdButton(kConfigBox).setEnabled(GetConfigOption() != 0);
  // The caption alone changes here. What a click does is decided by the run flags in
  // cmdCancel_Click.
  cmdCancel().setCaption(on ? QStringLiteral("&Close") : QStringLiteral("&Cancel"));
}

int frmUpdateFirmware_452::reconnect() {
  firmware::UpdateHost host = makeHost();
  firmware::ReconnectOptions options;
  options.tryingText = QStringLiteral("Trying to reconnect to device ...");
  options.alternateRates = false;
  options.attempts = reconnectAttempts;
  // runStart compares the outcome with kCompleted; any other value ends the run before the
  // restore.
  const int outcome = firmware::reconnectAfterFlash(host, options);
  // The device object renews the view in place: the form keeps its own.
  return outcome;
}

void frmUpdateFirmware_452::cmdStart_Click() {
  // Two guards keep a second run from starting inside the first, as Start could be triggered again
  // while events are processed. The run object is local, so it lasts until this method returns, by
  // whichever way.
  if (busy()) return;
  app::LongOperationRun running(run_);
  if (!running.started()) return;
  ui::FormRef<frmUpdateFirmware_452> self(this);
  mCancelRequested = false;
  setStatus(QString());
  // A user without write access changes no firmware, whatever the buttons allow.
  if (refusedReadOnly()) return;
  // Set after the early returns, so none of them has to put the pointer back.
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  try {
    runStart();
  } catch (const rt::Error& e) {
    if (self) reportError("cmdStart_Click", e.number(), e.description());
  }
  if (!self) return;
  // Waiting events are handled before the flags are cleared. A late Cancel click after the flash
  // then records a request instead of closing the form under this method.
  app::doEvents();
  mFlashing = false;
  mAfterFlash = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  setControlsEnabled(true);
}

void frmUpdateFirmware_452::runStart() {
  ui::FormRef<frmUpdateFirmware_452> self(this);
  // Both files are checked before the question is asked, the configuration file first; a refusal
  // leaves the device and the controls as they were.
  if (!CheckConfigFile() || !CheckImageFile()) return;
  if (ui::askBeforeDestroying(QStringLiteral("WARNING: History may be cleared during Firmware Update. ") + kCrLf +
                     QStringLiteral("Do you want to start the Firmware Update process?"),
                 ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Comfirm Update")) != ui::Answer::Yes)
    return;
  if (!self) return;
  setControlsEnabled(false);
  // Read once, after the controls are disabled, so the save before the flash and the restore after
  // it use the same file.
  const QString configFile = TextBox(kConfigBox).Text().trimmed();
  int saved = 0;
  if (CheckBox(kSaveBox).Value() == 1) {
    saved = saveConfigStep(configFile, configTexts());
    if (!self) return;
  }
  bool flashed = false;
  // Zero means that the save succeeded or was not asked for. Any other result skips the flash, so
  // the device is not reprogrammed when a wanted copy of its configuration is lacking.
  if (saved == 0) {
    mFlashing = true;
    mAfterFlash = false;
    flashed = ProgramFlash();
    if (!self) return;
    // Stays set through reconnect and restore until cmdStart_Click clears it, so Cancel keeps
    // recording a request and does not unload the form.
    mAfterFlash = true;
    mFlashing = false;
  }
  cmdCancel().setCaption(QStringLiteral("&Close"));
  // No further message is needed here: the save step or ProgramFlash has already dealt with the
  // reason.
  if (!flashed) return;
  if (reconnect() != firmware::kCompleted || !self) return;
  // The restore talks to the device, so it must wait until the reconnect has completed.
  if (CheckBox(kRestoreBox).Value() == 1) {
    const int restored = restoreConfigStep(configFile, configTexts());
    if (!self) return;
    // The closing message is kept for a run in which all the chosen steps succeeded.
    if (restored != 0) return;
  }
  ui::msgBox(QStringLiteral("Firmware Update COMPLETED."), ui::Buttons::OK, ui::Icon::Information);
}

// --- the screen slot ---------------------------------------------------------------------------

namespace {

// The form is stored under this slot and the window entry refers to it by the same number, so both
// registrations must use this constant.
constexpr int kSlotUpdateFirmware452 = 86;
}  // namespace

void registerFirmware452Window(WindowRegistry& registry) {
  registry.setForm(kSlotUpdateFirmware452,
                   std::make_shared<firmware::FirmwareScreen<frmUpdateFirmware_452>>(win::frmUpdateFirmware_452.toString()));
  // The window may also be opened by a user without write access; cmdStart_Click then turns Start
  // down through refusedReadOnly().
  registry.addWindow({win::frmUpdateFirmware_452, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly,
                      kSlotUpdateFirmware452});
}
