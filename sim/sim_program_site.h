// The device the simulator program holds, whole: besides the points a
// persona (or a bare device type) gives it, the running site's values, the
// device memory, files, history, displays, the keypad display, FSTs, event
// log entries and the live values that move while it runs. The simulator
// program makes it so; an in-process user (a benchmark) that wants the same
// device as `kivsim --persona NAME` serves makes it the same way, on the
// thread that runs the simulator.
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "sim_calibration.h"
#include "sim_cfx.h"
#include "sim_clock.h"
#include "sim_displays.h"
#include "sim_event_entries.h"
#include "sim_files.h"
#include "sim_fst.h"
#include "sim_fst_registers.h"
#include "sim_history_520.h"
#include "sim_history_logs.h"
#include "sim_history_points.h"
#include "sim_history_tags.h"
#include "sim_input_calibration.h"
#include "sim_live_values.h"
#include "sim_memory.h"
#include "sim_monitor.h"
#include "sim_old_style_displays.h"
#include "sim_personas.h"
#include "sim_tod_profiles.h"

namespace kivsim {

class ConfigurationLock;
class Device;
class PointStore;
class UserData;

// The code of a sample FST the program decodes whole: "VAL 2000", then
// `pairs` pairs of a constant (100, 200, ...) and SQR, `squares` more SQR
// steps, with `loop` a "GO START" back to the first step, and END. Each
// constant has the smallest type that holds it, as the program compiles it
// (100 and 200 one unsigned byte, 300 and up two), so the text the program
// decodes from the code compiles back to the same bytes. The older
// controllers keep numbers low byte first. With (40, 3, true) the code is
// 300 bytes, longer than one code reply; with (4, 5, false) 40.
QByteArray sampleFstCode(int pairs, int squares, bool loop, bool lowByteFirst);

// The first part of the device: its points typed by the dictionary at
// `dictionary` (the persona's, or those of `device`'s own type without one),
// the device point's address, the running site's discrete, RTD and settings
// points, `logRecords` records in each log (0: the device's own) and, on a
// flagship device without a persona, the firmware update's flash blocks,
// images and module boot loaders. False, with the reason on stderr, when
// the dictionary cannot be read (the points are then not answered).
bool prepareProgramDevice(Device& device, PointStore& points, UserData& userData,
                          const std::optional<Persona>& persona, const QString& dictionary, int logRecords);

// The rest of the device, made after its options are set; it must be
// destroyed before `device` and `points`. `personaName` is the name the
// persona was chosen by (a "-monitor" persona keeps every monitored value moving).
class ProgramSite {
 public:
  ProgramSite(Device& device, PointStore& points, const std::optional<Persona>& persona,
              const QString& personaName);
  ProgramSite(const ProgramSite&) = delete;
  ProgramSite& operator=(const ProgramSite&) = delete;
  ~ProgramSite();

  MemoryImage memory;
  DeviceFiles files;
  std::unique_ptr<CfxGeneration> cfx;
  HistoryTags historyTags;
  EventEntries eventEntries;
  KeypadDisplay keypad;
  OldStyleDisplays oldStyleDisplays;
  FstStore fsts;
  FstRegisters fstRegisters;
  HistoryPoints historyPoints;
  HistoryArchive historyArchive;
  MidHistory midHistory;
  TodProfiles todProfiles;
  std::unique_ptr<MovingAnalogInputs> movingInputs;
  std::unique_ptr<SensorCalibration> calibration;
  std::unique_ptr<InputCalibration> inputCalibration;
  std::unique_ptr<DeviceClock> clock;
  // The Kiv960L's weights-and-measures lock and its configuration commands.
  std::unique_ptr<ConfigurationLock> configurationLock;
  std::optional<MonitoredValues> monitored;
};

}  // namespace kivsim
