// User display auto scan benchmark: a simulated Kiv960 throttled to a serial
// line rate over a real pseudo-terminal; a display file of 40 text boxes, each
// bound to a parameter of the analog inputs, opened on the device's view in
// the program's main window by the display window's own opener and left to
// scan at the auto-scan option's interval as the active child window. It prints the requests one tick makes against the fewest that
// can carry its replies, a tick's time against the wire time of its frames,
// and the program's processor share over the run, most of which is spent
// waiting for the wire and the timer; goals: requests at the minimum, a tick
// within 1.05 of its wire time, a processor share of at most 10 %.
//
//   bench_display_scan [--baud RATE] [--seconds N]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstdio>
#include <memory>

#include "app/clock.h"
#include "app/program_options.h"
#include "app/program_session.h"
#include "bench_cpu.h"
#include "bench_display_window.h"
#include "composition/composition.h"
#include "shell/feature_context.h"
#include "dictionary/db_support.h"
#include "displays/display_catalogue.h"
#include "displays/displays_windows.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_document.h"
#include "displays/user_display_file.h"
#include "link/frame.h"
#include "shell/program_globals.h"
#include "shell/screen_forms.h"
#include "views/views.h"

namespace {

constexpr int kReadListOpcode = 180;
// The window's buttons: Update and Auto Scan.
constexpr int kUpdateButton = 3;
constexpr int kAutoScanButton = 12;
constexpr int kBitsPerByte = 10;
constexpr int kInputs = 4;
constexpr int kParametersPerInput = 10;
constexpr qint16 kAnalogInput = bench::kAnalogInputType;
// A reply frame holds at most this many bytes before its CRC: the head, the
// row count, then each row's TLP and value.
constexpr int kReplyRoom = frame::kFrameSize - 2;
constexpr int kReplyStart = frame::kHeaderSize + 1;

using Bound = bench::BoundParameter;

// The display's text boxes, one a parameter, as the editor lays them out.
QByteArray displayOf(const std::vector<Bound>& bound) {
  UserDisplayDocument doc(DisplayCatalogue::LoadObjectPropertyDefs(app::files().displayDbFile()));
  doc.mDisplayName = QStringLiteral("Inputs");
  for (const Bound& b : bound) {
    const int n = doc.mObjectCount;
    DisplayObjectRecord& o = doc.objectAt(n);
    o = DisplayObjectRecord{};
    o.ObjectNumber = static_cast<qint16>(n);
    o.ControlName = QStringLiteral("TextBox");
    o.ControlIndex = doc.loadNextControl(o.ControlName);
    o.ContainerKey = ObjectKey(displayctl::kCanvas, 0);
    const int column = (n - 1) / 10, row = (n - 1) % 10;
    o.Left = 200 + 2600 * column, o.Top = 200 + 400 * row, o.Width = 2400, o.Height = 285;
    doc.fillProperties(o, [](const QString&) { return std::optional<QString>(); });
    o.Tag = QStringLiteral("%1.%2L%3").arg(kAnalogInput).arg(b.parameter).arg(b.point);
    doc.mObjectIds.insert(o.key(), n);
    ++doc.mObjectCount;
  }
  DisplayDeviceFacts facts;
  facts.kivType = 6;
  return WriteDisplay2(doc, doc.mFormType, facts, QStringLiteral("3.30"), 0);
}

// The fewest read requests whose replies carry the rows in their order.
int minimumRequests(const std::vector<Bound>& bound) {
  int requests = 0, used = kReplyRoom;
  for (const Bound& b : bound) {
    if (used + 3 + b.bytes > kReplyRoom) {
      ++requests;
      used = kReplyStart;
    }
    used += 3 + b.bytes;
  }
  return requests;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_display_scan");

  int baud = 9600;
  int seconds = 20;
  if (!bench::readScanArguments(qapp.arguments(), "bench_display_scan", baud, seconds)) return 2;
  bench::PersonaDevice device;
  if (!bench::startDisplayDevice("bench_display_scan", sandbox, baud, device)) return 1;
  const std::shared_ptr<clsView> view = device.online.view;
  std::vector<Bound> bound;
  if (!bench::analogInputParameters("bench_display_scan", view, kInputs, kParametersPerInput, bound)) return 1;
  // The window opens in the program's main window, through its registry
  // entry; the composition's services answer which child window is active,
  // which the auto scan's tick asks before it reads.
  composition::installMainWindowServices();
  // The main window's menus follow the user's rights in the security database.
  if (!bench::copyDatabases("bench_display_scan", sandbox.databases, {QStringLiteral("vantrel_security.mdb")}))
    return 1;
  try {
    gcnSecurityDB().open(QDir(sandbox.databases).filePath(QStringLiteral("vantrel_security.mdb")));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_display_scan: the security database did not open: %s\n", e.what());
    return 1;
  }
  auto main = std::make_unique<mdiVantrel>();
  main->onEnd = [] {};
  composition::registerFeatureWindows(*main);
  frmDisplay960* window = bench::openDisplayImage("bench_display_scan", sandbox, view, displayOf(bound), *main);
  if (!window) return 1;

  // One tick alone: its requests and its time against its wire time.
  app::waitForEvents(200);
  device.clearRequests();
  bench::CpuClock tick;
  tick.start();
  window->cmdButton_Click(kUpdateButton);
  const double tickSeconds = tick.wallSeconds();
  const double tickWire = device.wireSeconds(kBitsPerByte);
  int tickRequests = 0;
  for (const QByteArray& r : device.requests())
    if (static_cast<std::uint8_t>(r[frame::kPosOpcode]) == kReadListOpcode) ++tickRequests;
  const int minimum = minimumRequests(bound);

  // Then the auto scan, left running as a person would leave it.
  device.clearRequests();
  bench::CpuClock run;
  run.start();
  window->cmdButton_Click(kAutoScanButton);
  app::waitUntil([] { return false; }, 1000LL * seconds);
  window->cmdButton_Click(kAutoScanButton);
  const double wall = run.wallSeconds();
  const double cpu = run.cpuPercent();
  int reads = 0;
  for (const QByteArray& r : device.requests())
    if (static_cast<std::uint8_t>(r[frame::kPosOpcode]) == kReadListOpcode) ++reads;

  const double ratio = tickWire > 0 ? tickSeconds / tickWire : 0;
  std::printf("device: Kiv960 3.30, a display of %d parameters scanned every %.0f ms for %d s (%d baud)\n",
              static_cast<int>(bound.size()), static_cast<double>(app::options().autoUpdateInterval()), seconds, baud);
  std::printf("one tick: %d requests, minimum %d; taken %.3f s, wire %.3f s, ratio %.3f\n", tickRequests, minimum,
              tickSeconds, tickWire, ratio);
  std::printf("auto scan: %d requests in %.3f s, wire %.3f s, processor %.1f %% of the time taken\n", reads, wall,
              device.wireSeconds(kBitsPerByte), cpu);
  std::printf("goals: requests at the minimum, ratio at most 1.05, processor at most 10 %%\n");
  sandbox.printMessages();
  window->mDisplayChanged() = false;
  window->Unload();
  device.stop();
  return tickRequests > 0 && reads > 0 ? 0 : 1;
}
