// The history point tags and periods of a history area (opcode 107) against
// the simulated device: the request's layout for a full list of 18 points,
// how tag bytes become text, and the failures that end the call with the
// error message, with the entries written before them kept.
#include "device_fixture.h"

#include "common/error_number.h"
#include "sim_history_tags.h"

using namespace devicetest;

namespace {

class HistoryTagsTest : public DeviceTest {
 protected:
  void SetUp() override {
    setUpDevice(10);
    kivsim::installHistoryTagHandlers(*device, tags);
  }
  QByteArray requestData(int i) const {
    const QByteArray r = requests().at(i);
    return r.mid(frame::kPosData, static_cast<std::uint8_t>(r[frame::kPosDataLength]));
  }
  QStringList errorTexts() const {
    QStringList out;
    for (const QString& t : messages->texts())
      if (t.startsWith(QStringLiteral("GetHistoryTagAndLocation: Error "))) out << t;
    return out;
  }
  kivsim::HistoryTags tags;
};

TEST_F(HistoryTagsTest, EighteenPointsInOneRequest) {
  std::vector<qint16> points;
  for (int i = 0; i < 18; ++i) {
    const int point = 40 + 3 * i;  // not the list position: the device's own numbers
    points.push_back(static_cast<qint16>(point));
    tags.setPoint(2, point, QByteArray("TAG") + QByteArray::number(i), static_cast<quint16>(1000 + i));
  }
  QStringList names(18, QStringLiteral("old"));
  std::vector<qint16> periods(18, -1);
  ASSERT_TRUE(kiv->as<HistoryTagSource>()->GetHistoryTagAndLocation(2, points, names, periods));

  ASSERT_EQ(requests().size(), 1);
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
  ASSERT_TRUE(kiv->as<HistoryTagSource>()->GetHistoryTagAndLocation(0, points, names, periods));
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(names[static_cast<int>(i)], cases[i].text) << cases[i].name;
}

TEST_F(HistoryTagsTest, PeriodLimits) {
  tags.setPoint(1, 0, "A", 0);
  tags.setPoint(1, 1, "B", 32767);
  tags.setPoint(1, 2, "C", 32768);
  tags.setPoint(1, 3, "D", 7);
  QStringList names(4, QStringLiteral("old"));
  std::vector<qint16> periods(4, -1);
  EXPECT_FALSE(kiv->as<HistoryTagSource>()->GetHistoryTagAndLocation(1, {0, 1, 2, 3}, names, periods));
  // The entries before the failing period stay written; those after it are untouched.
  EXPECT_EQ(periods, (std::vector<qint16>{0, 32767, -1, -1}));
  EXPECT_EQ(names[1], QStringLiteral("B"));
  EXPECT_EQ(names[3], QStringLiteral("old"));
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0].text, QStringLiteral("GetHistoryTagAndLocation: Error 6\r\nOverflow"));
  EXPECT_EQ(messages->messages[0].icon, ui::Icon::None);
  EXPECT_EQ(messages->messages[0].buttons, ui::Buttons::OK);
}

TEST_F(HistoryTagsTest, CallsRefusedBeforeAnyRequest) {
  struct Case {
    const char* name;
    qint16 area;
    std::vector<qint16> points;
    int error;
  };
  const std::vector<Case> cases = {
      {"list never dimensioned", 0, {}, rt::kSubscriptOutOfRange},
      {"area above 255", 256, {1}, rt::kOverflow},
      {"negative area", -1, {1}, rt::kOverflow},
      {"point above 255", 0, {1, 300}, rt::kOverflow},
      {"list too long for a frame", 0, std::vector<qint16>(247, 1), rt::kSubscriptOutOfRange},
  };
  for (const Case& c : cases) {
    messages->clear();
    QStringList names(300, QStringLiteral("old"));
    std::vector<qint16> periods(300, -1);
    EXPECT_FALSE(kiv->as<HistoryTagSource>()->GetHistoryTagAndLocation(c.area, c.points, names, periods)) << c.name;
    EXPECT_TRUE(requests().isEmpty()) << c.name;
    ASSERT_EQ(errorTexts().size(), 1) << c.name;
    EXPECT_TRUE(errorTexts()[0].startsWith(QStringLiteral("GetHistoryTagAndLocation: Error %1\r\n").arg(c.error)))
        << c.name << ": " << errorTexts()[0].toStdString();
    EXPECT_EQ(names[0], QStringLiteral("old")) << c.name;
  }
}

TEST_F(HistoryTagsTest, OutputArraysShorterThanTheList) {
  struct Case {
    const char* name;
    int tagEntries, periodEntries;
    int tagsWritten, periodsWritten;
  };
  for (const Case& c : {Case{"short tag array", 2, 4, 2, 2}, Case{"short period array", 4, 1, 2, 1}}) {
    messages->clear();
    for (int p = 0; p < 4; ++p) tags.setPoint(0, p, QByteArray("P") + QByteArray::number(p), static_cast<quint16>(p + 10));
    QStringList names(c.tagEntries, QStringLiteral("old"));
    std::vector<qint16> periods(static_cast<std::size_t>(c.periodEntries), -1);
    EXPECT_FALSE(kiv->as<HistoryTagSource>()->GetHistoryTagAndLocation(0, {0, 1, 2, 3}, names, periods)) << c.name;
    for (int i = 0; i < c.tagEntries; ++i)
      EXPECT_EQ(names[i], i < c.tagsWritten ? QStringLiteral("P%1").arg(i) : QStringLiteral("old")) << c.name << i;
    for (int i = 0; i < c.periodEntries; ++i)
      EXPECT_EQ(periods[static_cast<std::size_t>(i)], i < c.periodsWritten ? i + 10 : -1) << c.name << i;
    ASSERT_EQ(errorTexts().size(), 1) << c.name;
    EXPECT_TRUE(errorTexts()[0].startsWith(QStringLiteral("GetHistoryTagAndLocation: Error 9\r\n"))) << c.name;
  }
}

TEST_F(HistoryTagsTest, FailedOrShortRepliesWriteNothing) {
  QStringList names(3, QStringLiteral("old"));
  std::vector<qint16> periods(3, -1);

  // An error reply: false, no message of this call's own.
  sim->injectFault({kivsim::FaultKind::ErrorReply, 5}, 5);
  EXPECT_FALSE(kiv->as<HistoryTagSource>()->GetHistoryTagAndLocation(0, {0, 1, 2}, names, periods));
  EXPECT_TRUE(errorTexts().isEmpty());
  sim->clearFaults();

  // A reply that holds fewer records than points were asked for.
  device->setHandler(107, [this](const QByteArray& data) { return tags.answer107(data).chopped(12); });
  EXPECT_FALSE(kiv->as<HistoryTagSource>()->GetHistoryTagAndLocation(0, {0, 1, 2}, names, periods));
  ASSERT_EQ(errorTexts().size(), 1);
  EXPECT_TRUE(errorTexts()[0].startsWith(QStringLiteral("GetHistoryTagAndLocation: Error 9\r\n")));

  EXPECT_EQ(names, QStringList(3, QStringLiteral("old")));
  EXPECT_EQ(periods, std::vector<qint16>(3, -1));
}

}  // namespace
