// Extra FST parameters, the old mnemonic lists and the old-style argument rewriting.
#include "fst/fst_legacy_names.h"

#include "db/recordset.h"
#include "device/kiv_memory_map.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/device_families.h"
#include "dictionary/view_access.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/interaction.h"

#include <cmath>

namespace fst {

namespace {

// Translates between the older ways of naming FST parameters and the current ones, in two
// independent parts. FstExtraParameters loads the view's extra rows once, and its Setup then lays
// out a flat address table that IsExtraFstParameter searches in the same row and point order.
// ConvertArg rewrites one argument text, calling the two mnemonic converters for AGA and RUN
// points on devices that are not flagship types. Run-time errors caught in either part are
// reported to the user and turned into an empty, false or unchanged result.
const QString kPlace = QStringLiteral("frmFstEditor");

void report(const char* operation, const rt::Error& e) {
  ui::reportError(kPlace + QLatin1Char(':') + QString::fromLatin1(operation) + QStringLiteral(" Error "), e,
                  ui::Icon::Warning);
}

struct Mnemonic {
  const char* name;
  qint16 pointType;
  qint16 parameter;
};

// Flow-calculation parameters of point type 10 by their old names.
constexpr Mnemonic kAgaNames[] = {
    {"CURBTU", 10, 4}, {"TDYFLO", 10, 5},  {"TDYBTU", 10, 6}, {"YDYFLO", 10, 7}, {"YDYBTU", 10, 8},
    {"HWPF", 10, 9},   {"CPRIME", 10, 10}, {"SAMPLE", 10, 11}, {"FY", 10, 12},    {"FR", 10, 13},
    {"FTF", 10, 14},   {"FPV", 10, 15},    {"FGR", 10, 16},   {"FB", 10, 17},    {"FPB", 10, 18},
    {"FTB", 10, 19},   {"FA", 10, 20},
};
// Old names that became the legacy parameter names of point type 10.
constexpr std::pair<const char*, const char*> kAgaRenames[] = {
    {"ZF", "ZF"}, {"DENSIT", "DENSITY"}, {"ATMPRS", "PATM"}, {"ZB", "ZB"}, {"BASDEN", "BASEDENS"}, {"CALCZ", "RECALCZS"},
};
// Meter-run parameters of point types 42 and 41 by their old names.
constexpr Mnemonic kRunNames[] = {
    {"FLOTDY", 42, 1},  {"FLOYDY", 42, 2},  {"FLOMTH", 42, 3},  {"FLOPRV", 42, 4},  {"FLOACC", 42, 5},
    {"MINTDY", 42, 6},  {"MINYDY", 42, 7},  {"MINMTH", 42, 8},  {"MINPRV", 42, 9},  {"MINACC", 42, 10},
    {"ENGTDY", 42, 11}, {"ENGYDY", 42, 12}, {"ENGMTH", 42, 13}, {"ENGPRV", 42, 14}, {"ENGACC", 42, 15},
    {"UCCTDY", 42, 16}, {"UCCYDY", 42, 17}, {"UCCMTH", 42, 18}, {"UCCPRV", 42, 19}, {"UCCACC", 42, 20},
    {"ORIF_D", 42, 21}, {"PIPE_D", 42, 22}, {"BETA", 42, 23},   {"EV", 42, 24},     {"CDISCH", 42, 25},
    {"REYNLD", 42, 26}, {"U_PRSR", 42, 27}, {"MLWGHT", 42, 28}, {"ATMPRS", 41, 1},  {"CMTHII", 41, 2},
    {"PIPERT", 41, 4},  {"PIPEMT", 41, 5},  {"FB", 41, 7},      {"FR", 41, 8},      {"Y", 41, 9},
    {"FPB", 41, 10},    {"FTB", 41, 11},    {"FTF", 41, 12},    {"FGR", 41, 13},    {"FPV", 41, 14},
};

// The point type's abbreviation over the prefix's first characters (at most
// three) and the parameter's abbreviation for the mnemonic.
template <std::size_t N>
bool renameFromList(ViewAccess& view, const Mnemonic (&list)[N], QString& prefix, QString& parameter) {
  // The match is exact and case-sensitive. For BETA the dictionary is asked for point type 42,
  // parameter 23, and the abbreviations it returns replace the start of the prefix and the whole
  // parameter; the point number further along the prefix stays. An unlisted name leaves both
  // strings as they were.
  for (const Mnemonic& m : list) {
    if (parameter != QLatin1String(m.name)) continue;
    // Looked up before either string is changed, so an error thrown here leaves both intact.
    const PointParameterNameRecord names = DbSupport::PointTypeParameterName(view, m.pointType, m.parameter);
    const QString abbrev = names.PointTypeAbbrev.left(3);
    prefix.replace(0, std::min<qsizetype>(abbrev.size(), prefix.size()), abbrev);
    parameter = names.ParameterAbbrev;
    return true;
  }
  return false;
}

}  // namespace

qint16 ExtraFstParameterRow::realParameter() const { return static_cast<qint16>(std::floor(ParameterX)); }

// For 12.3 the fraction times ten less one is about 1.9999, which rounds to byte 2; 12.1 gives
// byte 0.
int ExtraFstParameterRow::byteOffset() const {
  // ParameterX is kept in single precision: 12.3 reads 12.2999..., so the tenths digit is rounded.
  return static_cast<int>(std::lround((ParameterX - std::floor(ParameterX)) * 10.0 - 1.0));
}

FstExtraParameters::FstExtraParameters(ViewAccess& view, clsKivMem* kivMem) : view_(view), kivMem_(kivMem) {
  ConfigDataStore* data = view.ConfigData();
  // Without configuration data or its recordset the object stays usable with no rows, and the
  // lookups find nothing.
  if (!data || !data->rsExtraFstParameters) return;
  try {
    // A cursor of our own: the shared recordset's position stays.
    db::Recordset rs = data->rsExtraFstParameters->Clone();
    if (rs.RecordCount() < 1) return;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      ExtraFstParameterRow row;
      row.PointType = static_cast<qint16>(rs.Fields(QStringLiteral("PointType")).Value().toInt());
      row.Parameter = static_cast<qint16>(rs.Fields(QStringLiteral("Parameter")).Value().toInt());
      row.ParameterX = rs.Fields(QStringLiteral("ParameterX")).Value().toDouble();
      rows_.push_back(row);
    }
  } catch (const rt::Error& e) {
    // Drops the rows read so far, so that a failed load does not leave a partial list.
    rows_.clear();
    report("FstExtraParameters", e);
  }
}

qint16 FstExtraParameters::numPoints(qint16 pointType) const {
  ConfigSource* config = view_.Config();
  return config ? config->NumPoints(pointType, true) : qint16(0);
}

std::optional<ExtraFstParameterRow> FstExtraParameters::find(qint16 pointType, qint16 parameter) const {
  // Only the point type's own rows: a row of another point type would give a wrong address.
  for (const ExtraFstParameterRow& r : rows_)
    if (r.PointType == pointType && r.Parameter == parameter) return r;
  return std::nullopt;
}

std::optional<ExtraFstParameterRow> FstExtraParameters::findBit(qint16 pointType, qint16 realParameter,
                                                                int selector) const {
  // Compares whole tenths rather than doubles: parameter 12 with selector 2 wants 123, which a
  // stored 12.3 rounds to. Selectors count from 0, hence the added 1.
  const long wanted = long(realParameter) * 10 + selector + 1;
  for (const ExtraFstParameterRow& r : rows_)
    if (r.PointType == pointType && std::lround(r.ParameterX * 10.0) == wanted) return r;
  return std::nullopt;
}

bool FstExtraParameters::GetExtraParameterAddress(qint16 T, qint16 L, qint16 P, qint32& address) const {
  try {
    const std::optional<ExtraFstParameterRow> row = find(T, P);
    if (!row || !kivMem_) return false;
    qint32 base = 0;
    // The memory map knows only the real parameter, so it is asked for that one and not for P.
    // With ParameterX 12.3 and a base address of 1000 the result is 1002. The caller's address is
    // written only on success.
    if (!kivMem_->ConvertTlpToAddress(T, L, row->realParameter(), base)) return false;
    address = base + row->byteOffset();
    return true;
  } catch (const rt::Error& e) {
    report("GetExtraParameterAddress", e);
    return false;
  }
}

void FstExtraParameters::Setup() {
  mExtraParamAddresses.clear();
  for (const ExtraFstParameterRow& r : rows_) {
    const qint16 n = numPoints(r.PointType);
    for (qint16 i = 1; i <= n; ++i) {
      qint32 address = 0;
      // A failed pair still takes up an element, because the position in the table is what
      // identifies the row and point later.
      if (!GetExtraParameterAddress(r.PointType, i, r.Parameter, address)) address = 0;
      mExtraParamAddresses.push_back(address);
    }
  }
}

// Needs Setup to have run; with an empty table the answer is false. T, L and P are written only on
// a match.
bool FstExtraParameters::IsExtraFstParameter(qint32 address, qint16& T, qint16& L, qint16& P) const {
  if (T != 6 && T != 7 && T != 10) return false;
  try {
    std::size_t k = 0;
    for (const ExtraFstParameterRow& r : rows_) {
      const qint16 n = numPoints(r.PointType);
      // k runs on across the rows and is not reset, mirroring the order in which Setup pushed the
      // addresses. With two rows of 3 points each, point 1 of the second row is element 3.
      for (qint16 i = 1; i <= n; ++i, ++k) {
        // The table was filled for the counts at set-up; pairs beyond it have no address.
        if (k >= mExtraParamAddresses.size()) return false;
        // An element of 0 is a pair without an address, never a match.
        if (mExtraParamAddresses[k] != 0 && mExtraParamAddresses[k] == address) {
          T = r.PointType;
          // The result counts points from 0 while the table was built from 1, so the third point
          // comes back as 2. GetExtraParameterAddress expects the count from 1.
          L = static_cast<qint16>(i - 1);
          P = r.Parameter;
          return true;
        }
      }
    }
    return false;
  } catch (const rt::Error& e) {
    report("IsExtraFstParameter", e);
    return false;
  }
}

void ConvertAgaParameterName(ViewAccess& view, QString& prefix, QString& parameter) {
  if (renameFromList(view, kAgaNames, prefix, parameter)) return;
  for (const auto& [old, now] : kAgaRenames) {
    if (parameter != QLatin1String(old)) continue;
    // These names need no dictionary lookup. ZF and ZB keep their spelling but are listed so that
    // the prefix still changes, as from "AGA 1, " to "FLW 1, ".
    prefix.replace(0, std::min<qsizetype>(3, prefix.size()), QStringLiteral("FLW"));
    parameter = QString::fromLatin1(now);
    return;
  }
}

void ConvertRunParameterName(ViewAccess& view, QString& prefix, QString& parameter) {
  renameFromList(view, kRunNames, prefix, parameter);
}

QString ConvertArg(ViewAccess& view, const QString& argument) {
  const QString s = argument.trimmed();
  try {
    const qsizetype paren = s.indexOf(QLatin1Char('('));
    // Text without the @ is not a point reference: only what follows an opening parenthesis is cut
    // off.
    if (!s.startsWith(QLatin1Char('@'))) return paren >= 0 ? s.left(paren) : s;
    const qint16 kivType = view.KivType();
    const qsizetype c1 = s.indexOf(QLatin1Char(','));
    const qsizetype c2 = c1 >= 0 ? s.indexOf(QLatin1Char(','), c1 + 1) : -1;
    // A first field that ends before its own start has no point in it.
    auto field = [&](qsizetype from) {
      // Also catches a missing comma, where c1 is -1. The throw ends in the handler below, which
      // returns the trimmed text.
      if (c1 < from) throw rt::Error(rt::kInvalidArgument);
      return s.mid(from, c1 - from);
    };
    if (s.indexOf(QLatin1String("IO")) == 1) {
      const QString x = field(3);
      if (paren >= 0) {
        // The annotation names the point type, so no device data is needed: "@IOA3,1,EU(AI)"
        // becomes "AIN A3, EU". An unknown kind drops the point and leaves only the parameter.
        const QString kind = s.mid(paren + 1, 2);
        QString prefix;
        if (kind == QLatin1String("AI")) prefix = QStringLiteral("AIN ");
        else if (kind == QLatin1String("AO")) prefix = QStringLiteral("AOU ");
        else if (kind == QLatin1String("DI")) prefix = QStringLiteral("DIN ");
        else if (kind == QLatin1String("DO")) prefix = QStringLiteral("DOU ");
        else if (kind == QLatin1String("PI")) prefix = QStringLiteral("PIN ");
        const QString p = prefix.isEmpty() ? QString() : prefix + x + QStringLiteral(", ");
        if (c2 < 0) return s;
        if (paren <= c2) throw rt::Error(rt::kInvalidArgument);
        return (p + s.mid(c2 + 1, paren - c2 - 1)).trimmed();
      }
      if (x.isEmpty()) throw rt::Error(rt::kInvalidArgument);
      const QChar letter = x.at(0);
      const QString number = x.mid(1);
      // Sixteen positions to a letter, counted from 0: A1 is 0 and B3 is 1 * 16 + 3 - 1 = 18.
      const int position = (letter.unicode() - 65) * 16 + rt::cInt(rt::val(number)) - 1;
      auto* positions = view.as<ConfigReplyCache>();
      if (!positions) return s;
      QString prefix;
      // Without an annotation the type comes from the view's own position table. For B3 holding
      // type 3, "@IOB3,1,EU" becomes "AIN B 3, EU", with a space between letter and number. Other
      // types leave the text as it is.
      switch (positions->PointTypePosition(position)) {
        case 1: prefix = QStringLiteral("DIN "); break;
        case 2: prefix = QStringLiteral("DOU "); break;
        case 3: prefix = QStringLiteral("AIN "); break;
        case 4: prefix = QStringLiteral("AOU "); break;
        case 5: prefix = QStringLiteral("PIN "); break;
        default: return s;
      }
      const QString p = prefix + letter + QLatin1Char(' ') + number + QStringLiteral(", ");
      if (c2 < 0) return s;
      return (p + s.mid(c2 + 1)).trimmed();
    }
    QString prefix;
    const QString head = s.left(4);
    if (head == QLatin1String("@FLW")) prefix = kivType >= 4 ? QStringLiteral("FLWNEW ") : QStringLiteral("FLW ");
    else if (head == QLatin1String("@AGA")) prefix = kivType >= 4 ? QStringLiteral("AGANEW ") : QStringLiteral("AGA ");
    else prefix = s.mid(1, 3) + QLatin1Char(' ');
    // The field between the two commas is dropped: "@RUN2,1,BETA" gives the prefix "RUN 2, " and
    // the parameter BETA.
    QString p = prefix + field(4) + QStringLiteral(", ");
    if (c2 < 0) return s;
    QString m = s.mid(c2 + 1);
    if (!devfamily::isFlagship(kivType)) {
      if (p.left(3) == QLatin1String("AGA")) ConvertAgaParameterName(view, p, m);
      else if (p.left(3) == QLatin1String("RUN")) ConvertRunParameterName(view, p, m);
    }
    // Runs after the mnemonic lists and so sees their result. The first three respellings apply to
    // every device type, RTIME only to the small series.
    if (m == QLatin1String("DENS.")) m = QStringLiteral("DENS");
    else if (m == QLatin1String("A.ZONE")) m = QStringLiteral("A ZONE");
    else if (m == QLatin1String("C'|IMV")) m = QStringLiteral("IMV/BMV");
    else if ((devfamily::isSmallSeries(kivType)) && m == QLatin1String("RTIME")) m = QStringLiteral("XKEYON");
    return (p + m).trimmed();
  } catch (const rt::Error& e) {
    report("ConvertArg", e);
    return s;
  }
}

}  // namespace fst
