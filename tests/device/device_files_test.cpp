// Files of the device's own file system and transaction history against the
// simulated device: the request layouts, the block loop of a file read with
// its local file written whole or not at all, and the refusals.
#include "device_fixture.h"
#include "device/kiv_file_requests.h"

#include "sim_files.h"

#include <QBuffer>

using namespace devicetest;

namespace {

const QString kFolder = QStringLiteral("/flash/data/");
const QString kName = QStringLiteral("LIQUID01.CFX");  // 12 characters

class DeviceFiles : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    kivsim::installFileHandlers(*device, files);
  }

  // The data bytes of every request of an opcode and function, in order.
  QList<QByteArray> requestData(int opcode, int function) const {
    QList<QByteArray> out;
    for (const QByteArray& r : requests()) {
      const QByteArray d = r.mid(frame::kPosData, static_cast<std::uint8_t>(r[frame::kPosDataLength]));
      if (static_cast<std::uint8_t>(r[frame::kPosOpcode]) == opcode && !d.isEmpty() && d[0] == function) out << d;
    }
    return out;
  }

  static quint32 offsetOf(const QByteArray& readData) {
    quint32 v = 0;
    for (int b = 0; b < 4; ++b) v |= quint32(static_cast<std::uint8_t>(readData[5 + b])) << (8 * b);
    return v;
  }

  static QByteArray contents(int size) {
    QByteArray out;
    for (int i = 0; i < size; ++i) out.append(static_cast<char>((i * 7 + 3) & 0xFF));
    return out;
  }

  kivsim::DeviceFiles files;
};

TEST_F(DeviceFiles, OpenFillsThePathAndNameFieldsWithZeros) {
  files.setFile(kFolder, kName, contents(10));
  const QString descriptor = kiv->as<KivFileRequests>()->GeneralFileTransfer_1(kFolder, kName, 3);
  ASSERT_EQ(descriptor.size(), 4);
  ASSERT_EQ(requests().size(), 1);
  const QByteArray frame = requests().first();
  ASSERT_EQ(frame.size(), 133 + 2);
  EXPECT_EQ(static_cast<std::uint8_t>(frame[4]), 203);
  EXPECT_EQ(static_cast<std::uint8_t>(frame[5]), 127);
  EXPECT_EQ(frame[6], 1);
  EXPECT_EQ(frame[7], 3);
  EXPECT_EQ(frame.mid(8, 12), kFolder.toLatin1());
  EXPECT_EQ(frame.mid(20, 88), QByteArray(88, '\0'));
  EXPECT_EQ(frame.mid(108, 12), kName.toLatin1());
  EXPECT_EQ(frame.mid(120, 13), QByteArray(13, '\0'));

  // The descriptor goes back byte for byte.
  sim->clearRequests();
  EXPECT_TRUE(kiv->as<KivFileRequests>()->GeneralFileTransfer_4(descriptor));
  const QList<QByteArray> close = requestData(203, 4);
  ASSERT_EQ(close.size(), 1);
  EXPECT_EQ(close.first(), bytes({4, 0xC4, 0xB3, 0xA2, 0x01}));
  EXPECT_EQ(files.openFiles(), 0);
}

TEST_F(DeviceFiles, AReadAppendsTheWholeFileOrNothing) {
  struct Case {
    const char* name;
    int size;
    int block;
    int failReadAt;  // -1: none
    QList<quint32> offsets;
    bool whole;
  };
  // A block carries at most 234 bytes: 20 header bytes and the CRC fill the rest of a 256-byte frame.
  const Case cases[] = {
      {"490 bytes in blocks of 234, 234 and 22", 490, 234, -1, {0, 234, 468}, true},
      {"490 bytes in blocks of 200, 200 and 90", 490, 200, -1, {0, 200, 400}, true},
      {"one block", 17, 234, -1, {0}, true},
      {"an empty file", 0, 234, -1, {0}, true},
      {"the second block fails", 490, 234, 1, {0, 234}, false},
      {"the first block fails", 490, 234, 0, {0}, false},
      {"the last block fails", 490, 234, 2, {0, 234, 468}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files.setFile(kFolder, kName, contents(c.size));
    files.setBlockSize(c.block);
    files.failReadAt(-1);
    const QString descriptor = kiv->as<KivFileRequests>()->GeneralFileTransfer_1(kFolder, kName, 0);
    ASSERT_EQ(descriptor.size(), 4);
    files.failReadAt(c.failReadAt);
    sim->clearRequests();

    QByteArray local("kept");
    QBuffer file(&local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    EXPECT_EQ(kiv->as<KivFileRequests>()->GeneralFileTransfer_2(descriptor, file), c.whole);
    file.close();
    QList<quint32> offsets;
    for (const QByteArray& d : requestData(203, 2)) offsets << offsetOf(d);
    EXPECT_EQ(offsets, c.offsets);
    EXPECT_EQ(local, c.whole ? QByteArray("kept") + contents(c.size) : QByteArray("kept"));
    EXPECT_TRUE(kiv->as<KivFileRequests>()->GeneralFileTransfer_4(descriptor));
  }
}

TEST_F(DeviceFiles, SizesAndBlockCountsFromTheDeviceAreBounded) {
  struct Case {
    const char* name;
    qint64 reportedSize;
    bool emptyBlocks;
    int requests;
  };
  const Case cases[] = {
      {"a size beyond the largest file", 0xFFFFFFFFll, false, 1},
      {"blocks without bytes before the end", -1, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files.setFile(kFolder, kName, contents(100));
    files.reportSize(c.reportedSize);
    files.sendEmptyBlocks(c.emptyBlocks);
    const QString descriptor = kiv->as<KivFileRequests>()->GeneralFileTransfer_1(kFolder, kName, 0);
    sim->clearRequests();
    messages->clear();
    QByteArray local;
    QBuffer file(&local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_FALSE(kiv->as<KivFileRequests>()->GeneralFileTransfer_2(descriptor, file));
    EXPECT_TRUE(local.isEmpty());
    EXPECT_EQ(requestData(203, 2).size(), c.requests);
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_EQ(messages->messages.front().icon, ui::Icon::Critical);
    EXPECT_TRUE(messages->texts().first().contains(QStringLiteral("\n  Description: ")));
    files.reportSize(-1);
    files.sendEmptyBlocks(false);
  }
}

TEST_F(DeviceFiles, OpenCloseAndDeleteAnswerWhatTheDeviceDid) {
  files.setFile(kFolder, kName, contents(5));
  EXPECT_TRUE(kiv->as<KivFileRequests>()->GeneralFileTransfer_1(kFolder, QStringLiteral("NOSUCH.CFX"), 0).isEmpty());
  EXPECT_FALSE(kiv->as<KivFileRequests>()->GeneralFileTransfer_4(QStringLiteral("abcd")));
  EXPECT_FALSE(kiv->as<KivFileRequests>()->GeneralFileTransfer_5(kFolder, QStringLiteral("NOSUCH.CFX")));
  sim->clearRequests();
  EXPECT_TRUE(kiv->as<KivFileRequests>()->GeneralFileTransfer_5(kFolder, kName));
  EXPECT_FALSE(files.hasFile(kFolder, kName));
  const QByteArray frame = requests().first();
  ASSERT_EQ(frame.size(), 132 + 2);
  EXPECT_EQ(static_cast<std::uint8_t>(frame[5]), 126);
  EXPECT_EQ(frame[6], 5);
  EXPECT_EQ(frame.mid(7, 12), kFolder.toLatin1());
  EXPECT_EQ(frame.mid(19, 88), QByteArray(88, '\0'));
  EXPECT_EQ(frame.mid(107, 12), kName.toLatin1());
  EXPECT_EQ(frame.mid(119, 13), QByteArray(13, '\0'));
  EXPECT_TRUE(messages->texts().isEmpty()) << "a refusal by the device is no run-time failure";
}

TEST_F(DeviceFiles, FieldsThatDoNotFitAreReportedWithoutARequest) {
  struct Case {
    QString path, name;
  };
  const Case cases[] = {{QString(101, QLatin1Char('p')), kName}, {kFolder, QString(26, QLatin1Char('n'))}};
  for (const Case& c : cases) {
    messages->clear();
    EXPECT_TRUE(kiv->as<KivFileRequests>()->GeneralFileTransfer_1(c.path, c.name, 0).isEmpty());
    EXPECT_FALSE(kiv->as<KivFileRequests>()->GeneralFileTransfer_5(c.path, c.name));
    EXPECT_EQ(messages->messages.size(), 2u);
    for (const QString& text : messages->texts()) EXPECT_TRUE(text.contains(QStringLiteral("\nError #  5\n"))) << qPrintable(text);
  }
  // The longest fields that fit.
  files.setFile(QString(100, QLatin1Char('p')), QString(25, QLatin1Char('n')), contents(1));
  EXPECT_EQ(kiv->as<KivFileRequests>()->GeneralFileTransfer_1(QString(100, QLatin1Char('p')), QString(25, QLatin1Char('n')), 0).size(), 4);
  EXPECT_TRUE(requests().size() == 1);
}

TEST_F(DeviceFiles, TransactionsAreListedAndReadWithTheirLayouts) {
  files.setTransaction(2, 1, QByteArray("first"));
  files.setTransaction(2, 2, QByteArray("second transaction"));
  files.setTransaction(2, 3, QByteArray("third"));

  ASSERT_EQ(kiv->as<KivFileRequests>()->ListTransactions(2, 1, rx, rxLen), 0);
  EXPECT_EQ(requestData(206, 1), QList<QByteArray>{bytes({1, 2, 1, 0})});
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rx.data()) + 6, 7), bytes({1, 2, 2, 2, 0, 3, 0}));

  ASSERT_EQ(kiv->as<KivFileRequests>()->ReadTransaction(2, 2, 7, rx, rxLen), 0);
  EXPECT_EQ(requestData(206, 2), QList<QByteArray>{bytes({2, 2, 2, 0, 7, 0})});
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rx.data()) + 10, 11), QByteArray("transaction"));

  sim->clearRequests();
  EXPECT_EQ(kiv->as<KivFileRequests>()->ReadTransaction(2, 0, 0, rx, rxLen), -1);
  EXPECT_EQ(kiv->as<KivFileRequests>()->ReadTransaction(2, -4, 0, rx, rxLen), -1);
  EXPECT_TRUE(requests().isEmpty());
  EXPECT_NE(kiv->as<KivFileRequests>()->ReadTransaction(7, 1, 0, rx, rxLen), 0) << "a segment the device does not have";
}

TEST_F(DeviceFiles, ASegmentOutsideAByteIsReported) {
  for (const int segment : {256, -1}) {
    messages->clear();
    EXPECT_EQ(kiv->as<KivFileRequests>()->ListTransactions(segment, 0, rx, rxLen), kExchangeNoResponse) << "a failure, never 0";
    ASSERT_EQ(messages->messages.size(), 1u) << segment;
    EXPECT_TRUE(messages->texts().first().contains(QStringLiteral("\nError #  6\n")));
  }
  EXPECT_TRUE(requests().isEmpty());
}

TEST_F(DeviceFiles, ATransactionReadWithAFieldOutOfRangeIsReportedAndSendsNothing) {
  const struct {
    int segment;
    qint32 number, offset;
  } cases[] = {{256, 1, 0}, {2, 65536, 0}, {2, 1, 65536}, {2, 1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.segment << " " << c.number << " " << c.offset);
    messages->clear();
    EXPECT_EQ(kiv->as<KivFileRequests>()->ReadTransaction(c.segment, c.number, c.offset, rx, rxLen), kExchangeNoResponse);
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_TRUE(messages->texts().first().contains(QStringLiteral("\nError #  6\n")));
  }
  EXPECT_TRUE(requests().isEmpty());
}

TEST_F(DeviceFiles, AFailedTransactionReadIsNeverASuccess) {
  struct Case { int segment; qint32 number; qint32 offset; };
  for (const Case c : {Case{256, 1, 0}, Case{2, 70000, 0}, Case{2, 1, -1}}) {
    messages->clear();
    EXPECT_EQ(kiv->as<KivFileRequests>()->ReadTransaction(c.segment, c.number, c.offset, rx, rxLen), kExchangeNoResponse)
        << c.segment << " " << c.number << " " << c.offset;
    EXPECT_EQ(messages->messages.size(), 1u);
  }
  EXPECT_TRUE(requests().isEmpty());
}

}  // namespace
