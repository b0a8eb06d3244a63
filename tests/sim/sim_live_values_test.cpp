// Moving live values of the simulated analog inputs: a point on scan moves
// at each step, a point off scan holds its value, by each family's scan mode
// rule, on the points the device numbers by their I/O position.
#include <gtest/gtest.h>

#include "sim_live_values.h"
#include "sim/sim_persona_device.h"

namespace {

using SimLiveValues = simtest::PersonaDictionaryTest;

QByteArray littleEndian(qint64 value, int length) {
  QByteArray b;
  for (int i = 0; i < length; ++i) b.append(static_cast<char>((value >> (8 * i)) & 0xFF));
  return b;
}

TEST_F(SimLiveValues, AnInputOnScanMovesAndAnInputOffScanHolds) {
  const struct {
    const char* persona;
    int pointType;
    int scanModeParameter;
    int liveValueParameter;
    qint64 scanMode;
    bool moves;
  } cases[] = {
      {"960", 103, 2, 21, 1, true},   {"960", 103, 2, 21, 0, false}, {"960", 103, 2, 21, 2, false},
      {"452", 3, 15, 14, 16, true},   {"452", 3, 15, 14, 0, true},   {"452", 3, 15, 14, 144, false},
      {"452", 3, 15, 14, 128, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " scan mode " + std::to_string(c.scanMode));
    const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QString::fromLatin1(c.persona));
    ASSERT_TRUE(persona);
    simtest::PersonaDevice site(*persona, dictionary);
    kivsim::Device& device = site.device;
    kivsim::PointStore& store = site.store;
    // The device's first input of the type, by its place in the I/O position table.
    const int point = site.firstPointOf(c.pointType);
    ASSERT_GE(point, 0);
    const kivsim::ParameterDef* mode = store.parameter(c.pointType, c.scanModeParameter);
    ASSERT_TRUE(mode);
    ASSERT_TRUE(store.setValue(c.pointType, point, c.scanModeParameter, littleEndian(c.scanMode, mode->length)));
    const QByteArray start(4, '\0');
    ASSERT_TRUE(store.setValue(c.pointType, point, c.liveValueParameter, start));

    kivsim::MovingAnalogInputs moving(device, store);
    moving.stop();
    moving.step();
    const QByteArray first = store.value(c.pointType, point, c.liveValueParameter);
    moving.step();
    const QByteArray second = store.value(c.pointType, point, c.liveValueParameter);
    EXPECT_EQ(first != start, c.moves);
    EXPECT_EQ(second != first, c.moves);
  }
}

}  // namespace
