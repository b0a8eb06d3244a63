#include "formkit/ip_address.h"

#include "runtime/line_break.h"

#include <QStringList>
#include <cmath>

QString ipAddressFormatMessage() {
  return QStringLiteral("Value is not a valid IP address.") + rt::kCrLf + QStringLiteral("Format is NNN.NNN.NNN.NNN");
}

std::optional<quint32> Dotted2LongIP(const QString& dotted) {
  const QString text = dotted.trimmed();
  if (text.isEmpty()) return 0u;
  const QStringList groups = text.split(QLatin1Char('.'));
  if (groups.size() != 4) return std::nullopt;
  quint32 value = 0;
  for (const QString& group : groups) {
    if (group.isEmpty() || group.size() > 3) return std::nullopt;
    for (QChar c : group)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    const uint n = group.toUInt();
    if (n > 255) return std::nullopt;
    value = (value << 8) | n;
  }
  return value;
}

QString LongIP2Dotted(double value) {
  // Written as a negation so that NaN fails too, before the cast.
  if (!(value >= 1 && value <= 4294967295.0) || value != std::floor(value)) return {};
  const auto v = static_cast<quint32>(value);
  return QStringLiteral("%1.%2.%3.%4").arg(v >> 24).arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}
