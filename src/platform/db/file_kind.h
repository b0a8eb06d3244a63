// What a path is, told before a file from outside is opened: a folder, a
// pipe or a device named like a data file is refused by its kind, so that no
// open waits on a pipe for good or reads a device without end.
#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Connection;

// Empty for a plain file (a link is followed); otherwise a sentence naming
// the path and what it is ("... is a folder, not a file.").
QString notAPlainFile(const QString& path);

// A sentence when the database file at `path` is shorter than its own
// header says, or ends inside a page (a copy or a save that did not end);
// empty otherwise, and for a file that has no database header.
QString cutShort(const QString& path);

// The views, triggers and virtual tables of the connection's main schema, by
// type and name ("view tVersion"): a file that is data only holds none.
QStringList codeInSchema(const Connection& connection);

}  // namespace db
