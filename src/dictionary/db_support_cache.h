// The dictionary rows of a device type and dictionary version, read from
// kiv.mdb once for the program and shared by every view that asks for the
// same rows: opening a configuration file, or identifying a device, then
// costs a look-up instead of a query over the whole dictionary.
#pragma once

#include <QString>
#include <memory>

#include "db/value.h"

namespace db {
class Connection;
class Recordset;
}  // namespace db

namespace DbSupport {

// The rows of `sql` (with `params`) run on a view's scratch connection, whose
// query adds the rows of the scratch's own `userTable` to the dictionary's.
// While that table is empty the rows depend on kiv.mdb alone: they are kept
// beside the kiv.mdb connection in the program's files (app::Files::kivRows(),
// so a new program context starts without any), and a later view with the
// same query and parameters gets the kept rows (a read-only recordset whose
// Requery runs on its own connection). Kept rows are dropped as soon as kiv.mdb changes in any way,
// or another kiv.mdb is opened; only the few queries used last are kept. A
// failure of the query throws, as Recordset::Open does.
std::shared_ptr<db::Recordset> dictionaryRows(const db::Connection& scratch, const QString& sql,
                                              const db::Values& params, const QString& userTable);

}  // namespace DbSupport
