// FSTs left halted by a monitor that could not reach the device at its close.
#include "fst/fst_left_halted.h"
#include "formkit/write_failure.h"
#include "runtime/line_break.h"

#include "app/settings.h"
#include "device/kiv_fst_support.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/parameter_value.h"
#include "link/cls_comm.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "views/views.h"

#include <QStringList>
#include <QUrl>

namespace fst {

namespace {

// Keeps the run status an FST had before monitoring as one settings entry per device and FST,
// until the device reports that status again. Remembering, forgetting and listing all work on
// entries that start with the device key, and do nothing when that key is empty. At a connect the
// listed entries are compared with the run status read from the device: matching ones are deleted,
// the others are gathered into one warning.
const QString kSection = QStringLiteral("FstLeftHalted");
constexpr qint16 kRunStatusParameter = 24;

// FST 3 of a device is stored under the device key followed by _3. LeftHaltedOf takes this form
// apart again, so both must change together.
QString settingKey(const QString& deviceKey, qint16 fstNumber) {
  return deviceKey + QLatin1Char('_') + QString::number(fstNumber);
}

}  // namespace

// The view must not be null. A station name of blanks counts as none, and a failed type lookup
// still yields wording that fits the messages.
QString LeftHaltedDeviceName(const std::shared_ptr<clsView>& view) {
  ConfigDataStore* data = view->ConfigData();
  const QString station = data ? data->StationName().trimmed() : QString();
  if (!station.isEmpty()) return QLatin1Char('"') + station + QLatin1Char('"');
  try {
    return DbSupport::GetKivTypeName(*view);
  } catch (const rt::Error&) {
    return QStringLiteral("the device");
  }
}

namespace {

QString statusWords(qint16 runStatus) {
  return runStatus == 0 ? QStringLiteral("stopped") : QStringLiteral("running (run status %1)").arg(runStatus);
}

}  // namespace

namespace {

// The link a device answers on: the PC's port, the telephone number or the
// TCP/IP address and port; empty for a view of a file.
QString linkOf(const clsView& view) {
  if (view.ViewType() != kViewOnline) return {};
  const LinkSettings& link = gComm();
  // Port 1 and up is a serial port, 0 a dialled number and a negative value the TCP/IP case, so
  // port 3 gives COM3.
  if (link.CommPort() >= 1) return QStringLiteral("COM%1").arg(link.CommPort());
  if (link.CommPort() == 0) return QStringLiteral("tel:") + link.PhoneNumber();
  return QStringLiteral("%1:%2").arg(link.TcpIpAddress()).arg(link.TcpIpPort());
}

}  // namespace

QString LeftHaltedDeviceKey(const clsView& view) {
  ConfigDataStore* data = const_cast<clsView&>(view).ConfigData();
  if (!data) return {};
  // Percent-encoded, so that no character of a station name can change the
  // settings' structure.
  const QString station = QString::fromLatin1(QUrl::toPercentEncoding(data->StationName()));
  // Devices often share the factory group and address and no station name:
  // the link the device answers on tells them apart.
  const QString link = QString::fromLatin1(QUrl::toPercentEncoding(linkOf(view)));
  // Station and link go in through one two-argument call because their encoded text holds percent
  // signs: with separate calls the %3A of an encoded colon would be taken for a place marker. Type
  // 4, group 2, address 1 and station North Pad on COM3 give 4-2-1-North%20Pad-COM3.
  return QStringLiteral("%1-%2-%3-%4-%5")
      .arg(data->KivType)
      .arg(data->KivGroup())
      .arg(data->KivAddress())
      .arg(station, link);
}

void RememberLeftHalted(const QString& deviceKey, qint16 fstNumber, qint16 runStatus) {
  if (deviceKey.isEmpty()) return;
  app::saveSetting(kSection, settingKey(deviceKey, fstNumber), QString::number(runStatus));
}

void ForgetLeftHalted(const QString& deviceKey, qint16 fstNumber) {
  if (deviceKey.isEmpty()) return;
  app::deleteSetting(kSection, settingKey(deviceKey, fstNumber));
}

std::vector<LeftHaltedFst> LeftHaltedOf(const QString& deviceKey) {
  std::vector<LeftHaltedFst> result;
  if (deviceKey.isEmpty()) return result;
  // The underscore closes the key, so a device on COM1 does not pick up the entries of one on
  // COM10.
  const QString prefix = deviceKey + QLatin1Char('_');
  for (const auto& [key, value] : app::getAllSettings(kSection)) {
    if (!key.startsWith(prefix)) continue;
    bool numberOk = false, statusOk = false;
    const int number = key.mid(prefix.size()).toInt(&numberOk);
    const int status = value.toInt(&statusOk);
    // Entries that are not numeric, name an FST outside 1 to 6 or hold a status outside 0 to 255
    // are passed over but not deleted. The ranges also keep the casts below lossless.
    if (!numberOk || !statusOk || number < 1 || number > 6 || status < 0 || status > 255) continue;
    result.push_back({static_cast<qint16>(number), static_cast<qint16>(status)});
  }
  return result;
}

QString LeftHaltedAtCloseText(qint16 fstNumber, const QString& device, qint16 runStatus) {
  return QStringLiteral("The FST monitor could not reach %1 to give FST %2 back its run status: FST %2 may be left "
                        "halted in trace mode.")
             .arg(device)
             .arg(fstNumber) +
         rt::kCrLf +
         QStringLiteral("It was %1 when the monitor opened. Connect to the device again and set FST %2 as it was from the "
                        "FST editor; the next connect will remind you.")
             .arg(statusWords(runStatus))
             .arg(fstNumber);
}

QString LeftHaltedAtConnectText(qint16 fstNumber, const QString& device, qint16 runStatus) {
  return QStringLiteral("FST %1 of %2 was left halted by the FST monitor, which could not reach the device when it closed.")
             .arg(fstNumber)
             .arg(device) +
         rt::kCrLf +
         QStringLiteral("It was %1 before. Set FST %2 as it was from the FST editor.").arg(statusWords(runStatus)).arg(fstNumber);
}

void CheckLeftHaltedFsts(const std::shared_ptr<clsView>& view) {
  if (!view) return;
  const QString key = LeftHaltedDeviceKey(*view);
  const std::vector<LeftHaltedFst> left = LeftHaltedOf(key);
  // Leaves before the device is read, so a connect with nothing remembered costs no request.
  if (left.empty()) return;
  ConfigSource* config = view->Config();
  if (!config) return;
  const qint16 pointType = KivFstSupport::FstPointType(view->KivType());
  QStringList said;
  for (const LeftHaltedFst& f : left) {
    ParameterList row = parameterList({{pointType, f.fstNumber, kRunStatusParameter}});
    if (FormFuncs::tellReadFailure(config->ReadValues(row)) != 0) continue;  // not known now: said at a later connect
    const qint16 now = wholeNumberOf(row[0].value);
    if (now == f.runStatus) {
      ForgetLeftHalted(key, f.fstNumber);
      continue;
    }
    // The entry stays in the settings, so the warning comes again at a later connect while the
    // status differs.
    said << LeftHaltedAtConnectText(f.fstNumber, LeftHaltedDeviceName(view), f.runStatus);
  }
  if (!said.isEmpty()) ui::msgBox(said.join(rt::kCrLf + rt::kCrLf), ui::Buttons::OK, ui::Icon::Warning);
}

}  // namespace fst
