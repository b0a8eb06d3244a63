// The EFM report's sections: the common parameter-section machinery, the
// system, station, gas composition and input point sections, and the
// sections still to come, printed as their titles.
#include "reports/efm_sections.h"

#include "reports/efm_report_host.h"
#include "runtime/format.h"

#include <array>

namespace {

using efmreport::kMidMeter;
using efmreport::kOlderMeter;
using efmreport::kOrificeRun;
using efmreport::kTurbineRun;

constexpr double kTextPoints = 8.5;

// Parameters from..to, inclusive.
std::vector<double> range(int from, int to) {
  std::vector<double> out;
  for (int p = from; p <= to; ++p) out.push_back(p);
  return out;
}

std::vector<double> joined(std::initializer_list<std::vector<double>> parts) {
  std::vector<double> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

bool isFlagshipRun(qint16 t) { return t == kOrificeRun || t == kTurbineRun; }

// The four fields of a parameter line at their boxes: name and value (right-aligned), twice.
void parameterFields(report::Section& detail, const std::array<QRect, 4>& boxes) {
  const report::Font font{kTextPoints};
  const QString names[] = {QStringLiteral("ParameterName_0"), QStringLiteral("ParameterValue_0"),
                           QStringLiteral("ParameterName_1"), QStringLiteral("ParameterValue_1")};
  for (size_t i = 0; i < boxes.size(); ++i)
    detail.field(names[i], boxes[i], names[i], font, i % 2 ? report::Align::Right : report::Align::Left);
}

}  // namespace

// --- EfmSection -----------------------------------------------------------------

EfmSection::EfmSection(const QString& name, const QString& titleLabel, const QString& title)
    : name_(name), titleLabel_(titleLabel) {
  design.title = name;
  design.singleGroup = true;
  design.pageHeader.height = 0;
  design.groupHeader.name = QStringLiteral("GroupHeader1");
  design.groupHeader.height = 360;
  design.groupHeader.label(titleLabel, {0, 90, 5760, 270}, title, report::Font{kTextPoints, true});
  design.groupFooter.name = QStringLiteral("GroupFooter1");
  design.groupFooter.height = 0;
  design.pageFooter.height = 0;
}

void EfmSection::GrpKeepTogether(int setting) {
  design.groupKeepTogether = static_cast<report::KeepTogether>(std::clamp(setting, 0, 2));
}

QString EfmSection::titleText() const {
  for (const report::Control& c : design.groupHeader.controls)
    if (c.name == titleLabel_) return c.text;
  return {};
}

void EfmSection::setTitle(const QString& text) {
  if (report::Control* c = design.groupHeader.find(titleLabel_)) c->text = text;
}

EfmReportHost* EfmSection::parentEfmReport() const { return dynamic_cast<EfmReportHost*>(parentReport()); }

std::shared_ptr<clsEfmReport> EfmSection::efmReport() const {
  EfmReportHost* parent = parentEfmReport();
  return parent ? parent->hostedModel() : nullptr;
}

// --- the parameter sections ----------------------------------------------------------

EfmParameterSection::EfmParameterSection(const QString& name, const QString& titleLabel, const QString& title,
                                         bool undefinedRow)
    : EfmSection(name, titleLabel, title), undefinedRow_(undefinedRow) {
  design.detail.height = 270;
  parameterFields(design.detail, {QRect{0, 0, 2700, 270}, {2790, 0, 2070, 270}, {5400, 0, 2700, 270}, {8190, 0, 2100, 270}});
}

void EfmParameterSection::ReportStart() {
  efmreport::ReportRow first{};
  if (undefinedRow_) first[0] = QStringLiteral("Undefined");
  reportData_ = efmreport::ReportData{first};
  const std::shared_ptr<clsEfmReport> model = efmReport();
  if (!model) return;
  const std::optional<Choice> c = choose(*model);
  if (!c) return;
  reportData_ = model->GetReportData(c->pointType, c->pointNumber, c->parameters);
  if (reportData_) rework(*model, *reportData_);
  // The rows of the other lists follow, each row as it came; a list the
  // model could not give (it said why) leaves the others printing.
  for (const Choice::More& more : c->more) {
    const std::optional<efmreport::ReportData> rows = model->GetReportData(more.pointType, c->pointNumber, more.parameters);
    if (!rows) continue;
    if (!reportData_) reportData_ = efmreport::ReportData{};
    reportData_->insert(reportData_->end(), rows->begin(), rows->end());
  }
}

void EfmParameterSection::FetchData(bool& eof) {
  if (reportData_ && fetchRow_ >= 0 && static_cast<size_t>(fetchRow_) < reportData_->size()) {
    const efmreport::ReportRow& row = (*reportData_)[static_cast<size_t>(fetchRow_)];
    setField(QStringLiteral("ParameterName_0"), row[0]);
    setField(QStringLiteral("ParameterValue_0"), valueText(row[1]));
    setField(QStringLiteral("ParameterName_1"), row[2]);
    setField(QStringLiteral("ParameterValue_1"), valueText(row[3]));
    eof = false;
  }
  ++fetchRow_;
}

arEfmSystemParameters::arEfmSystemParameters()
    : EfmParameterSection(QStringLiteral("arEfmSystemParameters"), QStringLiteral("Label46"),
                          QStringLiteral("System Parameters"), false) {}

std::optional<EfmParameterSection::Choice> arEfmSystemParameters::choose(const clsEfmReport& m) const {
  const qint16 t = m.MeterPointType();
  if (t == kMidMeter || t == kOlderMeter) return Choice{15, 1, {0, 1, 2, 4, 11, 12, 13, 14, 17, 22, 24}};
  if (isFlagshipRun(t)) return Choice{91, 1, {0, 1, 2, 3, 4, 5, 6, 7, 11, 17, 18, 23}};
  return std::nullopt;
}

arEfmStationParameters::arEfmStationParameters()
    : EfmParameterSection(QStringLiteral("arEfmStationParameters"), QStringLiteral("Label19"),
                          QStringLiteral("General Flow Parameters - Station"), true) {}

std::optional<EfmParameterSection::Choice> arEfmStationParameters::choose(const clsEfmReport& m) const {
  if (isFlagshipRun(m.MeterPointType()) && m.StationNumber() > 0)
    return Choice{112, m.StationNumber(), joined({range(0, 5), range(8, 25), range(46, 61)})};
  return std::nullopt;
}

arEfmGasComposition::arEfmGasComposition()
    : EfmParameterSection(QStringLiteral("arEfmGasComposition"), QStringLiteral("Label46"),
                          QStringLiteral("Gas Composition (Mole %)"), true) {
  // Names at the left of narrower boxes, values right-aligned beside them.
  design.detail.controls.clear();
  parameterFields(design.detail, {QRect{0, 0, 2160, 270}, {2250, 0, 1530, 270}, {5400, 0, 2160, 270}, {7650, 0, 1530, 270}});
}

std::optional<EfmParameterSection::Choice> arEfmGasComposition::choose(const clsEfmReport& m) const {
  const qint16 t = m.MeterPointType();
  if (isFlagshipRun(t) && m.StationNumber() > 0) return Choice{112, m.StationNumber(), joined({range(26, 45), {62}})};
  if (t == kMidMeter || t == kOlderMeter) return Choice{t, m.MeterPointNumber(), range(23, 42)};
  return std::nullopt;
}

QString arEfmGasComposition::valueText(const QString& cell) const {
  double v = 0;
  if (!rt::isNumeric(cell, &v)) return cell;
  return rt::formatNumber(v, QStringLiteral("0.0000"));
}

arEfmInputPointDef::arEfmInputPointDef()
    : EfmParameterSection(QStringLiteral("arEfmInputPointDef"), QStringLiteral("Label46"),
                          QStringLiteral("Input Point Definition"), false) {}

std::optional<EfmParameterSection::Choice> arEfmInputPointDef::choose(const clsEfmReport& m) const {
  const qint16 t = m.MeterPointType();
  const qint16 n = m.MeterPointNumber();
  if (t == kOrificeRun) return Choice{t, n, range(21, 30)};
  if (t == kTurbineRun) return Choice{t, n, range(13, 18)};
  if (t == kMidMeter && m.MeterType() == 0) return Choice{t, n, {46, 44, 47, 45, 48, 51, 49, 52, 50, 53}};
  if (t == kMidMeter && m.MeterType() == 1) return Choice{t, n, {48, 51, 49, 52, 50, 53}};
  if (t == kOlderMeter && m.MeterType() == 0) return Choice{t, n, {44, 50, 45, 49, 46, 51, 47, 52, 48, 53}};
  if (t == kOlderMeter) return Choice{t, n, {46, 51, 47, 52, 48, 53}};
  return std::nullopt;
}

// --- the sections still to come --------------------------------------------------------

namespace {

// The DP input's section names its title by the meter it feeds.
class InputCfgDP final : public EfmTitleSection {
 public:
  InputCfgDP()
      : EfmTitleSection(QStringLiteral("arInputCfg_DP"), QStringLiteral("Label46"),
                        QStringLiteral("Meter Input Point Definition")) {}

 protected:
  void ReportStart() override {
    if (const auto m = efmReport()) {
      const QString title = inputCfgDpTitle(m->MeterPointType(), m->MeterType());
      if (!title.isEmpty()) setTitle(title);
    }
  }
};

// The custom section names the layout it prints.
class EfmReportCustom final : public EfmTitleSection {
 public:
  EfmReportCustom()
      : EfmTitleSection(QStringLiteral("arEfmReportCustom"), QStringLiteral("Label46"), QStringLiteral("Custom Report")) {}

 protected:
  void ReportStart() override {
    if (const auto m = efmReport()) setTitle(QStringLiteral("Custom Report: ") + m->ReportFileName());
  }
};

std::shared_ptr<EfmSection> titled(const char* name, const char* label, const char* title) {
  return std::make_shared<EfmTitleSection>(QString::fromLatin1(name), QString::fromLatin1(label),
                                           QString::fromLatin1(title));
}

}  // namespace

QString inputCfgDpTitle(qint16 t, qint16 meterType) {
  if (t == kOrificeRun || ((t == kMidMeter || t == kOlderMeter) && meterType == 0))
    return QStringLiteral("DP Input Point Definition");
  if (t == kTurbineRun || ((t == kMidMeter || t == kOlderMeter) && meterType == 1))
    return QStringLiteral("Uncorrected Flow Input Point Definition");
  return {};
}

std::shared_ptr<EfmSection> newInputCfgLowDP() {
  return titled("arInputCfg_LowDP", "Label46", "Low DP Input Point Definition");
}
std::shared_ptr<EfmSection> newInputCfgDP() { return std::make_shared<InputCfgDP>(); }
std::shared_ptr<EfmSection> newInputCfgSP() {
  return titled("arInputCfg_SP", "Label46", "Pressure Input Point Definition");
}
std::shared_ptr<EfmSection> newInputCfgTP() {
  return titled("arInputCfg_TP", "Label46", "Temperature Input Point Definition");
}
namespace {

// The history, alarm and event sections keep their whole group together in their layout.
std::shared_ptr<EfmSection> keptTogether(const char* name, const char* title) {
  auto s = titled(name, "Label46", title);
  s->GrpKeepTogether(static_cast<int>(report::KeepTogether::All));
  return s;
}

}  // namespace

std::shared_ptr<EfmSection> newEfmHourlyHistory() { return keptTogether("arEfmHourlyHistory", "Hourly Volume Data"); }
std::shared_ptr<EfmSection> newEfmDailyHistory() { return keptTogether("arEfmDailyHistory", "Daily Volume Data"); }
std::shared_ptr<EfmSection> newEfmReportAlarms() { return keptTogether("arEfmReportAlarms", "Alarm Data"); }
std::shared_ptr<EfmSection> newEfmReportEvents() { return keptTogether("arEfmReportEvents", "Event Data"); }
std::shared_ptr<EfmSection> newEfmReportCustom() { return std::make_shared<EfmReportCustom>(); }
