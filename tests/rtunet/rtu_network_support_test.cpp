// The radio power in milliwatts as the radio panels show it beside its dBm.
#include <gtest/gtest.h>

#include <QString>

#include "common/error_number.h"
#include "rtunet/rtu_network_support.h"
#include "runtime/error.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

TEST(RtuNetworkSupport, DbmToMilliwattsIsAWholeNumberAtMost500) {
  const std::pair<qint16, const char*> cases[] = {
      {0, "1"},    {10, "10"},  {13, "20"},  {20, "100"}, {26, "398"},
      // 27 dBm is 501 mW: capped.
      {27, "500"}, {30, "500"}, {-5, "0"},   {-10, "0"},  {3, "2"},
      {32767, "500"}, {-32738, "0"},
  };
  for (const auto& [dbm, mw] : cases) EXPECT_EQ(RtuNetworkSupport::DbmToMilliwatts(dbm), QString::fromLatin1(mw)) << dbm;
}

TEST(RtuNetworkSupport, APowerBelowTheSixteenBitRangeOverflows) {
  EXPECT_EQ(errorNumberOf([] { RtuNetworkSupport::DbmToMilliwatts(-32739); }), rt::kOverflow);
  EXPECT_EQ(errorNumberOf([] { RtuNetworkSupport::DbmToMilliwatts(-32768); }), rt::kOverflow);
}

}  // namespace
