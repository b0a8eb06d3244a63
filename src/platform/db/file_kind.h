// What a path is, told before a file from outside is opened: a folder, a
// pipe or a device named like a data file is refused by its kind, so that no
// open waits on a pipe for good or reads a device without end.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace db {

class Connection;

// Empty for a plain file (a link is followed); otherwise a sentence naming
// the path and what it is ("... is a folder, not a file.").
QString notAPlainFile(const QString& path);

// A sentence when a file of this name cannot be changed where it lies: the
// database engine keeps a journal beside a file it changes ("<name>-journal"),
// which a folder entry or a path as long as the engine opens cannot hold.
// Empty when it can.
QString nameTooLongToEdit(const QString& path);

// A database file shorter than its own header says, or that ends inside a
// page (a copy or a save that did not end): the bytes there are and the
// bytes it should hold.
struct CutFile {
  qint64 size = 0;
  qint64 expected = 0;
};
// The file at `path` when it is cut short; nothing for a whole one, and for
// a file that has no database header.
std::optional<CutFile> cutFile(const QString& path);

// A sentence when the configuration file at `path` is cut short (cutFile);
// empty otherwise.
QString cutShort(const QString& path);

// The views, triggers and virtual tables of the connection's main schema, by
// type and name ("view tVersion"): a file that is data only holds none.
QStringList codeInSchema(const Connection& connection);

}  // namespace db
