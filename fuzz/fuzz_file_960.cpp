// Fuzz target: the ".960" configuration file reader. Each input is written as
// a file and opened as the main window opens one; every point of every point
// type it counts is then read, with the displays and the keypad display. A
// damaged file must end in the reader's reported failure, never a crash.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_support.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "views/config_file_960.h"
#include "views/file_data_960.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString file =
      fuzzing::writeScratch(QStringLiteral("input.960"), QByteArray(reinterpret_cast<const char*>(data), size));
  try {
    auto reader = std::make_shared<clsConfigFile_960>();
    if (reader->OpenFile(file, QStringLiteral("input.960"), true) == 0) {
      for (qint16 pt = 0; pt < 256; ++pt) {
        const qint16 n = reader->NumPoints(pt, true);
        for (qint16 point = 1; point <= n && point <= 4; ++point) (void)reader->GetPointData(pt, point, false);
      }
      QByteArray image;
      for (qint16 display = 1; display <= 3; ++display) (void)reader->ReadKivDisplay_960(display, image);
      (void)reader->ReadKivKeypadDisplay_960(image);
    }
  } catch (const rt::Error&) {
    // A reported failure is a sound end for a damaged file.
  }
  fuzzing::endInput();
  return 0;
}
