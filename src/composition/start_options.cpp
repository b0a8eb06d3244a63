#include "composition/start_options.h"

#include <iterator>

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
constexpr const char* kQtOptionsJoined[] = {"style=", "stylesheet=", "qmljsdebugger="};

// The name of an option without its dashes ("platform" of "--platform").
QString bare(const QString& argument) {
  if (argument.startsWith(QLatin1String("--"))) return argument.mid(2);
  if (argument.startsWith(QLatin1Char('-'))) return argument.mid(1);
  return {};
}

bool among(const QString& name, const char* const* names, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (name == QLatin1String(names[i])) return true;
  return false;
}

bool isQtOption(const QString& name, bool& takesValue) {
  takesValue = among(name, kQtOptionsWithValue, std::size(kQtOptionsWithValue));
  if (takesValue || among(name, kQtFlags, std::size(kQtFlags))) return true;
  for (const char* joined : kQtOptionsJoined)
    if (name.startsWith(QLatin1String(joined))) return true;
  return false;
}

bool isOwnOption(const QString& argument) {
  return argument == QLatin1String("--help") || argument == QLatin1String("--version") ||
         argument == QLatin1String("--list-conversions") || argument == QLatin1String("--convert-efm") ||
         argument == QLatin1String("--write-binding-check");
}

// The platform the start asks Qt for: a -platform option, else QT_QPA_PLATFORM.
QString askedPlatform(const QStringList& arguments, const Surroundings& s) {
  for (qsizetype i = 0; i + 1 < arguments.size(); ++i)
    if (bare(arguments[i]) == QLatin1String("platform") && arguments[i].startsWith(QLatin1Char('-')))
      return arguments[i + 1];
  return s.qpaPlatform;
}

bool offscreenPlatform(const QString& platform) {
  const QString p = platform.trimmed().toLower();
  return p.startsWith(QLatin1String("offscreen")) || p.startsWith(QLatin1String("minimal"));
}

}  // namespace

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
      "         option, or neither a display nor directives\n"
      "  3      the save failed (an older file at that path is left as it was)\n"
      "  4      a menu action failed (MENU, OPENCONFIG, NEWCONFIG),\n"
      "         --list-conversions found no converter, or a conversion of\n"
      "         --convert-efm did not complete\n"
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
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    bool takesValue = false;
    if (a.startsWith(QLatin1Char('-')) && !isOwnOption(a) && isQtOption(bare(a), takesValue)) {
      if (takesValue) ++i;
      continue;
    }
    own << a;
  }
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
    if (a.size() > 2 && a.startsWith(QLatin1String("--")) && !isOwnOption(a)) {
      d.end = true;
      d.status = 2;
      d.standardError = QStringLiteral("vantrel: unknown option %1 (vantrel --help lists the options)\n").arg(a);
      return d;
    }
  }
  if (const qsizetype at = own.indexOf(QLatin1String("--convert-efm")); at >= 0 && (at != 0 || own.size() != 3)) {
    d.end = true;
    d.status = 2;
    d.standardError = QStringLiteral("vantrel: --convert-efm takes an EFM file and a folder, and nothing else\n");
    return d;
  }
  // Without a display only a run that asks nothing of a person can go on.
  const QString platform = askedPlatform(arguments, surroundings);
  const bool noDisplayAsked = offscreenPlatform(platform);
  const QString p = platform.toLower();
  const bool desktopPlatform = p.isEmpty() || p.contains(QLatin1String("xcb")) || p.contains(QLatin1String("wayland"));
  const bool noDisplayThere =
      desktopPlatform && surroundings.display.isEmpty() && surroundings.waylandDisplay.isEmpty();
  if (!noDisplayAsked && !noDisplayThere) return d;
  const bool unattendedRun = !CommandLine::directives(own).isEmpty() || own.contains(QLatin1String("--list-conversions")) ||
                             own.contains(QLatin1String("--convert-efm")) || own.contains(QLatin1String("--write-binding-check"));
  if (!unattendedRun) {
    d.end = true;
    d.status = 2;
    d.standardError = QStringLiteral(
        "vantrel: there is no display to show the program's windows on: start it on a desktop, "
        "or give it directives to run unattended (vantrel --help lists them)\n");
    return d;
  }
  // A desktop platform without its display would end the program at once:
  // the unattended run does without one.
  d.offscreen = !noDisplayAsked && platform.isEmpty();
  return d;
}

}  // namespace startoptions
