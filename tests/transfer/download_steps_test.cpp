// The download's points with rules of their own, against the simulated
// device: the comm ports (writable parameters only, the one their comm
// type leaves out, error 51, another refusal) and the history points of
// the single-box and mid families (opcode 165, read back, at most six
// tries, the wait by device type).
#include "download_fixture.h"

#include "transfer/download_items.h"

#include <QRegularExpression>

using namespace downloadtest;

namespace {

const QString kCompleted = QStringLiteral("Download Configuration COMPLETED.");
const QString kFailed = QStringLiteral("Download Configuration FAILED.");
constexpr int kCommPortsItem = 1;

// The parameters of the rows of `writes` (as listWrites gives them) for one point.
QList<int> parametersOf(const QStringList& writes, int point) {
  QList<int> out;
  for (const QString& w : writes)
    if (w.startsWith(QString::number(point) + QLatin1Char('.')))
      out << w.section(QLatin1Char('.'), 1).section(QLatin1Char('='), 0, 0).toInt();
  return out;
}

}  // namespace

TEST(DownloadRules, CommPortsAndHistoryPointAddresses) {
  EXPECT_EQ(download::commPortParameterLeftOut(9), 43);
  EXPECT_EQ(download::commPortParameterLeftOut(12), 10);
  EXPECT_EQ(download::commPortParameterLeftOut(10), -1);
  EXPECT_EQ(download::commPortParameterLeftOut(-2), -1);
  struct Case {
    int point, group, index;
  };
  for (const Case& c : {Case{1, 0, 0}, Case{30, 0, 29}, Case{31, 1, 0}, Case{60, 1, 29}, Case{61, 2, 0}}) {
    const download::HistoryPointAddress a = download::historyPointAddress(c.point);
    EXPECT_EQ(a.group, c.group) << c.point;
    EXPECT_EQ(a.index, c.index) << c.point;
  }
  EXPECT_EQ(download::historyPointReadDelayMs(18), 500);
  EXPECT_EQ(download::historyPointReadDelayMs(3), 500);
  EXPECT_EQ(download::historyPointReadDelayMs(2), 100);
}

// A comm port goes in one list write of its writable parameters, without
// the one its comm type leaves out; the port the program talks through is
// never written.
TEST_F(DownloadTest, CommPortsWriteTheirWritableParametersWithoutTheOneTheirCommTypeLeavesOut) {
  prepare(QStringLiteral("960-download"), {{95, 3}});
  struct Case {
    const char* commType;
    int leftOut;  // -1: none
  };
  // No user program runs: every owner is taken.
  for (int program = 0; program < device->numPoints(94); ++program) setNumber(94, program, 4, 0);
  for (const Case& c : {Case{"12", 10}, Case{"9", 43}, Case{"10", -1}}) {
    SCOPED_TRACE(c.commType);
    editFile(QStringLiteral("UPDATE tConfigData SET Value = '%1' WHERE PointType = 95 AND Parameter = 5")
                 .arg(QLatin1String(c.commType)));
    settle();
    messages->queueAnswer(ui::Answer::Yes);
    QString last;
    download([&](frmDownloadConfiguration& f) {
      ASSERT_TRUE(f.item(kCommPortsItem)->Enabled());
      tickAndDownload(f, {kCommPortsItem});
      last = status(f);
    });
    EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
    const QStringList writes = listWrites(95);
    // The port in use (the second, COM1, over this link) is passed over.
    EXPECT_TRUE(parametersOf(writes, 2).isEmpty()) << writes.join(QLatin1Char(' ')).toStdString();
    for (int port : {1, 3}) {
      const QList<int> written = parametersOf(writes, port);
      ASSERT_FALSE(written.isEmpty()) << port;
      EXPECT_EQ(written.contains(c.leftOut), false) << port;
      if (c.leftOut != 10) {
        EXPECT_TRUE(written.contains(10)) << port;
      }
      if (c.leftOut != 43) {
        EXPECT_TRUE(written.contains(43)) << port;
      }
      // Read-only parameters stay the device's.
      for (int readOnly : {9, 17, 36, 42}) EXPECT_FALSE(written.contains(readOnly)) << port << " " << readOnly;
      // Each parameter once.
      EXPECT_EQ(QSet<int>(written.begin(), written.end()).size(), written.size()) << port;
    }
  }
}

// Error 51 (a user program runs, the port owner is refused) excuses the
// owner alone: the other parameters of the port still reach the device and
// the run completes. Any other refusal stops the run failed.
TEST_F(DownloadTest, ACommPortOwnerRefusedWithError51IsPassedOverAnotherRefusalFailsTheRun) {
  prepare(QStringLiteral("960-download"), {{95, 3}, {94, 1}});
  editFile(QStringLiteral("UPDATE tConfigData SET Value = '10' WHERE PointType = 95 AND Parameter = 5"));
  editFile(QStringLiteral("UPDATE tConfigData SET Value = '5' WHERE PointType = 95 AND Parameter = 43"));
  // Parameter 30 goes in the request that carries the owner.
  editFile(QStringLiteral("UPDATE tConfigData SET Value = '3' WHERE PointType = 95 AND Parameter = 30"));
  setNumber(94, 0, 4, 1);  // a user program runs
  setNumber(95, 2, 30, 0);
  setNumber(95, 2, 43, 0);
  settle();
  messages->queueAnswer(ui::Answer::Yes);
  QString last;
  download([&](frmDownloadConfiguration& f) {
    tickAndDownload(f, {kCommPortsItem});
    last = status(f);
  });
  EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(store->value(95, 2, 30), QByteArray(1, '\3')) << "sent with the refused owner";
  EXPECT_EQ(store->value(95, 2, 43), QByteArray(1, '\0')) << "the owner stays the device's";

  setNumber(94, 0, 4, 0);
  settle();
  sim->setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    if (opcode == 181 && data.size() > 1 && static_cast<std::uint8_t>(data[1]) == 95)
      return kivsim::Fault{kivsim::FaultKind::ErrorReply, 3};
    return std::nullopt;
  });
  messages->queueAnswer(ui::Answer::Yes);
  download([&](frmDownloadConfiguration& f) {
    tickAndDownload(f, {kCommPortsItem});
    last = status(f);
  });
  sim->setFaultChooser({});
  EXPECT_EQ(last, kFailed);
  EXPECT_TRUE(parametersOf(listWrites(95), 3).isEmpty()) << "the run stopped at the first port";
}

// History points of the single-box and mid families: each written by
// opcode 165 to its group and index and read back; a device that holds the
// values after the first write takes one write and one read, one that never
// keeps them six of each, and the run stops failed.
TEST_F(DownloadTest, HistoryPointsAreWrittenByOpcode165AndReadBack) {
  prepare(QStringLiteral("452"), {{19, 61}});
  constexpr int kHistoryItem = 17;
  struct Case {
    bool neverEchoes;
    QString lastStatus;
  };
  for (const Case& c : {Case{false, kCompleted}, Case{true, kFailed}}) {
    SCOPED_TRACE(c.neverEchoes ? "never echoes" : "echoes");
    store->setValue(19, 30, 2, QByteArray(1, '\0'));
    settle();
    historyPoints.setNeverEchoes(c.neverEchoes);
    messages->queueAnswer(ui::Answer::Yes);
    QString last;
    download([&](frmDownloadConfiguration& f) {
      ASSERT_TRUE(f.item(kHistoryItem)->Enabled());
      ASSERT_EQ(f.item(kHistoryItem)->Tag(), QStringLiteral("19"));
      tickAndDownload(f, {kHistoryItem});
      last = status(f);
    });
    historyPoints.setNeverEchoes(false);
    EXPECT_EQ(last, c.lastStatus) << messages->texts().join(QLatin1Char('|')).toStdString();
    const QList<QByteArray>& seen = historyPoints.requests();
    if (c.neverEchoes) {
      // Points 1 to 30 already held the file's values: one try each; point
      // 31 (which differs) six, and the run stops there.
      ASSERT_EQ(seen.size(), 2 * 30 + 12);
      for (int k = 60; k < 72; ++k) {
        EXPECT_EQ(static_cast<int>(seen[k][0]), k % 2 == 0 ? 1 : 0) << k;
        EXPECT_EQ(seen[k].mid(1, 2), QByteArray::fromHex("0100")) << k;
      }
      EXPECT_EQ(store->value(19, 30, 2), QByteArray(1, '\0'));
      continue;
    }
    ASSERT_EQ(seen.size(), 2 * 61);
    const auto groupIndex = [&](int point) {
      const QByteArray& w = seen[2 * (point - 1)];
      return QStringLiteral("%1/%2").arg(static_cast<int>(w[1])).arg(static_cast<int>(w[2]));
    };
    EXPECT_EQ(groupIndex(30), QStringLiteral("0/29"));
    EXPECT_EQ(groupIndex(31), QStringLiteral("1/0"));
    EXPECT_EQ(groupIndex(61), QStringLiteral("2/0"));
    EXPECT_EQ(seen[2 * 30].size(), 7);
    EXPECT_EQ(seen[2 * 30 + 1], QByteArray::fromHex("000100" "00"));
    // Point 31 holds the file's values again.
    EXPECT_NE(store->value(19, 30, 2), QByteArray(1, '\0'));
  }
}

namespace {

// The parameters of one point in each list write that carries it, in order.
QList<QList<int>> requestsFor(const QStringList& writes, int point) {
  QList<QList<int>> out;
  QList<int> current;
  for (const QString& w : writes) {
    if (w == QLatin1String("|")) {
      if (!current.isEmpty()) out << current;
      current.clear();
    } else if (w.startsWith(QString::number(point) + QLatin1Char('.'))) {
      current << w.section(QLatin1Char('.'), 1).section(QLatin1Char('='), 0, 0).toInt();
    }
  }
  return out;
}

QList<QList<int>> asLists(const std::vector<std::vector<qint16>>& lists) {
  QList<QList<int>> out;
  for (const auto& l : lists) out << QList<int>(l.begin(), l.end());
  return out;
}

constexpr int kTransactionPointsItem = 100;

}  // namespace

TEST(DownloadRules, WhichPointTypesGoAsLists) {
  struct Case92 {
    qint16 type;
    const char* fileProtocol;
    int series;
    bool lists;
  };
  for (const Case92& c : {Case92{6, "2.16", 0, false}, Case92{6, "2.17", 0, true}, Case92{6, "2.17", 1, false},
                          Case92{6, "3.39", 1, false}, Case92{6, "3.40", 1, true}, Case92{6, "3.40", 2, false},
                          Case92{15, "1.20", 0, true}, Case92{15, "1.10", 0, false}, Case92{11, "1.20", 0, false},
                          Case92{11, "2.30", 0, true}})
    EXPECT_EQ(download::listForm92(c.type, QLatin1String(c.fileProtocol), c.series), c.lists)
        << c.type << " " << c.fileProtocol << " series " << c.series;
  struct CaseDevice {
    qint16 type;
    const char* version;
    bool lists103, lists115;
  };
  for (const CaseDevice& c : {CaseDevice{6, "3.10", false, false}, CaseDevice{6, "3.20", true, false},
                              CaseDevice{6, "3.70", true, true}, CaseDevice{15, "1.10", true, false},
                              CaseDevice{15, "3.70", true, false}, CaseDevice{11, "3.70", false, false}}) {
    EXPECT_EQ(download::listForm103(c.type, QLatin1String(c.version)), c.lists103) << c.type << " " << c.version;
    EXPECT_EQ(download::listForm115(c.type, QLatin1String(c.version)), c.lists115) << c.type << " " << c.version;
  }
}

// Analog inputs in list form: the calibration's ends before its middle,
// the parameters the device keeps never written; type 15 leaves out 21 and
// sends 40 and 42 last.
TEST(DownloadRules, AnalogInputListsByDeviceType) {
  const QList<QList<int>> common = {{0, 1, 2, 3}, {5, 6, 7, 8}, {12, 13}, {17, 18, 19}};
  const QList<QList<int>> tail = {{34, 35, 36, 37}, {9, 10, 11}, {14, 15, 16}};
  QList<QList<int>> on6 = common, on15 = common;
  on6 << QList<int>{21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31} << tail;
  on15 << QList<int>{22, 23, 24, 25, 26, 27, 28, 29, 30, 31} << tail << QList<int>{40, 42};
  EXPECT_EQ(asLists(download::lists103(6)), on6);
  EXPECT_EQ(asLists(download::lists103(15)), on15);
}

// Linear meter runs in list form: the active alarms (6), maintenance mode
// (53) and everything past 56 never go; the static K factor (11) goes
// alone between them.
TEST(DownloadRules, MeterRunListsAroundTheStaticKFactor) {
  QList<int> before;
  for (const auto& l : download::lists115BeforeKFactor()) before << QList<int>(l.begin(), l.end());
  QList<int> want;
  for (int p = 0; p <= 52; ++p)
    if (p != 6 && p != 11) want << p;
  EXPECT_EQ(before, want);
  EXPECT_EQ(download::list115AfterKFactor(), (std::vector<qint16>{54, 55, 56}));
}

// Transaction points go only while their transaction history is unlocked;
// a lock that cannot be read writes nothing and the run ends failed.
TEST_F(DownloadTest, TransactionPointsGoOnlyWhileTheirHistoryIsUnlocked) {
  prepare(QStringLiteral("960l-download"));
  struct Case {
    const char* what;
    int lock1, lock2;
    bool lockUnreadable;
    QList<int> written;
    QString lastStatus;
  };
  for (const Case& c : {Case{"point 1 locked", 1, 0, false, {2}, kCompleted},
                        Case{"both unlocked", 0, 0, false, {1, 2}, kCompleted},
                        Case{"the lock unreadable", 0, 0, true, {}, kFailed}}) {
    SCOPED_TRACE(c.what);
    setNumber(144, 0, 6, c.lock1);
    setNumber(144, 1, 6, c.lock2);
    settle();
    if (c.lockUnreadable)
      sim->setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
        if (opcode == 180 && data.size() > 1 && static_cast<std::uint8_t>(data[1]) == 144)
          return kivsim::Fault{kivsim::FaultKind::ErrorReply, 3};
        return std::nullopt;
      });
    messages->queueAnswer(ui::Answer::Yes);
    QString last;
    download([&](frmDownloadConfiguration& f) {
      ASSERT_TRUE(f.item(kTransactionPointsItem)->Enabled());
      tickAndDownload(f, {kTransactionPointsItem});
      last = status(f);
    });
    sim->setFaultChooser({});
    EXPECT_EQ(last, c.lastStatus) << messages->texts().join(QLatin1Char('|')).toStdString();
    const QStringList writes = listWrites(145);
    for (int point : {1, 2}) {
      QList<int> sent;
      for (const QList<int>& request : requestsFor(writes, point)) sent << request;
      const std::vector<qint16> all = download::list145();
      EXPECT_EQ(sent, c.written.contains(point) ? QList<int>(all.begin(), all.end()) : QList<int>()) << point;
    }
  }
}

// Analog inputs and linear meter runs in their list forms, as the device
// receives them: 103 in its lists by device type; 115's lists each twice,
// its static K factor alone between them only while the device's variable K
// factors (115.24, read back) are off.
TEST_F(DownloadTest, AnalogInputsAndLinearMeterRunsGoInTheirListsByTypeAndVersion) {
  struct Case {
    const char* persona;
    int pointType, item;
    int variableKFactors;  // 115.24 on the device; -1 where it is not read
  };
  const std::vector<Case> cases = {
      {"960-download", 103, 2, -1},
      {"960l-download", 103, 2, -1},
      {"960-3.70-download", 115, 27, 0},
      {"960-3.70-download", 115, 27, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " " + std::to_string(c.pointType) + " " + std::to_string(c.variableKFactors));
    prepare(QString::fromLatin1(c.persona));
    ASSERT_GE(kiv->NumPoints(static_cast<qint16>(c.pointType)), 1);
    // The file's value goes to the device with the lists before the read-back.
    if (c.variableKFactors >= 0)
      editFile(QStringLiteral("UPDATE tConfigData SET Value = '%1' WHERE PointType = 115 AND Parameter = 24")
                   .arg(c.variableKFactors));
    const qint16 type = view->KivType();
    const auto known = [&](const std::vector<qint16>& list) {
      QList<int> out;
      for (qint16 p : list)
        if (store->parameter(c.pointType, p)) out << p;
      return out;
    };
    QList<QList<int>> expected;
    if (c.pointType == 103) {
      for (const std::vector<qint16>& list : download::lists103(type))
        if (!known(list).isEmpty()) expected << known(list);
    } else {
      for (const std::vector<qint16>& list : download::lists115BeforeKFactor()) expected << known(list) << known(list);
      if (c.variableKFactors == 0) expected << QList<int>{11};
      expected << known(download::list115AfterKFactor()) << known(download::list115AfterKFactor());
    }
    messages->queueAnswer(ui::Answer::Yes);
    QString last;
    download([&](frmDownloadConfiguration& f) {
      ASSERT_TRUE(f.item(c.item)->Enabled());
      tickAndDownload(f, {c.item});
      last = status(f);
    });
    EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
    // The device object may split a long list over requests: the parameters' order is what counts.
    QList<int> sent, wanted;
    // An analog input is addressed by its place in the device's I/O position table.
    int place = 0;
    if (c.pointType == 103)
      while (place < device->ioPositionCount() && device->ioPosition(place) != 103) ++place;
    for (const QList<int>& request : requestsFor(listWrites(c.pointType), place + 1)) sent << request;
    for (const QList<int>& list : expected) wanted << list;
    EXPECT_EQ(sent, wanted);
    EXPECT_TRUE(pointWrites().filter(QRegularExpression(QStringLiteral("^%1\\.").arg(c.pointType))).isEmpty())
        << "no whole-point writes";
    endSession();
  }
}
