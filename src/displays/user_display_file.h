// The format-2 display file: a header section (the display's own settings),
// a table of TLP references and a section of object records, written from a
// UserDisplayDocument and read back into one. The same bytes are the display
// image a device stores. Every length, count, offset and picture size a file
// gives is checked against the file before it is used; a record that runs
// past its section, or a text that does not end in it, fails the reading
// with a message.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "runtime/error.h"

class UserDisplayDocument;
struct DisplayObjectRecord;
class ViewAccess;

// What a display needs of the view it is written from or read into.
struct DisplayDeviceFacts {
  // The view itself, for TLPs in the named form (none: numbers only).
  ViewAccess* view = nullptr;
  qint16 kivType = 0;
  QString stationName;
  // The dictionary's word on a parameter; null: no dictionary (neither holds).
  std::function<bool(qint16 pointType, qint16 parameter)> isReadOnly;
  std::function<bool(qint16 pointType, qint16 parameter)> isTlpParameter;
};
// The facts of a view (none: device type 0 and no dictionary).
DisplayDeviceFacts deviceFactsOf(ViewAccess* view);

enum class DisplayFileFormat { None, Text1, Binary2 };
// Format 2 when the header id is 1000 and the format byte 2; format 1 when
// "BEGIN" starts at one of the offsets 0 to 255; else none.
DisplayFileFormat DetectDisplayFormat(const QByteArray& head);

// The largest display file that is read (a device's display space is far smaller).
inline constexpr qint64 kMaxDisplayFileBytes = 64LL * 1024 * 1024;
// The deepest frames are nested in a display that is read: each level is a
// widget inside the one before, and thousands of them would hold the window
// for seconds; no display a person draws comes near.
inline constexpr int kMaxContainerNesting = 100;

// What a display file's record keeps of a position or a size: Left, Top
// and a line's ends ("X1", "Y1", "X2", "Y2") as signed 16-bit numbers,
// Height, Width and a line's "BorderWidth" as unsigned ones.
struct DisplayGeometryRange {
  int low = 0;
  int high = 0;
};
DisplayGeometryRange displayGeometryRange(const QString& property);
// A position or size outside that range, refused by name of its object and
// its value when a file is read or written, never wrapped.
class DisplayGeometryError : public rt::Error {
 public:
  DisplayGeometryError(const QString& objectName, const QString& property, const QString& value);
};
// Throws DisplayGeometryError when `value` lies outside the property's range.
void checkDisplayGeometry(const QString& objectName, const QString& property, double value);
// The object's name as messages give it: "Label(2)".
QString displayObjectName(const DisplayObjectRecord& o);

// The image of the display. Throws rt::Error when a value does not fit its
// field or a text holds a character the format cannot keep; `warnings`
// receives what the format drops (a button without action).
QByteArray WriteDisplay2(const UserDisplayDocument& doc, int formType, const DisplayDeviceFacts& facts,
                         const QString& appVersion, qint32 secondsSince1970, QStringList* warnings = nullptr);
// The number of TLP entries the image of the display holds.
int CountDisplayTLPs(const UserDisplayDocument& doc, const DisplayDeviceFacts& facts = {});

// Writes the display whole to `path` (the older file stays until the new one
// is complete). False after a failure, which is shown; the document keeps
// its changed state then.
bool SaveDisplayToFile(UserDisplayDocument& doc, const QString& path, const DisplayDeviceFacts& facts);

// Reads a format-2 image into the document, after the objects it holds;
// `formType` receives the file's form type. False when the image is not a
// valid display or its objects could not all be read (the objects read
// until then stay). Messages are shown as the display window shows them.
bool ReadDisplay2(UserDisplayDocument& doc, const QByteArray& image, qint16& formType, const DisplayDeviceFacts& facts);

// Opens a display file of either format into the document.
bool ReadDisplayFromFile(UserDisplayDocument& doc, const QString& path, const DisplayDeviceFacts& facts);

// Adds the objects of a display file to the open display, numbered after its
// own; the display's own settings stay. The file is read whole on its own
// first: one that cannot be read (reported as the reader reports it) adds
// nothing and gives false. Throws rt::Error, adding nothing, when the file
// holds a tab control and the display already has one.
bool ImportDisplayObjects(UserDisplayDocument& doc, const QString& path, const DisplayDeviceFacts& facts);
// Writes the selected objects and the objects whose direct container is
// selected to `path`, under the display's header and canvas settings.
bool ExportDisplayObjects(UserDisplayDocument& doc, const QString& path, const DisplayDeviceFacts& facts);

// The TLP text of an object's Tag: point type, the device's logical number
// of the Tag's point (point 1 when the Tag names none), parameter joined by
// commas, or in the named form against the view's dictionary when the TLP
// display option asks for names and the view has points of the type; the
// Tag itself when it holds a comma; empty for an empty Tag.
inline constexpr qint16 kNamedTlps = 1;
QString GetObjectTlpText(const QString& tag, ViewAccess* view = nullptr);
// The device's logical number (from 0) of a Tag's point number (from 1), and
// back, as the display's view numbers its points (without a view the Tag's
// number less one); a family-8 device's point type 56 counts its points from
// the logical number plus one.
qint16 DisplayLogicalOfTagPoint(ViewAccess* view, qint16 pointType, qint16 tagPoint);
qint16 DisplayTagPointOfLogical(ViewAccess* view, qint16 pointType, qint16 logical);
// A Tag from a TLP entry: "pt.prm" for a point type the display lists by
// point (form type 2), else "pt.prmLn" (a point number 0 counts as 1). A
// form type other than 1 or 2 is reported and gives an empty Tag.
QString ConvertTLPtoTAG(const UserDisplayDocument& doc, int pointType, int pointNumber, int parameter);
// The same for check boxes and option buttons: "pt.prm.mask.value" and the
// point part; the mask value is mask × 1000 + value, a mask of 0 taken as 255.
QString ConvertTLPtoTagWithMask(const UserDisplayDocument& doc, int pointType, int pointNumber, int parameter,
                                double maskValue, bool checkBoxOfVersion1);
