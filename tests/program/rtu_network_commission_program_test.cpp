// The RTU network window's Commission tab on an access point's configuration
// file opened by File > Open: the two lists take their offline layout, and
// the commissioned list shows the devices of the station's network file.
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

class RtuNetworkCommissionOffline : public PersonaProgramTest {};

TEST_F(RtuNetworkCommissionOffline, TheListsTakeTheFileLayoutAndShowTheNetworkFilesDevices) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70"));
  const QString saved = path(QStringLiteral("access point.960"));
  ASSERT_TRUE(programtest::saveConfiguration(*window, *messages, saved));
  window->openFileDialog = [&saved](const QString&, const QString&, const QString&) { return saved; };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  settle(300);
  const std::shared_ptr<clsView> file = gViews().ActiveView();
  ASSERT_TRUE(file && file->ViewType() != 1);
  // The station's network file, as the program saves one: two devices
  // designed from configuration files beside the access point.
  rtunet::RtuNetDesign d;
  d.mNetworkId = 7;
  d.resetDesign(25, 25);
  for (qint16 n : {1, 2, 3}) {
    d.mDevices[static_cast<size_t>(n)].Commissioned = 1;
    d.mDevices[static_cast<size_t>(n)].Tag = QStringLiteral("Site %1").arg(n);
  }
  const QString ncf = QDir(QFileInfo(gTemplateDbFile()).absolutePath())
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
  ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
  f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
  settle(20);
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
  // Update reads the access point's lists: on the file it leaves the file's lists and design as they are.
  const QString firstFile = com.TextMatrix(1, 2);
  if (f->cmdButton(8).Visible() && f->cmdButton(8).Enabled()) testui::press(*f, 8);
  settle(50);
  EXPECT_EQ(com.TextMatrix(1, 2), firstFile);
  EXPECT_EQ(com.TextMatrix(2, 1), QStringLiteral("Site 2"));
  EXPECT_EQ(f->state().mDevices[2].Tag, QStringLiteral("Site 2"));
  EXPECT_EQ(f->UncomList().TextMatrix(1, 1), QString());
  f->resize(1500, 700);
  settle(20);
  testui::savePagesSideBySide({f->grab()}, QStringLiteral("rtu-network-commission-offline.png"));
  EXPECT_TRUE(f->Unload());
  flushDeletes();
  QFile::remove(ncf);
}

}  // namespace
}  // namespace shelltest
