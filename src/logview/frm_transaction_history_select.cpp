// The transaction selection: the sets read as parameters, the transactions
// of a set page by page, and the hand-over of the chosen key to one viewer.
#include "logview/frm_transaction_history_select.h"
#include "formkit/failure_sentence.h"
#include "formkit/write_failure.h"

#include "device/kiv_file_requests.h"
#include "dictionary/config_source.h"
#include "formkit/control_arrays.h"
#include "link/frame.h"
#include "logview/frm_transaction_history.h"
#include "logview/transaction_errors.h"
#include "runtime/error.h"
#include "logview/window_ids.h"
#include "ui/controls.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>

namespace {

constexpr qint16 kSetPointType = 145;
constexpr qint16 kSetDescription = 1;
// The offset of a listing request is 16 bits wide.
constexpr int kMostOffset = 65535;

}  // namespace

frmTransactionHistorySelect::frmTransactionHistorySelect() : ui::Form(win::frmTransactionHistorySelect.toString()) {
  setCaption(QStringLiteral("Select Transaction to View"));
  // The two lists side by side take the dialog's height and width; the
  // separator and the buttons keep to its foot.
  ui::Frame& setsFrame = add<ui::Frame>(QStringLiteral("fraSets"), -1);
  beginIn(&setsFrame);
  addLabel(controlarray::kLabel, 0, QStringLiteral("Transaction Sets"));
  ui::ListBox& sets = addListBox(QStringLiteral("ListBox"), 0);
  end();
  ui::Frame& transactionsFrame = add<ui::Frame>(QStringLiteral("fraTransactions"), -1);
  beginIn(&transactionsFrame);
  addLabel(controlarray::kLabel, 1, QStringLiteral("Transactions"));
  ui::ListBox& transactions = addListBox(QStringLiteral("ListBox"), 1);
  end();
  // A thin separator above the buttons, as wide as the dialog.
  QLabel* footer = add<ui::Label>(QStringLiteral("LabelFooter"), -1).label();
  footer->setFrameShape(QFrame::HLine);
  footer->setFrameShadow(QFrame::Sunken);
  footer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  ui::CommandButton& ok = add<ui::CommandButton>(controlarray::kCommandButton, kOK);
  ok.setCaption(QStringLiteral("    OK"));
  ok.setDefault(true);
  ui::CommandButton& cancel = add<ui::CommandButton>(controlarray::kCommandButton, kCancel);
  cancel.setCaption(QStringLiteral("    Cancel"));
  cancel.setCancel(true);
  QGridLayout* layout = formLayout();
  auto* lists = new QHBoxLayout;
  lists->addWidget(setsFrame.widget(), 1);
  lists->addWidget(transactionsFrame.widget(), 1);
  layout->addLayout(lists, 0, 0, 1, -1);
  layout->setRowStretch(0, 1);
  layout->addWidget(footer, 1, 0, 1, -1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok.widget());
  buttons->addWidget(cancel.widget());
  layout->addLayout(buttons, 2, 0, 1, -1);
  resize(620, 420);

  sets.Click = [this] { listClicked(0); };
  transactions.Click = [this] { listClicked(1); };
  ok.Click = [this] { pressOK(); };
  cancel.Click = [this] { closeOrHide(); };
  Form_QueryUnload = [this](bool& cancelled, int mode) {
    // A listing waits for the device inside this dialog: it closes once the listing ends.
    if (listing_) {
      closeAsked_ = true;
      cancelled = true;
      return;
    }
    // Once a viewer holds the dialog, its close box only hides it, as Cancel does.
    if (mode == ui::kFormControlMenu && viewer_ && !ParentRequestedUnload) {
      cancelled = true;
      Hide();
    }
  };
  Form_Unload = [this](bool&) {
    if (!ParentRequestedUnload) return;
    ParentView.reset();
    viewer_.reset();
  };
}

frmTransactionHistorySelect::~frmTransactionHistorySelect() = default;

ui::ListBox& frmTransactionHistorySelect::setList() const { return control<ui::ListBox>(QStringLiteral("ListBox"), 0); }

ui::ListBox& frmTransactionHistorySelect::transactionList() const {
  return control<ui::ListBox>(QStringLiteral("ListBox"), 1);
}

frmTransactionHistory* frmTransactionHistorySelect::viewer() const { return viewer_.get(); }

void frmTransactionHistorySelect::reportError(const rt::Error& e) { transactionerror::report(Name(), e); }

void frmTransactionHistorySelect::ViewTransactionsFromDevice() {
  IsViewedFromDevice = true;
  QPointer<frmTransactionHistorySelect> self(this);
  ListTransactionSets();
  if (!self) return;
  control<ui::CommandButton>(controlarray::kCommandButton, kOK).setEnabled(false);
  Show(true);
}

void frmTransactionHistorySelect::ListTransactionSets() {
  QPointer<frmTransactionHistorySelect> self(this);
  ui::WaitPointer wait;
  setList().Clear();
  transactionList().Clear();
  listed_.clear();
  // No set is chosen until one is clicked, not even by the list taking the focus.
  for (ui::ListBox* l : {&setList(), &transactionList()}) l->listWidget()->setCurrentIndex(QModelIndex());
  try {
    ConfigSource* config = ParentView ? ParentView->Config() : nullptr;
    if (!config) return;
    // The dialog's own device gives the count, not whichever view is active.
    const int n = std::max<int>(0, config->NumPoints(kSetPointType, true));
    ParameterList list;
    for (int s = 1; s <= n; ++s) list.push_back({{kSetPointType, static_cast<qint16>(s), kSetDescription}, {}});
    if (n == 0 || FormFuncs::tellReadFailure(config->ReadValues(list)) != 0 || !self) return;
    for (int s = 0; s < n; ++s)
      setList().AddItem(QStringLiteral("Transaction Set ") + QString::number(s + 1) + QStringLiteral(", ") +
                        config->ValueText(list[static_cast<std::size_t>(s)]).trimmed());
  } catch (const rt::Error& e) {
    if (self) reportError(e);
  }
}

void frmTransactionHistorySelect::closeOrHide() {
  if (listing_) {
    closeAsked_ = true;
    return;
  }
  // Once a viewer holds the dialog it only hides.
  if (viewer_ && !ParentRequestedUnload)
    Hide();
  else
    Unload();
}

void frmTransactionHistorySelect::listClicked(int index) {
  ui::CommandButton& ok = control<ui::CommandButton>(controlarray::kCommandButton, kOK);
  if (index == 0) {
    ok.setEnabled(false);
    // A set clicked while another is listed is listed once that listing ends.
    if (listing_) return;
    listing_ = true;
    // The device is asked from the event loop, not from inside the list's
    // own handling of the click, which must not outlast a wait.
    QMetaObject::invokeMethod(this, [this] { listChosenSets(); }, Qt::QueuedConnection);
    return;
  }
  if (listing_) return;
  const int line = transactionList().ListIndex();
  ok.setEnabled(line >= 0 && transactionList().ItemData(line) != -1);
}

void frmTransactionHistorySelect::listChosenSets() {
  QPointer<frmTransactionHistorySelect> self(this);
  int listed = -1;
  while (self && !closeAsked_ && setList().ListIndex() >= 0 && setList().ListIndex() != listed) {
    listed = setList().ListIndex();
    ListSetTransactions(listed);
  }
  if (!self) return;
  listing_ = false;
  if (!closeAsked_) return;
  closeAsked_ = false;
  closeOrHide();
}

void frmTransactionHistorySelect::ListSetTransactions(int setIndex) {
  QPointer<frmTransactionHistorySelect> self(this);
  ui::WaitPointer wait;
  ui::ListBox& list = transactionList();
  list.Clear();
  list.listWidget()->setCurrentIndex(QModelIndex());
  listed_.clear();
  ui::CommandButton& ok = control<ui::CommandButton>(controlarray::kCommandButton, kOK);
  const auto unchoosable = [&](const QString& text) {
    ok.setEnabled(false);
    list.AddItem(text);
    list.setItemData(list.NewIndex(), -1);
  };
  try {
    KivFileRequests* requests = ParentView ? ParentView->as<KivFileRequests>() : nullptr;
    if (!requests) {
      unchoosable(QStringLiteral("List Transactions FAILED."));
      ui::msgBox(QStringLiteral("List Transactions FAILED."), ui::Buttons::OK, ui::Icon::Critical);
      return;
    }
    int offset = 0;
    bool more = false;
    do {
      frame::Buffer rx{};
      int rxLen = 0;
      const rt::Outcome result = requests->ListTransactions(setIndex, offset, rx, rxLen);
      if (!self) return;
      if (!result.ok()) {
        unchoosable(QStringLiteral("List Transactions FAILED."));
        ui::msgBox(FormFuncs::withReadReason(QStringLiteral("List Transactions FAILED."), result.failure()),
                   ui::Buttons::OK, ui::Icon::Critical);
        return;
      }
      const transactionread::ListReply reply = transactionread::listReply(rx, rxLen);
      for (const transactionread::Listed& t : reply.entries) {
        list.AddItem(QString::number(t.number) + QStringLiteral(" - ") + transactionread::timeText(t.time));
        list.setItemData(list.NewIndex(), static_cast<int>(listed_.size()));
        listed_.push_back(t);
      }
      if (reply.entries.empty()) {
        unchoosable(QStringLiteral("Transaction Set ") + QString::number(setIndex + 1) +
                    QStringLiteral(" has no transactions available"));
        return;
      }
      offset += static_cast<int>(reply.entries.size());
      more = reply.more && !closeAsked_;
      if (more && offset > kMostOffset)
        throw rt::Error(rt::kOverflow, QStringLiteral("The set lists more transactions than a request can reach (%1).")
                                           .arg(kMostOffset));
    } while (more);
  } catch (const rt::Error& e) {
    if (self) reportError(e);
  }
}

void frmTransactionHistorySelect::pressOK() {
  if (listing_) return;
  const int set = setList().ListIndex();
  const int line = transactionList().ListIndex();
  if (set < 0 || line < 0) return;
  const int entry = transactionList().ItemData(line);
  if (entry < 0 || entry >= static_cast<int>(listed_.size())) return;
  const transactionread::Listed chosen = listed_[static_cast<std::size_t>(entry)];
  const QString key = transactionread::keyText({set, chosen.number, chosen.time});
  if (!viewer_) {
    auto* v = new frmTransactionHistory();
    viewer_ = v;
    v->mParentView = ParentView;
    v->TransactionSelectForm = this;
  }
  ui::FormRef<frmTransactionHistory> v = viewer_;
  v->DisplayTransactionHistoryFromDevice(key);
}
