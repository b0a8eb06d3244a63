// kivsim::Device: the device model that stands behind the simulator's
// frames. It holds a device of one family (type, series, firmware and
// protocol version, point counts, comm port, I/O position table, operators,
// small event, alarm and audit logs) and installs into a kivsim::Simulator
// the handlers that answer the program's requests: the configuration reply
// (opcode 6), the I/O position table (50, or the whole-point read 167 of
// point type 24 on the older series), the logins, the session key and the
// logouts (17), and the log requests (117 to 122, 131 to 133, 204).
//
// Further requests (parameter lists, whole points) are registered through
// setHandler() of this class, never straight into the Simulator: the device
// answers every opcode through its own dispatch, which refuses requests by
// the device's state first (a dropped login answers error 20 to every request
// but a login, a locked configuration answers 19 to the writes). A handler put
// into the Simulator behind the device's back would escape those refusals.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

namespace kivsim {

class Simulator;

// The reply data of a handler that refuses the request: the Device answers
// it with the error reply carrying `code` (opcode 255). A handler may also
// throw kivsim::ErrorAnswer{code} (kiv_sim.h) to the same effect.
QByteArray errorReply(int code);

// Whether a request changes the device: a locked configuration refuses writes.
enum class Access { Read, Write };

// One operator the device accepts at a login.
struct Operator {
  QString id;        // up to 3 characters for the short login, up to 30 for the long one
  QString password;  // digits of a number 0 to 65535 (short), up to 40 characters (long)
  std::uint8_t accessLevel = 5;
};

class Device {
 public:
  // A device of `kivType` (6 by default: the flagship Kiv960) installed into
  // `sim`. Families: 6, 11 and 15 are the flagship family; 10 has its own
  // configuration layout; every other type is an older-series device. The
  // simulator must outlive the device, which takes its handlers back when it goes.
  explicit Device(Simulator& sim, std::uint8_t kivType = 6);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // --- what other request handlers need -----------------------------------------
  Simulator& simulator() { return sim_; }
  std::uint8_t kivType() const { return kivType_; }
  bool isFlagship() const { return kivType_ == 6 || kivType_ == 11 || kivType_ == 15; }
  QString firmwareVersion() const { return firmwareVersion_; }
  void setFirmwareVersion(const QString& version) { firmwareVersion_ = version; }
  QString protocolVersion() const { return protocolVersion_; }
  void setProtocolVersion(const QString& version) { protocolVersion_ = version; }

  // Registers the answer of an opcode. Write requests are refused with error 19
  // while the configuration is locked; every request but opcode 17 is refused
  // with error 20 while the login is dropped. Replaces an earlier handler.
  using Handler = std::function<QByteArray(const QByteArray& requestData)>;
  void setHandler(std::uint8_t opcode, Handler handler, Access access = Access::Read);
  // The handler of an opcode (empty when none), so that another can wrap it.
  Handler handler(std::uint8_t opcode) const;

  // --- configuration reply (opcode 6) ---------------------------------------------
  // Number of points of a point type as the configuration reply reports it, at
  // the reply position that the device family gives the type (points of types
  // without a position in the reply are not reported). setNumPoints returns
  // false for a type that the family's reply has no position for.
  int numPoints(int pointType) const;
  bool setNumPoints(int pointType, int count);
  // The device comm port the program talks through (flagship family only).
  void setCommPort(quint16 port) { commPort_ = port; }
  quint16 commPort() const { return commPort_; }
  void setSeries(std::uint8_t series) { series_ = series; }
  std::uint8_t series() const { return series_; }
  // Data length of the configuration reply (the family's default when unset);
  // positions at or past it are not sent.
  void setConfigDataLength(int length);
  // Sets one byte of the configuration reply at a frame position (6 to 253),
  // over what the device's state gives it.
  void setConfigByte(int framePosition, std::uint8_t value);
  // The data bytes of the configuration reply (frame position 6 onward).
  QByteArray configReplyData() const;

  // --- I/O position table --------------------------------------------------------
  // Point type installed at each I/O position (0: none): the 224 positions the
  // flagship family reports (opcode 50), the 70 of the other families.
  int ioPositionCount() const;
  std::uint8_t ioPosition(int index) const;
  void setIoPosition(int index, std::uint8_t pointType);

  // --- login and session key ------------------------------------------------------
  void addOperator(const Operator& op);
  void clearOperators();
  // Takes the operator of that ID out (nothing when there is none).
  void removeOperator(const QString& id);
  bool loggedIn() const { return loggedIn_; }
  QString loggedInOperator() const { return loggedInOperator_; }
  bool lastLoginWasLong() const { return lastLoginLong_; }
  // The session key of the last session-key request (16 bytes; empty before one).
  QByteArray sessionKey() const { return sessionKey_; }
  // Draws a new session key and answers the session-key request with it:
  // the key wrapped (RFC 3394) under the program's key-encryption key, 24 bytes.
  QByteArray sessionKeyReply();
  // The same with one byte of the wrap changed: a reply damaged on the way,
  // which does not unwrap to a key.
  QByteArray damagedSessionKeyReply();
  // Whether login request data is the session-key request.
  static bool isSessionKeyRequest(const QByteArray& data);

  // --- on demand: the device's refusals -------------------------------------------
  // Drops the login: every request but opcode 17 answers error 20 until a login.
  void dropLogin();
  // The audit log is full: logins answer error 251 until it is cleared (opcode 132).
  void setAuditLogFull(bool full);
  bool auditLogFull() const { return auditLogFull_; }
  // A locked configuration: every write request answers error 19.
  void setConfigurationLocked(bool locked);
  bool configurationLocked() const { return locked_; }
  // Every login answers error `code` (0: logins are checked again).
  void refuseLogins(int code);

  // --- warm start -----------------------------------------------------------------
  // A write of a non-zero warm start (point type 91 parameter 26 on the
  // flagship family, 13 parameter 16 on the others) restarts the device: it
  // answers the write, then leaves the next `requests` requests unanswered
  // while it restarts (0, the default: it answers at once).
  void setRestartSilence(int requests) { restartSilence_ = requests; }
  int restartSilence() const { return restartSilence_; }
  // The device restarts now (a warm or cold start, a restore of its
  // configuration, the clear of its history): counted, then silent as set.
  void restart();
  int restartCount() const { return restarts_; }
  // From the next restart on every login answers error `code` (0: none), as
  // a device that comes back from its warm start refusing the program.
  void refuseLoginsAfterRestart(int code) { refuseAfterRestart_ = code; }
  // Called by the parameter write handlers for every value they store.
  void noteWrite(int pointType, int parameter, const QByteArray& bytes);

  // --- state kept with the device ----------------------------------------------------
  // What a family of requests keeps for this device (its firmware images, its
  // module tables, the watch of its written files), found again by its type.
  // It lives and goes with the device: a device made later at the same
  // address starts with none of another's.
  template <typename T>
  void keep(std::shared_ptr<T> state) {
    kept_[std::type_index(typeid(T))] = std::move(state);
  }
  template <typename T>
  std::shared_ptr<T> kept() const {
    const auto it = kept_.find(std::type_index(typeid(T)));
    return it == kept_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

  // --- logs -------------------------------------------------------------------------
  // Records of the logs, oldest first, each as the device sends it (the record
  // layouts of the device family). The event log answers 119, 122 and 204
  // (selector 0); the audit log (weights-and-measures or Measurement Canada)
  // answers 117, 131, 133 and 204 (selector 1); the alarm log 118 and 121.
  // Each log holds up to logCapacity() records; its pointer is the slot after
  // the newest record.
  void setEventRecords(const QList<QByteArray>& records);
  void setAlarmRecords(const QList<QByteArray>& records);
  void setAuditRecords(const QList<QByteArray>& records);
  int eventCount() const { return static_cast<int>(events_.size()); }
  int alarmCount() const { return static_cast<int>(alarms_.size()); }
  int auditCount() const { return static_cast<int>(audit_.size()); }
  static constexpr int logCapacity() { return 240; }
  // The device type whose record layout the logs follow: the reported type,
  // or the family a device identifies as by its subtype (a 452 that is a
  // Measurement Canada 16 keeps its audit records as a 16 does).
  int logLayoutType() const { return logLayoutType_ ? logLayoutType_ : kivType_; }
  void setLogLayoutType(int kivType) { logLayoutType_ = kivType; }
  // The device type whose configuration reply the point counts follow: the
  // reported type, or the family the device runs the firmware of (a 523
  // that identifies by its subtype as a 237 counts its module slots and
  // user point types where a 237 does).
  int configLayoutType() const { return configLayoutType_ ? configLayoutType_ : kivType_; }
  void setConfigLayoutType(int kivType) { configLayoutType_ = kivType; }

 private:
  struct Entry {
    Handler handler;
    Access access = Access::Read;
  };
  QByteArray dispatch(std::uint8_t opcode, const QByteArray& data);
  void installBuiltIns();
  int configPosition(int pointType) const;
  int defaultConfigDataLength() const;
  QByteArray login(const QByteArray& data);
  bool checkLongPassword(const Operator& op, const QByteArray& field) const;
  const Operator* findOperator(const QByteArray& idField) const;
  QByteArray logReply(const QList<QByteArray>& log, int count, int first, int recordSize, int headerBytes) const;
  int eventRecordSize() const;
  int alarmRecordSize() const;
  int auditRecordSize() const;

  Simulator& sim_;
  std::uint8_t kivType_;
  int logLayoutType_ = 0;
  int configLayoutType_ = 0;
  std::uint8_t series_ = 0;
  quint16 commPort_ = 1;
  QString firmwareVersion_;
  QString protocolVersion_;
  int configDataLength_ = -1;
  std::map<int, std::uint8_t> configOverrides_;
  std::map<int, int> numPoints_;
  std::array<std::uint8_t, 240> ioPositions_{};
  QList<Operator> operators_;
  bool loggedIn_ = false;
  bool loginDropped_ = false;
  bool lastLoginLong_ = false;
  QString loggedInOperator_;
  QByteArray sessionKey_;
  bool auditLogFull_ = false;
  bool locked_ = false;
  int refuseCode_ = 0;
  int refuseAfterRestart_ = 0;
  int restartSilence_ = 0;
  int restarts_ = 0;
  QList<QByteArray> events_, alarms_, audit_;
  std::map<std::uint8_t, Entry> entries_;
  std::map<std::type_index, std::shared_ptr<void>> kept_;
};

}  // namespace kivsim
