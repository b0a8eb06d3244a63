// The collection of one device into an EFM file: meter data, the tree, and
// the sequence with its configuration passes and history.
#include "collect/collect_run.h"
#include "formkit/failure_sentence.h"
#include "formkit/write_failure.h"

#include <QDate>
#include <QDir>
#include <climits>
#include <optional>

#include "app/clock.h"
#include "db/connection.h"
#include "db/file_lock.h"
#include "db/transaction.h"
#include "db/whole_file.h"
#include "device/kiv_alarm_files.h"
#include "device/kiv_alarms.h"
#include "device/kiv_event_files.h"
#include "device/kiv_events.h"
#include "device/kiv_log_support.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/device_families.h"
#include "dictionary/device_identity.h"
#include "dictionary/feature_support.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/log_sizes.h"
#include "dictionary/tlp_text.h"
#include "dictionary/user_data_points.h"
#include "formkit/form_services.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/failure.h"
#include "runtime/text.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"
#include "views/config_file_format.h"
#include "views/config_file_tables.h"
#include "views/views.h"

namespace collect {

namespace {

const QString kFormName = QStringLiteral("frmCollectKivData");
const QString kFailed = QStringLiteral("Collect Device Data - FAILED.");
// The engine's "database or disk is full".
constexpr int kDiskFull = 3513;
const QString kCancelled = QStringLiteral("Collect Device Data - CANCELLED.");
const QString kCompleted = QStringLiteral("Collect Device Data - COMPLETED.");
const QString kCheckFile = QStringLiteral("\r\nMake sure the correct file was selected.");

// Builds the report's heading from the form name and the routine's name: "SaveConfig" gives
// "frmCollectKivData:SaveConfig Error ", trailing space included. Callers pass only the bare
// routine name.
void reportFormError(const QString& procedure, const rt::Error& e) {
  ui::reportError(kFormName + QLatin1Char(':') + procedure + QStringLiteral(" Error "), e, ui::Icon::Warning);
}


// Goes through a double, so text with a fractional part is converted to a whole number by cInt
// instead of being refused here.
qint16 numberOfText(const QString& text) { return rt::cInt(FormFuncs::StringToDouble(text)); }

// The whole number a value holds; one that holds no number (not read, a text that is none) counts 0.
qint16 numberOf(const ParameterValue& value) {
  // A time value is also held as a qint64, so it is kept off this shortcut and converted from its
  // file text like the other kinds.
  if (const qint64* whole = value.as<qint64>(); whole && value.type().code != kDataTypeTIME)
    return rt::cInt(static_cast<double>(*whole));
  return numberOfText(value.fileRowText());
}

// The number a value holds, a text that reads as one included; none otherwise.
std::optional<double> heldNumber(const ParameterValue& value) {
  // Unlike numberOf, a value without a number gives an empty optional, so the caller can tell "no
  // number" from a real 0.
  if (const qint64* n = value.as<qint64>(); n && value.type().code != kDataTypeTIME) return static_cast<double>(*n);
  if (value.as<float>() || value.as<double>() || value.as<QString>()) {
    bool numeric = false;
    const double v = value.fileRowText().trimmed().toDouble(&numeric);
    if (numeric) return v;
  }
  return std::nullopt;
}

}  // namespace

// The order of the tests decides the result: a type is matched against the flagship, single-box
// and Marlix families in turn, and whatever is left gets the last lists. A type in the first list
// is read only for points the file lacks, so moving one between lists changes whether an append
// refreshes it.
ConfigPasses configPassesOf(qint16 kivType, bool linearMeterSetup) {
  if (devfamily::isFlagship(kivType)) return {{91, 94, 124}, {103, 105, 106, 107, 108, 112, 113, 114, 115, 116}};
  if (devfamily::isSingleBoxOrKiv610(kivType)) return {{15, 19}, {3, 5, 7, 10, 40, 41, 42}};
  if (devfamily::isMarlix237(kivType)) {
    // The two Marlix lists differ only by type 31 in the second pass. The caller finds out what
    // type 31 means on the device before it passes linearMeterSetup.
    if (linearMeterSetup) return {{8, 10, 13, 15, 41, 42, 94}, {3, 5, 7, 31, 40, 45, 46, 47}};
    return {{8, 10, 13, 15, 41, 42, 94}, {3, 5, 7, 40, 45, 46, 47}};
  }
  return {{8, 10, 15, 41, 42}, {3, 5, 7, 45, 46, 47}};
}

// Station "North", address 1, group 2 on 9 March 2024 gives "North_A1G2_2024-03-09.efm" in the
// folder. The name is trimmed before FixFileName sees it, and the year-first date makes one
// station's files sort by day.
QString defaultEfmFileName(const QString& folder, const QString& stationName, qint16 address, qint16 group,
                           const QDate& today) {
  const QString name = rt::FixFileName(rt::trimBlanks(stationName));
  return QDir(folder).filePath(QStringLiteral("%1_A%2G%3_%4.efm")
                                   .arg(name)
                                   .arg(address)
                                   .arg(group)
                                   .arg(today.toString(QStringLiteral("yyyy-MM-dd"))));
}

// Members are initialised in the order the class declares them, not the order written here.
// history must precede history520, which is given its segment and pointer records, and view_ must
// stay last, because the move into it empties the parameter that both readers dereference. The
// callbacks capture this, so a session has to stay at one address while its readers are in use.
CollectSession::CollectSession(std::shared_ptr<clsView> view)
    : history(*view, [this] { return op.goOn(); }, [this] {
        if (onDot) onDot();
        op.yield();
      }),
      history520(*view, history.history, history.pointers, [this] {
        if (onDot) onDot();
        op.yield();
      }),
      view_(std::move(view)) {
  // The device log readers stop on the program-wide cancel of a collection.
  op.setStopCheck([] { return gCancelCollection(); });
}

bool CollectSession::flagship() const { return devfamily::isFlagship(view_->KivType()); }

// Handles pending events after the text is set, so the line is repainted during a long read. User
// actions such as Cancel can therefore run inside this call, and callers must expect state to
// change across it.
void CollectSession::status(const QString& text, const QColor& colour) {
  if (onStatus) onStatus(text, colour);
  app::doEvents();
}

// --- opening ------------------------------------------------------------------------

bool CollectSession::GetMeterData() {
  // Fills meters by one of two routes. Other families get one record for each point of their
  // single meter type, with station and segment left at 0. Flagship devices get orifice meters,
  // then linear ones, with station, segment and mass flag read from the device. No meters gives
  // false without a message; a thrown error is reported first.
  const QString procedure = flagship() ? QStringLiteral("GetMeterData_960") : QStringLiteral("GetMeterData_xxx");
  try {
    ConfigSource* config = view_->Config();
    if (!config) throw rt::Error(91, QStringLiteral("The view has no device."));
    if (!flagship()) {
      // These families have one meter point type, so the count alone defines the records. Point
      // numbers in the records start at 1.
      const qint16 pointType = meterPointTypeOf(view_->KivType());
      const int n = config->NumPoints(pointType, true);
      if (n < 1) return false;
      meters = {};
      for (int i = 0; i < n; ++i) meters.meters.push_back({pointType, static_cast<qint16>(i + 1), 0, 0, 0});
      return true;
    }
    const int stations = config->NumPoints(kStationPointType, true);
    const int orifice = config->NumPoints(kOrificeMeterPointType, true);
    const int linear = config->NumPoints(kLinearMeterPointType, true);
    if (orifice + linear < 1) return false;
    // Everything is gathered in a local and moved into meters at the end, so an error thrown
    // halfway leaves the previous meters intact.
    MeterData data;
    // list grows in step with data.meters, and the results are matched by index alone. With 2
    // orifice and 3 linear meters, linear meter 1 is entry 2 in both. Adding to one without the
    // other would give meters the wrong station.
    ParameterList list;
    for (int i = 1; i <= orifice; ++i) {
      data.meters.push_back({kOrificeMeterPointType, static_cast<qint16>(i), 0, 0, 0});
      list.push_back({{kOrificeMeterPointType, static_cast<qint16>(i), 11}, {}});
    }
    for (int i = 1; i <= linear; ++i) {
      data.meters.push_back({kLinearMeterPointType, static_cast<qint16>(i), 0, 0, 0});
      list.push_back({{kLinearMeterPointType, static_cast<qint16>(i), 10}, {}});
    }
    // A failed read is told to the user but does not end the routine: the meters stay listed, with
    // StationIndex at 0.
    if (FormFuncs::tellReadFailure(config->ReadValues(list)) == 0)
      for (std::size_t i = 0; i < list.size(); ++i) data.meters[i].StationIndex = numberOf(list[i].value);
    if (stations > 0) {
      // Entry k belongs to station point k + 1, because device points count from 1 while
      // StationIndex counts from 0. A meter with StationIndex 2 takes its segment from station
      // point 3.
      data.stationSegments.assign(static_cast<std::size_t>(stations), 0);
      ParameterList segments;
      for (int k = 1; k <= stations; ++k) segments.push_back({{kStationPointType, static_cast<qint16>(k), 12}, {}});
      if (FormFuncs::tellReadFailure(config->ReadValues(segments)) == 0) {
        for (int k = 0; k < stations; ++k)
          data.stationSegments[static_cast<std::size_t>(k)] = numberOf(segments[static_cast<std::size_t>(k)].value);
        // A station index outside 0 to stations - 1 would read past the vector, so such a meter
        // keeps segment 0.
        for (MeterRecord& m : data.meters)
          if (m.StationIndex >= 0 && m.StationIndex < stations)
            m.SegmentNumber = data.stationSegments[static_cast<std::size_t>(m.StationIndex)];
      }
    }
    // Only linear meters carry the mass flag. They follow the orifice meters in data.meters, hence
    // the offset: with 2 orifice meters, mass[0] belongs to data.meters[2]. A value that holds no
    // number leaves IsMass at 0.
    if (linear > 0) {
      ParameterList mass;
      for (int i = 1; i <= linear; ++i) mass.push_back({{kLinearMeterPointType, static_cast<qint16>(i), 49}, {}});
      if (FormFuncs::tellReadFailure(config->ReadValues(mass)) == 0) {
        for (int i = 0; i < linear; ++i) {
          const std::optional<double> v = heldNumber(mass[static_cast<std::size_t>(i)].value);
          if (v) data.meters[static_cast<std::size_t>(orifice + i)].IsMass = rt::cInt(*v);
        }
      }
    }
    meters = std::move(data);
    return true;
  } catch (const rt::Error& e) {
    reportFormError(procedure, e);
    return false;
  }
}

bool CollectSession::GetKivHeader() {
  return FormFuncs::tellReadFailure(KivReadWriteSupport::GetKivHeader(*view_, kivHeader)).ok();
}

// Picks the pointer reader by device family; a family without one gives false. When the reader
// throws, the error is reported and the result is true for flagship devices and false for the
// others, so a true result does not prove that the pointers were read.
bool CollectSession::GetHistoryPointers() {
  const qint16 t = view_->KivType();
  const QString procedure = flagship()           ? QStringLiteral("GetHistoryPointers_960")
                            : isMidFamily(t)     ? QStringLiteral("GetHistoryPointers_520")
                                                 : QStringLiteral("GetHistoryPointers_452");
  try {
    if (flagship()) return history.GetHistoryPointers_960();
    // The reader works from the header's upload time, which is set only once GetKivHeader has run.
    // Without a valid one it falls back to this computer's clock.
    history520.clock = kivHeader.TimeUploaded.isValid() ? kivHeader.TimeUploaded : QDateTime::currentDateTime();
    if (isMidFamily(t)) return history520.GetHistoryPointers_520();
    if (isSingleBoxFamily(t)) return history520.GetHistoryPointers_452();
    return false;
  } catch (const rt::Error& e) {
    reportFormError(procedure, e);
    return flagship();
  }
}

// Call it after GetMeterData and GetHistoryPointers: the flagship tree is built from the meters
// and segments they leave in the session. The other families' tree needs only the current point
// count and the tags.
MeterTree CollectSession::BuildMeterTree() {
  // Gives the tags of one point type on demand. A view without a device, or a type with no points,
  // yields an empty list instead of an error.
  const TagsOf tagsOf = [this](qint16 pointType) {
    QStringList tags;
    ConfigSource* config = view_->Config();
    const qint16 n = config ? config->NumPoints(pointType, true) : 0;
    if (n > 0) FormServices::GetPointTags(view_.get(), pointType, n, tags);
    return tags;
  };
  if (flagship()) return buildMeterTree960(meters, history.history.segments, tagsOf);
  const qint16 pointType = meterPointTypeOf(view_->KivType());
  ConfigSource* config = view_->Config();
  return buildMeterTreeOther(pointType, config ? config->NumPoints(pointType, true) : 0, tagsOf);
}

// --- the run -----------------------------------------------------------------------

bool CollectSession::cancelled(bool& result) {
  // A true return tells the caller to leave at once with result, which is then false. The cancel
  // message appears only when the operation was stopped; if goOn() fails for another reason, the
  // status line keeps its text.
  if (op.goOn()) return false;
  if (op.stopped()) status(kCancelled, kCancelledColour);
  result = false;
  return true;
}

// Wraps run(): claims the long operation, clears the cancel flag and turns thrown errors into a
// message plus the failed status. When the operation cannot be started it returns false with no
// message. Errors that run() has already handled come back as a plain false.
bool CollectSession::CollectKivData(const QString& file, const CollectChoice& choice) {
  app::LongOperationRun running(op);
  if (!running.started()) return false;
  // The flag is program-wide and the log readers stop on it, so one left over from an earlier
  // cancel would end this run early. It is cleared again on the way out, also after a caught
  // error.
  app::linkState().setCancelCollection(false);
  bool result = false;
  try {
    // FileInUse has its own handler ahead of the general one, so its description is shown as it
    // stands.
    result = run(file, choice);
  } catch (const db::FileInUse& e) {
    // Another copy of the program has the target open or is writing it.
    ui::msgBox(e.description(), ui::Buttons::OK, ui::Icon::Warning);
    status(kFailed, kFailedColour);
    result = false;
  } catch (const rt::Error& e) {
    // A file that would not change (a full disk, a read-only folder) is said
    // in words naming the file; any other failure is the routine's report.
    const rt::Failure failure =
        rt::failureOfError(e, kFormName + QStringLiteral(":CollectKivData Error "),
                           QStringLiteral("The EFM file ") + QDir::toNativeSeparators(file));
    if (failure.causedOutside())
      ui::msgBox(failure.sentence, ui::Buttons::OK, ui::Icon::Warning);
    else
      reportFormError(QStringLiteral("CollectKivData"), e);
    status(kFailed, kFailedColour);
    result = false;
  }
  app::linkState().setCancelCollection(false);
  return result;
}

bool CollectSession::run(const QString& F, const CollectChoice& choice) {
  bool result = false;
  // Sets the failed status and gives the false to return. Steps that end because the person
  // declined, or because an append is not allowed, return false directly and so do not show
  // FAILED.
  const auto failed = [this] {
    status(kFailed, kFailedColour);
    return false;
  };
  ViewAccess& view = *view_;
  // The view may close while the run yields: its device object and metadata
  // stay held until the run ends (their reads then fail).
  const std::shared_ptr<ConfigSource> configHeld = view_->ConfigShared();
  const std::shared_ptr<ConfigDataStore> dataHeld = view_->ConfigDataShared();
  if (!configHeld || !dataHeld) throw rt::Error(91, QStringLiteral("The view has no device."));
  status(QString(), QColor());

  // The checked tree nodes are resolved against meters once, and this one selection serves the
  // configuration and both history passes, so they agree on what was chosen.
  const MeterSelection selection(meters, flagship(), choice.checkedKeys);
  int segmentsChosen = 0;
  for (std::size_t s = 0; s < history.history.segments.size(); ++s)
    if (selection.isSegmentSelected(static_cast<int>(s))) ++segmentsChosen;
  // Each chosen segment counts twice, once for periodic and once for daily history: 3 segments add
  // 6 steps to the fixed ones.
  op.setTotal(6 + 2 * segmentsChosen);

  // The header is read again for each run. Its upload time is stored with the configuration and
  // limits the history read later, so this must come before any step that writes.
  if (!FormFuncs::tellReadFailure(KivReadWriteSupport::GetKivHeader(view, kivHeader)).ok()) return failed();
  op.step();

  // The run writes a temporary beside the target, put in place at the end.
  db::WholeFile work(F);
  std::optional<efm::StoredConfiguration> stored;
  if (!startTarget(work, choice, stored)) return failed();
  // The run is checked for a cancel between steps. Leaving here destroys work without a commit, so
  // the target is untouched.
  if (cancelled(result)) return result;

  status(QStringLiteral("Reading History Configuration ..."));
  if (!readHistoryConfiguration(selection)) return failed();
  // A cancel during the read leaves a segment's points partly read: nothing is stored of them.
  if (cancelled(result)) return result;
  // Turns a TLP as the device gives it into the text form the file stores. The same function is
  // used to compare and to save the history configuration, so both sides of the comparison have
  // one format. The parser gets its own copy of the text.
  const efm::TlpTextOf tlpTextOf = [&view](const QString& deviceTlp) {
    QString text = deviceTlp;
    return ConfigFileFormat::tlpValueText(FormFuncs::ParseTLPOrThrow(&view, text));
  };
  // stored is filled only for an append. The stored segments and points must match the device's,
  // or new rows would be filed under points that mean something else. This has to be settled
  // before old history is removed or anything is saved.
  if (stored && efm::historyConfigurationMismatch(*stored, history.history, tlpTextOf)) {
    ui::msgBox(QStringLiteral("History configuration has changed.\r\nAppend is not allowed."), ui::Buttons::OK,
               ui::Icon::Warning);
    return false;
  }

  // False here means the person declined the removal, so the run ends without the failed status.
  if (!removeOldHistory(work)) return false;
  qint32 historyHeaderId = 0;
  if (!saveHeaders(work, F, tlpTextOf, historyHeaderId)) return failed();
  // An appended file is left with the user data information it already holds; only a new file gets
  // it copied in.
  if (!choice.append && choice.collectUserData && !FormFuncs::tellWriteFailure(DbSupport::CopyUserDataInfo(view, work.path())).ok()) return failed();
  if (cancelled(result)) return result;

  status(QStringLiteral("Reading Meter Configuration ..."));
  if (!saveMeterConfiguration(work, *configHeld, *dataHeld, selection, choice)) return failed();
  op.step();
  if (cancelled(result)) return result;

  status(QStringLiteral("Reading Alarms ..."));
  if (!saveAlarms(work, *dataHeld)) return failed();
  op.step();
  if (cancelled(result)) return result;

  {
    // The block ends this connection's life before the history steps open their own on the same
    // temporary.
    db::Connection cn = efm::openFile(work.path());
    if (!readEvents(work.path(), work.target(), cn)) return failed();
  }
  op.step();
  if (cancelled(result)) return result;

  status(QStringLiteral("Reading Periodic History ..."));
  if (!saveHistory(work, historyHeaderId, historytype::kPeriodic, selection, choice)) return failed();
  if (cancelled(result)) return result;

  status(QStringLiteral("Reading Daily History ..."));
  if (!saveHistory(work, historyHeaderId, historytype::kDaily, selection, choice)) return failed();
  // A cancel during the daily history leaves it partly read: such a file is not put in place.
  if (cancelled(result)) return result;

  // The only point at which the target changes. It comes after the last cancel check; an error
  // thrown here still reaches CollectKivData and is reported as a failed run.
  work.commit();
  op.step();
  status(kCompleted, kCompletedColour);
  return true;
}

// A new file needs no comparison, so stored stays empty, and later steps take that as "not an
// append". For an append the working copy is opened and its stored device compared with the
// connected one. Each false has already shown its own message.
bool CollectSession::startTarget(db::WholeFile& work, const CollectChoice& choice,
                                 std::optional<efm::StoredConfiguration>& stored) {
  if (!choice.append) {
    try {
      efm::startNewFile(work);
    } catch (const rt::Error& e) {
      // Said in words a person can act on: the disk, or what else kept the file from being made.
      const bool full = e.number() == kDiskFull || e.description().contains(QLatin1String("full"), Qt::CaseInsensitive);
      ui::msgBox(QStringLiteral("The EFM file ") + QDir::toNativeSeparators(work.target()) +
                     QStringLiteral(" could not be made: ") +
                     (full ? QStringLiteral("the disk is full. Free some space on it, or choose a folder on another "
                                        "disk, and collect again.")
                           : e.description() + QStringLiteral(". Choose another folder and collect again.")),
                 ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    return true;
  }
  efm::startAppend(work);
  db::Connection cn = efm::openFile(work.path());
  stored = efm::readStoredConfiguration(cn, static_cast<int>(history.history.segments.size()));
  const efm::StoredHeader device{kivHeader.KivType, kivHeader.KivAddress, kivHeader.KivGroup, kivHeader.StationName};
  // The type compared is the view's, while address, group and station name come from the header
  // just read.
  switch (efm::checkDevice(*stored, {view_->KivType(), device.KivAddress, device.KivGroup, device.StationName})) {
    case efm::DeviceCheck::TypeMismatch:
      ui::msgBox(QStringLiteral("Device type mismatch.") + kCheckFile, ui::Buttons::OK, ui::Icon::Warning);
      return false;
    case efm::DeviceCheck::StationMismatch:
      ui::msgBox(QStringLiteral("Station Name/Address mismatch.") + kCheckFile, ui::Buttons::OK, ui::Icon::Warning);
      return false;
    case efm::DeviceCheck::Same:
      break;
  }
  return true;
}

bool CollectSession::removeOldHistory(db::WholeFile& work) {
  // The question is asked only when efm finds old rows as measured from the device's upload time,
  // not this computer's clock.
  db::Connection cn = efm::openFile(work.path());
  if (!efm::asksToRemoveOldHistory(cn, kivHeader.TimeUploaded)) return true;
  if (ui::askBeforeDestroying(QStringLiteral("Historical data more than 35 days old will be removed from the "
                                             "file.\r\nDo you want to continue?"),
                              ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
    return false;
  // The removal is one transaction, so an error partway does not leave the old history half
  // deleted.
  db::Transaction tx(cn);
  efm::removeOldHistory(cn, kivHeader.TimeUploaded);
  tx.commit();
  return true;
}

bool CollectSession::saveHeaders(db::WholeFile& work, const QString& target, const efm::TlpTextOf& tlpTextOf,
                                 qint32& historyHeaderId) {
  // The header names the target's kind, not the temporary name's.
  if (!FormFuncs::tellWriteFailure(KivReadWriteSupport::SaveKivHeader(*view_, work.path(), kivHeader, kivHeaderId, target))
           .ok())
    return false;
  db::Connection cn = efm::openFile(work.path());
  db::Transaction tx(cn);
  historyHeaderId = efm::saveHistoryConfiguration(cn, kivHeaderId, kivHeader.Operator, kivHeader.TimeUploaded,
                                                  history.history, tlpTextOf);
  tx.commit();
  return true;
}

bool CollectSession::saveMeterConfiguration(db::WholeFile& work, ConfigSource& config, const ConfigDataStore& data,
                                            const MeterSelection& selection, const CollectChoice& choice) {
  ViewAccess& view = *view_;
  const qint16 t = view.KivType();
  bool linearMeterSetup = false;
  // Type 31 does not mean the same on every Marlix device, so its description decides whether it
  // is the linear meter setup. The count is tested first, so no name is looked up for a type
  // without points.
  if (devfamily::isMarlix237(t) && config.NumPoints(31, true) >= 1)
    linearMeterSetup = DbSupport::PointTypeParameterName(view, 31, -1).PointTypeDescription ==
                       QLatin1String("Linear Meter Setup");
  ConfigPasses passes = configPassesOf(t, linearMeterSetup);
  // User data types join the first pass, so on an append the points already in the file are not
  // read again. Item counts from 1.
  if (const clsUserDataPoints* user = data.UserDataPoints())
    for (int i = 1; i <= user->Count(); ++i) passes.first.push_back(user->Item(i)->PointType);
  db::Connection cn = efm::openFile(work.path());
  // Each pass commits its own transaction, and the second is not tried once the first has failed.
  if (!saveConfig(cn, passes.first, 0, selection, choice.collectUserData)) return false;
  return saveConfig(cn, passes.second, 1, selection, choice.collectUserData);
}

bool CollectSession::saveAlarms(db::WholeFile& work, const ConfigDataStore& data) {
  // The newest alarm time in the file is passed to the reader so that an append fetches newer
  // alarms. The connection is closed before SaveAlarmsToFile opens the file by path.
  quint32 last = 0;
  {
    db::Connection cn = efm::openFile(work.path());
    last = efm::lastAlarmTime(cn);
  }
  const LogSizes* sizes = data.as<LogSizes>();
  // The buffer is sized from the device's log size. A missing size or a negative count becomes 0,
  // since a negative number cast to size_t would ask for an enormous vector.
  std::vector<KivReadWriteSupport::KivAlarmRecord> alarms(
      static_cast<std::size_t>(std::max<int>(sizes ? sizes->NumAlarms() : 0, 0)));
  // The stored time is unsigned 32-bit but the parameter is signed. It is capped first: 3000000000
  // becomes 2147483647 instead of turning negative.
  const rt::Result<int> alarmsRead = KivReadWriteSupport::GetKivAlarms(
      *view_, alarms, nullptr, static_cast<qint32>(std::min<quint32>(last, INT32_MAX)));
  FormFuncs::tellFailure(alarmsRead.failure());
  const bool read = alarmsRead.has_value();
  // The save is attempted even when the read failed, so both failures are told. The step succeeds
  // only if both did.
  const bool saved =
      FormFuncs::tellWriteFailure(
          KivReadWriteSupport::SaveAlarmsToFile(work.path(), kivHeaderId, kivHeader, alarms, work.target()))
          .ok();
  return saved && read;
}

bool CollectSession::saveHistory(db::WholeFile& work, qint32 historyHeaderId, qint16 historyType,
                                 const MeterSelection& selection, const CollectChoice& choice) {
  db::Connection cn = efm::openFile(work.path());
  return getHistoryFromKiv(cn, historyHeaderId, historyType, selection, choice);
}

// Chooses which event log to read, then reads and saves it in the same way as the alarms. Both the
// log size and the reader's flag depend on that choice, so they have to be set together.
bool CollectSession::readEvents(const QString& path, const QString& target, db::Connection& cn) {
  ViewAccess& view = *view_;
  ConfigDataStore* data = view.ConfigData();
  const LogSizes* sizes = data ? data->as<LogSizes>() : nullptr;
  const qint16 t = view.KivType();
  bool weightsAndMeasures = false;
  int n = sizes ? sizes->NumEvents() : 0;
  status(QStringLiteral("Reading Events ..."));
  if (devfamily::isKiv960L(t)) {
    // From protocol 1.10 on, the device is asked whether the W&M log applies, and only a value of
    // 1 selects it. Below 1.10 it is taken as given. If the question cannot be read, the step
    // fails instead of guessing a log.
    if (rt::compareVersionText(view.KivProtocolVersion(), QStringLiteral("1.10")) >= 0) {
      ParameterList list = parameterList({{91, 1, 64}});
      if (FormFuncs::tellReadFailure(supported(view.Config()).ReadValues(list)) != 0) return false;
      if (numberOf(list[0].value) == 1) {
        status(QStringLiteral("Reading W&&M Events ..."));
        weightsAndMeasures = true;
      }
    } else {
      status(QStringLiteral("Reading W&&M Events ..."));
      weightsAndMeasures = true;
    }
    if (weightsAndMeasures) n = sizes ? sizes->NumEvents_WM() : 0;
  }
  const quint32 last = efm::lastEventTime(cn);
  std::vector<KivReadWriteSupport::KivEventRecord> events(static_cast<std::size_t>(std::max(n, 0)));
  const rt::Result<int> eventsRead = KivReadWriteSupport::GetKivEvents(
      view, events, nullptr, weightsAndMeasures, false, static_cast<qint32>(std::min<quint32>(last, INT32_MAX)));
  FormFuncs::tellFailure(eventsRead.failure());
  const bool read = eventsRead.has_value();
  const bool saved =
      FormFuncs::tellWriteFailure(
          KivReadWriteSupport::SaveEventsToFile(path, kivHeaderId, kivHeader, events, false, target))
          .ok();
  return read && saved;
}

// Reads the chosen points of the given types and stores their values in one transaction, so a
// failed pass leaves none of its rows. Mode 0 stores points the file lacks; mode 1 also refreshes
// those it has.
bool CollectSession::saveConfig(db::Connection& cn, const std::vector<qint16>& pointTypes, int mode,
                                const MeterSelection& selection, bool collectUserData) {
  ViewAccess& view = *view_;
  ConfigSource& config = supported(view.Config());
  ConfigDataStore* data = view.ConfigData();
  if (!data) throw rt::Error(91, QStringLiteral("The view has no device."));
  try {
    db::Transaction tx(cn);
    // MIN over an empty table gives null, which marks a file without a configuration header.
    // Otherwise the lowest header is updated and reused, so repeated appends do not pile up
    // headers.
    const db::Value first = cn.scalar(QStringLiteral("SELECT MIN(ConfigHeaderID) FROM tConfigHeader"));
    const QString uploaded = KivReadWriteSupport::fileDateTimeText(kivHeader.TimeUploaded);
    qint32 uploadId = 0;
    if (first.isNull()) {
      cn.execute(QStringLiteral("INSERT INTO tConfigHeader (KivHeaderID, Operator, TimeUploaded) VALUES (?, ?, ?)"),
                 {kivHeaderId, kivHeader.Operator, uploaded});
      uploadId = static_cast<qint32>(cn.lastInsertRowId());
    } else {
      uploadId = first.toInt();
      cn.execute(QStringLiteral("UPDATE tConfigHeader SET Operator = ?, TimeUploaded = ? WHERE ConfigHeaderID = ?"),
                 {kivHeader.Operator, uploaded, uploadId});
    }
    ConfigFileTables tables(cn);
    const ConfigReplyCache& reply = supported(data->as<ConfigReplyCache>());
    QByteArray configBytes(ConfigFileFormat::kConfigBytes, '\0');
    for (int i = 0; i < ConfigFileFormat::kConfigBytes; ++i) configBytes[i] = static_cast<char>(reply.KivConfig(i));
    QByteArray position(ConfigFileFormat::kPositionBytes, '\0');
    for (int i = 0; i < ConfigFileFormat::kPositionBytes; ++i)
      position[i] = static_cast<char>(reply.PointTypePosition(i));
    // An existing configuration row is overwritten with the device's current bytes; a row is added
    // only when there is none.
    if (const auto only = tables.onlyConfig())
      tables.setConfigRow(only->first, ConfigFileFormat::valueOf(configBytes), ConfigFileFormat::valueOf(position));
    else
      tables.addConfig(uploadId, ConfigFileFormat::valueOf(configBytes), ConfigFileFormat::valueOf(position));

    for (qint16 T : pointTypes) {
      const qint16 count = config.NumPoints(T, true);
      // Types the device lacks or that have no parameters are passed over. After a stop the
      // remaining types are skipped too and the method still returns true; run() then sees the
      // cancel and drops the temporary. A stop takes effect at the next type, not the next point.
      if (count < 1 || DbSupport::NumParameters(view, T) < 1 || op.stopped()) continue;
      const QString description = DbSupport::PointTypeParameterName(view, T, -1).PointTypeDescription;
      const std::vector<DbSupport::ParameterDataDef> defs = DbSupport::GetPointTypeDataDefs(data, T);
      // The parameter number comes from a key in the reply, so it is checked against the
      // definitions before it is used as an index.
      const auto isTlp = [&defs](qint16 parameter) {
        return parameter >= 0 && static_cast<std::size_t>(parameter) < defs.size() &&
               defs[static_cast<std::size_t>(parameter)].dataType.toUpper() == QLatin1String("TLP");
      };
      const bool userType = isUserDataPointType(view, T);
      for (qint16 n = 1; n <= count; ++n) {
        // If the file holds points 1 and 2 of a type and the device now has 3, mode 0 reads only
        // point 3, while mode 1 reads all three, subject to the selection.
        const bool store = mode == 1 || !tables.pointExists(T, n);
        if (store && selection.isPointSelected(T, n, userType, collectUserData)) {
          if (onStatus)
            onStatus(QStringLiteral("Reading %1, %2, %3").arg(description).arg(T).arg(n), QColor());
          const std::optional<PointValues> values = FormFuncs::tellReadFailure(config.GetPointData(T, n, true));
          // One unreadable point ends the pass: the return skips the commit, so points already
          // stored in this pass are dropped as well.
          if (!values) {
            ui::msgBox(QStringLiteral("Read device parameters FAILED for point type ") + QString::number(T) +
                           QStringLiteral(" - ") + description,
                       ui::Buttons::OK, ui::Icon::Warning);
            return false;
          }
          for (const auto& [key, text] : *values) {
            const qint16 parameter = ConfigFileFormat::parameterOfKey(key, T);
            QString value = text;
            if (isTlp(parameter)) value = ConfigFileFormat::tlpValueText(FormFuncs::ParseTLPOrThrow(&view, value));
            // Tries to update first and inserts when there was no row to update, so an append does
            // not duplicate a value.
            if (!tables.setValue(T, n, parameter, value)) tables.addValue(uploadId, T, n, parameter, value);
          }
        }
        // Events are handled after each point, skipped ones included, so the window stays
        // responsive and a cancel can be noticed.
        app::doEvents();
      }
    }
    tx.commit();
    return true;
  } catch (const rt::Error& e) {
    reportFormError(QStringLiteral("SaveConfig"), e);
    return false;
  }
}

// The selection narrows the read only on flagship devices. Their call stands outside the try, so
// an error it throws travels up to CollectKivData; the other families' errors are reported here.
bool CollectSession::readHistoryConfiguration(const MeterSelection& selection) {
  const qint16 t = view_->KivType();
  if (flagship()) return history.GetHistoryConfiguration_960(selection);
  const QString procedure = isMidFamily(t) ? QStringLiteral("GetHistoryConfiguration_520")
                                           : QStringLiteral("GetHistoryConfiguration_452");
  try {
    if (isMidFamily(t)) return history520.GetHistoryConfiguration_520();
    if (isSingleBoxFamily(t)) return history520.GetHistoryConfiguration_452();
    return false;
  } catch (const rt::Error& e) {
    reportFormError(procedure, e);
    return false;
  }
}

// Walks the segments for one history type, and for each finds the newest stored times, reads what
// is newer and saves it in its own transaction. A cancel breaks the loop and still returns true,
// so the caller must test for it before using the file.
bool CollectSession::getHistoryFromKiv(db::Connection& cn, qint32 historyHeaderId, qint16 historyType,
                                       const MeterSelection& selection, const CollectChoice& choice) {
  const QString procedure = flagship() ? QStringLiteral("GetHistoryFromKiv_960") : QStringLiteral("GetHistoryFromKiv_520");
  try {
    const efm::DeviceHistory& device = history.history;
    for (int s = 0; s < static_cast<int>(device.segments.size()); ++s) {
      if (!op.goOn()) break;
      // Segments that are not selected, or have no configured points, are passed over before the
      // file or the device is asked anything.
      if (!device.isSelected(s) || device.segments[static_cast<std::size_t>(s)].NumConfiguredPoints <= 0) continue;
      const std::vector<qint16> points = history.SelectedHistoryPoints(s, selection, choice.collectUserData);
      if (points.empty()) continue;
      // The times are held per point and go both to the reader, to limit what is fetched, and to
      // the save. Their order follows points, so the two must be passed on together.
      const std::vector<quint32> last = efm::lastHistoryTimes(cn, s, historyType, points, kivHeader.TimeUploaded);
      efm::HistoryBlock block;
      history520.clock = kivHeader.TimeUploaded;
      const bool read = flagship() ? history.ReadPointHistory_960(s, historyType, points, last, choice.range, block)
                                   : history520.ReadPointHistory_520(historyType, points, last, choice.range, block);
      try {
        // What arrived is saved before the read result is looked at, so a failed save is the
        // failure reported when both go wrong. A failed read then still ends the run, and the
        // temporary is not put in place.
        db::Transaction tx(cn);
        efm::saveHistoryData(cn, historyHeaderId, device, s, historyType, block, last);
        tx.commit();
      } catch (const rt::Error& e) {
        reportFormError(procedure, e);
        ui::msgBox(QStringLiteral("Save history to file - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
        return false;
      }
      if (!read) {
        ui::msgBox(QStringLiteral("Read point history - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
        return false;
      }
      // One step per segment and history type, matching the two per chosen segment that run() put
      // into the total.
      op.step();
    }
    return true;
  } catch (const rt::Error& e) {
    reportFormError(procedure, e);
    return false;
  }
}

}  // namespace collect
