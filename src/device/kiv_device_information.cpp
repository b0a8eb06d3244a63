// KivDeviceInformation: what the program reads of a device once it is
// identified and logged in: the installed user programs, the user displays
// and user point definitions, the device's own address, group and station
// name, the sizes of its logs, the long-login flag, the station of every
// meter run, the HART tables and module types of the flagship family, and the
// Measurement Canada log size. A failed read leaves its results unset and the
// next read runs.
#include "device/kiv_device_information.h"

#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "device/device_link_facts.h"
#include "device/kiv_hart_map.h"
#include "device/identify_steps_p.h"
#include "device/kiv_support_960.h"
#include "device/kiv_user_data_requests.h"
#include "device/kiv_user_program_db.h"
#include "device/user_program_frames.h"
#include "dictionary/config_data_store.h"
#include "dictionary/device_families.h"
#include "dictionary/device_identity.h"
#include "dictionary/feature_support.h"
#include "dictionary/log_sizes.h"
#include "dictionary/point_type_numbers.h"
#include "dictionary/user_programs.h"
#include "link/status_line.h"
#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/line_break.h"
#include "runtime/version_text.h"

#include <QFileInfo>
#include <QStringList>

namespace {

constexpr int kSmallSeriesProgramSlots = 5;

void status(const QString& text) { KivReadWriteSupport::UpdateStatusBar(text); }

}  // namespace

KivDeviceInformation::KivDeviceInformation(clsKiv& kiv) : DeviceRequestModule(kiv), kiv_(kiv) {}

DeviceNotes KivDeviceInformation::read() {
  ConfigDataStore& d = data();
  notes_.clear();
  kividentify::noteStep(notes_, [&] { readUserProgramConfiguration(); });
  QStringList notes;
  kividentify::noteStep(notes_, [&] {
    KivUserDataRequests userData(kiv_);
    // What the reads below note stays noted when one of them throws.
    struct Keep {
      QStringList& to;
      const KivUserDataRequests& from;
      ~Keep() { to = from.notes(); }
    } keep{notes, userData};
    // The user point definitions are read after a failed display read too.
    userData.ReadUserDisplayInfo(d.KivType);
    // Definitions cached from an earlier connect to the same programs are
    // taken from the user-program cache; only the rest are read below.
    if (QFileInfo::exists(UserProgramDbSupport::userProgramDbFile())) {
      if (const std::optional<rt::Failure> failure = UserProgramDbSupport::UserProgramDbDataGet(kiv_))
        addNote(notes_, failure->sentence);
    }
    status(QStringLiteral("Reading User Point Definition . . ."));
    const qint16 t = d.KivType;
    if (devfamily::isSingleBoxOrKiv610(t) || devfamily::isMarlix237(t) ||
        (devfamily::isMarlix233(t) && devfamily::atLeast(d.KivProtocolVersion, devfamily::version::kUserPrograms233))) {
      userData.ReadUserPointDef_230_452(d);
    } else if (devfamily::isFlagship(t)) {
      userData.ReadUserPointDef_960(d);
    }
  });
  if (devfamily::isFlagship(d.KivType)) {
    readDeviceInformation960();
  } else {
    readDeviceInformationOther();
  }
  // The user data reads that failed on the way, said together.
  if (!notes.isEmpty()) addNote(notes_, notes.join(rt::kCrLf));
  return std::move(notes_);
}

void KivDeviceInformation::readUserProgramConfiguration() {
  ConfigDataStore& d = data();
  const qint16 t = d.KivType;
  const QString reading = QStringLiteral("Reading User Program Configuration . . .");
  if (devfamily::hasUserProgramPoints(t)) {
    const int n = device().NumPoints(pointtype::kUserProgram, true);
    if (n <= 0) return;
    ParameterList list;
    for (qint16 parameter : {0, 6, 1, 2}) {
      for (int i = 0; i < n; ++i) list.push_back({{pointtype::kUserProgram, static_cast<qint16>(i + 1), parameter}, {}});
    }
    status(reading);
    QStringList names, versions, dates;
    QList<qint32> ids;
    for (int i = 0; i < n; ++i) names << QString(), versions << QString(), dates << QString(), ids << 0;
    if (device().ReadValues(list) == 0) {
      status(reading);
      const auto text = [&](std::size_t row) { return displayText(nullptr, list[row]).trimmed(); };
      for (int i = 0; i < n; ++i) {
        if (leadingNumberOf(list[n + i].value) == 0) continue;
        names[i] = text(i);
        versions[i] = text(2 * n + i);
        dates[i] = text(3 * n + i);
      }
    }
    cache<UserProgramTable>().StoreUserProgramId(ids);
    cache<UserProgramNames>().StoreUserProgramName(names);
    cache<UserProgramTable>().StoreUserProgramVersion(versions);
    cache<UserProgramTable>().StoreUserProgramDate(dates);
  } else if (devfamily::isMarlix233(t) &&
             devfamily::atLeast(d.KivProtocolVersion, devfamily::version::kUserPrograms233)) {
    status(reading);
    QStringList names;
    QList<qint32> ids;
    for (int slot = 0; slot < kSmallSeriesProgramSlots; ++slot) {
      ids << 0;
      names << QString();
      frame::Buffer tx{}, rx{};
      int rxLen = 0;
      const int length = userprogram::buildSlotRequest(tx, slot);
      // The name is taken only from a reply that holds it whole.
      if (send(tx, length - frame::kHeaderSize, rx, rxLen) != 0) continue;
      const std::optional<userprogram::SlotInfo> info = userprogram::readSlotReply(rx, rxLen);
      if (info && info->inUse == 1) names[slot] = rt::fromAnsi(info->name).trimmed();
    }
    cache<UserProgramTable>().StoreUserProgramId(ids);
    cache<UserProgramNames>().StoreUserProgramName(names);
  }
}

void KivDeviceInformation::readDeviceInformation960() {
  const auto step = [this](auto&& run) { kividentify::noteStep(notes_, run); };
  ConfigDataStore& d = data();
  const qint16 t = d.KivType;
  const QString fw = d.FirmwareVersion;
  step([&] {
    using namespace devfamily;
    const bool longLoginRow = (isKiv960(t) && atLeast(fw, version::kLongLogins960)) ||
                              (isKiv960L(t) && atLeast(fw, version::kLongLogins960L)) ||
                              (isPv4400(t) && atLeast(fw, version::kLongLoginsPv4400));
    ParameterList list = parameterList({{pointtype::kDevice960, 1, 0},
                                        {pointtype::kDevice960, 1, 1},
                                        {pointtype::kDevice960, 1, 2},
                                        {pointtype::kDevice960, 1, 8},
                                        {pointtype::kDevice960, 1, 9}});
    if (longLoginRow) list.push_back({{pointtype::kDevice960, 1, 81}, {}});
    const QString reading = QStringLiteral("Reading Device Information . . .");
    status(reading);
    if (device().ReadValues(list) != 0) return;
    status(reading);
    cache<DeviceIdentity>().RealKivAddress(wholeNumberOf(list[0].value));
    cache<DeviceIdentity>().RealKivGroup(wholeNumberOf(list[1].value));
    d.StationName(displayText(nullptr, list[2]).trimmed());
    cache<LogSizes>().NumEvents(wholeNumberOf(list[3].value));
    cache<LogSizes>().NumAlarms(wholeNumberOf(list[4].value));
    cache<DeviceLinkFacts>().IsLongLogons(longLoginRow && leadingNumberOf(list[5].value) == 1);
  });
  step([&] {
    if (!devfamily::keepsWmEventLog(t, d.KivProtocolVersion)) return;
    ParameterList list = parameterList({{pointtype::kDevice960, 1, 52}});
    cache<LogSizes>().NumEvents_WM(device().ReadValues(list) == 0 ? wholeNumberOf(list[0].value) : qint16(0));
  });
  step([&] {
    const int orifice = device().NumPoints(pointtype::kOrificeRun, true);
    const int turbine = device().NumPoints(pointtype::kTurbineRun, true);
    if (orifice + turbine <= 0) return;
    ParameterList list;
    for (int i = 0; i < orifice; ++i) list.push_back({{pointtype::kOrificeRun, static_cast<qint16>(i + 1), 11}, {}});
    for (int i = 0; i < turbine; ++i) list.push_back({{pointtype::kTurbineRun, static_cast<qint16>(i + 1), 10}, {}});
    const QString reading = QStringLiteral("Reading Meter Configuration . . .");
    status(reading);
    if (device().ReadValues(list) != 0) return;
    status(reading);
    std::vector<qint16> orificeStations, turbineStations;
    for (int i = 0; i < orifice; ++i) orificeStations.push_back(wholeNumberOf(list[i].value));
    for (int i = 0; i < turbine; ++i) turbineStations.push_back(wholeNumberOf(list[orifice + i].value));
    clsKivData* kd = kiv_.kivData();
    if (!kd) return;
    if (orifice > 0) kd->OrificeMeterStation = std::move(orificeStations);
    if (turbine > 0) kd->TurbineMeterStation = std::move(turbineStations);
  });
  KivHartMap& hart = static_cast<KivHartMap&>(supported(kiv_.as<FlagshipPointMap>()));
  step([&] {
    // A survey that could not read the module types leaves the tables as
    // they were; a programming fault is reported as the step's.
    const rt::Outcome survey = KivSupport_960::GetHartModuleInfo_960(kiv_, hart.hartModuleFlags(), hart.hartChannelMap());
    if (const rt::Failure* failure = survey.failure(); failure && failure->kind == rt::FailureKind::Program)
      throw rt::Error(failure->code, failure->sentence);
  });
  step([&] { hart.LoadSmartModuleTypes(); });
}

void KivDeviceInformation::readDeviceInformationOther() {
  const auto step = [this](auto&& run) { kividentify::noteStep(notes_, run); };
  ConfigDataStore& d = data();
  const qint16 t = d.KivType;
  step([&] {
    const bool longLoginRow =
        devfamily::isMarlix237(t) && devfamily::atLeast(d.FirmwareVersion, devfamily::version::kLongLogins237);
    ParameterList list = parameterList({{pointtype::kDevice, 1, 0}, {pointtype::kDevice, 1, 1}, {pointtype::kDevice, 1, 2}});
    if (longLoginRow) list.push_back({{pointtype::kDevice, 1, 34}, {}});
    if (device().ReadValues(list) != 0) return;
    cache<DeviceIdentity>().RealKivAddress(wholeNumberOf(list[0].value));
    cache<DeviceIdentity>().RealKivGroup(wholeNumberOf(list[1].value));
    d.StationName(displayText(nullptr, list[2]).trimmed());
    cache<DeviceLinkFacts>().IsLongLogons(longLoginRow && leadingNumberOf(list[3].value) == 1);
  });
  LogSizes& logs = cache<LogSizes>();
  logs.NumEvents(240);
  logs.NumAlarms(240);
  if (devfamily::hasMeasurementCanadaEvents(t)) {
    if (d.IsMeasurementCanada) {
      status(QStringLiteral("Setting Measurement Canada Max Logs . . ."));
      if (devfamily::isMarlix237(t)) logs.NumEvents_MC(1000);
      else if (devfamily::isMarlix452Mc(t))
        logs.NumEvents_MC(devfamily::atLeast(d.FirmwareVersion, devfamily::version::kEvents240Marlix452Mc) ? 240 : 100);
      else logs.NumEvents_MC(240);
    }
  } else {
    logs.NumEvents_MC(0);
  }
}
