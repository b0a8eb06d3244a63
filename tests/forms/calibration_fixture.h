// Shared fixture of the tests of the point forms' calibration pages: the
// point forms' fixture with the main window and the program's registry, in
// which the forms find the calibration dialogs' stand-ins and the save
// dialog, a settings file of the test's own, the logged-in operator "LOI",
// a file view a test may open, and the messages the person was shown.
#pragma once

#include "forms/window_ids.h"
#include "forms_fixture.h"

#include <QDir>
#include <functional>
#include <vector>

#include "db/connection.h"

#include "app/settings.h"
#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "device/program_user.h"
#include "forms/calibration/calibration_dialog.h"
#include "forms/points/point_forms.h"
#include "shell/mdi_vantrel.h"

namespace formstest {

// A calibration dialog's stand-in that records what each showing was handed
// and each unloading, registered under the identity of the dialog it stands for.
class RecordingCalibrationDialog : public CalibrationDialogStandIn {
 public:
  using CalibrationDialogStandIn::CalibrationDialogStandIn;

  void ShowTheForm(qint16 calibrationType, qint16 pointType, qint16 pointNumber, qint16 calibrationPoint,
                   qint16 sensorType = 0, const QString& mvsFirmwareVersion = {},
                   std::optional<qint16> actSensor = std::nullopt) override {
    Showing s;
    s.calibrationType = calibrationType;
    s.pointType = pointType;
    s.pointNumber = pointNumber;
    s.calibrationPoint = calibrationPoint;
    s.createReport = m_CreateCalReport;
    s.reportOpen = m_cnCalReport && m_cnCalReport->isOpen();
    if (s.reportOpen) s.reportFile = m_cnCalReport->path();
    s.headerId = m_MeterCalHeaderID;
    s.tag = mTextBox2;
    s.view = m_ParentView.get();
    s.sensorType = sensorType;
    s.mvsFirmwareVersion = mvsFirmwareVersion;
    s.actSensor = actSensor;
    showings.push_back(s);
    // The dialog is up only for the calibration types it shows.
    if (calibrationType >= 0 && calibrationType <= 2 && whileShown) whileShown(*this);
    CalibrationDialogStandIn::ShowTheForm(calibrationType, pointType, pointNumber, calibrationPoint, sensorType,
                                          mvsFirmwareVersion, actSensor);
  }
  void unloadDialog() override {
    ++unloads;
    CalibrationDialogStandIn::unloadDialog();
  }

  // What one showing was handed.
  struct Showing {
    qint16 calibrationType = 0;
    qint16 pointType = 0;
    qint16 pointNumber = 0;
    qint16 calibrationPoint = 0;
    bool createReport = false;
    bool reportOpen = false;  // m_cnCalReport set and open
    QString reportFile;       // the open report's path
    qint32 headerId = 0;
    QString tag;              // TextBox(2)
    ViewAccess* view = nullptr;
    // What the shared dialog of all series takes beyond the others.
    qint16 sensorType = 0;
    QString mvsFirmwareVersion;
    std::optional<qint16> actSensor;
  };
  std::vector<Showing> showings;
  int unloads = 0;
  // Runs while the dialog is shown (the test acts as the person at the dialog).
  std::function<void(RecordingCalibrationDialog&)> whileShown;
};

class CalibrationFormsTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    savedSettings_ = app::settingsFile();
    app::setSettingsFile(QDir(dir.path()).filePath(QStringLiteral("settings/Vantrel.ini")));
    window = std::make_unique<mdiVantrel>();
    registerPointForms(window->registry());
    window->registry().fill();
    // Recording dialogs under the dialogs' identities, in place of the program's.
    if (recordDialogs) {
      for (const ui::WindowId& id : {win::frmCalibrate_230, win::frmCalibrate_452}) {
        const WindowEntry* entry = window->registry().window(id);
        ASSERT_TRUE(entry && entry->instance);
        WindowEntry recording = *entry;
        recording.instance = std::make_shared<RecordingCalibrationDialog>(id.toString());
        window->registry().addWindow(recording);
      }
    }
    app::session().setUserName(QStringLiteral("LOI"));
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

  // The recording dialog registered as the calibration window `id`.
  RecordingCalibrationDialog& standIn(ui::WindowId id) const {
    return dynamic_cast<RecordingCalibrationDialog&>(*calibrationDialogOf(window->registry(), id));
  }

  // True when a message shown holds `text`.
  bool asked(const QString& text) const {
    for (const ui::Message& m : messages->messages)
      if (m.text.contains(text)) return true;
    return false;
  }

  static void after(qint64 ms, std::function<void()> step) { app::singleShot(ms, std::move(step)); }

  // Opens the form of `slot` on `point` of the view `on` (the device's when
  // none) as the dispatch does: modeless, so that the test goes on; null
  // when it does not show.
  template <class F>
  F* openSlot(int slot, qint16 point = 1, bool readOnly = false, std::shared_ptr<clsView> on = nullptr) {
    auto* screen = dynamic_cast<PointScreen*>(window->registry().form(slot));
    if (!screen) return nullptr;
    screen->mParentView = on ? on : view;
    screen->mReadOnly = readOnly;
    screen->ShowTheForm(point, 0);
    auto* f = dynamic_cast<F*>(screen->openForm());
    if (!f || !f->isVisible()) return nullptr;
    forms.emplace_back(f);
    if (sim) sim->clearRequests();
    messages->clear();
    return f;
  }

  std::unique_ptr<mdiVantrel> window;
  cfgtest::OpenedFile file;  // a file view a test opened
  // Set before SetUp by a fixture that calibrates with the program's own dialogs.
  bool recordDialogs = true;

 private:
  QString savedSettings_;
};

}  // namespace formstest
