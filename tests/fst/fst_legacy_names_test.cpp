// Extra FST parameters and old-style arguments on identified simulated
// devices: the byte of a ParameterX, the address table of an online older
// controller and the addresses it claims back, searches kept within a point
// type's rows, and the rewriting of old ".fst" argument texts per family.
#include "fst_build_fixture.h"

#include "device/kiv_memory_map.h"
#include "dictionary/db_support.h"

using namespace fsttest;

namespace {

TEST(FstExtraParameterRows, TheTenthsDigitLessOneIsTheByte) {
  const struct {
    float parameterX;
    qint16 real;
    int byte;
  } cases[] = {{231.1f, 231, 0}, {12.3f, 12, 2}, {46.2f, 46, 1}, {4.1f, 4, 0}};
  for (const auto& c : cases) {
    const fst::ExtraFstParameterRow row{7, 231, c.parameterX};
    EXPECT_EQ(row.realParameter(), c.real) << c.parameterX;
    EXPECT_EQ(row.byteOffset(), c.byte) << c.parameterX;
  }
}

// Setup fills one address per (row, point) pair; the decoder's search gives
// back the point (from 0) and the row's own parameter.
TEST_F(FstBuild, TheAddressTableCoversEveryRowAndPoint) {
  connect("452", {{6, 2}, {7, 2}});
  const fst::FstExtraParameters* extra = editor->ExtraParameters();
  ASSERT_TRUE(extra);
  const auto& rows = extra->rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(extra->addresses().size(), rows.size() * 2);
  const fst::ExtraFstParameterRow& first = rows.front();
  qint16 T = first.PointType, L = -1, P = -1;
  ASSERT_TRUE(extra->IsExtraFstParameter(extra->addresses()[1], T, L, P));
  EXPECT_EQ(T, first.PointType);
  EXPECT_EQ(L, 1);
  EXPECT_EQ(P, first.Parameter);
  // The address is the real parameter's plus the row's byte.
  qint32 real = 0;
  ASSERT_TRUE(editor->KivMem()->ConvertTlpToAddress(first.PointType, 2, first.realParameter(), real));
  EXPECT_EQ(extra->addresses()[1], real + first.byteOffset());

  T = 11;
  L = P = -1;
  EXPECT_FALSE(extra->IsExtraFstParameter(extra->addresses()[1], T, L, P));
  EXPECT_EQ(T, 11);
  EXPECT_EQ(L, -1);
  T = 7;
  EXPECT_FALSE(extra->IsExtraFstParameter(0x12345, T, L, P));
}

// A parameter is found among its own point type's rows only: 243 is a PID
// loop's extra parameter, and no meter's.
TEST_F(FstBuild, ExtraParameterSearchesStayWithinThePointType) {
  connect("452", {{6, 2}, {7, 2}});
  const fst::FstExtraParameters* extra = editor->ExtraParameters();
  ASSERT_TRUE(extra->find(6, 243).has_value());
  EXPECT_FALSE(extra->find(7, 243).has_value());
  qint32 address = 0;
  EXPECT_TRUE(extra->GetExtraParameterAddress(6, 1, 243, address));
  EXPECT_FALSE(extra->GetExtraParameterAddress(7, 1, 243, address));
}

struct ArgCase {
  const char* text;
  const char* result;
};

// The old "@" notation and annotated texts, per family.
TEST_F(FstBuild, OldStyleArgumentsAreRewritten) {
  connect("452", {}, {{1, 3}, {2, 3}, {16, 3}});
  const PointParameterNameRecord run = DbSupport::PointTypeParameterName(*view, 42, 23);
  const PointParameterNameRecord aga = DbSupport::PointTypeParameterName(*view, 10, 4);
  const std::string runText = (run.PointTypeAbbrev.left(3) + QStringLiteral(" 1, ") + run.ParameterAbbrev).trimmed().toStdString();
  const std::string agaText = (aga.PointTypeAbbrev.left(3) + QStringLiteral(" 1, ") + aga.ParameterAbbrev).trimmed().toStdString();
  const ArgCase older[] = {
      {"@FLW1,X,TDYFLO", "FLW 1, TDYFLO"},
      {"@AGA2,X,ATMPRS", "FLW 2, PATM"},
      {"@AGA2,X,DENSIT", "FLW 2, DENSITY"},
      {"@AGA1,X,NOSUCH", "AGA 1, NOSUCH"},
      {"@AGA1,X,CURBTU", agaText.c_str()},
      {"@RUN1,X,BETA", runText.c_str()},
      {"@MTR1,X,RTIME", "MTR 1, RTIME"},
      {"@MTR1,X,DENS.", "MTR 1, DENS"},
      {"@MTR1,X,A.ZONE", "MTR 1, A ZONE"},
      {"@MTR1,X,C'|IMV", "MTR 1, IMV/BMV"},
      {"@MTR1,X", "@MTR1,X"},
      {"1.25(FL)", "1.25"},
      {"  AIN 1, EU  ", "AIN 1, EU"},
      {"@IOA3,X,EU", "AIN A 3, EU"},
      {"@IOA2,X,EU", "AIN A 2, EU"},
      {"@IOB1,X,EU", "AIN B 1, EU"},
      {"@IOB1,X,EU(AI)", "AIN B1, EU"},
      {"@IOB1,X,EU(XX)", "EU"},
      {"@IOB1,EU(AI)", "@IOB1,EU(AI)"},
  };
  for (const ArgCase& c : older) EXPECT_EQ(fst::ConvertArg(*view, QString::fromLatin1(c.text)).toStdString(), c.result) << c.text;
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();

  // A first field without its comma, or an annotation before the second comma, is reported.
  for (const char* bad : {"@AG,X,ZF", "@MTR1", " @IO ", "@IOB1,X(AI),EU"}) {
    messages->clear();
    EXPECT_EQ(fst::ConvertArg(*view, QString::fromLatin1(bad)), QString::fromLatin1(bad).trimmed()) << bad;
    ASSERT_EQ(messages->texts().size(), 1) << bad;
    EXPECT_TRUE(messages->texts().front().startsWith(QStringLiteral("frmFstEditor:ConvertArg Error 5"))) << bad;
  }

  connect("960");
  EXPECT_EQ(fst::ConvertArg(*view, QStringLiteral("@AGA1,X,CURBTU")), QStringLiteral("AGANEW 1, CURBTU"));
  EXPECT_EQ(fst::ConvertArg(*view, QStringLiteral("@FLW1,X,ZF")), QStringLiteral("FLWNEW 1, ZF"));
  connect("237");
  EXPECT_EQ(fst::ConvertArg(*view, QStringLiteral("@MTR1,X,RTIME")), QStringLiteral("MTR 1, XKEYON"));
}

}  // namespace
