// ParameterDefCache: the dictionary's per-parameter definitions kept for requests.
#include "dictionary/parameter_def_cache.h"

#include "db/recordset.h"
#include "dictionary/config_data_store.h"
#include "dictionary/db_support.h"
#include "dictionary/parameter_values.h"

namespace {

bool sameOwner(const std::weak_ptr<db::Recordset>& a, const std::shared_ptr<db::Recordset>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

quint32 keyOf(qint16 pointType, qint16 parameter) {
  return (static_cast<quint32>(static_cast<quint16>(pointType)) << 16) | static_cast<quint16>(parameter);
}

}  // namespace

void ParameterDefCache::clear() {
  rows_.reset();
  defs_.clear();
}

const ParameterRequestDef& ParameterDefCache::find(ConfigDataStore& data, qint16 pointType, qint16 parameter) {
  const std::shared_ptr<db::Recordset>& rows = data.rsKivParameters;
  missing_ = {};
  if (!rows || rows->State() != db::ObjectState::Open) return missing_;
  // A dictionary replaced since (another version identified, a file opened
  // again) starts afresh; the weak reference keeps a new recordset at the
  // old one's address from passing for it.
  if (!sameOwner(rows_, rows) || rows_.expired()) {
    defs_.clear();
    rows_ = rows;
  }
  const quint32 key = keyOf(pointType, parameter);
  if (const auto kept = defs_.find(key); kept != defs_.end()) return kept->second;

  ParameterRequestDef def;
  QString dataType;
  qint16 length = 0;
  def.found = DbSupport::GetParameterDataDef(&data, pointType, parameter, dataType, length);
  if (def.found) {
    const qint16 dictionaryLength = length;
    def.type = ValueType::ofCode(FormFuncs::GetDataTypeCode(dataType, length), dictionaryLength);
    def.length = length;
    def.acText = dataType == QLatin1String("AC");
    def.secret = DbSupport::ParameterSecret(&data, pointType, parameter).has_value();
  }
  return defs_.emplace(key, def).first->second;
}
