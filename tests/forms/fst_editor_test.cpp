// The FST editor window on a simulated device and on a .960 file: its pages
// and tabs by the view's FST points, the file-view captions, typing into the
// step grid with its red command cells, the save question on close, and the
// editor closing with its view.
#include "forms_fixture.h"

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "app/timer.h"
#include "fst/frm_fst_editor.h"
#include "fst/fst_dialogs.h"
#include "ui/controls.h"
#include "shell/tree_window.h"
#include "ui/form.h"
#include "ui/grid.h"

#include <QAction>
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
    // Device work is not built yet: read and monitor stay disabled, download until a compile succeeds.
    for (int n : {1, 2, 3, 5, 15, 17}) EXPECT_FALSE(e->button(n)->isEnabled()) << n;
    for (int n : {7, 8, 9, 14}) EXPECT_TRUE(e->button(n)->isEnabled()) << n;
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

  // Yes, and the save does not happen: the user's close stays open with its mark.
  e = openOn(view);
  ASSERT_TRUE(e);
  type(*e, 1, 1, QStringLiteral("B"));
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  bool cancel = false;
  e->Form_QueryUnload(cancel, ui::kFormControlMenu);
  EXPECT_TRUE(cancel);
  EXPECT_TRUE(e->model().page(0).changed);
  EXPECT_EQ(messages->texts().size(), 2);  // the question, then why nothing was saved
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

// Runs `step` on a dialog of kind D once it is up.
template <class D>
void whenShown(std::function<void(D&)> step) {
  app::singleShot(20, [step] {
    D* d = D::shown();
    if (!d) {
      whenShown<D>(step);
      return;
    }
    step(*d);
  });
}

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
        p.cmdButton_Click(0);
      }
    });
    const QString chosen = picker.SelectFstCommand(view.get(), QStringLiteral("XYZ"));
    EXPECT_EQ(chosen, c.historyAvailable ? QStringLiteral("DHV") : QStringLiteral("VAL"));
    // Cancel gives back what was passed in.
    whenShown<frmFstCommands>([](frmFstCommands& p) { p.cmdButton_Click(1); });
    EXPECT_EQ(picker.SelectFstCommand(view.get(), QStringLiteral("XYZ")), QStringLiteral("XYZ"));
    disconnect();
  }
}

TEST_F(FstEditor, DetailsAndSaveChoiceDialogs) {
  // The version is cut to the device's field; Cancel hands back the texts cut.
  QString version = QStringLiteral("V2.15ABCDEFG"), description = QStringLiteral("Pump control");
  whenShown<frmFstDetails>([](frmFstDetails& d) {
    EXPECT_EQ(d.TextBox(0).Text(), QStringLiteral("V2.15ABC"));
    d.cmdButton_Click(1);
  });
  EXPECT_EQ(frmFstDetails::ShowTheForm(version, description, 8), 2);
  EXPECT_EQ(version, QStringLiteral("V2.15ABC"));
  whenShown<frmFstDetails>([](frmFstDetails& d) {
    d.TextBox(1).setText(QStringLiteral("Tank"));
    d.cmdButton_Click(0);
  });
  EXPECT_EQ(frmFstDetails::ShowTheForm(version, description, 4), 1);
  EXPECT_EQ(version, QStringLiteral("V2.1"));
  EXPECT_EQ(description, QStringLiteral("Tank"));

  const struct {
    std::function<void(frmSaveFst&)> act;
    int choice;
  } saves[] = {
      {[](frmSaveFst& s) { s.cmdButton_Click(0); }, 1},
      {[](frmSaveFst& s) {
         s.opSaveFST(2).setValue(true);
         s.opSaveFST(2).Click();
         s.cmdButton_Click(0);
       },
       3},
      {[](frmSaveFst& s) { s.cmdButton_Click(1); }, 99},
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

// Draws the editor (four FSTs, a few steps) and the picker to PNGs beside
// the test program, so that a person can look at them.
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
  const QString dirPath = QCoreApplication::applicationDirPath();
  const QImage editor = e->grab().toImage();
  ASSERT_TRUE(editor.save(QDir(dirPath).filePath(QStringLiteral("frmFstEditor.png"))));
  QSet<QRgb> colours;
  for (int y = 0; y < editor.height() && colours.size() < 16; y += 3)
    for (int x = 0; x < editor.width() && colours.size() < 16; x += 3) colours.insert(editor.pixel(x, y));
  EXPECT_GE(colours.size(), 16);

  frmFstCommands picker(fsteditor::commandTable());
  whenShown<frmFstCommands>([&](frmFstCommands& p) {
    QCoreApplication::processEvents();
    EXPECT_TRUE(p.grab().save(QDir(dirPath).filePath(QStringLiteral("frmFstCommands.png"))));
    p.cmdButton_Click(1);
  });
  picker.SelectFstCommand(view.get(), QStringLiteral("VAL"));
}

}  // namespace
