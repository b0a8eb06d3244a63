// The programming-suite kernel's status texts: of each resource it runs and
// of the kernel itself, by the codes the device keeps; "Undefined" for a
// code outside the tables.
#pragma once

#include <QString>

namespace zefra {

// A code no table holds: for a status the device did not give.
inline constexpr int kUnknownCode = 255;

QString resourceStatusText(int code);
QString kernelStatusText(int code);

}  // namespace zefra
