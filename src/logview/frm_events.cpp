// The event log window: device read of one of three logs, file read, save,
// the audit log's clearing and the download of a full audit log.
#include "logview/frm_events.h"

#include "device/device_logs.h"
#include "device/kiv_event_files.h"
#include "formkit/failure_sentence.h"
#include "formkit/write_failure.h"
#include "device/kiv_events.h"
#include "device/program_user.h"
#include "dictionary/db_support.h"
#include "dictionary/device_families.h"
#include "dictionary/log_sizes.h"
#include "logview/log_reports.h"
#include "link/link_services.h"
#include "link/status_line.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "shell/registry.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "logview/shared_windows.h"
#include "views/views.h"

#include <QFileInfo>
#include <QPointer>

using namespace KivReadWriteSupport;

namespace {

// Each "|" starts a new column, "^" centres and "<" left-aligns it, and the blanks set its width.
// Column 1 has neither title nor blanks, so the visible fields run from Date/Time in column 2 to
// Description in column 7.
const char* const kFormat =
    "^             ||<Date/Time                    |<Type                                       |<ID      "
    "|<Old Value                   |<New Value                  |<Description                                    "
    "              ";

// The device types whose audit log the save clears by itself.
bool clearsAuditAfterSave(qint16 kivType) { return devfamily::isMeasurementCanadaRange(kivType); }

}  // namespace

// The captions stand in the order of enum Button, because button(kSave) and the rest find a button
// by its place in this list. A caption added or moved here needs the same change in the enum.
frmEvents::frmEvents()
    : LogViewWindow(logviewwin::frmEvents().toString(), QStringLiteral("Events"), QString::fromLatin1(kFormat),
                    {QStringLiteral("&Update"), QStringLiteral("Clear Audits"), QStringLiteral("&Save"),
                     QStringLiteral("&Print Preview"), QStringLiteral("&Close")}) {
  button(kUpdate).setVisible(false);
  button(kUpdate).setEnabled(false);
  button(kClearAudits).setVisible(false);
  button(kClearAudits).setEnabled(false);
  // Nothing can be saved or previewed before a read, so both start off. ReadEventsFromKiv turns
  // them on; ReadEventsFromFile turns them off again at its start.
  button(kSave).setEnabled(false);
  button(kPrintPreview).setEnabled(false);
  button(kUpdate).Click = [] { UpdateStatusBar(QString()); };
  button(kClearAudits).Click = [this] { clearAudits(); };
  button(kSave).Click = [this] { save(); };
  button(kPrintPreview).Click = [this] { printPreview(); };
  button(kClose).Click = [this] {
    UpdateStatusBar(QString());
    Unload();
  };
}

// The audit-log flag is tested first and wins when both are set: kindOf(true, true) gives the
// "Audit Log" kind.
frmEvents::Kind frmEvents::kindOf(bool weightsAndMeasures, bool measurementCanada) {
  if (measurementCanada)
    return {QStringLiteral("Audit Log"), QStringLiteral("Measurement Canada Audit Log:  "),
            QStringLiteral("Measurement Canada Audit Log:  "), QStringLiteral("McEvtLog")};
  if (weightsAndMeasures)
    return {QStringLiteral("Events"), QStringLiteral("Weights & Measures Events:  "),
            QStringLiteral("Weights && Measures Events:  "), QStringLiteral("WmEvtLog")};
  return {QStringLiteral("Events"), QStringLiteral("Events:  "), QStringLiteral("Events:  "), QStringLiteral("EVENT")};
}

// Picks the size that ReadEventsFromKiv uses for its record list and its grid. On a flagship
// device the audit-log flag has no effect, since its branch returns before that flag is looked at.
int frmEvents::capacity(qint16 kivType, bool weightsAndMeasures, bool measurementCanada, int numEvents,
                        int numEventsWm, int numEventsMc) {
  if (devfamily::isFlagship(kivType)) return weightsAndMeasures ? numEventsWm : numEvents;
  if (devfamily::isMarlix237(kivType)) return measurementCanada ? numEventsMc : numEvents;
  // These types use a reported size for the audit log alone. Their event log has the fixed 240
  // entries, whatever numEvents says.
  if ((devfamily::isMarlix452(kivType) || devfamily::isKiv610Standard(kivType)) || devfamily::isMeasurementCanadaRange(kivType)) return measurementCanada ? numEventsMc : 240;
  return 240;
}

// The base class sets the grid up first, and the heading of column 0 goes in afterwards. The 1001
// rows are one heading and 1000 entries; both reads set the row count again from what they really
// hold.
void frmEvents::SetupTheGrid() {
  LogViewWindow::SetupTheGrid();
  grid().setTextMatrix(0, 0, mMeasurementCanada ? QStringLiteral("Seq #") : QString());
  grid().setRows(1001);
}

// Runs on activation and is also called by DisplayEventsFromKiv. Clear Audits is hidden first and
// then shown again if it applies, so a window that changes from the audit log to another log
// doesn't keep the button.
void frmEvents::formActivate() {
  LogViewWindow::formActivate();
  button(kClearAudits).setVisible(false);
  button(kClearAudits).setEnabled(false);
  if (mMeasurementCanada && mParentView && mParentView->ViewType() == 1 && devfamily::isMarlix237(mParentView->KivType())) {
    button(kClearAudits).setVisible(true);
    button(kClearAudits).setEnabled(gAccessLevel() >= 5);
  }
  // During a download the user can't press Close: DisplayEventsFromKiv saves the log and then
  // closes the window itself.
  if (gAuditLogDownload()) button(kClose).setEnabled(false);
}

// The two flags have to be set before the calls that follow, since SetupTheGrid, formActivate and
// ReadEventsFromKiv all read them.
bool frmEvents::DisplayEventsFromKiv(bool bWeightsAndMeasures, bool bMeasurementCanada) {
  mWeightsAndMeasures = bWeightsAndMeasures;
  mMeasurementCanada = bMeasurementCanada;
  askedToClose_ = false;
  SetupTheGrid();
  showAsChild();
  formActivate();
  // The window can be destroyed while the device is read or the save dialog is open. After either,
  // no member may be touched until this pointer has been tested.
  QPointer<frmEvents> self(this);
  const bool result = readDeviceLog("DisplayEventsFromKiv", [this] { return ReadEventsFromKiv(); });
  if (!self) return result;
  // The save runs whatever the read returned. An incomplete log is thus still written to a file,
  // while save() leaves the device's own log uncleared because readComplete_ is false.
  if (gAuditLogDownload() && !askedToClose_) {
    // The download the device asked for: the log is saved, then the window closes.
    save();
    if (!self) return result;
    askedToClose_ = true;
  }
  closeIfAsked();
  return result;
}

bool frmEvents::ReadEventsFromKiv() {
  if (!mParentView) return false;
  beginRead();
  // Reset before anything can fail, so that a complete earlier read can't let save() clear the
  // audit log after a failed one.
  readComplete_ = false;
  const Kind kind = kindOf(mWeightsAndMeasures, mMeasurementCanada);
  if (!showDeviceHeader(kind.captionStart, kind.labelStart)) return false;
  const ConfigDataStore* data = mParentView->ConfigData();
  const LogSizes* sizes = data ? data->as<LogSizes>() : nullptr;
  const int size = capacity(mParentView->KivType(), mWeightsAndMeasures, mMeasurementCanada,
                            sizes ? sizes->NumEvents() : 0, sizes ? sizes->NumEvents_WM() : 0,
                            sizes ? sizes->NumEvents_MC() : 0);
  // A missing configuration gives sizes of 0, and a negative size is taken as 0. The list may then
  // be empty, but the grid keeps its heading and one row: size 0 gives 2 rows, size 240 gives 241.
  mEvents.assign(static_cast<std::size_t>(std::max(size, 0)), KivEventRecord{});
  grid().setRows(std::max(size, 1) + 1);
  const rt::Result<int> read = GetKivEvents(*mParentView, mEvents, this, mWeightsAndMeasures, mMeasurementCanada, 0);
  FormFuncs::tellFailure(read.failure());
  const bool result = read.has_value();
  readComplete_ = result;
  // The test looks at the grid and not at the result, so records that arrived before a failure can
  // still be saved or previewed.
  if (!askedToClose_ && grid().Rows() >= 2) {
    button(kSave).setEnabled(true);
    button(kPrintPreview).setEnabled(true);
  }
  return result;
}

bool frmEvents::DisplayEventsFromFile(const QString& sFile, bool bMeasurementCanada, bool bWeightsMeasures) {
  mMeasurementCanada = bMeasurementCanada;
  mWeightsAndMeasures = bWeightsMeasures;
  // The lambda holds sFile by reference and reads the flags set above, so it has to run before
  // this method returns.
  return displayFile(sFile, QStringLiteral("an Events file"), kPrintPreview, [&] { return ReadEventsFromFile(sFile); });
}

bool frmEvents::ReadEventsFromFile(const QString& sFile) {
  for (int b : {kUpdate, kSave, kPrintPreview}) button(b).setEnabled(false);
  beginRead();
  // Only a file of the three event kinds is shown here; other data files have event tables too.
  if (!isLogFileOf(sFile, {QStringLiteral("evt"), QStringLiteral("wevt"), QStringLiteral("log")})) {
    ui::msgBox(sFile + QStringLiteral(" is not a valid Events file."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  DbSupport::UpdateDB960Links(sFile);
  // The header lines are emptied before the file is read, so a failed read doesn't leave the lines
  // of an earlier log on show.
  label(0).setCaption(QString());
  label(1).setCaption(QString());
  if (!FormFuncs::tellReadFailure(GetEventsFromFile(sFile, mKivHeader, mEvents)).ok()) return false;
  const Kind kind = kindOf(mWeightsAndMeasures, mMeasurementCanada);
  setCaption(kind.captionStart + rt::abbreviatePath(sFile));
  label(0).setCaption(titleLine(kind.labelStart, mKivHeader));
  label(1).setCaption(uploadLine(mKivHeader));
  // A record with EventType 0 ends the list, and records behind it aren't shown. Types 5, 3, 0, 7
  // give a count of 2 and a grid of 3 rows.
  int count = 0;
  while (count < static_cast<int>(mEvents.size()) && mEvents[count].EventType != 0) ++count;
  // The grid holds every record of the file, however many.
  grid().setRows(std::max(count, 1) + 1);
  for (int i = 0; i < count; ++i) {
    FormFuncs::tellFailure(UpdateEventGrid(*this, i + 1, mEvents[i], mMeasurementCanada));
    // A request to close can arrive while the grid is being filled; the remaining records are then
    // skipped.
    if (askedToClose_) break;
  }
  return true;
}

void frmEvents::save() {
  if (!mParentView) return;
  const Kind kind = kindOf(mWeightsAndMeasures, mMeasurementCanada);
  QPointer<frmEvents> self(this);
  qint16 fileKind = 0;
  const QString path = programRegistry().selectSaveAsFile(kind.saveKind, fileKind, QString());
  // A cancelled dialog gives an empty path. Both cases end without a message.
  if (!self || path.isEmpty()) return;
  const bool saved = saveLogFile(path, [this, &path](const QString& file, qint32 headerId) {
    return FormFuncs::tellWriteFailure(SaveEventsToFile(file, headerId, mKivHeader, mEvents, mMeasurementCanada, path))
        .ok();
  });
  // A full audit log is cleared only once all of it was read and saved.
  if (saved && mMeasurementCanada && readComplete_ && clearsAuditAfterSave(mParentView->KivType())) {
    ui::WaitPointer wait;
    DeviceLogs* logs = mParentView->as<DeviceLogs>();
    // ClearAuditLog returns 0 for success. A view without DeviceLogs takes the failure branch, and
    // the download flag then stays set.
    if (logs && logs->ClearAuditLog() == 0) {
      UpdateStatusBar(QStringLiteral("Clear Audit Log SUCCESS"));
      app::linkState().setAuditLogDownload(false);
    } else {
      UpdateStatusBar(QStringLiteral("Clear Audit Log FAILED"));
    }
  }
  if (saved)
    ui::msgBox(kind.kindText + QStringLiteral(" saved to file ") + path, ui::Buttons::OK, ui::Icon::Information);
  else
    ui::msgBox(QStringLiteral("Save ") + kind.kindText + QStringLiteral(" to file - FAILED."), ui::Buttons::OK,
               ui::Icon::Warning);
}

void frmEvents::clearAudits() {
  // The clearing is refused to a user below level 5 here too, not only by the button.
  if (gAccessLevel() < 5 || !mParentView) return;
  const Kind kind = kindOf(mWeightsAndMeasures, mMeasurementCanada);
  if (ui::askBeforeDestroying(QStringLiteral("Are you sure you want to clear the ") + kind.kindText + QStringLiteral("?"),
                 ui::Buttons::OKCancel, ui::Icon::Question) != ui::Answer::OK)
    return;
  // Starts as a failure, so a view that offers no DeviceLogs is reported as FAILED and not as
  // cleared.
  qint16 result = -1;
  {
    // The inner block ends the wait pointer before a message box asks for a click.
    ui::WaitPointer wait;
    if (DeviceLogs* logs = mParentView->as<DeviceLogs>()) result = logs->ClearAuditLog();
  }
  if (result == 0)
    ui::msgBox(QStringLiteral("Clear Audit Log SUCCESS"), ui::Buttons::OK, ui::Icon::Information);
  else
    ui::msgBox(QStringLiteral("Clear Audit Log FAILED"), ui::Buttons::OK, ui::Icon::Critical);
  // The window closes whether or not the clearing worked. This stays the last statement, as the
  // window may be gone after it.
  Unload();
}

void frmEvents::printPreview() {
  UpdateStatusBar(QString());
  try {
    logreport::showReport(logreport::arPrintEvents(*this, mMeasurementCanada), *this);
  } catch (const rt::Error&) {
    // The preview's own failures end it quietly.
  }
}
