// The small-series firmware form's IEC 62591 module tab: the procedure panel
// that tells the user how to prepare the module's USB flash drive, laid over
// the tab's image selection (the PC sends no image), and Start, which asks,
// hands the upgrade to the module's own procedure with a dot added to the
// status line every 7 seconds, and on success reads the module tabs again.
#include "firmware/frm_update_firmware_233.h"

#include <QGridLayout>
#include <QLayout>
#include <QWidget>

#include "firmware/iec62591_update.h"
#include "firmware/status_colours.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "ui/interaction.h"

namespace {

using rt::kCrLf;
constexpr int kTimer2Ms = 7000;

const char* const kProcedure[] = {
    "1. Create the \"upgrade\" directory at the root of the USB flash drive.",
    "2. Ensure the \"upgrade\" directory contains only one IEC62591 Firmware upgrade file.",
    "3. Insert USB flash drive in the IEC62591 module.",
    "4. Click Start to begin the firmware update process.",
    "DO NOT REMOVE the USB flash drive until the firmware update process completes."};

}  // namespace

void frmUpdateFirmware_233::buildWiHartProcedure() {
  beginIn(&frTab(1));
  ui::Frame& panel = beginFrame(QStringLiteral("frWiHartProcedure"), -1, QStringLiteral("Procedure"));
  for (int i = 0; i < 5; ++i) addLabel(QStringLiteral("lblWiHartProcedure"), i, QString::fromLatin1(kProcedure[i]));
  end();
  end();
  panel.setVisible(false);
  timer2_.setInterval(kTimer2Ms);
  timer2_.onTimeout = [this] { Timer2_Timer(); };
}

qint16 frmUpdateFirmware_233::ImageFrameIndex(int tab) {
  static constexpr qint16 kFrames[] = {2, 1, 3, 7, 9, 11, 13, 15, 17, 19, 20, 22};
  return tab >= 0 && tab <= kModuleTabs ? kFrames[tab] : -1;
}

void frmUpdateFirmware_233::hideWiHartProcedure() {
  if (wiHartCovered_ >= 0) Frame(wiHartCovered_).setVisible(true);
  wiHartCovered_ = -1;
  frWiHartProcedure().setVisible(false);
}

void frmUpdateFirmware_233::ShowWiHartProcedure(int tab) {
  const qint16 k = ImageFrameIndex(tab);
  if (k < 0) return;
  QWidget* covered = Frame(k).widget();
  QWidget* area = covered->parentWidget();
  auto* grid = area ? qobject_cast<QGridLayout*>(area->layout()) : nullptr;
  const int at = grid ? grid->indexOf(covered) : -1;
  if (at < 0) return;
  int row = 0, column = 0, rows = 1, columns = 1;
  grid->getItemPosition(at, &row, &column, &rows, &columns);
  if (wiHartCovered_ >= 0 && wiHartCovered_ != k) Frame(wiHartCovered_).setVisible(true);
  // The panel takes the frame's place in the tab's frame, in front of it.
  QWidget* panel = frWiHartProcedure().widget();
  if (QLayout* old = panel->parentWidget() ? panel->parentWidget()->layout() : nullptr) old->removeWidget(panel);
  if (panel->parentWidget() != area) panel->setParent(area);
  grid->addWidget(panel, row, column, rows, columns);
  Frame(k).setVisible(false);
  wiHartCovered_ = k;
  frWiHartProcedure().setVisible(true);
  panel->raise();
}

void frmUpdateFirmware_233::Timer2_Timer() { lblStatus().setCaption(lblStatus().Caption() + QStringLiteral(" .")); }

bool frmUpdateFirmware_233::UpdateModuleFirmware_230_WIHART() {
  ui::FormRef<frmUpdateFirmware_233> self(this);
  bool upgraded = false;
  try {
    if (ui::msgBox(QStringLiteral("Do you want to start the Firmware Update process?"), ui::Buttons::YesNo,
                   ui::Icon::Question, QStringLiteral("Comfirm Update")) != ui::Answer::Yes)
      return false;
    if (!self) return false;
    wiHartConfirmed_ = true;
    timer2_.start();
    firmware::hideKeepingItsPlace(ProgressBar());
    firmware::IecUpgradeEnd end = firmware::IecUpgradeEnd::Failed;
    upgraded = WinUtils::UpdateIEC62591Firmware(mParentView, lblStatus(), &end);
    if (!self) return upgraded;
    timer2_.stop();
    ProgressBar().setVisible(true);
    wiHartLeftRunning_ = end == firmware::IecUpgradeEnd::LeftUpgrading || end == firmware::IecUpgradeEnd::LeftRebooting;
    wiHartRebooting_ = end == firmware::IecUpgradeEnd::LeftRebooting;
    if (upgraded) GetFirmwareInfo_230();
    if (!self) return upgraded;
    // A module left upgrading keeps the line that says so.
    if (wiHartLeftRunning_)
      setStatus(WinUtils::leftRunningTexts(end).status, firmware::kYellow);
    else
      setStatus(QString(), QColor());
    return upgraded;
  } catch (const rt::Error& e) {
    if (!self) return upgraded;
    timer2_.stop();
    ProgressBar().setVisible(true);
    ui::msgBox(Name() + QStringLiteral(":UpdateModuleFirmware_230_WIHART Error ") + QString::number(e.number()) + kCrLf +
                   e.description(),
               ui::Buttons::OK, ui::Icon::Warning);
    return upgraded;
  }
}

// Start on the IEC 62591 module's tab: the upgrade, then the status word of
// the tab's first row (none when the user declined).
bool frmUpdateFirmware_233::wiHartWithStatusWord() {
  ui::FormRef<frmUpdateFirmware_233> self(this);
  const int tab = SSTab().Tab();
  wiHartConfirmed_ = false;
  wiHartLeftRunning_ = false;
  wiHartRebooting_ = false;
  const bool done = UpdateModuleFirmware_230_WIHART();
  if (!self || !wiHartConfirmed_) return done;
  // A Cancel after the module began does not stop it: its row says what it
  // does, as the status line beside it does.
  const QString word = done                 ? QStringLiteral("UPDATED")
                       : wiHartRebooting_   ? QStringLiteral("REBOOTING")
                       : wiHartLeftRunning_ ? QStringLiteral("IN PROGRESS")
                       : mCancelRequested   ? QStringLiteral("CANCELLED")
                                            : QStringLiteral("FAILED");
  setStatusWord((tab - 1) * kRowsPerTab, word, done ? firmware::kGreen : mCancelRequested ? firmware::kYellow : firmware::kRed);
  return done;
}
