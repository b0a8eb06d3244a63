// Windows-1252, the code page of the export files' texts.
#pragma once

#include <QChar>

namespace conv {

// The Windows-1252 byte of a character; '?' for one the code page lacks.
unsigned char toWindows1252(QChar c);

}  // namespace conv
