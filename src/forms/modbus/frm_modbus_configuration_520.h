// The Modbus configuration screen of the mid series (device types 4, 5 and
// 8): the Modbus settings of point type 53 (the mode bits, the exception
// status spelled out, the integer and float scales) and the history access
// registers of point type 55 at the same point, with the extended index
// and the date and time registers where the device's firmware keeps them.
#pragma once

#include "formkit/point_form.h"

class frmModbusConfiguration_520 : public PointForm {
 public:
  frmModbusConfiguration_520();

  static constexpr int kStatusBox = 0;
  static constexpr int kExceptionCodeBox = 19;
  static constexpr int kDateTimeFrame = 14;
  static constexpr int kExtendedIndexBox = 22;
  static constexpr int kExtendedIndexLabel = 14;
  // The archive type options of the history access rows, row 1 first.
  static constexpr int kFirstExtendedOption = 28;
  static constexpr int kFirstHourlyOption = 38;
  static constexpr int kFirstDailyOption = 48;
  static constexpr int kHistoryRows = 10;

  // The text of a Modbus exception status code.
  static QString exceptionStatusText(int code);
  // The gates by device type and protocol version text.
  static bool showsDateTime(qint16 kivType, const QString& version);
  static bool showsExtended(qint16 kivType, const QString& version);

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;

 private:
  void ShowExceptionStatus();
};
