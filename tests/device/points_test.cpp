// Whole points against the simulated device over TCP loopback: how a point
// is split into read (opcode 167) and write (opcode 166) requests, byte for
// byte; echoes that do not match; partial replies and a device that never
// sends a whole value; parameters too long for any request; and writes that
// stop at the first refused request.
#include "point_request_fixture.h"

using namespace pointtest;

namespace {

constexpr std::uint8_t kWritePoint = 166;
constexpr std::uint8_t kReadPoint = 167;

// User point types of the tests (user programs' range on the Kiv960).
constexpr qint16 kThirtyFloats = 71;   // 30 x FL: 120 bytes
constexpr qint16 kSeventyFloats = 72;  // 70 x FL: 280 bytes
constexpr qint16 kTwelveFloats = 73;   // 12 x FL
constexpr qint16 kText240 = 74;        // one AC of 240 bytes
constexpr qint16 kText241 = 75;        // one AC of 241 bytes
constexpr qint16 kSoftPoint = 98;      // the dictionary's soft points: 62 parameters of mixed types

QString key(int pointType, int parameter) { return QStringLiteral("%1.%2").arg(pointType).arg(parameter); }

// The parameters one request of a whole point carries: the first and how many.
struct Batch {
  int first;
  int count;
};

QByteArray echo(int pointType, int devicePoint, const Batch& batch) {
  QByteArray e;
  for (int b : {pointType, devicePoint, batch.count, batch.first}) e.append(static_cast<char>(b));
  return e;
}

QList<QByteArray> readFrames(int pointType, int devicePoint, const std::vector<Batch>& batches) {
  QList<QByteArray> frames;
  for (const Batch& batch : batches) frames << requestFrame(kReadPoint, echo(pointType, devicePoint, batch));
  return frames;
}

// Write requests of a point of floats whose parameter p holds p + 0.5.
QList<QByteArray> floatWriteFrames(int pointType, int devicePoint, const std::vector<Batch>& batches) {
  QList<QByteArray> frames;
  for (const Batch& batch : batches) {
    QByteArray data = echo(pointType, devicePoint, batch);
    for (int p = batch.first; p < batch.first + batch.count; ++p) data += floatBytes(p + 0.5f);
    frames << requestFrame(kWritePoint, data);
  }
  return frames;
}

PointValues floatValues(int pointType, int count) {
  PointValues values;
  for (int p = 0; p < count; ++p) values.append({key(pointType, p), QStringLiteral("%1.5").arg(p)});
  return values;
}

class WholePointTest : public PointRequestTest {
 protected:
  void SetUp() override {
    PointRequestTest::SetUp();
    defineUserPointType(kThirtyFloats, repeated(30, QStringLiteral("FL"), 4));
    defineUserPointType(kSeventyFloats, repeated(70, QStringLiteral("FL"), 4));
    defineUserPointType(kTwelveFloats, repeated(12, QStringLiteral("FL"), 4));
    defineUserPointType(kText240, {{0, "AC", 240}});
    defineUserPointType(kText241, {{0, "AC", 241}});
  }

  // Point `devicePoint` of a point type of floats: parameter p holds p + 0.5.
  void storeFloats(int pointType, int devicePoint) {
    for (int p = 0; p < store->parameterCount(pointType); ++p)
      ASSERT_TRUE(store->setValue(pointType, devicePoint, p, floatBytes(p + 0.5f)));
  }
};

struct SplitCase {
  const char* name;
  qint16 pointType;
  std::vector<Batch> reads;
  std::vector<Batch> writes;
};
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class WholePointSplit : public WholePointTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(WholePointSplit, ReadsAndWritesInTheRequestsThePointNeeds) {
  const SplitCase& c = GetParam();
  const int count = store->parameterCount(c.pointType);
  storeFloats(c.pointType, 2);

  const std::optional<PointValues> read = kiv->GetPointData(c.pointType, 3);
  EXPECT_EQ(requests(), readFrames(c.pointType, 2, c.reads));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, floatValues(c.pointType, count));

  sim->clearRequests();
  store->clearValues();
  EXPECT_EQ(kiv->SetPointData(c.pointType, 3, floatValues(c.pointType, count)), 0);
  EXPECT_EQ(requests(), floatWriteFrames(c.pointType, 2, c.writes));
  for (int p = 0; p < count; ++p) EXPECT_EQ(store->value(c.pointType, 2, p), floatBytes(p + 0.5f)) << p;
  EXPECT_TRUE(messages->messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Points, WholePointSplit,
    ::testing::Values(
        // A read carries values of up to 240 bytes; a write's data, the four
        // bytes before the values included, stays within 240.
        SplitCase{"ThirtyFloats", kThirtyFloats, {{0, 30}}, {{0, 30}}},
        SplitCase{"TwoHundredEightyBytes", kSeventyFloats, {{0, 60}, {60, 10}}, {{0, 59}, {59, 11}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WholePointTest, CopiesAPointOfMixedTypes) {
  // Every soft point parameter of point 1 gets a value of its type; point 2
  // becomes the same through the program.
  for (int p = 0; p < store->parameterCount(kSoftPoint); ++p) {
    const kivsim::ParameterDef* def = store->parameter(kSoftPoint, p);
    QByteArray bytes(def->length, '\0');
    if (def->dataType == QLatin1String("FL")) {
      bytes = floatBytes(p + 0.25f);
    } else if (def->dataType == QLatin1String("DOUBLE")) {
      HexConversion::put_F8(HexConversion::byteSpan(bytes), 0, p + 0.125);
    } else if (def->dataType == QLatin1String("AC")) {
      bytes = QByteArray(def->length, static_cast<char>('A' + p % 26));
    } else {
      bytes[0] = static_cast<char>(p);
    }
    ASSERT_TRUE(store->setValue(kSoftPoint, 0, p, bytes));
  }
  const std::optional<PointValues> point1 = kiv->GetPointData(kSoftPoint, 1);
  ASSERT_TRUE(point1.has_value());
  ASSERT_EQ(point1->size(), store->parameterCount(kSoftPoint));
  EXPECT_EQ(point1->front().first, QStringLiteral("98.0"));
  EXPECT_EQ(point1->back().first, key(kSoftPoint, store->parameterCount(kSoftPoint) - 1));
  EXPECT_EQ(kiv->SetPointData(kSoftPoint, 2, *point1), 0);
  for (int p = 0; p < store->parameterCount(kSoftPoint); ++p)
    EXPECT_EQ(store->value(kSoftPoint, 1, p), store->value(kSoftPoint, 0, p)) << p;
  // The values fill more than one request each way.
  EXPECT_EQ(sim->requestCount(), 4);
  EXPECT_TRUE(messages->messages.empty());
}

// On a device that answers every request later than the link waits, the
// late reply to a point's request must never be taken for the next point's:
// each point of one type reads its own values.
TEST_F(WholePointTest, ALateReplyIsNeverTakenForAnotherPointsValues) {
  for (int dp = 0; dp < 3; ++dp)
    for (int p = 0; p < store->parameterCount(kThirtyFloats); ++p)
      ASSERT_TRUE(store->setValue(kThirtyFloats, dp, p, floatBytes(100.0f * dp + p + 0.5f)));
  gComm().TotalTimeoutConstant(0.6f);
  gComm().NumRetries(2);
  sim->setReplyDelay(800);
  for (int point = 1; point <= 3; ++point) {
    const std::optional<PointValues> read = kiv->GetPointData(kThirtyFloats, point);
    ASSERT_TRUE(read.has_value()) << point << ": " << messages->texts().join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(read->size(), 30);
    EXPECT_EQ(read->at(7).second.toDouble(), 100.0 * (point - 1) + 7.5) << point;
  }
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(WholePointTest, WorksBeforeTheDeviceHasAView) {
  // During identification the metadata belongs to no view yet: the device
  // object's own metadata answers for it.
  data->mParentView(nullptr);
  storeFloats(kThirtyFloats, 0);
  const std::optional<PointValues> read = kiv->GetPointData(kThirtyFloats, 1);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, floatValues(kThirtyFloats, 30));
  EXPECT_EQ(kiv->SetPointData(kThirtyFloats, 2, *read), 0);
  EXPECT_EQ(store->value(kThirtyFloats, 1, 29), floatBytes(29.5f));
}

TEST_F(WholePointTest, PointZeroOfTypeZeroAndNegativeTypesSendNothing) {
  EXPECT_FALSE(kiv->GetPointData(0, 0).has_value());
  EXPECT_FALSE(kiv->GetPointData(-1, 1).has_value());
  EXPECT_EQ(sim->requestCount(), 0);
  EXPECT_TRUE(messages->messages.empty());
}

struct EchoCase {
  const char* name;
  kivsim::PointFaultKind kind;
  QString message;
};
void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }

class WholePointEcho : public WholePointTest, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(WholePointEcho, ThatDoesNotMatchGivesNoList) {
  const EchoCase& c = GetParam();
  store->injectFault({c.kind});
  EXPECT_FALSE(kiv->GetPointData(kThirtyFloats, 2).has_value());
  EXPECT_EQ(messages->texts(), QStringList{c.message});
  EXPECT_EQ(messages->messages.front().buttons, ui::Buttons::OK);
  EXPECT_EQ(sim->requestCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WholePointEcho,
    ::testing::Values(
        EchoCase{"PointType", kivsim::PointFaultKind::WrongPointType,
                 QStringLiteral("PointType requested: 71, PointType received: 72")},
        EchoCase{"PointNumber", kivsim::PointFaultKind::WrongPointNumber,
                 QStringLiteral("PointNumber requested: 1, PointNumber received: 2")},
        EchoCase{"Count", kivsim::PointFaultKind::WrongCount,
                 QStringLiteral("Parameters requested: 30, Parameters received: 31")},
        EchoCase{"FirstParameter", kivsim::PointFaultKind::WrongParameter,
                 QStringLiteral("Starting Parameter requested: 0, Starting Parameter received: 1")}),
    [](const auto& info) { return std::string(info.param.name); });

// Replies that carry only part of the values asked for: the read asks again
// from the first value missing; a device that keeps answering without a
// whole value is asked three times in a row, then the read gives up.
struct PartialCase {
  const char* name;
  std::vector<kivsim::PointFault> faults;  // one for each reply from the first
  int stuckExtraBytes;                     // -1: none; else every later reply carries no whole
                                           // value, only this many bytes of the next
  std::vector<Batch> reads;
  int received;  // values the list holds in the end; 30: complete
};
void PrintTo(const PartialCase& c, std::ostream* os) { *os << c.name; }

class WholePointPartial : public WholePointTest, public ::testing::WithParamInterface<PartialCase> {};

TEST_P(WholePointPartial, AsksAgainFromTheFirstValueMissing) {
  const PartialCase& c = GetParam();
  storeFloats(kThirtyFloats, 0);
  for (const kivsim::PointFault& f : c.faults) store->injectFault(f);
  if (c.stuckExtraBytes >= 0) store->injectFault({kivsim::PointFaultKind::PartialReply, 0, 0, c.stuckExtraBytes}, -1);

  const std::optional<PointValues> read = kiv->GetPointData(kThirtyFloats, 1);
  EXPECT_EQ(requests(), readFrames(kThirtyFloats, 0, c.reads));
  if (c.received == 30) {
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, floatValues(kThirtyFloats, 30));
    EXPECT_TRUE(messages->messages.empty());
  } else {
    EXPECT_FALSE(read.has_value());
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("GetPointData: Requested 30 parameters.\nReceived %1 parameters.\n"
                                         "You may need to increase the comm port timeout value.")
                              .arg(c.received)});
  }
}

using K = kivsim::PointFaultKind;
INSTANTIATE_TEST_SUITE_P(
    Faults, WholePointPartial,
    ::testing::Values(
        PartialCase{"TenWholeValues", {{K::PartialReply, 0, 10, 0}}, -1, {{0, 30}, {10, 20}}, 30},
        PartialCase{"CutInTheEleventhValue", {{K::PartialReply, 0, 10, 3}}, -1, {{0, 30}, {10, 20}}, 30},
        PartialCase{"TwiceShort", {{K::PartialReply, 0, 10, 0}, {K::PartialReply, 0, 5, 1}}, -1,
                    {{0, 30}, {10, 20}, {15, 15}}, 30},
        PartialCase{"NeverAWholeValue", {}, 2, {{0, 30}, {0, 30}, {0, 30}}, 0},
        PartialCase{"StuckAfterFive", {{K::PartialReply, 0, 5, 0}}, 0, {{0, 30}, {5, 25}, {5, 25}, {5, 25}}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WholePointTest, ParameterNoRequestCanCarryIsRefused) {
  // 240 bytes is the most a read carries, 236 the most a write does.
  const std::optional<PointValues> text240 = kiv->GetPointData(kText240, 1);
  ASSERT_TRUE(text240.has_value());
  EXPECT_EQ(sim->requestCount(), 1);

  sim->clearRequests();
  EXPECT_EQ(kiv->SetPointData(kText240, 1, *text240), 5);
  EXPECT_FALSE(kiv->GetPointData(kText241, 1).has_value());
  EXPECT_EQ(sim->requestCount(), 0);
  const QString tail = QStringLiteral(" bytes long: no request can carry a value of more than ");
  EXPECT_EQ(messages->texts(),
            (QStringList{QStringLiteral("SetPointData: Error 5\nPoint Type 74, Parameter 0 is 240") + tail +
                             QStringLiteral("236 bytes."),
                         QStringLiteral("GetPointData: Error 5\nPoint Type 75, Parameter 0 is 241") + tail +
                             QStringLiteral("240 bytes.")}));
}

TEST_F(WholePointTest, WritesOnlyTheParametersTheListHolds) {
  EXPECT_EQ(kiv->SetPointData(kTwelveFloats, 1, floatValues(kTwelveFloats, 10)), 0);
  EXPECT_EQ(requests(), floatWriteFrames(kTwelveFloats, 0, {{0, 10}}));
  EXPECT_EQ(kiv->SetPointData(kTwelveFloats, 1, {}), -1);
  EXPECT_EQ(sim->requestCount(), 1);
}

// A point is written up to the first request the device refuses, and the
// refusal is the result.
struct RefusedCase {
  const char* name;
  int refusedRequest;  // 1 or 2
  int requestsSent;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class WholePointRefused : public WholePointTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(WholePointRefused, StopsAtTheFirstRefusal) {
  const RefusedCase& c = GetParam();
  if (c.refusedRequest == 2) sim->injectFault({kivsim::FaultKind::LateReply, 0, 0, {}}, 1);
  sim->injectFault({kivsim::FaultKind::ErrorReply, 7, 0, {}}, 1);
  EXPECT_EQ(kiv->SetPointData(kSeventyFloats, 1, floatValues(kSeventyFloats, 70)), 255);
  EXPECT_EQ(sim->requestCount(), c.requestsSent);
}

INSTANTIATE_TEST_SUITE_P(Faults, WholePointRefused,
                         ::testing::Values(RefusedCase{"FirstRequest", 1, 1}, RefusedCase{"SecondRequest", 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WholePointTest, GapsInTheDictionaryOrTheListSendNothing) {
  // Point type 76: parameters 0, 1 and 3 in the program's dictionary.
  db::Connection& udp = data->UserDataPoints()->cnUdpDb();
  for (int p : {0, 1, 3}) {
    udp.execute(QStringLiteral("INSERT INTO tParametersUserData (UdpIndex, PointType, Parameter, Access, Name, "
                               "DataType, Length, Abbrev) VALUES (1, 76, ?, 'R/W', 'Gap', 'FL', 4, ?)"),
                {p, QStringLiteral("G%1").arg(p)});
  }
  loadDictionary();
  EXPECT_FALSE(kiv->GetPointData(76, 1).has_value());
  EXPECT_EQ(kiv->SetPointData(76, 1, floatValues(76, 3)), -1);
  PointValues missing = floatValues(kThirtyFloats, 30);
  missing.removeAt(5);
  EXPECT_EQ(kiv->SetPointData(kThirtyFloats, 1, missing), 5);
  EXPECT_EQ(kiv->SetPointData(200, 1, floatValues(200, 3)), -1);
  EXPECT_EQ(sim->requestCount(), 0);
  EXPECT_EQ(messages->texts(),
            (QStringList{QStringLiteral("Point Type 76, Parameter 2 is not defined in KIV.MDB parameters table."),
                         QStringLiteral("Could not find Point Type 76, Parameter 2 in database."),
                         QStringLiteral("SetPointData: Error 5\nThe list holds no value for 71.5."),
                         QStringLiteral("Point Type 200 is not defined in KIV.MDB parameters table.")}));
  for (const ui::Message& m : messages->messages) EXPECT_EQ(m.icon, ui::Icon::Warning);
}

}  // namespace
