// frmPIMdata_234: the controls, the module read and its decode, the switch
// table, the buttons, the fixed one-second scan and the close deferred to
// the end of a read.
#include "forms/modules/frm_pim_data_234.h"

#include "app/clock.h"
#include "device/device_requests.h"
#include "device/kiv_log_support.h"
#include "formkit/control_arrays.h"
#include "runtime/date_time.h"
#include "runtime/format.h"
#include "shell/registry.h"
#include "forms/window_ids.h"
#include "ui/controls.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "ui/rotation_picture.h"
#include "views/views.h"
#include "runtime/line_break.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using controlarray::kTextBox;
using controlarray::kLabel;
const QString kButton = controlarray::kCommandButton;
// The scan button swaps between these two captions. What a click does is decided by scanState_,
// not by the caption it shows.
const QString kAutoScanCaption = QStringLiteral("Aut&o Scan");
const QString kStopScanCaption = QStringLiteral("St&op Scan");

// The dial's size (twips) and the boxes' width.
constexpr int kDialTwips = 1125;
constexpr int kBoxTwips = 2200;
constexpr int kCaptionTwips = 2600;

// Flags of the module's status byte.
constexpr int kCounterclockwise = 128;
// The two not-installed flags work in reverse: a set bit means the input is absent. A status byte
// of 0 therefore reads as clockwise, both inputs present and both converters OK.
constexpr int kP1NotInstalled = 32;
constexpr int kP2NotInstalled = 16;
constexpr int kP1AdError = 8;
constexpr int kP2AdError = 4;
// A rotation deviation of 255 leaves its box empty, while a deviation of 0 is shown as "0".
constexpr int kDeviationNone = 255;
constexpr int kLastPosition = 39;

}  // namespace

frmPIMdata_234::frmPIMdata_234() : ui::Form(win::frmPIMdata_234.toString()) {
  setCaption(QStringLiteral("Pulse Interface Module Data"));
  build();
  timer_.onTimeout = [this] { Timer1_Timer(); };
}

// The box indexes given here are the ones showModuleData writes to, so renumbering a row means
// changing both. Boxes 8 and 9 have no label of their own: they are the A/D boxes to the right of
// 6 and 7.
void frmPIMdata_234::build() {
  const auto row = [this](int index, const char* caption) {
    beginRow();
    addLabel(kLabel, index, QString::fromLatin1(caption)).setWidth(kCaptionTwips);
    ui::TextBox& b = addTextBox(kTextBox, index);
    b.setWidth(kBoxTwips);
    b.setLocked(true);
    b.setBackColor(ui::kColorButtonFace);
    end();
  };
  row(0, "Revision :");
  row(1, "Build Date :");
  row(2, "Last Rotation Time (sec) :");
  row(3, "Rotation Deviation (%) :");
  row(4, "Unexpected Switch Counts :");

  beginRow();
  beginFrame(QStringLiteral("Frame"), 0, QStringLiteral("Status"));
  const auto status = [this](int label, const char* caption, int box, int second) {
    beginRow();
    addLabel(kLabel, label, QString::fromLatin1(caption)).setWidth(1500);
    for (int b : {box, second}) {
      // The Direction row passes -1 because it has no second box.
      if (b < 0) continue;
      ui::TextBox& t = addTextBox(kTextBox, b);
      t.setWidth(1500);
      t.setLocked(true);
      t.setBackColor(ui::kColorButtonFace);
    }
    end();
  };
  status(5, "Direction :", 5, -1);
  status(6, "P1 Installed :", 6, 8);
  status(7, "P2 Installed :", 7, 9);
  end();

  beginFrame(QStringLiteral("Frame"), 1, QStringLiteral("Rotation Position :"));
  ui::PictureBox& host = addPictureBox(QStringLiteral("Picture1Host"), -1);
  const int side = ui::twipsToPixels(kDialTwips);
  host.label()->setFixedSize(side, side);
  auto* hostLayout = new QVBoxLayout(host.label());
  hostLayout->setContentsMargins(0, 0, 0, 0);
  // The dial becomes a child of the host's label, and Qt deletes it along with that parent. dial_
  // is only a plain pointer for access and must not be deleted.
  dial_ = new ui::RotationPicture(host.label());
  dial_->setObjectName(QStringLiteral("Picture1"));
  dial_->setToolTip(QStringLiteral("Double-click for the switch table"));
  dial_->DblClick = [this] { Picture1_DblClick(); };
  hostLayout->addWidget(dial_);
  end();
  end();

  beginRow(true);
  for (const auto& [index, caption] : {std::pair{kButtonAutoScan, kAutoScanCaption},
                                       std::pair{kButtonUpdate, QStringLiteral("    &Update")},
                                       std::pair{kButtonCancel, QStringLiteral("    Cancel")}}) {
    ui::CommandButton& b = addCommandButton(kButton, index, caption);
    // The index is copied into the lambda because the loop's variable is gone by the time a button
    // is clicked.
    b.Click = [this, i = index] { cmdButton_Click(i); };
  }
  end();
  cmdButton(kButtonCancel).setCancel(true);
  // Empty until the first good read.
  for (int i = 0; i <= 9; ++i) TextBox(i).setText(QString());
}

// Finds the form by searching the application's top-level widgets, so no global pointer has to be
// kept in step. During the first read the form is not visible yet, so the result is null until
// ShowTheForm reaches Show.
frmPIMdata_234* frmPIMdata_234::shown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = dynamic_cast<frmPIMdata_234*>(w); f && f->isVisible()) return f;
  return nullptr;
}

// Reads the module before the form becomes visible. busy_ stays set for that read, so button
// clicks are ignored and formQueryUnload turns a close into a request that is carried out
// afterwards.
void frmPIMdata_234::ShowTheForm(qint16, qint16 Mode) {
  ui::FormRef<frmPIMdata_234> self(this);
  // The module answers only a connected device: a configuration file has none to read.
  if (!mParentView || !mParentView->as<DeviceRequests>()) {
    ui::msgBox(QStringLiteral("The pulse interface module can only be read from a connected device."),
               ui::Buttons::OK, ui::Icon::Warning);
    if (self) Unload();
    return;
  }
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  busy_ = true;
  scanState_ = 0;
  armed_ = false;
  unloadRequested_ = false;
  timer_.stop();
  GetFormData();
  // The form may have been destroyed while the read was waiting. No member may be touched before
  // this check, and the same holds after the other calls to GetFormData.
  if (!self) return;
  busy_ = false;
  ui::setScreenMousePointer(ui::MousePointer::Default);
  if (unloadRequested_) {
    Unload();
    return;
  }
  // Reached after a failed read too; the form then opens with its boxes still empty, and Update
  // can try again.
  Show(Mode == 1);
}

void frmPIMdata_234::GetFormData() {
  // One read at a time: an Update pressed while a scan tick waits for the module does nothing.
  if (inRead_) return;
  DeviceRequests* device = mParentView ? mParentView->as<DeviceRequests>() : nullptr;
  if (!device) return;
  ui::FormRef<frmPIMdata_234> self(this);
  // The flag is cleared on the success path and in the catch block below. A path that left it set
  // would block later reads, from both Update and the scan.
  inRead_ = true;
  try {
    const pim::ModuleRead read = pim::readModule(*device);
    if (!self) return;
    inRead_ = false;
    // A failed exchange, a failure of the module or a module still working
    // leave the form as it was.
    if (read.outcome == pim::ReadOutcome::Ready) showModuleData(read.data);
  } catch (const rt::Error& e) {
    if (!self) return;
    inRead_ = false;
    ui::msgBox(Name() + QStringLiteral("GetFormData Error ") + QString::number(e.number()) + rt::kCrLf +
                   e.description(),
               ui::Buttons::OK, ui::Icon::Warning);
  }
}

// Decodes one good read into the boxes. For example, flags 152 (128 + 16 + 8) give
// Counterclockwise, P1 installed with a red "A/D Error", and P2 "No" with its A/D box hidden.
void frmPIMdata_234::showModuleData(const pim::ModuleData& m) {
  TextBox(5).setText((m.flags & kCounterclockwise) ? QStringLiteral("Counterclockwise") : QStringLiteral("Clockwise"));
  const auto input = [this, &m](int installedBox, int adBox, int notInstalled, int adError) {
    if (m.flags & notInstalled) {
      TextBox(installedBox).setText(QStringLiteral("No"));
      TextBox(adBox).setVisible(false);
      return;
    }
    TextBox(installedBox).setText(QStringLiteral("Yes"));
    ui::TextBox& ad = TextBox(adBox);
    // An earlier read may have hidden this box when the input was reported absent, so it has to be
    // made visible again.
    ad.setVisible(true);
    const bool error = (m.flags & adError) != 0;
    ad.setText(error ? QStringLiteral("A/D Error") : QStringLiteral("A/D OK"));
    ad.setBackColor(error ? ui::kColorRed : ui::kColorWindow);
  };
  input(6, 8, kP1NotInstalled, kP1AdError);
  input(7, 9, kP2NotInstalled, kP2AdError);

  // The minor revision is padded to two digits, so major 2 and minor 5 show as "2.05", which
  // cannot be mistaken for 2.50.
  TextBox(0).setText(QString::number(m.revisionMajor) + QLatin1Char('.') +
                     QStringLiteral("%1").arg(m.revisionMinor, 2, 10, QLatin1Char('0')));

  // The two-digit year as the calendar's rule reads it; fields beyond their
  // range carry into the next larger unit.
  QDateTime built;
  const QDate day = rt::dateSerial(m.buildYear, m.buildMonth, m.buildDay);
  // The time is added as seconds instead of being built as a QTime, which would reject an hour of
  // 25. Here 25 hours simply run into 01:00 of the next day. A date that stays invalid falls back
  // to 1 January 1970.
  if (day.isValid())
    built = rt::naiveDateTime(day).addSecs(static_cast<qint64>(m.buildHour) * 3600 + m.buildMinute * 60 + m.buildSecond);
  if (!built.isValid()) built = rt::naiveDateTime(QDate(1970, 1, 1));
  TextBox(1).setText(KivReadWriteSupport::userDateTimeText(built));

  // The time arrives in hundredths of a second: 1234 is shown as 12.34.
  const float seconds = static_cast<float>(m.rotationTime) / 100.0f;
  TextBox(2).setText(rt::formatNumber(seconds, QStringLiteral("0.00")));
  TextBox(3).setText(m.rotationDeviation == kDeviationNone ? QString() : QString::number(m.rotationDeviation));
  TextBox(4).setText(QString::number(m.unexpectedSwitchCounts));
  // Kept for the switch table, which a double click on the dial formats from this copy without
  // asking the module again.
  lastRead_ = m;
  // Positions above 39 are drawn as 39, so the dial is not handed a value past its last position.
  dial_->setPosition(std::min<int>(m.rotationPosition, kLastPosition));
}

QString frmPIMdata_234::switchTableText() const {
  QString text;
  for (const auto& row : lastRead_.switches) {
    // Values are padded to two digits to keep the columns aligned: 7 becomes "07". A value of 100
    // or more takes three digits and shifts the rest of its row.
    for (std::uint8_t v : row) text += QStringLiteral("  %1").arg(v, 2, 10, QLatin1Char('0'));
    text += rt::kCrLf;
  }
  return text;
}

void frmPIMdata_234::Picture1_DblClick() {
  ui::msgBox(switchTableText(), ui::Buttons::OK, ui::Icon::Information);
}

// Handles one click at a time: busy_ is held until the end, and a click arriving meanwhile returns
// at once. Closing is left to the last line, after busy_ is cleared, because formQueryUnload would
// otherwise cancel it.
void frmPIMdata_234::cmdButton_Click(int index) {
  if (busy_) return;
  ui::FormRef<frmPIMdata_234> self(this);
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  bool close = false;
  switch (index) {
    case kButtonCancel:
      if (inTick_) {
        // The tick that is reading closes the form when it ends.
        armed_ = false;
        unloadRequested_ = true;
      } else {
        close = true;
      }
      break;
    case kButtonUpdate: GetFormData(); break;
    case kButtonAutoScan:
      if (scanState_ == 1) StopAutoScan();
      else StartAutoScan();
      break;
    default: break;
  }
  if (!self) return;
  // Pending events are handled while busy_ is still set, so clicks that piled up during a read are
  // dropped instead of starting another one. One of these events may destroy the form, hence the
  // second check.
  app::doEvents();
  if (!self) return;
  busy_ = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  // A close asked for while Update read closes the form now that the read has ended.
  if (close || (unloadRequested_ && !inTick_)) Unload();
}

// The first scan read comes one interval after the click, not at once. Update is disabled for as
// long as the scan is on.
void frmPIMdata_234::StartAutoScan() {
  cmdButton(kButtonAutoScan).setCaption(kStopScanCaption);
  cmdButton(kButtonUpdate).setEnabled(false);
  scanState_ = 1;
  timer_.start(kScanIntervalMs);
  armed_ = true;
}

void frmPIMdata_234::StopAutoScan() {
  // When Stop is pressed during a tick's read, stopping the timer is not enough, since the tick
  // would start it again. The cleared armed_ is what Timer1_Timer checks before restarting.
  armed_ = false;
  timer_.stop();
  cmdButton(kButtonAutoScan).setCaption(kAutoScanCaption);
  cmdButton(kButtonUpdate).setEnabled(true);
  scanState_ = 0;
}

void frmPIMdata_234::Timer1_Timer() {
  // Skips a timeout that arrives after the scan was stopped, or while another read is still
  // waiting for the module.
  if (!armed_ || inTick_ || inRead_) return;
  ui::FormRef<frmPIMdata_234> self(this);
  inTick_ = true;
  // The timer rests during the read, so a slow module cannot make timeouts pile up.
  timer_.stop();
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  GetFormData();
  if (!self) return;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  // The next read starts a second after this one ended; a scan stopped meanwhile stays stopped.
  if (armed_) timer_.start(kScanIntervalMs);
  inTick_ = false;
  // If a button click is still being handled, the unload is left to the end of cmdButton_Click,
  // which sees inTick_ cleared and closes the form.
  if (unloadRequested_ && !busy_) Unload();
}

void frmPIMdata_234::formQueryUnload(bool& cancel, int) {
  if (inTick_ || busy_) {
    // A close during a read is carried out when the read ends.
    unloadRequested_ = true;
    // Disarming keeps the tick in progress from restarting the timer before the deferred close
    // takes place.
    armed_ = false;
    cancel = true;
  }
}

// Stops the scan before letting go of the view, so no later tick looks for a device through an
// empty pointer.
void frmPIMdata_234::formUnload(bool&) {
  armed_ = false;
  timer_.stop();
  mParentView.reset();
}

void registerPulseInterfaceModuleForm(WindowRegistry& registry) {
  registry.addWindow({win::frmPIMdata_234, WindowKind::Modal, kOpensForView, -1, [](const WindowOpenRequest& r) {
                        if (!r.view) return false;
                        auto* form = new frmPIMdata_234();
                        form->mParentView = r.view;
                        // Both arguments are optional. Without them the point is 1 and the mode is
                        // 1, which opens the form modal.
                        const qint16 point = r.args.size() > 0 ? static_cast<qint16>(r.args[0].toInt()) : 1;
                        const qint16 mode = r.args.size() > 1 ? static_cast<qint16>(r.args[1].toInt()) : 1;
                        form->ShowTheForm(point, mode);
                        return true;
                      }});
}
