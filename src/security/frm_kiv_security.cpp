// The device security screens of the small, older and single-box series:
// the gates by device type and version, the operators' grid and the user
// editor, the port frames bound on the kit, the buttons, and the 237's
// switch to enhanced security.
#include "security/frm_kiv_security.h"

#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "app/clock.h"
#include "device/device_link_facts.h"
#include "device/device_session.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/common_handlers.h"
#include "runtime/error.h"
#include "security/device_operators.h"
#include "security/frm_new_long_pass.h"
#include "security/frm_user_id_pswd.h"
#include "security/security_windows.h"
#include "shell/form_screen.h"
#include "shell/screen_access.h"
#include "security/window_ids.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "formkit/write_failure.h"

namespace {

using namespace controlarray;

constexpr int kSlotOlder = 47;
constexpr int kSlotSingleBox = 90;
constexpr int kSlotSmall = 108;

struct PortFrame {
  const char* caption;
  int parameter;
};
constexpr PortFrame kPorts[KivOperatorsForm::kPortFrames] = {{"Security on &LOI", 21},
                                                                  {"Security on COM&1", 22},
                                                                  {"Security on COM&2", 23},
                                                                  {"Security on COM&3", 27},
                                                                  {"Security on &LCD", 24}};
const char* const kModes[3] = {"Disabled", "User ID Enabled", "User Access Level Enabled"};

// The older and single-box series number their options out of frame order.
constexpr KivOperatorsForm::OptionIndices kOlderOptions{
    {{0, 1, 6}, {2, 3, 7}, {5, 4, 8}, {10, 11, 9}, {13, 12, 14}}};
constexpr KivOperatorsForm::OptionIndices kSmallOptions{
    {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}, {12, 13, 14}}};

const QString kMask4(4, QLatin1Char('*'));
const QString kMask8(8, QLatin1Char('*'));
const QString kViewEdit = QStringLiteral("View+Edit");
const QString kViewOnly = QStringLiteral("View Only");

const QString kSecurityProgram = QStringLiteral("VU237 Security      ");
const QString kNoSecurityProgram = QStringLiteral(
    "Prior to enabling Enhanced Security, please download the VU237 Enhanced Security User Program to Slot 8");
const QString kSwitchWarning = QStringLiteral(
    "   Before proceeding, please note :\r\n\r\n"
    "     1. This setting is not reversible via software\r\n"
    "     2. The KIV security table will require reconstruction\r\n"
    "     3. The KIV will warm start upon completion\r\n\r\n"
    "   Also ensure that your SCADA or external communications remain compatible with the changes in protocol");
const QString kSwitched = QStringLiteral(
    "   Enhanced Security has been enabled.\r\n\r\n"
    "   VANTREL 960 will now close. To reconnect, please use your\r\n"
    "   new credentials.");
const QString kCommunicationsIssue = QStringLiteral("   There was a communications issue with the VU237. Please try again.");

int wholeNumber(const QString& text) { return static_cast<int>(std::lround(FormFuncs::StringToDouble(text))); }
// A value not read, or not a number, counts 0.
int wholeNumber(const ParameterValue& value) {
  if (const qint64* whole = value.as<qint64>(); whole && value.type().code != kDataTypeTIME) return static_cast<int>(*whole);
  return wholeNumber(value.fileRowText());
}

// "View+Edit" when the edit bit is set, else "View Only" for the view bit, else nothing.
QString rights(int flags, int view, int edit) {
  if (flags & edit) return kViewEdit;
  if (flags & view) return kViewOnly;
  return {};
}

ParameterEntry row(qint16 pointType, qint16 point, qint16 parameter, ParameterValue value) {
  return {{pointType, point, parameter}, std::move(value)};
}

}  // namespace

// --- the shared screen ---------------------------------------------------------------------------------

KivOperatorsForm::KivOperatorsForm(const QString& name, const OptionIndices& options)
    : BoundForm(name, kPortSecurity), options_(options) {
  setWindowFlags(Qt::Dialog);
  setCaption(QStringLiteral("Device Security"));
}

void KivOperatorsForm::buildControls(bool enhancedSecurityBox) {
  beginRow();
  ui::Grid& grid = addGrid(QStringLiteral("MSHFlexGrid"));
  grid.Click = [this] { MSHFlexGrid_Click(MSHFlexGrid().MouseRow()); };
  grid.KeyPress = [this](int& key) { MSHFlexGrid_KeyPress(key); };
  grid.MouseDown = [this](int button, int, int, int) {
    if (button == 2) MSHFlexGrid_RightClick(MSHFlexGrid().MouseRow());
  };
  grid.GotFocus = [this] {
    ui::Grid& g = MSHFlexGrid();
    if (g.Rows() > g.FixedRows()) g.setColSel(g.Cols() - 1);
  };
  beginFrame(QStringLiteral("fraPorts"));
  for (int f = 0; f < kPortFrames; ++f) {
    beginFrame(kFrame, f, QString::fromLatin1(kPorts[f].caption));
    beginRow();
    for (int m = 0; m < 3; ++m)
      addOptionButton(kOptionButton, options_[f][m], ControlBinding::bits(13, kPorts[f].parameter, 255, m),
                      QString::fromLatin1(kModes[m]));
    end();
    end();
  }
  enhancedSecurityBox_ = enhancedSecurityBox;
  if (enhancedSecurityBox) addCheckBox(kCheckBox, 0, {}, QStringLiteral("Enable Enhanced Security Features"));
  end();
  end();
  borderless(control<ui::Frame>(QStringLiteral("fraPorts")));
  addPointFormButtons();
  wireStandardEvents();
}

void KivOperatorsForm::ShowTheForm(qint16 iPointNumber, qint16 Mode) {
  ShowBound(kPortSecurity, iPointNumber, Mode, false);
}

void KivOperatorsForm::bindPortFrame(int frame, bool shown) {
  Frame(frame).setVisible(shown);
  if (shown) shownFrames_ |= 1 << frame;
  else shownFrames_ &= ~(1 << frame);
  for (int m = 0; m < 3; ++m)
    bindControl(portOption(frame, m),
                shown ? ControlBinding::bits(13, kPorts[frame].parameter, 255, m) : ControlBinding::none());
}

void KivOperatorsForm::beforeLoad() {
  const devsecurity::DeviceFacts facts = mParentView ? devsecurity::factsOf(*mParentView) : devsecurity::DeviceFacts{};
  kivType_ = facts.kivType;
  mProtocolVersion = facts.protocolVersion;
  served_ = mParentView && decide();
  // A device the form does not serve reads nothing.
  if (!served_)
    for (int f = 0; f < kPortFrames; ++f) bindPortFrame(f, false);
  // A device without port security shows the grid alone.
  control<ui::Frame>(QStringLiteral("fraPorts")).setVisible(shownFrames_ != 0 || enhancedSecurityBox_);
}

bool KivOperatorsForm::acceptLoad() {
  if (!served_) return false;
  if (ReadOperatorList() == 0) return true;
  // The form closes unshown; the person is told why.
  ui::msgBox(QStringLiteral("Read device security parameters FAILED."), ui::Buttons::OK, ui::Icon::Warning);
  return false;
}

void KivOperatorsForm::afterLoad() {
  SetupOperatorGrid();
  FillOperatorGrid();
}

qint16 KivOperatorsForm::ReadOperatorList() {
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return -1;
  operators_ = std::max<int>(0, config->NumPoints(kOperators, true));
  mOperatorList.clear();
  for (int k = 1; k <= operators_; ++k)
    for (qint16 p : parameters_) mOperatorList.push_back({{kOperators, static_cast<qint16>(k), p}, {}});
  if (mOperatorList.empty()) return 0;
  try {
    return FormFuncs::tellReadFailure(config->ReadValues(mOperatorList));
  } catch (const rt::Error&) {
    return -1;
  }
}

const ParameterValue& KivOperatorsForm::recordEntry(int k, int offset) const {
  static const ParameterValue none;
  const size_t at = static_cast<size_t>((k - 1) * rowsPerOperator() + offset);
  return at < mOperatorList.size() ? mOperatorList[at].value : none;
}

QString KivOperatorsForm::recordValue(int k, int offset) const {
  // The operators' records hold texts and whole numbers only: no TLP to name.
  return displayText(nullptr, {{}, recordEntry(k, offset)});
}

void KivOperatorsForm::layOutGrid(int cols, const QString& format) {
  ui::Grid& grid = MSHFlexGrid();
  grid.setFillStyle(ui::Grid::kFillRepeat);
  // A grid keeps a row below its heading: a view without operators shows one empty row.
  grid.setRows(1 + std::max(operators_, 1));
  grid.setCols(cols);
  grid.setFixedRows(1);
  grid.setFixedCols(1);
  grid.setFormatString(format);
  for (int r = 1; r <= operators_; ++r) grid.setTextMatrix(r, 0, QString::number(r));
  grid.setColAlignment(0, Qt::AlignCenter);
  grid.setColAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
  // Whole rows in sight, ten at most: the rest scroll.
  const int rowPixels = ui::twipsToPixels(grid.RowHeight(1));
  grid.tableWidget()->setMinimumHeight(ui::twipsToPixels(grid.RowHeight(0)) + rowPixels * std::clamp(operators_, 1, 10) +
                                       2 * grid.tableWidget()->frameWidth());
}

void KivOperatorsForm::fitColumns() {
  // Every column shown holds its heading and its widest cell whole.
  ui::Grid& grid = MSHFlexGrid();
  const int margin = TextWidth(QStringLiteral("nn"));
  for (int c = 1; c < grid.Cols(); ++c) {
    if (grid.ColWidth(c) <= 0) continue;
    int needed = TextWidth(grid.TextMatrix(0, c).trimmed());
    for (int r = 1; r < grid.Rows(); ++r) needed = std::max(needed, TextWidth(grid.TextMatrix(r, c)));
    if (grid.ColWidth(c) < needed + margin) grid.setColWidth(c, needed + margin);
  }
  grid.tableWidget()->setMinimumWidth(grid.widthForColumns());
}

void KivOperatorsForm::FillOperatorGrid() {
  ui::Grid& grid = MSHFlexGrid();
  const int row = grid.Row(), col = grid.Col();
  grid.setRedraw(false);
  fillCells();
  fitColumns();
  grid.setRedraw(true);
  if (row >= grid.FixedRows() && row < grid.Rows()) grid.setRow(row);
  if (col >= grid.FixedCols() && col < grid.Cols() && grid.Rows() > grid.FixedRows()) grid.setCol(col);
  ClearDataChanged();
}

void KivOperatorsForm::MSHFlexGrid_Click(int row) {
  if (mReadOnly || busy_) return;
  ui::Grid& grid = MSHFlexGrid();
  if (row < 1 || row > operators_ || row != grid.Row()) return;
  ui::FormRef<KivOperatorsForm> self(this);
  busy_ = true;
  grid.setCol(1);
  grid.setRowSel(row);
  grid.setColSel(grid.Cols() - 1);
  EditSelectedOperator();
  app::doEvents();
  if (self) busy_ = false;
}

void KivOperatorsForm::MSHFlexGrid_KeyPress(int& keyAscii) {
  // Enter waits, as a click does, while another action of the form runs.
  if (keyAscii != 13 || mReadOnly || busy_) return;
  keyAscii = 0;
  MSHFlexGrid_Click(MSHFlexGrid().Row());
}

void KivOperatorsForm::MSHFlexGrid_RightClick(int row) {
  ui::Grid& g = MSHFlexGrid();
  if (row < 1 || row > operators_) return;
  g.setRow(row);
  g.setCol(1);
  g.setRowSel(row);
  g.setColSel(g.Cols() - 1);
}

void KivOperatorsForm::EditSelectedOperator() {
  ui::Grid& grid = MSHFlexGrid();
  const int r = grid.Row();
  if (r < 1 || r > operators_) return;
  qint16 access5 = 0;
  for (int i = 1; i <= operators_; ++i)
    if (!grid.TextMatrix(i, accessColumn()).trimmed().isEmpty() && wholeNumber(grid.TextMatrix(i, accessColumn())) == 5)
      ++access5;
  QStringList sData = editorData(r);
  ui::FormRef<KivOperatorsForm> self(this);
  auto* editor = new frmUserIdPswd;
  editor->mParentView = mParentView;
  const qint16 result = editor->ShowTheForm(static_cast<qint16>(r), sData, access5, mAccessLevelSupported, false);
  if (!self || result != 1) return;
  ui::WaitPointer wait;
  ReadOperatorList();
  FillOperatorGrid();
}

bool KivOperatorsForm::sharedButton(int index, bool& failed) {
  bool saved = false;
  filling_ = true;
  const bool close = Common::Common_cmdButton_Click(*this, formDef, static_cast<qint16>(index), saved, true, &failed);
  filling_ = false;
  return close;
}

void KivOperatorsForm::refreshAfterButton(bool keepEdits) {
  ReadOperatorList();
  if (keepEdits) {
    // Edits the save did not take stay, with Apply.
    ui::Grid& grid = MSHFlexGrid();
    grid.setRedraw(false);
    fillCells();
    fitColumns();
    grid.setRedraw(true);
  } else {
    FillOperatorGrid();
  }
}

void KivOperatorsForm::finishButton(bool close) {
  ui::FormRef<KivOperatorsForm> self(this);
  app::doEvents();
  if (!self) return;
  busy_ = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  ui::setMousePointer(*MSHFlexGrid().widget(), ui::MousePointer::Default);
  if (close) Unload();
}

void KivOperatorsForm::cmdButtonClick(int index) {
  if (busy_) return;
  ui::FormRef<KivOperatorsForm> self(this);
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  ui::setMousePointer(*MSHFlexGrid().widget(), ui::MousePointer::Hourglass);
  bool failed = false;
  const bool close = sharedButton(index, failed);
  if (!self) return;
  if (!close) refreshAfterButton(failed);
  finishButton(close);
}

// --- the older series ---------------------------------------------------------------------------------

frmKivSecurity::frmKivSecurity() : KivOperatorsForm(win::frmKivSecurity.toString(), kOlderOptions) {
  buildControls(false);
}

bool frmKivSecurity::decide() {
  mKivType = kivType_;
  const QString& v = mProtocolVersion;
  switch (mKivType) {
    case 3:
    case 18: mAccessLevelSupported = devsecurity::atLeast(v, QStringLiteral("2.21")); break;
    case 4:
    case 5: mAccessLevelSupported = devsecurity::atLeast(v, QStringLiteral("2.40")); break;
    case 8: mAccessLevelSupported = devsecurity::atLeast(v, QStringLiteral("1.20")); break;
    case 12:
    case 13: mAccessLevelSupported = false; break;
    default: return false;
  }
  parameters_ = {0, 4, 1, 3};
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  const int ports = config ? config->NumPoints(14, true) : 0;
  for (int f = 0; f < kPortFrames; ++f) bindPortFrame(f, f < ports);
  // The access level options of LOI and COM1 to COM3 (the LCD's keeps its own).
  for (int f = 0; f < 4; ++f) portOption(f, 2).setVisible(mAccessLevelSupported);
  return true;
}

void frmKivSecurity::SetupOperatorGrid() {
  layOutGrid(5, QStringLiteral("^      |^Operator ID |^Password   |^Access   |^Timeout   "));
  ui::Grid& grid = MSHFlexGrid();
  if (!mAccessLevelSupported) grid.setColWidth(3, 0);
  if (!showsTimeout()) grid.setColWidth(4, 0);
  for (int c = 2; c <= 4; ++c) grid.setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  grid.tableWidget()->setMinimumWidth(grid.widthForColumns());
  if (operators_ >= 1) {
    grid.setRow(1);
    grid.setCol(1);
    grid.setRowSel(1);
    grid.setColSel(4);
  }
}

void frmKivSecurity::fillCells() {
  ui::Grid& grid = MSHFlexGrid();
  for (int k = 1; k <= operators_; ++k) {
    const QString id = recordValue(k, 0).trimmed();
    grid.setTextMatrix(k, 1, id);
    grid.setTextMatrix(k, 2, id.isEmpty() ? QString() : kMask4);
    grid.setTextMatrix(k, 3, id.isEmpty() ? QString() : recordValue(k, 2).trimmed());
    grid.setTextMatrix(k, 4, showsTimeout() && !id.isEmpty() ? recordValue(k, 3).trimmed() : QString());
  }
}

QStringList frmKivSecurity::editorData(int r) const {
  const ui::Grid& g = MSHFlexGrid();
  return {g.TextMatrix(r, 1), g.TextMatrix(r, 2), g.TextMatrix(r, 2), g.TextMatrix(r, 3), g.TextMatrix(r, 4)};
}

// --- the single-box series ----------------------------------------------------------------------------

frmKivSecurity_452::frmKivSecurity_452() : KivOperatorsForm(win::frmKivSecurity_452.toString(), kOlderOptions) {
  buildControls(false);
  // The single box has no COM3 and no LCD frame.
  for (int f = 3; f < kPortFrames; ++f) bindPortFrame(f, false);
}

bool frmKivSecurity_452::decide() {
  if (kivType_ != 2 && kivType_ != 16) return false;
  mAccessLevelSupported = devsecurity::atLeast(mProtocolVersion, QStringLiteral("1.10"));
  parameters_ = {0, 1, 2, 3, 4};
  if (mAccessLevelSupported) parameters_.push_back(5);
  for (int f = 0; f < 3; ++f) bindPortFrame(f, mAccessLevelSupported);
  for (int f = 3; f < kPortFrames; ++f) bindPortFrame(f, false);
  return true;
}

void frmKivSecurity_452::SetupOperatorGrid() {
  layOutGrid(9, QStringLiteral("^      |^Operator ID|^Password|^Access|^LCD ON  |^User List 1|^User List 2|^User List 3|^Std "
                               "Lists   "));
  ui::Grid& grid = MSHFlexGrid();
  if (!mAccessLevelSupported) grid.setColWidth(3, 0);
  for (int c = 2; c <= 3; ++c) grid.setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  for (int c = 4; c <= 8; ++c) grid.setColAlignment(c, Qt::AlignCenter);
  grid.tableWidget()->setMinimumWidth(grid.widthForColumns());
  if (operators_ >= 1) {
    grid.setRow(1);
    grid.setCol(1);
    grid.setRowSel(1);
    grid.setColSel(8);
  }
}

void frmKivSecurity_452::fillCells() {
  ui::Grid& grid = MSHFlexGrid();
  for (int k = 1; k <= operators_; ++k) {
    const QString id = recordValue(k, 0).trimmed();
    grid.setTextMatrix(k, 1, id);
    const int lists = wholeNumber(recordEntry(k, 1));
    grid.setTextMatrix(k, 5, rights(lists, 0x01, 0x80));
    grid.setTextMatrix(k, 6, rights(lists, 0x02, 0x40));
    grid.setTextMatrix(k, 7, rights(lists, 0x04, 0x20));
    grid.setTextMatrix(k, 8, rights(wholeNumber(recordEntry(k, 2)), 0x01, 0x80));
    grid.setTextMatrix(k, 4, wholeNumber(recordEntry(k, 3)) != 0 ? QStringLiteral("Enabled") : QString());
    grid.setTextMatrix(k, 2, id.isEmpty() ? QString() : kMask4);
    grid.setTextMatrix(k, 3, id.isEmpty() || !mAccessLevelSupported ? QString() : recordValue(k, 5).trimmed());
  }
}

QStringList frmKivSecurity_452::editorData(int r) const {
  const ui::Grid& g = MSHFlexGrid();
  return {g.TextMatrix(r, 1),        g.TextMatrix(r, 2),        g.TextMatrix(r, 2),       g.TextMatrix(r, 3),
          recordValue(r, 1).trimmed(), recordValue(r, 2).trimmed(), recordValue(r, 3).trimmed()};
}

// --- the small series ----------------------------------------------------------------------------------

frmKivSecurity_230::frmKivSecurity_230() : KivOperatorsForm(win::frmKivSecurity_230.toString(), kSmallOptions) {
  buildControls(true);
}

bool frmKivSecurity_230::decide() {
  if (kivType_ != 10) return false;
  const devsecurity::DeviceFacts facts = devsecurity::factsOf(*mParentView);
  mLongLogons = facts.longLogons;
  const bool from190 = devsecurity::atLeast(mProtocolVersion, QStringLiteral("1.90"));
  if (mLongLogons && from190) layout_ = Layout::LongLogon;
  else if (devsecurity::atLeast(mProtocolVersion, QStringLiteral("1.40"))) layout_ = Layout::Standard;
  else layout_ = Layout::Early;
  mAccessLevelSupported = true;
  switch (layout_) {
    case Layout::Early: parameters_ = {0, 1, 2, 3, 4}; break;
    case Layout::Standard: parameters_ = {0, 1, 2, 3, 4, 5}; break;
    case Layout::LongLogon: parameters_ = {7, 1, 2, 3, 8, 5, 4}; break;
  }
  for (int f = 0; f < kPortFrames; ++f) bindPortFrame(f, true);
  ui::CheckBox& box = CheckBox(kEnhancedSecurity);
  box.setVisible(from190 && !mLongLogons);
  box.setValue(0);
  // A configuration file has no logon mode to switch: the switch is a device's.
  box.setEnabled(mParentView->as<DeviceSession>() != nullptr && !mReadOnly);
  return true;
}

void frmKivSecurity_230::SetupOperatorGrid() {
  QString format;
  int cols = 9;
  switch (layout_) {
    case Layout::LongLogon:
      cols = 12;
      format = QStringLiteral("^      |^Operator ID                     |^Password|^Keypad|^Access|^Timeout|^LCD On|^User "
                              "List 1|^User List 2|^User List 3|^User List 4|^Std Lists   ");
      break;
    case Layout::Standard:
      cols = 11;
      format = QStringLiteral("^      |^Operator ID|^Password|^Access|^Timeout|^LCD On|^User List 1|^User List 2|^User "
                              "List 3|^User List 4|^Std Lists   ");
      break;
    case Layout::Early:
      format = QStringLiteral("^      |^Operator ID|^Password|^Access|^User List 1|^User List 2|^User List 3|^User List "
                              "4|^Std Lists   ");
      break;
  }
  layOutGrid(cols, format);
  ui::Grid& grid = MSHFlexGrid();
  for (int c = 2; c < cols; ++c) grid.setColAlignment(c, Qt::AlignCenter);
  grid.tableWidget()->setMinimumWidth(grid.widthForColumns());
  if (operators_ >= 1) {
    grid.setRow(1);
    grid.setCol(1);
    grid.setRowSel(1);
    grid.setColSel(cols - 1);
  }
}

void frmKivSecurity_230::fillCells() {
  ui::Grid& grid = MSHFlexGrid();
  const bool early = layout_ == Layout::Early;
  const bool isLong = layout_ == Layout::LongLogon;
  const int accessCol = isLong ? 4 : 3;
  const int standardCol = early ? 8 : isLong ? 11 : 10;
  const int firstListCol = early ? 4 : isLong ? 7 : 6;
  for (int k = 1; k <= operators_; ++k) {
    const int standard = wholeNumber(recordEntry(k, 2));
    if (!early) grid.setTextMatrix(k, isLong ? 6 : 5, (standard & 0x02) ? QStringLiteral("Enabled") : QString());
    const QString id = recordValue(k, 0).trimmed();
    grid.setTextMatrix(k, 1, id);
    grid.setTextMatrix(k, accessCol, id.isEmpty() ? QString() : recordValue(k, 1).trimmed());
    grid.setTextMatrix(k, standardCol, rights(standard, 0x01, 0x80));
    const int lists = wholeNumber(recordEntry(k, 3));
    for (int n = 1; n <= 4; ++n) grid.setTextMatrix(k, firstListCol + n - 1, rights(lists, 1 << (n - 1), 1 << (8 - n)));
    grid.setTextMatrix(k, 2, id.isEmpty() ? QString() : isLong ? kMask8 : kMask4);
    if (!early) grid.setTextMatrix(k, isLong ? 5 : 4, id.isEmpty() ? QString() : recordValue(k, 5).trimmed());
    // The keypad shows "****" for a PIN set (1) only, as the device does.
    if (isLong) grid.setTextMatrix(k, 3, wholeNumber(recordEntry(k, 6)) == 1 ? kMask4 : QStringLiteral("None"));
  }
}

QStringList frmKivSecurity_230::editorData(int r) const {
  const ui::Grid& g = MSHFlexGrid();
  QStringList sData{g.TextMatrix(r, 1), g.TextMatrix(r, 2), g.TextMatrix(r, 2), g.TextMatrix(r, accessColumn()),
                    recordValue(r, 3).trimmed(), recordValue(r, 2).trimmed()};
  if (layout_ != Layout::Early) sData << g.TextMatrix(r, layout_ == Layout::LongLogon ? 5 : 4);
  if (layout_ == Layout::LongLogon) sData << g.TextMatrix(r, 3);
  return sData;
}

bool frmKivSecurity_230::HasSecurityUserProgram() {
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return false;
  ParameterList program = parameterList({{94, 8, 0}});
  try {
    return FormFuncs::tellReadFailure(config->ReadValues(program)) == 0 && program[0].value.toText(nullptr) == kSecurityProgram;
  } catch (const rt::Error&) {
    return false;
  }
}

void frmKivSecurity_230::cmdButtonClick(int index) {
  if (busy_) return;
  ui::FormRef<frmKivSecurity_230> self(this);
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  ui::setMousePointer(*MSHFlexGrid().widget(), ui::MousePointer::Hourglass);
  ui::CheckBox& box = CheckBox(kEnhancedSecurity);
  const bool wanted = box.Visible() && box.Value() == 1 && !mLongLogons;
  bool runSwitch = false, declined = false;
  if (wanted && (index == kButtonOK || index == kButtonApply)) runSwitch = true;
  if (wanted && index == kButtonUpdate) {
    if (ui::msgBox(QStringLiteral("Do you want to save changes?"), ui::Buttons::YesNo, ui::Icon::Question) ==
        ui::Answer::Yes)
      runSwitch = true;
    else
      declined = true;
  }
  bool close = false;
  bool keepEdits = false;
  if (runSwitch) {
    close = switchToEnhancedSecurity();
    if (!self) return;
    // A switch that did not happen saved nothing: the option edits stay.
    keepEdits = !close;
  } else if (!declined) {
    close = sharedButton(index, keepEdits);
    if (!self) return;
  }
  if (!close) refreshAfterButton(keepEdits);
  const bool endProgram = mEndProgram;
  const std::shared_ptr<ViewAccess> view = mParentView;
  finishButton(close);
  if (endProgram) {
    // The device runs long logons now: the old login has nothing to log out of.
    if (DeviceLinkFacts* facts = view ? view->as<DeviceLinkFacts>() : nullptr) facts->SkipLogout(true);
    programRegistry().endProgram();
  }
}

bool frmKivSecurity_230::switchToEnhancedSecurity() {
  const auto stop = [this] {
    CheckBox(kEnhancedSecurity).setValue(0);
    return false;
  };
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (mReadOnly || !config || !mParentView->as<DeviceSession>()) {
    ui::msgBox(QStringLiteral("Enhanced security can only be enabled on a connected device by a user who may change "
                              "its security."),
               ui::Buttons::OK, ui::Icon::Warning);
    return stop();
  }
  if (!HasSecurityUserProgram()) {
    ui::msgBox(kNoSecurityProgram, ui::Buttons::OK, ui::Icon::Information);
    return stop();
  }
  if (ui::msgBox(kSwitchWarning, ui::Buttons::OKCancel, ui::Icon::Warning, QStringLiteral("WARNING"), 2) !=
      ui::Answer::OK)
    return stop();
  ui::FormRef<frmKivSecurity_230> self(this);
  const std::optional<NewAdministrator> administrator = askNewAdministrator();
  if (!self) return false;
  if (!administrator) return stop();
  // Without a session key nothing is sent: the switch stays off.
  const std::optional<QByteArray> value = devsecurity::longPasswordValue(*mParentView, administrator->digest);
  if (!self) return false;
  if (!value) return stop();
  // The program user comes first: a device switched to long logons that the
  // program was asked to know, but does not, would lock the program out.
  if (!addAdministratorToProgram(*administrator, Name())) return self ? stop() : false;
  if (!self) return false;
  const auto writeTwice = [&](const ParameterList& list) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      qint16 result = -1;
      try {
        result = FormFuncs::tellWriteFailure(config->WriteValues(list));
      } catch (const rt::Error&) {
        result = -1;
      }
      if (!self) return false;
      if (result == 0) return true;
    }
    return false;
  };
  const ParameterList firstUser{row(kOperators, 1, 7, ParameterValue::text(devsecurity::longUserId(administrator->userId))),
                                    row(kOperators, 1, 8, devsecurity::longPasswordParameter(*value)),
                                    row(kOperators, 1, 1, ParameterValue::text(QStringLiteral("5"))),
                                    row(kOperators, 1, 4, ParameterValue::text(QStringLiteral("0")))};
  if (!writeTwice(firstUser)) {
    if (self) {
      ui::msgBox(kCommunicationsIssue + QStringLiteral("\r\n\r\n   Nothing was changed on the device."), ui::Buttons::OK,
                 ui::Icon::Information);
      stop();
    }
    return false;
  }
  if (!writeTwice({row(15, 1, 34, ParameterValue::text(QStringLiteral("1")))})) {
    if (self) {
      ui::msgBox(kCommunicationsIssue + QStringLiteral("\r\n\r\n   The new user was written to the device, but enhanced "
                                                       "security was not switched on."),
                 ui::Buttons::OK, ui::Icon::Information);
      stop();
    }
    return false;
  }
  ui::msgBox(kSwitched, ui::Buttons::OK, ui::Icon::Information);
  stop();
  mEndProgram = true;
  return true;
}

// --- the screen slots ----------------------------------------------------------------------------------

namespace {

template <class F>
void registerScreen(WindowRegistry& registry, int slot, const ui::WindowId& id) {
  registry.setForm(slot, std::make_shared<FormScreen<F>>(id.toString(), [] { return new F(); }));
  registry.addWindow({id, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly | kOpensPointNumber, slot});
}

}  // namespace

void registerKivSecurityScreens(WindowRegistry& registry) {
  registerScreen<frmKivSecurity>(registry, kSlotOlder, win::frmKivSecurity);
  registerScreen<frmKivSecurity_452>(registry, kSlotSingleBox, win::frmKivSecurity_452);
  registerScreen<frmKivSecurity_230>(registry, kSlotSmall, win::frmKivSecurity_230);
}
