// Module image files (".bin") of the flagship series: the firmware of an
// application module or of the network radio module, then the module's
// display data. A little-endian header of 128 bytes opens the file; the
// image record (its length word first) follows at offset 128, then the
// sections passed over (sizes 0 to 7), then displays 1 to 8 (sizes 8 to 15).
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>

namespace firmware {

// Where the image record begins: its length word, its SOS word, its bytes.
constexpr qint64 kModuleRecordOffset = 128;
constexpr int kModuleSections = 16;
// The sections passed over, and the displays that follow them.
constexpr int kModuleDisplays = 8;
// An image's ImageType is the module type code of the module it is for
// (`moduletype::`): an application module or the network radio module.

struct ModuleImageHeader {
  qint32 ImageId = 0;
  qint32 ImageType = 0;
  quint32 StartingAddress = 0;
  QString Revision;   // 10 characters as they stand in the file
  QString BuildDate;  // 20 characters
  qint16 SubType = 0;
  qint16 Reserved = 0;
  std::array<qint32, kModuleSections> SectionSize{};
  qint32 ImageLength = 0;  // 0 to 65535
  qint32 ImageSos = 0;     // 0 to 65535
  qint32 SkipSize = 0;     // sections 0 to 7
  qint32 DisplaySize = 0;  // sections 8 to 15
  qint32 displaySize(int display) const { return SectionSize[static_cast<std::size_t>(display + 7)]; }
};

// The image ID at offset 0; -1 when the file cannot be opened. rt::Error
// 62 when the file ends before it.
qint32 GetModuleImageId(const QString& path);
// Fills `header` from the file; false when it cannot be opened. rt::Error
// 62 when the file ends inside the header, 6 when a sum of sections overflows.
bool ReadModuleImageHeader(ModuleImageHeader& header, const QString& path);
// Decodes a header from the file's first bytes (as ReadModuleImageHeader).
void ParseModuleImageHeader(const QByteArray& bytes, ModuleImageHeader& header);

// The bytes of the image record: the image length plus 4 on the
// application module, plus 8 on the network radio module.
qint64 moduleRecordLength(const ModuleImageHeader& header, int recordExtra);

// Why the file of `fileSize` bytes cannot be sent as `header` describes it:
// a negative section, a display or sub-type that its request cannot carry,
// or sections that run past the end of the file. Empty when it can.
QString moduleImageRefusal(const ModuleImageHeader& header, int recordExtra, qint64 fileSize);

// Trims a header text, turns each character below code 32 into a blank and
// trims again.
QString CleanImageText(const QString& text);

}  // namespace firmware
