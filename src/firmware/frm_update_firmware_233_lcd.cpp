// The update of a Marlix 237's LCD/touchscreen module on its module tab:
// the image and the ticked row checked and the update confirmed, a warm
// start of the controller, then the module through its own messages (each
// followed by status polls): its boot mode read and, when it is not in boot
// mode, entered; its flash erased; the image in blocks of 220 bytes; the way
// out of boot mode; a warm start and reconnect of the controller with the
// tabs read again; and the boot mode read once more. The first ticked row
// carries the status word; the closing box names every ticked row.
#include "firmware/form_steps.h"
#include "firmware/frm_update_firmware_233.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <algorithm>

#include "app/clock.h"
#include "device/lcd_module_messages.h"
#include "firmware/small_image.h"
#include "firmware/status_colours.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace {

using rt::kCrLf;
// Where the image's size and check words start in the file.
constexpr qint64 kImageOffset = 128;
// The size and check words sent in front of the image.
constexpr qint64 kImageWords = 4;
constexpr qint64 kModuleWaitMs = 2000;


}  // namespace

struct frmUpdateFirmware_233::LcdUpdateRun {
  int tab = 0;
  QString path;
  std::vector<int> rows;  // the ticked rows, in order; the first is updated
  quint32 address = 0;
  QByteArray image;  // the size and check words, then the image
  bool success = false;
  firmware::UpdateHost host;
};

bool frmUpdateFirmware_233::ExchangeModuleMessage_230_LCD(const QByteArray& request, DeviceReply& reply) {
  if (!mParentView) throw rt::Error(rt::kObjectNotSet);
  return firmware::exchangeLcdMessage(*mParentView, request, reply);
}

// The image, the ticked rows and the person's confirmation; false (its
// message shown) when the update must not start.
bool frmUpdateFirmware_233::lcdRunAccepted(LcdUpdateRun& run) {
  const firmware::FormSteps<frmUpdateFirmware_233> self(this);
  QString notValid;
  if (!moduleImageChosen(run.path, notValid) || !self) return false;
  const ModuleTabInfo& info = mModuleTabs[static_cast<size_t>(run.tab)];
  if (!tickedModuleRows(run.tab, info.ModuleCount, run.rows)) return false;
  // The image goes as the header describes it, or not at all.
  const auto header = firmware::readImageHeader230(run.path);
  if (!header || header->size < 0) {
    warn(notValid);
    return false;
  }
  run.address = static_cast<quint32>(header->startAddress);
  const qint64 length = static_cast<qint64>(header->size) + kImageWords;
  QFile file(run.path);
  if (file.open(QIODevice::ReadOnly) && file.seek(kImageOffset)) run.image = file.read(length);
  file.close();
  if (run.image.size() != length) {
    warn(notValid + kCrLf + kCrLf + QStringLiteral("The image file is shorter than its header says."));
    return false;
  }
  if (!confirmUpdateStart(QStringLiteral("Comfirm Update"))) return false;
  return static_cast<bool>(self);
}

bool frmUpdateFirmware_233::UpdateModuleFirmware_230_LCD() {
  const firmware::FormSteps<frmUpdateFirmware_233> self(this);
  LcdUpdateRun run;
  return firmware::runSteps(this, QStringLiteral("UpdateModuleFirmware_230_LCD"), [&] {
    if (!beginModuleRun(run.tab, run.path)) return false;
    if (!lcdRunAccepted(run) || !self) return false;

    const qint64 blocks = run.image.size() / firmware::kLcdBlockBytes + 1;
    // One LCD module is updated at a time: the bar measures that one's blocks.
    ProgressBar().setMax(static_cast<int>(blocks));
    run.host = makeHost();
    run.success = firmware::warmStartAndWait(run.host, true);
    self.check();
    const int index = (run.tab - 1) * kRowsPerTab + run.rows.front();
    if (run.success) {
      setStatusWord(index, QStringLiteral("UPDATING..."), QApplication::palette().color(QPalette::ToolTipBase));
      lcdModuleSteps(run);
      // A completed update ends with the bar full, whatever the last block's size.
      if (run.success) ProgressBar().setValue(ProgressBar().Max());
    }
    setStatusWord(index, run.success ? QStringLiteral("UPDATED") : QStringLiteral("FAILED"), run.success ? firmware::kGreen : firmware::kRed);
    return closeModuleRun(run.success, lcdClosingText(run));
  });
}

// The closing box: the outcome, and with more than one ticked row the
// outcome of each (the rows after the first are not updated).
QString frmUpdateFirmware_233::lcdClosingText(const LcdUpdateRun& run) const {
  QString text = run.success ? QStringLiteral("Firmware Update procedure COMPLETED.")
                             : QStringLiteral("Firmware Update procedure FAILED.");
  if (run.rows.size() < 2) return text;
  text += kCrLf;
  for (int r : run.rows) {
    const int index = (run.tab - 1) * kRowsPerTab + r;
    const QString outcome = r != run.rows.front() ? QStringLiteral("NOT UPDATED (one LCD module is updated at a time)")
                            : run.success          ? QStringLiteral("UPDATED")
                                                   : QStringLiteral("FAILED");
    text += kCrLf + cbUpdate(index).Caption() + QStringLiteral(": ") + outcome;
  }
  return text;
}

bool frmUpdateFirmware_233::lcdModuleSteps(LcdUpdateRun& run) {
  const firmware::FormSteps<frmUpdateFirmware_233> self(this);
  auto fail = [&](const QString& text) {
    moduleStepFailed(text);
    run.success = false;
    return false;
  };
  DeviceReply reply;
  auto exchange = [&](const QByteArray& request) {
    const bool done = ExchangeModuleMessage_230_LCD(request, reply);
    self.check();
    return done;
  };
  auto command = [&](firmware::LcdCommand code, const QString& sending) {
    setStatus(sending, QColor());
    return exchange(firmware::lcdCommandRequest(code));
  };
  auto inBootMode = [&] { return firmware::lcdInBootMode(reply); };
  using C = firmware::LcdCommand;

  if (!command(C::ReadBootMode, QStringLiteral("Sending Read-Module-Boot-Mode message...")))
    return fail(QStringLiteral("Send Read-Module-Boot-Mode message FAILED."));
  if (!inBootMode()) {
    if (!command(C::EnterBootMode, QStringLiteral("Sending Enter-Boot-Mode message...")))
      return fail(QStringLiteral("Send Enter-Boot-Mode message FAILED."));
    self.wait(kModuleWaitMs);
    if (!command(C::ReadBootMode, QStringLiteral("Sending Read-Boot-Mode message...")))
      return fail(QStringLiteral("Send Read-Boot-Mode message FAILED."));
    if (!inBootMode()) return fail(QStringLiteral("Module FAILED to enter boot mode."));
  }
  if (!command(C::EraseFlash, QStringLiteral("Sending Erase-Flash message...")))
    return fail(QStringLiteral("Send Erase-Flash message FAILED."));

  self.wait(kModuleWaitMs);
  setStatus(QStringLiteral("Downloading Image File..."), QColor());
  quint32 address = run.address;
  for (qsizetype position = 0; position < run.image.size();) {
    const QByteArray block = run.image.mid(position, firmware::kLcdBlockBytes);
    if (!exchange(firmware::lcdBlockRequest(address, block)))
      return fail(QStringLiteral("Download Image File FAILED."));
    address += static_cast<quint32>(block.size());
    position += block.size();
    ProgressBar().setValue(std::min(ProgressBar().Value() + 1, ProgressBar().Max()));
  }

  if (!command(C::ExitBootMode, QStringLiteral("Sending Exit-Boot-Mode message...")))
    return fail(QStringLiteral("Send Exit-Boot-Mode message FAILED."));
  self.wait(kModuleWaitMs);
  // The controller starts afresh; how that went decides nothing here.
  if (firmware::warmStartAndWait(run.host, true)) {
    self.check();
    if (firmware::reconnectDevice(run.host)) {
      self.check();
      GetFirmwareInfo_230();
    }
  }
  self.check();
  if (!command(C::ReadBootMode, QStringLiteral("Sending Read-Module-Boot-Mode message...")))
    return fail(QStringLiteral("Send Read-Module-Boot-Mode message FAILED."));
  if (inBootMode()) return fail(QStringLiteral("Module is still in boot mode."));
  firmware::warmStartAndWait(run.host, true);
  self.check();
  return true;
}
