// The EFM report's sections: the common parameter-section machinery, the
// system, station, gas composition and input point sections, the input
// point definitions and the alarm and event logs (the custom section is in
// efm_report_custom.cpp).
#include "reports/efm_sections.h"

#include "db/connection.h"
#include "db/statement.h"
#include "reports/efm_report_host.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "ui/interaction.h"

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

// Parts are appended in the order given, without sorting or removing duplicates.
std::vector<double> joined(std::initializer_list<std::vector<double>> parts) {
  std::vector<double> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// These two kinds take their station and gas data from a station point, the other two from the
// meter's own point or not at all.
bool isFlagshipRun(qint16 t) { return t == kOrificeRun || t == kTurbineRun; }

// The four fields of a parameter line at their boxes: name and value (right-aligned), twice.
// A value of several lines (a calculation standard's three) prints them one
// under the other, the line growing with them.
void parameterFields(report::Section& detail, const std::array<QRect, 4>& boxes) {
  const report::Font font{kTextPoints};
  const QString names[] = {QStringLiteral("ParameterName_0"), QStringLiteral("ParameterValue_0"),
                           QStringLiteral("ParameterName_1"), QStringLiteral("ParameterValue_1")};
  // Each name is both the control's name and the field it shows, which is why FetchData can fill
  // the line through setField with the same four names. Odd positions are the values.
  for (size_t i = 0; i < boxes.size(); ++i)
    detail.field(names[i], boxes[i], names[i], font, i % 2 ? report::Align::Right : report::Align::Left).canGrow =
        i % 2 == 1;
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
  // The title control carries the name kept in titleLabel_, which is how titleText and setTitle
  // find it again. A section that removes or renames this label has no title to read or change.
  design.groupHeader.label(titleLabel, {0, 90, 5760, 270}, title, report::Font{kTextPoints, true});
  design.groupFooter.name = QStringLiteral("GroupFooter1");
  design.groupFooter.height = 0;
  design.pageFooter.height = 0;
}

// The setting is clamped before the cast, so an out-of-range number becomes the nearest valid one:
// 7 counts as 2 and -1 as 0.
void EfmSection::GrpKeepTogether(int setting) {
  design.groupKeepTogether = static_cast<report::KeepTogether>(std::clamp(setting, 0, 2));
}

// The title stands in the group header, or in the whole header of a section
// whose groups are days.
QString EfmSection::titleText() const {
  // The group header is searched first and the first match wins. A section without the label in
  // either header gives an empty text.
  for (const report::Section* s : {&design.groupHeader, &design.wholeHeader})
    for (const report::Control& c : s->controls)
      if (c.name == titleLabel_) return c.text;
  return {};
}

// Changes the label in whichever header holds it, in both if both do; without such a label nothing
// happens.
void EfmSection::setTitle(const QString& text) {
  for (report::Section* s : {&design.groupHeader, &design.wholeHeader})
    if (report::Control* c = s->find(titleLabel_)) c->text = text;
}

// Null when the section has no parent report or the parent is not an EfmReportHost, so callers
// must test the result.
EfmReportHost* EfmSection::parentEfmReport() const { return dynamic_cast<EfmReportHost*>(parentReport()); }

// The result is null in two cases, no host or a host without a model, and callers treat them
// alike.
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

// Builds the whole table before any line is fetched: a placeholder row first, then the main list
// in its place, then rework, then the other lists. Derived sections steer it through choose and
// rework.
void EfmParameterSection::ReportStart() {
  // The placeholder stays when there is no model or choose gives nothing, so the section still
  // prints one line: "Undefined" in its first cell if the section asked for that, otherwise blank.
  efmreport::ReportRow first{};
  if (undefinedRow_) first[0] = QStringLiteral("Undefined");
  reportData_ = efmreport::ReportData{first};
  const std::shared_ptr<clsEfmReport> model = efmReport();
  if (!model) return;
  const std::optional<Choice> c = choose(*model);
  if (!c) return;
  // This overwrites the placeholder even when the model gives no table; the section then has no
  // rows unless another list brings some.
  reportData_ = model->GetReportData(c->pointType, c->pointNumber, c->parameters);
  // rework must run before the other lists are appended, because it works out row numbers from the
  // main list alone.
  if (reportData_) rework(*model, *reportData_);
  // The rows of the other lists follow, each row as it came; a list the
  // model could not give (it said why) leaves the others printing.
  for (const Choice::More& more : c->more) {
    const std::optional<efmreport::ReportData> rows = model->GetReportData(more.pointType, c->pointNumber, more.parameters);
    if (!rows) continue;
    // The main list may have failed while this one succeeded, so an empty table is made here for
    // the rows to go into.
    if (!reportData_) reportData_ = efmreport::ReportData{};
    reportData_->insert(reportData_->end(), rows->begin(), rows->end());
  }
}

// Each call fills the fields from one row and moves on. eof is cleared only when a row was set;
// past the last row it is left as it came in, which lets the report end the section.
void EfmParameterSection::FetchData(bool& eof) {
  // The sign is tested before the cast, since a negative row would turn into a huge unsigned
  // number.
  if (reportData_ && fetchRow_ >= 0 && static_cast<size_t>(fetchRow_) < reportData_->size()) {
    const efmreport::ReportRow& row = (*reportData_)[static_cast<size_t>(fetchRow_)];
    setField(QStringLiteral("ParameterName_0"), row[0]);
    // Only the value cells pass through valueText, so a section can reformat values without
    // touching the parameter names.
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

// The system data sits at point number 1 whatever the meter's number is. The meter kind only
// decides between point types 15 and 91 and their lists.
std::optional<EfmParameterSection::Choice> arEfmSystemParameters::choose(const clsEfmReport& m) const {
  const qint16 t = m.MeterPointType();
  if (t == kMidMeter || t == kOlderMeter) return Choice{15, 1, {0, 1, 2, 4, 11, 12, 13, 14, 17, 22, 24}};
  if (isFlagshipRun(t)) return Choice{91, 1, {0, 1, 2, 3, 4, 5, 6, 7, 11, 17, 18, 23}};
  return std::nullopt;
}

arEfmStationParameters::arEfmStationParameters()
    : EfmParameterSection(QStringLiteral("arEfmStationParameters"), QStringLiteral("Label19"),
                          QStringLiteral("General Flow Parameters - Station"), true) {}

// The gaps in the ranges are intended: 26 to 45 and 62 of the same point type are printed by the
// gas composition section. A station number of 0 or less gives no choice, which leaves the
// "Undefined" row.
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
  // The base constructor has already placed four fields under these names. They are cleared first,
  // as otherwise the detail would hold two controls for each name.
  parameterFields(design.detail, {QRect{0, 0, 2160, 270}, {2250, 0, 1530, 270}, {5400, 0, 2160, 270}, {7650, 0, 1530, 270}});
}

// Two sources: the first two kinds read the composition from their station, by station number,
// while the mid and older kinds read it from the meter point itself, by meter number.
std::optional<EfmParameterSection::Choice> arEfmGasComposition::choose(const clsEfmReport& m) const {
  const qint16 t = m.MeterPointType();
  if (isFlagshipRun(t) && m.StationNumber() > 0) return Choice{112, m.StationNumber(), joined({range(26, 45), {62}})};
  if (t == kMidMeter || t == kOlderMeter) return Choice{t, m.MeterPointNumber(), range(23, 42)};
  return std::nullopt;
}

// Numbers get four decimals, so 95.5 prints as 95.5000. A cell that isn't numeric, such as an
// empty one or a text, is passed on unchanged.
QString arEfmGasComposition::valueText(const QString& cell) const {
  double v = 0;
  if (!rt::isNumeric(cell, &v)) return cell;
  return rt::formatNumber(v, QStringLiteral("0.0000"));
}

arEfmInputPointDef::arEfmInputPointDef()
    : EfmParameterSection(QStringLiteral("arEfmInputPointDef"), QStringLiteral("Label46"),
                          QStringLiteral("Input Point Definition"), false) {}

// The mid kind has lists for meter types 0 and 1 only and otherwise keeps the blank placeholder
// row, whereas the older kind uses its short list for every type but 0.
std::optional<EfmParameterSection::Choice> arEfmInputPointDef::choose(const clsEfmReport& m) const {
  const qint16 t = m.MeterPointType();
  const qint16 n = m.MeterPointNumber();
  if (t == kOrificeRun) return Choice{t, n, range(21, 30)};
  if (t == kTurbineRun) return Choice{t, n, range(13, 18)};
  // The order makes the pairs: with two parameters to a line, 46 stands beside 44 and 47 beside
  // 45. Sorting the list would break up the lines.
  if (t == kMidMeter && m.MeterType() == 0) return Choice{t, n, {46, 44, 47, 45, 48, 51, 49, 52, 50, 53}};
  if (t == kMidMeter && m.MeterType() == 1) return Choice{t, n, {48, 51, 49, 52, 50, 53}};
  if (t == kOlderMeter && m.MeterType() == 0) return Choice{t, n, {44, 50, 45, 49, 46, 51, 47, 52, 48, 53}};
  if (t == kOlderMeter) return Choice{t, n, {46, 51, 47, 52, 48, 53}};
  return std::nullopt;
}

// --- the input point definitions ----------------------------------------------------

namespace {

// The configuration of the point behind one input of the meter run, two
// parameters to a line, as the model gives it.
class InputCfgSection : public EfmSection {
 public:
  // inputPoint is the index that GetInputPointParameters expects: 0 meter, 1 SP, 2 TP, 3 low DP.
  InputCfgSection(const QString& name, const QString& titleLabel, const QString& title, qint16 inputPoint)
      : EfmSection(name, titleLabel, title), inputPoint_(inputPoint) {
    if (report::Control* c = design.groupHeader.find(titleLabel)) c->box = {90, 0, 5760, 270};
    design.detail.height = 270;
    parameterFields(design.detail, {QRect{0, 0, 2700, 270}, {2790, 0, 2070, 270}, {5400, 0, 2700, 270}, {8190, 0, 2100, 270}});
  }
  // The table the section prints: none when the model gave none.
  const std::optional<efmreport::ReportData>& parameterTable() const { return table_; }

 protected:
  // heading runs before the model is asked. If it returns false, or there is no model, table_
  // stays empty and the section prints only its heading.
  void ReportStart() override {
    const std::shared_ptr<clsEfmReport> m = efmReport();
    if (!m || !heading(*m)) return;
    table_ = m->GetInputPointParameters(inputPoint_);
  }
  // Sets the heading for the meter; false when the section prints its heading alone.
  virtual bool heading(const clsEfmReport&) { return true; }
  void FetchData(bool& eof) override {
    // Without a table eof is never cleared, so no detail line is filled.
    if (!table_) return;
    if (row_ >= 0 && static_cast<std::size_t>(row_) < table_->size()) {
      const efmreport::ReportRow& r = (*table_)[static_cast<std::size_t>(row_)];
      setField(QStringLiteral("ParameterName_0"), r[0]);
      setField(QStringLiteral("ParameterValue_0"), r[1]);
      setField(QStringLiteral("ParameterName_1"), r[2]);
      setField(QStringLiteral("ParameterValue_1"), r[3]);
      eof = false;
    }
    ++row_;
  }

 private:
  qint16 inputPoint_;
  std::optional<efmreport::ReportData> table_;
  int row_ = 0;
};

// The DP input's section names its heading by the meter it feeds.
class InputCfgDP final : public InputCfgSection {
 public:
  InputCfgDP()
      : InputCfgSection(QStringLiteral("arInputCfg_DP"), QStringLiteral("Header_1"),
                        QStringLiteral("Meter Input Point Definition"), 0) {}

 protected:
  // On an unknown combination the general title from the constructor stays, and returning false
  // keeps the input's table from being fetched.
  bool heading(const clsEfmReport& m) override {
    const QString title = inputCfgDpTitle(m.MeterPointType(), m.MeterType());
    if (title.isEmpty()) return false;
    setTitle(title);
    return true;
  }
};

// --- the alarm and event logs -------------------------------------------------------

struct LogColumn {
  // Caption and value have boxes of their own, as a value may need more room than its caption:
  // "Tag" is 1260 wide over a field of 2610.
  const char* caption;
  int captionLeft, captionWidth;
  const char* field;   // the control
  const char* column;  // the data file's column it shows
  int fieldLeft, fieldWidth;
};

// Every row of one log table of the data file, newest first: the heading
// and column captions above them, on every page the list runs on to.
class EfmLogSection final : public EfmSection {
 public:
  EfmLogSection(const QString& name, const QString& title, const QString& query, int captionsHeight,
                std::initializer_list<LogColumn> columns)
      : EfmSection(name, QStringLiteral("Label46"), title), query_(query) {
    const report::Font bold{kTextPoints, true};
    const report::Font font{kTextPoints};
    report::Section& head = design.groupHeader;
    if (report::Control* c = head.find(QStringLiteral("Label46"))) c->box = {90, 0, 5760, 270};
    // The captions start at 360, under the title, so captionsHeight is added to that: 270 for the
    // events makes a header of 630.
    head.height = 360 + captionsHeight;
    int i = 0;
    for (const LogColumn& c : columns) {
      // The count starts at Label1 and must stay below 46, because the title is the control named
      // Label46 and is looked up by that name.
      head.label(QStringLiteral("Label%1").arg(++i), {c.captionLeft, 360, c.captionWidth, 270},
                 QString::fromLatin1(c.caption), bold);
      design.detail.field(QString::fromLatin1(c.field), {c.fieldLeft, 0, c.fieldWidth, 270},
                          QString::fromLatin1(c.column), font);
    }
    design.detail.height = 270;
    design.repeatGroupHeader = true;
    GrpKeepTogether(static_cast<int>(report::KeepTogether::All));
  }

 protected:
  void ReportStart() override {
    // An empty record set goes in first, so that a failure below leaves a list without rows.
    design.records = report::Records(QStringList{QStringLiteral("-")});
    try {
      const std::shared_ptr<clsEfmReport> m = efmReport();
      // A missing model and a missing connection both become an error here, which the catch below
      // reports.
      if (!m || !m->DbConnection()) throw rt::Error(rt::kObjectNotSet, QStringLiteral("The report has no open data file."));
      db::Statement q(*m->DbConnection(), query_);
      QStringList fields;
      // The field names come from the query's own result, so the detail's controls find their
      // values by column name and not by position.
      for (int c = 0; c < q.columnCount(); ++c) fields << q.columnName(c);
      report::Records records(fields);
      while (q.step()) {
        QStringList row;
        for (int c = 0; c < q.columnCount(); ++c) {
          const db::Value v = q.column(c);
          // A null becomes an empty text, which keeps the row's cells in line with the field
          // names.
          row << (v.isNull() ? QString() : v.toString());
        }
        records.add(std::move(row));
      }
      // The rows are collected in a local set and handed over only once all are read. An error
      // halfway drops the ones already read and leaves the empty set in place.
      design.records = std::move(records);
    } catch (const rt::Error& e) {
      // The list ends here; the report goes on with its other sections.
      ui::reportError(Name() + QStringLiteral(":ActiveReport_ReportStart Error "), e, ui::Icon::None);
    }
  }

 private:
  QString query_;
};

}  // namespace

// Orifice and turbine runs ignore the meter type; the other two kinds are decided by it. For a mid
// or older meter of another type the empty result tells InputCfgDP to print its heading alone.
QString inputCfgDpTitle(qint16 t, qint16 meterType) {
  if (t == kOrificeRun || ((t == kMidMeter || t == kOlderMeter) && meterType == 0))
    return QStringLiteral("DP Input Point Definition");
  if (t == kTurbineRun || ((t == kMidMeter || t == kOlderMeter) && meterType == 1))
    return QStringLiteral("Uncorrected Flow Input Point Definition");
  return {};
}

// Input 3 exists only for differential meters. For the others the model returns no table and just
// the heading is printed.
std::shared_ptr<EfmSection> newInputCfgLowDP() {
  return std::make_shared<InputCfgSection>(QStringLiteral("arInputCfg_LowDP"), QStringLiteral("Label46"),
                                           QStringLiteral("Low DP Input Point Definition"), 3);
}
std::shared_ptr<EfmSection> newInputCfgDP() { return std::make_shared<InputCfgDP>(); }
std::shared_ptr<EfmSection> newInputCfgSP() {
  return std::make_shared<InputCfgSection>(QStringLiteral("arInputCfg_SP"), QStringLiteral("Label46"),
                                           QStringLiteral("Pressure Input Point Definition"), 1);
}
std::shared_ptr<EfmSection> newInputCfgTP() {
  return std::make_shared<InputCfgSection>(QStringLiteral("arInputCfg_TP"), QStringLiteral("Label46"),
                                           QStringLiteral("Temperature Input Point Definition"), 2);
}

// Sorting uses AlarmTimeRaw while the AlarmTime column is shown, so the order does not depend on
// how the time is written.
std::shared_ptr<EfmSection> newEfmReportAlarms() {
  return std::make_shared<EfmLogSection>(
      QStringLiteral("arEfmReportAlarms"), QStringLiteral("Alarms"),
      QStringLiteral("SELECT * FROM tAlarms ORDER BY AlarmTimeRaw DESC;"), 255,
      std::initializer_list<LogColumn>{{"Date/Time", 90, 1080, "AlarmTime", "AlarmTime", 90, 1800},
                                       {"Tag", 1890, 1260, "Tag", "Tag", 1890, 2610},
                                       {"Set/Clear", 4500, 900, "SetClear", "SetClear", 4500, 1530},
                                       {"Value", 6030, 1260, "Value", "Value", 6030, 1620},
                                       {"Description", 7650, 2250, "Description", "Description", 7650, 2790}});
}

// Works as the alarm log does, with six columns. The control OperatorID shows the column
// OperatorId: the two names differ in case, and the second must match the data file's column.
std::shared_ptr<EfmSection> newEfmReportEvents() {
  return std::make_shared<EfmLogSection>(
      QStringLiteral("arEfmReportEvents"), QStringLiteral("Events"),
      QStringLiteral("SELECT * FROM tEvents ORDER BY EventTimeRaw DESC;"), 270,
      std::initializer_list<LogColumn>{{"Date/Time", 90, 1080, "EventTime", "EventTime", 90, 1800},
                                       {"Type", 1890, 1260, "Type", "Type", 1890, 1800},
                                       {"ID", 3690, 270, "OperatorID", "OperatorId", 3690, 540},
                                       {"Old Value", 4320, 1260, "OldValue", "OldValue", 4320, 1710},
                                       {"New Value", 6030, 1170, "NewValue", "NewValue", 6030, 1710},
                                       {"Description", 7740, 2250, "Description", "Description", 7740, 2790}});
}

