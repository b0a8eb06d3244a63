// clsKiv: the device logins over opcode 17 (the short login of a 3-character
// operator ID with a numeric password, the long login whose password travels
// enciphered under a session key), the session-key request, the dispatch
// between the two logins, and the logout in its short and long forms.
#include "device/cls_kiv.h"

#include "device/cls_kiv_request_support.h"
#include "device/mod_aes.h"
#include "device/program_user.h"
#include "dictionary/config_data_store.h"
#include "link/cls_comm.h"
#include "link/status_line.h"
#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "device/device_notes.h"
#include "device/device_link_facts.h"
#include "dictionary/feature_support.h"
#include "device/device_opcodes.h"

namespace {

constexpr int kShortIdLength = 3;
constexpr int kLongIdLength = 30;
constexpr int kPasswordFieldLength = 40;
constexpr int kCipherLength = 32;
constexpr int kLogoutWordLength = 6;
constexpr char kBlank = ' ';
constexpr std::uint8_t kAuditLogFull = 251;
const QByteArray kSessionKeyCommand = QByteArrayLiteral("SVEKBQTWLBTCX");
constexpr int kSessionMaterialStart = 6;
constexpr int kSessionMaterialLength = 24;

// Login failure codes of the device.
constexpr qint16 kBadIdOrPassword = 5;
constexpr qint16 kNeedsAccessLevel = 6;
constexpr qint16 kUnknownOperator = 8;
constexpr qint16 kBadPassword = 9;
constexpr qint16 kLoginLost = 20;
constexpr qint16 kLoginRefused = 21;
constexpr qint16 kAccessTooHigh = 63;
constexpr qint16 kLockedOut = 82;

// An ANSI text field of `width` bytes from `position`: cut to the width, blank filled.
void putTextField(frame::Buffer& buf, int position, const QString& text, int width) {
  const QByteArray bytes = rt::toAnsi(text).left(width);
  for (int i = 0; i < width; ++i) buf[position + i] = i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : kBlank;
}

void put16(frame::Buffer& buf, int position, qint16 value) {
  const auto v = static_cast<quint16>(value);
  buf[position] = static_cast<std::uint8_t>(v & 0xFF);
  buf[position + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The 40-byte enciphered password field: the password's bytes (zero-padded to
// the 32 bytes the cipher takes) enciphered under the session key; position
// k holds cipher byte k-1 while the password has k characters, else a blank.
void putPasswordField(frame::Buffer& buf, int position, const QString& password, const QByteArray& key) {
  QByteArray plain = rt::toAnsi(password);
  if (plain.size() > kCipherLength)
    throw rt::Error(rt::kInvalidArgument, QStringLiteral("A password of more than 32 characters cannot be enciphered."));
  const int length = static_cast<int>(plain.size());
  plain = plain.leftJustified(kCipherLength, '\0');
  const QByteArray cipher = modAes::EncryptCbc(plain, kCipherLength, key);
  for (int k = 0; k < kPasswordFieldLength; ++k)
    buf[position + k] = k < length ? static_cast<std::uint8_t>(cipher[k]) : kBlank;
}

// The login answer of a full audit log: an error reply whose code is 251.
// The reply buffer is zero-filled before every exchange, so a reply that
// never came cannot pass for it.
bool auditLogFullReply(const frame::Buffer& rxbuf) {
  return rxbuf[frame::kPosOpcode] == frame::kErrorOpcode && rxbuf[frame::kPosData] == kAuditLogFull;
}

// An error reply that the exchange let pass as success (while the user has
// chosen to download a full audit log, "other" error codes read as 0) is
// still a refused login, and a refused login never counts as one.
qint16 loginResult(qint16 result, const frame::Buffer& rxbuf) {
  if (result == 0 && rxbuf[frame::kPosOpcode] == frame::kErrorOpcode && !auditLogFullReply(rxbuf))
    return kExchangeErrorReply;
  return result;
}

// The message of a failed login; "" for a result the login says nothing of
// (the link has said why on the status line).
QString loginFailureText(qint16 result, bool longLogin) {
  QString text;
  switch (result) {
    case kBadIdOrPassword:
    case kLoginLost:
    case kLoginRefused:
      text = QStringLiteral("Login failed:  Operator ID and/or Password is incorrect.");
      if (!longLogin) text += kBlank;
      break;
    case kNeedsAccessLevel:
      if (!longLogin) text = QStringLiteral("Login failed:  Operator ID and/or Password is incorrect. ");
      break;
    case kExchangeNoResponse:
      if (longLogin) text = QStringLiteral("Login failed:  Operator ID and/or Password is incorrect.");
      break;
    case kAccessTooHigh:
      text = QStringLiteral("Login failed:  Requested access level is too high.");
      break;
    case kLockedOut:
      text = QStringLiteral("Login failed : Temporary timeout due to multiple incorrect attempts.");
      break;
    default:
      break;
  }
  return text;
}

// Tells a failed login's message (none for "") through the program's request
// notices, whoever logged in (the connect, or a request that renewed its
// login), with "Login FAILED" and the off-line badge.
void tellLoginFailure(const QString& text) {
  if (text.isEmpty()) return;
  DeviceNotes notes;
  addNote(notes, text);
  requestNotices().tell(notes);
  KivReadWriteSupport::UpdateStatusBar(QStringLiteral("Login FAILED"));
  KivReadWriteSupport::ShowOffLine();
}

std::uint8_t accessLevelByte() { return static_cast<std::uint8_t>(static_cast<quint16>(gAccessLevel()) & 0xFF); }

}  // namespace

qint16 clsKiv::KivLogin(const QString& OperatorId, const QString& Password) {
  if (Password.size() > 4 || OperatorId.size() > kShortIdLength) return KivLoginLong(OperatorId, Password);
  return KivLoginShort(OperatorId, rt::cInt(rt::val(Password)));
}

qint16 clsKiv::KivLoginShort(const QString& OperatorId, qint16 Password) {
  frame::Buffer txBuf{};
  frame::Buffer rxbuf{};
  int rxLen = 0;
  txBuf[frame::kPosOpcode] = opcode::kLogin;
  putTextField(txBuf, 6, OperatorId, kShortIdLength);
  put16(txBuf, 9, Password);
  qint16 result = loginSend(txBuf, 5, rxbuf, rxLen);
  if (auditLogFullReply(rxbuf)) return 0;

  if (result == kBadIdOrPassword || result == kUnknownOperator || result == kBadPassword) {
    // Some devices take the operator ID alone.
    result = loginSend(txBuf, 3, rxbuf, rxLen);
  }
  if (result == kNeedsAccessLevel) {
    // The repeat's CRC overwrote the password: put it back before the access level.
    put16(txBuf, 9, Password);
    txBuf[11] = accessLevelByte();
    result = loginSend(txBuf, 6, rxbuf, rxLen);
  }
  tellLoginFailure(loginFailureText(result, false));
  return result;
}

qint16 clsKiv::KivLoginLong(const QString& OperatorId, const QString& Password) {
  const SessionKey key = RequestSessionKey();
  if (!key.ok()) {
    // Without a session key there is nothing to encipher the password with.
    tellLoginFailure(key.problem.isEmpty() ? loginFailureText(key.result, true)
                                           : QStringLiteral("Login failed:  ") + key.problem);
    return key.result;
  }
  frame::Buffer txBuf{};
  frame::Buffer rxbuf{};
  int rxLen = 0;
  txBuf[frame::kPosOpcode] = opcode::kLogin;
  putTextField(txBuf, 6, OperatorId, kLongIdLength);
  putPasswordField(txBuf, 36, Password, key.key);
  qint16 result = loginSend(txBuf, 70, rxbuf, rxLen);
  if (auditLogFullReply(rxbuf)) {
    cache<DeviceLinkFacts>().IsLongLogons(true);
    return 0;
  }
  if (result == kNeedsAccessLevel) {
    txBuf[76] = accessLevelByte();
    result = loginSend(txBuf, 71, rxbuf, rxLen);
  }
  tellLoginFailure(loginFailureText(result, true));
  return result;
}

qint16 clsKiv::loginSend(frame::Buffer& txBuf, int dataLength, frame::Buffer& rxbuf, int& rxLen) {
  rxbuf.fill(0);
  return loginResult(send(txBuf, dataLength, rxbuf, rxLen), rxbuf);
}

SessionKey clsKiv::RequestSessionKey() {
  frame::Buffer txBuf{};
  frame::Buffer rxbuf{};
  int rxLen = 0;
  txBuf[frame::kPosOpcode] = opcode::kLogin;
  for (int i = 0; i < kSessionKeyCommand.size(); ++i) txBuf[6 + i] = static_cast<std::uint8_t>(kSessionKeyCommand[i]);
  const qint16 result = loginSend(txBuf, static_cast<int>(kSessionKeyCommand.size()), rxbuf, rxLen);
  // A reply that came but holds no key is said on the status line; a reply
  // that never came the link has reported itself.
  const auto noKey = [](qint16 why, const QString& problem) {
    if (!problem.isEmpty()) KivReadWriteSupport::UpdateStatusBar(QStringLiteral("Invalid Reply to Opcode 17"));
    return SessionKey{why, {}, problem};
  };
  // The reply buffer is zero-filled before the exchange: an error reply is
  // told by its opcode, also where the exchange let it pass as success.
  if (rxbuf[frame::kPosOpcode] == frame::kErrorOpcode)
    return noKey(result != 0 ? result : static_cast<qint16>(kExchangeErrorReply),
                 QStringLiteral("The device refused the session-key request (error %1).").arg(rxbuf[frame::kPosData]));
  if (result != 0) return noKey(result, {});
  if (kivrequest::replyDataEnd(rxbuf, rxLen) < kSessionMaterialStart + kSessionMaterialLength)
    return noKey(kExchangeInvalid, QStringLiteral("The device's reply to the session-key request is too short."));
  const QByteArray material(reinterpret_cast<const char*>(rxbuf.data()) + kSessionMaterialStart, kSessionMaterialLength);
  QByteArray key;
  try {
    key = modAes::DeriveSessionKey(material);
  } catch (const rt::Error&) {
    // Damaged on the way, or wrapped under another key-encryption key.
    return noKey(kExchangeInvalid, QStringLiteral("The device's session key did not unwrap correctly."));
  }
  app::session().setSessionKey(key);
  return SessionKey{0, key, {}};
}

qint16 clsKiv::KivLogout(const QString& OperatorId, qint16 IntPassword, const QString& StringPassword,
                         const QString& LogoutString) {
  const QString word = LogoutString.toUpper();
  if (word.size() < kLogoutWordLength)
    throw rt::Error(rt::kInvalidArgument, QStringLiteral("The logout word must have 6 characters."));
  frame::Buffer txBuf{};
  frame::Buffer rxbuf{};
  int rxLen = 0;
  txBuf[frame::kPosOpcode] = opcode::kLogin;
  int dataLength = 0;
  if (StringPassword.size() < 8) {
    putTextField(txBuf, 6, OperatorId, kShortIdLength);
    put16(txBuf, 9, IntPassword);
    putTextField(txBuf, 11, word, kLogoutWordLength);
    dataLength = 11;
  } else {
    // Without a session key there is no long logout; the status line says
    // why (the link, or the key request).
    const SessionKey key = RequestSessionKey();
    if (!key.ok()) return key.result;
    putTextField(txBuf, 6, OperatorId, kLongIdLength);
    putPasswordField(txBuf, 36, StringPassword, key.key);
    putTextField(txBuf, 76, word, kLogoutWordLength);
    dataLength = 76;
  }
  const qint16 result = send(txBuf, dataLength, rxbuf, rxLen);
  if (result == 0) {
    cache<DeviceLinkFacts>().IsLongLogons(false);
    KivReadWriteSupport::UpdateStatusBar(QStringLiteral("Logout SUCCESS"));
  }
  return result;
}
