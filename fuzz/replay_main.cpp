// Runs a fuzz target's inputs once each, without libFuzzer: every file given,
// or every file of each folder given. The seed corpora and any input a fuzz
// run found are replayed this way by the tests, with any compiler.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  int inputs = 0;
  for (int i = 1; i < argc; ++i) {
    const QString path = QString::fromLocal8Bit(argv[i]);
    QStringList files;
    if (QFileInfo(path).isDir()) {
      const QDir dir(path);
      for (const QString& f : dir.entryList(QDir::Files, QDir::Name)) files << dir.filePath(f);
    } else {
      files << path;
    }
    for (const QString& f : files) {
      QFile file(f);
      if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "replay: cannot read %s\n", qPrintable(f));
        return 1;
      }
      const QByteArray bytes = file.readAll();
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                             static_cast<std::size_t>(bytes.size()));
      ++inputs;
    }
  }
  std::printf("replay: %d inputs ran\n", inputs);
  return inputs > 0 ? 0 : 1;
}
