// Helpers for the transport tests: waiting on the event loop with a bound on
// real time, and recording what a transport's events delivered.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QStringList>
#include <functional>

#include "app/clock.h"
#include "comm/transport.h"

namespace commtest {

// Yields until `done` holds or `realMs` of real time have passed; returns `done()`.
// The bound only keeps a broken test from hanging: it asserts nothing about speed.
inline bool yieldUntil(const std::function<bool()>& done, int realMs = 20000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < realMs) app::doEvents();
  return done();
}

// Yields for a while (real time), letting any late events arrive.
inline void yieldFor(int realMs) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < realMs) app::doEvents();
}

// Everything a transport reported, in order.
struct Recorder {
  QByteArray data;
  int deliveries = 0;
  QStringList log;  // "data", "opened", "closed", "connected", "disconnected"

  void attach(comm::Transport& t) {
    t.events.dataReceived = [this](const QByteArray& b) {
      data += b;
      ++deliveries;
      log << QStringLiteral("data");
    };
    t.events.portOpened = [this] { log << QStringLiteral("opened"); };
    t.events.portClosed = [this] { log << QStringLiteral("closed"); };
    t.events.tcpConnected = [this] { log << QStringLiteral("connected"); };
    t.events.tcpDisconnected = [this] { log << QStringLiteral("disconnected"); };
  }
  int count(const QString& what) const { return static_cast<int>(log.count(what)); }
};

inline QByteArray everyByteValue() {
  QByteArray b;
  for (int i = 0; i < 256; ++i) b.append(static_cast<char>(i));
  return b;
}

}  // namespace commtest
