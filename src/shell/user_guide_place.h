// Where the user guide lies: installed with the program's documentation
// (share/doc/vantrel/user-guide.md beside the program's bin folder), else,
// in a build, only in the program's source.
#pragma once

#include <QString>

namespace userguide {

// The installed guide's path, or "" when the program runs from a build.
QString installedPath();

// The guide's place in words: the installed file, else "docs/user-guide.md
// of the program's source".
QString place();

}  // namespace userguide
