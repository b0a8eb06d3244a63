// The shared steps of the transfer windows around their run.
#include "transfer/run_window.h"
#include "formkit/control_arrays.h"

#include <QLabel>
#include <QSizePolicy>

#include "app/long_operation.h"
#include "app/timer.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/mouse_pointer.h"

namespace transfer {

void steadyRunTexts(ui::Form& form, std::initializer_list<int> labels, int width) {
  for (int i : labels) {
    QLabel* text = form.control<ui::Label>(controlarray::kLabel, i).label();
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    text->setMinimumWidth(width);
  }
}

void stayWhileRunning(ui::Form& form, const app::LongOperation& run) {
  form.Form_QueryUnload = [&run](bool& Cancel, int) {
    if (run.busy()) Cancel = true;
  };
}

void runWindowEvents(ui::Form& form, app::Timer& timer, const app::LongOperation& run, std::function<void()> onTimer,
                     std::function<void()> onUnload) {
  timer.setSingleShot(true);
  timer.onTimeout = std::move(onTimer);
  stayWhileRunning(form, run);
  form.Form_Unload = [&timer, onUnload = std::move(onUnload)](bool&) {
    timer.stop();
    onUnload();
  };
}

void showRunStatus(ui::Form& form, const QString& text, const QColor& colour) {
  ui::Label& l = form.control<ui::Label>(controlarray::kLabel, 3);
  l.setCaption(text);
  l.label()->setAutoFillBackground(colour.isValid());
  l.label()->setStyleSheet(colour.isValid() ? QStringLiteral("background-color: %1;").arg(colour.name()) : QString());
}

bool stopRun(app::LongOperation& run, bool& cancelled) {
  ui::setScreenMousePointer(ui::MousePointer::Default);
  run.cancel();
  if (!run.busy()) return false;
  cancelled = true;
  return true;
}

}  // namespace transfer
