// The meter setups' shared layer of the 230 and 520 series.
#include "forms/points/small_meter_setup.h"
#include "forms/points/mole_total.h"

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

SmallMeterSetup::SmallMeterSetup(const QString& name, int firstComponent, int lastComponent, int totalBox)
    : PointForm(name, QStringLiteral("Meter Setup"), 46, {.tagBoxIndex = kTagBox, .autoScan = false}),
      firstComponent_(firstComponent),
      lastComponent_(lastComponent),
      totalBox_(totalBox) {
  showAlso(45);
  showAlso(47);
  showAlso(15);
}

bool SmallMeterSetup::tagRefused(const QString& tag) {
  for (const QChar c : meterruns::kRefusedTagCharacters)
    if (tag.contains(c)) return true;
  return false;
}

void SmallMeterSetup::followComposition() {
  for (int i = firstComponent_; i <= lastComponent_; ++i) TextBox(i).LostFocus = [this] { CalcTotalMolePercent(); };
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

void SmallMeterSetup::CalcTotalMolePercent() { meterruns::showMoleTotal(*this, firstComponent_, lastComponent_, totalBox_); }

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

bool SmallMeterSetup::filterKey(int index, int& keyAscii) {
  if (index != kTagBox) return false;
  if (refusedInMeterTag(keyAscii)) keyAscii = 0;
  return true;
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
