// A radio network designed offline from a template: the access point's
// configuration saved by File > Save Configuration and opened by File >
// Open, Configure > I/O > "&Network Radio Module" on it. Without a network
// file of its network the window offers a template as it opens; on a design
// the Design tab's "New Template" replaces it. The template's design comes
// in as a new one: every item waits for the save into the device files.
#include "program_test_support.h"
#include "persona_program_fixture.h"
#include "save_configuration.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/program_session.h"
#include "common/config_file_builder.h"
#include "common/network_window.h"
#include "common/press.h"
#include "db/connection.h"
#include "db/statement.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_config_file.h"
#include "ui/grid.h"
#include "ui/tab_strip.h"

namespace shelltest {
namespace {

using programtest::settle;

constexpr qint16 kNetwork = 7;
constexpr const char* kQuestion =
    "Do you want to use an existing Network Configuration File\r\nas a template for the design of new Network 7?";

QByteArray digest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

qint64 countOf(const QString& file, const QString& sql) {
  db::Connection cn(file, db::OpenMode::ReadOnly);
  return cn.scalar(sql).toLongLong();
}

class RtuNetworkTemplateOffline : public PersonaProgramTest {
 protected:
  void TearDown() override {
    if (!ncf.isEmpty()) QFile::remove(ncf);
    PersonaProgramTest::TearDown();
  }

  // A device's configuration file with its network interface module (type 43)
  // at point 2, four export and three import entries.
  QString deviceFile(const QString& name, const QString& station) {
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
    b.configByte(cfgtest::flagshipCountIndex(139), 3);
    b.configByte(cfgtest::flagshipCountIndex(174), 4);
    b.configByte(cfgtest::flagshipCountIndex(175), 3);
    b.configByte(138, 25);
    b.configLength(255);
    for (int p = 1; p <= 3; ++p) {
      b.value(139, p, 0, p == 2 ? QStringLiteral("43") : QStringLiteral("0"));
      b.value(139, p, 12, QStringLiteral("0"));
    }
    b.sql(QStringLiteral("INSERT INTO tKivHeader (KivType, StationName) VALUES (6, '%1')").arg(station));
    QDir().mkpath(QFileInfo(path(name)).absolutePath());
    return b.write(path(name));
  }

  // The access point's file saved and opened.
  bool start() {
    if (file) return true;
    if (!connectTo("rtunet-ap-960-3.70")) return false;
    apFile = path(QStringLiteral("access point.960"));
    if (!programtest::saveConfiguration(*window, *messages, apFile)) return false;
    window->openFileDialog = [this](const QString&, const QString&, const QString&) { return apFile; };
    testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
    settle(300);
    file = gViews().ActiveView();
    if (!file || file->ViewType() == 1) {
      file = nullptr;
      return false;
    }
    ncf = QDir(QFileInfo(gTemplateDbFile()).absolutePath())
              .filePath(rtunet::newNetworkFileName(kNetwork, file->ConfigData()->StationName().trimmed()));
    // The save's dialog is behind us.
    messages->fileDialogs.clear();
    return true;
  }

  // A design of network `network` as the program writes it: the access point
  // and `devices` (device number, its file) commissioned, an export of device
  // 2 imported by device 1 (both downloaded), a free export slot, the
  // devices' radio IDs, network IDs and Initialized marks of their own.
  static rtunet::RtuNetDesign designOf(qint16 network, const std::vector<std::pair<qint16, QString>>& devices,
                                       const QString& apTag = QStringLiteral("Template AP")) {
    rtunet::RtuNetDesign d;
    d.mNetworkId = network;
    d.mOffline = true;
    d.resetDesign(25, 25);
    d.mDevices[1].Commissioned = 1;
    d.mDevices[1].Tag = apTag;
    for (const auto& [n, path] : devices) {
      rtunet::RtuNetDeviceRecord& r = d.mDevices[static_cast<size_t>(n)];
      r.Commissioned = 1;
      r.Tag = QFileInfo(path).completeBaseName();
      r.FileName = path;
      r.KivType = 6;
    }
    for (qint16 n = 1; n <= 3; ++n) {
      d.mDevices[static_cast<size_t>(n)].DeviceId = 40 + n;
      d.mDevices[static_cast<size_t>(n)].NetworkId = network;
      d.mDevices[static_cast<size_t>(n)].Initialized = true;
    }
    rtunet::RtuNetExportRecord& e = d.mExports.emplace_back();
    e = {2, 1, 5, 1, 0, true, false, false, QStringLiteral("LEVEL"), QStringLiteral("101,1,3"), QStringLiteral("Level")};
    rtunet::RtuNetExportRecord& free = d.mExports.emplace_back();
    free.Status = -1;
    free.Downloaded = true;
    rtunet::RtuNetImportRecord& m = d.mImports.emplace_back();
    m.ExportId = 1;
    m.RtuSrc = 2;
    m.RtuDst = 1;
    m.ImpLogical = 1;
    m.ExpLogical = 1;
    m.DataId = 5;
    m.Downloaded = true;
    m.ImpTag = QStringLiteral("TEMPLATE LEVEL");
    m.IoTlp = QStringLiteral("101,1,3");
    return d;
  }

  static void write(const QString& target, const rtunet::RtuNetDesign& d) {
    QDir().mkpath(QFileInfo(target).absolutePath());
    rtunet::NetConfigFile work(target, gTemplateDbFile());
    rtunet::WriteNetConfig(work.connection(), d, {});
    work.copyToFile();
  }

  // A network of another ID kept as the template, its device 2 the file `tank`.
  QString templateFile(const QString& tank) {
    const QString t = path(QStringLiteral("templates/N9D-V-Template.ncf"));
    write(t, designOf(9, {{2, tank}}));
    return t;
  }

  frmRtuNetwork* openWindow() {
    frmRtuNetwork* f = testnet::chooseNetworkRadioModule(*window);
    if (!f) return nullptr;
    f->SSTab().setTab(frmRtuNetwork::kDesignTab);
    settle(20);
    return f;
  }

  // The template's design in the window, all of it a new design of network 7.
  void expectTemplateDesign(frmRtuNetwork& f, const QString& tank) {
    const rtunet::RtuNetworkState& s = f.state();
    ASSERT_EQ(s.importCount(), 1);
    EXPECT_EQ(s.mImports[1].ImpTag, QStringLiteral("TEMPLATE LEVEL"));
    EXPECT_TRUE(s.mImports[1].Modified);
    EXPECT_FALSE(s.mImports[1].Downloaded);
    ASSERT_EQ(s.exportCount(), 2);
    EXPECT_TRUE(s.mExports[1].Modified);
    EXPECT_FALSE(s.mExports[1].Downloaded);
    EXPECT_EQ(s.mExports[2].Status, -1);
    EXPECT_FALSE(s.mExports[2].Modified) << "a free slot is left as it is";
    EXPECT_TRUE(s.mExports[2].Downloaded);
    for (qint16 n = 1; n <= 3; ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(s.mDevices[static_cast<size_t>(n)].DeviceId, 0);
      EXPECT_FALSE(s.mDevices[static_cast<size_t>(n)].Initialized);
      EXPECT_EQ(s.mDevices[static_cast<size_t>(n)].NetworkId, kNetwork);
    }
    // The access point is the window's own file; device 2 the template's.
    EXPECT_EQ(s.mDevices[1].FileName, apFile);
    EXPECT_EQ(s.mDevices[2].FileName, tank);
    EXPECT_EQ(s.mDevices[2].Commissioned, 1);
    EXPECT_EQ(f.ComList().TextMatrix(2, 2), tank);
    EXPECT_NE(f.ComList().TextMatrix(1, 1), QStringLiteral("Template AP"));
    EXPECT_TRUE(s.mDesignChanged);
    EXPECT_TRUE(f.cmdButton(11).Enabled());
  }

  QString shown() const { return messages->texts().join(QStringLiteral(" | ")); }

  std::shared_ptr<clsView> file;
  QString apFile;
  QString ncf;
};

struct OpeningCase {
  const char* name;
  ui::Answer answer;
  int chosen;        // 0 Cancel, 1 the template, 2 a text file
  const char* said;  // the message after the question ("" none)
};
void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }

class RtuNetworkTemplateOpening : public RtuNetworkTemplateOffline, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(RtuNetworkTemplateOpening, ANewNetworkIsOfferedATemplate) {
  const OpeningCase& c = GetParam();
  ASSERT_TRUE(start()) << shown().toStdString();
  const QString tank = deviceFile(QStringLiteral("tank.960"), QStringLiteral("Tank"));
  QString chosen;
  if (c.chosen == 1) chosen = templateFile(tank);
  if (c.chosen == 2) {
    chosen = path(QStringLiteral("templates/notes.ncf"));
    QDir().mkpath(QFileInfo(chosen).absolutePath());
    QFile text(chosen);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a network file\n");
  }
  ASSERT_FALSE(QFileInfo::exists(ncf));
  messages->clear();
  messages->queueAnswer(c.answer);
  if (c.chosen) messages->queueFileName(chosen);
  frmRtuNetwork* f = openWindow();
  ASSERT_TRUE(f) << shown().toStdString();
  ASSERT_FALSE(messages->messages.empty());
  const ui::Message& asked = messages->messages[0];
  EXPECT_EQ(asked.title, QStringLiteral("New Network 7"));
  EXPECT_EQ(asked.text, QString::fromLatin1(kQuestion));
  EXPECT_EQ(asked.buttons, ui::Buttons::YesNo);
  EXPECT_EQ(asked.icon, ui::Icon::Question);
  EXPECT_EQ(asked.defaultButton, 2) << "Enter answers No";
  if (c.answer == ui::Answer::Yes) {
    ASSERT_EQ(messages->fileDialogs.size(), 1u);
    EXPECT_EQ(messages->fileDialogs[0].title, QStringLiteral("Select Template File"));
    EXPECT_EQ(messages->fileDialogs[0].filter, QStringLiteral("Network Configuration File (*.ncf)"));
    EXPECT_EQ(messages->fileDialogs[0].folder, QFileInfo(ncf).absolutePath());
  } else {
    EXPECT_TRUE(messages->fileDialogs.empty());
  }
  if (*c.said) {
    ASSERT_EQ(messages->texts().size(), 2) << shown().toStdString();
    EXPECT_TRUE(messages->texts()[1].startsWith(QString::fromLatin1(c.said))) << shown().toStdString();
  } else {
    EXPECT_EQ(messages->texts().size(), 1) << shown().toStdString();
  }
  if (c.chosen == 1) {
    expectTemplateDesign(*f, tank);
  } else {
    // A new, empty design; the working copy holds nothing of the refused file.
    EXPECT_EQ(f->state().importCount(), 0);
    EXPECT_EQ(f->state().exportCount(), 0);
    EXPECT_FALSE(f->state().mDesignChanged);
    ASSERT_TRUE(f->netConfigFile());
    EXPECT_EQ(countOf(f->netConfigFile()->workPath(), QStringLiteral("SELECT count(*) FROM tRtuNetImport")), 0);
  }
  EXPECT_FALSE(QFileInfo::exists(ncf)) << "the network file is written by the first save";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RtuNetworkTemplateOpening,
    ::testing::Values(OpeningCase{"No", ui::Answer::No, 0, ""}, OpeningCase{"YesThenCancel", ui::Answer::Yes, 0, ""},
                      OpeningCase{"YesAndATemplate", ui::Answer::Yes, 1, ""},
                      OpeningCase{"YesAndNoNetworkFile", ui::Answer::Yes, 2, "The file "}),
    [](const ::testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.name); });

// "New Template" on a saved design: the design's device leaves, the
// template's comes in, and "&Save Changes" writes it into the network file
// and the device files.
TEST_F(RtuNetworkTemplateOffline, NewTemplateReplacesTheDesignUntilTheSaveWritesIt) {
  ASSERT_TRUE(start()) << shown().toStdString();
  const QString pump = deviceFile(QStringLiteral("pump.960"), QStringLiteral("Pump"));
  const QString tank = deviceFile(QStringLiteral("tank.960"), QStringLiteral("Tank"));
  write(ncf, designOf(kNetwork, {{3, pump}}, QStringLiteral("Own AP")));
  const QString chosen = templateFile(tank);
  const QByteArray before = digest(ncf);
  messages->clear();
  frmRtuNetwork* f = openWindow();
  ASSERT_TRUE(f) << shown().toStdString();
  EXPECT_TRUE(messages->texts().isEmpty()) << shown().toStdString();
  ASSERT_TRUE(f->cmdButton(21).widget()->isVisibleTo(f));
  ASSERT_EQ(f->state().mDevices[3].FileName, pump);
  // Offline nothing is flagged: the file's device keeps its ID, in the working copy too.
  EXPECT_EQ(f->state().mDevices[3].DeviceId, 43);
  EXPECT_EQ(f->state().mDevices[3].CommStatus, 0);
  ASSERT_TRUE(f->netConfigFile());
  EXPECT_EQ(countOf(f->netConfigFile()->workPath(),
                    QStringLiteral("SELECT count(*) FROM tConfigData WHERE ConfigHeaderID = 1 AND PointType = 173 AND "
                                   "PointNumber = 3 AND Parameter = 1 AND Value = '43'")),
            1);
  messages->queueAnswer(ui::Answer::Yes);
  messages->queueFileName(chosen);
  testui::press(*f, 21);
  settle(20);
  ASSERT_FALSE(messages->messages.empty());
  EXPECT_EQ(messages->messages[0].title, QStringLiteral("WARNING"));
  ASSERT_EQ(messages->fileDialogs.size(), 1u);
  EXPECT_EQ(messages->fileDialogs[0].folder, QFileInfo(ncf).absolutePath());
  expectTemplateDesign(*f, tank);
  EXPECT_EQ(f->ComList().TextMatrix(1, 1), QStringLiteral("Own AP"));
  EXPECT_EQ(f->state().mDevices[3].Commissioned, 0) << "the design's own device left it";
  EXPECT_TRUE(f->ComList().TextMatrix(3, 1).isEmpty());
  EXPECT_EQ(digest(ncf), before) << "the network file keeps its design until a save";

  messages->clear();
  testui::press(*f, 11);
  settle(20);
  EXPECT_NE(digest(ncf), before) << shown().toStdString();
  EXPECT_EQ(countOf(ncf, QStringLiteral("SELECT count(*) FROM tRtuNetImport WHERE ImpTag = 'TEMPLATE LEVEL'")), 1);
  EXPECT_EQ(countOf(ncf, QStringLiteral("SELECT count(*) FROM tRtuNetDeviceFile WHERE FileName = '") + tank +
                             QStringLiteral("'")),
            1);
  EXPECT_EQ(countOf(ncf, QStringLiteral("SELECT count(*) FROM tRtuNetDeviceFile WHERE FileName = '") + pump +
                             QStringLiteral("'")),
            0);
  // The tank's file holds the template's export now.
  EXPECT_GT(countOf(tank, QStringLiteral("SELECT count(*) FROM tConfigData WHERE PointType = 174 AND Value = '101,1,3'")),
            0);
}

// The template names a device file outside the design's folder: the save
// asks before it writes any file, and No leaves every file as it was.
TEST_F(RtuNetworkTemplateOffline, ATemplatesFileOutsideTheDesignFolderIsConfirmedBeforeTheSave) {
  ASSERT_TRUE(start()) << shown().toStdString();
  const QString tank = deviceFile(QStringLiteral("elsewhere/tank.960"), QStringLiteral("Tank"));
  write(ncf, designOf(kNetwork, {}));
  const QString chosen = templateFile(tank);
  frmRtuNetwork* f = openWindow();
  ASSERT_TRUE(f) << shown().toStdString();
  messages->queueAnswer(ui::Answer::Yes);
  messages->queueFileName(chosen);
  testui::press(*f, 21);
  settle(20);
  ASSERT_EQ(f->state().mDevices[2].FileName, tank) << shown().toStdString();
  const QByteArray tankBefore = digest(tank);
  const QByteArray ncfBefore = digest(ncf);
  const QByteArray apBefore = digest(apFile);
  for (ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
    SCOPED_TRACE(answer == ui::Answer::Yes ? "Yes" : "No");
    messages->clear();
    messages->queueAnswer(answer);
    testui::press(*f, 11);
    settle(20);
    ASSERT_FALSE(messages->messages.empty());
    EXPECT_TRUE(messages->messages[0].text.startsWith(
        QStringLiteral("The network configuration file names configuration files outside the folder of ")))
        << shown().toStdString();
    EXPECT_TRUE(messages->messages[0].text.contains(QDir::toNativeSeparators(tank)));
    const bool written = answer == ui::Answer::Yes;
    EXPECT_EQ(digest(tank) != tankBefore, written);
    EXPECT_EQ(digest(ncf) != ncfBefore, written);
    EXPECT_EQ(digest(apFile) != apBefore, written);
  }
}

// A template refused (no network file), or a window the user may only read:
// the design and the working copy stay as they were.
TEST_F(RtuNetworkTemplateOffline, ARefusedTemplateChangesNothing) {
  ASSERT_TRUE(start()) << shown().toStdString();
  const QString pump = deviceFile(QStringLiteral("pump.960"), QStringLiteral("Pump"));
  write(ncf, designOf(kNetwork, {{2, pump}}));
  const QString notes = path(QStringLiteral("templates/notes.ncf"));
  QDir().mkpath(QFileInfo(notes).absolutePath());
  {
    QFile text(notes);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a network file\n");
  }
  frmRtuNetwork* f = openWindow();
  ASSERT_TRUE(f) << shown().toStdString();
  ASSERT_TRUE(f->netConfigFile());
  const QString work = f->netConfigFile()->workPath();
  const QByteArray workBefore = digest(work);
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  messages->queueFileName(notes);
  testui::press(*f, 21);
  settle(20);
  ASSERT_EQ(messages->texts().size(), 2) << shown().toStdString();
  EXPECT_TRUE(messages->texts()[1].startsWith(QStringLiteral("The file "))) << shown().toStdString();
  EXPECT_TRUE(messages->texts()[1].contains(QStringLiteral("cannot serve as a template")));
  EXPECT_EQ(f->netConfigFile()->workPath(), work);
  EXPECT_EQ(digest(work), workBefore);
  EXPECT_EQ(f->state().mDevices[2].FileName, pump);
  EXPECT_EQ(f->state().mDevices[2].Commissioned, 1);
  EXPECT_FALSE(f->state().mImports[1].Modified);
}

TEST_F(RtuNetworkTemplateOffline, AReadOnlyWindowRefusesNewTemplate) {
  ASSERT_TRUE(start()) << shown().toStdString();
  const QString pump = deviceFile(QStringLiteral("pump.960"), QStringLiteral("Pump"));
  write(ncf, designOf(kNetwork, {{2, pump}}));
  app::session().setScreenAccess(1, 78, 99);
  frmRtuNetwork* f = openWindow();
  ASSERT_TRUE(f) << shown().toStdString();
  ASSERT_TRUE(f->mReadOnly);
  messages->clear();
  testui::press(*f, 21);
  settle(20);
  ASSERT_EQ(messages->texts().size(), 1) << shown().toStdString();
  EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("This window is read-only")));
  EXPECT_TRUE(messages->fileDialogs.empty());
  EXPECT_EQ(f->state().mDevices[2].FileName, pump);
  EXPECT_EQ(f->state().importCount(), 1);
}

}  // namespace
}  // namespace shelltest
