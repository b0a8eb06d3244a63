// kivsim::Device: the simulated device's configuration reply, I/O position
// table, logins, session key, logouts and logs, and the dispatch through
// which every request is first refused by the device's state (dropped login,
// full audit log, locked configuration).
#include "sim_device.h"

#include "kiv_sim.h"
#include "sim_bytes.h"

#include <QRandomGenerator>

#include "device/mod_aes.h"
#include "runtime/ansi.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

constexpr int kErrorOpcode = 255;

// Error codes of the device.
constexpr int kErrBadIdOrPassword = 5;
constexpr int kErrInvalidRequest = 4;
constexpr int kErrAccessTooHigh = 63;
constexpr int kErrConfigurationLocked = 19;
constexpr int kErrLoginLost = 20;
constexpr int kErrAuditLogFull = 251;

constexpr int kMaxData = 248;
constexpr int kFlagshipPositions = 224;
constexpr int kOlderPositions = 70;
constexpr int kPositionPointType = 24;
const QByteArray kSessionKeyCommand = QByteArrayLiteral("SVEKBQTWLBTCX");
const QByteArray kErrorMarker("\0kivsim-error\0", 14);

// Login request data lengths.
constexpr int kShortIdOnly = 3;
constexpr int kShortLogin = 5;
constexpr int kShortLoginLevel = 6;
constexpr int kShortLogout = 11;
constexpr int kLongLogin = 70;
constexpr int kLongLoginLevel = 71;
constexpr int kLongLogout = 76;
constexpr int kLongIdLength = 30;
constexpr int kPasswordField = 40;
constexpr int kCipherLength = 32;

std::uint8_t at(const QByteArray& data, int i) { return static_cast<std::uint8_t>(data[i]); }

QString idText(const QByteArray& field) {
  QByteArray bytes = field;
  while (!bytes.isEmpty() && bytes.back() == ' ') bytes.chop(1);
  return rt::fromAnsi(bytes);
}

// RFC 3394 key wrap of a 16-byte key under the key-encryption key the
// program unwraps with (its setting, or the same default).
QByteArray wrapKey(const QByteArray& key) {
  QByteArray kek(16, '\0');
  for (int i = 0; i < 16; ++i) kek[i] = static_cast<char>(modAes::KekByte(i));
  QByteArray a(8, static_cast<char>(0xA6));
  QByteArray r[2] = {key.left(8), key.mid(8, 8)};
  for (int j = 0; j <= 5; ++j) {
    for (int i = 0; i < 2; ++i) {
      const QByteArray b = modAes::EncryptBlock(a + r[i], kek);
      a = b.left(8);
      a[7] = static_cast<char>(at(a, 7) ^ (2 * j + i + 1));
      r[i] = b.mid(8, 8);
    }
  }
  return a + r[0] + r[1];
}

[[noreturn]] void refuse(int code) { throw ErrorAnswer{code}; }

}  // namespace

QByteArray errorReply(int code) { return kErrorMarker + QByteArray(1, static_cast<char>(code & 0xFF)); }

Device::Device(Simulator& sim, std::uint8_t kivType) : sim_(sim), kivType_(kivType) {
  firmwareVersion_ = QStringLiteral("1.00");
  protocolVersion_ = QStringLiteral("1.00");
  // Every opcode but the error reply's passes the device's dispatch.
  for (int op = 0; op < kErrorOpcode; ++op) {
    const auto opcode = static_cast<std::uint8_t>(op);
    sim_.setHandler(opcode, [this, opcode](const QByteArray& data) { return dispatch(opcode, data); });
  }
  installBuiltIns();
}

Device::~Device() {
  // The simulator may outlive the device: its handlers must not reach it.
  sim_.clearReplies();
}

void Device::setHandler(std::uint8_t opcode, Handler handler, Access access) {
  entries_[opcode] = Entry{std::move(handler), access};
}

Device::Handler Device::handler(std::uint8_t opcode) const {
  const auto it = entries_.find(opcode);
  return it == entries_.end() ? Handler() : it->second.handler;
}

QByteArray Device::dispatch(std::uint8_t opcode, const QByteArray& data) {
  if (loginDropped_ && opcode != opcode::kLogin) refuse(kErrLoginLost);
  const auto it = entries_.find(opcode);
  if (it == entries_.end()) return {};  // an opcode the device does not know answers no data
  if (locked_ && it->second.access == Access::Write) refuse(kErrConfigurationLocked);
  // A copy: the handler may register handlers of its own.
  const Handler handler = it->second.handler;
  QByteArray reply = handler ? handler(data) : QByteArray();
  if (reply.size() == kErrorMarker.size() + 1 && reply.startsWith(kErrorMarker)) refuse(at(reply, kErrorMarker.size()));
  return reply;
}

// --- configuration reply ------------------------------------------------------------

int Device::defaultConfigDataLength() const {
  if (isFlagship()) return 215;  // through the count of point type 255
  if (configLayoutType() == 10) return 229;  // through the count of point type 199
  return kMaxData;
}

void Device::setConfigDataLength(int length) { configDataLength_ = std::clamp(length, 19, kMaxData); }

int Device::configPosition(int t) const {
  if (isFlagship()) return t >= 60 && t <= 255 ? t - 35 : -1;
  switch (t) {
    case 0: return 25;
    case 1: return 6;
    case 2: return 8;
    case 3: return 7;
    case 4: return 9;
    case 5: return 11;
    case 6: return 12;
    case 7:
    case 10: return 10;
    case 14: return 23;
    case 16: return 18;
    case 17: return 22;
    case 19: return 14;
    default: break;
  }
  if (configLayoutType() == 10) {
    if (t == 20) return 94;
    if (t >= 22 && t <= 59) return t + 24;
    if (t >= 60 && t <= 199) return t + 35;
    return -1;
  }
  if (t > 21 && t + 24 < 6 + kMaxData) return t + 24;
  return -1;
}

int Device::numPoints(int pointType) const {
  const auto it = numPoints_.find(pointType);
  return it == numPoints_.end() ? 0 : it->second;
}

bool Device::setNumPoints(int pointType, int count) {
  if (configPosition(pointType) < 0) return false;
  numPoints_[pointType] = std::clamp(count, 0, 255);
  return true;
}

void Device::setConfigByte(int framePosition, std::uint8_t value) {
  if (framePosition >= 6 && framePosition < 6 + kMaxData) configOverrides_[framePosition] = value;
}

QByteArray Device::configReplyData() const {
  const int length = configDataLength_ > 0 ? configDataLength_ : defaultConfigDataLength();
  QByteArray frameBytes(6 + kMaxData, '\0');
  frameBytes[7] = static_cast<char>(commPort_ & 0xFF);
  frameBytes[8] = static_cast<char>(commPort_ >> 8);
  frameBytes[12] = static_cast<char>(series_);
  frameBytes[24] = static_cast<char>(kivType_);
  // On the older series the series byte is also the count of point type 6.
  for (const auto& [type, count] : numPoints_) frameBytes[configPosition(type)] = static_cast<char>(count);
  // The mid and small series keep their meter runs as point type 46 and count
  // them in the meter-run byte as well (the count of point type 7), which is
  // what the Meter menu reads; a persona that sets that byte itself keeps its
  // own count.
  if (!isFlagship() && !numPoints_.count(7) && !numPoints_.count(10) && numPoints(46) > 0)
    frameBytes[configPosition(7)] = static_cast<char>(numPoints(46));
  for (const auto& [position, value] : configOverrides_) frameBytes[position] = static_cast<char>(value);
  return frameBytes.mid(6, length);
}

// --- I/O position table ----------------------------------------------------------------

int Device::ioPositionCount() const { return isFlagship() ? kFlagshipPositions : kOlderPositions; }

std::uint8_t Device::ioPosition(int index) const {
  return index >= 0 && index < ioPositionCount() ? ioPositions_[index] : 0;
}

void Device::setIoPosition(int index, std::uint8_t pointType) {
  if (index >= 0 && index < ioPositionCount()) ioPositions_[index] = pointType;
}

// --- login and session key --------------------------------------------------------------

void Device::addOperator(const Operator& op) { operators_.append(op); }
void Device::removeOperator(const QString& id) {
  operators_.removeIf([&id](const Operator& op) { return op.id == id; });
}
void Device::clearOperators() { operators_.clear(); }

void Device::dropLogin() {
  loggedIn_ = false;
  loginDropped_ = true;
}

void Device::setAuditLogFull(bool full) { auditLogFull_ = full; }
void Device::setConfigurationLocked(bool locked) { locked_ = locked; }
void Device::refuseLogins(int code) { refuseCode_ = code; }

void Device::noteWrite(int pointType, int parameter, const QByteArray& bytes) {
  const bool warmStart = isFlagship() ? pointType == 91 && parameter == 26 : pointType == 13 && parameter == 16;
  if (!warmStart || bytes.count('\0') == bytes.size()) return;
  restart();
}

void Device::restart() {
  ++restarts_;
  if (refuseAfterRestart_ != 0) refuseCode_ = refuseAfterRestart_;
  if (restartSilence_ > 0) sim_.injectFault(Fault{FaultKind::NoReply}, restartSilence_);
}

const Operator* Device::findOperator(const QByteArray& idField) const {
  const QString id = idText(idField);
  for (const Operator& op : operators_) {
    if (op.id.left(idField.size()) == id) return &op;
  }
  return nullptr;
}

bool Device::checkLongPassword(const Operator& op, const QByteArray& field) const {
  if (sessionKey_.size() != 16) return false;
  QByteArray plain = rt::toAnsi(op.password);
  if (plain.size() > kCipherLength) return false;
  const int length = static_cast<int>(plain.size());
  plain = plain.leftJustified(kCipherLength, '\0');
  const QByteArray cipher = modAes::EncryptCbc(plain, kCipherLength, sessionKey_);
  for (int k = 0; k < kPasswordField; ++k) {
    const char expected = k < length ? cipher[k] : ' ';
    if (field[k] != expected) return false;
  }
  return true;
}

QByteArray Device::sessionKeyReply() {
  sessionKey_ = QByteArray(16, '\0');
  for (char& b : sessionKey_) b = static_cast<char>(QRandomGenerator::global()->bounded(256));
  return wrapKey(sessionKey_);
}

QByteArray Device::damagedSessionKeyReply() {
  QByteArray reply = sessionKeyReply();
  reply[reply.size() - 1] = static_cast<char>(reply.back() ^ 0x01);
  return reply;
}

bool Device::isSessionKeyRequest(const QByteArray& data) { return data == kSessionKeyCommand; }

QByteArray Device::login(const QByteArray& data) {
  const int n = static_cast<int>(data.size());
  if (isSessionKeyRequest(data)) return sessionKeyReply();

  // Logouts: the operator and the logout word.
  if (n == kShortLogout || n == kLongLogout) {
    loggedIn_ = false;
    loggedInOperator_.clear();
    return {};
  }

  const bool longLogin = n == kLongLogin || n == kLongLoginLevel;
  const bool shortLogin = n == kShortIdOnly || n == kShortLogin || n == kShortLoginLevel;
  if (!longLogin && !shortLogin) refuse(kErrInvalidRequest);
  if (refuseCode_ != 0) refuse(refuseCode_);

  const QByteArray idField = data.left(longLogin ? kLongIdLength : 3);
  const Operator* op = nullptr;
  if (!operators_.isEmpty()) {
    op = findOperator(idField);
    if (!op) refuse(kErrBadIdOrPassword);
    if (longLogin) {
      if (!checkLongPassword(*op, data.mid(kLongIdLength, kPasswordField))) refuse(kErrBadIdOrPassword);
    } else if (n != kShortIdOnly) {
      const auto password = static_cast<qint16>(at(data, 3) | (at(data, 4) << 8));
      bool ok = false;
      const int expected = op->password.toInt(&ok);
      if (!ok || static_cast<qint16>(expected) != password) refuse(kErrBadIdOrPassword);
    } else {
      refuse(kErrBadIdOrPassword);  // the operator ID alone is never enough here
    }
    const int level = n == kShortLoginLevel ? at(data, 5) : n == kLongLoginLevel ? at(data, 70) : -1;
    if (level > op->accessLevel) refuse(kErrAccessTooHigh);
  }
  // The device takes the login, and tells at once that its audit log is full.
  loggedIn_ = true;
  loginDropped_ = false;
  lastLoginLong_ = longLogin;
  loggedInOperator_ = op ? op->id : idText(idField);
  if (auditLogFull_) refuse(kErrAuditLogFull);
  return {};
}

// --- logs -----------------------------------------------------------------------------------

void Device::setEventRecords(const QList<QByteArray>& records) { events_ = records.mid(0, logCapacity()); }
void Device::setAlarmRecords(const QList<QByteArray>& records) { alarms_ = records.mid(0, logCapacity()); }
void Device::setAuditRecords(const QList<QByteArray>& records) { audit_ = records.mid(0, logCapacity()); }

int Device::eventRecordSize() const { return kivType_ == 15 ? 92 : 22; }
int Device::alarmRecordSize() const { return isFlagship() ? 23 : 22; }
int Device::auditRecordSize() const {
  const int t = logLayoutType();
  if (t == 10 || t == 16 || t == 17 || t == 18) return 24;
  return eventRecordSize();
}

// Reply of a log read: the number of records, filler, the log pointer, then
// the records from slot `first` on (empty slots as zero bytes). headerBytes
// is 3 where the pointer sits at data bytes 1 and 2 (the Measurement Canada
// audit log of the small and Marlix series), 5 where it sits at 3 and 4.
QByteArray Device::logReply(const QList<QByteArray>& log, int count, int first, int recordSize,
                            int headerBytes) const {
  if (headerBytes + count * recordSize > kMaxData) refuse(kErrInvalidRequest);
  QByteArray reply(1, static_cast<char>(count));
  reply.append(QByteArray(headerBytes - 3, '\0'));
  append16(reply, static_cast<int>(log.size()) % logCapacity());
  for (int k = 0; k < count; ++k) {
    const int slot = (first + k) % logCapacity();
    QByteArray record = slot < log.size() ? log.at(slot) : QByteArray();
    reply.append(record.leftJustified(recordSize, '\0', true));
  }
  return reply;
}

void Device::installBuiltIns() {
  setHandler(opcode::kConfig, [this](const QByteArray&) { return configReplyData(); });

  setHandler(opcode::kIoPositions, [this](const QByteArray&) {
    QByteArray table;
    for (int i = 0; i < ioPositionCount(); ++i) table.append(static_cast<char>(ioPositions_[i]));
    return table;
  });
  // The older series read the table as a whole-point read of point type 24.
  setHandler(opcode::kReadPoint, [this](const QByteArray& data) {
    if (data.size() != 4 || at(data, 0) != kPositionPointType || isFlagship()) refuse(kErrInvalidRequest);
    QByteArray reply = data;
    for (int i = 0; i < ioPositionCount(); ++i) reply.append(static_cast<char>(ioPositions_[i]));
    return reply;
  });

  setHandler(opcode::kLogin, [this](const QByteArray& data) { return login(data); });

  const auto readLog = [this](const QList<QByteArray>* log, int recordSize, int headerBytes) {
    return [this, log, recordSize, headerBytes](const QByteArray& data) {
      if (data.size() != 3) refuse(kErrInvalidRequest);
      return logReply(*log, at(data, 0), at(data, 1) | (at(data, 2) << 8), recordSize, headerBytes);
    };
  };
  setHandler(opcode::kEvents960, readLog(&events_, eventRecordSize(), 5));
  setHandler(opcode::kEvents, readLog(&events_, eventRecordSize(), 5));
  setHandler(opcode::kWeightsMeasuresEvents, readLog(&audit_, auditRecordSize(), 5));
  // The audit log's layout follows the family the device identifies as, known once it is made.
  setHandler(opcode::kMeasurementCanadaEvents, [this, readLog](const QByteArray& data) {
    const int t = logLayoutType();
    const bool smallAudit = t == 10 || t == 16 || t == 17 || t == 18;
    return readLog(&audit_, auditRecordSize(), smallAudit ? 3 : 5)(data);
  });
  setHandler(opcode::kAlarms960, readLog(&alarms_, alarmRecordSize(), 5));
  setHandler(opcode::kAlarms, readLog(&alarms_, alarmRecordSize(), 5));
  setHandler(opcode::kEvents960L, [this](const QByteArray& data) {
    if (data.size() != 4) refuse(kErrInvalidRequest);
    const QList<QByteArray>& log = at(data, 0) == 1 ? audit_ : events_;
    return logReply(log, at(data, 1), at(data, 2) | (at(data, 3) << 8), eventRecordSize(), 5);
  });
  // The Measurement Canada log pointer at data bytes 2 and 3.
  setHandler(opcode::kMeasurementCanadaPointer, [this](const QByteArray&) {
    QByteArray reply(2, '\0');
    append16(reply, static_cast<int>(audit_.size()) % logCapacity());
    return reply;
  });
  setHandler(opcode::kLogPointers, [this](const QByteArray&) {
    QByteArray reply;
    append16(reply, static_cast<int>(alarms_.size()) % logCapacity());
    append16(reply, static_cast<int>(events_.size()) % logCapacity());
    reply.append(QByteArray(12, '\0'));
    append16(reply, logCapacity());
    append16(reply, logCapacity());
    // The days of daily, hourly and extended history, a spare byte and the minutes of minute history.
    reply.append(QByteArray(5, '\0'));
    return reply;
  });
  setHandler(opcode::kClearAuditLog, [this](const QByteArray& data) {
    if (data.size() != 3) refuse(kErrInvalidRequest);
    audit_.clear();
    auditLogFull_ = false;
    return QByteArray();
  });
}

}  // namespace kivsim
