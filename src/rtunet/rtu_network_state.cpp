// The RTU network window's rules, free of the window.
#include "rtunet/rtu_network_state.h"

#include <algorithm>
#include <cmath>

namespace rtunet {

namespace {

// The pass-through lock is the access point's for 570 seconds from its setting.
constexpr int kPassthruLockLimit = 570;

}  // namespace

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
  mMaxDevices = std::max<qint16>(maxDevices, 0);
  resetDesign(mMaxDevices, discovered);
  mRemoteViews.assign(static_cast<size_t>(mMaxDevices) + 1, nullptr);
  mUncomEntries.clear();
}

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
  if (busy) {
    // Nothing finishes this close later: the operation that ends must not
    // close the window on a request the person saw refused.
    mUnloadPending = false;
    return CloseAction::Refuse;
  }
  if (identifyingFromGrid) return CloseAction::StopIdentifyFromGrid;
  if (identifyingFromDesign) return CloseAction::StopIdentifyFromDesign;
  return CloseAction::Proceed;
}

qint16 RtuNetworkState::NodeKind(const QString& key) {
  return key.isEmpty() ? 0 : static_cast<qint16>(key.at(0).unicode());
}

qint16 RtuNetworkState::NodeDevice(const QString& key) {
  return key.size() >= 3 ? static_cast<qint16>(key.at(2).unicode()) : 0;
}

bool RtuNetworkState::DeviceHasLinks(qint16 device) const {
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
  if (kind == kDeviceNode) {
    r.kind = DeleteRequest::Device;
    r.question = DeviceHasLinks(r.device)
                     ? QStringLiteral("Delete Device ") + text + QStringLiteral(" and ALL of its imports and exports?")
                     : QStringLiteral("Delete Device ") + text + QStringLiteral("?");
    return r;
  }
  if ((kind == kImportNode || kind == kExportNode) && key.size() != 3) {
    // The import number is the key's number from its fifth character on.
    bool ok = false;
    const QString digits = key.mid(4).trimmed();
    int n = 0;
    while (n < digits.size() && digits.at(n).isDigit() && digits.at(n).unicode() < 128) ++n;
    const int number = digits.left(n).toInt(&ok);
    r.kind = DeleteRequest::Import;
    r.importNumber = ok ? static_cast<qint16>(std::clamp(number, 0, 32767)) : 0;
    r.question = (kind == kImportNode ? QStringLiteral("Delete Import item ") : QStringLiteral("Delete Export item ")) +
                 text + QStringLiteral("?");
    return r;
  }
  return r;
}

void RtuNetworkState::startAutoScan() {
  mAutoScan = true;
  mUnloadPending = false;
  mStopScan = false;
  mScanMode = 1;
}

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
  mPassthruLockSeconds = static_cast<qint16>(std::clamp(std::nearbyint(sum), -32768.0, 32767.0));
  if (mPassthruLockSeconds < kPassthruLockLimit) return false;
  mPassthruLocked = false;
  return true;
}

double clampSplitterLeft(double newLeft, double scaleWidth) {
  const double limit = scaleWidth / 3;
  if (newLeft < 1000) return 1000;
  if (newLeft > limit) return limit;
  return newLeft;
}

double canvasOffset(double canvas, double viewport, int percent) {
  const double hidden = canvas - viewport;
  if (hidden <= 0) return 0;
  return -hidden * std::clamp(percent, 0, 100) / 100.0;
}

}  // namespace rtunet
