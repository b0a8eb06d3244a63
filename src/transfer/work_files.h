// The temporary files a save builds beside its target, known by name so that
// a program stopped by a signal (SIGINT, SIGTERM) removes them, with their
// SQLite journals, before it ends: the target then holds its older file or
// none. Removal at a signal uses only what a signal handler may call.
#pragma once

#include <QString>

namespace transfer {

// Remembers a temporary file (and the journals SQLite keeps beside it).
void registerWorkFile(const QString& path);
// Forgets it: it was removed or put in place.
void forgetWorkFile(const QString& path);

// Removes every remembered file and its journals; safe inside a signal handler.
void removeWorkFilesNow() noexcept;

// SIGINT and SIGTERM remove the remembered files, write "vantrel: stopped by
// signal N" to the error stream and end the program with status 128 + N.
void installSignalCleanup();

}  // namespace transfer
