// The history display's site: the metering site and the segments of times,
// of sixty points and of 210 points.
#include "sim_history_view.h"

#include "runtime/date_time.h"
#include "sim_device.h"
#include "sim_history_logs.h"

namespace kivsim {

namespace {

HistoryPointDef pointOf(int number, const QByteArray& tag, int pointType, int logical, int parameter, int archive,
                        int averaging) {
  HistoryPointDef p;
  p.point = number;
  p.tag = tag;
  p.tlp[0] = static_cast<std::uint8_t>(pointType);
  p.tlp[1] = static_cast<std::uint8_t>(logical);
  p.tlp[2] = static_cast<std::uint8_t>(parameter);
  p.archiveType = static_cast<std::uint8_t>(archive);
  p.averaging = static_cast<std::uint8_t>(averaging);
  return p;
}

// `count` current values of the analog inputs' engineering values, tagged by number.
HistorySegmentDef currentValues(const QByteArray& description, int count) {
  HistorySegmentDef s;
  s.description = description;
  for (int p = 0; p < count; ++p)
    s.points.push_back(pointOf(p, "Value " + QByteArray::number(p + 1), 103, p % 8, 21, 130, 0));
  s.periodic = HistoryLog(840);
  s.daily = HistoryLog(35);
  return s;
}

}  // namespace

void fillHistoryViewSite(Device& device, PointStore& store, HistoryArchive& archive, const QDateTime& now) {
  fillHistorySite(device, store, archive, now);
  HistorySegmentDef times;
  times.description = "Times";
  times.points = {pointOf(0, "FST Clock", 97, 0, 0, 67, 0), pointOf(1, "Last Calc", 112, 0, 3, 2, 0),
                  pointOf(2, "FST Value", 97, 1, 0, 65, 0), pointOf(3, "Hourly Flow", 113, 0, 15, 129, 12),
                  pointOf(4, "Bad Sensor", 103, 3, 21, 128, 0)};
  times.periodic = HistoryLog(840);
  times.daily = HistoryLog(35);
  archive.segments[3] = times;
  archive.segments[4] = currentValues("60 Points", 60);
  archive.segments[5] = currentValues("Wide", 210);
  archive.rawValues[{3, 4}] = kHistoryViewNaN;
  device.setNumPoints(124, kHistoryViewSegments);
  const QDateTime hour = rt::naiveDateTime(now.date(), QTime(now.time().hour(), 0));
  const QDateTime lastDay = rt::naiveDateTime(now.date().addDays(-1), QTime(8, 0));
  for (int s = 3; s < kHistoryViewSegments; ++s) {
    archive.fill(s, 1, 48, hour.addSecs(-3600), 3600);
    archive.fill(s, 2, 10, lastDay, 86400);
  }
}

}  // namespace kivsim
