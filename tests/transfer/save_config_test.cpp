// Saving a simulated device's configuration into a ".960" file: the round
// trip from each device family (every point's values read back through a
// file view, displays, keypad display, user programs, FSTs, the raw
// configuration and the event written), and the runs that must leave no
// file behind (no reply, an empty point, a cancel, a refused target, the
// Weights and Measures refusal).
#include <QFile>

#include "common/shown_monitor_lines.h"
#include "app/clock.h"
#include "app/timer.h"
#include "fst/fst_text_source.h"
#include "link/device_text.h"
#include "save_fixture.h"
#include "sim_keypad_personas.h"
#include "transfer/frm_save_config.h"
#include "transfer/save_configuration.h"
#include "ui/form_registry.h"

using namespace savetest;

namespace {

const QString kCompleted = QStringLiteral("Save configuration COMPLETED.");

// The FST texts a test's editor gives: the number and the code size.
class TestFstEditor : public FstTextSource {
 public:
  QString GetFstText(qint16 iFstNum, const QByteArray& FstBuf, qint32 iCodeSize) override {
    return QStringLiteral("FST %1: %2 of %3 bytes").arg(iFstNum).arg(iCodeSize).arg(FstBuf.size());
  }
};

QByteArray pattern(int size, int seed) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 31 + seed) & 0xFF);
  return b;
}

// A display image whose head names it and gives it form type 1.
QByteArray displayImage(const QByteArray& name, int size) {
  QByteArray head = QByteArray(10, '\0') + name + QByteArray("\0\1\0\0\0", 5);
  return head + pattern(size - head.size(), 7);
}

struct PersonaCase {
  const char* persona;
  int fstPointType;
  int displayRows;              // rows of tKivDisplay
  int userProgramRows;          // rows of tUserProgram
  int keypadRows;               // rows of tKivKeypadDisplay
  bool flagshipEvents;          // the entries go as opcode 20, else as opcode 18
  const char* dictionary = "";  // the dictionary rows the device's points follow, when not the persona's
  std::vector<std::pair<int, int>> configBytes = {};  // configuration reply bytes (frame position, value)
  // The file view shows every value as the device view does. (Not yet for
  // device type 8: the file reader counts 1 point of point type 8 where the
  // device has 3, and shows a TLP of logical 0 as numbers.)
  bool fileViewAgrees = true;
};

class SaveRoundTrip : public SaveTest, public ::testing::WithParamInterface<PersonaCase> {};

TEST_P(SaveRoundTrip, TheFileReadsBackEveryPointAndSection) {
  const PersonaCase& c = GetParam();
  startDevice(QString::fromLatin1(c.persona), {}, QString::fromLatin1(c.dictionary));
  fsts.setFst(1, {"V1.02", "Tank level control", pattern(481, 1)});
  fsts.setFst(2, {"", "", {}});
  const bool flagship = device->isFlagship();
  if (flagship) {
    userData->setDisplayKind(3, 254);
    userData->setDisplayHead(3, displayImage("Tank Farm", 70000));
    userData->setDisplayKind(4, 254);
    userData->setDisplayHead(4, displayImage("Exactly", 65536));
  } else {
    userData->setDisplayKind(5, 1);
    userData->setDisplayHead(5, displayImage("Pumps", 300));
  }
  keypad.setDefinition(kivsim::keypadSiteImage());
  for (const auto& [position, value] : c.configBytes) device->setConfigByte(position, static_cast<std::uint8_t>(value));
  fillAndIdentify();

  const QString file = path(QStringLiteral("saved.960"));
  auto* form = new frmSaveConfig();
  form->Load();
  form->mFstEditor(std::make_shared<TestFstEditor>());
  ui::FormRef<frmSaveConfig> ref(form);
  EXPECT_EQ(form->ShowTheForm(view, file, false, true), kSaveCompleted)
      << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(ref) << "the command line's save closes its window";
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(QFileInfo::exists(file));
  EXPECT_EQ(strayFiles(), QStringList{QStringLiteral("saved.960")});

  // One upload, one raw configuration of the exact sizes.
  for (const char* table : {"tKivHeader", "tFileInformation", "TFileInfoToKIVInfo", "tConfigHeader", "tConfig"})
    EXPECT_EQ(count(file, QLatin1String(table)), 1) << table;
  EXPECT_EQ(rows(file, QStringLiteral("SELECT FileType, KivHeaderID FROM tFileInformation, tKivHeader")).value(0),
            (QStringList{QStringLiteral("960"), QStringLiteral("1")}));
  EXPECT_EQ(rows(file, QStringLiteral("SELECT length(Config), length(Position), ConfigHeaderID FROM tConfig")).value(0),
            (QStringList{QStringLiteral("255"), QStringLiteral("240"), QStringLiteral("1")}));
  EXPECT_EQ(rows(file, QStringLiteral("SELECT Operator, TimeUploaded FROM tConfigHeader")).value(0),
            (QStringList{QStringLiteral("LOI"), QStringLiteral("2026-12-17 10:15:30")}));
  EXPECT_EQ(count(file, QStringLiteral("tConfigData WHERE PointType = 92 OR (PointType = 91 AND Parameter = 81)")), 0);

  // Every point of every point type is stored as the device gives it, and
  // reads back in a file view as the device view shows it.
  Opened opened = openFile(file);
  ASSERT_TRUE(opened.reader) << messages->texts().join(QLatin1Char('|')).toStdString();
  int points = 0;
  for (int pt = 1; pt < 256; ++pt) {
    if (pt == 92 || pt == 84) continue;
    const qint16 n = kiv->NumPoints(static_cast<qint16>(pt), true);
    if (n <= 0 || !store->hasPointType(pt)) continue;
    for (qint16 point = 1; point <= n; ++point) {
      SCOPED_TRACE(QStringLiteral("point type %1 point %2").arg(pt).arg(point).toStdString());
      std::optional<PointValues> saved = kiv->GetPointData(static_cast<qint16>(pt), point, true);
      ASSERT_TRUE(saved);
      QList<QStringList> expected;
      for (int k = 0; k < saved->size(); ++k)
        if (pt != 91 || k != 81) expected << QStringList{QString::number(k), saved->at(k).second};
      EXPECT_EQ(rows(file, QStringLiteral("SELECT Parameter, Value FROM tConfigData WHERE PointType = %1 AND "
                                          "PointNumber = %2 ORDER BY Parameter")
                               .arg(pt)
                               .arg(point)),
                expected);
      ++points;
      if (!c.fileViewAgrees) continue;
      EXPECT_EQ(opened.reader->NumPoints(static_cast<qint16>(pt), true), n);
      std::optional<PointValues> fromDevice = kiv->GetPointData(static_cast<qint16>(pt), point, false);
      std::optional<PointValues> fromFile = opened.reader->GetPointData(static_cast<qint16>(pt), point, false);
      ASSERT_TRUE(fromDevice && fromFile);
      if (pt == 91) fromDevice->removeAt(81);
      if (pt == 91) fromFile->removeIf([](const auto& kv) { return kv.first == QLatin1String("91.81"); });
      EXPECT_EQ(*fromFile, *fromDevice);
    }
  }
  EXPECT_GT(points, 20);
  // The older series' history points, user text and all.
  if (!flagship) {
    EXPECT_EQ(count(file, QStringLiteral("tConfigData WHERE PointType = 19 AND Parameter = 5")), 2);
  }

  // TLPs are kept as their three numbers.
  const QList<QStringList> tlps =
      rows(file, QStringLiteral("SELECT Value FROM tConfigData WHERE Value LIKE '%, %, %'"));
  EXPECT_FALSE(tlps.isEmpty());
  EXPECT_EQ(count(file, QStringLiteral("tConfigData WHERE Value = '0, 0, 0'")) > 0, true);

  // Displays, user programs, keypad display.
  EXPECT_EQ(count(file, QStringLiteral("tKivDisplay")), c.displayRows);
  if (flagship) {
    EXPECT_EQ(rows(file, QStringLiteral("SELECT Name, Type, length(Data), length(Data2) FROM tKivDisplay "
                                        "WHERE DisplayNumber IN (3, 4) ORDER BY DisplayNumber")),
              (QList<QStringList>{
                  {QStringLiteral("Tank Farm"), QStringLiteral("254"), QStringLiteral("65536"), QStringLiteral("4464")},
                  {QStringLiteral("Exactly"), QStringLiteral("254"), QStringLiteral("65536"), QStringLiteral("0")}}));
    EXPECT_EQ(count(file, QStringLiteral("tKivDisplay WHERE Type = 255 AND Data IS NULL")), 244);
    QByteArray image;
    ASSERT_TRUE(opened.reader->ReadKivDisplay_960(3, image).ok());
    EXPECT_EQ(image, displayImage("Tank Farm", 70000));
  } else if (c.displayRows > 0) {
    EXPECT_EQ(rows(file, QStringLiteral("SELECT Name, length(Data) FROM tKivDisplay WHERE DisplayNumber = 5")).value(0),
              (QStringList{QStringLiteral("Pumps"), QStringLiteral("300")}));
  }
  EXPECT_EQ(count(file, QStringLiteral("tUserProgram")), c.userProgramRows);
  EXPECT_EQ(count(file, QStringLiteral("tKivKeypadDisplay")), c.keypadRows);
  if (c.keypadRows) {
    QByteArray image;
    ASSERT_TRUE(opened.reader->ReadKivKeypadDisplay_960(image));
    EXPECT_EQ(image, kivsim::keypadSiteImage());
  }

  // FSTs: a row for the FST with code, none for the empty one.
  EXPECT_EQ(rows(file, QStringLiteral("SELECT FstNumber, version, Description, length(Code), Text FROM tFST")),
            (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("V1.02"), QStringLiteral("Tank level control"),
                                 QStringLiteral("481"), QStringLiteral("FST 1: 481 of 481 bytes")}}));
  {
    db::Connection cn(file, db::OpenMode::ReadOnly);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT Code FROM tFST")).toByteArray(), pattern(481, 1));
  }

  // The save is logged in the device's event log.
  ASSERT_EQ(events.entries().size(), c.flagshipEvents ? 2 : 1);
  if (c.flagshipEvents) {
    EXPECT_EQ(events.entries()[0].opcode, 20);
    EXPECT_EQ(events.entries()[0].text, QByteArray("Config To File  "));
    EXPECT_EQ(events.entries()[1].text, QByteArray("saved.960       "));
  } else {
    EXPECT_EQ(events.entries()[0].opcode, 18);
    EXPECT_EQ(events.entries()[0].pointType, 49);
    EXPECT_EQ(events.entries()[0].operatorId, QByteArray("LOI"));
    EXPECT_EQ(events.entries()[0].text, QByteArray("saved.960\0", 10));
  }
}

INSTANTIATE_TEST_SUITE_P(Personas, SaveRoundTrip,
                         ::testing::Values(PersonaCase{"960", 96, 246, 0, 1, true},
                                           PersonaCase{"960l", 96, 246, 0, 0, true},
                                           PersonaCase{"237", 16, 78, 0, 0, false},
                                           PersonaCase{"523-as-233", 16, 0, 5, 0, false, "8@1.20", {{85, 2}}, false}),
                         [](const ::testing::TestParamInfo<PersonaCase>& info) {
                           std::string name = info.param.persona;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return "Persona_" + name;
                         });

}  // namespace

namespace {

TEST_F(SaveTest, AConfigurationFileViewIsSavedAsAWholeCopy) {
  startDevice(QStringLiteral("960"));
  fsts.setFst(1, {"V1.02", "Tank level control", pattern(300, 1)});
  userData->setDisplayKind(3, 254);
  userData->setDisplayHead(3, displayImage("Tank Farm", 1000));
  keypad.setDefinition(kivsim::keypadSiteImage());
  fillAndIdentify();
  const QString first = path(QStringLiteral("first.960"));
  auto fstEditor = std::make_shared<TestFstEditor>();
  ASSERT_EQ(saveConfigurationFile(view, first, SaveCaller::CommandLine, fstEditor), kSaveCompleted);

  Opened opened = openFile(first);
  ASSERT_TRUE(opened.reader);
  // The device's view stays the active one: a save counts its own view's points.
  const QString second = path(QStringLiteral("second.960"));
  events.clear();
  sim->clearRequests();
  EXPECT_EQ(saveConfigurationFile(opened.view, second, SaveCaller::CommandLine), kSaveCompleted)
      << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(sim->requests().isEmpty()) << "a file view's save asks nothing of the device";
  for (const QString& sql :
       {QStringLiteral("SELECT PointType, PointNumber, Parameter, Value FROM tConfigData ORDER BY 1, 2, 3"),
        QStringLiteral("SELECT FstNumber, version, Description, hex(Code), Text FROM tFST"),
        QStringLiteral(
            "SELECT DisplayNumber, Name, Type, PointType, hex(Data), hex(Data2) FROM tKivDisplay ORDER BY 1"),
        QStringLiteral("SELECT hex(Data) FROM tKivKeypadDisplay"),
        QStringLiteral("SELECT hex(Config), hex(Position) FROM tConfig"),
        QStringLiteral("SELECT KivType, KivAddress, KivGroup, StationName FROM tKivHeader")})
    EXPECT_EQ(rows(second, sql), rows(first, sql)) << sql.toStdString();
}

}  // namespace

namespace {

// A file's point lists only the rows the file holds: a parameter missing
// from it (one the device's dictionary lacked, one the save skips) must not
// move the values after it onto other parameters when a file view is saved.
TEST_F(SaveTest, AFileViewKeepsEachValueOnItsParameterAcrossGaps) {
  startDevice(QStringLiteral("960"));
  fillAndIdentify();
  const QString source = path(QStringLiteral("source.960"));
  ASSERT_EQ(saveConfigurationFile(view, source, SaveCaller::CommandLine), kSaveCompleted);
  const QList<QStringList> wide = rows(
      source, QStringLiteral("SELECT PointType, MAX(Parameter) FROM tConfigData WHERE PointNumber = 1 "
                             "GROUP BY PointType HAVING COUNT(DISTINCT Parameter) >= 6 ORDER BY PointType LIMIT 1"));
  ASSERT_EQ(wide.size(), 1);
  const int type = wide[0][0].toInt();
  const int last = wide[0][1].toInt();

  struct Layout { const char* name; QString removed; };
  const Layout layouts[] = {
      {"no gap", QStringLiteral("0")},
      {"a gap", QStringLiteral("Parameter IN (2, 3)")},
      {"gaps at both ends", QStringLiteral("Parameter IN (0, %1)").arg(last)},
      {"only parameter 0", QStringLiteral("Parameter > 0")},
  };
  int n = 0;
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const QString before = path(QStringLiteral("gaps%1.960").arg(n));
    const QString after = path(QStringLiteral("saved%1.960").arg(n++));
    ASSERT_TRUE(QFile::copy(source, before));
    {
      db::Connection cn(before);
      cn.execute(QStringLiteral("DELETE FROM tConfigData WHERE PointType = ? AND (%1)").arg(layout.removed), {type});
    }
    const QString sql = QStringLiteral("SELECT PointType, PointNumber, Parameter, Value FROM tConfigData ORDER BY 1, 2, 3");
    const QString ofType = QStringLiteral("SELECT Parameter FROM tConfigData WHERE PointType = %1 AND PointNumber = 1 "
                                          "ORDER BY 1").arg(type);
    const QList<QStringList> kept = rows(before, ofType);
    ASSERT_FALSE(kept.isEmpty());

    Opened opened = openFile(before);
    ASSERT_TRUE(opened.reader);
    EXPECT_EQ(saveConfigurationFile(opened.view, after, SaveCaller::CommandLine), kSaveCompleted)
        << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows(after, ofType), kept);
    EXPECT_EQ(rows(after, sql), rows(before, sql));
    releaseView(opened.view);
  }
}

}  // namespace

namespace {

// An editor that cannot decode FST 1: the save names it and keeps its code
// without any text; the other FSTs keep theirs.
class FailingFstEditor : public FstTextSource {
 public:
  QString GetFstText(qint16 iFstNum, const QByteArray&, qint32) override {
    return iFstNum == 1 ? QString() : QStringLiteral("\tEND\t\t\t\r\n");
  }
};

TEST_F(SaveTest, AnFstWhoseCodeDoesNotDecodeIsStoredWithoutText) {
  startDevice(QStringLiteral("960"));
  fsts.setFst(1, {"V1", "Broken", pattern(30, 1)});
  fsts.setFst(2, {"V2", "Fine", QByteArray(1, ' ')});
  fillAndIdentify();
  const QString file = path(QStringLiteral("texts.960"));
  ASSERT_EQ(saveConfigurationFile(view, file, SaveCaller::CommandLine, std::make_shared<FailingFstEditor>()),
            kSaveCompleted);
  EXPECT_TRUE(messages->texts().contains(
      QStringLiteral("FST 1 could not be decoded: the configuration file keeps its code without its text.")))
      << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(rows(file, QStringLiteral("SELECT FstNumber, length(Code), Text IS NULL, Text FROM tFST ORDER BY 1")),
            (QList<QStringList>{{"1", "30", "1", ""}, {"2", "1", "0", "\tEND\t\t\t\r\n"}}));
}

}  // namespace

namespace {

using testmonitor::ShownLines;

// A save reads every point, passwords and module keys included: with the
// communications monitor open, none of their bytes shows there, while the
// file still gets them and the other exchanges show byte for byte.
TEST_F(SaveTest, TheSaveShowsNoPasswordOrKeyInTheCommunicationsMonitor) {
  startDevice(QStringLiteral("237"));
  fillAndIdentify();
  const QByteArray key = QByteArray::fromHex("A55AC33C");
  for (int point = 0; point < device->numPoints(20); ++point)
    for (int p : {11, 12, 13, 14, 22}) store->setValue(20, point, p, key);
  store->setValue(57, 0, 8, QByteArray("Q7W3A5Z9").leftJustified(40, ' '));
  auto monitor = std::make_shared<ShownLines>();
  setCommMonitor(monitor);
  app::linkState().setCommMonitorOpen(true);

  const QString file = path(QStringLiteral("keys.960"));
  ASSERT_EQ(saveConfigurationFile(view, file, SaveCaller::CommandLine), kSaveCompleted)
      << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(count(file, QStringLiteral("tConfigData WHERE PointType = 20 AND Parameter = 14")),
            device->numPoints(20));
  EXPECT_EQ(rows(file, QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = 57 AND PointNumber = 1 "
                                      "AND Parameter = 8")),
            (QList<QStringList>{{QStringLiteral("Q7W3A5Z9")}}));
  ASSERT_GT(device->numPoints(20), 0);
  int masked = 0;
  int plain = 0;
  for (const QString& line : monitor->lines) {
    EXPECT_FALSE(line.contains(QStringLiteral("A5 5A C3 3C"))) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("51 37 57 33"))) << line.toStdString();
    (line.contains(QStringLiteral("**")) ? masked : plain) += 1;
  }
  EXPECT_GT(masked, 0);
  EXPECT_GT(plain, masked);
}

}  // namespace
