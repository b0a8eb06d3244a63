// The Modbus configuration screen of the flagship group (Kiv960, PV4400,
// Kiv960L) and the Marlix 237: one comm port's Modbus settings (point type
// 117, point n for the n-th comm port) with the device-wide tables around it
// (register tables 118, the history table 119 or the 237's 55, the master
// table 121 and master modem 120, the TCP/IP settings of 137 and 80). The
// screen opens through slot 54, works the same on a device and on a ".960"
// file, and writes each table with one request of its edited cells.
//
// The screen's state is declared here once, under the names the other parts
// of the screen use (the master table and modem, the Ethernet settings and
// the connection test, the floating cell editors); their operations are the
// hooks below, which do nothing until those parts fill them.
#pragma once

#include "dictionary/field.h"
#include "formkit/folded_picks.h"
#include "formkit/point_form.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <optional>

namespace ui {
class Grid;
}

class frmModbusConfiguration_960 : public PointForm {
 public:
  frmModbusConfiguration_960();

  // Grids of the screen, by their index in MSHFlexGrid.
  enum GridIndex : int { kMasterGrid = 0, kRegistersGrid = 1, kHistoryGrid = 2 };
  // Tabs of SSTab(0).
  enum Tab : int {
    kTabGeneral = 0,
    kTabScale = 1,
    kTabMasterTable = 2,
    kTabMasterModem = 3,
    kTabRegisters = 4,
    kTabHistory = 5,
    kTabHistory237 = 6
  };
  static constexpr int kButtonTlpPicker = 99;
  static constexpr int kButtonTestConnection = 199;
  static constexpr int kRegisterRows = 15;
  static constexpr int kHistoryGroups = 20;
  static constexpr int kAllCommPorts = 255;

  // Records an edit: iGrid 0, 1 or 2 names the grid whose current cell
  // changed (master table, registers, history); any other value a field.
  using PointForm::SetDataChanged;
  void SetDataChanged(int iGrid);
  // Arranges the layout of the comm port read and its exception status text.
  void SetFormData();
  // Reads the main point (unless bTablesOnly) and the tables.
  bool GetFormData_(bool bTablesOnly);
  // Writes the main point's changed fields and the edited tables; false when a write failed.
  bool SaveFormData_All();

  // The list handlers: the comm port list (0), the master table (1), the
  // register table (6), the cell editors and the 237's conversion lists.
  void ComboBox_Click(int index);
  void cmdButtonClick(int index) override;
  void pointListClick(int index) override { ComboBox_Click(index); }
  void cmdButton_KeyDown(int index, int& keyCode, int shift);
  void cmdButton_LostFocus(int index);

  // The text an exception status code shows.
  static QString exceptionStatusText(double code);
  // The text of a master table entry's comm status (the cell's text).
  static QString GetMasterCommStatusText(const QString& sStatus);
  // Whether the master table's comm status codes may be edited on this device.
  bool CanEditCommStatus() const;
  // The settings of the flagship group's connection test: how long it waits for the device to end it.
  static const QString kTestSettingsSection;
  static const QString kTestDeadlineKey;
  static constexpr int kDefaultTestDeadlineSeconds = 60;
  // The colour the test status shows on (a classic colour value).
  quint32 testStatusColour() const { return testStatusColour_; }

  ui::Grid& MSHFlexGrid(int index) const;

  // --- editing the tables cell by cell (modbus_configuration_960_cells.cpp) -------------
  // Opens the editor that suits the current cell of grid iGrid (a text box,
  // a list or the "..." picker), or gives the grid the focus; none on a
  // read-only screen.
  void EditCurrentCell(int iGrid);
  // The moves of the current cell; each opens the editor of the cell it reaches.
  void GridMoveNext(int iGrid);
  void GridMovePrevious(int iGrid);
  void GridMoveUp(int iGrid);
  void GridMoveDown(int iGrid);
  // The check of a text cell editor's text in a column: whether the column
  // has one, the value the cell takes, or the message that refuses it with
  // the part of the text to select (selLength -1: the whole text).
  struct CellCheck {
    bool checked = false;
    QString value;
    QString message;
    int selStart = 0;
    int selLength = -1;
    bool refused() const { return !message.isEmpty(); }
  };
  static CellCheck checkCellText(int iGrid, int col, const QString& text);
  // Whether a key typed into a text cell editor is kept: `text` the editor's
  // text, `selLength` the length of its selection.
  static bool cellKeyKept(int iGrid, int col, int keyAscii, const QString& text, int selLength);
  // Whether pasting `pasted` over the selection gives a text the column's keys could have typed.
  static bool cellPasteKept(int iGrid, int col, const QString& pasted, const QString& result);
  // The text editor of each grid (TextBox 26, 27, 32).
  static int cellTextEditor(int iGrid);

  // --- the screen's state ------------------------------------------------------
  // The definition of the main point: point type 117, point = comm port.
  FormDef& mFormDef;
  // The key filter of each text box, filled by the engine at each load.
  std::vector<qint16>& mKeyFilterModes;
  bool mBusy = false;
  bool mLoading = false;
  bool mCombosReady = false;
  bool mOptionsReady = false;
  bool mTextsReady = false;
  // The point shown of each point type 80 to 137.
  std::array<qint16, 137 - 80 + 1> mCurrentPointStore{};
  qint16& mCurrentPoint(int pointType) { return mCurrentPointStore.at(static_cast<size_t>(pointType - 80)); }
  qint16 mCurrentPoint(int pointType) const { return mCurrentPointStore.at(static_cast<size_t>(pointType - 80)); }
  // The tag of each comm port, from the first (index 0).
  QStringList mCommPortTags;
  // The edited cells of each grid: key row & "." & column, the cell's latest text.
  std::array<std::map<QString, QString>, 3> mChangedCells;
  ui::Grid* mCurrentGrid = nullptr;
  bool mEthernet960 = false;
  bool mEnhancedCommModule = false;
  qint16 mEnhancedModuleNumber = 0;
  qint16 mMasterTableNumber = 0;
  std::array<qint16, 2> mSlotModuleTypes{};
  // Pending clicks of each list (ComboBox 0 to 30).
  std::array<FoldedPicks, 31> mClickCount;
  // The values of the table point last read, keyed point type & "." & parameter.
  QHash<QString, QString> mTableData;
  // The code an edited code cell holds (the item chosen in its list), by grid and key.
  std::array<std::map<QString, int>, 3> mChangedCodes;
  // The cell editing's state of each grid.
  std::array<bool, 3> mGridHasFocus{};
  std::array<bool, 3> mCellMoved{};
  std::array<bool, 3> mScrollByCode{};
  std::array<QString, 3> mCellTextBefore;
  bool mPaging = false;

 protected:
  void beforeLoad() override;
  bool acceptLoad() override;
  void afterLoad() override;
  void tabClicked() override;
  // The box of the comm port a master modem belongs to only shows it.
  // The cell editors' typing is recorded by the screen itself, the tag boxes' with their tables.
  bool marksChange(int index) const override {
    return index != 33 && index != 25 && index != 28 && cellTextEditorGrid(index) < 0;
  }
  bool filterKey(int index, int& keyAscii) override;
  bool validateTextBox(ui::TextBox& box) override;
  bool focusChainStep(bool next) override;
  void activateStep() override;
  void unloadStep() override;
  void showEvent(QShowEvent* event) override;

  // --- the master table and modem (modbus_configuration_960_master.cpp) ---------------
  void Setup_MasterGrid();
  void SetModbusMasterLogical();
  void BuildMasterTableList();
  void SetFormData_MasterModem();
  void SetFormData_MasterTable();
  // False when the write failed or an address was refused (the edits stay).
  bool SaveFormData_MasterTable(qint16 iPointType, qint16 iPointNumber, int iGrid);
  // --- the network ports' targets and the connection test ---------------------------
  void SetFormData_Ethernet960(const ParameterList& values);
  void SetFormData_EnhancedCommModule();
  void CheckEnhancedCommModule();
  // True when a status was obtained and shown.
  bool TestConnection(qint16 iModule);
  bool TestConnection_960();

  // --- the register and history tables ---------------------------------------------
  void Setup_RegistersGrid();
  void Setup_HistoryGrid();
  void SetFormData_Registers();
  void SetFormData_History();
  // False when the write failed or was refused (the edits stay).
  bool SaveFormData_Registers(qint16 iPointType, qint16 iPointNumber, int iGrid);
  bool SaveFormData_History(qint16 iPointType, qint16 iPointNumber, int iGrid);

 private:
  void buildGeneral();
  void buildScaleValues();
  void buildMasterTable();
  void buildMasterModem();
  void buildRegisters();
  void buildHistory();
  void buildHistory237();
  void Setup_AllGrids();
  void fillCommPortLists();
  void fillConversionList();
  void fillRegisterLists();
  // The opening's bindings by device type, version and the points the view has.
  void chooseBindings();
  // One pass of a list's work.
  void listPass(int index);
  // The save question of a list change; false when a save that was asked for failed.
  bool askAndSave();
  // The three ready flags together.
  void setReady(bool ready);
  // A fill of controls: the ready flags off while it runs and on again however it ends; an error
  // is reported under `errorPlace` after the form's name.
  void runFill(const QString& errorPlace, const std::function<void()>& fill);
  // The frame of the tab shown.
  ui::Frame* shownTabFrame() const;
  // The lists a read-only screen still lets the person choose with.
  void keepListsEnabled();
  // The TLP picker on the register grid's current cell.
  void pickDeviceParameter();
  // Reads one table point into mTableData; false when nothing was read.
  bool readTable(qint16 pointType, qint16 pointNumber);
  // Reads the given parameters of one point into mTableData (the point's
  // other parameters are read with the screen's boxes); false when nothing was read.
  bool readTableParameters(qint16 pointType, qint16 pointNumber, qint16 first, int count);
  // The data rows of a grid in sight as it is laid out now.
  int rowsInSight(int iGrid) const;
  // Writes one table's rows; reports a failure.
  bool writeTable(const ParameterList& rows, const char* procedure);
  // A cell's typed text as its parameter takes it (shown::valueOfTyped);
  // FieldRefused thrown for a number the parameter cannot hold.
  ParameterValue typedCell(const ParameterKey& key, const QString& text);
  // Says a refused cell, of which nothing was written; false.
  bool cellRefused(const FieldRefused& refused);
  bool flagship() const;
  // The test labels cleared, the status on the button-face colour.
  void clearTestLabels();
  void showTestStatus(const QString& text, bool green);
  // The address and port of the master grid's current row.
  QString testAddressText() const;
  int testPort() const;
  // Whether this screen may run a test now: an online view the person may write to.
  bool testAllowed() const;
  // "Test Connection" is enabled while the master table's text editor is open on a target address or port.
  void updateTestButton();

  // --- the cell editors ---
  void wireCellEditors();
  // The columns edited with a list as wide as their list needs.
  void fitListColumns();
  void ShowCellTextBox(int iGrid);
  void ShowCellCombo(int iGrid, int iCombo);
  void ShowCellTlpButton();
  // Hides every editor of a grid.
  void hideCellEditors(int iGrid);
  bool cellEditorOpen(int iGrid) const;
  // Gives the grid the focus (its editor closes).
  void focusGrid(int iGrid);
  // The current cell moved by the screen itself, the rows scrolled to show it.
  void moveCell(int iGrid, int row, int col, int topRow);
  // Runs the text editor's check on the cell it was opened on; true when accepted (and written).
  bool commitCellEditor(int iGrid);
  void cellEditorKeyPress(int iGrid, int& keyAscii);
  void cellEditorKeyDown(int iGrid, int& keyCode, int shift);
  void gridKeyDown(int iGrid, int& keyCode);
  void gridGotFocus(int iGrid);
  void gridScrolled(int iGrid);
  // The grid whose table or editor holds the focus, -1 for none.
  int gridWithFocus() const;
  // The master table reaches its slaves over the network (its target columns shown).
  bool masterNetworkForm() const;
  // Gives the focus to a control that can take it; false when it cannot.
  bool focusControl(ui::Control& control);
  // The grid of a text cell editor's index, -1 for another box.
  static int cellTextEditorGrid(int index);
  // Records a cell of a grid as changed (the cell's text, the code of a function code cell).
  void recordChangedCell(int iGrid, int row, int col);

  // The cell each text editor was last opened on.
  std::array<std::pair<int, int>, 3> editorCell_{{{-1, -1}, {-1, -1}, {-1, -1}}};
  // Set while the screen itself shows, hides and focuses editors and moves cells.
  bool placingEditors_ = false;
  bool movingCell_ = false;
  // The master table's text editor is open on a target address or port.
  bool editingTarget_ = false;
  qint16 kivType_ = -1;
  QString version_;
  bool viewClosed_ = false;
  // The TCP time-out boxes are bound to what the device or file keeps.
  std::array<bool, 2> tcpTimeoutBound_{};
  quint32 testStatusColour_ = 0;
  // The widths of the target address and port columns while they are shown, in twips.
  std::array<int, 2> targetWidths_{1400, 800};
};
