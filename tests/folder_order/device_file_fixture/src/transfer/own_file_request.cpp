// Lines 4 to 7 each build a device file request of their own; none after them does.
#include "device/device_exchange.h"
void breaches(DeviceRequests& device, frame::Buffer& tx) {
  tx[frame::kPosOpcode] = opcode::kFiles;
  tx[ frame::kPosOpcode ] = 203;
  const DeviceReply reply = exchange(device, 203, QByteArray(1, 7));
  const DeviceReply other = exchange(device, opcode::kFiles, QByteArray(1, 8));
}
void allowed(ViewAccess* view, qint32& size) {
  // A comment may say that opcode::kFiles carries the request.
  DeviceFileSupport::DeviceGetFileSize(view, QString(), QStringLiteral("d1.sfp"), size);
  const DeviceReply reply = exchange(device, 2030, QByteArray(1, 7));
  tx[frame::kPosOpcode] = 2031;
  const int kFilesRead = 2;
}
