// The data logger module's files (opcode 205): a segment's directory (kind
// 4), bytes of one of its files (kind 1) and the deletion of a file (kind 5).
// Numbers in the requests and in the directory replies are little-endian;
// a file is named by the 24-byte name field exactly as its listing gave it.
// Every count a reply gives is checked against the bytes the reply holds.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <vector>

class DeviceRequests;

namespace dataloggerreq {

inline constexpr int kNameBytes = 24;
// Directory entries in one reply at most: 18 + 8 x 28 bytes and the check value fill a frame.
inline constexpr int kMostEntriesPerReply = 8;
// File bytes one read asks for at most (a reply frame holds them after its 3 bytes of count).
inline constexpr int kMostBytesPerRead = 234;

enum class Outcome {
  Done,       // the module answered and its reply holds what it says
  Failed,     // no reply, or the module refused the request
  Malformed,  // the reply promises more than it holds
};

struct DirectoryEntry {
  QByteArray name;  // the 24-byte name field, trailing zero bytes kept
  quint32 size = 0;
};

struct DirectoryPage {
  Outcome outcome = Outcome::Failed;
  quint32 usedSpace = 0;
  quint32 freeSpace = 0;
  bool more = false;
  std::vector<DirectoryEntry> entries;
};

struct FileBytes {
  Outcome outcome = Outcome::Failed;
  QByteArray bytes;
};

// The 24-byte name field of a name: its bytes, cut or filled with zero bytes.
QByteArray nameField(const QByteArray& name);

// The entries of `segment`'s directory from position `first` (0: from the start).
DirectoryPage readDirectory(DeviceRequests& device, int segment, int first);
// `count` bytes (at most kMostBytesPerRead) of a file of `segment` from byte `offset`.
FileBytes readFileBytes(DeviceRequests& device, int segment, const QByteArray& name, int count, quint32 offset);
// Deletes a file of `segment`; true when the module did.
bool deleteFile(DeviceRequests& device, int segment, const QByteArray& name);

}  // namespace dataloggerreq
