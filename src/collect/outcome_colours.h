// The status colours of a collection run's outcome, which every collection
// window shows its last run in.
#pragma once

#include <QColor>

namespace collect {

inline const QColor kFailedColour(255, 0, 0);
inline const QColor kCancelledColour(255, 255, 0);
inline const QColor kCompletedColour(0, 255, 0);

}  // namespace collect
