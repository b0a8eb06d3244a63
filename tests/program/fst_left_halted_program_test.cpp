// An FST traced from the monitor and the line lost, in the running program:
// the connect through the directory entry, the FST Editor from the Utilities
// menu, its Monitor command, Trace On and the monitor's Close over a cut
// line; then a new connect by the same entry says which FST is left halted,
// and a connect after the FST runs again says nothing.
#include "program_test_support.h"
#include "common/press.h"
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/sim_session.h"

#include "fst/frm_fst_editor.h"
#include "fst/frm_fst_monitor.h"
#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_fst.h"
#include "sim_fst_registers.h"
#include "sim_personas.h"
#include "ui/form_registry.h"
#include "views/views.h"

#include <QAction>

namespace shelltest {
namespace {

using testwait::settle;
using testwait::settleUntil;

class FstLeftHaltedProgram : public ShellFixture, public testsim::SimSession {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QStringLiteral("fst-monitor-960-2.02"));
    ASSERT_TRUE(persona);
    startPersona(*persona, path(QStringLiteral("kiv.mdb")));
    fsts = std::make_unique<kivsim::FstStore>();
    registers = std::make_unique<kivsim::FstRegisters>();
    for (const auto& [n, steps] : persona->fstSteps) registers->setStepOffsets(n, steps);
    kivsim::installFstHandlers(*device, *store, *fsts);
    kivsim::applyPersonaFsts(*fsts, *store, *persona);
    kivsim::installFstRegisters(*device, *store, *fsts, *registers);
    db::Connection c(path(QStringLiteral("kiv_user.mdb")));
    c.executeScript(QStringLiteral("INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence, IP_Address,"
                                   " IP_PortNumber, Num_Retries, Timeout) VALUES (17, 'Entry 17', -1, 1, 17,"
                                   " '127.0.0.1', %1, 1, 1);")
                        .arg(sim->listenTcp()));
    makeComposedWindow();
    ASSERT_TRUE(window->MDIForm_Load(environment()));
    window->show();
    messages->clear();
  }
  void TearDown() override {
    closeViews();
    ShellFixture::TearDown();
    endSession();
  }
  void closeViews() {
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    settle(100);
  }
  QString said() const { return messages->texts().join(QLatin1Char('|')); }
  static QAction* action(QWidget& w, const char* text) {
    for (QAction* a : w.findChildren<QAction*>())
      if (a->text() == QLatin1String(text)) return a;
    return nullptr;
  }

  // Connects by the directory entry, opens Utilities > FST Editor, its
  // Monitor command for FST 1 and Trace On: the monitor tracing FST 1.
  frmFstMonitor* traceFst1() {
    if (!window->ConnectToKiv(17, 0, 0)) return nullptr;
    settle(200);
    testui::choose(window->menu(QStringLiteral("mnuUtilities")), 11);
    if (!settleUntil([] { return frmFstEditor::loaded() != nullptr; }, 10000)) return nullptr;
    QAction* monitorFst1 = frmFstEditor::loaded()->menuItem(QStringLiteral("mnuMonitor"), 0);
    if (!monitorFst1 || !monitorFst1->isEnabled()) return nullptr;
    monitorFst1->trigger();
    if (!settleUntil([] { return frmFstMonitor::loaded() != nullptr; }, 10000)) return nullptr;
    frmFstMonitor* monitor = frmFstMonitor::loaded();
    QAction* traceOn = action(*monitor, "Tr&ace On");
    if (!traceOn) return nullptr;
    traceOn->trigger();
    settle(300);
    return monitor;
  }

  std::unique_ptr<kivsim::FstStore> fsts;
  std::unique_ptr<kivsim::FstRegisters> registers;
};

TEST_F(FstLeftHaltedProgram, AReconnectSaysWhichFstTheLostLineLeftHalted) {
  store->setValue(96, 0, 24, QByteArray(1, char(1)));
  frmFstMonitor* monitor = traceFst1();
  ASSERT_TRUE(monitor) << said().toStdString();
  ASSERT_EQ(store->value(96, 0, 24), QByteArray(1, char(8))) << "the FST runs in trace mode";

  // The line is cut; the monitor's Close cannot give the FST back.
  sim->dropLineAfter(0);
  messages->clear();
  ui::FormRef<frmFstMonitor> ref(monitor);
  action(*monitor, "&Close")->trigger();
  settleUntil([&] { return !ref; }, 20000);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(said().contains(QStringLiteral("FST 1 may be left halted in trace mode"))) << said().toStdString();

  // The line back, a reconnect by the same entry: the FST is still halted, and the program says so.
  closeViews();
  sim->dropLineAfter(-1);
  messages->clear();
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << said().toStdString();
  settle(300);
  int told = 0;
  for (const QString& text : messages->texts())
    if (text.startsWith(QStringLiteral("FST 1 of "))) ++told;
  EXPECT_EQ(told, 1) << said().toStdString();

  // Once the FST runs again, a connect says nothing more of it.
  closeViews();
  store->setValue(96, 0, 24, QByteArray(1, char(1)));
  messages->clear();
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << said().toStdString();
  settle(300);
  for (const QString& text : messages->texts()) EXPECT_FALSE(text.startsWith(QStringLiteral("FST 1 of "))) << text.toStdString();
}

// File > Exit while the monitor traces an FST on a device that answers: the
// monitor gives the FST its run status back before the view logs out and
// closes the port, and nothing is said of an FST left halted.
TEST_F(FstLeftHaltedProgram, ExitWhileTracingGivesTheFstBackFirst) {
  store->setValue(96, 0, 24, QByteArray(1, char(1)));
  ASSERT_TRUE(traceFst1()) << said().toStdString();
  ASSERT_EQ(store->value(96, 0, 24), QByteArray(1, char(8))) << "the FST runs in trace mode";

  messages->clear();
  testui::choose(window->menu(QStringLiteral("mnuFile")), 19);
  settleUntil([] { return frmFstMonitor::loaded() == nullptr && gViews().Count() == 0; }, 20000);
  EXPECT_EQ(frmFstMonitor::loaded(), nullptr);
  EXPECT_EQ(store->value(96, 0, 24), QByteArray(1, char(1))) << said().toStdString();
  EXPECT_FALSE(said().contains(QStringLiteral("left halted"))) << said().toStdString();
}

}  // namespace
}  // namespace shelltest
