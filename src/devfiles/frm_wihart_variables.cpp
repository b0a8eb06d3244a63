// frmWiHart: a field device's variables, units and burst settings on the
// Transmitter tab, and the look-ups of the WirelessHART catalogue the form
// shows its codes by.
#include "devfiles/frm_wihart.h"
#include "dictionary/device_types.h"

#include "devfiles/hart_catalogue.h"
#include "devfiles/wihart_texts.h"

#include "dictionary/config_source.h"
#include "dictionary/point_type_numbers.h"
#include "dictionary/parameter_value.h"
#include "dictionary/view_access.h"
#include "formkit/control_arrays.h"
#include "runtime/version_text.h"
#include "ui/controls.h"
#include "ui/list_controls.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QSizePolicy>
#include <QWidget>
#include <cmath>

namespace {

using namespace controlarray;

// The wireless adapter's expanded device type: its own burst message is
// message 0, a device behind it bursts in message 1.
constexpr qint64 kAdapterDeviceType = 9807;
// The module revision from which it keeps two burst messages a device.
constexpr double kTwoMessageRevision = 1.20;

// The unit-code labels of PV, SV, TV, QV and the four dynamic slots, and the
// labels their unit texts go to.
constexpr int kUnitCodeLabels[] = {16, 17, 18, 19, 20, 21, 22, 23};
constexpr int kUnitTextLabels[] = {12, 13, 15, 24, 33, 34, 35, 36};
const char* const kVariableNames[] = {"PV", "SV", "TV", "QV"};

// The room of a unit text beside its value: a long text is cut to it, the
// value boxes keep theirs.
constexpr int kUnitRoomMin = 50;
constexpr int kUnitRoomMax = 110;
// The room of a discrete variable's current state.
constexpr int kStateRoom = 86;

// A catalogue or device text on a label, as it stands: never markup, never
// an access key; cut to `room` pixels with an ellipsis, the whole text then
// in the label's tool tip.
void showPlainText(ui::Label& label, const QString& text, int room) {
  label.setCaption(text);
  QLabel* shown = label.label();
  shown->setTextFormat(Qt::PlainText);
  const QString fitted = QFontMetrics(shown->font()).elidedText(text, Qt::ElideRight, room);
  shown->setText(fitted);
  shown->setToolTip(fitted == text ? QString() : text);
}

// A catalogue text as an option's caption: an ampersand shows as one, not as an access key.
QString optionCaptionOf(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// The number a module revision text holds ("1.20", or "IEC  1.20" as a
// Marlix 237 reports it), 0 without one.
double revisionNumber(const QString& text) {
  static const QRegularExpression number(QStringLiteral("(\\d+(?:\\.\\d+)?)"));
  const QRegularExpressionMatch m = number.match(text);
  return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

// The text of a field as a whole number: a text that holds no number counts as 0.
qint64 wholeNumberOf(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return 0;
  return static_cast<qint64>(std::nearbyint(v));
}

}  // namespace

ui::Label& frmWiHart::label(int index) const { return control<ui::Label>(kLabel, index); }
ui::OptionButton& frmWiHart::OptionButton(int index) const { return control<ui::OptionButton>(kOptionButton, index); }
ui::Frame& frmWiHart::frDV(int index) const { return control<ui::Frame>(QStringLiteral("frDV"), index); }

// --- the controls --------------------------------------------------------------------------

void frmWiHart::buildProcessVariables() {
  beginFrame(kFrame, 2, QStringLiteral("Process Variables"));
  addLabel(QStringLiteral("lbPVHead"), 0, QStringLiteral("Value"));
  sameRow();
  addLabel(QStringLiteral("lbPVHead"), 1, QStringLiteral("Units"));
  sameRow();
  addLabel(QStringLiteral("lbPVHead"), 2, QStringLiteral("Quality"));
  sameRow();
  addLabel(QStringLiteral("lbPVHead"), 3, QStringLiteral("Limit"));
  for (int i = 0; i < 4; ++i) {
    ui::TextBox& value = addTextBox(kTextBox, 11 + i, ControlBinding::parameter(kDevices, 16 + 2 * i),
                                    QString::fromLatin1(kVariableNames[i]) + QStringLiteral(" :"));
    makeDisplayOnly(value);
    sameRow();
    addLabel(kLabel, kUnitTextLabels[i], QString());
    sameRow();
    addLabel(kLabel, 103 + i, QString()).widget()->setMinimumWidth(90);
    sameRow();
    addLabel(kLabel, 107 + i, QString()).widget()->setMinimumWidth(90);
    sameRow();
    addLabel(kLabel, kUnitCodeLabels[i], QString(), ControlBinding::parameter(kDevices, 17 + 2 * i)).setVisible(false);
    sameRow();
    addTextBox(kTextBox, 105 + i, ControlBinding::parameter(kDevices, 60 + i)).setVisible(false);
  }
  end();
}

namespace {

// Keeps the widget's room in its row while hidden, so that the columns of
// the discrete variables' rows stay in line.
void keepRoom(QWidget* w, int width) {
  w->setFixedWidth(width);
  QSizePolicy policy = w->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  w->setSizePolicy(policy);
}

}  // namespace

void frmWiHart::buildDiscreteVariables() {
  constexpr int kRowLabel = 24;
  constexpr int kOption = 82;
  constexpr int kState = kStateRoom;
  constexpr int kStatus = 104;
  beginFrame(QStringLiteral("frDV"), 0, QStringLiteral("Discrete Variables"));
  // The column heads, in a row of the widths of the rows below.
  beginRow();
  keepRoom(addLabel(QStringLiteral("lbDVHead"), 0, QString()).widget(), kRowLabel);
  keepRoom(addLabel(QStringLiteral("lbDVHead"), 1, QStringLiteral("Desired State")).widget(), kOption);
  keepRoom(addLabel(QStringLiteral("lbDVHead"), 2, QString()).widget(), kOption);
  keepRoom(addLabel(QStringLiteral("lbDVHead"), 3, QString()).widget(), kOption);
  keepRoom(addLabel(QStringLiteral("lbDVHead"), 4, QStringLiteral("Current State")).widget(), kState);
  keepRoom(addLabel(QStringLiteral("lbDVHead"), 5, QStringLiteral("Status")).widget(), kStatus);
  end();
  addTextBox(kTextBox, 1, ControlBinding::parameter(kDevices, 37)).setVisible(false);
  static const char* const kDesign[] = {"Forward", "Reverse", "Stop"};
  for (int d = 0; d < 4; ++d) {
    borderless(beginFrame(QStringLiteral("frDV"), d + 1));
    beginRow();
    keepRoom(addLabel(QStringLiteral("lbDVRow"), d, QStringLiteral("%1:").arg(d + 1)).widget(), kRowLabel);
    for (int k = 0; k < 3; ++k)
      keepRoom(addOptionButton(kOptionButton, 2 + 3 * d + k, {}, QString::fromLatin1(kDesign[k])).widget(), kOption);
    keepRoom(addLabel(kLabel, 84 + 2 * d, QString()).widget(), kStateRoom);
    keepRoom(addLabel(kLabel, 95 + d, QString()).widget(), kStatus);
    end();
    for (int f = 0; f < 4; ++f)
      addTextBox(kTextBox, 80 + 4 * d + f, ControlBinding::parameter(kDevices, 38 + 4 * d + f)).setVisible(false);
    addTextBox(kTextBox, 101 + d, ControlBinding::parameter(kDevices, 64 + d)).setVisible(false);
    end();
  }
  end();
}

void frmWiHart::buildBursting() {
  beginFrame(kFrame, 6, QStringLiteral("Bursting"));
  auto bound = [this](int index, int parameter, const QString& caption) -> ui::TextBox& {
    ui::TextBox& b = addTextBox(kTextBox, index, ControlBinding::parameter(kDevices, parameter), caption);
    makeEditable(b);
    return b;
  };
  auto shown = [this](int index, const QString& caption) -> ui::TextBox& {
    ui::TextBox& b = addTextBox(kTextBox, index, {}, caption);
    makeDisplayOnly(b);
    return b;
  };
  auto gap = [this](int index) {
    sameRow();
    addLabel(QStringLiteral("lbBurstGap"), index, QString());
    sameRow();
  };
  // The columns: the row's caption, message 0 and its unit, message 1 and its unit.
  addLabel(kLabel, 116, QStringLiteral("Message 0"));
  gap(0);
  addLabel(kLabel, 117, QStringLiteral("Message 1"));
  bound(111, 73, QStringLiteral("Min Update Time :"));
  sameRow();
  addLabel(kLabel, 123, QStringLiteral("seconds"));
  sameRow();
  bound(116, 77, {});
  sameRow();
  addLabel(kLabel, 141, QStringLiteral("seconds"));
  bound(110, 13, QStringLiteral("Max Update Time :"));
  sameRow();
  addLabel(kLabel, 62, QStringLiteral("seconds"));
  sameRow();
  bound(115, 78, {});
  sameRow();
  addLabel(kLabel, 118, QStringLiteral("seconds"));
  addComboBox(kComboBox, 2, ControlBinding::parameter(kDevices, 69), QStringLiteral("Trigger Mode :"));
  gap(1);
  addComboBox(kComboBox, 3, ControlBinding::parameter(kDevices, 79));
  // The trigger level's row caption stands for both messages' levels.
  bound(112, 70, QStringLiteral("Trigger Level :"));
  gap(2);
  bound(113, 80, {});
  shown(117, QStringLiteral("Dev Var Classif :"));
  gap(3);
  shown(114, {});
  sameRow();
  addTextBox(kTextBox, 128, ControlBinding::parameter(kDevices, 71)).setVisible(false);
  sameRow();
  addTextBox(kTextBox, 129, ControlBinding::parameter(kDevices, 81)).setVisible(false);
  shown(118, QStringLiteral("Unit Code :"));
  gap(4);
  shown(119, {});
  sameRow();
  addTextBox(kTextBox, 130, ControlBinding::parameter(kDevices, 72)).setVisible(false);
  sameRow();
  addTextBox(kTextBox, 131, ControlBinding::parameter(kDevices, 82)).setVisible(false);
  end();
  for (int i : {2, 3}) {
    ComboBox(i).widget()->setMinimumWidth(120);
    ComboBox(i).Click = [this, i] { triggerModeClicked(i); };
  }
}

// The event settings of a device: the module reports them, but nothing of
// the form shows the frame.
void frmWiHart::buildEvents() {
  ui::Frame& events = beginFrame(kFrame, 8, QStringLiteral("Events"));
  auto bound = [this](int index, int parameter, const QString& caption) {
    makeDisplayOnly(addTextBox(kTextBox, index, ControlBinding::parameter(kDevices, parameter), caption));
  };
  bound(120, 74, QStringLiteral("Min Publish Time :"));
  bound(121, 75, QStringLiteral("Max Publish Time :"));
  bound(122, 76, QStringLiteral("Debounce Interval :"));
  bound(123, 83, QStringLiteral("Cur Event Time :"));
  sameRow();
  bound(124, 88, {});
  bound(125, 84, QStringLiteral("Event Summary :"));
  end();
  events.setVisible(false);
}

// --- the catalogue's look-ups ------------------------------------------------------------------

wihart::HartCatalogue& frmWiHart::catalogue() {
  if (!m_HartDb)
    m_HartDb = std::make_unique<wihart::HartCatalogue>(wihart::HartCatalogue::programCataloguePath(),
                                                       QString::fromLatin1(kName));
  return *m_HartDb;
}

QString frmWiHart::HartUnits(qint64 code) { return catalogue().unitText(code); }

QString frmWiHart::DevVarClassUnits(qint64 code) { return catalogue().classificationText(code); }

QString frmWiHart::HartDeviceType(qint64 code, QString& company) {
  const wihart::HartCatalogue::DeviceType type = catalogue().deviceType(code);
  company = type.company;
  return type.text;
}

QString frmWiHart::deviceTypeText(qint64 code) {
  QString company;
  return HartDeviceType(code, company);
}

// An adapter type in the device list: 0 as it stands, another code by the catalogue.
QString frmWiHart::adapterTypeText(qint64 code) {
  const qint64 type = static_cast<qint16>(code);
  return type == 0 ? QStringLiteral("0") : catalogue().adapterType(type);
}

QString frmWiHart::DV_StateDescription(qint64 code) { return catalogue().stateText(code); }

// --- the derived texts ------------------------------------------------------------------------------

// The unit labels take the room of their text up to a bound, and show what they are given as plain text.
void frmWiHart::boundUnitLabels() {
  for (int index : kUnitTextLabels) {
    QLabel* shown = label(index).label();
    shown->setTextFormat(Qt::PlainText);
    shown->setMinimumWidth(kUnitRoomMin);
    shown->setMaximumWidth(kUnitRoomMax);
  }
  for (int d = 0; d < 4; ++d) label(84 + 2 * d).label()->setTextFormat(Qt::PlainText);
}

void frmWiHart::SetHartUnits() {
  for (size_t i = 0; i < std::size(kUnitCodeLabels); ++i)
    showPlainText(label(kUnitTextLabels[i]), HartUnits(wholeNumberOf(label(kUnitCodeLabels[i]).Caption())),
                  kUnitRoomMax);
}

void frmWiHart::SetDeviceClassificationVariables() {
  TextBox(117).setText(DevVarClassUnits(wholeNumberOf(TextBox(128).Text())));
  TextBox(114).setText(DevVarClassUnits(wholeNumberOf(TextBox(129).Text())));
}

void frmWiHart::SetUnitCodes() {
  TextBox(118).setText(HartUnits(wholeNumberOf(TextBox(130).Text())));
  TextBox(119).setText(HartUnits(wholeNumberOf(TextBox(131).Text())));
}

void frmWiHart::SetVariableStatusTexts() {
  for (int i = 0; i < 4; ++i) {
    const qint64 status = wholeNumberOf(TextBox(105 + i).Text());
    label(107 + i).setCaption(wihart::limitStatusText(status));
    label(103 + i).setCaption(wihart::qualityText(status));
  }
  for (int d = 0; d < 4; ++d) label(95 + d).setCaption(wihart::discreteStatusText(wholeNumberOf(TextBox(101 + d).Text())));
}

void frmWiHart::DV_SetFormData() {
  m_DesiredStateBoxes = {{82, 86, 90, 94}};
  // The discrete variables come with these firmware versions of the device.
  static constexpr struct {
    int kivType;
    const char* version;
  } kGates[] = {{6, "3.60"}, {10, "1.70"}, {15, "1.40"}};
  bool gate = false;
  const QString version = mParentView ? mParentView->KivProtocolVersion() : QString();
  for (const auto& g : kGates)
    if (g.kivType == m_KivType) gate = rt::versionAtLeast(version, QString::fromLatin1(g.version));
  const bool shown = gate && wholeNumberOf(TextBox(1).Text()) >= 1;
  frDV(0).setVisible(shown);
  // Options selected here show what was read: no edit of the person's.
  const bool wasFilling = filling_;
  filling_ = true;
  if (shown) {
    for (int d = 0; d < 4; ++d) {
      const qint64 cls = wholeNumberOf(TextBox(80 + 4 * d).Text());
      const qint64 flag = wholeNumberOf(TextBox(81 + 4 * d).Text());
      const qint64 desired = wholeNumberOf(TextBox(82 + 4 * d).Text());
      const qint64 current = wholeNumberOf(TextBox(83 + 4 * d).Text());
      std::optional<std::array<qint64, 3>> states;
      if (cls >= 1) states = catalogue().setPoints(cls);
      for (int k = 0; k < 3; ++k) {
        ui::OptionButton& o = OptionButton(2 + 3 * d + k);
        const qint64 state = states ? (*states)[static_cast<size_t>(k)] : -1;
        // A desired state none of the options stands for selects none.
        o.setValue(false);
        if (state == -1) {
          o.setVisible(false);
          continue;
        }
        m_DVStateCodes[static_cast<size_t>(d)][static_cast<size_t>(k)] = state;
        o.setVisible(true);
        o.setCaption(optionCaptionOf(DV_StateDescription(state)));
      }
      for (int k = 0; k < 3; ++k) {
        ui::OptionButton& o = OptionButton(2 + 3 * d + k);
        if (o.Visible() && m_DVStateCodes[static_cast<size_t>(d)][static_cast<size_t>(k)] == desired) {
          o.setValue(true);
          break;
        }
      }
      ui::Label& currentText = label(84 + 2 * d);
      currentText.setVisible(flag >= 1);
      if (flag >= 1) showPlainText(currentText, DV_StateDescription(current), kStateRoom);
    }
  }
  filling_ = wasFilling;
  SetVariableStatusTexts();
}

// Picking an option of a discrete variable makes its state code the desired
// state, which the next save writes.
void frmWiHart::optionClicked(int index) {
  if (index < 2 || index > 13 || filling()) return;
  const int d = (index - 2) / 3;
  const int k = (index - 2) % 3;
  if (!OptionButton(index).Value() || mReadOnly) return;
  TextBox(m_DesiredStateBoxes[static_cast<size_t>(d)])
      .setText(QString::number(m_DVStateCodes[static_cast<size_t>(d)][static_cast<size_t>(k)]));
}

// --- the burst settings ---------------------------------------------------------------------------------

void frmWiHart::beginBurstSettings() {
  m_BurstExtended = false;
  Frame(6).setVisible(false);
  Frame(8).setVisible(false);
  TextBox(126).setVisible(false);
  TextBox(127).setVisible(false);
  TextBox(24).setVisible(true);
  // The catalogue is opened anew for each opening of the form.
  m_HartDb.reset();
  if (m_SecondGate) SetupBurstTriggerModes();
}

void frmWiHart::SetupBurstTriggerModes() {
  if (m_ModulePoint <= 0 || !mParentView) return;
  const bool marlix = devfamily::isMarlix237(m_KivType);
  ParameterList revision{{{marlix ? pointtype::kModule : pointtype::kSlotModule960, m_ModulePoint, marlix ? qint16{3} : qint16{6}}, {}}};
  if (readList(revision) != 0) return;
  // The revision's number decides: "IEC  1.10" is no later than "1.20", whatever its letters.
  if (revisionNumber(textOf(revision[0].value)) < kTwoMessageRevision - 1e-9) return;
  m_BurstExtended = true;
  Frame(6).setVisible(true);
  Frame(8).setVisible(false);
  TextBox(126).setVisible(true);
  TextBox(127).setVisible(true);
  TextBox(24).setVisible(false);
  for (int i : {2, 3}) {
    ui::ComboBox& modes = ComboBox(i);
    const bool enabled = modes.Enabled();
    modes.setEnabled(false);
    modes.Clear();
    const QStringList& texts = wihart::burstTriggerModes();
    for (int code = 0; code < texts.size(); ++code) {
      modes.AddItem(texts[code]);
      modes.setItemData(code, code);
    }
    modes.setEnabled(enabled);
  }
}

namespace {

void showColumn(std::initializer_list<ui::Control*> controls, bool shown) {
  for (ui::Control* c : controls) {
    c->setVisible(shown);
    // The row captions belong to the rows, not to message 0's fields.
    if (QLabel* caption = c->captionLabel()) caption->setVisible(true);
  }
}

}  // namespace

// The controls of burst message 0's column or message 1's, shown or hidden together.
void frmWiHart::showBurstMessage(int message, bool shown) {
  if (message == 0)
    showColumn({&label(123), &label(62), &label(116), &ComboBox(2), &TextBox(111), &TextBox(110), &TextBox(112),
                &TextBox(117), &TextBox(118)},
               shown);
  else
    showColumn({&label(141), &label(118), &label(117), &ComboBox(3), &TextBox(116), &TextBox(115), &TextBox(113),
                &TextBox(114), &TextBox(119)},
               shown);
}

void frmWiHart::ShowBurstMessage0() { showBurstMessage(0, true); }
void frmWiHart::HideBurstMessage0() { showBurstMessage(0, false); }
void frmWiHart::ShowBurstMessage1() { showBurstMessage(1, true); }
void frmWiHart::HideBurstMessage1() { showBurstMessage(1, false); }

// One message column or both, by the device: the wireless adapter's own
// message is 0, a device behind an adapter bursts in 1, a device with
// discrete variables uses both.
void frmWiHart::burstMessageColumns() {
  ParameterList values;
  for (qint16 p : {qint16{6}, qint16{37}, qint16{7}, qint16{8}})
    values.push_back({{kDevices, m_TransmitterPoint, p}, {}});
  if (readList(values) != 0) return;
  const qint64 type = wholeOf(values[0].value);
  const qint64 discrete = wholeOf(values[1].value);
  const bool noAdapter = wholeOf(values[2].value) == 0 && wholeOf(values[3].value) == 0;
  if (type != kAdapterDeviceType && discrete != 0) {
    ShowBurstMessage0();
    ShowBurstMessage1();
  } else if (noAdapter) {
    ShowBurstMessage0();
    HideBurstMessage1();
  } else {
    HideBurstMessage0();
    ShowBurstMessage1();
  }
}

// A message's trigger level shows for the modes that have one.
void frmWiHart::showTriggerLevels() {
  for (int i : {2, 3}) {
    const bool level = wihart::triggerLevelApplies(ComboBox(i).Text()) && ComboBox(i).Visible();
    TextBox(110 + i).setVisible(level);
  }
  // Without a level the whole row goes, its caption and the gap between the columns with it.
  const bool anyLevel = TextBox(112).Visible() || TextBox(113).Visible();
  if (QLabel* caption = TextBox(112).captionLabel()) caption->setVisible(anyLevel);
  control<ui::Label>(QStringLiteral("lbBurstGap"), 2).setVisible(anyLevel);
}

void frmWiHart::triggerModeClicked(int index) {
  (void)index;
  showTriggerLevels();
  SetDataChanged();
}

// The derived texts of the device's variables and burst settings, after
// every read: the units and classifications first (with the form's other
// derived values), then these.
void frmWiHart::deriveVariablesAndBurst() {
  DV_SetFormData();
  if (m_BurstExtended) burstMessageColumns();
  showTriggerLevels();
}
