// The Kiv960L's weights-and-measures lock and unlock request (opcode 9):
// nine data bytes, a 1, the four-byte guard code of the action and the clock
// values it was read with (wm_lock_guard.h), and four random bytes. The
// communications monitor shows its data bytes masked.
#pragma once

#include <QtGlobal>

class ViewAccess;

namespace wmlock {

// Sends the request for `action` (kLock or kUnlock) with the clock's minutes
// and guard value as read just before: the exchange's result, 0 when the
// device answered it. The reply's contents say nothing more.
qint16 sendLockRequest(ViewAccess& view, quint8 minutes, quint8 clockValue, int action);

}  // namespace wmlock
