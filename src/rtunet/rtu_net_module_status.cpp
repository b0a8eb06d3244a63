// The Module/Network tab's rules.
#include "rtunet/rtu_net_module_status.h"

#include <cmath>

#include "runtime/error.h"

namespace rtunet {

NetworkWord networkWordOf(double word) {
  // The range is tested before the cast because converting a double the target type cannot hold is
  // undefined, and the finite test stops NaN, which would pass both comparisons. The ceiling is
  // the largest unsigned 32-bit value.
  if (!std::isfinite(word) || word < 0 || word > 4294967295.0) throw rt::Error(rt::kOverflow);
  const auto n = static_cast<quint64>(std::nearbyint(word));
  NetworkWord w;
  const bool b17 = (n >> 17) & 1;
  const bool b16 = (n >> 16) & 1;
  static const char* const kTexts[] = {"None", "128 Bit", "256 Bit", "Not Configured"};
  // Two bits give an index from 0 to 3, so the text lookup stays within its four entries. The word
  // 133637 (0x20A05) has bit 17 set and bit 16 clear, hence encryption 2, "256 Bit"; 2565 is left,
  // which splits into network ID 5 and channel 10.
  w.encryption = static_cast<qint16>((b17 ? 2 : 0) + (b16 ? 1 : 0));
  w.encryptionText = QString::fromLatin1(kTexts[w.encryption]);
  // The ID and channel are what is left without the two bits.
  const quint64 rest = n & ~quint64(0x30000);
  w.networkId = static_cast<qint64>(rest % 256);
  w.channel = static_cast<qint64>(rest / 256);
  return w;
}

QString networkStatusText(qint64 code) {
  switch (code) {
    case 0: return QStringLiteral("Initializing");
    case 1: return QStringLiteral("Not Joined");
    case 2: return QStringLiteral("Joined - Not Commissioned");
    case 3: return QStringLiteral("Joined - Commissioned");
    case 128: return QStringLiteral("Radio Failure");
    case 129: return QStringLiteral("Invalid Network Configuration");
    case 130: return QStringLiteral("Backplane UART Failure");
    case 131: return QStringLiteral("Invalid Device ID");
    default: return {};
  }
}

}  // namespace rtunet
