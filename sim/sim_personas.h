// Device personas: ready-made configurations of a simulated device of each
// family as the program identifies it (device types 2, 3 and 4 with their
// subtypes, 6 running and in firmware update mode, 7, 9, 10 and 15, with the
// Measurement Canada flag where the family has one), for the tests and for
// trying the program by hand with kivsim. The running personas of types 2, 3,
// 6, 8, 10, 11 and 15 carry the point counts and tags of a small metering
// site, so that the configuration tree looks like a real device's.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "sim_user_data.h"
#include "sim_user_programs.h"

namespace kivsim {

class Device;
class FstStore;
class HistoryTags;
class PointStore;
class UserData;

struct Persona {
  // The device type the configuration reply reports; the Device must be made with it.
  std::uint8_t reportedType = 6;
  // The dictionary rows (device type and dictionary version) the device's points are typed by.
  int dictionaryType = 6;
  QString dictionaryVersion = QStringLiteral("3.30");
  // The version text the device reports (part number, blanks, "Ver" and the firmware version).
  QString versionText;
  // A firmware version the device runs instead of the one of its version
  // text (kivsim's --firmware), so that one persona serves both sides of a
  // version gate: its version text then ends in this firmware, and its points
  // take the dictionary rows that firmware has (withFirmware).
  QString firmware;
  // The subtype (point type 15, parameter 24); below 0: left at 0.
  int subType = -1;
  // Bit 7 of point type 15, parameter 23: Measurement Canada firmware.
  bool measurementCanada = false;
  // The device waits for new firmware (flagship family and device type 10).
  bool firmwareUpdateMode = false;
  // The series byte of the configuration reply.
  std::uint8_t series = 0;
  // The flagship family's thermocouple and system analog inputs on their
  // module slots, with the slots' module codes (fillInputs960).
  bool inputs960 = false;
  // Points of each point type, as the configuration reply reports them.
  std::map<int, int> numPoints;
  // Tags (parameter 0) of the points of a point type, from point 1. The I/O
  // points of the types given here get consecutive places in the device's
  // I/O position table, so that logical point i of a type is its i-th place.
  std::map<int, QStringList> tags;
  // The I/O position table by hand (place, point type), where the places
  // must match the channels of the device's modules; the I/O points of
  // `tags` then take the places of their type in order.
  std::map<int, std::uint8_t> ioPositions;
  // Configuration reply bytes set over the device's state (frame position, value).
  std::map<int, std::uint8_t> configBytes;
  // User displays by slot (display index, from 0): the display's type (254:
  // the user's own, listed in the program's display menu), its name and its
  // menu definition ("H:", "N:", "A:" and "R:" entries separated by ",").
  struct UserDisplay {
    std::uint8_t type = 254;
    QString name;
    QString menuDefinition;
    QByteArray image;  // the whole display image (empty: a head of the name and menu only)
  };
  std::map<int, UserDisplay> displays;
  // Type 10: the module in each slot (from 0; point slot + 1 of point type
  // 20): its module type (27: an application module), the application it
  // runs (its sub-type; 0: none) and the application's name.
  struct Module {
    int type = 0;
    int application = 0;
    QString name;
    // A bit per channel (parameter 11): set for the channel's digital variant.
    std::uint32_t channelConfig = 0;
    // The module's version text (parameter 3): a head of five characters, then the version.
    QString version;
  };
  std::map<int, Module> modules;
  // Flagship user point types (196 to 255 on the Kiv960 series): defined on
  // the device by a user program, whose program slot (from 0) is the point
  // type's kind byte; the device answers the definition read (opcode 100)
  // from these and the point's values from the dictionary rows of the type.
  struct UserParameter {
    std::uint8_t dataType = 4;  // the definition's data type code (4: UINT8)
    std::uint8_t access = 0;    // 0 R/W, 1 R/O
    QByteArray description, abbreviation;
  };
  struct UserPointType {
    std::uint8_t programSlot = 0;
    QByteArray description, abbreviation;
    std::vector<UserParameter> parameters;
  };
  std::map<int, UserPointType> userPointTypes;
  // Values of parameters (point type, point from 1, parameter), as text
  // (cut or zero filled to the parameter's size); numbers as their bytes.
  struct Value {
    int pointType, point, parameter;
    QByteArray bytes;
  };
  std::vector<Value> values;
  // Tags and current periods of history points (opcode 107), by history
  // area and position in the area; a tag as the device holds it ("No Tag"
  // for a point without one).
  struct HistoryTag {
    int area = 0;
    int position = 0;
    QByteArray tag;
    quint16 period = 0;
  };
  std::vector<HistoryTag> historyTags;
  // The user programs a single-box device keeps in its memory, one entry per
  // segment (kivsim serves its own two without them).
  std::vector<UserProgramSlot> singleBoxPrograms;
  // 16-bit words of the log pointer reply (opcode 120) set over the
  // device's own (data position of the low byte, value).
  std::map<int, quint16> logPointerWords;
  // Above 0: a write of an archive type (parameter 3 of the history point
  // types 125 to 135, 142 and 143) shows only from the `slowApplyReads`-th
  // parameter read after it on; the reads before still answer the old code.
  int slowApplyReads = 0;
  // A flagship site whose history is the history display's (fillHistoryViewSite).
  bool historyView = false;
  // A flagship site whose station segment logs what the EFM report's daily
  // and hourly tables print for its first orifice run (fillEfmHistorySite).
  bool efmHistory = false;
  // Reads of the flash write status (13.19) that see a save to flash memory
  // (13.18 = 1) still running; 0: the device's usual, below 0: it never ends.
  int flashWriteReads = 0;
  // A clear of the flash configuration (13.11 = 1) that never completes:
  // 13.11 reads 1 for good and the configuration stays.
  bool flashClearNever = false;
  // After a cold start (13.15) the device answers only at 9600 baud.
  bool backAt9600 = false;
  // Above 0: its multivariable sensors (point type 108) leave poll mode 4
  // and clear a factory-default command after this many reads (MvsSensor).
  int mvsSensorReads = 0;
  // What every read of a sensor input adds to it while the sensor is not frozen (MvsSensor).
  float mvsInputStep = 0;
  // The float values of the meter runs' values points (114, 116; the live
  // values of 47, 10 and 42) move on
  // every parameter read (installMovingMeterValues).
  bool movingMeterValues = false;
  // The live values of its analog inputs (point type 103) move on every
  // parameter read (installPolledAnalogInputs).
  bool polledInputValues = false;
  // The values of its radio module's exports and imports (174.4, 175.3) and
  // the imports' status codes (175.4) move on every parameter read
  // (installRtuNetValues).
  bool rtunetValues = false;
  // Its radio module's auto discovery (sim_rtunet_discovery.h): 0 ends after
  // the devices it hears, 1 never ends, 2 never ends and ignores a stop.
  int rtunetDiscovery = 0;
  // The FSTs the device holds, by number from 1: texts, byte code and
  // whether it runs (parameter 24 of its FST point non-zero).
  struct Fst {
    QByteArray version;
    QByteArray description;
    QByteArray code;
    bool running = false;
  };
  std::map<int, Fst> fsts;
  // Above 0: its older-series multivariable sensors (point type 40) step
  // through the poll-mode commands of their configuration transfer and
  // carry out a factory-default command after this many reads
  // (MvsPollModes); the tags their configuration reads bring, by sensor
  // point from 1.
  int mvsPollModeReads = 0;
  std::map<int, QString> mvsSensorTags;
  // The code offsets of each FST's steps (by number, from 1), along which
  // the FST registers' instruction pointer walks (sim_fst_registers.h).
  std::map<int, std::vector<int>> fstSteps;
  // The user programs installed in a Marlix 233's slots (from 0), as opcode
  // 124 reports them (sim_user_programs_small.h).
  std::map<int, UserData::ProgramSlot> smallPrograms;
  // The hourly and daily history of a mid-series or Lattor site, where the
  // site's own (900 hours, a daily log of 45 days) is not wanted: the hours
  // written to the 840-entry hourly log ending at the current hour, the
  // daily log's days and the daily entries written ending at today's
  // midnight, and a history point whose newest hourly value is no number
  // (-1: none).
  struct MidHistoryShape {
    int hours = 900;
    int dailyDays = 45;
    int dailyEntries = 0;
    int nanPoint = -1;
  };
  std::optional<MidHistoryShape> midHistoryShape;
  // Records in each of the alarm, event and audit logs, as kivsim's
  // --log-records gives them (0: the device's own small logs).
  int logRecords = 0;
  // The files its data logger module keeps (namedDataLoggerFiles; empty: none).
  QString dataLoggerFiles;
  // The IEC 62591 module's statistics counters at start (empty: all 0).
  std::vector<quint32> iecStatistics;
  // A Marlix 237 whose firmware update point also downloads the programming
  // suite's kernel, and whose kernel (point type 122) follows its commands
  // (sim_zefra_kernel.h).
  bool zefraKernel = false;
  // An access point's radio network: the devices behind it (number from 2,
  // persona name), reached through opcode 205 (sim_rtunet_remotes.h).
  std::vector<std::pair<int, QString>> networkDevices;
  // Its net.cfg in the root folder in place of the sample (empty: the sample).
  QByteArray netCfg;
};

// Makes `device` the persona: its points typed by the persona's dictionary
// rows from the kiv.mdb at `dictionaryPath`, the identification values set,
// and the parameter, whole-point and user data requests answered from
// `store` and `userData` (both must outlive the simulator's use of them).
void applyPersona(Device& device, PointStore& store, UserData& userData, const Persona& persona,
                  const QString& dictionaryPath);

// Gives `tags` the persona's history point tags and periods.
void fillHistoryTags(HistoryTags& tags, const Persona& persona);
// Sets the persona's own parameter values again: a program that fills a
// running site's points after applying the persona keeps the persona's.
void applyPersonaValues(PointStore& store, const Persona& persona);

// Gives `fsts` the persona's FSTs and sets their run status in `store`
// (attached to `fsts` by installFstHandlers before).
void applyPersonaFsts(FstStore& fsts, PointStore& store, const Persona& persona);

// The device point (point type 91 on the flagship family, 15 on the others)
// reports the address and group that the simulator answers at, as a device's
// own point does. applyPersona does this too.
void reportAddress(Device& device, PointStore& store);

// Point type `pointType` keeps only its first `count` parameters: a device
// whose firmware lists fewer parameters than the dictionary, so that a whole
// point read of it stops short. False, and nothing changed, when the device
// has no such point type or `count` is not below its number of parameters.
bool shortenPointType(PointStore& store, int pointType, int count);

// The ready-made personas by name, for choosing one when the simulator
// starts: "452", "452-mc", "610", "610-mc", "523", "523-as-237-mc",
// "523-as-233", "523-as-234", "960", "960-inputs", "960-update", "960-as-pv4400",
// "960l", "237" (with the points of its LCD user lists), "237-apps" (a 237 with its CPU, sensor, display and
// on-board I/O modules on their I/O places and two modules of one
// application with a display of it), "237-enhanced-comm" (a 237 whose link
// runs through the Enhanced Comm module of slot 6), "237-update", "type7" and
// "type9"; for the settings screens "960-settings" and "960-s1-settings"
// (backplanes, modules and the keypad display's user program), "452-ports",
// "523-ports", "233-ports" (three comm ports), "237-radio" (a network radio
// module in slot 5, RS-232 in slot 6; on firmware 1.30, which predates the
// module, the program shows none), "237-radio-1.90" (the same on a firmware
// that knows the module) and "237-modem" (RS-485 in slot 5, a
// modem in slot 6), "237-ecm" (an Enhanced Comm module of version 1.06 in
// slot 6 on firmware 1.90, RS-232 in slot 5); for the configuration download "960-download",
// "960l-download", "pv4400-download", "237-download", "233-download",
// "610-download" and "lattor" (a Lattor district regulator), each holding
// the point types of its family's download items, and "960-network" and
// "237-network" (those items with an IEC 62591 and an RTU network module)
// "233-io" (a 233 on firmware 2.00, with configurable I/O) and "960-2.00"
// (a Kiv960 on firmware 2.00, whose keypad display a download writes); for the I/O monitor "960-monitor", "237-monitor" and
// "452-monitor" (a point of every type the monitor offers on the family);
// for the device clock "960l-clock", "960-clock" and "237-clock"; for the opcode table, radio power, LCD user list
// and memory screens "452-tables", "237-tables" and "960-tables"; for the
// history segments "960-history-2.00", "960-history-2.02" (11 segments),
// "960-history-3.30", "960-history-3.60" (13, series 1), "960l-history-1.20"
// (11), "960l-history-1.30" (13), "pv4400-history-1.00" and
// "pv4400-history-1.10" (11); for the history points of point type 8 "523",
// "lattor-history" (type 12) and "lattor-lpp-history" (type 13). The
// single-box and Kiv610 personas ("452", "452-mc", "610", "610-mc") carry
// history points of point type 19 in every history area, their tags and a
// log pointer reply with an extended history above 32767 entries. For the
// history points of the flagship segments and the meter history wizard:
// "960-history-points-3.59", "960l-history-points-1.30" (with the liquid
// application), "960l-liquid-history-1.30" (the liquid history wizard's:
// five liquid meters, two stations and two densitometers over the segments)
// and "pv4400-history-points-1.10", "960l-slow-apply" (a new
// archive type shows only after two reads) and "237-history" (two meters and
// 35 standard history points, which the chart list's history point picker
// lists). For the 237's LCD user lists:
// "userlist-237-1.00", "-1.01" (firmware 1.01 on the rows of 1.00),
// "-1.00m" (Measurement Canada) and "-1.10" (past the units gate, metric).
// For the history display: "960-history-view"
// (series 1) and "960-history-view-s0" (series 0), six segments of times,
// NaN values, sixty and 210 points (sim_history_view.h). For the meter calibration: "metercal-960-2.01" to "-10.00", "metercal-pv4400-1.11"
// to "-2.20", "metercal-960l-1.09" and "-1.10", "metercal-452-1.09" to
// "-1.9", "metercal-610", "-523", "-524", "-233", "-237", "-452-mc",
// "-610-mc" and "metercal-237-module-1.99" and "-MVS" (sim_meter_calibration.h).
// For the Lattor data collection: "lattor-collect" (type 12, full logs,
// an hourly ring wrapped at 130, a daily ring of 35 wrapped at 10, a value
// that is no number, both time-of-day profiles) and "lattor-lpp-collect"
// (type 13, logs not yet full).
// For viewing history: "lattor-fst-history" (type 12, history points with
// FST minute, second and data archives at their own periods) and
// "233-extended-history" (two extended history points every 15 minutes).
// For the meters' history setup "452-meter-history" and "610-meter-history"
// (point type 41); for the small series' history setup and sizing
// "233-setup-1.19", "233-setup-1.20", "237-setup-1.19", "237-setup-1.20",
// "237-setup-1.50" and "237-setup-flash-never" (a save to flash that never
// ends, and a clear of it that never completes). For the meter setup of the
// 230 and 520 series (an orifice and a turbine run): "meter-237-1.39",
// "meter-237-1.40", "meter-523-2.40", "meter-523-2.41", "meter-523-2.48" and
// "meter-524-2.41". For the flags and I/O setup screens: "flags-237-1.31" and
// "flags-237-1.32" (six-point modules in slots 4 and 7, four comm ports, the
// free flash bytes from 1.32), "flags-610-654" (sub type 654),
// "flags-237-back-at-9600" (answers only at 9600 baud after a cold start),
// "io-233-4pt" and "io-233-6pt" (termination boards 1 and 3).
// FSTs that run and stop by parameter 24: "452-fst", "960-fst", "237-fst" and
// "960l-fst" (FST 1 running, FST 2 stopped; applyPersonaFsts).
// For the older series' multivariable sensors "452-mvs-1.09", "452-mvs-1.10",
// "452-mvs-1.12", "610-mvs", "233-mvs", and the 237 at protocol "1.60" and
// "1.61" with a sensor module of version 1.14 ("237-mvs-1.60",
// "237-mvs-1.61"), 2.00 ("237-mvs-module-2.00") or none ("237-mvs-no-module").
// For the EFM report: "960-efm-turbine" (a turbine run with a variable
// K-factor table and its station's history) and "237-efm-coriolis" (a
// Coriolis meter measuring mass, with the meter run's history points).
// For the FST monitor, FST 1 running with code of eight steps and live
// registers: "fst-monitor-237-1.20" and "-1.30", "fst-monitor-960-2.01" and
// "-2.02", "fst-monitor-pv4400-1.09" and "-1.10", "fst-monitor-960l" and
// "fst-monitor-452". For the keypad display's access panel, on both sides of
// its extended user list: "keypad-960-3.20", "keypad-960-3.30",
// "keypad-pv4400-2.11", "keypad-pv4400-2.20", "keypad-960l-1.00" and
// "keypad-960l-1.10" (sim_keypad_personas.h). With LCD display points of the
// older series: "610-lcd" and "610-mc-lcd" (sim_lcd_personas.h). Every
// feature's parts on one Kiv960: "showroom-960" (sim_showroom.h).
QStringList personaNames();
std::optional<Persona> namedPersona(const QString& name);

// The persona running `firmware` (see Persona::firmware).
Persona withFirmware(Persona persona, const QString& firmware);

}  // namespace kivsim
