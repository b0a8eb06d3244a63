// The Modbus configuration screen of the flagship group and the Marlix 237:
// its pages, the gates by device type and protocol version, the comm port
// list, reading the main point and the tables, change tracking, the buttons
// and the order of saving.
#include "forms/modbus/frm_modbus_configuration_960.h"

#include <QSizePolicy>

#include "app/clock.h"
#include "device/kiv_utility_requests.h"
#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/point_type_numbers.h"
#include "dictionary/shown_cell.h"
#include "formkit/control_arrays.h"
#include "formkit/form_data.h"
#include "formkit/form_services.h"
#include "formkit/form_utils.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "forms/window_ids.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "ui/tab_strip.h"
#include "formkit/write_failure.h"

#include <QApplication>
#include <QLineEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <cmath>
#include <functional>

namespace {

using namespace controlarray;

// The master's time-out and retries (Frame 7): a Kiv960 from this version, every PV4400 and Kiv960L.
constexpr devfamily::FlagshipFeature kMasterTimeouts{"1.24", devfamily::kFromFirst, devfamily::kFromFirst};
// The second comm port's master reaches its slaves over TCP/IP (point type 137).
constexpr devfamily::FlagshipFeature kEthernetMaster{"3.10", "2.20", "1.10"};
// The history index mode of the history table, and its "Override Mode 2".
constexpr devfamily::FlagshipFeature kHistoryIndexMode{"1.50", devfamily::kFromFirst, devfamily::kFromFirst};
constexpr devfamily::FlagshipFeature kOverrideMode2{"2.02", devfamily::kFromFirst, devfamily::kFromFirst};
// The long list of conversion codes (a Kiv960 above 1.52 keeps the list the screen was designed with up to it).
constexpr devfamily::FlagshipFeature kLongConversionList{"1.53", devfamily::kFromFirst, devfamily::kFromFirst};
// Marlix 237: conversion code 30, and the enhanced comm module's connection test.
const QString kConversion30Marlix237 = QStringLiteral("1.20");
const QString kTestConnectionMarlix237 = QStringLiteral("1.30");

constexpr qint16 kModbusPort = 117;
constexpr qint16 kRegisterTables = 118;
constexpr qint16 kHistoryTable = 119;
constexpr qint16 kMasterModem = 120;
constexpr qint16 kMasterTable = 121;
constexpr qint16 kEthernetSettings = 137;
constexpr qint16 kEnhancedComm = 80;
constexpr qint16 kHistory237 = 55;
constexpr qint16 kHistorySegments = 124;
constexpr qint16 kCommPorts237 = 14;
constexpr qint16 kEnhancedCommModuleType = 45;
// The first parameter of point type 137 read for the master's TCP/IP settings, and how many.
constexpr qint16 kEthernetFirstParameter = 18;
constexpr int kEthernetParameters = 158;
// Each of the three tables of point type 137 takes its mode bits and then an
// address and a port per entry.
constexpr int kEthernetTableSpan = 51;
constexpr int kEthernetEntries = 25;
// The history point's groups start at parameter 3, six parameters each.
constexpr qint16 kHistoryFirstParameter = 3;
constexpr int kHistoryColumns = 6;
// The first of the "Modbus Format" option buttons (two a frame) and of the master modem's boxes (two a row).
constexpr int kFirstFormatOption = 80;
constexpr int kFirstModemBox = 110;

const QString kFormName = win::frmModbusConfiguration_960.toString();

// Sets the three flags back on every way out of a fill.
class ReadyAgain {
 public:
  explicit ReadyAgain(std::function<void()> set) : set_(std::move(set)) {}
  ~ReadyAgain() { set_(); }
  ReadyAgain(const ReadyAgain&) = delete;
  ReadyAgain& operator=(const ReadyAgain&) = delete;

 private:
  std::function<void()> set_;
};

// The list index of the first item whose ItemData is `data`, -1 for none.
int itemWithData(const ui::ComboBox& list, int data) {
  for (int i = 0; i < list.ListCount(); ++i)
    if (list.ItemData(i) == data) return i;
  return -1;
}

// Each column as wide as its widest heading or field, so that the headings stand over their fields.
void alignColumns(std::vector<std::vector<QWidget*>>& columns) {
  for (std::vector<QWidget*>& column : columns) {
    int width = 0;
    for (QWidget* w : column)
      width = std::max(width, qobject_cast<QLineEdit*>(w) ? w->minimumWidth() : w->sizeHint().width());
    for (QWidget* w : column) w->setFixedWidth(width);
  }
}

void addItem(ui::ComboBox& list, const QString& text, int data) {
  list.AddItem(text);
  list.setItemData(list.ListCount() - 1, data);
}

}  // namespace

frmModbusConfiguration_960::frmModbusConfiguration_960()
    : PointForm(kFormName, QStringLiteral("Modbus Configuration"), kModbusPort,
                {.tagBoxIndex = -1, .autoScan = false, .copyPaste = false, .pointList = false}),
      mFormDef(formDef),
      mKeyFilterModes(keyFilter) {
  // The comm port the settings belong to, above the pages.
  beginRow();
  addLabel(kLabel, 19, QStringLiteral("Comm Port :"));
  addComboBox(kComboBox, 0);
  end();
  // The tables' pages hide the comm port, not its room: the tab strip below
  // stays where it is on every page.
  for (QWidget* w : {Label(19).widget(), ComboBox(0).widget()}) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
  }
  buildGeneral();
  buildScaleValues();
  buildMasterTable();
  buildMasterModem();
  buildRegisters();
  buildHistory();
  buildHistory237();
  finish();
  // The device-wide tables and settings beside the comm port's own, each at the point its binding names.
  for (qint16 also : {kHistory237, kEnhancedComm, kHistoryTable, kMasterModem, kMasterTable, kEthernetSettings})
    showAlso(also);
  for (ui::Frame* page : controlArray<ui::Frame>(QStringLiteral("frTab"))) borderless(*page);
  // Every tab's caption stays in sight: the pages are as wide as the tabs.
  SSTab().tabWidget()->setUsesScrollButtons(false);
  // The lists the skeleton does not handle itself.
  for (ui::ComboBox* list : controlArray<ui::ComboBox>(kComboBox)) {
    const int index = list->Index();
    if (index != 0) list->Click = [this, index] { ComboBox_Click(index); };
  }
  cmdButton(kButtonTlpPicker).KeyDown = [this](int& keyCode, int shift) {
    cmdButton_KeyDown(kButtonTlpPicker, keyCode, shift);
  };
  cmdButton(kButtonTlpPicker).LostFocus = [this] { cmdButton_LostFocus(kButtonTlpPicker); };
  wireCellEditors();
}

// --- the pages -----------------------------------------------------------------------

void frmModbusConfiguration_960::buildGeneral() {
  beginPage(QStringLiteral("General"));
  beginRow();
  options(0, QStringLiteral("Comm Mode"),
          {{1, "RTU", {0, 255, 0}}, {0, "ASCII", {0, 255, 1}}});
  options(1, QStringLiteral("&Byte Order"),
          {{4, "Least Significant Byte First", {1, 255, 0}}, {5, "Most Significant Byte First", {1, 255, 1}}});
  end();
  beginFrame(kFrame, 2, QStringLiteral("Slave Mode"));
  beginRow();
  options(3, QStringLiteral("Event Logging"), {{2, "Disabled", {2, 255, 0}}, {3, "Enabled", {2, 255, 1}}});
  end();
  beginRow();
  makeDisplayOnly(addTextBox(kTextBox, 24, {}, QStringLiteral("Exception Status :")));
  TextBox(24).setMinimumTextWidth(TextWidth(QStringLiteral("Illegal Data Address")) / ui::kTwipsPerPixel);
  box(0, 3, {});
  end();
  end();
  beginFrame(kFrame, 4, QStringLiteral("Master Mode"));
  beginRow();
  addCheckBox(kCheckBox, 0, bindingOf(Bind(4)), QStringLiteral("Start Polling :"));
  options(5, QStringLiteral("Continuous Polling"), {{7, "Disabled", {7, 255, 0}}, {6, "Enabled", {7, 255, 1}}});
  end();
  box(19, 5, QStringLiteral("Starting Request :"));
  box(20, 6, QStringLiteral("Number of Requests :"));
  box(21, 8, QStringLiteral("Request Delay :"));
  unitText("lblUnits", 0, "Seconds");
  beginFrame(kFrame, 7, {});
  box(23, 28, QStringLiteral("Timeout :"));
  unitText("lblUnits", 1, "Seconds");
  box(22, 29, QStringLiteral("Retries :"));
  end();
  end();
  // The master's TCP connection time-outs: the enhanced comm modules' on a 237, point type 137's on the second
  // comm port of the flagship group.
  beginRow();
  beginFrame(kFrame, 40, QStringLiteral("TCP"));
  addTextBox(kTextBox, 133, ControlBinding::parameter(80, 16, 1), QStringLiteral("Connection Timeout :"));
  unitText("lblUnits", 2, "Seconds");
  end();
  beginFrame(kFrame, 41, QStringLiteral("TCP"));
  addTextBox(kTextBox, 136, ControlBinding::parameter(80, 16, 2), QStringLiteral("Connection Timeout :"));
  unitText("lblUnits", 3, "Seconds");
  end();
  end();
  endPage();
}

void frmModbusConfiguration_960::buildScaleValues() {
  beginPage(QStringLiteral("Scale Values"));
  beginRow();
  addLabel(kLabel, 20, QStringLiteral("Low Value"));
  addLabel(kLabel, 21, QStringLiteral("High Value"));
  end();
  auto scaleRow = [this](int low, const QString& caption) {
    beginRow();
    box(low, 10 + low - 1, caption);
    box(low + 1, 10 + low, {});
    end();
  };
  scaleRow(1, QStringLiteral("Integer Scale :"));
  for (int n = 1; n <= 8; ++n) scaleRow(2 * n + 1, QStringLiteral("Float Scale #%1 :").arg(n));
  endPage();
}

void frmModbusConfiguration_960::buildMasterTable() {
  beginPage(QStringLiteral("Master Table"));
  beginRow();
  addComboBox(kComboBox, 1, {}, QStringLiteral("Master Table :"));
  addTextBox(kTextBox, 25, {}, QStringLiteral("Tag :")).setMaxLength(10);
  addCommandButton(kCommandButton, kButtonTestConnection, QStringLiteral("Test Connection"));
  end();
  beginRow();
  addLabel(QStringLiteral("lbTesting"), -1, {});
  addLabel(QStringLiteral("lbTestStatus"), -1, {});
  end();
  // The "Modbus Format" of the chosen table on a network port: one frame a module and table (point
  // type 80) or a table of point type 137; only the frame of the table shown is in sight.
  beginRow();
  struct FormatFrame {
    int frame;
    int pointType, parameter, point;
  };
  const FormatFrame formats[] = {{31, 80, 20, 1},   {33, 80, 71, 1},   {34, 80, 20, 2},  {35, 80, 71, 2},
                                 {37, 137, 18, 1},  {38, 137, 69, 1},  {39, 137, 120, 1}};
  int option = kFirstFormatOption;
  for (const FormatFrame& f : formats) {
    beginFrame(kFrame, f.frame, QStringLiteral("Modbus Format"));
    beginRow();
    addOptionButton(kOptionButton, option++, ControlBinding::bits(f.pointType, f.parameter, 255, 0, f.point), QStringLiteral("TCP"));
    addOptionButton(kOptionButton, option++, ControlBinding::bits(f.pointType, f.parameter, 255, 1, f.point), QStringLiteral("Standard Wrapped"));
    end();
    end();
    Frame(f.frame).setVisible(false);
  }
  end();
  addGrid(QStringLiteral("MSHFlexGrid"), kMasterGrid);
  // The cell editor of the master table: the function codes.
  ui::ComboBox& codes = addComboBox(kComboBox, 2);
  const std::pair<int, const char*> functionCodes[] = {{0, "0 - Disabled"},
                                                       {1, "1 - Read Coil Status"},
                                                       {2, "2 - Read Input Status"},
                                                       {3, "3 - Read Holding Registers"},
                                                       {4, "4 - Read Input Registers"},
                                                       {5, "5 - Force Single Coil"},
                                                       {6, "6 - Preset Single Register"},
                                                       {15, "15 -Force Multiple Coils"},
                                                       {16, "16 - Preset Multiple Registers"}};
  for (const auto& [code, text] : functionCodes) addItem(codes, QString::fromLatin1(text), code);
  codes.setVisible(false);
  add<ui::TextBox>(kTextBox, cellTextEditor(kMasterGrid));
  endPage();
  // A tag typed is an edit of the master table point, recorded with its cells.
  TextBox(25).Change = [this] {
    if (mLoading || !mTextsReady) return;
    mChangedCells[kMasterGrid][QStringLiteral("121.0")] = TextBox(25).Text();
    SetDataChanged(-1);
  };
}

void frmModbusConfiguration_960::buildMasterModem() {
  beginPage(QStringLiteral("Master Modem"));
  beginRow();
  addComboBox(kComboBox, 19, {}, QStringLiteral("Master Modem :"));
  // The fields are at the master modem of the comm port chosen, not at the comm port's own number: each
  // read sets their point (the "L1" only keeps the engine from giving them the screen's point).
  addTextBox(kTextBox, 46, ControlBinding::parameter(120, 0, 1), QStringLiteral("Tag :")).setMaxLength(10);
  end();
  beginRow();
  addLabel(kLabel, 60, {});
  addLabel(kLabel, 61, QStringLiteral("RTU\nAddress"));
  addLabel(kLabel, 62, QStringLiteral("Connect Command"));
  end();
  std::vector<std::vector<QWidget*>> columns(3);
  for (int n = 1; n <= 6; ++n) {
    beginRow();
    columns[0].push_back(addLabel(kLabel, 62 + n, QString::number(n)).widget());
    columns[1].push_back(
        addTextBox(kTextBox, kFirstModemBox + 2 * (n - 1), ControlBinding::parameter(120, 2 * n - 1, 1)).widget());
    columns[2].push_back(addTextBox(kTextBox, kFirstModemBox + 2 * (n - 1) + 1, ControlBinding::parameter(120, 2 * n, 1))
                             .widget());
    end();
  }
  beginRow();
  makeDisplayOnly(addTextBox(kTextBox, 33, {}, QStringLiteral("Corresponding Comm Port:")));
  end();
  endPage();
  columns[0].insert(columns[0].begin(), Label(60).widget());
  columns[1].insert(columns[1].begin(), Label(61).widget());
  columns[2].insert(columns[2].begin(), Label(62).widget());
  TextBox(kFirstModemBox).setMinimumTextWidth(TextWidth(QStringLiteral("000000")) / ui::kTwipsPerPixel);
  TextBox(kFirstModemBox + 1).setMinimumTextWidth(TextWidth(QStringLiteral("ATDT0000000000")) / ui::kTwipsPerPixel);
  alignColumns(columns);
}

void frmModbusConfiguration_960::buildRegisters() {
  beginPage(QStringLiteral("Registers"));
  beginRow();
  addComboBox(kComboBox, 6, {}, QStringLiteral("Table :"));
  addTextBox(kTextBox, 28, {}, QStringLiteral("Tag :")).setMaxLength(10);
  addCommandButton(kCommandButton, kButtonTlpPicker, QStringLiteral("..."));
  end();
  addGrid(QStringLiteral("MSHFlexGrid"), kRegistersGrid);
  // The cell editors' lists: indexing, conversion, comm port; and the registers' cell editor.
  beginRow();
  ui::ComboBox& indexing = addComboBox(kComboBox, 3);
  addItem(indexing, QStringLiteral("Point"), 0);
  addItem(indexing, QStringLiteral("Parameter"), 1);
  indexing.setVisible(false);
  addComboBox(kComboBox, 4).setVisible(false);
  addComboBox(kComboBox, 5).setVisible(false);
  end();
  add<ui::TextBox>(kTextBox, cellTextEditor(kRegistersGrid));
  endPage();
  // The register table's tag is written with the table's cells.
  TextBox(28).Change = [this] {
    if (mLoading || !mTextsReady) return;
    mChangedCells[kRegistersGrid][QStringLiteral("118.0")] = TextBox(28).Text();
    SetDataChanged(-1);
  };
}

void frmModbusConfiguration_960::buildHistory() {
  beginPage(QStringLiteral("History Table"));
  beginRow();
  beginFrame(kFrame, 9, QStringLiteral("Registers"));
  addTextBox(kTextBox, 31, ControlBinding::parameter(119, 0, 1), QStringLiteral("&Events/Alarms :"));
  addTextBox(kTextBox, 29, ControlBinding::parameter(119, 1, 1), QStringLiteral("Current &Date :"));
  addTextBox(kTextBox, 30, ControlBinding::parameter(119, 2, 1), QStringLiteral("Current &Time :"));
  end();
  beginFrame(kFrame, 8, QStringLiteral("&History Index Mode"));
  addOptionButton(kOptionButton, 8, ControlBinding::bits(119, 123, 255, 0, 1), QStringLiteral("EFM Extensions Mode"));
  addOptionButton(kOptionButton, 9, ControlBinding::bits(119, 123, 255, 1, 1), QStringLiteral("Override Mode 1"));
  addOptionButton(kOptionButton, 10, ControlBinding::bits(119, 123, 255, 2, 1), QStringLiteral("Override Mode 2"));
  end();
  end();
  addGrid(QStringLiteral("MSHFlexGrid"), kHistoryGrid);
  beginRow();
  addComboBox(kComboBox, 7).setVisible(false);
  ui::ComboBox& conversion = addComboBox(kComboBox, 8);
  for (int code : {0, 65, 66, 67, 68, 69, 70, 71, 72}) addItem(conversion, QString::number(code), code);
  conversion.setVisible(false);
  end();
  add<ui::TextBox>(kTextBox, cellTextEditor(kHistoryGrid));
  endPage();
}

void frmModbusConfiguration_960::buildHistory237() {
  beginPage(QStringLiteral("History Table"));
  const auto tag = [](int parameter) { return ControlBinding::parameter(55, parameter, 1); };
  const auto bits = [](int parameter, int mask, int value) { return ControlBinding::bits(55, parameter, mask, value, 1); };
  beginRow();
  beginFrame(kFrame, 10, {});
  addTextBox(kTextBox, 40, tag(0), QStringLiteral("&Events/Alarms :"));
  addTextBox(kTextBox, 41, tag(1), QStringLiteral("&Hourly Index :"));
  addTextBox(kTextBox, 42, tag(2), QStringLiteral("&Daily Index :"));
  end();
  beginFrame(kFrame, 11, {});
  addTextBox(kTextBox, 43, tag(3), QStringLiteral("Extended Index :"));
  addTextBox(kTextBox, 44, tag(55), QStringLiteral("Current &Date :"));
  addTextBox(kTextBox, 45, tag(56), QStringLiteral("Current &Time :"));
  end();
  beginFrame(kFrame, 12, QStringLiteral("E&FM Modbus"));
  addOptionButton(kOptionButton, 11, bits(57, 1, 1), QStringLiteral("Enabled"));
  addOptionButton(kOptionButton, 12, bits(57, 1, 0), QStringLiteral("Disabled"));
  end();
  beginFrame(kFrame, 36, QStringLiteral("&Year Format"));
  addOptionButton(kOptionButton, 13, bits(57, 2, 0), QStringLiteral("1980"));
  addOptionButton(kOptionButton, 14, bits(57, 2, 2), QStringLiteral("2000"));
  end();
  end();
  // The twenty rows, ten beside ten: register number, first and last history point, archive type and conversion.
  const QStringList headings{QStringLiteral("Register\nNumber"), QStringLiteral("Starting\nHistory\nPoint"),
                             QStringLiteral("Ending\nHistory\nPoint"), QStringLiteral("Archive Type"),
                             QStringLiteral("Conversion")};
  std::vector<std::vector<QWidget*>> columns(headings.size());
  beginRow();
  for (int half = 0; half < 2; ++half) {
    beginFrame(kFrame, 13 + half, {});
    beginRow();
    for (int k = 0; k < headings.size(); ++k)
      columns[static_cast<size_t>(k)].push_back(addLabel(kLabel, 22 + 5 * half + k, headings.at(k)).widget());
    end();
    for (int r = 10 * half + 1; r <= 10 * half + 10; ++r) {
      const int first = r <= 10 ? 5 * r : 5 * r + 3;
      beginRow();
      for (int k = 0; k < 3; ++k)
        columns[static_cast<size_t>(k)].push_back(addTextBox(kTextBox, 50 + 3 * (r - 1) + k, tag(first + k)).widget());
      ui::Frame& archive = beginFrame(QStringLiteral("frArchive"), r, {});
      borderless(archive);
      beginRow();
      addOptionButton(kOptionButton, 20 + 3 * (r - 1), bits(first + 3, 255, 2), QStringLiteral("Hourly"));
      addOptionButton(kOptionButton, 21 + 3 * (r - 1), bits(first + 3, 255, 3), QStringLiteral("Daily"));
      addOptionButton(kOptionButton, 22 + 3 * (r - 1), bits(first + 3, 255, 4), QStringLiteral("Extended"));
      end();
      end();
      columns[3].push_back(archive.widget());
      ui::ComboBox& conversion = addComboBox(kComboBox, r <= 10 ? 8 + r : 9 + r, tag(first + 4));
      for (int code : {0, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74}) addItem(conversion, QString::number(code), code);
      columns[4].push_back(conversion.widget());
      end();
    }
    end();
  }
  end();
  endPage();
  // Each column as wide as its widest heading or field, so that the headings stand over their fields.
  const int digits = TextWidth(QStringLiteral("000000")) / ui::kTwipsPerPixel;
  for (int box = 40; box <= 45; ++box) TextBox(box).setMinimumTextWidth(digits);
  for (int box = 50; box < 50 + 3 * kHistoryGroups; ++box) TextBox(box).setMinimumTextWidth(digits);
  alignColumns(columns);
}

// --- controls reached by name ----------------------------------------------------------

ui::Grid& frmModbusConfiguration_960::MSHFlexGrid(int index) const {
  return control<ui::Grid>(QStringLiteral("MSHFlexGrid"), index);
}

bool frmModbusConfiguration_960::flagship() const { return devfamily::isFlagship(kivType_); }

QString frmModbusConfiguration_960::exceptionStatusText(double code) {
  const qint64 n = static_cast<qint64>(std::nearbyint(code));
  switch (n) {
    case 0: return QStringLiteral("No Error");
    case 1: return QStringLiteral("Illegal Function");
    case 2: return QStringLiteral("Illegal Data Address");
    case 3: return QStringLiteral("Illegal Data Value");
    case 4: return QStringLiteral("Invalid Message");
    default: return QString::number(n);
  }
}

void frmModbusConfiguration_960::setReady(bool ready) {
  mCombosReady = ready;
  mOptionsReady = ready;
  mTextsReady = ready;
}

ui::Frame* frmModbusConfiguration_960::shownTabFrame() const {
  const int tab = SSTab().Tab();
  return tab >= 0 ? &frTab(tab) : nullptr;
}

void frmModbusConfiguration_960::keepListsEnabled() {
  // A person who may only look still chooses what to look at.
  for (int index : {0, 1, 6, 19})
    if (ui::Control* list = findControl(kComboBox, index)) list->setEnabled(true);
}

// --- opening ----------------------------------------------------------------------------

void frmModbusConfiguration_960::beforeLoad() {
  const qint16 iPointNumber = formDef.PointNumber;
  kivType_ = kivType();
  version_ = protocolVersion();
  mBusy = true;
  mLoading = true;
  viewClosed_ = false;
  setReady(false);
  mEthernet960 = false;
  mEnhancedCommModule = false;
  mSlotModuleTypes = {0, 0};
  for (FoldedPicks& picks : mClickCount) picks.stop();
  mCurrentPointStore.fill(0);
  mCurrentPoint(kHistoryTable) = 1;
  mCurrentPoint(kEthernetSettings) = 1;
  for (auto& cells : mChangedCells) cells.clear();

  cmdButton(kButtonTestConnection).setVisible(false);
  cmdButton(kButtonTestConnection).setEnabled(false);
  clearTestLabels();
  SSTab().setTab(kTabGeneral);
  Setup_AllGrids();
  borderless(Frame(7));
  Frame(7).setVisible(flagship() ? hasFeature(kMasterTimeouts) : true);

  // The comm ports and their tags, of this screen's own device or file.
  ViewAccess* view = parentView();
  ConfigSource* config = view ? view->Config() : nullptr;
  if (!config) throw rt::Error(91);
  const qint16 portType = flagship() ? pointtype::kCommPort960 : kCommPorts237;
  const qint16 ports = config->NumPoints(portType, true);
  mCommPortTags.clear();
  if (ports > 0 && !FormServices::GetPointTags(view, portType, ports, mCommPortTags)) mCommPortTags.clear();
  while (mCommPortTags.size() < ports) mCommPortTags << QString();
  for (QString& t : mCommPortTags) t = t.trimmed();

  if (devfamily::isMarlix237(kivType_)) {
    if (rt::versionAtLeast(version_, kTestConnectionMarlix237)) {
      cmdButton(kButtonTestConnection).setVisible(true);
      for (int i = 0; i < 2; ++i) {
        const qint16 type = KivReadWriteSupport::ModuleType(*view, static_cast<qint16>(5 + i));
        mSlotModuleTypes[static_cast<size_t>(i)] = type == kEnhancedCommModuleType ? type : 0;
      }
    }
  }
  mEthernet960 = flagship() && hasFeature(kEthernetMaster);
  chooseBindings();
  if (mEthernet960) cmdButton(kButtonTestConnection).setVisible(true);
  Frame(36).setVisible(devfamily::isMarlix237(kivType_));

  fillCommPortLists();
  {
    ui::ComboBox& list = ComboBox(0);
    list.setEnabled(false);
    if (iPointNumber >= 1 && iPointNumber <= list.ListCount()) list.setListIndex(iPointNumber - 1);
    else if (list.ListCount() > 0) list.setListIndex(0);
    list.setEnabled(true);
  }
  // A port served over the network shows its targets from the first read on.
  CheckEnhancedCommModule();
  SetModbusMasterLogical();
  BuildMasterTableList();
  // The first read already shows the master modem of the port opened.
  for (const BoundControl& bound : boundControls()) {
    if (bound.tag.PointType != kMasterModem) continue;
    if (ui::Control* c = findControl(bound.name, bound.index))
      bindControl(*c, ControlBinding::parameter(kMasterModem, bound.tag.Parameter, std::max<qint16>(1, mCurrentPoint(kMasterModem))));
  }
  fillConversionList();
  fillRegisterLists();
  fitListColumns();
  mCurrentPoint(kModbusPort) = iPointNumber;
  formDef.PointType = kModbusPort;
}

void frmModbusConfiguration_960::chooseBindings() {
  ViewAccess* view = parentView();
  ConfigSource* config = view->Config();
  auto points = [config](qint16 type) { return config->NumPoints(type, false); };
  // The master modem fields are no bindings on the 237.
  if (devfamily::isMarlix237(kivType_)) {
    for (const BoundControl& bound : boundControls()) {
      if (bound.tag.PointType != kMasterModem) continue;
      if (ui::Control* c = findControl(bound.name, bound.index)) unbindControl(*c);
    }
  }
  // The second comm port's TCP time-out on the flagship group is point type 137's.
  bindControl(TextBox(133), ControlBinding::parameter(80, 16, 1));
  bindControl(TextBox(136), mEthernet960 ? ControlBinding::parameter(137, 171, 1) : ControlBinding::parameter(80, 16, 2));
  // A point the device or file does not have is not read: its fields stay empty and hidden.
  for (const BoundControl& bound : boundControls()) {
    const qint16 type = bound.tag.PointType;
    if (type == kModbusPort || type == kMasterModem) continue;
    const qint16 point = bound.tag.PointNumber > 0 ? bound.tag.PointNumber : 1;
    if (points(type) >= point) continue;
    if (ui::Control* c = findControl(bound.name, bound.index)) {
      unbindControl(*c);
      c->setVisible(false);
    }
  }
}

void frmModbusConfiguration_960::fillCommPortLists() {
  ConfigSource* config = parentView()->Config();
  ui::ComboBox& ports = ComboBox(0);
  ui::ComboBox& modems = ComboBox(19);
  ports.Clear();
  modems.Clear();
  const qint16 settings = config->NumPoints(kModbusPort, false);
  const int commPorts = static_cast<int>(mCommPortTags.size());
  int modem = 0;
  for (int n = 1; n <= settings; ++n) {
    if (n <= commPorts) {
      ports.AddItem(QStringLiteral("%1 - %2").arg(n).arg(mCommPortTags.at(n - 1)));
      if (n > 1 && !(devfamily::isMarlix237(kivType_) && n == 5))
        addItem(modems, QStringLiteral("%1 - %2").arg(++modem).arg(mCommPortTags.at(n - 1)), n);
    } else if (devfamily::isMarlix237(kivType_) && n == 4) {
      ports.AddItem(QStringLiteral("4 - Not Installed"));
    } else if (devfamily::isMarlix237(kivType_) && n == 5) {
      ports.AddItem(QStringLiteral("5 - LCD Port"));
    }
  }
}

void frmModbusConfiguration_960::fillConversionList() {
  ui::ComboBox& list = ComboBox(4);
  list.Clear();
  std::vector<int> codes;
  auto range = [&codes](int from, int to) {
    for (int c = from; c <= to; ++c) codes.push_back(c);
  };
  if (flagship() && hasFeature(kLongConversionList)) {
    range(0, 29);
    codes.push_back(37);
    range(41, 72);
    if (kivSeries() == 1) range(73, 85);
  } else if (devfamily::isMarlix237(kivType_)) {
    range(0, 8);
    range(25, 29);
    if (rt::versionAtLeast(version_, kConversion30Marlix237)) codes.push_back(30);
    range(65, 74);
  } else {
    range(0, 8);
    range(25, 29);
    range(65, 72);
  }
  for (int code : codes) addItem(list, QString::number(code), code);
}

void frmModbusConfiguration_960::fillRegisterLists() {
  ConfigSource* config = parentView()->Config();
  ui::ComboBox& tables = ComboBox(6);
  tables.Clear();
  const qint16 count = config->NumPoints(kRegisterTables, false);
  for (int n = 1; n <= count; ++n) tables.AddItem(QString::number(n));
  tables.setEnabled(false);
  if (tables.ListCount() > 0) tables.setListIndex(0);
  tables.setEnabled(true);

  ui::ComboBox& ports = ComboBox(5);
  ports.Clear();
  for (int i = 0; i < mCommPortTags.size(); ++i) addItem(ports, mCommPortTags.at(i), i);
  addItem(ports, QStringLiteral("All Comm Ports"), kAllCommPorts);

  if (flagship()) {
    Frame(8).setVisible(hasFeature(kHistoryIndexMode));
    OptionButton(10).setVisible(hasFeature(kOverrideMode2));
    ui::ComboBox& segments = ComboBox(7);
    segments.Clear();
    const qint16 count124 = config->NumPoints(kHistorySegments, false);
    for (int n = 0; n < count124; ++n) addItem(segments, QString::number(n), n);
  }
}

bool frmModbusConfiguration_960::acceptLoad() {
  ui::FormRef<frmModbusConfiguration_960> self(this);
  // A time-out the device or file does not keep leaves no empty frame behind.
  tcpTimeoutBound_ = {binding(TextBox(133)) && TextBox(133).Visible(),
                      binding(TextBox(136)) && TextBox(136).Visible()};
  SetFormData();
  if (!self) return false;
  GetFormData_(true);
  if (!self) return false;
  return !viewClosed_;
}

void frmModbusConfiguration_960::afterLoad() {
  mDataChanged = false;
  setReady(true);
  mLoading = false;
  mBusy = false;
}

void frmModbusConfiguration_960::showEvent(QShowEvent* event) {
  PointForm::showEvent(event);
  if (mReadOnly) keepListsEnabled();
}

// --- the layout of the comm port read -------------------------------------------------------

void frmModbusConfiguration_960::runFill(const QString& errorPlace, const std::function<void()>& fill) {
  setReady(false);
  ReadyAgain again([this] { setReady(true); });
  try {
    fill();
  } catch (const rt::Error& e) {
    ui::reportError(Name() + errorPlace, e, ui::Icon::Warning);
  }
}

void frmModbusConfiguration_960::SetFormData() {
  runFill(QStringLiteral(":SetFormData Error "), [this] {
    const int p = std::max(0, ComboBox(0).ListIndex());
    ui::TabStrip& tabs = SSTab();
    auto masterTabs = [&](bool table, bool modem) {
      tabs.setTabEnabled(kTabMasterTable, table);
      frTab(kTabMasterTable).setVisible(table);
      tabs.setTabEnabled(kTabMasterModem, modem);
      frTab(kTabMasterModem).setVisible(modem);
    };
    if (flagship()) {
      const bool second = p == 1;
      OptionButton(0).setEnabled(p != 1);
      Frame(4).setVisible(p >= 2 || (second && mEthernet960));
      masterTabs(p >= 2 || (second && mEthernet960), p >= 2);
      tabs.setTabVisible(kTabMasterModem, true);
      tabs.setTabVisible(kTabHistory, true);
      tabs.setTabVisible(kTabHistory237, false);
    } else {
      tabs.setTabVisible(kTabMasterModem, false);
      const bool none = ComboBox(1).ListCount() == 0 || p == 0 || p == 4 ||
                        ComboBox(0).Text().contains(QLatin1String("Not Installed"), Qt::CaseInsensitive);
      Frame(4).setVisible(!none);
      masterTabs(!none, !none);
      tabs.setTabVisible(kTabHistory, false);
      tabs.setTabVisible(kTabHistory237, true);
    }
    // The master's TCP time-out of the port's Ethernet or enhanced comm module connection.
    const bool module1 = mEnhancedCommModule && mEnhancedModuleNumber == 1;
    const bool module2 = mEnhancedCommModule && mEnhancedModuleNumber == 2;
    Frame(40).setVisible(tcpTimeoutBound_[0] && !flagship() && module1);
    Frame(41).setVisible(tcpTimeoutBound_[1] && (flagship() ? p == 1 && mEthernet960 : module2));
    // A page this port does not have is not left in view.
    const int shown = tabs.Tab();
    if (shown >= 0 && (!tabs.TabEnabled(shown) || !tabs.TabVisible(shown))) tabs.setTab(kTabGeneral);

    TextBox(24).setText(exceptionStatusText(FormFuncs::StringToDouble(TextBox(0).Text())));
    SetFormData_MasterModem();
    enableButton(kButtonApply, false);
    mDataChanged = false;
    if (mReadOnly) {
      FormFuncs::SetReadOnlyControls(*this);
      keepListsEnabled();
    }
  });
}

// --- reading --------------------------------------------------------------------------

bool frmModbusConfiguration_960::readTable(qint16 pointType, qint16 pointNumber) {
  mTableData.clear();
  ViewAccess* view = parentView();
  if (!view || !view->Config()) {
    viewClosed_ = true;
    return false;
  }
  const std::optional<PointValues> values = FormFuncs::tellReadFailure(view->Config()->GetPointData(pointType, pointNumber));
  mCurrentPoint(pointType) = pointNumber;
  if (!values) return false;
  // Keyed "pointtype.parameter": each value as a box of its parameter shows it.
  for (const auto& [key, value] : *values) {
    const qint16 parameter = static_cast<qint16>(key.section(QLatin1Char('.'), 1, 1).toInt());
    mTableData.insert(key, shown::cellText(*view, pointType, parameter, value));
  }
  return !mTableData.isEmpty();
}

bool frmModbusConfiguration_960::readTableParameters(qint16 pointType, qint16 pointNumber, qint16 first, int count) {
  mTableData.clear();
  ViewAccess* view = parentView();
  if (!view || !view->Config()) {
    viewClosed_ = true;
    return false;
  }
  ParameterList list;
  list.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int k = 0; k < count; ++k) list.push_back({{pointType, pointNumber, static_cast<qint16>(first + k)}, {}});
  ConfigSource* config = view->Config();
  const qint16 result = FormFuncs::tellReadFailure(config->ReadValues(list));
  mCurrentPoint(pointType) = pointNumber;
  if (result != 0) return false;
  // The grids show each value as a box of its parameter shows it: scaled,
  // with its type's decimals.
  for (const ParameterEntry& row : list)
    mTableData.insert(QStringLiteral("%1.%2").arg(pointType).arg(row.key.Parameter),
                      shown::cellText(*view, row, config->ValueText(row)));
  return !mTableData.isEmpty();
}

bool frmModbusConfiguration_960::GetFormData_(bool bTablesOnly) {
  ui::FormRef<frmModbusConfiguration_960> self(this);
  const bool wasFilling = filling_;
  mLoading = true;
  filling_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  // Each step reports its own error and the next one follows.
  auto step = [&](const std::function<void()>& run) {
    if (!self || viewClosed_) return;
    try {
      run();
    } catch (const rt::Error& e) {
      if (self) ui::reportError(Name() + QStringLiteral(":GetFormData_ Error "), e, ui::Icon::Warning);
    }
  };
  // An editor open over a cell would show the text from before the read.
  for (int g = kMasterGrid; g <= kHistoryGrid; ++g) hideCellEditors(g);
  const int p = ComboBox(0).ListIndex() + 1;
  if (!bTablesOnly) {
    step([&] {
      mCurrentPoint(kModbusPort) = static_cast<qint16>(p);
      formDef.PointType = kModbusPort;
      formDef.PointNumber = static_cast<qint16>(p);
      for (ControlDef& d : formDef.Controls)
        if (d.PointType == kMasterModem) d.PointNumber = mCurrentPoint(kMasterModem);
      if (FormFuncs::GetFormData(*this, formDef) && self) SetFormData();
      if (self && !parentView()) viewClosed_ = true;
    });
  }
  step([&] {
    const int table = ComboBox(6).ListIndex() + 1;
    if (table < 1) return;
    // An empty read empties the grid and the tag: the table shown is always the one chosen.
    readTable(kRegisterTables, static_cast<qint16>(table));
    if (self) SetFormData_Registers();
  });
  if (flagship()) {
    step([&] {
      // The history point's first parameters and its mode bits are the
      // screen's boxes, read with them: the table reads only its groups.
      readTableParameters(kHistoryTable, 1, kHistoryFirstParameter, kHistoryGroups * kHistoryColumns);
      if (self) SetFormData_History();
    });
  }
  step([&] {
    const int chosen = ComboBox(1).ListIndex();
    if (chosen < 0) return;
    const int point = ComboBox(1).ItemData(chosen);
    if (point < 1) return;
    if (readTable(kMasterTable, static_cast<qint16>(point)) && self) SetFormData_MasterTable();
  });
  if (flagship() && p == 2 && mEthernet960) {
    step([&] {
      // The address and port of each entry of the table shown; the tables'
      // mode bits and the time-out are the screen's boxes, read with them.
      const int table = ComboBox(1).ListIndex();
      const int offset = table <= 0 ? 0 : table == 1 ? kEthernetTableSpan : 2 * kEthernetTableSpan;
      ParameterList list;
      list.reserve(2 * kEthernetEntries);
      for (int k = 0; k < 2 * kEthernetEntries; ++k)
        list.push_back({{kEthernetSettings, 1, static_cast<qint16>(kEthernetFirstParameter + offset + 1 + k)}, {}});
      ViewAccess* view = parentView();
      if (!view || !view->Config()) {
        viewClosed_ = true;
        return;
      }
      const qint16 result = FormFuncs::tellReadFailure(view->Config()->ReadValues(list));
      if (!self) return;
      mCurrentPoint(kEthernetSettings) = 1;
      if (result != 0) return;
      ParameterList all(static_cast<size_t>(kEthernetParameters));
      for (const ParameterEntry& row : list) {
        const int at = row.key.Parameter - kEthernetFirstParameter;
        if (at >= 0 && at < kEthernetParameters) all[static_cast<size_t>(at)] = row;
      }
      SetFormData_Ethernet960(all);
    });
  } else if (devfamily::isMarlix237(kivType_) && mEnhancedCommModule) {
    step([&] {
      if (mEnhancedModuleNumber < 1) return;
      if (readTable(kEnhancedComm, mEnhancedModuleNumber) && self) SetFormData_EnhancedCommModule();
    });
  }
  if (!self) return false;
  for (auto& cells : mChangedCells) cells.clear();
  for (auto& codes : mChangedCodes) codes.clear();
  mLoading = false;
  filling_ = wasFilling;
  mDataChanged = false;
  enableButton(kButtonApply, false);
  if (mReadOnly) {
    FormFuncs::SetReadOnlyControls(*this);
    keepListsEnabled();
  }
  ui::setMousePointer(*this, ui::MousePointer::Default);
  return !viewClosed_;
}

// --- saving ---------------------------------------------------------------------------

ParameterValue frmModbusConfiguration_960::typedCell(const ParameterKey& key, const QString& text) {
  ViewAccess* view = parentView();
  return view ? shown::valueOfTyped(*view, key, text) : ParameterValue::text(text);
}

bool frmModbusConfiguration_960::cellRefused(const FieldRefused& refused) {
  // Nothing of the table was written: the edits stay for the person to mend.
  ui::msgBox(refused.message(), ui::Buttons::OK, ui::Icon::Warning);
  return false;
}

bool frmModbusConfiguration_960::writeTable(const ParameterList& rows, const char* procedure) {
  ViewAccess* view = parentView();
  ConfigSource* config = view ? view->Config() : nullptr;
  if (!config) {
    viewClosed_ = true;
    return false;
  }
  ui::FormRef<frmModbusConfiguration_960> self(this);
  const qint16 result = FormFuncs::tellWriteFailure(config->WriteValues(rows));
  if (!self) return false;
  if (result == 0) return true;
  ui::msgBox(QStringLiteral("The changes of the %1 could not be written; they are kept for another try.")
                 .arg(QString::fromLatin1(procedure)),
             ui::Buttons::OK, ui::Icon::Warning);
  return false;
}

bool frmModbusConfiguration_960::SaveFormData_All() {
  // A person who may only look writes nothing, whatever asked for the save.
  if (mReadOnly) return false;
  ui::FormRef<frmModbusConfiguration_960> self(this);
  if (refusesTypedText()) return false;
  PreSaveFormData();
  if (!FormFuncs::SaveFormData(*this, formDef)) return false;
  if (!self || viewClosed_) return false;
  bool ok = true;
  if (!mChangedCells[kRegistersGrid].empty())
    ok = SaveFormData_Registers(kRegisterTables, mCurrentPoint(kRegisterTables), kRegistersGrid) && ok;
  if (!self) return false;
  if (!mChangedCells[kHistoryGrid].empty()) ok = SaveFormData_History(kHistoryTable, 1, kHistoryGrid) && ok;
  if (!self) return false;
  if (!mChangedCells[kMasterGrid].empty())
    ok = SaveFormData_MasterTable(kMasterTable, mCurrentPoint(kMasterTable), kMasterGrid) && ok;
  if (!self) return false;
  return ok && !viewClosed_;
}

// --- change tracking ------------------------------------------------------------------------

void frmModbusConfiguration_960::SetDataChanged(int iGrid) {
  if (mLoading) return;
  try {
    if (iGrid >= kMasterGrid && iGrid <= kHistoryGrid) {
      const ui::Grid& grid = MSHFlexGrid(iGrid);
      recordChangedCell(iGrid, grid.Row(), grid.Col());
    }
    mDataChanged = true;
    enableButton(kButtonApply, true);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":SetDataChanged Error "), e, ui::Icon::Warning);
  }
}

void frmModbusConfiguration_960::recordChangedCell(int iGrid, int row, int col) {
  QString text = MSHFlexGrid(iGrid).TextMatrix(row, col);
  // The function code is kept as its number, whatever text its list shows.
  if (iGrid == kMasterGrid && col == 4) text = QString::number(FormFuncs::StringToDouble(text), 'g', 15);
  mChangedCells[static_cast<size_t>(iGrid)][QStringLiteral("%1.%2").arg(row).arg(col)] = text;
}

// --- buttons --------------------------------------------------------------------------

void frmModbusConfiguration_960::cmdButtonClick(int index) {
  if (mBusy || busy()) return;
  const bool needsDevice = index == kButtonUpdate || index == kButtonApply || (index == kButtonOK && mDataChanged) ||
                           index == kButtonTestConnection;
  if (needsDevice && linkBusy()) return;
  ui::FormRef<frmModbusConfiguration_960> self(this);
  mBusy = true;
  setBusy(true);
  if (ui::Frame* page = shownTabFrame()) page->setEnabled(false);
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  bool close = false;
  // A person who may only look is not asked to save what cannot be saved.
  auto asked = [this] { return !mReadOnly && FormFuncs::AskToSaveChanges() == static_cast<int>(ui::Answer::Yes); };
  switch (index) {
    case kButtonOK:
      // A save that failed keeps the screen open with its edits.
      close = !(mDataChanged && asked()) || SaveFormData_All();
      break;
    case kButtonCancel: close = true; break;
    case kButtonApply:
      if (SaveFormData_All() && self) GetFormData_(false);
      break;
    case kButtonUpdate:
      if (!mDataChanged || !asked() || SaveFormData_All()) {
        if (self) GetFormData_(false);
      }
      break;
    case kButtonTlpPicker: pickDeviceParameter(); break;
    case kButtonTestConnection:
      if (devfamily::isMarlix237(kivType_)) TestConnection(mEnhancedModuleNumber);
      else TestConnection_960();
      break;
    default: break;
  }
  if (!self) return;
  app::doEvents();
  if (!self) return;
  if (index == kButtonTlpPicker && MSHFlexGrid(kRegistersGrid).widget()->isVisible())
    MSHFlexGrid(kRegistersGrid).SetFocus();
  mBusy = false;
  setBusy(false);
  ui::setMousePointer(*this, ui::MousePointer::Default);
  if (ui::Frame* page = shownTabFrame()) page->setEnabled(true);
  if (close) {
    Unload();
    return;
  }
  // A list chosen while the button's work ran is read now.
  ComboBox_Click(-1);
}

void frmModbusConfiguration_960::pickDeviceParameter() {
  ui::Grid& grid = MSHFlexGrid(kRegistersGrid);
  if (mReadOnly || grid.Col() != 3) return;
  const QString old = grid.TextMatrix(grid.Row(), grid.Col());
  const QString chosen = FormServices::PromptForTLP(parentView(), old, -3, false, false);
  grid.setTextMatrix(grid.Row(), grid.Col(), chosen);
  if (chosen != old) SetDataChanged(kRegistersGrid);
}

void frmModbusConfiguration_960::cmdButton_KeyDown(int index, int& keyCode, int shift) {
  (void)shift;
  if (index != kButtonTlpPicker) return;
  switch (keyCode) {
    case ui::key::Left: GridMovePrevious(kRegistersGrid); break;
    case ui::key::Right: GridMoveNext(kRegistersGrid); break;
    case ui::key::Up: GridMoveUp(kRegistersGrid); break;
    case ui::key::Down: GridMoveDown(kRegistersGrid); break;
    default: return;
  }
  keyCode = 0;
}

void frmModbusConfiguration_960::cmdButton_LostFocus(int index) {
  if (index != kButtonTlpPicker) return;
  // The picker's own dialog takes the focus while it is open; the button closes once the focus is back here.
  const QWidget* focus = QApplication::focusWidget();
  if (!focus || focus->window() == window()) cmdButton(kButtonTlpPicker).setVisible(false);
}

// --- the lists ------------------------------------------------------------------------

bool frmModbusConfiguration_960::askAndSave() {
  if (!mDataChanged || mReadOnly) return true;
  if (FormFuncs::AskToSaveChanges() != static_cast<int>(ui::Answer::Yes)) return true;
  return SaveFormData_All();
}

void frmModbusConfiguration_960::ComboBox_Click(int index) {
  // -1: only the passes that clicks left waiting.
  if (index >= 0) {
    if (!mCombosReady) return;
    ui::Control* clicked = findControl(kComboBox, index);
    if (!clicked || !clicked->Enabled()) return;
    if (index == 0 || index == 1 || index == 6) {
      mClickCount[static_cast<size_t>(index)].pick();
    } else {
      listPass(index);
      return;
    }
  }
  // Clicks that come while the screen is at work fold into the passes that follow it.
  if (mBusy || busy()) return;
  ui::FormRef<frmModbusConfiguration_960> self(this);
  for (;;) {
    int due = -1;
    for (int i : {0, 1, 6})
      if (mClickCount[static_cast<size_t>(i)].due()) {
        due = i;
        break;
      }
    if (due < 0) break;
    mBusy = true;
    setBusy(true);
    ui::setMousePointer(*this, ui::MousePointer::Hourglass);
    listPass(due);
    if (!self) return;
    if (viewClosed_) {
      for (FoldedPicks& picks : mClickCount) picks.stop();
    } else {
      mClickCount[static_cast<size_t>(due)].passDone();
    }
    ui::setMousePointer(*this, ui::MousePointer::Default);
    mBusy = false;
    setBusy(false);
  }
}

void frmModbusConfiguration_960::listPass(int index) {
  ui::FormRef<frmModbusConfiguration_960> self(this);
  auto intoCell = [this](int list, int grid) {
    ui::ComboBox& editor = ComboBox(list);
    ui::Grid& g = MSHFlexGrid(grid);
    g.setTextMatrix(g.Row(), g.Col(), editor.Text());
    // The cell keeps the code of the item chosen: two items of one text (two ports of one tag) stay apart.
    const int chosen = editor.ListIndex();
    const QString key = QStringLiteral("%1.%2").arg(g.Row()).arg(g.Col());
    if (chosen >= 0) mChangedCodes[static_cast<size_t>(grid)][key] = editor.ItemData(chosen);
    else mChangedCodes[static_cast<size_t>(grid)].erase(key);
    SetDataChanged(grid);
  };
  switch (index) {
    case 0:
    case 1:
    case 6: {
      // A failed save keeps the edits and the table they belong to.
      if (!askAndSave()) {
        if (!self) return;
        setReady(false);
        ReadyAgain again([this] { setReady(true); });
        const int back = index == 0 ? mCurrentPoint(kModbusPort) - 1
                         : index == 6 ? mCurrentPoint(kRegisterTables) - 1
                                      : itemWithData(ComboBox(1), mCurrentPoint(kMasterTable));
        ComboBox(index).setListIndex(back >= -1 && back < ComboBox(index).ListCount() ? back : -1);
        return;
      }
      if (!self) return;
      if (index == 0) {
        formDef.PointNumber = static_cast<qint16>(ComboBox(0).ListIndex() + 1);
        ui::ComboBox& tables = ComboBox(1);
        if (tables.ListCount() > 0) {
          tables.setEnabled(false);
          tables.setListIndex(0);
          tables.setEnabled(true);
        }
        CheckEnhancedCommModule();
        SetModbusMasterLogical();
        BuildMasterTableList();
      } else if (index == 1) {
        CheckEnhancedCommModule();
      }
      GetFormData_(false);
      break;
    }
    case 2: intoCell(2, kMasterGrid); break;
    case 3:
    case 4:
    case 5: intoCell(index, kRegistersGrid); break;
    case 7:
    case 8: intoCell(index, kHistoryGrid); break;
    case 19: break;
    default: SetDataChanged(-1); break;
  }
}

// --- pages and window -------------------------------------------------------------------------

void frmModbusConfiguration_960::tabClicked() {
  PointForm::tabClicked();
  FormFuncs::EnableFrames(*this);
  const int tab = SSTab().Tab();
  if (tab == kTabMasterTable) mCurrentGrid = &MSHFlexGrid(kMasterGrid);
  else if (tab == kTabRegisters) mCurrentGrid = &MSHFlexGrid(kRegistersGrid);
  else if (tab == kTabHistory) mCurrentGrid = &MSHFlexGrid(kHistoryGrid);
  // The tables do not belong to a comm port.
  const bool ports = tab < kTabRegisters;
  Label(19).setVisible(ports);
  ComboBox(0).setVisible(ports);
}

void frmModbusConfiguration_960::activateStep() {
  PointForm::activateStep();
  FormFuncs::EnableFrames(*this);
  if (mReadOnly) keepListsEnabled();
  if (ComboBox(0).Visible()) ComboBox(0).SetFocus();
}

void frmModbusConfiguration_960::unloadStep() {
  PointForm::unloadStep();
  for (auto& cells : mChangedCells) cells.clear();
  mCurrentGrid = nullptr;
}
