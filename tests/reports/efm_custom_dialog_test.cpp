// A custom EFM report as a person prints it: View > EFM Report, "Custom" with
// a report design chosen by Browse, Print Preview. The design is laid out in
// a display window of the report's own: the program's display window, open
// with a display of its own, keeps it, and no other display window is left.
#include "displays/display_window_fixture.h"
#include "common/page_sheet.h"
#include "efm_history_fixture.h"
#include "efm_report_design.h"
#include "preview_wait.h"

#include <QApplication>

#include "reports/frm_efm_report_960.h"
#include "ui/form_registry.h"
#include "common/press.h"

namespace efmtest {
namespace {

// The fixture supplies the program's own display window; the additions find the report dialog by
// its form name and count the display windows in existence.
class EfmCustomDialog : public displaytest::DisplayWindowFixture {
 protected:
  static frmEfmReport_960* dialog() { return ui::loadedFormAs<frmEfmReport_960>(QStringLiteral("frmEfmReport_960")); }
  // An ASSERT that fails midway leaves the dialog loaded, so it is unloaded here, ahead of the
  // base teardown. The lookup gives null when no dialog is loaded.
  void TearDown() override {
    if (frmEfmReport_960* d = dialog()) d->Unload();
    DisplayWindowFixture::TearDown();
  }
  // allWidgets also returns hidden widgets, so a display window that was never shown still counts.
  static int displayWindows() {
    int n = 0;
    for (QWidget* w : QApplication::allWidgets()) n += dynamic_cast<frmDisplay960*>(w) != nullptr;
    return n;
  }
};

TEST_F(EfmCustomDialog, PreviewsTheDesignAndItsColumnsAndLeavesTheDisplayWindowAlone) {
  ASSERT_TRUE(openFile(runDisplay()));
  // The window, its file name and its object count are kept now, to be compared once the report
  // has printed.
  frmDisplay960* shared = shown();
  ASSERT_NE(shared, nullptr);
  const QString sharedFile = shared->mDisplayFileName();
  const size_t sharedObjects = shared->document().mObjects.size();

  const QString data = orificeFile().write(path(QStringLiteral("report.efm")));
  writeTwoDays(data);
  // A trailing 1 puts an object in the frame, its position counted from the frame's corner. The
  // "MH." labels stand at lefts 300, 2100 and 3900, which sets the column order 114.28, 113.26,
  // 114.23; the last has no caption above it.
  const QString design = writeReportDesign(path(QStringLiteral("orifice.rpt")),
                                           {{"Label", 300, 300, 6000, 285, "Orifice run 1 - daily volumes"},
                                            {"Frame", 300, 800, 9000, 1300, "Columns of the table below"},
                                            {"Label", 300, 300, 1500, 285, "Flow Time", 1},
                                            {"Label", 300, 700, 1500, 285, "MH.114.28", 1},
                                            {"Label", 2100, 300, 1500, 285, "DP", 1},
                                            {"Label", 2100, 700, 1500, 285, "MH.113.26", 1},
                                            {"Label", 3900, 700, 1500, 285, "MH.114.23", 1},
                                            {"TextBox", 5700, 700, 3000, 285, "a text box prints bordered", 1}});
  // The file name has to be queued before the menu choice that asks for it, as the design's is
  // before Browse below.
  messages->queueFileName(data);
  testui::choose(window->menu(QStringLiteral("mnuView")), 2);
  frmEfmReport_960* d = dialog();
  ASSERT_NE(d, nullptr) << messages->texts().join('\n').toStdString();
  ui::ListBox& sections = d->control<ui::ListBox>(QStringLiteral("ListBox"));
  // Each section is set explicitly, so whatever the dialog preselects, the daily table alone stays
  // chosen.
  for (int i = 0; i < sections.ListCount(); ++i) sections.setSelected(i, i == efmreport::kDailySection);
  d->control<ui::DatePicker>(QStringLiteral("DTPicker"), 0).setValue(QDateTime(QDate(2026, 3, 1), QTime()));
  d->control<ui::DatePicker>(QStringLiteral("DTPicker"), 1).setValue(QDateTime(QDate(2026, 3, 3), QTime()));
  d->control<ui::OptionButton>(QStringLiteral("OptionButton"), 1).setValue(true);
  messages->queueFileName(design);
  d->control<ui::CommandButton>(QStringLiteral("cmdButton"), 2).pushButton()->click();

  report::Document pages;
  ui::CommandButton& preview = d->control<ui::CommandButton>(QStringLiteral("cmdButton"), 0);
  // The pages are copied while the preview is up, for use after it has closed.
  reporttest::whilePreviewShows([&](report::ReportPreview& p) { pages = p.pages(); },
                                [&] { preview.pushButton()->click(); });
  ASSERT_GE(pages.pageCount(), 1);
  testui::savePagesSideBySide({QPixmap::fromImage(report::pageImage(pages, 0, 96))},
                              QStringLiteral("efm_custom_report.png"));
  const QList<QStringList> rows = linesUnder(pages, QStringLiteral("Daily Volume Report"));
  ASSERT_EQ(rows.size(), 2);
  // After the time come the columns in label order: 1380.000 for 114.28, 40.25000 for 113.26,
  // 23456.25 for 114.23.
  EXPECT_EQ(rows[1].mid(0, 4), QStringList({"03/03/2026 07:00", "1380.000", "40.25000", "23456.25"}));
  EXPECT_EQ(messages->texts(), QStringList());

  // A window awaiting deferred deletion would still be among the widgets, so pending deletes run
  // before the count.
  shelltest::flushDeletes();
  EXPECT_EQ(shown(), shared);
  EXPECT_EQ(shared->mDisplayFileName(), sharedFile);
  EXPECT_EQ(shared->document().mObjects.size(), sharedObjects);
  // The one window left is the shared one.
  EXPECT_EQ(displayWindows(), 1) << "the report's own display window is gone";
}

}  // namespace
}  // namespace efmtest
