// Shared fixture of the link tests: a fresh link settings object and
// communication form, a recording status bar, interaction, dialogs and
// monitor, and a simulator session (a simulated device and the link to it).
#pragma once

#include <gtest/gtest.h>

#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "link/cls_comm.h"
#include "link/frame.h"
#include "link/frm_comm.h"
#include "link/line_state.h"
#include "link/link_services.h"
#include "ui/interaction.h"
#include "ui/status_bar.h"

#include <QStringList>
#include <memory>

// Records what the link asked of its dialogs.
class RecordingDialogs : public LinkDialogs {
 public:
  bool connectProgressCancelled() override { return cancelConnect; }
  void showCallProgress() override { log << QStringLiteral("showCallProgress"); callProgressShown = true; }
  void setCallProgressStatus(const QString& text) override { statuses << text; }
  void setCallState(const QString& text) override { callStates << text; }
  void unloadCallProgress() override { log << QStringLiteral("unloadCallProgress"); callProgressShown = false; }
  bool entryEditorLoaded() override { return editorLoaded; }
  void hideEntryEditor() override { log << QStringLiteral("hideEntryEditor"); }
  void showEntryEditorOnTop() override { log << QStringLiteral("showEntryEditor"); }
  void unloadEntryEditor() override { log << QStringLiteral("unloadEntryEditor"); }
  void showModemDisconnectNotice() override { log << QStringLiteral("showModemDisconnectNotice"); }
  void unloadModemDisconnectNotice() override { log << QStringLiteral("unloadModemDisconnectNotice"); }
  void setMainWindowEnabled(bool enabled) override { log << (enabled ? QStringLiteral("enable") : QStringLiteral("disable")); }

  bool cancelConnect = false;
  bool editorLoaded = false;
  bool callProgressShown = false;
  QStringList log;
  QStringList statuses;
  QStringList callStates;
};

struct MonitorLine {
  int kind;
  QByteArray bytes;
  QString text;
};

class RecordingMonitor : public CommMonitor {
 public:
  void UpdateDebug(int kind, std::span<const std::uint8_t> bytes, const QString& text) override {
    lines.push_back({kind, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), text});
  }
  std::vector<MonitorLine> lines;
};

class LinkTest : public ::testing::Test,
    protected testctx::ScopedTestContext, protected testui::ScriptedServices<>, protected testsim::SimSession {
 protected:
  void SetUp() override {
    installScriptedServices();
    dialogs = std::make_shared<RecordingDialogs>();
    setLinkDialogs(dialogs);
    monitor = std::make_shared<RecordingMonitor>();
    setCommMonitor(monitor);
    app::linkState().setCommMonitorOpen(true);
    sim = std::make_unique<kivsim::Simulator>();
  }

  void TearDown() override { endSession(); }

  // Opens a TCP/IP link to the simulator.
  bool openTcp() {
    const ::testing::AssertionResult opened = openTcpLink();
    EXPECT_TRUE(opened);
    return static_cast<bool>(opened);
  }

  // A request from the program (3, 1) to the simulated device (240, 240).
  static frame::Buffer request(std::uint8_t opcode, const QByteArray& data, int& length) {
    const QByteArray f = frame::build(240, 240, 3, 1, opcode, data);
    frame::Buffer b{};
    std::copy(f.begin(), f.end(), b.begin());
    length = static_cast<int>(f.size());
    return b;
  }

  qint16 exchange(std::uint8_t opcode, const QByteArray& data = {}) {
    int length = 0;
    const frame::Buffer req = request(opcode, data, length);
    replyLength = 0;
    reply.fill(0);
    return gComm().Kiv_SendReceive(req, length, reply, replyLength);
  }

  QByteArray replyBytes() const {
    return QByteArray(reinterpret_cast<const char*>(reply.data()), replyLength);
  }

  // The link did not open and said why for its caller to tell, in words that
  // hold `part` and never the handler's "Error N", having shown nothing
  // itself; an exchange on it then gives the same reason.
  ::testing::AssertionResult refusedOpenSays(const QString& part) {
    const rt::Failure* failure = commForm().openFailure();
    if (!failure) return ::testing::AssertionFailure() << "no reason given";
    const QString s = failure->sentence;
    if (!messages->messages.empty())
      return ::testing::AssertionFailure() << "the link showed " << messages->texts().join(" | ").toStdString();
    if (!s.contains(part) || s.contains(QStringLiteral(" Error ")) || !failure->causedOutside())
      return ::testing::AssertionFailure() << "it says " << s.toStdString();
    if (exchange(6) != kExchangeNoResponse || linkstate::lastFailure() != s)
      return ::testing::AssertionFailure() << "an exchange then says " << linkstate::lastFailure().toStdString();
    return ::testing::AssertionSuccess();
  }


  std::vector<MonitorLine> linesOfKind(int kind) const {
    std::vector<MonitorLine> out;
    for (const auto& l : monitor->lines)
      if (l.kind == kind) out.push_back(l);
    return out;
  }

  std::shared_ptr<RecordingDialogs> dialogs;
  std::shared_ptr<RecordingMonitor> monitor;
  frame::Buffer reply{};
  int replyLength = 0;
};
