// Making a calibration report file: template copy under a temporary name,
// device header, calibration header row, then the chosen name.
#include "forms/calibration/calibration_report.h"
#include "formkit/failure_sentence.h"
#include "formkit/write_failure.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include "db/connection.h"
#include "db/whole_file.h"
#include "device/kiv_header.h"
#include "device/program_user.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "db/transaction.h"
#include "runtime/format.h"
#include "views/config_file_format.h"
#include "views/config_file_tables.h"
#include "runtime/error.h"
#include "shell/registry.h"
#include "shell/tree_window.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace {

// A report step that failed: the step, the file and why; the calibration goes on.
void reportFailed(const QString& step, const QString& file, const QString& why) {
  // `why` may be empty, as when the failed call has already told its own reason; its line is then
  // left out. Callers pass the chosen file name, not the temporary one, which would mean nothing
  // to the person.
  ui::msgBox(QStringLiteral("The calibration report could not be made: ") + step + QStringLiteral(" FAILED.\n") +
                 QStringLiteral("File: ") + file + (why.isEmpty() ? QString() : QStringLiteral("\n") + why) +
                 QStringLiteral("\n\nThe calibration goes on without report rows."),
             ui::Buttons::OK, ui::Icon::Warning);
}

const QString kStepCopy = QStringLiteral("copying the template");
const QString kStepHeader = QStringLiteral("writing the device header");
const QString kStepOpen = QStringLiteral("opening the file");
const QString kStepHeaderRow = QStringLiteral("writing the calibration header row");
const QString kStepUserData = QStringLiteral("copying the user point types");
// Column names are joined into the SQL text, because an identifier cannot be bound as a value is.
// This pattern limits what may get there.
const QRegularExpression kColumnName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));

// True when a file view has the file open: the report must not replace it.
bool openInAView(const QString& path) {
  // The canonical path is empty when no such file exists yet. Two missing files would then compare
  // equal, hence the isEmpty test below; only the view's key can still match in that case.
  const QString canonical = QFileInfo(path).canonicalFilePath();
  for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) {
    // An online view shows a device and not a file, so it cannot hold the target open.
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
  // The short form fills in the columns of a single point: the four calibration point columns get
  // the text "0", and `copyUserData` stays false, so no user point types are copied.
  CalibrationHeaderColumns header;
  header.columns = {{QStringLiteral("MeterPoint"), meterPoint},
                    {QStringLiteral("MeterDescription"), meterDescription},
                    {QStringLiteral("DiffCalPoint"), QStringLiteral("0")},
                    {QStringLiteral("LowDpCalPoint"), QStringLiteral("0")},
                    {QStringLiteral("StaticCalPoint"), QStringLiteral("0")},
                    {QStringLiteral("TempCalPoint"), QStringLiteral("0")}};
  return createCalibrationReport(view, path, header, stillOpen);
}

std::optional<CalibrationReport> createCalibrationReport(ViewAccess& view, const QString& path,
                                                         const CalibrationHeaderColumns& columns,
                                                         const std::function<bool()>& stillOpen) {
  // A plain path of the file system, never handed on as a connection text.
  const QString target = QFileInfo(path).absoluteFilePath();
  // Asked before anything is created, so a refusal here has nothing to undo.
  if (openInAView(target)) {
    reportFailed(kStepCopy, target, QStringLiteral("The file is open in a view."));
    return std::nullopt;
  }
  // The report is made under a temporary name beside the chosen one and takes
  // the chosen name once its header rows are in: a file there is replaced
  // only by a whole report, and a failed step leaves no copy behind.
  std::optional<db::WholeFile> unfinished;
  // The constructor can throw, yet the object must outlive this block until commit() near the end.
  // The optional allows both: it is filled inside the try and lives as long as the function.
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
  // SaveKivHeader fills this in; the calibration header row below refers to the device header
  // through it.
  qint32 kivHeaderId = 0;
  // The order of the three conditions matters. The read comes first, then the question whether the
  // form still stands, and only then the save, so nothing is written for a form that closed during
  // the read.
  const bool headerOk =
      FormFuncs::tellReadFailure(KivReadWriteSupport::GetKivHeader(view, header)).ok() && stillOpen() &&
      FormFuncs::tellWriteFailure(KivReadWriteSupport::SaveKivHeader(view, temporary, header, kivHeaderId, target))
          .ok();
  // Tested before `headerOk`, because a closed form also makes that false. Swapping the two would
  // show a failure message to someone who merely closed the form.
  if (!stillOpen()) return std::nullopt;
  if (!headerOk) {
    reportFailed(kStepHeader, target, QString());
    return std::nullopt;
  }
  // The user point types go in first (the copy tells its own failure).
  if (columns.copyUserData && !FormFuncs::tellWriteFailure(DbSupport::CopyUserDataInfo(view, temporary)).ok()) {
    reportFailed(kStepUserData, target, QString());
    return std::nullopt;
  }
  db::Connection file;
  try {
    // The steps above take the file by its path. This connection serves the header row alone and
    // is closed again before the file gets its final name.
    file.open(temporary, db::OpenMode::ReadWrite, db::ConnectionOptions{true});
  } catch (const rt::Error& e) {
    reportFailed(kStepOpen, target, e.description());
    return std::nullopt;
  }
  qint64 headerId = 0;
  try {
    // Names, placeholders and values grow together, one of each per column, and must stay in step.
    // A single MeterPoint column gives three names, three question marks and three values.
    QString names = QStringLiteral("KivHeaderID, Operator");
    QString places = QStringLiteral("?, ?");
    db::Values values{kivHeaderId, gUserName()};
    for (const auto& [name, value] : columns.columns) {
      // Column names are the program's own; anything else is refused before it reaches the SQL.
      if (!kColumnName.match(name).hasMatch()) throw rt::Error(rt::kInvalidArgument, QStringLiteral("Column ") + name);
      names += QStringLiteral(", \"") + name + QLatin1Char('"');
      places += QStringLiteral(", ?");
      values.push_back(value);
    }
    file.execute(QStringLiteral("INSERT INTO tMeterCalibrationHeader (") + names + QStringLiteral(") VALUES (") +
                     places + QLatin1Char(')'),
                 values);
    headerId = file.lastInsertRowId();
    // The row ID arrives as 64 bits but the report keeps it in 32, so a number that would not fit
    // is refused here, before the cast in the return. The error goes to the handler below like a
    // failed insert.
    if (headerId < 1 || headerId > 2147483647) throw rt::Error(rt::kOverflow, QStringLiteral("Overflow"));
  } catch (const rt::Error& e) {
    reportFailed(kStepHeaderRow, target, e.description());
    return std::nullopt;
  }
  // Must come before commit(): the file is to be moved to its chosen name with no connection still
  // holding it open.
  file.close();
  try {
    unfinished->commit();
  } catch (const rt::Error&) {
    reportFailed(kStepCopy, target, QStringLiteral("The file cannot be replaced."));
    return std::nullopt;
  }
  // A fresh connection, since the first one was bound to the temporary name. It is shared, so it
  // stays open for as long as a holder of the report keeps it.
  auto report = std::make_shared<db::Connection>();
  try {
    report->open(target, db::OpenMode::ReadWrite, db::ConnectionOptions{true});
  } catch (const rt::Error& e) {
    reportFailed(kStepOpen, target, e.description());
    return std::nullopt;
  }
  return CalibrationReport{std::move(report), static_cast<qint32>(headerId)};
}

// --- entries, lookups and the snapshot --------------------------------------------------

namespace calreport {

namespace {

// The lookup names by calibration point and by action.
QString pointTypeName(int calibrationPoint) {
  // Points count from 1 and the array from 0, so point 4 gives "LowDP". A number outside the range
  // gives an empty name, which lookup() answers with 0 and no query.
  static const char* const kNames[] = {"Differential", "Static", "Temp", "LowDP", "AI"};
  return calibrationPoint >= 1 && calibrationPoint <= 5 ? QString::fromLatin1(kNames[calibrationPoint - 1]) : QString();
}

QString entryTypeName(int action) {
  // The action is the index itself, so the order is fixed. The names differ from the dialog's
  // words: its Set Zero is action 1, "SetLow", its Set Span is action 2, "SetHigh", while
  // "SetZero" is action 6, the offset.
  static const char* const kNames[] = {"Cancel", "SetLow", "SetHigh", "SetMid1", "SetMid2", "SetMid3", "SetZero", "Verify"};
  return action >= 0 && action <= 7 ? QString::fromLatin1(kNames[action]) : QString();
}

qint32 lookup(db::Connection* report, const QString& name, const QString& sql, const QString& place) {
  // A missing or closed report and an empty name are ordinary cases and return 0 without a
  // message; only a query that fails is told.
  if (!report || !report->isOpen() || name.isEmpty()) return 0;
  try {
    const db::Value id = report->scalar(sql, {name});
    // A null value, as when no row has the name, becomes 0, so callers cannot tell it from a
    // failed read by the result alone.
    return id.isNull() ? 0 : static_cast<qint32>(id.toLongLong());
  } catch (const rt::Error& e) {
    ui::reportError(place, e, ui::Icon::None);
    return 0;
  }
}

// The companion point and the device point of a meter run type.
struct MeterCompanions {
  qint16 companionType = 0;
  qint16 devicePointType = 0;
};
// A meter run of type 46 has its companion in type 47 and its device point in type 15. An unlisted
// type gives zeros, which SaveMeterConfiguration skips when it walks its points.
MeterCompanions companionsOf(qint16 meterType) {
  switch (meterType) {
    case 7: return {10, 15};
    case 46: return {47, 15};
    case 113: return {114, 91};
    case 115: return {116, 91};
    default: return {};
  }
}

}  // namespace

qint32 MeterCalPointTypeID(db::Connection* report, int calibrationPoint) {
  // Should the table hold a name twice, the row with the lowest rowid wins, so the answer stays
  // the same from call to call.
  return lookup(report, pointTypeName(calibrationPoint),
                QStringLiteral("SELECT MeterCalPointTypeID FROM tMeterCalibrationPointType "
                               "WHERE MeterCalPointTypeName = ? ORDER BY rowid LIMIT 1"),
                QStringLiteral("MeterCalPointTypeID Error "));
}

qint32 MeterCalEntryTypeID(db::Connection* report, int action) {
  return lookup(report, entryTypeName(action),
                QStringLiteral("SELECT MeterCalEntryTypeID FROM tMeterCalibrationEntryType "
                               "WHERE MeterCalEntryTypeName = ? ORDER BY rowid LIMIT 1"),
                QStringLiteral("MeterCalEntryTypeID Error "));
}

double valueDifference(double found, double left, double span) {
  // With 51 found, 50 left and a span of 200 the result is 0.5 percent. With a span of 0 it is the
  // plain difference, 1, which also avoids the division by zero.
  return span != 0 ? (found - left) / span * 100 : found - left;
}

bool MakeCalibrationReportEntry(db::Connection& report, const CalibrationEntry& entry, const QString& dialogName) {
  if (!report.isOpen()) return false;
  // Both IDs are looked up before the transaction starts. A lookup that finds nothing does not
  // stop the entry: its 0 is handed to the insert as the ID.
  const qint32 pointTypeId = MeterCalPointTypeID(&report, entry.calibrationPoint);
  const qint32 entryTypeId = MeterCalEntryTypeID(&report, entry.action);
  try {
    db::Transaction tx(report);
    report.execute(QStringLiteral("INSERT INTO tMeterCalibrationEntry (MeterCalHeaderID, MeterCalPointTypeID, "
                                  "MeterCalEntryTypeID, TimeStamp, ValueAsFound, ValueAsLeft, ValueDifference) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {entry.headerId, pointTypeId, entryTypeId,
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), entry.found,
                    entry.left, valueDifference(entry.found, entry.left, entry.span)});
    tx.commit();
    return true;
  } catch (const rt::Error& e) {
    const QString place = dialogName.isEmpty() ? QString() : dialogName + QLatin1Char(':');
    ui::reportError(place + QStringLiteral("MakeCalibrationReportEntry Error "), e, ui::Icon::Warning);
    return false;
  }
}

bool SaveMeterConfiguration(db::Connection& report, ViewAccess& view, qint16 meterType, qint16 meterNumber,
                            qint16 inputType, qint16 inputNumber, const QString& dialogName) {
  if (!report.isOpen()) return false;
  try {
    // Everything below is one unit. Each return or error before commit() leaves the snapshot as it
    // was, including a configuration header just added.
    db::Transaction tx(report);
    const db::Value kivHeader =
        report.scalar(QStringLiteral("SELECT KivHeaderID FROM tMeterCalibrationHeader ORDER BY rowid LIMIT 1"));
    const qint64 kivHeaderId = kivHeader.isNull() ? 0 : kivHeader.toLongLong();
    if (kivHeaderId == 0) return false;
    // The file has one configuration header, made by the first run and reused by later ones. Its
    // ID marks the rows added below.
    db::Value configHeader = report.scalar(QStringLiteral("SELECT ConfigHeaderID FROM tConfigHeader ORDER BY rowid LIMIT 1"));
    if (configHeader.isNull()) {
      report.execute(QStringLiteral("INSERT INTO tConfigHeader (KivHeaderID) VALUES (?)"), {kivHeaderId});
      configHeader = report.lastInsertRowId();
    }
    const qint64 configHeaderId = configHeader.toLongLong();
    // The ID is narrowed to 32 bits on the next line, so the range is checked first.
    if (configHeaderId <= 0 || configHeaderId > 2147483647) return false;
    const qint32 uploadId = static_cast<qint32>(configHeaderId);
    ConfigFileTables tables(report);
    QByteArray config, position;
    // The stored configuration and position are written once per file; a later run leaves them
    // alone. A view without a reply cache stores what valueOf makes of an empty array.
    if (!tables.firstConfig(config, position)) {
      const ConfigReplyCache* reply = view.as<ConfigReplyCache>();
      tables.addConfig(uploadId, ConfigFileFormat::valueOf(reply ? ConfigFileFormat::storedConfig(*reply) : QByteArray()),
                       ConfigFileFormat::valueOf(reply ? ConfigFileFormat::storedPosition(*reply) : QByteArray()));
    }
    // The first run records the meter run with its companions; later runs refresh the input.
    struct Point {
      qint16 type, number;
    };
    std::vector<Point> points;
    // Stored values mean an earlier run has been here. For meter 46 number 3 with input 103 number
    // 5, the first run records (46,3), (47,3), (15,1) and (103,5), a later one just (103,5).
    if (!tables.hasValues()) {
      const MeterCompanions c = companionsOf(meterType);
      points.push_back({meterType, meterNumber});
      points.push_back({c.companionType, meterNumber});
      points.push_back({c.devicePointType, 1});
    }
    points.push_back({inputType, inputNumber});
    ConfigSource* source = view.Config();
    // Thrown and not returned, so that the handler below tells the person; a plain false would
    // pass in silence.
    if (!source) throw rt::Error(91);
    for (const Point& p : points) {
      // Type and number must each fit a byte. This also drops the placeholders of type 0, so a run
      // without a meter records the input alone.
      if (p.type <= 0 || p.type > 255 || p.number < 0 || p.number > 255) continue;
      // Asked once per point, before its first row is added, so the answer holds for all the
      // point's values.
      const bool existed = tables.pointExists(p.type, p.number);
      const std::optional<PointValues> values = FormFuncs::tellReadFailure(source->GetPointData(p.type, p.number));
      // A point that cannot be read is told and passed over. The others are still saved, and the
      // function still returns true.
      if (!values) continue;
      for (int i = 0; i < values->size(); ++i) {
        QString value = (*values)[i].second;
        // The position in the list serves as the parameter number. Parameters that hold a
        // reference to another point are converted to the file's own text form before they are
        // stored.
        if (DbSupport::IsTlpParameter(view.ConfigData(), p.type, static_cast<qint16>(i)))
          value = ConfigFileFormat::tlpValueText(FormFuncs::ParseTLPOrThrow(&view, value, false));
        // A new point goes straight to addValue. For a known point setValue overwrites the earlier
        // row, and only when it answers false is a row added, so repeated runs do not pile up
        // duplicates.
        if (!existed || !tables.setValue(p.type, p.number, i, value)) tables.addValue(uploadId, p.type, p.number, i, value);
      }
    }
    tx.commit();
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(dialogName + QStringLiteral(":SaveMeterConfiguration Error "), e, ui::Icon::Warning);
    return false;
  }
}

}  // namespace calreport

std::optional<QString> askCalibrationReportFile() {
  qint16 kind = 0;
  QString path;
  if (ui::msgBox(QStringLiteral("Do you want to create a calibration report file?"), ui::Buttons::YesNo,
                 ui::Icon::Question) == ui::Answer::Yes) {
    path = programRegistry().selectSaveAsFile(QStringLiteral("CALIBRATION"), kind, QString());
  }
  // Answering No leaves `kind` at 0 and the path empty, which means "go on without a report". A
  // cancelled file dialog sets `kind` below zero, and the caller gets no value at all, so the two
  // must not be treated alike.
  if (kind < 0) return std::nullopt;
  return path;
}
