// PrintHelper: the export tools every report preview carries, and what a
// click on one of them does. A click is known by the tool's caption alone
// (the preview hands every click here, its own tools' too, which match none):
// the save dialog asks for the file, the report is written under a temporary
// name beside it and renamed into place, and "Export Complete." follows; a
// cancelled dialog says nothing and writes nothing.
#pragma once

#include "report/report.h"

#include <QString>
#include <vector>

namespace ui {
class Toolbar;
class ToolbarButton;
}  // namespace ui

namespace report {

enum class Format { Pdf, Xlsx, Rtf, Text, Html };

struct ExportTool {
  QString caption;
  int id = 0;
  QString toolTip;
  Format format = Format::Pdf;
  // The save dialog's filter, description and pattern parted by "|", and
  // its default extension.
  QString filter;
  QString defaultExt;
};

// The five tools in the order they stand on a preview's toolbar.
const std::vector<ExportTool>& exportTools();

// The file of `format` at `path`, written whole (temporary name, renamed
// into place). Throws rt::Error when it cannot be written.
void exportDocument(const Document& pages, Format format, const QString& path);

namespace PrintHelper {

// Appends the five export tools to a preview's toolbar: each button's Tag is
// its caption, by which a click is known.
void AddExportButtons(ui::Toolbar& toolbar);

// A click on a preview's tool with `caption`: nothing for a caption that is
// not an export tool's; otherwise the save dialog, the export and its
// message. Failures are reported here ("PrintHelper:ExportReportFormat
// Error n" and the description).
void ExportReportFormat(const QString& caption, const Document& pages);
void ExportReportFormat(const ui::ToolbarButton& tool, const Document& pages);

}  // namespace PrintHelper

}  // namespace report
