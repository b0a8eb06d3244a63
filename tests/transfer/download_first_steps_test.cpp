// The download's steps before its point-type loop, against the simulated
// device: the system variables (and system flags) with the restart of each
// device line, the lock of type 11 and 15 sent open, refusals that stop the
// run; device type 10's module parameters with a refused module; the
// flagship's history segment check (same layout, declined, cleared and cut
// to the space there is); the history sizing of device type 10 with its
// cold start, declined, refused over TCP/IP and over a serial line.
#include "download_fixture.h"

#include <QRegularExpression>

#include "app/clock.h"
#include "link/cls_comm.h"

using namespace downloadtest;

namespace {

const QString kCompleted = QStringLiteral("Download Configuration COMPLETED.");
// The window closed with its Close button after a run that failed answers as cancelled.
constexpr qint16 kFailedAndClosed = kDownloadCancelled;

qint64 numberOf(const kivsim::PointStore& store, int pointType, int point, int parameter) {
  const QByteArray b = store.value(pointType, point, parameter);
  qint64 v = 0;
  for (int i = std::min<int>(static_cast<int>(b.size()), 8) - 1; i >= 0; --i)
    v = (v << 8) | static_cast<std::uint8_t>(b[i]);
  return v;
}

// The (point type, parameter) of the first row of every list write, as "pt.parameter=first value byte".
QStringList listHeads(const QList<QByteArray>& frames) {
  QStringList out;
  for (const QByteArray& f : frames) {
    if (f.size() < 11) continue;
    const auto at = [&](int i) { return static_cast<int>(static_cast<std::uint8_t>(f[i])); };
    out << QStringLiteral("%1.%2=%3").arg(at(7)).arg(at(9)).arg(at(10));
  }
  return out;
}

}  // namespace

// System Variables alone: the point goes first, then each device line's
// restart and a reconnect; a lock held in the file is sent open on the
// device types where it is the configuration's lock.
TEST_F(DownloadTest, SystemVariablesGoFirstWithTheirDeviceLinesRestart) {
  struct Case {
    const char* persona;
    QStringList writes;      // whole-point writes, in order
    const char* warmStart;   // the list write of the warm start, or none
    int lockSent;            // 91.51 on the device after a file value of 1; -1: not a lock there
  };
  const std::vector<Case> cases = {
      {"960", {"91.1"}, nullptr, -1},
      {"pv4400-download", {"91.1"}, nullptr, 0},
      {"960l-download", {"91.1"}, nullptr, 0},
      {"237", {"15.1", "13.1"}, "13.16=1", -1},
      {"610-download", {"15.1", "13.1"}, "13.16=1", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    prepare(QString::fromLatin1(c.persona));
    if (c.lockSent >= 0)
      editFile(QStringLiteral("UPDATE tConfigData SET Value = '1' WHERE PointType = 91 AND Parameter = 51"));
    const int restarts = device->restartCount();
    const int connections = sim->connectionsAccepted();
    messages->queueAnswer(ui::Answer::Yes);
    QString last;
    const qint16 result = download([&](frmDownloadConfiguration& f) {
      tickAndDownload(f, {0});
      last = status(f);
    });
    EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(result, kDownloadCompleted);
    EXPECT_EQ(pointWrites(), c.writes);
    const QStringList heads = listHeads(requestsOf(181));
    if (c.warmStart) {
      EXPECT_TRUE(heads.contains(QString::fromLatin1(c.warmStart))) << heads.join(QLatin1Char(' ')).toStdString();
    } else {
      EXPECT_TRUE(heads.contains(QStringLiteral("91.26=1"))) << heads.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_GT(device->restartCount(), restarts);
    EXPECT_GT(sim->connectionsAccepted(), connections) << "the reconnect";
    if (c.lockSent >= 0) {
      EXPECT_EQ(numberOf(*store, 91, 0, 51), c.lockSent);
    }
    endSession();
  }
}

// A refused write of the system variables or the system flags stops the run
// with its own text; a file without the system variables writes nothing and
// restarts nothing.
TEST_F(DownloadTest, SystemVariablesRefusedOrMissing) {
  struct Case {
    const char* persona;
    int refusedType;  // 0: none refused
    const char* deleted;  // rows taken out of the file first
    QString last;
    qint16 result;
    QStringList writes;
  };
  const std::vector<Case> cases = {
      {"960", 91, nullptr, QStringLiteral("Download 'System Variables' FAILED."), kFailedAndClosed, {}},
      {"237", 13, nullptr, QStringLiteral("Download 'System Flags' FAILED."), kFailedAndClosed, {"15.1"}},
      {"960", 0, "PointType = 91", kCompleted, kDownloadCompleted, {}},
      {"610-download", 0, "PointType = 13", kCompleted, kDownloadCompleted, {"15.1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " " + std::to_string(c.refusedType));
    prepare(QString::fromLatin1(c.persona));
    if (c.deleted) editFile(QStringLiteral("DELETE FROM tConfigData WHERE ") + QString::fromLatin1(c.deleted));
    if (c.refusedType) sim->setFaultChooser(kivsim::refusePointWrites(c.refusedType, 0));
    const int restarts = device->restartCount();
    messages->queueAnswer(ui::Answer::Yes);
    QString last, line4;
    const qint16 result = download([&](frmDownloadConfiguration& f) {
      tickAndDownload(f, {0});
      last = status(f);
      line4 = f.control<ui::Label>(QStringLiteral("Label"), 4).Caption();
    });
    sim->setFaultChooser({});
    EXPECT_EQ(last, c.last) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(result, c.result);
    QStringList written = pointWrites();
    written.removeAll(QStringLiteral("%1.1").arg(c.refusedType));
    EXPECT_EQ(written, c.writes);
    EXPECT_EQ(line4, QStringLiteral("System Variables"));
    EXPECT_EQ(device->restartCount(), restarts) << "no restart";
    endSession();
  }
}

// Device type 10's module parameters: a refused module is shown and passed,
// the modules after it are written, the warm start and reconnect follow, and
// the run ends failed with the module listed.
TEST_F(DownloadTest, ModuleParametersGoOnPastARefusedModuleAndTheRunEndsFailed) {
  prepare(QStringLiteral("237"), {{20, 4}});
  struct Case {
    int refused;  // module from 1; 0 none
    qint16 result;
  };
  for (const Case& c : {Case{0, kDownloadCompleted}, Case{2, kFailedAndClosed}}) {
    SCOPED_TRACE(c.refused);
    settle();
    if (c.refused) sim->setFaultChooser(kivsim::refusePointWrites(20, c.refused - 1));
    const int restarts = device->restartCount();
    messages->queueAnswer(ui::Answer::Yes);
    QString last;
    const qint16 result = download([&](frmDownloadConfiguration& f) {
      tickAndDownload(f, {1});
      last = status(f);
    });
    sim->setFaultChooser({});
    EXPECT_EQ(result, c.result) << last.toStdString();
    QStringList written = pointWrites();
    written.removeDuplicates();
    EXPECT_EQ(written, (QStringList{"20.1", "20.2", "20.3", "20.4"}));
    EXPECT_EQ(device->restartCount(), restarts + 1) << "the warm start";
    if (c.refused) {
      EXPECT_EQ(last, QStringLiteral("Download Configuration FAILED."));
      EXPECT_TRUE(messages->texts().last().contains(QStringLiteral("Point Type 20 and Logical 2")));
    } else {
      EXPECT_EQ(last, kCompleted);
    }
  }
}

// The flagship's history segments: the same layout asks nothing; a
// different one asks, and declined leaves the segments and the history
// points alone; accepted clears the history and writes the file's segments
// cut to the space there is (sizes 120, 200, 240 against 250 give 120, 130, 0).
TEST_F(DownloadTest, HistorySegmentsAreComparedClearedAndCutToTheSpaceThereIs) {
  struct Case {
    const char* what;
    bool differ;
    ui::Answer answer;
    std::vector<int> sizes;  // the device's segment sizes afterwards
    bool historyPoints;      // the history points of the segments written
  };
  const std::vector<Case> cases = {
      {"same layout", false, ui::Answer::Yes, {}, true},
      {"declined", true, ui::Answer::No, {}, false},
      {"cleared", true, ui::Answer::Yes, {120, 130, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prepare(QStringLiteral("960"), {{124, 3}});
    setNumber(124, 0, 2, 250);
    const std::vector<int> before = {static_cast<int>(numberOf(*store, 124, 0, 1)),
                                     static_cast<int>(numberOf(*store, 124, 1, 1))};
    if (c.differ) {
      editFile(QStringLiteral("UPDATE tConfigData SET Value = '300' WHERE PointType = 124 AND PointNumber = 1 AND "
                              "Parameter = 2"));
      const int sizes[] = {120, 200, 240};
      for (int k = 0; k < 3; ++k)
        editFile(QStringLiteral("UPDATE tConfigData SET Value = '%1' WHERE PointType = 124 AND PointNumber = %2 AND "
                                "Parameter = 1")
                     .arg(sizes[k])
                     .arg(k + 1));
    } else {
      editFile(QStringLiteral("UPDATE tConfigData SET Value = '250' WHERE PointType = 124 AND PointNumber = 1 AND "
                              "Parameter = 2"));
    }
    messages->queueAnswer(ui::Answer::Yes);
    if (c.differ) messages->queueAnswer(c.answer);
    QString last;
    const qint16 result = download([&](frmDownloadConfiguration& f) {
      tickAndDownload(f, {28});
      last = status(f);
    });
    const QStringList texts = messages->texts();
    EXPECT_EQ(texts.contains(QStringLiteral("Do you want to clear History Configuration and Data?")), c.differ)
        << texts.join(QLatin1Char('|')).toStdString();
    const QStringList writes = pointWrites();
    EXPECT_EQ(writes.filter(QRegularExpression(QStringLiteral("^124\\."))).size(), c.sizes.empty() ? 0 : 3);
    EXPECT_EQ(writes.contains(QStringLiteral("125.1")), c.historyPoints) << writes.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(listHeads(requestsOf(181)).contains(QStringLiteral("91.40=1")), !c.sizes.empty());
    for (std::size_t k = 0; k < c.sizes.size(); ++k)
      EXPECT_EQ(numberOf(*store, 124, static_cast<int>(k), 1), c.sizes[k]) << "segment " << k + 1;
    if (c.sizes.empty()) {
      EXPECT_EQ(numberOf(*store, 124, 0, 1), before[0]);
      EXPECT_EQ(numberOf(*store, 124, 1, 1), before[1]);
    }
    EXPECT_EQ(result, c.differ && c.answer == ui::Answer::No ? kDownloadCancelled : kDownloadCompleted) << last.toStdString();
    endSession();
  }
}

// A segment layout that cannot be read, a refused clear: the run stops with
// its own text and nothing is cleared or written.
TEST_F(DownloadTest, HistorySegmentReadsAndTheClearThatFailStopTheRun) {
  prepare(QStringLiteral("960"), {{124, 2}});
  editFile(QStringLiteral("UPDATE tConfigData SET Value = '1' WHERE PointType = 124 AND Parameter = 1"));
  struct Case {
    kivsim::Simulator::FaultChooser chooser;
    QString last;
  };
  const auto refuseSegmentReads = [](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    if (opcode != 180 || data.size() < 4 || static_cast<std::uint8_t>(data[1]) != 124) return std::nullopt;
    kivsim::Fault f;
    f.kind = kivsim::FaultKind::ErrorReply;
    f.errorCode = 3;
    return f;
  };
  const std::vector<Case> cases = {
      {refuseSegmentReads, QStringLiteral("Read History Segment configuration from device FAILED.")},
      {kivsim::refuseParameterWrites(91, 40), QStringLiteral("Clear History Configuration & Data FAILED.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last.toStdString());
    settle();
    sim->setFaultChooser(c.chooser);
    messages->queueAnswer(ui::Answer::Yes);
    messages->queueAnswer(ui::Answer::Yes);
    QString last;
    const qint16 result = download([&](frmDownloadConfiguration& f) {
      tickAndDownload(f, {28});
      last = status(f);
    });
    sim->setFaultChooser({});
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(result, kFailedAndClosed);
    EXPECT_TRUE(pointWrites().isEmpty()) << pointWrites().join(QLatin1Char(' ')).toStdString();
  }
}

// Device type 10 whose history sizes differ from the file's: declined, the
// run is cancelled; accepted, the sizes go to the device, are saved to flash
// (waited for), and the device is cold started and reconnected, over TCP/IP
// and over a serial line; a cold start the device refuses fails the sizing.
TEST_F(DownloadTest, HistorySizingOfDeviceType10WithItsColdStart) {
  struct Case {
    const char* what;
    ui::Answer answer;
    bool refuseColdStart;
    qint16 result;
    const char* last;
    bool serial = false;  // over the device's serial line (a pseudo-terminal), else TCP/IP
  };
  const std::vector<Case> cases = {
      {"declined", ui::Answer::No, false, kDownloadCancelled, ""},
      {"accepted", ui::Answer::Yes, false, kDownloadCompleted, "Download Configuration COMPLETED."},
      {"cold start refused", ui::Answer::Yes, true, kFailedAndClosed, "Set History sizing FAILED."},
      {"accepted over a serial line", ui::Answer::Yes, false, kDownloadCompleted, "Download Configuration COMPLETED.",
       true},
      {"cold start refused over a serial line", ui::Answer::Yes, true, kFailedAndClosed, "Set History sizing FAILED.",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prepare(QStringLiteral("237"));
    if (c.serial) {
      const int ended = sim->connectionsEnded();
      gComm().ClosePort();
      ASSERT_TRUE(app::waitUntil([&] { return sim->connectionsEnded() > ended; }, 2000));
      ASSERT_TRUE(openSerialLink(3));
    }
    const qint64 deviceSize = numberOf(*store, 15, 0, 6);
    const qint64 wanted = deviceSize == 20 ? 21 : 20;
    editFile(QStringLiteral("UPDATE tConfigData SET Value = '%1' WHERE PointType = 15 AND Parameter = 6").arg(wanted));
    if (c.refuseColdStart) sim->setFaultChooser(kivsim::refuseParameterWrites(13, 15));
    const int restarts = device->restartCount();
    messages->queueAnswer(ui::Answer::Yes);
    messages->queueAnswer(c.answer);
    QString last;
    const qint16 result = download([&](frmDownloadConfiguration& f) {
      tickAndDownload(f, {0});
      last = status(f);
    });
    sim->setFaultChooser({});
    const QStringList texts = messages->texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("This download requires the device to perform a Cold Start & Clear "
                                              "History.\r\nDo you want to continue?")))
        << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(result, c.result);
    if (c.answer == ui::Answer::No) {
      EXPECT_TRUE(pointWrites().isEmpty());
      EXPECT_TRUE(requestsOf(181).isEmpty());
      continue;
    }
    EXPECT_EQ(last, QString::fromLatin1(c.last));
    EXPECT_EQ(numberOf(*store, 15, 0, 6), wanted);
    const QStringList heads = listHeads(requestsOf(181));
    EXPECT_TRUE(heads.contains(QStringLiteral("13.18=1"))) << heads.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(heads.contains(QStringLiteral("13.16=1"))) << "no warm start instead";
    // Only over TCP/IP is the refused request the download's own to report.
    EXPECT_EQ(texts.contains(QStringLiteral("Cold Start request FAILED.")), c.refuseColdStart && !c.serial);
    if (!c.refuseColdStart) {
      EXPECT_GT(device->restartCount(), restarts);
    }
    endSession();
  }
}
