// The printed Import-Export List: "&Print Preview" on the RTU network
// window's Import-Export List tab, on a simulated access point, over a
// fixture list in the tab's grid (the rows the list's own fill would give):
// one detail line per row with the grid's texts in its seven columns, the
// title and "Page n of m" on every page, the preview modeless over the main
// window, a new report for each preview, and the text export against its
// golden file.
#include "rtunet/frm_rtu_network.h"

#include "common/network_window.h"
#include "common/network_window_fixture.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "common/program_window_fixture.h"
#include "common/report_fit.h"
#include "common/settle.h"
#include "common/sim_session.h"

#include "report/render.h"
#include "report/report_preview.h"
#include "shell/shell_services.h"
#include "sim_personas.h"
#include "ui/grid.h"
#include "ui/main_area.h"
#include "ui/tab_strip.h"
#include "ui/toolbar.h"
#include "views/views.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QMdiArea>
#include <QTableWidget>

namespace shelltest {
namespace {

QString goldenPath(const QString& name) { return QStringLiteral(VANTREL_RTUNET_GOLDEN_DIR "/") + name; }

// Compares with the golden file; VANTREL_UPDATE_GOLDEN=1 writes it instead, for a person to review.
void expectGolden(const QByteArray& actual, const QString& name) {
  if (qEnvironmentVariableIntValue("VANTREL_UPDATE_GOLDEN") == 1) {
    QFile out(goldenPath(name));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(actual);
    return;
  }
  QFile f(goldenPath(name));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(goldenPath(name));
  EXPECT_EQ(f.readAll().toStdString(), actual.toStdString()) << "golden file " << qPrintable(name);
}

class RtuNetConfigReport : public NetworkWindowFixture {
 protected:
  void SetUp() override {
    NetworkWindowFixture::SetUp();
    connectPersona("rtunet-ap-960-3.70");
    if (HasFatalFailure()) return;
    net = openNetworkOn(frmRtuNetwork::kListTab);
    ASSERT_TRUE(net);
    messages->clear();
  }

  void TearDown() override {
    for (report::ReportPreview* p : previews()) p->Unload();
    flushDeletes();
    NetworkWindowFixture::TearDown();
  }

  // The list's rows as the grid holds them: column 0 the row's number, the
  // seven columns of the list after it.
  void fillList(int rows) {
    ui::Grid& grid = net->control<ui::Grid>(QStringLiteral("ImportExportGrid"));
    grid.setRows(rows + 1);
    for (int r = 1; r <= rows; ++r) {
      const int source = 1 + r % 3;
      const int destination = 1 + (r + 1) % 3;
      const QStringList cells{QStringLiteral("#%1").arg(r),
                              QStringLiteral("%1 - RTU %1").arg(source),
                              QStringLiteral("103,%1,21").arg(r),
                              QStringLiteral("FLOW %1").arg(r),
                              QStringLiteral("%1 - RTU %1").arg(destination),
                              r % 2 ? QStringLiteral("SFP 1, Data%1").arg(r % 20 + 1) : QString(),
                              r % 4 ? QStringLiteral("Enabled") : QStringLiteral("Disabled"),
                              QString::number(r * 2.5)};
      for (int c = 0; c < cells.size(); ++c) grid.setTextMatrix(r, c, cells[c]);
    }
    // As the list's own fill leaves it: "&Print Preview" enabled by the rows.
    net->control(QStringLiteral("cmdPrint")).setEnabled(rows >= 1);
  }

  static std::vector<report::ReportPreview*> previews() {
    std::vector<report::ReportPreview*> out;
    for (QWidget* w : QApplication::allWidgets())
      if (auto* p = dynamic_cast<report::ReportPreview*>(w); p && p->isLoaded()) out.push_back(p);
    return out;
  }

  // "&Print Preview" pressed: the preview it opened.
  report::ReportPreview* printPreview() {
    const std::vector<report::ReportPreview*> before = previews();
    testui::press(*net, -1, QStringLiteral("cmdPrint"));
    testwait::settle(10);
    for (report::ReportPreview* p : previews())
      if (std::find(before.begin(), before.end(), p) == before.end()) return p;
    return nullptr;
  }

  // The texts of one section's controls on each page, by control name.
  static std::vector<std::map<QString, QString>> bands(const report::Document& doc, const QString& section) {
    std::vector<std::map<QString, QString>> out;
    for (const report::Page& page : doc.pages)
      for (const report::Band& band : page.bands) {
        if (band.section != section) continue;
        std::map<QString, QString> texts;
        for (const report::Printed& p : band.items) texts[p.name] = p.text;
        out.push_back(texts);
      }
    return out;
  }

  frmRtuNetwork* net = nullptr;
};

// The list of 0, 1 and 60 rows: a detail line per row in grid order with
// the grid's texts, never column 0; the title and page count on each page.
// The empty list is the grid as the window leaves it, with its one blank
// row: "&Print Preview" is disabled there, and a press opens nothing.
TEST_F(RtuNetConfigReport, PrintsEachRowOfTheListUnderItsTitleOnEveryPage) {
  const struct {
    int rows;
    int pages;
  } cases[] = {{0, 1}, {1, 1}, {60, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    if (c.rows > 0) fillList(c.rows);
    else ASSERT_EQ(net->control<ui::Grid>(QStringLiteral("ImportExportGrid")).Rows(), 2);
    if (c.rows == 0) {
      EXPECT_FALSE(net->control(QStringLiteral("cmdPrint")).widget()->isEnabled());
      EXPECT_EQ(printPreview(), nullptr);
      continue;
    }
    report::ReportPreview* preview = printPreview();
    ASSERT_TRUE(preview);
    const report::Document& doc = preview->pages();
    EXPECT_EQ(preview->Caption(), QStringLiteral("Print Preview - Rtu Network Configuration - ") + net->Caption());
    ASSERT_EQ(doc.pageCount(), c.pages);
    EXPECT_EQ(preview->pageText(), QStringLiteral("Page 1 of %1").arg(c.pages));
    const auto heads = bands(doc, QStringLiteral("PageHeader"));
    ASSERT_EQ(static_cast<int>(heads.size()), c.pages);
    for (int p = 0; p < c.pages; ++p) {
      EXPECT_EQ(heads[p].at(QStringLiteral("Label11")), QStringLiteral("Rtu Network Configuration - ") + net->Caption());
      EXPECT_EQ(heads[p].at(QStringLiteral("Field8")), QString::number(p + 1));
      EXPECT_EQ(heads[p].at(QStringLiteral("Field9")), QString::number(c.pages));
    }
    // The headings head every page the list runs on to.
    EXPECT_EQ(static_cast<int>(bands(doc, QStringLiteral("GroupHeader")).size()), c.pages);
    const auto lines = bands(doc, QStringLiteral("Detail"));
    ASSERT_EQ(static_cast<int>(lines.size()), c.rows);
    const ui::Grid& grid = net->control<ui::Grid>(QStringLiteral("ImportExportGrid"));
    for (int r = 1; r <= c.rows; ++r) {
      QStringList printed;
      QStringList shown;
      for (int col = 1; col <= 7; ++col) {
        printed << lines[static_cast<size_t>(r - 1)].at(QStringLiteral("Field%1").arg(col));
        shown << grid.TextMatrix(r, col);
      }
      EXPECT_EQ(printed, shown) << r;
    }
    EXPECT_FALSE(QString::fromUtf8(report::toText(doc)).contains(QLatin1Char('#')));
    EXPECT_EQ(testreport::textsNotWhole(doc).join(QLatin1Char('\n')), QString());
    if (c.rows == 60)
      testui::savePagesSideBySide({QPixmap::fromImage(report::pageImage(doc, 0, 96))},
                                  QStringLiteral("arRtuNetConfig_page1.png"));
    preview->Unload();
    flushDeletes();
  }
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// The list takes the tab's room at every size of the window, its button below it.
TEST_F(RtuNetConfigReport, TheListFollowsTheWindow) {
  std::vector<int> widths;
  for (const QSize size : {QSize(1000, 700), QSize(1600, 1000)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    if (QWidget* sub = net->parentWidget()) sub->resize(size + QSize(20, 40));
    net->resize(size);
    testwait::settle(30);
    QWidget* page = net->SSTab().page(frmRtuNetwork::kListTab);
    const QRect room = page->rect();
    QWidget* list = net->control<ui::Grid>(QStringLiteral("ImportExportGrid")).widget();
    const QRect at(list->mapTo(page, QPoint(0, 0)), list->size());
    EXPECT_TRUE(room.contains(at));
    EXPECT_GT(at.width(), room.width() * 9 / 10);
    EXPECT_GT(at.height(), room.height() * 3 / 4);
    QWidget* print = net->control<ui::CommandButton>(QStringLiteral("cmdPrint")).widget();
    const QRect button(print->mapTo(page, QPoint(0, 0)), print->size());
    EXPECT_TRUE(room.contains(button));
    EXPECT_GE(button.top(), at.bottom());
    // Every column whole in sight, the last (Fault Value) among them, each heading uncut.
    const ui::Grid& grid = net->control<ui::Grid>(QStringLiteral("ImportExportGrid"));
    QTableWidget* table = grid.tableWidget();
    const int last = grid.Cols() - 1;
    EXPECT_LE(table->columnViewportPosition(last) + table->columnWidth(last), table->viewport()->width());
    const QFontMetrics metrics(table->font());
    for (int c = 0; c < grid.Cols(); ++c)
      EXPECT_GT(table->columnWidth(c), metrics.horizontalAdvance(grid.TextMatrix(0, c)) + 4) << "column " << c;
    widths.push_back(at.width());
  }
  // The 600 pixels the window grows by are the list's, most of them.
  EXPECT_GT(widths[1] - widths[0], 500);
}

// The preview stays open beside the window, owned by the main window; a
// second press makes a new report of the list as it is then, from its first row.
TEST_F(RtuNetConfigReport, EachPreviewIsANewModelessReport) {
  fillList(2);
  report::ReportPreview* first = printPreview();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->windowModality(), Qt::NonModal);
  ASSERT_TRUE(ui::mainArea());
  EXPECT_EQ(first->parentWidget(), ui::mainArea()->window());
  fillList(3);
  report::ReportPreview* second = printPreview();
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  EXPECT_EQ(bands(first->pages(), QStringLiteral("Detail")).size(), 2u);
  EXPECT_EQ(bands(second->pages(), QStringLiteral("Detail")).size(), 3u);
  EXPECT_TRUE(first->isLoaded());
}

// The preview's TXT tool writes the list's text export, as its golden file holds it.
TEST_F(RtuNetConfigReport, TheTextExportMatchesItsGoldenFile) {
  fillList(3);
  report::ReportPreview* preview = printPreview();
  ASSERT_TRUE(preview);
  const QString out = path(QStringLiteral("list.txt"));
  messages->queueFileName(out);
  ui::Toolbar& tools = preview->toolbar();
  bool pressed = false;
  for (int i = 1; i <= tools.Count(); ++i)
    if (tools.Buttons(i).Tag() == QLatin1String("TXT")) {
      tools.Buttons(i).action()->trigger();
      pressed = true;
    }
  ASSERT_TRUE(pressed);
  testwait::settle(10);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Export Complete.")});
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The caption names the station; the golden file holds it as the window's caption.
  QByteArray text = f.readAll();
  text.replace(net->Caption().toUtf8(), "<caption>");
  expectGolden(text, QStringLiteral("rtu_net_config.txt"));
}

}  // namespace
}  // namespace shelltest
