// The device the simulator program holds, whole (see sim_program_site.h).
#include "sim_program_site.h"
#include "sim_transactions.h"
#include "sim_configuration_lock.h"

#include <limits>

#include <QDateTime>
#include <algorithm>
#include <cstdio>

#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_displays.h"
#include "sim_keypad_personas.h"
#include "sim_old_style_displays.h"
#include "sim_event_entries.h"
#include "sim_files.h"
#include "sim_firmware.h"
#include "sim_module_boot.h"
#include "sim_fst.h"
#include "sim_fst_registers.h"
#include "sim_history_points.h"
#include "sim_history_tags.h"
#include "sim_live_values.h"
#include "sim_memory.h"
#include "sim_user_programs_small.h"
#include "sim_settings_points.h"
#include "sim_calibration.h"
#include "sim_input_calibration.h"
#include "sim_clock.h"
#include "sim_monitor.h"
#include "sim_points.h"
#include "sim_discrete.h"
#include "sim_inputs960.h"
#include "sim_log_records.h"
#include "sim_personas.h"
#include "sim_segment_flash.h"
#include "sim_history_logs.h"
#include "sim_history_520.h"
#include "sim_history_view.h"
#include "sim_cfx.h"
#include "sim_rtd.h"
#include "sim_rtunet.h"
#include "sim_user_programs.h"
#include "sim_pid.h"
#include "sim_user_data.h"
#include "runtime/date_time.h"
#include "runtime/error.h"

namespace kivsim {

QByteArray sampleFstCode(int pairs, int squares, bool loop, bool lowByteFirst) {
  const auto constant = [lowByteFirst](int v) {
    QByteArray bytes(5, '\0');
    if (v <= 0xFF) {
      bytes[0] = 0x22;  // unsigned 8-bit: the value byte, three zero bytes
      bytes[1] = static_cast<char>(v);
      return bytes;
    }
    bytes[0] = 0x24;  // unsigned 16-bit: two value bytes, two zero bytes
    bytes[lowByteFirst ? 2 : 1] = static_cast<char>((v >> 8) & 0xFF);
    bytes[lowByteFirst ? 1 : 2] = static_cast<char>(v & 0xFF);
    return bytes;
  };
  const QByteArray val = QByteArray::fromHex("17");
  const QByteArray sqr = QByteArray::fromHex("06");
  QByteArray code = val + constant(2000);
  for (int k = 1; k <= pairs; ++k) code += val + constant(100 * k) + sqr;
  for (int k = 0; k < squares; ++k) code += sqr;
  if (loop) code += QByteArray::fromHex("15340000") + "START ";
  return code + QByteArray::fromHex("20");
}


bool prepareProgramDevice(Device& device, PointStore& points, UserData& userData,
                          const std::optional<Persona>& persona, const QString& dictionary, int logRecords) {
  bool typed = true;
  try {
    if (persona) {
      applyPersona(device, points, userData, *persona, dictionary);
    } else {
      points.loadDictionary(dictionary, device.kivType(), device.protocolVersion());
      installPointHandlers(device, points);
      installPidLoops(device, points);
    }
  } catch (const rt::Error& e) {
    std::fprintf(stderr, "kivsim: no parameter dictionary (%s); parameter requests are not answered\n", e.what());
    typed = false;
  }
  // The device point reports the address and group the device answers at.
  reportAddress(device, points);
  // The discrete, pulse and FST points of the site show values of a running device.
  fillDiscreteSite(device, points);
  // The RTD inputs read temperatures, some of them off scan.
  fillRtdSite(device, points);
  // The opcode tables, radio power points, LCD user lists and comm buffers.
  fillSettingsSite(device, points);
  // A persona may bring logs of its own size (the option's stand over it).
  if (logRecords <= 0 && persona) logRecords = persona->logRecords;
  if (logRecords > 0) {
    fillLogs(device, logRecords, QDateTime::currentDateTime());
    reportLogSizes(device, points);
  }
  // A flagship device keeps the firmware update's flash blocks (a persona's does already).
  if (!persona && device.isFlagship()) {
    installFirmwareUpdate(device);
    installDeviceImages(device, points);
    installModuleBootLoaders(device, points);
  }
  return typed;
}

ProgramSite::ProgramSite(Device& device, PointStore& points, const std::optional<Persona>& persona,
                         const QString& personaName) {
  const int type = device.kivType();
  // Device memory with the table-start block (with the PID loops and meters
  // whose input definitions FSTs name by their extra parameters), a small
  // file system (with soft point description files) and a transaction
  // history; a warm start leaves two requests unanswered.
  memory.setTableStart(0x00200000, 0x00300000,
                       {{1, 8, 96, 0x4000 - 4}, {3, 8, 80, 0x5000 - 4}, {10, 4, 300, 0x8000},
                        {6, 2, 300, 0x6000}, {7, 2, 400, 0x7000}});
  // A 452-family device runs two user programs: one over slots 0 and 1, one in slot 4.
  if (type == 2 || type == 3 || type == 16 || type == 18) {
    const std::vector<UserProgramSlot> served =
        persona && !persona->singleBoxPrograms.empty()
            ? persona->singleBoxPrograms
            : std::vector<UserProgramSlot>{{0, 17, 4, "GASFLOW"}, {1, 17, 0, {}}, {3, 35, 0, {}}, {4, 18, 2, "TANKS"}};
    setUserPrograms(memory, kUserProgramPointerBlock, kUserProgramStatusTable, served);
  }
  // What the device programs into its flash shows to memory reads.
  if (const std::shared_ptr<SegmentFlash> flash = segmentFlashOf(device)) flash->memory = &memory;
  fillSettingsMemory(device, memory);
  installMemoryHandlers(device, memory);
  // An RTU network's access point answers the identify request.
  if (personaName.startsWith(QLatin1String("rtunet-"))) installRtuNetworkIdentify(device);
  // A 233's user program code memory stays its own.
  keepSmallUserProgramMemory(device);
  QByteArray sample;
  for (int i = 0; i < 490; ++i) sample.append(static_cast<char>(i & 0xFF));
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("SAMPLE.CFX"), sample);
  // Descriptions of the parameters of the first two soft points, in the root folder.
  files.setFile(QString(), QStringLiteral("d1.sfp"), QByteArrayLiteral("Total gas (MCF),Total water (bbl),Run hours"));
  files.setFile(QString(), QStringLiteral("d2.sfp"), QByteArrayLiteral("Flow rate (MCF/d),Line pressure (kPa)"));
  // Two resource files of the programming suite and the network file of an
  // RTU network's access point, in the root folder as well.
  QByteArray resource;
  for (int i = 0; i < 70000; ++i) resource.append(static_cast<char>((i * 13) & 0xFF));
  files.setFile(QString(), QStringLiteral("ISPRES01.BIN"), resource);
  files.setFile(QString(), QStringLiteral("IDSTAGS.TXT"), QByteArrayLiteral("FLOW1,FLOW2,PRESS1"));
  // The network file's header names its size, as a whole file's does.
  QByteArray network = sample.left(300);
  for (int i = 0; i < 4; ++i) network[2 + i] = static_cast<char>((300 >> (8 * i)) & 0xFF);
  files.setFile(QString(), QStringLiteral("net.cfg"), network);
  if (persona && !persona->netCfg.isEmpty()) files.setFile(QString(), QStringLiteral("net.cfg"), persona->netCfg);
  // A folder of day logs below the root, with a file named as one of the
  // root's; and a folder inside it.
  // Three whole blocks of 230 bytes and a short fourth.
  QByteArray dayLog;
  for (int i = 0; i < 230 * 3 + 10; ++i) dayLog.append(static_cast<char>((i * 3) & 0xFF));
  files.setFile(QStringLiteral("/flash/data/logs/"), QStringLiteral("day01.log"), dayLog);
  files.setFile(QStringLiteral("/flash/data/logs/"), QStringLiteral("net.cfg"), sample.left(45));
  files.setFile(QStringLiteral("/flash/data/logs/old/"), QStringLiteral("day00.log"), sample.left(100));
  files.setTransaction(0, 1, QByteArrayLiteral("transaction 1"));
  files.setTransaction(0, 2, QByteArrayLiteral("transaction 2"));
  installFileHandlers(device, files);
  // The liquid variant generates the CFX files of its liquid meters.
  if (type == 15) cfx = std::make_unique<CfxGeneration>(device, points, files);
  // Its transaction sets clear and log into the store on command.
  if (type == 15 && points.hasPointType(144) && points.hasPointType(145)) {
    if (personaName.startsWith(QLatin1String("960l-transactions"))) {
      files.clearTransactions(0);
      fillPersonaTransactions(files);
    }
    installTransactionHistory(points, files, [this] { return clock ? clock->now() : QDateTime(); });
  }
  // Tags and periods of the first history points of area 0, the event log
  // entries the program writes, and the keypad display of a flagship site.
  if (persona && !persona->historyTags.empty()) {
    fillHistoryTags(historyTags, *persona);
  } else {
    for (int point = 0; point < 18; ++point)
      historyTags.setPoint(0, point, QByteArray("HIST ") + QByteArray::number(point + 1), static_cast<quint16>(point));
  }
  installHistoryTagHandlers(device, historyTags);
  installEventEntryHandlers(device, eventEntries);
  keypad.setDefinition(type == 6 || type == 11 || type == 15 ? keypadSiteImage() : sample);
  installDisplayHandlers(device, keypad);
  // The older series' old-style displays 0 and 1.
  if (type == 2 || type == 3 || type == 16 || type == 18) {
    fillSiteOldStyleDisplays(oldStyleDisplays);
    installOldStyleDisplayHandler(device, oldStyleDisplays);
  }
  // Two FSTs with code and texts (a persona's own FSTs instead, set with
  // their run status below); their code sizes are parameter 25 of the FST points.
  const bool personaFsts = persona && !persona->fsts.empty();
  if (!personaFsts) {
    const bool olderSeries = type == 2 || type == 3 || type == 16 || type == 18;
    fsts.setFst(1, {"V1.00", "Sample FST", sampleFstCode(40, 3, true, olderSeries)});
    fsts.setFst(2, {"V1.01", "Second sample FST", sampleFstCode(4, 5, false, olderSeries)});
  }
  // The FSTs' registers move on with every poll of a running FST, along a
  // persona's steps.
  if (persona)
    for (const auto& [number, steps] : persona->fstSteps) fstRegisters.setStepOffsets(number, steps);
  installFstHandlers(device, points, fsts);
  installFstRegisters(device, points, fsts, fstRegisters);
  // The history points of the single-box and mid families, by opcode 165.
  installHistoryPointHandlers(device, points, historyPoints);
  // A flagship site keeps its history segments: hourly and daily logs of its
  // station's meters and analog inputs, read by the data collection.
  // A persona that brings history segments of its own keeps them as it made
  // them, unless its meter runs log their values (its values then stand over
  // the segments' as every persona value does).
  const bool ownSegments = persona && std::any_of(persona->values.begin(), persona->values.end(),
                                                  [](const Persona::Value& v) { return v.pointType == 124; });
  if (persona && device.isFlagship() && (!ownSegments || persona->efmHistory)) {
    const QDateTime now = QDateTime::currentDateTime();
    installHistoryArchive(device, points, historyArchive);
    if (persona->historyView)
      fillHistoryViewSite(device, points, historyArchive, rt::naiveDateTime(now.date(), now.time()));
    else if (persona->efmHistory)
      fillEfmHistorySite(device, points, historyArchive, rt::naiveDateTime(now.date(), now.time()));
    else
      fillHistorySite(device, points, historyArchive, rt::naiveDateTime(now.date(), now.time()));
  }
  // A mid or single-box series site keeps a wrapped hourly log and a daily log
  // of every history point its RAM areas hold.
  // The daily log and, on types 8 and 10, the extended log are not yet full:
  // their oldest entries are empty. Minute and min/max history answer too.
  if (persona && (type == 2 || type == 3 || type == 16 || type == 18 || type == 4 || type == 5 || type == 8 ||
                  type == 10 || type == 12 || type == 13)) {
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime hour(now.date(), QTime(now.time().hour(), 0), Qt::UTC);
    if (type == 4 || type == 8 || type == 10) midHistory.setExtendedEntries(1200);
    midHistory.minuteIndex = now.time().minute();
    midHistory.minMaxToday = now.date();
    // The persona's FST-archived time points (archive codes 64 and 66 of
    // point type 8, four parameters a point, or of point type 19).
    for (const Persona::Value& v : persona->values) {
      const int code = v.bytes.isEmpty() ? 0 : static_cast<std::uint8_t>(v.bytes[0]);
      if (code != 64 && code != 66) continue;
      if (v.pointType == 8 && v.parameter % 4 == 2) midHistory.fstTimePoints[(v.point - 1) * 15 + v.parameter / 4] = code;
      if (v.pointType == 19 && v.parameter == 1) midHistory.fstTimePoints[v.point - 1] = code;
    }
    const Persona::MidHistoryShape shape = persona->midHistoryShape.value_or(Persona::MidHistoryShape{});
    midHistory.setDailyDays(shape.dailyDays);
    midHistory.fill(hour, shape.hours, 90);
    if (persona->midHistoryShape) midHistory.fillDaily(hour.date(), shape.dailyEntries, 90);
    if (shape.nanPoint >= 0 && shape.hours > 0) {
      const int newest = (midHistory.hourly.pointer() + midHistory.hourly.entries() - 1) % midHistory.hourly.entries();
      midHistory.hourly.setValue(newest, shape.nanPoint, std::numeric_limits<float>::quiet_NaN());
    }
    midHistory.install(device, type);
    // A district regulator keeps its weekday and weekend time-of-day profiles.
    if (type == 12) todProfiles.install(device);
  }
  device.setRestartSilence(2);
  // The persona's own values stand over those of the site filled above.
  if (persona) applyPersonaValues(points, *persona);
  if (personaFsts) applyPersonaFsts(fsts, points, *persona);
  // The analog inputs' live values move while their points are on scan.
  movingInputs = std::make_unique<MovingAnalogInputs>(device, points);
  // Sensor calibration: modes confirmed and commands carried out a little late.
  calibration = std::make_unique<SensorCalibration>(device, points);
  // The 237's and the flagship family's inputs calibrate themselves from a reference value.
  inputCalibration = std::make_unique<InputCalibration>(device, points);
  // The device clock runs, and its clock point reads it with the site's daylight saving rules.
  clock = std::make_unique<DeviceClock>(device, QDateTime::currentDateTime());
  clock->keepClockPoint(points);
  // The minute history of the flagship segments follows the running clock.
  historyArchive.minuteClock = [c = clock.get()] { return c->now(); };
  // The liquid variant locks its weights-and-measures configuration by the
  // guarded request; the lock persona's clock starts four seconds before a
  // minute ends, and its commands run through several statuses, the
  // rollback to previous ending in an error.
  if (type == 15 && points.parameter(91, 62)) {
    configurationLock = std::make_unique<ConfigurationLock>(device, points, [c = clock.get()] { return c->now(); });
    if (personaName.startsWith(QLatin1String("960l-lock"))) {
      const QDateTime now = QDateTime::currentDateTime();
      clock->set(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), 52)));
      configurationLock->setStatusSequence(1, {1, 1, 2, 0});
      configurationLock->setStatusSequence(2, {3, 7});
      configurationLock->setStatusSequence(3, {4, 4, 0});
    }
  }
  // A site for the I/O monitor keeps every monitored value moving.
  if (persona && personaName.endsWith(QStringLiteral("-monitor")))
    monitored.emplace(device, points);
}

ProgramSite::~ProgramSite() = default;

}  // namespace kivsim
