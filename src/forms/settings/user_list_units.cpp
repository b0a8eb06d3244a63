// The units of the Marlix 237's LCD user lists.
#include "forms/settings/user_list_units.h"
#include "formkit/write_failure.h"

#include "dictionary/point_type_numbers.h"
#include "dictionary/config_source.h"
#include "dictionary/data_environments.h"
#include "dictionary/parameter_value.h"
#include "dictionary/view_access.h"
#include "runtime/error.h"

namespace userlists {

namespace {

// Works out which units a line of the user lists shows. readMeterUnits reads the unit system and
// each meter's kind in one request; unitCodeOf then maps a parameter to a code, using the meter's
// kind for one of them, and unitText looks that code up in the unit table for the unit system.
// lineTextOf separately derives a line's text from its TLP.
constexpr qint16 kSystemPointType = pointtype::kDevice;
constexpr qint16 kUnitsParameter = 25;
constexpr qint16 kMeterFlags = 2;
constexpr qint64 kTurbineBit = 2;
constexpr qint16 kMeterValues = 47;
// The error numbers of a value that could not be read and of one that is no number.
constexpr int kReadFailed = 5;
constexpr int kNoNumber = 13;

// A whole number read, or the error that says which value could not be read.
qint64 wholeNumberRead(const ParameterEntry& entry, const QString& what) {
  // Checked for each entry, so one unread value stops the whole reading with an error that names
  // it.
  if (entry.value.isReadFailed() || entry.value.isEmpty())
    throw rt::Error(kReadFailed, QStringLiteral("Read %1 FAILED.").arg(what));
  try {
    return wholeNumberOf(entry.value);
  } catch (const rt::Error&) {
    throw rt::Error(kNoNumber, QStringLiteral("Read %1 FAILED: \"%2\" is no number.")
                                   .arg(what, entry.value.fileRowText().trimmed()));
  }
}

}  // namespace

MeterUnits readMeterUnits(ConfigSource& config) {
  MeterUnits units;
  ParameterList list = parameterList({{kSystemPointType, 1, kUnitsParameter}});
  const qint16 meters = config.NumPoints(pointtype::kMeterRun);
  // Entry 0 is the unit system and entry m is meter m. Points count from 1 but `turbine` from 0,
  // so meter 1 lands in turbine[0].
  for (qint16 m = 1; m <= meters; ++m) list.push_back({{pointtype::kMeterRun, m, kMeterFlags}, {}});
  FormFuncs::tellReadFailure(config.ReadValues(list));
  units.unitsType = static_cast<qint16>(wholeNumberRead(list.front(), QStringLiteral("units")));
  for (size_t m = 1; m < list.size(); ++m)
    units.turbine.push_back((wholeNumberRead(list[m], QStringLiteral("meter type")) & kTurbineBit) != 0);
  return units;
}

int unitCodeOf(const TLPRecord& tlp, const MeterUnits& units) {
  if (tlp.PointType == pointtype::kMeterRun) {
    switch (tlp.Parameter) {
      case 51: {
        // With turbine holding {false, true}, Logical 1 gives 911 and Logical 2, past the end,
        // gives 901. A negative number becomes a huge size_t and also falls to 901.
        const auto meter = static_cast<size_t>(tlp.Logical);
        return meter < units.turbine.size() && units.turbine[meter] ? 911 : 901;
      }
      case 52: return 902;
      case 53: return 903;
      default: return 0;
    }
  }
  if (tlp.PointType == kMeterValues) {
    switch (tlp.Parameter) {
      case 0: return 911;
      case 1: return 913;
      case 36:
      case 37: return 916;
      case 61: return 924;
      case 63:
      case 64: return 925;
      default: return 0;
    }
  }
  return 0;
}

QString unitText(int code, qint16 unitsType) {
  // The recordset is shared and keeps its position, so each lookup starts again from the first
  // row.
  db::Recordset& table = DataEnv1().rsGasUnits;
  table.MoveFirst();
  while (!table.Eof()) {
    const db::Value p = table.Fields(QStringLiteral("Parameter")).Value();
    if (!p.isNull() && p.toDouble() == code)
      return table.Fields(unitsType == 0 ? QStringLiteral("English") : QStringLiteral("Metric")).Value().text().trimmed();
    table.MoveNext();
  }
  return QStringLiteral("?");
}

QString lineTextOf(ViewAccess* view, const QString& tlpText) {
  QString text = tlpText.trimmed();
  // A leading digit marks a TLP given in numbers; other text is taken as already named and is not
  // parsed.
  if (!text.isEmpty() && text.front().isDigit()) {
    try {
      QString numeric = text;
      const TLPRecord tlp = FormFuncs::ParseTLPOrThrow(view, numeric);
      // A parse that yields the default record names no parameter, so the line gets no text.
      if (tlp == TLPRecord{}) return {};
      text = FormFuncs::TLPtoStringOrThrow(view, tlp);
    } catch (const rt::Error&) {
      return {};
    }
  }
  const int comma = text.indexOf(QLatin1Char(','));
  return comma < 0 ? QString() : text.mid(comma + 1).trimmed();
}

}  // namespace userlists
