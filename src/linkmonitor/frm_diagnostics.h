// frmDiagnostics: the "Communications Monitor" window, a live log of the
// device traffic. While it is open every request frame written, every run of
// bytes received, every run of stale bytes flushed and every status text that
// reports a protocol error is appended as one coloured line. Its pop-up menu
// (Copy, Clear All, Unselect, Export ...) and the menu command that opens it
// are here as the functions the main window calls.
#pragma once

#include "link/link_services.h"
#include "link/window_ids.h"

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <span>

class QMdiArea;
class QMenu;
class QAction;
class QTextEdit;
class QCloseEvent;

class frmDiagnostics : public QWidget, public CommMonitor {
 public:
  static constexpr const char* kName = win::frmDiagnostics.c_str();
  // The log is trimmed once it passes this many characters.
  static constexpr int kMaxLogLength = 1048576;
  // A trim removes whole lines up to the first line break at or after this character (1-based).
  static constexpr int kTrimFrom = 1000;

  frmDiagnostics();
  ~frmDiagnostics() override;

  // Appends one line of the given kind (CommDebugKind): the text for kind 99,
  // else the bytes in hexadecimal, each followed by a blank.
  void UpdateDebug(int kind, std::span<const std::uint8_t> bytes, const QString& text) override;

  // The log as the user's text: every line ends with a carriage return and a line feed.
  QString Text() const;
  // Its length in characters (a line break counts two).
  qsizetype TextLength() const;
  // The selected part of the log, line breaks as carriage return and line feed.
  QString SelText() const;

  // Enables and disables the pop-up menu's items for the log as it is now.
  void enableDebugMenu();

  // The window loaded now, or null.
  static frmDiagnostics* loaded();

  // The rich text box that holds the log.
  QTextEdit* RichTextBox = nullptr;
  // The monitor's pop-up menu "DebugComm" and its items by index (1 "&Copy",
  // 2 "Clear &All", 3 "&Unselect", 4 separator, 5 "&Export ..."); index 0 unused.
  QMenu* mnuDebugComm_ = nullptr;
  std::array<QAction*, 6> mnuDebugComm{};

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void unload();
  void trimLog();
  // A line of the monitor's own (a line it could not show) at the end of the
  // log, in the colour of status texts; nothing when even that fails.
  void noteInLog(const QString& text);
};

// Utilities > Communications Monitor: shows the monitor (not modal; loading it
// when it is not loaded), brings it to the front and starts recording. Given
// the main window's work area, the monitor is one of its child windows.
void openCommunicationsMonitor(QMdiArea* area = nullptr);

// The link's monitor (the program's composition installs it with
// setCommMonitor): what the link records reaches the window while it is open.
std::shared_ptr<CommMonitor> monitorWindowLink();

// The monitor menu's command by item index: 1 copies the selected text,
// 2 empties the log, 3 removes the selection, 5 exports the log as a
// rich-text file. Other indexes, or no monitor loaded, do nothing.
void mnuDebugComm_Click(int index);

// The log as a rich-text document: Courier New, the lines' colours in the colour table.
QByteArray communicationsLogAsRtf(const frmDiagnostics& monitor);
