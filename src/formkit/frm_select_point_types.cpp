// frmSelectPointTypes: filling the check list of point types and keeping
// the selection in step with the ticks.
#include "formkit/frm_select_point_types.h"
#include "formkit/control_arrays.h"

#include "app/clock.h"
#include "db/recordset.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/view_access.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "formkit/window_ids.h"

frmSelectPointTypes::frmSelectPointTypes() : ui::Form(win::frmSelectPointTypes) {
  setCaption(QStringLiteral("Select Point Type(s)"));
  addListBox(QStringLiteral("ListBox"), -1, {}, ui::ListBoxStyle::Checkbox);
  beginRow(true);
  addCommandButton(controlarray::kCommandButton, 0, QStringLiteral("    OK")).setDefault(true);
  addCommandButton(controlarray::kCommandButton, 1, QStringLiteral("    Cancel")).setCancel(true);
  end();
  checkList().ItemCheck = [this](int item) { ListBox_ItemCheck(item); };
  for (int i = 0; i < 2; ++i) {
    control<ui::CommandButton>(controlarray::kCommandButton, i).Click = [this, i] { cmdButton_Click(i); };
  }
  // The view is not owned here. The pointer is dropped on unload so that a later call cannot use a
  // view that has gone; it must be set again each time.
  Form_Unload = [this](bool&) { mParentView = nullptr; };
}

// Keeps each number once, so a type that was already selected but is ticked again does not appear
// twice in the result.
void frmSelectPointTypes::add(qint16 pointType) {
  if (!state_->selection.contains(pointType)) state_->selection.append(pointType);
}
void frmSelectPointTypes::remove(qint16 pointType) { state_->selection.removeAll(pointType); }

bool frmSelectPointTypes::anyTicked() const {
  const ui::ListBox& l = checkList();
  for (int i = 0; i < l.ListCount(); ++i)
    if (l.Selected(i)) return true;
  return false;
}

// Works on a local share of the state, because the form may be destroyed while it is shown and the
// result must outlive it. Closing without Cancel leaves the cancelled mark off, so the edited
// selection is returned.
QList<qint16> frmSelectPointTypes::SelectPointTypes(const QList<qint16>& CurrentSelections) {
  auto state = state_;
  state->selection = CurrentSelections;
  state->cancelled = false;
  // The ticks set during the fill must not run through ListBox_ItemCheck, which would change the
  // selection being displayed.
  filling_ = true;
  buttonBusy_ = true;
  // Lowers both flags when the fill ends or throws. The enclosing block closes before Show,
  // otherwise the user's ticks and buttons would be ignored.
  struct Clear {
    frmSelectPointTypes* f;
    ~Clear() {
      f->filling_ = false;
      f->buttonBusy_ = false;
    }
  };
  {
    Clear clear{this};
    ui::ListBox& l = checkList();
    l.Clear();
    // "Undefined" has to be row 0, since ListBox_ItemCheck recognises it by position.
    l.AddItem(QStringLiteral("Undefined"));
    l.setItemData(l.NewIndex(), kUndefined);
    l.setSelected(l.NewIndex(), state->selection.contains(kUndefined));

    if (!mParentView || !mParentView->Config()) throw rt::Error(91);
    std::shared_ptr<ConfigDataStore> data = mParentView->Config()->ConfigData();
    if (!data || !data->rsKivPointTypes) throw rt::Error(91);
    db::Recordset rows = data->rsKivPointTypes->Clone();
    if (rows.RecordCount() > 0) {
      rows.MoveFirst();
      while (!rows.Eof()) {
        const qint16 pointType = rt::cInt(rows.Fields(QStringLiteral("PointType")).Value().toDouble());
        l.AddItem(QString::number(pointType) + QStringLiteral(" - ") +
                  rows.Fields(QStringLiteral("Description")).Value().text());
        l.setItemData(l.NewIndex(), pointType);
        l.setSelected(l.NewIndex(), state->selection.contains(pointType));
        rows.MoveNext();
      }
    }
  }
  Show(true);
  return state->cancelled ? CurrentSelections : state->selection;
}

// Keeps "Undefined" and the real types exclusive, and keeps at least one row ticked. With 3 and 7
// ticked, ticking "Undefined" leaves 255; ticking 3 afterwards replaces 255 by 3; clearing 3
// brings 255 back.
void frmSelectPointTypes::ListBox_ItemCheck(int item) {
  if (filling_) return;
  ui::ListBox& l = checkList();
  filling_ = true;  // the ticks changed below are not the user's
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{filling_};
  const bool ticked = l.Selected(item);
  if (item == 0) {
    if (ticked) {
      // Just the ticked rows are taken out, so numbers that have no row in the list remain in the
      // selection.
      for (int i = 1; i < l.ListCount(); ++i) {
        if (!l.Selected(i)) continue;
        l.setSelected(i, false);
        remove(static_cast<qint16>(l.ItemData(i)));
      }
      add(kUndefined);
    } else if (!anyTicked()) {
      l.setSelected(0, true);  // "Undefined" stays the selection
    } else {
      remove(kUndefined);
    }
    return;
  }
  const qint16 pointType = static_cast<qint16>(l.ItemData(item));
  if (ticked) {
    if (l.Selected(0)) {
      l.setSelected(0, false);
      remove(kUndefined);
    }
    add(pointType);
  } else {
    remove(pointType);
    // The last tick has gone, so "Undefined" takes over and the list is not left empty.
    if (!anyTicked()) {
      l.setSelected(0, true);
      add(kUndefined);
    }
  }
}

// The flag drops a second click that arrives while the events run. Those events may also destroy
// the form, so self is tested before a member is touched again.
void frmSelectPointTypes::cmdButton_Click(int index) {
  if (buttonBusy_) return;
  buttonBusy_ = true;
  ui::FormRef<frmSelectPointTypes> self(this);
  app::doEvents();
  if (!self) return;
  buttonBusy_ = false;
  if (index == 1) state_->cancelled = true;
  Unload();
}

// The form is kept between calls and made anew when the reference has become empty. The view is
// assigned on each call because unloading clears it.
QList<qint16> SelectPointTypes(ViewAccess* view, const QList<qint16>& currentSelections) {
  static ui::FormRef<frmSelectPointTypes> instance;
  if (!instance) instance = ui::FormRef<frmSelectPointTypes>(new frmSelectPointTypes());
  frmSelectPointTypes* f = instance.get();
  f->mParentView = view;
  return f->SelectPointTypes(currentSelections);
}
