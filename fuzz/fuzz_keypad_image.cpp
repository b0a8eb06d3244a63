// Fuzz target: the keypad display image reader. Each input is parsed as an
// image; a whole one must encode back to an image that parses to the same
// records, and is read into a working model. A damaged image must end in the
// reader's refusal (an empty editor), never a crash, a read past its bytes or
// an endless loop.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "displays/keypad_image.h"
#include "displays/keypad_model.h"
#include "fuzz_support.h"
#include "runtime/error.h"
#include "shell/program_globals.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::setUp();
  ProgramFiles::setPaths(fuzzing::folder());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const keypad::ParsedImage parsed = keypad::parseDisplayImage(bytes);
  try {
    if (parsed.outcome == keypad::ParsedImage::Ok) {
      const keypad::ParsedImage again = keypad::parseDisplayImage(keypad::encodeDisplayImage(parsed.image));
      if (again.outcome != keypad::ParsedImage::Ok || !(again.image.records == parsed.image.records)) std::abort();
    }
    keypad::KeypadDisplayModel model(nullptr);
    if (!keypad::ReadDisplayImage(model, bytes, QStringLiteral("input")) && !model.root().children.empty()) std::abort();
  } catch (const rt::Error&) {
    // A text the code page cannot hold is a reported failure of the encoding.
  }
  fuzzing::endInput();
  return 0;
}
