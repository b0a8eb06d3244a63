// Reading a network device's configuration, positions and firmware, and
// the online view of a remote device typed by what was read.
#include "rtunet/rtu_net_remote_device.h"
#include "formkit/dictionary_rows.h"

#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "device/device_requests.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/device_families.h"
#include "dictionary/view_access.h"
#include "link/device_text.h"
#include "link/status_line.h"
#include "rtunet/rtu_net_design.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace rtunet {

namespace {

constexpr int kConfigBytes = 255;
constexpr int kPositionBytes = 240;
constexpr int kFlagshipPositions = 224;
constexpr int kOlderPositions = 70;
constexpr int kPosKivType = 24;  // the device type's byte in the configuration frame
constexpr int kVersionChars = 20;

void status(const QString& text) { KivReadWriteSupport::UpdateStatusBar(text); }

void failed(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

// The three copies from a view that holds them already.
bool copyFromView(ViewAccess* view, RtuNetDeviceRecord& record) {
  ConfigDataStore* data = view ? view->ConfigData() : nullptr;
  auto* reply = dynamic_cast<ConfigReplyCache*>(data);
  if (!data || !reply) return false;
  record.ConfigBytes = QByteArray(kConfigBytes, '\0');
  for (int i = 0; i < kConfigBytes; ++i) record.ConfigBytes[i] = static_cast<char>(reply->KivConfig(i));
  record.PositionBytes = QByteArray(kPositionBytes, '\0');
  for (int i = 0; i < kPositionBytes; ++i) record.PositionBytes[i] = static_cast<char>(reply->PointTypePosition(i));
  record.FirmwareVersion = data->FirmwareVersion;
  return true;
}

// The HART channel and the I/O channel share positions: 84 is kept as 85.
char position(char byte) { return static_cast<std::uint8_t>(byte) == 84 ? static_cast<char>(85) : byte; }

bool readRemote(const DeviceReadSource& source, qint16 kivType, RtuNetDeviceRecord& record) {
  const bool older = devfamily::isMarlix237(kivType);
  // Every request through the access point first claims its pass-through.
  const auto exchange = [&source](int opcode, const QByteArray& data, QByteArray& reply) -> qint16 {
    if (source.send) return source.send(opcode, data, reply);
    if (source.passthruLockCheck) source.passthruLockCheck();
    return rtunetaccess::exchange(source.access, opcode, data, reply);
  };
  QByteArray inner;
  // Each failure names the device, as the person knows it on the design.
  const QString name = QStringLiteral("device ") + QString::number(source.device) +
                       (record.Tag.trimmed().isEmpty() ? QString() : QStringLiteral(" - ") + record.Tag.trimmed());
  const QString noAnswer = QStringLiteral(": it did not answer through the access point. Check that it is powered "
                                          "and within reach of the access point, then try again.");
  status(QStringLiteral("Reading the configuration of ") + name + QStringLiteral("..."));
  // The configuration is kept only when its reply reaches the device type.
  if (exchange(6, {}, inner) != 0 || inner.size() <= kPosKivType - 6) {
    status(QString());
    failed(QStringLiteral("Read device configuration of ") + name + QStringLiteral(" FAILED") + noAnswer);
    return false;
  }
  QByteArray config(kConfigBytes, '\0');
  config[4] = 6;
  config[5] = static_cast<char>(inner.size());
  for (int i = 0; i < inner.size() && 6 + i <= 250; ++i) config[6 + i] = inner[i];

  status(QStringLiteral("Reading device point types..."));
  const int count = older ? kOlderPositions : kFlagshipPositions;
  const int first = older ? 4 : 0;
  const qint16 r = older ? exchange(167, QByteArray::fromHex("18000000"), inner)
                         : exchange(50, QByteArray(1, '\0'), inner);
  if (r != 0 || inner.size() < first + count) {
    status(QString());
    failed(QStringLiteral("Read I/O point position of ") + name + QStringLiteral(" FAILED."));
    return false;
  }
  QByteArray positions(kPositionBytes, '\0');
  for (int h = 0; h < count; ++h) positions[h] = position(inner[first + h]);

  status(QStringLiteral("Reading device firmware version..."));
  const QByteArray tlp = older ? QByteArray::fromHex("010f000b") : QByteArray::fromHex("015b0003");
  if (exchange(180, tlp, inner) != 0 || inner.size() < 4 + kVersionChars) {
    status(QString());
    failed(QStringLiteral("Read device firmware version of ") + name + QStringLiteral(" FAILED."));
    return false;
  }
  QByteArray text = inner.mid(4, kVersionChars);
  if (const qsizetype zero = text.indexOf('\0'); zero >= 0) text.truncate(zero);  // the text ends at its first zero
  // The record takes the three together: a read that fails midway leaves it as it was.
  record.ConfigBytes = config;
  record.PositionBytes = positions;
  record.FirmwareVersion = KivReadWriteSupport::ParseFirmwareVersion(QString::fromLatin1(text));
  status(QString());
  return true;
}

}  // namespace

bool DoOpcode6(const DeviceReadSource& source, RtuNetDeviceRecord& record) {
  try {
    if (source.device == 1) return copyFromView(source.parentView, record);
    if (source.buildingLayout) return !record.PositionBytes.isEmpty() && !record.ConfigBytes.isEmpty();
    if (source.viewType == 3) return copyFromView(source.fileView, record);
    if (source.viewType == kViewOnline) return readRemote(source, record.KivType, record);
    return false;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmRtuNetwork:DoOpcode6 Error "), e, ui::Icon::Warning);
    return false;
  }
}

std::shared_ptr<clsView> CreateRemoteView(qint16 device, const RtuNetDeviceRecord& record) {
  if (record.ConfigBytes.size() <= kPosKivType) return nullptr;
  auto data = std::make_shared<clsKivData>();
  auto kiv = std::make_shared<clsKiv>();
  kiv->ConfigData(data);
  qint16 type = static_cast<std::uint8_t>(record.ConfigBytes[kPosKivType]);
  if (type == 4) type = devfamily::kMarlix237;  // the network's Marlix 237 reports the 523 family
  data->KivType = type;
  data->KivAddress(record.KivAddress);
  data->KivGroup(record.KivGroup);
  // The device's tag and number: "P1~5~" for device 5 tagged "P1".
  data->StationName(record.Tag.trimmed() + QLatin1Char('~') + QString::number(device) + QLatin1Char('~'));
  data->StoreKivConfig(std::span(reinterpret_cast<const std::uint8_t*>(record.ConfigBytes.constData()),
                                 static_cast<std::size_t>(record.ConfigBytes.size())));
  std::array<std::uint8_t, 256> table{};
  for (int i = 0; i < record.PositionBytes.size() && i < 256; ++i)
    table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(record.PositionBytes[i]);
  data->StorePointTypePosition(table);
  data->FirmwareVersion = record.FirmwareVersion;
  QString notice;
  data->KivProtocolVersion = DbSupport::GetKivProtocolVersion(*data, false, true, &notice);
  // The look-up shows nothing: a device type without versions is said here.
  if (!notice.isEmpty()) ui::msgBox(notice, ui::Buttons::OK, ui::Icon::Critical);
  FormFuncs::reloadDictionaryRows(*data);
  auto view = std::make_shared<clsView>();
  view->Key(QStringLiteral("RemoteView%1").arg(device));
  view->ViewType(kViewOnline);
  view->KivType(type);
  view->KivProtocolVersion(data->KivProtocolVersion);
  view->IsRemoteDeviceView(true);
  view->ConfigData(data);
  view->Config(kiv);
  data->mParentView(view.get());
  return view;
}

::RtuNetAccessRecord accessTo(qint16 device, qint16 networkId, const std::shared_ptr<clsView>& accessPoint,
                            const std::shared_ptr<clsView>& deviceView) {
  ::RtuNetAccessRecord access;
  access.DeviceNumber = device;
  access.NetworkId = networkId;
  ConfigSource* ap = accessPoint ? accessPoint->Config() : nullptr;
  access.AccessPoint = ap ? ap->as<DeviceRequests>() : nullptr;
  access.DeviceView = deviceView.get();
  if (ConfigSource* own = deviceView ? deviceView->Config() : nullptr)
    access.IoPointNumber = [own](int pointType, int logical) {
      return static_cast<int>(own->IoPointNumber(static_cast<qint16>(pointType), static_cast<qint16>(logical)));
    };
  return access;
}

}  // namespace rtunet
