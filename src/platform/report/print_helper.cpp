/*
 * Puts export buttons on a preview's toolbar and turns a click on one into a file on disk. One
 * static table ties each tool's caption to its format, dialog filter and extension; the caption,
 * copied into the button's Tag, is the key that finds the row again on a click. The export then
 * asks for a path, writes the pages to a temporary file and commits it. Write errors travel up as
 * rt::Error and become message boxes here.
 */
#include "report/print_helper.h"

#include "db/file_lock.h"
#include "db/whole_file.h"
#include "report/render.h"
#include "runtime/error.h"
#include "ui/file_dialog_folder.h"
#include "ui/interaction.h"
#include "ui/toolbar.h"

#include <QAction>
#include <QDir>
#include <QFile>

namespace report {

namespace {

// The kind under which the save dialog remembers the folder last chosen:
// it opens where the user last saved a report.
const QString kDialogKind = QStringLiteral("ReportExport");

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // QFile buffers its writes, so a full disk may show up no earlier than the flush; checking it
  // here throws before exportDocument commits.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
    throw rt::Error(75, f.errorString());
}

}  // namespace

const std::vector<ExportTool>& exportTools() {
  // The order here is the order on the toolbar, not that of the ids: TXT (1005) stands before HTML
  // (1004). Being static, the vector lets callers keep pointers to its rows.
  static const std::vector<ExportTool> tools{
      {QStringLiteral("PDF"), 1001, QStringLiteral("Export To Portable Document Format (.PDF)"), Format::Pdf,
       QStringLiteral("Portable Document Format (*.pdf)|*.pdf"), QStringLiteral("*.pdf")},
      {QStringLiteral("Excel"), 1002, QStringLiteral("Export To Excel Format (.XLSX)"), Format::Xlsx,
       QStringLiteral("Excel Format (*.xlsx)|*.xlsx"), QStringLiteral("*.xlsx")},
      {QStringLiteral("RTF"), 1003, QStringLiteral("Export To Rich Text Format (.RTF)"), Format::Rtf,
       QStringLiteral("Rich Text Format (*.rtf)|*.rtf"), QStringLiteral("*.rtf")},
      {QStringLiteral("TXT"), 1005, QStringLiteral("Export To Text Format (.TXT)"), Format::Text,
       QStringLiteral("Text File Format (*.txt)|*.txt"), QStringLiteral("*.txt")},
      {QStringLiteral("HTML"), 1004, QStringLiteral("Export To Hyper Text Markup Language Format (.HTML)"),
       Format::Html, QStringLiteral("Hyper Text Markup Language Format (*.htm)|*.htm"), QStringLiteral("*.htm")},
  };
  return tools;
}

void exportDocument(const Document& pages, Format format, const QString& path) {
  db::WholeFile file(path);
  // Each writer gets file.path(), not path. If one throws, commit() is not reached and the file at
  // path is not replaced.
  switch (format) {
    case Format::Pdf: writePdf(pages, file.path()); break;
    case Format::Xlsx: writeXlsx(pages, file.path()); break;
    case Format::Rtf: writeBytes(file.path(), toRtf(pages)); break;
    case Format::Text: writeBytes(file.path(), toText(pages)); break;
    case Format::Html: writeBytes(file.path(), toHtml(pages)); break;
  }
  file.commit();
}

namespace PrintHelper {

void AddExportButtons(ui::Toolbar& toolbar) {
  for (const ExportTool& t : exportTools()) {
    ui::ToolbarButton& b = toolbar.addButton(t.id, t.toolTip, t.caption);
    b.setTag(t.caption);
    b.action()->setText(t.caption);
    b.setEnabled(true);
  }
}

void ExportReportFormat(const QString& caption, const Document& pages) {
  const ExportTool* tool = nullptr;
  for (const ExportTool& t : exportTools())
    if (t.caption == caption) tool = &t;
  if (!tool) return;
  try {
    // The dialog takes a Qt filter: the description, which names the pattern.
    const QString filter = tool->filter.section(QLatin1Char('|'), 0, 0);
    // Drops the leading "*.", so "*.pdf" becomes "pdf".
    const QString ext = tool->defaultExt.mid(2);
    const QString path = ui::interaction().saveFileName(QStringLiteral("Save As"), ui::fileDialogFolder(kDialogKind),
                                                        filter, QString(), ext);
    if (path.isEmpty()) return;
    // Remembered before the export runs, so the choice is kept even when writing fails.
    ui::rememberFileDialogChoice(kDialogKind, path);
    try {
      exportDocument(pages, tool->format, path);
    } catch (const db::FileInUse& e) {
      ui::msgBox(QStringLiteral("The report was not exported: ") + e.description(), ui::Buttons::OK, ui::Icon::Warning);
      // Leaves here so that "Export Complete." does not follow a failure.
      return;
    } catch (const rt::Error& e) {
      // A full disk, a folder that takes no file, a name that is taken: the
      // file there is as it was, and the person can choose another place.
      const QString reason = e.description().trimmed();
      ui::msgBox(QStringLiteral("The report could not be exported to ") + QDir::toNativeSeparators(path) +
                     QStringLiteral(".\r\n") + (reason.isEmpty() ? QString() : reason + QStringLiteral("\r\n")) +
                     QStringLiteral("Nothing was written there. Free some space or choose another folder or name, "
                                    "then export again."),
                 ui::Buttons::OK, ui::Icon::Warning);
      return;
    }
    ui::msgBox(QStringLiteral("Export Complete."));
  } catch (const rt::Error& e) {
    // Reached by an rt::Error from outside the inner try, such as one from the dialog; those of
    // the export itself are caught above.
    ui::reportError(QStringLiteral("PrintHelper:ExportReportFormat Error "), e, ui::Icon::None);
  }
}

void ExportReportFormat(const ui::ToolbarButton& tool, const Document& pages) {
  ExportReportFormat(tool.Tag(), pages);
}

}  // namespace PrintHelper

}  // namespace report
