// The user program files of the flagship administrator and what the device
// shows of a program slot: the status texts of a slot, the display numbers
// a flagship program file (".elf", ".elf.gz", ".tar") carries, the header of
// a Marlix 237 program (".bin") as the administrator shows it, and the
// transfer of a flagship file into a slot (opcode 100, function 4): a name
// request, then the file in requests of at most 219 bytes, each carrying the
// handle the reply before it gave.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

#include "link/frame.h"

namespace firmware {

// The status code of a slot as the device shows it (a text read as a
// number: its leading number, rounded to a 16-bit integer, halves to even;
// 0 when it has none) and the code's text.
int userProgramStatusCode(const QString& text);
QString UserProgramStatusCode(int code);

// "0x" and the upper-case hexadecimal digits of the 32 bits, without leading zeros.
QString hexText32(quint32 value);

// The blocks of 512 bytes of a flagship program file in which ".dsp"
// occurs (in any case) each announce a display file; byte 9 of the block
// after it is that display's number (from 0). The numbers in file order;
// a mark whose next block lies outside the file carries none.
std::vector<int> ListFileDisplays(const QByteArray& file);

// The fields of a Marlix 237 user program file read at its choice.
struct UserProgramHeader230 {
  quint32 productId = 0;
  quint32 imageType = 0;
  QByteArray revision;  // 10 bytes as stored
  qint16 slotIndex = 0;
  quint32 imageSize = 0;
  quint32 imageChecksum = 0;
  qint32 buildTime = 0;  // seconds since 1970
  QByteArray name;       // 20 bytes as stored
};
constexpr quint32 kUserProgramImage = 0xFFFF;
constexpr quint32 kUserProgramImageSlot7 = 0xFFF8;
// The header, or none when the file is too short to hold it.
std::optional<UserProgramHeader230> readUserProgramHeader230(const QByteArray& file);

// The transfer of a flagship program file.
constexpr int kTransferFunction = 4;
constexpr int kTransferChunk = 219;
// The longest file name (without its folder) that fits the request buffer.
constexpr int kLongestTransferName = frame::kFrameSize - 21;

// One request of the transfer, its frame up to the CRC; the frame length is
// count + 21.
int buildTransferRequest(frame::Buffer& tx, int slotIndex, quint32 fileLength, quint32 handle, quint32 offset,
                         const QByteArray& bytes);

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
