// The printed alarm and event logs, fetched row by row from the window's grid.
#include "logview/log_reports.h"

#include "logview/log_view_window.h"
#include "report/report_preview.h"
#include "ui/controls.h"
#include "ui/grid.h"

namespace logreport {
namespace {

struct Column {
  const char* field;  // the detail line's text box
  const char* heading;
  int gridColumn;
  int width;      // twips
  int left = -1;  // twips; -1: right after the column before
};

// Where the page header puts its lines (twips).
struct HeaderLayout {
  int height = 1000;
  int titleTop = 0;
  int uploadTop = 300;
  int headingTop = 700;
  int detailHeight = 260;
  int pageLeft = -1;  // "Page": -1 at the right edge
  int gap = 60;       // between a column and the next
};

// Page header: the title and upload lines, the page counter, the headings;
// one detail line per data row of the grid.
report::Report logReport(const LogViewWindow& form, const QString& title, const std::vector<Column>& columns,
                         const QString& firstHeading, const QString& titleLine, const HeaderLayout& at = {}) {
  report::Report r;
  r.title = title;
  const report::Font text{8.5};
  const report::Font bold{8.5, true};
  const int width = r.paper.width() - 2 * r.margin;
  const int page = at.pageLeft >= 0 ? at.pageLeft : width - 1500;
  r.pageHeader.height = at.height;
  r.pageHeader.label(QStringLiteral("lblTitle"), {0, at.titleTop, page - 100, 270}, titleLine, {10, true});
  r.pageHeader.label(QStringLiteral("lblUpload"), {0, at.uploadTop, page - 100, 270}, form.label(1).Caption(), text);
  r.pageHeader.label(QStringLiteral("lblPage"), {page, at.titleTop, 450, 270}, QStringLiteral("Page"), text);
  r.pageHeader.pageNumber(QStringLiteral("fldPage"), {page + 450, at.titleTop, 360, 270}, text, report::Align::Center);
  r.pageHeader.label(QStringLiteral("lblOf"), {page + 810, at.titleTop, 270, 270}, QStringLiteral("of"), text);
  r.pageHeader.pageCount(QStringLiteral("fldPages"), {page + 1080, at.titleTop, 420, 270}, text, report::Align::Center);
  r.detail.height = at.detailHeight;
  QStringList fields;
  int x = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    if (c.left >= 0) x = c.left;
    const QString heading = i == 0 ? firstHeading : QString::fromLatin1(c.heading);
    r.pageHeader.label(QStringLiteral("lbl") + QString::fromLatin1(c.field), {x, at.headingTop, c.width - at.gap, 270},
                       heading, bold);
    r.detail.field(QString::fromLatin1(c.field), {x, 0, c.width - at.gap, at.detailHeight - 10},
                   QString::fromLatin1(c.field), text);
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
  return logReport(form, QStringLiteral("VANTREL Alarms"), columns, QStringLiteral("Alarm"), form.label(0).Caption());
}

report::Report arPrintEvents(const LogViewWindow& form, bool isMeasurementCanadaLog) {
  // Each column under its title; a column's text ends a little before the next begins.
  static const std::vector<Column> columns = {
      {"txtEventIndex", "Event", 0, 540, 0},        {"txtEventTime", "Date/Time", 2, 1800, 630},
      {"txtType", "Type", 3, 1890, 2430},           {"txtOperatorID", "ID", 4, 450, 4320},
      {"txtOldValue", "Old Value", 5, 1620, 4770},  {"txtNewValue", "New Value", 6, 1620, 6390},
      {"txtDescription", "Description", 7, 2790, 8010},
  };
  HeaderLayout at;
  at.height = 1305;
  at.titleTop = 180;
  at.uploadTop = 450;
  at.headingTop = 990;
  at.detailHeight = 270;
  at.pageLeft = 9000;
  at.gap = 0;
  // The first line is the window's caption, the second its upload line.
  return logReport(form, QStringLiteral("Vantrel Events"), columns,
                   isMeasurementCanadaLog ? QStringLiteral("Seq #") : QStringLiteral("Event"), form.Caption(), at);
}

void showReport(const report::Report& r, const LogViewWindow& form) {
  report::showPreview(report::layout(r), QStringLiteral("Print Preview - ") + form.Caption());
}

}  // namespace logreport
