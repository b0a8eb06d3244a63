// KivFileRequests: the transaction history of the liquid variant (opcode
// 206: list the transactions of a segment, read one transaction). A request
// module over the device's request interface, held by the device object as
// a part: `view.as<KivFileRequests>()`. The device's own file system is
// reached through DeviceFileSupport alone.
#pragma once

#include "device/device_request_module.h"
#include "runtime/failure.h"

#include <QString>

class KivFileRequests : private DeviceRequestModule {
 public:
  using DeviceRequestModule::DeviceRequestModule;

  // The transactions of a history segment from an offset, and one transaction;
  // the reply stays in rxbuf. ReadTransaction answers -1 without a request
  // for a transaction number below 1. They show nothing: a field the request
  // cannot carry answers the exchange's failure (never 0) with its sentence.
  rt::Outcome ListTransactions(int iSegment, qint32 iTransOffset, frame::Buffer& rxbuf, int& rxLen);
  rt::Outcome ReadTransaction(int segment, qint32 iTransactionNum, qint32 iOffset, frame::Buffer& rxbuf, int& rxLen);
};
