// The access point's net.cfg: its bytes from a design's image and back.
#include "rtunet/rtu_net_cfg_file.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <cstring>

#include "runtime/ansi.h"

namespace rtunet {

namespace {

constexpr int kTagChars = 10;
constexpr int kFirmwareChars = 5;
constexpr int kProgramNameChars = 20;
constexpr int kProgramVersionChars = 12;
constexpr int kDescriptionChars = 20;

// The bytes of a file in the making, every field checked as it goes in.
class Writer {
 public:
  explicit Writer(QStringList* faults) : faults_(faults) {}

  void u8(qint64 v, const QString& what) { put(fits(v, 0, 255, what), 1); }
  void i16(qint64 v, const QString& what) { put(fits(v, -32768, 32767, what), 2); }
  void i32(qint64 v, const QString& what) { put(fits(v, -2147483648LL, 2147483647LL, what), 4); }
  void u32(qint64 v, const QString& what) { put(fits(v, 0, 4294967295LL, what), 4); }
  // A data ID: any number a 16-bit field holds as its low 16 bits.
  void dataId(qint64 v, const QString& what) { put(fits(v, 0, 65535, what), 2); }
  void f32(float v) {
    quint32 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    put(bits, 4);
  }
  void text(const QString& t, int n) {
    QByteArray b = rt::toAnsi(t).left(n);
    b.append(QByteArray(n - b.size(), ' '));
    bytes_.append(b);
  }
  void raw(const QByteArray& b, int n, const QString& what) {
    if (b.size() < n && faults_)
      *faults_ << QStringLiteral("%1 holds %2 of its %3 bytes; the rest are written as 0.").arg(what).arg(b.size()).arg(n);
    QByteArray field = b.left(n);
    field.append(QByteArray(n - field.size(), '\0'));
    bytes_.append(field);
  }
  void tlp(const NetCfgTlp& t, const QString& what) {
    u8(t[0], what + QStringLiteral(" point type"));
    u8(t[1], what + QStringLiteral(" logical"));
    u8(t[2], what + QStringLiteral(" parameter"));
  }
  QByteArray& bytes() { return bytes_; }

 private:
  qint64 fits(qint64 v, qint64 low, qint64 high, const QString& what) {
    if (v >= low && v <= high) return v;
    if (faults_) *faults_ << QStringLiteral("%1 %2 does not fit its field; it is written as 0.").arg(what).arg(v);
    return 0;
  }
  void put(qint64 v, int n) {
    const quint64 u = static_cast<quint64>(v);
    for (int i = 0; i < n; ++i) bytes_.append(static_cast<char>((u >> (8 * i)) & 0xFF));
  }

  QStringList* faults_;
  QByteArray bytes_;
};

// The bytes of a file being read; every take is within what the caller checked.
class Reader {
 public:
  explicit Reader(const QByteArray& b) : b_(b) {}
  qint64 remaining() const { return b_.size() - at_; }
  int u8() { return static_cast<quint8>(b_[at_++]); }
  quint32 u32raw(int n) {
    quint32 v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<quint32>(static_cast<quint8>(b_[at_ + i])) << (8 * i);
    at_ += n;
    return v;
  }
  int i16() { return static_cast<qint16>(static_cast<quint16>(u32raw(2))); }
  int u16() { return static_cast<quint16>(u32raw(2)); }
  qint32 i32() { return static_cast<qint32>(u32raw(4)); }
  float f32() {
    const quint32 bits = u32raw(4);
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  QString text(int n) {
    const QString t = rt::fromAnsi(b_.mid(at_, n));
    at_ += n;
    return t;
  }
  QByteArray raw(int n) {
    const QByteArray r = b_.mid(at_, n);
    at_ += n;
    return r;
  }
  NetCfgTlp tlp() {
    NetCfgTlp t{};
    for (int& v : t) v = u8();
    return t;
  }
  void skipTo(qint64 at) { at_ = at; }
  qint64 at() const { return at_; }

 private:
  const QByteArray& b_;
  qint64 at_ = 0;
};

void writeHeader(Writer& w, const NetCfgHeader& h, qint64 size, qint64 timeStamp, int devices, int exports,
                 int imports) {
  w.u8(h.NetworkId, QStringLiteral("The network ID"));
  w.u8(1, QString());
  w.i32(size, QStringLiteral("The file size"));
  // Seconds since 1970, unsigned: past 2038 too.
  w.u32(timeStamp, QStringLiteral("The time stamp"));
  w.i32(h.NextDataId, QStringLiteral("The next data ID"));
  w.i16(devices, QStringLiteral("The device count"));
  w.i16(exports, QStringLiteral("The export count"));
  w.i16(imports, QStringLiteral("The import count"));
}

int bit(bool on, int n) { return on ? 1 << n : 0; }

bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

QString trimmedSpaces(const QString& t) {
  qsizetype a = 0, b = t.size();
  while (a < b && t[a] == QLatin1Char(' ')) ++a;
  while (b > a && t[b - 1] == QLatin1Char(' ')) --b;
  return t.mid(a, b - a);
}

QDateTime epoch() { return QDateTime(QDate(1970, 1, 1), QTime(0, 0), QTimeZone::utc()); }

}  // namespace

QString netCfgSizeMismatchText() { return QStringLiteral("Device file size does not match original file size."); }

qint64 netCfgSize(const NetCfgImage& image) {
  qint64 size = kNetCfgHeaderBytes + qint64(kNetCfgExportBytes) * static_cast<qint64>(image.exports.size()) +
                qint64(kNetCfgImportBytes) * static_cast<qint64>(image.imports.size());
  for (const NetCfgDevice& d : image.devices) {
    size += kNetCfgDeviceBytes;
    for (const NetCfgProgram& p : d.Programs)
      size += kNetCfgProgramBytes + qint64(kNetCfgPointBytes) * static_cast<qint64>(p.Points.size());
  }
  return size;
}

QByteArray encodeNetCfg(const NetCfgImage& image, qint64 timeStamp, QStringList* faults) {
  Writer w(faults);
  const int devices = static_cast<int>(image.devices.size());
  const int exports = static_cast<int>(image.exports.size());
  const int imports = static_cast<int>(image.imports.size());
  // The header first with no size and no time stamp; written again once the whole is known.
  writeHeader(w, image.header, 0, 0, devices, exports, imports);
  for (int k = 0; k < exports; ++k) {
    const NetCfgExport& e = image.exports[static_cast<size_t>(k)];
    const QString name = QStringLiteral("Export %1:").arg(k + 1);
    w.u8(e.RtuSrc, name + QStringLiteral(" its device"));
    w.u8(e.ExpLogical, name + QStringLiteral(" its entry"));
    w.dataId(e.DataId, name + QStringLiteral(" its data ID"));
    w.text(e.TagText, kTagChars);
    w.tlp(e.IoTlp, name + QStringLiteral(" its exported point's"));
    w.u8(bit(e.Removed, 0) | bit(e.Downloaded, 1) | bit(e.Modified, 2), QString());
  }
  for (int k = 0; k < imports; ++k) {
    const NetCfgImport& m = image.imports[static_cast<size_t>(k)];
    const QString name = QStringLiteral("Import %1:").arg(k + 1);
    w.i16(m.ExportId, name + QStringLiteral(" its export"));
    w.u8(m.RtuDst, name + QStringLiteral(" its device"));
    w.u8(m.ImpLogical, name + QStringLiteral(" its entry"));
    w.dataId(m.DataId, name + QStringLiteral(" its data ID"));
    w.f32(m.FaultValue);
    w.tlp(m.ForwardTlp, name + QStringLiteral(" its forward point's"));
    w.u8(bit(m.Removed, 0) | bit(m.Downloaded, 1) | bit(m.Modified, 2) | bit(m.FaultEnabled, 3), QString());
  }
  for (const NetCfgDevice& d : image.devices) {
    const QString name = QStringLiteral("Device %1:").arg(d.DeviceId);
    w.u8(d.DeviceId, name + QStringLiteral(" its number"));
    w.raw(d.Config, kNetCfgConfigBytes, name + QStringLiteral(" its configuration"));
    w.raw(d.Position, kNetCfgPositionBytes, name + QStringLiteral(" its point-type positions"));
    w.text(d.FirmwareVersion, kFirmwareChars);
    w.i16(d.Initialized ? -1 : 0, QString());
    w.f32(d.Left);
    w.f32(d.Top);
    w.i16(static_cast<qint64>(d.Programs.size()), name + QStringLiteral(" its program count"));
    for (const NetCfgProgram& p : d.Programs) {
      const QString program = name + QStringLiteral(" program %1").arg(p.ProgramNumber);
      w.u8(p.ProgramNumber, program + QStringLiteral(" its slot"));
      w.text(p.ProgramName, kProgramNameChars);
      w.text(p.ProgramVersion, kProgramVersionChars);
      w.i32(p.ProgramDate, program + QStringLiteral(" its date"));
      w.u8(static_cast<qint64>(p.Points.size()), program + QStringLiteral(" its point type count"));
      for (const NetCfgUserPoint& u : p.Points) {
        const QString point = program + QStringLiteral(" user point type %1").arg(u.PointType);
        w.u8(u.PointType, point + QStringLiteral(" its number"));
        w.text(u.Description, kDescriptionChars);
        w.i32(u.Reserved, point + QStringLiteral(" its reserved value"));
        w.u8(u.NumberOfParameters, point + QStringLiteral(" its parameter count"));
      }
    }
  }
  QByteArray& bytes = w.bytes();
  Writer head(faults);
  writeHeader(head, image.header, bytes.size(), timeStamp, devices, exports, imports);
  bytes.replace(0, kNetCfgHeaderBytes, head.bytes());
  return bytes;
}

std::optional<NetCfgHeader> netCfgHeader(const QByteArray& bytes) {
  if (bytes.size() < kNetCfgHeaderBytes) return std::nullopt;
  Reader r(bytes);
  NetCfgHeader h;
  h.NetworkId = r.u8();
  h.FormatVersion = r.u8();
  h.FileSize = r.i32();
  h.TimeStamp = static_cast<qint64>(r.u32raw(4));
  h.NextDataId = r.i32();
  h.DeviceCount = r.i16();
  h.ExportCount = r.i16();
  h.ImportCount = r.i16();
  return h;
}

bool decodeNetCfg(const QByteArray& bytes, NetCfgImage& image, QString* error) {
  const std::optional<NetCfgHeader> header = netCfgHeader(bytes);
  if (!header || header->FileSize != bytes.size()) return fail(error, netCfgSizeMismatchText());
  const NetCfgHeader& h = *header;
  if (h.DeviceCount < 0 || h.ExportCount < 0 || h.ImportCount < 0)
    return fail(error, QStringLiteral("The network configuration file names a negative count."));
  const qint64 tables = kNetCfgHeaderBytes + qint64(kNetCfgExportBytes) * h.ExportCount +
                        qint64(kNetCfgImportBytes) * h.ImportCount + qint64(kNetCfgDeviceBytes) * h.DeviceCount;
  if (tables > bytes.size())
    return fail(error, QStringLiteral("The network configuration file names more records than it holds."));
  NetCfgImage out;
  out.header = h;
  Reader r(bytes);
  r.skipTo(kNetCfgHeaderBytes);
  out.exports.resize(static_cast<size_t>(h.ExportCount));
  for (NetCfgExport& e : out.exports) {
    e.RtuSrc = r.u8();
    e.ExpLogical = r.u8();
    e.DataId = r.u16();
    e.TagText = trimmedSpaces(r.text(kTagChars));
    e.IoTlp = r.tlp();
    const int flags = r.u8();
    e.Removed = flags & 1;
    e.Downloaded = flags & 2;
    e.Modified = flags & 4;
  }
  out.imports.resize(static_cast<size_t>(h.ImportCount));
  for (NetCfgImport& m : out.imports) {
    m.ExportId = r.i16();
    m.RtuDst = r.u8();
    m.ImpLogical = r.u8();
    m.DataId = r.u16();
    m.FaultValue = r.f32();
    m.ForwardTlp = r.tlp();
    const int flags = r.u8();
    m.Removed = flags & 1;
    m.Downloaded = flags & 2;
    m.Modified = flags & 4;
    m.FaultEnabled = flags & 8;
  }
  out.devices.resize(static_cast<size_t>(h.DeviceCount));
  for (int k = 0; k < h.DeviceCount; ++k) {
    NetCfgDevice& d = out.devices[static_cast<size_t>(k)];
    if (r.remaining() < kNetCfgDeviceBytes)
      return fail(error, QStringLiteral("The network configuration file ends inside device block %1.").arg(k + 1));
    d.DeviceId = r.u8();
    d.Config = r.raw(kNetCfgConfigBytes);
    d.Position = r.raw(kNetCfgPositionBytes);
    d.FirmwareVersion = r.text(kFirmwareChars);
    d.Initialized = r.i16() != 0;
    d.Left = r.f32();
    d.Top = r.f32();
    const int programs = r.i16();
    if (programs < 0 || qint64(programs) * kNetCfgProgramBytes > r.remaining())
      return fail(error, QStringLiteral("Device %1 of the network configuration file names %2 programs, more than it "
                                        "holds.")
                             .arg(d.DeviceId)
                             .arg(programs));
    d.Programs.resize(static_cast<size_t>(programs));
    for (NetCfgProgram& p : d.Programs) {
      if (r.remaining() < kNetCfgProgramBytes)
        return fail(error, QStringLiteral("The network configuration file ends inside a program of device %1.")
                               .arg(d.DeviceId));
      p.ProgramNumber = r.u8();
      p.ProgramName = trimmedSpaces(r.text(kProgramNameChars));
      p.ProgramVersion = trimmedSpaces(r.text(kProgramVersionChars));
      p.ProgramDate = r.i32();
      const int points = r.u8();
      if (qint64(points) * kNetCfgPointBytes > r.remaining())
        return fail(error, QStringLiteral("Program %1 of device %2 names %3 user point types, more than the file "
                                          "holds.")
                               .arg(p.ProgramNumber)
                               .arg(d.DeviceId)
                               .arg(points));
      p.Points.resize(static_cast<size_t>(points));
      for (NetCfgUserPoint& u : p.Points) {
        u.PointType = r.u8();
        u.Description = trimmedSpaces(r.text(kDescriptionChars));
        u.Reserved = r.i32();
        u.NumberOfParameters = r.u8();
      }
    }
    // The records that follow the last device's tables must be what the devices need.
    const qint64 later = qint64(kNetCfgDeviceBytes) * (h.DeviceCount - k - 1);
    if (later > r.remaining())
      return fail(error, QStringLiteral("The network configuration file names more records than it holds."));
  }
  if (r.remaining() != 0)
    return fail(error, QStringLiteral("The network configuration file holds %1 bytes after its last record.")
                           .arg(r.remaining()));
  image = std::move(out);
  return true;
}

QString netCfgTlpText(const NetCfgTlp& tlp) {
  return QStringLiteral("%1,%2,%3").arg(tlp[0]).arg(tlp[1]).arg(tlp[2]);
}

bool applyNetCfg(const NetCfgImage& image, RtuNetDesign& design, QString* error) {
  // Every number checked before anything of the design changes.
  for (const NetCfgDevice& d : image.devices)
    if (!design.hasDevice(d.DeviceId))
      return fail(error, QStringLiteral("The network configuration file names device %1, which the network does not "
                                        "have.")
                             .arg(d.DeviceId));
  for (size_t k = 0; k < image.exports.size(); ++k) {
    const NetCfgExport& e = image.exports[k];
    if (!e.Removed && !design.hasDevice(e.RtuSrc))
      return fail(error, QStringLiteral("Export %1 of the network configuration file names device %2, which the "
                                        "network does not have.")
                             .arg(k + 1)
                             .arg(e.RtuSrc));
  }
  for (size_t k = 0; k < image.imports.size(); ++k) {
    const NetCfgImport& m = image.imports[k];
    if (m.ExportId < 0 || m.ExportId > static_cast<int>(image.exports.size()))
      return fail(error, QStringLiteral("Import %1 of the network configuration file names export %2, which the file "
                                        "does not hold.")
                             .arg(k + 1)
                             .arg(m.ExportId));
    if (!m.Removed && (!design.hasDevice(m.RtuDst) || m.ExportId == 0))
      return fail(error, QStringLiteral("Import %1 of the network configuration file names device %2 and export %3, "
                                        "which the network does not have.")
                             .arg(k + 1)
                             .arg(m.RtuDst)
                             .arg(m.ExportId));
  }
  if (!image.exports.empty()) {
    std::vector<RtuNetExportRecord> exports(image.exports.size() + 1);
    for (size_t k = 0; k < image.exports.size(); ++k) {
      const NetCfgExport& in = image.exports[k];
      RtuNetExportRecord& e = exports[k + 1];
      e.RtuSrc = static_cast<qint16>(in.RtuSrc);
      e.ExpLogical = static_cast<qint16>(in.ExpLogical);
      e.DataId = static_cast<qint32>(in.DataId);
      e.ImpTag = in.TagText;
      e.IoTlp = netCfgTlpText(in.IoTlp);
      e.Status = in.Removed ? -1 : 0;
      e.Downloaded = in.Downloaded;
      e.Modified = in.Modified;
    }
    design.mExports = std::move(exports);
  }
  if (!image.imports.empty()) {
    std::vector<RtuNetImportRecord> imports(image.imports.size() + 1);
    for (size_t k = 0; k < image.imports.size(); ++k) {
      const NetCfgImport& in = image.imports[k];
      RtuNetImportRecord& m = imports[k + 1];
      m.ExportId = static_cast<qint16>(in.ExportId);
      m.RtuDst = static_cast<qint16>(in.RtuDst);
      m.ImpLogical = static_cast<qint16>(in.ImpLogical);
      m.DataId = static_cast<qint32>(in.DataId);
      m.FaultValue = in.FaultValue;
      m.ForwardTlp = in.ForwardTlp[0] == 0 ? QString() : netCfgTlpText(in.ForwardTlp);
      m.Status = in.Removed ? -1 : 0;
      m.Downloaded = in.Downloaded;
      m.Modified = in.Modified;
      m.FaultEnable = in.FaultEnabled ? 1 : 0;
      if (m.ExportId >= 1 && static_cast<size_t>(m.ExportId) < design.mExports.size()) {
        RtuNetExportRecord& e = design.mExports[static_cast<size_t>(m.ExportId)];
        m.RtuSrc = e.RtuSrc;
        m.ExpLogical = e.ExpLogical;
        m.IoTlp = e.IoTlp;
        m.ImpTag = e.ImpTag;
      }
    }
    design.mImports = std::move(imports);
    for (RtuNetExportRecord& e : design.mExports) e.NumImports = 0;
    for (size_t k = 1; k < design.mImports.size(); ++k) {
      const RtuNetImportRecord& m = design.mImports[k];
      if (m.IoTlp.isEmpty() || m.Status == -1) continue;
      if (m.ExportId >= 1 && static_cast<size_t>(m.ExportId) < design.mExports.size())
        ++design.mExports[static_cast<size_t>(m.ExportId)].NumImports;
    }
  }
  // A device the file does not hold stays marked as never read.
  for (RtuNetDeviceRecord& d : design.mDevices) {
    d.ConfigBytes.clear();
    d.PositionBytes.clear();
  }
  for (const NetCfgDevice& in : image.devices) {
    RtuNetDeviceRecord& d = design.mDevices[static_cast<size_t>(in.DeviceId)];
    d.ConfigBytes = in.Config;
    d.PositionBytes = in.Position;
    d.FirmwareVersion = in.FirmwareVersion;
    d.Initialized = in.Initialized;
  }
  return true;
}

std::optional<qint64> netCfgDateSeconds(const QString& text) {
  const QString t = text.trimmed();
  for (const char* format : {"MM/dd/yyyy HH:mm:ss", "M/d/yyyy H:mm:ss", "MM/dd/yyyy", "M/d/yyyy"}) {
    QDateTime when = QDateTime::fromString(t, QString::fromLatin1(format));
    if (!when.isValid()) continue;
    when = QDateTime(when.date(), when.time(), QTimeZone::utc());
    return epoch().secsTo(when);
  }
  return std::nullopt;
}

QString netCfgDateText(qint64 seconds) {
  return epoch().addSecs(seconds).toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
}

}  // namespace rtunet
