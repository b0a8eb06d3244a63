// FST argument checks and data types against one view's dictionary and points.
#include "fst/fst_arguments.h"

#include "db/recordset.h"
#include "device/flagship_points.h"
#include "dictionary/device_families.h"
#include "dictionary/parameter_values.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "fst/fst_code.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/interaction.h"

#include <cmath>
#include <limits>

namespace fst {

namespace {

constexpr qint16 kHistoryPointType = 19;
constexpr int kMaxHistoryIndex = 65532;

// Every row of a dictionary recordset, read through a cursor of its own so
// that the shared recordset's position and filter stay as they are.
template <class Take>
void eachRow(const std::shared_ptr<db::Recordset>& rs, Take take) {
  if (!rs) return;
  db::Recordset rows = rs->Clone();
  if (rows.RecordCount() < 1) return;
  for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) take(rows);
}

qint16 int16Field(db::Recordset& rows, const char* name) {
  return static_cast<qint16>(rows.Fields(QString::fromLatin1(name)).Value().toInt());
}

// The legacy parameter names of point type 10 (and their numbers) that a
// reference may carry where the dictionary has no such parameter.
bool isLegacyType10Name(const QString& text) {
  static const char* const names[] = {"ZF", "23", "DENSITY", "24", "PATM", "25",
                                      "ZB", "37", "BASEDENS", "38", "RECALCZS", "67"};
  const QString upper = text.toUpper();
  for (const char* name : names)
    if (upper == QLatin1String(name)) return true;
  return false;
}

}  // namespace

double FstNumberValue(const QString& text) { return rt::val(text); }

int GetConstantDataType(const QString& text) {
  if (text.contains(QLatin1Char('.'))) return kTypeFloat;
  const double v = FstNumberValue(text);
  // An exponent form such as "2E-1" is no whole number: only a single holds it.
  if (std::isfinite(v) && v != std::trunc(v)) return kTypeFloat;
  if (text.contains(QLatin1Char('-'))) {
    if (v >= -128 && v <= 127) return kTypeInt8;
    if (v >= -32768 && v <= 32767) return kTypeInt16;
    return kTypeInt32;
  }
  if (v <= 255) return kTypeUInt8;
  if (v <= 65535) return kTypeUInt16;
  return kTypeUInt32;
}

FstArgumentChecks::FstArgumentChecks(ViewAccess& view)
    : view_(view), kivType_(view.KivType()), protocolVersion_(view.KivProtocolVersion()) {
  ConfigDataStore* data = view.ConfigData();
  if (!data) return;
  try {
    eachRow(data->rsKivParameters, [this](db::Recordset& rows) {
      const qint16 pointType = int16Field(rows, "PointType");
      pointTypes_.insert(pointType);
      const int k = key(pointType, int16Field(rows, "Parameter"));
      if (parameters_.contains(k)) return;  // the first row of a parameter is the one found
      parameters_.insert(k, Row{rows.Fields(QStringLiteral("DataType")).Value().text(), int16Field(rows, "length")});
    });
    eachRow(data->rsExtraFstParameters, [this](db::Recordset& rows) {
      extraParameters_.insert(key(int16Field(rows, "PointType"), int16Field(rows, "Parameter")));
    });
  } catch (const rt::Error&) {
    // A dictionary that cannot be read has no points: every reference fails its check.
    parameters_.clear();
    pointTypes_.clear();
    extraParameters_.clear();
  }
}

qint16 FstArgumentChecks::numPoints(qint16 pointType) const {
  ConfigSource* config = view_.Config();
  return config ? config->NumPoints(pointType, true) : 0;
}

bool FstArgumentChecks::IsValidDbPoint(const QString& text) {
  const TLPRecord tlp = FormFuncs::ParseTLP(&view_, text, true);
  if (tlp.PointType == 0 && tlp.Logical == 0 && tlp.Parameter == 0) return false;
  if (!PointTypeExists(tlp.PointType) || !IsValidPointNumber(tlp.PointType, tlp.Logical)) return false;
  if (ParameterExists(tlp.PointType, tlp.Logical, tlp.Parameter)) return true;
  if (tlp.PointType != 10) return false;
  // Point type 10's legacy parameters by name or number: the part after
  // ", " of the named form, the last two characters of the numeric form.
  QString part;
  const qsizetype commas = text.count(QLatin1Char(','));
  if (commas == 1)
    part = text.mid(text.indexOf(QLatin1Char(',')) + 2);
  else if (commas == 2)
    part = text.right(2);
  return isLegacyType10Name(part);
}

bool FstArgumentChecks::isPointOfType(const QString& text, qint16 flagshipType, qint16 otherType) {
  if (!IsValidDbPoint(text)) return false;
  const TLPRecord tlp = FormFuncs::ParseTLP(&view_, text, true);
  return tlp.PointType == (devfamily::isFlagship(kivType_) ? flagshipType : otherType);
}

bool FstArgumentChecks::IsFstPoint(const QString& text) { return isPointOfType(text, 96, 16); }
bool FstArgumentChecks::IsAoPoint(const QString& text) { return isPointOfType(text, 104, 4); }
bool FstArgumentChecks::IsDoPoint(const QString& text) { return isPointOfType(text, 102, 2); }
bool FstArgumentChecks::IsValidMessage(const QString&) { return true; }

bool FstArgumentChecks::IsValidHistoryPoint(const QString& text) {
  const double v = FstNumberValue(text);
  return v >= 1 && v <= numPoints(kHistoryPointType);
}

bool FstArgumentChecks::IsValidHistoryPoint_960(const QString& text) {
  const TLPRecord tlp = FormFuncs::ParseTLP(&view_, text, false);
  if (!HistorySegmentOfPointType(tlp.PointType)) return false;
  return tlp.Logical >= 0 && tlp.Logical <= numPoints(tlp.PointType) - 1;
}

bool FstArgumentChecks::IsValidHistoryIndex(const QString&) { return false; }

bool FstArgumentChecks::IsValidHistoryIndex_960(const QString& text) {
  const double v = FstNumberValue(text);
  // A number beyond 32 bits is no index.
  if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) return false;
  const qint32 index = rt::cLng(v);
  return index >= 0 && index <= kMaxHistoryIndex;
}

bool FstArgumentChecks::PointTypeExists(qint16 pointType) const { return pointTypes_.contains(pointType); }

bool FstArgumentChecks::IsValidPointNumber(qint16 pointType, qint16 point) {
  ConfigSource* config = view_.Config();
  if (!config) return false;
  qint16 logical = 0;
  if (pointType == 84) {
    FlagshipPointMap* map = view_.as<FlagshipPointMap>();
    if (!map) return false;
    logical = map->Logical85to84(config->LogicalPointNumber(85, point));
  } else {
    logical = config->LogicalPointNumber(pointType, point);
  }
  return logical >= 1 && logical <= numPoints(pointType);
}

bool FstArgumentChecks::searchesExtraParameters(qint16 pointType, qint16 parameter) const {
  if (kivType_ == devfamily::kMarlix237 && devfamily::atLeast(protocolVersion_, devfamily::version::kExtraFst237) &&
      (pointType == 7 || pointType == 46 || pointType == 48) && parameter >= 231)
    return true;
  return devfamily::isSingleBoxOrKiv610(kivType_) && (pointType == 6 || pointType == 7) && parameter > 230;
}

bool FstArgumentChecks::ParameterExists(qint16 pointType, qint16, qint16 parameter) const {
  const int k = key(pointType, parameter);
  return searchesExtraParameters(pointType, parameter) ? extraParameters_.contains(k) : parameters_.contains(k);
}

int FstArgumentChecks::GetFstDataType(qint16 pointType, qint16 parameter) const {
  try {
    if (!PointTypeExists(pointType)) return -1;
    if (pointType == 10 && parameter > 20) return parameter == 67 ? kTypeUInt8 : kTypeFloat;
    if ((pointType == 6 || pointType == 7 || pointType == 46 || pointType == 48) && parameter > 230) return kTypeUInt8;
    const auto it = parameters_.constFind(key(pointType, parameter));
    if (it == parameters_.constEnd()) return -1;
    qint16 length = it->length;
    const qint16 code = FormFuncs::GetDataTypeCode(it->dataType, length);
    switch (code) {
      case kDataTypeUINT8:
      case kDataTypeBIN: return kTypeUInt8;
      case kDataTypeUINT16: return kTypeUInt16;
      case kDataTypeUINT32:
      case kDataTypeTIME: return kTypeUInt32;
      case kDataTypeFL: return kTypeFloat;
      case kDataTypeINT16: return kTypeInt16;
      case kDataTypeINT8: return kTypeInt8;
      default: return code > kDataTypeACBase ? kTypeText : -1;
    }
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmFstEditor: Error "), e, ui::Icon::Warning);
    return 0;
  }
}

}  // namespace fst
