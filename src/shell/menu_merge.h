// The start-up's merge of the menu tables of kiv.mdb into the security
// database: top-level entries (tMenuTop) and menu items (tMenuDefaults into
// tMenu). Names, structure and screen functions follow kiv.mdb; the read and
// write levels an administrator set in the security database are kept; rows
// that kiv.mdb no longer has stay.
#pragma once

#include <functional>

namespace db { class Connection; }
namespace rt { class Error; }

namespace MenuMerge {

// A failure on one row is given to `report` and the merge goes on with the
// next row; a failure to read the source or the target ends the merge by
// throwing rt::Error.
using Report = std::function<void(const rt::Error&)>;

void mergeMenuTop(const db::Connection& source, db::Connection& target, const Report& report);

// A row new to tMenu is added with every column of its source row: its screen
// function and default levels with it, so a new screen is not locked for
// everyone.
void mergeMenuDefaults(const db::Connection& source, db::Connection& target, const Report& report);

}  // namespace MenuMerge
