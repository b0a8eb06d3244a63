// The wait for a device that restarts into new firmware, and the reconnect
// after it: fixed pauses while the device unpacks and flashes its image
// (it is asked nothing meanwhile), then the link reopened at the rate the
// restarted device listens at and the device asked for its configuration
// until it answers outside firmware update mode and is identified again.
// Every firmware update of the program waits so; each gives its own plan.
#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <memory>

class clsView;

namespace firmware {

// The times and tries of one kind of device.
struct RestartPlan {
  int firstPauseMs = 3000;       // before the lamps blink
  int decompressSeconds = 30;    // the wait of a compressed image (0: none)
  int flashSeconds = 90;         // the wait while the device flashes
  qint32 reconnectBaud = 19200;  // the rate the restarted device listens at (0: the link's own)
  int attempts = 60;             // configuration reads before giving up
  int settleMs = 5000;           // after a device answered, before it is identified again
  int attemptPauseMs = 1000;     // between two attempts
};

// The plan of the flagship series' CPU update.
RestartPlan flagshipCpuPlan();

// Outcomes, as the update procedures carry them from step to step.
enum Outcome : int { kCompleted = 0, kCancelled = 1, kFailed = 2 };

// What the wait shows and asks of its window.
struct RestartHost {
  std::function<void(const QString& text, const QColor& colour)> status;  // invalid colour: the button face
  std::function<void()> dot;                                            // one more "." on the status
  std::function<void(bool on)> lamps;                                   // the blinking lamps
  std::function<bool()> cancelRequested;
  // False once the window that waits has gone: the wait ends as cancelled.
  std::function<bool()> stillOpen;
};

// The unpack and flash waits: kCompleted, or kCancelled when the user cancelled.
int waitWhileFlashing(const RestartPlan& plan, const RestartHost& host, bool compressed);

// Reopens the link and reconnects `view`'s device: kCompleted once it is
// identified again outside update mode, kCancelled, or kFailed after the
// plan's attempts. Shows the step's outcome on the status.
int reconnectAfterRestart(const std::shared_ptr<clsView>& view, const RestartPlan& plan, const RestartHost& host);

}  // namespace firmware
