// The firmware upgrade of an IEC 62591 (WirelessHART) module from the USB
// flash drive plugged into the module itself: the PC sends no image, it
// prepares the module, starts the upgrade and follows the module's status
// to the end, waits while the module reboots and until the device reports it
// ready, then warm-starts the device and reconnects. The module messages go
// through the controller's module pass-through (opcode 190). Both firmware
// update forms run it with their parent view and their status label; the
// form that holds the label answers whether its user asked to cancel.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>

#include "device/iec_module_messages.h"

class clsView;
namespace ui {
class Control;
class Form;
class Label;
}  // namespace ui

namespace firmware {

// A window whose status label the upgrade writes: it answers, between the
// upgrade's waits, whether its user pressed Cancel.
class CancelAsking {
 public:
  virtual ~CancelAsking() = default;
  virtual bool AskedToCancel() const = 0;
  // Stops what the window animates while the upgrade runs (the dots of its
  // status line), before a box of the upgrade: the line then reads as the
  // box says when the box closes.
  virtual void StopProgress() {}
};

// How an upgrade run ended. A Cancel before the module was told to start
// stops it (`Cancelled`); after that the module goes on by itself, and a
// Cancel only stops the program following it: `LeftUpgrading` while the
// module loads its firmware, `LeftRebooting` once it reported the load
// finished. The person was told what to do in both.
enum class IecUpgradeEnd { Completed, Failed, Cancelled, LeftUpgrading, LeftRebooting };

// Hides a control (the forms' progress bar while the upgrade runs) and
// keeps its room, so that the window does not move under the user.
void hideKeepingItsPlace(ui::Control& control);

}  // namespace firmware

namespace WinUtils {

// The module slot of the IEC 62591 module in the view's configuration tree:
// the flagship family's first slot from 1 to 27 whose module type is 177, a
// Marlix 237's first slot from 0 to 11 whose module type is 36; 0 when none.
qint16 FindIEC62591Slot_960(const clsView& view);
qint16 FindIEC62591Slot_230(const clsView& view);

// Runs the module's upgrade on the view's device, writing its progress into
// `status` and asking the label's form whether to cancel after every one-
// second wait. True only when the module reported the upgrade completed
// (the closing warm start or reconnect may still have failed, each with its
// own box); false after a failure (its text in the label and in a box), a
// cancel or a run-time error. A cancel before the start of the upgrade has
// no text; one after it says in the label and a box that the module goes on
// and what to do. A device whose tree lists no IEC 62591 module is refused
// so, before any request. The view is handed back through `view`, as the
// reconnect leaves it; how the run ended through `end` when given.
bool UpdateIEC62591Firmware(std::shared_ptr<clsView>& view, ui::Label& status,
                            firmware::IecUpgradeEnd* end = nullptr);

// The texts of a cancel that left the module upgrading (LeftUpgrading) or
// rebooting (LeftRebooting): the status line, which says what the module
// does, and the box, which adds what the person does next.
struct LeftRunningTexts {
  QString status;
  QString message;
};
LeftRunningTexts leftRunningTexts(firmware::IecUpgradeEnd end);

}  // namespace WinUtils

namespace WiHartSupport {

// Whether the user of `form` asked to cancel; rt::Error 438 for a window that
// does not answer it.
bool CancelRequested(const ui::Form* form);

}  // namespace WiHartSupport
