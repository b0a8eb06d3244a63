// The live trend of a PID loop form: the "&Show Trend" button beside Auto
// Scan, a strip below the buttons with the loop's setpoint and process
// variable on the left axis and its output on the right one, 240 samples in
// view (a full strip moves its window on by one), "Pause"/"Continue", and
// three read-outs of the sample nearest to the pointer. The form says how a
// sample is read; the trend samples once a loop period, as the loop's own
// period parameter gives it (a period of 0 ends the sampling after the sample
// that read it, until the trend is shown again), and never while the form's
// own exchange waits.
// A sample the device does not give is marked as a gap in the strip and the
// trend goes on at its pace; the failure is told once until a sample is read
// again. On a configuration file "&Show Trend" is disabled: its values do
// not move.
#pragma once

#include "app/timer.h"
#include "formkit/point_form.h"

#include <functional>
#include <optional>

namespace chart {
class TrendChart;
}

class PidDefinitionForm;

class PidTrend : public PointFormBlock {
 public:
  static constexpr int kButtonTrend = 107;
  static constexpr int kButtonPause = 108;
  // The trend keeps this many samples in view.
  static constexpr int kSamples = 240;

  // One sample as the form read it: the loop status (0 disabled, 1 the
  // primary loop in control, 2 the override loop), the setpoints and process
  // variables of both loops, the output and the loop period in seconds.
  struct Reading {
    double status = 0;
    float primarySp = 0, primaryPv = 0, overrideSp = 0, overridePv = 0, output = 0;
    double periodSeconds = 0;
  };
  struct Options {
    // The TextBoxes of the read-outs of setpoint, process variable and output.
    int readoutSp = 0, readoutPv = 0, readoutOutput = 0;
    // Reads one sample; nothing when the read failed.
    std::function<std::optional<Reading>()> read;
    // A loop period the timer cannot follow (below 0, beyond its range)
    // says once, while the trend is shown, that the trend samples once a
    // second.
    bool tellPeriodOutOfRange = false;
    // Another point chosen keeps the samples plotted: the next samples are
    // those of the new point, under its tag. Otherwise it starts a new trend.
    bool keepSamplesOnPointChange = false;
  };

  PidTrend(PidDefinitionForm& form, Options options);

  // Adds the button, the strip and its read-outs: after the form's finish().
  void build();

  bool running() const { return running_; }
  // A sample waits for its reply.
  bool sampling() const { return inSample_; }
  bool shown() const;
  chart::TrendChart& chart() const { return *chart_; }
  const app::Timer& timer() const { return timer_; }

  // One sample now.
  void UpdateChartData();
  void Chart_MouseMove(int button, int shift, int xTwips, int yTwips);
  // The form shows point `point`: another point than the trend's starts a new
  // trend, or goes on in the same one (`keepSamplesOnPointChange`).
  void pointShown(int point);
  // Moves the form up and left where it would leave the screen (its trend shown).
  void keepOnScreen();

  bool buttonClicked(int index) override;
  bool stopTicks() override { return false; }
  void resetFlags() override;
  void unloadStep() override;

 private:
  // The trend's timer fired: the sample is taken once the form's own scan
  // tick due at the same moment has read (the scan goes first, so that
  // neither starves the other when their periods agree); during another of
  // the form's exchanges it is skipped.
  void sampleDue();
  void trySample();
  void showTrend();
  void hideTrend();
  void pauseTrend();
  void continueTrend();
  void SetChartRuntimeProperties();
  void hideReadouts();
  void fitHeight();
  // The sample of one slot more (the window moving on when it is full).
  void plot(float sp, float pv, float output);
  // A sample the device did not give: a gap in the strip, and the failure
  // told once (`detail` the device layer's reason, when it gave one).
  void sampleFailed(const QString& detail);

  PidDefinitionForm& form_;
  Options options_;
  chart::TrendChart* chart_ = nullptr;
  app::Timer timer_;
  bool running_ = false;
  bool inSample_ = false;
  bool periodTold_ = false;
  bool failureTold_ = false;
  bool samplePending_ = false;
  bool periodStopped_ = false;  // a loop period of 0 ended the sampling
  int point_ = 0;  // the point the trend's samples come from
};
