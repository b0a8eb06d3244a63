// Runs a fuzz target's inputs once each, without libFuzzer: every file given,
// or every file of each folder given. The seed corpora and any input a fuzz
// run found are replayed this way by the tests, with any compiler.
//
// With "--for SECONDS" it measures instead: it runs the inputs, each with a
// few bytes changed at random (a fixed seed, so two runs see the same
// inputs), over and over for that long, and prints the inputs a second and
// the resident memory at the start and the end, so that a target's speed and
// whether its memory stays flat can be seen without a libFuzzer build. The
// inputs a second of processor time are printed beside those of wall time:
// on a loaded machine they move much less.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The process's resident memory in KiB, from /proc (0 where there is none).
long residentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

// The processor time this process has used, in seconds.
double processorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void run(const QByteArray& bytes) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                         static_cast<std::size_t>(bytes.size()));
}

int measure(const std::vector<QByteArray>& inputs, double seconds) {
  std::mt19937 random(20261218);
  QElapsedTimer clock;
  // One round unchanged first: what a target builds on its first input is not its pace.
  for (const QByteArray& input : inputs) run(input);
  const long startKiB = residentKiB();
  const double startCpu = processorSeconds();
  clock.start();
  long count = 0;
  // The resident memory each minute too: memory that stays flat stops
  // growing after the first minutes, whatever the start and the end.
  qint64 nextReport = 60000;
  while (clock.elapsed() < static_cast<qint64>(seconds * 1000)) {
    if (clock.elapsed() >= nextReport) {
      std::printf("measure: resident %ld KiB after %lld s\n", residentKiB(), nextReport / 1000);
      std::fflush(stdout);
      nextReport += 60000;
    }
    for (const QByteArray& input : inputs) {
      QByteArray changed = input;
      const int flips = changed.isEmpty() ? 0 : 1 + static_cast<int>(random() % 4);
      for (int f = 0; f < flips; ++f)
        changed[static_cast<qsizetype>(random() % changed.size())] = static_cast<char>(random() & 0xFF);
      run(changed);
      ++count;
    }
  }
  const double elapsed = static_cast<double>(clock.elapsed()) / 1000.0;
  const double cpu = processorSeconds() - startCpu;
  std::printf("measure: %ld inputs in %.1f s: %.0f inputs/s (%.0f a second of processor time); "
              "resident %ld KiB at the start, %ld KiB at the end\n",
              count, elapsed, static_cast<double>(count) / elapsed, cpu > 0 ? static_cast<double>(count) / cpu : 0.0,
              startKiB, residentKiB());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  double seconds = 0;
  std::vector<QByteArray> inputs;
  for (int i = 1; i < argc; ++i) {
    if (QByteArray(argv[i]) == "--for" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
      continue;
    }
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
      inputs.push_back(file.readAll());
    }
  }
  if (inputs.empty()) {
    std::printf("replay: no inputs\n");
    return 1;
  }
  if (seconds > 0) return measure(inputs, seconds);
  for (const QByteArray& input : inputs) run(input);
  std::printf("replay: %zu inputs ran\n", inputs.size());
  return 0;
}
