// The printed alarm and event logs, fetched row by row from the window's grid.
#include "history/log_reports.h"

#include "history/log_view_window.h"
#include "report/report_preview.h"
#include "ui/controls.h"
#include "ui/grid.h"

namespace logreport {
namespace {

struct Column {
  const char* field;  // the detail line's text box
  const char* heading;
  int gridColumn;
  int width;  // twips
};

// Page header: the title and upload lines, the page counter, the headings;
// one detail line per data row of the grid.
report::Report logReport(const LogViewWindow& form, const QString& title, const std::vector<Column>& columns,
                         const QString& firstHeading) {
  report::Report r;
  r.title = title;
  const report::Font text{8.5};
  const report::Font bold{8.5, true};
  const int width = r.paper.width() - 2 * r.margin;
  r.pageHeader.height = 1000;
  r.pageHeader.label(QStringLiteral("lblTitle"), {0, 0, width - 1600, 270}, form.label(0).Caption(), {10, true});
  r.pageHeader.label(QStringLiteral("lblUpload"), {0, 300, width - 1600, 270}, form.label(1).Caption(), text);
  r.pageHeader.label(QStringLiteral("lblPage"), {width - 1500, 0, 450, 270}, QStringLiteral("Page"), text);
  r.pageHeader.pageNumber(QStringLiteral("fldPage"), {width - 1050, 0, 300, 270}, text, report::Align::Center);
  r.pageHeader.label(QStringLiteral("lblOf"), {width - 750, 0, 300, 270}, QStringLiteral("of"), text);
  r.pageHeader.pageCount(QStringLiteral("fldPages"), {width - 450, 0, 450, 270}, text, report::Align::Center);
  r.detail.height = 260;
  QStringList fields;
  int x = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    const QString heading = i == 0 ? firstHeading : QString::fromLatin1(c.heading);
    r.pageHeader.label(QStringLiteral("lbl") + QString::fromLatin1(c.field), {x, 700, c.width - 60, 270}, heading, bold);
    r.detail.field(QString::fromLatin1(c.field), {x, 0, c.width - 60, 250}, QString::fromLatin1(c.field), text);
    fields << QString::fromLatin1(c.field);
    x += c.width;
  }
  // The rows as the grid shows them, fetched one by one.
  const ui::Grid& grid = form.grid();
  int counter = 0;
  r.records = report::Records::fetch(fields, [&](QStringList& row) {
    if (counter >= grid.Rows() - 1) return false;
    ++counter;
    for (const Column& c : columns) row << grid.TextMatrix(counter, c.gridColumn);
    return true;
  });
  return r;
}

}  // namespace

report::Report arPrintAlarms(const LogViewWindow& form) {
  static const std::vector<Column> columns = {
      {"txtAlarmIndex", "Alarm", 0, 700},   {"txtAlarmTime", "Date/Time", 2, 1800}, {"txtTag", "Tag", 3, 2600},
      {"txtSetClear", "Set/Clear", 4, 1100}, {"txtValue", "Value", 5, 1300},       {"txtDescription", "Description", 6, 3300},
  };
  return logReport(form, QStringLiteral("VANTREL Alarms"), columns, QStringLiteral("Alarm"));
}

report::Report arPrintEvents(const LogViewWindow& form, bool isMeasurementCanadaLog) {
  static const std::vector<Column> columns = {
      {"txtEventIndex", "Event", 0, 700},   {"txtEventTime", "Date/Time", 2, 1800},
      {"txtType", "Type", 3, 2300},         {"txtOperatorId", "ID", 4, 600},
      {"txtOldValue", "Old Value", 5, 1400}, {"txtNewValue", "New Value", 6, 1400},
      {"txtDescription", "Description", 7, 2600},
  };
  return logReport(form, QStringLiteral("VANTREL Events"), columns,
                   isMeasurementCanadaLog ? QStringLiteral("Seq #") : QStringLiteral("Event"));
}

void showReport(const report::Report& r, const LogViewWindow& form) {
  report::showPreview(report::layout(r), QStringLiteral("Print Preview - ") + form.Caption());
}

}  // namespace logreport
