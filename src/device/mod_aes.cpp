// The AES-128 cipher of the long logons: the settings it is keyed by, CBC
// encryption with the fixed vector and the session-key unwrap. The cipher
// itself is the cryptographic library's.
#include "device/mod_aes.h"

#include "app/settings.h"
#include "crypto/aes128.h"
#include "runtime/error.h"

#include <optional>

namespace modAes {
namespace {

// Default values of the device-defined settings. The key-encryption key's
// default is the sample key of the key-wrap standard; both must be set to
// the device's values where the device uses others.
constexpr const char* kDefaultKek = "000102030405060708090A0B0C0D0E0F";
constexpr const char* kDefaultIvByte = "00";

constexpr int kBlockSize = 16;
// The chaining counts its offset in one byte: 15 blocks at most.
constexpr int kMaxCbcLength = 240;
// The reply's wrapped key: the integrity block and two 64-bit halves.
constexpr int kWrappedSize = 24;

quint8 at(const QByteArray& bytes, int i) { return static_cast<quint8>(bytes[i]); }

// An array shorter than what is read is a subscript error, as an index past
// its end would be.
void requireSize(const QByteArray& bytes, qsizetype size) {
  if (bytes.size() < size) throw rt::Error(rt::kSubscriptOutOfRange);
}

// A setting of hexadecimal digits as bytes. A value that is not exactly
// `digits` hexadecimal digits is refused: the cipher must never run with a
// value other than the device's. The value itself is a secret and is never
// put into the message.
QByteArray hexSetting(const char* key, const char* defaultValue, int digits) {
  const QString text =
      app::getSetting(QLatin1String(kSettingsSection), QLatin1String(key), QLatin1String(defaultValue));
  bool wellFormed = text.size() == digits;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    wellFormed = wellFormed && ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f'));
  }
  if (!wellFormed) {
    throw rt::Error(rt::kInvalidArgument, QStringLiteral("The security setting %1 is not %2 hexadecimal digits.")
                                              .arg(QLatin1String(key))
                                              .arg(digits));
  }
  return QByteArray::fromHex(text.toLatin1());
}

}  // namespace

quint8 KekByte(int index) {
  if (index < 0 || index >= kBlockSize) throw rt::Error(rt::kSubscriptOutOfRange);
  return at(hexSetting(kKekKey, kDefaultKek, 2 * kBlockSize), index);
}

QByteArray EncryptBlock(const QByteArray& block, const QByteArray& key) {
  requireSize(block, kBlockSize);
  requireSize(key, kBlockSize);
  return crypto::aes128EncryptBlock(block.left(kBlockSize), key.left(kBlockSize));
}

QByteArray DecryptBlock(const QByteArray& block, const QByteArray& key) {
  requireSize(block, kBlockSize);
  requireSize(key, kBlockSize);
  return crypto::aes128DecryptBlock(block.left(kBlockSize), key.left(kBlockSize));
}

QByteArray EncryptCbc(const QByteArray& plain, qint32 length, const QByteArray& key) {
  if (length < 0) throw rt::Error(rt::kInvalidArgument);
  QByteArray result(length, '\0');
  const QByteArray iv(kBlockSize, static_cast<char>(at(hexSetting(kIvByteKey, kDefaultIvByte, 2), 0)));
  if (length < 2 * kBlockSize || length % kBlockSize != 0) return result;
  // Refused before any block is encrypted, so a failure leaves no partial work.
  if (length > kMaxCbcLength) throw rt::Error(rt::kOverflow);
  requireSize(plain, length);
  requireSize(key, kBlockSize);

  return crypto::aes128EncryptCbc(plain.left(length), key.left(kBlockSize), iv);
}

QByteArray DeriveSessionKey(const QByteArray& reply) {
  requireSize(reply, kWrappedSize);
  QByteArray kek(kBlockSize, '\0');
  for (int i = 0; i < kBlockSize; ++i) kek[i] = static_cast<char>(KekByte(i));

  // The key-wrap standard's integrity check: a reply that does not unwrap to
  // the initial value was damaged or wrapped under another key.
  const std::optional<QByteArray> key = crypto::aes128KeyUnwrap(reply.left(kWrappedSize), kek);
  if (!key || key->size() != kBlockSize)
    throw rt::Error(rt::kInvalidArgument, QStringLiteral("The device's session key did not unwrap correctly."));
  return *key;
}

}  // namespace modAes
