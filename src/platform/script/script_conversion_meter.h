// What a text taken for a number or a truth value costs: while a run is in
// progress on a thread, every such conversion on it (in an operator, a
// built-in, an index or a host object's call) is charged to the run before
// it reads the text, so that a run past its budget stops before the work.
#pragma once

#include <QtGlobal>

namespace script {

class ConversionCharge {
 public:
  virtual ~ConversionCharge() = default;
  // Charges the conversion of a text of `characters`; throws past the budget.
  virtual void convert(qint64 characters) = 0;
};

// Makes `charge` the one the conversions on this thread pay (null: none);
// the one before.
ConversionCharge* setConversionCharge(ConversionCharge* charge);

}  // namespace script
