// Keypad display benchmark: a simulated Kiv960 holding a large keypad display
// (the flagship site's menus and screens copied under 40 menus of their own),
// throttled to a serial line rate over a real pseudo-terminal; the keypad
// display editor opened on it reads the display (Read Device) and writes it
// back (Download). For each it prints the requests against the fewest (a
// read: one a piece the device sends; a write: one a 234 bytes), the time
// taken against the wire time of the frames exchanged (10 bits a byte) and
// the processor's share of the time taken. Goals: requests equal to the
// fewest, the ratio at most 1.05, the processor at most 5 %.
//
//   bench_keypad_display [--baud RATE]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <cstdio>

#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "displays/keypad_editor.h"
#include "displays/keypad_image.h"
#include "link/frame.h"
#include "shell/program_globals.h"
#include "sim_displays.h"
#include "sim_keypad_personas.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kCopies = 40;
constexpr int kWritePiece = 234;
constexpr int kButtonReadDevice = 1, kButtonDownload = 3;

// The site's display with its menus and user screens copied under menus of their own.
QByteArray largeImage() {
  using keypad::NodeKind;
  const keypad::ParsedImage site = keypad::parseDisplayImage(kivsim::keypadSiteImage());
  keypad::DisplayImage image = site.image;
  for (int k = 1; k <= kCopies; ++k) {
    const QString menu = QStringLiteral("/Bench %1").arg(k);
    keypad::ImageRecord top;
    top.objectType = static_cast<quint16>(NodeKind::Menu);
    top.path = menu;
    image.records.push_back(top);
    for (const keypad::ImageRecord& r : site.image.records) {
      if (r.objectType != static_cast<quint16>(NodeKind::Menu) &&
          r.objectType != static_cast<quint16>(NodeKind::UserScreen))
        continue;
      keypad::ImageRecord copy = r;
      copy.path = menu + r.path;
      image.records.push_back(copy);
    }
  }
  return keypad::encodeDisplayImage(image);
}

struct Measure {
  int requests = 0;
  double seconds = 0, wire = 0, processor = 0;
};

// Runs one editor command and measures the requests it made.
Measure measure(bench::PersonaDevice& device, frmKeypadDisplayEditor& editor, int button) {
  device.clearRequests();
  bench::CpuClock t;
  t.start();
  editor.cmdButton_Click(button);
  Measure m;
  m.seconds = t.wallSeconds();
  m.processor = t.cpuPercent();
  m.wire = device.wireSeconds(kBitsPerByte);
  for (const QByteArray& r : device.requests())
    if (r.size() > frame::kPosOpcode && static_cast<std::uint8_t>(r[frame::kPosOpcode]) == 201) ++m.requests;
  return m;
}

void print(const char* what, const Measure& m, int fewest, int baud) {
  std::printf("%s: %d requests, fewest %d; taken %.3f s, wire %.3f s, ratio %.3f (goal at most 1.05), processor "
              "%.1f %% (goal at most 5 %%; %d baud)\n",
              what, m.requests, fewest, m.seconds, m.wire, m.wire > 0 ? m.seconds / m.wire : 0.0, m.processor, baud);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_keypad_display");
  const int baud = bench::baudArgument(qapp.arguments(), 9600, "bench_keypad_display");
  if (baud <= 0) return 2;
  if (!sandbox.copyDeviceDatabases() ||
      !bench::copyDatabases("bench_keypad_display", sandbox.databases, {QStringLiteral("display.mdb")}))
    return 1;
  ProgramFiles::setPaths(sandbox.databases);
  const QByteArray image = largeImage();
  kivsim::KeypadDisplay keypad;
  bench::PersonaDevice device;
  if (!device.start("bench_keypad_display", sandbox.databases, baud, QStringLiteral("keypad-960-3.30"),
                    [&](kivsim::Device& d, kivsim::PointStore&) {
                      keypad.setDefinition(image);
                      kivsim::installDisplayHandlers(d, keypad);
                    }))
    return 1;

  bool allGood = true;
  {
    frmKeypadDisplayEditor* editor = frmKeypadDisplayEditor::shared();
    ui::FormRef<frmKeypadDisplayEditor> ref(editor);
    editor->mParentView = device.online.view;
    editor->Setup();
    std::printf("keypad display of %lld bytes, Kiv960 3.30 (%d baud)\n", static_cast<long long>(image.size()), baud);

    const Measure read = measure(device, *editor, kButtonReadDevice);
    int pieces = 0;
    device.simThread.call([&] { pieces = keypad.requests(); });
    const int readFewest = static_cast<int>((image.size() + kivsim::KeypadDisplay::kMaxPiece - 1) /
                                            kivsim::KeypadDisplay::kMaxPiece);
    const std::optional<QByteArray> held = keypad::DisplayImageBytes(editor->model());
    const bool same = held && *held == image;
    print(same ? "Read Device, the display read whole" : "Read Device, NOT READ AS THE DEVICE HOLDS IT", read,
          readFewest, baud);

    device.simThread.call([&] { keypad.setDefinition(QByteArray()); });
    const Measure write = measure(device, *editor, kButtonDownload);
    QByteArray written;
    device.simThread.call([&] { written = keypad.definition(); });
    const int writeFewest = static_cast<int>((image.size() + kWritePiece - 1) / kWritePiece);
    print(written == image ? "Download, the display written whole" : "Download, NOT WRITTEN AS READ", write,
          writeFewest, baud);
    allGood = same && written == image && pieces == readFewest && read.requests == readFewest &&
              write.requests == writeFewest;
    if (ref) {
      editor->model().mDataChanged = false;
      editor->Unload();
    }
  }
  sandbox.printMessages();
  device.stop();
  return allGood ? 0 : 1;
}
