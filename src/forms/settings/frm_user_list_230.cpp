// The LCD user lists of the Marlix 237.
#include "forms/settings/frm_user_list_230.h"

#include "dictionary/config_data_store.h"
#include "dictionary/view_access.h"
#include "formkit/control_arrays.h"
#include "forms/settings/settings_tlp_picker.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"

#include <QSizePolicy>
#include <QWidget>
#include "forms/window_ids.h"

namespace {

using namespace controlarray;

// TLP list of the selector: every point type and parameter.
constexpr int kEveryParameter = -1;
// Firmware up to this version knows no units of the lines.
const QString kLastVersionWithoutUnits = QStringLiteral("1.00");

constexpr int kTextWidth = 1455;
constexpr int kParameterWidth = 2700;
constexpr int kUnitsWidth = 1095;
constexpr int kButtonWidth = 300;
constexpr int kNumberWidth = 400;

}  // namespace

UserList230Form::UserList230Form(const QString& name, const QString& caption, qint16 pointType, int unitsOffset,
                                 int parameterOffset)
    : PointForm(name, caption, pointType, {.tagBoxIndex = -1, .autoScan = false, .copyPaste = false}),
      unitsOffset_(unitsOffset),
      parameterOffset_(parameterOffset) {}

void UserList230Form::beforeLoad() {
  unitsRead_ = false;
  if (!parentView() || !parentView()->Config()) throw rt::Error(91);
  // The unit system and the meters' kinds, read once an opening.
  units_ = userlists::readMeterUnits(*parentView()->Config());
  unitsRead_ = true;
  // The gate is the protocol version the view's parameters are looked up
  // under, as the menu's for the BLM and chart lists: a firmware the version
  // table lacks takes the rules of the version whose rows it uses (the
  // Measurement Canada 1.00m those of 1.00).
  looksUpUnits_ = rt::compareVersionText(protocolVersion(), kLastVersionWithoutUnits) > 0;
  for (int label : unitLabels()) {
    ui::Control* c = findControl(kLabel, label);
    if (!c) continue;
    // A hidden label keeps its place: the boxes beside it stay in their column.
    QSizePolicy policy = c->widget()->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    c->widget()->setSizePolicy(policy);
    c->setVisible(looksUpUnits_);
  }
}

void UserList230Form::updateDerivedControls() {
  if (!unitsRead_) return;
  for (int line : lines()) updateUnits(line, parameterBoxOf(line).Text());
}

void UserList230Form::updateUnits(int line, const QString& tlpText) {
  ui::TextBox& units = unitsBoxOf(line);
  const int code = looksUpUnits_ ? userlists::unitCodeOf(FormFuncs::ParseTLP(parentView(), tlpText), units_) : 0;
  if (code == 0) {
    makeEditable(units);
    return;
  }
  units.setText(userlists::unitText(code, units_.unitsType));
  makeDisplayOnly(units);
}

void UserList230Form::ownButtonClicked(int index) {
  const int line = lineOfButton(index);
  if (line < 0) return;
  ui::TextBox& parameter = parameterBoxOf(line);
  if (!settingsforms::pickTlp(*this, parameter, kEveryParameter)) return;
  updateUnits(line, parameter.Text());
  const QString text = userlists::lineTextOf(parentView(), parameter.Text());
  if (!text.isEmpty()) TextBox(line).setText(text);
}

void UserList230Form::unloadStep() {
  PointForm::unloadStep();
  unitsRead_ = false;
}

// --- the standard lists ------------------------------------------------------------------------

frmUserList_230::frmUserList_230()
    : UserList230Form(win::frmUserList_230.toString(), QStringLiteral("LCD User List - Standard"), 43, 32, 16) {
  beginRow();
  addComboBox(kComboBox, 0, ControlBinding::pointList(43), QStringLiteral("&List No. :"));
  end();
  beginRow();
  addLabel(kLabel, 100, {}).setWidth(kNumberWidth);
  addLabel(kLabel, 17, QStringLiteral("Text")).setWidth(kTextWidth);
  addLabel(kLabel, 19, QStringLiteral("Device Parameter")).setWidth(kParameterWidth + kButtonWidth);
  addLabel(kLabel, 18, QStringLiteral("Units")).setWidth(kUnitsWidth);
  end();
  for (int n = 1; n <= kLines; ++n) {
    beginRow();
    addLabel(kLabel, 100 + n, QString::number(n)).setWidth(kNumberWidth);
    box(n - 1, Bind(n - 1), {}).setWidth(kTextWidth);
    box(n + 15, Bind(n + 15), {}).setWidth(kParameterWidth);
    addCommandButton(kCommandButton, kFirstPicker + n - 1, QStringLiteral("...")).setWidth(kButtonWidth);
    box(n + 31, Bind(n + 31), {}).setWidth(kUnitsWidth);
    end();
  }
  beginRow();
  addLabel(kLabel, 20, QStringLiteral("Title :"));
  box(48, Bind(48), {}).setWidth(kTextWidth + kParameterWidth);
  end();
  beginRow();
  addLabel(kLabel, 21, QStringLiteral("Scroll Time :"));
  box(49, Bind(49), {}).setWidth(kNumberWidth * 2);
  addLabel(kLabel, 22, QStringLiteral("Seconds"));
  end();
  finish();
}

std::vector<int> frmUserList_230::lines() const {
  std::vector<int> all;
  for (int line = 0; line < kLines; ++line) all.push_back(line);
  return all;
}

int frmUserList_230::lineOfButton(int index) const {
  return index >= kFirstPicker && index < kFirstPicker + kLines ? index - kFirstPicker : -1;
}

// --- the BLM list --------------------------------------------------------------------------------

frmUserListBLM_230::frmUserListBLM_230()
    : UserList230Form(win::frmUserListBLM_230.toString(), QStringLiteral("LCD User List - BLM"), 88, 16, 32) {
  // Every line is a point of its own, shown all at once: its controls name their point after "L".
  const auto atPoint = [this](ui::TextBox& b, int parameter, int point) {
    bindControl(b, bindingOf(Bind(parameter)).at(point));
  };
  beginRow();
  addComboBox(kComboBox, 0, ControlBinding::pointList(88), QStringLiteral("&List No. :"));
  end();
  // The list's title and scroll time are parameters of the module points' point 4.
  showAlso(20);
  beginRow();
  addLabel(kLabel, 20, QStringLiteral("Title :"));
  // The title lives in the module points' parameter 26 only at point 4 (elsewhere a
  // sensor module's serial number, which stays read-only).
  addTextBox(kTextBox, 144, ControlBinding::parameter(20, 26, 4).writableAtPoint())
      .setWidth(kTextWidth + kParameterWidth);
  addLabel(kLabel, 21, QStringLiteral("Scroll Time :"));
  addTextBox(kTextBox, kScrollTimeBox, ControlBinding::parameter(20, 12, 4)).setWidth(kNumberWidth * 2);
  addLabel(kLabel, 22, QStringLiteral("Seconds"));
  end();
  const char* tabs[] = {"  1 - 16  ", "  17 - 32  ", "  33 - 48"};
  for (int k = 0; k < 3; ++k) {
    beginPage(QString::fromLatin1(tabs[k]));
    beginRow();
    addLabel(kLabel, 100 - k, {}).setWidth(kNumberWidth);
    addLabel(kLabel, 17 + 30 * k, QStringLiteral("Text")).setWidth(kTextWidth);
    addLabel(kLabel, 18 + 30 * k, QStringLiteral("Units")).setWidth(kUnitsWidth);
    addLabel(kLabel, 19 + 30 * k, QStringLiteral("Device Parameter")).setWidth(kParameterWidth + kButtonWidth);
    end();
    for (int j = 0; j < 16; ++j) {
      const int n = 16 * k + j + 1;
      const int line = 48 * k + j;
      beginRow();
      addLabel(kLabel, 100 + n, QString::number(n)).setWidth(kNumberWidth);
      atPoint(box(line, Bind(0), {}), 0, n);
      TextBox(line).setWidth(kTextWidth);
      atPoint(box(line + 16, Bind(1), {}), 1, n);
      TextBox(line + 16).setWidth(kUnitsWidth);
      atPoint(box(line + 32, Bind(2), {}), 2, n);
      TextBox(line + 32).setWidth(kParameterWidth);
      addCommandButton(kCommandButton, kFirstPicker + 16 * k + j, QStringLiteral("...")).setWidth(kButtonWidth);
      end();
    }
    endPage();
  }
  finish();
  // The tab pages only group their rows: no border of their own.
  for (int k = 0; k < 3; ++k) borderless(frTab(k));
}

bool frmUserListBLM_230::validateTextBox(ui::TextBox& box) {
  if (PointForm::validateTextBox(box)) return true;
  if (box.Index() != kScrollTimeBox) return false;
  // The module point's parameter is a 32-bit number, but the display scrolls
  // by a byte of seconds, as the standard lists do.
  bool whole = false;
  const qlonglong seconds = box.Text().trimmed().toLongLong(&whole);
  if (whole && seconds >= 0 && seconds <= kLongestScrollTime) return false;
  ui::msgBox(QStringLiteral("Value must be between 0 and %1").arg(kLongestScrollTime), ui::Buttons::OK,
             ui::Icon::Warning);
  box.setSelStart(0);
  box.setSelLength(static_cast<int>(box.Text().size()));
  return true;
}

std::vector<int> frmUserListBLM_230::lines() const {
  std::vector<int> all;
  for (int n = 1; n <= kLines; ++n) all.push_back(textBoxOfLine(n));
  return all;
}

int frmUserListBLM_230::lineOfButton(int index) const {
  if (index < kFirstPicker || index >= kFirstPicker + kLines) return -1;
  return textBoxOfLine(index - kFirstPicker + 1);
}
