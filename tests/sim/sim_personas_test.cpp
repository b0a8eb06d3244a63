// Personas of the simulated device: the device point reports the address and
// group the simulator answers at, on both families' device points; a point
// type can be cut short to fewer parameters than the dictionary lists.
#include <gtest/gtest.h>
#include "sim/sim_persona_device.h"

namespace {

using SimPersonas = simtest::PersonaDictionaryTest;

TEST_F(SimPersonas, TheDevicePointReportsTheAddressAndGroupTheDeviceAnswersAt) {
  const struct {
    const char* persona;
    int devicePoint;
    std::uint8_t address, group;
  } cases[] = {{"960", 91, 240, 240}, {"960", 91, 12, 34}, {"610", 15, 7, 200}, {"237", 15, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " at " + std::to_string(c.address) + "/" + std::to_string(c.group));
    const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QString::fromLatin1(c.persona));
    ASSERT_TRUE(persona);
    simtest::PersonaDevice site(*persona, dictionary, c.address, c.group);
    kivsim::Device& device = site.device;
    kivsim::PointStore& store = site.store;
    const QByteArray address = store.value(c.devicePoint, 0, 0);
    const QByteArray group = store.value(c.devicePoint, 0, 1);
    ASSERT_FALSE(address.isEmpty());
    ASSERT_FALSE(group.isEmpty());
    EXPECT_EQ(static_cast<std::uint8_t>(address[0]), c.address);
    EXPECT_EQ(static_cast<std::uint8_t>(group[0]), c.group);
    // A value written over it (a test filling every parameter) is put back.
    store.setValue(c.devicePoint, 0, 0, QByteArray(address.size(), '\x55'));
    kivsim::reportAddress(device, store);
    EXPECT_EQ(static_cast<std::uint8_t>(store.value(c.devicePoint, 0, 0)[0]), c.address);
  }
}

TEST_F(SimPersonas, APointTypeCutShortKeepsItsFirstParametersOnly) {
  const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QStringLiteral("960"));
  ASSERT_TRUE(persona);
  simtest::PersonaDevice site(*persona, dictionary);
  kivsim::PointStore& store = site.store;
  ASSERT_TRUE(store.hasPointType(103));
  const int whole = store.parameterCount(103);
  ASSERT_GT(whole, 4);
  const std::string first = store.parameter(103, 0)->dataType.toStdString();

  // Refused, and nothing changed: no such point type, a count that cuts
  // nothing, a negative count.
  const struct {
    int pointType, count;
  } refused[] = {{254, 1}, {103, whole}, {103, whole + 1}, {103, -1}};
  for (const auto& r : refused) {
    SCOPED_TRACE(std::to_string(r.pointType) + ":" + std::to_string(r.count));
    EXPECT_FALSE(kivsim::shortenPointType(store, r.pointType, r.count));
    EXPECT_EQ(store.parameterCount(103), whole);
  }

  EXPECT_TRUE(kivsim::shortenPointType(store, 103, 3));
  EXPECT_EQ(store.parameterCount(103), 3);
  ASSERT_NE(store.parameter(103, 2), nullptr);
  EXPECT_EQ(store.parameter(103, 0)->dataType.toStdString(), first);
  EXPECT_EQ(store.parameter(103, 3), nullptr);
  EXPECT_TRUE(store.value(103, 0, 3).isEmpty()) << "a parameter the device no longer has holds no value";
}

}  // namespace
