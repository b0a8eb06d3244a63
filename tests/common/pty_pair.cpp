// Pseudo-terminal pair in raw mode.
#include "pty_pair.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

// Opens the master end that write() and read() use and puts the slave in raw mode, so bytes pass
// without echo or line editing.
PtyPair::PtyPair() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) return;
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
    ::close(master_);
    master_ = -1;
    return;
  }
  slavePath_ = QString::fromLocal8Bit(ptsname(master_));
  // Held open for the object's life, so the master sees no hang-up when another user of the slave
  // closes it.
  keepSlave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
  termios t{};
  if (keepSlave_ >= 0 && tcgetattr(keepSlave_, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(keepSlave_, TCSANOW, &t);
  }
  // Non-blocking, so the inner loop of read() ends once the buffer is drained.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() {
  if (keepSlave_ >= 0) ::close(keepSlave_);
  if (master_ >= 0) ::close(master_);
}

void PtyPair::write(const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(master_, bytes.constData() + done, bytes.size() - done);
    // After 4 of 10 bytes, the next pass sends the remaining 6.
    if (n > 0) done += n;
    else QThread::usleep(100);
  }
}

QByteArray PtyPair::read(int atLeast, int waitMs) {
  QByteArray out;
  QElapsedTimer t;
  t.start();
  for (;;) {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(master_, buf, sizeof buf)) > 0) out.append(buf, n);
    // On timeout the result may be shorter than atLeast; it may also be longer.
    if (out.size() >= atLeast || t.elapsed() >= waitMs) break;
    QCoreApplication::processEvents();
    pollfd p{master_, POLLIN, 0};
    ::poll(&p, 1, 5);
  }
  return out;
}
