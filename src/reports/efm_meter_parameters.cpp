// The meter parameters section: its lists as data, in the order of the
// meter kinds (the first row that matches applies), and the variable
// K-factor of turbine meter runs.
#include "reports/efm_meter_parameters.h"
#include "formkit/write_failure.h"

#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "reports/efm_report_host.h"
#include "runtime/version_text.h"
#include "views/views.h"

#include <algorithm>

namespace {

// The turbine meter run's K-factor parameter: 1 for a variable K-factor.
constexpr int kVariableKParameter = 24;

}  // namespace

namespace efmreport {

namespace {

constexpr qint16 kMarlix523 = 4, kMarlix524 = 5, kMarlix452 = 2, kMarlix237 = 10;
// The second lists are read from these point types but with the meter's own point number, since
// choose hands over one number for all lists.
constexpr qint16 kMidMeterSecond = 45, kOlderMeterSecond = 41;

// The left operand is a copy, so named lists can be reused as operands without being changed.
// Order and duplicates are kept, and that order is the order in which the parameters are asked
// for.
std::vector<double> operator+(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<double> span(int from, int to) {
  std::vector<double> out;
  for (int p = from; p <= to; ++p) out.push_back(p);
  return out;
}

// A version equal to the gate is not before it: "1.30" already gets what starts at "1.30".
bool before(const QString& version, const char* gate) { return !rt::versionAtLeast(version, QString::fromLatin1(gate)); }

// Point type 115 by protocol version, variable K-factor and input type.
std::vector<double> turbineList(const MeterKind& k) {
  const std::vector<double> head{2, 3, 6, 7, 8, 10, 11, 12, 19, 20, 21, 22};
  // This test comes first, so below "1.30" a variable K-factor changes nothing: parameter 24 is
  // not in the list, and rework then finds no cell to relabel.
  if (before(k.protocolVersion, "1.30")) return head;
  if (!k.variableKFactor) return head + std::vector<double>{49};
  if (before(k.protocolVersion, "1.50")) return head + span(24, 48);
  // Where 24 lands depends on the branch: index 16 here, 13 in the last return and 12 below
  // "1.50". Rework therefore searches for it and does not assume a position.
  if (k.inputType == 1) return head + std::vector<double>{49, 50, 51, 52} + span(24, 48);
  return head + std::vector<double>{49} + span(24, 48);
}

// Point type 46's list by meter type, device type, protocol version, Coriolis meter and input type.
std::optional<std::vector<ParameterList>> midMeterLists(const MeterKind& k) {
  const ParameterList second{kMidMeterSecond, {0, 6, 3}};
  // Parameters are doubles because some entries, such as these, have a fractional part. They must
  // not be rounded to whole numbers.
  const std::vector<double> volumes{47.072, 47.073};
  if (k.meterType == 0) {
    const std::vector<double> list = span(2, 4) + span(6, 22) + std::vector<double>{43, 54, 55, 56};
    // Only kMarlix237 gets the two extra entries, and they go ahead of the common list, so they
    // come first in the section.
    return std::vector<ParameterList>{{kMidMeter, k.kivType == kMarlix237 ? volumes + list : list}, second};
  }
  if (k.meterType != 1) return std::nullopt;
  const std::vector<double> linear{2, 3, 4, 6, 13, 14, 15, 16, 17, 20, 21, 43, 54, 55, 56};
  // Both conditions must hold: these two device types below "2.00" get the short list alone,
  // without 59 to 70 and without the second point's list.
  if (before(k.protocolVersion, "2.00") && (k.kivType == kMarlix523 || k.kivType == kMarlix524))
    return std::vector<ParameterList>{{kMidMeter, linear}};
  if (k.kivType != kMarlix237) return std::vector<ParameterList>{{kMidMeter, linear + span(59, 70)}, second};
  // The runs are deliberately not in numeric order: 59 to 65 is followed by 71 to 77, then 66 to
  // 70 and 78 to 84. Sorting them would change the order of the printed lines.
  std::vector<double> list = volumes + std::vector<double>{2, 3, 4, 6, 13, 14, 15, 16, 17, 20, 21, 22, 43, 54, 55, 56} +
                             span(59, 65) + span(71, 77) + span(66, 70) + span(78, 84) + std::vector<double>{87};
  // Other device types have already returned, so these three entries need kMarlix237, a Coriolis
  // meter and input type 1 together.
  if (k.coriolis && k.inputType == 1) list = list + std::vector<double>{31.003, 31.004, 31.005};
  return std::vector<ParameterList>{{kMidMeter, list}, second};
}

// Point type 7's list by meter type, device type and protocol version.
std::optional<std::vector<ParameterList>> olderMeterLists(const MeterKind& k) {
  const bool later452 = k.kivType == kMarlix452 && !before(k.protocolVersion, "1.10");
  if (k.meterType == 0) {
    const std::vector<double> list = span(1, 12) + span(14, 22);
    return std::vector<ParameterList>{{kOlderMeter, later452 ? list + std::vector<double>{43} : list},
                                      {kOlderMeterSecond, {1, 4, 5, 2}}};
  }
  if (k.meterType != 1) return std::nullopt;
  // The later 452 list differs from the other by two entries, 21 and 43.
  const std::vector<double> list = later452 ? std::vector<double>{1, 2, 3, 4, 5, 6, 8, 14, 15, 16, 19, 20, 21, 22, 43}
                                            : std::vector<double>{1, 2, 3, 4, 5, 6, 8, 14, 15, 16, 19, 20, 22};
  return std::vector<ParameterList>{{kOlderMeter, list}, {kOlderMeterSecond, {1, 2}}};
}

}  // namespace

// When a value is returned it holds at least one list, and the first one belongs to the meter's
// own point type. Both choose and rework rely on that when they take the front.
std::optional<std::vector<ParameterList>> meterParameterLists(const MeterKind& k) {
  switch (k.meterPointType) {
    case kOrificeRun:
      return std::vector<ParameterList>{
          {kOrificeRun, span(2, 4) + span(7, 20) + span(31, 34)}};
    case kTurbineRun: return std::vector<ParameterList>{{kTurbineRun, turbineList(k)}};
    case kMidMeter: return midMeterLists(k);
    case kOlderMeter: return olderMeterLists(k);
    default: return std::nullopt;
  }
}

}  // namespace efmreport

arEfmMeterParameters::arEfmMeterParameters()
    : EfmParameterSection(QStringLiteral("arEfmMeterParameters"), QStringLiteral("Label19"),
                          QStringLiteral("General Flow Parameters - Meter"), false) {
  // The value boxes are wider here, reaching over the names beside them.
  if (report::Control* v = design.detail.find(QStringLiteral("ParameterValue_0"))) v->box = {1710, 0, 3150, 270};
  // Both boxes start further left but end about where the base class put them: the first still
  // ends at 1710 + 3150 = 4860, the second at 10260 where it was 10290.
  if (report::Control* v = design.detail.find(QStringLiteral("ParameterValue_1"))) v->box = {7110, 0, 3150, 270};
}

// Gathers everything the lists depend on. choose and rework each call it, so for a turbine run
// with a configuration the K-factor parameter is read twice per report. Both calls must come to
// the same kind, or rework would look for the parameter in another list than the one printed.
efmreport::MeterKind arEfmMeterParameters::kindOf(const clsEfmReport& m) const {
  efmreport::MeterKind k;
  k.meterPointType = m.MeterPointType();
  k.meterType = m.MeterType();
  k.coriolis = m.IsCoriolisMeter();
  k.inputType = m.MeterInputType();
  const EfmReportHost* parent = parentEfmReport();
  // The host's view goes first; the model's own view serves only when the section stands in no
  // host.
  const std::shared_ptr<clsView> view = parent ? parent->hostView() : m.mParentView;
  // Without a view the device type stays 0, the version empty and the K-factor flag false, but the
  // meter fields are set, so a list can still be chosen.
  if (!view) return k;
  k.kivType = view->KivType();
  if (view->ConfigData()) k.protocolVersion = view->ConfigData()->KivProtocolVersion;
  if (k.meterPointType == efmreport::kTurbineRun && view->Config()) {
    // A failed read counts as no variable K-factor.
    TLP_List list{{efmreport::kTurbineRun, m.MeterPointNumber(), kVariableKParameter, QString()}};
    // The value is looked at only after the read has succeeded, and it must equal exactly 1.
    k.variableKFactor = FormFuncs::tellReadFailure(view->Config()->GetParameterValues(list)) == 0 &&
                        FormFuncs::StringToDouble(list.front().Value) == 1.0;
  }
  return k;
}

std::optional<EfmParameterSection::Choice> arEfmMeterParameters::choose(const clsEfmReport& m) const {
  const auto lists = efmreport::meterParameterLists(kindOf(m));
  if (!lists || lists->empty()) return std::nullopt;
  // The first list fills the main choice; the loop starts at 1 to put the rest into more, which
  // ReportStart appends after the main rows.
  Choice c{lists->front().pointType, m.MeterPointNumber(), lists->front().parameters, {}};
  for (std::size_t i = 1; i < lists->size(); ++i) c.more.push_back({(*lists)[i].pointType, (*lists)[i].parameters});
  return c;
}

// Replaces the value shown for parameter 24 with a text when the turbine run uses a variable
// K-factor. It finds the cell by position, so the rows must still be exactly those of the main
// list, two parameters to a row.
void arEfmMeterParameters::rework(clsEfmReport& m, efmreport::ReportData& rows) {
  if (m.MeterPointType() != efmreport::kTurbineRun) return;
  const efmreport::MeterKind k = kindOf(m);
  if (!k.variableKFactor) return;
  const auto lists = efmreport::meterParameterLists(k);
  if (!lists) return;
  const std::vector<double>& list = lists->front().parameters;
  const auto at = std::find(list.begin(), list.end(), double(kVariableKParameter));
  if (at == list.end()) return;
  const std::size_t index = static_cast<std::size_t>(at - list.begin());
  // A row is name, value, name, value, so index / 2 is the row and index % 2 * 2 + 1 the value
  // cell. Index 13 gives row 6, cell 3; index 16 gives row 8, cell 1. The bound check covers a
  // table shorter than the list.
  if (index / 2 < rows.size()) rows[index / 2][index % 2 * 2 + 1] = QStringLiteral("Variable K-Factor");
}

std::shared_ptr<EfmSection> newEfmMeterParameters() { return std::make_shared<arEfmMeterParameters>(); }
