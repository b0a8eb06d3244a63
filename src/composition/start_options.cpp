/*
 * Decides, before a QApplication exists, whether the program goes on, ends with a text and a
 * status, or runs on Qt's offscreen platform. reach reads the environment and probes the displays
 * it names; main hands the result to decide together with the arguments, so decide itself reads no
 * environment variable here. decide first sets Qt's options aside, then answers or refuses the
 * program's own, and weighs the display last, so help and usage errors come out the same with or
 * without one. The option lists below serve both decide and knownOption, which keeps the two in
 * agreement on what counts as an option.
 */
#include "composition/start_options.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <cstring>
#include <iterator>
#include <utility>

#include "shell/command_line.h"

namespace startoptions {

namespace {

// Qt's own options, as its application and platform classes read them
// (each also written with two dashes): those followed by a value, and those
// that stand alone.
constexpr const char* kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry", "qwindowtitle",
    "title",    "qwindowicon",        "icon",          "session", "style",          "stylesheet", "display",
    "name",     "visual",             "ncols",         "cmap",
};
constexpr const char* kQtFlags[] = {"reverse", "testability", "widgetcount", "sync", "nograb", "dograb"};
// These carry their value in the same argument, so no further argument is passed over.
// "--style=fusion" is bare name "style=fusion" and matches the prefix "style=", while "-style
// fusion" matches "style" in the list above and takes the next argument.
constexpr const char* kQtOptionsJoined[] = {"style=", "stylesheet=", "qmljsdebugger="};

// The name of an option without its dashes ("platform" of "--platform").
QString bare(const QString& argument) {
  if (argument.startsWith(QLatin1String("--"))) return argument.mid(2);
  if (argument.startsWith(QLatin1Char('-'))) return argument.mid(1);
  // An argument without a dash has no option name. The empty result matches no list entry, so a
  // plain word such as "title" is not taken for Qt's "-title".
  return {};
}

// The whole name must match, case included. The count comes separately because the array arrives
// as a bare pointer; callers pass std::size of the same array.
bool among(const QString& name, const char* const* names, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (name == QLatin1String(names[i])) return true;
  return false;
}

// takesValue is written on every call and is true only for an option whose value is the next
// argument; for flags, joined forms and unknown names it comes back false.
bool isQtOption(const QString& name, bool& takesValue) {
  takesValue = among(name, kQtOptionsWithValue, std::size(kQtOptionsWithValue));
  if (takesValue || among(name, kQtFlags, std::size(kQtFlags))) return true;
  for (const char* joined : kQtOptionsJoined)
    if (name.startsWith(QLatin1String(joined))) return true;
  return false;
}

// An option added to the program has to be listed here too, or decide refuses it as unknown with
// status 2. The match is exact, so "-help" with one dash is not one of these.
bool isOwnOption(const QString& argument) {
  return argument == QLatin1String("--help") || argument == QLatin1String("--version") ||
         argument == QLatin1String("--list-conversions") || argument == QLatin1String("--convert-efm") ||
         argument == QLatin1String("--write-binding-check");
}

// The platform the start asks Qt for: a -platform option, else QT_QPA_PLATFORM.
QString askedPlatform(const QStringList& arguments, const Surroundings& s, bool& byOption) {
  byOption = false;
  // The first platform option that has an argument after it wins over the environment. The bound i
  // + 1 keeps the value in range: a "-platform" that stands last names nothing and is passed by.
  for (qsizetype i = 0; i + 1 < arguments.size(); ++i)
    if (bare(arguments[i]) == QLatin1String("platform") && arguments[i].startsWith(QLatin1Char('-'))) {
      byOption = true;
      return arguments[i + 1];
    }
  return s.qpaPlatform;
}

// Whether an X server answers at `display`, asked as Qt's X platform asks
// (libxcb, loaded only for the question; without it Qt's X platform cannot
// load either).
bool xServerAnswers(const QString& display) {
  void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
  // Without the library the display counts as not answering, so decide treats it as if none were
  // named.
  if (!xcb) return false;
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  // No xcb header is included, so the connection is handled as a plain void pointer, and these
  // types must keep matching the library's C signatures.
  const auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
  const auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
  const auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
  // Stays false when one of the three functions is not found; the library is still closed below.
  bool answers = false;
  if (connect && hasError && disconnect) {
    // A connection that failed is still an object to give back.
    void* connection = connect(display.toLocal8Bit().constData(), nullptr);
    answers = connection && hasError(connection) == 0;
    if (connection) disconnect(connection);
  }
  // Only after the last call through the three pointers, which may point at unmapped code once the
  // library is closed.
  dlclose(xcb);
  return answers;
}

// Whether a Wayland compositor listens at `display`: a socket of that name
// in XDG_RUNTIME_DIR, or at that path when it is one.
bool waylandCompositorAnswers(const QString& display) {
  QString path = display;
  // A bare name is joined to the runtime folder: "wayland-0" with XDG_RUNTIME_DIR=/run/user/1000
  // gives "/run/user/1000/wayland-0". Without that folder a bare name leads nowhere, hence the
  // false.
  if (!display.startsWith(QLatin1Char('/'))) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return false;
    path = runtime + QLatin1Char('/') + display;
  }
  const QByteArray name = QFile::encodeName(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The name must be shorter than sun_path, not merely fit it: the copy below brings no
  // terminating zero, and the zeroed address supplies it only if a byte is left over. With a
  // sun_path of 108 bytes, 107 is the longest name accepted.
  if (name.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) return false;
  std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Connecting tells a listening compositor from a socket file left behind by one that has ended,
  // which refuses. Nothing is sent; the descriptor is closed at once.
  const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return answers;
}

// Compared by prefix because a platform name can carry more after it, as in "offscreen:..." or
// "minimalegl".
bool offscreenPlatform(const QString& platform) {
  const QString p = platform.trimmed().toLower();
  return p.startsWith(QLatin1String("offscreen")) || p.startsWith(QLatin1String("minimal"));
}

}  // namespace

// True for "--help" and "-title"; false for "--" alone, whose bare name is empty, and for a
// directive such as "/SAVE:x", which has no dash.
bool knownOption(const QString& argument) {
  if (isOwnOption(argument)) return true;
  bool takesValue = false;
  const QString name = bare(argument);
  return !name.isEmpty() && isQtOption(name, takesValue);
}

QString usage(const QString& userGuide) {
  QString text = QStringLiteral(
      "Usage: vantrel [OPTION] [DIRECTIVE...]\n"
      "\n"
      "Configures remote controllers and flow computers over a serial line, a modem\n"
      "or TCP/IP, or works on a configuration file on the PC. Started on a desktop it\n"
      "shows its login window. Started by a script without a display, with\n"
      "directives, it runs them unattended, writes each message to the error stream\n"
      "and ends after the last.\n"
      "\n"
      "Options:\n"
      "  --help               print this text and end\n"
      "  --version            print the program's version and end\n"
      "  --list-conversions   print the EFM conversions that Utilities > Convert EFM\n"
      "                       File offers, each with the plug-in it comes from, and end\n"
      "  --convert-efm FILE FOLDER\n"
      "                       convert the EFM file into FOLDER through each of them,\n"
      "                       every meter, the last 35 days; print each one's outcome\n"
      "                       (\"not applicable\" where it converts no file of the\n"
      "                       file's device type); why one failed goes to stderr\n"
      "Qt's own options (-platform NAME, -style NAME, -reverse ...) keep their meaning.\n"
      "\n"
      "Directives (each one argument; the last field of a value keeps any \":\"):\n"
      "  /LOGIN:USER:PASSWORD       log in as USER, without the login window\n"
      "  /ADDRESS:ADDRESS:GROUP     the device address and group (0 to 255)\n"
      "  /TIMEOUT:SECONDS:RETRIES   the link's time-out and number of retries\n"
      "  /TCPIP:HOST:PORT           connect to the device over TCP/IP\n"
      "  /COMM:PORT:BAUD:PARITY:DATABITS:STOPBITS\n"
      "                             connect to the device over a serial line\n"
      "  /MENU:ITEM:ITEM...         walk the menus by their items' names, or open\n"
      "                             a user display from the device\n"
      "  /SAVE:FILE                 save the connected device's configuration in\n"
      "                             FILE and end\n"
      "  /OPENCONFIG:FILE           open a configuration file\n"
      "  /NEWCONFIG:FOLDER          start a new configuration file in FOLDER\n"
      "  /MULTI                     allow a second copy of the program to run\n"
      "\n"
      "Exit statuses:\n"
      "  0      every directive completed, or the program was closed\n"
      "  1      the start-up could not go on (a database missing or unreadable, a\n"
      "         login that did not succeed, another copy running)\n"
      "  2      a connect failed, a directive's value cannot be used, an unknown\n"
      "         option, an empty --convert-efm argument or a FILE that does not\n"
      "         exist, or neither a display (one that answers) nor directives\n"
      "  3      the save failed (an older file at that path is left as it was)\n"
      "  4      a menu action failed (MENU, OPENCONFIG, NEWCONFIG),\n"
      "         --list-conversions found no converter, or a conversion of\n"
      "         --convert-efm did not complete (or none converts the file)\n"
      "  128+N  stopped by signal N (SIGINT, SIGTERM)\n"
      "\n");
  text += QStringLiteral("The user guide: %1 (and the manual page, man vantrel).\n").arg(userGuide);
  return text;
}

Decision decide(const QStringList& arguments, const Surroundings& surroundings, const QString& version,
                const QString& userGuide) {
  Decision d;
  // The program's own arguments: Qt's options and their values left out.
  QStringList own;
  // A Qt option's value goes with it, so it is never read as one of the program's own: "-title
  // --help" leaves nothing in own, and no help is printed.
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    bool takesValue = false;
    if (a.startsWith(QLatin1Char('-')) && !isOwnOption(a) && isQtOption(bare(a), takesValue)) {
      if (takesValue) ++i;
      continue;
    }
    own << a;
  }
  // Runs over all arguments before the unknown-option check, so "--bogus --help" still prints the
  // help with status 0. Of --help and --version, the one given first is answered.
  for (const QString& a : own) {
    if (a == QLatin1String("--help")) {
      d.end = true;
      d.standardOutput = usage(userGuide);
      return d;
    }
    if (a == QLatin1String("--version")) {
      d.end = true;
      d.standardOutput = QStringLiteral("vantrel %1\n").arg(version);
      return d;
    }
  }
  for (const QString& a : own) {
    // Only two-dash words are refused. A lone "--", a single-dash word and the directives stay in
    // own.
    if (a.size() > 2 && a.startsWith(QLatin1String("--")) && !isOwnOption(a)) {
      d.end = true;
      d.status = 2;
      d.standardError = QStringLiteral("vantrel: unknown option %1 (vantrel --help lists the options)\n").arg(a);
      return d;
    }
  }
  // Position and size are counted without Qt's options: "-style fusion --convert-efm a.efm out"
  // leaves three entries with the option at 0 and passes, while a missing folder leaves two and
  // ends with 2.
  if (const qsizetype at = own.indexOf(QLatin1String("--convert-efm")); at >= 0 && (at != 0 || own.size() != 3)) {
    d.end = true;
    d.status = 2;
    d.standardError = QStringLiteral("vantrel: --convert-efm takes an EFM file and a folder, and nothing else\n");
    return d;
  }
  // An empty argument would name the working folder: refused, by its name.
  if (!own.isEmpty() && own.first() == QLatin1String("--convert-efm")) {
    // Positions 1 and 2 exist here, since the check above let only a list of exactly three
    // through.
    for (const auto& [at, what] : {std::pair{1, "FILE"}, std::pair{2, "FOLDER"}})
      if (own.at(at).trimmed().isEmpty()) {
        d.end = true;
        d.status = 2;
        d.standardError = QStringLiteral("vantrel: --convert-efm: the %1 argument is empty: name the %2\n")
                              .arg(QLatin1String(what),
                                   at == 1 ? QStringLiteral("EFM file to convert")
                                           : QStringLiteral("folder the converted files go into"));
        return d;
      }
  }
  // Without a display only a run that asks nothing of a person can go on.
  bool platformByOption = false;
  // Takes the full arguments, because the loop above has removed -platform and its value from own.
  const QString platform = askedPlatform(arguments, surroundings, platformByOption);
  const bool noDisplayAsked = offscreenPlatform(platform);
  const QString p = platform.toLower();
  // The displays the platform would show its windows on: X, Wayland or
  // either (none asked for); another platform finds its own.
  const bool usesX = p.isEmpty() || p.contains(QLatin1String("xcb"));
  const bool usesWayland = p.isEmpty() || p.contains(QLatin1String("wayland"));
  const bool xThere = usesX && !surroundings.display.isEmpty() && surroundings.displayAnswers;
  const bool waylandThere = usesWayland && !surroundings.waylandDisplay.isEmpty() && surroundings.waylandDisplayAnswers;
  // One answering display is enough. With no platform asked for, a dead DISPLAY and a live Wayland
  // socket go on; with "xcb" asked for, the same pair counts as no display. A platform that is
  // neither, such as "vnc", never counts as lacking one here.
  const bool noDisplayThere = (usesX || usesWayland) && !xThere && !waylandThere;
  if (!noDisplayAsked && !noDisplayThere) return d;
  const bool unattendedRun = !CommandLine::directives(own).isEmpty() || own.contains(QLatin1String("--list-conversions")) ||
                             own.contains(QLatin1String("--convert-efm")) || own.contains(QLatin1String("--write-binding-check"));
  if (!unattendedRun) {
    d.end = true;
    d.status = 2;
    // A display named but not answering is named, so that it can be mended.
    QStringList unreached;
    // A display named here has already failed its probe, or this point would not be reached. One
    // the platform would not use is left out, and with an offscreen platform asked for the list
    // stays empty, which selects the general message.
    if (!noDisplayAsked && usesX && !surroundings.display.isEmpty())
      unreached << QStringLiteral("%1 named by DISPLAY").arg(surroundings.display);
    if (!noDisplayAsked && usesWayland && !surroundings.waylandDisplay.isEmpty())
      unreached << QStringLiteral("%1 named by WAYLAND_DISPLAY").arg(surroundings.waylandDisplay);
    if (!unreached.isEmpty())
      d.standardError = QStringLiteral(
                            "vantrel: the display %1 cannot be reached: start the program where it can reach its "
                            "display, or give it directives to run unattended (vantrel --help lists them)\n")
                            .arg(unreached.join(QStringLiteral(" and the display ")));
    else
      d.standardError = QStringLiteral(
          "vantrel: there is no display to show the program's windows on: start it on a desktop, "
          "or give it directives to run unattended (vantrel --help lists them)\n");
    return d;
  }
  // A desktop platform without its display would end the program at once:
  // the unattended run does without one (a platform given by -platform
  // stands).
  d.offscreen = !noDisplayAsked && !platformByOption;
  // main turns offscreen into QT_QPA_PLATFORM before it builds the QApplication, which reads it.
  // It replaces a desktop platform named by that variable, but stays false when -platform was
  // given.
  return d;
}

Surroundings reach() {
  // The values follow the order of the struct's fields. The two answer flags keep their default of
  // true where no probe runs; decide also requires a non-empty display name, so an unset variable
  // does not pass for a working display.
  Surroundings s{qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"),
                 qEnvironmentVariable("QT_QPA_PLATFORM")};
  // Asked only where a start would need the answer.
  if (!offscreenPlatform(s.qpaPlatform)) {
    if (!s.display.isEmpty()) s.displayAnswers = xServerAnswers(s.display);
    if (!s.waylandDisplay.isEmpty()) s.waylandDisplayAnswers = waylandCompositorAnswers(s.waylandDisplay);
  }
  return s;
}

}  // namespace startoptions
