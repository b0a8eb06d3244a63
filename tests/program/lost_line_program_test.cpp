// The line lost at each request of a job, with the link's retries on: the
// connect from a directory entry (its identification and the tree's build),
// and a point form's opening. Each case drops the line after N requests of
// the simulated device (in this process, over TCP loopback) and reads what a
// person is left with: no view "On Line" after a connect that did not
// complete, no form over a point that was not read, the loss said once and
// the connection indicator OFF-LINE. A reply that comes after its request's
// time-out is never taken for the next request's.
#include "program_test_support.h"
#include "common/case_name.h"
#include "common/collect_menu.h"
#include "common/press.h"
#include "common/user_input.h"
#include "common/program_window_fixture.h"
#include "common/sim_session.h"

#include "device/cls_kiv.h"
#include "directory/frm_kiv_directory.h"
#include "formkit/common_handlers.h"
#include "formkit/point_form.h"
#include "shell/command_line.h"
#include "shell/tree_window.h"
#include "transfer/frm_save_config.h"
#include "tree/frm_config_tree.h"
#include "kiv_sim.h"
#include "link/cls_comm.h"
#include "link/line_state.h"
#include "sim_device.h"
#include "sim_personas.h"
#include "sim_program_site.h"
#include "sim_refusals.h"
#include "ui/form_registry.h"
#include "ui/status_bar.h"
#include "views/views.h"

#include <QAction>
#include <QMenu>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace shelltest {
namespace {

using testwait::settle;
using testwait::settleUntil;

constexpr auto kLost = "The connection to the device was lost.";
// The flagship's event entry, which a save writes after its file is whole.
constexpr int kEventEntryOpcode = 20;

class LostLineProgram : public ShellFixture, public testsim::SimSession {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QStringLiteral("960"));
    ASSERT_TRUE(persona);
    startPersona(*persona, path(QStringLiteral("kiv.mdb")));
    // The whole device the program saves, collects and reads the logs of.
    site = std::make_unique<kivsim::ProgramSite>(*device, *store, *persona, QStringLiteral("960"));
    // Two retries: a lost line must end the job, not be tried again per item.
    db::Connection c(path(QStringLiteral("kiv_user.mdb")));
    c.executeScript(QStringLiteral("INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence, IP_Address,"
                                   " IP_PortNumber, Num_Retries, Timeout) VALUES (17, 'Entry 17', -1, 1, 17,"
                                   " '127.0.0.1', %1, 2, 1);")
                        .arg(port = sim->listenTcp()));
    makeComposedWindow();
    if (!loadWindow) return;
    ASSERT_TRUE(window->MDIForm_Load(environment()));
    window->show();
    messages->clear();
  }
  void TearDown() override {
    endPolls();
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    site.reset();
    endSession();
  }

  std::shared_ptr<clsView> onlineView() const {
    for (const auto& v : gViews().NewEnum())
      if (v->ViewType() == 1) return v;
    return nullptr;
  }
  QString said() const { return messages->texts().join(QLatin1Char('|')); }
  std::unique_ptr<kivsim::ProgramSite> site;
  quint16 port = 0;
  // False: the test loads the main window itself (with its command line).
  bool loadWindow = true;
  // The messages that say the line was lost.
  int lossMessages() const {
    int n = 0;
    for (const QString& text : messages->texts())
      if (text.startsWith(QLatin1String(kLost))) ++n;
    return n;
  }
  // File > Save Configuration to `file`, as a person saves: the name in the
  // file box, the run left to start, Close once it has ended. The status
  // line's text at its end; whether Start could be pressed again then.
  bool startEnabledAtTheEnd = false;
  QString saveTo(const QString& file) {
    messages->queueFileName(file);
    QString status;
    bool closed = false;
    std::function<void()> closeWhenDone = [&] {
      auto* f = ui::loadedFormAs<frmSaveConfig>(QStringLiteral("frmSaveConfig"));
      if (f && !f->busy() && f->statusColour().isValid()) {
        status = f->control<ui::Label>(QStringLiteral("Label"), 3).Caption();
        startEnabledAtTheEnd = f->control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).Enabled();
        testui::press(*f, 1);
        closed = true;
        return;
      }
      pollAfter(50, closeWhenDone);
    };
    pollAfter(50, closeWhenDone);
    testui::choose(window->menu(QStringLiteral("mnuFile")), 6);
    settleUntil([&] { return closed; }, 60000);
    settle(200);
    return status;
  }
  // The requests a whole save makes of the device.
  int requestsOfASave() {
    const QString file = QDir(folder).filePath(QStringLiteral("whole.960"));
    sim->clearRequests();
    const QString status = saveTo(file);
    EXPECT_EQ(status, QStringLiteral("Save configuration COMPLETED.")) << said().toStdString();
    EXPECT_TRUE(startEnabledAtTheEnd) << "a healthy save can be started again";
    const int n = static_cast<int>(sim->requests().size());
    QFile::remove(file);
    messages->clear();
    return n;
  }
  // True when the file is a database of the program's kind.
  static bool isSqliteFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
  }

  // The requests a whole connect makes of the device, on a fresh link.
  int requestsOfAConnect() {
    sim->clearRequests();
    if (!window->ConnectToKiv(17, 0, 0)) return -1;
    settle(200);
    const int n = static_cast<int>(sim->requests().size());
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    settle(200);
    messages->clear();
    return n;
  }
};

// --- the connect --------------------------------------------------------------------

struct ConnectDrop {
  int n;  // requests answered before the line drops
};
void PrintTo(const ConnectDrop& c, std::ostream* os) { *os << "N=" << c.n; }

class ConnectLineDrop : public LostLineProgram, public ::testing::WithParamInterface<ConnectDrop> {};

TEST_P(ConnectLineDrop, OpensNoViewOnLineAndSaysTheLossOnce) {
  const int whole = requestsOfAConnect();
  ASSERT_GT(whole, GetParam().n) << "the drop falls within the connect";
  sim->dropLineAfter(GetParam().n);
  EXPECT_FALSE(window->ConnectToKiv(17, 0, 0));
  settle(300);
  EXPECT_EQ(onlineView(), nullptr) << "no view On Line after a connect that did not complete";
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmConfigTree")));
  EXPECT_EQ(lossMessages(), 1) << said().toStdString();
  for (const QString& text : messages->texts()) {
    EXPECT_FALSE(text.contains(QLatin1String("Firmware Version ."))) << "no unread version compared";
    EXPECT_FALSE(text.contains(QLatin1String("Error"))) << text.toStdString();
  }
  EXPECT_FALSE(window->connectInProgress());
}

INSTANTIATE_TEST_SUITE_P(Requests, ConnectLineDrop,
                         ::testing::Values(ConnectDrop{0}, ConnectDrop{1}, ConnectDrop{2}, ConnectDrop{3},
                                           ConnectDrop{4}, ConnectDrop{5}, ConnectDrop{6}, ConnectDrop{7},
                                           ConnectDrop{8}, ConnectDrop{9}, ConnectDrop{10}, ConnectDrop{11}),
                         [](const auto& info) { return "N" + std::to_string(info.param.n); });

// --- a point form's opening -----------------------------------------------------------

struct FormDrop {
  int n;  // requests of the opening answered before the line drops
};
void PrintTo(const FormDrop& c, std::ostream* os) { *os << "N=" << c.n; }

class PointFormLineDrop : public LostLineProgram, public ::testing::WithParamInterface<FormDrop> {};

TEST_P(PointFormLineDrop, OpensNoFormOnALostLineAndSaysTheLossOnce) {
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << said().toStdString();
  settle(200);
  messages->clear();
  sim->dropLineAfter(GetParam().n);
  // The form opens as a modal window: it is closed once shown, and whether
  // the line was lost by then is noted.
  bool shown = false;
  bool shownOnLostLine = false;
  bool polling = true;
  std::function<void()> closeWhenShown = [&] {
    if (!polling) return;
    QWidget* f = ui::loadedForm(QStringLiteral("frmAnalogInput_960"));
    if (f && f->isVisible()) {
      shown = true;
      shownOnLostLine = linkstate::lineLost();
      f->close();
      return;
    }
    pollAfter(20, closeWhenShown);
  };
  pollAfter(20, closeWhenShown);
  testui::choose(window->menu(QStringLiteral("mnuConfigureIO")), 1);
  settle(500);
  polling = false;
  settle(50);
  EXPECT_FALSE(shownOnLostLine) << "a form opened over a lost line: " << said().toStdString();
  if (linkstate::lineLost()) {
    EXPECT_FALSE(shown) << "no form over a point not read";
    EXPECT_EQ(lossMessages(), 1) << said().toStdString();
  } else {
    EXPECT_TRUE(shown) << "the opening was done before the drop: " << said().toStdString();
  }
  for (const QString& text : messages->texts()) EXPECT_FALSE(text.contains(QLatin1String("#TLP#")));
}

// The line drops at the opening's first request (its point), or at one of
// what the form reads besides, or after the opening was done.
INSTANTIATE_TEST_SUITE_P(Requests, PointFormLineDrop,
                         ::testing::Values(FormDrop{0}, FormDrop{1}, FormDrop{2}, FormDrop{3}),
                         [](const auto& info) { return "N" + std::to_string(info.param.n); });

// The moment the line is lost the view says so where a person looks: its
// title, its tree's root and the connection indicator say OFF-LINE, and the
// menus that need the device are disabled.
TEST_F(LostLineProgram, TheViewSaysOffLineInItsTitleAndTreeRootAtTheLoss) {
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << said().toStdString();
  settle(200);
  const std::shared_ptr<clsView> view = onlineView();
  ASSERT_TRUE(view);
  auto* tree = dynamic_cast<frmConfigTree*>(treeWindowOf(*view));
  ASSERT_TRUE(tree);
  ASSERT_TRUE(tree->Caption().startsWith(QLatin1String("On Line - Ethernet - "))) << tree->Caption().toStdString();
  const QString rest = tree->Caption().mid(QStringLiteral("On Line - ").size());
  messages->clear();
  sim->dropLineAfter(0);
  testui::choose(window->menu(QStringLiteral("mnuConfigureIO")), 1);
  settle(500);
  EXPECT_EQ(tree->Caption(), QStringLiteral("OFF-LINE - ") + rest);
  EXPECT_EQ(tree->window()->windowTitle(), tree->Caption());
  const ui::Node root = tree->TreeView1().Nodes.find(QStringLiteral("root"));
  ASSERT_TRUE(root);
  EXPECT_EQ(root.Text(), tree->Caption());
  EXPECT_EQ(ui::statusBar().panelPicture(3), ui::kPictureOffLine);
  EXPECT_FALSE(window->menu(QStringLiteral("mnuConfigure")).qmenu()->menuAction()->isEnabled());
  EXPECT_EQ(lossMessages(), 1) << said().toStdString();
}

// A point form open when its device's line is lost offers nothing that
// needs the device from then on: Update, Auto Scan, OK and Apply are
// disabled, as the menus are, an edit made after the loss enables no Apply,
// and Cancel still closes the form. The loss is said once.
TEST_F(LostLineProgram, AnOpenPointFormDisablesItsDeviceButtonsAtTheLoss) {
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << said().toStdString();
  settle(200);
  messages->clear();
  struct Seen {
    bool shown = false, applyAfterEdit = false, closed = false;
    bool update = true, autoScan = true, ok = true, apply = true, applyAfterLaterEdit = true, cancel = false;
  } seen;
  // The form opens as a modal window: what follows runs while it is shown.
  std::function<void()> afterLoss = [&] {
    auto* f = ui::loadedFormAs<PointForm>(QStringLiteral("frmAnalogInput_960"));
    if (!f) return;
    seen.update = f->cmdButton(kButtonUpdate).Enabled();
    seen.autoScan = f->cmdButton(PointForm::kButtonAutoScan).Enabled();
    seen.ok = f->cmdButton(kButtonOK).Enabled();
    seen.apply = f->cmdButton(kButtonApply).Enabled();
    seen.cancel = f->cmdButton(kButtonCancel).Enabled();
    userinput::type(f->TextBox(3).lineEdit(), QStringLiteral("1"));
    seen.applyAfterLaterEdit = f->cmdButton(kButtonApply).Enabled();
    // A press of a disabled button does nothing; Cancel closes.
    testui::press(*f, kButtonUpdate);
    testui::press(*f, kButtonCancel);
    seen.closed = true;
  };
  std::function<void()> whenShown = [&] {
    auto* f = ui::loadedFormAs<PointForm>(QStringLiteral("frmAnalogInput_960"));
    if (!f || !f->isVisible()) {
      pollAfter(20, whenShown);
      return;
    }
    seen.shown = true;
    f->TextBox(3).lineEdit()->setFocus();
    f->TextBox(3).setSelStart(0);
    f->TextBox(3).setSelLength(static_cast<int>(f->TextBox(3).Text().size()));
    userinput::type(f->TextBox(3).lineEdit(), QStringLiteral("5"));
    seen.applyAfterEdit = f->cmdButton(kButtonApply).Enabled();
    // The device goes away while the form is shown.
    sim->disconnectTcpClients();
    pollAfter(500, afterLoss);
  };
  pollAfter(20, whenShown);
  testui::choose(window->menu(QStringLiteral("mnuConfigureIO")), 1);
  settleUntil([&] { return seen.closed; }, 8000);
  settle(100);
  ASSERT_TRUE(seen.shown) << said().toStdString();
  EXPECT_TRUE(seen.applyAfterEdit) << "an edit on a healthy line enables Apply";
  EXPECT_FALSE(seen.update);
  EXPECT_FALSE(seen.autoScan);
  EXPECT_FALSE(seen.ok);
  EXPECT_FALSE(seen.apply);
  EXPECT_FALSE(seen.applyAfterLaterEdit) << "an edit after the loss enables no Apply";
  EXPECT_TRUE(seen.cancel);
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmAnalogInput_960"))) << "Cancel closed the form";
  EXPECT_EQ(lossMessages(), 1) << said().toStdString();
  for (const QString& text : messages->texts()) EXPECT_FALSE(text.contains(QLatin1String("not known"))) << text.toStdString();
}

// Bound forms that are no point forms (the device's operators, its history
// segments, a meter's plate change, the user programs) hold every button
// that needs the device disabled once the line is lost, as a point form
// does: what the form or a person does afterwards enables none again.
struct OtherForm {
  const char* name;
  const char* path;  // the live menu path
  const char* form;
};
void PrintTo(const OtherForm& c, std::ostream* os) { *os << c.name; }

class BoundFormLineLoss : public LostLineProgram, public ::testing::WithParamInterface<OtherForm> {};

// A command button of the form that needs the device, by its caption.
bool needsDevice(const ui::CommandButton& b) {
  QString caption = b.Caption();
  caption.remove(QLatin1Char('&'));
  caption.remove(QLatin1Char(' '));
  return caption == QLatin1String("Update") || caption == QLatin1String("OK") || caption == QLatin1String("Apply") ||
         caption == QLatin1String("AutoScan");
}

TEST_P(BoundFormLineLoss, DisablesTheDeviceButtonsForGood) {
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << said().toStdString();
  settle(200);
  messages->clear();
  const QString name = QString::fromLatin1(GetParam().form);
  struct Seen {
    bool shown = false, closed = false;
    QStringList device, enabledAfterLoss, enabledAfterAction;
  } seen;
  const auto deviceButtons = [](ui::Form& f) {
    std::vector<ui::CommandButton*> buttons;
    for (ui::Control* c : f.controls())
      if (auto* b = dynamic_cast<ui::CommandButton*>(c); b && c->Name() == QLatin1String("cmdButton") && b->Visible() &&
                                                         needsDevice(*b))
        buttons.push_back(b);
    return buttons;
  };
  std::function<void()> afterLoss = [&] {
    auto* f = ui::loadedFormAs<BoundForm>(name);
    if (!f) return;
    for (ui::CommandButton* b : deviceButtons(*f))
      if (b->Enabled()) seen.enabledAfterLoss << b->Caption();
    // A person types into a box and presses what is left; the form's own
    // steps enable a button again.
    for (ui::Control* c : f->controls())
      if (auto* box = dynamic_cast<ui::TextBox*>(c); box && box->lineEdit() && box->Enabled() && box->Visible() &&
                                                     !box->lineEdit()->isReadOnly()) {
        box->lineEdit()->setFocus();
        userinput::type(box->lineEdit(), QStringLiteral("1"));
        break;
      }
    for (ui::CommandButton* b : deviceButtons(*f)) b->setEnabled(true);
    for (ui::CommandButton* b : deviceButtons(*f))
      if (b->Enabled()) seen.enabledAfterAction << b->Caption();
    for (ui::Control* c : f->controls())
      if (auto* b = dynamic_cast<ui::CommandButton*>(c); b && b->Enabled() && b->Visible() &&
                                                         (b->Cancel() || b->Caption().contains(QLatin1String("Close")) ||
                                                          b->Caption().contains(QLatin1String("Cancel")))) {
        qobject_cast<QAbstractButton*>(b->widget())->click();
        break;
      }
    if (ui::isFormLoaded(name)) f->close();
    seen.closed = true;
  };
  std::function<void()> whenShown = [&] {
    auto* f = ui::loadedFormAs<BoundForm>(name);
    if (!f || !f->isVisible()) {
      pollAfter(20, whenShown);
      return;
    }
    seen.shown = true;
    for (ui::CommandButton* b : deviceButtons(*f)) seen.device << b->Caption();
    // The device goes away while the form is shown.
    sim->disconnectTcpClients();
    pollAfter(500, afterLoss);
  };
  pollAfter(20, whenShown);
  window->RunCommandLineDirectives(
      CommandLine::directives(QStringList{QStringLiteral("/MENU:") + QString::fromLatin1(GetParam().path)}));
  settleUntil([&] { return seen.closed; }, 8000);
  settle(100);
  ASSERT_TRUE(seen.shown) << said().toStdString();
  EXPECT_FALSE(seen.device.isEmpty()) << "the form has buttons that need the device";
  EXPECT_EQ(seen.enabledAfterLoss.join(QLatin1Char(',')).toStdString(), std::string());
  EXPECT_EQ(seen.enabledAfterAction.join(QLatin1Char(',')).toStdString(), std::string());
  EXPECT_FALSE(ui::isFormLoaded(name));
  EXPECT_EQ(lossMessages(), 1) << said().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Forms, BoundFormLineLoss,
                         ::testing::Values(OtherForm{"Operators", "KIV:Security", "frmKivSecurity_960"},
                                           OtherForm{"HistorySegments", "Configure:History Segments",
                                                     "frmHistorySegment"},
                                           OtherForm{"PlateChange", "Meter:Plate Change", "frmPlateChange_960"},
                                           OtherForm{"UserPrograms", "Utilities:User Program Administrator",
                                                     "frmUserPrograms_960"}),
                         [](const auto& info) { return std::string(info.param.name); });

// After a lost line a person disconnects the dead view and connects again
// from the device directory, as after any other connection: the new view is
// On Line, its menus are offered again and the device answers.
TEST_F(LostLineProgram, DisconnectAndConnectAgainFromTheDirectoryAfterALostLine) {
  frmKivDirectory* directory = frmKivDirectory::loaded();
  ASSERT_TRUE(directory);
  ui::MenuItem& toggle = window->menu(QStringLiteral("mnuKiv")).item(2);
  const auto connectFromTheDirectory = [&] {
    const ui::Node entry = directory->TreeView1->Nodes(QStringLiteral("o17"));
    ASSERT_TRUE(entry);
    directory->TreeView1->setSelectedItem(entry);
    directory->TreeView1->NodeClick(entry);
    ASSERT_EQ(toggle.Caption(), QStringLiteral("&Connect"));
    ASSERT_TRUE(toggle.Enabled());
    testui::choose(window->menu(QStringLiteral("mnuKiv")), 2);
    settle(300);
  };
  connectFromTheDirectory();
  ASSERT_TRUE(onlineView()) << said().toStdString();
  messages->clear();
  sim->dropLineAfter(0);
  testui::choose(window->menu(QStringLiteral("mnuConfigureIO")), 1);
  settle(500);
  ASSERT_EQ(lossMessages(), 1) << said().toStdString();
  ASSERT_FALSE(window->menu(QStringLiteral("mnuConfigure")).qmenu()->menuAction()->isEnabled());
  // The device is back on its line.
  sim->dropLineAfter(-1);
  window->EnableMenuItems();
  EXPECT_EQ(toggle.Caption(), QStringLiteral("Dis&connect"));
  ASSERT_TRUE(toggle.Enabled()) << "the dead view can be disconnected";
  testui::choose(window->menu(QStringLiteral("mnuKiv")), 2);
  settle(300);
  flushDeletes();
  EXPECT_EQ(onlineView(), nullptr);
  connectFromTheDirectory();
  const std::shared_ptr<clsView> view = onlineView();
  ASSERT_TRUE(view) << said().toStdString();
  EXPECT_TRUE(treeWindowOf(*view)->Caption().startsWith(QLatin1String("On Line - "))) << treeWindowOf(*view)->Caption().toStdString();
  EXPECT_TRUE(window->menu(QStringLiteral("mnuConfigure")).qmenu()->menuAction()->isEnabled());
  EXPECT_TRUE(window->menu(QStringLiteral("mnuViewEvents")).item(1).Enabled());
  EXPECT_NE(ui::statusBar().panelPicture(3), ui::kPictureOffLine);
  EXPECT_EQ(lossMessages(), 1) << said().toStdString();
  // The device answers on the new connection: a point form opens.
  bool shown = false;
  std::function<void()> closeWhenShown = [&] {
    auto* f = ui::loadedFormAs<PointForm>(QStringLiteral("frmAnalogInput_960"));
    if (f && f->isVisible()) {
      shown = f->cmdButton(kButtonUpdate).Enabled();
      testui::press(*f, kButtonCancel);
      return;
    }
    pollAfter(20, closeWhenShown);
  };
  pollAfter(20, closeWhenShown);
  testui::choose(window->menu(QStringLiteral("mnuConfigureIO")), 1);
  settle(500);
  EXPECT_TRUE(shown) << said().toStdString();
}

// --- a save ----------------------------------------------------------------------------

// Where in the save the line drops: after N requests of it, or at a request
// of one kind: the last FST read, the last read before the file is whole, or
// one of the device's event entries that follow the file's commit.
struct SaveDrop {
  const char* name;
  int fromStart;    // requests of the save answered before the drop; -1: at `opcode`
  int opcode;       // the kind of request that meets the drop
  int occurrence;   // which of them, from 1; -1: the last one of a healthy save
};
void PrintTo(const SaveDrop& c, std::ostream* os) { *os << c.name; }

class SaveLineDrop : public LostLineProgram, public ::testing::WithParamInterface<SaveDrop> {};

TEST_P(SaveLineDrop, KeepsTheFileOnlyWhenItsDataWasWholeAndSaysTheLossOnce) {
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << said().toStdString();
  settle(200);
  messages->clear();
  const int whole = requestsOfASave();
  const QList<int> healthy = requestOpcodes();
  const SaveDrop& c = GetParam();
  const QString file = QDir(folder).filePath(QStringLiteral("site.960"));
  sim->clearRequests();
  if (c.fromStart >= 0) {
    ASSERT_GT(whole, c.fromStart) << "the drop falls within the save";
    sim->dropLineAfter(c.fromStart);
  } else {
    const int occurrence = c.occurrence > 0 ? c.occurrence : static_cast<int>(healthy.count(c.opcode));
    ASSERT_GE(healthy.count(c.opcode), occurrence) << "the save makes the request the drop is meant for";
    auto seen = std::make_shared<int>(0);
    sim->setFaultChooser([seen, c, occurrence](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
      if (opcode != c.opcode || ++*seen != occurrence) return std::nullopt;
      return kivsim::Fault{kivsim::FaultKind::LineDrop, 0, 0, {}};
    });
  }
  const QString status = saveTo(file);
  sim->setFaultChooser({});
  // The request that met the drop: an event entry only once the file is whole.
  const QList<int> sent = requestOpcodes();
  ASSERT_FALSE(sent.isEmpty());
  if (c.fromStart < 0) {
    EXPECT_EQ(sent.last(), c.opcode);
  }
  const bool dataWhole = sent.last() == kEventEntryOpcode;
  EXPECT_EQ(lossMessages(), 1) << said().toStdString();
  // Once the loss is told, no box says the failure again; a whole file
  // names only the closing step it could not do.
  EXPECT_EQ(messages->texts().size(), dataWhole ? 2 : 1) << said().toStdString();
  for (const QString& text : messages->texts()) EXPECT_FALSE(text.contains(QLatin1String("Error"))) << text.toStdString();
  EXPECT_EQ(ui::statusBar().panelPicture(3), ui::kPictureOffLine);
  EXPECT_FALSE(startEnabledAtTheEnd) << "no second save over the lost line";
  const std::shared_ptr<clsView> view = onlineView();
  ASSERT_TRUE(view);
  EXPECT_TRUE(treeWindowOf(*view)->Caption().startsWith(QLatin1String("OFF-LINE - ")));
  const QStringList names = QDir(folder).entryList({QStringLiteral("site.960*"), QStringLiteral(".site.960*")},
                                                   QDir::Files | QDir::Hidden);
  if (dataWhole) {
    EXPECT_TRUE(isSqliteFile(file)) << "a whole file is kept";
    EXPECT_EQ(names, QStringList{QStringLiteral("site.960")});
    EXPECT_EQ(status, QStringLiteral("Save configuration COMPLETED; no event entry on the device."));
    EXPECT_TRUE(said().contains(QLatin1String("The device's event entry for the save was not written: "
                                              "The connection to the device was lost.")))
        << said().toStdString();
  } else {
    EXPECT_FALSE(QFileInfo::exists(file)) << "no file of a cut save";
    EXPECT_TRUE(names.isEmpty()) << names.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(status.contains(QLatin1String("FAILED"))) << status.toStdString();
  }
}

constexpr int kFstOpcode = 80;
constexpr int kKeypadOpcode = 201;

INSTANTIATE_TEST_SUITE_P(Requests, SaveLineDrop,
                         ::testing::Values(SaveDrop{"N0", 0, 0, 0}, SaveDrop{"N1", 1, 0, 0}, SaveDrop{"N5", 5, 0, 0},
                                           SaveDrop{"N40", 40, 0, 0},
                                           SaveDrop{"NFirstKeypadRead", -1, kKeypadOpcode, 1},
                                           SaveDrop{"NLastFstRead", -1, kFstOpcode, -1},
                                           SaveDrop{"NFirstEventEntry", -1, kEventEntryOpcode, 1},
                                           SaveDrop{"NSecondEventEntry", -1, kEventEntryOpcode, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- a collection -----------------------------------------------------------------------

struct CollectDrop {
  int n;  // requests of the collection answered before the drop
};
void PrintTo(const CollectDrop& c, std::ostream* os) { *os << "N=" << c.n; }

class CollectLineDrop : public LostLineProgram, public ::testing::WithParamInterface<CollectDrop> {};

TEST_P(CollectLineDrop, EndsFailedWithNoFileAndSaysTheLossOnce) {
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << said().toStdString();
  settle(200);
  messages->clear();
  // The whole collection first: the drop falls within it.
  const QString whole = QDir(folder).filePath(QStringLiteral("whole.mdb"));
  sim->clearRequests();
  const testcollect::Collected healthy = testcollect::collectEveryMeter(*window, *messages, whole);
  ASSERT_TRUE(healthy.shown);
  ASSERT_TRUE(healthy.collected) << healthy.boxes.join(QLatin1Char('|')).toStdString();
  const int requests = static_cast<int>(sim->requests().size());
  ASSERT_GT(requests, GetParam().n);
  const QString file = QDir(folder).filePath(QStringLiteral("site.mdb"));
  sim->dropLineAfter(GetParam().n);
  const testcollect::Collected cut = testcollect::collectEveryMeter(*window, *messages, file);
  EXPECT_TRUE(cut.shown);
  EXPECT_FALSE(cut.collected);
  int losses = 0;
  for (const QString& text : cut.boxes) {
    if (text.startsWith(QLatin1String(kLost))) ++losses;
    EXPECT_FALSE(text.contains(QLatin1String("Error"))) << text.toStdString();
  }
  EXPECT_EQ(losses, 1) << cut.boxes.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(cut.boxes.size(), 1) << "the loss is the only box: " << cut.boxes.join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(QFileInfo::exists(file)) << "no file of a cut collection";
  EXPECT_EQ(ui::statusBar().panelPicture(3), ui::kPictureOffLine);
}

INSTANTIATE_TEST_SUITE_P(Requests, CollectLineDrop,
                         ::testing::Values(CollectDrop{0}, CollectDrop{1}, CollectDrop{3}, CollectDrop{10},
                                           CollectDrop{30}),
                         [](const auto& info) { return "N" + std::to_string(info.param.n); });

// --- the event log's read ---------------------------------------------------------------

struct LogDrop {
  const char* name;
  int fromStart;  // requests of the read answered before the drop; -1: the read's last request
};
void PrintTo(const LogDrop& c, std::ostream* os) { *os << c.name; }

class EventLogLineDrop : public LostLineProgram, public ::testing::WithParamInterface<LogDrop> {};

TEST_P(EventLogLineDrop, EndsTheReadAndSaysTheLossOnce) {
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << said().toStdString();
  settle(200);
  // The whole read first: the drop falls within it.
  sim->clearRequests();
  testui::choose(window->menu(QStringLiteral("mnuViewEvents")), 1);
  settle(1000);
  const int whole = static_cast<int>(sim->requests().size());
  ui::unloadForm(QStringLiteral("frmEvents"));
  settle(200);
  messages->clear();
  const int n = GetParam().fromStart >= 0 ? GetParam().fromStart : whole - 1;
  ASSERT_GT(whole, n) << "the drop falls within the read";
  sim->dropLineAfter(n);
  testui::choose(window->menu(QStringLiteral("mnuViewEvents")), 1);
  settle(1000);
  EXPECT_EQ(lossMessages(), 1) << said().toStdString();
  for (const QString& text : messages->texts()) EXPECT_FALSE(text.contains(QLatin1String("Error"))) << text.toStdString();
  EXPECT_EQ(ui::statusBar().panelPicture(3), ui::kPictureOffLine);
  EXPECT_FALSE(startEnabledAtTheEnd) << "no second save over the lost line";
  // Nothing more is asked of the dead line.
  EXPECT_FALSE(window->menu(QStringLiteral("mnuViewEvents")).item(1).Enabled());
}

INSTANTIATE_TEST_SUITE_P(Requests, EventLogLineDrop,
                         ::testing::Values(LogDrop{"N0", 0}, LogDrop{"NLast", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- windows of a view closed by a new connect ------------------------------------------

// A new connect closes the online view, and every window of it goes with it:
// the FST editor's workspace of the closed view is not left open and blank.
TEST_F(LostLineProgram, ANewConnectClosesTheFstWorkspaceOfTheOnlineView) {
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << said().toStdString();
  settle(200);
  const std::shared_ptr<clsView> first = onlineView();
  ASSERT_TRUE(first);
  testui::choose(window->menu(QStringLiteral("mnuUtilities")), 11);
  settle(500);
  ASSERT_TRUE(ui::isFormLoaded(QStringLiteral("frmFstEditor"))) << said().toStdString();
  QPointer<QWidget> editor = ui::loadedForm(QStringLiteral("frmFstEditor"));
  QPointer<QWidget> sub = editor ? editor->parentWidget() : nullptr;
  messages->clear();
  EXPECT_TRUE(window->ConnectToKiv(17, 0, 0)) << said().toStdString();
  settle(500);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("All ON-LINE views will be closed."))) << said().toStdString();
  EXPECT_NE(onlineView(), first);
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmFstEditor")));
  EXPECT_TRUE(!editor || !editor->isVisible()) << "no editor left open";
  EXPECT_TRUE(!sub || !sub->isVisible()) << "no blank workspace left open";
}

// --- a command-line save -----------------------------------------------------------------

class LostLineCommandLine : public LostLineProgram {
 protected:
  LostLineCommandLine() { loadWindow = false; }
};

// A SAVE directive whose file was whole when the line dropped at the device's
// event entry keeps the file and counts as done (status 0); the entry it
// could not write is named, and the loss said once.
TEST_F(LostLineCommandLine, ASaveWholeBeforeTheLineDroppedKeepsItsFileAndNamesTheEntry) {
  const QString file = QDir(folder).filePath(QStringLiteral("site.960"));
  sim->setFaultChooser([](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
    if (opcode != kEventEntryOpcode) return std::nullopt;
    return kivsim::Fault{kivsim::FaultKind::LineDrop, 0, 0, {}};
  });
  // The program ends once its directives have run.
  window->MDIForm_Load(
      environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1 \"/SAVE:%2\"").arg(port).arg(file)));
  settle(300);
  sim->setFaultChooser({});
  EXPECT_TRUE(isSqliteFile(file)) << said().toStdString();
  EXPECT_EQ(window->exitCode(), 0) << said().toStdString();
  EXPECT_EQ(lossMessages(), 1) << said().toStdString();
  EXPECT_TRUE(said().contains(QLatin1String("The device's event entry for the save was not written: "
                                            "The connection to the device was lost.")))
      << said().toStdString();
}

// A point the device refuses to give: the form is not opened, and the
// person reads which point and why.
TEST_F(LostLineProgram, APointTheDeviceDoesNotGiveOpensNoFormAndNamesThePoint) {
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << said().toStdString();
  settle(200);
  messages->clear();
  sim->setErrorReply(167, 3);
  testui::choose(window->menu(QStringLiteral("mnuConfigureIO")), 1);
  settle(500);
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmAnalogInput_960")));
  const QStringList texts = messages->texts();
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_TRUE(texts.last().startsWith(QLatin1String("Point Type 103"))) << said().toStdString();
  EXPECT_TRUE(texts.last().contains(QLatin1String("Logical 1 could not be read from the device.")))
      << texts.last().toStdString();
  EXPECT_TRUE(texts.last().contains(QLatin1String("error code 3"))) << texts.last().toStdString();
  EXPECT_TRUE(texts.last().contains(QLatin1String("The form is not opened."))) << texts.last().toStdString();
}

// A device that gives a point but not the tags of its type: the form opens
// on the point, its point list showing each point by its number.
TEST_F(LostLineProgram, APointFormWhoseTagsTheDeviceDoesNotGiveListsThePointNumbers) {
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << said().toStdString();
  settle(200);
  messages->clear();
  sim->setFaultChooser(kivsim::refuseParameterReads(103, 0));
  QStringList entries;
  bool shown = false;
  QString tag;
  std::function<void()> closeWhenShown = [&] {
    auto* f = ui::loadedFormAs<PointForm>(QStringLiteral("frmAnalogInput_960"));
    if (f && f->isVisible()) {
      shown = true;
      for (int i = 0; i < f->ComboBox(0).ListCount(); ++i) entries << f->ComboBox(0).List(i);
      tag = f->tagBox().Text();
      testui::press(*f, kButtonCancel);
      return;
    }
    pollAfter(20, closeWhenShown);
  };
  pollAfter(20, closeWhenShown);
  testui::choose(window->menu(QStringLiteral("mnuConfigureIO")), 1);
  settleUntil([&] { return shown; }, 8000);
  settle(200);
  sim->setFaultChooser({});
  ASSERT_TRUE(shown) << said().toStdString();
  ASSERT_FALSE(entries.isEmpty());
  for (int i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i], QString::number(i + 1));
  EXPECT_FALSE(tag.trimmed().isEmpty()) << "the point itself was read";
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmAnalogInput_960")));
}

// A reply that leaves after its request's time-out comes while the retry
// waits: it is dropped, never taken for the retry's, and the form shows the
// point's own values.
TEST_F(LostLineProgram, AReplyAfterItsTimeOutIsNotTakenForTheNextRequests) {
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << said().toStdString();
  settle(200);
  messages->clear();
  sim->injectFault(kivsim::Fault{kivsim::FaultKind::LateReply, 0, 1300, {}}, 1);
  // The form opens as a modal window: it is closed once shown.
  bool shown = false;
  std::function<void()> closeWhenShown = [&] {
    QWidget* f = ui::loadedForm(QStringLiteral("frmAnalogInput_960"));
    if (f && f->isVisible()) {
      shown = true;
      f->close();
      return;
    }
    pollAfter(50, closeWhenShown);
  };
  pollAfter(50, closeWhenShown);
  testui::choose(window->menu(QStringLiteral("mnuConfigureIO")), 1);
  settleUntil([&] { return shown; }, 8000);
  settle(300);
  EXPECT_TRUE(shown) << said().toStdString();
  for (const QString& text : messages->texts())
    EXPECT_FALSE(text.contains(QLatin1String("requested:"))) << text.toStdString();
}

}  // namespace
}  // namespace shelltest
