// The skeleton the alarm and event log windows share: a child window of the
// main window with a title and an upload line, a grid whose hidden column 1
// holds each record's time as seconds since 1970, a row of buttons, sorting
// by a double click on a heading, copy and select-all, the busy and close
// protocol of a window that reads a device log, and the save of a log into a
// new data file made from the template.
#pragma once

#include "device/kiv_header.h"
#include "device/kiv_log_support.h"
#include "ui/form.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace rt {
class Error;
}
class clsView;
class QFrame;
namespace historyfile {
struct Content;
}
namespace ui {
class CommandButton;
class Grid;
class Label;
}  // namespace ui

class LogViewWindow : public ui::Form,
                      public KivReadWriteSupport::LogReadWindow,
                      public KivReadWriteSupport::LogGrid {
 public:
  // `buttons`: the captions of the button array from index 0.
  LogViewWindow(const QString& name, const QString& caption, const QString& formatString, const QStringList& buttons);
  ~LogViewWindow() override;

  std::shared_ptr<clsView> mParentView;

  // Applies the column format, hides the time key column and resets the
  // sort directions; the row count stays.
  virtual void SetupTheGrid();

  ui::Grid& grid() const { return *grid_; }
  ui::Label& label(int index) const;
  ui::CommandButton& button(int index) const;
  bool busyReading() const { return busy_; }
  // What the view's closing asks of the window: stop a running read and close.
  void askToClose();
  // True while the window would refuse to close although asked to stop
  // (the program's end then waits for it); the log windows never do.
  virtual bool refusesToClose() const { return false; }
  // The sort direction last applied to a column (1 ascending, 2 descending, -1 never sorted on).
  int sortOrder(int col) const { return col >= 0 && col < static_cast<int>(mSortOrder.size()) ? mSortOrder[col] : 0; }

  // A double click at the grid's cell (row, col), as the mouse gives it.
  void gridDoubleClicked(int row, int col);

  // --- what a log read borrows ---
  bool m_AskedToClose() const override { return askedToClose_; }
  void m_BusyReading(bool busy) override { busy_ = busy; }
  KivReadWriteSupport::LogGrid& MSHFlexGrid() override { return *this; }
  void setTextMatrix(int row, int col, const QString& text) override;
  void setRows(int rows) override;
  void refresh() override;

  // Shows the window as a child window of the main window (a window of its
  // own while no main window runs) and lets it be found as its view's window.
  void showAsChild();

 protected:
  // The title line and upload line of a header: "<start>A<address>G<group> - <station>".
  static QString titleLine(const QString& start, const KivReadWriteSupport::KivHeaderRecord& header);
  static QString uploadLine(const KivReadWriteSupport::KivHeaderRecord& header);

  // Makes a new data file of the log at `path`: the template, the header
  // rows, the user data, then what `writeLog` writes, all in a file beside
  // the target that takes its place only when every step succeeded. False
  // when a step failed (reported by the step) or after an error, which
  // `failed` is given when set (why the file could not be made, written or
  // put in place).
  bool saveLogFile(const QString& path, const std::function<bool(const QString& file, qint32 headerId)>& writeLog,
                   const std::function<void(const rt::Error&)>& failed = {});

  // A history display's save to `path`: a new data file of `content` and the
  // grid's rows; an error is reported as "<window>:SaveHistoryToFile Error n"
  // with its description, and gives False.
  bool saveHistoryFile(const QString& path, historyfile::Content& content);
  // A history display's Save button: asks for a file of `kind`, runs `saveTo`
  // on it as a read (busy, the wait pointer) and says how it went. The path
  // saved to; empty when none was chosen, the save failed or the window
  // closed meanwhile.
  QString saveHistoryAs(const QString& kind, const std::function<bool(const QString& path)>& saveTo);
  // A history display's Plot button: the chart of `historyType` over this window's rows.
  void openHistoryChart(qint16 historyType);

  // True when the file's header names it a file of one of `kinds` (its
  // FileType, letter case ignored). A file that is no database, or another
  // kind of data file (an EFM file renamed), gives False.
  static bool isLogFileOf(const QString& path, const QStringList& kinds);

  // The display of a log file: nothing for a path that names no file, and
  // for an empty or cut file only its sentence (`emptyOrCutText`, of the
  // window's `kind` of file; the window then neither set up nor shown);
  // otherwise the grid set up, the window shown and `read` run, an error
  // reported in words that name the file (`fileRefusedText`), "Print
  // Preview" (button `preview`) enabled after a read that succeeded, and the
  // window closed when asked meanwhile. The read's result.
  bool displayFile(const QString& sFile, const QString& kind, int preview, const std::function<bool()>& read);
  // The one sentence for a file that is empty or cut short (a copy or a save
  // that did not end), naming the file and the window's `kind` of file
  // ("a history file"); empty for any other file.
  static QString emptyOrCutText(const QString& sFile, const QString& kind);
  // Why a file could not be shown: the file named, then the reader's
  // sentence, or the database's words for a file damaged or of another kind.
  static QString fileRefusedText(const QString& sFile, const rt::Error& e);
  // The read of a device log: `read` run, an error reported as "<procedure>
  // Error n" with its description, and the read ended while the window is
  // still open. The read's result.
  bool readDeviceLog(const char* procedure, const std::function<bool()>& read);

  // The history displays' header double-click: `order` toggles between 3
  // (ascending) and 4 (descending) and the rows are sorted by column `key`,
  // as numbers or as texts, from the top; a sort that fails leaves them.
  void sortRowsBy(int key, bool asText, qint16& order);
  // The history displays' double-click on a heading at (row, col): column 0
  // sorts by the row numbers, column 2 by the times, a value column from
  // `firstValue` on as texts where its heading names one of `textKinds`;
  // nothing for other columns, other rows or during a read.
  void sortOnHeading(int row, int col, int firstValue, const QStringList& textKinds, qint16& order);
  // Widens column `col` to the widest line of `text` plus 120 twips.
  void widenColumn(int col, const QString& text);

  // The start of a device read: the title and upload lines cleared, the
  // device's header read into mKivHeader and shown (the caption from
  // `captionStart`, the title line from `labelStart`, the upload line).
  // False when it cannot be read, said as "Read date/time from device
  // FAILED." (not when `quietOnClose` and a close was asked for meanwhile),
  // or when the window closed meanwhile.
  bool showDeviceHeader(const QString& captionStart, const QString& labelStart, bool quietOnClose = false);

  // Starts and ends a read: the busy flag and the wait pointer.
  void beginRead();
  void endRead();
  // Closes the window once a read is over and its close was asked for meanwhile.
  bool closeIfAsked();

  void formQueryUnload(bool& cancel, int mode) override;
  void formUnload(bool& cancel) override;
  void formActivate() override;

  KivReadWriteSupport::KivHeaderRecord mKivHeader;
  std::vector<int> mSortOrder;
  bool askedToClose_ = false;
  bool busy_ = false;

 private:
  void showPopup();

  QString formatString_;
  // Why the last history save could not make or put its file in place ("" when it said so itself).
  QString saveFailure_;
  QFrame* line_ = nullptr;
  ui::Grid* grid_ = nullptr;
  std::shared_ptr<class LogViewRegistration> registration_;
  bool waitShown_ = false;
};
