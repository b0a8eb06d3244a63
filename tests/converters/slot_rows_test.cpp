// The shipped history slot rows against the shipped dictionary: every slot
// an export of a device type reads names, under the run's own point, a
// parameter that device type holds as a value, never a text, a point
// reference or the selector that only says which point feeds an EFM
// history column. The matching looks a slot's point reference up as it
// stands, so a slot naming a selector would never find the archived value.
// The flagship's slots hold every value its meter history templates log.
#include <gtest/gtest.h>

#include <QSet>
#include <vector>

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
      {"tHistPointLocationsOrifice_971", 6, 30}, {"tHistPointLocationsTurbine_971", 6, 30},
      {"tHistPointLocationsOrifice_971", 15, 30}, {"tHistPointLocationsTurbine_971", 15, 30},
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

namespace {

// A flagship meter run logs what the meter history wizard's templates give
// it: every value of the templates of a kind of run is a slot of that
// kind's table, so none of a run's history is left out of its export.
TEST(ShippedSlotRows, TheFlagshipSlotsHoldEveryValueTheMeterTemplatesLog) {
  const QString dorvex = testdb::builtDatabase(QStringLiteral("Dorvex.mdb"));
  const QString kiv = testdb::builtDatabase(QStringLiteral("kiv.mdb"));
  const struct {
    const char* slotTable;
    std::vector<const char*> templates;
  } kinds[] = {
      {"tHistPointLocationsOrifice_971", {"tHistoryDefAGA3_960"}},
      {"tHistPointLocationsTurbine_971", {"tHistoryDefAGA7_960", "tHistoryDefAGA7_Kf_960", "tHistoryDefMass_960"}},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.slotTable);
    QSet<QString> slotted;
    for (const QStringList& s :
         testdb::rows(dorvex, QStringLiteral("SELECT HistPointType || '.' || Parameter FROM %1 ORDER BY rowid LIMIT 30")
                                  .arg(QString::fromLatin1(kind.slotTable))))
      slotted.insert(s.at(0));
    for (const char* t : kind.templates)
      for (const QStringList& row :
           testdb::rows(kiv, QStringLiteral("SELECT PointType || '.' || Parameter FROM %1").arg(QString::fromLatin1(t))))
        EXPECT_TRUE(slotted.contains(row.at(0))) << t << " logs " << row.at(0).toStdString() << ", which no slot names";
  }
}

}  // namespace
