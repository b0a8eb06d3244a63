// Devices for the meter calibration forms: a flagship device (types 6, 11
// and 15) with orifice and linear meter runs whose inputs are analog inputs,
// RTDs, multivariable sensors (one sensor feeding all of a run's inputs),
// thermocouples and other I/O points, a sensor module of a chosen version,
// and history points archiving the runs' averages, some of them zero; and a
// device of the older series (types 2, 3, 4, 5, 8, 10, 16 and 18) with its
// meter runs (point type 7 or 46) on analog inputs and, where the family has
// them, a multivariable sensor, with the history each family's BLM check reads.
#pragma once

#include <QString>

#include "sim_personas.h"

namespace kivsim {

// The flagship device of `type` at protocol version `version`; its sensor
// module reports `moduleVersion` (text after the module's name).
Persona meterCalibrationPersona960(int type, const QString& version, const QString& moduleVersion = QStringLiteral("2.00"));
// The older-series device of `type` at protocol version `version`; on type 10
// the sensor module reports `moduleVersion`.
Persona meterCalibrationPersonaOlder(int type, const QString& version,
                                     const QString& moduleVersion = QStringLiteral("2.00"));

// A device whose analog inputs' calibration values the calibration values
// forms show: on the older series (types 2, 3, 4, 5, 8, 12, 13) analog inputs
// at I/O points 0, 1, 3 and 64 (a discrete input at 2) with their calibration
// points of type 56, each point n holding n * 100 as its first raw value; on
// the VU237 (type 10) the same inputs with their values in point type 3,
// parameters 20 to 35 (input l's first raw value l * 100).
Persona calibrationValuesPersona(int type);

// The named meter calibration personas ("metercal-960-3.20", ...), for the
// persona table.
std::vector<std::pair<QString, Persona>> meterCalibrationPersonas();

}  // namespace kivsim
