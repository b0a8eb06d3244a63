// frmPIDLoop_960: the PID loop form of the 960 series (point type 110), with
// the check that keeps a loop whose definitions are undefined from running,
// the status page, the manual output limits and the live trend of the loop.
#pragma once

#include "app/timer.h"
#include "forms/points/frm_pid_loop.h"

#include <QPointer>

class frmPIDLoop_960 : public PidDefinitionForm {
 public:
  frmPIDLoop_960();

  static constexpr int kButtonTrend = 107;
  static constexpr int kButtonPause = 108;
  // The trend keeps this many samples in view.
  static constexpr int kTrendSamples = 240;

  // Text of a status parameter (`kind` 0: limit statuses, 1: PV statuses) for its value's text.
  static QString statusText(int row, const QString& valueText);

  // The digital valve output and its timing rows exist on the form's device.
  bool digitalValveSupported() const;
  int pickerList(int button) const override;
  int pickerTarget(int button) const override;

  // Refuses the running modes while a definition the chosen loop needs is
  // undefined. `usersEdit`: run for a click or a pick of the user's, which may
  // select "Disabled"; a read only shows what the device holds.
  void CheckMode(bool usersEdit);

  // --- the trend ---------------------------------------------------------------
  bool mTrendRunning = false;
  bool trendShown() const;
  const app::Timer& chartTimer() const { return tmrChart_; }
  chart::TrendChart& trendChart() const { return *chart_; }
  void UpdateChartData();
  void Chart_MouseMove(int button, int shift, int xTwips, int yTwips);

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  bool marksChange(int index) const override;
  // The manual output is held to the output limits alone (its Validate
  // handler), not to the engine's range of its parameter.
  bool validateTextBox(ui::TextBox& box) override;
  void ownButtonClicked(int index) override;
  void afterPick(int) override { CheckMode(true); }
  bool stopTicks() override;
  void resetFlags() override;
  void activateStep() override;

 private:
  // The constructor's pages, then the trend beside them.
  void buildGeneralPage();
  void buildDefinitionFrames();
  void buildOutputFrame();
  void buildTuningPage();
  void buildStatusPage();
  void addTrendButton();
  void buildTrendPane();

  void ShowOutputControls();
  void ShowAnalogOutputControls(bool show);
  void ShowDiscreteOutputControls(bool show);
  void ShowDigitalValveControls(bool show);
  void ShowPrimaryControls(bool show);
  void ShowOverrideControls(bool show);
  void ShowThreshold(bool show);
  void showControlType();
  void lockSetpoints(bool locked);
  void manualOutputCheck(bool& cancel);

  void showTrend();
  void hideTrend();
  void pauseTrend();
  void continueTrend();
  void SetChartRuntimeProperties();
  void hideReadouts();
  // The form's height follows the trend strip.
  void fitHeight();
  // Moves the form up where its bottom would leave the screen.
  void keepOnScreen();
  void resizeEvent(QResizeEvent* event) override;

  chart::TrendChart* chart_ = nullptr;
  app::Timer tmrChart_;
  int trendPoint_ = 0;  // the point the trend's samples come from
  bool inSample_ = false;
};
