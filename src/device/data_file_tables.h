// The shape of a data file's tables, checked before anything is sized by
// them: a file the program wrote holds its rows in tables, so a name that is
// missing or a view (which could count without end) marks a file that is not
// the program's, and a table's rows are counted only as far as a reader takes.
#pragma once

#include "db/connection.h"

#include <QString>

namespace datafiletables {

// The rows of `table`, counted no further than `most` + 1.
qint64 rowsUpTo(const db::Connection& cn, const QString& table, qint64 most);

// Throws rt::Error naming `file` (a `kind` such as "history file") when it
// has no `table`, or when its `table` is no table.
void requireTable(const db::Connection& cn, const QString& file, const QString& kind, const QString& table);

}  // namespace datafiletables
