// The three meter calibration families: meter rows, inputs, scan rules and
// the gates of the calibration buttons.
#include "forms/calibration/meter_calibration_family.h"
#include "formkit/write_failure.h"

#include "forms/calibration/blm_report_data.h"

#include "dictionary/point_type_numbers.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "device/kiv_utility_requests.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "forms/window_ids.h"

#include "dictionary/device_types.h"

namespace {

using rt::versionAtLeast;

// Answers, per family of devices, what the calibration workflow asks: which parameters make up a
// meter run, how its inputs are read and frozen, and which buttons and report checks apply. The
// constructors fill the descriptor's plain fields, and the overrides work out what depends on
// device type, protocol version or input record. The orifice and linear families share their input
// reads and button gates through one base class, which calls back for their sensor blocks. Module
// versions are read as a list in module order, and the meter state later picks one out by sensor
// point index for the trim gates. The families are handed out as shared const objects, so results
// go into the MeterState or the return value.
constexpr qint16 kAnalogInput960 = 103;
constexpr qint16 kRtd960 = 106;
constexpr qint16 kThermocouple960 = 107;
constexpr qint16 kSensor960 = 108;
constexpr qint16 kHart = pointtype::kHart;
constexpr qint16 kModule960 = pointtype::kSlotModule960;
constexpr qint16 kSensorModule960 = 108;
constexpr qint16 kAnalogInput = 3;
constexpr qint16 kSensor = pointtype::kSensor;
constexpr qint16 kExtendedAnalogInput = 56;
constexpr qint16 kModule237 = pointtype::kModule;
constexpr qint16 kSensorModule237 = 26;
// A sensor of the second variant needs a module of this version for its trims.
const QString kSensorTrimVersion = QStringLiteral("2.00");

// A record not marked as type 2 passes without a look at the version, so an unknown module version
// matters to type 2 sensors alone.
bool trimAllowed(const InputPointRecord& r, const QString& moduleVersion) {
  return !r.IsSensorType2 || versionAtLeast(moduleVersion, kSensorTrimVersion);
}

// The inputs' common rows of the meter read.
MeterRow tlp(qint16 parameter, int input) { return {parameter, MeterRow::InputTlp, input}; }
MeterRow value(qint16 parameter, int input) { return {parameter, MeterRow::InputValue, input}; }

// --- the flagship series ------------------------------------------------------------------

// The name and block start of a multivariable sensor quantity by the input TLP's parameter.
struct SensorBlock {
  qint16 parameter;
  // First of six parameters in a row: the temperature block starting at 43 covers 43 to 48.
  qint16 start;
  const char* name;
};

class FlagshipFamily : public MeterCalibrationFamily {
 public:
  // HART is ruled out here even where IsIoPointType accepts it.
  bool counts(const ViewAccess& view, qint16 pointType) const override {
    return FormFuncs::IsIoPointType(pointType, view.KivType()) && pointType != kHart;
  }
  // A thermocouple is counted but not defined, so a run whose sole input is a thermocouple has a
  // count of 1 and still nothing to calibrate.
  bool defines(const ViewAccess& view, qint16 pointType) const override {
    return counts(view, pointType) && pointType != kThermocouple960;
  }
  // The row fields are positions in `parameters`, not parameter numbers. In the analog input's
  // list, position 5 is parameter 13 and position 9 is parameter 17. Tag, scan status, low and
  // high must therefore stay at positions 0, 1, 5 and 9 in the three full lists; reordering one
  // list silently shifts its range.
  std::optional<InputRead> inputRead(const ViewAccess& view, int, const InputPointRecord& r) const override {
    InputRead read;
    read.lowRow = 5;
    read.highRow = 9;
    switch (r.PointType) {
      case kAnalogInput960: read.parameters = {0, 2, 29, 32, 18, 13, 14, 15, 16, 17}; break;
      case kRtd960: read.parameters = {0, 2, 30, 33, 19, 14, 15, 16, 17, 18}; break;
      case kSensor960: {
        // Zero means that no block matched yet, which works because no block starts at 0.
        qint16 b = 0;
        for (const SensorBlock& s : sensorBlocks())
          if (s.parameter == r.Parameter) {
            b = s.start;
            read.name = QString::fromLatin1(s.name);
          }
        // A quantity without a block of its own reads the block of the first.
        if (b == 0) b = sensorBlocks().back().start;
        read.parameters = {0, 2, 9, 10, b, static_cast<qint16>(b + 1), static_cast<qint16>(b + 2),
                           static_cast<qint16>(b + 3), static_cast<qint16>(b + 4), static_cast<qint16>(b + 5)};
        const qint16 t = view.KivType();
        if (t == 15 || (t == 6 && versionAtLeast(view.KivProtocolVersion(), QStringLiteral("2.02")))) {
          // Appended last so that positions 0 to 9 keep their meaning. Position 10 exists in this
          // branch alone; without it sensorRow stays -1 and the sensor type is not read.
          read.parameters.push_back(65);
          read.sensorRow = 10;
        }
        break;
      }
      default:
        // Another I/O point: its tag only; it is calibrated but never frozen.
        read.parameters = {0};
        // The list has one entry, so the preset positions 1, 5 and 9 would point past its end; all
        // three have to be cleared.
        read.scanRow = -1;
        read.lowRow = -1;
        read.highRow = -1;
        break;
    }
    return read;
  }
  // Analog and RTD inputs have no name, so their description is the trimmed tag followed by one
  // space.
  QString description(const QString& tag, const InputRead& read) const override {
    return tag.trimmed() + QLatin1Char(' ') + read.name;
  }
  qint16 sensorPointType(const ViewAccess&) const override { return kSensor960; }
  // Gives none only without a configuration source. A failed read still returns a list, of blank
  // versions, which replaces the one held before, so versions of an earlier read do not linger.
  std::optional<std::vector<QString>> readModuleVersions(ViewAccess& view) const override {
    ConfigSource* config = view.Config();
    if (!config) return std::nullopt;
    const int sensors = config->NumPoints(kSensor960, true);
    // Six sensor points belong to one module, so 12 points give 2 blank entries. The max keeps a
    // negative count from turning into a huge size_t.
    std::vector<QString> versions(static_cast<size_t>(std::max(0, sensors / 6)));
    ParameterList rows;
    const int points = config->NumPoints(kModule960, true);
    // Module slot s is point s + 1 of the module point type: the version is
    // read from the point whose module type was looked up.
    for (int s = 1; s < points; ++s)
      if (KivReadWriteSupport::ModuleType(view, static_cast<qint16>(s)) == kSensorModule960)
        rows.push_back({{kModule960, static_cast<qint16>(s + 1), 6}, {}});
    if (rows.empty()) return versions;
    try {
      if (FormFuncs::tellReadFailure(config->ReadValues(rows)) != 0) return versions;
    } catch (const rt::Error&) {
      return versions;
    }
    // There can be more sensor modules than the point count suggests, so the list grows before it
    // is indexed. It is not cut when there are fewer: the entries left over stay blank.
    if (versions.size() < rows.size()) versions.resize(rows.size());
    // Versions are packed by sensor module, not by slot: sensor modules in slots 2 and 5 fill
    // entries 0 and 1, which then serve sensor points 0 to 5 and 6 to 11.
    for (size_t k = 0; k < rows.size(); ++k) versions[k] = moduleVersionText(config->ValueText(rows[k]), false);
    return versions;
  }
  ui::WindowId dialog(qint16) const override { return win::frmCalibrate_230; }
  QString typeOfDevice(qint16 kivType) const override {
    switch (kivType) {
      case 6: return QStringLiteral("Kiv960");
      case 11: return QStringLiteral("PV4400");
      case 15: return QStringLiteral("Kiv960L");
      default: return QStringLiteral("Unknown");
    }
  }

 protected:
  FlagshipFamily() {
    failureIcon = ui::Icon::None;
    inputReadFailed = QStringLiteral("Read Meter point info FAILED.");
    // Parameter 2 is also the second entry of the lists in inputRead, where scanRow points by
    // default, so the status remembered for the restore comes from the parameter the freeze
    // writes. A point type without a rule here is marked as in manual, but its scan is not
    // written.
    scanRules = {{kAnalogInput960, 2, ScanRule::Style::Mode},
                 {kRtd960, 2, ScanRule::Style::Mode},
                 {kSensor960, 2, ScanRule::Style::Sensor}};
  }
  // Must not be empty: inputRead takes the last entry when no block matches the input's parameter.
  virtual const std::vector<SensorBlock>& sensorBlocks() const = 0;

  // The SP row's third button (Offset).
  static bool spOffset(const ViewAccess& view, const InputPointRecord& r, const QString& version) {
    const qint16 t = view.KivType();
    if (r.PointType == kAnalogInput960) return true;
    if (r.PointType != kSensor960) return false;
    // The 2.02 test applies to the Kiv960 alone; the other two device families pass at any
    // protocol version. Both the device and the sensor's own trim check must agree.
    const bool device = (devfamily::isKiv960(t) && versionAtLeast(view.KivProtocolVersion(), QStringLiteral("2.02"))) || devfamily::isPv4400(t) || devfamily::isKiv960L(t);
    return device && trimAllowed(r, version);
  }
  // The temperature row's third button (RTD Bias).
  static bool temperatureBias(const ViewAccess& view, const InputPointRecord& r, const QString& version) {
    const qint16 t = view.KivType();
    const QString v = view.KivProtocolVersion();
    if (r.PointType == kAnalogInput960) return true;
    // An RTD depends on the device alone, without regard to a module version: type 11 is refused
    // at 1.11 and allowed from 1.12, while type 15 has no lower limit.
    if (r.PointType == kRtd960)
      return (t == 6 && versionAtLeast(v, QStringLiteral("3.00"))) || (t == 11 && versionAtLeast(v, QStringLiteral("1.12"))) ||
             t == 15;
    if (r.PointType == kSensor960) {
      // Type 6 is the one device here where the module version counts as well. Below 3.20 it drops
      // to the next line, which tests types 11 and 15 only and so gives false.
      if (t == 6 && versionAtLeast(v, QStringLiteral("3.20"))) return trimAllowed(r, version);
      return (t == 11 && versionAtLeast(v, QStringLiteral("2.20"))) || (t == 15 && versionAtLeast(v, QStringLiteral("1.10")));
    }
    return false;
  }
};

class OrificeFamily : public FlagshipFamily {
 public:
  // Leaves the inherited input count, button rows, value boxes and quantity mapping as they are,
  // since they already describe a run with DP, SP, temperature and low DP at indexes 0 to 3.
  OrificeFamily() {
    formName = QStringLiteral("frmMeterCalibrationOrifice_960");
    caption = QStringLiteral("Orifice Meter Calibration");
    meterLabel = QStringLiteral("Orifice Meter :");
    window = win::frmMeterCalibrationOrifice_960;
    slot = 62;
    meterReadFailed = QStringLiteral("Read Orifice Meter input point configuration FAILED.");
  }
  qint16 meterPointType(qint16) const override { return 113; }
  // A TLP row and its value row belong together through the input index: 25 names the DP point and
  // 26 holds its value. Low DP, index 3, has a TLP row but no value row, in line with its value
  // box of -1.
  std::vector<MeterRow> meterRows(qint16) const override {
    return {{0, MeterRow::Tag},          {1, MeterRow::Description}, {4, MeterRow::Unused}, {7, MeterRow::Unused},
            {21, MeterRow::LowDpEnabled}, tlp(24, 3),                tlp(25, 0),            value(26, 0),
            tlp(27, 1),                  value(28, 1),              tlp(29, 2),            value(30, 2)};
  }
  // Must list the same parameters as the InputValue rows above, in input order, or an Update would
  // refresh other values than the first read showed.
  std::vector<qint16> valueParameters(qint16) const override { return {26, 28, 30}; }
  bool thirdButton(const ViewAccess& view, int input, const InputPointRecord& r,
                   const QString& version) const override {
    if (input == 1) return spOffset(view, r, version);
    if (input == 2) return temperatureBias(view, r, version);
    // DP and low DP depend on the sensor's trim check alone, with no test of device type or
    // protocol version.
    return trimAllowed(r, version);
  }
  bool isTurbine(const MeterState&) const override { return false; }
  std::optional<bool> historyAverages(ViewAccess& view, MeterState& state) const override {
    return blm::segmentHistoryAverages(view, state, {26, 28, 30});
  }
  QString historyMissingText() const override {
    return QStringLiteral("ERROR:\r\rBLM Reports require DP, SP, and Temperature averages to be configured in history and "
                          "have yesterday values which are non-zero.\r\rTo generate a report, configure these points "
                          "and generate a day of historical data.");
  }
  bool blmData(ViewAccess& view, MeterState& state) const override { return blm::orificeBlmData(view, state); }

 protected:
  const std::vector<SensorBlock>& sensorBlocks() const override {
    // Static, so the returned reference outlives the call. The order matters at the end of the
    // list, as the last entry is inputRead's fallback.
    static const std::vector<SensorBlock> blocks{
        {50, 43, "Temperature"}, {35, 28, "Static Pressure"}, {19, 12, "Diff Pressure"}};
    return blocks;
  }
};

class LinearFamily : public FlagshipFamily {
 public:
  // Indexes shift on a linear run: SP is input 0 and temperature input 1. The button rows 30 and
  // 40 and the value boxes 1 and 2 are those SP and temperature have on an orifice run, so the
  // same controls serve both layouts.
  LinearFamily() {
    formName = QStringLiteral("frmMeterCalibrationTurbine_960");
    caption = QStringLiteral("Linear Meter Calibration");
    meterLabel = QStringLiteral("Linear Meter :");
    window = win::frmMeterCalibrationTurbine_960;
    slot = 63;
    inputCount = 2;
    buttonRow = {30, 40, 0, 0};
    lowDpInput = -1;
    valueBox = {1, 2, -1, -1};
    // Looked up by quantity: kSp gives input 0 and kTemperature input 1, while -1 for DP and low
    // DP must be tested before it is used as an index.
    inputOfRole = {-1, 0, 1, -1};
    meterReadFailed = QStringLiteral("Read Linear Meter input point configuration FAILED.");
  }
  qint16 meterPointType(qint16) const override { return 115; }
  std::vector<MeterRow> meterRows(qint16) const override {
    return {{0, MeterRow::Tag},     {1, MeterRow::Description}, {4, MeterRow::Unused}, {6, MeterRow::Unused},
            {13, MeterRow::Unused}, tlp(15, 0),                value(16, 0),          tlp(17, 1),
            value(18, 1)};
  }
  std::vector<qint16> valueParameters(qint16) const override { return {16, 18}; }
  bool thirdButton(const ViewAccess& view, int input, const InputPointRecord& r,
                   const QString& version) const override {
    return input == 0 ? spOffset(view, r, version) : temperatureBias(view, r, version);
  }
  // Offsets by 2 to make up for the missing DP input: SP becomes point 2 and temperature point 3,
  // the same numbers the inherited rule gives them on an orifice run.
  qint16 calibrationPoint(int input) const override { return static_cast<qint16>(input + 2); }
  // Also decides dpColumnsNotApplicable, so the DP and orifice columns of a linear run's report
  // are filled with "NA".
  bool isTurbine(const MeterState&) const override { return true; }
  std::optional<bool> historyAverages(ViewAccess& view, MeterState& state) const override {
    // The first place, DP on an orifice run, holds 0 here, which keeps SP and temperature in
    // second and third place.
    return blm::segmentHistoryAverages(view, state, {0, 16, 18});
  }
  QString historyMissingText() const override {
    return QStringLiteral("ERROR:\r\rBLM Reports require SP and Temperature averages to be configured in history and "
                          "have yesterday values which are non-zero.\r\rTo generate a report, configure these points "
                          "and generate a day of historical data.");
  }
  bool blmData(ViewAccess& view, MeterState& state) const override { return blm::linearBlmData(view, state); }

 protected:
  const std::vector<SensorBlock>& sensorBlocks() const override {
    static const std::vector<SensorBlock> blocks{{50, 43, "Temperature"}, {35, 28, "Static Pressure"}};
    return blocks;
  }
};

// --- the single-box, older, mid and small series ---------------------------------------------

class MidSeriesFamily : public MeterCalibrationFamily {
 public:
  MidSeriesFamily() {
    formName = QStringLiteral("frmMeterCalibration_520");
    caption = QStringLiteral("Meter Calibration");
    meterLabel = QStringLiteral("Meter :");
    window = win::frmMeterCalibration_520;
    slot = 12;
    failureIcon = ui::Icon::Warning;
    meterReadFailed = QStringLiteral("Read Meter input point configuration FAILED.");
    inputReadFailed = QStringLiteral("Read meter input point info FAILED.");
    countBeforeReport = true;
    oneReadForAll = true;
    // The analog rule changes one bit and keeps the rest: a status of 5 is frozen as 133 and
    // restored as 5. If the status was 133 to begin with, the restore asks first, and a yes writes
    // 5. Parameters 15 and 3 are the second entries of the lists in inputRead, and have to stay so
    // for the remembered status to fit.
    scanRules = {{kAnalogInput, 15, ScanRule::Style::OffScanBit}, {kSensor, 3, ScanRule::Style::Sensor}};
  }
  qint16 meterPointType(qint16 kivType) const override {
    switch (kivType) {
      case 2: case 3: case 16: case 18: return 7;
      case 4: case 5: case 8: case 10: return 46;
      default: return 0;
    }
  }
  // Anything other than 7, including the 0 of a device that is not served, gets the second layout.
  // Both layouts keep the input values in 51 to 53, which is why valueParameters can ignore its
  // argument.
  std::vector<MeterRow> meterRows(qint16 meterPointType) const override {
    if (meterPointType == 7)
      return {{0, MeterRow::Tag},          {13, MeterRow::Description}, {3, MeterRow::LinearFlags}, {14, MeterRow::Unused},
              {44, MeterRow::LowDpEnabled}, tlp(45, 3),                  tlp(46, 0),                 value(51, 0),
              tlp(47, 1),                  value(52, 1),                tlp(48, 2),                 value(53, 2)};
    return {{0, MeterRow::Tag},          {1, MeterRow::Description}, {2, MeterRow::LinearFlags}, {54, MeterRow::Unused},
            {46, MeterRow::LowDpEnabled}, tlp(47, 3),                 tlp(48, 0),                 value(51, 0),
            tlp(49, 1),                  value(52, 1),               tlp(50, 2),                 value(53, 2)};
  }
  std::vector<qint16> valueParameters(qint16) const override { return {51, 52, 53}; }
  std::pair<bool, bool> showsBiasAndOffset(const ViewAccess& view) const override {
    const qint16 t = view.KivType();
    if (t != 2 && t != 16) return {true, true};
    const QString v = protocol(view);
    // Bias comes first in the pair, offset second: at protocol 1.11 the result is {true, false}.
    return {versionAtLeast(v, QStringLiteral("1.10")), versionAtLeast(v, QStringLiteral("1.12"))};
  }
  // A HART input is calibrated only through the HART screens: it takes no part here.
  bool counts(const ViewAccess& view, qint16 pointType) const override {
    // The sensor type is named separately so that it counts whatever IsIoPointType says of it.
    return (FormFuncs::IsIoPointType(pointType, view.KivType()) || pointType == kSensor) && pointType != kHart;
  }
  bool defines(const ViewAccess& view, qint16 pointType) const override { return counts(view, pointType); }
  std::optional<InputRead> inputRead(const ViewAccess& view, int input, const InputPointRecord& r) const override {
    InputRead read;
    if (r.PointType == kAnalogInput) {
      const bool t10 = devfamily::isMarlix237(view.KivType());
      // Low and high come from different parameters on a Marlix237, but stand at positions 2 and 3
      // either way, so the rows below hold for both.
      read.parameters = {0, 15, static_cast<qint16>(t10 ? 25 : 6), static_cast<qint16>(t10 ? 29 : 7)};
      read.lowRow = 2;
      read.highRow = 3;
      return read;
    }
    if (r.PointType == kSensor) {
      // Indexed by input, which must be 0 to 3. Low DP repeats the DP pair, so its list has the
      // same length as the others, but its range rows stay at -1.
      static const qint16 ranges[kMaxMeterInputs][2] = {{13, 17}, {18, 22}, {23, 27}, {13, 17}};
      read.parameters = {0, 3, 2, ranges[input][0], ranges[input][1]};
      // Position 2 happens to hold parameter 2; the scan status, parameter 3, is at position 1.
      read.sensorRow = 2;
      read.sensorBit = true;
      // The low DP input of a sensor keeps no range of its own.
      if (input != 3) {
        read.lowRow = 3;
        read.highRow = 4;
      }
      switch (r.Parameter) {
        case 8: read.name = QStringLiteral("Diff Pressure"); break;
        case 9: read.name = QStringLiteral("Static Pressure"); break;
        case 10: read.name = QStringLiteral("Temperature"); break;
        default: read.name = QStringLiteral("?"); break;
      }
      return read;
    }
    // A defined input of another point type gets no read, and as scanRules has no entry for it
    // either, its scan is not written.
    return std::nullopt;
  }
  QString description(const QString& tag, const InputRead& read) const override {
    return read.name.isEmpty() ? tag.trimmed() : tag.trimmed() + QLatin1Char(' ') + read.name;
  }
  bool thirdButton(const ViewAccess& view, int input, const InputPointRecord& r,
                   const QString& version) const override {
    if (input == 0 || input == 3) return trimAllowed(r, version);
    if (r.PointType == kAnalogInput || r.PointType == kExtendedAnalogInput) return true;
    if (r.PointType != kSensor) return false;
    const qint16 t = view.KivType();
    // These are the limits of showsBiasAndOffset, so a button is enabled from the version that
    // shows it: at 1.11 temperature is allowed and SP is not.
    if (t == 2) return versionAtLeast(protocol(view), input == 1 ? QStringLiteral("1.12") : QStringLiteral("1.10"));
    if (t == 10) return trimAllowed(r, version);
    return false;
  }
  qint16 sensorPointType(const ViewAccess& view) const override { return devfamily::isMarlix237(view.KivType()) ? kSensor : 0; }
  // Unlike the flagship series, a failed read or a device without sensor modules gives none, so
  // the list read earlier stays in force.
  std::optional<std::vector<QString>> readModuleVersions(ViewAccess& view) const override {
    ConfigSource* config = view.Config();
    if (!config || !devfamily::isMarlix237(view.KivType())) return std::nullopt;
    const int modules = config->NumPoints(kModule237, true);
    ParameterList rows;
    // Module slots count from 0 and their points from 1, so the version of slot 0 is read from
    // point 1.
    for (int i = 0; i < modules; ++i)
      if (KivReadWriteSupport::ModuleType(view, static_cast<qint16>(i)) == kSensorModule237)
        rows.push_back({{kModule237, static_cast<qint16>(i + 1), 3}, {}});
    if (rows.empty()) return std::nullopt;
    try {
      if (FormFuncs::tellReadFailure(config->ReadValues(rows)) != 0) return std::nullopt;
    } catch (const rt::Error&) {
      return std::nullopt;
    }
    std::vector<QString> versions;
    // A text without a digit is kept here rather than blanked. As above, entries follow the sensor
    // modules and leave no gap for other modules.
    for (const ParameterEntry& row : rows) versions.push_back(moduleVersionText(config->ValueText(row), true));
    return versions;
  }
  ui::WindowId dialog(qint16 kivType) const override {
    return devfamily::isMarlix237(kivType) ? win::frmCalibrate_230 : win::frmCalibrate_452;
  }
  bool isTurbine(const MeterState& state) const override { return state.linearMeter == 2; }
  std::optional<bool> historyAverages(ViewAccess& view, MeterState& state) const override {
    switch (view.KivType()) {
      case 10: return blm::historyAveragesBySegment(view, state);
      case 2: case 3: return blm::historyAveragesByConfig(view, state);
      case 4: case 5: case 8: return blm::historyAveragesFixed(view, state);
      // Types 16 and 18 have a meter point type but no history check, so they end up here.
      default: return std::nullopt;
    }
  }
  QString historyMissingText() const override {
    return QStringLiteral("ERROR:\r\rBLM Reports require DP (if applicable), SP, and Temperature averages to be "
                          "configured in history and have yesterday values which are non-zero.\r\rTo generate a "
                          "report, configure these points and generate a day of historical data.");
  }
  bool blmData(ViewAccess& view, MeterState& state) const override { return blm::midSeriesBlmData(view, state); }
  QString typeOfDevice(qint16 kivType) const override {
    switch (kivType) {
      case 2: return QStringLiteral("MX452");
      case 3: return QStringLiteral("Kiv610 VL");
      case 4: return QStringLiteral("MX523");
      case 5: return QStringLiteral("MX524");
      case 8: return QStringLiteral("MX233/4");
      case 10: return QStringLiteral("VU237");
      default: return QStringLiteral("Unknown");
    }
  }

  // The version stored with the configuration data wins; the view's own is used when there is no
  // such data. The version gates of this family go through here so that they agree.
  static QString protocol(const ViewAccess& view) {
    const ConfigDataStore* data = view.ConfigData();
    return data ? data->KivProtocolVersion : view.KivProtocolVersion();
  }
};

}  // namespace

QString MeterState::GetModuleVersion(int index) const {
  // Sensor points 0 to 5 belong to module 0, and 13 to module 2. Negative indexes need their own
  // test because integer division rounds towards zero: -1 / 6 is 0 and would return the first
  // module's version.
  const int module = index < 0 ? -1 : index / 6;
  if (module < 0 || module >= static_cast<int>(moduleVersion.size())) return {};
  return moduleVersion[static_cast<size_t>(module)];
}

// "Ver 2.00 " becomes "2.00", ready for a version comparison. Everything after the first digit is
// kept apart from outer spaces, so a digit inside a prefix would start the result early.
QString moduleVersionText(const QString& text, bool keepWithoutDigit) {
  for (int i = 0; i < text.size(); ++i)
    if (text.at(i).isDigit()) return text.mid(i).trimmed();
  return keepWithoutDigit ? text.trimmed() : QString();
}

// Built on the first call and kept until the program ends, so callers may hold the reference but
// must not delete it. The same holds for the two functions below.
const MeterCalibrationFamily& orificeMeterFamily() {
  static const OrificeFamily family;
  return family;
}
const MeterCalibrationFamily& linearMeterFamily() {
  static const LinearFamily family;
  return family;
}
const MeterCalibrationFamily& midSeriesMeterFamily() {
  static const MidSeriesFamily family;
  return family;
}
