// The point form skeleton on the 960-series analog output form over the
// simulated device: auto scan on the program clock, Stop Scan, Cancel and
// closing while a tick reads, point changes that arrive while the point is
// being read or written, copy and paste between two points, read-only mode,
// a write the device refuses, the questions before dropping edits, and a
// real question that gives the focus back.
#include "forms_fixture.h"

#include "forms/points/point_forms.h"
#include "ui/interaction.h"
#include "common/press.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <memory>

using namespace formstest;

namespace {

// Replies to the next request only after this much program time: the
// program yields meanwhile, and steps scheduled earlier run during the read.
constexpr int kSlowReplyMs = 400;

class PointFormSkeleton : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    connect({6, QStringLiteral("3.30")}, {{104, 4}});
    for (qint16 p = 1; p <= 4; ++p) {
      setValue(104, p, 0, textBytes(QStringLiteral("AO %1").arg(p).toLatin1().constData()));
      setValue(104, p, 12, floatBytes(10.0f * p));
    }
  }
  void slowNextReply() { sim->injectFault({kivsim::FaultKind::LateReply, 0, kSlowReplyMs}); }
  // Runs `step` after `ms` of program time (during whatever the form does then).
  static void after(qint64 ms, std::function<void()> step) { app::singleShot(ms, std::move(step)); }
  int reads() const {
    int n = 0;
    for (int op : requestOpcodes()) n += op == 167 || op == 180;
    return n;
  }
  // An exchange of some other window (a configuration read) that waits
  // kSlowReplyMs for its reply; its result.
  static qint16 anotherSlowExchange(PointFormSkeleton& t) {
    t.slowNextReply();
    const QByteArray request = frame::build(kDevice, kDeviceGroup, 3, 1, 6, {});
    frame::Buffer tx{}, rx{};
    std::copy(request.begin(), request.end(), tx.begin());
    int received = 0;
    return gComm().Kiv_SendReceive(tx, static_cast<int>(request.size()), rx, received);
  }
};

TEST_F(PointFormSkeleton, AutoScanReadsAtTheOptionsIntervalAndLocksTheEditingButtons) {
  app::options().setAutoUpdateInterval(2000.4f);
  auto* f = open<frmAnalogOutput_960>();
  ASSERT_TRUE(f);
  testui::press(*f, PointForm::kButtonAutoScan);
  EXPECT_EQ(f->cmdButton(PointForm::kButtonAutoScan).Caption(), QStringLiteral("St&op Scan"));
  EXPECT_EQ(f->scanTimer().interval(), 2000);
  for (int b : {int(kButtonCopy), int(kButtonPaste), int(kButtonUpdate), int(kButtonOK), int(kButtonApply)})
    EXPECT_FALSE(f->cmdButton(b).Enabled()) << b;
  EXPECT_TRUE(f->cmdButton(kButtonCancel).Enabled());
  EXPECT_FALSE(f->ComboBox(0).Enabled());
  EXPECT_FALSE(f->tagBox().Enabled());
  EXPECT_FALSE(f->frTab(0).Enabled());
  // Switching tabs disables the page shown.
  f->SSTab().setTab(1);
  EXPECT_FALSE(f->frTab(1).Enabled());

  setValue(104, 1, 12, floatBytes(77.0f));
  runFor(1900);
  EXPECT_EQ(reads(), 0);
  runFor(300);
  EXPECT_EQ(reads(), 1);
  EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("77.0"));
  runFor(2000);
  EXPECT_EQ(reads(), 2);

  testui::press(*f, PointForm::kButtonAutoScan);
  EXPECT_EQ(f->cmdButton(PointForm::kButtonAutoScan).Caption(), QStringLiteral("Aut&o Scan"));
  for (int b : {int(kButtonCopy), int(kButtonUpdate), int(kButtonOK)}) EXPECT_TRUE(f->cmdButton(b).Enabled()) << b;
  EXPECT_FALSE(f->cmdButton(kButtonPaste).Enabled());
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_TRUE(f->ComboBox(0).Enabled());
  EXPECT_TRUE(f->tagBox().Enabled());
  EXPECT_TRUE(f->frTab(1).Enabled());
  runFor(5000);
  EXPECT_EQ(reads(), 2);
}

TEST_F(PointFormSkeleton, AScanTickWhileAnotherExchangeWaitsIsSkippedQuietly) {
  app::options().setAutoUpdateInterval(1000.0f);
  auto* f = open<frmAnalogOutput_960>();
  ASSERT_TRUE(f);
  testui::press(*f, PointForm::kButtonAutoScan);
  // Another exchange waits for its reply from 900 to 1300: the tick at 1000 passes.
  qint16 other = -1;
  after(900, [&] { other = anotherSlowExchange(*this); });
  runFor(1600);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(reads(), 0);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(f->mScanMode, 1);
  runFor(600);
  EXPECT_EQ(reads(), 1);
  testui::press(*f, PointForm::kButtonAutoScan);
}

// A point chosen while another window's exchange waits for its reply cannot
// be read then: the form keeps showing the point it has (never the new
// point's number over the old point's values) and takes the new one as soon
// as the link is free, without a message.
TEST_F(PointFormSkeleton, APointChosenWhileAnotherExchangeWaitsIsTakenWhenTheLinkIsFree) {
  auto* f = open<frmAnalogOutput_960>();
  ASSERT_TRUE(f);
  ASSERT_EQ(f->TextBox(1).Text(), QStringLiteral("10.0"));
  qint16 other = -1;
  int indexDuringWait = -1;
  qint16 pointDuringWait = -1;
  QString valueDuringWait;
  after(100, [&] { other = anotherSlowExchange(*this); });
  after(200, [&, f] { f->ComboBox(0).setListIndex(1); });
  after(300, [&, f] {
    indexDuringWait = f->ComboBox(0).ListIndex();
    pointDuringWait = f->formDef.PointNumber;
    valueDuringWait = f->TextBox(1).Text();
  });
  runFor(1200);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(indexDuringWait, 0);
  EXPECT_EQ(pointDuringWait, 1);
  EXPECT_EQ(valueDuringWait, QStringLiteral("10.0"));
  EXPECT_EQ(f->formDef.PointNumber, 2);
  EXPECT_EQ(f->ComboBox(0).ListIndex(), 1);
  EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("20.0"));
  EXPECT_EQ(f->tagBox().Text(), QStringLiteral("AO 2"));
  EXPECT_EQ(reads(), 1);
  EXPECT_FALSE(f->busy());
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

// Update, Apply and OK with edits, clicked while another window's exchange
// waits for its reply, do nothing: no read that would show every value as
// failed, no write, no message; the edits and Apply stay, and the same
// click works once the link is free.
TEST_F(PointFormSkeleton, ButtonsThatNeedTheDeviceDoNothingWhileAnotherExchangeWaits) {
  auto* f = open<frmAnalogOutput_960>();
  ASSERT_TRUE(f);
  ui::FormRef<PointForm> ref(f);
  setValue(104, 1, 12, floatBytes(77.0f));
  f->tagBox().setText(QStringLiteral("RENAMED"));
  ASSERT_TRUE(f->mDataChanged);
  qint16 other = -1;
  QString valueAfterUpdate, tagAfterClicks;
  after(100, [&] { other = anotherSlowExchange(*this); });
  after(200, [&, f] {
    testui::press(*f, kButtonUpdate);
    valueAfterUpdate = f->TextBox(1).Text();
    testui::press(*f, kButtonApply);
    testui::press(*f, kButtonOK);
    tagAfterClicks = f->tagBox().Text();
  });
  runFor(1000);
  EXPECT_EQ(other, 0);
  ASSERT_TRUE(ref);
  EXPECT_EQ(valueAfterUpdate, QStringLiteral("10.0"));
  EXPECT_EQ(tagAfterClicks, QStringLiteral("RENAMED"));
  EXPECT_EQ(reads(), 0);
  EXPECT_FALSE(wroteSomething());
  EXPECT_TRUE(f->mDataChanged);
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_FALSE(f->busy());
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();

  testui::press(*f, kButtonApply);
  EXPECT_EQ(value(104, 1, 0), textBytes("RENAMED"));
  EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("77.0"));
}

// A point form asked for while another window's exchange waits for its
// reply would read nothing and show every value as failed: it opens as soon
// as the link is free, on the point and view asked for; a second request
// meanwhile takes the place of the first.
TEST_F(PointFormSkeleton, AFormOpenedWhileAnotherExchangeWaitsOpensWhenTheLinkIsFree) {
  PointScreen screen(QStringLiteral("frmAnalogOutput_960"), [] { return new frmAnalogOutput_960(); });
  screen.mParentView = view;
  qint16 other = -1;
  bool openDuringWait = true;
  after(100, [&] { other = anotherSlowExchange(*this); });
  after(200, [&] {
    screen.ShowTheForm(4, 0);
    screen.ShowTheForm(2, 0);
    openDuringWait = screen.openForm() != nullptr;
  });
  runFor(1000);
  EXPECT_EQ(other, 0);
  EXPECT_FALSE(openDuringWait);
  PointForm* f = screen.openForm();
  ASSERT_TRUE(f);
  ui::FormRef<PointForm> ref(f);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->parentView(), view.get());
  EXPECT_EQ(f->formDef.PointNumber, 2);
  EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("20.0"));
  EXPECT_EQ(f->tagBox().Text(), QStringLiteral("AO 2"));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  if (!f->Unload()) delete f;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PointFormSkeleton, StopScanDuringATicksReadStopsAtTheNextTickWithoutAnotherRead) {
  auto* f = open<frmAnalogOutput_960>();
  ASSERT_TRUE(f);
  testui::press(*f, PointForm::kButtonAutoScan);
  slowNextReply();
  after(1200, [f] { testui::press(*f, PointForm::kButtonAutoScan); });
  runFor(1800);
  EXPECT_EQ(reads(), 1);
  EXPECT_TRUE(f->mStopScanRequested);
  EXPECT_EQ(f->mScanMode, 1);
  runFor(1000);
  EXPECT_EQ(f->mScanMode, 0);
  EXPECT_EQ(reads(), 1);
  runFor(3000);
  EXPECT_EQ(reads(), 1);
}

TEST_F(PointFormSkeleton, ClosingDuringATickWaitsForTheTick) {
  struct Case {
    const char* name;
    bool closeBox;   // the window's close box instead of Cancel
    int atMs;        // after the scan started; the tick's read runs from 1000 to 1400
    bool closed;     // right after the tick
  };
  for (const Case& c : {Case{"Cancel during the read is ignored", false, 1200, false},
                        Case{"close box during the read", true, 1200, true}}) {
    auto* f = open<frmAnalogOutput_960>();
    ASSERT_TRUE(f) << c.name;
    ui::FormRef<PointForm> ref(f);
    testui::press(*f, PointForm::kButtonAutoScan);
    slowNextReply();
    bool refused = false;
    after(c.atMs, [&, f] {
      if (c.closeBox) refused = !f->Unload();
      else testui::press(*f, kButtonCancel);
    });
    runFor(1600);
    EXPECT_EQ(!ref, c.closed) << c.name;
    if (c.closeBox) {
      EXPECT_TRUE(refused) << c.name;
    }
    if (ref) {
      // A Cancel that was ignored leaves the scan running.
      EXPECT_EQ(f->mScanMode, 1) << c.name;
      f->Unload();
    }
  }
}

TEST_F(PointFormSkeleton, CancelInTheYieldAfterATicksReadClosesWhenTheTickEnds) {
  auto* f = open<frmAnalogOutput_960>();
  ASSERT_TRUE(f);
  ui::FormRef<PointForm> ref(f);
  testui::press(*f, PointForm::kButtonAutoScan);
  // The state of a tick whose Update has ended and which yields once more.
  f->mInScanTick = true;
  testui::press(*f, kButtonCancel);
  EXPECT_TRUE(ref);
  EXPECT_TRUE(f->mCloseRequested);
  EXPECT_FALSE(f->mScanTimerOn);
  EXPECT_FALSE(f->Unload());  // the close box waits as well
  // The tick ends: the form closes.
  f->mInScanTick = false;
  f->mScanTimerOn = true;
  f->scanTick();
  EXPECT_FALSE(ref);
}

TEST_F(PointFormSkeleton, PointChangesDuringAReadCollapseIntoOneMoreReadOfTheLastChoice) {
  auto* f = open<frmAnalogOutput_960>();
  ASSERT_TRUE(f);
  slowNextReply();
  after(50, [f] { f->ComboBox(0).setListIndex(2); });
  after(100, [f] { f->ComboBox(0).setListIndex(0); });
  after(150, [f] { f->ComboBox(0).setListIndex(3); });
  f->ComboBox(0).setListIndex(1);
  EXPECT_EQ(reads(), 2);
  EXPECT_EQ(f->formDef.PointNumber, 4);
  EXPECT_EQ(f->tagBox().Text(), QStringLiteral("AO 4"));
  EXPECT_EQ(f->ComboBox(0).ListIndex(), 3);
  EXPECT_FALSE(f->busy());
}

TEST_F(PointFormSkeleton, APointChangeDuringAWriteWaitsForItAndNoEntryTakesAWrongTag) {
  auto* f = open<frmAnalogOutput_960>();
  ASSERT_TRUE(f);
  f->tagBox().setText(QStringLiteral("RENAMED"));
  slowNextReply();
  int listIndexDuringWrite = -1;
  after(100, [&, f] {
    f->ComboBox(0).setListIndex(2);
    listIndexDuringWrite = f->ComboBox(0).ListIndex();
  });
  testui::press(*f, kButtonApply);
  // One exchange at a time: the list showed the point being written until the write ended.
  EXPECT_EQ(listIndexDuringWrite, 0);
  EXPECT_EQ(value(104, 1, 0), textBytes("RENAMED"));
  EXPECT_EQ(f->formDef.PointNumber, 3);
  EXPECT_EQ(f->ComboBox(0).List(0), QStringLiteral("1 - RENAMED"));
  EXPECT_EQ(f->ComboBox(0).List(2), QStringLiteral("3 - AO 3"));
  EXPECT_EQ(f->tagBox().Text(), QStringLiteral("AO 3"));
}

TEST_F(PointFormSkeleton, ButtonsAndTheCloseBoxDoNothingWhileBusy) {
  auto* f = open<frmAnalogOutput_960>();
  ASSERT_TRUE(f);
  ui::FormRef<PointForm> ref(f);
  slowNextReply();
  bool closeRefused = false;
  after(100, [&, f] {
    testui::press(*f, kButtonOK);
    testui::press(*f, kButtonCancel);
    closeRefused = !f->Unload();
  });
  testui::press(*f, kButtonUpdate);
  EXPECT_TRUE(ref);
  EXPECT_TRUE(closeRefused);
  EXPECT_EQ(reads(), 1);
  EXPECT_FALSE(wroteSomething());
}

TEST_F(PointFormSkeleton, CopyAndPasteCarryTheSettingsOfOnePointToAnother) {
  setValue(104, 1, 1, textBytes("GPM"));
  setValue(104, 1, 2, intBytes(2, 1));
  setValue(104, 1, 5, intBytes(1, 1));
  setValue(104, 1, 10, floatBytes(-5.0f));
  setValue(104, 1, 11, floatBytes(250.0f));
  setValue(104, 1, 6, intBytes(128, 1));  // an alarm of point 1: read-only, not carried
  auto* f = open<frmAnalogOutput_960>();
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->cmdButton(kButtonPaste).Enabled());
  testui::press(*f, kButtonCopy);
  EXPECT_TRUE(f->cmdButton(kButtonPaste).Enabled());
  EXPECT_FALSE(wroteSomething());
  f->ComboBox(0).setListIndex(1);
  ASSERT_EQ(f->formDef.PointNumber, 2);
  testui::press(*f, kButtonPaste);
  EXPECT_TRUE(f->mDataChanged);
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_FALSE(wroteSomething());
  testui::press(*f, kButtonApply);
  for (int parameter : {1, 2, 5, 10, 11}) EXPECT_EQ(value(104, 2, parameter), value(104, 1, parameter)) << parameter;
  EXPECT_EQ(value(104, 2, 0), textBytes("AO 2"));
  EXPECT_EQ(value(104, 2, 6), intBytes(0, 1));
  EXPECT_TRUE(f->OptionButton(8).Value());
}

TEST_F(PointFormSkeleton, AReadOnlyFormRefusesEveryWrite) {
  ui::clipboardSetText(QStringLiteral("POINT PARAMETERS 104\r\n"));
  auto* f = open<frmAnalogOutput_960>(1, true);
  ASSERT_TRUE(f);
  ui::FormRef<PointForm> ref(f);
  for (ui::Control* c : f->controls()) {
    const QString type = c->TypeName();
    if (type == QLatin1String("TextBox") || type == QLatin1String("OptionButton") || type == QLatin1String("CheckBox")) {
      EXPECT_FALSE(c->Enabled()) << c->Name().toStdString() << c->Index();
    }
  }
  EXPECT_TRUE(f->ComboBox(0).Enabled());
  for (int b : {int(kButtonCopy), int(kButtonPaste)}) EXPECT_FALSE(f->cmdButton(b).Enabled()) << b;
  for (int b : {int(kButtonOK), int(kButtonCancel), int(kButtonUpdate), PointForm::kButtonAutoScan})
    EXPECT_TRUE(f->cmdButton(b).Enabled()) << b;

  // Even an edit that reached the form is not written, by any road.
  f->TextBox(2).setText(QStringLiteral("GPM"));
  f->mDataChanged = true;
  testui::press(*f, kButtonApply);
  messages->queueAnswer(ui::Answer::Yes);
  testui::press(*f, kButtonOK);
  EXPECT_FALSE(wroteSomething());
  EXPECT_TRUE(ref);
  EXPECT_EQ(value(104, 1, 1), QByteArray(10, '\0'));

  // After Stop Scan the tag box stays disabled.
  testui::press(*f, PointForm::kButtonAutoScan);
  testui::press(*f, PointForm::kButtonAutoScan);
  EXPECT_FALSE(f->tagBox().Enabled());
  EXPECT_FALSE(f->cmdButton(kButtonCopy).Enabled());
}

TEST_F(PointFormSkeleton, AWriteTheDeviceRefusesKeepsTheFormAndItsEdits) {
  auto* f = open<frmAnalogOutput_960>();
  ASSERT_TRUE(f);
  ui::FormRef<PointForm> ref(f);
  device->setConfigurationLocked(true);
  f->TextBox(2).setText(QStringLiteral("GPM"));
  testui::press(*f, kButtonOK);
  EXPECT_TRUE(ref);
  EXPECT_EQ(f->TextBox(2).Text(), QStringLiteral("GPM"));
  EXPECT_TRUE(f->mDataChanged);
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  // Once the device takes writes again, OK writes and closes.
  device->setConfigurationLocked(false);
  testui::press(*f, kButtonOK);
  EXPECT_FALSE(ref);
  EXPECT_EQ(value(104, 1, 1), textBytes("GPM"));
}

TEST_F(PointFormSkeleton, PendingEditsAreSavedOrDroppedAsTheUserAnswers) {
  struct Case {
    const char* name;
    bool pointChange;  // else Update
    ui::Answer answer;
    bool written;
  };
  for (const Case& c : {Case{"point change, Yes", true, ui::Answer::Yes, true},
                        Case{"point change, No", true, ui::Answer::No, false},
                        Case{"Update, Yes", false, ui::Answer::Yes, true},
                        Case{"Update, No", false, ui::Answer::No, false}}) {
    setValue(104, 1, 1, textBytes("OLD"));
    auto* f = open<frmAnalogOutput_960>();
    ASSERT_TRUE(f) << c.name;
    f->TextBox(2).setText(QStringLiteral("NEW"));
    messages->queueAnswer(c.answer);
    if (c.pointChange) f->ComboBox(0).setListIndex(1);
    else testui::press(*f, kButtonUpdate);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Do you want to save changes?")}) << c.name;
    EXPECT_EQ(value(104, 1, 1), textBytes(c.written ? "NEW" : "OLD")) << c.name;
    EXPECT_FALSE(f->mDataChanged) << c.name;
    f->Unload();
  }
}

}  // namespace

namespace {

// The next message box the program shows, a real one, answered with `key` as
// a person answers it; its text is kept.
void answerNextBox(std::shared_ptr<QString> shown, Qt::Key key) {
  QTimer::singleShot(10, [shown, key] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      answerNextBox(shown, key);
      return;
    }
    *shown = box->text();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(box, &release);
  });
}

TEST_F(PointFormSkeleton, ARealQuestionGivesTheFocusBackToTheListItWasAskedFrom) {
  setValue(104, 1, 1, textBytes("OLD"));
  auto* f = open<frmAnalogOutput_960>();
  ASSERT_TRUE(f);
  f->activateWindow();
  QApplication::setActiveWindow(f);
  ui::setInteraction(ui::newQtInteraction());
  f->TextBox(2).widget()->setFocus();
  f->TextBox(2).setText(QStringLiteral("NEW"));
  QWidget* list = f->ComboBox(0).widget();
  list->setFocus();
  ASSERT_TRUE(list->hasFocus() || list->isAncestorOf(QApplication::focusWidget()));
  auto shown = std::make_shared<QString>();
  answerNextBox(shown, Qt::Key_Escape);
  f->ComboBox(0).setListIndex(1);
  // The window system gives the activation back to the form the box stood over.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  f->activateWindow();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(*shown, QStringLiteral("Do you want to save changes?"));
  EXPECT_EQ(value(104, 1, 1), textBytes("OLD")) << "Esc answered No";
  QWidget* focus = QApplication::focusWidget();
  EXPECT_TRUE(focus == list || list->isAncestorOf(focus)) << "the focus is back in the point list";
  EXPECT_EQ(f->ComboBox(0).ListIndex(), 1);
  ui::setInteraction(messages);
  f->Unload();
}

}  // namespace
