// The custom EFM report: the archive points a design's "MH." labels name, left
// to right, each with the caption above it as its heading (none from another
// container; an empty one where there is none), the design printed where the
// report starts, the history tables printing those columns under those
// headings, and a design file that is not there.
#include "efm_fixture.h"
#include "efm_history_fixture.h"
#include "efm_report_design.h"

#include <QDir>

#include "report/render.h"
#include "reports/ar_efm_report.h"
#include "reports/efm_sections.h"

namespace efmtest {
namespace {

QStringList texts(const QVariantList& list) {
  QStringList out;
  for (const QVariant& v : list) out << v.toString();
  return out;
}

class EfmCustomReport : public EfmTest {
 protected:
  // The custom report's model of the orifice run over 1 to 3 March with the
  // design and the daily table chosen.
  void customModel(const QString& design) {
    model_ = model(orificeFile(), 113, 1);
    ASSERT_TRUE(model_);
    for (int i = 0; i < efmreport::kSectionCount; ++i) model_->SectionSelected(i, i == efmreport::kDailySection);
    model_->ReportPeriodStart(QDate(2026, 3, 1));
    model_->ReportPeriodEnd(QDate(2026, 3, 3));
    model_->IsCustomReport(true);
    model_->ReportFileName(design);
  }
  // The model's report, paged.
  report::Document pages() {
    if (!model_) return {};
    arEfmReport r;
    r.EfmReport(model_);
    r.mParentView = model_->mParentView;
    return report::run(r);
  }
  report::Document pagesOf(const QString& design) {
    customModel(design);
    return pages();
  }
  QString design(const std::vector<DesignObject>& objects) {
    return writeReportDesign(path(QStringLiteral("d%1.rpt").arg(++designs_)), objects);
  }
  std::shared_ptr<clsEfmReport> model_;
  int designs_ = 0;
};

struct ColumnsCase {
  const char* name;
  std::vector<DesignObject> design;
  QStringList archivePoints;
  QStringList headings;
};

// Headings stand 300 twips above their labels' tops, as tall as the labels.
const ColumnsCase kColumns[] = {
    {"ArchivePointsGoLeftToRightWhateverTheDesignOrder",
     {{"Label", 3000, 300, 1200, 285, "Volume"},
      {"Label", 3000, 600, 1200, 285, "MH.114.23"},
      {"Label", 600, 300, 1200, 285, "Flow Time"},
      {"Label", 600, 600, 1200, 285, "MH.114.28"},
      {"Label", 1500, 300, 1200, 285, "DP"},
      {"Label", 1500, 600, 1200, 285, "MH.113.26"}},
     {"MH.114.28", "MH.113.26", "MH.114.23"},
     {"Flow Time", "DP", "Volume"}},
    // The frame's caption lies where the canvas label's probe falls, counted
    // from the frame's corner: it heads only the label in the frame.
    {"AHeadingInAnotherContainerIsNotTaken",
     {{"Frame", 300, 1500, 5400, 1500, "Run"},
      {"Label", 600, 300, 1500, 285, "Pressure", 1},
      {"Label", 600, 600, 1500, 285, "MH.113.28", 1},
      {"Label", 2400, 600, 1500, 285, "MH.113.26"}},
     {"MH.113.28", "MH.113.26"},
     {"Pressure", ""}},
    {"ALabelWithoutAHeadingGetsAnEmptyOne",
     {{"Label", 600, 600, 1200, 285, "MH.114.28"},
      {"Label", 2400, 300, 1200, 285, "DP"},
      {"Label", 2400, 600, 1200, 285, "MH.113.26"}},
     {"MH.114.28", "MH.113.26"},
     {"", "DP"}},
    {"LabelsAtOneLeftKeepTheirDesignOrder",
     {{"Label", 600, 1200, 1200, 285, "MH.113.30"},
      {"Label", 600, 600, 1200, 285, "MH.113.26"}},
     {"MH.113.30", "MH.113.26"},
     {"", ""}},
    {"OfTwoCaptionsHoldingTheProbeTheFirstInTheDesignHeads",
     {{"Label", 600, 300, 1200, 285, "First"},
      {"Label", 300, 200, 2400, 300, "Second"},
      {"Label", 600, 600, 1200, 285, "MH.113.26"}},
     {"MH.113.26"},
     {"First"}},
    {"ADesignWithoutMeterHistoryHandsEmptyLists",
     {{"Label", 600, 300, 3000, 285, "Orifice run 1"},
      {"Label", 600, 600, 1200, 285, "mh.113.26"},
      {"TextBox", 2400, 600, 1200, 285, "MH.113.28"}},
     {},
     {}},
};

class CustomColumns : public EfmCustomReport, public ::testing::WithParamInterface<ColumnsCase> {};

TEST_P(CustomColumns, FollowTheDesignsLabels) {
  const ColumnsCase& c = GetParam();
  pagesOf(design(c.design));
  ASSERT_TRUE(model_);
  EXPECT_EQ(texts(model_->ArchivePoint()), c.archivePoints);
  EXPECT_EQ(texts(model_->ColumnHeader()), c.headings);
  EXPECT_EQ(messages->texts(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Efm, CustomColumns, ::testing::ValuesIn(kColumns),
                         [](const auto& info) { return std::string(info.param.name); });

// The texts of the band headed `title` (its rules left out).
QStringList headerTexts(const report::Document& doc, const QString& title) {
  for (const report::Page& p : doc.pages)
    for (const report::Band& b : p.bands)
      if (!b.items.empty() && b.items.front().text == title) {
        QStringList out;
        for (const report::Printed& item : b.items)
          if (item.kind != report::Kind::Rule) out << item.text.trimmed();
        return out;
      }
  return {};
}

// The design prints first, then the daily table of its columns under its
// headings, the heading-less column under an empty one.
TEST_F(EfmCustomReport, PrintsTheDesignThenItsColumns) {
  const QString file = design({{"Label", 600, 300, 4000, 285, "Orifice run 1 - custom"},
                               {"Frame", 300, 900, 6000, 1200, "Columns"},
                               {"Label", 300, 300, 1200, 285, "DP", 1},
                               {"Label", 300, 600, 1200, 285, "MH.113.26", 1},
                               {"Label", 3000, 600, 1200, 285, "MH.114.28", 1}});
  customModel(file);
  ASSERT_TRUE(model_);
  writeTwoDays(QDir(dir.path()).filePath(QStringLiteral("m%1.efm").arg(files_)));
  const report::Document doc = pages();
  ASSERT_GE(doc.pageCount(), 1);
  // The page header's band, then the design's.
  const std::vector<report::Band>& bands = doc.pages.front().bands;
  ASSERT_GE(bands.size(), 2u);
  EXPECT_EQ(bands[1].section, QStringLiteral("Detail"));
  QStringList designed;
  for (const report::Printed& p : bands[1].items) designed << p.text;
  designed.sort();
  EXPECT_EQ(designed, QStringList({"Columns", "DP", "MH.113.26", "MH.114.28", "Orifice run 1 - custom"}));
  EXPECT_EQ(headerTexts(doc, QStringLiteral("Daily Volume Report")),
            QStringList({"Daily Volume Report", "Date/Time", "DP", ""}));
  const QList<QStringList> rows = linesUnder(doc, QStringLiteral("Daily Volume Report"));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].mid(0, 3), QStringList({"03/02/2026 07:00", "41.50000", "1440.000"}));
  EXPECT_EQ(messages->texts(), QStringList());
}

TEST_F(EfmCustomReport, ADesignFileThatIsNotThereIsSaidAndNamesNoColumns) {
  const report::Document doc = pagesOf(path(QStringLiteral("gone.rpt")));
  ASSERT_TRUE(model_);
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_EQ(messages->texts().front(), QStringLiteral("arEfmReportCustom:ActiveReport_ReportStart Error 53\nCould not "
                                                     "find file '%1'.").arg(path(QStringLiteral("gone.rpt"))));
  EXPECT_TRUE(model_->ArchivePoint().isEmpty());
  EXPECT_TRUE(model_->ColumnHeader().isEmpty());
}

}  // namespace
}  // namespace efmtest
