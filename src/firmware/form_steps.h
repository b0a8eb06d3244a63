// The steps of a module update that waits on its form: the form may close
// during any wait, and the steps then end at once, without a word.
#pragma once

#include <QString>

#include "app/clock.h"
#include "runtime/error.h"
#include "ui/form.h"
#include "ui/interaction.h"

namespace firmware {

// Thrown out of a run's steps when their form has closed; the run's entry
// catches it and ends quietly.
struct FormClosed {};

// A guarded handle to the form a run's steps belong to: false once the
// form has closed; check() and wait() end the steps then.
template <class F>
class FormSteps {
 public:
  explicit FormSteps(F* form) : form_(form) {}

  explicit operator bool() const { return static_cast<bool>(form_); }

  // Ends the steps when the form has closed.
  void check() const {
    if (!form_) throw FormClosed{};
  }

  // Waits `ms` on the program's clock, then checks.
  void wait(qint64 ms) const {
    app::delay(ms);
    check();
  }

 private:
  ui::FormRef<F> form_;
};

// Runs a module update's `steps` for `form`: a form that closed ends them
// quietly (false); a run-time error is reported under the handler's name
// `place` while the form is open (false).
template <class F, class Steps>
bool runSteps(F* form, const QString& place, Steps steps) {
  const FormSteps<F> self(form);
  try {
    return steps();
  } catch (const FormClosed&) {
    return false;
  } catch (const rt::Error& e) {
    if (self) form->reportRunError(place, e, ui::Icon::Warning);
    return false;
  }
}

}  // namespace firmware
