// The block read of a simulated flagship history (opcode 139, command 1):
// the entries of one log of a segment from a first index for a group of its
// history points, each entry its time stamp followed by one value per point.
#pragma once

#include <QByteArray>

namespace kivsim {

class HistoryArchive;

// The reply data to a block request: `data` is the request from its command
// byte (1, segment, first index low and high, history type, entries, 1,
// points, point numbers). Refuses (ErrorAnswer) a request that names no
// segment, log, configured point or entry of the log, or whose entries would
// not fit a reply.
QByteArray historyBlockReply(const HistoryArchive& archive, const QByteArray& data);

}  // namespace kivsim
