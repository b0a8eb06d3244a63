// frmTransHistoryConfig ("Transaction History Configuration"): the ten
// transaction sets of a Kiv960L's transaction history (point type 144, one
// point per set, with each set's description, 145.1): the description, the
// memory allocated, the transactions stored and the last one logged, the
// memory reserved, what the device does when the set is full, and the lock
// of the set's configuration; under the rows the space that remains. On a
// device each set can be cleared and logged at once ("Log Now"); "Config"
// opens the set's point list (frmTransPtConfig).
#pragma once

#include "history/frm_trans_pt_config.h"
#include "history/history_screen.h"

#include <QString>
#include <map>
#include <optional>

namespace ui {
class TextBox;
class CheckBox;
class OptionButton;
class CommandButton;
class Label;
}  // namespace ui

class frmTransHistoryConfig : public HistoryForm, public TransConfigLocks {
 public:
  static constexpr qint16 kConfigPointType = 144;
  static constexpr qint16 kPointsPointType = 145;
  static constexpr int kSets = 10;
  static constexpr int kSpaceRemainingBox = 30;

  // Control indexes of set k (0 to 9) by column.
  static int descriptionBox(int k) { return 41 + k; }
  static int allocatedBox(int k) { return k; }
  static int storedBox(int k) { return 10 + k; }
  static int reservedBox(int k) { return 20 + k; }
  static int lastLoggedBox(int k) { return 31 + k; }
  static int overwriteOption(int k) { return k; }
  static int stopOption(int k) { return 10 + k; }

  // The status label's colours.
  enum class StatusLook { Normal, Error, Warning };

  frmTransHistoryConfig();

  void ShowTheForm(qint16 iPointNumber, qint16 Mode) override;
  void cmdButtonClick(int index) override;
  // True when lock box `Index` is checked, after the box that says the set's
  // changes will not be saved; false without a box otherwise.
  bool IsTransConfigLocked(int Index) override;

  ui::TextBox& TextBox(int index) const;
  ui::CheckBox& CheckBox(int index) const;
  ui::OptionButton& OptionButton(int index) const;
  ui::CommandButton& cmdButton(int index) const;
  ui::CommandButton& cmdButton_Reset(int index) const;
  ui::CommandButton& cmdButton_WriteTrigger(int index) const;
  ui::CommandButton& cmdButton_Config(int index) const;
  ui::Label& Label(int index) const;

  StatusLook statusLook() const { return statusLook_; }

  // The lock boxes' values as last loaded or saved, by box index.
  std::map<int, int> mLockStates;
  // What every box and button showed as last loaded or saved: an unlock
  // answered No leaves Apply enabled only for a change beside the lock.
  std::map<const ui::Control*, QString> mShownValues;

 protected:
  void afterLoad() override;
  bool marksChange(int index) const override;

 private:
  void buildRows();
  void RefreshControls();
  std::map<int, int> GetLockStates() const;
  void StoreLockStates();
  // The unlock check of a button: false when the person keeps the locks.
  bool goesOn();
  void keepLocks();
  void setStatus(StatusLook look, const QString& text);
  void ClearTransaction(int k);
  void LogTransactionNow(int k);
  void ConfigurePoints(int k);
  // Runs a standard button (OK, Apply, Update) after the unlock check.
  void runButton(int index);
  // Writes 1 to the trigger byte at key, busy meanwhile; nullopt when the write
  // raised an error (reported as from procedure) or the form has closed.
  std::optional<qint16> writeTrigger(const ParameterKey& key, const QString& procedure);
  bool online() const;
  void reportTrapped(const QString& procedure, const rt::Error& e) const;

  StatusLook statusLook_ = StatusLook::Normal;
};
