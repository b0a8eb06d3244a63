// The editor's Compile commands (toolbar button 14 and Build > Compile) on
// the selected page: the listing in the output pane with its errors in red,
// the red cells of the grid, and the Download / Save command enabled as the
// view allows a successful compile to be written.
#include "fst_build_fixture.h"

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "fst/fst_code.h"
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

// A whole number typed for a single beyond its 24 bits of mantissa compiles
// to the single nearest it, and the listing says so in amber, naming the
// step, the value typed and the value the device will hold; the single's
// own rounding of fractions and exponent forms is no surprise and passes.
TEST_F(FstBuild, AWholeNumberTheDevicesFloatCannotHoldIsSaid) {
  connect("960");
  editor->Setup(true);
  struct Case {
    const char* typed;
    const char* warning;  // empty: none
    float held;
  };
  const Case cases[] = {
      {"16777217.0", "    Warning: Step 1, ARG 1 - the device's float holds the constant 16777217.0 as 16777216",
       16777216.0F},
      {"-16777219.0", "    Warning: Step 1, ARG 1 - the device's float holds the constant -16777219.0 as -16777220",
       -16777220.0F},
      {"123456789.0", "    Warning: Step 1, ARG 1 - the device's float holds the constant 123456789.0 as 123456792",
       123456792.0F},
      {"16777216.0", "", 16777216.0F},
      {"16777218.0", "", 16777218.0F},
      {"4294967296.0", "", 4294967296.0F},
      {"0.1", "", 0.1F},
      {"16777217.5", "", 16777218.0F},
      {"1.0E11", "", 1.0E11F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    model().erase(0, false);
    write({{nullptr, "SQR", nullptr, nullptr}, {nullptr, "VAL", c.typed, nullptr}});
    editor->button(14)->trigger();
    const QString pane = editor->txtOutput()->toPlainText();
    EXPECT_TRUE(pane.endsWith(QStringLiteral("3 lines, 8 bytes code, 0 errors detected."))) << pane.toStdString();
    EXPECT_TRUE(editor->button(15)->isEnabled());
    const QByteArray code = editor->FstCode();
    ASSERT_EQ(code.size(), 8);
    EXPECT_EQ(static_cast<std::uint8_t>(code[2]), fst::KindByte(fst::kClassConstant, fst::kTypeFloat));
    // The bytes of the single the device holds, in its byte order.
    QByteArray expected = code;
    fst::PutCodeF4(editorView->KivType(), expected, 3, c.held);
    EXPECT_EQ(code.toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    if (*c.warning) {
      EXPECT_TRUE(pane.contains(QString::fromLatin1(c.warning) + QLatin1Char('\n'))) << pane.toStdString();
      EXPECT_EQ(paneColourOf(editor->txtOutput(), QStringLiteral("Warning: Step 1")), fst::kWarningColour);
    } else {
      EXPECT_FALSE(pane.contains(QStringLiteral("Warning"))) << pane.toStdString();
    }
  }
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
