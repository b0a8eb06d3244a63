// What the serial and TCP backends share: the error they throw, the safe
// raising of a transport event, and the release of the Qt object underneath
// a transport that may be destroyed from inside one of that object's signals.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

#include "runtime/error.h"

namespace comm::detail {

// Every failure of a transport (a port that cannot be opened, a refused
// setting, a write to a closed port) is an invalid procedure call or argument
// to the link above; the description says which and why.
constexpr int kCommErrorNumber = rt::kInvalidArgument;

[[noreturn]] inline void fail(const QString& description) { throw rt::Error(kCommErrorNumber, description); }

inline QString notOpenText() { return QStringLiteral("The port is not open."); }

// Raises an event. The handler is copied first: it may close or destroy the
// transport whose Events hold it, and must not run from a destroyed object.
template <class Handler, class... Args>
void raise(const Handler& handler, Args&&... args) {
  if (!handler) return;
  const Handler copy = handler;
  copy(std::forward<Args>(args)...);
}

// Counts how deeply the transport is inside signals of its Qt object. The
// count outlives the transport, so a handler that destroys the transport
// leaves the signal's frame with a valid count to step down.
class SignalDepth {
 public:
  class Scope {
   public:
    explicit Scope(const SignalDepth& d) : count_(d.count_) { ++*count_; }
    ~Scope() { --*count_; }
    Q_DISABLE_COPY(Scope)

   private:
    std::shared_ptr<int> count_;
  };
  bool inside() const { return *count_ > 0; }

 private:
  std::shared_ptr<int> count_ = std::make_shared<int>(0);
};

// Releases the Qt object of a transport: at once, or, when the transport is
// destroyed from inside one of the object's own signals, once control is back
// in the event loop (Qt still uses the object after the signal returns).
inline void releaseQtObject(QObject* object, bool insideItsSignal) {
  if (!object) return;
  QObject::disconnect(object, nullptr, nullptr, nullptr);
  if (insideItsSignal) object->deleteLater();
  else delete object;
}

}  // namespace comm::detail
