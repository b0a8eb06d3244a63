// The flagship firmware form's "IEC62591 Module" tab: Start asks, puts the
// form into its updating state (tabs and Start disabled, Cancel asking the
// upgrade to stop, a dot added to the status line every 7 seconds) and hands
// the device dialogue to the module's upgrade from its USB flash drive; a
// completed upgrade reads the tab's installed firmware again. A Cancel once
// the module began its upgrade leaves the line saying the module goes on.
#include "firmware/frm_update_firmware_960.h"

#include "firmware/iec62591_update.h"
#include "firmware/status_colours.h"
#include "runtime/error.h"
#include "ui/interaction.h"

namespace {


}  // namespace

void frmUpdateFirmware_960::UpdateIEC62591Module() {
  // Without the module in the device's tree there is nothing to ask about.
  try {
    if (!mParentView || WinUtils::FindIEC62591Slot_960(*mParentView) == 0) {
      const QString refused = QStringLiteral("No IEC62591 Module is installed in this device.");
      setStatus(refused, QColor());
      ui::msgBox(refused, ui::Buttons::OK, ui::Icon::Warning);
      return;
    }
  } catch (const rt::Error&) {
    // A view without its tree: the upgrade itself reports that.
  }
  if (ui::msgBox(QStringLiteral("Do you want to start the Firmware Update process?"), ui::Buttons::YesNo,
                 ui::Icon::Question, QStringLiteral("Comfirm Update")) != ui::Answer::Yes)
    return;
  ui::FormRef<frmUpdateFirmware_960> self(this);
  if (!self) return;
  SSTab().setEnabled(false);
  cmdStart().setEnabled(false);
  cmdCancel().setEnabled(true);
  cmdCancel().setCaption(QStringLiteral("&Cancel"));
  mUpdating = true;
  timer2_.start();
  firmware::hideKeepingItsPlace(ProgressBar());
  try {
    firmware::IecUpgradeEnd end = firmware::IecUpgradeEnd::Failed;
    const bool upgraded = WinUtils::UpdateIEC62591Firmware(mParentView, lblStatus(), &end);
    if (!self) return;
    timer2_.stop();
    ProgressBar().setVisible(true);
    if (end == firmware::IecUpgradeEnd::LeftUpgrading || end == firmware::IecUpgradeEnd::LeftRebooting) {
      // The module goes on: the line keeps what the upgrade said of it, never "Cancelled".
      setStatus(WinUtils::leftRunningTexts(end).status, firmware::kYellow);
    } else if (end == firmware::IecUpgradeEnd::Cancelled) {
      DownloadCancelled();
    } else if (upgraded) {
      // The line says what became of the upgrade, not the last wait it showed.
      setStatus(QStringLiteral("Firmware update COMPLETED."), QColor());
      tabInfoRead_[static_cast<std::size_t>(kIecTab)] = false;
      SSTab_Click();
      if (!self) return;
    }
  } catch (const rt::Error& e) {
    if (!self) return;
    ui::reportError(QStringLiteral("UpdateIEC62591Module Error "), e);
    if (!self) return;
    timer2_.stop();
    ProgressBar().setVisible(true);
  }
  mUpdating = false;
  cmdCancel().setCaption(QStringLiteral("&Close"));
  cmdStart().setEnabled(true);
  SSTab().setEnabled(true);
}

void frmUpdateFirmware_960::Timer2_Timer() { lblStatus().setCaption(lblStatus().Caption() + QStringLiteral(" .")); }

void frmUpdateFirmware_960::DownloadCancelled() {
  setStatus(QStringLiteral("Firmware Update Cancelled."), firmware::kYellow);
}
