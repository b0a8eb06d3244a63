// The fixture report of the report tests: two-column parameter lines grouped
// by point on a short page (three pages), page numbers, a check box, a
// frame, texts outside ASCII and HTML's own characters.
#pragma once

#include "report/report.h"

#include <QFile>

namespace reporttest {

using report::Align;
using report::Font;

// A short page, so that a few records fill more than one.
inline report::Report fixtureReport() {
  // Each call builds a new report and returns it by value, so a test may change its own freely.
  // Rectangles give left, top, width and height.
  report::Report r;
  r.title = QStringLiteral("Fixture Report");
  r.paper = QSize(12240, 3600);
  Font bold{9, true};
  Font small{8.5};
  r.pageHeader.height = 600;
  r.pageHeader.label(QStringLiteral("Label1"), {0, 180, 7110, 270}, QStringLiteral("Configuration: A3G1 - WELL <7> & 8"), bold);
  // These four boxes abut to read as one phrase: 8730 + 450 = 9180 starts the number, 9540 starts
  // "of" and 9810 starts the count.
  r.pageHeader.label(QStringLiteral("Label9"), {8730, 0, 450, 270}, QStringLiteral("Page"), small);
  r.pageHeader.pageNumber(QStringLiteral("Field1"), {9180, 0, 360, 270}, small, Align::Center);
  r.pageHeader.label(QStringLiteral("Label10"), {9540, 0, 270, 270}, QStringLiteral("of"), small, Align::Center);
  r.pageHeader.pageCount(QStringLiteral("Field2"), {9810, 0, 360, 270}, small, Align::Center);
  r.groupHeader.height = 405;
  r.groupHeader.label(QStringLiteral("Label11"), {0, 90, 1080, 270}, QStringLiteral("Point Type :"), {8.5, true});
  r.groupHeader.field(QStringLiteral("txtDescription"), {1080, 90, 3510, 270}, QStringLiteral("PointType"), {8.5, true});
  r.groupHeader.label(QStringLiteral("Label12"), {5040, 90, 1260, 270}, QStringLiteral("Point Number :"), {8.5, true});
  r.groupHeader.field(QStringLiteral("txtPointNumber"), {6300, 90, 1440, 270}, QStringLiteral("PointNumber"), {8.5, true});
  r.detail.height = 270;
  // A detail line holds two parameters side by side. The first takes 360 + 2880 + 2070 = 5310, the
  // left edge of the second, which ends at 10620, the width of the footer frame.
  r.detail.field(QStringLiteral("p0"), {0, 0, 360, 270}, QStringLiteral("ParmNum_0"), small, Align::Center);
  r.detail.field(QStringLiteral("n0"), {360, 0, 2880, 270}, QStringLiteral("ParmName_0"), small);
  r.detail.field(QStringLiteral("v0"), {3240, 0, 2070, 270}, QStringLiteral("Value_0"), small);
  r.detail.field(QStringLiteral("p1"), {5310, 0, 360, 270}, QStringLiteral("ParmNum_1"), small, Align::Center);
  r.detail.field(QStringLiteral("n1"), {5670, 0, 2880, 270}, QStringLiteral("ParmName_1"), small);
  r.detail.field(QStringLiteral("v1"), {8550, 0, 2070, 270}, QStringLiteral("Value_1"), small);
  // The first group needs 405 + 2 * 270 + 210 = 1155 in height, so changing a section height or
  // the number of records can move the page breaks.
  r.groupFooter.height = 210;
  r.pageFooter.height = 300;
  r.pageFooter.frame(QStringLiteral("fraFoot"), {0, 0, 10620, 300});
  r.pageFooter.checkBox(QStringLiteral("chkCertified"), {120, 30, 3000, 240}, QStringLiteral("Certified"), {}, true, small);
  // PointType alone would join the first three records; the pair splits the four into records 0
  // and 1, record 2 and record 3.
  r.groupKey = QStringList{QStringLiteral("PointType"), QStringLiteral("PointNumber")};
  // The values added below follow this order, and the fields of the detail controls must match
  // these names. Point 10 gives five values, leaving the second column unfilled.
  r.records = report::Records({QStringLiteral("PointType"), QStringLiteral("PointNumber"), QStringLiteral("ParmNum_0"),
                               QStringLiteral("ParmName_0"), QStringLiteral("Value_0"), QStringLiteral("ParmNum_1"),
                               QStringLiteral("ParmName_1"), QStringLiteral("Value_1")});
  r.records.add({QStringLiteral("Analog Inputs"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("Point Tag ID"),
                 QStringLiteral("AI 1"), QStringLiteral("1"), QStringLiteral("Units"), QStringLiteral("\u00b0F")});
  // The omega is outside Latin-1 while the degree sign above is inside it, so the two exercise
  // different encoding paths.
  r.records.add({QStringLiteral("Analog Inputs"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Low Reading EU"),
                 QStringLiteral("0.00"), QStringLiteral("3"), QStringLiteral("Resistance"), QStringLiteral("1.5 \u03a9")});
  // Points 1 and 10 of one type are two groups.
  r.records.add({QStringLiteral("Analog Inputs"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("Point Tag ID"),
                 QStringLiteral("AI 10")});
  r.records.add({QStringLiteral("Discrete Inputs"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("Point Tag ID"),
                 QStringLiteral("DI 1"), QStringLiteral("1"), QStringLiteral("Scanning"), QStringLiteral("Enabled")});
  return r;
}

// Reads the bytes without line end translation. A file that cannot be opened gives an empty array,
// just as an empty file does.
inline QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace reporttest
