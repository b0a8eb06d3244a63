// What the meter setups of the 230 series and of the 520 series share over
// MeterSetupForm: the meter tag refused at Apply and OK whatever put it there, the Calculate/Enter locks of the
// entered values, the input pickers, the total of the gas composition, the
// unit system of the hidden "Metric" option, the alarm texts of bits the
// dictionary names no name for, and a read-only form that writes nothing,
// Paste included. Each form keeps its bindings and its layout, which it
// lays out again after every read and click.
#pragma once

#include "forms/points/meter_setup_form.h"

class SmallMeterSetup : public MeterSetupForm {
 public:
  // The option of the metric unit system (parameter 25 of point 1 of point type 15).
  static constexpr int kMetricOption = 52;
  static constexpr int kUsOption = 53;

  // The unit system the captions follow: 0 US, 1 metric.
  int unitsSystem() const { return unitsSystem_; }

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
  // The pipe and orifice diameters and the low flow cutoff (TextBox 2 to 4).
  void pipeRows();
  // The "Variable K Factors" frame: its options, the input picker (TextBox
  // 60, button 105), `rows` rows of a K factor and its EU value in the
  // borderless frames kFrame and euFrame, and the deadband.
  void kFactorFrame(int frame, int kFrame, int euFrame, int rows);
  // The "Pre&ssure Tap" frame, each pair a choice of its own in the
  // borderless frames firstPair to firstPair + 2.
  void pressureTapFrame(int frame, int firstPair);
  // The "&Sampler Control" frame: Enabled and Disabled of the sampler (point type 45).
  void samplerControlFrame(int frame);
  // The "Dead Weight Calibration" frame (its static and differential
  // pressure choices in frames staticFrame and diffFrame, the calibrated
  // gravitational acceleration with its unit in Label unitLabel) beside the
  // "User" frame of the user correction factor, in one row.
  struct CalibrationFrames {
    int deadWeight, staticPress, diffPress, unitLabel, user;
  };
  void deadWeightAndUserFrames(const CalibrationFrames& frames);
  // Frees the K-factor rows and the picker, or locks them and frees the static K factor.
  void setKFactorTable(bool enabled);
  // Frees the low DP input's picker and set points, or locks them.
  void setStackedDp(bool enabled);
  // The locks of the heating value, the specific gravity, the atmospheric
  // pressure and the gravitational acceleration after their options.
  void lockEnteredValues();
  // The same for a click of one of those options, or of a stacked DP or
  // K-factor option: false for another option.
  bool lockClicked(int index);
  // True while updateDerivedControls lays the form out from the values read.
  bool layingOut() const { return layingOut_; }
  // Held through the layout after a read.
  struct LayingOut {
    bool& flag;
    explicit LayingOut(bool& f) : flag(f) { flag = true; }
    ~LayingOut() { flag = false; }
    LayingOut(const LayingOut&) = delete;
    LayingOut& operator=(const LayingOut&) = delete;
  };
  [[nodiscard]] LayingOut layOut() { return LayingOut(layingOut_); }
  // The "U&nits" frame: the options of the unit system, bound to point 1 of point type 15.
  ui::Frame& unitsFrame(int frameIndex);
  // An entry box the device calculates ("Calculate") is locked grey; one the
  // person enters ("Enter") unlocked white.
  void lockCalculated(int box, bool calculated);
  // The TLP selector on `list` for TextBox(box); the undefined point shows
  // as "Manual". True when the box took another point.
  bool pickInput(int box, int list) override;
  // The unit system of the options read.
  void takeUnitsSystem() { unitsSystem_ = OptionButton(kMetricOption).Value() ? 1 : 0; }
  // A set alarm bit the dictionary names no name for reads "Active Alarm".
  void nameUnnamedAlarms(int textBox, int codeBox);

  bool acceptButton(int index) override;

  int unitsSystem_ = 0;

 private:
  int kFactorRows_ = 0;
  bool layingOut_ = false;
};
