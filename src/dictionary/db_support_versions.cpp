// Choosing the dictionary version for a device's firmware version, and the
// names of the device types.
#include "app/program_files.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "dictionary/view_access.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "dictionary/device_families.h"
#include "runtime/line_break.h"

const QStringList& gKivTypeNames() { return app::files().kivTypeNames(); }

namespace DbSupport {

namespace {

bool hasLetter(const QString& text) {
  for (const QChar c : text.toUpper())
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) return true;
  return false;
}

QString nearestVersionBelow(const QStringList& versions, const QString& firmware, bool sameFirstDigit) {
  // An unlisted firmware never opens a gate above itself: the latest
  // dictionary version it has reached (on the flagship series of its own
  // first digit, whose lines grow apart), else the type's first version.
  QString best, lowest;
  for (const QString& version : versions) {
    if (lowest.isNull() || rt::compareVersionText(version, lowest) < 0) lowest = version;
    if (rt::compareVersionText(version, firmware) > 0) continue;
    if (sameFirstDigit && version.left(1) != firmware.left(1)) continue;
    if (best.isNull() || rt::compareVersionText(version, best) > 0) best = version;
  }
  return best.isNull() ? lowest : best;
}

}  // namespace

QString GetKivProtocolVersion(ConfigDataStore& configData, bool reconnect, bool suppressMessage, QString* notice) {
  const qint16 kivType = configData.KivType;
  QString firmware = configData.FirmwareVersion;
  // Measurement Canada firmware of device type 10 has one dictionary version
  // whatever its own version text.
  if (configData.hasMeasurementCanadaFlag() && configData.IsMeasurementCanada && devfamily::isMarlix237(kivType))
    firmware = QStringLiteral("1.00m");

  db::Connection& kiv = gcnKivDB();
  const db::Value alias = kiv.scalar(
      QStringLiteral("SELECT v.Version FROM tKivVersionAll AS a "
                     "JOIN tKivVersion AS v ON v.KivVersionID = a.KivVersionID "
                     "JOIN tKivTypes AS k ON k.KivTypeID = a.KivTypeID "
                     "WHERE a.KivTypeID = ? AND a.Version = ? COLLATE NOCASE"),
      {kivType, firmware});
  if (!alias.isNull()) return alias.toString();

  QString told;
  if (!reconnect && !suppressMessage && hasLetter(firmware)) {
    told = QStringLiteral("Firmware version ") + firmware + QStringLiteral(" is not officially supported") +
           rt::kCrLf + QStringLiteral("by this version of VANTREL 960.");
  }
  if (notice) *notice = told;

  db::Recordset rows;
  rows.Open(kiv, QStringLiteral("SELECT Version FROM tKivVersion WHERE KivTypeID = ?"), {kivType});
  QStringList versions;
  for (; !rows.Eof(); rows.MoveNext()) versions << rows.Fields(0).Value().text();
  if (versions.isEmpty()) {
    if (notice)
      *notice = QStringLiteral("Can't find Device Firmware Version ") + firmware + QStringLiteral(" in tKivVersion Table.");
    return QString();
  }
  return nearestVersionBelow(versions, firmware, devfamily::isFlagship(kivType));
}

QString GetKivTypeName(ViewAccess& view) {
  // An unloaded list is a fault of the start-up, not an unknown type.
  if (gKivTypeNames().isEmpty()) throw rt::Error(rt::kSubscriptOutOfRange);
  const qint16 kivType = view.KivType();
  if (kivType < 1 || kivType > gKivTypeNames().size() - 1) return QStringLiteral("Unknown Device Type");
  if (devfamily::isMarlix233(kivType)) {
    ConfigDataStore* configData = view.ConfigData();
    if (!configData) throw rt::Error(91);
    const qint16 subType = configData->KivSubType;
    if (subType == 6094) return QStringLiteral("6094");
    return QStringLiteral("MX") + QString::number(subType);
  }
  return gKivTypeNames().at(kivType);
}

void LoadKivTypeNames() {
  // Entry 0 stands for the list's lower bound of 1 and is never a name.
  QStringList names{QString()};
  db::Recordset rs;
  rs.Open(gcnKivDB(), QStringLiteral("SELECT KivTypeID, KivDescription FROM tKivTypes ORDER BY KivTypeID"));
  for (; !rs.Eof(); rs.MoveNext()) {
    const db::Value id = rs.Fields(0).Value();
    if (id.isNull()) continue;
    const qint64 code = id.toLongLong();
    if (code < 1 || code > 32767) continue;  // not a device type code
    while (names.size() <= code) names << QString();
    names[code] = rs.Fields(1).Value().text();
  }
  app::files().setKivTypeNames(names);
}

}  // namespace DbSupport
