// ValueWriter: the write of a typed list that returns why it failed. A
// view's Config object answers it as a part (`as<ValueWriter>()`): the
// device's list write and the ".960" file's, which show nothing and give
// their failure (the device's refusal with its code and the rows of the
// request, a value its type cannot hold, a file that would not change) to
// the form or window that asked, which tells the person once.
#pragma once

#include "dictionary/config_source.h"
#include "runtime/failure.h"

class ValueWriter {
 public:
  virtual ~ValueWriter() = default;
  // As ConfigSource::WriteValues, the failure as a value; items of the
  // failure are entries of `list`.
  virtual rt::Outcome writeValues(const ParameterList& list) = 0;
};

// Writes `list` through `source`: its ValueWriter where it answers one,
// else its WriteValues (a failure then carries its code only).
rt::Outcome writeValues(ConfigSource& source, const ParameterList& list);
// The system's text form, as ConfigSource::SetParameterValues: every row's
// Value written as its text, the failure as a value.
rt::Outcome writeTextValues(ConfigSource& source, const TLP_List& list);
