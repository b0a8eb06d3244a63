// DeviceFileSupport: the device's own file system as the screens reach it
// through a view (opcode 203): list a folder, open a file for its handle,
// read an open file whole, write one whole, close the handle, delete a file,
// ask for one file's size and for the space of the file system. This is the
// one sender of the file requests. Every request goes through the view's
// Config object, so the device object's retries, login recovery and reply
// checks apply; everything a reply says of itself (lengths, counts, sizes)
// is checked before it is used.
#pragma once

#include "runtime/failure.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <functional>
#include <optional>

class QIODevice;
class ViewAccess;
namespace ui { class ProgressBar; }

namespace DeviceFileSupport {

// The access point's network configuration file and its folder: the
// device's root folder on device type 10, "/flash/data/" on every other type.
inline const QString kNetConfigFileName = QStringLiteral("net.cfg");
QString netConfigFolder(qint16 kivType);
// The size a network configuration file's header names (the 32 bits at
// offset 2); none when the bytes are shorter than its 20-byte header.
std::optional<qint64> netConfigDeclaredSize(const QByteArray& bytes);

// The folder a listing starts from: "flash/data/" on device types 6, 11
// and 15, "root/" on every other type.
QString rootFolder(qint16 kivType);

// How a listing request names its first entry: one byte (entries 0 to
// 255), or two on the firmware that lists long folders (0 to 32767).
enum class ListingIndex { Short, Long };

// The index width a device of `kivType` at `protocolVersion` lists with:
// long on a Kiv960 from "3.10", a PV4400 from "2.20", a Kiv960L from
// "1.00"; short on every other device (the VU237 included).
ListingIndex listingIndexOf(qint16 kivType, const QString& protocolVersion);

// The path a listing of `folder` sends on a device of `kivType`: the part of
// `folder` after its root folder, or the root folder itself when `folder`
// does not hold it.
QString listingPath(const QString& folder, qint16 kivType);

// The one listing of a device folder: sends the folder's listing path with
// the view's own index width (from its device type and protocol version)
// and hands every entry to `entry` as its reply arrives, in the device's
// order (a name beginning with "/" is a folder). False, without a message,
// when an exchange fails; a reply that does not add up (no entries, further
// entries promised with none sent, more entries than the index reaches) is
// an rt::Error. Entries handed over before a failure stay handed over.
bool DeviceListFolder(ViewAccess* view, const QString& folder, const std::function<void(const QString&)>& entry);

// The names in a device folder, in the order the device sends them (a name
// beginning with "/" is a folder). An empty folder lists the root; a folder
// text holding the root is sent from the end of the root on. Shows nothing:
// a failed listing comes back as its failure, whose sentence the caller
// tells: "Read Device Directory Contents FAILED", with the reason on the next
// line where a reply did not add up or the folder cannot be sent.
rt::Result<QStringList> DeviceReadDirectory(ViewAccess* view, const QString& folder);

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

// A long read or write followed by its caller: `progress` hears the bytes
// done of the whole after each block, and `stop` ends the transfer when it
// answers true. A read asks `stop` after every block, its last one too (a
// file as short as one block is stopped as well); a write asks it after
// every block that is not the last, since the last one leaves the file whole.
struct TransferWatch {
  std::function<void(qint64 done, qint64 total)> progress;
  std::function<bool()> stop;
};
// As above, followed by `watch`: a read it stopped writes nothing to `into`
// and answers false with `stopped` set.
bool DeviceReadFile(ViewAccess* view, const QString& handle, QIODevice& into, const TransferWatch& watch,
                    bool& stopped, qint64 maxSize = -1);

// The first block of the open device file (one read from offset 0): its
// bytes in `first` and the file's size in `size`; true when the device
// answered with a block that adds up. For a caller that needs only a file's
// header, without the cost of reading it whole.
bool DeviceReadFileStart(ViewAccess* view, const QString& handle, QByteArray& first, qint64& size);

// Writes `bytes` into the device file open for writing (mode 4), in blocks
// of at most 230 bytes, each with the index of the last byte of the whole
// and its own offset: true when the device took every block, false at the
// first failed exchange, without a message. The progress bar, when given,
// follows the bytes written.
bool DeviceWriteFile(ViewAccess* view, const QString& handle, const QByteArray& bytes,
                     ui::ProgressBar* progress = nullptr);
// As above, followed by `watch`: a write it stopped answers false with
// `stopped` set, the device file holding the blocks written before.
bool DeviceWriteFile(ViewAccess* view, const QString& handle, const QByteArray& bytes, const TransferWatch& watch,
                     bool& stopped);

// Closes the device file handle: true when the device did.
bool DeviceCloseFile(ViewAccess* view, const QString& handle);

// Deletes a device file: true when the device took the request. The path
// (up to 100 characters) and the name (up to 25) go out whole: a longer
// one is an rt::Error for the caller, raised before anything is sent, since
// a name cut short could name another file.
bool DeviceDeleteFile(ViewAccess* view, const QString& path, const QString& name);

// The size of one device file, in `size`, which is set only when the device
// answered (true). Path and name as for a delete. A size the reply does not
// hold answers false; a size above 2147483647 is an rt::Error for the
// caller (it would read as a negative number).
bool DeviceGetFileSize(ViewAccess* view, const QString& path, const QString& name, qint32& size);

// The four values of the device's file system space, in `values`, which is
// filled only when the device answered all four (true): value 1 is the free
// space, value 2 the used space in bytes; values 0 and 3 are handed on as
// the device sends them. A value above 2147483647 is an rt::Error for the
// caller, and `values` stays as it was.
bool DeviceGetSpaceInfo(ViewAccess* view, std::array<qint32, 4>& values);

}  // namespace DeviceFileSupport
