// The live values of one meter run of the flagship series, for orifice runs
// (point type 113 with its values in 114) and linear runs (115 with 116):
// the run's inputs with the station's units, its flow rates, its
// accumulations by period in a grid, its calculation factors with the
// station's base compressibility, and on the Kiv960L its maintenance flow;
// with auto scan. A display form: it never writes.
#pragma once

#include "formkit/meter_stations.h"
#include "forms/points/shown_values_form.h"

#include <array>
#include <vector>

namespace ui {
class Grid;
}

class MeterValuesForm : public ShownValuesForm {
 public:
  // The quantities of the period grid (columns) and the periods (rows).
  static constexpr int kQuantities = 5;
  static constexpr int kPeriods = 7;
  static constexpr int kAccumulated = 6;
  // The box of a period and a quantity: 0 to 6 uncorrected volume, 7 to 13
  // corrected volume, 14 to 20 energy, 21 to 27 mass, 28 to 34 flow time.
  static constexpr int periodBox(int quantity, int period) { return quantity * kPeriods + period; }
  // The period grid: 5 rows on the Kiv960, 7 elsewhere; column 0 names the periods.
  ui::Grid& PeriodGrid() const;
  // The box shown in a cell of the period grid, or null (an "n/a" or empty cell).
  ui::TextBox* boxInCell(int row, int col) const;
  // The station index (from 0) of the meter run selected, -1 when none or unknown.
  int stationOfSelectedMeter() const;
  // A click of a button. Cancel while an auto-scan tick reads is not dropped
  // as other clicks are: the form closes when the tick ends.
  void cmdButtonClick(int index) override;

  // What tells the two forms apart besides their binding tables.
  struct Design {
    qint16 valuesPointType;
    qint16 stationParameter;  // of the meter run: its station index from 0
    int zbBox;                // the "Zb :" box, filled from the station
    // The parameter of each quantity and period (0: none) as designed, and
    // of the Accumulated row where the newer firmware moved it.
    std::array<std::array<int, kPeriods>, kQuantities> periods;
    std::array<int, kQuantities> movedAccumulated;
    // The quantities the Kiv960 layout shows, in column order.
    std::vector<int> kiv960Quantities;
    const char* noMetersText;
  };

 protected:
  MeterValuesForm(const QString& name, const QString& caption, qint16 meterPointType, int tagBox, Design design);

  // Builders of the design.
  // A display box bound to the values point type (or `pointType`).
  ui::TextBox& valueBox(int index, int parameter, const QString& caption, qint16 pointType = -1);
  // A unit caption of `pointType` beside the last control.
  ui::Label& unitOf(int index, int unitCode, qint16 pointType = -1);
  // The "Accumulation" frame of the Values tab: the period grid with its boxes.
  void periodFrame();
  // The hidden frame with Absolute (4) and Gauge (5) over parameter 2 of the meter run.
  void pressureTapOptions();
  // The "Current Flow Rates" frame: per hour and per day, each with its units caption.
  struct Rate {
    const char* caption;
    int hourBox, hourParameter, hourUnit, dayBox, dayParameter, dayUnit;
  };
  void flowRatesFrame(const std::array<Rate, 3>& rates, int firstUnitLabel);
  // The "Maintenance Flow" page: two column heads (a caption or a units
  // caption), then the current and previous rows, left box before right.
  // The page shows on the Kiv960L only; elsewhere its boxes are not read.
  struct Head {
    int label;
    QString caption;
    int unitCode;
  };
  void maintenancePage(const Head& left, const Head& right, const std::array<int, 4>& boxes);
  // The end of the design: the buttons of a display form (no OK, and an
  // Apply that only the engine sees).
  void finishDisplay();

  // Binds a box to a parameter of the values point type (0: unbound).
  void bindValue(int box, int parameter);
  // The binding rules of a form, by device type, series and version; run at
  // each opening after the design's bindings are back, before the engine reads.
  virtual void applyOpeningRules() = 0;
  // The unit captions (and the linear run's flow captions) after every read.
  virtual void setUnitLabels();
  // The newer firmware's places of the Accumulated row are taken.
  bool movesAccumulated() const;
  void moveAccumulated(std::initializer_list<int> quantities);

  qint16 unitsType() const;
  qint16 pressureType() const;
  const Design& design() const { return design_; }

  void resetFlags() override;
  void beforeLoad() override;
  bool acceptLoad() override { return stationsRead_; }
  void updateDerivedControls() override;

 private:
  bool loadStationUnits();
  void updateCompressibility();
  void layoutPeriodGrid();
  void refreshGridHeader();
  // The grid's locked values take no focus, by Tab or by a click.
  void lockedCellsTakeNoFocus();
  void showMaintenancePage();

  Design design_;
  ui::Grid* grid_ = nullptr;
  std::vector<QString> designTags_;  // of boxes 0 to 34, then of the other tagged boxes by index
  std::vector<std::pair<int, ControlBinding>> designBoxTags_;
  std::vector<int> columns_;         // quantity of each data column
  std::array<int, 4> maintenanceBoxes_{};
  bool gridLaidOut_ = false;
  meterruns::MeterStations stations_{{.tags = false, .maintenance = false}};
  std::vector<int> meterStation_;
  bool stationsRead_ = false;
  bool zbWarned_ = false;
};

class frmMeterValuesOrifice_960 : public MeterValuesForm {
 public:
  frmMeterValuesOrifice_960();

  static bool showsDpFpwl(const QString& version);
  // The parameter of the upstream temperature line, 0 when it is hidden.
  static int upstreamTemperatureParameter(qint16 kivType, qint16 series, const QString& version);

 protected:
  void applyOpeningRules() override;
};

class frmMeterValuesTurbine_960 : public MeterValuesForm {
 public:
  frmMeterValuesTurbine_960();

  // A mass run (meter type 1) shows "Mass Flow :" where the device knows meter types.
  static bool showsMassCaptions(qint16 kivType, const QString& version, int meterType);

 protected:
  void applyOpeningRules() override;
  void setUnitLabels() override;
};
