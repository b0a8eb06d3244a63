// The checks the FST compiler makes of a step's arguments against the kind
// its command expects, and the FST data types of constants and of the
// parameters an argument refers to. They work on one view: its device type,
// its protocol version, its parameter dictionary and its Config object, so
// an FST is checked against the device or file it is written for. The
// dictionary's rows are read once, when the checks are made for the view.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QtGlobal>

class ViewAccess;

namespace fst {

// The number at the start of a text, with "." as the decimal point whatever
// the locale (as the compiler reads every number of an FST).
double FstNumberValue(const QString& text);

// The FST data type of a numeric constant, 1 (SC) to 7 (FL): FL for a text
// with a "." (the decimal point in every locale); otherwise by its value,
// signed types for a text with a "-".
int GetConstantDataType(const QString& text);

class FstArgumentChecks {
 public:
  // The checks of `view`, which must outlive them.
  explicit FstArgumentChecks(ViewAccess& view);

  // Kinds 1 and 6: the text names an existing parameter of an existing point.
  bool IsValidDbPoint(const QString& text);
  // Kind 3: an FST point (point type 96 on the flagship series, 16 on the others).
  bool IsFstPoint(const QString& text);
  // Kind 4: an analog output (104 on the flagship series, 4 on the others).
  bool IsAoPoint(const QString& text);
  // Kind 5: a discrete output (102 on the flagship series, 2 on the others).
  bool IsDoPoint(const QString& text);
  // Kind 7: any text.
  bool IsValidMessage(const QString& text);
  // Kind 8 outside the flagship series: 1 to the number of history points (point type 19).
  bool IsValidHistoryPoint(const QString& text);
  // Kind 8 on the flagship series: a point of a history segment (point types
  // 125 to 135, 142 and 143), from 0 to its number of points - 1.
  bool IsValidHistoryPoint_960(const QString& text);
  // Kind 9 outside the flagship series: never valid.
  bool IsValidHistoryIndex(const QString& text);
  // Kind 9 on the flagship series: 0 to 65532.
  bool IsValidHistoryIndex_960(const QString& text);

  // The parts of IsValidDbPoint.
  bool PointTypeExists(qint16 pointType) const;
  // The logical number of device point `point` of the point type (type 84
  // through its type 85 number) lies from 1 to the view's number of points.
  bool IsValidPointNumber(qint16 pointType, qint16 point);
  bool ParameterExists(qint16 pointType, qint16 point, qint16 parameter) const;

  // The FST data type (0 AC to 7 FL) of a parameter, -1 when undefined; a
  // failure while reading the dictionary is reported and gives 0.
  int GetFstDataType(qint16 pointType, qint16 parameter) const;

 private:
  struct Row {
    QString dataType;
    qint16 length = 0;
  };
  static int key(qint16 pointType, qint16 parameter) { return (pointType << 16) | (parameter & 0xFFFF); }
  bool isPointOfType(const QString& text, qint16 flagshipType, qint16 otherType);
  bool searchesExtraParameters(qint16 pointType, qint16 parameter) const;
  qint16 numPoints(qint16 pointType) const;

  ViewAccess& view_;
  qint16 kivType_ = 0;
  QString protocolVersion_;
  QHash<int, Row> parameters_;  // the view's dictionary by point type and parameter
  QSet<qint16> pointTypes_;
  QSet<int> extraParameters_;   // the extra FST parameters by point type and parameter
};

}  // namespace fst
