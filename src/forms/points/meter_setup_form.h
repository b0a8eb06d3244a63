// What every meter setup of the older series shares over PointForm: the
// meter tag that takes no file-name character, the gas composition frame
// and its total, the rows of a value box beside its unit caption, and the
// low DP frame of a stacked differential pressure. The 452's setup builds on
// this directly; the 230's and the 520's through SmallMeterSetup.
#pragma once

#include "formkit/point_form.h"

#include <span>
#include <vector>

class MeterSetupForm : public PointForm {
 public:
  static constexpr int kTagBox = 0;

  // Adds up the composition in single precision, rounds the sum to four
  // places (halves to even) and shows it, white on red above 100.
  void CalcTotalMolePercent();

 protected:
  MeterSetupForm(const QString& name, qint16 pointType, const PointFormOptions& options, int firstComponent,
                 int lastComponent, int totalBox);

  // A value box of `width` with what stands beside it: a unit caption
  // Label(unitLabel) of `unitCode`, or the fixed "Label" text `fixedUnit`, or nothing.
  struct ValueRow {
    int box;
    int parameter;
    const char* caption;
    int unitLabel = -1;
    int unitCode = 0;
    const char* fixedUnit = nullptr;
  };
  void valueRows(std::initializer_list<ValueRow> rows, int width = kValueBoxWidth);

  // A component of the gas composition: its box, parameter and caption.
  struct Component {
    int box, parameter;
    const char* caption;
  };
  // The twenty components of the 452's and the 520's composition, left column then right.
  static const Component kLeftComponents[10];
  static const Component kRightComponents[10];
  // The "Mole %" frame: the two borderless columns of components and the
  // total beneath them.
  void moleFrame(int frame, int leftFrame, int rightFrame, std::span<const Component> left,
                 std::span<const Component> right);
  // The borderless frame of the low DP input (TextBox 12 and its picker
  // button 104) and the low and high DP set points (TextBox 13 and 14, unit
  // captions firstUnitLabel and the one after it).
  void lowDpFrame(int frame, int inputParameter, int lowParameter, int highParameter, int firstUnitLabel);
  // A material frame ("&Orifice Material", "P&ipe Material"): an option a
  // material, in the order the device numbers them ("Stainless Steel",
  // "Monel", "Carbon", then the 230 series' "304 Stainless Steel", "316
  // Stainless Steel", "Monel 400"), each selected by its number as the value
  // of `parameter` (negative: the form binds the options itself); under them
  // the reference temperature box and its unit caption.
  struct MaterialFrame {
    int frame;
    const char* caption;
    std::span<const int> options;
    int parameter;
    int refTempBox;
    Bind refTemp;
    const char* refTempCaption;
    int unitLabel;
  };
  void materialFrame(const MaterialFrame& m);
  // After the constructor's finish(): a composition box the focus leaves adds up the total.
  void followComposition();

  // The input pickers: a click of `button` ("...") opens the TLP selector
  // for TextBox(box) on orificeList, or on turbineList while turbineLists().
  struct InputPicker {
    int button, box, orificeList, turbineList;
  };
  void inputPickers(std::vector<InputPicker> pickers) { pickers_ = std::move(pickers); }
  virtual bool turbineLists() const = 0;
  // Opens the selector on `list` for TextBox(box), the undefined point as
  // "Manual": true when the box took another point.
  virtual bool pickInput(int box, int list);
  // A picker's box took another point.
  virtual void inputChanged(int button) { (void)button; }
  void ownButtonClicked(int index) override;

  bool filterKey(int index, int& keyAscii) override;

 private:
  std::vector<InputPicker> pickers_;
  int firstComponent_;
  int lastComponent_;
  int totalBox_;
};
