// ConfigSource: what a view's Config object answers, for a device and for a
// configuration file alike. Forms and the dictionary reach devices and files
// only through it. Point numbers count from 1 here; the Config object maps
// them to the device's own numbering.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One row per parameter: point type, point number (from 1), parameter, value text.
struct TLP_Row {
  qint16 PointType = 0;
  qint16 PointNumber = 0;
  qint16 Parameter = 0;
  QString Value;
};
using TLP_List = std::vector<TLP_Row>;

class ConfigSource {
 public:
  virtual ~ConfigSource() = default;

  // Number of points of the point type (0: none). With the flag, an
  // older-series point type number is first mapped to the 960-family one.
  virtual qint16 NumPoints(qint16 iPointType, bool bConvertKivToKivPlusPointType = false) = 0;
  // The device point number (from 0) of logical point iLogicalPoint (from 1).
  virtual qint16 IoPointNumber(qint16 iPointType, qint16 iLogicalPoint) = 0;
  // The logical point number (from 1) of device point iIoPointNumber (from 0).
  virtual qint16 LogicalPointNumber(qint16 iPointType, qint16 iIoPointNumber) = 0;
  // The physical location text of a logical point ("1-2", "A1"), empty when none.
  virtual QString PhysicalLocation(qint16 iKivType, qint16 iPointType, qint16 iLogical) = 0;
  // Reads the values of every row into its Value; 0 on success.
  virtual qint16 GetParameterValues(TLP_List& list) = 0;
  // Writes the Value of every row; 0 on success.
  virtual qint16 SetParameterValues(TLP_List& list) = 0;
};
