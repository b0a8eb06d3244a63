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

// The named meter calibration personas ("metercal-960-3.20", ...), for the
// persona table.
std::vector<std::pair<QString, Persona>> meterCalibrationPersonas();

}  // namespace kivsim
