// Fuzz target: the display scripts' evaluator. The first byte chooses how
// the rest (read as UTF-8) is given: as an expression to evaluate, as the
// code of a module whose function F is then run, or as a text with a
// function definition, compiled and run as the display window runs one. The
// evaluator runs with the limits the display window gives its own: a script
// must end in its result or a script error within them, never a crash, an
// endless run or memory beyond them.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "displays/script_functions.h"
#include "fuzz_support.h"
#include "runtime/error.h"
#include "script/script_engine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  script::Engine engine;
  engine.setLimits(DisplayScriptLimits());
  try {
    const script::Engine::SharedBudget budget(engine);
    switch (data[0] % 3) {
      case 0: (void)engine.Eval(text); break;
      case 1:
        engine.AddCodeToModule(QStringLiteral("M"), text);
        (void)engine.Run(QStringLiteral("M"), QStringLiteral("F"));
        break;
      default:
        engine.AddCode(text);
        break;
    }
  } catch (const rt::Error&) {
    // A script error is the sound end of a bad script.
  }
  fuzzing::endInput();
  return 0;
}
