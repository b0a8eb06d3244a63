// The renderers of a paged report (report.h): painted on a page (preview,
// printer, PDF) and written as text, HTML, RTF and spreadsheet files. The
// writers return the file's bytes or write the file they are given; the
// export tools (print_helper.h) put them in place under a temporary name.
#pragma once

#include "report/report.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

class QPainter;
class QPrinter;

namespace report {

// How a text that its box cannot hold whole at its font prints.
enum class Fit {
  Narrowed,  // squeezed sideways into its box (to no less than four fifths of its width)
  Wrapped,   // onto the lines its box has height for
  Cut,       // to its box's width, ending in an ellipsis
};
struct UnfitText {
  int page = 0;     // from 0
  QString name;     // the control's
  Kind kind = Kind::Label;
  QString text;     // the whole text
  Fit fit = Fit::Cut;
  int needed = 0;   // its width at its font, in twips
  int room = 0;     // the width it had
};

// Paints page `index` (from 0) with its top-left corner at the painter's
// origin, `dotsPerInch` device dots to the inch. A text that fits its box at
// its font prints whole; the texts that did not are returned.
std::vector<UnfitText> paintPage(const Document& doc, int index, QPainter& painter, double dotsPerInch);
// Page `index` as a white picture of `dotsPerInch` (the preview's); the
// texts it could not print whole are added to `unfit` when given.
QImage pageImage(const Document& doc, int index, double dotsPerInch, std::vector<UnfitText>* unfit = nullptr);

// Every page on the printer, a new sheet for each. Throws rt::Error 482
// when the printer cannot start.
void printDocument(const Document& doc, QPrinter& printer);
// The pages as a PDF file at `path` (paper of the report). Throws rt::Error 75
// when the file cannot be written.
void writePdf(const Document& doc, const QString& path);

// Plain text in the ANSI code page: one line per line of a band (texts
// side by side; a text below the others starts a line of its own), its texts
// in order from the left with a tab between them (a band without text is an
// empty line, kept), lines ended by a line feed and a further line feed
// between pages; a text of several lines keeps its line feeds.
QByteArray toText(const Document& doc);
// HTML (UTF-8): each page a box of the paper's size with every control at
// its place, sizes in points.
QByteArray toHtml(const Document& doc);
// Rich text: each line of a band a paragraph of its height with a tab stop
// at each text's place, the report's paper and margins, a page break between
// pages.
QByteArray toRtf(const Document& doc);
// A workbook of one sheet: each line of a band a row, its texts in the
// columns from the left. Throws rt::Error 75 when the file cannot be written.
void writeXlsx(const Document& doc, const QString& path);

// The lines of a band: its texts grouped by where they stand (a text whose
// top is at or below the bottom of the line's first text begins the next
// line), each line's in order from the left, an empty field's too (so that
// columns stay in place). A frame without a caption and a rule are left out, a check box
// reads "[X] caption" or "[ ] caption". A band without text is one empty line.
struct Line {
  int top = 0;     // twips from the paper's top
  int height = 0;  // to the next line, or to the band's bottom
  std::vector<const Printed*> items;
  QStringList texts() const;
};
std::vector<Line> bandLines(const Band& band);
// The texts of a band's lines, one after the other.
QStringList bandTexts(const Band& band);

}  // namespace report
