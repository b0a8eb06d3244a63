// Work of the program's own that need not hold up the device: a long read
// (the configuration save storing what the last reply held) queues it, and
// the link runs it once the next request has been handed to the line, while
// that request and its reply are on the wire, so the line never waits for
// it. What nothing sent for is run by its owner before it needs the result.
#pragma once

#include <functional>

namespace wirework {

// Queues `work` behind what is queued already. Work must not throw and must
// not exchange with the device (it runs inside an exchange): it keeps its
// own failure for its owner to find.
void queue(std::function<void()> work);

// Runs what is queued, in order, now; the link calls it after each request
// it has written.
void run();

// Forgets what is queued without running it (its owner is going away).
void drop();

// Whatever is queued when the scope ends is dropped: queued work may refer
// to objects of the scope.
class Scope {
 public:
  Scope() = default;
  ~Scope() { drop(); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

}  // namespace wirework
