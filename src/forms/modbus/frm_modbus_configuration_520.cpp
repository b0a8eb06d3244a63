// The mid series' Modbus configuration screen: its binding table, the gates
// of the extended history index and the date and time registers, and the
// exception status text.
#include "forms/modbus/frm_modbus_configuration_520.h"
#include "formkit/control_arrays.h"

#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "runtime/convert.h"
#include "runtime/version_text.h"
#include "forms/window_ids.h"

namespace {

// The protocol versions from which the screen shows what later firmware added.
const QString kDateTime523 = QStringLiteral("2.44");  // the 523 and 524: the date and time registers
const QString kExtended233 = QStringLiteral("2.00");  // the 233: the extended history index
const QString kDateTime233 = QStringLiteral("2.12");  // the 233: the date and time registers

constexpr qint16 kModbusConfiguration = 53;
constexpr qint16 kHistoryAccess = 55;

// The archive types of a history access row.
constexpr int kHourly = 2;
constexpr int kDaily = 3;
constexpr int kExtended = 4;

// Widths of the tables' columns, in twips.
constexpr int kScaleWidth = 1800;
constexpr int kHistoryWidth = 1000;

ControlBinding historyTag(int parameter) { return ControlBinding::parameter(kHistoryAccess, parameter); }
ControlBinding historyOptionTag(int parameter, int value) {
  return ControlBinding::bits(kHistoryAccess, parameter, 255, value);
}

}  // namespace

QString frmModbusConfiguration_520::exceptionStatusText(int code) {
  switch (code) {
    case 0: return QStringLiteral("OK");
    case 1: return QStringLiteral("Invalid Function Code");
    case 2: return QStringLiteral("Invalid Data Address");
    case 3: return QStringLiteral("Invalid Data Value");
    default: return QStringLiteral("Unknown Error: ") + QString::number(code);
  }
}

bool frmModbusConfiguration_520::showsDateTime(qint16 kivType, const QString& version) {
  if (devfamily::isMidSeries(kivType)) return rt::versionAtLeast(version, kDateTime523);
  if (devfamily::isMarlix233(kivType)) return rt::versionAtLeast(version, kDateTime233);
  return false;
}

bool frmModbusConfiguration_520::showsExtended(qint16 kivType, const QString& version) {
  return devfamily::isMarlix233(kivType) && rt::versionAtLeast(version, kExtended233);
}

frmModbusConfiguration_520::frmModbusConfiguration_520()
    : PointForm(win::frmModbusConfiguration_520.toString(), QStringLiteral("Modbus Configuration"),
                kModbusConfiguration,
                {.tagBoxIndex = -1, .autoScan = false, .copyPaste = false, .pointList = false}) {
  showAlso(kHistoryAccess);

  beginPage(QStringLiteral("General"));
  // Parameter 0 is one bit field that the four pairs of options share.
  beginRow();
  options(0, "&Modbus Type", {{0, "ASCII", {0, 1, 1}}, {1, "RTU", {0, 1, 0}}});
  options(1, "E&FM Modbus", {{2, "Disabled", {0, 8, 0}}, {3, "Enabled", {0, 8, 8}}});
  end();
  options(2, "&Byte Order",
          {{4, "Least Significant Byte First", {0, 4, 0}}, {5, "Most Significant Byte First", {0, 4, 4}}});
  // The device logs its Modbus events while the bit is clear.
  options(3, "&Log Modbus Events", {{8, "Enabled", {0, 2, 0}}, {9, "Disabled", {0, 2, 2}}});
  makeDisplayOnly(addTextBox(controlarray::kTextBox, kStatusBox, ControlBinding::none(), QStringLiteral("Status :")));
  box(kExceptionCodeBox, 1, {}, kHidden);
  beginFrame(controlarray::kFrame, kDateTimeFrame, QStringLiteral("&Date/Time Registers"));
  addTextBox(controlarray::kTextBox, 64, historyTag(55), QStringLiteral("Date Register :"));
  addTextBox(controlarray::kTextBox, 65, historyTag(56), QStringLiteral("Time Register :"));
  end();
  endPage();

  beginPage(QStringLiteral("Scale Values"));
  // The headings stand over the columns of the rows' boxes.
  const auto heading = [this](const QString& name, const QString& text, bool first) {
    if (!first) sameRow();
    ui::Label& label = add<ui::Label>(name, -1);
    label.setCaption(text);
    // The first stands right of the rows' captions.
    place(label, first ? QStringLiteral(" ") : QString());
  };
  heading(QStringLiteral("lblLowValue"), QStringLiteral("Low Value"), true);
  heading(QStringLiteral("lblHighValue"), QStringLiteral("High Value"), false);
  // In every row the high value is the lower parameter.
  box(1, 3, "Integer Scale :").setWidth(kScaleWidth);
  sameRow();
  box(2, 2, {}).setWidth(kScaleWidth);
  for (int n = 1; n <= 8; ++n) {
    box(1 + 2 * n, 2 * n + 3, QStringLiteral("Float Scale #%1 :").arg(n)).setWidth(kScaleWidth);
    sameRow();
    box(2 + 2 * n, 2 * n + 2, {}).setWidth(kScaleWidth);
  }
  endPage();

  beginPage(QStringLiteral("History Access Registers"));
  addTextBox(controlarray::kTextBox, 63, historyTag(0), QStringLiteral("&Events/Alarms :")).setWidth(kHistoryWidth);
  addTextBox(controlarray::kTextBox, 21, historyTag(1), QStringLiteral("&Hourly Index :")).setWidth(kHistoryWidth);
  addTextBox(controlarray::kTextBox, 20, historyTag(2), QStringLiteral("&Daily Index :")).setWidth(kHistoryWidth);
  // The extended index's caption is a label of its own, shown and hidden with its box.
  ui::Label& extendedCaption = add<ui::Label>(controlarray::kLabel, kExtendedIndexLabel);
  extendedCaption.setCaption(QStringLiteral("Extended Index :"));
  place(extendedCaption);
  sameRow();
  addTextBox(controlarray::kTextBox, kExtendedIndexBox, historyTag(3)).setWidth(kHistoryWidth);
  heading(QStringLiteral("lblRegister"), QStringLiteral("Register\nNumber"), true);
  heading(QStringLiteral("lblStart"), QStringLiteral("Starting History\nPoint"), false);
  heading(QStringLiteral("lblEnd"), QStringLiteral("Ending History\nPoint"), false);
  heading(QStringLiteral("lblArchive"), QStringLiteral("Archive Type"), false);
  heading(QStringLiteral("lblConversion"), QStringLiteral("Conversion"), false);
  for (int r = 1; r <= kHistoryRows; ++r) {
    addTextBox(controlarray::kTextBox, 30 + r, historyTag(5 * r), QString::number(r)).setWidth(kHistoryWidth);
    sameRow();
    addTextBox(controlarray::kTextBox, 40 + r, historyTag(5 * r + 1)).setWidth(kHistoryWidth);
    sameRow();
    addTextBox(controlarray::kTextBox, 50 + r, historyTag(5 * r + 2)).setWidth(kHistoryWidth);
    sameRow();
    ui::Frame& archive = beginFrame(controlarray::kFrame, 20 + r);
    borderless(archive);
    beginRow();
    addOptionButton(controlarray::kOptionButton, kFirstHourlyOption - 1 + r, historyOptionTag(5 * r + 3, kHourly), QStringLiteral("Hourly"));
    addOptionButton(controlarray::kOptionButton, kFirstDailyOption - 1 + r, historyOptionTag(5 * r + 3, kDaily), QStringLiteral("Daily"));
    addOptionButton(controlarray::kOptionButton, kFirstExtendedOption - 1 + r, historyOptionTag(5 * r + 3, kExtended),
                    QStringLiteral("Extended"));
    end();
    end();
    sameRow();
    addTextBox(controlarray::kTextBox, 65 + r, historyTag(5 * r + 4)).setWidth(kHistoryWidth);
  }
  endPage();
  finish();
  // The firmware's additions show only where the gates find them (beforeLoad).
  Frame(kDateTimeFrame).setVisible(false);
  Label(kExtendedIndexLabel).setVisible(false);
  TextBox(kExtendedIndexBox).setVisible(false);
  for (int r = 0; r < kHistoryRows; ++r) OptionButton(kFirstExtendedOption + r).setVisible(false);
}

void frmModbusConfiguration_520::beforeLoad() {
  const qint16 t = kivType();
  const QString v = protocolVersion();
  Frame(kDateTimeFrame).setVisible(showsDateTime(t, v));
  const bool extended = showsExtended(t, v);
  Label(kExtendedIndexLabel).setVisible(extended);
  TextBox(kExtendedIndexBox).setVisible(extended);
  for (int r = 0; r < kHistoryRows; ++r) OptionButton(kFirstExtendedOption + r).setVisible(extended);
}

void frmModbusConfiguration_520::updateDerivedControls() { ShowExceptionStatus(); }

void frmModbusConfiguration_520::ShowExceptionStatus() {
  // A status that is no number reads as 0.
  const double code = FormFuncs::StringToDouble(TextBox(kExceptionCodeBox).Text());
  TextBox(kStatusBox).setText(exceptionStatusText(rt::cInt(code)));
}
