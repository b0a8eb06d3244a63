// The RTU network window's rules without the window: the close request
// against what runs, the Delete key by node kind, the splitter's limits, the
// canvas's place for a scroll share and the pass-through lock's clock.
#include <gtest/gtest.h>

#include <cmath>

#include "rtunet/rtu_network_state.h"
#include "runtime/error.h"

namespace {

using rtunet::CloseAction;
using rtunet::RtuNetworkState;

// Each row sets the scan and discovery flags on a fresh state and passes the other three as
// arguments. A scan during a tick is also busy, and so is a discovery, yet the answer names the
// scan or the discovery and not WaitForJob, so those two must be weighed before the busy flag.
TEST(RtuNetworkState, CloseRequestFollowsWhatRuns) {
  struct Case {
    const char* what;
    bool autoScan, inScan, discovering, busy, gridIdentify, designIdentify;
    CloseAction action;
    bool pending;  // a close left for the operation to finish
  };
  const Case cases[] = {
      {"nothing runs", false, false, false, false, false, false, CloseAction::Proceed, true},
      {"scan between ticks", true, false, false, false, false, false, CloseAction::Proceed, true},
      {"scan during a tick", true, true, false, true, false, false, CloseAction::StopScanThenClose, true},
      {"discovery", false, false, true, true, false, false, CloseAction::StopDiscoveryThenClose, true},
      {"a busy command", false, false, false, true, false, false, CloseAction::WaitForJob, true},
      {"identify from the grid", false, false, false, false, true, false, CloseAction::StopIdentifyFromGrid, true},
      {"identify from the design", false, false, false, false, false, true, CloseAction::StopIdentifyFromDesign, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RtuNetworkState s;
    s.reset(25, 25);
    s.mAutoScan = c.autoScan;
    s.mInScan = c.inScan;
    s.mDiscovering = c.discovering;
    EXPECT_EQ(s.requestClose(c.busy, c.gridIdentify, c.designIdentify), c.action);
    EXPECT_EQ(s.mUnloadPending, c.pending);
    // An auto scan is told to stop even between two ticks, where the close itself goes ahead at
    // once.
    EXPECT_EQ(s.mStopScan, c.autoScan);
    EXPECT_EQ(s.mCancelRequested, c.discovering && !c.autoScan);
  }
}

TEST(RtuNetworkState, DeleteAsksByNodeKindAndLinks) {
  RtuNetworkState s;
  s.reset(25, 0);
  // Import 1 from device 2 to device 3, live; import 2 from device 4, removed.
  rtunet::RtuNetImportEntry live;
  live.RtuSrc = 2;
  live.RtuDst = 3;
  rtunet::RtuNetImportEntry gone;
  gone.RtuSrc = 4;
  gone.RtuDst = 5;
  // A status of -1 takes the entry out of account: device 4 is its source, yet its question is the
  // short one, while devices 2 and 3, the two ends of the live import, get the warning about ALL.
  gone.Status = -1;
  s.mImports.push_back(live);
  s.mImports.push_back(gone);
  // Builds a tree key from character codes: key(6, 3, "1") gives character 6, an underscore,
  // character 3, an underscore and the digit 1. With an empty rest the second underscore is left
  // off too.
  const auto key = [](qint16 kind, qint16 device, const char* rest) {
    // A folder's key is its three characters; an entry's a fourth and its number.
    const QString head = QString(QChar(kind)) + QStringLiteral("_") + QString(QChar(device));
    return *rest ? head + QStringLiteral("_") + QString::fromLatin1(rest) : head;
  };
  struct Case {
    QString key;
    rtunet::DeleteRequest::Kind kind;
    qint16 importNumber;
    const char* question;
  };
  // Kinds 6 and 7 both ask for an import by number and differ in the wording of the question. The
  // number comes from the leading digits, so "12b" gives 12, and it is not checked against the
  // list, which holds two entries here.
  const Case cases[] = {
      {key(2, 2, ""), rtunet::DeleteRequest::Device, 0, " and ALL"},
      {key(2, 3, ""), rtunet::DeleteRequest::Device, 0, " and ALL"},
      {key(2, 4, ""), rtunet::DeleteRequest::Device, 0, "Delete Device RTU?"},
      {key(2, 9, "x"), rtunet::DeleteRequest::Device, 0, "Delete Device RTU?"},
      {key(6, 3, "1"), rtunet::DeleteRequest::Import, 1, "Delete Import item RTU?"},
      {key(7, 2, "1"), rtunet::DeleteRequest::Import, 1, "Delete Export item RTU?"},
      {key(6, 3, "12b"), rtunet::DeleteRequest::Import, 12, "Delete Import item RTU?"},
      {key(6, 3, ""), rtunet::DeleteRequest::None, 0, ""},  // the "Import from" folder
      {key(7, 3, ""), rtunet::DeleteRequest::None, 0, ""},  // the "Export to" folder
      {key(5, 3, "1"), rtunet::DeleteRequest::None, 0, ""},
      {QString(), rtunet::DeleteRequest::None, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    const rtunet::DeleteRequest r = s.deleteRequestFor(c.key, QStringLiteral("RTU"));
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.importNumber, c.importNumber);
    QString expected = QString::fromLatin1(c.question);
    // The table's short mark stands for the full sentence, which is put in here.
    if (expected == QStringLiteral(" and ALL"))
      expected = QStringLiteral("Delete Device RTU and ALL of its imports and exports?");
    EXPECT_EQ(r.question, expected);
  }
}

// The lower limit is 1000 and the upper one a third of the width. In a width of 2400 the third is
// 800, so the order of the checks shows: 999 is under 1000 and becomes 1000, while 1200 passes
// that check and is cut to 800.
TEST(RtuNetworkState, SplitterStaysBetweenItsLimits) {
  struct Case {
    double newLeft, width, left;
  };
  const Case cases[] = {
      {400, 12000, 1000},   {1000, 12000, 1000}, {2500, 12000, 2500}, {4000, 12000, 4000},
      {4001, 12000, 4000},  {9000, 12000, 4000}, {1200, 2400, 800},   {999, 2400, 1000},
      {-50, 12000, 1000},   {1000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.newLeft << " in " << c.width);
    EXPECT_DOUBLE_EQ(rtunet::clampSplitterLeft(c.newLeft, c.width), c.left);
  }
}

// The offset is the hidden part of the canvas times the share, negated: 2000 - 500 leaves 1500,
// and 50 percent of it gives -750. A share outside 0 to 100 counts as the nearer end, and a canvas
// smaller than its viewport stays at 0.
TEST(RtuNetworkState, CanvasOffsetFollowsTheScrollShare) {
  struct Case {
    double canvas, viewport;
    int percent;
    double offset;
  };
  const Case cases[] = {
      {2000, 500, 0, 0}, {2000, 500, 100, -1500}, {2000, 500, 50, -750}, {2000, 1000, 50, -500},
      {400, 500, 50, 0}, {2000, 500, 130, -1500}, {2000, 500, -5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.canvas << "/" << c.viewport << " at " << c.percent);
    EXPECT_DOUBLE_EQ(rtunet::canvasOffset(c.canvas, c.viewport, c.percent), c.offset);
  }
}

// Each tick adds its interval in whole seconds, rounded before it is added: three ticks of 1499 ms
// make 3, though together they last nearly 4.5 seconds. A half goes to the even second, so 2500 ms
// counts 2 and 3500 ms counts 4. The lock opens on the first tick that reaches 570 or passes it,
// as 600 does.
TEST(RtuNetworkState, PassThroughLockRunsOutAt570Seconds) {
  struct Case {
    qint64 intervalMs;
    int ticks;
    int seconds;
    bool held;
  };
  const Case cases[] = {
      {30000, 18, 540, true}, {30000, 19, 570, false}, {60000, 9, 540, true}, {60000, 10, 600, false},
      {2500, 1, 2, true},     {3500, 1, 4, true},      {1499, 3, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.intervalMs << " ms x " << c.ticks);
    RtuNetworkState s;
    s.passthruLockSet();
    bool ranOut = false;
    // The answer of the last tick is the one kept, so the rows that run out end on the very tick
    // that crosses the limit.
    for (int i = 0; i < c.ticks; ++i) ranOut = s.passthruTick(c.intervalMs);
    EXPECT_EQ(s.mPassthruLockSeconds, c.seconds);
    EXPECT_EQ(s.mPassthruLocked, c.held);
    EXPECT_EQ(ranOut, !c.held);
  }
}

}  // namespace

namespace {

// The device text depends on both values: it stays blank while the communication code is 1, 2 or
// 7, whatever the device value. Cut to 16 bits, 65537 would become 1 and read "Commissioning", and
// 65664 would become 128, so the range has to be tested on the double before any conversion.
TEST(RtuNetworkState, CommissionedListTexts) {
  struct Case {
    double dev, comm;
    const char *commText, *devText;
  };
  const double none = std::nan("");
  const Case cases[] = {
      {0, 0, "Good", "Good"},          {131, 0, "Good", "Identifying"}, {5, 0, "Good", "Integrity+NoUpdate"},
      {8, 0, "Good", ""},              {3, 1, "Commissioning", ""},     {0, 2, "Comm Fail", ""},
      {2, 7, "7", ""},
      // No code: a value beyond 16 bits, with a fraction or below 0 shows as it
      // is, never as the code it would wrap or round to; one that is no number shows nothing.
      {0, 65536, "65536", ""},         {0, 65537, "65537", ""},         {0, 1.5, "1.5", ""},
      {0, -1, "-1", ""},               {65536, 0, "Good", "65536"},     {65664, 0, "Good", "65664"},
      {128.5, 0, "Good", "128.5"},     {-1, 0, "Good", "-1"},           {0, none, "", ""},
      {none, 0, "Good", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dev) + "/" + std::to_string(c.comm));
    EXPECT_EQ(rtunet::comStatusText(c.comm), QString::fromLatin1(c.commText));
    EXPECT_EQ(rtunet::devStatusText(c.dev, c.comm), QString::fromLatin1(c.devText));
  }
  // The record keeps no code for them: 65537 is not "Commissioning" to the tree either.
  for (const double noCode : {65537.0, 1.5, -1.0, none}) EXPECT_EQ(rtunet::statusCode(noCode), -1) << noCode;
  // A real code comes back unchanged, so the -1 above comes from the refusal.
  EXPECT_EQ(rtunet::statusCode(2), 2);
}

// The same record can be graded differently by column: signal 50 with noise 40 is Red in column 4
// and Yellow in column 5. In column 6 the share of good packets turns Red below 60, with 60 itself
// still plain. The empty flag takes the colour off a cell that would otherwise be Red.
TEST(RtuNetworkState, CommissionedListMarks) {
  using rtunet::CellMark;
  struct Case {
    int column;
    double radio;
    qint16 signal, noise;
    double goodPkts;
    bool empty;
    CellMark mark;
  };
  const Case cases[] = {
      {1, -1, 0, 0, 100, false, CellMark::Cyan},    {1, 5, 0, 0, 100, false, CellMark::Default},
      {4, 5, 50, 40, 100, false, CellMark::Red},    {4, 5, 70, 35, 100, false, CellMark::Default},
      {4, 5, 60, 35, 100, false, CellMark::Yellow}, {4, 5, 50, 40, 100, true, CellMark::Default},
      {5, 5, 50, 40, 100, false, CellMark::Yellow}, {5, 5, 50, 41, 100, false, CellMark::Red},
      {5, 5, 50, 30, 100, false, CellMark::Default}, {6, 5, 0, 0, 59, false, CellMark::Red},
      {6, 5, 0, 0, 60, false, CellMark::Default},   {7, -1, 0, 99, 0, false, CellMark::Default},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    rtunet::RtuNetDeviceRecord r;
    r.DeviceId = c.radio;
    r.Signal = c.signal;
    r.Noise = c.noise;
    r.GoodPackets = c.goodPkts;
    EXPECT_EQ(rtunet::comCellMark(c.column, r, c.empty), c.mark);
  }
}

TEST(RtuNetworkState, ImportStatusAndForwardTlp) {
  EXPECT_EQ(rtunet::importStatusText(2), QStringLiteral("Point Fail"));
  EXPECT_EQ(rtunet::importStatusMark(2), rtunet::CellMark::Red);
  EXPECT_EQ(rtunet::importStatusText(1), QStringLiteral("No Update"));
  EXPECT_EQ(rtunet::importStatusMark(3), rtunet::CellMark::Yellow);
  // A code without a meaning of its own, such as 7, reads as Good and stays unmarked, the same as
  // 0.
  for (qint64 code : {0, 7}) {
    EXPECT_EQ(rtunet::importStatusText(code), QStringLiteral("Good"));
    EXPECT_EQ(rtunet::importStatusMark(code), rtunet::CellMark::Default);
  }
  EXPECT_TRUE(rtunet::forwardTlpText(QStringLiteral("0,0,0")).isEmpty());
  EXPECT_TRUE(rtunet::forwardTlpText(QStringLiteral("Undefined")).isEmpty());
  EXPECT_EQ(rtunet::forwardTlpText(QStringLiteral("Manual")), QStringLiteral("Manual"));
}

TEST(RtuNetworkState, IdentifyRequestAndLockValue) {
  // The first argument lands in the second byte and the identity in the last four, low byte first:
  // 0x01020304 ends the request as 04 03 02 01.
  EXPECT_EQ(rtunet::identifyRequestData(3, 0x01020304), QByteArray::fromHex("020300620404030201"));
  EXPECT_EQ(rtunet::identifyRequestData(2, 0), QByteArray::fromHex("020200620400000000"));
  // Above the signed range the identity goes as its unsigned bits.
  EXPECT_EQ(rtunet::identifyRequestData(1, 4294967295.0), QByteArray::fromHex("0201006204ffffffff"));
  // The first argument has one byte to go into, so 256 is refused instead of being cut to 0. A
  // negative identity is refused as well.
  EXPECT_THROW(rtunet::identifyRequestData(256, 1), rt::Error);
  EXPECT_THROW(rtunet::identifyRequestData(1, -1), rt::Error);
  // The first argument is the high byte and the second the low one: 3 * 256 + 1 = 769.
  EXPECT_EQ(rtunet::passthruLockValue(3, 1), 769);
}

}  // namespace
