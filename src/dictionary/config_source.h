// ConfigSource: what a view's Config object answers, for a device and for a
// configuration file alike. Forms and the dictionary reach devices and files
// only through it and never ask which class stands behind a view. Point
// numbers count from 1 here; the Config object maps them to the device's own
// numbering.
//
// A member that a class does not answer fails with run-time error 438 (the
// object does not support the member), which the caller's own error handling
// reports, as for any other run-time failure.
#pragma once

#include "link/frame.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class ConfigDataStore;
class ViewAccess;
namespace ui {
class Label;
class ProgressBar;
}  // namespace ui

// One row per parameter: point type, point number (from 1), parameter, value text.
struct TLP_Row {
  qint16 PointType = 0;
  qint16 PointNumber = 0;
  qint16 Parameter = 0;
  QString Value;
};
using TLP_List = std::vector<TLP_Row>;

// The parameters of one point as value texts keyed by "pointtype.parameter", in order.
using PointValues = QList<QPair<QString, QString>>;

class ConfigSource {
 public:
  virtual ~ConfigSource() = default;

  // --- members every view's Config answers ---------------------------------------
  // Reads the values of every row into its Value; 0 when every row was read.
  virtual qint16 GetParameterValues(TLP_List& list);
  // Writes the Value of every row; 0 on success.
  virtual qint16 SetParameterValues(TLP_List& list);
  // Every parameter of one point, or none when the read failed.
  virtual std::optional<PointValues> GetPointData(qint16 iPointType, qint16 iPointNumber, bool bSavingConfig = false);
  // Number of points of the point type (0: none). With the flag, an
  // older-series point type number is first mapped to the 960-family one.
  virtual qint16 NumPoints(qint16 iPointType, bool bConvertKivToKivPlusPointType = false);
  // The device point number (from 0) of logical point iLogicalPoint (from 1).
  virtual qint16 IoPointNumber(qint16 iPointType, qint16 iLogicalPoint);
  // The logical point number (from 1) of device point iIoPointNumber (from 0); 0 when none.
  virtual qint16 LogicalPointNumber(qint16 iPointType, qint16 iIoPointNumber);
  // The physical location text of a logical point ("1-2", "A1"), empty when none.
  virtual QString PhysicalLocation(qint16 iKivType, qint16 iPointType, qint16 iLogical);
  // The view's metadata object.
  virtual std::shared_ptr<ConfigDataStore> ConfigData() const;
  virtual void ConfigData(std::shared_ptr<ConfigDataStore> data);
  virtual qint16 GetFstVersionInfo(ViewAccess* view, qint16 iFstNumber, QString& sVersion, QString& sDescription);
  // Makes the stored point counts of the history segments (one count per
  // segment from segment 0) and their history point rows agree with the
  // counts given (configuration files).
  virtual void UpdateSegmentNumPoints(const std::vector<qint16>& iNumPoints);

  // --- members of the flagship family (device and .960 file) ---------------------
  virtual bool ReadKivDisplay_960(qint16 iDisplayNumber, QByteArray& bytes);
  virtual bool ReadKivKeypadDisplay_960(QByteArray& buffer);
  virtual bool WriteKivKeypadDisplay_960(const QByteArray& buffer);
  virtual qint16 Logical84to85(qint16 iLogical84);
  virtual qint16 Logical85to84(qint16 iLogical85);
  virtual bool IsSmartHartPoint960(qint16 iPointNumber);
  virtual qint16 PT84LogicalXref(qint16 index);
  virtual qint16 SmartModuleType960(qint16 iSlot);

  // --- members only the device object answers -----------------------------------
  virtual bool Connect(qint32 lKivId);
  virtual qint16 ReadConfig(frame::Buffer& rxbuf, int& rxLen, bool bStoreData);
  virtual qint16 ReadPointTypePosition(frame::Buffer& rxbuf, int& rxLen);
  // txLen is 6 plus the data bytes; the device object completes the frame.
  virtual qint16 SendMessage(frame::Buffer& txBuf, int txLen, frame::Buffer& rxbuf, int& rxLen);
  virtual qint16 SetPointData(qint16 iPointType, qint16 iPointNumber, const PointValues& cParameters);
  virtual qint16 ReadEvents(qint16 NumEvents, qint16 StartingEvent, frame::Buffer& rxbuf, int& rxLen,
                            bool bWeightsAndMeasures, bool bMeasurementCanada);
  virtual qint16 ReadAlarms(qint16 NumAlarms, qint16 StartingAlarm, frame::Buffer& rxbuf, int& rxLen);
  virtual qint16 ClearAuditLog();
  virtual qint16 KivLogin(const QString& OperatorId, const QString& Password);
  virtual void KivLogout(const QString& OperatorId, qint16 IntPassword, const QString& StringPassword,
                         const QString& LogoutString);
  virtual bool IsMeasurementCanada() const;
  virtual bool ReadInitialKivInfo(bool bReconnect);
  virtual qint16 KivLoginShort(const QString& OperatorId, qint16 Password);
  virtual qint16 KivLoginLong(const QString& OperatorId, const QString& Password);
  virtual QByteArray RequestSessionKey();

  // --- device requests of the history forms, event log entries and display reads ---
  // History point tags and current periods of a history memory area (mid and single-box series).
  virtual bool GetHistoryTagAndLocation(qint16 iRamArea, const std::vector<qint16>& iPointList,
                                        QStringList& sHistoryTag, std::vector<qint16>& iHistoryPeriod);
  // Entries in the device's own event log (a configuration file has none).
  virtual bool LogKivEvent(qint16 iPointType, qint16 iParm, qint16 iPointNumber, const QString& sUser,
                           const QString& sText);
  virtual bool LogKivEvent_960(qint16 iEventType, const QString& sText);
  // A user display read with a progress bar and a label, either of them null.
  // By default the plain read answers, and both are hidden once it succeeded.
  virtual bool ReadKivDisplay_960(qint16 iDisplayNumber, QByteArray& bytes, ui::ProgressBar* progress,
                                  ui::Label* label);
};
