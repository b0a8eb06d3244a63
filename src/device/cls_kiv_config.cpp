// clsKiv: the configuration read (opcode 6), the I/O position table, and the
// counting and numbering of points: logical numbers (from 1, as forms and the
// tree show them) against device point numbers (I/O points by their position
// in the device's I/O position table).
#include "device/cls_kiv.h"
#include "device/kiv_hart_map.h"
#include "device/cls_kiv_request_support.h"
#include "dictionary/device_families.h"

#include "device/device_view_support.h"
#include "device/kiv_point_support.h"
#include "dictionary/config_data_store.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "link/cls_comm.h"
#include "link/status_line.h"
#include "runtime/error.h"
#include "device/device_notes.h"
#include "device/device_link_facts.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/device_identity.h"
#include "dictionary/feature_support.h"

#include <array>
#include <limits>
#include "device/device_opcodes.h"

namespace {

constexpr int kPosKivType = 24;
constexpr int kPosSeries = 12;
constexpr int kPosCommPort = 7;
constexpr int kFlagshipTableStart = 6;
constexpr int kFlagshipTableBytes = 224;
constexpr int kOlderTableStart = 10;
constexpr int kOlderTableBytes = 70;
constexpr std::uint8_t kHartPointType = 84;
constexpr std::uint8_t kIoChannelPointType = 85;
constexpr std::uint8_t kPositionPointType = 24;  // the older series' point type holding the I/O positions

// Whether the reply frame's data reaches frame position `end` - 1.
bool replyHolds(const frame::Buffer& rxbuf, int rxLen, int end) {
  const int dataEnd = frame::kHeaderSize + rxbuf[frame::kPosDataLength];
  return dataEnd >= end && rxLen >= dataEnd;
}

// A count or a number the device's data cannot give (a byte sum beyond a
// byte, a channel past the device's map) answers what was reached so far,
// as a configuration file's count does: the reads of the points say what is
// wrong with them. Any other failure is a fault of the program, told with
// its report.
void countFailed(const QString& place, const rt::Error& e) {
  if (e.number() == rt::kOverflow || e.number() == rt::kSubscriptOutOfRange) return;
  DeviceNotes notes;
  addNote(notes, rt::errorReportText(place, e));
  requestNotices().tell(notes);
}

qint16 invalidReply(int opcode) {
  KivReadWriteSupport::UpdateStatusBar(QStringLiteral("Invalid Reply to Opcode ") + QString::number(opcode));
  return kExchangeInvalid;
}

}  // namespace

qint16 clsKiv::ReadConfig(frame::Buffer& rxbuf, int& rxLen, bool bStoreData) {
  frame::Buffer txBuf{};
  txBuf[frame::kPosOpcode] = opcode::kConfig;
  const qint16 result = send(txBuf, 0, rxbuf, rxLen);
  if (result != 0 || !bStoreData) return result;
  // The identification reads up to the device type byte.
  if (!replyHolds(rxbuf, rxLen, kPosKivType + 1)) return invalidReply(opcode::kConfig);

  ConfigDataStore& d = data();
  cache<ConfigReplyCache>().StoreKivConfig(rxbuf);
  cache<DeviceIdentity>().KivSeries(rxbuf[kPosSeries]);
  const qint16 reported = rxbuf[kPosKivType];
  d.KivType = reported;
  // A reconnect to a Kiv960 that has become a Kiv960L, or back, changes its view's type.
  if (!d.KivProtocolVersion.isEmpty() && devfamily::isKiv960Line(reported)) {
    ViewAccess* view = d.mParentView();
    if (view && devfamily::isKiv960Line(view->KivType())) {
      if (auto* writable = dynamic_cast<KivTypeWritableView*>(view)) writable->setKivType(reported);
    }
  }
  if (devfamily::isFlagship(d.KivType)) {
    cache<DeviceLinkFacts>().KivCommPort(static_cast<qint16>(rxbuf[kPosCommPort] | (rxbuf[kPosCommPort + 1] << 8)));
  } else {
    cache<DeviceLinkFacts>().KivCommPort(-1);
  }
  return result;
}

qint16 clsKiv::ReadPointTypePosition(frame::Buffer& rxbuf, int& rxLen) {
  ConfigDataStore& d = data();
  const bool flagship = devfamily::isFlagship(d.KivType);
  frame::Buffer txBuf{};
  int dataLength = 0;
  if (flagship) {
    txBuf[frame::kPosOpcode] = opcode::kIoPositions;
    txBuf[frame::kPosData] = 0;
    dataLength = 1;
  } else {
    txBuf[frame::kPosOpcode] = opcode::kReadPoint;
    txBuf[frame::kPosData] = kPositionPointType;  // point type, point 0, no parameters from 0
    dataLength = 4;
  }
  const qint16 result = send(txBuf, dataLength, rxbuf, rxLen);
  if (result != 0) return result;

  const int start = flagship ? kFlagshipTableStart : kOlderTableStart;
  const int count = flagship ? kFlagshipTableBytes : kOlderTableBytes;
  if (!replyHolds(rxbuf, rxLen, start + count)) return invalidReply(txBuf[frame::kPosOpcode]);

  // The HART channel and the I/O channel share positions: 84 is kept as 85.
  std::array<std::uint8_t, 256> table{};
  for (int i = 0; i < count; ++i) {
    if (rxbuf[start + i] == kHartPointType) rxbuf[start + i] = kIoChannelPointType;
    table[i] = rxbuf[start + i];
  }
  cache<ConfigReplyCache>().StorePointTypePosition(table);
  return result;
}

// --- counting ------------------------------------------------------------------------

qint16 clsKiv::numPointsOrThrow(qint16 iPointType, bool bConvertKivToKivPlusPointType) {
  const ConfigDataStore& d = data();
  const qint16 kivType = d.KivType;
  if (devfamily::isFlagship(kivType)) {
    const qint16 t =
        bConvertKivToKivPlusPointType ? FormFuncs::ConvertKivToKivPlusPointType(iPointType) : iPointType;
    if (devfamily::isPv4400(kivType) && t >= 112 && t <= 116) return 0;
    if (t < 60) return 0;
    return KivPointSupport::countAt(d, t - 35);
  }
  if (devfamily::isMarlix237(kivType)) return KivSupport_230::NumPoints_230(d, iPointType);
  return KivPointSupport::olderSeriesNumPoints(d, kivType, iPointType);
}

qint16 clsKiv::NumPoints(qint16 iPointType, bool bConvertKivToKivPlusPointType) {
  try {
    return numPointsOrThrow(iPointType, bConvertKivToKivPlusPointType);
  } catch (const rt::Error& e) {
    countFailed(QStringLiteral("clsKiv:NumPoints Error "), e);
    return 0;
  }
}

// --- numbering -----------------------------------------------------------------------

qint16 clsKiv::ioPointNumberOrThrow(qint16 iPointType, qint16 iLogicalPoint) {
  // Kept by IoPointNumber's handler as the result reached so far.
  ioPointResult_ = 0;
  if (iLogicalPoint == std::numeric_limits<qint16>::min()) throw rt::Error(rt::kOverflow);
  ioPointResult_ = static_cast<qint16>(iLogicalPoint - 1);
  const qint16 n = NumPoints(iPointType, false);
  const ConfigDataStore& d = data();
  if (n > 0 && iLogicalPoint > 0 && iLogicalPoint <= n && FormFuncs::IsIoPointType(iPointType, d.KivType)) {
    const int position = ioPositionOf(iPointType, iLogicalPoint);
    if (position >= 0) ioPointResult_ = static_cast<qint16>(position);
  }
  return ioPointResult_;
}

int clsKiv::ioPositionOf(qint16 p, qint16 k) {
  if (p == kHartPointType) {
    p = kIoChannelPointType;
    k = hartMap().PT84LogicalXref(k);
  }
  const int scan = KivPointSupport::positionScanLength(data().KivType);
  const ConfigReplyCache& positions = cache<ConfigReplyCache>();
  int found = 0;
  for (int i = 0; i < scan; ++i)
    if (positions.PointTypePosition(i) == p && ++found == k) return i;
  return -1;
}

qint16 clsKiv::IoPointNumber(qint16 iPointType, qint16 iLogicalPoint) {
  try {
    return ioPointNumberOrThrow(iPointType, iLogicalPoint);
  } catch (const rt::Error& e) {
    countFailed(QStringLiteral("clsKiv:IoPointNumber Error "), e);
    return ioPointResult_;
  }
}

qint16 clsKiv::LogicalPointNumber(qint16 iPointType, qint16 iIoPointNumber) {
  const ConfigDataStore& d = data();
  qint16 p = iPointType;
  if (p == 56) p = 3;
  if (p == kHartPointType) p = kIoChannelPointType;
  int result = 0;
  if (FormFuncs::IsIoPointType(p, d.KivType)) {
    const int scan = KivPointSupport::positionScanLength(d.KivType);
    const ConfigReplyCache& positions = cache<ConfigReplyCache>();
    if (iIoPointNumber >= 0 && iIoPointNumber < scan && positions.PointTypePosition(iIoPointNumber) == p) {
      for (int i = 0; i <= iIoPointNumber; ++i) {
        if (positions.PointTypePosition(i) == p) ++result;
      }
    }
  } else {
    result = iIoPointNumber + 1;
  }
  if (iPointType == kHartPointType) {
    const std::vector<qint16>& channels = hartChannelMap();
    for (size_t i = 1; i < channels.size(); ++i) {
      if (channels[i] == result) {
        result = static_cast<int>(i);
        break;
      }
    }
  }
  const qint16 n = NumPoints(iPointType == kHartPointType ? iPointType : p, true);
  if (result > n || result < 1) result = 0;
  return static_cast<qint16>(result);
}

QString clsKiv::PhysicalLocation(qint16 iKivType, qint16 iPointType, qint16 iLogical) {
  const ConfigDataStore& d = data();
  qint16 p = iPointType;
  if (p == 56) p = 3;
  const bool flagship = devfamily::isFlagship(iKivType);
  if (flagship) {
    if (!FormFuncs::IsIoPointType(p, d.KivType)) return QString();
  } else if (p < 1 || p > 5) {
    return QString();
  }
  const qint16 n = NumPoints(p, true);
  if (!(n > 0 && iLogical > 0 && iLogical <= n)) return QString();

  const int h = ioPositionOf(p, iLogical);
  if (flagship) {
    const int m = FormFuncs::GetPointsPerModule(&d);
    const int module = h < 0 ? 0 : h / m;
    const int channel = h < 0 ? 0 : h % m + 1;
    return QString::number(module) + QLatin1Char('-') + QString::number(channel);
  }
  const int module = h < 0 ? 0 : h / 16;
  const int channel = h < 0 ? 0 : h % 16 + 1;
  return QString(QChar(65 + module)) + QString::number(channel);
}
