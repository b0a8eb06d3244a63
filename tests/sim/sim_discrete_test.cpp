// The discrete, pulse and FST points of a simulated site: the device points
// behind each logical point (the I/O places where the family numbers its
// I/O points by place), the values of a running site put there and nowhere
// else, and the expansion backplanes of the flagship family only.
#include <gtest/gtest.h>

#include "sim_discrete.h"
#include "sim/sim_persona_device.h"

namespace {

using SimDiscrete = simtest::PersonaDictionaryTest;

TEST_F(SimDiscrete, IoPointsAreTheirPlacesAndTheSiteValuesGoThere) {
  const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QStringLiteral("237"));
  ASSERT_TRUE(persona);
  simtest::PersonaDevice site(*persona, dictionary, 240, 240);
  kivsim::Device& device = site.device;
  kivsim::PointStore& store = site.store;
  // Two pulse inputs at I/O places 7 and 8, nothing else of that type.
  for (int i = 0; i < device.ioPositionCount(); ++i)
    if (device.ioPosition(i) == 5) device.setIoPosition(i, 0);
  device.setIoPosition(7, 5);
  device.setIoPosition(8, 5);
  EXPECT_EQ(kivsim::devicePointsOf(device, 5), (std::vector<int>{7, 8}));
  // FSTs are no I/O points: their points are numbered from 0.
  EXPECT_EQ(kivsim::devicePointsOf(device, 16).size(), static_cast<size_t>(device.numPoints(16)));

  const QByteArray before = store.value(5, 0, 4);
  kivsim::fillDiscreteSite(device, store);
  EXPECT_EQ(store.value(5, 7, 4), QByteArray(1, '\x2D'));  // a one-second filter: 45 ticks
  EXPECT_EQ(store.value(5, 8, 4), QByteArray(1, '\x2D'));
  EXPECT_EQ(store.value(5, 0, 4), before);
  // The first FST runs, the second stands.
  EXPECT_EQ(store.value(16, 0, 24), QByteArray(1, '\x01'));
  EXPECT_EQ(store.value(16, 1, 24), QByteArray(1, '\x00'));
}

TEST_F(SimDiscrete, OnlyTheFlagshipFamilyHasExpansionBackplanes) {
  for (const char* name : {"960", "237"}) {
    SCOPED_TRACE(name);
    const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QString::fromLatin1(name));
    ASSERT_TRUE(persona);
    kivsim::Simulator sim(240, 240);
    kivsim::Device device(sim, persona->reportedType);
    const bool flagship = device.isFlagship();
    EXPECT_EQ(kivsim::setBackplanes(device, 2), flagship);
    EXPECT_EQ(device.numPoints(87), flagship ? 2 : 0);
  }
}

}  // namespace
