// Parameter lists against the simulated device over TCP loopback: how lists
// are split into read (opcode 180) and write (opcode 181) requests, byte for
// byte; TLPs the dictionary lacks; replies whose TLPs do not match or that
// stop short; rows too long for any request; and the tag refresh of the
// device's own view after tag writes.
#include "common/shown_monitor_lines.h"
#include "point_request_fixture.h"
#include "common/service_fakes.h"

#include "app/clock.h"
#include "app/timer.h"

#include <QRegularExpression>
#include <QStringList>

using namespace pointtest;

namespace {

constexpr std::uint8_t kRead = 180;
constexpr std::uint8_t kWrite = 181;
constexpr qint16 kSoftPoint = 98;  // no I/O type: logical point n is device point n - 1

const QString kMismatchText = QStringLiteral(
    "A communication error has occurred:\nTLP received is not the one requested.\n\n"
    "Please verify communication timing parameters are configured properly.");
const QString kShortReplyText = QStringLiteral(
    "A communication error has occurred:\nThe reply does not hold every TLP requested.\n\n"
    "Please verify communication timing parameters are configured properly.");

// The soft point parameters 1 to 20 are floating-point values.
TLP_List softPointFloats(int count) {
  TLP_List list;
  for (qint16 point = 1; static_cast<int>(list.size()) < count; ++point) {
    // The twenty float values of each soft point (parameters 1 to 20).
    for (qint16 p = 1; p <= 20 && static_cast<int>(list.size()) < count; ++p) list.push_back({kSoftPoint, point, p, {}});
  }
  return list;
}

// The tags (parameter 0, AC 10) of soft points 1 to `count`.
TLP_List softPointTags(int count) {
  TLP_List list;
  for (qint16 point = 1; point <= count; ++point) list.push_back({kSoftPoint, point, 0, {}});
  return list;
}

// The read requests of `rows` split into requests of `split` TLPs each.
QList<QByteArray> readFrames(const TLP_List& rows, const std::vector<int>& split) {
  QList<QByteArray> frames;
  std::size_t next = 0;
  for (int k : split) {
    QByteArray data(1, static_cast<char>(k));
    for (int i = 0; i < k; ++i, ++next) {
      const TLP_Row& r = rows[next];
      data.append(static_cast<char>(r.PointType));
      data.append(static_cast<char>(r.PointNumber - 1));
      data.append(static_cast<char>(r.Parameter));
    }
    frames << requestFrame(kRead, data);
  }
  return frames;
}

QByteArray valueBytesOf(const TLP_Row& row, const kivsim::PointStore& store, const QString& text) {
  const kivsim::ParameterDef* def = store.parameter(row.PointType, row.Parameter);
  if (def->dataType == QLatin1String("FL")) return floatBytes(text.toFloat());
  return textBytes(text.toLatin1(), def->length);
}

QList<QByteArray> writeFrames(const TLP_List& rows, const std::vector<int>& split, const kivsim::PointStore& store) {
  QList<QByteArray> frames;
  std::size_t next = 0;
  for (int k : split) {
    QByteArray data(1, static_cast<char>(k));
    for (int i = 0; i < k; ++i, ++next) {
      const TLP_Row& r = rows[next];
      data.append(static_cast<char>(r.PointType));
      data.append(static_cast<char>(r.PointNumber - 1));
      data.append(static_cast<char>(r.Parameter));
      data.append(valueBytesOf(r, store, r.Value));
    }
    frames << requestFrame(kWrite, data);
  }
  return frames;
}

// Distinct values for the rows: floats 1.5, 2.5, ...; tags "T1", "T2", ...
QString valueFor(const TLP_Row& row, int i) {
  return row.Parameter == 0 ? QStringLiteral("T%1").arg(i + 1) : QStringLiteral("%1.5").arg(i + 1);
}

void storeValues(kivsim::PointStore& store, const TLP_List& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TLP_Row& r = rows[i];
    const QString text = valueFor(r, static_cast<int>(i));
    const kivsim::ParameterDef* def = store.parameter(r.PointType, r.Parameter);
    // Tags end at their first zero byte on the device.
    const QByteArray bytes = def->dataType == QLatin1String("FL")
                                 ? floatBytes(text.toFloat())
                                 : text.toLatin1().leftJustified(def->length, '\0', true);
    ASSERT_TRUE(store.setValue(r.PointType, r.PointNumber - 1, r.Parameter, bytes));
  }
}

struct SplitCase {
  const char* name;
  TLP_List rows;
  std::vector<int> readSplit;
  std::vector<int> writeSplit;
};
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class ParameterListSplit : public PointRequestTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(ParameterListSplit, ReadsAndWritesInTheRequestsTheBoundsAllow) {
  const SplitCase& c = GetParam();
  storeValues(*store, c.rows);

  TLP_List read = c.rows;
  EXPECT_EQ(kiv->GetParameterValues(read), 0);
  EXPECT_EQ(requests(), readFrames(c.rows, c.readSplit));
  for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].Value, valueFor(read[i], static_cast<int>(i))) << i;

  sim->clearRequests();
  store->clearValues();
  TLP_List write = c.rows;
  for (std::size_t i = 0; i < write.size(); ++i) write[i].Value = valueFor(write[i], static_cast<int>(i));
  EXPECT_EQ(kiv->SetParameterValues(write), 0);
  EXPECT_EQ(requests(), writeFrames(write, c.writeSplit, *store));
  for (const TLP_Row& r : write) {
    EXPECT_EQ(store->value(r.PointType, r.PointNumber - 1, r.Parameter), valueBytesOf(r, *store, r.Value)) << r.Value.toStdString();
  }
  EXPECT_TRUE(messages->messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ParameterListSplit,
    ::testing::Values(
        // A floating-point value counts 11 towards a read request's estimate
        // (from 7, closed at 250) and 7 towards a write frame (from 7, at most 253).
        SplitCase{"OneFloat", softPointFloats(1), {1}, {1}},
        SplitCase{"FortyFloats", softPointFloats(40), {22, 18}, {35, 5}},
        SplitCase{"FortyFourFloats", softPointFloats(44), {22, 22}, {35, 9}},
        // A tag counts 23 and 13: the eleventh would bring the estimate to 250.
        SplitCase{"ElevenTags", softPointTags(11), {10, 1}, {11}},
        SplitCase{"NineteenTags", softPointTags(19), {10, 9}, {18, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows the dictionary lacks are marked on reading and left out on writing;
// the other rows go out as if they were not there, also when the list ends
// with such a row.
struct UndefinedCase {
  const char* name;
  TLP_List rows;
  std::vector<int> undefinedRows;
};
void PrintTo(const UndefinedCase& c, std::ostream* os) { *os << c.name; }

class UndefinedTlps : public PointRequestTest, public ::testing::WithParamInterface<UndefinedCase> {};

TEST_P(UndefinedTlps, AreMarkedOnReadingAndSkippedOnWriting) {
  const UndefinedCase& c = GetParam();
  TLP_List defined;
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    if (std::find(c.undefinedRows.begin(), c.undefinedRows.end(), static_cast<int>(i)) == c.undefinedRows.end())
      defined.push_back(c.rows[i]);
  }
  storeValues(*store, defined);

  TLP_List read = c.rows;
  for (auto& r : read) r.Value = QStringLiteral("old");
  EXPECT_EQ(kiv->GetParameterValues(read), 0);
  EXPECT_EQ(requests(), readFrames(defined, {static_cast<int>(defined.size())}));
  for (std::size_t i = 0, d = 0; i < read.size(); ++i) {
    const bool undefined =
        std::find(c.undefinedRows.begin(), c.undefinedRows.end(), static_cast<int>(i)) != c.undefinedRows.end();
    EXPECT_EQ(read[i].Value, undefined ? QStringLiteral("#TLP#") : valueFor(defined[d], static_cast<int>(d))) << i;
    if (!undefined) ++d;
  }

  sim->clearRequests();
  TLP_List write = c.rows;
  for (std::size_t i = 0; i < write.size(); ++i) write[i].Value = QStringLiteral("7.5");
  for (auto& r : defined) r.Value = QStringLiteral("7.5");
  EXPECT_EQ(kiv->SetParameterValues(write), 0);
  EXPECT_EQ(requests(), writeFrames(defined, {static_cast<int>(defined.size())}, *store));
  EXPECT_TRUE(messages->messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, UndefinedTlps,
    ::testing::Values(
        UndefinedCase{"SecondRowUnknownParameter", {{kSoftPoint, 1, 1, {}}, {kSoftPoint, 1, 250, {}}, {kSoftPoint, 2, 5, {}}}, {1}},
        UndefinedCase{"UnknownPointType", {{kSoftPoint, 1, 1, {}}, {200, 1, 0, {}}, {kSoftPoint, 1, 2, {}}}, {1}},
        UndefinedCase{"LastRowUnknown", {{kSoftPoint, 1, 1, {}}, {kSoftPoint, 1, 2, {}}, {kSoftPoint, 1, 251, {}}}, {2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointRequestTest, ListOfUnknownTlpsOnlySendsNothing) {
  TLP_List rows{{200, 1, 0, {}}, {kSoftPoint, 1, 250, {}}};
  EXPECT_EQ(kiv->GetParameterValues(rows), 0);
  EXPECT_EQ(rows[0].Value, QStringLiteral("#TLP#"));
  EXPECT_EQ(rows[1].Value, QStringLiteral("#TLP#"));
  EXPECT_EQ(kiv->SetParameterValues(rows), 0);
  EXPECT_EQ(sim->requestCount(), 0);
}

// Replies that are not the answer to the request: the read ends with -1. A
// reply holding a TLP not asked for gives no values (it may answer another
// request). A reply cut short gives the rows before the cut their new values;
// later rows keep their old ones.
struct BadReplyCase {
  const char* name;
  kivsim::PointFault fault;
  qint16 result;
  int rowsRead;      // rows that hold the device's values afterwards
  QString message;   // what the read's failure says, empty: none
};
void PrintTo(const BadReplyCase& c, std::ostream* os) { *os << c.name; }

class BadListReply : public PointRequestTest, public ::testing::WithParamInterface<BadReplyCase> {};

TEST_P(BadListReply, EndsTheReadWhereTheReplyStopsMatching) {
  const BadReplyCase& c = GetParam();
  const TLP_List rows = softPointFloats(3);
  storeValues(*store, rows);
  store->injectFault(c.fault);

  TLP_List read = rows;
  for (auto& r : read) r.Value = QStringLiteral("old");
  const rt::Outcome outcome = kiv->GetParameterValues(read);
  EXPECT_EQ(outcome.code(), c.result);
  for (std::size_t i = 0; i < read.size(); ++i) {
    const QString expected = static_cast<int>(i) < c.rowsRead ? valueFor(rows[i], static_cast<int>(i)) : QStringLiteral("old");
    EXPECT_EQ(read[i].Value, expected) << i;
  }
  // The device shows nothing: the read gives its failure for the caller to tell.
  EXPECT_TRUE(messages->messages.empty());
  EXPECT_EQ(outcome.failure() ? outcome.failure()->sentence : QString(), c.message);
  if (!c.message.isEmpty()) {
    EXPECT_EQ(outcome.failure()->kind, rt::FailureKind::BadReply);
  }
  EXPECT_EQ(sim->requestCount(), 1);
}

using K = kivsim::PointFaultKind;
INSTANTIATE_TEST_SUITE_P(
    Faults, BadListReply,
    ::testing::Values(
        BadReplyCase{"SecondTlpOtherParameter", {K::WrongParameter, 1}, -1, 0, kMismatchText},
        BadReplyCase{"FirstTlpOtherPointType", {K::WrongPointType, 0}, -1, 0, kMismatchText},
        // The point number of a reply's TLP is not compared.
        BadReplyCase{"ThirdTlpOtherPointNumber", {K::WrongPointNumber, 2}, 0, 3, {}},
        BadReplyCase{"PartialReplyWholeTlps", {K::PartialReply, 0, 1, 0}, -1, 1, kShortReplyText},
        BadReplyCase{"PartialReplyCutInTlp", {K::PartialReply, 0, 1, 2}, -1, 1, kShortReplyText},
        BadReplyCase{"PartialReplyCutInValue", {K::PartialReply, 0, 2, 5}, -1, 2, kShortReplyText},
        BadReplyCase{"EmptyReply", {K::PartialReply, 0, 0, 0}, -1, 0, kShortReplyText}),
    [](const auto& info) { return std::string(info.param.name); });

// A fault for one request that changes nothing: the reply leaves at once, as usual.
const kivsim::Fault kAnsweredAsUsual{kivsim::FaultKind::LateReply, 0, 0, {}};
const kivsim::Fault kRefused{kivsim::FaultKind::ErrorReply, 7, 0, {}};

TEST_F(PointRequestTest, RefusedRequestEndsTheListWithoutAMessageOfItsOwn) {
  const TLP_List rows = softPointFloats(40);
  storeValues(*store, rows);
  // The second read request is refused: the first 22 rows keep what they read.
  TLP_List read = rows;
  for (auto& r : read) r.Value = QStringLiteral("old");
  sim->injectFault(kAnsweredAsUsual, 1);
  sim->injectFault(kRefused, 1);
  EXPECT_EQ(kiv->GetParameterValues(read), -1);
  EXPECT_EQ(sim->requestCount(), 2);
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].Value, i < 22 ? valueFor(rows[i], static_cast<int>(i)) : QStringLiteral("old")) << i;
  }
  EXPECT_TRUE(messages->messages.empty());

  // A write whose first request is refused sends no more.
  sim->clearRequests();
  sim->injectFault(kRefused, 1);
  TLP_List write = rows;
  for (auto& r : write) r.Value = QStringLiteral("1");
  EXPECT_EQ(kiv->SetParameterValues(write), 255);
  EXPECT_EQ(sim->requestCount(), 1);
}

// A list read or written from an event handler while another exchange waits
// for its reply is refused as busy: nothing is sent, no message, and the
// exchange under way completes.
TEST_F(PointRequestTest, ListStartedDuringAnotherExchangeIsRefusedAsBusy) {
  const TLP_List rows = softPointFloats(3);
  storeValues(*store, rows);
  sim->injectFault({kivsim::FaultKind::LateReply, 0, 300, {}}, 1);
  qint16 nestedRead = 0, nestedWrite = 0;
  app::singleShot(50, [&] {
    TLP_List read = rows;
    nestedRead = kiv->GetParameterValues(read);
    TLP_List write = rows;
    for (auto& r : write) r.Value = QStringLiteral("1");
    nestedWrite = kiv->SetParameterValues(write);
  });
  TLP_List read = rows;
  EXPECT_EQ(kiv->GetParameterValues(read), 0);
  EXPECT_EQ(nestedRead, kExchangeBusy);
  EXPECT_EQ(nestedWrite, kExchangeBusy);
  EXPECT_EQ(sim->requestCount(), 1);
  EXPECT_TRUE(messages->messages.empty());
}

// A row longer than any request can carry is refused before anything is
// sent; the longest that fits goes alone.
struct LongRowCase {
  const char* name;
  bool write;
  qint16 parameter;
  qint16 result;
  int requestsSent;
};
void PrintTo(const LongRowCase& c, std::ostream* os) { *os << c.name; }

class LongRow : public PointRequestTest, public ::testing::WithParamInterface<LongRowCase> {
 protected:
  void SetUp() override {
    PointRequestTest::SetUp();
    // Parameters 0 to 4: FL, then texts of 239, 240, 243 and 244 bytes.
    defineUserPointType(70, {{0, "FL", 4}, {1, "AC", 239}, {2, "AC", 240}, {3, "AC", 243}, {4, "AC", 244}});
  }
};

TEST_P(LongRow, IsRefusedWhenNoRequestCanCarryIt) {
  const LongRowCase& c = GetParam();
  TLP_List rows{{70, 1, 0, QStringLiteral("1")}, {70, 1, c.parameter, QStringLiteral("text")}};
  const rt::Outcome written = c.write ? kiv->SetParameterValues(rows) : kiv->GetParameterValues(rows);
  const qint16 result = written.code();
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(sim->requestCount(), c.requestsSent);
  if (c.result == 0) {
    EXPECT_TRUE(messages->messages.empty());
    if (!c.write) {
      EXPECT_EQ(rows[1].Value, QString());  // a text of zero bytes
    }
  } else {
    const int length = store->parameter(70, c.parameter)->length;
    // A read or write shows nothing: its failure carries the report for the caller to tell.
    EXPECT_TRUE(messages->messages.empty());
    ASSERT_NE(written.failure(), nullptr);
    const QString said = written.failure()->sentence;
    EXPECT_EQ(said,
              QStringLiteral("%1: Error 5\nPoint Type 70, Parameter %2 is %3 bytes long: no request can carry a "
                             "value of more than %4 bytes.")
                  .arg(c.write ? QStringLiteral("SetParameterValues") : QStringLiteral("GetParameterValues"))
                  .arg(c.parameter)
                  .arg(length)
                  .arg(c.write ? 243 : 239));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LongRow,
    ::testing::Values(LongRowCase{"Read239", false, 1, 0, 2}, LongRowCase{"Read240", false, 2, 5, 0},
                      LongRowCase{"Write243", true, 3, 0, 2}, LongRowCase{"Write244", true, 4, 5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The Kiv960's I/O positions: discrete outputs (type 102) at positions 4, 9 and 13.
class TagRefresh : public PointRequestTest {
 protected:
  void SetUp() override {
    PointRequestTest::SetUp();
    device->setNumPoints(102, 3);
    for (int position : {4, 9, 13}) device->setIoPosition(position, 102);
    frame::Buffer rx{};
    int received = 0;
    ASSERT_EQ(kiv->ReadConfig(rx, received, true), 0);
    ASSERT_EQ(kiv->ReadPointTypePosition(rx, received), 0);
    sim->clearRequests();
    otherData = std::make_shared<clsKivData>();
    otherView = std::make_unique<TestView>(nullptr, otherData.get());
    setViewListAccess(testsvc::viewList([this] { return otherView.get(); }, [] { return 2; }));
    setPointTagRefresh(testsvc::tagRefresh([this](ViewAccess* v, const ParameterList& tags) {
      refreshedViews.push_back(v);
      refreshed.push_back(tags);
    }));
  }
  void TearDown() override {
    setViewListAccess(nullptr);
    PointRequestTest::TearDown();
  }

  std::shared_ptr<clsKivData> otherData;
  std::unique_ptr<TestView> otherView;
  std::vector<ViewAccess*> refreshedViews;
  std::vector<ParameterList> refreshed;
};

TEST_F(TagRefresh, TagWrittenIsShownInTheDevicesOwnTree) {
  TLP_List rows{{102, 3, 0, QStringLiteral("NEWTAG")}, {102, 3, 2, QStringLiteral("1")}};
  EXPECT_EQ(kiv->SetParameterValues(rows), 0);

  QByteArray data(1, 2);
  data += QByteArray::fromHex("660d00") + "NEWTAG    ";
  data += QByteArray::fromHex("660d0201");
  EXPECT_EQ(requests(), QList<QByteArray>{requestFrame(kWrite, data)});
  EXPECT_EQ(store->value(102, 13, 0), QByteArray("NEWTAG    "));

  ASSERT_EQ(refreshed.size(), 1u);
  EXPECT_EQ(refreshedViews[0], view.get());  // never the active view
  ASSERT_EQ(refreshed[0].size(), 1u);
  EXPECT_EQ(refreshed[0][0].key.PointType, 102);
  EXPECT_EQ(refreshed[0][0].key.PointNumber, 3);
  EXPECT_EQ(refreshed[0][0].key.Parameter, 0);
  EXPECT_EQ(refreshed[0][0].value.toText(nullptr), QStringLiteral("NEWTAG"));
}

TEST_F(TagRefresh, TagsTheDeviceRefusedAreNotShown) {
  // Twenty tags need two write requests; the second is refused, so only the
  // tags of the first request are shown.
  TLP_List rows;
  for (qint16 point = 1; point <= 20; ++point) rows.push_back({kSoftPoint, point, 0, QStringLiteral("S%1").arg(point)});
  sim->injectFault(kAnsweredAsUsual, 1);
  sim->injectFault(kRefused, 1);
  EXPECT_EQ(kiv->SetParameterValues(rows), 255);
  EXPECT_EQ(sim->requestCount(), 2);
  ASSERT_EQ(refreshed.size(), 1u);
  EXPECT_EQ(refreshedViews[0], view.get());
  ASSERT_EQ(refreshed[0].size(), 18u);
  EXPECT_EQ(refreshed[0].back().value.toText(nullptr), QStringLiteral("S18"));

  refreshed.clear();
  sim->injectFault(kRefused, 1);
  TLP_List one{{102, 1, 0, QStringLiteral("X")}};
  EXPECT_EQ(kiv->SetParameterValues(one), 255);
  EXPECT_TRUE(refreshed.empty());
}

}  // namespace

namespace {

using testmonitor::ShownLines;

TEST_F(PointRequestTest, ListsCarryingAPasswordShowNoneOfItsBytesInTheMonitor) {
  auto monitor = std::make_shared<ShownLines>();
  setCommMonitor(monitor);
  app::linkState().setCommMonitorOpen(true);
  constexpr qint16 kOperators = 92;
  const QByteArray password = textBytes("A5Z9Q7W3", 40);
  store->setValue(kOperators, 0, 27, password);

  // A read and a write of the long-logon password beside a plain value.
  TLP_List rows{{kSoftPoint, 1, 1, {}}, {kOperators, 1, 27, {}}};
  ASSERT_EQ(kiv->GetParameterValues(rows), 0);
  EXPECT_EQ(rows[1].Value.trimmed(), QStringLiteral("A5Z9Q7W3"));
  rows[1].Value = QStringLiteral("NEWPASS1");
  ASSERT_EQ(kiv->SetParameterValues(rows), 0);
  EXPECT_EQ(store->value(kOperators, 0, 27), textBytes("NEWPASS1", 40));
  ASSERT_EQ(monitor->lines.size(), 4);
  for (const QString& line : monitor->lines) {
    EXPECT_FALSE(line.contains(QStringLiteral("41 35 5A 39"))) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("4E 45 57 50"))) << line.toStdString();
  }
  // Requests keep their head (addresses, opcode, length); replies show nothing.
  const QString head = QString::fromLatin1(readFrames(rows, {2})[0].left(6).toHex(' ').toUpper());
  EXPECT_TRUE(monitor->lines[0].startsWith(head + QStringLiteral(" ** **"))) << monitor->lines[0].toStdString();
  EXPECT_FALSE(monitor->lines[1].contains(QRegularExpression(QStringLiteral("[0-9A-F]{2}"))));

  // A list of plain values alone shows byte for byte again.
  monitor->lines.clear();
  TLP_List plain{{kSoftPoint, 1, 1, {}}};
  ASSERT_EQ(kiv->GetParameterValues(plain), 0);
  ASSERT_EQ(monitor->lines.size(), 2);
  EXPECT_EQ(monitor->lines[0], QString::fromLatin1(readFrames(plain, {1})[0].toHex(' ').toUpper()));
  EXPECT_FALSE(monitor->lines[1].contains(QStringLiteral("**")));
}

}  // namespace

// A device that answers late. The link waits 600 ms for a reply and tries
// each request three times. A reply in time is read as usual, with one request
// per part of the list. A reply later than the time-out can come during
// another request's wait. It is dropped there, and the request is tried again,
// so no request's values are taken from a reply to another. A device that
// answers after every attempt has timed out makes the list fail with "No
// Response From Device", and the rows of that request keep what they held.
struct ReplyDelayCase {
  const char* name;
  int delayMs;
  qint16 result;
  int leastRequests;  // at least this many requests went out
};
void PrintTo(const ReplyDelayCase& c, std::ostream* os) { *os << c.name; }

class SlowDevice : public PointRequestTest, public ::testing::WithParamInterface<ReplyDelayCase> {};

TEST_P(SlowDevice, ReadsAListOfSeveralRequestsOrFailsClearly) {
  const ReplyDelayCase& c = GetParam();
  const TLP_List rows = softPointFloats(66);  // three requests of 22
  storeValues(*store, rows);
  gComm().TotalTimeoutConstant(0.6f);
  gComm().NumRetries(2);
  sim->setReplyDelay(c.delayMs);

  TLP_List read = rows;
  for (auto& r : read) r.Value = QStringLiteral("old");
  const rt::Outcome outcome = kiv->GetParameterValues(read);
  EXPECT_EQ(outcome.code(), c.result);
  EXPECT_FALSE(outcome.failure() && outcome.failure()->sentence == kMismatchText);
  EXPECT_FALSE(messages->texts().contains(kMismatchText)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_GE(sim->requestCount(), c.leastRequests);
  if (c.result == 0) {
    // The bytes on the wire are the usual ones, a retry repeating its request.
    const QList<QByteArray> frames = readFrames(rows, {22, 22, 22});
    if (c.leastRequests == 3) {
      EXPECT_EQ(requests(), frames);
    }
    for (const QByteArray& sent : requests()) EXPECT_TRUE(frames.contains(sent));
    EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  }
  // Every row holds its own value or, when its request failed, what it held.
  for (std::size_t i = 0; i < read.size(); ++i) {
    const QString own = valueFor(rows[i], static_cast<int>(i));
    if (c.result == 0) {
      EXPECT_EQ(read[i].Value, own) << i;
    } else {
      EXPECT_TRUE(read[i].Value == own || read[i].Value == QStringLiteral("old")) << i << " " << read[i].Value.toStdString();
    }
  }
  if (c.result != 0) {
    EXPECT_EQ(read.front().Value, QStringLiteral("old"));
    EXPECT_EQ(status->panelText(2), QStringLiteral("No Response From Device"));
  }
  // The late replies still on their way reach a link that waits no more.
  sim->setReplyDelay(0);
  app::delay(c.delayMs > 600 ? c.delayMs : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Delays, SlowDevice,
    ::testing::Values(ReplyDelayCase{"AtOnce", 0, 0, 3}, ReplyDelayCase{"After100ms", 100, 0, 3},
                      ReplyDelayCase{"After400ms", 400, 0, 3},
                      // Each reply comes during the next attempt at its request.
                      ReplyDelayCase{"PastTheTimeOut", 800, 0, 4},
                      // Each reply comes after its request's three attempts.
                      ReplyDelayCase{"PastEveryAttempt", 2000, -1, 3}),
    [](const auto& info) { return std::string(info.param.name); });
