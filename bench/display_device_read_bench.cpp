// Device display benchmark: a simulated Kiv960 throttled to a serial line
// rate over a real pseudo-terminal holds a display of captions of about
// 20,000 bytes in a slot; the program's main window opens that display from
// the device through the display window's opener, as the user-display menu
// does. It prints the display reads made against the fewest that carry the
// image in the pieces the device sends, the opening's time against the wire
// time of every frame exchanged (10 bits a byte) and the program's processor
// share of the time taken. Goals: reads at the fewest, the ratio at most
// 1.05, the processor at most 10 %.
//
//   bench_display_device_read [--baud RATE] [--persona NAME]
//
// With a persona named, the device is that persona's and every user display
// of the user's own that it holds whole is opened from the device in turn,
// its reads against the fewest.
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <map>
#include <QDir>
#include <cstdio>
#include <memory>

#include "app/program_files.h"
#include "app/program_session.h"
#include "bench_cpu.h"
#include "bench_display_window.h"
#include "composition/composition.h"
#include "displays/display_catalogue.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_document.h"
#include "displays/user_display_file.h"
#include "link/frame.h"
#include "shell/mdi_vantrel.h"
#include "shell/program_globals.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr qint16 kDeviceDisplayFunction = 68;
constexpr int kSlot = 3;
constexpr int kCaptions = 360;
// The most image bytes one display reply carries (the device's piece).
constexpr int kPiece = 231;
constexpr std::uint8_t kUserDataOpcode = 100;
constexpr std::uint8_t kDisplayReadKind = 6;

// A display of captions in columns, each naming its place, as the editor lays them out.
QByteArray captionsDisplay() {
  UserDisplayDocument doc(DisplayCatalogue::LoadObjectPropertyDefs(app::files().displayDbFile()));
  doc.mDisplayName = QStringLiteral("Captions");
  for (int k = 0; k < kCaptions; ++k) {
    const int n = doc.mObjectCount;
    DisplayObjectRecord& o = doc.objectAt(n);
    o = DisplayObjectRecord{};
    o.ObjectNumber = static_cast<qint16>(n);
    o.ControlName = QStringLiteral("Label");
    o.ControlIndex = doc.loadNextControl(o.ControlName);
    o.ContainerKey = ObjectKey(displayctl::kCanvas, 0);
    const int column = k / 40, row = k % 40;
    o.Left = 120 + 2700 * column, o.Top = 120 + 300 * row, o.Width = 2600, o.Height = 285;
    doc.fillProperties(o, [](const QString&) { return std::optional<QString>(); });
    o.ObjectText = QStringLiteral("Caption %1 of column %2, row %3").arg(k + 1).arg(column + 1).arg(row + 1);
    o.Values.set(QStringLiteral("Caption"), o.ObjectText);
    doc.mObjectIds.insert(o.key(), n);
    ++doc.mObjectCount;
  }
  DisplayDeviceFacts facts;
  facts.kivType = 6;
  return WriteDisplay2(doc, doc.mFormType, facts, QStringLiteral("3.30"), 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  const char* name = "bench_display_device_read";
  bench::Sandbox sandbox(name);
  const int baud = bench::baudArgument(qapp.arguments(), 9600, name);
  if (baud <= 0) return 2;
  QString persona;
  const QStringList args = qapp.arguments();
  for (int i = 1; i + 1 < args.size(); ++i)
    if (args[i] == QLatin1String("--persona")) persona = args[i + 1];
  if (!persona.isEmpty() && !kivsim::namedPersona(persona)) {
    std::fprintf(stderr, "usage: %s [--baud RATE] [--persona NAME]\n", name);
    return 2;
  }
  // A persona's displays may belong to its user programs, whose database the program reads them by.
  QStringList databases =
      bench::kDeviceDatabases + QStringList{QStringLiteral("display.mdb"), QStringLiteral("vantrel_security.mdb")};
  if (!persona.isEmpty()) databases << QStringLiteral("kiv_user_program.mdb");
  if (!QDir().mkpath(sandbox.databases) || !bench::copyDatabases(name, sandbox.databases, databases)) return 1;
  ProgramFiles::setPaths(sandbox.databases);
  bench::PersonaDevice device;
  if (!device.start(name, sandbox.databases, baud, persona.isEmpty() ? QStringLiteral("960-user-displays") : persona))
    return 1;
  // The displays opened, by slot, with their images.
  std::map<int, QByteArray> opened;
  int piece = kPiece;
  if (persona.isEmpty()) {
    const QByteArray image = captionsDisplay();
    device.simThread.call([&] { device.userData.setDisplayHead(kSlot, image); });
    opened[kSlot] = image;
  } else {
    // The user's own displays that the persona holds whole (not a head alone).
    const kivsim::Persona held = *kivsim::namedPersona(persona);
    device.simThread.call([&] {
      piece = device.userData.chunkSize();
      for (const auto& [slot, display] : held.displays)
        if (display.type == 254 && device.userData.displayKind(slot) == 254 && !display.image.isEmpty())
          opened[slot] = display.image;
    });
  }
  app::session().setScreenAccess(0, kDeviceDisplayFunction, 0);
  app::session().setScreenAccess(1, kDeviceDisplayFunction, 0);
  // The window opens in the program's main window, through its registry entry.
  composition::installMainWindowServices();
  try {
    gcnSecurityDB().open(QDir(sandbox.databases).filePath(QStringLiteral("vantrel_security.mdb")));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: the security database did not open: %s\n", name, e.what());
    return 1;
  }
  auto main = std::make_unique<mdiVantrel>();
  main->onEnd = [] {};
  composition::registerFeatureWindows(*main);
  main->resize(1400, 900);
  main->show();
  app::waitForEvents(200);

  bool all = true;
  for (const auto& [slot, image] : opened) {
    device.clearRequests();
    bench::CpuClock t;
    t.start();
    // The tree's "Display #n" and View > Display > From Device n read slot n - 1: a person opens the
    // display in a slot by the number one above it, and cannot ask for a display 0.
    const int displayNumber = slot + 1;
    const bool shown = main->registry().openUserDisplay(2, device.online.view, displayNumber, 1);
    const double seconds = t.wallSeconds();
    const double processor = t.cpuPercent();
    const double wire = device.wireSeconds(kBitsPerByte);
    int reads = 0;
    for (const QByteArray& r : device.requests())
      if (r.size() > frame::kPosData && static_cast<std::uint8_t>(r[frame::kPosOpcode]) == kUserDataOpcode &&
          static_cast<std::uint8_t>(r[frame::kPosData]) == kDisplayReadKind)
        ++reads;
    const int fewest = (static_cast<int>(image.size()) + piece - 1) / piece;
    if (persona.isEmpty())
      std::printf("device: Kiv960 3.30, display %d (slot %d) of %d captions, %d bytes (%d baud)\n", displayNumber, slot,
                  kCaptions,
                  static_cast<int>(image.size()), baud);
    else
      std::printf("device: persona %s, display %d (slot %d), %d bytes (%d baud)\n", qPrintable(persona), displayNumber,
                  slot,
                  static_cast<int>(image.size()), baud);
    std::printf("opened from the device%s: %d display reads, fewest %d; %d requests in all; taken %.3f s, wire %.3f s, "
                "ratio %.3f (goal at most 1.05), processor %.1f %% (goal at most 10 %%)\n",
                shown ? "" : " (NOT SHOWN)", reads, fewest, static_cast<int>(device.requests().size()), seconds, wire,
                wire > 0 ? seconds / wire : 0.0, processor);
    all = all && shown && reads == fewest;
    for (QMdiSubWindow* w : main->mdiArea()->subWindowList())
      if (auto* f = dynamic_cast<frmDisplay960*>(w->widget())) f->Unload();
    app::waitForEvents(50);
  }
  sandbox.printMessages();
  device.stop();
  return all ? 0 : 1;
}
