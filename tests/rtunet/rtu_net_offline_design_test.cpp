// An offline design's rules: which configuration files may join a network,
// the entries the design keeps of them, and the export and import tables a
// save writes into a device's file, read back from the file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/config_file_builder.h"
#include "common/scoped_test_context.h"
#include "common/test_databases.h"
#include "dictionary/databases.h"
#include "views/config_file_960.h"
#include "db/connection.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dictionary/parameter_value.h"
#include "rtunet/rtu_net_offline_design.h"
#include "ui/interaction.h"

// GoogleTest finds this overload by argument-dependent lookup when it prints a QString in a failed
// comparison, and so shows quoted text instead of raw bytes. It stands at global scope, where
// QString is declared, because that lookup would not reach into the unnamed namespace.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using namespace rtunet;

// The index is the device type number, so type 2 gives "Kiv Alpha" in a refusal. The list ends at
// index 6; type 99 lies past it, and the refusal then shows the bare number.
const QStringList kTypeNames{QStringLiteral("Kiv0"), QStringLiteral("Kiv1"), QStringLiteral("Kiv Alpha"),
                             QStringLiteral("Kiv3"), QStringLiteral("Kiv4"), QStringLiteral("Kiv5"),
                             QStringLiteral("Kiv960")};

// GoogleTest builds a new fixture object for each test, so every test gets its own temporary
// folder with its own database copies, and no device file carries over to the next one.
class OfflineDesignTest : public ::testing::Test {
  testctx::ScopedTestContext context_;

 protected:
  // The folder must exist before the databases are copied into it, and the copies before they are
  // opened. A failed ASSERT ends SetUp at that point and the test body is skipped, while TearDown
  // still runs.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    openProgramDatabases(dir.path());
    messages = ui::installScriptedInteraction();
  }
  // The databases are closed while `dir` still exists. Its destructor deletes the folder
  // afterwards, and on Windows an open file would keep that from working.
  void TearDown() override { closeProgramDatabases(); }

  // A file of device type `type` named `station` whose configuration byte
  // `at` (from 1) holds `code`, `length` bytes long.
  QString deviceFile(const QString& name, int type, int at, int code, int length = 255) {
    // Type 10 is built on the type 6 file. The INSERT below still writes 10 into tKivHeader, and
    // checkDeviceFile has to report that number, so the header row decides the type.
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(static_cast<std::uint8_t>(type == 10 ? 6 : type));
    b.configLength(length);
    // `at` counts from 1 and configByte from 0, so 139 goes to index 138. A position past the
    // length is skipped: with length 138 and `at` 139 nothing is written, which gives the cases
    // with a configuration that is too short.
    if (at >= 1 && at <= length) b.configByte(at - 1, static_cast<std::uint8_t>(code));
    // The name is stored with blanks around it, and the check has to trim them: '  Well a  ' comes
    // back as the tag "Well a".
    b.sql(QStringLiteral("INSERT INTO tKivHeader (KivType, StationName) VALUES (%1, '  Well %2  ')").arg(type).arg(name));
    return b.write(dir.filePath(name + QStringLiteral(".960")));
  }

  QString value(const QString& path, int pointType, int point, int parameter) {
    db::Connection cn(path, db::OpenMode::ReadOnly);
    db::Statement st(cn, QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = ? AND PointNumber = ? AND "
                                        "Parameter = ?"));
    st.bind({pointType, point, parameter});
    return st.step() ? st.column(0).text() : QStringLiteral("<none>");
  }

  QTemporaryDir dir;
  std::shared_ptr<ui::ScriptedInteraction> messages;
};

TEST_F(OfflineDesignTest, AFileJoinsByItsDeviceTypeAndItsModuleByte) {
  struct Case {
    const char* name;
    int type;
    int at;
    int code;
    int length;
    bool valid;
    const char* says;  // part of the refusal
  };
  // At the byte that counts for the type, 13 and 25 are accepted while 12 and 43 are not. Types 2
  // and 99 carry an accepted 25 at byte 139, so only their type can cause the refusal.
  const Case cases[] = {
      {"a", 6, 139, 13, 255, true, ""},
      {"b", 6, 139, 25, 255, true, ""},
      {"c", 15, 139, 25, 255, true, ""},
      {"d", 10, 209, 13, 255, true, ""},
      // The Marlix 237 is judged at 209 only, the others at 139 only.
      {"e", 10, 139, 25, 255, false, "Device does not contain a Network Interface Module."},
      {"f", 6, 209, 25, 255, false, "Device does not contain a Network Interface Module."},
      {"g", 6, 139, 12, 255, false, "Device does not contain a Network Interface Module."},
      {"h", 6, 139, 43, 255, false, "Device does not contain a Network Interface Module."},
      // A configuration too short to hold the byte has no module.
      {"i", 6, 139, 25, 138, false, "Device does not contain a Network Interface Module."},
      {"j", 10, 209, 13, 208, false, "Device does not contain a Network Interface Module."},
      {"k", 2, 139, 25, 255, false, "Device type Kiv Alpha does not support RTU Network.\r\nFile "},
      {"l", 99, 139, 25, 255, false, "Device type 99 does not support RTU Network."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = deviceFile(QString::fromLatin1(c.name), c.type, c.at, c.code, c.length);
    const DeviceFileCheck check = checkDeviceFile(path, kTypeNames);
    EXPECT_EQ(check.valid, c.valid);
    EXPECT_TRUE(check.message.contains(QString::fromLatin1(c.says))) << check.message.toStdString();
    if (c.valid) {
      EXPECT_EQ(check.tag, QStringLiteral("Well ") + QString::fromLatin1(c.name));
      EXPECT_EQ(check.kivType, c.type);
    } else {
      EXPECT_TRUE(check.message.endsWith(QStringLiteral(" is not valid."))) << check.message.toStdString();
    }
  }
}

// Whatever is missing from the file, the refusal has to open with the same sentence. A database
// error must therefore end as an ordinary invalid result, since an exception leaving
// checkDeviceFile would fail the test.
TEST_F(OfflineDesignTest, AFileWithoutItsTablesOrRowsIsNoConfigurationFile) {
  struct Case {
    const char* name;
    std::function<QString(const QString&)> make;
  };
  // A valid file spoilt by `sql` afterwards.
  const auto built = [](const char* sql) {
    // `sql` is captured as a pointer. It points to a string literal, which lives as long as the
    // program, so the maker can still use it when the loop below calls it.
    return [sql](const QString& path) {
      cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
      // Index 138 is byte 139, where 25 is accepted for type 6. The statement run last is thus the
      // only reason for a refusal.
      b.configByte(138, 25);
      b.sql(QStringLiteral("INSERT INTO tKivHeader (KivType, StationName) VALUES (6, 'North')"));
      b.sql(QString::fromLatin1(sql));
      return b.write(path);
    };
  };
  const Case cases[] = {
      {"empty header", built("DELETE FROM tKivHeader")},
      {"no header table", built("DROP TABLE tKivHeader")},
      {"no configuration row", built("DELETE FROM tConfig")},
      {"no configuration table", built("DROP TABLE tConfig")},
      {"no station column", built("ALTER TABLE tKivHeader DROP COLUMN StationName")},
      {"not a database",
       [](const QString& path) {
         // The destructor of `f` closes the file when the lambda returns, so the text is on disk
         // before checkDeviceFile opens the path.
         QFile f(path);
         f.open(QIODevice::WriteOnly);
         f.write("this is no database at all, only text");
         return path;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = c.make(dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".960")));
    const DeviceFileCheck check = checkDeviceFile(path, kTypeNames);
    EXPECT_FALSE(check.valid);
    EXPECT_TRUE(check.message.startsWith(QStringLiteral("File ") + QDir::toNativeSeparators(path) +
                                         QStringLiteral(" is not a valid .960 Configuration File.")))
        << check.message.toStdString();
  }
}

// Both lists count from 1. None of the named files is created here, so a match has to come from
// the paths alone.
TEST_F(OfflineDesignTest, EntriesOfTheDesignKnowTheirFiles) {
  RtuNetDesign d;
  d.resetDesign(4, 2);
  d.mDevices[1].FileName = dir.filePath(QStringLiteral("ap.960"));
  d.mDevices[3].FileName = dir.filePath(QStringLiteral("three.960"));
  d.mUncomList[2].InUse = 1;
  d.mUncomList[2].FileName = dir.filePath(QStringLiteral("two.960"));
  // The path is compared in its cleaned form: "sub/../three.960" and "three.960" are the same
  // file, although no folder "sub" exists.
  EXPECT_EQ(placeOfFile(d, dir.filePath(QStringLiteral("sub/../three.960"))), QStringLiteral("device 3"));
  EXPECT_EQ(placeOfFile(d, dir.filePath(QStringLiteral("ap.960"))), QStringLiteral("device 1"));
  EXPECT_EQ(placeOfFile(d, dir.filePath(QStringLiteral("two.960"))), QStringLiteral("file 2 of the network devices list"));
  EXPECT_EQ(placeOfFile(d, dir.filePath(QStringLiteral("four.960"))), QString());
  EXPECT_EQ(firstFreeFileEntry(d), 1);
  d.mUncomList[1].InUse = 1;
  // With entries 1 and 2 both in use the list of two is full, and 0 stands for "no free entry",
  // which cannot be mistaken for a place because entries start at 1.
  EXPECT_EQ(firstFreeFileEntry(d), 0);
}

// Two exports of device 2 at entries 1 and 3 of four, one removed and one
// beyond the table; imports with and without a forward TLP.
TEST_F(OfflineDesignTest, TheTablesMirrorTheDesignAndDefaultTheRest) {
  RtuNetDesign d;
  d.mNetworkId = 7;
  d.resetDesign(4, 2);
  const auto exportOf = [&d](qint16 src, qint16 entry, qint32 id, qint16 status, const QString& tag) {
    RtuNetExportRecord e;
    e.RtuSrc = src;
    e.ExpLogical = entry;
    e.DataId = id;
    e.Status = status;
    e.IoTag = tag;
    e.IoTlp = QStringLiteral("103,%1,2").arg(entry);
    d.mExports.push_back(e);
  };
  // Of these five only the first two reach device 2's table. The third has status -1, the fourth
  // names entry 9 of a table of four, and the last belongs to device 3, so entries 2 and 4 keep
  // their defaults.
  exportOf(2, 1, 70001, 0, QStringLiteral("AIN 1"));
  exportOf(2, 3, 70002, 0, QStringLiteral("AIN 3"));
  exportOf(2, 2, 70003, -1, QStringLiteral("gone"));
  exportOf(2, 9, 70004, 0, QStringLiteral("far"));
  exportOf(3, 4, 70005, 0, QStringLiteral("other"));
  RtuNetImportRecord m;
  m.RtuSrc = 3;
  m.RtuDst = 2;
  m.ImpLogical = 2;
  m.DataId = 70005;
  m.FaultValue = 1.5F;
  m.FaultEnable = 1;
  m.ImpTag = QStringLiteral("From 3");
  m.ForwardTlp = QStringLiteral("98,1,3");
  d.mImports.push_back(m);
  // The record is changed and added a second time, so this import shares the source, data ID and
  // fault settings of the first. It is added later but has the lower entry number: the table must
  // follow ImpLogical, not the order in the design.
  m.ImpLogical = 1;
  m.ForwardTlp.clear();
  m.ImpTag = QStringLiteral("No forward");
  d.mImports.push_back(m);

  QStringList outside;
  const std::vector<TableEntry> exports = exportTable(d, 2, 4, outside);
  const std::vector<TableEntry> imports = importTable(d, 2, 3, outside);
  ASSERT_EQ(exports.size(), 4u);
  // Entry n stands at index n - 1, and the index of a text within an entry is its parameter number
  // in the file: "103,1,2" is exports[0][1] and is written as 174.1.1.
  EXPECT_EQ(exports[0], (TableEntry{"AIN 1", "103,1,2", "7", "70001", "0"}));
  EXPECT_EQ(exports[1], (TableEntry{"No Tag", "0,0,0", "0", "0", "0"}));
  EXPECT_EQ(exports[2], (TableEntry{"AIN 3", "103,3,2", "7", "70002", "0"}));
  EXPECT_EQ(exports[3], (TableEntry{"No Tag", "0,0,0", "0", "0", "0"}));
  ASSERT_EQ(imports.size(), 3u);
  EXPECT_EQ(imports[0], (TableEntry{"No forward", "7", "70005", "0", "0", "1.5", "1", "0", "3", ""}));
  EXPECT_EQ(imports[1], (TableEntry{"From 3", "7", "70005", "0", "0", "1.5", "1", "0", "3", "98,1,3"}));
  EXPECT_EQ(imports[2], (TableEntry{"No Tag", "0", "0", "0", "0", "0", "0", "0", "0", ""}));
  // The number 4 is the export's place in the whole list, counted from 1 with the removed one
  // included. Exports that are removed or belong to another device are not reported.
  EXPECT_EQ(outside, QStringList{QStringLiteral("export 4 (entry 9 of 4)")});

  // Written into a file that holds some rows: they take the values, the
  // missing ones are added under ConfigHeaderID 1, the other rows stay.
  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
  // These rows prove that old values are overwritten even by a default: 12.5 at 174.3.4 becomes 0,
  // and the forward TLP at 175.1.9 becomes empty. Point type 173 belongs to neither table and must
  // stay as it is.
  b.value(174, 1, 0, QStringLiteral("old tag"));
  b.value(174, 3, 4, QStringLiteral("12.5"));
  b.value(175, 1, 9, QStringLiteral("1,1,1"));
  b.value(173, 1, 0, QStringLiteral("kept"));
  const QString path = b.write(dir.filePath(QStringLiteral("node.960")));
  {
    // The inner block ends the transaction and closes the writing connection before value() opens
    // the same file.
    db::Connection cn(path);
    db::Transaction t(cn);
    writeDeviceTables(cn, exports, imports);
    t.commit();
  }
  EXPECT_EQ(value(path, 174, 1, 0), QStringLiteral("AIN 1"));
  EXPECT_EQ(value(path, 174, 3, 4), QStringLiteral("0"));
  EXPECT_EQ(value(path, 174, 4, 1), QStringLiteral("0,0,0"));
  EXPECT_EQ(value(path, 175, 1, 9), QString());
  EXPECT_EQ(value(path, 175, 2, 9), QStringLiteral("98,1,3"));
  EXPECT_EQ(value(path, 175, 2, 8), QStringLiteral("3"));
  EXPECT_EQ(value(path, 175, 4, 0), QStringLiteral("<none>"));
  EXPECT_EQ(value(path, 173, 1, 0), QStringLiteral("kept"));
  db::Connection cn(path, db::OpenMode::ReadOnly);
  // Four exports of 5 values and three imports of 10 make 50 rows. Had the rows already in the
  // file been inserted again instead of updated, the count would be higher.
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tConfigData WHERE PointType IN (174, 175)")).toLongLong(),
            4 * 5 + 3 * 10);
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT ConfigHeaderID FROM tConfigData WHERE PointType = 175 AND PointNumber "
                                     "= 3 AND Parameter = 5"))
                .toLongLong(),
            1);
}

// The network ID goes into the first candidate point whose module type is
// 43; a device without one keeps its own; the whole file's part is one
// transaction, so a network ID that does not take leaves the tables as they were.
TEST_F(OfflineDesignTest, TheNetworkIdGoesIntoTheFirstNetworkInterfaceModule) {
  struct Case {
    const char* name;
    std::vector<int> modules;  // points of point type 139 with module type 43
    bool idRowMissing;         // the file has no row for the network ID
    bool saved;
    std::vector<const char*> ids;  // 139.1.12 to 139.3.12 afterwards
  };
  const Case cases[] = {
      {"module at point 2", {2}, false, true, {"0", "7", "0"}},
      {"modules at points 1 and 3", {1, 3}, false, true, {"7", "0", "0"}},
      {"no module", {}, false, true, {"0", "0", "0"}},
      {"the ID's row missing", {2}, true, false, {"0", "<none>", "0"}},
  };
  RtuNetDesign d;
  d.mNetworkId = 7;
  d.resetDesign(4, 2);
  RtuNetExportRecord e;
  e.RtuSrc = 2;
  e.ExpLogical = 1;
  e.DataId = 9;
  e.IoTag = QStringLiteral("AIN 1");
  e.IoTlp = QStringLiteral("103,1,2");
  d.mExports.push_back(e);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
    // These bytes set how many points the file has of each type: three candidates for the module,
    // two export entries and one import entry.
    b.configByte(cfgtest::flagshipCountIndex(139), 3);
    b.configByte(cfgtest::flagshipCountIndex(174), 2);
    b.configByte(cfgtest::flagshipCountIndex(175), 1);
    for (int p = 1; p <= 3; ++p) {
      const bool nim = std::find(c.modules.begin(), c.modules.end(), p) != c.modules.end();
      b.value(139, p, 0, nim ? QStringLiteral("43") : QStringLiteral("0"));
      // For the case with the missing row, only the module's own point lacks parameter 12. The
      // write of the ID then has no row to go to, and the save must fail.
      if (!(c.idRowMissing && nim)) b.value(139, p, 12, QStringLiteral("0"));
    }
    const QString path = b.write(dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".960")));
    clsConfigFile_960 reader;
    ASSERT_EQ(reader.OpenFile(path, QStringLiteral("node.960"), true), 0);
    QString failure;
    // The failed save also has to leave 174.1.0 absent, as the checks below show: the tables and
    // the network ID are kept together or not at all.
    EXPECT_EQ(saveDeviceFile(reader, d, 2, 7, failure), c.saved) << failure.toStdString();
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(value(path, 139, p, 12), QString::fromLatin1(c.ids[p - 1])) << p;
    EXPECT_EQ(value(path, 174, 1, 0), c.saved ? QStringLiteral("AIN 1") : QStringLiteral("<none>"));
    // The reader shows what the file holds.
    ParameterList back{{{174, 1, 0}, ParameterValue::readFailed()}};
    // The reader was opened before the save, so it must not go on showing old values. The entry
    // starts as a failed read, and only a real read can turn it into "AIN 1".
    if (c.saved) {
      ASSERT_EQ(reader.ReadValues(back), 0);
      EXPECT_EQ(back[0].value.toText(nullptr).trimmed(), QStringLiteral("AIN 1"));
    }
  }
}

}  // namespace
