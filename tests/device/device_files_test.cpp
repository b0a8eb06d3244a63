// Files of the device's own file system through a view, and the
// transaction history, against the simulated device: the request layouts
// byte for byte, the block loop of a file read with its local file written
// whole or not at all, delete, file size and space with their refusals
// before sending and the replies that do not hold what they must.
#include "device_fixture.h"
#include "device/device_file_support.h"
#include "device/kiv_file_requests.h"

#include "sim_files.h"

#include "runtime/error.h"

#include <QBuffer>
#include <array>
#include <functional>
#include <limits>
#include <optional>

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

  // The frame of a delete or size request: the function, the path and the
  // name in their zero-filled fields, the CRC behind.
  static void expectNameRequest(const QByteArray& frame, int function, const QByteArray& path, const QByteArray& name) {
    ASSERT_EQ(frame.size(), 132 + 2);
    EXPECT_EQ(static_cast<std::uint8_t>(frame[4]), 203);
    EXPECT_EQ(static_cast<std::uint8_t>(frame[5]), 126);
    EXPECT_EQ(frame[6], function);
    EXPECT_EQ(frame.mid(7, 100), path + QByteArray(100 - path.size(), '\0'));
    EXPECT_EQ(frame.mid(107, 25), name + QByteArray(25 - name.size(), '\0'));
  }

  QString open(const QString& path, const QString& name, int mode = 0) {
    return DeviceFileSupport::DeviceOpenFile(view.get(), path, name, mode);
  }

  kivsim::DeviceFiles files;
};

TEST_F(DeviceFiles, OpenFillsThePathAndNameFieldsWithZeros) {
  files.setFile(kFolder, kName, contents(10));
  const QString handle = open(kFolder, kName, 3);
  ASSERT_EQ(handle.size(), 4);
  ASSERT_EQ(requests().size(), 1);
  const QByteArray frame = requests().first();
  ASSERT_EQ(frame.size(), 133 + 2);
  EXPECT_EQ(static_cast<std::uint8_t>(frame[4]), 203);
  EXPECT_EQ(static_cast<std::uint8_t>(frame[5]), 127);
  EXPECT_EQ(frame[6], 1);
  EXPECT_EQ(frame[7], 3) << "the mode goes out as the caller gives it";
  EXPECT_EQ(frame.mid(8, 12), kFolder.toLatin1());
  EXPECT_EQ(frame.mid(20, 88), QByteArray(88, '\0'));
  EXPECT_EQ(frame.mid(108, 12), kName.toLatin1());
  EXPECT_EQ(frame.mid(120, 13), QByteArray(13, '\0'));

  // The handle goes back byte for byte.
  sim->clearRequests();
  EXPECT_TRUE(DeviceFileSupport::DeviceCloseFile(view.get(), handle));
  const QList<QByteArray> close = requestData(203, 4);
  ASSERT_EQ(close.size(), 1);
  EXPECT_EQ(close.first(), bytes({4, 0xC4, 0xB3, 0xA2, 0x01}));
  EXPECT_EQ(requests().first().size(), 11 + 2);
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
    const QString handle = open(kFolder, kName);
    ASSERT_EQ(handle.size(), 4);
    files.failReadAt(c.failReadAt);
    sim->clearRequests();

    QByteArray local("kept");
    QBuffer file(&local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    EXPECT_EQ(DeviceFileSupport::DeviceReadFile(view.get(), handle, file), c.whole);
    file.close();
    QList<quint32> offsets;
    for (const QByteArray& d : requestData(203, 2)) offsets << offsetOf(d);
    EXPECT_EQ(offsets, c.offsets);
    EXPECT_EQ(local, c.whole ? QByteArray("kept") + contents(c.size) : QByteArray("kept"));
    EXPECT_TRUE(DeviceFileSupport::DeviceCloseFile(view.get(), handle));
  }
  EXPECT_TRUE(messages->messages.empty()) << "the callers say what failed, in their own words";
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
    const QString handle = open(kFolder, kName);
    sim->clearRequests();
    QByteArray local;
    QBuffer file(&local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_FALSE(DeviceFileSupport::DeviceReadFile(view.get(), handle, file));
    EXPECT_TRUE(local.isEmpty());
    EXPECT_EQ(requestData(203, 2).size(), c.requests);
    files.reportSize(-1);
    files.sendEmptyBlocks(false);
    EXPECT_TRUE(DeviceFileSupport::DeviceCloseFile(view.get(), handle));
  }
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DeviceFiles, OpenCloseAndDeleteAnswerWhatTheDeviceDid) {
  files.setFile(kFolder, kName, contents(5));
  EXPECT_TRUE(open(kFolder, QStringLiteral("NOSUCH.CFX")).isEmpty());
  EXPECT_FALSE(DeviceFileSupport::DeviceCloseFile(view.get(), QStringLiteral("abcd")));
  EXPECT_FALSE(DeviceFileSupport::DeviceDeleteFile(view.get(), kFolder, QStringLiteral("NOSUCH.CFX")));
  files.failDeleteOf(kName);
  EXPECT_FALSE(DeviceFileSupport::DeviceDeleteFile(view.get(), kFolder, kName));
  EXPECT_TRUE(files.hasFile(kFolder, kName));
  files.failDeleteOf(QString());
  sim->clearRequests();
  EXPECT_TRUE(DeviceFileSupport::DeviceDeleteFile(view.get(), kFolder, kName));
  EXPECT_FALSE(files.hasFile(kFolder, kName));
  ASSERT_EQ(requests().size(), 1);
  expectNameRequest(requests().first(), 5, kFolder.toLatin1(), kName.toLatin1());
  EXPECT_TRUE(messages->texts().isEmpty()) << "a refusal by the device is no run-time failure";
}

TEST_F(DeviceFiles, ADeleteOrSizeSendsTheWholeNameOrNothing) {
  // A name cut to 25 characters could name another file, which a delete
  // would remove: only names that fit go out, and in full.
  const QString name25 = QStringLiteral("soft-point-description-25");
  const QString name26 = name25 + QLatin1Char('x');
  ASSERT_EQ(name25.size(), 25);
  files.setFile(QString(), name25, contents(40));
  struct Case {
    const char* name;
    QString path, file;
    bool sent;
  };
  const Case cases[] = {
      {"a name of 25 characters fills its field", QString(), name25, true},
      {"a name of 26 characters", QString(), name26, false},
      {"a path of 100 characters fills its field", QString(100, QLatin1Char('p')), QStringLiteral("x"), true},
      {"a path of 101 characters", QString(101, QLatin1Char('p')), QStringLiteral("x"), false},
  };
  files.setFile(QString(100, QLatin1Char('p')), QStringLiteral("x"), contents(3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int function : {8, 5}) {
      SCOPED_TRACE(function);
      sim->clearRequests();
      qint32 size = -7;
      if (!c.sent) {
        if (function == 8) {
          EXPECT_THROW(DeviceFileSupport::DeviceGetFileSize(view.get(), c.path, c.file, size), rt::Error);
        } else {
          EXPECT_THROW(DeviceFileSupport::DeviceDeleteFile(view.get(), c.path, c.file), rt::Error);
        }
        EXPECT_TRUE(requests().isEmpty());
        EXPECT_EQ(size, -7);
        continue;
      }
      if (function == 8) {
        EXPECT_TRUE(DeviceFileSupport::DeviceGetFileSize(view.get(), c.path, c.file, size));
        EXPECT_EQ(size, c.file == name25 ? 40 : 3);
      } else {
        EXPECT_TRUE(DeviceFileSupport::DeviceDeleteFile(view.get(), c.path, c.file));
        EXPECT_FALSE(files.hasFile(c.path, c.file));
      }
      ASSERT_EQ(requests().size(), 1);
      expectNameRequest(requests().first(), function, c.path.toLatin1(), c.file.toLatin1());
    }
  }
  // Nothing was sent for the long name, so nothing in its first 25 characters went.
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DeviceFiles, ANameOrPathTheCodePageCannotCarryIsRefusedBeforeSending) {
  // Sent as they stand, a zero character would end the name early and a
  // character outside the code page would go out as "?": both name files
  // the caller did not mean.
  const QString meter = QStringLiteral("Meter-01.cfx");
  const QString unsent = QStringLiteral("??.cfx");
  files.setFile(kFolder, meter, contents(12));
  files.setFile(kFolder, unsent, contents(6));
  files.setFile(QStringLiteral("/flash/"), meter, contents(8));
  struct Case {
    const char* name;
    QString path, file;
    QString named;  // the text the refusal names
  };
  const QString nulName = meter + QChar(0) + QStringLiteral("bak");
  const QString cyrillic = QString::fromUtf8("\xD0\x96\xD0\xB6.cfx");  // two Cyrillic letters
  const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80.cfx");      // one character, two UTF-16 units
  const QString nulPath = QStringLiteral("/flash/") + QChar(0) + QStringLiteral("data/");
  const Case cases[] = {
      {"a zero character in the name", kFolder, nulName, QStringLiteral("Meter-01.cfx\\0bak")},
      {"letters outside the code page", kFolder, cyrillic, cyrillic},
      {"a character outside the basic plane", kFolder, pair, pair},
      {"a zero character in the path", nulPath, meter, QStringLiteral("/flash/\\0data/")},
      {"a path outside the code page", QString::fromUtf8("/flash/\xD0\x96/"), meter, QString::fromUtf8("/flash/\xD0\x96/")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim->clearRequests();
    const auto refused = [&](const std::function<void()>& call) {
      try {
        call();
        ADD_FAILURE() << "not refused";
      } catch (const rt::Error& e) {
        EXPECT_TRUE(e.description().contains(c.named)) << e.description().toStdString();
      }
    };
    refused([&] { DeviceFileSupport::DeviceDeleteFile(view.get(), c.path, c.file); });
    qint32 size = -7;
    refused([&] { DeviceFileSupport::DeviceGetFileSize(view.get(), c.path, c.file, size); });
    EXPECT_EQ(size, -7);
    refused([&] { open(c.path, c.file); });
    EXPECT_TRUE(requests().isEmpty());
  }
  EXPECT_TRUE(files.hasFile(kFolder, meter));
  EXPECT_TRUE(files.hasFile(kFolder, unsent));
  EXPECT_TRUE(files.hasFile(QStringLiteral("/flash/"), meter));
  EXPECT_EQ(files.openFiles(), 0);

  // Characters of the code page beyond ASCII go out as its bytes, and an
  // open still cuts a long name that it carries whole to 25 characters.
  const QString accented = QString::fromUtf8("M\xC3\xA8ter\xE2\x82\xAC.cfx");
  const QByteArray accentedBytes("M\xE8ter\x80.cfx");
  files.setFile(kFolder, QString::fromLatin1(accentedBytes), contents(4));
  sim->clearRequests();
  EXPECT_TRUE(DeviceFileSupport::DeviceDeleteFile(view.get(), kFolder, accented));
  ASSERT_EQ(requests().size(), 1);
  expectNameRequest(requests().first(), 5, kFolder.toLatin1(), accentedBytes);
  EXPECT_FALSE(files.hasFile(kFolder, QString::fromLatin1(accentedBytes)));
  const QString long26 = QStringLiteral("soft-point-description-25x");
  files.setFile(kFolder, long26.left(25), contents(3));
  sim->clearRequests();
  const QString handle = open(kFolder, long26);
  EXPECT_EQ(handle.size(), 4);
  ASSERT_EQ(requests().size(), 1);
  EXPECT_EQ(requests().first().mid(108, 25), long26.left(25).toLatin1());
  EXPECT_TRUE(DeviceFileSupport::DeviceCloseFile(view.get(), handle));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DeviceFiles, AFileSizeFromTheReplyIsSetOnlyWhenItHoldsOne) {
  files.setFile(kFolder, kName, contents(490));
  struct Case {
    const char* name;
    qint64 reported;                          // -1: the file's
    std::optional<kivsim::FaultKind> fault;   // on the size request
    QString file;
    int outcome;  // 1 true, 0 false, -1 an error for the caller
    qint32 size;
  };
  constexpr qint32 kUnset = -5;
  const Case cases[] = {
      {"the file's size", -1, std::nullopt, kName, 1, 490},
      {"the largest signed size", 2147483647ll, std::nullopt, kName, 1, 2147483647},
      {"2^31 bytes", 2147483648ll, std::nullopt, kName, -1, kUnset},
      {"2^32 - 1 bytes", 4294967295ll, std::nullopt, kName, -1, kUnset},
      {"an empty file", 0, std::nullopt, kName, 1, 0},
      {"a file the device does not have", -1, std::nullopt, QStringLiteral("NOSUCH.CFX"), 0, kUnset},
      {"an error reply", -1, kivsim::FaultKind::ErrorReply, kName, 0, kUnset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files.reportSize(c.reported);
    if (c.fault) sim->injectFault({*c.fault});
    qint32 size = kUnset;
    if (c.outcome < 0) {
      EXPECT_THROW(DeviceFileSupport::DeviceGetFileSize(view.get(), kFolder, c.file, size), rt::Error);
    } else {
      EXPECT_EQ(DeviceFileSupport::DeviceGetFileSize(view.get(), kFolder, c.file, size), c.outcome == 1);
    }
    EXPECT_EQ(size, c.size);
    sim->clearFaults();
  }
  files.reportSize(-1);
  files.failSizeOf(kName);
  qint32 size = kUnset;
  EXPECT_FALSE(DeviceFileSupport::DeviceGetFileSize(view.get(), kFolder, kName, size)) << "a name the device refuses";
  EXPECT_EQ(size, kUnset);
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DeviceFiles, TheSpaceRequestIsOneByteAndItsFourValuesAreTakenWhole) {
  using Values = std::array<quint32, 4>;
  struct Case {
    const char* name;
    std::optional<Values> sent;  // none: the files' own
    int replyBytes;              // data bytes after the function byte, -1 all 16
    int outcome;                 // 1 true, 0 false, -1 an error for the caller
  };
  const Case cases[] = {
      {"the device's own space", std::nullopt, -1, 1},
      {"values up to the largest signed number", Values{2147483647u, 1000u, 2u, 0u}, -1, 1},
      {"a free space of 2^31", Values{4000000000u, 2147483648u, 5u, 1u}, -1, -1},
      {"a used space of 2^32 - 1", Values{1u, 2u, 4294967295u, 3u}, -1, -1},
      {"a first value of 2^31", Values{2147483648u, 2u, 3u, 4u}, -1, -1},
      {"15 bytes of values", Values{1u, 2u, 3u, 4u}, 15, 0},
      {"12 bytes of values", Values{1u, 2u, 3u, 4u}, 12, 0},
      {"no values", Values{1u, 2u, 3u, 4u}, 0, 0},
  };
  files.setFile(kFolder, kName, contents(490));
  files.setFile(QString(), QStringLiteral("d1.sfp"), contents(10));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files.setSpace(c.sent);
    files.cutSpaceReply(c.replyBytes);
    sim->clearRequests();
    const std::array<qint32, 4> before{-1, -2, -3, -4};
    std::array<qint32, 4> values = before;
    if (c.outcome < 0) {
      EXPECT_THROW(DeviceFileSupport::DeviceGetSpaceInfo(view.get(), values), rt::Error);
    } else {
      EXPECT_EQ(DeviceFileSupport::DeviceGetSpaceInfo(view.get(), values), c.outcome == 1);
    }
    ASSERT_EQ(requests().size(), 1);
    EXPECT_EQ(requests().first().size(), 7 + 2);
    EXPECT_EQ(requests().first().mid(4, 3), bytes({203, 1, 7}));
    if (c.outcome == 1) {
      const Values want = c.sent.value_or(files.space());
      for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(values[i], static_cast<qint32>(want[i])) << i;
    } else {
      EXPECT_EQ(values, before) << "nothing is handed on from a reply that is not whole";
    }
  }
  // The simulated device's own: the free space and the used space of its two files.
  files.setSpace(std::nullopt);
  files.cutSpaceReply(-1);
  std::array<qint32, 4> values{};
  ASSERT_TRUE(DeviceFileSupport::DeviceGetSpaceInfo(view.get(), values));
  EXPECT_EQ(values[2], 500);
  EXPECT_EQ(values[1], 4 * 1024 * 1024 - 500);
  files.failSpace(true);
  EXPECT_FALSE(DeviceFileSupport::DeviceGetSpaceInfo(view.get(), values));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DeviceFiles, TransactionsAreListedAndReadWithTheirLayouts) {
  files.setTransaction(2, 1, QByteArray("first"), 100);
  files.setTransaction(2, 2, QByteArray("second transaction"), 0x80000001u);
  files.setTransaction(2, 3, QByteArray("third"), 300);

  // The offset counts the transactions listed already: from the second on.
  ASSERT_EQ(kiv->as<KivFileRequests>()->ListTransactions(2, 1, rx, rxLen), 0);
  EXPECT_EQ(requestData(206, 1), QList<QByteArray>{bytes({1, 2, 1, 0})});
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rx.data()) + 6, 3), bytes({1, 2, 0})) << "function, N, last reply";
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rx.data()) + 21, 12),
            bytes({2, 0, 0x01, 0, 0, 0x80, 3, 0, 44, 1, 0, 0}));

  ASSERT_EQ(kiv->as<KivFileRequests>()->ReadTransaction(2, 2, 7, rx, rxLen), 0);
  EXPECT_EQ(requestData(206, 2), QList<QByteArray>{bytes({2, 2, 2, 0, 7, 0})});
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rx.data()) + 6, 3), bytes({2, 12, 0})) << "function, n, last block";
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rx.data()) + 9, 11), QByteArray("transaction"));

  sim->clearRequests();
  EXPECT_EQ(kiv->as<KivFileRequests>()->ReadTransaction(2, 0, 0, rx, rxLen), -1);
  EXPECT_EQ(kiv->as<KivFileRequests>()->ReadTransaction(2, -4, 0, rx, rxLen), -1);
  EXPECT_TRUE(requests().isEmpty());
  EXPECT_NE(kiv->as<KivFileRequests>()->ReadTransaction(7, 1, 0, rx, rxLen), 0) << "a segment the device does not have";
}

// A field the request cannot carry is refused in words before anything is
// sent, and never reads as the device's success; the request shows nothing.
TEST_F(DeviceFiles, ATransactionFieldOutOfRangeIsRefusedAndSendsNothing) {
  struct Case {
    const char* what;
    std::function<rt::Outcome()> request;
    const char* sentence;
  };
  const Case cases[] = {
      {"list, segment 256", [&] { return kiv->as<KivFileRequests>()->ListTransactions(256, 0, rx, rxLen); },
       "The segment 256 does not fit in one byte of the request."},
      {"list, segment -1", [&] { return kiv->as<KivFileRequests>()->ListTransactions(-1, 0, rx, rxLen); },
       "The segment -1 does not fit in one byte of the request."},
      {"list, offset 65536", [&] { return kiv->as<KivFileRequests>()->ListTransactions(2, 65536, rx, rxLen); },
       "The transaction offset 65536 does not fit 16 bits of the request."},
      {"read, segment 256", [&] { return kiv->as<KivFileRequests>()->ReadTransaction(256, 1, 0, rx, rxLen); },
       "The segment 256 does not fit in one byte of the request."},
      {"read, number 65536", [&] { return kiv->as<KivFileRequests>()->ReadTransaction(2, 65536, 0, rx, rxLen); },
       "The transaction number 65536 does not fit 16 bits of the request."},
      {"read, number 70000", [&] { return kiv->as<KivFileRequests>()->ReadTransaction(2, 70000, 0, rx, rxLen); },
       "The transaction number 70000 does not fit 16 bits of the request."},
      {"read, offset 65536", [&] { return kiv->as<KivFileRequests>()->ReadTransaction(2, 1, 65536, rx, rxLen); },
       "The offset 65536 does not fit 16 bits of the request."},
      {"read, offset -1", [&] { return kiv->as<KivFileRequests>()->ReadTransaction(2, 1, -1, rx, rxLen); },
       "The offset -1 does not fit 16 bits of the request."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const rt::Outcome outcome = c.request();
    EXPECT_EQ(outcome.code(), kExchangeNoResponse) << "a failure, never 0";
    ASSERT_NE(outcome.failure(), nullptr);
    EXPECT_EQ(outcome.failure()->kind, rt::FailureKind::ValueRefused);
    EXPECT_TRUE(outcome.failure()->sentence.startsWith(QString::fromLatin1(c.sentence))) << outcome.failure()->sentence.toStdString();
  }
  EXPECT_TRUE(requests().isEmpty());
  EXPECT_TRUE(messages->messages.empty());
}

}  // namespace
