// The rules of the advanced pulse module form as plain functions, without a
// window: the firmware gates of its levels, marker pulse, extra alarm bits
// and EU data, the status texts of its raw values, the interpolated counts,
// the checks of its own boxes, and which groups each pulse-security level
// shows.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace apm {

// The pages of the form, in the order of its tab control.
enum Page : int { kPulseInput = 0, kPulseOutput = 1, kProverData = 2, kAlarms = 3, kEuData = 4 };
constexpr int kPageCount = 5;

// What the device's type, series and firmware give the form.
struct Gates {
  bool levelA = false;      // pair 1 offers "Level A"
  bool markerPulse = false; // both pairs offer "Marker Pulse"
  bool extraBits = false;   // the "Level A Bad Pulse Stream" and "Marker Pulse Alarm" bits
  bool euData = false;      // the EU Data page may be used
};
Gates gatesOf(qint16 kivType, qint16 series, const QString& protocolVersion);

// The pulse-security levels, as parameters 1 and 2 hold them.
enum Level : int { kLevelA = 0, kLevelB, kLevelC, kLevelD, kLevelE, kMarker };

// "PULSE INPUT" for 0, "PULSE OUTPUT" otherwise (parameter 43).
QString pi4ConfigurationText(const QString& raw);
bool pi4IsOutput(const QString& raw);
// "FORWARD" for 0, "REVERSE" otherwise (parameters 38, 39).
QString flowDirectionText(const QString& raw);
// "CONTACT OPEN" for 0, "CONTACT CLOSED" otherwise (parameters 35, 36).
QString detectorSwitchText(const QString& raw);
// The detector switch state of parameter 37.
QString detectorStateText(const QString& raw);
// An interpolated count as the device keeps it (single precision), "0.000".
QString interpolatedCountText(const QString& raw);

// A refused value's message; an empty message refuses without one.
struct Refusal {
  QString message;
};
// "PO Scan Period :": 0, or 0.5 to 43200.
std::optional<Refusal> checkPoScanPeriod(const QString& text);
// "Max Time (milliseconds) :" below the Kiv960's "3.70" (and on every other
// device type): 0 to 1500; from there on no rule of its own. nullopt: the
// standard check decides.
std::optional<Refusal> checkMaxTime(const QString& text, qint16 kivType, const QString& protocolVersion);
// The buffer warning set point must lie below the maximum buffered pulses.
std::optional<Refusal> checkBufferWarning(const QString& warning, const QString& maximum);

// What pair 1's level shows beside its totals.
struct Pair1Layout {
  bool totals = false;
  bool markerFrame = false;
  bool flowFrame = false;
  bool badPulseFrame = false;
  // Inside the bad-pulse frame (series 1): counter and thresholds, and the
  // action frame; the inhibit frequency row is left as it is. Series 0: none.
  bool badPulseRows = false;
  bool inhibitRows = false;
};
Pair1Layout pair1Layout(int level, bool seriesOne);
struct Pair2Layout {
  bool totals = false;
  bool markerFrame = false;
  bool flowFrame = false;
};
Pair2Layout pair2Layout(int level, bool pi4IsOutput);

}  // namespace apm
