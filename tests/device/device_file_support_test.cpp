// The device file services of a view against the simulated device's file
// system: the folder listing (its path by device family, its pages, replies
// that do not add up and failed exchanges, each given back as its failure,
// nothing shown) and open, read and close of a listed file with an empty path.
#include "device/device_opcodes.h"
#include "device_fixture.h"

#include "sim_files.h"

#include "common/config_source_double.h"

#include "device/device_file_support.h"
#include "runtime/ansi.h"
#include "runtime/error.h"
#include "runtime/failure.h"
#include "runtime/line_break.h"
#include "ui/controls.h"

#include <QBuffer>
#include <optional>

using namespace devicetest;

namespace {

const QString kFailed = QStringLiteral("Read Device Directory Contents FAILED");
const QString kErrorPlace = QStringLiteral("DeviceReadDirectory Error ");

class DeviceFileSupportTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    kivsim::installFileHandlers(*device, files);
  }

  void useDeviceType(std::uint8_t kivType) {
    setUpDevice(kivType);
    kivsim::installFileHandlers(*device, files);
  }

  // The data bytes of every request of opcode 203 with this function, in order.
  QList<QByteArray> requestData(int function) const {
    QList<QByteArray> out;
    for (const QByteArray& r : requests()) {
      const QByteArray d = r.mid(frame::kPosData, static_cast<std::uint8_t>(r[frame::kPosDataLength]));
      if (static_cast<std::uint8_t>(r[frame::kPosOpcode]) == 203 && !d.isEmpty() && d[0] == function) out << d;
    }
    return out;
  }

  QList<int> listingIndexes() const {
    QList<int> out;
    for (const QByteArray& d : requestData(6)) out << static_cast<std::uint8_t>(d[101]);
    return out;
  }

  static QByteArray contents(int size) {
    QByteArray out;
    for (int i = 0; i < size; ++i) out.append(static_cast<char>((i * 11 + 5) & 0xFF));
    return out;
  }

  kivsim::DeviceFiles files;
};

TEST_F(DeviceFileSupportTest, TheListingSendsTheFolderOfTheDeviceFamily) {
  struct Case {
    std::uint8_t kivType;
    const char* folder;
    const char* sent;
  };
  const Case cases[] = {
      {6, "", "flash/data/"},           {11, "", "flash/data/"},
      {15, "", "flash/data/"},          {10, "", "root/"},
      {2, "", "root/"},                 {6, "flash/data/", ""},
      {6, "/flash/data/logs/", "logs/"}, {10, "root/user/", "user/"},
      {10, "flash/data/", "root/"},     {6, "other/", "flash/data/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kivType) + " " + c.folder);
    useDeviceType(c.kivType);
    EXPECT_TRUE(DeviceFileSupport::DeviceReadDirectory(view.get(), QString::fromLatin1(c.folder)));
    ASSERT_EQ(requests().size(), 1);
    const QByteArray frame = requests().first();
    ASSERT_EQ(frame.size(), 108 + 2);
    EXPECT_EQ(static_cast<std::uint8_t>(frame[4]), 203);
    EXPECT_EQ(static_cast<std::uint8_t>(frame[5]), 102);
    EXPECT_EQ(frame[6], 6);
    const QByteArray sent(c.sent);
    EXPECT_EQ(frame.mid(7, sent.size()), sent);
    EXPECT_EQ(frame.mid(7 + sent.size(), 100 - sent.size()), QByteArray(100 - sent.size(), '\0'));
    EXPECT_EQ(frame[107], 0) << "the first request asks from entry 0";
    EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('|').toStdString();
  }
}

TEST_F(DeviceFileSupportTest, TheListingFollowsTheDevicesPages) {
  const QStringList all{"a.cfg", "d1.sfp", "d12.sfp", "d2.sfp", "log.txt", "net.cfg", "z.bin"};
  for (const QString& name : all) files.setFile(QString(), name, contents(3));
  files.setFile(QStringLiteral("/flash/data/other/"), QStringLiteral("hidden.txt"), contents(1));
  struct Case {
    int page;
    QList<int> indexes;
  };
  // The folder comes first, as "/other".
  const Case cases[] = {{255, {0}}, {3, {0, 3, 6}}, {1, {0, 1, 2, 3, 4, 5, 6, 7}}, {8, {0}}, {6, {0, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    files.setListPage(c.page);
    sim->clearRequests();
    const rt::Result<QStringList> names = DeviceFileSupport::DeviceReadDirectory(view.get(), QString());
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, QStringList{QStringLiteral("/other")} + all) << "in the device's order";
    EXPECT_EQ(listingIndexes(), c.indexes);
  }
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('|').toStdString();
}

TEST_F(DeviceFileSupportTest, AFolderLargerThanOneFrameIsListedInSeveralReplies) {
  // 20 names of 24 characters: 9 of them and their 0 bytes fill a reply.
  QStringList all;
  for (int i = 0; i < 20; ++i) all << QStringLiteral("soft-point-description%1").arg(i, 2, 10, QLatin1Char('0'));
  for (const QString& name : all) files.setFile(QStringLiteral("/flash/data/"), name, contents(1));
  const rt::Result<QStringList> names = DeviceFileSupport::DeviceReadDirectory(view.get(), QString());
  ASSERT_TRUE(names);
  EXPECT_EQ(*names, all);
  EXPECT_EQ(listingIndexes(), (QList<int>{0, 9, 18}));
}

TEST_F(DeviceFileSupportTest, RepliesThatDoNotAddUpFailWithTheirReason) {
  auto reply = [](std::initializer_list<int> head, const QByteArray& tail = {}) { return bytes(head) + tail; };
  struct Case {
    const char* name;
    QList<QByteArray> replies;
    bool listed;
    QStringList names;
    QList<int> indexes;
    const char* reason = "";
  };
  const Case cases[] = {
      {"no entry header", {reply({6})}, false, {}, {0}, "The reply holds no directory entries."},
      {"an empty reply", {QByteArray()}, false, {}, {0}, "The reply holds no directory entries."},
      {"more entries announced, none sent",
       {reply({6, 1, 0})},
       false,
       {},
       {0},
       "The device announces further entries but sends none."},
      {"the start index would pass a byte",
       {reply({6, 1, 200}, QByteArray("a\0", 2)), reply({6, 1, 100}, QByteArray("b\0", 2))},
       false,
       {},
       {0, 200},
       "The folder holds more than 255 entries."},
      {"the last index a byte holds",
       {reply({6, 1, 255}, QByteArray("a\0", 2)), reply({6, 0, 1}, QByteArray("z\0", 2))},
       true,
       {"a", "z"},
       {0, 255}},
      {"a count of 0 delivers no names", {reply({6, 0, 0}, QByteArray("x\0", 2))}, true, {}, {0}},
      {"characters after the last 0 are dropped",
       {reply({6, 0, 3}, QByteArray("a\0/sub\0b\0c", 10))},
       true,
       {"a", "/sub", "b"},
       {0}},
      {"the count, not the names found, moves the index",
       {reply({6, 1, 5}, QByteArray("a\0", 2)), reply({6, 0, 1}, QByteArray("b\0", 2))},
       true,
       {"a", "b"},
       {0, 5}},
      {"a name in the ANSI code page", {reply({6, 0, 1}, QByteArray("\x80uro\0", 5))}, true, {"\u20acuro"}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files.queueListingReplies(c.replies);
    sim->clearRequests();
    messages->clear();
    const rt::Result<QStringList> names = DeviceFileSupport::DeviceReadDirectory(view.get(), QString());
    EXPECT_EQ(names.has_value(), c.listed);
    if (names) {
      EXPECT_EQ(*names, c.names);
    }
    EXPECT_EQ(listingIndexes(), c.indexes);
    if (!c.listed) {
      ASSERT_TRUE(names.failure());
      EXPECT_EQ(names.failure()->kind, rt::FailureKind::BadReply);
      EXPECT_EQ(names.failure()->sentence, kFailed + rt::kCrLf + QString::fromLatin1(c.reason));
    }
    EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('|').toStdString();
  }
}

TEST_F(DeviceFileSupportTest, AFailedExchangeFailsTheListingInItsOwnWords) {
  for (const char* name : {"a", "b", "c", "d", "e"}) files.setFile(QString(), QString::fromLatin1(name), contents(1));
  files.setListPage(2);
  gComm().TotalTimeoutConstant(0.3f);
  gComm().NumRetries(0);
  struct Case {
    const char* name;
    int failFrom;
    std::optional<kivsim::FaultKind> fault;
  };
  const Case cases[] = {
      {"the device refuses the first page", 0, std::nullopt},
      {"the device refuses the second page", 2, std::nullopt},
      {"the device refuses the last page", 4, std::nullopt},
      {"an oversize reply", -1, kivsim::FaultKind::OversizeReply},
      {"a cut reply", -1, kivsim::FaultKind::ShortReply},
      {"no reply", -1, kivsim::FaultKind::NoReply},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files.failListingFrom(c.failFrom);
    if (c.fault) sim->injectFault({*c.fault});
    messages->clear();
    const rt::Result<QStringList> names = DeviceFileSupport::DeviceReadDirectory(view.get(), QString());
    EXPECT_FALSE(names) << "no part of a listing passes for the folder";
    ASSERT_TRUE(names.failure());
    EXPECT_EQ(names.failure()->sentence, kFailed);
    EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('|').toStdString();
    sim->clearFaults();
  }
}

TEST_F(DeviceFileSupportTest, AViewWithoutADeviceFailsWithoutARequest) {
  testsupport::ConfigSourceDouble file;
  TestView fileView(&file, data.get(), 6);
  const rt::Result<QStringList> fromFile = DeviceFileSupport::DeviceReadDirectory(&fileView, QString());
  const rt::Result<QStringList> fromNone = DeviceFileSupport::DeviceReadDirectory(nullptr, QString());
  ASSERT_TRUE(fromFile.failure());
  ASSERT_TRUE(fromNone.failure());
  // A view that answers no device request is the program's fault, told with its report.
  EXPECT_EQ(fromFile.failure()->kind, rt::FailureKind::Program);
  EXPECT_TRUE(fromFile.failure()->sentence.startsWith(kErrorPlace + QStringLiteral("438\n")))
      << fromFile.failure()->sentence.toStdString();
  EXPECT_EQ(fromNone.failure()->sentence,
            kFailed + rt::kCrLf + QStringLiteral("There is no device to reach through this view."));
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('|').toStdString();
  QBuffer local;
  local.open(QIODevice::WriteOnly);
  EXPECT_FALSE(DeviceFileSupport::DeviceReadFile(&fileView, QStringLiteral("abcd"), local));
  EXPECT_FALSE(DeviceFileSupport::DeviceCloseFile(&fileView, QStringLiteral("abcd")));
  EXPECT_TRUE(messages->messages.empty()) << "reading and closing say nothing of their own";
  EXPECT_TRUE(requests().isEmpty());
}

TEST_F(DeviceFileSupportTest, AListedFileIsOpenedWithAnEmptyPathReadWholeAndClosed) {
  useDeviceType(10);
  files.setFile(QStringLiteral("root/"), QStringLiteral("d3.sfp"), contents(500));
  files.setBlockSize(200);
  const rt::Result<QStringList> listed = DeviceFileSupport::DeviceReadDirectory(view.get(), QString());
  ASSERT_TRUE(listed);
  const QStringList names = *listed;
  ASSERT_EQ(names, QStringList{QStringLiteral("d3.sfp")});
  sim->clearRequests();

  const QString handle = DeviceFileSupport::DeviceOpenFile(view.get(), QString(), names.first(), 0);
  ASSERT_EQ(handle.size(), 4);
  const QList<QByteArray> open = requestData(1);
  ASSERT_EQ(open.size(), 1);
  EXPECT_EQ(open.first().size(), 127);
  EXPECT_EQ(open.first()[1], 0) << "mode 0 reads";
  EXPECT_EQ(open.first().mid(2, 100), QByteArray(100, '\0')) << "the empty path";
  EXPECT_EQ(open.first().mid(102, 6), QByteArray("d3.sfp"));

  QByteArray local("kept");
  QBuffer file(&local);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
  ui::ProgressBar progress(nullptr);
  EXPECT_TRUE(DeviceFileSupport::DeviceReadFile(view.get(), handle, file, &progress));
  file.close();
  EXPECT_EQ(local, QByteArray("kept") + contents(500));
  EXPECT_EQ(progress.Max(), 500);
  EXPECT_EQ(progress.Value(), 500);
  QList<quint32> offsets;
  for (const QByteArray& d : requestData(2)) {
    EXPECT_EQ(d.mid(1, 4), rt::toAnsi(handle));
    offsets << (quint32(std::uint8_t(d[5])) | quint32(std::uint8_t(d[6])) << 8 | quint32(std::uint8_t(d[7])) << 16 |
                quint32(std::uint8_t(d[8])) << 24);
  }
  EXPECT_EQ(offsets, (QList<quint32>{0, 200, 400}));

  EXPECT_TRUE(DeviceFileSupport::DeviceCloseFile(view.get(), handle));
  EXPECT_EQ(files.openFiles(), 0);
  EXPECT_EQ(requestData(4).value(0), QByteArray(1, 4) + rt::toAnsi(handle));
  EXPECT_FALSE(DeviceFileSupport::DeviceCloseFile(view.get(), handle)) << "closed already";
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('|').toStdString();
}

TEST_F(DeviceFileSupportTest, OpenSendsTheNameCutAndRefusesALongPath) {
  const QString name25(25, QLatin1Char('n'));
  files.setFile(QString(), name25, contents(2));
  EXPECT_EQ(DeviceFileSupport::DeviceOpenFile(view.get(), QString(), name25 + QStringLiteral("12345"), 0).size(), 4);
  ASSERT_EQ(requestData(1).size(), 1);
  EXPECT_EQ(requestData(1).first().mid(102, 25), name25.toLatin1()) << "no 0 byte after a full field";

  files.setFile(QString(100, QLatin1Char('p')), QStringLiteral("x"), contents(2));
  EXPECT_EQ(DeviceFileSupport::DeviceOpenFile(view.get(), QString(100, QLatin1Char('p')), QStringLiteral("x"), 0).size(),
            4);
  sim->clearRequests();
  EXPECT_THROW(DeviceFileSupport::DeviceOpenFile(view.get(), QString(101, QLatin1Char('p')), QStringLiteral("x"), 0),
               rt::Error);
  EXPECT_TRUE(requests().isEmpty());
  EXPECT_TRUE(DeviceFileSupport::DeviceOpenFile(view.get(), QString(), QStringLiteral("missing.sfp"), 0).isEmpty());
  EXPECT_TRUE(messages->messages.empty()) << "a refused open is no message of its own";
}

TEST_F(DeviceFileSupportTest, AReadThatDoesNotAddUpWritesNothingAndSaysNothing) {
  struct Case {
    const char* name;
    int failReadAt;
    qint64 reportedSize;
    bool emptyBlocks;
    std::optional<kivsim::FaultKind> fault;
  };
  const Case cases[] = {
      {"the second block is refused", 1, -1, false, std::nullopt},
      {"a size beyond the largest file", -1, 0xFFFFFFFFll, false, std::nullopt},
      {"blocks without bytes before the end", -1, -1, true, std::nullopt},
      {"a cut block reply", -1, -1, false, kivsim::FaultKind::ShortReply},
  };
  gComm().TotalTimeoutConstant(0.3f);
  gComm().NumRetries(0);
  files.setFile(QString(), QStringLiteral("d1.sfp"), contents(300));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString handle = DeviceFileSupport::DeviceOpenFile(view.get(), QString(), QStringLiteral("d1.sfp"), 0);
    ASSERT_EQ(handle.size(), 4);
    files.failReadAt(c.failReadAt);
    files.reportSize(c.reportedSize);
    files.sendEmptyBlocks(c.emptyBlocks);
    if (c.fault) sim->injectFault({*c.fault});
    messages->clear();
    QByteArray local;
    QBuffer file(&local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_FALSE(DeviceFileSupport::DeviceReadFile(view.get(), handle, file));
    EXPECT_TRUE(local.isEmpty());
    EXPECT_TRUE(DeviceFileSupport::DeviceCloseFile(view.get(), handle));
    files.failReadAt(-1);
    files.reportSize(-1);
    files.sendEmptyBlocks(false);
    sim->clearFaults();
    for (const QString& text : messages->texts())
      EXPECT_FALSE(text.contains(QStringLiteral("Device"))) << "no message of the read's own: " << text.toStdString();
  }
  // A handle that is not 4 characters sends nothing.
  sim->clearRequests();
  QBuffer none;
  none.open(QIODevice::WriteOnly);
  EXPECT_FALSE(DeviceFileSupport::DeviceReadFile(view.get(), QStringLiteral("abc"), none));
  EXPECT_FALSE(DeviceFileSupport::DeviceCloseFile(view.get(), QString()));
  EXPECT_TRUE(requests().isEmpty());
}

// A block's reply that comes after the link's time-out, with the link's
// retries on: the retry's answer and the late one answer the same block, and
// whichever comes second, while the next block is asked for, is dropped, never
// taken for that block. The file arrives whole and in order.
TEST_F(DeviceFileSupportTest, ALateBlockIsNeverTakenForTheNextOne) {
  gComm().TotalTimeoutConstant(0.3f);
  gComm().NumRetries(2);
  files.setBlockSize(100);
  files.setFile(QString(), QStringLiteral("d2.sfp"), contents(450));
  for (int late : {0, 1, 3}) {
    SCOPED_TRACE("late block " + std::to_string(late));
    const QString handle = DeviceFileSupport::DeviceOpenFile(view.get(), QString(), QStringLiteral("d2.sfp"), 0);
    ASSERT_EQ(handle.size(), 4);
    // The block at `late` is answered late, once; the others in time.
    auto done = std::make_shared<bool>(false);
    sim->setFaultChooser([late, done](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
      if (*done || opcode != opcode::kFiles || data.size() != 9 || data[0] != 2) return std::nullopt;
      const quint32 offset = quint32(static_cast<std::uint8_t>(data[5])) | quint32(static_cast<std::uint8_t>(data[6])) << 8;
      if (offset != quint32(late * 100)) return std::nullopt;
      *done = true;
      return kivsim::Fault{kivsim::FaultKind::LateReply, 0, 450, {}};
    });
    QByteArray local;
    QBuffer file(&local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const bool read = DeviceFileSupport::DeviceReadFile(view.get(), handle, file);
    file.close();
    if (read) EXPECT_EQ(local, contents(450));
    else EXPECT_TRUE(local.isEmpty());
    EXPECT_TRUE(read) << messages->texts().join(QLatin1Char('|')).toStdString();
    sim->setFaultChooser({});
    EXPECT_TRUE(DeviceFileSupport::DeviceCloseFile(view.get(), handle));
  }
}

}  // namespace
