// clsKiv: request sending and the reply policy. Every request to the device
// passes SendMessage, which completes the frame (addresses and CRC), makes
// the exchange and then handles the audit-log-full answer, the dropped login
// (one login again and one resend) and the locked-configuration refusal.
#include "device/cls_kiv.h"

#include "device/program_user.h"
#include "dictionary/config_data_store.h"
#include "link/cls_comm.h"
#include "link/crc16.h"
#include "link/link_services.h"
#include "runtime/error.h"
#include "device/device_notes.h"
#include "device/device_link_facts.h"
#include "dictionary/device_types.h"
#include "dictionary/feature_support.h"

namespace {

constexpr int kLoginLost = 20;
constexpr int kConfigurationLocked = 19;
constexpr int kAuditLogFull = 251;
// The frame must leave room for its two CRC bytes.
constexpr int kMaxFrameBeforeCrc = frame::kFrameSize - 2;

std::uint8_t headerByte(qint16 value) {
  if (value < 0 || value > 255) throw rt::Error(rt::kOverflow);
  return static_cast<std::uint8_t>(value);
}

}  // namespace

void clsKiv::SetMessageHeader(frame::Buffer& txBuf) {
  const ConfigDataStore& d = data();
  txBuf[frame::kPosDestAddress] = headerByte(d.KivAddress());
  txBuf[frame::kPosDestGroup] = headerByte(d.KivGroup());
  txBuf[frame::kPosSrcAddress] = headerByte(cache<RequestAddresses>().AppAddress());
  txBuf[frame::kPosSrcGroup] = headerByte(cache<RequestAddresses>().AppGroup());
}

void clsKiv::AppendCrc(frame::Buffer& txBuf, int txLen) {
  const qint32 crc = KivReadWriteSupport::CalcCRC16(txBuf, txLen, 0);
  txBuf[txLen] = static_cast<std::uint8_t>(crc % 256);
  txBuf[txLen + 1] = static_cast<std::uint8_t>(crc / 256);
}

qint16 clsKiv::SendMessage(frame::Buffer& txBuf, int txLen, frame::Buffer& rxbuf, int& rxLen) {
  // Until an exchange has returned, a failure must not read as success.
  qint16 result = kExchangeNoResponse;
  // What the policy meets is told (or asked) through the program's request
  // notices as it happens, in the policy's own words.
  const auto notice = [](QString text) {
    DeviceNote note{std::move(text), QString(), false};
    note.information = true;
    requestNotices().tell({note});
  };
  try {
    if (txLen < frame::kHeaderSize || txLen > kMaxFrameBeforeCrc)
      throw rt::Error(rt::kInvalidArgument, QStringLiteral("Invalid request length ") + QString::number(txLen));
    SetMessageHeader(txBuf);
    AppendCrc(txBuf, txLen);
    clsComm& comm = link();
    result = comm.Kiv_SendReceive(txBuf, txLen + 2, rxbuf, rxLen);
    // Refused while another exchange waits: nothing was sent, nothing to report.
    if (result == kExchangeBusy) return result;
    const std::uint8_t opcode = txBuf[frame::kPosOpcode];
    const bool isLogin = opcode == frame::kLoginOpcode;

    if (comm.LastOpcodeError() == kAuditLogFull) {
      const QString full = QStringLiteral("The Audit Log is full and must be downloaded to disk      \n"
                                          "before device configuration changes can be made.");
      if (isLogin) {
        if (requestNotices().ask(full + QStringLiteral("\n\nDo you want to download now?"))) {
          app::linkState().setAuditLogDownload(true);
          return 0;
        }
      } else {
        notice(full);
      }
      app::linkState().setAuditLogDownload(false);
    }

    if (result == kLoginLost && !isLogin) {
      // A renewed login that fails has told why.
      if (KivLogin(sessionUser_, sessionPassword_) != 0) return kLoginLost;
      result = comm.Kiv_SendReceive(txBuf, txLen + 2, rxbuf, rxLen);
    }

    if (result == kExchangeErrorReply && comm.LastOpcodeError() == kConfigurationLocked &&
        devfamily::isKiv960L(data().KivType)) {
      notice(QStringLiteral("You cannot change Read/Write_Conditional parameters\n"
                            "when the device configuration is locked."));
    }
    return result;
  } catch (const rt::Error& e) {
    DeviceNotes notes;
    addNote(notes, rt::errorReportText(QStringLiteral("SendMessage Error "), e));
    requestNotices().tell(notes);
    return result == 0 ? static_cast<qint16>(kExchangeNoResponse) : result;
  }
}

qint16 clsKiv::send(frame::Buffer& txBuf, int dataLength, frame::Buffer& rxbuf, int& rxLen) {
  txBuf[frame::kPosDataLength] = static_cast<std::uint8_t>(dataLength);
  return SendMessage(txBuf, frame::kHeaderSize + dataLength, rxbuf, rxLen);
}
