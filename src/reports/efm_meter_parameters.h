// The EFM report's "General Flow Parameters - Meter" section: the meter's
// configuration parameters by meter point type, meter type, device type,
// protocol version, Coriolis meter, input type and variable K-factor; the
// mid and older series' meters follow theirs with a second point's list.
#pragma once

#include "reports/efm_sections.h"

namespace efmreport {

// What chooses a meter's lists.
struct MeterKind {
  qint16 meterPointType = 0;
  qint16 meterType = 0;
  qint16 kivType = 0;
  QString protocolVersion;
  bool coriolis = false;
  qint16 inputType = 0;
  // A turbine meter run whose parameter 24 reads 1.
  bool variableKFactor = false;
};

struct ParameterList {
  qint16 pointType = 0;
  std::vector<double> parameters;
};

// The meter's list, then the second point's where the kind has one; none
// for a kind without a list.
std::optional<std::vector<ParameterList>> meterParameterLists(const MeterKind& kind);

}  // namespace efmreport

class arEfmMeterParameters final : public EfmParameterSection {
 public:
  arEfmMeterParameters();
  std::optional<Choice> choose(const clsEfmReport& model) const override;

 protected:
  void rework(clsEfmReport& model, efmreport::ReportData& rows) override;

 private:
  efmreport::MeterKind kindOf(const clsEfmReport& model) const;
};
