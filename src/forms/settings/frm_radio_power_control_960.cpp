// The flagship series' radio power control form: its binding table, the
// status text, the floating-point key filter of the times, and the
// discrete output's TLP picker.
#include "forms/settings/frm_radio_power_control_960.h"
#include "formkit/control_arrays.h"

#include "formkit/common_handlers.h"
#include "forms/settings/settings_tlp_picker.h"
#include "forms/window_ids.h"

namespace {

constexpr qint16 kRadioPoints = 100;
// TLP list of the selector: the discrete outputs a radio point can switch.
constexpr int kOutputList = 4;
constexpr int kStatusHolder = 1;
constexpr int kStatusText = 19;
constexpr int kOutputBox = 18;
constexpr int kBoxWidth = 900;
// The status text and the output's TLP.
constexpr int kWideBox = 1900;

}  // namespace

// Text that is not a number, an empty holder included, counts as disabled, just as 0 does; 1 reads
// as enabled and any other number, such as 2, shows a question mark.
QString frmRadioPowerControl_960::powerStatusText(const QString& holder) {
  bool ok = false;
  const int status = holder.trimmed().toInt(&ok);
  if (!ok || status == 0) return QStringLiteral("Power Disabled");
  return status == 1 ? QStringLiteral("Power Enabled") : QStringLiteral("?");
}

frmRadioPowerControl_960::frmRadioPowerControl_960()
    : PointForm(win::frmRadioPowerControl_960.toString(), QStringLiteral("Radio Power Control"), kRadioPoints,
                {.tagBoxIndex = 0, .autoScan = false}) {
  pointSelector(QStringLiteral("&Radio Power Control :"), QStringLiteral("Ta&g :"));
  // The raw status sits in this hidden box, bound to parameter 1. The visible status box has no
  // binding of its own, so its text has to be derived from this one.
  box(kStatusHolder, Bind(1), {}, kHidden);
  ui::TextBox& status = addTextBox(controlarray::kTextBox, kStatusText, {}, QStringLiteral("Radio Power Status :"));
  makeDisplayOnly(status);
  status.setWidth(kWideBox);
  box(2, Bind(12), QStringLiteral("Active Zone :"), kDisplay).setWidth(kBoxWidth);
  // Both buttons stand for the same parameter 2 under mask 255: the value 1 selects Enabled, 0
  // selects Disabled.
  options(0, QStringLiteral("Radio Po&wer Control"),
          {{0, "Enabled", {2, 255, 1}}, {1, "Disabled", {2, 255, 0}}});

  beginFrame(controlarray::kFrame, 1, QStringLiteral("&Zone"));
  beginRow();
  addLabel(controlarray::kLabel, 0, {}).setWidth(1700);
  for (int zone = 1; zone <= 3; ++zone)
    addLabel(controlarray::kLabel, zone, QStringLiteral("Zone%1").arg(zone)).setWidth(kBoxWidth);
  end();
  // Rows: start time, on time, off time; columns: zones 1 to 3.
  const char* rows[] = {"&Start Time (HHMM) :", "On Ti&me (Secs) :", "Off Tim&e (Secs) :"};
  // Box indexes run down a zone while parameters run across a row, so the two differ off the
  // diagonal: the on time of zone 1 (row 1, zone 0) is box 4 with parameter 6, the start time of
  // zone 2 (row 0, zone 1) is box 6 with parameter 4. kTimeBoxes lists the boxes of rows 1 and 2
  // by these indexes and must follow any change here.
  for (int row = 0; row < 3; ++row) {
    for (int zone = 0; zone < 3; ++zone) {
      const int index = 3 + 3 * zone + row;
      const int parameter = 3 + 3 * row + zone;
      if (zone > 0) sameRow();
      box(index, Bind(parameter), zone == 0 ? QString::fromLatin1(rows[row]) : QString()).setWidth(kBoxWidth);
    }
  }
  end();

  struct Row {
    int index, parameter;
    const char* caption;
    const char* unit;
    int style;
  };
  // The order here is the order on screen; index and parameter are independent of it and of each
  // other.
  const Row values[] = {{12, 13, "&Hold Time :", "Secs", kEditable},
                        {13, 16, "Low &Battery Shutoff :", "Volts", kEditable},
                        {17, 19, "Low Battery &Deadband :", "Volts", kEditable},
                        {14, 14, "Power Timer :", "Secs Remaining", kDisplay},
                        {15, 17, "O&n Counter :", "Secs", kEditable},
                        {16, 18, "O&ff Counter :", "Secs", kEditable}};
  // Unit labels take 4 to 9, going on after the zone headings, which use 0 to 3.
  int unit = 4;
  for (const Row& r : values) {
    box(r.index, Bind(r.parameter), QString::fromLatin1(r.caption), r.style).setWidth(kBoxWidth);
    sameRow().addLabel(controlarray::kLabel, unit++, QString::fromLatin1(r.unit));
  }
  ui::TextBox& output = box(kOutputBox, Bind(15), QStringLiteral("Discrete Output :"), kDisplay);
  output.setText(QStringLiteral("Undefined"));
  output.setWidth(kWideBox);
  sameRow().addCommandButton(controlarray::kCommandButton, kButtonTlpSelector, QStringLiteral("...")).setWidth(300);
  finish();
}

// Nothing else in this class writes the visible status, so it is refreshed here from the hidden
// holder.
void frmRadioPowerControl_960::updateDerivedControls() {
  TextBox(kStatusText).setText(powerStatusText(TextBox(kStatusHolder).Text()));
  // The times take decimals, exponents and signs; leaving a box still holds it to its limits.
  for (int box : kTimeBoxes)
    if (box < static_cast<int>(keyFilter.size())) keyFilter[static_cast<size_t>(box)] = kKeyFilterFloat;
}

void frmRadioPowerControl_960::cmdButtonClick(int index) {
  if (index != kButtonTlpSelector) {
    PointForm::cmdButtonClick(index);
    return;
  }
  // A second click while the picker is still open is dropped.
  if (busy_) return;
  setBusy(true);
  // The form can be destroyed while the picker is open. The reference tells whether it still
  // exists, and the busy state is only reset on a living form.
  ui::FormRef<frmRadioPowerControl_960> self(this);
  settingsforms::pickTlp(*this, TextBox(kOutputBox), kOutputList);
  if (self) setBusy(false);
}
