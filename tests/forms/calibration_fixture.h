// Shared fixture of the tests of the point forms' calibration pages: the
// point forms' fixture with the main window and the program's registry, in
// which the forms find the calibration dialogs' stand-ins and the save
// dialog, a settings file of the test's own, the logged-in operator "LOI",
// a file view a test may open, and the messages the person was shown.
#pragma once

#include "forms_fixture.h"

#include <QDir>

#include "app/settings.h"
#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "device/program_user.h"
#include "forms/calibration/calibration_dialog.h"
#include "forms/points/point_forms.h"
#include "shell/mdi_vantrel.h"

namespace formstest {

class CalibrationFormsTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    savedSettings_ = app::settingsFile();
    app::setSettingsFile(QDir(dir.path()).filePath(QStringLiteral("settings/Vantrel.ini")));
    window = std::make_unique<mdiVantrel>();
    registerPointForms(window->registry());
    window->registry().fill();
    gUserName() = QStringLiteral("LOI");
  }

  void TearDown() override {
    closeForms();
    if (file.view) releaseView(file.view);
    file = {};
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app::setSettingsFile(savedSettings_);
    FormsTest::TearDown();
  }

  // The stand-in registered as the calibration window `id`.
  CalibrationDialogStandIn& standIn(ui::WindowId id) const {
    return dynamic_cast<CalibrationDialogStandIn&>(*calibrationDialogOf(window->registry(), id));
  }

  // True when a message shown holds `text`.
  bool asked(const QString& text) const {
    for (const ui::Message& m : messages->messages)
      if (m.text.contains(text)) return true;
    return false;
  }

  static void after(qint64 ms, std::function<void()> step) { app::singleShot(ms, std::move(step)); }

  std::unique_ptr<mdiVantrel> window;
  cfgtest::OpenedFile file;  // a file view a test opened

 private:
  QString savedSettings_;
};

}  // namespace formstest
