// The alarm tables of the data files: writing and loading alarms.
#include "device/kiv_alarm_files.h"

#include "device/kiv_data_file_p.h"

namespace KivReadWriteSupport {

rt::Outcome SaveAlarmsToFile(const QString& fileName, qint32 kivHeaderId, const KivHeaderRecord& header,
                      std::span<const KivAlarmRecord> alarms, const QString& shownAs) {
  return datafile::saveUpload(
      fileName, shownAs, "SaveAlarmsToFile", QStringLiteral("tAlarmHeader"), QStringLiteral("AlarmHeaderID"), kivHeaderId,
      header, [&](db::Connection& cn, qint64 headerId) {
        for (std::size_t i = 0; i < alarms.size(); ++i) {
          const KivAlarmRecord& a = alarms[i];
          if (a.AlarmType == 0) break;
          cn.execute(QStringLiteral("INSERT INTO tAlarms (AlarmHeaderID, AlarmIndex, AlarmType, AlarmCode, AlarmTLP, "
                                    "AlarmTimeRaw, AlarmTime, Tag, SetClear, Value, Description) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {headerId, qint64(i) + 1, a.AlarmType, a.AlarmCode, a.AlarmTLP, a.AlarmTimeRaw,
                      userTimeText(a.AlarmTimeRaw), a.GridText[0], a.GridText[1], a.GridText[2], a.GridText[3]});
        }
      });
}

rt::Outcome GetAlarmsFromFile(const QString& fileName, KivHeaderRecord& header, std::vector<KivAlarmRecord>& alarms) {
  static constexpr datafile::LogTables kTables{
      "tAlarmHeader", "tAlarms",
      "SELECT AlarmType, AlarmTimeRaw, Tag, SetClear, Value, Description FROM tAlarms ORDER BY rowid",
      "alarm file"};
  return datafile::loadUpload(fileName, "GetAlarmsFromFile", kTables, QString(), header, alarms,
                              [](const db::Statement& st, KivAlarmRecord& a) {
                                const qint16 type = rt::cInt(st.column(0).toDouble());
                                if (type < 1) return false;
                                a.AlarmType = type;
                                a.AlarmTimeRaw = rt::cLng(st.column(1).toDouble());
                                for (int g = 0; g < 4; ++g)
                                  a.GridText[static_cast<std::size_t>(g)] = st.column(2 + g).text();
                                return true;
                              });
}

}  // namespace KivReadWriteSupport
