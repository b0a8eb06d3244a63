// The device simulator: finds the request frames addressed to the device in
// what each line receives, answers them from the reply table, and applies the
// injected faults to the answers, in order.
#include "kiv_sim.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtDebug>
#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "app/clock.h"
#include "app/timer.h"
#include "link/crc16.h"
#include "link/frame.h"
#include "runtime/error.h"
#include "sim_link.h"
#include "sim_memory_link.h"

namespace kivsim {

using detail::Line;
using detail::MemoryLine;
using detail::ModemLine;
using detail::PtyLine;
using detail::TcpLine;

namespace {

constexpr int kBitsPerByte = 10;
constexpr qint64 kUsPerSecond = 1000000;
// A wait for a request's last byte this short is slept out: the event
// loop's timers count in whole milliseconds and can wake a millisecond or
// more late, which a short reply would carry into its end.
constexpr qint64 kSleepWithinUs = 2000;
constexpr int kOversizeDataLength = 255;  // the largest length byte: a 263-byte frame

// The foreign bytes sent by StrayBytes and TrailingBytes when the fault names
// none. None of them may equal the program's address (the first byte of a
// reply), so that no position inside them can pass for the reply's start.
QByteArray defaultForeignBytes(std::uint8_t programAddress) {
  QByteArray bytes = QByteArray::fromHex("0011223344");
  for (char& b : bytes) {
    if (static_cast<std::uint8_t>(b) == programAddress) b = static_cast<char>(b ^ 0x80);
  }
  return bytes;
}

}  // namespace

struct Simulator::Impl {
  struct Answer {
    enum class Kind { Data, Handler, Error } kind = Kind::Data;
    QByteArray data;
    std::function<QByteArray(const QByteArray&)> handler;
    int code = 0;
  };

  std::uint8_t address;
  std::uint8_t group;
  std::map<std::uint8_t, Answer> answers;
  std::deque<Fault> faults;
  Simulator::FaultChooser faultChooser;
  Simulator::PassThrough passThrough;
  int replyDelayMs = 0;
  int requestsBeforeDrop = -1;  // below 0: the line never drops
  int baud = 0;
  int onlyAtLineRate = 0;
  QList<QByteArray> requests;
  qint64 replyBytes = 0;  // bytes of the replies sent whole since the requests were last cleared
  ModemBehaviour modem;
  QList<QByteArray> modemCommands;
  std::unique_ptr<QTcpServer> server;
  std::vector<std::shared_ptr<Line>> lines;
  int connectionsAccepted = 0;
  int connectionsEnded = 0;

  Impl(std::uint8_t a, std::uint8_t g) : address(a), group(g) {}

  ~Impl() {
    for (auto& line : lines) line->shutDown();
    lines.clear();
    server.reset();
  }

  void attach(const std::shared_ptr<Line>& line) {
    line->setBaudRate(baud);
    line->onDeviceBytes = [this](Line& l) { parse(l); };
    line->onConnected = [this] { ++connectionsAccepted; };
    line->onDisconnected = [this] { ++connectionsEnded; };
    std::weak_ptr<Line> weak = line;
    line->requestTimer.onTimeout = [this, weak] {
      if (auto l = weak.lock()) parse(*l);
    };
    lines.push_back(line);
  }

  // Takes a line out of service. It is released from the event loop: this
  // may run inside one of the line's own events.
  void retire(Line* line) {
    auto it = std::find_if(lines.begin(), lines.end(), [line](const auto& l) { return l.get() == line; });
    if (it == lines.end()) return;
    std::shared_ptr<Line> keep = *it;
    lines.erase(it);
    keep->shutDown();
    if (QCoreApplication::instance()) {
      QMetaObject::invokeMethod(QCoreApplication::instance(), [keep] {}, Qt::QueuedConnection);
    }
  }

  template <class T>
  std::vector<T*> linesOf() const {
    std::vector<T*> out;
    for (const auto& l : lines) {
      if (auto* t = dynamic_cast<T*>(l.get())) out.push_back(t);
    }
    return out;
  }

  // Takes every complete request at the start of the line's bytes. A byte that
  // cannot start a request for this device (another device's frame, a bad
  // CRC, noise) is dropped and the search goes on from the next one; an
  // incomplete frame waits for the rest.
  void parse(Line& line) {
    const std::shared_ptr<Line> keep = line.shared_from_this();  // a line drop may retire it
    while (line.rx.size() >= 1) {
      const auto* rx = reinterpret_cast<const std::uint8_t*>(line.rx.constData());
      const qsizetype have = line.rx.size();
      const bool own = rx[frame::kPosDestAddress] == address &&
                       (have <= frame::kPosDestGroup || rx[frame::kPosDestGroup] == group);
      const bool passed = !own && passThrough.passes &&
                          passThrough.passes(rx[frame::kPosDestAddress],
                                             have <= frame::kPosDestGroup ? -1 : int(rx[frame::kPosDestGroup]));
      bool candidate = (own || passed) &&
                       (have <= frame::kPosDataLength || rx[frame::kPosDataLength] <= frame::kMaxDataLength);
      if (!candidate) {
        line.dropReceived(1);
        continue;
      }
      if (have <= frame::kPosDataLength) return;
      const qsizetype length = rx[frame::kPosDataLength] + frame::kOverhead;
      if (have < length) return;
      const QByteArray request = line.rx.left(length);
      if (KivReadWriteSupport::crc16(request) != 0) {
        line.dropReceived(1);
        continue;
      }
      qint64 arrived = -1;
      if (baud > 0) {
        // On a slow line the request has arrived one wire time after its first byte.
        arrived = line.rxTimes.front() + (length * kBitsPerByte * kUsPerSecond + baud - 1) / baud;
        const qint64 now = app::usecs();
        if (now < arrived) {
          // The timer wakes before the last stretch of the wait, which is
          // slept out here.
          const qint64 wait = arrived - now;
          if (app::isFastForward()) {
            line.requestTimer.start((wait + 999) / 1000);
            return;
          }
          if (wait > kSleepWithinUs) {
            line.requestTimer.start((wait - kSleepWithinUs) / 1000 + 1);
            return;
          }
          detail::sleepOnLine(wait);
        }
      }
      line.dropReceived(length);
      // At a wrong rate the device never made out a request.
      if (onlyAtLineRate > 0) {
        const int rate = line.lineRate();
        if (rate >= 0 && rate != onlyAtLineRate) continue;
      }
      answer(line, request, arrived);
    }
  }

  QByteArray replyData(std::uint8_t opcode, const QByteArray& requestData, int* errorCode) {
    auto it = answers.find(opcode);
    if (it == answers.end()) return {};
    const Answer& a = it->second;
    switch (a.kind) {
      case Answer::Kind::Data:
        return a.data;
      case Answer::Kind::Error:
        *errorCode = a.code;
        return {};
      case Answer::Kind::Handler: {
        QByteArray data;
        try {
          data = a.handler ? a.handler(requestData) : QByteArray();
        } catch (const ErrorAnswer& refusal) {
          *errorCode = refusal.code & 0xFF;
          return {};
        }
        if (data.size() > frame::kMaxDataLength) {
          qWarning("kivsim: reply of opcode %d cut to %d data bytes", opcode, frame::kMaxDataLength);
          data.truncate(frame::kMaxDataLength);
        }
        return data;
      }
    }
    return {};
  }

  // `arrivedUs`: when the request's last byte was on the line (-1: at once).
  void answer(Line& line, const QByteArray& request, qint64 arrivedUs = -1) {
    requests.append(request);
    if (requestsBeforeDrop == 0) {
      line.drop();
      return;
    }
    if (requestsBeforeDrop > 0) --requestsBeforeDrop;
    const auto* rq = reinterpret_cast<const std::uint8_t*>(request.constData());
    const std::uint8_t opcode = rq[frame::kPosOpcode];
    const QByteArray requestData = request.mid(frame::kPosData, rq[frame::kPosDataLength]);
    const std::uint8_t to = rq[frame::kPosDestAddress];
    const std::uint8_t toGroup = rq[frame::kPosDestGroup];
    if ((to != address || toGroup != group) && passThrough.answer) {
      // A device behind this one answers from its own address.
      std::optional<QByteArray> data;
      std::uint8_t replyOpcode = opcode;
      try {
        data = passThrough.answer(to, toGroup, opcode, requestData);
      } catch (const ErrorAnswer& refusal) {
        replyOpcode = frame::kErrorOpcode;
        data = QByteArray(1, static_cast<char>(refusal.code & 0xFF));
      }
      if (!data) return;
      const QByteArray reply =
          frame::build(rq[frame::kPosSrcAddress], rq[frame::kPosSrcGroup], to, toGroup, replyOpcode, *data);
      replyBytes += reply.size();
      line.send(reply, arrivedUs);
      return;
    }

    std::optional<Fault> fault;
    if (!faults.empty()) {
      fault = faults.front();
      faults.pop_front();
    } else if (faultChooser) {
      fault = faultChooser(opcode, requestData);
    }
    if (!fault && replyDelayMs > 0) fault = Fault{FaultKind::LateReply, 0, replyDelayMs};

    int errorCode = -1;
    // A request the device refuses is not carried out: its handler does not run.
    const bool refused = fault && fault->kind == FaultKind::ErrorReply;
    QByteArray data = refused ? QByteArray() : replyData(opcode, requestData, &errorCode);
    if (refused) errorCode = fault->errorCode;
    std::uint8_t replyOpcode = opcode;
    if (errorCode >= 0) {
      replyOpcode = frame::kErrorOpcode;
      data = QByteArray(1, static_cast<char>(errorCode & 0xFF));
    }
    if (fault && fault->kind == FaultKind::OversizeReply) {
      data = data.leftJustified(kOversizeDataLength, '\0', true);
    }
    // The reply goes back to the request's source, from this device.
    QByteArray reply = frame::build(rq[frame::kPosSrcAddress], rq[frame::kPosSrcGroup], address, group,
                                    replyOpcode, data);

    const auto foreign = [&] {
      return fault->bytes.isEmpty() ? defaultForeignBytes(rq[frame::kPosSrcAddress]) : fault->bytes;
    };
    if (!fault) {
      replyBytes += reply.size();
      line.send(reply, arrivedUs);
      return;
    }
    switch (fault->kind) {
      case FaultKind::NoReply:
        return;
      case FaultKind::BadCrc:
        reply[reply.size() - 2] = static_cast<char>(reply[reply.size() - 2] ^ 0xFF);
        reply[reply.size() - 1] = static_cast<char>(reply[reply.size() - 1] ^ 0xFF);
        line.send(reply);
        return;
      case FaultKind::StrayBytes:
        line.send(foreign() + reply);
        return;
      case FaultKind::ShortReply:
        // The header promises every data byte; half of them come, the CRC never.
        line.send(reply.left(frame::kHeaderSize + data.size() / 2));
        return;
      case FaultKind::OversizeReply:
      case FaultKind::ErrorReply:
        line.send(reply);
        return;
      case FaultKind::LateReply: {
        std::weak_ptr<Line> weak = line.shared_from_this();
        const quint64 session = line.session();
        app::singleShot(std::max(0, fault->delayMs), [weak, session, reply] {
          auto l = weak.lock();
          if (l && l->session() == session) l->send(reply);
        });
        return;
      }
      case FaultKind::TrailingBytes:
        line.send(reply + foreign());
        return;
      case FaultKind::LineDrop:
        line.drop();
        return;
    }
  }
};

Simulator::Simulator(std::uint8_t address, std::uint8_t group) : d(std::make_unique<Impl>(address, group)) {}

Simulator::~Simulator() = default;

std::uint8_t Simulator::address() const { return d->address; }
std::uint8_t Simulator::group() const { return d->group; }

void Simulator::setReply(std::uint8_t opcode, const QByteArray& data) {
  if (data.size() > frame::kMaxDataLength) {
    throw rt::Error(rt::kInvalidArgument,
                    QStringLiteral("A reply holds at most %1 data bytes.").arg(frame::kMaxDataLength));
  }
  Impl::Answer a;
  a.kind = Impl::Answer::Kind::Data;
  a.data = data;
  d->answers[opcode] = a;
}

void Simulator::setHandler(std::uint8_t opcode, std::function<QByteArray(const QByteArray&)> handler) {
  Impl::Answer a;
  a.kind = Impl::Answer::Kind::Handler;
  a.handler = std::move(handler);
  d->answers[opcode] = a;
}

void Simulator::setErrorReply(std::uint8_t opcode, int code) {
  Impl::Answer a;
  a.kind = Impl::Answer::Kind::Error;
  a.code = code & 0xFF;
  d->answers[opcode] = a;
}

void Simulator::clearReplies() { d->answers.clear(); }

void Simulator::injectFault(const Fault& fault, int count) {
  for (int i = 0; i < count; ++i) d->faults.push_back(fault);
}

void Simulator::clearFaults() { d->faults.clear(); }

void Simulator::setPassThrough(PassThrough passThrough) { d->passThrough = std::move(passThrough); }

void Simulator::setFaultChooser(FaultChooser chooser) { d->faultChooser = std::move(chooser); }
Simulator::FaultChooser Simulator::faultChooser() const { return d->faultChooser; }

void Simulator::setReplyDelay(int ms) { d->replyDelayMs = std::max(0, ms); }

void Simulator::dropLineAfter(int requests) { d->requestsBeforeDrop = std::max(-1, requests); }

void Simulator::setBaudRate(int baud) {
  d->baud = std::max(0, baud);
  for (auto& line : d->lines) line->setBaudRate(d->baud);
}

void Simulator::answerOnlyAtLineRate(int baud) { d->onlyAtLineRate = std::max(0, baud); }

quint16 Simulator::listenTcp(quint16 port) {
  if (d->server && d->server->isListening()) return d->server->serverPort();
  d->server = std::make_unique<QTcpServer>();
  QTcpServer* server = d->server.get();
  QObject::connect(server, &QTcpServer::newConnection, server, [this, server] {
    while (QTcpSocket* socket = server->nextPendingConnection()) {
      auto line = std::make_shared<TcpLine>(socket, [this](TcpLine* l) { d->retire(l); });
      d->attach(line);
      line->start();
    }
  });
  if (!server->listen(QHostAddress::LocalHost, port)) {
    d->server.reset();
    return 0;
  }
  return server->serverPort();
}

std::unique_ptr<comm::Transport> Simulator::connectInMemory() {
  auto line = std::make_shared<MemoryLine>([this](MemoryLine* l) { d->retire(l); });
  d->attach(line);
  return line->makeTransport();
}

void Simulator::disconnectTcpClients() {
  for (TcpLine* line : d->linesOf<TcpLine>()) line->close();
}

QString Simulator::openPty() {
  auto line = std::make_shared<PtyLine>();
  if (!line->open()) return {};
  d->attach(line);
  return line->slavePath();
}

QString Simulator::openModemPty(const ModemBehaviour& behaviour) {
  d->modem = behaviour;
  auto line = std::make_shared<ModemLine>(d->modem, d->modemCommands);
  if (!line->open()) return {};
  d->attach(line);
  return line->slavePath();
}

ModemBehaviour& Simulator::modem() { return d->modem; }

void Simulator::dropModemCall() {
  for (ModemLine* line : d->linesOf<ModemLine>()) line->dropCall();
}

bool Simulator::modemInDataMode() const {
  const auto modems = d->linesOf<ModemLine>();
  return std::any_of(modems.begin(), modems.end(), [](ModemLine* m) { return m->inDataMode(); });
}

QList<QByteArray> Simulator::modemCommands() const { return d->modemCommands; }

int Simulator::connectionsAccepted() const { return d->connectionsAccepted; }

int Simulator::connectionsEnded() const { return d->connectionsEnded; }

QList<QByteArray> Simulator::requests() const { return d->requests; }
int Simulator::requestCount() const { return static_cast<int>(d->requests.size()); }
void Simulator::clearRequests() {
  d->requests.clear();
  d->replyBytes = 0;
  for (const auto& line : d->lines) line->timing = {};
}

Simulator::LinkTiming Simulator::linkTiming() const {
  LinkTiming sum;
  for (const auto& line : d->lines) {
    sum.turnUs.insert(sum.turnUs.end(), line->timing.turnUs.begin(), line->timing.turnUs.end());
    sum.replies += line->timing.replies;
    sum.replyLateUs += line->timing.replyLateUs;
  }
  return sum;
}

qint64 Simulator::replyBytes() const { return d->replyBytes; }

}  // namespace kivsim
