// The device user editor: its entries by device type, version and security
// mode, the entry rules, the level-5 guard, and the one write of OK and Remove.
#include "security/frm_user_id_pswd.h"

#include <QGroupBox>
#include <QPointer>

#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/view_access.h"
#include "formkit/control_arrays.h"
#include "runtime/error.h"
#include "ui/form_registry.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/mouse_pointer.h"
#include "formkit/write_failure.h"
#include "dictionary/device_types.h"

namespace {

using controlarray::kTextBox;
using controlarray::kFrame;
// Edits one device user, handed over as a list of texts, and writes the differences back to the
// device. ShowTheForm has prepare copy the elements this device type uses into mData and fill the
// controls from them, then shows the dialog modally. The entry handlers keep a set of validity
// flags, which decide whether OK is enabled. OK and Remove both go through SaveUser, which
// compares the controls with the stored elements and sends the changed ones as one parameter list.
// Two flags steer the handlers: filling_ while code sets the controls, closing_ while code unloads
// the form.
const QString& kOption = controlarray::kOptionButton;
const QString& kCheck = controlarray::kCheckBox;
const QString& kButton = controlarray::kCommandButton;

const QString kLevel5Warning = QStringLiteral("There must be at least one user with Access Level 5 defined.");
const QString kMismatch = QStringLiteral("Passwords do not match. Please re-enter your passwords.");

// The flag bits of each user list (1 to 4): its view bit and its edit bit.
constexpr int kViewBit[5] = {0x01, 0x01, 0x02, 0x04, 0x08};
// Lists count from 1, so index 0 is just a filler. List 2 has view bit 0x02 and edit bit 0x40, so
// View+Edit for it is stored as 0x42.
constexpr int kEditBit[5] = {0x80, 0x80, 0x40, 0x20, 0x10};
// Marks the standard list in the list methods. It has its own option buttons and its own flag
// element, so its bits 0x01 and 0x80 do not collide with those of list 1.
constexpr int kStandardList = 0;

// The cast drops a fraction: "2.9" counts as 2.
int numberOf(const QString& text) {
  return static_cast<int>(FormFuncs::StringToDouble(text));
}

bool digit(int key) { return key >= '0' && key <= '9'; }

ParameterEntry row(qint16 pointType, qint16 point, qint16 parameter, ParameterValue value) {
  return {{pointType, point, parameter}, std::move(value)};
}
ParameterValue textValue(const QString& text) { return ParameterValue::text(text); }
ParameterValue numberValue(int n) { return ParameterValue::text(QString::number(n)); }

}  // namespace

// Builds the entries of all device families at once; prepare later hides and shows them by family.
// The handlers are connected last, when every control they index exists.
frmUserIdPswd::frmUserIdPswd() : ui::Form(QString::fromLatin1(kName)) {
  setWindowFlags(Qt::Dialog);
  setCaption(QStringLiteral("Device Security"));
  beginRow();
  beginFrame(kFrame, 0, QStringLiteral("User"));
  addTextBox(kTextBox, kId, {}, QStringLiteral("&Operator ID :"));
  addTextBox(kTextBox, kPassword, {}, QStringLiteral("&Password :")).setPasswordChar(QStringLiteral("*"));
  addTextBox(kTextBox, kConfirm, {}, QStringLiteral("&Confirm Password :")).setPasswordChar(QStringLiteral("*"));
  addTextBox(kTextBox, kLevel, {}, QStringLiteral("&Access Level :")).setMaxLength(1);
  ui::ComboBox& levels = sameRow().addComboBox(QStringLiteral("ComboBox"), 0);
  // The levels are added in order from 0, so a list index equals its level. showLevel and
  // ComboBox_Click depend on this.
  for (int level = 0; level <= 5; ++level) levels.AddItem(QString::number(level));
  addTextBox(kTextBox, kLcdTimeout, {}, QStringLiteral("&LCD User Timeout :")).setMaxLength(4);
  ui::TextBox& timeout = addTextBox(kTextBox, kSecurityTimeout, {}, QStringLiteral("Security Timeout :"));
  // Wide enough for the longest timeout the device keeps, beside its unit.
  timeout.widget()->setMinimumWidth(timeout.widget()->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
  sameRow().addLabel(QStringLiteral("Label"), 0, QStringLiteral("seconds"));
  addTextBox(kTextBox, kPin, {}, QStringLiteral("Keypad Pin :")).setMaxLength(8);
  end();
  // The option frames stand one under the other to the right of the user frame.
  beginFrame(kFrame, 8);
  beginFrame(kFrame, kLcdFrame, QStringLiteral("&LCD Display Always ON"));
  beginRow();
  addOptionButton(kOption, 0, {}, QStringLiteral("Disabled"));
  addOptionButton(kOption, 1, {}, QStringLiteral("Enabled"));
  end();
  end();
  const char* const choices[3] = {"Disabled", "View Only", "View+Edit"};
  // The fifth pass builds the standard list with the same three choices, but with its own frame
  // and button numbers.
  for (int list = 1; list <= 5; ++list) {
    const bool standard = list == 5;
    beginFrame(kFrame, standard ? int(kStandardFrame) : kFirstListFrame + list - 1,
               standard ? QStringLiteral("&Standard Lists") : QStringLiteral("User List &%1").arg(list));
    beginRow();
    for (int c = 0; c < 3; ++c)
      addOptionButton(kOption, standard ? kStandardOption + c : listOption(list, c), {}, QString::fromLatin1(choices[c]));
    end();
    end();
  }
  end();
  beginFrame(kFrame, kGroupFrame, QStringLiteral("Member of Group(s)"));
  // Box indices count from 0 and captions from 1: the first row holds boxes 0 and 1, captioned 1
  // and 2. showFlagshipFields replaces a caption when the group has a name.
  for (int g = 0; g < kGroups; g += 2) {
    beginRow();
    addCheckBox(kCheck, g, {}, QString::number(g + 1));
    addCheckBox(kCheck, g + 1, {}, QString::number(g + 2));
    end();
  }
  end();
  end();
  beginRow(true);
  addCommandButton(kButton, kRemove, QStringLiteral("&Remove"));
  addCommandButton(kButton, kOK, QStringLiteral("    OK")).setDefault(true);
  addCommandButton(kButton, kCancel, QStringLiteral("    Cancel")).setCancel(true);
  end();
  // The column that holds the option frames draws no frame of its own; the
  // rule names the column alone, so that the frames in it keep their
  // captions' room above their buttons.
  Frame(8).groupBox()->setFlat(true);
  Frame(8).groupBox()->setObjectName(QStringLiteral("optionColumn"));
  Frame(8).groupBox()->setStyleSheet(QStringLiteral("QGroupBox#optionColumn { border: 0; margin: 0; padding: 0; }"));

  for (int i = kId; i <= kPin; ++i) {
    ui::TextBox& box = TextBox(i);
    box.KeyPress = [this, i](int& key) { TextBox_KeyPress(i, key); };
    box.Change = [this, i] { TextBox_Change(i); };
    box.LostFocus = [this, i] { TextBox_LostFocus(i); };
    box.Validate = [this, i](bool& cancel) { TextBox_Validate(i, cancel); };
  }
  levels.Click = [this] { ComboBox_Click(); };
  for (int o = 0; o <= kStandardOption + 2; ++o) OptionButton(o).Click = [this] { OptionButton_Click(); };
  for (int g = 0; g < kGroups; ++g) CheckBox(g).Click = [this, g] { CheckBox_Click(g); };
  for (int b = kOK; b <= kRemove; ++b) cmdButton(b).Click = [this, b] { cmdButton_Click(b); };
}

frmUserIdPswd* frmUserIdPswd::shown() {
  frmUserIdPswd* f = ui::loadedFormAs<frmUserIdPswd>(QString::fromLatin1(kName));
  return f && f->isVisible() ? f : nullptr;
}

// --- preparation ----------------------------------------------------------------------------------

qint16 frmUserIdPswd::ShowTheForm(qint16 iPointNumber, QStringList& sData, qint16 iNumAccess5,
                                  bool bAccessLevelSupported, bool bGroupSecuritySupported) {
  // The result is 0 when the user could not be prepared, 1 when SaveUser succeeded, 2 when the
  // edits were given up and 5 when the write failed.
  Load();
  if (!prepare(iPointNumber, sData, iNumAccess5, bAccessLevelSupported, bGroupSecuritySupported)) {
    closing_ = true;
    Unload();
    return 0;
  }
  // The buttons hide the dialog; the close box unloads it, and anything may
  // run while it is up: only the guarded pointer is read after it.
  QPointer<frmUserIdPswd> self(this);
  Show(true);
  // The close box has unloaded the form, which counts as Cancel; no member may be read any more.
  if (!self || isUnloaded()) return 2;
  if (bGroupSecuritySupported_)
    for (int j = 0; j < kGroups; ++j) {
      // Of the whole record, just the group flags go back to the caller. They are copied whatever
      // the result, so the caller must look at the result before using them.
      const int e = groupBase() + j;
      if (e < sData.size() && e < mData.size()) sData[e] = mData[e];
    }
  // The result is taken before Unload, because nothing of the form is read after it.
  const qint16 result = mResult;
  // Tells formQueryUnload that the form's own code closes it, and keeps the focus and range rules
  // from showing messages meanwhile.
  closing_ = true;
  Unload();
  return result;
}

namespace {
// Element i of the user's record; the device's record must hold it.
QString needElement(const QStringList& sData, int i) {
  // A record too short for its device type ends here; prepare catches the error, reports it, and
  // the dialog does not open.
  if (i >= sData.size()) throw rt::Error(rt::kSubscriptOutOfRange);
  return sData[i];
}
}  // namespace

// The order matters: the device facts decide the entry lengths in resetEntries, which also raises
// filling_ and copies the elements that the later steps read. filling_ stays up until the controls
// are filled, except inside showPin.
bool frmUserIdPswd::prepare(qint16 iPointNumber, const QStringList& sData, qint16 iNumAccess5,
                            bool bAccessLevelSupported, bool bGroupSecuritySupported) {
  try {
    // The caller must set mParentView before each showing, since formUnload drops it.
    if (!mParentView) throw rt::Error(91, QStringLiteral("Object variable not set"));
    facts_ = devsecurity::factsOf(*mParentView);
    resetEntries(sData);
    pointNumber_ = iPointNumber;
    bAccessLevelSupported_ = bAccessLevelSupported;
    // Groups exist here for the flagship types alone, even when the caller passes true for another
    // type.
    bGroupSecuritySupported_ = bGroupSecuritySupported && devsecurity::isFlagship(facts_.kivType);
    // With level "5" and a count of 1 this user is the last administrator and is guarded; with a
    // count of 2 the level may be lowered and the user removed.
    mOnlyLevel5User = mData[3] == QLatin1String("5") && iNumAccess5 <= 1;
    hideFamilyFields();
    showFamilyFields(sData);
    // The type 10 PIN lies in element 7, which the family step does not copy; showType10Fields
    // needs it below.
    if (isType10() && facts_.longLogons) mData[7] = needElement(sData, 7);
    showLevel(bAccessLevelSupported);
    if (isType10()) showType10Fields();
    filling_ = false;
    // The change rules were held back during filling, so the flags are set by hand from the stored
    // texts. An empty ID is a free place: it has nothing to remove and needs an ID before OK.
    if (!mData[0].isEmpty()) {
      mIdValid = true;
      if (!mOnlyLevel5User) cmdButton(kRemove).setEnabled(true);
    }
    // A stored password counts as confirmed, so other entries can be changed without typing it
    // again.
    if (!mData[1].isEmpty()) mPasswordValid = mPasswordConfirmed = true;
    if (!mData[3].isEmpty()) mLevelValid = true;
    // Nothing has been edited yet; a later change that leaves the entries valid enables OK.
    cmdButton(kOK).setEnabled(false);
    adjustSize();
    return true;
  } catch (const rt::Error& e) {
    filling_ = false;
    ui::reportError(QString::fromLatin1(kName) + QStringLiteral(":ShowTheForm Error "), e);
    return false;
  }
}

// mData gets the length of the passed record but starts with empty texts. Elements are copied as a
// family needs them, so those it does not use stay empty.
void frmUserIdPswd::resetEntries(const QStringList& sData) {
  mData = QStringList();
  passedGroups_ = QStringList();
  for (int i = 0; i < sData.size(); ++i) mData << QString();
  mIdValid = mPasswordValid = mLevelValid = mConfirmPending = mPasswordConfirmed = false;
  // Devices without a PIN entry do not run the PIN rule, yet AllEntriesValid asks for this flag,
  // so it starts true.
  mPinValid = true;
  // Giving up is the result until OK or Remove sets another.
  mResult = 2;
  cmdButton(kRemove).setEnabled(false);
  filling_ = true;
  // Short logons hold an ID of up to 3 and a password of up to 4 characters.
  const int idLength = facts_.longLogons ? devsecurity::kLongIdLength : 3;
  const int passwordLength = facts_.longLogons ? 32 : 4;
  TextBox(kId).setMaxLength(idLength);
  // Long logons: the identity entries hold 30 and 32 characters.
  for (int i = kId; i <= kConfirm; ++i)
    TextBox(i).setMinimumTextWidth(facts_.longLogons ? TextWidth(QString(24, QLatin1Char('n'))) / ui::kTwipsPerPixel : 0);
  TextBox(kPassword).setMaxLength(passwordLength);
  TextBox(kConfirm).setMaxLength(passwordLength);
  // The older timeout family has one more common element, number 4. It belongs in the LCD timeout
  // box, so the loop below maps that index instead of using it as a box number.
  const int lastCopied = isOlderTimeout() ? 4 : 3;
  for (int i = 0; i <= lastCopied; ++i) {
    mData[i] = needElement(sData, i);
    TextBox(i == 4 ? int(kLcdTimeout) : i).setText(mData[i]);
  }
}

// Everything that depends on the family is hidden first, so a form filled before for another
// device shows no leftover entries. The caption is restored because one family changes it.
void frmUserIdPswd::hideFamilyFields() {
  for (int f = kLcdFrame; f <= kGroupFrame; ++f) Frame(f).setVisible(false);
  TextBox(kLcdTimeout).setVisible(false);
  TextBox(kSecurityTimeout).setVisible(false);
  control<ui::Label>(QStringLiteral("Label"), 0).setVisible(false);
  TextBox(kPin).setVisible(false);
  Frame(kLcdFrame).setCaption(QStringLiteral("&LCD Display Always ON"));
}

void frmUserIdPswd::showFamilyFields(const QStringList& sData) {
  // Exactly one branch runs. In this family element 4 holds the flags of lists 1 to 3, element 5
  // those of the standard list and element 6 the LCD switch.
  if (isType2()) {
    Frame(kLcdFrame).setVisible(true);
    for (int list = 1; list <= 3; ++list) Frame(kFirstListFrame + list - 1).setVisible(true);
    Frame(kStandardFrame).setVisible(true);
    for (int i = 4; i <= 6; ++i) mData[i] = needElement(sData, i);
    for (int list = 1; list <= 3; ++list) showListChoice(list, numberOf(mData[4]));
    showListChoice(kStandardList, numberOf(mData[5]));
    OptionButton(numberOf(mData[6]) != 0 ? 1 : 0).setValue(true);
  } else if (isOlderTimeout()) {
    TextBox(kLcdTimeout).setVisible(true);
  } else if (devsecurity::isFlagship(facts_.kivType)) {
    showFlagshipFields(sData);
  } else if (hasLists237()) {
    // The LCD frame appears from protocol 1.40; the state behind it is loaded below for earlier
    // protocols too.
    if (devsecurity::atLeast(facts_.protocolVersion, QStringLiteral("1.40"))) {
      Frame(kLcdFrame).setVisible(true);
      Frame(kLcdFrame).setCaption(QStringLiteral("LCD Display ON"));
    }
    for (int list = 1; list <= 4; ++list) Frame(kFirstListFrame + list - 1).setVisible(true);
    Frame(kStandardFrame).setVisible(true);
    mData[4] = needElement(sData, 4);
    mData[5] = needElement(sData, 5);
    if (hasSecurityTimeout()) mData[6] = needElement(sData, 6);
    for (int list = 1; list <= 4; ++list) showListChoice(list, numberOf(mData[4]));
    showListChoice(kStandardList, numberOf(mData[5]));
    // Here the LCD switch is bit 0x02 of the standard list's flags. A value of 0x83 means
    // View+Edit for the standard list with the LCD on.
    OptionButton((numberOf(mData[5]) & 0x02) ? 1 : 0).setValue(true);
  }
}

void frmUserIdPswd::showFlagshipFields(const QStringList& sData) {
  if (facts_.longLogons) {
    mData[4] = needElement(sData, 4);
    showPin(8, mData[4]);  // the PIN rule runs on the value passed in
  }
  // Without groups the frame stays hidden and passedGroups_ stays empty; groupsChanged returns
  // early for the same flag.
  if (!bGroupSecuritySupported_) return;
  Frame(kGroupFrame).setVisible(true);
  for (int j = 0; j < kGroups; ++j) {
    const int e = groupBase() + j;
    mData[e] = needElement(sData, e);
    // The membership as passed in is kept apart, because CheckBox_Click overwrites mData and
    // groupsChanged needs the old state.
    passedGroups_ << mData[e];
    CheckBox(j).setCaption(j < groupNames.size() && !groupNames[j].trimmed().isEmpty() ? groupNames[j].trimmed()
                                                                                      : QString::number(j + 1));
    // Membership is the number 1; a text such as "2" leaves the box unchecked.
    CheckBox(j).setValue(numberOf(mData[e]) == 1 ? 1 : 0);
  }
}

void frmUserIdPswd::showLevel(bool bAccessLevelSupported) {
  TextBox(kLevel).setVisible(bAccessLevelSupported);
  LevelList().setVisible(bAccessLevelSupported);
  if (!bAccessLevelSupported) return;
  const int level = numberOf(mData[3]);
  // A stored level outside 0 to 5 has no list entry. The error makes prepare fail, so such a user
  // is not opened.
  if (level < 0 || level > 5) throw rt::Error(380, QStringLiteral("Invalid property value"));
  LevelList().setListIndex(level);
  TextBox(kLevel).setText(mData[3]);
}

void frmUserIdPswd::showType10Fields() {
  if (hasSecurityTimeout()) {
    TextBox(kSecurityTimeout).setVisible(true);
    control<ui::Label>(QStringLiteral("Label"), 0).setVisible(true);
    TextBox(kSecurityTimeout).setText(mData[6]);
  }
  if (facts_.longLogons) showPin(4, mData[7]);
}

// Runs in the middle of prepare. filling_ is lowered so that TextBox_Change judges the loaded PIN
// and sets mPinValid, then raised again for the rest of the filling. The length must be 4 for type
// 10 and 8 for the flagship types, as the rule expects.
void frmUserIdPswd::showPin(int maxLength, const QString& pin) {
  TextBox(kPin).setVisible(true);
  TextBox(kPin).setMaxLength(maxLength);
  filling_ = false;
  TextBox(kPin).setText(pin);
  TextBox_Change(kPin);
  filling_ = true;
}

// --- the lists --------------------------------------------------------------------------------------

int frmUserIdPswd::listChoice(int list) const {
  const int first = list == kStandardList ? kStandardOption : listOption(list, 0);
  // The higher choices are looked at first; with neither set the list counts as disabled.
  for (int c = 2; c >= 1; --c)
    if (OptionButton(first + c).Value()) return c;
  return 0;
}

// The edit bit decides before the view bit. For list 2, flags 0x42 or 0x40 show View+Edit, 0x02
// shows View Only, and 0 shows Disabled.
void frmUserIdPswd::showListChoice(int list, int flags) {
  const int first = list == kStandardList ? kStandardOption : listOption(list, 0);
  const int view = list == kStandardList ? 0x01 : kViewBit[list];
  const int edit = list == kStandardList ? 0x80 : kEditBit[list];
  const int choice = (flags & edit) ? 2 : (flags & view) ? 1 : 0;
  OptionButton(first + choice).setValue(true);
}

// The way back from the buttons to the bits. Edit always carries view with it: list 3 on View+Edit
// gives 0x04 | 0x20 = 0x24. A stored edit bit without its view bit therefore comes back as a
// changed value.
int frmUserIdPswd::listCode(int list) const {
  const int view = list == kStandardList ? 0x01 : kViewBit[list];
  const int edit = list == kStandardList ? 0x80 : kEditBit[list];
  switch (listChoice(list)) {
    case 1: return view;
    case 2: return view | edit;
    default: return 0;
  }
}

// --- entry rules --------------------------------------------------------------------------------------

void frmUserIdPswd::TextBox_KeyPress(int index, int& key) {
  // Control keys such as Backspace pass untouched; setting key to 0 below drops a printable one.
  if (key < 32 || key > 126) return;
  switch (index) {
    case kId: return;
    case kPassword:
    case kConfirm:
      // Passwords of short logons are digits; long logons take every printable character.
      if (!facts_.longLogons && !digit(key)) key = 0;
      return;
    case kLevel:
      if (key < '0' || key > '5') key = 0;
      return;
    case kLcdTimeout:
    case kPin:
      if (!digit(key)) key = 0;
      return;
    // The security timeout is not filtered by key; TextBox_Validate checks its range on leaving
    // the box.
    default: return;
  }
}

// Keeps the validity flags in step with the typed text and then sets OK anew. With long logons an
// ID needs 3 characters and a password 8; otherwise one character is enough.
void frmUserIdPswd::TextBox_Change(int index) {
  if (filling_) return;
  const QString text = TextBox(index).Text();
  switch (index) {
    case kId: mIdValid = facts_.longLogons ? text.size() >= 3 : !text.isEmpty(); break;
    case kPassword:
      mPasswordValid = facts_.longLogons ? text.size() >= 8 : !text.isEmpty();
      // A new password makes an earlier confirmation void, even if the texts happen to agree; the
      // confirm box settles it when it is changed or left.
      mConfirmPending = true;
      mPasswordConfirmed = false;
      break;
    case kConfirm:
      mConfirmPending = true;
      mPasswordConfirmed = false;
      if (mPasswordValid && text == TextBox(kPassword).Text()) {
        mPasswordConfirmed = true;
        mConfirmPending = false;
      }
      break;
    case kLevel: mLevelValid = !text.isEmpty(); break;
    case kPin:
      // Empty and "0" are accepted as no PIN. Otherwise "1234" is valid for type 10 but too short
      // for the flagship types, which need 8 characters. Masks of asterisks pass by their length
      // and are left out again in SaveUser.
      if (isType10())
        mPinValid = text.size() == 4 || text.isEmpty() || text == QLatin1String("0");
      else
        mPinValid = text.size() == 8 || text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("None");
      break;
    default: break;
  }
  updateOk();
}

// A change of membership alone is a change OK can take: the caller writes
// the groups on result 1.
void frmUserIdPswd::updateOk() {
  cmdButton(kOK).setEnabled(AllEntriesValid() && (AnyEntryChanged() || groupsChanged()));
}

// Compares membership, not texts: "0" and "2" both mean not a member and count as equal.
bool frmUserIdPswd::groupsChanged() const {
  if (!bGroupSecuritySupported_) return false;
  for (int j = 0; j < kGroups; ++j) {
    const int e = groupBase() + j;
    if ((numberOf(element(e)) == 1) != (numberOf(passedGroups_.value(j)) == 1)) return true;
  }
  return false;
}

// Rules that need the finished entry. They stay silent while code fills or closes the form, when a
// message box would only disturb.
void frmUserIdPswd::TextBox_LostFocus(int index) {
  if (filling_ || closing_) return;
  if (index == kId && TextBox(kId).Text().isEmpty() && mOnlyLevel5User) {
    ui::msgBox(kLevel5Warning, ui::Buttons::OK, ui::Icon::Warning);
    // filling_ holds back the change rule during the restoring, so the flag and the OK button are
    // set by hand afterwards.
    filling_ = true;
    TextBox(kId).setText(mData[0]);
    filling_ = false;
    mIdValid = true;
    updateOk();
  } else if (index == kPassword && TextBox(kPassword).Text().isEmpty()) {
    // An emptied password becomes "0". Short logons accept it; with long logons its one character
    // fails the minimum of 8, so OK stays disabled.
    TextBox(kPassword).setText(QStringLiteral("0"));
  } else if (index == kConfirm && mPasswordValid && mConfirmPending) {
    if (TextBox(kConfirm).Text() != TextBox(kPassword).Text()) {
      ui::msgBox(kMismatch, ui::Buttons::OK, ui::Icon::Warning);
      TextBox(kPassword).SetFocus();
    } else {
      // Reached when the password was typed to match a confirmation entered earlier: the change
      // had voided it, and leaving the confirm box accepts it.
      mPasswordConfirmed = true;
      mConfirmPending = false;
      updateOk();
    }
  }
}

void frmUserIdPswd::TextBox_Validate(int index, bool& cancel) {
  if (index != kSecurityTimeout || closing_) return;
  const QString text = TextBox(index).Text();
  const double value = FormFuncs::StringToDouble(text);
  // Both limits are included: 60 and 65535 pass, 59 and 65536 are refused.
  if (value >= 60 && value <= 65535) return;
  ui::msgBox(QStringLiteral("Value must be between 60 and 65535."), ui::Buttons::OK, ui::Icon::Warning);
  // The whole text is selected so that the next key replaces it; cancel then refuses the value.
  TextBox(index).setSelStart(0);
  TextBox(index).setSelLength(static_cast<int>(text.size()));
  cancel = true;
}

void frmUserIdPswd::ComboBox_Click() {
  if (filling_) return;
  const int chosen = LevelList().ListIndex();
  if (chosen < 0) return;
  // The last level 5 user cannot be lowered from the list: list and level box are both set back to
  // 5.
  if (mOnlyLevel5User && chosen != 5 && mData.value(3) == QLatin1String("5")) {
    ui::msgBox(kLevel5Warning, ui::Buttons::OK, ui::Icon::Warning);
    filling_ = true;
    LevelList().setListIndex(5);
    filling_ = false;
    TextBox(kLevel).setText(QStringLiteral("5"));
    return;
  }
  // The level box holds the value that is checked and written; the list just feeds it.
  TextBox(kLevel).setText(QString::number(chosen));
}

void frmUserIdPswd::OptionButton_Click() {
  if (filling_) return;
  // AnyEntryChanged does not look at the option buttons, so a click enables OK directly. If the
  // choice ends up as stored, SaveUser finds no difference and writes nothing for it.
  if (mIdValid && mPasswordConfirmed && mLevelValid) cmdButton(kOK).setEnabled(true);
}

void frmUserIdPswd::CheckBox_Click(int index) {
  if (!bGroupSecuritySupported_) return;
  const int e = groupBase() + index;
  // The flag is stored before filling_ is looked at, so mData follows the box even when code sets
  // it. ShowTheForm later returns these flags to the caller.
  if (e < mData.size()) mData[e] = CheckBox(index).Value() == 1 ? QStringLiteral("1") : QStringLiteral("0");
  if (filling_) return;
  updateOk();
}

bool frmUserIdPswd::AllEntriesValid() const {
  // Where the device has no access levels the level box is hidden, so its flag must not block OK.
  return mIdValid && mPasswordValid && mPasswordConfirmed && mPinValid && (mLevelValid || !bAccessLevelSupported_);
}

bool frmUserIdPswd::AnyEntryChanged() const {
  if (TextBox(kId).Text() != element(0) || TextBox(kPassword).Text() != element(1) ||
      TextBox(kLevel).Text() != element(3))
    return true;
  if (isOlderTimeout() && TextBox(kLcdTimeout).Text() != element(4)) return true;
  // The PIN's element differs by family, so pinElement gives the one to compare; a hidden PIN box
  // is left out.
  if (facts_.longLogons && TextBox(kPin).Visible() && TextBox(kPin).Text() != element(pinElement())) return true;
  if (hasSecurityTimeout() && TextBox(kSecurityTimeout).Text() != element(6)) return true;
  return false;
}

// --- buttons ------------------------------------------------------------------------------------------

void frmUserIdPswd::cmdButton_Click(int index) {
  switch (index) {
    case kOK: {
      // A changed ID no one could type back at a logon is refused before anything is written.
      if (TextBox(kId).Text() != element(0)) {
        if (const std::optional<QString> problem = devsecurity::userIdProblem(TextBox(kId).Text())) {
          ui::msgBox(*problem, ui::Buttons::OK, ui::Icon::Warning);
          TextBox(kId).SetFocus();
          return;
        }
      }
      ui::WaitPointer wait;
      if (TextBox(kPassword).Text() != TextBox(kConfirm).Text()) {
        ui::msgBox(kMismatch, ui::Buttons::OK, ui::Icon::Warning);
        TextBox(kPassword).SetFocus();
        return;
      }
      // The dialog hides after a failed write too; result 5 tells the caller. Hiding ends the
      // modal showing, and ShowTheForm goes on from there.
      mResult = SaveUser() ? 1 : 5;
      Hide();
      return;
    }
    case kRemove: {
      // The button is disabled for a free place and for the last level 5 user, and a click made by
      // code must respect that too.
      if (!cmdButton(kRemove).Enabled()) return;
      // The question names the stored ID, not what may have been typed over it.
      const ui::Answer a = ui::askBeforeDestroying(QStringLiteral("Do you want to remove User ") + element(0) + QStringLiteral("?"),
                                      ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Confirm Remove User"));
      if (a != ui::Answer::Yes) return;
      ui::WaitPointer wait;
      // Removing is an ordinary write of cleared entries: the user's point stays and gets an empty
      // ID and level 0. The change rules are held back meanwhile, as they would judge half-cleared
      // entries.
      filling_ = true;
      TextBox(kId).setText({});
      const QString cleared = facts_.longLogons ? QString() : QStringLiteral("0");
      TextBox(kPassword).setText(cleared);
      TextBox(kConfirm).setText(cleared);
      if (facts_.longLogons) TextBox(kPin).setText(QStringLiteral("0"));
      TextBox(kLevel).setText(QStringLiteral("0"));
      // SaveUser leaves out a PIN whose flag is false, so the flags must be true for the cleared
      // PIN to be written.
      mIdValid = mPasswordValid = mLevelValid = mPinValid = mPasswordConfirmed = true;
      mConfirmPending = false;
      if (isType2()) {
        OptionButton(0).setValue(true);
        for (int list = 1; list <= 3; ++list) OptionButton(listOption(list, 0)).setValue(true);
        OptionButton(kStandardOption).setValue(true);
      } else if (hasLists237()) {
        for (int list = 1; list <= 4; ++list) OptionButton(listOption(list, 0)).setValue(true);
        OptionButton(kStandardOption).setValue(true);
      }
      if (bGroupSecuritySupported_)
        for (int g = 0; g < kGroups; ++g)
          if (CheckBox(g).Value() == 1) {
            CheckBox(g).setValue(0);
            // The cleared flag goes back to the caller through mData; SaveUser itself does not
            // write groups.
            mData[groupBase() + g] = QStringLiteral("0");
          }
      filling_ = false;
      mResult = SaveUser() ? 1 : 5;
      Hide();
      return;
    }
    case kCancel:
      mResult = 2;
      Hide();
      return;
    default: return;
  }
}

void frmUserIdPswd::formQueryUnload(bool& cancel, int mode) {
  (void)cancel;
  // A close the dialog's own code did not ask for gives up the edits.
  if (!closing_ || mode != ui::kFormCode) mResult = 2;
  // Lowered again for a later showing; left up, it would keep the focus and range rules silent.
  closing_ = false;
}

void frmUserIdPswd::formUnload(bool& cancel) {
  (void)cancel;
  mParentView.reset();
}

// --- the write ------------------------------------------------------------------------------------------

bool frmUserIdPswd::SaveUser() {
  // A read-only opener never reaches here; the write itself goes through the view.
  const qint16 t = facts_.kivType;
  const bool flagship = devsecurity::isFlagship(t);
  const qint16 pt = devsecurity::operatorPointType(t);
  const qint16 levelParameter = (devfamily::isSingleBox(t) || flagship) ? 5 : 1;
  const qint16 p = pointNumber_;
  // Long logons write ID and password to parameters 26 and 27 on the flagship types, 7 and 8 on
  // type 10; short logons use 0 and 4.
  const bool longIds = facts_.longLogons && (flagship || isType10());
  ParameterList list;
  const QString id = TextBox(kId).Text();
  if (id != element(0)) {
    if (longIds) list.push_back(row(pt, p, flagship ? 26 : 7, textValue(devsecurity::longUserId(id))));
    else list.push_back(row(pt, p, 0, textValue(id)));
  }
  const QString password = TextBox(kPassword).Text();
  if (password != element(1)) {
    if (longIds) {
      const std::optional<QByteArray> value =
          devsecurity::longPasswordValue(*mParentView, devsecurity::passwordDigest(password));
      // The list has not been sent at this point, so a failure here leaves the device as it was.
      if (!value) {
        ui::msgBox(QStringLiteral("Save security parameters FAILED."), ui::Buttons::OK, ui::Icon::Warning);
        return false;
      }
      list.push_back(row(pt, p, flagship ? 27 : 8, devsecurity::longPasswordParameter(*value)));
    } else {
      list.push_back(row(pt, p, 4, textValue(password)));
    }
  }
  if (TextBox(kLevel).Text() != element(3) && bAccessLevelSupported_)
    list.push_back(row(pt, p, levelParameter, textValue(TextBox(kLevel).Text())));
  if (isOlderTimeout() && TextBox(kLcdTimeout).Text() != element(4))
    list.push_back(row(pt, p, 3, textValue(TextBox(kLcdTimeout).Text())));
  if (facts_.longLogons) {
    const QString pin = TextBox(kPin).Text();
    // A mask or "None" is what the device showed, not a PIN, and must not be written back as one.
    // An emptied box is sent as "0".
    if (flagship && pin != element(4) && mPinValid && pin != QLatin1String("********") && pin != QLatin1String("None"))
      list.push_back(row(92, p, 28, textValue(pin.isEmpty() ? QStringLiteral("0") : pin)));
    else if (isType10() && pin != element(7) && mPinValid && pin != QLatin1String("****") && pin != QLatin1String("None"))
      list.push_back(row(57, p, 4, textValue(pin)));
  }
  if (isType2()) {
    // This family does not show list 4, whose bits are 0x08 and 0x10; they are carried over.
    // Stored 0x1A with list 2 raised to View+Edit gives 0x18 | 0x42 = 0x5A.
    int lists = numberOf(element(4)) & 0x18;
    for (int l = 1; l <= 3; ++l) lists |= listCode(l);
    if (lists != numberOf(element(4))) list.push_back(row(57, p, 1, numberValue(lists)));
    // The six bits between the standard list's 0x01 and 0x80 have no control here and keep their
    // stored values.
    const int standard = listCode(kStandardList) | (numberOf(element(5)) & 0x7E);
    if (standard != numberOf(element(5))) list.push_back(row(57, p, 2, numberValue(standard)));
    // Any value but 0 is on: the byte is written only when the choice shown changed.
    const bool lcd = OptionButton(1).Value();
    if (lcd != (numberOf(element(6)) != 0)) list.push_back(row(57, p, 3, numberValue(lcd ? 1 : 0)));
  }
  if (hasLists237()) {
    // The eight bits of the four lists fill the whole byte, so nothing stored has to be carried
    // over.
    int lists = 0;
    for (int l = 1; l <= 4; ++l) lists |= listCode(l);
    if (lists != numberOf(element(4))) list.push_back(row(57, p, 3, numberValue(lists)));
    const bool from140 = devsecurity::atLeast(facts_.protocolVersion, QStringLiteral("1.40"));
    int standard = listCode(kStandardList);
    // Before protocol 1.40 the LCD frame is hidden, but its buttons were still set from the stored
    // bit, so the bit returns unchanged.
    if (OptionButton(1).Value()) standard |= 0x02;
    // The remaining bits are kept for protocols before 1.40 and sent as 0 from 1.40 on. Stored
    // 0x85 with View+Edit and the LCD off stays 0x85 on the former and becomes 0x81 on the latter.
    if (!from140) standard |= numberOf(element(5)) & 0x7C;
    if (standard != numberOf(element(5))) list.push_back(row(57, p, 2, numberValue(standard)));
    if (hasSecurityTimeout() && TextBox(kSecurityTimeout).Text() != element(6))
      list.push_back(row(57, p, 5, textValue(TextBox(kSecurityTimeout).Text())));
  }
  // No difference counts as success without touching the device. The caller thus gets result 1
  // when only the groups changed and can write them.
  if (list.empty()) return true;
  qint16 result = -1;
  try {
    ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
    // All changes go in one call. A missing configuration, a nonzero code and a thrown error all
    // end in the same failure message and a false result.
    result = config ? FormFuncs::tellWriteFailure(config->WriteValues(list)).code() : qint16(-1);
  } catch (const rt::Error&) {
    result = -1;
  }
  if (result != 0) {
    ui::msgBox(QStringLiteral("Save security parameters FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  return true;
}
