// FirmwareRequests: the firmware update's own requests to a flagship device.
// Instead of the device object's parameter lists, the update talks to its
// update points and the flash with three raw frames: consecutive
// parameters of one point written (opcode 166) or read (167), and a run of
// bytes written to a flash address (149). The values are packed and
// unpacked by the update's own table of parameter types, `mParamTypes`,
// keyed "point type.parameter" (the point number is no part of the key).
//
// Each request goes through the view's request interface
// (`DeviceRequests::SendMessage`), which completes the frame and applies the
// device object's reply policy; a view that answers no requests (a
// configuration file) fails every request with a message. A request that
// cannot be built as asked (a value that does not fit its type, a type the
// table does not know, more values than a frame holds) is refused whole:
// nothing is sent.
//
// Also here: `CleanHeaderText`, the cleaning of every text read from an
// image file's header.
#pragma once

#include "runtime/failure.h"

#include "dictionary/parameter_values.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <map>
#include <memory>
#include <variant>
#include <vector>

class ViewAccess;

namespace firmware {

// A value of an update parameter: a whole number (of any width; a UINT32
// read keeps its unsigned value) or a single.
using ParamValue = std::variant<qint64, float>;

// The data type codes of the update parameters, by "point type.parameter".
using ParamTypes = std::map<QString, DataTypeCode>;

// The update's table: the update control point (type 90, parameters 0 to 6)
// and the flash clear of the system variables (91.20).
ParamTypes updateParamTypes();

// The most bytes one flash block request carries.
constexpr int kMaxImageBlock = 240;

// `text` without blanks at either end, each character below code 32 made a
// blank, then without blanks at either end again. Characters of code 32 and
// above stay as they are.
QString CleanHeaderText(const QString& text);

}  // namespace firmware

class FirmwareRequests {
 public:
  // The requests to the device of `view`, typed by the update's table.
  explicit FirmwareRequests(std::shared_ptr<ViewAccess> view);

  // Writes vValues[0] to vValues[iNumParams - 1] into the parameters
  // iStartParam onward of point iPointNumber (the device's own number) of
  // iPointType, in one request. 0 when the device took it; the request's
  // non-zero result; or, with nothing sent, the failure's error number and
  // the failure. These show nothing: the update tells the failure.
  rt::Outcome SetValues(qint16 iPointType, qint16 iPointNumber, qint16 iNumParams, qint16 iStartParam,
                   const std::vector<firmware::ParamValue>& vValues);

  // Reads parameters from iStartParam onward of a point in one request and
  // stores them into vValues from element 0: as many as the reply counts,
  // from the first parameter the reply names (whatever was asked), typed by
  // the point type the reply names. vValues must hold that many; a count
  // that runs past the reply or past vValues fails the read (a bad reply, in
  // words). 0 on success; the request's non-zero result; or the failure's
  // error number and the failure. vValues is changed only by a read that
  // worked.
  rt::Outcome GetValues(qint16 iPointType, qint16 iPointNumber, qint16 iNumParams, qint16 iStartParam,
                   std::vector<firmware::ParamValue>& vValues);

  // Writes `bytes` (at most kMaxImageBlock) at flash address `address` in
  // one request. 0 when the device took the block; the request's non-zero
  // result; or, with nothing sent, its error number and the failure.
  rt::Outcome SendImageBlock(quint32 address, const QByteArray& bytes);

  // The parameter types the requests pack and unpack by.
  const firmware::ParamTypes& mParamTypes() const { return paramTypes_; }

 private:
  std::shared_ptr<ViewAccess> view_;
  firmware::ParamTypes paramTypes_;
};
