// The history windows' error report.
#include "history/history_errors.h"

#include "runtime/error.h"
#include "ui/form.h"
#include "runtime/line_break.h"

namespace historyerror {

// Builds one message text from window name, optional place, error number and description, and
// shows it.
void report(const ui::Form& window, const QString& place, const rt::Error& e, ui::Icon icon) {
  const QString where = place.isEmpty() ? QString() : QLatin1Char(':') + place;
  ui::msgBox(window.Name() + where + QStringLiteral(" Error ") + QString::number(e.number()) + rt::kCrLf +
                 e.description(),
             ui::Buttons::OK, icon);
}

// A null place becomes a null QString, so the heading then goes without the colon part.
void report(const ui::Form& window, const char* place, const rt::Error& e, ui::Icon icon) {
  report(window, QString::fromLatin1(place), e, icon);
}

}  // namespace historyerror
