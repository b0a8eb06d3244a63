// The transfer of a flagship user program file into a program slot (opcode
// 100, function 4): a name request, then the file in requests of at most
// 219 bytes, each carrying the handle the reply before it gave.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

#include "device/device_requests.h"
#include "link/frame.h"

namespace firmware {

// The transfer of a flagship program file.
constexpr int kTransferFunction = 4;
constexpr int kTransferChunk = 219;
// The longest file name (without its folder) that fits the request buffer.
constexpr int kLongestTransferName = frame::kFrameSize - 21;

// One request of the transfer, its frame up to the CRC; the frame length is
// count + 21.
int buildTransferRequest(frame::Buffer& tx, int slotIndex, quint32 fileLength, quint32 handle, quint32 offset,
                         const QByteArray& bytes);

// The request interface of the device `device` gives (none: every request
// fails): what a window gives the transfer as its `send`.
using TransferDevice = std::function<DeviceRequests*()>;
std::function<qint16(frame::Buffer&, int, frame::Buffer&, int&)> transferSender(TransferDevice device);

// What the transfer needs of its window and its device.
struct TransferHost {
  // One exchange: 0 when a valid reply came back (reply: its frame).
  std::function<qint16(frame::Buffer& tx, int txLen, frame::Buffer& rx, int& rxLen)> send;
  std::function<bool()> cancelRequested;
  std::function<void(int value, int maximum)> progress;
  std::function<void(const QString&)> status;
  // A box of the transfer (exclamation).
  std::function<void(const QString&)> warn;
  // The fixed waits (200 ms after reading the file, 5000 ms after the last request).
  std::function<void(int ms)> wait;
};

// Sends `file` under `name` into slot `slotIndex` (from 0): 0 done, 1
// cancelled, 2 failed (with "Download User Program FAILED." or
// "Download User Program CANCELLED." in a box).
int DownloadUserProgram_960(TransferHost& host, const QByteArray& file, const QString& name, int slotIndex);

}  // namespace firmware
