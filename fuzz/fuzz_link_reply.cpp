// Fuzz target: the link's reply path. A simulated device answers every
// request with the input's bytes as its reply data, framed as a device
// frames them, or broken on the wire as the input chooses (a bad CRC, stray
// bytes before the reply, a reply cut short, one longer than a frame, an
// error reply, bytes after it). The program's exchange (frame search, length
// and CRC checks, error replies) and the decoding of each kind of reply
// (configuration, whole point, parameter list, events, alarms) must end in a
// failure or a value, never in a crash or a read past the reply. The whole
// identification of a device, which loads the dictionary for what it
// decodes, is fuzz_link_identify's.
//
// Input: byte 0 chooses the request, byte 1 the damage on the wire, byte 2 a
// point type or error code; the rest is the reply's data.
#include "fuzz_link_common.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)fuzzlink::link();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  fuzzlink::Link& l = fuzzlink::link();
  fuzzlink::prepare(l, data, size);
  const qint16 pointType = data[2];
  frame::Buffer rx{};
  int rxLen = 0;
  try {
    switch (data[0] % 6) {
      case 0: (void)l.kiv->ReadConfig(rx, rxLen, false); break;
      case 1: (void)l.kiv->GetPointData(pointType, 1, false); break;
      case 2: (void)l.kiv->GetPointData(pointType, 1, true); break;
      case 3: {
        TLP_List list{{pointType, 0, 0, {}}, {pointType, 0, 1, {}}, {pointType, 1, 2, {}}};
        (void)l.kiv->GetParameterValues(list);
        break;
      }
      case 4: (void)l.kiv->as<DeviceLogs>()->ReadEvents(5, 1, rx, rxLen, false, false); break;
      default: (void)l.kiv->as<DeviceLogs>()->ReadAlarms(5, 1, rx, rxLen); break;
    }
  } catch (const rt::Error&) {
    // A reported failure is a sound end for a damaged reply.
  }
  fuzzing::endInput();
  return 0;
}
