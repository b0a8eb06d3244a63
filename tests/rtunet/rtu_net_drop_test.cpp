// Imports and exports made by a drop, on the design alone: the export shared
// by a second destination, a removed import dropped again, an export waiting
// for its deletion taken up again, the limits of both devices (entries a
// device still holds counting) checked before anything changes, and the
// lowest free points and slots taken first.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "rtunet/rtu_net_design.h"
#include "rtunet/rtu_net_drop.h"

// GoogleTest finds this overload through argument-dependent lookup, so it stands in the global
// namespace beside QString; inside the unnamed namespace below it would not be found and failures
// would not print readable text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using namespace rtunet;

const QString kFlow = QStringLiteral("103,1,21");
const QString kPress = QStringLiteral("103,2,21");
const QString kTemp = QStringLiteral("103,3,21");
// The first number limits the exports of the source, the second the imports of the destination.
// Neither is reached in the cases that use it, so those show the other rules alone.
const DropLimits kRoom{32, 128};

// Every field of every record, so that "nothing changed" compares it all.
QStringList snapshot(const RtuNetDesign& d) {
  QStringList out;
  // Slot 0 is skipped because records count from 1. The slot number goes into each line, so a
  // record that moved to another slot shows as a change too.
  for (size_t e = 1; e < d.mExports.size(); ++e) {
    const RtuNetExportRecord& x = d.mExports[e];
    // The numbers are filled in first and the three texts last, in one call: that call replaces
    // its markers in a single pass, so a percent sign inside a tag is not taken for another
    // marker.
    out << QStringLiteral("E%1 %2 %3 %4 %5 %6 %7%8%9 %10 %11 %12")
               .arg(e)
               .arg(x.RtuSrc)
               .arg(x.ExpLogical)
               .arg(x.DataId)
               .arg(x.NumImports)
               .arg(x.Status)
               .arg(int(x.Downloaded))
               .arg(int(x.Deleted))
               .arg(int(x.Modified))
               .arg(x.IoTlp, x.IoTag, x.ImpTag);
  }
  for (size_t i = 1; i < d.mImports.size(); ++i) {
    const RtuNetImportRecord& m = d.mImports[i];
    out << QStringLiteral("I%1 %2 %3>%4 %5 %6 %7 %8%9%10 %11 %12 %13")
               .arg(i)
               .arg(m.ExportId)
               .arg(m.RtuSrc)
               .arg(m.RtuDst)
               .arg(m.ImpLogical)
               .arg(m.ExpLogical)
               .arg(m.Status)
               .arg(int(m.Downloaded))
               .arg(int(m.Deleted))
               .arg(int(m.Modified))
               .arg(m.IoTlp, m.IoTag, m.ImpTag);
  }
  return out;
}

RtuNetDesign emptyDesign() {
  RtuNetDesign d;
  // After the reset the first record pushed lands in slot 1, which the fixed indexes in the checks
  // below rely on.
  d.resetDesign(25, 25);
  return d;
}

// An export of `tlp` of `source` in point `logical`, and its import into `destination`.
void addPair(RtuNetDesign& d, qint16 source, qint16 destination, const QString& tlp, qint16 expLogical,
             qint16 impLogical, bool downloaded) {
  // The records are written directly instead of through CreateImportExport, so a case can choose
  // points and the downloaded state freely. Each call appends a new export with one import; it
  // neither shares an export nor fills a freed slot.
  RtuNetExportRecord e;
  e.RtuSrc = source;
  e.ExpLogical = expLogical;
  e.NumImports = 1;
  e.IoTlp = tlp;
  e.Downloaded = downloaded;
  d.mExports.push_back(e);
  RtuNetImportRecord m;
  // The export was pushed just above, so its slot is the size less one: for the first pair the
  // size is 2 and the id 1. Taken before the push, it would name the record before it.
  m.ExportId = static_cast<qint16>(d.mExports.size() - 1);
  m.RtuSrc = source;
  m.RtuDst = destination;
  m.IoTlp = tlp;
  m.ImpLogical = impLogical;
  m.ExpLogical = expLogical;
  m.Downloaded = downloaded;
  d.mImports.push_back(m);
}

// The last import of the pair removed from the design: freed when never
// downloaded, else waiting (with its export) for the download to delete it.
void removeLast(RtuNetDesign& d) {
  // Needs at least one pair added before, since the index is taken from the end of the list.
  const auto i = static_cast<qint16>(d.mImports.size() - 1);
  d.RemoveImportRecords(i, d.mImports[static_cast<size_t>(i)].RtuDst, false);
}

struct DropCase {
  const char* name;
  // Empty when the case starts from the empty design; the loop tests it first, as calling an empty
  // std::function throws.
  std::function<void(RtuNetDesign&)> before;
  qint16 source, destination;
  QString tlp;
  DropLimits limits;
  DropRefusal refusal;
  // What the design holds afterwards (none for a refused drop: it is unchanged).
  std::function<void(const RtuNetDesign&, const DropOutcome&)> check;
};

TEST(RtuNetDrop, EachDropMakesOneImportWithinBothDevicesLimitsOrChangesNothing) {
  const DropCase cases[] = {
      {"a first drop makes the export and the import, both in their first points", nullptr, 2, 3, kFlow, kRoom,
       DropRefusal::None,
       [](const RtuNetDesign& d, const DropOutcome& o) {
         // In an empty design the lowest free slot and the lowest free point are both 1, on the
         // source and on the destination alike.
         EXPECT_EQ(o.importIndex, 1);
         EXPECT_EQ(o.exportIndex, 1);
         EXPECT_TRUE(o.newExport);
         const RtuNetExportRecord& e = d.mExports[1];
         const RtuNetImportRecord& m = d.mImports[1];
         EXPECT_EQ(e.RtuSrc, 2);
         EXPECT_EQ(e.ExpLogical, 1);
         EXPECT_EQ(e.NumImports, 1);
         EXPECT_TRUE(e.Modified);
         EXPECT_FALSE(e.Downloaded);
         EXPECT_EQ(e.IoTlp, kFlow);
         EXPECT_EQ(e.ImpTag, QStringLiteral("AIN 1, EU"));
         EXPECT_EQ(m.ExportId, 1);
         EXPECT_EQ(m.RtuSrc, 2);
         EXPECT_EQ(m.RtuDst, 3);
         EXPECT_EQ(m.ImpLogical, 1);
         EXPECT_EQ(m.ExpLogical, 1);
         EXPECT_TRUE(m.Modified);
         EXPECT_EQ(m.ImpTag, QStringLiteral("AIN 1, EU"));
         EXPECT_EQ(m.IoTag, QStringLiteral("AIN 1, EU"));
       }},
      {"a second destination shares the export", [](RtuNetDesign& d) { addPair(d, 2, 3, kFlow, 4, 1, true); }, 2, 5,
       kFlow, kRoom, DropRefusal::None,
       [](const RtuNetDesign& d, const DropOutcome& o) {
         EXPECT_FALSE(o.newExport);
         // Inside the lambda a failed ASSERT leaves only this check, not the whole test, and keeps
         // the record accesses below from running on a wrong count.
         ASSERT_EQ(d.exportCount(), 1);
         EXPECT_EQ(d.mExports[1].NumImports, 2);
         EXPECT_FALSE(d.mExports[1].Modified) << "the export in the device is not changed by a further import";
         EXPECT_EQ(d.mImports[2].ExportId, 1);
         // The import carries the point of the shared export, 4, while its own point is counted
         // per destination and so begins at 1.
         EXPECT_EQ(d.mImports[2].ExpLogical, 4);
         EXPECT_EQ(d.mImports[2].ImpLogical, 1) << "device 5's own first import point";
       }},
      {"a device does not import from itself", nullptr, 3, 3, kFlow, kRoom, DropRefusal::SameDevice, nullptr},
      {"the same parameter dropped again on the same destination",
       [](RtuNetDesign& d) { addPair(d, 2, 3, kFlow, 1, 1, false); }, 2, 3, kFlow, kRoom, DropRefusal::AlreadyThere,
       nullptr},
      {"an import removed from the design is made again in its freed slots",
       [](RtuNetDesign& d) {
         // Not downloaded, so the removal frees both slots at once and the drop can take number 1
         // again for each.
         addPair(d, 2, 3, kFlow, 1, 1, false);
         removeLast(d);
       },
       2, 3, kFlow, kRoom, DropRefusal::None,
       [](const RtuNetDesign& d, const DropOutcome& o) {
         EXPECT_EQ(o.importIndex, 1);
         EXPECT_EQ(o.exportIndex, 1);
         EXPECT_EQ(d.importCount(), 1);
         EXPECT_EQ(d.exportCount(), 1);
         EXPECT_EQ(d.mImports[1].Status, 0);
       }},
      {"an export waiting for its deletion is taken up as it is in the device",
       [](RtuNetDesign& d) {
         // Points 6 and 2 are deliberately not the lowest: a newly made export would get point 1,
         // so finding 6 afterwards proves the old record was taken up.
         addPair(d, 2, 3, kFlow, 6, 2, true);
         removeLast(d);
       },
       2, 3, kFlow, kRoom, DropRefusal::None,
       [](const RtuNetDesign& d, const DropOutcome& o) {
         EXPECT_EQ(o.exportIndex, 1);
         EXPECT_FALSE(o.newExport);
         const RtuNetExportRecord& e = d.mExports[1];
         EXPECT_EQ(e.Status, 0);
         // The device already holds this export unchanged, so taking it up again leaves nothing of
         // it to download.
         EXPECT_FALSE(e.Modified);
         EXPECT_EQ(e.ExpLogical, 6);
         EXPECT_EQ(e.NumImports, 1);
         EXPECT_EQ(o.importIndex, 2) << "the removed import still holds its slot until the download";
         EXPECT_EQ(d.mImports[2].ImpLogical, 1) << "the waiting import's point 2 stays held";
       }},
      {"a full source makes no export",
       [](RtuNetDesign& d) { addPair(d, 2, 3, kPress, 1, 1, false); }, 2, 4, kFlow, {1, 128},
       DropRefusal::ExportsFull, nullptr},
      {"an export waiting for its deletion still takes a point of the source",
       [](RtuNetDesign& d) {
         // Downloaded, so the removal only marks the export for deletion. It still fills the
         // single point the limit of 1 allows, and a different parameter finds no room.
         addPair(d, 2, 3, kPress, 1, 1, true);
         removeLast(d);
       },
       2, 4, kFlow, {1, 128}, DropRefusal::ExportsFull, nullptr},
      {"a full source still shares the exports it has",
       [](RtuNetDesign& d) { addPair(d, 2, 3, kFlow, 1, 1, false); }, 2, 4, kFlow, {1, 128}, DropRefusal::None,
       [](const RtuNetDesign& d, const DropOutcome& o) {
         // The export limit counts only when a new export is needed; here the count of exports
         // stays 1 and only its number of imports rises.
         EXPECT_EQ(o.exportIndex, 1);
         EXPECT_EQ(d.mExports[1].NumImports, 2);
       }},
      {"a full destination leaves a waiting export removed and its count alone",
       [](RtuNetDesign& d) {
         // Device 3 then holds two imports, the waiting one and the one from device 4, which meets
         // its limit of 2. The snapshot shows whether the waiting export was taken up before the
         // import limit was checked.
         addPair(d, 2, 3, kFlow, 1, 1, true);
         removeLast(d);
         addPair(d, 4, 3, kPress, 1, 2, false);
       },
       2, 3, kFlow, {32, 2}, DropRefusal::ImportsFull, nullptr},
      {"a full destination makes no new export either",
       [](RtuNetDesign& d) { addPair(d, 4, 3, kPress, 1, 1, false); }, 2, 3, kFlow, {32, 1},
       DropRefusal::ImportsFull, nullptr},
      {"the lowest free points are taken, a freed one first",
       [](RtuNetDesign& d) {
         // Pairs 1 and 2 are added, 2 is freed, and the next pair is appended as 3. That leaves a
         // gap at 2 between used entries, so the drop must fill the gap rather than go on at 4.
         addPair(d, 2, 3, kPress, 1, 1, false);
         addPair(d, 2, 3, kTemp, 2, 2, false);
         removeLast(d);
         addPair(d, 2, 3, QStringLiteral("103,4,21"), 3, 3, false);
       },
       2, 3, kFlow, kRoom, DropRefusal::None,
       [](const RtuNetDesign& d, const DropOutcome& o) {
         EXPECT_EQ(o.exportIndex, 2) << "the freed export slot";
         EXPECT_EQ(o.importIndex, 2) << "the freed import slot";
         EXPECT_EQ(d.mExports[2].ExpLogical, 2);
         EXPECT_EQ(d.mImports[2].ImpLogical, 2);
       }},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    RtuNetDesign d = emptyDesign();
    if (c.before) c.before(d);
    // Taken after the preparation, so the comparison covers the drop alone.
    const QStringList was = snapshot(d);
    const DropOutcome o = CreateImportExport(d, c.source, c.destination, c.tlp, QStringLiteral("AIN 1, EU"), c.limits);
    EXPECT_EQ(o.refusal, c.refusal);
    if (c.refusal != DropRefusal::None) {
      EXPECT_EQ(o.importIndex, 0);
      EXPECT_EQ(snapshot(d), was) << "a refused drop changes nothing";
    } else {
      // A failure here ends the whole test, later cases included, because the checks index the
      // lists with the slots the drop returned.
      ASSERT_GE(o.importIndex, 1);
      if (c.check) c.check(d, o);
    }
  }
}

// Several parameters dropped one after the other, as a drop of a selection
// makes them: each its own export and import, in the order given, until a
// limit stops the rest.
TEST(RtuNetDrop, ASelectionDroppedInTurnFillsThePointsInOrderUntilALimit) {
  RtuNetDesign d = emptyDesign();
  const QStringList tlps{kFlow, kPress, kTemp};
  std::vector<DropRefusal> got;
  // The limit of 2 exports lets the first two parameters through and refuses the third, whose
  // import would still have had room.
  for (const QString& tlp : tlps) got.push_back(CreateImportExport(d, 2, 3, tlp, tlp, {2, 128}).refusal);
  EXPECT_EQ(got, (std::vector<DropRefusal>{DropRefusal::None, DropRefusal::None, DropRefusal::ExportsFull}));
  ASSERT_EQ(d.importCount(), 2);
  EXPECT_EQ(d.mImports[1].IoTlp, kFlow);
  EXPECT_EQ(d.mImports[2].IoTlp, kPress);
  EXPECT_EQ(d.mImports[2].ImpLogical, 2);
  EXPECT_EQ(d.mExports[2].ExpLogical, 2);
  EXPECT_EQ(d.CountDeviceExports(2), 2);
  EXPECT_EQ(d.CountDeviceImports(3), 2);
}

// A design whose slot numbers are used up gets no export without its import.
TEST(RtuNetDrop, WhenNoImportSlotCanBeMadeTheNewExportGoesBack) {
  RtuNetDesign d = emptyDesign();
  // Slots 0 to 32767 then exist, and 32767 is the highest number a qint16 holds, so one more
  // import could not be numbered.
  d.mImports.resize(32768);
  for (size_t i = 1; i < d.mImports.size(); ++i) {
    // Filling in both devices keeps the slots from counting as free. They are other devices than 2
    // and 3, so the import limit of device 3 is not reached and the refusal is NoSlot, not
    // ImportsFull.
    d.mImports[i].RtuSrc = 4;
    d.mImports[i].RtuDst = 5;
  }
  const QStringList was = snapshot(d);
  const DropOutcome o = CreateImportExport(d, 2, 3, kFlow, kFlow, kRoom);
  EXPECT_EQ(o.refusal, DropRefusal::NoSlot);
  EXPECT_EQ(d.exportCount(), 0);
  // Stricter than the count above: an emptied export record left at the end of the list would add
  // a line to the snapshot.
  EXPECT_EQ(snapshot(d), was);
}

}  // namespace
