// A communications monitor that keeps what it shows of each request and
// reply: the bytes in hexadecimal where they came whole, the monitor's own
// text (with "**" for masked bytes) where they did not.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <span>

#include "link/link_services.h"

namespace testmonitor {

class ShownLines : public CommMonitor {
 public:
  void UpdateDebug(int kind, std::span<const std::uint8_t> bytes, const QString& text) override {
    if (kind != kDebugSent && kind != kDebugReceived) return;
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    lines << (raw.isEmpty() ? text.trimmed() : QString::fromLatin1(raw.toHex(' ').toUpper()));
  }
  QStringList lines;
};

}  // namespace testmonitor
