// Flagship-series EFM files for the ROZO converter's tests, built the way a
// collection leaves them: the meter runs (orifice 113, turbine 115), their
// stations (112) with the history segment, heating value basis and gas
// quality source, the history of the segment, events and alarms.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cmath>
#include <vector>

#include "common/test_databases.h"
#include "converter_fixtures.h"

namespace rozotest {

// Seconds since 1 January 1970 of a date and time on the device's clock.
inline qint64 raw(const QDate& day, const QTime& time) {
  // Days are counted from calendar dates and no time zone enters, so the result is the same on
  // every machine. For 2024-03-16 08:00 it is 19798 * 86400 + 28800 = 1710576000. Milliseconds are
  // cut off by the integer division.
  return QDate(1970, 1, 1).daysTo(day) * 86400 + time.msecsSinceStartOfDay() / 1000;
}

struct ConfigRow {
  int pointType, pointNumber, parameter;
  QString value;
};
// The members are filled by position in a braced list, so their order matters to callers. `raw`
// and `time` are stored as given, with no check that they name the same moment.
struct Event {
  int index, type;
  QString tlp;
  qint64 raw;
  QString time, kind, oldValue, newValue, description;
};
// Here `description` comes before `value`, while the insert in write() lists them the other way
// round.
struct Alarm {
  int index;
  QString tlp;
  qint64 raw;
  QString time, description, value;
};
struct HistoryPoint {
  int pointNumber;
  QString tlp;
  int archiveType, avgRateType;
};

// Collects the contents in memory through chained calls; nothing touches the disk until write().
// As write() is const, one object can produce several files.
class FlagshipEfm {
 public:
  explicit FlagshipEfm(int kivType = 6) : kivType_(kivType) {}

  // An orifice run (113) numbered `number`, on the station numbered from 0,
  // with its DP, SP and temperature inputs and its stacked DP flag and input.
  FlagshipEfm& orifice(int number, const QString& tag, int station, const QString& dp, const QString& sp, const QString& tmp,
                       bool stacked = false, const QString& stackedDp = QStringLiteral("103,2,0")) {
    // Each value goes through config(), so a later config() or without() on the same point and
    // parameter changes the run, and a second call with the same number replaces these values.
    config(113, number, 0, tag);
    config(113, number, 11, QString::number(station));
    config(113, number, 21, stacked ? QStringLiteral("1") : QStringLiteral("0"));
    // The stacked input is stored even when the flag above is 0, so a run can name an input that
    // is switched off.
    config(113, number, 24, stackedDp);
    config(113, number, 25, dp);
    config(113, number, 27, sp);
    config(113, number, 29, tmp);
    config(113, number, 12, QStringLiteral("4.026"));
    return *this;
  }
  FlagshipEfm& turbine(int number, const QString& tag, int station, const QString& flow, const QString& sp, const QString& tmp) {
    config(115, number, 0, tag);
    // The station goes to parameter 10 here, not 11 as for an orifice run.
    config(115, number, 10, QString::number(station));
    config(115, number, 13, flow);
    config(115, number, 15, sp);
    config(115, number, 17, tmp);
    return *this;
  }
  // A station (numbered from 0) logging to `segment`; parameters 21 and 24
  // left out where empty.
  FlagshipEfm& station(int logical, int segment, const QString& basis = QStringLiteral("0"),
                       const QString& source = QStringLiteral("1")) {
    // The point number is one above the station number that the runs hold: station 0 becomes point
    // 1, named "Station 1", while its runs store 0.
    config(112, logical + 1, 0, QStringLiteral("Station %1").arg(logical + 1));
    config(112, logical + 1, 12, QString::number(segment));
    // Leaving a parameter out does not remove one set earlier; use without() for that.
    if (!basis.isEmpty()) config(112, logical + 1, 21, basis);
    if (!source.isEmpty()) config(112, logical + 1, 24, source);
    return *this;
  }
  // A configuration value, replacing one of the same point and parameter.
  FlagshipEfm& config(int pointType, int pointNumber, int parameter, const QString& value) {
    // Removing first keeps at most one row per point and parameter. The new value moves to the end
    // of the insertion order.
    without(pointType, pointNumber, parameter);
    config_.push_back({pointType, pointNumber, parameter, value});
    return *this;
  }
  FlagshipEfm& without(int pointType, int pointNumber, int parameter) {
    std::erase_if(config_, [&](const ConfigRow& c) {
      return c.pointType == pointType && c.pointNumber == pointNumber && c.parameter == parameter;
    });
    return *this;
  }
  FlagshipEfm& event(const Event& e) {
    // Unlike config(), repeated entries are all kept, in the order of the calls.
    events_.push_back(e);
    return *this;
  }
  FlagshipEfm& alarm(const Alarm& a) {
    alarms_.push_back(a);
    return *this;
  }
  // The segment's history points, in point order.
  FlagshipEfm& segment(int number, const std::vector<HistoryPoint>& points) {
    segment_ = number;
    points_ = points;
    return *this;
  }
  // One periodic record: a value per history point; NaN, a reading the
  // device had no value for, is stored as Null as the collection stores it.
  FlagshipEfm& record(const QDateTime& stamp, const std::vector<double>& values) {
    records_.push_back({stamp, values});
    return *this;
  }

  QString write(const QString& file) const {
    // QFile::copy does not overwrite, so a file left from an earlier run has to go first.
    QFile::remove(file);
    EXPECT_TRUE(QFile::copy(testdb::builtDatabase(QStringLiteral("db960.mdb")), file));
    // The copy takes over the source's permissions; a read-only source would otherwise make the
    // inserts fail.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QStringList sql;
    // All rows go in as one transaction. The rows below refer to their headers by the literal id
    // 1.
    sql << QStringLiteral("BEGIN;")
        << QStringLiteral("INSERT INTO tKivHeader (KivType, KivAddress, KivGroup, StationName) VALUES (%1, 7, 2, 'Site');").arg(kivType_)
        << QStringLiteral("INSERT INTO tFileInformation (FirmwareVersionAtCreate, FileType) VALUES ('W68001X    Ver1.30', 'efm');")
        << QStringLiteral("INSERT INTO tConfigHeader (KivHeaderID, Operator, TimeUploaded) VALUES (1, 'LOI', '2024-03-16 08:00:00');");
    // Doubles apostrophes, so O'Neil becomes 'O''Neil' and does not end the SQL text early. The
    // parameter is taken by value because replace() changes it in place.
    const auto quoted = [](QString t) { return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
    // The value is filled in last, so a "%1" inside it is not taken for a placeholder by a later
    // arg().
    for (const ConfigRow& c : config_)
      sql << QStringLiteral("INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) VALUES (1, %1, %2, %3, %4);")
                 .arg(c.pointType).arg(c.pointNumber).arg(c.parameter).arg(quoted(c.value));
    // The last five texts share one arg() call, which substitutes them in a single pass; a "%"
    // with a digit in one is not replaced by the next.
    for (const Event& e : events_)
      sql << QStringLiteral("INSERT INTO tEvents (EventHeaderID, EventIndex, EventType, EventCode, EventTLP, EventTimeRaw, EventTime, "
                            "Type, OperatorId, OldValue, NewValue, Description) VALUES (1, %1, %2, 0, %3, %4, %5, %6, 'LOI', %7, %8, %9);")
                 .arg(e.index).arg(e.type).arg(quoted(e.tlp)).arg(e.raw).arg(quoted(e.time), quoted(e.kind), quoted(e.oldValue),
                                                                             quoted(e.newValue), quoted(e.description));
    for (const Alarm& a : alarms_)
      sql << QStringLiteral("INSERT INTO tAlarms (AlarmHeaderID, AlarmIndex, AlarmType, AlarmCode, AlarmTLP, AlarmTimeRaw, AlarmTime, "
                            "Tag, SetClear, Value, Description) VALUES (1, %1, 1, 1, %2, %3, %4, 'T', 'SET', %5, %6);")
                 .arg(a.index).arg(quoted(a.tlp)).arg(a.raw).arg(quoted(a.time), quoted(a.value), quoted(a.description));
    // Without a call to segment() no history is written, and anything given to record() is
    // ignored.
    if (segment_ >= 0) {
      sql << QStringLiteral("INSERT INTO tHistorySegmentParameters (HistorySegmentID, SegmentNumber, NumConfiguredPoints, "
                            "PeriodicEntries, DailyEntries) VALUES (1, %1, %2, 840, 35);").arg(segment_).arg(points_.size())
          << QStringLiteral("INSERT INTO tHistoryDataHeader (HistoryDataHeaderID, HistoryHeaderID, HistorySegmentID, HistoryTypeID) "
                            "VALUES (1, 1, 1, 1), (2, 1, 1, 2);");
      // The point's id is its position plus 1, independent of `pointNumber`; the data rows below
      // use the same id.
      for (size_t i = 0; i < points_.size(); ++i)
        sql << QStringLiteral("INSERT INTO tHistoryPointParameters (HistoryPointID, HistorySegmentID, PointNumber, TLP, ArchiveType, "
                              "AvgRateType) VALUES (%1, 1, %2, %3, %4, %5);")
                   .arg(i + 1).arg(points_[i].pointNumber).arg(quoted(points_[i].tlp)).arg(points_[i].archiveType).arg(points_[i].avgRateType);
      for (size_t r = 0; r < records_.size(); ++r) {
        sql << QStringLiteral("INSERT INTO tTimeStamps (TimeStampID, TimeStamp) VALUES (%1, '%2');")
                   .arg(r + 1).arg(records_[r].first.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        // The shorter list decides. With three points and a record {1.5, NaN}, the first point
        // gets 1.5, the second a Null row and the third no row at all.
        for (size_t i = 0; i < records_[r].second.size() && i < points_.size(); ++i)
          sql << QStringLiteral("INSERT INTO tHistoryData (HistoryDataHeaderID, HistoryPointID, TimeStampID, Value) VALUES (1, %1, %2, %3);")
                     .arg(i + 1).arg(r + 1).arg(valueText(records_[r].second[i]));
      }
    }
    sql << QStringLiteral("COMMIT;");
    convtest::exec(file, sql.join(QLatin1Char('\n')));
    return file;
  }

 private:
  static QString valueText(double value) {
    // Seventeen significant digits let a double be read back exactly; 0.1 is written as
    // 0.10000000000000001. NaN needs its own case because its printed form is not an SQL number.
    return std::isnan(value) ? QStringLiteral("NULL") : QString::number(value, 'g', 17);
  }
  int kivType_;
  std::vector<ConfigRow> config_;
  std::vector<Event> events_;
  std::vector<Alarm> alarms_;
  // Negative means no segment was set; 0 is a valid segment number.
  int segment_ = -1;
  std::vector<HistoryPoint> points_;
  std::vector<std::pair<QDateTime, std::vector<double>>> records_;
};

}  // namespace rozotest
