// LinkSettingsHold: gives the link fixed retries and a fixed reply time-out
// while any holder lives (the windows that talk to devices through a radio
// network, whose replies come late). The holds are counted: the first takes
// the link's values as they were and sets its own, later holds change
// nothing, and the last to go, in whatever order they go, puts the link's
// earlier values back.
#pragma once

#include <QtGlobal>
#include <memory>
#include <utility>

#include "link/link_settings.h"

class LinkSettingsHold {
 public:
  // Holds `settings` at `retries` and `timeoutSeconds` until the returned
  // hold is let go.
  // The hold keeps the settings object alive.
  static std::shared_ptr<LinkSettingsHold> take(std::shared_ptr<LinkSettings> settings, qint16 retries,
                                                float timeoutSeconds);
  ~LinkSettingsHold();
  LinkSettingsHold(const LinkSettingsHold&) = delete;
  LinkSettingsHold& operator=(const LinkSettingsHold&) = delete;

  // The values the link had before the first hold (what the last puts back).
  qint16 savedRetries() const;
  float savedTimeout() const;
  // The holds alive now.
  static int holders();

 private:
  explicit LinkSettingsHold(std::shared_ptr<LinkSettings> settings) : settings_(std::move(settings)) {}
  std::shared_ptr<LinkSettings> settings_;
};
