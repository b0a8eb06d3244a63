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

// SetUp looks each name up among the built test databases and copies it under the same name beside
// the program, so a name without a built database fails the set-up before the test body runs.
const QStringList kDatabases{"kiv.mdb",     "kiv_user.mdb",         "db960.mdb",     "vantrel.mdw",
                             "vantrel_security.mdb", "display.mdb", "kiv_user_program.mdb", "Kiv_Types.mdb",
                             "hart.mdb"};

// One simulated device and the judgement expected of its saved file. The persona is the
// simulator's argument and also the base name of the file, so the tag can be checked against it.
struct SavedDevice {
  const char* persona;
  int kivType;
  const char* refusal;  // empty: the file is taken
};

// Gives each test its own copy of the program and its databases, so what a child process writes
// there never reaches the built originals or another test.
class SavedFileScratch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.isValid());
    root = scratch_.path();
    ASSERT_TRUE(shelltest::makeChildFolders(root));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("prog")));
    program = QDir(root).filePath(QStringLiteral("prog/vantrel"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_PROGRAM), program));
    // QFile::copy takes over the source's permissions, so they are set here to make the copy
    // startable by its owner in any case.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QString& name : kDatabases) {
      const QString copy = QDir(root).filePath(QStringLiteral("prog/") + name);
      ASSERT_TRUE(QFile::copy(testdb::builtDatabase(name), copy));
      // A read-only built database would otherwise give a read-only copy.
      QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    }
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BINDING_CHECK),
                            QDir(root).filePath(QStringLiteral("prog/vantrel_binding_check.txt"))));
  }
  // Runs also when an assertion has ended the test early. The simulator has to be stopped here,
  // since scratch_ is declared after it and its folder is therefore removed first when the members
  // are destroyed.
  void TearDown() override { simprogram::stop(simulator); }

  QString root;
  QString program;
  QProcess simulator;
  // Zero until simprogram::start has filled it in; the /TCPIP argument of the child program is
  // made from it afterwards.
  quint16 tcpPort = 0;

 private:
  QTemporaryDir scratch_;
};

class RtuNetworkSavedFile : public SavedFileScratch, public ::testing::WithParamInterface<SavedDevice> {};

TEST_P(RtuNetworkSavedFile, IsJudgedByItsTypeAndModule) {
  const SavedDevice& d = GetParam();
  const QString persona = QString::fromLatin1(d.persona);
  QString said;
  // Has to come before the child program runs: tcpPort is known only once the simulator is
  // started.
  simprogram::start(simulator, {QStringLiteral("--persona"), persona, QStringLiteral("--no-pty")}, tcpPort, said);
  const QString file = QDir(root).filePath(persona + QStringLiteral(".960"));
  const shelltest::ChildRun run =
      shelltest::runChildProgram(program, root,
                                 {QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/TCPIP:127.0.0.1:%1").arg(tcpPort),
                                  QStringLiteral("/SAVE:") + file},
                                 180000);
  ASSERT_EQ(run.status, 0) << (run.standardError + run.standardOutput).toStdString();
  const rtunet::DeviceFileCheck check = rtunet::checkDeviceFile(file, {});
  // *d.refusal is the first character of the text: for "" it is the terminating zero, so valid is
  // expected to be true; for "Device does not ..." it is 'D', so valid is expected to be false.
  EXPECT_EQ(check.valid, !*d.refusal) << check.message.toStdString();
  // Checked for refused files too: 237-network is refused and still has to be recognised as type
  // 10.
  EXPECT_EQ(check.kivType, d.kivType);
  if (*d.refusal) {
    // Only the beginning is compared, so the message may go on after the expected sentence.
    EXPECT_TRUE(check.message.startsWith(QString::fromLatin1(d.refusal))) << check.message.toStdString();
  } else {
    EXPECT_EQ(check.message, QString());
  }
  // The simulated devices keep no station name: the file's own name is the tag.
  if (check.valid) {
    // Only the last suffix is dropped: "rtunet-ap-960-3.70.960" gives the tag
    // "rtunet-ap-960-3.70", with the dot of 3.70 kept.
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
                           // GoogleTest takes only letters, digits and underscores in these names:
                           // "rtunet-ap-960-3.70" becomes "rtunet_ap_960_3_70". The cast is needed
                           // because std::isalnum is undefined for negative values.
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// A network device's saved file takes a design's exports, imports and
// network word: its tables are as long as the device's (32 and 128 entries
// on the Kiv960), its module found at its own point. The module takes the
// access point's network ID and channel (the low 16 bits) and keeps its own
// bits from 16 up as the file held them.
struct SavedModule {
  // The persona to save, the point type its network module is stored under, and the parameter of
  // that point which holds the network word.
  const char* persona;
  int pointType;
  int parameter;
};

class RtuNetworkSavedFileWrite : public SavedFileScratch,
                                 public ::testing::WithParamInterface<SavedModule> {};

// Saves the device once, finds its module, then for each word writes a starting value into a fresh
// copy, lets saveDeviceFile apply the design, and reads the result back from the file.
TEST_P(RtuNetworkSavedFileWrite, TakesTheDesignsTablesAndTheAccessPointsNetworkIdAndChannel) {
  const SavedModule& m = GetParam();
  QString said;
  simprogram::start(simulator, {QStringLiteral("--persona"), QString::fromLatin1(m.persona),
                                QStringLiteral("--no-pty")},
                    tcpPort, said);
  const QString saved = QDir(root).filePath(QStringLiteral("node.960"));
  const shelltest::ChildRun run =
      shelltest::runChildProgram(program, root,
                                 {QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/TCPIP:127.0.0.1:%1").arg(tcpPort),
                                  QStringLiteral("/SAVE:") + saved},
                                 180000);
  ASSERT_EQ(run.status, 0) << (run.standardError + run.standardOutput).toStdString();
  testctx::ScopedTestContext context;
  openProgramDatabases(QDir(root).filePath(QStringLiteral("prog")));
  ui::installScriptedInteraction();
  const auto value = [](const QString& file, int type, int point, int parameter) {
    db::Connection cn(file, db::OpenMode::ReadOnly);
    db::Statement st(cn, QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = ? AND PointNumber = ? AND "
                                        "Parameter = ?"));
    st.bind({type, point, parameter});
    return st.step() ? st.column(0).text() : QStringLiteral("<none>");
  };
  // The module's point: the first whose module type is 43.
  int modulePoint = 0;
  {
    db::Connection cn(saved, db::OpenMode::ReadOnly);
    // The CAST compares the module type as a number even where Value is stored as text, and ORDER
    // BY makes the first row the lowest point.
    db::Statement st(cn, QStringLiteral("SELECT PointNumber FROM tConfigData WHERE PointType = ? AND Parameter = 0 "
                                        "AND CAST(Value AS INTEGER) = 43 ORDER BY PointNumber"));
    st.bind({m.pointType});
    ASSERT_TRUE(st.step()) << m.persona << " has no network interface module";
    modulePoint = static_cast<int>(st.column(0).toLongLong());
  }
  struct Word {
    qint64 accessPoint, node, after;
  };
  // after is the node's bits from 16 up joined with the access point's low 16: 0x30512 over
  // 0x10000 gives 0x10000 + 0x0512 = 0x10512. The last row shows that the low half is replaced and
  // not merged: an OR would leave 0x2ABCD instead of 0x20000.
  const Word words[] = {
      {0x10307, 0x0307, 0x0307},   // the access point's key size stays its own
      {0x0007, 0x20007, 0x20007},  // the node's key size is kept
      {0x30512, 0x10000, 0x10512},
      {0x0000, 0x2ABCD, 0x20000},
  };
  rtunet::RtuNetDesign d;
  d.mNetworkId = 7;
  // The test counts on one entry at index 0 after the reset, so that the export and the import
  // added below are the [1] that the loop changes.
  d.resetDesign(25, 25);
  rtunet::RtuNetExportRecord e;
  // Device 2 is the one saved below: the export has it as source, the import as destination.
  e.RtuSrc = 2;
  e.ExpLogical = 1;
  e.DataId = 4711;
  e.IoTag = QStringLiteral("Last");
  e.IoTlp = QStringLiteral("103,1,2");
  d.mExports.push_back(e);
  rtunet::RtuNetImportRecord i;
  i.RtuSrc = 3;
  i.RtuDst = 2;
  i.ImpLogical = 1;
  i.DataId = 4712;
  i.ImpTag = QStringLiteral("Far end");
  d.mImports.push_back(i);
  int row = 0;
  int exports = 0;
  int imports = 0;
  for (const Word& w : words) {
    SCOPED_TRACE(QStringLiteral("%1 over %2").arg(w.accessPoint, 0, 16).arg(w.node, 0, 16).toStdString());
    // A new copy for each word ("node 1.960", "node 2.960" and so on), so no row starts from what
    // an earlier one wrote.
    const QString file = QDir(root).filePath(QStringLiteral("node %1.960").arg(++row));
    ASSERT_TRUE(QFile::copy(saved, file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    {
      db::Connection cn(file, db::OpenMode::ReadWrite);
      db::Statement st(cn, QStringLiteral("UPDATE tConfigData SET Value = ? WHERE PointType = ? AND PointNumber = ? "
                                          "AND Parameter = ?"));
      st.bind({QString::number(w.node), m.pointType, modulePoint, m.parameter});
      while (st.step()) {
      }
      // An UPDATE that matches no row is not an error, so the count proves that the starting word
      // really is in the file.
      ASSERT_EQ(cn.changes(), 1);
    }
    {
      clsConfigFile_960 reader;
      ASSERT_EQ(reader.OpenFile(file, QStringLiteral("node.960"), true), 0);
      // The last entry of each table, as long as the device keeps it.
      exports = reader.NumPoints(174);
      imports = reader.NumPoints(175);
      // More than one is needed because the entry before the last is read below as well.
      ASSERT_GT(exports, 1);
      ASSERT_GT(imports, 0);
      // Moves both records to the last entry of their tables, in place of the 1 they were made
      // with; an end taken one too short would lose them.
      d.mExports[1].ExpLogical = static_cast<qint16>(exports);
      d.mImports[1].ImpLogical = static_cast<qint16>(imports);
      QString failure;
      EXPECT_TRUE(rtunet::saveDeviceFile(reader, d, 2, w.accessPoint, failure)) << failure.toStdString();
    }
    EXPECT_EQ(value(file, m.pointType, modulePoint, m.parameter), QString::number(w.after));
    EXPECT_EQ(value(file, 174, exports, 0), QStringLiteral("Last"));
    // The neighbour still reads "No Tag", so the export did not spill into the entry before its
    // own.
    EXPECT_EQ(value(file, 174, exports - 1, 0), QStringLiteral("No Tag"));
    EXPECT_EQ(value(file, 175, imports, 0), QStringLiteral("Far end"));
    // Parameter 8 of the import's entry holds the device it comes from, the RtuSrc of 3 set above.
    EXPECT_EQ(value(file, 175, imports, 8), QStringLiteral("3"));
  }
  closeProgramDatabases();
  // The exact lengths are checked for the Kiv960 only; for the other device the table sizes come
  // from the file alone.
  if (m.pointType == 139) {
    EXPECT_EQ(exports, 32);
    EXPECT_EQ(imports, 128);
  }
}

INSTANTIATE_TEST_SUITE_P(Modules, RtuNetworkSavedFileWrite,
                         ::testing::Values(SavedModule{"rtunet-node-960-3.70", 139, 12},
                                           SavedModule{"rtunet-ap-237-1.90", 20, 11}),
                         [](const ::testing::TestParamInfo<SavedModule>& info) {
                           return std::string(info.param.pointType == 139 ? "Kiv960" : "Marlix237");
                         });

}  // namespace
