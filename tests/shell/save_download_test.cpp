// The common save dialog (filter, extension, type code and remembered file
// per kind, the default name from the station and a name that cannot leave
// its folder, a cancel), the saving of a configuration that never overwrites
// an open file, and each refusal of a download: no online device, another
// device type, an answer No to a points-per-module mismatch, a part number
// of another device, and the download going to the checked device.
#include "common/program_window_fixture.h"

#include "shell/window_ids.h"
#include "ui/file_dialog_folder.h"

#include <QFileInfo>

#include "common/config_file_builder.h"

#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "link/link_services.h"
#include "views/config_file_960.h"
#include "views/new_config_960.h"
#include "views/new_config_support.h"
#include "app/clock.h"
#include "app/settings.h"
#include "kiv_sim.h"
#include "link/cls_comm.h"
#include "link/frame.h"
#include "link/frm_comm.h"


namespace {

using namespace shelltest;

// The saves and the downloads arrive at their windows' openers.
class RecordingTransfer : public ShellServices {
 public:
  // Returns true as an opener that has done its work; the test then reads the recorded view and
  // file.
  bool save(const WindowOpenRequest& request) {
    EXPECT_FALSE(request.unattended) << "the File menu's save is the user's own";
    saves.push_back({request.view, request.file});
    return true;
  }
  bool download(const WindowOpenRequest& request) {
    downloads.push_back({request.view, request.file});
    return true;
  }
  // The shared pointers keep a recorded view alive after its release, so comparing it with the
  // expected view stays valid.
  std::vector<std::pair<std::shared_ptr<clsView>, QString>> saves, downloads;
};

// Starts the program, then puts recorders in place of the save and download windows, so a test
// sees which view and file would have been handed over without anything being transferred.
class SaveDownloadTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    ASSERT_TRUE(startUp());
    transfer = std::make_shared<RecordingTransfer>();
    setShellServices(transfer);
    // Adding an id that is already registered replaces its entry. The lambda holds its own
    // reference to the recorder, which therefore lives at least as long as the entry.
    window->registry().addWindow({win::frmSaveConfig, WindowKind::Modal, kOpensForView, -1,
                                  [t = transfer](const WindowOpenRequest& r) { return t->save(r); }});
    window->registry().addWindow({win::frmDownloadConfiguration, WindowKind::Modal, kOpensForView, -1,
                                  [t = transfer](const WindowOpenRequest& r) { return t->download(r); }});
    // Drops what the start-up itself showed, since the tests compare the whole list of messages.
    messages->clear();
    app::linkState().setAuditLogDownload(false);
  }
  void TearDown() override {
    // The tree windows are closed while the views and the services still exist, before the base
    // fixture takes the program down.
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    ShellFixture::TearDown();
  }
  // An online view on the device object with its data as given.
  std::shared_ptr<clsView> onlineView(qint16 kivType, const QString& firmware, std::uint8_t pointsPerModule,
                                      const QString& partNumber = {}) {
    auto data = std::make_shared<clsKivData>();
    data->KivType = kivType;
    data->FirmwareVersion = firmware;
    // The slashes and dots are there on purpose: they must not survive into a default file name.
    // Address 1 and group 2 below supply its "A1G2".
    data->StationName(QStringLiteral("North/../x"));
    data->as<DeviceIdentity>()->RealKivAddress(1);
    data->as<DeviceIdentity>()->RealKivGroup(2);
    data->KivPartNumber(partNumber);
    std::vector<std::uint8_t> reply(20, 0);
    reply[5] = 10;
    // The same index that pointsPerModuleOf reads from a file, so device and file can be made to
    // agree or to differ in this one byte.
    reply[10] = pointsPerModule;
    data->StoreKivConfig(reply);
    gKiv().ConfigData(data);
    auto v = gViews().Add(QStringLiteral("On Line - Ethernet"), 1, QStringLiteral("On Line - Ethernet"));
    // The aliasing constructor with an empty owner gives a pointer that does not own gKiv():
    // releasing the view must not delete the global device object.
    v->Config(std::shared_ptr<ConfigSource>(std::shared_ptr<ConfigSource>(), &gKiv()));
    // The view and the device object share one data object, so a change through either is seen by
    // both.
    v->ConfigData(data);
    v->KivType(kivType);
    // The new view becomes the active one; a test that needs the view active before has to fetch
    // it first.
    gViews().ActiveView(v);
    return v;
  }
  // Writes the built file into the test's folder and returns its path; without a builder it is a
  // file of device type 6.
  QString configFile(const QString& name, cfgtest::ConfigFileBuilder builder = cfgtest::flagshipFile(6)) {
    return builder.write(path(name));
  }
  // Reads the value back from the file, so the download cases can say "the same" or "one more"
  // without a fixed number. Returns 0, with a failed expectation, when the file's data has no
  // reply cache.
  static std::uint8_t pointsPerModuleOf(const QString& file) {
    auto reader = std::make_shared<clsConfigFile_960>();
    EXPECT_EQ(reader->OpenFile(file, file, true), 0);
    const ConfigReplyCache* reply = reader->ConfigData()->as<ConfigReplyCache>();
    EXPECT_TRUE(reply);
    return reply ? reply->KivConfig(10) : 0;
  }
  std::shared_ptr<RecordingTransfer> transfer;
};

TEST_F(SaveDownloadTest, TheSaveDialogOfEachKind) {
  onlineView(6, QStringLiteral("3.30"), 0);
  // In "North/../x" each slash becomes one underscore and the pair of dots one more, which gives
  // "North___x". Address, group and today's date follow.
  const QString named = QStringLiteral("North___x_A1G2_") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  // One kind with what its dialog has to show. The key under which the file is remembered is the
  // kind in capitals, "WmEvtLog" giving "WMEVTLOG", and CONFIG for the empty kind.
  struct Case {
    const char* kind;
    const char* callerName;
    qint16 code;
    const char* ext;
    const char* filter;
    const char* key;
    // When false, the dialog offers the caller's name as it is, even an empty one as for CFXFILE.
    bool defaultName;
  };
  const Case cases[] = {
      {"", "", 6, "960", "Configuration File (*.960)", "CONFIG", true},
      {"Minute History", "", 1, "mdb", "Minute History File (*.mdb)", "MINUTE HISTORY", true},
      {"TRANS_HISTORY", "", 5, "tdb", "Transaction History File (*.tdb)", "TRANS_HISTORY", true},
      {"EVENT", "", 4, "evt", "Events File (*.evt)", "EVENT", true},
      {"WmEvtLog", "", 13, "wevt", "Weights & Measures Events File (*.wevt)", "WMEVTLOG", true},
      {"DISPLAY", "mine", 7, "dsp", "Display File (*.dsp)", "DISPLAY", false},
      {"DEVFILE", "dev.bin", 11, "", "File From Device (*.*)", "DEVFILE", false},
      {"CFXFILE", "", 16, "cfx", "CFX File (*.cfx)", "CFXFILE", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    messages->fileDialogs.clear();
    // A folder for each key, so a folder remembered under the wrong kind would show up in the
    // second dialog.
    const QString chosenFolder = path(QStringLiteral("chosen/") + QString::fromLatin1(c.key));
    ASSERT_TRUE(QDir().mkpath(chosenFolder));
    const QString chosen = chosenFolder + QStringLiteral("/file");
    messages->queueFileName(chosen);
    // No case expects 99, so the code compared below must have been set by the call.
    qint16 code = 99;
    EXPECT_EQ(window->SelectSaveAsFile(QString::fromLatin1(c.kind), code, QString::fromLatin1(c.callerName)), chosen);
    EXPECT_EQ(code, c.code);
    ASSERT_EQ(messages->fileDialogs.size(), 1u);
    EXPECT_EQ(messages->fileDialogs[0].filter, QString::fromLatin1(c.filter));
    EXPECT_EQ(messages->fileDialogs[0].defaultExt, QString::fromLatin1(c.ext));
    EXPECT_EQ(messages->fileDialogs[0].defaultName, c.defaultName ? named : QString::fromLatin1(c.callerName));
    // The setting keeps the whole path of the file; the folder of the next dialog is derived from
    // it.
    EXPECT_EQ(app::getSetting(QStringLiteral("InitDir"), QString::fromLatin1(c.key)), chosen);
    // The next dialog of the kind starts in the folder where this one ended.
    messages->fileDialogs.clear();
    // No file name is queued for this second call, so the dialog ends as cancelled.
    window->SelectSaveAsFile(QString::fromLatin1(c.kind), code, QString());
    EXPECT_EQ(messages->fileDialogs[0].folder, chosenFolder);
    EXPECT_EQ(code, -1);  // cancelled
    // A cancel leaves the remembered file as it was.
    EXPECT_EQ(app::getSetting(QStringLiteral("InitDir"), QString::fromLatin1(c.key)), chosen);
  }
  // A history kind without a history word of its own: no dialog, the default name.
  messages->fileDialogs.clear();
  qint16 code = 99;
  // The default name comes back without the user being asked, and the code is 0, which sets this
  // apart from a cancel with its -1.
  EXPECT_EQ(window->SelectSaveAsFile(QStringLiteral("Min/Max History"), code, QString()), named);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(messages->fileDialogs.empty());
}

TEST_F(SaveDownloadTest, WithoutAViewTheCallersNameStays) {
  // An empty file name is the user's cancel.
  messages->queueFileName(QString());
  qint16 code = 0;
  EXPECT_EQ(window->SelectSaveAsFile(QString(), code, QStringLiteral("given")), QString());
  EXPECT_EQ(code, -1);
  ASSERT_EQ(messages->fileDialogs.size(), 1u);
  EXPECT_EQ(messages->fileDialogs[0].defaultName, QStringLiteral("given"));
  // Nothing remembered: the user's documents, never the program's folder.
  EXPECT_EQ(messages->fileDialogs[0].folder, ui::documentsFolder());
  EXPECT_NE(messages->fileDialogs[0].folder, app::programFolder());
  // Each ".." becomes one underscore and each slash one: two pairs and three slashes make the five
  // in front of "etc".
  EXPECT_EQ(mdiVantrel::safeFileNamePart(QStringLiteral("../..//etc")), QStringLiteral("_____etc"));
}

TEST_F(SaveDownloadTest, SavingNeverOverwritesAnOpenFile) {
  const QString open = configFile(QStringLiteral("open.960"));
  window->ShowSelectedFile(open, QString());
  ASSERT_EQ(gViews().Count(), 1);
  // Has to be fetched before onlineView is called, because that makes its own view the active one.
  const std::shared_ptr<clsView> fileView = gViews().ActiveView();
  const std::shared_ptr<clsView> online = onlineView(6, QStringLiteral("3.30"), 0);
  // The refusal must not depend on the active view: the file is open in fileView, and saving onto
  // it is refused from the online view and from fileView itself.
  for (const std::shared_ptr<clsView>& active : {online, fileView}) {
    gViews().ActiveView(active);
    messages->clear();
    // The name is known only after the dialog, so the refusal follows the choice and the save
    // window is never opened.
    messages->queueFileName(open);
    window->SaveFile();
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Can't overwrite ") + open + QStringLiteral("\nbecause the file is currently open.")});
    EXPECT_TRUE(transfer->saves.empty());
  }
  // Another file is saved from the active view.
  messages->clear();
  const QString fresh = path(QStringLiteral("fresh.960"));
  messages->queueFileName(fresh);
  window->SaveFile();
  ASSERT_EQ(transfer->saves.size(), 1u);
  // fileView is still active from the last round of the loop.
  EXPECT_EQ(transfer->saves[0].first, fileView);
  EXPECT_EQ(transfer->saves[0].second, fresh);
}

TEST_F(SaveDownloadTest, SaveWindowWithoutAnOpenerSaysItIsNotBuilt) {
  const QString open = configFile(QStringLiteral("open.960"));
  window->ShowSelectedFile(open, QString());
  ASSERT_EQ(gViews().Count(), 1);
  // Replaces the fixture's entry by one without an opener; the window is still registered, but
  // nothing can open it.
  window->registry().addWindow({win::frmSaveConfig, WindowKind::Modal, kOpensForView});
  messages->clear();
  messages->queueFileName(path(QStringLiteral("fresh.960")));
  window->SaveFile();
  EXPECT_EQ(messages->texts(), QStringList{PlaceholderScreenForm::notBuiltText(QStringLiteral("frmSaveConfig"))});
  EXPECT_TRUE(transfer->saves.empty());
  // The user has chosen a name by then, but the choice alone must not leave a file behind.
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("fresh.960"))));
}

// A save asked for while an exchange waits for its reply (an auto scan's
// read, say) would run inside that wait and have every request refused: the
// save dialog comes once the link is free, and the save follows it.
TEST_F(SaveDownloadTest, ASaveAskedForWhileAnExchangeWaitsBeginsWhenTheLinkIsFree) {
  kivsim::Simulator sim;
  const quint16 port = sim.listenTcp();
  ASSERT_NE(port, 0);
  gComm().CommPort(-1);
  gComm().TcpIpAddress(QStringLiteral("127.0.0.1"));
  gComm().TcpIpPort(port);
  // The time allowed has to outlast the late reply injected below, or the exchange would fail
  // instead of waiting.
  gComm().TotalTimeoutConstant(3.0f);
  ASSERT_TRUE(commForm().OpenCommPort(1, false));
  const std::shared_ptr<clsView> online = onlineView(6, QStringLiteral("3.30"), 0);
  messages->clear();
  const QString file = path(QStringLiteral("later.960"));
  messages->queueFileName(file);
  // 99 stays if the timer never fires during the exchange, so the comparisons with 0 below also
  // prove that SaveFile was called inside the wait.
  std::size_t dialogsDuringWait = 99, savesDuringWait = 99;
  // Fires after 100, while the reply is held back for 400: the exchange runs events as it waits,
  // so SaveFile is entered in the middle of it.
  app::singleShot(100, [&] {
    window->SaveFile();
    dialogsDuringWait = messages->fileDialogs.size();
    savesDuringWait = transfer->saves.size();
  });
  // The reply is set for 6, the same operation that the request below is built with.
  sim.setReply(6, QByteArray::fromHex("01"));
  sim.injectFault({kivsim::FaultKind::LateReply, 0, 400});
  const QByteArray request = frame::build(240, 240, 3, 1, 6, {});
  frame::Buffer tx{}, rx{};
  std::copy(request.begin(), request.end(), tx.begin());
  int received = 0;
  // The exchange itself ends well: the save asked for meanwhile has not disturbed it.
  EXPECT_EQ(gComm().Kiv_SendReceive(tx, static_cast<int>(request.size()), rx, received), 0);
  EXPECT_EQ(dialogsDuringWait, 0u);
  EXPECT_EQ(savesDuringWait, 0u);

  // The postponed save needs the event loop to run, so the test waits for it instead of looking at
  // once.
  EXPECT_TRUE(app::waitUntil([&] { return !transfer->saves.empty(); }, 2000));
  ASSERT_EQ(transfer->saves.size(), 1u);
  EXPECT_EQ(transfer->saves[0].first, online);
  EXPECT_EQ(transfer->saves[0].second, file);
  // One dialog in all: the request was put off, neither dropped nor repeated.
  EXPECT_EQ(messages->fileDialogs.size(), 1u);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // Unloaded while the simulator still exists; sim is destroyed at the end of the test.
  unloadCommForm();
}

TEST_F(SaveDownloadTest, EachDownloadRefusalAndTheDownload) {
  const QString file6 = configFile(QStringLiteral("six.960"));
  // Taken from the file itself: ppm in a case means that the device fits, ppm + 1 that it differs.
  const std::uint8_t ppm = pointsPerModuleOf(file6);
  const QString file15 = configFile(QStringLiteral("fifteen.960"), cfgtest::flagshipFile(15, QStringLiteral("W68300  Ver 1.20")));
  struct Case {
    const char* name;
    bool online;
    qint16 deviceType;
    const char* firmware;
    std::uint8_t devicePpm;
    QString file;
    ui::Answer answer;  // to the points-per-module question
    // The complete list in order, so an additional message fails the case as much as a missing
    // one.
    QStringList texts;  // what the user reads
    bool downloads;
  };
  const QString notForDevice = QStringLiteral("\nis not a valid configuration file for this device.");
  const QString mismatch = QStringLiteral(
      "WARNING: \nThe number of points per module in the file does not match the device.\n"
      "Check the Device Information Logical Compatibility mode.\nDownload is not recommended.\nDo you want to continue?");
  // Each case departs from "Fits" in one respect. Another device type ends the download, another
  // firmware version is only told and the download goes on, and a module mismatch leaves it to the
  // answer.
  const Case cases[] = {
      {"NoDevice", false, 6, "3.30", ppm, file6, ui::Answer::Yes,
       {QStringLiteral("A configuration file can be downloaded only to an ON-LINE device.")}, false},
      {"OtherType", true, 15, "3.30", ppm, file6, ui::Answer::Yes, {file6 + notForDevice}, false},
      {"Fits", true, 6, "3.30", ppm, file6, ui::Answer::Yes, {}, true},
      {"OtherFirmwareOnlyTold", true, 6, "3.40", ppm, file6, ui::Answer::Yes,
       {QStringLiteral("WARNING: \nConnected device Firmware Version is 3.40.\nConfiguration File device Firmware "
                       "Version is 3.30.")},
       true},
      {"ModulesDifferNo", true, 6, "3.30", static_cast<std::uint8_t>(ppm + 1), file6, ui::Answer::No, {mismatch}, false},
      {"ModulesDifferYes", true, 6, "3.30", static_cast<std::uint8_t>(ppm + 1), file6, ui::Answer::Yes, {mismatch}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& v : gViews().NewEnum()) releaseView(v);
    // The device object outlives the views, so its data is cleared too; otherwise a case would
    // start with the device of the one before.
    gKiv().ConfigData(nullptr);
    transfer->downloads.clear();
    messages->clear();
    // Stays null in the case without a device, which expects no download to compare it with.
    std::shared_ptr<clsView> target;
    if (c.online) target = onlineView(c.deviceType, QString::fromLatin1(c.firmware), c.devicePpm);
    // A file view is active: the download still goes to the device checked.
    window->ShowSelectedFile(configFile(QStringLiteral("other.960")), QString());
    window->openFileDialog = [&c](const QString&, const QString&, const QString&) { return c.file; };
    // An answer is queued for every case, asked for or not; a leftover one must not answer the
    // next case's question.
    messages->answers.clear();
    messages->queueAnswer(c.answer);
    window->DownloadConfigFile();
    EXPECT_EQ(messages->texts(), c.texts);
    for (const ui::Message& m : messages->messages) {
      // Enter answers No to the question whether to download all the same.
      if (m.text == mismatch) {
        EXPECT_EQ(m.defaultButton, 2);
      }
    }
    ASSERT_EQ(transfer->downloads.size(), c.downloads ? 1u : 0u);
    if (c.downloads) {
      // Compared by identity: the file view opened last is active, yet the view handed over must
      // be the online one.
      EXPECT_EQ(transfer->downloads[0].first, target);
      EXPECT_EQ(transfer->downloads[0].second, c.file);
    }
  }
  (void)file15;
}

// Equal part numbers go through, as W40010 to W40010, and W40011 to W40010 does not. W68237 goes
// to W40010 only while it is the writer's number: with the setting at W68999 it is refused, and
// W68999 is taken in its place.
TEST_F(SaveDownloadTest, TheSmallSeriesNeedsItsPartNumber) {
  struct Case {
    const char* filePart;
    const char* devicePart;
    bool downloads;
    const char* placeholderSetting = nullptr;  // the 230 writer's part number setting, when set
  };
  // A file made off line carries the writer's part number (the setting's
  // value, "W68237" by default) and goes to any device of the series.
  const Case cases[] = {{"W40010", "W40010", true},         {"W40011", "W40010", false},
                        {"W68237", "W40010", true},         {"W68237", "W40010", false, "W68999"},
                        {"W68999", "W40010", true, "W68999"}, {"W68160", "W40010", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filePart) + " setting " + (c.placeholderSetting ? c.placeholderSetting : "none"));
    // The setting is written or deleted in every round, because it would otherwise carry over from
    // the case before.
    if (c.placeholderSetting)
      app::saveSetting(kNewConfigSection, kNewConfigPartNumber230, QString::fromLatin1(c.placeholderSetting));
    else
      app::deleteSetting(kNewConfigSection, kNewConfigPartNumber230);
    for (const auto& v : gViews().NewEnum()) releaseView(v);
    gKiv().ConfigData(nullptr);
    transfer->downloads.clear();
    messages->clear();
    const QString file = configFile(QStringLiteral("small.960"),
                                    cfgtest::olderSeriesFile(10, QString::fromLatin1(c.filePart) + QStringLiteral("    Ver 1.10")));
    auto reader = std::make_shared<clsConfigFile_960>();
    ASSERT_EQ(reader->OpenFile(file, file, true), 0);
    // Type and firmware are read from the file and given to the device, so the part number is the
    // one thing in which the two can differ.
    const qint16 fileType = reader->ConfigData()->KivType;
    const QString fileFirmware = reader->ConfigData()->FirmwareVersion;
    const QString filePart = reader->ConfigData()->KivPartNumber();
    // Lets go of the file before the download opens it; the values needed have been copied out
    // above.
    reader.reset();
    ASSERT_EQ(fileType, 10);
    // Makes sure that the file carries the part number of the case; without this a refusal could
    // have another cause.
    ASSERT_EQ(filePart, QString::fromLatin1(c.filePart));
    onlineView(fileType, fileFirmware, 0, QString::fromLatin1(c.devicePart));
    window->openFileDialog = [file](const QString&, const QString&, const QString&) { return file; };
    window->DownloadConfigFile();
    EXPECT_EQ(transfer->downloads.size(), c.downloads ? 1u : 0u)
        << fileType << " " << filePart.toStdString() << " " << messages->texts().join(QLatin1Char('|')).toStdString();
  }
  // Leaves the default in force for whatever test runs next.
  app::deleteSetting(kNewConfigSection, kNewConfigPartNumber230);
}

}  // namespace

