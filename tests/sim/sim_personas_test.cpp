// Personas of the simulated device: the device point reports the address and
// group the simulator answers at, on both families' device points; a point
// type can be cut short to fewer parameters than the dictionary lists.
#include <gtest/gtest.h>
#include "sim/sim_persona_device.h"
#include "sim_firmware.h"
#include "sim_program_site.h"
#include "sim_showroom.h"

#include <algorithm>
#include <optional>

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

// A device made where another stood (one test after another) starts with
// none of the state the first kept, however long a test holds on to that
// state: it answers through its own handlers.
TEST_F(SimPersonas, ADeviceMadeWhereAnotherStoodKeepsNoneOfItsState) {
  constexpr std::uint8_t kDeviceImageOpcode = 202;
  const std::optional<kivsim::Persona> flagship = kivsim::namedPersona(QStringLiteral("960"));
  const std::optional<kivsim::Persona> older = kivsim::namedPersona(QStringLiteral("610"));
  ASSERT_TRUE(flagship && older);
  std::optional<simtest::PersonaDevice> site;
  site.emplace(*flagship, dictionary);
  const kivsim::Device* const first = &site->device;
  const std::shared_ptr<kivsim::DeviceImages> images = kivsim::deviceImagesOf(site->device);
  const std::shared_ptr<kivsim::FirmwareUpdate> update = kivsim::firmwareUpdateOf(site->device);
  ASSERT_TRUE(images && update);
  images->header = "kept by the first device";

  const struct {
    const char* what;
    const kivsim::Persona& persona;
    bool flagship;
  } later[] = {{"610", *older, false}, {"960", *flagship, true}};
  for (const auto& c : later) {
    SCOPED_TRACE(c.what);
    site.reset();
    site.emplace(c.persona, dictionary);
    ASSERT_EQ(&site->device, first);
    const std::shared_ptr<kivsim::DeviceImages> now = kivsim::deviceImagesOf(site->device);
    EXPECT_NE(now, images);
    EXPECT_NE(kivsim::firmwareUpdateOf(site->device), update);
    EXPECT_EQ(now != nullptr, c.flagship);
    EXPECT_EQ(static_cast<bool>(site->device.handler(kDeviceImageOpcode)), c.flagship);
    if (now) {
      EXPECT_TRUE(now->header.isEmpty());
    }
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

namespace {

// The showroom is made of the feature personas' parts: each part is taken
// (its persona exists, its modules fit the slots it is given), and the
// device then holds the part's points, its seated ones on the places of
// their slots with the slots' module records, and its user displays, FSTs
// and user point types.
TEST_F(SimPersonas, TheShowroomHoldsEveryPartOfItsFeaturePersonas) {
  std::optional<kivsim::Persona> rack = kivsim::namedPersona(QStringLiteral("960-s1-modules"));
  ASSERT_TRUE(rack);
  kivsim::Persona composed = kivsim::withFirmware(*rack, QStringLiteral("3.90"));
  for (const kivsim::PersonaPart& part : kivsim::showroomParts()) {
    SCOPED_TRACE(part.persona.toStdString());
    EXPECT_TRUE(kivsim::takePart(composed, part));
  }
  const std::optional<kivsim::Persona> showroom = kivsim::namedPersona(QStringLiteral("showroom-960"));
  ASSERT_TRUE(showroom);
  EXPECT_EQ(showroom->versionText, QStringLiteral("W68001X    Ver3.90"));
  simtest::PersonaDevice site(*showroom, dictionary);
  for (const kivsim::PersonaPart& part : kivsim::showroomParts()) {
    SCOPED_TRACE(part.persona.toStdString());
    const std::optional<kivsim::Persona> source = kivsim::namedPersona(part.persona);
    ASSERT_TRUE(source);
    for (int pointType : part.whole)
      EXPECT_EQ(site.device.numPoints(pointType), source->numPoints.count(pointType) ? source->numPoints.at(pointType) : 0)
          << pointType;
    for (int pointType : part.placed) {
      EXPECT_GT(site.device.numPoints(pointType), 0) << pointType;
      // Its points stand on its slots only (eight places a module).
      int seated = 0;
      for (int place = 0; place < site.device.ioPositionCount(); ++place) {
        if (site.device.ioPosition(place) != pointType) continue;
        ++seated;
        EXPECT_NE(std::find(part.onSlots.begin(), part.onSlots.end(), place / 8), part.onSlots.end()) << place;
      }
      // A point type also taken whole keeps its own count (the field devices of one module's place).
      if (std::find(part.whole.begin(), part.whole.end(), pointType) == part.whole.end())
        EXPECT_EQ(seated, site.device.numPoints(pointType)) << pointType;
      else
        EXPECT_GT(seated, 0) << pointType;
    }
    if (part.displays) {
      for (const auto& [slot, display] : source->displays) EXPECT_TRUE(showroom->displays.count(slot)) << slot;
    }
    if (part.fsts) {
      EXPECT_EQ(showroom->fsts.size(), source->fsts.size());
    }
    if (part.userPointTypes) {
      for (const auto& [pointType, type] : source->userPointTypes) EXPECT_TRUE(showroom->userPointTypes.count(pointType)) << pointType;
    }
  }
  // The HART modules' records came along to their slots: smart in 12, legacy in 13.
  EXPECT_EQ(site.store.value(139, 12, 0), QByteArray(1, '\x21'));
  EXPECT_EQ(site.store.value(139, 13, 0), QByteArray(1, '\0'));
  // The IEC 62591 module in 16, with its record's revision, and the network radio module in 17.
  EXPECT_EQ(site.store.value(139, 16, 0), QByteArray(1, '\x24'));
  EXPECT_TRUE(site.store.value(139, 16, 6).startsWith("1.20"));
  EXPECT_EQ(site.store.value(139, 17, 0), QByteArray(1, '\x2B'));
}

}  // namespace

namespace {

// The simulator program's file system: the day log of the logs folder spans
// three whole read blocks and a short fourth.
TEST_F(SimPersonas, TheProgramSitesDayLogSpansFourBlocks) {
  const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QStringLiteral("960"));
  ASSERT_TRUE(persona);
  simtest::PersonaDevice device(*persona, dictionary);
  kivsim::ProgramSite site(device.device, device.store, persona, QStringLiteral("960"));
  EXPECT_EQ(site.files.contents(QStringLiteral("/flash/data/logs/"), QStringLiteral("day01.log")).size(), 700);
}

}  // namespace
