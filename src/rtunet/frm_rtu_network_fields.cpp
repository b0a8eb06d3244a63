// frmRtuNetwork: the Module/Network tab's editable fields and its Update and
// Apply. Network ID (0 to 254), transmit power (0 to 27 dBm) and Stale Data
// Timeout (10 to 3600 s) take digits only and are held to their ranges as
// the focus leaves them; the Network ID and the channel are packed into the
// module's network word, whose bits 16 and up (the network key's size) are
// kept as read. An Apply that changes the network word, the access point
// setting or the network size of a live device asks the warm-start warning
// first, writes and reads the module point once, then warm-starts and
// reconnects the device; a changed access point setting has the main window
// open the window again.
#include "rtunet/frm_rtu_network.h"

#include <QLabel>
#include <QLineEdit>
#include <optional>

#include "device/cls_kiv.h"
#include "device/kiv_support_960.h"
#include "formkit/form_data.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/read_failed_mark.h"
#include "dictionary/view_access.h"
#include "formkit/control_arrays.h"
#include "rtunet/rtu_network_support.h"
#include "runtime/error.h"
#include "shell/registry.h"
#include "ui/controls.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/tab_strip.h"

#include "dictionary/device_types.h"

namespace {

using controlarray::kTextBox;

struct FieldRange {
  int box;
  int lower;
  int upper;
};
constexpr FieldRange kRanges[] = {{15, 0, 254}, {17, 0, 27}, {27, 10, 3600}};

const FieldRange* rangeOf(int box) {
  for (const FieldRange& r : kRanges)
    if (r.box == box) return &r;
  return nullptr;
}

bool unread(const QString& text) { return text.trimmed() == kTlpReadFailed; }

// A field's text as the whole number it holds: Latin digits only, nothing
// else (no sign, point, exponent or other script's digits), so the range
// check and the packing read the same value.
std::optional<int> wholeNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || t.size() > 9) return std::nullopt;
  int value = 0;
  for (QChar c : t) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}

}  // namespace

// --- keys and ranges ----------------------------------------------------------------------------------

bool frmRtuNetwork::refusesFieldValue(ui::TextBox& box) {
  const FieldRange* range = rangeOf(box.Index());
  if (!range) return false;
  const QString text = box.Text().trimmed();
  // A field the read could not fill keeps its mark: nothing of it is written.
  if (unread(text)) return false;
  // An empty field is refused rather than taken as 0.
  const std::optional<int> value = wholeNumber(text);
  if (value && *value >= range->lower && *value <= range->upper) return false;
  ui::msgBox(QStringLiteral("Value must be between ") + QString::number(range->lower) + QStringLiteral(" and ") +
                 QString::number(range->upper),
             ui::Buttons::OK, ui::Icon::None);
  return true;
}

bool frmRtuNetwork::validateTextBox(ui::TextBox& box) {
  if (box.Name().compare(kTextBox, Qt::CaseInsensitive) != 0 || !rangeOf(box.Index())) return BoundForm::validateTextBox(box);
  ui::FormRef<frmRtuNetwork> self(this);
  if (refusesFieldValue(box)) return true;
  if (!self) return false;
  if (box.Index() == 15) Combo1_Click();
  if (box.Index() == 17 && !unread(box.Text())) {
    // The power in milliwatts beside it.
    try {
      TextBox(18).setText(
          RtuNetworkSupport::DbmToMilliwatts(static_cast<qint16>(wholeNumber(box.Text()).value_or(0))));
    } catch (const rt::Error&) {
      TextBox(18).setText(QString());
    }
  }
  return false;
}

void frmRtuNetwork::Combo1_Click() {
  auto& channel = control<ui::ComboBox>(QStringLiteral("Combo1"));
  // The window sets the list itself with the list disabled.
  if (SSTab().Tab() != kModuleTab || !channel.Enabled() || channel.ListIndex() < 0) return;
  const QString wordText = TextBox(16).Text().trimmed();
  bool readable = false;
  const double word = wordText.toDouble(&readable);
  // Without the word as read its upper bits are unknown: nothing is packed.
  if (!readable || unread(wordText) || word < 0 || word > 4294967295.0) return;
  // An ID the range check would refuse packs nothing: it is said as the focus leaves the box.
  const std::optional<int> id = wholeNumber(TextBox(15).Text());
  if (!id || *id > 254) return;
  bool channelNumber = false;
  const int ch = channel.List(channel.ListIndex()).toInt(&channelNumber);
  const quint64 upper = (static_cast<quint64>(word) >> 16) << 16;
  const quint64 packed = upper + static_cast<quint64>(*id) +
                         256u * static_cast<quint64>(channelNumber && ch > 0 ? ch : 0);
  const QString text = QString::number(packed);
  if (text != wordText) TextBox(16).setText(text);
}

void frmRtuNetwork::showAccessPointFields() {
  // An access point has no signal or share of good packets of its own; only it has a network size.
  const bool accessPoint = control<ui::CheckBox>(controlarray::kCheckBox, 0).Value() == 1;
  const bool small = mParentView && devfamily::isMarlix237(mParentView->KivType());
  // What is hidden keeps its room: the Network frame and the buttons stay where they are.
  // The small series shows none of these fields whatever the mode: its frame keeps no room for them.
  const auto keepRoom = [small](QWidget* w) {
    if (!w || small) return;
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
  };
  for (int b : {22, 20}) {
    ui::TextBox& shown = TextBox(b);
    const bool visible = !accessPoint && !small;
    keepRoom(shown.widget());
    keepRoom(shown.captionLabel());
    shown.setVisible(visible);
    if (QLabel* caption = shown.captionLabel()) caption->setVisible(visible);
  }
  keepRoom(control(QStringLiteral("Frame1")).widget());
  control(QStringLiteral("Frame1")).setVisible(accessPoint && !small);
}

void frmRtuNetwork::checkBoxClicked(int index) {
  if (index != 0) return;
  showAccessPointFields();
  if (!filling()) MarkDataChanged();
}

void frmRtuNetwork::optionClicked(int index) {
  if ((index == 0 || index == 1) && !filling()) MarkDataChanged();
  // Each pick of an order builds the Import-Export List anew from the database.
  if ((index == 2 || index == 3) && !filling() && isLoaded()) {
    if (control<ui::OptionButton>(controlarray::kOptionButton, index).Value()) BuildImportExportList();
  }
}

// --- the key boxes -------------------------------------------------------------------------------------

void frmRtuNetwork::keyBoxChanged(int index) {
  if (fillingKey_ || filling()) return;
  ui::TextBox& box = TextBox(index);
  QLineEdit* line = box.lineEdit();
  if (!line || box.Text().size() != 8 || line->cursorPosition() != 8) return;
  // A 128-bit key ends with the fourth box, a 256-bit one with the eighth.
  if (index >= 37 || (index == 33 && state_.mEncryptionType != 2)) return;
  try {
    TextBox(index + 1).SetFocus();
  } catch (const rt::Error&) {
    // A box that cannot take the focus leaves it where it is.
  }
}

// --- Update and Apply ----------------------------------------------------------------------------------

bool frmRtuNetwork::reconnectAfterRestart() {
  ui::FormRef<frmRtuNetwork> self(this);
  auto* kiv = dynamic_cast<clsKiv*>(mParentView->Config());
  const bool reconnected = kiv && kiv->Reconnect(*mParentView);
  if (!self) return false;
  if (!reconnected) ui::msgBox(QStringLiteral("Reconnect to device FAILED."), ui::Buttons::OK, ui::Icon::Warning);
  return reconnected;
}

QStringList frmRtuNetwork::moduleNetworkSettings() const {
  // The network word, the access point setting and the network size as the controls show them.
  return {TextBox(16).Text().trimmed(), QString::number(control<ui::CheckBox>(controlarray::kCheckBox, 0).Value()),
          QString::number(control<ui::OptionButton>(controlarray::kOptionButton, 1).Value() ? 1 : 0)};
}

void frmRtuNetwork::moduleUpdateOrApply(int index) {
  ui::FormRef<frmRtuNetwork> self(this);
  // Update asks to save the edits first; saving them is an Apply, with its
  // range checks and warm-start warning, before anything is written.
  if (index == 3 && mDataChanged) {
    if (FormFuncs::AskToSaveChanges() == static_cast<int>(ui::Answer::Yes)) {
      if (!self) return;
      index = 2;
    } else {
      if (!self) return;
      // The edits are dropped: Update only reads the module again.
      mDataChanged = false;
    }
  }
  const bool apply = index == 2;
  // A read-only window writes nothing into the module, whatever its boxes allow.
  if (apply && mReadOnly) {
    ui::msgBox(QStringLiteral("This window is read-only: the module's settings were not written."), ui::Buttons::OK,
               ui::Icon::Information);
    return;
  }
  if (apply) {
    // A field typed into and not yet left is held to its range now; a refused one writes nothing.
    for (const FieldRange& r : kRanges) {
      ui::TextBox& box = TextBox(r.box);
      if (!box.Visible() || !box.Enabled() || box.Locked()) continue;
      if (validateTextBox(box)) {
        if (!self) return;
        try {
          box.SetFocus();
        } catch (const rt::Error&) {
        }
        return;
      }
      if (!self) return;
    }
  }
  const QStringList before = moduleShownSettings_;
  const bool live = state_.mOnline;
  if (apply && live && !before.isEmpty() && moduleNetworkSettings() != before) {
    // The device restarts to take them: asked first, as for a download.
    if (ConfirmWarmStart() != static_cast<int>(ui::Answer::Yes)) return;
    if (!self) return;
  }
  BoundForm::cmdButtonClick(index);
  if (!self) return;
  // A write the module refused leaves the edits, and Apply, as they were: said, nothing restarted.
  if (apply && mDataChanged) {
    ui::msgBox(QStringLiteral("Write Network Radio Module configuration FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  // Only a read after the write shows the module's new settings (SetFormData
  // notes them); after a refused write they are still those read before.
  const QStringList after = moduleShownSettings_;
  if (!live || before.isEmpty() || before == after) return;
  for (const QString& v : after)
    if (unread(v)) return;
  if (!KivSupport_960::WarmStart_960(*mParentView)) {
    if (self) ui::msgBox(QStringLiteral("Warm Start request FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  if (!self || !reconnectAfterRestart()) return;
  // An access point that became a network device, or the other way: the window opens again for what it now is.
  if (before.value(1) != after.value(1) && !devfamily::isMarlix237(mParentView->KivType())) {
    // Without a main window to open it again the window stays as it is.
    reloadAfterCommand_ = programRegistry().runCommand(cmd::reloadRtuNetworkForm());
  }
}
