#include "transfer/dictionary_rows.h"

#include "db/recordset.h"
#include "dictionary/config_data_store.h"

namespace transfer {

void forEachRow(db::Recordset& rs, const std::function<void(db::Recordset& rs)>& row) {
  if (rs.Bof() && rs.Eof()) return;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) row(rs);
}

void forEachRowOf(const std::shared_ptr<db::Recordset>& source, const std::function<void(db::Recordset& rs)>& row) {
  if (!source) return;
  db::Recordset rs = source->Clone();
  forEachRow(rs, row);
}

bool knownPointType(const ConfigDataStore& data, qint16 pointType) {
  if (!data.rsKivPointTypes) return false;
  db::Recordset rows = data.rsKivPointTypes->Clone();
  if (rows.RecordCount() == 0) return false;
  for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
    if (rows.Fields(QStringLiteral("PointType")).Value().toDouble() == pointType) return true;
  return false;
}

}  // namespace transfer
