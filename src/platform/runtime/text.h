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

}  // namespace rt
