// What a text taken for a number or a truth value costs: while a run is in
// progress on a thread, every such conversion on it (in an operator, a
// built-in, an index or a host object's call) is charged to the run before
// it reads the text, so that a run past its budget stops before the work.
// A host object's member charges the work it does for the run the same way
// (script_host_work.h).
#pragma once

#include <QString>
#include <QtGlobal>

namespace script {

class ConversionCharge {
 public:
  virtual ~ConversionCharge() = default;
  // Charges the conversion of a text of `characters`; throws past the budget.
  virtual void convert(qint64 characters) = 0;
  // Charges `units` of work a host object does for the run; throws past the budget.
  virtual void work(qint64 units) = 0;
  // Charges one read of a device a host object makes for the run; throws past the budget.
  virtual void deviceRead() = 0;
  // Ends the run: a read of the device it made met a silent line.
  virtual void deviceSilent(const QString& what) = 0;
};

// Makes `charge` the one the conversions on this thread pay (null: none);
// the one before.
ConversionCharge* setConversionCharge(ConversionCharge* charge);

}  // namespace script
