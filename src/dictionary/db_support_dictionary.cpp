// The view's parameter dictionary: building its recordsets from kiv.mdb and
// the view's user data points, and the look-ups on them.
#include <QStringList>

#include "db/connection.h"
#include "db/recordset.h"
#include "db/transaction.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "dictionary/db_support_cache.h"
#include "dictionary/db_support.h"
#include "dictionary/link_rows_960.h"
#include "dictionary/user_data_points.h"
#include "dictionary/view_access.h"
#include "runtime/error.h"
#include "dictionary/device_families.h"
#include "runtime/version_text.h"
#include "runtime/failure.h"

#include <QFileInfo>

namespace DbSupport {

namespace {

constexpr int kObjectNotSet = 91;

db::Connection& scratchConnection(ConfigDataStore& configData) {
  clsUserDataPoints* points = configData.UserDataPoints();
  if (!points) throw rt::Error(kObjectNotSet);
  return points->cnUdpDb();
}

// On devices of type 10 from dictionary version 1.90 on, point types 7, 10,
// 41 and 42 come only from the user programs, never from the dictionary.
bool leavesOutType10PointTypes(qint16 kivType, const QString& version) {
  return devfamily::isMarlix237(kivType) && devfamily::atLeast(version, devfamily::version::kUserProgramPointTypes237);
}

}  // namespace

// Two link rows of device type 6 belong to dictionary version 81 below 3.00
// and to version 83 from 3.00 on; they are rewritten in kiv.mdb itself. Rows
// that already belong to the version are not written again: kiv.mdb then
// stays unchanged, and so do the dictionary rows the program keeps.
void pointType6LinkRows(const QString& version) {
  db::Connection& kiv = gcnKivDB();
  const int versionId = devfamily::atLeast(version, devfamily::version::kLinkRows960) ? 83 : 81;
  const QString rows = QStringLiteral("LinkParameterKivTypeVersionID BETWEEN 19467 AND 19468");
  if (kiv.scalar(QStringLiteral("SELECT count(*) FROM tLinkParameterKivTypeVersion WHERE ") + rows +
                     QStringLiteral(" AND KivVersionID <> ?"),
                 {versionId})
          .toInt() == 0)
    return;
  db::Transaction transaction(kiv);
  kiv.execute(QStringLiteral("UPDATE tLinkParameterKivTypeVersion SET KivVersionID = ? WHERE ") + rows, {versionId});
  transaction.commit();
}

namespace {

// The dictionary's rows and the view's user data rows, one row per parameter.
// A point type the device's user programs define comes wholly from the
// device's definition: its dictionary rows are left out. Were both kept, a
// parameter whose two rows differ in any column (its name, its access) would
// count twice, and a whole-point read would ask for parameters the point does
// not have.
const QString kParameterDefSql = QStringLiteral(
    "SELECT p.PointType AS PointType, CAST(p.Parameter AS INTEGER) AS Parameter, p.Name AS Name, "
    "p.Access AS Access, p.DataType AS DataType, p.Length AS Length, p.Abbrev AS Abbrev, "
    "c.Method AS Method, c.Value1 AS Value1, c.Value2 AS Value2, "
    "r.LowType AS LowType, r.LowLimit AS LowLimit, r.HighType AS HighType, r.HighLimit AS HighLimit, "
    "p.Secret AS Secret "
    "FROM tParameters AS p "
    "JOIN tLinkParameterKivTypeVersion AS l ON l.ParameterID = p.ParameterID "
    "JOIN tKivVersion AS v ON v.KivVersionID = l.KivVersionID "
    "JOIN tKivTypes AS k ON k.KivTypeID = v.KivTypeID "
    "JOIN tPointTypes AS pt ON pt.PointType = p.PointType "
    "LEFT JOIN tConversion AS c ON c.ConversionID = p.ConversionID "
    "LEFT JOIN tRange AS r ON r.RangeCheckID = p.RangeCheckID "
    "WHERE k.KivTypeID = ? AND v.Version <= ? COLLATE NOCASE "
    "AND p.Parameter = CAST(p.Parameter AS INTEGER) "
    "AND NOT (? AND p.PointType IN (7, 10, 41, 42)) "
    "AND p.PointType NOT IN (SELECT PointType FROM main.tParametersUserData WHERE PointType IS NOT NULL) "
    "UNION "
    "SELECT u.PointType, u.Parameter, u.Name, u.Access, u.DataType, u.Length, u.Abbrev, "
    "c.Method, c.Value1, c.Value2, r.LowType, r.LowLimit, r.HighType, r.HighLimit, NULL "
    "FROM main.tParametersUserData AS u "
    "LEFT JOIN tConversion AS c ON c.ConversionID = u.ConversionID "
    "LEFT JOIN tRange AS r ON r.RangeCheckID = u.RangeCheckID "
    "ORDER BY 1, 2");

// Point types with at least one linked parameter row, bit rows included.
// The point types of the device's link rows are gathered once: asked per
// point type, SQLite walked all of the device type's link rows again for each.
// A point type the view's user data defines is named as the device names it.
const QString kPointTypesSql = QStringLiteral(
    "SELECT pt.PointType AS PointType, pt.Description AS Description, pt.Abbrev AS Abbrev "
    "FROM tPointTypes AS pt "
    "WHERE pt.PointType IN (SELECT p.PointType FROM tParameters AS p "
    "  JOIN tLinkParameterKivTypeVersion AS l ON l.ParameterID = p.ParameterID "
    "  JOIN tKivVersion AS v ON v.KivVersionID = l.KivVersionID AND v.KivTypeID = l.KivTypeID "
    "  WHERE v.KivTypeID = ? AND v.Version <= ? COLLATE NOCASE) "
    "AND NOT (? AND pt.PointType IN (7, 10, 41, 42)) "
    "AND pt.PointType NOT IN (SELECT PointType FROM main.tPointTypesUserData WHERE PointType IS NOT NULL) "
    "UNION "
    "SELECT PointType, Description, Abbrev FROM main.tPointTypesUserData "
    "ORDER BY 1");

bool isNumber(const db::Value& value, double number) { return !value.isNull() && value.toDouble() == number; }

QString typeCriterion(qint16 pointType) { return QStringLiteral("PointType = %1").arg(pointType); }

// From the first row of the point type (the current row), the row of the
// parameter. The rows are ordered by point type, so the search may stop at
// the first row of another point type: a later row with that number belongs
// to another point type and gives no match either.
bool findParameterInType(db::Recordset& rs, qint16 pointType, qint16 parameter) {
  rs.Find(QStringLiteral("Parameter = %1 OR PointType <> %2").arg(parameter).arg(pointType));
  return !rs.Eof() && isNumber(rs.Fields(QStringLiteral("PointType")).Value(), pointType) &&
         isNumber(rs.Fields(QStringLiteral("Parameter")).Value(), parameter);
}

// Positions rsKivParameters on the first row of the point type through the
// point-type cache (a bookmark of the type's first row); false when the
// dictionary has no row of it, the cache then staying as it was.
bool seekPointType(ConfigDataStore& configData, qint16 pointType) {
  db::Recordset* rs = configData.rsKivParameters.get();
  if (!rs) throw rt::Error(kObjectNotSet);
  bool atType = false;
  if (configData.LastPointType == pointType) {
    // A bookmark of a recordset replaced without resetting the cache is not
    // trusted: the row must still be one of the point type.
    try {
      rs->Bookmark(configData.PointTypeBookmark.toLongLong());
      atType = isNumber(rs->Fields(QStringLiteral("PointType")).Value(), pointType);
    } catch (const rt::Error&) {
      atType = false;
    }
  }
  if (!atType) {
    rs->MoveFirst();
    rs->Find(typeCriterion(pointType));
    if (rs->Eof()) return false;
  }
  configData.PointTypeBookmark = QVariant::fromValue<qint64>(rs->Bookmark());
  configData.LastPointType = pointType;
  return true;
}

// Steps shared by GetParameterDataDef and IsReadOnlyParameter: positions
// rsKivParameters on the parameter's row.
bool seekParameter(ConfigDataStore& configData, qint16 pointType, qint16 parameter) {
  return seekPointType(configData, pointType) &&
         findParameterInType(*configData.rsKivParameters, pointType, parameter);
}

QVariant variantOf(const db::Value& value) { return value.toVariant(); }

// The dictionary file in a failure's sentence.
QString dictionaryNamed() {
  return QStringLiteral("The parameter dictionary \"%1\"").arg(QFileInfo(gKivDbFile()).fileName());
}

// Puts the failure of a dictionary read in `failure`, when the caller asked for it.
void keepReadFailure(rt::Failure* failure, const rt::Error& e, const QString& place) {
  if (failure) *failure = rt::failureOfReadError(e, place, dictionaryNamed());
}
QVariant zeroWhenNull(const db::Value& value) { return value.isNull() ? QVariant(0) : value.toVariant(); }

}  // namespace

std::shared_ptr<db::Recordset> GetKivParameterDef(ConfigDataStore& configData, rt::Failure* failure) {
  const qint16 kivType = configData.KivType;
  const QString version = configData.KivProtocolVersion;
  const QString place = QStringLiteral("GetKivParameterDef Error ");
  if (devfamily::isKiv960(kivType)) {
    try {
      pointType6LinkRows(version);
    } catch (const rt::Error& e) {
      // The rows of the link parameters could not be brought to this version
      // (a read-only or damaged dictionary): the rest of the list still reads.
      if (failure) *failure = rt::failureOfError(e, place, dictionaryNamed());
    }
  }
  try {
    return dictionaryRows(scratchConnection(configData), kParameterDefSql,
                          {kivType, version, leavesOutType10PointTypes(kivType, version) ? 1 : 0},
                          QStringLiteral("tParametersUserData"));
  } catch (const rt::Error& e) {
    keepReadFailure(failure, e, place);
  }
  return std::make_shared<db::Recordset>();
}

std::shared_ptr<db::Recordset> GetKivPointTypes(ConfigDataStore& configData, rt::Failure* failure) {
  try {
    const qint16 kivType = configData.KivType;
    const QString version = configData.KivProtocolVersion;
    return dictionaryRows(scratchConnection(configData), kPointTypesSql,
                          {kivType, version, leavesOutType10PointTypes(kivType, version) ? 1 : 0},
                          QStringLiteral("tPointTypesUserData"));
  } catch (const rt::Error& e) {
    keepReadFailure(failure, e, QStringLiteral("GetKivPointTypes Error "));
    return nullptr;
  }
}

std::shared_ptr<db::Recordset> GetExtraFstParameters(ConfigDataStore& configData, rt::Failure* failure) {
  try {
    const qint16 kivType = configData.KivType;
    QString condition;
    switch (kivType) {
      case 2:
      case 3:
      case 16:
      case 18: condition = QStringLiteral(" WHERE PointType IN (6, 7)"); break;
      case 10:
        condition = devfamily::atLeast(configData.KivProtocolVersion, devfamily::version::kExtraFst237)
                        ? QStringLiteral(" WHERE PointType IN (7, 46, 48)")
                        : QStringLiteral(" WHERE PointType = 255");
        break;
      default: break;
    }
    auto recordset = std::make_shared<db::Recordset>();
    recordset->Open(gcnKivDB(), QStringLiteral("SELECT * FROM tExtraFstParameters") + condition);
    if (recordset->RecordCount() == 0) return nullptr;
    return recordset;
  } catch (const rt::Error& e) {
    keepReadFailure(failure, e, QStringLiteral("GetExtraFstParameters Error "));
    return nullptr;
  }
}

bool GetParameterDataDef(ConfigDataStore* configData, qint16 pointType, qint16 parameter, QString& dataType,
                         qint16& length, QVariant* name, QVariant* access, std::array<QVariant, 3>* conversion,
                         rt::Failure* failure) {
  dataType = QStringLiteral("?");
  length = 0;
  if (!configData || !configData->rsKivParameters ||
      configData->rsKivParameters->State() != db::ObjectState::Open)
    return false;
  try {
    if (!seekParameter(*configData, pointType, parameter)) return false;
    db::Recordset& rs = *configData->rsKivParameters;
    dataType = rs.Fields(QStringLiteral("DataType")).Value().text();
    length = static_cast<qint16>(rs.Fields(QStringLiteral("Length")).Value().toInt());
    if (name) *name = variantOf(rs.Fields(QStringLiteral("Name")).Value());
    if (access) *access = variantOf(rs.Fields(QStringLiteral("Access")).Value());
    if (conversion) {
      (*conversion)[0] = zeroWhenNull(rs.Fields(QStringLiteral("Method")).Value());
      (*conversion)[1] = zeroWhenNull(rs.Fields(QStringLiteral("Value1")).Value());
      (*conversion)[2] = zeroWhenNull(rs.Fields(QStringLiteral("Value2")).Value());
    }
    return true;
  } catch (const rt::Error& e) {
    dataType = QStringLiteral("?");
    length = 0;
    keepReadFailure(failure, e, QStringLiteral("GetParameterDataDef Error "));
    return false;
  }
}

std::vector<ParameterDataDef> GetPointTypeDataDefs(ConfigDataStore* configData, qint16 pointType) {
  std::vector<ParameterDataDef> defs;
  if (!configData || !configData->rsKivParameters ||
      configData->rsKivParameters->State() != db::ObjectState::Open)
    return defs;
  try {
    if (!seekPointType(*configData, pointType)) return defs;
    // The rows run in parameter order within the point type; of two rows of
    // one parameter the first counts, as with GetParameterDataDef.
    db::Recordset& rs = *configData->rsKivParameters;
    const bool marksSecrets = rs.FieldNames().contains(QStringLiteral("Secret"), Qt::CaseInsensitive);
    for (; !rs.Eof() && isNumber(rs.Fields(QStringLiteral("PointType")).Value(), pointType); rs.MoveNext()) {
      const db::Value number = rs.Fields(QStringLiteral("Parameter")).Value();
      if (number.isNull()) continue;
      const double parameter = number.toDouble();
      if (parameter < 0 || parameter > 32767 || parameter != static_cast<int>(parameter)) continue;
      const auto index = static_cast<std::size_t>(parameter);
      if (index >= defs.size()) defs.resize(index + 1);
      ParameterDataDef& def = defs[index];
      if (def.found) continue;
      def.found = true;
      def.dataType = rs.Fields(QStringLiteral("DataType")).Value().text();
      def.length = static_cast<qint16>(rs.Fields(QStringLiteral("Length")).Value().toInt());
      def.secret = marksSecrets && !rs.Fields(QStringLiteral("Secret")).Value().isNull();
    }
    return defs;
  } catch (const rt::Error&) {
    return {};
  }
}

bool IsTlpParameter(ConfigDataStore* configData, qint16 pointType, qint16 parameter) {
  QString dataType;
  qint16 length = 0;
  GetParameterDataDef(configData, pointType, parameter, dataType, length);
  return dataType.toUpper() == QLatin1String("TLP");
}

bool IsReadOnlyParameter(ViewAccess& view, qint16 pointType, qint16 parameter) {
  try {
    ConfigDataStore* configData = view.ConfigData();
    if (!configData) throw rt::Error(kObjectNotSet);
    if (!seekParameter(*configData, pointType, parameter)) return false;
    const QString accessText = configData->rsKivParameters->Fields(QStringLiteral("Access")).Value().text();
    return !accessText.toLower().contains(QLatin1Char('w'));
  } catch (const rt::Error&) {
    return false;
  }
}

std::optional<int> ParameterSecret(ConfigDataStore* configData, qint16 pointType, qint16 parameter) {
  if (!configData || !configData->rsKivParameters || configData->rsKivParameters->State() != db::ObjectState::Open)
    return std::nullopt;
  try {
    db::Recordset& rs = *configData->rsKivParameters;
    if (!rs.FieldNames().contains(QStringLiteral("Secret"), Qt::CaseInsensitive)) return std::nullopt;
    if (!seekParameter(*configData, pointType, parameter)) return std::nullopt;
    const db::Value mark = rs.Fields(QStringLiteral("Secret")).Value();
    if (mark.isNull()) return std::nullopt;
    return mark.toInt();
  } catch (const rt::Error&) {
    // A dictionary that cannot say counts the parameter as a secret.
    return 0;
  }
}

qint16 NumParameters(ViewAccess& view, qint16 pointType) {
  try {
    ConfigDataStore* configData = view.ConfigData();
    if (!configData || !configData->rsKivParameters) return 0;
    // Every read of a point asks this: the type's first row comes from the
    // point-type cache, and its rows are counted without a search.
    if (!seekPointType(*configData, pointType)) return 0;
    db::Recordset& rs = *configData->rsKivParameters;
    qint16 count = 0;
    for (; !rs.Eof() && isNumber(rs.Fields(QStringLiteral("PointType")).Value(), pointType); rs.MoveNext()) ++count;
    return count;
  } catch (const rt::Error&) {
    return 0;
  }
}

bool PointTypeHasTag(ViewAccess& view, qint16 pointType) {
  if (pointType < 1 || (pointType >= 125 && pointType <= 135) || pointType == 142 || pointType == 143) return false;
  QString dataType;
  qint16 length = 0;
  QVariant name;
  if (!GetParameterDataDef(view.ConfigData(), pointType, 0, dataType, length, &name)) return false;
  if (dataType != QLatin1String("AC")) return false;
  const QString upper = name.toString().toUpper();
  return upper.contains(QLatin1String("TAG")) || upper.contains(QLatin1String("DES"));
}

PointParameterNameRecord PointTypeParameterName(ViewAccess& view, qint16 pointType, qint16 parameter) {
  struct FixedName {
    qint16 kivType, pointType;
    const char* abbrev;
    const char* description;
  };
  static const FixedName kFixedNames[] = {
      {10, 98, "ESFP", "Extended Soft Point Parameters"},
      {12, 34, "LPP", "DR Comm to LPP"},
      {12, 35, "DRC", "Regulator Control"},
      {12, 36, "APC", "Adaptive Parameters"},
      {12, 37, "HOL", "Holiday Dates"},
      {13, 32, "DR", "LPP Comm to DR"},
      {13, 33, "LPC", "Low Pressure Control"},
  };

  PointParameterNameRecord record;
  try {
    ConfigDataStore* configData = view.ConfigData();
    if (!configData || !configData->rsKivPointTypes) throw rt::Error(kObjectNotSet);
    db::Recordset& types = *configData->rsKivPointTypes;
    types.MoveFirst();
    types.Find(typeCriterion(pointType));
    if (!types.Eof()) {
      const db::Value abbrev = types.Fields(QStringLiteral("Abbrev")).Value();
      const db::Value description = types.Fields(QStringLiteral("Description")).Value();
      if (!abbrev.isNull()) record.PointTypeAbbrev = abbrev.toString();
      if (!description.isNull()) record.PointTypeDescription = description.toString();
    }
    const qint16 kivType = view.KivType();
    for (const FixedName& fixed : kFixedNames) {
      if (fixed.kivType == kivType && fixed.pointType == pointType) {
        record.PointTypeAbbrev = QString::fromLatin1(fixed.abbrev);
        record.PointTypeDescription = QString::fromLatin1(fixed.description);
      }
    }
    if (parameter < 0) return record;

    const bool fstFamily = devfamily::isSingleBoxOrKiv610(kivType);
    const bool extra =
        (fstFamily && (pointType == 6 || pointType == 7) && parameter >= 231) ||
        (devfamily::isMarlix237(kivType) &&
         devfamily::atLeast(configData->KivProtocolVersion, devfamily::version::kExtraFst237) &&
         (pointType == 7 || pointType == 46 || pointType == 48) && parameter >= 231);
    // A family without extra FST parameters has no such recordset: the
    // parameter is then simply not known.
    db::Recordset* rs = extra ? configData->rsExtraFstParameters.get() : configData->rsKivParameters.get();
    if (!rs) {
      if (extra) return record;
      throw rt::Error(kObjectNotSet);
    }
    rs->MoveFirst();
    rs->Find(typeCriterion(pointType));
    if (rs->Eof()) return record;
    bool found;
    if (extra) {
      // Kept in stored order, which need not group the point types.
      rs->Find(QStringLiteral("Parameter = %1").arg(parameter));
      found = !rs->Eof() && isNumber(rs->Fields(QStringLiteral("PointType")).Value(), pointType);
    } else {
      found = findParameterInType(*rs, pointType, parameter);
    }
    if (!found) return record;
    const db::Value abbrev = rs->Fields(QStringLiteral("Abbrev")).Value();
    const db::Value name = rs->Fields(QStringLiteral("Name")).Value();
    if (!abbrev.isNull()) record.ParameterAbbrev = abbrev.toString();
    if (!name.isNull()) {
      QString text = name.toString();
      qsizetype cut = text.indexOf(QLatin1Char('('));
      if (cut < 0) cut = text.indexOf(QLatin1Char('\r'));
      record.ParameterName = cut < 0 ? text : text.left(cut);
    }
    return record;
  } catch (const rt::Error&) {
    return PointParameterNameRecord{};
  }
}

QString GetBitParameterNames(qint16 pointType, qint32 parameter, qint32 value) {
  QString result;
  db::Recordset rs;
  try {
    rs.Open(gcnKivDB(),
            QStringLiteral("SELECT PointType, Parameter, Name FROM tParameters "
                           "WHERE PointType = ? AND Parameter <> CAST(Parameter AS INTEGER)"),
            {pointType});
  } catch (const rt::Error&) {
    return result;
  }
  for (int bit = 0; bit < 8; ++bit) {
    if ((value & (1 << bit)) == 0) continue;
    try {
      // Bit b of parameter n is named by the row numbered n.(b+1).
      rs.MoveFirst();
      rs.Find(QStringLiteral("Parameter = %1.%2").arg(parameter).arg(bit + 1));
      if (rs.Eof()) continue;
      if (!result.isEmpty()) result += QStringLiteral(", ");
      result += rs.Fields(QStringLiteral("Name")).Value().text();
    } catch (const rt::Error&) {
    }
  }
  return result;
}

}  // namespace DbSupport
