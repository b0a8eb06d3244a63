// How wide a drop-down list asks to be: as wide as its widest item, up to a
// bound, so that one long entry (a tag of hundreds of characters) cannot
// widen its window. A longer current item shows elided at its end; the
// open list shows every item whole.
#pragma once

class QComboBox;
class QFontMetrics;

namespace ui {

// The most characters of average width a drop-down list's text asks room for.
inline constexpr int kListMostCharacters = 44;

// The widest a drop-down list of that font asks to be, its arrow and frame included.
int listMostWidth(const QComboBox& box);

}  // namespace ui
