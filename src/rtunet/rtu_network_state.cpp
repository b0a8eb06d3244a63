// The RTU network window's rules, free of the window.
#include "rtunet/rtu_network_state.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

#include "rtunet/rtu_net_node_key.h"
#include "runtime/error.h"

namespace rtunet {

namespace {

// The pass-through lock is the access point's for 570 seconds from its setting.
constexpr int kPassthruLockLimit = 570;

}  // namespace

// The device count is brought to 0 or above first, because the design and the view list are both
// sized from it. What describes the connection, such as mOnline, mIsAccessPoint and mNcfDb, is not
// set here.
void RtuNetworkState::reset(qint16 maxDevices, qint16 discovered) {
  mUnloadPending = mStopScan = mCancelRequested = mInScan = mAutoScan = mDiscovering = false;
  mDesignChanged = mComListChanged = mKeyChanged = false;
  mPassthruLocked = false;
  mPassthruLockSeconds = 0;
  mScanMode = 0;
  mConfirmDownload = true;
  mBuildingLayout = false;
  mNcfWorkFile.clear();
  mSelectedDevice = 0;
  mSelectedNodeType = 0;
  mPopupDevice = 0;
  mMaxDevices = std::max<qint16>(maxDevices, 0);
  resetDesign(mMaxDevices, discovered);
  // One slot per number from 0 to mMaxDevices, hence the added 1; views held from before are let
  // go.
  mRemoteViews.assign(static_cast<size_t>(mMaxDevices) + 1, nullptr);
  mUncomEntries.clear();
  mComSelection.clear();
  mDataChanged = false;
}

namespace {

// A status code: a whole number from 0 to the largest the record's field holds.
bool isStatusCode(double status) {
  // The upper bound is what lets statusCode cast to 16 bits without overflow. 2.5, -1 and 32768
  // are all refused.
  return std::isfinite(status) && status >= 0 && status <= 32767 && std::floor(status) == status;
}

QString statusNumber(double status) { return std::isfinite(status) ? QString::number(status, 'g', 15) : QString(); }

}  // namespace

qint16 statusCode(double status) { return isStatusCode(status) ? static_cast<qint16>(status) : qint16(-1); }

QString comStatusText(double commStatus) {
  // The comparison is exact, with no rounding: 1.5 does not become "Commissioning" but shows as
  // "1.5".
  if (commStatus == 0) return QStringLiteral("Good");
  if (commStatus == 1) return QStringLiteral("Commissioning");
  if (commStatus == 2) return QStringLiteral("Comm Fail");
  // A code this program does not know is shown as it came.
  return statusNumber(commStatus);
}

QString devStatusText(double devStatus, double commStatus) {
  // NaN is also unequal to 0, so an unknown communication status hides the device status too.
  if (commStatus != 0) return {};
  if (!isStatusCode(devStatus)) return statusNumber(devStatus);
  const int bits = static_cast<int>(devStatus);
  // Bit 7 is tested before the others and hides them: 0x81 shows "Identifying" alone.
  if (bits & 0x80) return QStringLiteral("Identifying");
  if (bits == 0) return QStringLiteral("Good");
  QStringList words;
  const char* const names[] = {"Integrity", "Alarm", "NoUpdate"};
  // Each set bit adds its name in bit order; 5 has bits 0 and 2 and gives "Integrity+NoUpdate".
  for (int bit = 0; bit < 3; ++bit)
    if (bits & (1 << bit)) words << QString::fromLatin1(names[bit]);
  return words.join(QLatin1Char('+'));
}

CellMark comCellMark(int column, const RtuNetDeviceRecord& device, bool empty) {
  switch (column) {
    case 1: return device.DeviceId == -1 ? CellMark::Cyan : CellMark::Default;
    case 4: {
      if (empty) return CellMark::Default;
      const int margin = std::abs(device.Signal - device.Noise);
      // A signal of -70 over a noise of -95 has a margin of 25, which is yellow; 15 is still red
      // and 31 is unmarked.
      return margin < 16 ? CellMark::Red : margin < 31 ? CellMark::Yellow : CellMark::Default;
    }
    case 5:
      if (empty) return CellMark::Default;
      // The limits are exclusive: 40 is yellow and 41 is red.
      return device.Noise > 40 ? CellMark::Red : device.Noise > 30 ? CellMark::Yellow : CellMark::Default;
    case 6: return !empty && device.GoodPackets < 60 ? CellMark::Red : CellMark::Default;
    default: return CellMark::Default;
  }
}

// Every code outside 1 to 3 reads "Good", and importStatusMark leaves the same codes unmarked, so
// text and colour agree.
QString importStatusText(qint64 code) {
  switch (code) {
    case 1: return QStringLiteral("No Update");
    case 2: return QStringLiteral("Point Fail");
    case 3: return QStringLiteral("Point Alarm");
    default: return QStringLiteral("Good");
  }
}

CellMark importStatusMark(qint64 code) {
  switch (code) {
    case 1:
    case 3: return CellMark::Yellow;
    case 2: return CellMark::Red;
    default: return CellMark::Default;
  }
}

QString forwardTlpText(const QString& forwardTlp) {
  const QString t = forwardTlp.trimmed();
  // Trimming serves the test only; a text that passes is returned with its own spaces.
  if (t == QLatin1String("0,0,0") || t.compare(QLatin1String("Undefined"), Qt::CaseInsensitive) == 0) return {};
  return forwardTlp;
}

QByteArray identifyRequestData(int moduleNumber, double radioId) {
  if (moduleNumber < 0 || moduleNumber > 255) throw rt::Error(rt::kOverflow);
  // An identity above the signed range goes as the unsigned number it is.
  const double whole = std::round(radioId);
  // Written as a negated range so that NaN, for which every comparison is false, is refused as
  // well. The test follows the rounding and keeps the cast below within 32 bits.
  if (!(whole >= 0 && whole <= 4294967295.0)) throw rt::Error(rt::kOverflow);
  const auto id = static_cast<quint32>(whole);
  QByteArray data;
  data.append(char(2)).append(static_cast<char>(moduleNumber)).append(char(0)).append(char(98)).append(char(4));
  // Identity 0x12345678 goes out as 78 56 34 12, after the five bytes above.
  for (int i = 0; i < 4; ++i) data.append(static_cast<char>((id >> (8 * i)) & 0xFF));
  return data;
}

// Address 3 and group 2 give 770.
qint32 passthruLockValue(int appAddress, int appGroup) { return appAddress * 256 + appGroup; }

// The first running operation in this order decides the answer, so a close during an auto scan is
// handled as a scan's even when a job is busy.
CloseAction RtuNetworkState::requestClose(bool busy, bool identifyingFromGrid, bool identifyingFromDesign) {
  mUnloadPending = true;
  if (mAutoScan) {
    mStopScan = true;
    // Without a tick running the scan simply ends with the window.
    return mInScan ? CloseAction::StopScanThenClose : CloseAction::Proceed;
  }
  if (mDiscovering) {
    mCancelRequested = true;
    return CloseAction::StopDiscoveryThenClose;
  }
  // A job is never cut off (a device logged out or a table half written
  // under it): the close stays asked for and is carried out at its end.
  if (busy) return CloseAction::WaitForJob;
  if (identifyingFromGrid) return CloseAction::StopIdentifyFromGrid;
  if (identifyingFromDesign) return CloseAction::StopIdentifyFromDesign;
  return CloseAction::Proceed;
}

bool RtuNetworkState::DeviceHasLinks(qint16 device) const {
  // Entry 0 is passed over, as imports count from 1.
  for (size_t i = 1; i < mImports.size(); ++i) {
    const RtuNetImportEntry& imp = mImports[i];
    if (imp.Status != -1 && (imp.RtuSrc == device || imp.RtuDst == device)) return true;
  }
  return false;
}

DeleteRequest RtuNetworkState::deleteRequestFor(const QString& key, const QString& text) const {
  DeleteRequest r;
  const qint16 kind = NodeKind(key);
  r.device = NodeDevice(key);
  if (kind == nodekind::Device) {
    r.kind = DeleteRequest::Device;
    r.question = DeviceHasLinks(r.device)
                     ? QStringLiteral("Delete Device ") + text + QStringLiteral(" and ALL of its imports and exports?")
                     : QStringLiteral("Delete Device ") + text + QStringLiteral("?");
    return r;
  }
  // A key of exactly three characters falls through to the end: its request stays None, with no
  // question.
  if ((kind == nodekind::ImportFolder || kind == nodekind::ExportFolder) && key.size() != 3) {
    // The import number is the key's number from its fifth character on.
    bool ok = false;
    // The digits are read up to the first other character, so "12x" gives 12.
    const QString digits = key.mid(4).trimmed();
    int n = 0;
    while (n < digits.size() && digits.at(n).isDigit() && digits.at(n).unicode() < 128) ++n;
    const int number = digits.left(n).toInt(&ok);
    // Items of both folders give an Import request; the kind of folder changes only the question's
    // wording.
    r.kind = DeleteRequest::Import;
    // No digits, or a number too large for an int, gives 0; 40000 is held at 32767.
    r.importNumber = ok ? static_cast<qint16>(std::clamp(number, 0, 32767)) : 0;
    r.question = (kind == nodekind::ImportFolder ? QStringLiteral("Delete Import item ") : QStringLiteral("Delete Export item ")) +
                 text + QStringLiteral("?");
    return r;
  }
  return r;
}

// A stop or close left from before is cleared, so that it cannot end the new scan.
void RtuNetworkState::startAutoScan() {
  mAutoScan = true;
  mUnloadPending = false;
  mStopScan = false;
  mScanMode = 1;
}

// mUnloadPending is left alone, so a close that waited for the scan is still pending after it.
void RtuNetworkState::stopAutoScan() {
  mAutoScan = false;
  mStopScan = false;
  mScanMode = 0;
}

void RtuNetworkState::passthruLockSet() {
  mPassthruLocked = true;
  mPassthruLockSeconds = 0;
}

bool RtuNetworkState::passthruTick(qint64 intervalMs) {
  // The interval in seconds, rounded to the nearest with halves to even.
  const double sum = static_cast<double>(intervalMs) / 1000.0 + mPassthruLockSeconds;
  // Held within 16 bits before the cast. With ticks of 60000 ms the ninth reaches 540 and answers
  // false, the tenth 600 and answers true.
  mPassthruLockSeconds = static_cast<qint16>(std::clamp(std::nearbyint(sum), -32768.0, 32767.0));
  if (mPassthruLockSeconds < kPassthruLockLimit) return false;
  mPassthruLocked = false;
  return true;
}

double clampSplitterLeft(double newLeft, double scaleWidth) {
  // In a window 9000 wide the limit is 3000: a drag to 4000 gives 3000, one to 500 gives 1000.
  const double limit = scaleWidth / 3;
  if (newLeft < 1000) return 1000;
  if (newLeft > limit) return limit;
  return newLeft;
}

double canvasOffset(double canvas, double viewport, int percent) {
  const double hidden = canvas - viewport;
  if (hidden <= 0) return 0;
  // A canvas of 3000 in a viewport of 1000 hides 2000; at 25 percent it stands at -500.
  return -hidden * std::clamp(percent, 0, 100) / 100.0;
}

}  // namespace rtunet
