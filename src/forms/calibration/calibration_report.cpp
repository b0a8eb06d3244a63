// Making a calibration report file: template copy under a temporary name,
// device header, calibration header row, then the chosen name.
#include "forms/calibration/calibration_report.h"

#include <QFileInfo>

#include "db/connection.h"
#include "db/whole_file.h"
#include "device/kiv_header.h"
#include "device/program_user.h"
#include "dictionary/view_access.h"
#include "runtime/error.h"
#include "shell/tree_window.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace {

// A report step that failed: the step, the file and why; the calibration goes on.
void reportFailed(const QString& step, const QString& file, const QString& why) {
  ui::msgBox(QStringLiteral("The calibration report could not be made: ") + step + QStringLiteral(" FAILED.\n") +
                 QStringLiteral("File: ") + file + (why.isEmpty() ? QString() : QStringLiteral("\n") + why) +
                 QStringLiteral("\n\nThe calibration goes on without report rows."),
             ui::Buttons::OK, ui::Icon::Warning);
}

const QString kStepCopy = QStringLiteral("copying the template");
const QString kStepHeader = QStringLiteral("writing the device header");
const QString kStepOpen = QStringLiteral("opening the file");
const QString kStepHeaderRow = QStringLiteral("writing the calibration header row");

// True when a file view has the file open: the report must not replace it.
bool openInAView(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) {
    if (v->ViewType() == kViewOnline) continue;
    const ShellTreeWindow* tree = treeWindowOf(*v);
    const bool sameFile = !canonical.isEmpty() && tree && QFileInfo(tree->Tag()).canonicalFilePath() == canonical;
    if (sameFile || v->Key().contains(path)) return true;
  }
  return false;
}

}  // namespace

std::optional<CalibrationReport> createCalibrationReport(ViewAccess& view, const QString& path,
                                                         const QString& meterPoint, const QString& meterDescription,
                                                         const std::function<bool()>& stillOpen) {
  // A plain path of the file system, never handed on as a connection text.
  const QString target = QFileInfo(path).absoluteFilePath();
  if (openInAView(target)) {
    reportFailed(kStepCopy, target, QStringLiteral("The file is open in a view."));
    return std::nullopt;
  }
  // The report is made under a temporary name beside the chosen one and takes
  // the chosen name once its header rows are in: a file there is replaced
  // only by a whole report, and a failed step leaves no copy behind.
  std::optional<db::WholeFile> unfinished;
  try {
    unfinished.emplace(target);
  } catch (const rt::Error& e) {
    reportFailed(kStepCopy, target, e.description());
    return std::nullopt;
  }
  const QString temporary = unfinished->path();
  try {
    KivReadWriteSupport::CreateDataFile(temporary);
  } catch (const rt::Error& e) {
    reportFailed(kStepCopy, target, e.description());
    return std::nullopt;
  }
  // The device read yields: the form that asked may close meanwhile.
  KivReadWriteSupport::KivHeaderRecord header;
  qint32 kivHeaderId = 0;
  const bool headerOk = KivReadWriteSupport::GetKivHeader(view, header) && stillOpen() &&
                        KivReadWriteSupport::SaveKivHeader(view, temporary, header, kivHeaderId);
  if (!stillOpen()) return std::nullopt;
  if (!headerOk) {
    reportFailed(kStepHeader, target, QString());
    return std::nullopt;
  }
  db::Connection file;
  try {
    file.open(temporary, db::OpenMode::ReadWrite, db::ConnectionOptions{true});
  } catch (const rt::Error& e) {
    reportFailed(kStepOpen, target, e.description());
    return std::nullopt;
  }
  try {
    // The header names the chosen file's kind, not the temporary name's.
    file.execute(QStringLiteral("UPDATE tFileInformation SET FileType = ?"), {KivReadWriteSupport::FileTypeOf(target)});
  } catch (const rt::Error& e) {
    reportFailed(kStepHeader, target, e.description());
    return std::nullopt;
  }
  qint64 headerId = 0;
  try {
    file.execute(QStringLiteral("INSERT INTO tMeterCalibrationHeader (KivHeaderID, MeterPoint, MeterDescription, "
                                "Operator, DiffCalPoint, LowDpCalPoint, StaticCalPoint, TempCalPoint) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {kivHeaderId, meterPoint, meterDescription, gUserName(), QStringLiteral("0"), QStringLiteral("0"),
                  QStringLiteral("0"), QStringLiteral("0")});
    headerId = file.lastInsertRowId();
    if (headerId < 1 || headerId > 2147483647) throw rt::Error(rt::kOverflow, QStringLiteral("Overflow"));
  } catch (const rt::Error& e) {
    reportFailed(kStepHeaderRow, target, e.description());
    return std::nullopt;
  }
  file.close();
  try {
    unfinished->commit();
  } catch (const rt::Error&) {
    reportFailed(kStepCopy, target, QStringLiteral("The file cannot be replaced."));
    return std::nullopt;
  }
  auto report = std::make_shared<db::Connection>();
  try {
    report->open(target, db::OpenMode::ReadWrite, db::ConnectionOptions{true});
  } catch (const rt::Error& e) {
    reportFailed(kStepOpen, target, e.description());
    return std::nullopt;
  }
  return CalibrationReport{std::move(report), static_cast<qint32>(headerId)};
}
