// File > Save Configuration as a person does it in a whole-program test.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFileInfo>
#include <QString>
#include <functional>

#include "app/timer.h"
#include "common/press.h"
#include "common/settle.h"
#include "shell/mdi_vantrel.h"
#include "transfer/frm_save_config.h"
#include "ui/interaction.h"
#include "ui/form_registry.h"

namespace programtest {

// Saves the active view's configuration to `file` (the save dialog answered
// with it) and closes the save window by its button once the save has
// ended; true when the file is there.
inline bool saveConfiguration(mdiVantrel& window, ui::ScriptedInteraction& messages, const QString& file) {
  messages.queueFileName(file);
  bool done = false;
  std::function<void()> watch = [&] {
    auto* form = ui::loadedFormAs<frmSaveConfig>(QStringLiteral("frmSaveConfig"));
    if (!form || form->busy() || form->statusColour() == QColor()) {
      app::singleShot(50, watch);
      return;
    }
    done = true;
    qobject_cast<QAbstractButton*>(form->control(QStringLiteral("cmdButton"), 1).widget())->click();
  };
  app::singleShot(0, watch);
  testui::choose(window.menu(QStringLiteral("mnuFile")), 6);
  testwait::settle(200);
  return done && QFileInfo::exists(file);
}

}  // namespace programtest
