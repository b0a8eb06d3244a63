// The simulated device's folder listing as the device answers it: one root
// folder whichever way a path names it, the start index in one or two
// bytes, replies that stop where the frame ends, and requests whose data do
// not add up refused.
#include <gtest/gtest.h>

#include "kiv_sim.h"
#include "sim_files.h"

#include <QByteArray>
#include <QList>

namespace {

QByteArray listing(const QByteArray& folder, int index, bool longIndex = false) {
  QByteArray d(1, 6);
  d.append(folder.leftJustified(100, '\0'));
  d.append(static_cast<char>(index & 0xFF));
  if (longIndex) d.append(static_cast<char>(index >> 8));
  return d;
}

// The names of a listing reply, checked against its count.
QList<QByteArray> namesOf(const QByteArray& reply) {
  QList<QByteArray> names = reply.mid(3).split('\0');
  names.removeLast();  // after the last 0 byte
  EXPECT_EQ(names.size(), static_cast<std::uint8_t>(reply[2]));
  return names;
}

TEST(SimFiles, EveryNameOfTheRootFolderIsTheSameFolder) {
  kivsim::DeviceFiles files;
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("d1.sfp"), "a");
  files.setFile(QStringLiteral("root/"), QStringLiteral("d2.sfp"), "b");
  files.setFile(QString(), QStringLiteral("d3.sfp"), "c");
  files.setFile(QStringLiteral("/flash/data/logs/"), QStringLiteral("x.log"), "d");
  struct Case {
    const char* folder;
    QList<QByteArray> names;
  };
  const Case cases[] = {
      {"", {"/logs", "d1.sfp", "d2.sfp", "d3.sfp"}},       {"flash/data/", {"/logs", "d1.sfp", "d2.sfp", "d3.sfp"}},
      {"/root/", {"/logs", "d1.sfp", "d2.sfp", "d3.sfp"}}, {"logs/", {"x.log"}},
      {"flash/data/logs/", {"x.log"}},                     {"logs", {"x.log"}},
      {"nowhere/", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    for (const bool longIndex : {false, true}) {
      const QByteArray reply = files.answer203(listing(c.folder, 0, longIndex));
      EXPECT_EQ(reply.left(2), QByteArray("\x06\x00", 2));
      EXPECT_EQ(namesOf(reply), c.names);
    }
  }
  EXPECT_TRUE(files.hasFile(QStringLiteral("flash/data/"), QStringLiteral("d3.sfp")));
  EXPECT_TRUE(files.hasFile(QStringLiteral("/flash/data/"), QStringLiteral("d2.sfp")));
}

TEST(SimFiles, AReplyStopsWhereTheFrameEnds) {
  kivsim::DeviceFiles files;
  QList<QByteArray> all;
  for (int i = 0; i < 300; ++i) all << QByteArray("f") + QByteArray::number(i).rightJustified(3, '0');
  for (const QByteArray& name : all) files.setFile(QString(), QString::fromLatin1(name), "x");
  QList<QByteArray> listed;
  int index = 0;
  for (int replies = 0; replies < 20; ++replies) {
    const QByteArray reply = files.answer203(listing({}, index, true));
    ASSERT_LE(reply.size(), 248);
    const QList<QByteArray> names = namesOf(reply);
    listed += names;
    index += static_cast<int>(names.size());
    if (reply[1] == 0) break;
  }
  EXPECT_EQ(listed, all);
  // The one-byte index reaches entry 255 at most.
  EXPECT_EQ(namesOf(files.answer203(listing({}, 255))).value(0), QByteArray("f255"));
}

TEST(SimFiles, AListingThatDoesNotAddUpIsRefused) {
  kivsim::DeviceFiles files;
  for (const QByteArray& request : {QByteArray(1, 6), listing({}, 0).left(101), listing({}, 0, true) + 'x'}) {
    try {
      files.answer203(request);
      ADD_FAILURE() << "answered " << request.size() << " bytes";
    } catch (const kivsim::ErrorAnswer& e) {
      EXPECT_NE(e.code, 0);
    }
  }
  files.failListingFrom(2);
  EXPECT_NO_THROW(files.answer203(listing({}, 1)));
  EXPECT_THROW(files.answer203(listing({}, 2)), kivsim::ErrorAnswer);
  EXPECT_EQ(files.listingRequests(), 2);
}

}  // namespace
