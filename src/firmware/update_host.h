// What a firmware update of the small and mid series asks of the window that
// runs it, and the device steps every such update shares: an operation
// request on the device's firmware update point (point type 59, point 1)
// and the wait for its outcome, the warm start with or without the wait
// until the device answers again, the following of an Enhanced Comm
// module's USB port while the device programs its flash, and the reconnect
// after the device restarts (sixty tries, alternating two baud rates).
#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <memory>

class clsView;

namespace firmware {

struct UpdateHost {
  // The view of the device being updated; kept in place across a reconnect.
  std::shared_ptr<clsView> view;
  // The status line (invalid colour: the button face) and its current text.
  std::function<void(const QString& text, const QColor& colour)> status;
  std::function<QString()> statusText;
  std::function<void(int value, int maximum)> progress;
  std::function<bool()> cancelRequested;
  // False once the window has gone: every wait ends at its next check.
  std::function<bool()> stillOpen;
  // An exclamation box of the running update.
  std::function<void(const QString& text)> warn;

  void setStatus(const QString& text, const QColor& colour = {}) const {
    if (status) status(text, colour);
  }
  bool cancelled() const { return (stillOpen && !stillOpen()) || (cancelRequested && cancelRequested()); }
  bool gone() const { return stillOpen && !stillOpen(); }
};

// The text of an operation status the device reports in parameter 1.
QString operationStatusText(int status);

// How the device family answers an operation request.
enum class RequestFamily {
  Small,  // device types 8 and 10: state 0 when done, status 1 success
  Mid,    // device types 4 and 5: the load-sector request (20) done at state 1 with status 0
};

// Sends request `code` and waits (at most 30 s, a read a second) for its
// outcome. False with an empty `error` when the write failed or no outcome
// came in time; false with "Operation Request Error: ..." when the device
// reported a failure. On the small family the program-flash codes (5, 6)
// over an Enhanced Comm port follow the module's USB port instead of the
// wait: the port is found again by its serial number, under whatever name
// and number it comes back, and the link takes that number; False, with its
// text, when that port never came back.
bool sendOperationRequest(UpdateHost& host, RequestFamily family, int code, QString& error);
// How long and how often a request's outcome is read; whether a Marlix 237
// that refused a request is started again.
struct RequestWait {
  int totalMs = 30000;
  int pollMs = 1000;
  bool restartRefused237 = true;
  // A request after whose success the device falls silent (it programs its
  // flash): `silentMs` of waiting, then a read of its state every poll until
  // the device answers or `answerWithinMs` have passed. The request's
  // outcome stays a success either way. 0: the device stays in reach.
  int silentMs = 0;
  int answerWithinMs = 0;
};
bool sendOperationRequest(UpdateHost& host, RequestFamily family, int code, QString& error, const RequestWait& wait);

// "Performing Warm Start...", the warm start; with `wait` the read-back
// until the device answers (3 s, then at most 10 s): true when it did, a
// box "Warm Start request FAILED." when not. Without `wait`: false at once.
bool warmStartAndWait(UpdateHost& host, bool wait);

// The reconnect after the device restarted into its new firmware: the link
// reopened, then up to 60 tries a second apart, each on the other of the
// link's rate and 19200 when the link's rate is not 19200. 0 reconnected,
// 1 cancelled, 2 failed; the outcome stands in the status line.
int reconnectAfterFlash(UpdateHost& host, int attempts = 60);
// The same with its own first status text and, without `alternateRates`,
// every try at the link's own rate.
struct ReconnectOptions {
  QString tryingText = QStringLiteral("Trying to reconnect to device...");
  bool alternateRates = true;
  int attempts = 60;
};
int reconnectAfterFlash(UpdateHost& host, const ReconnectOptions& options);

// "Performing reconnect...", the device object's reconnect of the host's
// view (renewed in place), and its outcome in the status line.
bool reconnectDevice(UpdateHost& host);

// Writes one row of the firmware update point; true when the device took it.
bool writeUpdatePoint(UpdateHost& host, int parameter, qint64 value);
bool writeUpdatePoint(UpdateHost& host, std::initializer_list<std::pair<int, qint64>> rows);

}  // namespace firmware
