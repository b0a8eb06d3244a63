// A pseudo-terminal pair for tests: the program opens the slave path as a
// serial port, the test reads and writes the master end.
#pragma once

#include <QByteArray>
#include <QString>

class PtyPair {
 public:
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ok() const { return master_ >= 0; }
  const QString& slavePath() const { return slavePath_; }
  // Writes bytes to the master end (they arrive at the serial port).
  void write(const QByteArray& bytes);
  // Everything the serial port wrote so far, waiting up to `waitMs` real
  // milliseconds (yielding) for at least `atLeast` bytes.
  QByteArray read(int atLeast = 0, int waitMs = 2000);

 private:
  int master_ = -1;
  int keepSlave_ = -1;  // keeps the slave side alive so the master never hangs up
  QString slavePath_;
};
