#include "converters/core/layout.h"

#include <QDir>
#include <algorithm>

#include "converters/core/efm_access.h"
#include "converters/core/failure.h"

#include "dictionary/device_types.h"

namespace conv {

ExportFormat formatOf(int kivType) {
  switch (kivType) {
    case 2: case 3: case 6: case 10: case 15: return ExportFormat::Det;
    default: return ExportFormat::Aga;
  }
}

QString extensionOf(int kivType) {
  return formatOf(kivType) == ExportFormat::Det ? QStringLiteral(".DET") : QStringLiteral(".AGA");
}

qint32 blockSizeOf(ExportFormat format) { return format == ExportFormat::Det ? 110814 : 33352; }
int slotCountOf(ExportFormat format) { return format == ExportFormat::Det ? 30 : 8; }

QVector<int> meterPointTypesOf(int kivType) {
  if (devfamily::isKiv960Line(kivType)) return {113, 115};
  if (devfamily::isMarlix237(kivType)) return {46};
  return {7};
}

QString slotTableOf(int kivType) {
  if (devfamily::isKiv960Line(kivType)) return QStringLiteral("tHistPointLocationsOrifice_971");
  if (devfamily::isMarlix237(kivType)) return QStringLiteral("tHistPointLocations_230");
  return QStringLiteral("tHistPointLocations");
}

void Layout::openLookup(const QString& folder) {
  if (!lookup_.isOpen()) lookup_.openReadOnly(QDir(folder).filePath(QStringLiteral("Dorvex.mdb")), true);
}

qint64 Layout::sectionStart(int row, int meterRunIndex) const {
  if (row < 1 || row > sections.size()) throw Failure(kDatabaseError + 12, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
  const qint64 offset = sections.at(row - 1).offset;
  return row <= 4 ? offset : static_cast<qint64>(meterRunIndex) * blockSize + offset;
}

void Layout::loadSlots(const QString& table) {
  static const QStringList known{QStringLiteral("tHistPointLocations"), QStringLiteral("tHistPointLocations_230"),
                                 QStringLiteral("tHistPointLocationsOrifice_971"),
                                 QStringLiteral("tHistPointLocationsTurbine_971")};
  if (!known.contains(table)) throw Failure(kInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
  lookup_.exec(QStringLiteral("DROP TABLE IF EXISTS temp.tHistPointSlots"));
  lookup_.exec(QStringLiteral("CREATE TEMP TABLE tHistPointSlots AS SELECT rowid AS Slot, HistPointType, Parameter, "
                              "HistPointId, TagPointType, SearchType FROM main.") +
               table + QStringLiteral(" ORDER BY rowid"));
}

void Layout::load(EfmAccess& efm) {
  const DeviceContext& device = efm.device();
  format = formatOf(device.kivType);
  blockSize = blockSizeOf(format);
  sections.clear();
  {
    sql::Statement st(lookup_, QStringLiteral("SELECT Description, Offset, Length FROM main.") +
                                   (format == ExportFormat::Det ? QStringLiteral("tDetFileOffsets")
                                                                : QStringLiteral("tAgaFileOffsets")) +
                                   QStringLiteral(" ORDER BY rowid"));
    while (st.step()) {
      const qint64 offset = st.requireInteger(1), length = st.requireInteger(2);
      sections.push_back({st.text(0), static_cast<qint32>(std::clamp<qint64>(offset, -1, 0x7fffffff)),
                          static_cast<qint32>(std::clamp<qint64>(length, -1, 0x7fffffff))});
      // The device-wide rows lie before the meter runs' rows, and a meter
      // run's rows within one block from the first of them: no row can
      // place a write beyond the blocks of the export or into another run's.
      const bool meterRow = sections.size() > 4;
      const qint64 base = meterRow ? sections.at(4).offset : 1;
      const qint64 last = meterRow ? base + blockSize - 1 : blockSize;
      if (offset < base || length < 0 || offset + length - 1 > last)
        throw Failure(kInvalidFile, QStringLiteral("Row %1 ('%2') of the field offset table of Dorvex.mdb lies outside "
                                                   "a meter block of %3 bytes (Offset %4, Length %5): nothing was written.")
                                        .arg(sections.size())
                                        .arg(st.text(0))
                                        .arg(blockSize)
                                        .arg(offset)
                                        .arg(length));
    }
    // The device-wide rows end before the first meter run's row.
    for (int r = 0; r < std::min<int>(4, sections.size()) && sections.size() > 4; ++r)
      if (static_cast<qint64>(sections.at(r).offset) + sections.at(r).length - 1 >= sections.at(4).offset)
        throw Failure(kInvalidFile, QStringLiteral("Row %1 ('%2') of the field offset table of Dorvex.mdb reaches into "
                                                   "the meter runs' rows from %3: nothing was written.")
                                        .arg(r + 1)
                                        .arg(sections.at(r).description)
                                        .arg(sections.at(4).offset));
  }
  sql::Database& file = efm.database();
  // Device type 8 spans two series: the mid series keeps its meter runs in
  // points of type 46, the others in points of type 7.
  QVector<int> meterTypes = meterPointTypesOf(device.kivType);
  if (devfamily::isMarlix233(device.kivType)) {
    sql::Statement st(file, QStringLiteral("SELECT count(*) FROM main.tConfigData WHERE PointType = 7"));
    sql::Statement mid(file, QStringLiteral("SELECT count(*) FROM main.tConfigData WHERE PointType = 46"));
    if (st.step() && st.integer(0) == 0 && mid.step() && mid.integer(0) > 0) meterTypes = {46};
  }
  meterPointType = device.is960() ? 7 : meterTypes.value(0, 7);
  loadSlots(meterPointType == 46 ? QStringLiteral("tHistPointLocations_230") : slotTableOf(device.kivType));

  meterRuns.clear();
  {
    QStringList types;
    for (int t : meterTypes) types << QString::number(t);
    sql::Statement st(file, QStringLiteral("SELECT PointType, PointNumber FROM main.tConfigData WHERE PointType IN (") +
                                types.join(QLatin1Char(',')) +
                                QStringLiteral(") GROUP BY PointType, PointNumber ORDER BY PointType, PointNumber"));
    while (st.step()) {
      const qint64 pointNumber = st.integer(1);
      // Outside the flagship series a meter point's number places its block
      // (number - 1 blocks on): it is bounded before any block is laid out.
      if (!device.is960() && (pointNumber < 1 || pointNumber > kMaxMeterPoint))
        throw Failure(kInvalidFile, QStringLiteral("The EFM file names meter point %1 of point type %2, but an export "
                                                   "holds the blocks of meter points 1 to %3 only: nothing was written.")
                                        .arg(pointNumber)
                                        .arg(st.integer(0))
                                        .arg(kMaxMeterPoint));
      meterRuns.push_back({static_cast<int>(st.integer(0)), static_cast<int>(pointNumber)});
    }
  }
  int blocks = kMaxConvertedRuns;
  if (!device.is960())
    for (const MeterRun& run : meterRuns) blocks = std::max(blocks, run.pointNumber);
  qint64 deviceEnd = 0;
  for (int r = 0; r < std::min<int>(4, sections.size()); ++r)
    deviceEnd = std::max<qint64>(deviceEnd, static_cast<qint64>(sections.at(r).offset) + sections.at(r).length - 1);
  const qint64 base = sections.size() > 4 ? sections.at(4).offset : 1;
  highestPosition_ = std::max(deviceEnd, base - 1 + static_cast<qint64>(blocks) * blockSize);
  historyPoints.clear();
  {
    sql::Statement st(file, QStringLiteral("SELECT PointNumber, TLP, ArchiveType, HistoryPointID "
                                           "FROM main.tHistoryPointParameters ORDER BY rowid"));
    while (st.step())
      historyPoints.push_back({static_cast<int>(st.integer(0)), st.text(1), static_cast<int>(st.integer(2)),
                               static_cast<int>(st.integer(3))});
  }
  xref = XrefTable();
  if (device.is960()) {
    sql::Statement st(lookup_, QStringLiteral("SELECT PointType960, Parameter960, PointType610, Parameter610, "
                                              "ConversionId FROM main.tXref_971 ORDER BY rowid"));
    while (st.step())
      xref.add({static_cast<int>(st.requireInteger(0)), static_cast<int>(st.requireInteger(1)),
                static_cast<int>(st.requireInteger(2)), static_cast<int>(st.requireInteger(3)),
                static_cast<int>(st.requireInteger(4))});
  }
  pointTypes = GetKivPointTypes(file, efm.device());
  parameters = GetKivParameterDef(file, efm.device(), ListVariant::Dorvex, efm.userDataSchema());
}

}  // namespace conv
