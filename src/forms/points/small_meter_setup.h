// What the meter setups of the 230 series and of the 520 series share over
// PointForm: the meter tag that takes no file-name character (typed, and at
// Apply and OK whatever put it there), the Calculate/Enter locks of the
// entered values, the input pickers, the total of the gas composition, the
// unit system of the hidden "Metric" option, the alarm texts of bits the
// dictionary names no name for, and a read-only form that writes nothing,
// Paste included. Each form keeps its bindings and its layout, which it
// lays out again after every read and click.
#pragma once

#include "formkit/point_form.h"

class SmallMeterSetup : public PointForm {
 public:
  static constexpr int kTagBox = 0;
  // The option of the metric unit system (parameter 25 of point 1 of point type 15).
  static constexpr int kMetricOption = 52;
  static constexpr int kUsOption = 53;

  // The unit system the captions follow: 0 US, 1 metric.
  int unitsSystem() const { return unitsSystem_; }

  // Adds up the composition in single precision, rounds the sum to four
  // places (halves to even) and shows it, white on red above 100.
  void CalcTotalMolePercent();

  // True for a tag the meter's history files could not be named after.
  static bool tagRefused(const QString& tag);

 protected:
  SmallMeterSetup(const QString& name, int firstComponent, int lastComponent, int totalBox);

  // Controls of the point types shown beside the meter run (45, 47 and the
  // unit system of point type 15), bound as given.
  struct TaggedOption {
    int index;
    const char* caption;
    ControlBinding binding;
  };
  ui::TextBox& boxTagged(int index, const ControlBinding& binding, const QString& caption, int style = kEditable);
  ui::Frame& optionsTagged(int frameIndex, const QString& caption, std::initializer_list<TaggedOption> buttons);
  void addOptionsTagged(std::initializer_list<TaggedOption> buttons);

  // The base conditions both series lay out alike: in borderless frame
  // `holderFrame` the atmospheric pressure and the gravitational acceleration
  // (each calculated or entered), then in borderless frame `baseFrame` the
  // base pressure, base temperature, elevation and latitude, which is left
  // open for the form's own rows after them.
  void baseConditions(int holderFrame, int atmosphericFrame, int gravityFrame, int baseFrame, int valueWidth);
  // After the constructor's finish(): a composition box the focus leaves adds up the total.
  void followComposition();
  // The "U&nits" frame: the options of the unit system, bound to point 1 of point type 15.
  ui::Frame& unitsFrame(int frameIndex);
  // An entry box the device calculates ("Calculate") is locked grey; one the
  // person enters ("Enter") unlocked white.
  void lockCalculated(int box, bool calculated);
  // The TLP selector on `list` for TextBox(box); the undefined point shows
  // as "Manual". True when the box took another point.
  bool pickInput(int box, int list);
  // The unit system of the options read.
  void takeUnitsSystem() { unitsSystem_ = OptionButton(kMetricOption).Value() ? 1 : 0; }
  // A set alarm bit the dictionary names no name for reads "Active Alarm".
  void nameUnnamedAlarms(int textBox, int codeBox);

  bool filterKey(int index, int& keyAscii) override;
  bool acceptButton(int index) override;

  int unitsSystem_ = 0;

 private:
  int firstComponent_;
  int lastComponent_;
  int totalBox_;
};
