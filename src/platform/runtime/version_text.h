// Version texts (firmware, protocol and dictionary versions such as "1.50",
// "3.00", "1.01A") compared the way the program's gates and stored files
// expect: as texts, character by character by character code, never as
// numbers. So "10.00" sorts before "2.30", and "1.01A" after "1.01".
#pragma once

#include <QString>

namespace rt {

// <0 when `a` sorts before `b`, 0 when they are the same text, >0 after.
int compareVersionText(const QString& a, const QString& b);

// True when `version` is `threshold` or sorts after it ("is `threshold` or later").
bool versionAtLeast(const QString& version, const QString& threshold);

}  // namespace rt
