// KivLogRequests: entries in the device's own event log, so that its event history
// shows who changed the device from the PC: the point-type entry with an
// operator and a 10-character text (opcode 18), the calibration entry on the
// same frame with a binary tail of 10 bytes (the values found and left, the
// input's point type and calibration point), and the 960-family entry of
// event type 2 with a 16-character text (opcode 20), and the 960-family
// calibration entry on that opcode (the kind, the input, the parameter and
// two values). The replies carry nothing; only the exchange result counts.
#include "device/kiv_log_requests.h"

#include "device/cls_kiv_request_support.h"
#include "runtime/ansi.h"

#include <array>
#include <cstring>
#include "device/device_opcodes.h"

namespace {

constexpr int kOperatorBytes = 3;
constexpr int kTextBytes = 10;
constexpr int kText960Bytes = 16;
constexpr qint16 kEventType960 = 2;
// The first data byte of a calibration entry.
constexpr std::uint8_t kCalibrationEntry = 79;

// The point types whose entries the device keeps.
bool loggedPointType(qint16 pointType) {
  return pointType == 49 || pointType == 50 || pointType == 150 || pointType == 248;
}

// The first `width` ANSI bytes of `text` at `position`, the rest filled with `fill`.
void putText(frame::Buffer& tx, int position, const QString& text, int width, char fill) {
  const QByteArray bytes = rt::toAnsi(text).left(width).leftJustified(width, fill);
  for (int i = 0; i < width; ++i) tx[static_cast<std::size_t>(position + i)] = static_cast<std::uint8_t>(bytes[i]);
}

// The one frame of an opcode-18 entry: three bytes that say what the entry
// is about, the operator (three characters, blank filled) and a tail of ten
// bytes (a text or binary values). Gives the data length.
int eventEntryFrame(frame::Buffer& tx, std::uint8_t first, std::uint8_t second, std::uint8_t third,
                    const QString& user, const std::array<std::uint8_t, kTextBytes>& tail) {
  tx[frame::kPosOpcode] = opcode::kEventEntry;
  tx[frame::kPosData] = first;
  tx[frame::kPosData + 1] = second;
  tx[frame::kPosData + 2] = third;
  putText(tx, frame::kPosData + 3, user, kOperatorBytes, ' ');
  for (int i = 0; i < kTextBytes; ++i) tx[static_cast<std::size_t>(frame::kPosData + 3 + kOperatorBytes + i)] = tail[i];
  return 3 + kOperatorBytes + kTextBytes;
}

// A single, low byte first, at `at` of `bytes`.
template <class Bytes>
void putSingle(Bytes& bytes, int at, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(bits >> (8 * i));
}

}  // namespace

bool KivLogRequests::LogKivEvent(qint16 iPointType, qint16 iParm, qint16 iPointNumber, const QString& sUser,
                         const QString& sText) {
  if (!loggedPointType(iPointType)) return false;
  frame::Buffer tx{}, rx{};
  int rxLen = 0;
  const std::uint8_t parameter = kivrequest::requestByte(iParm, "Parameter number");
  const std::uint8_t point = kivrequest::requestByte(iPointNumber, "Point number");
  std::array<std::uint8_t, kTextBytes> tail{};
  const QByteArray text = rt::toAnsi(sText).left(kTextBytes);
  for (int i = 0; i < text.size(); ++i) tail[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(text[i]);
  const int length = eventEntryFrame(tx, static_cast<std::uint8_t>(iPointType), parameter, point, sUser, tail);
  return send(tx, length, rx, rxLen) == 0;
}

qint16 KivLogRequests::LogCalibrationEvent(const CalibrationEventEntry& entry) {
  frame::Buffer tx{}, rx{};
  int rxLen = 0;
  std::array<std::uint8_t, kTextBytes> tail{};
  putSingle(tail, 0, entry.valueFound);
  putSingle(tail, 4, entry.valueLeft);
  tail[8] = entry.pointType;
  tail[9] = entry.calibrationPoint;
  const int length = eventEntryFrame(tx, kCalibrationEntry, entry.action, entry.ioPoint, entry.user, tail);
  return send(tx, length, rx, rxLen);
}

bool KivLogRequests::LogKivEvent_960(qint16 iEventType, const QString& sText) {
  if (iEventType != kEventType960) return false;
  frame::Buffer tx{}, rx{};
  int rxLen = 0;
  tx[frame::kPosOpcode] = opcode::kEventEntry960;
  tx[frame::kPosData] = static_cast<std::uint8_t>(iEventType);
  putText(tx, frame::kPosData + 1, sText, kText960Bytes, ' ');
  return send(tx, 1 + kText960Bytes, rx, rxLen) == 0;
}

qint16 KivLogRequests::LogCalibrationEvent_960(const CalibrationEvent960& entry) {
  frame::Buffer tx{}, rx{};
  int rxLen = 0;
  tx[frame::kPosOpcode] = opcode::kEventEntry960;
  tx[frame::kPosData] = entry.kind;
  tx[frame::kPosData + 1] = entry.pointType;
  tx[frame::kPosData + 2] = entry.ioPoint;
  tx[frame::kPosData + 3] = entry.parameter;
  putSingle(tx, frame::kPosData + 4, entry.first);
  putSingle(tx, frame::kPosData + 8, entry.second);
  return send(tx, 12, rx, rxLen);
}
