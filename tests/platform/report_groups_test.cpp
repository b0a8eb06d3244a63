// Report groups and growing boxes: the group header's format event that
// completes each group's heading from its first record, a text box that
// grows to all its lines and moves what stands below it, and a group over
// the whole report printed once around the keyed groups, also without
// records and across pages.
#include <gtest/gtest.h>

#include "report/render.h"
#include "report/report.h"

namespace {

// Steps of two points: a keyed group per stretch of one point.
report::Report pointReport() {
  report::Report r;
  r.paper = QSize(12240, 4000);
  // Replaces the default section name, which bands carry and bandsNamed looks up; the other
  // sections here keep theirs, such as Detail.
  r.groupHeader.name = QStringLiteral("Heading");
  r.groupHeader.height = 360;
  r.groupHeader.field(QStringLiteral("txtPoint"), {0, 90, 9000, 270}, QStringLiteral("Point"), {8.5}).canGrow = true;
  // A marker of no height at 360, exactly where the box above ends (90 + 270), so its shift shows
  // how far growth pushes things down.
  r.groupHeader.label(QStringLiteral("lblBelow"), {0, 360, 2000, 0}, QStringLiteral("below"));
  r.detail.height = 270;
  r.detail.field(QStringLiteral("txtValue"), {0, 0, 2000, 270}, QStringLiteral("Value"));
  r.groupKey = QStringList{QStringLiteral("Point")};
  r.records = report::Records({QStringLiteral("Point"), QStringLiteral("Value")});
  r.records.add({QStringLiteral("DP"), QStringLiteral("1")});
  r.records.add({QStringLiteral("DP"), QStringLiteral("2")});
  r.records.add({QStringLiteral("SP"), QStringLiteral("3")});
  // DP returns after SP and opens a new group, since groups are stretches of equal keys: the first
  // rows are 0, 2 and 3.
  r.records.add({QStringLiteral("DP"), QStringLiteral("4")});
  return r;
}

// Collects matches in page order, then band order. The pointers lead into the document, so it must
// outlive them and stay unchanged.
std::vector<const report::Band*> bandsNamed(const report::Document& d, const QString& section) {
  std::vector<const report::Band*> out;
  for (const report::Page& p : d.pages)
    for (const report::Band& b : p.bands)
      if (b.section == section) out.push_back(&b);
  return out;
}

// Returns the first item of that name, or nullptr if the band has none; the pointer is valid as
// long as the band is.
const report::Printed* item(const report::Band& b, const QString& name) {
  for (const report::Printed& p : b.items)
    if (p.name == name) return &p;
  return nullptr;
}

TEST(ReportGroups, TheFormatEventCompletesEachHeadingFromItsGroupsFirstRecord) {
  report::Report r = pointReport();
  QList<int> rows;
  // Layout calls this once per group with the group's first row. Edits must go to the header
  // passed in, because r.groupHeader is the design that has to stay unchanged.
  r.formatGroupHeader = [&](report::Section& header, int row) {
    rows << row;
    report::Control* c = header.find(QStringLiteral("txtPoint"));
    // A failed assertion here leaves the lambda, not the test, but still keeps the null pointer
    // from being used below.
    ASSERT_NE(c, nullptr);
    // The field already holds its value, as a label of the copy.
    EXPECT_EQ(c->kind, report::Kind::Label);
    c->text += QStringLiteral(" / first ") + r.records.value(row, QStringLiteral("Value"));
  };
  const report::Document d = report::layout(r);
  EXPECT_EQ(rows, QList<int>({0, 2, 3}));
  QStringList headings;
  for (const report::Band* b : bandsNamed(d, QStringLiteral("Heading"))) headings << item(*b, "txtPoint")->text;
  EXPECT_EQ(headings, QStringList({"DP / first 1", "SP / first 3", "DP / first 4"}));
  // The design itself is left as it was.
  EXPECT_EQ(r.groupHeader.find(QStringLiteral("txtPoint"))->text, QStringLiteral("Point"));
}

TEST(ReportGroups, AGrowingBoxTakesAllItsLinesAndPushesTheRestDown) {
  const struct {
    const char* name;
    QString text;
    bool canGrow;
    // Lines the box is expected to make room for, not lines in the text: the last case has two in
    // its text but expects 1.
    int lines;
  } cases[] = {
      {"one line stays", QStringLiteral("DP"), true, 1},
      {"two lines grow", QStringLiteral("DP\r\n     Tag: FT-101"), true, 2},
      {"three lines grow further", QStringLiteral("DP\nTag\nRange"), true, 3},
      {"a box that may not grow keeps its height", QStringLiteral("DP\nTag"), false, 1},
  };
  // Must use the same font as txtPoint in pointReport, or the expected heights no longer fit.
  const int step = report::lineHeightOf(report::Font{8.5});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    report::Report r = pointReport();
    r.groupHeader.find(QStringLiteral("txtPoint"))->canGrow = c.canGrow;
    r.records = report::Records(r.records.fields());
    r.records.add({c.text, QStringLiteral("1")});
    // The same key as the record before, so both fall into one group and one heading is expected.
    r.records.add({c.text, QStringLiteral("2")});
    const report::Document d = report::layout(r);
    const auto headers = bandsNamed(d, QStringLiteral("Heading"));
    ASSERT_EQ(headers.size(), 1u);
    const report::Band& h = *headers[0];
    // The first line already fits the designed box, so three lines add 2 * step and one line adds
    // nothing.
    const int extra = (c.lines - 1) * step;
    EXPECT_EQ(h.box.height(), 360 + extra);
    const report::Printed* box = item(h, "txtPoint");
    EXPECT_EQ(box->box.height(), 270 + extra);
    EXPECT_EQ(box->multiLine, c.lines > 1);
    if (c.canGrow) {
      EXPECT_FALSE(box->text.contains(QLatin1Char('\r')));
    }
    // Item boxes are placed on the page, so the band's top is subtracted to compare with the
    // designed 360.
    EXPECT_EQ(item(h, "lblBelow")->box.top() - h.box.top(), 360 + extra);
    // The detail follows the grown band.
    const auto details = bandsNamed(d, QStringLiteral("Detail"));
    EXPECT_EQ(details[0]->box.top(), h.box.top() + h.box.height());
  }
}

TEST(ReportGroups, AGrownTextKeepsItsLinesInTheTextAndHtmlFiles) {
  report::Report r = pointReport();
  r.records = report::Records(r.records.fields());
  r.records.add({QStringLiteral("DP\r\n     Tag: <FT>"), QStringLiteral("1")});
  const report::Document d = report::layout(r);
  EXPECT_TRUE(report::toText(d).contains("DP\n     Tag: <FT>"));
  EXPECT_TRUE(report::toHtml(d).contains("DP<br>     Tag: &lt;FT&gt;"));
  // The space after the line control word ends that word and is not text, hence six spaces here
  // for the five in the value.
  EXPECT_TRUE(report::toRtf(d).contains("DP\\line      Tag: <FT>"));
  // A page picture of it paints without fault.
  EXPECT_FALSE(report::pageImage(d, 0, 72).isNull());
}

TEST(ReportGroups, AGroupOverTheWholeReportPrintsOnceAroundTheKeyedGroups) {
  report::Report r = pointReport();
  r.wholeHeader.height = 540;
  r.wholeHeader.label(QStringLiteral("lblSite"), {0, 0, 4000, 270}, QStringLiteral("Site"));
  r.wholeFooter.height = 540;
  r.wholeFooter.label(QStringLiteral("lblTester"), {0, 0, 4000, 270}, QStringLiteral("Tester"));
  // Enough records for a second page.
  for (int i = 0; i < 12; ++i) r.records.add({QStringLiteral("T"), QString::number(10 + i)});
  const report::Document d = report::layout(r);
  // The sixteen records form four groups, so the bands need 540 + 4 * 360 + 16 * 270 + 540 = 6840,
  // more than the paper's 4000.
  ASSERT_GT(d.pageCount(), 1);
  // The count runs over all pages, so a header repeated on the second page would fail here.
  ASSERT_EQ(bandsNamed(d, QStringLiteral("WholeHeader")).size(), 1u);
  ASSERT_EQ(bandsNamed(d, QStringLiteral("WholeFooter")).size(), 1u);
  EXPECT_EQ(d.pages.front().bands.front().section, QStringLiteral("WholeHeader"));
  EXPECT_EQ(d.pages.front().bands[1].section, QStringLiteral("Heading"));
  EXPECT_EQ(d.pages.back().bands.back().section, QStringLiteral("WholeFooter"));

  // Without records: the header and the footer alone.
  r.records = report::Records(r.records.fields());
  const report::Document empty = report::layout(r);
  ASSERT_EQ(empty.pageCount(), 1);
  QStringList sections;
  for (const report::Band& b : empty.pages[0].bands) sections << b.section;
  // The exact list also shows that no heading or detail is printed without records, and that
  // sections left unset add no band.
  EXPECT_EQ(sections, QStringList({"WholeHeader", "WholeFooter"}));
}

// An unbound report's group key is one of its fields, shown or not.
class Keyed : public report::ReportObject {
 public:
  Keyed() {
    // ID is a key with no control showing it; its values reach the grouping through setField in
    // FetchData.
    design.groupKey = QStringList{QStringLiteral("ID")};
    design.groupHeader.height = 270;
    design.groupHeader.label(QStringLiteral("lblGroup"), {0, 0, 2000, 270}, QStringLiteral("group"));
    design.detail.height = 270;
    design.detail.field(QStringLiteral("txtValue"), {0, 0, 2000, 270}, QStringLiteral("Value"));
  }

 protected:
  // Delivers one record per call and clears eof when it has done so. After the fourth it returns
  // with eof untouched, which ends the data because the caller's value then stands.
  void FetchData(bool& eof) override {
    static const char* const ids[] = {"1", "1", "3", "1"};
    if (next_ >= 4) return;
    setField(QStringLiteral("ID"), QString::fromLatin1(ids[next_]));
    setField(QStringLiteral("Value"), QString::number(next_));
    ++next_;
    eof = false;
  }

 private:
  // Index of the next record. It is never reset, so one object supplies its rows for a single run.
  int next_ = 0;
};

TEST(ReportGroups, AnUnboundReportGroupsOnAKeyFieldItDoesNotShow) {
  Keyed k;
  const report::Document d = report::run(k);
  // The IDs 1, 1, 3, 1 make three stretches; grouping by distinct value would give two.
  EXPECT_EQ(bandsNamed(d, QStringLiteral("GroupHeader")).size(), 3u);
  // The run leaves the fetched rows in the object's own design, where row 2 is the third record,
  // with ID 3.
  EXPECT_EQ(k.design.records.value(2, QStringLiteral("ID")), QStringLiteral("3"));
}

}  // namespace
