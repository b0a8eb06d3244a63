// The calculated factors section: its lists as data, in the order of the
// meter kinds, and the reworks of the S and AGA-3 factor lines.
#include "reports/efm_calculated_factors.h"

#include "runtime/format.h"

namespace efmreport {

namespace {

// Meter point type, meter type (-1 any), point type, parameters in printing order, S line, AGA-3.
struct Row {
  qint16 meterPointType;
  qint16 meterType;
  qint16 pointType;
  std::vector<double> parameters;
  int sLine;
  bool aga3;
};

const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {kOrificeRun, -1, 114, {2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 15, 16, 18, 19, 20, 21, 22, 29, 30, 31, 32}, -1, false},
      {kTurbineRun, -1, 116, {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 22, 23, 24, 25, 27, 28, 29, 30}, -1, false},
      {kMidMeter, 0, 47, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                          15, 16, 24, 26, 25, 32, 33, 36, 37, 38, 39, 46, 47, 48, 49}, -1, false},
      {kMidMeter, 1, 47, {0, 1, 2, 3, 36, 46, 37, 47, 38, 48, 39, 49, 5, 7, 8, 9, 12, 13, 14, 15, 16, 24, 32, 25}, 8, false},
      {kOlderMeter, 0, 10, {3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20}, -1, true},
      {kOlderMeter, -1, 10, {3, 4, 5, 6, 7, 8, 12, 18, 14, 19, 15, 10}, 5, false},
  };
  return table;
}

bool hasCell(const ReportData& data, int line, int column) {
  return line >= 0 && static_cast<std::size_t>(line) < data.size() && column >= 0 && column < 4;
}

}  // namespace

std::optional<FactorList> calculatedFactorList(qint16 meterPointType, qint16 meterType) {
  for (const Row& r : rows())
    if (r.meterPointType == meterPointType && (r.meterType < 0 || r.meterType == meterType))
      return FactorList{r.pointType, r.parameters, r.sLine, r.aga3};
  return std::nullopt;
}

void reworkS(ReportData& data, int line) {
  if (!hasCell(data, line, 1)) return;
  ReportRow& row = data[static_cast<std::size_t>(line)];
  row[0] = QStringLiteral("S");
  double v = 0;
  if (!rt::isNumeric(row[1], &v)) return;
  const float square = static_cast<float>(v * v);
  row[1] = QString::number(static_cast<double>(square), 'g', 7);
}

void reworkAga3(ReportData& data, qint16 aga3CalcVersion, const std::optional<ReportData>& extra) {
  if (aga3CalcVersion == 1985) {
    // Line and column of each factor, and the name the 1985 edition gives it.
    const struct {
      int line, column;
      const char* name;
    } renamed[] = {{3, 2, "C'"}, {4, 2, "Fr"}, {6, 2, "Fb"}, {8, 0, "Fa"}};
    for (const auto& r : renamed)
      if (hasCell(data, r.line, r.column))
        data[static_cast<std::size_t>(r.line)][static_cast<std::size_t>(r.column)] = QString::fromLatin1(r.name);
    return;
  }
  if (!extra || extra->empty()) return;
  const ReportRow& factors = extra->front();
  // Parameter 13 (line 4, right) takes point type 42's parameter 26, parameter 20 (line 8, left) its 24.
  if (hasCell(data, 4, 3)) data[4][3] = factors[3];
  if (hasCell(data, 8, 1)) data[8][1] = factors[1];
}

}  // namespace efmreport

arEfmCalculatedFactors::arEfmCalculatedFactors()
    : EfmParameterSection(QStringLiteral("arEfmCalculatedFactors"), QStringLiteral("Label46"),
                          QStringLiteral("Calculated Factors"), false) {}

std::optional<EfmParameterSection::Choice> arEfmCalculatedFactors::choose(const clsEfmReport& m) const {
  const auto list = efmreport::calculatedFactorList(m.MeterPointType(), m.MeterType());
  if (!list) return std::nullopt;
  return Choice{list->pointType, m.MeterPointNumber(), list->parameters};
}

void arEfmCalculatedFactors::rework(clsEfmReport& m, efmreport::ReportData& data) {
  const auto list = efmreport::calculatedFactorList(m.MeterPointType(), m.MeterType());
  if (!list) return;
  if (list->sLine >= 0) efmreport::reworkS(data, list->sLine);
  if (list->aga3) {
    // The two factors of point type 42 stand in for the 1992 edition's values.
    const std::optional<efmreport::ReportData> extra =
        m.AGA3CalcVersion() == 1985 ? std::nullopt : m.GetReportData(42, m.MeterPointNumber(), {24, 26});
    efmreport::reworkAga3(data, m.AGA3CalcVersion(), extra);
  }
}

std::shared_ptr<EfmSection> newEfmCalculatedFactors() { return std::make_shared<arEfmCalculatedFactors>(); }
