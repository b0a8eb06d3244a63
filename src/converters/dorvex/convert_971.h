// The flagship series' configuration in the older series' layout: the
// value rules that turn flagship values into older ones (option bytes,
// meter inputs, the option bits of a parameter-change event), and the
// conversion of a whole file's configuration through the cross-reference
// qXref of Dorvex.mdb into an in-memory table the section writers read as
// they read an older file's configuration.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

#include "converters/core/rowset.h"

namespace dorvex {

class ctlDorvex;

struct HistorySegmentInfo {
  qint16 NumConfiguredPoints = 0;
  qint16 FirstPoint = 0;  // the points of the segments before it, from segment 1
  qint16 PeriodicEntries = 0;
  qint16 DailyEntries = 0;
};

// One configuration row of the EFM file.
struct ConfigRow {
  int pointType = 0, pointNumber = 0, parameter = 0;
  QString value;
};

// What the conversion of one file leaves in the component; every
// conversion replaces all of it.
struct Converted971 {
  // PointType, PointNumber, Parameter, Value, DataType, Length: the older
  // layout's rows in the order they were made.
  conv::RowSet mrsConvertedConfig{{QStringLiteral("PointType"), QStringLiteral("PointNumber"),
                                   QStringLiteral("Parameter"), QStringLiteral("Value"), QStringLiteral("DataType"),
                                   QStringLiteral("Length")}};
  // The file's configuration rows by point type, point number, parameter.
  QVector<ConfigRow> mrsConfigData;
  QHash<quint64, int> configIndex;  // the first row of each point and parameter
  bool configOpen = false;

  std::array<qint16, 25> gPointCount971{};  // by flagship point type 91 to 115
  qint16 gType3Block1Count = 0, gType3Block2Count = 0, gType3Block3Count = 0;
  qint16 gNumOrificeRuns = 0, gNumTurbineRuns = 0;
  // By run number from 1 (entry 0 unused): the station's point number in
  // point type 112, and the HistorySegmentID of its segment (0: none).
  QVector<qint16> gRunStation, gRunHistorySegment;
  QVector<HistorySegmentInfo> mHistorySegments;  // by HistorySegmentID
  // The meter inputs as the file holds them, by run 1 to 5 and older
  // parameter 45 to 48.
  std::array<std::array<QString, 4>, 6> mMeterInputTlp971;

  void reset();
};

// Reads the EFM file's configuration rows (mrsConfigData).
void OpenConfigData_971(ctlDorvex& c);
// The value text of a point's parameter, empty when the point has none.
// Only the point's own rows are read.
QString GetConfigValue_971(const Converted971& state, int pointType, int pointNumber, int parameter);
// The older value of a converted parameter by its conversion identifier
// (1 to 13); another identifier is told the person and gives "0".
QString ConvertValue_971(ctlDorvex& c, int conversionId, const QString& pointType, const QString& pointNumber,
                         const QString& parameter, int station);
// Keeps the meter input of run 1 to 5, parameter 45 to 48, and replaces it
// by its older reference. A failure is told the person; the text stays.
void ConvertMeterInputTLP_971(ctlDorvex& c, int meterRun, int parameter, QString& tlp);
// A parameter-change event's old and new values as the option bit they
// set; only the old value is tested. A failure is told the person and
// leaves both as they were.
void ConvertBinaryData_971(ctlDorvex& c, int pointType, int parameter, int conversionId, QString& oldValue,
                           QString& newValue);
// The point numbers of a point type in ascending order, with one empty
// element after them; no elements when the type has no rows.
QStringList GetPointNumbers_971(ctlDorvex& c, int pointType);
// The whole conversion; false (told the person, the failure in lastError)
// when a step fails.
bool ConvertData_971(ctlDorvex& c);

}  // namespace dorvex
