// SHA-256 digests of passwords and the stored form of program passwords.
#include "crypto/sha256_text.h"

#include <QCryptographicHash>

#include "runtime/ansi.h"
#include "runtime/error.h"

namespace modSha256 {

QString Sha256Hex(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray HexToAnsiString(const QString& hex) {
  if (hex.size() < 64) throw rt::Error(rt::kInvalidArgument);
  auto digit = [](QChar c) -> int {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) return c.unicode() - 'a' + 10;
    throw rt::Error(rt::kInvalidArgument);
  };
  QByteArray bytes;
  bytes.reserve(32);
  for (int i = 0; i < 64; i += 2) bytes.append(static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1])));
  return bytes;
}

}  // namespace modSha256

namespace ProgramPasswords {

QString storedForm(const QString& password) {
  if (password.size() <= 4) return password;
  if (password.size() < 8) return {};
  return modSha256::Sha256Hex(rt::toAnsi(password));
}

bool isStorableLength(const QString& password) {
  const auto n = password.size();
  return (n >= 1 && n <= 4) || (n >= 8 && n <= 32);
}

}  // namespace ProgramPasswords
