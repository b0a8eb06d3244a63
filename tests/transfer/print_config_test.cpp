// The configuration print: the setup window's check rules and buttons, the
// online print read into a private temporary file that is gone however the
// print ends, the certified print, and the records of a ".960" file's rows.
#include "save_fixture.h"

#include "app/timer.h"
#include "db/connection.h"
#include "db/scratch.h"
#include "report/render.h"
#include "sim_refusals.h"
#include "transfer/config_print_report.h"
#include "transfer/frm_print_configuration.h"

#include "common/config_file_builder.h"
#include "common/file_view.h"

namespace {

struct Shown {
  report::Document pages;
  QString caption;
  int count = 0;
};

class PrintConfig : public savetest::SaveTest {
 public:
  // Opens the window on the view as the registry's opener does; `during`
  // runs once it is shown, then it is closed with Cancel unless it closed.
  void print(const std::function<void(frmPrintConfiguration&)>& during) {
    auto* form = new frmPrintConfiguration();
    ui::FormRef<frmPrintConfiguration> ref(form);
    form->showReport = [this](report::Document pages, const QString& caption) {
      shown.pages = std::move(pages);
      shown.caption = caption;
      ++shown.count;
    };
    app::singleShot(10, [ref, during] {
      if (ref && during) during(*ref);
      if (ref && ref->isLoaded()) ref->cmdButton_Click(1);
    });
    form->ShowTheForm(view);
  }

  static ui::TreeView& types(frmPrintConfiguration& f) { return f.control<ui::TreeView>(QStringLiteral("tvPointTypeList")); }
  static ui::TreeView& points(frmPrintConfiguration& f, int i) { return f.control<ui::TreeView>(QStringLiteral("tvPointList"), i); }
  static ui::TreeView& params(frmPrintConfiguration& f, int i) {
    return f.control<ui::TreeView>(QStringLiteral("tvParameterList"), i);
  }
  static int checkedCount(ui::TreeView& t) {
    int n = 0;
    for (int k = 1; k <= t.Nodes.Count(); ++k) n += t.Nodes(k).Checked();
    return n;
  }
  // The user's tick or clear of a node's check box.
  static void tick(ui::TreeView& t, int k, bool on) {
    t.Nodes(k).setChecked(on);
    if (t.NodeCheck) t.NodeCheck(t.Nodes(k));
  }

  Shown shown;
};

TEST_F(PrintConfig, OpensWithEverythingCheckedAndKeepsThePointTypeByItsPoints) {
  startDevice(QStringLiteral("960"));
  fillAndIdentify();
  bool looked = false;
  print([&](frmPrintConfiguration& f) {
    looked = true;
    ui::TreeView& t = types(f);
    ASSERT_GT(t.Nodes.Count(), 1);
    EXPECT_EQ(checkedCount(t), t.Nodes.Count());
    EXPECT_EQ(t.SelectedItem().Index(), 1);
    EXPECT_TRUE(points(f, 1).Visible());
    EXPECT_FALSE(points(f, 2).Visible());
    EXPECT_TRUE(params(f, 1).Visible());
    EXPECT_EQ(checkedCount(points(f, 1)), points(f, 1).Nodes.Count());
    // Clearing the type clears its points and keeps its parameters.
    const int parameters = checkedCount(params(f, 1));
    tick(t, 1, false);
    EXPECT_EQ(checkedCount(points(f, 1)), 0);
    EXPECT_EQ(checkedCount(params(f, 1)), parameters);
    // One point ticks the type again; clearing its last point clears it.
    tick(points(f, 1), 1, true);
    EXPECT_TRUE(t.Nodes(1).Checked());
    tick(points(f, 1), 1, false);
    EXPECT_FALSE(t.Nodes(1).Checked());
    // A type without points or without parameters is not printed.
    std::vector<configprint::PrintSelection> s = f.selection();
    EXPECT_EQ(int(s.size()), t.Nodes.Count() - 1);
    f.cmdButton_Click(12);  // S&elect All: the points of the selected type
    f.cmdButton_Click(23);  // Deselec&t All: its parameters
    EXPECT_EQ(checkedCount(params(f, 1)), 0);
    EXPECT_EQ(int(f.selection().size()), t.Nodes.Count() - 1);
    f.cmdButton_Click(21);
    EXPECT_TRUE(f.selection().empty());
    f.cmdButton_Click(11);
    f.cmdButton_Click(13);
    EXPECT_EQ(int(f.selection().size()), t.Nodes.Count());
  });
  EXPECT_TRUE(looked);
  EXPECT_EQ(shown.count, 0);  // Cancel prints nothing
}

TEST_F(PrintConfig, AnOnlinePrintReadsThePointTypesIntoAPrivateFileAndRemovesIt) {
  startDevice(QStringLiteral("960"));
  fillAndIdentify();
  qint16 firstType = 0;
  print([&](frmPrintConfiguration& f) {
    // Only the first point type, its first point.
    f.cmdButton_Click(21);
    tick(points(f, 1), 1, true);
    firstType = f.selection().at(0).PointType;
    f.cmdButton_Click(0);
  });
  ASSERT_EQ(shown.count, 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(shown.caption.startsWith(QStringLiteral("Print Preview - Configuration: A"))) << shown.caption.toStdString();
  const QString text = QString::fromLatin1(report::toText(shown.pages));
  EXPECT_TRUE(text.contains(QStringLiteral("Point Number :\t1\n"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Point Number :\t2\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("Uploaded: ")));
  EXPECT_GT(firstType, 0);
  EXPECT_TRUE(db::instanceScratchFiles().isEmpty());
}

TEST_F(PrintConfig, ACertifiedPrintCoversEveryPointAndTheSelectedTypesParameters) {
  startDevice(QStringLiteral("960"));
  fillAndIdentify();
  print([&](frmPrintConfiguration& f) {
    f.cmdButton_Click(21);
    f.cmdButton_Click(23);
    // The second type's parameters stay as the user left them.
    types(f).NodeClick(types(f).Nodes(2));
    f.cmdButton_Click(23);
    tick(params(f, 2), 1, true);
    types(f).NodeClick(types(f).Nodes(1));
    f.cmdButton_Click(2);
  });
  ASSERT_EQ(shown.count, 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(shown.caption.startsWith(QStringLiteral("Print Preview - Certfied Configuration: A")));
  const QString text = QString::fromLatin1(report::toText(shown.pages));
  EXPECT_TRUE(text.contains(QStringLiteral("Certified Print-out")));
  EXPECT_TRUE(text.contains(QStringLiteral("Point Number :\t2\n")));
  EXPECT_TRUE(db::instanceScratchFiles().isEmpty());
}

TEST_F(PrintConfig, AnOnlinePrintCancelledMidwayShowsNothingAndLeavesNoFile) {
  startDevice(QStringLiteral("960"));
  fillAndIdentify();
  ui::FormRef<frmPrintConfiguration> form;
  int seen = 0;
  sim->setFaultChooser(kivsim::watching([&](std::uint8_t, const QByteArray&) {
    if (form && ++seen == 6) form->cmdButton_Click(1);
  }));
  print([&](frmPrintConfiguration& f) {
    form = &f;
    seen = 0;
    f.cmdButton_Click(0);
  });
  EXPECT_GE(seen, 6);
  EXPECT_EQ(shown.count, 0);
  EXPECT_TRUE(db::instanceScratchFiles().isEmpty());
  for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
    EXPECT_FALSE(f.startsWith(QStringLiteral("cfg")) && f.endsWith(QStringLiteral(".tmp"))) << f.toStdString();
}

TEST_F(PrintConfig, RecordsOfAFilePairTheParametersThatGaveAValueAndHideSecrets) {
  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
  b.configByte(cfgtest::flagshipCountIndex(101), 10).configByte(cfgtest::flagshipCountIndex(157), 1);
  b.value(101, 1, 0, QStringLiteral("DI 1")).value(101, 1, 1, QStringLiteral("x")).value(101, 1, 2, QStringLiteral("0.5"));
  b.value(101, 1, 4, QStringLiteral("0")).value(101, 10, 0, QStringLiteral("DI 10"));
  b.value(92, 1, 4, QStringLiteral("1000")).value(92, 1, 27, QStringLiteral("secret")).value(92, 1, 28, QStringLiteral("1234"));
  b.value(157, 1, 2, QStringLiteral("Undefined"));
  b.sql(QStringLiteral("UPDATE tConfigData SET Value = NULL WHERE PointType = 101 AND PointNumber = 1 AND Parameter = 1"));
  const QString path = b.write(this->path(QStringLiteral("site.960")));
  cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
  ASSERT_TRUE(file.view);
  db::Connection cn(path, db::OpenMode::ReadOnly);
  const std::vector<configprint::PrintSelection> selection{
      {101, {1, 10}, {0, 1, 2, 3, 4}}, {92, {1}, {4, 27, 28}}, {157, {1}, {2}}};
  const report::Records r = configprint::buildRecords(*file.view, selection, cn);
  ASSERT_EQ(r.count(), 6);
  auto row = [&](int i) {
    QStringList out;
    for (const QString& f : configprint::recordFields()) out << r.value(i, f);
    return out;
  };
  // Parameter 3 has no row: 4 takes its place beside 2. The Null prints empty.
  EXPECT_EQ(row(0).mid(0, 7), QStringList({"101.1", "Discrete Inputs", "1", "0", "Tag", "DI 1", "1"}));
  EXPECT_EQ(row(0).value(7), QStringLiteral("Scanning"));
  EXPECT_EQ(row(1).value(3), QStringLiteral("2"));
  EXPECT_EQ(row(1).value(6), QStringLiteral("4"));
  // Points 1 and 10 are two points.
  EXPECT_EQ(row(2).mid(0, 6), QStringList({"101.10", "Discrete Inputs", "10", "0", "Tag", "DI 10"}));
  EXPECT_EQ(row(2).mid(6), QStringList({"", "", ""}));
  // Passwords and PINs never print.
  EXPECT_EQ(row(3).value(5), QStringLiteral("****"));
  EXPECT_EQ(row(3).value(8), QStringLiteral("****"));
  EXPECT_EQ(row(4).value(5), QStringLiteral("****"));
  EXPECT_EQ(row(5).value(3), QStringLiteral("2"));
  releaseView(file.view);
}

TEST(ConfigPrintLayout, TitleAndUploadLinesOfBothPrintouts) {
  KivReadWriteSupport::KivHeaderRecord h;
  h.KivAddress = 3;
  h.KivGroup = 1;
  h.StationName = QStringLiteral("WELL 7");
  h.Operator = QStringLiteral("LOI");
  h.TimeUploaded = QDateTime(QDate(2026, 2, 3), QTime(14, 5, 9));
  EXPECT_EQ(configprint::titleLine(h, false), QStringLiteral("Configuration: A3G1 - WELL 7"));
  EXPECT_EQ(configprint::titleLine(h, true), QStringLiteral("Certfied Configuration: A3G1 - WELL 7"));
  EXPECT_EQ(configprint::previewCaption(h, false), QStringLiteral("Print Preview - Configuration: A3G1 - WELL 7"));
  EXPECT_EQ(configprint::uploadLine(h), QStringLiteral("Uploaded: 02/03/2026 14:05:09  Operator: LOI"));
  h.StationName.clear();
  h.Operator.clear();
  EXPECT_TRUE(configprint::titleLine(h, false).endsWith(QStringLiteral(" - ")));
  EXPECT_TRUE(configprint::uploadLine(h).endsWith(QStringLiteral("  Operator: ")));
  // The certified printout's header lines stand 90 twips lower, under "Certified Print-out".
  report::Report plain = configprint::configurationReport(h, false, report::Records(configprint::recordFields()));
  report::Report certified = configprint::configurationReport(h, true, report::Records(configprint::recordFields()));
  EXPECT_EQ(plain.pageHeader.find(QStringLiteral("Label1"))->box.top(), 180);
  EXPECT_EQ(certified.pageHeader.find(QStringLiteral("Label1"))->box.top(), 270);
  EXPECT_EQ(certified.pageHeader.find(QStringLiteral("Label13"))->box, QRect(3600, 0, 3060, 270));
  EXPECT_EQ(plain.pageHeader.find(QStringLiteral("Label13")), nullptr);
}

}  // namespace
