// KIV > Collect Data on the program's main window, as a person collects a
// whole site into a new file: every meter selected, "Save to new file"
// picked, the file named in the file box, Collect, then Close. For the test
// programs that open the program window (program_window_fixture.h).
#pragma once

#include <QStringList>
#include <QTimer>

#include "collect/frm_collect_kiv_data.h"
#include "common/press.h"
#include "common/settle.h"
#include "shell/mdi_vantrel.h"
#include "ui/form_registry.h"
#include "ui/interaction.h"

namespace testcollect {

struct Collected {
  bool shown = false;      // the collection window came up
  bool collected = false;  // its result
  QStringList boxes;       // the message boxes shown meanwhile (then cleared)
};

inline Collected collectEveryMeter(mdiVantrel& window, ui::ScriptedInteraction& messages, const QString& file) {
  Collected out;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* f = ui::loadedFormAs<frmCollectKivData>(QStringLiteral("frmCollectKivData"));
    if (!f || !f->isVisible()) return;
    poll.stop();
    out.shown = true;
    testui::press(*f, frmCollectKivData::kSelectAll);
    testui::pick(*f, frmCollectKivData::kSaveNew);
    messages.queueFileName(file);
    testui::press(*f, frmCollectKivData::kBrowse);
    testui::press(*f, frmCollectKivData::kCollect);
    out.collected = f->lastResult();
    testui::press(*f, frmCollectKivData::kClose);
  });
  poll.start();
  window.menu(QStringLiteral("mnuKiv")).raiseClick(4);
  testwait::settle();
  out.boxes = messages.texts();
  messages.clear();
  return out;
}

}  // namespace testcollect
