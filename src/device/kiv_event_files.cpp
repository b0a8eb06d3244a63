// The event tables of the data files: writing and loading events.
#include "device/kiv_event_files.h"

#include "app/clock.h"
#include "db/transaction.h"
#include "device/kiv_data_file_p.h"
#include "ui/interaction.h"

namespace KivReadWriteSupport {

bool SaveEventsToFile(const QString& fileName, qint32 kivHeaderId, const KivHeaderRecord& header,
                      std::span<const KivEventRecord> events, bool measurementCanada) {
  try {
    db::Connection cn = datafile::open(fileName, db::OpenMode::ReadWrite);
    db::Transaction tx(cn);
    const qint64 headerId = datafile::upsertUploadHeader(cn, QStringLiteral("tEventHeader"),
                                                         QStringLiteral("EventHeaderID"), kivHeaderId, header);
    for (std::size_t i = 0; i < events.size(); ++i) {
      const KivEventRecord& e = events[i];
      if (e.EventType == 0) break;
      const qint64 index = measurementCanada ? qint64(e.EventIndex) : qint64(i) + 1;
      cn.execute(QStringLiteral("INSERT INTO tEvents (EventHeaderID, EventIndex, EventType, EventCode, EventTLP, "
                                "EventTimeRaw, EventTime, Type, OperatorId, OldValue, NewValue, Description) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {headerId, index, e.EventType, e.EventCode, e.EventTLP, e.EventTimeRaw, userTimeText(e.EventTimeRaw),
                  e.GridText[0], e.GridText[1], e.GridText[2], e.GridText[3], e.GridText[4]});
    }
    tx.commit();
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("SaveEventsToFile Error "), e);
    return false;
  }
}

bool GetEventsFromFile(const QString& fileName, KivHeaderRecord& header, std::vector<KivEventRecord>& events) {
  events.assign(1, KivEventRecord{});
  db::Connection cn;
  try {
    cn = datafile::open(fileName, db::OpenMode::ReadOnly);
  } catch (const rt::Error&) {
    ui::msgBox(fileName + QStringLiteral(" is not a valid Events file."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  try {
    datafile::readHeader(cn, QStringLiteral("tEventHeader"), header);
    const qint64 rows = cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tEvents")).toLongLong();
    if (rows > 0) events.assign(static_cast<std::size_t>(rows) + 1, KivEventRecord{});
    db::Statement st(cn, QStringLiteral("SELECT EventType, EventIndex, EventTimeRaw, Type, OperatorId, OldValue, "
                                        "NewValue, Description FROM tEvents ORDER BY rowid"));
    std::size_t n = 0;
    while (n < static_cast<std::size_t>(rows) && st.step()) {
      const qint16 type = rt::cInt(st.column(0).toDouble());
      if (type == 0) break;
      KivEventRecord& r = events[n++];
      r.EventType = type;
      r.EventIndex = rt::cInt(st.column(1).toDouble());
      r.EventTimeRaw = rt::cLng(st.column(2).toDouble());
      for (int g = 0; g < 5; ++g) r.GridText[static_cast<std::size_t>(g)] = st.column(3 + g).text();
      app::doEvents();
    }
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("GetEventsFromFile Error "), e);
    return false;
  }
}

}  // namespace KivReadWriteSupport
