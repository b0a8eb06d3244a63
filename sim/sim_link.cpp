// The simulator's lines: paced output, TCP clients, pseudo-terminals that
// survive the program closing and reopening them, and the AT modem.
#include "sim_link.h"

#include <QSocketNotifier>
#include <QTcpSocket>
#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "app/clock.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

namespace kivsim::detail {
namespace {

constexpr int kBitsPerByte = 10;         // start bit, 8 data bits, stop bit
constexpr qint64 kUsPerSecond = 1000000;
constexpr int kPumpIntervalMs = 2;       // paced output is topped up at least this often
constexpr qint64 kSleepWithinUs = 2000;  // the end of a reply due this soon is slept out
constexpr int kSlavePollMs = 20;         // how often a closed slave is checked for a reopen
constexpr int kMaxCommandLine = 256;     // longer command lines are cut, as a modem's buffer would

// Reads the decimal number at `i` (0 when there is none) and moves past it.
int commandNumber(const QByteArray& text, qsizetype& i) {
  int value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = std::min(value * 10 + (text[i] - '0'), 99999);
    ++i;
  }
  return value;
}

}  // namespace

void sleepOnLine(qint64 us) {
  if (us <= 0) return;
  // Per thread: the simulator may run on a thread of its own.
  thread_local const bool precise = ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
  (void)precise;
  // A sleep wakes tens of microseconds late: the last stretch is waited out
  // awake, on the real clock, so that a byte due now leaves now, as a
  // device's UART sends it.
  using Clock = std::chrono::steady_clock;
  constexpr std::chrono::microseconds kAwake(120);
  const Clock::time_point until = Clock::now() + std::chrono::microseconds(us);
  if (std::chrono::microseconds(us) > kAwake) std::this_thread::sleep_until(until - kAwake);
  while (Clock::now() < until) {
  }
}

// --- Line ---------------------------------------------------------------------

Line::Line() {
  requestTimer.setSingleShot(true);
  pumpTimer_.setSingleShot(true);
  pumpTimer_.onTimeout = [this] { pump(); };
}

Line::~Line() = default;

void Line::dropReceived(qsizetype count) {
  count = std::min(count, rx.size());
  rx.remove(0, count);
  rxTimes.erase(rxTimes.begin(), rxTimes.begin() + count);
}

void Line::clearReceived() {
  rx.clear();
  rxTimes.clear();
  requestTimer.stop();
}

void Line::deviceBytes(const char* data, qint64 size) {
  if (size <= 0) return;
  const qint64 now = app::usecs();
  if (rx.isEmpty() && replyWrittenUs_ >= 0) timing.turnUs.push_back(now - replyWrittenUs_);
  replyWrittenUs_ = -1;
  rx.append(data, size);
  rxTimes.insert(rxTimes.end(), static_cast<std::size_t>(size), now);
  if (onDeviceBytes) onDeviceBytes(*this);
}

void Line::setBaudRate(int baud) {
  baud_ = std::max(0, baud);
  // What is still queued leaves at the new rate from now on.
  paceStart_ = app::usecs();
  paced_ = 0;
  if (!out_.isEmpty()) pump();
}

void Line::send(const QByteArray& bytes, qint64 wireStartUs) {
  if (bytes.isEmpty()) return;
  if (out_.isEmpty()) {
    // The line is free once the last byte sent has had its wire time.
    const qint64 now = app::usecs();
    const qint64 start = wireStartUs >= 0 ? std::min(now, wireStartUs) : now;
    const qint64 lineFree =
        baud_ > 0 ? paceStart_ + (paced_ * kBitsPerByte * kUsPerSecond + baud_ - 1) / baud_ : start;
    paceStart_ = std::max(start, lineFree);
    paced_ = 0;
  }
  out_.append(bytes);
  pump();
}

void Line::discardOutput() {
  out_.clear();
  pumpTimer_.stop();
}

void Line::pump() {
  if (baud_ > 0 && !out_.isEmpty()) {
    // The last queued byte due within two milliseconds: the timers count in
    // whole milliseconds and may wake late, which would send it late, so the
    // line waits for it here.
    const qint64 wait = queuedEnd() - app::usecs();
    if (wait > 0 && wait <= kSleepWithinUs) sleepOnLine(wait);
  }
  qint64 allowed = out_.size();
  const qint64 now = app::usecs();
  if (baud_ > 0 && allowed > 0) {
    // Byte k (from 0) is on the wire from k wire-times after paceStart_ to
    // k + 1 wire-times after it, and reaches the other end only then: no
    // byte leaves before its wire time ends.
    const qint64 done = now < paceStart_ ? 0 : (now - paceStart_) * baud_ / (kBitsPerByte * kUsPerSecond);
    allowed = std::min(allowed, done - paced_);
  }
  if (allowed > 0) {
    const qint64 end = baud_ > 0 ? queuedEnd() : now;
    const qint64 n = writeRaw(out_.constData(), allowed);
    if (n < 0) {
      out_.clear();  // the line is gone; what was queued is lost
    } else if (n > 0) {
      out_.remove(0, n);
      paced_ += n;
      if (out_.isEmpty()) {
        replyWrittenUs_ = app::usecs();
        ++timing.replies;
        timing.replyLateUs += std::max<qint64>(0, replyWrittenUs_ - end);
      }
    }
  }
  if (out_.isEmpty()) {
    pumpTimer_.stop();
    return;
  }
  // The next top-up comes just before the last queued byte's wire time
  // ends (the rest of the wait above), or sooner to keep a long reply
  // flowing; a byte the other end would not take is tried again then.
  qint64 waitMs = kPumpIntervalMs;
  if (baud_ > 0) waitMs = std::clamp<qint64>((queuedEnd() - now - kSleepWithinUs) / 1000 + 1, 1, kPumpIntervalMs);
  pumpTimer_.start(waitMs);
}

qint64 Line::queuedEnd() const {
  return paceStart_ + ((paced_ + out_.size()) * kBitsPerByte * kUsPerSecond + baud_ - 1) / baud_;
}

void Line::shutDown() {
  onDeviceBytes = nullptr;
  onConnected = nullptr;
  onDisconnected = nullptr;
  clearReceived();
  discardOutput();
}

// --- TcpLine ------------------------------------------------------------------

TcpLine::TcpLine(QTcpSocket* socket, std::function<void(TcpLine*)> closed)
    : socket_(socket), closed_(std::move(closed)) {
  // Replies go out as soon as they are written, not gathered by Nagle.
  socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

TcpLine::~TcpLine() {
  if (socket_) {
    QObject::disconnect(socket_, nullptr, nullptr, nullptr);
    socket_->abort();
    socket_->deleteLater();
  }
}

void TcpLine::start() {
  connected();
  QObject::connect(socket_, &QTcpSocket::readyRead, socket_, [this] {
    const QByteArray bytes = socket_->readAll();
    deviceBytes(bytes.constData(), bytes.size());
  });
  QObject::connect(socket_, &QTcpSocket::disconnected, socket_, [this] { close(); });
  if (socket_->bytesAvailable() > 0) {
    const QByteArray bytes = socket_->readAll();
    deviceBytes(bytes.constData(), bytes.size());
  }
}

void TcpLine::close() {
  if (!socket_) return;
  QTcpSocket* socket = std::exchange(socket_, nullptr);
  QObject::disconnect(socket, nullptr, nullptr, nullptr);
  socket->flush();
  socket->abort();
  // Possibly inside one of the socket's own signals: delete it later.
  socket->deleteLater();
  disconnected();
  auto closed = std::exchange(closed_, nullptr);
  if (closed) closed(this);
}

void TcpLine::shutDown() {
  Line::shutDown();
  closed_ = nullptr;
}

qint64 TcpLine::writeRaw(const char* data, qint64 size) {
  if (!socket_) return -1;
  return socket_->write(data, size);
}

// --- PtyLine ------------------------------------------------------------------

PtyLine::PtyLine() {
  slavePoll_.setInterval(kSlavePollMs);
  slavePoll_.onTimeout = [this] { pollSlave(); };
}

PtyLine::~PtyLine() {
  notifier_.reset();
  if (master_ >= 0) ::close(master_);
}

bool PtyLine::open() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) return false;
  char name[128];
  if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, name, sizeof name) != 0) {
    ::close(master_);
    master_ = -1;
    return false;
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Raw mode on the slave: every byte passes unchanged, nothing is echoed or
  // translated. The slave is not kept open: the program's close must reach
  // the master as a hang-up.
  const int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (slave < 0) {
    ::close(master_);
    master_ = -1;
    return false;
  }
  termios t{};
  if (tcgetattr(slave, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
  }
  ::close(slave);
  slavePath_ = QString::fromLocal8Bit(name);

  notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readable(); });
  // Nobody holds the slave now: wait for the program to open it.
  notifier_->setEnabled(false);
  slaveClosed_ = true;
  slavePoll_.start();
  return true;
}

void PtyLine::readable() {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n > 0) {
      bytesIn(buf, n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // End of file or EIO: the program closed the slave. The master now
    // reports this on every poll, so stop listening and check on a timer.
    slaveClosed_ = true;
    notifier_->setEnabled(false);
    tcflush(master_, TCIOFLUSH);  // nothing of this session for the next opener
    discardOutput();
    disconnected();
    hungUp();
    slavePoll_.start();
    return;
  }
}

void PtyLine::pollSlave() {
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, 0) < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return;
  slavePoll_.stop();
  slaveClosed_ = false;
  connected();
  notifier_->setEnabled(true);
  if (p.revents & POLLIN) readable();
}

void PtyLine::hungUp() { clearReceived(); }

qint64 PtyLine::writeRaw(const char* data, qint64 size) {
  // Nobody listens while the slave is closed: the bytes are lost, as on a
  // wire without a receiver (a pseudo-terminal would keep them for the next opener).
  if (master_ < 0) return -1;
  if (slaveClosed_) return size;
  const ssize_t n = ::write(master_, data, static_cast<size_t>(size));
  if (n >= 0) return n;
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
  return -1;
}

void PtyLine::shutDown() {
  Line::shutDown();
  slavePoll_.stop();
  if (notifier_) notifier_->setEnabled(false);
}

// --- ModemLine ----------------------------------------------------------------

ModemLine::ModemLine(ModemBehaviour& behaviour, QList<QByteArray>& commands)
    : behaviour_(behaviour), commands_(commands) {
  dialTimer_.setSingleShot(true);
  dialTimer_.onTimeout = [this] { dialResult(); };
}

void ModemLine::bytesIn(const char* data, qint64 size) {
  QByteArray echo;
  for (qint64 i = 0; i < size; ++i) {
    if (state_ == State::Data) {
      send(echo);
      deviceBytes(data + i, size - i);
      return;
    }
    if (state_ == State::Dialling) continue;  // nothing is taken while the modem dials
    const char c = data[i];
    if (behaviour_.respond && behaviour_.echo) echo.append(c);
    if (c == '\r') {
      send(std::exchange(echo, {}));
      commandLine(std::exchange(line_, {}));
    } else if (c != '\n' && line_.size() < kMaxCommandLine) {
      line_.append(c);
    }
  }
  send(echo);
}

void ModemLine::commandLine(const QByteArray& line) {
  commands_.append(line);
  if (!behaviour_.respond) return;
  const QByteArray cmd = line.trimmed().toUpper();
  if (!cmd.startsWith("AT")) return;  // not a command: a modem ignores it

  QByteArray answer;
  qsizetype i = 2;
  while (i < cmd.size()) {
    const char c = cmd[i++];
    if (c == 'D') {
      // The rest of the line is the number; the result comes when the call is placed.
      send(answer);
      state_ = State::Dialling;
      dialTimer_.start(std::max(0, behaviour_.dialDelayMs));
      return;
    }
    if (c == 'E') {
      behaviour_.echo = commandNumber(cmd, i) != 0;
    } else if (c == 'S') {
      const int reg = commandNumber(cmd, i);
      if (i < cmd.size() && cmd[i] == '?') {
        ++i;
        const int value = reg == 7 ? std::clamp(behaviour_.s7, 0, 255) : 0;
        answer += "\r\n" + QByteArray::number(value).rightJustified(3, '0') + "\r\n";
      } else if (i < cmd.size() && cmd[i] == '=') {
        ++i;
        const int value = commandNumber(cmd, i);
        if (reg == 7) behaviour_.s7 = std::min(value, 255);
      }
    } else {
      // Any other command (with an extended prefix such as & or \) and its value is accepted.
      if ((c == '&' || c == '\\' || c == '%' || c == '+') && i < cmd.size()) ++i;
      commandNumber(cmd, i);
    }
  }
  send(answer + "\r\nOK\r\n");
}

void ModemLine::dialResult() {
  if (state_ != State::Dialling) return;
  switch (behaviour_.dial) {
    case DialOutcome::Connect:
      clearReceived();
      newSession();
      state_ = State::Data;
      send("\r\n" + behaviour_.connectText + "\r\n");
      return;
    case DialOutcome::NoCarrier:
      state_ = State::Command;
      send("\r\nNO CARRIER\r\n");
      return;
    case DialOutcome::Busy:
      state_ = State::Command;
      send("\r\nBUSY\r\n");
      return;
    case DialOutcome::NoAnswer:
      state_ = State::Command;
      send("\r\nNO ANSWER\r\n");
      return;
  }
}

void ModemLine::toCommandMode() {
  state_ = State::Command;
  dialTimer_.stop();
  line_.clear();
  clearReceived();
  discardOutput();
  newSession();
}

void ModemLine::dropCall() {
  if (state_ == State::Command) return;
  toCommandMode();
  send("\r\nNO CARRIER\r\n");
}

void ModemLine::hungUp() {
  // Closing the port drops DTR: the modem hangs up and forgets the call.
  PtyLine::hungUp();
  toCommandMode();
}

void ModemLine::shutDown() {
  PtyLine::shutDown();
  dialTimer_.stop();
}

}  // namespace kivsim::detail
