// KivLogRequests: the requests of the event logs (normal, weights-and-measures
// and Measurement Canada), of the alarm log and of clearing the audit log,
// each with the opcode of the device family.
#include "device/kiv_log_requests.h"
#include "dictionary/device_families.h"

#include "device/kiv_point_support.h"
#include "dictionary/config_data_store.h"
#include "dictionary/view_access.h"
#include "link/cls_comm.h"
#include "runtime/error.h"
#include "dictionary/feature_support.h"
#include "dictionary/log_sizes.h"
#include "device/device_opcodes.h"

namespace {

// A byte field of a request: a value outside 0 to 255 is an overflow.
std::uint8_t byteField(int value) {
  if (value < 0 || value > 255) throw rt::Error(rt::kOverflow);
  return static_cast<std::uint8_t>(value);
}

void put16(frame::Buffer& buf, int position, qint16 value) {
  const auto v = static_cast<quint16>(value);
  buf[position] = static_cast<std::uint8_t>(v & 0xFF);
  buf[position + 1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint8_t eventOpcode(qint16 kivType, bool weightsAndMeasures, bool measurementCanada) {
  switch (kivType) {
    case 2:
    case 3:
    case 10:
    case 16:
    case 17:
    case 18: return measurementCanada ? opcode::kMeasurementCanadaEvents : opcode::kEvents;
    case 6:
    case 11: return weightsAndMeasures ? opcode::kWeightsMeasuresEvents : opcode::kEvents960;
    case 15: return opcode::kEvents960L;
    default: return opcode::kEvents;
  }
}

}  // namespace

qint16 KivLogRequests::ReadEvents(qint16 NumEvents, qint16 StartingEvent, frame::Buffer& rxbuf, int& rxLen,
                          bool bWeightsAndMeasures, bool bMeasurementCanada) {
  // The log of this device object's own device: its metadata's type, not the
  // active view's (which can be another device or a file).
  const qint16 kivType = data().KivType;
  const std::uint8_t opcode = eventOpcode(kivType, bWeightsAndMeasures, bMeasurementCanada);

  if (bMeasurementCanada && StartingEvent == 0 && NumEvents == 0) {
    // The caller reads the Measurement Canada log pointer from this reply.
    frame::Buffer query{};
    query[frame::kPosOpcode] = opcode::kMeasurementCanadaPointer;
    if (send(query, 0, rxbuf, rxLen) == 0) return 0;
  }

  frame::Buffer txBuf{};
  txBuf[frame::kPosOpcode] = opcode;
  if (devfamily::isKiv960L(kivType)) {
    txBuf[6] = bWeightsAndMeasures ? 1 : 0;
    txBuf[7] = byteField(NumEvents);
    put16(txBuf, 8, StartingEvent);
    return send(txBuf, 4, rxbuf, rxLen);
  }
  txBuf[6] = byteField(NumEvents);
  put16(txBuf, 7, StartingEvent);
  return send(txBuf, 3, rxbuf, rxLen);
}

qint16 KivLogRequests::ReadAlarms(qint16 NumAlarms, qint16 StartingAlarm, frame::Buffer& rxbuf, int& rxLen) {
  // A count or start no request can carry throws, as the event read does:
  // the log read that asked reports it.
  frame::Buffer txBuf{};
  txBuf[frame::kPosOpcode] = devfamily::isFlagship(data().KivType) ? opcode::kAlarms960 : opcode::kAlarms;
  txBuf[6] = byteField(NumAlarms);
  put16(txBuf, 7, StartingAlarm);
  return send(txBuf, 3, rxbuf, rxLen);
}

qint16 KivLogRequests::ClearAuditLog() {
  const ConfigDataStore& d = data();
  frame::Buffer txBuf{};
  txBuf[frame::kPosOpcode] = opcode::kClearAuditLog;
  const bool measurementCanadaLog = devfamily::isMeasurementCanadaRange(d.KivType);
  txBuf[6] = measurementCanadaLog ? byteField(cache<LogSizes>().NumEvents_MC()) : 0;
  frame::Buffer rxbuf{};
  int rxLen = 0;
  return send(txBuf, 3, rxbuf, rxLen);
}
