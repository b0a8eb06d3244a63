// The start-up's upgrade of per-user database copies: an installation that
// cannot be written works on copies in the per-user data folder, and when it
// is updated the copies of the databases it ships (the dictionary, the file
// templates) must follow, while the user's own databases stay as they are.
#pragma once

#include <QString>
#include <QStringList>

namespace ShippedDatabases {

// The file that lists each replaceable shipped database with its version.
inline const QString kManifestName = QStringLiteral("vantrel_shipped.mdb");

// Replaces every database of `userFolder` whose row in the installed list of
// `installedFolder` is newer than its row in the user folder's own copy of
// that list (no row, or no list, is older than any), each copy whole or not
// at all; then the user folder's list becomes the installed one. Databases
// the user folder lacks are copied as well. The user's own databases are
// never replaced, whatever the list says. Nothing happens when the
// installation has no list or both folders are the same. Returns the names
// replaced.
QStringList upgrade(const QString& installedFolder, const QString& userFolder);

}  // namespace ShippedDatabases
