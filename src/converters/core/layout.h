// The AGA/DET layout of a run: the export format of the device type, the
// field offset table and meter block size, the history point slots, the
// meter run list, the history points of the EFM file and the dictionary
// lists, all read once at the start of the run.
//
// Dorvex.mdb is opened read-only. The history point slots of the run are
// copied into a TEMP table of the lookup connection, where the history
// point matching writes its HistPointId: two runs never meet, and the
// shipped database is never written (it may lie in a read-only folder).
#pragma once

#include <QString>
#include <QVector>

#include "converters/core/lookups.h"
#include "converters/core/sql.h"

namespace conv {

class EfmAccess;

enum class ExportFormat { Aga, Det };
ExportFormat formatOf(int kivType);
QString extensionOf(int kivType);  // ".DET" or ".AGA"
qint32 blockSizeOf(ExportFormat format);
int slotCountOf(ExportFormat format);
// The meter point types of a device type: 113 and 115, 46, or 7.
QVector<int> meterPointTypesOf(int kivType);
// The history point slot table of a device type (the orifice one for 6 and 15).
QString slotTableOf(int kivType);

struct SectionRow {
  QString description;
  qint32 offset = 0;
  qint32 length = 0;
};
struct MeterRun {
  int pointType = 0;
  int pointNumber = 0;
};
struct HistoryPoint {
  int pointNumber = 0;
  QString tlp;
  int archiveType = 0;
  int historyPointId = 0;
};

class Layout {
 public:
  // The runs a conversion writes blocks for, and the highest meter point
  // number whose block an export can place: the header counts the meter
  // runs in one byte.
  static constexpr int kMaxConvertedRuns = 5;
  static constexpr int kMaxMeterPoint = 255;

  // Opens Dorvex.mdb of `folder` read-only (once; it stays open).
  void openLookup(const QString& folder);
  bool lookupOpen() const { return lookup_.isOpen(); }
  sql::Database& lookup() { return lookup_; }

  // Loads the layout of a run of the open EFM file.
  void load(EfmAccess& efm);
  // Takes the slots of another slot table (the turbine runs' one).
  void loadSlots(const QString& table);

  ExportFormat format = ExportFormat::Det;
  qint32 blockSize = 0;
  QVector<SectionRow> sections;
  QVector<MeterRun> meterRuns;
  // The point type of the meter points of a run outside the flagship
  // series (7 or 46); 7 for the flagship's converted runs.
  int meterPointType = 7;
  QVector<HistoryPoint> historyPoints;
  PointTypeList pointTypes;
  ParameterList parameters;
  XrefTable xref;

  // A section's first byte: device-wide rows (1 to 4) at their offset,
  // the rows of a meter run at run × block size + offset.
  qint64 sectionStart(int row, int meterRunIndex) const;
  // The last byte position the run's blocks reach (from 1): at least five
  // blocks, and the block of the highest meter point of the list.
  qint64 highestPosition() const { return highestPosition_; }

 private:
  sql::Database lookup_;
  qint64 highestPosition_ = 0;
};

}  // namespace conv
