// Reports with events and sub-report slots: unbound rows fed by FetchData
// and its end flag, slots that grow to their report or shrink to nothing, a
// single group's header printed once, the group header's keep-together, and
// the preview's activation and end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "report/render.h"
#include "report/report.h"
#include "report/report_preview.h"
#include "ui/form.h"
#include "ui_test_support.h"

namespace {

// A sub-report of `rows` unbound rows under a titled group header.
class Rows : public report::ReportObject {
 public:
  Rows(QString title, int rows, int detailHeight = 270) : rows_(rows) {
    design.singleGroup = true;
    design.groupHeader.height = 360;
    design.groupHeader.label(QStringLiteral("Title"), {0, 90, 5000, 270}, std::move(title));
    design.detail.height = detailHeight;
    design.detail.field(QStringLiteral("Value"), {0, 0, 3000, 270}, QStringLiteral("Value"));
  }
  int fetches = 0;
  int started = 0, ended = 0;
  report::ReportObject* parentSeen = nullptr;

 protected:
  void ReportStart() override {
    ++started;
    parentSeen = parentReport();
  }
  void FetchData(bool& eof) override {
    ++fetches;
    if (next_ < rows_) {
      setField(QStringLiteral("Value"), QStringLiteral("row %1").arg(next_));
      eof = false;
    }
    ++next_;
  }
  void ReportEnd() override { ++ended; }

 private:
  int rows_;
  int next_ = 0;
};

// A report whose detail holds three slots, printed once.
class Holder : public report::ReportObject {
 public:
  Holder() {
    design.pageHeader.height = 300;
    design.pageHeader.label(QStringLiteral("Head"), {0, 0, 3000, 270}, QStringLiteral("Head"));
    design.detail.height = 810;
    for (int i = 0; i < 3; ++i) design.detail.subReport(QStringLiteral("sr%1").arg(i), {0, 540 - 270 * i, 10800, 270});
  }
  void place(int slot, std::shared_ptr<report::ReportObject> o) { design.detail.find(QStringLiteral("sr%1").arg(slot))->object = std::move(o); }

 protected:
  void FetchData(bool& eof) override {
    if (printed_) return;
    printed_ = true;
    eof = false;
  }

 private:
  bool printed_ = false;
};

QStringList bodyTexts(const report::Document& doc) {
  QStringList out;
  for (const report::Page& p : doc.pages)
    for (const report::Band& b : p.bands)
      if (b.section != QLatin1String("PageHeader")) out << report::bandTexts(b);
  return out;
}

TEST(NestedReport, SlotsPrintTheirReportsByTheirTopsAndEmptySlotsTakeNoRoom) {
  Holder h;
  auto lower = std::make_shared<Rows>(QStringLiteral("Lower"), 2);
  auto upper = std::make_shared<Rows>(QStringLiteral("Upper"), 1);
  h.place(0, lower);  // top 540
  h.place(2, upper);  // top 0; slot 1 (top 270) stays empty
  const report::Document doc = report::run(h);
  EXPECT_EQ(bodyTexts(doc), QStringList({"Upper", "row 0", "Lower", "row 0", "row 1"}));
  // Each report starts and ends once, knows its parent, and is asked once past its last row.
  EXPECT_EQ(upper->started, 1);
  EXPECT_EQ(upper->ended, 1);
  EXPECT_EQ(upper->parentSeen, &h);
  EXPECT_EQ(lower->fetches, 3);
  // The slots follow one another with no gap where the empty one stands.
  const auto& bands = doc.pages.front().bands;
  ASSERT_EQ(bands.size(), 6u);
  EXPECT_EQ(bands[1].box.top(), 720 + 300);
  EXPECT_EQ(bands[3].box.top(), bands[2].box.bottom() + 1);
}

TEST(NestedReport, ASingleGroupHeadsItsRowsOnceAndAlsoPrintsWithoutRows) {
  Rows none(QStringLiteral("Nothing"), 0);
  const report::Document doc = report::run(none);
  EXPECT_EQ(bodyTexts(doc), QStringList({"Nothing"}));
  EXPECT_EQ(none.fetches, 1);
}

// Where a section that does not fit the rest of the page goes, by its keep-together.
struct KeepCase {
  const char* name;
  report::KeepTogether keep;
  int rows;
  int pageOfHeader;  // from 0
  int pageOfFirstRow;
};

const KeepCase kKeeps[] = {
    // The filler leaves room for the header and one row, not for all four.
    {"NoneStartsWhereItStands", report::KeepTogether::None, 4, 0, 0},
    {"FirstDetailStaysWhenItsFirstRowFits", report::KeepTogether::FirstDetail, 4, 0, 0},
    {"AllMovesTheWholeGroupToTheNextPage", report::KeepTogether::All, 4, 1, 1},
    {"AllStaysWhenTheGroupFits", report::KeepTogether::All, 1, 0, 0},
};

class KeepTogetherInSlots : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepTogetherInSlots, PlacesTheGroupAsItAsks) {
  const KeepCase& c = GetParam();
  Holder h;
  // The paper's body is 15840 - 2 * 720 - 300 = 14100 twips; the filler leaves 1000.
  auto filler = std::make_shared<Rows>(QStringLiteral("Filler"), 1, 14100 - 360 - 1000);
  auto kept = std::make_shared<Rows>(QStringLiteral("Kept"), c.rows, 500);
  kept->design.groupKeepTogether = c.keep;
  h.place(2, filler);
  h.place(1, kept);
  const report::Document doc = report::run(h);
  int headerPage = -1, rowPage = -1;
  for (int i = 0; i < doc.pageCount(); ++i)
    for (const report::Band& b : doc.pages[i].bands) {
      const QStringList t = report::bandTexts(b);
      if (t.contains(QStringLiteral("Kept")) && headerPage < 0) headerPage = i;
      if (t.contains(QStringLiteral("row 0")) && b.box.height() == 500 && rowPage < 0) rowPage = i;
    }
  EXPECT_EQ(headerPage, c.pageOfHeader);
  EXPECT_EQ(rowPage, c.pageOfFirstRow);
}

INSTANTIATE_TEST_SUITE_P(Report, KeepTogetherInSlots, ::testing::ValuesIn(kKeeps),
                         [](const auto& info) { return std::string(info.param.name); });

class PreviewEvents : public uitest::FormTest {};

TEST_F(PreviewEvents, TheModalPreviewTellsItsActivationAndEndsOnceWhenItCloses) {
  Rows r(QStringLiteral("Shown"), 1);
  int activated = 0, ended = 0;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = dynamic_cast<report::ReportPreview*>(w); p && p->isVisible() && p->isLoaded()) {
        p->activateWindow();
        QApplication::processEvents();
        if (activated == 0) p->Activate();  // where the platform gives no window activation
        EXPECT_EQ(ended, 0);
        p->Unload();
      }
  });
  report::showPreview(report::run(r), QStringLiteral("Preview"), [&](report::ReportPreview& p) {
    p.Activate = [&] { ++activated; };
    p.Terminate = [&] { ++ended; };
  });
  QApplication::processEvents();
  EXPECT_GE(activated, 1);
  EXPECT_EQ(ended, 1);
}

}  // namespace
