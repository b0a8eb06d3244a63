// A persona's device as the simulator program holds it (its point counts,
// the values of its points and its user data), for tests that look at the
// simulator's side without a link, and the fixture that gives them a copy of
// the dictionary in a folder of their own.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>

#include "common/test_databases.h"
#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_user_data.h"

namespace simtest {

struct PersonaDevice {
  PersonaDevice(const kivsim::Persona& persona, const QString& dictionary, std::uint8_t address = 240,
                std::uint8_t group = 240)
      : sim(address, group), device(sim, persona.reportedType) {
    kivsim::applyPersona(device, store, userData, persona, dictionary);
  }

  // The point at the device's first I/O place of `pointType`; -1 when it has none.
  int firstPointOf(int pointType) {
    for (int place = 0; place < device.ioPositionCount(); ++place)
      if (device.ioPosition(place) == pointType) return place;
    return -1;
  }

  kivsim::Simulator sim;
  kivsim::Device device;
  kivsim::PointStore store;
  kivsim::UserData userData;
};

class PersonaDictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    dictionary = QDir(dir.path()).filePath(QStringLiteral("kiv.mdb"));
    ASSERT_TRUE(QFile::copy(testdb::builtDatabase(QStringLiteral("kiv.mdb")), dictionary));
  }

  QTemporaryDir dir;
  QString dictionary;
};

}  // namespace simtest
