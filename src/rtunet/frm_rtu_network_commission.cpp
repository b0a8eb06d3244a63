// The RTU network window's Commission tab: the access point's two device
// lists, their selection marks, commissioning and decommissioning, the
// PassThru edits, the lists' layouts, and the change marks and the close
// question of the design. The list logic is rtu_net_commission.h's.
#include "rtunet/frm_rtu_network.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "db/connection.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/parameter_def_cache.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/control_arrays.h"
#include "rtunet/rtu_net_commission.h"
#include "rtunet/rtu_net_commission_grids.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_tree.h"
#include "runtime/error.h"
#include "shell/shell_services.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/main_area.h"
#include "ui/mouse_pointer.h"
#include "ui/percent_scroll_area.h"
#include "ui/tab_strip.h"
#include "views/views.h"
#include "formkit/write_failure.h"

#include "dictionary/device_types.h"
#include "runtime/line_break.h"

namespace {

constexpr int kCommissionButton = 6;
constexpr int kDecommissionButton = 7;
constexpr int kApplyPassThruButton = 19;
// The tag of a device of the design without a radio, or of an offline design's file.
constexpr quint32 kDesignedDeviceColour = 0x00FFFF00;
constexpr int kPassThruColumn = 9;
constexpr qint16 kExportPointType = 174;
constexpr qint16 kImportPointType = 175;

// The tags take a device tag's twenty characters: at 1000 pixels the
// members' list shows its last column without a sideways scroll.
const QString kF1 = QStringLiteral("^   |<Tag            |^Device ID");
const QString kF2 = QStringLiteral(
    "^   |<Tag                |^Device ID|^Battery|^Signal|^Noise|^%Good Pkts"
    "|^Comm Status|^Dev Status  |<PassThru|^MsgCnt");
const QString kF3 = QStringLiteral(
    "^      |<Tag                             |<File Name                                                             "
    "              ");

QString numberText(double v) { return QString::number(v, 'g', 15); }

// The type the source's dictionary gives a parameter; none when it has no such parameter.
std::optional<ValueType> dictionaryType(ConfigSource& config, qint16 pointType, qint16 parameter) {
  const std::shared_ptr<ConfigDataStore> data = config.ConfigData();
  if (!data) return std::nullopt;
  const ParameterRequestDef& def = data->parameterDefs().find(*data, pointType, parameter);
  if (!def.found) return std::nullopt;
  return def.type;
}

// A one-entry write of the number `v` in its parameter's type; none when the
// dictionary has no such parameter. A number the type cannot hold throws.
std::optional<ParameterList> numberWrite(ConfigSource& config, const ParameterKey& key, qint64 v) {
  const std::optional<ValueType> type = dictionaryType(config, key.PointType, key.Parameter);
  if (!type) return std::nullopt;
  return ParameterList{{key, ParameterValue::fromText(nullptr, *type, QString::number(v))}};
}

}  // namespace

ui::Grid& frmRtuNetwork::ComList() const { return control<ui::Grid>(QStringLiteral("ComList")); }
ui::Grid& frmRtuNetwork::UncomList() const { return control<ui::Grid>(QStringLiteral("UncomList")); }
ui::ComboBox& frmRtuNetwork::Combo2() const { return control<ui::ComboBox>(QStringLiteral("Combo2")); }

bool frmRtuNetwork::refusedReadOnly() {
  if (!mReadOnly) return false;
  ui::msgBox(QStringLiteral("This window is read-only: the access point's device lists cannot be changed."),
             ui::Buttons::OK, ui::Icon::Information);
  return true;
}

// --- layouts -----------------------------------------------------------------------------------

void frmRtuNetwork::SetupListGridsOnline() { setUpListGrids(kF1, kF2, 11); }

void frmRtuNetwork::SetupListGridsOffline() { setUpListGrids(kF3, kF3, 3); }

namespace {

// Each column at least as wide as its heading needs (the format's blanks
// may leave it too little for the cell's margins), and `editorColumn` as
// wide as its editor.
void fitHeadings(ui::Grid& grid, int editorColumn = -1, int editorWidth = 0) {
  QTableWidget* table = grid.tableWidget();
  const QFontMetrics metrics(table->font());
  // The text's margins inside a cell, both sides, and the grid's line.
  const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1) + 2;
  for (int c = 0; c < grid.Cols(); ++c) {
    int need = std::max(table->columnWidth(c), metrics.horizontalAdvance(grid.TextMatrix(0, c)) + margins);
    if (c == editorColumn) need = std::max(need, editorWidth);
    table->setColumnWidth(c, need);
  }
}

// The two lists share the row's room as their columns ask for it.
void shareRoom(QWidget& uncom, int uncomWidth, QWidget& com, int comWidth) {
  QWidget* holder = uncom.parentWidget();
  if (!holder || !holder->layout()) return;
  std::vector<QLayout*> open{holder->layout()};
  while (!open.empty()) {
    QLayout* layout = open.back();
    open.pop_back();
    if (auto* row = qobject_cast<QBoxLayout*>(layout); row && row->indexOf(&uncom) >= 0 && row->indexOf(&com) >= 0) {
      row->setStretchFactor(&uncom, std::max(1, uncomWidth));
      row->setStretchFactor(&com, std::max(1, comWidth));
      return;
    }
    for (int i = 0; i < layout->count(); ++i)
      if (QLayout* inner = layout->itemAt(i)->layout()) open.push_back(inner);
  }
}

}  // namespace

// Both lists emptied to a layout: their headings and the members' columns;
// the access point's row shaded.
void frmRtuNetwork::setUpListGrids(const QString& uncomFormat, const QString& comFormat, int comCols) {
  ui::Grid& uncom = UncomList();
  ui::Grid& com = ComList();
  uncom.setFormatString(uncomFormat);
  uncom.setRows(2);
  uncom.setCols(3);
  for (int c = 0; c < 3; ++c) uncom.setTextMatrix(1, c, QString());
  com.setFillStyle(ui::Grid::kFillRepeat);
  com.setFormatString(comFormat);
  const int n = state_.mMaxDevices;
  com.setRows(n + 1);
  com.setCols(comCols);
  if (n >= 1) {
    com.setRow(1);
    com.setCol(1);
    com.setColSel(com.Cols() - 1);
    com.setCellBackColor(ui::kColorButtonFace);
  }
  com.setFillStyle(ui::Grid::kFillSingle);
  for (int i = 1; i <= n; ++i) {
    com.setTextMatrix(i, 0, QString::number(i));
    for (int c = 1; c < com.Cols(); ++c) com.setTextMatrix(i, c, QString());
  }
  fitHeadings(uncom);
  fitHeadings(com, com.Cols() > kPassThruColumn ? kPassThruColumn : -1, Combo2().widget()->sizeHint().width());
  shareRoom(*uncom.widget(), uncom.widthForColumns(), *com.widget(), com.widthForColumns());
  // The captions above share the row as their lists do.
  shareRoom(*control(controlarray::kLabel, 24).widget(), uncom.widthForColumns(),
            *control(controlarray::kLabel, 25).widget(), com.widthForColumns());
  // The heard devices' short list stays whole in a small window; the members' scrolls.
  // Offline both lists hold file names, which may scroll alike.
  uncom.widget()->setMinimumWidth(state_.mOnline ? uncom.widthForColumns() : 0);
}

// --- marks ---------------------------------------------------------------------------------------

void frmRtuNetwork::SetComCellColour(int row, int column) {
  ui::Grid& com = ComList();
  if (row < 1 || row >= com.Rows() || column < 1 || column >= com.Cols()) return;
  const rtunet::RtuNetDeviceRecord empty;
  const rtunet::RtuNetDeviceRecord& d =
      state_.hasDevice(row) ? state_.mDevices[static_cast<size_t>(row)] : empty;
  const int fill = com.FillStyleValue();
  com.setFillStyle(ui::Grid::kFillSingle);
  com.setRow(row);
  com.setCol(column);
  // Offline every device of the design but the access point is a file: its tag stays cyan.
  const bool file = state_.mOffline && row > 1 && column == 1 && d.Commissioned == 1;
  com.setCellBackColor(file ? kDesignedDeviceColour : rtunet::comCellColour(row, column, com.TextMatrix(row, column), d));
  com.setFillStyle(fill);
}

void frmRtuNetwork::HighlightGridRow(ui::Grid& grid, int row) {
  if (row < 1 || row >= grid.Rows() || grid.Cols() < 2) return;
  grid.setFillStyle(ui::Grid::kFillRepeat);
  grid.setRow(row);
  grid.setCol(1);
  grid.setColSel(grid.Cols() - 1);
  grid.setCellBackColor(ui::kColorHighlight);
}

void frmRtuNetwork::ClearGridHighlight(ui::Grid& grid) {
  grid.setRedraw(false);
  if (&grid == &UncomList()) {
    if (grid.Rows() > 1 && grid.Cols() > 1) {
      grid.setFillStyle(ui::Grid::kFillRepeat);
      grid.setRow(1);
      grid.setCol(1);
      grid.setRowSel(grid.Rows() - 1);
      grid.setColSel(grid.Cols() - 1);
      grid.setCellBackColor(ui::kColorWindow);
    }
  } else {
    for (int i = 1; i < grid.Rows(); ++i)
      for (int j = 1; j < grid.Cols(); ++j) SetComCellColour(i, j);
  }
  grid.setFillStyle(ui::Grid::kFillSingle);
  grid.setRow(0);
  grid.setCol(0);
  grid.setRedraw(true);
  UpdateIdentifyButton();
}

void frmRtuNetwork::ClearGridRowHighlight(ui::Grid& grid, int row) {
  if (row < 1 || row >= grid.Rows()) return;
  if (&grid == &UncomList()) {
    grid.setFillStyle(ui::Grid::kFillRepeat);
    grid.setRow(row);
    grid.setCol(1);
    grid.setColSel(grid.Cols() - 1);
    grid.setCellBackColor(ui::kColorWindow);
    return;
  }
  grid.setRedraw(false);
  for (int j = 1; j < grid.Cols(); ++j) SetComCellColour(row, j);
  grid.setRedraw(true);
}

void frmRtuNetwork::MarkDesignChanged() {
  if (state_.mBuildingLayout) return;
  state_.mDesignChanged = true;
  cmdButton(11).setEnabled(true);
  cmdButton(12).setEnabled(!downloading_);
}

void frmRtuNetwork::MarkDataChanged() {
  if (busy_ || state_.mLoading) return;
  state_.mDataChanged = true;
  cmdButton(2).setEnabled(true);
  cmdButton(63).setEnabled(true);
}

// --- the mouse on the lists ----------------------------------------------------------------------

void frmRtuNetwork::wireCommissionLists() {
  grids_ = std::make_unique<rtunet::CommissionGrids>(*this);
  grids_->wire();
  ui::ComboBox& editor = Combo2();
  editor.Clear();
  editor.AddItem(QStringLiteral("Enabled"));
  editor.AddItem(QStringLiteral("Disabled"));
  editor.setVisible(false);
  editor.Click = [this] { passThruChosen(); };
}

void frmRtuNetwork::passThruChosen() {
  ui::ComboBox& editor = Combo2();
  if (!editor.Visible() || passThruRow_ < 2 || passThruRow_ >= ComList().Rows()) return;
  const QString text = editor.ListIndex() == 1 ? QStringLiteral("Disabled") : QStringLiteral("Enabled");
  if (ComList().TextMatrix(passThruRow_, kPassThruColumn) != text) {
    ComList().setTextMatrix(passThruRow_, kPassThruColumn, text);
    MarkComListChanged();
  }
}

// --- the lists -----------------------------------------------------------------------------------

bool frmRtuNetwork::GetUncomList() {
  const std::shared_ptr<clsView> view = parentClsView();
  ConfigSource* config = view ? view->Config() : nullptr;
  if (!config) return false;
  ui::FormRef<frmRtuNetwork> self(this);
  ui::Grid& uncom = UncomList();
  const qint16 n = std::min<qint16>(config->NumPoints(rtunet::kUncomListType, true), state_.uncomCount());
  cmdButton(kCommissionButton).setEnabled(false);
  state_.mUncomEntries.clear();
  const auto failed = [this] {
    if (state_.mAutoScan) StopAutoScan();
    ui::msgBox(QStringLiteral("Read Uncommissioned Device List - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  };
  std::vector<qint16> heard;
  ParameterList names;
  if (n > 0) {
    ParameterList states;
    for (qint16 i = 0; i < n; ++i) states.push_back({{rtunet::kUncomListType, static_cast<qint16>(i + 1), 3}, {}});
    qint16 rc = -1;
    try {
      rc = FormFuncs::tellReadFailure(config->ReadValues(states));
    } catch (const rt::Error&) {
      rc = -1;
    }
    if (!self) return false;
    if (rc != 0) return failed();
    std::vector<ParameterValue> values;
    for (const ParameterEntry& e : states) values.push_back(e.value);
    heard = rtunet::heardEntries(values);
    if (!heard.empty()) {
      for (qint16 e : heard) {
        names.push_back({{rtunet::kUncomListType, static_cast<qint16>(e + 1), 0}, {}});
        names.push_back({{rtunet::kUncomListType, static_cast<qint16>(e + 1), 1}, {}});
      }
      try {
        rc = FormFuncs::tellReadFailure(config->ReadValues(names));
      } catch (const rt::Error&) {
        rc = -1;
      }
      if (!self) return false;
      if (rc != 0) return failed();
    }
  }
  state_.mUncomEntries = heard;
  uncom.setRedraw(false);
  if (heard.empty()) {
    ClearGridHighlight(uncom);
    uncom.setRows(2);
    for (int c = 0; c < uncom.Cols(); ++c) uncom.setTextMatrix(1, c, QString());
    uncom.setRedraw(true);
    return true;
  }
  uncom.setRows(2);
  for (int c = 0; c < uncom.Cols(); ++c) uncom.setTextMatrix(1, c, QString());
  for (size_t j = 1; j <= heard.size(); ++j) {
    const int row = static_cast<int>(j);
    uncom.setRows(row + 1);
    const QString tag = names[2 * (j - 1)].value.toText(view.get()).trimmed();
    const std::optional<double> id = rtunet::numericValueOf(names[2 * (j - 1) + 1].value);
    uncom.setTextMatrix(row, 0, QString::number(row));
    uncom.setTextMatrix(row, 1, tag);
    uncom.setTextMatrix(row, 2, id ? numberText(*id) : QString());
    if (row < static_cast<int>(state_.mUncomList.size())) {
      rtunet::RtuNetUncomRecord& u = state_.mUncomList[static_cast<size_t>(row)];
      u.Tag = tag;
      u.DeviceId = id ? *id : -1;
    }
  }
  uncom.setRedraw(true);
  return true;
}

bool frmRtuNetwork::GetComListFromNcf() {
  cmdButton(kCommissionButton).setEnabled(false);
  cmdButton(kDecommissionButton).setEnabled(false);
  ClearGridHighlight(ComList());
  ClearGridHighlight(UncomList());
  if (!netConfig_) return false;
  QStringList problems;
  try {
    problems = rtunet::ComListFromNcf(netConfig_->connection(), state_, state_.mOnline);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":GetComListFromNcf Error "), e, ui::Icon::Warning);
    return false;
  }
  if (!problems.isEmpty()) {
    // A file spoilt throughout names its first rows and counts the rest.
    constexpr int kShownProblems = 12;
    const int more = static_cast<int>(problems.size()) - kShownProblems;
    if (more > 0) {
      problems = problems.mid(0, kShownProblems);
      problems << QStringLiteral("... and %1 more.").arg(more);
    }
    problems.prepend(QStringLiteral("Some values of the network configuration file's device list are damaged:"));
    ui::msgBox(problems.join(rt::kCrLf), ui::Buttons::OK, ui::Icon::Warning);
  }
  ui::Grid& com = ComList();
  const int n = std::min<int>(state_.mMaxDevices, com.Rows() - 1);
  com.setRedraw(false);
  if (state_.mOffline)
    for (int d = 1; d <= n; ++d) {
      com.setTextMatrix(d, 0, QString::number(d));
      com.setTextMatrix(d, 1, QString());
      com.setTextMatrix(d, 2, QString());
    }
  for (int d = 1; d <= n; ++d) {
    StepProgressBar();
    const rtunet::RtuNetDeviceRecord& r = state_.mDevices[static_cast<size_t>(d)];
    if (r.Commissioned != 1) continue;
    com.setTextMatrix(d, 1, r.Tag);
    if (state_.mOnline && r.DeviceId == -1) com.setTextMatrix(d, 2, QStringLiteral("?"));
    else if (state_.mOffline) com.setTextMatrix(d, 2, r.FileName);
    if (d > 1 && ((state_.mOnline && r.DeviceId == -1) || state_.mOffline)) {
      com.setRow(d);
      com.setCol(1);
      com.setCellBackColor(0x00FFFF00);
    }
  }
  com.setRow(0);
  com.setCol(0);
  com.setRedraw(true);
  rtunet::AddDevicesToTree(TreeView(), state_);
  SetupDeviceTab();
  return true;
}

// --- commissioning -------------------------------------------------------------------------------

bool frmRtuNetwork::CommissionDevice(qint16 uncomPoint, qint16 entry) {
  askedForByName(entry);
  if (refusedReadOnly()) return false;
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return false;
  try {
    const std::optional<ParameterList> index = numberWrite(*config, {rtunet::kUncomListType, uncomPoint, 2}, entry);
    if (!index || FormFuncs::tellWriteFailure(config->WriteValues(*index)) != 0) {
      ui::msgBox(QStringLiteral("Send Commission Device Index request - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    const std::optional<ParameterList> ask =
        numberWrite(*config, {rtunet::kUncomListType, uncomPoint, 3}, rtunet::kCommissionRequest);
    if (!ask || FormFuncs::tellWriteFailure(config->WriteValues(*ask)) != 0) {
      ui::msgBox(QStringLiteral("Send Commission Device request - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":CommissionDevice Error "), e, ui::Icon::Warning);
    return false;
  }
}

qint16 frmRtuNetwork::GetComEntryState(qint16 point) {
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return 255;
  try {
    ParameterList list{{{rtunet::kComListType, point, 14}, {}}};
    if (FormFuncs::tellReadFailure(config->ReadValues(list)) != 0) return 255;
    const std::optional<double> v = rtunet::numericValueOf(list[0].value);
    return v ? static_cast<qint16>(*v) : qint16(255);
  } catch (const rt::Error&) {
    return 255;
  }
}

void frmRtuNetwork::Commission() {
  if (refusedReadOnly()) return;
  ui::FormRef<frmRtuNetwork> self(this);
  // No other command of the tab can run while the devices are commissioned:
  // their buttons say so until the lists are read again.
  const bool scanOpen = cmdButton(9).Enabled();
  DisableTabControls();
  cmdButton(9).setEnabled(false);
  const QString message = CommissionSelected();
  if (!self) return;
  EnableTabControls();
  cmdButton(9).setEnabled(scanOpen);
  UpdateIdentifyButton();
  if (!message.isEmpty()) ui::msgBox(message, ui::Buttons::OK, ui::Icon::Information);
}

QString frmRtuNetwork::CommissionSelected() {
  ui::FormRef<frmRtuNetwork> self(this);
  ui::Grid& uncom = UncomList();
  ui::Grid& com = ComList();
  QString message;
  try {
    std::vector<qint16> selected;
    for (int i = 1; i < uncom.Rows(); ++i) {
      if (!rtunet::isHighlighted(uncom.CellBackColorAt(i, 1))) continue;
      if (i - 1 < static_cast<int>(state_.mUncomEntries.size()))
        selected.push_back(state_.mUncomEntries[static_cast<size_t>(i - 1)]);
    }
    std::vector<bool> taken(static_cast<size_t>(com.Rows()), false);
    for (int r = 1; r < com.Rows(); ++r) taken[static_cast<size_t>(r)] = !com.TextMatrix(r, 1).isEmpty();
    const rtunet::CommissionPlan plan = rtunet::planCommission(selected, taken, com.Row());
    for (const rtunet::CommissionChoice& c : plan.choices) {
      // The row shows its device is on its way until the lists are read again.
      com.setTextMatrix(c.entry + 1, 1, QStringLiteral("."));
      CommissionDevice(c.uncomPoint, c.entry);
      if (!self) return {};
    }
    if (plan.full) message = QStringLiteral("Commissioned List is full.");
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":Commission Error "), e, ui::Icon::Warning);
    return {};
  }
  // The access point moves the devices meanwhile; the window stays live.
  FormFuncs::Delay(rtunet::kCommissionWaitMs);
  if (!self) return {};
  GetUncomList();
  if (!self) return {};
  GetComList();
  return message;
}

bool frmRtuNetwork::DecommissionDevice(qint16 device) {
  if (refusedReadOnly()) return false;
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return false;
  try {
    const std::optional<ParameterList> ask =
        numberWrite(*config, {rtunet::kComListType, device, 14}, rtunet::kCommissionRequest);
    if (!ask || FormFuncs::tellWriteFailure(config->WriteValues(*ask)) != 0) {
      ui::msgBox(QStringLiteral("Send Decommission Device request - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":DecommissionDevice Error "), e, ui::Icon::Warning);
    return false;
  }
}

bool frmRtuNetwork::forgetDecommissioned(qint16 d) {
  if (!state_.hasDevice(d)) return true;
  ui::FormRef<frmRtuNetwork> self(this);
  // Its node, picture, lines, imports and exports leave the design.
  RemoveDevice(d, true);
  // A device whose view is open is asked to let go of its own imports and exports.
  if (static_cast<size_t>(d) < state_.mRemoteViews.size() && state_.mRemoteViews[static_cast<size_t>(d)]) {
    InitializeDevice(d, true);
    if (!self) return false;
  }
  rtunet::RtuNetDeviceRecord& r = state_.mDevices[static_cast<size_t>(d)];
  r.Commissioned = 0;
  r.DevStatus = 0;
  r.CommStatus = 0;
  CloseRemoteView(d);
  SaveConfiguration(false, false);
  return static_cast<bool>(self);
}

void frmRtuNetwork::Decommission() {
  if (refusedReadOnly()) return;
  ui::FormRef<frmRtuNetwork> self(this);
  ui::Grid& com = ComList();
  std::vector<int> done;
  bool lastYes = false;
  bool any = false;
  try {
    for (int i = 1; i < com.Rows(); ++i) {
      if (!rtunet::isHighlighted(com.CellBackColorAt(i, 1))) continue;
      any = true;
      const qint16 d = static_cast<qint16>(i);
      // Row 1 is the access point itself (entry 0): decommissioned, it leaves
      // its own network, and no commission can give it entry 0 again.
      if (d == 1) {
        const QString tag = com.TextMatrix(i, 1).trimmed();
        const QString named = tag.isEmpty() ? QString() : QStringLiteral(" (") + tag + QLatin1Char(')');
        ui::msgBox(QStringLiteral("Device 1") + named +
                       QStringLiteral(" is the access point of this network: it is not decommissioned."),
                   ui::Buttons::OK, ui::Icon::Warning);
        if (!self) return;
        continue;
      }
      ui::Answer answer = ui::Answer::Yes;
      if (DeviceHasImports(d))
        answer = ui::askBeforeDestroying(rtunet::decommissionQuestion(d, com.TextMatrix(i, 1)), ui::Buttons::YesNo,
                                         ui::Icon::Question, QStringLiteral("Confirm Decommission"));
      if (!self) return;
      lastYes = answer == ui::Answer::Yes;
      if (!lastYes) continue;
      if (com.Cols() > 7) com.setTextMatrix(i, 7, QStringLiteral("Decommission"));
      // The request first: the design loses the device's imports and exports
      // only once the access point took it.
      if (!DecommissionDevice(d) || !self) continue;
      done.push_back(i);
      if (!forgetDecommissioned(d) || !self) return;
    }
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":Decommission Error "), e, ui::Icon::Warning);
    if (self) state_.mComSelection.clear();
    return;
  }
  // After a last No the rows already decommissioned are read again all the same.
  if (any && (lastYes || !done.empty())) {
    FormFuncs::Delay(rtunet::kDecommissionWaitMs);
    if (!self) return;
    GetUncomList();
    if (!self) return;
    com.setRedraw(false);
    for (int i : done) {
      for (int c = 1; c < com.Cols(); ++c) com.setTextMatrix(i, c, QString());
      for (int c = 1; c < com.Cols(); ++c) SetComCellColour(i, c);
    }
    com.setRedraw(true);
    GetComList();
    if (!self) return;
  }
  state_.mComSelection.clear();
}

// --- the design's slots --------------------------------------------------------------------------

bool frmRtuNetwork::DeviceHasImports(qint16 device) const { return state_.DeviceHasImports(device); }
qint16 frmRtuNetwork::CountDeviceExports(qint16 device) const { return state_.CountDeviceExports(device); }
qint16 frmRtuNetwork::CountDeviceImports(qint16 device) const { return state_.CountDeviceImports(device); }

namespace {

// The export or import entries of a design device, from its view.
qint16 entriesOf(ViewAccess* view, qint16 pointType) {
  ConfigSource* config = view ? view->Config() : nullptr;
  return config ? config->NumPoints(pointType) : qint16(0);
}

void reportOutside(const std::vector<qint16>& outside, const char* kind, qint16 device, qint16 entries) {
  if (outside.empty()) return;
  QStringList named;
  for (qint16 s : outside) named << QString::number(s);
  ui::msgBox(QStringLiteral("The design's %1 %2 of device %3 name an entry beyond its %4 entries; they hold none.")
                 .arg(QString::fromLatin1(kind), named.join(QStringLiteral(", ")))
                 .arg(device)
                 .arg(entries),
             ui::Buttons::OK, ui::Icon::Warning);
}

}  // namespace

qint16 frmRtuNetwork::FirstFreeExportLogical(qint16 device) {
  const qint16 n = entriesOf(CRemoteView(device), kExportPointType);
  std::vector<qint16> outside;
  const qint16 free = state_.FirstFreeExportLogical(device, n, &outside);
  reportOutside(outside, "exports", device, n);
  return free;
}

qint16 frmRtuNetwork::FirstFreeImportLogical(qint16 device) {
  const qint16 n = entriesOf(CRemoteView(device), kImportPointType);
  std::vector<qint16> outside;
  const qint16 free = state_.FirstFreeImportLogical(device, n, &outside);
  reportOutside(outside, "imports", device, n);
  return free;
}

void frmRtuNetwork::ClearExport(qint16 slot) { state_.ClearExport(slot); }
void frmRtuNetwork::ClearImport(qint16 slot) { state_.ClearImport(slot); }

// --- the radio module --------------------------------------------------------------------------

qint16 frmRtuNetwork::ReadNimNetworkId() {
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return 0;
  const bool small = devfamily::isMarlix237(mParentView->KivType());
  ParameterList list{{{small ? qint16(20) : qint16(139), static_cast<qint16>(state_.mModuleLogical + 1),
                       small ? qint16(11) : qint16(12)},
                      {}}};
  try {
    if (FormFuncs::tellReadFailure(config->ReadValues(list)) != 0) return 0;
  } catch (const rt::Error&) {
    return 0;
  }
  const std::optional<double> v = rtunet::numericValueOf(list[0].value);
  return v ? static_cast<qint16>(static_cast<qint64>(std::llround(*v)) & 0xFF) : qint16(0);
}

bool frmRtuNetwork::ReadNimModeBit() {
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return false;
  const bool small = devfamily::isMarlix237(mParentView->KivType());
  ParameterList list{{{small ? qint16(20) : qint16(139), static_cast<qint16>(state_.mModuleLogical + 1),
                       small ? qint16(12) : qint16(13)},
                      {}}};
  try {
    if (FormFuncs::tellReadFailure(config->ReadValues(list)) != 0) return false;
  } catch (const rt::Error&) {
    return false;
  }
  const std::optional<double> v = rtunet::numericValueOf(list[0].value);
  return v && (static_cast<qint64>(std::llround(*v)) & 1) != 0;
}

// --- the PassThru edits --------------------------------------------------------------------------

void frmRtuNetwork::MarkComListChanged() {
  if (state_.mLoading) return;
  state_.mComListChanged = true;
  cmdButton(kApplyPassThruButton).setEnabled(true);
}

void frmRtuNetwork::SaveComListChanges() {
  ui::FormRef<frmRtuNetwork> self(this);
  Combo2().setVisible(false);
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  const std::optional<ValueType> type =
      config ? dictionaryType(*config, rtunet::kComListType, 16) : std::optional<ValueType>();
  const auto cell = [this](int r) {
    return ComList().Cols() > kPassThruColumn ? ComList().TextMatrix(r, kPassThruColumn) : QString();
  };
  // Without the parameter in the dictionary every edit is a write that cannot be made.
  const ParameterList writes =
      rtunet::passThruWrites(state_, cell, ComList().Rows(), type.value_or(ValueType{kDataTypeUINT8, 1}));
  if (!writes.empty() && !refusedReadOnly()) {
    qint16 rc = -1;
    try {
      rc = config && type ? FormFuncs::tellWriteFailure(config->WriteValues(writes)).code() : qint16(-1);
    } catch (const rt::Error&) {
      rc = -1;
    }
    if (!self) return;
    if (rc != 0) ui::msgBox(QStringLiteral("Save Commissioned List Data Changes FAILED."), ui::Buttons::OK, ui::Icon::Warning);
  }
  if (!self) return;
  state_.mComListChanged = false;
  cmdButton(kApplyPassThruButton).setEnabled(false);
}

void frmRtuNetwork::AskSaveComListChanges() {
  if (!state_.mComListChanged) return;
  ui::FormRef<frmRtuNetwork> self(this);
  if (ui::msgBox(QStringLiteral("Do you want to save Commissioned List data changes?"), ui::Buttons::YesNo,
                 ui::Icon::Question) == ui::Answer::Yes)
    SaveComListChanges();
  if (!self) return;
  state_.mComListChanged = false;
  cmdButton(kApplyPassThruButton).setEnabled(false);
  Combo2().setVisible(false);
  GetComList();
}

// --- the progress panel --------------------------------------------------------------------------

void frmRtuNetwork::ShowProgressPanel() {
  QWidget* over = viewport_ ? viewport_->viewport() : this;
  if (!progress_) {
    progress_ = new QWidget(over);
    progress_->setObjectName(QStringLiteral("picProgress"));
    progress_->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(progress_);
    auto* label = new QLabel(progress_);
    label->setObjectName(QStringLiteral("lbProgress"));
    progressBar_ = std::make_unique<ui::ProgressBar>(progress_);
    QProgressBar* bar = progressBar_->progressBar();
    bar->setObjectName(QStringLiteral("ProgressBar"));
    layout->addWidget(label);
    layout->addWidget(bar);
    // The opening's Cancel: the devices not yet asked are not waited for.
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), progress_);
    cancel->setObjectName(QStringLiteral("cmdProgressCancel"));
    cancel->setVisible(false);
    QObject::connect(cancel, &QPushButton::clicked, progress_, [this] { openingCancelled_ = true; });
    layout->addWidget(cancel, 0, Qt::AlignRight);
    progress_->resize(ui::twipsToPixels(5000), ui::twipsToPixels(900));
  }
  // Back from another tab's layout, it shows over the Design tab's canvas.
  if (progress_->parentWidget() != over) progress_->setParent(over);
  progress_->findChild<QLabel*>(QStringLiteral("lbProgress"))->clear();
  progressBar_->setMin(0);
  progressBar_->setMax(100);
  progressBar_->setValue(0);
  const int top = cmdButton(12).widget()->y() - progress_->height() - ui::twipsToPixels(120);
  progress_->move(ui::twipsToPixels(120), std::max(0, top));
  progress_->show();
  progress_->raise();
}

void frmRtuNetwork::placeProgressPanelOn(int tab) {
  if (!progress_) ShowProgressPanel();
  QGroupBox* area = control<ui::Frame>(QStringLiteral("frTab"), tab).groupBox();
  auto* grid = area ? qobject_cast<QGridLayout*>(area->layout()) : nullptr;
  if (!grid) return;
  // One row kept for it on each tab, below everything the tab shows.
  bool known = false;
  int row = area->property("progressRow").toInt(&known);
  if (!known) {
    row = grid->rowCount();
    area->setProperty("progressRow", row);
  }
  progress_->setParent(area);
  progress_->setMinimumWidth(std::min(ui::twipsToPixels(5000), std::max(0, area->width() - ui::twipsToPixels(240))));
  grid->addWidget(progress_, row, 0, 1, grid->columnCount(), Qt::AlignLeft);
  progress_->show();
}

// --- the close question --------------------------------------------------------------------------

int frmRtuNetwork::AskSaveNetworkChanges() {
  constexpr int kYes = 6, kNo = 7, kCancel = 2;
  if (!state_.mDesignChanged) return kNo;
  ui::FormRef<frmRtuNetwork> self(this);
  ui::bringToFront(this);
  SelectTab(kDesignTab);
  const std::shared_ptr<clsView> view = parentClsView();
  const bool treeClosing = view && shellServices().treeWindowUnloading(*view);
  const QString text = state_.mOnline
                           ? QStringLiteral("Changes have been made to the Network Configuration.\r\nThese changes will "
                                            "be lost if they are not Downloaded.\r\n\r\nDo you want to Download Changes?")
                           : QStringLiteral("Changes have been made to the Network Configuration.\r\nThese changes will "
                                            "be lost if they are not Saved.\r\n\r\nDo you want to Save Changes?");
  const ui::Answer a = ui::msgBox(text, treeClosing ? ui::Buttons::YesNo : ui::Buttons::YesNoCancel,
                                  ui::Icon::Question, QStringLiteral("WARNING"));
  if (!self) return kCancel;
  if (a == ui::Answer::Cancel) return kCancel;
  if (a != ui::Answer::Yes) return kNo;
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  bool kept = false;
  if (state_.mOnline) {
    // No to the warm start keeps the window, and its changes, open; so does
    // a download the design tells already cannot be carried out (said).
    if (RefuseUnwritableNetCfg(false) || !self) {
      kept = true;
    } else if (ConfirmWarmStart() != kYes) {
      kept = true;
    } else if (self) {
      // As the button runs it: under the window's operation, with its summary of failed devices.
      std::shared_ptr<app::LongOperation> operation = operation_;
      app::LongOperationRun run(*operation);
      kept = !run.started() || !DownloadChangesClick();
    }
  } else {
    kept = !SaveConfiguration(true, true);
  }
  if (self) ui::setScreenMousePointer(ui::MousePointer::Default);
  // A close that cannot be refused goes on; the changes are then lost, as the question said.
  return kept && !treeClosing ? kCancel : kYes;
}

