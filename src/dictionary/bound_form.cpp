// BoundForm: the standard event pattern of the tag-bound forms.
#include "dictionary/bound_form.h"

#include "app/clock.h"
#include "dictionary/common_handlers.h"
#include "dictionary/form_utils.h"
#include "ui/form_registry.h"
#include "ui/mouse_pointer.h"

BoundForm::BoundForm(const QString& name) : ui::Form(name) {
  Form_Unload = [this](bool&) { mParentView.reset(); };
}

BoundForm::~BoundForm() = default;

void BoundForm::SetDataChanged() {
  if (filling_) return;
  mDataChanged = true;
  if (ui::Control* apply = findControl(QStringLiteral("cmdButton"), kButtonApply)) apply->setEnabled(true);
}

void BoundForm::ClearDataChanged() {
  if (ui::Control* apply = findControl(QStringLiteral("cmdButton"), kButtonApply)) apply->setEnabled(false);
  mDataChanged = false;
  if (mReadOnly) FormFuncs::SetReadOnlyControls(*this);
}

bool BoundForm::ShowBound(qint16 pointType, qint16 pointNumber, int mode) {
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  busy_ = true;
  filling_ = true;
  ui::FormRef<BoundForm> self(this);
  bool ok = false;
  try {
    beforeLoad();
    if (pointType < 0) {
      ui::Control* list = findControl(QStringLiteral("ComboBox"), 0);
      pointType = list ? FormFuncs::ParseTagProperty(list->Tag()).PointType : 0;
    }
    formDef.PointType = pointType;
    formDef.PointNumber = pointNumber;
    ok = Common::Common_Form_Load(*this, formDef, keyFilter, true);
  } catch (...) {
    ui::setScreenMousePointer(ui::MousePointer::Default);
    busy_ = false;
    filling_ = false;
    throw;
  }
  if (!self) {
    ui::setScreenMousePointer(ui::MousePointer::Default);
    return false;
  }
  if (ok) {
    ClearDataChanged();
    busy_ = false;
    filling_ = false;
    ui::setScreenMousePointer(ui::MousePointer::Default);
    Show(mode == 1);
  } else {
    busy_ = false;
    filling_ = false;
    Unload();
  }
  ui::setScreenMousePointer(ui::MousePointer::Default);
  return ok;
}

void BoundForm::addPointFormButtons(bool copyPaste) {
  beginRow(true);
  if (copyPaste) {
    addCommandButton(QStringLiteral("cmdButton"), kButtonCopy, QStringLiteral("&Copy"));
    addCommandButton(QStringLiteral("cmdButton"), kButtonPaste, QStringLiteral("&Paste")).setEnabled(false);
  }
  addCommandButton(QStringLiteral("cmdButton"), kButtonUpdate, QStringLiteral("&Update"));
  addCommandButton(QStringLiteral("cmdButton"), kButtonOK, QStringLiteral("OK")).setDefault(true);
  addCommandButton(QStringLiteral("cmdButton"), kButtonCancel, QStringLiteral("Cancel")).setCancel(true);
  addCommandButton(QStringLiteral("cmdButton"), kButtonApply, QStringLiteral("&Apply")).setEnabled(false);
  end();
}

void BoundForm::wireTextBox(ui::TextBox& box) {
  ui::TextBox* b = &box;
  box.KeyPress = [this, b](int& key) {
    const int i = b->Index();
    const qint16 mode = i >= 0 && i < static_cast<int>(keyFilter.size()) ? keyFilter[static_cast<size_t>(i)] : 0;
    key = Common::FilterNumericKey(*b, key, mode);
  };
  box.Validate = [this, b](bool& cancel) { cancel = Common::ValidateTextBox(*b, formDef); };
  box.GotFocus = [b] {
    if (b->lineEdit()) {
      b->setSelStart(0);
      b->setSelLength(static_cast<int>(b->Text().size()));
    }
  };
  box.Change = [this] { SetDataChanged(); };
}

void BoundForm::wireButton(ui::CommandButton& button) {
  const int index = button.Index();
  button.Click = [this, index] { cmdButtonClick(index); };
}

void BoundForm::wireStandardEvents() {
  for (ui::TextBox* box : controlArray<ui::TextBox>(QStringLiteral("TextBox"))) wireTextBox(*box);
  for (ui::CommandButton* b : controlArray<ui::CommandButton>(QStringLiteral("cmdButton"))) wireButton(*b);
  if (auto* list = dynamic_cast<ui::ComboBox*>(findControl(QStringLiteral("ComboBox"), 0)))
    list->Click = [this] { pointListClick(0); };
  Form_QueryUnload = [this](bool& cancel, int mode) { cancel = Common::CancelCloseWhileBusy(mode, busy_) != 0; };
}

void BoundForm::cmdButtonClick(int index) {
  if (busy_) return;
  ui::FormRef<BoundForm> self(this);
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  filling_ = true;
  bool saved = false;
  bool failed = false;
  const bool close = Common::Common_cmdButton_Click(*this, formDef, static_cast<qint16>(index), saved, true, &failed);
  if (!self) return;
  // After a failed save the edits stay; after Copy and Paste the changed state is theirs.
  if (!failed && index != kButtonCopy && index != kButtonPaste) ClearDataChanged();
  else if (mReadOnly) FormFuncs::SetReadOnlyControls(*this);
  filling_ = false;
  app::doEvents();
  if (!self) return;
  busy_ = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  if (close) Unload();
}

void BoundForm::pointListClick(int index) {
  auto* list = dynamic_cast<ui::ComboBox*>(findControl(QStringLiteral("ComboBox"), 0));
  if (!list) return;
  if (index == 0 && !list->Enabled()) return;
  if (pointListClicks_ >= 1) {
    ++pointListClicks_;
    return;
  }
  ui::FormRef<BoundForm> self(this);
  pointListClicks_ = 1;
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  while (pointListClicks_ > 0) {
    filling_ = true;
    const qint16 before = formDef.PointNumber;
    bool saved = false;
    const bool changed = Common::Common_ComboBox_Click(*this, formDef, saved, true, true);
    if (!self) return;
    if (changed) {
      ClearDataChanged();
    } else {
      // The edits of the point shown could not be saved: stay on it.
      list->setEnabled(false);
      if (before >= 1 && before <= list->ListCount()) list->setListIndex(before - 1);
      list->setEnabled(true);
      pointListClicks_ = 0;
      if (mReadOnly) FormFuncs::SetReadOnlyControls(*this);
    }
    filling_ = false;
    if (pointListClicks_ > 0) --pointListClicks_;
    if (pointListClicks_ > 0) pointListClicks_ = 1;
  }
  ui::setMousePointer(*this, ui::MousePointer::Default);
  busy_ = false;
}
