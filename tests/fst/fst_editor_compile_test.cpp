// The editor's Compile commands (toolbar button 14 and Build > Compile) on
// the selected page: the listing in the output pane with its errors in red,
// the red cells of the grid, and the Download / Save command enabled as the
// view allows a successful compile to be written.
#include "fst_build_fixture.h"

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "ui/grid.h"

#include <QAction>
#include <QHeaderView>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>

using namespace fsttest;

namespace {

// The colour of the pane's text where `text` begins.
QColor paneColourOf(QTextEdit* pane, const QString& text) {
  QTextCursor found = pane->document()->find(text);
  if (found.isNull()) return {};
  QTextCursor at(pane->document());
  at.setPosition(found.selectionStart() + 1);
  return at.charFormat().foreground().color();
}

// Every heading of the step grid shows whole in its header, the comments'
// long one too.
TEST_F(FstBuild, EveryHeadingOfTheStepGridShowsWhole) {
  connect("960");
  editor->Setup(true);
  QTableWidget* table = editor->grdFST(0).tableWidget();
  QHeaderView* header = table->horizontalHeader();
  const QFontMetrics metrics(header->font());
  for (int c = 0; c < table->columnCount(); ++c) {
    const QTableWidgetItem* item = table->horizontalHeaderItem(c);
    ASSERT_TRUE(item);
    const QString text = item->text().trimmed();
    SCOPED_TRACE(text.toStdString());
    EXPECT_GE(header->sectionSize(c), metrics.horizontalAdvance(text) + 2 * metrics.averageCharWidth());
  }
}

TEST_F(FstBuild, CompileFromTheToolbarAndTheBuildMenu) {
  connect("960");
  // The shared editor as the main window opens it.
  editor->Setup(true);
  write({{"A", "VAL", "2000", nullptr}, {nullptr, "GO", "NOWHERE", nullptr}});
  EXPECT_TRUE(editor->button(14)->isEnabled());
  EXPECT_TRUE(editor->menuItem(QStringLiteral("mnuBuild"), 0)->isEnabled());
  editor->button(14)->trigger();
  const QString pane = editor->txtOutput()->toPlainText();
  EXPECT_TRUE(pane.contains(QStringLiteral("    Error: ARG1 - Undefined LABEL"))) << pane.toStdString();
  EXPECT_EQ(paneColourOf(editor->txtOutput(), QStringLiteral("Error: ARG1")), QColor(Qt::red));
  EXPECT_EQ(paneColourOf(editor->txtOutput(), QStringLiteral("Compile FST")), QColor(Qt::black));
  QTableWidgetItem* bad = editor->grdFST(0).tableWidget()->item(2, fst::kColArg1);
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->background().color(), QColor(Qt::red));
  EXPECT_FALSE(editor->button(15)->isEnabled());
  EXPECT_TRUE(editor->FstCode().isEmpty());

  model().setCell(0, 2, fst::kColArg1, QStringLiteral("A"));
  editor->menuItem(QStringLiteral("mnuBuild"), 0)->trigger();
  EXPECT_EQ(hexOf(editor->FstCode()), QStringLiteral("17 24 07 D0 00 00 15 34 00 00 41 20 20 20 20 20 20"));
  EXPECT_TRUE(editor->txtOutput()->toPlainText().endsWith(QStringLiteral("3 lines, 17 bytes code, 0 errors detected.")));
  EXPECT_EQ(editor->grdFST(0).TextMatrix(3, fst::kColCmd), QStringLiteral("END"));
  EXPECT_FALSE(editor->grdFST(0).tableWidget()->item(2, fst::kColArg1)->background().color() == QColor(Qt::red));
  EXPECT_TRUE(editor->button(15)->isEnabled());
  EXPECT_TRUE(editor->menuItem(QStringLiteral("mnuFst"), 2)->isEnabled());
}

// A read-only editor compiles but never offers the download.
TEST_F(FstBuild, AReadOnlyEditorCompilesWithoutOfferingTheDownload) {
  connect("960");
  editor->mReadOnly = true;
  editor->Setup(false);
  write({{nullptr, "SQR", nullptr, nullptr}});
  EXPECT_TRUE(editor->CompileFst());
  EXPECT_FALSE(editor->button(15)->isEnabled());
}

// A configuration file whose FST table keeps no text takes no compiled FST.
TEST_F(FstBuild, AFileWithoutFstTextTakesNoCompiledFst) {
  cfgtest::ConfigFileBuilder b = cfgtest::olderSeriesFile(2, QStringLiteral("W38001X    Ver1.20"));
  b.olderLayout();
  cfgtest::OpenedFile opened = cfgtest::openFileView(b.write(QDir(dir.path()).filePath(QStringLiteral("older.960"))), true);
  ASSERT_EQ(opened.result, 0);
  openEditor(opened.view);
  write({{nullptr, "SQR", nullptr, nullptr}});
  // The hidden editor's commands run as the shown one's.
  editor->button(14)->trigger();
  EXPECT_EQ(hexOf(editor->FstCode()), QStringLiteral("06 20"));
  EXPECT_FALSE(editor->button(15)->isEnabled());
  // With errors, nothing is stored either.
  model().setCell(0, 1, fst::kColCmd, QStringLiteral("XX"));
  EXPECT_FALSE(editor->CompileFst());
  EXPECT_FALSE(editor->button(15)->isEnabled());
  closeEditor();
  releaseView(opened.view);
}

}  // namespace
