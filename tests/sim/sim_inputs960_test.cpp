// The simulated 960 family's inputs: the persona with its input site places
// the thermocouples and system inputs on their slots and answers each slot's
// module code; module queries are told apart from other reads, and they can
// be answered late or not at all while other reads go on as usual.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/clock.h"
#include "common/test_databases.h"
#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_discrete.h"
#include "sim_inputs960.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_test_support.h"
#include "sim_user_data.h"

namespace {

struct Tlp {
  int pointType, point, parameter;
};
// A parameter-list read (opcode 180) of the TLPs given (device point numbers).
QByteArray readList(std::initializer_list<Tlp> tlps) {
  QByteArray data(1, static_cast<char>(tlps.size()));
  for (const Tlp& t : tlps) {
    data.append(static_cast<char>(t.pointType));
    data.append(static_cast<char>(t.point));
    data.append(static_cast<char>(t.parameter));
  }
  return simtest::request(180, data);
}

class SimInputs960 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    dictionary = QDir(dir.path()).filePath(QStringLiteral("kiv.mdb"));
    ASSERT_TRUE(QFile::copy(testdb::builtDatabase(QStringLiteral("kiv.mdb")), dictionary));
    const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QStringLiteral("960-inputs"));
    ASSERT_TRUE(persona);
    device = std::make_unique<kivsim::Device>(sim, persona->reportedType);
    kivsim::applyPersona(*device, store, userData, *persona, dictionary);
  }

  QTemporaryDir dir;
  QString dictionary;
  kivsim::Simulator sim;
  std::unique_ptr<kivsim::Device> device;
  kivsim::PointStore store;
  kivsim::UserData userData;
};

TEST_F(SimInputs960, ThePersonaSeatsItsInputsOnTheirSlots) {
  EXPECT_EQ(device->series(), 1);
  EXPECT_EQ(device->numPoints(107), 4);
  EXPECT_EQ(device->numPoints(109), 5);
  EXPECT_EQ(kivsim::devicePointsOf(*device, 107), (std::vector<int>{32, 33, 34, 48}));
  EXPECT_EQ(kivsim::devicePointsOf(*device, 109), (std::vector<int>{64, 65, 66, 67, 68}));
  EXPECT_EQ(kivsim::slotModule(store, 2), kivsim::kThermocoupleModuleCode);
  EXPECT_EQ(kivsim::slotModule(store, 3), kivsim::kPulseModuleCode);
  EXPECT_EQ(kivsim::slotModule(store, 1), 0);
  EXPECT_EQ(store.value(107, 34, 0), QByteArray("Heater    "));
  EXPECT_EQ(store.value(109, 68, 0), QByteArray("OnBoardTmp"));
  // The site's other inputs keep their places.
  EXPECT_EQ(kivsim::devicePointsOf(*device, 105).size(), 2u);
}

TEST_F(SimInputs960, ModuleQueriesAreToldApartFromOtherReads) {
  const QList<QByteArray> requests = {
      readList({{139, 1, 0}}),            // slot 2's module code
      readList({{107, 32, 0}, {107, 32, 9}}),
      readList({{139, 2, 1}}),            // another parameter of slot 3
      readList({{107, 48, 4}, {139, 2, 0}}),
      simtest::request(167, QByteArray("\x8B\x01\x00\x01", 4)),
  };
  EXPECT_EQ(kivsim::moduleQuerySlots(requests), (QList<int>{2, 3}));
}

TEST_F(SimInputs960, AModuleQueryIsDroppedOrAnsweredLateWhileOtherReadsAreNot) {
  const quint16 port = sim.listenTcp();
  ASSERT_NE(port, 0);
  simtest::TcpClient client(port);
  ASSERT_TRUE(client.isConnected());
  kivsim::ModuleQueryFaults faults(sim);
  faults.loseNext(1);

  client.send(readList({{139, 1, 0}}));
  simtest::settle();
  EXPECT_TRUE(client.received().isEmpty());
  const QByteArray other = readList({{107, 32, 0}});
  client.send(other);
  ASSERT_TRUE(client.waitFor(6));
  simtest::settle();
  EXPECT_EQ(static_cast<std::uint8_t>(client.take()[frame::kPosOpcode]), 180);

  // The next query is answered, with the slot's module code last.
  client.send(readList({{139, 1, 0}}));
  ASSERT_TRUE(client.waitFor(8));
  simtest::settle();
  const QByteArray reply = client.take();
  const int length = static_cast<std::uint8_t>(reply[frame::kPosDataLength]);
  EXPECT_EQ(static_cast<std::uint8_t>(reply[frame::kPosData + length - 1]), kivsim::kThermocoupleModuleCode);

  // The late reply comes no sooner than the delay on the program's clock.
  faults.delayEach(2000);
  const qint64 sent = app::msecs();
  client.send(readList({{139, 2, 0}}));
  ASSERT_TRUE(client.waitFor(8));
  EXPECT_GE(app::msecs() - sent, 2000);
}

}  // namespace
