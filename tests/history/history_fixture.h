// Shared fixture of the history configuration tests: the point forms'
// simulator session and databases, the history windows opened through their
// registry slots as the dispatcher opens them, and the rows a device was
// asked to write.
#pragma once

#include "forms/forms_fixture.h"

#include "history/history_screen.h"
#include "history/history_windows.h"
#include "shell/screen_forms.h"
#include "sim_personas.h"

#include <QList>
#include <QPair>

namespace historytest {

using namespace formstest;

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

  // The rows the device was asked to write (point type, point from 1, parameter), in order.
  struct Written {
    int pointType, point, parameter;
    QByteArray bytes;
    bool operator==(const Written& o) const {
      return pointType == o.pointType && point == o.point && parameter == o.parameter;
    }
  };
  QList<Written> writtenRows() const {
    QList<Written> rows;
    for (const QByteArray& frame : requestsOf(181)) {
      if (frame.size() < 7) continue;
      const QByteArray r = frame.mid(6, static_cast<std::uint8_t>(frame[5]));
      qsizetype at = 1;
      for (int i = 0; i < static_cast<std::uint8_t>(r[0]) && at + 3 <= r.size(); ++i) {
        const int pointType = static_cast<std::uint8_t>(r[at]);
        const int point = static_cast<std::uint8_t>(r[at + 1]) + 1;
        const int parameter = static_cast<std::uint8_t>(r[at + 2]);
        const kivsim::ParameterDef* def = store->parameter(pointType, parameter);
        const int length = def ? def->length : 1;
        rows.push_back({pointType, point, parameter, r.mid(at + 3, length)});
        at += 3 + length;
      }
    }
    return rows;
  }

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
