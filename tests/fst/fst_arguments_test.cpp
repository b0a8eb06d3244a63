// The FST argument checks and data types against identified views of
// simulated devices (their dictionaries, point counts and numbering), and
// the typing of constants in two locales.
#include "fst/fst_arguments.h"
#include "fst/fst_code.h"

#include "fst_build_fixture.h"

#include <QLocale>

namespace {

// The checks of the view of an identified persona (the compiler's fixture,
// whose editor is set up on the same view).
class FstArguments : public fsttest::FstBuild {
 protected:
  void TearDown() override {
    checks.reset();
    FstBuild::TearDown();
  }
  void connect(const char* persona, const std::map<int, int>& counts = {}, const std::map<int, int>& ioPositions = {}) {
    checks.reset();
    FstBuild::connect(persona, counts, ioPositions);
    messages->clear();
    checks = std::make_unique<fst::FstArgumentChecks>(*view);
  }

  std::unique_ptr<fst::FstArgumentChecks> checks;
};

// The constant's type by its value and sign at each limit; a "." makes it FL
// whatever the locale's decimal separator, and a "," is no decimal point.
TEST(FstConstants, TakeTheSmallestTypeThatHoldsThemInEveryLocale) {
  struct Case {
    const char* text;
    int type;
  };
  const Case cases[] = {
      {"0", fst::kTypeUInt8},      {"255", fst::kTypeUInt8},     {"256", fst::kTypeUInt16},
      {"65535", fst::kTypeUInt16}, {"65536", fst::kTypeUInt32},  {"-1", fst::kTypeInt8},
      {"-128", fst::kTypeInt8},    {"-129", fst::kTypeInt16},    {"-32768", fst::kTypeInt16},
      {"-32769", fst::kTypeInt32}, {"1.0", fst::kTypeFloat},     {"1.5", fst::kTypeFloat},
      {"-0.5", fst::kTypeFloat},   {"1,5", fst::kTypeUInt8},     {"1000,5", fst::kTypeUInt16},
  };
  const QLocale before;
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
    QLocale::setDefault(locale);
    for (const Case& c : cases) {
      EXPECT_EQ(fst::GetConstantDataType(QString::fromLatin1(c.text)), c.type)
          << c.text << " in " << locale.name().toStdString();
    }
    EXPECT_DOUBLE_EQ(fst::FstNumberValue(QStringLiteral("2.25")), 2.25) << locale.name().toStdString();
  }
  QLocale::setDefault(before);
}

// History arguments: indexes only on the flagship series, up to 65532; its
// history points are points of a segment's point type within its count.
TEST_F(FstArguments, HistoryArgumentsByFamily) {
  connect("960", {{142, 1}, {136, 1}});
  struct Case {
    const char* text;
    bool index, point;
  };
  const Case flagship[] = {
      {"0", true, false},          {"65532", true, false},      {"65533", false, false},
      {"-1", false, false},        {"142, 0, 0", true, true},   {"142, 1, 0", true, false},
      {"136, 0, 0", true, false},  {"99999999999", false, false},
  };
  for (const Case& c : flagship) {
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(checks->IsValidHistoryIndex_960(text), c.index) << c.text;
    EXPECT_EQ(checks->IsValidHistoryPoint_960(text), c.point) << c.text;
  }

  connect("452");  // fifty history points
  // The counts are the checked view's own, whichever view is active.
  const std::shared_ptr<clsView> other = gViews().Add(QStringLiteral("Other"), kViewOnline, QStringLiteral("Other"));
  gViews().ActiveView(other);
  for (const auto& [text, valid] : std::vector<std::pair<const char*, bool>>{
           {"1", true}, {"50", true}, {"51", false}, {"0", false}, {"3.5", true}}) {
    EXPECT_EQ(checks->IsValidHistoryPoint(QString::fromLatin1(text)), valid) << text;
    EXPECT_FALSE(checks->IsValidHistoryIndex(QString::fromLatin1(text))) << text;
  }
}

// Point references by kind: FST, analog and discrete output points of the
// device's family; a point beyond the device's count; a parameter the
// dictionary lacks.
TEST_F(FstArguments, PointReferencesNameExistingParametersOfThePointTypeTheKindWants) {
  struct Case {
    const char* persona;
    const char* text;
    bool db, fstPoint, ao, doPoint;
  };
  const Case cases[] = {
      {"960", "96, 0, 24", true, true, false, false},
      {"960", "96, 1, 24", true, true, false, false},
      {"960", "96, 9, 24", false, false, false, false},
      {"960", "96, 0, 250", false, false, false, false},
      {"960", "16, 0, 24", false, false, false, false},
      {"452", "16, 0, 24", true, true, false, false},
      {"452", "96, 0, 24", false, false, false, false},
      {"452", "0, 0, 0", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " " + c.text);
    connect(c.persona, {{96, 2}, {16, 2}});
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(checks->IsValidDbPoint(text), c.db);
    EXPECT_EQ(checks->IsFstPoint(text), c.fstPoint);
    EXPECT_EQ(checks->IsAoPoint(text), c.ao);
    EXPECT_EQ(checks->IsDoPoint(text), c.doPoint);
    EXPECT_TRUE(checks->IsValidMessage(text));
  }
}

// A HART extended-data point (type 84) is numbered through its HART point
// (type 85) and counted as a type 84 point of the view.
TEST_F(FstArguments, HartExtendedPointsAreNumberedThroughTheirHartPoints) {
  connect("960", {{85, 4}, {84, 4}}, {{0, 85}, {1, 85}, {2, 85}, {3, 85}});
  for (const auto& [text, valid] : std::vector<std::pair<const char*, bool>>{
           {"84, 0, 0", true}, {"84, 3, 0", true}, {"84, 4, 0", false}, {"85, 3, 0", true}}) {
    EXPECT_EQ(checks->IsValidDbPoint(QString::fromLatin1(text)), valid) << text;
  }
}

// Point type 10's legacy parameters stand where the dictionary has no such
// parameter, by name after ", " or by number in the numeric form; the extra
// FST parameters of the 237 count from protocol version 1.30 on.
TEST_F(FstArguments, LegacyAndExtraParametersOfTheSmallSeries) {
  struct Case {
    const char* persona;
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"237", "FLW 1, PATM", true},      {"237", "FLW 1, patm", true},   {"237", "10, 0, 25", true},
      {"237", "FLW 1, NOSUCH", false},   {"237", "FLW 9, PATM", false},  {"237", "10, 0, 99", false},
      {"237", "7, 0, 231", false},       {"237-tables", "7, 0, 231", true},
      {"237-tables", "46, 0, 231", true}, {"237-tables", "7, 0, 250", false},
      {"452", "10, 0, 25", true},        {"452", "10, 0, 38", true},     {"452", "FLW 1, PATM", true},
      {"452", "FLW 1, BASEDENS", true},  {"452", "FLW 1, RECALCZS", true}, {"452", "FLW 1, RECZS", true},
      {"452", "FLW 1, BASEDEN", false},  {"452", "FLW 5, RECALCZS", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " " + c.text);
    connect(c.persona, {{10, 2}, {7, 2}, {46, 2}});
    EXPECT_EQ(checks->IsValidDbPoint(QString::fromLatin1(c.text)), c.valid)
        << messages->texts().join(QLatin1Char('|')).toStdString();
  }
}

// The FST data type of a referenced parameter: by the dictionary's data
// type and length; the legacy and extra parameters without a look-up where
// their point type exists; undefined where it does not.
TEST_F(FstArguments, DataTypesOfReferencedParameters) {
  struct Case {
    const char* persona;
    int pointType, parameter;
    int type;
  };
  const Case cases[] = {
      {"237", 10, 67, fst::kTypeUInt8}, {"237", 10, 24, fst::kTypeFloat}, {"237", 46, 231, fst::kTypeUInt8},
      {"960", 10, 67, -1},              {"960", 10, 24, -1},              {"237", 16, 250, -1},
      {"960", 96, 24, fst::kTypeUInt8}, {"960", 96, 25, fst::kTypeUInt16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " " + std::to_string(c.pointType) + "." + std::to_string(c.parameter));
    connect(c.persona);
    EXPECT_EQ(checks->GetFstDataType(static_cast<qint16>(c.pointType), static_cast<qint16>(c.parameter)), c.type);
  }
}

}  // namespace
