// The modules' flash guard value, read from the program's settings.
#include "device/module_flash_guard.h"

#include "app/settings.h"
#include "runtime/error.h"

namespace moduleflash {

namespace {
constexpr const char* kDefaultGuard = "A5C35A3C";
constexpr int kDigits = 8;
}  // namespace

quint32 guardValue() {
  const QString text =
      app::getSetting(QLatin1String(kSettingsSection), QLatin1String(kGuardKey), QLatin1String(kDefaultGuard)).trimmed();
  bool ok = text.size() == kDigits;
  const quint32 value = ok ? text.toUInt(&ok, 16) : 0;
  // A module must never see a guard other than the one configured.
  if (!ok)
    throw rt::Error(rt::kInvalidArgument, QStringLiteral("The setting %1 is not %2 hexadecimal digits.")
                                              .arg(QLatin1String(kGuardKey))
                                              .arg(kDigits));
  return value;
}

QByteArray guardBytes() {
  const quint32 v = guardValue();
  QByteArray b;
  for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
  return b;
}

}  // namespace moduleflash
