// clsKiv: entries in the device's own event log, so that its event history
// shows who changed the device from the PC: the point-type entry with an
// operator and a 10-character text (opcode 18), and the 960-family entry of
// event type 2 with a 16-character text (opcode 20). The replies carry
// nothing; only the exchange result counts.
#include "device/cls_kiv.h"

#include "device/cls_kiv_request_support.h"
#include "runtime/ansi.h"

namespace {

constexpr std::uint8_t kOpEventEntry = 18;
constexpr std::uint8_t kOpEventEntry960 = 20;
constexpr int kOperatorBytes = 3;
constexpr int kTextBytes = 10;
constexpr int kText960Bytes = 16;
constexpr qint16 kEventType960 = 2;

// The point types whose entries the device keeps.
bool loggedPointType(qint16 pointType) {
  return pointType == 49 || pointType == 50 || pointType == 150 || pointType == 248;
}

// The first `width` ANSI bytes of `text` at `position`, the rest filled with `fill`.
void putText(frame::Buffer& tx, int position, const QString& text, int width, char fill) {
  const QByteArray bytes = rt::toAnsi(text).left(width).leftJustified(width, fill);
  for (int i = 0; i < width; ++i) tx[static_cast<std::size_t>(position + i)] = static_cast<std::uint8_t>(bytes[i]);
}

}  // namespace

bool clsKiv::LogKivEvent(qint16 iPointType, qint16 iParm, qint16 iPointNumber, const QString& sUser,
                         const QString& sText) {
  if (!loggedPointType(iPointType)) return false;
  frame::Buffer tx{}, rx{};
  int rxLen = 0;
  tx[frame::kPosOpcode] = kOpEventEntry;
  tx[frame::kPosData] = static_cast<std::uint8_t>(iPointType);
  kivrequest::putByte(tx, frame::kPosData + 1, iParm, "Parameter number");
  kivrequest::putByte(tx, frame::kPosData + 2, iPointNumber, "Point number");
  putText(tx, frame::kPosData + 3, sUser, kOperatorBytes, ' ');
  putText(tx, frame::kPosData + 3 + kOperatorBytes, sText, kTextBytes, '\0');
  return send(tx, 3 + kOperatorBytes + kTextBytes, rx, rxLen) == 0;
}

bool clsKiv::LogKivEvent_960(qint16 iEventType, const QString& sText) {
  if (iEventType != kEventType960) return false;
  frame::Buffer tx{}, rx{};
  int rxLen = 0;
  tx[frame::kPosOpcode] = kOpEventEntry960;
  tx[frame::kPosData] = static_cast<std::uint8_t>(iEventType);
  putText(tx, frame::kPosData + 1, sText, kText960Bytes, ' ');
  return send(tx, 1 + kText960Bytes, rx, rxLen) == 0;
}
