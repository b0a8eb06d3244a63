// The devices a network file lists commissioned, as a person sees them when
// the RTU network window opens on a simulated access point (Configure > I/O
// > "&Network Radio Module"): each stands as a designed device without a
// radio ("?" on a cyan tag, its link failed) until the access point's own
// commissioned list shows its entry in use.
#include "rtunet/frm_rtu_network.h"

#include "common/network_window.h"
#include "common/press.h"
#include "common/network_window_fixture.h"
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/sim_session.h"

#include "db/connection.h"
#include "db/statement.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_network_state.h"
#include "shell/shell_services.h"
#include "sim_personas.h"
#include "ui/grid.h"
#include "ui/tab_strip.h"
#include "views/views.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

namespace shelltest {
namespace {

constexpr quint32 kCyan = 0x00FFFF00;

QString radioIdRow(const QString& file, int device) {
  db::Connection cn(file, db::OpenMode::ReadOnly);
  db::Statement st(cn, QStringLiteral("SELECT Value FROM tConfigData WHERE ConfigHeaderID = 1 AND PointType = 173 AND "
                                      "PointNumber = ? AND Parameter = 1"));
  st.bind({device});
  return st.step() ? st.column(0).text() : QStringLiteral("<none>");
}

// One device of the file's list as the window shows it once it opened.
struct Shown {
  qint16 device;
  const char* idCell;  // the Device ID cell of the commissioned list
  bool cyan;           // the tag cell
  double radioId;      // the record's
  qint16 commStatus;   // the record's (2 "Comm Fail")
};

struct FlagCase {
  const char* name;
  const char* persona;
  std::vector<Shown> shown;
};
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class RtuNetFlaggedBase : public NetworkWindowFixture {
 protected:
  void connect(const char* persona) { connectPersona(persona); }

  // The network's file as the program saves it: devices 1 to 3 in use, with their radios.
  void saveNetworkFile() {
    const std::shared_ptr<clsView> view = gViews().ActiveView();
    ASSERT_TRUE(view && view->ConfigData());
    const QString folder = QFileInfo(gTemplateDbFile()).absolutePath();
    networkFile = QDir(folder).filePath(rtunet::newNetworkFileName(7, view->ConfigData()->StationName().trimmed()));
    rtunet::NetConfigFile file(networkFile, gTemplateDbFile());
    rtunet::WriteNetConfig(file.connection(), testnet::designWithAnImport(), {});
    file.copyToFile();
  }

};

class RtuNetFlagged : public RtuNetFlaggedBase, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(RtuNetFlagged, TheAccessPointsListConfirmsTheFilesDevices) {
  const FlagCase& c = GetParam();
  connect(c.persona);
  if (HasFatalFailure()) return;
  saveNetworkFile();
  if (HasFatalFailure()) return;
  frmRtuNetwork* f = testnet::chooseNetworkRadioModule(*window, 50);
  ASSERT_TRUE(f);
  f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
  testwait::settle(10);
  const ui::Grid& com = f->ComList();
  const rtunet::RtuNetworkState& s = f->state();
  for (const Shown& e : c.shown) {
    SCOPED_TRACE(e.device);
    EXPECT_EQ(com.TextMatrix(e.device, 2), QString::fromLatin1(e.idCell));
    EXPECT_EQ(com.CellBackColorAt(e.device, 1) == kCyan, e.cyan);
    EXPECT_EQ(s.mDevices[static_cast<size_t>(e.device)].DeviceId, e.radioId);
    EXPECT_EQ(s.mDevices[static_cast<size_t>(e.device)].CommStatus, e.commStatus);
    EXPECT_EQ(s.mDevices[static_cast<size_t>(e.device)].Commissioned, 1);
  }
  // The working copy holds the marks; the PC's file is the saved design until a save.
  ASSERT_TRUE(f->netConfigFile());
  EXPECT_EQ(radioIdRow(f->netConfigFile()->workPath(), 3), QStringLiteral("-1"));
  EXPECT_EQ(radioIdRow(f->netConfigFile()->workPath(), 1), QStringLiteral("101"));
  EXPECT_EQ(radioIdRow(networkFile, 3), QStringLiteral("103"));
}

INSTANTIATE_TEST_SUITE_P(
    Personas, RtuNetFlagged,
    ::testing::Values(
        // Every device of the file is in use there; device 3's link has failed.
        FlagCase{"AllInUse", "rtunet-ap-960-3.70", {{2, "102", false, 102, 0}, {3, "103", false, 103, 2}}},
        // Device 3's entry is free there: it stays designed, without a radio.
        FlagCase{"DeviceThreeFree", "rtunet-ap-960-3.70-fewer", {{2, "102", false, 102, 0}, {3, "?", true, -1, 2}}}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

// A new network (no file on the PC, no remote device in use) started from a
// template the program saved: the devices the template lists commissioned
// stand without a radio, every item waits for the first download, and the
// access point keeps the radio ID its list gives it.
TEST_F(RtuNetFlaggedBase, ATemplateAtTheOpeningFlagsItsDevices) {
  // An access point with no remote device in use: a new network.
  connect("rtunet-ap-960-3.70-new");
  if (HasFatalFailure()) return;
  QTemporaryDir scratch;
  const QString chosen = scratch.filePath(QStringLiteral("N9D-V-Template.ncf"));
  {
    rtunet::RtuNetDesign d = testnet::designWithAnImport();
    d.mNetworkId = 9;
    for (qint16 n = 1; n <= 3; ++n) {
      d.mDevices[static_cast<size_t>(n)].NetworkId = 9;
      d.mDevices[static_cast<size_t>(n)].Initialized = true;
    }
    // A free slot beside the live export: it stays as it is.
    rtunet::RtuNetExportRecord& free = d.mExports.emplace_back();
    free.Status = -1;
    free.Downloaded = true;
    rtunet::NetConfigFile work(chosen, gTemplateDbFile());
    rtunet::WriteNetConfig(work.connection(), d, {});
    work.copyToFile();
  }
  const std::shared_ptr<clsView> view = gViews().ActiveView();
  networkFile = QDir(QFileInfo(gTemplateDbFile()).absolutePath())
                    .filePath(rtunet::newNetworkFileName(7, view->ConfigData()->StationName().trimmed()));
  ASSERT_FALSE(QFileInfo::exists(networkFile));
  messages->clear();
  messages->answers.push_back(ui::Answer::Yes);
  messages->fileNames.push_back(chosen);
  frmRtuNetwork* f = testnet::chooseNetworkRadioModule(*window, 50);
  ASSERT_TRUE(f);
  ASSERT_FALSE(messages->messages.empty());
  EXPECT_EQ(messages->messages[0].title, QStringLiteral("New Network 7"));
  EXPECT_EQ(messages->messages[0].defaultButton, 2) << "Enter answers No";
  ASSERT_EQ(messages->fileDialogs.size(), 1u);
  EXPECT_EQ(messages->fileDialogs[0].folder, QFileInfo(networkFile).absolutePath())
      << "templates are looked for beside the network files";
  const rtunet::RtuNetworkState& s = f->state();
  ASSERT_EQ(s.importCount(), 1);
  EXPECT_TRUE(s.mImports[1].Modified);
  EXPECT_FALSE(s.mImports[1].Downloaded);
  ASSERT_EQ(s.exportCount(), 2);
  EXPECT_TRUE(s.mExports[1].Modified);
  EXPECT_FALSE(s.mExports[2].Modified) << "a free slot is left as it is";
  EXPECT_TRUE(s.mExports[2].Downloaded);
  for (qint16 n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(s.mDevices[static_cast<size_t>(n)].Initialized);
    EXPECT_EQ(s.mDevices[static_cast<size_t>(n)].NetworkId, 7);
  }
  // The access point's own entry, read after the reset.
  EXPECT_EQ(s.mDevices[1].DeviceId, 101);
  for (qint16 n : {2, 3}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(s.mDevices[static_cast<size_t>(n)].DeviceId, -1);
    EXPECT_EQ(s.mDevices[static_cast<size_t>(n)].CommStatus, 2);
    EXPECT_EQ(f->ComList().TextMatrix(n, 2), QStringLiteral("?"));
    EXPECT_EQ(f->ComList().CellBackColorAt(n, 1), kCyan);
    EXPECT_EQ(radioIdRow(f->netConfigFile()->workPath(), n), QStringLiteral("-1"));
  }
  EXPECT_EQ(radioIdRow(chosen, 2), QStringLiteral("102")) << "the template itself is left as it was";
  // After the question and the dialog the window is the one in front.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) {
    ASSERT_TRUE(sub->mdiArea());
    EXPECT_EQ(sub->mdiArea()->activeSubWindow(), sub);
  }
  // The template's design is in the working copy only: closing asks to download it.
  messages->clear();
  messages->answers.push_back(ui::Answer::No);
  testnet::closeBox(*f);
  testwait::settle(50);
  ASSERT_FALSE(messages->texts().isEmpty());
  EXPECT_TRUE(messages->texts().front().startsWith(QStringLiteral("Changes have been made to the Network Configuration.")))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
}  // namespace shelltest
