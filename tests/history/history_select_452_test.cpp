// The single-box history selection on the simulated single-box and Kiv610
// personas: the configuration read by area, the tag requests in batches of
// one area, the selection table's slots, the FST filter against the check
// marks, the hand-over to the viewer, and the replies and failures that
// leave the table empty.
#include "history_fixture.h"
#include "common/layout_check.h"

#include "logview/history_point_selection.h"
#include "device/kiv_log_pointers.h"
#include "logview/frm_history_select_452.h"
#include "logview/logview_windows.h"
#include "history/frm_history_setup_452.h"
#include "common/page_sheet.h"
#include "shell/screen_access.h"
#include "device/program_user.h"
#include "logview/window_ids.h"
#include "shell/window_ids.h"
#include "sim_history_points.h"
#include "sim_history_tags.h"
#include "ui/controls.h"
#include "ui/form_registry.h"
#include "ui/tree_view.h"
#include "common/press.h"
#include "common/raw_error_report.h"
#include "runtime/line_break.h"

#include <QTreeWidget>

using namespace historytest;

namespace {

class HistorySelect452 : public HistoryTest {
 protected:
  void SetUp() override {
    HistoryTest::SetUp();
    // The start-up's access table: every screen open to the user's level.
    for (int row = 0; row < 2; ++row) for (int sf = 0; sf < app::kScreenFunctionCount; ++sf) app::session().setScreenAccess(row, sf, 0);
    app::session().setAccessLevel(3);
  }
  // A persona's device with its history points and tags, and the program's registry.
  void connect(const char* name, const std::vector<std::pair<int, int>>& counts = {}) {
    persona = kivsim::namedPersona(QString::fromLatin1(name));
    ASSERT_TRUE(persona) << name;
    connectPersona(*persona, counts);
    kivsim::installHistoryPointHandlers(*device, *store, historyPoints);
    kivsim::fillHistoryTags(tags, *persona);
    kivsim::installHistoryTagHandlers(*device, tags);
    registry = std::make_unique<ScreenFormRegistry>();
    registerHistoryWindows(*registry);
    registerLogViewWindows(*registry);
    // A stand-in for the viewer: it keeps the selection window, as the viewer does, and hides it.
    registry->addWindow({win::frmHistoryDisplay_520, WindowKind::MdiChild, kOpensForView, -1,
                         [this](const WindowOpenRequest& r) {
                           viewerAsked.push_back(r.args.value(0).toInt());
                           auto* select = dynamic_cast<frmHistorySelect_452*>(r.args.value(1).value<QObject*>());
                           if (!select) return false;
                           if (!viewer) viewer = new ui::Form(QStringLiteral("frmHistoryDisplay_520"));
                           select->mHistoryDisplay = viewer;
                           select->Hide();
                           return true;
                         }});
    setProgramRegistry(registry.get());
    sim->clearRequests();
    messages->clear();
  }
  void TearDown() override {
    if (auto* f = selectForm()) f->Unload();
    delete viewer;
    HistoryTest::TearDown();
  }
  static frmHistorySelect_452* selectForm() {
    return ui::loadedFormAs<frmHistorySelect_452>(win::frmHistorySelect_452.toString());
  }
  // Opens the selection as View > History > From Device does; `step` runs
  // once it shows, and Cancel after it where the window is still in sight.
  // True when it showed.
  bool open(std::function<void(frmHistorySelect_452&)> step) {
    auto state = std::make_shared<Poll>();
    whenShown(step, state);
    WindowOpenRequest request;
    request.view = view;
    request.member = QStringLiteral("ViewHistoryFromKiv");
    const bool opened = registry->openWindow(win::frmHistorySelect_452, request);
    state->active = false;
    return opened && state->ran;
  }
  struct Poll {
    bool active = true;
    bool ran = false;
  };
  static void whenShown(std::function<void(frmHistorySelect_452&)> step, std::shared_ptr<Poll> state) {
    app::singleShot(20, [step, state] {
      if (!state->active) return;
      ui::FormRef<frmHistorySelect_452> f(selectForm());
      if (!f || !f->isVisible()) {
        whenShown(step, state);  // not up yet: look again
        return;
      }
      state->ran = true;
      state->active = false;
      if (step) step(*f);
      if (f && f->isVisible()) testui::press(*f, 1);
    });
  }
  // The requests of an opcode since the last clear: their data bytes.
  QList<QByteArray> requestsOf(std::uint8_t opcode) const {
    QList<QByteArray> out;
    for (const QByteArray& r : sim->requests())
      if (static_cast<std::uint8_t>(r[frame::kPosOpcode]) == opcode)
        out << r.mid(frame::kPosData, static_cast<std::uint8_t>(r[frame::kPosDataLength]));
    return out;
  }
  static QStringList nodeTexts(const frmHistorySelect_452& f) {
    QStringList out;
    for (int i = 1; i <= f.TreeView().Nodes.Count(); ++i) out << f.TreeView().Nodes(i).Text();
    return out;
  }
  static int checkedNodes(const frmHistorySelect_452& f) {
    int n = 0;
    for (int i = 1; i <= f.TreeView().Nodes.Count(); ++i) n += f.TreeView().Nodes(i).Checked() ? 1 : 0;
    return n;
  }

  std::optional<kivsim::Persona> persona;
  kivsim::HistoryPoints historyPoints;
  kivsim::HistoryTags tags;
  std::vector<int> viewerAsked;
  QPointer<ui::Form> viewer;
};

QByteArray bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(static_cast<char>(v));
  return b;
}

// Area 0 of every persona has twenty archiving points (tags asked for 18,
// then 2), area 1 eighteen (one request), area 2 of the three-area types three.
TEST_F(HistorySelect452, AreasAndTagBatchesByDeviceType) {
  struct Case {
    const char* persona;
    QList<QByteArray> configReads;
    QList<int> tagAreas, tagCounts;
    int taken, listed;
  };
  const Case cases[] = {
      {"452", {bytes({0, 0, 0, 0}), bytes({0, 1, 0, 0})}, {0, 0, 1}, {18, 2, 18}, 38, 37},
      {"452-mc", {bytes({0, 0, 0, 0}), bytes({0, 1, 0, 0})}, {0, 0, 1}, {18, 2, 18}, 38, 37},
      {"610", {bytes({0, 0, 0, 0}), bytes({0, 1, 0, 0}), bytes({0, 2, 0, 0})}, {0, 0, 1, 2}, {18, 2, 18, 3}, 41, 38},
      {"610-mc", {bytes({0, 0, 0, 0}), bytes({0, 1, 0, 0}), bytes({0, 2, 0, 0})}, {0, 0, 1, 2}, {18, 2, 18, 3}, 41, 38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connect(c.persona);
    int listed = -1;
    ASSERT_TRUE(open([&](frmHistorySelect_452& f) { listed = f.TreeView().Nodes.Count(); }))
        << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(requestsOf(165), c.configReads);
    const QList<QByteArray> tagReads = requestsOf(107);
    ASSERT_EQ(tagReads.size(), c.tagAreas.size());
    for (int i = 0; i < tagReads.size(); ++i) {
      EXPECT_EQ(static_cast<int>(tagReads[i][0]), c.tagAreas[i]) << i;
      EXPECT_EQ(static_cast<int>(tagReads[i][1]), c.tagCounts[i]) << i;
    }
    EXPECT_EQ(gHistoryPointCount()[0], c.taken);
    EXPECT_EQ(listed, c.listed);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    closeForms();
  }
}

TEST_F(HistorySelect452, SlotsHaveNoGapsAndTagsFallBackToThePointsOwnName) {
  connect("452");
  ASSERT_TRUE(open({}));
  const auto& s = gHistoryPointSelection()[0];
  struct Case {
    int slot, pointNumber;
    const char* tlp;
    int archiveType;
    const char* typeName;
    const char* tag;
    int period;
  };
  // Positions 5 (archiving nothing) and 6 (code 0) take no slot; position
  // 1's tag is "No Tag", position 2's blank (its period untouched).
  const Case cases[] = {
      {0, 0, "3, 12, 14", 128, "AVG", "HIST 1", 60},
      {1, 1, "5, 22, 17", 129, "ACCUM", "PI 23", 61},
      {2, 2, "3, 14, 14", 130, "CUR VAL", "AI 15", 0},
      {3, 3, "5, 23, 18", 134, "TOTAL", "HIST 4", 63},
      {4, 4, "17, 0, 2", 64, "FST MINUTE", "HIST 5", 64},
      {5, 7, "3, 17, 14", 200, "??", "HIST 8", 67},
      {20, 30, "3, 12, 14", 130, "CUR VAL", "AREA1 1", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    const HistoryPointSelectionRecord& r = s[static_cast<size_t>(c.slot)];
    EXPECT_EQ(r.PointNumber, c.pointNumber);
    EXPECT_EQ(r.TLP, QString::fromLatin1(c.tlp));
    EXPECT_EQ(r.ArchiveType, c.archiveType);
    EXPECT_EQ(r.ArchiveTypeName, QString::fromLatin1(c.typeName));
    EXPECT_EQ(r.PointTag, QString::fromLatin1(c.tag));
    EXPECT_EQ(r.HistoryPeriod, c.period);
    EXPECT_EQ(r.AvgRateType, 0);
  }
}

TEST_F(HistorySelect452, TheFstOptionAgainstTheCheckMarks) {
  connect("610");
  QStringList minute, fst;
  int afterDay = -1, afterFstAndBack = -1, listedAfterBack = -1;
  bool okAfterDeselect = true, okAfterOneCheck = false;
  ASSERT_TRUE(open([&](frmHistorySelect_452& f) {
    minute = nodeTexts(f);
    // Unchecked under Hour stays unchecked under Day.
    f.OptionButton(frmHistorySelect_452::kHour).setValue(true);
    ui::Node first = f.TreeView().Nodes(1);
    first.setChecked(false);
    f.TreeView_NodeCheck(first);
    f.OptionButton(frmHistorySelect_452::kDay).setValue(true);
    afterDay = checkedNodes(f);
    // To FST and back every node is checked again.
    f.OptionButton(frmHistorySelect_452::kFst).setValue(true);
    fst = nodeTexts(f);
    f.OptionButton(frmHistorySelect_452::kDay).setValue(true);
    afterFstAndBack = checkedNodes(f);
    listedAfterBack = f.TreeView().Nodes.Count();
    testui::press(f, 3);
    okAfterDeselect = f.cmdButton(0).Enabled();
    ui::Node one = f.TreeView().Nodes(2);
    one.setChecked(true);
    f.TreeView_NodeCheck(one);
    okAfterOneCheck = f.cmdButton(0).Enabled();
  }));
  ASSERT_EQ(minute.size(), 38);
  // The fifth node is slot 5, history point 8: the FST point of slot 4 is
  // not listed, and positions 5 and 6 took no slot.
  EXPECT_TRUE(minute[4].startsWith(QStringLiteral("Point #8, ")) && minute[4].endsWith(QStringLiteral(", ??")))
      << minute[4].toStdString();
  for (const QString& t : minute) EXPECT_FALSE(t.contains(QStringLiteral("FST"))) << t.toStdString();
  ASSERT_EQ(fst.size(), 3);
  EXPECT_TRUE(fst[0].startsWith(QStringLiteral("Point #5, "))) << fst[0].toStdString();
  EXPECT_TRUE(fst[0].endsWith(QStringLiteral(", FST MINUTE"))) << fst[0].toStdString();
  EXPECT_TRUE(fst[1].startsWith(QStringLiteral("Point #61, ")) && fst[1].endsWith(QStringLiteral("FST DATA")));
  EXPECT_TRUE(fst[2].startsWith(QStringLiteral("Point #62, ")) && fst[2].endsWith(QStringLiteral("FST SECOND")));
  EXPECT_EQ(afterDay, 37);
  EXPECT_EQ(afterFstAndBack, 38);
  EXPECT_EQ(listedAfterBack, 38);
  EXPECT_FALSE(okAfterDeselect);
  EXPECT_TRUE(okAfterOneCheck);
}

TEST_F(HistorySelect452, OkHandsTheHistoryTypeAndTheCheckedSlotsToTheViewer) {
  connect("452");
  struct Case {
    int option, type;
  };
  const Case cases[] = {{frmHistorySelect_452::kMinute, 0}, {frmHistorySelect_452::kHour, 1},
                        {frmHistorySelect_452::kDay, 2},    {frmHistorySelect_452::kMinMax, 3},
                        {frmHistorySelect_452::kFst, 1}};
  bool hiddenNotUnloaded = false;
  ASSERT_TRUE(open([&](frmHistorySelect_452& f) {
    for (const Case& c : cases) {
      f.OptionButton(c.option).setValue(true);
      ui::Node first = f.TreeView().Nodes(1);
      first.setChecked(false);
      testui::press(f, 0);
      // The viewer hid the window; its Select New shows the same one again.
      f.Show();
    }
    testui::press(f, 1);
    hiddenNotUnloaded = selectForm() == &f && !f.isVisible();
  }));
  std::vector<int> expected;
  for (const Case& c : cases) expected.push_back(c.type);
  EXPECT_EQ(viewerAsked, expected);
  EXPECT_TRUE(hiddenNotUnloaded) << "Cancel only hides the window the viewer keeps";
  // The last OK (FST) left slot 4, its first node, unchecked, and every other slot of its list out.
  const auto& s = gHistoryPointSelection()[0];
  EXPECT_FALSE(s[4].Selected);
  EXPECT_FALSE(s[0].Selected);
}

TEST_F(HistorySelect452, CancelBeforeAnyViewerUnloadsTheWindow) {
  connect("452-mc");
  ASSERT_TRUE(open([](frmHistorySelect_452& f) { testui::press(f, 1); }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(selectForm(), nullptr);
  EXPECT_TRUE(viewerAsked.empty());
}

// Replies the read cannot take and refusals: the message, the window not
// shown, and segment 0 left empty however full an earlier read left it.
TEST_F(HistorySelect452, FailedReadsLeaveTheTableEmptyAndShowNothing) {
  struct Case {
    const char* what;
    std::function<void(kivsim::Device&)> fault;
    const char* message;
  };
  const auto answer = [](QByteArray data) {
    return [data](kivsim::Device& d) { d.setHandler(165, [data](const QByteArray&) { return data; }); };
  };
  QByteArray beyond = bytes({0, 0, 30});
  for (int j = 0; j < 30; ++j) beyond.append(bytes({128, 3, 0, 21}));
  const Case cases[] = {
      {"area 1 refused",
       [](kivsim::Device& d) {
         d.setHandler(165, [](const QByteArray& data) -> QByteArray {
           if (data.size() > 1 && data[1] == 1) throw kivsim::ErrorAnswer{4};
           return bytes({0, 0, 1, 128, 3, 0, 21});
         });
       },
       "Read history point configuration FAILED"},
      // 30 entries in area 0 of a device with 25 history points.
      {"a position beyond the device's points", answer(beyond), "Read history point configuration FAILED"},
      {"a count past the reply's data", answer(bytes({0, 0, 5, 128, 3, 0, 21})), "Read history point configuration FAILED"},
      {"no count at all", answer(bytes({0, 0})), "Read history point configuration FAILED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    connect("452", {{frmHistorySelect_452::kHistoryPointType, 25}});
    gHistoryPointCount()[0] = 12;
    c.fault(*device);
    EXPECT_FALSE(open({}));
    EXPECT_TRUE(messages->texts().contains(QString::fromLatin1(c.message)))
        << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(gHistoryPointCount()[0], 0);
    EXPECT_EQ(selectForm(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// An entry archiving nothing takes no slot whatever its code, nor one of
// code 0 whatever it archives; the next entry takes the next slot.
TEST_F(HistorySelect452, EntriesArchivingNothingTakeNoSlot) {
  connect("452");
  device->setHandler(165, [](const QByteArray& data) -> QByteArray {
    if (data.size() > 1 && data[1] != 0) return bytes({0, data[1], 0});
    return bytes({0, 0, 4, 128, 3, 12, 14, 3, 0, 0, 0, 0, 3, 13, 14, 130, 3, 14, 14});
  });
  ASSERT_TRUE(open({}));
  ASSERT_EQ(gHistoryPointCount()[0], 2);
  EXPECT_EQ(gHistoryPointSelection()[0][0].PointNumber, 0);
  EXPECT_EQ(gHistoryPointSelection()[0][1].PointNumber, 3);
  EXPECT_EQ(gHistoryPointSelection()[0][1].TLP, QStringLiteral("3, 14, 14"));
  // One tag request for the two points of area 0: positions 0 and 3.
  const QList<QByteArray> tagReads = requestsOf(107);
  ASSERT_EQ(tagReads.size(), 1);
  EXPECT_EQ(tagReads[0], bytes({0, 2, 0, 3}));
}

// Tags the device refuses, or a reply too short for them, leave the points'
// own names; each failed read is said once, with the reply's fault after the
// window's words (a refusal is the status line's).
TEST_F(HistorySelect452, TagsThatCannotBeReadLeaveThePointsOwnNames) {
  const QString failed = QStringLiteral("Read history point tags FAILED");
  struct Case {
    const char* name;
    bool refused;
    QString said;  // the start of each message
  };
  const Case cases[] = {
      {"refused", true, failed},
      {"a reply without records", false, failed + rt::kCrLf + QStringLiteral("The device's reply holds 3 data bytes")},
  };
  connect("452");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages->clear();
    if (c.refused) {
      sim->setFaultChooser([](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
        if (opcode != 107) return std::nullopt;
        kivsim::Fault f;
        f.kind = kivsim::FaultKind::ErrorReply;
        f.errorCode = 4;
        return f;
      });
    } else {
      device->setHandler(107, [](const QByteArray&) { return bytes({0, 1, 0}); });
    }
    ASSERT_TRUE(open({}));
    sim->setFaultChooser({});
    int told = 0;
    for (const QString& text : messages->texts()) told += text.startsWith(c.said) ? 1 : 0;
    EXPECT_EQ(told, 3) << messages->texts().join('|').toStdString();
    if (c.refused) {
      EXPECT_EQ(messages->texts().count(failed), 3);
    }
    for (const QString& text : messages->texts()) EXPECT_FALSE(isRawErrorReport(text)) << text.toStdString();
    EXPECT_EQ(gHistoryPointCount()[0], 38);
    EXPECT_EQ(gHistoryPointSelection()[0][0].PointTag, QStringLiteral("AI 13"));
    if (auto* f = selectForm()) f->Unload();
  }
}

TEST_F(HistorySelect452, AUserBelowTheHistoryPointsReadLevelGetsNothing) {
  connect("452");
  app::session().setScreenAccess(0, kHistoryPointsScreenFunction, 4);
  EXPECT_FALSE(open({}));
  EXPECT_TRUE(sim->requests().isEmpty());
  EXPECT_EQ(selectForm(), nullptr);
}

// The personas' extended history lies above 32767 entries; the pointer
// record keeps it whole.
TEST_F(HistorySelect452, ThePersonasPointersAboveThirtyTwoThousand) {
  for (const char* name : {"452", "452-mc", "610", "610-mc"}) {
    SCOPED_TRACE(name);
    connect(name);
    clsAlmEvtHistPointers_520 p;
    ASSERT_TRUE(KivReadWriteSupport::GetAlarmEventHistoryPointers(p, view.get()).ok());
    EXPECT_EQ(p.ExtendedHistoryPtr, 40000);
    EXPECT_EQ(p.NumExtendedHistoryEntries, 45000);
  }
}

// Both single-box history windows for a person to look at: the selection
// under Minute and under FST, and the history setup, in history_452.png.
TEST_F(HistorySelect452, RendersOfTheSingleBoxHistoryWindows) {
  connect("610");
  QList<QPixmap> pictures;
  ASSERT_TRUE(open([&](frmHistorySelect_452& f) {
    QCoreApplication::processEvents();
    pictures << testui::checkedGrab(f);
    f.OptionButton(frmHistorySelect_452::kFst).setValue(true);
    QCoreApplication::processEvents();
    pictures << testui::checkedGrab(f);
  }));
  auto* setup = openSlot<frmHistorySetup_452>(kSlotHistorySetup452);
  ASSERT_TRUE(setup);
  QCoreApplication::processEvents();
  pictures << testui::checkedGrab(*setup);
  for (const QPixmap& p : pictures) EXPECT_GT(p.width(), 300);
  testui::savePagesSideBySide(pictures, QStringLiteral("history_452.png"));
}

}  // namespace
