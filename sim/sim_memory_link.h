// The in-memory line: the program's transport and the device's line joined
// with no socket or terminal between them. Bytes written by either end reach
// the other through the event loop (a posted call each way), as the real
// transports deliver them, so the program's exchange runs exactly as on any
// link, only without the operating system's round trip: the fuzz targets
// drive the reply path thousands of times a second this way.
#pragma once

#include <functional>
#include <memory>

#include "comm/transport.h"
#include "sim_link.h"

namespace kivsim::detail {

class MemoryTransport;

class MemoryLine : public Line {
 public:
  // `closed` is called once when the line ends, either end closing it.
  explicit MemoryLine(std::function<void(MemoryLine*)> closed);
  ~MemoryLine() override;

  // The program's transport for this line (made once, by the simulator).
  std::unique_ptr<comm::Transport> makeTransport();
  // The device drops the line: the program sees its peer go.
  void drop() override;
  void shutDown() override;

  // Called by the transport.
  void fromProgram(const QByteArray& bytes) { deviceBytes(bytes.constData(), bytes.size()); }
  void programClosed();

 protected:
  qint64 writeRaw(const char* data, qint64 size) override;

 private:
  friend class MemoryTransport;
  void end();

  MemoryTransport* transport_ = nullptr;  // cleared when the transport goes
  std::function<void(MemoryLine*)> closed_;
};

}  // namespace kivsim::detail
