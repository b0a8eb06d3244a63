// What the older series' multivariable sensor forms show by device type,
// protocol version and sensor module version, and the few device and tree
// steps both forms share: the versions of the sensor modules of a Marlix
// 237 and a sensor's tag shown in the view's tree.
#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

class ViewAccess;

namespace mvsgates {

// The single-box controller shows the RTD bias from "1.10" and the static
// pressure offset from "1.12"; the Marlix 237 shows both.
bool showsRtdBias(qint16 kivType, const QString& version);
bool showsPressureOffset(qint16 kivType, const QString& version);

// The Marlix 237 names the sensor type from protocol "1.61" on, with a
// sensor module of version "1.14" or later (`lastModuleVersion`: the
// version of the last module whose text holds a digit).
bool showsSensorType(qint16 kivType, const QString& protocolVersion, const QString& lastModuleVersion);
// The "2570" sensor trims its inputs (Zero Shift, Offset, RTD Bias) only
// with a sensor module of version "2.00" or later.
bool trimsSensorVariant2(const QString& moduleVersion);

// The sensor modules of a Marlix 237 (module type 26 in the view's tree
// window, one module per point of point type 20), read in one request.
struct SensorModules {
  // Their version texts in module order, each from its first digit on and
  // trimmed ("" without a digit); none when the device has no such module
  // or the read failed.
  std::vector<QString> versions;
  // The text of the last module whose text holds a digit, from that digit
  // on and not trimmed; "" when there is none.
  QString lastVersion;
};
SensorModules readSensorModules(ViewAccess& view);

// The tree window of the view shows `tag` for the point.
void showTagInTree(const std::shared_ptr<ViewAccess>& view, qint16 pointType, qint16 point, const QString& tag);

}  // namespace mvsgates
