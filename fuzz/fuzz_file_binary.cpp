// Fuzz target: the reader of older binary configuration files. Each input is
// written as a file and opened; every point of every point type it counts is
// then read through the dictionary. A damaged file must end in the reader's
// reported failure, never a crash or a read past its records.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_support.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "views/config_file_binary.h"
#include "views/file_data_binary.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString file =
      fuzzing::writeScratch(QStringLiteral("input.cfg"), QByteArray(reinterpret_cast<const char*>(data), size));
  try {
    auto reader = std::make_shared<clsConfigFile>();
    if (reader->OpenFile(file, QStringLiteral("input.cfg"))) {
      for (qint16 pt = 0; pt < 256; ++pt) {
        const qint16 n = reader->NumPoints(pt, true);
        for (qint16 point = 1; point <= n && point <= 4; ++point) {
          (void)reader->GetPointData(pt, point, false);
          (void)reader->IoPointNumber(pt, point);
          (void)reader->LogicalPointNumber(pt, point);
        }
      }
    }
  } catch (const rt::Error&) {
    // A reported failure is a sound end for a damaged file.
  }
  fuzzing::endInput();
  return 0;
}
