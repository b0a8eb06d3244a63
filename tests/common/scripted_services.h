// The user-facing services a test reads, installed fresh for it: the
// scripted interaction, which records every message, input box and modal
// form and answers from a queue (so a test reads exactly the texts the user
// would have seen), and a status bar that records every text of every
// panel. A fixture derives from it and calls installScriptedServices in its
// SetUp; `Interaction` may be a scripted interaction of the fixture's own.
#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "ui/interaction.h"
#include "ui/status_bar.h"

namespace testui {

// A person at the display: each box stays up, and the program waits, until
// the person answers it (`whileShown` runs while it is up).
class PersonAtTheDisplay : public ui::ScriptedInteraction {
 public:
  ui::Answer messageBox(const ui::Message& m) override {
    if (whileShown) whileShown(m);
    return ScriptedInteraction::messageBox(m);
  }
  std::function<void(const ui::Message&)> whileShown;
};

template <class Interaction = ui::ScriptedInteraction>
class ScriptedServices {
 public:
  void installScriptedServices() {
    messages = std::make_shared<Interaction>();
    ui::setInteraction(messages);
    status = ui::installRecordingStatusBar();
  }

  // Every text the status bar's panel showed, in order (panel 2 is where the
  // link and the device operations report).
  QStringList statusTexts(int panel = 2) const {
    auto it = status->textHistory.find(panel);
    return it == status->textHistory.end() ? QStringList() : it->second;
  }

  std::shared_ptr<Interaction> messages;
  std::shared_ptr<ui::RecordingStatusBar> status;
};

}  // namespace testui
