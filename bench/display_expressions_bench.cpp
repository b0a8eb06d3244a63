// User display expressions benchmark: a simulated Kiv960 over a real
// pseudo-terminal, and a display file of 300 objects opened on its view by
// the display window's own opener: 100 text boxes each bound to a parameter
// of the analog inputs, 100 labels whose Expression reads bound parameters
// through TLP, IIF and Bit, and 100 labels whose Expression is a function
// with a loop over them. It times one whole evaluation of the display's
// expressions (Visible, Enabled and Expression of every object) and counts
// the device requests it makes; goals: at most 3 ms, no request (every
// parameter read is bound, so the values read answer it). Then it opens
// hostile displays in the same window, as File > Open does (scripts of
// endless work, of gigabytes, of deep recursion, one alone and as many as 64
// KB of display file holds; long texts searched for in long texts that
// repeat, two long texts compared, the display's own functions called
// endlessly, parameters no object binds read from the device until the
// evaluation's reads run out), and times each open's processor time;
// goal: each ends within 2 s, the slowest reported against it (a run that
// misses it fails).
//
//   bench_display_expressions [--baud RATE] [--seconds N]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <memory>

#include "app/clock.h"
#include "app/program_options.h"
#include "app/program_session.h"
#include "bench_cpu.h"
#include "bench_display_window.h"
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

constexpr int kInputs = 4;
constexpr int kParametersPerInput = 25;
constexpr qint16 kAnalogInput = bench::kAnalogInputType;

using Bound = bench::BoundParameter;

constexpr int kRounds = 20;
constexpr double kGoalMs = 3;
constexpr double kHostileGoalSeconds = 2;

void addObject(UserDisplayDocument& doc, const QString& kind, int left, int top, const QString& tag,
               const QString& expression) {
  const int n = doc.mObjectCount;
  DisplayObjectRecord& o = doc.objectAt(n);
  o = DisplayObjectRecord{};
  o.ObjectNumber = static_cast<qint16>(n);
  o.ControlName = kind;
  o.ControlIndex = doc.loadNextControl(o.ControlName);
  o.ContainerKey = ObjectKey(displayctl::kCanvas, 0);
  o.Left = left, o.Top = top, o.Width = 2400, o.Height = 285;
  doc.fillProperties(o, [](const QString&) { return std::optional<QString>(); });
  o.Tag = tag;
  if (!expression.isEmpty()) o.Values.set(QStringLiteral("Expression"), expression);
  doc.mObjectIds.insert(o.key(), n);
  ++doc.mObjectCount;
}

// The display: a text box per parameter, then two labels for each reading it.
QByteArray displayOf(const std::vector<Bound>& bound) {
  UserDisplayDocument doc(DisplayCatalogue::LoadObjectPropertyDefs(app::files().displayDbFile()));
  doc.mDisplayName = QStringLiteral("Expressions");
  int k = 0;
  for (const Bound& b : bound) {
    const int column = k / 20, row = k % 20;
    const QString tlp = QStringLiteral("%1, %2, %3").arg(kAnalogInput).arg(b.point).arg(b.parameter);
    addObject(doc, QStringLiteral("TextBox"), 200 + 6400 * column, 200 + 400 * row,
              QStringLiteral("%1.%2L%3").arg(kAnalogInput).arg(b.parameter).arg(b.point), QString());
    addObject(doc, QStringLiteral("Label"), 2700 + 6400 * column, 200 + 400 * row, QString(),
              QStringLiteral("IIF(Bit(0, TLP(%1)), \"set\", \"clear\") & \" \" & TLP(%1)").arg(tlp));
    addObject(doc, QStringLiteral("Label"), 5200 + 6400 * column, 200 + 400 * row, QString(),
              QStringLiteral("Function Sum()\r\n  Dim i, t\r\n  For i = 0 To 4\r\n    t = t & Left(TLP(%1, %2, i), 2)\r\n"
                             "  Next\r\n  Sum = t\r\nEnd Function")
                  .arg(kAnalogInput)
                  .arg(b.point));
    ++k;
  }
  DisplayDeviceFacts facts;
  facts.kivType = 6;
  return WriteDisplay2(doc, doc.mFormType, facts, QStringLiteral("3.30"), 0);
}

// Hostile functions as a display file may hold them.
struct Hostile {
  const char* what;
  const char* code;
};
const Hostile kHostile[] = {
    {"Replace a million times on a doubled text",
     "Function F()\r\n  s = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n  Next\r\n  For i = 1 To 1000000\r\n"
     "    F = Replace(s, \" \", \"x\")\r\n  Next\r\nEnd Function"},
    {"four-million-character texts in 100,001 cells",
     "Function F()\r\n  Dim a(100000)\r\n  s = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n  Next\r\n"
     "  For i = 0 To 100000\r\n    a(i) = s & i\r\n  Next\r\nEnd Function"},
    {"an endless loop", "Function F()\r\n  Do\r\n    x = x + 1\r\n  Loop\r\nEnd Function"},
    {"InStr over a long text, endlessly",
     "Function F()\r\n  s = Space(65535)\r\n  Do\r\n    n = InStr(s, \"x\")\r\n  Loop\r\nEnd Function"},
    {"Split into a million parts, endlessly",
     "Function F()\r\n  s = Replace(Space(65535), \" \", \",,,,,,,,,,,,,,,\")\r\n  Do\r\n    p = Split(s, \",\")\r\n  Loop\r\nEnd Function"},
    {"arrays of a million copied, endlessly", "Function F()\r\n  Dim a(999999)\r\n  Do\r\n    b = a\r\n  Loop\r\nEnd Function"},
    {"ReDim of a million, endlessly", "Function F()\r\n  Do\r\n    ReDim a(999999)\r\n  Loop\r\nEnd Function"},
    {"long texts held by a deep recursion",
     "Function F()\r\n  F = G(0)\r\nEnd Function\r\nFunction G(n)\r\n  G = Replace(Space(2000), \" \", Space(2000)) & G(n + 1)\r\nEnd Function"},
    // Searches for a long text in a long text that repeats, and comparisons
    // of two long texts that share no data: each call costs what it reads.
    {"one search for a long text (an expression)",
     "InStr(Replace(Space(2000), \" \", Space(2000)), \"x\" & Space(20000))"},
    {"InStr for a long text in a repeating one, endlessly",
     "Function F()\r\n  s = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n  Next\r\n  Do\r\n"
     "    F = InStr(s, \"x\" & Left(s, 20000))\r\n  Loop\r\nEnd Function"},
    {"Replace of a long text in a repeating one, endlessly",
     "Function F()\r\n  s = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n  Next\r\n  Do\r\n"
     "    F = Replace(s, \"x\" & Left(s, 5000), \"y\")\r\n  Loop\r\nEnd Function"},
    {"Split at a long text in a repeating one, endlessly",
     "Function F()\r\n  s = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n  Next\r\n  Do\r\n"
     "    p = Split(s, Left(s, 20000) & \"x\")\r\n  Loop\r\nEnd Function"},
    {"Select Case over two distinct long texts, endlessly",
     "Function F()\r\n  s = Space(60000)\r\n  t = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n    t = t & t\r\n"
     "  Next\r\n  t = Left(t, Len(t) - 1) & \"x\"\r\n  Do\r\n    Select Case s\r\n"
     "      Case t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t\r\n        F = 1\r\n    End Select\r\n"
     "  Loop\r\nEnd Function"},
    {"comparisons of two distinct long texts, endlessly",
     "Function F()\r\n  s = Space(60000)\r\n  t = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n    t = t & t\r\n"
     "  Next\r\n  t = Left(t, Len(t) - 1) & \"x\"\r\n  Do\r\n    F = StrComp(s, t, 1) + (s < t) + (s = t)\r\n  Loop\r\n"
     "End Function"},
    {"Trim of a long text of spaces, endlessly",
     "Function F()\r\n  s = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n  Next\r\n  Do\r\n"
     "    F = Len(Trim(s & \"x\")) + Len(RTrim(\"x\" & s))\r\n  Loop\r\nEnd Function"},
    // The display's own functions, each paying for what it does: a long
    // list chosen from, a dictionary query, a tag taken apart, bits and
    // choices of long texts, parameters read through the view.
    {"Choose over a four-million-character list, endlessly",
     "Function F()\r\n  s = Replace(Space(65535), \" \", \"a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,\")\r\n"
     "  Do\r\n    F = Choose(0, s)\r\n  Loop\r\nEnd Function"},
    {"Choose of the last entries of a long list, endlessly",
     "Function F()\r\n  s = Replace(Space(65535), \" \", \"a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,\")\r\n"
     "  Do\r\n    F = Choose(2000000, s)\r\n  Loop\r\nEnd Function"},
    {"ActiveAlarms, endlessly", "Function F()\r\n  Do\r\n    F = ActiveAlarms(103, 5, 255)\r\n  Loop\r\nEnd Function"},
    {"MeterHistory, endlessly", "Function F()\r\n  Do\r\n    F = MeterHistory(\"103.3L1\")\r\n  Loop\r\nEnd Function"},
    {"Bit and IIF of a long text, endlessly",
     "Function F()\r\n  s = Space(65535)\r\n  Do\r\n    F = IIF(Bit(3, 8), s, \"\") & Bit(1, 2)\r\n  Loop\r\nEnd Function"},
    {"TLP over many parameters, endlessly",
     "Function F()\r\n  Do\r\n    i = i + 1\r\n    F = TLP(103, i Mod 4, i Mod 40)\r\n  Loop\r\nEnd Function"},
    // Parameters no object binds, each a read of the device the line waits
    // for: one evaluation makes as many as its reads allow, then stops.
    {"TLP over thousands of distinct parameters, endlessly",
     "Function F()\r\n  Do\r\n    i = i + 1\r\n    F = TLP(103, 12 + (i \\ 256) Mod 8, i Mod 256)\r\n  Loop\r\nEnd Function"},
    {"deep expressions in deep recursion",
     "Function F()\r\n  F = G(150)\r\nEnd Function\r\nFunction G(n)\r\n  If n > 0 Then G = G(n - 1) + 1 + 1 + 1 + 1 + 1 + 1 + 1"
     " + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1\r\n"
     "End Function"},
};

// A display of labels, each with the hostile function as its Expression:
// one, or as many as a display file of 64 KB holds.
QByteArray hostileDisplay(const Hostile& h, bool filled) {
  UserDisplayDocument doc(DisplayCatalogue::LoadObjectPropertyDefs(app::files().displayDbFile()));
  doc.mDisplayName = QStringLiteral("Hostile");
  DisplayDeviceFacts facts;
  facts.kivType = 6;
  QByteArray image;
  for (int k = 0;; ++k) {
    addObject(doc, QStringLiteral("Label"), 200 + 2500 * (k % 12), 200 + 300 * (k / 12), QString(), QString::fromLatin1(h.code));
    const QByteArray next = WriteDisplay2(doc, doc.mFormType, facts, QStringLiteral("3.30"), 0);
    if (next.size() > 64 * 1024 || (!filled && k > 0)) break;
    image = next;
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_display_expressions");

  int baud = 9600;
  int seconds = 20;
  if (!bench::readScanArguments(qapp.arguments(), "bench_display_expressions", baud, seconds)) return 2;
  bench::PersonaDevice device;
  if (!bench::startDisplayDevice("bench_display_expressions", sandbox, baud, device)) return 1;
  const std::shared_ptr<clsView> view = device.online.view;
  std::vector<Bound> bound;
  if (!bench::analogInputParameters("bench_display_expressions", view, kInputs, kParametersPerInput, bound)) return 1;
  // The window opens in the program's main area, through its registry entry.
  QMainWindow main;
  ScreenFormRegistry registry;
  frmDisplay960* window = bench::openDisplayImage("bench_display_expressions", sandbox, view, displayOf(bound), main, registry);
  if (!window) return 1;

  // Whole evaluations, as each Update and tick makes one.
  app::waitForEvents(200);
  device.clearRequests();
  std::vector<double> times;
  bool ok = true;
  bench::CpuClock rounds;
  rounds.start();
  for (int i = 0; i < kRounds; ++i) {
    bench::CpuClock round;
    round.start();
    ok = window->EvaluateExpression(false) && ok;
    times.push_back(round.wallSeconds() * 1000);
  }
  // The processor time of all rounds together: one round is shorter than
  // the clock's tick.
  const double cpuPerRound = rounds.cpuSeconds() * 1000 / kRounds;
  const int requests = static_cast<int>(device.requests().size());
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  std::printf("device: Kiv960 3.30, a display of %d objects, %d of them bound (%d baud)\n",
              static_cast<int>(bound.size()) * 3, static_cast<int>(bound.size()), baud);
  std::printf("one evaluation: median %.2f ms, slowest %.2f ms of %d (processor %.2f ms a round); %d device requests\n",
              median, times.back(), kRounds, cpuPerRound, requests);
  std::printf("goals: at most %.0f ms, no request\n", kGoalMs);
  sandbox.printMessages();

  // The hostile displays, opened over the display shown as File > Open opens one.
  double worst = 0;
  std::string slowest;
  for (const Hostile& h : kHostile) {
    for (const bool filled : {false, true}) {
      const QByteArray image = hostileDisplay(h, filled);
      const QString file = sandbox.file(QStringLiteral("hostile.dsp"));
      QFile out(file);
      if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(image) != image.size()) return 1;
      out.close();
      window->mDisplayChanged() = false;
      sandbox.messages->clear();
      bench::CpuClock open;
      open.start();
      const bool shown = window->ViewDisplayFromFile(file, 1);
      const double seconds = open.cpuSeconds();
      if (seconds > worst) {
        worst = seconds;
        slowest = std::string(h.what) + (filled ? ", filled" : ", alone");
      }
      std::printf("hostile: %-45s %s (%5d bytes): %s, %.2f s of processor\n", h.what, filled ? "filled" : "alone ",
                  static_cast<int>(image.size()), shown ? "shown" : "NOT SHOWN", seconds);
      ok = ok && shown;
      for (const QString& m : sandbox.messages->texts()) std::printf("  message: %s\n", qPrintable(m.simplified()));
    }
  }
  const bool met = worst <= kHostileGoalSeconds;
  std::printf("hostile displays: slowest %.2f s of processor (%s); goal: each within %.0f s: %s\n", worst,
              slowest.c_str(), kHostileGoalSeconds, met ? "met" : "MISSED");
  ok = ok && met;
  window->mDisplayChanged() = false;
  window->Unload();
  device.stop();
  return ok ? 0 : 1;
}
