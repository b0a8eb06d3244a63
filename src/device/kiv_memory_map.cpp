// The device memory map: the table-start definitions read from device memory
// (opcode 148) and the conversions between TLPs and memory addresses.
#include "device/kiv_memory_map.h"

#include "device/kiv_utility_requests.h"
#include "dictionary/db_support.h"
#include "dictionary/view_access.h"
#include "link/hex_conversion.h"
#include "link/status_line.h"
#include "runtime/convert.h"
#include "runtime/error.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Reads of the device's memory answer at most one frame's data.
constexpr int kReadBuffer = 248;
constexpr int kDefinitionBlocks = 3;
constexpr int kHistoryPointType = 10;
constexpr int kSlotBytes = 4;
constexpr int kFirstSlotParameter = 21;
constexpr int kLastSlotParameter = 67;

// The device's arithmetic: a product of 16-bit numbers and sums of 32-bit
// addresses that leave their range are overflows, never wrapped values.
qint16 product16(qint32 a, qint32 b) {
  const qint64 p = qint64(a) * qint64(b);
  if (p < std::numeric_limits<qint16>::min() || p > std::numeric_limits<qint16>::max()) throw rt::Error(rt::kOverflow);
  return static_cast<qint16>(p);
}

qint32 sum32(qint64 a, qint64 b) {
  const qint64 s = a + b;
  if (s < std::numeric_limits<qint32>::min() || s > std::numeric_limits<qint32>::max()) throw rt::Error(rt::kOverflow);
  return static_cast<qint32>(s);
}

// A number of the device's table-start definitions that leaves the device's
// arithmetic (an overflow, a length beyond 32767) is the device's reply's
// fault, said in words; any other error is a fault reported under `place`.
rt::Failure mapFailure(const char* place, const rt::Error& e, const QString& what) {
  if (e.number() == rt::kOverflow) {
    const QString own = e.description().trimmed();
    return rt::Failure{rt::FailureKind::BadReply, e.number(),
                       QStringLiteral("%1 cannot be worked out: %2")
                           .arg(what, own.endsWith(QLatin1Char('.'))
                                          ? own
                                          : QStringLiteral("the device's table-start definitions give numbers beyond "
                                                           "its memory addresses."))};
  }
  return rt::Failure{rt::FailureKind::Program, e.number(), rt::errorReportText(QString::fromLatin1(place), e)};
}

QString addressNamed(qint32 address) {
  return QStringLiteral("The TLP at memory address %1").arg(QString::number(static_cast<quint32>(address), 16).toUpper());
}

QString tlpNamed(qint16 pointType, qint16 logical, qint16 parameter) {
  return QStringLiteral("The memory address of point type %1, point %2, parameter %3").arg(pointType).arg(logical).arg(parameter);
}

}  // namespace

clsKivMem::~clsKivMem() { mParentView = nullptr; }

qint16 clsKivMem::parameterCount(qint16 pointType) const {
  return mParentView ? DbSupport::NumParameters(*mParentView, pointType) : qint16(0);
}

bool clsKivMem::parameterLength(qint16 pointType, qint16 parameter, qint32& length) const {
  ConfigDataStore* data = mParentView ? mParentView->ConfigData() : nullptr;
  if (!data) return false;
  QString dataType;
  qint16 bytes = 0;
  if (!DbSupport::GetParameterDataDef(data, pointType, parameter, dataType, bytes)) return false;
  length = bytes;
  return true;
}

bool clsKivMem::ReadTableStartDef(ViewAccess* ParentView) {
  failure_.reset();
  try {
    mParentView = ParentView;
    // The reads go to the mapped view's device, not to whichever view is active.
    std::vector<std::uint8_t> block(kReadBuffer, 0);
    // A reply shorter than the bytes taken from it fails the map, rather than
    // reading the missing bytes as zeros.
    auto read = [&](qint32 address, int needed) {
      int received = 0;
      std::fill(block.begin(), block.end(), 0);
      const rt::Outcome memory = KivReadWriteSupport::KivReadMemory(address, block, mParentView, &received);
      if (!memory.ok()) {
        if (const rt::Failure* failure = memory.failure()) failure_ = *failure;
        return false;
      }
      if (received >= needed) return true;
      KivReadWriteSupport::UpdateStatusBar(QStringLiteral("Read Memory FAILED."));
      return false;
    };
    if (!read(kRootAddress, 4)) return false;
    const qint32 second = HexConversion::HexToAddress(block, 0);
    if (!read(second, kTablePointerOffset + 4)) return false;
    const qint32 tableAddress = HexConversion::HexToAddress(block, kTablePointerOffset);

    std::vector<std::uint8_t> table(kDefinitionBlocks * kBlockBytes, 0);
    for (int b = 0; b < kDefinitionBlocks; ++b) {
      const qint32 address = sum32(tableAddress, qint64(b) * kBlockBytes);
      if (!read(address, kBlockBytes)) return false;
      std::copy_n(block.begin(), kBlockBytes, table.begin() + b * kBlockBytes);
    }

    for (int i = 0; i < kPointTypes; ++i) {
      const int at = kEntryBytes * i;
      TableStartRecord& entry = mTableStart[static_cast<std::size_t>(i)];
      entry.PointCount = table[static_cast<std::size_t>(at + 2)];
      const int length = table[static_cast<std::size_t>(at + 3)] | (table[static_cast<std::size_t>(at + 4)] << 8);
      if (length > std::numeric_limits<qint16>::max()) {
        throw rt::Error(rt::kOverflow, QStringLiteral("Point type %1 names a point length of %2 bytes.").arg(i).arg(length));
      }
      entry.PointLength = static_cast<qint16>(length);
      qint32 start = HexConversion::HexToAddress(table, at + 5);
      // The device keeps these start addresses just before their records.
      if (i >= 1 && i <= 4) start = sum32(start, 4);
      else if (i == 5) start = sum32(start, 1);
      entry.StartAddress = start;
    }
    return true;
  } catch (const rt::Error& e) {
    failure_ = mapFailure("ReadTableStartDef Error ", e, QStringLiteral("The device's memory map"));
    return false;
  }
}

bool clsKivMem::ConvertTlpToAddress(qint16 iPointType, qint16 iLogical, qint16 iParameter, qint32& lAddress) {
  lAddress = 0;
  failure_.reset();
  try {
    if (iPointType < 0 || iPointType >= kPointTypes) return false;
    const TableStartRecord& entry = mTableStart[static_cast<std::size_t>(iPointType)];
    // Logical numbers count from 1: a number below 1 names no point.
    if (entry.PointCount == 0 || iLogical < 1 || iLogical > entry.PointCount) return false;
    if (iParameter < 0 || iParameter >= parameterCount(iPointType)) return false;
    qint32 address = sum32(product16(iLogical - 1, entry.PointLength), entry.StartAddress);
    for (qint16 p = 0; p < iParameter; ++p) {
      qint32 length = 0;
      if (!parameterLength(iPointType, p, length)) return false;
      address = sum32(address, length);
    }
    lAddress = address;
    return true;
  } catch (const rt::Error& e) {
    lAddress = 0;
    failure_ = mapFailure("ConvertTlpToAddress Error ", e, tlpNamed(iPointType, iLogical, iParameter));
    return false;
  }
}

bool clsKivMem::ConvertAddressToTlp(qint32 lAddress, qint16& iPointType, qint16& iLogical, qint16& iParameter) {
  failure_.reset();
  try {
    for (int t = 0; t < kPointTypes; ++t) {
      const TableStartRecord& entry = mTableStart[static_cast<std::size_t>(t)];
      if (entry.PointCount == 0) continue;
      const qint32 end = sum32(entry.StartAddress, product16(entry.PointCount, entry.PointLength));
      if (lAddress < entry.StartAddress || lAddress >= end || entry.PointLength <= 0) continue;
      const qint32 k = (lAddress - entry.StartAddress) / entry.PointLength + 1;
      qint32 running = sum32(entry.StartAddress, product16(k - 1, entry.PointLength));
      const qint16 count = parameterCount(static_cast<qint16>(t));
      for (qint16 p = 0; p < count; ++p) {
        if (running == lAddress) {
          iPointType = static_cast<qint16>(t);
          iLogical = static_cast<qint16>(k);
          iParameter = p;
          return true;
        }
        qint32 length = 0;
        if (!parameterLength(static_cast<qint16>(t), p, length)) return false;
        running = sum32(running, length);
      }
    }
    return false;
  } catch (const rt::Error& e) {
    failure_ = mapFailure("ConvertAddressToTlp Error ", e, addressNamed(lAddress));
    return false;
  }
}

bool clsKivMem::PT10_452_AddressToTlp(qint32 lAddress, qint16& iType, qint16& iLogical, qint16& iParameter) {
  failure_.reset();
  try {
    iType = kHistoryPointType;
    const TableStartRecord& entry = mTableStart[kHistoryPointType];
    if (entry.PointCount == 0) return false;
    const qint32 end = sum32(entry.StartAddress, product16(entry.PointCount, entry.PointLength));
    if (lAddress < entry.StartAddress || lAddress > end) return false;
    // The first point whose record reaches the address; never past the last point.
    qint32 k = 0;
    while (k < entry.PointCount &&
           sum32(entry.StartAddress, qint64(k + 1) * entry.PointLength) < lAddress) {
      ++k;
    }
    iLogical = static_cast<qint16>(k);
    const qint32 first = sum32(entry.StartAddress, qint64(k) * entry.PointLength);
    const double slotCount = double(qint64(lAddress) - first) / kSlotBytes;
    iParameter = rt::cInt(slotCount);
    return iParameter >= kFirstSlotParameter && iParameter <= kLastSlotParameter;
  } catch (const rt::Error& e) {
    failure_ = mapFailure("PT10_452_AddressToTlp Error ", e, addressNamed(lAddress));
    return false;
  }
}
