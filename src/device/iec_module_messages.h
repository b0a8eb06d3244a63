// The messages of an IEC 62591 (WirelessHART) module, carried through the
// controller's module pass-through (opcode 190): request byte 6 is 2 (pass
// to a module), byte 7 the module's slot, then bytes 8, 9 and 10 (byte 8 two
// more than the data bytes a read returns, 0 in a write; byte 9 95 a read,
// 96 a write; byte 10 the item read or the action written) and, in the one
// write that carries a value, byte 11. The reply counts when the exchange
// succeeded and its byte 6 is 3; data read begins at reply byte 11. The
// firmware update forms and the WirelessHART form share these.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class ViewAccess;

namespace iecmodule {

struct IecModuleMessage {
  quint8 replyBytes = 0;
  quint8 kind = 0;
  quint8 item = 0;
  // The value byte a write carries (the logging severity), -1 for none.
  int value = -1;
};

inline constexpr quint8 kRead = 95;
inline constexpr quint8 kWrite = 96;

inline constexpr IecModuleMessage kUpgradePreparation{0, kWrite, 4};
inline constexpr IecModuleMessage kStartUpgrade{0, kWrite, 1};
inline constexpr IecModuleMessage kReadUpgradeStatus{3, kRead, 1};
inline constexpr IecModuleMessage kBackupPreparation{0, kWrite, 3};
inline constexpr IecModuleMessage kStartBackup{0, kWrite, 0};
inline constexpr IecModuleMessage kReadBackupStatus{3, kRead, 0};
inline constexpr IecModuleMessage kReadStatistics{82, kRead, 2};
inline constexpr IecModuleMessage kResetStatistics{0, kWrite, 2};
inline constexpr IecModuleMessage kReadLoggingSeverity{3, kRead, 3};
// The logging severity write with its level (the value byte).
constexpr IecModuleMessage setLoggingSeverity(quint8 level) { return {0, kWrite, 5, level}; }

// The statistics reply: twenty unsigned 32-bit counters, high byte first.
inline constexpr int kStatisticsCounters = 20;

// The status byte of the module's long operations (an upgrade, a backup).
namespace IecOperationStatus {
constexpr int kFinished = 0;
constexpr int kRunning = 1;
constexpr int kIdle = 2;
constexpr int kGeneralError = 128;
constexpr int kUsbDriveNotInstalled = 129;
constexpr int kUsbMountError = 130;
constexpr int kUsbReadError = 131;
// The text of a failure code (128 to 131); empty for every other code.
QString text(int status);
// Whether the code is one of the failures 128 to 131.
constexpr bool isFailure(int status) { return status >= kGeneralError && status <= kUsbReadError; }
}  // namespace IecOperationStatus

// How the program's run of a long operation (an upgrade, a backup) ended:
// 0 while it goes on, a negative code for what stopped it, else the
// module's failure status (128 to 131).
namespace IecRunResult {
constexpr qint16 kGoOn = 0;
constexpr qint16 kStartFailed = -1;
constexpr qint16 kNoResponse = -2;
constexpr qint16 kStatusReadFailed = -3;
constexpr qint16 kModuleReadFailed = -4;
constexpr qint16 kStartTimeout = -5;
constexpr qint16 kRebootTimeout = -6;
constexpr qint16 kIdleTimeout = -7;
constexpr qint16 kNoModule = -8;
constexpr qint16 kCancelled = -99;
// The text of a result that says the same of every operation: no answer,
// the status that did not go back to idle, a failure status of the module;
// empty for the others, which name their operation.
QString sharedText(qint16 code);
}  // namespace IecRunResult

// What one module message came back with.
struct IecReply {
  qint16 sent = -1;       // the request's result, 0 when the exchange succeeded
  bool accepted = false;  // reply byte 6 is 3
  QByteArray data;        // the reply's bytes from byte 11 on, as many as came
  // Whether the message was answered and taken.
  bool ok() const { return sent == 0 && accepted; }
  // The data byte at `index` (from reply byte 11), if the reply holds it.
  int byteAt(int index) const {
    return index >= 0 && index < data.size() ? static_cast<quint8>(data[index]) : -1;
  }
};

// Sends `message` to the module in `slot` through the view's device;
// rt::Error 438 for a view that reaches no device.
IecReply sendIecModuleMessage(ViewAccess& view, int slot, const IecModuleMessage& message);

// The counter `i` (0 to 19) of a statistics reply's data, when the data holds it.
bool statisticsCounter(const QByteArray& data, int i, quint32& counter);

}  // namespace iecmodule
