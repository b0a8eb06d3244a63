// A box that tells the person something and waits for no answer: the work
// that shows it goes on while it is up (a download's own waits, say, which a
// modal box opened from inside them would hold until it is answered).
#pragma once

#include <QString>

#include "ui/interaction.h"

class QWidget;

namespace ui {

// Shows `text` in a box over `parent` with an OK button and returns at once;
// the box closes itself when OK is pressed. Where nobody can answer, the text
// is told as a message box is there (and nothing waits). The scripted service
// records it among its messages. The box's object name is "noticeBox".
void showNotice(QWidget* parent, const QString& text, Icon icon = Icon::Information);

}  // namespace ui
