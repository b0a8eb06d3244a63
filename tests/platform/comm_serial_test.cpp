// The serial backend over a real pseudo-terminal: bytes both ways, flushing,
// the RTS line, the baud-rate table, open failures and a vanished device.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "comm/transport.h"
#include "comm_test_support.h"
#include "common/pty_pair.h"
#include "runtime/error.h"

using commtest::Recorder;
using commtest::yieldFor;
using commtest::yieldUntil;

namespace {

// A second descriptor on the port's tty, opened before the transport takes it
// (the transport opens the device exclusively): it shows what the line
// discipline holds and which speed the port was given.
class TtyProbe {
 public:
  explicit TtyProbe(const QString& path) : fd_(::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
  ~TtyProbe() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  int pendingInput() const {
    int n = 0;
    return ::ioctl(fd_, FIONREAD, &n) == 0 ? n : -1;
  }
  speed_t outputSpeed() const {
    termios t{};
    return ::tcgetattr(fd_, &t) == 0 ? ::cfgetospeed(&t) : B0;
  }

 private:
  int fd_;
};

class CommSerial : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.ok());
    port_ = comm::createSerial({pty_.slavePath(), 9600, comm::Parity::None, 8, 1});
    rec_.attach(*port_);
  }
  void openPort() {
    ASSERT_NO_THROW(port_->open());
    ASSERT_TRUE(port_->isOpen());
  }

  PtyPair pty_;
  std::unique_ptr<comm::Transport> port_;
  Recorder rec_;
};

TEST_F(CommSerial, EveryByteValueWrittenArrivesUnchanged) {
  openPort();
  const QByteArray all = commtest::everyByteValue();
  port_->write(all);
  port_->write(all);  // a second frame follows the first, nothing in between
  EXPECT_EQ(pty_.read(512, 10000), all + all);
  EXPECT_TRUE(yieldUntil([&] { return port_->bytesToWrite() == 0; }));
}

TEST_F(CommSerial, AWriteLargerThanTheLineTakesAtOnceIsSentWhole) {
  openPort();
  QByteArray big;
  for (int i = 0; i < 1024; ++i) big += commtest::everyByteValue();
  port_->write(big);
  QByteArray got;
  ASSERT_TRUE(yieldUntil([&] {
    got += pty_.read(0, 0);
    return got.size() >= big.size();
  }));
  EXPECT_EQ(got, big);
  EXPECT_TRUE(port_->isOpen());
  EXPECT_EQ(port_->bytesToWrite(), 0);
}

TEST_F(CommSerial, BytesFromTheLineAreDeliveredInOrder) {
  openPort();
  QByteArray sent;
  for (int round = 0; round < 8; ++round) {
    QByteArray chunk = commtest::everyByteValue();
    if (round % 2) std::reverse(chunk.begin(), chunk.end());
    pty_.write(chunk);
    sent += chunk;
    app::doEvents();  // some arrive while others are still being written
  }
  ASSERT_TRUE(yieldUntil([&] { return rec_.data.size() >= sent.size(); }));
  EXPECT_EQ(rec_.data, sent);
  EXPECT_GE(rec_.deliveries, 1);
}

TEST_F(CommSerial, FlushReceiveDropsInputNotYetDelivered) {
  TtyProbe probe(pty_.slavePath());
  ASSERT_TRUE(probe.ok());
  openPort();
  pty_.write("stale reply");
  // Wait for the bytes to reach the port's input queue without yielding, so
  // that no event delivers them first.
  QElapsedTimer t;
  t.start();
  while (probe.pendingInput() < 11 && t.elapsed() < 10000) ::usleep(1000);
  ASSERT_EQ(probe.pendingInput(), 11);

  port_->flushReceive();
  EXPECT_EQ(probe.pendingInput(), 0);
  pty_.write("fresh");
  ASSERT_TRUE(yieldUntil([&] { return rec_.data.size() >= 5; }));
  yieldFor(50);
  EXPECT_EQ(rec_.data, QByteArray("fresh"));
}

TEST_F(CommSerial, FlushTransmitDropsBytesTheLineHasNotTaken) {
  openPort();
  // Nobody reads the other end, so the line stops taking bytes and the rest waits.
  const QByteArray big(1 << 20, 'x');
  port_->write(big);
  ASSERT_GT(port_->bytesToWrite(), 0);
  port_->flushTransmit();
  EXPECT_EQ(port_->bytesToWrite(), 0);
  EXPECT_LT(pty_.read(big.size(), 200).size(), big.size());
  EXPECT_TRUE(port_->isOpen());
}

TEST_F(CommSerial, RtsIsRaisedOnOpenAndReadsBackWhatWasSet) {
  EXPECT_FALSE(port_->rts());
  openPort();
  EXPECT_TRUE(port_->rts());
  port_->setRts(false);
  EXPECT_FALSE(port_->rts());
  port_->setRts(true);
  EXPECT_TRUE(port_->rts());
  EXPECT_TRUE(port_->isOpen());     // a line the tty cannot set is no fault
  EXPECT_FALSE(port_->carrierDetect());  // nor is one it cannot read
  EXPECT_EQ(rec_.count(QStringLiteral("closed")), 0);
}

TEST_F(CommSerial, OpenAndCloseAreReportedOnce) {
  openPort();
  EXPECT_EQ(rec_.log, QStringList{QStringLiteral("opened")});
  port_->close();
  port_->close();
  EXPECT_FALSE(port_->isOpen());
  EXPECT_EQ(rec_.log, (QStringList{QStringLiteral("opened"), QStringLiteral("closed")}));
  // And the port can be opened again at once.
  openPort();
  EXPECT_EQ(rec_.count(QStringLiteral("opened")), 2);
}

TEST_F(CommSerial, WriteToAClosedPortThrows) {
  try {
    port_->write("x");
    FAIL() << "no error";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), rt::kInvalidArgument);
    EXPECT_EQ(e.description(), QStringLiteral("The port is not open."));
  }
}

TEST_F(CommSerial, ModemCommandLineEndsWithCarriageReturn) {
  port_ = comm::createSerial({pty_.slavePath(), 115200}, comm::DeviceKind::Modem);
  EXPECT_EQ(port_->kind(), comm::DeviceKind::Modem);
  openPort();
  port_->writeLine("ATS7?");
  EXPECT_EQ(pty_.read(6, 10000), QByteArray("ATS7?\r"));
}

TEST(CommSerialDevice, VanishedDeviceClosesThePortAndReportsIt) {
  auto pty = std::make_unique<PtyPair>();
  ASSERT_TRUE(pty->ok());
  // Holds the pseudo-terminal's number until the port has closed and dropped
  // its lock on the name, so that a test running beside this one cannot be
  // given the same number while the lock is still there.
  TtyProbe holdNumber(pty->slavePath());
  auto port = comm::createSerial({pty->slavePath(), 9600});
  Recorder rec;
  rec.attach(*port);
  port->open();
  pty.reset();  // both ends of the pair go: the port's reads now fail
  ASSERT_TRUE(yieldUntil([&] { return !port->isOpen(); }));
  yieldFor(50);
  EXPECT_EQ(rec.count(QStringLiteral("closed")), 1);
  port->close();
  EXPECT_EQ(rec.count(QStringLiteral("closed")), 1);
}

TEST(CommSerialDevice, ClosingFromTheDataHandlerIsSafe) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  std::unique_ptr<comm::Transport> port = comm::createSerial({pty.slavePath(), 9600});
  bool got = false;
  port->events.dataReceived = [&](const QByteArray&) {
    got = true;
    port.reset();  // the owner lets go of the transport from inside its event
  };
  port->open();
  pty.write("x");
  ASSERT_TRUE(yieldUntil([&] { return got; }));
  yieldFor(20);
  // The device was released at once: it opens again.
  auto again = comm::createSerial({pty.slavePath(), 9600});
  EXPECT_NO_THROW(again->open());
}

TEST(CommSerialOpen, MissingOrUnnamedDeviceThrows) {
  // Named per process: Qt locks a device by its name before opening it.
  const QString missing = QStringLiteral("/dev/vantrel-no-such-tty-%1").arg(::getpid());
  try {
    comm::createSerial({missing, 9600})->open();
    FAIL() << "no error";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), rt::kInvalidArgument);
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("The serial port %1 cannot be opened: ").arg(missing)))
        << e.what();
    EXPECT_TRUE(e.description().contains(QStringLiteral("No such file or directory"))) << e.what();
  }
  try {
    comm::createSerial({QString(), 9600})->open();
    FAIL() << "no error";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.description(), QStringLiteral("No serial device is set for this port."));
  }
}

TEST(CommSerialOpen, FramingTheDriverCannotUseThrows) {
  PtyPair pty;
  struct Case {
    int dataBits, stopBits;
    const char* message;
  };
  const Case cases[] = {
      {9, 1, "The PC's serial ports cannot use 9 data bits."},
      {4, 1, "The PC's serial ports cannot use 4 data bits."},
      {8, 3, "The PC's serial ports cannot use 3 stop bits."},
      {8, 0, "The PC's serial ports cannot use 0 stop bits."},
  };
  for (const Case& c : cases) {
    auto port = comm::createSerial({pty.slavePath(), 9600, comm::Parity::None, c.dataBits, c.stopBits});
    try {
      port->open();
      ADD_FAILURE() << c.message;
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.description(), QString::fromLatin1(c.message));
      EXPECT_FALSE(port->isOpen());
    }
  }
}

// Baud rates: the termios rates open and reach the driver unchanged; others are refused.
struct BaudCase {
  qint32 rate;
  speed_t code;  // B0: refused
};

class CommSerialBaud : public ::testing::TestWithParam<BaudCase> {};

TEST_P(CommSerialBaud, OpensAtATermiosRateOrRefuses) {
  const BaudCase c = GetParam();
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  TtyProbe probe(pty.slavePath());
  auto port = comm::createSerial({pty.slavePath(), c.rate, comm::Parity::Even, 7, 2});
  EXPECT_EQ(comm::isSupportedBaudRate(c.rate), c.code != B0);
  if (c.code == B0) {
    try {
      port->open();
      FAIL() << "opened at " << c.rate;
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), rt::kInvalidArgument);
      EXPECT_EQ(e.description(), QStringLiteral("The PC's serial ports cannot run at %1 baud.").arg(c.rate));
    }
    EXPECT_FALSE(port->isOpen());
  } else {
    ASSERT_NO_THROW(port->open());
    EXPECT_EQ(probe.outputSpeed(), c.code);
  }
}

INSTANTIATE_TEST_SUITE_P(CommSerial, CommSerialBaud,
                         ::testing::Values(BaudCase{50, B50}, BaudCase{300, B300}, BaudCase{1200, B1200},
                                           BaudCase{2400, B2400}, BaudCase{9600, B9600},
                                           BaudCase{19200, B19200}, BaudCase{38400, B38400},
                                           BaudCase{57600, B57600}, BaudCase{115200, B115200},
                                           BaudCase{230400, B230400}, BaudCase{460800, B460800},
                                           BaudCase{921600, B921600}, BaudCase{4000000, B4000000},
                                           BaudCase{14400, B0}, BaudCase{28800, B0}, BaudCase{56000, B0},
                                           BaudCase{128000, B0}, BaudCase{256000, B0}, BaudCase{12345, B0},
                                           BaudCase{0, B0}, BaudCase{-9600, B0}, BaudCase{4000001, B0}),
                         [](const auto& info) {
                           const qint32 r = info.param.rate;
                           return (r < 0 ? std::string("minus") + std::to_string(-r) : std::to_string(r));
                         });

}  // namespace
