// A form whose tree, grid or list follows the window: the control and the
// areas that hold it take the room the window has beyond what their content
// needs, while the areas beside them keep their own size.
#pragma once

#include <vector>

class QBoxLayout;
class QLayout;
class QScrollArea;
class QWidget;

namespace ui {

class Control;
class Form;

// The control and every area that holds it, up to the form, take the extra
// width and height of the window: in each layout on the way the item that
// holds the control takes the extra room of its row and column, the empty
// columns and stretches beside it none, so the rows after it (a button row)
// move to the bottom of the window. A width or height the control holds
// fixed stays fixed. Several controls of a form may grow; they share the
// room where they stand side by side.
void growWithWindow(Form& form, Control& control);

// The control and every area that holds it take the extra width of the
// window, as growWithWindow does, while their height stays their own: the
// rows keep to the top and the window's extra height stays below them.
void widenWithWindow(Form& form, Control& control);

// The area (a frame) scrolls inside the room its place in the window gives
// it when that room is smaller than its content needs, instead of holding
// the whole window to its size: in a small window the rows after it (a
// button row) stay in sight. It takes the window's extra room as before.
// The scrolling area made, or nullptr when the area stands in no layout of
// the form.
QScrollArea* scrollWhenShort(Form& form, Control& area);

// The row or column (a box layout) under `layout` whose item is `widget`
// itself; nullptr when none is.
QBoxLayout* boxHolding(QLayout* layout, QWidget* widget);

// The columns, items of one row of `area` (the content of `scroll`, as
// scrollWhenShort makes it), stand side by side while the scrolling area's
// width holds them; in a narrower one as many side by side as it holds and
// the others in rows below, so that the area scrolls up and down, never
// sideways. A hidden column takes no room. Nothing happens when the columns
// are not items of one row of `area`.
void wrapColumnsToWidth(QScrollArea& scroll, QWidget& area, const std::vector<QWidget*>& columns);

}  // namespace ui
