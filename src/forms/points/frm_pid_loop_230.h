// frmPIDLoop_230: the PID loop form of the 230 series (point type 48 of the
// Marlix 237), on a device or a configuration file. The rows follow the
// loop's control type and output type; Manual mode frees the output, Manual
// with Manual Tracking locks the primary setpoint; the EU range boxes exist
// from protocol "1.10"; the unit labels follow the loop's units texts; and
// the live trend samples once a loop period.
#pragma once

#include "forms/points/frm_pid_loop.h"
#include "forms/points/pid_trend.h"

class frmPIDLoop_230 : public PidDefinitionForm {
 public:
  frmPIDLoop_230();

  static constexpr int kButtonTrend = PidTrend::kButtonTrend;
  static constexpr int kButtonPause = PidTrend::kButtonPause;

  int pickerList(int button) const override;
  int pickerTarget(int button) const override;

  // The EU range boxes are shown and bound (protocol "1.10" or later).
  bool euRangeShown() const;

  bool trendRunning() const { return trend_.running(); }
  bool trendShown() const { return trend_.shown(); }
  const app::Timer& chartTimer() const { return trend_.timer(); }
  chart::TrendChart& trendChart() const { return trend_.chart(); }
  void UpdateChartData() { trend_.UpdateChartData(); }

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  bool marksChange(int index) const override;
  void ownButtonClicked(int index) override { pickDefinition(index); }
  void afterPick(int) override { UpdateSetpointLock(); }
  void resizeEvent(QResizeEvent* event) override;
  bool ownExchangeRunning() const override { return trend_.sampling(); }

 private:
  void buildGeneralPage();
  void buildInputsOutputsPage();
  void buildAdvancedPage();
  // A row of a Primary and an Override box, each with its unit label (-1: none).
  struct PairRow {
    const char* caption;
    int primary, primaryParameter, primaryUnit;
    int override_, overrideParameter, overrideUnit;
  };
  void pairRow(const PairRow& row);
  void pairHeadings(int firstLabel);
  // An empty place of `width` twips in the row being built.
  void gap(int width);

  void ShowPrimaryItems(bool show);
  void ShowOverrideItems(bool show);
  void ShowOverrideControlItems(bool show);
  void applyControlType();
  void SetOutputType(bool discrete);
  void applyMode();
  void UpdateSetpointLock();
  void UpdateUnitsLabels();
  void ShowLoopSelected();

  std::optional<PidTrend::Reading> readTrendSample();

  PidTrend trend_;
  int gaps_ = 0;  // the places left empty and the row captions, numbered as they are made
};
