// FST transfer benchmark: a simulated device throttled to a serial line rate
// over a real pseudo-terminal takes an FST's code, size and texts in its
// family's order and gives them back, through the program's FST support:
// 4,000 code bytes on a Kiv960 (opcode 80: size, texts, code in chunks of
// 235; then size, texts, code in chunks of 240) and 2,000 on a Marlix 452
// (its FST memory: the move and its poll, the pointers, the size, code in
// chunks of 200, the new pointers, the texts; then size, texts, pointers,
// code in chunks of 240). For each it prints the requests against the
// minimum, the time taken against the wire time of the frames exchanged
// (10 bits a byte) plus the pauses the older controllers need (60 ms before
// each write, 1 s before each poll of the move, 50 ms before each code
// read), and the processor's share of the time taken. Goals: requests equal
// to the minimum, the ratio at most 1.05, the processor at most 10 %.
//
//   bench_fst [--baud RATE]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>

#include "bench_persona.h"
#include "bench_sandbox.h"
#include "device/kiv_fst_support.h"
#include "sim_fst.h"

namespace {

constexpr int kBitsPerByte = 10;

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

QByteArray pattern(int size) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 13 + 7) & 0xFF);
  return b;
}

struct Run {
  const char* persona;
  const char* device;
  int codeBytes;
};

// The FST written in its family's order and read back as the configuration
// save reads it; true when everything came back as written.
bool writeAndReadBack(clsView& view, bool older, const QByteArray& code) {
  const QString version = QStringLiteral("V1.00"), description = QStringLiteral("Benchmark FST");
  const qint16 n = 1;
  const bool written = older ? KivFstSupport::WriteFstToKiv_(view, n, code) &&
                                   KivFstSupport::WriteFstInfo_(view, n, version, description)
                             : KivFstSupport::WriteFstSize_(view, n, static_cast<qint32>(code.size())) &&
                                   KivFstSupport::WriteFstInfo_(view, n, version, description) &&
                                   KivFstSupport::WriteFstToKiv_(view, n, code);
  if (!written) return false;
  qint32 size = 0;
  QString readVersion, readDescription;
  if (KivFstSupport::ReadFstCodeSize(view, n, size) != 0 || size != code.size()) return false;
  if (KivFstSupport::ReadFstVersionInfo(view, n, readVersion, readDescription) != 0) return false;
  QByteArray read(size, '\0');
  if (KivFstSupport::ReadFstCode(view, n, size, read) != 0) return false;
  return read == code && readVersion == version && readDescription == description;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_fst");

  int baud = 9600;
  const QStringList args = qapp.arguments();
  for (int i = 1; i < args.size(); ++i)
    if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) baud = args[++i].toInt();
  if (baud <= 0) {
    std::fprintf(stderr, "usage: bench_fst [--baud RATE]\n");
    return 2;
  }
  if (!sandbox.copyDeviceDatabases()) return 1;

  bool allGood = true;
  for (const Run& run : {Run{"960", "Kiv960", 4000}, Run{"452", "Marlix 452", 2000}}) {
    const bool older = QByteArray(run.persona) == "452";
    bench::PersonaDevice bench;
    kivsim::FstStore fsts;
    if (!bench.start("bench_fst", sandbox.databases, baud, QString::fromLatin1(run.persona),
                     [&fsts](kivsim::Device& device, kivsim::PointStore& store) {
                       kivsim::installFstHandlers(device, store, fsts);
                     }))
      return 1;
    const QByteArray code = pattern(run.codeBytes);
    // The fewest requests: the size, the texts and the code each way; the
    // older controllers add the move with one poll and the pointers read
    // and written, and write their texts in two requests.
    int minimum = 0;
    double pauses = 0;
    if (older) {
      const int writeChunks = ceilDiv(run.codeBytes, 200), readChunks = ceilDiv(run.codeBytes, 240);
      minimum = (1 + 1 + 1 + 1 + writeChunks + 1 + 2) + (1 + 1 + 1 + readChunks);
      pauses = 0.060 * (1 + writeChunks + 1 + 2) + 1.0 + 0.050 * readChunks;
    } else {
      minimum = (1 + 1 + ceilDiv(run.codeBytes, 235)) + (1 + 1 + ceilDiv(run.codeBytes, 240));
    }
    bench.clearRequests();
    bench::CpuClock t;
    t.start();
    const bool ok = writeAndReadBack(*bench.online.view, older, code);
    const double seconds = t.wallSeconds();
    const double processor = t.cpuPercent();
    const int requests = static_cast<int>(bench.requests().size());
    const double wire = bench.wireSeconds(kBitsPerByte);
    std::printf("%s, %d code bytes written and read back: %s; %d requests, minimum %d\n", run.device, run.codeBytes,
                ok ? "unchanged" : "NOT AS WRITTEN", requests, minimum);
    std::printf("  taken %.3f s, wire %.3f s, pauses %.3f s, ratio %.3f, processor %.1f %% of the time taken "
                "(%d baud, 10 bits a byte)\n",
                seconds, wire, pauses, seconds / (wire + pauses), processor, baud);
    allGood = allGood && ok && requests == minimum;
    bench.stop();
  }
  std::printf("goals: requests equal to the minimum, ratio at most 1.05, processor at most 10 %%\n");
  sandbox.printMessages();
  return allGood ? 0 : 1;
}
