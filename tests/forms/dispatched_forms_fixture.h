// Shared fixture of the tests that open point forms as the main window's
// dispatcher does, on ".960" configuration file views: the main window with
// the point forms in their slots and every screen open to the user, the
// form a slot opened, a step run on a modal form as soon as it shows (and
// the form closed if it is still open later), and a value read back from
// the file.
#pragma once

#include "common/form_service_fakes.h"
#include "common/program_window_fixture.h"

#include "app/timer.h"
#include "common/file_view.h"
#include "dictionary/parameter_values.h"
#include "formkit/form_services.h"
#include "forms/points/point_forms.h"
#include "point_tags_from_view.h"

#include <functional>
#include <memory>

namespace formstest {

class DispatchedFormsTest : public shelltest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    openProgramDatabases(folder);
    makeWindow();
    registerPointForms(window->screenForms());
    window->screenForms().fill();
    for (int row = 0; row < 2; ++row) for (int sf = 0; sf < app::kScreenFunctionCount; ++sf) app::session().setScreenAccess(row, sf, 0);
    app::session().setAccessLevel(3);
  }

  // The form the dispatcher opened in a slot, while it is open.
  PointForm* openForm(int slot) const {
    auto* screen = dynamic_cast<PointScreen*>(window->screenForms().form(slot));
    return screen ? screen->openForm() : nullptr;
  }

  // Runs `step` on the modal form as soon as it shows; a form still open later is closed.
  // The steps end with the test: a step due later finds its test gone and does nothing.
  void whenShown(int slot, std::function<void(PointForm&)> step) {
    std::weak_ptr<int> alive = alive_;
    app::singleShot(0, [this, alive, slot, step] {
      if (alive.expired()) return;
      if (PointForm* f = openForm(slot)) step(*f);
    });
    app::singleShot(5000, [this, alive, slot] {
      if (alive.expired()) return;
      if (PointForm* f = openForm(slot)) {
        if (!f->Unload()) delete f;
      }
    });
  }

  // A value of the opened file, trimmed ("<failed>" when it cannot be read).
  QString fileValue(qint16 pointType, qint16 point, qint16 parameter) const {
    TLP_List rows{{pointType, point, parameter, {}}};
    if (file.view->Config()->GetParameterValues(rows) != 0) return QStringLiteral("<failed>");
    return rows[0].Value.trimmed();
  }

  cfgtest::OpenedFile file;

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace formstest
