// The program's options, read at start-up: how TLPs are shown, their tool
// tips, the show-all option, the auto-scan interval, the recent-file list of
// the File menu and the application identity.
#pragma once

#include <QStringList>
#include <QtGlobal>

namespace app {

struct Options {
  // 1 in the named form (point type abbreviation, point, parameter
  // abbreviation), 2 in the numeric form.
  qint16 displayTlp = 1;
  bool showTlpToolTip = false;
  bool showAllOption = false;
  // Milliseconds of every auto scan.
  float autoUpdateInterval = 1000.0f;
  // Newest first (6 entries).
  QStringList recentFiles;
  // Under identity 1 only reported device type 9 is accepted.
  qint16 appTypeId = 0;
};

// The options of the program context in place now.
Options& options();

}  // namespace app
