// EFM data files with history, as the collection writes it: the history
// points of a segment and their entries, and a flagship orifice run's file.
#pragma once

#include <QDateTime>
#include <vector>

#include "collect/efm_file.h"
#include "db/connection.h"
#include "efm_fixture.h"
#include "runtime/date_time.h"

namespace efmtest {

// A history point of the file: its number, TLP and archive codes.
struct Point {
  qint16 number;
  const char* tlp;
  qint16 archive;
  qint16 rate = 0;
};

inline const std::vector<Point> kOrificePoints{{0, "114, 0, 28", 134}, {1, "113, 0, 26", 128},
                                               {2, "113, 0, 28", 128}, {3, "113, 0, 30", 128},
                                               {4, "114, 0, 12", 128}, {5, "114, 0, 4", 128},
                                               {6, "114, 0, 23", 134}, {7, "114, 0, 33", 134}};

// Writes history into the file as a collection does: the segment and its
// points, then each block of entries; `lastStored` holds back a point's
// entries up to that time, as an append does for what the file has.
inline void writeHistory(const QString& path, const std::vector<Point>& points, qint16 historyType,
                         const std::vector<QDateTime>& stamps, const std::vector<std::vector<double>>& values,
                         std::vector<quint32> lastStored = {}) {
  db::Connection cn = efm::openFile(path);
  efm::DeviceHistory device;
  device.segments.resize(1);
  device.segments[0].Description = QStringLiteral("Station 1");
  device.segments[0].NumConfiguredPoints = static_cast<qint16>(points.size());
  device.points.resize(1);
  for (const Point& p : points) {
    HistoryPointRecord r;
    r.PointNumber = p.number;
    r.TLP = QString::fromLatin1(p.tlp);
    r.ArchiveType = p.archive;
    r.AvgRateType = p.rate;
    device.points[0].push_back(r);
  }
  device.selected = {true};
  const qint32 header = efm::saveHistoryConfiguration(cn, 1, QStringLiteral("LOI"),
                                                      rt::naiveDateTime(QDate(2026, 3, 5), QTime(9, 0)), device,
                                                      [](const QString& t) { return t; });
  efm::HistoryBlock block;
  for (const Point& p : points) block.pointNumbers.push_back(p.number);
  for (const QDateTime& t : stamps) block.timeStamps.push_back(efm::deviceSeconds(t));
  block.values = values;
  if (lastStored.empty()) lastStored.assign(points.size(), 0);
  efm::saveHistoryData(cn, header, device, 0, historyType, block, lastStored);
}

inline QDateTime at(int day, int hour) { return rt::naiveDateTime(QDate(2026, 3, day), QTime(hour, 0)); }

// The orifice points' daily records of 2 and 3 March, 07:00.
inline void writeTwoDays(const QString& path) {
  writeHistory(path, kOrificePoints, historytype::kDaily, {at(2, 7), at(3, 7)},
               {{1440, 41.5, 512.25, 60.5, 1.0021, 31.25, 12345.5, 13.375},
                {1380, 40.25, 511.0, 60.5, 1.0021, 31.25, 23456.25, 25.5}});
}

// A Kiv960's orifice run 1 of station 1, history segment 1, contract hour 7.
inline cfgtest::ConfigFileBuilder orificeFile(int kivType = 6) {
  cfgtest::ConfigFileBuilder b = efmFile(kivType, QStringLiteral("3.30"));
  b.configByte(113 - 35, 1).configByte(112 - 35, 1).configByte(124 - 35, 1);
  b.value(113, 1, 0, "Orifice 1").value(113, 1, 1, "Sales orifice").value(113, 1, 11, "0");
  b.value(112, 1, 0, "Station 1").value(112, 1, 12, "0").value(112, 1, 4, "0");
  b.value(124, 1, 8, "7");
  return b;
}

}  // namespace efmtest
