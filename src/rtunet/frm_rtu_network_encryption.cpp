// The RTU network window's Encryption tab: the key with which the radio
// network protects its traffic, eight 32-bit words of the access point's
// network radio module (point type 139, parameters 28 to 35, at the module's
// point), shown as words of 8 hexadecimal digits and written back as typed,
// then the access point warm-started and reconnected. The key is a secret:
// its boxes show it masked unless "Show Key" is ticked (a tick that lasts
// until the key is read again or the window closes), it is read only for a
// user who may change it, and the device object masks its exchanges in the
// communications monitor. Apply asks before it writes and restarts.
#include "rtunet/frm_rtu_network.h"

#include <QVariant>
#include <cctype>
#include <cmath>

#include "device/kiv_support_960.h"
#include "device/program_user.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/parameter_def_cache.h"
#include "dictionary/point_type_numbers.h"
#include "dictionary/read_failed_mark.h"
#include "formkit/control_arrays.h"
#include "link/status_line.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "ui/controls.h"
#include "ui/interaction.h"
#include "ui/tab_strip.h"
#include "formkit/write_failure.h"

namespace {

using controlarray::kTextBox;
const QString& kButton = controlarray::kCommandButton;

constexpr qint16 kFirstKeyParameter = 28;
constexpr int kKeyWords = 8;
constexpr int kFirstKeyBox = 30;
constexpr int kSizeBox = 29;
constexpr int kUpdateButton = 62;
constexpr int kApplyButton = 63;
// "Show Key": reveals the words while ticked. Not of the "CheckBox" array:
// its tick is no change of the module's fields.
const QString kShowKey = QStringLiteral("chkShowKey");
// The least access level that sees and changes the key.
constexpr qint16 kKeyAccessLevel = 3;

// Key size codes, from bits 16 and 17 of the module's network word.
constexpr qint16 kKey128 = 1;
constexpr qint16 kKey256 = 2;

// The words a key of that size has.
int wordsOf(qint16 keySize) {
  if (keySize == kKey128) return 4;
  if (keySize == kKey256) return 8;
  return 0;
}

QString sizeText(qint16 keySize) {
  static const char* const kTexts[] = {"None", "128 Bit", "256 Bit", "Not Configured"};
  return keySize >= 0 && keySize <= 3 ? QString::fromLatin1(kTexts[keySize]) : kTlpReadFailed;
}

// A word as the person typed it: 1 to 8 hexadecimal digits, nothing else.
bool isKeyWordText(const QString& text) {
  if (text.isEmpty() || text.size() > 8) return false;
  for (const QChar c : text)
    if (c.unicode() > 0x7F || !std::isxdigit(static_cast<unsigned char>(c.toLatin1()))) return false;
  return true;
}

void status(const QString& text) { KivReadWriteSupport::UpdateStatusBar(text); }

}  // namespace

// --- building ------------------------------------------------------------------------------------

void frmRtuNetwork::buildEncryptionTab() {
  beginPage(QString::fromLatin1("Encryption"));
  beginFrame(controlarray::kFrame, 5, QStringLiteral("Encryption Settings"));
  makeDisplayOnly(addTextBox(kTextBox, kSizeBox, {}, QStringLiteral("EncryptionType : ")));
  // Words 0 to 3 in the first row, 4 to 7 in the second, left to right.
  for (int i = 0; i < kKeyWords; ++i) {
    ui::TextBox& word = i % 4 == 0 ? addTextBox(kTextBox, kFirstKeyBox + i, {},
                                                i == 0 ? QStringLiteral("Encryption Key (hex) :") : QString(" "))
                                   : sameRow().addTextBox(kTextBox, kFirstKeyBox + i);
    word.setMaxLength(8);
    // Masked: the key never stands in the clear on the screen or in a picture of it.
    word.setPasswordChar(QStringLiteral("*"));
    word.setMinimumTextWidth(word.widget()->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWW")));
    word.setEnabled(false);
  }
  auto& show = addCheckBox(kShowKey, -1, {}, QStringLiteral("Show Key"));
  show.setEnabled(false);
  show.Click = [this] { showKeyClicked(); };
  end();
  beginRow(true);
  addCommandButton(kButton, kUpdateButton, QStringLiteral("        &Update"));
  addCommandButton(kButton, kApplyButton, QStringLiteral("  &Apply")).setEnabled(false);
  end();
  endPage();
}

// --- the key's text -----------------------------------------------------------------------------

qint16 frmRtuNetwork::HexDigitValue(const QString& ch) {
  if (ch.size() != 1) return 0;
  const char c = ch.at(0).toLatin1();
  if (c >= '0' && c <= '9') return static_cast<qint16>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<qint16>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<qint16>(c - 'a' + 10);
  return 0;
}

QVariant frmRtuNetwork::ConvertHexadecimalToDecimal(const QString& BinVal) const {
  const int n = BinVal.size();
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += HexDigitValue(BinVal.mid(n - 1 - i, 1)) * std::pow(16.0, i);
  return QVariant(sum);
}

QString frmRtuNetwork::KeyWordToHex(double value) {
  // The 32 bits as the bit test sees them: an unsigned word above
  // 2147483647 and a negative one by its two's complement alike.
  static const char kDigits[] = "0123456789ABCDEF";
  QString text;
  for (int k = 0; k < 8; ++k) {
    int digit = 0;
    for (int b = 3; b >= 0; --b) digit = digit * 2 + (FormFuncs::IsBitSet(static_cast<qint16>(4 * k + b), value) ? 1 : 0);
    text.prepend(QLatin1Char(kDigits[digit]));
  }
  return text;
}

// --- the tab --------------------------------------------------------------------------------------

bool frmRtuNetwork::EncryptionKeySupported() const {
  if (!mParentView) return false;
  const QString version = controllerVersion();
  switch (mParentView->KivType()) {
    case 6: return rt::versionAtLeast(version, QStringLiteral("3.70"));
    case 15: return rt::versionAtLeast(version, QStringLiteral("1.50"));
    default: return false;
  }
}

bool frmRtuNetwork::encryptionTabOpen() const {
  // The key is the access point's, kept from the firmware that knows it,
  // and seen only by a user of level 3 and up; a file holds none.
  return state_.mOnline && state_.mIsAccessPoint && nimPoint_ > 0 && EncryptionKeySupported() &&
         gAccessLevel() >= kKeyAccessLevel;
}

void frmRtuNetwork::ShowEncryptionTab() {
  fillingKey_ = true;
  // The size rides in bits 16 and 17 of the network word the module's fields read.
  keySize_ = -1;
  const QString word = TextBox(16).Text().trimmed();
  bool number = false;
  const double value = word.toDouble(&number);
  if (number && word != kTlpReadFailed && value >= 0 && value <= 4294967295.0 && value == std::floor(value))
    keySize_ = static_cast<qint16>((FormFuncs::IsBitSet(16, value) ? 1 : 0) + (FormFuncs::IsBitSet(17, value) ? 2 : 0));
  TextBox(kSizeBox).setText(sizeText(keySize_));
  const bool open = encryptionTabOpen();
  SSTab().setTabEnabled(kEncryptionTab, open);
  const int words = open && !mReadOnly ? wordsOf(keySize_) : 0;
  for (int i = 0; i < kKeyWords; ++i) {
    ui::TextBox& box = TextBox(kFirstKeyBox + i);
    box.setText(QString());
    box.setEnabled(i < words);
  }
  cmdButton(kUpdateButton).setEnabled(open);
  fillingKey_ = false;
  keyEdited_ = false;
  keyRead_ = false;
  hideKey();
  if (words > 0) GetEncryptionKey(keySize_);
  updateKeyControls();
}

bool frmRtuNetwork::encryptionKeyWritable() const {
  // A key that was read whole, on a window that may write it.
  return keyRead_ && !mReadOnly && encryptionTabOpen() && wordsOf(keySize_) > 0;
}

void frmRtuNetwork::updateKeyControls() {
  const bool writable = encryptionKeyWritable();
  const int words = wordsOf(keySize_);
  for (int i = 0; i < kKeyWords; ++i) TextBox(kFirstKeyBox + i).setEnabled(writable && i < words);
  control<ui::CheckBox>(kShowKey).setEnabled(writable);
  // Apply waits for an edit of the key; a written key leaves it disabled again.
  cmdButton(kApplyButton).setEnabled(writable && keyEdited_);
  if (!writable) hideKey();
}

void frmRtuNetwork::hideKey() {
  auto& show = control<ui::CheckBox>(kShowKey);
  // The box's Click masks the words again.
  if (show.Value() != 0) show.setValue(0);
  else showKeyClicked();
}

void frmRtuNetwork::showKeyClicked() {
  auto& show = control<ui::CheckBox>(kShowKey);
  // Only the person who may change the key sees it.
  const bool shown = show.Value() == 1 && encryptionKeyWritable();
  if (show.Value() == 1 && !shown) {
    show.setValue(0);
    return;
  }
  for (int i = 0; i < kKeyWords; ++i) TextBox(kFirstKeyBox + i).setPasswordChar(shown ? QString() : QStringLiteral("*"));
}

void frmRtuNetwork::forgetEncryptionKey() {
  keyRead_ = false;
  keyEdited_ = false;
  fillingKey_ = true;
  for (int i = 0; i < kKeyWords; ++i) TextBox(kFirstKeyBox + i).setText(QString());
  fillingKey_ = false;
  updateKeyControls();
}

void frmRtuNetwork::GetEncryptionKey(qint16 KeySize) {
  // The size read is the one the words are written in.
  keySize_ = KeySize;
  keyRead_ = false;
  hideKey();
  const int words = wordsOf(KeySize);
  // A key of no size fills no box: nothing is read.
  if (words == 0) {
    updateKeyControls();
    return;
  }
  ui::FormRef<frmRtuNetwork> self(this);
  // Whatever the read gives, Apply and the boxes follow it.
  struct Follow {
    ui::FormRef<frmRtuNetwork>& form;
    ~Follow() {
      if (form) form->updateKeyControls();
    }
  } follow{self};
  fillingKey_ = true;
  // Nothing of an earlier key stays: a failed read leaves every box empty.
  for (int i = 0; i < kKeyWords; ++i) TextBox(kFirstKeyBox + i).setText(QString());
  fillingKey_ = false;
  keyEdited_ = false;
  try {
    // Only a user who may change the key sees it.
    if (mReadOnly || gAccessLevel() < kKeyAccessLevel) return;
    ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
    if (!config || nimPoint_ < 1) {
      ui::msgBox(QStringLiteral("The network radio module was not found: the encryption key cannot be read."),
                 ui::Buttons::OK, ui::Icon::Warning);
      return;
    }
    ParameterList list;
    for (int i = 0; i < kKeyWords; ++i)
      list.push_back({{pointtype::kSlotModule960, nimPoint_, static_cast<qint16>(kFirstKeyParameter + i)}, {}});
    const qint16 rc = FormFuncs::tellReadFailure(config->ReadValues(list));
    if (!self) return;
    if (rc != 0) {
      ui::msgBox(QStringLiteral("Read Encryption Key FAILED."), ui::Buttons::OK, ui::Icon::Warning);
      return;
    }
    QStringList texts;
    for (int i = 0; i < words; ++i) {
      const ParameterValue& v = list[static_cast<size_t>(i)].value;
      const qint64* whole = v.as<qint64>();
      // A word the module did not give as a number is no key word: nothing is shown.
      if (!whole) {
        ui::msgBox(QStringLiteral("Read Encryption Key FAILED: word %1 is no number.").arg(i), ui::Buttons::OK,
                   ui::Icon::Warning);
        return;
      }
      texts << KeyWordToHex(static_cast<double>(*whole));
    }
    fillingKey_ = true;
    for (int i = 0; i < words; ++i) TextBox(kFirstKeyBox + i).setText(texts[i]);
    fillingKey_ = false;
    keyEdited_ = false;
    keyRead_ = true;
  } catch (const rt::Error& e) {
    fillingKey_ = false;
    if (self) ui::reportError(Name() + QStringLiteral(":GetEncryptionKey Error "), e, ui::Icon::Warning);
  }
}

bool frmRtuNetwork::SetEncryptionKey() {
  ui::FormRef<frmRtuNetwork> self(this);
  try {
    if (mReadOnly) {
      ui::msgBox(QStringLiteral("This window is read-only: the network's encryption key cannot be changed."),
                 ui::Buttons::OK, ui::Icon::Information);
      return false;
    }
    ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
    const std::shared_ptr<ConfigDataStore> data = config ? config->ConfigData() : nullptr;
    if (!config || !data || nimPoint_ < 1) {
      ui::msgBox(QStringLiteral("The network radio module was not found: the encryption key cannot be written."),
                 ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    const int words = wordsOf(keySize_);
    if (words == 0) {
      ui::msgBox(QStringLiteral("The network has no encryption key size (") + sizeText(keySize_) +
                     QStringLiteral("): the encryption key cannot be written."),
                 ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    ParameterList list;
    for (int i = 0; i < kKeyWords; ++i) {
      const qint16 parameter = static_cast<qint16>(kFirstKeyParameter + i);
      const ParameterRequestDef& def = data->parameterDefs().find(*data, pointtype::kSlotModule960, parameter);
      if (!def.found || def.type.code != kDataTypeUINT32) {
        ui::msgBox(QStringLiteral("The dictionary holds no 32-bit word %1 of the encryption key: nothing was written.")
                       .arg(i),
                   ui::Buttons::OK, ui::Icon::Warning);
        return false;
      }
      // The words beyond the key's size are 0, whatever their disabled boxes hold.
      qint64 word = 0;
      if (i < words) {
        ui::TextBox& box = TextBox(kFirstKeyBox + i);
        const QString text = box.Text().trimmed();
        if (!isKeyWordText(text)) {
          ui::msgBox(QStringLiteral("Encryption key word %1 must be 1 to 8 hexadecimal digits (0-9, A-F).").arg(i) +
                         QStringLiteral("\r\nThe encryption key was not written."),
                     ui::Buttons::OK, ui::Icon::Warning);
          if (self && box.Visible() && box.Enabled()) {
            try {
              box.SetFocus();
            } catch (const rt::Error&) {
              // A box on a page not shown: the message has named the word.
            }
          }
          return false;
        }
        word = static_cast<qint64>(std::llround(ConvertHexadecimalToDecimal(text).toDouble()));
      }
      ParameterEntry& entry = list.emplace_back();
      entry.key = {pointtype::kSlotModule960, nimPoint_, parameter};
      entry.value = ParameterValue(def.type, ParameterValue::Held(std::in_place_type<qint64>, word));
    }
    // The restart cuts off every device that does not hold the new key: the person says so first.
    const ui::Answer answer = ui::askBeforeDestroying(QStringLiteral("Write the new ") + sizeText(keySize_) +
                                                          QStringLiteral(" encryption key to the access point and restart it?"),
                                                      ui::Buttons::YesNo, ui::Icon::Question, {}, 2);
    if (!self || answer != ui::Answer::Yes) return false;
    status(QStringLiteral("Writing Encryption Key..."));
    const qint16 rc = FormFuncs::tellWriteFailure(config->WriteValues(list));
    if (!self) return false;
    if (rc != 0) {
      status(QString());
      ui::msgBox(QStringLiteral("Write Encryption Key FAILED."), ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    status(QString());
    return true;
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":SetEncryptionKey Error "), e, ui::Icon::Warning);
    return false;
  }
}

void frmRtuNetwork::ApplyEncryptionKey() {
  if (!EncryptionKeySupported()) return;
  ui::FormRef<frmRtuNetwork> self(this);
  if (!SetEncryptionKey() || !self) return;
  keyEdited_ = false;
  if (state_.mOnline) {
    // The module takes a new key at its restart.
    if (!KivSupport_960::WarmStart_960(*mParentView)) {
      if (self) ui::msgBox(QStringLiteral("Warm Start request FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    }
    if (!self || !reconnectAfterRestart()) return;
  }
  // The module's fields and the tab read again.
  BoundForm::cmdButtonClick(3);
  if (!self) return;
  ShowEncryptionTab();
}

void frmRtuNetwork::UpdateEncryptionKey() {
  ui::FormRef<frmRtuNetwork> self(this);
  if (keyEdited_ && EncryptionKeySupported()) {
    const ui::Answer answer =
        ui::msgBox(QStringLiteral("Do you want to save changes?"), ui::Buttons::YesNo, ui::Icon::Question);
    if (!self) return;
    if (answer == ui::Answer::Yes) {
      ApplyEncryptionKey();
      return;
    }
  }
  if (!self) return;
  BoundForm::cmdButtonClick(3);
  if (!self) return;
  ShowEncryptionTab();
}

// --- the key boxes ---------------------------------------------------------------------------------

bool frmRtuNetwork::marksChange(int index) const {
  // The key size shown and an edit of the key are the tab's own: the module's Apply stays as it is.
  if (index == kSizeBox) return false;
  if (index >= kFirstKeyBox && index < kFirstKeyBox + kKeyWords) {
    auto* self = const_cast<frmRtuNetwork*>(this);
    if (!fillingKey_ && !filling()) {
      self->keyEdited_ = true;
      self->cmdButton(kApplyButton).setEnabled(self->encryptionKeyWritable());
    }
    self->keyBoxChanged(index);
    return false;
  }
  return true;
}

bool frmRtuNetwork::filterKey(int index, int& keyAscii) {
  // The Network ID, transmit power and Stale Data Timeout: digits and the
  // editing keys (Backspace, Ctrl+C, Ctrl+V, ...); what a paste brings is
  // held to the field's rule as the focus leaves it.
  if (index == 15 || index == 17 || index == 27) {
    if (keyAscii >= 32 && (keyAscii < '0' || keyAscii > '9')) keyAscii = 0;
    return true;
  }
  if (index < kFirstKeyBox || index >= kFirstKeyBox + kKeyWords) return false;
  // Hexadecimal digits, upper case; the editing keys pass.
  if (keyAscii < 32) return true;
  if (keyAscii < 128 && std::isxdigit(keyAscii)) {
    keyAscii = std::toupper(keyAscii);
    return true;
  }
  keyAscii = 0;
  return true;
}
