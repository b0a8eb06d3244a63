// Transaction viewer benchmark: the simulated Kiv960L of
// "960l-transactions-1.30" throttled to a serial line rate over a real
// pseudo-terminal, its first transaction set given 100 logged points and one
// transaction of a single value each. The viewer shows the transaction as
// the selection's OK opens it: the set's 202 parameters (its description
// among them) in whole-point reads, the device header, then the item stream
// (500 bytes) in blocks. It prints the point reads against the fewest the
// 240-byte reply limit allows, the block reads against the fewest, all requests, the time taken
// against the wire time of the frames (10 bits a byte) and the processor's
// share of it.
//
//   bench_transaction_view [--baud RATE]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "bench_cpu.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "link/frame.h"
#include "logview/frm_transaction_history.h"
#include "logview/transaction_items.h"
#include "sim_files.h"
#include "ui/grid.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kPoints = 100;
constexpr std::uint8_t kPointReadOpcode = 167;
constexpr int kReplyLimit = 240;
constexpr std::uint8_t kTransactionOpcode = 206;

int requestsOf(const QList<QByteArray>& requests, std::uint8_t opcode) {
  int n = 0;
  for (const QByteArray& r : requests)
    if (r.size() > frame::kPosOpcode && static_cast<std::uint8_t>(r[frame::kPosOpcode]) == opcode) ++n;
  return n;
}

QByteArray floatItem(float v) {
  char b[4];
  std::memcpy(b, &v, 4);
  return QByteArray(1, 7) + QByteArray(b, 4);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_transaction_view");
  const int baud = bench::baudArgument(qapp.arguments(), 9600, "bench_transaction_view");
  if (baud <= 0) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  kivsim::DeviceFiles files;
  QByteArray items;
  for (int slot = 1; slot <= kPoints; ++slot) items += floatItem(static_cast<float>(slot) * 1.25f);
  bench::PersonaDevice device;
  if (!device.start("bench_transaction_view", sandbox.databases, baud, QStringLiteral("960l-transactions-1.30"),
                    [&](kivsim::Device& d, kivsim::PointStore& store) {
                      for (int slot = 1; slot <= kPoints; ++slot) {
                        store.setValue(145, 0, 2 * slot, QByteArray("Point ") + QByteArray::number(slot));
                        store.setValue(145, 0, 2 * slot + 1, QByteArray("\x67\x00\x0e", 3));
                      }
                      files.setTransaction(0, 1, items, 1709625600u);
                      kivsim::installFileHandlers(d, files);
                    }))
    return 1;

  // The fewest whole-point reads: the parameters' bytes in replies of at most 240.
  int bytes = 0;
  for (int p = 0; p <= 201; ++p) bytes += p == 0 ? 1 : p == 1 ? 20 : p % 2 == 0 ? 10 : 3;
  const int fewestReads = (bytes + kReplyLimit - 1) / kReplyLimit;
  const int fewestBlocks = (static_cast<int>(items.size()) + kivsim::DeviceFiles::kMostTransactionBlock - 1) /
                           kivsim::DeviceFiles::kMostTransactionBlock;

  auto* viewer = new frmTransactionHistory();
  viewer->mParentView = device.online.view;
  device.clearRequests();
  bench::CpuClock t;
  t.start();
  const bool shown = viewer->DisplayTransactionHistoryFromDevice(transactionread::keyText({0, 1, 1709625600u}));
  const double seconds = t.wallSeconds();
  const double cpu = t.cpuPercent();
  const double wire = device.wireSeconds(kBitsPerByte);
  const QList<QByteArray> requests = device.requests();
  const int reads = requestsOf(requests, kPointReadOpcode);
  const int blocks = requestsOf(requests, kTransactionOpcode);
  const bool filled = shown && viewer->grid().Rows() == kPoints + 1 &&
                      viewer->grid().TextMatrix(kPoints, 2) == QStringLiteral("125");
  std::printf("device: Kiv960L, a transaction of %d points (%d bytes of items, %d baud)\n", kPoints,
              static_cast<int>(items.size()), baud);
  std::printf("point list: whole-point reads %d (fewest %d), block reads %d (fewest %d); all requests %d "
              "(with the device header's); grid %s\n",
              reads, fewestReads, blocks, fewestBlocks, static_cast<int>(requests.size()), filled ? "filled" : "NOT FILLED");
  std::printf("taken %.3f s, wire %.3f s, ratio %.3f, processor %.1f %% of the time taken\n", seconds, wire,
              wire > 0 ? seconds / wire : 0.0, cpu);
  std::printf("goals: requests at the fewest, ratio within 1.05, processor at most 5 %%\n");
  sandbox.printMessages();
  viewer->Unload();
  device.stop();
  return filled && reads == fewestReads && blocks == fewestBlocks ? 0 : 1;
}
