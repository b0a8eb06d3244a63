// The IEC 62591 module's firmware upgrade from its USB flash drive.
#include "firmware/iec62591_update.h"
#include "device/module_types.h"
#include "dictionary/point_type_numbers.h"
#include "formkit/write_failure.h"

#include <QSizePolicy>
#include <QWidget>
#include <optional>

#include "app/clock.h"
#include "device/cls_kiv.h"
#include "device/device_requests.h"
#include "device/kiv_support_230.h"
#include "device/kiv_support_960.h"
#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/line_break.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/interaction.h"
#include "views/views.h"
#include "device/module_message_requests.h"

namespace firmware {

void hideKeepingItsPlace(ui::Control& control) {
  QSizePolicy policy = control.widget()->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  control.widget()->setSizePolicy(policy);
  control.setVisible(false);
}

}  // namespace firmware

// --- the slot look-ups and the cancel probe ----------------------------------------------------

namespace {

constexpr qint16 kFlagshipIecModule = 177;

// The first slot from `first` to `last` whose module in the view's tree is
// of `type`; none when no slot holds one.
std::optional<qint16> firstSlotOf(const clsView& view, qint16 type, qint16 first, qint16 last) {
  const std::shared_ptr<ConfigTreeWindow>& tree = view.ConfigTree();
  if (!tree) throw rt::Error(rt::kObjectNotSet, QStringLiteral("The view has no configuration tree."));
  for (qint16 slot = first; slot <= last; ++slot)
    if (tree->ModuleType(slot) == type) return slot;
  return std::nullopt;
}

std::optional<qint16> flagshipSlot(const clsView& view) { return firstSlotOf(view, kFlagshipIecModule, 1, 27); }
std::optional<qint16> smallSlot(const clsView& view) { return firstSlotOf(view, moduletype::kWirelessHart, 0, 11); }

}  // namespace

qint16 WinUtils::FindIEC62591Slot_960(const clsView& view) { return flagshipSlot(view).value_or(0); }

qint16 WinUtils::FindIEC62591Slot_230(const clsView& view) { return smallSlot(view).value_or(0); }

bool WiHartSupport::CancelRequested(const ui::Form* form) {
  const auto* asking = dynamic_cast<const firmware::CancelAsking*>(form);
  if (!asking) throw rt::Error(rt::kObjectDoesNotSupport, QStringLiteral("The window does not answer AskedToCancel."));
  return asking->AskedToCancel();
}

// --- the upgrade ---------------------------------------------------------------------------------

namespace {

namespace status = iecmodule::IecOperationStatus;

using namespace iecmodule::IecRunResult;
// A cancel once the module was told to start: it goes on by itself.
constexpr qint16 kCancelledUpgrading = -98;
constexpr qint16 kCancelledRebooting = -97;

constexpr qint64 kPollMs = 1000;
constexpr qint64 kStatusWaitMs = 30 * 1000;
constexpr int kRebootSeconds = 120;
constexpr qint64 kReadyWaitMs = 5 * 60 * 1000;
constexpr qint16 kSmallIntegrityParameter = 10;
constexpr qint16 kBoardHealthParameter = 2;
constexpr qint16 kSmallSeries = 10;

QString resultText(qint16 code) {
  switch (code) {
    case kStartFailed: return QStringLiteral("Start Upgrade request FAILED.");
    case kStatusReadFailed: return QStringLiteral("Read Upgrade Status FAILED.");
    case kModuleReadFailed: return QStringLiteral("Read Module Status FAILED.");
    case kStartTimeout: return QStringLiteral("Timeout - module did not start upgrade as expected.");
    case kRebootTimeout: return QStringLiteral("Timeout - module did not reboot as expected.");
    case kNoModule: return QStringLiteral("No IEC62591 Module is installed in this device.");
    default: return sharedText(code);
  }
}

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

class Upgrade {
 public:
  Upgrade(std::shared_ptr<clsView> view, ui::Label& label)
      : view_(std::move(view)), label_(&label), form_(label.parentForm()) {}

  // The sequence's result code: 0 when the module's upgrade completed.
  qint16 run() {
    if (!view_) throw rt::Error(rt::kObjectNotSet, QStringLiteral("The window has no view."));
    small_ = view_->KivType() == kSmallSeries;
    // Without a module in the tree the messages would go to slot 0, which
    // on a Marlix 237 can hold another module: nothing is sent then.
    const std::optional<qint16> slot = small_ ? smallSlot(*view_) : flagshipSlot(*view_);
    if (!slot) return kNoModule;
    slot_ = *slot;
    qint16 code = command(iecmodule::kUpgradePreparation);
    if (code == kGoOn) code = waitForStatus(QStringLiteral("Waiting for Idle status."), status::kIdle, kIdleTimeout);
    if (code == kGoOn) code = command(iecmodule::kStartUpgrade);
    if (code != kGoOn) return code;
    // From here on the module upgrades whatever the program does: a cancel
    // only stops the program following it.
    code = waitForStatus(QStringLiteral("Waiting for upgrade to start."), status::kRunning, kStartTimeout);
    if (code == kGoOn) code = followUpgrade();
    if (code == kCancelled) return kCancelledUpgrading;
    if (code == kGoOn) code = waitForReboot();
    if (code == kGoOn) code = waitUntilReady();
    return code == kCancelled ? kCancelledRebooting : code;
  }

  // The warm start and the reconnect after a completed upgrade; their
  // failures have boxes of their own.
  void restart() {
    caption(QStringLiteral("Waiting for Warm Start to complete."));
    const bool warm = small_ ? KivSupport_230::WarmStart_230(*view_) : KivSupport_960::WarmStart_960(*view_);
    if (!warm) {
      stopProgress();
      warn(QStringLiteral("Warm Start FAILED."));
      return;
    }
    caption(QStringLiteral("Waiting for Reconnect to complete."));
    clsKiv* kiv = view_->as<clsKiv>();
    if (!kiv || !kiv->Reconnect(*view_)) {
      stopProgress();
      warn(QStringLiteral("Reconnect FAILED."));
    }
  }

  bool formOpen() const { return static_cast<bool>(form_); }
  // Before each box: the form's animation of the status line stops.
  void stopProgress() {
    if (auto* asking = dynamic_cast<firmware::CancelAsking*>(form_.get())) asking->StopProgress();
  }
  void caption(const QString& text) {
    if (form_) label_->setCaption(text);
  }
  const std::shared_ptr<clsView>& view() const { return view_; }

 private:
  // A preparation or start of the upgrade.
  qint16 command(const iecmodule::IecModuleMessage& message) {
    const iecmodule::IecReply reply = iecmodule::sendIecModuleMessage(*view_, slot_, message);
    if (reply.sent != 0) return kStartFailed;
    return reply.accepted ? kGoOn : kNoResponse;
  }

  // The module's status byte in `value`; 0 when it was read.
  qint16 readStatus(int& value) {
    const iecmodule::IecReply reply = iecmodule::sendIecModuleMessage(*view_, slot_, iecmodule::kReadUpgradeStatus);
    if (reply.sent != 0) return kStatusReadFailed;
    if (!reply.accepted) return kNoResponse;
    // A reply without its status byte read nothing.
    if (reply.data.isEmpty()) return kStatusReadFailed;
    value = static_cast<quint8>(reply.data.at(0));
    return kGoOn;
  }

  // One second's wait, then the cancel check: false when the user cancelled
  // (or the window holding the label is gone).
  bool pause() {
    FormFuncs::Delay(static_cast<qint32>(kPollMs));
    if (!form_) return false;
    return !WiHartSupport::CancelRequested(form_.get());
  }

  // Polls until the status is `awaited`, for at most 30 seconds; the
  // deadline counts before the status of that poll is taken.
  qint16 waitForStatus(const QString& text, int awaited, qint16 timeoutCode) {
    caption(text);
    const qint64 deadline = app::msecs() + kStatusWaitMs;
    for (;;) {
      int value = -1;
      if (const qint16 code = readStatus(value); code != kGoOn) return code;
      if (app::msecs() > deadline) return timeoutCode;
      if (!pause()) return kCancelled;
      if (value == awaited) return kGoOn;
    }
  }

  // The upgrade runs until the module reports it finished or failed.
  qint16 followUpgrade() {
    caption(QStringLiteral("Upgrade In Progress"));
    for (;;) {
      int value = -1;
      if (const qint16 code = readStatus(value); code != kGoOn) return code;
      if (value >= status::kGeneralError && value <= status::kUsbReadError) return static_cast<qint16>(value);
      if (!pause()) return kCancelled;
      if (value == status::kFinished) return kGoOn;
    }
  }

  qint16 waitForReboot() {
    caption(QStringLiteral("Waiting for module to reboot."));
    for (int second = 0; second < kRebootSeconds; ++second)
      if (!pause()) return kCancelled;
    return kGoOn;
  }

  // The device reports the module ready: on a Marlix 237 bit 31 of the
  // module's integrity bits clears, elsewhere the board health reads 0.
  qint16 waitUntilReady() {
    const qint64 deadline = app::msecs() + kReadyWaitMs;
    for (;;) {
      ParameterList test = parameterList({small_ ? ParameterKey{pointtype::kModule, static_cast<qint16>(slot_ + 1), kSmallIntegrityParameter}
                                                 : ParameterKey{pointtype::kSlotModule960, slot_, kBoardHealthParameter}});
      ConfigSource* config = view_->Config();
      if (!config || FormFuncs::tellReadFailure(config->ReadValues(test)) != 0) return kModuleReadFailed;
      if (app::msecs() > deadline) return kRebootTimeout;
      bool ready = false;
      const ParameterValue& health = test[0].value;
      std::optional<double> value;
      if (const qint64* whole = health.as<qint64>()) {
        value = static_cast<double>(*whole);
      } else if (const QString text = health.fileRowText().trimmed(); rt::isNumeric(text)) {
        value = FormFuncs::StringToDouble(text);
      }
      if (value) ready = small_ ? !FormFuncs::IsBitSet(31, *value) : rt::cLng(*value) == 0;
      if (!pause()) return kCancelled;
      if (ready) return kGoOn;
    }
  }

  std::shared_ptr<clsView> view_;
  ui::Label* label_;
  ui::FormRef<ui::Form> form_;
  bool small_ = false;
  qint16 slot_ = 0;
};

}  // namespace

WinUtils::LeftRunningTexts WinUtils::leftRunningTexts(firmware::IecUpgradeEnd end) {
  // The module was left loading its firmware, or upgraded and rebooting:
  // what it does, what the Cancel stopped, and what the person does next.
  const bool loading = end != firmware::IecUpgradeEnd::LeftRebooting;
  const auto texts = [](const QString& status, const QString& state, const QString& stopped, const QString& next) {
    return LeftRunningTexts{status, QStringLiteral("The IEC62591 module ") + state +
                                        QStringLiteral(": Cancel stopped only the program ") + stopped +
                                        QStringLiteral(".") + rt::kCrLf + next};
  };
  if (loading)
    return texts(QStringLiteral("The IEC62591 module is still upgrading."),
                 QStringLiteral("had already begun its upgrade"), QStringLiteral("following it"),
                 QStringLiteral("The module goes on loading its firmware from the USB flash drive and then reboots. "
                                "Leave the drive in the module, wait a few minutes until the module has rebooted, "
                                "then reconnect to the device and look at the module's version again."));
  return texts(QStringLiteral("The IEC62591 module has upgraded and is rebooting."),
               QStringLiteral("had finished its upgrade and is rebooting"),
               QStringLiteral("waiting for it, and the device was not warm started"),
               QStringLiteral("Wait a few minutes until the module has rebooted, then warm start the device (KIV > "
                              "Flags), reconnect to it and look at the module's version again."));
}

bool WinUtils::UpdateIEC62591Firmware(std::shared_ptr<clsView>& view, ui::Label& status, firmware::IecUpgradeEnd* end) {
  using firmware::IecUpgradeEnd;
  if (end) *end = IecUpgradeEnd::Failed;
  ui::FormRef<ui::Form> form(status.parentForm());
  const auto stopProgress = [&form] {
    if (auto* asking = dynamic_cast<firmware::CancelAsking*>(form.get())) asking->StopProgress();
  };
  try {
    Upgrade upgrade(view, status);
    const qint16 code = upgrade.run();
    if (code == kCancelled && end) *end = IecUpgradeEnd::Cancelled;
    if (code == kCancelledUpgrading || code == kCancelledRebooting) {
      const bool loading = code == kCancelledUpgrading;
      if (end) *end = loading ? IecUpgradeEnd::LeftUpgrading : IecUpgradeEnd::LeftRebooting;
      if (!upgrade.formOpen()) return false;
      stopProgress();
      const LeftRunningTexts left = leftRunningTexts(loading ? IecUpgradeEnd::LeftUpgrading : IecUpgradeEnd::LeftRebooting);
      upgrade.caption(left.status);
      warn(left.message);
      return false;
    }
    if (code == kCancelled || !upgrade.formOpen()) return false;
    if (code != kGoOn) {
      stopProgress();
      upgrade.caption(resultText(code));
      warn(resultText(code));
      return false;
    }
    upgrade.restart();
    if (!upgrade.formOpen()) return false;
    // The reconnect renews the view it is given; the caller keeps that one.
    view = upgrade.view();
    if (end) *end = IecUpgradeEnd::Completed;
    stopProgress();
    ui::msgBox(QStringLiteral("Firmware update COMPLETED."), ui::Buttons::OK, ui::Icon::Information);
    return true;
  } catch (const rt::Error& e) {
    if (!form) return false;
    stopProgress();
    ui::reportError(QStringLiteral("UpdateIEC62591Firmware Error "), e);
    return false;
  }
}
