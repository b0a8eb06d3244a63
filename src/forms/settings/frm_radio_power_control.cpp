// The older device types' radio power control form: the raw holders and
// their shown values in seconds or minutes, the control mode behind the
// four mode buttons, and the discrete output coded by device type.
#include "forms/settings/frm_radio_power_control.h"
#include "formkit/control_arrays.h"

#include "dictionary/device_families.h"
#include "dictionary/tlp_text.h"
#include "formkit/common_handlers.h"
#include "formkit/form_services.h"
#include "runtime/convert.h"
#include "ui/interaction.h"
#include "forms/window_ids.h"

#include <QLabel>
#include <QLocale>
#include <cmath>

namespace {

// Marlix 452: the times may be kept in minutes (protocol version).
const QString kTimeUnits452 = QStringLiteral("1.10");

constexpr qint16 kRadioPoints = 44;
// TLP list of the selector: the discrete outputs of the older device types.
constexpr int kOutputList = 34;
constexpr qint16 kDiscreteOutputs = 2;
constexpr int kDiscreteOutputState = 3;
constexpr int kNoOutput452 = 99;
constexpr int kPolarityBit = 128;

constexpr int kStatusHolder = 17;
constexpr int kModeHolder = 20;
constexpr int kOutputHolder = 19;
constexpr int kStatusText = 1;
constexpr int kOutputText = 18;
constexpr int kUnitsFrame = 1;
enum Options { kEnabled = 0, kDisabled = 1, kSeconds = 2, kMinutes = 3, kInverted = 4, kNormal = 5 };
constexpr int kBoxWidth = 900;
constexpr int kCaptionWidth = 1100;
// The status text and the output's TLP.
constexpr int kWideBox = 1500;

using namespace controlarray;

// The largest raw value a holder keeps: the counters are 32-bit, the rest 16-bit.
qint64 holderMax(int holder) { return holder == 28 || holder == 29 ? 4294967295LL : 65535; }

int intOf(const QString& text) { return static_cast<int>(rt::val(text.trimmed())); }

}  // namespace

QString frmRadioPowerControl::shownOf(const QString& raw, bool minutes) {
  const double v = rt::val(raw.trimmed());
  return QString::number(minutes ? static_cast<qint64>(v) : static_cast<qint64>(std::floor(v / 10)));
}

qint64 frmRadioPowerControl::rawOf(const QString& shown, bool minutes) {
  // The leading number of the text, read with the user's decimal separator.
  QString text = shown.trimmed();
  text.replace(QLocale().decimalPoint(), QStringLiteral("."));
  const double v = rt::val(text) * (minutes ? 1 : 10);
  return static_cast<qint64>(rt::roundHalfEven(v));
}

QString frmRadioPowerControl::statusText(const QString& holder) {
  const int status = intOf(holder);
  switch (status) {
    case 0: return QStringLiteral("Power Off");
    case 1: return QStringLiteral("Power On");
    case 2: return QStringLiteral("RBX Power On");
    default: return QString::number(status);
  }
}

std::optional<int> frmRadioPowerControl::output452(int logical, int inverted) {
  const int n = logical - 1;
  if (n < 0 || n > 127 || n == kNoOutput452) return std::nullopt;
  return n | inverted;
}

frmRadioPowerControl::frmRadioPowerControl()
    : PointForm(win::frmRadioPowerControl.toString(), QStringLiteral("Radio Power Control"), kRadioPoints,
                {.tagBoxIndex = 0, .autoScan = false, .copyPaste = false}) {
  pointSelector(QStringLiteral("&Radio Power Control :"), QStringLiteral("Ta&g :"));
  // The raw values the device keeps.
  const std::pair<int, int> holders[] = {{kStatusHolder, 1}, {kModeHolder, 2}, {21, 7},  {22, 8},
                                         {23, 9},            {24, 10},          {25, 11}, {26, 12},
                                         {30, 14},           {27, 15},          {kOutputHolder, 16},
                                         {28, 18},           {29, 19}};
  for (auto [index, parameter] : holders) box(index, Bind(parameter), {}, kHidden);

  ui::TextBox& status = addTextBox(kTextBox, kStatusText, {}, QStringLiteral("Radio Power Status :"));
  makeDisplayOnly(status);
  status.setWidth(kWideBox);
  box(2, Bind(13), QStringLiteral("Active Zone :"), kDisplay).setWidth(kBoxWidth);
  beginRow();
  beginFrame(controlarray::kFrame, 0, QStringLiteral("Radio Po&wer Control"));
  addOptionButton(kOptionButton, kEnabled, {}, QStringLiteral("Enabled"));
  addOptionButton(kOptionButton, kDisabled, {}, QStringLiteral("Disabled"));
  end();
  beginFrame(controlarray::kFrame, kUnitsFrame, QStringLiteral("&Time Units"));
  addOptionButton(kOptionButton, kSeconds, {}, QStringLiteral("Seconds")).setEnabled(false);
  addOptionButton(kOptionButton, kMinutes, {}, QStringLiteral("Minutes")).setEnabled(false);
  end();
  end();

  beginFrame(controlarray::kFrame, 2, QStringLiteral("Zone"));
  // The time rows' captions are two labels: the rows with one caption take an
  // empty one beside it, so that every row's boxes start at one place, and
  // each zone's number stands centred over its boxes.
  beginRow();
  addLabel(kLabel, 40, {}).setWidth(2 * kCaptionWidth);
  addLabel(kLabel, 48, {}).widget()->setFixedWidth(0);
  for (int zone = 1; zone <= 3; ++zone) {
    ui::Label& head = addLabel(kLabel, 40 + zone, QString::number(zone));
    head.setWidth(kBoxWidth);
    if (auto* text = qobject_cast<QLabel*>(head.widget())) text->setAlignment(Qt::AlignCenter);
  }
  end();
  beginRow();
  addLabel(kLabel, 44, QStringLiteral("&Start Time (HHMM) :")).setWidth(2 * kCaptionWidth);
  addLabel(kLabel, 49, {}).widget()->setFixedWidth(0);
  for (int zone = 0; zone < 3; ++zone) box(3 + 3 * zone, Bind(4 + zone), {}).setWidth(kBoxWidth);
  end();
  const struct {
    const char* caption;
    int unitLabel;
    int first;
  } timeRows[] = {{"On Ti&me", 20, 4}, {"Off Tim&e", 21, 5}};
  for (const auto& r : timeRows) {
    beginRow();
    addLabel(kLabel, 45 + r.unitLabel - 20, QString::fromLatin1(r.caption)).setWidth(kCaptionWidth);
    addLabel(kLabel, r.unitLabel, QStringLiteral("(Seconds) :")).setWidth(kCaptionWidth);
    for (int zone = 0; zone < 3; ++zone) addTextBox(kTextBox, r.first + 3 * zone).setWidth(kBoxWidth);
    end();
  }
  end();

  const struct {
    int index;
    const char* caption;
    int unitLabel;
    const char* unit;
  } values[] = {{12, "&Hold Time :", 11, "Seconds"},
                {14, "Power Timer :", 15, "Seconds Remaining"},
                {15, "O&n Counter :", 17, "Seconds"},
                {16, "O&ff Counter :", 19, "Seconds"}};
  for (const auto& v : values) {
    ui::TextBox& shown = addTextBox(kTextBox, v.index, {}, QString::fromLatin1(v.caption));
    shown.setWidth(kBoxWidth);
    if (v.index == 14) makeDisplayOnly(shown);
    sameRow().addLabel(kLabel, v.unitLabel, QString::fromLatin1(v.unit));
  }
  box(13, Bind(17), QStringLiteral("Low &Battery Shutoff :")).setWidth(kBoxWidth);
  sameRow().addLabel(kLabel, 12, QStringLiteral("Volts"));
  ui::TextBox& output = addTextBox(kTextBox, kOutputText, {}, QStringLiteral("Discrete &Output :"));
  makeDisplayOnly(output);
  output.setText(QStringLiteral("Undefined"));
  output.setWidth(kWideBox);
  ui::CommandButton& picker = sameRow().addCommandButton(controlarray::kCommandButton, kButtonTlpSelector, QStringLiteral("..."));
  picker.setEnabled(false);
  picker.setWidth(300);
  sameRow().addOptionButton(kOptionButton, kNormal, {}, QStringLiteral("Normal"));
  sameRow().addOptionButton(kOptionButton, kInverted, {}, QStringLiteral("Inverted"));
  for (int option : {kNormal, kInverted}) {
    OptionButton(option).setEnabled(false);
    OptionButton(option).setVisible(false);
  }
  finish();
  for (const TimeBox& t : kTimes) TextBox(t.shown).Change = [this, s = t.shown] { shownTimeChanged(s); };
}

bool frmRadioPowerControl::minutesSelected() const {
  return Frame(kUnitsFrame).Enabled() && OptionButton(kMinutes).Value();
}

int frmRadioPowerControl::holderValue(int holder) const { return intOf(TextBox(holder).Text()); }

void frmRadioPowerControl::beforeLoad() {
  mEventsOn = false;
  const qint16 type = kivType();
  const bool units = !devfamily::isMarlix452(type) || versionAtLeast(kTimeUnits452);
  Frame(kUnitsFrame).setEnabled(units);
  Frame(kUnitsFrame).setVisible(units);
  cmdButton(kButtonTlpSelector).setEnabled(devfamily::isMarlix452(type) || devfamily::isMarlix237(type));
  for (int option : {kNormal, kInverted}) {
    OptionButton(option).setEnabled(devfamily::isMarlix452(type));
    OptionButton(option).setVisible(devfamily::isMarlix452(type));
  }
}

void frmRadioPowerControl::SetTimeUnitLabels() {
  const QString unit = minutesSelected() ? QStringLiteral("Minutes") : QStringLiteral("Seconds");
  for (int label : {11, 17, 19}) Label(label).setCaption(unit);
  Label(15).setCaption(unit + QStringLiteral(" Remaining"));
  for (int label : {20, 21}) Label(label).setCaption(QStringLiteral("(") + unit + QStringLiteral(") :"));
}

void frmRadioPowerControl::updateDerivedControls() {
  mEventsOn = false;
  const int mode = holderValue(kModeHolder);
  if (mode >= 0 && mode <= 2) {
    OptionButton(mode == 0 ? kDisabled : kEnabled).setValue(true);
    OptionButton(mode == 2 ? kMinutes : kSeconds).setValue(true);
    OptionButton(kSeconds).setEnabled(mode != 0);
    OptionButton(kMinutes).setEnabled(mode != 0);
    for (const TimeBox& t : kTimes) TextBox(t.shown).setText(shownOf(TextBox(t.holder).Text(), minutesMode(mode)));
  }
  const qint16 type = kivType();
  const int v = holderValue(kOutputHolder);
  ViewAccess* view = parentView();
  if (devfamily::isMarlix452(type)) {
    QString text = QStringLiteral("Undefined");
    if ((v & 127) != kNoOutput452 && view && view->Config()) {
      const qint16 point = view->Config()->IoPointNumber(kDiscreteOutputs, static_cast<qint16>((v & 127) + 1));
      text = FormFuncs::TLPtoString(view, {kDiscreteOutputs, point, kDiscreteOutputState});
    }
    OptionButton((v & kPolarityBit) ? kInverted : kNormal).setValue(true);
    TextBox(kOutputText).setText(text);
  } else if (devfamily::isMarlix237(type)) {
    TextBox(kOutputText).setText(
        v == 0 ? QStringLiteral("Undefined")
               : FormFuncs::TLPtoString(view, {kDiscreteOutputs, static_cast<qint16>(v), kDiscreteOutputState}));
  }
  TextBox(kStatusText).setText(statusText(TextBox(kStatusHolder).Text()));
  SetTimeUnitLabels();
  // The shown times take digits and the decimal separator only: a letter would write a time of 0.
  for (const TimeBox& t : kTimes)
    if (t.shown < static_cast<int>(keyFilter.size())) keyFilter[static_cast<size_t>(t.shown)] = kKeyFilterUnsignedDecimal;
  mEventsOn = true;
}

void frmRadioPowerControl::shownTimeChanged(int shown) {
  if (!mEventsOn) return;
  mEventsOn = false;
  for (const TimeBox& t : kTimes)
    if (t.shown == shown)
      TextBox(t.holder).setText(QString::number(rawOf(TextBox(shown).Text(), OptionButton(kMinutes).Value())));
  mEventsOn = true;
}

bool frmRadioPowerControl::validateTextBox(ui::TextBox& box) {
  for (const TimeBox& t : kTimes) {
    if (&box != &TextBox(t.shown)) continue;
    const bool minutes = OptionButton(kMinutes).Value();
    if (rawOf(box.Text(), minutes) <= holderMax(t.holder)) return false;
    const qint64 high = minutes ? holderMax(t.holder) : holderMax(t.holder) / 10;
    ui::msgBox(QStringLiteral("Value must be between 0 and %1").arg(high), ui::Buttons::OK, ui::Icon::Warning);
    box.setSelStart(0);
    box.setSelLength(static_cast<int>(box.Text().size()));
    return true;
  }
  return PointForm::validateTextBox(box);
}

void frmRadioPowerControl::optionClicked(int index) {
  if (!mEventsOn) return;
  mEventsOn = false;
  if (index == kInverted || index == kNormal) {
    const int v = holderValue(kOutputHolder);
    TextBox(kOutputHolder).setText(QString::number(index == kInverted ? (v | kPolarityBit) : (v & 127)));
  } else if (index >= kEnabled && index <= kMinutes) {
    const int old = holderValue(kModeHolder);
    int mode = old;
    switch (index) {
      case kEnabled:
      case kDisabled:
        OptionButton(kSeconds).setEnabled(index == kEnabled);
        OptionButton(kMinutes).setEnabled(index == kEnabled);
        OptionButton(kSeconds).setValue(true);
        mode = index == kEnabled ? 1 : 0;
        break;
      case kSeconds: mode = 1; break;
      case kMinutes: mode = 2; break;
      default: break;
    }
    TextBox(kModeHolder).setText(QString::number(mode));
    SetTimeUnitLabels();
    // The raw values stay: only how they read changes.
    if (minutesMode(old) != minutesMode(mode)) {
      for (const TimeBox& t : kTimes) {
        ui::TextBox& shown = TextBox(t.shown);
        const double v = rt::val(shown.Text().trimmed());
        shown.setText(QString::number(minutesMode(mode) ? static_cast<qint64>(v * 10) : static_cast<qint64>(std::floor(v / 10))));
      }
    }
  }
  mEventsOn = true;
}

void frmRadioPowerControl::cmdButtonClick(int index) {
  if (index != kButtonTlpSelector) {
    PointForm::cmdButtonClick(index);
    return;
  }
  if (busy_ || mReadOnly) return;
  setBusy(true);
  ui::FormRef<frmRadioPowerControl> self(this);
  pickOutput();
  if (self) setBusy(false);
}

void frmRadioPowerControl::pickOutput() {
  ViewAccess* view = parentView();
  ui::TextBox& shown = TextBox(kOutputText);
  const int inverted = holderValue(kOutputHolder) & kPolarityBit;
  const QString current = shown.Text();
  const QString chosen = FormServices::PromptForTLP(view, current, kOutputList, false, false);
  if (chosen == current || !view || !view->Config()) return;
  const TLPRecord tlp = FormFuncs::ParseTLP(view, chosen, false);
  int n = 0;
  if (devfamily::isMarlix237(kivType())) {
    n = tlp.PointType == kDiscreteOutputs ? tlp.Logical : 0;
  } else if (tlp.PointType != kDiscreteOutputs) {
    n = kNoOutput452 | inverted;
  } else {
    const std::optional<int> coded =
        output452(view->Config()->LogicalPointNumber(tlp.PointType, tlp.Logical), inverted);
    if (!coded) {
      ui::msgBox(QStringLiteral("The discrete output %1 cannot be the radio's output: its point number does not fit "
                                "the radio power control point.")
                     .arg(chosen),
                 ui::Buttons::OK, ui::Icon::Warning);
      return;
    }
    n = *coded;
  }
  shown.setText(chosen);
  TextBox(kOutputHolder).setText(QString::number(n));
  mDataChanged = true;
  enableButton(kButtonApply, true);
}
