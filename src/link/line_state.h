// What every layer reads of the link's state after an exchange failed: the
// line lost since the link was last opened, and why the last exchange
// failed, in words a person can act on.
#pragma once

#include <QString>

namespace linkstate {

// The line was lost (the peer went away, the line hung up) since the link
// was last opened: every request on it fails until a new connect, so a job
// ends at its next request instead of trying each item again.
bool lineLost();
// Why the last exchange failed ("The connection to the device was lost.",
// "The device did not answer."); empty after an exchange that got its reply.
QString lastFailure();

}  // namespace linkstate
