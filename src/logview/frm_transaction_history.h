// The transaction history viewer of the Kiv960L: one transaction of a
// transaction set with its header (description, number, creation time,
// device, operator, upload time) and a grid of the set's logged points and
// their values. A device transaction is read from the set's point list
// (point type 145) and the transaction's item stream (opcode 206 function 2,
// block by block) and can be saved to a ".tdb" file; a ".tdb" file opened
// from disk is shown read-only. Either is previewed, printed and exported.
#pragma once

#include "app/long_operation.h"
#include "logview/log_view_window.h"

#include <memory>
#include <vector>

class frmTransactionHistorySelect;

class frmTransactionHistory : public LogViewWindow {
 public:
  frmTransactionHistory();
  ~frmTransactionHistory() override;

  // The selection dialog that opened the viewer (none for a file).
  ui::FormRef<frmTransactionHistorySelect> TransactionSelectForm;
  // Kept for the opener; the viewer never reads it.
  qint16 TransactionNumber = 0;

  bool IsBusy() const { return busyReading(); }
  // A read or a save under way keeps the window, and the session it reads, open.
  bool refusesToClose() const override { return busyReading(); }
  // The 10-character description, trailing blanks included.
  QString TransactionDescription() const { return description_; }
  QString TransactionNum() const { return QString::number(number_); }
  // Creation time, seconds since 1970 (unsigned).
  quint32 TransactionDate() const { return created_; }
  // "A<address>G<group> - <station>".
  QString DeviceInfo() const;
  QString Operator() const { return mKivHeader.Operator; }
  // The upload time as "mm/dd/yyyy hh:nn:ss".
  QString DateUploaded() const;

  // Loads and shows a ".tdb" file; true on success.
  bool DisplayTransactionHistoryFromFile(const QString& sFile);
  // Reads and shows one device transaction by its key ("set.number.time");
  // true when at least one value was read.
  bool DisplayTransactionHistoryFromDevice(const QString& sKey);

  enum Button { kSelectNew = 0, kPrintPreview = 1, kSave = 2, kClose = 3 };
  void cmdButton_Click(int index);

  // The ".tdb" shown or last saved; empty for a device transaction not yet saved.
  const QString& fileName() const { return fileName_; }
  // Writes the shown device transaction into a new ".tdb" at `path`; false
  // (the old file kept) when a step failed.
  bool saveTo(const QString& path);

 private:
  void SetupTheGrid() override;
  void formQueryUnload(bool& cancel, int mode) override;
  void formUnload(bool& cancel) override;

  // An empty grid, its drawing held until the load that follows lets it go.
  void startPointsLoad();
  bool LoadTransactionPointsFromDevice();
  bool GetTransactionFromDevice();
  bool LoadTransactionPointsFromFile(const QString& sFile);
  bool GetTransactionHeaderFromFile(const QString& sFile);
  void showTransaction();
  void showCaption();
  void setDescription(const QString& text);
  void save();
  void printPreview();
  void reportError(const rt::Error& e);

  int set_ = 0;
  quint16 number_ = 0;
  quint32 created_ = 0;
  QString description_;
  // The set's description as its point list gave it (read with the list).
  QString setDescriptionRead_;
  bool descriptionKnown_ = false;
  QString fileName_;
  // Per grid row (from row 1): the slot it shows and the TLP the slot logged, as read.
  std::vector<int> rowSlots_;
  std::vector<QString> rowTlps_;
  std::shared_ptr<app::LongOperation> operation_ = std::make_shared<app::LongOperation>();
  bool inButton_ = false;
  bool readComplete_ = false;
};
