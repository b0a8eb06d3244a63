// The archive setup windows: registerHistoryWindows puts into the program's
// window registry the history segment form (screen function 33 on the
// flagship series, slot 45) and its history points, the history setup of
// the mid series (screen function 11 on device types 1, 4, 5, 12 and 13,
// slot 11), of the single-box series and its meters, and of the small series
// with its sizing, the meter history wizard, and the Kiv960L's transaction
// history sets and their points (slots 117 and 118). The log viewers' windows
// are src/logview's.
#pragma once

#include "shell/registry.h"

inline constexpr int kSlotHistorySegment = 45;
inline constexpr int kSlotHistorySetup520 = 11;
// The single-box history setup (screen function 11 on device types 2, 3, 16 and 18).
inline constexpr int kSlotHistorySetup452 = 10;
inline constexpr int kSlotHistorySegmentPoint = 46;
// The history points screen, whose read level the history selection asks too.
inline constexpr qint16 kHistoryPointsScreenFunction = 11;
inline constexpr int kSlotHistoryWizard = 119;
// The single-box meters' history setup (screen function 55 on device types 2, 3, 16 and 18).
inline constexpr int kSlotHistorySetupMeter452 = 84;
// The small series' history setup and sizing (screen function 11 on device types 8 and 10).
inline constexpr int kSlotHistorySetup233 = 87;
// The Kiv960L's transaction history sets (screen function 79) and their points (80).
inline constexpr int kSlotTransHistoryConfig = 117;
inline constexpr int kSlotTransPtConfig = 118;

void registerHistoryWindows(WindowRegistry& registry);
