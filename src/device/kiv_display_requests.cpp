// KivDisplayRequests: whole user displays and the keypad display definition of a
// 960-family device, moved in pieces between the device and a byte array:
// a display is read with opcode 100 kind 6, the keypad definition read and
// written with opcode 201. Also the FST version question, which the FST
// support answers through its hook.
//
// Every total and piece length a reply gives is checked before it is used:
// a reply without bytes while the whole has not arrived, a piece that runs
// past the total or past the reply, and a total of 0 or beyond the limit all
// end the transfer as a failure, so that no reply can make it loop or write
// outside the array.
#include "device/kiv_display_requests.h"
#include "device/cls_kiv.h"
#include "app/service_slot.h"

#include "device/cls_kiv_request_support.h"
#include "device/frame_fields.h"
#include "device/fst_version_support.h"
#include "device/user_program_frames.h"
#include "link/cls_comm.h"
#include "link/link_services.h"
#include "link/line_state.h"
#include "runtime/error.h"
#include "ui/controls.h"

#include <algorithm>
#include <span>
#include "device/device_opcodes.h"

namespace {

constexpr std::uint8_t kKindUserDisplay = 6;
constexpr std::uint8_t kKeypadWrite = 0;
constexpr std::uint8_t kKeypadRead = 3;
// The most definition bytes one write request carries: 19 + 234 bytes and the CRC fill a frame.
constexpr int kKeypadPiece = 234;

// Display read reply: the total at 8, the piece's length at 16, the piece from 17.
constexpr int kDisplayTotalAt = 8;
constexpr int kDisplayCountAt = 16;
constexpr int kDisplayBytesAt = 17;
// Keypad read reply: the total at 6, the offset it answers at 10, the piece
// from 14 (data length less 8 bytes).
constexpr int kKeypadTotalAt = 6;
constexpr int kKeypadOffsetAt = 10;
constexpr int kKeypadHeaderBytes = 8;
constexpr int kKeypadBytesAt = frame::kPosData + kKeypadHeaderBytes;

using framefield::le32;
using framefield::putLe32;

[[noreturn]] void badReply(const QString& what) { throw rt::Error(rt::kSubscriptOutOfRange, what); }

// The total a first reply reports, refused when 0 or beyond the limit.
qint64 checkedTotal(quint32 total, const QString& what) {
  if (total == 0) badReply(QStringLiteral("The device reported %1 of 0 bytes.").arg(what));
  if (total > clsKiv::kMaxDisplaySize)
    badReply(QStringLiteral("The device reported %1 of %2 bytes, more than can be read.").arg(what).arg(total));
  return total;
}

// Copies a piece of `count` reply bytes from `from` into `image` at `offset`,
// refusing an empty piece and one past the reply's data or the total.
void takePiece(const frame::Buffer& rx, int dataEnd, int from, int count, QByteArray& image, qint64 offset) {
  if (from + count > dataEnd) badReply(QStringLiteral("The reply is shorter than the piece it announces."));
  if (count == 0) badReply(QStringLiteral("The reply carried no bytes before the whole had arrived."));
  if (offset + count > image.size()) badReply(QStringLiteral("The reply runs past the total length."));
  std::copy_n(rx.begin() + from, count, image.begin() + offset);
}

// The failure of a transfer stopped by `e`: a reply that cannot be a
// display or a definition says so in its words; anything else is a fault
// reported under `place`.
rt::Failure replyFailure(const QString& place, const rt::Error& e) {
  if (e.number() == rt::kSubscriptOutOfRange) return rt::Failure{rt::FailureKind::BadReply, e.number(), e.description()};
  return rt::Failure{rt::FailureKind::Program, e.number(), rt::errorReportText(place, e)};
}

// Counts `done` bytes of the transfer as moved and moves its progress bar along.
void showProgress(KeypadTransfer& transfer, qint64 done) {
  transfer.done = done;
  if (!transfer.progress) return;
  if (done == 0) transfer.progress->setMax(static_cast<int>(std::max<qint64>(transfer.total, 1)));
  transfer.progress->setValue(static_cast<int>(std::min<qint64>(done, transfer.progress->Max())));
}

std::shared_ptr<FstVersionReader>& fstVersionReader() { return app::service<FstVersionReader, "FstVersionReader">(); }

}  // namespace

void setFstVersionReader(std::shared_ptr<FstVersionReader> reader) { fstVersionReader() = std::move(reader); }

rt::Outcome KivDisplayRequests::ReadKivDisplay_960(qint16 iDisplayNumber, QByteArray& bytes) {
  return ReadKivDisplay_960(iDisplayNumber, bytes, nullptr, nullptr);
}

rt::Outcome KivDisplayRequests::ReadKivDisplay_960(qint16 iDisplayNumber, QByteArray& bytes, ui::ProgressBar* progress,
                                                   ui::Label* label) {
  // No reply: the link has said why on the status line.
  const auto noReply = [] {
    const QString why = linkstate::lastFailure();
    return rt::Outcome(-1, rt::Failure{rt::FailureKind::NoResponse, 0,
                                       why.isEmpty() ? QStringLiteral("The device did not answer.") : why});
  };
  try {
    frame::Buffer tx{}, rx{};
    int rxLen = 0;
    const auto request = [&](qint64 offset) {
      tx.fill(0);
      tx[frame::kPosOpcode] = opcode::kUserData;
      tx[frame::kPosData] = kKindUserDisplay;
      kivrequest::putByte(tx, frame::kPosData + 1, iDisplayNumber, "Display number");
      putLe32(tx, frame::kPosData + 2, static_cast<quint32>(offset));
      return send(tx, 6, rx, rxLen) == 0;
    };
    // The piece of the last reply, at `offset` of `image`; its length.
    const auto take = [&](QByteArray& image, qint64 offset) {
      const int end = kivrequest::replyDataEnd(rx, rxLen);
      if (end <= kDisplayCountAt) badReply(QStringLiteral("The display reply is too short."));
      const int n = rx[kDisplayCountAt];
      takePiece(rx, end, kDisplayBytesAt, n, image, offset);
      return n;
    };

    if (!request(0)) return noReply();
    if (kivrequest::replyDataEnd(rx, rxLen) < kDisplayTotalAt + 4) badReply(QStringLiteral("The display reply is too short."));
    const qint64 total = checkedTotal(le32(rx, kDisplayTotalAt), QStringLiteral("a display"));
    if (progress) progress->setMax(static_cast<int>(total));
    QByteArray image(static_cast<qsizetype>(total), '\0');
    qint64 received = take(image, 0);
    while (received < total) {
      if (!request(received)) return noReply();
      received += take(image, received);
      if (progress) progress->setValue(static_cast<int>(std::min<qint64>(received, progress->Max())));
    }
    if (progress) progress->setVisible(false);
    if (label) label->setVisible(false);
    bytes = image;
    return {};
  } catch (const rt::Error& e) {
    return {static_cast<qint16>(e.number()), replyFailure(QStringLiteral("ReadKivDisplay_960 Error "), e)};
  }
}

bool KivDisplayRequests::ReadKivKeypadDisplay_960(QByteArray& buffer) {
  KeypadTransfer transfer;
  return ReadKivKeypadDisplay_960(buffer, transfer);
}

bool KivDisplayRequests::ReadKivKeypadDisplay_960(QByteArray& buffer, KeypadTransfer& transfer) {
  transfer.done = transfer.total = 0;
  keypadFailure_.reset();
  try {
    frame::Buffer tx{}, rx{};
    int rxLen = 0;
    QByteArray image;
    qint64 received = 0, total = 1;
    bool first = true;
    while (received < total) {
      tx.fill(0);
      tx[frame::kPosOpcode] = opcode::kKeypadDisplay;
      tx[frame::kPosData] = kKeypadRead;
      putLe32(tx, frame::kPosData + 1, static_cast<quint32>(received));
      {
        // A piece that answers another offset answers an earlier request
        // that timed out: the link drops it and waits on.
        const quint32 asked = static_cast<quint32>(received);
        const ReplyCheck check([asked](std::span<const std::uint8_t> frame) {
          if (frame.size() < static_cast<std::size_t>(kKeypadBytesAt) ||
              frame[frame::kPosDataLength] < kKeypadHeaderBytes)
            return true;
          quint32 answered = 0;
          for (int b = 0; b < 4; ++b) answered |= quint32(frame[static_cast<std::size_t>(kKeypadOffsetAt + b)]) << (8 * b);
          return answered == asked;
        });
        if (send(tx, 5, rx, rxLen) != 0) return false;
      }
      const int end = kivrequest::replyDataEnd(rx, rxLen);
      const int d = rx[frame::kPosDataLength];
      if (d < kKeypadHeaderBytes || frame::kPosData + d > end)
        badReply(QStringLiteral("The keypad display reply is too short."));
      if (le32(rx, kKeypadOffsetAt) != static_cast<quint32>(received))
        badReply(QStringLiteral("The keypad display reply answers offset %1 where %2 was asked for.")
                     .arg(le32(rx, kKeypadOffsetAt))
                     .arg(received));
      if (first) {
        total = checkedTotal(le32(rx, kKeypadTotalAt), QStringLiteral("a keypad display definition"));
        image = QByteArray(static_cast<qsizetype>(total), '\0');
        first = false;
        transfer.total = total;
        showProgress(transfer, 0);
      }
      const int n = d - kKeypadHeaderBytes;
      // A last piece that runs past the total is kept whole: the read ends
      // because its offset has reached the total, and the image reader
      // judges the bytes (one piece at most, so the image stays bounded).
      if (received + n > image.size()) image.resize(static_cast<qsizetype>(received + n));
      takePiece(rx, end, kKeypadBytesAt, n, image, received);
      received += n;
      showProgress(transfer, received);
    }
    buffer = image;
    return true;
  } catch (const rt::Error& e) {
    keypadFailure_ = replyFailure(QStringLiteral("ReadKivKeypadDisplay_960 Error "), e);
    return false;
  }
}

bool KivDisplayRequests::WriteKivKeypadDisplay_960(const QByteArray& buffer) {
  KeypadTransfer transfer;
  return WriteKivKeypadDisplay_960(buffer, transfer);
}

bool KivDisplayRequests::WriteKivKeypadDisplay_960(const QByteArray& buffer, KeypadTransfer& transfer) {
  transfer.done = 0;
  transfer.total = buffer.size();
  keypadFailure_.reset();
  try {
    const qint64 total = buffer.size();
    // Nothing to write is no successful write.
    if (total == 0) throw rt::Error(rt::kInvalidArgument, QStringLiteral("There is no keypad display definition to write."));
    if (total > clsKiv::kMaxDisplaySize) throw rt::Error(rt::kOverflow);
    showProgress(transfer, 0);
    qint64 sent = 0;
    while (sent < total) {
      const int n = static_cast<int>(std::min<qint64>(kKeypadPiece, total - sent));
      frame::Buffer tx{}, rx{};
      int rxLen = 0;
      tx[frame::kPosOpcode] = opcode::kKeypadDisplay;
      tx[frame::kPosData] = kKeypadWrite;
      putLe32(tx, frame::kPosData + 1, static_cast<quint32>(sent));
      putLe32(tx, frame::kPosData + 5, static_cast<quint32>(n));
      putLe32(tx, frame::kPosData + 9, static_cast<quint32>(total));
      std::copy_n(buffer.constBegin() + sent, n, tx.begin() + frame::kPosData + 13);
      if (send(tx, n + 13, rx, rxLen) != 0) return false;
      sent += n;
      showProgress(transfer, sent);
    }
    return true;
  } catch (const rt::Error& e) {
    // Nothing the device said: a definition the write cannot carry is the caller's fault.
    keypadFailure_ = rt::Failure{rt::FailureKind::Program, e.number(),
                                 rt::errorReportText(QStringLiteral("WriteKivKeypadDisplay_960 Error "), e)};
    return false;
  }
}

bool KivDisplayRequests::sendDisplayBlock(qint16 iDisplayIndex, quint32 total, quint32 offset, const QByteArray& bytes,
                                          int count) {
  frame::Buffer tx{}, rx{};
  int rxLen = 0;
  const auto number = kivrequest::requestByte(iDisplayIndex, "Display number");
  const auto* first = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + (count > 0 ? offset : 0);
  const int length = userprogram::buildDisplayFrame(tx, userprogram::kFunctionDisplay, number, total, offset,
                                                    std::span<const std::uint8_t>(first, static_cast<std::size_t>(count)),
                                                    std::nullopt);
  return send(tx, length - frame::kHeaderSize, rx, rxLen) == 0;
}

bool KivDisplayRequests::WriteKivDisplay_960(qint16 iDisplayIndex, const QByteArray& bytes, DisplayWrite& transfer) {
  const std::vector<DisplayBlock> blocks = displayBlocks(bytes.size());
  transfer.blocks = static_cast<int>(blocks.size());
  transfer.blocksTaken = 0;
  // Nothing to write is no display written; the whole length travels in a 32-bit field.
  if (bytes.isEmpty()) throw rt::Error(rt::kInvalidArgument, QStringLiteral("There is no display to write."));
  if (bytes.size() > clsKiv::kMaxDisplaySize)
    throw rt::Error(rt::kOverflow, QStringLiteral("The display is longer than a display can be."));
  if (iDisplayIndex < 0 || iDisplayIndex > 255) throw rt::Error(rt::kInvalidArgument);
  if (transfer.progress) {
    transfer.progress->setValue(0);
    transfer.progress->setMax(static_cast<int>(bytes.size()));
  }
  const auto total = static_cast<quint32>(bytes.size());
  for (const DisplayBlock& b : blocks) {
    if (transfer.progress)
      transfer.progress->setValue(std::min(transfer.progress->Value() + b.length, transfer.progress->Max()));
    if (!sendDisplayBlock(iDisplayIndex, total, b.offset, bytes, b.length)) return false;
    ++transfer.blocksTaken;
  }
  return true;
}

bool KivDisplayRequests::RemoveKivDisplay_960(qint16 iDisplayIndex) {
  if (iDisplayIndex < 0 || iDisplayIndex > 255) throw rt::Error(rt::kInvalidArgument);
  return sendDisplayBlock(iDisplayIndex, 0, 0, QByteArray(), 0);
}

rt::Outcome KivFstVersions::GetFstVersionInfo(ViewAccess* CView, qint16 iFstNumber, QString& sVersion, QString& sDescription) {
  if (const std::shared_ptr<FstVersionReader> reader = fstVersionReader())
    return reader->readFstVersion(CView, iFstNumber, sVersion, sDescription);
  sVersion.clear();
  sDescription.clear();
  return kExchangeNoResponse;
}
