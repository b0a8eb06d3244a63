// The frame a device file window's button command runs in.
#include "devfiles/button_click.h"

#include "app/clock.h"
#include "runtime/error.h"
#include "ui/form.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"

namespace devfiles {

bool runButtonCommand(ui::Form& form, bool& busy, const std::function<void()>& command) {
  // `self` empties when the form is destroyed. The command may close it, and so may the events run
  // afterwards, so it is tested after each; past a failed test neither `form` nor `busy` may be
  // touched.
  ui::FormRef<ui::Form> self(&form);
  busy = true;
  ui::setMousePointer(form, ui::MousePointer::Hourglass);
  try {
    command();
  } catch (const rt::Error& e) {
    if (self) ui::reportError(form.Name() + QStringLiteral(":cmdButton_Click Error "), e, ui::Icon::Warning);
  }
  if (!self) return false;
  app::doEvents();
  if (!self) return false;
  busy = false;
  ui::setMousePointer(form, ui::MousePointer::Default);
  return true;
}

}  // namespace devfiles
