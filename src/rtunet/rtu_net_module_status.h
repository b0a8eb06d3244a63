// What the Module/Network tab shows of the access point's network interface
// module, free of the window: the network word (Network ID, channel and the
// encryption key size in one number) and the network status code's text.
#pragma once

#include <QString>
#include <QtGlobal>

namespace rtunet {

// The network word: bits 0 to 7 the Network ID, 8 to 15 the channel, bits
// 16 and 17 the encryption.
struct NetworkWord {
  // 0 none, 1 a 128-bit key, 2 a 256-bit key, 3 not configured.
  qint16 encryption = 0;
  QString encryptionText;  // "None", "128 Bit", "256 Bit", "Not Configured"
  qint64 networkId = 0;
  qint64 channel = 0;      // may exceed the 14 channels the list names
};
// A word that is no whole number from 0 up is rt::Error 6.
NetworkWord networkWordOf(double word);

// The text of a network status code (parameter 23); empty for a code of no meaning.
QString networkStatusText(qint64 code);

}  // namespace rtunet
