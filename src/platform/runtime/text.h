// Text helpers with the rules the program's texts follow.
#pragma once

#include <QString>

namespace rt {

// Removes blanks (spaces only, not tabs or line ends) at both ends, as the
// program's texts are trimmed.
QString trimBlanks(const QString& text);

// A name usable as a file name: each character a file name cannot hold
// (\ / : * ? " < > |) becomes "_".
QString FixFileName(const QString& sFileName);

// A long path shortened for a caption: a path of four or more separators
// ("\\" or "/") keeps its text up to the second one, "..." and its text from
// the last-but-one on; shorter paths are returned as they are.
QString abbreviatePath(const QString& path);

}  // namespace rt
