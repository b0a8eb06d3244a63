// The line break of every text the system shows in a message or writes to a
// text file: carriage return and line feed, as its readers expect.
#pragma once

#include <QString>

namespace rt {

inline const QString kCrLf = QStringLiteral("\r\n");

}  // namespace rt
