// The access points whose net.cfg the RTU network window's opening weighs
// against the PC's network file: a file of the access point's own network,
// one of another network and one stamped at or after 2^31 seconds (past
// 2038). A read that fails is kivsim's option --refuse-file-reads net.cfg.
#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

#include "sim_personas.h"

namespace kivsim {

// The time stamps the personas' files carry (seconds since 1970).
inline constexpr quint32 kNetCfgStamp = 1767225600u;        // 01/01/2026
inline constexpr quint32 kNetCfgStampPast2038 = 2147483664u;  // 2^31 + 16

// A net.cfg of network `networkId`: device 2 exports "AP FLOW" (its
// parameter 101,1,3) into device 1, both downloaded; pictures of devices 1
// and 2. Laid out as the program writes the file: a 20-byte header (ID,
// format 1, size, time stamp, next data ID, the three counts), 18-byte
// exports, 14-byte imports and 513-byte device blocks, low byte first.
QByteArray networkConfigImage(int networkId, quint32 timeStamp);

// Variants of the access points in `all` ("rtunet-ap-960-3.70",
// "rtunet-ap-960l-1.50", "rtunet-ap-237-1.90") holding such files, each a
// whole device as its base is.
std::vector<std::pair<QString, Persona>> netCfgPersonas(const std::vector<std::pair<QString, Persona>>& all);

}  // namespace kivsim
