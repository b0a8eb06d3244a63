// clsKiv: identification of the device on a freshly opened link (type,
// subtype, firmware, update mode, Measurement Canada firmware, dictionary
// version), the login, the device information reads and the view's
// dictionary, with the warnings about old firmware and unsupported devices;
// and the reconnect that runs the same identification again for an online
// view, falling back to the serial-port scan.
#include "device/cls_kiv.h"
#include "link/line_state.h"
#include "device/kiv_device_information.h"
#include "device/kiv_hart_map.h"
#include "runtime/line_break.h"

#include "app/link_state.h"
#include "app/program_options.h"
#include "app/service_slot.h"
#include "dictionary/device_families.h"

#include "device/cls_kiv_request_support.h"
#include "device/cls_kiv_data.h"
#include "device/identify_steps_p.h"
#include "device/kiv_identify.h"
#include "device/kiv_user_program_db.h"
#include "device/program_user.h"
#include "dictionary/config_data_store.h"
#include "dictionary/db_support.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/user_data_points.h"
#include "dictionary/view_access.h"
#include "app/clock.h"
#include "link/cls_comm.h"
#include "link/device_text.h"
#include "link/frm_comm.h"
#include "link/hex_conversion.h"
#include "link/status_line.h"
#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/version_text.h"
#include "device/device_link_facts.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/feature_support.h"

#include <QFileInfo>
#include <utility>
#include "device/device_opcodes.h"

qint16 gAppTypeId() { return app::options().appTypeId(); }

namespace {

using rt::kCrLf;
const QString kNotSupported = QStringLiteral("You attempted to connect to a device that is not supported.");
const QString kUpdateMode = QStringLiteral("Device is in Firmware Update Mode.");

std::shared_ptr<ReconnectServices>& services() {
  return app::serviceWithStandIn<ReconnectServices, "ReconnectServices">();
}

void status(const QString& text) { KivReadWriteSupport::UpdateStatusBar(text); }

// One identification step of the device object: a run-time failure is noted for the connect to tell.
template <class Run>
void step(const clsKiv& kiv, Run&& run) {
  DeviceNotes notes;
  kividentify::noteStep(notes, std::forward<Run>(run));
  AddConnectNotes(kiv, std::move(notes));
}

}  // namespace

ReconnectServices& reconnectServices() { return *services(); }

void setReconnectServices(std::shared_ptr<ReconnectServices> s) {
  services() = s ? std::move(s) : std::make_shared<ReconnectServices>();
}

qint16 clsKiv::readSingleParameter(int pointType, int parameter, int valueBytes, frame::Buffer& rxbuf) {
  frame::Buffer tx{};
  int rxLen = 0;
  tx[frame::kPosOpcode] = opcode::kReadList;
  tx[6] = 1;
  tx[7] = static_cast<std::uint8_t>(pointType);
  tx[8] = 0;
  tx[9] = static_cast<std::uint8_t>(parameter);
  rxbuf.fill(0);
  const qint16 result = send(tx, 4, rxbuf, rxLen);
  if (result != 0) return result;
  // A reply without the value bytes used is no answer.
  if (kivrequest::replyDataEnd(rxbuf, rxLen) < 10 + valueBytes) return kExchangeInvalid;
  return 0;
}

void clsKiv::loadDictionaryRecordsets(bool withExtraFst) {
  ConfigDataStore& d = data();
  d.rsKivParameters = DbSupport::GetKivParameterDef(d);
  d.rsKivPointTypes = DbSupport::GetKivPointTypes(d);
  if (withExtraFst) d.rsExtraFstParameters = DbSupport::GetExtraFstParameters(d);
  d.LastPointType = -99;
}

bool clsKiv::ReadInitialKivInfo(bool bReconnect) {
  try {
    return identify(bReconnect);
  } catch (const rt::Error& e) {
    // A failure outside the steps that go on after one (no metadata, the
    // configuration or login stage): the identification has not finished.
    AddConnectNote(*this, rt::errorReportText(QStringLiteral("ReadInitialKivInfo Error "), e));
    return false;
  }
}

bool clsKiv::identify(bool bReconnect) {
  const auto step = [this](auto&& run) { ::step(*this, run); };
  forgetPreviousDevice();
  frame::Buffer rx{};
  if (!readAcceptedConfiguration(rx)) return false;
  if (waitsForFirmware(bReconnect)) return true;

  link();  // the session's credentials, taken at the connect
  if (KivLogin(sessionUser_, sessionPassword_) != 0) return false;

  const QString readingPositions = QStringLiteral("Reading I/O Position Data . . .");
  status(readingPositions);
  int rxLen = 0;
  if (ReadPointTypePosition(rx, rxLen) != 0) return false;
  status(readingPositions);

  // The steps below go on after a failure of their own, but not after the
  // line is lost: an identification that did not complete opens no view.
  const auto lost = [this] { return linkstate::lineLost(); };
  step([&] { readSubType(rx); });
  if (lost()) return false;
  step([&] { readMeasurementCanada(rx); });
  if (lost()) return false;
  step([&] { readVersionText(rx); });
  if (lost()) return false;
  step([&] {
    QString notice;
    data().KivProtocolVersion = DbSupport::GetKivProtocolVersion(data(), bReconnect, false, &notice);
    if (!notice.isEmpty()) AddConnectNote(*this, notice, data().KivProtocolVersion.isEmpty() ? QString() : QStringLiteral("Warning"));
    loadDictionaryRecordsets(false);
  });

  AddConnectNotes(*this, KivDeviceInformation(*this).read());
  if (lost()) return false;
  finishIdentification(bReconnect);
  return !lost();
}

void clsKiv::forgetPreviousDevice() {
  // Nothing of a previously identified device may survive into this one.
  if (clsKivData* kd = kivData()) {
    kd->OrificeMeterStation.clear();
    kd->TurbineMeterStation.clear();
  }
  hartMap().clear();
}

bool clsKiv::readAcceptedConfiguration(frame::Buffer& rx) {
  ConfigDataStore& d = data();
  const QString readingConfig = QStringLiteral("Reading Configuration . . .");
  status(readingConfig);
  int rxLen = 0;
  if (ReadConfig(rx, rxLen, true) != 0) return false;
  const qint16 reported = d.KivType;
  status(readingConfig);

  const bool accepted = gAppTypeId() == 1 ? reported == 9 : reported != 9;
  if (!accepted) {
    status(QStringLiteral("Unable to connect."));
    AddConnectNote(*this, kNotSupported);
    return false;
  }
  if (reported == 9) d.KivType = 8;
  if (reported == 200) d.KivType = 12;
  if (reported == 201) d.KivType = 13;
  return true;
}

bool clsKiv::waitsForFirmware(bool bReconnect) {
  ConfigDataStore& d = data();
  bool updating = false;
  if (devfamily::isFlagship(d.KivType)) {
    updating = cache<ConfigReplyCache>().KivConfig(6) == 0;
  } else if (devfamily::isMarlix237(d.KivType)) {
    updating = cache<ConfigReplyCache>().KivConfig(86) == 1;
    if (updating) {
      d.FirmwareVersion = KivReadWriteSupport::ParseFirmwareVersion(QStringLiteral("ver1.00"));
      QString notice;
      d.KivProtocolVersion = DbSupport::GetKivProtocolVersion(d, bReconnect, false, &notice);
      if (!notice.isEmpty()) AddConnectNote(*this, notice, d.KivProtocolVersion.isEmpty() ? QString() : QStringLiteral("Warning"));
      loadDictionaryRecordsets(false);
    }
  }
  // Set every time: a reconnect after an update finds the device running again.
  cache<DeviceLinkFacts>().InFirmwareUpdateMode(updating);
  if (updating) status(kUpdateMode);
  return updating;
}

void clsKiv::readSubType(frame::Buffer& rx) {
  ConfigDataStore& d = data();
  const qint16 t = d.KivType;
  if (!(devfamily::isSingleBoxOrKiv610(t) || devfamily::isMidSeries(t))) return;
  if (readSingleParameter(15, 24, 2, rx) != 0) return;
  const qint16 subType = rt::cInt(HexConversion::HexToUINT16(rx, 10));
  d.KivSubType = subType;
  if (!devfamily::isMarlix523(t)) return;
  if (subType == 237 || subType == 1000) d.KivType = devfamily::kMarlix237;
  else if (subType == 231 || subType == 233 || subType == 234 || subType == 6094) d.KivType = devfamily::kMarlix233;
  if (devfamily::isSmallSeries(d.KivType))
    cache<DeviceLinkFacts>().KivCommPort(cache<ConfigReplyCache>().KivConfig(85));
}

void clsKiv::readMeasurementCanada(frame::Buffer& rx) {
  ConfigDataStore& d = data();
  const qint16 t = d.KivType;
  if (!devfamily::mayRunMeasurementCanada(t)) return;
  status(QStringLiteral("Checking for Measurement Canada . . ."));
  if (readSingleParameter(15, 23, 1, rx) != 0 || !FormFuncs::IsBitSet(7, rx[10])) return;
  d.IsMeasurementCanada = true;
  if (devfamily::isMarlix452(t)) d.KivType = devfamily::kMarlix452Mc;
  if (devfamily::isKiv610Standard(t)) d.KivType = devfamily::kKiv610Mc;
}

void clsKiv::readVersionText(frame::Buffer& rx) {
  ConfigDataStore& d = data();
  QString versionText;
  const bool flagship = devfamily::isFlagship(d.KivType);
  if (readSingleParameter(flagship ? 91 : 15, flagship ? 3 : 11, 1, rx) == 0) {
    // Bytes 10 to 29, as far as the reply holds them; control characters are left out.
    const int end = std::min(30, kivrequest::replyDataEnd(rx, frame::kFrameSize));
    QByteArray bytes;
    for (int i = 10; i < end; ++i) {
      if (rx[i] >= 32) bytes.append(static_cast<char>(rx[i]));
    }
    versionText = rt::fromAnsi(bytes);
  }
  QString partText = versionText;  // the part number look-up replaces its argument
  const QString partNumber = KivReadWriteSupport::ParsePartNumber(partText);
  const QString firmware = KivReadWriteSupport::ParseFirmwareVersion(versionText);
  if (devfamily::isKiv960(d.KivType) &&
      (firmware.toUpper() == QLatin1String("1.00") || firmware.toUpper() == QLatin1String("1.01A")))
    d.KivType = devfamily::kPv4400;
  d.KivPartNumber(partNumber);
  d.FirmwareVersion = firmware;
}

void clsKiv::finishIdentification(bool bReconnect) {
  const auto step = [this](auto&& run) { ::step(*this, run); };
  // The user-program cache (read before the device's own definitions): the
  // programs' identifiers are recorded (so their displays can be cached) and
  // what is new is stored. The cache database is one of the program's;
  // identification goes on without it.
  step([&] {
    if (!QFileInfo::exists(UserProgramDbSupport::userProgramDbFile())) return;
    if (const std::optional<rt::Failure> failure = UserProgramDbSupport::UserProgramDbDataPut(*this))
      AddConnectNote(*this, failure->sentence);
  });
  step([&] { loadDictionaryRecordsets(true); });
  step([&] {
    if (!bReconnect) AddConnectNotes(*this, kividentify::firmwareWarnings(data()));
  });
  step([&] {
    if (!kividentify::supportedType(data().KivType))
      AddConnectNote(*this, kNotSupported, QStringLiteral("Warning"));
  });
  status(QString());
}

bool clsKiv::Reconnect(ViewAccess& TheView) {
  const bool tcp = link().CommPort() == -1;
  if (tcp) {
    commForm().ClosePort();
    if (!commForm().OpenCommPort(0, true)) {
      if (const rt::Failure* failure = commForm().openFailure())
        tellReconnectNotes({DeviceNote{failure->sentence, QString(), true}});
      return false;
    }
  }
  app::doEvents();
  ConfigDataStore* viewData = TheView.ConfigData();
  if (!viewData) throw rt::Error(91);
  supported(viewData->as<CachedDisplays>()).ClearCachedDisplays();
  viewData->setUserDataPoints(nullptr);
  viewData->setUserDataPoints(std::make_shared<clsUserDataPoints>());

  ReconnectServices& s = reconnectServices();
  // What an identification noted is told by the program, once it has ended.
  const auto identified = [&] {
    const bool done = ReadInitialKivInfo(true);
    tellReconnectNotes(TakeConnectNotes(*this));
    return done;
  };
  if (identified()) {
    s.viewIdentified(TheView);
    mHasConnected = true;
    return true;
  }
  if (tcp || !mHasConnected) return false;

  s.beginScan();
  app::doEvents();
  if (s.directConnect(*this)) {
    s.endScan(true);
    if (identified()) {
      s.viewIdentified(TheView);
      mHasConnected = true;
      return true;
    }
    return false;
  }
  tellReconnectNotes(TakeConnectNotes(*this));
  FormFuncs::Delay(1000);
  s.endScan(false);
  s.noDeviceConnected();
  return false;
}
