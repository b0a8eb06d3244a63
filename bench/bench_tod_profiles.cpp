// Time-of-day profile download benchmark: a simulated district regulator
// ("lattor") throttled to a serial line rate (9600 by default) over a real
// pseudo-terminal takes both profiles of a ".tod" file by the download
// form's own writes (48 requests of opcode 88, 243 data bytes each). It
// prints the time taken against the wire time of the frames exchanged,
// goal at most 1.05, with the program thread's processor share.
//
//   bench_tod_profiles [--baud RATE]
#include <QApplication>
#include <QFile>
#include <cstdio>
#include <memory>

#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "devfiles/frm_download_tod_profile.h"
#include "devfiles/tod_profile_file.h"
#include "sim_tod_profiles.h"
#include "views/views.h"

namespace {
constexpr int kBitsPerByte = 10;
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_tod_profiles");
  int baud = 9600;
  const QStringList args = qapp.arguments();
  for (int i = 1; i + 1 < args.size(); ++i)
    if (args[i] == QLatin1String("--baud")) baud = args[++i].toInt();
  if (baud < 300) {
    std::fprintf(stderr, "usage: bench_tod_profiles [--baud RATE]\n");
    return 2;
  }
  if (!sandbox.copyDeviceDatabases()) return 1;
  auto profiles = std::make_shared<kivsim::TodProfiles>();
  bench::PersonaDevice device;
  if (!device.start("bench_tod_profiles", sandbox.databases, baud, QStringLiteral("lattor"),
                    [profiles](kivsim::Device& d, kivsim::PointStore&) { profiles->install(d); }))
    return 1;
  todfile::TodFile tod;
  for (int b = 0; b < 48; ++b)
    for (int i = 2; i < todfile::kHourBlockSize; ++i)
      tod.blocks[static_cast<std::size_t>(b)][static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((b + i) & 0xFF);
  const QString path = QDir(sandbox.databases).filePath(QStringLiteral("bench.tod"));
  {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return 1;
    out.write(todfile::fileBytes(tod));
  }
  auto* form = new frmDownloadTodProfile();
  form->mParentView = device.online.view;
  device.clearRequests();
  bench::CpuClock t;
  t.start();
  const bool done = form->DownloadTheFile(path, 3);
  const double wall = t.wallSeconds();
  const double cpu = t.cpuPercent();
  const double wire = device.wireSeconds(kBitsPerByte);
  std::size_t written = 0;
  device.simThread.call([&] { written = profiles->written.size(); });
  std::printf("device: lattor, both profiles at %d baud: %s, %zu hours written\n", baud, done ? "downloaded" : "FAILED",
              written);
  std::printf("taken %.3f s, wire %.3f s, ratio %.3f, processor %.1f %%\n", wall, wire, wire > 0 ? wall / wire : 0.0, cpu);
  std::printf("goal: at most 1.05 of the wire time\n");
  form->mParentView.reset();
  delete form;
  device.stop();
  sandbox.printMessages();
  return done ? 0 : 1;
}
