// The FST editor window on a simulated device and on a .960 file: its pages
// and tabs by the view's FST points, the file-view captions, typing into the
// step grid with its red command cells, the save question on close, and the
// editor closing with its view.
#include "shell/main_window_services.h"
#include "common/layout_check.h"
#include "forms_fixture.h"

#include "common/main_area_window.h"
#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "common/tlp_selector_wait.h"
#include "app/timer.h"
#include "common/dialog_shown_wait.h"
#include "fst/frm_fst_editor.h"
#include "fst/fst_dialogs.h"
#include "ui/controls.h"
#include "shell/tree_window.h"
#include "ui/form.h"
#include "ui/grid.h"
#include "common/press.h"

#include <QAction>
#include <QFileInfo>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTableWidget>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QImage>
#include <QSet>
#include <QTabBar>

using namespace formstest;

namespace {

class FstEditor : public FormsTest {
 protected:
  void TearDown() override {
    if (frmFstEditor* e = frmFstEditor::loaded()) {
      e->model().page(0).changed = false;
      for (int i = 0; i < 6; ++i) e->model().page(i).changed = false;
      if (!e->Unload()) delete e;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FormsTest::TearDown();
  }
  frmFstEditor* openOn(const std::shared_ptr<clsView>& on) {
    frmFstEditor* e = frmFstEditor::shared();
    e->mParentView = on;
    e->Setup(true);
    return frmFstEditor::loaded();
  }
  void type(frmFstEditor& e, int row, int col, const QString& keys) {
    ui::Grid& g = e.currentGrid();
    g.setRow(row);
    g.setCol(col);
    for (QChar k : keys) e.grdFST_KeyPress(k.unicode());
  }
};

TEST_F(FstEditor, PagesAndCommandsFollowTheOnlineDevice) {
  const struct {
    qint16 type;
    int fsts;
    int steps;
  } cases[] = {{6, 4, 500}, {8, 2, 400}, {2, 3, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "device type " << c.type);
    const qint16 fstType = c.type == 6 ? 96 : 16;
    connect({c.type, QStringLiteral("1.20")}, {{fstType, c.fsts}});
    frmFstEditor* e = openOn(view);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->MaxFstSteps(), c.steps);
    EXPECT_EQ(e->currentGrid().Rows(), c.steps + 1);
    EXPECT_EQ(e->currentGrid().TextMatrix(1, 0), QStringLiteral("0"));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(e->SSTab()->isTabEnabled(i), i < c.fsts) << i;
    EXPECT_EQ(e->menuItem(QStringLiteral("mnuRead"), 0)->text(), QStringLiteral("From &Device"));
    EXPECT_EQ(e->button(15)->toolTip(), QStringLiteral("Download FST"));
    // The download waits for a compile; printing and the monitor are there online.
    EXPECT_FALSE(e->button(15)->isEnabled());
    for (int n : {1, 2, 3, 5, 7, 8, 9, 14, 17}) EXPECT_TRUE(e->button(n)->isEnabled()) << n;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(e->menuItem(QStringLiteral("mnuMonitor"), i)->isEnabled(), i < c.fsts) << i;
    EXPECT_FALSE(e->button(11)->isVisible());
    EXPECT_TRUE(e->Caption().startsWith(QStringLiteral("Function Sequence Table 1 - ")));
    // A tab beyond the device's FSTs cannot be selected.
    e->SSTab_Click(5);
    EXPECT_EQ(e->SelectedFst(), 1);
    e->SSTab_Click(1);
    EXPECT_EQ(e->SelectedFst(), 2);
    EXPECT_TRUE(e->Caption().startsWith(QStringLiteral("Function Sequence Table 2 - ")));
    ASSERT_TRUE(e->Unload());
    disconnect();
  }
}

TEST_F(FstEditor, AFileViewGetsTheFileCaptions) {
  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
  b.configByte(cfgtest::flagshipCountIndex(96), 2);
  const QString path = b.write(QDir(dir.path()).filePath(QStringLiteral("fst.960")));
  cfgtest::OpenedFile opened = cfgtest::openFileView(path, true);
  ASSERT_EQ(opened.result, 0);
  frmFstEditor* e = openOn(opened.view);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->menuItem(QStringLiteral("mnuRead"), 0)->text(), QStringLiteral("From .960 Configuration File"));
  EXPECT_EQ(e->menuItem(QStringLiteral("mnuFst"), 2)->text(), QStringLiteral("Save To .960 Configuration File"));
  EXPECT_EQ(e->button(1)->toolTip(), QStringLiteral("Read From .960 Configuration File"));
  EXPECT_EQ(e->button(15)->toolTip(), QStringLiteral("Save To .960 Configuration File"));
  EXPECT_TRUE(e->SSTab()->isTabEnabled(1));
  EXPECT_FALSE(e->SSTab()->isTabEnabled(2));
  ASSERT_TRUE(e->Unload());
  releaseView(opened.view);
}

TEST_F(FstEditor, TypedStepsShowInTheGridAndABadCommandTurnsRed) {
  connect({6, QStringLiteral("1.20")}, {{96, 2}});
  frmFstEditor* e = openOn(view);
  ASSERT_TRUE(e);
  type(*e, 1, 2, QStringLiteral("va"));
  ui::Grid& g = e->currentGrid();
  EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("VA"));
  e->MoveToNextCell();  // leaves the command cell
  EXPECT_EQ(g.Row(), 1);
  EXPECT_EQ(g.Col(), 3);
  EXPECT_TRUE(e->model().isRed(0, 1, 2));
  type(*e, 1, 2, QStringLiteral("l"));
  EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("< DB Point or Constant >"));
  e->MoveToNextCell();
  EXPECT_FALSE(e->model().isRed(0, 1, 2));
  EXPECT_TRUE(e->model().page(0).changed);
  // Insert Step moves the step down; the page stays marked.
  g.setRow(1);
  g.setCol(1);
  e->InsertStep();
  EXPECT_EQ(g.TextMatrix(2, 2), QStringLiteral("VAL"));
  EXPECT_EQ(g.TextMatrix(1, 2), QString());
}

TEST_F(FstEditor, TheSaveQuestionOnClose) {
  connect({6, QStringLiteral("1.20")}, {{96, 2}});
  // No: the close goes on and the mark is gone.
  frmFstEditor* e = openOn(view);
  ASSERT_TRUE(e);
  type(*e, 1, 1, QStringLiteral("A"));
  messages->queueAnswer(ui::Answer::No);
  EXPECT_TRUE(e->Unload());
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Do you want to save changes made to FST 1?")));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Yes, and the save does not happen (its file dialog cancelled): the
  // user's close stays open with its mark.
  e = openOn(view);
  ASSERT_TRUE(e);
  type(*e, 1, 1, QStringLiteral("B"));
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  bool cancel = false;
  e->Form_QueryUnload(cancel, ui::kFormControlMenu);
  EXPECT_TRUE(cancel);
  EXPECT_TRUE(e->model().page(0).changed);
  EXPECT_EQ(messages->texts().size(), 1);
  ASSERT_EQ(messages->fileDialogs.size(), 1u);
  EXPECT_EQ(messages->fileDialogs[0].title, QStringLiteral("Save As"));

  // Yes with a file chosen: the page goes into the ".fst" file and the close goes on.
  const QString file = QDir(dir.path()).filePath(QStringLiteral("closing.fst"));
  messages->queueAnswer(ui::Answer::Yes);
  messages->queueFileName(file);
  cancel = false;
  e->Form_QueryUnload(cancel, ui::kFormControlMenu);
  EXPECT_FALSE(cancel);
  EXPECT_FALSE(e->model().page(0).changed);
  EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(FstEditor, ClosingTheViewClosesTheEditor) {
  connect({6, QStringLiteral("1.20")}, {{96, 2}});
  frmFstEditor* e = openOn(view);
  ASSERT_TRUE(e);
  bool found = false;
  for (const auto& w : loadedViewWindows())
    if (w->windowName() == QStringLiteral("frmFstEditor") && w->parentView() == view) found = true;
  EXPECT_TRUE(found);
  // The view closes while a command waits on a message: the command ends with the window.
  e->model().page(0).cells[500][1] = QStringLiteral("LAST");
  e->currentGrid().setRow(1);
  e->currentGrid().setCol(1);
  ui::FormRef<frmFstEditor> ref(e);
  messages->step = [this] {
    for (const auto& w : loadedViewWindows())
      if (w->windowName() == QStringLiteral("frmFstEditor") && w->parentView() == view) w->unload();
  };
  e->FstToolbar_ButtonClick(7);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(frmFstEditor::loaded());
}

}  // namespace

namespace {

using testui::whenShown;

TEST_F(FstEditor, ThePickerGreysTheHistoryCommandsByTypeAndVersion) {
  const struct {
    qint16 type;
    const char* version;
    bool historyAvailable;
  } cases[] = {{6, "1.05", false}, {6, "1.10", true}, {11, "1.00", true}, {10, "3.00", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.version);
    connect({c.type, QString::fromLatin1(c.version)}, {});
    frmFstCommands picker(fsteditor::commandTable());
    int dhvRow = -1, valRow = -1;
    for (int r = 1; r < picker.grdCmd().Rows(); ++r) {
      if (picker.grdCmd().TextMatrix(r, 1) == QLatin1String("DHV")) dhvRow = r;
      if (picker.grdCmd().TextMatrix(r, 1) == QLatin1String("VAL")) valRow = r;
    }
    ASSERT_GT(dhvRow, 0);
    // A double click on a greyed command chooses nothing; OK on an available one does.
    whenShown<frmFstCommands>([&](frmFstCommands& p) {
      EXPECT_EQ(p.grdCmd().Row(), 1);  // "XYZ" names no command
      p.grdCmd_DblClick(dhvRow);
      if (p.isVisible()) {
        p.grdCmd().setRow(valRow);
        testui::press(p, 0);
      }
    });
    const QString chosen = picker.SelectFstCommand(view.get(), QStringLiteral("XYZ"));
    EXPECT_EQ(chosen, c.historyAvailable ? QStringLiteral("DHV") : QStringLiteral("VAL"));
    // Cancel gives back what was passed in.
    whenShown<frmFstCommands>([](frmFstCommands& p) { testui::press(p, 1); });
    EXPECT_EQ(picker.SelectFstCommand(view.get(), QStringLiteral("XYZ")), QStringLiteral("XYZ"));
    disconnect();
  }
}

TEST_F(FstEditor, DetailsAndSaveChoiceDialogs) {
  // The version is cut to the device's field; Cancel hands back the texts cut.
  QString version = QStringLiteral("V2.15ABCDEFG"), description = QStringLiteral("Pump control");
  whenShown<frmFstDetails>([](frmFstDetails& d) {
    EXPECT_EQ(d.TextBox(0).Text(), QStringLiteral("V2.15ABC"));
    testui::press(d, 1);
  });
  EXPECT_EQ(frmFstDetails::ShowTheForm(version, description, 8), 2);
  EXPECT_EQ(version, QStringLiteral("V2.15ABC"));
  whenShown<frmFstDetails>([](frmFstDetails& d) {
    // The description box has room for its 40 characters, the version's for its text.
    EXPECT_EQ(testui::layoutFaults(d), QStringList());
    d.TextBox(1).setText(QStringLiteral("Tank"));
    testui::press(d, 0);
  });
  EXPECT_EQ(frmFstDetails::ShowTheForm(version, description, 4), 1);
  EXPECT_EQ(version, QStringLiteral("V2.1"));
  EXPECT_EQ(description, QStringLiteral("Tank"));

  const struct {
    std::function<void(frmSaveFst&)> act;
    int choice;
  } saves[] = {
      {[](frmSaveFst& s) { testui::press(s, 0); }, 1},
      {[](frmSaveFst& s) {
         s.opSaveFST(2).setValue(true);
         s.opSaveFST(2).Click();
         testui::press(s, 0);
       },
       3},
      {[](frmSaveFst& s) { testui::press(s, 1); }, 99},
      {[](frmSaveFst& s) { s.close(); }, 99},  // the close box cancels
  };
  for (const auto& c : saves) {
    whenShown<frmSaveFst>([&c](frmSaveFst& s) {
      EXPECT_EQ(s.Caption(), QStringLiteral("Save FST 3"));
      c.act(s);
    });
    EXPECT_EQ(frmSaveFst::ShowTheForm(3), c.choice);
  }
}

}  // namespace

namespace {

// The editor (four FSTs, a few steps) and the picker laid out with every
// text in its control; their pictures when a person asks for them.
TEST_F(FstEditor, RendersTheEditorAndThePicker) {
  connect({6, QStringLiteral("1.10")}, {{96, 4}});
  frmFstEditor* e = openOn(view);
  ASSERT_TRUE(e);
  e->resize(1100, 650);
  type(*e, 1, 1, QStringLiteral("START"));
  type(*e, 1, 2, QStringLiteral("VAL"));
  type(*e, 2, 2, QStringLiteral("ABX"));
  e->MoveToNextCell();
  type(*e, 3, 2, QStringLiteral("GO"));
  type(*e, 3, 5, QStringLiteral("Back to the start"));
  QCoreApplication::processEvents();
  const QPixmap editorPicture = testui::checkedGrab(*e);
  testui::savePagesSideBySide({editorPicture}, QStringLiteral("frmFstEditor.png"));
  const QImage editor = editorPicture.toImage();
  QSet<QRgb> colours;
  for (int y = 0; y < editor.height() && colours.size() < 16; y += 3)
    for (int x = 0; x < editor.width() && colours.size() < 16; x += 3) colours.insert(editor.pixel(x, y));
  EXPECT_GE(colours.size(), 16);

  frmFstCommands picker(fsteditor::commandTable());
  whenShown<frmFstCommands>([&](frmFstCommands& p) {
    QCoreApplication::processEvents();
    testui::savePagesSideBySide({testui::checkedGrab(p)}, QStringLiteral("frmFstCommands.png"));
    testui::press(p, 1);
  });
  picker.SelectFstCommand(view.get(), QStringLiteral("VAL"));

  // The command passed in is brought into sight under the headings, the last one too.
  for (const char* command : {"VAL", "TIM", "+"}) {
    bool inSight = false, headings = false;
    whenShown<frmFstCommands>([&](frmFstCommands& p) {
      QCoreApplication::processEvents();
      QTableWidget* t = p.grdCmd().tableWidget();
      const int row = p.grdCmd().Row();
      EXPECT_EQ(p.grdCmd().TextMatrix(row, 1), QString::fromLatin1(command));
      inSight = t->viewport()->rect().contains(t->visualItemRect(t->item(row, 1)));
      headings = t->horizontalHeader()->isVisible();
      testui::press(p, 1);
    });
    picker.SelectFstCommand(view.get(), QString::fromLatin1(command));
    EXPECT_TRUE(inSight) << command;
    EXPECT_TRUE(headings);
  }
}

}  // namespace

namespace {

void sendKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = {}, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
  QCoreApplication::processEvents();
}

// A left click of the mouse at `at` of the grid's rows, as the user makes it.
void clickAt(ui::Grid& g, QPoint at) {
  QWidget* vp = g.tableWidget()->viewport();
  const QPointF global = vp->mapToGlobal(QPointF(at));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(vp, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(vp, &release);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A cell's rectangle in the grid's rows.
QRect cellRect(ui::Grid& g, int row, int col) {
  QTableWidget* t = g.tableWidget();
  t->scrollToItem(t->item(row, col));
  return t->visualItemRect(t->item(row, col));
}

TEST_F(FstEditor, ArrowsMoveAlongAStepAndWrapAfterAPressThatCannotMove) {
  connect({6, QStringLiteral("1.20")}, {{96, 2}});
  frmFstEditor* e = openOn(view);
  ASSERT_TRUE(e);
  const int last = e->MaxFstSteps();
  const struct {
    int row, col;
    const char* keys;  // R Right, L Left, E Enter, S Shift+Right
    int endRow, endCol;
  } cases[] = {
      {1, 3, "R", 1, 4},
      {1, 4, "RR", 1, 5},
      {1, 5, "R", 1, 5},        // cannot move: stays
      {1, 5, "RR", 2, 1},       // the next press wraps
      {1, 5, "RRR", 2, 2},
      {2, 1, "L", 2, 1},
      {2, 1, "LL", 1, 5},
      {1, 1, "LLL", 1, 1},      // nothing before the first step
      {last, 5, "RRR", last, 5},
      {last, 5, "E", last, 5},  // Enter in the last cell of the last step
      {3, 5, "E", 4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.col << " " << c.keys);
    ui::Grid& g = e->currentGrid();
    // The cursor arrives at the case's cell, as a click brings it there.
    g.setRow(c.row == 10 ? 11 : 10);
    g.setRow(c.row);
    g.setCol(c.col);
    QCoreApplication::processEvents();
    for (const char* k = c.keys; *k; ++k)
      sendKey(g.tableWidget(), *k == 'R' ? Qt::Key_Right : *k == 'L' ? Qt::Key_Left : Qt::Key_Return);
    EXPECT_EQ(g.Row(), c.endRow);
    EXPECT_EQ(g.Col(), c.endCol);
  }
  // Typing brings a cursor row scrolled out of sight back into view.
  ui::Grid& g = e->currentGrid();
  g.setRow(200);
  g.setCol(1);
  g.setTopRow(1);
  sendKey(g.tableWidget(), Qt::Key_A, {}, QStringLiteral("a"));
  EXPECT_EQ(g.TextMatrix(200, 1), QStringLiteral("A"));
  EXPECT_LE(g.TopRow(), 200);
  EXPECT_GE(g.TopRow() + e->visibleRows(), 200);
}

TEST_F(FstEditor, AClickOnAStepsTextOpensTheTextBoxWithTheCaretUnderThePointer) {
  connect({6, QStringLiteral("1.20")}, {{96, 2}});
  frmFstEditor* e = openOn(view);
  ASSERT_TRUE(e);
  e->resize(1100, 650);
  // A click on the cursor cell itself, before any "..." button was shown.
  type(*e, 1, 1, QStringLiteral("LOOP"));
  ui::Grid& g = e->currentGrid();
  ui::TextBox& box = e->cellTextBox();
  const QRect label = cellRect(g, 1, 1);
  const QFontMetrics metrics(box.lineEdit()->font());
  clickAt(g, QPoint(label.left() + metrics.horizontalAdvance(QStringLiteral("LO")) + 1, label.center().y()));
  ASSERT_TRUE(box.widget()->isVisible());
  EXPECT_EQ(box.Text(), QStringLiteral("LOOP"));
  EXPECT_EQ(box.MaxLength(), 6);
  EXPECT_EQ(box.SelStart(), 2);
  e->model().page(0).changed = false;
  sendKey(box.lineEdit(), Qt::Key_X, {}, QStringLiteral("x"));
  EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("LOXOP"));
  EXPECT_TRUE(e->model().page(0).changed);
  // Esc gives back the text the cell had when the cursor came to it (before LOOP was typed).
  sendKey(box.lineEdit(), Qt::Key_Escape);
  EXPECT_EQ(g.TextMatrix(1, 1), QString());
  sendKey(box.lineEdit(), Qt::Key_Return);
  EXPECT_FALSE(box.widget()->isVisible());
  EXPECT_EQ(g.Col(), 2);
  EXPECT_TRUE(g.tableWidget()->hasFocus()) << "keys go to the grid again";

  // The pointer is an I-beam over text, an arrow over a prompt or an empty cell.
  type(*e, 1, 1, QStringLiteral("LOOP"));
  type(*e, 1, 2, QStringLiteral("VAL"));
  QWidget* vp = g.tableWidget()->viewport();
  const struct {
    int row, col;
    Qt::CursorShape shape;
  } pointers[] = {{1, 1, Qt::IBeamCursor}, {1, 3, Qt::ArrowCursor}, {2, 1, Qt::ArrowCursor}};
  for (const auto& c : pointers) {
    const QPoint at = vp->mapTo(g.tableWidget(), cellRect(g, c.row, c.col).center());
    e->grdFST_MouseMove(ui::pixelsToTwips(at.x()), ui::pixelsToTwips(at.y()));
    EXPECT_EQ(vp->cursor().shape(), c.shape) << c.row << "," << c.col;
  }

  // Tab leaves the box for the next cell too.
  clickAt(g, QPoint(label.left() + 2, label.center().y()));
  ASSERT_TRUE(box.widget()->isVisible());
  sendKey(box.lineEdit(), Qt::Key_Tab);
  EXPECT_FALSE(box.widget()->isVisible());
  EXPECT_EQ(g.Col(), 2);
  e->model().page(0).changed = false;
  sendKey(g.tableWidget(), Qt::Key_Backspace, {}, QStringLiteral("\b"));
  EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("VA"));
  EXPECT_TRUE(e->model().page(0).changed);
  sendKey(g.tableWidget(), Qt::Key_L, {}, QStringLiteral("l"));

  // In the command column the box takes three characters, prefixes only at its end.
  const QRect cmd = cellRect(g, 1, 2);
  clickAt(g, QPoint(cmd.left() + 2, cmd.center().y()));
  ASSERT_TRUE(box.widget()->isVisible());
  EXPECT_EQ(box.MaxLength(), 3);
  EXPECT_EQ(box.SelStart(), 0);
  box.setText(QStringLiteral("VA"));
  box.setSelStart(2);
  sendKey(box.lineEdit(), Qt::Key_X, {}, QStringLiteral("x"));
  EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("VA"));
  sendKey(box.lineEdit(), Qt::Key_L, {}, QStringLiteral("l"));
  EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("VAL"));

  // A prompt opens nothing: the user types into the cell.
  box.widget()->hide();
  const QRect prompt = cellRect(g, 1, 3);
  clickAt(g, QPoint(prompt.left() + 4, prompt.center().y()));
  EXPECT_FALSE(box.widget()->isVisible());
}

TEST_F(FstEditor, AsAChildOfTheMainWindowItIsLoadedAndItsCommandsRun) {
  const testui::MainAreaWindow main;
  connect({6, QStringLiteral("1.20")}, {{96, 2}});
  frmFstEditor* e = openOn(view);
  ASSERT_TRUE(e) << "the editor in the main window's area is the loaded shared one";
  EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(e->parentWidget()));
  EXPECT_EQ(frmFstEditor::shared(), e);
  type(*e, 1, 2, QStringLiteral("END"));
  ui::Grid& g = e->currentGrid();
  g.setRow(1);
  g.setCol(2);
  e->button(7)->trigger();  // Insert Step from the toolbar
  QCoreApplication::processEvents();
  EXPECT_EQ(g.TextMatrix(2, 2), QStringLiteral("END"));
  // A click on the step's text opens the text box over it.
  const QRect cmd = cellRect(g, 2, 2);
  clickAt(g, QPoint(cmd.left() + 3, cmd.center().y()));
  EXPECT_TRUE(e->cellTextBox().widget()->isVisible());
  ASSERT_TRUE(e->Unload());
}

TEST_F(FstEditor, TheRightEndOfACellPicksAndEveryPickMarksThePage) {
  // The program's TLP selector, as the composition installs it.
  FormServices::setTlpSelector(tlpSelectorDialog(programTlpSelectorHost()));
  connect({6, QStringLiteral("1.20")}, {{96, 2}, {104, 2}});
  frmFstEditor* e = openOn(view);
  ASSERT_TRUE(e);
  e->resize(1100, 650);
  ui::Grid& g = e->currentGrid();
  auto rightEnd = [&](int row, int col) {
    g.setRow(row);
    g.setCol(col);
    QCoreApplication::processEvents();
    const QRect r = cellRect(g, row, col);
    return QPoint(r.right() - e->pickerButton()->width() / 2, r.center().y());
  };
  // The command picker: its command and prompts go into the step.
  e->model().page(0).changed = false;
  whenShown<frmFstCommands>([](frmFstCommands& p) {
    for (int r = 1; r < p.grdCmd().Rows(); ++r)
      if (p.grdCmd().TextMatrix(r, 1) == QLatin1String("AO")) p.grdCmd().setRow(r);
    testui::press(p, 0);
  });
  clickAt(g, rightEnd(1, 2));
  EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("AO"));
  EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("< AO Point >"));
  EXPECT_EQ(g.TextMatrix(1, 4), QStringLiteral("< DB Point or Constant >"));
  EXPECT_TRUE(e->model().page(0).changed);

  // The argument's TLP picker offers the analog outputs; "Undefined" empties
  // the cell through its right end and is written as it stands through "...".
  const struct {
    bool button;
    const char* cell;
  } picks[] = {{false, ""}, {true, "Undefined"}};
  for (const auto& c : picks) {
    SCOPED_TRACE(c.button);
    e->model().page(0).cells[1][3] = QStringLiteral("< AO Point >");
    e->model().page(0).changed = false;
    QList<int> types;
    testtlp::whenShown([&types](frmTLP& t) {
      auto& list = t.control<ui::ListBox>(QStringLiteral("ListBox"), 0);
      for (int i = 0; i < list.ListCount(); ++i) types << list.ItemData(i);
      for (int i = 0; i < list.ListCount(); ++i)
        if (list.ItemData(i) == -1) list.setListIndex(i);
      t.control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).pushButton()->click();
    });
    const QPoint at = rightEnd(1, 3);
    if (c.button) {
      ASSERT_TRUE(e->pickerButton()->isVisible());
      e->cmdButton_Click();
    } else {
      clickAt(g, at);
    }
    EXPECT_TRUE(types.contains(104)) << "analog outputs offered";
    EXPECT_EQ(g.TextMatrix(1, 3), QString::fromLatin1(c.cell));
    EXPECT_TRUE(e->model().page(0).changed);
  }
}

}  // namespace

namespace {

// The grid's share of the splitter above the output pane.
double gridShare(QSplitter* s) {
  const QList<int> sizes = s->sizes();
  return static_cast<double>(sizes.value(0)) / (sizes.value(0) + sizes.value(1));
}

void dragHandle(QSplitter* s, int dy) {
  QWidget* handle = s->handle(1);
  const QPointF at(handle->width() / 2.0, handle->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, at, handle->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(handle, &press);
  const QPointF to = at + QPointF(0, dy);
  QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(handle, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(handle, &release);
  QCoreApplication::processEvents();
}

// An FST point argument (RUN's) offers the FST points' registers, timers
// and flags: list 17 on the flagship series, 24 on the other types.
TEST_F(FstEditor, AnFstPointArgumentOffersTheFstPointLists) {
  // The program's TLP selector, as the composition installs it.
  FormServices::setTlpSelector(tlpSelectorDialog(programTlpSelectorHost()));
  const struct {
    qint16 type;
    qint16 list;
  } cases[] = {{6, 17}, {2, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "device type " << c.type);
    connect({c.type, QStringLiteral("1.20")}, {{c.type == 6 ? 96 : 16, 2}});
    frmFstEditor* e = openOn(view);
    ASSERT_TRUE(e);
    e->model().setCell(0, 1, fst::kColCmd, QStringLiteral("RUN"));
    e->model().SetArgumentPrompts(0, QStringLiteral("RUN"), 1);
    e->currentGrid().setRow(1);
    e->currentGrid().setCol(3);
    qint16 offered = 0;
    testtlp::whenShown([&offered](frmTLP& t) {
      offered = t.listNumberInForce();
      t.control<ui::CommandButton>(QStringLiteral("cmdButton"), 1).pushButton()->click();
    });
    e->cmdButton_Click();
    EXPECT_EQ(offered, c.list);
    e->model().page(0).changed = false;
    ASSERT_TRUE(e->Unload());
    disconnect();
  }
}

TEST_F(FstEditor, TheSplitterKeepsItsShareAndNeitherSideVanishes) {
  connect({6, QStringLiteral("1.20")}, {{96, 2}});
  frmFstEditor* e = openOn(view);
  ASSERT_TRUE(e);
  e->resize(1000, 700);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  QSplitter* s = e->splitter();
  dragHandle(s, -150);
  const double share = gridShare(s);
  EXPECT_LT(share, 0.75);
  e->resize(1000, 950);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_NEAR(gridShare(s), share, 0.02);
  // Dragged far past either end, the grid and the pane both stay.
  dragHandle(s, -2000);
  EXPECT_GT(s->sizes().value(0), 0);
  dragHandle(s, 4000);
  EXPECT_GT(s->sizes().value(1), 0);
}

}  // namespace

namespace {

TEST_F(FstEditor, ErasingAsksFirstAndKeepsThePageWhenTheSaveAskedForDidNotHappen) {
  connect({6, QStringLiteral("1.20")}, {{96, 2}});
  frmFstEditor* e = openOn(view);
  ASSERT_TRUE(e);
  const struct {
    ui::Answer answer;
    bool erased;
  } cases[] = {{ui::Answer::Yes, false}, {ui::Answer::No, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.erased);
    type(*e, 1, 2, QStringLiteral("END"));
    type(*e, 1, 5, QStringLiteral("Stop"));
    messages->clear();
    messages->queueAnswer(c.answer);
    EXPECT_EQ(e->EraseFst(true), c.erased);
    EXPECT_TRUE(messages->texts().contains(QStringLiteral("Do you want to save changes made to FST 1?")));
    EXPECT_EQ(e->currentGrid().TextMatrix(1, 2), c.erased ? QString() : QStringLiteral("END"));
    EXPECT_EQ(e->currentGrid().TextMatrix(1, 5), c.erased ? QString() : QStringLiteral("Stop"));
    EXPECT_EQ(e->model().page(0).changed, !c.erased);
  }
}

}  // namespace
