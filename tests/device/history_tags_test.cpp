// The history point tags and periods of a history area (opcode 107) against
// the simulated device: the request's layout for a full list of 18 points,
// how tag bytes become text, and the failures that end the call: each given
// back as its failure, nothing shown and nothing of the lists written.
#include "device_fixture.h"

#include "common/error_number.h"
#include "sim_history_tags.h"

#include <functional>

using namespace devicetest;

namespace {

// A test fills `tags` first and then calls tagsOf, which goes through the real device object, so
// what is checked has passed through a request frame, the simulated reply and the decoding.
class HistoryTagsTest : public DeviceTest {
 protected:
  void SetUp() override {
    setUpDevice(10);
    // Tests set their points after this call, so the handlers have to work on the member itself. A
    // copy taken here would answer with an empty set of points.
    kivsim::installHistoryTagHandlers(*device, tags);
  }
  QByteArray requestData(int i) const {
    const QByteArray r = requests().at(i);
    // The length byte is made unsigned because a plain char can be signed: a length above 127
    // would turn negative, and mid() would then not cut at the end of the data.
    return r.mid(frame::kPosData, static_cast<std::uint8_t>(r[frame::kPosDataLength]));
  }
  rt::Outcome tagsOf(qint16 area, const std::vector<qint16>& points, QStringList& names, std::vector<qint16>& periods) {
    return kiv->as<HistoryTagSource>()->GetHistoryTagAndLocation(area, points, names, periods);
  }
  kivsim::HistoryTags tags;
};

TEST_F(HistoryTagsTest, EighteenPointsInOneRequest) {
  std::vector<qint16> points;
  for (int i = 0; i < 18; ++i) {
    // The numbers run from 40 to 91, so they fit the request's one byte each, and a call that sent
    // list positions 0 to 17 instead would not match the expected frame.
    const int point = 40 + 3 * i;  // not the list position: the device's own numbers
    points.push_back(static_cast<qint16>(point));
    tags.setPoint(2, point, QByteArray("TAG") + QByteArray::number(i), static_cast<quint16>(1000 + i));
  }
  QStringList names(18, QStringLiteral("old"));
  // -1 can't come from the device, since accepted periods run from 0 to 32767. An entry still
  // holding it was not written.
  std::vector<qint16> periods(18, -1);
  ASSERT_TRUE(tagsOf(2, points, names, periods).ok());

  ASSERT_EQ(requests().size(), 1);
  // The data is the area, the count, then one byte per point: 2, 18, 40, 43 and so on up to 91,
  // which makes 20 bytes. The frame adds 8 bytes of its own, so the whole request is 28 bytes
  // long.
  QByteArray expected = bytes({2, 18});
  for (qint16 p : points) expected.append(static_cast<char>(p));
  EXPECT_EQ(requests().at(0), requestFrame(107, expected));
  EXPECT_EQ(requests().at(0).size(), 18 + 8 + 2);
  for (int i = 0; i < 18; ++i) {
    EXPECT_EQ(names[i], QStringLiteral("TAG") + QString::number(i)) << i;
    EXPECT_EQ(periods[static_cast<std::size_t>(i)], 1000 + i) << i;
  }
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(HistoryTagsTest, TagBytesBecomeText) {
  struct Case {
    const char* name;
    QByteArray raw;
    QString text;
  };
  // Tags are ten bytes wide. Where a literal holds zero bytes its length is given, because the
  // constructor would otherwise stop at the first zero. Literals are split after \x1F and \xB0
  // because a hex escape takes in the hex digits that follow, and C, D and F are such digits.
  const std::vector<Case> cases = {
      {"ten blanks", QByteArray(10, ' '), QString()},
      {"zero padding", QByteArray("FLOW\0\0\0\0\0\0", 10), QStringLiteral("FLOW")},
      {"blanks around", QByteArray("  PRES 1  "), QStringLiteral("PRES 1")},
      {"control bytes inside", QByteArray("AB\x01\x1F" "CD\t" "EF\n", 10), QStringLiteral("ABCDEF")},
      {"ANSI text", QByteArray("TEMP \xB0" "F   "), QStringLiteral("TEMP \u00B0F")},
      {"all ten used", QByteArray("0123456789"), QStringLiteral("0123456789")},
  };
  std::vector<qint16> points;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    points.push_back(static_cast<qint16>(i));
    tags.setRawTag(0, static_cast<int>(i), cases[i].raw);
  }
  QStringList names(static_cast<int>(cases.size()));
  std::vector<qint16> periods(cases.size());
  ASSERT_TRUE(tagsOf(0, points, names, periods).ok());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(names[static_cast<int>(i)], cases[i].text) << cases[i].name;
}

// The device sends the period as an unsigned 16-bit number but the list holds signed ones: 32767
// still fits, while 32768 would become -32768. The bad period stands at point 2, after two good
// ones, so a decoder that wrote entries as it went would leave "A" and "B" behind.
TEST_F(HistoryTagsTest, PeriodLimits) {
  tags.setPoint(1, 0, "A", 0);
  tags.setPoint(1, 1, "B", 32767);
  tags.setPoint(1, 2, "C", 32768);
  tags.setPoint(1, 3, "D", 7);
  QStringList names(4, QStringLiteral("old"));
  std::vector<qint16> periods(4, -1);
  const rt::Outcome read = tagsOf(1, {0, 1, 2, 3}, names, periods);
  ASSERT_FALSE(read.ok());
  ASSERT_TRUE(read.failure());
  EXPECT_EQ(read.failure()->kind, rt::FailureKind::BadReply);
  EXPECT_EQ(read.failure()->sentence,
            QStringLiteral("The device names a history period of 32768 for history point 2, more than a period can be "
                           "(32767)."));
  // The reply is taken whole or not at all.
  EXPECT_EQ(periods, std::vector<qint16>(4, -1));
  EXPECT_EQ(names, QStringList(4, QStringLiteral("old")));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(HistoryTagsTest, CallsRefusedBeforeAnyRequest) {
  struct Case {
    const char* name;
    qint16 area;
    std::vector<qint16> points;
    int error;
    // 300 entries are more than the longest list here (247 points), so the array size can only be
    // the cause in the cases that set it.
    int tagEntries = 300, periodEntries = 300;
  };
  // Two cases put the fault late: point 300 follows a valid point, so the list has to be checked
  // to its end before sending. 247 points with area and count are 249 data bytes, a frame of 257
  // bytes with the 8 around them.
  const std::vector<Case> cases = {
      {"list never dimensioned", 0, {}, rt::kSubscriptOutOfRange},
      {"area above 255", 256, {1}, rt::kOverflow},
      {"negative area", -1, {1}, rt::kOverflow},
      {"point above 255", 0, {1, 300}, rt::kOverflow},
      {"list too long for a frame", 0, std::vector<qint16>(247, 1), rt::kSubscriptOutOfRange},
      {"short tag array", 0, {0, 1, 2, 3}, rt::kSubscriptOutOfRange, 2, 4},
      {"short period array", 0, {0, 1, 2, 3}, rt::kSubscriptOutOfRange, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList names(c.tagEntries, QStringLiteral("old"));
    std::vector<qint16> periods(static_cast<std::size_t>(c.periodEntries), -1);
    const rt::Outcome read = tagsOf(c.area, c.points, names, periods);
    EXPECT_FALSE(read.ok());
    // Requests are not cleared between cases, so this also holds only while no earlier case has
    // sent one.
    EXPECT_TRUE(requests().isEmpty());
    ASSERT_TRUE(read.failure());
    // The caller's own fault: the handler's report is all there is.
    EXPECT_EQ(read.failure()->kind, rt::FailureKind::Program);
    // Only the start is compared: the routine's name and the error number, up to the line break.
    // The text after it is left open.
    EXPECT_TRUE(read.failure()->sentence.startsWith(QStringLiteral("GetHistoryTagAndLocation: Error %1\n").arg(c.error)))
        << read.failure()->sentence.toStdString();
    EXPECT_EQ(names, QStringList(c.tagEntries, QStringLiteral("old")));
    EXPECT_EQ(periods, std::vector<qint16>(static_cast<std::size_t>(c.periodEntries), -1));
    EXPECT_TRUE(messages->messages.empty());
  }
}

TEST_F(HistoryTagsTest, FailedOrShortRepliesWriteNothing) {
  for (int p = 0; p < 3; ++p) tags.setPoint(0, p, QByteArray("P") + QByteArray::number(p), static_cast<quint16>(p + 10));
  struct Case {
    const char* name;
    std::function<void()> arrange;
    rt::FailureKind kind;
    const char* sentence;
  };
  // The order matters: the second case replaces the handler of opcode 107 and nothing puts the old
  // one back. A record is ten tag bytes and two period bytes, so three records and 5 other bytes
  // make 41, and chopping 12 leaves the 29 named in the sentence.
  const Case cases[] = {
      // The link has said the refusal on the status line: no sentence of the call's own.
      {"an error reply", [this] { sim->injectFault({kivsim::FaultKind::ErrorReply, 5}, 5); },
       rt::FailureKind::DeviceRefused, ""},
      {"a reply one record short",
       [this] {
         device->setHandler(107, [this](const QByteArray& data) { return tags.answer107(data).chopped(12); });
       },
       rt::FailureKind::BadReply, "The device's reply holds 29 data bytes, too few for the tags of 3 history points."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    QStringList names(3, QStringLiteral("old"));
    std::vector<qint16> periods(3, -1);
    const rt::Outcome read = tagsOf(0, {0, 1, 2}, names, periods);
    EXPECT_FALSE(read.ok());
    ASSERT_TRUE(read.failure());
    EXPECT_EQ(read.failure()->kind, c.kind);
    EXPECT_EQ(read.failure()->sentence, QString::fromLatin1(c.sentence));
    EXPECT_EQ(names, QStringList(3, QStringLiteral("old")));
    EXPECT_EQ(periods, std::vector<qint16>(3, -1));
    EXPECT_TRUE(messages->messages.empty());
    // Faults not used up by this case would otherwise spoil the reply of the next one.
    sim->clearFaults();
  }
}

}  // namespace
