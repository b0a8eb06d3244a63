// The device operators' shared facts, the long-logon fields and the long
// password value under a session key of the form's own view.
#include "security/device_operators.h"

#include "crypto/sha256_text.h"
#include "device/device_link_facts.h"
#include "device/device_session.h"
#include "device/mod_aes.h"
#include "dictionary/config_data_store.h"
#include "dictionary/device_families.h"
#include "dictionary/view_access.h"
#include "runtime/ansi.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"
#include "runtime/line_break.h"

namespace devsecurity {

qint16 operatorPointType(qint16 kivType) { return isFlagship(kivType) ? kFlagshipOperators : kOperators; }

DeviceFacts factsOf(const ViewAccess& view) {
  DeviceFacts facts;
  facts.kivType = view.KivType();
  facts.protocolVersion = view.KivProtocolVersion();
  if (const DeviceLinkFacts* link = view.as<DeviceLinkFacts>()) facts.longLogons = link->IsLongLogons();
  if (const ConfigDataStore* data = view.ConfigData()) facts.measurementCanada = data->IsMeasurementCanada;
  return facts;
}

bool atLeast(const QString& version, const QString& threshold) { return rt::versionAtLeast(version, threshold); }
bool above(const QString& version, const QString& threshold) { return rt::compareVersionText(version, threshold) > 0; }

std::optional<QString> userIdProblem(const QString& id) {
  if (id.size() < 3) return QStringLiteral("User IDs must be at least 3 characters long");
  int shown = 0;
  for (QChar c : id)
    if (!c.isSpace()) ++shown;
  if (shown < 3) return QStringLiteral("User IDs must have at least 3 characters that are not blanks");
  if (id.front().isSpace() || id.back().isSpace())
    return QStringLiteral("User IDs may not begin or end with a blank");
  return std::nullopt;
}

QString longUserId(const QString& id) { return id.leftJustified(kLongIdLength, QLatin1Char(' '), true); }

QString passwordDigestHex(const QString& password) { return modSha256::Sha256Hex(rt::toAnsi(password)); }

QByteArray passwordDigest(const QString& password) {
  return modSha256::HexToAnsiString(passwordDigestHex(password));
}

std::optional<QByteArray> longPasswordValue(ViewAccess& view, const QByteArray& digest) {
  DeviceSession* session = view.as<DeviceSession>();
  if (!session) {
    ui::msgBox(QStringLiteral("A long password can only be sent to a connected device."), ui::Buttons::OK,
               ui::Icon::Warning);
    return std::nullopt;
  }
  const SessionKey key = session->RequestSessionKey();
  if (!key.ok()) {
    QString text = QStringLiteral("The device gave no session key, so the password was not sent.");
    if (!key.problem.isEmpty()) text += rt::kCrLf + key.problem;
    ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning);
    return std::nullopt;
  }
  QByteArray value = modAes::EncryptCbc(digest, kDigestLength, key.key);
  value.append(QByteArray(kLongPasswordLength - kDigestLength, ' '));
  return value;
}

ParameterValue longPasswordParameter(const QByteArray& value) {
  return ParameterValue(ValueType::of(QStringLiteral("AC"), kLongPasswordLength), value);
}

}  // namespace devsecurity
