// The tests' simulator session: the simulated device, the link to it over
// TCP loopback or a pseudo-terminal, the device object and its online view.
#include "common/sim_session.h"

#include "app/settings.h"
#include "device/cls_kiv.h"
#include "directory/connect_notes.h"
#include "device/cls_kiv_data.h"
#include "dictionary/db_support.h"
#include "link/cls_comm.h"
#include "link/frame.h"
#include "link/frm_comm.h"
#include "views/views.h"

namespace testsim {

// As the composition does: what a request's reply policy tells or asks is
// shown in boxes (the test's scripted interaction records them).
SimSession::SimSession() { setRequestNotices(boxedRequestNotices()); }
// Closes no link and leaves the metadata's parent view as it is; endSession does both, so it has
// to run before the session object goes.
SimSession::~SimSession() = default;

void SimSession::startDevice(std::uint8_t kivType, std::uint8_t address, std::uint8_t group) {
  // The old device was built on the old simulator, so it goes before that simulator is replaced.
  device.reset();
  sim = std::make_unique<kivsim::Simulator>(address, group);
  device = std::make_unique<kivsim::Device>(*sim, kivType);
}

// Uses the default address and group, since only the type is passed on. The store and user data
// are replaced after startDevice has dropped the device that used the old ones.
void SimSession::startPersona(const kivsim::Persona& persona, const QString& kivMdb) {
  startDevice(persona.reportedType);
  store = std::make_unique<kivsim::PointStore>();
  userData = std::make_unique<kivsim::UserData>();
  kivsim::applyPersona(*device, *store, *userData, persona, kivMdb);
}

void SimSession::startFirmware(std::uint8_t kivType, const QString& firmware, std::uint8_t series,
                               const QString& kivMdb) {
  startDevice(kivType);
  // Its points are typed by the dictionary rows of the versions up to its firmware.
  typePoints(kivMdb, kivType, firmware);
  // Series 0 means that the device keeps the series it was made with.
  if (series != 0) device->setSeries(series);
  // The version text the identification reads: point type 91's on the
  // flagship family (which runs, not waiting for new firmware), 15's on the others.
  const bool flagship = kivType == 6 || kivType == 11 || kivType == 15;
  if (flagship) device->setConfigByte(6, 1);
  // Type 11, for example, gets its text in parameter 3 of point type 91, while type 1 gets it in
  // parameter 11 of point type 15.
  const int systemPoint = flagship ? 91 : 15;
  const int textParameter = flagship ? 3 : 11;
  // The text is stored in point 0, so at least one such point has to exist; a larger count is left
  // alone.
  if (device->numPoints(systemPoint) < 1) device->setNumPoints(systemPoint, 1);
  const kivsim::ParameterDef* def = store->parameter(systemPoint, textParameter);
  const int length = def ? def->length : 20;
  // The text is padded with NULs, or cut, to exactly the parameter's length. The fixed part takes
  // 14 characters, so at length 20 the firmware "1.23" makes 18 and two NULs follow, while a
  // firmware text of more than 6 characters loses its end.
  store->setValue(systemPoint, 0, textParameter,
                  (QByteArrayLiteral("W00001X    Ver") + firmware.toLatin1()).leftJustified(length, '\0', true));
}

// Needs a device. The store is new on each call, so values set in the earlier one are gone, and
// the handlers must be installed again to answer from the new one.
void SimSession::typePoints(const QString& kivMdb, qint16 kivType, const QString& version) {
  store = std::make_unique<kivsim::PointStore>();
  store->loadDictionary(kivMdb, kivType, version);
  kivsim::installPointHandlers(*device, *store);
}

void SimSession::addProgramUser() { device->addOperator({QStringLiteral("LOI"), QStringLiteral("1000"), 5}); }

::testing::AssertionResult SimSession::openTcpLink() {
  if (!sim) return ::testing::AssertionFailure() << "no simulator to link to";
  const quint16 port = sim->listenTcp();
  if (port == 0) return ::testing::AssertionFailure() << "the simulator does not listen on TCP loopback";
  // The port number -1 goes with the TCP address and port; a serial link puts its COM number here
  // instead. All three are set before the open call, which is given none of them.
  gComm().CommPort(-1);
  gComm().TcpIpAddress(QStringLiteral("127.0.0.1"));
  gComm().TcpIpPort(port);
  if (!commForm().OpenCommPort(1, false))
    return ::testing::AssertionFailure() << "the link to 127.0.0.1:" << port << " did not open";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SimSession::openSerialLink(qint16 comPort) {
  if (!sim) return ::testing::AssertionFailure() << "no simulator to link to";
  serialPath = sim->openPty();
  if (serialPath.isEmpty()) return ::testing::AssertionFailure() << "the simulator has no pseudo-terminal";
  // Must be saved before the port is opened: the link is given only the number, and this entry
  // ties it to the terminal. For comPort 3 the key is "COM3".
  app::saveSetting(QStringLiteral("CommPorts"), QStringLiteral("COM%1").arg(comPort), serialPath);
  gComm().CommPort(comPort);
  if (!commForm().OpenCommPort(1, false))
    return ::testing::AssertionFailure() << "the link to COM" << comPort << " (" << serialPath.toStdString()
                                         << ") did not open";
  return ::testing::AssertionSuccess();
}

// Replaces both objects together. A view configured earlier was given the previous pair, so a view
// has to be added after this call, not before.
void SimSession::newDeviceObject() {
  data = std::make_shared<clsKivData>();
  kiv = std::make_shared<clsKiv>();
  kiv->ConfigData(data);
}

void SimSession::newDeviceObject(qint16 kivType, const QString& version) {
  newDeviceObject();
  data->KivType = kivType;
  data->KivProtocolVersion = version;
  data->KivAddress(kDevice);
  data->KivGroup(kDeviceGroup);
  data->as<RequestAddresses>()->AppAddress(kProgram);
  data->as<RequestAddresses>()->AppGroup(kProgramGroup);
}

// Needs a simulator, and requests long enough to hold an opcode. The cast to an unsigned byte
// matters where char is signed: opcode 200 would otherwise be listed as -56.
QList<int> SimSession::requestOpcodes() const {
  QList<int> out;
  for (const QByteArray& r : sim->requests()) out << static_cast<std::uint8_t>(r[frame::kPosOpcode]);
  return out;
}

QList<QByteArray> SimSession::requestsOf(int opcode) const {
  QList<QByteArray> out;
  for (const QByteArray& r : sim->requests())
    if (static_cast<std::uint8_t>(r[frame::kPosOpcode]) == opcode) out << r;
  return out;
}

// Members already released are harmless here, since the metadata is checked for null and resetting
// an empty pointer does nothing.
void SimSession::endSession() {
  unloadCommForm();
  if (data) data->mParentView(nullptr);
  kiv.reset();
  data.reset();
  device.reset();
  store.reset();
  userData.reset();
  sim.reset();
}

::testing::AssertionResult OnlineSession::addOnlineView(const QString& caption) {
  view = gViews().Add(caption, kViewOnline, caption);
  if (!view) return ::testing::AssertionFailure() << "no view " << caption.toStdString();
  view->Config(kiv);
  view->ConfigData(data);
  // The metadata gets a plain pointer to the view, so each way of ending the session clears it
  // before the view is let go.
  data->mParentView(view.get());
  gViews().ActiveView(view);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult OnlineSession::identify() {
  // Needs an open link and an added view. The notes are told before the result is checked, so
  // those of a failed identification are shown too, and the view takes type and version only on
  // success.
  const bool identified = kiv->ReadInitialKivInfo(false);
  // As the connect does: what identification noted is told.
  tellConnectNotes(TakeConnectNotes(*kiv));
  if (!identified) return ::testing::AssertionFailure() << "the device was not identified";
  view->KivType(data->KivType);
  view->KivProtocolVersion(data->KivProtocolVersion);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult OnlineSession::attachIdentifiedView(const std::vector<std::pair<int, int>>& pointCounts) {
  // Type 0 and the empty version only stand in until identify reads the device's own; what this
  // form is needed for is the addresses.
  newDeviceObject(0, QString());
  if (::testing::AssertionResult added = addOnlineView(QStringLiteral("Device")); !added) return added;
  unloadCommForm();
  // The link starts over on fresh settings.
  releaseLinkSettings();
  if (::testing::AssertionResult open = openTcpLink(); !open) return open;
  // The counts are set before identify, so the program's first read already meets them. The first
  // count the device refuses ends the attempt.
  for (const auto& [pointType, count] : pointCounts)
    if (!device->setNumPoints(pointType, count))
      return ::testing::AssertionFailure() << "the device takes no " << count << " points of type " << pointType;
  return identify();
}

void OnlineSession::detachOnlineView() {
  unloadCommForm();
  if (data) data->mParentView(nullptr);
  if (view) releaseView(view);
  endSession();
}

// Hides the base version and is not virtual: a call through a SimSession reference would run only
// the base steps and leave `view` held.
void OnlineSession::endSession() {
  unloadCommForm();
  if (data) data->mParentView(nullptr);
  view.reset();
  SimSession::endSession();
}

}  // namespace testsim
