// The input point parameters of the EFM report: the list of each input
// point type as data, and the model's look-up of the point behind an input.
#include "reports/cls_efm_report.h"

#include "dictionary/device_families.h"
#include "dictionary/tlp_text.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace efmreport {

namespace {

// Both ends of a pair count, so {13, 13} gives the single parameter 13. Pairs are appended in the
// order written, and a pair whose start is above its end adds nothing.
std::vector<double> spans(std::initializer_list<std::pair<int, int>> ranges) {
  std::vector<double> out;
  for (const auto& [from, to] : ranges)
    for (int p = from; p <= to; ++p) out.push_back(p);
  return out;
}

}  // namespace

std::optional<std::vector<double>> inputPointList(qint16 pointType, qint16 kivType, const QString& protocol,
                                                  qint16 inputPoint) {
  // Inputs 1 and 2 are the positions of SpTlp and TpTlp in GetInputPointParameters's list. The
  // meter's own input (0) and the low DP input (3) both take the last return of types 40 and 108.
  const bool sp = inputPoint == 1, tp = inputPoint == 2;
  switch (pointType) {
    case 3: return spans({{0, 18}});
    case 5: {
      // Parameter 20 of a pulse input: not on types 1, 3, 17 and 18, on the 452 from "1.10".
      const bool older = devfamily::lacksPulseParameter20(kivType);
      const bool early452 = devfamily::isSingleBox(kivType) && !rt::versionAtLeast(protocol, QStringLiteral("1.10"));
      // Parameter 4 is left out on every device. A single-box device at "1.10" gets 0 to 3 and 5
      // to 20, one below it stops at 19.
      return spans({{0, 3}, {5, older || early452 ? 19 : 20}});
    }
    case 40:
      if (sp) return spans({{0, 7}, {40, 45}});
      if (tp) return spans({{0, 7}, {46, 51}});
      return spans({{0, 7}, {34, 39}});
    case 103: return spans({{0, 7}, {13, 13}, {17, 18}, {22, 29}, {32, 32}});
    case 105: return spans({{0, 12}, {14, 20}, {23, 23}});
    case 106: return spans({{0, 8}, {14, 14}, {18, 18}, {23, 30}, {33, 33}});
    case 107: return spans({{0, 8}, {10, 16}, {19, 19}});
    case 108:
      if (sp) return spans({{0, 10}, {37, 40}, {43, 43}});
      if (tp) return spans({{0, 10}, {52, 55}, {58, 58}});
      return spans({{0, 10}, {22, 25}, {28, 28}});
    // No list is not an error: the caller then prints the input's TLP text in place of a table.
    default: return std::nullopt;
  }
}

}  // namespace efmreport

std::optional<efmreport::ReportData> clsEfmReport::GetInputPointParameters(qint16 InputPoint) {
  efmreport::ReportData manual{{QStringLiteral("Manual"), QString(), QString(), QString()}};
  try {
    const qint16 t = MeterPointType();
    if (t != efmreport::kOrificeRun && t != efmreport::kTurbineRun && t != efmreport::kMidMeter &&
        t != efmreport::kOlderMeter)
      return std::nullopt;
    // The order is a contract with the sections, which pass plain numbers: 0 meter, 1 SP, 2 TP, 3
    // low DP.
    std::vector<QString> inputs{MeterTlp(), SpTlp(), TpTlp()};
    // An orifice run has a low DP input, a turbine run has none, and the other two kinds have one
    // only with meter type 0. For a turbine run the list keeps three entries, so input 3 fails the
    // range check below and gives no table.
    const bool differential = t == efmreport::kOrificeRun || (t != efmreport::kTurbineRun && MeterType() == 0);
    if (differential) inputs.push_back(LowDpTlp());
    if (InputPoint < 0 || static_cast<std::size_t>(InputPoint) >= inputs.size()) return std::nullopt;
    if (!mParentView) throw rt::Error(rt::kObjectNotSet, QStringLiteral("The report has no view."));
    const QString& text = inputs[static_cast<std::size_t>(InputPoint)];
    const TLPRecord tlp = FormFuncs::ParseTLP(mParentView.get(), text, false);
    // Point type 0 means no point stands behind the input, so the one-row "Manual" table is the
    // answer and no list is looked up.
    if (tlp.PointType == 0) return manual;
    const QString protocol = mParentView->ConfigData() ? mParentView->ConfigData()->KivProtocolVersion : QString();
    const auto list = efmreport::inputPointList(tlp.PointType, mParentView->KivType(), protocol, InputPoint);
    if (!list) {
      manual[0][0] = text;
      return manual;
    }
    return GetReportData(tlp.PointType, tlp.Logical, *list);
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("clsEfmReport: GetInputPointParameters Error"), e, ui::Icon::None);
    return std::nullopt;
  }
}
