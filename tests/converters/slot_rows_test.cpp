// The shipped history slot rows against the shipped dictionary: every slot
// an export of a device type reads names, under the run's own point, a
// parameter that device type holds as a value, never a text, a point
// reference or the selector that only says which point feeds an EFM
// history column. The matching looks a slot's point reference up as it
// stands, so a slot naming a selector would never find the archived value.
#include <gtest/gtest.h>

#include "common/test_databases.h"

namespace {

struct SlotTableCase {
  const char* table;
  int kivType;
  int slotCount;  // 8 for an AGA export, 30 for a DET export
};

TEST(ShippedSlotRows, EverySlotReadNamesAValueOfItsDeviceType) {
  const QString dorvex = testdb::builtDatabase(QStringLiteral("Dorvex.mdb"));
  const QString kiv = testdb::builtDatabase(QStringLiteral("kiv.mdb"));
  const SlotTableCase cases[] = {
      {"tHistPointLocations", 2, 30},     {"tHistPointLocations_230", 4, 8},  {"tHistPointLocations_230", 5, 8},
      {"tHistPointLocations_230", 8, 8},  {"tHistPointLocations_230", 10, 30},
  };
  for (const SlotTableCase& k : cases) {
    SCOPED_TRACE(std::string(k.table) + " on device type " + std::to_string(k.kivType));
    const QList<QStringList> rows = testdb::rows(
        dorvex, QStringLiteral("SELECT rowid, HistPointType, Parameter FROM %1 ORDER BY rowid LIMIT %2")
                    .arg(QString::fromLatin1(k.table))
                    .arg(k.slotCount));
    ASSERT_EQ(rows.size(), k.slotCount);
    int named = 0;
    for (const QStringList& s : rows) {
      if (s.at(1) == QLatin1String("0")) continue;  // a filler slot
      ++named;
      const QList<QStringList> found = testdb::rows(
          kiv, QStringLiteral("SELECT p.DataType, p.Name FROM tParameters p JOIN tLinkParameterKivTypeVersion l "
                              "ON l.ParameterID = p.ParameterID WHERE l.KivTypeID = %1 AND p.PointType = %2 "
                              "AND p.Parameter = %3 GROUP BY p.ParameterID")
                   .arg(k.kivType)
                   .arg(s.at(1), s.at(2)));
      const std::string where = "slot " + s.at(0).toStdString() + " (" + s.at(1).toStdString() + "." +
                                s.at(2).toStdString() + ")";
      ASSERT_FALSE(found.isEmpty()) << where << " names no parameter of the device type";
      for (const QStringList& p : found) {
        EXPECT_NE(p.at(0), QStringLiteral("AC")) << where << ": " << p.at(1).toStdString();
        EXPECT_NE(p.at(0), QStringLiteral("TLP")) << where << ": " << p.at(1).toStdString();
        EXPECT_FALSE(p.at(1).startsWith(QStringLiteral("Source of")) || p.at(1).startsWith(QStringLiteral("History source")))
            << where << " is a selector: " << p.at(1).toStdString();
      }
    }
    EXPECT_GE(named, 8) << "every AGA slot and at least as many DET slots name a value";
  }
}

}  // namespace
