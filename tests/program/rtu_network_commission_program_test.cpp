// The RTU network window's Commission tab on an access point's configuration
// file opened by File > Open: the two lists take their offline layout, the
// commissioned list shows the devices of the station's network file, and
// the commands that only an access point answers are not offered.
#include "program_test_support.h"
#include "persona_program_fixture.h"
#include "save_configuration.h"

#include <QDir>
#include <QFileInfo>

#include "common/page_sheet.h"
#include "common/network_window.h"
#include "common/press.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_config_file.h"
#include "ui/grid.h"
#include "ui/tab_strip.h"

namespace shelltest {
namespace {

using programtest::settle;

using testnet::kNetworkRadioItem;

class RtuNetworkCommissionOffline : public PersonaProgramTest {
 protected:
  void TearDown() override {
    if (!ncf.isEmpty()) QFile::remove(ncf);
    PersonaProgramTest::TearDown();
  }

  // The access point's configuration saved and opened by File > Open, the
  // station's network file beside it (as the program saves one: two devices
  // designed from configuration files beside the access point), and
  // Configure > I/O > "&Network Radio Module" on the file, on its Commission tab.
  frmRtuNetwork* openOnTheFile() {
    if (!connectTo("rtunet-ap-960-3.70")) return nullptr;
    const QString saved = path(QStringLiteral("access point.960"));
    if (!programtest::saveConfiguration(*window, *messages, saved)) return nullptr;
    window->openFileDialog = [saved](const QString&, const QString&, const QString&) { return saved; };
    testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
    settle(300);
    file = gViews().ActiveView();
    if (!file || file->ViewType() == 1) return nullptr;
    rtunet::RtuNetDesign d;
    d.mNetworkId = 7;
    d.resetDesign(25, 25);
    for (qint16 n : {1, 2, 3}) {
      d.mDevices[static_cast<size_t>(n)].Commissioned = 1;
      d.mDevices[static_cast<size_t>(n)].Tag = QStringLiteral("Site %1").arg(n);
    }
    ncf = QDir(QFileInfo(gTemplateDbFile()).absolutePath())
              .filePath(rtunet::newNetworkFileName(7, file->ConfigData()->StationName().trimmed()));
    {
      rtunet::NetConfigFile work(ncf, gTemplateDbFile());
      rtunet::WriteNetConfig(work.connection(), d, {});
      work.copyToFile();
    }
    messages->clear();
    ui::Menu& io = window->menu(QStringLiteral("mnuConfigureIO"));
    testui::choose(io, kNetworkRadioItem);
    settle(100);
    frmRtuNetwork* f = nullptr;
    for (QWidget* w : QApplication::allWidgets())
      if (auto* n = dynamic_cast<frmRtuNetwork*>(w); n && n->isLoaded() && n->parentClsView() == file) f = n;
    if (!f) return nullptr;
    f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
    settle(20);
    return f;
  }

  std::shared_ptr<clsView> file;
  QString ncf;
};

TEST_F(RtuNetworkCommissionOffline, TheListsTakeTheFileLayoutAndShowTheNetworkFilesDevices) {
  frmRtuNetwork* f = openOnTheFile();
  ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
  const ui::Grid& com = f->ComList();
  EXPECT_EQ(com.Cols(), 3);
  EXPECT_EQ(com.Rows(), 26);
  EXPECT_EQ(f->UncomList().Cols(), 3);
  EXPECT_EQ(com.TextMatrix(0, 2), QStringLiteral("File Name"));
  EXPECT_EQ(com.TextMatrix(24, 0), QStringLiteral("24"));
  EXPECT_EQ(com.TextMatrix(2, 1), QStringLiteral("Site 2"));
  // Designed from files: the other devices' tags are cyan, the access point's row shaded.
  EXPECT_EQ(com.CellBackColorAt(2, 1), 0x00FFFF00u);
  EXPECT_EQ(com.CellBackColorAt(1, 2), ui::kColorButtonFace);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  // A file has no access point to read, scan, discover on or identify:
  // the tab offers none of it, nor the design's Update.
  for (int b : {8, 9, 10, 16, 15}) EXPECT_FALSE(f->cmdButton(b).widget()->isVisibleTo(f)) << b;
  EXPECT_TRUE(f->cmdButton(6).widget()->isVisibleTo(f));
  EXPECT_EQ(com.TextMatrix(2, 1), QStringLiteral("Site 2"));
  EXPECT_EQ(f->state().mDevices[2].Tag, QStringLiteral("Site 2"));
  EXPECT_EQ(f->UncomList().TextMatrix(1, 1), QString());
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// A picture of the tab on the file for review (written only when asked for).
TEST_F(RtuNetworkCommissionOffline, RenderOfTheCommissionTabOffline) {
  frmRtuNetwork* f = openOnTheFile();
  ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
  if (QWidget* sub = f->parentWidget()) sub->resize(1520, 740);
  f->resize(1500, 700);
  settle(20);
  testui::savePagesSideBySide({f->grab()}, QStringLiteral("rtu-network-commission-offline.png"));
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

}  // namespace
}  // namespace shelltest
