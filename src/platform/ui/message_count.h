// How many message boxes the program has shown: a caller that says why a
// step failed says nothing more when the step already did.
#pragma once

#include <QtGlobal>

namespace ui {

// The boxes msgBox and askBeforeDestroying have shown so far.
quint64 messageBoxesShown();

}  // namespace ui
