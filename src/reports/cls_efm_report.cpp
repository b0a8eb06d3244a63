// clsEfmReport: the meter's kind from the EFM file, parameter rows and values.
#include "reports/cls_efm_report.h"
#include "dictionary/shown_value.h"
#include "formkit/write_failure.h"
#include "dictionary/read_failed_mark.h"

#include <cmath>
#include <limits>

#include "app/settings.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/tlp_text.h"
#include "dictionary/value_descriptions.h"
#include "reports/efm_report_show.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/text.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"
#include "views/file_data_960.h"
#include "views/views.h"

#include "dictionary/device_types.h"

namespace efmreport {

// ShowTheReport uses this as its gate. OpenEfmDataFile does not test the type itself, so it can
// return true for a type outside these four.
bool isMeterPointType(qint16 t) { return t == kOlderMeter || t == kMidMeter || t == kOrificeRun || t == kTurbineRun; }

QString vconePartNumberFragment() {
  return app::getSetting(QStringLiteral("EfmReport"), QStringLiteral("VconePartNumber"), QStringLiteral("W68216"));
}

}  // namespace efmreport

namespace {

using efmreport::kMidMeter;
using efmreport::kOlderMeter;
using efmreport::kOrificeRun;
using efmreport::kTurbineRun;

constexpr qint16 kPulseInput = 5;
constexpr qint16 kMvsOlder = 40;
constexpr qint16 kVconeSearchType = 61;
constexpr int kVconeSearchPoints = 12;

// The leading number of a value text, rounded to a whole number (0 when the
// text does not begin with one).
qint32 leadingNumber(const QString& text) {
  // Out-of-range doubles are pinned before the cast, because casting a double that does not fit in
  // qint32 is undefined in C++. The finite test comes first since a NaN would pass both range
  // comparisons. So 3000000000 yields 2147483647.
  const double v = rt::roundHalfEven(rt::val(text));
  if (!std::isfinite(v)) return 0;
  if (v > std::numeric_limits<qint32>::max()) return std::numeric_limits<qint32>::max();
  if (v < std::numeric_limits<qint32>::min()) return std::numeric_limits<qint32>::min();
  return static_cast<qint32>(v);
}

// A station or segment number the file really holds: a stored number, not
// the "?" of a failed read or the placeholder of a missing row.
std::optional<qint32> storedNumber(const QString& text) {
  // Only the yes or no of the numeric test is used. The number itself comes from leadingNumber, so
  // it is rounded and range-limited like the others. A stored 0 comes back as 0, which callers can
  // tell apart from nullopt.
  double v = 0;
  if (!rt::isNumeric(text.trimmed(), &v)) return std::nullopt;
  return leadingNumber(text);
}

bool hasBit(qint32 value, qint32 bit) { return (value & bit) != 0; }

}  // namespace

// Drops only this model's shares, the recordset before its connection and the view last. Nothing
// is closed explicitly here, since the connection belongs to the view's data.
clsEfmReport::~clsEfmReport() {
  rsParameters_.reset();
  dbConnection_.reset();
  mParentView.reset();
}

// The bounds are checked on the signed index, because -1 cast to size_t would become a huge
// subscript.
bool clsEfmReport::SectionSelected(int Index) const {
  return Index >= 0 && Index < efmreport::kSectionCount && sections_[static_cast<size_t>(Index)];
}

void clsEfmReport::SectionSelected(int Index, bool selected) {
  if (Index >= 0 && Index < efmreport::kSectionCount) sections_[static_cast<size_t>(Index)] = selected;
}

// A failed read ("?") or an empty text comes out as 0, just like a stored 0. Use storedNumber
// where that difference matters, as the station and segment lookups do.
qint32 clsEfmReport::numberOf(qint16 pointType, qint16 pointNumber, qint16 parameter) {
  return leadingNumber(ParameterValue(pointType, pointNumber, parameter));
}

bool clsEfmReport::ShowTheReport() {
  try {
    // An error in this block is reported but does not end the call. With no view, OpenEfmDataFile
    // makes its own check and returns false.
    if (!mParentView || !mParentView->ConfigData()) throw rt::Error(rt::kObjectNotSet);
    // Configuration data of another class gives a null connection here rather than an error.
    auto* data = dynamic_cast<clsFileData_960*>(mParentView->ConfigData());
    dbConnection_ = data ? data->cnConfigDB : nullptr;
    rsParameters_ = mParentView->ConfigData()->rsKivParameters;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("clsEfmReport:ShowTheReport Error"), e, ui::Icon::None);
  }
  if (!OpenEfmDataFile()) return false;
  if (!efmreport::isMeterPointType(meterPointType_)) return false;
  // shared_from_this needs the model to be owned by a shared_ptr already; on a stack object it
  // throws std::bad_weak_ptr, which nothing in this method catches.
  efmreport::showEfmReport(shared_from_this());
  return true;
}

// The order of the steps matters. The kind reader sets meterType_, readInputTlps picks its
// parameter list by it, and readPulseInputUnits parses the meterTlp_ which that step fills.
// ParameterValue handles its own rt::Error, so an unreadable parameter does not make this return
// false.
bool clsEfmReport::OpenEfmDataFile() {
  try {
    if (!mParentView || !mParentView->Config()) throw rt::Error(rt::kObjectNotSet);
    // The sections read the file on the connection of its view, which the model never closes.
    if (!dbConnection_)
      if (auto* data = dynamic_cast<clsFileData_960*>(mParentView->ConfigData())) dbConnection_ = data->cnConfigDB;
    const qint16 T = meterPointType_;
    const qint16 N = meterPointNumber_;

    meterTag_ = ParameterValue(T, N, 0);
    meterDescription_ = ParameterValue(T, N, T == kOlderMeter ? 13 : 1);
    // These three are cleared here because the kind readers set them only for some meters. Without
    // the reset, a second call on the same model could keep the values of the previous meter.
    unitsType_ = 0;
    pulseInputUnits_ = 0;
    aga3CalcVersion_ = 0;

    if (T == kOrificeRun || T == kTurbineRun) {
      readFlagshipMeterKind();
    } else if (T == kMidMeter) {
      readMidMeterKind();
    } else if (T == kOlderMeter) {
      readOlderMeterKind();
    }
    readInputTlps();
    readPulseInputUnits();
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("clsEfmReport:OpenEfmDataFile Error"), e, ui::Icon::None);
    return false;
  }
}

// Relies on the caller having checked mParentView; only the configuration data may be null here,
// which gives an empty version.
QString clsEfmReport::protocolVersion() const {
  return mParentView->ConfigData() ? mParentView->ConfigData()->KivProtocolVersion : QString();
}

void clsEfmReport::readFlagshipMeterKind() {
  const qint16 T = meterPointType_;
  const qint16 N = meterPointNumber_;
  // A station or segment the file does not hold is 0 (the report prints
  // "Undefined"), never the first station as if it were this meter's.
  stationNumber_ = 0;
  historySegment_ = 0;
  stationUnits_ = 0;
  contractHour_ = 0;
  // The file stores station and segment counted from 0 while points are read from 1, hence the two
  // additions. A stored station of 2 reads point 3 of type 112; a stored segment of 4 there gives
  // segment 5, and the contract hour comes from point 5 of type 124.
  if (const auto station = storedNumber(ParameterValue(T, N, T == kOrificeRun ? 11 : 10))) {
    stationNumber_ = static_cast<qint16>(*station + 1);
    if (const auto segment = storedNumber(ParameterValue(112, stationNumber_, 12))) {
      historySegment_ = static_cast<qint16>(*segment + 1);
      contractHour_ = static_cast<qint16>(numberOf(124, historySegment_, 8));
    }
    // Depends on the station alone, so it is read even when the station gives no segment.
    stationUnits_ = static_cast<qint16>(numberOf(112, stationNumber_, 4));
  }
  meterInputType_ = 0;
  if (T == kOrificeRun) {
    meterType_ = 0;
    vconeTestOfOrificeRun();
  } else {
    meterType_ = 1;
    // Below this protocol version the parameter is not read and the input type stays 0.
    if (rt::versionAtLeast(protocolVersion(), QStringLiteral("1.50")))
      meterInputType_ = static_cast<qint16>(numberOf(kTurbineRun, N, 49));
  }
}

void clsEfmReport::readMidMeterKind() {
  const qint16 N = meterPointNumber_;
  const qint16 kivType = mParentView->KivType();
  stationNumber_ = 0;
  historySegment_ = 0;
  meterInputType_ = 0;
  isCoriolisMeter_ = false;
  isVconeMeter_ = false;
  stationUnits_ = static_cast<qint16>(numberOf(15, 1, 25));
  contractHour_ = static_cast<qint16>(numberOf(15, 1, 10));
  reportPeriodSort_ = static_cast<qint16>(numberOf(13, 1, 30));
  // This bit decides between linear and differential. The linear branch returns early, so the
  // V-Cone tests below run for differential meters only.
  if (hasBit(numberOf(kMidMeter, N, 2), 2)) {
    meterType_ = 1;
    if (devfamily::isMarlix237(kivType)) {
      const QString c = ParameterValue(47, N, 72).trimmed().toUpper();
      isCoriolisMeter_ = c == QLatin1String("CORIOLIS");
      if (c == QLatin1String("LINEAR VOLUME") || isCoriolisMeter_) {
        if (numberOf(31, N, 2) == 1) meterInputType_ = 1;
      } else {
        // The bit works in reverse: set gives input type 0, clear gives 1. Devices outside this
        // family keep the 0 assigned above.
        meterInputType_ = hasBit(numberOf(kMidMeter, N, 4), 64) ? 0 : 1;
      }
    }
    return;
  }
  meterType_ = 0;
  if (devfamily::isMarlix523(kivType)) {
    // A substring test, so the fragment may stand anywhere in the version text.
    isVconeMeter_ = ParameterValue(15, 1, 11).contains(efmreport::vconePartNumberFragment());
  } else if (devfamily::isMarlix233(kivType)) {
    isVconeMeter_ = ParameterValue(22, N, 20) == QLatin1String("1");
  } else if (devfamily::isMarlix237(kivType)) {
    isVconeMeter_ = ParameterValue(47, N, 72).trimmed().toUpper() == QLatin1String("V-CONE");
  }
}

void clsEfmReport::readOlderMeterKind() {
  const qint16 N = meterPointNumber_;
  const qint16 kivType = mParentView->KivType();
  stationNumber_ = 0;
  historySegment_ = 0;
  // One flag value answers several questions. With 10 (8 + 2), station units are 1 and the meter
  // is linear. With 4, units are 0 and the meter is differential, and on a Kiv610 device bit 4
  // selects 1992; with 0 that device gets 1985. Other devices and linear meters keep a calculation
  // version of 0.
  const qint32 f = numberOf(kOlderMeter, N, 3);
  stationUnits_ = hasBit(f, 8) ? 1 : 0;
  if (hasBit(f, 2)) {
    meterType_ = 1;
  } else {
    meterType_ = 0;
    if (devfamily::isKiv610(kivType)) aga3CalcVersion_ = hasBit(f, 4) ? 1992 : 1985;
  }
  contractHour_ = static_cast<qint16>(numberOf(15, 1, 10));
  unitsType_ = static_cast<qint16>(numberOf(kOlderMeter, N, 43));
}

void clsEfmReport::readInputTlps() {
  const qint16 T = meterPointType_;
  const qint16 N = meterPointNumber_;
  // The input TLPs: low DP, meter, SP, TP (empty where the meter kind has none).
  struct Inputs {
    qint16 type, meterType;
    std::vector<double> list;
    int lowDp, meter, sp, tp;  // index in the list, -1 none
  };
  static const Inputs table[] = {
      {kOrificeRun, 0, {24, 25, 27, 29}, 0, 1, 2, 3},
      {kTurbineRun, 1, {13, 15, 17}, -1, 0, 1, 2},
      {kMidMeter, 0, {47, 48, 49, 50}, 0, 1, 2, 3},
      {kMidMeter, 1, {48, 49, 50}, -1, 0, 1, 2},
      {kOlderMeter, 0, {45, 46, 47, 48}, 0, 1, 2, 3},
      {kOlderMeter, 1, {46, 47, 48}, -1, 0, 1, 2},
  };
  // Cleared first, so a type without a table entry or a failed read leaves all four texts empty
  // instead of stale.
  lowDpTlp_.clear();
  meterTlp_.clear();
  spTlp_.clear();
  tpTlp_.clear();
  for (const Inputs& in : table) {
    if (in.type != T || in.meterType != meterType_) continue;
    const auto rows = GetReportData(T, N, in.list);
    if (!rows) break;
    auto valueAt = [&](int i) -> QString {
      if (i < 0) return {};
      // GetReportData packs two parameters into a row as name, value, name, value. Index 2 is
      // therefore row 1, cell 1, and index 3 is row 1, cell 3. For an orifice run those are the
      // values of parameters 27 and 29.
      const size_t row = static_cast<size_t>(i / 2);
      return row < rows->size() ? (*rows)[row][static_cast<size_t>((i % 2) * 2 + 1)] : QString();
    };
    lowDpTlp_ = valueAt(in.lowDp);
    meterTlp_ = valueAt(in.meter);
    spTlp_ = valueAt(in.sp);
    tpTlp_ = valueAt(in.tp);
    break;
  }
}

// The units of the pulse input that feeds a linear meter of the older series.
void clsEfmReport::readPulseInputUnits() {
  if (meterPointType_ != kOlderMeter || meterType_ != 1) return;
  const qint16 kivType = mParentView->KivType();
  const TLPRecord tlp = FormFuncs::ParseTLP(mParentView.get(), meterTlp_, false);
  // A meter input fed by any other point type leaves pulseInputUnits_ at the 0 set in
  // OpenEfmDataFile.
  if (tlp.PointType != kPulseInput) return;
  const qint16 L = mParentView->Config()->LogicalPointNumber(kPulseInput, tlp.Logical);
  // The 452 and its Measurement Canada variant carry the units from "1.10" on.
  if ((devfamily::isSingleBox(kivType)) && rt::versionAtLeast(protocolVersion(), QStringLiteral("1.10")))
    pulseInputUnits_ = numberOf(kPulseInput, L, 20);
}

void clsEfmReport::vconeTestOfOrificeRun() {
  // The search points of the file (a point count of its own view, not the active one's).
  if (mParentView->Config()->NumPoints(kVconeSearchType, true) <= 0) return;
  for (qint16 t = 1; t <= kVconeSearchPoints; ++t) {
    QString s = ParameterValue(kVconeSearchType, t, 1);
    if (!s.contains(QLatin1Char(',')) || s.isEmpty() || s == QLatin1String("?")) continue;
    // Only the number form is parsed from this stripped copy. The name form reads the parameter
    // again, with its spaces intact.
    s.remove(QLatin1Char(' '));
    // Stays -1 when no point number can be found, which matches no meter numbered from 1.
    qint32 logical = -1;
    if (!s.isEmpty() && s.front().isDigit()) {
      // Numbers: point type, point number, parameter; the point number only is compared.
      const qsizetype first = s.indexOf(QLatin1Char(','));
      const qsizetype last = s.lastIndexOf(QLatin1Char(','));
      // With "113,4,15" the commas are at 3 and 5, so the one character between them gives 4,
      // which matches meter point 5. A text with a single comma has first equal to last and is
      // left at -1.
      if (last > first) logical = leadingNumber(s.mid(first + 1, last - first - 1));
    } else {
      // Names: the point number is shown from 1.
      const TLPRecord tlp = FormFuncs::ParseTLP(mParentView.get(), ParameterValue(kVconeSearchType, t, 1), false);
      if (tlp.PointType != 0) logical = tlp.Logical;
    }
    if (logical == meterPointNumber_ - 1) {
      isVconeMeter_ = true;
      return;
    }
    // A point that names another meter clears the flag, and the search goes on; the first match
    // ends it. Skipped texts leave the flag as it was.
    isVconeMeter_ = false;
  }
}

std::optional<efmreport::ReportData> clsEfmReport::GetReportData(qint16 iPointType, qint16 iPointNumber,
                                                                 const std::vector<double>& vParmList) {
  try {
    if (!mParentView || !mParentView->Config()) throw rt::Error(rt::kObjectNotSet);
    // P is worked out from iPointType once and then serves the whole list, including T.PPP items
    // of other point types.
    qint16 P = iPointNumber;
    if (iPointType == kMvsOlder || FormFuncs::IsIoPointType(iPointType, mParentView->KivType()))
      P = mParentView->Config()->LogicalPointNumber(iPointType, iPointNumber);
    efmreport::ReportData rows;
    for (size_t k = 0; k < vParmList.size(); ++k) {
      // A row is opened on each even index. With an odd number of parameters the last row keeps
      // its right-hand name and value empty.
      if (k % 2 == 0) rows.push_back(efmreport::ReportRow{});
      const double item = vParmList[k];
      qint16 t = iPointType;
      qint16 p = 0;
      const double whole = std::trunc(item);
      if (item != whole) {
        t = static_cast<qint16>(whole);
        // Rounds because the fraction is not exact in binary: 15.025 - 15 times 1000 can fall just
        // under 25, and truncation would give 24. Three decimals are needed, as 15.1 means
        // parameter 100. Parameter 0 of another type cannot be written this way, since 15.000 is a
        // whole number and means parameter 15 of iPointType.
        p = static_cast<qint16>(std::lround((item - whole) * 1000.0));
      } else {
        p = static_cast<qint16>(whole);
      }
      QString name = DbSupport::PointTypeParameterName(*mParentView, t, p).ParameterName;
      if (isVconeMeter_) {
        if ((t == 46 && p == 10) || (t == 113 && p == 15)) name = QStringLiteral("V-Cone Diameter");
        if (t == 45 && p == 6) name = QStringLiteral("V-Cone Correction Factor");
      }
      if (t == 7 || t == 10 || t == 41 || t == 42 || t == 46 || t == 47) name = DbSupport::GetMeterTypeText(meterType_, name);
      // Decoding uses the meter type, station units and V-Cone flag, so the kind readers must have
      // run before this for the texts to suit the meter.
      const QString value = DbSupport::DecodeParameterValue(mParentView.get(), t, p, ParameterValue(t, P, p), true,
                                                            meterType_, stationUnits_, isVconeMeter_);
      efmreport::ReportRow& row = rows.back();
      // The item at index 3 goes to the second row, with its name in cell 2 and its value in cell
      // 3.
      const size_t j = (k % 2) * 2;
      row[j] = name;
      row[j + 1] = value;
    }
    return rows;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("clsEfmReport:GetReportData Error"), e, ui::Icon::None);
    // A failure gives up the whole list, so callers never get partly filled rows.
    return std::nullopt;
  }
}

QString clsEfmReport::ParameterValue(qint16 iPointType, qint16 iPointNumber, qint16 iParameter) {
  try {
    if (!mParentView || !mParentView->Config()) throw rt::Error(rt::kObjectNotSet);
    // A row the file does not hold keeps the reader's placeholder.
    TLP_List list{{iPointType, iPointNumber, iParameter, kTlpReadFailed}};
    if (FormFuncs::tellReadFailure(mParentView->Config()->GetParameterValues(list)) != 0) return QStringLiteral("?");
    QString s = list.front().Value;
    QString dataType;
    qint16 length = 0;
    std::array<QVariant, 3> conversion;
    // Without a dictionary definition the text is returned just as the reader gave it, with no
    // scaling or number formatting.
    if (DbSupport::GetParameterDataDef(mParentView->ConfigData(), iPointType, iParameter, dataType, length, nullptr,
                                       nullptr, &conversion)) {
      // Only the two floating-point types get a code of their own; every other type is passed as
      // 0.
      const qint16 typeCode = dataType == QLatin1String("FL")       ? qint16(kDataTypeFL)
                              : dataType == QLatin1String("DOUBLE") ? qint16(kDataTypeDOUBLE)
                                                                    : qint16(0);
      s = shownNumberText(s, FieldScaling{static_cast<qint16>(conversion[0].toInt()), conversion[1].toFloat(),
                                          conversion[2].toFloat()},
                          typeCode);
    }
    return s;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("clsEfmReport:ParameterValue Error "), e, ui::Icon::Warning);
    // A thrown error gives an empty text, while a read that reports failure gives "?". Code that
    // tests for "?" alone does not see this case.
    return QString();
  }
}
