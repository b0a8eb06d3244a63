// kivsim: runs the device simulator as a program, for trying the program by
// hand and for benchmarks. It holds a device of the chosen type that answers
// the configuration, I/O position, login and log requests, device memory
// and the firmware update's flash blocks,
// files and transaction history, history point tags, event log entries, the
// keypad display and the FSTs, and restarts on a warm start; listens on TCP
// loopback, on a pseudo-terminal (a serial line) and on a second one with an
// AT modem in front, says where on standard output, and runs until
// interrupted (SIGINT or SIGTERM). On request it plays a device that scripts
// must cope with: a point type with fewer parameters than the dictionary,
// operators it checks at the login, a line that drops halfway, a session key
// refused or damaged, whole-point reads whose count runs past the reply.
#include <QCommandLineParser>
#include <algorithm>
#include <QCoreApplication>
#include <climits>
#include <QSocketNotifier>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <optional>

#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_displays.h"
#include "sim_keypad_personas.h"
#include "sim_old_style_displays.h"
#include "sim_event_entries.h"
#include "sim_files.h"
#include "sim_firmware.h"
#include "sim_module_boot.h"
#include "sim_fst.h"
#include "sim_fst_registers.h"
#include "sim_history_points.h"
#include "sim_history_tags.h"
#include "sim_live_values.h"
#include "sim_memory.h"
#include "sim_user_programs_small.h"
#include "sim_settings_points.h"
#include "sim_calibration.h"
#include "sim_data_logger.h"
#include "sim_data_logger_files.h"
#include "sim_refusals.h"
#include "sim_rtunet_netcfg.h"
#include "sim_rtunet_remotes.h"
#include "sim_input_calibration.h"
#include "sim_clock.h"
#include "sim_monitor.h"
#include "sim_points.h"
#include "sim_program_site.h"
#include "sim_discrete.h"
#include "sim_inputs960.h"
#include "sim_log_records.h"
#include "sim_personas.h"
#include "sim_wihart.h"
#include "sim_segment_flash.h"
#include "sim_history_logs.h"
#include "sim_history_520.h"
#include "sim_history_view.h"
#include "sim_cfx.h"
#include "sim_rtd.h"
#include "sim_user_programs.h"
#include "sim_pid.h"
#include "sim_user_data.h"
#include "runtime/date_time.h"
#include "runtime/error.h"
#include "sim_rtunet.h"
#include "device/device_opcodes.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Carries a signal from the handler to the event loop: main watches the read end [0], onSignal
// writes to [1]. Both stay -1 until main has made the pipe, and main installs the handlers only
// after that.
int gSignalPipe[2] = {-1, -1};

// Only async-signal-safe work here: the event loop reads the pipe and quits.
void onSignal(int) {
  // The byte's value means nothing; its arrival is what makes the read end readable. The result of
  // the write can be ignored, because a write that fails on a full pipe still leaves earlier bytes
  // there to wake the loop.
  const char b = 1;
  [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[1], &b, 1);
}

// A number option within [lo, hi]; false when the text is no such number.
bool numberOption(const QCommandLineParser& parser, const QString& name, int lo, int hi, int* value) {
  // An option that was not given leaves *value as the caller set it, so the caller's starting
  // value is the default. A caller that must tell "not given" from 0 starts at -1.
  if (!parser.isSet(name)) return true;
  bool ok = false;
  const int v = parser.value(name).toInt(&ok);
  // toInt yields 0 with ok false for text that is no number or does not fit an int, so ok has to
  // be tested beside the range. With hi 255, "256" is refused and "255" taken.
  if (!ok || v < lo || v > hi) {
    std::fprintf(stderr, "kivsim: --%s must be a number from %d to %d\n", qPrintable(name), lo, hi);
    return false;
  }
  *value = v;
  // True means "go on", also for an absent option, which lets main chain the calls with || and
  // stop at the first bad one.
  return true;
}

// Each write the device takes, as one line on `out`: a list write
// (opcode 181) as "list" and its rows' point type, point (from 1) and
// parameter; a whole-point write (166) as "point" with its point and the
// parameters it carries.
void logWrites(kivsim::Device& device, const kivsim::PointStore& points, QTextStream& out) {
  // The byte at i as 0 to 255, or -1 past the end, so a request that is too short is logged with
  // -1 instead of being read out of bounds. The cast through uint8_t keeps a byte such as 0xF0 at
  // 240 where a signed char would give -16.
  const auto at = [](const QByteArray& d, qsizetype i) { return i < d.size() ? static_cast<int>(static_cast<std::uint8_t>(d[i])) : -1; };
  // Each block below takes the handler in place, and sets a new one that prints and then calls the
  // old one with the same data, so the answer does not change. A handler set after this would
  // replace the logging one. An opcode without a handler is left without one. points and out are
  // held by reference and must stay alive while requests are answered.
  const kivsim::Device::Handler list = device.handler(opcode::kWriteList);
  if (list)
    device.setHandler(
        opcode::kWriteList,
        [list, &points, &out, at](const QByteArray& data) {
          // Byte 0 counts the rows. A row is point type, point (from 0), parameter and then the
          // value, whose length the message does not give; it has to be looked up in points to
          // find the next row. A first row at 1 with a 4-byte value puts the second at 1 + 3 + 4 =
          // 8.
          QStringList rows;
          qsizetype pos = 1;
          // Both limits are needed: the count may promise more rows than the data holds, and the
          // data may hold more than the count. Empty data makes the count -1, so no row is read.
          for (int k = 0; k < at(data, 0) && pos + 3 <= data.size(); ++k) {
            rows << QStringLiteral("%1.%2.%3").arg(at(data, pos)).arg(at(data, pos + 1) + 1).arg(at(data, pos + 2));
            const kivsim::ParameterDef* def = points.parameter(at(data, pos), at(data, pos + 2));
            // Without a definition the value's length is unknown and later rows cannot be found.
            // The row itself is already in the list, and the whole request still goes on to the
            // old handler.
            if (!def) break;
            pos += 3 + def->length;
          }
          // Printed and flushed before the old handler runs, so a reader of a piped output sees
          // the line at once, and lines stand in the order the requests came in.
          out << "kivsim: list " << rows.join(QLatin1Char(' ')) << '\n';
          out.flush();
          return list(data);
        },
        kivsim::Access::Write);
  const kivsim::Device::Handler module = device.handler(opcode::kModuleMessage);
  if (module)
    device.setHandler(opcode::kModuleMessage, [module, &out](const QByteArray& data) {
      // Only module messages that identify a radio are printed; all others pass through without a
      // line.
      if (const std::optional<quint32> radio = kivsim::identifyRequestRadio(data)) {
        out << "kivsim: identify " << *radio << '\n';
        out.flush();
      }
      return module(data);
    });
  // The requests the access point passes to a device of its radio network.
  const kivsim::Device::Handler network = device.handler(opcode::kNetworkDevice);
  // The opcode alone is not enough: the wrapper is set only where the device has a radio network,
  // as only then do bytes 1 and 2 get printed as a network device and the opcode meant for it.
  if (network && kivsim::rtunetRemotes(device))
    device.setHandler(opcode::kNetworkDevice, [network, &out, at](const QByteArray& data) {
      out << "kivsim: network device " << at(data, 1) << " opcode " << at(data, 2) << '\n';
      out.flush();
      return network(data);
    });
  const kivsim::Device::Handler point = device.handler(opcode::kWritePoint);
  if (point)
    device.setHandler(
        opcode::kWritePoint,
        [point, &out, at](const QByteArray& data) {
          // The request starts with point type, point (from 0), number of parameters and first
          // parameter. Data starting 5, 0, 3, 2 prints "point 5.1, 3 parameters from 2". The point
          // is printed from 1, as in the list lines.
          out << "kivsim: point " << at(data, 0) << '.' << at(data, 1) + 1 << ", " << at(data, 2)
              << " parameters from " << at(data, 3) << '\n';
          out.flush();
          return point(data);
        },
        kivsim::Access::Write);
}

}  // namespace

// Works in a fixed order: check the options, set up the signal pipe, build the device, lay the
// requested faults over it, and only then open the lines, so that the first client already meets
// the finished device. Returns 2 for a bad option value or one that does not suit the device, 1
// when the pipe, the TCP port or a pseudo-terminal cannot be opened, and otherwise the event
// loop's result.
int main(int argc, char** argv) {
  // Has to exist before the parser processes the arguments and before the notifier, sockets and
  // timers that depend on its event loop.
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("kivsim"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Device simulator: answers device requests on TCP loopback and pseudo-terminals.\n"
                                                 "The live value of each analog input on scan moves as a sensor does; "
                                                 "--baud slows the replies."));
  parser.addHelpOption();
  // Options with a third string take a value; the rest are switches read with isSet. The defaults
  // named in these texts are only text: the real ones are the starting values of the variables
  // after process(), so the two have to be changed together.
  parser.addOptions({
      {QStringLiteral("address"), QStringLiteral("The device's unit address (default 240)."), QStringLiteral("n")},
      {QStringLiteral("group"), QStringLiteral("The device's group (default 240)."), QStringLiteral("n")},
      {QStringLiteral("tcp-port"), QStringLiteral("TCP port on 127.0.0.1 (default 0: a free port)."), QStringLiteral("port")},
      {QStringLiteral("type"), QStringLiteral("The device type code (default 6)."), QStringLiteral("n")},
      {QStringLiteral("persona"),
       QStringLiteral("A ready-made device: ") + kivsim::personaNames().join(QStringLiteral(", ")) +
           QStringLiteral(" (overrides --type)."),
       QStringLiteral("name")},
      {QStringLiteral("firmware"),
       QStringLiteral("The persona runs this firmware version (its version text and parameters follow it)."),
       QStringLiteral("version")},
      {QStringLiteral("baud"), QStringLiteral("Line rate to pace replies at, 10 bits a byte (default 0: no pacing)."), QStringLiteral("rate")},
      {QStringLiteral("no-pty"), QStringLiteral("Do not open the pseudo-terminals (serial line and AT modem).")},
      {QStringLiteral("short-point-type"),
       QStringLiteral("Point type N has only its first COUNT parameters, fewer than the dictionary lists."),
       QStringLiteral("N:COUNT")},
      {QStringLiteral("line-drop-after"),
       QStringLiteral("The line drops after N requests: every later request is met by a line drop, as a device "
                      "that stops answering halfway."),
       QStringLiteral("n")},
      {QStringLiteral("line-drop-at-logout"),
       QStringLiteral("The line drops at the device's logout, as a device that goes away as the program leaves it.")},
      {QStringLiteral("backplanes"),
       QStringLiteral("The device reports N expansion backplanes (flagship family; default none)."),
       QStringLiteral("n")},
      {QStringLiteral("operator"),
       QStringLiteral("An operator the device accepts at its login, ID:PASSWORD[:LEVEL] (repeatable; without one "
                      "every login is accepted)."),
       QStringLiteral("id:password")},
      {QStringLiteral("module-query-delay"),
       QStringLiteral("Reads of an I/O slot's module code (point type 139, parameter 0) are answered MS late."),
       QStringLiteral("ms")},
      {QStringLiteral("lose-module-queries"),
       QStringLiteral("The first N reads of an I/O slot's module code get no reply."), QStringLiteral("n")},
      {QStringLiteral("reply-delay"), QStringLiteral("Every reply leaves MS after its request, as a slow device answers."),
       QStringLiteral("ms")},
      {QStringLiteral("wihart-move-delay"),
       QStringLiteral("The WirelessHART module moves a device into or out of a slot MS milliseconds after it was asked "
                      "(DECOMMISSION:COMMISSION gives the two apart)."),
       QStringLiteral("ms")},
      {QStringLiteral("log-writes"),
       QStringLiteral("Prints every point and parameter list written to the device, in order, one line each (a list "
                      "sent twice shows twice), and every FST write.")},
      {QStringLiteral("log-records"),
       QStringLiteral("The alarm, event and audit logs hold N records each, a quarter of an hour apart (at most 240)."),
       QStringLiteral("n")},
      {QStringLiteral("audit-log-full"),
       QStringLiteral("The audit log is full: logins answer error 251 until the program clears it.")},
      {QStringLiteral("session-key"),
       QStringLiteral("The session-key request of the long logins is refused (refused) or answered with a damaged "
                      "wrap (damaged)."),
       QStringLiteral("refused|damaged")},
      {QStringLiteral("refuse-allocation-of"),
       QStringLiteral("The data logger module refuses every new Number of Points of segment N, as a module that "
                      "stops halfway through a new allocation."),
       QStringLiteral("n")},
      {QStringLiteral("logger-refuse-reads-from"),
       QStringLiteral("The data logger module refuses every read of a file's bytes (more than a time stamp's 4) from "
                      "byte OFFSET on, as a chunk that fails."),
       QStringLiteral("offset")},
      {QStringLiteral("logger-empty-reads-from"),
       QStringLiteral("The data logger module answers every read of a file's bytes (more than a time stamp's 4) from "
                      "byte OFFSET on with no bytes."),
       QStringLiteral("offset")},
      {QStringLiteral("logger-count-past-reply"),
       QStringLiteral("Each directory reply of the data logger module counts one entry more than it holds.")},
      {QStringLiteral("silent-network-device"),
       QStringLiteral("Device N of the access point's radio network does not answer (repeatable)."),
       QStringLiteral("n")},
      {QStringLiteral("passthru-lock-held-by"),
       QStringLiteral("The access point's pass-through lock shows VALUE (another host's address x 256 + group)."),
       QStringLiteral("value")},
      {QStringLiteral("refuse-passthru-lock"), QStringLiteral("The access point refuses every write of its pass-through lock.")},
      {QStringLiteral("refuse-initialize"),
       QStringLiteral("Network device N (1: the access point) refuses the request to initialize its module's imports "
                      "and exports (repeatable)."),
       QStringLiteral("n")},
      {QStringLiteral("refuse-decommission"), QStringLiteral("The access point refuses every decommission request (173.14).")},
      {QStringLiteral("refuse-warm-start"), QStringLiteral("The device refuses every warm start request.")},
      {QStringLiteral("refuse-network-warm-start"),
       QStringLiteral("Device N behind the access point refuses its warm start request (repeatable)."), QStringLiteral("n")},
      {QStringLiteral("refuse-reconnect"),
       QStringLiteral("After its next restart the device refuses every login, so a reconnection fails.")},
      {QStringLiteral("discovery"),
       QStringLiteral("The radio module's auto discovery: \"ends\" (default) after the devices it hears, "
                      "\"never-ends\" until it is stopped, \"ignores-stop\" whatever it is asked."),
       QStringLiteral("mode")},
      {QStringLiteral("refuse-reads"),
       QStringLiteral("Parameter-list reads whose first row reads parameter P of point type T are refused (T.P; "
                      "repeatable)."),
       QStringLiteral("T.P")},
      {QStringLiteral("refuse-file-reads"),
       QStringLiteral("Every read of the device's file NAME (opcode 203, any folder) is refused."), QStringLiteral("name")},
      {QStringLiteral("refuse-file-size"),
       QStringLiteral("Asking the size of the device's file NAME (opcode 203, any folder) is refused."),
       QStringLiteral("name")},
      {QStringLiteral("refuse-file-space"),
       QStringLiteral("Asking the free and used space of the device's file system (opcode 203) is refused.")},
      {QStringLiteral("refuse-writes"),
       QStringLiteral("Parameter-list writes whose first row writes parameter P of point type T are refused (T.P; "
                      "repeatable)."),
       QStringLiteral("T.P")},
      {QStringLiteral("point-read-count"),
       QStringLiteral("Whole-point reads (opcode 167) answer a count of N parameters, whatever they hold, so the "
                      "count runs past the reply."),
       QStringLiteral("n")},
  });
  // Handles --help and unknown options itself by ending the program, so the code below only meets
  // options listed above.
  parser.process(app);

  // These starting values are the defaults. Where 0 is a meaningful choice, as for
  // --line-drop-after or --point-read-count, the start is -1 for "not given"; refusedSegment can
  // use 0 for that, since segments are accepted from 1 to 8.
  int address = 240, group = 240, port = 0, baud = 0, type = 6, dropAfter = -1, backplanes = 0;
  int moduleQueryDelay = 0, lostModuleQueries = 0, replyDelay = 0, logRecords = 0, pointReadCount = -1,
      refusedSegment = 0, loggerRefusedFrom = -1, loggerEmptyFrom = -1;
  // The chain stops at the first bad option, so one message is printed. The upper limits also keep
  // the later narrowing casts exact: address, group and type fit a byte, the port fits 16 bits.
  if (!numberOption(parser, QStringLiteral("address"), 0, 255, &address) ||
      !numberOption(parser, QStringLiteral("group"), 0, 255, &group) ||
      !numberOption(parser, QStringLiteral("tcp-port"), 0, 65535, &port) ||
      !numberOption(parser, QStringLiteral("baud"), 0, 10000000, &baud) ||
      !numberOption(parser, QStringLiteral("type"), 0, 255, &type) ||
      !numberOption(parser, QStringLiteral("line-drop-after"), 0, INT_MAX, &dropAfter) ||
      !numberOption(parser, QStringLiteral("backplanes"), 0, 4, &backplanes) ||
      !numberOption(parser, QStringLiteral("module-query-delay"), 0, 600000, &moduleQueryDelay) ||
      !numberOption(parser, QStringLiteral("lose-module-queries"), 0, INT_MAX, &lostModuleQueries) ||
      !numberOption(parser, QStringLiteral("reply-delay"), 0, 600000, &replyDelay) ||
      !numberOption(parser, QStringLiteral("log-records"), 0, 240, &logRecords) ||
      !numberOption(parser, QStringLiteral("point-read-count"), 0, 255, &pointReadCount) ||
      !numberOption(parser, QStringLiteral("refuse-allocation-of"), 1, 8, &refusedSegment) ||
      !numberOption(parser, QStringLiteral("logger-refuse-reads-from"), 0, INT_MAX, &loggerRefusedFrom) ||
      !numberOption(parser, QStringLiteral("logger-empty-reads-from"), 0, INT_MAX, &loggerEmptyFrom)) {
    return 2;
  }

  if (::pipe(gSignalPipe) != 0) {
    std::perror("kivsim: pipe");
    return 1;
  }
  // Only the write end is made non-blocking, so that the signal handler can never hang on a full
  // pipe. The read end may stay blocking because it is read only when the notifier reports data.
  fcntl(gSignalPipe[1], F_SETFL, fcntl(gSignalPipe[1], F_GETFL) | O_NONBLOCK);
  QSocketNotifier signalNotifier(gSignalPipe[0], QSocketNotifier::Read);
  // A signal that comes while the device is still being built is not lost: its byte waits in the
  // pipe, and the notifier fires once exec() runs.
  QObject::connect(&signalNotifier, &QSocketNotifier::activated, [&] {
    char b;
    [[maybe_unused]] const ssize_t n = ::read(gSignalPipe[0], &b, 1);
    app.quit();
  });
  // Zeroed first, so that sa_flags asks for no special behaviour; the handler is the only setting
  // that matters here.
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);

  // Declared before the device and the other objects built on it, so it is destroyed after them.
  kivsim::Simulator sim(static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(group));
  // Opcodes the device does not know are answered with their own opcode and no data.
  std::optional<kivsim::Persona> persona;
  if (parser.isSet(QStringLiteral("persona"))) {
    persona = kivsim::namedPersona(parser.value(QStringLiteral("persona")));
    if (!persona) {
      std::fprintf(stderr, "kivsim: no persona named %s\n", qPrintable(parser.value(QStringLiteral("persona"))));
      return 2;
    }
    // The persona's type replaces --type before the device is constructed, and it is also the type
    // printed at the start.
    type = persona->reportedType;
    if (parser.isSet(QStringLiteral("firmware")))
      persona = kivsim::withFirmware(*persona, parser.value(QStringLiteral("firmware")));
    if (parser.isSet(QStringLiteral("discovery"))) {
      // The position in this list is the number stored in rtunetDiscovery: ends is 0, never-ends
      // 1, ignores-stop 2. Reordering the list would change what each word selects.
      const QStringList modes{QStringLiteral("ends"), QStringLiteral("never-ends"), QStringLiteral("ignores-stop")};
      const qsizetype mode = modes.indexOf(parser.value(QStringLiteral("discovery")));
      if (mode < 0) {
        std::fprintf(stderr, "kivsim: --discovery wants ends, never-ends or ignores-stop\n");
        return 2;
      }
      persona->rtunetDiscovery = static_cast<int>(mode);
    }
  } else if (parser.isSet(QStringLiteral("firmware"))) {
    // A firmware version is applied to a persona's data, so without a persona there is nothing for
    // it to change.
    std::fprintf(stderr, "kivsim: --firmware wants a --persona\n");
    return 2;
  }
  kivsim::Device device(sim, static_cast<std::uint8_t>(type));
  sim.setBaudRate(baud);
  // Points and parameters typed by the dictionary beside the program.
  kivsim::PointStore points;
  kivsim::UserData userData;
  // Comes before the fault options, because those alter the device and the points handed over
  // here. logRecords is still 0 when --log-records was not given.
  kivsim::prepareProgramDevice(device, points, userData, persona, kivsim::PointStore::dictionaryBesideExecutable(),
                               logRecords);
  if (parser.isSet(QStringLiteral("audit-log-full"))) device.setAuditLogFull(true);
  if (parser.isSet(QStringLiteral("session-key"))) {
    const QString how = parser.value(QStringLiteral("session-key"));
    // Any other word ends the program here, so the choice below can treat everything that is not
    // "refused" as "damaged".
    if (how != QLatin1String("refused") && how != QLatin1String("damaged")) {
      std::fprintf(stderr, "kivsim: --session-key wants refused or damaged\n");
      return 2;
    }
    kivsim::spoilSessionKeys(device, how == QLatin1String("refused") ? kivsim::SessionKeyFault::Refused
                                                                     : kivsim::SessionKeyFault::DamagedWrap);
  }
  // Tests for 0 or more because a count of 0 is itself a wrong count one may ask for; only -1
  // means the option is absent.
  if (pointReadCount >= 0) kivsim::overstatePointReadCounts(device, pointReadCount, -1);
  if (refusedSegment > 0) kivsim::refuseAllocationOf(device, points, refusedSegment);
  const bool loggerCountPast = parser.isSet(QStringLiteral("logger-count-past-reply"));
  // The three logger options share one store, so any of them leads here and all three fields are
  // set together; an offset that was not given is passed on as -1.
  if (loggerRefusedFrom >= 0 || loggerEmptyFrom >= 0 || loggerCountPast) {
    const QString files = persona ? persona->dataLoggerFiles : QString();
    std::shared_ptr<kivsim::DataLoggerFiles> store = kivsim::namedDataLoggerFiles(files);
    // Both are needed: the store carries the faults, and the device must have a handler for the
    // data logger's opcode to which they can apply.
    if (!store || !device.handler(opcode::kDataLogger)) {
      std::fprintf(stderr, "kivsim: the --logger- faults want a persona whose data logger module keeps files\n");
      return 2;
    }
    store->refuseReadsFrom = loggerRefusedFrom;
    store->emptyReadsFrom = loggerEmptyFrom;
    store->countPastReply = loggerCountPast;
    kivsim::installDataLoggerFiles(device, store);
  }
  // setBackplanes is called only for a count above 0, so a device type without backplanes is an
  // error only when some were asked for.
  if (backplanes > 0 && !kivsim::setBackplanes(device, backplanes)) {
    std::fprintf(stderr, "kivsim: this device type has no expansion backplanes\n");
    return 2;
  }
  if (parser.isSet(QStringLiteral("short-point-type"))) {
    // value() gives an empty string for a missing part, and toInt then fails, so "12" without a
    // count is refused without reading past the list. shortenPointType stands last in the test and
    // so changes the points only after both numbers have parsed.
    const QStringList parts = parser.value(QStringLiteral("short-point-type")).split(QLatin1Char(':'));
    bool typeOk = false, countOk = false;
    const int pointType = parts.value(0).toInt(&typeOk);
    const int count = parts.value(1).toInt(&countOk);
    if (parts.size() != 2 || !typeOk || !countOk || !kivsim::shortenPointType(points, pointType, count)) {
      std::fprintf(stderr, "kivsim: --short-point-type wants N:COUNT, N a point type of the device and COUNT "
                           "below its number of parameters\n");
      return 2;
    }
  }
  for (const QString& given : parser.values(QStringLiteral("operator"))) {
    const QStringList parts = given.split(QLatin1Char(':'));
    // Starts true when no level is given, so that the default of 5 passes the check. "AB:1000"
    // gives level 5, "AB:1000:3" gives 3, and "AB:1000:x" is refused. A colon always separates
    // parts, so a password cannot contain one.
    bool levelOk = parts.size() < 3;
    const int level = parts.size() < 3 ? 5 : parts[2].toInt(&levelOk);
    if (parts.size() < 2 || parts.size() > 3 || parts[0].isEmpty() || !levelOk || level < 0 || level > 255) {
      std::fprintf(stderr, "kivsim: --operator wants ID:PASSWORD or ID:PASSWORD:LEVEL, LEVEL 0 to 255\n");
      return 2;
    }
    device.addOperator({parts[0], parts[1], static_cast<std::uint8_t>(level)});
  }
  if (parser.isSet(QStringLiteral("wihart-move-delay"))) {
    const QStringList parts = parser.value(QStringLiteral("wihart-move-delay")).split(QLatin1Char(':'));
    bool outOk = false, inOk = false;
    const qint64 outMs = parts.value(0).toLongLong(&outOk);
    // One number serves both moves: "500" gives 500 and 500, "500:2000" gives 500 out of a slot
    // and 2000 into it.
    const qint64 inMs = parts.size() > 1 ? parts.value(1).toLongLong(&inOk) : outMs;
    // Folds a bad second number into outOk, so that one test covers both. inOk alone cannot be
    // tested, as it stays false when only one number was given.
    if (parts.size() > 1 && !inOk) outOk = false;
    if (parts.size() > 2 || !outOk || outMs < 0 || inMs < 0 || !kivsim::setWiHartMoveDelays(device, outMs, inMs)) {
      std::fprintf(stderr, "kivsim: --wihart-move-delay wants MS or DECOMMISSION:COMMISSION milliseconds, on a "
                           "device with a WirelessHART module\n");
      return 2;
    }
  }
  // With 2, two requests are answered while the simulator counts 2, 1, 0, and the third meets the
  // drop. With 0 the very first request does, though it is still recorded.
  if (dropAfter >= 0) sim.dropLineAfter(dropAfter);
  kivsim::ModuleQueryFaults moduleQueryFaults(sim);
  moduleQueryFaults.delayEach(moduleQueryDelay);
  moduleQueryFaults.loseNext(lostModuleQueries);
  // The simulator uses this delay only for a request that no other fault was found for: a fault
  // picked by one of the choosers below takes its place instead of adding to it.
  sim.setReplyDelay(replyDelay);

  // The rest of the device: memory, files, history, displays, FSTs and the values that move.
  kivsim::ProgramSite site(device, points, persona, parser.value(QStringLiteral("persona")));

  for (const QString& silent : parser.values(QStringLiteral("silent-network-device"))) {
    bool ok = false;
    const int n = silent.toInt(&ok);
    // Null on a device without a radio network, so net is tested before a device number is looked
    // up in it.
    kivsim::RtuNetRemotes* net = kivsim::rtunetRemotes(device);
    if (!ok || !net || !net->device(n)) {
      std::fprintf(stderr, "kivsim: --silent-network-device wants the number of a device behind the access point\n");
      return 2;
    }
    net->silent.insert(n);
  }
  // The file faults belong to the site's file store, so they can be set only once the site exists.
  // value() returns the last name when the option is given more than once.
  if (parser.isSet(QStringLiteral("refuse-file-reads")))
    site.files.failReadsOf(parser.value(QStringLiteral("refuse-file-reads")));
  if (parser.isSet(QStringLiteral("refuse-file-size")))
    site.files.failSizeOf(parser.value(QStringLiteral("refuse-file-size")));
  if (parser.isSet(QStringLiteral("refuse-file-space"))) site.files.failSpace(true);
  if (parser.isSet(QStringLiteral("passthru-lock-held-by"))) {
    bool ok = false;
    const int value = parser.value(QStringLiteral("passthru-lock-held-by")).toInt(&ok);
    // The value packs address and group into 16 bits: address 240 and group 240 make 240 x 256 +
    // 240 = 61680, and 65535 is 255 for both.
    if (!ok || value < 0 || value > 65535 || !kivsim::holdPassthruLock(points, device.kivType(), value)) {
      std::fprintf(stderr, "kivsim: --passthru-lock-held-by wants a value from 0 to 65535 on an RTU network access point\n");
      return 2;
    }
  }
  for (const QString& refused : parser.values(QStringLiteral("refuse-reads"))) {
    const QStringList tp = refused.split(QLatin1Char('.'));
    bool okType = false, okParameter = false;
    const int t = tp.value(0).toInt(&okType);
    const int p = tp.value(1).toInt(&okParameter);
    if (tp.size() != 2 || !okType || !okParameter) {
      std::fprintf(stderr, "kivsim: --refuse-reads wants T.P\n");
      return 2;
    }
    // The simulator holds a single chooser, so each new one is joined with the one already set.
    // Setting it alone would silently drop every earlier option that works through a chooser.
    // Options given twice nest: the second wraps the first, which wraps what was there before.
    sim.setFaultChooser(kivsim::eitherOf(kivsim::refuseParameterReads(t, p), sim.faultChooser()));
  }
  for (const QString& refused : parser.values(QStringLiteral("refuse-writes"))) {
    const QStringList tp = refused.split(QLatin1Char('.'));
    bool okType = false, okParameter = false;
    const int t = tp.value(0).toInt(&okType);
    const int p = tp.value(1).toInt(&okParameter);
    // The range check comes before the chooser is built, because point type and parameter each
    // take one byte in a write request.
    if (tp.size() != 2 || !okType || !okParameter || t < 0 || t > 255 || p < 0 || p > 255) {
      std::fprintf(stderr, "kivsim: --refuse-writes wants T.P, each from 0 to 255\n");
      return 2;
    }
    sim.setFaultChooser(kivsim::eitherOf(kivsim::refuseParameterWrites(t, p), sim.faultChooser()));
  }
  if (parser.isSet(QStringLiteral("line-drop-at-logout")))
    sim.setFaultChooser(kivsim::eitherOf(kivsim::dropLineAtLogout(), sim.faultChooser()));
  if (parser.isSet(QStringLiteral("refuse-passthru-lock")))
    sim.setFaultChooser(kivsim::eitherOf(kivsim::refusePassthruLockWrites(device.kivType()), sim.faultChooser()));
  for (const QString& refused : parser.values(QStringLiteral("refuse-initialize"))) {
    bool ok = false;
    const int n = refused.toInt(&ok);
    kivsim::RtuNetRemotes* net = kivsim::rtunetRemotes(device);
    // Number 1 is the access point itself, whose requests go through this simulator's chooser;
    // other numbers are devices of the radio network, which keeps its own set of those that
    // refuse. The refused write is parameter 22, on point type 20 for device type 10 and on 139
    // for any other.
    if (ok && n == 1) {
      sim.setFaultChooser(kivsim::eitherOf(kivsim::refuseParameterWrites(device.kivType() == 10 ? 20 : 139, 22),
                                           sim.faultChooser()));
    } else if (ok && net && net->device(n)) {
      net->refuseInitialize.insert(n);
    } else {
      std::fprintf(stderr, "kivsim: --refuse-initialize wants 1 or the number of a device behind the access point\n");
      return 2;
    }
  }
  if (parser.isSet(QStringLiteral("refuse-decommission")))
    sim.setFaultChooser(kivsim::eitherOf(kivsim::refuseParameterWrites(173, 14), sim.faultChooser()));
  if (parser.isSet(QStringLiteral("refuse-warm-start"))) {
    // The warm start is a write to a different place by family: 91.26 on a flagship device, 13.16
    // on the others.
    const bool flagship = device.isFlagship();
    sim.setFaultChooser(
        kivsim::eitherOf(kivsim::refuseParameterWrites(flagship ? 91 : 13, flagship ? 26 : 16), sim.faultChooser()));
  }
  for (const QString& refused : parser.values(QStringLiteral("refuse-network-warm-start"))) {
    bool ok = false;
    const int n = refused.toInt(&ok);
    kivsim::RtuNetRemotes* net = kivsim::rtunetRemotes(device);
    if (!ok || !net || !net->device(n)) {
      std::fprintf(stderr, "kivsim: --refuse-network-warm-start wants the number of a device behind the access point\n");
      return 2;
    }
    net->refuseWarmStart.insert(n);
  }
  if (parser.isSet(QStringLiteral("refuse-reconnect"))) device.refuseLoginsAfterRestart(21);
  QTextStream out(stdout);
  // Runs after the handlers are installed, so that it wraps the final ones. A request the
  // simulator answers with an ErrorReply fault never reaches its handler and therefore leaves no
  // line.
  if (parser.isSet(QStringLiteral("log-writes"))) {
    logWrites(device, points, out);
    site.fsts.setWriteObserver([&out](const QString& line) {
      out << "kivsim: fst " << line << '\n';
      out.flush();
    });
  }
  // Keeps the returned port, since with port 0 the system picks a free one and only this value
  // says which. A result of 0 means that listening failed.
  const quint16 listening = sim.listenTcp(static_cast<quint16>(port));
  if (listening == 0) {
    std::fprintf(stderr, "kivsim: cannot listen on TCP 127.0.0.1:%d\n", port);
    return 1;
  }
  out << "kivsim: device type " << type << ", " << address << '/' << group << " listening on TCP 127.0.0.1:" << listening << '\n';
  if (!parser.isSet(QStringLiteral("no-pty"))) {
    // Both terminals are opened before either is checked, and a missing one ends the program, so a
    // run without --no-pty always has both. The modem has its default behaviour: echo on, and a
    // connect answer 200 ms of program time after dialling.
    const QString serial = sim.openPty();
    const QString modem = sim.openModemPty();
    if (serial.isEmpty() || modem.isEmpty()) {
      std::fprintf(stderr, "kivsim: cannot open a pseudo-terminal\n");
      return 1;
    }
    out << "kivsim: serial line (pseudo-terminal) at " << serial << '\n';
    out << "kivsim: AT modem (pseudo-terminal) at " << modem << '\n';
  }
  if (baud > 0) out << "kivsim: replies paced at " << baud << " baud\n";
  // When the output is a pipe these lines would otherwise sit in the buffer while the loop runs,
  // and a script waiting for the port or the terminal paths would never see them.
  out.flush();

  // Blocks until the signal notifier calls quit(), which makes the result 0. Returning normally
  // from here lets the locals be destroyed, and the simulator shuts its lines down in its
  // destructor.
  const int rc = app.exec();
  out << "kivsim: stopped\n";
  out.flush();
  return rc;
}
