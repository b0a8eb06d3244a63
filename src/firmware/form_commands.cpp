// The button frame of the user program administrators and the progress of
// a flash download bound to a firmware window.
#include "firmware/form_commands.h"

#include <algorithm>

#include "app/clock.h"
#include "dictionary/form_funcs_values.h"
#include "runtime/error.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/mouse_pointer.h"

namespace firmware {

void runButtonCommand(ui::Form& form, int index, const ButtonFrame& frame, const std::function<void()>& command,
                      const std::function<void()>& afterwards) {
  if (frame.busy) {
    if (index == frame.closeIndex && frame.downloading) frame.cancelRequested = true;
    return;
  }
  ui::FormRef<ui::Form> self(&form);
  const auto list = [&form]() -> ui::ListBox& { return form.control<ui::ListBox>(QStringLiteral("ListBox")); };
  frame.busy = true;
  list().setEnabled(false);
  ui::setMousePointer(form, ui::MousePointer::Hourglass);
  form.control<ui::Label>(QStringLiteral("lblStatus")).setCaption(QString());
  try {
    command();
  } catch (const rt::Error& e) {
    if (self) ui::reportError(form.Name() + QStringLiteral(":cmdButton_Click Error "), e, ui::Icon::Warning);
  }
  if (!self) return;
  app::doEvents();
  if (!self) return;
  frame.busy = false;
  list().setEnabled(true);
  ui::setMousePointer(form, ui::MousePointer::Default);
  if (afterwards) afterwards();
  if (index == frame.closeIndex) form.Unload();
}

void bindFormProgress(UpdateHost& host, ui::Form& form, const bool& cancelRequested) {
  ui::FormRef<ui::Form> self(&form);
  const bool* cancel = &cancelRequested;
  host.progress = [self](int value, int maximum) {
    if (!self) return;
    ui::ProgressBar& bar = self->control<ui::ProgressBar>(QStringLiteral("ProgressBar"));
    bar.setMax(std::max(1, maximum));
    bar.setValue(std::min(value, std::max(1, maximum)));
  };
  host.cancelRequested = [self, cancel] { return self && *cancel; };
  host.stillOpen = [self] { return static_cast<bool>(self); };
}

void bindProgramHost(SmallProgramHost& host, ui::Form& form, const bool& cancelRequested,
                     const std::function<void(const QString&)>& status) {
  ui::FormRef<ui::Form> self(&form);
  const bool* cancel = &cancelRequested;
  host.formName = form.Name();
  host.status = [self, status](const QString& text, const QColor&) {
    if (self) status(text);
  };
  host.statusText = [self] { return self ? self->control<ui::Label>(QStringLiteral("lblStatus")).Caption() : QString(); };
  host.progress = [self](int value, int maximum) {
    if (!self) return;
    ui::ProgressBar& bar = self->control<ui::ProgressBar>(QStringLiteral("ProgressBar"));
    bar.setMax(std::max(1, maximum));
    bar.setValue(std::min(value, std::max(1, maximum)));
  };
  host.cancelRequested = [self, cancel] { return !self || *cancel; };
  host.stillOpen = [self] { return static_cast<bool>(self); };
  host.warn = [self](const QString& text) {
    if (self) ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning);
  };
  host.wait = [](int ms) { FormFuncs::Delay(ms); };
}

}  // namespace firmware
