// The device files, user displays and network module settings of a
// configuration: saved from the simulated device into a file through the
// save, and written back through the download window, compared byte for
// byte; the name, length and slot rules apart from any device.
#include "download_fixture.h"

#include <QMdiArea>
#include <QtEndian>
#include <set>

#include "composition/composition.h"
#include "transfer/device_file_names.h"
#include "tree/frm_config_tree.h"
#include "transfer/download_step_rules.h"

using namespace downloadtest;

namespace {

const QString kCompleted = QStringLiteral("Download Configuration COMPLETED.");
const QString kFailed = QStringLiteral("Download Configuration FAILED.");

QByteArray pattern(int size, int seed) {
  QByteArray b;
  b.reserve(size);
  for (int i = 0; i < size; ++i) b.append(static_cast<char>((i * 31 + seed) & 0xFF));
  return b;
}

// A network file of `size` bytes: its header names its size, the rest is the pattern.
QByteArray netCfgPattern(int size, int seed) {
  QByteArray b = pattern(size, seed);
  for (int i = 0; i < 4; ++i) b[2 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  return b;
}

// The 237's items.
constexpr int kResources237 = 10;
constexpr int kSoftPoints237 = 19;
constexpr int kUserDisplays960 = 38;
constexpr int kIec960 = 36;
constexpr int kRtu960 = 40;

// The folder and name of every file the download opened for writing (opcode 203, function 1, mode 4).
QStringList writeOpens(const QList<QByteArray>& frames) {
  QStringList out;
  for (const QByteArray& f : frames) {
    if (f.size() < 133 || f[6] != 1 || f[7] != 4) continue;
    out << QString::fromLatin1(f.mid(8, 100).data()) + QLatin1Char('|') + QString::fromLatin1(f.mid(108, 25).data());
  }
  return out;
}

}  // namespace

TEST(DeviceFileRules, NamesOfTheFilesAConfigurationCarries) {
  struct Case {
    const char* name;
    bool resource, softPoint;
    int id;
  };
  for (const Case& c : {Case{"isp1.bin", true, false, 0}, Case{"Isp", true, false, 0}, Case{"IDSTAGS", true, false, 0},
                        Case{"xISP.bin", false, false, 0}, Case{"d12.sfp", false, true, 12},
                        Case{"D1.sfp", false, false, 0}, Case{"d1.SFP", false, false, 0},
                        Case{"d.sfp", false, true, 0}, Case{"d2.5.sfp", false, true, 2}, Case{"d3.5.sfp", false, true, 4}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(transfer::isResourceFileName(QLatin1String(c.name)), c.resource);
    EXPECT_EQ(transfer::isSoftPointFileName(QLatin1String(c.name)), c.softPoint);
    if (c.softPoint) {
      EXPECT_EQ(transfer::softPointFileId(QLatin1String(c.name)), c.id);
    }
  }
  using transfer::DeviceFileKind;
  struct Write {
    QString name;
    DeviceFileKind kind;
    bool allowed;
  };
  for (const Write& w : {Write{"ISPRES01.BIN", DeviceFileKind::Resource, true},
                         Write{QString(25, QLatin1Char('I')).replace(1, 2, "SP"), DeviceFileKind::Resource, true},
                         Write{"ISP" + QString(23, QLatin1Char('x')), DeviceFileKind::Resource, false},
                         Write{"ISP/../etc", DeviceFileKind::Resource, false},
                         Write{"ISP..BIN", DeviceFileKind::Resource, false},
                         Write{"ISP\\a", DeviceFileKind::Resource, false},
                         Write{QStringLiteral("ISP") + QChar(0) + "x", DeviceFileKind::Resource, false},
                         Write{"d1.sfp", DeviceFileKind::Resource, false},
                         Write{"d1.sfp", DeviceFileKind::SoftPointDescription, true},
                         Write{"ISP1", DeviceFileKind::SoftPointDescription, false}}) {
    SCOPED_TRACE(w.name.toStdString());
    EXPECT_EQ(transfer::mayWriteDeviceFile(w.name, w.kind), w.allowed);
  }
  EXPECT_EQ(transfer::netConfigFolder(10), QString());
  EXPECT_EQ(transfer::netConfigFolder(6), QStringLiteral("/flash/data/"));
}

TEST(DeviceFileRules, DisplayChunksConfigurableIoAndModuleTables) {
  using download::DisplayChunk;
  EXPECT_EQ(download::displayChunks(450), (std::vector<DisplayChunk>{{0, 220}, {220, 220}, {440, 10}}));
  EXPECT_EQ(download::displayChunks(220), (std::vector<DisplayChunk>{{0, 220}}));
  EXPECT_TRUE(download::displayChunks(0).empty());
  const std::vector<DisplayChunk> big = download::displayChunks(70000);
  ASSERT_EQ(big.size(), 319u);
  EXPECT_EQ(big.back(), (DisplayChunk{69960, 40}));

  struct Display {
    int type;
    qint16 pointType;
    bool written;
  };
  for (const Display& d : {Display{254, 0, true}, Display{254, 238, true}, Display{254, 239, false},
                           Display{254, 254, false}, Display{254, 255, true}, Display{253, 10, false},
                           Display{255, 255, false}}) {
    EXPECT_EQ(download::downloadsDisplay(d.type, d.pointType), d.written) << d.type << " " << d.pointType;
  }

  EXPECT_EQ(download::configurableIoByte(0xC5, 0x0A), 0xCA);
  EXPECT_EQ(download::configurableIoByte(0x05, 0xFF), 0x3F);
  EXPECT_EQ(download::configurableIoByte(0xC5, 0xC5), 0xC5);

  using download::NetworkModule;
  struct Module {
    NetworkModule kind;
    qint16 kivType, pointType, moduleType;
    std::vector<qint16> parameters;
  };
  for (const Module& m : {Module{NetworkModule::Iec62591, 6, 139, 36, {12, 13, 14, 15, 16}},
                          Module{NetworkModule::Iec62591, 10, 20, 36, {11, 12, 13, 14, 22}},
                          Module{NetworkModule::RtuNetwork, 15, 139, 43, {12, 13, 14, 15}},
                          Module{NetworkModule::RtuNetwork, 10, 20, 43, {11, 12, 13, 14}}}) {
    const download::NetworkModuleRule r = download::networkModuleRule(m.kind, m.kivType);
    EXPECT_EQ(r.pointType, m.pointType);
    EXPECT_EQ(r.moduleType, m.moduleType);
    EXPECT_EQ(r.parameters, m.parameters);
  }
}

class DeviceFilesTest : public DownloadTest {
 public:
  // A 237 holding resource files, soft point description files, a network
  // file and files of other kinds in its root folder.
  void prepare237(const QString& persona = QStringLiteral("237-network")) {
    prepare(persona, {}, {}, [this] {
      files.setFile(QString(), QStringLiteral("ISPRES01.BIN"), pattern(70000, 1));
      files.setFile(QString(), QStringLiteral("Isp2.bin"), pattern(65536, 2));
      files.setFile(QString(), QStringLiteral("IDS3.txt"), pattern(65537, 3));
      files.setFile(QString(), QStringLiteral("xISP.bin"), pattern(10, 4));
      files.setFile(QString(), QStringLiteral("d12.sfp"), QByteArrayLiteral("Flow,Pressure"));
      files.setFile(QString(), QStringLiteral("D1.sfp"), QByteArrayLiteral("not one"));
      files.setFile(QString(), QStringLiteral("d1.SFP"), QByteArrayLiteral("nor this"));
      files.setFile(QString(), QStringLiteral("net.cfg"), netCfgPattern(70000, 9));
    });
  }

  // The device's files made anew, empty.
  void emptyDeviceFiles() {
    files = kivsim::DeviceFiles();
    kivsim::installFileHandlers(*device, files);
  }

  // Ticks the items and downloads; the last status line and the result.
  std::pair<QString, qint16> run(const std::vector<int>& items) {
    QString last;
    const qint16 result = download([&](frmDownloadConfiguration& f) {
      for (int i : items) {
        if (!f.item(i) || !f.item(i)->Enabled()) ADD_FAILURE() << "item " << i << " is not offered";
      }
      tickAndDownload(f, items);
      last = status(f);
    });
    return {last, result};
  }
};

TEST_F(DeviceFilesTest, A237SavesItsDeviceFilesAndTheDownloadWritesThemBackByteForByte) {
  prepare237();
  // Resource rows: 65536 bytes in Data and the rest in Data2; the files of other names stay on the device.
  EXPECT_EQ(rows(file, QStringLiteral("SELECT Name, length(Data), length(Data2) FROM tZefraResourceFiles ORDER BY rowid")),
            (QList<QStringList>{{"IDS3.txt", "65536", "1"}, {"ISPRES01.BIN", "65536", "4464"}, {"Isp2.bin", "65536", "0"}}));
  EXPECT_EQ(rows(file, QStringLiteral("SELECT PointID, FileName, Data FROM tSoftPointDescriptionFiles")),
            (QList<QStringList>{{"12", "d12.sfp", "Flow,Pressure"}}));
  EXPECT_EQ(rows(file, QStringLiteral("SELECT length(Data1), length(Data2) FROM tRtuNetCfgFile")),
            (QList<QStringList>{{"65536", "4464"}}));
  EXPECT_EQ(files.openFiles(), 0);
  EXPECT_TRUE(strayFiles().filter(QStringLiteral(".tmp")).isEmpty()) << strayFiles().join(' ').toStdString();

  emptyDeviceFiles();
  device->setRestartSilence(0);
  messages->queueAnswer(ui::Answer::Yes);
  const auto [last, result] = run({kResources237, kSoftPoints237, 31});
  EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(result, kDownloadCompleted);
  EXPECT_EQ(files.contents(QString(), QStringLiteral("ISPRES01.BIN")), pattern(70000, 1));
  EXPECT_EQ(files.contents(QString(), QStringLiteral("Isp2.bin")), pattern(65536, 2));
  EXPECT_EQ(files.contents(QString(), QStringLiteral("IDS3.txt")), pattern(65537, 3));
  EXPECT_EQ(files.contents(QString(), QStringLiteral("d12.sfp")), QByteArrayLiteral("Flow,Pressure"));
  EXPECT_EQ(files.contents(QString(), QStringLiteral("net.cfg")), netCfgPattern(70000, 9));
  EXPECT_FALSE(files.hasFile(QString(), QStringLiteral("xISP.bin")));
  EXPECT_EQ(files.openFiles(), 0);
  // The 237 keeps its network file in its default folder.
  EXPECT_TRUE(writeOpens(requestsOf(203)).contains(QStringLiteral("|net.cfg")));
}

TEST_F(DeviceFilesTest, ADeviceWithoutANetworkFileSavesNoneAndCompletes) {
  prepare(QStringLiteral("960-network"));
  EXPECT_EQ(count(file, QStringLiteral("tRtuNetCfgFile")), 0);
  // A flagship keeps it in "/flash/data/": stored there, it is saved and written back there.
  prepare(QStringLiteral("960-network"), {}, {},
          [this] { files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("net.cfg"), netCfgPattern(300, 5)); });
  EXPECT_EQ(rows(file, QStringLiteral("SELECT length(Data1), length(Data2) FROM tRtuNetCfgFile")),
            (QList<QStringList>{{"300", "0"}}));
  emptyDeviceFiles();
  messages->queueAnswer(ui::Answer::Yes);
  const auto [last, result] = run({kRtu960});
  EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(files.contents(QStringLiteral("/flash/data/"), QStringLiteral("net.cfg")), netCfgPattern(300, 5));
  EXPECT_EQ(writeOpens(requestsOf(203)), QStringList{QStringLiteral("/flash/data/|net.cfg")});
}

TEST_F(DeviceFilesTest, AFailedReadFailsTheSaveAndLeavesNothingOpen) {
  startDevice(QStringLiteral("237-network"));
  files.setFile(QString(), QStringLiteral("ISPRES01.BIN"), pattern(2000, 1));
  files.failReadAt(3);
  fillAndIdentify();
  const QString target = path(QStringLiteral("failed.960"));
  EXPECT_EQ(saveConfigurationFile(view, target, SaveCaller::CommandLine), 2);  // failed
  EXPECT_TRUE(messages->texts().join('|').contains(QStringLiteral("Read device file ISPRES01.BIN FAILED.")))
      << messages->texts().join('|').toStdString();
  EXPECT_FALSE(QFileInfo::exists(target));
  EXPECT_EQ(files.openFiles(), 0);
  EXPECT_EQ(files.openRequests(), files.closeRequests());
  EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(' ').toStdString();
}

TEST_F(DeviceFilesTest, ARefusedOrBadlyNamedFileIsLeftOutAndTheRunEndsFailedAfterTheOthers) {
  prepare237();
  // A row whose name would leave the device's folder, and one the device refuses to open.
  editFile(QStringLiteral("UPDATE tZefraResourceFiles SET Name = 'ISP/../boot.bin' WHERE Name = 'Isp2.bin'"));
  emptyDeviceFiles();
  files.failOpenOf(QStringLiteral("IDS3.txt"));
  messages->queueAnswer(ui::Answer::Yes);
  const auto [last, result] = run({kResources237});
  EXPECT_EQ(last, kFailed);
  const QString seen = messages->texts().join('|');
  EXPECT_TRUE(seen.contains(QStringLiteral("\"ISP/../boot.bin\""))) << seen.toStdString();
  EXPECT_TRUE(seen.contains(QStringLiteral("IDS3.txt"))) << seen.toStdString();
  EXPECT_EQ(files.contents(QString(), QStringLiteral("ISPRES01.BIN")), pattern(70000, 1));
  EXPECT_FALSE(writeOpens(requestsOf(203)).join(' ').contains(QStringLiteral("boot")));
  EXPECT_EQ(files.openFiles(), 0);
}

// A kept network file whose header names another size than it holds is not
// written: the access point keeps what it had, and the run ends failed.
TEST_F(DeviceFilesTest, AKeptNetworkFileThatIsNotWholeIsNotDownloaded) {
  prepare237();
  editFile(QStringLiteral("UPDATE tRtuNetCfgFile SET Data2 = substr(Data2, 1, 100)"));
  emptyDeviceFiles();
  messages->queueAnswer(ui::Answer::Yes);
  const auto [last, result] = run({31});
  EXPECT_EQ(last, kFailed);
  EXPECT_TRUE(messages->texts().join('|').contains(QStringLiteral("holds 65636 bytes where its header names 70000")))
      << messages->texts().join('|').toStdString();
  EXPECT_FALSE(files.hasFile(QString(), QStringLiteral("net.cfg")));
  EXPECT_FALSE(writeOpens(requestsOf(203)).contains(QStringLiteral("|net.cfg")));
}

TEST_F(DeviceFilesTest, AFailedBlockMidwayLeavesNoOpenHandle) {
  prepare237();
  emptyDeviceFiles();
  files.failWriteAt(5);
  messages->queueAnswer(ui::Answer::Yes);
  const auto [last, result] = run({31});
  EXPECT_EQ(last, kFailed);
  EXPECT_EQ(files.openFiles(), 0);
  EXPECT_TRUE(messages->texts().join('|').contains(QStringLiteral("net.cfg")));
}

// A long device file of the download shows its bytes written of the whole;
// Cancel, pressed by a person while it is written, stops after the block
// under way: a box names the file the device holds part-way and how much of
// it, the files after it are not opened, and the run ends cancelled.
TEST_F(DeviceFilesTest, CancelDuringADeviceFileSaysWhatTheDeviceHolds) {
  prepare237();
  emptyDeviceFiles();
  QStringList lines;
  bool pressed = false;
  QString last;
  ui::FormRef<frmDownloadConfiguration> shown;
  // The file line as the event loop shows it; Cancel pressed once the second file is under way.
  std::function<void()> watch = [&] {
    if (!shown || pressed) return;
    const QString line = shown->control<ui::Label>(QStringLiteral("Label"), 5).Caption();
    if (lines.isEmpty() || lines.last() != line) lines << line;
    if (line.startsWith(QStringLiteral("ISPRES01.BIN: "))) {
      pressed = true;
      testui::press(*shown, 1);
      return;
    }
    app::singleShot(1, watch);
  };
  messages->queueAnswer(ui::Answer::Yes);
  const qint16 result = download([&](frmDownloadConfiguration& f) {
    shown = ui::FormRef<frmDownloadConfiguration>(&f);
    app::singleShot(1, watch);
    tickAndDownload(f, {kResources237});
    last = status(f);
    shown = {};
  });
  ASSERT_TRUE(pressed) << lines.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(result, kDownloadCancelled);
  EXPECT_EQ(last, QStringLiteral("Download Configuration CANCELLED."));
  const QStringList first = lines.filter(QStringLiteral("IDS3.txt: "));
  ASSERT_FALSE(first.isEmpty()) << lines.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(first.last(), QStringLiteral("IDS3.txt: 65537 of 65537 bytes"));
  const qsizetype held = files.contents(QString(), QStringLiteral("ISPRES01.BIN")).size();
  EXPECT_GT(held, 0);
  EXPECT_LT(held, 70000);
  const QString seen = messages->texts().join('|');
  EXPECT_TRUE(seen.contains(QStringLiteral("The download was cancelled while the device file ISPRES01.BIN was "
                                           "written: the device holds %1 of its 70000 bytes")
                                .arg(held)))
      << seen.toStdString();
  EXPECT_EQ(files.contents(QString(), QStringLiteral("IDS3.txt")), pattern(65537, 3));
  EXPECT_FALSE(writeOpens(requestsOf(203)).contains(QStringLiteral("|Isp2.bin")));
  EXPECT_EQ(files.openFiles(), 0);
}

TEST_F(DeviceFilesTest, UserDisplaysGoInChunksAndOnlyThoseTheFileOffers) {
  const QByteArray with450 = pattern(450, 200);  // bytes above 127 among them
  const QByteArray big = pattern(70000, 7);
  prepare(QStringLiteral("960-download"), {}, {}, [&] {
    for (const auto& [slot, bytes] : std::vector<std::pair<int, QByteArray>>{
             {2, with450}, {5, big}, {7, QByteArray()}, {9, pattern(30, 1)}}) {
      userData->setDisplayKind(slot, 254);
      userData->setDisplayHead(slot, bytes);
    }
  });
  // Display 10 shows a point type the download leaves to the device.
  editFile(QStringLiteral("UPDATE tKivDisplay SET PointType = 240 WHERE DisplayNumber = 9"));
  EXPECT_EQ(rows(file, QStringLiteral("SELECT length(Data), length(Data2) FROM tKivDisplay WHERE DisplayNumber = 5")),
            (QList<QStringList>{{"65536", "4464"}}));
  userData->setDisplayHead(2, QByteArray());
  userData->setDisplayHead(5, QByteArray());
  userData->clearDisplayWrites();
  messages->queueAnswer(ui::Answer::Yes);
  const auto [last, result] = run({kUserDisplays960});
  EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(userData->displayHead(2) && userData->displayHead(5));
  EXPECT_EQ(*userData->displayHead(2), with450);
  EXPECT_EQ(*userData->displayHead(5), big);
  std::vector<kivsim::UserData::DisplayChunk> of2;
  std::set<int> written;
  for (const auto& c : userData->displayWrites()) {
    written.insert(c.slot);
    if (c.slot == 2) of2.push_back(c);
  }
  EXPECT_EQ(of2, (std::vector<kivsim::UserData::DisplayChunk>{{2, 450, 0, 220}, {2, 450, 220, 220}, {2, 450, 440, 10}}));
  EXPECT_EQ(written, (std::set<int>{2, 5}));
}

TEST_F(DeviceFilesTest, ARefusedDisplayEndsTheDisplaysAndTheRunFails) {
  prepare(QStringLiteral("960-download"), {}, {}, [&] {
    for (int slot : {2, 3}) {
      userData->setDisplayKind(slot, 254);
      userData->setDisplayHead(slot, pattern(300, slot));
    }
  });
  userData->clearDisplayWrites();
  userData->failDisplayWriteAt(1);
  messages->queueAnswer(ui::Answer::Yes);
  const auto [last, result] = run({kUserDisplays960});
  EXPECT_EQ(last, kFailed);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Download User Display 3 FAILED.")))
      << messages->texts().join('|').toStdString();
  for (const auto& c : userData->displayWrites()) EXPECT_EQ(c.slot, 2);
}

// The file's IEC 62591 module is point 3 of point type 139, the device's sits
// in slot 4: the network ID and the whole 128-bit join key go to device point 5.
TEST_F(DeviceFilesTest, TheIec62591SettingsFollowTheModuleIntoItsSlot) {
  prepare(QStringLiteral("960-network"));
  editFile(QStringLiteral("UPDATE tConfigData SET Value = '0' WHERE PointType = 139 AND Parameter = 0"));
  editFile(QStringLiteral("UPDATE tConfigData SET Value = '36' WHERE PointType = 139 AND PointNumber = 3 AND "
                          "Parameter = 0"));
  const std::vector<std::pair<int, quint32>> key = {
      {12, 1234}, {13, 0xFFFFFFFFu}, {14, 0x80000001u}, {15, 0xDEADBEEFu}, {16, 0x12345679u}};
  for (const auto& [parameter, value] : key)
    editFile(QStringLiteral("UPDATE tConfigData SET Value = '%1' WHERE PointType = 139 AND PointNumber = 3 AND "
                            "Parameter = %2")
                 .arg(value)
                 .arg(parameter));
  messages->queueAnswer(ui::Answer::Yes);
  const auto [last, result] = run({kIec960});
  EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
  for (const auto& [parameter, value] : key) {
    const QByteArray bytes = store->value(139, 4, parameter);
    const quint32 got = parameter == 12 ? qFromLittleEndian<quint16>(bytes.constData())
                                        : qFromLittleEndian<quint32>(bytes.constData());
    EXPECT_EQ(got, value) << "139." << parameter;
  }
  // Nothing else of point type 139 was written.
  for (const QString& w : listWrites(139))
    if (w != QLatin1String("|")) {
      EXPECT_TRUE(w.startsWith(QStringLiteral("5."))) << w.toStdString();
    }
}

TEST_F(DeviceFilesTest, NetworkModuleCasesThatWriteNothingOrFail) {
  prepare(QStringLiteral("960-network"));
  // A file without an IEC 62591 module: nothing read or written, no message.
  editFile(QStringLiteral("UPDATE tConfigData SET Value = '0' WHERE PointType = 139 AND Parameter = 0 AND "
                          "Value = '36'"));
  messages->queueAnswer(ui::Answer::Yes);
  auto [last, result] = run({kIec960});
  EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(listWrites(139).isEmpty());

  // The device refuses the RTU network module's settings: the message, and the run ends failed.
  settle();
  sim->setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    if (opcode == 181 && data.size() > 1 && static_cast<std::uint8_t>(data[1]) == 139)
      return kivsim::Fault{kivsim::FaultKind::ErrorReply, 3};
    return std::nullopt;
  });
  messages->queueAnswer(ui::Answer::Yes);
  std::tie(last, result) = run({kRtu960});
  sim->setFaultChooser({});
  EXPECT_EQ(last, kFailed);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Write RTU Network module parameters to device FAILED.")))
      << messages->texts().join('|').toStdString();
}

// Device type 10 finds its modules through its configuration tree: the
// file's modules (slots 4 and 5) go to the slots the device's tree shows
// them in; a device whose tree shows neither gets nothing.
TEST_F(DeviceFilesTest, A237WritesItsModulesWhereItsTreeShowsThem) {
  prepare(QStringLiteral("237-network"));
  // The file's IEC 62591 module moves from slot 4 to slot 1 in the device.
  setNumber(20, 4, 0, 0);
  setNumber(20, 1, 0, 36);
  // The tree and its module lookup as the program installs them.
  composition::installTreeServices();
  QMdiArea area;
  auto tree = std::make_shared<frmConfigTree>(&area);
  view->ConfigTree(tree);
  tree->mView(view);
  tree->Caption(QStringLiteral("Device"));
  tree->BuildTree();
  ASSERT_EQ(view->ModuleType(1), 36);
  ASSERT_EQ(view->ModuleType(5), 43);
  const auto pointsWritten = [this] {
    QStringList points;
    for (const QString& w : listWrites(20))
      if (w != QLatin1String("|")) points << w.section(QLatin1Char('='), 0, 0);
    return points;
  };
  settle();
  messages->queueAnswer(ui::Answer::Yes);
  auto [last, result] = run({30, 31});
  EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(pointsWritten(), (QStringList{"2.11", "2.12", "2.13", "2.14", "2.22", "6.11", "6.12", "6.13", "6.14"}));

  view->ModuleSlots() = {};  // a device whose tree shows no module
  settle();
  messages->queueAnswer(ui::Answer::Yes);
  std::tie(last, result) = run({30, 31});
  EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(pointsWritten().isEmpty()) << pointsWritten().join(' ').toStdString();
  EXPECT_TRUE(messages->texts().filter(QStringLiteral("IEC62591")).isEmpty());
}

// Device type 8 from firmware 2.00: before its first I/O point type, the
// file's configurable I/O bits 0 to 5 go into the device's byte, followed by
// the warm start and the reconnect; an equal byte writes nothing.
TEST_F(DeviceFilesTest, TheConfigurableIoOfA233GoesBeforeItsIoPoints) {
  prepare(QStringLiteral("233-io"));
  constexpr int kAnalogInputs = 2;
  struct Case {
    int device, file, expected;
    bool written;
  };
  for (const Case& c : {Case{0xC5, 0x0A, 0xCA, true}, Case{0xC5, 0xC5, 0xC5, false}}) {
    SCOPED_TRACE(c.file);
    setNumber(13, 0, 26, c.device);
    editFile(QStringLiteral("UPDATE tConfigData SET Value = '%1' WHERE PointType = 13 AND PointNumber = 1 AND "
                            "Parameter = 26")
                 .arg(c.file));
    settle();
    const int restarts = device->restartCount();
    messages->queueAnswer(ui::Answer::Yes);
    const auto [last, result] = run({kAnalogInputs});
    EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(static_cast<std::uint8_t>(store->value(13, 0, 26).at(0)), c.expected);
    const QString writes = listWrites(13).join(' ');
    EXPECT_EQ(writes.contains(QStringLiteral("1.26=")), c.written) << writes.toStdString();
    EXPECT_EQ(writes.contains(QStringLiteral("1.16=1")), c.written) << writes.toStdString();
    // The warm start of the configurable I/O (a 233's download ends without one of its own).
    EXPECT_EQ(device->restartCount() - restarts, c.written ? 1 : 0);
  }
}

// A Kiv960 from "1.50" to "2.02" takes its keypad display image back; an
// image of one byte is not offered.
TEST_F(DeviceFilesTest, TheKeypadDisplayOfAKiv960OfItsVersions) {
  constexpr int kKeypadDisplay = 37;
  keypad.setDefinition(pattern(700, 3));
  // No data logger segments: the item is the keypad display's.
  prepare(QStringLiteral("960-2.00"), {}, {}, [this] { device->setNumPoints(156, 0); });
  EXPECT_EQ(rows(file, QStringLiteral("SELECT length(Data) FROM tKivKeypadDisplay")), (QList<QStringList>{{"700"}}));
  keypad.setDefinition(QByteArray());
  messages->queueAnswer(ui::Answer::Yes);
  const auto [last, result] = run({kKeypadDisplay});
  EXPECT_EQ(last, kCompleted) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(keypad.definition(), pattern(700, 3));

  editFile(QStringLiteral("UPDATE tKivKeypadDisplay SET Data = X'01'"));
  download([&](frmDownloadConfiguration& f) { EXPECT_FALSE(f.item(kKeypadDisplay)->Enabled()); });
}
