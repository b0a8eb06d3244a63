// The walks of a view's dictionary rows (its point-type and parameter
// recordsets) and of a configuration file's tables that the transfer code
// shares.
#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

class ConfigDataStore;

namespace db {
class Recordset;
}

namespace transfer {

// `row` for each row of `rs`, from the first to the last.
void forEachRow(db::Recordset& rs, const std::function<void(db::Recordset& rs)>& row);

// `row` for each row of a clone of `source`, so that the view's own
// recordset stays where it is; nothing when there is no recordset.
void forEachRowOf(const std::shared_ptr<db::Recordset>& source, const std::function<void(db::Recordset& rs)>& row);

// True when the view's point-type rows hold `pointType`.
bool knownPointType(const ConfigDataStore& data, qint16 pointType);

}  // namespace transfer
