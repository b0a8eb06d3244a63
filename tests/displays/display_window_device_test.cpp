// The device's user displays in the display window, against the simulated
// flagship device that holds whole display images: a display read from the
// device and shown with its values, its copy kept for the device, a display
// shown for the point chosen, a refused read, and a close asked while a slow
// read or an auto-scan tick waits for the device, and what a person does
// while a tick's read waits on the test clock (typing, Stop Scan, Close).
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QApplication>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "app/clock.h"
#include "app/timer.h"
#include "link/frame.h"
#include "app/program_options.h"
#include "app/program_session.h"
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/sim_session.h"
#include "display_window_fixture.h"
#include "device/device_link_facts.h"
#include "dictionary/config_data_store.h"
#include "common/dialog_shown_wait.h"
#include "displays/frm_display_960.h"
#include "displays/frm_display_administrator.h"
#include "displays/user_display_file.h"
#include "displays/user_display_canvas.h"
#include "displays/user_display_document.h"
#include "shell/registry.h"
#include "tree/frm_config_tree.h"
#include "ui/menu.h"
#include "sim_display_personas.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "ui/main_area.h"
#include "common/press.h"

namespace {

constexpr int kDeviceDisplayFunction = 68;

class DeviceDisplays : public shelltest::ShellFixture, public testsim::SimSession {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(persona_));
    ASSERT_TRUE(p);
    adjust(*p);
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    startOnlineAt(port);
    app::session().setScreenAccess(0, kDeviceDisplayFunction, 0);
    app::session().setScreenAccess(1, kDeviceDisplayFunction, 0);
  }
  void TearDown() override {
    sim->setFaultChooser(nullptr);
    if (frmDisplay960* f = shown()) f->Unload();
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    shelltest::flushDeletes();
    ShellFixture::TearDown();
    endSession();
  }
  static frmDisplay960* shown() { return displaytest::shownDisplayWindow(); }
  // What a case changes in the device before it starts.
  virtual void adjust(kivsim::Persona&) {}
  const char* persona_ = "960-user-displays";
  // The tags of the persona's first two analog inputs.
  static QString tagOf(int point) { return point == 1 ? QStringLiteral("FT-101 DP") : QStringLiteral("PT-101"); }
  static QString text(frmDisplay960& f, const char* key) {
    auto* box = qobject_cast<QLineEdit*>(f.canvas().control(QString::fromLatin1(key)));
    return box ? box->text().trimmed() : QStringLiteral("<none>");
  }
  bool openDeviceDisplay(int number, qint16 point = 1) {
    return programRegistry().openUserDisplay(2, gViews().ActiveView(), number, point);
  }
};

TEST_F(DeviceDisplays, ADisplayReadFromTheDeviceShowsItsValuesAndIsKeptForTheDevice) {
  ASSERT_TRUE(openDeviceDisplay(1)) << messages->texts().join('|').toStdString();
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->DisplayMode(), 0);
  EXPECT_EQ(f->windowTitle(), displaytest::deviceDisplayCaption(QStringLiteral("Inputs"))) << f->windowTitle().toStdString();
  EXPECT_EQ(text(*f, "TextBox|1"), tagOf(1));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
  const std::shared_ptr<clsView> view = gViews().ActiveView();
  EXPECT_TRUE(view->ConfigData()->as<CachedDisplays>()->IsCachedDisplay(1));
  // Opened again, the display comes from the copy: the device is not asked.
  ASSERT_TRUE(f->Unload());
  shelltest::flushDeletes();
  const qsizetype before = sim->requests().size();
  ASSERT_TRUE(openDeviceDisplay(1));
  ASSERT_NE(shown(), nullptr);
  const QList<QByteArray> requests = sim->requests();
  for (qsizetype i = before; i < requests.size(); ++i)
    EXPECT_NE(static_cast<std::uint8_t>(requests[i][frame::kPosOpcode]), 100) << "a display read for a kept display";
}

TEST_F(DeviceDisplays, ADisplayOfAPointTypeShowsThePointChosen) {
  ASSERT_TRUE(openDeviceDisplay(2, 2)) << messages->texts().join('|').toStdString();
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->document().mFormType, 2);
  EXPECT_EQ(text(*f, "TextBox|1"), tagOf(2));
  EXPECT_EQ(f->scriptFunctions().PointNumber, 2);
  EXPECT_EQ(f->ScriptControl().Eval(QStringLiteral("TLP(103, 0, 0)")).toString().trimmed(), tagOf(2))
      << "a listed point type reads the point shown, whatever the script writes";
}

// A display the device refuses is said to be unreadable, and the window
// opened for its read closes with nothing cached.
TEST_F(DeviceDisplays, ARefusedReadIsToldAndClosesTheWindowCachingNothing) {
  sim->setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    // The display's own read (kind 6) is refused.
    if (opcode != 100 || data.isEmpty() || static_cast<std::uint8_t>(data[0]) != 6) return std::nullopt;
    kivsim::Fault fault;
    fault.kind = kivsim::FaultKind::ErrorReply;
    fault.errorCode = 3;
    return fault;
  });
  EXPECT_FALSE(openDeviceDisplay(1));
  // Said once, with the device's refusal.
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Display 1 could not be read from the device.\n\nThe device "
                                                          "refused the request (error code 3).")})
      << messages->texts().join('|').toStdString();
  shelltest::flushDeletes();
  EXPECT_EQ(shown(), nullptr) << "the window opened for the read closed";
  EXPECT_FALSE(gViews().ActiveView()->ConfigData()->as<CachedDisplays>()->IsCachedDisplay(1)) << "nothing cached after a failed read";
  // The next opening is not refused by a flag the failed read left raised.
  sim->setFaultChooser(nullptr);
  messages->clear();
  EXPECT_TRUE(openDeviceDisplay(1)) << messages->texts().join('|').toStdString();
  ASSERT_NE(shown(), nullptr);
  EXPECT_FALSE(shown()->openingDisplay());
  EXPECT_FALSE(shown()->commandBusy());
  EXPECT_FALSE(shown()->updatingControls());
}

// Button 11 of a device display is Save As, from access level 5 only; it
// copies the display's file as it came from the device.
TEST_F(DeviceDisplays, SaveAsCopiesTheDisplayReadFromTheDevice) {
  const qint16 level = app::session().accessLevel();
  const struct {
    qint16 level;
    bool offered;
  } cases[] = {{4, false}, {5, true}};
  for (const auto& c : cases) {
    app::session().setAccessLevel(c.level);
    ASSERT_TRUE(openDeviceDisplay(1)) << messages->texts().join('|').toStdString();
    frmDisplay960* f = shown();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cmdButton(11).widget()->isVisibleTo(f), c.offered) << "level " << c.level;
    EXPECT_EQ(f->cmdButton(11).Caption(), QStringLiteral("&Save As")) << "level " << c.level;
    EXPECT_FALSE(f->displayFromDevice()) << "only while the device display is opened";
    if (c.offered) {
      const QString copy = path(QStringLiteral("copy.dsp"));
      messages->queueFileName(copy);
      testui::press(*f, 11);
      EXPECT_EQ(f->DisplayMode(), 0) << "Save As never enters edit mode";
      QFile file(copy);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.readAll(), kivsim::inputsDisplayImage());
      // A folder that is not there: the error and the failure are said, the display stays.
      messages->clear();
      messages->queueFileName(path(QStringLiteral("missing/copy.dsp")));
      testui::press(*f, 11);
      ASSERT_EQ(messages->texts().size(), 1);
      EXPECT_TRUE(messages->texts().front().startsWith(QStringLiteral("Error 75\r\n"))) << messages->texts().front().toStdString();
      EXPECT_TRUE(messages->texts().front().endsWith(QStringLiteral("\r\nSave Display to file FAILED.")));
      EXPECT_EQ(shown(), f);
      EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing"))));
    }
    ASSERT_TRUE(f->Unload());
    shelltest::flushDeletes();
  }
  app::session().setAccessLevel(level);
}

TEST_F(DeviceDisplays, ACloseDuringASlowReadIsCarriedOutWhenTheReadEnds) {
  sim->setReplyDelay(300);
  frmDisplay960* seen = nullptr;
  bool refused = false;
  app::singleShot(100, [&] {
    seen = shown();
    if (seen) refused = !seen->Unload();
  });
  openDeviceDisplay(1);
  ASSERT_NE(seen, nullptr) << "the window was up during its read";
  EXPECT_TRUE(refused) << "a close during the read waits for it";
  shelltest::flushDeletes();
  EXPECT_EQ(shown(), nullptr) << "the read ended and the window closed";
}

TEST_F(DeviceDisplays, ACloseDuringAnAutoScanTickIsCarriedOutByTheTick) {
  ASSERT_TRUE(openDeviceDisplay(1));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  f->StartAutoScan();
  EXPECT_EQ(f->DisplayMode(), 1);
  sim->setReplyDelay(300);
  bool refused = false, busyThen = false;
  app::singleShot(150, [&] {
    if (frmDisplay960* g = shown()) {
      busyThen = g->tickBusy();
      refused = !g->Unload();
    }
  });
  f->Timer1_Timer();
  testwait::settle(1500);
  EXPECT_TRUE(busyThen);
  EXPECT_TRUE(refused);
  shelltest::flushDeletes();
  EXPECT_EQ(shown(), nullptr);
}

// What a person does while an auto-scan tick waits for the device's reply,
// on the test clock: the tick's read is held 400 ms and the deed comes 100 ms
// into it. Typing pauses the scan and keeps the text typed; Stop Scan stops
// it; Close and the window's close box close the window once the read ends.
struct MidTickCase {
  const char* name;
  void (*deed)(frmDisplay960& f);
  bool paused;
  qint16 modeAfter;
  bool closed;
};

const MidTickCase kMidTick[] = {
    {"TypingPausesTheScanAndKeepsTheText",
     [](frmDisplay960& f) {
       auto* box = qobject_cast<QLineEdit*>(f.canvas().control(QStringLiteral("TextBox|1")));
       ASSERT_NE(box, nullptr);
       box->setFocus();
       box->setCursorPosition(static_cast<int>(box->text().size()));
       QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("X"));
       QCoreApplication::sendEvent(box, &press);
     },
     true, 1, false},
    {"StopScanStopsItOnceTheReadEnds", [](frmDisplay960& f) { f.cmdButton(12).pushButton()->click(); }, false, 0,
     false},
    {"CloseClosesTheWindowOnceTheReadEnds", [](frmDisplay960& f) { f.cmdButton(0).pushButton()->click(); }, false, 0,
     true},
    {"TheCloseBoxClosesTheWindowOnceTheReadEnds",
     [](frmDisplay960& f) {
       if (auto* sub = qobject_cast<QMdiSubWindow*>(f.parentWidget())) sub->close();
     },
     false, 0, true},
};

// Display 1 of the device is a text box that takes entry, on the first
// analog input's tag.
class MidTick : public DeviceDisplays, public ::testing::WithParamInterface<MidTickCase> {
 protected:
  void adjust(kivsim::Persona& p) override {
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("Entry");
    DisplayObjectRecord& box = displaytest::addObject(doc, QStringLiteral("TextBox"), {}, 300, 300, 2400, 285,
                                                      {{QStringLiteral("DataEntry"), QStringLiteral("1")}});
    box.Tag = QStringLiteral("103.0L1");
    box.DataEntry = true;
    DisplayDeviceFacts facts;
    facts.kivType = 6;
    p.displays[0].image = WriteDisplay2(doc, doc.mFormType, facts, QStringLiteral("3.30"), 0);
  }
};

TEST_P(MidTick, TheDeedTakesEffectAndTheTickEnds) {
  const MidTickCase& c = GetParam();
  constexpr std::uint8_t kReadList = 180;
  ASSERT_TRUE(openDeviceDisplay(1)) << messages->texts().join('|').toStdString();
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  ui::FormRef<frmDisplay960> self(f);
  const auto rawText = [&f] {
    auto* box = qobject_cast<QLineEdit*>(f->canvas().control(QStringLiteral("TextBox|1")));
    return box ? box->text() : QStringLiteral("<none>");
  };
  const QString before = rawText();
  f->cmdButton(12).pushButton()->click();
  ASSERT_EQ(f->DisplayMode(), 1);
  bool armed = true, done = false, busyThen = false;
  sim->setFaultChooser([&](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
    if (opcode != kReadList || !armed) return std::nullopt;
    armed = false;
    app::singleShot(100, [&] {
      if (frmDisplay960* g = self.get()) {
        busyThen = g->tickBusy();
        c.deed(*g);
      }
      done = true;
    });
    return kivsim::Fault{kivsim::FaultKind::LateReply, 0, 400};
  });
  // The timer's own tick, at the option's interval.
  ASSERT_TRUE(app::waitUntil([&] { return done && (!self || !self->tickBusy()); }, 10000));
  sim->setFaultChooser(nullptr);
  EXPECT_TRUE(busyThen) << "the deed came while the tick waited";
  shelltest::flushDeletes();
  if (c.closed) {
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
    return;
  }
  ASSERT_TRUE(self);
  EXPECT_EQ(f->DisplayMode(), c.modeAfter);
  EXPECT_EQ(f->AskedToPauseAuto(), c.paused);
  EXPECT_EQ(rawText(), c.paused ? before + QStringLiteral("X") : before)
      << "the read ended after the typing";
  EXPECT_EQ(f->changedObjects(), c.paused ? QStringList{QStringLiteral("TextBox|1")} : QStringList());
  EXPECT_EQ(f->cmdButton(2).widget()->isEnabled(), c.paused) << "Apply follows a value typed";
  // The next intervals: a paused or stopped scan reads nothing.
  sim->clearRequests();
  app::waitUntil([] { return false; }, 2500);
  EXPECT_EQ(sim->requests().size(), 0);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(DeviceDisplays, MidTick, ::testing::ValuesIn(kMidTick),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A display listing a point type's points shows "Point Number :" with the
// device's points; a choice reads the display for that point, and choices
// made during a slow read give one more read, for the point chosen last.
TEST_F(DeviceDisplays, ThePointListReadsThePointChosenAndFoldsQuickChoices) {
  ASSERT_TRUE(openDeviceDisplay(2, 1)) << messages->texts().join('|').toStdString();
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  QComboBox* list = f->pointList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisibleTo(f));
  auto* caption = f->findChild<QLabel*>(QStringLiteral("lblPointNumber"));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), QStringLiteral("Point Number :"));
  ASSERT_GE(list->count(), 2);
  EXPECT_EQ(list->itemText(0), QStringLiteral("1 - ") + tagOf(1));
  EXPECT_EQ(list->itemText(1), QStringLiteral("2 - ") + tagOf(2));
  EXPECT_EQ(list->currentIndex(), 0);

  // One choice: one read, for that point.
  qsizetype before = sim->requests().size();
  list->setCurrentIndex(1);
  f->PointList_Click();
  const qsizetype onePass = sim->requests().size() - before;
  ASSERT_GT(onePass, 0);
  EXPECT_EQ(text(*f, "TextBox|1"), tagOf(2));
  EXPECT_EQ(f->scriptFunctions().PointNumber, 2);

  // Three quick choices while the read of another runs.
  sim->setReplyDelay(300);
  before = sim->requests().size();
  int choice = 0;
  for (int at : {60, 120, 180})
    app::singleShot(at, [&, list] {
      if (frmDisplay960* g = shown()) {
        list->setCurrentIndex(choice++ % 2 == 0 ? 1 : 0);
        g->PointList_Click();
      }
    });
  // The last of them (1, 0, 1) chooses point 2 again.
  list->setCurrentIndex(0);
  f->PointList_Click();
  testwait::settle(400);
  ASSERT_EQ(shown(), f);
  EXPECT_EQ(choice, 3);
  EXPECT_EQ(sim->requests().size() - before, 2 * onePass) << "the pass begun and one more";
  EXPECT_EQ(text(*f, "TextBox|1"), tagOf(2));
  EXPECT_EQ(f->scriptFunctions().PointNumber, 2);
  EXPECT_FALSE(f->commandBusy());

  // In the editor the list is put away.
  f->EnterEditMode();
  EXPECT_FALSE(list->isVisibleTo(f));
  f->mDisplayChanged() = false;
}

// A display of no listed point type has no point list.
TEST_F(DeviceDisplays, ADisplayOfFixedPointsHasNoPointList) {
  ASSERT_TRUE(openDeviceDisplay(1));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->pointList()->isVisibleTo(f));
}

}  // namespace

namespace {

// The device whose inputs move on every poll: each read of the display
// shows the value of that read, for the point chosen.
class SteppingDeviceDisplays : public DeviceDisplays {
 protected:
  SteppingDeviceDisplays() { persona_ = "960-stepping-displays"; }
};

TEST_F(SteppingDeviceDisplays, EachReadShowsTheValueItRead) {
  ASSERT_TRUE(openDeviceDisplay(2, 1)) << messages->texts().join('|').toStdString();
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  const QString first = text(*f, "TextBox|2");
  bool number = false;
  first.toDouble(&number);
  EXPECT_TRUE(number) << first.toStdString();
  f->UpdateDisplay();
  const QString second = text(*f, "TextBox|2");
  EXPECT_NE(second, first) << "a second read shows the value it read";
  // The second point's value lies ten above the first's.
  QComboBox* list = f->pointList();
  ASSERT_NE(list, nullptr);
  list->setCurrentIndex(1);
  f->PointList_Click();
  EXPECT_EQ(text(*f, "TextBox|1"), tagOf(2));
  EXPECT_GT(text(*f, "TextBox|2").toDouble(), second.toDouble() + 5) << text(*f, "TextBox|2").toStdString();
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
}

}  // namespace

namespace {

// Display n of the tree and of View > Display > From Device is the one in
// slot n - 1, where the administrator writes it and reads its head: each
// shows the display its caption names.
TEST_F(DeviceDisplays, TheTreeNodeAndTheMenuItemShowTheDisplayTheyName) {
  auto* tree = dynamic_cast<frmConfigTree*>(gViews().ActiveView()->ConfigTree().get());
  ASSERT_NE(tree, nullptr);
  for (const auto& [key, name] : {std::pair{"DSP1", "Inputs"}, std::pair{"DSP2", "Input point"}}) {
    const ui::Node node = tree->TreeView1().Nodes.find(QString::fromLatin1(key));
    ASSERT_TRUE(node) << key;
    EXPECT_TRUE(node.Text().endsWith(QString::fromLatin1(name))) << node.Text().toStdString();
    // A person's double click: press, release, the double click and its release.
    ASSERT_TRUE(displaytest::doubleClickNode(QString::fromLatin1(key))) << key;
    ASSERT_TRUE(app::waitUntil([] { return shown() != nullptr; }, 5000)) << messages->texts().join('|').toStdString();
    EXPECT_EQ(shown()->windowTitle(), displaytest::deviceDisplayCaption(QString::fromLatin1(name)))
        << key << ": " << shown()->windowTitle().toStdString();
    ASSERT_TRUE(shown()->Unload());
    shelltest::flushDeletes();
  }
  // The menu's second device display, chosen as a person chooses it.
  ui::MenuItem* item = window->menu(QStringLiteral("mnuKivDisplay")).findItem(2);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->Visible()) << item->Caption().toStdString();
  EXPECT_TRUE(item->Caption().contains(QStringLiteral("Input point"))) << item->Caption().toStdString();
  item->action()->trigger();
  ASSERT_TRUE(app::waitUntil([] { return shown() != nullptr; }, 5000)) << messages->texts().join('|').toStdString();
  EXPECT_EQ(shown()->windowTitle(), displaytest::deviceDisplayCaption(QStringLiteral("Input point"))) << shown()->windowTitle().toStdString();
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
}

}  // namespace

namespace {


// The administrator, opened from the tree, downloads a display file into the
// empty third slot; the tree's new "Display #3" then shows what was
// downloaded, read from the device.
TEST_F(DeviceDisplays, ADownloadedDisplayOpensFromTheTreeAsDownloaded) {
  app::session().setScreenAccess(0, 61, 0);
  app::session().setScreenAccess(1, 61, 0);
  const QString file = path(QStringLiteral("point.dsp"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kivsim::inputPointDisplayImage());
  }
  bool downloaded = false;
  testui::whenShown<frmDisplayAdministrator>([&](frmDisplayAdministrator& f) {
    f.ListBox().setListIndex(2);
    messages->queueFileName(file);
    f.cmdButton(frmDisplayAdministrator::kBrowse).pushButton()->click();
    messages->queueAnswer(ui::Answer::Yes);
    f.cmdButton(frmDisplayAdministrator::kDownload).pushButton()->click();
    downloaded = messages->texts().contains(QStringLiteral("Download User Display Number 3 COMPLETED."));
    f.cmdButton(frmDisplayAdministrator::kClose).pushButton()->click();
  });
  ASSERT_TRUE(displaytest::doubleClickNode(QStringLiteral("DSP9999")));
  ASSERT_TRUE(app::waitUntil([&] { return downloaded; }, 15000)) << messages->texts().join('|').toStdString();
  ASSERT_TRUE(userData->displayHead(2));
  EXPECT_EQ(*userData->displayHead(2), kivsim::inputPointDisplayImage());
  shelltest::flushDeletes();

  ASSERT_TRUE(displaytest::doubleClickNode(QStringLiteral("DSP3"))) << "the tree lists the downloaded display";
  ASSERT_TRUE(app::waitUntil([] { return shown() != nullptr; }, 5000)) << messages->texts().join('|').toStdString();
  frmDisplay960* f = shown();
  EXPECT_EQ(f->windowTitle(), displaytest::deviceDisplayCaption(QStringLiteral("Input point"))) << f->windowTitle().toStdString();
  // The objects of the file downloaded, and its bound units text.
  UserDisplayDocument expected(displaytest::catalogue());
  ASSERT_TRUE(ReadDisplayFromFile(expected, file, deviceFactsOf(gViews().ActiveView().get())));
  EXPECT_EQ(f->document().mObjectCount, expected.mObjectCount);
  EXPECT_NE(f->canvas().control(QStringLiteral("TextBox|2")), nullptr);
}

}  // namespace
