// The PID loop forms: frmPIDLoop for the older series (point type 6) and
// frmPIDLoop_520 for the 520 series (point type 48), and frmPIDLoop_960 for
// the 960 series (point type 110) with its live trend. Each lays itself out
// by the loop's configuration: one layout function of the selected options,
// run after every read and every click.
#pragma once

#include "formkit/point_form.h"

#include <QString>
#include <initializer_list>

namespace chart {
class TrendChart;
}

// Where a form goes when its Tuning panel is shown or hidden: the form's new
// left edge and width (pixels), kept within the screen.
struct TuningPlacement {
  int left;
  int width;
};
// `delta` is the width the panel adds (showing) or takes away (hiding).
TuningPlacement tuningPlacement(bool showing, int left, int width, int delta, int screenWidth);

// What every PID loop form shares: the rows of I/O definitions (a locked
// TLP text with its "..." picker button) and what a picker does.
class PidDefinitionForm : public PointForm {
  // The live trend lays itself out in the form and reads the form's point.
  friend class PidTrend;

 public:
  using PointForm::PointForm;

  // The TLP list each picker button offers (a function of the selected options).
  virtual int pickerList(int button) const = 0;
  // The box a picker button fills.
  virtual int pickerTarget(int button) const = 0;
  // The loop status text of a status number's text ("Disabled", "Primary", "Override", else "??").
  static QString loopStatusText(const QString& number);

 protected:
  // Widths of the columns of the I/O definition rows (twips).
  static constexpr int kCaptionWidth = 2100;
  static constexpr int kDefinitionWidth = 1900;
  static constexpr int kValueWidth = 1200;
  static constexpr int kPickerWidth = 400;

  // A picker button (101 to 106) clicked: offers its TLP list for its box
  // and runs afterPick(). False for any other button. A read-only form
  // changes no definition.
  bool pickDefinition(int button);
  // After a pick into the box `target` (whether or not its text changed).
  virtual void afterPick(int target) { (void)target; }

  // A row of a frame: a label, an I/O definition box (locked TLP text) with its "..." button, and a value box.
  void definitionRow(int labelIndex, const QString& caption, int defBox, int defParameter, int button,
                     int valueBox, int valueParameter, int valueStyle = kEditable);
  // The headings over the definition rows: Label(firstLabel) empty over the
  // captions, then "I/O Definition" and "Value".
  void definitionHeadings(int firstLabel);
  // A row with no definition: its caption, and its value box under the "Value" heading.
  void valueRow(int labelIndex, const QString& caption, int valueBox, int valueParameter);
};

// The shared part of the two older forms: the Tuning panel beside the loop's columns.
class PidLoopFormBase : public PidDefinitionForm {
 public:
  using PidDefinitionForm::PidDefinitionForm;

  static constexpr int kButtonTuning = 107;
  static constexpr int kTuningFrame = 3;

  bool tuningShown() const;

 protected:
  void ownButtonClicked(int index) override;
  void toggleTuning();
  // Disables or enables the form's top-level frames while auto scan runs.
  void lockFrames(std::initializer_list<int> frames, bool scanning);

  // The option indexes of the loop type column: control type, output type
  // (and the frame that holds it), scanning and mode.
  struct LoopTypeOptions {
    int primaryOnly, overrideControl, outputTypeFrame, analog, discrete, scanningEnabled, scanningDisabled, manual, automatic;
  };
  // Opens the borderless column ("fraColumn") and lays out its first two rows:
  // control and output type, scanning and mode.
  ui::Frame& loopTypeColumn(const LoopTypeOptions& options);

  // A row of the Tuning panel: the primary loop's box and the override loop's beside it, both bound.
  struct TuningRow {
    int primary, override_, primaryParameter, overrideParameter;
    const char* caption;
  };
  // Opens the Tuning panel beside the loop's column: Label(firstLabel)
  // "Primary" and the next "Override" over its two columns, then its rows.
  void beginTuningPanel(int firstLabel, std::initializer_list<TuningRow> rows);
  // Closes the panel, hidden until the Tuning button shows it, and the row it
  // shares with the column, and adds the row of the Tuning button.
  void endTuningPanel();
};

class frmPIDLoop : public PidLoopFormBase {
 public:
  frmPIDLoop();

  int pickerList(int button) const override;
  int pickerTarget(int button) const override;
  // The "<"/">" list of a comparison box (3 or 4) was chosen.
  void switchListClicked(int list);

 protected:
  void afterLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  void scanLock(bool scanning) override;
  void afterPick(int target) override;

 private:
  void applyLayout();
  void showComparison(int list, int box);
  bool inLayout_ = false;
};

class frmPIDLoop_520 : public PidLoopFormBase {
 public:
  frmPIDLoop_520();

  int pickerList(int button) const override;
  int pickerTarget(int button) const override;

 protected:
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  void scanLock(bool scanning) override;
  void afterPick(int) override { SetSetpointAccess(); }

 private:
  void applyLayout();
  void SetSetpointAccess();
};
