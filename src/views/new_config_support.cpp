// The part numbers and the newest dictionary version of the new
// configuration file writers.
#include "views/new_config_support.h"

#include "app/clock.h"
#include "app/settings.h"
#include "db/connection.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/whole_file.h"
#include "dictionary/databases.h"
#include "dictionary/parameter_value.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <vector>

namespace newconfig {

std::map<int, std::vector<DictionaryRow>> dictionaryRows(int kivType, const QString& version) {
  // Older dictionaries have no defaults at all.
  db::Statement columns(gcnKivDB(),
                        QStringLiteral("SELECT 1 FROM pragma_table_info('tParameters') WHERE name = 'Default'"));
  const bool hasDefaults = columns.step();
  db::Statement query(
      gcnKivDB(),
      QStringLiteral("SELECT p.PointType, p.Parameter, p.DataType, %1, v.Version, p.Length FROM tParameters p "
                     "JOIN tLinkParameterKivTypeVersion l ON l.ParameterID = p.ParameterID "
                     "JOIN tKivVersion v ON v.KivVersionID = l.KivVersionID "
                     "JOIN tKivTypes k ON k.KivTypeID = v.KivTypeID "
                     "JOIN tPointTypes t ON t.PointType = p.PointType "
                     "WHERE v.KivTypeID = ? AND p.Parameter = CAST(p.Parameter AS INTEGER) "
                     "ORDER BY p.PointType, p.Parameter")
          .arg(hasDefaults ? QStringLiteral("p.\"Default\"") : QStringLiteral("NULL")));
  query.bind({kivType});
  std::map<int, std::vector<DictionaryRow>> rows;
  while (query.step()) {
    const QString rowVersion = query.column(4).text();
    if (rt::compareVersionText(rowVersion, version) > 0) continue;
    const int type = query.column(0).toInt();
    const int parameter = static_cast<int>(query.column(1).toDouble());
    DictionaryRow row{parameter, query.column(2).text(), query.column(3), rowVersion,
                      static_cast<qint16>(query.column(5).toInt())};
    std::vector<DictionaryRow>& ofType = rows[type];
    if (!ofType.empty() && ofType.back().parameter == parameter) {
      if (rt::compareVersionText(rowVersion, ofType.back().version) > 0) ofType.back() = row;
      continue;
    }
    ofType.push_back(row);
  }
  return rows;
}

QString newPointValue(const DictionaryRow& row) {
  // An empty default of a number is no default: the row would hold no value.
  const bool text = row.dataType.startsWith(QLatin1String("AC"));
  if (!row.defaultValue.isNull() && (text || !row.defaultValue.text().trimmed().isEmpty()))
    return row.defaultValue.text();
  try {
    const ValueType type = ValueType::of(row.dataType, row.length);
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(std::max<int>(type.size, 8)), 0);
    return ParameterValue::decode(type, zeros, 0).fileRowText();
  } catch (const rt::Error&) {
    // A type the conversions do not know: a number's zero, a text's nothing.
  }
  return text ? QString() : QStringLiteral("0");
}

QString newPointRowText(const DictionaryRow& row, int maxLength) {
  const QString value = newPointValue(row).trimmed();
  if (row.dataType.startsWith(QLatin1String("AC"))) return CleanConfigText(value).left(maxLength);
  return value.left(maxLength);
}

QString partNumber(const QString& key, const QString& fallback) {
  const QString setting = app::getSetting(kNewConfigSection, key).trimmed();
  if (setting.size() == 6 && setting.startsWith(QLatin1Char('W'))) return setting;
  return fallback;
}

QString newestVersion(int kivType) {
  db::Statement query(gcnKivDB(), QStringLiteral("SELECT Version FROM tKivVersion WHERE KivTypeID = ?"));
  query.bind({kivType});
  QString newest;
  while (query.step()) {
    const QString version = query.column(0).text();
    if (newest.isEmpty() || rt::compareVersionText(version, newest) > 0) newest = version;
  }
  return newest;
}

QString versionText(const QString& partNumber, const QString& version) {
  return partNumber + QStringLiteral("    Ver ") + version;
}

void writePoints(NewConfigState& state, int firstType, const std::function<bool(int type)>& takes,
                 const std::function<void(int type, int n)>& write) {
  for (int type = firstType; type <= 254 && !state.mCancel; ++type) {
    const int count = state.mNumPoints[static_cast<std::size_t>(type)];
    if (count <= 0 || !takes(type)) continue;
    for (int n = 1; n <= count; ++n) {
      state.status(QStringLiteral("Saving point type %1, point number %2").arg(type).arg(n));
      write(type, n);
      app::doEvents();
      if (state.mCancel) break;
    }
    app::doEvents();
  }
}

Finished finish(db::WholeFile& file, db::Connection& cn, db::Transaction& transaction, bool cancelled) {
  if (cancelled) {
    transaction.rollback();
    cn.close();
    return Finished::Cancelled;
  }
  transaction.commit();
  cn.close();
  try {
    file.commit();
  } catch (const rt::Error& e) {
    if (e.number() == 70) return Finished::TargetHeld;
    throw rt::Error(75, e.description());
  }
  return Finished::Written;
}

void reportFailure(const QString& place, NewConfigState& state) {
  try {
    throw;
  } catch (const rt::Error& e) {
    state.tell(rt::errorReportText(place, e), ui::Icon::Warning);
  } catch (const std::exception& e) {
    state.tell(rt::errorReportText(place, rt::Error(rt::kInvalidArgument, QString::fromLocal8Bit(e.what()))),
               ui::Icon::Warning);
  }
}

}  // namespace newconfig
