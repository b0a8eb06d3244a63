// The HART form's decisions as plain functions of the device type, its
// firmware text and the channel's module kind: the layout, the firmware
// gates of the download values and the units tag, the bindings of the Update
// poll option, the field devices' parameter blocks, the extended bindings with
// their point, and the preset A/D end points of a channel type in a file.
#pragma once

#include <QString>
#include "formkit/form_def.h"
#include <array>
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

// The binding of device `device`'s "Update" poll option (point type 85):
// bit 7 of the poll mode on the 237 and on smart modules, value 4 of its low
// seven bits on legacy modules.
ControlBinding updateOptionBinding(int device, Layout layout);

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

// --- codes as texts ------------------------------------------------------------------------

// The short text of a HART engineering-unit code: "Undef" for 0, the code
// itself for a code without a text, "?" outside 0 to 255.
QString HartUnitText(int code);
// The channel's comm status (parameter 4).
QString commStatusText(int code);
// A field device's comm status: "No Device", "Communicating", "Comm Error",
// else the code and " - Undefined".
QString DeviceStatusText(int code);
// The in-use status of a device's PV (extended parameters); an unknown code as its number.
QString InUseStatusText(int code);
// The lines of the field-device status byte's set bits, highest first,
// joined by CR LF; empty for 0.
QString deviceStatusToolTip(qint64 value);
// A unit code caption as read ("" counts as 0), rounded to a whole number.
int codeOf(const QString& caption);

// --- entry rules ---------------------------------------------------------------------------

// The tag, message and descriptor boxes of the five devices (upper case only).
bool isHartTextBox(int index);
// Typing into a HART text box: a lower-case letter becomes upper case.
int upperCaseKey(int keyAscii);
// The length limits of the devices' tag, message and descriptor (0: not one of them).
int hartTextLimit(int index);

// --- the I/O type layout -------------------------------------------------------------------

// The firmware from which the adjusted A/D values and the reading range are
// edited on an analog input: Kiv960 from "3.10", PV4400 from "2.20", the Kiv960L always.
bool editsAdjustedValues(qint16 kivType, const QString& version);

enum class CommMode { Disabled, PointToPoint, Multidrop };

// What the channel's I/O type (0 analog input, 1 analog output) makes of the form.
struct IoLayout {
  bool output = false;
  QString ioText;                                   // the I/O type text of an older module
  QString frameCaption, zeroCaption, spanCaption, rawCaption;
  bool adjustedEditable = false;                    // adjusted 0% and 100%
  bool rangeEditable = false;                       // low and high reading EU, failsafe value
  bool pvEditable = false;                          // the devices' primary variables
  bool unitsTag = false;
  int deviceTabs = 5;                               // device tabs shown; -1: tab 1 kept as it is, 2 to 5 hidden
};
IoLayout ioLayoutFor(int ioType, qint16 kivType, const QString& version, CommMode mode, int devicesListIndex);

// The Calibration tab: an online device, a form that may write, a point to
// point analog input with its scanning enabled.
bool calibrationTabEnabled(bool online, bool readOnly, CommMode mode, int ioType, bool scanningEnabled);

// --- the 237's module integrity ------------------------------------------------------------

// The line of channel `channel` (1 to 4 on its module) from the module's
// analog faults (parameter 10) and its devices' faults (20 and 21), with the
// device boxes to colour red; tags are the devices' tags as shown.
struct Integrity {
  QString text;
  std::array<bool, 5> statusRed{};        // the device's comm status box (parameter 20)
  std::array<bool, 5> deviceStatusRed{};  // its "Device Status :" box (parameter 21)
};
Integrity integrityOf(int channel, quint32 analogFaults, quint32 faults20, quint32 faults21,
                      const std::array<QString, 5>& tags);
// The caption of device d's tab (1 to 5): its trimmed tag, else "Device d".
QString deviceTabCaption(int device, const QString& tag);

}  // namespace hart
