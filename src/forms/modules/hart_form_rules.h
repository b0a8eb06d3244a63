// The HART form's decisions as plain functions of the device type, its
// firmware text and the channel's module kind: the layout, the firmware
// gates of the download values and the units tag, the Tags of the Update
// poll option, the field devices' parameter blocks, the extended Tags with
// their point, and the preset A/D end points of a channel type in a file.
#pragma once

#include <QString>
#include <QtGlobal>

namespace hart {

enum class Layout {
  Marlix237,  // the 237's HART interface module
  Smart,      // a smart HART module of the flagship series (extended data in point type 84)
  Legacy,     // an older HART module of the flagship series
};

// The layout of a channel of device type `kivType` whose module is smart or not.
Layout layoutFor(qint16 kivType, bool smartModule);

// The download values (the "Use Download PV" and "Download Value" options and
// the "Download PV :" boxes) exist: Kiv960 from "3.10", PV4400 from "2.20",
// the Kiv960L always, never on the 237 (versions compare as texts).
bool showsDownloadValues(qint16 kivType, const QString& version);
// The units tag of a smart channel: Kiv960L from "1.02", PV4400 from "2.20".
bool showsUnitsTag(qint16 kivType, const QString& version);

// The first parameter of field device `device`'s block of point type 85 (devices 1 to 5).
int deviceBlock(int device);
// The first parameter of field device `device`'s block of point type 84.
int extendedBlock(int device);

// The Tag of device `device`'s "Update" poll option: bit 7 of the poll
// mode on the 237 and on smart modules, value 4 of its low seven bits on
// legacy modules.
QString updateOptionTag(int device, Layout layout);

// A design Tag of point type 84 bound to the channel's extended point:
// "84.12.255.2" with point 3 gives "84.12.255.2L3".
QString extendedTag(const QString& designTag, qint16 extendedPoint);

// The A/D calibration end points a channel of a configuration file takes
// when its type changes (0 analog input: 740 and 3700; 1 analog output:
// 5150 and 26400).
struct AdPresets {
  int zero;
  int span;
};
AdPresets adPresetsFor(int ioType);

// Channel parameter 7 with the termination resistor set as chosen: bit 31
// set means the resistor is disabled; the other bits stay as read.
quint32 withTerminationResistor(quint32 parameter7, bool enabled);

}  // namespace hart
