// Where a file dialog starts: in the folder of the file last chosen for the
// same kind of file, else in the user's documents folder; never in the
// program's own folder, which holds the program's databases and is no place
// for the user's files. The last choice of each kind is kept in the per-user
// settings store, section "InitDir", under the kind's key.
#pragma once

#include <QString>

namespace ui {

// The folder a file dialog for `kind` starts in.
QString fileDialogFolder(const QString& kind);
// Remembers the file (or folder) the user chose in a dialog for `kind`.
void rememberFileDialogChoice(const QString& kind, const QString& chosen);
// The user's documents folder (the home folder when there is none).
QString documentsFolder();

}  // namespace ui
