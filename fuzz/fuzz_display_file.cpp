// Fuzz target: the user display file readers, the format-2 (binary) one and
// the older format-1 (text) one, chosen by the file's own head as File > Open
// chooses. A display that reads is written again and the image read back, and
// every Visible, Enabled and Expression code it holds is evaluated as the
// display window evaluates it. A damaged file must end in the reader's
// reported failure, never a crash, a read past its bytes or an endless loop.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "displays/display_catalogue.h"
#include "displays/display_text_reader.h"
#include "displays/script_functions.h"
#include "displays/user_display_document.h"
#include "displays/user_display_file.h"
#include "fuzz_support.h"
#include "runtime/error.h"
#include "script/script_engine.h"
#include "shell/program_globals.h"

#include "app/program_files.h"

namespace {

std::shared_ptr<const DisplayCatalogue> catalogue() {
  static const std::shared_ptr<const DisplayCatalogue> c =
      DisplayCatalogue::LoadObjectPropertyDefs(app::files().displayDbFile());
  return c;
}

// The object's codes through an evaluator with the display window's limits,
// one budget for the whole display as the window's pass has; its errors are
// the sound end of bad code.
void evaluateCodes(const UserDisplayDocument& doc) {
  script::Engine engine;
  engine.setLimits(DisplayScriptLimits());
  const script::Engine::SharedBudget budget(engine);
  for (int n = 1; n < doc.mObjectCount && n < static_cast<int>(doc.mObjects.size()); ++n) {
    for (const char* code : {"Visible", "Enabled", "Expression"}) {
      const QString text = doc.mObjects[static_cast<size_t>(n)].Values.value(QString::fromLatin1(code)).trimmed();
      if (text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("1")) continue;
      try {
        (void)engine.Eval(text);
      } catch (const rt::Error&) {
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::setUp();
  ProgramFiles::setPaths(fuzzing::folder());
  (void)catalogue();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  try {
    UserDisplayDocument doc(catalogue());
    const DisplayDeviceFacts facts;
    bool read = false;
    qint16 formType = 1;
    switch (DetectDisplayFormat(bytes.left(260))) {
      case DisplayFileFormat::Binary2: read = ReadDisplay2(doc, bytes, formType, facts); break;
      case DisplayFileFormat::Text1: read = ReadDisplay1(doc, bytes, facts); break;
      case DisplayFileFormat::None: break;
    }
    if (read) {
      evaluateCodes(doc);
      // What was read is written whole and reads again.
      const QByteArray image = WriteDisplay2(doc, doc.mFormType, facts, QStringLiteral("1.00"), 0);
      UserDisplayDocument again(catalogue());
      qint16 againType = 1;
      (void)ReadDisplay2(again, image, againType, facts);
    }
  } catch (const rt::Error&) {
    // A value the format cannot keep is a reported failure of the writing.
  }
  fuzzing::endInput();
  return 0;
}
