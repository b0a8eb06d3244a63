// ParameterDefCache: each parameter's definition as requests to a device use
// it (found or not, its length and value type, whether it is a text), looked
// up in the view's dictionary once and kept while the dictionary's rows stay
// the same. A request then costs no search of the dictionary's rows, no
// criterion text and no type name read again for each parameter it carries.
#pragma once

#include "dictionary/parameter_value.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <unordered_map>

namespace db { class Recordset; }
class ConfigDataStore;

struct ParameterRequestDef {
  bool found = false;
  // The dictionary's type name is "AC" as written (the tag texts the tree
  // shows again after a write).
  bool acText = false;
  // The bytes the value takes in a request: a fixed-size type's own size,
  // the dictionary's length for texts and unlisted types.
  qint16 length = 0;
  ValueType type;
  // The dictionary marks it a secret on some point: an exchange carrying it
  // never shows its bytes in the communications monitor.
  bool secret = false;
};

class ParameterDefCache {
 public:
  // The definition of one parameter, as DbSupport::GetParameterDataDef finds
  // it in `data`'s rsKivParameters (not found: `found` false). Nothing is
  // kept while the dictionary is not open. A type whose code overflows
  // throws rt::Error 6 at each call, as the look-up does, and is not kept.
  // The reference holds until the next call.
  const ParameterRequestDef& find(ConfigDataStore& data, qint16 pointType, qint16 parameter);
  // Forgets every definition: for a dictionary whose rows were read again
  // in place (Requery); a replaced dictionary is noticed by itself.
  void clear();

 private:
  std::weak_ptr<db::Recordset> rows_;  // the dictionary the definitions come from
  std::unordered_map<quint32, ParameterRequestDef> defs_;
  ParameterRequestDef missing_;
};
