// BoundForm: the skeleton of every tag-bound configuration form. It holds
// what the form engine and the shared handlers reach on a form (its parent
// view, read-only and changed flags, its form definition and key filters,
// and the optional members some forms add), and the standard event pattern:
// busy and filling flags, the Apply button kept equal to the changed flag,
// the text boxes' key filter, validation and select-on-focus, refusing the
// close box while busy, and point-list clicks merged into at most one more
// pass while a point change runs.
//
// A point form is then a short description of its controls and Tags:
//
//   class frmExample : public BoundForm {
//    public:
//     frmExample() : BoundForm("frmExample") {
//       addComboBox("ComboBox", 0, "46.999", "Point Number :");
//       addTextBox("TextBox", 0, "46.0", "Tag :");
//       addPointFormButtons();
//       wireStandardEvents();
//     }
//   };
//   form->mParentView = view; form->ShowBound(46, point, 1);
#pragma once

#include "dictionary/form_def.h"
#include "dictionary/view_access.h"
#include "runtime/error.h"
#include "ui/form.h"

#include <memory>
#include <optional>
#include <vector>

class BoundForm : public ui::Form {
 public:
  explicit BoundForm(const QString& name);
  ~BoundForm() override;

  // --- what the form engine and the shared handlers reach ------------------
  // The view the form works on; released when the form unloads.
  std::shared_ptr<ViewAccess> mParentView;
  ViewAccess* parentView() const { return mParentView.get(); }
  // Set by the opener from the user's write access; the form then refuses every write.
  bool mReadOnly = false;
  // Edits not saved yet.
  bool mDataChanged = false;
  FormDef formDef;
  // KeyFilterMode of each text box, by its Index.
  std::vector<qint16> keyFilter;

  // Called before every save; a failure inside it is ignored by the callers.
  virtual void PreSaveFormData() {}
  // The user display viewer's pause of its automatic update; forms without it answer nothing.
  virtual std::optional<bool> AskedToPauseAuto() const { return std::nullopt; }
  // The device clock form: true after the user edited the date or time.
  virtual bool mTimeChanged() const { return false; }
  // The HART form's own point change; other forms do not support it.
  virtual void SetFormDef() { throw rt::Error(rt::kObjectDoesNotSupport); }

  // --- the standard pattern -------------------------------------------------
  bool busy() const { return busy_; }
  bool filling() const { return filling_; }
  // Marks the form changed (Apply enabled) unless it is filling its controls.
  void SetDataChanged();
  // Apply disabled, not changed; a read-only form makes its controls read-only again.
  void ClearDataChanged();

  // Sets the form definition's point (a point type below 0: the one of the
  // point list's Tag), loads the form through the shared load handler and
  // shows it (modally when mode is 1). When the load fails the form is
  // unloaded without being shown and false is returned.
  bool ShowBound(qint16 pointType, qint16 pointNumber, int mode);

  // The standard buttons in one right-aligned row: Update, OK, Cancel, Apply
  // (cmdButton 3, 0, 1, 2), with Copy and Paste (4, 5) when asked.
  void addPointFormButtons(bool copyPaste = false);
  // Connects the standard handlers to every element of TextBox and cmdButton,
  // to element 0 of ComboBox (the point list) and to the form's close box.
  void wireStandardEvents();
  void wireTextBox(ui::TextBox& box);
  void wireButton(ui::CommandButton& button);

  // The handlers themselves (also for tests and for forms that add steps).
  void cmdButtonClick(int index);
  void pointListClick(int index);

 protected:
  // Runs before ShowBound loads the form (a form that builds controls at run time does so here).
  virtual void beforeLoad() {}
  bool busy_ = false;
  bool filling_ = false;

 private:
  int pointListClicks_ = 0;
};
