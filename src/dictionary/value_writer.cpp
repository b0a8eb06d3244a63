// The typed list write with its failure, through a source's ValueWriter.
#include "dictionary/value_writer.h"

rt::Outcome writeValues(ConfigSource& source, const ParameterList& list) {
  if (ValueWriter* writer = source.as<ValueWriter>()) return writer->writeValues(list);
  return source.WriteValues(list);
}

rt::Outcome writeTextValues(ConfigSource& source, const TLP_List& list) {
  ParameterList entries;
  entries.reserve(list.size());
  for (const TLP_Row& row : list)
    entries.push_back({{row.PointType, row.PointNumber, row.Parameter}, ParameterValue::text(row.Value)});
  return writeValues(source, entries);
}
