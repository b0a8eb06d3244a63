// frmPIDLoop_960: the PID loop form of the 960 series (point type 110), with
// the check that keeps a loop whose definitions are undefined from running,
// the status page, the manual output limits and the live trend of the loop.
#pragma once

#include "forms/points/frm_pid_loop.h"
#include "forms/points/pid_trend.h"

#include <QPointer>

class frmPIDLoop_960 : public PidDefinitionForm {
 public:
  frmPIDLoop_960();

  static constexpr int kButtonTrend = PidTrend::kButtonTrend;
  static constexpr int kButtonPause = PidTrend::kButtonPause;
  // The trend keeps this many samples in view.
  static constexpr int kTrendSamples = PidTrend::kSamples;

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
  bool trendRunning() const { return trend_.running(); }
  bool trendShown() const { return trend_.shown(); }
  const app::Timer& chartTimer() const { return trend_.timer(); }
  chart::TrendChart& trendChart() const { return trend_.chart(); }
  void UpdateChartData() { trend_.UpdateChartData(); }
  void Chart_MouseMove(int button, int shift, int xTwips, int yTwips) {
    trend_.Chart_MouseMove(button, shift, xTwips, yTwips);
  }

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
  void activateStep() override;
  bool ownExchangeRunning() const override { return trend_.sampling(); }

 private:
  // The constructor's pages, then the trend below the buttons.
  void buildGeneralPage();
  void buildDefinitionFrames();
  void buildOutputFrame();
  void buildTuningPage();
  void buildStatusPage();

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

  // The taller form with its trend stays on the screen.
  void resizeEvent(QResizeEvent* event) override;

  // One sample of the trend: the loop's status, setpoints, process variables, output and period.
  std::optional<PidTrend::Reading> readTrendSample();

  PidTrend trend_;
};
