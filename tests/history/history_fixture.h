// Shared fixture of the history configuration tests: the point forms'
// simulator session and databases, the history windows opened through their
// registry slots as the dispatcher opens them, and the rows a device was
// asked to write.
#pragma once

#include "forms/forms_fixture.h"

#include "history/history_point_grid.h"
#include "history/history_screen.h"
#include "history/history_windows.h"
#include "shell/screen_forms.h"
#include "sim_personas.h"
#include "ui/list_controls.h"

#include <QComboBox>

#include <QList>
#include <QPair>

namespace historytest {

using namespace formstest;

// Chooses list entry `text` of the list overlay as a person would, on the current cell.
inline void chooseListEntry(HistoryPointGrid& f, const QString& text) {
  ui::ComboBox& list = f.ListOverlay();
  for (int k = 0; k < list.ListCount(); ++k)
    if (list.List(k) == text) {
      list.comboBox()->setCurrentIndex(k);
      emit list.comboBox()->activated(k);
      return;
    }
  ADD_FAILURE() << "no entry " << text.toStdString();
}

class HistoryTest : public FormsTest {
 protected:
  // Opens the form of a registry slot on the active test view as the
  // dispatcher does; null when it did not open.
  template <class F>
  F* openSlot(int slot, bool readOnly = false, std::shared_ptr<clsView> on = nullptr) {
    registry = std::make_unique<ScreenFormRegistry>();
    registerHistoryWindows(*registry);
    auto* screen = dynamic_cast<HistoryScreen*>(registry->form(slot));
    if (!screen) return nullptr;
    screen->mParentView = on ? on : view;
    screen->mReadOnly = readOnly;
    screen->ShowTheForm(1, 0);
    HistoryForm* f = screen->openForm();
    if (!f || !f->isVisible()) return nullptr;
    forms.emplace_back(f);
    if (sim) sim->clearRequests();
    return dynamic_cast<F*>(f);
  }

  void connectTo(const char* persona) {
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(persona));
    ASSERT_TRUE(p) << persona;
    connectPersona(*p, {});
  }

  using Written = WrittenRow;
  QList<Written> writtenRows() const { return writtenParameterRows(); }

  // The device refuses every parameter write (an error reply to opcode 181).
  static kivsim::Simulator::FaultChooser refuseWrites() {
    return [](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
      if (opcode != 181) return std::nullopt;
      kivsim::Fault f;
      f.kind = kivsim::FaultKind::ErrorReply;
      f.errorCode = 3;
      return f;
    };
  }

  std::unique_ptr<ScreenFormRegistry> registry;
};

}  // namespace historytest
