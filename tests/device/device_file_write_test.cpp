// Writing a device file through a view (opcode 203 function 3) against the
// simulated device's file system: the content goes out in blocks of at most
// 230 bytes, each naming the last byte of the whole and its own offset, and
// arrives whole; a refused or lost block ends the write with false and no
// message. A read that a caller caps refuses a device naming a larger file
// after one block.
#include "device_fixture.h"

#include "sim_files.h"

#include "device/device_file_support.h"
#include "runtime/ansi.h"
#include "ui/controls.h"

#include <QBuffer>

using namespace devicetest;

namespace {

quint32 le32(const QByteArray& d, int at) {
  quint32 v = 0;
  for (int b = 0; b < 4; ++b) v |= quint32(static_cast<std::uint8_t>(d[at + b])) << (8 * b);
  return v;
}

class DeviceFileWriteTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    useDeviceType(10);
  }
  void useDeviceType(std::uint8_t kivType) {
    setUpDevice(kivType);
    kivsim::installFileHandlers(*device, files);
  }
  // The data of every write request, in order.
  QList<QByteArray> writes() const {
    QList<QByteArray> out;
    for (const QByteArray& r : requests()) {
      const QByteArray d = r.mid(frame::kPosData, static_cast<std::uint8_t>(r[frame::kPosDataLength]));
      if (static_cast<std::uint8_t>(r[frame::kPosOpcode]) == 203 && !d.isEmpty() && d[0] == 3) out << d;
    }
    return out;
  }
  static QByteArray contents(int size) {
    QByteArray out;
    for (int i = 0; i < size; ++i) out.append(static_cast<char>((i * 7 + 3) & 0xFF));
    return out;
  }
  kivsim::DeviceFiles files;
};

TEST_F(DeviceFileWriteTest, TheContentGoesOutInBlocksAndArrivesWhole) {
  struct Case {
    int size;
    QList<int> blocks;
  };
  const Case cases[] = {{1, {1}}, {26, {26}}, {230, {230}}, {231, {230, 1}}, {500, {230, 230, 40}}, {0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    files.setFile(QString(), QStringLiteral("d1.sfp"), "old content");
    const QString handle = DeviceFileSupport::DeviceOpenFile(view.get(), QString(), QStringLiteral("d1.sfp"), 4);
    ASSERT_EQ(handle.size(), 4);
    sim->clearRequests();
    ui::ProgressBar progress(nullptr);
    EXPECT_TRUE(DeviceFileSupport::DeviceWriteFile(view.get(), handle, contents(c.size), &progress));
    EXPECT_TRUE(DeviceFileSupport::DeviceCloseFile(view.get(), handle));
    EXPECT_EQ(files.contents(QString(), QStringLiteral("d1.sfp")), contents(c.size));
    EXPECT_EQ(progress.Value(), c.size);
    quint32 offset = 0;
    const QList<QByteArray> sent = writes();
    ASSERT_EQ(sent.size(), c.blocks.size());
    for (int i = 0; i < sent.size(); ++i) {
      const QByteArray& d = sent[i];
      EXPECT_EQ(d.mid(1, 4), rt::toAnsi(handle));
      EXPECT_EQ(le32(d, 5), c.size == 0 ? 0u : quint32(c.size - 1)) << "the index of the last byte";
      EXPECT_EQ(le32(d, 9), offset);
      EXPECT_EQ(static_cast<std::uint8_t>(d[13]), c.blocks[i]);
      EXPECT_EQ(d.size(), 14 + c.blocks[i]);
      offset += static_cast<quint32>(c.blocks[i]);
    }
  }
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('|').toStdString();
}

TEST_F(DeviceFileWriteTest, ARefusedOrLostBlockEndsTheWriteWithoutAMessage) {
  gComm().TotalTimeoutConstant(0.3f);
  gComm().NumRetries(0);
  for (bool lost : {false, true}) {
    SCOPED_TRACE(lost ? "lost" : "refused");
    const QString handle = DeviceFileSupport::DeviceOpenFile(view.get(), QString(), QStringLiteral("d2.sfp"), 4);
    ASSERT_EQ(handle.size(), 4);
    sim->clearRequests();
    if (lost) {
      files.failWriteAt(-1);
      // The first block goes through; the second one's reply is lost.
      sim->injectFault({kivsim::FaultKind::LateReply, 0, 0}, 1);
      sim->injectFault({kivsim::FaultKind::NoReply}, 1);
    } else {
      files.failWriteAt(1);
    }
    messages->clear();
    EXPECT_FALSE(DeviceFileSupport::DeviceWriteFile(view.get(), handle, contents(600)));
    EXPECT_EQ(writes().size(), 2) << "no block after the failed one";
    EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('|').toStdString();
    DeviceFileSupport::DeviceCloseFile(view.get(), handle);
  }
  EXPECT_TRUE(DeviceFileSupport::DeviceWriteFile(view.get(), QStringLiteral("ab"), contents(3)) == false)
      << "a handle of another length is no handle";
}

TEST_F(DeviceFileWriteTest, ACappedReadRefusesAFileNamedLargerAfterOneBlock) {
  files.setFile(QString(), QStringLiteral("d1.sfp"), contents(300));
  struct Case {
    qint64 reported;
    qint64 cap;
    bool read;
  };
  for (const Case& c : {Case{-1, 300, true}, Case{-1, 299, false}, Case{5'000'000, 4096, false}, Case{-1, -1, true}}) {
    SCOPED_TRACE(std::to_string(c.reported) + " " + std::to_string(c.cap));
    files.reportSize(c.reported);
    const QString handle = DeviceFileSupport::DeviceOpenFile(view.get(), QString(), QStringLiteral("d1.sfp"), 0);
    ASSERT_EQ(handle.size(), 4);
    QByteArray local;
    QBuffer file(&local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(DeviceFileSupport::DeviceReadFile(view.get(), handle, file, nullptr, c.cap), c.read);
    EXPECT_EQ(local, c.read ? contents(300) : QByteArray());
    if (!c.read) { EXPECT_EQ(files.readRequests(), 1); }
    DeviceFileSupport::DeviceCloseFile(view.get(), handle);
  }
  EXPECT_TRUE(messages->messages.empty());
}

}  // namespace
