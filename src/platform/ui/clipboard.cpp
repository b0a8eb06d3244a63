// The clipboard through Qt's clipboard.
#include "ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ui {

void clipboardSetText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
QString clipboardGetText() { return QGuiApplication::clipboard()->text(); }
void clipboardClear() { QGuiApplication::clipboard()->clear(); }

}  // namespace ui
