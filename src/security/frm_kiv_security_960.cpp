// The flagship series' device security screen: the gates by device type and
// version, the users' grid and the user editor, the group names and ports
// bound on the kit, the membership matrix and its writes, the buttons and
// the enhanced security opt-in.
#include "security/frm_kiv_security_960.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>

#include "app/clock.h"
#include "device/device_link_facts.h"
#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/point_type_numbers.h"
#include "formkit/common_handlers.h"
#include "formkit/form_utils.h"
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
#include "ui/tab_strip.h"
#include "formkit/write_failure.h"

namespace {

using namespace controlarray;

constexpr int kSlotKivSecurity960 = 52;
constexpr qint16 kOperators = 92;
constexpr qint16 kGroupNames = 123;
constexpr int kFirstGroupSlot = 6;
constexpr int kNoGroup = 255;

// The screen's gates: users 64 and 32, access levels and ports, groups, the ports' inactivity time-out.
constexpr devfamily::FlagshipFeature k64Users{"3.90", "2.60", "1.70"};
constexpr devfamily::FlagshipFeature k32Users{"3.30", "2.20", "1.10"};
constexpr devfamily::FlagshipFeature kAccessLevels{"1.21", devfamily::kFromFirst, devfamily::kFromFirst};
constexpr devfamily::FlagshipFeature kGroupSecurity{"1.50", devfamily::kFromFirst, devfamily::kFromFirst};
constexpr devfamily::FlagshipFeature kInactivityTimeout{"3.20", "2.20", "1.10"};

const QString kPasswordMaskLong(32, QLatin1Char('*'));
const QString kPasswordMaskShort(4, QLatin1Char('*'));
const QString kPinMask(8, QLatin1Char('*'));

const QString kOptInWarning = QStringLiteral(
    "   Before proceeding, please note :\r\n\r\n"
    "     1. This setting is not reversible via software\r\n"
    "     2. The KIV security table will require reconstruction\r\n"
    "     3. The KIV will warm start upon completion\r\n\r\n"
    "   Also ensure that your SCADA or external communications remain compatible with the changes in protocol");
const QString kOptedIn = QStringLiteral(
    "   Enhanced Security has been enabled.\r\n\r\n"
    "   VANTREL 960 will now close. To reconnect, please use your\r\n"
    "   new credentials.");

int wholeNumber(const QString& text) { return static_cast<int>(FormFuncs::StringToDouble(text)); }
// A value not read, or not a number, counts 0.
int wholeNumber(const ParameterValue& value) {
  if (const qint64* whole = value.as<qint64>(); whole && value.type().code != kDataTypeTIME) return static_cast<int>(*whole);
  return wholeNumber(value.fileRowText());
}

// The value of parameter `parameter` in a whole point's values.
QString pointValue(const PointValues& values, int parameter) {
  const QString key = QStringLiteral("%1.%2").arg(kOperators).arg(parameter);
  for (const auto& [k, v] : values)
    if (k == key) return v;
  return {};
}

ParameterEntry row(qint16 pointType, qint16 point, qint16 parameter, ParameterValue value) {
  return {{pointType, point, parameter}, std::move(value)};
}

}  // namespace

frmKivSecurity_960::frmKivSecurity_960() : BoundForm(win::frmKivSecurity_960.toString(), kOperators) {
  setWindowFlags(Qt::Dialog);
  setCaption(QStringLiteral("Device Security"));
  showAlso(kGroupNames);
  showAlso(pointtype::kCommPort960);
  buildUsersPage();
  buildGroupsPage();
  buildPortsPage();
  buildSummaryPage();
  endPages();
  for (ui::Frame* page : controlArray<ui::Frame>(QStringLiteral("frTab"))) borderless(*page);
  addPointFormButtons();
  wireStandardEvents();
}

void frmKivSecurity_960::buildUsersPage() {
  beginPage(QStringLiteral("Users"));
  ui::Grid& grid = addGrid(QStringLiteral("MSHFlexGrid"));
  grid.Click = [this] { MSHFlexGrid_Click(MSHFlexGrid().MouseRow()); };
  grid.KeyPress = [this](int& key) { MSHFlexGrid_KeyPress(key); };
  grid.MouseDown = [this](int button, int, int, int) {
    if (button != 2) return;
    ui::Grid& g = MSHFlexGrid();
    const int r = g.MouseRow();
    if (r < 1 || r >= g.Rows()) return;
    g.setRow(r);
    g.setCol(1);
    g.setRowSel(r);
    g.setColSel(4);
  };
  addCheckBox(kCheckBox, kEnhancedSecurity, {}, QStringLiteral("Enable Enhanced Security Features"));
  endPage();
}

void frmKivSecurity_960::buildGroupsPage() {
  beginPage(QStringLiteral("Groups"));
  addLabel(kLabel, 0, QStringLiteral("Group Name"));
  for (int half = 0; half < 2; ++half) {
    beginRow();
    beginFrame(kFrame, 20 + half);
    for (int g = half * 10; g < half * 10 + 10; ++g)
      addTextBox(kTextBox, g, ControlBinding::parameter(123, g, 1), QString::number(g + 1));
    end();
    end();
  }
  for (ui::Frame* f : {&control<ui::Frame>(kFrame, 20), &control<ui::Frame>(kFrame, 21)}) borderless(*f);
  endPage();
}

void frmKivSecurity_960::buildPortsPage() {
  beginPage(QStringLiteral("Comm Ports"));
  const char* const captions[kPorts] = {"Security on &LOI",  "Security on COM&1", "Security on COM&2",
                                        "Security on COM&3", "Security on COM&4", "Security on COM&5"};
  for (int p = 0; p < kPorts; ++p) {
    const int point = p + 1;
    beginFrame(kFrame, p, QString::fromLatin1(captions[p]));
    beginRow();
    const char* const modes[3] = {"Disabled", "User ID Enabled", "User Access Level Enabled"};
    for (int m = 0; m < 3; ++m)
      addOptionButton(kOptionButton, 3 * p + m, ControlBinding::bits(95, 44, 255, m, point),
                      QString::fromLatin1(modes[m]));
    addLabel(QStringLiteral("lblTimeout"), 2 * p, QStringLiteral("Inactivity Timeout"));
    addTextBox(kTextBox, kFirstTimeout + p, ControlBinding::parameter(95, 47, point))
        .setMinimumTextWidth(TextWidth(QStringLiteral("655350")) / ui::kTwipsPerPixel);
    addLabel(QStringLiteral("lblTimeout"), 2 * p + 1, QStringLiteral("seconds"));
    end();
    end();
  }
  endPage();
}

void frmKivSecurity_960::buildSummaryPage() {
  beginPage(QStringLiteral("User/Group Summary"));
  beginFrame(kFrame, 10);
  // The matrix's controls are laid out in a grid of their own inside a scroll area.
  std::vector<std::pair<ui::Control*, std::pair<int, int>>> cells;
  cells.push_back({&add<ui::Label>(kLabel, 1), {0, 2}});
  control<ui::Label>(kLabel, 1).setCaption(QStringLiteral("Member of Group"));
  cells.push_back({&add<ui::Label>(kLabel, 2), {1, 1}});
  control<ui::Label>(kLabel, 2).setCaption(QStringLiteral("User"));
  for (int g = 0; g < kGroups; ++g) {
    ui::Label& heading = add<ui::Label>(QStringLiteral("lblGroup"), g);
    heading.setCaption(QString::number(g + 1));
    heading.label()->setAlignment(Qt::AlignCenter);
    cells.push_back({&heading, {1, 2 + g}});
  }
  for (int u = 0; u < kMatrixUsers; ++u) {
    ui::Label& number = add<ui::Label>(QStringLiteral("lblRow"), u);
    number.setCaption(QString::number(u + 1));
    cells.push_back({&number, {2 + u, 0}});
    cells.push_back({&add<ui::Label>(QStringLiteral("lblUser"), u), {2 + u, 1}});
    for (int g = 0; g < kGroups; ++g) {
      const int index = u * kGroups + g;
      ui::CheckBox& box = add<ui::CheckBox>(kCheckBox, index);
      box.widget()->setMouseTracking(true);
      box.MouseMove = [this, index](int, int, int, int) { matrixHover(index); };
      cells.push_back({&box, {2 + u, 2 + g}});
    }
  }
  end();
  auto* area = new QWidget;
  auto* layout = new QGridLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setHorizontalSpacing(6);
  layout->setVerticalSpacing(2);
  for (auto& [c, at] : cells) {
    const int span = at.first == 0 ? kGroups : 1;
    layout->addWidget(c->widget(), at.first, at.second, 1, span, at.first == 0 ? Qt::AlignHCenter : Qt::Alignment());
    c->widget()->show();
  }
  // The rows scroll a page at a time: the rows out of the page are hidden.
  matrixScroll_ = new QScrollBar(Qt::Vertical, area);
  layout->addWidget(matrixScroll_, 2, 2 + kGroups, kMatrixPage, 1);
  QObject::connect(matrixScroll_, &QScrollBar::valueChanged, this, [this](int) { showMatrixRows(); });
  ui::Frame& matrix = control<ui::Frame>(kFrame, 10);
  borderless(matrix);
  matrix.groupBox()->layout()->addWidget(area);
  matrix.MouseMove = [this](int, int, int, int) {
    hintLabel(0).setVisible(false);
    hintLabel(1).setVisible(false);
  };
  beginRow();
  addLabel(QStringLiteral("lblHint"), 0, QStringLiteral("Group Name :"));
  addLabel(QStringLiteral("lblHint"), 1, QString());
  end();
  hintLabel(0).setVisible(false);
  hintLabel(1).setVisible(false);
  endPage();
}

// --- opening ----------------------------------------------------------------------------------------

void frmKivSecurity_960::ShowTheForm(qint16 iPointNumber, qint16 Mode) {
  ShowBound(kOperators, iPointNumber, Mode, false);
}

bool frmKivSecurity_960::pageSelectable(int page) const {
  if (page == kPortsPage) return mAccessLevelSupported;
  if (page == kGroupsPage || page == kSummaryPage) return mGroupSecuritySupported;
  return true;
}

void frmKivSecurity_960::beforeLoad() {
  const devsecurity::DeviceFacts facts = mParentView ? devsecurity::factsOf(*mParentView) : devsecurity::DeviceFacts{};
  const qint16 t = facts.kivType;
  const QString& v = facts.protocolVersion;
  mLongLogons = facts.longLogons;
  mNumUsers = devfamily::hasFeature(k64Users, t, v) ? 64 : devfamily::hasFeature(k32Users, t, v) ? 32 : 16;
  mAccessLevelSupported = devfamily::hasFeature(kAccessLevels, t, v);
  mGroupSecuritySupported = devfamily::hasFeature(kGroupSecurity, t, v);
  mInactivityTimeoutSupported = devfamily::hasFeature(kInactivityTimeout, t, v);
  ui::TabStrip& tabs = control<ui::TabStrip>(kTabControl, 0);
  tabs.setTab(kUsersPage);
  // A page the device has no data for cannot be chosen.
  for (int page = kGroupsPage; page <= kSummaryPage; ++page) tabs.setTabEnabled(page, pageSelectable(page));
  // A page that cannot be chosen reads nothing, nor a point the device does not have.
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  const bool names = config && config->NumPoints(kGroupNames, true) >= 1;
  const int ports = config ? std::min<int>(kPorts, config->NumPoints(pointtype::kCommPort960, true)) : 0;
  for (int g = 0; g < kGroups; ++g)
    bindControl(TextBox(g), mGroupSecuritySupported && names ? ControlBinding::parameter(123, g, 1) : ControlBinding::none());
  for (int p = 0; p < kPorts; ++p) {
    const int point = p + 1;
    control<ui::Frame>(kFrame, p).setVisible(p < ports);
    for (int m = 0; m < 3; ++m)
      bindControl(control<ui::OptionButton>(kOptionButton, 3 * p + m),
                  mAccessLevelSupported && p < ports ? ControlBinding::bits(95, 44, 255, m, point) : ControlBinding::none());
    const bool timeout = mAccessLevelSupported && mInactivityTimeoutSupported && p < ports;
    bindControl(TextBox(kFirstTimeout + p), timeout ? ControlBinding::parameter(95, 47, point) : ControlBinding::none());
    TextBox(kFirstTimeout + p).setVisible(mInactivityTimeoutSupported);
    control<ui::Label>(QStringLiteral("lblTimeout"), 2 * p).setVisible(mInactivityTimeoutSupported);
    control<ui::Label>(QStringLiteral("lblTimeout"), 2 * p + 1).setVisible(mInactivityTimeoutSupported);
  }
  CheckBox(kEnhancedSecurity).setVisible(mNumUsers == 64 && !mLongLogons);
  CheckBox(kEnhancedSecurity).setValue(0);
  control<ui::Label>(kLabel, 1).setEnabled(true);
}

bool frmKivSecurity_960::acceptLoad() {
  if (ReadOperatorList() == 0) return true;
  // The form closes unshown; the person is told why.
  ui::msgBox(QStringLiteral("Read device security parameters FAILED."), ui::Buttons::OK, ui::Icon::Warning);
  return false;
}

void frmKivSecurity_960::afterLoad() {
  // The matrix shows the users the device holds, a page at a time.
  matrixScroll_->setRange(0, std::max(0, users_ - kMatrixPage));
  matrixScroll_->setPageStep(kMatrixPage);
  matrixScroll_->setValue(0);
  matrixScroll_->setVisible(users_ > kMatrixPage);
  showMatrixRows();
  SetupOperatorGrid();
  FillOperatorGrid();
}

// --- the users ----------------------------------------------------------------------------------------

qint16 frmKivSecurity_960::ReadOperatorList() {
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return -1;
  // The form's own device: its points bound the users it shows.
  users_ = std::min<int>(mNumUsers, std::max<int>(0, config->NumPoints(kOperators, true)));
  const int n = users_;
  mOperatorList.clear();
  const qint16 idParam = mLongLogons ? 26 : 0;
  const qint16 passwordParam = mLongLogons ? 27 : 4;
  for (int i = 1; i <= n; ++i) {
    mOperatorList.push_back({{kOperators, static_cast<qint16>(i), idParam}, {}});
    mOperatorList.push_back({{kOperators, static_cast<qint16>(i), passwordParam}, {}});
  }
  if (mAccessLevelSupported)
    for (int i = 1; i <= n; ++i) mOperatorList.push_back({{kOperators, static_cast<qint16>(i), 5}, {}});
  if (mLongLogons)
    for (int i = 1; i <= n; ++i) mOperatorList.push_back({{kOperators, static_cast<qint16>(i), 28}, {}});
  qint16 result = 0;
  try {
    result = n > 0 ? FormFuncs::tellReadFailure(config->ReadValues(mOperatorList)).code() : qint16(0);
  } catch (const rt::Error&) {
    result = -1;
  }
  mUserPoints.assign(static_cast<size_t>(n), std::nullopt);
  if (result == 0 && mGroupSecuritySupported)
    for (int i = 1; i <= n; ++i) {
      try {
        mUserPoints[static_cast<size_t>(i - 1)] = FormFuncs::tellReadFailure(config->GetPointData(kOperators, static_cast<qint16>(i)));
      } catch (const rt::Error&) {
      }
    }
  return result;
}

void frmKivSecurity_960::SetupOperatorGrid() {
  ui::Grid& grid = MSHFlexGrid();
  grid.setFillStyle(ui::Grid::kFillRepeat);
  // A grid keeps a row below its heading: a device without users shows one empty row.
  grid.setRows(1 + std::max(users_, 1));
  grid.setCols(5);
  grid.setFixedRows(1);
  grid.setFixedCols(1);
  grid.setFormatString(QStringLiteral("^      |^Operator ID |^Password    |^Access    |^Keypad PIN          "));
  if (mAccessLevelSupported) {
    if (!mLongLogons) grid.setColWidth(4, 0);
  } else {
    grid.setColWidth(3, 0);
    grid.setColWidth(4, 0);
  }
  for (int r = 1; r <= users_; ++r) grid.setTextMatrix(r, 0, QString::number(r));
  grid.setColAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
  for (int c = 2; c <= 4; ++c) grid.setColAlignment(c, Qt::AlignCenter);
  if (mLongLogons) {
    grid.setColWidth(1, 2700);
    // The long password's mask is shown whole, in whatever font the grid has.
    grid.setColWidth(2, std::max(2300, TextWidth(kPasswordMaskLong) + 2 * 120));
  } else {
    grid.setColWidth(1, 960);
    grid.setColWidth(2, 960);
  }
  // Every column in sight, and as many rows as the page has room for.
  grid.tableWidget()->setMinimumWidth(grid.widthForColumns());
  const int rowPixels = ui::twipsToPixels(grid.RowHeight(grid.Rows() > 1 ? 1 : 0));
  grid.tableWidget()->setMinimumHeight(ui::twipsToPixels(grid.RowHeight(0)) + rowPixels * std::min(users_, 16) +
                                       2 * grid.tableWidget()->frameWidth());
  if (users_ >= 1) {
    grid.setRow(1);
    grid.setCol(1);
    grid.setRowSel(1);
    grid.setColSel(4);
  }
}

void frmKivSecurity_960::fillGridRows() {
  ui::Grid& grid = MSHFlexGrid();
  const int n = users_;
  const int row = grid.Row(), col = grid.Col();
  grid.setRedraw(false);
  for (int i = 1; i <= n && static_cast<size_t>(2 * (i - 1) + 1) < mOperatorList.size(); ++i) {
    const QString id = displayText(nullptr, mOperatorList[static_cast<size_t>(2 * (i - 1))]).trimmed();
    grid.setTextMatrix(i, 1, id);
    grid.setTextMatrix(i, 2, id.isEmpty() ? QString() : mLongLogons ? kPasswordMaskLong : kPasswordMaskShort);
    if (mAccessLevelSupported) {
      const size_t at = static_cast<size_t>(2 * n + i - 1);
      grid.setTextMatrix(i, 3, id.isEmpty() || at >= mOperatorList.size() ? QString() : displayText(nullptr, mOperatorList[at]).trimmed());
    }
    if (mLongLogons) {
      const size_t at = static_cast<size_t>((mAccessLevelSupported ? 3 : 2) * n + i - 1);
      const bool pin = at < mOperatorList.size() && wholeNumber(mOperatorList[at].value) != 0;
      grid.setTextMatrix(i, 4, id.isEmpty() ? QString() : pin ? kPinMask : QStringLiteral("None"));
    }
  }
  grid.setRedraw(true);
  // A device without users has only the heading row: there is no cell to go back to.
  if (row >= grid.FixedRows() && row < grid.Rows()) grid.setRow(row);
  if (col >= grid.FixedCols() && col < grid.Cols() && grid.Rows() > grid.FixedRows()) grid.setCol(col);
}

void frmKivSecurity_960::FillOperatorGrid() {
  const bool wasFilling = filling_;
  filling_ = true;
  if (mGroupSecuritySupported)
    for (int k = 0; k <= kEnhancedSecurity; ++k) CheckBox(k).setValue(0);
  fillGridRows();
  if (mGroupSecuritySupported)
    for (int u = 0; u < users_; ++u) {
      const std::optional<PointValues>& values = mUserPoints[static_cast<size_t>(u)];
      if (!values) continue;
      userLabel(u).setCaption(pointValue(*values, idParameter()).trimmed());
      for (int s = 0; s < kGroups; ++s) {
        const int g = wholeNumber(pointValue(*values, kFirstGroupSlot + s));
        if (g >= 0 && g < kGroups) CheckBox(u * kGroups + g).setValue(1);
      }
    }
  filling_ = wasFilling;
  ClearDataChanged();
}

void frmKivSecurity_960::MSHFlexGrid_Click(int row) {
  if (mReadOnly || busy_) return;
  ui::Grid& grid = MSHFlexGrid();
  if (row < 1 || row >= grid.Rows() || row != grid.Row()) return;
  ui::FormRef<frmKivSecurity_960> self(this);
  grid.setCol(1);
  grid.setRowSel(row);
  grid.setColSel(4);
  busy_ = true;
  ShowUserIdPswdForm();
  app::doEvents();
  if (self) busy_ = false;
}

void frmKivSecurity_960::MSHFlexGrid_KeyPress(int& keyAscii) {
  if (mReadOnly || busy_ || keyAscii < 13) return;
  if (keyAscii != 13 && keyAscii < 32) return;
  keyAscii = 0;
  MSHFlexGrid_Click(MSHFlexGrid().Row());
}

void frmKivSecurity_960::ShowUserIdPswdForm() {
  ui::Grid& grid = MSHFlexGrid();
  const int r = grid.Row();
  if (r < 1 || r > users_) return;
  qint16 access5 = 0;
  for (int i = 1; i <= users_; ++i)
    if (grid.TextMatrix(i, 3).trimmed() == QLatin1String("5")) ++access5;
  QStringList sData{grid.TextMatrix(r, 1), grid.TextMatrix(r, 2), grid.TextMatrix(r, 2), grid.TextMatrix(r, 3)};
  if (mLongLogons) sData << grid.TextMatrix(r, 4);
  const int base = mLongLogons ? 5 : 4;
  std::vector<int> groups(kGroups, 0);
  bool groupsRead = false;
  if (mGroupSecuritySupported) {
    while (sData.size() < base + kGroups) sData << QString();
    groupsRead = GetGroupDef(static_cast<qint16>(r), groups);
    if (groupsRead)
      for (int j = 0; j < kGroups; ++j) sData[base + j] = QString::number(groups[static_cast<size_t>(j)]);
  }
  ui::FormRef<frmKivSecurity_960> self(this);
  auto* editor = new frmUserIdPswd;
  editor->mParentView = mParentView;
  for (int g = 0; g < kGroups; ++g) editor->groupNames << TextBox(g).Text();
  const qint16 result = editor->ShowTheForm(static_cast<qint16>(r), sData, access5, mAccessLevelSupported,
                                            mGroupSecuritySupported);
  if (!self || result != 1) return;
  ui::WaitPointer wait;
  if (mGroupSecuritySupported && groupsRead) {
    std::vector<int> edited(kGroups, 0);
    bool differs = false;
    for (int j = 0; j < kGroups; ++j) {
      edited[static_cast<size_t>(j)] = wholeNumber(sData[base + j]) == 1 ? 1 : 0;
      if (edited[static_cast<size_t>(j)] != groups[static_cast<size_t>(j)]) differs = true;
    }
    if (differs && !SetGroupDef(static_cast<qint16>(r), edited))
      ui::msgBox(QStringLiteral("Save group membership FAILED."), ui::Buttons::OK, ui::Icon::Warning);
  }
  if (ReadOperatorList() == 0) FillOperatorGrid();
}

// --- groups ---------------------------------------------------------------------------------------------

bool frmKivSecurity_960::GetGroupDef(qint16 user, std::vector<int>& groups) {
  try {
    ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
    if (!config) return false;
    const std::optional<PointValues> values = FormFuncs::tellReadFailure(config->GetPointData(kOperators, user));
    if (!values) return false;
    groups.assign(kGroups, 0);
    for (int s = 0; s < kGroups; ++s) {
      const int g = wholeNumber(pointValue(*values, kFirstGroupSlot + s));
      if (g >= 0 && g < kGroups) groups[static_cast<size_t>(g)] = 1;
    }
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":GetGroupDef Error "), e, ui::Icon::Warning);
    return false;
  }
}

bool frmKivSecurity_960::SetGroupDef(qint16 user, const std::vector<int>& groups) {
  if (mReadOnly) return false;
  ParameterList list;
  int slot = 0;
  for (int g = 0; g < kGroups; ++g)
    if (groups[static_cast<size_t>(g)] == 1)
      list.push_back(row(kOperators, user, static_cast<qint16>(kFirstGroupSlot + slot++), ParameterValue::text(QString::number(g))));
  for (; slot < kGroups; ++slot)
    list.push_back(row(kOperators, user, static_cast<qint16>(kFirstGroupSlot + slot), ParameterValue::text(QString::number(kNoGroup))));
  try {
    ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
    return config && FormFuncs::tellWriteFailure(config->WriteValues(list)) == 0;
  } catch (const rt::Error&) {
    return false;
  }
}

bool frmKivSecurity_960::SaveGroupMembership() {
  if (!mGroupSecuritySupported) return true;
  bool ok = true;
  for (int u = 0; u < users_; ++u) {
    std::vector<int> flags(kGroups, 0);
    if (const std::optional<PointValues>& values = mUserPoints[static_cast<size_t>(u)])
      for (int s = 0; s < kGroups; ++s) {
        const int g = wholeNumber(pointValue(*values, kFirstGroupSlot + s));
        if (g >= 0 && g < kGroups) flags[static_cast<size_t>(g)] = 1;
      }
    bool changed = false;
    for (int g = 0; g < kGroups; ++g) {
      const int shown = CheckBox(u * kGroups + g).Value() == 1 ? 1 : 0;
      if (flags[static_cast<size_t>(g)] != shown) {
        flags[static_cast<size_t>(g)] = shown;
        changed = true;
      }
    }
    if (changed && !SetGroupDef(static_cast<qint16>(u + 1), flags)) ok = false;
  }
  return ok;
}

// --- events ---------------------------------------------------------------------------------------------

void frmKivSecurity_960::tabClicked() {
  ui::TabStrip& tabs = control<ui::TabStrip>(kTabControl, 0);
  if (!pageSelectable(tabs.Tab())) tabs.setTab(kUsersPage);
  hintLabel(0).setVisible(false);
  hintLabel(1).setVisible(false);
}

void frmKivSecurity_960::showMatrixRows() {
  const int top = matrixScroll_ ? matrixScroll_->value() : 0;
  for (int u = 0; u < kMatrixUsers; ++u) {
    const bool user = u < users_;
    const bool shown = user && u >= top && u < top + kMatrixPage;
    control<ui::Label>(QStringLiteral("lblRow"), u).setVisible(shown);
    userLabel(u).setVisible(shown);
    for (int g = 0; g < kGroups; ++g) {
      CheckBox(u * kGroups + g).setVisible(shown);
      CheckBox(u * kGroups + g).setEnabled(user && !mReadOnly);
    }
  }
}

void frmKivSecurity_960::matrixHover(int index) {
  const int g = index % kGroups;
  hintLabel(0).setCaption(QStringLiteral("Group ") + QString::number(g + 1) + QStringLiteral(" Name :"));
  hintLabel(1).setCaption(TextBox(g).Text());
  hintLabel(0).setVisible(true);
  hintLabel(1).setVisible(true);
}

// --- buttons ----------------------------------------------------------------------------------------------

void frmKivSecurity_960::cmdButtonClick(int index) {
  if (busy_) return;
  ui::FormRef<frmKivSecurity_960> self(this);
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  const bool requested = CheckBox(kEnhancedSecurity).Visible() && CheckBox(kEnhancedSecurity).Value() == 1 && !mLongLogons;
  bool runOptIn = false;
  bool skipShared = false;
  if (requested && (index == kButtonOK || index == kButtonApply)) runOptIn = true;
  if (requested && index == kButtonUpdate) {
    if (ui::msgBox(QStringLiteral("Do you want to save changes?"), ui::Buttons::YesNo, ui::Icon::Question) ==
        ui::Answer::Yes)
      runOptIn = true;
    else
      skipShared = true;
  }
  bool close = false;
  bool saved = false;
  bool failed = false;
  bool keepEdits = false;
  if (runOptIn) {
    close = optIn();
    if (!self) return;
    // A failed or cancelled opt-in keeps the edits of the other pages.
    keepEdits = !close;
  } else if (!skipShared) {
    filling_ = true;
    close = Common::Common_cmdButton_Click(*this, formDef, static_cast<qint16>(index), saved, true, &failed);
    if (!self) return;
    filling_ = false;
  }
  // The membership is written only after the bound values were.
  if (saved && !failed && !SaveGroupMembership())
    ui::msgBox(QStringLiteral("Save group membership FAILED."), ui::Buttons::OK, ui::Icon::Warning);
  if (!close) {
    if (ReadOperatorList() == 0) {
      if (keepEdits || failed) fillGridRows();
      else FillOperatorGrid();
    }
    if (!keepEdits && !failed && index != kButtonCancel) UpdateFormControls();
  }
  app::doEvents();
  if (!self) return;
  busy_ = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  const bool endProgram = mEndProgram;
  const std::shared_ptr<ViewAccess> view = mParentView;
  if (close) Unload();
  if (endProgram) {
    // The device runs long logons now: the old login has nothing to log out of.
    if (DeviceLinkFacts* facts = view ? view->as<DeviceLinkFacts>() : nullptr) facts->SkipLogout(true);
    programRegistry().endProgram();
  }
}

bool frmKivSecurity_960::optIn() {
  const auto stop = [this] {
    CheckBox(kEnhancedSecurity).setValue(0);
    return false;
  };
  const auto failure = [&stop] {
    ui::msgBox(QStringLiteral("Error Opting-In"), ui::Buttons::OK, ui::Icon::None);
    return stop();
  };
  if (mReadOnly) {
    ui::msgBox(QStringLiteral("This form is read-only: enhanced security cannot be enabled."), ui::Buttons::OK,
               ui::Icon::Warning);
    return stop();
  }
  if (ui::msgBox(kOptInWarning, ui::Buttons::OKCancel, ui::Icon::Warning, QStringLiteral("WARNING"), 2) !=
      ui::Answer::OK)
    return stop();
  ui::FormRef<frmKivSecurity_960> self(this);
  const std::optional<NewAdministrator> administrator = askNewAdministrator();
  if (!self) return false;
  if (!administrator) return stop();
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return failure();
  // Without a session key nothing is sent: the switch stays off.
  const std::optional<QByteArray> value = devsecurity::longPasswordValue(*mParentView, administrator->digest);
  if (!self) return false;
  if (!value) return failure();
  // The program user comes first: a device switched to long logons that the
  // program was asked to know, but does not, would lock the program out.
  if (!addAdministratorToProgram(*administrator, Name())) return self ? stop() : false;
  if (!self) return false;
  const ParameterList user{row(kOperators, 1, 26, ParameterValue::text(devsecurity::longUserId(administrator->userId))),
                           row(kOperators, 1, 27, devsecurity::longPasswordParameter(*value)),
                           row(kOperators, 1, 28, ParameterValue::text(QStringLiteral("0")))};
  qint16 result = -1;
  try {
    result = FormFuncs::tellWriteFailure(config->WriteValues(user));
  } catch (const rt::Error&) {
    result = -1;
  }
  if (!self) return false;
  if (result != 0) return failure();
  result = -1;
  try {
    result = FormFuncs::tellWriteFailure(config->WriteValues({row(91, 1, 81, ParameterValue::text(QStringLiteral("1")))}));
  } catch (const rt::Error&) {
    result = -1;
  }
  if (!self) return false;
  if (result != 0) return failure();
  ui::msgBox(kOptedIn, ui::Buttons::OK, ui::Icon::Information);
  CheckBox(kEnhancedSecurity).setValue(0);
  mEndProgram = true;
  return true;
}

void registerKivSecurity960(WindowRegistry& registry) {
  const ui::WindowId id = win::frmKivSecurity_960;
  registry.setForm(kSlotKivSecurity960,
                   std::make_shared<FormScreen<frmKivSecurity_960>>(id.toString(), [] { return new frmKivSecurity_960(); }));
  registry.addWindow({id, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly | kOpensPointNumber, kSlotKivSecurity960});
}
