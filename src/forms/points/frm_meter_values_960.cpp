// The flagship meter values forms: the shared part (station units, the
// station's base compressibility, the period grid holding the bound boxes,
// display-only pages that stay lit while auto scan runs) and each form's
// binding table and opening rules.
#include "forms/points/frm_meter_values_960.h"
#include "formkit/write_failure.h"
#include "formkit/control_arrays.h"

#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "formkit/form_utils.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "forms/window_ids.h"
#include "views/views.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

namespace {

constexpr int kColumnTwips = 1575;
constexpr int kRowTwips = 375;
constexpr int kTwipsPerPixel = 15;
constexpr int kHeadPadding = 6;
constexpr int kValueWidth = 1400;
constexpr int kHeadCaptionWidth = 1800;
constexpr int kFactorWidth = 1600;
constexpr int kMaintenanceWidth = 3000;

const char* const kPeriodNames[MeterValuesForm::kPeriods] = {"Current Hour",  "Previous Hour",  "Today",      "Yesterday",
                                                             "Current Month", "Previous Month", "Accumulated"};
const char* const kQuantityCaptions[MeterValuesForm::kQuantities] = {"Uncorrected Volume", "Corrected Volume", "Energy",
                                                                     "Mass", "Flow Time"};
// The unit codes over the grid's quantities; flow time is in minutes.
constexpr int kQuantityUnits[MeterValuesForm::kQuantities] = {916, 916, 917, 925, 0};

// The first period of the Kiv960 layout ("Today"), whose cells stay empty
// where a box is hidden; the later periods read "n/a" there.
constexpr int kKiv960FirstPeriod = 2;
// The tab of the "Maintenance Flow" page, after "Values" and "Factors".
constexpr int kMaintenanceTab = 2;

ControlBinding tagText(qint16 pointType, int parameter) { return ControlBinding::parameter(pointType, parameter); }

QString captionName(int quantity) { return controlarray::kLabel + QString::number(quantity + 1); }

}  // namespace

// --- the shared part -----------------------------------------------------------------------

MeterValuesForm::MeterValuesForm(const QString& name, const QString& caption, qint16 meterPointType, int tagBox,
                                 Design design)
    : ShownValuesForm(name, caption, meterPointType, {.tagBoxIndex = tagBox, .autoScan = true, .copyPaste = false}),
      design_(std::move(design)) {
  showAlso(design_.valuesPointType);
}

ui::Grid& MeterValuesForm::PeriodGrid() const { return *grid_; }

ui::TextBox& MeterValuesForm::valueBox(int index, int parameter, const QString& caption, qint16 pointType) {
  ui::TextBox& b = box(index, Bind(), caption, kDisplay);
  if (parameter >= 0) bindControl(b, tagText(pointType < 0 ? design_.valuesPointType : pointType, parameter));
  b.setWidth(kValueWidth);
  return b;
}

ui::Label& MeterValuesForm::unitOf(int index, int unitCode, qint16 pointType) {
  sameRow();
  return addLabel(controlarray::kLabel, index, QString(),
                  tagText(pointType < 0 ? design_.valuesPointType : pointType, unitCode));
}

void MeterValuesForm::pressureTapOptions() {
  ui::Frame& hidden = beginFrame(controlarray::kFrame, 99, QStringLiteral("Hidden"));
  addOptionButton(controlarray::kOptionButton, 4, bindingOf(Bits{2, 255, 1}), QStringLiteral("Absolute"));
  addOptionButton(controlarray::kOptionButton, 5, bindingOf(Bits{2, 255, 0}), QStringLiteral("Gauge"));
  end();
  hidden.setVisible(false);
}

void MeterValuesForm::periodFrame() {
  beginFrame(controlarray::kFrame, 98, QStringLiteral("Accumulation"));
  grid_ = &addGrid(QStringLiteral("MSHFlexGrid"));
  // The column heads and the boxes wait in a frame of their own until the
  // layout of the device type puts them into the grid's heading and cells.
  ui::Frame& holder = beginFrame(controlarray::kFrame, 97);
  borderless(holder);
  for (int q = 0; q < kQuantities; ++q) {
    addLabel(captionName(q), -1, QString::fromLatin1(kQuantityCaptions[q]));
    if (kQuantityUnits[q] > 0) addLabel(controlarray::kLabel, q, QString(), tagText(design_.valuesPointType, kQuantityUnits[q]));
    else addLabel(controlarray::kLabel, q, QStringLiteral("Minutes"));
  }
  for (int q = 0; q < kQuantities; ++q) {
    for (int p = 0; p < kPeriods; ++p) {
      const int parameter = design_.periods[static_cast<size_t>(q)][static_cast<size_t>(p)];
      ui::TextBox& b = box(periodBox(q, p), Bind(), QString(), kDisplay);
      // The hours have no flow time: their cells read "n/a".
      if (parameter > 0) bindControl(b, tagText(design_.valuesPointType, parameter));
      else b.setVisible(false);
    }
  }
  end();
  holder.setVisible(false);
  end();
}

void MeterValuesForm::bindValue(int boxIndex, int parameter) {
  bindControl(TextBox(boxIndex), parameter > 0 ? tagText(design_.valuesPointType, parameter) : ControlBinding::none());
}

bool MeterValuesForm::movesAccumulated() const {
  const qint16 t = kivType();
  return (devfamily::isKiv960(t) && kivSeries() == 1 && versionAtLeast(QStringLiteral("3.10"))) ||
         devfamily::isKiv960L(t);
}

void MeterValuesForm::moveAccumulated(std::initializer_list<int> quantities) {
  for (int q : quantities) bindValue(periodBox(q, kAccumulated), design_.movedAccumulated[static_cast<size_t>(q)]);
}

void MeterValuesForm::resetFlags() {
  zbWarned_ = false;
  stationsRead_ = false;
}

void MeterValuesForm::beforeLoad() {
  // Each opening starts from the design's bindings: the rules of the device
  // then bind, rebind or unbind before the engine builds its definition.
  if (designBoxTags_.empty()) {
    for (int i = 0; i < ControlCount(); ++i) {
      ui::Control& c = Controls(i);
      if (c.Kind() == ui::ControlKind::TextBox && c.Index() >= 0)
        designBoxTags_.push_back({c.Index(), binding(c) ? *binding(c) : ControlBinding::none()});
    }
  }
  for (const auto& [index, tag] : designBoxTags_) bindControl(TextBox(index), tag);
  applyOpeningRules();
  showMaintenancePage();
  layoutPeriodGrid();
  stationsRead_ = loadStationUnits();
}

bool MeterValuesForm::loadStationUnits() {
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  if (!config) return false;
  const qint16 runs = config->NumPoints(pointType(), true);
  if (runs <= 0) {
    ui::msgBox(QString::fromLatin1(design_.noMetersText), ui::Buttons::OK, ui::Icon::Information);
    return false;
  }
  const qint16 stations = std::max<qint16>(config->NumPoints(meterruns::kStationPointType, true), 0);
  ParameterList list = stations_.rows(stations);
  for (qint16 r = 1; r <= runs; ++r) list.push_back({{pointType(), r, design_.stationParameter}, {}});
  if (FormFuncs::tellReadFailure(config->ReadValues(list)) != 0) {
    ui::msgBox(QStringLiteral("Read Station List - FAILED."), ui::Buttons::OK);
    return false;
  }
  stations_.take(list, 0, stations);
  meterStation_.clear();
  for (size_t r = list.size() - static_cast<size_t>(runs); r < list.size(); ++r) {
    const ParameterValue& station = list[r].value;
    meterStation_.push_back(station.isEmpty() || station.isReadFailed() ? 0 : static_cast<int>(leadingNumberOf(station)));
  }
  return true;
}

int MeterValuesForm::stationOfSelectedMeter() const {
  const int meter = ComboBox(0).ListIndex();
  if (meter < 0 || meter >= static_cast<int>(meterStation_.size())) return -1;
  const int station = meterStation_[static_cast<size_t>(meter)];
  return stations_.has(station) ? station : -1;
}

qint16 MeterValuesForm::unitsType() const { return stations_.units(stationOfSelectedMeter()); }

qint16 MeterValuesForm::pressureType() const { return OptionButton(5).Value() ? 0 : 1; }

void MeterValuesForm::setUnitLabels() { FormFuncs::SetUnitsLabels(*this, unitsType(), 0, pressureType()); }

void MeterValuesForm::updateDerivedControls() {
  setUnitLabels();
  refreshGridHeader();
  lockedCellsTakeNoFocus();
  updateCompressibility();
}

void MeterValuesForm::updateCompressibility() {
  ui::TextBox& zb = TextBox(design_.zbBox);
  const int station = stationOfSelectedMeter();
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  // A run whose station the device does not count has no Zb to show.
  if (station < 0 || !config) {
    zb.setText(QString());
    return;
  }
  try {
    ParameterList list{{{meterruns::kStationPointType, static_cast<qint16>(station + 1), meterruns::kStationZb}, {}}};
    if (FormFuncs::tellReadFailure(config->ReadValues(list)) != 0)
      throw rt::Error(0, QStringLiteral("The base compressibility of the station could not be read."));
    zb.setText(QString::number(leadingNumberOf(list[0].value), 'g', 15));
  } catch (const rt::Error& e) {
    zb.setText(QString());
    // Said once per opening: auto scan would say it on every tick.
    if (zbWarned_) return;
    zbWarned_ = true;
    ui::reportError(QStringLiteral("UpdateCompressibility: Error "), e, ui::Icon::Warning);
  }
}

void MeterValuesForm::flowRatesFrame(const std::array<Rate, 3>& rates, int firstUnitLabel) {
  beginFrame(controlarray::kFrame, 96, QStringLiteral("Current Flow Rates"));
  int unitLabel = firstUnitLabel;
  for (const Rate& r : rates) {
    valueBox(r.hourBox, r.hourParameter, QString::fromLatin1(r.caption));
    unitOf(unitLabel++, r.hourUnit);
    sameRow();
    valueBox(r.dayBox, r.dayParameter, QString());
    unitOf(unitLabel++, r.dayUnit);
  }
  end();
}

void MeterValuesForm::maintenancePage(const Head& left, const Head& right, const std::array<int, 4>& boxes) {
  maintenanceBoxes_ = boxes;
  beginPage(QStringLiteral("Maintenance Flow"));
  beginFrame(controlarray::kFrame, 93, QStringLiteral("Accumulation"));
  beginRow();
  addLabel(controlarray::kLabel, 36, QString()).setWidth(kValueWidth);
  for (const Head& h : {left, right})
    addLabel(controlarray::kLabel, h.label, h.caption, h.unitCode > 0 ? tagText(design_.valuesPointType, h.unitCode) : ControlBinding::none())
        .setWidth(kMaintenanceWidth);
  end();
  // The uncorrected flow in the left column, the corrected in the right.
  valueBox(boxes[0], 47, QStringLiteral("Current :")).setWidth(kMaintenanceWidth);
  sameRow();
  valueBox(boxes[1], 46, QString()).setWidth(kMaintenanceWidth);
  valueBox(boxes[2], 49, QStringLiteral("Previous :")).setWidth(kMaintenanceWidth);
  sameRow();
  valueBox(boxes[3], 48, QString()).setWidth(kMaintenanceWidth);
  end();
  endPage();
}

void MeterValuesForm::showMaintenancePage() {
  const bool maintenance = devfamily::isKiv960L(kivType());
  SSTab().setTabVisible(kMaintenanceTab, maintenance);
  if (!maintenance)
    for (int b : maintenanceBoxes_) bindValue(b, 0);
}

void MeterValuesForm::finishDisplay() {
  finish();
  cmdButton(kButtonOK).setVisible(false);
  cmdButton(kButtonApply).setVisible(false);
  cmdButton(kButtonApply).setEnabled(false);
}

// --- the period grid ------------------------------------------------------------------------

void MeterValuesForm::layoutPeriodGrid() {
  const qint16 t = kivType();
  const bool kiv960 = devfamily::isKiv960(t);
  const bool named = kiv960 || devfamily::isKiv960L(t);
  const int firstPeriod = kiv960 ? kKiv960FirstPeriod : 0;
  std::vector<int> columns;
  if (kiv960) columns = design_.kiv960Quantities;
  else
    for (int q = 0; q < kQuantities; ++q) columns.push_back(q);

  // The boxes outside the layout are neither shown nor read.
  for (int q = 0; q < kQuantities; ++q) {
    const bool shownColumn = std::find(columns.begin(), columns.end(), q) != columns.end();
    Label(q).setVisible(shownColumn);
    control<ui::Label>(captionName(q), -1).setVisible(shownColumn);
    for (int p = 0; p < kPeriods; ++p) {
      if (shownColumn && p >= firstPeriod) continue;
      TextBox(periodBox(q, p)).setVisible(false);
      unbindControl(TextBox(periodBox(q, p)));
    }
  }
  // The grid's cells take their boxes once: a cell given another widget
  // would destroy the box it holds.
  if (gridLaidOut_) return;
  gridLaidOut_ = true;
  columns_ = columns;
  ui::Grid& g = *grid_;
  const int rows = kPeriods - firstPeriod;
  const int cols = static_cast<int>(columns.size()) + 1;
  g.setCols(cols);
  g.setFixedCols(1);
  g.setRows(rows);
  g.setFixedRows(0);
  QTableWidget* table = g.tableWidget();
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setFocusPolicy(Qt::NoFocus);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette palette = table->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  table->setPalette(palette);
  for (int c = 0; c < cols; ++c) g.setColWidth(c, kColumnTwips);
  for (int r = 0; r < rows; ++r) {
    g.setRowHeight(r, kRowTwips);
    const int period = firstPeriod + r;
    // The PV4400 keeps the designed grid: no period names, no "n/a".
    if (named) g.setTextMatrix(r, 0, QString::fromLatin1(kPeriodNames[period]));
    for (int c = 1; c < cols; ++c) {
      if (named && (r > 0 || !kiv960)) g.setTextMatrix(r, c, QStringLiteral("n/a"));
      ui::TextBox& b = TextBox(periodBox(columns[static_cast<size_t>(c - 1)], period));
      if (auto* edit = qobject_cast<QLineEdit*>(b.widget())) edit->setFrame(false);
      b.widget()->setMinimumWidth(0);
      b.widget()->setMaximumWidth(QWIDGETSIZE_MAX);
      // Each box sits in a cell of its own that shows the cell's text through
      // it: the grid shows its cell widgets, but a box the form or the engine
      // hides stays hidden over its "n/a".
      const bool shown = b.Visible();
      auto* holder = new QWidget();
      auto* layout = new QHBoxLayout(holder);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addWidget(b.widget());
      table->setCellWidget(r, c, holder);
      b.setVisible(shown);
    }
  }
  refreshGridHeader();
  lockedCellsTakeNoFocus();
}

void MeterValuesForm::lockedCellsTakeNoFocus() {
  // A locked value of the grid only shows: neither Tab nor a click stops on it.
  if (!grid_) return;
  QTableWidget* table = grid_->tableWidget();
  for (int r = 0; r < table->rowCount(); ++r)
    for (int c = 1; c < table->columnCount(); ++c)
      if (ui::TextBox* b = boxInCell(r, c)) b->widget()->setFocusPolicy(b->Locked() ? Qt::NoFocus : Qt::StrongFocus);
}

ui::TextBox* MeterValuesForm::boxInCell(int row, int col) const {
  if (!grid_) return nullptr;
  QWidget* holder = grid_->tableWidget()->cellWidget(row, col);
  if (!holder) return nullptr;
  for (int q = 0; q < kQuantities; ++q) {
    for (int p = 0; p < kPeriods; ++p) {
      ui::TextBox& b = TextBox(periodBox(q, p));
      if (b.widget()->parentWidget() == holder) return b.Visible() ? &b : nullptr;
    }
  }
  return nullptr;
}

void MeterValuesForm::refreshGridHeader() {
  if (!grid_ || columns_.empty()) return;
  QStringList heads{QString()};
  for (int q : columns_)
    heads << control<ui::Label>(captionName(q), -1).Caption() + QLatin1Char('\n') + Label(q).Caption();
  grid_->showHeader(heads);
  QTableWidget* table = grid_->tableWidget();
  // The data columns are alike and wide enough for their longest head.
  const QFontMetrics metrics(table->horizontalHeader()->font());
  int widest = kColumnTwips / kTwipsPerPixel;
  for (const QString& head : heads)
    for (const QString& line : head.split(QLatin1Char('\n')))
      widest = std::max(widest, metrics.horizontalAdvance(line) + 2 * kHeadPadding);
  for (int c = 1; c < table->columnCount(); ++c) table->setColumnWidth(c, widest);
  int height = 2 * table->frameWidth() + table->horizontalHeader()->sizeHint().height();
  for (int r = 0; r < table->rowCount(); ++r) height += table->rowHeight(r);
  int width = 2 * table->frameWidth();
  for (int c = 0; c < table->columnCount(); ++c) width += table->columnWidth(c);
  table->setFixedSize(width, height);
}

void MeterValuesForm::cmdButtonClick(int index) {
  if (index == kButtonCancel && stopTicks()) {
    mCloseRequested = true;
    return;
  }
  PointForm::cmdButtonClick(index);
}

// --- the orifice meter values -----------------------------------------------------------------

namespace {

MeterValuesForm::Design orificeDesign() {
  MeterValuesForm::Design d;
  d.valuesPointType = 114;
  d.stationParameter = 11;
  d.zbBox = 52;
  d.periods = {{{65, 66, 53, 54, 55, 56, 57},
                {59, 60, 19, 20, 21, 22, 23},
                {61, 62, 29, 30, 31, 32, 33},
                {63, 64, 36, 37, 38, 39, 40},
                {0, 0, 24, 25, 26, 27, 28}}};
  d.movedAccumulated = {58, 42, 44, 45, 43};
  d.kiv960Quantities = {1, 2, 3, 4};
  d.noMetersText = "There are no orifice meter runs on this device.";
  return d;
}

MeterValuesForm::Design linearDesign() {
  MeterValuesForm::Design d;
  d.valuesPointType = 116;
  d.stationParameter = 10;
  d.zbBox = 48;
  d.periods = {{{56, 57, 27, 28, 29, 30, 31},
                {50, 51, 12, 13, 14, 15, 16},
                {52, 53, 22, 23, 24, 25, 26},
                {54, 55, 36, 37, 38, 39, 40},
                {0, 0, 17, 18, 19, 20, 21}}};
  d.movedAccumulated = {44, 41, 43, 45, 42};
  d.kiv960Quantities = {0, 1, 2, 3, 4};
  d.noMetersText = "There are no linear meter runs on this device.";
  return d;
}

}  // namespace

bool frmMeterValuesOrifice_960::showsDpFpwl(const QString& version) {
  return rt::versionAtLeast(version, QStringLiteral("3.04"));
}

int frmMeterValuesOrifice_960::upstreamTemperatureParameter(qint16 kivType, qint16 series, const QString& version) {
  if (devfamily::isKiv960L(kivType)) return 50;
  if (devfamily::isKiv960(kivType) && series == 1 && rt::versionAtLeast(version, QStringLiteral("3.10"))) return 46;
  if (devfamily::isPv4400(kivType) && rt::versionAtLeast(version, QStringLiteral("2.20"))) return 46;
  return 0;
}

frmMeterValuesOrifice_960::frmMeterValuesOrifice_960()
    : MeterValuesForm(win::frmMeterValuesOrifice_960.toString(), QStringLiteral("Orifice Meter Values"), 113, 44,
                      orificeDesign()) {
  pointSelector(QStringLiteral("Meter :"), QStringLiteral("Tag :"));
  makeDisplayOnly(TextBox(44));
  beginFrame(controlarray::kFrame, 0);
  borderless(Frame(0));
  valueBox(35, 1, QStringLiteral("Description :"), 113);
  valueBox(45, 26, QStringLiteral("Differential Pressure :"), 113);
  unitOf(40, 901, 113);
  valueBox(39, 28, QStringLiteral("Static Pressure :"), 113);
  unitOf(41, 902, 113);
  valueBox(38, 30, QStringLiteral("Temperature :"), 113);
  unitOf(42, 903, 113);
  end();
  pressureTapOptions();

  beginPage(QStringLiteral("Values"));
  periodFrame();
  flowRatesFrame({{{"Volume :", 53, 2, 912, 54, 0, 911},
                  {"Energy :", 56, 3, 914, 57, 1, 913},
                  {"Mass :", 37, 35, 923, 36, 34, 924}}}, 20);
  endPage();

  beginPage(QStringLiteral("Factors"));
  // Two columns of factors, row by row.
  valueBox(60, 4, QStringLiteral("hwPf :"));
  sameRow();
  valueBox(46, 41, QStringLiteral("DP Fpwl :"));
  valueBox(61, 5, QStringLiteral("CdFT :"));
  sameRow();
  valueBox(69, 18, QStringLiteral("SP Fpwl :"));
  valueBox(62, 6, QStringLiteral("Ev :"));
  sameRow();
  valueBox(70, 17, QStringLiteral("Upstream Static Pressure :"));
  unitOf(30, 907);
  valueBox(63, 7, QStringLiteral("Y :"));
  sameRow();
  valueBox(71, 15, QStringLiteral("Density :"));
  unitOf(31, 915);
  valueBox(64, 9, QStringLiteral("Zf1 :"));
  sameRow();
  valueBox(72, 8, QStringLiteral("Orifice Diameter :"));
  unitOf(32, 918);
  valueBox(65, 10, QStringLiteral("Fpb :"));
  sameRow();
  valueBox(73, 13, QStringLiteral("Pipe Diameter :"));
  unitOf(33, 918);
  valueBox(66, 11, QStringLiteral("Ftb :"));
  sameRow();
  valueBox(74, 14, QStringLiteral("Beta :"));
  valueBox(67, 12, QStringLiteral("Multiplier :"));
  sameRow();
  valueBox(47, 50, QStringLiteral("Upstream Temperature :"));
  unitOf(48, 903);
  valueBox(68, 16, QStringLiteral("Reynolds :"));
  valueBox(52, -1, QStringLiteral("Zb :"));
  endPage();

  maintenancePage({34, QStringLiteral("Uncorrected"), 0}, {37, QString(), 916}, {40, 41, 42, 43});
  finishDisplay();
}

void frmMeterValuesOrifice_960::applyOpeningRules() {
  const qint16 t = kivType();
  const QString v = protocolVersion();
  const bool dpFpwl = showsDpFpwl(v);
  TextBox(46).setVisible(dpFpwl);
  if (!dpFpwl) bindValue(46, 0);
  const int upstream = upstreamTemperatureParameter(t, kivSeries(), v);
  TextBox(47).setVisible(upstream > 0);
  Label(48).setVisible(upstream > 0);
  bindValue(47, upstream);
  if (movesAccumulated()) {
    if (devfamily::isKiv960L(t)) moveAccumulated({0, 1, 2, 3, 4});
    else moveAccumulated({1, 2, 3, 4});
  }
}

// --- the linear meter values ------------------------------------------------------------------

bool frmMeterValuesTurbine_960::showsMassCaptions(qint16 kivType, const QString& version, int meterType) {
  const bool knowsMeterTypes = (devfamily::isKiv960(kivType) && rt::versionAtLeast(version, QStringLiteral("1.50"))) ||
                               devfamily::isKiv960L(kivType) || devfamily::isPv4400(kivType);
  return knowsMeterTypes && meterType == 1;
}

frmMeterValuesTurbine_960::frmMeterValuesTurbine_960()
    : MeterValuesForm(win::frmMeterValuesTurbine_960.toString(), QStringLiteral("Linear Meter Values"), 115, 41,
                      linearDesign()) {
  pointSelector(QStringLiteral("Meter :"), QStringLiteral("Tag :"));
  makeDisplayOnly(TextBox(41));
  beginFrame(controlarray::kFrame, 0);
  borderless(Frame(0));
  beginRow();
  addLabel(controlarray::kLabel, 13, QStringLiteral("Description :")).setWidth(kHeadCaptionWidth);
  valueBox(42, 1, QString(), 115).setWidth(2 * kValueWidth);
  end();
  // The flow's caption and units by the run's meter type, in the same places.
  beginRow();
  addLabel(controlarray::kLabel, 14, QStringLiteral("Uncorrected Flow :")).setWidth(kHeadCaptionWidth);
  addLabel(controlarray::kLabel, 15, QStringLiteral("Mass Flow :")).setWidth(kHeadCaptionWidth);
  Label(15).setVisible(false);
  valueBox(43, 14, QString(), 115);
  addLabel(controlarray::kLabel, 16, QString(), tagText(115, 911));
  addLabel(controlarray::kLabel, 17, QString(), tagText(115, 923)).setVisible(false);
  end();
  beginRow();
  addLabel(controlarray::kLabel, 18, QStringLiteral("Static Pressure :")).setWidth(kHeadCaptionWidth);
  valueBox(45, 16, QString(), 115);
  addLabel(controlarray::kLabel, 19, QString(), tagText(115, 902));
  end();
  beginRow();
  addLabel(controlarray::kLabel, 20, QStringLiteral("Temperature :")).setWidth(kHeadCaptionWidth);
  valueBox(46, 18, QString(), 115);
  addLabel(controlarray::kLabel, 21, QString(), tagText(115, 903));
  end();
  // The run's meter type decides the flow captions; it is read, never shown.
  valueBox(44, 49, QString(), 115).setVisible(false);
  end();
  pressureTapOptions();

  beginPage(QStringLiteral("Values"));
  periodFrame();
  flowRatesFrame({{{"Corrected Volume :", 35, 2, 912, 36, 0, 911},
                  {"Energy :", 37, 3, 914, 38, 1, 913},
                  {"Mass :", 39, 35, 923, 40, 34, 924}}}, 22);
  endPage();

  beginPage(QStringLiteral("Factors"));
  valueBox(47, 7, QStringLiteral("Zf1 :"));
  sameRow();
  valueBox(51, 4, QStringLiteral("Pressure Multiplier :"));
  valueBox(48, -1, QStringLiteral("Zb :"));
  sameRow();
  valueBox(52, 5, QStringLiteral("Temperature Multiplier :"));
  valueBox(49, 10, QStringLiteral("Density :"));
  unitOf(30, 915);
  sameRow();
  valueBox(53, 6, QStringLiteral("Compressibility Multiplier :"));
  valueBox(50, 11, QStringLiteral("Fpwl :"));
  sameRow();
  valueBox(54, 8, QStringLiteral("Multiplier Value :"));
  valueBox(55, 9, QStringLiteral("Pulses Accumulated :"));
  endPage();

  maintenancePage({37, QString(), 916}, {38, QString(), 916}, {56, 58, 57, 59});
  finishDisplay();
}

void frmMeterValuesTurbine_960::applyOpeningRules() {
  if (movesAccumulated()) moveAccumulated({0, 1, 2, 3, 4});
}

void frmMeterValuesTurbine_960::setUnitLabels() {
  const bool mass = showsMassCaptions(kivType(), protocolVersion(), static_cast<int>(rt::val(TextBox(44).Text())));
  Label(14).setVisible(!mass);
  Label(16).setVisible(!mass);
  Label(15).setVisible(mass);
  Label(17).setVisible(mass);
  MeterValuesForm::setUnitLabels();
}
