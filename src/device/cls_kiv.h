// clsKiv: the device object, the one object through which the program talks
// to a connected device: the link, the login, identification and reconnect,
// and the configuration source (values, whole points, counts and numbering).
// It sends every request with the reply policy and numbers the points as
// the device's I/O positions give them. It talks through
// the link it was connected through (gComm() at the connect) with the
// session's credentials of that time; metadata belong to its ConfigData (a
// clsKivData). The request groups only a device answers are request modules
// over its request interface, held as its parts and found with as<T>():
// DeviceLogs (KivLogRequests), HistoryTagSource (KivHistoryTagRequests),
// FlagshipPointMap (KivHartMap), UserDisplaySource (KivDisplayRequests),
// FstVersionSource (KivFstVersions) and KivFileRequests; identification reads
// the user data through KivUserDataRequests. The configuration source's
// value lists and whole points are requests of their own too
// (KivParameterListRequests, KivPointRequests), made by the calls below.
#pragma once

#include "device/device_requests.h"
#include "device/device_session.h"
// The feature interfaces its request modules answer, for callers of as<T>().
#include "device/device_logs.h"
#include "device/flagship_points.h"
#include "device/fst_version_source.h"
#include "device/history_requests.h"
#include "device/kiv_file_requests.h"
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

class clsComm;

class clsKivData;
class KivHartMap;
class ViewAccess;

class clsKiv : public ConfigSource,
               public DeviceRequests,
               public DeviceSession {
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
  // The same with the reply not kept: whether the device answers.
  qint16 ReadConfig(bool bStoreData) {
    frame::Buffer rxbuf{};
    int rxLen = 0;
    return ReadConfig(rxbuf, rxLen, bStoreData);
  }
  qint16 ReadPointTypePosition(frame::Buffer& rxbuf, int& rxLen) override;
  qint16 NumPoints(qint16 iPointType, bool bConvertKivToKivPlusPointType = false) override;
  qint16 IoPointNumber(qint16 iPointType, qint16 iLogicalPoint) override;
  qint16 LogicalPointNumber(qint16 iPointType, qint16 iIoPointNumber) override;
  QString PhysicalLocation(qint16 iKivType, qint16 iPointType, qint16 iLogical) override;

  // --- parameter lists and whole points (KivParameterListRequests, KivPointRequests) ---
  rt::Outcome ReadValues(ParameterList& list) override;
  rt::Outcome WriteValues(const ParameterList& list) override;
  rt::Result<ParameterList> ReadPoint(qint16 pointType, qint16 pointNumber, bool keepTlpNumbers) override;
  rt::Result<PointValues> GetPointData(qint16 iPointType, qint16 iPointNumber, bool bSavingConfig = false) override;
  rt::Outcome SetPointData(qint16 iPointType, qint16 iPointNumber, const PointValues& cParameters) override;

  // --- login dispatch and logout ---------------------------------------------------
  qint16 KivLogin(const QString& OperatorId, const QString& Password) override;
  qint16 KivLogout(const QString& OperatorId, qint16 IntPassword, const QString& StringPassword,
                   const QString& LogoutString = QStringLiteral("LOGOUT")) override;
  // The short login: a 3-character operator ID and a numeric password.
  qint16 KivLoginShort(const QString& OperatorId, qint16 Password) override;
  // The long (enhanced security) login: the password enciphered under a fresh session key.
  qint16 KivLoginLong(const QString& OperatorId, const QString& Password) override;
  // A fresh 16-byte session key from the device (also kept in gSessionKey()),
  // or the failure that left none; gSessionKey() keeps the earlier key then.
  SessionKey RequestSessionKey() override;

  // Always false on the device object: the device's state is ConfigData's flag.
  bool IsMeasurementCanada() const override { return false; }

  // --- HART channel map and module tables, filled while the device is identified ---
  // (the device's FlagshipPointMap, KivHartMap; entry 0 of the channel map unused)
  std::vector<qint16>& hartChannelMap();
  std::vector<qint16>& hartModuleFlags();
  std::vector<qint16>& smartModuleTypes();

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
  // point-type kinds into ConfigData; false only after a run-time error
  // (KivUserDataRequests).
  bool ReadUserDisplayInfo(qint16 iKivType);

  // The most bytes a device file may report: a larger size is refused.
  static constexpr qint64 kMaxDeviceFileSize = 64ll * 1024 * 1024;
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
  // Sends a request of `dataLength` data bytes built in txBuf; rxbuf gets the reply.
  qint16 send(frame::Buffer& txBuf, int dataLength, frame::Buffer& rxbuf, int& rxLen);
  // One login exchange: rxbuf is zero-filled first, so that a reply that never
  // came cannot pass for one; the result as a login reads it.
  qint16 loginSend(frame::Buffer& txBuf, int dataLength, frame::Buffer& rxbuf, int& rxLen);
  // Identification steps and the device information reads that follow the login.
  bool identify(bool bReconnect);
  void forgetPreviousDevice();
  // The configuration read and the check that the program accepts the reported type.
  bool readAcceptedConfiguration(frame::Buffer& rx);
  // Sets the firmware-update flag; true when the device waits for its firmware.
  bool waitsForFirmware(bool bReconnect);
  void readSubType(frame::Buffer& rx);
  void readMeasurementCanada(frame::Buffer& rx);
  void readVersionText(frame::Buffer& rx);
  void finishIdentification(bool bReconnect);
  qint16 readSingleParameter(int pointType, int parameter, int valueBytes, frame::Buffer& rxbuf);
  void loadDictionaryRecordsets(bool withExtraFst);
  // The HART channel map and module tables, a part of this object.
  KivHartMap& hartMap();

  // The connect's steps: the direct-connect search, a directory entry's
  // addresses and link settings, the probe of a serial entry, and the open
  // and identification; each false, after saying why, when the connect ends.
  bool connectByDirectSearch(clsComm& comm);
  bool takeDirectoryEntry(qint32 lKivId, clsComm& comm);
  bool probeSerialEntry(qint32 lKivId, clsComm& comm);
  bool openAndIdentify(qint32 lKivId, clsComm& comm);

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
};

// The program's one device object for the direct connection, created on first use.
clsKiv& gKiv();
