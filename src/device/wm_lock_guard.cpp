// The lock request's guard code, keyed by the program's settings.
#include "device/wm_lock_guard.h"

#include "app/settings.h"
#include "runtime/error.h"

namespace wmlock {

namespace {
// A test value the simulator answers to; a site sets its devices' own key.
constexpr const char* kTestKey = "3C5AA5C3";
constexpr int kDigits = 8;

quint32 rotl(quint32 v, int n) {
  n &= 31;
  return n == 0 ? v : (v << n) | (v >> (32 - n));
}
}  // namespace

quint32 key() {
  const QString text =
      app::getSetting(QLatin1String(kSettingsSection), QLatin1String(kKeyName), QLatin1String(kTestKey)).trimmed();
  bool ok = text.size() == kDigits;
  const quint32 value = ok ? text.toUInt(&ok, 16) : 0;
  if (!ok)
    throw rt::Error(rt::kInvalidArgument, QStringLiteral("The setting %1 is not %2 hexadecimal digits.")
                                              .arg(QLatin1String(kKeyName))
                                              .arg(kDigits));
  return value;
}

quint32 guardCode(quint8 minutes, quint8 clockValue, int action) {
  const quint32 k = key();
  // Each input moves every byte of the code: the clock values and the
  // action spread over the word, then mixed with the key in two rounds.
  quint32 v = (static_cast<quint32>(minutes) << 24) | (static_cast<quint32>(clockValue) << 16) |
              (action == kLock ? 0xA55Au : 0x5AA5u);
  v ^= k;
  v = rotl(v, 5 + minutes % 23) * 0x9E3779B1u;
  v ^= rotl(k, clockValue % 31 + 1);
  v ^= v >> 15;
  v *= 0x85EBCA77u;
  v ^= v >> 13;
  return v;
}

QByteArray guardBytes(quint8 minutes, quint8 clockValue, int action) {
  const quint32 v = guardCode(minutes, clockValue, action);
  QByteArray b;
  for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
  return b;
}

}  // namespace wmlock
