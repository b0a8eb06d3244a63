// The network state word of an IEC 62591 (WirelessHART) module, as the
// WirelessHART form and the module view say it: a radio failure (bit 7) or
// a HART server failure (bit 6) first, then the state of bits 0 to 5.
#pragma once

#include <QString>
#include <QtGlobal>
#include <iterator>

namespace iecmodule {

struct NetworkState {
  QString text;
  bool failed = false;
};

inline NetworkState networkStateOf(qint64 stateWord) {
  static const char* const kStates[] = {"Initializing",
                                        "Detecting Radio",
                                        "Setting Network Configuration",
                                        "Waiting to Join Network",
                                        "On-line",
                                        "On-line, Active Advertising Enabled"};
  NetworkState s;
  const auto word = static_cast<quint64>(stateWord);
  if ((word >> 7) & 1u)
    s.text = QStringLiteral("Radio Failure");
  else if ((word >> 6) & 1u)
    s.text = QStringLiteral("HART Server Failure");
  s.failed = !s.text.isEmpty();
  // The separator goes with a failure alone, also before a state without a text.
  if (s.failed) s.text += QStringLiteral(", ");
  const quint64 state = word & 63u;
  if (state < std::size(kStates)) s.text += QString::fromLatin1(kStates[state]);
  return s;
}

}  // namespace iecmodule
