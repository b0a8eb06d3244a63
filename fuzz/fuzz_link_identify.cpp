// Fuzz target: a whole identification of a device from damaged replies.
// The simulated device answers every request of the identification with the
// input's bytes as its reply data, framed as a device frames them or broken
// on the wire as the input chooses (see fuzz_link_reply.cpp); the device
// object decodes the configuration, the device's version and the user point
// definitions and loads the dictionary rows for what it decoded. It must end
// identified or not, never in a crash or a read past a reply. Each input
// loads a dictionary, so this target runs at the pace SQLite allows, apart
// from the reply path's.
//
// Input: byte 0 is not used (the reply path's request choice, so that the
// two targets share their inputs), byte 1 the damage on the wire, byte 2 an
// error code; the rest is the reply's data.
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
    fuzzlink::identifyAgain(l);
  } catch (const rt::Error&) {
    // A reported failure is a sound end for a damaged reply.
  }
  fuzzing::endInput();
  return 0;
}
