// The configuration files the program saves of the radio network's devices
// are files an offline network design takes: each persona saved headless
// (`/LOGIN /TCPIP /SAVE` against the simulator program, both as child
// processes in a scratch folder of the test's own) and the saved file judged
// as "&Add Device" judges it.
#include <gtest/gtest.h>

#include "child_program.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "common/simulator_program.h"
#include "common/test_databases.h"
#include "common/scoped_test_context.h"
#include "db/connection.h"
#include "db/statement.h"
#include "dictionary/databases.h"
#include "rtunet/rtu_net_offline_design.h"
#include "ui/interaction.h"
#include "views/config_file_960.h"

namespace {

const QStringList kDatabases{"kiv.mdb",     "kiv_user.mdb",         "db960.mdb",     "vantrel.mdw",
                             "vantrel_security.mdb", "display.mdb", "kiv_user_program.mdb", "Kiv_Types.mdb",
                             "hart.mdb"};

struct SavedDevice {
  const char* persona;
  int kivType;
  const char* refusal;  // empty: the file is taken
};

class RtuNetworkSavedFile : public ::testing::TestWithParam<SavedDevice> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.isValid());
    root = scratch_.path();
    ASSERT_TRUE(shelltest::makeChildFolders(root));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("prog")));
    program = QDir(root).filePath(QStringLiteral("prog/vantrel"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_PROGRAM), program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QString& name : kDatabases) {
      const QString copy = QDir(root).filePath(QStringLiteral("prog/") + name);
      ASSERT_TRUE(QFile::copy(testdb::builtDatabase(name), copy));
      QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    }
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BINDING_CHECK),
                            QDir(root).filePath(QStringLiteral("prog/vantrel_binding_check.txt"))));
  }
  void TearDown() override { simprogram::stop(simulator); }

  QString root;
  QString program;
  QProcess simulator;
  quint16 tcpPort = 0;

 private:
  QTemporaryDir scratch_;
};

class RtuNetworkSavedFileWrite : public RtuNetworkSavedFile {};

TEST_P(RtuNetworkSavedFile, IsJudgedByItsTypeAndModule) {
  const SavedDevice& d = GetParam();
  const QString persona = QString::fromLatin1(d.persona);
  QString said;
  simprogram::start(simulator, {QStringLiteral("--persona"), persona, QStringLiteral("--no-pty")}, tcpPort, said);
  const QString file = QDir(root).filePath(persona + QStringLiteral(".960"));
  const shelltest::ChildRun run =
      shelltest::runChildProgram(program, root,
                                 {QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/TCPIP:127.0.0.1:%1").arg(tcpPort),
                                  QStringLiteral("/SAVE:") + file},
                                 180000);
  ASSERT_EQ(run.status, 0) << (run.standardError + run.standardOutput).toStdString();
  const rtunet::DeviceFileCheck check = rtunet::checkDeviceFile(file, {});
  EXPECT_EQ(check.valid, !*d.refusal) << check.message.toStdString();
  EXPECT_EQ(check.kivType, d.kivType);
  if (*d.refusal) {
    EXPECT_TRUE(check.message.startsWith(QString::fromLatin1(d.refusal))) << check.message.toStdString();
  } else {
    EXPECT_EQ(check.message, QString());
  }
  // The simulated devices keep no station name: the file's own name is the tag.
  if (check.valid) {
    EXPECT_EQ(check.tag, persona);
  }
}

INSTANTIATE_TEST_SUITE_P(Personas, RtuNetworkSavedFile,
                         ::testing::Values(SavedDevice{"rtunet-ap-960-3.70", 6, ""},
                                           SavedDevice{"rtunet-node-960-3.70", 6, ""},
                                           SavedDevice{"rtunet-ap-237-1.90", 10, ""},
                                           // Its radio network's lists are not configured (byte 209 is 1).
                                           SavedDevice{"237-network", 10,
                                                       "Device does not contain a Network Interface Module."}),
                         [](const ::testing::TestParamInfo<SavedDevice>& info) {
                           std::string n = info.param.persona;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// The network device's saved file takes a design's exports, imports and
// network word: its tables are as long as the device's (32 and 128 entries),
// its module found at its own point.
TEST_F(RtuNetworkSavedFileWrite, TakesTheDesignsTablesAndNetworkWord) {
  QString said;
  simprogram::start(simulator, {QStringLiteral("--persona"), QStringLiteral("rtunet-node-960-3.70"),
                                QStringLiteral("--no-pty")},
                    tcpPort, said);
  const QString file = QDir(root).filePath(QStringLiteral("node.960"));
  const shelltest::ChildRun run =
      shelltest::runChildProgram(program, root,
                                 {QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/TCPIP:127.0.0.1:%1").arg(tcpPort),
                                  QStringLiteral("/SAVE:") + file},
                                 180000);
  ASSERT_EQ(run.status, 0) << (run.standardError + run.standardOutput).toStdString();
  testctx::ScopedTestContext context;
  openProgramDatabases(QDir(root).filePath(QStringLiteral("prog")));
  ui::installScriptedInteraction();
  rtunet::RtuNetDesign d;
  d.mNetworkId = 7;
  d.resetDesign(25, 25);
  rtunet::RtuNetExportRecord e;
  e.RtuSrc = 2;
  e.ExpLogical = 32;
  e.DataId = 4711;
  e.IoTag = QStringLiteral("Last");
  e.IoTlp = QStringLiteral("103,1,2");
  d.mExports.push_back(e);
  rtunet::RtuNetImportRecord m;
  m.RtuSrc = 3;
  m.RtuDst = 2;
  m.ImpLogical = 128;
  m.DataId = 4712;
  m.ImpTag = QStringLiteral("Far end");
  d.mImports.push_back(m);
  {
    clsConfigFile_960 reader;
    ASSERT_EQ(reader.OpenFile(file, QStringLiteral("node.960"), true), 0);
    QString failure;
    EXPECT_TRUE(rtunet::saveDeviceFile(reader, d, 2, 0x10307, failure)) << failure.toStdString();
  }
  closeProgramDatabases();
  db::Connection cn(file, db::OpenMode::ReadOnly);
  const auto value = [&cn](int type, int point, int parameter) {
    db::Statement st(cn, QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = ? AND PointNumber = ? AND "
                                        "Parameter = ?"));
    st.bind({type, point, parameter});
    return st.step() ? st.column(0).text() : QStringLiteral("<none>");
  };
  EXPECT_EQ(value(174, 32, 0), QStringLiteral("Last"));
  EXPECT_EQ(value(174, 31, 0), QStringLiteral("No Tag"));
  EXPECT_EQ(value(175, 128, 0), QStringLiteral("Far end"));
  EXPECT_EQ(value(175, 128, 8), QStringLiteral("3"));
  // The module's point: the one whose module type is 43.
  db::Statement st(cn, QStringLiteral("SELECT PointNumber FROM tConfigData WHERE PointType = 139 AND Parameter = 0 "
                                      "AND CAST(Value AS INTEGER) = 43"));
  ASSERT_TRUE(st.step());
  EXPECT_EQ(value(139, static_cast<int>(st.column(0).toLongLong()), 12), QStringLiteral("66311"));
}

}  // namespace
