// The printed FST of the editor's page: which steps print, their code
// offsets, the END the compile adds, no comments, the title lines and the
// preview's caption, the text export against its golden file, and the
// preview reached from F&ST > Print Preview.
#include "fst_build_fixture.h"

#include "common/page_sheet.h"
#include "common/report_fit.h"
#include "fst/fst_print.h"
#include "report/render.h"
#include "report/report_preview.h"
#include "app/timer.h"

#include <QApplication>
#include <QFile>

using namespace fsttest;

namespace {

QString goldenPath(const QString& name) { return QStringLiteral(VANTREL_FST_GOLDEN_DIR "/") + name; }

// Compares with the golden file; VANTREL_UPDATE_GOLDEN=1 writes it instead.
void expectGolden(const QByteArray& actual, const QString& name) {
  QFile f(goldenPath(name));
  if (qEnvironmentVariableIntValue("VANTREL_UPDATE_GOLDEN") == 1) {
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(actual);
    return;
  }
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(goldenPath(name));
  EXPECT_EQ(f.readAll().toStdString(), actual.toStdString()) << "golden file " << qPrintable(name);
}

// The detail rows as printed: step, IP and command of each.
std::vector<std::string> printedRows(const report::Document& doc) {
  std::vector<std::string> rows;
  for (const report::Page& page : doc.pages)
    for (const report::Band& band : page.bands) {
      if (band.section != QLatin1String("Detail")) continue;
      QString step, ip, cmd;
      for (const report::Printed& p : band.items) {
        if (p.name == QLatin1String("txtStep")) step = p.text;
        if (p.name == QLatin1String("txtIP")) ip = p.text;
        if (p.name == QLatin1String("txtCMD")) cmd = p.text;
      }
      rows.push_back((step + QLatin1Char('|') + ip + QLatin1Char('|') + cmd.trimmed()).toStdString());
    }
  return rows;
}

}  // namespace

TEST_F(FstBuild, PrintedStepsRunToTheLastCommandWithTheirOffsets) {
  connect("960");
  const Step sqr{nullptr, "SQR", nullptr, nullptr};
  const Step empty{nullptr, nullptr, nullptr, nullptr};
  const Step val{nullptr, "VAL", "2000", nullptr};
  const Step end{nullptr, "END", nullptr, nullptr};
  std::vector<Step> tenThenGap(10, sqr);
  tenThenGap.push_back(empty);
  tenThenGap.push_back(sqr);
  tenThenGap.push_back(end);
  std::vector<std::string> tenRows;
  for (int i = 0; i < 10; ++i) tenRows.push_back(std::to_string(i) + "|" + std::to_string(i) + "|SQR");
  tenRows.push_back("10||");
  tenRows.push_back("11|10|SQR");
  tenRows.push_back("12|11|END");
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> rows;
  } cases[] = {
      // An empty step 10 prints as its number; the steps after it print too.
      {"empty step 10", tenThenGap, tenRows},
      // An empty step 0 prints blank; the first command then has offset 0.
      {"empty step 0", {empty, val, end}, {"0||", "1|0|VAL", "2|6|END"}},
      // The END the compile adds prints with its command and offset.
      {"no END", {sqr, val}, {"0|0|SQR", "1|1|VAL", "2|7|END"}},
      // A page without steps prints the END the compile gives it.
      {"empty page", {}, {"0|0|END"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model().erase(0, false);
    write(c.steps);
    const report::Document doc = fst::printedFst(*editor);
    EXPECT_EQ(printedRows(doc), c.rows);
  }
}

TEST_F(FstBuild, ThePrintoutHasItsTitlesNoCommentsAndMatchesItsGoldenText) {
  connect("960");
  model().page(0).description = QStringLiteral("Pump control");
  model().page(0).version = QStringLiteral("V1.02");
  write({{"START", "VAL", "2000", nullptr}, {nullptr, "SQR", nullptr, nullptr}, {nullptr, "END", nullptr, nullptr}});
  model().setCell(0, 1, fst::kColComment, QStringLiteral("Pump start delay"));
  QString caption;
  const report::Document doc = fst::printedFst(*editor, &caption);
  EXPECT_EQ(caption, QStringLiteral("Print Preview - ") + editor->Caption());
  EXPECT_EQ(doc.title, QStringLiteral("VANTREL FST"));
  const QByteArray text = report::toText(doc);
  EXPECT_FALSE(text.contains("Pump start delay"));
  EXPECT_TRUE(text.contains("Function Sequence Table 1"));
  EXPECT_TRUE(text.contains("Description: Pump control    Version: V1.02"));
  EXPECT_TRUE(text.contains("Page\t1\tof\t1"));
  expectGolden(text, QStringLiteral("fst_print.txt"));
  // Painted, every text prints whole; the first page is kept for a person to look at.
  EXPECT_EQ(testreport::textsNotWhole(doc).join(QLatin1Char('\n')), QString());
  testui::savePagesSideBySide({QPixmap::fromImage(report::pageImage(doc, 0, 96))}, QStringLiteral("arPrintFst_page1.png"));
}

// F&ST > Print Preview shows the printout in the preview with the export tools.
TEST_F(FstBuild, PrintPreviewOfTheMenuShowsThePrintout) {
  connect("960");
  write({{nullptr, "SQR", nullptr, nullptr}});
  QString caption;
  QStringList tools;
  int pages = 0;
  app::singleShot(50, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* preview = dynamic_cast<report::ReportPreview*>(w); preview && preview->isVisible()) {
        caption = preview->Caption();
        pages = preview->pages().pageCount();
        for (int i = 1; i <= preview->toolbar().Count(); ++i) tools << preview->toolbar().Buttons(i).Tag();
        preview->Unload();
      }
  });
  editor->menuItem(QStringLiteral("mnuFst"), 6)->trigger();
  EXPECT_EQ(caption, QStringLiteral("Print Preview - ") + editor->Caption());
  EXPECT_EQ(pages, 1);
  EXPECT_TRUE(tools.contains(QStringLiteral("Excel"))) << tools.join(QLatin1Char(',')).toStdString();
}
