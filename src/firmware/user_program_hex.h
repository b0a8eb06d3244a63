// The Intel hex user program files (".H00") of the Marlix 452 and the
// Kiv610: the slot table, which segments are flash, the 64-byte header at
// the start of a program's image, the values the administrator's file panel
// shows of a file, whether a file suits the device type, and the checks
// before a download: the same program already installed (offered for
// overwrite), segments taken by another program (refused) or a plain
// confirmation.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "device/user_program_allocation.h"
#include "firmware/intel_hex.h"
#include "firmware/update_host.h"

namespace firmware {

// The slot's name ("COM1", "COM2", "LOI", "LCD", "USER1" to "USER4"); empty
// for a slot above 7.
QString userProgramSlotName(int slot);
// The parameter of point type 13, point 1, that enables the slot.
int userProgramSlotParameter(int slot);

// Whether the segment number lies in the flash of the device type: 0xA000
// to 0xCFFF on device types 2 and 16, 0xC000 to 0xDFFF on every other.
bool IsFlashSegment(qint16 kivType, qint64 segment);

// The first 16 bytes of a user program's image: "ALLOCATED LOAD  " in any
// case, or 16 blanks.
bool isUserProgramMarker(const QByteArray& image);

// What the file panel shows of a file, as the panel's texts.
struct UserProgramPanel {
  QString title;         // header bytes 32 to 63
  QString type;          // the slot name of header byte 19
  QString size;          // "0x" and the image size in hexadecimal
  QString codeStart;     // the segment index of the load segment ("" when none)
  QString codeSegments;  // header byte 16
  QString dataStart;     // header byte 17
  QString dataSegments;  // header byte 18
};

// One ".H00" file read: the conversion, its image and, for a user program
// file, the panel's values.
struct UserProgramFile {
  HexConversion conversion;
  QByteArray image;
  bool userProgram = false;
  UserProgramPanel panel;
};
UserProgramFile readUserProgramFile(const QString& path);
// A segment of the single-box map holds 16 KB; a program's converted image
// must fit in the code segments its header names, or it would overwrite
// what follows them.
constexpr qint32 kUserProgramSegmentBytes = 0x4000;
bool fitsItsCodeSegments(const UserProgramFile& file);

// The panel's start segments against the device type's areas: data 0 to 7
// and code 0 to 19 on device types 2 and 16, data 8 to 15 and code 8 to 23
// on every other. An empty code start counts as segment 0.
bool IsValidForDeviceType(qint16 kivType, const UserProgramPanel& panel);

// What OkToDownload does with a file before a download.
struct DownloadCheck {
  enum Kind { Overwrite, Conflict, Confirm, Error } kind = Confirm;
  int entry = -1;  // Overwrite: the installed program's position
  QString text;    // the question or the message
};
DownloadCheck checkDownload(const UserProgramPanel& panel, const std::vector<userprog::UserProgramEntry>& installed,
                            const std::array<bool, userprog::kSegments>& inUse, bool start);

// The administrator's program download of a ".H00" file: converted and
// written into its load segment by the user program variant of the block
// download (prepared and programmed only where the segment is flash). True
// when the download succeeded and no cancel came; a file that does not
// convert sends nothing. The conversion's outcome goes to `conversion` when given.
bool programUserProgramFile(UpdateHost& host, qint16 kivType, const QString& path, HexConversion* conversion = nullptr);

}  // namespace firmware
