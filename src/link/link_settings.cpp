// The link's settings, kept in the units the line and the time-outs use, and
// the communications monitor's recording of each line.
#include "link/link_settings.h"
#include "link/link_services.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace {

// Whole milliseconds of a time in seconds, halves to even.
qint32 toMilliseconds(float seconds) { return rt::cLng(static_cast<double>(seconds) * 1000.0); }

}  // namespace

void LinkSettings::TotalTimeoutConstant(float seconds) { timeoutMs_ = toMilliseconds(seconds); }
void LinkSettings::KeyOnDelay(float seconds) { keyOnMs_ = toMilliseconds(seconds); }
void LinkSettings::KeyOffDelay(float seconds) { keyOffMs_ = toMilliseconds(seconds); }

float LinkSettings::StopBits() const {
  switch (stopBitsCode_) {
    case 1: return 1.5f;
    case 2: return 2.0f;
    default: return 1.0f;
  }
}

void LinkSettings::StopBits(float bits) {
  if (bits == 1.5f) stopBitsCode_ = 1;
  else if (bits == 2.0f) stopBitsCode_ = 2;
  else stopBitsCode_ = 0;
}

QString LinkSettings::Parity() const {
  switch (parityCode_) {
    case 1: return QStringLiteral("Odd");
    case 2: return QStringLiteral("Even");
    default: return QStringLiteral("None");
  }
}

void LinkSettings::Parity(const QString& parity) {
  const QString first = parity.left(1).toUpper();
  parityCode_ = first == QLatin1String("O") ? 1 : first == QLatin1String("E") ? 2 : 0;
}

void LinkSettings::BaudRate(qint32 rate) {
  baudIndex_ = 5;
  for (int i = 0; i < 14; ++i)
    if (kBaudTable[i] == rate) baudIndex_ = i;
}

void updateCommDebug(int kind, std::span<const std::uint8_t> bytes, int count, const QString& text) {
  if (!gCommMonitorOpen()) return;
  try {
    CommMonitor* monitor = commMonitor();
    if (!monitor) return;
    if (count < 0 || static_cast<std::size_t>(count) > bytes.size()) throw rt::Error(rt::kSubscriptOutOfRange);
    const auto line = bytes.first(static_cast<std::size_t>(count));
    // A password or a key never reaches the monitor in the clear.
    const std::vector<bool> secret = commDebugSecretMask(kind, line);
    if (secret.empty())
      monitor->UpdateDebug(kind, line, text);
    else
      monitor->UpdateDebug(kind, {}, commDebugHexLine(line, secret));
  } catch (const rt::Error&) {
    // A count beyond the frame's bytes: the monitor shows no line for it.
  }
}
