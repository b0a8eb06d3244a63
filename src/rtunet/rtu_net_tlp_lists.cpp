// The network TLP picker's lists over a remote device's view.
#include "rtunet/rtu_net_tlp_lists.h"

#include "db/recordset.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/options.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "formkit/frm_tlp.h"
#include "rtunet/window_ids.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/interaction.h"

#include <algorithm>

namespace rtunet {
namespace {

const QString kUndefined = QStringLiteral("Undefined");

// What every list leaves out, and what the numeric list leaves out besides.
const QString kBaseFilter =
    QStringLiteral("(Name <> 'RESERVED') AND (PointType <> 59) AND (PointType <> 57) AND (PointType <> 92)");
const QString kNumericFilter = QStringLiteral(
    " AND (PointType <> 99) AND (PointType <> 0) AND (DataType <> 'TLP') AND (DataType <> 'AC')");

void report(const char* text, const rt::Error& e, ui::Icon icon) {
  ui::reportError(win::frmRtuNetworkTLP.toString() + QString::fromLatin1(text), e, icon);
}

QString fieldText(db::Recordset& rs, const char* name) {
  const QString n = QString::fromLatin1(name);
  if (!rs.FieldNames().contains(n, Qt::CaseInsensitive)) return {};
  return rs.Fields(n).Value().text();
}
qint16 fieldInt(db::Recordset& rs, const char* name) {
  const db::Value v = rs.Fields(QString::fromLatin1(name)).Value();
  return v.isNull() ? qint16(0) : rt::cInt(v.toDouble());
}

// Positions the rows on the first row of the point type; false when there is none.
bool findPointType(db::Recordset& rs, qint16 pointType) {
  if (rs.RecordCount() == 0) return false;
  rs.MoveFirst();
  rs.Find(QStringLiteral("PointType = %1").arg(pointType));
  return !rs.Eof();
}

}  // namespace

NetworkTlpLists::NetworkTlpLists(ViewAccess* remoteView, PointTagReader tags)
    : view_(remoteView), tags_(std::move(tags)) {}

NetworkTlpLists::~NetworkTlpLists() = default;

QString NetworkTlpLists::ShortName(const QString& text) { return frmTLP::ShortenDescription(text); }

qint16 NetworkTlpLists::numPoints(qint16 pointType) const {
  // The remote device's own count, never the active view's.
  ConfigSource* config = view_ ? view_->Config() : nullptr;
  return config ? config->NumPoints(pointType) : qint16(0);
}

bool NetworkTlpLists::GetParameterList() {
  try {
    ConfigDataStore* data = view_ ? view_->ConfigData() : nullptr;
    if (!data || !data->rsKivParameters) throw rt::Error(91);
    auto rows = std::make_shared<db::Recordset>(data->rsKivParameters->Clone());
    rows->Filter(listNumber_ == kNumericList ? kBaseFilter + kNumericFilter : kBaseFilter);
    rows_ = std::move(rows);
    return true;
  } catch (const rt::Error& e) {
    report(":GetParameterList Error ", e, ui::Icon::None);
    return false;
  }
}

TlpListEntries NetworkTlpLists::BuildPointTypeList(qint16 current) {
  TlpListEntries out{{kUndefined, -1}};
  try {
    const auto entryOf = [this](qint16 pointType) {
      const QString description = DbSupport::PointTypeParameterName(*view_, pointType, -1).PointTypeDescription;
      return TlpListEntry{QString::number(pointType) + QStringLiteral(" - ") + ShortName(description), pointType};
    };
    bool currentAdded = false;
    if (rows_ && rows_->RecordCount() > 0) {
      db::Recordset& rs = *rows_;
      rs.MoveFirst();
      bool first = true;
      qint16 previous = 0;
      // The rows of one point type lie together: its count is asked once.
      while (!rs.Eof()) {
        const qint16 pointType = fieldInt(rs, "PointType");
        if (first || pointType != previous) {
          if (numPoints(pointType) > 0) {
            out.push_back(entryOf(pointType));
            if (current > 0 && pointType == current) currentAdded = true;
          }
        }
        first = false;
        previous = pointType;
        rs.MoveNext();
      }
    }
    // The TLP being edited can always be shown.
    if (current > 0 && !currentAdded) out.push_back(entryOf(current));
  } catch (const rt::Error& e) {
    report(":BuildPointTypeList Error ", e, ui::Icon::None);
  }
  return out;
}

TlpListEntries NetworkTlpLists::BuildLogicalList(qint16 pointType) {
  TlpListEntries out;
  if (pointType < 0 || !view_) return out;
  try {
    const qint16 count = numPoints(pointType);
    if (count <= 0) return out;
    QStringList tags;
    for (int i = 0; i <= count; ++i) tags << QString();
    if (!tags_ || !tags_(pointType, count, tags)) return out;
    const QString abbrev = DbSupport::PointTypeParameterName(*view_, pointType, -1).PointTypeAbbrev;
    const bool io = FormFuncs::IsIoPointType(pointType, view_->KivType());
    ConfigSource* config = view_->Config();
    for (qint16 logical = 1; logical <= count; ++logical) {
      const QString point = io ? FormFuncs::GetPhysicalLocation(pointType, logical, view_) : QString::number(logical);
      QString text = abbrev + QLatin1Char(' ') + point;
      const QString tag = logical < tags.size() ? tags.at(logical).trimmed() : QString();
      if (!tag.isEmpty()) text += QStringLiteral(" - ") + tag;
      out.push_back({text, config ? config->IoPointNumber(pointType, logical) : logical - 1});
    }
  } catch (const rt::Error& e) {
    report(":BuildLogicalList Error ", e, ui::Icon::Warning);
    out.clear();
  }
  return out;
}

TlpListEntries NetworkTlpLists::BuildParameterList(qint16 pointType) {
  TlpListEntries out;
  if (pointType < 0 || !view_) return out;
  try {
    if (numPoints(pointType) <= 0) return out;
    // The filtered rows of the point type; a point type the filter takes
    // out entirely (the TLP being edited) comes from the whole dictionary.
    std::shared_ptr<db::Recordset> rows;
    if (rows_ && findPointType(*rows_, pointType)) rows = rows_;
    ConfigDataStore* data = view_->ConfigData();
    if (!rows && data && data->rsKivParameters) {
      auto whole = std::make_shared<db::Recordset>(data->rsKivParameters->Clone());
      if (findPointType(*whole, pointType)) rows = whole;
    }
    if (!rows) return out;
    db::Recordset& rs = *rows;
    while (!rs.Eof() && fieldInt(rs, "PointType") == pointType) {
      const qint16 parameter = fieldInt(rs, "Parameter");
      const QString abbrev = fieldText(rs, "Abbrev").trimmed();
      const QString access = fieldText(rs, "Access");
      const bool hidden = hideReadOnly_ && !showAll_ && access == QLatin1String("R/O");
      if (!abbrev.isEmpty() && abbrev != QLatin1String("NOSHOW") && !hidden)
        out.push_back({QString::number(parameter) + QStringLiteral(" - ") + ShortName(fieldText(rs, "Name")), parameter});
      rs.MoveNext();
    }
  } catch (const rt::Error& e) {
    report(":BuildParameterList Error ", e, ui::Icon::Warning);
  }
  return out;
}

void NetworkTlpLists::GetParmameterInfo(qint16 pointType, qint16 parameter, QString& dataType, QString& access) {
  dataType.clear();
  access.clear();
  try {
    if (!view_) throw rt::Error(91);
    frmTLP::ParameterTypeAndAccess(*view_, pointType, parameter, dataType, access);
  } catch (const rt::Error& e) {
    report(":GetParmameterInfo Error ", e, ui::Icon::Warning);
  }
}

QString NetworkTlpLists::GetTlpText(qint16 pointType, qint16 logical, qint16 parameter, bool logicalListEmpty,
                                    bool fst) const {
  if (pointType < 0 || logicalListEmpty) return kUndefined;
  const QString numbers = QStringLiteral("%1, %2, %3").arg(pointType).arg(logical).arg(parameter);
  if (gDisplayTLP() != 1) return numbers;
  return FormFuncs::TLPtoString(view_, FormFuncs::ParseTLP(view_, numbers, fst), fst);
}

}  // namespace rtunet
