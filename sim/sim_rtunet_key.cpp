// The network encryption key of a simulated access point's radio module.
#include "sim_rtunet_key.h"

#include "sim_bytes.h"
#include "sim_personas.h"

namespace kivsim {

namespace {

constexpr int kNetworkWord = 12;
constexpr int kFirstKeyWord = 28;

}  // namespace

void withNetworkKey(Persona& persona, int pointType, int point, int keySize) {
  // The word keeps its Network ID and channel; the size replaces bits 16 and 17.
  quint64 word = 0;
  for (const auto& v : persona.values)
    if (v.pointType == pointType && v.point == point && v.parameter == kNetworkWord) word = numberOf(v.bytes);
  word = (word & ~quint64(0x30000)) | (quint64(keySize & 3) << 16);
  persona.values.push_back({pointType, point, kNetworkWord, numberBytes(word, 4)});
  for (int i = 0; i < 8; ++i)
    persona.values.push_back({pointType, point, kFirstKeyWord + i, numberBytes(kTestNetworkKey[static_cast<size_t>(i)], 4)});
}

}  // namespace kivsim
