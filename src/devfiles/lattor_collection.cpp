// The Lattor data collection's steps.
#include "devfiles/lattor_collection.h"
#include "formkit/failure_sentence.h"
#include "formkit/write_failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "app/clock.h"
#include "app/link_state.h"
#include "db/connection.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/whole_file.h"
#include "devfiles/tod_profile_file.h"
#include "device/device_exchange.h"
#include "device/kiv_alarm_files.h"
#include "device/kiv_alarms.h"
#include "device/kiv_event_files.h"
#include "device/kiv_events.h"
#include "device/kiv_history_entries.h"
#include "device/kiv_log_pointers.h"
#include "device/kiv_log_support.h"
#include "device/program_user.h"
#include "device/ring_walk.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "dictionary/device_identity.h"
#include "dictionary/feature_support.h"
#include "dictionary/log_sizes.h"
#include "dictionary/parameter_value.h"
#include "dictionary/tlp_text.h"
#include "logview/history_files.h"
#include "runtime/date_time.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace lattor {

namespace {

using KivReadWriteSupport::kDailyHistoryBase;
using KivReadWriteSupport::kHistoryEntriesPerRequest;
using KivReadWriteSupport::kHistoryStampPoint;
using KivReadWriteSupport::kHourlyHistoryEntries;

constexpr qint16 kHistoryDefinitionType = 8;
// Each definition takes four consecutive parameters of its point, as GetHistoryConfiguration_233
// reads them.
constexpr int kDefinitionsPerPoint = 15;
// Upper limit on the configured points kept in `points`, whatever number of definitions the device
// offers.
constexpr int kStationPoints = 240;
constexpr std::uint8_t kTodRead = 1;
constexpr int kMinuteEntries = 60;

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }
void tell(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::None); }

// Throws where the view has no device, so that the calling step's catch block reports it and the
// step can use the reference without a test.
ConfigSource& configOf(clsView& view) {
  ConfigSource* config = view.Config();
  if (!config) throw rt::Error(rt::kObjectNotSet, QStringLiteral("The view has no device."));
  return *config;
}

ConfigDataStore& dataOf(clsView& view) {
  ConfigDataStore* data = view.ConfigData();
  if (!data) throw rt::Error(rt::kObjectNotSet, QStringLiteral("The view has no device."));
  return *data;
}

// Returns a pointer into the list, valid as long as the list is, or null when the parameter is
// absent.
const ParameterValue* parameterOf(const ParameterList& list, int parameter) {
  for (const ParameterEntry& e : list)
    if (e.key.Parameter == parameter) return &e.value;
  return nullptr;
}

// Writes `bytes` as the whole content of the temporary of `work`.
void writeWhole(db::WholeFile& work, const QByteArray& bytes) {
  // Written with the system's own calls, so that a failure keeps its reason (a full disk among them).
  const auto fail = [&](int failed) {
    // The description carries the system's own reason, and toldDiskFull looks for the full-disk
    // wording in it.
    throw rt::Error(75, work.target() + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(failed)));
  };
  // There is no O_CREAT, so the temporary must already exist; its earlier content is cut off.
  const int fd = ::open(QFile::encodeName(work.path()).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) fail(errno);
  qsizetype done = 0;
  // A write may take fewer bytes than offered, so the loop goes on from `done` until the whole
  // content is out. Empty content writes nothing and leaves an empty file.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    // A call interrupted by a signal before it wrote anything is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The reason is saved before close(), which may change errno. A write that takes no bytes
      // sets no errno and is treated as a full disk.
      const int failed = n < 0 ? errno : ENOSPC;
      ::close(fd);
      fail(failed);
    }
    done += n;
  }
  // Some file systems report a delayed write failure only at close, so its result counts as part
  // of the write.
  if (::close(fd) != 0) fail(errno);
}

// True after a full disk was said, naming the file `target` being written.
bool toldDiskFull(const rt::Error& e, const QString& target) {
  constexpr int kDiskFull = 3513;
  // A full disk is recognised by its number or by the system's wording inside the description,
  // which is how writeWhole passes it on. For other errors this returns false and the caller
  // reports them itself.
  if (e.number() != kDiskFull && !e.description().contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) return false;
  ui::msgBox(QDir::toNativeSeparators(target) +
                 QStringLiteral(" could not be written: the disk is full. Free some space on it and try again."),
             ui::Buttons::OK, ui::Icon::Warning);
  return true;
}

}  // namespace

// Returns the sentence for the first target that cannot be written, or an empty text when none is
// found. A folder that does not exist is passed over here and shows itself when the file is
// created.
QString unwritableTarget(const QStringList& files) {
  for (const QString& f : files) {
    const QFileInfo info(f);
    if (info.isDir())
      return QDir::toNativeSeparators(info.absoluteFilePath()) + QStringLiteral(" is a folder and cannot be replaced.");
    const QFileInfo folder(info.absolutePath());
    if (folder.isDir() && !folder.isWritable())
      return QStringLiteral("The folder ") + QDir::toNativeSeparators(folder.absoluteFilePath()) +
             QStringLiteral(" takes no new files.");
  }
  return {};
}

// The extensions must stay the same as those CollectLattorData appends. Base "site" with alarms
// and daily history gives site.alm and site.day.
QStringList filesOf(const QString& base, const Choice& choice) {
  QStringList out;
  if (choice.todProfiles) out << base + QStringLiteral(".tod") << base + QStringLiteral(".csv");
  if (choice.alarms) out << base + QStringLiteral(".alm");
  if (choice.events) out << base + QStringLiteral(".evt");
  if (choice.periodicHistory) out << base + QStringLiteral(".pdb");
  if (choice.dailyHistory) out << base + QStringLiteral(".day");
  return out;
}

QString baseNameOf(const QString& chosen) {
  // The text from the last point of the last component on is dropped, and
  // only that: a name that is all extension leaves the folder with its
  // separator, so the files stay in the chosen folder.
  const QString name = QFileInfo(chosen).fileName();
  // The point is searched for in the last component alone, so /v1.2/site stays whole.
  // /data/site.a.pdb becomes /data/site.a, and /data/.pdb becomes /data/.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return chosen;
  return chosen.left(chosen.size() - (name.size() - dot));
}

// Nullopt stands for a value that cannot be kept, and SaveHistory then writes an empty value for
// that point and time.
std::optional<double> storedHistoryValue(const std::array<std::uint8_t, 4>& entry, int archiveType) {
  if (archiveType == 64 || archiveType == 66) {
    // An FST time is kept as the history files keep it: its four parts as one whole number.
    return historyfile::storedValue(KivReadWriteSupport::entryText(archiveType, entry), archiveType);
  }
  // The four bytes are reinterpreted as a single-precision number, not converted from an integer.
  const float deviceValue = std::bit_cast<float>(KivReadWriteSupport::wordOf(entry));
  if (!std::isfinite(deviceValue)) return std::nullopt;
  // A device value of 12.345678 is rounded to 12.3457. Widening that single directly would give a
  // double with stray digits after the seventh, so it goes through seven-digit text and is kept as
  // 12.3457.
  double value = deviceValue;
  // Four decimals, as the device's archive is read everywhere else.
  if (!rt::isNumeric(rt::formatNumber(value, QStringLiteral("0.0000")), &value)) return std::nullopt;
  // Kept as the single it is, at the seven digits a single holds.
  return QString::number(static_cast<float>(value), 'g', 7).toDouble();
}

LattorCollection::LattorCollection(std::shared_ptr<clsView> view) : view_(std::move(view)) {}

// Sets a request and returns at once; the running step sees cancel_ at its next test and ends
// itself. A cancel made before a collection starts has no effect, because CollectLattorData clears
// both flags first.
void LattorCollection::cancel() {
  cancel_ = true;
  app::linkState().setCancelCollection(true);
}

void LattorCollection::status(const QString& text, const QColor& colour) {
  if (onStatus) onStatus(text, colour);
  // Events are handled here, so a cancel can arrive during any status line. That is why callers
  // test cancel_ again afterwards.
  app::doEvents();
}

// Runs the chosen steps in a fixed order. Each step leaves its finished temporaries in pending_,
// and none takes its real name before landSet(). A failed or cancelled step drops the whole set,
// including steps that had succeeded.
Outcome LattorCollection::CollectLattorData(const QString& base, const Choice& choice) {
  cancel_ = false;
  app::linkState().setCancelCollection(false);
  // The program-wide cancel ends with the collection, however it ends.
  struct ClearCancel {
    // A destructor does this so that the early returns and the exception path clear the flag as
    // well.
    ~ClearCancel() { app::linkState().setCancelCollection(false); }
  } clearCancel;
  // The files of the set land together at the end: a collection that ends
  // early leaves every earlier file of the base name as it was.
  pending_.clear();
  struct DropUnfinished {
    std::vector<std::shared_ptr<db::WholeFile>>& files;
    // After a successful landing the list is already empty and this does nothing; on other ways
    // out it lets go of the files that did not land.
    ~DropUnfinished() { files.clear(); }
  } dropUnfinished{pending_};
  const auto keptEarlier = [this, &base] {
    // Dropped before the message opens, so no unfinished file is held while the user reads it.
    pending_.clear();
    warn(QStringLiteral("No file of this collection was written: the files of ") + QDir::toNativeSeparators(base) +
         QStringLiteral(" are kept as they were before it."));
  };
  const auto failed = [this, &keptEarlier] {
    keptEarlier();
    status(QStringLiteral("Collect Device Data - FAILED."), collect::kFailedColour);
    return Outcome::Failed;
  };
  const auto cancelled = [this, &keptEarlier] {
    keptEarlier();
    status(QStringLiteral("Collect Device Data - CANCELLED."), collect::kCancelledColour);
    return Outcome::Cancelled;
  };
  // A step's end: on to the next step, or the collection's end.
  const auto ended = [&](Step step) -> std::optional<Outcome> {
    // Failure is tested first, so a step that failed while a cancel was pending ends as Failed. A
    // step that returned Done still ends the collection as cancelled when cancel_ is set.
    if (step == Step::Failed) return failed();
    if (step == Step::Cancelled || cancel_) return cancelled();
    return std::nullopt;
  };
  Outcome outcome = Outcome::Failed;
  try {
    if (!view_) throw rt::Error(rt::kObjectNotSet, QStringLiteral("The window has no view."));
    // The view may close while a step yields: its device object stays held to the end.
    const std::shared_ptr<ConfigSource> configHeld = view_->ConfigShared();
    // These two locals only hold shared ownership; the steps still reach the objects through the
    // view.
    const std::shared_ptr<ConfigDataStore> dataHeld = view_->ConfigDataShared();
    status(QStringLiteral("Collecting Lattor Data ..."));
    // The header comes first because the later steps write its address, operator and upload time
    // into their files, and the history stamps are worked out from that upload time.
    if (!FormFuncs::tellReadFailure(KivReadWriteSupport::GetKivHeader(*view_, header)).ok()) return failed();
    if (choice.todProfiles) {
      status(QStringLiteral("Reading TOD Profiles ..."));
      if (auto o = ended(ReadTODprofiles(base + QStringLiteral(".tod"), base + QStringLiteral(".csv")))) return *o;
    }
    if (cancel_) return cancelled();
    if (choice.alarms) {
      status(QStringLiteral("Reading Alarms ..."));
      if (auto o = ended(collectAlarms(base + QStringLiteral(".alm")))) return *o;
    }
    if (cancel_) return cancelled();
    if (choice.events) {
      status(QStringLiteral("Reading Events ..."));
      if (auto o = ended(collectEvents(base + QStringLiteral(".evt")))) return *o;
    }
    if (cancel_) return cancelled();
    // Both kinds of history use the same points and segment, so the configuration is read once for
    // the two.
    if (choice.periodicHistory || choice.dailyHistory) {
      status(QStringLiteral("Reading History Configuration ..."));
      if (!GetHistoryConfiguration_233()) return failed();
    }
    if (cancel_) return cancelled();
    if (choice.periodicHistory) {
      status(QStringLiteral("Reading Periodic History ..."));
      if (auto o = ended(GetHistoryFromKiv_520(base + QStringLiteral(".pdb"), historytype::kPeriodic))) return *o;
    }
    if (cancel_) return cancelled();
    if (choice.dailyHistory) {
      status(QStringLiteral("Reading Daily History ..."));
      if (auto o = ended(GetHistoryFromKiv_520(base + QStringLiteral(".day"), historytype::kDaily))) return *o;
    }
    // The last moment at which a cancel has effect. Once landSet() has run the files are in place
    // and the outcome is Completed.
    if (cancel_) return cancelled();
    landSet();
    status(QStringLiteral("Collect Device Data - COMPLETED."), collect::kCompletedColour);
    outcome = Outcome::Completed;
  } catch (const rt::Error& e) {
    // Catches what the steps did not handle themselves, a failed landing among them. failed() then
    // drops the set and tells the user that the earlier files are kept.
    ui::reportError(formName + QStringLiteral(":CollectLattorData Error "), e, ui::Icon::Warning);
    outcome = failed();
  }
  return outcome;
}

void LattorCollection::landSet() {
  // Every earlier file comes back when any file of the set cannot be put
  // in place, or when a signal stops the program before the set has landed.
  db::landAsSet(pending_);
  // If landing throws, this is not reached and the DropUnfinished guard in CollectLattorData
  // empties the list.
  pending_.clear();
}

// --- the time-of-day profiles ---------------------------------------------------------

LattorCollection::Step LattorCollection::ReadTODprofiles(const QString& todFile, const QString& csvFile) {
  try {
    ConfigDataStore& data = dataOf(*view_);
    const DeviceIdentity* identity = data.as<DeviceIdentity>();
    DeviceRequests& device = supported(configOf(*view_).as<DeviceRequests>());
    todfile::TodFile tod;
    // The device's own identity is preferred; a device without that interface gets the address
    // from the header read at the start. Both are narrowed to the single byte the file holds.
    tod.header.address = static_cast<std::uint8_t>(identity ? identity->RealKivAddress() : header.KivAddress);
    tod.header.group = static_cast<std::uint8_t>(identity ? identity->RealKivGroup() : header.KivGroup);
    tod.header.stationName = data.StationName();
    tod.header.uploaded = header.TimeUploaded;
    tod.header.operatorId = gUserName();
    for (int p = 0; p < todfile::kProfiles; ++p) {
      status(QStringLiteral("Reading ") + (p == 0 ? QStringLiteral("WEEKDAY") : QStringLiteral("WEEKEND")) +
             QStringLiteral(" Profile ..."));
      for (int h = 0; h < todfile::kHours; ++h) {
        QByteArray request;
        // Three bytes ask for one hour block: profile, hour and the read code. Hour 5 of the
        // weekend profile is 1, 5, 1.
        request.append(static_cast<char>(p)).append(static_cast<char>(h)).append(static_cast<char>(kTodRead));
        const DeviceReply reply = exchange(device, opcode::kTodProfile, request);
        // An hour block is the reply's first 242 data bytes: a reply that holds fewer is no profile.
        if (!reply.answered() || reply.size() < todfile::kHourBlockSize) {
          warn(QStringLiteral("Read TOD Profile FAILED."));
          return Step::Failed;
        }
        const QByteArray block = reply.data();
        // The weekday hours fill the first kHours blocks and the weekend hours follow them. The
        // size test above guarantees that the copy does not read past the reply.
        std::memcpy(tod.blocks[static_cast<std::size_t>(p * todfile::kHours + h)].data(), block.constData(),
                    todfile::kHourBlockSize);
        app::doEvents();
        // Tested after each hour block. No temporary has been created yet, so there is nothing to
        // undo.
        if (cancel_) return Step::Cancelled;
      }
    }
    // The listing is made from the profile file's own bytes, as the download reads them.
    const QByteArray bytes = todfile::fileBytes(tod);
    const todfile::TodFile written = todfile::parse(bytes, todFile);
    const todfile::ListingHeader listing{header.KivAddress, header.KivGroup, header.TimeUploaded, header.Operator};
    auto todWork = std::make_shared<db::WholeFile>(todFile);
    auto csvWork = std::make_shared<db::WholeFile>(csvFile);
    writeWhole(*todWork, bytes);
    writeWhole(*csvWork, todfile::listingBytes(listing, written));
    // The pair lands with the rest of the collection's files.
    pending_.push_back(todWork);
    // Both files are queued after both have been written, so a failed listing cannot leave the
    // profile file alone in the set.
    pending_.push_back(csvWork);
    return Step::Done;
  } catch (const rt::Error& e) {
    if (!toldDiskFull(e, todFile))
      ui::reportError(formName + QStringLiteral(":ReadTODprofiles Error "), e, ui::Icon::Warning);
    return Step::Failed;
  }
}

// --- the logs ---------------------------------------------------------------------------

namespace {

// A new data file from the template with its header rows, written under
// the temporary of `work`; false after a reported failure.
bool createFile(db::WholeFile& work, clsView& view, const KivReadWriteSupport::KivHeaderRecord& header,
                qint32& kivHeaderId, const QString& formName) {
  // Work goes to work.path(), the temporary, while messages name work.target(), the file the user
  // chose. The copy must come first, because SaveKivHeader inserts into the tables the template
  // brings and sets kivHeaderId for the rows that refer to it.
  try {
    work.copyDatabase(gTemplateDbFile());
  } catch (const rt::Error& e) {
    if (!toldDiskFull(e, work.target())) warn(e.description());
    return false;
  }
  try {
    return FormFuncs::tellWriteFailure(
               KivReadWriteSupport::SaveKivHeader(view, work.path(), header, kivHeaderId, work.target()))
        .ok();
  } catch (const rt::Error& e) {
    if (!toldDiskFull(e, work.target()))
      ui::reportError(formName + QStringLiteral(":CreateFile '") + work.target() + QStringLiteral("' Error "), e,
                      ui::Icon::Warning);
    return false;
  }
}

}  // namespace

// Shared course of the alarm and event steps: create the file, read the device, save. Creating
// first means that an unusable target is found before the device is read. `read` fills the records
// that `save` then writes, so the two cannot change places.
LattorCollection::Step LattorCollection::collectLog(
    const QString& file, const std::function<rt::Result<int>()>& read,
    const std::function<rt::Outcome(const QString& path, qint32 kivHeaderId, const QString& target)>& save) {
  auto kept = std::make_shared<db::WholeFile>(file);
  db::WholeFile& work = *kept;
  qint32 kivHeaderId = 0;
  if (!createFile(work, *view_, header, kivHeaderId, formName)) return Step::Failed;
  const rt::Result<int> recordsRead = read();
  FormFuncs::tellFailure(recordsRead.failure());
  // A read that gave no result ends the step, unless the user cancelled. In that case the records
  // are still saved and the step returns Cancelled, upon which CollectLattorData drops the set.
  if (!recordsRead.has_value() && !cancel_) return Step::Failed;
  if (!FormFuncs::tellWriteFailure(save(work.path(), kivHeaderId, work.target())).ok()) return Step::Failed;
  pending_.push_back(kept);
  return cancel_ ? Step::Cancelled : Step::Done;
}

LattorCollection::Step LattorCollection::collectAlarms(const QString& file) {
  const LogSizes* sizes = dataOf(*view_).as<LogSizes>();
  // Sized before the read from the device's log size. A missing LogSizes interface or a negative
  // count gives an empty list.
  std::vector<KivReadWriteSupport::KivAlarmRecord> alarms(
      static_cast<std::size_t>(std::max<int>(sizes ? sizes->NumAlarms() : 0, 0)));
  // The lambdas hold `alarms` by reference, which is sound because collectLog calls them before
  // this method returns.
  return collectLog(
      file, [&] { return KivReadWriteSupport::GetKivAlarms(*view_, alarms, nullptr, 0); },
      [&](const QString& path, qint32 kivHeaderId, const QString& target) {
        return KivReadWriteSupport::SaveAlarmsToFile(path, kivHeaderId, header, alarms, target);
      });
}

LattorCollection::Step LattorCollection::collectEvents(const QString& file) {
  const LogSizes* sizes = dataOf(*view_).as<LogSizes>();
  // Sized as in collectAlarms: zero when the device gives no log sizes.
  std::vector<KivReadWriteSupport::KivEventRecord> events(
      static_cast<std::size_t>(std::max<int>(sizes ? sizes->NumEvents() : 0, 0)));
  return collectLog(
      file, [&] { return KivReadWriteSupport::GetKivEvents(*view_, events, nullptr, false, false, 0); },
      [&](const QString& path, qint32 kivHeaderId, const QString& target) {
        return KivReadWriteSupport::SaveEventsToFile(path, kivHeaderId, header, events, false, target);
      });
}

// --- the history --------------------------------------------------------------------------

bool LattorCollection::GetHistoryConfiguration_233() {
  try {
    // Cleared first, so that a second collection with the same object does not add to the points
    // of the first.
    segment = HistorySegmentRecord{};
    points.clear();
    ConfigSource& config = configOf(*view_);
    const qint16 t = config.NumPoints(kHistoryDefinitionType);
    int offered = kDefinitionsPerPoint;
    // A single definition point offers its full 15 definitions. Otherwise the number comes from
    // the cached configuration reply, and without one it is 0, which leaves no points.
    if (t != 1) {
      const ConfigReplyCache* reply = dataOf(*view_).as<ConfigReplyCache>();
      offered = reply ? reply->KivConfig(14) : 0;
    }
    for (qint16 g = 0; g < t; ++g) {
      // ReadPoint is given numbers from 1 while g counts from 0.
      const std::optional<ParameterList> values =
          FormFuncs::tellReadFailure(config.ReadPoint(kHistoryDefinitionType, static_cast<qint16>(g + 1), true));
      if (!values) return false;
      for (int e = 0; e < kDefinitionsPerPoint; ++e) {
        // Numbers run on across the definition points. With 40 offered, the third point (g = 2) is
        // used up to e = 9, number 39, and stops at e = 10.
        const int number = g * kDefinitionsPerPoint + e;
        if (number >= offered || static_cast<int>(points.size()) >= kStationPoints) break;
        // Definition e uses parameters 4e to 4e+3: tag, TLP, archive type and averaging rate. For
        // e = 2 these are 8, 9, 10 and 11.
        const ParameterValue* tlp = parameterOf(*values, 4 * e + 1);
        const ParameterValue* archive = parameterOf(*values, 4 * e + 2);
        const TLPRecord* record = tlp ? tlp->as<TLPRecord>() : nullptr;
        const qint16 archiveType = archive ? wholeNumberOf(*archive) : 0;
        // An unused definition has no TLP, an all-zero one or archive type 0, and is skipped.
        if (!record || *record == TLPRecord{} || archiveType == 0) continue;
        HistoryPointRecord p;
        // The device's own number is kept because skipped definitions leave gaps: with only 0 and
        // 2 in use, points[1] has PointNumber 2. Reading the history needs this number, not the
        // index.
        p.PointNumber = static_cast<qint16>(number);
        const ParameterValue* tag = parameterOf(*values, 4 * e);
        p.PointTag = tag ? tag->toText(view_.get(), true).trimmed() : QString();
        p.TLP = QStringLiteral("%1, %2, %3").arg(record->PointType).arg(record->Logical).arg(record->Parameter);
        p.ArchiveType = archiveType;
        const ParameterValue* rate = parameterOf(*values, 4 * e + 3);
        p.AvgRateType = rate ? wholeNumberOf(*rate) : 0;
        points.push_back(p);
      }
    }
    clsAlmEvtHistPointers_520 pointers;
    if (!FormFuncs::tellReadFailure(KivReadWriteSupport::GetAlarmEventHistoryPointers(pointers, view_.get())).ok())
      return false;
    segment.NumConfiguredPoints = static_cast<qint16>(points.size());
    segment.SegmentSize = static_cast<qint16>(offered);
    // ReadPointHistory_520 indexes Entries and Index by history type, so both must keep the same
    // order: minute, periodic, daily. The daily count comes from the device; the other two are
    // fixed.
    segment.Entries = {kMinuteEntries, kHourlyHistoryEntries, pointers.NumDaysDailyHistory, 0, 0};
    segment.Index = {0, pointers.HourHistoryPtr, pointers.DayHistoryPtr, 0, 0};
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(formName + QStringLiteral(":GetHistoryConfiguration_233 Error "), e, ui::Icon::None);
    return false;
  }
}

LattorCollection::Step LattorCollection::GetHistoryFromKiv_520(const QString& file, qint16 historyType) {
  // Stays empty when no point is configured; the file is then still created with its header rows.
  HistoryRows rows;
  Step read = Step::Done;
  if (!points.empty()) {
    read = ReadPointHistory_520(historyType, rows);
    // Only a failure stops here. A cancelled read goes on to save the complete spans it has, and
    // the Cancelled result is returned at the end.
    if (read == Step::Failed) {
      tell(QStringLiteral("Read point history - FAILED."));
      return Step::Failed;
    }
  }
  try {
    auto work = std::make_shared<db::WholeFile>(file);
    qint32 kivHeaderId = 0;
    // createFile has already told the user the reason.
    if (!createFile(*work, *view_, header, kivHeaderId, formName)) return Step::Failed;
    SaveHistory(work->path(), kivHeaderId, historyType, rows);
    // Queued after SaveHistory has committed, so a file with missing rows does not join the set.
    pending_.push_back(work);
  } catch (const rt::Error& e) {
    if (!toldDiskFull(e, file)) ui::reportError(formName + QStringLiteral(":SaveHistoryData Error "), e, ui::Icon::None);
    tell(QStringLiteral("Save history to file - FAILED."));
    return Step::Failed;
  }
  return read;
}

// Walks the ring back from the device's pointer in spans. For each span the stamps are read first,
// then the values of each point for the entries that have a stamp. Rows are gathered newest first.
LattorCollection::Step LattorCollection::ReadPointHistory_520(qint16 historyType, HistoryRows& rows) {
  try {
    const qint32 entries = segment.Entries[static_cast<std::size_t>(historyType)];
    const qint32 pointer = segment.Index[static_cast<std::size_t>(historyType)];
    const qint32 base = historyType == historytype::kDaily ? kDailyHistoryBase : 0;
    // No entries is not an error: the step is done with no rows.
    if (entries <= 0) return Step::Done;
    // A pointer into a ring of n entries must lie in 0 to n-1; another value would start the walk
    // outside the ring.
    if (pointer < 0 || pointer >= entries) {
      tell(QStringLiteral("Read History from Device FAILED.\r\nThe device's history pointer %1 lies outside its %2 entries.")
               .arg(pointer)
               .arg(entries));
      return Step::Failed;
    }
    ringwalk::RingWalk walk({entries, pointer, base}, kHistoryEntriesPerRequest);
    // One walk object serves the whole ring, beginning at the upload time, so the stamps must be
    // handed to it in order from newest to oldest.
    KivReadWriteSupport::HistoryStampWalk stamps(header.TimeUploaded);
    while (const std::optional<ringwalk::Span> span = walk.next()) {
      const auto stampEntries =
          KivReadWriteSupport::ReadHistoryEntries(*view_, kHistoryStampPoint, span->count, span->start);
      if (!stampEntries) {
        warn(QStringLiteral("Read History from Device FAILED."));
        return Step::Failed;
      }
      // Newest first; a slot never written ends the log.
      std::vector<quint32> spanStamps;
      bool unwritten = false;
      // The reply holds the oldest entry first, so counting down gives newest first.
      for (int k = span->count - 1; k >= 0; --k) {
        const std::optional<quint32> seconds =
            KivReadWriteSupport::entrySeconds(stamps, stampEntries->at(static_cast<std::size_t>(k)));
        if (!seconds) {
          unwritten = true;
          break;
        }
        spanStamps.push_back(*seconds);
      }
      app::doEvents();
      if (cancel_) return Step::Cancelled;
      const int got = static_cast<int>(spanStamps.size());
      // With start 20, count 10 and 4 stamps read, the values are asked from entry 26, covering 26
      // to 29. A span without a stamp asks for no values.
      if (got > 0) {
        // The entries whose stamps were read: the newest `got` of the span.
        const qint32 first = span->start + span->count - got;
        // One row for each stamp and one column for each point, empty until its value is read.
        std::vector<std::vector<std::optional<double>>> spanValues(static_cast<std::size_t>(got),
                                                                   std::vector<std::optional<double>>(points.size()));
        for (std::size_t j = 0; j < points.size(); ++j) {
          const auto values = KivReadWriteSupport::ReadHistoryEntries(*view_, points[j].PointNumber, got, first);
          if (!values) {
            tell(QStringLiteral("Read History from Device FAILED."));
            return Step::Failed;
          }
          // Turns the values to the order of the stamps: with got = 4, the reply's entry 3 goes to
          // row 0 and its entry 0 to row 3.
          for (int k = got - 1; k >= 0; --k) {
            spanValues[static_cast<std::size_t>(got - 1 - k)][j] =
                storedHistoryValue(values->at(static_cast<std::size_t>(k)), points[j].ArchiveType);
          }
          app::doEvents();
          if (cancel_) return Step::Cancelled;
        }
        // Appended once all points of the span are read, so stamps and values keep the same
        // length. A cancel or failure within a span adds nothing of it.
        rows.stamps.insert(rows.stamps.end(), spanStamps.begin(), spanStamps.end());
        for (auto& v : spanValues) rows.values.push_back(std::move(v));
      }
      // Entries beyond an unwritten slot would be older still, so the remaining spans are not
      // read.
      if (unwritten) break;
    }
    return Step::Done;
  } catch (const rt::Error& e) {
    ui::reportError(formName + QStringLiteral(":ReadPointHistory_520 Error "), e, ui::Icon::None);
    return Step::Failed;
  }
}

void LattorCollection::SaveHistory(const QString& file, qint32 kivHeaderId, qint16 historyType,
                                   const HistoryRows& rows) {
  db::Connection cn(file);
  // The rows go in under one transaction that is committed at the very end, so an error on the way
  // does not leave a partly committed history.
  db::Transaction tx(cn);
  cn.execute(QStringLiteral("INSERT INTO tHistoryHeader (KivHeaderID, Operator, TimeUploaded) VALUES (?, ?, ?)"),
             {kivHeaderId, header.Operator, KivReadWriteSupport::fileDateTimeText(header.TimeUploaded)});
  // Must be read straight after its insert, since the next insert replaces it. The same holds for
  // the other identifiers taken below.
  const qint64 historyHeaderId = cn.lastInsertRowId();
  // Without configured points the file gets its history header row and nothing more.
  if (segment.NumConfiguredPoints > 0) {
    cn.execute(QStringLiteral("INSERT INTO tHistorySegmentParameters (KivHeaderID, SegmentNumber, Description, "
                              "SegmentSize, MinuteEntries, PeriodicEntries, DailyEntries, MinuteIndex, PeriodicIndex, "
                              "DailyIndex, PeriodicSampleRate, ContractHour, NumConfiguredPoints) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {kivHeaderId, 0, segment.Description, segment.SegmentSize, segment.Entries[0], segment.Entries[1],
                segment.Entries[2], segment.Index[0], segment.Index[1], segment.Index[2], segment.PeriodicSampleRate,
                segment.ContractHour, segment.NumConfiguredPoints});
    // The identifiers belong to the file being written. The periodic and the daily file each store
    // their own over the previous ones, so they must not be used across files.
    segment.HistorySegmentID = static_cast<qint32>(cn.lastInsertRowId());
    for (HistoryPointRecord& p : points) {
      cn.execute(QStringLiteral("INSERT INTO tHistoryPointParameters (HistorySegmentID, PointNumber, PointTag, "
                                "UserTag, TLP, ArchiveType, AvgRateType) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {segment.HistorySegmentID, p.PointNumber, p.PointTag, p.UserTag, p.TLP, p.ArchiveType, p.AvgRateType});
      p.HistoryPointID = static_cast<qint32>(cn.lastInsertRowId());
    }
    cn.execute(QStringLiteral("INSERT INTO tHistoryDataHeader (HistoryHeaderID, HistoryTypeID, HistorySegmentID) "
                              "VALUES (?, ?, ?)"),
               {historyHeaderId, historyType, segment.HistorySegmentID});
    const qint64 dataHeaderId = cn.lastInsertRowId();
    // Both statements are prepared once and run again for each row, which needs a reset before new
    // values are bound.
    db::Statement stamp(cn, QStringLiteral("INSERT INTO tTimeStamps (TimeStamp) VALUES (?)"));
    db::Statement add(cn, QStringLiteral("INSERT INTO tHistoryData (HistoryDataHeaderID, HistoryPointID, TimeStampID, "
                                         "Value) VALUES (?, ?, ?, ?)"));
    // Each stamp makes one tTimeStamps row and one tHistoryData row for each point: 3 stamps and 2
    // points give 3 and 6 rows.
    for (std::size_t i = 0; i < rows.stamps.size(); ++i) {
      stamp.reset();
      stamp.bind({KivReadWriteSupport::fileDateTimeText(rt::dateFromSecondsSince1970(rows.stamps[i]))});
      stamp.step();
      const qint64 timeStampId = cn.lastInsertRowId();
      for (std::size_t m = 0; m < points.size(); ++m) {
        // An empty value still gets its row, so each point has an entry for each stamp.
        const std::optional<double>& v = rows.values[i][m];
        add.reset();
        add.bind({dataHeaderId, points[m].HistoryPointID, timeStampId, v ? db::Value(*v) : db::Value()});
        add.step();
      }
    }
  }
  tx.commit();
}

}  // namespace lattor
