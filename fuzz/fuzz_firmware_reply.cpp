// Fuzz target: the replies the firmware update and the long logons decode
// themselves. A simulated device answers every request with the input's
// bytes as its reply data, framed as a device frames them or broken on the
// wire as the input chooses. A whole-point read of the update points
// (its count, first parameter and point type taken from the reply), the
// session-key request and the long login must end in a failure or values,
// never in a crash or a read past the reply or the caller's values.
//
// Input: byte 0 chooses the request, byte 1 the damage on the wire, byte 2
// an error code; the rest is the reply's data.
#include "device/firmware_requests.h"
#include "fuzz_link_common.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)fuzzlink::link();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  fuzzlink::Link& l = fuzzlink::link();
  fuzzlink::prepare(l, data, size);
  try {
    switch (data[0] % 4) {
      case 0:
      case 1: {
        // Room for as many values as the caller asked, a few or many.
        std::vector<firmware::ParamValue> values(data[0] % 4 == 0 ? 2 : 255);
        (void)FirmwareRequests(l.view).GetValues(90, 0, 2, 0, values);
        break;
      }
      case 2: (void)l.kiv->RequestSessionKey(); break;
      default: (void)l.kiv->KivLoginLong(QStringLiteral("OPERATOR"), QString(32, QLatin1Char('k'))); break;
    }
  } catch (const rt::Error&) {
    // A reported failure is a sound end for a damaged reply.
  }
  fuzzing::endInput();
  return 0;
}
