// frmKivDirectoryCommSetup: the editor of one device directory entry (one row
// of tCommDef): its addresses, its link (a PC COM port, a modem or TCP/IP)
// and the link settings, on the tabs "General" and "Advanced". It checks the
// numbers as they are typed, writes the row on Apply or OK, and can connect
// to the entry at once. Opened on the reserved direct-connect row it edits the
// direct connect's retries, delays and time-out only.
//
// The "Host CRC Check" choice is the program-wide reply check of the link
// settings (gComm().CrcCheck), shown and changed from every entry alike.
#pragma once

#include "db/recordset.h"
#include "ui/form.h"
#include "link/window_ids.h"

#include <QString>
#include <array>

class frmKivDirectoryCommSetup : public ui::Form {
 public:
  static constexpr const char* kName = win::frmKivDirectoryCommSetup.c_str();

  frmKivDirectoryCommSetup();
  ~frmKivDirectoryCommSetup() override;

  static frmKivDirectoryCommSetup* loaded();

  // The directory's recordset, positioned on the entry's row, and its KivID.
  // Given before the window is shown.
  void SetDataSource(db::Recordset* rsCommDef, qint32 lKivId);

  // The largest value each checked box accepts (boxes 1 to 4 and 6 to 9; 0: not checked).
  static int maximumOf(int index);
  // True when box `index` holds what its column can store (a box without a
  // range always does).
  bool holdsStorableValue(int index) const;
  // The caption of box `index` as the person reads it ("Port Number").
  QString captionOf(int index) const;

  // --- controls ------------------------------------------------------------------------
  ui::TabStrip* SSTab1 = nullptr;
  // txtData(0) to (12).
  std::array<ui::TextBox*, 13> txtData{};
  // OptionButton 0 "Enabled", 1 "Disabled" (Host CRC Check); 2 "Comm &Port",
  // 3 "&Modem", 4 "&TCP/IP" (the link).
  std::array<ui::OptionButton*, 5> OptionButton{};
  // cmdButton 0 OK, 1 Cancel, 2 Apply, 3 Connect, 4 Refresh Comm Port List.
  std::array<ui::CommandButton*, 5> cmdButton{};
  ui::ComboBox* cboCommPort = nullptr;
  ui::ComboBox* cboBaudRate = nullptr;
  ui::ComboBox* cboSelectModem = nullptr;
  ui::CheckBox* chkInitStringOverride = nullptr;

  // Set while a button's action runs.
  qint16 mButtonBusy = 0;

 private:
  // The layout, a tab page each; a column is a borderless frame of frames.
  void buildGeneral();
  void buildAdvanced();
  void beginColumn(int index);
  void wireControls();

  void Form_Load_();
  void GetData();
  // Writes the entry's row; false (after the message) when it could not be saved.
  bool SaveData();
  void MarkChanged();
  void EnableFrames();
  void OptionButton_Click(int index);
  void txtData_KeyPress(int index, int& KeyAscii);
  void txtData_Validate(int index, bool& Cancel);
  void cmdButton_Click(int index);
  // Returns true when the window is to close.
  bool connectEntry();
  void RefreshPortList();
  void fillCommPortList(qint16 selectPort);
  void applyEcmRule();

  void EnableCommPortControls();
  void DisableCommPortControls();
  void EnableModemControls();
  void DisableModemControls();
  void EnableTcpIpControls();
  void DisableTcpIpControls();

  db::Recordset* mrsEntry = nullptr;
  qint32 mEntryKivId = 0;
  std::array<qint16, 13> mKeyFilterMode{};
  bool waitPointer_ = false;
};
