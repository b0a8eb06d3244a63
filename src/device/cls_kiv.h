// clsKiv: the device object, the one object through which the program talks
// to a connected device. It builds the requests the screens need, sends them
// with the reply policy, and converts between the device's byte layouts and
// the value texts of the forms. It talks through the link it was connected
// through (gComm() at the connect) with the session's credentials of that
// time; metadata belong to its ConfigData (a clsKivData).
#pragma once

#include "device/device_logs.h"
#include "device/device_requests.h"
#include "device/device_session.h"
#include "device/flagship_points.h"
#include "device/fst_version_source.h"
#include "device/history_requests.h"
#include "device/user_display_source.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/feature_support.h"
#include "link/frame.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;
class clsComm;

class clsKivData;
class ViewAccess;

class clsKiv : public ConfigSource,
               public DeviceRequests,
               public DeviceSession,
               public DeviceLogs,
               public FlagshipPointMap,
               public UserDisplaySource,
               public FstVersionSource,
               public HistoryTagSource {
 public:
  clsKiv();
  ~clsKiv() override;

  // --- metadata ------------------------------------------------------------------
  std::shared_ptr<ConfigDataStore> ConfigData() const override;
  void ConfigData(std::shared_ptr<ConfigDataStore> data) override;
  // The metadata cache as its own class (none when unassigned or of another class).
  clsKivData* kivData() const;

  // --- connect ---------------------------------------------------------------------
  // Opens the link to a saved directory entry (1 and up), to the link gComm
  // holds (0), or by direct connect (below 0), and identifies the device.
  bool Connect(qint32 lKivId) override;

  // --- request sending and the reply policy --------------------------------------
  qint16 SendMessage(frame::Buffer& txBuf, int txLen, frame::Buffer& rxbuf, int& rxLen) override;

  // --- configuration read, I/O positions, point counting and numbering -----------
  qint16 ReadConfig(frame::Buffer& rxbuf, int& rxLen, bool bStoreData) override;
  qint16 ReadPointTypePosition(frame::Buffer& rxbuf, int& rxLen) override;
  qint16 NumPoints(qint16 iPointType, bool bConvertKivToKivPlusPointType = false) override;
  qint16 IoPointNumber(qint16 iPointType, qint16 iLogicalPoint) override;
  qint16 LogicalPointNumber(qint16 iPointType, qint16 iIoPointNumber) override;
  QString PhysicalLocation(qint16 iKivType, qint16 iPointType, qint16 iLogical) override;

  // --- parameter lists and whole points -------------------------------------------
  qint16 GetParameterValues(TLP_List& list) override;
  qint16 SetParameterValues(TLP_List& list) override;
  std::optional<PointValues> GetPointData(qint16 iPointType, qint16 iPointNumber, bool bSavingConfig = false) override;
  qint16 SetPointData(qint16 iPointType, qint16 iPointNumber, const PointValues& cParameters) override;

  // --- logs, login dispatch and logout --------------------------------------------
  qint16 ReadEvents(qint16 NumEvents, qint16 StartingEvent, frame::Buffer& rxbuf, int& rxLen,
                    bool bWeightsAndMeasures, bool bMeasurementCanada) override;
  qint16 ReadAlarms(qint16 NumAlarms, qint16 StartingAlarm, frame::Buffer& rxbuf, int& rxLen) override;
  qint16 ClearAuditLog() override;
  qint16 KivLogin(const QString& OperatorId, const QString& Password) override;
  void KivLogout(const QString& OperatorId, qint16 IntPassword, const QString& StringPassword,
                 const QString& LogoutString = QStringLiteral("LOGOUT")) override;
  // The short login: a 3-character operator ID and a numeric password.
  qint16 KivLoginShort(const QString& OperatorId, qint16 Password) override;
  // The long (enhanced security) login: the password enciphered under a fresh session key.
  qint16 KivLoginLong(const QString& OperatorId, const QString& Password) override;
  // A fresh 16-byte session key from the device (also kept in gSessionKey());
  // empty when the device did not answer the request.
  QByteArray RequestSessionKey() override;

  // Always false on the device object: the device's state is ConfigData's flag.
  bool IsMeasurementCanada() const override { return false; }

  // --- HART channel map and module tables, filled while the device is identified ---
  qint16 Logical84to85(qint16 iLogical84) override;
  qint16 Logical85to84(qint16 iLogical85) override;
  bool IsSmartHartPoint960(qint16 iPointNumber) override;
  qint16 PT84LogicalXref(qint16 index) override;
  qint16 SmartModuleType960(qint16 iSlot) override;
  // The HART channel map (entry 0 unused) and module flags.
  std::vector<qint16>& hartChannelMap() { return pt84Xref_; }
  std::vector<qint16>& hartModuleFlags() { return hartModuleFlags_; }
  std::vector<qint16>& smartModuleTypes() { return smartModuleTypes_; }

  // Set once the device has been identified; never cleared.
  bool hasConnected() const { return mHasConnected; }
  void setHasConnected(bool connected) { mHasConnected = connected; }

  // --- identification after a link is opened, and reconnection ---------------------
  // Identifies the device on the open link, logs in and reads the device
  // information and the view's dictionary; true when identification finished.
  bool ReadInitialKivInfo(bool bReconnect) override;
  // Identifies the device of an online view again (after a restart or a dropped link).
  bool Reconnect(ViewAccess& TheView);
  // Reads the user display slots, names, menu and tree definitions and the
  // point-type kinds into ConfigData; false only after a run-time error.
  bool ReadUserDisplayInfo(qint16 iKivType);

  // --- device files (opcode 203) and transaction history (opcode 206) -------------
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
  // The most bytes a device file may report: a larger size is refused.
  static constexpr qint64 kMaxDeviceFileSize = 64ll * 1024 * 1024;

  // --- history tags, event log entries, user display and keypad display transfer ----
  // The tag and current history period of each history point of a history
  // memory area (one opcode 107 request, at most 18 points a call); entry i
  // of the two arrays (sized by the caller) receives point i's.
  bool GetHistoryTagAndLocation(qint16 iRamArea, const std::vector<qint16>& iPointList, QStringList& sHistoryTag,
                                std::vector<qint16>& iHistoryPeriod) override;
  // An entry in the device's event log naming a point type (49, 50, 150 or
  // 248), a parameter, a point number, the operator and a text of up to 10
  // characters (opcode 18); and the 960-family entry of event type 2 with a
  // text of up to 16 characters (opcode 20). True when the device answered.
  bool LogKivEvent(qint16 iPointType, qint16 iParm, qint16 iPointNumber, const QString& sUser,
                   const QString& sText) override;
  bool LogKivEvent_960(qint16 iEventType, const QString& sText) override;
  qint16 LogCalibrationEvent(const CalibrationEventEntry& entry) override;
  qint16 LogCalibrationEvent_960(const CalibrationEvent960& entry) override;
  // One whole user display (opcode 100, kind 6), driving the progress bar
  // and hiding it and the label once everything is in, when they are given.
  bool ReadKivDisplay_960(qint16 iDisplayNumber, QByteArray& bytes) override;
  bool ReadKivDisplay_960(qint16 iDisplayNumber, QByteArray& bytes, ui::ProgressBar* progress,
                          ui::Label* label) override;
  // The whole keypad display definition, read and written in pieces (opcode 201).
  bool ReadKivKeypadDisplay_960(QByteArray& buffer) override;
  bool WriteKivKeypadDisplay_960(const QByteArray& buffer) override;
  // An FST's version and description texts, from the FST support (0 on success).
  qint16 GetFstVersionInfo(ViewAccess* CView, qint16 iFstNumber, QString& sVersion, QString& sDescription) override;
  // The most bytes a user display or keypad definition may report: a larger total is refused.
  static constexpr qint64 kMaxDisplaySize = 16ll * 1024 * 1024;

 private:
  void SetMessageHeader(frame::Buffer& txBuf);
  void AppendCrc(frame::Buffer& txBuf, int txLen);
  // The metadata cache; error 91 when none is assigned.
  ConfigDataStore& data() const;
  // The metadata cache's feature cache T; error 438 when it keeps none.
  template <class T>
  T& cache() const {
    return supported(data().as<T>());
  }
  // NumPoints and IoPointNumber without their handlers.
  qint16 numPointsOrThrow(qint16 iPointType, bool bConvertKivToKivPlusPointType);
  qint16 ioPointNumberOrThrow(qint16 iPointType, qint16 iLogicalPoint);
  // The I/O position (from 0) of the `k`-th point of type `p` (a HART input at
  // its channel's position); -1 when the positions hold no such point.
  int ioPositionOf(qint16 p, qint16 k);
  // The session-key exchange: its result, and the key when it is 0.
  qint16 requestSessionKey(QByteArray& key);
  // Sends a request of `dataLength` data bytes built in txBuf; rxbuf gets the reply.
  qint16 send(frame::Buffer& txBuf, int dataLength, frame::Buffer& rxbuf, int& rxLen);
  // One login exchange: rxbuf is zero-filled first, so that a reply that never
  // came cannot pass for one; the result as a login reads it.
  qint16 loginSend(frame::Buffer& txBuf, int dataLength, frame::Buffer& rxbuf, int& rxLen);
  // Identification steps and the device information reads that follow the login.
  bool identify(bool bReconnect);
  void ReadKivInformation();
  void readUserProgramConfiguration();
  void readDeviceInformation960();
  void readDeviceInformationOther();
  qint16 readSingleParameter(int pointType, int parameter, int valueBytes, frame::Buffer& rxbuf);
  void loadDictionaryRecordsets(bool withExtraFst);
  // User point definitions of the older families and of the flagship family.
  void ReadUserPointDef_230_452(ConfigDataStore& configData);
  bool ReadUserPointDef_960(ConfigDataStore& configData);
  // Point-type kind tables of the small series, from the user template points.
  bool ReadPointTypePointType(qint16 iKivType, std::vector<std::uint8_t>& table);
  bool ReadPointTypeType(qint16 iKivType, std::vector<std::uint8_t>& table);
  // The module type of every module slot (parameter 0 of point type 139).
  void LoadSmartModuleTypes();

  // Takes the program's link and the session's credentials; the connect
  // does, and so does the first request of an object never connected.
  void takeSession();
  // The link this object talks through.
  clsComm& link();

  std::shared_ptr<ConfigDataStore> configData_;
  std::shared_ptr<clsComm> link_;
  QString sessionUser_;
  QString sessionPassword_;  // a secret: never logged or shown
  qint16 ioPointResult_ = 0;  // IoPointNumber's result so far, for its failure report
  bool mHasConnected = false;
  std::vector<qint16> pt84Xref_;
  std::vector<qint16> hartModuleFlags_;
  std::vector<qint16> smartModuleTypes_;
};

// The program's one device object for the direct connection, created on first use.
clsKiv& gKiv();
