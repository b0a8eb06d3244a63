// The user display benchmarks' common steps: a simulated Kiv960 started
// with the program's databases and the display file function's access, the
// parameters of its analog inputs a display binds, and a display image
// opened in the display window of a main area through its registry entry,
// as the program opens a display file.
#pragma once

#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/program_session.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "dictionary/db_support.h"
#include "displays/displays_windows.h"
#include "displays/frm_display_960.h"
#include "shell/mdi_vantrel.h"
#include "shell/program_globals.h"
#include "shell/screen_forms.h"
#include "views/views.h"

namespace bench {

inline constexpr qint16 kAnalogInputType = 103;

struct BoundParameter {
  qint16 point;  // from 1
  qint16 parameter;
  int bytes;
};

// The device at `baud` on the sandbox's copies of the databases, the user
// allowed every display file function; false (said) when it did not start.
inline bool startDisplayDevice(const char* name, Sandbox& sandbox, int baud, PersonaDevice& device) {
  constexpr qint16 kDisplayFileFunction = 56;
  if (!QDir().mkpath(sandbox.databases) ||
      !copyDatabases(name, sandbox.databases, kDeviceDatabases + QStringList{QStringLiteral("display.mdb")}))
    return false;
  if (!device.start(name, sandbox.databases, baud, QStringLiteral("960"))) return false;
  ProgramFiles::setPaths(sandbox.databases);
  app::session().setScreenAccess(0, kDisplayFileFunction, 0);
  app::session().setScreenAccess(1, kDisplayFileFunction, 0);
  return true;
}

// Parameters 0 to `perInput` - 1 of the first `inputs` analog inputs; false
// (said) when the dictionary lacks one.
inline bool analogInputParameters(const char* name, const std::shared_ptr<clsView>& view, int inputs, int perInput,
                                  std::vector<BoundParameter>& bound) {
  for (qint16 point = 1; point <= inputs; ++point)
    for (qint16 parameter = 0; parameter < perInput; ++parameter) {
      QString type;
      qint16 length = 0;
      if (!DbSupport::GetParameterDataDef(view->ConfigData(), kAnalogInputType, parameter, type, length)) {
        std::fprintf(stderr, "%s: the dictionary lacks %d.%d\n", name, kAnalogInputType, parameter);
        return false;
      }
      bound.push_back({point, parameter, length});
    }
  return true;
}

// Writes the image to the sandbox and opens it in the main area through
// the registry, the window made active; null (said) when it did not open.
inline frmDisplay960* openDisplayImage(const char* name, Sandbox& sandbox, const std::shared_ptr<clsView>& view,
                                       const QByteArray& image, QMainWindow& main, ScreenFormRegistry& registry) {
  const QString file = sandbox.file(QStringLiteral("display.dsp"));
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(image) <= 0) return nullptr;
  out.close();
  auto* area = new QMdiArea;
  main.setCentralWidget(area);
  main.resize(1400, 900);
  main.show();
  registerDisplaysWindows(registry);
  if (!registry.openUserDisplayFile(view, file, 1)) {
    std::fprintf(stderr, "%s: the display did not open\n", name);
    sandbox.printMessages(stderr);
    return nullptr;
  }
  frmDisplay960* window = nullptr;
  for (QMdiSubWindow* w : area->subWindowList())
    if (auto* f = dynamic_cast<frmDisplay960*>(w->widget())) window = f;
  if (window)
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) area->setActiveSubWindow(sub);
  return window;
}

// Writes the image to the sandbox and opens it in the program's main window
// through the window's own registry, the display made the active child
// window; null (said) when it did not open.
inline frmDisplay960* openDisplayImage(const char* name, Sandbox& sandbox, const std::shared_ptr<clsView>& view,
                                       const QByteArray& image, mdiVantrel& main) {
  const QString file = sandbox.file(QStringLiteral("display.dsp"));
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(image) <= 0) return nullptr;
  out.close();
  main.resize(1400, 900);
  main.show();
  if (!main.registry().openUserDisplayFile(view, file, 1)) {
    std::fprintf(stderr, "%s: the display did not open\n", name);
    sandbox.printMessages(stderr);
    return nullptr;
  }
  QMdiArea* area = main.mdiArea();
  frmDisplay960* window = nullptr;
  for (QMdiSubWindow* w : area->subWindowList())
    if (auto* f = dynamic_cast<frmDisplay960*>(w->widget())) window = f;
  if (window)
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) area->setActiveSubWindow(sub);
  return window;
}

}  // namespace bench
