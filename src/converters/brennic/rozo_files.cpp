// The four ROZO files of one meter and one period: events and alarms (with
// the lists that decide which concern the meter and which carry a ROZO
// column), gas analyses and volumes.
#include <QTimeZone>
#include <algorithm>

#include "converters/brennic/rozo.h"
#include "converters/core/sql.h"

namespace brennic {

using conv::Failure;
using conv::GetTlpPart;
using conv::ListValue;
using conv::TlpList;
using conv::TlpListRow;

namespace {

const QString kComma = QStringLiteral(",");
const QString kStampFormat = QStringLiteral("MM/dd/yyyy HH:mm");

// Keeps NULL apart from empty text: a NULL column gives a default ListValue, and positionOf and
// the sort of the priority list test its null flag.
ListValue valueOf(const conv::sql::Statement& st, int column) {
  if (st.isNull(column)) return {};
  return ListValue(st.text(column));
}

// A list row of the statement's current row, whose first three columns are the point type, logical and parameter.
TlpListRow tlpRowOf(const conv::sql::Statement& st) {
  TlpListRow r;
  r.pointType = valueOf(st, 0);
  r.logical = valueOf(st, 1);
  r.parameter = valueOf(st, 2);
  return r;
}

// The item position a list row names: a whole number from 1 to `size`.
int positionOf(const TlpListRow& row, int size, const QString& list) {
  // Callers pass the highest position and hold a vector one larger, with entry 0 unused. For a
  // size of 53, position 53 is the last that passes; 0, 54, NULL and "6a" throw, so the result can
  // index the vector directly.
  bool ok = false;
  const int index = row.rozoIndex.text.trimmed().toInt(&ok);
  if (row.rozoIndex.null || !ok)
    throw Failure(conv::kTypeMismatch,
                  QStringLiteral("Type mismatch: a row of %1 has the item position '%2'.").arg(list, row.rozoIndex.text));
  if (index < 1 || index > size)
    throw Failure(conv::kSubscriptOutOfRange,
                  QStringLiteral("Subscript out of range: a row of %1 has the item position %2 (1 to %3).").arg(list).arg(index).arg(size));
  return index;
}

// The three parts of a TLP as text, or "" for a part the TLP lacks.
QString partOf(const QString& tlp, const char* part) { return GetTlpPart(tlp, QString::fromLatin1(part)); }

}  // namespace

// Both ends belong to the period, and both are taken in UTC so that no daylight saving change
// shifts them. A period of one day spans 86399 seconds from the first bound to the second.
std::pair<qint64, qint64> ROZO::periodBounds() const {
  // The first second of the first day and the last second of the last day.
  return {std::abs(conv::secondsSince1970(QDateTime(startDay_, QTime(0, 0, 0), Qt::UTC))),
          std::abs(conv::secondsSince1970(QDateTime(endDay_, QTime(23, 59, 59), Qt::UTC)))};
}

// The analysis and the volume writer share these rows: the first call reads them, later calls
// return the same vector. The reference holds until startConv resets history_. The flag is set
// only after the sort, so a read that throws is not taken for a complete one.
const QVector<ROZO::HistoryRow>& ROZO::historyRows() {
  // The periodic history of the meter's segment within the period, read
  // once per run. The stored stamps are ISO text ("yyyy-MM-dd HH:mm:ss"), so
  // the days of the period bound the query through the stamps' index; each
  // stamp is then compared as an instant.
  if (historyRead_) return history_;
  history_.clear();
  const auto [lo, hi] = periodBounds();
  const QString isoDay = QStringLiteral("yyyy-MM-dd");
  // The upper bound is the day after the last one, excluded: with the 31st as end day the bound is
  // the 1st, and as text "... 23:59:59" of the 31st still sorts before it. Bounding by the 31st
  // itself would lose all stamps of that day that carry a time.
  conv::sql::Statement st(
      efm_.database(),
      QStringLiteral("SELECT pp.TLP, pp.ArchiveType, pp.AvgRateType, d.Value, ts.TimeStamp FROM main.tTimeStamps AS ts "
                     "JOIN main.tHistoryData AS d ON d.TimeStampID = ts.TimeStampID "
                     "JOIN main.tHistoryDataHeader AS h ON h.HistoryDataHeaderID = d.HistoryDataHeaderID "
                     "JOIN main.tHistoryPointParameters AS pp ON pp.HistoryPointID = d.HistoryPointID "
                     "JOIN main.tHistorySegmentParameters AS s ON s.HistorySegmentID = h.HistorySegmentID "
                     "  AND s.HistorySegmentID = pp.HistorySegmentID "
                     "WHERE ts.TimeStamp >= ?2 AND ts.TimeStamp < ?3 AND h.HistoryTypeID = 1 AND s.SegmentNumber = ?1"),
      {static_cast<qint64>(conv::leadingNumber(historySegment_)), startDay_.toString(isoDay),
       endDay_.addDays(1).toString(isoDay)});
  while (st.step()) {
    yield();
    const QDateTime stamp = conv::storedDateTime(st.text(4));
    if (!stamp.isValid()) continue;
    const qint64 s = conv::secondsSince1970(stamp);
    // A stamp of 00:00:00 on the first day is in, one of 00:00:00 on the day after the last is
    // out.
    if (s < lo || s > hi) continue;
    // A row without a value is kept, since its stamp alone is enough for a line in the volume
    // file.
    HistoryRow row{stamp, st.text(0), st.text(1), st.text(2), std::nullopt};
    if (!st.isNull(3)) row.value = st.real(3);
    history_.push_back(row);
  }
  // Both writers gather a line from neighbouring rows of equal stamp, so the stamp has to be the
  // first key. Rows equal in stamp and TLP keep the order of the query.
  std::stable_sort(history_.begin(), history_.end(), [](const HistoryRow& a, const HistoryRow& b) {
    if (a.stamp != b.stamp) return a.stamp < b.stamp;
    return a.tlp < b.tlp;
  });
  historyRead_ = true;
  return history_;
}

// Fills validList, which decides what concerns the meter, and priorityList, which names a ROZO
// column for a TLP. It reads the look-up rows and input TLPs that prepareLookups left. Events and
// alarms both call it in one run, so the lists and both working tables are emptied first;
// otherwise the second call would add the rows again.
void ROZO::PreparePriorityLists(TlpList& validList, TlpList& priorityList) {
  conv::sql::Database& db = efm_.database();
  validList.clear();
  priorityList.clear();
  db.exec(QStringLiteral("DELETE FROM temp.tEventsAlarmsValidTLPList971"));
  {
    conv::sql::Statement rough(db, QStringLiteral("SELECT r.FixedPointType, p.VariablePointType, r.FixedLogical, l.VariableLogical, "
                                                  "r.Parameter FROM rozo.tEventsAlarmsRough971 AS r "
                                                  "JOIN temp.tPointTypeLookUp AS p ON p.PointTypeID = r.VariablePointTypeID "
                                                  "JOIN temp.tLogicalLookUp AS l ON l.LogicalLookUpID = r.VariableLogicalID "
                                                  "ORDER BY r.\"Key\""));
    while (rough.step()) {
      // A fixed point type or logical wins; where it is empty, the meter's own value from the
      // look-up table steps in. A NULL parameter is passed on as NULL rather than as empty text.
      const QString fixedType = rough.text(0), fixedLogical = rough.text(2);
      conv::sql::Statement insert(db, QStringLiteral("INSERT INTO temp.tEventsAlarmsValidTLPList971 (PointType, Logical, Parameter) "
                                                     "VALUES (?1, ?2, ?3)"),
                                  {fixedType.isEmpty() ? rough.text(1) : fixedType,
                                   fixedLogical.isEmpty() ? rough.text(3) : fixedLogical,
                                   rough.isNull(4) ? QVariant() : QVariant(rough.text(4))});
      insert.step();
    }
  }
  {
    // UNION drops repeated rows, so a TLP pattern found both among the inputs and in the rough
    // table is listed once.
    conv::sql::Statement list(db, QStringLiteral("SELECT PointType, Logical, Parameter FROM temp.tInputTLPs971 UNION "
                                                 "SELECT PointType, Logical, Parameter FROM temp.tEventsAlarmsValidTLPList971"));
    while (list.step()) validList.push_back(tlpRowOf(list));
  }
  db.exec(QStringLiteral("DELETE FROM temp.tCommonPriorityParameters971"));
  struct Common {
    QString tlp;
    QVariant parameter;
    const char* column;
  };
  QVector<Common> common;
  // The range parameters differ by the point type an input comes from, so the type is taken from
  // the input's TLP, not from the meter.
  const QString spType = partOf(spTlp_, "T"), tmpType = partOf(tmpTlp_, "T");
  if (isOrifice()) common.push_back({dpTlp_, QStringLiteral("17"), "DIFF_HI_RANGE"});
  common.push_back({spTlp_, spType == QLatin1String("108") ? QStringLiteral("33") : QStringLiteral("17"), "STATIC_HI_RANGE"});
  // Picks a parameter by the type of the temperature input: for type 103 the two calls below give
  // 13 for the low and 17 for the high range. Another type gives an empty QVariant, and the row
  // then has no parameter number.
  const auto tempParameter = [&tmpType](const char* for108, const char* for103, const char* for106) -> QVariant {
    if (tmpType == QLatin1String("108")) return QString::fromLatin1(for108);
    if (tmpType == QLatin1String("103")) return QString::fromLatin1(for103);
    if (tmpType == QLatin1String("106")) return QString::fromLatin1(for106);
    return {};
  };
  common.push_back({tmpTlp_, tempParameter("44", "13", "9"), "TEMP_LO_RANGE"});
  common.push_back({tmpTlp_, tempParameter("48", "17", "13"), "TEMP_HI_RANGE"});
  for (const Common& c : common)
    conv::sql::Statement(db, QStringLiteral("INSERT INTO temp.tCommonPriorityParameters971 (PointType, VariableLogical, Parameter, "
                                            "ColumnName) VALUES (?1, ?2, ?3, ?4)"),
                         {partOf(c.tlp, "T"), partOf(c.tlp, "L"), c.parameter, QString::fromLatin1(c.column)})
        .step();

  // The priority parameters: the orifice and station ones, and for an
  // orifice run the common ones too, in order of their parameter.
  QString query = QStringLiteral(
      "SELECT o.PointType, l.VariableLogical, o.Parameter, o.ColumnName FROM rozo.tOrficePriorityParameters971 AS o "
      "JOIN temp.tLogicalLookUp AS l ON l.LogicalLookUpID = o.LogicalID UNION "
      "SELECT s.PointType, l.VariableLogical, s.Parameter, s.ColumnName FROM rozo.tStationPriorityParameters971 AS s "
      "JOIN temp.tLogicalLookUp AS l ON l.LogicalLookUpID = s.LogicalID");
  if (isOrifice())
    query += QStringLiteral(" UNION SELECT PointType, VariableLogical, Parameter, ColumnName FROM temp.tCommonPriorityParameters971");
  conv::sql::Statement priority(db, query);
  while (priority.step()) {
    TlpListRow r = tlpRowOf(priority);
    r.columnName = valueOf(priority, 3);
    priorityList.push_back(r);
  }
  // Rows without a parameter come first, the others follow by number: 9 stands before 13, which a
  // comparison as text would reverse. The UNION query promises no order of its own.
  std::stable_sort(priorityList.begin(), priorityList.end(), [](const TlpListRow& a, const TlpListRow& b) {
    if (a.parameter.null != b.parameter.null) return a.parameter.null;
    return conv::leadingNumber(a.parameter.text) < conv::leadingNumber(b.parameter.text);
  });
}

// Type 1 passes the tests below, types 2, 5 and 6 are written whatever their TLP, type 7 only when
// its TLP is listed, and other types are dropped. valid decides whether a line is written,
// priority only which column name and flag it carries.
void ROZO::WriteEventFile(conv::LineFile& out) {
  TlpList valid, priority;
  PreparePriorityLists(valid, priority);
  const auto [lo, hi] = periodBounds();
  conv::sql::Statement st(efm_.database(),
                          QStringLiteral("SELECT EventTime, Type, OperatorID, OldValue, NewValue, Description, EventType, "
                                         "EventTLP FROM main.tEvents WHERE EventTimeRaw >= ?1 AND EventTimeRaw <= ?2 "
                                         "ORDER BY EventIndex"),
                          {lo, hi});
  const auto inList = [&valid](const QString& tlp) { return conv::IsTlpInList(tlp, valid).has_value(); };
  // A change in the history segment configuration counts when the history
  // point it names archives a TLP of the list; a point the file lacks, not.
  const auto archivesListed = [this, &inList](const QString& tlp) {
    // The logical of the changed TLP is used as the point number without adding 1, unlike in the
    // configuration look-ups.
    const std::optional<QString> archived = GetHistoryPointTlp(historySegment_, partOf(tlp, "L"));
    return archived && inList(*archived);
  };
  while (st.step()) {
    yield();
    const qint64 eventType = st.integer(6);
    const QString tlp = st.text(7);
    const QString type = st.text(1), description = st.text(5);
    QString text;
    bool written = false;
    switch (eventType) {
      case 1: {
        // Values that are not TLPs themselves, among them those whose type reads "?", need only
        // the changed TLP to be listed. If it lies in the history segment's configuration, the
        // archived TLP has to be listed too.
        if (GetConfigDataType(tlp) != QLatin1String("TLP")) {
          written = inList(tlp) && (!IsHistorySegmentTlp(tlp) || archivesListed(tlp));
        } else {
          // Only changes of TLP values need the dictionary, so it is read at the first one and
          // kept for later runs on the same file.
          if (!dictionaryLoaded_) {
            pointTypes_ = conv::GetKivPointTypes(efm_.database(), efm_.device());
            parameters_ = conv::GetKivParameterDef(efm_.database(), efm_.device(), conv::ListVariant::Brennic,
                                                   efm_.userDataSchema());
            dictionaryLoaded_ = true;
          }
          QString oldText = st.text(3), newText = st.text(4);
          const bool e = inList(tlp);
          const bool o = inList(conv::StringToTLP(pointTypes_, parameters_, oldText));
          const bool n = inList(conv::StringToTLP(pointTypes_, parameters_, newText));
          const bool s = IsHistorySegmentTlp(tlp);
          // Outside the history segment only e counts: with o true and e false nothing is written.
          // Inside it, any of e, o and n leads on to archivesListed, which has the last word.
          if (((o || n) && s) || e) written = s ? archivesListed(tlp) : true;
        }
        text = description;
        break;
      }
      case 2:
      case 5:
      case 6:
        written = true;
        // The limit leaves out the separator: 20 and 41 characters make 61 and are joined to a
        // text of 63, while 20 and 42 make 62 and leave the type alone.
        text = type.size() + description.size() < 62 ? type + QStringLiteral(", ") + description : type;
        break;
      case 7:
        written = inList(tlp);
        text = description;
        break;
      default:
        break;
    }
    if (!written) continue;
    const std::optional<qsizetype> row = conv::FindTlpRow(tlp, priority);
    // The new value stands before the old one. Column name and flag come from the same search: a
    // TLP with a priority row gets its column and "1", another an empty field and "0".
    out.write(QStringList{meterTag_, st.text(0), row ? priority.at(*row).columnName.text : QString(), st.text(4), st.text(3),
                          row ? QStringLiteral("1") : QStringLiteral("0"), text}
                  .join(kComma));
  }
}

// An alarm is chosen by its TLP alone, with no rule by type and no ROZO column. The third field is
// a fixed 0 and the last stays empty, so a line ends with a comma.
void ROZO::WriteAlarmFile(conv::LineFile& out) {
  TlpList valid, priority;
  PreparePriorityLists(valid, priority);
  const auto [lo, hi] = periodBounds();
  conv::sql::Statement st(efm_.database(),
                          QStringLiteral("SELECT AlarmTime, Description, Value, AlarmTLP FROM main.tAlarms "
                                         "WHERE AlarmTimeRaw >= ?1 AND AlarmTimeRaw <= ?2 ORDER BY AlarmIndex"),
                          {lo, hi});
  while (st.step()) {
    yield();
    if (!conv::IsTlpInList(st.text(3), valid)) continue;
    out.write(QStringList{meterTag_, st.text(0), QStringLiteral("0"), st.text(1), st.text(2), QString()}.join(kComma));
  }
}

// First settles where the heating value goes, then reads the gas list from the changed TEMP table,
// and last takes values either from the history or from logged parameter changes, never from both.
// The order counts: a list read earlier would still hold the old heating position.
void ROZO::WriteAnalysisFile(conv::LineFile& out) {
  conv::sql::Database& db = efm_.database();
  const QString basis = GetConfigValue(112, stationLogical_ + 1, 21);
  const QString source = GetConfigValue(112, stationLogical_ + 1, 24);
  // The heating value's position follows the station's heating value
  // basis; another basis leaves the heating value out of the file.
  qint64 heating = 0;
  {
    // Only the rowid is kept, and the block ends this SELECT before the row is changed or deleted.
    conv::sql::Statement st(db, QStringLiteral("SELECT rowid FROM temp.tGasQuality971 WHERE Parameter = 22 ORDER BY \"Key\" LIMIT 1"));
    if (!st.step())
      throw Failure(conv::kDatabaseError + 21,
                    QStringLiteral("No current record: tGasQuality971 of rozo.mdb has no row of parameter 22."));
    heating = st.integer(0);
  }
  const QString position = basis == QLatin1String("0")   ? QStringLiteral("29")
                           : basis == QLatin1String("1") ? QStringLiteral("30")
                           : basis == QLatin1String("2") ? QStringLiteral("31")
                                                         : QString();
  if (position.isEmpty())
    conv::sql::Statement(db, QStringLiteral("DELETE FROM temp.tGasQuality971 WHERE rowid = ?1"), {heating}).step();
  else
    conv::sql::Statement(db, QStringLiteral("UPDATE temp.tGasQuality971 SET RozoIndex = ?1 WHERE rowid = ?2"),
                         {position.toInt(), heating})
        .step();
  TlpList gas;
  {
    conv::sql::Statement st(db, QStringLiteral("SELECT g.PointType, l.VariableLogical, g.Parameter, g.RozoIndex "
                                               "FROM temp.tGasQuality971 AS g "
                                               "JOIN temp.tLogicalLookUp AS l ON l.LogicalLookUpID = g.VariableLogicalID "
                                               "ORDER BY g.\"Key\""));
    while (st.step()) {
      TlpListRow r = tlpRowOf(st);
      r.rozoIndex = valueOf(st, 3);
      gas.push_back(r);
    }
  }
  // Entry 0 stays unused, so the index is the item position. Five leading fields and the items 6
  // to 53 make 53 fields, and an item's position is also its field number in the line.
  QVector<QString> items(54);
  const auto writeLine = [&](const QString& time, const char* kind) {
    QStringList fields{meterTag_, time, QString(), QString::fromLatin1(kind), QString()};
    for (int i = 6; i <= 53; ++i) fields << items.at(i);
    out.write(fields.join(kComma));
    // Empties the items for the next line; without it a value would show up again under a later
    // time.
    items.fill(QString());
  };
  // Only "0" selects the parameter changes. Any other text, including the "?" of a missing
  // setting, leads to the history.
  if (source != QLatin1String("0")) {
    // From the history: one line per time stamp that holds a gas quality value.
    // A reading the device had no value for is written as an empty item
    // and makes no line by itself.
    const QVector<HistoryRow>& rows = historyRows();
    // The inner loop moves i on and takes at least one row, since the stamp was read from row i
    // itself; the outer loop ends because of that.
    for (qsizetype i = 0; i < rows.size();) {
      const QDateTime stamp = rows.at(i).stamp;
      bool stored = false;
      for (; i < rows.size() && rows.at(i).stamp == stamp; ++i) {
        yield();
        if (const auto row = conv::FindTlpRow(rows.at(i).tlp, gas)) {
          const std::optional<double>& value = rows.at(i).value;
          items[positionOf(gas.at(*row), 53, QStringLiteral("tGasQuality971"))] = value ? conv::numberText(*value) : QString();
          stored = stored || value.has_value();
        }
      }
      // If nothing was stored, the items have only been given empty text, so skipping writeLine
      // and its clearing leaves nothing behind.
      if (stored) writeLine(stamp.toString(kStampFormat), "CO");
    }
    return;
  }
  // From the parameter changes, newest first: a change opens a group that
  // takes the older changes of the next 300 seconds; the oldest value of a
  // position wins.
  const auto [lo, hi] = periodBounds();
  struct Change {
    qint64 raw;
    QString time, value, tlp;
  };
  QVector<Change> changes;
  {
    conv::sql::Statement st(db, QStringLiteral("SELECT EventTimeRaw, EventTime, NewValue, EventTLP FROM main.tEvents "
                                               "WHERE EventType = 1 AND EventTimeRaw >= ?1 AND EventTimeRaw <= ?2 "
                                               "ORDER BY EventIndex DESC"),
                            {lo, hi});
    while (st.step()) changes.push_back({st.integer(0), st.text(1), st.text(2), st.text(3)});
  }
  qsizetype i = 0;
  while (i < changes.size()) {
    yield();
    const auto first = conv::FindTlpRow(changes.at(i).tlp, gas);
    if (!first) {
      ++i;
      continue;
    }
    const Change& opener = changes.at(i);
    items[positionOf(gas.at(*first), 53, QStringLiteral("tGasQuality971"))] = opener.value;
    // With the opener at 1000 the limit is 700: a change at 701 still joins the group, one at 700
    // does not and is left for the outer loop.
    const qint64 limit = opener.raw - 300;
    for (++i; i < changes.size() && changes.at(i).raw > limit; ++i) {
      yield();
      // The changes run from new to old, so a later pass overwrites a position with an older
      // value. Changes of other TLPs inside the window are passed over without ending the group.
      if (const auto row = conv::FindTlpRow(changes.at(i).tlp, gas))
        items[positionOf(gas.at(*row), 53, QStringLiteral("tGasQuality971"))] = changes.at(i).value;
    }
    QString time = opener.time;
    // The group carries the time of its newest change. A text of 19 characters with seconds loses
    // the last colon and what follows, and keeps 16.
    if (time.size() > 15) time = time.left(time.lastIndexOf(QLatin1Char(':')));
    writeLine(time, "SP");
  }
}

// Writes one line per time stamp of the history, even if no row of that stamp fits a volume item.
// The counters reset here are read by startConv after the files are written, to word the
// shortfall.
void ROZO::WriteVolumeFile(conv::LineFile& out) {
  conv::sql::Database& db = efm_.database();
  TlpList volumes;
  {
    const QString query =
        isOrifice()
            ? QStringLiteral("SELECT v.PointType, l.VariableLogical, v.Parameter, v.ArchiveType, v.RozoIndex, a.AverageType1, "
                             "a.AverageType2, a.AverageType3, a.AverageType4, a.AverageType5 FROM rozo.tValidOrficeVolumeTLPs971 AS v "
                             "JOIN temp.tLogicalLookUp AS l ON l.LogicalLookUpID = v.VariableLogicalID "
                             "JOIN rozo.tAverageTypes971 AS a ON a.AverageTypeID = v.AverageTypeID ORDER BY v.rowid")
            : QStringLiteral("SELECT v.PointType, l.VariableLogical, v.Parameter, v.ArchiveType, v.RozoIndex, a.AverageType1, "
                             "a.AverageType2, a.AverageType3, a.AverageType4, a.AverageType5 FROM rozo.tValidTurbineVolumeTLPs971 AS v "
                             "JOIN temp.tLogicalLookUp AS l ON l.LogicalLookUpID = v.VariableLogicaID "
                             "JOIN rozo.tAverageTypes971 AS a ON a.AverageTypeID = v.AverageTypeID ORDER BY v.rowid");
    conv::sql::Statement st(db, query);
    while (st.step()) {
      TlpListRow r = tlpRowOf(st);
      r.archiveType = valueOf(st, 3);
      r.rozoIndex = valueOf(st, 4);
      for (int k = 0; k < 5; ++k) r.averageTypes[k] = valueOf(st, 5 + k);
      volumes.push_back(r);
    }
  }
  const QString list = isOrifice() ? QStringLiteral("tValidOrficeVolumeTLPs971") : QStringLiteral("tValidTurbineVolumeTLPs971");
  const QVector<HistoryRow>& rows = historyRows();
  // Laid out like the analysis items: three leading fields and the items 4 to 74 make 74 fields,
  // with the position equal to the field number.
  QVector<QString> items(75);
  QDateTime previous;
  volumeLines_ = 0;
  volumeValues_ = 0;
  volumeEmptyLines_ = 0;
  firstEmptyVolumeLine_.clear();
  for (qsizetype i = 0; i < rows.size();) {
    const QDateTime stamp = rows.at(i).stamp;
    for (; i < rows.size() && rows.at(i).stamp == stamp; ++i) {
      const HistoryRow& h = rows.at(i);
      // The TLP alone is not enough: archive type and average rate type take part in the match. If
      // two rows of a stamp fill the same position, the later one counts.
      if (const auto row = conv::FindVolumeTlpRow(h.tlp, h.archiveType, h.avgRateType, volumes))
        items[positionOf(volumes.at(*row), 74, list)] = h.value ? conv::numberText(*h.value) : QString();
    }
    // A line starts where the previous one ended, so after a gap, say stamps of 01:00 and 04:00,
    // the second line covers three hours. The first line has no predecessor: a stamp of 09:00
    // starts at 08:00, one of 09:25 at 09:00.
    QDateTime start = previous;
    if (!start.isValid()) {
      const QTime t = stamp.time();
      start = t.minute() == 0 ? stamp.addSecs(-3600) : QDateTime(stamp.date(), QTime(t.hour(), 0), Qt::UTC);
    }
    QStringList fields{meterTag_, start.toString(kStampFormat), stamp.toString(kStampFormat)};
    bool anyValue = false;
    for (int k = 4; k <= 74; ++k) {
      fields << items.at(k);
      if (!items.at(k).isEmpty()) ++volumeValues_;
      anyValue = anyValue || !items.at(k).isEmpty();
    }
    out.write(fields.join(kComma));
    ++volumeLines_;
    // The count goes up only for lines without a value, and the comparison sees the count before
    // the increase, so the stamp is kept for the first such line alone.
    if (!anyValue && volumeEmptyLines_++ == 0) firstEmptyVolumeLine_ = stamp.toString(kStampFormat);
    items.fill(QString());
    previous = stamp;
    yield();
  }
}

}  // namespace brennic
