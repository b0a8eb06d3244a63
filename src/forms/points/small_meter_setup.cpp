// The meter setups' shared layer of the 230 and 520 series.
#include "forms/points/small_meter_setup.h"

#include "dictionary/form_funcs_values.h"
#include "dictionary/form_ops.h"
#include "formkit/control_arrays.h"
#include "formkit/form_services.h"
#include "formkit/form_utils.h"
#include "formkit/meter_stations.h"
#include "link/device_text.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/number_text.h"
#include "ui/interaction.h"

#include <span>

SmallMeterSetup::SmallMeterSetup(const QString& name, int firstComponent, int lastComponent, int totalBox)
    : MeterSetupForm(name, 46, {.tagBoxIndex = kTagBox, .autoScan = false}, firstComponent, lastComponent, totalBox) {
  showAlso(45);
  showAlso(47);
  showAlso(15);
}

bool SmallMeterSetup::tagRefused(const QString& tag) {
  for (const QChar c : meterruns::kRefusedTagCharacters)
    if (tag.contains(c)) return true;
  return false;
}

ui::Frame& SmallMeterSetup::unitsFrame(int frameIndex) {
  return optionsTagged(frameIndex, QStringLiteral("U&nits"),
                       {{kUsOption, "US", ControlBinding::bits(15, 25, 255, 0, 1)}, {kMetricOption, "Metric", ControlBinding::bits(15, 25, 255, 1, 1)}});
}

ui::TextBox& SmallMeterSetup::boxTagged(int index, const ControlBinding& binding, const QString& caption, int style) {
  ui::TextBox& b = addTextBox(controlarray::kTextBox, index, binding, caption);
  if (!caption.isEmpty()) setRowCaption(b, caption);
  if (style & kDisplay) makeDisplayOnly(b);
  if (style & kHidden) b.setVisible(false);
  return b;
}

void SmallMeterSetup::addOptionsTagged(std::initializer_list<TaggedOption> buttons) {
  for (const TaggedOption& o : buttons)
    addOptionButton(controlarray::kOptionButton, o.index, o.binding, QString::fromLatin1(o.caption));
}

ui::Frame& SmallMeterSetup::optionsTagged(int frameIndex, const QString& caption,
                                          std::initializer_list<TaggedOption> buttons) {
  ui::Frame& frame = beginFrame(controlarray::kFrame, frameIndex, caption);
  beginRow();
  addOptionsTagged(buttons);
  end();
  end();
  return frame;
}

void SmallMeterSetup::lockCalculated(int box, bool calculated) {
  setEditable(TextBox(box), !calculated);
  // A read-only form keeps every box locked whatever the option says.
  if (mReadOnly) TextBox(box).setLocked(true);
}

bool SmallMeterSetup::pickInput(int box, int list) {
  const QString before = TextBox(box).Text();
  // The undefined point reads after a pick as it reads after a read: "Manual"
  // where the parameter then takes its value by hand, else "Undefined".
  const ControlBinding* bound = binding(TextBox(box));
  const bool asManual =
      bound && KivReadWriteSupport::ChangeUndefinedToManual(QStringLiteral("TLP"), bound->Tag.PointType,
                                                            bound->Tag.Parameter, QStringLiteral("Undefined")) !=
                   QLatin1String("Undefined");
  pickPointFor(TextBox(box), list, asManual);
  return TextBox(box).Text() != before;
}

void SmallMeterSetup::nameUnnamedAlarms(int textBox, int codeBox) {
  ui::TextBox& names = TextBox(textBox);
  bool isNumber = false;
  const int code = TextBox(codeBox).Text().trimmed().toInt(&isNumber);
  if (isNumber && code != 0 && names.Text().trimmed().isEmpty()) names.setText(QStringLiteral("Active Alarm"));
}

bool SmallMeterSetup::acceptButton(int index) {
  // A read-only form takes no values from the clipboard either.
  if (index == kButtonPaste && mReadOnly) return false;
  if (!writesEdits(index) || !hasTagBox() || !tagRefused(tagBox().Text())) return true;
  // A tag pasted in or put there by other means than typing meets the same rule.
  ui::msgBox(meterruns::kRefusedTagMessage, ui::Buttons::OK, ui::Icon::Warning);
  try {
    tagBox().SetFocus();
  } catch (const rt::Error&) {
    // A window not shown keeps the tag as it is: the message has named it.
  }
  return false;
}

void SmallMeterSetup::baseConditions(int holderFrame, int atmosphericFrame, int gravityFrame, int baseFrame, int valueWidth) {
  using controlarray::kFrame;
  borderless(beginFrame(kFrame, holderFrame));
  beginFrame(kFrame, atmosphericFrame, QStringLiteral("At&mospheric Pressure"));
  beginRow();
  addOptions({{20, "Calculate", {3, 4, 0}}, {21, "Enter", {3, 4, 4}}});
  box(38, 15, QString()).setWidth(valueWidth);
  unitCaption(26, 907);
  end();
  end();
  beginFrame(kFrame, gravityFrame, QStringLiteral("Gravi&tational Acceleration"));
  beginRow();
  addOptions({{22, "Calculate", {4, 32, 0}}, {23, "Enter", {4, 32, 32}}});
  box(39, 22, QString()).setWidth(valueWidth);
  unitCaption(27, 906);
  end();
  end();
  end();
  borderless(beginFrame(kFrame, baseFrame));
  box(40, 13, "&Base Pressure :").setWidth(valueWidth);
  unitCaption(28, 907);
  box(41, 14, "Base &Temperature :").setWidth(valueWidth);
  unitCaption(29, 903);
  box(42, 20, "&Elevation :").setWidth(valueWidth);
  unitCaption(30, 908);
  box(43, 21, "&Latitude :").setWidth(valueWidth);
  unitCaption(31, 909);
}

void SmallMeterSetup::pipeRows() {
  valueRows({{2, 7, "Pipe Diame&ter :", 22, 918},
             {3, 10, "&Orifice Diameter :", 23, 918},
             {4, 43, "Low &Flow CutOff :", 24, 901}});
}

namespace {

// The K-factor rows: a K factor's box and parameter, its EU value's box and
// parameter. The 520 has the first five; rows 6 to 12 of the 230 keep the
// boxes of its design.
struct KFactorRow {
  int kBox, kParameter, euBox, euParameter;
};
constexpr KFactorRow kKFactorRows[] = {{61, 61, 66, 66}, {62, 62, 67, 67}, {63, 63, 68, 68}, {64, 64, 69, 69},
                                       {65, 65, 70, 70}, {87, 71, 82, 78}, {86, 72, 81, 79}, {85, 73, 80, 80},
                                       {84, 74, 79, 81}, {83, 75, 78, 82}, {91, 76, 89, 83}, {90, 77, 88, 84}};

}  // namespace

void SmallMeterSetup::kFactorFrame(int frame, int kFrame, int euFrame, int rows) {
  using controlarray::kLabel;
  kFactorRows_ = rows;
  const std::span<const KFactorRow> used(kKFactorRows, static_cast<size_t>(rows));
  beginFrame(controlarray::kFrame, frame, QStringLiteral("Variable K Factors"));
  beginRow();
  addOptions({{64, "Enabled", {3, 128, 128}}, {65, "Disabled", {3, 128, 0}}});
  end();
  box(60, 59, "Input :", kDisplay).setWidth(kDefinitionBoxWidth);
  sameRow();
  addCommandButton(controlarray::kCommandButton, 105, QStringLiteral("...")).setWidth(kPickerButtonWidth);
  beginRow();
  borderless(beginFrame(controlarray::kFrame, kFrame));
  addLabel(kLabel, 5, QStringLiteral("K Factor"));
  for (size_t n = 0; n < used.size(); ++n)
    box(used[n].kBox, used[n].kParameter, QString::number(n + 1)).setWidth(kValueBoxWidth);
  end();
  borderless(beginFrame(controlarray::kFrame, euFrame));
  addLabel(kLabel, 6, QStringLiteral("EU Value"));
  for (const KFactorRow& r : used) box(r.euBox, r.euParameter, QString()).setWidth(kValueBoxWidth);
  end();
  end();
  box(71, 60, "Deadband (% EU) :").setWidth(kValueBoxWidth);
  end();
}

void SmallMeterSetup::setKFactorTable(bool enabled) {
  cmdButton(105).setEnabled(enabled && !mReadOnly);
  for (const KFactorRow& r : std::span<const KFactorRow>(kKFactorRows, static_cast<size_t>(kFactorRows_))) {
    lockCalculated(r.kBox, !enabled);
    lockCalculated(r.euBox, !enabled);
  }
  lockCalculated(71, !enabled);
  lockCalculated(73, enabled);
}

void SmallMeterSetup::pressureTapFrame(int frame, int firstPair) {
  using controlarray::kFrame;
  beginFrame(kFrame, frame, QStringLiteral("Pre&ssure Tap"));
  struct Pair {
    Option first, second;
  };
  static constexpr Pair kPairs[] = {{{32, "Gauge", {4, 8, 0}}, {33, "Absolute", {4, 8, 8}}},
                                    {{34, "Upstream", {4, 4, 4}}, {35, "Downstream", {4, 4, 0}}},
                                    {{36, "Flange", {4, 1, 0}}, {37, "Pipe", {4, 1, 1}}}};
  int pairFrame = firstPair;
  for (const Pair& p : kPairs) {
    borderless(beginFrame(kFrame, pairFrame++));
    beginRow();
    addOptions({p.first, p.second});
    end();
    end();
  }
  end();
}

void SmallMeterSetup::samplerControlFrame(int frame) {
  beginFrame(controlarray::kFrame, frame, QStringLiteral("&Sampler Control"));
  addOptionsTagged({{39, "Enabled", ControlBinding::bits(45, 7, 255, 1)}, {38, "Disabled", ControlBinding::bits(45, 7, 255, 0)}});
  end();
}

void SmallMeterSetup::deadWeightAndUserFrames(const CalibrationFrames& f) {
  using controlarray::kFrame;
  beginRow();
  beginFrame(kFrame, f.deadWeight, QStringLiteral("Dead Weight Calibration"));
  beginRow();
  optionsTagged(f.staticPress, QStringLiteral("Static Press"),
                {{40, "No", ControlBinding::bits(45, 0, 2, 0)}, {41, "Yes", ControlBinding::bits(45, 0, 2, 2)}});
  optionsTagged(f.diffPress, QStringLiteral("Diff Press"),
                {{42, "No", ControlBinding::bits(45, 0, 4, 0)}, {43, "Yes", ControlBinding::bits(45, 0, 4, 4)}});
  end();
  boxTagged(50, ControlBinding::parameter(45, 3), QStringLiteral("Calibrated Grav. Accel. :")).setWidth(kValueBoxWidth);
  unitCaption(f.unitLabel, 906);
  end();
  beginFrame(kFrame, f.user, QStringLiteral("User"));
  boxTagged(55, ControlBinding::parameter(45, 6), QStringLiteral("User Correction Factor :")).setWidth(kValueBoxWidth);
  end();
  end();
}

void SmallMeterSetup::setStackedDp(bool enabled) {
  lockCalculated(13, !enabled);
  lockCalculated(14, !enabled);
  cmdButton(104).setEnabled(enabled && !mReadOnly);
}

namespace {

// The entered values' boxes beside their Calculate option (Enter is the one after it).
struct EnteredValue {
  int calculateOption, box;
};
constexpr EnteredValue kEnteredValues[] = {{13, 36}, {15, 37}, {20, 38}, {22, 39}};

}  // namespace

void SmallMeterSetup::lockEnteredValues() {
  for (const EnteredValue& e : kEnteredValues) lockCalculated(e.box, OptionButton(e.calculateOption).Value());
}

bool SmallMeterSetup::lockClicked(int index) {
  for (const EnteredValue& e : kEnteredValues)
    if (index == e.calculateOption || index == e.calculateOption + 1) {
      lockCalculated(e.box, index == e.calculateOption);
      return true;
    }
  if (index == 2 || index == 3) setStackedDp(index == 3);
  else if (index == 64 || index == 65) setKFactorTable(index == 64);
  else return false;
  return true;
}
