// The program's options, read at start-up and changed by the options window:
// how TLPs are shown, their tool tips, the show-all option, the auto-scan
// interval, the recent-file list of the File menu and the application
// identity. They change through the members below; everything else reads them.
#pragma once

#include <QStringList>
#include <QtGlobal>

namespace app {

class Options {
 public:
  // 1 in the named form (point type abbreviation, point, parameter
  // abbreviation), 2 in the numeric form.
  qint16 displayTlp() const { return displayTlp_; }
  bool showTlpToolTip() const { return showTlpToolTip_; }
  bool showAllOption() const { return showAllOption_; }
  // Milliseconds of every auto scan.
  float autoUpdateInterval() const { return autoUpdateInterval_; }
  // Newest first (6 entries).
  const QStringList& recentFiles() const { return recentFiles_; }
  // Under identity 1 only reported device type 9 is accepted.
  qint16 appTypeId() const { return appTypeId_; }

  void setDisplayTlp(qint16 displayTlp);
  void setShowTlpToolTip(bool show);
  void setShowAllOption(bool show);
  void setAutoUpdateInterval(float milliseconds);
  void setRecentFiles(QStringList files);
  void setAppTypeId(qint16 appTypeId);

 private:
  qint16 displayTlp_ = 1;
  bool showTlpToolTip_ = false;
  bool showAllOption_ = false;
  float autoUpdateInterval_ = 1000.0f;
  QStringList recentFiles_;
  qint16 appTypeId_ = 0;
};

// The options of the program context in place now.
Options& options();

}  // namespace app
