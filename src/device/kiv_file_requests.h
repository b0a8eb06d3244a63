// KivFileRequests: the device's own file system (opcode 203: open, read into
// a local file, close, delete) and the transaction history of the liquid
// variant (opcode 206: list the transactions of a segment, read one
// transaction). A request module over the device's request interface, held
// by the device object as a part: `view.as<KivFileRequests>()`.
#pragma once

#include "device/device_request_module.h"

#include <QString>

class QIODevice;

class KivFileRequests : private DeviceRequestModule {
 public:
  using DeviceRequestModule::DeviceRequestModule;

  // Opens a device file (path up to 100, name up to 25 characters): its
  // 4-character descriptor, or an empty text when the device refused or a
  // failure was reported.
  QString GeneralFileTransfer_1(const QString& sPath, const QString& sFile, int iOption);
  // Reads the whole device file and appends it to `lFile` (open for writing)
  // only once every block has arrived: true then; on any failure nothing is
  // written and the answer is false.
  bool GeneralFileTransfer_2(const QString& sDescriptor, QIODevice& lFile);
  // Closes the device file / deletes a device file: true when the device did.
  bool GeneralFileTransfer_4(const QString& sFileDescriptor);
  bool GeneralFileTransfer_5(const QString& sPath, const QString& sFile);
  // The transactions of a history segment from an offset, and one transaction;
  // the reply stays in rxbuf. ReadTransaction answers -1 without a request
  // for a transaction number below 1. A run-time failure is reported and
  // answers the exchange's failure, never 0.
  qint16 ListTransactions(int iSegment, qint32 iTransOffset, frame::Buffer& rxbuf, int& rxLen);
  qint16 ReadTransaction(int segment, qint32 iTransactionNum, qint32 iOffset, frame::Buffer& rxbuf, int& rxLen);
};
