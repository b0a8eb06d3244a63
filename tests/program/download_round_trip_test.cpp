// A configuration carried from one device to another as a person carries it,
// with the whole program in place and two simulator programs: connected to
// the first device, File > Save Configuration writes its file; the person
// edits a value in the file; connected to the second device, File >
// Download writes the soft points into it; the second device then holds the
// edited value, and its other points the first device's. Into a device on
// other firmware, the download first names both firmware versions.
#include "program_test_support.h"
#include "common/program_window_fixture.h"

#include <QProcess>

#include "app/timer.h"
#include "composition/composition.h"
#include "db/connection.h"
#include "device/cls_kiv.h"
#include "link/cls_comm.h"
#include "transfer/frm_download_config.h"
#include "transfer/frm_save_config.h"
#include "ui/form_registry.h"

namespace shelltest {
namespace {

using programtest::settle;

class DownloadRoundTrip : public ShellFixture {
 protected:
  void TearDown() override {
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    for (QProcess* p : {&first, &second}) programtest::stopSimulatorProgram(*p);
  }

  // Runs `act` on the loaded window `name` once `ready` says so.
  template <class F>
  static void whenReady(const QString& name, std::function<bool(F&)> ready, std::function<void(F&)> act) {
    app::singleShot(50, [name, ready, act] {
      F* f = ui::loadedFormAs<F>(name);
      if (f && ready(*f)) {
        act(*f);
      } else {
        whenReady<F>(name, ready, act);
      }
    });
  }

  // Connected to the first device (of `firstPersona`; `onFirst` runs then),
  // File > Save Configuration writes `file`; `onFile` runs on the saved file;
  // then the program connects to the second device (of `secondPersona`).
  void saveFromFirstThenConnectSecond(const char* firstPersona, const char* secondPersona, const QString& file,
                                      const std::function<void()>& onFirst = {},
                                      const std::function<void()>& onFile = {}) {
    programtest::startSimulatorProgram(first, firstPersona, firstPort);
    programtest::startSimulatorProgram(second, secondPersona, secondPort);
    makeComposedWindow();
    ASSERT_TRUE(window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1").arg(firstPort))))
        << messages->texts().join(QStringLiteral(" | ")).toStdString();
    window->show();
    settle(300);
    if (onFirst) onFirst();
    messages->queueFileName(file);
    whenReady<frmSaveConfig>(
        QStringLiteral("frmSaveConfig"),
        [](frmSaveConfig& f) { return !f.busy() && f.statusColour().isValid(); },
        [](frmSaveConfig& f) { f.cmdButton_Click(1); });
    window->SaveFile();
    ASSERT_TRUE(QFileInfo::exists(file)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    if (onFile) onFile();
    gComm().TcpIpPort(secondPort);
    ASSERT_TRUE(window->ConnectToKiv(0, 240, 240)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    settle(300);
    ASSERT_EQ(gComm().TcpIpPort(), secondPort);
  }

  std::optional<PointValues> softPoint(int point) { return gKiv().GetPointData(98, static_cast<qint16>(point), true); }

  QProcess first, second;
  quint16 firstPort = 0, secondPort = 0;
};

TEST_F(DownloadRoundTrip, SavedEditedAndDownloadedIntoASecondDevice) {
  const QString file = QDir(folder).filePath(QStringLiteral("site.960"));
  std::optional<PointValues> saved;
  saveFromFirstThenConnectSecond(
      "960-download", "960-download", file, [&] { saved = softPoint(1); },
      // The person edits the first soft point's tag in the file.
      [&file] {
        db::Connection cn(file, db::OpenMode::ReadWrite);
        cn.execute(QStringLiteral("UPDATE tConfigData SET Value = 'Edited' WHERE PointType = 98 AND PointNumber = 1 "
                                  "AND Parameter = 0"));
      });
  if (HasFatalFailure()) return;
  ASSERT_TRUE(saved);

  // Connected to the second device, File > Download with Soft Points ticked.
  ASSERT_NE(softPoint(1)->at(0).second, QStringLiteral("Edited"));
  messages->clear();
  messages->queueFileName(file);
  messages->queueAnswer(ui::Answer::Yes);
  QString outcome;
  whenReady<frmDownloadConfiguration>(
      QStringLiteral("frmDownloadConfiguration"), [](frmDownloadConfiguration&) { return true; },
      [&outcome](frmDownloadConfiguration& f) {
        f.item(22)->setValue(1);
        f.cmdButton_Click(0);
        outcome = f.control<ui::Label>(QStringLiteral("Label"), 3).Caption();
        f.cmdButton_Click(1);
      });
  window->DownloadConfigFile();
  EXPECT_EQ(outcome, QStringLiteral("Download Configuration COMPLETED."))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();

  // The second device now holds the edited tag and the first device's other values.
  const std::optional<PointValues> written = softPoint(1);
  ASSERT_TRUE(written);
  ASSERT_EQ(written->size(), saved->size());
  EXPECT_EQ(written->at(0).second, QStringLiteral("Edited"));
  for (int k = 1; k < saved->size(); ++k) EXPECT_EQ(written->at(k), saved->at(k)) << k;
}

// A file saved from a device tells the firmware it was saved from: downloaded
// into a device on other firmware, the warning names both versions.
TEST_F(DownloadRoundTrip, TheFirmwareWarningNamesTheVersionTheFileWasSavedFrom) {
  const QString file = QDir(folder).filePath(QStringLiteral("site.960"));
  saveFromFirstThenConnectSecond("960", "960-3.20", file);
  if (HasFatalFailure()) return;
  messages->clear();
  messages->queueFileName(file);
  bool opened = false;
  whenReady<frmDownloadConfiguration>(
      QStringLiteral("frmDownloadConfiguration"), [](frmDownloadConfiguration&) { return true; },
      [&opened](frmDownloadConfiguration& f) {
        opened = true;
        f.cmdButton_Click(1);
      });
  window->DownloadConfigFile();
  EXPECT_TRUE(opened);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("WARNING: \nConnected device Firmware Version is 3.20.\n"
                                                          "Configuration File device Firmware Version is 3.30.")});
}

}  // namespace
}  // namespace shelltest
