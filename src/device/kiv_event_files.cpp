// The event tables of the data files: writing and loading events.
#include "device/kiv_event_files.h"

#include "device/kiv_data_file_p.h"

namespace KivReadWriteSupport {

rt::Outcome SaveEventsToFile(const QString& fileName, qint32 kivHeaderId, const KivHeaderRecord& header,
                      std::span<const KivEventRecord> events, bool measurementCanada, const QString& shownAs) {
  return datafile::saveUpload(
      fileName, shownAs, "SaveEventsToFile", QStringLiteral("tEventHeader"), QStringLiteral("EventHeaderID"), kivHeaderId,
      header, [&](db::Connection& cn, qint64 headerId) {
        for (std::size_t i = 0; i < events.size(); ++i) {
          const KivEventRecord& e = events[i];
          if (e.EventType == 0) break;
          const qint64 index = measurementCanada ? qint64(e.EventIndex) : qint64(i) + 1;
          cn.execute(QStringLiteral("INSERT INTO tEvents (EventHeaderID, EventIndex, EventType, EventCode, EventTLP, "
                                    "EventTimeRaw, EventTime, Type, OperatorId, OldValue, NewValue, Description) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {headerId, index, e.EventType, e.EventCode, e.EventTLP, e.EventTimeRaw,
                      userTimeText(e.EventTimeRaw), e.GridText[0], e.GridText[1], e.GridText[2], e.GridText[3],
                      e.GridText[4]});
        }
      });
}

rt::Outcome GetEventsFromFile(const QString& fileName, KivHeaderRecord& header, std::vector<KivEventRecord>& events) {
  static constexpr datafile::LogTables kTables{"tEventHeader", "tEvents",
                                              "SELECT EventType, EventIndex, EventTimeRaw, Type, OperatorId, OldValue, "
                                              "NewValue, Description FROM tEvents ORDER BY rowid",
                                              "event file"};
  return datafile::loadUpload(fileName, "GetEventsFromFile", kTables, QStringLiteral(" is not a valid Events file."),
                              header, events, [](const db::Statement& st, KivEventRecord& r) {
                                const qint16 type = rt::cInt(st.column(0).toDouble());
                                if (type == 0) return false;
                                r.EventType = type;
                                r.EventIndex = rt::cInt(st.column(1).toDouble());
                                r.EventTimeRaw = rt::cLng(st.column(2).toDouble());
                                for (int g = 0; g < 5; ++g)
                                  r.GridText[static_cast<std::size_t>(g)] = st.column(3 + g).text();
                                return true;
                              });
}

}  // namespace KivReadWriteSupport
