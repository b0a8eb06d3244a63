// What every layer reads of the link's state after an exchange failed: the
// line lost since the link was last opened, and why the last exchange
// failed, in words a person can act on.
#pragma once

#include <QString>
#include <memory>

namespace linkstate {

// The line was lost (the peer went away, the line hung up) since the link
// was last opened: every request on it fails until a new connect, so a job
// ends at its next request instead of trying each item again.
bool lineLost();
// How many times a line was lost in this run: a job that compares the count
// before and after knows its line went, even once its link was closed.
int linesLost();
// Why the last exchange failed ("The connection to the device was lost.",
// "The device did not answer."); empty after an exchange that got its reply.
QString lastFailure();

// What the windows above the link do at the moment the line is lost: the
// views on it say OFF-LINE in their titles and tree roots, and what needs
// the device is no longer offered. Called once per loss, from the event
// loop (never from inside the transport's own event).
class LineLossWatch {
 public:
  virtual ~LineLossWatch() = default;
  virtual void lineLost() = 0;
};
void setLineLossWatch(std::shared_ptr<LineLossWatch> watch);
// The installed watch, or null.
LineLossWatch* lineLossWatch();

}  // namespace linkstate
