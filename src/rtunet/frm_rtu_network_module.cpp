// frmRtuNetwork: the Module/Network tab's status rows and the texts made of
// the module's codes (network ID, channel, encryption, mW, network status,
// the fields only a device that is no access point has), the access point's
// auto discovery on the Commission tab, the request that has a device
// initialise its imports and exports, and the progress bar's step.
#include "rtunet/frm_rtu_network.h"

#include <QLabel>
#include <algorithm>
#include <optional>
#include <vector>
#include <cmath>

#include "device/module_types.h"
#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/read_failed_mark.h"
#include "dictionary/view_access.h"
#include "formkit/control_arrays.h"
#include "rtunet/rtu_net_commission.h"
#include "rtunet/rtu_net_module_status.h"
#include "rtunet/rtu_net_routing.h"
#include "rtunet/rtu_network_support.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/percent_scroll_area.h"
#include "ui/tab_strip.h"
#include "views/views.h"
#include "formkit/write_failure.h"

#include "dictionary/device_types.h"

namespace {

using controlarray::kTextBox;

constexpr int kDiscoveryPolls = 120;
constexpr int kStopPolls = 3;

bool unread(const QString& text) { return text.trimmed() == kTlpReadFailed; }

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

// A whole number for a write; the write gives it the parameter's own type.
ParameterValue wholeValue(qint64 v) { return ParameterValue(ValueType::ofCode(kDataTypeINT32, 4), v); }


}  // namespace

// --- the tab's status rows ------------------------------------------------------------------------

void frmRtuNetwork::buildNetworkStatusRows() {
  box(24, 21, QStringLiteral("Radio Address :"), kDisplay);
  makeDisplayOnly(addTextBox(kTextBox, 25, {}, QStringLiteral("Network Status :")));
  box(26, 23, {}, kHidden);
  box(19, 17, QStringLiteral("Noise Level :"), kDisplay);
  makeDisplayOnly(addTextBox(kTextBox, 22, {}, QStringLiteral("Signal Strength :")));
  box(23, 18, {}, kHidden);
  makeDisplayOnly(addTextBox(kTextBox, 20, {}, QStringLiteral("% Good Packets :")));
  box(21, 19, {}, kHidden);
  // The module's mode: an access point, or a device of its network.
  addCheckBox(controlarray::kCheckBox, 0, bindingOf(Bits{13, 255, 1}), QStringLiteral("Network Access Point :"));
  ui::Frame& size = options(-1, QStringLiteral("Network Size"),
                            {{0, "Up to 12 Devices", {14, 1, 0}}, {1, "Up to 24 Devices", {14, 1, 1}}},
                            QStringLiteral("Frame1"));
  size.setVisible(false);
}

void frmRtuNetwork::bindSmallSeriesStatus() {
  // The Marlix 237 reports its access point bit in bit 0 of its module's parameter 12.
  bindControl(control(controlarray::kCheckBox, 0), ControlBinding::bits(20, 12, 1, 1));
  for (int o : {0, 1}) unbindControl(control(controlarray::kOptionButton, o));
  // It keeps none of the flagship module's radio statistics.
  for (int b : {19, 21, 23, 24, 26}) unbindControl(TextBox(b));
  for (int b : {19, 20, 22, 24, 25}) {
    setRowCaption(TextBox(b), {});
    TextBox(b).setVisible(false);
  }
  for (int b : {21, 23, 26}) TextBox(b).setVisible(false);
}

// --- SetFormData ------------------------------------------------------------------------------------

void frmRtuNetwork::SetFormData() {
  try {
    const QString moduleText = TextBox(1).Text();
    const qint16 code = unread(moduleText) ? qint16(0) : rt::cInt(FormFuncs::StringToDouble(moduleText));
    auto& channel = control<ui::ComboBox>(QStringLiteral("Combo1"));
    if (unread(moduleText)) {
      // No module type read: whatever would be derived shows the same mark.
      for (int b : {15, 18, 20, 22, 25, 28}) TextBox(b).setText(kTlpReadFailed);
      channel.setListIndex(-1);
    } else if (code == moduletype::kNetwork) {
      const QString dbmText = TextBox(17).Text();
      if (unread(dbmText)) TextBox(18).setText(kTlpReadFailed);
      else {
        // A power beyond what the conversion takes shows nothing rather than ending the tab's texts.
        try {
          TextBox(18).setText(RtuNetworkSupport::DbmToMilliwatts(rt::cInt(FormFuncs::StringToDouble(dbmText))));
        } catch (const rt::Error&) {
          TextBox(18).setText(QString());
        }
      }
      const QString wordText = TextBox(16).Text();
      if (unread(wordText)) {
        TextBox(15).setText(kTlpReadFailed);
        TextBox(28).setText(kTlpReadFailed);
        channel.setListIndex(-1);
      } else {
        const rtunet::NetworkWord word = rtunet::networkWordOf(FormFuncs::StringToDouble(wordText));
        TextBox(28).setText(word.encryptionText);
        state_.mEncryptionType = word.encryption;
        // The Encryption tab, its key and who may see it are ShowEncryptionTab's.
        if (word.encryption == 1 || word.encryption == 2) TextBox(29).setText(word.encryptionText);
        TextBox(15).setText(QString::number(word.networkId));
        // A channel the list does not name shows as its number, in an item of its own.
        while (channel.ListCount() > 15) channel.RemoveItem(channel.ListCount() - 1);
        const bool enabled = channel.Enabled();
        channel.setEnabled(false);
        if (word.channel > 14) {
          channel.AddItem(QString::number(word.channel));
          channel.setListIndex(channel.ListCount() - 1);
        } else {
          channel.setListIndex(static_cast<int>(word.channel));
        }
        channel.setEnabled(enabled);
      }
      if (control<ui::CheckBox>(controlarray::kCheckBox, 0).Value() == 1) {
        TextBox(22).setText(QString());
        TextBox(20).setText(QString());
      } else {
        TextBox(22).setText(TextBox(23).Text());
        TextBox(20).setText(TextBox(21).Text());
      }
      const QString statusText = TextBox(26).Text();
      TextBox(25).setText(unread(statusText) ? kTlpReadFailed
                                             : rtunet::networkStatusText(std::llround(FormFuncs::StringToDouble(statusText))));
    }
    showAccessPointFields();
    // What Apply compares its write with.
    moduleShownSettings_ = moduleNetworkSettings();
    state_.mDataChanged = false;
    state_.mKeyChanged = false;
    cmdButton(2).setEnabled(false);
    cmdButton(63).setEnabled(false);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":SetFormData Error "), e, ui::Icon::Warning);
  }
}

// --- auto discovery ---------------------------------------------------------------------------------

void frmRtuNetwork::discoverClicked() {
  if (!state_.mOnline || !state_.mIsAccessPoint || refusedReadOnly()) return;
  ui::FormRef<frmRtuNetwork> self(this);
  state_.mDiscovering = true;
  DisableTabControls();
  state_.mCancelRequested = false;
  cmdButton(10).setCaption(QStringLiteral("Stop Discovery"));
  // The person stops the discovery with the same button.
  cmdButton(10).setEnabled(true);
  DiscoverDevices();
  if (!self) return;
  cmdButton(10).setCaption(QStringLiteral("Disco&ver"));
  state_.mCancelRequested = false;
  EnableTabControls();
  state_.mDiscovering = false;
  // A close asked for meanwhile is carried out now that the operation ends.
  if (state_.mUnloadPending) closeAfterCommand_ = true;
}

void frmRtuNetwork::DiscoverDevices() {
  ui::FormRef<frmRtuNetwork> self(this);
  askedForByName(0);
  QWidget* home = viewport_ ? viewport_->viewport() : static_cast<QWidget*>(this);
  const auto hidePanel = [&] {
    if (!self || !progress_) return;
    progress_->hide();
    progress_->setParent(home);
  };
  try {
    const std::shared_ptr<clsView> ap = parentClsView();
    ConfigSource* config = ap ? ap->Config() : nullptr;
    if (nimPoint_ < 1 || !config) {
      hidePanel();
      return;
    }
    const bool small = devfamily::isMarlix237(ap->KivType());
    const ParameterKey key{small ? qint16(20) : qint16(139), nimPoint_, small ? qint16(31) : qint16(20)};
    // The access point's discovery state: 0 idle, 1 running; none when the read failed.
    const auto readState = [&]() -> std::optional<qint64> {
      ParameterList list{{key, {}}};
      if (FormFuncs::tellReadFailure(config->ReadValues(list)) != 0) return std::nullopt;
      const std::optional<double> v = rtunet::numericValueOf(list[0].value);
      return v ? std::optional<qint64>(std::llround(*v)) : std::optional<qint64>(-1);
    };
    const auto write = [&](qint64 v) { return FormFuncs::tellWriteFailure(config->WriteValues({{key, wholeValue(v)}})) == 0; };
    std::optional<qint64> state = readState();
    if (!self) return;
    if (!state) {
      warn(QStringLiteral("Read Auto Discovery state FAILED."));
      hidePanel();
      return;
    }
    if (*state == 1) {
      // One that runs is stopped before this one starts.
      const bool asked = write(2);
      if (!self) return;
      if (!asked) {
        warn(QStringLiteral("Request to Stop Auto Discovery FAILED."));
        hidePanel();
        return;
      }
      bool stopped = false;
      for (int i = 0; i < kStopPolls && !stopped; ++i) {
        FormFuncs::Delay(1000);
        if (!self) return;
        state = readState();
        if (!self) return;
        if (!state) {
          warn(QStringLiteral("Read Auto Discovery state FAILED."));
          hidePanel();
          return;
        }
        stopped = *state == 0;
      }
      if (!stopped) {
        warn(QStringLiteral("Request to Stop Auto Discovery FAILED."));
        hidePanel();
        return;
      }
    } else if (*state != 0) {
      hidePanel();
      return;
    }
    const bool started = write(1);
    if (!self) return;
    if (!started) {
      warn(QStringLiteral("Request to Start Auto Discovery FAILED."));
      hidePanel();
      return;
    }
    // The progress under the discovered list.
    ShowProgressPanel();
    // Below the lists and their buttons, the lists making room for it.
    placeProgressPanelOn(kCommissionTab);
    if (auto* label = progress_->findChild<QLabel*>(QStringLiteral("lbProgress")))
      label->setText(QStringLiteral("Auto Discovery In Progress"));
    progressBar_->setMin(0);
    progressBar_->setMax(kDiscoveryPolls);
    progressBar_->setValue(0);
    progress_->show();
    progress_->raise();
    int count = 0;
    bool listFailed = false;
    bool ended = false;
    while (count < kDiscoveryPolls) {
      FormFuncs::Delay(1000);
      if (!self) return;
      if (!GetUncomList()) {
        // Said once: the discovery goes on in the access point, the list is not followed.
        listFailed = true;
        break;
      }
      if (!self) return;
      state = readState();
      if (!self) return;
      if (state && *state == 0) {
        ended = true;
        break;
      }
      if (!state_.mCancelRequested) {
        ++count;
        if (progressBar_->Max() > count) progressBar_->setValue(count);
        continue;
      }
      // A close waits for no stop request: the window goes at once.
      if (state_.mUnloadPending) break;
      if (!write(2) && self) warn(QStringLiteral("Request to Stop Auto Discovery FAILED."));
      if (!self) return;
      ended = true;
      break;
    }
    if (progressBar_) progressBar_->setValue(progressBar_->Max());
    FormFuncs::Delay(100);
    if (!self) return;
    if (!ended && !listFailed && !state_.mUnloadPending)
      ui::msgBox(QStringLiteral("Auto Discovery is still running in the access point after ") +
                     QString::number(kDiscoveryPolls) + QStringLiteral(" seconds; the list is no longer followed."),
                 ui::Buttons::OK, ui::Icon::Information);
    hidePanel();
  } catch (const rt::Error& e) {
    if (!self) return;
    ui::reportError(Name() + QStringLiteral(":DiscoverDevices Error "), e, ui::Icon::Warning);
    hidePanel();
  }
}

// --- a device's imports and exports initialised ---------------------------------------------------------

bool frmRtuNetwork::InitializeDevice(qint16 d, bool showErrors) {
  if (state_.mOffline) return true;
  if (refusedReadOnly()) return false;
  ui::FormRef<frmRtuNetwork> self(this);
  try {
    const qint16 logical = ModuleLogical(d, showErrors);
    if (!self || logical < 1) return false;
    ViewAccess* view = CRemoteView(d);
    const bool small = view ? devfamily::isMarlix237(view->KivType()) : devfamily::isMarlix237(state_.mDevices[static_cast<size_t>(d)].KivType);
    const ParameterList list{{{small ? qint16(20) : qint16(139), logical, 22}, wholeValue(1)}};
    const qint16 rc = rtunet::RtuSetParameterValues(route(), accessTo(d), list);
    if (!self) return false;
    if (rc != 0) {
      warn(QStringLiteral("Request to initialize imports and exports for device ") + QString::number(d) +
           QStringLiteral(" - ") + state_.mDevices[static_cast<size_t>(d)].Tag.trimmed() + QStringLiteral(" FAILED."));
      return false;
    }
    // The device takes a moment before it answers for its tables again.
    FormFuncs::Delay(2000);
    return static_cast<bool>(self);
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":InitializeDevice Error "), e, ui::Icon::Warning);
    return false;
  }
}

void frmRtuNetwork::StepProgressBar() {
  if (progressBar_ && progressBar_->Max() >= progressBar_->Value() + 1) progressBar_->setValue(progressBar_->Value() + 1);
}
