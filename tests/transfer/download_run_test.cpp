// Downloading a saved configuration file back into the simulated device by
// the download window: the points written per set of ticked items, in order,
// with the values of the file; the event entries; a refused point answered
// Yes and No; Cancel at the run's checkpoints; a failed reconnect; the
// warm start of the 237; the district regulator's own point types; the
// automatic restore.
#include "download_fixture.h"

#include "device/cls_kiv.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/feature_support.h"
#include "link/device_text.h"
#include "common/press.h"

#include <QRegularExpression>

using namespace downloadtest;

namespace {

const QString kCompleted = QStringLiteral("Download Configuration COMPLETED.");

QString valueOf(clsKiv& kiv, int pointType, int point, int parameter) {
  std::optional<PointValues> v = kiv.GetPointData(static_cast<qint16>(pointType), static_cast<qint16>(point), true);
  return v && parameter < v->size() ? v->at(parameter).second : QStringLiteral("<none>");
}

QStringList series(const QString& pointType, int from, int to) {
  QStringList out;
  for (int i = from; i <= to; ++i) out << pointType + QLatin1Char('.') + QString::number(i);
  return out;
}

}  // namespace

TEST_F(DownloadTest, TheFlagshipWritesTheTickedPointTypesInOrderWithTheFilesValues) {
  prepare(QStringLiteral("960"));
  editFile(QStringLiteral("UPDATE tConfigData SET Value = 'Edited' WHERE PointType = 98 AND PointNumber = 2 AND "
                          "Parameter = 0"));
  editFile(QStringLiteral("UPDATE tConfigData SET Value = '0.5' WHERE PointType = 117 AND Parameter = 8"));
  messages->queueAnswer(ui::Answer::Yes);
  QString last;
  const qint16 result = download([&](frmDownloadConfiguration& f) {
    // Soft Points, Modbus Parameters, FST Parameters, FST Register Tags, PID Control.
    tickAndDownload(f, {22, 29, 17, 18, 15});
    last = status(f);
  });
  EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(result, kDownloadCompleted);
  // Items in index order; the FST points after every other item.
  EXPECT_EQ(pointWrites(), QStringList() << series("110", 1, 2) << series("98", 1, 6) << series("117", 1, 2)
                                         << series("96", 1, 2) << series("97", 1, 2));
  EXPECT_EQ(valueOf(*kiv, 98, 2, 0), QStringLiteral("Edited"));
  EXPECT_EQ(valueOf(*kiv, 117, 1, 8).toDouble(), 1.0);
  EXPECT_EQ(valueOf(*kiv, 96, 1, 26).toDouble(), 0.0);
  ASSERT_EQ(events.entries().size(), 2);
  EXPECT_EQ(events.entries()[0].text, QByteArray("Config From File"));
  EXPECT_EQ(events.entries()[1].text, QByteArray("site.960        "));
}

// The kernel's clear-all-resources command is not a setting: a file that
// holds it set writes the kernel's settings with the command at 0, and the
// device keeps its resources.
TEST_F(DownloadTest, TheZefraConfigNeverClearsTheDevicesResources) {
  prepare(QStringLiteral("zefra-960-2.10"));
  editFile(QStringLiteral("UPDATE tConfigData SET Value = '1' WHERE PointType = 122 AND Parameter = 7"));
  const QByteArray name = store->value(122, 0, 8);
  ASSERT_FALSE(name.trimmed().isEmpty());
  messages->queueAnswer(ui::Answer::Yes);
  QString last;
  download([&](frmDownloadConfiguration& f) {
    tickAndDownload(f, {21});  // Zefra Config
    last = status(f);
  });
  EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(pointWrites().contains(QStringLiteral("122.1")));
  // The device, which acts on a 1 there, kept its resources.
  EXPECT_EQ(store->value(122, 0, 8), name);
  EXPECT_EQ(store->value(122, 0, 7), QByteArray(1, 0));
}

// A refused point asks whether to go on: Yes goes on and the run ends failed
// with the refusal listed; No stops at once, without the FST points and the
// reconnect, but with the event entries (the device was written).
TEST_F(DownloadTest, ARefusedPointAnsweredYesGoesOnAndFailsAnsweredNoStops) {
  prepare(QStringLiteral("960"));
  struct Case {
    ui::Answer answer;
    QStringList written;
    QString lastStatus;
  };
  const std::vector<Case> cases = {
      {ui::Answer::Yes, QStringList() << "110.1" << series("98", 1, 6) << series("96", 1, 2),
       QStringLiteral("Download Configuration FAILED.")},
      {ui::Answer::No, QStringList() << "110.1", QStringLiteral("Download Configuration FAILED")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer == ui::Answer::Yes ? "Yes" : "No");
    settle();
    const int connections = sim->connectionsAccepted();
    sim->setFaultChooser(kivsim::refusePointWrites(110, 1));
    messages->queueAnswer(ui::Answer::Yes);
    messages->queueAnswer(c.answer);
    QString last;
    download([&](frmDownloadConfiguration& f) {
      tickAndDownload(f, {15, 22, 17});
      last = status(f);
    });
    sim->setFaultChooser({});
    // The refused point is asked again, but never counted as written.
    QStringList written = pointWrites();
    written.removeAll(QStringLiteral("110.2"));
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(last, c.lastStatus);
    const QStringList texts = messages->texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("WARNING: \r\n\r\nDownload Configuration failed on\r\nPoint Type 110 and "
                                              "Logical 2.\r\n\r\n\r\nDo you want to continue?")))
        << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(events.entries().size(), 2);
    EXPECT_EQ(sim->connectionsAccepted() > connections, c.answer == ui::Answer::Yes) << "the reconnect";
    if (c.answer == ui::Answer::Yes) {
      EXPECT_TRUE(texts.last().contains(QStringLiteral("Point Type 110 and Logical 2"))) << texts.last().toStdString();
    }
  }
}

// Cancel: during a point type's points it ends that point type after the
// current point and the loop at the next item, with no FST points and no
// reconnect; pressed during the FST points it takes effect at the outcome.
TEST_F(DownloadTest, CancelStopsAtTheNextCheckpointAndTheEventIsStillLogged) {
  prepare(QStringLiteral("960"));
  struct Case {
    const char* what;
    int pointType;  // Cancel is pressed as this point type's first point is written
    QStringList written;
  };
  const std::vector<Case> cases = {
      {"during the soft points", 98, QStringList() << series("110", 1, 2) << "98.1"},
      {"during the FST parameters", 96, QStringList() << series("110", 1, 2) << series("98", 1, 6) << series("96", 1, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settle();
    const int connections = sim->connectionsAccepted();
    messages->queueAnswer(ui::Answer::Yes);
    ui::FormRef<frmDownloadConfiguration> shown;
    sim->setFaultChooser(kivsim::watching([&](std::uint8_t opcode, const QByteArray& data) {
      if (opcode == 166 && data.size() > 3 && static_cast<std::uint8_t>(data[0]) == c.pointType && data[1] == 0 &&
          data[3] == 0 && shown)
        testui::press(*shown, 1);
    }));
    QString last;
    const qint16 result = download([&](frmDownloadConfiguration& f) {
      shown = &f;
      tickAndDownload(f, {15, 22, 17});
      last = status(f);
      EXPECT_TRUE(f.isLoaded()) << "Cancel during the run keeps the window";
    });
    sim->setFaultChooser({});
    EXPECT_EQ(pointWrites(), c.written);
    EXPECT_EQ(last, QStringLiteral("Download Configuration CANCELLED."));
    EXPECT_EQ(result, kDownloadCancelled);
    EXPECT_EQ(events.entries().size(), 2);
    EXPECT_EQ(sim->connectionsAccepted(), connections) << "no reconnect after a cancel";
  }
}

// While the run writes, neither code nor the close box closes the window:
// the run goes on to its end and the window is still there to show it.
TEST_F(DownloadTest, AWindowWithARunningDownloadIsNotClosed) {
  prepare(QStringLiteral("960"));
  messages->queueAnswer(ui::Answer::Yes);
  ui::FormRef<frmDownloadConfiguration> shown;
  bool unloadRefused = false;
  bool closeBoxRefused = false;
  sim->setFaultChooser(kivsim::watching([&](std::uint8_t opcode, const QByteArray& data) {
    if (opcode == 166 && data.size() > 3 && static_cast<std::uint8_t>(data[0]) == 98 && data[1] == 0 &&
        data[3] == 0 && shown && shown->busy()) {
      unloadRefused = !shown->Unload() && shown && shown->isLoaded();
      closeBoxRefused = !shown->close() && shown && shown->isLoaded();
    }
  }));
  QString last;
  const qint16 result = download([&](frmDownloadConfiguration& f) {
    shown = &f;
    tickAndDownload(f, {15, 22});
    last = status(f);
  });
  sim->setFaultChooser({});
  EXPECT_TRUE(unloadRefused);
  EXPECT_TRUE(closeBoxRefused);
  EXPECT_EQ(last, kCompleted) << "the run went on";
  EXPECT_EQ(result, kDownloadCompleted);
  EXPECT_EQ(pointWrites(), QStringList() << series("110", 1, 2) << series("98", 1, 6));
}

TEST_F(DownloadTest, AFailedReconnectFailsTheRun) {
  prepare(QStringLiteral("960"));
  messages->queueAnswer(ui::Answer::Yes);
  // The device goes away once the run's entries are logged.
  int entries = 0;
  sim->setFaultChooser(kivsim::watching([&](std::uint8_t opcode, const QByteArray&) {
    if (opcode == 20 && ++entries == 2) sim->dropLineAfter(1);
  }));
  QString last;
  download([&](frmDownloadConfiguration& f) {
    tickAndDownload(f, {15});
    last = status(f);
    // Closed with the window's close box, a failed run answers 2.
  });
  sim->setFaultChooser({});
  EXPECT_EQ(last, QStringLiteral("Reconnect to device after Download Configuration FAILED."));
  EXPECT_EQ(pointWrites(), series("110", 1, 2));
}

// The event entries name the file: its name, without the extension when
// too long, cut to 16 characters (flagship) or 10 (the older families, as
// point type 50 with the operator).
TEST_F(DownloadTest, TheEventEntriesOfALongFileName) {
  struct Case {
    const char* persona;
    int item;
    int opcode;
    QByteArray text;
  };
  for (const Case& c : {Case{"960", 15, 20, "Station_North_Co"}, Case{"237", 12, 18, QByteArray("Station_No")}}) {
    SCOPED_TRACE(c.persona);
    prepare(QString::fromLatin1(c.persona));
    const QString longName = path(QStringLiteral("Station_North_Compressor_7.960"));
    ASSERT_TRUE(QFile::rename(file, longName));
    file = longName;
    messages->queueAnswer(ui::Answer::Yes);
    download([&](frmDownloadConfiguration& f) { tickAndDownload(f, {c.item}); });
    ASSERT_EQ(events.entries().size(), c.opcode == 20 ? 2 : 1);
    const kivsim::EventEntry& e = events.entries().last();
    EXPECT_EQ(e.opcode, c.opcode);
    EXPECT_EQ(e.text, c.text);
    if (c.opcode == 18) {
      EXPECT_EQ(e.pointType, 50);
      EXPECT_EQ(e.operatorId, QByteArray("LOI"));
    }
    endSession();
    QFile::remove(file);
  }
}

// The 237 passes over the comm port it is connected through, ends with its
// warm start (the device silent while it restarts) and reconnects.
TEST_F(DownloadTest, The237SkipsThePortInUseAndWarmStartsAtTheEnd) {
  prepare(QStringLiteral("237"));
  const int portInUse = supported(view->ConfigData()->as<ConfigReplyCache>()).KivConfig(85) + 1;
  device->setRestartSilence(3);
  messages->queueAnswer(ui::Answer::Yes);
  QString last;
  const int restarts = device->restartCount();
  const qint16 result = download([&](frmDownloadConfiguration& f) {
    // Comm Port Parameters, PID Control, FST Parameters.
    tickAndDownload(f, {2, 12, 14});
    last = status(f);
  });
  EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(result, kDownloadCompleted);
  QStringList ports;
  for (int i = 1; i <= kiv->NumPoints(14); ++i)
    if (i != portInUse) ports << QStringLiteral("14.%1").arg(i);
  ASSERT_GE(ports.size(), 1);
  EXPECT_EQ(pointWrites(), QStringList() << ports << series("48", 1, kiv->NumPoints(48)) << series("16", 1, 2));
  EXPECT_EQ(device->restartCount(), restarts + 1);
  // The entry goes before the warm start.
  const QList<int> opcodes = requestOpcodes();
  EXPECT_LT(opcodes.indexOf(18), opcodes.lastIndexOf(181));
}

// The small series' history points go down with their history configuration:
// the 237 gets each point's user text (and nothing else of the point), the
// 233 nothing of them.
TEST_F(DownloadTest, TheSmallSeriesHistoryPointsGiveThe237OnlyTheirUserText) {
  struct Case {
    const char* persona;
    const char* dictionary;
    int item;  // History Configuration
    QStringList userTexts;
  };
  for (const Case& c : {Case{"237", "", 18, {"1.7=72", "|", "2.7=84", "|", "3.7=72", "|"}},
                        Case{"523-as-233", "8@1.20", 17, {}}}) {
    SCOPED_TRACE(c.persona);
    prepare(QString::fromLatin1(c.persona), {{19, 3}}, QString::fromLatin1(c.dictionary));
    editFile(QStringLiteral("UPDATE tConfigData SET Value = 'Hist ' || PointNumber WHERE PointType = 19 AND "
                            "Parameter = 7"));
    editFile(QStringLiteral("UPDATE tConfigData SET Value = 'Tank Level' WHERE PointType = 19 AND PointNumber = 2 "
                            "AND Parameter = 7"));
    messages->queueAnswer(ui::Answer::Yes);
    QString last;
    download([&](frmDownloadConfiguration& f) {
      tickAndDownload(f, {c.item});
      last = status(f);
    });
    EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(listWrites(19), c.userTexts);
    for (const QString& w : pointWrites()) EXPECT_FALSE(w.startsWith(QLatin1String("19."))) << w.toStdString();
    if (!c.userTexts.isEmpty()) {
      EXPECT_EQ(valueOf(*kiv, 19, 2, 7), QStringLiteral("Tank Level"));
    }
  }
}

// The district regulator writes each of its own items' points with the file's
// values: Comm with LPP, Regulator Control (with its adaptive parameters),
// Holiday Dates, User List and Radio Control.
TEST_F(DownloadTest, TheRegulatorWritesItsOwnPointTypes) {
  prepare(QStringLiteral("lattor"));
  editFile(QStringLiteral("UPDATE tConfigData SET Value = 'New Year' WHERE PointType = 37 AND PointNumber = 2 AND "
                          "Parameter = 4"));
  editFile(QStringLiteral("UPDATE tConfigData SET Value = '17' WHERE PointType = 34 AND PointNumber = 1 AND "
                          "Parameter = 3"));
  messages->queueAnswer(ui::Answer::Yes);
  QString last;
  const qint16 result = download([&](frmDownloadConfiguration& f) {
    tickAndDownload(f, {9, 10, 11, 12, 13});
    last = status(f);
  });
  EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(result, kDownloadCompleted);
  QStringList expected;
  for (const char* pointType : {"34", "35", "36", "37", "43", "44"})
    expected << series(QString::fromLatin1(pointType), 1, kiv->NumPoints(static_cast<qint16>(QByteArray(pointType).toInt())));
  QStringList written = pointWrites();
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, expected);
  EXPECT_EQ(valueOf(*kiv, 37, 2, 4).trimmed(), QStringLiteral("New Year"));
  EXPECT_EQ(valueOf(*kiv, 34, 1, 3), QStringLiteral("17"));
}

// A restore after a firmware update ticks everything the window offers,
// starts by itself and closes itself when the run returns.
TEST_F(DownloadTest, TheAutomaticRestoreWritesEverythingOfferedAndClosesItself) {
  prepare(QStringLiteral("960"));
  const qint16 result = download({}, true);
  EXPECT_EQ(result, kDownloadCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(messages->texts().join(QLatin1Char('|')).contains(QStringLiteral("output I/O")));
  const QStringList written = pointWrites();
  for (const char* point : {"110.1", "98.6", "117.2", "96.2", "97.2", "125.1", "143.2", "111.1", "82.1"})
    EXPECT_TRUE(written.contains(QLatin1String(point))) << point;
  // Never the logon parameters or comm ports as whole points: their own steps
  // write them as lists (the meter runs of 3.30 go whole).
  EXPECT_TRUE(written.contains(QStringLiteral("115.1")));
  for (const char* type : {"92.", "95.", "124."})
    EXPECT_TRUE(written.filter(QLatin1String(type)).filter(QRegularExpression(QStringLiteral("^") +
                                                                                  QLatin1String(type))).isEmpty())
        << type;
  // 96 and 97 after every other item.
  EXPECT_EQ(written.mid(written.size() - 4), QStringList() << series("96", 1, 2) << series("97", 1, 2));
  EXPECT_EQ(events.entries().size(), 2);
}

// What ShowTheForm answers after a failed run: 2 when the window closed by
// itself (a restore), 1 when the person closed it with its Close button.
TEST_F(DownloadTest, AFailedRunAnswersTwoUnlessClosedWithTheCloseButton) {
  prepare(QStringLiteral("960"));
  for (bool restore : {true, false}) {
    SCOPED_TRACE(restore ? "restore" : "Close button");
    settle();
    sim->setFaultChooser(kivsim::refusePointWrites(110, 0));
    if (!restore) messages->queueAnswer(ui::Answer::Yes);
    messages->queueAnswer(ui::Answer::Yes);  // go on past the refused point
    QString last;
    const qint16 result = download(
        [&](frmDownloadConfiguration& f) {
          tickAndDownload(f, {15});
          last = status(f);
        },
        restore);
    sim->setFaultChooser({});
    EXPECT_EQ(result, restore ? kDownloadFailed : kDownloadCancelled);
    if (!restore) {
      EXPECT_EQ(last, QStringLiteral("Download Configuration FAILED."));
    }
    EXPECT_TRUE(messages->texts().filter(QStringLiteral("Point Type 110 and Logical 1")).size() >= 1)
        << messages->texts().join(QLatin1Char('|')).toStdString();
  }
}

// The line lost at a point write of the run (N writes answered before it):
// the run ends there, with no question per point left and no reconnect;
// the loss is said once and the status says the run failed.
class DownloadLineDrop : public DownloadTest, public ::testing::WithParamInterface<int> {};

TEST_P(DownloadLineDrop, EndsTheRunAtTheLostLineWithoutAQuestionPerPoint) {
  prepare(QStringLiteral("960"));
  messages->queueAnswer(ui::Answer::Yes);
  const int n = GetParam();
  int writes = 0;
  sim->setFaultChooser(kivsim::watching([&](std::uint8_t opcode, const QByteArray&) {
    if (opcode == 166 && writes++ == n) sim->dropLineAfter(0);
  }));
  const int connections = sim->connectionsAccepted();
  QString last;
  bool downloadOffered = true;
  download([&](frmDownloadConfiguration& f) {
    tickAndDownload(f, {15, 22});
    last = status(f);
    downloadOffered = f.control(QStringLiteral("cmdButton"), 0).Enabled();
  });
  sim->setFaultChooser({});
  EXPECT_FALSE(downloadOffered) << "no Download on a lost line";
  int losses = 0;
  for (const QString& text : messages->texts()) {
    EXPECT_FALSE(text.contains(QLatin1String("Download Configuration failed on"))) << text.toStdString();
    if (text.startsWith(QLatin1String("The connection to the device was lost."))) ++losses;
  }
  EXPECT_EQ(losses, 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(last.startsWith(QLatin1String("Download Configuration FAILED"))) << last.toStdString();
  // The write that met the drop is the last the device saw.
  EXPECT_LE(pointWrites().size(), n + 2);
  EXPECT_EQ(sim->connectionsAccepted(), connections) << "no reconnect on a lost line";
}

INSTANTIATE_TEST_SUITE_P(Writes, DownloadLineDrop, ::testing::Values(0, 1, 2, 4, 7),
                         [](const auto& info) { return "N" + std::to_string(info.param); });
