// Fuzz target: the history file reader. Each input is written as a history
// file and read into a grid as the history display reads one, then every
// cell it filled is taken back as a save of the display stores it. A damaged file, or one whose tables are views of any shape, must end
// in the reader's reported failure, never a crash, a stall or a grid beyond
// what a device archives.
#include <QByteArray>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

#include "fuzz_support.h"
#include "logview/history_files.h"
#include "runtime/error.h"
#include "ui/grid.h"

namespace {

ui::Grid& grid() {
  static QWidget* holder = new QWidget;
  static ui::Grid* g = new ui::Grid(holder);
  return *g;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString file =
      fuzzing::writeScratch(QStringLiteral("input.pdb"), QByteArray(reinterpret_cast<const char*>(data), size));
  ui::Grid& g = grid();
  g.setRows(2);
  g.setCols(3);
  try {
    historyfile::Header header;
    if (historyfile::ReadHistoryFromFile(file, g, header, [] { return true; })) {
      const qint64 cells = static_cast<qint64>(g.Rows() - 1) * std::max(g.Cols() - 3, 1);
      if (cells > historyfile::largestArchive(0)) {
        std::fprintf(stderr, "fuzz: a history file was read into %lld cells\n", static_cast<long long>(cells));
        std::abort();
      }
      for (int r = 1; r < g.Rows(); ++r)
        for (int c = 2; c < g.Cols(); ++c) (void)historyfile::storedValue(g.TextMatrix(r, c));
    }
  } catch (const rt::Error&) {
    // A reported failure is a sound end for a damaged file.
  }
  fuzzing::endInput();
  return 0;
}
