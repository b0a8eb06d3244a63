// The in-memory line and the program's transport over it.
#include "sim_memory_link.h"

#include <QCoreApplication>
#include <QObject>
#include <utility>

#include "runtime/error.h"

namespace kivsim::detail {

// The program's end: a comm::Transport of kind TCP/IP (no line delays, a
// connect that completes at once, a peer that can go away).
class MemoryTransport final : public comm::Transport {
 public:
  explicit MemoryTransport(std::weak_ptr<MemoryLine> line) : line_(std::move(line)) {}

  ~MemoryTransport() override {
    context_.reset();  // drops every call still posted to this end
    if (auto line = line_.lock()) {
      line->transport_ = nullptr;
      line->programClosed();
    }
  }

  comm::DeviceKind kind() const override { return comm::DeviceKind::TcpIp; }

  void open() override {
    if (line_.expired()) throw rt::Error(rt::kInvalidArgument, QStringLiteral("The simulated line is gone."));
    open_ = true;
    post([this] {
      if (open_ && events.tcpConnected) events.tcpConnected();
    });
  }

  // Closing ends the line, as closing a socket ends the device's connection.
  void close() override {
    if (auto line = line_.lock()) {
      line_.reset();
      line->transport_ = nullptr;
      line->programClosed();
    }
    if (!open_) return;
    open_ = false;
    if (events.portClosed) {
      const auto handler = events.portClosed;
      handler();
    }
  }

  bool isOpen() const override { return open_; }

  void write(const QByteArray& bytes) override {
    if (!open_) throw rt::Error(rt::kInvalidArgument, QStringLiteral("The port is not open."));
    if (bytes.isEmpty()) return;
    const std::weak_ptr<MemoryLine> weak = line_;
    // To the device through the event loop, as a socket would deliver them.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak, bytes] {
          if (auto line = weak.lock()) line->fromProgram(bytes);
        },
        Qt::QueuedConnection);
  }

  qint64 bytesToWrite() const override { return 0; }
  void flushReceive() override {}
  void flushTransmit() override {}

  // The device's line is being destroyed.
  void lineGone() { line_.reset(); }

  // From the device's line.
  void deliver(const QByteArray& bytes) {
    post([this, bytes] {
      if (open_ && events.dataReceived) {
        const auto handler = events.dataReceived;
        handler(bytes);
      }
    });
  }
  void peerGone() {
    post([this] {
      if (!open_) return;
      open_ = false;
      if (events.tcpDisconnected) {
        const auto handler = events.tcpDisconnected;
        handler();
      }
    });
  }

 private:
  template <class F>
  void post(F f) {
    QMetaObject::invokeMethod(context_.get(), std::move(f), Qt::QueuedConnection);
  }

  std::weak_ptr<MemoryLine> line_;
  std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
  bool open_ = false;
};

MemoryLine::MemoryLine(std::function<void(MemoryLine*)> closed) : closed_(std::move(closed)) {}

MemoryLine::~MemoryLine() {
  if (transport_) transport_->lineGone();
}

std::unique_ptr<comm::Transport> MemoryLine::makeTransport() {
  auto t = std::make_unique<MemoryTransport>(std::static_pointer_cast<MemoryLine>(shared_from_this()));
  transport_ = t.get();
  return t;
}

qint64 MemoryLine::writeRaw(const char* data, qint64 size) {
  if (!transport_) return -1;
  transport_->deliver(QByteArray(data, static_cast<qsizetype>(size)));
  return size;
}

void MemoryLine::drop() {
  if (transport_) transport_->peerGone();
  end();
}

void MemoryLine::programClosed() { end(); }

void MemoryLine::shutDown() {
  Line::shutDown();
  closed_ = nullptr;
  if (transport_) transport_->peerGone();
}

void MemoryLine::end() {
  auto closed = std::exchange(closed_, nullptr);
  if (closed) closed(this);
}

}  // namespace kivsim::detail
