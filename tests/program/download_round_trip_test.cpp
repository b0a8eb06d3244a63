// A configuration carried from one device to another as a person carries it,
// with the whole program in place and two simulator programs: connected to
// the first device, File > Save Configuration writes its file; the person
// edits a value in the file; connected to the second device, File >
// Download writes the soft points into it; the second device then holds the
// edited value, and its other points the first device's. Into a device on
// other firmware, the download first names both firmware versions.
#include "program_test_support.h"
#include "common/program_window_fixture.h"
#include "common/test_databases.h"

#include <QCheckBox>
#include <QProcess>

#include "app/timer.h"
#include "composition/composition.h"
#include "db/connection.h"
#include "device/cls_kiv.h"
#include "link/cls_comm.h"
#include "transfer/frm_download_config.h"
#include "transfer/frm_save_config.h"
#include "ui/form_registry.h"
#include "common/press.h"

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
    saveConnected(file);
    if (HasFatalFailure()) return;
    if (onFile) onFile();
    gComm().TcpIpPort(secondPort);
    ASSERT_TRUE(window->ConnectToKiv(0, 240, 240)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    settle(300);
    ASSERT_EQ(gComm().TcpIpPort(), secondPort);
  }

  // File > Save Configuration of the device connected, into `file`.
  void saveConnected(const QString& file) {
    messages->queueFileName(file);
    whenReady<frmSaveConfig>(
        QStringLiteral("frmSaveConfig"),
        [](frmSaveConfig& f) { return !f.busy() && f.statusColour().isValid(); },
        [](frmSaveConfig& f) { testui::press(f, 1); });
    window->SaveFile();
    ASSERT_TRUE(QFileInfo::exists(file)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  }

  // The user displays a saved file holds: number and data of each.
  static QList<QStringList> userDisplays(const QString& file) {
    return testdb::rows(file, QStringLiteral("SELECT DisplayNumber, hex(Data) FROM tKivDisplay WHERE Type = 254 "
                                             "ORDER BY DisplayNumber"));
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
        testui::press(f, 0);
        outcome = f.control<ui::Label>(QStringLiteral("Label"), 3).Caption();
        testui::press(f, 1);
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

// A file saved from the showroom device holds its user displays (the rows of
// the user's own displays, beside those of its user programs and the empty
// slots): File > Download into a device that holds none offers "User
// Displays", and with it ticked alone the run writes them and completes; the
// device saved again holds the same displays, byte for byte.
TEST_F(DownloadRoundTrip, AFileHoldingUserDisplaysOffersThemAndTheRunWritesThem) {
  const QString file = QDir(folder).filePath(QStringLiteral("showroom.960"));
  const QString before = QDir(folder).filePath(QStringLiteral("before.960"));
  const QString after = QDir(folder).filePath(QStringLiteral("after.960"));
  saveFromFirstThenConnectSecond("showroom-960", "960", file);
  if (HasFatalFailure()) return;
  const QList<QStringList> shown = userDisplays(file);
  ASSERT_GT(shown.size(), 0);
  saveConnected(before);
  if (HasFatalFailure()) return;
  ASSERT_NE(userDisplays(before), shown) << "the device held the displays before the download";
  messages->clear();
  messages->queueFileName(file);
  messages->queueAnswer(ui::Answer::Yes);
  bool offered = false;
  QString caption, outcome;
  whenReady<frmDownloadConfiguration>(
      QStringLiteral("frmDownloadConfiguration"), [](frmDownloadConfiguration&) { return true; },
      [&](frmDownloadConfiguration& f) {
        ui::CheckBox* displays = f.item(38);
        offered = displays && displays->Visible() && displays->Enabled();
        if (displays) caption = displays->Caption();
        if (offered) {
          displays->checkBox()->click();
          testui::press(f, 0);
          outcome = f.control<ui::Label>(QStringLiteral("Label"), 3).Caption();
        }
        testui::press(f, 1);
      });
  window->DownloadConfigFile();
  EXPECT_EQ(caption, QStringLiteral("User Displays"));
  ASSERT_TRUE(offered);
  EXPECT_EQ(outcome, QStringLiteral("Download Configuration COMPLETED."))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  messages->clear();
  saveConnected(after);
  if (HasFatalFailure()) return;
  EXPECT_EQ(userDisplays(after), shown);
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
        testui::press(f, 1);
      });
  window->DownloadConfigFile();
  EXPECT_TRUE(opened);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("WARNING: \nConnected device Firmware Version is 3.20.\n"
                                                          "Configuration File device Firmware Version is 3.30.")});
}

// A file's FSTs saved from one device and downloaded into another whose
// FSTs differ: a file left as saved goes in without a question (its texts
// compile to the code stored with them); a text edited after the save asks
// first, Yes writing the new code, No leaving that FST out while the run
// goes on and completes; a text that no longer compiles leaves its FST out
// and the run ends failed, its box saying why (not that the device refused
// it: nothing was sent). FST 2 goes in each time.
TEST_F(DownloadRoundTrip, SavedFstsDownloadWithoutAQuestionAndAnEditedOneAsAnswered) {
  struct Case {
    const char* what;
    const char* edit;             // the change to FST 1's stored text, or none
    std::optional<ui::Answer> answer;  // to the question about FST 1's code
    int fst1Size;                 // FST 1's code size in the device afterwards
    const char* outcome;
    const char* box;              // the end of the run's box, or none
  };
  // The sample FST 1 the first device holds (300 bytes) and the second
  // device's own (18 bytes); its "GO START" (10 bytes) made a SQR (1 byte)
  // makes 291, made an unknown command it does not compile.
  const QString addStep = QStringLiteral("UPDATE tFST SET Text = replace(Text, 'GO' || char(9) || 'START ', 'SQR' || char(9)) "
                                         "WHERE FstNumber = 1");
  const QString badStep = QStringLiteral("UPDATE tFST SET Text = replace(Text, 'GO' || char(9) || 'START ', 'QQQ' || char(9)) "
                                         "WHERE FstNumber = 1");
  // In this order each case starts from the device the one before left.
  const std::vector<Case> cases = {
      {"edited, No", "add", ui::Answer::No, 18, "Download Configuration COMPLETED.", nullptr},
      {"not compiling", "bad", std::nullopt, 18, "Download Configuration FAILED.",
       "Download Configuration FAILED.\r\nNot downloaded due to compile errors:\r\nFST 1"},
      {"as saved", nullptr, std::nullopt, 300, "Download Configuration COMPLETED.", nullptr},
      {"edited, Yes", "add", ui::Answer::Yes, 291, "Download Configuration COMPLETED.", nullptr},
  };
  const QString question = QStringLiteral(
      "The text of FST 1 no longer compiles to the code stored with it in the configuration file.\r\n"
      "Do you want to download FST 1 as compiled from its text?");
  const QString saved = QDir(folder).filePath(QStringLiteral("saved.960"));
  saveFromFirstThenConnectSecond("960", "960-fst", saved);
  if (HasFatalFailure()) return;
  const auto deviceSize = [](int fst) {
    TLP_List rows{TLP_Row{96, static_cast<qint16>(fst), 25, {}}};
    return gKiv().GetParameterValues(rows) == 0 ? rows[0].Value.toInt() : -1;
  };
  const auto fstCodeItem = [](frmDownloadConfiguration& f) {
    for (int i = 0; i < 60; ++i)
      if (f.item(i) && f.item(i)->Tag() == QStringLiteral("-96")) return i;
    return -1;
  };
  ASSERT_EQ(deviceSize(1), 18);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = QDir(folder).filePath(QStringLiteral("download.960"));
    QFile::remove(file);
    ASSERT_TRUE(QFile::copy(saved, file));
    if (c.edit) {
      db::Connection cn(file, db::OpenMode::ReadWrite);
      cn.execute(QByteArray(c.edit) == "add" ? addStep : badStep);
      ASSERT_EQ(testdb::rows(file, QStringLiteral("SELECT Text LIKE '%GO%' FROM tFST WHERE FstNumber = 1")),
                QList<QStringList>{{QStringLiteral("0")}});
    }
    messages->clear();
    messages->queueFileName(file);
    messages->queueAnswer(ui::Answer::Yes);  // outputs may change
    messages->queueAnswer(ui::Answer::No);   // the FST parameters not with the code
    if (c.answer) messages->queueAnswer(*c.answer);
    QString outcome;
    whenReady<frmDownloadConfiguration>(
        QStringLiteral("frmDownloadConfiguration"), [](frmDownloadConfiguration&) { return true; },
        [&outcome, &fstCodeItem](frmDownloadConfiguration& f) {
          const int item = fstCodeItem(f);
          if (item >= 0) f.item(item)->setValue(1);
          testui::press(f, 0);
          outcome = f.control<ui::Label>(QStringLiteral("Label"), 3).Caption();
          testui::press(f, 1);
        });
    window->DownloadConfigFile();
    const QStringList texts = messages->texts();
    EXPECT_EQ(outcome, QString::fromLatin1(c.outcome)) << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(texts.contains(question), c.answer.has_value()) << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(deviceSize(1), c.fst1Size);
    EXPECT_EQ(deviceSize(2), 40) << "FST 2 goes in whatever became of FST 1";
    if (c.box) {
      EXPECT_TRUE(texts.contains(QString::fromLatin1(c.box))) << texts.join(QStringLiteral(" | ")).toStdString();
    }
    for (const QString& t : texts) EXPECT_FALSE(t.contains(QStringLiteral("The device refused"))) << t.toStdString();
  }
}

}  // namespace
}  // namespace shelltest
