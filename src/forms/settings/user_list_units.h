// The units of the Marlix 237's LCD user lists: for ten meter values the
// line's units come from the dictionary's unit table, in the device's unit
// system (English or metric by parameter 25 of the system point, type 15)
// and, for the differential pressure input, by the meter's kind (orifice or
// turbine, bit value 2 of the meter run's parameter 2); every other line's
// units the user types.
#pragma once

#include "dictionary/tlp_text.h"

#include <QString>
#include <vector>

class ConfigSource;
class ViewAccess;

namespace userlists {

// What an opening reads once: the unit system and each meter run's kind.
struct MeterUnits {
  qint16 unitsType = 0;       // 0 English, any other value metric
  std::vector<bool> turbine;  // by the meter's logical number, from 0
};

// Reads the unit system and the kinds of the meter runs. A read that fails,
// or a value that is no number, throws rt::Error naming what could not be
// read: the form that asked stays closed rather than guess English units or
// orifice meters.
MeterUnits readMeterUnits(ConfigSource& config);

// The unit code of a device parameter's units (901 to 925), or 0 when the
// parameter is none of the ten meter values and its units are typed.
int unitCodeOf(const TLPRecord& tlp, const MeterUnits& units);

// The text of unit code `code` in the unit system, trimmed; "?" when the unit
// table has no row for it.
QString unitText(int code, qint16 unitsType);

// The text a line takes from its device parameter: the part after the
// first comma of the TLP's named form, trimmed ("DP" of "MTR Sales Mtr, DP").
// A TLP given in numbers ("46, 0, 51") is named first; a text without a
// comma, or one that names no parameter, gives nothing (the line keeps its text).
QString lineTextOf(ViewAccess* view, const QString& tlpText);

}  // namespace userlists
