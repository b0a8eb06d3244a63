// Intel hex files as the Marlix 452 and the Kiv610 take their code: one
// file becomes the image of one 64 KB memory window (a segment), and an
// image list (".lst") names one such file per segment. The two kinds of
// file the program reads (firmware segments and user programs) differ in a
// few rules, given as HexRules; everything else is one converter.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace firmware {

constexpr int kSegmentBytes = 65536;

// The rules one kind of Intel hex file is read by.
struct HexRules {
  // Firmware segments: a line must be exactly 11 + 2 x count characters.
  bool exactLength = true;
  // User programs: a line may be at most this long (0: no limit).
  int maxLineLength = 0;
  // Firmware segments: a later extended segment address record moves the
  // records after it by its distance from the first one, and a record that
  // lands outside the window is passed over. Otherwise every record goes to
  // its own address and only the first such record counts.
  bool segmentBase = true;
  // A record whose checksum does not match refuses the file.
  bool verifyChecksum = true;
};

HexRules firmwareHexRules();
HexRules userProgramHexRules();

// What one conversion gives.
struct HexConversion {
  // The segment of the first extended segment address record (0 without
  // one); -1 when the file was refused.
  qint32 segment = -1;
  // The largest end (address + count) of a data record placed.
  qint32 size = 0;
  // A refusal the system reports as a run-time error (the file cannot be
  // read, it ends without an end record, a field is not hexadecimal, a record
  // runs past the window): its number and description; 0 for a plain refusal
  // of a line's form or record type.
  int errorNumber = 0;
  QString errorDescription;
  // The line (from 1) of the record that refused the file, and why, with
  // the record as it stands: "" when no one line did.
  int line = 0;
  QString refusal;
  bool ok() const { return segment >= 0; }
};

// Why the Intel hex files an image list names cannot all be converted: the
// first file that does not convert, with the record's line; empty when
// every one converts. Run when the list is chosen and before anything is
// asked of the device.
QString imageListRefusal(const QString& listPath);

// Converts the file at `path` into `image` (65536 bytes, filled with 0xFF by
// the caller; only the bytes of data records change).
HexConversion convertIntelHex(const QString& path, QByteArray& image, const HexRules& rules);
// The same over text already read (for the pure checks and the fuzzing).
HexConversion convertIntelHexText(const QByteArray& text, QByteArray& image, const HexRules& rules);

// A fresh segment image: 65536 bytes of 0xFF.
QByteArray blankSegmentImage();

// One name of an image list and the file it stands for.
struct ImageListEntry {
  QString name;  // as the list gives it, after its last "\" or "/"
  QString path;  // the file in the list's folder ("" when the name is refused)
};

// Reads an image list: every line that is not blank names one file, only the
// part after its last "\" or "/" counting, looked for in the list's folder
// without regard to case. A name that leaves the folder ("." or "..") is
// refused: its entry has no path. Nothing when the list cannot be read.
std::optional<QList<ImageListEntry>> readImageList(const QString& listPath);

// The segment list line of a converted file: the name right-aligned in 16
// characters, its segment and its size in hexadecimal.
QString segmentListLine(const QString& name, qint32 segment, qint32 size);

// A number in upper-case hexadecimal without leading zeros (-1 as FFFFFFFF).
QString hexText(qint64 value);

}  // namespace firmware
