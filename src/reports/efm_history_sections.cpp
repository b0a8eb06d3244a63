// The daily and the hourly history sections of the EFM report: the column
// set of the meter, the history rows of the report period read from the EFM
// data file on the model's connection, and the table printed from the
// records the column model gives. The daily table ends in one totals row;
// the hourly one is grouped by contract day, each day ending in its sums.
#include "reports/efm_sections.h"

#include "db/connection.h"
#include "dictionary/value_descriptions.h"
#include "reports/efm_history_columns.h"
#include "reports/efm_report_host.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "views/views.h"

#include "dictionary/device_types.h"

namespace {

using namespace efmreport;

constexpr double kTextPoints = 8.5;

// Where the columns stand, in twips: headings, their underlines, values and totals.
struct ColumnPlaces {
  int valueLeft[kValueColumns];
  int valueWidth[kValueColumns];
  int totalLeft[kValueColumns];
  int totalWidth[kValueColumns];
};

const int kHeaderLeft[9] = {0, 1440, 2520, 3690, 4860, 6030, 7200, 8370, 9630};
const int kHeaderWidth[9] = {1440, 900, 990, 990, 990, 990, 990, 990, 990};
const int kUnderlineFrom[9] = {0, 1440, 2520, 3690, 4860, 6030, 7200, 8370, 9630};
const int kUnderlineTo[9] = {1260, 2340, 3510, 4680, 5850, 7020, 8190, 9360, 10620};

const ColumnPlaces kDailyPlaces{{1350, 2430, 3600, 4770, 5940, 7110, 8280, 9450},
                                {990, 1080, 1080, 1080, 1080, 1080, 1080, 1170},
                                {1260, 2340, 3510, 4860, 5850, 7020, 8190, 9360},
                                {1080, 1170, 1170, 1170, 1170, 1170, 1170, 1260}};
const ColumnPlaces kHourlyPlaces{{1350, 2340, 3510, 4680, 5850, 7020, 8190, 9360},
                                 {990, 1170, 1170, 1170, 1170, 1170, 1170, 1260},
                                 {1260, 2340, 3510, 4860, 5850, 7020, 8190, 9360},
                                 {1080, 1170, 1170, 1170, 1170, 1170, 1170, 1260}};

QString valueName(int k) { return QStringLiteral("Value_%1").arg(k + 1); }
QString totalName(int k) { return QStringLiteral("Total_%1").arg(k + 1); }
QString headerName(int i) { return QStringLiteral("Header_%1").arg(i); }
QString underlineName(int i) { return i == 0 ? QStringLiteral("Line10") : QStringLiteral("Line%1").arg(i); }

// The history table of one section: the layout of both kinds, and the
// report start they share up to the rows.
class EfmHistorySection : public EfmSection {
 public:
  EfmHistorySection(const QString& name, const QString& titleLabel, const QString& title, bool hourly)
      : EfmSection(name, titleLabel, title), hourly_(hourly) {
    const report::Font font{kTextPoints};
    report::Section head = design.groupHeader;
    head.height = 360 + 720;
    for (int i = 0; i < 9; ++i) {
      head.label(headerName(i), {kHeaderLeft[i], 360, kHeaderWidth[i], 630}, QString(), font,
                 i == 0 ? report::Align::Left : report::Align::Center);
      head.rule(underlineName(i), {kUnderlineFrom[i], 360 + 630}, {kUnderlineTo[i], 360 + 630});
    }
    const ColumnPlaces& at = hourly ? kHourlyPlaces : kDailyPlaces;
    design.detail.name = QStringLiteral("Detail");
    design.detail.height = 270;
    design.detail.field(QStringLiteral("txtTimeStamp"), {0, 0, 1440, 270}, QStringLiteral("TimeStamp"), font);
    report::Section foot;
    foot.name = hourly ? QStringLiteral("GroupFooter3") : QStringLiteral("GroupFooter2");
    foot.height = hourly ? 615 : 480;
    foot.rule(QStringLiteral("Line0"), {0, 90}, {10710, 90});
    foot.label(QStringLiteral("Label1"), {180, 180, 900, 270}, QStringLiteral("Total"), font);
    for (int k = 0; k < kValueColumns; ++k) {
      const QString layoutFormat = k == 0 ? QStringLiteral("0.0") : k < 6 ? QStringLiteral("0.00") : QStringLiteral("0.000");
      report::Control& v = design.detail.field(valueName(k), {at.valueLeft[k], 0, at.valueWidth[k], 270}, valueName(k),
                                               font, report::Align::Right);
      v.format = layoutFormat;
      report::Control& t = foot.field(totalName(k), {at.totalLeft[k], 180, at.totalWidth[k], 270}, valueName(k), font,
                                      report::Align::Right);
      t.format = layoutFormat;
      t.sumOverGroup = true;
      // The averages have no total.
      t.visible = k < 2 || k > 4;
    }
    if (hourly) {
      design.singleGroup = false;
      design.wholeHeader = head;
      design.repeatWholeHeader = true;
      design.groupHeader = report::Section{QStringLiteral("GroupHeader3")};
      design.groupKey = QStringList{QStringLiteral("DayNumber")};
      design.groupFooter = foot;
    } else {
      design.groupHeader = head;
      design.repeatGroupHeader = true;
      design.groupFooter = foot;
    }
    // The whole table is kept on a page where it fits one.
    GrpKeepTogether(static_cast<int>(report::KeepTogether::All));
  }

 protected:
  void ReportStart() override {
    // Until the table is known: the daily table one empty row, the hourly none.
    design.records = hourly_ ? hourlyRecords({}, 0) : dailyRecords(dailyTable({}, {}));
    design.wholeFooter.controls.clear();
    design.wholeFooter.height = 0;
    try {
      const std::shared_ptr<clsEfmReport> model = efmReport();
      if (!model) throw rt::Error(rt::kObjectNotSet, QStringLiteral("The section is in no EFM report."));
      clsEfmReport& m = *model;
      const HistoryMeter meter = meterOf(m);
      const HistoryColumnSet columns = historyColumns(meter);
      // A custom column set starts from every column hidden, then shows the
      // design's headings.
      if (columns.known && columns.custom) HideAllColumns();
      applyHeadings(columns);
      if (!columns.known) return;
      const int h = hourly_ ? contractDayOffset(m.ContractHour(), m.ReportPeriodSort()) : 0;
      const auto [start, end] = hourly_ ? hourlyPeriod(m.ReportPeriodStart(), m.ReportPeriodEnd(), h)
                                        : dailyPeriod(m.ReportPeriodStart(), m.ReportPeriodEnd(), m.ContractHour());
      if (!m.DbConnection()) throw rt::Error(rt::kObjectNotSet, QStringLiteral("The report has no open data file."));
      QStringList unread;
      const std::vector<HistoryRow> rows = readHistoryRows(
          *m.DbConnection(), hourly_ ? historytype::kPeriodic : historytype::kDaily, columns.segment, start, end, &unread);
      const HistoryTable table = hourly_ ? hourlyTable(columns, rows) : dailyTable(columns, rows);
      addNote(unread, holdsOutOfRange(table));
      for (int k = 0; k < kValueColumns; ++k) {
        design.detail.find(valueName(k))->format = table.formats[k];
        design.groupFooter.find(totalName(k))->format = table.formats[k];
      }
      for (int k = 0; k < kValueColumns; ++k)
        if (columns.custom ? table.customTotals[k] : columns.totalled(k)) ShowColumnTotal(k);
        else if (!columns.custom) design.groupFooter.find(totalName(k))->visible = false;
      if (columns.custom) ShowColumns(columns.customColumns);
      design.records = hourly_ ? hourlyRecords(table, h) : dailyRecords(table);
    } catch (const rt::Error& e) {
      ui::reportError(Name() + QStringLiteral(":ActiveReport_ReportStart Error "), e,
                      hourly_ ? ui::Icon::Warning : ui::Icon::None);
    }
  }

 private:
  // What the table leaves out says so under it: the entries whose time
  // stamp could not be read (not in the table or its totals), and the mark
  // of a value a single cannot hold (in no total).
  void addNote(const QStringList& unread, bool outOfRange) {
    QStringList lines;
    if (!unread.isEmpty()) {
      QStringList shown = unread.mid(0, kNamedStamps);
      for (QString& t : shown) t = t.isEmpty() ? QStringLiteral("(empty)") : QLatin1Char('"') + t + QLatin1Char('"');
      QString line = QStringLiteral("Not in this table or its totals: %1 %2 whose time stamp could not be read (%3%4).")
                         .arg(unread.size())
                         .arg(unread.size() == 1 ? QStringLiteral("entry") : QStringLiteral("entries"))
                         .arg(shown.join(QStringLiteral(", ")))
                         .arg(unread.size() > kNamedStamps ? QStringLiteral(", ...") : QString());
      lines << line;
    }
    if (outOfRange)
      lines << kValueOutOfRange +
                   QStringLiteral(": the file holds a value beyond the range of the device's numbers there; it counts "
                                  "in no total.");
    if (lines.isEmpty()) return;
    report::Section& note = design.wholeFooter;
    note.controls.clear();
    note.height = 300;
    report::Control& text = note.label(QStringLiteral("lblNote"), {0, 60, 10620, 240}, lines.join(QLatin1Char('\n')),
                                       report::Font{kTextPoints});
    text.canGrow = true;
  }
  static constexpr int kNamedStamps = 10;

  // The meter as the column model reads it: the model's members and the
  // unit captions of the report's view.
  HistoryMeter meterOf(clsEfmReport& m) const {
    HistoryMeter meter;
    meter.meterPointType = m.MeterPointType();
    meter.meterType = m.MeterType();
    meter.meterInputType = m.MeterInputType();
    meter.meterPointNumber = m.MeterPointNumber();
    meter.stationNumber = m.StationNumber();
    meter.historySegment = m.HistorySegment();
    meter.stationUnits = m.StationUnits();
    std::shared_ptr<clsView> view = parentEfmReport() ? parentEfmReport()->hostView() : nullptr;
    if (!view) view = m.mParentView;
    if (!view) throw rt::Error(rt::kObjectNotSet, QStringLiteral("The report has no view."));
    meter.kivType = view->KivType();
    QString volume, energy;
    DbSupport::GetVolumeAndEnergyUnits(view.get(), m.StationUnits(), m.UnitsType(), volume, energy);
    meter.volumeCaption = volume;
    meter.energyCaption = energy;
    meter.pulseVolumeCaption = volume.isEmpty() ? (m.StationUnits() == 0 ? QStringLiteral("MCF") : QStringLiteral("kM3"))
                                                : volume;
    DbSupport::GetVolumeUnits(view.get(), m.StationUnits(), m.PulseInputUnits(), meter.pulseVolumeCaption);
    // Only a linear meter's columns name its pulse input.
    const bool linear = m.MeterType() == 1 && ((m.MeterPointType() == kMidMeter && devfamily::isMarlix237(meter.kivType)) ||
                                                m.MeterPointType() == kOlderMeter);
    if (linear) {
      QString tlp = m.MeterTlp();
      meter.meterTlp = FormFuncs::ParseTLPOrThrow(view.get(), tlp, false);
    }
    meter.custom = m.IsCustomReport();
    auto texts = [](const QVariantList& list) -> std::optional<QStringList> {
      if (list.isEmpty()) return std::nullopt;
      QStringList out;
      for (const QVariant& v : list) out << v.toString();
      return out;
    };
    meter.archivePoints = texts(m.ArchivePoint());
    meter.columnHeaders = texts(m.ColumnHeader());
    return meter;
  }

  report::Section& head() { return hourly_ ? design.wholeHeader : design.groupHeader; }

  void applyHeadings(const HistoryColumnSet& columns) {
    for (int i = 0; i < 9; ++i) {
      report::Control* h = head().find(headerName(i));
      h->text = columns.headers[i];
      h->visible = columns.headerShown[i];
    }
  }

  // The custom column set starts with every value column hidden.
  void HideAllColumns() {
    for (int k = 0; k < kValueColumns; ++k) {
      report::Control* h = head().find(headerName(k + 1));
      h->text.clear();
      h->visible = false;
      head().find(underlineName(k + 1))->visible = false;
      design.detail.find(valueName(k))->visible = false;
      design.groupFooter.find(totalName(k))->visible = false;
    }
    if (hourly_) {
      setTitle(QStringLiteral("Archive Data"));
      GrpKeepTogether(0);
    }
  }
  void ShowColumns(int count) {
    for (int k = 0; k < std::min(count, kValueColumns); ++k) {
      design.detail.find(valueName(k))->visible = true;
      head().find(underlineName(k + 1))->visible = true;
    }
  }
  // `column` from 0.
  void ShowColumnTotal(int column) {
    if (column < 0 || column >= kValueColumns) return;
    design.groupFooter.find(totalName(column))->visible = true;
  }

  bool hourly_;
};

}  // namespace

std::shared_ptr<EfmSection> newEfmHourlyHistory() {
  return std::make_shared<EfmHistorySection>(QStringLiteral("arEfmHourlyHistory"), QStringLiteral("lbGroupHeader1"),
                                             QStringLiteral("Periodic Volume Report"), true);
}

std::shared_ptr<EfmSection> newEfmDailyHistory() {
  return std::make_shared<EfmHistorySection>(QStringLiteral("arEfmDailyHistory"), QStringLiteral("Label46"),
                                             QStringLiteral("Daily Volume Report"), false);
}
