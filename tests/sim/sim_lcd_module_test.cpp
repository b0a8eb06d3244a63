// The LCD module of a simulated Marlix 237 as its requests reach the
// device's opcode-190 handler: what its boot loader takes and what it
// refuses (reported by the next status poll), its boot-mode flag, and the
// requests of a 237 without an LCD module, which are not its to answer.
#include <gtest/gtest.h>

#include <functional>

#include "app/clock.h"
#include "device/module_flash_guard.h"
#include "sim/sim_persona_device.h"
#include "sim_bytes.h"
#include "sim_lcd_module.h"

namespace {

using SimLcdModule = simtest::PersonaDictionaryTest;

// Every command shares the four leading bytes, then carries its code and arguments. The lengths
// are given explicitly because the literals hold zero bytes, at which a plain C string would end.
QByteArray command(int code, const QByteArray& args = QByteArray(2, '\0')) {
  return QByteArray("\0\3\0\1", 4) + QByteArray(1, static_cast<char>(code)) + args;
}
QByteArray erase(const QByteArray& guard = moduleflash::guardBytes()) { return command(48, QByteArray("\0\4", 2) + guard); }
// The leading 16-bit length covers the address (4), the count (2) and the data, but not the
// closing zero byte: for n = 10 it is 16. A `countField` of 0 or more replaces only the inner
// count, so a request can contradict its own data while its length stays right.
QByteArray block(quint32 address, int n, int countField = -1) {
  QByteArray args;
  kivsim::append16(args, n + 6);
  kivsim::append32(args, address);
  kivsim::append16(args, countField >= 0 ? countField : n);
  args += QByteArray(n, '\x5A') + QByteArray(1, '\0');
  return command(49, args);
}
const QByteArray kEnter = command(46);
const QByteArray kExit = command(47);
const QByteArray kRead = command(2);
// The poll goes through the same handler as the commands but starts with 1 and carries no command
// code.
const QByteArray kPoll("\1\3\0", 3);

TEST_F(SimLcdModule, TheBootLoaderTakesWhatFollowsOnAndRefusesTheRest) {
  struct Case {
    const char* what;
    std::vector<QByteArray> requests;
    int lastState;  // the poll's byte 0 after the last request
    int flashBytes;
  };
  // State 3 means the last request was taken, 2 that it was refused. Ten bytes at 0x8000 end
  // before 0x800A, so a block at 0x800B skips one byte; 220 bytes end before 0x80DC, where the
  // next block follows on.
  const Case cases[] = {
      {"an erase outside boot mode", {erase()}, 2, 0},
      {"an erase with another guard value", {kEnter, erase(QByteArray("\1\2\3\4", 4))}, 2, 0},
      {"a block before the erase", {kEnter, block(0x8000, 10)}, 2, 0},
      {"a block that leaves a gap", {kEnter, erase(), block(0x8000, 10), block(0x800B, 10)}, 2, 10},
      {"a block above 220 bytes", {kEnter, erase(), block(0x8000, 221)}, 2, 0},
      {"a block whose count is not its bytes'", {kEnter, erase(), block(0x8000, 10, 9)}, 2, 0},
      {"blocks that follow each other", {kEnter, erase(), block(0x8000, 220), block(0x80DC, 5)}, 3, 225},
  };
  const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QStringLiteral("fw-237-lcd-1.80"));
  ASSERT_TRUE(persona);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new device for each case, so that boot mode and flash contents do not carry over to the
    // next.
    simtest::PersonaDevice site(*persona, dictionary);
    const std::shared_ptr<kivsim::LcdModule> lcd = kivsim::lcdModuleOf(site.device);
    ASSERT_TRUE(lcd);
    const kivsim::Device::Handler handler = site.device.handler(190);
    QByteArray reply;
    for (const QByteArray& r : c.requests) {
      handler(r);
      // Past the erase's busy second.
      app::advance(1500);
      // Polled after every request, but only the last reply is kept, so a case judges its final
      // request alone.
      reply = handler(kPoll);
    }
    ASSERT_FALSE(reply.isEmpty());
    EXPECT_EQ(kivsim::byteAt(reply, 0), c.lastState);
    // A refused block adds nothing: the gap case keeps the 10 bytes of its first block.
    EXPECT_EQ(lcd->flash.size(), c.flashBytes);
  }
}

TEST_F(SimLcdModule, BootModeShowsInBit7AndAModuleWithoutAnImageStaysInIt) {
  const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QStringLiteral("fw-237-lcd-1.80"));
  ASSERT_TRUE(persona);
  simtest::PersonaDevice site(*persona, dictionary);
  const kivsim::Device::Handler handler = site.device.handler(190);
  // The read's result is fetched by the poll that follows it, so the two calls must stay in this
  // order. A reply too short to hold byte 5 gives -1, which cannot pass for a cleared flag.
  auto flags = [&] {
    handler(kRead);
    const QByteArray reply = handler(kPoll);
    EXPECT_EQ(kivsim::byteAt(reply, 0), 3);
    return reply.size() > 5 ? kivsim::byteAt(reply, 5) : -1;
  };
  EXPECT_EQ(flags(), 0);
  handler(kEnter);
  EXPECT_EQ(flags(), 0x80);
  handler(kExit);
  // Nothing has been erased or written yet, so the exit does not clear the flag.
  EXPECT_EQ(flags(), 0x80);
  // No second enter is needed, as the module is still in boot mode; outside it the erase would be
  // refused.
  handler(erase());
  app::advance(1500);
  handler(block(0x8000, 4));
  // After the erase, a single four-byte block is enough for this exit to take effect.
  handler(kExit);
  EXPECT_EQ(flags(), 0);
}

TEST_F(SimLcdModule, A237WithoutAnLcdModuleLeavesItsRequestsToTheOtherModules) {
  const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QStringLiteral("fw-237-modules-1.80"));
  ASSERT_TRUE(persona);
  simtest::PersonaDevice site(*persona, dictionary);
  const std::shared_ptr<kivsim::LcdModule> lcd = kivsim::lcdModuleOf(site.device);
  // The module object exists for this persona too, so a non-null pointer does not tell that an LCD
  // module answers. The thrown error and the empty command record do.
  ASSERT_TRUE(lcd);
  EXPECT_THROW(site.device.handler(190)(kRead), kivsim::ErrorAnswer);
  EXPECT_TRUE(lcd->commands.empty());
}

}  // namespace
