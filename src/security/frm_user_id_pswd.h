// frmUserIdPswd ("Device Security"): the device user editor, in which one
// operator of the connected device is created, changed or removed. Every
// device security screen opens it for the operator selected in its list,
// handing over the operator's values as texts (a defined operator's
// password only as its mask); the editor shows the entries the device
// type, protocol version and security mode provide, checks each entry as it
// is typed and on OK or Remove writes what changed in one parameter write
// through the parent view. A long password leaves the program only as the
// SHA-256 digest enciphered under a fresh session key of the view's device.
//
// Result of ShowTheForm: 1 written (or nothing to write), 5 the write
// failed, 2 cancelled or closed, 0 the preparation failed. The flagship
// series' group membership is handed back in the same array; the caller
// writes it.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>

#include "security/device_operators.h"
#include "ui/controls.h"
#include "ui/form.h"

#include "dictionary/device_types.h"

class ViewAccess;

class frmUserIdPswd : public ui::Form {
 public:
  static constexpr const char* kName = "frmUserIdPswd";
  // The entries (TextBox indexes).
  enum Entry : int { kId = 0, kPassword = 1, kConfirm = 2, kLevel = 3, kLcdTimeout = 4, kSecurityTimeout = 5, kPin = 6 };
  // The buttons (cmdButton indexes).
  enum Button : int { kOK = 0, kCancel = 1, kRemove = 2 };
  // The option frames: the LCD option, user lists 1 to 4, the standard lists,
  // and the group frame (Frame indexes).
  enum OptionFrame : int { kLcdFrame = 1, kFirstListFrame = 2, kStandardFrame = 6, kGroupFrame = 7 };
  // An option frame's buttons: LCD "Disabled" and "Enabled" at 0 and 1; list
  // n (1 to 4) "Disabled", "View Only", "View+Edit" at 3n - 1 to 3n + 1; the
  // standard lists at 14 to 16.
  static int listOption(int list, int choice) { return 3 * list - 1 + choice; }
  static constexpr int kStandardOption = 14;
  static constexpr int kGroups = 20;

  frmUserIdPswd();

  // The caller sets the view before ShowTheForm.
  std::shared_ptr<ViewAccess> mParentView;

  // Prepares the dialog for operator `iPointNumber` from `sData`, shows it
  // modally and returns the result code; the group elements of `sData` come
  // back with the membership shown.
  qint16 ShowTheForm(qint16 iPointNumber, QStringList& sData, qint16 iNumAccess5, bool bAccessLevelSupported,
                     bool bGroupSecuritySupported);
  // The group names the check boxes take as captions (the flagship screen's
  // group-name entries), set by the caller before ShowTheForm.
  QStringList groupNames;

  // The dialog while it is shown, else null.
  static frmUserIdPswd* shown();

  // --- the controls and the handlers, as a person reaches them ---
  ui::TextBox& TextBox(int i) const { return control<ui::TextBox>(QStringLiteral("TextBox"), i); }
  ui::ComboBox& LevelList() const { return control<ui::ComboBox>(QStringLiteral("ComboBox"), 0); }
  ui::CommandButton& cmdButton(int i) const { return control<ui::CommandButton>(QStringLiteral("cmdButton"), i); }
  ui::OptionButton& OptionButton(int i) const { return control<ui::OptionButton>(QStringLiteral("OptionButton"), i); }
  ui::CheckBox& CheckBox(int i) const { return control<ui::CheckBox>(QStringLiteral("CheckBox"), i); }
  ui::Frame& Frame(int i) const { return control<ui::Frame>(QStringLiteral("Frame"), i); }
  void cmdButton_Click(int index);

 protected:
  void formQueryUnload(bool& cancel, int mode) override;
  void formUnload(bool& cancel) override;

 private:
  // The preparation; false when it failed (reported).
  bool prepare(qint16 iPointNumber, const QStringList& sData, qint16 iNumAccess5, bool bAccessLevelSupported,
               bool bGroupSecuritySupported);
  // Its steps: the entries cleared and the common fields copied, the
  // family's fields hidden and then shown, the level list and the Marlix
  // 237's timeout and PIN.
  void resetEntries(const QStringList& sData);
  void hideFamilyFields();
  void showFamilyFields(const QStringList& sData);
  void showFlagshipFields(const QStringList& sData);
  void showLevel(bool bAccessLevelSupported);
  void showType10Fields();
  // Shows the PIN box with the value passed in, running its rule on it.
  void showPin(int maxLength, const QString& pin);
  void TextBox_KeyPress(int index, int& keyAscii);
  void TextBox_Change(int index);
  void TextBox_LostFocus(int index);
  void TextBox_Validate(int index, bool& cancel);
  void ComboBox_Click();
  void OptionButton_Click();
  void CheckBox_Click(int index);
  bool AllEntriesValid() const;
  bool AnyEntryChanged() const;
  bool groupsChanged() const;
  bool SaveUser();
  void updateOk();
  void setLevelFromList(int index);
  QString element(int i) const { return i < mData.size() ? mData[i] : QString(); }
  int groupBase() const { return facts_.longLogons ? 5 : 4; }
  bool isType10() const { return devfamily::isMarlix237(facts_.kivType); }
  // The Marlix 452 and its Measurement Canada type.
  bool isType2() const { return devfamily::isSingleBox(facts_.kivType); }
  bool isOlderTimeout() const { return devfamily::isKiv610(facts_.kivType); }
  bool hasLists237() const { return isType10() && devsecurity::above(facts_.protocolVersion, QStringLiteral("1.00")); }
  bool hasSecurityTimeout() const {
    return isType10() && !facts_.measurementCanada && devsecurity::atLeast(facts_.protocolVersion, QStringLiteral("1.40"));
  }
  int pinElement() const { return isType10() ? 7 : 4; }
  // The code of a list frame's choice (0 Disabled, 1 View Only, 2 View+Edit)
  // and the choice a flags byte shows for list n (0: the standard lists).
  int listChoice(int list) const;
  void showListChoice(int list, int flags);
  int listCode(int list) const;

  devsecurity::DeviceFacts facts_;
  QStringList mData;
  QStringList passedGroups_;  // the group elements as the caller passed them
  qint16 pointNumber_ = 0;
  bool bAccessLevelSupported_ = false;
  bool bGroupSecuritySupported_ = false;
  bool mIdValid = false, mPasswordValid = false, mPasswordConfirmed = false, mConfirmPending = false,
       mLevelValid = false, mPinValid = true, mOnlyLevel5User = false;
  bool filling_ = false;
  bool closing_ = false;  // the dialog's own code unloads it
  qint16 mResult = 2;
};
