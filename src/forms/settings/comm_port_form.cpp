// The groups of settings both comm port forms build.
#include "forms/settings/comm_port_form.h"
#include "formkit/control_arrays.h"

#include "forms/settings/settings_actions.h"

#include <QGridLayout>
#include <QLineEdit>

namespace {

using namespace controlarray;

}  // namespace

ui::TextBox& CommPortForm::unitBox(int index, const ControlBinding& tag, const QString& caption, const QString& unit) {
  ui::TextBox& b = addTextBox(kTextBox, index, tag, caption);
  // A time in whole seconds (or minutes) reads as a whole number.
  showWholeNumbers({index});
  sameRow();
  addLabel(QStringLiteral("lblUnit"), unitLabels_++, unit);
  return b;
}

void CommPortForm::unitRows(std::initializer_list<UnitRow> rows, const QString& unit) {
  for (const UnitRow& r : rows) {
    ui::TextBox& b = unitBox(r.box, tagOfParameter(r.parameter), QString::fromLatin1(r.caption), unit);
    if (r.text) b.setText(QString::fromLatin1(r.text));
  }
}

void CommPortForm::lineFrames(int firstOption) {
  const int o = firstOption;
  optionColumn(1, QStringLiteral("Pa&rity"), {{o, "None", {4, 3, 0}}, {o + 1, "Even", {4, 3, 2}}, {o + 2, "Odd", {4, 3, 1}}});
  optionColumn(2, QStringLiteral("&Data Bits"), {{o + 3, "7", {3, 15, 7}}, {o + 4, "8", {3, 15, 8}}});
  optionColumn(3, QStringLiteral("&Stop Bits"), {{o + 5, "1", {2, 3, 1}}, {o + 6, "2", {2, 3, 2}}});
}

void CommPortForm::keyDelays(const QString& unit) {
  unitRows({{1, 7, "Key &On Delay :"}, {2, 8, "Key Of&f Delay :"}}, unit);
  // Room for a delay of seconds with its decimals ("0.25"), however tight the row.
  for (int box : {1, 2})
    if (QLineEdit* edit = TextBox(box).lineEdit())
      TextBox(box).setMinimumTextWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0.00")));
}

void CommPortForm::hostPollingFrames(int firstFrame, int firstOption, bool bound) {
  const int o = firstOption;
  auto bits = [bound](int mask, int value) { return bound ? Bits{6, mask, value} : Bits{}; };
  optionColumn(firstFrame, QStringLiteral("Start &Transmission"),
               {{o, "Active", bits(128, 128)}, {o + 1, "Inactive", bits(128, 0)}});
  optionColumn(firstFrame + 1, QStringLiteral("Continous &Polling"),
               {{o + 2, "Enabled", bits(64, 64)}, {o + 3, "Disabled", bits(64, 0)}});
}

void CommPortForm::modemTypeOptions(int typeParameter) {
  auto type = [typeParameter](int value) { return typeParameter >= 0 ? Bits{typeParameter, 255, value} : Bits{}; };
  addOptions({{23, "None", type(0)}, {22, "External", type(1)}, {24, "Internal", type(2)}});
}

void CommPortForm::modemTimes(int connectTime, int disconnectTime, int inactivityTime, const QString& unit) {
  unitRows({{6, connectTime, "Connect &Time :", "90"},
            {7, disconnectTime, "&Disconnect Time :", "60"},
            {8, inactivityTime, "&Inactivity Time :", "600"}},
           unit);
}

void CommPortForm::modemCommands(int configCommand, int connectCommand) {
  addTextBox(kTextBox, 9, tagOfParameter(configCommand), QStringLiteral("Con&fig Command :"))
      .setText(QStringLiteral("ATE0V0Q0H0X0&D2&C&S1S0=1S7=255"));
  addTextBox(kTextBox, 10, tagOfParameter(connectCommand), QStringLiteral("&Connect Command :"))
      .setText(QStringLiteral("ATDT<number>"));
}

void CommPortForm::attemptsOptions(const Attempts& a, const ControlBinding& tag) {
  addOptionButton(kOptionButton, a.fixed, {}, QStringLiteral("Fixed Number"));
  sameRow();
  addTextBox(kTextBox, a.box, tag);
  addOptionButton(kOptionButton, a.continuous, {}, QStringLiteral("Continuous"));
}

void CommPortForm::storeAndForwardPath(int frame, int firstAddressBox, int firstGroupBox, int firstParameter) {
  beginFrame(controlarray::kFrame, frame, QStringLiteral("Store && Forward Path"));
  for (int i = 0; i < 3; ++i) {
    addTextBox(kTextBox, firstAddressBox + i, tagOfParameter(firstParameter + 2 * i), QStringLiteral("Address #%1 :").arg(i + 1));
    sameRow();
    addTextBox(kTextBox, firstGroupBox + i, tagOfParameter(firstParameter + 1 + 2 * i), QStringLiteral("Group #%1 :").arg(i + 1));
  }
  // A fourth slot of the path that the device has no parameters for.
  addTextBox(kTextBox, firstAddressBox + 3).setVisible(false);
  addTextBox(kTextBox, firstGroupBox + 3).setVisible(false);
  end();
}

bool CommPortForm::attemptsOptionClicked(std::span<const Attempts> attempts, int option) {
  for (const Attempts& a : attempts) {
    ui::TextBox& box = TextBox(a.box);
    if (option == a.continuous) {
      box.setText(QStringLiteral("255"));
      box.setBackColor(ui::kColorButtonFace);
      box.setLocked(true);
      return true;
    }
    if (option == a.fixed) {
      box.setBackColor(ui::kColorWindow);
      box.setLocked(false);
      return true;
    }
  }
  return false;
}

int CommPortForm::value(int textBox) const { return settingsforms::numberIn(TextBox(textBox).Text()); }

void CommPortForm::pagesFillTheTabs() {
  for (ui::Control* c : controls()) {
    if (c->Name() != QLatin1String("frTab")) continue;
    QWidget* page = c->widget();
    auto* grid = page->parentWidget() ? qobject_cast<QGridLayout*>(page->parentWidget()->layout()) : nullptr;
    const int at = grid ? grid->indexOf(page) : -1;
    if (at < 0) continue;
    int row = 0, col = 0, rows = 0, cols = 0;
    grid->getItemPosition(at, &row, &col, &rows, &cols);
    // Over every column, the stretching one on the right among them.
    grid->removeWidget(page);
    grid->addWidget(page, row, 0, rows, -1);
  }
}
