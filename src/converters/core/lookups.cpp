/*
 * Turns point and parameter texts into the numbers the converters work with, using lists held in
 * memory. The two list readers query the dictionary and fill a PointTypeList and a ParameterList,
 * whose hash indexes are built as rows are added. TlpToNumeric and StringToTLP split a named text,
 * look up its abbreviations there and compute the logical number; on a 960-series device
 * TlpToNumeric then passes the numbers through the cross-reference. The Dorvex parameter query can
 * replace the firmware version in the shared DeviceContext, so a point type query run after it
 * selects by the new version.
 */
#include "converters/core/lookups.h"

#include <QLocale>
#include <cmath>

#include "converters/core/failure.h"
#include "converters/core/sql.h"

namespace conv {

namespace {

// The program's text rule for names: ASCII letters of either case alike.
QString foldCase(const QString& text) {
  QString out = text;
  // Subtracting 32 maps 'a' (97) to 'A' (65). Letters outside ASCII stay as they are, so an
  // accented letter matches only in the same case.
  for (QChar& c : out)
    if (c.unicode() >= 'a' && c.unicode() <= 'z') c = QChar(c.unicode() - 32);
  return out;
}

// The point type fills the upper 32 bits and the parameter the lower 32. The cast to quint32 keeps
// a negative parameter from sign-extending into the point type's half.
qint64 typeParameterKey(int pointType, int parameter) {
  return (static_cast<qint64>(pointType) << 32) ^ static_cast<quint32>(parameter);
}

struct NamedParts {
  QString typeAbbrev, logical, parameterAbbrev;
};

// A named TLP text "AIN A1,EU" taken apart; all parts empty without a blank.
NamedParts splitNamed(const QString& tlp) {
  NamedParts parts;
  // In "AIN A1,EU" the blank is at 3 and the comma at 2 of the rest, which gives "AIN", "A1" and
  // "EU".
  const qsizetype blank = tlp.indexOf(QLatin1Char(' '));
  if (blank < 0) return parts;
  parts.typeAbbrev = tlp.left(blank).trimmed();
  const QString rest = tlp.mid(blank + 1);
  const qsizetype comma = rest.indexOf(QLatin1Char(','));
  if (comma < 0) {
    // Without a comma all that follows the blank is the logical part, and the parameter
    // abbreviation stays empty.
    parts.logical = rest;
  } else {
    parts.logical = rest.left(comma);
    parts.parameterAbbrev = rest.mid(comma + 1).trimmed();
  }
  return parts;
}

QString joined(int t, int l, int p, const QString& separator) {
  return QString::number(t) + separator + QString::number(l) + separator + QString::number(p);
}

}  // namespace

// The first row with an abbreviation decides its point type; later duplicates are stored in rows_
// but not found by pointTypeOf. The key is built before the row is moved from.
void PointTypeList::add(PointTypeRow row) {
  const QString key = foldCase(row.abbrev);
  if (!firstByAbbrev_.contains(key)) firstByAbbrev_.insert(key, row.pointType);
  rows_.push_back(std::move(row));
}

std::optional<int> PointTypeList::pointTypeOf(const QString& abbrev) const {
  const auto it = firstByAbbrev_.constFind(foldCase(abbrev));
  if (it == firstByAbbrev_.constEnd()) return std::nullopt;
  return *it;
}

// Rows must arrive grouped by point type, as the queries' ORDER BY delivers them, because
// parameterOf checks one candidate row only. The index is taken before the push, so the index list
// of each abbreviation ascends, which the binary search there needs.
void ParameterList::add(ParameterRow row) {
  const int index = static_cast<int>(rows_.size());
  if (!firstOfType_.contains(row.pointType)) firstOfType_.insert(row.pointType, index);
  rowsByAbbrev_[foldCase(row.abbrev)].push_back(index);
  rows_.push_back(std::move(row));
}

std::optional<int> ParameterList::parameterOf(int pointType, const QString& abbrev) const {
  const auto first = firstOfType_.constFind(pointType);
  if (first == firstOfType_.constEnd()) return std::nullopt;
  const auto it = rowsByAbbrev_.constFind(foldCase(abbrev));
  if (it == rowsByAbbrev_.constEnd()) return std::nullopt;
  // The first row of the point type's own rows with that abbreviation: an
  // abbreviation the point type lacks is not taken from the types after it.
  const QVector<int>& indexes = *it;
  // If the type's rows start at 3 and the abbreviation stands at rows 1 and 4, the search skips 1
  // and lands on 4. If it stands at 1 and 7 and row 7 belongs to another type, the result is
  // nullopt.
  const auto at = std::lower_bound(indexes.begin(), indexes.end(), *first);
  if (at == indexes.end() || rows_.at(*at).pointType != pointType) return std::nullopt;
  return rows_.at(*at).parameter;
}

void XrefTable::add(const XrefRow& row) {
  const qint64 key = typeParameterKey(row.pointType960, row.parameter960);
  // The first row of a point type and parameter pair wins; find does not reach a later duplicate.
  if (!first_.contains(key)) first_.insert(key, static_cast<int>(rows_.size()));
  rows_.push_back(row);
}

// The pointer leads into rows_, so use it before the next add, which may move the rows. A pair
// without a row gives nullptr.
const XrefRow* XrefTable::find(int pointType960, int parameter960) const {
  const auto it = first_.constFind(typeParameterKey(pointType960, parameter960));
  return it == first_.constEnd() ? nullptr : &rows_.at(*it);
}

bool IsIoPointType(int pointType) { return (pointType >= 1 && pointType <= 5) || (pointType >= 101 && pointType <= 109); }

int PointNumberFromLogical(const DeviceContext& device, int pointType, int logical) {
  const int limit = device.is960() ? 240 : 70;
  if (!IsIoPointType(pointType)) return logical + 1;
  // The position table has 160 entries: a logical number beyond it names
  // no position, as one beyond the device's limit does.
  if (logical < 0 || logical >= limit || logical >= static_cast<int>(device.pointTypePositions.size())) return 0;
  // A position held by another type gives 0, which cannot be mistaken for a point number, as ranks
  // start at 1.
  if (device.pointTypePositions[logical] != pointType) return 0;
  // With types 101, 103, 101 at positions 0 to 2, logical 2 of type 101 has rank 2. The loop
  // includes the position itself, so the rank is at least 1 here.
  int rank = 0;
  for (int i = 0; i <= logical; ++i)
    if (device.pointTypePositions[i] == pointType) ++rank;
  return rank;
}

// Cuts at the first and the last comma: "7,2,16" gives T "7", L "2" and P "16". The part name is
// matched without regard to case or outer blanks.
QString TlpPart(const QString& tlp, const QString& part) {
  if (tlp.isEmpty()) return QStringLiteral("0");
  const QString name = part.trimmed().toUpper();
  const qsizetype first = tlp.indexOf(QLatin1Char(','));
  const qsizetype last = tlp.lastIndexOf(QLatin1Char(','));
  if (name == QLatin1String("T")) {
    if (first < 0) throw Failure(kInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
    return tlp.left(first).trimmed();
  }
  if (name == QLatin1String("L")) {
    // Equal positions mean a single comma, which leaves no middle part to return.
    if (first < 0 || first == last) throw Failure(kInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
    return tlp.mid(first + 1, last - first - 1).trimmed();
  }
  // A text without a comma is returned whole as its P part.
  if (name == QLatin1String("P")) return last < 0 ? tlp.trimmed() : tlp.mid(last + 1).trimmed();
  return {};
}

// Commas are accepted anywhere before the point, not just between groups of three, and that is how
// a numeric TLP text such as "7,2,16" passes. A comma after the point, a second point or a digit
// outside ASCII fails the test.
bool isNumericText(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) ++i;
  bool digit = false, point = false;
  for (; i < n; ++i) {
    const QChar c = text.at(i);
    if (c.isDigit() && c.unicode() < 128) {
      digit = true;
    } else if (c == QLatin1Char(',') && !point) {
    } else if (c == QLatin1Char('.') && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // At least one digit is required, so an empty text, "+" or "," is not numeric.
  return digit;
}

// "1,234.5" gives 1234.5. The commas must go before the conversion, and the C locale fixes the
// point as the decimal separator. When the text is not numeric, out keeps its value.
bool numberOf(const QString& text, double& out) {
  QString t = text.trimmed();
  if (t.isEmpty() || !isNumericText(t)) return false;
  t.remove(QLatin1Char(','));
  bool ok = false;
  out = QLocale::c().toDouble(t, &ok);
  return ok && std::isfinite(out);
}

qint16 int16Of(double value) {
  // In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(value);
  // The range is tested after rounding, so 32767.4 passes and 32767.5 overflows. The negated form
  // also catches NaN, for which both comparisons are false.
  if (!(r >= -32768 && r <= 32767)) throw Failure(kOverflow, QStringLiteral("Overflow"));
  return static_cast<qint16>(r);
}

qint16 int16Of(const QString& text) {
  double v = 0;
  if (!numberOf(text, v)) throw Failure(kTypeMismatch, QStringLiteral("Type mismatch"));
  return int16Of(v);
}

// Packs three 16-bit fields, so (1, 2, 3) gives 4295098371. Casting to quint16 first stops a
// negative value from spreading into the fields above it; it also means that values 65536 apart
// share a key.
quint64 configKey(qint64 pointType, qint64 pointNumber, qint64 parameter) {
  return (static_cast<quint64>(static_cast<quint16>(pointType)) << 32) |
         (static_cast<quint64>(static_cast<quint16>(pointNumber)) << 16) | static_cast<quint16>(parameter);
}

// Reads as far as the text looks like a number: "12A" gives 12, "3-5" gives 3 and "A1" gives 0.
// Unlike numberOf it stops at a comma and does not reject what follows.
double leadingNumber(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text.at(i).isSpace()) ++i;
  QString number;
  if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) number += text.at(i++);
  bool point = false;
  for (; i < n; ++i) {
    const QChar c = text.at(i);
    if (c.isDigit() && c.unicode() < 128) {
      number += c;
    } else if (c == QLatin1Char('.') && !point) {
      point = true;
      number += c;
    } else {
      break;
    }
  }
  // A lone sign or point collects characters but does not convert, and so counts as 0.
  bool ok = false;
  const double v = number.toDouble(&ok);
  return ok ? v : 0;
}

// True does not mean numeric: a named text also returns true and is only trimmed. Callers that
// need numbers must test the result with isNumericText as well.
bool NormalizeTlpText(QString& tlp) {
  tlp = tlp.trimmed();
  const qsizetype comma = tlp.indexOf(QLatin1Char(','));
  if (comma < 0) {
    if (tlp == QLatin1String("None") || tlp == QLatin1String("Undefined")) {
      tlp = QStringLiteral("0,0,0");
      return true;
    }
    return false;
  }
  // A named TLP text: a blank inside what comes before the first comma
  // ("AIN A1,EU"); blanks around a number ("7 , 2 , 16") do not make one.
  if (tlp.left(comma).trimmed().contains(QLatin1Char(' '))) return true;
  // Works on a copy so that a text that turns out not to be numeric keeps its inner blanks.
  QString compact = tlp;
  compact.remove(QLatin1Char(' '));
  if (!isNumericText(compact)) return false;
  tlp = compact;
  return true;
}

QString ConvertTlp_971(const DeviceContext& device, const XrefTable& xref, int pointType, int logical, int parameter,
                       int& conversionId) {
  const XrefRow* row = xref.find(pointType, parameter);
  if (!row) return QStringLiteral("0, 0, 0");
  // Set before the logical number is checked, so the identifier is also delivered when a negative
  // number gives "0, 0, 0" below. Without a row the caller's value stays untouched.
  conversionId = row->conversionId >= 1 && row->conversionId <= 10 ? row->conversionId : 0;
  int logical610 = logical;
  // Each type is moved behind the ones that share its numbering: with 4 orifice runs, logical 1 of
  // type 115 becomes 5; with 16 analog and 8 RTD inputs, logical 0 of type 107 becomes 24.
  if (pointType == 115) logical610 += device.numOrificeRuns;
  if (pointType == 106) logical610 += device.numAnalogInputs971;
  if (pointType == 107) logical610 += device.numAnalogInputs971 + device.numRtdInputs971;
  if (logical610 < 0) return QStringLiteral("0, 0, 0");
  return joined(row->pointType610, logical610, row->parameter610, QStringLiteral(", "));
}

// Fixed words and numeric texts return early, and the rest is resolved by name. An abbreviation
// that is not found counts as 0 here, where StringToTLP gives -1.
QString TlpToNumeric(const DeviceContext& device, const PointTypeList& pointTypes, const ParameterList& parameters,
                     const XrefTable& xref, QString& tlp) {
  tlp = tlp.trimmed();
  if (tlp.isEmpty() || tlp == QLatin1String("Undefined") || tlp == QLatin1String("Manual") ||
      tlp == QLatin1String("Local"))
    return QStringLiteral("0,0,0");
  // The second test is needed because named texts also pass the first one. A numeric text is
  // returned as it stands, on a 960-series device too, without the cross-reference.
  if (NormalizeTlpText(tlp) && isNumericText(tlp)) return tlp;

  const NamedParts parts = splitNamed(tlp);
  const int pointType = pointTypes.pointTypeOf(parts.typeAbbrev).value_or(0);
  const int parameter = parameters.parameterOf(pointType, parts.parameterAbbrev).value_or(0);
  int logical = 0;
  if (!IsIoPointType(pointType)) {
    // Texts count from 1 and logical numbers from 0, so "3" becomes 2.
    logical = int16Of(leadingNumber(parts.logical) - 1);
  } else if (parts.logical.isEmpty()) {
    logical = 0;
  } else if (!device.is960()) {
    // The letter selects a group of 16 and the number a point in it: "A1" gives 0 and "B3" gives
    // 16 + 3 - 1 = 18. The empty case has to be handled before at(0) is read.
    logical = int16Of((parts.logical.at(0).unicode() - 'A') * 16.0 + leadingNumber(parts.logical.mid(1)) - 1);
  } else {
    // The channel starts after the dash; with the dash left in, "-5" would read as a negative
    // number.
    const qsizetype dash = parts.logical.indexOf(QLatin1Char('-'));
    const QString channel = dash < 0 ? parts.logical : parts.logical.mid(dash + 1);
    // "2-5" with 16 points per module gives 2 * 16 + 5 - 1 = 36. The first leadingNumber stops at
    // the dash and so reads just the module.
    logical = int16Of(leadingNumber(parts.logical) * device.pointsPerModule + leadingNumber(channel) - 1);
  }
  if (!device.is960()) return joined(pointType, logical, parameter, QStringLiteral(","));
  // The conversion identifier has no use here, but ConvertTlp_971 needs somewhere to put it.
  int unused = 0;
  return ConvertTlp_971(device, xref, pointType, logical, parameter, unused);
}

// Numeric texts get no shortcut here: whatever is neither empty nor "Undefined" is split as a
// named text.
QString StringToTLP(const PointTypeList& pointTypes, const ParameterList& parameters, QString& tlp) {
  tlp = tlp.trimmed();
  if (tlp.isEmpty() || tlp == QLatin1String("Undefined")) return QStringLiteral("0,0,0");
  const NamedParts parts = splitNamed(tlp);
  // Type -1 is not an I/O type, so the logical part of an unknown type is read as a plain number
  // from 1.
  const int pointType = pointTypes.pointTypeOf(parts.typeAbbrev).value_or(-1);
  const int parameter = parameters.parameterOf(pointType, parts.parameterAbbrev).value_or(-1);
  int logical = 0;
  if (!IsIoPointType(pointType)) {
    logical = int16Of(leadingNumber(parts.logical) - 1);
  } else {
    const qsizetype dash = parts.logical.indexOf(QLatin1Char('-'));
    const QString channel = dash < 0 ? parts.logical : parts.logical.mid(dash + 1);
    logical = int16Of(leadingNumber(parts.logical) * 16 + leadingNumber(channel) - 1);
  }
  return joined(pointType, logical, parameter, QStringLiteral(","));
}

// The joins yield a row for each linked parameter and version, and DISTINCT folds these into one
// per point type and abbreviation. Entries of earlier versions count too, because the test is "at
// or below" the device's version.
PointTypeList GetKivPointTypes(sql::Database& efm, const DeviceContext& device) {
  sql::Statement st(efm,
                    QStringLiteral(
                        "SELECT DISTINCT pt.PointType, pt.Abbrev FROM kiv.tKivVersion AS v "
                        "JOIN kiv.tLinkParameterKivTypeVersion AS l ON l.KivVersionID = v.KivVersionID "
                        "JOIN kiv.tKivTypes AS k ON k.KivTypeID = v.KivTypeID AND k.KivTypeID = l.KivTypeID "
                        "JOIN kiv.tParameters AS p ON p.ParameterID = l.ParameterID "
                        "JOIN kiv.tPointTypes AS pt ON pt.PointType = p.PointType "
                        "WHERE k.KivTypeID = ?1 AND v.Version <= ?2 COLLATE NOCASE ORDER BY pt.PointType"),
                    {device.kivType, device.firmwareVersion});
  PointTypeList list;
  while (st.step()) list.add({static_cast<int>(st.integer(0)), st.text(1)});
  return list;
}

// First settles which version to select by, then runs the query of the variant. Both queries sort
// by point type and parameter, the grouping that ParameterList relies on.
ParameterList GetKivParameterDef(sql::Database& efm, DeviceContext& device, ListVariant variant,
                                 const QString& userDataSchema) {
  sql::Statement listed(efm,
                        QStringLiteral("SELECT 1 FROM kiv.tKivVersion AS v "
                                       "JOIN kiv.tKivVersionAll AS a ON a.KivVersionID = v.KivVersionID "
                                       "JOIN kiv.tKivTypes AS k ON k.KivTypeID = a.KivTypeID "
                                       "WHERE k.KivTypeID = ?1 AND a.Version = ?2 COLLATE NOCASE LIMIT 1"),
                        {device.kivType, device.firmwareVersion});
  QString version = device.firmwareVersion;
  if (!listed.step()) {
    sql::Statement highest(efm,
                           QStringLiteral("SELECT Version FROM kiv.tKivVersion WHERE KivTypeID = ?1 "
                                          "ORDER BY Version COLLATE NOCASE DESC LIMIT 1"),
                           {device.kivType});
    // This check applies to both variants, although only Dorvex goes on to use the version found.
    if (!highest.step())
      throw Failure(kNoVersion, QStringLiteral("Can't find Kiv Version ") + device.firmwareVersion +
                                    QStringLiteral(" in tKivVersion Table."));
    if (variant == ListVariant::Dorvex) {
      version = highest.text(0);
      // Written back to the context so that later look-ups with it select by the same version.
      device.firmwareVersion = version;
    }
  }
  ParameterList list;
  if (variant == ListVariant::Dorvex) {
    // UNION adds the user data parameters and drops identical rows, and its ORDER BY sorts both
    // halves together. The CAST test leaves out parameters whose number is not whole. A schema
    // name cannot be a bound parameter, so it is joined into the text.
    sql::Statement st(efm,
                      QStringLiteral(
                          "SELECT p.PointType, CAST(p.Parameter AS INTEGER), p.Abbrev FROM kiv.tKivTypes AS k "
                          "JOIN kiv.tKivVersion AS v ON v.KivTypeID = k.KivTypeID "
                          "JOIN kiv.tLinkParameterKivTypeVersion AS l ON l.KivVersionID = v.KivVersionID "
                          "AND l.KivTypeID = k.KivTypeID "
                          "JOIN kiv.tParameters AS p ON p.ParameterID = l.ParameterID "
                          "JOIN kiv.tPointTypes AS pt ON pt.PointType = p.PointType "
                          "WHERE k.KivTypeID = ?1 AND v.Version <= ?2 COLLATE NOCASE "
                          "AND p.Parameter = CAST(p.Parameter AS INTEGER) "
                          "UNION SELECT PointType, Parameter, Abbrev FROM ") +
                          userDataSchema + QStringLiteral(".tParametersUserData ORDER BY 1, 2"),
                      {device.kivType, version});
    while (st.step()) {
      ParameterRow row;
      row.pointType = static_cast<int>(st.integer(0));
      row.parameter = static_cast<int>(st.integer(1));
      row.abbrev = st.text(2);
      list.add(std::move(row));
    }
    return list;
  }
  // The LEFT JOINs keep parameters that have no conversion or range; inner joins would drop them
  // from the list.
  sql::Statement st(efm,
                    QStringLiteral(
                        "SELECT DISTINCT p.PointType, CAST(p.Parameter AS INTEGER), p.Name, p.Access, p.DataType, "
                        "p.Length, p.Abbrev, c.Method, c.Value1, c.Value2, r.LowType, r.LowLimit, r.HighType, "
                        "r.HighLimit FROM kiv.tParameters AS p "
                        "JOIN kiv.tLinkParameterKivTypeVersion AS l ON l.ParameterID = p.ParameterID "
                        "JOIN kiv.tKivVersion AS v ON v.KivVersionID = l.KivVersionID "
                        "JOIN kiv.tKivTypes AS k ON k.KivTypeID = v.KivTypeID "
                        "JOIN kiv.tPointTypes AS pt ON pt.PointType = p.PointType "
                        "LEFT JOIN kiv.tConversion AS c ON c.ConversionID = p.ConversionID "
                        "LEFT JOIN kiv.tRange AS r ON r.RangeCheckID = p.RangeCheckID "
                        "WHERE k.KivTypeID = ?1 AND v.Version <= ?2 COLLATE NOCASE "
                        "AND p.Parameter = CAST(p.Parameter AS INTEGER) ORDER BY 1, 2"),
                    {device.kivType, version});
  // A database null becomes an empty QVariant, so a missing limit stays distinct from a limit of
  // 0. The lambda reads the row st currently stands on.
  const auto value = [&st](int c) { return st.isNull(c) ? QVariant() : QVariant(st.real(c)); };
  while (st.step()) {
    ParameterRow row;
    row.pointType = static_cast<int>(st.integer(0));
    row.parameter = static_cast<int>(st.integer(1));
    row.name = st.text(2);
    row.access = st.text(3);
    row.dataType = st.text(4);
    row.length = static_cast<int>(st.integer(5));
    row.abbrev = st.text(6);
    row.method = value(7);
    row.value1 = value(8);
    row.value2 = value(9);
    row.lowType = value(10);
    row.lowLimit = value(11);
    row.highType = value(12);
    row.highLimit = value(13);
    list.add(std::move(row));
  }
  return list;
}

}  // namespace conv
