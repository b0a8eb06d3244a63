// The history forms' wait window.
#include "history/history_wait_box.h"

#include "app/clock.h"
#include "ui/mouse_pointer.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

HistoryWaitBox::HistoryWaitBox(const QString& text) {
  auto* w = new QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
  w->setAttribute(Qt::WA_DeleteOnClose);
  auto* rows = new QVBoxLayout(w);
  rows->addWidget(new QLabel(text.trimmed(), w));
  w->setCursor(Qt::WaitCursor);
  window_ = w;
  app::doEvents();
  w->show();
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  app::doEvents();
}

HistoryWaitBox::~HistoryWaitBox() { close(); }

void HistoryWaitBox::close() {
  if (!window_) return;
  window_->close();
  window_ = nullptr;
  ui::setScreenMousePointer(ui::MousePointer::Default);
}
