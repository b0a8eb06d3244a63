// What the three meter calibration forms differ in, as one descriptor per
// family of devices: the flagship series' orifice meter runs (point type 113)
// and linear meter runs (115), and the meter runs of the single-box, older,
// mid and small series (7 or 46). The one workflow (frm_meter_calibration.h)
// reads a meter run, freezes its inputs, hands each input to the calibration
// dialog and records the calibration; the family tells it which parameters
// hold what, which inputs take part, how they are frozen, which calibration
// buttons a device and its sensor allow, how the BLM report's history
// averages are checked and where the BLM values come from.
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "db/value.h"
#include "forms/calibration/meter_input_freeze.h"
#include "ui/interaction.h"
#include "ui/window_id.h"

class ViewAccess;

// Input indexes: DP, SP, temperature and low DP on an orifice meter run; SP
// and temperature on a linear one.
constexpr int kMaxMeterInputs = 4;

// The BLM report's values of the meter run and its station.
struct BlmValues {
  float specificGravity = 0, orificeSize = 0, pipeSize = 0, betaRatio = 0, atmosphericPressure = 0,
        orificeRefTemp = 0;
  QString meterTap, meterPosition, timeStamp;
  float dpNormal = 0, spNormal = 0, tempNormal = 0;
};

// What the form read of the meter run and its inputs.
struct MeterState {
  qint16 meterPointType = 0;
  qint16 meterPointNumber = 0;
  QString meterTag, meterDescription;
  bool lowDpEnabled = false;
  // 2 for a linear (turbine) meter run of the older series, else 0.
  qint16 linearMeter = 0;
  std::array<QString, kMaxMeterInputs> inputTlpText;
  std::array<float, kMaxMeterInputs> inputValue{};
  std::vector<InputPointRecord> inputs;
  // The version text of each multivariable sensor module, in module order.
  std::vector<QString> moduleVersion;
  BlmValues blm;

  // The version of the module of the 0-based sensor point `index`: "" when none is known.
  QString GetModuleVersion(int index) const;
};

// What one row of the meter read holds.
struct MeterRow {
  enum Role { Unused, Tag, Description, LowDpEnabled, LinearFlags, InputTlp, InputValue };
  qint16 parameter;
  Role role;
  int input = -1;
};

// The parameters of one input point read before the freeze, and where in them
// its tag, scan status, range and sensor type stand (-1: not read).
struct InputRead {
  std::vector<qint16> parameters;
  int scanRow = 1;
  int lowRow = -1, highRow = -1;
  int sensorRow = -1;
  // The sensor type is 2 when bit value 128 of the sensor row is set (else the row's value).
  bool sensorBit = false;
  // The input's name on a multivariable sensor; "" for other points.
  QString name;
};

class MeterCalibrationFamily {
 public:
  virtual ~MeterCalibrationFamily() = default;

  // --- the form ---------------------------------------------------------------------
  QString formName;
  QString caption;
  QString meterLabel;
  ui::WindowId window = ui::WindowId("");
  int slot = 0;
  // The inputs by index, and the tens of the calibration buttons of each input's row (11 to 13 are DP's).
  int inputCount = 4;
  std::array<int, kMaxMeterInputs> buttonRow{10, 30, 40, 20};
  // The input that takes part only while the run uses it (low DP), or -1.
  int lowDpInput = 3;
  // The input of each quantity (DP, SP, temperature, low DP), -1 where the run has none.
  enum Quantity { kDp = 0, kSp = 1, kTemperature = 2, kLowDp = 3 };
  std::array<int, kMaxMeterInputs> inputOfRole{0, 1, 2, 3};
  // The value box of each input (-1: none); the low DP input shows in the DP box.
  std::array<int, kMaxMeterInputs> valueBox{3, 1, 2, -1};
  // The icon of the failure boxes (none: OK only).
  ui::Icon failureIcon = ui::Icon::None;
  // The meter's own read failing.
  QString meterReadFailed;
  // The input points' read failing.
  QString inputReadFailed;

  // The meter point type the form shows on a device type; 0 when the form does not serve it.
  virtual qint16 meterPointType(qint16 kivType) const = 0;
  // The rows of the meter read, and the live values an Update reads.
  virtual std::vector<MeterRow> meterRows(qint16 meterPointType) const = 0;
  virtual std::vector<qint16> valueParameters(qint16 meterPointType) const = 0;
  // The versions from which the older series shows RTD Bias and Offset (true: shown).
  virtual std::pair<bool, bool> showsBiasAndOffset(const ViewAccess& view) const {
    (void)view;
    return {true, true};
  }

  // --- the inputs -----------------------------------------------------------------------
  // An input on this point type is counted for the freeze / defined (calibrated).
  virtual bool counts(const ViewAccess& view, qint16 pointType) const = 0;
  virtual bool defines(const ViewAccess& view, qint16 pointType) const = 0;
  // The count comes before the report questions (and ends the click when 0).
  bool countBeforeReport = false;
  // Every defined input is read in one request (else one request per input).
  bool oneReadForAll = false;
  // The read of one defined input; none: the input gets no read.
  virtual std::optional<InputRead> inputRead(const ViewAccess& view, int input,
                                             const InputPointRecord& record) const = 0;
  // Takes the description from the read input's tag and name.
  virtual QString description(const QString& tag, const InputRead& read) const = 0;
  std::vector<ScanRule> scanRules;

  // --- the calibration buttons -----------------------------------------------------------
  // Whether the input's third button (Zero Shift, Offset, RTD Bias) is enabled.
  virtual bool thirdButton(const ViewAccess& view, int input, const InputPointRecord& record,
                           const QString& moduleVersion) const = 0;
  // The point type whose points are multivariable sensors with module versions, on this device.
  virtual qint16 sensorPointType(const ViewAccess& view) const = 0;
  // Reads the sensor modules' versions (in module order); none: the list stays as it is.
  virtual std::optional<std::vector<QString>> readModuleVersions(ViewAccess& view) const = 0;
  // The calibration dialog of the device type, and the calibration point of an input.
  virtual ui::WindowId dialog(qint16 kivType) const = 0;
  virtual qint16 calibrationPoint(int input) const { return static_cast<qint16>(input + 1); }

  // --- the report ---------------------------------------------------------------------------
  // True for a linear meter run (the prompts' m_isTurbine).
  virtual bool isTurbine(const MeterState& state) const = 0;
  // The history check of the BLM report; none: the device type makes none.
  virtual std::optional<bool> historyAverages(ViewAccess& view, MeterState& state) const = 0;
  // The critical box shown when the history check fails.
  virtual QString historyMissingText() const = 0;
  // Reads the BLM values into the state; false after the family's own message, if any.
  virtual bool blmData(ViewAccess& view, MeterState& state) const = 0;
  // The header columns of both formats (after KivHeaderID and Operator), and
  // those the BLM format adds with the prompts' answers.
  virtual std::vector<std::pair<QString, db::Value>> headerColumns(const MeterState& state) const;
  virtual std::vector<std::pair<QString, db::Value>> blmColumns(const ViewAccess& view, const MeterState& state,
                                                                const std::vector<QString>& answers) const;
  virtual QString typeOfDevice(qint16 kivType) const = 0;
  // A linear meter run fills the DP and orifice columns with "NA".
  bool dpColumnsNotApplicable(const MeterState& state) const { return isTurbine(state); }
};

// The three families.
const MeterCalibrationFamily& orificeMeterFamily();
const MeterCalibrationFamily& linearMeterFamily();
const MeterCalibrationFamily& midSeriesMeterFamily();

// The text of a module version from its first digit on, trimmed; a text
// without a digit gives "" or, with `keepWithoutDigit`, itself trimmed.
QString moduleVersionText(const QString& text, bool keepWithoutDigit);
