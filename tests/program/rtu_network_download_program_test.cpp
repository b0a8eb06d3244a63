// The RTU network window's download in the running program: on
// "rtunet-ap-960-3.70" with a design kept on the PC, the design tree's
// "Refresh Device Tree" reads device 2 through the access point, and
// "&Download Changes" writes the changed exports and imports of the access
// point and of device 2 (through the access point), leaves device 3 (never
// read, so without a view) for later, and saves what was sent into the file.
#include "program_test_support.h"
#include "persona_program_fixture.h"

#include <QDir>
#include <QFileInfo>

#include "common/press.h"
#include "db/connection.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_node_key.h"
#include "rtunet/rtu_net_routing.h"
#include "ui/tab_strip.h"
#include "ui/tree_view.h"

namespace shelltest {
namespace {

using programtest::settle;

constexpr int kNetworkRadioItem = 18;
constexpr int kRefreshDeviceTree = 5;

class RtuNetworkDownloadProgram : public PersonaProgramTest {
 protected:
  frmRtuNetwork* openNetwork() {
    ui::Menu& io = window->menu(QStringLiteral("mnuConfigureIO"));
    testui::choose(io, kNetworkRadioItem);
    settle(100);
    for (QWidget* w : QApplication::allWidgets())
      if (auto* f = dynamic_cast<frmRtuNetwork*>(w); f && f->isLoaded() && f->parentClsView() == gViews().ActiveView())
        return f;
    return nullptr;
  }

  // The station's design as the program saves one: device 1 exports a value
  // that device 2 imports, device 2 one that device 1 and device 3 import.
  static QString saveDesign(const QString& station) {
    rtunet::RtuNetDesign d;
    d.mNetworkId = 7;
    d.resetDesign(25, 25);
    for (qint16 n : {1, 2, 3}) {
      d.mDevices[static_cast<size_t>(n)].Commissioned = 1;
      d.mDevices[static_cast<size_t>(n)].Tag = QStringLiteral("RTU %1").arg(n);
    }
    const auto exportOf = [&d](qint16 source, const char* tlp, const char* tag) {
      rtunet::RtuNetExportRecord e;
      e.RtuSrc = source;
      e.ExpLogical = 1;
      e.IoTlp = QString::fromLatin1(tlp);
      e.ImpTag = QString::fromLatin1(tag);
      e.Modified = true;
      d.mExports.push_back(e);
      return d.exportCount();
    };
    const auto importOf = [&d](qint16 exportNumber, qint16 destination, qint16 logical) {
      rtunet::RtuNetExportRecord& e = d.mExports[static_cast<size_t>(exportNumber)];
      ++e.NumImports;
      rtunet::RtuNetImportRecord m;
      m.ExportId = exportNumber;
      m.RtuSrc = e.RtuSrc;
      m.RtuDst = destination;
      m.ImpLogical = logical;
      m.ExpLogical = e.ExpLogical;
      m.IoTlp = e.IoTlp;
      m.ImpTag = e.ImpTag;
      m.Modified = true;
      d.mImports.push_back(m);
    };
    const qint16 fromAp = exportOf(1, "98,1,1", "AP FLOW");
    const qint16 fromTwo = exportOf(2, "98,1,43", "RTU2 TOTAL");
    importOf(fromAp, 2, 1);
    importOf(fromTwo, 1, 1);
    importOf(fromTwo, 3, 1);
    const QString file =
        QDir(QFileInfo(gTemplateDbFile()).absolutePath()).filePath(rtunet::newNetworkFileName(7, station));
    rtunet::NetConfigFile work(file, gTemplateDbFile());
    rtunet::WriteNetConfig(work.connection(), d, {});
    work.copyToFile();
    return file;
  }

  QString shown() const { return messages->texts().join(QStringLiteral(" | ")); }
};

TEST_F(RtuNetworkDownloadProgram, DownloadChangesWritesTheDevicesAndSavesWhatWasSent) {
  const std::shared_ptr<clsView> online = connectTo("rtunet-ap-960-3.70");
  ASSERT_TRUE(online) << shown().toStdString();
  const QString file = saveDesign(online->ConfigData()->StationName().trimmed());
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  settle(50);
  EXPECT_TRUE(f->cmdButton(12).Enabled()) << "a design kept on the PC may differ from the devices";

  // Device 2 is read through the access point from the design tree's popup.
  const ui::Node two = f->TreeView().Nodes.find(rtunet::RtuNetNodeKey::forDevice(7, 2).encode());
  ASSERT_TRUE(two);
  f->TreeView().setSelectedItem(two);
  testui::choose(window->menu(QStringLiteral("mnuPopupMenuRtuNetTree")), kRefreshDeviceTree);
  settle(50);
  EXPECT_EQ(f->state().mDevices[2].FirmwareVersion, QStringLiteral("3.70"));
  ASSERT_NE(f->CRemoteView(2), nullptr);

  messages->clear();
  testui::press(*f, 12);
  settle(100);
  // Device 3, never read, has no view: its import waits for a later download.
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Download COMPLETED.")});
  const rtunet::RtuNetworkState& s = f->state();
  for (qint16 e : {1, 2}) {
    EXPECT_TRUE(s.mExports[static_cast<size_t>(e)].Downloaded) << e;
    EXPECT_NE(s.mExports[static_cast<size_t>(e)].DataId, 0) << e;
  }
  EXPECT_EQ(s.mExports[2].DataId, s.mImports[2].DataId);
  EXPECT_TRUE(s.mImports[1].Downloaded);
  EXPECT_TRUE(s.mImports[2].Downloaded);
  EXPECT_TRUE(s.mImports[3].Modified);
  EXPECT_FALSE(s.mImports[3].Downloaded);
  EXPECT_TRUE(f->cmdButton(12).Enabled()) << "device 3's change is still to go";
  // What the devices hold, read back through the window's own road.
  ParameterList atTwo{{{174, 1, 3}, {}}, {{175, 1, 2}, {}}};
  ASSERT_EQ(rtunet::RtuGetParameterValues(f->route(), f->accessTo(2), atTwo), 0);
  EXPECT_EQ(atTwo[0].value.toText(nullptr), QString::number(s.mExports[2].DataId));
  EXPECT_EQ(atTwo[1].value.toText(nullptr), QString::number(s.mExports[1].DataId));
  ParameterList one{{{174, 1, 3}, {}}, {{175, 1, 2}, {}}};
  ASSERT_EQ(rtunet::RtuGetParameterValues(f->route(), f->accessTo(1), one), 0);
  EXPECT_EQ(one[0].value.toText(nullptr), QString::number(s.mExports[1].DataId));
  EXPECT_EQ(one[1].value.toText(nullptr), QString::number(s.mExports[2].DataId));

  // The file holds what was sent.
  EXPECT_TRUE(f->Unload());
  flushDeletes();
  db::Connection saved;
  saved.open(file, db::OpenMode::ReadOnly);
  EXPECT_EQ(saved.scalar(QStringLiteral("SELECT count(*) FROM tRtuNetImport WHERE Downloaded <> 0")).toLongLong(), 2);
  EXPECT_EQ(saved.scalar(QStringLiteral("SELECT Modified FROM tRtuNetImport WHERE ImportId = 3")).toLongLong(), 1);
  EXPECT_GE(saved.scalar(QStringLiteral("SELECT NextDataId FROM tRtuNetInf")).toLongLong(), 3);
}

}  // namespace
}  // namespace shelltest
