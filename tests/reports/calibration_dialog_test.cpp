// The calibration report dialog as View > Calibration Report opens it in the
// composed program, on calibration files the calibration file writer made
// from a configuration file's view: the station and the runs with the
// chosen run's boxes, the files it refuses with their message, a preview
// over a report view that leaves the view list when it closes, a second
// click while the first is handled, and the dialog closing after the preview.
#include "common/program_window_fixture.h"

#include <QFile>
#include <QComboBox>
#include <QTimer>

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "preview_wait.h"
#include "db/connection.h"
#include "device/program_user.h"
#include "dictionary/db_support.h"
#include "forms/calibration/calibration_report.h"
#include "report/render.h"
#include "report/report_preview.h"
#include "reports/frm_calibration_report_960.h"
#include "runtime/text.h"
#include "shell/feature_context.h"
#include "ui/form_registry.h"
#include "views/views.h"
#include "common/press.h"

namespace {

class CalDialog : public shelltest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    makeComposedWindowOnDatabases();
    // The device type names, as the program's start-up reads them.
    DbSupport::LoadKivTypeNames();
    app::session().setUserName(QStringLiteral("LOI"));
  }
  void TearDown() override {
    if (frmCalibrationReport_960* d = dialog()) d->Unload();
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
    ShellFixture::TearDown();
  }
  static frmCalibrationReport_960* dialog() {
    return ui::loadedFormAs<frmCalibrationReport_960>(QStringLiteral("frmCalibrationReport_960"));
  }

  // A calibration file written from a configuration file's view: an analog
  // input's run and, when asked, a second run of the orifice meter.
  QString calibrationFile(const QString& name, bool twoRuns = false) {
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
    b.sql(QStringLiteral("INSERT INTO tKivHeader (KivHeaderID, KivType, KivAddress, KivGroup, StationName) "
                         "VALUES (1, 6, 3, 2, 'North Well')"));
    b.configByte(103 - 35, 1);
    b.value(103, 1, 0, QStringLiteral("FT-101"));
    const QString config = b.write(path(QStringLiteral("site.960")));
    cfgtest::OpenedFile site = cfgtest::openFileView(config, true, false);
    EXPECT_EQ(site.result, 0);
    const QString p = path(name);
    CalibrationHeaderColumns header;
    header.columns = {{QStringLiteral("MeterPoint"), QStringLiteral("FT-101")},
                      {QStringLiteral("MeterDescription"), QStringLiteral("Analog Input")}};
    std::optional<CalibrationReport> report = createCalibrationReport(*site.view, p, header, [] { return true; });
    EXPECT_TRUE(report) << messages->texts().join('\n').toStdString();
    if (report) {
      calreport::CalibrationEntry e{report->headerId, 5, 7, 10, 10.5, 100};
      EXPECT_TRUE(calreport::MakeCalibrationReportEntry(*report->connection, e));
      EXPECT_TRUE(calreport::SaveMeterConfiguration(*report->connection, *site.view, 0, 0, 103, 1));
      if (twoRuns) {
        report->connection->execute(
            QStringLiteral("INSERT INTO tMeterCalibrationHeader (KivHeaderID, MeterPoint, MeterDescription, Operator, "
                           "MeterCalPoint) VALUES (1, 'Orifice 1', 'Sales Meter', 'JDS', '113,1,0')"));
        calreport::CalibrationEntry second{static_cast<qint32>(report->connection->lastInsertRowId()), 1, 7, 1, 1, 250};
        EXPECT_TRUE(calreport::MakeCalibrationReportEntry(*report->connection, second));
      }
    }
    releaseView(site.view);
    messages->clear();
    return p;
  }

  // View > Calibration Report, answered with the file; `inside` runs while the dialog shows.
  void openFromTheMenu(const QString& file, const std::function<void(frmCalibrationReport_960&)>& inside) {
    messages->queueFileName(file);
    bool seen = false;
    QTimer::singleShot(0, [&] {
      frmCalibrationReport_960* d = dialog();
      if (!d || !d->isVisible()) return;
      seen = true;
      ui::FormRef<frmCalibrationReport_960> ref(d);
      inside(*d);
      // A dialog left open by `inside` goes as Cancel sends it.
      if (ref) testui::press(*d, 1);
    });
    testui::choose(window->menu(QStringLiteral("mnuView")), 3);
    EXPECT_TRUE(seen) << "no dialog was shown";
  }

  // Clicks Print Preview; `inside` runs while the preview shows, which then closes.
  static void previewWith(frmCalibrationReport_960& d, const std::function<void(report::ReportPreview&)>& inside) {
    reporttest::whilePreviewShows(inside, [&] { testui::press(d, 0); });
  }

  static QString box(frmCalibrationReport_960& d, int i) { return d.control<ui::TextBox>(QStringLiteral("TextBox"), i).Text(); }
  static ui::ComboBox& runs(frmCalibrationReport_960& d) { return d.control<ui::ComboBox>(QStringLiteral("ComboBox")); }
};

TEST_F(CalDialog, ShowsTheFilesStationAndRunsAndTheChosenRunsBoxes) {
  const QString file = calibrationFile(QStringLiteral("two.960"), true);
  openFromTheMenu(file, [&](frmCalibrationReport_960& d) {
    EXPECT_EQ(d.Caption(), QStringLiteral("View Calibration Report"));
    EXPECT_TRUE(messages->fileDialogs.back().filter.contains(QStringLiteral("Calibration Report Files (*.960)")));
    EXPECT_EQ(box(d, 0), file);
    EXPECT_EQ(box(d, 1), QStringLiteral("A240G3"));
    EXPECT_EQ(box(d, 2), QStringLiteral("North Well"));
    ASSERT_EQ(runs(d).ListCount(), 2);
    EXPECT_EQ(runs(d).ListIndex(), 0);
    EXPECT_EQ(QStringList({box(d, 4), box(d, 3)}), QStringList({"FT-101", "Analog Input"}));
    // The fields only show what the file holds, and look it.
    for (int i = 0; i <= 4; ++i) {
      const auto& field = d.control<ui::TextBox>(QStringLiteral("TextBox"), i);
      EXPECT_TRUE(field.Locked()) << i;
      EXPECT_FALSE(field.TabStop()) << i;
      EXPECT_EQ(field.BackColor(), ui::kColorButtonFace) << i;
    }
    EXPECT_TRUE(d.control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).Enabled());
    EXPECT_FALSE(d.noConfigData());
    // The boxes follow the run chosen.
    runs(d).setListIndex(1);
    EXPECT_EQ(QStringList({box(d, 4), box(d, 3)}), QStringList({"Orifice 1", "Sales Meter"}));
    EXPECT_EQ(runs(d).ItemData(1), runs(d).ItemData(0) + 1);
  });
  EXPECT_EQ(dialog(), nullptr);
}

// A long meter point is cut in its list, its whole text in its tip: the
// dialog keeps within a 1000 x 700 screen.
TEST_F(CalDialog, ALongMeterPointKeepsTheDialogWithinTheScreen) {
  const QString file = calibrationFile(QStringLiteral("long.960"), true);
  const QString tag = QStringLiteral(
      "Orifice Meter Run 12 - Sales Gas to the Northern Gathering Line - Check Meter B - Custody Transfer Point at the "
      "Eastern Compressor Station");
  db::Connection(file).execute(QStringLiteral("UPDATE tMeterCalibrationHeader SET MeterPoint = ? WHERE MeterPoint = ?"),
                               {tag, QStringLiteral("Orifice 1")});
  openFromTheMenu(file, [&](frmCalibrationReport_960& d) {
    QCoreApplication::processEvents();
    d.adjustSize();
    EXPECT_LE(d.width(), 1000);
    EXPECT_LE(d.height(), 700);
    ASSERT_EQ(runs(d).ListCount(), 2);
    EXPECT_EQ(runs(d).List(1), tag);
    auto* list = qobject_cast<QComboBox*>(runs(d).widget());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->itemData(1, Qt::ToolTipRole).toString(), tag);
  });
}

TEST_F(CalDialog, PrintPreviewShowsTheChosenRunOverAReportViewAndThenCloses) {
  const QString file = calibrationFile(QStringLiteral("two.960"), true);
  openFromTheMenu(file, [&](frmCalibrationReport_960& d) {
    runs(d).setListIndex(1);
    previewWith(d, [&](report::ReportPreview& p) {
      EXPECT_EQ(p.Caption(), QStringLiteral("Print Preview - Calibration Report - ") + rt::abbreviatePath(file));
      // The report view is in the list and active while the preview shows.
      ASSERT_EQ(gViews().Count(), 1);
      EXPECT_EQ(gViews().ActiveView(), gViews().Item(1));
      EXPECT_EQ(gViews().Item(1)->ViewType(), kViewReport);
      const QString text = QString::fromLatin1(report::toText(p.pages()));
      EXPECT_TRUE(text.contains(QStringLiteral("Meter ID:  Orifice 1"))) << text.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("Operator:  JDS")));
      EXPECT_FALSE(text.contains(QStringLiteral("FT-101")));
      // A second click while the first is handled does nothing.
      testui::press(d, 1);
      EXPECT_NE(dialog(), nullptr);
    });
    EXPECT_EQ(gViews().Count(), 0);
    EXPECT_EQ(gViews().ActiveView(), nullptr);
  });
  EXPECT_EQ(dialog(), nullptr);
  for (const ui::Message& m : messages->messages) ADD_FAILURE() << m.text.toStdString();
}

TEST_F(CalDialog, AFileWithoutSnapshotIsReportedWithoutAReportView) {
  const QString file = calibrationFile(QStringLiteral("bare.960"));
  {
    db::Connection cn(file);
    cn.execute(QStringLiteral("DELETE FROM tConfigData"));
  }
  // The device's view is in front when the report is asked for, and again after it.
  std::shared_ptr<clsView> device = openOnlineView(6);
  openFromTheMenu(file, [&](frmCalibrationReport_960& d) {
    EXPECT_TRUE(d.noConfigData());
    previewWith(d, [&](report::ReportPreview& p) {
      EXPECT_EQ(gViews().Count(), 1) << "no report view";
      const QString text = QString::fromLatin1(report::toText(p.pages()));
      EXPECT_TRUE(text.contains(QStringLiteral("Calibration Report:  A240G3 - North Well"))) << text.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("Point ID:  FT-101")));
    });
  });
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(gViews().ActiveView(), device);
}

// Files the dialog cannot use: its message, and no dialog.
TEST_F(CalDialog, RefusesFilesWithoutACalibrationRun) {
  const struct {
    const char* name;
    std::function<QString(const QString& p)> write;
  } cases[] = {
      {"a configuration file", [](const QString& p) { return cfgtest::flagshipFile(6).write(p); }},
      {"a file that is no database",
       [](const QString& p) {
         QFile f(p);
         f.open(QIODevice::WriteOnly);
         f.write("not a database at all, just some text\n");
         return p;
       }},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages->clear();
    const QString p = c.write(path(QStringLiteral("r%1.960").arg(++n)));
    messages->queueFileName(p);
    testui::choose(window->menu(QStringLiteral("mnuView")), 3);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(messages->texts(), QStringList({p + QStringLiteral(" is not a valid calibration report file.")}));
  }
  // An empty path: no dialog and no message.
  messages->clear();
  auto* d = new frmCalibrationReport_960();
  ui::FormRef<frmCalibrationReport_960> ref(d);
  d->ShowTheForm(QString());
  EXPECT_TRUE(!ref || !d->isLoaded());
  EXPECT_EQ(messages->texts(), QStringList());
  // A cancelled file choice opens nothing.
  testui::choose(window->menu(QStringLiteral("mnuView")), 3);
  EXPECT_EQ(dialog(), nullptr);
}

}  // namespace
