// The colours of the firmware windows' status lines and status words: red
// for a step that failed, yellow for one cancelled, green for one done.
#pragma once

#include <QColor>

namespace firmware {

inline const QColor kRed(255, 0, 0);
inline const QColor kYellow(255, 255, 0);
inline const QColor kGreen(0, 255, 0);

}  // namespace firmware
