// The parameter numbers by which the calibration dialog of the flagship
// series and the Marlix 237 reaches an input's calibration: the analog
// inputs of the 237 (point type 3), the flagship analog and RTD inputs (103,
// 106), the HART channels (85) and the multivariable sensors (40, 108),
// chosen by point type, calibration point (1 differential pressure, 2
// static pressure, 3 temperature, 4 low differential pressure, 5 analog
// input), device type and protocol version. Versions are compared as texts.
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <vector>

namespace calparams {

// A parameter the point does not have.
constexpr qint16 kNone = 255;

// The calibration type (the step code is written to it), the value to set
// and the calibrate mode of an analog or RTD input; 0 for other point types.
qint16 CalTypeParameter(qint16 pointType);
qint16 CalValueParameter(qint16 pointType);
qint16 CalModeParameter(qint16 pointType);

// The parameter the live reading reads first: the raw count in a calibrate
// run (`calType` 0) of an analog or RTD input, else the value; 0 where none.
qint16 LiveValueParameter(qint16 pointType, qint16 calPoint, qint16 calType);

// The parameter holding the point's zero shift (offset); kNone where it has none.
qint16 ZeroShiftParameter(qint16 pointType, qint16 calPoint, qint16 kivType, const QString& protocolVersion);

// The parameters of the five calibration values in step order (Set Zero,
// Set Span, Set Mid 1 to 3), as a set-value event names them; zeros where
// the point has none.
std::array<qint16, 5> CalPointParameters(qint16 pointType, qint16 calPoint);

// The parameter a verify event names.
qint16 VerifyEventParameter(qint16 pointType, qint16 calPoint);

// The parameters read for the point's current calibration values: the six
// calibration values (zero, mid 1 to mid 3, span, zero shift) and, on
// analog and RTD inputs, the five raw counts; the zero and span of a HART
// channel; the five values of a multivariable sensor's quantity with its
// zero shift where the device has one. Empty for other point types.
std::vector<qint16> CurrentValueParameters(qint16 pointType, qint16 calPoint, qint16 kivType,
                                           const QString& protocolVersion);

// The scan-mode parameter of an input, -1 for point types that have none the dialog uses.
qint16 ScanModeParameter(qint16 pointType);

}  // namespace calparams
