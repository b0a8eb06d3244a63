// Requests to a device of the radio network through its access point
// (opcode 205): the access point passes the inner request (opcode 6, 50,
// 167, 180 or 181) to the device of that number and returns the device's
// answer inside its own reply. Values are typed by the addressed device's
// own dictionary, never the access point's; the frames go through the
// access point view's request interface, with its reply policy.
#pragma once

#include "runtime/failure.h"

#include "dictionary/parameter_value.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class DeviceRequests;
class ViewAccess;

// The address of one network device for one access; the caller owns what it names.
struct RtuNetAccessRecord {
  qint16 DeviceNumber = 0;  // 2 and on (1, the access point, is never addressed through it)
  qint16 NetworkId = 0;
  DeviceRequests* AccessPoint = nullptr;  // the access point view's request interface
  ViewAccess* DeviceView = nullptr;       // the addressed device: its dictionary
  // The device's own number of a logical point (from 1); unset: logical - 1.
  std::function<int(int pointType, int logicalPoint)> IoPointNumber;
};

namespace rtunetaccess {

// The batch bounds that keep a request and its reply inside one frame.
inline constexpr int kPointReadBound = 230;  // the value sizes of one whole-point read (inclusive)
inline constexpr int kListReadBound = 230;   // the estimate of a list read, from 11 (exclusive)
inline constexpr int kListWriteBound = 230;  // the frame of a list write (inclusive)

// One inner request: its data (from the inner request's first data byte);
// `innerReply` gets the inner reply's data, bounded by what arrived. 0 or
// the exchange's failure (a reply whose inner data is cut short is -1).
qint16 exchange(const RtuNetAccessRecord& access, int innerOpcode, const QByteArray& innerData,
                QByteArray& innerReply);

// Every parameter of one point (`devicePoint` as the device numbers it), in
// parameter order, read in as few requests as the bound allows; none on a
// failure, with its sentence where there is one (a failed exchange the link
// has said). These show nothing: the network window's routing tells.
rt::Result<std::vector<ParameterValue>> Net_GetPointData(const RtuNetAccessRecord& access, qint16 pointType,
                                                         qint16 devicePoint, const QString& status = {});
// The values of the rows (logical point numbers); rows the device's
// dictionary lacks get the read-failed mark and are not asked for. 0 when
// every batch was read; -1 on a failure (the rows read stay filled), a reply
// that does not answer the batch with its sentence.
rt::Outcome Net_GetParameterValues(const RtuNetAccessRecord& access, ParameterList& list, const QString& status = {});
// Writes the rows; 0 when every batch was written, else the failed batch's
// exchange result (earlier batches stay written), -1 with the sentence
// naming the rows when a row is refused before anything is sent (not in the
// dictionary, a text that is no number of its type).
rt::Outcome Net_SetParameterValues(const RtuNetAccessRecord& access, const ParameterList& list);

}  // namespace rtunetaccess
