// frmRtuNetworkTLP: the network TLP picker's window, its list handling and
// its one entry, SelectTLP.
#include "rtunet/frm_rtu_network_tlp.h"

#include "app/clock.h"
#include "app/program_options.h"
#include "device/program_user.h"
#include "dictionary/device_families.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "formkit/control_arrays.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/window_ids.h"
#include "runtime/error.h"
#include "ui/form_registry.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"

#include <QListWidget>
#include <QScrollBar>
#include <algorithm>

namespace {

const QString& kList = controlarray::kListBox;
const QString& kButton = controlarray::kCommandButton;
const QString& kCheck = controlarray::kCheckBox;
// The one point type whose parameter list can depend on the logical chosen; ListBox_Click tests
// for it before it fills the parameters again.
constexpr qint16 kSoftPoints = 17;
// The widest a list grows to show its entries (pixels).
constexpr int kWidestList = 420;

// The entry whose item data is `data`; -1 when none has it.
int entryWith(const ui::ListBox& list, int data) {
  // The first match wins when two entries carry the same data. The -1 can go straight to
  // setListIndex, where it means no selection.
  for (int i = 0; i < list.ListCount(); ++i)
    if (list.ItemData(i) == data) return i;
  return -1;
}

}  // namespace

// The form's handlers capture this picker by plain pointer, so a form still up is unloaded before
// the picker goes.
frmRtuNetworkTLP::~frmRtuNetworkTLP() {
  if (ui::Form* f = form_.get()) f->Unload();
}

// Neither accessor checks form_: callers make sure the dialog still exists, again after anything
// that runs events.
ui::ListBox& frmRtuNetworkTLP::list(int index) const { return form_->control<ui::ListBox>(kList, index); }
ui::TextBox& frmRtuNetworkTLP::box(const char* name) const {
  return form_->control<ui::TextBox>(QString::fromLatin1(name));
}
bool frmRtuNetworkTLP::topLevel() const { return gAccessLevel() >= 5; }

ui::Form* frmRtuNetworkTLP::buildForm() {
  auto* f = new ui::Form(win::frmRtuNetworkTLP);
  f->setCaption(QStringLiteral("Select TLP"));
  f->beginRow();
  const char* captions[3] = {"Point &Type", "&Logical Number", "&Parameter"};
  // The loop index becomes the control index the other methods rely on: list 0 holds point types,
  // 1 logicals, 2 parameters. Check box 0 is "show all", 1 the current value.
  for (int i = 0; i < 3; ++i) {
    f->beginFrame(QStringLiteral("ListFrame"), i);
    f->addLabel(controlarray::kLabel, i, QString::fromLatin1(captions[i]));
    f->addListBox(kList, i);
    if (i == 0) f->addCheckBox(kCheck, 0, {}, QStringLiteral("Show &All Point Types and Parameters"));
    if (i == 2) f->addCheckBox(kCheck, 1, {}, QStringLiteral("Show &Current Value"));
    f->end();
  }
  f->end();
  f->addTextBox(QStringLiteral("TextBoxAccess"), -1, {}, QStringLiteral("Access :"));
  f->addTextBox(QStringLiteral("TextBoxDataType"), -1, {}, QStringLiteral("Data Type :"));
  f->addTextBox(QStringLiteral("TextBoxValue"), -1, {}, QStringLiteral("Value :"));
  f->addTextBox(controlarray::kTextBox, -1, {}, QStringLiteral("TLP :"));
  // Display boxes: shown, never typed in.
  for (const char* name : {"TextBoxAccess", "TextBoxDataType", "TextBoxValue", "TextBox"})
    f->control<ui::TextBox>(QString::fromLatin1(name)).setLocked(true);
  f->beginRow(true);
  f->addCommandButton(kButton, kOk, QStringLiteral("    OK")).setDefault(true);
  f->addCommandButton(kButton, kCancel, QStringLiteral("    Cancel")).setCancel(true);
  f->end();

  for (int i = 0; i < 3; ++i) {
    auto& l = f->control<ui::ListBox>(kList, i);
    l.Click = [this, i] { ListBox_Click(i); };
    // A key in a list being rebuilt is dropped.
    l.KeyDown = [this, i](int& keyCode, int) {
      if (mListBusy[i]) keyCode = 0;
    };
  }
  // A double click on a parameter is OK, where OK can be pressed.
  f->control<ui::ListBox>(kList, 2).DblClick = [this] {
    if (form_ && list(2).ListCount() > 0 && form_->control<ui::CommandButton>(kButton, kOk).Enabled())
      cmdButton_Click(kOk);
  };
  for (int i = 0; i < 2; ++i) f->control<ui::CheckBox>(kCheck, i).Click = [this, i] { CheckBox_Click(i); };
  for (int i : {kOk, kCancel}) f->control<ui::CommandButton>(kButton, i).Click = [this, i] { cmdButton_Click(i); };
  // Runs however the dialog ends, and drops the shared views with the lists. A null lists_ then
  // makes late clicks return at once.
  f->Form_Unload = [this](bool&) {
    parentView_.reset();
    remoteView_.reset();
    network_.reset();
    lists_.reset();
  };
  return f;
}

// Builds a fresh dialog, selects the entries of sTLP, waits in the modal Show and turns the final
// selection into text. Cancel, the close box and a caught error all give sTLP back.
QString frmRtuNetworkTLP::SelectTLP(qint16 iRtu, std::shared_ptr<clsView> CView, std::shared_ptr<clsView> CRemoteView,
                                    frmRtuNetwork* TheRtuNetworkForm, const QString& sTLP, qint16 iListNumber,
                                    bool bFstEditorRequest, bool bHideReadOnly) {
  // A failure before the dialog closes gives the TLP back as it was: a
  // caller never loses its TLP to an empty text.
  QString result = sTLP;
  try {
    // An old dialog goes first: its Form_Unload resets the views, the network and the lists, and
    // would wipe the values assigned below if it ran later.
    if (ui::Form* open = form_.get()) open->Unload();
    ui::Form* f = buildForm();
    form_ = f;
    f->Load();
    mRtu = iRtu;
    for (bool& busy : mListBusy) busy = false;
    mButtonBusy = false;
    mTagsFailed = false;
    mTagsTold = false;
    parentView_ = std::move(CView);
    remoteView_ = std::move(CRemoteView);
    network_ = TheRtuNetworkForm;
    mRequestedListNumber = iListNumber;
    mFstEditorRequest = bFstEditorRequest;
    ViewAccess* remote = remoteView_.get();
    ui::FormRef<frmRtuNetwork> network = network_;
    const qint16 device = iRtu;
    // The callback holds a FormRef and looks the window up at each read, so a network window
    // closed meanwhile counts as a failed read. mTagsFailed carries the failure to ListBox_Click,
    // which tells the user.
    lists_ = std::make_unique<rtunet::NetworkTlpLists>(remote, [this, network, device](qint16 pt, qint16 n,
                                                                                      QStringList& tags) {
      frmRtuNetwork* w = network.get();
      const bool read = w && w->GetPointTags(pt, n, device, tags);
      if (!read) mTagsFailed = true;
      return read;
    });
    lists_->setListNumber(iListNumber);
    lists_->setHideReadOnly(bHideReadOnly);

    // Unchecked without rebuilding the lists.
    auto& showAll = f->control<ui::CheckBox>(kCheck, 0);
    showAll.setEnabled(false);
    showAll.setValue(0);
    showAll.setEnabled(true);
    lists_->setShowAll(false);
    box("TextBoxAccess").setText({});
    box("TextBoxDataType").setText({});
    // Without a remote view this is false, and the parameter list then depends on the point type
    // alone.
    mRebuildOnLogical = remote && devfamily::isMarlix237(remote->KivType()) &&
                        devfamily::atLeast(remote->KivProtocolVersion(), devfamily::version::kSoftPoints237);
    // The value is never read: the box stays empty, and shows at the top level only.
    auto& valueBox = f->control<ui::CheckBox>(kCheck, 1);
    valueBox.setValue(0);
    box("TextBoxValue").setText({});
    valueBox.setVisible(topLevel());
    box("TextBoxValue").setVisible(topLevel());
    box("TextBox").setText({});

    // The three numbers must be in the members before BuildTlpLists, which takes its selection
    // from them.
    const TLPRecord tlp = FormFuncs::ParseTLP(remote, sTLP, bFstEditorRequest);
    mPointType = tlp.PointType;
    mLogical = tlp.Logical;
    mParameter = tlp.Parameter;
    BuildTlpLists();
    // Building the lists runs events through ListBox_Click, so the user may have closed the dialog
    // by now.
    if (!form_) return sTLP;
    // The box is enabled here, so CheckBox_Click rebuilds the lists with all entries, keeping the
    // TLP selected so far where it is listed.
    if (app::options().showAllOption()) showAll.setValue(1);
    if (!form_) return sTLP;

    // Cancelled until cmdButton_Click says otherwise. The buttons only hide the form, so a dialog
    // reference that is null after Show means it was unloaded instead.
    mCancel = true;
    ui::FormRef<ui::Form> dialog = form_;
    f->Show(true);
    // Closed with its close box: the TLP as it was given.
    if (!dialog) return sTLP;
    if (mCancel) result = sTLP;
    // A point type without its logicals names no parameter: nothing was chosen.
    else if (list(1).ListCount() == 0 && list(0).ListIndex() != 0) result = sTLP;
    else if (mPointType != 0 || mLogical != 0 || mParameter != 0) result = box("TextBox").Text();
    else result = QStringLiteral("Undefined");
    // Unloaded only now, because the choice above is still read from its controls.
    dialog->Unload();
  } catch (const rt::Error& e) {
    ui::reportError(win::frmRtuNetworkTLP.toString() + QStringLiteral(":SelectTLP Error "), e, ui::Icon::None);
  }
  return result;
}

void frmRtuNetworkTLP::fill(int index, const rtunet::TlpListEntries& entries) {
  ui::ListBox& l = list(index);
  l.Clear();
  for (const rtunet::TlpListEntry& e : entries) {
    l.AddItem(e.text);
    // The number travels as item data, and selections are found and read through it; the text is
    // for display only.
    l.setItemData(l.NewIndex(), e.itemData);
  }
  // The entries are read whole: the list grows to the widest (never shrinks
  // while the dialog is up, so that it does not jump), within reason.
  QListWidget* w = l.listWidget();
  const int wanted = w->sizeHintForColumn(0) + 2 * w->frameWidth() + w->verticalScrollBar()->sizeHint().width() + 6;
  // With a minimum of 150, a wanted 100 stays at 150 and a wanted 600 stops at 420. std::clamp
  // needs the present minimum to be no more than kWidestList.
  w->setMinimumWidth(std::clamp(wanted, w->minimumWidth(), kWidestList));
}

void frmRtuNetworkTLP::BuildTlpLists() {
  try {
    if (!form_ || !lists_) return;
    // Copied first, because selecting a point type selects the first logical and parameter too,
    // and those clicks overwrite mLogical and mParameter.
    const qint16 T = mPointType, L = mLogical, P = mParameter;
    if (!lists_->GetParameterList()) return;
    fill(0, lists_->BuildPointTypeList(mPointType));
    ui::FormRef<ui::Form> self = form_;
    // 0, 0, 0 stands for the first entry without a search; a point type that is not listed falls
    // back to that entry below.
    const int at = T == 0 && L == 0 && P == 0 ? 0 : entryWith(list(0), T);
    // Chosen anew, so that its lists are built even when the entry is the one selected.
    list(0).setListIndex(-1);
    if (!self) return;
    list(0).setListIndex(at < 0 ? 0 : at);
    if (!self) return;
    // The logical goes before the parameter: for soft points its click can refill list 2 and
    // select the first entry, which would undo a parameter chosen earlier.
    list(1).setListIndex(entryWith(list(1), L));
    if (!self) return;
    list(2).setListIndex(entryWith(list(2), P));
  } catch (const rt::Error& e) {
    ui::reportError(win::frmRtuNetworkTLP.toString() + QStringLiteral(":BuildTlpLists Error"), e, ui::Icon::None);
  }
}

// A point type fills the logicals and the parameters, and selecting their first entries enters
// this method again for lists 1 and 2. The busy flag is kept per list, so those nested calls pass
// while a second click on the same list is dropped.
void frmRtuNetworkTLP::ListBox_Click(int index) {
  if (!form_ || !lists_ || mListBusy[index]) return;
  ui::FormRef<ui::Form> self = form_;
  mListBusy[index] = true;
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  form_->setEnabled(false);
  // However the handling ends (the dialog closed during a tag read too), the
  // list takes keys again, the pointer is the normal one and the dialog works.
  struct Done {
    frmRtuNetworkTLP& picker;
    // A reference to the caller's FormRef, declared before this guard and so still alive in the
    // destructor; it reads null once the dialog is gone.
    ui::FormRef<ui::Form>& dialog;
    int index;
    ~Done() {
      picker.mListBusy[index] = false;
      ui::setScreenMousePointer(ui::MousePointer::Default);
      if (ui::Form* f = dialog.get()) f->setEnabled(true);
    }
  } done{*this, self, index};
  if (index == 0) {
    ui::ListBox& types = list(0);
    // A selection that moves while the lists are filled has its click dropped by the busy flag. If
    // entry 2 was current at the start and entry 4 is at the end, another pass builds the lists
    // for 4.
    for (;;) {
      const int start = types.ListIndex();
      const qint16 pointType = start >= 0 ? static_cast<qint16>(types.ItemData(start)) : qint16(-1);
      if (pointType < 0) {
        box("TextBoxAccess").setText({});
        box("TextBoxDataType").setText({});
      }
      mPointType = pointType;
      // Cleared before each build, so that the test below speaks of this point type's read only.
      mTagsFailed = false;
      fill(1, lists_->BuildLogicalList(pointType));
      if (!self) return;
      if (mTagsFailed && !mTagsTold) {
        // Said once a call: the device may keep the user waiting for each point type.
        mTagsTold = true;
        ui::setScreenMousePointer(ui::MousePointer::Default);
        ui::msgBox(QStringLiteral("The point tags of point type %1 could not be read from device %2: its logical "
                                  "numbers cannot be listed.")
                       .arg(pointType)
                       .arg(mRtu),
                   ui::Buttons::OK, ui::Icon::Warning);
        if (!self) return;
        ui::setScreenMousePointer(ui::MousePointer::Hourglass);
      }
      if (list(1).ListCount() > 0) list(1).setListIndex(0);
      fill(2, lists_->BuildParameterList(pointType));
      if (list(2).ListCount() > 0) list(2).setListIndex(0);
      if (!self) return;
      if (types.ListIndex() == start) break;
    }
  } else if (index == 1) {
    ui::ListBox& logical = list(1);
    // With nothing selected the former logical stays.
    if (logical.ListIndex() >= 0) mLogical = static_cast<qint16>(logical.ItemData(logical.ListIndex()));
    // A soft point of the Marlix 237 has parameters of its own.
    if (mRebuildOnLogical && mPointType == kSoftPoints) {
      fill(2, lists_->BuildParameterList(kSoftPoints));
      if (list(2).ListCount() > 0) list(2).setListIndex(0);
    }
  } else {
    ui::ListBox& parameters = list(2);
    if (parameters.ListIndex() < 0) {
      box("TextBoxAccess").setText({});
      box("TextBoxDataType").setText({});
    } else {
      mParameter = static_cast<qint16>(parameters.ItemData(parameters.ListIndex()));
      QString dataType, access;
      lists_->GetParmameterInfo(mPointType, mParameter, dataType, access);
      box("TextBoxAccess").setText(access);
      box("TextBoxDataType").setText(dataType);
    }
  }
  if (!self) return;
  // An empty logical list blocks OK except on the first point type entry, the same condition under
  // which SelectTLP gives the old TLP back.
  form_->control<ui::CommandButton>(kButton, kOk)
      .setEnabled(!(list(1).ListCount() == 0 && list(0).ListIndex() != 0));
  box("TextBox").setText(
      lists_->GetTlpText(mPointType, mLogical, mParameter, list(1).ListCount() == 0, mFstEditorRequest));
  if (form_->control<ui::CheckBox>(kCheck, 1).Value() == 1 && topLevel()) box("TextBoxValue").setText({});
  // Last on purpose: the dialog may close in here, and afterwards only the guard runs, which
  // checks for that.
  app::doEvents();
}

void frmRtuNetworkTLP::CheckBox_Click(int index) {
  if (!form_ || !lists_) return;
  auto& check = form_->control<ui::CheckBox>(kCheck, index);
  if (index == 1) {
    box("TextBoxValue").setText({});
    return;
  }
  const bool all = check.Value() == 1;
  // Unchecking returns to the list number the caller asked for.
  lists_->setListNumber(all ? rtunet::NetworkTlpLists::kShowAllList : mRequestedListNumber);
  lists_->setShowAll(all);
  // SelectTLP disables the box while it resets it, which keeps this rebuild from running before
  // the TLP is parsed.
  if (check.Enabled()) BuildTlpLists();
}

void frmRtuNetworkTLP::cmdButton_Click(int index) {
  if (mButtonBusy || !form_) return;
  // doEvents below can deliver a second click on OK or Cancel; the flag drops it, so the first
  // button decides.
  mButtonBusy = true;
  ui::FormRef<ui::Form> self = form_;
  ui::setMousePointer(*form_, ui::MousePointer::Hourglass);
  mCancel = index != kOk;
  app::doEvents();
  mButtonBusy = false;
  if (!self) return;
  ui::setMousePointer(*form_, ui::MousePointer::Default);
  // Hiding ends the modal Show and leaves the controls readable for SelectTLP, which unloads the
  // form itself.
  form_->Hide();
}

// Null also when the form exists but is hidden, as between a button click and the unload.
frmRtuNetworkTLP* frmRtuNetworkTLP::shown() {
  frmRtuNetworkTLP* picker = rtuNetworkTlpOf(programRegistry());
  return picker && picker->form() && picker->form()->isVisible() ? picker : nullptr;
}

// One instance is registered and serves each call, which is why SelectTLP resets its state at the
// start.
void registerRtuNetworkTlp(WindowRegistry& registry) {
  registry.addWindow({win::frmRtuNetworkTLP, WindowKind::Modal, 0, -1, {}, std::make_shared<frmRtuNetworkTLP>()});
}

// The registry keeps ownership. An unregistered window, or an instance of another type, gives
// null.
frmRtuNetworkTLP* rtuNetworkTlpOf(const WindowRegistry& registry) {
  const WindowEntry* e = registry.window(win::frmRtuNetworkTLP);
  return e ? dynamic_cast<frmRtuNetworkTLP*>(e->instance.get()) : nullptr;
}
