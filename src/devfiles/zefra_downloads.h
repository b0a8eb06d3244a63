// The programming suite's downloads into a Marlix 237: the kernel image
// through the firmware update point (point type 59, point 1) and memory
// writes, and a resource file's parts into the device's own files. Both run
// over a firmware::UpdateHost (the device's view, the status line, the
// progress, the cancel and the boxes of the window that runs them).
#pragma once

#include <QString>

#include "firmware/update_host.h"

namespace zefra {

// The kernel's operation requests of the update point.
inline constexpr int kPrepareForUpdate = 24;
inline constexpr int kUpdateInProgress = 25;
inline constexpr int kUpdateCompleted = 26;
inline constexpr int kProgramFlash = 27;
// The image goes in memory writes of this many bytes (a 232-byte frame).
inline constexpr int kPacketBytes = 220;

// One operation request with the kernel's waits: its outcome read every
// second for at most 30 s; after a successful Program-Flash the device
// programs its flash and is silent: 2 s, then a read every second until it
// answers or 15 s have passed. False with an empty `failure` when the write
// failed or no outcome came; false with "Operation Request Error: " and the
// status text when the device reported one.
bool sendOperationRequest(firmware::UpdateHost& host, int code, QString& failure);

struct DownloadOutcome {
  enum Kind { Completed, Failed, Cancelled };
  Kind kind = Failed;
  // Prepare-For-Update was taken and the download did not complete: the
  // device waits in its update mode.
  bool leftInUpdateMode = false;
  // A cancelled resource download: the files it wrote whole, the one it
  // left part-way and the ones it did not begin, one line each.
  QString left;
};

// The whole kernel transfer from the kernel image file at `path`. Every
// failure has shown its box (the host's warn) before it returns; a cancel
// takes effect between packets. A file that is no kernel image, names an
// image larger than a 237 holds, or is shorter than its header says, is
// refused before the first request; the image is read once, bounded by the
// device's flash.
DownloadOutcome downloadKernel(firmware::UpdateHost& host, const QString& path);

// Writes the parts of the resource file at `path` into device files of
// their names, each a second after its open; the status line and the
// progress follow the bytes written ("Downloading Resource File NAME: N of
// M bytes"). Completed when every entry was written; Cancelled, with what
// it left, when the host's cancel came (it takes effect after the block
// under way); Failed otherwise, each failure's box shown. A file
// that is no resource file, whose entries the device cannot keep as files
// of their names (zefra::resourceEntriesProblem), or shorter than its
// entries, is refused before the first request; each entry is read as it
// is written.
DownloadOutcome downloadResources(firmware::UpdateHost& host, const QString& path);

// The words of a device file a stopped write left: part-way, or emptied
// by its open with none of its bytes.
QString partWritten(const QString& name, qint64 written, qint64 total);

}  // namespace zefra
