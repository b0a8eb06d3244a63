// The meter setups' shared builders: composition, value rows, low DP frame,
// material frames, the total of the composition and the tag's key filter.
#include "forms/points/meter_setup_form.h"

#include "dictionary/form_funcs_values.h"
#include "dictionary/form_ops.h"
#include "formkit/control_arrays.h"
#include "runtime/convert.h"
#include "runtime/number_text.h"
#include "ui/controls.h"

#include <iterator>

// Each entry is box, parameter, caption. The boxes run without a gap from 15 to 24 here and on to
// 34 in the right column, which lets the total walk them as one index range. The parameters don't
// follow that order: Methane is 28, while 25 to 27 belong to the right column.
const MeterSetupForm::Component MeterSetupForm::kLeftComponents[10] = {
    {15, 23, "Nitrogen :"}, {16, 24, "CO2 :"},       {17, 28, "Methane :"},   {18, 29, "Ethane :"},
    {19, 30, "Propane :"},  {20, 31, "n-Butane :"},  {21, 32, "i-Butane :"},  {22, 33, "n-Pentane :"},
    {23, 34, "i-Pentane :"}, {24, 35, "Hexane :"}};
const MeterSetupForm::Component MeterSetupForm::kRightComponents[10] = {
    {25, 36, "Heptane :"}, {26, 37, "Octane :"}, {27, 38, "Nonane :"}, {28, 39, "Decane :"},   {29, 25, "H2S :"},
    {30, 26, "Water :"},   {31, 27, "Helium :"}, {32, 40, "Oxygen :"}, {33, 41, "CO :"}, {34, 42, "Hydrogen :"}};

// The component range includes both ends. The total relies on it, so it must match the boxes that
// the form passes to moleFrame.
MeterSetupForm::MeterSetupForm(const QString& name, qint16 pointType, const PointFormOptions& options,
                               int firstComponent, int lastComponent, int totalBox)
    : PointForm(name, QStringLiteral("Meter Setup"), pointType, options),
      firstComponent_(firstComponent),
      lastComponent_(lastComponent),
      totalBox_(totalBox) {}

// A unit code takes precedence over a fixed unit text. A row with neither gets no unit label.
void MeterSetupForm::valueRows(std::initializer_list<ValueRow> rows, int width) {
  for (const ValueRow& r : rows) {
    box(r.box, r.parameter, QString::fromLatin1(r.caption)).setWidth(width);
    if (r.unitCode != 0) unitCaption(r.unitLabel, r.unitCode);
    else if (r.fixedUnit) unitText("Label", r.unitLabel, r.fixedUnit);
  }
}

void MeterSetupForm::moleFrame(int frame, int leftFrame, int rightFrame, std::span<const Component> left,
                               std::span<const Component> right) {
  using controlarray::kFrame;
  beginFrame(kFrame, frame, QStringLiteral("Mole %"));
  beginRow();
  for (const auto& [column, components] : {std::pair{leftFrame, left}, std::pair{rightFrame, right}}) {
    borderless(beginFrame(kFrame, column));
    for (const Component& c : components)
      box(c.box, c.parameter, QString::fromLatin1(c.caption)).setWidth(kValueBoxWidth);
    end();
  }
  end();
  // The total has an empty binding because CalcTotalMolePercent computes its text from the
  // component boxes.
  box(totalBox_, Bind(), "Total Mole % :", kDisplay).setWidth(kValueBoxWidth);
  end();
}

// Two consecutive unit labels are used, firstUnitLabel and the one after it, so a caller must keep
// both free.
void MeterSetupForm::lowDpFrame(int frame, int inputParameter, int lowParameter, int highParameter,
                                int firstUnitLabel) {
  borderless(beginFrame(controlarray::kFrame, frame));
  box(12, inputParameter, "Low DP &Input :", kDisplay).setWidth(kDefinitionBoxWidth);
  sameRow();
  addCommandButton(controlarray::kCommandButton, 104, QStringLiteral("...")).setWidth(kPickerButtonWidth);
  valueRows({{13, lowParameter, "Low DP &SetPoint :", firstUnitLabel, 901},
             {14, highParameter, "&High DP SetPoint :", firstUnitLabel + 1, 901}});
  end();
}

namespace {

// The unit code of a temperature's caption.
constexpr int kTemperatureUnit = 903;

}  // namespace

void MeterSetupForm::materialFrame(const MaterialFrame& m) {
  static constexpr const char* kMaterials[] = {"Stainless Steel",     "Monel",
                                               "Carbon",              "304 Stainless Steel",
                                               "316 Stainless Steel", "Monel 400"};
  beginFrame(controlarray::kFrame, m.frame, QString::fromLatin1(m.caption));
  // An option's position is also the value it stands for: the third one is "Carbon" with value 2.
  // A shorter list offers just the first materials, and entries past the sixth are ignored.
  for (std::size_t i = 0; i < m.options.size() && i < std::size(kMaterials); ++i)
    addOptions({{m.options[i], kMaterials[i], {m.parameter, 255, static_cast<int>(i)}}});
  box(m.refTempBox, m.refTemp, QString::fromLatin1(m.refTempCaption)).setWidth(kValueBoxWidth);
  unitCaption(m.unitLabel, kTemperatureUnit);
  end();
}

// Call this once the component boxes exist. The total then follows when the focus leaves a box,
// not while the user types.
void MeterSetupForm::followComposition() {
  for (int i = firstComponent_; i <= lastComponent_; ++i) TextBox(i).LostFocus = [this] { CalcTotalMolePercent(); };
}

void MeterSetupForm::CalcTotalMolePercent() {
  float total = 0.0F;
  for (int i = firstComponent_; i <= lastComponent_; ++i)
    total = static_cast<float>(total + FormFuncs::StringToDouble(TextBox(i).Text()));
  // Rounding to four decimals keeps small float errors in the sum from counting as an excess:
  // 100.00001 becomes 100 and stays normal, while 100.0001 remains above 100 and turns the box
  // red. A total below 100 isn't marked.
  total = static_cast<float>(rt::roundHalfEven(static_cast<double>(total) * 10000.0) / 10000.0);
  ui::TextBox& shown = TextBox(totalBox_);
  const bool over = total > 100.0F;
  shown.setForeColor(over ? ui::kColorWhite : ui::kColorWindowText);
  shown.setBackColor(over ? ui::kColorRed : ui::kColorButtonFace);
  QString text = rt::singleText(total);
  text.replace(QLatin1Char('.'), FormFuncs::GetDecimalSeparator());
  shown.setText(text);
}

// The result tells whether this filter handles the box, not whether the key was accepted: it is
// true for the tag box even when the key passes. A refused key is set to 0.
bool MeterSetupForm::filterKey(int index, int& keyAscii) {
  if (index != kTagBox) return false;
  if (refusedInMeterTag(keyAscii)) keyAscii = 0;
  return true;
}

// Comparing the text before and after means that picking the same point again counts as no change,
// so ownButtonClicked doesn't call inputChanged.
bool MeterSetupForm::pickInput(int box, int list) {
  const QString before = TextBox(box).Text();
  pickPointFor(TextBox(box), list, true);
  return TextBox(box).Text() != before;
}

void MeterSetupForm::ownButtonClicked(int index) {
  // The list is chosen at the moment of the click, so one button can serve both turbine and
  // orifice inputs. The loop doesn't stop at a match, and an index without a picker does nothing.
  for (const InputPicker& p : pickers_)
    if (p.button == index && pickInput(p.box, turbineLists() ? p.turbineList : p.orificeList)) inputChanged(index);
}
