// The WirelessHART form's operations on the IEC 62591 module: its
// statistics, logging severity, the backup of its diagnostic log, active
// advertising (on the form and from the module panel) and a field device's
// event reset, against the simulator's module.
#include "devfiles/wihart_session.h"

#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "common/user_input.h"

#include "ui/controls.h"
#include "ui/list_controls.h"

#include "sim_bytes.h"
#include "sim_points.h"

#include <cctype>
#include <string>

namespace shelltest {
namespace {

class WiHartModule : public WiHartSession {
 protected:
  int messagesOf(int kind, int item) const { return iec->count(kind, item); }
  // The texts of the flagship family's typed events (opcode 20) and of the point-type entries (18).
  QStringList typedEvents() const {
    QStringList out;
    for (const kivsim::EventEntry& e : events.entries())
      if (e.opcode == 20) out << QString::number(e.eventType) + QLatin1Char(':') + QString::fromLatin1(e.text).trimmed();
    return out;
  }
  QStringList pointEvents() const {
    QStringList out;
    for (const kivsim::EventEntry& e : events.entries())
      if (e.opcode == 18)
        out << QStringLiteral("%1.%2.%3:").arg(e.pointType).arg(e.parameter).arg(e.point) +
                   QString::fromLatin1(e.text).trimmed();
    return out;
  }
  static QStringList counters(frmWiHart& f) {
    QStringList out;
    for (int i = 56; i <= 75; ++i) out << f.TextBox(i).Text();
    return out;
  }
};

// The Statistics tab reads the twenty counters in one request, high byte
// first and unsigned; Update reads them again, and nothing else.
TEST_F(WiHartModule, StatisticsTabReadsTheCountersInOneRequest) {
  connect("wihart-960-3.60");
  for (int i = 0; i < 20; ++i) iec->counters[static_cast<size_t>(i)] = static_cast<quint32>(i * 1000 + 7);
  iec->counters[0] = 0xFFFFFFFFu;
  iec->counters[19] = 0x01020304u;
  open(0, [&](frmWiHart& f) {
    ASSERT_TRUE(f.SSTab().TabVisible(frmWiHart::kStatisticsTab));
    toTab(f, frmWiHart::kStatisticsTab);
    EXPECT_EQ(messagesOf(95, 2), 1);
    const QStringList shown = counters(f);
    EXPECT_EQ(shown[0], QStringLiteral("4294967295"));
    EXPECT_EQ(shown[1], QStringLiteral("1007"));
    EXPECT_EQ(shown[19], QStringLiteral("16909060"));
    // Update on this tab is one more statistics read, no form read.
    sim->clearRequests();
    iec->counters[1] = 5;
    testui::press(f, 3);
    EXPECT_EQ(messagesOf(95, 2), 2);
    EXPECT_EQ(f.TextBox(57).Text(), QStringLiteral("5"));
    EXPECT_FALSE(requestOpcodes().contains(180));
    EXPECT_FALSE(f.cmdButton(2).Enabled());
  });
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// A read the module refuses, and a reply shorter than the twenty counters:
// one box, and every counter keeps what it showed.
TEST_F(WiHartModule, AFailedOrShortStatisticsReadLeavesTheCountersAsTheyWere) {
  connect("wihart-960-3.60");
  iec->counters.fill(42);
  open(frmWiHart::kStatisticsTab, [&](frmWiHart& f) {
    toTab(f, frmWiHart::kStatisticsTab);
    const QStringList before = counters(f);
    ASSERT_EQ(before[5], QStringLiteral("42"));
    iec->counters.fill(7);
    for (const auto& change : std::vector<std::function<void()>>{
             [&] { iec->refused.insert({95, 2}); },
             [&] {
               iec->refused.clear();
               iec->statisticsLength = 79;
             }}) {
      change();
      messages->clear();
      testui::press(f, 3);
      EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Read Statistics FAILED.")});
      EXPECT_EQ(counters(f), before);
    }
  });
}

// Reset Statistics zeroes the module's counters and shows them read again;
// a reset the module refuses says so.
TEST_F(WiHartModule, ResetStatisticsReadsTheCountersAgain) {
  connect("wihart-960-3.60");
  iec->counters.fill(9);
  open(frmWiHart::kStatisticsTab, [&](frmWiHart& f) {
    toTab(f, frmWiHart::kStatisticsTab);
    ASSERT_EQ(f.TextBox(60).Text(), QStringLiteral("9"));
    testui::press(f, 8);
    EXPECT_EQ(messagesOf(96, 2), 1);
    EXPECT_EQ(counters(f), QStringList(20, QStringLiteral("0")));
    EXPECT_TRUE(messages->texts().isEmpty());
    iec->refused.insert({96, 2});
    testui::press(f, 8);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Reset Statistics FAILED.")});
  });
}

// The logging severity by device type: read when the tab shows, level 9
// set, and the event each type logs (the PV4400 none).
struct SeverityCase {
  const char* persona;
  QStringList typed;   // opcode 20 entries
  QStringList points;  // opcode 18 entries
};
const SeverityCase kSeverityCases[] = {
    {"wihart-960-3.60", {"2:IEC62591 Log: 9"}, {}},
    {"wihart-960l-1.40", {"2:IEC62591 Log: 9"}, {}},
    {"wihart-237-1.83", {}, {"248.1.0:IEC Log: 9"}},
    {"wihart-pv4400", {}, {}},
};

class WiHartSeverity : public WiHartModule, public ::testing::WithParamInterface<SeverityCase> {};

TEST_P(WiHartSeverity, ReadAndSetLevelNine) {
  const SeverityCase& c = GetParam();
  connect(c.persona);
  iec->severity = 4;
  open(frmWiHart::kDiagnosticsTab, [&](frmWiHart& f) {
    toTab(f, frmWiHart::kCommissionTab);
    toTab(f, frmWiHart::kDiagnosticsTab);
    EXPECT_EQ(f.ComboBox(1).ListIndex(), 3);
    EXPECT_EQ(f.Label2(1).Caption(), QStringLiteral("Read Logging Severity 4 COMPLETED."));
    f.ComboBox(1).setListIndex(8);
    testui::press(f, 10);
    EXPECT_EQ(iec->severity, 9);
    EXPECT_EQ(f.Label2(1).Caption(), QStringLiteral("Set Logging Severity 9 COMPLETED."));
    EXPECT_EQ(typedEvents(), c.typed);
    EXPECT_EQ(pointEvents(), c.points);
  });
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Personas, WiHartSeverity, ::testing::ValuesIn(kSeverityCases), [](const auto& info) {
  std::string name = info.param.persona;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// A severity read whose reply byte 6 is 2 (the module refused it) says so
// and leaves the list without a level; Set Logging Level then sends nothing
// and says why.
TEST_F(WiHartModule, ARefusedSeverityReadLeavesNoLevelAndSetSendsNothing) {
  connect("wihart-960-3.60");
  iec->refused.insert({95, 3});
  open(frmWiHart::kDiagnosticsTab, [&](frmWiHart& f) {
    toTab(f, frmWiHart::kCommissionTab);
    messages->clear();
    toTab(f, frmWiHart::kDiagnosticsTab);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Failed to Read Logging Severity Level.")});
    EXPECT_EQ(f.Label2(1).Caption(), QStringLiteral("Failed to Read Logging Severity Level."));
    EXPECT_EQ(f.ComboBox(1).ListIndex(), -1);
    messages->clear();
    testui::press(f, 10);
    EXPECT_EQ(messagesOf(96, 5), 0);
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Choose a logging level from Level 1 to Level 9 first: nothing was sent.")});
    // A refused write says so and logs nothing.
    iec->refused.insert({96, 5});
    f.ComboBox(1).setListIndex(1);
    messages->clear();
    testui::press(f, 10);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Failed to Set Logging Severity Level.")});
    EXPECT_TRUE(typedEvents().isEmpty());
  });
}

// The backup to the module's USB drive by device type: its messages, the
// completed box and the event (the PV4400 logs its backup too).
struct BackupCase {
  const char* persona;
  QStringList typed;
  QStringList points;
};
const BackupCase kBackupCases[] = {
    {"wihart-960-3.60", {"2:IEC62591 Backup"}, {}},
    {"wihart-pv4400", {"2:IEC62591 Backup"}, {}},
    {"wihart-237-1.83", {}, {"248.1.0:IEC Backup"}},
};

class WiHartBackup : public WiHartModule, public ::testing::WithParamInterface<BackupCase> {};

TEST_P(WiHartBackup, CompletesAndLogsIt) {
  const BackupCase& c = GetParam();
  connect(c.persona);
  iec->idleAfterMs = 2500;
  iec->backupMs = 20000;
  open(frmWiHart::kDiagnosticsTab, [&](frmWiHart& f) {
    // What the status line shows, as a person watching it sees it change.
    QStringList lines;
    app::Timer watch;
    watch.onTimeout = [&] {
      if (!f.backupRunning()) return;
      const QString now = f.Label2(0).Caption();
      if (lines.isEmpty() || lines.back() != now) lines << now;
    };
    watch.start(200);
    testui::press(f, 9);
    watch.stop();
    EXPECT_FALSE(f.backupRunning());
    EXPECT_EQ(f.cmdButton(9).Caption(), QStringLiteral("Start Backup"));
    EXPECT_TRUE(f.Label2(0).Caption().isEmpty());
    EXPECT_TRUE(lines.contains(QStringLiteral("Waiting for Idle status."))) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Waiting for backup to start.")));
    // The line gains " ." every 7 seconds while the backup runs.
    EXPECT_TRUE(lines.contains(QStringLiteral("Backup In Progress . .")))
        << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messagesOf(96, 3), 1);
    EXPECT_EQ(messagesOf(96, 0), 1);
    EXPECT_EQ(typedEvents(), c.typed);
    EXPECT_EQ(pointEvents(), c.points);
  });
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Backup COMPLETED.")});
}

INSTANTIATE_TEST_SUITE_P(Personas, WiHartBackup, ::testing::ValuesIn(kBackupCases), [](const auto& info) {
  std::string name = info.param.persona;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// The ways a backup fails: each ends with its text and no completed text,
// and no event.
struct BackupFailure {
  const char* name;
  std::function<void(kivsim::IecModules&)> script;
  bool cancelDuringIdle;
  QString text;
};

TEST_F(WiHartModule, BackupFailuresEndWithTheirTexts) {
  const BackupFailure cases[] = {
      {"usb drive missing", [](kivsim::IecModules& m) { m.backupFailure = 129; }, false,
       QStringLiteral("USB Drive Not Installed")},
      {"cancel while waiting for idle",
       [](kivsim::IecModules& m) {
         m.idleAfterMs = 60000;
       },
       true, QStringLiteral("Backup CANCELLED.")},
      {"idle never comes", [](kivsim::IecModules& m) { m.idleAfterMs = 120000; m.statusBeforeIdle = 128; }, false,
       QStringLiteral("Timeout - status did not go to Idle as expected.")},
      {"preparation refused", [](kivsim::IecModules& m) { m.refused.insert({96, 3}); }, false,
       QStringLiteral("Failed to get response from module.")},
  };
  connect("wihart-960-3.60");
  open(frmWiHart::kDiagnosticsTab, [&](frmWiHart& f) {
    for (const BackupFailure& c : cases) {
      SCOPED_TRACE(c.name);
      *iec = kivsim::IecModules{};
      c.script(*iec);
      messages->clear();
      if (c.cancelDuringIdle) app::singleShot(3000, [&] { testui::press(f, 9); });
      testui::press(f, 9);
      EXPECT_EQ(messages->texts(), QStringList{c.text});
      EXPECT_TRUE(typedEvents().isEmpty());
      EXPECT_FALSE(f.backupRunning());
    }
  });
}

// While a backup runs only its Cancel can be pressed: the other operations,
// the level list, Copy and the other tabs are off, and come back as they were.
TEST_F(WiHartModule, ABackupLeavesOnlyItsCancel) {
  connect("wihart-960-3.60");
  iec->backupMs = 4000;
  open(frmWiHart::kDiagnosticsTab, [&](frmWiHart& f) {
    const int buttons[] = {0, 2, 3, 4, 5, 8, 10, 11, 12};
    std::vector<bool> before;
    for (int b : buttons) before.push_back(f.cmdButton(b).Enabled());
    std::vector<bool> tabsBefore;
    for (int t = 0; t < f.SSTab().Tabs(); ++t) tabsBefore.push_back(f.SSTab().TabEnabled(t));
    const bool levelsBefore = f.ComboBox(1).Enabled();
    EXPECT_TRUE(levelsBefore);
    bool looked = false;
    app::singleShot(2500, [&] {
      looked = true;
      EXPECT_TRUE(f.backupRunning());
      for (int b : buttons) EXPECT_FALSE(f.cmdButton(b).Enabled()) << "button " << b;
      EXPECT_TRUE(f.cmdButton(9).Enabled());
      EXPECT_FALSE(f.ComboBox(1).Enabled());
      for (int t = 0; t < f.SSTab().Tabs(); ++t)
        EXPECT_EQ(f.SSTab().TabEnabled(t), t == frmWiHart::kDiagnosticsTab) << "tab " << t;
    });
    testui::press(f, 9);
    EXPECT_TRUE(looked);
    for (size_t i = 0; i < std::size(buttons); ++i)
      if (buttons[i] != 2) {
        EXPECT_EQ(f.cmdButton(buttons[i]).Enabled(), before[i]) << "button " << buttons[i];
      }
    for (int t = 0; t < f.SSTab().Tabs(); ++t) EXPECT_EQ(f.SSTab().TabEnabled(t), tabsBefore[static_cast<size_t>(t)]);
    EXPECT_EQ(f.ComboBox(1).Enabled(), levelsBefore);
  });
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Backup COMPLETED.")});
}

// A Cancel pressed after the module reported the backup finished comes too
// late: the backup is completed, and said so.
TEST_F(WiHartModule, ACancelAfterTheFinishedStatusIsTooLate) {
  connect("wihart-960-3.60");
  iec->backupMs = 2500;
  open(frmWiHart::kDiagnosticsTab, [&](frmWiHart& f) {
    bool pressed = false;
    app::Timer watch;
    watch.onTimeout = [&] {
      if (pressed || !f.backupRunning()) return;
      // The last message a status read (95, 0) the module answered with its finish.
      for (const auto& [slot, started] : iec->modules) {
        (void)slot;
        if (started.backupStartedAt < 0 || iec->messages.empty()) continue;
        const qint64 finish = started.backupStartedAt + iec->startAfterMs + iec->backupMs;
        const auto& last = iec->messages.back();
        if (std::get<1>(last) == 95 && std::get<2>(last) == 0 && iec->messageTimes.back() >= finish) {
          pressed = true;
          testui::press(f, 9);
          return;
        }
      }
    };
    watch.start(20);
    testui::press(f, 9);
    watch.stop();
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(f.backupRunning());
  });
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Backup COMPLETED.")});
}

// The close box during a backup is refused; the backup goes on.
TEST_F(WiHartModule, TheCloseBoxDuringABackupIsRefused) {
  connect("wihart-960-3.60");
  iec->backupMs = 10000;
  open(frmWiHart::kDiagnosticsTab, [&](frmWiHart& f) {
    bool closed = true;
    app::singleShot(4000, [&] { closed = f.close(); });
    testui::press(f, 9);
    EXPECT_FALSE(closed);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Backup COMPLETED.")});
  });
}

// Active advertising from the form by device type: the write and the warm
// start each type takes; the button shows only past the first gate.
struct AdvertisingCase {
  const char* persona;
  bool shown;
  int pointType;
  int parameter;
  qint64 written;
  int warmStartType;  // the warm start's point type: 91 the flagship's, 13 the 237's
  int warmStartParameter;
};
const AdvertisingCase kAdvertisingCases[] = {
    {"wihart-960-3.59", false, 0, 0, 0, 0, 0},
    {"wihart-960-3.60", true, 139, 20, 1, 91, 26},
    {"wihart-960l-1.40", true, 139, 20, 1, 91, 26},
    {"wihart-pv4400", false, 0, 0, 0, 0, 0},
    {"wihart-237-1.83", true, 20, 31, -2147483648LL, 13, 16},
};

class WiHartAdvertising : public WiHartModule, public ::testing::WithParamInterface<AdvertisingCase> {};

TEST_P(WiHartAdvertising, WritesAndWarmStartsByType) {
  const AdvertisingCase& c = GetParam();
  connect(c.persona);
  open(frmWiHart::kCommissionTab, [&](frmWiHart& f) {
    if (f.SSTab().TabVisible(frmWiHart::kNetworkTab)) toTab(f, frmWiHart::kNetworkTab);
    EXPECT_EQ(f.cmdButton(11).Visible(), c.shown);
    if (!c.shown) return;
    // The 237's module page is the module panel's: the button is reached there.
    if (!f.SSTab().TabVisible(frmWiHart::kNetworkTab)) return;
    // The store counts points from 0.
    const int point = f.modulePoint() - 1;
    store->setValue(static_cast<std::uint8_t>(c.pointType), point, static_cast<std::uint8_t>(c.parameter),
                    kivsim::numberBytes(0, c.pointType == 20 ? 4 : 1));
    testui::press(f, 11);
    const QByteArray v = store->value(static_cast<std::uint8_t>(c.pointType), point, static_cast<std::uint8_t>(c.parameter));
    EXPECT_EQ(c.pointType == 20 ? static_cast<qint64>(static_cast<qint32>(kivsim::numberOf(v.left(4))))
                                : kivsim::numberOf(v.left(1)),
              c.written);
    EXPECT_EQ(kivsim::numberOf(store->value(static_cast<std::uint8_t>(c.warmStartType), 0,
                                            static_cast<std::uint8_t>(c.warmStartParameter)).left(1)),
              1);
  });
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Personas, WiHartAdvertising, ::testing::ValuesIn(kAdvertisingCases), [](const auto& info) {
  std::string name = info.param.persona;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// A write the device refuses says so and starts nothing.
TEST_F(WiHartModule, ARefusedAdvertisingWriteSaysSoAndDoesNotWarmStart) {
  connect("wihart-960-3.60");
  sim->setFaultChooser([&](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    if (opcode != 181 || data.size() < 4 || std::uint8_t(data[1]) != 139 || std::uint8_t(data[3]) != 20) return {};
    kivsim::Fault refused;
    refused.kind = kivsim::FaultKind::ErrorReply;
    refused.errorCode = 3;
    return refused;
  });
  open(frmWiHart::kNetworkTab, [&](frmWiHart& f) {
    store->setValue(91, 0, 26, kivsim::numberBytes(0, 1));
    testui::press(f, 11);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Send Enable Active Advertising request - FAILED.")});
    EXPECT_EQ(kivsim::numberOf(store->value(91, 0, 26).left(1)), 0);
  });
}

// A read-only user: the module's buttons are off, and every operation
// refuses in itself, before it sends anything.
TEST_F(WiHartModule, AReadOnlyUserChangesNothingOnTheModule) {
  connect("wihart-960-3.60");
  app::session().setScreenAccess(1, 77, 99);
  open(frmWiHart::kCommissionTab, [&](frmWiHart& f) {
    toTab(f, frmWiHart::kDiagnosticsTab);
    for (int b : {8, 9, 10, 11}) EXPECT_FALSE(f.cmdButton(b).Enabled()) << b;
    const size_t sent = iec->messages.size();
    store->setValue(139, f.modulePoint() - 1, 20, kivsim::numberBytes(0, 1));
    store->setValue(177, f.transmitterPoint() - 1, 85, kivsim::numberBytes(0, 1));
    sim->clearRequests();
    messages->clear();
    f.ResetStatistics();
    EXPECT_FALSE(f.SetLoggingSeverity(3));
    EXPECT_FALSE(f.BackupDiagnosticLog());
    f.EnableActiveAdvertising();
    f.ResetEvents();
    EXPECT_EQ(messages->texts(),
              QStringList(5, QStringLiteral("You do not have the access needed to change the IEC62591 module or its devices.")));
    EXPECT_EQ(iec->messages.size(), sent);
    EXPECT_FALSE(requestOpcodes().contains(181));
  });}

// Reset Events writes 177.85 = 1 of the device shown; a refused write says so.
TEST_F(WiHartModule, ResetEventsWritesTheShownDevice) {
  connect("wihart-960-3.60");
  open(frmWiHart::kTransmitterTab, [&](frmWiHart& f) {
    const int point = f.transmitterPoint() - 1;  // the store counts points from 0
    store->setValue(177, point, 85, kivsim::numberBytes(0, 1));
    f.ResetEvents();
    EXPECT_EQ(kivsim::numberOf(store->value(177, point, 85).left(1)), 1);
    EXPECT_TRUE(messages->texts().isEmpty());
    sim->setFaultChooser([&](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
      if (opcode != 181) return {};
      kivsim::Fault refused;
      refused.kind = kivsim::FaultKind::ErrorReply;
      refused.errorCode = 3;
      return refused;
    });
    f.ResetEvents();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Error Writing to Reset Events")});
  }, 2);
}

// Each module persona's counters, as the module keeps them, show decoded on
// the Statistics tab after Update: none is zero, each the persona's number.
class WiHartPersonaStatistics : public WiHartModule, public ::testing::WithParamInterface<const char*> {};

TEST_P(WiHartPersonaStatistics, ShowAfterUpdate) {
  connect(GetParam());
  QStringList expected;
  for (quint32 c : iec->counters) {
    EXPECT_NE(c, 0u);
    expected << QString::number(c);
  }
  ASSERT_EQ(expected.size(), 20);
  open(frmWiHart::kStatisticsTab, [&](frmWiHart& f) {
    ASSERT_TRUE(f.SSTab().TabVisible(frmWiHart::kStatisticsTab));
    ASSERT_EQ(f.SSTab().Tab(), frmWiHart::kStatisticsTab);
    testui::press(f, 3);
    testwait::settle(10);
    EXPECT_EQ(counters(f), expected);
    // The first and the last counter: the 32-bit values the module sends high byte first.
    EXPECT_EQ(f.TextBox(56).Text(), QStringLiteral("48213"));
    EXPECT_EQ(f.TextBox(75).Text(), QStringLiteral("16909060"));
  });
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modules, WiHartPersonaStatistics,
                         ::testing::Values("wihart-960-3.60", "wihart-960l-1.63", "wihart-237-1.83"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// The Diagnostics tab's spare height goes to the Diagnostic Log frame, down
// to the page's bottom; the Logging Severity frame holds its controls
// without a blank band under them; at a small and a large window.
TEST_F(WiHartModule, DiagnosticsLogFrameTakesTheSpareHeight) {
  connect("wihart-960-3.83");
  open(frmWiHart::kDiagnosticsTab, [&](frmWiHart& f) {
    for (const QSize size : {QSize(1000, 700), QSize(1600, 1000)}) {
      SCOPED_TRACE(size.width());
      f.window()->resize(size);
      testwait::settle(20);
      QWidget* page = f.SSTab().page(frmWiHart::kDiagnosticsTab);
      QWidget* log = f.Frame(31).groupBox();
      QWidget* severity = f.Frame(30).groupBox();
      ASSERT_TRUE(log->isVisible());
      const int logBottom = log->mapTo(page, QPoint(0, log->height())).y();
      EXPECT_LT(page->height() - logBottom, 24) << "a blank band under the Diagnostic Log frame";
      int lowest = 0;
      for (QWidget* child : severity->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible()) lowest = std::max(lowest, child->geometry().bottom());
      EXPECT_LT(severity->height() - lowest, 24) << "a blank band in the Logging Severity frame";
      const QPixmap shot = testui::checkedGrab(f);
      EXPECT_FALSE(shot.isNull());
      if (!testui::rendersFolder().isEmpty()) {
        EXPECT_FALSE(
            testui::savePagesSideBySide({shot}, QStringLiteral("wihart_diagnostics_%1.png").arg(size.width())).isEmpty());
      }
    }
  });
}

// The Statistics tab with its counters read, for review.
TEST_F(WiHartModule, StatisticsTabRenders) {
  connect("wihart-960-3.83");
  for (int i = 0; i < 20; ++i) iec->counters[static_cast<size_t>(i)] = static_cast<quint32>(1u << (i + 8));
  open(frmWiHart::kStatisticsTab, [&](frmWiHart& f) {
    f.window()->resize(1000, 700);
    toTab(f, frmWiHart::kStatisticsTab);
    const QPixmap page = testui::checkedGrab(f);
    EXPECT_FALSE(page.isNull());
    if (!testui::rendersFolder().isEmpty()) {
      EXPECT_FALSE(testui::savePagesSideBySide({page}, QStringLiteral("wihart_statistics.png")).isEmpty());
    }
  });
}

}  // namespace
}  // namespace shelltest
