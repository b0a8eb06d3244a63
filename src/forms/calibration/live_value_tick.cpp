// One tick of a calibration form's live-value timer.
#include "forms/calibration/live_value_tick.h"

#include "app/clock.h"
#include "ui/form.h"
#include "ui/mouse_pointer.h"

// Tests the form reference after `read` and again after `doEvents`, since either may close the
// form; `busy` stays true while the waiting events run.
bool runLiveValueTick(ui::Form& form, bool& busy, const std::function<void()>& read) {
  ui::FormRef<ui::Form> self(&form);
  busy = true;
  ui::setMousePointer(form, ui::MousePointer::Hourglass);
  read();
  if (!self) return false;
  ui::setMousePointer(form, ui::MousePointer::Default);
  app::doEvents();
  if (!self) return false;
  busy = false;
  return true;
}
