// The alarm tables of the data files: writing and loading alarms.
#include "device/kiv_alarm_files.h"

#include "app/clock.h"
#include "db/transaction.h"
#include "device/kiv_data_file_p.h"
#include "ui/interaction.h"

namespace KivReadWriteSupport {

bool SaveAlarmsToFile(const QString& fileName, qint32 kivHeaderId, const KivHeaderRecord& header,
                      std::span<const KivAlarmRecord> alarms) {
  try {
    db::Connection cn = datafile::open(fileName, db::OpenMode::ReadWrite);
    db::Transaction tx(cn);
    const qint64 headerId = datafile::upsertUploadHeader(cn, QStringLiteral("tAlarmHeader"),
                                                         QStringLiteral("AlarmHeaderID"), kivHeaderId, header);
    for (std::size_t i = 0; i < alarms.size(); ++i) {
      const KivAlarmRecord& a = alarms[i];
      if (a.AlarmType == 0) break;
      cn.execute(QStringLiteral("INSERT INTO tAlarms (AlarmHeaderID, AlarmIndex, AlarmType, AlarmCode, AlarmTLP, "
                                "AlarmTimeRaw, AlarmTime, Tag, SetClear, Value, Description) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {headerId, qint64(i) + 1, a.AlarmType, a.AlarmCode, a.AlarmTLP, a.AlarmTimeRaw,
                  userTimeText(a.AlarmTimeRaw), a.GridText[0], a.GridText[1], a.GridText[2], a.GridText[3]});
    }
    tx.commit();
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("SaveAlarmsToFile Error "), e);
    return false;
  }
}

bool GetAlarmsFromFile(const QString& fileName, KivHeaderRecord& header, std::vector<KivAlarmRecord>& alarms) {
  alarms.assign(1, KivAlarmRecord{});
  try {
    db::Connection cn = datafile::open(fileName, db::OpenMode::ReadOnly);
    datafile::readHeader(cn, QStringLiteral("tAlarmHeader"), header);
    const qint64 rows = cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tAlarms")).toLongLong();
    if (rows > 0) alarms.assign(static_cast<std::size_t>(rows) + 1, KivAlarmRecord{});
    db::Statement st(cn, QStringLiteral("SELECT AlarmType, AlarmTimeRaw, Tag, SetClear, Value, Description "
                                        "FROM tAlarms ORDER BY rowid"));
    std::size_t n = 0;
    while (n < static_cast<std::size_t>(rows) && st.step()) {
      const qint16 type = rt::cInt(st.column(0).toDouble());
      if (type < 1) break;
      KivAlarmRecord& a = alarms[n++];
      a.AlarmType = type;
      a.AlarmTimeRaw = rt::cLng(st.column(1).toDouble());
      for (int g = 0; g < 4; ++g) a.GridText[static_cast<std::size_t>(g)] = st.column(2 + g).text();
      app::doEvents();
    }
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("GetAlarmsFromFile Error "), e);
    return false;
  }
}

}  // namespace KivReadWriteSupport
