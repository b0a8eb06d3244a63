// The program's own options, read before anything starts: `--help` and
// `--version` answer and end, an unknown option beginning with "--" is named
// and ends the program with status 2, and a start that has no display to
// show a window on (none named, or the one named does not answer) runs its
// directives unattended or, given none, says that it needs one or the other
// and ends with 2. Qt's own options (-platform,
// -style, ... also written with "--") and the directives ("/SAVE:...") are
// left to their readers.
#pragma once

#include <QString>
#include <QStringList>

namespace startoptions {

// What the start-up sees of its surroundings.
struct Surroundings {
  QString display;         // DISPLAY
  QString waylandDisplay;  // WAYLAND_DISPLAY
  QString qpaPlatform;     // QT_QPA_PLATFORM
  // Whether a display server answers at each (`reach` finds out); a
  // display that is named but does not answer is as good as none.
  bool displayAnswers = true;
  bool waylandDisplayAnswers = true;
};

// The surroundings of this process: its environment, and whether a display
// server answers at each display it names (X through libxcb, when the system
// has it, as Qt's own X platform does; Wayland at its socket).
Surroundings reach();

struct Decision {
  bool end = false;  // the program ends at once with `status`
  int status = 0;
  QString standardOutput;
  QString standardError;
  // No display can be reached and none was asked for: the run goes on the
  // offscreen platform, unattended.
  bool offscreen = false;
};

// `arguments` without the program's name, as the process got them (Qt's
// options still among them). `userGuide` is where the user guide lies.
Decision decide(const QStringList& arguments, const Surroundings& surroundings, const QString& version,
                const QString& userGuide);

// Whether the program reads `argument` as an option: one of its own
// (`--help`) or one of Qt's (`-platform`, `--style`), by the lists the start
// reads them with.
bool knownOption(const QString& argument);

// The text `--help` prints.
QString usage(const QString& userGuide);

}  // namespace startoptions
