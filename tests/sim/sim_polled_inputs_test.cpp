// Analog input values that move on every poll: each parameter read of the
// device that holds them answers a value the read before did not; a device
// without them holds.
#include <gtest/gtest.h>

#include <cstring>

#include "sim_polled_inputs.h"
#include "sim/sim_persona_device.h"

namespace {

using SimPolledInputs = simtest::PersonaDictionaryTest;

float floatAtEnd(const QByteArray& reply) {
  float v = 0;
  if (reply.size() >= 4) std::memcpy(&v, reply.constData() + reply.size() - 4, 4);
  return v;
}

TEST_F(SimPolledInputs, EveryReadOfAnInputSeesANewValue) {
  const struct {
    const char* persona;
    bool moves;
  } cases[] = {
      {"960-stepping-displays", true},
      {"960-user-displays", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.persona);
    const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QString::fromLatin1(c.persona));
    ASSERT_TRUE(persona);
    simtest::PersonaDevice site(*persona, dictionary);
    kivsim::Device& device = site.device;
    const int point = site.firstPointOf(103);
    ASSERT_GE(point, 0);
    const kivsim::Device::Handler read = device.handler(180);
    ASSERT_TRUE(read);
    // One parameter: the count, then type, point and parameter.
    const QByteArray request = QByteArray(1, 1) + QByteArray(1, char(103)) + QByteArray(1, char(point)) + QByteArray(1, 21);
    const float first = floatAtEnd(read(request));
    const float second = floatAtEnd(read(request));
    EXPECT_EQ(second != first, c.moves) << first << " then " << second;
    if (c.moves) {
      EXPECT_EQ(first, kivsim::PolledAnalogInputs::valueAt(point, 1));
      EXPECT_EQ(second, kivsim::PolledAnalogInputs::valueAt(point, 2));
    }
  }
}

}  // namespace
