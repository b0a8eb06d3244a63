// Private detail of the db layer: files created exclusively under unique names.
#pragma once

#include <QString>
#include <sys/types.h>

namespace db::detail {

// Creates a new, empty file `<folder>/<prefix><random><suffix>` that did not
// exist before (O_CREAT|O_EXCL, never following a link) with `mode` (less the
// umask) and returns its path. Throws rt::Error 75 when no file can be made.
QString createExclusiveFile(const QString& folder, const QString& prefix, const QString& suffix, mode_t mode);

// `name` when its encoded form is at most `mostBytes` bytes long; else its
// first characters, "~" and a digest of the whole name, `mostBytes` long at
// most: the same name always gives the same short name, so the files beside
// a file of a long name (its lock, its temporary copy) can still be made.
QString nameWithin(const QString& name, int mostBytes);

// Removes a database file together with the journal files SQLite may leave beside it.
void removeDatabaseFiles(const QString& path);

// Files that SIGINT and SIGTERM remove (with their journals) before the
// program ends: unfinished temporary files and this copy's lock files.
void rememberForSignal(const QString& path);
void forgetForSignal(const QString& path);

}  // namespace db::detail
