// The alarm log window: device read, file read, save and print preview.
#include "logview/frm_alarms.h"

#include "dictionary/device_families.h"
#include "device/kiv_alarm_files.h"
#include "formkit/failure_sentence.h"
#include "formkit/write_failure.h"
#include "device/kiv_alarms.h"
#include "dictionary/db_support.h"
#include "dictionary/log_sizes.h"
#include "logview/log_reports.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "shell/registry.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "shell/window_ids.h"
#include "views/views.h"

#include <QFileInfo>
#include <QPointer>

using namespace KivReadWriteSupport;

namespace {

// The bars split this into seven columns, the second with an empty heading. Column 0 matters
// beyond display: ReadAlarmsFromKiv looks at its text in row 1 to tell whether an alarm arrived.
const char* const kFormat =
    "^        ||<Date/Time                    |<Tag                                                   "
    "|<Set/Clear         |<Value                 |<Description                             ";

}  // namespace

// Save and Print Preview start disabled because there is nothing to save or print until a read has
// filled the grid. Update stays hidden and gets no click handler here.
frmAlarms::frmAlarms()
    : LogViewWindow(win::frmAlarms.toString(), QStringLiteral("Alarms"), QString::fromLatin1(kFormat),
                    {QStringLiteral("&Update"), QStringLiteral("&Save"), QStringLiteral("&Print Preview"),
                     QStringLiteral("&Close")}) {
  button(kUpdate).setVisible(false);
  button(kUpdate).setEnabled(false);
  button(kSave).setEnabled(false);
  button(kPrintPreview).setEnabled(false);
  button(kSave).Click = [this] { save(); };
  button(kPrintPreview).Click = [this] { printPreview(); };
  button(kClose).Click = [this] { Unload(); };
}

// Only a flagship type uses the count passed in; every other type gets 240 whatever was reported.
// With 500 reported, a flagship gives 500 and another type 240.
int frmAlarms::capacity(qint16 kivType, int reportedAlarms) {
  return devfamily::isFlagship(kivType) ? reportedAlarms : 240;
}

bool frmAlarms::DisplayAlarmsFromKiv() {
  // Cleared before the read, since a request left from an earlier one would end this one early.
  askedToClose_ = false;
  SetupTheGrid();
  showAsChild();
  // The window can be destroyed while the read is under way, so members are touched afterwards
  // only if this pointer is still set; the result is kept in a local for the same reason.
  QPointer<frmAlarms> self(this);
  const bool result = readDeviceLog("DisplayAlarmsFromKiv", [this] { return ReadAlarmsFromKiv(); });
  if (self) closeIfAsked();
  return result;
}

bool frmAlarms::ReadAlarmsFromKiv() {
  if (!mParentView) return false;
  beginRead();
  if (!showDeviceHeader(QStringLiteral("Alarms:  "), QStringLiteral("Alarms:  "))) return false;
  const ConfigDataStore* data = mParentView->ConfigData();
  const LogSizes* sizes = data ? data->as<LogSizes>() : nullptr;
  const int size = capacity(mParentView->KivType(), sizes ? sizes->NumAlarms() : 0);
  // A negative size must become 0 before the cast, or it would turn into a huge unsigned count.
  mAlarms.assign(static_cast<std::size_t>(std::max(size, 0)), KivAlarmRecord{});
  // One heading row plus at least one row below it: size 240 gives 241 rows, size 0 gives 2.
  grid().setRows(std::max(size, 1) + 1);
  const rt::Result<int> read = GetKivAlarms(*mParentView, mAlarms, this, 0);
  FormFuncs::tellFailure(read.failure());
  const bool result = read.has_value();
  // This goes by what reached the grid, not by the result, so alarms shown before a read failed
  // can still be saved and printed. The row count is tested first to keep row 1 in range.
  if (!askedToClose_ && grid().Rows() > 1 && !grid().TextMatrix(1, 0).isEmpty()) {
    button(kSave).setEnabled(true);
    button(kPrintPreview).setEnabled(true);
  }
  return result;
}

bool frmAlarms::DisplayAlarmsFromFile(const QString& sFile) {
  return displayFile(sFile, QStringLiteral("an Alarms file"), kPrintPreview, [&] { return ReadAlarmsFromFile(sFile); });
}

bool frmAlarms::ReadAlarmsFromFile(const QString& sFile) {
  // Disabled before any check, so each early return leaves them off.
  for (int b : {kUpdate, kSave, kPrintPreview}) button(b).setEnabled(false);
  beginRead();
  // Only an alarm file is shown here; other data files have alarm tables too.
  if (!isLogFileOf(sFile, {QStringLiteral("alm")})) {
    ui::msgBox(sFile + QStringLiteral(" is not a valid Alarms file."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  DbSupport::UpdateDB960Links(sFile);
  if (!FormFuncs::tellReadFailure(GetAlarmsFromFile(sFile, mKivHeader, mAlarms)).ok()) return false;
  setCaption(QStringLiteral("Alarms:  ") + rt::abbreviatePath(sFile));
  label(0).setCaption(titleLine(QStringLiteral("Alarms:  "), mKivHeader));
  label(1).setCaption(uploadLine(mKivHeader));
  // The first record with AlarmType 0 ends the list: types 3, 1, 0, 2 give a count of 2 and a grid
  // of 3 rows. Later records stay in mAlarms but are not shown.
  int count = 0;
  while (count < static_cast<int>(mAlarms.size()) && mAlarms[count].AlarmType != 0) ++count;
  // The grid holds every record of the file, however many.
  grid().setRows(std::max(count, 1) + 1);
  for (int i = 0; i < count; ++i) {
    // Record i goes to row i + 1 because row 0 holds the headings.
    FormFuncs::tellFailure(UpdateAlarmGrid(*this, i + 1, mAlarms[i]));
    // A close request stops the filling, yet the read still counts as successful.
    if (askedToClose_) break;
  }
  return true;
}

void frmAlarms::save() {
  qint16 kind = 0;
  const QString path = programRegistry().selectSaveAsFile(QStringLiteral("ALARM"), kind, QString());
  // An empty path ends the command without a message.
  if (path.isEmpty()) return;
  // The callback writes to the file name saveLogFile hands it, which may differ from the chosen
  // path, so both are passed on. Its result decides which message follows.
  const bool saved = saveLogFile(path, [this, &path](const QString& file, qint32 headerId) {
    return FormFuncs::tellWriteFailure(SaveAlarmsToFile(file, headerId, mKivHeader, mAlarms, path)).ok();
  });
  if (saved)
    ui::msgBox(QStringLiteral("Alarms saved to file ") + path, ui::Buttons::OK, ui::Icon::None);
  else
    ui::msgBox(QStringLiteral("Save Alarms to file - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
}

void frmAlarms::printPreview() {
  try {
    logreport::showReport(logreport::arPrintAlarms(*this), *this);
  } catch (const rt::Error&) {
    // The preview's own failures end it quietly.
  }
}
