// A flagship site whose history exercises the history display: the metering
// site of fillHistorySite and three segments more. Segment 3 ("Times") logs
// an FST time (archive type 67), a program time (2), an FST value (65), an
// hourly accumulation (129, rate 12) and a sensor whose every entry answers
// NaN bytes; segment 4 ("60 Points") logs 60 current values, so that a
// block read of all of them takes two requests (59 points and 1); segment 5
// ("Wide") logs 210 current values, more than a device off series 1 shows
// columns for. Their periodic logs hold 48 hourly entries, their daily logs
// ten; the minute logs follow the device clock.
#pragma once

#include <QDateTime>

namespace kivsim {

class Device;
class PointStore;
class HistoryArchive;

// Segments the view site has.
inline constexpr int kHistoryViewSegments = 6;
// The bits every entry of the NaN sensor (segment 3, history point 4) answers.
inline constexpr quint32 kHistoryViewNaN = 0x7FC00000u;

// Fills the archive (installed on the device first) as the view site and
// gives the device its six segments. The newest entries stand at the hour
// before `now`.
void fillHistoryViewSite(Device& device, PointStore& store, HistoryArchive& archive, const QDateTime& now);

}  // namespace kivsim
