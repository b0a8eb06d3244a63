#include "converters/dorvex/history_blocks.h"

#include <algorithm>
#include <vector>

#include <QHash>
#include <QSet>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <memory>

#include "converters/core/dates.h"
#include "converters/core/failure.h"
#include "converters/core/field_writer.h"
#include "converters/core/layout.h"
#include "converters/core/lookups.h"
#include "converters/core/sql.h"
#include "converters/dorvex/convert_971.h"
#include "converters/dorvex/ctl_dorvex.h"
#include "converters/dorvex/sections.h"
#include "converters/dorvex/sections_meter.h"

#include "dictionary/device_types.h"

namespace dorvex {

using conv::Failure;

namespace {

const QString kUint8 = QStringLiteral("UINT8");
const QString kAc = QStringLiteral("AC");

// A point reference as one key; nullopt-like -1 for numbers a reference cannot hold.
qint64 keyOf(qint64 type, qint64 logical, qint64 parameter) {
  if (type < 0 || type > 0xffff || logical < 0 || logical > 0xffff || parameter < 0 || parameter > 0xffff) return -1;
  return (type << 32) | (logical << 16) | parameter;
}
// The key of a TLP text "T, L, P" (blanks allowed), -1 when it is none.
qint64 keyOf(const QString& tlp) {
  const QStringList parts = tlp.split(QLatin1Char(','));
  if (parts.size() != 3) return -1;
  qint64 n[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    n[i] = parts.at(i).trimmed().toLongLong(&ok);
    if (!ok) return -1;
  }
  return keyOf(n[0], n[1], n[2]);
}

// The logical number of the run's own point of a point type: a flagship
// file's turbine runs follow its orifice runs in the run order, while
// their points (the run, 115, and its values, 116) are counted among the
// turbine points alone.
int runLogical(ctlDorvex& c, int pointType, qint16 m) {
  if (c.efm().device().is960() && (pointType == 115 || pointType == 116)) return m - c.converted971().gNumOrificeRuns;
  return m;
}

}  // namespace

qint16 LastHistoryPointIndex(ctlDorvex& c) {
  return static_cast<qint16>(conv::slotCountOf(conv::formatOf(c.efm().device().kivType)) - 1);
}

void MatchHistoryPoints(ctlDorvex& c, qint16 m) {
  const int slotRows = LastHistoryPointIndex(c) + 1;
  QVector<HistorySlot>& out = c.historySlots();
  out.clear();
  {
    conv::sql::Statement st(c.layout().lookup(),
                            QStringLiteral("SELECT Slot, HistPointType, Parameter, TagPointType, SearchType "
                                           "FROM temp.tHistPointSlots ORDER BY Slot LIMIT ?1"),
                            {slotRows});
    while (st.step())
      out.push_back({static_cast<int>(st.requireInteger(0)), static_cast<int>(st.requireInteger(1)),
                     static_cast<int>(st.requireInteger(2)), static_cast<int>(st.requireInteger(3)),
                     static_cast<int>(st.requireInteger(4)), 0});
  }
  if (out.size() < slotRows)
    throw Failure(conv::kInvalidFile, QStringLiteral("The history point location table of Dorvex.mdb has %1 rows, "
                                                     "fewer than the %2 slotRows of the export: nothing was written.")
                                          .arg(out.size())
                                          .arg(slotRows));
  // The first history point of each point reference, in the file's order.
  QHash<qint64, int> byTlp;
  for (const conv::HistoryPoint& p : c.layout().historyPoints) {
    const qint64 key = keyOf(p.tlp);
    if (key >= 0 && !byTlp.contains(key)) byTlp.insert(key, p.historyPointId);
  }
  const auto find = [&byTlp](qint64 type, qint64 logical, qint64 parameter) {
    return byTlp.value(keyOf(type, logical, parameter), 0);
  };
  const MeterRunValues& meter = c.meterValues();
  const bool aga7 = meter.mMeterCalcType == QLatin1String("AGA7");
  // The logical number of the meter's second input; -1 when it names none.
  qint64 input2 = -1;
  {
    const QStringList parts = meter.mMeterInputTlp2.split(QLatin1Char(','));
    bool ok = parts.size() == 3;
    if (ok) input2 = parts.at(1).trimmed().toLongLong(&ok);
    if (!ok) input2 = -1;
  }
  const int kivType = c.efm().device().kivType;
  for (HistorySlot& s : out) {
    // A filler row (point type 0) names no archived value: it stays
    // unmatched, whatever history point an unused "0, 0, 0" may be.
    if (s.histPointType == 0) {
      s.histPointId = 0;
      continue;
    }
    int logical = runLogical(c, s.histPointType, m);
    if (s.histPointType == 112) {
      if (!c.efm().device().is960())
        throw Failure(conv::kInvalidFile,
                      QStringLiteral("History slot %1 names station point type 112, which only the flagship series has.")
                          .arg(s.slot));
      const QVector<qint16>& stations = c.converted971().gRunStation;
      if (m + 1 < 1 || m + 1 >= stations.size())
        throw Failure(conv::kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
      logical = stations.at(m + 1) - 1;
    }
    int found = find(s.histPointType, logical, s.parameter);
    switch (s.searchType) {
      case -1:
        if (aga7) {
          found = input2 >= 0 ? find(5, input2, 16) : 0;
          if (!found) found = find(47, m, 59);
        }
        break;
      case -2:
        if (aga7) {
          if (devfamily::isMarlix524(kivType) || devfamily::isMarlix233(kivType)) {
            found = find(42, m, 16);
          } else {
            found = input2 >= 0 ? find(5, input2, 18) : 0;
            if (!found) found = find(47, m, 51);
          }
        }
        break;
      case -3:
        if (!found) found = find(47, m, 40);
        break;
      case -4:
        if (!found) found = find(47, m, 50);
        break;
      default: break;
    }
    // The numbers byte cannot name a history point above 256: such a slot
    // is unmatched throughout, its definition blank and its values zero.
    s.histPointId = found > 256 ? 0 : found;
  }
  // The run's matching stands in its own copy of the slot table.
  for (const HistorySlot& s : out) {
    conv::sql::Statement update(c.layout().lookup(),
                                QStringLiteral("UPDATE temp.tHistPointSlots SET HistPointId = ?1 WHERE Slot = ?2"),
                                {s.histPointId, s.slot});
    update.step();
  }
}

void WriteHistoryPointNumbers(ctlDorvex& c, qint16 m) {
  const Frame f = frameOf(c, kHistoryNumbersRow, m);
  qint32 position = f.start;
  for (const HistorySlot& s : c.historySlots()) {
    // A history point the byte cannot name is left unnamed, never taken
    // for another one.
    const int h = s.histPointId;
    const int byte = (h <= 0 || h > 256) ? 255 : h - 1;
    c.WriteField(QString::number(byte), kUint8, position, 1);
  }
  c.pace(c.historySlots().size());
}

void WriteHistoryPointDefinitions(ctlDorvex& c, qint16 m) {
  const Frame f = frameOf(c, kHistoryDefinitionsRow, m);
  qint32 position = f.start;
  // The tag rows: parameter 0 of each point, by point type and number.
  struct TagRow {
    qint64 pointType = 0, pointNumber = 0;
    QVariant value;
  };
  std::vector<TagRow> tagRows;
  if (c.efm().device().is960()) {
    for (const ConfigRow& r : c.converted971().mrsConfigData)
      if (r.parameter == 0) tagRows.push_back({r.pointType, r.pointNumber, QVariant(r.value)});
  } else {
    conv::sql::Statement st(c.efm().database(),
                            QStringLiteral("SELECT PointType, PointNumber, Value FROM main.tConfigData "
                                           "WHERE Parameter = 0 ORDER BY PointType, PointNumber, rowid"));
    while (st.step())
      tagRows.push_back({st.integer(0), st.integer(1), st.isNull(2) ? QVariant() : QVariant(st.text(2))});
  }
  std::stable_sort(tagRows.begin(), tagRows.end(), [](const TagRow& a, const TagRow& b) {
    return a.pointType != b.pointType ? a.pointType < b.pointType : a.pointNumber < b.pointNumber;
  });
  // The tag of a slot: the point of the tag point type and the run's point
  // number, or, where that type lacks the number, the first point of that
  // number under the point types that follow it. The tag point type itself
  // must be there.
  const auto tagOf = [&tagRows](qint64 pointType, qint64 pointNumber) -> const TagRow* {
    auto it = std::lower_bound(tagRows.begin(), tagRows.end(), pointType,
                               [](const TagRow& r, qint64 t) { return r.pointType < t; });
    if (it == tagRows.end() || it->pointType != pointType) return nullptr;
    for (; it != tagRows.end(); ++it)
      if (it->pointNumber == pointNumber) return &*it;
    return nullptr;
  };
  QHash<qint64, QVariant> abbrevs;
  {
    conv::sql::Statement st(c.efm().database(),
                            QStringLiteral("SELECT PointType, Parameter, Abbrev FROM kiv.tParameters "
                                           "WHERE Parameter = CAST(Parameter AS INTEGER) ORDER BY PointType, Parameter, rowid"));
    while (st.step()) {
      const qint64 key = keyOf(st.integer(0), st.integer(1), 0);
      if (key >= 0 && !abbrevs.contains(key)) abbrevs.insert(key, st.isNull(2) ? QVariant() : QVariant(st.text(2)));
    }
  }
  QHash<int, int> archiveTypes;
  for (const conv::HistoryPoint& p : c.layout().historyPoints)
    if (!archiveTypes.contains(p.historyPointId)) archiveTypes.insert(p.historyPointId, p.archiveType);

  for (const HistorySlot& s : c.historySlots()) {
    if (s.histPointId == 0) {
      c.WriteField(QString(10, QLatin1Char(' ')), kAc, position, 20);
      continue;
    }
    const int tagPoint = runLogical(c, s.tagPointType, m) + 1;
    const TagRow* tag = tagOf(s.tagPointType, tagPoint);
    if (!tag)
      throw Failure(conv::kDatabaseError + 21,
                    QStringLiteral("History slot %1: no point %2 of point type %3 or a later point type has a tag "
                                   "(parameter 0) to name it.")
                        .arg(s.slot)
                        .arg(tagPoint)
                        .arg(s.tagPointType));
    if (tag->value.isNull()) throw Failure(conv::kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    const auto abbrev = abbrevs.constFind(keyOf(s.histPointType, s.parameter, 0));
    if (abbrev == abbrevs.constEnd() || abbrev->isNull())
      throw Failure(conv::kDatabaseError + 21,
                    QStringLiteral("History slot %1: the dictionary has no abbreviation of parameter %2 of point type %3.")
                        .arg(s.slot)
                        .arg(s.parameter)
                        .arg(s.histPointType));
    QString archive = QStringLiteral("   ");
    switch (archiveTypes.value(s.histPointId, 0)) {
      case 128: archive = QStringLiteral("AVG"); break;
      case 129: archive = QStringLiteral("ACC"); break;
      case 130: archive = QStringLiteral("CUR"); break;
      case 134: archive = QStringLiteral("TTL"); break;
      default: break;
    }
    c.WriteField(tag->value.toString(), kAc, position, 10);
    c.WriteField(abbrev->toString(), kAc, position, 6);
    c.WriteField(QStringLiteral(","), kAc, position, 1);
    c.WriteField(archive, kAc, position, 3);
    c.pace(20);
  }
}

namespace {

void WriteHistoryData(ctlDorvex& c, int historyType, qint16 m, int run, int runs) {
  const bool periodic = historyType == 1;
  const Frame f = frameOf(c, periodic ? kPeriodicHistoryRow : kDailyHistoryRow, m);
  qint32 position = f.start;
  const QVector<HistorySlot>& slotRows = c.historySlots();
  const int P = slotRows.size();
  const qint32 recordSize = 4 + 4 * P;
  // The records the section holds: the format's most, and no record that
  // would reach past the section's span.
  const int most = std::min<qint64>(periodic ? kMaxPeriodicRecords : kMaxDailyRecords,
                                    (static_cast<qint64>(f.end) - f.start + 1) / recordSize);

  // The slotRows each history point feeds.
  QHash<qint64, QVector<int>> slotsOf;
  for (int i = 0; i < P; ++i)
    if (slotRows.at(i).histPointId != 0) slotsOf[slotRows.at(i).histPointId].push_back(i);

  // Only the matched history points' rows are read, each by the index of
  // its block and point; their identifiers are bound, never written into
  // the query. The records still follow every time stamp of the block.
  QStringList marks;
  for (int i = 0; i < slotsOf.size(); ++i) marks << QStringLiteral("?%1").arg(i + 3);
  const QString points = marks.isEmpty() ? QStringLiteral("NULL") : marks.join(QLatin1Char(','));
  std::unique_ptr<conv::sql::Statement> st;
  if (c.efm().device().is960()) {
    const Converted971& s = c.converted971();
    if (m + 1 < 1 || m + 1 >= s.gRunHistorySegment.size())
      throw Failure(conv::kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    st = std::make_unique<conv::sql::Statement>(
        c.efm().database(),
        QStringLiteral("WITH blocks AS (SELECT HistoryDataHeaderID FROM main.tHistoryDataHeader "
                       "WHERE HistorySegmentID = ?1 AND HistoryTypeID = ?2), "
                       "stamps AS (SELECT DISTINCT d.TimeStampID FROM main.tHistoryData AS d "
                       "WHERE d.HistoryDataHeaderID IN (SELECT HistoryDataHeaderID FROM blocks)) "
                       "SELECT s.TimeStampID, t.TimeStamp, d.HistoryPointID, d.Value FROM stamps AS s "
                       "JOIN main.tTimeStamps AS t ON t.TimeStampID = s.TimeStampID "
                       "LEFT JOIN main.tHistoryData AS d ON d.TimeStampID = s.TimeStampID "
                       "AND d.HistoryDataHeaderID IN (SELECT HistoryDataHeaderID FROM blocks) AND d.HistoryPointID IN (") +
            points + QStringLiteral(") ORDER BY s.TimeStampID, d.HistoryPointID"),
        std::initializer_list<QVariant>{static_cast<int>(s.gRunHistorySegment.at(m + 1)), historyType});
  } else {
    st = std::make_unique<conv::sql::Statement>(
        c.efm().database(),
        QStringLiteral("WITH stamps AS (SELECT DISTINCT TimeStampID FROM main.tHistoryData WHERE HistoryDataHeaderID = ?1) "
                       "SELECT s.TimeStampID, t.TimeStamp, d.HistoryPointID, d.Value FROM stamps AS s "
                       "JOIN main.tTimeStamps AS t ON t.TimeStampID = s.TimeStampID "
                       "LEFT JOIN main.tHistoryData AS d ON d.TimeStampID = s.TimeStampID AND d.HistoryDataHeaderID = ?1 "
                       "AND d.HistoryPointID IN (") +
            points + QStringLiteral(") ORDER BY s.TimeStampID, d.HistoryPointID"),
        std::initializer_list<QVariant>{historyType});
  }
  {
    int i = 3;
    for (auto it = slotsOf.constBegin(); it != slotsOf.constEnd(); ++it) st->bind(i++, it.key());
  }

  // The records: consecutive time stamps from the first; a gap ends them.
  struct Record {
    QString timeStamp;
    QVector<float> values;
    QVector<bool> set;
  };
  QVector<Record> records;
  qint64 first = 0, last = 0;
  while (st->step()) {
    const qint64 id = st->integer(0);
    if (records.isEmpty()) {
      first = last = id;
      records.push_back({st->text(1), QVector<float>(P, 0.0f), QVector<bool>(P, false)});
    } else if (id != last) {
      if (id != last + 1 || records.size() >= most) break;
      last = id;
      records.push_back({st->text(1), QVector<float>(P, 0.0f), QVector<bool>(P, false)});
    }
    if (st->isNull(2)) continue;  // a time stamp without a matched point's row
    const auto feeds = slotsOf.constFind(st->integer(2));
    if (feeds == slotsOf.constEnd()) continue;
    Record& r = records.last();
    for (int i : *feeds) {
      if (r.set.at(i)) continue;
      if (st->isNull(3)) throw Failure(conv::kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
      r.values[i] = static_cast<float>(st->real(3));
      r.set[i] = true;
    }
  }
  (void)first;
  if (records.size() > most) records.resize(most);

  const qint64 total = static_cast<qint64>(P) * kMaxPeriodicRecords;
  qint64 count = 0;
  QByteArray bytes(4 * P, '\0');
  for (Record& r : records) {
    const conv::DateParts parts = conv::SplitDateTime(r.timeStamp);
    for (const QString* p : {&parts.minute, &parts.hour, &parts.day, &parts.month})
      c.WriteField(*p, kUint8, position, 1);
    for (int i = 0; i < P; ++i) {
      const quint32 raw = [&] {
        quint32 u = 0;
        std::memcpy(&u, &r.values.at(i), 4);
        return u;
      }();
      qToLittleEndian(raw, bytes.data() + 4 * i);
      ++count;
      if (periodic && runs > 0 && count % 100 == 0) {
        const float done = 100.0f * static_cast<float>(run) / static_cast<float>(runs);
        const double p = 100.0 * static_cast<double>(count) / (static_cast<double>(runs) * total) + done;
        c.reportProgress(static_cast<int>(std::nearbyint(p)));
      }
    }
    c.output().write(position, bytes.constData(), bytes.size());
    position += bytes.size();
    c.pace(recordSize);
  }
  fillZeros(c, position, f.end);
}

}  // namespace

void WritePeriodicHistory(ctlDorvex& c, qint16 m, int run, int runs) { WriteHistoryData(c, 1, m, run, runs); }
void WriteDailyHistory(ctlDorvex& c, qint16 m, int run, int runs) { WriteHistoryData(c, 2, m, run, runs); }

}  // namespace dorvex
