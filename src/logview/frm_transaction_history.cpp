// The transaction history viewer: the point list and the item stream read
// from the device, a ".tdb" file read back, the buttons, the save into a new
// ".tdb" and the print preview.
#include "logview/frm_transaction_history.h"
#include "formkit/failure_sentence.h"
#include "formkit/write_failure.h"

#include "app/clock.h"
#include "db/connection.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "device/data_file_tables.h"
#include "device/kiv_file_requests.h"
#include "device/kiv_log_support.h"
#include "dictionary/config_source.h"
#include "formkit/control_arrays.h"
#include "link/frame.h"
#include "logview/frm_transaction_history_select.h"
#include "logview/transaction_errors.h"
#include "logview/transaction_items.h"
#include "logview/transaction_report.h"
#include "report/report_preview.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/line_break.h"
#include "shell/registry.h"
#include "logview/shared_windows.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "views/views.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QPointer>

using namespace KivReadWriteSupport;
using rt::kCrLf;

namespace {

// Shows one stored transaction in a grid, read from the device or from a ".tdb" file, and offers a
// print preview and a save. From the device, the set's point list makes the rows first, and the
// item stream then fills their values in order, so the two steps cannot be swapped. rowSlots_ and
// rowTlps_ run parallel to the device rows, and readComplete_ decides whether Save is offered.
// Reads and saves let events run, so the code checks a QPointer to the window before it touches
// members again.
constexpr qint16 kSetPointType = 145;
constexpr int kSetParameters = 202;  // 0 to 201: trigger, description, then description and TLP of 100 slots
constexpr int kDescriptionWidth = 10;

const QString& formatString() {
  // The bars separate three columns, and the trailing blanks give the last two their width.
  static const QString f = QStringLiteral("^Point #|<Point Description") + QString(16, QLatin1Char(' ')) +
                           QStringLiteral("|<Value") + QString(63, QLatin1Char(' '));
  return f;
}

const QStringList& buttonCaptions() {
  // The position in this list is the button index that cmdButton_Click receives. The last button
  // reads "&Cancel" while a device read runs.
  static const QStringList b{QStringLiteral("Select &New"), QStringLiteral("&Print Preview"), QStringLiteral("&Save"),
                             QStringLiteral("&Close")};
  return b;
}

// A slot's TLP as the device gave it: none when it is undefined.
bool definedTlp(const ParameterValue& value) {
  // The value may be a TLP record or plain text. A record is undefined when all three parts are 0,
  // so 0, 0, 1 counts as defined; text is compared trimmed and in upper case.
  if (const TLPRecord* t = value.as<TLPRecord>()) return !(t->PointType == 0 && t->Logical == 0 && t->Parameter == 0);
  const QString text = value.fileRowText().trimmed().toUpper();
  return !(text.isEmpty() || text == QLatin1String("0, 0, 0") || text == QLatin1String("0,0,0") ||
           text == QLatin1String("UNDEFINED"));
}

// A whole number from a column of a ".tdb" file (none reads as 0): a text
// that is no number, or a number outside `low` to `high`, refuses the file
// with the column and the value it holds named.
qint64 wholeColumn(const db::Value& v, const char* column, qint64 low, qint64 high) {
  if (v.isNull()) return 0;
  qint64 n = 0;
  try {
    n = v.toLongLong();
  } catch (const rt::Error& e) {
    throw rt::Error(e.number(), QStringLiteral("The file's %1 \"%2\" is no whole number.")
                                    .arg(QString::fromLatin1(column), v.toString()));
  }
  // Checked before the callers narrow the number to 16 or 32 bits: 70000 as a transaction number
  // is refused as outside 0 to 65535 instead of wrapping to 4464.
  if (n < low || n > high)
    throw rt::Error(rt::kOverflow, QStringLiteral("The file's %1 %2 is outside %3 to %4.")
                                       .arg(QString::fromLatin1(column))
                                       .arg(n)
                                       .arg(low)
                                       .arg(high));
  return n;
}

}  // namespace

frmTransactionHistory::frmTransactionHistory()
    : LogViewWindow(logviewwin::frmTransactionHistory().toString(), QStringLiteral("Transaction History"), formatString(),
                    buttonCaptions()) {
  // Even indexes are the captions and the odd index after each is its value: 1 description, 3
  // number, 5 date, 7 device, 9 operator, 11 upload time. The code that fills the header uses
  // these odd numbers directly.
  static const char* const kCaptions[] = {"Transaction Description :", "<Transaction Description>",
                                          "Transaction Number :",      "<Transaction Number>",
                                          "Transaction Date :",        "<Transaction Date>",
                                          "Device Info :",             "<Device Info>",
                                          "Operator :",                "<Operator>",
                                          "Date Uploaded :",           "<Date Uploaded>"};
  for (int i = 2; i < 12; ++i) addLabel(controlarray::kLabel, i);
  // The header's six pairs in two columns above the grid.
  QWidget* header = new QWidget(this);
  auto* pairs = new QGridLayout(header);
  pairs->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 12; ++i) {
    ui::Label& l = label(i);
    l.setCaption(QString::fromLatin1(kCaptions[i]));
    // Each label leaves the form's layout before it joins the header's, so that one layout places
    // it.
    formLayout()->removeWidget(l.widget());
    const int pair = i / 2;
    // Three pairs go in each half: label 7 is the value of pair 3 and lands in row 0, column 3;
    // label 4 is the caption of pair 2 and lands in row 2, column 0.
    pairs->addWidget(l.widget(), pair % 3, (pair / 3) * 2 + (i % 2));
  }
  pairs->setColumnStretch(1, 1);
  pairs->setColumnStretch(3, 1);
  formLayout()->addWidget(header, 0, 0, 2, -1);
  for (int b = 0; b < 4; ++b) button(b).Click = [this, b] { cmdButton_Click(b); };
  SetupTheGrid();
  grid().setRows(1);
}

frmTransactionHistory::~frmTransactionHistory() = default;

void frmTransactionHistory::SetupTheGrid() {
  grid().setFormatString(formatString());
  // "Point #" has no blanks of its own to widen it: it keeps to one line.
  widenColumn(0, QStringLiteral("Point #"));
  mSortOrder.clear();
}

void frmTransactionHistory::reportError(const rt::Error& e) { transactionerror::report(Name(), e); }

QString frmTransactionHistory::DeviceInfo() const { return titleLine(QString(), mKivHeader); }

QString frmTransactionHistory::DateUploaded() const {
  return mKivHeader.TimeUploaded.isValid() ? rt::formatDateTime(mKivHeader.TimeUploaded, QStringLiteral("mm/dd/yyyy hh:nn:ss"))
                                           : QString();
}

void frmTransactionHistory::setDescription(const QString& text) {
  // The description is kept at exactly ten characters: "Flow" gets six blanks and a longer text is
  // cut. saveTo writes this form, while showCaption trims it.
  description_ = text.left(kDescriptionWidth).leftJustified(kDescriptionWidth, QLatin1Char(' '));
}

void frmTransactionHistory::showCaption() {
  setCaption(QStringLiteral("Transaction Description: ") + description_.trimmed() + QStringLiteral(", Transaction #") +
             QString::number(number_));
}

// The caption and labels 1, 7, 9 and 11 from the description and the header.
void frmTransactionHistory::showTransaction() {
  showCaption();
  label(7).setCaption(DeviceInfo());
  label(9).setCaption(mKivHeader.Operator);
  label(11).setCaption(DateUploaded());
}

// --- from the device -----------------------------------------------------------------------

bool frmTransactionHistory::DisplayTransactionHistoryFromDevice(const QString& sKey) {
  // Loading, showing and reading can let events run in which the window is closed. The pointer
  // turns null when the window is destroyed, hence the check after each of these steps.
  QPointer<frmTransactionHistory> self(this);
  fileName_.clear();
  // Cleared before anything is read, so a failed attempt cannot leave Save enabled by an earlier
  // complete read.
  readComplete_ = false;
  for (int b : {kSelectNew, kPrintPreview, kSave}) button(b).setEnabled(false);
  button(kClose).setCaption(QStringLiteral("&Cancel"));
  const std::optional<transactionread::Key> key = transactionread::parseKey(sKey);
  if (!key) {
    reportError(rt::Error(rt::kTypeMismatch, QStringLiteral("The transaction key \"%1\" is not set.number.time.").arg(sKey)));
    Unload();
    return false;
  }
  set_ = key->set;
  number_ = key->number;
  created_ = key->time;
  // This member holds 16 signed bits, so 40000 appears in it as -25536. The labels, the requests
  // and the save use number_ instead.
  TransactionNumber = static_cast<qint16>(key->number);
  // The rows must exist before the values arrive, because GetTransactionFromDevice writes into
  // existing rows and adds none.
  if (!LoadTransactionPointsFromDevice()) {
    if (self) Unload();
    return false;
  }
  if (!self) return false;
  if (TransactionSelectForm) TransactionSelectForm->Hide();
  showAsChild();
  if (!self) return false;
  button(kSave).setEnabled(false);
  // This copy keeps the operation alive for the run below even if the window, and its operation_
  // member with it, is destroyed during the read.
  const std::shared_ptr<app::LongOperation> operation = operation_;
  app::LongOperationRun run(*operation);
  // Ties the operation to the window: the check fails once the window is gone or has been asked to
  // close.
  operation->setOwnerCheck([self] { return self && !self->m_AskedToClose(); });
  beginRead();
  bool values = false;
  try {
    values = GetTransactionFromDevice();
  } catch (const rt::Error& e) {
    if (self) reportError(e);
  }
  if (!self) return values;
  endRead();
  button(kSelectNew).setEnabled(static_cast<bool>(TransactionSelectForm));
  button(kPrintPreview).setEnabled(values);
  // A read that was cancelled or broke off after some values can still be previewed, but saving
  // needs the whole transaction.
  button(kSave).setEnabled(values && readComplete_);
  button(kClose).setCaption(QStringLiteral("&Close"));
  // Nothing after this call touches a member, since the window may be closed by it.
  closeIfAsked();
  return values;
}

void frmTransactionHistory::startPointsLoad() {
  // Redraw stays off while the rows are built. Both loaders call this first and have to switch it
  // on again on every way out where the window still lives.
  grid().setRedraw(false);
  SetupTheGrid();
  grid().setRows(1);
  // A load from a file leaves both lists empty, and saveTo refuses such a grid because no TLPs
  // belong to its rows.
  rowSlots_.clear();
  rowTlps_.clear();
}

bool frmTransactionHistory::LoadTransactionPointsFromDevice() {
  QPointer<frmTransactionHistory> self(this);
  startPointsLoad();
  const auto resume = [&] {
    if (self) grid().setRedraw(true);
  };
  try {
    ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
    if (!config) {
      resume();
      return false;
    }
    // The set's parameters in the fewest whole-point reads.
    const std::optional<ParameterList> point = FormFuncs::tellReadFailure(config->ReadPoint(kSetPointType, static_cast<qint16>(set_ + 1), true));
    app::doEvents();
    if (!self) return false;
    // The list is indexed by parameter number, so a parameter the device did not return stays an
    // empty entry instead of shifting the later ones; numbers outside 0 to 201 are dropped.
    ParameterList list(kSetParameters);
    if (point)
      for (const ParameterEntry& e : *point)
        if (e.key.Parameter >= 0 && e.key.Parameter < kSetParameters) list[static_cast<std::size_t>(e.key.Parameter)] = e;
    if (!point || point->empty()) {
      ui::msgBox(QStringLiteral("Read Transactions Stored FAILURE."), ui::Buttons::OK, ui::Icon::Critical);
      resume();
      return false;
    }
    setDescriptionRead_ = list[1].value.isEmpty() || list[1].value.isReadFailed()
                              ? QString()
                              : config->ValueText(list[1]).trimmed();
    // Kept apart from the text, because a description may be read and still be blank.
    // GetTransactionFromDevice fills in the description and device labels when this is true.
    descriptionKnown_ = !list[1].value.isEmpty() && !list[1].value.isReadFailed();
    // Odd parameters from 3 on are the slots' TLPs, and the one before each is its description.
    // The slot number is (p - 1) / 2: parameter 3 belongs to slot 1 and parameter 201 to slot 100.
    for (int p = 3; p < kSetParameters; p += 2) {
      const ParameterValue& tlp = list[static_cast<std::size_t>(p)].value;
      if (!definedTlp(tlp)) continue;
      // Rows() counts the heading row, so the old count is the new row's index and the first point
      // gets row 1.
      const int r = grid().Rows();
      grid().setRows(r + 1);
      grid().setTextMatrix(r, 0, QString::number(r));
      grid().setTextMatrix(r, 1, config->ValueText(list[static_cast<std::size_t>(p - 1)]).trimmed());
      // Undefined slots get no row, so row and slot numbers can differ: with slots 1 and 3
      // defined, rows 1 and 2 hold them and this list is {1, 3}.
      rowSlots_.push_back((p - 1) / 2);
      // The save records the TLP the slot logged when it was read.
      rowTlps_.push_back(tlp.fileRowText());
    }
  } catch (const rt::Error& e) {
    if (self) reportError(e);
    resume();
    return false;
  }
  resume();
  return true;
}

// Returns true as soon as one value has reached the grid, even if the read stops later. Whether
// the whole transaction came in is kept separately in readComplete_.
bool frmTransactionHistory::GetTransactionFromDevice() {
  QPointer<frmTransactionHistory> self(this);
  label(3).setCaption(QString::number(number_));
  label(5).setCaption(transactionread::timeText(created_));
  // A reused viewer keeps nothing of the transaction it showed before.
  mKivHeader = KivHeaderRecord{};
  description_.clear();
  for (int l : {1, 7, 9, 11}) label(l).setCaption(QString());
  // The caption names the transaction read even when its header cannot be read.
  showCaption();
  try {
    // Without a view the header counts as failed. A failed header is reported and left blank, and
    // the items are still requested below if the view supports it.
    const rt::Outcome read = mParentView ? GetKivHeader(*mParentView, mKivHeader) : rt::Outcome(-1);
    if (!read.ok()) {
      mKivHeader = KivHeaderRecord{};
      if (self)
        ui::msgBox(FormFuncs::withReadReason(QStringLiteral("Read Device Information FAILED."), read.failure()),
                   ui::Buttons::OK, ui::Icon::Warning);
    } else if (descriptionKnown_) {
      // The set's description came with its point list.
      label(1).setCaption(setDescriptionRead_);
      setDescription(setDescriptionRead_);
      showTransaction();
    }
  } catch (const rt::Error& e) {
    if (self) reportError(e);
  }
  if (!self) return false;

  KivFileRequests* requests = mParentView ? mParentView->as<KivFileRequests>() : nullptr;
  if (!requests) return false;
  const std::shared_ptr<app::LongOperation> operation = operation_;
  // row counts the items across all blocks, and offset is where the next request starts in the
  // transaction's data.
  int row = 0;
  int offset = 0;
  int surplus = 0;
  bool success = false;
  bool complete = false;
  try {
    for (;;) {
      frame::Buffer rx{};
      int rxLen = 0;
      // A failed request leaves complete false: the values already shown stay, but Save is not
      // offered.
      if (const rt::Outcome read = requests->ReadTransaction(set_, number_, offset, rx, rxLen); !read.ok()) {
        if (self) FormFuncs::tellReadFailure(read.failure());
        break;
      }
      if (!self) return success;
      const transactionread::Block block = transactionread::itemBlock(rx, rxLen);
      bool ended = false;
      for (const transactionread::Item& item : block.items) {
        ++row;
        // Items carry no point number here; the nth item belongs to the nth row. Items beyond the
        // last row are counted and reported together after the loop.
        if (row < grid().Rows()) {
          grid().setTextMatrix(row, 2, item.text);
          success = true;
        } else {
          ++surplus;
        }
        if (item.ends) {
          ended = true;
          break;
        }
        // This break leaves just the loop over the items. The checks below then decide whether the
        // outer loop goes on.
        if (!operation->yield() || !self) break;
      }
      if (!self) return success;
      if (ended) {
        complete = true;
        break;
      }
      // Asked before offset moves on, and before the block can count as the last one, so a stopped
      // read is not marked complete.
      if (!operation->goOn()) break;
      offset += block.consumed;
      // Tested before the check for an empty block: a last block that carries no item is a normal
      // end.
      if (!block.more) {
        complete = true;
        break;
      }
      // A block that carried no whole item would be asked for again without end.
      if (block.consumed == 0)
        throw rt::Error(rt::kSubscriptOutOfRange,
                        QStringLiteral("The device sent a block of transaction %1 without a whole item.").arg(number_));
    }
  } catch (const rt::Error& e) {
    if (self) reportError(e);
    complete = false;
  }
  if (!self) return success;
  // With five items for three points, surplus is 2 and the message names the set's 3 points; the
  // heading row is taken off the count.
  if (surplus > 0)
    reportError(rt::Error(rt::kSubscriptOutOfRange,
                          QStringLiteral("The device sent %1 value(s) more than the set's %2 logged point(s); they are "
                                         "not shown.")
                              .arg(surplus)
                              .arg(grid().Rows() - 1)));
  // Even a stream that reached its end is not complete if the operation was cancelled meanwhile.
  readComplete_ = complete && !operation->cancelled();
  return success;
}

// --- from a file ---------------------------------------------------------------------------

bool frmTransactionHistory::DisplayTransactionHistoryFromFile(const QString& sFile) {
  // Cleared first and set again once the header has been read, so a refused file leaves no name
  // behind.
  fileName_.clear();
  if (sFile.isEmpty()) return false;
  setProperty("Tag", sFile);
  if (const QString refused = emptyOrCutText(sFile, QStringLiteral("a transaction history file")); !refused.isEmpty()) {
    ui::msgBox(refused, ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  QPointer<frmTransactionHistory> self(this);
  // The point rows are loaded before the window is shown, so a file that cannot be read, or holds
  // no rows, does not bring it up.
  if (!LoadTransactionPointsFromFile(sFile)) return false;
  if (!self) return false;
  for (int b : {kSelectNew, kSave, kPrintPreview}) button(b).setEnabled(false);
  showAsChild();
  if (!self) return false;
  beginRead();
  // A file from outside is read only: it is neither relinked nor written.
  const bool shown = GetTransactionHeaderFromFile(sFile);
  if (!self) return false;
  endRead();
  if (shown) {
    fileName_ = sFile;
    button(kPrintPreview).setEnabled(true);
  }
  return shown;
}

bool frmTransactionHistory::LoadTransactionPointsFromFile(const QString& sFile) {
  QPointer<frmTransactionHistory> self(this);
  startPointsLoad();
  bool loaded = false;
  try {
    if (!QFileInfo(sFile).isFile()) throw rt::Error(53, QStringLiteral("File not found: ") + sFile);
    db::Connection cn(sFile, db::OpenMode::ReadOnly, db::ConnectionOptions{true});
    datafiletables::requireTable(cn, sFile, QStringLiteral("transaction history file"),
                                 QStringLiteral("tTransactionHistoryData"));
    // Ordering by rowid gives the rows back in the order saveTo inserted them, which is the grid's
    // order.
    db::Statement q(cn, QStringLiteral("SELECT PointDescription, PointDataValue FROM tTransactionHistoryData "
                                       "ORDER BY rowid"));
    // The rows are collected first because their number is known only after the last step; the
    // grid is then sized once, with one row more for the headings.
    QStringList descriptions, values;
    while (q.step()) {
      descriptions << q.column(0).text();
      values << q.column(1).text();
    }
    // A table without rows leaves loaded false, and the caller stops there with no message from
    // this method.
    if (!descriptions.isEmpty()) {
      grid().setRows(static_cast<int>(descriptions.size()) + 1);
      for (int r = 1; r <= descriptions.size(); ++r) {
        grid().setTextMatrix(r, 0, QString::number(r));
        grid().setTextMatrix(r, 1, descriptions[r - 1]);
        grid().setTextMatrix(r, 2, values[r - 1]);
      }
      loaded = true;
    }
  } catch (const rt::Error& e) {
    if (self) reportError(e);
    loaded = false;
  }
  if (self) grid().setRedraw(true);
  return loaded;
}

bool frmTransactionHistory::GetTransactionHeaderFromFile(const QString& sFile) {
  QPointer<frmTransactionHistory> self(this);
  try {
    db::Connection cn(sFile, db::OpenMode::ReadOnly, db::ConnectionOptions{true});
    for (const char* table : {"tKivHeader", "tHistoryHeader", "tTransactionHistoryData"})
      datafiletables::requireTable(cn, sFile, QStringLiteral("transaction history file"), QString::fromLatin1(table));
    // Start from a blank header: the two header tables may have no row, and their fields then stay
    // at their defaults. A missing transaction row further down makes the method fail instead.
    mKivHeader = KivHeaderRecord{};
    {
      db::Statement q(cn, QStringLiteral("SELECT KivAddress, KivGroup, StationName FROM tKivHeader ORDER BY rowid LIMIT 1"));
      if (q.step()) {
        mKivHeader.KivAddress = static_cast<qint16>(wholeColumn(q.column(0), "KivAddress", -32768, 32767));
        mKivHeader.KivGroup = static_cast<qint16>(wholeColumn(q.column(1), "KivGroup", -32768, 32767));
        mKivHeader.StationName = q.column(2).text();
      }
    }
    {
      db::Statement q(cn, QStringLiteral("SELECT Operator, TimeUploaded FROM tHistoryHeader ORDER BY rowid LIMIT 1"));
      if (q.step()) {
        mKivHeader.Operator = q.column(0).text();
        mKivHeader.TimeUploaded = parseFileDateTime(q.column(1).text());
      }
    }
    // The first row is enough, since saveTo repeats the description, number and date in every row.
    db::Statement q(cn, QStringLiteral("SELECT TransactionDescription, TransactionNum, DateCreated FROM "
                                       "tTransactionHistoryData ORDER BY rowid LIMIT 1"));
    if (!q.step()) return false;
    const QString stored = q.column(0).text();
    // Numbers and times are unsigned: numbers above 32767 and times after 2038 are read.
    const qint64 number = wholeColumn(q.column(1), "TransactionNum", 0, 65535);
    const qint64 created = wholeColumn(q.column(2), "DateCreated", 0, 0xFFFFFFFFll);
    // Reached once both numbers have passed their range checks, so a refused value leaves the
    // description, number and date as they were.
    setDescription(stored);
    number_ = static_cast<quint16>(number);
    created_ = static_cast<quint32>(created);
    // The label shows the text as stored, while description_ holds the form fitted to ten
    // characters.
    label(1).setCaption(stored);
    label(3).setCaption(QString::number(number_));
    label(5).setCaption(transactionread::timeText(created_));
    showTransaction();
    return true;
  } catch (const rt::Error& e) {
    if (self) reportError(e);
    return false;
  }
}

// --- the buttons ---------------------------------------------------------------------------

void frmTransactionHistory::cmdButton_Click(int index) {
  // "&Cancel" stops a running read; every other press waits for its end.
  if (busyReading()) {
    if (index == kClose && operation_->busy()) operation_->cancel();
    return;
  }
  // Save and preview can let events run, so a second press could arrive inside the first; it is
  // dropped here.
  if (inButton_) return;
  QPointer<frmTransactionHistory> self(this);
  if (index == kSelectNew) {
    // The local reference stays valid for the call even if the member is reset while the selection
    // window works.
    if (ui::FormRef<frmTransactionHistorySelect> select = TransactionSelectForm) select->ViewTransactionsFromDevice();
    return;
  }
  inButton_ = true;
  try {
    switch (index) {
      case kPrintPreview: printPreview(); break;
      case kSave: save(); break;
      case kClose: Unload(); break;
      default: break;
    }
  } catch (const rt::Error& e) {
    if (self) reportError(e);
  }
  if (!self) return;
  // Presses queued during the action are delivered here while inButton_ is still set, and so are
  // dropped. Clearing the flag first would let them start the action again.
  app::doEvents();
  if (self) inButton_ = false;
}

void frmTransactionHistory::printPreview() {
  try {
    report::showPreview(report::layout(transactionreport::arPrintTransactionHistory(*this)),
                        QStringLiteral("Print Preview - ") + Caption());
  } catch (const rt::Error&) {
    // The preview's own failures end it quietly.
  }
}

bool frmTransactionHistory::saveTo(const QString& path) {
  const int rows = grid().Rows() - 1;
  // Every row needs its TLP at the same position: row r uses rowTlps_[r - 1]. A grid loaded from a
  // file has none and is refused.
  if (rows < 1 || static_cast<int>(rowTlps_.size()) < rows) return false;
  return saveLogFile(path, [&](const QString& file, qint32 headerId) {
    db::Connection cn(file);
    // The history header and all point rows are written under one transaction and committed
    // together after the last row.
    db::Transaction tx(cn);
    cn.execute(QStringLiteral("INSERT INTO tHistoryHeader (KivHeaderID, Operator, TimeUploaded) VALUES (?, ?, ?)"),
               {headerId, mKivHeader.Operator, fileDateTimeText(mKivHeader.TimeUploaded)});
    for (int r = 1; r <= rows; ++r) {
      // Each row repeats the set, description, number and date beside its own point;
      // GetTransactionHeaderFromFile later takes them from the first row.
      cn.execute(QStringLiteral("INSERT INTO tTransactionHistoryData (TransactionPoint, TransactionDescription, "
                                "TransactionNum, DateCreated, PointDescription, PointToLog, PointDataValue) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {QString::number(set_), description_, QString::number(number_), QString::number(created_),
                  grid().TextMatrix(r, 1), rowTlps_[static_cast<std::size_t>(r - 1)], grid().TextMatrix(r, 2)});
      // Events run between rows; save has called beginRead before, and a press or a close request
      // is held off while busyReading() is true.
      app::doEvents();
    }
    tx.commit();
    return true;
  }, [this, &path](const rt::Error& e) {
    // Keeps the error number and adds the path, so the message tells which file was concerned.
    reportError(rt::Error(e.number(), QStringLiteral("The file %1 could not be saved: %2").arg(path, e.description())));
  });
}

void frmTransactionHistory::save() {
  qint16 kind = 0;
  const QString path = programRegistry().selectSaveAsFile(QStringLiteral("TRANS_HISTORY"), kind, QString());
  // An empty path means that no file was chosen, which ends the save without a message.
  if (path.isEmpty()) return;
  QPointer<frmTransactionHistory> self(this);
  const std::shared_ptr<app::LongOperation> operation = operation_;
  app::LongOperationRun run(*operation);
  // If the operation could not be started, nothing is written and the window's state stays
  // untouched.
  if (!run.started()) return;
  beginRead();
  bool saved = false;
  try {
    saved = saveTo(path);
  } catch (const rt::Error& e) {
    if (self) reportError(e);
    saved = false;
  }
  if (!self) return;
  endRead();
  // Covers both ways to fail: saveTo returning false and an error thrown out of it, which has been
  // reported already.
  if (!saved) {
    ui::msgBox(QStringLiteral("Transaction History save to file FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  fileName_ = path;
  ui::msgBox(QStringLiteral("Transaction History saved to file:") + kCrLf + path, ui::Buttons::OK, ui::Icon::Information);
}

// --- closing -------------------------------------------------------------------------------

void frmTransactionHistory::formQueryUnload(bool& cancel, int) {
  // A read or a save under way keeps the window open.
  if (busyReading()) cancel = true;
}

void frmTransactionHistory::formUnload(bool& cancel) {
  if (ui::FormRef<frmTransactionHistorySelect> select = TransactionSelectForm) {
    // Set before Unload, so that the selection window can see during its unloading that the
    // request came from this viewer.
    select->ParentRequestedUnload = true;
    select->Unload();
  }
  // The reference is dropped before the base class goes on with the unloading, so nothing there
  // can reach the selection window through it.
  TransactionSelectForm.reset();
  LogViewWindow::formUnload(cancel);
}
