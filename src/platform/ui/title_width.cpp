// The least width of a window that shows its whole title.
#include "ui/title_width.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

namespace ui {
namespace {

// What a title bar holds beside its caption: the window's icon, its buttons
// and their margins.
constexpr int kTitleBarAllowance = 140;

}  // namespace

int titleLeastWidth(const QWidget& window) {
  QFont titleFont = window.font();
  titleFont.setBold(true);
  return QFontMetrics(titleFont).horizontalAdvance(window.windowTitle()) + kTitleBarAllowance;
}

}  // namespace ui
