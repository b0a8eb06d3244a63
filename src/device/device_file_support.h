// DeviceFileSupport: the device's own file system as the screens reach it
// through a view (opcode 203): list a folder, open a file for its handle,
// read an open file whole, write one whole, close the handle. Every request goes through the
// view's Config object, so the device object's retries, login recovery and
// reply checks apply; everything a reply says of itself (lengths, counts,
// sizes) is checked before it is used.
#pragma once

#include <QString>
#include <QStringList>

class QIODevice;
class ViewAccess;
namespace ui { class ProgressBar; }

namespace DeviceFileSupport {

// The folder a listing starts from: "flash/data/" on device types 6, 11
// and 15, "root/" on every other type.
QString rootFolder(qint16 kivType);

// Appends the names in a device folder to `names`, in the order the device
// sends them (a name beginning with "/" is a folder). An empty folder lists
// the root; a folder text holding the root is sent from the end of the root
// on. A failed exchange shows "Read Device Directory Contents FAILED", a
// reply that does not add up shows the "DeviceReadDirectory Error " report;
// both answer false, and names listed before the failure stay in `names`.
bool DeviceReadDirectory(ViewAccess* view, const QString& folder, QStringList& names);

// Opens a device file (mode 0 reading, 4 writing; path up to 100
// characters, only the first 25 characters of the name are sent) and
// answers its 4-character handle, or "" when the device refused or the
// exchange failed. A path that does not fit is an rt::Error for the caller,
// raised before anything is sent.
QString DeviceOpenFile(ViewAccess* view, const QString& path, const QString& name, int mode);

// Reads the open device file block by block and writes it to `into` at its
// current position once every block has arrived: true then. A failed
// exchange or a reply that does not add up answers false without a message
// and writes nothing; so does a reply that names a file size above
// `maxSize` (a caller that knows how large its files can be says so, and a
// device that names a larger file is not read for it). The progress bar,
// when given, follows the bytes read.
bool DeviceReadFile(ViewAccess* view, const QString& handle, QIODevice& into, ui::ProgressBar* progress = nullptr,
                    qint64 maxSize = -1);

// Writes `bytes` into the device file open for writing (mode 4), in blocks
// of at most 230 bytes, each with the index of the last byte of the whole
// and its own offset: true when the device took every block, false at the
// first failed exchange, without a message. The progress bar, when given,
// follows the bytes written.
bool DeviceWriteFile(ViewAccess* view, const QString& handle, const QByteArray& bytes,
                     ui::ProgressBar* progress = nullptr);

// Closes the device file handle: true when the device did.
bool DeviceCloseFile(ViewAccess* view, const QString& handle);

}  // namespace DeviceFileSupport
