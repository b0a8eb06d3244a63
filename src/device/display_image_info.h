// Facts about a user display read from its image without opening it: the
// display's name, its form type and point type, its menu and tree
// definitions, and a new display number written into it. An image is the
// bytes of a format-2 display from offset 0: ten fixed bytes (the display
// number at 8 and 9, high byte first), the name ended by a zero byte, the
// form type (for 2 the count of point types, the point types and an empty
// text), three version bytes, the device type, a four-byte time stamp and
// the update mode, then the menu definition ended by a zero byte, a
// reserved byte and the tree definition ended by a zero byte.
//
// The device object reads these facts from the heads of the device's
// display slots, the configuration file reader from the heads the file
// keeps, and the configuration tree from the display files of a program.
// Every position is checked against the image: a head too short for what
// is asked gives an empty name or false, never a read past its end.
#pragma once

#include <QByteArray>
#include <QString>

#include "runtime/failure.h"

// The display name (from offset 10 to its zero byte, or to the image's end
// when none ends it); numBytes receives its length in bytes.
QString GetDisplayFormNameInfo(const QByteArray& fileContents, int& numBytes);

// The form type byte and, for form type 2, the first listed point type (255
// otherwise); false when the image ends before them.
bool GetDisplayFormType(const QByteArray& fileContents, int& theFormType, int& thePointType);

// The menu and tree definitions; true when both were read. A head whose
// definitions do not end within it gives false, keeping what was read, and
// its failure in `failure` when one is given (the caller names the display).
bool GetMenuAndTreeDefinition(const QByteArray& fileContents, QString& sMenuDef, QString& sTreeDef,
                              rt::Failure* failure = nullptr);

// Writes a new display number at offsets 8 and 9 as the display file's
// 16-bit fields are written (rounded half to even, 65535 for anything
// above; overflow error 6 below -32768); false when the image is shorter.
bool ReplaceDisplayNumber(QByteArray& fileContents, double lNewDisplayNumber);

// The name as the program shows it: trimmed, "No Name" when empty.
QString displayNameShown(const QByteArray& fileContents);
