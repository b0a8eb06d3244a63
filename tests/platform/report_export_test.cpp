// The export tools and the preview: the fixture report exported through
// each tool with the save dialog scripted, and the preview's tools and clicks.
#include <gtest/gtest.h>

#include "report/print_helper.h"
#include "report/render.h"
#include "report/report_preview.h"
#include "report_fixture.h"
#include "ui/interaction.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using reporttest::fixtureReport;
using reporttest::readFile;

class ReportExport : public ::testing::Test {
 protected:
  void SetUp() override { ui_ = ui::installScriptedInteraction(); }
  void TearDown() override { ui::installScriptedInteraction(); }
  QStringList filesIn() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

  std::shared_ptr<ui::ScriptedInteraction> ui_;
  QTemporaryDir dir_;
  report::Document doc_ = report::layout(fixtureReport());
};

TEST_F(ReportExport, EachToolAsksWithItsFilterWritesTheFileAndSaysSo) {
  const struct {
    const char* caption;
    const char* filter;
    const char* ext;
    const char* file;
    QByteArray start;
  } cases[] = {
      {"PDF", "Portable Document Format (*.pdf)", "pdf", "r.pdf", "%PDF-"},
      {"Excel", "Excel Format (*.xlsx)", "xlsx", "r.xlsx", "PK"},
      {"RTF", "Rich Text Format (*.rtf)", "rtf", "r.rtf", "{\\rtf1"},
      {"TXT", "Text File Format (*.txt)", "txt", "r.txt", "Configuration: A3G1"},
      {"HTML", "Hyper Text Markup Language Format (*.htm)", "htm", "r.htm", "<!DOCTYPE html>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ui_->fileDialogs.clear();
    ui_->clear();
    const QString path = dir_.filePath(QString::fromLatin1(c.file));
    ui_->queueFileName(path);
    report::PrintHelper::ExportReportFormat(QString::fromLatin1(c.caption), doc_);
    ASSERT_EQ(ui_->fileDialogs.size(), 1u);
    EXPECT_EQ(ui_->fileDialogs[0].title, QStringLiteral("Save As"));
    EXPECT_EQ(ui_->fileDialogs[0].filter, QString::fromLatin1(c.filter));
    EXPECT_EQ(ui_->fileDialogs[0].defaultExt, QString::fromLatin1(c.ext));
    EXPECT_EQ(ui_->fileDialogs[0].defaultName, QString());
    EXPECT_EQ(ui_->texts(), QStringList{QStringLiteral("Export Complete.")});
    EXPECT_EQ(ui_->messages[0].icon, ui::Icon::None);
    EXPECT_TRUE(readFile(path).startsWith(c.start));
  }
  // Nothing but the five files: every temporary was renamed into place.
  EXPECT_EQ(filesIn().size(), 5);
  // The next dialog opens where the last file was saved.
  ui_->fileDialogs.clear();
  report::PrintHelper::ExportReportFormat(QStringLiteral("PDF"), doc_);
  ASSERT_EQ(ui_->fileDialogs.size(), 1u);
  EXPECT_EQ(QDir(ui_->fileDialogs[0].folder).canonicalPath(), QDir(dir_.path()).canonicalPath());
}

TEST_F(ReportExport, CancelOrAnotherToolDoesNothingAndSaysNothing) {
  report::PrintHelper::ExportReportFormat(QStringLiteral("TXT"), doc_);  // the dialog cancelled
  EXPECT_EQ(ui_->fileDialogs.size(), 1u);
  for (const char* other : {"Print", "txt", "Html", ""}) report::PrintHelper::ExportReportFormat(QString::fromLatin1(other), doc_);
  EXPECT_EQ(ui_->fileDialogs.size(), 1u);
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_TRUE(filesIn().isEmpty());
}

TEST_F(ReportExport, AnExistingFileIsReplacedWhole) {
  const QString path = dir_.filePath(QStringLiteral("r.txt"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(100000, 'x'));
  }
  ui_->queueFileName(path);
  report::PrintHelper::ExportReportFormat(QStringLiteral("TXT"), doc_);
  EXPECT_EQ(readFile(path), report::toText(doc_));
  EXPECT_EQ(filesIn(), QStringList{QStringLiteral("r.txt")});
}

TEST_F(ReportExport, AFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
  ui_->queueFileName(dir_.filePath(QStringLiteral("missing/r.rtf")));
  report::PrintHelper::ExportReportFormat(QStringLiteral("RTF"), doc_);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_TRUE(ui_->messages[0].text.startsWith(QStringLiteral("PrintHelper:ExportReportFormat Error 75\n")))
      << qPrintable(ui_->messages[0].text);
  EXPECT_EQ(ui_->messages[0].icon, ui::Icon::None);
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

class ReportPreviewTest : public uitest::FormTest {};

TEST_F(ReportPreviewTest, CarriesItsOwnToolsThenTheExportToolsAndHandsOnEveryClick) {
  auto* preview = new report::ReportPreview(report::layout(fixtureReport()), QStringLiteral("Print Preview - Configuration"));
  ui::FormRef<> ref(preview);
  report::PrintHelper::AddExportButtons(preview->toolbar());
  ui::Toolbar& bar = preview->toolbar();
  QStringList tags, tips;
  for (int i = 1; i <= bar.Count(); ++i) {
    tags << bar.Buttons(i).Tag();
    if (i > 7) tips << bar.Buttons(i).ToolTipText();
  }
  EXPECT_EQ(tags, QStringList({"Print", "First Page", "Previous Page", "Next Page", "Zoom In", "Zoom Out", "", "PDF",
                               "Excel", "RTF", "TXT", "HTML"}));
  EXPECT_EQ(tips, QStringList({"Export To Portable Document Format (.PDF)", "Export To Excel Format (.XLSX)",
                               "Export To Rich Text Format (.RTF)", "Export To Text Format (.TXT)",
                               "Export To Hyper Text Markup Language Format (.HTML)"}));
  QStringList clicks;
  preview->ToolbarClick = [&](ui::ToolbarButton& tool) { clicks << tool.Tag(); };
  preview->Show();
  EXPECT_EQ(preview->pageText(), QStringLiteral("Page 1 of 3"));
  EXPECT_FALSE(bar.Buttons(3).Enabled());
  bar.click(4);
  bar.click(4);
  EXPECT_EQ(preview->pageText(), QStringLiteral("Page 3 of 3"));
  EXPECT_FALSE(bar.Buttons(4).Enabled());
  bar.click(4);  // disabled: no click
  bar.click(5);
  EXPECT_GT(preview->zoom(), 1.0);
  bar.click(2);
  EXPECT_EQ(preview->page(), 0);
  bar.click(11);
  EXPECT_EQ(clicks, QStringList({"Next Page", "Next Page", "Zoom In", "First Page", "TXT"}));
  preview->Unload();
}

TEST_F(ReportPreviewTest, TheModalPreviewExportsAndHandsTheCallersToolsTheirClicks) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("r.htm"));
  messages->queueFileName(path);
  QStringList heard;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = dynamic_cast<report::ReportPreview*>(w); p && p->isVisible()) {
        ui::Toolbar& bar = p->toolbar();
        bar.click(bar.Count());      // the caller's own, after the export tools
        bar.click(bar.Count() - 1);  // HTML
        p->Unload();
      }
  });
  report::showPreview(report::layout(fixtureReport()), QStringLiteral("Print Preview"), [&](report::ReportPreview& p) {
    p.toolbar().addButton(9, QStringLiteral("Mine"), QStringLiteral("Mine")).setTag(QStringLiteral("Mine"));
    p.ToolbarClick = [&](ui::ToolbarButton& tool) { heard << tool.Tag(); };
  });
  // The caller hears every click, the export tools' too.
  EXPECT_EQ(heard, QStringList({"Mine", "HTML"}));
  EXPECT_TRUE(readFile(path).startsWith("<!DOCTYPE html>"));
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Export Complete.")});
}

}  // namespace
