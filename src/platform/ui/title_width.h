// The least width at which a window shows its whole caption in its title
// bar: the caption in the bar's bold face, with room for the bar's icon and
// buttons. A small window sized to its few controls would cut its title.
#pragma once

class QWidget;

namespace ui {

// The least width for `window`'s windowTitle().
int titleLeastWidth(const QWidget& window);

}  // namespace ui
