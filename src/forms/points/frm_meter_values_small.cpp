// The meter values of the 237, the mid series and the single-box series:
// the shared display part (layout by meter kind, unit captions, the squared
// compressibility multiplier, pages that stay lit under auto scan, a Cancel
// during a read carried out when it ends) and each member's binding table.
#include "forms/points/frm_meter_values_small.h"

#include "dictionary/form_funcs_values.h"
#include "formkit/control_arrays.h"
#include "formkit/form_utils.h"
#include "runtime/version_text.h"
#include "forms/window_ids.h"
#include "views/views.h"

#include "dictionary/device_types.h"
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <algorithm>
#include <cmath>

namespace {

using controlarray::kFrame;
using controlarray::kLabel;
using controlarray::kTextBox;

// The accumulation's head labels and its boxes share this width, so a head stays above its column;
// a change to one of the two would shift the grid.
constexpr int kValueWidth = 1300;
constexpr int kRowCaptionWidth = 1500;
constexpr int kUnitWidth = 1300;

// The order is the row number: accumulationBox(column, row), Column::tags[row] and the five
// parameters from totals() all follow it, so Today is row 0 and Accumulated is row 4.
const char* const kPeriods[5] = {"Today :", "Yesterday :", "Month :", "Prev Month :", "Accumulated :"};

const QString kNotUsed = QStringLiteral("Not Used");
// The captions of the accumulation's rows (0 to 4) and the corner over them (5).
const QString kPeriodLabel = QStringLiteral("lblPeriod");

}  // namespace

// --- the shared part ---------------------------------------------------------------------

SmallMeterValues::SmallMeterValues(const QString& name, qint16 meterPointType)
    : ShownValuesForm(name, QStringLiteral("Meter Values"), meterPointType,
                {.tagBoxIndex = kTagBox,
                 .autoScan = true,
                 .copyPaste = false,
                 // The close box during an Update read closes when the read ends.
                 .closeAfterUpdate = true,
                 .afterButton = [this](int) {
                   // Runs after a button's work ends and acts when cmdButtonClick noted a Cancel
                   // during the Update read. The flag is cleared before Unload(), so one request
                   // closes the form once.
                   if (!closeAfterUpdate_) return;
                   closeAfterUpdate_ = false;
                   Unload();
                 }}) {}

// The common builder of the visible boxes: bound, display only and of standard width. An empty
// caption leaves the box without a row caption, as in the accumulation grid. The box is returned
// so that a caller can widen it, as the descriptions do with three times the width.
ui::TextBox& SmallMeterValues::valueBox(int index, const ControlBinding& binding, const QString& caption) {
  ui::TextBox& b = addTextBox(kTextBox, index, binding, caption);
  if (!caption.isEmpty()) setRowCaption(b, caption);
  makeDisplayOnly(b);
  b.setWidth(kValueWidth);
  return b;
}

// The box has no binding, so its text comes from code: the text given here, or a later setText
// such as the one in showCompressibility.
ui::TextBox& SmallMeterValues::fixedBox(int index, const QString& caption, const QString& text) {
  ui::TextBox& b = valueBox(index, ControlBinding::none(), caption);
  b.setText(text);
  return b;
}

namespace {

ControlBinding p(int pointType, int parameter) { return ControlBinding::parameter(pointType, parameter); }

}  // namespace

// Packs one accumulation column. The index picks both the head label and the boxes, and t runs
// from Today to Accumulated. A null caption leaves the head's text to its unit binding.
SmallMeterValues::Column SmallMeterValues::column(int index, const char* caption, const ControlBinding& unit,
                                                  const std::array<ControlBinding, 5>& t) {
  return Column{index, caption, unit, {t[0], t[1], t[2], t[3], t[4]}};
}

// Relies on the five periods lying in consecutive parameters, in the order of kPeriods: totals(47,
// 36) gives 36 for Today, 37 for Yesterday, up to 40 for Accumulated.
std::array<ControlBinding, 5> SmallMeterValues::totals(qint16 pointType, int first) {
  return {p(pointType, first), p(pointType, first + 1), p(pointType, first + 2), p(pointType, first + 3),
          p(pointType, first + 4)};
}

// Builds rows from a table, in table order. A null caption gives a bare box and a negative
// unitLabel gives no units caption. For example {9, 0, nullptr, 6, 911, true} puts box 9, bound to
// parameter 0, beside the previous control, with label 6 bound to unit code 911.
void SmallMeterValues::valueRows(qint16 pointType, std::initializer_list<ValueRow> rows) {
  for (const ValueRow& r : rows) {
    if (r.besideLast) sameRow();
    valueBox(r.box, p(pointType, r.parameter), r.caption ? QString::fromLatin1(r.caption) : QString());
    if (r.unitLabel >= 0) unitLabel(r.unitLabel, p(pointType, r.unitParameter));
  }
}

// Joins the row of the control added just before it, so it must be called directly after its box.
ui::Label& SmallMeterValues::unitLabel(int index, const ControlBinding& binding) {
  sameRow();
  // As wide as the longest unit text, so that another run's units move nothing.
  ui::Label& l = addLabel(kLabel, index, QString(), binding);
  l.setWidth(kUnitWidth);
  return l;
}

// A box for the code rather than the user: it is bound like the others, and methods such as
// updateUnitsLabels take its text after a read.
void SmallMeterValues::hiddenBox(int index, const ControlBinding& binding) {
  addTextBox(kTextBox, index, binding).setVisible(false);
}

// Brings flag bits into option buttons that the code queries with OptionButton(index).Value(). The
// frame is hidden as a whole, but its buttons keep their bindings, so their indexes are what the
// layout rules depend on.
void SmallMeterValues::hiddenSelectors(int frameIndex, const QString& caption, std::initializer_list<Selector> options) {
  ui::Frame& frame = beginFrame(kFrame, frameIndex, caption);
  for (const Selector& s : options)
    addOptionButton(controlarray::kOptionButton, s.index, s.binding, QString::fromLatin1(s.caption));
  end();
  frame.setVisible(false);
}

// Builds a head row and five period rows. Labels and boxes are numbered by c.column and not by
// position in the list, so a form may leave a column out: the run layout passes 0, 1, 2 and 4, and
// Minutes keeps the same numbers as on the 237.
void SmallMeterValues::accumulationFrame(int frameIndex, std::initializer_list<Column> columns) {
  beginFrame(kFrame, frameIndex, QStringLiteral("Accumulation"));
  beginRow();
  // An empty corner as wide as the row captions, which puts the first head over the first column
  // of boxes.
  addLabel(kPeriodLabel, 5, QString()).setWidth(kRowCaptionWidth);
  for (const Column& c : columns)
    addLabel(kLabel, kFirstHeadLabel + c.column, QString::fromLatin1(c.caption ? c.caption : ""), c.unit)
        .setWidth(kValueWidth);
  end();
  for (int row = 0; row < 5; ++row) {
    beginRow();
    addLabel(kPeriodLabel, row, QString::fromLatin1(kPeriods[row])).setWidth(kRowCaptionWidth);
    for (const Column& c : columns) valueBox(accumulationBox(c.column, row), c.tags[row], QString());
    end();
  }
  end();
}

// One box serves both meter kinds, with two unit labels of which one shows. The captions and label
// numbers are kept for setMeterTypeLayout, which swaps them. The row starts out in its orifice
// form.
void SmallMeterValues::flowInputRow(const ControlBinding& flowTag, const QString& orificeCaption, int orificeUnit,
                                    const ControlBinding& orificeUnitTag, const QString& turbineCaption, int turbineUnit,
                                    const ControlBinding& turbineUnitTag) {
  orificeCaption_ = orificeCaption;
  turbineCaption_ = turbineCaption;
  ui::TextBox& flow = valueBox(kFlowBox, flowTag, orificeCaption);
  // The caption column holds either caption: a change of meter kind moves nothing.
  if (QLabel* caption = flow.captionLabel()) {
    const QFontMetrics metrics(caption->font());
    // The wider of the two captions sets the minimum width, with room for the label's margins and
    // indent and a few pixels to spare.
    caption->setMinimumWidth(std::max(metrics.horizontalAdvance(orificeCaption), metrics.horizontalAdvance(turbineCaption)) +
                             2 * caption->margin() + caption->indent() + 4);
  }
  unitLabel(orificeUnit, orificeUnitTag);
  unitLabel(turbineUnit, turbineUnitTag).setVisible(false);
  // The order matters: setMeterTypeLayout takes entry 0 as the orifice's label and entry 1 as the
  // turbine's, and leaves the labels alone while the list does not hold two.
  flowUnitLabels_ = {orificeUnit, turbineUnit};
}

// Called last by the constructors, once the pages, frames and hidden selectors have been added.
void SmallMeterValues::finishDisplay() {
  finish();
  cmdButton(kButtonOK).setVisible(false);
  cmdButton(kButtonApply).setVisible(false);
  cmdButton(kButtonApply).setEnabled(false);
}

// While fixWindowSize measures, the forced kind wins over the device's. Otherwise the kind is read
// from the orifice button alone, so a state with that button off counts as turbine.
bool SmallMeterValues::turbineLayout() const {
  if (forcedTurbine_) return *forcedTurbine_;
  return !OptionButton(orificeOption_).Value();
}

// Gives 0 for US and 1 for metric, the number that SetUnitsLabels takes. It tests the US button
// alone, so US off means metric.
int SmallMeterValues::unitsSystem() const { return OptionButton(usOption_).Value() ? 0 : 1; }

// Multiplies in single precision and prints seven significant digits, which hides the rounding
// noise of a float: "1.01" gives about 1.0200999 in single precision and is shown as "1.0201".
QString SmallMeterValues::squaredInSingle(const QString& factor) {
  const auto f = static_cast<float>(FormFuncs::StringToDouble(factor));
  const float square = f * f;
  return QString::number(static_cast<double>(square), 'g', 7);
}

// buildRunLayout makes this box without a binding, so a read does not refresh it. The forms that
// use that layout call this from updateUnitsLabels with the factor their hidden box has just
// received.
void SmallMeterValues::showCompressibility(const QString& fpv) {
  TextBox(kCompressibilityBox).setText(squaredInSingle(fpv));
}

// Switches the visible controls between orifice and turbine. It runs after reads and also twice
// during measuring, so it sets each state outright and does not depend on what was shown before.
void SmallMeterValues::setMeterTypeLayout() {
  const bool turbine = turbineLayout();
  // The frame that goes is hidden before the other shows: never both at once, so the window never widens.
  const int going = turbine ? orificeFactors_ : turbineFactors_;
  // A negative frame number means that the form has no such frame, and the switch then skips it.
  const int coming = turbine ? turbineFactors_ : orificeFactors_;
  if (going >= 0) Frame(going).setVisible(false);
  if (coming >= 0) Frame(coming).setVisible(true);
  // The uncorrected column belongs to the turbine variant of the accumulation.
  if (findControl(kLabel, kFirstHeadLabel)) Label(kFirstHeadLabel).setVisible(turbine);
  // The boxes are looked up first because a form may be built without an uncorrected column.
  for (int row = 0; row < 5; ++row)
    if (findControl(kTextBox, accumulationBox(kUncorrectedColumn, row)))
      TextBox(accumulationBox(kUncorrectedColumn, row)).setVisible(turbine);
  const QString& caption = turbine ? turbineCaption_ : orificeCaption_;
  setRowCaption(TextBox(kFlowBox), caption);
  if (flowUnitLabels_.size() == 2) {
    // Hidden before the other label shows, for the same reason as the factor frames: the two would
    // otherwise share the row for a moment and widen it.
    Label(flowUnitLabels_[turbine ? 0 : 1]).setVisible(false);
    Label(flowUnitLabels_[turbine ? 1 : 0]).setVisible(true);
  }
}

// The layout rules are partly shared, while the unit captions are left to each form's own
// updateUnitsLabels, which also fills in the values computed from hidden boxes.
void SmallMeterValues::updateDerivedControls() {
  setMeterTypeLayout();
  updateUnitsLabels();
}

void SmallMeterValues::showEvent(QShowEvent* event) {
  PointForm::showEvent(event);
  // Measured once shown, when every layout answers for what it holds.
  if (!sizeFixed_) fixWindowSize();
}

// Lays the form out for each meter kind in turn and fixes the window at the largest width and
// height found, so that choosing another run does not resize it. Layouts of 600 by 400 and 500 by
// 450 would give 600 by 450. The flag is set first, so that a show event arriving meanwhile does
// not start a second measurement.
void SmallMeterValues::fixWindowSize() {
  sizeFixed_ = true;
  QSize most(0, 0);
  for (bool turbine : {false, true}) {
    forcedTurbine_ = turbine;
    setMeterTypeLayout();
    // Each layout asked anew for the room of what it now shows.
    for (QLayout* l : findChildren<QLayout*>()) l->invalidate();
    // Without activating the layout again, the size hints below could still be those of the
    // previous meter kind.
    if (layout()) layout()->activate();
    most = most.expandedTo(sizeHint()).expandedTo(minimumSizeHint());
  }
  // The loop ends on the turbine layout. The forced kind must be dropped before the next call, so
  // that the selectors decide again and the form shows the real meter kind.
  forcedTurbine_.reset();
  setMeterTypeLayout();
  if (most.isValid()) setFixedSize(most);
}

// Cancel has three outcomes. If stopTicks() reports a running tick, a close is requested for its
// end; if an Update read is running, the close is left to the afterButton handler set in the
// constructor; otherwise the click goes to PointForm like that of any other button.
void SmallMeterValues::cmdButtonClick(int index) {
  if (index == kButtonCancel) {
    if (stopTicks()) {
      mCloseRequested = true;
      return;
    }
    // Cancel while Update reads: the form closes when the read ends.
    if (busy_ && runningButton() == kButtonUpdate) {
      closeAfterUpdate_ = true;
      return;
    }
  }
  PointForm::cmdButtonClick(index);
}

// --- the 237 ------------------------------------------------------------------------------

frmMeterValues_230::frmMeterValues_230() : SmallMeterValues(win::frmMeterValues_230.toString(), 46) {
  // The form selects by point type 46, but most values come from 47, and the units system comes
  // from 15, so both must be loaded along with it.
  showAlso(47);
  showAlso(15);
  pointSelector(QStringLiteral("Meter :"), QStringLiteral("Tag :"));
  makeDisplayOnly(TextBox(kTagBox));
  beginFrame(kFrame, 0);
  borderless(Frame(0));
  valueBox(2, ControlBinding::parameter(46, 1), QStringLiteral("Description :")).setWidth(3 * kValueWidth);
  // Both meter kinds read the same parameter 51; the caption and the unit code (901 or 939) tell
  // the differential pressure from the uncorrected flow.
  flowInputRow(ControlBinding::parameter(46, 51), QStringLiteral("Differential Pressure :"), 1, ControlBinding::parameter(46, 901), QStringLiteral("Uncorrected Flow :"), 2,
               ControlBinding::parameter(46, 939));
  valueRows(46, {{4, 52, "Static Pressure :", 3, 902}, {5, 53, "Temperature :", 4, 903}});
  valueBox(6, ControlBinding::parameter(47, 72), QStringLiteral("Active Flow Calculation :")).setWidth(3 * kValueWidth);
  valueBox(7, ControlBinding::parameter(47, 73), QStringLiteral("Active Properties Calculation :")).setWidth(3 * kValueWidth);
  end();
  // In place of both tabs while a User C program calculates the run's flows.
  ui::Frame& userC = beginFrame(kFrame, kUserCPanel);
  addLabel(kLabel, 40,
           QStringLiteral("The meter run flows are being calculated by a User C program.  See the Values display "
                          "associated with the User C program."));
  end();
  // Stays hidden until setMeterTypeLayout finds option 8 on, and then replaces the tabs.
  userC.setVisible(false);

  // Several groups may test different bits of one parameter. With parameter 2 of type 46 at 130,
  // which is 128 + 2, mask 2 turns on Trb and mask 128 turns on ISO. The layout rules refer to the
  // buttons by index: 0 for US, 4 for ISO and 8 for User C.
  hiddenSelectors(50, QStringLiteral("Units"), {{0, "US", ControlBinding::bits(15, 25, 255, 0, 1)}, {1, "Metric", ControlBinding::bits(15, 25, 255, 1, 1)}});
  hiddenSelectors(51, QStringLiteral("AGA"), {{2, "Trb", ControlBinding::bits(46, 2, 2, 2)}, {3, "Orf", ControlBinding::bits(46, 2, 2, 0)}});
  hiddenSelectors(52, QStringLiteral("Calc"), {{4, "ISO", ControlBinding::bits(46, 2, 128, 128)}, {5, "AGA", ControlBinding::bits(46, 2, 128, 0)}});
  hiddenSelectors(53, QStringLiteral("Calc"), {{6, "Gas", ControlBinding::bits(46, 86, 1, 0)}, {7, "Liquid", ControlBinding::bits(46, 86, 1, 1)}});
  hiddenSelectors(54, QStringLiteral("Flow Calc"), {{8, "User C", ControlBinding::bits(47, 68, 1, 1)}, {9, "Firmware", ControlBinding::bits(47, 68, 1, 0)}});
  hiddenSelectors(55, QStringLiteral("UnitsType"), {{10, "Mass", ControlBinding::bits(46, 4, 64, 0)}, {11, "Volume", ControlBinding::bits(46, 4, 64, 64)}});
  hiddenSelectors(56, QStringLiteral("Pressure"), {{12, "Gauge", ControlBinding::bits(46, 4, 8, 0)}, {13, "Absolute", ControlBinding::bits(46, 4, 8, 8)}});

  // Read by updateUnitsLabels to choose between the Orifice and Venturi captions. The hidden box
  // numbers belong to each form: box 67 holds another value on the 452.
  hiddenBox(67, ControlBinding::parameter(46, 88));
  hiddenBox(65, ControlBinding::parameter(47, 12));

  beginPage(QStringLiteral("Values"));
  beginFrame(kFrame, 2, QStringLiteral("Current Flow Rates"));
  valueRows(47, {{8, 2, "Volume", 5, 912}, {9, 0, nullptr, 6, 911, true}, {10, 3, "Energy", 7, 914},
                 {11, 1, nullptr, 8, 913, true}, {12, 62, "Mass", 9, 923}, {13, 61, nullptr, 10, 924, true}});
  end();
  // The number given to totals() is the parameter for Today, and the blocks do not follow the
  // column order: column 0 starts at 51, column 1 at 36. Uncorrected and Minutes have fixed heads;
  // the other heads come from unit codes.
  accumulationFrame(3, {column(0, "Uncorrected", ControlBinding::none(), totals(47, 51)),
                        column(1, nullptr, p(47, 916), totals(47, 36)), column(2, nullptr, p(47, 917), totals(47, 46)),
                        column(3, nullptr, p(47, 925), totals(47, 63)),
                        column(4, "Minutes", ControlBinding::none(), totals(47, 41))});
  endPage();

  beginPage(QStringLiteral("Factors"));
  // The orifice's factors in two columns.
  borderless(beginFrame(kFrame, 4));
  beginRow();
  borderless(beginFrame(kFrame, 6));
  valueRows(47, {{45, 4, "hwPf :"}, {46, 6, "CdFT :"}, {47, 20, "Ev :"}, {48, 5, "Y :"}, {49, 12, "Fpv :"},
                 {50, 16, "IMV :"}, {51, 26, "Reynolds :"}, {52, 8, "Fpb :"}, {53, 9, "Ftb :"},
                 {54, 33, "Fpwl - DP :"}, {55, 32, "Fpwl - SP :"}});
  end();
  borderless(beginFrame(kFrame, 7));
  valueRows(47, {{56, 15, "Zf1 :"}, {57, 14, "Zb :"}, {59, 24, "Flowing Density :", 17, 915},
                 {60, 25, "Base Density :", 18, 915}, {kOrificeDiameterBox, 17, "Orifice Diameter :", 19, 918},
                 {kPipeDiameterBox, 18, "Pipe Diameter :", 20, 918}, {63, 19, "Beta :"},
                 {kUpstreamTemperatureBox, 74, "Upstream Temperature :", 21, 903}});
  end();
  end();
  // Placed after the row that holds the two columns, so it stands below both.
  valueRows(47, {{58, 27, "Upstream Static Pressure :", 16, 907}});
  end();
  // The turbine's factors in the same place as the orifice's.
  borderless(beginFrame(kFrame, 5));
  // Some rows read the same parameters as the orifice's frame, such as 24 and 25 for the
  // densities. They need boxes of their own because a box belongs to one frame and the two frames
  // take turns.
  valueRows(47, {{70, 69, "Pressure Multiplier :"}, {71, 70, "Temperature Multiplier :"},
                 {72, 71, "Compressibility Multiplier :"}, {73, 15, "Flowing Compressibility :"},
                 {75, 14, "Base Compressibility :"}, {76, 16, "Base Multiplier Value :"},
                 {77, 24, "Flowing Density :", 22, 915}, {78, 25, "Base Density :", 23, 915}});
  end();
  Frame(5).setVisible(false);
  endPage();
  // The orifice's frame first, then the turbine's: setMeterTypeLayout shows one of them and hides
  // the other.
  setLayoutFrames(4, 5);
  finishDisplay();
}

bool frmMeterValues_230::userCShown() const { return Frame(kUserCPanel).Visible(); }

// Decides in three steps: User C panel or tabs, then orifice or turbine through the base class,
// then ISO or AGA details for an orifice. Each step returns early when the later ones do not
// apply.
void frmMeterValues_230::setMeterTypeLayout() {
  // Measured as a firmware run, the larger of the two.
  const bool userC = !measuringLayouts() && OptionButton(8).Value();
  Frame(kUserCPanel).setVisible(userC);
  SSTab().setVisible(!userC);
  if (userC) return;
  SmallMeterValues::setMeterTypeLayout();
  if (turbineLayout()) return;
  // Taken as AGA while measuring, so that the AGA-only boxes are counted in the window size.
  const bool iso = !measuringLayouts() && OptionButton(4).Value();
  setRowCaption(TextBox(45), iso ? QStringLiteral("sqrt(hw) :") : QStringLiteral("hwPf :"));
  for (int b : kAgaOnlyBoxes) TextBox(b).setVisible(!iso);
  // The upstream temperature needs both conditions: ISO on 1.20 shows it, while ISO on 1.10 and
  // AGA on any version hide it. Its units caption, label 21, has to follow the box.
  const bool upstream = iso && versionAtLeast(QStringLiteral("1.20"));
  TextBox(kUpstreamTemperatureBox).setVisible(upstream);
  Label(21).setVisible(upstream);
}

void frmMeterValues_230::updateUnitsLabels() {
  FormFuncs::SetUnitsLabels(*this, static_cast<qint16>(unitsSystem()), 0, pressureType());
  // Venturi needs the ISO calculation and a value of 10 in hidden box 67. The text is rounded to a
  // whole number before the test, so "10" and "10.00" both match.
  const bool venturi = OptionButton(4).Value() && std::lround(FormFuncs::StringToDouble(TextBox(67).Text())) == 10;
  setRowCaption(TextBox(kOrificeDiameterBox), venturi ? QStringLiteral("Venturi Diameter :") : QStringLiteral("Orifice Diameter :"));
}

// A value without a binding keeps its row but reads "Not Used", and its unit label is not created.
// On the 452, for example, box 8 has no label 5, so code that addresses unit labels by number must
// know which values the form binds.
ui::TextBox& SmallMeterValues::runValueBox(int index, const QString& caption, const ValueWithUnit& value, int unit) {
  if (!value.value.binds()) return fixedBox(index, caption, kNotUsed);
  ui::TextBox& b = valueBox(index, value.value, caption);
  unitLabel(unit, value.unit);
  return b;
}

// Builds the screen shared by the 520 and the 452 from a table of bindings. The order of the calls
// is the order on screen, and every begin needs its end, since frames and rows nest.
void SmallMeterValues::buildRunLayout(const RunLayout& l) {
  beginFrame(kFrame, 0, QStringLiteral("Meter"));
  pointSelector(QStringLiteral("Run :"), QStringLiteral("Tag :"));
  makeDisplayOnly(TextBox(kTagBox));
  valueBox(2, l.description, QStringLiteral("Description :")).setWidth(3 * kValueWidth);
  flowInputRow(l.flowInput, QStringLiteral("DP :"), 1, l.orificeUnit, QStringLiteral("Uncorrected Flow :"), 2, l.turbineUnit);
  runValueBox(4, QStringLiteral("SP :"), l.staticPressure, 3);
  runValueBox(5, QStringLiteral("TP :"), l.temperature, 4);
  end();
  beginRow();
  beginFrame(kFrame, 2, QStringLiteral("Current Values"));
  runValueBox(8, QStringLiteral("Flow Rate"), l.flowRate, 5);
  sameRow();
  runValueBox(9, QString(), l.uncorrectedFlowRate, 6);
  runValueBox(10, QStringLiteral("Energy Rate"), l.energyRate, 7);
  sameRow();
  runValueBox(11, QString(), l.uncorrectedEnergyRate, 8);
  end();
  accumulationFrame(3, {column(0, "Uncorrected", ControlBinding::none(), l.uncorrectedTotals),
                        column(1, nullptr, l.volumeUnit, l.volumeTotals), column(2, nullptr, l.energyUnit, l.energyTotals),
                        column(4, "Minutes", ControlBinding::none(), l.minutes)});
  end();
  beginRow();
  // The orifice's factors in three columns, to stay as low as the turbine's.
  beginFrame(kFrame, 4, QStringLiteral("Factors"));
  beginRow();
  borderless(beginFrame(kFrame, 6));
  // Holds references to the bindings inside l, so these tables are valid during this call only and
  // must not be made static.
  struct Factor {
    int box;
    const ControlBinding& binding;
    const char* caption;
  };
  const Factor kFirstColumn[] = {
      {45, l.hwPf, "hwPf :"}, {46, l.cdft, "CdFT :"}, {47, l.ev, "Ev :"}, {48, l.y, "Y :"}, {49, l.fpv, "Fpv :"}};
  const Factor kSecondColumn[] = {{52, l.fpb, "Fpb :"}, {53, l.ftb, "Ftb :"}, {50, l.imv, "IMV :"},
                                  {51, l.reynolds, "Reynolds :"}, {54, l.fpwl, "Fpwl :"}};
  for (const Factor& f : kFirstColumn) valueBox(f.box, f.binding, QString::fromLatin1(f.caption));
  end();
  borderless(beginFrame(kFrame, 7));
  for (const Factor& f : kSecondColumn) valueBox(f.box, f.binding, QString::fromLatin1(f.caption));
  end();
  borderless(beginFrame(kFrame, 8));
  runValueBox(58, QStringLiteral("Upstream Static Pressure :"), l.upstreamPressure, 16);
  // A density the run has follows the pressure; one it has not closes the column.
  if (l.density.value.binds()) runValueBox(59, QStringLiteral("Density :"), l.density, 17);
  runValueBox(kOrificeDiameterBox, QStringLiteral("Orifice Diameter :"), l.orificeDiameter, 19);
  runValueBox(kPipeDiameterBox, QStringLiteral("Pipe Diameter :"), l.pipeDiameter, 20);
  valueBox(63, l.beta, QStringLiteral("Beta :"));
  // The opposite test to the one above, so box 59 is created exactly once: after the pressure on
  // the 520, which has a density, and as a "Not Used" row under Beta on the 452.
  if (!l.density.value.binds()) runValueBox(59, QStringLiteral("Density :"), l.density, 17);
  end();
  end();
  end();
  beginFrame(kFrame, 5, QStringLiteral("Factors"));
  if (l.meterFactor.binds())
    valueBox(kMeterFactorBox, l.meterFactor, QStringLiteral("Meter Factor :"));
  else
    fixedBox(kMeterFactorBox, QStringLiteral("Meter Factor :"), QString());
  valueBox(70, l.pressureMultiplier, QStringLiteral("Pressure Multiplier :"));
  valueBox(71, l.temperatureMultiplier, QStringLiteral("Temperature Multiplier :"));
  // Starts empty and is filled by showCompressibility once the compressibility factor has been
  // read.
  fixedBox(kCompressibilityBox, QStringLiteral("Compressibility Multiplier :"), QString());
  valueBox(76, l.baseMultiplier, QStringLiteral("Base Multiplier Value :"));
  if (l.turbineNotUsedRows) {
    fixedBox(73, QStringLiteral("Zf1 :"), kNotUsed);
    fixedBox(75, QStringLiteral("Pulses Accumulated :"), kNotUsed);
  }
  // The turbine's density reads "Not Used" on both forms, though the 520 still gives it a units
  // caption.
  fixedBox(77, QStringLiteral("Density :"), kNotUsed);
  if (l.turbineDensityUnit.binds()) unitLabel(24, l.turbineDensityUnit);
  end();
  Frame(5).setVisible(false);
  end();
  // One frame per pair: an option button turns off the others of its frame.
  const int t = l.flagsType;
  hiddenSelectors(50, QStringLiteral("Units"),
                  {{0, "US", ControlBinding::bits(t, l.unitsParameter, 8, 0)}, {1, "Metric", ControlBinding::bits(t, l.unitsParameter, 8, 8)}});
  hiddenSelectors(51, QStringLiteral("Meter Type"),
                  {{2, "Trb", ControlBinding::bits(t, l.unitsParameter, 2, 2)}, {3, "Orf", ControlBinding::bits(t, l.unitsParameter, 2, 0)}});
  hiddenSelectors(52, QStringLiteral("Pressure"),
                  {{4, "Absolute", ControlBinding::bits(t, l.pressureParameter, 8, 8)}, {5, "Gauge", ControlBinding::bits(t, l.pressureParameter, 8, 0)}});
  for (const auto& [index, binding] : l.hiddenBoxes) hiddenBox(index, binding);
  // Gauge is button 5 in this layout but button 12 on the 237, so its index has to be passed on.
  setGaugeOption(5);
  setLayoutFrames(4, 5);
  finishDisplay();
}

// --- the mid series ----------------------------------------------------------------------


frmMeterValuesOrifice_520::frmMeterValuesOrifice_520()
    : SmallMeterValues(win::frmMeterValuesOrifice_520.toString(), 46) {
  showAlso(47);
  // Fixes the point type for the table below. The call inside is qualified because the lambda has
  // the same name as the method and would otherwise hide it.
  auto totals = [](int first) { return SmallMeterValues::totals(47, first); };
  buildRunLayout({.description = p(46, 1), .flowInput = p(46, 51), .orificeUnit = p(46, 901),
                  .turbineUnit = p(46, 911), .staticPressure = {p(46, 52), p(46, 902)},
                  .temperature = {p(46, 53), p(46, 903)}, .flowRate = {p(47, 2), p(47, 912)},
                  .uncorrectedFlowRate = {p(47, 0), p(47, 911)}, .energyRate = {p(47, 3), p(47, 914)},
                  .uncorrectedEnergyRate = {p(47, 1), p(47, 913)}, .uncorrectedTotals = totals(51),
                  .volumeUnit = p(47, 916), .volumeTotals = totals(36), .energyUnit = p(47, 917),
                  .energyTotals = totals(46), .minutes = totals(41), .hwPf = p(47, 4), .cdft = p(47, 6),
                  .ev = p(47, 20), .y = p(47, 5), .fpv = p(47, 12), .fpb = p(47, 8), .ftb = p(47, 9),
                  .imv = p(47, 16), .reynolds = p(47, 26), .fpwl = p(47, 33),
                  .upstreamPressure = {p(47, 27), p(47, 907)}, .density = {p(47, 24), p(47, 915)},
                  .orificeDiameter = {p(47, 17), p(47, 918)}, .pipeDiameter = {p(47, 18), p(47, 918)},
                  .beta = p(47, 19),
                  // The seeds give the turbine's meter factor no parameter: its box stays empty.
                  .meterFactor = ControlBinding::none(), .pressureMultiplier = p(47, 5),
                  .temperatureMultiplier = p(47, 7), .baseMultiplier = p(47, 16), .turbineDensityUnit = p(47, 915),
                  .flagsType = 46, .unitsParameter = 2, .pressureParameter = 4, .hiddenBoxes = {{65, p(47, 12)}}});
}

// Tells which devices need the two diameters converted for a metric station: the mid series and
// the Marlix 233.
bool frmMeterValuesOrifice_520::convertsDiameters(qint16 kivType) { return (devfamily::isMidSeries(kivType) || devfamily::isMarlix233(kivType)); }

// The unit captions and the compressibility multiplier are needed for every device, so they come
// before the early return; the rest converts the diameters from inches to millimetres.
void frmMeterValuesOrifice_520::updateUnitsLabels() {
  FormFuncs::SetUnitsLabels(*this, static_cast<qint16>(unitsSystem()), 0, pressureType());
  showCompressibility(TextBox(65).Text());
  if (!convertsDiameters(kivType()) || unitsSystem() != 1) return;
  const int boxes[2] = {kOrificeDiameterBox, kPipeDiameterBox};
  for (int i = 0; i < 2; ++i) {
    ui::TextBox& b = TextBox(boxes[i]);
    // A box the last read left as it was still shows millimetres.
    if (!convertedText_[i].isEmpty() && b.Text() == convertedText_[i]) continue;
    // The text written is remembered because this method can run again without a new value in the
    // box. A diameter of 2 becomes "50.8"; without the comparison above, the next pass would turn
    // it into 1290.32.
    convertedText_[i] = QString::number(FormFuncs::StringToDouble(b.Text()) * 25.4, 'g', 15);
    b.setText(convertedText_[i]);
  }
}

// --- the single-box series ------------------------------------------------------------------

frmMeterValues_452::frmMeterValues_452() : SmallMeterValues(win::frmMeterValues_452.toString(), 7) {
  showAlso(10);
  showAlso(42);
  auto totals = [](int first) { return SmallMeterValues::totals(42, first); };
  // The empty entries for flowRate, energyRate and density become "Not Used" rows. Hidden box 67
  // repeats the Fpv parameter for the compressibility multiplier, and hidden box 68 holds the unit
  // set that updateUnitsLabels passes to unitCode.
  buildRunLayout({.description = p(7, 13), .flowInput = p(10, 0), .orificeUnit = p(10, 901),
                  .turbineUnit = p(42, 911), .staticPressure = {p(10, 1), p(10, 902)},
                  .temperature = {p(10, 2), p(10, 903)}, .flowRate = {},
                  .uncorrectedFlowRate = {p(10, 3), p(42, 911)}, .energyRate = {},
                  .uncorrectedEnergyRate = {p(10, 4), p(42, 913)}, .uncorrectedTotals = totals(16),
                  .volumeUnit = p(42, 916), .volumeTotals = totals(1), .energyUnit = p(42, 917),
                  .energyTotals = totals(11), .minutes = totals(6), .hwPf = p(10, 9), .cdft = p(10, 17),
                  .ev = p(42, 24), .y = p(10, 12), .fpv = p(10, 15), .fpb = p(10, 18), .ftb = p(10, 19),
                  .imv = p(10, 10), .reynolds = p(42, 26), .fpwl = p(7, 22),
                  .upstreamPressure = {p(42, 27), p(42, 907)}, .density = {},
                  .orificeDiameter = {p(42, 21), p(42, 918)}, .pipeDiameter = {p(42, 22), p(42, 918)},
                  .beta = p(42, 23), .meterFactor = p(7, 21), .pressureMultiplier = p(10, 12),
                  .temperatureMultiplier = p(10, 14), .baseMultiplier = p(10, 10), .turbineNotUsedRows = true,
                  .turbineDensityUnit = ControlBinding::none(), .flagsType = 7, .unitsParameter = 3,
                  .pressureParameter = 4,
                  .hiddenBoxes = {{67, p(10, 15)}, {68, p(7, 43)}, {69, p(42, 27)}, {80, p(7, 19)}, {81, p(7, 20)}}});
}

// Each table row is a quantity, in the order of UnitRow, and each column a unit set. Set 1 takes
// the first column, set 2 the second and any other number the third, whose codes are those the
// constructor binds: for Flow that is 929, 931 or 911.
int frmMeterValues_452::unitCode(UnitRow row, int unitSet) {
  static constexpr int kCodes[4][3] = {{929, 931, 911}, {930, 932, 913}, {933, 935, 916}, {934, 936, 917}};
  const int column = unitSet == 1 ? 0 : unitSet == 2 ? 1 : 2;
  return kCodes[static_cast<int>(row)][column];
}

// The extra rules concern boxes of the turbine's frame, so an orifice run returns early.
// Visibility is set both ways, so that rows hidden for one device type come back for another.
void frmMeterValues_452::setMeterTypeLayout() {
  SmallMeterValues::setMeterTypeLayout();
  if (!turbineLayout()) return;
  const qint16 t = kivType();
  const bool noMeterFactor = devfamily::lacksPulseParameter20(t);
  const bool noMultipliers = devfamily::isSingleBoxOrKiv610(t);
  TextBox(kMeterFactorBox).setVisible(!noMeterFactor);
  // Without the multiplier rows the base multiplier value moves up under the meter factor.
  for (int b : {70, 71, int(kCompressibilityBox)}) TextBox(b).setVisible(!noMultipliers);
}

void frmMeterValues_452::updateUnitsLabels() {
  // From version 1.10 on, the device's unit set picks the codes, and the labels are bound again
  // before SetUnitsLabels runs, so that it finds the new codes in place. Labels 2 and 6 both
  // caption a flow and take the same code.
  if (versionAtLeast(QStringLiteral("1.10"))) {
    const int set = static_cast<int>(std::lround(FormFuncs::StringToDouble(TextBox(68).Text())));
    auto retag = [this](int label, UnitRow row, int unitSet) {
      bindControl(Label(label), ControlBinding::parameter(42, unitCode(row, unitSet)));
    };
    retag(2, UnitRow::Flow, set);
    retag(6, UnitRow::Flow, set);
    retag(8, UnitRow::Energy, set);
    retag(kFirstHeadLabel + 1, UnitRow::Volume, set);
    retag(kFirstHeadLabel + 2, UnitRow::EnergyTotal, set);
  }
  FormFuncs::SetUnitsLabels(*this, static_cast<qint16>(unitsSystem()), 0, pressureType());
  // The factor comes from hidden box 67 here, and from box 65 on the 520.
  showCompressibility(TextBox(67).Text());
}
