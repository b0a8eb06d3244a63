// The time-of-day profile download against the district regulator kivsim
// serves as "lattor", over TCP loopback: the file's size check at Browse and
// at Download, the boxes against the requests sent (profile, hour, byte 8,
// the 240 value bytes of each hour), a refused hour, a file removed after it
// was chosen, a file of another device, a user without write access, and
// the form's render case.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "app/clock.h"
#include "app/program_session.h"
#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "devfiles/devfiles_windows.h"
#include "devfiles/frm_download_tod_profile.h"
#include "devfiles/program_site_session.h"
#include "devfiles/tod_profile_file.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "dictionary/device_identity.h"
#include "link/cls_comm.h"
#include "shell/screen_forms.h"
#include "shell/window_ids.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace {

using F = frmDownloadTodProfile;

// Fixture for the download form's tests. start() must come first: it builds the simulated site,
// the link, the identified view and the window registry, which open() and todFile() then use. A
// test usually opens the form, ticks boxes, browses to a file made by todFile(), presses Download,
// and compares the shown messages with what writes() finds in the recorded requests.
class TodDownload : public ::testing::Test,
                    protected testctx::ScopedTestContext,
                    public testui::ScriptedServices<>,
                    public testsim::OnlineSession {
 public:
  // writeLevel goes into the second access setting for screen 53. The default 0 leaves Download
  // usable, while 5 keeps it disabled. The function returns void because the ASSERT macros need
  // that, and a failed one leaves only this function.
  void start(qint16 writeLevel = 0) {
    ASSERT_TRUE(dir.isValid());
    installScriptedServices();
    ASSERT_TRUE(testsim::startProgramSite(*this, dir.path(), QStringLiteral("lattor"), site));
    app::session().setScreenAccess(0, 53, 0);
    app::session().setScreenAccess(1, 53, writeLevel);
    releaseLinkSettings();
    ASSERT_TRUE(openTcpLink());
    newDeviceObject();
    ASSERT_TRUE(addOnlineView(QStringLiteral("Device")));
    ASSERT_TRUE(identify()) << messages->texts().join(QLatin1Char('|')).toStdString();
    // Drops what connecting and identifying reported, so that the tests count only the messages of
    // their own steps.
    messages->clear();
    registerDevfilesWindows(registry);
    // Stands in for the program's file chooser: it records the kind the form asked for and passes
    // the title on, so both can be checked. The name returned is the one browse() queued.
    registry.setOpenChooser([this](const QString& title, const QString& kind) {
      kinds << kind;
      return ui::interaction().openFileName(title, dir.path(), QStringLiteral("Time of Day Profile (*.tod)"));
    });
    // The program keeps a pointer to a member of this fixture, so TearDown must set it back to
    // null before the fixture is destroyed.
    setProgramRegistry(&registry);
  }
  void TearDown() override {
    // The form is unloaded first, while the registry, the view and the site it works with still
    // exist. A test that has closed its form itself must set the pointer to null beforehand.
    if (form) form->Unload();
    setProgramRegistry(nullptr);
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
    site.reset();
    endSession();
    closeProgramDatabases();
  }

  // The form as Utilities > Download TOD Profiles opens it (modeless here).
  F& open() {
    WindowOpenRequest r;
    r.view = view;
    r.args = {0};
    EXPECT_TRUE(registry.openWindow(win::frmDownloadTodProfile, r));
    // openWindow reports only success, so the form is looked up among the top-level widgets. The
    // visibility check passes over forms that were closed earlier but may not be deleted yet.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<F*>(w); f && f->isVisible()) form = f;
    EXPECT_TRUE(form);
    return *form;
  }
  // Clicks the box as a user would, so a second call for the same box clears it again. The check
  // before it makes the test fail if the box is hidden or disabled, where a click would have no
  // effect.
  static void tick(F& f, int box) {
    QCheckBox* b = f.CheckBox(box).checkBox();
    ASSERT_TRUE(b->isVisibleTo(&f) && b->isEnabled()) << box;
    b->click();
  }
  void browse(F& f, const QString& chosen) {
    // The name has to be queued before the press, because the dialog is answered while the
    // button's handler runs.
    messages->queueFileName(chosen);
    testui::press(f, F::kBrowse);
  }

  // A profile file of this device (`size` bytes, 11,647 a whole one): each
  // hour block's two leading bytes 0xEE, its values the hour's own pattern.
  QString todFile(const QString& name, int size = todfile::kFileSize, bool ofThisDevice = true) {
    todfile::TodFile tod;
    const ConfigDataStore* data = view->ConfigData();
    const DeviceIdentity* identity = data ? data->as<DeviceIdentity>() : nullptr;
    tod.header.address = static_cast<std::uint8_t>(identity ? identity->RealKivAddress() : 0);
    tod.header.group = static_cast<std::uint8_t>(identity ? identity->RealKivGroup() : 0);
    tod.header.stationName = personaStation();
    // One more than the real address always differs from it, since the cast wraps 255 to 0.
    if (!ofThisDevice) tod.header.address = static_cast<std::uint8_t>(tod.header.address + 1);
    tod.header.uploaded = QDateTime(QDate(2026, 5, 4), QTime(10, 0));
    tod.header.operatorId = QStringLiteral("LOI");
    for (int b = 0; b < 48; ++b) {
      todfile::HourBlock& block = tod.blocks[static_cast<std::size_t>(b)];
      // A marker the value pattern is not meant to carry: if a download began two bytes too early,
      // the comparison of the sent values would show it.
      block[0] = block[1] = 0xEE;
      for (int m = 0; m < 60; ++m) {
        // Block 29, minute 30 gives 29.30. Minutes add at most 0.59, so no two blocks share a
        // value and a swapped hour or profile is noticed.
        const float v = static_cast<float>(b) + static_cast<float>(m) / 100.0f;
        // Values start at offset 2, which is not aligned for a float, hence the copy by bytes. The
        // last one, minute 59, fills bytes 238 to 241.
        std::memcpy(block.data() + 2 + 4 * m, &v, 4);
      }
    }
    QByteArray bytes = todfile::fileBytes(tod);
    bytes.resize(size, '\0');
    const QString p = path(name);
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    return p;
  }
  // The profile writes the device received: (profile, hour, byte 8, value bytes).
  struct Write {
    int profile, hour, mode;
    QByteArray values;
  };
  std::vector<Write> writes() const {
    std::vector<Write> out;
    // Refused requests are included, since this lists what was sent and not what the device
    // stored. The size test guards the reads up to byte 8, and the cast is needed because a plain
    // char may be signed, where 243 would read as -13. A request with too few values yields a
    // shorter array, which then fails the comparison.
    for (const QByteArray& r : requestsOf(88))
      if (r.size() >= 9 && static_cast<std::uint8_t>(r[5]) == 243)
        out.push_back({static_cast<std::uint8_t>(r[6]), static_cast<std::uint8_t>(r[7]), static_cast<std::uint8_t>(r[8]),
                       r.mid(9, 240)});
    return out;
  }
  // The station name the simulated device keeps (15.1.2), as the persona gives it.
  static QString personaStation() {
    // Gives an empty string if the persona or its value is absent, so a test that relies on the
    // name must first check that it is not empty.
    const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QStringLiteral("lattor"));
    if (!persona) return {};
    for (const auto& v : persona->values)
      if (v.pointType == 15 && v.point == 1 && v.parameter == 2) return QString::fromLatin1(v.bytes);
    return {};
  }
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  std::string said() const { return messages->texts().join(QStringLiteral(" | ")).toStdString(); }

  QTemporaryDir dir;
  ScreenFormRegistry registry;
  std::unique_ptr<kivsim::ProgramSite> site;
  // Not owned here: the pointer is set by open() and used by TearDown to unload the form.
  F* form = nullptr;
  QStringList kinds;
};

TEST_F(TodDownload, OnlyAWholeProfileFileIsTaken) {
  start();
  F& f = open();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.Caption(), QStringLiteral("Download Time of Day Profiles"));
  tick(f, F::kWeekday);
  EXPECT_FALSE(f.cmdButton(F::kDownload).Enabled()) << "no file yet";
  // One byte short and one byte long, the nearest sizes on either side of a whole file. The
  // weekday box is already ticked, so only the missing file keeps Download disabled.
  for (int size : {11646, 11648}) {
    messages->clear();
    browse(f, todFile(QStringLiteral("s%1.tod").arg(size), size));
    EXPECT_TRUE(f.TextBox(0).Text().isEmpty());
    EXPECT_EQ(messages->texts().filter(QStringLiteral("is not a valid Time of Day Profile.")).size(), 1) << size;
    EXPECT_FALSE(f.cmdButton(F::kDownload).Enabled());
  }
  browse(f, todFile(QStringLiteral("whole.tod")));
  EXPECT_EQ(kinds.last(), QStringLiteral("TODDOWN"));
  EXPECT_EQ(messages->fileDialogs.back().title, QStringLiteral("Select Time of Day Profile to Download"));
  EXPECT_EQ(f.TextBox(0).Text(), path(QStringLiteral("whole.tod")));
  EXPECT_TRUE(f.cmdButton(F::kDownload).Enabled());
  // The second click clears the box, leaving a valid file with no profile chosen.
  tick(f, F::kWeekday);
  EXPECT_FALSE(f.cmdButton(F::kDownload).Enabled()) << "no box ticked";
}

// The boxes choose the profiles; each hour's values go as the file holds them, its two leading bytes never.
TEST_F(TodDownload, TheBoxesChooseTheProfilesWrittenHourByHour) {
  struct Case {
    bool weekday, weekend;
    // Blocks 0 to 23 hold the weekday hours and 24 to 47 the weekend hours, so a weekend download
    // alone starts at block 24.
    int firstBlock;
    int count;
  };
  start();
  for (const Case& c : {Case{true, false, 0, 24}, Case{false, true, 24, 24}, Case{true, true, 0, 48}}) {
    SCOPED_TRACE(testing::Message() << c.weekday << c.weekend);
    F& f = open();
    if (c.weekday) tick(f, F::kWeekday);
    if (c.weekend) tick(f, F::kWeekend);
    const QString p = todFile(QStringLiteral("p.tod"));
    browse(f, p);
    sim->clearRequests();
    messages->clear();
    testui::press(f, F::kDownload);
    EXPECT_TRUE(messages->texts().contains(QStringLiteral("Download COMPLETED."))) << said();
    const todfile::TodFile tod = todfile::read(p);
    const std::vector<Write> sent = writes();
    ASSERT_EQ(static_cast<int>(sent.size()), c.count);
    for (int i = 0; i < c.count; ++i) {
      const int block = c.firstBlock + i;
      // Block 29, for example, must go out as profile 1, hour 5.
      EXPECT_EQ(sent[static_cast<size_t>(i)].profile, block / 24);
      EXPECT_EQ(sent[static_cast<size_t>(i)].hour, block % 24);
      EXPECT_EQ(sent[static_cast<size_t>(i)].mode, 2);
      EXPECT_EQ(sent[static_cast<size_t>(i)].values,
                QByteArray(reinterpret_cast<const char*>(tod.blocks[static_cast<size_t>(block)].data()) + 2, 240));
    }
    // Exact comparison is fine here: the first value of block 0 or 24 is a whole number, which a
    // float holds exactly.
    EXPECT_EQ(site->todProfiles.value(c.firstBlock / 24, 0), static_cast<float>(c.firstBlock));
    EXPECT_EQ(f.Label(F::kStatus).Caption(), QStringLiteral("Download COMPLETED."));
    EXPECT_TRUE(f.Label(F::kProfile).Caption().isEmpty());
    EXPECT_EQ(f.ProgressBar().Value(), 0);
    testui::press(f, F::kCancel);
    // Cancel has closed this form, so TearDown must not unload it; the next round opens another.
    form = nullptr;
  }
}

TEST_F(TodDownload, ARefusedHourEndsTheDownloadWhereItStood) {
  start();
  site->todProfiles.refusedProfile = 0;
  site->todProfiles.refusedHour = 5;
  F& f = open();
  tick(f, F::kWeekday);
  tick(f, F::kWeekend);
  browse(f, todFile(QStringLiteral("p.tod")));
  testui::press(f, F::kDownload);
  // Hours 0 to 4 were stored and hour 5 was refused. The refused request was sent too, which makes
  // six writes, and none follow for the later hours or for the ticked weekend.
  EXPECT_EQ(site->todProfiles.written, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(writes().size(), 6u);
  const QStringList texts = messages->texts();
  EXPECT_TRUE(texts.contains(QStringLiteral("Write TOD Profile FAILED."))) << said();
  EXPECT_TRUE(texts.contains(QStringLiteral("Download FAILED.")));
  EXPECT_EQ(f.Label(F::kStatus).Caption(), QStringLiteral("Download FAILED."));
  // Unlike after a completed download, the labels keep the profile and hour at which it stopped.
  EXPECT_EQ(f.Label(F::kProfile).Caption(), QStringLiteral("WEEKDAY"));
  EXPECT_EQ(f.Label(F::kHour).Caption(), QStringLiteral("5"));
  EXPECT_TRUE(f.cmdButton(F::kCancel).Enabled());
}

TEST_F(TodDownload, AFileRemovedAfterItWasChosenIsNamedAndNothingIsSent) {
  start();
  F& f = open();
  tick(f, F::kWeekday);
  const QString p = todFile(QStringLiteral("p.tod"));
  browse(f, p);
  // Removed only after Browse has accepted it, so that the failure arises at Download.
  QFile::remove(p);
  sim->clearRequests();
  testui::press(f, F::kDownload);
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(writes().empty());
  EXPECT_EQ(messages->texts().filter(QStringLiteral("cannot be found.")).size(), 1) << said();
  EXPECT_EQ(f.TextBox(0).Text(), p) << "the box keeps the name";
}

// The program knows the device by what it read of it: the station name too.
TEST_F(TodDownload, TheDevicesStationNameIsReadAtIdentification) {
  start();
  // Without this, two empty names would compare as equal and the test would prove nothing.
  ASSERT_FALSE(personaStation().isEmpty());
  ASSERT_TRUE(view->ConfigData());
  EXPECT_EQ(view->ConfigData()->StationName(), personaStation());
  // A file of this device goes without a question.
  F& f = open();
  tick(f, F::kWeekday);
  browse(f, todFile(QStringLiteral("p.tod")));
  sim->clearRequests();
  messages->clear();
  testui::press(f, F::kDownload);
  EXPECT_TRUE(messages->texts().filter(QStringLiteral("Download them into this device?")).isEmpty()) << said();
  EXPECT_EQ(writes().size(), 24u);
}

// A file of another device asks first, titled as the program's other boxes; No sends nothing.
TEST_F(TodDownload, AProfileOfAnotherDeviceAsksBeforeWriting) {
  start();
  F& f = open();
  tick(f, F::kWeekday);
  browse(f, todFile(QStringLiteral("other.tod"), todfile::kFileSize, false));
  sim->clearRequests();
  messages->queueAnswer(ui::Answer::No);
  testui::press(f, F::kDownload);
  EXPECT_EQ(messages->texts().filter(QStringLiteral("Download them into this device?")).size(), 1) << said();
  ASSERT_FALSE(messages->messages.empty());
  // Messages were last cleared in start(), so the question being at the front also shows that
  // browsing to this file raised no message.
  EXPECT_EQ(messages->messages.front().title, ui::appTitle());
  EXPECT_TRUE(writes().empty());
  // The refusal is not remembered: the same form and file ask again, and Yes then sends the 24
  // weekday hours.
  messages->queueAnswer(ui::Answer::Yes);
  testui::press(f, F::kDownload);
  EXPECT_EQ(writes().size(), 24u);
  EXPECT_EQ(messages->messages.back().text, QStringLiteral("Download COMPLETED."));
  EXPECT_EQ(messages->messages.back().title, messages->messages.front().title) << "one title for both";
}

TEST_F(TodDownload, AUserWithoutWriteAccessDownloadsNothing) {
  start(5);
  F& f = open();
  tick(f, F::kWeekday);
  browse(f, todFile(QStringLiteral("p.tod")));
  // A box is ticked and a whole file is chosen, so the access level alone keeps the button
  // disabled.
  EXPECT_FALSE(f.cmdButton(F::kDownload).Enabled());
  sim->clearRequests();
  // The handler itself refuses too (a disabled button is not the only guard):
  // called directly on purpose, since no press can reach a disabled button.
  f.cmdButton_Click(F::kDownload);
  EXPECT_TRUE(writes().empty());
}

TEST_F(TodDownload, TheFormRenders) {
  start();
  F& f = open();
  tick(f, F::kWeekend);
  const QString deep = path(QStringLiteral("profiles-of-the-district-regulators/collected-this-spring"));
  // The folders must exist before todFile() runs, because opening a file for writing does not
  // create them.
  ASSERT_TRUE(QDir().mkpath(deep));
  browse(f, todFile(QStringLiteral("profiles-of-the-district-regulators/collected-this-spring/p.tod")));
  // The frame, the path box and the progress bar follow the window; a long path shows whole.
  for (const QSize size : {QSize(1000, 700), QSize(1600, 1000)}) {
    f.resize(size);
    // Lets the pending resize and layout events run before the widths are read. At 1000 wide the
    // frame and the bar must exceed 800, at 1600 they must exceed 1280.
    app::doEvents();
    EXPECT_GT(f.control<ui::Frame>(QStringLiteral("Frame1")).widget()->width(), size.width() * 8 / 10);
    EXPECT_GT(f.ProgressBar().widget()->width(), size.width() * 8 / 10);
    const QWidget* box = f.TextBox(0).widget();
    EXPECT_GT(box->width(), size.width() / 2);
    EXPECT_GT(box->width(), box->fontMetrics().horizontalAdvance(f.TextBox(0).Text()));
  }
  EXPECT_EQ(f.TextBox(0).widget()->toolTip(), f.TextBox(0).Text());
  f.resize(1000, 700);
  app::doEvents();
  const QPixmap page = testui::checkedGrab(f);
  // The picture is checked in every run, but saved only when a folder for renders is set.
  if (!testui::rendersFolder().isEmpty()) {
    EXPECT_FALSE(testui::savePagesSideBySide({page}, QStringLiteral("download_tod_profile.png")).isEmpty());
  }
}

}  // namespace
