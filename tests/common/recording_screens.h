// Screens of a test's own in a registry's slots, as a feature that builds a
// screen would put its form there: each keeps the placeholder's name, kind,
// members and message, and records what the dispatcher asked of it.
#pragma once

#include <memory>
#include <optional>
#include <typeinfo>

#include "shell/screen_forms.h"

namespace shelltest {

class RecordingScreenForm : public PlaceholderScreenForm {
 public:
  using PlaceholderScreenForm::PlaceholderScreenForm;

  void Setup() override {
    // A placeholder without Setup refuses before anything is shown.
    PlaceholderScreenForm::Setup();
    ++showCount;
    lastMode = 0;
    lastTab.reset();
  }
  void ShowTheForm(qint16 iPointNumber, qint16 Mode, std::optional<qint16> tab) override {
    ++showCount;
    lastPointNumber = iPointNumber;
    lastMode = Mode;
    lastTab = tab;
    PlaceholderScreenForm::ShowTheForm(iPointNumber, Mode, tab);
  }

  // What the form was asked to do: how often it showed, and the last request.
  int showCount = 0;
  qint16 lastPointNumber = 0;
  qint16 lastMode = 0;
  std::optional<qint16> lastTab;
};

// Puts a recording screen in the place of every plain placeholder of the registry.
inline void recordScreens(ScreenFormRegistry& registry) {
  for (int slot = 0; slot < ScreenFormRegistry::kSlots; ++slot) {
    ScreenForm* form = registry.form(slot);
    if (!form || typeid(*form) != typeid(PlaceholderScreenForm)) continue;
    const auto& placeholder = static_cast<const PlaceholderScreenForm&>(*form);
    registry.setForm(slot, std::make_shared<RecordingScreenForm>(placeholder.formName(), placeholder.isMdiChild(),
                                                                 placeholder.members()));
  }
}

}  // namespace shelltest
