// The RTD input form on the simulated flagship device: what it shows and
// offers by device type, version and view, the dispatcher's screen function
// opening it, the scan-mode read of the calibration page on entering it and
// when that read fails, leaving the page, Verify and Calibrate handing the
// point to the calibration dialog's stand-in with or without a report file,
// two reports in a row, a failed device header leaving no copy behind, and
// the refusals of a read-only form and of a configuration file.
#include "calibration_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "db/connection.h"
#include "forms/points/frm_rtd_960.h"
#include "forms/window_ids.h"
#include "sim_rtd.h"

using namespace formstest;

namespace {

constexpr qint16 kRtd = 106;
constexpr int kScanMode = 2;
const QString kReportQuestion = QStringLiteral("Do you want to create a calibration report file?");
const QString kScanModeFailed = QStringLiteral("Request to read scan mode FAILED.");

class RtdForm : public CalibrationFormsTest {
 protected:
  // A device of the type and version with three RTD inputs of a running
  // site: the first and third on scan (mode 1), the second off scan (0).
  void connectTo(qint16 kivType, const char* version = "3.30") {
    connect({kivType, QString::fromLatin1(version)}, {{kRtd, 3}});
    kivsim::fillRtdSite(*device, *store);
    setValue(kRtd, 1, 0, textBytes("MTR TEMP"));
    setValue(kRtd, 2, 0, textBytes("TANK TEMP"));
    setValue(kRtd, 3, 0, textBytes("ROOM TEMP"));
    sim->clearRequests();
  }

  qint64 scanModeOnDevice(qint16 point) const {
    const QByteArray b = value(kRtd, point, kScanMode);
    qint64 v = 0;
    for (int i = b.size() - 1; i >= 0; --i) v = (v << 8) | static_cast<quint8>(b[i]);
    return v;
  }

  // The stand-in of the shared calibration dialog.
  RecordingCalibrationDialog& standIn() const { return CalibrationFormsTest::standIn(win::frmCalibrate_230); }

  int timesAsked(const QString& text) const {
    int n = 0;
    for (const ui::Message& m : messages->messages)
      if (m.text == text) ++n;
    return n;
  }

  // The scan-mode reads (opcode 180) the device answered since the last clear.
  int reads() const { return static_cast<int>(requestOpcodes().count(180)); }

  // Verify or Calibrate with the report question answered: a path to make a
  // report there, or none (No).
  void run(frmRTD_960& f, int button, const QString& report = QString()) {
    if (report.isEmpty()) {
      messages->queueAnswer(ui::Answer::No);
    } else {
      messages->queueAnswer(ui::Answer::Yes);
      messages->queueFileName(report);
    }
    f.cmdButton_Click(button);
  }

  QString folder(const QString& name) const {
    const QString path = QDir(dir.path()).filePath(name);
    QDir(path).removeRecursively();
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
  }
  static QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }
};

// --- what the form shows and offers ---------------------------------------------------

struct LayoutCase {
  qint16 kivType;
  const char* version;
  bool zeroShift;
};

TEST_F(RtdForm, TheZeroShiftAndTheCalibrationPageFollowTheDeviceTypeVersionAndView) {
  const LayoutCase cases[] = {
      {6, "2.02", false}, {6, "3.00", true},  {6, "3.30", true},  {11, "1.00", false},
      {11, "1.10", false}, {11, "1.12", true}, {11, "2.20", true}, {15, "1.00", true},
      {15, "1.20", true},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.kivType) + " " + c.version);
    connectTo(c.kivType, c.version);
    auto* f = open<frmRTD_960>();
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(f->Caption(), QStringLiteral("RTD Input"));
    EXPECT_EQ(f->TextBox(20).Visible(), c.zeroShift);
    EXPECT_EQ(BoundForm::rowCaption(f->TextBox(20)), QStringLiteral("&Zero Shift :"));
    // An online device offers the calibration page, with Verify and Calibrate.
    EXPECT_TRUE(f->SSTab().TabEnabled(frmRTD_960::kCalibrationTab));
    EXPECT_TRUE(f->cmdButton(frmRTD_960::kButtonVerify).Enabled());
    EXPECT_TRUE(f->cmdButton(frmRTD_960::kButtonCalibrate).Enabled());
    // The boxes the device fills in stay display only; the others are edited.
    for (int box : {3, 4, 5, 8, 9, 10, 11, 12, 19}) EXPECT_TRUE(f->TextBox(box).Locked()) << box;
    for (int box : {0, 1, 2, 6, 7, 13, 14, 15, 16, 17, 18}) EXPECT_FALSE(f->TextBox(box).Locked()) << box;
    f->Unload();
  }
}

TEST_F(RtdForm, TheFirstPointIsShownAsTheSiteHasIt) {
  connectTo(6);
  auto* f = open<frmRTD_960>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->ComboBox(0).ListCount(), 3);
  EXPECT_EQ(f->tagBox().Text().trimmed(), QStringLiteral("MTR TEMP"));
  EXPECT_EQ(&f->tagBox(), &f->TextBox(6));
  EXPECT_EQ(f->TextBox(1).Text().trimmed(), QStringLiteral("DEG F"));
  EXPECT_DOUBLE_EQ(f->TextBox(0).Text().toDouble(), 60.25);
  EXPECT_EQ(f->TextBox(12).Text(), f->TextBox(0).Text());
  EXPECT_TRUE(f->OptionButton(12).Value());  // Deg F
  EXPECT_TRUE(f->OptionButton(0).Value());   // scanning enabled
  EXPECT_TRUE(f->OptionButton(6).Value());   // alpha 0.00385
  EXPECT_EQ(f->TextBox(5).Text(), QStringLiteral("High Alarm"));
  EXPECT_EQ(f->TextBox(5).BackColor(), ui::kColorRed);
  EXPECT_EQ(f->TextBox(19).Text(), QStringLiteral("4"));
  // The third point reads in degrees Celsius.
  f->ComboBox(0).setListIndex(2);
  EXPECT_EQ(f->tagBox().Text().trimmed(), QStringLiteral("ROOM TEMP"));
  EXPECT_TRUE(f->OptionButton(13).Value());
  EXPECT_TRUE(f->TextBox(5).Text().isEmpty());
}

TEST_F(RtdForm, TheScanPeriodTakesDigitsAndOneDecimalSeparatorOfTheLocale) {
  connectTo(6);
  auto* f = open<frmRTD_960>();
  ASSERT_TRUE(f);
  struct Case {
    QLocale::Language language;
    const char* text;
    char key;
    bool kept;
  };
  const Case cases[] = {
      {QLocale::C, "1", '.', true},        {QLocale::C, "1.", '5', true},       {QLocale::C, "1.5", '.', false},
      {QLocale::C, "1", ',', false},       {QLocale::C, "1", 'a', false},       {QLocale::C, "1", '-', false},
      {QLocale::C, "1", '\b', true},       {QLocale::German, "1", ',', true},   {QLocale::German, "1", '.', false},
      {QLocale::German, "1,5", ',', false},
  };
  ui::TextBox& box = f->TextBox(2);
  for (const Case& c : cases) {
    QLocale::setDefault(QLocale(c.language));
    box.setText(QString::fromLatin1(c.text));
    box.setSelStart(static_cast<int>(box.Text().size()));
    box.setSelLength(0);
    int key = c.key;
    box.raiseKeyPress(key);
    EXPECT_EQ(key, c.kept ? int(c.key) : 0) << c.text << " key " << c.key;
  }
  QLocale::setDefault(QLocale::c());
}

TEST_F(RtdForm, TheScreenFunctionOfRtdInputsOpensTheFormOnEachFlagshipType) {
  for (qint16 type : {6, 11, 15}) {
    ScreenForm* screen = window->registry().form(window->registry().slot(type, 35));
    ASSERT_TRUE(screen) << type;
    EXPECT_EQ(screen->formName(), QStringLiteral("frmRTD_960")) << type;
    EXPECT_EQ(window->registry().slot(type, 35), kSlotRtd960) << type;
  }
  // The dispatcher opens it modally on the active view's point.
  connectTo(15, "1.20");
  for (int row = 0; row < 2; ++row) for (int sf = 0; sf < app::kScreenFunctionCount; ++sf) app::session().setScreenAccess(row, sf, 0);
  app::session().setAccessLevel(3);
  auto* screen = dynamic_cast<PointScreen*>(window->registry().form(kSlotRtd960));
  ASSERT_TRUE(screen);
  bool seen = false;
  // Acts on the modal form once it shows, idle after its first read; no
  // look is left to run once the dispatcher has returned.
  auto stopped = std::make_shared<bool>(false);
  std::function<void()> whenShown;
  whenShown = [&, stopped] {
    PointForm* f = screen->openForm();
    if (!f || !f->isVisible() || f->busy()) {
      after(10, [stopped, &whenShown] {
        if (!*stopped) whenShown();
      });
      return;
    }
    seen = true;
    EXPECT_EQ(f->Name(), QStringLiteral("frmRTD_960"));
    EXPECT_EQ(f->parentView(), view.get());
    EXPECT_EQ(f->tagBox().Text().trimmed(), QStringLiteral("TANK TEMP"));
    f->cmdButton_Click(kButtonCancel);
  };
  after(0, whenShown);
  window->ShowTheForm(35, 2);
  *stopped = true;
  EXPECT_TRUE(seen);
  EXPECT_FALSE(screen->openForm());
}

// --- the calibration page ---------------------------------------------------------------

TEST_F(RtdForm, EnteringTheCalibrationPageReadsTheScanModeAndLeavingItFreesThePointList) {
  struct Case {
    const char* name;
    qint16 point;  // 1 on scan, 2 off scan
    bool readOnly;
    bool verifyEnabled;
  };
  for (const Case& c : {Case{"on scan", 1, false, true}, Case{"off scan", 2, false, true},
                        Case{"read-only, on scan", 1, true, false}, Case{"read-only, off scan", 2, true, false}}) {
    SCOPED_TRACE(c.name);
    connectTo(6);
    ASSERT_EQ(scanModeOnDevice(c.point), c.point == 1 ? 1 : 0);
    auto* f = open<frmRTD_960>(c.point, c.readOnly);
    ASSERT_TRUE(f);
    f->SSTab().setTab(frmRTD_960::kCalibrationTab);
    EXPECT_EQ(reads(), 1);
    EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(f->ComboBox(0).Enabled());
    EXPECT_FALSE(f->cmdButton(PointForm::kButtonAutoScan).Enabled());
    EXPECT_FALSE(f->cmdButton(kButtonCopy).Enabled());
    // Scan mode 1 never disables Verify and Calibrate; read-only mode always does.
    EXPECT_EQ(f->cmdButton(frmRTD_960::kButtonVerify).Enabled(), c.verifyEnabled);
    EXPECT_EQ(f->cmdButton(frmRTD_960::kButtonCalibrate).Enabled(), c.verifyEnabled);
    EXPECT_FALSE(f->busy());
    EXPECT_FALSE(wroteSomething());

    f->SSTab().setTab(3);
    EXPECT_TRUE(f->ComboBox(0).Enabled());
    EXPECT_TRUE(f->cmdButton(PointForm::kButtonAutoScan).Enabled());
    // Copy is an editing command: read-only mode keeps it disabled.
    EXPECT_EQ(f->cmdButton(kButtonCopy).Enabled(), !c.readOnly);
    EXPECT_EQ(reads(), 1);
    // Another page reads nothing and frees nothing further.
    f->SSTab().setTab(0);
    EXPECT_EQ(reads(), 1);
    f->Unload();
  }
}

TEST_F(RtdForm, AFailedScanModeReadIsReportedAndKeepsOnlyThePointListLocked) {
  struct Case {
    const char* name;
    kivsim::Fault fault;
    int requests;  // requests the fault meets
  };
  const Case cases[] = {
      {"refused", {kivsim::FaultKind::ErrorReply, 3}, 1},
      // Every attempt of the exchange, its retries included, goes unanswered.
      {"lost", {kivsim::FaultKind::NoReply}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connectTo(6);
    auto* f = open<frmRTD_960>();
    ASSERT_TRUE(f);
    sim->injectFault(c.fault, c.requests);
    f->SSTab().setTab(frmRTD_960::kCalibrationTab);
    sim->clearFaults();
    ASSERT_EQ(messages->texts(), QStringList{kScanModeFailed});
    EXPECT_EQ(messages->messages[0].icon, ui::Icon::Warning);
    EXPECT_FALSE(f->ComboBox(0).Enabled());
    EXPECT_TRUE(f->cmdButton(PointForm::kButtonAutoScan).Enabled());
    EXPECT_TRUE(f->cmdButton(kButtonCopy).Enabled());
    EXPECT_TRUE(f->cmdButton(frmRTD_960::kButtonVerify).Enabled());
    EXPECT_TRUE(f->cmdButton(frmRTD_960::kButtonCalibrate).Enabled());
    EXPECT_FALSE(f->busy());
    // The point list stays locked until the page is left.
    f->cmdButton_Click(kButtonUpdate);
    EXPECT_FALSE(f->ComboBox(0).Enabled());
    f->SSTab().setTab(1);
    EXPECT_TRUE(f->ComboBox(0).Enabled());
    // The next entry reads again, and this time succeeds.
    messages->clear();
    f->SSTab().setTab(frmRTD_960::kCalibrationTab);
    EXPECT_TRUE(messages->messages.empty());
    EXPECT_FALSE(f->cmdButton(PointForm::kButtonAutoScan).Enabled());
    f->Unload();
  }
}

TEST_F(RtdForm, TheScanModeReadRunsBusyAClosePressedMeanwhileIsRefused) {
  connectTo(6);
  sim->setBaudRate(1200);
  auto* f = open<frmRTD_960>();
  ASSERT_TRUE(f);
  ui::FormRef<frmRTD_960> ref(f);
  bool busyDuringRead = false;
  bool closeRefused = false;
  after(20, [&] {
    busyDuringRead = f->busy();
    closeRefused = !f->Unload();
  });
  f->SSTab().setTab(frmRTD_960::kCalibrationTab);
  EXPECT_TRUE(busyDuringRead);
  EXPECT_TRUE(closeRefused);
  ASSERT_TRUE(ref);
  EXPECT_FALSE(f->busy());
  EXPECT_FALSE(f->cmdButton(PointForm::kButtonAutoScan).Enabled());
}

TEST_F(RtdForm, WhileAutoScanRunsTheCalibrationPageCannotBeEntered) {
  connectTo(6);
  auto* f = open<frmRTD_960>();
  ASSERT_TRUE(f);
  f->cmdButton_Click(PointForm::kButtonAutoScan);
  ASSERT_EQ(f->mScanMode, 1);
  EXPECT_FALSE(f->SSTab().TabEnabled(frmRTD_960::kCalibrationTab));
  f->cmdButton_Click(PointForm::kButtonAutoScan);
  ASSERT_EQ(f->mScanMode, 0);
  EXPECT_TRUE(f->SSTab().TabEnabled(frmRTD_960::kCalibrationTab));
  // A scan started on the page after its read failed keeps the point list
  // and Copy locked when the page is left, and the page cannot be entered again.
  sim->injectFault({kivsim::FaultKind::ErrorReply, 3});
  f->SSTab().setTab(frmRTD_960::kCalibrationTab);
  ASSERT_TRUE(asked(kScanModeFailed));
  f->cmdButton_Click(PointForm::kButtonAutoScan);
  ASSERT_EQ(f->mScanMode, 1);
  f->SSTab().setTab(0);
  EXPECT_FALSE(f->ComboBox(0).Enabled());
  EXPECT_FALSE(f->cmdButton(kButtonCopy).Enabled());
  EXPECT_TRUE(f->cmdButton(PointForm::kButtonAutoScan).Enabled());
  EXPECT_FALSE(f->SSTab().TabEnabled(frmRTD_960::kCalibrationTab));
  f->cmdButton_Click(PointForm::kButtonAutoScan);
  EXPECT_TRUE(f->ComboBox(0).Enabled());
  EXPECT_TRUE(f->SSTab().TabEnabled(frmRTD_960::kCalibrationTab));
}

// --- Verify and Calibrate -------------------------------------------------------------

TEST_F(RtdForm, VerifyAndCalibrateHandTheSelectedPointToTheSharedDialog) {
  connectTo(11, "2.20");
  auto* f = open<frmRTD_960>();
  ASSERT_TRUE(f);
  // The second point, chosen in the list; it is off scan.
  f->ComboBox(0).setListIndex(1);
  f->SSTab().setTab(frmRTD_960::kCalibrationTab);
  RecordingCalibrationDialog& dialog = standIn();
  dialog.showings.clear();
  EXPECT_EQ(dialog.dialogName(), QStringLiteral("frmCalibrate_230"));

  run(*f, frmRTD_960::kButtonVerify);
  // Yes to the question, then the save dialog is cancelled: no report either.
  messages->queueAnswer(ui::Answer::Yes);
  f->cmdButton_Click(frmRTD_960::kButtonCalibrate);
  EXPECT_EQ(timesAsked(kReportQuestion), 2);
  ASSERT_EQ(messages->fileDialogs.size(), 1u);
  EXPECT_TRUE(messages->fileDialogs[0].filter.contains(QStringLiteral("Calibration Report File (*.960)")));
  ASSERT_EQ(dialog.showings.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const RecordingCalibrationDialog::Showing& s = dialog.showings[i];
    EXPECT_EQ(s.calibrationType, i == 0 ? 2 : 0);
    EXPECT_EQ(s.pointType, 106);
    EXPECT_EQ(s.pointNumber, 2);
    EXPECT_EQ(s.calibrationPoint, 5);
    EXPECT_EQ(s.tag.trimmed(), QStringLiteral("TANK TEMP"));
    EXPECT_FALSE(s.createReport);
    EXPECT_FALSE(s.reportOpen);
    EXPECT_EQ(s.view, view.get());
  }
  EXPECT_EQ(f->mCalDialog, &dialog);
  EXPECT_FALSE(f->mWantCalReport);
  // The form stays open, idle, on its page.
  EXPECT_FALSE(f->busy());
  EXPECT_EQ(f->SSTab().Tab(), frmRTD_960::kCalibrationTab);
  EXPECT_FALSE(wroteSomething());

  // Closing the form unloads the dialog it used.
  dialog.unloads = 0;
  f->Unload();
  EXPECT_EQ(dialog.unloads, 1);
}

TEST_F(RtdForm, TwoReportsInARowEachGetTheirOwnFileAndHeaderRow) {
  connectTo(6);
  auto* f = open<frmRTD_960>();
  ASSERT_TRUE(f);
  f->SSTab().setTab(frmRTD_960::kCalibrationTab);
  const QString reports = folder(QStringLiteral("reports"));
  const QString first = QDir(reports).filePath(QStringLiteral("verify.960"));
  const QString second = QDir(reports).filePath(QStringLiteral("calibrate.960"));
  RecordingCalibrationDialog& dialog = standIn();
  dialog.showings.clear();
  std::vector<std::weak_ptr<db::Connection>> handed;
  dialog.whileShown = [&](RecordingCalibrationDialog& d) { handed.push_back(d.m_cnCalReport); };

  run(*f, frmRTD_960::kButtonVerify, first);
  EXPECT_TRUE(f->mWantCalReport);
  EXPECT_EQ(f->mCalReportFile, first);
  run(*f, frmRTD_960::kButtonCalibrate, second);
  dialog.whileShown = nullptr;

  ASSERT_EQ(dialog.showings.size(), 2u);
  ASSERT_EQ(handed.size(), 2u);
  const QString paths[] = {QFileInfo(first).absoluteFilePath(), QFileInfo(second).absoluteFilePath()};
  for (size_t i = 0; i < 2; ++i) {
    const RecordingCalibrationDialog::Showing& s = dialog.showings[i];
    EXPECT_TRUE(s.createReport);
    EXPECT_TRUE(s.reportOpen);
    EXPECT_EQ(s.reportFile, paths[i]);
    EXPECT_GT(s.headerId, 0);
  }
  // The dialog owns the report it is handed: the first is closed once the second run takes its place.
  EXPECT_TRUE(handed[0].expired());
  EXPECT_FALSE(handed[1].expired());
  EXPECT_EQ(filesIn(reports), (QStringList{QStringLiteral("calibrate.960"), QStringLiteral("verify.960")}));

  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(paths[i].toStdString());
    db::Connection report(paths[i], db::OpenMode::ReadOnly);
    EXPECT_EQ(report.scalar(QStringLiteral("SELECT COUNT(*) FROM tKivHeader")).toLongLong(), 1);
    EXPECT_EQ(report.scalar(QStringLiteral("SELECT COUNT(*) FROM tMeterCalibrationHeader")).toLongLong(), 1);
    const qint64 kivHeaderId = report.scalar(QStringLiteral("SELECT KivHeaderID FROM tKivHeader")).toLongLong();
    auto column = [&](const char* name) {
      return report.scalar(QStringLiteral("SELECT %1 FROM tMeterCalibrationHeader").arg(QLatin1String(name)));
    };
    EXPECT_EQ(column("MeterCalibrationHeaderID").toLongLong(), dialog.showings[i].headerId);
    EXPECT_EQ(column("KivHeaderID").toLongLong(), kivHeaderId);
    EXPECT_EQ(column("MeterPoint").toString().trimmed(), QStringLiteral("MTR TEMP"));
    EXPECT_EQ(column("MeterDescription").toString(), QStringLiteral("RTD Input"));
    EXPECT_EQ(column("Operator").toString(), QStringLiteral("LOI"));
    for (const char* c : {"DiffCalPoint", "LowDpCalPoint", "StaticCalPoint", "TempCalPoint"})
      EXPECT_EQ(column(c).toString(), QStringLiteral("0")) << c;
  }

  // A run without a report that follows closes the one the dialog held.
  run(*f, frmRTD_960::kButtonVerify);
  EXPECT_TRUE(handed[1].expired());
  ASSERT_EQ(dialog.showings.size(), 3u);
  EXPECT_FALSE(dialog.showings[2].reportOpen);
  EXPECT_EQ(dialog.showings[2].headerId, 0);
}

TEST_F(RtdForm, AFailedDeviceHeaderIsReportedAndLeavesNoCopyOfTheTemplate) {
  struct Case {
    const char* name;
    bool fileThereBefore;
    // Spoils the header step; the returned step mends it again.
    std::function<std::function<void()>()> spoil;
  };
  const Case cases[] = {
      {"header read refused", false,
       [this]() -> std::function<void()> {
         sim->injectFault({kivsim::FaultKind::ErrorReply, 3});
         return [] {};
       }},
      {"header read refused, a file there before", true,
       [this]() -> std::function<void()> {
         sim->injectFault({kivsim::FaultKind::ErrorReply, 3});
         return [] {};
       }},
      {"header write refused", false,
       [this]() -> std::function<void()> {
         const QString saved = gTemplateDbFile();
         const QString spoilt = QDir(dir.path()).filePath(QStringLiteral("no_header.mdb"));
         QFile::remove(spoilt);
         EXPECT_TRUE(QFile::copy(saved, spoilt));
         {
           db::Connection c(spoilt);
           c.execute(QStringLiteral("DROP TABLE tKivHeader"));
         }
         app::files().setTemplateDbFile(spoilt);
         return [saved] { app::files().setTemplateDbFile(saved); };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connectTo(6);
    auto* f = open<frmRTD_960>();
    ASSERT_TRUE(f);
    f->SSTab().setTab(frmRTD_960::kCalibrationTab);
    const QString reports = folder(QStringLiteral("failing"));
    const QString report = QDir(reports).filePath(QStringLiteral("report.960"));
    if (c.fileThereBefore) {
      QFile old(report);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("an older file");
    }
    RecordingCalibrationDialog& dialog = standIn();
    dialog.showings.clear();
    messages->clear();
    const std::function<void()> mend = c.spoil();
    run(*f, frmRTD_960::kButtonCalibrate, report);
    mend();

    EXPECT_TRUE(asked(QStringLiteral("The calibration report could not be made: writing the device header FAILED.\n"
                                     "File: ") +
                      QFileInfo(report).absoluteFilePath()))
        << messages->texts().join(QStringLiteral(" | ")).toStdString();
    // The run goes on without a report, and no copy of the template is left.
    ASSERT_EQ(dialog.showings.size(), 1u);
    EXPECT_FALSE(dialog.showings[0].createReport);
    EXPECT_FALSE(dialog.showings[0].reportOpen);
    EXPECT_FALSE(f->mWantCalReport);
    if (c.fileThereBefore) {
      EXPECT_EQ(filesIn(reports), QStringList{QStringLiteral("report.960")});
      QFile kept(report);
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
      EXPECT_EQ(kept.readAll(), QByteArray("an older file"));
    } else {
      EXPECT_TRUE(filesIn(reports).isEmpty()) << filesIn(reports).join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_FALSE(f->busy());

    // The next run makes its report.
    run(*f, frmRTD_960::kButtonCalibrate, report);
    ASSERT_EQ(dialog.showings.size(), 2u);
    EXPECT_TRUE(dialog.showings[1].createReport);
    EXPECT_TRUE(dialog.showings[1].reportOpen);
    f->Unload();
  }
}

// --- a configuration file -------------------------------------------------------------

TEST_F(RtdForm, OnAConfigurationFileApplyWritesThePointIntoTheFile) {
  // A device is connected too; the form works on the file all the same.
  connectTo(6);
  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
  b.configByte(cfgtest::flagshipCountIndex(kRtd), 2);
  for (int p = 1; p <= 2; ++p) {
    std::vector<QString> values{QStringLiteral("FILE RTD %1").arg(p), QStringLiteral("DEG F")};
    while (values.size() < 38) values.push_back(QStringLiteral("0"));
    b.point(kRtd, p, values);
  }
  const QString path = b.write(QDir(dir.path()).filePath(QStringLiteral("rtds.960")));
  {
    cfgtest::OpenedFile opened = cfgtest::openFileView(path, true);
    ASSERT_TRUE(opened.view);
    auto* f = open<frmRTD_960>(2, false, opened.view);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tagBox().Text(), QStringLiteral("FILE RTD 2"));
    f->tagBox().setText(QStringLiteral("SUMP TEMP"));
    f->OptionButton(10).setValue(true);  // Deg K
    f->TextBox(7).setText(QStringLiteral("2.5"));
    f->TextBox(16).setText(QStringLiteral("180"));
    f->cmdButton_Click(kButtonApply);
    EXPECT_FALSE(f->mDataChanged);
    EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(wroteSomething());
    closeForms();
    releaseView(opened.view);
  }
  cfgtest::OpenedFile again = cfgtest::openFileView(path, true);
  ASSERT_TRUE(again.view);
  TLP_List rows{{kRtd, 2, 0, {}}, {kRtd, 2, 37, {}}, {kRtd, 2, 5, {}}, {kRtd, 2, 27, {}}, {kRtd, 1, 0, {}}};
  ASSERT_EQ(again.view->Config()->GetParameterValues(rows), 0);
  releaseView(again.view);
  EXPECT_EQ(rows[0].Value.trimmed(), QStringLiteral("SUMP TEMP"));
  EXPECT_EQ(rows[1].Value.trimmed(), QStringLiteral("2"));
  EXPECT_DOUBLE_EQ(rows[2].Value.toDouble(), 2.5);
  EXPECT_DOUBLE_EQ(rows[3].Value.toDouble(), 180.0);
  EXPECT_EQ(rows[4].Value.trimmed(), QStringLiteral("FILE RTD 1"));
}

// --- refusals -----------------------------------------------------------------------------

TEST_F(RtdForm, AReadOnlyFormAndAConfigurationFileRefuseVerifyAndCalibrate) {
  connectTo(6);
  auto* readOnly = open<frmRTD_960>(1, true);
  ASSERT_TRUE(readOnly);
  readOnly->SSTab().setTab(frmRTD_960::kCalibrationTab);
  // Every read leaves them disabled.
  readOnly->cmdButton_Click(kButtonUpdate);
  EXPECT_FALSE(readOnly->cmdButton(frmRTD_960::kButtonVerify).Enabled());
  EXPECT_FALSE(readOnly->cmdButton(frmRTD_960::kButtonCalibrate).Enabled());

  // A configuration file never offers the calibration page.
  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
  b.configByte(cfgtest::flagshipCountIndex(kRtd), 1);
  std::vector<QString> values{QStringLiteral("FILE RTD"), QStringLiteral("DEG F")};
  while (values.size() < 38) values.push_back(QStringLiteral("0"));
  b.point(kRtd, 1, values);
  const QString path = QDir(dir.path()).filePath(QStringLiteral("rtd.960"));
  file = cfgtest::openFileView(b.write(path), true, false);
  ASSERT_TRUE(file.view);
  const QByteArray before = [&] {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }();
  auto* onFile = open<frmRTD_960>(1, false, file.view);
  ASSERT_TRUE(onFile);
  EXPECT_EQ(onFile->tagBox().Text().trimmed(), QStringLiteral("FILE RTD"));
  EXPECT_FALSE(onFile->SSTab().TabEnabled(frmRTD_960::kCalibrationTab));

  RecordingCalibrationDialog& dialog = standIn();
  dialog.showings.clear();
  sim->clearRequests();
  messages->clear();
  for (frmRTD_960* f : {readOnly, onFile}) {
    for (int button : {frmRTD_960::kButtonVerify, frmRTD_960::kButtonCalibrate}) f->cmdButton_Click(button);
    EXPECT_FALSE(f->busy());
  }
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(messages->fileDialogs.empty());
  EXPECT_TRUE(dialog.showings.empty());
  EXPECT_TRUE(requestOpcodes().isEmpty());
  QFile in(path);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  EXPECT_EQ(in.readAll(), before);
}

}  // namespace
