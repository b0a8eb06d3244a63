// The simulated device's keypad display definition and its answer to opcode 201.
#include "sim_displays.h"

#include "kiv_sim.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "device/device_opcodes.h"

#include <algorithm>

namespace kivsim {

namespace {

// Serves a keypad display definition held in memory over opcode 201, in pieces both ways. A read
// cuts its piece from the current definition, while written pieces gather in a separate buffer
// that replaces the definition at the last one, so reads during a write still see the old content.
// Refusals are thrown as ErrorAnswer, which leaves the handler before anything further is stored.
constexpr std::uint8_t kWrite = 0;
constexpr std::uint8_t kRead = 3;
constexpr int kErrorInvalidRequest = 4;
constexpr int kErrorConfigurationLocked = 19;

// Being noreturn, it lets answer201 end its switch without a return value.
[[noreturn]] void refuse(int code) { throw ErrorAnswer{code}; }

quint32 le32(const QByteArray& data, int i) {
  if (i + 4 > data.size()) refuse(kErrorInvalidRequest);
  quint32 v = 0;
  for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<std::uint8_t>(data[i + b]);
  return v;
}

}  // namespace

// The lower bound of 1 keeps a reader advancing: a size of 0 would give empty pieces.
void KeypadDisplay::setPieceSize(int bytes) { pieceSize_ = std::clamp(bytes, 1, kMaxPiece); }

QByteArray KeypadDisplay::answer201(const QByteArray& request, bool configurationLocked) {
  // Counted before any check, so refused requests take an index too.
  const int index = requests_++;
  if (request.isEmpty() || index == failAt_) refuse(kErrorInvalidRequest);
  switch (static_cast<std::uint8_t>(request[0])) {
    case kRead:
      return read(request);
    case kWrite:
      if (configurationLocked) refuse(kErrorConfigurationLocked);
      return write(request);
    default:
      refuse(kErrorInvalidRequest);
  }
}

// With 500 bytes and pieces of 240, offsets 0, 240 and 480 give 240, 240 and 20 bytes; offset 500
// gives just the two numbers.
QByteArray KeypadDisplay::read(const QByteArray& request) const {
  const quint32 offset = le32(request, 1);
  quint32 total = reportedTotal_ >= 0 ? static_cast<quint32>(reportedTotal_) : static_cast<quint32>(definition_.size());
  // Past offset 0 this total wins over reportedTotal_.
  if (offset > 0 && laterTotal_ >= 0) total = static_cast<quint32>(laterTotal_);
  QByteArray out;
  append32(out, total);
  append32(out, offset);
  if (!emptyPieces_ && offset < static_cast<quint32>(definition_.size())) out.append(definition_.mid(offset, pieceSize_));
  return out;
}

QByteArray KeypadDisplay::write(const QByteArray& request) {
  const quint32 offset = le32(request, 1);
  const quint32 length = le32(request, 5);
  const quint32 total = le32(request, 9);
  if (static_cast<quint32>(request.size()) != 13 + length || qint64(offset) + length > total) refuse(kErrorInvalidRequest);
  // Offset 0 starts a fresh buffer, dropping an unfinished write; later pieces must name the same
  // total.
  if (offset == 0) pending_ = QByteArray(static_cast<qsizetype>(total), '\0');
  if (static_cast<quint32>(pending_.size()) != total) refuse(kErrorInvalidRequest);
  pending_.replace(static_cast<qsizetype>(offset), static_cast<qsizetype>(length), request.mid(13));
  writes_.append(Piece{offset, length, total});
  if (offset + length == total) definition_ = pending_;
  return QByteArray(1, static_cast<char>(kWrite));
}

void installDisplayHandlers(Device& device, KeypadDisplay& keypad) {
  device.setHandler(opcode::kKeypadDisplay, [&device, &keypad](const QByteArray& data) {
    // The lock is asked for at each request, so locking in mid-transfer refuses the next piece.
    return keypad.answer201(data, device.configurationLocked());
  });
}

Simulator::FaultChooser keypadSilentFrom(const KeypadDisplay& keypad, int index) {
  return [&keypad, index](std::uint8_t opcode, const QByteArray&) -> std::optional<Fault> {
    if (opcode != opcode::kKeypadDisplay || keypad.requests() < index) return std::nullopt;
    return Fault{FaultKind::NoReply};
  };
}

}  // namespace kivsim
