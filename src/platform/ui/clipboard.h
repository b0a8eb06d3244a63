// The clipboard as the program's code uses it: plain text only.
#pragma once

#include <QString>

namespace ui {

void clipboardSetText(const QString& text);
// The clipboard's text; "" when it holds none.
QString clipboardGetText();
void clipboardClear();

}  // namespace ui
