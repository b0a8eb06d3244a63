// The input points of a meter run taken off scan for a calibration (or a
// plate change) and put back afterwards. Each input is recorded with its
// point, its parameter and its scan status as read before the freeze; inputs
// that share a point get one row, and a point that was off scan before is put
// back only when the person agrees.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "dictionary/config_source.h"

class ViewAccess;

struct InputPointRecord {
  bool Defined = false;
  bool InManual = false;
  bool IsSensorType2 = false;
  qint16 PointType = 0;
  qint16 LogicalNumber = 0;
  qint16 Parameter = 0;
  qint32 ScanStatus = 0;
  qint16 SensorType = 0;
  float RangeLow = 0;
  float RangeHigh = 0;
  QString Description;
};

// How a point type's scan status is frozen and put back.
struct ScanRule {
  enum class Style {
    // 1 on scan, 0 manual; put back as 1 (an off-scan point only when asked).
    Mode,
    // A multivariable sensor: 2 frozen, 1 scanning, 0 off; put back as 1, or
    // 0 when the person leaves an off-scan sensor off.
    Sensor,
    // A bit field whose bit value 128 means off scan: frozen with the bit
    // set, put back as it was (the bit cleared when the person agrees).
    OffScanBit,
    // A sensor whose scan parameter reads 0 off, 1 scanning, 2 frozen:
    // frozen as 2 unless it is off, put back to the value it had.
    SensorKept,
  };
  qint16 pointType;
  qint16 parameter;
  Style style;
};

class InputFreeze {
 public:
  explicit InputFreeze(std::vector<ScanRule> rules) : rules_(std::move(rules)) {}

  // The rule of a point type, or null: such inputs are calibrated but never frozen.
  const ScanRule* ruleOf(qint16 pointType) const;

  // The rows that freeze the defined inputs not yet frozen (marked InManual),
  // one per point.
  ParameterList manualRows(std::vector<InputPointRecord>& inputs) const;
  // The rows that put the frozen inputs back, one per point; `askOnScan` is
  // asked (with the input's description) for a point that was off scan
  // before and answers true to put it on scan.
  ParameterList restoreRows(const std::vector<InputPointRecord>& inputs,
                            const std::function<bool(const QString&)>& askOnScan) const;

  // Writes the manual rows: true when there was nothing to write or the write
  // succeeded (then inputsInManual() is set); false after `failed` was shown.
  // `undoFailedWrite`: a failed write may have frozen some of the points
  // (a device that carried out the first rows), so they are put back at
  // once as a restore would, without asking. When that undo fails too, the
  // inputs stay marked and inputsInManual() is set: frozenInputs() names
  // them and a later restore() puts them back.
  bool putInManual(ViewAccess& view, std::vector<InputPointRecord>& inputs, const std::function<void()>& failed,
                   bool undoFailedWrite = false);
  // Writes the restore rows when inputs are in manual; a failure shows
  // `failed` and leaves inputsInManual() set.
  void restore(ViewAccess& view, const std::vector<InputPointRecord>& inputs,
               const std::function<bool(const QString&)>& askOnScan, const std::function<void()>& failed);

  // The descriptions of the inputs whose points are (or may be) frozen:
  // every input of such a point, each named once.
  QStringList frozenInputs(const std::vector<InputPointRecord>& inputs) const;

  bool inputsInManual() const { return inputsInManual_; }
  void clear() { inputsInManual_ = false; }

 private:
  std::vector<ScanRule> rules_;
  bool inputsInManual_ = false;
};
