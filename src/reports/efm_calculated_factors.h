// The EFM report's calculated factors section: the meter's factors by meter
// point type and meter type, with the S line of linear meters and the AGA-3
// factors of the older series' differential-pressure meters reworked after
// the model delivered them.
#pragma once

#include "reports/efm_sections.h"

namespace efmreport {

// The point type and parameters the section prints for a meter kind; none
// for a meter point type without a list.
struct FactorList {
  qint16 pointType = 0;
  std::vector<double> parameters;
  // The line (from 0) of a linear meter's S, -1 for none.
  int sLine = -1;
  // A differential-pressure meter of the older series: its AGA-3 factors.
  bool aga3 = false;
};
std::optional<FactorList> calculatedFactorList(qint16 meterPointType, qint16 meterType);

// The S line: named "S", its value the square of the number it held (as a
// single-precision number, up to seven significant digits); a value that is
// no number stays. Nothing for a line the rows lack.
void reworkS(ReportData& rows, int line);
// The AGA-3 factors: under the 1985 calculation four factors take the
// names of that edition; otherwise (1992, or 0) two values come from point
// type 42's parameters 26 and 24 (`extra`: its one row, none when that read
// failed). Rows the data lacks are left alone.
void reworkAga3(ReportData& rows, qint16 aga3CalcVersion, const std::optional<ReportData>& extra);

}  // namespace efmreport

class arEfmCalculatedFactors final : public EfmParameterSection {
 public:
  arEfmCalculatedFactors();
  std::optional<Choice> choose(const clsEfmReport& model) const override;

 protected:
  void rework(clsEfmReport& model, efmreport::ReportData& rows) override;
};
