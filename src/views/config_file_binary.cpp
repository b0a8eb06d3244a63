// clsConfigFile: opening and indexing an older binary configuration file,
// and the read-only ConfigSource members that decode its records through
// the dictionary. Every offset and size taken from the file is checked
// against the file before it is read.
#include "views/config_file_binary.h"
#include "views/own_data_object.h"

#include <QDir>
#include "dictionary/device_families.h"

#include <QFileInfo>

#include <sys/file.h>

#include <algorithm>

#include "db/recordset.h"
#include "dictionary/db_support.h"
#include "dictionary/parameter_values.h"
#include "dictionary/tlp_text.h"
#include "link/device_text.h"
#include "runtime/ansi.h"
#include "runtime/error.h"
#include "runtime/failure.h"
#include "views/file_data_binary.h"

namespace {

// Points tables of ".DCF" files have 40 entries, those of other files 60.
constexpr int kShortTable = 40;
constexpr int kLongTable = 60;
constexpr int kGroupsUnknownType = -1;

struct Group {
  int pointType;  // kGroupsUnknownType: the display blocks
  int size;
};

// The record groups in file order.
constexpr Group kGroups[] = {
    {1, 128},  {2, 128},  {3, 128},  {4, 128},  {5, 128},  {6, 256},  {7, 256},  {11, 256}, {15, 256},
    {19, 0},   {9, 43},   {17, 128}, {16, 256}, {0, 256},  {40, 256}, {41, 256}, {42, 256}, {43, 256},
    {44, 256}, {45, 256}, {46, 256}, {47, 256}, {48, 256}, {kGroupsUnknownType, 1680},
    {22, 256}, {23, 256}, {24, 256}, {25, 256}, {26, 256}, {27, 256}, {28, 256}, {29, 256}, {30, 256},
    {31, 256}, {32, 256}, {33, 256}, {34, 256}, {35, 256}, {36, 256}, {37, 256}, {38, 256}, {39, 256},
};

// The whole-parameter definition of the dictionary: data type and length.
bool parameterDef(ConfigDataStore& data, qint16 type, qint16 parameter, QString& dataType, qint16& length) {
  return DbSupport::GetParameterDataDef(&data, type, parameter, dataType, length);
}

}  // namespace

clsConfigFile::clsConfigFile() : data_(std::make_shared<clsFileData>()) {}

clsConfigFile::~clsConfigFile() = default;

clsFileData& clsConfigFile::data() const {
  if (!data_) throw rt::Error(91, QStringLiteral("Object variable or With block variable not set"));
  return *data_;
}

std::shared_ptr<ConfigDataStore> clsConfigFile::ConfigData() const { return data_; }

QString clsConfigFile::fileNamed() const {
  return QStringLiteral("The configuration file \"%1\"").arg(data_ ? data_->FileName : QString());
}

void clsConfigFile::ConfigData(std::shared_ptr<ConfigDataStore> data) {
  data_ = ownDataObject<clsFileData>(std::move(data));
}

clsConfigFile::Layout clsConfigFile::GetPointTypeOffsets(const std::vector<std::uint8_t>& numPoints,
                                                          const std::vector<std::uint8_t>& spare) {
  const int n = static_cast<int>(numPoints.size());
  Layout layout;
  layout.fileOffset.assign(static_cast<std::size_t>(n), 0);
  layout.fileSize.assign(static_cast<std::size_t>(n), 0);
  layout.displayOffset.assign(2, 0);
  const qint16 kivType = spare.empty() ? 0 : spare[0];
  const auto spareByte = [&](int i) { return i < static_cast<int>(spare.size()) ? spare[static_cast<std::size_t>(i)] : 0; };
  // A type beyond the points table (types 40 to 48 of a 40-entry table) has no records.
  const auto pointsOf = [&](int type) { return type >= 0 && type < n ? numPoints[static_cast<std::size_t>(type)] : 0; };

  qint64 position = n + kHeaderBytes + kPositionBytes + kSpareBytes + 1;
  for (const Group& group : kGroups) {
    int type = group.pointType;
    qint64 size = group.size;
    qint64 count = 0;
    if (type == kGroupsUnknownType) {
      if (devfamily::isMidSeries(kivType)) continue;
      layout.displayOffset[0] = static_cast<qint32>(position);
      layout.displayOffset[1] = static_cast<qint32>(position + kDisplayBytes);
      position += 2 * static_cast<qint64>(kDisplayBytes);
      continue;
    }
    if (type == 19) {
      if (devfamily::isMidSeries(kivType)) {
        type = 8, size = 256, count = pointsOf(8);
      } else {
        size = (spareByte(1) * 4 + 4) + (spareByte(2) * 4 + 4) + (spareByte(3) * 4 + 4);
        count = 1;
      }
    } else if (type >= 45 && type <= 48 && !devfamily::isMidSeries(kivType)) {
      count = 0;
    } else {
      count = pointsOf(type);
    }
    if (type < n) {
      const bool present = count >= 1;
      layout.fileOffset[static_cast<std::size_t>(type)] = present ? static_cast<qint32>(position) : 0;
      layout.fileSize[static_cast<std::size_t>(type)] = present ? static_cast<qint32>(size) : 0;
    } else {
      count = 0;
    }
    position += count * size;
  }
  layout.end = position;
  return layout;
}

bool clsConfigFile::OpenFile(const QString& sFile, const QString& sTitle) {
  failure_.reset();
  notices_.clear();
  const QString shown = QDir::toNativeSeparators(sFile);
  const auto refuse = [&](const QString& why) {
    failure_ = rt::Failure{rt::FailureKind::FileRefused, 0, shown + QLatin1Char(' ') + why, 0, 0};
    return false;
  };
  try {
    clsFileData& d = data();
    auto file = std::make_unique<QFile>(sFile);
    if (!file->open(QIODevice::ReadOnly))
      return refuse(QStringLiteral("cannot be opened: it was not found or may not be read. Check its name and rights."));
    // One opener at a time: a second view on the same file is refused.
    if (::flock(file->handle(), LOCK_EX | LOCK_NB) != 0)
      return refuse(QStringLiteral("is open in another view or program. Close it there and try again."));
    const qint64 fileSize = file->size();

    // ".DCF" counts in the file's own name, not in the folders above it.
    const int n = QFileInfo(sFile).suffix().compare(QLatin1String("DCF"), Qt::CaseInsensitive) == 0 ? kShortTable
                                                                                                  : kLongTable;
    const qint64 blocks = kHeaderBytes + n + kPositionBytes + kSpareBytes;
    if (fileSize < blocks)
      return refuse(QStringLiteral("is cut short: it is %1 bytes long, and its blocks alone take %2.")
                        .arg(fileSize)
                        .arg(blocks));
    const QByteArray head = file->read(blocks);
    if (head.size() != blocks) return refuse(QStringLiteral("could not be read whole. Check the disk and try again."));
    const auto bytes = [&](int from, int count) {
      return std::vector<std::uint8_t>(head.begin() + from, head.begin() + from + count);
    };
    std::vector<std::uint8_t> header = bytes(0, kHeaderBytes);
    std::vector<std::uint8_t> numPoints = bytes(kHeaderBytes, n);
    std::vector<std::uint8_t> position = bytes(kHeaderBytes + n, kPositionBytes);
    std::vector<std::uint8_t> spare = bytes(kHeaderBytes + n + kPositionBytes, kSpareBytes);

    const Layout layout = GetPointTypeOffsets(numPoints, spare);
    if (layout.end - 1 > fileSize)
      return refuse(QStringLiteral("is cut short: it is %1 bytes long, and its points table and spare block call "
                                   "for %2.")
                        .arg(fileSize)
                        .arg(layout.end - 1));

    d.vFileOffset = layout.fileOffset;
    d.vFileSize = layout.fileSize;
    d.vDisplayOffset = layout.displayOffset;
    d.FileName = sFile;
    d.FileTitle = sTitle;
    d.vHeader = std::move(header);
    d.vNumPoints = std::move(numPoints);
    d.vPosition = std::move(position);
    d.vSpare = std::move(spare);
    d.KivType = d.vSpare[0];
    d.hFile = std::move(file);

    QString firmware;
    if (const auto record = recordOf(15, 1)) {
      QString text;
      for (int i = 34; i <= 53; ++i) {
        const std::uint8_t b = record->bytes[static_cast<std::size_t>(i)];
        text += b == 0 ? QChar(u' ') : rt::fromAnsi(QByteArray(1, static_cast<char>(b))).at(0);
      }
      firmware = KivReadWriteSupport::ParseFirmwareVersion(text.trimmed());
    }
    d.FirmwareVersion = firmware;
    QString notice;
    d.KivProtocolVersion = DbSupport::GetKivProtocolVersion(d, false, false, &notice);
    if (d.KivProtocolVersion.isEmpty()) {
      failure_ = rt::Failure{rt::FailureKind::FileRefused, 3021, notice, 0, 0};
      return false;
    }
    if (!notice.isEmpty()) notices_ << notice;
    rt::Failure parameters;
    rt::Failure pointTypes;
    d.rsKivParameters = DbSupport::GetKivParameterDef(d, &parameters);
    d.rsKivPointTypes = DbSupport::GetKivPointTypes(d, &pointTypes);
    for (const rt::Failure* failure : {&parameters, &pointTypes})
      if (!failure->sentence.isEmpty() && !notices_.contains(failure->sentence)) notices_ << failure->sentence;
    return true;
  } catch (const rt::Error& e) {
    failure_ = rt::failureOfReadError(e, QStringLiteral("clsConfigFile:OpenFile Error "),
                                      QStringLiteral("The configuration file \"%1\"").arg(shown));
  }
  return false;
}

clsConfigFile::Buffer clsConfigFile::readAt(qint64 offset) const {
  Buffer buffer{};
  QFile* file = data().hFile.get();
  if (!file || !file->isOpen()) throw rt::Error(52, QStringLiteral("Bad file name or number"));
  if (offset < 0 || !file->seek(offset)) return buffer;
  const qint64 got = file->read(reinterpret_cast<char*>(buffer.data()), kRecordBuffer);
  if (got < 0) throw rt::Error(57, QStringLiteral("Device I/O error"));
  return buffer;
}

qint16 clsConfigFile::pointsOf(qint16 pointType) const {
  const clsFileData& d = data();
  if (pointType < 0 || pointType >= static_cast<int>(d.vNumPoints.size())) return 0;
  return d.vNumPoints[static_cast<std::size_t>(pointType)];
}

std::optional<clsConfigFile::Record> clsConfigFile::recordOf(qint16 pointType, qint16 d) const {
  const clsFileData& data = this->data();
  if (pointType < 0 || pointType >= static_cast<int>(data.vFileOffset.size())) return std::nullopt;
  const qint64 first = data.vFileOffset[static_cast<std::size_t>(pointType)];
  const qint64 size = data.vFileSize[static_cast<std::size_t>(pointType)];
  if (first <= 0 || size <= 0) return std::nullopt;
  Record record;
  if (pointType == 19 && !devfamily::isMidSeries(data.KivType)) {
    // Entry d of the three lists: the first list holds points 1 to 30, the
    // second 31 to 60, the third the rest, each list after a four-byte gap.
    if (d < 1) return std::nullopt;
    const int k = d <= 30 ? 0 : d <= 60 ? 1 : 2;
    const qint64 start = (first - 1) + 4LL * k + 4LL * (d - 1) - 1;
    const qint64 blockEnd = (first - 1) + size;
    if (start + 4 >= blockEnd) return std::nullopt;
    record.bytes = readAt(start);
    record.limit = static_cast<int>(std::min<qint64>(kRecordBuffer, blockEnd - start));
    return record;
  }
  if (d < 1 || d > pointsOf(pointType)) return std::nullopt;
  const qint64 start = (first - 1) + size * (d - 1);
  record.bytes = readAt(start);
  record.limit = static_cast<int>(std::min<qint64>(kRecordBuffer, size));
  return record;
}

rt::Result<PointValues> clsConfigFile::GetPointData(qint16 iPointType, qint16 iPointNumber, bool) {
  PointValues values;
  // What the file lacks, said by the caller; the point is given empty, as
  // the older series' readers take it.
  const auto lacks = [&values](const QString& sentence) {
    return rt::Result<PointValues>(values, rt::Failure{rt::FailureKind::FileRefused, 0, sentence, 0, 0});
  };
  try {
    clsFileData& d = data();
    const qint16 count = pointsOf(iPointType);
    if (iPointNumber < 1 || iPointNumber > count)
      return lacks(QStringLiteral("Point Type %1 has %2 point(s)").arg(iPointType).arg(count));
    const bool defined = iPointType >= 0 && iPointType < static_cast<int>(d.vFileOffset.size()) &&
                         d.vFileOffset[static_cast<std::size_t>(iPointType)] > 0;
    if (!defined) return lacks(QStringLiteral("Point Type %1 is not defined in Config File").arg(iPointType));
    const std::optional<Record> record = recordOf(iPointType, iPointNumber);
    if (!record) return values;
    const bool list19 = iPointType == 19 && !devfamily::isMidSeries(d.KivType);
    qint16 firstParameter = 0, lastParameter = 0;
    if (list19) {
      firstParameter = 1, lastParameter = 4;
    } else {
      if (record->bytes[0] != iPointType)
        return lacks(QStringLiteral("Data read from config file does not match PointType requested."));
      lastParameter = static_cast<qint16>(record->bytes[2] - 1);
    }
    int offset = record->firstByte;
    const std::span<const std::uint8_t> bytes(record->bytes.data(), static_cast<std::size_t>(record->limit));
    for (qint16 p = firstParameter; p <= lastParameter; ++p) {
      QString dataType;
      qint16 length = 0;
      if (!parameterDef(d, iPointType, p, dataType, length)) continue;
      // A parameter that would reach past its record ends the point.
      if (length < 1 || offset + length > record->limit) break;
      const QString text = FormFuncs::GetParameterValue(d.mParentView(), dataType, length, offset, bytes, false);
      values.append({QStringLiteral("%1.%2").arg(iPointType).arg(p), text});
      offset += length;
    }
  } catch (const rt::Error& e) {
    return {values, rt::failureOfReadError(e, QStringLiteral("GetPointData Error "), fileNamed())};
  }
  return values;
}

rt::Outcome clsConfigFile::ReadValues(ParameterList& list) {
  try {
    clsFileData& d = data();
    for (ParameterEntry& entry : list) {
      const ParameterKey& row = entry.key;
      entry.value = ParameterValue::readFailed();
      const std::optional<Record> record = recordOf(row.PointType, row.PointNumber);
      if (!record) continue;
      const bool list19 = row.PointType == 19 && !devfamily::isMidSeries(d.KivType);
      int offset = record->firstByte;
      bool found = true;
      for (qint16 p = list19 ? 1 : 0; p < row.Parameter; ++p) {
        QString dataType;
        qint16 length = 0;
        if (!parameterDef(d, row.PointType, p, dataType, length)) {
          found = false;
          break;
        }
        offset += length;
      }
      QString dataType;
      qint16 length = 0;
      if (!found || !parameterDef(d, row.PointType, row.Parameter, dataType, length)) continue;
      if (length < 1 || offset + length > record->limit) continue;
      const std::span<const std::uint8_t> bytes(record->bytes.data(), static_cast<std::size_t>(record->limit));
      entry.value = FormFuncs::GetParameterValue(dataType, length, offset, bytes);
    }
    return 0;
  } catch (const rt::Error& e) {
    return {-1, rt::failureOfReadError(e, QStringLiteral("GetParameterDef Error "), fileNamed())};
  }
}

rt::Outcome clsConfigFile::WriteValues(const ParameterList& list) {
  // The older series' configuration file is read only.
  return {-1, rt::Failure{rt::FailureKind::Program, 0, QStringLiteral("clsConfigFile:SetParameterValues not implemented."), 0,
                          list.size()}};
}

qint16 clsConfigFile::NumPoints(qint16 iPointType, bool) {
  try {
    const qint16 kivType = data().KivType;
    if (devfamily::isFlagshipOrMarlix237(kivType)) return 0;
    return pointsOf(iPointType);
  } catch (const rt::Error&) {
    // A file that cannot say how many points it holds shows none.
  }
  return 0;
}

qint16 clsConfigFile::IoPointNumber(qint16, qint16 iLogicalPoint) {
  return static_cast<qint16>(iLogicalPoint - 1);
}

QString clsConfigFile::PhysicalLocation(qint16, qint16 iPointType, qint16 iLogical) {
  const clsFileData& d = data();
  const qint16 type = iPointType == 56 ? 3 : iPointType;
  const qint16 count = pointsOf(type);
  if (type < 1 || type > 5 || count < 1 || iLogical < 1 || iLogical > count) return {};
  for (int k = 0; k < kIoPositions; ++k) {
    if (d.PointTypePosition(k) == type && d.PointTypePosition(kIoPositions + k) == iLogical - 1)
      return QString(QChar(u'A' + k / 16)) + QString::number(k % 16 + 1);
  }
  return {};
}

qint16 clsConfigFile::LogicalPointNumber(qint16 iPointType, qint16 iPhysicalPoint) {
  const clsFileData& d = data();
  const qint16 type = iPointType == 56 ? 3 : iPointType;
  int number = 0;
  // The file's own position table, whichever view is active.
  if (d.KivType != 0 && FormFuncs::IsIoPointType(type, d.KivType)) {
    if (iPhysicalPoint >= 0 && iPhysicalPoint < kIoPositions && d.PointTypePosition(iPhysicalPoint) == type) {
      for (int k = 0; k <= iPhysicalPoint; ++k) number += d.PointTypePosition(k) == type ? 1 : 0;
    }
  } else {
    number = iPhysicalPoint + 1;
  }
  if (number < 1 || number > NumPoints(type, true)) return 0;
  return static_cast<qint16>(number);
}

rt::Outcome clsConfigFile::GetFstVersionInfo(ViewAccess*, qint16, QString& sVersion, QString& sDescription) {
  sVersion.clear();
  sDescription.clear();
  return 0;
}
