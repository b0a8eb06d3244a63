// net.cfg: the binary image of a radio network's design that the access
// point keeps in its own file system, free of any window. A 20-byte header,
// then the export records (18 bytes), the import records (14 bytes) and one
// block per device (a 513-byte record, then its program records of 38 bytes,
// each followed by its user point records of 26 bytes). Numbers are
// little-endian, records packed; texts are Windows-1252, cut to their field or
// padded with spaces, without a terminating zero. The header carries the
// network ID at offset 0 and the time stamp at offsets 6 to 9, which the
// window's opening reads to decide whether the access point's copy differs
// from the PC's.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

#include "rtunet/rtu_net_design.h"

namespace rtunet {

inline constexpr int kNetCfgHeaderBytes = 20;
inline constexpr int kNetCfgExportBytes = 18;
inline constexpr int kNetCfgImportBytes = 14;
inline constexpr int kNetCfgDeviceBytes = 513;
inline constexpr int kNetCfgProgramBytes = 38;
inline constexpr int kNetCfgPointBytes = 26;
inline constexpr int kNetCfgConfigBytes = 255;
inline constexpr int kNetCfgPositionBytes = 240;
// What the message says when a file's length is not the size its header names.
QString netCfgSizeMismatchText();

// A point type, logical and parameter, one byte each; all 0: none.
using NetCfgTlp = std::array<int, 3>;

struct NetCfgHeader {
  int NetworkId = 0;
  int FormatVersion = 1;
  qint64 FileSize = 0;
  qint64 TimeStamp = 0;   // seconds since 1970 of the PC's clock when the file was completed
  qint64 NextDataId = 0;
  int DeviceCount = 0;
  int ExportCount = 0;
  int ImportCount = 0;
};

struct NetCfgExport {
  int RtuSrc = 0;
  int ExpLogical = 0;
  qint64 DataId = 0;
  QString TagText;
  NetCfgTlp IoTlp{};
  bool Removed = false;  // the slot is free or the export left the design (its Status not 0)
  bool Downloaded = false;
  bool Modified = false;
};

struct NetCfgImport {
  int ExportId = 0;
  int RtuDst = 0;
  int ImpLogical = 0;
  qint64 DataId = 0;
  float FaultValue = 0;
  NetCfgTlp ForwardTlp{};
  bool Removed = false;
  bool Downloaded = false;
  bool Modified = false;
  bool FaultEnabled = false;  // the import's FaultEnable is 1
};

struct NetCfgUserPoint {
  int PointType = 0;
  QString Description;
  qint64 Reserved = 0;
  int NumberOfParameters = 0;
};

struct NetCfgProgram {
  int ProgramNumber = 0;  // the program's slot, from 0
  QString ProgramName;
  QString ProgramVersion;
  qint64 ProgramDate = 0;  // seconds since 1970
  std::vector<NetCfgUserPoint> Points;
};

struct NetCfgDevice {
  int DeviceId = 0;
  QByteArray Config;    // 255 bytes
  QByteArray Position;  // 240 bytes
  QString FirmwareVersion;  // 5 characters as stored (not trimmed)
  bool Initialized = false;
  float Left = 0;
  float Top = 0;
  std::vector<NetCfgProgram> Programs;
};

struct NetCfgImage {
  NetCfgHeader header;  // its counts and size follow the records on writing
  std::vector<NetCfgExport> exports;  // export k is element k - 1
  std::vector<NetCfgImport> imports;
  std::vector<NetCfgDevice> devices;
};

// The size of the file the image makes.
qint64 netCfgSize(const NetCfgImage& image);

// The file's bytes, its header's size and time stamp those of the whole.
// A value that does not fit its field (a byte given a number outside 0 to
// 255, a data ID outside 0 to 65535, a count beyond 32767) is written as 0
// and named in `faults`; so is a configuration or position table shorter
// than its field (the missing bytes are 0). Data IDs are written as their
// low 16 bits, so that 32768 to 65535 read back as themselves.
QByteArray encodeNetCfg(const NetCfgImage& image, qint64 timeStamp, QStringList* faults = nullptr);

// The header of the file's first bytes; none when fewer than 20 are given.
std::optional<NetCfgHeader> netCfgHeader(const QByteArray& bytes);

// Parses a whole file. Before anything is taken, the length is checked
// against the header's size (netCfgSizeMismatchText() when it differs) and
// every count and record against the bytes that remain: a file that does not
// add up gives false with the reason in `error` and leaves `image` as it was.
bool decodeNetCfg(const QByteArray& bytes, NetCfgImage& image, QString* error = nullptr);

// The export's and the import's TLP text as the design keeps it ("3,1,17");
// an import's forward TLP of point type 0 is the empty text.
QString netCfgTlpText(const NetCfgTlp& tlp);

// Restores a parsed file into the design: the exports and imports (each
// array replaced when the file has any; an import takes its source, export
// logical, exported point and tag from its export, and counts for the
// export's NumImports while it is live), and every device the file holds
// (configuration, positions, firmware, Initialized); the other devices lose
// their configuration and positions (never read). Every device, export and
// destination number is checked against the design first: a file that names
// one outside gives false with the reason in `error` and the design stays as
// it was.
bool applyNetCfg(const NetCfgImage& image, RtuNetDesign& design, QString* error = nullptr);

// A program's date text ("mm/dd/yyyy hh:nn:ss", as the device object keeps
// it) as seconds since 1970; none when the text is no such date.
std::optional<qint64> netCfgDateSeconds(const QString& text);
// Seconds since 1970 as that text.
QString netCfgDateText(qint64 seconds);

}  // namespace rtunet
