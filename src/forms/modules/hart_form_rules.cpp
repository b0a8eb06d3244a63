// The HART form's decisions by device type, firmware and module kind.
#include "forms/modules/hart_form_rules.h"

#include "dictionary/device_families.h"
#include "runtime/version_text.h"

namespace hart {

namespace {

constexpr int kDeviceBlockLength = 47;
constexpr int kExtendedBlockLength = 9;
constexpr quint32 kResistorDisabledBit = 0x80000000u;

}  // namespace

Layout layoutFor(qint16 kivType, bool smartModule) {
  if (devfamily::isMarlix237(kivType)) return Layout::Marlix237;
  return smartModule ? Layout::Smart : Layout::Legacy;
}

bool showsDownloadValues(qint16 kivType, const QString& version) {
  if (devfamily::isMarlix237(kivType)) return false;
  if (devfamily::isKiv960(kivType)) return rt::versionAtLeast(version, QStringLiteral("3.10"));
  if (devfamily::isPv4400(kivType)) return rt::versionAtLeast(version, QStringLiteral("2.20"));
  return true;
}

bool showsUnitsTag(qint16 kivType, const QString& version) {
  if (devfamily::isKiv960L(kivType)) return rt::versionAtLeast(version, QStringLiteral("1.02"));
  if (devfamily::isPv4400(kivType)) return rt::versionAtLeast(version, QStringLiteral("2.20"));
  return false;
}

int deviceBlock(int device) { return 21 + kDeviceBlockLength * (device - 1); }

int extendedBlock(int device) { return 5 + kExtendedBlockLength * (device - 1); }

QString updateOptionTag(int device, Layout layout) {
  const int parameter = deviceBlock(device);
  if (layout == Layout::Legacy) return QStringLiteral("85.%1.127.4").arg(parameter);
  return QStringLiteral("85.%1.128.128").arg(parameter);
}

QString extendedTag(const QString& designTag, qint16 extendedPoint) {
  return designTag + QLatin1Char('L') + QString::number(extendedPoint);
}

AdPresets adPresetsFor(int ioType) { return ioType == 1 ? AdPresets{5150, 26400} : AdPresets{740, 3700}; }

quint32 withTerminationResistor(quint32 parameter7, bool enabled) {
  return enabled ? parameter7 & ~kResistorDisabledBit : parameter7 | kResistorDisabledBit;
}

}  // namespace hart
