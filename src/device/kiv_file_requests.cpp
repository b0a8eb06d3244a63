// KivFileRequests: the transaction history of the liquid variant (opcode
// 206: list the transactions of a segment, read one transaction).
#include "device/kiv_file_requests.h"

#include "link/cls_comm.h"
#include "link/frame.h"
#include "runtime/error.h"
#include "device/cls_kiv_request_support.h"

#include "device/device_opcodes.h"

namespace {

// The transaction history's functions (opcode 206).
constexpr std::uint8_t kListTransactions = 1;
constexpr std::uint8_t kReadTransaction = 2;

// The result of a transaction-history exchange that `request` builds and
// sends. A field the request cannot carry (a segment beyond a byte, a number
// or offset beyond 16 bits) fails before any exchange, with its sentence; it
// never reads as the device's success.
template <class Request>
rt::Outcome transactionExchange(Request&& request) {
  try {
    return request();
  } catch (const rt::Error& e) {
    const rt::FailureKind kind = e.number() == rt::kOverflow ? rt::FailureKind::ValueRefused : rt::FailureKind::Program;
    return {kExchangeNoResponse,
            rt::Failure{kind, e.number(),
                        kind == rt::FailureKind::Program
                            ? rt::errorReportText(QStringLiteral("Transaction History Error "), e)
                            : e.description() + QStringLiteral(" Nothing was asked of the device.")}};
  }
}

void put16(frame::Buffer& tx, int position, qint32 value, const char* what) {
  if (value < 0 || value > 65535) {
    throw rt::Error(rt::kOverflow,
                    QStringLiteral("%1 %2 does not fit 16 bits of the request.").arg(QLatin1String(what)).arg(value));
  }
  tx[static_cast<std::size_t>(position)] = static_cast<std::uint8_t>(value & 0xFF);
  tx[static_cast<std::size_t>(position) + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

rt::Outcome KivFileRequests::ListTransactions(int iSegment, qint32 iTransOffset, frame::Buffer& rxbuf, int& rxLen) {
  return transactionExchange([&]() -> rt::Outcome {
    frame::Buffer tx{};
    tx[frame::kPosOpcode] = opcode::kTransactions;
    tx[6] = kListTransactions;
    kivrequest::putByte(tx, 7, iSegment, "The segment");
    put16(tx, 8, iTransOffset, "The transaction offset");
    return send(tx, 4, rxbuf, rxLen);
  });
}

rt::Outcome KivFileRequests::ReadTransaction(int segment, qint32 iTransactionNum, qint32 iOffset, frame::Buffer& rxbuf,
                               int& rxLen) {
  return transactionExchange([&]() -> rt::Outcome {
    if (iTransactionNum < 1) return qint16(-1);
    frame::Buffer tx{};
    tx[frame::kPosOpcode] = opcode::kTransactions;
    tx[6] = kReadTransaction;
    kivrequest::putByte(tx, 7, segment, "The segment");
    put16(tx, 8, iTransactionNum, "The transaction number");
    put16(tx, 10, iOffset, "The offset");
    return send(tx, 6, rxbuf, rxLen);
  });
}
