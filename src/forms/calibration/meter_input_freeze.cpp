// Freezing and restoring a meter run's input points.
#include "forms/calibration/meter_input_freeze.h"

#include "dictionary/view_access.h"
#include "runtime/error.h"
#include "formkit/write_failure.h"

namespace {

constexpr qint32 kOffScanBit = 128;

bool samePoint(const InputPointRecord& a, const InputPointRecord& b) {
  return a.PointType == b.PointType && a.LogicalNumber == b.LogicalNumber;
}

// An input before input `i`, defined and in manual, is of the same point:
// that point's scan is written once, for the first.
bool pointWrittenBefore(const std::vector<InputPointRecord>& inputs, size_t i) {
  for (size_t j = 0; j < i; ++j)
    if (inputs[j].Defined && inputs[j].InManual && samePoint(inputs[j], inputs[i])) return true;
  return false;
}

bool write(ViewAccess& view, const ParameterList& rows) {
  ConfigSource* config = view.Config();
  if (!config) return false;
  try {
    return FormFuncs::tellWriteFailure(config->WriteValues(rows)) == 0;
  } catch (const rt::Error&) {
    return false;
  }
}

// A scan value, converted to its parameter's own type by the write.
ParameterValue scanValue(qint32 value) { return ParameterValue(ValueType::ofCode(kDataTypeINT32, 4), qint64{value}); }

}  // namespace

const ScanRule* InputFreeze::ruleOf(qint16 pointType) const {
  for (const ScanRule& r : rules_)
    if (r.pointType == pointType) return &r;
  return nullptr;
}

ParameterList InputFreeze::manualRows(std::vector<InputPointRecord>& inputs) const {
  ParameterList rows;
  for (size_t i = 0; i < inputs.size(); ++i) {
    InputPointRecord& in = inputs[i];
    if (!in.Defined || in.InManual) continue;
    in.InManual = true;
    const ScanRule* rule = ruleOf(in.PointType);
    if (pointWrittenBefore(inputs, i) || !rule) continue;
    qint32 value = 0;
    switch (rule->style) {
      case ScanRule::Style::Mode: value = 0; break;
      case ScanRule::Style::Sensor: value = 2; break;
      case ScanRule::Style::OffScanBit: value = in.ScanStatus | kOffScanBit; break;
      case ScanRule::Style::SensorKept: value = 2; break;
    }
    rows.push_back({{in.PointType, in.LogicalNumber, rule->parameter}, scanValue(value)});
  }
  return rows;
}

ParameterList InputFreeze::restoreRows(const std::vector<InputPointRecord>& inputs,
                                       const std::function<bool(const QString&)>& askOnScan) const {
  ParameterList rows;
  for (size_t i = 0; i < inputs.size(); ++i) {
    const InputPointRecord& in = inputs[i];
    if (!in.Defined || !in.InManual) continue;
    const ScanRule* rule = ruleOf(in.PointType);
    if (pointWrittenBefore(inputs, i) || !rule) continue;
    auto row = [&](qint32 value) { rows.push_back({{in.PointType, in.LogicalNumber, rule->parameter}, scanValue(value)}); };
    switch (rule->style) {
      case ScanRule::Style::Mode:
        if (in.ScanStatus == 1 || askOnScan(in.Description)) row(1);
        break;
      case ScanRule::Style::Sensor:
        row(in.ScanStatus != 0 || askOnScan(in.Description) ? 1 : 0);
        break;
      case ScanRule::Style::OffScanBit:
        if ((in.ScanStatus & kOffScanBit) == 0) row(in.ScanStatus);
        else if (askOnScan(in.Description)) row((in.ScanStatus & 0xFF) & ~kOffScanBit);
        break;
      case ScanRule::Style::SensorKept:
        row(in.ScanStatus);
        break;
    }
  }
  return rows;
}

bool InputFreeze::putInManual(ViewAccess& view, std::vector<InputPointRecord>& inputs,
                              const std::function<void()>& failed, bool undoFailedWrite) {
  const ParameterList rows = manualRows(inputs);
  if (rows.empty()) return true;
  if (!write(view, rows)) {
    if (undoFailedWrite) {
      const ParameterList back = restoreRows(inputs, [](const QString&) { return false; });
      if (!back.empty() && !write(view, back)) {
        // Some of the points may have been frozen and could not be put back:
        // they stay marked, with their states, for the next restore.
        inputsInManual_ = true;
        failed();
        return false;
      }
    }
    // Nothing was frozen: the inputs are free for the next Freeze.
    for (InputPointRecord& in : inputs) in.InManual = false;
    failed();
    return false;
  }
  inputsInManual_ = true;
  return true;
}

void InputFreeze::restore(ViewAccess& view, const std::vector<InputPointRecord>& inputs,
                          const std::function<bool(const QString&)>& askOnScan, const std::function<void()>& failed) {
  if (!inputsInManual_) return;
  const ParameterList rows = restoreRows(inputs, askOnScan);
  if (rows.empty()) {
    inputsInManual_ = false;
    return;
  }
  if (write(view, rows)) inputsInManual_ = false;
  else failed();
}

QStringList InputFreeze::frozenInputs(const std::vector<InputPointRecord>& inputs) const {
  QStringList names;
  if (!inputsInManual_) return names;
  // Every input of a frozen point is named: a sensor's pressures and its
  // temperature are frozen together, by the one row of their point.
  for (const InputPointRecord& in : inputs) {
    if (!in.Defined || !in.InManual || !ruleOf(in.PointType) || names.contains(in.Description)) continue;
    names << in.Description;
  }
  return names;
}
