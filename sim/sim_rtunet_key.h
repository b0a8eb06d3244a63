// The network encryption key of a simulated access point's radio module:
// the key size in bits 16 and 17 of its network word (parameter 12) and the
// eight words of the key (parameters 28 to 35) at the module's point. The
// words are a test key, never a real network's.
#pragma once

#include <QtGlobal>
#include <array>

namespace kivsim {

struct Persona;

// The test key every simulated access point holds.
inline constexpr std::array<quint32, 8> kTestNetworkKey{0x00112233u, 0x44556677u, 0x8899AABBu, 0xCCDDEEFFu,
                                                        0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u};

// Sets the key size `keySize` (1 128 bits, 2 256 bits, 3 not configured, 0
// none) into the network word the persona gives the module at `point` of
// `pointType`, and the test key's eight words; a word of the size's is the
// module's key, the others stay as a module keeps what it no longer uses.
void withNetworkKey(Persona& persona, int pointType, int point, int keySize);

}  // namespace kivsim
