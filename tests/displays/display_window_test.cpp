// The display window as the program opens it: by mode and access, with the
// shared window's members kept from one opening to the next, its closing
// (the save question, a close refused while a tick reads), counting TLP
// references, and the display scripts with their functions over the
// display's value cache, on a configuration file's view.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QToolBar>

#include "app/program_session.h"
#include "common/page_sheet.h"
#include "common/config_file_builder.h"
#include "common/program_window_fixture.h"
#include "display_window_fixture.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_canvas.h"
#include "shell/registry.h"
#include "ui/main_area.h"
#include "ui/percent_scroll_area.h"
#include "common/press.h"

namespace {

using displaytest::DisplayWindow;

TEST_F(DisplayWindow, OpensByModeAndAccess) {
  const QString file = runDisplay();
  const struct {
    const char* what;
    int mode;
    int read, write;  // levels of the display file function
    bool opens;
    qint16 displayMode;
    const char* caption;
    bool readOnly;
  } cases[] = {
      {"a new display", 0, 0, 0, true, 2, "Display Editor", false},
      {"a new report", 3, 0, 0, true, 2, "Custom EFM Report Editor", false},
      {"a file", 1, 0, 0, true, 0, "Display - runs.dsp", false},
      {"a file without write access", 1, 0, 9, true, 0, "Display - runs.dsp", true},
      {"a new display without write access", 0, 0, 9, true, 2, "Display Editor", true},
      {"a file without read access", 1, 9, 9, false, 0, "", false},
      {"a mode of no kind", 7, 0, 0, false, 0, "", false},
  };
  for (const auto& c : cases) {
    displayAccess(c.read, c.write);
    if (c.mode == 1) openFile(file);
    else programRegistry().openUserDisplay(c.mode, gViews().ActiveView(), 0, 1);
    frmDisplay960* f = shown();
    EXPECT_TRUE(messages->texts().isEmpty()) << c.what << ": " << messages->texts().join('|').toStdString();
    messages->clear();
    if (!c.opens) {
      EXPECT_EQ(f, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(f, nullptr) << c.what;
    EXPECT_EQ(f->DisplayMode(), c.displayMode) << c.what;
    EXPECT_TRUE(f->windowTitle().startsWith(QString::fromLatin1(c.caption))) << c.what << ": " << f->windowTitle().toStdString();
    EXPECT_EQ(f->mReadOnly, c.readOnly) << c.what;
    EXPECT_EQ(f->isReport(), c.mode == 3) << c.what;
    const bool editing = c.displayMode == 2;
    EXPECT_EQ(f->Toolbar()->isVisibleTo(f), editing) << c.what;
    EXPECT_EQ(f->cmdButton(0).widget()->isVisibleTo(f), !editing) << c.what << ": Close";
    if (!editing) {
      EXPECT_EQ(f->cmdButton(11).widget()->isVisibleTo(f), app::session().accessLevel() >= 5 && !c.readOnly)
          << c.what << ": Edit at level 5, never on a read-only display";
    }
    EXPECT_EQ(f->mParentView, gViews().ActiveView()) << c.what;
    ASSERT_TRUE(f->Unload()) << c.what;
    shelltest::flushDeletes();
  }
}

TEST_F(DisplayWindow, TheLockAndTheFileNameOutliveTheWindow) {
  programRegistry().openUserDisplay(0, gViews().ActiveView(), 0, 1);
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  f->toolbarButton(QStringLiteral("Lock"))->setChecked(true);
  ASSERT_TRUE(f->Unload());
  shelltest::flushDeletes();
  const QString file = runDisplay();
  openFile(file);
  f = shown();
  ASSERT_NE(f, nullptr);
  QAction* lock = f->toolbarButton(QStringLiteral("Lock"));
  EXPECT_TRUE(lock->isChecked());
  EXPECT_EQ(lock->toolTip(), QStringLiteral("Unlock Controls"));
  EXPECT_TRUE(f->mControlsLocked());
  EXPECT_EQ(f->mDisplayFileName(), file);
}

TEST_F(DisplayWindow, TheSaveQuestionCanKeepTheWindowOpen) {
  programRegistry().openUserDisplay(0, gViews().ActiveView(), 0, 1);
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  f->mDisplayChanged() = true;
  messages->answers.push_back(ui::Answer::Cancel);
  EXPECT_FALSE(f->Unload());
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Do you want to save Display changes?")});
  ASSERT_EQ(shown(), f) << "Cancel keeps the window with its display";
  EXPECT_TRUE(f->FormUnloading());
  messages->answers.push_back(ui::Answer::No);
  EXPECT_TRUE(f->Unload());
  shelltest::flushDeletes();
  EXPECT_EQ(shown(), nullptr);
}

TEST_F(DisplayWindow, ShowsTheValuesAndEvaluatesTheDisplayFunctions) {
  openFile(runDisplay());
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr) << messages->texts().join('|').toStdString();
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
  auto* text = qobject_cast<QLineEdit*>(f->canvas().control(QStringLiteral("TextBox|1")));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text().trimmed(), QStringLiteral("Run One"));
  auto* result = qobject_cast<QLabel*>(f->canvas().control(QStringLiteral("Label|2")));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->text().trimmed(), QStringLiteral("Tag: Run One"));
  // The bound tag came from the cache; the scripts' own read is the extra row.
  ASSERT_TRUE(f->scriptFunctions().parameterData());
  EXPECT_TRUE(f->scriptFunctions().parameterData()->find(QStringLiteral("113.1.0")));
  EXPECT_EQ(f->CountDisplayTLPs(), 1);
}

TEST_F(DisplayWindow, TheCanvasTakesTheWholeWindow) {
  openFile(runDisplay());
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr) << messages->texts().join('|').toStdString();
  auto* area = f->findChild<ui::PercentScrollArea*>(QStringLiteral("pbCanvasArea"));
  ASSERT_NE(area, nullptr);
  f->resize(900, 600);
  f->layout()->activate();
  // Narrower than the window, the display would stand cut behind a scroll bar.
  EXPECT_GE(area->width(), f->width() - 16);
  EXPECT_GE(area->height(), f->height() / 2);
}

TEST_F(DisplayWindow, TheScrollBarsMoveTheCanvasByPercentagesOfWhatIsHidden) {
  openFile(runDisplay());
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  auto* area = f->findChild<ui::PercentScrollArea*>(QStringLiteral("pbCanvasArea"));
  ASSERT_NE(area, nullptr);
  // On screen in a window smaller than the canvas.
  onScreen(f);
  f->parentWidget()->resize(500, 420);
  QApplication::processEvents();
  QWidget* canvas = f->canvas().canvas();
  QScrollBar* h = area->horizontalScrollBar();
  QScrollBar* v = area->verticalScrollBar();
  const int width = area->width(), height = area->height();
  ASSERT_GT(canvas->width(), width);
  ASSERT_GT(canvas->height(), height);
  EXPECT_EQ(QList<int>({h->minimum(), h->maximum(), h->singleStep(), h->pageStep()}), QList<int>({0, 100, 1, 1}));
  const struct {
    int h, v;
  } steps[] = {{100, 100}, {50, 25}, {0, 0}};
  for (const auto& s : steps) {
    h->setValue(s.h);
    v->setValue(s.v);
    const int hidden = canvas->width() - (width - v->width()), hiddenDown = canvas->height() - (height - h->height());
    EXPECT_NEAR(-canvas->x(), hidden * s.h / 100.0, 0.5) << s.h;
    EXPECT_NEAR(-canvas->y(), hiddenDown * s.v / 100.0, 0.5) << s.v;
  }
  // At 100 the canvas's right edge meets the vertical bar; at 0 its left edge is the window's.
  h->setValue(100);
  EXPECT_EQ(canvas->mapTo(area, QPoint(canvas->width(), 0)).x(), v->x());
  h->setValue(0);
  EXPECT_EQ(canvas->mapTo(area, QPoint(0, 0)).x(), 0);
  // A canvas that fits stays at the corner, whatever the bars say.
  f->parentWidget()->resize(canvas->width() + 300, canvas->height() + 400);
  QApplication::processEvents();
  v->setValue(100);
  EXPECT_EQ(canvas->pos(), QPoint(0, 0));
}

TEST_F(DisplayWindow, TheScriptFunctions) {
  openFile(runDisplay());
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  script::Engine& engine = f->ScriptControl();
  const struct {
    const char* expression;
    const char* result;
  } cases[] = {
      // A script writes the point as TLP texts write it, from 0 here.
      {"TLP(113, 1, 0)", "Run Two"},
      {"TLP(113, 0, 1)", "North run"},
      {"TLP(113, 2, 0)", "0"},     // past the points of the type: 0 in a running display
      {"TLP(113, -1, 0)", "0"},
      {"TLP(\"x\", 1, 0)", "0"},   // a conversion failure ends the function quietly
      {"IIF(-3, \"t\", \"f\")", "t"},
      {"IIF(0, \"t\", \"f\")", "f"},
      {"IIF(\"abc\", \"t\", \"f\")", "f"},
      {"IIF(Null, \"t\", \"f\")", "f"},
      {"IIF(True, \"t\", \"f\")", "t"},
      {"Choose(0, \"a,b\")", "a"},
      {"Choose(1.5, \"a,b,c\")", "c"},
      {"Choose(3, \"a,b,c\")", ""},
      {"Choose(-1, \"a,b,c\")", ""},
      {"Choose(0, \"single\")", "single"},
      {"Choose(1, \"single\")", ""},
      {"Choose(\"x\", \"a,b\")", ""},
      {"Bit(0, 1)", "True"},
      {"Bit(15, 32768)", "True"},
      {"Bit(16, 65536)", "False"},
      {"Bit(\"x\", 1)", "False"},
      {"ActiveAlarms(113, 5, 0)", ""},
      {"UserGroup()", "0"},
      {"PointNumber()", "1"},
  };
  for (const auto& c : cases) {
    try {
      EXPECT_EQ(engine.Eval(QString::fromLatin1(c.expression)).toString().trimmed(), QString::fromLatin1(c.result))
          << c.expression;
    } catch (const rt::Error& e) {
      ADD_FAILURE() << c.expression << ": " << e.description().toStdString();
    }
  }
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
}

TEST_F(DisplayWindow, ReadsMissingFromTheCacheAreDroppedAtTheNextPass) {
  openFile(runDisplay());
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  clsScriptFunctions& s = f->scriptFunctions();
  const int bound = s.parameterData()->size();
  s.ResetTlpDependency();
  s.BuildTlpDependency = true;
  s.CurrentObjectId = 7;
  s.CurrentExprType = 3;
  EXPECT_EQ(f->ScriptControl().Eval(QStringLiteral("TLP(113, 1, 0) & TLP(113, 1, 0) & TLP(113, 9, 0)")).toString(),
            QStringLiteral("Run TwoRun Two0"));
  EXPECT_EQ(s.extraTlps(), QStringList{QStringLiteral("113.2.0")}) << "read once, then taken from the cache";
  EXPECT_EQ(s.parameterData()->size(), bound + 1);
  ASSERT_TRUE(s.tlpDependency());
  EXPECT_EQ(*s.tlpDependency(), (std::vector<TlpDependency>{{7, QStringLiteral("113.2.0"), 3}, {7, QStringLiteral("113.2.0"), 3}}))
      << "a point out of range records no dependency";
  s.RemoveExtraTLPs();
  EXPECT_EQ(s.parameterData()->size(), bound);
  EXPECT_TRUE(s.extraTlps().isEmpty());
}

TEST_F(DisplayWindow, ANewDisplayShowsTheMarkWhereAValueCannotBeHad) {
  programRegistry().openUserDisplay(0, gViews().ActiveView(), 0, 1);
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ScriptControl().Eval(QStringLiteral("TLP(113, 9, 0)")).toString(), QStringLiteral("#TLP#"));
  EXPECT_EQ(f->ScriptControl().Eval(QStringLiteral("TLP(113, 0, 0)")).toString().trimmed(), QStringLiteral("Run One"));
}

TEST_F(DisplayWindow, AScriptErrorIsShownWithItsNumber) {
  openFile(runDisplay(QStringLiteral("1 / 0")));
  ASSERT_NE(shown(), nullptr);
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join('|').toStdString();
  EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral(
      "Expression Compiler Error.  VBScript Error Number: 11 in \r\nLabel(2) Expression property.\r\nDivision by zero at line 1, column ")))
      << messages->texts().first().toStdString();
}

TEST_F(DisplayWindow, AnExpressionWrittenAsAFunctionRunsInTheCommonModule) {
  openFile(runDisplay(QStringLiteral("Function VANTREL960CommonFunction()\r\n  VANTREL960CommonFunction = Choose(1, \"a,b\") & Bit(1, 2)\r\nEnd Function")));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  auto* result = qobject_cast<QLabel*>(f->canvas().control(QStringLiteral("Label|2")));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->text(), QStringLiteral("bTrue"));
}

TEST_F(DisplayWindow, AnEndlessScriptEndsWithAnError) {
  openFile(runDisplay(QStringLiteral("Function VANTREL960CommonFunction()\r\n  Do\r\n  Loop\r\nEnd Function")));
  ASSERT_NE(shown(), nullptr);
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts().first().startsWith(
      QStringLiteral("Expression Compiler Error.  VBScript Error Number: 1700 in \r\nLabel(2) Expression property.\r\n")))
      << messages->texts().first().toStdString();
}

// Button 11 of a file display is Edit, from access level 5 only, never on a
// display opened read-only; the kind is named in the window's messages.
TEST_F(DisplayWindow, EditIsOfferedByAccessLevelAndKind) {
  const QString file = runDisplay();
  const qint16 level = app::session().accessLevel();
  const struct {
    qint16 level;
    int write;  // the display file function's write level
    bool offered;
  } cases[] = {{4, 0, false}, {5, 0, true}, {5, 9, false}};
  for (const auto& c : cases) {
    app::session().setAccessLevel(c.level);
    displayAccess(0, c.write);
    ASSERT_TRUE(openFile(file));
    frmDisplay960* f = shown();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cmdButton(11).widget()->isVisibleTo(f), c.offered) << "level " << c.level << ", write " << c.write;
    EXPECT_EQ(f->cmdButton(11).Caption(), QStringLiteral("&Edit"));
    EXPECT_EQ(f->DisplayKindText(), QStringLiteral("Display"));
    ASSERT_TRUE(f->Unload());
    shelltest::flushDeletes();
  }
  app::session().setAccessLevel(level);
  displayAccess(0, 0);
  programRegistry().openUserDisplay(3, gViews().ActiveView(), 0, 1);
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->DisplayKindText(), QStringLiteral("Report"));
  EXPECT_EQ(f->toolbarButton(QStringLiteral("Save"))->toolTip(), QStringLiteral("Save Report to File"));
  f->SetDisplayChanged();
  messages->answers.push_back(ui::Answer::No);
  EXPECT_TRUE(f->Unload());
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Do you want to save Report changes?")});
}

// Edit takes a running display into edit mode and Test back, never from a
// running auto scan; the run's values come back with Test.
TEST_F(DisplayWindow, EditAndTestSwitchTheModes) {
  const qint16 level = app::session().accessLevel();
  app::session().setAccessLevel(5);
  ASSERT_TRUE(openFile(runDisplay()));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  auto* text = qobject_cast<QLineEdit*>(f->canvas().control(QStringLiteral("TextBox|1")));
  ASSERT_NE(text, nullptr);
  testui::press(*f, 12);
  ASSERT_EQ(f->DisplayMode(), 1);
  EXPECT_FALSE(f->cmdButton(11).widget()->isEnabled());
  testui::press(*f, 11);
  EXPECT_EQ(f->DisplayMode(), 1) << "no edit mode from a running scan";
  testui::press(*f, 12);
  ASSERT_EQ(f->DisplayMode(), 0);
  testui::press(*f, 11);
  EXPECT_EQ(f->DisplayMode(), 2);
  EXPECT_TRUE(f->Toolbar()->isVisibleTo(f));
  for (int index : {0, 2, 3, 11, 12, 13}) EXPECT_FALSE(f->cmdButton(index).widget()->isVisibleTo(f)) << index;
  text = qobject_cast<QLineEdit*>(f->canvas().control(QStringLiteral("TextBox|1")));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->contextMenuPolicy(), Qt::NoContextMenu) << "an edited text box shows no context menu";
  // The button is hidden while editing, so no press reaches it: its command refuses by itself as well.
  f->cmdButton_Click(3);
  EXPECT_EQ(f->DisplayMode(), 2) << "run-mode buttons do nothing while editing";
  f->toolbarButton(QStringLiteral("Test"))->trigger();
  EXPECT_EQ(f->DisplayMode(), 0);
  EXPECT_FALSE(f->Toolbar()->isVisibleTo(f));
  text = qobject_cast<QLineEdit*>(f->canvas().control(QStringLiteral("TextBox|1")));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text().trimmed(), QStringLiteral("Run One"));
  EXPECT_FALSE(f->commandBusy());
  EXPECT_FALSE(f->updatingControls());
  app::session().setAccessLevel(level);
}

// A click of the window's own buttons while an Update runs is dropped, but
// Stop Scan and Close of a running scan are kept: the next tick stops the
// scan and closes the window.
TEST_F(DisplayWindow, StopScanAndCloseDuringAnUpdateWaitForTheNextTick) {
  ASSERT_TRUE(openFile(runDisplay(QStringLiteral(
      "Function VANTREL960CommonFunction()\r\n  If Not IsEmpty(Probe) Then VANTREL960CommonFunction = Probe.Click\r\nEnd Function"))));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  // The Update's evaluation clicks as a person would while it runs.
  struct Clicker : script::HostObject {
    frmDisplay960* form = nullptr;
    bool busy = false;
    script::Value invoke(const QString&, const script::Values&) override {
      busy = form->commandBusy();
      testui::press(*form, 12);
      testui::press(*form, 0);
      return script::Value(QStringLiteral("clicked"));
    }
  };
  auto clicker = std::make_shared<Clicker>();
  clicker->form = f;
  f->ScriptControl().AddObject(QStringLiteral("Probe"), clicker);
  testui::press(*f, 12);
  ASSERT_EQ(f->DisplayMode(), 1);
  ui::FormRef<frmDisplay960> self(f);
  f->UpdateDisplay();
  EXPECT_TRUE(clicker->busy) << "the update counts as a command";
  ASSERT_TRUE(self) << "a close during the update waits for it";
  EXPECT_EQ(f->DisplayMode(), 1) << "the scan runs on until the next tick";
  EXPECT_TRUE(f->stopScanRequested());
  EXPECT_TRUE(f->unloadRequested());
  f->Timer1_Timer();
  shelltest::flushDeletes();
  EXPECT_EQ(shown(), nullptr) << "the tick stopped the scan and closed the window";
}

// Esc, let go on the display, resumes an auto scan that a click paused;
// with a modifier held, or without a scan, it does nothing.
TEST_F(DisplayWindow, EscResumesAPausedScan) {
  ASSERT_TRUE(openFile(runDisplay()));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  // Let go on the display itself, the key reaches the window through its parents.
  QWidget* canvas = f->canvas().canvas();
  ASSERT_NE(canvas, nullptr);
  auto release = [canvas](Qt::KeyboardModifiers mods) {
    QKeyEvent k(QEvent::KeyRelease, Qt::Key_Escape, mods);
    QApplication::sendEvent(canvas, &k);
  };
  // No scan: the key changes nothing.
  release(Qt::NoModifier);
  EXPECT_EQ(f->DisplayMode(), 0);
  testui::press(*f, 12);
  ASSERT_EQ(f->DisplayMode(), 1);
  f->askToPauseAuto();
  release(Qt::ShiftModifier);
  EXPECT_TRUE(f->AskedToPauseAuto()) << "Shift+Esc is not Esc";
  release(Qt::NoModifier);
  EXPECT_FALSE(f->AskedToPauseAuto());
  EXPECT_EQ(f->DisplayMode(), 1);
  // Let go in a text box, which holds the focus after the click that paused the scan.
  auto* box = canvas->findChild<QLineEdit*>();
  ASSERT_NE(box, nullptr);
  f->askToPauseAuto();
  QKeyEvent inBox(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(box, &inBox);
  EXPECT_FALSE(f->AskedToPauseAuto()) << "Esc in a text box";
  testui::press(*f, 12);
  EXPECT_EQ(f->DisplayMode(), 0);
}

TEST_F(DisplayWindow, Renders) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  const qint16 level = app::session().accessLevel();
  app::session().setAccessLevel(5);
  ASSERT_TRUE(openFile(runDisplay()));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  // The window as its frame in the main area shows it.
  QWidget* frame = f->parentWidget() ? f->parentWidget() : f;
  if (QWidget* area = frame->parentWidget()) area->window()->resize(1000, 700);
  frame->resize(900, 600);
  app::doEvents();
  const QPixmap run = f->grab();
  testui::press(*f, 11);
  app::doEvents();
  EXPECT_FALSE(testui::savePagesSideBySide({run, f->grab()}, QStringLiteral("display_window_run_edit.png")).isEmpty());
  app::session().setAccessLevel(level);
}

}  // namespace
