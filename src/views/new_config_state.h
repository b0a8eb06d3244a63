// What the new configuration file form shares with its writers: the point
// count table, the points each I/O module adds, the busy and cancel flags,
// the progress line, and the text cleaner applied to dictionary values.
#pragma once

#include <QString>

#include <array>
#include <functional>

struct NewConfigState {
  // Point count per point type (0 to 254); SetupDefaultPoints fills it
  // before every writer, and the writers change it in place.
  std::array<qint16, 255> mNumPoints{};
  // Points one I/O module adds, by point type (entries 84 to 254 are used).
  std::array<qint16, 255> mPointsPerModule{};
  bool mBusy = false;
  bool mCancel = false;
  // Shows the writer's progress (the form's status label); may be empty.
  std::function<void(const QString&)> setStatus;

  // Every count 0, then the defaults of the counts the writers read.
  void SetupDefaultPoints();
  // The points per module of the 960-series I/O modules; all others 0.
  void SetupPointsPerModule();

  void status(const QString& text) const {
    if (setStatus) setStatus(text);
  }
};

// The cleaner for dictionary values written into a new file: a text holding
// a colon becomes empty; otherwise every character below the space or above
// the tilde, every apostrophe, double quote and brace is dropped.
QString CleanConfigText(const QString& text);
