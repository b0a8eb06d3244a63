// The RTU network window's Import-Export List tab in the running program:
// every import of the saved design, by source device or by destination
// device as the person picks the order, on "rtunet-ap-960-3.70" with its
// devices behind the access point and offline on the access point's saved
// ".960" file. Forward TLPs that name no point are empty, a name is shown as
// stored; "&Print Preview" is enabled by the rows.
#include "program_test_support.h"
#include "persona_program_fixture.h"
#include "save_configuration.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMdiSubWindow>

#include "common/network_window.h"
#include "common/press.h"
#include "common/settle.h"
#include "db/connection.h"
#include "dictionary/databases.h"
#include "formkit/control_arrays.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_design.h"
#include "ui/grid.h"
#include "ui/list_controls.h"
#include "ui/tab_strip.h"
#include "views/views.h"

namespace shelltest {
namespace {

using programtest::settle;

constexpr int kNetworkRadioItem = 18;
constexpr qint16 kNet = 7;

// One import as the network file stores it.
struct Stored {
  qint16 src;
  qint16 dst;
  const char* ioTlp;
  const char* tag;
  const char* forward;
  int faultEnable;
  double faultValue;
};

const Stored kImports[] = {
    {2, 1, "103,1,21", "FLOW A", "", 0, 0},
    {2, 3, "103,1,21", "FLOW B", "Undefined", 1, 12.5},
    {1, 3, "103,2,21", "LEVEL", "0,0,0", 2, -3},
    {3, 1, "103,1,21", "PRESS", "0", 0, 7},
    {1, 2, "103,1,21", "TEMP", "AIN 1, EU", 1, 0},
    {3, 2, "103,1,21", "RATE", "103,2,21", 1, 1.5},
};

class RtuNetworkImpExpList : public PersonaProgramTest {
 protected:
  void TearDown() override {
    if (!ncf.isEmpty()) QFile::remove(ncf);
    PersonaProgramTest::TearDown();
  }

  // A design of devices 1 to 3 with the imports `rows`, saved as the network file of `station`.
  // Offline, `files` names the configuration files of devices 2 and 3.
  void saveDesign(const QString& station, const std::vector<Stored>& rows, bool offline = false,
                  const QStringList& files = {}) {
    rtunet::RtuNetDesign d;
    d.mNetworkId = kNet;
    d.mOffline = offline;
    d.resetDesign(25, 25);
    for (qint16 n : {1, 2, 3}) {
      d.mDevices[static_cast<size_t>(n)].Commissioned = 1;
      d.mDevices[static_cast<size_t>(n)].Tag = QStringLiteral("RTU %1").arg(n);
      if (n >= 2 && n - 2 < files.size()) d.mDevices[static_cast<size_t>(n)].FileName = files[n - 2];
    }
    for (const Stored& s : rows) {
      rtunet::RtuNetExportRecord e;
      e.RtuSrc = s.src;
      e.ExpLogical = static_cast<qint16>(d.mExports.size());
      e.IoTlp = QString::fromLatin1(s.ioTlp);
      e.NumImports = 1;
      d.mExports.push_back(e);
      rtunet::RtuNetImportRecord m;
      m.ExportId = d.exportCount();
      m.RtuSrc = s.src;
      m.RtuDst = s.dst;
      m.ImpLogical = static_cast<qint16>(d.mImports.size());
      m.ExpLogical = e.ExpLogical;
      m.IoTlp = e.IoTlp;
      m.ImpTag = QString::fromLatin1(s.tag);
      m.FaultEnable = static_cast<qint16>(s.faultEnable);
      m.FaultValue = static_cast<float>(s.faultValue);
      d.mImports.push_back(m);
    }
    ncf = QDir(QFileInfo(gTemplateDbFile()).absolutePath()).filePath(rtunet::newNetworkFileName(kNet, station));
    rtunet::NetConfigFile work(ncf, gTemplateDbFile());
    rtunet::WriteNetConfig(work.connection(), d, {});
    // The forward TLPs exactly as the file may hold them.
    for (size_t i = 0; i < rows.size(); ++i)
      work.connection().execute(QStringLiteral("UPDATE tRtuNetImport SET ForwardTlp = ?, IoTlp = ? WHERE ImportId = ?"),
                                {db::Value(QString::fromUtf8(rows[i].forward)), db::Value(QString::fromUtf8(rows[i].ioTlp)),
                                 db::Value(static_cast<qint64>(i + 1))});
    work.copyToFile();
  }

  frmRtuNetwork* openNetwork() {
    testui::choose(window->menu(QStringLiteral("mnuConfigureIO")), kNetworkRadioItem);
    settle(100);
    for (QWidget* w : QApplication::allWidgets())
      if (auto* f = dynamic_cast<frmRtuNetwork*>(w); f && f->isLoaded() && f->parentClsView() == gViews().ActiveView()) {
        if (QWidget* sub = f->parentWidget()) sub->resize(1200, 800);
        f->resize(1180, 760);
        settle(50);
        return f;
      }
    return nullptr;
  }

  static ui::Grid& list(frmRtuNetwork& f) { return f.control<ui::Grid>(QStringLiteral("ImportExportGrid")); }

  // The list's lines, each its eight cells joined by " | ".
  static QStringList lines(frmRtuNetwork& f) {
    QStringList out;
    ui::Grid& g = list(f);
    for (int r = 1; r < g.Rows(); ++r) {
      QStringList cells;
      for (int c = 0; c < 8; ++c) cells << g.TextMatrix(r, c);
      out << cells.join(QStringLiteral(" | "));
    }
    return out;
  }

  static bool printEnabled(frmRtuNetwork& f) { return f.control(QStringLiteral("cmdPrint")).widget()->isEnabled(); }

  void showList(frmRtuNetwork& f) {
    f.SSTab().setTab(frmRtuNetwork::kListTab);
    settle(50);
  }

  void pickOrder(frmRtuNetwork& f, int option) {
    testui::pick(f, option);
    settle(50);
  }

  void render(frmRtuNetwork& f, const char* name) {
    const QString dir = qEnvironmentVariable("VANTREL_RENDERS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    f.grab().save(QDir(dir).filePath(QString::fromLatin1(name)));
  }

  QString shown() const { return messages->texts().join(QStringLiteral(" | ")); }

  QString ncf;
};

// What the two orders list from kImports. The access point numbers its
// I/O points 103,1 and 103,2 as 12 and 13: an export's TLP is numbered by
// its source device in either order, also where the line stands under its
// destination. The devices behind it were never read, so no view numbers or
// names their points: their TLPs are shown as stored, without a message.
const QStringList kBySource = {
    "1 | 1 - RTU 1 | 103,12,21 | TEMP | 2 - RTU 2 | AIN 1, EU | Enabled | 0",
    "2 | 1 - RTU 1 | 103,13,21 | LEVEL | 3 - RTU 3 |  | Enabled | -3",
    "3 | 2 - RTU 2 | 103,1,21 | FLOW A | 1 - RTU 1 |  | Disabled | 0",
    "4 | 2 - RTU 2 | 103,1,21 | FLOW B | 3 - RTU 3 |  | Enabled | 12.5",
    "5 | 3 - RTU 3 | 103,1,21 | PRESS | 1 - RTU 1 |  | Disabled | 7",
    "6 | 3 - RTU 3 | 103,1,21 | RATE | 2 - RTU 2 | 103,2,21 | Enabled | 1.5",
};
const QStringList kByDestination = {
    "1 | 2 - RTU 2 | 103,1,21 | FLOW A | 1 - RTU 1 |  | Disabled | 0",
    "2 | 3 - RTU 3 | 103,1,21 | PRESS | 1 - RTU 1 |  | Disabled | 7",
    "3 | 1 - RTU 1 | 103,12,21 | TEMP | 2 - RTU 2 | AIN 1, EU | Enabled | 0",
    "4 | 3 - RTU 3 | 103,1,21 | RATE | 2 - RTU 2 | 103,2,21 | Enabled | 1.5",
    "5 | 1 - RTU 1 | 103,13,21 | LEVEL | 3 - RTU 3 |  | Enabled | -3",
    "6 | 2 - RTU 2 | 103,1,21 | FLOW B | 3 - RTU 3 |  | Enabled | 12.5",
};

TEST_F(RtuNetworkImpExpList, OnlineListsEveryImportInTheOrderPicked) {
  const std::shared_ptr<clsView> online = connectTo("rtunet-ap-960-3.70");
  ASSERT_TRUE(online) << shown().toStdString();
  saveDesign(online->ConfigData()->StationName().trimmed(), {std::begin(kImports), std::end(kImports)});
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  showList(*f);
  EXPECT_EQ(lines(*f), kBySource);
  EXPECT_TRUE(printEnabled(*f));
  // Each pick builds the list anew, numbered from 1; back and forth gives the same lines.
  pickOrder(*f, 3);
  EXPECT_EQ(lines(*f), kByDestination);
  pickOrder(*f, 2);
  EXPECT_EQ(lines(*f), kBySource);
  EXPECT_EQ(shown(), QString()) << "no message while the list is built";
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// PNGs of the list in both orders, written only when VANTREL_RENDERS names a folder.
TEST_F(RtuNetworkImpExpList, RenderBothOrders) {
  if (qEnvironmentVariable("VANTREL_RENDERS").isEmpty()) GTEST_SKIP() << "VANTREL_RENDERS is not set";
  const std::shared_ptr<clsView> online = connectTo("rtunet-ap-960-3.70");
  ASSERT_TRUE(online) << shown().toStdString();
  saveDesign(online->ConfigData()->StationName().trimmed(), {std::begin(kImports), std::end(kImports)});
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  showList(*f);
  render(*f, "impexp_list_by_source.png");
  pickOrder(*f, 3);
  EXPECT_EQ(lines(*f), kByDestination);
  render(*f, "impexp_list_by_destination.png");
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// Offline, on the access point's saved ".960" file: the same list from the
// same network file, the access point's file numbering its own points.
TEST_F(RtuNetworkImpExpList, OfflineOnTheAccessPointsFile) {
  const std::shared_ptr<clsView> online = connectTo("rtunet-ap-960-3.70");
  ASSERT_TRUE(online) << shown().toStdString();
  const QString station = online->ConfigData()->StationName().trimmed();
  const QString apFile = path(QStringLiteral("access point.960"));
  QDir().mkpath(QFileInfo(apFile).absolutePath());
  ASSERT_TRUE(programtest::saveConfiguration(*window, *messages, apFile)) << shown().toStdString();
  window->openFileDialog = [apFile](const QString&, const QString&, const QString&) { return apFile; };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  settle(300);
  const std::shared_ptr<clsView> file = gViews().ActiveView();
  ASSERT_TRUE(file && file->ViewType() != 1);
  saveDesign(file->ConfigData()->StationName().trimmed(), {kImports[4], kImports[2]}, true);
  messages->clear();
  frmRtuNetwork* f = testnet::chooseNetworkRadioModule(*window);
  ASSERT_TRUE(f) << shown().toStdString();
  showList(*f);
  pickOrder(*f, 3);
  EXPECT_EQ(lines(*f), (QStringList{"1 | 1 - RTU 1 | 103,12,21 | TEMP | 2 - RTU 2 | AIN 1, EU | Enabled | 0",
                                    "2 | 1 - RTU 1 | 103,13,21 | LEVEL | 3 - RTU 3 |  | Enabled | -3"}));
  EXPECT_TRUE(printEnabled(*f));
  EXPECT_EQ(shown(), QString());
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// TLPs as a damaged or foreign file may hold them, through the access
// point's view (device 1 numbers and names its points): a TLP that names no
// point of it is shown as stored and marked, named in one message for the
// whole list, never a made-up point; a forward TLP that does not start with
// a plain digit is shown as stored.
TEST_F(RtuNetworkImpExpList, StoredTlpsTheDeviceCannotReadAreMarkedAndNamedOnce) {
  const std::shared_ptr<clsView> online = connectTo("rtunet-ap-960-3.70");
  ASSERT_TRUE(online) << shown().toStdString();
  struct Case {
    Stored row;
    const char* exportCell;
    const char* forwardCell;
  };
  const Case cases[] = {
      {{1, 2, "abc", "NAME", "", 0, 0}, "abc (no such point)", ""},
      {{1, 2, "", "EMPTY", "", 0, 0}, "", ""},
      {{1, 2, "103,1,21", "GOOD", "", 0, 0}, "103,12,21", ""},
      {{2, 1, "103,1,21", "NUMBERS", "103,2,21", 0, 0}, "103,1,21", "AI 0-3, ABBEU"},
      {{2, 1, "103,1,21", "UNKNOWN TYPE", "200,0,0", 0, 0}, "103,1,21", "200 1, 0"},
      {{2, 1, "103,1,21", "OTHER DIGITS", "\u0663,1,21", 0, 0}, "103,1,21", "\u0663,1,21"},
      {{2, 1, "103,1,21", "BLANK FIRST", " 103,1,21", 0, 0}, "103,1,21", " 103,1,21"},
      {{1, 3, "ZZ 9, QQ", "NO SUCH NAME", "", 0, 0}, "ZZ 9, QQ (no such point)", ""},
      {{1, 3, "103,99,21", "NO SUCH POINT", "", 0, 0}, "103,99,21 (no such point)", ""},
      {{2, 1, "103,1,21", "FORWARD NO SUCH POINT", "103,99,21", 0, 0}, "103,1,21", "103,99,21 (no such point)"},
  };
  std::vector<Stored> rows;
  for (const Case& c : cases) rows.push_back(c.row);
  saveDesign(online->ConfigData()->StationName().trimmed(), rows);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  messages->clear();
  showList(*f);
  ui::Grid& g = list(*f);
  ASSERT_EQ(g.Rows(), static_cast<int>(std::size(cases)) + 1);
  for (int r = 1; r < g.Rows(); ++r) {
    const QString tag = g.TextMatrix(r, 3);
    const auto it = std::find_if(std::begin(cases), std::end(cases),
                                 [&](const Case& c) { return tag == QString::fromLatin1(c.row.tag); });
    ASSERT_NE(it, std::end(cases)) << tag.toStdString();
    EXPECT_EQ(g.TextMatrix(r, 2), QString::fromUtf8(it->exportCell)) << it->row.tag;
    EXPECT_EQ(g.TextMatrix(r, 5), QString::fromUtf8(it->forwardCell)) << it->row.tag;
  }
  // The four TLPs that name no point are named in one message, in words.
  ASSERT_EQ(messages->texts().size(), 1) << shown().toStdString();
  const QString said = messages->texts().front();
  EXPECT_FALSE(said.contains(QStringLiteral("Error"))) << said.toStdString();
  for (const char* named : {"Export TLP \"abc\" of device 1 - ", "Export TLP \"ZZ 9, QQ\" of device 1 - ",
                            "Export TLP \"103,99,21\" of device 1 - ", "Forward TLP \"103,99,21\" of device 1 - "})
    EXPECT_TRUE(said.contains(QString::fromUtf8(named))) << named << '\n' << said.toStdString();
  // Another visit of the tab names them no more; the list is the same.
  messages->clear();
  f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
  settle(20);
  showList(*f);
  EXPECT_EQ(shown(), QString());
  EXPECT_EQ(list(*f).Rows(), static_cast<int>(std::size(cases)) + 1);
  // The Values tab's grids mark the same points: the access point's export
  // of its point 99 and the forward TLP into it.
  f->SSTab().setTab(frmRtuNetwork::kValuesTab);
  settle(50);
  QStringList marked;
  for (int k : {0, 1}) {
    ui::Grid& values = f->control<ui::Grid>(QStringLiteral("FlexGrid"), k);
    for (int r = 1; r < values.Rows(); ++r)
      for (int c = 0; c < values.Cols(); ++c)
        if (values.TextMatrix(r, c).endsWith(QLatin1String(" (no such point)"))) marked << values.TextMatrix(r, c);
  }
  EXPECT_EQ(marked.size(), 2) << marked.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(testnet::closes(*f));
  flushDeletes();
}

// Offline, a device whose configuration file has gone is said once a
// build, however many of the list's lines it stands in.
TEST_F(RtuNetworkImpExpList, OfflineAMissingDeviceFileIsSaidOnceABuild) {
  const std::shared_ptr<clsView> online = connectTo("rtunet-ap-960-3.70");
  ASSERT_TRUE(online) << shown().toStdString();
  const QString apFile = path(QStringLiteral("access point.960"));
  QDir().mkpath(QFileInfo(apFile).absolutePath());
  ASSERT_TRUE(programtest::saveConfiguration(*window, *messages, apFile)) << shown().toStdString();
  window->openFileDialog = [apFile](const QString&, const QString&, const QString&) { return apFile; };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  settle(300);
  const std::shared_ptr<clsView> file = gViews().ActiveView();
  ASSERT_TRUE(file && file->ViewType() != 1);
  const QString gone = path(QStringLiteral("gone.960"));
  const std::vector<Stored> rows = {
      {2, 1, "103,1,21", "A", "", 0, 0}, {1, 2, "103,1,21", "B", "103,1,21", 0, 0},
      {2, 3, "103,1,21", "C", "", 0, 0}, {3, 2, "103,1,21", "D", "103,2,21", 0, 0},
      {2, 1, "103,2,21", "E", "", 0, 0},
  };
  saveDesign(file->ConfigData()->StationName().trimmed(), rows, true, {gone});
  frmRtuNetwork* f = testnet::chooseNetworkRadioModule(*window);
  ASSERT_TRUE(f) << shown().toStdString();
  for (int option : {3, 2}) {
    SCOPED_TRACE(option);
    messages->clear();
    if (option == 3) showList(*f);
    pickOrder(*f, option);
    ASSERT_EQ(list(*f).Rows(), static_cast<int>(rows.size()) + 1);
    const QStringList said = messages->texts().filter(QStringLiteral("cannot be found"));
    EXPECT_LE(said.size(), option == 3 ? 2 : 1) << shown().toStdString();
  }
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// A design with no import, or whose devices are none in use: the caption
// row and one empty line, and nothing to print, in either order.
TEST_F(RtuNetworkImpExpList, EmptyDesignShowsOneEmptyLineAndNothingToPrint) {
  const std::shared_ptr<clsView> online = connectTo("rtunet-ap-960-3.70");
  ASSERT_TRUE(online) << shown().toStdString();
  saveDesign(online->ConfigData()->StationName().trimmed(), {});
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  showList(*f);
  for (int option : {3, 2}) {
    SCOPED_TRACE(option);
    pickOrder(*f, option);
    EXPECT_EQ(lines(*f), QStringList{QStringLiteral(" |  |  |  |  |  |  | ")});
    EXPECT_FALSE(printEnabled(*f));
    EXPECT_EQ(list(*f).TextMatrix(0, 1), QStringLiteral("Source"));
  }
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

}  // namespace
}  // namespace shelltest
