// A write that fails names the point as the device numbers it: on a
// flagship whose analog inputs sit in a module slot (the showroom device,
// AI 1 at 6-1, the device's point 49 counted from 1), the refusal of a
// form's Apply and the download's boxes name the point the device's requests
// carry, not the form's or the file's index. The download's closing box tells a
// value of the file that was never sent apart from what the device refused.
#include "connected_window_fixture.h"

#include "app/timer.h"
#include "common/press.h"
#include "common/raw_error_report.h"
#include "db/connection.h"
#include "formkit/common_handlers.h"
#include "formkit/point_form.h"
#include "transfer/frm_download_config.h"
#include "transfer/frm_save_config.h"
#include "ui/form_registry.h"

#include <QCheckBox>
#include <functional>

namespace shelltest {
namespace {

using programtest::settle;

constexpr int kLowReadingBox = 3;  // Low Reading EU, parameter 13

class DeviceNumbers : public ConnectedWindowFixture {
 protected:
  // Runs `act` on the loaded window `name` once it shows and `ready` says so.
  template <class F>
  static void whenReady(const QString& name, std::function<bool(F&)> ready, std::function<void(F&)> act) {
    app::singleShot(30, [name, ready, act] {
      F* f = ui::loadedFormAs<F>(name);
      if (f && f->isVisible() && ready(*f)) {
        act(*f);
      } else {
        whenReady<F>(name, ready, act);
      }
    });
  }
  template <class F>
  static void whenShown(const QString& name, std::function<void(F&)> act) {
    whenReady<F>(name, [](F&) { return true; }, std::move(act));
  }
  QString said() const { return messages->texts().join(QStringLiteral(" | ")); }
};

TEST_F(DeviceNumbers, ARefusedApplyNamesTheTlpTheDeviceKnows) {
  ASSERT_TRUE(connectFromCommandLine("showroom-960", {QStringLiteral("--refuse-writes"), QStringLiteral("103.13")}));
  QString refusal;
  bool done = false;
  whenShown<PointForm>(QStringLiteral("frmAnalogInput_960"), [&](PointForm& f) {
    messages->clear();
    f.control<ui::TextBox>(QStringLiteral("TextBox"), kLowReadingBox).setText(QStringLiteral("2.5"));
    testui::press(f, kButtonApply);
    settle(200);
    refusal = messages->texts().value(0);
    f.mDataChanged = false;
    testui::press(f, kButtonCancel);
    done = true;
  });
  testui::choose(window->menu(QStringLiteral("mnuConfigureIO")), 1);  // AI Points
  settle(300);
  ASSERT_TRUE(done) << said().toStdString();
  EXPECT_TRUE(refusal.contains(QStringLiteral("(TLP 103,49,13) = \"2.5\""))) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains(QStringLiteral("error code"))) << refusal.toStdString();
  EXPECT_FALSE(isRawErrorReport(refusal)) << refusal.toStdString();
}

// The file's AI 2 holds a value no float can hold: it is named, nothing of
// that point is sent, and answered Yes the run goes on; the closing box
// lists that point as the file's, by the device's number (6-2, point 50),
// and lists nothing as refused by the device.
TEST_F(DeviceNumbers, TheDownloadsClosingBoxTellsTheFilesValueApartFromRefusals) {
  ASSERT_TRUE(connectFromCommandLine("showroom-960"));
  const QString file = QDir(folder).filePath(QStringLiteral("showroom.960"));
  messages->queueFileName(file);
  whenReady<frmSaveConfig>(
      QStringLiteral("frmSaveConfig"), [](frmSaveConfig& f) { return !f.busy() && f.statusColour().isValid(); },
      [](frmSaveConfig& f) { testui::press(f, 1); });
  testui::choose(window->menu(QStringLiteral("mnuFile")), 6);  // Save Configuration
  settle(300);
  ASSERT_TRUE(QFileInfo::exists(file)) << said().toStdString();
  {
    db::Connection cn(file, db::OpenMode::ReadWrite);
    cn.execute(QStringLiteral(
        "UPDATE tConfigData SET Value = '1e39' WHERE PointType = 103 AND PointNumber = 2 AND Parameter = 17"));
  }
  messages->clear();
  // Every question answered Yes: the download itself, and going on past the point.
  messages->queueFileName(file);
  QString outcome;
  bool ticked = false;
  whenShown<frmDownloadConfiguration>(QStringLiteral("frmDownloadConfiguration"), [&](frmDownloadConfiguration& f) {
    for (int i = 0; i < 64 && !ticked; ++i) {
      ui::CheckBox* box = f.item(i);
      if (box && box->Visible() && box->Enabled() && box->Caption() == QLatin1String("Analog Inputs")) {
        box->checkBox()->click();
        ticked = true;
      }
    }
    if (ticked) {
      testui::press(f, 0);
      outcome = f.control<ui::Label>(QStringLiteral("Label"), 3).Caption();
    }
    testui::press(f, 1);
  });
  testui::choose(window->menu(QStringLiteral("mnuFile")), 3);  // Download
  settle(300);
  ASSERT_TRUE(ticked) << said().toStdString();
  EXPECT_TRUE(outcome.startsWith(QStringLiteral("Download Configuration FAILED"))) << outcome.toStdString();
  const QStringList texts = messages->texts();
  const QStringList named = texts.filter(QStringLiteral("\"1e39\""));
  ASSERT_EQ(named.size(), 1) << said().toStdString();
  EXPECT_TRUE(named[0].contains(QStringLiteral("TLP 103,50,17"))) << named[0].toStdString();
  const QStringList warning = texts.filter(QStringLiteral("Download Configuration failed on"));
  ASSERT_EQ(warning.size(), 1) << said().toStdString();
  EXPECT_TRUE(warning[0].contains(QStringLiteral("Point Type 103 and Logical 50."))) << warning[0].toStdString();
  const QString closing = texts.last();
  EXPECT_TRUE(closing.startsWith(QStringLiteral("Download Configuration FAILED"))) << closing.toStdString();
  EXPECT_TRUE(closing.contains(QStringLiteral("Not sent, as a value in the file does not fit its parameter:\r\n"
                                              "Point Type 103 and Logical 50")))
      << closing.toStdString();
  EXPECT_FALSE(closing.contains(QStringLiteral("The device refused"))) << closing.toStdString();
  for (const QString& t : texts) EXPECT_FALSE(isRawErrorReport(t)) << t.toStdString();
}

}  // namespace
}  // namespace shelltest
