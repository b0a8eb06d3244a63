// The network configuration file: a design saved into the working copy,
// copied over the file, and loaded back from a new working copy of it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "common/scripted_services.h"
#include "common/test_databases.h"
#include "db/connection.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_parameters.h"
#include "runtime/error.h"

// Saves a network design into a database file, loads it back and compares the two, then covers
// files that are older, damaged or at the limits of their numbers, and the search for a file by
// name. A save writes into a working copy and then copies that over the file; a load opens a
// working copy of its own, so the saved file is the only link between the two. Tests also change
// or query the file directly with SQL, between saves and loads, to set up or check rows a design
// alone cannot show. Messages raised on the way collect in the scripted services, where tests look
// for them or for their absence.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using namespace rtunet;

// Each test has its own temporary folder, so filePath names no file until the first save; until
// then a working copy has only the template to start from. The design starts out as fresh() makes
// it, and tests fill in just what they check.
class NetConfigFileTest : public ::testing::Test, public testui::ScriptedServices<> {
 protected:
  void SetUp() override {
    installScriptedServices();
    // A fatal failure here makes gtest skip the test body, so no test runs against a folder that
    // could not be made.
    ASSERT_TRUE(dir.isValid());
    templatePath = testdb::builtDatabase(QStringLiteral("db960.mdb"));
    filePath = dir.filePath(QStringLiteral("N7D-V-AP 1.ncf"));
    design = fresh();
  }

  // Lists in a design count from 1: after resetDesign(25, 5) the highest elements are mDevices[25]
  // and mUncomList[5]. The uncom count is a parameter because a load has to use the count the
  // design was saved with.
  static RtuNetDesign fresh(qint16 uncom = 25) {
    RtuNetDesign d;
    d.mNetworkId = 7;
    d.mOffline = true;
    d.resetDesign(25, uncom);
    return d;
  }

  // Saves into a working copy of the file and copies it over the file.
  void save(const RtuNetDesign& d, const NetConfigSaveInput& input = {}) {
    // A new working copy per call means a second save starts from the rows the first one left in
    // the file. Tests of deleted rows, older tables and kept rows depend on that.
    NetConfigFile work(filePath, templatePath);
    WriteNetConfig(work.connection(), d, input);
    work.copyToFile();
  }
  // A design loaded from a new working copy of the file.
  RtuNetDesign load(qint16 uncom = 25) {
    // Loading into a fresh design, not the saved one, makes every value found afterwards either
    // read from the file or a starting value.
    RtuNetDesign d = fresh(uncom);
    NetConfigFile work(filePath, templatePath);
    // Without this check a wrong path could pass for a saved file that merely holds an empty
    // design.
    EXPECT_TRUE(work.fileFound());
    ReadDeviceList(work.connection(), d);
    ReadNetConfig(work.connection(), d);
    return d;
  }
  // Runs SQL on the saved file itself, as another program would have written it.
  void edit(const QString& sql, const db::Values& params = {}) {
    // The connection is local, so it is closed before the next save or load opens the file.
    db::Connection cn(filePath, db::OpenMode::ReadWrite);
    cn.execute(sql, params);
  }
  // A file that cannot be opened gives an empty array. SavingTwiceGivesTheSameBytes still notices,
  // since its last step requires the bytes to differ.
  QByteArray fileBytes() const {
    QFile f(filePath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // The record's numbers come from the size before the push, which equals the index it gets. In a
  // fresh design element 0 is already there, so the first export becomes mExports[1] with
  // ExpLogical 1 and DataId 16385.
  void addExport(RtuNetDesign& d, qint16 src, const QString& tlp, const QString& tag) {
    RtuNetExportRecord e;
    e.RtuSrc = src;
    e.ExpLogical = static_cast<qint16>(d.mExports.size());
    e.DataId = 16384 + static_cast<qint32>(d.mExports.size());
    e.NumImports = 1;
    e.Downloaded = true;
    e.IoTlp = tlp;
    e.IoTag = tag;
    d.mExports.push_back(e);
  }
  // The export has to be in the design already, as source, logical number, data id and IO fields
  // are copied from it. The reference stays valid because only mImports grows here.
  void addImport(RtuNetDesign& d, qint16 exportId, qint16 dst, const QString& tag) {
    const RtuNetExportRecord& e = d.mExports[static_cast<size_t>(exportId)];
    RtuNetImportRecord m;
    m.ExportId = exportId;
    m.RtuSrc = e.RtuSrc;
    m.RtuDst = dst;
    m.ImpLogical = static_cast<qint16>(d.mImports.size());
    m.ExpLogical = e.ExpLogical;
    m.DataId = e.DataId;
    m.FaultValue = 2.5f;
    m.FaultEnable = 1;
    m.Modified = true;
    m.ForwardTlp = QStringLiteral("3,1,8");
    m.ImpTag = tag;
    m.IoTlp = e.IoTlp;
    m.IoTag = e.IoTag;
    d.mImports.push_back(m);
  }

  QTemporaryDir dir;
  QString templatePath;
  QString filePath;
  RtuNetDesign design;
};

TEST_F(NetConfigFileTest, ADesignComesBackAsItWasSaved) {
  for (qint16 n : {1, 2, 3}) {
    RtuNetDeviceRecord& d = design.mDevices[static_cast<size_t>(n)];
    d.Tag = QStringLiteral("RTU %1").arg(n);
    d.Commissioned = 1;
    d.DeviceId = 1000000000.0 + n;
    d.KivType = n == 3 ? 10 : 6;
    // Only device 2 gets a status other than 0, so a value read from a neighbouring row would
    // show.
    d.CommStatus = n == 2 ? 2 : 0;
    d.Battery = 3.6f;
    d.PassThru = n == 1;
    d.MsgCount = 12345.5;
    d.FirmwareVersion = QStringLiteral("3.70");
    d.ConfigBytes = QByteArray(260, char(n));  // a read longer than the file keeps
    // Bytes from 0x81 to 0x83 lie outside ASCII, so storing them as text could change them; at 240
    // bytes the array is under the 255 limit and must come back whole.
    d.PositionBytes = QByteArray(240, char(0x80 + n));
  }
  design.mDevices[2].FileName = QStringLiteral("/data/RTU 2.960");
  design.mUncomList[1] = {QStringLiteral("found"), 77.0, 3, 1, QStringLiteral("/data/found.960")};
  addExport(design, 2, QStringLiteral("3,1,14"), QStringLiteral("TWELVE CHARS"));
  addImport(design, 1, 3, QStringLiteral("Flow in"));
  // Replaces the "3,1,8" that addImport set, to check that an empty forward TLP loads as empty.
  design.mImports[1].ForwardTlp.clear();
  // Indexed by device number, so four elements cover devices 1 to 3. Only device 2 is given a
  // picture, and although all three devices have firmware version "3.70", only device 2 gets it
  // back.
  std::vector<DevicePicture> pictures(4);
  pictures[2] = {true, true, 1200, 2400};
  NetConfigSaveInput input;
  input.pictures = pictures;
  save(design, input);

  const RtuNetDesign back = load();
  // A sound file must load without a message; the joined texts are printed if one appears.
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  for (qint16 n : {1, 2, 3}) {
    const RtuNetDeviceRecord& d = back.mDevices[static_cast<size_t>(n)];
    EXPECT_EQ(d.Tag, QStringLiteral("RTU %1").arg(n));
    EXPECT_EQ(d.Commissioned, 1);
    EXPECT_EQ(d.DeviceId, 1000000000.0 + n);
    EXPECT_EQ(d.KivType, n == 3 ? 10 : 6);
    EXPECT_EQ(d.Battery, 3.6f);
    EXPECT_EQ(d.PassThru, n == 1);
    EXPECT_EQ(d.MsgCount, 12345.5);
    EXPECT_EQ(d.ConfigBytes, QByteArray(255, char(n))) << "the file keeps 255 bytes";
    EXPECT_EQ(d.PositionBytes, QByteArray(240, char(0x80 + n)));
  }
  EXPECT_EQ(back.mDevices[2].CommStatus, 2);
  EXPECT_EQ(back.mDevices[2].FirmwareVersion, QStringLiteral("3.70")) << "from the shown picture's row";
  EXPECT_EQ(back.mDevices[3].FirmwareVersion, QString()) << "a device without a picture keeps none";
  EXPECT_EQ(back.mDevices[2].FileName, QStringLiteral("/data/RTU 2.960"));
  EXPECT_EQ(back.mUncomList[1].Tag, QStringLiteral("found"));
  EXPECT_EQ(back.mUncomList[1].DeviceId, 77.0);
  EXPECT_EQ(back.mUncomList[1].FileName, QStringLiteral("/data/found.960"));
  // The counts leave out element 0: one export means a vector of two elements, with the record at
  // index 1.
  ASSERT_EQ(back.exportCount(), 1);
  ASSERT_EQ(back.importCount(), 1);
  EXPECT_EQ(back.mExports[1].IoTag, QStringLiteral("TWELVE CHA")) << "the file keeps 10 characters";
  EXPECT_EQ(back.mExports[1].ImpTag, QStringLiteral("Flow in")) << "taken from its import";
  EXPECT_EQ(back.mExports[1].DataId, 16385);
  EXPECT_TRUE(back.mExports[1].Downloaded);
  const RtuNetImportRecord& m = back.mImports[1];
  EXPECT_EQ(m.RtuSrc, 2);
  EXPECT_EQ(m.RtuDst, 3);
  EXPECT_EQ(m.FaultValue, 2.5f);
  EXPECT_EQ(m.ForwardTlp, QString());
  EXPECT_TRUE(m.Modified);
  EXPECT_EQ(m.IoTag, QStringLiteral("TWELVE CHA"));
  // The network's download record is the downloads': the save leaves its one row.
  EXPECT_EQ(testdb::rows(filePath, QStringLiteral("SELECT NextDataId FROM tRtuNetInf")),
            QList<QStringList>{QStringList{QStringLiteral("1")}});
}

TEST_F(NetConfigFileTest, SavingTwiceGivesTheSameBytes) {
  design.mDevices[1].Tag = QStringLiteral("AP");
  design.mDevices[1].Commissioned = 1;
  addExport(design, 1, QStringLiteral("3,1,14"), QStringLiteral("FT"));
  addImport(design, 1, 2, QStringLiteral("FT"));
  save(design);
  const QByteArray first = fileBytes();
  // The second save rewrites a file that already holds all its rows, so anything that varies from
  // save to save, such as a clock value or a changing row order, would break the equality.
  save(design);
  EXPECT_EQ(fileBytes(), first);
  // A change shows.
  design.mDevices[1].Tag = QStringLiteral("AP2");
  save(design);
  EXPECT_NE(fileBytes(), first);
}

TEST_F(NetConfigFileTest, AShorterDesignLosesTheRowsAboveIt) {
  for (int i = 0; i < 3; ++i) addExport(design, 2, QStringLiteral("3,%1,14").arg(i + 1), QStringLiteral("E%1").arg(i));
  for (int i = 0; i < 3; ++i) addImport(design, static_cast<qint16>(i + 1), 3, QStringLiteral("I%1").arg(i));
  save(design);
  // Size 2 leaves element 0 and record 1. Rows 2 and 3 are still in the file the next working copy
  // starts from, so the save has to delete them.
  design.mExports.resize(2);
  design.mImports.resize(2);
  save(design);
  const RtuNetDesign back = load();
  EXPECT_EQ(back.exportCount(), 1);
  EXPECT_EQ(back.importCount(), 1);
  // Asks the table itself, because a count taken from a loaded design shows the highest number and
  // not how many rows there are.
  EXPECT_EQ(testdb::rows(filePath, QStringLiteral("SELECT count(*) FROM tRtuNetExport")).value(0).value(0),
            QStringLiteral("1"));
}

TEST_F(NetConfigFileTest, EachDeviceListIsBoundedByItsOwnCount) {
  // The two lists get different lengths, 5 and 25, so a loop that used one list's count for the
  // other would either lose "RTU 25" or write rows past element 5.
  RtuNetDesign shortList = fresh(5);
  shortList.mUncomList[5].Tag = QStringLiteral("last");
  shortList.mDevices[25].Tag = QStringLiteral("RTU 25");
  save(shortList);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  // PointType 172 holds the uncom list and 173 the devices; the highest PointNumber shows where
  // each list's rows end.
  EXPECT_EQ(testdb::rows(filePath, QStringLiteral("SELECT max(PointNumber) FROM tConfigData WHERE PointType = 172"))
                .value(0)
                .value(0),
            QStringLiteral("5"));
  EXPECT_EQ(testdb::rows(filePath, QStringLiteral("SELECT max(PointNumber) FROM tConfigData WHERE PointType = 173"))
                .value(0)
                .value(0),
            QStringLiteral("25"));
  // Loads with 5 as well, so the uncom list has the size it was saved with.
  const RtuNetDesign back = load(5);
  EXPECT_EQ(back.mUncomList[5].Tag, QStringLiteral("last"));
  EXPECT_EQ(back.mDevices[25].Tag, QStringLiteral("RTU 25"));
}

TEST_F(NetConfigFileTest, TwoDevicesKeepTheirTagsOfTheSamePoint) {
  NetConfigSaveInput input;
  // Called with a device number, it returns pairs of a point type and that point type's tags.
  // Devices 2 and 3 both answer for type 3, so their rows differ only in ConfigHeaderID and value.
  // The empty second tag gets no row, which is why the query finds two rows and not four.
  input.pointTags = [](qint16 n) {
    PointTags tags;
    if (n == 2 || n == 3) tags.emplace_back(3, QStringList{QStringLiteral("FT-%1").arg(n), QString()});
    return tags;
  };
  save(design, input);
  EXPECT_EQ(testdb::rows(filePath, QStringLiteral("SELECT ConfigHeaderID, Value FROM tConfigData WHERE PointType = 3 "
                                                  "ORDER BY ConfigHeaderID")),
            (QList<QStringList>{{QStringLiteral("2"), QStringLiteral("FT-2")},
                                {QStringLiteral("3"), QStringLiteral("FT-3")}}));
}

TEST_F(NetConfigFileTest, AnOlderFileGetsTheKeyWithTheDeviceNumber) {
  save(design);
  // Puts back a unique key without ConfigHeaderID and removes the device file table. Under that
  // key a second device's tag for the same point would be refused as a duplicate.
  edit(QStringLiteral("DROP INDEX tConfigData_Address"));
  edit(QStringLiteral("CREATE UNIQUE INDEX tConfigData_Address ON tConfigData (PointType, PointNumber, Parameter)"));
  edit(QStringLiteral("DROP TABLE tRtuNetDeviceFile"));
  NetConfigSaveInput input;
  // All 25 devices return one tag for point type 3, so 25 rows are possible only once the save has
  // replaced the key.
  input.pointTags = [](qint16 n) { return PointTags{{3, QStringList{QStringLiteral("T%1").arg(n)}}}; };
  design.mDevices[2].FileName = QStringLiteral("two.960");
  save(design, input);
  EXPECT_EQ(testdb::rows(filePath, QStringLiteral("SELECT count(*) FROM tConfigData WHERE PointType = 3")).value(0).value(0),
            QStringLiteral("25"));
  // The file name has its place in the dropped table, so it returns only if the save created that
  // table again.
  EXPECT_EQ(load().mDevices[2].FileName, QStringLiteral("two.960"));
}

TEST_F(NetConfigFileTest, TheTimeStampIsADoubleAndAFileSavedWithAnIntegerOneStillReads) {
  // A new file: the column takes the double the time stamp is.
  save(design);
  // typeof gives the storage class SQLite really used, which the value's text alone does not
  // prove.
  const auto timeStamp = [this] {
    return testdb::rows(filePath, QStringLiteral("SELECT NextDataId, TimeStamp, typeof(TimeStamp) FROM tRtuNetInf"));
  };
  // The half second would be lost or refused in an integer column, so it tells the two column
  // types apart.
  edit(QStringLiteral("UPDATE tRtuNetInf SET TimeStamp = ?"), {1700000000.5});
  EXPECT_EQ(timeStamp(),
            (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("1700000000.5"), QStringLiteral("real")}}));
  // A file saved before, its column INTEGER: it opens, loads and saves with its row as it was.
  edit(QStringLiteral("DROP TABLE tRtuNetInf"));
  // In a STRICT table an INTEGER column takes a double only if it converts without loss:
  // 1700000100.0 is stored as an integer, while 1700000000.5 would be an error.
  edit(QStringLiteral("CREATE TABLE tRtuNetInf (NextDataId INTEGER, TimeStamp INTEGER) STRICT"));
  // NextDataId 9 differs from the 1 of a new file, so a save that replaced the row would be seen.
  edit(QStringLiteral("INSERT INTO tRtuNetInf (NextDataId, TimeStamp) VALUES (9, 1700000000)"));
  design.mDevices[2].Tag = QStringLiteral("Kept");
  design.mDevices[2].Commissioned = 1;
  save(design);
  EXPECT_EQ(load().mDevices[2].Tag, QStringLiteral("Kept"));
  EXPECT_EQ(timeStamp(),
            (QList<QStringList>{{QStringLiteral("9"), QStringLiteral("1700000000"), QStringLiteral("integer")}}));
  // Whole seconds, which a time stamp is, still go into it.
  edit(QStringLiteral("UPDATE tRtuNetInf SET TimeStamp = ?"), {1700000100.0});
  EXPECT_EQ(timeStamp().value(0).value(1), QStringLiteral("1700000100"));
}

TEST_F(NetConfigFileTest, DamagedRowsAreNamedAndSkipped) {
  save(design);
  // Rows another program wrote: a gap in the numbers, a missing value, a
  // device the network has not, configurations of no device, a device file
  // of the access point.
  const QString exportRow = QStringLiteral(
      "INSERT INTO tRtuNetExport (ExportId, RtuSrc, ExpLogical, DataId, NumImports, Status, Downloaded, Deleted, "
      "Modified, IoTlp, IoTag) VALUES (?, ?, 1, 7, ?, 0, 1, 0, 0, '3,1,14', 'FT')");
  // The parameters are ExportId, RtuSrc and NumImports. This first row is sound; the next three
  // have a null NumImports, a device 40 in a network of 25, and a null ExportId.
  edit(exportRow, {1, 2, 1});
  edit(exportRow, {5, 2, db::Value()});
  edit(exportRow, {6, 40, 1});
  edit(exportRow, {db::Value(), 2, 1});
  // Import 2 belongs to export 5 and is good apart from its "0,0,0"; import 3 names export 9,
  // which has no row.
  edit(QStringLiteral("INSERT INTO tRtuNetImport (ImportId, ExportId, RtuDst, RtuSrc, Status, ForwardTlp, ImpTag) "
                      "VALUES (2, 5, 3, 2, 0, '0,0,0', 'In'), (3, 9, 3, 2, 0, '', 'Bad')"));
  // Devices 0 and 99 do not exist in the network. Device 4's configuration is 300 bytes, over the
  // 255 limit, and device 5 has an empty configuration and a null position table.
  edit(QStringLiteral("INSERT INTO tConfig (ConfigHeaderID, Config, Position) VALUES (0, x'01', x'02'), "
                      "(99, x'01', x'02'), (4, ?, x'02'), (5, x'', NULL)"),
       {QByteArray(300, 'x')});
  edit(QStringLiteral("INSERT INTO tRtuNetDeviceFile (FilePath, FileName, FileType) VALUES (1, 'ap.960', 2)"));
  const RtuNetDesign back = load();
  // Row 6 is skipped for its device, yet its number still counts towards the size.
  ASSERT_EQ(back.exportCount(), 6) << "sized by the highest number";
  EXPECT_EQ(back.mExports[5].RtuSrc, 2);
  for (size_t gap : {2, 3, 4, 6}) EXPECT_EQ(back.mExports[gap].Status, -1) << "element " << gap << " is free";
  EXPECT_EQ(back.mExports[5].NumImports, 0) << "a missing value keeps the field's";
  EXPECT_EQ(back.mExports[5].ImpTag, QStringLiteral("In"));
  // Import 3 is skipped as well, but like export 6 it still counts in the size.
  ASSERT_EQ(back.importCount(), 3);
  EXPECT_EQ(back.mImports[2].ForwardTlp, QString()) << "\"0,0,0\" is no forward TLP";
  EXPECT_EQ(back.mImports[3].ImpTag, QString()) << "an import of no export is skipped";
  // The 300 bytes are refused as a whole, not cut to 255 as a save does with a design's longer
  // array.
  EXPECT_TRUE(back.mDevices[4].ConfigBytes.isEmpty());
  EXPECT_EQ(back.mDevices[5].ConfigBytes, QByteArray(1, '\0')) << "an empty configuration reads as one byte 0";
  EXPECT_TRUE(back.mDevices[1].FileName.isEmpty());
  const QString all = messages->texts().join(QLatin1Char('|'));
  EXPECT_TRUE(all.contains(QStringLiteral("Export 6: its RtuSrc 40 names no device of the network; the row is skipped.")))
      << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("its ExportId holds no number"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("Export 5: NumImports holds no value; the field keeps its value.")))
      << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("its ExportId 9 names no export"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("Device 4: its configuration holds 300 bytes"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("Device 5: its position table holds no value"))) << all.toStdString();
  EXPECT_FALSE(all.contains(QStringLiteral("Device 99"))) << "a row of no device changes nothing";
}

TEST_F(NetConfigFileTest, TheHighestNumbersSaveAndTheGapsGetNoRows) {
  addExport(design, 2, QStringLiteral("3,1,14"), QStringLiteral("FT"));
  addImport(design, 1, 3, QStringLiteral("In"));
  save(design);
  // 32767 is the highest number a qint16 holds, so a qint16 loop counter stepped past it would
  // overflow. The import's ExportId has to change too, or it would name an export that is gone.
  edit(QStringLiteral("UPDATE tRtuNetExport SET ExportId = 32767"));
  edit(QStringLiteral("UPDATE tRtuNetImport SET ImportId = 32767, ExportId = 32767"));
  RtuNetDesign back = load();
  ASSERT_EQ(back.exportCount(), 32767);
  ASSERT_EQ(back.importCount(), 32767);
  // A free element a removal left where the file has none gets no row either;
  // one an import still names keeps its row.
  ClearExport(back.mExports[10]);
  // Element 20 has no row in the file and status -1, but it is marked as downloaded and names
  // export 30. That is enough to give import 20 a row, and export 30 one as well, though that
  // export is itself free.
  back.mImports[20].ExportId = 30;
  back.mImports[20].Status = -1;
  back.mImports[20].Downloaded = true;
  save(back);
  // Of 32767 exports only two get rows: 30, named by import 20, and 32767, the real one. Export
  // 10, which was cleared and is named by no import, gets none.
  EXPECT_EQ(testdb::rows(filePath, QStringLiteral("SELECT ExportId FROM tRtuNetExport ORDER BY 1")),
            (QList<QStringList>{{QStringLiteral("30")}, {QStringLiteral("32767")}}));
  EXPECT_EQ(testdb::rows(filePath, QStringLiteral("SELECT ImportId FROM tRtuNetImport ORDER BY 1")),
            (QList<QStringList>{{QStringLiteral("20")}, {QStringLiteral("32767")}}));
  back = load();
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(back.mImports[32767].ImpTag, QStringLiteral("In"));
  EXPECT_EQ(back.mExports[32767].ImpTag, QStringLiteral("In"));
  EXPECT_TRUE(back.mImports[20].Downloaded) << "a removed import waiting for its device is kept with its export";
}

TEST_F(NetConfigFileTest, NumbersAreInvariantWhateverTheLocale) {
  // Holds the default locale in force now, so it can be put back after the load; the default is
  // shared by the whole process and would otherwise reach later tests.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  design.mDevices[2].Battery = 3.5f;
  save(design);
  // Parameter 9 of a device's rows is its battery. The text must have a point even while the
  // default locale writes 3.5 as "3,5".
  EXPECT_EQ(testdb::rows(filePath, QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = 173 AND "
                                                  "PointNumber = 2 AND Parameter = 9")),
            QList<QStringList>{QStringList{QStringLiteral("3.5")}});
  // An older file written under a comma locale.
  edit(QStringLiteral("UPDATE tConfigData SET Value = '7,25' WHERE PointType = 173 AND PointNumber = 3 AND "
                      "Parameter = 9"));
  // Reads while the German locale is still the default, so "3.5" and "7,25" both have to be
  // understood in the same load.
  const RtuNetDesign back = load();
  QLocale::setDefault(before);
  EXPECT_EQ(back.mDevices[2].Battery, 3.5f);
  EXPECT_EQ(back.mDevices[3].Battery, 7.25f);
}

TEST_F(NetConfigFileTest, AFailedCopyLeavesWhatStandsThereAndTheWorkingCopy) {
  // Made before anything exists at filePath, so this working copy starts from the template.
  NetConfigFile work(filePath, templatePath);
  WriteNetConfig(work.connection(), design, {});
  // A folder holds the file's name: the copy cannot replace it.
  ASSERT_TRUE(QDir().mkpath(filePath));
  // A file inside keeps the folder from being empty, so it cannot simply be removed to make room,
  // and it shows afterwards whether the folder was left alone.
  QFile inside(QDir(filePath).filePath(QStringLiteral("kept")));
  ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
  inside.close();
  EXPECT_THROW(work.copyToFile(), rt::Error);
  EXPECT_TRUE(QFileInfo(inside.fileName()).exists());
  // The folder must be the only entry, so a temporary file left beside it by the failed copy would
  // show here.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QFileInfo(filePath).fileName()})
      << "no half-written file is left";
  // The working copy goes on working, and the next copy succeeds.
  ASSERT_TRUE(QDir(filePath).removeRecursively());
  // A new tag after the failure proves that the second copy carries what was written since, and
  // not just the earlier contents.
  design.mDevices[1].Tag = QStringLiteral("changed");
  WriteNetConfig(work.connection(), design, {});
  work.copyToFile();
  EXPECT_EQ(load().mDevices[1].Tag, QStringLiteral("changed"));
}

TEST(NetConfigFileName, TheFileIsFoundByNetworkAndStation) {
  // One search: the files put into an otherwise empty folder, the network and station asked for,
  // and the name expected back.
  struct Case {
    std::vector<const char*> files;
    qint16 network;
    const char* station;
    const char* found;  // "": none
  };
  // In the first case network 3 must pass over "N31D-V-Plant.ncf", whose number is 31, and accept
  // "N3xD-V-Plant.ncf", where the number ends at the "x". The spaces around " Plant " are ignored,
  // and the .txt file does not count. Near the end, "ND-V-A.ncf" has no number and is not taken
  // for network 0, while "N0D-V-A.ncf" is.
  const Case cases[] = {
      // The number after the "N" is the network's; any text may follow it before "D-V-".
      {{"N31D-V-Plant.ncf", "N3xD-V-Plant.ncf", "N3D-V-Other.ncf", "N3D-V-Plant.txt"}, 3, " Plant ", "N3xD-V-Plant.ncf"},
      {{"N31D-V-Plant.ncf", "N3xD-V-Plant.ncf"}, 31, "Plant", "N31D-V-Plant.ncf"},
      {{"N31D-V-Plant.ncf", "N3xD-V-Plant.ncf"}, 0, "Plant", ""},
      // Names match whatever their case; the very case wins where both are there.
      {{"N7D-V-PUMP.ncf"}, 7, "Pump", "N7D-V-PUMP.ncf"},
      {{"N7D-V-PUMP.ncf", "N7D-V-Pump.ncf"}, 7, "Pump", "N7D-V-Pump.ncf"},
      {{"n7d-v-pump.NCF"}, 7, "Pump", "n7d-v-pump.NCF"},
      // A station name is made one safe part of a file name before it is looked for.
      {{"N7D-V-A_B.ncf"}, 7, "A/B", "N7D-V-A_B.ncf"},
      {{"N7D-V-__etc_.ncf"}, 7, "../etc*", "N7D-V-__etc_.ncf"},
      // The station is all that follows the first "D-V-": station "D-V-A"'s file is not station "A"'s.
      {{"N7D-V-D-V-A.ncf"}, 7, "A", ""},
      {{"N7D-V-D-V-A.ncf"}, 7, "D-V-A", "N7D-V-D-V-A.ncf"},
      {{"N7D-V-A.ncf.ncf", "N7D-V-AB.ncf", "N7D-V-.ncf"}, 7, "A", ""},
      {{"ND-V-A.ncf"}, 0, "A", ""},
      {{"N0D-V-A.ncf"}, 0, "A", "N0D-V-A.ncf"},
  };
  for (const Case& c : cases) {
    // A folder for each case keeps one case's files from being found by the next.
    QTemporaryDir dir;
    for (const char* name : c.files) {
      // The files are created empty, so a match can rest on the name alone.
      QFile f(dir.filePath(QString::fromLatin1(name)));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name;
    }
    const QString found = findNetworkFile(dir.path(), c.network, QString::fromLatin1(c.station));
    EXPECT_EQ(found.isEmpty() ? QString() : QFileInfo(found).fileName(), QString::fromLatin1(c.found))
        << c.network << " " << c.station;
  }
  EXPECT_EQ(newNetworkFileName(0, QStringLiteral("A/B")), QStringLiteral("N0D-V-A_B.ncf"));
  // Nothing of a station's name leaves the folder or names more than one file.
  EXPECT_EQ(newNetworkFileName(3, QStringLiteral("..\\..\\x")), QStringLiteral("N3D-V-____x.ncf"));
  // Each pair of dots becomes one underscore, so four dots give two.
  EXPECT_EQ(newNetworkFileName(3, QStringLiteral("....")), QStringLiteral("N3D-V-__.ncf"));
  // Each character a file name may not hold becomes its own underscore: one for the "?", then
  // seven for the run from "*" to the tab, which counts as well.
  EXPECT_EQ(newNetworkFileName(3, QStringLiteral("P?mp*|\"<>:\tA")), QStringLiteral("N3D-V-P_mp_______A.ncf"));
}

}  // namespace
