// The configuration print: the setup window's check rules and buttons, the
// online print read into a private temporary file that is gone however the
// print ends, the certified print, and the records of a ".960" file's rows.
#include "save_fixture.h"

#include <QTreeWidget>

#include "app/clock.h"
#include "app/timer.h"
#include "db/connection.h"
#include "db/scratch.h"
#include "report/render.h"
#include "sim_refusals.h"
#include "transfer/config_print_report.h"
#include "transfer/frm_print_configuration.h"
#include "ui/mouse_pointer.h"

#include <QTreeWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QWindow>

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "common/report_fit.h"
#include "common/press.h"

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
  void print(const std::function<void(frmPrintConfiguration&)>& during, std::shared_ptr<clsView> on = {}) {
    auto* form = new frmPrintConfiguration();
    ui::FormRef<frmPrintConfiguration> ref(form);
    form->showReport = [this](report::Document pages, const QString& caption) {
      shown.pages = std::move(pages);
      shown.caption = caption;
      ++shown.count;
    };
    app::singleShot(10, [ref, during] {
      if (ref && during) during(*ref);
      if (ref && ref->isLoaded()) testui::press(*ref, 1);
    });
    form->ShowTheForm(on ? on : view);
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
  // The user's click on a node: it is selected, then the tree says so.
  static void click(ui::TreeView& t, int k) {
    t.setSelectedItem(t.Nodes(k));
    if (t.NodeClick) t.NodeClick(t.Nodes(k));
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
    // The lists are picked from: a click on a selected node never edits its label.
    for (ui::TreeView* list : {&t, &points(f, 1), &params(f, 1)})
      EXPECT_EQ(list->treeWidget()->editTriggers(), QAbstractItemView::NoEditTriggers);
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
    testui::press(f, 12);  // S&elect All: the points of the selected type
    testui::press(f, 23);  // Deselec&t All: its parameters
    EXPECT_EQ(checkedCount(params(f, 1)), 0);
    EXPECT_EQ(int(f.selection().size()), t.Nodes.Count() - 1);
    testui::press(f, 21);
    EXPECT_TRUE(f.selection().empty());
    testui::press(f, 11);
    testui::press(f, 13);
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
    testui::press(f, 21);
    tick(points(f, 1), 1, true);
    firstType = f.selection().at(0).PointType;
    testui::press(f, 0);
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

TEST_F(PrintConfig, ACertifiedPrintCoversEveryPointAndEveryParameterOfEveryListedType) {
  startDevice(QStringLiteral("960"));
  fillAndIdentify();
  std::vector<int> pointCounts, parameterCounts;
  std::vector<configprint::PrintSelection> printed;
  print([&](frmPrintConfiguration& f) {
    for (int j = 1; j <= types(f).Nodes.Count(); ++j) {
      pointCounts.push_back(points(f, j).Nodes.Count());
      parameterCounts.push_back(params(f, j).Nodes.Count());
    }
    testui::press(f, 21);
    testui::press(f, 23);
    // The second type keeps one parameter ticked, the others none.
    click(types(f), 2);
    testui::press(f, 23);
    tick(params(f, 2), 1, true);
    click(types(f), 1);
    // What the print covers, as the report is shown.
    auto show = f.showReport;
    f.showReport = [&f, &printed, show](report::Document pages, const QString& caption) {
      printed = f.selection();
      show(std::move(pages), caption);
    };
    testui::press(f, 2);
  });
  ASSERT_EQ(shown.count, 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(shown.caption.startsWith(QStringLiteral("Print Preview - Certfied Configuration: A")));
  const QString text = QString::fromLatin1(report::toText(shown.pages));
  EXPECT_TRUE(text.contains(QStringLiteral("Certified Print-out")));
  EXPECT_TRUE(text.contains(QStringLiteral("Point Number :\t2\n")));
  EXPECT_TRUE(db::instanceScratchFiles().isEmpty());
  // Every listed type that has parameters, whole.
  ASSERT_GT(pointCounts.size(), 2u);
  std::size_t k = 0;
  for (std::size_t j = 0; j < pointCounts.size(); ++j) {
    if (parameterCounts[j] == 0) continue;
    ASSERT_LT(k, printed.size());
    EXPECT_EQ(int(printed[k].Points.size()), pointCounts[j]) << printed[k].PointType;
    EXPECT_EQ(int(printed[k].Parameters.size()), parameterCounts[j]) << printed[k].PointType;
    ++k;
  }
  EXPECT_EQ(k, printed.size());
}

// Both printouts of a device, painted as the preview and the printer paint
// them: every group header ("Point Type :", "Point Number :"), the page
// header and each parameter's number, name and value print whole.
TEST_F(PrintConfig, BothPrintoutsPaintEveryTextWhole) {
  startDevice(QStringLiteral("960"));
  fillAndIdentify();
  for (const int button : {0, 2}) {
    shown = {};
    print([&](frmPrintConfiguration& f) { testui::press(f, button); });
    ASSERT_EQ(shown.count, 1) << messages->texts().join(QLatin1Char('|')).toStdString();
    ASSERT_GT(shown.pages.pageCount(), 1);
    EXPECT_EQ(testreport::textsNotWhole(shown.pages).join(QLatin1Char('\n')), QString()) << (button ? "certified" : "plain");
  }
}

TEST_F(PrintConfig, WhileTheDeviceIsReadTheStatusGrowsByADotEverySevenSeconds) {
  startDevice(QStringLiteral("960"));
  fillAndIdentify();
  ui::FormRef<frmPrintConfiguration> form;
  QStringList seen;
  int requests = 0;
  auto status = [&] {
    ui::Label& l = form->control<ui::Label>(QStringLiteral("lblStatus"));
    return l.Visible() ? l.Caption() : QStringLiteral("(hidden)");
  };
  // Program time moves on in steps the link's time-out does not notice.
  sim->setFaultChooser(kivsim::watching([&](std::uint8_t, const QByteArray&) {
    if (!form) return;
    ++requests;
    if (requests == 3 || requests == 8 || requests == 13) seen << status();
    if (requests >= 3 && requests < 13) app::advance(1500);
  }));
  QString atReport;
  print([&](frmPrintConfiguration& f) {
    form = &f;
    EXPECT_EQ(status(), QStringLiteral("(hidden)"));
    auto show = f.showReport;
    f.showReport = [&, show](report::Document pages, const QString& caption) {
      atReport = status();
      show(std::move(pages), caption);
    };
    testui::press(f, 0);
  });
  const QString reading = QStringLiteral("Reading configuration from device ...");
  EXPECT_EQ(seen, QStringList({reading, reading + QLatin1Char('.'), reading + QStringLiteral("..")}));
  EXPECT_EQ(atReport, QStringLiteral("(hidden)"));
  EXPECT_EQ(shown.count, 1);
}

TEST_F(PrintConfig, WhileAPrintRunsFurtherClicksAndTheCloseBoxAreRefused) {
  startDevice(QStringLiteral("960"));
  fillAndIdentify();
  ui::FormRef<frmPrintConfiguration> form;
  int requests = 0;
  bool closed = true, stillOpen = false;
  ui::MousePointer whileReading = ui::MousePointer::Default, atReport = ui::MousePointer::Hourglass;
  sim->setFaultChooser(kivsim::watching([&](std::uint8_t, const QByteArray&) {
    if (!form) return;
    ++requests;
    if (requests == 5) {
      whileReading = ui::screenMousePointer();
      testui::press(*form, 0);
      testui::press(*form, 2);
      testui::press(*form, 21);
      // The close box, as the window system sends it.
      QCloseEvent close;
      QApplication::sendEvent(form->windowHandle(), &close);
      closed = !form || !form->isLoaded();
    }
    if (requests == 6) stillOpen = form && form->isLoaded();
  }));
  int checkedAtReport = -1;
  print([&](frmPrintConfiguration& f) {
    form = &f;
    auto show = f.showReport;
    f.showReport = [&, show](report::Document pages, const QString& caption) {
      atReport = ui::screenMousePointer();
      checkedAtReport = checkedCount(types(*form));
      show(std::move(pages), caption);
    };
    testui::press(f, 0);
  });
  EXPECT_GE(requests, 6);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(whileReading, ui::MousePointer::Hourglass);
  EXPECT_EQ(atReport, ui::MousePointer::Default);
  // One plain print, its selection as it was.
  EXPECT_EQ(shown.count, 1);
  EXPECT_TRUE(shown.caption.startsWith(QStringLiteral("Print Preview - Configuration: A"))) << shown.caption.toStdString();
  EXPECT_GT(checkedAtReport, 0);
  EXPECT_FALSE(form);
}

TEST_F(PrintConfig, AnOnlinePrintCancelledMidwayShowsNothingAndLeavesNoFile) {
  startDevice(QStringLiteral("960"));
  fillAndIdentify();
  ui::FormRef<frmPrintConfiguration> form;
  int seen = 0;
  sim->setFaultChooser(kivsim::watching([&](std::uint8_t, const QByteArray&) {
    if (form && ++seen == 6) testui::press(*form, 1);
  }));
  print([&](frmPrintConfiguration& f) {
    form = &f;
    seen = 0;
    testui::press(f, 0);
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

// The value printed for parameter `p` of point `n`, from either half of its
// lines; nothing when the point has no such parameter printed.
std::optional<QString> printedValue(const report::Records& r, int pt, int n, int p) {
  const QString id = QStringLiteral("%1.%2").arg(pt).arg(n);
  for (int i = 0; i < r.count(); ++i) {
    if (r.value(i, QStringLiteral("ID")) != id) continue;
    for (const char* half : {"_0", "_1"})
      if (r.value(i, QStringLiteral("ParmNum") + QLatin1String(half)) == QString::number(p))
        return r.value(i, QStringLiteral("Value") + QLatin1String(half));
  }
  return std::nullopt;
}

// Every parameter the dictionary marks as a secret, on every series, prints
// as "****" in the records that the plain and the certified print and every
// export are made of; a parameter marked for one module type prints as it is
// on a module point of another type. The marks come from the built
// dictionary, so a secret added there is covered here once its series is.
TEST_F(PrintConfig, EverySecretTheDictionaryMarksPrintsMaskedOnEverySeries) {
  struct Series {
    const char* name;
    int kivType;
    std::function<cfgtest::ConfigFileBuilder()> file;
  };
  const Series series[] = {
      {"flagship", 6, [] { return cfgtest::flagshipFile(6); }},
      {"237", 10, [] { return cfgtest::olderSeriesFile(10, QStringLiteral("W41001X    Ver 1.30")); }},
      {"older", 2, [] { return cfgtest::olderSeriesFile(2, QStringLiteral("W38001X    Ver1.20")); }},
  };
  struct Mark {
    int pointType, parameter, module;
    QList<int> kivTypes;
  };
  std::vector<Mark> marks;
  for (const QStringList& r : testdb::rows(
           testdb::builtDatabase(QStringLiteral("kiv.mdb")),
           QStringLiteral("SELECT p.PointType, CAST(p.Parameter AS INTEGER), p.Secret, group_concat(DISTINCT l.KivTypeID) "
                          "FROM tParameters p JOIN tLinkParameterKivTypeVersion l ON l.ParameterID = p.ParameterID "
                          "WHERE p.Secret IS NOT NULL GROUP BY p.ParameterID"))) {
    Mark m{r[0].toInt(), r[1].toInt(), r[2].toInt(), {}};
    for (const QString& t : r[3].split(QLatin1Char(','))) m.kivTypes << t.toInt();
    marks.push_back(m);
  }
  // The secrets named to the engineer as such: logons, join keys, encryption keys.
  const auto marked = [&](int kivType, int pt, int p, int module) {
    for (const Mark& m : marks)
      if (m.pointType == pt && m.parameter == p && m.module == module && m.kivTypes.contains(kivType)) return true;
    return false;
  };
  for (const auto& [kivType, pt, p, module] : std::vector<std::tuple<int, int, int, int>>{
           {10, 20, 11, 36}, {10, 20, 12, 36}, {10, 20, 13, 36}, {10, 20, 14, 36}, {10, 20, 22, 36}, {10, 57, 4, 0},
           {10, 57, 8, 0}, {10, 15, 26, 0}, {10, 15, 33, 0}, {6, 92, 4, 0}, {6, 92, 27, 0}, {6, 92, 28, 0},
           {11, 139, 13, 36}, {15, 139, 16, 36}, {6, 139, 28, 0}, {2, 57, 4, 0}, {18, 57, 4, 0}})
    EXPECT_TRUE(marked(kivType, pt, p, module)) << kivType << ": " << pt << "." << p;
  const QString secret = QStringLiteral("305419896");
  for (const Mark& m : marks) {
    bool covered = false;
    for (const Series& s : series) covered = covered || m.kivTypes.contains(s.kivType);
    EXPECT_TRUE(covered) << m.pointType << "." << m.parameter << " is marked on a series this test does not print";
  }
  for (const Series& s : series) {
    SCOPED_TRACE(s.name);
    cfgtest::ConfigFileBuilder b = s.file();
    std::map<int, std::vector<qint16>> parameters;  // by point type
    std::vector<std::tuple<int, int, int, bool>> expected;  // point type, point, parameter, masked
    std::map<std::tuple<int, int, int>, QString> values;    // the file's rows
    for (const Mark& m : marks) {
      if (!m.kivTypes.contains(s.kivType)) continue;
      parameters[m.pointType].push_back(qint16(m.parameter));
      values[{m.pointType, 1, m.parameter}] = secret;
      expected.emplace_back(m.pointType, 1, m.parameter, true);
      if (m.module > 0) {
        // Point 1 holds the module the mark names; point 2 another module,
        // point 3 says no module type at all (masked, as it cannot be told).
        values[{m.pointType, 1, 0}] = QString::number(m.module);
        values[{m.pointType, 2, 0}] = QStringLiteral("29");
        values[{m.pointType, 2, m.parameter}] = QStringLiteral("7");
        values[{m.pointType, 3, m.parameter}] = secret;
        expected.emplace_back(m.pointType, 2, m.parameter, false);
        expected.emplace_back(m.pointType, 3, m.parameter, true);
      }
    }
    for (const auto& [key, text] : values) b.value(std::get<0>(key), std::get<1>(key), std::get<2>(key), text);
    ASSERT_FALSE(parameters.empty());
    const QString path = b.write(this->path(QString::fromLatin1(s.name) + QStringLiteral("-secrets.960")));
    cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
    ASSERT_TRUE(file.view) << messages->texts().join(QLatin1Char('|')).toStdString();
    std::vector<configprint::PrintSelection> selection;
    for (auto& [pt, list] : parameters) {
      std::sort(list.begin(), list.end());
      selection.push_back({qint16(pt), {1, 2, 3}, list});
    }
    {
      db::Connection cn(path, db::OpenMode::ReadOnly);
      const report::Records r = configprint::buildRecords(*file.view, selection, cn);
      for (const auto& [pt, n, p, masked] : expected) {
        const std::optional<QString> v = printedValue(r, pt, n, p);
        ASSERT_TRUE(v.has_value()) << pt << "." << n << "." << p;
        if (masked) {
          EXPECT_EQ(v->toStdString(), "****") << pt << "." << n << "." << p;
        } else {
          EXPECT_EQ(v->toStdString(), "7") << pt << "." << n << "." << p;
        }
      }
      for (int i = 0; i < r.count(); ++i)
        for (const QString& f : configprint::recordFields())
          EXPECT_NE(r.value(i, f), secret) << "record " << i << " field " << f.toStdString();
    }
    releaseView(file.view);
  }
}

struct RecordsCase {
  const char* name;
  std::function<cfgtest::ConfigFileBuilder()> file;
  std::vector<configprint::PrintSelection> selection;
  struct Expect {
    int pt, n, p;
    std::optional<QString> value;
  };
  std::vector<Expect> expected;
};

TEST_F(PrintConfig, RecordsShowValuesAsTheUserReadsThem) {
  using cfgtest::flagshipCountIndex;
  const RecordsCase cases[] = {
      // An undefined setpoint or process variable input stands for the loop's
      // own (local) value or a manual entry; another undefined input stays so.
      {"UndefinedInputsOfTheFlagship",
       [] {
         return cfgtest::flagshipFile(6)
             .configByte(flagshipCountIndex(110), 1)
             .configByte(flagshipCountIndex(113), 1)
             .value(110, 1, 8, QStringLiteral("Undefined"))
             .value(110, 1, 10, QStringLiteral("Undefined"))
             .value(110, 1, 25, QStringLiteral("Undefined"))
             .value(113, 1, 24, QStringLiteral("Undefined"))
             .value(113, 1, 29, QStringLiteral("Undefined"));
       },
       {{110, {1}, {8, 10, 25}}, {113, {1}, {24, 29}}},
       {{110, 1, 8, QStringLiteral("Undefined")},
        {110, 1, 10, QStringLiteral("Local")},
        {110, 1, 25, QStringLiteral("Local")},
        {113, 1, 24, QStringLiteral("Manual")},
        {113, 1, 29, QStringLiteral("Manual")}}},
      // The older series: an analog input's scan period is stored in steps
      // of 50 thousandths; a meter's undefined inputs are manual entries.
      {"OlderSeriesScanPeriodsAndMeterInputs",
       [] {
         return cfgtest::olderSeriesFile(2, QStringLiteral("W38001X    Ver1.20"))
             .configByte(7, 3)
             .configByte(10, 1)
             .value(3, 1, 2, QStringLiteral("20"))
             .value(3, 2, 2, QStringLiteral("7"))
             .value(3, 3, 2, QStringLiteral("0"))
             .value(7, 1, 45, QStringLiteral("Undefined"))
             .value(7, 1, 48, QStringLiteral("Undefined"));
       },
       {{3, {1, 2, 3}, {2}}, {7, {1}, {45, 48}}},
       {{3, 1, 2, QStringLiteral("1")},
        {3, 2, 2, QStringLiteral("0.35")},
        {3, 3, 2, QStringLiteral("0")},
        {7, 1, 45, QStringLiteral("Manual")},
        {7, 1, 48, QStringLiteral("Manual")}}},
      // HART smart points are stored under the channel the file's
      // cross-reference maps them to (its second module, in slot 1, is the
      // smart one: slot m's module code is point m + 1's).
      {"HartSmartPointsByTheFilesCrossReference",
       [] {
         std::vector<std::uint8_t> places(240, 0);
         for (int c = 0; c < 4; ++c) places[static_cast<size_t>(c)] = places[static_cast<size_t>(16 + c)] = 85;
         return cfgtest::flagshipFile(6)
             .position(places)
             .configByte(flagshipCountIndex(85), 8)
             .configByte(flagshipCountIndex(84), 4)
             .configByte(flagshipCountIndex(139), 2)
             .value(139, 1, 0, QStringLiteral("5"))
             .value(139, 2, 0, QStringLiteral("33"))
             .value(84, 1, 2, QStringLiteral("9.25"))
             .value(84, 5, 2, QStringLiteral("5.5"))
             .value(84, 8, 2, QStringLiteral("8.5"));
       },
       {{84, {1, 2, 4}, {2}}},
       {{84, 1, 2, QStringLiteral("5.5")}, {84, 2, 2, std::nullopt}, {84, 4, 2, QStringLiteral("8.5")}}},
  };
  for (const RecordsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = c.file().write(this->path(QString::fromLatin1(c.name) + QStringLiteral(".960")));
    cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
    ASSERT_TRUE(file.view) << messages->texts().join(QLatin1Char('|')).toStdString();
    {
      db::Connection cn(path, db::OpenMode::ReadOnly);
      const report::Records r = configprint::buildRecords(*file.view, c.selection, cn);
      for (const auto& e : c.expected) {
        const std::optional<QString> v = printedValue(r, e.pt, e.n, e.p);
        EXPECT_EQ(v.has_value(), e.value.has_value()) << e.pt << "." << e.n << "." << e.p;
        if (v && e.value) {
          EXPECT_EQ(v->toStdString(), e.value->toStdString()) << e.pt << "." << e.n << "." << e.p;
        }
      }
    }
    releaseView(file.view);
  }
}

TEST_F(PrintConfig, AFilePrintsFromItsOwnRowsOnPagesEachWithItsHeader) {
  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
  b.configByte(cfgtest::flagshipCountIndex(101), 40);
  for (int n = 1; n <= 40; ++n)
    b.point(101, n, {QStringLiteral("DI %1").arg(n), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")});
  const QString path = b.write(this->path(QStringLiteral("site.960")));
  const QByteArray before = [&] {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
  ASSERT_TRUE(file.view);
  const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
  bool statusShown = false;
  print(
      [&](frmPrintConfiguration& f) {
        // Only the discrete inputs.
        testui::press(f, 21);
        for (int j = 1; j <= types(f).Nodes.Count(); ++j)
          if (types(f).Nodes(j).Key() == QLatin1String("T101")) {
            click(types(f), j);
            testui::press(f, 12);
          }
        auto show = f.showReport;
        f.showReport = [&f, &statusShown, show](report::Document pages, const QString& caption) {
          statusShown = f.control<ui::Label>(QStringLiteral("lblStatus")).Visible();
          show(std::move(pages), caption);
        };
        testui::press(f, 0);
      },
      file.view);
  ASSERT_EQ(shown.count, 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(statusShown);
  const report::Document& d = shown.pages;
  ASSERT_GT(d.pageCount(), 2) << report::toText(d).toStdString();
  // Every page, the later ones too, is headed with the title and its number.
  for (int i = 0; i < d.pageCount(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_FALSE(d.pages[i].bands.empty());
    const report::Band& header = d.pages[i].bands.front();
    EXPECT_EQ(header.section, QStringLiteral("PageHeader"));
    const QStringList texts = report::bandTexts(header);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.front().startsWith(QStringLiteral("Configuration: A"))) << texts.front().toStdString();
    EXPECT_TRUE(texts.join(QLatin1Char(' ')).contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(d.pageCount())))
        << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Uploaded: ")) || texts.join(QString()).contains(QStringLiteral("Uploaded: ")));
  }
  // The points follow one another over the pages, each its own group, the
  // last on the last page; every later page opens with the header of the
  // point whose lines it holds first.
  QList<int> order;
  for (int i = 0; i < d.pageCount(); ++i) {
    const auto& bands = d.pages[i].bands;
    for (std::size_t k = 0; k < bands.size(); ++k) {
      if (bands[k].section != QLatin1String("GroupHeader")) continue;
      const int n = report::bandTexts(bands[k]).value(3).toInt();
      if (order.isEmpty() || order.back() != n) order << n;
    }
    std::size_t first = 0;
    while (first < bands.size() && bands[first].section != QLatin1String("Detail")) ++first;
    ASSERT_LT(first, bands.size()) << i;
    EXPECT_EQ(bands[first - 1].section, QStringLiteral("GroupHeader")) << i;
  }
  QList<int> expected;
  for (int n = 1; n <= 40; ++n) expected << n;
  EXPECT_EQ(order, expected);
  bool lastOnLastPage = false;
  for (const report::Band& band : d.pages.back().bands)
    lastOnLastPage = lastOnLastPage || (band.section == QLatin1String("Detail") && report::bandTexts(band).value(2) == "DI 40");
  EXPECT_TRUE(lastOnLastPage);
  // No file made, and the open file is as it was.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
  releaseView(file.view);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll() == before);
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
