// Device text utilities: the display rule for undefined TLP references, the
// version and part number inside a firmware version text, and the short file
// names that fit a device event text.
#pragma once

#include <QString>

namespace KivReadWriteSupport {

// The text to show for a parameter value. An undefined TLP reference
// (data type "TLP", value "Undefined", both exactly) of certain meter and
// input parameters reads "Manual" or "Local", the source those parameters
// then use; every other value comes back unchanged.
QString ChangeUndefinedToManual(const QString& dataTypeName, int pointType, int parameterNumber,
                                const QString& value);

// The version number in a firmware version text: everything from the first
// digit after the first "ver" (any case) on, trimmed; "" when there is none.
QString ParseFirmwareVersion(const QString& firmwareVersion);

// The part number in a firmware version text: the seven characters from the
// first capital "W" on (fewer at the end), trimmed; "" when there is no "W".
// The result also replaces the caller's text.
QString ParsePartNumber(QString& firmwareVersion);

// A file name shortened for an event text: the name after the last folder
// separator ('\' or '/'); when longer than the limit, without its extension
// (from the last point on); then cut to the limit. GetEventFileName allows
// 10 characters, GetEventFileName_960 16.
QString GetEventFileName(const QString& fileName);
QString GetEventFileName_960(const QString& fileName);

}  // namespace KivReadWriteSupport
