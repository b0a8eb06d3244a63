// The program put together as main puts it together, against the simulated
// device: every service the lower folders call upward is in place (the link's
// windows, the meaning of coded values in event texts, the module types of a
// view as its tree read them from a connected 237, the display heads of
// ".960" files, the reconnect's port search, the PC's serial ports, the
// communications monitor as a child window) and every service slot of the context is filled; Cancel while a connect retries; a modem dial cancelled in its call
// progress window; a file's display taking the place of a menu's screen; an
// open point form closed with its view; and a connect made while a point
// form's read waits for a late reply.
#include "link/window_ids.h"
#include "program_test_support.h"
#include "common/press.h"
#include "common/service_fakes.h"
#include "common/program_window_fixture.h"
#include "common/scoped_test_context.h"
#include "common/sim_session.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <memory>

#include "app/program_session.h"
#include "app/program_context.h"
#include "composition/composition.h"
#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "device/device_notes.h"
#include "dictionary/feature_support.h"
#include "device/kiv_log_support.h"
#include "device/kiv_utility_requests.h"
#include "formkit/point_form.h"
#include "kiv_sim.h"
#include "link/cls_comm.h"
#include "link/frame.h"
#include "linkmonitor/frm_diagnostics.h"
#include "link/link_notices.h"
#include "link/link_dialogs.h"
#include "link/link_services.h"
#include "link/pc_com_ports.h"
#include "shell/tree_window.h"
#include "sim_device.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_user_data.h"
#include "tree/frm_config_tree.h"
#include "tree/tree_services.h"
#include "common/config_file_builder.h"

namespace shelltest {
namespace {

using programtest::settle;

// Runs `action` once `ready` holds, looking every 20 ms of the event loop.
void when(std::function<bool()> ready, std::function<void()> action) {
  app::singleShot(20, [ready, action] {
    if (ready())
      action();
    else
      when(ready, action);
  });
}

// A display head whose menu and tree definitions are the given texts.
QByteArray displayHead(const QByteArray& menu, const QByteArray& tree) {
  QByteArray head(10, '\x01');
  head += QByteArray("Station") + '\0';
  head += '\x01';
  head += QByteArray(9, '\x07');
  head += menu + '\0' + '\x05' + tree + '\0';
  return head;
}

class ComposedProgram : public ShellFixture, public testsim::SimSession {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    startDevice(6);
  }
  void TearDown() override {
    for (const char* name : {frmDirectConnect::kName, frmCallProgress::kName, frmWaitForModemDisconnect::kName,
                             frmDiagnostics::kName})
      ui::unloadForm(QString::fromLatin1(name));
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    endSession();
  }

  // The program's services and main window, as main makes them.
  void compose() {
    makeComposedWindow();
  }
  // The composed program, started with the login given on its command line.
  void start() {
    compose();
    ASSERT_TRUE(window->MDIForm_Load(environment()));
    messages->clear();
    // The PC's ports are the simulator's pseudo-terminal, if the test has one.
    if (!pty.isEmpty())
      setPcSerialPortSource(testsvc::listedPorts([p = pty] {
        return std::vector<PcSerialPort>{PcSerialPort{p, QStringLiteral("Simulated"), QStringLiteral("sim")}};
      }));
  }

  void userSql(const QString& script) {
    db::Connection c(path(QStringLiteral("kiv_user.mdb")));
    c.executeScript(script);
  }
  void tcpEntry(qint32 id, quint16 port, int retries = 1, int timeout = 1) {
    userSql(QStringLiteral("INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence, IP_Address, IP_PortNumber,"
                           " Num_Retries, Timeout) VALUES (%1, 'Entry %1', -1, 1, %1, '127.0.0.1', %2, %3, %4);")
                .arg(id)
                .arg(port)
                .arg(retries)
                .arg(timeout));
  }
  // A serial entry on COM4, the simulator's pseudo-terminal.
  void serialEntry(qint32 id, int retries, int timeout) {
    pty = sim->openPty();
    ASSERT_FALSE(pty.isEmpty());
    app::saveSetting(QStringLiteral("CommPorts"), QStringLiteral("COM4"), pty);
    userSql(QStringLiteral("INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence, Num_Retries, Timeout,"
                           " Baud_Rate) VALUES (%1, 'Serial', 4, 1, %1, %2, %3, 19200);")
                .arg(id)
                .arg(retries)
                .arg(timeout));
  }

  std::shared_ptr<clsView> onlineView() const {
    for (const auto& v : gViews().NewEnum())
      if (v->ViewType() == 1) return v;
    return nullptr;
  }

  QString said() const { return messages->texts().join(QLatin1Char('|')); }

  // The simulator's ready-made flagship device, with its points (on a new
  // simulator: before the test's first use of it).
  void flagshipPersona() {
    const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QStringLiteral("960"));
    ASSERT_TRUE(persona);
    startPersona(*persona, path(QStringLiteral("kiv.mdb")));
  }

  QString pty;

 public:
  // A notice of the line that no caller waits for reaches the person once,
  // in a warning box with its own words.
  bool showsALineNotice() {
    messages->clear();
    const QString text = QStringLiteral("Call has been disconnected.");
    tellLinkNotice(rt::Failure{rt::FailureKind::NoResponse, 0, text, 0, 0});
    return messages->messages.size() == 1 && messages->messages[0].text == text &&
           messages->messages[0].icon == ui::Icon::Warning;
  }

  // The simulator's 237 whose link runs through its Enhanced Comm module
  // (slot 6), connected as the user connects it, through the serial entry on
  // COM4: true when the installed module-type lookup finds the link's port on
  // that module in what the program read (the tree's module slots in the
  // view, the port's place in the configuration reply), and no longer once
  // the device reports the port on slot 5, which holds no such module.
  // The device object's audit-log question at a login reaches a box the
  // person answers (Yes here), with its text whole.
  bool asksTheAuditLogQuestionInABox() {
    messages->queueAnswer(ui::Answer::Yes);
    const QString question = QStringLiteral("Do you want to download now?");
    return requestNotices().ask(question) && messages->texts().contains(question);
  }

  bool seesTheEnhancedCommPortOfA237(mdiVantrel& program) {
    const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QStringLiteral("237-enhanced-comm"));
    if (!persona) return false;
    startPersona(*persona, path(QStringLiteral("kiv.mdb")));
    serialEntry(23, 1, 3);
    if (pty.isEmpty() || !program.MDIForm_Load(environment())) return false;
    // The PC's ports are the simulator's pseudo-terminal.
    setPcSerialPortSource(testsvc::listedPorts([p = pty] {
      return std::vector<PcSerialPort>{PcSerialPort{p, QStringLiteral("Simulated"), QStringLiteral("sim")}};
    }));
    if (!program.ConnectToKiv(23, 0, 0)) return false;
    const std::shared_ptr<clsView> view = onlineView();
    if (!view || gComm().CommPort() != 4) return false;
    const bool enhanced = KivReadWriteSupport::IsEnhancedCommPort(*view, gComm().CommPort());
    device->setConfigByte(85, 3);
    frame::Buffer rx{};
    int rxLen = 0;
    if (gKiv().ReadConfig(rx, rxLen, true) != 0) return false;
    const bool moved = KivReadWriteSupport::IsEnhancedCommPort(*view, gComm().CommPort());
    return enhanced && !moved;
  }
};

// --- every service in place --------------------------------------------------------

// A view of a device type with a metadata cache, made the active view.
std::shared_ptr<clsView> cachedView(qint16 kivType, const QString& key) {
  std::shared_ptr<clsView> view = gViews().Add(key, 1, key);
  auto data = std::make_shared<clsKivData>();
  data->KivType = kivType;
  data->KivProtocolVersion = QStringLiteral("3.00");
  view->KivType(kivType);
  view->KivProtocolVersion(QStringLiteral("3.00"));
  view->ConfigData(data);
  gViews().ActiveView(view);
  return view;
}

struct ServiceCase {
  const char* name;
  // Installed by the composition (else by the main window itself).
  bool composed;
  // True when the composed program answers as the service it names does.
  std::function<bool(ComposedProgram&, mdiVantrel&)> answers;
};

const ServiceCase kServices[] = {
    {"ConnectCancel", true,
     [](ComposedProgram&, mdiVantrel&) {
       frmDirectConnect& f = frmDirectConnect::load();
       f.cmdCancel->click();
       const bool seen = linkDialogs().connectProgressCancelled();
       ui::unloadForm(QString::fromLatin1(frmDirectConnect::kName));
       return seen;
     }},
    {"ModemCallProgress", true,
     [](ComposedProgram&, mdiVantrel&) {
       linkDialogs().showCallProgress();
       linkDialogs().setCallProgressStatus(QStringLiteral("Dialing..."));
       frmCallProgress* f = frmCallProgress::loaded();
       const bool shown = f && f->isVisible() && f->Label[6]->text() == QStringLiteral("Dialing...");
       linkDialogs().unloadCallProgress();
       return shown && !frmCallProgress::loaded();
     }},
    {"HangUpNotice", true,
     [](ComposedProgram&, mdiVantrel&) {
       linkDialogs().showModemDisconnectNotice();
       const bool shown = frmWaitForModemDisconnect::loaded() != nullptr;
       linkDialogs().unloadModemDisconnectNotice();
       return shown && !frmWaitForModemDisconnect::loaded();
     }},
    {"CodedValuesInEventTexts", true,
     [](ComposedProgram&, mdiVantrel&) {
       const std::shared_ptr<clsView> view = cachedView(6, QStringLiteral("On Line - Com1"));
       return KivReadWriteSupport::DecodeParameterValue(*view, 7, 44, QStringLiteral("1")) ==
              QStringLiteral("Enabled");
     }},
    {"ModuleTypesOfTheTree", true,
     [](ComposedProgram& program, mdiVantrel& window) { return program.seesTheEnhancedCommPortOfA237(window); }},
    {"ReconnectScan", true,
     [](ComposedProgram&, mdiVantrel&) {
       reconnectServices().beginScan();
       frmDirectConnect* f = frmDirectConnect::loaded();
       const bool shown = f && f->isVisible();
       reconnectServices().endScan(false);
       return shown && !frmDirectConnect::loaded();
     }},
    {"PcSerialPorts", true,
     [](ComposedProgram&, mdiVantrel&) {
       // The program lists the PC's own ports, not a test's.
       if (!pcSerialPortSource()) return false;
       QStringList listed, present;
       for (const PcSerialPort& p : pcSerialPortSource()->ports()) listed << p.devicePath;
       for (const PcSerialPort& p : pcSerialPorts()) present << p.devicePath;
       return listed == present;
     }},
    {"MonitorAsChildWindow", true,
     [](ComposedProgram&, mdiVantrel& window) {
       window.registry().openWindow(win::frmDiagnostics, {});
       frmDiagnostics* f = frmDiagnostics::loaded();
       if (!f) return false;
       QMdiSubWindow* sub = nullptr;
       for (QMdiSubWindow* s : window.mdiArea()->subWindowList())
         if (s->widget() == f) sub = s;
       if (!sub || sub->isHidden() || !gCommMonitorOpen()) return false;
       // Closing its child window ends the recording and leaves no empty frame.
       sub->close();
       flushDeletes();
       return !frmDiagnostics::loaded() && !gCommMonitorOpen() && window.mdiArea()->subWindowList().isEmpty();
     }},
    {"MonitorRecordsTheLink", true,
     [](ComposedProgram&, mdiVantrel& window) {
       window.registry().openWindow(win::frmDiagnostics, {});
       frmDiagnostics* f = frmDiagnostics::loaded();
       if (!f) return false;
       const std::uint8_t bytes[] = {0x01, 0x02};
       gComm().UpdateCommDebug(kDebugSent, bytes, 2, {});
       const bool recorded = f->Text().contains(QStringLiteral("01 02"));
       f->close();
       flushDeletes();
       return recorded;
     }},
    {"RequestNotices", true,
     [](ComposedProgram& program, mdiVantrel&) { return program.asksTheAuditLogQuestionInABox(); }},
    {"LineNoticesInABox", true,
     [](ComposedProgram& program, mdiVantrel&) { return program.showsALineNotice(); }},
    {"TreeWindows", true,
     [](ComposedProgram&, mdiVantrel& window) {
       const std::shared_ptr<ShellTreeWindow> tree = shellServices().newTreeWindow(window.mdiArea());
       const bool real = dynamic_cast<frmConfigTree*>(tree.get()) != nullptr;
       if (tree) tree->Unload();
       return real;
     }},
};

class EveryService : public ComposedProgram, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(EveryService, IsInPlaceInTheComposedProgram) {
  compose();
  EXPECT_TRUE(GetParam().answers(*this, *window)) << said().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Program, EveryService, ::testing::ValuesIn(kServices),
                         [](const auto& info) { return std::string(info.param.name); });

// The fixture's own defaults stand for a program whose composition forgot
// the services: each check above then fails, so it tells a wired service
// from a missing one.
std::vector<ServiceCase> composedServices() {
  std::vector<ServiceCase> cases;
  for (const ServiceCase& c : kServices)
    if (c.composed) cases.push_back(c);
  return cases;
}

class WithoutComposition : public ComposedProgram, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(WithoutComposition, TheServiceIsMissing) {
  // A context nobody composed: not even the services the fixture gives its windows.
  testctx::ScopedTestContext bare;
  ui::setInteraction(messages);
  window = std::make_unique<mdiVantrel>();
  EXPECT_FALSE(GetParam().answers(*this, *window));
  window.reset();
  flushDeletes();
}

INSTANTIATE_TEST_SUITE_P(Program, WithoutComposition, ::testing::ValuesIn(composedServices()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every service slot of the context, as the context lists them, is filled
// once the program is composed and started as main starts it: a slot added
// for a new service that the composition forgets fails here, and so does one
// missing from this list of every service of the program.
TEST_F(ComposedProgram, EveryServiceSlotOfTheContextIsFilled) {
  start();
  QStringList listed;
  for (const app::ServiceSlot& s : app::serviceSlots()) {
    listed << QString::fromLatin1(s.name);
    EXPECT_TRUE(s.installedIn(app::programContext())) << s.name << " is missing";
  }
  listed.removeDuplicates();
  listed.sort();
  QStringList every{// the link's
                    "LinkDialogs", "CommMonitor", "LineLossWatch", "LinkNotices",
                    // the device object's
                    "PcSerialPortSource", "KivDirectoryLink", "DecodeParameterValue", "ModuleTypeLookup",
                    "PointTagRefresh", "FstVersionReader", "ReconnectServices", "HiddenFstEditorMaker",
                    "RequestNotices",
                    // the dictionary's and the views'
                    "ViewList", "NewConfigFileOpener",
                    // the directory's
                    "DirectoryHost",
                    // the form engine's
                    "TlpSelector", "PointTags", "ActiveChildForm",
                    // the shell's
                    "ShellServices", "WindowRegistry"};
  every.sort();
  EXPECT_EQ(listed, every);
}

// A fresh context is a program nobody composed: each service slot reads as
// missing, so the check above tells a filled slot from its default.
TEST_F(ComposedProgram, WithoutTheCompositionEveryServiceSlotIsMissing) {
  testctx::ScopedTestContext bare;
  for (const app::ServiceSlot& s : app::serviceSlots())
    EXPECT_FALSE(s.installedIn(app::programContext())) << s.name << " is filled";
}

// The reconnect's port search: the window the user worked in steps aside
// for the progress window, and comes back when the device was found.
TEST_F(ComposedProgram, TheReconnectScanHidesTheActiveWindowUntilTheDeviceIsFound) {
  const struct {
    bool found;
    bool shownAgain;
  } cases[] = {{true, true}, {false, false}};
  compose();
  window->show();
  for (const auto& c : cases) {
    auto* body = new QWidget;
    QMdiSubWindow* sub = window->mdiArea()->addSubWindow(body);
    sub->show();
    window->mdiArea()->setActiveSubWindow(sub);
    QPointer<QMdiSubWindow> worked(sub);
    reconnectServices().beginScan();
    EXPECT_TRUE(worked->isHidden()) << c.found;
    ASSERT_TRUE(frmDirectConnect::loaded()) << c.found;
    reconnectServices().endScan(c.found);
    EXPECT_FALSE(frmDirectConnect::loaded()) << c.found;
    ASSERT_TRUE(worked) << c.found;
    EXPECT_EQ(!worked->isHidden(), c.shownAgain) << c.found;
    worked->close();
    flushDeletes();
  }
}

// --- the link's windows at work ------------------------------------------------------

TEST_F(ComposedProgram, CancelInTheConnectWindowEndsTheRetries) {
  serialEntry(5, 9, 1);
  start();
  sim->setBaudRate(1200);
  sim->injectFault(kivsim::Fault{}, 20);  // no reply
  bool cancelled = false;
  when([] { return frmDirectConnect::loaded() && frmDirectConnect::loaded()->isVisible(); },
       [&] {
         // Into the retries: the first attempt has gone unanswered.
         app::singleShot(1500, [&] {
           if (frmDirectConnect* f = frmDirectConnect::loaded()) {
             f->cmdCancel->click();
             cancelled = true;
           }
         });
       });
  QElapsedTimer took;
  took.start();
  EXPECT_FALSE(window->ConnectToKiv(5, 0, 0));
  ASSERT_TRUE(cancelled);
  // Ten attempts of a second each would have run without the Cancel.
  EXPECT_LE(sim->requestCount(), 3);
  EXPECT_EQ(gViews().Count(), 0);
  settle();
  EXPECT_FALSE(frmDirectConnect::loaded());
}

TEST_F(ComposedProgram, CancelInTheCallProgressWindowStopsAModemDial) {
  kivsim::ModemBehaviour b;
  b.dialDelayMs = 20000;
  const QString modem = sim->openModemPty(b);
  ASSERT_FALSE(modem.isEmpty());
  app::saveSetting(QStringLiteral("Modems"), QStringLiteral("Field Modem"), modem + QStringLiteral(",115200"));
  unloadCommForm();  // the form lists the modems when it loads
  userSql(QStringLiteral("INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence, Num_Retries, Timeout,"
                         " Modem_Name, LongerPhoneNumber) VALUES (6, 'Dial-up', 0, 1, 6, 1, 3, 'Field Modem',"
                         " '5551234');"));
  start();
  QString progressWhileDialling, stateAfterCancel;
  when(
      [] {
        frmCallProgress* f = frmCallProgress::loaded();
        return f && f->Label[6]->text() == QStringLiteral("Dialing...");
      },
      [&] {
        frmCallProgress* f = frmCallProgress::loaded();
        progressWhileDialling = f->Label[6]->text();
        QPointer<frmCallProgress> progress(f);
        f->cmdCancel->click();
        if (progress) stateAfterCancel = progress->Label[7]->text();
      });
  EXPECT_FALSE(window->ConnectToKiv(6, 0, 0)) << said().toStdString();
  EXPECT_EQ(progressWhileDialling, QStringLiteral("Dialing..."));
  EXPECT_EQ(stateAfterCancel, QStringLiteral("Cancelling the call.  Please wait..."));
  EXPECT_TRUE(sim->modemCommands().contains(QByteArray("atdt5551234")));
  EXPECT_FALSE(sim->modemInDataMode());
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmCallProgress")));
  EXPECT_EQ(gViews().Count(), 0);
}

// --- a file's displays ------------------------------------------------------------

TEST_F(ComposedProgram, AFileDisplayNamedByAMenuItemOpensInItsPlace) {
  start();
  const ui::MenuItem* item = window->menu(QStringLiteral("mnuConfigureIO")).findItem(1);
  ASSERT_TRUE(item);
  const QString tag = item->Tag();
  ASSERT_FALSE(tag.isEmpty());
  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
  b.display(0, QStringLiteral("Station"), 1, 0, displayHead("R:" + tag.toLatin1(), "I/O"));
  // The menu's display opens by its number, the slot's after it.
  b.display(1, QStringLiteral("Station"), 1, 0, displayHead("R:" + tag.toLatin1(), "I/O"));
  const QString file = b.write(path(QStringLiteral("site.960")));
  window->openFileDialog = [&file](const QString&, const QString&, const QString&) { return file; };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  settle(200);
  const std::shared_ptr<clsView> view = gViews().ActiveView();
  ASSERT_TRUE(view && view->ViewType() == 3) << said().toStdString();
  ASSERT_TRUE(view->as<UserDisplayTables>());
  ASSERT_EQ(view->as<UserDisplayTables>()->KivDisplayMenuDef(0), "R:" + tag);
  EXPECT_EQ(view->as<UserDisplayTables>()->KivDisplayTreeDef(0), QStringLiteral("I/O"));
  messages->clear();
  // The user may read the device's displays; the file holds the display's head
  // alone, which the display window reads in the screen's place and refuses.
  app::session().setScreenAccess(0, 68, 0);
  window->mnuConfigureIO_Click(1);
  EXPECT_EQ(said(), QStringLiteral("The File is either corrupt, of the incorrect format, or the file is of a newer version."));
}

// --- point forms and their view ------------------------------------------------------

TEST_F(ComposedProgram, ANewConnectClosesTheOpenPointFormOfTheOnlineView) {
  flagshipPersona();
  tcpEntry(17, sim->listenTcp());
  start();
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << said().toStdString();
  const std::shared_ptr<clsView> first = onlineView();
  ASSERT_TRUE(first);
  QStringList formsOfView;
  bool reconnected = false;
  when(
      [] {
        QWidget* f = ui::loadedForm(QStringLiteral("frmAnalogInput_960"));
        return f && f->isVisible();
      },
      [&] {
        formsOfView = TreeShellServices().openFormsOfView(*first);
        messages->clear();
        reconnected = window->ConnectToKiv(17, 0, 0);
      });
  window->mnuConfigureIO_Click(1);
  settle();
  EXPECT_EQ(formsOfView, QStringList{QStringLiteral("frmAnalogInput_960")});
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("All ON-LINE views will be closed."))) << said().toStdString();
  EXPECT_TRUE(reconnected) << said().toStdString();
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmAnalogInput_960")));
  EXPECT_EQ(gViews().Count(), 1);
  EXPECT_NE(onlineView(), first);
  EXPECT_EQ(first->ConfigTree(), nullptr);
}

TEST_F(ComposedProgram, AConnectDuringAFormsReadEndsThatReadWithAFailure) {
  flagshipPersona();
  tcpEntry(17, sim->listenTcp(), 0, 3);
  start();
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << said().toStdString();
  const std::shared_ptr<clsView> first = onlineView();
  std::weak_ptr<frmComm> linkOfTheRead;
  bool readLinkHeldDuringConnect = false, readLinkUnloaded = false;
  bool reconnected = false, tickDone = false, formClosedByTheTick = false;
  QStringList saidDuringConnect;
  when(
      [] {
        QWidget* f = ui::loadedForm(QStringLiteral("frmAnalogInput_960"));
        return f && f->isVisible();
      },
      [&] {
        QPointer<PointForm> form = ui::loadedFormAs<PointForm>(QStringLiteral("frmAnalogInput_960"));
        ASSERT_TRUE(form);
        linkOfTheRead = commFormLink();
        // The auto-scan's reply comes late; a connect arrives while it waits.
        sim->injectFault(kivsim::Fault{kivsim::FaultKind::LateReply, 0, 2500, {}}, 1);
        app::singleShot(500, [&] {
          messages->clear();
          reconnected = window->ConnectToKiv(17, 0, 0);
          saidDuringConnect = messages->texts();
          const std::shared_ptr<frmComm> held = linkOfTheRead.lock();
          readLinkHeldDuringConnect = held != nullptr;
          readLinkUnloaded = held && !held->loaded();
        });
        form->mScanTimerOn = true;
        form->scanTick();
        tickDone = true;
        // The connect asked the form to close; the tick closed it when its read ended.
        formClosedByTheTick = !form || !ui::isFormLoaded(QStringLiteral("frmAnalogInput_960"));
        if (form && ui::isFormLoaded(QStringLiteral("frmAnalogInput_960")) && !form->Unload()) delete form.data();
      });
  window->mnuConfigureIO_Click(1);
  settle();
  ASSERT_TRUE(tickDone);
  EXPECT_TRUE(readLinkHeldDuringConnect);
  EXPECT_TRUE(readLinkUnloaded);
  EXPECT_TRUE(linkOfTheRead.expired()) << "the replaced link went when the read let it go";
  EXPECT_TRUE(formClosedByTheTick);
  EXPECT_TRUE(reconnected) << said().toStdString();
  EXPECT_TRUE(saidDuringConnect.contains(QStringLiteral("All ON-LINE views will be closed.")))
      << saidDuringConnect.join(QLatin1Char('|')).toStdString();
  for (const QString& text : messages->texts()) EXPECT_FALSE(text.contains(QStringLiteral("Error"))) << text.toStdString();
  const std::shared_ptr<clsView> second = onlineView();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_TRUE(commForm().loaded());
  EXPECT_TRUE(commForm().tcpConnected());
}

}  // namespace
}  // namespace shelltest
