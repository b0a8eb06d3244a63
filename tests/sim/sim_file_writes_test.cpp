// The simulated device's file writes as the device answers them: an open
// for writing makes the file (empty) in the folder named, names keep their
// case, the blocks go in at their offsets, blocks that do not add up and the
// opens and writes refused on demand are error replies.
#include <gtest/gtest.h>

#include "kiv_sim.h"
#include "sim_files.h"
#include "sim_points.h"

#include <QByteArray>

namespace {

// Builds an open request: the byte 1, the mode, the path zero-filled to 100 bytes and the name to
// 25, 127 bytes in all. leftJustified does not cut here, so a longer path would push the name out
// of its place.
QByteArray openRequest(int mode, const QByteArray& name, const QByteArray& path = {}) {
  QByteArray d(1, 1);
  d.append(static_cast<char>(mode));
  d.append(path.leftJustified(100, '\0'));
  d.append(name.leftJustified(25, '\0'));
  return d;
}

QByteArray le32(quint32 v) {
  QByteArray out;
  for (int b = 0; b < 4; ++b) out.append(static_cast<char>((v >> (8 * b)) & 0xFF));
  return out;
}

// `last` is the index of the file's final byte, not its size: a ten-byte file has 9. Fourteen
// bytes precede the data, and the count is a single byte, so a block can carry 255 bytes at most.
QByteArray writeRequest(const QByteArray& handle, quint32 last, quint32 offset, const QByteArray& bytes) {
  QByteArray d(1, 3);
  d.append(handle).append(le32(last)).append(le32(offset));
  d.append(static_cast<char>(bytes.size()));
  return d + bytes;
}

// Turns a thrown ErrorAnswer into its code and gives 0 for a request that was answered, so
// refusals can be compared as plain numbers. Any other exception passes through and fails the
// test.
int refusal(kivsim::DeviceFiles& files, const QByteArray& request) {
  try {
    files.answer203(request);
  } catch (const kivsim::ErrorAnswer& e) {
    return e.code;
  }
  return 0;
}

TEST(SimFileWrites, AnOpenForWritingMakesTheFileAndTheBlocksFillIt) {
  kivsim::DeviceFiles files;
  files.setFile(QString(), QStringLiteral("D1.SFP"), "upper case");
  // The handle is the four bytes after the reply's first; the write requests send it back
  // unchanged.
  const QByteArray handle = files.answer203(openRequest(4, "d1.sfp")).mid(1, 4);
  ASSERT_EQ(handle.size(), 4);
  EXPECT_TRUE(files.hasFile(QStringLiteral("root/"), QStringLiteral("d1.sfp")));
  EXPECT_EQ(files.contents(QString(), QStringLiteral("d1.sfp")), QByteArray());
  EXPECT_EQ(files.contents(QString(), QStringLiteral("D1.SFP")), QByteArray("upper case")) << "another name";
  // The second half goes in first, so the contents come out right only if each block lands at its
  // offset rather than at the end.
  EXPECT_EQ(files.answer203(writeRequest(handle, 9, 5, "fghij")), QByteArray(1, 3));
  EXPECT_EQ(files.answer203(writeRequest(handle, 9, 0, "abcde")), QByteArray(1, 3));
  EXPECT_EQ(files.contents(QStringLiteral("/flash/data/"), QStringLiteral("d1.sfp")), QByteArray("abcdefghij"));
  EXPECT_EQ(files.writeRequests(), 2);
  // Opening it for writing again starts it afresh.
  files.answer203(openRequest(4, "d1.sfp"));
  EXPECT_EQ(files.contents(QString(), QStringLiteral("d1.sfp")), QByteArray());
}

TEST(SimFileWrites, RequestsThatDoNotAddUpAndFaultsOnDemandAreRefused) {
  kivsim::DeviceFiles files;
  const QByteArray handle = files.answer203(openRequest(4, "d2.sfp")).mid(1, 4);
  struct Case {
    const char* what;
    QByteArray request;
    int code;
  };
  // The first block would end at index 2 + 3 - 1 = 4, past the announced last index 3. The second
  // request is 14 + 3 = 17 bytes long; cut to 16, it holds two data bytes under a count of three.
  const Case cases[] = {
      {"a block past the last byte", writeRequest(handle, 3, 2, "abc"), kivsim::kErrorInvalidRequest},
      {"a count the bytes do not match", writeRequest(handle, 9, 0, "abc").left(16), kivsim::kErrorInvalidRequest},
      {"an unknown handle", writeRequest("\x01\x02\x03\x04", 2, 0, "abc"), kivsim::kErrorInvalidParameter},
      {"a missing file opened for reading", openRequest(0, "d9.sfp"), kivsim::kErrorInvalidParameter},
      {"a file without a name opened for writing", openRequest(4, ""), kivsim::kErrorInvalidParameter},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(files, c.request), c.code) << c.what;

  files.failOpenOf(QStringLiteral("d2.sfp"));
  EXPECT_EQ(refusal(files, openRequest(4, "d2.sfp")), kivsim::kErrorInvalidParameter);
  EXPECT_EQ(refusal(files, openRequest(0, "d2.sfp")), kivsim::kErrorInvalidParameter);
  files.failOpenOf(QString());
  const QByteArray again = files.answer203(openRequest(4, "d2.sfp")).mid(1, 4);
  // Counted from 0: the next write is answered and the one after it refused.
  files.failWriteAt(1);
  EXPECT_EQ(refusal(files, writeRequest(again, 5, 0, "abc")), 0);
  EXPECT_EQ(refusal(files, writeRequest(again, 5, 3, "def")), kivsim::kErrorInvalidRequest);
  // The refused block leaves no trace, and the announced last index of 5 does not lengthen the
  // file beyond the three bytes written.
  EXPECT_EQ(files.contents(QString(), QStringLiteral("d2.sfp")), QByteArray("abc"));
  // The first open, the two opens among the cases, the two refused by name and the one after them
  // make six.
  EXPECT_EQ(files.openRequests(), 6) << "refused ones counted";
}

}  // namespace
