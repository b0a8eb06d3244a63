// The AI Calibration page of both analog input forms on the simulated
// device, whose analog inputs move while on scan: the scan-mode writes of
// a freeze and of putting the point back (page exit, point change, close),
// Freeze, Cancel and the close box during a live-value read on a slowed
// line, writes the device refuses, a point already off scan, the hand-over
// to the calibration dialog's stand-in, the calibration report file read
// back and each of its failures, the refusals of a read-only form and a file
// view, and the page drawn to a picture.
#include "calibration_fixture.h"
#include "common/layout_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db/connection.h"
#include "forms/window_ids.h"
#include "sim_live_values.h"

using namespace formstest;

namespace {

using kivsim::ScanModeWrite;

// The calibration page either analog input form holds.
AiCalibrationPage& pageOf(PointForm& f) {
  // Tries the flagship form with a pointer cast, which gives null on a mismatch. The reference
  // cast in the next line throws std::bad_cast instead, so a form that is neither type ends the
  // test there.
  if (auto* flagship = dynamic_cast<frmAnalogInput_960*>(&f)) return flagship->calibration();
  return dynamic_cast<frmAnalogInput&>(f).calibration();
}

// The device an analog input form works on, and how the form addresses it.
struct Target {
  const char* name;
  qint16 kivType;
  const char* version;
  // The key to the rest of the test code: 103 or not decides the form class, the parameter numbers
  // and the text box that shows the scan mode.
  int pointType;
  qint32 onScan;   // the scan mode the point starts with
  // The pairs differ by point type: 1 goes to 0 on type 103, while on type 3 16 goes to 144, which
  // is 16 with 128 added. A check written for one type therefore can't use the other's numbers.
  qint32 offScan;  // what the freeze writes
  ui::WindowId dialogWindow;
  const char* dialogName;
};

const Target k960{"960 form", 6, "3.30", 103, 1, 0, win::frmCalibrate_230, "frmCalibrate_230"};
const Target kOlder{"older form", 2, "1.20", 3, 16, 144, win::frmCalibrate_452, "frmCalibrate_452"};
// Shares point type and scan modes with kOlder but hands over to the same dialog window as k960,
// so the dialog can't be derived from the point type alone.
const Target kOlder237{"older form on the 237", 10, "1.30", 3, 16, 144, win::frmCalibrate_230,
                       "frmCalibrate_230"};

// Any type other than 103 is taken as type 3, so a target with a third point type needs its own
// branch here, in liveValueParameter and in openForm.
int scanModeParameter(const Target& t) { return t.pointType == 103 ? 2 : 15; }
int liveValueParameter(const Target& t) { return t.pointType == 103 ? 21 : 14; }

// Sets up a device for one Target at a time and looks at the outcome from two sides: writes()
// lists the scan-mode writes that were sent, scanModeOnDevice() reads what the device holds. A
// refused write shows up in the first and not in the second.
class AiCalibration : public CalibrationFormsTest {
 protected:
  void TearDown() override {
    // The mover is built on the device and the store, so it goes before the base class takes those
    // down.
    moving.reset();
    CalibrationFormsTest::TearDown();
  }

  // The device of the target with two analog inputs, the first on scan and
  // tagged "INLET", their live values moving.
  void connectTo(const Target& t) {
    // The tests call connectTo once per target in a loop, so the mover of the previous device is
    // dropped before a new connection is made.
    moving.reset();
    connect({t.kivType, QString::fromLatin1(t.version)}, {{t.pointType, 2}});
    // Type 3 inputs are also given an I/O position, which the client has to read before a form is
    // opened. The buffer is only scratch space; just the return code is checked.
    if (t.pointType == 3) {
      device->setIoPosition(0, 3);
      device->setIoPosition(1, 3);
      frame::Buffer rx{};
      int rxLen = 0;
      // A failing ASSERT in a helper returns from the helper only, so the test body goes on after
      // it with the failure recorded.
      ASSERT_EQ(kiv->ReadPointTypePosition(rx, rxLen), 0);
    }
    // Parameter 0 is the tag. Points count from 1 here, and "INLET" is the text that the dialog
    // and the report are later expected to carry.
    setValue(static_cast<qint16>(t.pointType), 1, 0, textBytes("INLET"));
    setValue(static_cast<qint16>(t.pointType), 2, 0, textBytes("OUTLET"));
    for (qint16 p : {1, 2}) setScanMode(t, p, t.onScan);
    moving = std::make_unique<kivsim::MovingAnalogInputs>(*device, *store, 250);
    // Drops the traffic of connecting, so that writes() and requestOpcodes() start with what the
    // form itself sends.
    sim->clearRequests();
  }

  // Sets the value from the device's side. The number of bytes comes from the store's definition
  // of the parameter, so the same call serves both point types.
  void setScanMode(const Target& t, qint16 point, qint32 mode) {
    const int parameter = scanModeParameter(t);
    setValue(static_cast<qint16>(t.pointType), point, static_cast<qint16>(parameter),
             intBytes(mode, store->parameter(t.pointType, parameter)->length));
  }
  // Puts the bytes together with the lowest first, starting from the last one: 90 00 in hex gives
  // 0, then 0 * 256 + 144 = 144. An empty value gives 0.
  qint64 scanModeOnDevice(const Target& t, qint16 point = 1) const {
    const QByteArray b = value(static_cast<qint16>(t.pointType), point, static_cast<qint16>(scanModeParameter(t)));
    qint64 v = 0;
    for (int i = b.size() - 1; i >= 0; --i) v = (v << 8) | static_cast<quint8>(b[i]);
    return v;
  }

  // Opens point 1 whatever the target. Both form classes come back as PointForm, which is why
  // pageOf has to cast to reach the page.
  PointForm* openForm(const Target& t, bool readOnly = false, std::shared_ptr<clsView> on = nullptr) {
    if (t.pointType == 103) return open<frmAnalogInput_960>(1, readOnly, std::move(on));
    return open<frmAnalogInput>(1, readOnly, std::move(on));
  }

  std::vector<ScanModeWrite> writes() const { return kivsim::scanModeWrites(*sim, *store); }
  // The middle field is the point counted from 0, so these lists describe writes to point 1 only.
  // A write to point 2 carries 1 there and has to be spelled out.
  static std::vector<ScanModeWrite> expected(const Target& t, std::initializer_list<qint32> values) {
    std::vector<ScanModeWrite> out;
    for (qint32 v : values) out.push_back({t.pointType, 0, v});
    return out;
  }

  // Freezes the point from the live reading: Freeze, then the next tick
  // freezes; the report question is answered with `report` (a path), or No.
  void freeze(PointForm& f, const QString& report = QString()) {
    // The answers are queued before the click because the question comes up during the tick,
    // inside runFor, where the test can't step in.
    if (report.isEmpty()) {
      messages->queueAnswer(ui::Answer::No);
    } else {
      // Queued in the order they are used: first the question, then the save dialog.
      messages->queueAnswer(ui::Answer::Yes);
      messages->queueFileName(report);
    }
    f.cmdButton_Click(AiCalibrationPage::kButtonFreeze);
    // Ticks are 1000 ms apart, so 1100 ms takes in the next one and leaves 100 ms for its reads
    // and the write.
    runFor(1100);
  }

  // Finds names that begin with a tilde. Hidden files are asked for explicitly because QDir leaves
  // them out otherwise.
  QStringList leftoverTemporaryFiles(const QString& folder) const {
    return QDir(folder).entryList({QStringLiteral("~*")}, QDir::Files | QDir::Hidden);
  }

  std::unique_ptr<kivsim::MovingAnalogInputs> moving;
};

// --- scan mode ----------------------------------------------------------------------

TEST_F(AiCalibration, FreezeTakesThePointOffScanAndLeavingThePagePutsItBack) {
  for (const Target& t : {k960, kOlder, kOlder237}) {
    SCOPED_TRACE(t.name);
    connectTo(t);
    PointForm* f = openForm(t);
    ASSERT_TRUE(f);
    f->SSTab().setTab(AiCalibrationPage::kCalibrationTab);
    // The box with the scan mode text has a different index on each form, while the live value is
    // in box 12 on both.
    const int scanBox = t.pointType == 103 ? 27 : 21;
    EXPECT_EQ(f->TextBox(scanBox).Text(), QStringLiteral("Normal"));
    EXPECT_TRUE(pageOf(*f).mCalTimerOn);
    // Before a freeze only Freeze is on offer, since Verify and Calibrate need a held value. The
    // point list, auto scan and copy stay locked as long as the page is in front.
    EXPECT_TRUE(f->cmdButton(AiCalibrationPage::kButtonFreeze).Enabled());
    EXPECT_FALSE(f->cmdButton(AiCalibrationPage::kButtonVerify).Enabled());
    EXPECT_FALSE(f->cmdButton(AiCalibrationPage::kButtonCalibrate).Enabled());
    EXPECT_FALSE(f->ComboBox(0).Enabled());
    EXPECT_FALSE(f->cmdButton(PointForm::kButtonAutoScan).Enabled());
    EXPECT_FALSE(f->cmdButton(kButtonCopy).Enabled());

    // The live value follows the moving input once a second.
    runFor(1100);
    const QString first = f->TextBox(12).Text();
    runFor(1000);
    EXPECT_NE(f->TextBox(12).Text(), first);
    // Entering the page and reading the live value must not touch the scan mode; the first write
    // belongs to the freeze.
    EXPECT_TRUE(writes().empty());

    freeze(*f);
    EXPECT_TRUE(asked(QStringLiteral("Do you want to create a calibration report file?")));
    EXPECT_EQ(writes(), expected(t, {t.offScan}));
    EXPECT_EQ(scanModeOnDevice(t), t.offScan);
    EXPECT_EQ(f->TextBox(scanBox).Text(), QStringLiteral("Manual"));
    EXPECT_FALSE(pageOf(*f).mCalTimerOn);
    EXPECT_FALSE(f->cmdButton(AiCalibrationPage::kButtonFreeze).Enabled());
    EXPECT_TRUE(f->cmdButton(AiCalibrationPage::kButtonVerify).Enabled());
    EXPECT_TRUE(f->cmdButton(AiCalibrationPage::kButtonCalibrate).Enabled());
    // Frozen: the live value holds.
    const QByteArray frozen = value(static_cast<qint16>(t.pointType), 1, static_cast<qint16>(liveValueParameter(t)));
    // Compares the value on the device, not the text box: the timer has stopped, so the box would
    // stand still even if the input went on moving.
    runFor(1000);
    EXPECT_EQ(value(static_cast<qint16>(t.pointType), 1, static_cast<qint16>(liveValueParameter(t))), frozen);

    // Verify, then Calibrate in the same freeze: the point stays frozen.
    RecordingCalibrationDialog& dialog = standIn(t.dialogWindow);
    dialog.showings.clear();
    std::vector<qint64> scanModeWhileShown;
    // Samples the scan mode while each dialog is up. A point put back on scan and frozen again
    // between the two calls would not show in a check made afterwards.
    dialog.whileShown = [&](RecordingCalibrationDialog&) { scanModeWhileShown.push_back(scanModeOnDevice(t)); };
    f->cmdButton_Click(AiCalibrationPage::kButtonVerify);
    f->cmdButton_Click(AiCalibrationPage::kButtonCalibrate);
    // The lambda refers to locals of this pass, so it is removed before they go out of scope.
    dialog.whileShown = nullptr;
    ASSERT_EQ(dialog.showings.size(), 2u);
    EXPECT_EQ(scanModeWhileShown, (std::vector<qint64>{t.offScan, t.offScan}));
    EXPECT_EQ(dialog.dialogName(), QString::fromLatin1(t.dialogName));
    for (size_t i = 0; i < 2; ++i) {
      const RecordingCalibrationDialog::Showing& s = dialog.showings[i];
      // Verify passes calibration type 2 and Calibrate passes 0; the showings are in the order of
      // the clicks.
      EXPECT_EQ(s.calibrationType, i == 0 ? 2 : 0);
      EXPECT_EQ(s.pointType, t.pointType);
      EXPECT_EQ(s.pointNumber, 1);
      EXPECT_EQ(s.calibrationPoint, 5);
      EXPECT_EQ(s.tag, QStringLiteral("INLET"));
      EXPECT_FALSE(s.createReport);
      EXPECT_FALSE(s.reportOpen);
      EXPECT_EQ(s.view, view.get());
    }
    EXPECT_TRUE(asked(PlaceholderScreenForm::notBuiltText(QString::fromLatin1(t.dialogName))));
    EXPECT_EQ(writes(), expected(t, {t.offScan}));
    EXPECT_EQ(f->TextBox(scanBox).Text(), QStringLiteral("Manual"));

    // Leaving the page puts the point back as it was and ends the dialog.
    f->SSTab().setTab(0);
    EXPECT_EQ(dialog.unloads, 1);
    EXPECT_EQ(writes(), expected(t, {t.offScan, t.onScan}));
    EXPECT_EQ(scanModeOnDevice(t), t.onScan);
    EXPECT_EQ(f->TextBox(scanBox).Text(), QStringLiteral("Normal"));
    EXPECT_TRUE(f->ComboBox(0).Enabled());
    EXPECT_TRUE(f->cmdButton(PointForm::kButtonAutoScan).Enabled());
    EXPECT_TRUE(f->cmdButton(kButtonCopy).Enabled());
    f->Unload();
    // The page exit has already ended the dialog, so closing the form must not unload it a second
    // time.
    EXPECT_EQ(dialog.unloads, 1);
    dialog.unloads = 0;
  }
}

TEST_F(AiCalibration, APointAlreadyOffScanIsFrozenAtOnceAndLeftOffScan) {
  for (const Target& t : {k960, kOlder}) {
    SCOPED_TRACE(t.name);
    connectTo(t);
    const qint32 off = t.pointType == 103 ? 0 : 144;
    // Set after connectTo, which puts both points on scan, and before the form opens, so that its
    // first read already finds the point off scan.
    setScanMode(t, 1, off);
    PointForm* f = openForm(t);
    ASSERT_TRUE(f);
    // Queued before the tab is chosen, because for such a point entering the page raises the
    // report question without a click on Freeze.
    messages->queueAnswer(ui::Answer::No);
    f->SSTab().setTab(AiCalibrationPage::kCalibrationTab);
    EXPECT_TRUE(asked(QStringLiteral("Do you want to create a calibration report file?")));
    EXPECT_FALSE(pageOf(*f).mCalTimerOn);
    EXPECT_FALSE(f->cmdButton(AiCalibrationPage::kButtonFreeze).Enabled());
    EXPECT_TRUE(f->cmdButton(AiCalibrationPage::kButtonVerify).Enabled());
    EXPECT_TRUE(f->cmdButton(AiCalibrationPage::kButtonCalibrate).Enabled());
    f->SSTab().setTab(0);
    f->Unload();
    // The page puts back only what it took off scan itself. Here it took nothing, so neither the
    // page exit nor the close writes.
    EXPECT_TRUE(writes().empty());
    EXPECT_FALSE(asked(QStringLiteral("was OFF SCAN")));
  }
}

TEST_F(AiCalibration, CancellingTheSaveDialogAbandonsTheFreeze) {
  connectTo(k960);
  PointForm* f = openForm(k960);
  ASSERT_TRUE(f);
  f->SSTab().setTab(AiCalibrationPage::kCalibrationTab);
  // Lets one tick pass so that box 12 holds a live value to compare with later.
  runFor(1100);
  // Yes to the report, then the save dialog is cancelled.
  messages->queueAnswer(ui::Answer::Yes);
  f->cmdButton_Click(AiCalibrationPage::kButtonFreeze);
  runFor(1100);
  EXPECT_EQ(messages->fileDialogs.size(), 1u);
  EXPECT_TRUE(writes().empty());
  EXPECT_EQ(scanModeOnDevice(k960), 1);
  // The tick that asked the question doesn't start the timer again, though the point is still on
  // scan and Freeze stays enabled.
  EXPECT_FALSE(pageOf(*f).mCalTimerOn);
  EXPECT_FALSE(pageOf(*f).mCreateCalReport);
  // The live value no longer updates; Freeze can be tried again.
  const QString shown = f->TextBox(12).Text();
  // Opcode 180 is a parameter read here and 181 a write. Two seconds would bring about two more
  // reads if the timer were still running.
  const int reads = requestOpcodes().count(180);
  runFor(2000);
  EXPECT_EQ(requestOpcodes().count(180), reads);
  EXPECT_EQ(f->TextBox(12).Text(), shown);
  EXPECT_TRUE(f->cmdButton(AiCalibrationPage::kButtonFreeze).Enabled());
  EXPECT_FALSE(f->cmdButton(AiCalibrationPage::kButtonVerify).Enabled());
  freeze(*f);
  // One write in the whole test: the cancelled attempt added none, and the second attempt froze
  // the point.
  EXPECT_EQ(writes(), expected(k960, {0}));
}

TEST_F(AiCalibration, ThePointIsPutBackBeforeThePointChanges) {
  connectTo(kOlder);
  PointForm* f = openForm(kOlder);
  ASSERT_TRUE(f);
  f->SSTab().setTab(AiCalibrationPage::kCalibrationTab);
  freeze(*f);
  // The page is left for another, and another point is chosen there.
  f->SSTab().setTab(1);
  // The list counts from 0, so index 1 is point 2.
  f->ComboBox(0).setListIndex(1);
  EXPECT_EQ(writes(), expected(kOlder, {144, 16}));
  // The value put back belongs to point 1; point 2 still has the scan mode it was given at the
  // start.
  EXPECT_EQ(scanModeOnDevice(kOlder, 2), 16);
  // The page shows the new point's live value.
  f->SSTab().setTab(AiCalibrationPage::kCalibrationTab);
  freeze(*f);
  // The last entry has point index 1, which shows that the page follows the newly chosen point and
  // doesn't freeze the old one again.
  const std::vector<ScanModeWrite> expect{{3, 0, 144}, {3, 0, 16}, {3, 1, 144}};
  EXPECT_EQ(writes(), expect);
}

TEST_F(AiCalibration, ClosingWhileFrozenPutsThePointBackOnScan) {
  enum Road { kOK, kCancel, kCloseBox };
  struct Case {
    const char* name;
    Target target;
    Road road;
  };
  for (const Case& c : {Case{"OK", k960, kOK}, Case{"Cancel", kOlder, kCancel}, Case{"close box", k960, kCloseBox},
                        Case{"close box", kOlder, kCloseBox}}) {
    SCOPED_TRACE(std::string(c.name) + " on the " + c.target.name);
    connectTo(c.target);
    PointForm* f = openForm(c.target);
    ASSERT_TRUE(f);
    // Closing destroys the form, so f must not be used after the switch. The reference turns false
    // at that moment and can still be asked.
    ui::FormRef<PointForm> ref(f);
    f->SSTab().setTab(AiCalibrationPage::kCalibrationTab);
    freeze(*f);
    ASSERT_EQ(scanModeOnDevice(c.target), c.target.offScan);
    switch (c.road) {
      case kOK: f->cmdButton_Click(kButtonOK); break;
      case kCancel: f->cmdButton_Click(kButtonCancel); break;
      // Unload returns true when the form closes at once. During a live-value read it returns
      // false and the close is only noted.
      case kCloseBox: EXPECT_TRUE(f->Unload()); break;
    }
    EXPECT_FALSE(ref);
    EXPECT_EQ(writes(), expected(c.target, {c.target.offScan, c.target.onScan}));
    EXPECT_EQ(scanModeOnDevice(c.target), c.target.onScan);
  }
}

// --- during a live-value read on a slowed line ------------------------------------

TEST_F(AiCalibration, FreezePressedDuringAReadFreezesAfterThatRead) {
  connectTo(k960);
  // At 1200 baud a read lasts long enough for a timed callback to land in the middle of it.
  sim->setBaudRate(1200);
  PointForm* f = openForm(k960);
  ASSERT_TRUE(f);
  f->SSTab().setTab(AiCalibrationPage::kCalibrationTab);
  sim->clearRequests();
  bool inTick = false;
  // Starts at a count that can't match, so the later check for 0 fails if the callback never ran.
  std::size_t writesAtClick = 99;
  messages->queueAnswer(ui::Answer::No);
  // The tick starts 1000 ms after the page was entered; its read takes some 200 ms.
  after(1050, [&] {
    // The click is due at 1050 ms, inside the read that runs from 1000 to about 1200 ms. The flag
    // is kept and checked after the run, since without it the test would prove nothing about a
    // click during a read.
    inTick = pageOf(*f).mInCalTick;
    writesAtClick = writes().size();
    f->cmdButton_Click(AiCalibrationPage::kButtonFreeze);
    // The click during a read leaves just a request; the tick picks it up when its read is done,
    // which keeps the freeze from sending in the middle of another exchange.
    EXPECT_TRUE(pageOf(*f).mFreezeRequested);
    EXPECT_FALSE(f->busy());
  });
  runFor(2500);
  EXPECT_TRUE(inTick);
  EXPECT_EQ(writesAtClick, 0u);
  EXPECT_FALSE(pageOf(*f).mFreezeRequested);
  EXPECT_EQ(writes(), expected(k960, {0}));
  // The tick's own read of the live value came first, then the freeze read
  // the scan mode and wrote it.
  const QList<int> ops = requestOpcodes();
  ASSERT_GE(ops.size(), 3);
  EXPECT_EQ(ops.mid(ops.size() - 3), (QList<int>{180, 180, 181}));
  EXPECT_EQ(ops.count(181), 1);
  EXPECT_FALSE(f->TextBox(12).Text().isEmpty());
}

TEST_F(AiCalibration, CancelOrTheCloseBoxDuringAReadClosesWhenTheReadEnds) {
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Cancel");
    connectTo(kOlder);
    sim->setBaudRate(1200);
    PointForm* f = openForm(kOlder);
    ASSERT_TRUE(f);
    ui::FormRef<PointForm> ref(f);
    f->SSTab().setTab(AiCalibrationPage::kCalibrationTab);
    bool inTick = false;
    bool stillOpen = false;
    after(1050, [&] {
      inTick = pageOf(*f).mInCalTick;
      if (closeBox) EXPECT_FALSE(f->Unload());
      else f->cmdButton_Click(kButtonCancel);
      // The callback runs inside the form's own read, so the form has to stay alive until that
      // read has returned to it. Destroying it here would pull it away from under the running
      // tick.
      stillOpen = static_cast<bool>(ref);
      EXPECT_TRUE(f->mCloseRequested);
      // Stopping the timer at once means no further tick can start between the request and the
      // close.
      EXPECT_FALSE(pageOf(*f).mCalTimerOn);
    });
    runFor(2000);
    EXPECT_TRUE(inTick);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(writes().empty());
  }
}

// --- the device refuses -----------------------------------------------------------

TEST_F(AiCalibration, AWriteTheDeviceRefusesIsReportedAndLeavesTheButtons) {
  // Taking the point off scan is refused: the freeze is not done and nothing is put back.
  {
    SCOPED_TRACE("off scan refused");
    connectTo(k960);
    PointForm* f = openForm(k960);
    ASSERT_TRUE(f);
    f->SSTab().setTab(AiCalibrationPage::kCalibrationTab);
    // Locked only after the page is open, so the refusal meets the freeze's write and not the
    // setup.
    device->setConfigurationLocked(true);
    freeze(*f);
    EXPECT_TRUE(asked(QStringLiteral("Request to set scan mode to manual FAILED.")));
    // The request was sent and is therefore listed, while the device still holds 1.
    EXPECT_EQ(writes(), expected(k960, {0}));
    EXPECT_EQ(scanModeOnDevice(k960), 1);
    // This flag decides whether there is something to put back. Since it stays false, leaving the
    // page and closing the form send nothing more.
    EXPECT_FALSE(pageOf(*f).mPointSetToManual);
    EXPECT_TRUE(f->cmdButton(AiCalibrationPage::kButtonFreeze).Enabled());
    EXPECT_FALSE(f->cmdButton(AiCalibrationPage::kButtonVerify).Enabled());
    f->SSTab().setTab(0);
    f->Unload();
    EXPECT_EQ(writes().size(), 1u);
  }
  // Putting it back is refused: reported once, and never tried again.
  {
    SCOPED_TRACE("back on scan refused");
    connectTo(kOlder);
    PointForm* f = openForm(kOlder);
    ASSERT_TRUE(f);
    f->SSTab().setTab(AiCalibrationPage::kCalibrationTab);
    freeze(*f);
    // Locked after the freeze, so taking the point off scan has worked and only the way back is
    // refused.
    device->setConfigurationLocked(true);
    f->SSTab().setTab(0);
    EXPECT_TRUE(asked(QStringLiteral("Request to set scan mode to enabled FAILED.")));
    // The flag is cleared although the write failed. That is what keeps the close from sending a
    // second request, and the point stays at 144 on the device.
    EXPECT_FALSE(pageOf(*f).mPointSetToManual);
    EXPECT_EQ(writes(), expected(kOlder, {144, 16}));
    EXPECT_EQ(scanModeOnDevice(kOlder), 144);
    f->Unload();
    EXPECT_EQ(writes().size(), 2u);
  }
}

TEST_F(AiCalibration, AReadOnlyFormAndAFileViewRefuseFreezeVerifyAndCalibrate) {
  connectTo(k960);
  PointForm* readOnly = openForm(k960, true);
  ASSERT_TRUE(readOnly);
  EXPECT_FALSE(readOnly->SSTab().TabEnabled(AiCalibrationPage::kCalibrationTab));

  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
  // The file's count for type 103 has to match the one point added below.
  b.configByte(cfgtest::flagshipCountIndex(103), 1);
  std::vector<QString> values{QStringLiteral("AI 1"), QStringLiteral("PSI")};
  while (values.size() < 43) values.push_back(QStringLiteral("0"));
  b.point(103, 1, values);
  const QString path = QDir(dir.path()).filePath(QStringLiteral("points.960"));
  cfgtest::OpenedFile file = cfgtest::openFileView(b.write(path), true, false);
  ASSERT_TRUE(file.view);
  // Read once the view is open, so the comparison covers what the form and its buttons do to the
  // file, not what opening it does.
  const QByteArray before = [&] {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }();
  PointForm* onFile = openForm(k960, false, file.view);
  ASSERT_TRUE(onFile);
  EXPECT_FALSE(onFile->SSTab().TabEnabled(AiCalibrationPage::kCalibrationTab));

  RecordingCalibrationDialog& dialog = standIn(k960.dialogWindow);
  // The tab can't be entered, so the handlers are called directly: each must refuse by itself,
  // with no message, no dialog and no write.
  for (PointForm* f : {readOnly, onFile}) {
    for (int button : {AiCalibrationPage::kButtonFreeze, AiCalibrationPage::kButtonVerify,
                       AiCalibrationPage::kButtonCalibrate})
      f->cmdButton_Click(button);
  }
  EXPECT_TRUE(messages->messages.empty());
  EXPECT_TRUE(dialog.showings.empty());
  EXPECT_TRUE(writes().empty());
  QFile in(path);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  EXPECT_EQ(in.readAll(), before);
}

// --- the calibration report file --------------------------------------------------------

TEST_F(AiCalibration, TheReportFileHoldsTheDeviceHeaderAndOneCalibrationHeaderRow) {
  for (const Target& t : {k960, kOlder, kOlder237}) {
    SCOPED_TRACE(t.name);
    connectTo(t);
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("reports"));
    // Each target starts with an empty folder, so the check for leftover temporary files can't
    // find those of an earlier pass.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString report = QDir(folder).filePath(QStringLiteral("inlet.960"));
    // A file of that name is replaced by the report.
    {
      QFile old(report);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("an older file");
    }
    PointForm* f = openForm(t);
    ASSERT_TRUE(f);
    f->SSTab().setTab(AiCalibrationPage::kCalibrationTab);
    // Cleared so that entry 0 is the dialog of this freeze.
    messages->fileDialogs.clear();
    freeze(*f, report);
    ASSERT_EQ(messages->fileDialogs.size(), 1u);
    EXPECT_TRUE(messages->fileDialogs[0].filter.contains(QStringLiteral("Calibration Report File (*.960)")));
    EXPECT_TRUE(pageOf(*f).mCreateCalReport);

    RecordingCalibrationDialog& dialog = standIn(t.dialogWindow);
    dialog.showings.clear();
    // The freeze only took down the file name. The report is made at the first calibration, and
    // the second one finds it open and uses the same header row.
    f->cmdButton_Click(AiCalibrationPage::kButtonVerify);
    f->cmdButton_Click(AiCalibrationPage::kButtonCalibrate);
    ASSERT_EQ(dialog.showings.size(), 2u);
    // Both calibrations write into the one report.
    for (const RecordingCalibrationDialog::Showing& s : dialog.showings) {
      EXPECT_TRUE(s.createReport);
      EXPECT_TRUE(s.reportOpen);
      EXPECT_EQ(s.reportFile, QFileInfo(report).absoluteFilePath());
      EXPECT_EQ(s.headerId, dialog.showings[0].headerId);
    }
    EXPECT_GT(dialog.showings[0].headerId, 0);
    EXPECT_TRUE(leftoverTemporaryFiles(folder).isEmpty());

    {
      // A second, read-only connection while the dialog still has the report open. The block ends
      // it before the page exit closes the report.
      db::Connection file(report, db::OpenMode::ReadOnly);
      EXPECT_EQ(file.scalar(QStringLiteral("SELECT COUNT(*) FROM tMeterCalibrationHeader")).toLongLong(), 1);
      const qint64 kivHeaderId = file.scalar(QStringLiteral("SELECT KivHeaderID FROM tKivHeader")).toLongLong();
      EXPECT_GT(kivHeaderId, 0);
      // The column name is pasted into the statement, as a name can't be a bound value; it is
      // called with fixed names only.
      auto column = [&](const char* name) {
        return file.scalar(QStringLiteral("SELECT %1 FROM tMeterCalibrationHeader").arg(QLatin1String(name)));
      };
      EXPECT_EQ(column("MeterCalibrationHeaderID").toLongLong(), dialog.showings[0].headerId);
      EXPECT_EQ(column("KivHeaderID").toLongLong(), kivHeaderId);
      EXPECT_EQ(column("MeterPoint").toString(), QStringLiteral("INLET"));
      EXPECT_EQ(column("MeterDescription").toString(), QStringLiteral("Analog Input"));
      EXPECT_EQ(column("Operator").toString(), QStringLiteral("LOI"));
      for (const char* c : {"DiffCalPoint", "LowDpCalPoint", "StaticCalPoint", "TempCalPoint"})
        EXPECT_EQ(column(c).toString(), QStringLiteral("0")) << c;
      EXPECT_TRUE(column("MeterCalPoint").isNull());
      EXPECT_EQ(file.scalar(QStringLiteral("SELECT FileType FROM tFileInformation")).toString(),
                QStringLiteral("960"));
    }

    // Leaving the page closes the report; a new freeze without a report
    // gives the dialog none.
    f->SSTab().setTab(0);
    EXPECT_FALSE(dialog.m_cnCalReport);
    f->SSTab().setTab(AiCalibrationPage::kCalibrationTab);
    freeze(*f);
    f->cmdButton_Click(AiCalibrationPage::kButtonVerify);
    // The third showing, because the list was not cleared after the first two.
    ASSERT_EQ(dialog.showings.size(), 3u);
    EXPECT_FALSE(dialog.showings[2].createReport);
    EXPECT_FALSE(dialog.showings[2].reportOpen);
    f->Unload();
    EXPECT_FALSE(dialog.m_cnCalReport);
    dialog.unloads = 0;
  }
}

// Each case breaks one step of making the report, clicks Verify, and expects the message to name
// that step while the dialog still opens without a report. Where the cause can be mended, a second
// Verify on the same frozen point has to produce the report.
TEST_F(AiCalibration, EachReportFailureIsShownWithItsStepAndTheCalibrationGoesOn) {
  struct Case {
    const char* name;
    const char* step;
    // Spoils the step; the returned step mends it again (null when it cannot be mended).
    std::function<std::function<void()>(const QString& report)> spoil;
  };
  const Case cases[] = {
      {"template missing", "copying the template",
       [](const QString&) -> std::function<void()> {
         // The template path is shared by the whole program, so the mending step holds the old one
         // and puts it back; otherwise the later cases would fail at copying too.
         const QString saved = gTemplateDbFile();
         app::files().setTemplateDbFile(saved + QStringLiteral(".missing"));
         return [saved] { app::files().setTemplateDbFile(saved); };
       }},
      {"device header unread", "writing the device header",
       [this](const QString&) -> std::function<void()> {
         sim->injectFault({kivsim::FaultKind::ErrorReply, 3});
         // Nothing to mend: the error reply spoils the first attempt, and the next one is expected
         // to go through. An empty function still counts as mendable, unlike a null one.
         return [] {};
       }},
      {"header row refused", "writing the calibration header row",
       [this](const QString&) -> std::function<void()> {
         const QString saved = gTemplateDbFile();
         const QString spoilt = QDir(dir.path()).filePath(QStringLiteral("no_calibration.mdb"));
         // QFile::copy doesn't overwrite, so a copy from an earlier run has to go first.
         QFile::remove(spoilt);
         EXPECT_TRUE(QFile::copy(saved, spoilt));
         {
           // The block closes the connection before this database is used as the template. Without
           // the table the copy still works, and only the header row fails.
           db::Connection c(spoilt);
           c.execute(QStringLiteral("DROP TABLE tMeterCalibrationHeader"));
         }
         app::files().setTemplateDbFile(spoilt);
         return [saved] { app::files().setTemplateDbFile(saved); };
       }},
      {"a folder of that name", "copying the template",
       [](const QString& report) -> std::function<void()> {
         // A folder under the report's own name stops a file from taking its place.
         EXPECT_TRUE(QDir().mkpath(report));
         return [report] { QDir(report).removeRecursively(); };
       }},
      {"file open in a view", "copying the template",
       [this](const QString& report) -> std::function<void()> {
         cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
         b.write(report);
         // Kept in the fixture's member, so the view stays open after this function returns and
         // still holds the file when Verify is clicked.
         file = cfgtest::openFileView(report, true, false);
         EXPECT_TRUE(file.view);
         // The view is released only after the form has closed, so there is no second attempt in
         // this case.
         return nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connectTo(k960);
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("failing"));
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString report = QDir(folder).filePath(QStringLiteral("report.960"));
    PointForm* f = openForm(k960);
    ASSERT_TRUE(f);
    f->SSTab().setTab(AiCalibrationPage::kCalibrationTab);
    // The freeze comes before the spoiling, since it needs only the name. The step then fails at
    // Verify, where the report is made.
    freeze(*f, report);
    const std::function<void()> mend = c.spoil(report);
    // Read after the spoiling and before the failing attempt. Where there is no file, or a folder
    // in its place, the open fails and the result is empty.
    const QByteArray beforeSpoil = [&] {
      QFile in(report);
      return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();

    RecordingCalibrationDialog& dialog = standIn(k960.dialogWindow);
    dialog.showings.clear();
    // Leaves only the messages of this attempt for the check below.
    messages->clear();
    f->cmdButton_Click(AiCalibrationPage::kButtonVerify);
    const QString expectedText = QStringLiteral("The calibration report could not be made: ") +
                                 QString::fromLatin1(c.step) + QStringLiteral(" FAILED.\nFile: ") +
                                 QFileInfo(report).absoluteFilePath();
    EXPECT_TRUE(asked(expectedText)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    // The calibration goes on, without a report.
    ASSERT_EQ(dialog.showings.size(), 1u);
    EXPECT_FALSE(dialog.showings[0].createReport);
    EXPECT_FALSE(dialog.showings[0].reportOpen);
    EXPECT_FALSE(pageOf(*f).mCalReportCreated);
    EXPECT_TRUE(leftoverTemporaryFiles(folder).isEmpty());
    QFile after(report);
    // Matters most for the file open in a view, which must keep its content. If no file is there
    // afterwards, there is nothing to compare.
    if (after.open(QIODevice::ReadOnly)) { EXPECT_EQ(after.readAll(), beforeSpoil); }

    // The next calibration tries again.
    if (mend) {
      mend();
      f->cmdButton_Click(AiCalibrationPage::kButtonVerify);
      ASSERT_EQ(dialog.showings.size(), 2u);
      EXPECT_TRUE(dialog.showings[1].createReport);
      EXPECT_TRUE(dialog.showings[1].reportOpen);
      // The flag is set only by a report that was really made, so after a failure the next
      // calibration tries again instead of going on without one.
      EXPECT_TRUE(pageOf(*f).mCalReportCreated);
    }
    f->Unload();
    // The form goes first, then the view. Only the last case sets one, so the others skip this.
    if (file.view) releaseView(file.view);
    file = {};
  }
}

// --- the picture ------------------------------------------------------------------------

TEST_F(AiCalibration, TheCalibrationPageIsDrawnToAPicture) {
  for (const Target& t : {k960, kOlder}) {
    SCOPED_TRACE(t.name);
    connectTo(t);
    PointForm* f = openForm(t);
    ASSERT_TRUE(f);
    f->adjustSize();
    f->SSTab().setTab(AiCalibrationPage::kCalibrationTab);
    // One tick, so that the first picture shows a live value.
    runFor(1100);
    QCoreApplication::processEvents();
    QList<QPixmap> pages{testui::checkedGrab(*f)};
    freeze(*f);
    QCoreApplication::processEvents();
    // The second picture shows the same page frozen, with Verify and Calibrate enabled.
    pages << testui::checkedGrab(*f);
    // The form's name is part of the file name, so the two targets don't overwrite each other's
    // picture.
    savePagesSideBySide(pages, f->Name() + QStringLiteral("_calibration.png"));
    f->Unload();
  }
}

}  // namespace
