// Typed parameter lists against the simulated device over TCP loopback: a
// value of every data type at its limits written with WriteValues lands in
// the device as its bytes and reads back with ReadValues as the same value,
// and the system's text form sends the same bytes as the typed list.
#include "point_request_fixture.h"

#include "dictionary/options.h"
#include "dictionary/parameter_value.h"

using namespace pointtest;

namespace {

constexpr int kEveryType = 70;  // a user program's point type with one parameter of each data type

struct TypedCase {
  const char* type;
  int length;
  const char* bytes;  // the value as the device stores it
};

// Parameter n of the point type has the type of row n.
const TypedCase kCases[] = {
    {"UINT8", 1, "ff"},
    {"INT8", 1, "80"},
    {"UINT16", 2, "ffff"},
    {"INT16", 2, "0080"},
    {"UINT32", 4, "ffffffff"},
    {"INT32", 4, "00000080"},
    {"FL", 4, "ffff7f7f"},  // the largest single
    {"DOUBLE", 8, "ffffffffffffef7f"},  // the largest double
    {"TLP", 3, "ff00ff"},
    {"AC", 10, "4142434445464748494a"},
    {"TIME", 4, "ffffff7f"},
    {"DT6", 6, "3b3b171f0c1d"},
    {"BIN", 1, "a5"},
};

class TypedValues : public PointRequestTest {
 protected:
  void SetUp() override {
    PointRequestTest::SetUp();
    std::vector<kivsim::ParameterDef> parameters;
    for (const TypedCase& c : kCases)
      parameters.push_back({static_cast<int>(parameters.size()), QString::fromLatin1(c.type), c.length});
    defineUserPointType(kEveryType, parameters);
  }

  static ParameterKey keyOf(std::size_t parameter) {
    return {static_cast<qint16>(kEveryType), 1, static_cast<qint16>(parameter)};
  }
  static ValueType typeOf(const TypedCase& c) {
    return ValueType::of(QString::fromLatin1(c.type), static_cast<qint16>(c.length));
  }
};

}  // namespace

TEST_F(TypedValues, EveryTypeWrittenAtItsLimitReadsBackAsTheSameValue) {
  ParameterList written;
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const QByteArray bytes = QByteArray::fromHex(kCases[i].bytes);
    written.push_back({keyOf(i), ParameterValue::decode(typeOf(kCases[i]), HexConversion::byteSpan(bytes), 0)});
  }
  ASSERT_EQ(kiv->WriteValues(written), 0);
  for (std::size_t i = 0; i < std::size(kCases); ++i)
    EXPECT_EQ(store->value(kEveryType, 0, static_cast<int>(i)), QByteArray::fromHex(kCases[i].bytes)) << kCases[i].type;

  ParameterList read;
  for (std::size_t i = 0; i < std::size(kCases); ++i) read.push_back({keyOf(i), {}});
  read.push_back({{static_cast<qint16>(kEveryType), 1, 200}, {}});  // a parameter the dictionary lacks
  ASSERT_EQ(kiv->ReadValues(read), 0);
  for (std::size_t i = 0; i < std::size(kCases); ++i) EXPECT_EQ(read[i].value, written[i].value) << kCases[i].type;
  EXPECT_TRUE(read.back().value.isReadFailed());
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(TypedValues, TheTextFormSendsTheBytesOfTheTypedList) {
  // Values given as texts, by a box, and the same values typed.
  const std::vector<std::pair<std::size_t, const char*>> texts = {
      {0, "200"}, {2, "-1"}, {6, "1.5"}, {8, "7, 0, 3"}, {9, "TAG"}, {11, "06/15/2024 12:30:00"}};
  TLP_List rows;
  ParameterList typed;
  for (const auto& [parameter, text] : texts) {
    const ParameterKey key = keyOf(parameter);
    rows.push_back({key.PointType, key.PointNumber, key.Parameter, QString::fromLatin1(text)});
    typed.push_back({key, ParameterValue::fromText(view.get(), typeOf(kCases[parameter]), QString::fromLatin1(text))});
  }
  ASSERT_EQ(kiv->SetParameterValues(rows), 0);
  const QList<QByteArray> fromText = requests();
  sim->clearRequests();
  ASSERT_EQ(kiv->WriteValues(typed), 0);
  EXPECT_EQ(requests(), fromText);

  // Read back, the text form shows the texts given (the tag padded to its
  // length, the TLP in numbers).
  app::options().setDisplayTlp(0);
  TLP_List back = rows;
  for (TLP_Row& row : back) row.Value.clear();
  ASSERT_EQ(kiv->GetParameterValues(back), 0);
  const QStringList shown = {"200", "65535", "1.5", "7, 0, 3", "TAG       ", "06/15/2024 12:30:00"};
  for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i].Value, shown[static_cast<int>(i)]) << i;
}
