// A simulator session for tests: a simulated device at the tests' address
// (a bare one, one whose points the dictionary types, or one playing a
// persona), the program's link to it over TCP loopback or a pseudo-terminal, and the program's
// device object over a metadata object; with an online view in gViews for
// the tests that need one. A fixture derives from the session, so its tests
// reach `sim`, `device`, `store`, `data`, `kiv` (and `view`) by name, and
// ends it in its TearDown, while its own program context is still in place.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_user_data.h"

class clsKiv;
class clsKivData;
class clsView;

namespace testsim {

// The simulated device's address and group, and the program's.
constexpr std::uint8_t kDevice = 240;
constexpr std::uint8_t kDeviceGroup = 240;
constexpr std::uint8_t kProgram = 3;
constexpr std::uint8_t kProgramGroup = 1;

class SimSession {
 public:
  SimSession();
  ~SimSession();
  SimSession(const SimSession&) = delete;
  SimSession& operator=(const SimSession&) = delete;

  // A new simulated device of `kivType` at `address`, `group`: it answers the
  // configuration and login requests; its points, until typePoints or
  // startPersona, none.
  void startDevice(std::uint8_t kivType, std::uint8_t address = kDevice, std::uint8_t group = kDeviceGroup);
  // A new device made as `persona` says: its type, points, user data and
  // identification values, its points typed by the rows of `kivMdb`.
  void startPersona(const kivsim::Persona& persona, const QString& kivMdb);
  // A new device of `kivType` and `series` running `firmware`: its points
  // typed by the rows of `kivMdb` for the versions up to that firmware, its
  // version text ending in it; no site of its own.
  void startFirmware(std::uint8_t kivType, const QString& firmware, std::uint8_t series, const QString& kivMdb);
  // A new point store for the device, typed by the rows `kivMdb` holds for
  // the type and dictionary version, that answers the device's point requests.
  void typePoints(const QString& kivMdb, qint16 kivType, const QString& version);
  // The program user the tests log in as (LOI, password 1000, level 5).
  void addProgramUser();

  // The program's link to the simulator over TCP loopback, on the link
  // settings as they are: the simulator listens, the link's port is set to
  // it and opened through the communication form.
  ::testing::AssertionResult openTcpLink();
  // The program's link to the simulator over a pseudo-terminal that the
  // settings name the PC's serial port COM<comPort> (as the PC's port list
  // numbers it): the link's port is set to it and opened through the
  // communication form. The terminal's path is kept in `serialPath`.
  ::testing::AssertionResult openSerialLink(qint16 comPort);

  // A new device object over a new metadata object; the second form fills
  // the metadata's device type, dictionary version and the addresses of the
  // device and of the program, as an identified device has them.
  void newDeviceObject();
  void newDeviceObject(qint16 kivType, const QString& version);

  // Opcodes of the requests the device received since the simulator last
  // cleared them, in order; and the requests of one opcode.
  QList<int> requestOpcodes() const;
  QList<QByteArray> requestsOf(int opcode) const;

  // Ends the session: the link is closed, the metadata leaves its view, and
  // the device object, device, point store and simulator are released in
  // that order (the device's handlers use the store).
  void endSession();

  QString serialPath;
  std::unique_ptr<kivsim::Simulator> sim;
  std::unique_ptr<kivsim::Device> device;
  std::unique_ptr<kivsim::PointStore> store;
  std::unique_ptr<kivsim::UserData> userData;
  std::shared_ptr<clsKivData> data;
  std::shared_ptr<clsKiv> kiv;
};

// A session whose device object an online view in gViews holds.
class OnlineSession : public SimSession {
 public:
  // The online view `caption` over the device object, made the active view.
  ::testing::AssertionResult addOnlineView(const QString& caption);
  // The device object's first read of the device (the program's identify),
  // after which the view takes the device type and dictionary version found.
  ::testing::AssertionResult identify();
  // A new device object under the online view "Device", linked over TCP
  // loopback on fresh link settings, the device's point counts set (point
  // type, count), and the device identified as the program identifies it on
  // a connect: its type, firmware and so its dictionary version are the
  // device's own, and the dictionary's definitions are loaded for them.
  ::testing::AssertionResult attachIdentifiedView(const std::vector<std::pair<int, int>>& pointCounts);
  // Lets the view go out of gViews, then ends the session.
  void detachOnlineView();

  // Ends the session; the view is let go as well (it stays in gViews).
  void endSession();

  std::shared_ptr<clsView> view;
};

}  // namespace testsim
