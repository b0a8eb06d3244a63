// Devices for the flagship meter values and linear meter setup forms: three
// stations in US, metric (kPa) and metric (bar) units with their base
// compressibility and maintenance locks, two orifice runs and two linear
// runs (the second linear run a mass meter on an accumulator) with their
// values points, and the inputs the setup's pickers offer; the runs' values
// (point types 114 and 116) move on every parameter read, as a flowing
// meter's do.
#pragma once

#include <QString>
#include <QtGlobal>

#include "sim_personas.h"

namespace kivsim {

class Device;
class PointStore;

// The device of `type` (6, 11 or 15) at protocol version `version`, series `series`.
Persona meterValuesPersona(int type, const QString& version, int series = 0);

// The named personas ("meters-960-3.10-s1", "meters-pv4400-2.20", "meters-960l-1.50", ...).
std::vector<std::pair<QString, Persona>> meterValuesPersonas();

// Every parameter read (opcode 180) first moves the meter runs' values. The
// flagship series' values points (114 and 116): parameter p of point n (from
// 0) reads 100 (n + 1) + p + reads / 4. The smaller families' runs (46 and
// 47; 10 and 42) as a flowing meter: the inputs of meterRunReading at the
// program's time, the rates that follow from them, and the totals of today,
// the month and the running total growing with the flow since the last read
// while yesterday's and last month's stay put.
void installMovingMeterValues(Device& device, PointStore& store);

// The inputs and rates of run `point` (from 0) at `ms` of program time:
// differential pressure (inH2O), static pressure (psig), temperature (deg F),
// the pressure extension, and the volume (a thousand cubic feet) and energy
// (MMBtu) a day.
struct MeterRunReading {
  double dp = 0, sp = 0, temperature = 0, extension = 0, volumeDay = 0, energyDay = 0;
};
MeterRunReading meterRunReading(int point, qint64 ms);
// The value that installMovingMeterValues gives a parameter after `reads` reads.
float movingMeterValue(int point, int parameter, int reads);

}  // namespace kivsim
