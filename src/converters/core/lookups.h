// The dictionary look-ups both converters share: I/O point types, the export
// point number of a point, the parts of a TLP text, named TLP texts turned
// into numbers, the 960-series cross-reference, and the point type and
// parameter lists of the EFM file's device type and firmware version.
//
// The lists are read once per run through the EFM file's connection, whose
// dictionary schema `kiv` is the program's kiv.mdb attached read-only; they
// are searched in memory by key.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <array>
#include <optional>


#include "dictionary/device_types.h"

namespace conv {

namespace sql { class Database; }

// What the look-ups know of the open EFM file.
struct DeviceContext {
  int kivType = 0;
  QString firmwareVersion;
  std::array<unsigned char, 160> pointTypePositions{};
  int pointsPerModule = 16;
  int numOrificeRuns = 0;
  // The flagship's analog (103) and RTD (106) inputs counted by the
  // configuration conversion: the older analog inputs hold the 103 points,
  // then the 106 points, then the thermocouples (107).
  int numAnalogInputs971 = 0, numRtdInputs971 = 0;
  bool is960() const { return devfamily::isKiv960Line(kivType); }
};

// The point type list: PointType and Abbrev, by point type.
struct PointTypeRow {
  int pointType = 0;
  QString abbrev;
};
class PointTypeList {
 public:
  void add(PointTypeRow row);
  const QVector<PointTypeRow>& rows() const { return rows_; }
  bool isEmpty() const { return rows_.isEmpty(); }
  // The point type of the first row with that abbreviation (the program's
  // text rule: letters of either case alike), or nullopt.
  std::optional<int> pointTypeOf(const QString& abbrev) const;

 private:
  QVector<PointTypeRow> rows_;
  QHash<QString, int> firstByAbbrev_;
};

// The parameter list, ordered by point type and parameter. The Brennic
// variant fills every column; the Dorvex one PointType, Parameter, Abbrev.
struct ParameterRow {
  int pointType = 0;
  int parameter = 0;
  QString abbrev, name, access, dataType;
  int length = 0;
  QVariant method, value1, value2, lowType, lowLimit, highType, highLimit;
};
class ParameterList {
 public:
  void add(ParameterRow row);
  const QVector<ParameterRow>& rows() const { return rows_; }
  bool isEmpty() const { return rows_.isEmpty(); }
  // The parameter of the first row, from the first row of `pointType` on,
  // whose abbreviation is `abbrev`; nullopt when the point type has no row
  // or no such row follows it.
  std::optional<int> parameterOf(int pointType, const QString& abbrev) const;

 private:
  QVector<ParameterRow> rows_;
  QHash<int, int> firstOfType_;
  QHash<QString, QVector<int>> rowsByAbbrev_;
};

// tXref_971: the 610-series point of each 960-series point type and parameter.
struct XrefRow {
  int pointType960 = 0, parameter960 = 0, pointType610 = 0, parameter610 = 0, conversionId = 0;
};
class XrefTable {
 public:
  void add(const XrefRow& row);
  const XrefRow* find(int pointType960, int parameter960) const;
  bool isEmpty() const { return rows_.isEmpty(); }

 private:
  QVector<XrefRow> rows_;
  QHash<qint64, int> first_;
};

// I/O point types: 1 to 5 and 101 to 109.
bool IsIoPointType(int pointType);
// The point number the export shows: logical + 1 for a non-I/O type; for an
// I/O type its 1-based rank among the positions of its type, or 0 (a
// logical number outside the position table included).
int PointNumberFromLogical(const DeviceContext& device, int pointType, int logical);
// Part "T", "L" or "P" of a comma-separated TLP text, trimmed; "0" for an
// empty text; empty for another part name. Throws kInvalidArgument for "T"
// without a comma or "L" with fewer than two.
QString TlpPart(const QString& tlp, const QString& part);
// Whether the text is a TLP text; a numeric one loses its blanks, "None"
// and "Undefined" become "0,0,0". The text is trimmed in place.
bool NormalizeTlpText(QString& tlp);
// The numeric-text test: digits with digit-group commas, a sign, a point.
bool isNumericText(const QString& text);
// The leading number of a text, 0 when it starts with none.
double leadingNumber(const QString& text);
// A numeric text (isNumericText, blanks around it and its digit-group commas
// dropped) as a finite number; false for any other text.
bool numberOf(const QString& text, double& out);
// A whole number of 16 bits, rounded half to even: kOverflow ("Overflow")
// outside; of a text, kTypeMismatch ("Type mismatch") for one that is no number.
qint16 int16Of(double value);
qint16 int16Of(const QString& text);
// The key of a point's parameter among the configuration values of a file.
quint64 configKey(qint64 pointType, qint64 pointNumber, qint64 parameter);

// A configuration value's TLP text as "T,L,P" (older devices) or the
// 610-series translation "T, L, P" (960 series). The text is trimmed in
// place. Throws kOverflow for a logical number outside 16 bits.
QString TlpToNumeric(const DeviceContext& device, const PointTypeList& pointTypes, const ParameterList& parameters,
                     const XrefTable& xref, QString& tlp);
// The per-meter converter's variant: unknown abbreviations give -1, 16 I/O
// points per module always, no translation; "T,L,P".
QString StringToTLP(const PointTypeList& pointTypes, const ParameterList& parameters, QString& tlp);
// The 610-series point of a 960-series point, "0, 0, 0" when none;
// `conversionId` receives the row's identifier (1 to 10, else 0) when a row
// exists. The logical number follows the converted numbering: turbine runs
// after the orifice runs, RTD inputs after the analog inputs, thermocouples
// after both.
QString ConvertTlp_971(const DeviceContext& device, const XrefTable& xref, int pointType, int logical, int parameter,
                       int& conversionId);

// The lists of the EFM file's device type at its firmware version. The
// Dorvex parameter list takes the highest dictionary version of the type
// when the file's version is not listed (and replaces the context's
// version), the Brennic one keeps the file's own. Throws kNoVersion when the
// type has no dictionary version at all. `userDataSchema` names the schema
// of the file's user data tables ("main", or "temp" when the file lacked them).
constexpr int kNoVersion = 1010;
PointTypeList GetKivPointTypes(sql::Database& efm, const DeviceContext& device);
enum class ListVariant { Dorvex, Brennic };
ParameterList GetKivParameterDef(sql::Database& efm, DeviceContext& device, ListVariant variant,
                                 const QString& userDataSchema);

}  // namespace conv
