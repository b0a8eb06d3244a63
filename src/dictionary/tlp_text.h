// FormFuncs, TLP text: the numeric form ("7, 0, 3") and the named form
// ("AIN 1-2, EU") of a parameter address, read and written against a view's
// dictionary, with the point-type classifications the forms depend on: I/O
// and user-defined point types, points per module, physical locations, and
// the older series' point type numbers in the 960 series.
#pragma once

#include <QString>
#include <QtGlobal>

class ConfigDataStore;
class ViewAccess;

// A parameter address: point type, logical point as the device numbers it
// (from 0), parameter. (0, 0, 0) is the undefined TLP; -1 in PointType or
// Parameter marks a name the dictionary does not know.
struct TLPRecord {
  qint16 PointType = 0;
  qint16 Logical = 0;
  qint16 Parameter = 0;
  bool operator==(const TLPRecord&) const = default;
};

namespace FormFuncs {

// Reads any TLP text: the empty text, "Undefined", "Manual" and "Local" give
// (0, 0, 0); a text that starts with a digit is read as up to three numbers
// separated by commas (each outside 0 to 255 counts as 0); anything else is
// read as the named form by StringToTLP. A failure (a number that does not
// fit, a view without dictionary) gives (0, 0, 0) and shows nothing. The view is used for the named form only. The first overload
// gives the caller's text back as StringToTLP rewrites it.
TLPRecord ParseTLP(ViewAccess* view, QString& text, bool fstEditorRequest = false);
TLPRecord ParseTLP(ViewAccess* view, const QString& text, bool fstEditorRequest = false);

// ParseTLP with the failure thrown (rt::Error), for callers
// that must not go on with (0, 0, 0) after it.
TLPRecord ParseTLPOrThrow(ViewAccess* view, QString& text, bool fstEditorRequest = false);

// Reads the named form against the view's dictionary: point type
// abbreviation, a blank, the point text, ", ", the parameter abbreviation.
// Abbreviations are matched without regard to case. The caller's text is
// replaced by its form without NUL characters and outer blanks. A failure
// (a view without dictionary, a number that does not fit) gives (0, 0, 0)
// and shows nothing. fstEditorRequest lets FST-only parameters of some device
// types be found.
TLPRecord StringToTLP(ViewAccess* view, QString& text, bool fstEditorRequest = false);
TLPRecord StringToTLP(ViewAccess* view, const QString& text, bool fstEditorRequest = false);

// The named form of a TLP; "Undefined" for (0, 0, 0) and after a failure,
// which shows nothing. Numbers stand in for abbreviations the dictionary lacks.
// fstEditorRequest does not change the result.
QString TLPtoString(ViewAccess* view, const TLPRecord& record, bool fstEditorRequest = false);
// TLPtoString with the failure thrown (rt::Error), for
// callers that must not show "Undefined" for a TLP that is set.
QString TLPtoStringOrThrow(ViewAccess* view, const TLPRecord& record, bool fstEditorRequest = false);

// Whether the point type is an I/O point type of the device type (0: the
// device type of the active view; False when there is none).
bool IsIoPointType(qint16 pointType, qint16 kivType = 0);

// Whether the point type is a user-program point type of the device type.
bool IsUserDefinedPointType(qint16 kivType, qint16 pointType);

// I/O points per module of a 960-family device: 8 when byte 10 of the stored
// configuration reply is 2, otherwise 16. No ConfigData throws rt::Error 91.
qint16 GetPointsPerModule(const ConfigDataStore* configData);

// The physical location text of a logical point (from 1), from the view's
// Config object; with no view the active view's; "?" when there is none.
QString GetPhysicalLocation(qint16 pointType, qint16 logicalPoint, ViewAccess* view);

// The 960-series number of an older-series point type 0 to 59; other
// numbers come back unchanged.
qint16 ConvertKivToKivPlusPointType(qint16 pointType);

}  // namespace FormFuncs
