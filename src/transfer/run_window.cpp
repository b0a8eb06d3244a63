// The shared steps of the transfer windows around their run.
#include "transfer/run_window.h"
#include "formkit/control_arrays.h"

#include <QEvent>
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

namespace {

// A wrapping label holds the height its text needs at its width.
void fitHeight(QLabel& text) {
  const int needed = text.heightForWidth(text.width());
  if (needed > 0 && needed != text.minimumHeight()) text.setMinimumHeight(needed);
}

// Refits a wrapping label whenever its width changes.
class FitsItsText : public QObject {
 public:
  explicit FitsItsText(QLabel& text) : QObject(&text) { text.installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) fitHeight(*static_cast<QLabel*>(watched));
    return false;
  }
};

// A line may break after each of these: a path has no spaces to break at.
bool breaksAfter(QChar c) {
  return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('.');
}

}  // namespace

void wrapRunTexts(ui::Form& form, std::initializer_list<int> labels) {
  for (int i : labels) {
    QLabel* text = form.control<ui::Label>(controlarray::kLabel, i).label();
    text->setWordWrap(true);
    new FitsItsText(*text);
  }
}

void setRunText(ui::Label& label, const QString& text) {
  label.setCaption(text);
  QLabel& shown = *label.label();
  if (!shown.wordWrap()) return;
  QString breakable;
  breakable.reserve(text.size() + text.size() / 4);
  for (const QChar c : shown.text()) {
    breakable += c;
    if (breaksAfter(c)) breakable += QChar(0x200B);
  }
  shown.setText(breakable);
  fitHeight(shown);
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
  setRunText(l, text);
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
