// Scratch databases: private working copies that live only while this
// instance of the program runs. They are made exclusively, under unique names,
// in a folder only the user can enter, and this instance removes its own at
// shut-down (never another instance's).
#pragma once

#include <QString>
#include <QStringList>

namespace db {

// The private per-user folder: "vantrel-<uid>" in $XDG_RUNTIME_DIR, or in the
// system's temporary folder when that is not set. Made with mode 0700 when
// missing; an existing one that is not a real folder owned by the user and
// closed to others throws rt::Error 75.
QString scratchFolder();

// A new scratch database file: a copy of `templatePath` (SQLite backup), or an
// empty database when the path is empty. Returns its path. The file is
// readable and writable by the user only.
QString createScratchDatabase(const QString& templatePath = {});

// The scratch files this instance made and has not removed yet.
QStringList instanceScratchFiles();
// Removes one of this instance's scratch files (with its journal files); a
// path this instance did not make is left alone.
void removeScratchDatabase(const QString& path);
// Removes every scratch file of this instance (at shut-down).
void removeInstanceScratchFiles();

}  // namespace db
