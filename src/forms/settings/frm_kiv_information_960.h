// The device information screen of the flagship series: station name,
// address and group, the Ethernet port's TCP/IP settings, point counts,
// versions, the four baud rate generators, the keypad display, the expansion
// backplanes, the I/O modules and the processor load diagnostics, on nine
// pages shown by device type, series and protocol version. Most values are
// of point 1 of point types 91 and 137; the backplane page follows the form's
// point list (point type 87), the module page a list of its own (139).
#pragma once

#include "formkit/point_form.h"

#include <vector>

class frmKIVInformation_960 : public PointForm {
 public:
  frmKIVInformation_960();

  // Which of the form's parts a device shows, by device type t, series s and
  // protocol version v (the counts are the device's points of types 87, 139
  // and 236).
  struct Gates {
    bool baud115200 = false;        // "115200" in the generator lists
    bool hideKivPlusFrame = false;  // "KIV Plus Protocol" hidden
    bool powerTimesAndModbus = false;
    bool logicalMode = false;
    bool expandedIo = false;
    bool moduleInformation = false;
    bool newerKeypad = false;      // the keypad display of point type 236
    bool olderKeypadTab = false;   // the older keypad page shown
    bool autoLogoutFrame = false;  // on the older keypad page
    bool mpuLoading = false;
    bool hideStationsAndMeters = false;
    bool samplers = false;
    bool virtualDo = false;
    bool arpProtection = false;
    bool rollover = false;
    bool weightsAndMeasures = false;
    bool measurementEventLog = false;
  };
  static Gates gatesFor(qint16 t, qint16 s, const QString& v, int backplanes, int modules, int keypadPoints);

  // The texts the fill step shows for the codes the device reports.
  static QString lcdStatusText(int code);
  static QString backplaneModeText(int code);
  static QString boardInstalledText(int code);
  static QString boardStatusText(int code);
  static QString backplaneStatusText(int code);  // the series 1 backplane
  static QString moduleModeText(int code);
  static QString moduleHealthText(int code);
  static QString moduleTypeText(int code);
  static QString lockStateText(int code);

  // The user program whose name holds "KeypadDisplay" (from 1), 0 for none,
  // a failed read, or a device without user programs.
  qint16 FindKeypadDisplayProgram();

  // The module list (ComboBox 5) and its click.
  void moduleListClick();

  // After a save on a device: warm-starts it when the logical compatibility
  // mode or the virtual DO count changed, and reconnects when any of the
  // seven counts and modes changed (against the values last read).
  void ReconnectToKiv();
  // The status line below the pages.
  QString statusText() const;
  // The check of a text box as the focus leaves it: true refuses its text.
  bool TextBox_Validate(int index) { return validateTextBox(TextBox(index)); }
  // The reset buttons of the MPU Loading page (4, 6, 7 and 8).
  void resetButtonClick(int index);

 protected:
  void beforeLoad() override;
  void afterLoad() override;
  void updateDerivedControls() override;
  void tabClicked() override;
  void ownButtonClicked(int index) override;
  void optionClicked(int index) override;
  bool filterKey(int index, int& keyAscii) override;
  bool validateTextBox(ui::TextBox& box) override;
  void afterSaveStep(int button, bool saved) override;

 private:
  void buildGeneral();
  void buildInternet();
  void buildPoints();
  void buildOtherInformation();
  void buildSystemConfiguration();
  void buildKeypadDisplay();
  void buildExpandedIo();
  void buildModuleInformation();
  void buildMpuLoading();
  // A row of a caption, a box bound to `tag` and a unit.
  ui::TextBox& row(int index, const ControlBinding& tag, const QString& caption, const QString& unit = {});
  void applyGates();
  // The actions: the warm start request, the TCP/IP, diagnostic and GARP resets.
  void RequestWarmStart();
  bool ResetTcpIpConnections(int index);
  void ResetLoadDiagnostic(int index);
  void ResetGarpInitTimer();
  void setStatus(const QString& text, bool warning = false);
  // The logical compatibility mode as the form now holds it (the options
  // the save writes from), else as read.
  qint16 currentLogicalMode() const;
  // Keeps the characters the key filter refuses out of pasted text too.
  void keepOutOfPastes();
  // The action buttons disabled for a read-only user.
  void lockActionsWhenReadOnly();
  void pinTags();
  void BuildModuleDefList();
  void StoreReadValues();
  void SetFormData();
  // The LCD firmware version: the keypad display's answer to opcode 202.
  QString readLcdFirmwareVersion();
  qint16 numPoints(qint16 pointType) const;
  int code(int textBox) const;

  Gates gates_{};
  std::vector<qint16> mModuleDefs{0};

 public:
  // The values as last read (the edit rules compare against them).
  qint16 mOldOrificeRuns = 0, mOldPIDs = 0, mOldSamplers = 0, mOldStations = 0, mOldLinearRuns = 0,
         mOldVirtualDO = 0;
  qint16 mOldLogicalMode = -1;
  QString mOldRollover;
  bool mRolloverWarned = false;

 private:
  int mModuleClickCount = 0;
  int unitLabels_ = 0;  // the next index of the labels of units and headings
};
