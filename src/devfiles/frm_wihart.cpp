// frmWiHart: the WirelessHART module's form, its device lists and commissioning.
#include "devfiles/frm_wihart.h"
#include "dictionary/device_types.h"
#include "formkit/read_failure.h"

#include "devfiles/hart_catalogue.h"
#include "ui/control_drag.h"
#include "devfiles/wihart_texts.h"

#include "device/cls_kiv.h"
#include "device/kiv_support_960.h"
#include "device/kiv_utility_requests.h"
#include "device/module_types.h"
#include "device/flagship_points.h"
#include "dictionary/config_source.h"
#include "dictionary/point_type_numbers.h"
#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/parameter_value.h"
#include "dictionary/view_access.h"
#include "formkit/common_handlers.h"
#include "formkit/control_arrays.h"
#include "link/link_services.h"
#include "runtime/error.h"
#include "shell/feature_context.h"
#include "shell/registry.h"
#include "devfiles/shared_windows.h"
#include "ui/controls.h"
#include "ui/form_growth.h"
#include "ui/form_registry.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/picture_layer.h"
#include "ui/tab_strip.h"
#include "app/clock.h"
#include "formkit/write_failure.h"
#include "runtime/line_break.h"

#include <QScrollArea>
#include <QTableWidget>
#include <cmath>
#include <algorithm>

namespace {

using namespace controlarray;

// Button index 12 sits among the module commands 8 to 13, so cmdButtonClick handles it apart from
// them and moduleCommand has no case for it.
constexpr int kScanButton = 12;
constexpr qint32 kListPause = 3000;
constexpr qint32 kRestartPause = 5000;
const QString kTitle = QStringLiteral("IEC 62591 Commissiong");

// The firmware gates by device type: the failsafes and active advertising,
// then the extended burst settings.
struct Gates {
  // A device type without a row here leaves both flags false in ShowTheForm, which hides the
  // failsafe frame.
  int kivType;
  const char* first;
  const char* second;
};
constexpr Gates kGates[] = {{6, "3.60", "3.83"}, {10, "1.70", "1.83"}, {15, "1.40", "1.63"}};

// The module and network boxes and the parameter of point type 139 each shows.
struct ModuleBox {
  int box;
  int parameter;
};
// Boxes 42 to 45 are missing on purpose: the join key is bound through the hidden words 52 to 55
// (parameters 13 to 16), and the hex boxes are filled from them and turned back into them before a
// save.
constexpr ModuleBox kModuleBoxes[] = {{30, 0},  {39, 11}, {35, 7},  {37, 6},  {38, 8},  {36, 10},
                                      {27, 4},  {40, 3},  {28, 5},  {32, 1},  {34, 2},  {26, 9},
                                      {41, 12}, {52, 13}, {53, 14}, {54, 15}, {55, 16}, {47, 17}};
constexpr int kNetworkIdBox = 41;
constexpr int kFirstKeyBox = 42;  // 42 to 45 the hex boxes; 52 to 55 the words

// The column counts matter beyond the headings: this format gives 5 columns, the last being the
// status that clearSelection colours. The two formats below give 4 and 6, the numbers GetUncomList
// compares with Cols() to tell whether the headings must change.
const QString kComFormat = QStringLiteral(
    "^      |<Tag                           |^Device Id  |^Device Type                  |^Device Status  ");
const QString kUncomFormat = QStringLiteral("^      |<Tag                           |^Device Id  |^Device Type                  ");
const QString kUncomAdapterFormat = QStringLiteral(
    "^      |<Tag                           |^Device Id  |^Device Type                 |^Adapter Id |^Adapter Type");

// The comparison is of text, character by character, not of numbers. It follows the version order
// as long as both sides have the same digit layout: "3.83" meets "3.60" and "3.59" does not.
bool gateMet(const QString& version, const char* threshold) {
  return version.compare(QString::fromLatin1(threshold)) >= 0;
}

// Drops the spaces and zero characters at the end of a device text and leaves leading ones. A tag
// of blanks alone becomes empty, which gridPressed relies on when it skips slots without a tag.
QString trimmedRight(const QString& text) {
  qsizetype n = text.size();
  while (n > 0 && (text[n - 1] == QLatin1Char(' ') || text[n - 1] == QChar(0))) --n;
  return text.left(n);
}

// Runs `left` as the pointer leaves the watched widget.
class PointerLeaves : public QObject {
 public:
  // The parent owns the filter, so it goes with the widget it watches. The event is passed on
  // after the callback, so the widget still gets its own Leave.
  PointerLeaves(QObject* parent, std::function<void()> left) : QObject(parent), left_(std::move(left)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Leave && left_) left_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> left_;
};

}  // namespace

frmWiHart::frmWiHart()
    : BoundForm(QString::fromLatin1(kName), kDevices, [this] {
        // An item such as "12 - PT" gives point 12. Text without a leading number gives 0 and
        // leaves both point fields as they were. The two are set together because formDef drives
        // the form's reads and m_TransmitterPoint is where the fault mask is written and what
        // GetComList looks for after a re-read.
        BoundFormSteps s;
        // The picker's items are "point - tag": the point is the item's leading number.
        s.takesPointFromList = [this] {
          const QString text = ComboBox(0).Text();
          const qint16 point = static_cast<qint16>(text.section(QLatin1Char(' '), 0, 0).toInt());
          if (point > 0) {
            formDef.PointNumber = point;
            m_TransmitterPoint = point;
          }
          return false;
        };
        return s;
      }()) {
  setCaption(QStringLiteral("IEC62591 Module"));
  showAlso(pointtype::kSlotModule960);
  buildModulePage();
  buildNetworkPage();
  // This page sets uncom_ and com_, which the growWithWindow calls below dereference, so the pages
  // must be built first.
  buildCommissionPage();
  buildTransmitterPage();
  buildStatisticsPage();
  buildDiagnosticsPage();
  endPages();
  boundUnitLabels();
  buildButtons();
  // The device lists take the room of a larger window.
  ui::growWithWindow(*this, *uncom_);
  ui::growWithWindow(*this, *com_);
  // The Transmitter tab's columns take the window's room, and scroll in a small one.
  ui::growWithWindow(*this, control<ui::Frame>(QStringLiteral("fraTransmitter"), 0));
  // In a narrow window its columns stand under one another instead of scrolling sideways.
  if (QScrollArea* scroll = ui::scrollWhenShort(*this, control<ui::Frame>(QStringLiteral("fraTransmitter"), 0)))
    ui::wrapColumnsToWidth(*scroll, *control<ui::Frame>(QStringLiteral("fraTransmitter"), 0).widget(),
                           {Frame(1).widget(), control(QStringLiteral("fraColumn"), 0).widget(),
                            control(QStringLiteral("fraColumn"), 1).widget()});
  timer1_.onTimeout = [this] { scanTick(); };
  // The device status box spells its set bits out as the pointer moves over it.
  toolTip_ = new ui::ToolTipBox(this);
  toolTip_->setObjectName(QStringLiteral("picToolTip"));
  toolTip_->hide();
  // The pointer leaving the status box takes its tip away.
  TextBox(25).widget()->installEventFilter(new PointerLeaves(TextBox(25).widget(), [this] { toolTip_->hide(); }));
  // The inner edit field is a widget of its own and gets its own Leave, so it needs a second
  // filter. It can be null.
  if (QWidget* edit = TextBox(25).lineEdit())
    edit->installEventFilter(new PointerLeaves(edit, [this] { toolTip_->hide(); }));
  // Boxes other than 25 are wired too: moving over one of them is a further way the status tip is
  // hidden. The index is copied into the handler because the loop variable is gone when it runs.
  for (ui::Control* c : controls()) {
    if (c->Kind() != ui::ControlKind::TextBox || c->Name() != kTextBox) continue;
    const int index = c->Index();
    c->MouseMove = [this, index](int, int, int x, int y) { textBoxMouseMove(index, x, y); };
  }
  wireStandardEvents();
}

// Out of line: the catalogue and the drag are complete types here.
frmWiHart::~frmWiHart() = default;

frmWiHart* frmWiHart::shown() { return ui::loadedFormAs<frmWiHart>(QString::fromLatin1(kName)); }

ui::TabStrip& frmWiHart::SSTab() const { return control<ui::TabStrip>(kTabControl, 0); }
ui::TextBox& frmWiHart::TextBox(int index) const { return control<ui::TextBox>(kTextBox, index); }
ui::CommandButton& frmWiHart::cmdButton(int index) const { return control<ui::CommandButton>(kCommandButton, index); }
ui::ComboBox& frmWiHart::ComboBox(int index) const { return control<ui::ComboBox>(kComboBox, index); }
ui::CheckBox& frmWiHart::CheckBox(int index) const { return control<ui::CheckBox>(kCheckBox, index); }
ui::Label& frmWiHart::lbStatus() const { return control<ui::Label>(QStringLiteral("lbStatus"), 0); }
ui::Frame& frmWiHart::Frame(int index) const { return control<ui::Frame>(kFrame, index); }

// --- the controls --------------------------------------------------------------------------

void frmWiHart::buildModulePage() {
  beginPage(QStringLiteral("Module"));
  auto shown = [this](int index, const QString& caption) -> ui::TextBox& {
    ui::TextBox& b = addTextBox(kTextBox, index, {}, caption);
    makeDisplayOnly(b);
    return b;
  };
  shown(29, QStringLiteral("Module Type :"));
  // Boxes 30, 32 and 34 hold the raw numbers the module sends. updateDerivedControls spells them
  // out in the visible boxes 29, 31 and 33, so a hidden box removed here would leave its visible
  // partner without a source.
  addTextBox(kTextBox, 30).setVisible(false);
  ui::TextBox& description = addTextBox(kTextBox, 39, {}, QStringLiteral("Description :"));
  makeEditable(description);
  shown(35, QStringLiteral("Flash Part Number :"));
  shown(37, QStringLiteral("Flash Revision :"));
  shown(38, QStringLiteral("Flash Build Date :"));
  shown(36, QStringLiteral("Serial Number :"));
  shown(27, QStringLiteral("Boot Part Number :"));
  shown(40, QStringLiteral("Boot Revision :"));
  shown(28, QStringLiteral("Boot Build Date :"));
  shown(31, QStringLiteral("System Mode :"));
  addTextBox(kTextBox, 32).setVisible(false);
  shown(33, QStringLiteral("Board Health :"));
  addTextBox(kTextBox, 34).setVisible(false);
  shown(26, QStringLiteral("Data :"));
  endPage();
}

void frmWiHart::buildNetworkPage() {
  beginPage(QStringLiteral("Network"));
  makeEditable(addTextBox(kTextBox, kNetworkIdBox, {}, QStringLiteral("Network ID :")));
  beginRow();
  for (int i = 0; i < 4; ++i) {
    // Eight hex digits are one 32-bit word, so the four boxes together hold the 128-bit key. Only
    // the first has a caption, as they share one row.
    ui::TextBox& hex = addTextBox(kTextBox, kFirstKeyBox + i, {}, i == 0 ? QStringLiteral("Join Key (hex) :") : QString());
    makeEditable(hex);
    hex.setMaxLength(8);
    if (i < 3) sameRow();
  }
  end();
  // The hidden boxes 52 to 55 hold the same four words as decimal numbers, and they are what is
  // read from and written to the module.
  for (int i = 0; i < 4; ++i) addTextBox(kTextBox, 52 + i).setVisible(false);
  makeDisplayOnly(addTextBox(kTextBox, 46, {}, QStringLiteral("Status :")));
  addTextBox(kTextBox, 47).setVisible(false);
  addAdvertisingButton();
  endPage();
}

void frmWiHart::buildCommissionPage() {
  beginPage(QStringLiteral("Commission"));
  addLabel(QStringLiteral("lbUncomList"), 0, QStringLiteral("Uncommissioned"));
  uncom_ = &addGrid(QStringLiteral("UncomList"));
  addLabel(QStringLiteral("lbComList"), 0, QStringLiteral("Commissioned"));
  com_ = &addGrid(QStringLiteral("ComList"));
  for (ui::Grid* g : {uncom_, com_}) {
    g->setFormatString(g == com_ ? kComFormat : kUncomFormat);
    g->setFixedCols(1);
    // Row 0 is the heading, so the smallest grid is two rows: the heading and one blank line. The
    // list code starts at row 1 for that reason.
    g->setRows(2);
    // The form paints the rows it selected; the grid's own selection would show others.
    g->setHighLight(false);
    g->widget()->setMinimumSize(560, 160);
    g->Click = [this, g] { gridPressed(*g); };
    wireListMouse(*g);
  }
  com_->DblClick = [this] { comListDoubleClicked(); };
  beginRow(true);
  addCommandButton(kCommandButton, kCommissionButton, QStringLiteral("Commission")).setEnabled(false);
  addCommandButton(kCommandButton, kDecommissionButton, QStringLiteral("Decommission")).setEnabled(false);
  end();
  endPage();
}

void frmWiHart::buildTransmitterPage() {
  beginPage(QStringLiteral("Transmitter"));
  addComboBox(kComboBox, 0, ControlBinding::pointList(kDevices), QStringLiteral("Transmitter :"));
  // Three columns in an area that scrolls in a small window: the device's
  // information; its variables; fault detection, failsafes and bursting.
  ui::Frame& columns = beginFrame(QStringLiteral("fraTransmitter"), 0);
  borderless(columns);
  beginRow();
  ui::Frame& info = beginFrame(kFrame, 1, QStringLiteral("Transmitter Information"));
  (void)info;
  // A bound box is filled and saved by the form's engine from the given parameter. The derived
  // boxes below have no binding and show only what updateDerivedControls works out, so a new
  // derived box also needs a line there.
  auto bound = [this](int index, int parameter, const QString& caption, bool editable) -> ui::TextBox& {
    ui::TextBox& b = addTextBox(kTextBox, index, ControlBinding::parameter(kDevices, parameter), caption);
    setEditable(b, editable);
    return b;
  };
  auto derived = [this](int index, const QString& caption) -> ui::TextBox& {
    ui::TextBox& b = addTextBox(kTextBox, index, {}, caption);
    makeDisplayOnly(b);
    return b;
  };
  bound(0, 0, QStringLiteral("Tag :"), true);
  bound(7, 1, QStringLiteral("Message :"), true);
  bound(8, 2, QStringLiteral("Descriptor :"), true);
  bound(3, 3, QStringLiteral("Serial Number :"), false);
  bound(4, 4, QStringLiteral("Device ID :"), false);
  derived(51, QStringLiteral("Manufacturer ID :"));
  // The hidden bound boxes are sources for the derived ones: 5 feeds 51, 6 feeds 50, 76 feeds 49,
  // 15 feeds 2, and 79 together with 15 feeds 78.
  bound(5, 5, {}, false).setVisible(false);
  derived(50, QStringLiteral("Device Type :"));
  bound(6, 6, {}, false).setVisible(false);
  bound(9, 10, QStringLiteral("Battery Life** :"), false);
  bound(10, 15, QStringLiteral("PV Loop Current :"), false);
  bound(48, 7, QStringLiteral("Adapter ID :"), false);
  derived(49, QStringLiteral("Adapter Type :"));
  bound(76, 8, {}, false).setVisible(false);
  bound(24, 13, QStringLiteral("Burst Rate :"), true);
  derived(2, QStringLiteral("Comm Status :"));
  bound(15, 14, {}, false).setVisible(false);
  bound(25, 11, QStringLiteral("Device Status :"), false);
  derived(78, QStringLiteral("Commission Status :"));
  bound(79, 24, {}, false).setVisible(false);
  bound(126, 86, QStringLiteral("Configuration Change Counter :"), false);
  bound(127, 87, QStringLiteral("HART Command Execution Status :"), false);
  addLabel(QStringLiteral("Label2"), 2,
           QStringLiteral("**Note: Battery Life is calculated and             provided by the transmitter."));
  end();
  borderless(beginFrame(QStringLiteral("fraColumn"), 0));
  buildProcessVariables();
  beginFrame(kFrame, 3, QStringLiteral("Dynamic Variables"));
  // A value box must be numbered one above its assignment box, because updateDerivedControls
  // reaches it as kAssign[k] + 1 to hide it for an unassigned slot.
  static constexpr int kAssign[] = {16, 18, 20, 22};
  static constexpr int kValue[] = {17, 19, 21, 23};
  static constexpr int kAssignParameter[] = {25, 28, 31, 34};
  // Three parameters in a row belong to a slot: the assignment, a value kept in a hidden label,
  // and the variable shown. For k = 1 that is parameter 28 in box 18, 29 in label 21 and 30 in box
  // 19, with the visible label 34 beside it.
  for (int k = 0; k < 4; ++k) {
    beginRow();
    bound(kAssign[k], kAssignParameter[k], QStringLiteral("Slot %1 :").arg(k), true);
    sameRow();
    bound(kValue[k], kAssignParameter[k] + 2, {}, false);
    sameRow();
    addLabel(kLabel, 33 + k, QString());
    sameRow();
    addLabel(kLabel, 20 + k, QString(), ControlBinding::parameter(kDevices, kAssignParameter[k] + 1)).setVisible(false);
    end();
  }
  addLabel(kLabel, 7, QStringLiteral("250 = Unassigned Slot"));
  end();
  buildDiscreteVariables();
  end();  // the middle column
  borderless(beginFrame(QStringLiteral("fraColumn"), 1));
  // Fault detection: the mask is written as a box is clicked.
  beginFrame(kFrame, 29, QStringLiteral("Fault Detection"));
  beginRow();
  static const char* const kVariables[] = {"PV", "SV", "TV", "QV"};
  for (int i = 0; i < 4; ++i) {
    addCheckBox(kCheckBox, i, {}, QString::fromLatin1(kVariables[i]));
    if (i < 3) sameRow();
  }
  end();
  // Box 109 keeps the mask as read. The check boxes have no binding and are set from this number
  // after a read.
  bound(109, 68, {}, false).setVisible(false);
  end();
  beginFrame(kFrame, 28, QStringLiteral("Failsafes for Process Variables"));
  beginRow();
  addOptionButton(kOptionButton, 14, ControlBinding::bits(kDevices, 54, 255, 0), QStringLiteral("Retain Last Value"));
  sameRow();
  addOptionButton(kOptionButton, 15, ControlBinding::bits(kDevices, 54, 255, 1), QStringLiteral("Use Failsafe Value"));
  end();
  // Boxes and parameters run side by side: i = 2 gives box 98 on parameter 57 with the caption "TV
  // Failsafe :".
  for (int i = 0; i < 4; ++i)
    bound(96 + i, 55 + i, QStringLiteral("%1 Failsafe :").arg(QString::fromLatin1(kVariables[i])), true);
  end();
  buildBursting();
  buildEvents();
  end();  // the right column
  end();  // the row of columns
  end();  // the scrolling area
  endPage();
}

void frmWiHart::buildButtons() {
  beginRow();
  addCommandButton(kCommandButton, kScanButton, QStringLiteral("Aut&o Scan"));
  sameRow();
  addLabel(QStringLiteral("lbStatus"), 0, QString());
  end();
  beginRow(true);
  addCommandButton(kCommandButton, 4, QStringLiteral("    &Copy"));
  addCommandButton(kCommandButton, 5, QStringLiteral("    &Paste")).setEnabled(false);
  addCommandButton(kCommandButton, 3, QStringLiteral("    &Update"));
  addCommandButton(kCommandButton, 0, QStringLiteral("    OK")).setDefault(true);
  addCommandButton(kCommandButton, 1, QStringLiteral("    Cancel")).setCancel(true);
  addCommandButton(kCommandButton, 2, QStringLiteral("    &Apply")).setEnabled(false);
  end();
}

// --- reads and writes through the form's own view ---------------------------------------------

bool frmWiHart::online() const { return mParentView && mParentView->ViewType() == kViewOnline; }

// Without a view or configuration the count is 0, so the loops over points do nothing and the
// lists come out empty.
qint16 frmWiHart::numPoints(qint16 pointType) const {
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  return config ? config->NumPoints(pointType, true) : 0;
}

// The callers take 0 as success and anything else as failure. A missing view or configuration
// gives -1 without a read. The values come back inside the list that was passed in, in the order
// it was built.
qint16 frmWiHart::readList(ParameterList& list) const {
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return -1;
  return FormFuncs::tellReadFailure(config->ReadValues(list));
}

qint16 frmWiHart::writeList(const ParameterList& list) const {
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return -1;
  return FormFuncs::tellWriteFailure(config->WriteValues(list));
}

// A whole number is returned as it is, so a large one loses no digits by passing through a double.
// Any other value is rounded to the nearest whole, halves away from zero: 2.5 gives 3.
qint64 frmWiHart::wholeOf(const ParameterValue& value) const {
  if (const qint64* n = value.as<qint64>()) return *n;
  return static_cast<qint64>(std::llround(leadingNumberOf(value)));
}

QString frmWiHart::textOf(const ParameterValue& value) const {
  if (const QString* s = value.as<QString>()) return *s;
  return value.toText(mParentView.get());
}

// A blank or unreadable box counts as 0, so a caller cannot tell it from a real 0. A number with
// decimals is rounded: "12.6" gives 13.
qint64 frmWiHart::boxNumber(int box) const {
  bool ok = false;
  const double v = TextBox(box).Text().trimmed().toDouble(&ok);
  return ok ? static_cast<qint64>(std::llround(v)) : 0;
}

// --- opening --------------------------------------------------------------------------------

void frmWiHart::ShowTheForm(qint16 point, qint16 mode, qint16 tab) {
  // Everything below reads through the parent view, so it must be set before the form is shown.
  if (!mParentView) throw rt::Error(rt::kObjectNotSet);
  // While this is set, tabClicked does nothing beyond hiding the tip, and GetComList does not run
  // the picker's handler. Without it, filling the lists and choosing the first tab would start
  // device reads before the form has its point.
  opening_ = true;
  m_CloseRequested = m_StopScanRequested = m_ScanTickRunning = m_ScanActive = false;
  m_ScanState = 0;
  m_KivType = mParentView->KivType();
  timer1_.stop();
  ui::TabStrip& tabs = SSTab();
  const bool marlix = devfamily::isMarlix237(m_KivType);
  if (marlix) {
    tabs.setTabVisible(kModuleTab, false);
    tabs.setTabVisible(kNetworkTab, false);
    // The argument itself is changed, because the tab choice further down starts from it. A
    // request for the hidden Network tab is caught there by the visibility test.
    if (tab == kModuleTab) tab = kTransmitterTab;
  }
  m_FailsafeSupported = m_SecondGate = false;
  const QString version = mParentView->KivProtocolVersion();
  for (const Gates& g : kGates)
    if (g.kivType == m_KivType) {
      m_FailsafeSupported = gateMet(version, g.first);
      m_SecondGate = gateMet(version, g.second);
    }
  Frame(28).setVisible(m_FailsafeSupported);
  showModuleOperations();
  m_SelectedRows.clear();
  m_SelectionGrid = nullptr;
  m_PendingSelect = m_DragRunning = false;
  // The flagship family's modules keep their fault detection to themselves.
  Frame(29).setVisible(!devfamily::isFlagship(m_KivType));
  // The order counts: findModule sets m_ModulePoint, which bindModuleControls needs to bind the
  // module and network boxes. The parameters the device lacks are then unbound before the first
  // full read in ShowBound.
  findModule();
  bindModuleControls();
  unbindMissingParameters();
  beginBurstSettings();
  if (mReadOnly)
    for (int i = 0; i < 4; ++i) TextBox(kFirstKeyBox + i).setPasswordChar(QStringLiteral("*"));

  GetUncomList();
  // GetComList puts back the enabled state it finds, so the picker stays disabled through the fill
  // and the choice below. It is enabled again once an item has been chosen.
  ComboBox(0).setEnabled(false);
  GetComList();
  int chosen = -1;
  for (int i = 0; i < ComboBox(0).ListCount(); ++i)
    if (ComboBox(0).List(i).section(QLatin1Char(' '), 0, 0).toInt() == point) chosen = i;
  // A requested point that is not commissioned falls back to the first item, and the point is then
  // taken from that item. Asking for 7 when slots 2 and 5 are commissioned opens point 2. With an
  // empty picker the Transmitter tab is disabled and point 1 stands in.
  if (chosen < 0 && ComboBox(0).ListCount() > 0) chosen = 0;
  if (chosen >= 0) {
    ComboBox(0).setListIndex(chosen);
    point = static_cast<qint16>(ComboBox(0).List(chosen).section(QLatin1Char(' '), 0, 0).toInt());
  } else {
    tabs.setTabEnabled(kTransmitterTab, false);
    point = 1;
  }
  ComboBox(0).setEnabled(true);
  m_TransmitterPoint = point;
  if (!online()) {
    tabs.setTabEnabled(kCommissionTab, false);
    tabs.setTabEnabled(kStatisticsTab, false);
    tabs.setTabEnabled(kDiagnosticsTab, false);
  }
  // The requested tab is used only if it exists, is visible and is enabled; otherwise Commission
  // is tried, and then Transmitter if Commission is disabled. Offline, a request for Statistics
  // goes first to Commission, which is disabled too, and ends on Transmitter when a device is
  // commissioned.
  int current = tab;
  if (current < 0 || current >= tabs.Tabs() || !tabs.TabVisible(current) || !tabs.TabEnabled(current))
    current = (tab == kCommissionTab && !online()) ? kTransmitterTab : kCommissionTab;
  if (!tabs.TabEnabled(current) && tabs.TabEnabled(kTransmitterTab)) current = kTransmitterTab;
  tabs.setTab(current);
  // Cleared after setTab, so the first tab does not trigger an update of its own, and before
  // ShowBound, so the handlers work normally from then on.
  opening_ = false;
  ShowBound(kDevices, point, mode, false);
}

// Finds the first WirelessHART module and keeps its point number in m_ModulePoint. The lookups
// count from 0 and points from 1, hence the + 1, so 0 is free to mean that there is no module.
void frmWiHart::findModule() {
  m_ModulePoint = 0;
  if (devfamily::isMarlix237(m_KivType)) {
    const qint16 n = numPoints(pointtype::kModule);
    for (qint16 i = 0; i < n; ++i)
      if (KivReadWriteSupport::ModuleType(*mParentView, i) == moduletype::kWirelessHart) {
        m_ModulePoint = static_cast<qint16>(i + 1);
        return;
      }
    return;
  }
  // The view may not offer this interface. The pointer is tested in the loop's condition, so the
  // module then simply counts as not found.
  auto* modules = mParentView->as<FlagshipPointMap>();
  const qint16 n = numPoints(pointtype::kSlotModule960);
  for (qint16 i = 0; modules && i < n; ++i)
    if (modules->SmartModuleType960(i) == moduletype::kWirelessHart) {
      m_ModulePoint = static_cast<qint16>(i + 1);
      return;
    }
}

// The module and network boxes show the module's point; on a Marlix 237
// (whose module page is the module panel's) and without a module they show nothing.
void frmWiHart::bindModuleControls() {
  const bool bind = !devfamily::isMarlix237(m_KivType) && m_ModulePoint > 0;
  // The text is cleared in both cases, so a box that ends up unbound does not keep a value from an
  // earlier opening of the form.
  for (const ModuleBox& m : kModuleBoxes) {
    ui::TextBox& box = TextBox(m.box);
    box.setText(QString());
    if (bind) bindControl(box, ControlBinding::parameter(pointtype::kSlotModule960, m.parameter, m_ModulePoint));
    else unbindControl(box);
  }
}

// A module firmware that keeps fewer parameters of its field devices than
// the form shows (no burst or event settings, say) still opens the form: the
// boxes of the parameters the device lacks are left out of every read and
// write and stay blank. The device tells by refusing a parameter it lacks:
// the highest one bound is asked first (one small read when it has them all),
// and only on a refusal the count is found by halving.
void frmWiHart::unbindMissingParameters() {
  if (!mParentView || numPoints(kDevices) < 1) return;
  // Stays -1 when no control is bound to a field device. A highest parameter of 0 also ends the
  // method, as there is nothing below it to fall back to.
  qint16 highest = -1;
  for (ui::Control* c : controls()) {
    const ControlBinding* bound = binding(*c);
    if (bound && !bound->Fault && bound->Tag.PointType == kDevices && bound->Tag.Parameter < 256)
      highest = std::max(highest, bound->Tag.Parameter);
  }
  if (highest < 1) return;
  // Asks point 1 for a single parameter. The answer is taken to hold for the other devices, since
  // the parameter count depends on the module firmware and not on the field device.
  auto answers = [this](qint16 parameter) {
    ParameterList probe{{{kDevices, 1, parameter}, {}}};
    return readList(probe) == 0;
  };
  if (answers(highest)) return;
  // Parameter 0 refused too: no answer at all, which the form's read reports.
  if (!answers(0)) return;
  // The halving assumes the parameters are kept without gaps from 0 up. With 87 the highest bound
  // and 0 to 67 kept, it tries 43 and 65 (answered), 76 and 70 (refused), 67 (answered) and 68
  // (refused). It stops at kept = 67, and the controls of 68 to 87 are unbound.
  qint16 kept = 0, refused = highest;  // the device answers `kept`, refuses `refused`
  while (refused - kept > 1) {
    const qint16 middle = static_cast<qint16>((kept + refused) / 2);
    if (answers(middle)) kept = middle;
    else refused = middle;
  }
  for (ui::Control* c : controls()) {
    const ControlBinding* bound = binding(*c);
    if (!bound || bound->Fault || bound->Tag.PointType != kDevices || bound->Tag.Parameter <= kept ||
        bound->Tag.Parameter >= 256)
      continue;
    unbindControl(*c);
    if (auto* box = dynamic_cast<ui::TextBox*>(c)) box->setText(QString());
    else if (auto* label = dynamic_cast<ui::Label*>(c)) label->setCaption(QString());
    else if (auto* combo = dynamic_cast<ui::ComboBox*>(c)) combo->setListIndex(-1);
  }
}

void frmWiHart::loadFailed() {
  // The form kit has named the point it could not read and why: one message.
  if (property(FormFuncs::kReadFailureSaid).toBool()) return;
  ui::msgBox(QStringLiteral("%1 could not be read.").arg(Caption()), ui::Buttons::OK, ui::Icon::Warning);
}

// --- the device lists ------------------------------------------------------------------------

bool frmWiHart::rowSelected(const ui::Grid& grid, int row) const {
  // A row's selection is stored as the colour of its first text cell, so repainting that cell
  // changes what Commission and Decommission act on. The heading row never counts as selected.
  return row >= 1 && row < grid.Rows() && grid.CellBackColorAt(row, 1) == ui::kColorHighlight;
}

void frmWiHart::selectRow(ui::Grid& grid, int row, bool on) {
  // The Commissioned list's last column is left out because its colour shows the device status.
  // With 5 columns the highlight covers 1 to 3 there; the other list is painted to its last
  // column, 3 or 5.
  const int last = grid.Cols() - 1 - (&grid == com_ ? 1 : 0);
  // Repeat fill paints the whole marked range with one colour call. It is set back to single
  // afterwards, because clearSelection colours one status cell at a time and would otherwise paint
  // a range.
  grid.setFillStyle(ui::Grid::kFillRepeat);
  grid.setRow(row);
  grid.setCol(1);
  grid.setRowSel(row);
  grid.setColSel(last);
  grid.setCellBackColor(on ? ui::kColorHighlight : ui::kColorWindow);
  grid.setFillStyle(ui::Grid::kFillSingle);
}

// Unpaints the rows and then restores the status colours from the text of column 4, so that text
// must be filled in before the call. m_SelectedRows is not touched; callers that need it emptied
// do so themselves.
void frmWiHart::clearSelection(ui::Grid& grid) {
  for (int r = 1; r < grid.Rows(); ++r) selectRow(grid, r, false);
  if (&grid == com_)
    for (int r = 1; r < grid.Rows(); ++r) {
      const QString status = grid.TextMatrix(r, 4);
      const quint32 color = status.isEmpty() || status == QLatin1String("Good") ? ui::kColorWindow : wihart::kRed;
      if (grid.CellBackColorAt(r, 4) != color) {
        grid.setRow(r);
        grid.setCol(4);
        grid.setCellBackColor(color);
      }
    }
  // Painting moved the grid's current row. It is set to the heading because Commission takes a
  // current row of 1 or more with an empty Device Id as the slot a device was dropped on.
  grid.setRow(0);
  grid.setCol(0);
}

// A click on the Commissioned list makes the first selected slot the
// Transmitter tab's device, when that slot has a tag. (The selection itself
// follows the presses: frm_wihart_lists.cpp.)
void frmWiHart::gridPressed(ui::Grid& grid) {
  if (busy() || busyOwn_ || &grid != com_ || m_SelectionGrid != com_ || m_SelectedRows.empty()) return;
  const int row = m_SelectedRows.front();
  if (row < 1 || row >= grid.Rows() || grid.TextMatrix(row, 1).isEmpty()) return;
  for (int i = 0; i < ComboBox(0).ListCount(); ++i)
    if (ComboBox(0).List(i).section(QLatin1Char(' '), 0, 0).toInt() == row) chooseTransmitter(i, row);
}

// Sets the picker and both point fields together, so that the next read, save and fault mask go to
// the same device. The picker is disabled while its index changes, as in the list fill. No read is
// made here.
void frmWiHart::chooseTransmitter(int listIndex, int row) {
  ComboBox(0).setEnabled(false);
  ComboBox(0).setListIndex(listIndex);
  ComboBox(0).setEnabled(true);
  formDef.PointNumber = static_cast<qint16>(row);
  m_TransmitterPoint = static_cast<qint16>(row);
}

// A double click on a commissioned slot (its Tag may be empty) shows that
// device on the Transmitter tab: the first highlighted row, else the row
// under the pointer.
void frmWiHart::comListDoubleClicked() {
  if (busy() || busyOwn_ || m_ScanState == 1) return;
  ui::Grid& grid = *com_;
  int row = -1;
  for (int r = 1; r < grid.Rows() && row < 0; ++r)
    if (rowSelected(grid, r)) row = r;
  // The row under the pointer is used when it is a device row; over the heading or outside the
  // rows, the grid's current row is taken instead.
  if (row < 0) row = grid.MouseRow() >= 1 ? grid.MouseRow() : grid.Row();
  if (row < 1 || row >= grid.Rows()) return;
  for (int i = 0; i < ComboBox(0).ListCount(); ++i)
    if (ComboBox(0).List(i).section(QLatin1Char(' '), 0, 0).toInt() == row) {
      // The point must be set before the tab changes, because tabClicked starts an update for the
      // Transmitter tab and that update must read the new device.
      chooseTransmitter(i, row);
      SSTab().setTab(kTransmitterTab);
      return;
    }
}

bool frmWiHart::readListedPoints(qint16 pointType, qint16 stateParameter, qint16 count, const QString& failure,
                                 std::vector<qint16>& listed) const {
  // No points is a success with nothing listed, not a failure. Otherwise the states of all points
  // are fetched in one read, and the indexes of those whose state is 1 are added, counted from 0:
  // states 1, 0, 1 add 0 and 2. The vector is not cleared here.
  if (count <= 0) return true;
  ParameterList states;
  for (qint16 i = 0; i < count; ++i) states.push_back({{pointType, static_cast<qint16>(i + 1), stateParameter}, {}});
  if (readList(states) != 0) {
    ui::msgBox(failure, ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  for (qint16 i = 0; i < count; ++i)
    if (wholeOf(states[static_cast<size_t>(i)].value) == 1) listed.push_back(i);
  return true;
}

bool frmWiHart::GetComList() {
  // The selection is about to be cleared, so the button that acts on it goes off first. It stays
  // off if a read below fails.
  cmdButton(kDecommissionButton).setEnabled(false);
  ui::Grid& grid = *com_;
  clearSelection(grid);
  const qint16 n = numPoints(kDevices);
  std::vector<qint16> listed;
  if (!readListedPoints(kDevices, 9, n, QStringLiteral("Read Commissioned Device List - FAILED."), listed))
    return false;
  // The list has one row for each slot, taken or not, so row r is point r and free slots show as
  // blank lines. Commission and Decommission depend on this. With no points one blank row remains.
  auto blank = [&] {
    grid.setRedraw(false);
    grid.setRows(std::max<int>(n, 1) + 1);
    for (int r = 1; r <= n; ++r) {
      grid.setTextMatrix(r, 0, QString::number(r));
      for (int c = 1; c <= 4; ++c) grid.setTextMatrix(r, c, QString());
    }
  };
  if (listed.empty()) {
    SSTab().setTabEnabled(kTransmitterTab, false);
    blank();
    clearSelection(grid);
    grid.setRedraw(true);
    return true;
  }
  SSTab().setTabEnabled(kTransmitterTab, true);
  ParameterList shown;
  // The order of these parameters is the order in which value(0) to value(4) are used below: tag,
  // device ID, device type, then the two numbers that listedStatus combines. Adding one means
  // changing the factor 5 as well.
  static constexpr qint16 kShown[] = {0, 4, 6, 14, 11};
  for (qint16 i : listed)
    for (qint16 p : kShown) shown.push_back({{kDevices, static_cast<qint16>(i + 1), p}, {}});
  if (readList(shown) != 0) {
    ui::msgBox(QStringLiteral("Read Commissioned Device List - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  // The device shown and the picker's state are noted before the picker is emptied, so that both
  // can be put back after the rebuild.
  const qint16 shownPoint = m_TransmitterPoint;
  const bool enabled = ComboBox(0).Enabled();
  ComboBox(0).setEnabled(false);
  ComboBox(0).Clear();
  blank();
  for (size_t k = 0; k < listed.size(); ++k) {
    const int row = listed[k] + 1;
    // The values lie device after device, five to each: for the second listed device (k = 1) the
    // type (j = 2) is at index 7.
    const auto value = [&](int j) -> const ParameterValue& { return shown[k * 5 + static_cast<size_t>(j)].value; };
    const QString tag = textOf(value(0));
    grid.setTextMatrix(row, 1, trimmedRight(tag));
    grid.setTextMatrix(row, 2, textOf(value(1)));
    grid.setTextMatrix(row, 3, deviceTypeText(wholeOf(value(2))));
    // The item must start with the slot number followed by a space. The picker has no other record
    // of the point, and the searches in this form read it back from that leading number.
    ComboBox(0).AddItem(QString::number(row) + QStringLiteral(" - ") + tag);
    grid.setTextMatrix(row, 4, wihart::listedStatus(wholeOf(value(3)), wholeOf(value(4))));
  }
  // Runs after the status texts are in place, because it picks the colours of column 4 from them.
  clearSelection(grid);
  grid.setRedraw(true);
  // The picker stays on the device shown; when that slot is no longer
  // commissioned it moves to the first, and its own handler reads that one.
  int index = -1;
  for (int i = 0; i < ComboBox(0).ListCount() && index < 0; ++i)
    if (ComboBox(0).List(i).section(QLatin1Char(' '), 0, 0).toInt() == shownPoint) index = i;
  // The handler runs only if the picker was enabled on entry and the form is not opening, so
  // ShowTheForm can make its own choice. The handler can save or ask a question, and the form may
  // be gone when it returns; then false is answered and no member is touched.
  const bool moved = index < 0;
  ComboBox(0).setListIndex(moved ? 0 : index);
  ComboBox(0).setEnabled(enabled);
  if (moved && enabled && !opening_) {
    ui::FormRef<frmWiHart> self(this);
    pointListClick(0);
    if (!self) return false;
  }
  return true;
}

bool frmWiHart::GetUncomList() {
  cmdButton(kCommissionButton).setEnabled(false);
  // Row r of this list belongs to uncomIndex_[r - 1]. It is emptied before the read, so if the
  // states cannot be read, Commission skips the rows still on the screen.
  uncomIndex_.clear();
  ui::Grid& grid = *uncom_;
  // Set only when the columns change: a read keeps the widths of the columns.
  if (grid.Cols() != (m_BurstExtended ? 6 : 4)) grid.setFormatString(m_BurstExtended ? kUncomAdapterFormat : kUncomFormat);
  const qint16 n = numPoints(kHeard);
  if (!readListedPoints(kHeard, 5, n, QStringLiteral("Read Uncommissioned Device List - FAILED."), uncomIndex_))
    return false;
  if (uncomIndex_.empty()) {
    clearSelection(grid);
    grid.setRedraw(false);
    grid.setRows(2);
    for (int c = 0; c < grid.Cols(); ++c) grid.setTextMatrix(1, c, QString());
    grid.setRedraw(true);
    return true;
  }
  ParameterList shown;
  // The adapter columns come with the two-message burst settings.
  const std::vector<qint16> parameters =
      m_BurstExtended ? std::vector<qint16>{0, 1, 3, 6, 7} : std::vector<qint16>{0, 1, 3};
  // The number of values for one device, 3 or 5, so the same indexing serves both layouts. In the
  // longer one the adapter ID and adapter type are at offsets 3 and 4.
  const size_t stride = parameters.size();
  for (qint16 i : uncomIndex_)
    for (qint16 p : parameters) shown.push_back({{kHeard, static_cast<qint16>(i + 1), p}, {}});
  if (readList(shown) != 0) {
    ui::msgBox(QStringLiteral("Read Uncommissioned Device List - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  grid.setRedraw(false);
  // Shrinking to one row drops the old lines, so only row 1 has to be blanked before the grid
  // grows again.
  grid.setRows(2);
  clearSelection(grid);
  for (int c = 0; c < grid.Cols(); ++c) grid.setTextMatrix(1, c, QString());
  // Unlike the Commissioned list, the rows here are packed without gaps. With uncomIndex_ holding
  // 2 and 6, row 2 shows point 7, so a row number must not be used as a point.
  for (size_t r = 0; r < uncomIndex_.size(); ++r) {
    const int row = static_cast<int>(r) + 1;
    grid.setRows(row + 1);
    grid.setTextMatrix(row, 0, QString::number(row));
    grid.setTextMatrix(row, 1, trimmedRight(textOf(shown[r * stride].value)));
    grid.setTextMatrix(row, 2, textOf(shown[r * stride + 1].value));
    grid.setTextMatrix(row, 3, deviceTypeText(wholeOf(shown[r * stride + 2].value)));
    if (m_BurstExtended) {
      grid.setTextMatrix(row, 4, textOf(shown[r * stride + 3].value));
      grid.setTextMatrix(row, 5, adapterTypeText(wholeOf(shown[r * stride + 4].value)));
    }
  }
  clearSelection(grid);
  grid.setRedraw(true);
  return true;
}

// Two writes in a fixed order: first the slot the device is to take, counted from 0, in parameter
// 4, then the request itself in parameter 5. If the first fails the second is not sent, so no
// device is commissioned without its slot.
bool frmWiHart::CommissionDevice(qint16 point, qint16 slot) {
  if (writeList({{{kHeard, point, 4}, ParameterValue(ValueType::of(QStringLiteral("UINT8"), 1), qint64{slot})}}) != 0) {
    ui::msgBox(QStringLiteral("Send Commission Device Index request - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  if (writeList({{{kHeard, point, 5}, ParameterValue(ValueType::of(QStringLiteral("UINT8"), 1), qint64{255})}}) != 0) {
    ui::msgBox(QStringLiteral("Send Commission Device request - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  return true;
}

// The request is written to parameter 9, the same parameter whose value 1 marks a slot as
// commissioned in GetComList.
bool frmWiHart::DecommissionDevice(qint16 point) {
  if (writeList({{{kDevices, point, 9}, ParameterValue(ValueType::of(QStringLiteral("UINT8"), 1), qint64{255})}}) != 0) {
    ui::msgBox(QStringLiteral("Send Decommission Device request - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  return true;
}

void frmWiHart::Commission() {
  ui::FormRef<frmWiHart> self(this);
  ui::Grid& grid = *uncom_;
  int commissioned = 0;
  bool full = false;
  // One device dropped on a free slot goes to that slot (the drop target is
  // the Commissioned list's current row); the others take the first free ones.
  int target = com_->Row() >= 1 && com_->Row() < com_->Rows() && com_->TextMatrix(com_->Row(), 2).isEmpty()
                   ? com_->Row()
                   : 0;
  for (int r = 1; r < grid.Rows() && self; ++r) {
    // The selection is read from the row colours. A row beyond uncomIndex_ has no device behind
    // it, such as the blank line of an empty list, and is skipped.
    if (!rowSelected(grid, r) || r > static_cast<int>(uncomIndex_.size())) continue;
    const qint16 point = static_cast<qint16>(uncomIndex_[static_cast<size_t>(r - 1)] + 1);
    // The target is a grid row counted from 1 and the slot is counted from 0. The target is used
    // up by the first device; later ones search for the first row with an empty Device Id. With
    // rows 1 and 2 taken and 3 free, the slot is 2.
    int slot = target > 0 ? target - 1 : -1;
    target = 0;
    for (int k = 1; k < com_->Rows() && slot < 0; ++k)
      if (com_->TextMatrix(k, 2).isEmpty()) {
        slot = k - 1;
        break;
      }
    // No free slot ends the walk, since the remaining devices would not find one either. The
    // devices already placed stay commissioned, and the message waits until both lists have been
    // read again.
    if (slot < 0) {
      full = true;
      break;
    }
    // The dot marks the slot as taken at once. The list is not read again until the walk ends, so
    // without it the next device would be given the same slot.
    com_->setTextMatrix(slot + 1, 2, QStringLiteral("."));
    if (CommissionDevice(point, static_cast<qint16>(slot))) {
      ++commissioned;
    } else if (self) {
      // The slot was not taken: it is free again for the next device.
      com_->setTextMatrix(slot + 1, 2, QString());
    }
  }
  if (self) {
    // Whatever the re-read shows, the walk's selection is spent.
    clearSelection(grid);
    cmdButton(kCommissionButton).setEnabled(false);
  }
  if (!self) return;
  if (devfamily::isMarlix237(m_KivType) && commissioned > 20)
    ui::msgBox(QStringLiteral("You are trying to commission more devices than this device supports. Only 20 devices "
                              "have been commissioned."),
               ui::Buttons::OK, ui::Icon::Warning, kTitle);
  else if (devfamily::isFlagship(m_KivType) && commissioned > 60)
    ui::msgBox(QStringLiteral("You are trying to commission more devices than this device supports. Only 60 devices "
                              "have been commissioned."),
               ui::Buttons::OK, ui::Icon::Warning, kTitle);
  // The pause comes before the lists are read again, so that the device has time to act on the
  // requests. The form can be closed meanwhile, hence the test after it.
  FormFuncs::Delay(kListPause);
  if (!self) return;
  GetUncomList();
  GetComList();
  if (full) ui::msgBox(QStringLiteral("Commissioned List is full."), ui::Buttons::OK, ui::Icon::Information);
}

void frmWiHart::Decommission() {
  ui::FormRef<frmWiHart> self(this);
  ui::Grid& grid = *com_;
  for (int r = 1; r < grid.Rows() && self; ++r) {
    if (!rowSelected(grid, r)) continue;
    // Row and point are the same number in this list, so no lookup through an index is needed.
    DecommissionDevice(static_cast<qint16>(r));
    grid.setTextMatrix(r, 4, QString());
  }
  if (!self) return;
  FormFuncs::Delay(kListPause);
  if (!self) return;
  GetComList();
  if (!self) return;
  GetUncomList();
  // The remembered rows refer to the list as it was before the devices were removed.
  if (self) m_SelectedRows.clear();
}

// --- the derived display ------------------------------------------------------------------------

void frmWiHart::updateDerivedControls() {
  using wihart::ShownStatus;
  auto paint = [this](int box, const ShownStatus& s) {
    TextBox(box).setText(s.text);
    TextBox(box).setBackColor(s.backColor);
  };
  // These texts come from boxes that bindModuleControls leaves unbound on a Marlix 237 or without
  // a module. Skipping them keeps the pages blank instead of spelling out zeros.
  if (!devfamily::isMarlix237(m_KivType) && m_ModulePoint > 0) {
    TextBox(31).setText(wihart::systemModeText(boxNumber(32)));
    TextBox(33).setText(wihart::boardHealthText(boxNumber(34)));
    TextBox(29).setText(wihart::moduleTypeText(boxNumber(30)));
    // A read-only user sees each word as a mask of one width: neither the
    // digits nor how many there are.
    for (int i = 0; i < 4; ++i)
      TextBox(kFirstKeyBox + i).setText(mReadOnly ? QString(8, QLatin1Char('*')) : wihart::joinKeyHex(boxNumber(52 + i)));
    paint(46, wihart::networkStatus(boxNumber(47)));
    // Keeps the network ID and the four key words as last read, so that PreSaveFormData can tell
    // whether a save changes them. The hidden words are used rather than the hex boxes, which may
    // show a mask.
    networkRead_.clear();
    for (int box : {kNetworkIdBox, 52, 53, 54, 55}) networkRead_ << TextBox(box).Text();
  }
  const qint64 comm = boxNumber(15);
  paint(78, wihart::commissionStatus(boxNumber(79), comm));
  SetHartUnits();
  SetDeviceClassificationVariables();
  SetUnitCodes();
  const qint64 adapter = boxNumber(76);
  // An adapter type of 0 means there is no adapter, so no type name is looked up for it. The
  // dynamic variables are shown in that case and hidden for a device behind an adapter.
  TextBox(49).setText(adapter != 0 ? deviceTypeText(adapter) : QStringLiteral("0"));
  Frame(3).setVisible(adapter == 0);
  QString company;
  // This call also fills in the company, so it must come before box 51 is set. If no company is
  // found, the manufacturer number is shown in hexadecimal: 38 appears as 26.
  TextBox(50).setText(HartDeviceType(boxNumber(6), company));
  TextBox(51).setText(company.isEmpty() ? QString::number(boxNumber(5), 16).toUpper() : company);
  // The wireless adapter itself has no adapter: its adapter fields go, with their captions.
  const bool adapterItself = TextBox(50).Text() == QLatin1String("Vessit Adapter");
  TextBox(48).setVisible(!adapterItself);
  TextBox(49).setVisible(!adapterItself);
  paint(2, wihart::commStatus(comm));
  TextBox(25).setBackColor(wihart::deviceStatusAlarms(boxNumber(25)) ? wihart::kRed : ui::kColorButtonFace);
  static constexpr int kAssign[] = {16, 18, 20, 22};
  for (int k = 0; k < 4; ++k) {
    // 250 marks an unassigned slot, whose value and unit label are hidden. A blank assignment box
    // reads as 0 and so counts as assigned.
    const bool assigned = boxNumber(kAssign[k]) != 250;
    TextBox(kAssign[k] + 1).setVisible(assigned);
    control<ui::Label>(kLabel, 33 + k).setVisible(assigned);
  }
  // Setting a check box from code can run its click handler, which would write the mask back to
  // the device. The flag holds that off while the boxes are filled.
  m_FillingCheckBoxes = true;
  const qint64 mask = boxNumber(109);
  for (int i = 0; i < 4; ++i) {
    // Masks up to 14 are read bit by bit: 5 (binary 0101) ticks PV and TV. 15 and anything above
    // it ticks all four, so 255 shows the same as 15.
    const bool on = mask == 0 ? false : (mask <= 14 ? (mask & (1 << i)) != 0 : true);
    CheckBox(i).setValue(on ? 1 : 0);
  }
  m_FillingCheckBoxes = false;
  deriveVariablesAndBurst();
}

void frmWiHart::textBoxMouseMove(int index, int x, int y) {
  if (index != 25) {
    toolTip_->hide();
    return;
  }
  const QString text = deviceStatusTip();
  // No bit set: a tip already shown stays as it is.
  if (text.isEmpty()) return;
  QWidget* box = TextBox(25).widget();
  // The tip is a child of the form, so the position is converted from the box's coordinates to the
  // form's. The extra 350 twips put it below the pointer.
  toolTip_->ShowText(text, box->mapTo(this, QPoint(ui::twipsToPixels(x), ui::twipsToPixels(y) + ui::twipsToPixels(350))));
  toolTip_->raise();
}

QString frmWiHart::deviceStatusTip() const {
  // Only the low eight bits are looked at, and there is one line of text for each bit that is set.
  const qint64 v = boxNumber(25) & 255;
  return wihart::deviceStatusBits(v).join(rt::kCrLf);
}

// --- the handlers ---------------------------------------------------------------------------

bool frmWiHart::filterKey(int index, int& keyAscii) {
  // Handles the four join key boxes; for the others false is returned and the key is left alone.
  // Small a to f become capitals, backspace (8) passes, and any other key is set to 0. The answer
  // is true for a dropped key too, since the box has been dealt with.
  if (index < kFirstKeyBox || index > kFirstKeyBox + 3) return false;
  if (keyAscii >= 'a' && keyAscii <= 'f') keyAscii -= 'a' - 'A';
  const bool keep = keyAscii == 8 || (keyAscii >= '0' && keyAscii <= '9') || (keyAscii >= 'A' && keyAscii <= 'F');
  if (!keep) keyAscii = 0;
  return true;
}

// True means the text was refused. The network ID is held to 0 to 65535 while it is typed; the
// tighter limit of the save is in PreSaveFormData. The key boxes pass here because joinKeyToWords
// checks them together at the save.
bool frmWiHart::validateTextBox(ui::TextBox& box) {
  if (box.Index() == kNetworkIdBox) {
    bool ok = false;
    const double v = box.Text().trimmed().toDouble(&ok);
    if (!ok || v < 0 || v > 65535) {
      ui::msgBox(QStringLiteral("Value must be between 0 and 65535"), ui::Buttons::OK);
      return true;
    }
    return false;
  }
  if (box.Index() >= kFirstKeyBox && box.Index() <= kFirstKeyBox + 3) return false;
  return BoundForm::validateTextBox(box);
}

void frmWiHart::checkBoxClicked(int index) {
  // Leaves out clicks caused by filling the form, so that only a change by the user is written to
  // the device.
  if (index < 0 || index > 3 || m_FillingCheckBoxes || filling()) return;
  writeFaultMask();
}

void frmWiHart::writeFaultMask() {
  if (mReadOnly) return;
  // Bit 0 is PV and bit 3 is QV: PV and QV ticked give 1 + 8 = 9. The mask goes to the device at
  // once and does not wait for Apply.
  int mask = 0;
  for (int i = 0; i < 4; ++i)
    if (CheckBox(i).Value() != 0) mask |= 1 << i;
  ui::FormRef<frmWiHart> self(this);
  const qint16 result = writeList(
      {{{kDevices, m_TransmitterPoint, 68}, ParameterValue(ValueType::of(QStringLiteral("UINT8"), 1), qint64{mask})}});
  if (!self) return;
  if (result != 0) {
    ui::msgBox(QStringLiteral("Write Parameters FAILED"), ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  // The box is updated only after a successful write, so the next updateDerivedControls ticks the
  // boxes from what the device was given.
  TextBox(109).setText(QString::number(mask));
  // A field device's variable left out of the integrity alarms: the caution of topic 77.
  if (mask != 15) {
    WindowOpenRequest request;
    request.pointNumber = 77;
    programRegistry().openWindowIfBuilt(devfileswin::frmInformationBox(), request);
  }
}

void frmWiHart::tabClicked() {
  // The device status tip belongs to the Transmitter tab's box.
  toolTip_->hide();
  if (opening_) return;
  const int tab = SSTab().Tab();
  // StartAutoScan disables just the page shown at that moment. Setting the state on each change of
  // tab keeps the other pages closed during a scan, and opens a page again that was left disabled
  // when the scan ended on another tab.
  if (tab >= 0 && tab < SSTab().Tabs()) SSTab().page(tab)->setEnabled(m_ScanState != 1);
  if (m_ScanState == 1) return;
  if (tab == kTransmitterTab && !busy()) cmdButtonClick(3);
  else if (tab == kStatisticsTab && !busy() && !busyOwn_ && online()) ReadStatistics();
  else if (tab == kDiagnosticsTab && !busy() && !busyOwn_ && online()) {
    ui::FormRef<frmWiHart> self(this);
    const qint16 level = ReadLoggingSeverity();
    // Levels 1 to 9 are list rows 0 to 8. Anything else, such as a failed read, leaves no row
    // chosen. Button 10 in moduleCommand turns the row back into a level by adding 1.
    if (self) ComboBox(1).setListIndex(level >= 1 && level <= 9 ? level - 1 : -1);
  } else if (tab <= kCommissionTab) {
    m_SelectedRows.clear();
  }
}

void frmWiHart::queryUnloadStep(bool& cancel, int mode) {
  (void)mode;
  // The backup runs to its end (or its Cancel) before the form closes.
  if (m_BackupRunning) {
    cancel = true;
    return;
  }
  m_ScanActive = false;
  // A scan tick is still running further up the call stack, so the form must not go away under it.
  // The wish to close is noted, and scanTick unloads the form at its end.
  if (m_ScanTickRunning) {
    m_CloseRequested = true;
    cancel = true;
    return;
  }
  // Another of the form's own device jobs is running. The close is refused and not remembered, so
  // the user has to ask again.
  if (busyOwn_) cancel = true;
}

void frmWiHart::unloadStep() {
  timer1_.stop();
  m_ScanActive = false;
  m_HartDb.reset();
}

// The module commands buttons 8 to 13 run.
void frmWiHart::moduleCommand(int index) {
  switch (index) {
    case 8: ResetStatistics(); break;
    case 9: runBackup(); break;
    case 10: SetLoggingSeverity(ComboBox(1).ListIndex() + 1); break;
    case 11: EnableActiveAdvertising(); break;
    case 13: ResetEvents(); break;
    default: break;
  }
}

void frmWiHart::cmdButtonClick(int index) {
  // During a device job a click can only ask for a stop. The flags are set here and acted on by
  // the running scan or backup at its next check, so no second job starts inside the first.
  if (busy() || busyOwn_) {
    if (index == kScanButton && m_ScanState == 1) m_StopScanRequested = true;
    else if (index == 9 && m_BackupRunning) m_CancelBackup = true;
    return;
  }
  if (m_DragRunning) return;
  ui::FormRef<frmWiHart> self(this);
  // Marks the form busy for the length of one action. The action may end with the form closed, so
  // the flag is cleared only if the form still exists.
  auto own = [&](const std::function<void()>& action) {
    busyOwn_ = true;
    action();
    if (self) busyOwn_ = false;
  };
  switch (index) {
    case 1:
      // In the middle of a tick Cancel only ends the scan and leaves the unload to scanTick;
      // otherwise the form closes straight away.
      if (m_ScanTickRunning) {
        m_ScanActive = false;
        m_CloseRequested = true;
      } else {
        Unload();
      }
      return;
    case kCommissionButton:
    case kDecommissionButton:
      if (mReadOnly) return;
      busyOwn_ = true;
      if (index == kCommissionButton) Commission();
      else Decommission();
      if (!self) return;
      busyOwn_ = false;
      return;
    case kScanButton:
      if (m_ScanState == 1) StopAutoScan();
      else StartAutoScan();
      return;
    case 8:
    case 9:
    case 10:
    case 11:
    case 13:
      own([this, index] { moduleCommand(index); });
      return;
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
      enginePath(index);
      return;
    default:
      return;
  }
}

bool frmWiHart::joinKeyToWords() {
  for (int i = 0; i < 4; ++i) {
    // The word comes back signed, so eight F digits give -1, stored below as 4294967295. If a box
    // is refused, the hidden words before it have been replaced already, but the save stops, so
    // they are not written.
    const std::optional<qint32> word = wihart::joinKeyWord(TextBox(kFirstKeyBox + i).Text().trimmed());
    if (!word) {
      ui::msgBox(QStringLiteral("Join Key: each of the four boxes must hold 1 to 8 hexadecimal digits."),
                 ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    // The word as the module types it (UINT32): the same 32 bits.
    TextBox(52 + i).setText(QString::number(static_cast<quint32>(*word)));
  }
  return true;
}

// Every save of the form (OK, Apply, Update or a picker change answered
// Yes) writes the network values only as a whole join key and a network ID
// in range, and notes whether they differ from those read.
void frmWiHart::PreSaveFormData() {
  // Cleared first, so a refused save cannot leave an old note behind that would restart the
  // device.
  networkSaved_ = false;
  if (devfamily::isMarlix237(m_KivType) || m_ModulePoint <= 0) return;
  // The hidden words must be brought up to date before the engine collects the bound boxes, or the
  // key typed in would not be saved. The exception stops the save before anything is written.
  if (!joinKeyToWords()) throw SaveRefused{};
  if (boxNumber(kNetworkIdBox) > wihart::kMaxNetworkId) {
    ui::msgBox(QStringLiteral("Network ID value must be between 0-36863."), ui::Buttons::OK, ui::Icon::Warning);
    throw SaveRefused{};
  }
  // The boxes must be taken in the same order as for networkRead_, since the lists are compared
  // item by item. An empty networkRead_ means nothing was read to compare with, so no change is
  // noted.
  QStringList now;
  for (int box : {kNetworkIdBox, 52, 53, 54, 55}) now << TextBox(box).Text().trimmed();
  networkSaved_ = !networkRead_.isEmpty() && networkRead_ != now;
}

void frmWiHart::enginePath(int index) {
  ui::FormRef<frmWiHart> self(this);
  // Update on the Statistics tab reads the counters only.
  if (index == 3 && SSTab().Tab() == kStatisticsTab && online()) {
    busyOwn_ = true;
    ReadStatistics();
    if (self) busyOwn_ = false;
    return;
  }
  const bool moduleShown = !devfamily::isMarlix237(m_KivType) && m_ModulePoint > 0;
  if (mReadOnly && (index == 0 || index == 2)) {
    // Nothing of a read-only user's is saved: OK just closes.
    if (index == 0) Unload();
    return;
  }
  networkSaved_ = false;
  bool closes = false;
  bool saveFailed = false;
  {
    // The guard lives until the end of this block and so covers the save, the read and the
    // reconnect. It is set up only when the module boxes, and with them the join key, take part.
    std::optional<SecretExchange> secret;
    if (moduleShown) secret.emplace();
    // The engine's save, read, copy or paste; OK closes the form unless its save failed.
    busy_ = true;
    // Keeps checkBoxClicked from writing the fault mask while the engine and updateDerivedControls
    // fill the form.
    filling_ = true;
    bool saved = false;
    bool failed = false;
    // The buttons share this call; the index picks the action. It may close or destroy the form,
    // so self is tested before any member is used again.
    closes = Common::Common_cmdButton_Click(*this, formDef, static_cast<qint16>(index), saved, true, &failed);
    if (!self) return;
    // Copy and Paste (4 and 5) skip this step, as does a failed action.
    if (!failed && index != 4 && index != 5) UpdateFormControls();
    filling_ = false;
    busy_ = false;
    if (failed) closes = false;
    saveFailed = failed && saved;
    // The restart follows only if the network ID or key really changed, the save succeeded and the
    // view is online. An ordinary save leaves the device running.
    if (networkSaved_ && saved && !failed && online()) warmStartAndReconnect();
    if (!self) return;
    networkSaved_ = false;
  }
  if (saveFailed) {
    // The write's own failure was reported; the edits stay in the boxes.
    ui::msgBox(QStringLiteral("Nothing was saved: the changes are still on the form."), ui::Buttons::OK,
               ui::Icon::Warning);
    if (!self) return;
  } else if (!closes) {
    // The lists are read again after an action that keeps the form open. GetComList may move the
    // picker to another device, so the derived boxes are worked out once more afterwards.
    busyOwn_ = true;
    GetUncomList();
    GetComList();
    if (!self) return;
    busyOwn_ = false;
    updateDerivedControls();
    if (index == 3 && SSTab().Tab() == kDiagnosticsTab && online()) {
      busyOwn_ = true;
      const qint16 level = ReadLoggingSeverity();
      if (!self) return;
      busyOwn_ = false;
      ComboBox(1).setListIndex(level >= 1 && level <= 9 ? level - 1 : -1);
    }
  }
  lbStatus().setCaption(QString());
  // Unloading comes last, since nothing of the form may be used after it.
  if (closes) Unload();
}

void frmWiHart::pointListClick(int index) {
  ui::FormRef<frmWiHart> self(this);
  // A change the form makes itself inside a button's save leaves that save's note alone.
  const bool outer = networkSaved_;
  networkSaved_ = false;
  {
    // A change left on the form is saved first, the join key with it: the
    // monitor masks it as it does on the buttons' road.
    std::optional<SecretExchange> secret;
    // Changing the device can save only if something was edited, so the key needs guarding only
    // then.
    if (!devfamily::isMarlix237(m_KivType) && m_ModulePoint > 0 && mDataChanged) secret.emplace();
    BoundForm::pointListClick(index);
  }
  if (!self) return;
  // A save that failed or was refused keeps the edits (and the changed state);
  // a No to the question saves nothing and notes no network change.
  if (networkSaved_ && !mDataChanged && online()) warmStartAndReconnect();
  if (!self) return;
  // Puts back the note of an outer save. GetComList can call this handler from inside enginePath,
  // which must still see its own value.
  networkSaved_ = outer;
}

void frmWiHart::warmStartAndReconnect() {
  ui::FormRef<frmWiHart> self(this);
  busyOwn_ = true;
  lbStatus().setCaption(QStringLiteral("Performing Warm Start..."));
  // A refused restart ends here: the old connection is still in use, so no reconnect is tried. The
  // reason stays in the status line.
  if (!KivSupport_960::WarmStart_960(*mParentView)) {
    if (self) {
      lbStatus().setCaption(QStringLiteral("Warm Start Request FAILED."));
      busyOwn_ = false;
    }
    return;
  }
  if (!self) return;
  // The device needs time to restart before it can answer a reconnect. The form may be closed
  // during the pause.
  FormFuncs::Delay(kRestartPause);
  if (!self) return;
  lbStatus().setCaption(QStringLiteral("Performing Reconnect..."));
  // A configuration that is not a live device gives null, which is treated as a failed reconnect.
  auto* kiv = dynamic_cast<clsKiv*>(mParentView->Config());
  const bool reconnected = kiv && kiv->Reconnect(*mParentView);
  if (!self) return;
  busyOwn_ = false;
  if (reconnected) {
    bool saved = false;
    filling_ = true;
    // Runs Update (3) so that the form shows what the device holds after the restart. The filling
    // flag keeps the values read from being taken for clicks.
    Common::Common_cmdButton_Click(*this, formDef, 3, saved, false);
    if (!self) return;
    filling_ = false;
    UpdateFormControls();
  } else {
    lbStatus().setCaption(QStringLiteral("Reconnect FAILED."));
    ui::msgBox(QStringLiteral("Reconnect to device FAILED."), ui::Buttons::OK, ui::Icon::Warning);
  }
}

// --- the auto scan ------------------------------------------------------------------------------

void frmWiHart::StartAutoScan() {
  cmdButton(kScanButton).setCaption(QStringLiteral("St&op Scan"));
  // Cancel (1) and the scan button stay enabled, as they are the ways to end the scan.
  for (int b : {4, 5, 3, 0, 2, 8}) cmdButton(b).setEnabled(false);
  ComboBox(0).setEnabled(false);
  TextBox(0).setEnabled(false);
  if (SSTab().Tab() >= 0) SSTab().page(SSTab().Tab())->setEnabled(false);
  m_CloseRequested = m_StopScanRequested = false;
  m_ScanActive = true;
  // The interval is the program's update setting but never less than 100, so a setting of 0 does
  // not make the timer fire without a pause.
  timer1_.start(std::max<qint64>(100, static_cast<qint64>(gAutoUpdateInterval())));
  m_ScanState = 1;
}

void frmWiHart::StopAutoScan() {
  cmdButton(kScanButton).setCaption(QStringLiteral("Aut&o Scan"));
  m_ScanActive = m_CloseRequested = m_StopScanRequested = false;
  timer1_.stop();
  for (int b : {4, 3, 0}) cmdButton(b).setEnabled(true);
  // Resetting the statistics stays closed to a read-only user after a scan as well.
  cmdButton(8).setEnabled(!mReadOnly);
  ComboBox(0).setEnabled(true);
  TextBox(0).setEnabled(true);
  if (SSTab().Tab() >= 0) SSTab().page(SSTab().Tab())->setEnabled(true);
  m_ScanState = 0;
}

void frmWiHart::scanTick() {
  // A device read can let the timer fire again, so a tick that finds another one running returns
  // at once.
  if (!m_ScanActive || m_ScanTickRunning) return;
  ui::FormRef<frmWiHart> self(this);
  m_ScanTickRunning = true;
  // A stop asked for during a read is carried out here, at the start of the next tick, when no
  // read is under way.
  if (m_StopScanRequested) {
    StopAutoScan();
    m_ScanTickRunning = false;
    return;
  }
  // The Statistics tab's tick reads the counters; any other the whole form.
  if (SSTab().Tab() == kStatisticsTab && online()) {
    busyOwn_ = true;
    ReadStatistics();
    if (!self) return;
    busyOwn_ = false;
  } else {
    enginePath(3);
  }
  if (!self) return;
  // Lets waiting clicks in while the tick still counts as running, so a Cancel pressed now sets
  // m_CloseRequested and does not unload the form in the middle of this method.
  app::doEvents();
  if (!self) return;
  // Must be cleared before Unload, because queryUnloadStep refuses to close while a tick is
  // running.
  m_ScanTickRunning = false;
  if (m_CloseRequested) Unload();
}
