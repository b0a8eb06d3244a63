// Display file benchmark: a user display of 500 objects (labels and text
// boxes bound to TLPs, check boxes, frames, shapes and lines) written to its
// format-2 image and read back into a document, over and over. Prints the
// wall time per write and per read; the goal is both within 100 ms.
//
//   bench_display_file [--runs N]
//
// The display catalogue is read from display.mdb beside this executable.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

#include "displays/display_catalogue.h"
#include "displays/user_display_document.h"
#include "displays/user_display_file.h"

namespace {

constexpr int kObjects = 500;

// The object goes in at index mObjectCount, and the count is raised only at the end, so n serves
// as its index, its number and the figure in its text.
void add(UserDisplayDocument& doc, const QString& name, const QString& container, int left, int top, const QString& tag) {
  const int n = doc.mObjectCount;
  DisplayObjectRecord& o = doc.objectAt(n);
  o.ObjectNumber = static_cast<qint16>(n);
  o.ControlName = name;
  o.ControlIndex = doc.loadNextControl(name);
  o.ContainerKey = container;
  o.Left = left, o.Top = top, o.Width = 1200, o.Height = 285;
  o.X1 = left, o.Y1 = top, o.X2 = left + 900, o.Y2 = top;
  o.Tag = tag;
  o.DataEntry = true;
  // Only Caption and Text get a value here; for any other property code the empty optional
  // supplies none.
  doc.fillProperties(o, [&](const QString& code) -> std::optional<QString> {
    if (code == QLatin1String("Caption") || code == QLatin1String("Text")) return QStringLiteral("Object %1").arg(n);
    return std::nullopt;
  });
  o.ObjectText = QStringLiteral("Object %1").arg(n);
  doc.mObjectIds.insert(o.key(), n);
  ++doc.mObjectCount;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int runs = 20;
  // The loop ends one short of argc so that argv[i + 1] exists; a trailing --runs is ignored. Text
  // that is no number converts to 0 and is raised to 1, which keeps the divisions by runs below
  // valid.
  for (int i = 1; i + 1 < argc; ++i)
    if (QByteArray(argv[i]) == "--runs") runs = std::max(1, QByteArray(argv[i + 1]).toInt());
  const auto catalogue =
      DisplayCatalogue::LoadObjectPropertyDefs(QDir(QCoreApplication::applicationDirPath()).filePath("display.mdb"));
  UserDisplayDocument doc(catalogue);
  doc.mDisplayName = QStringLiteral("Benchmark");
  const QString canvas = ObjectKey(displayctl::kCanvas, 0);
  QString lastFrame = canvas;
  // The position comes from i, 40 rows to a column: i = 86 gives row 6, column 2, so left 3100 and
  // top 2080, and 86 % 6 = 2 makes it a text box tagged 7.7L2.
  for (int i = 0; doc.mObjectCount <= kObjects; ++i) {
    const int row = i % 40, column = i / 40;
    const int left = 100 + column * 1500, top = 100 + row * 330;
    switch (i % 6) {
      case 0:
        add(doc, QStringLiteral("Frame"), canvas, left, top, {});
        // Reads the key of the frame just added, which the label of the next pass takes as its
        // container.
        lastFrame = doc.mObjects.back().key();
        break;
      case 1: add(doc, QStringLiteral("Label"), lastFrame, 60, 240, QStringLiteral("7.%1L1").arg(i % 40 + 1)); break;
      case 2: add(doc, QStringLiteral("TextBox"), canvas, left, top, QStringLiteral("7.%1L2").arg(i % 40 + 1)); break;
      case 3: add(doc, QStringLiteral("CheckBox"), canvas, left, top, QStringLiteral("8.3.4.1L1")); break;
      case 4: add(doc, QStringLiteral("Rectangle"), canvas, left, top, {}); break;
      default: add(doc, QStringLiteral("Line"), canvas, left, top, {}); break;
    }
  }
  DisplayDeviceFacts facts;
  facts.kivType = 6;
  QByteArray image;
  QElapsedTimer t;
  t.start();
  // Each pass replaces the image; the last one is what the reads below parse.
  for (int r = 0; r < runs; ++r) image = WriteDisplay2(doc, 1, facts, QStringLiteral("3.20"), 0);
  const double writeMs = static_cast<double>(t.nsecsElapsed()) / 1e6 / runs;
  t.restart();
  bool ok = true;
  for (int r = 0; r < runs; ++r) {
    // A fresh document for each pass keeps objects from piling up; building it counts in the read
    // time.
    UserDisplayDocument back(catalogue);
    qint16 formType = 0;
    // With ok tested last, a failed pass does not stop later passes from reading, so the average
    // still covers all runs.
    ok = ReadDisplay2(back, image, formType, facts) && back.mObjectCount == doc.mObjectCount && ok;
  }
  const double readMs = static_cast<double>(t.nsecsElapsed()) / 1e6 / runs;
  std::printf("display of %d objects, %lld bytes: write %.2f ms, read %.2f ms (goal 100 ms each)%s\n", kObjects,
              static_cast<long long>(image.size()), writeMs, readMs, ok ? "" : " -- READ FAILED");
  // The exit code reflects the reads alone; a time over the goal does not change it.
  return ok ? 0 : 1;
}
