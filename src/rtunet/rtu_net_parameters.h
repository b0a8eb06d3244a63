// The parameter lists of the network's I/O points and the store of the
// access point's two device lists. A point type's list names the
// parameters of its points that a design can export: a fixed table for the
// standard point types, the device's user parameter definitions for the
// point types a user program adds. The store keeps each value of the
// commissioned list (point type 173) and of the discovered list (point type
// 172) in its field of the design, and gives it back as text for the
// network configuration file: numbers as invariant text ("." decimal point,
// the shortest form that reads back to the same value), Booleans "True" or
// "False". Reading accepts a comma for the decimal point too, as older files
// wrote it under some regional settings.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "rtunet/rtu_net_design.h"

namespace db {
class Connection;
}

namespace rtunet {

// The fixed list of a standard point type; none for any other.
std::optional<std::vector<qint16>> FixedParameterList(qint16 pointType);

// Where GetParameterList finds a device's user parameter definitions.
struct UserParameterSource {
  // The device's user data points (tParametersUserData); null: none.
  db::Connection* definitions = nullptr;
  // Reads the point type's definitions from the device into `definitions`;
  // true when they were read. Empty: the device is not asked.
  std::function<bool(qint16 device, qint16 pointType)> readFromDevice;
  // Called after a successful read, so that the device's dictionary is
  // looked up afresh and its user programs are kept.
  std::function<void(qint16 device)> definitionsRead;
  // True while the layout is built: the device is asked only for a point
  // type it exports.
  bool buildingLayout = false;
};

// The parameter list of `pointType` on `device`: the fixed list, or for a
// point type that is user-defined on the device's type the definitions'
// parameters in ascending order, without the TLP ones and those whose data
// type holds "AC"; {-1} when the point type has none. A failing step is
// reported ("GetParameterList") and the list keeps what was gathered.
std::vector<qint16> GetParameterList(const RtuNetDesign& design, qint16 device, qint16 pointType,
                                     const UserParameterSource& source);

// Puts one value into its field: `index` is the parameter number plus 1.
// Point type 173 addresses mDevices, 172 mUncomList; any other point type,
// or an index without a field, stores nothing. A value that does not convert
// to the field's type, or a point number outside the array, is reported
// ("StoreParameter") and stored nowhere. Returns true when stored.
bool StoreParameter(RtuNetDesign& design, qint16 pointType, qint16 pointNumber, qint16 index, const QVariant& value);
// The same, a value that does not convert or a point number outside the
// array thrown as rt::Error for the caller to report.
bool PutParameter(RtuNetDesign& design, qint16 pointType, qint16 pointNumber, qint16 index, const QVariant& value);
// The name of a list's parameter as the device grids head it (173: the
// commissioned list, 172: the discovered list); empty for any other.
QString ListParameterName(qint16 pointType, qint16 parameter);

// The text of one field for the file: of device `pointNumber` (parameters 0
// to 17) or of list entry `pointNumber` (0 to 3); empty for any other
// parameter. A point number outside the array throws rt::Error 9.
QString GetDeviceParameter(const RtuNetDesign& design, qint16 pointNumber, qint16 parameter);
QString GetNetworkParameter(const RtuNetDesign& design, qint16 pointNumber, qint16 parameter);

// Numbers as the file keeps them.
QString invariantNumber(double value);
QString invariantNumber(float value);
// A number written by this program or by an older one (comma decimal
// point); none for a text that is no number.
std::optional<double> numberOfText(const QString& text);

}  // namespace rtunet
