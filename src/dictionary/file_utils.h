// WinUtils: whether a file exists, answered as a directory search answers it:
// folders are not found, nor hidden files (on this system, names that begin
// with "."), and '*' and '?' in the last element of the path match any run of
// characters and any one character.
#pragma once

#include <QString>

namespace WinUtils {

// False for an empty path. A path that cannot be searched (a folder on the
// way that may not be read, a name holding a NUL character or too long)
// throws rt::Error 75 or 52.
bool FileExists(const QString& path);

}  // namespace WinUtils
