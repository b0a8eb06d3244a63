// The live values of one meter run of the smaller families: the 237
// (frmMeterValues_230, point types 46 and 47 with the unit system of point
// type 15), the mid series (frmMeterValuesOrifice_520, 46 and 47) and the
// single-box series with the older and Measurement Canada variants
// (frmMeterValues_452, 7 with 10 and 42). One display family: the run's
// inputs, its flow rates, its accumulations by period and the factors of its
// calculation, laid out by meter kind after every read; Update and auto scan
// refresh them. The forms never write.
#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "forms/points/shown_values_form.h"

#include <QString>

class SmallMeterValues : public ShownValuesForm {
 public:
  // A click of a button. Cancel while a tick or an Update reads is not
  // dropped as other clicks are: the form closes when the read ends.
  void cmdButtonClick(int index) override;

  // The boxes every member has in the same place.
  static constexpr int kTagBox = 1;
  static constexpr int kFlowBox = 3;  // differential pressure or uncorrected flow
  static constexpr int kOrificeDiameterBox = 61;
  static constexpr int kPipeDiameterBox = 62;
  static constexpr int kCompressibilityBox = 74;
  static constexpr int kMeterFactorBox = 79;
  // The accumulation box of a column (0 uncorrected, 1 mcf, 2 mmBtu, 3 mass,
  // 4 minutes) and a row (0 today to 4 accumulated).
  static constexpr int accumulationBox(int column, int row) { return 20 + column * 5 + row; }
  static constexpr int kUncorrectedColumn = 0;
  // The accumulation's column heads are the labels kFirstHeadLabel + column.
  static constexpr int kFirstHeadLabel = 11;

  // True for the turbine layout (option "Trb" read set).
  bool turbineLayout() const;
  // The unit system the captions follow: 0 US, 1 metric.
  int unitsSystem() const;

  // The square of a factor in single precision, as the compressibility
  // multiplier shows it; a text that holds no number gives 0.
  static QString squaredInSingle(const QString& factor);

 protected:
  SmallMeterValues(const QString& name, qint16 meterPointType);

  // Builders.
  ui::TextBox& valueBox(int index, const ControlBinding& binding, const QString& caption);
  // A display box bound to nothing that shows a fixed text ("Not Used") or stays empty.
  ui::TextBox& fixedBox(int index, const QString& caption, const QString& text);
  ui::Label& unitLabel(int index, const ControlBinding& binding);
  void hiddenBox(int index, const ControlBinding& binding);
  struct Selector {
    int index;
    const char* caption;
    ControlBinding binding;
  };
  void hiddenSelectors(int frameIndex, const QString& caption, std::initializer_list<Selector> options);
  // The "Accumulation" frame: a head row of captions (or unit labels), then
  // Today to Accumulated with a box per column; a column of none() shows nothing bound.
  struct Column {
    int column;           // of accumulationBox
    const char* caption;  // a plain caption, or null for a unit label
    ControlBinding unit;  // none() for a plain caption
    ControlBinding tags[5];
  };
  void accumulationFrame(int frameIndex, std::initializer_list<Column> columns);
  static Column column(int index, const char* caption, const ControlBinding& unit,
                       const std::array<ControlBinding, 5>& tags);
  // The five totals (Today to Accumulated) from parameter `first` of `pointType` on.
  static std::array<ControlBinding, 5> totals(qint16 pointType, int first);
  // Display boxes of `pointType`'s parameters, one under the other, each with
  // its unit label (unitLabel -1: none) or beside the box before it.
  struct ValueRow {
    int box;
    int parameter;
    const char* caption;  // null: no caption
    int unitLabel = -1;
    int unitParameter = 0;
    bool besideLast = false;
  };
  void valueRows(qint16 pointType, std::initializer_list<ValueRow> rows);
  // The header's inputs, by meter kind: "Differential Pressure :" or
  // "Uncorrected Flow :" on the same box, each with its unit label.
  void flowInputRow(const ControlBinding& flowTag, const QString& orificeCaption, int orificeUnit,
                    const ControlBinding& orificeUnitTag, const QString& turbineCaption, int turbineUnit,
                    const ControlBinding& turbineUnitTag);
  void finishDisplay();

  // The mid and the single-box series share one layout: each binds its own
  // parameters to it. A value bound to none() shows "Not Used" with no unit.
  struct ValueWithUnit {
    ControlBinding value;
    ControlBinding unit;
  };
  struct RunLayout {
    ControlBinding description;
    ControlBinding flowInput, orificeUnit, turbineUnit;
    ValueWithUnit staticPressure, temperature;
    ValueWithUnit flowRate, uncorrectedFlowRate, energyRate, uncorrectedEnergyRate;
    std::array<ControlBinding, 5> uncorrectedTotals;
    ControlBinding volumeUnit;
    std::array<ControlBinding, 5> volumeTotals;
    ControlBinding energyUnit;
    std::array<ControlBinding, 5> energyTotals;
    std::array<ControlBinding, 5> minutes;
    ControlBinding hwPf, cdft, ev, y, fpv, fpb, ftb, imv, reynolds, fpwl;
    ValueWithUnit upstreamPressure, density, orificeDiameter, pipeDiameter;
    ControlBinding beta;
    ControlBinding meterFactor;  // none(): an empty box
    ControlBinding pressureMultiplier, temperatureMultiplier, baseMultiplier;
    bool turbineNotUsedRows = false;  // "Zf1 :" and "Pulses Accumulated :" shown as not used
    ControlBinding turbineDensityUnit;
    // The flags the hidden unit, meter type and pressure options stand for.
    int flagsType = 0;
    int unitsParameter = 0;
    int pressureParameter = 0;
    std::vector<std::pair<int, ControlBinding>> hiddenBoxes;
  };
  void buildRunLayout(const RunLayout& layout);

  // Frames and captions by meter kind.
  virtual void setMeterTypeLayout();
  // The unit texts and the values the form derives.
  virtual void updateUnitsLabels() = 0;
  // 0 when the hidden "Gauge" option is set, otherwise 1.
  int pressureType() const { return OptionButton(gaugeOption_).Value() ? 0 : 1; }
  void setGaugeOption(int index) { gaugeOption_ = index; }
  void setUsOption(int index) { usOption_ = index; }
  void setOrificeOption(int index) { orificeOption_ = index; }
  void setTurbineOption(int index) { turbineOption_ = index; }
  // Frames of the orifice and the turbine layout.
  void setLayoutFrames(int orificeFactors, int turbineFactors) {
    orificeFactors_ = orificeFactors;
    turbineFactors_ = turbineFactors;
  }
  // The squared factor into the compressibility multiplier box.
  void showCompressibility(const QString& fpv);

  void updateDerivedControls() override;
  void showEvent(QShowEvent* event) override;
  // True while the window measures the room of each layout.
  bool measuringLayouts() const { return forcedTurbine_.has_value(); }

 private:
  ui::TextBox& runValueBox(int index, const QString& caption, const ValueWithUnit& value, int unit);
  // Fixes the window at the size that holds both meter layouts, so that it
  // keeps its size whichever run it shows.
  void fixWindowSize();

  int gaugeOption_ = 12;
  int usOption_ = 0;
  int orificeOption_ = 3;
  int turbineOption_ = 2;
  int orificeFactors_ = -1;
  int turbineFactors_ = -1;
  std::vector<int> flowUnitLabels_;  // orifice's, turbine's
  QString orificeCaption_;
  QString turbineCaption_;
  bool closeAfterUpdate_ = false;
  bool sizeFixed_ = false;
  std::optional<bool> forcedTurbine_;  // the layout measured, while measuring
};

class frmMeterValues_230 : public SmallMeterValues {
 public:
  frmMeterValues_230();

  static constexpr int kUpstreamTemperatureBox = 64;
  static constexpr int kUserCPanel = 30;
  // The rows of the factors an ISO meter does not show.
  static constexpr int kAgaOnlyBoxes[] = {49, 52, 53, 54, 55};

  bool userCShown() const;

 protected:
  void setMeterTypeLayout() override;
  void updateUnitsLabels() override;
};

class frmMeterValuesOrifice_520 : public SmallMeterValues {
 public:
  frmMeterValuesOrifice_520();

  // The diameters are kept as the device stores them (inches) on these
  // types and shown in millimetres on a metric site.
  static bool convertsDiameters(qint16 kivType);

 protected:
  void updateUnitsLabels() override;

 private:
  // The text each diameter box was last given by the conversion: a box the
  // engine did not fill again (a failed read) still holds it and is not
  // converted twice.
  QString convertedText_[2];
};

class frmMeterValues_452 : public SmallMeterValues {
 public:
  frmMeterValues_452();

  // The unit code of a unit label by the unit-set number of "7.43"; `designed` below "1.10".
  enum class UnitRow { Flow, Energy, Volume, EnergyTotal };
  static int unitCode(UnitRow row, int unitSet);

 protected:
  void setMeterTypeLayout() override;
  void updateUnitsLabels() override;
};
