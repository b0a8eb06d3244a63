// What the new configuration file form shares with its writers: the point
// count table, the points each I/O module adds, the busy and cancel flags,
// the progress line, and the text cleaner applied to dictionary values.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <vector>

#include "ui/interaction.h"

namespace db {
class Connection;
}

// A message of a writer's run, for the form to show once the run ends: the
// writers show nothing themselves.
struct NewConfigMessage {
  QString text;
  ui::Icon icon = ui::Icon::Warning;
  // The box's title; empty: the program's.
  QString title = {};
};

struct NewConfigState {
  // Point count per point type (0 to 254); SetupDefaultPoints fills it
  // before every writer, and the writers change it in place.
  std::array<qint16, 255> mNumPoints{};
  // Points one I/O module adds, by point type (entries 84 to 254 are used).
  std::array<qint16, 255> mPointsPerModule{};
  // The next point number AddPoint gives to a point of each I/O kind.
  qint16 mNextDI = 1;
  qint16 mNextDO = 1;
  qint16 mNextAI = 1;
  qint16 mNextAO = 1;
  qint16 mNextPI = 1;
  // The position map of the 233 family: byte p holds the point type (1 DI,
  // 2 DO, 3 AI, 4 AO, 5 PI) of the point at I/O position p.
  QByteArray mPosition;
  // The configuration record the 233-family writer rebuilds.
  QByteArray mConfig;
  bool mBusy = false;
  bool mCancel = false;
  // Shows the writer's progress (the form's status label); may be empty.
  std::function<void(const QString&)> setStatus;
  // What the last run has to tell, in the order it arose (a failure last);
  // the form shows each after the run and clears them before the next.
  std::vector<NewConfigMessage> messages;
  void tell(const QString& text, ui::Icon icon = ui::Icon::Warning, const QString& title = QString()) {
    messages.push_back({text, icon, title});
  }

  // Every count 0, then the defaults of the counts the writers read.
  void SetupDefaultPoints();
  // The points per module of the 960-series I/O modules; all others 0.
  void SetupPointsPerModule();

  // Every count 0, then the default point counts of the 230 series (entry 0
  // is 8 for the VU237, else 4).
  void SetDefaultPointCounts_230(bool vu237);
  // Adds one I/O point of the 233 family from its default point table in the
  // new file on `cn`: the table's rows take the kind's next point number and
  // are appended to tConfigData; the point is counted and its position
  // marked. A key that names no table is told (messages) and changes nothing; a
  // database failure reaches the caller with the bookkeeping unchanged.
  void AddPoint(const QString& key, qint16 position, db::Connection& cn);

  // The count of a point type; rt::Error 9 outside 0 to 254.
  qint16& countOf(int pointType);
  // Adds `points` to the count of a point type; a sum beyond a 16-bit count
  // is rt::Error 6.
  void addCount(int pointType, int points);

  void status(const QString& text) const {
    if (setStatus) setStatus(text);
  }
};

// The cleaner for dictionary values written into a new file: a text holding
// a colon becomes empty; otherwise every character below the space or above
// the tilde, every apostrophe, double quote and brace is dropped.
QString CleanConfigText(const QString& text);
