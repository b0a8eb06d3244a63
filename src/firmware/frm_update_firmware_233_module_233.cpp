// The module update of the Marlix 233's own modules on the firmware form:
// the I/O termination board (tab 1) and the pulse input module (tab 2) of a
// Marlix 233 or 234, and the pulse input module of a Marlix 237's tab. The
// image is checked and the update confirmed; the module is told to prepare,
// takes its boot, vector and main images in blocks, checks them against the
// image's CRCs, reports the check and programs its flash; then the
// controller is warm-started and the tabs read again.
#include "firmware/form_steps.h"
#include "firmware/frm_update_firmware_233.h"

#include <QApplication>
#include <QFile>
#include <QPalette>

#include "app/clock.h"
#include "firmware/module_image_233.h"
#include "firmware/module_messages_233.h"
#include "firmware/status_colours.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "ui/interaction.h"
#include "views/views.h"

#include "dictionary/device_types.h"

namespace {

using rt::kCrLf;
constexpr int kPulseInputModule = 19;
constexpr qint64 kProgramFlashWaitMs = 5000;


}  // namespace

bool frmUpdateFirmware_233::IsValidModuleImage_233(const QString& path, qint16 expectedType) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    // The error numbers of a file that is not there and of one that cannot be read.
    const int number = file.exists() ? 75 : 53;
    warn(QStringLiteral("Unable to open file.") + kCrLf + QStringLiteral("Error ") + QString::number(number) + kCrLf +
         file.errorString());
    return false;
  }
  const auto header = firmware::parseModuleImageHeader233(file.read(firmware::kModuleHeaderBytes233));
  const qint64 length = file.size();
  file.close();
  if (!header || !firmware::isModuleImage233(*header, length)) {
    warn(path + kCrLf + QStringLiteral("is not a valid image file."));
    return false;
  }
  if (header->ImageType != expectedType) {
    warn(path + kCrLf + QStringLiteral("is not a valid image file for the selected module."));
    return false;
  }
  return true;
}

void frmUpdateFirmware_233::ShowModuleImageInfo_233() {
  const int tab = SSTab().Tab();
  if (tab < 1 || tab > kModuleTabs) return;
  txtInfo(tab).setText(QString());
  const QString path = TextBox(tab + 1).Text().trimmed();
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  if (const auto h = firmware::parseModuleImageHeader233(file.read(firmware::kModuleHeaderBytes233)))
    txtInfo(tab).setText(firmware::moduleImageInfoText233(*h));
}

bool frmUpdateFirmware_233::isPulseInputTab237(int tab) const {
  return mParentView && devfamily::isMarlix237(mParentView->KivType()) && tab >= 1 && tab < static_cast<int>(mModuleTabs.size()) &&
         mModuleTabs[static_cast<size_t>(tab)].ModuleType == kPulseInputModule;
}

bool frmUpdateFirmware_233::UpdateModuleFirmware_233() {
  const firmware::FormSteps<frmUpdateFirmware_233> self(this);
  const int tab = SSTab().Tab();
  const qint16 type = mParentView ? mParentView->KivType() : 0;
  int module = 0;
  qint16 expected = 0;
  bool statusRows = false;
  if (devfamily::isMarlix237(type)) {
    if (!isPulseInputTab237(tab)) return false;
    int ticked = 0;
    for (int k = 0; k < mModuleTabs[static_cast<size_t>(tab)].ModuleCount; ++k)
      if (cbUpdate((tab - 1) * kRowsPerTab + k).Value() == 1) ++ticked;
    if (ticked == 0) {
      warn(QStringLiteral("Please select module(s) to update."));
      return false;
    }
    // The device addresses its pulse input module as module 0, whichever slot holds it.
    if (ticked > 1) {
      warn(QStringLiteral("Only one pulse input module can be updated at a time."));
      return false;
    }
    statusRows = true;
  } else if (devfamily::isMarlix233(type) && (tab == 1 || tab == 2)) {
    module = tab == 1 ? 1 : 0;
    expected = static_cast<qint16>(module);
  } else {
    return false;
  }
  const QString path = TextBox(tab + 1).Text().trimmed();
  cmdStart().setEnabled(false);
  cmdCancel().setCaption(QStringLiteral("&Cancel"));
  if (path.isEmpty()) {
    warn(QStringLiteral("Please select a valid image file."));
    return false;
  }
  if (!IsValidModuleImage_233(path, expected) || !self) return false;
  const std::optional<firmware::ModuleImages233> images = firmware::readModuleImages233(path);
  if (!images) {
    warn(path + kCrLf + QStringLiteral("is not a valid image file."));
    return false;
  }
  if (!confirmUpdateStart(QStringLiteral("Comfirm Update"))) return false;
  if (!self) return false;
  const int statusRow = (tab - 1) * kRowsPerTab;
  return firmware::runSteps(this, QStringLiteral("UpdateModuleFirmware_233"), [&] {
    const bool done = sendModuleImages233(*images, module);
    if (!self) return false;
    if (statusRows)
      setStatusWord(statusRow, done ? QStringLiteral("UPDATED") : mCancelRequested ? QStringLiteral("CANCELLED") : QStringLiteral("FAILED"),
                    done ? firmware::kGreen : mCancelRequested ? firmware::kYellow : firmware::kRed);
    return done;
  });
}

bool frmUpdateFirmware_233::sendModuleImages233(const firmware::ModuleImages233& images, int module) {
  const firmware::FormSteps<frmUpdateFirmware_233> self(this);
  const int tab = SSTab().Tab();
  const bool statusRows = devfamily::isMarlix237(mParentView->KivType());
  const firmware::ModuleImageHeader_233& h = images.header;
  ProgressBar().setValue(0);
  ProgressBar().setMax(h.VectorImageSize + h.BootImageSize + h.MainImageSize);
  if (statusRows)
    setStatusWord((tab - 1) * kRowsPerTab, QStringLiteral("UPDATING..."), QApplication::palette().color(QPalette::ToolTipBase));
  firmware::ModuleMessages233 messages(mParentView, module);
  messages.cancelled = [this, &self] {
    self.check();
    return mCancelRequested;
  };
  messages.progress = [this](int n) { ProgressBar().setValue(ProgressBar().Value() + n); };
  // Each step: its text in the status line; a failure in the line and a box.
  auto step = [&](const char* text, const char* failure, const std::function<bool()>& send) {
    setStatus(QString::fromLatin1(text), QColor());
    const bool sent = send();
    self.check();
    if (!sent) {
      setStatus(QString::fromLatin1(failure), QColor());
      warn(QString::fromLatin1(failure));
    }
    return sent;
  };
  auto command = [&](firmware::ModuleCommand233 code) {
    return [&messages, &h, code] { return messages.SendModuleCommand_233(code, h); };
  };
  auto image = [&](int kind, const QByteArray& bytes) {
    return [&messages, kind, &bytes] { return messages.SendModuleImage_233(kind, bytes); };
  };
  using C = firmware::ModuleCommand233;
  if (!step("Sending Prepare-For-Update message...", "Send Prepare-For-Update message FAILED.", command(C::PrepareForUpdate)))
    return false;
  if (mCancelRequested) return false;
  if (!step("Sending Boot Image...", "Send Boot Image FAILED.", image(0, images.boot))) return false;
  if (mCancelRequested) return false;
  if (!step("Sending Vector Image...", "Send Vector Image FAILED.", image(1, images.vector))) return false;
  if (mCancelRequested) return false;
  if (!step("Sending Main Image...", "Send Main Image FAILED.", image(2, images.main))) return false;
  if (mCancelRequested) return false;
  // From here on the module is checking and programming: no cancel.
  cmdCancel().setEnabled(false);
  if (!step("Sending Verify-CRC message...", "Send Verify-CRC message FAILED.", command(C::VerifyCrc)) ||
      !step("Reading CRC verification...", "Read CRC verification FAILED.", command(C::ReadCrc)) ||
      !step("Sending Program-Flash message...", "Send Program-Flash message FAILED.", command(C::ProgramFlash)))
    return false;
  mWaitingForDevice = true;
  setStatus(QStringLiteral("Waiting for device to program Flash."), QColor());
  app::delay(kProgramFlashWaitMs);
  self.check();
  firmware::UpdateHost host = makeHost();
  firmware::warmStartAndWait(host, true);
  self.check();
  if (devfamily::isMarlix233(mParentView->KivType())) GetModuleFirmwareInfo_233();
  else GetFirmwareInfo_230();
  self.check();
  setStatus(QStringLiteral("Module Firmware Update COMPLETED."), QColor());
  ui::msgBox(QStringLiteral("Module Firmware Update COMPLETED."), ui::Buttons::OK, ui::Icon::Information);
  return true;
}
