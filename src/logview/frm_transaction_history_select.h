// "Select Transaction to View": the transaction sets of a connected Kiv960L
// (point type 145, parameter 1 of each set) and the transactions of the set
// clicked, listed page by page (opcode 206 function 1); OK hands the chosen
// transaction's key to the transaction history viewer, which it creates at
// the first OK and reuses for every later one ("Select &New").
#pragma once

#include "logview/transaction_items.h"
#include "ui/form.h"

#include <memory>
#include <vector>

class clsView;
class frmTransactionHistory;
namespace ui {
class ListBox;
}

class frmTransactionHistorySelect : public ui::Form {
 public:
  frmTransactionHistorySelect();
  ~frmTransactionHistorySelect() override;

  std::shared_ptr<clsView> ParentView;
  bool IsReadOnly = false;
  bool IsViewedFromDevice = false;
  // Set by the viewer just before it unloads this dialog.
  bool ParentRequestedUnload = false;

  // Lists the sets, disables OK and shows the dialog modally; returns when
  // it is hidden or unloaded.
  void ViewTransactionsFromDevice();

  enum Button { kOK = 0, kCancel = 1 };
  ui::ListBox& setList() const;
  ui::ListBox& transactionList() const;
  // The viewer the first OK made (null before).
  frmTransactionHistory* viewer() const;

 private:
  void ListTransactionSets();
  void ListSetTransactions(int setIndex);
  void listClicked(int index);
  // Lists the set chosen, and again while another set was chosen meanwhile.
  void listChosenSets();
  // Cancel: unloads the dialog, or hides it once a viewer holds it; asked
  // during a listing, once the listing ends.
  void closeOrHide();
  void pressOK();
  void reportError(const rt::Error& e);

  // The transactions listed, by line; a line that cannot be chosen holds ItemData -1.
  std::vector<transactionread::Listed> listed_;
  ui::FormRef<frmTransactionHistory> viewer_;
  bool listing_ = false;
  // Cancel or the close box was used during a listing.
  bool closeAsked_ = false;
};
