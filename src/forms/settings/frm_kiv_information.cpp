// The older device types' device information form.
#include "forms/settings/frm_kiv_information.h"
#include "device/restart_outcome.h"
#include "dictionary/point_type_numbers.h"
#include "formkit/failure_sentence.h"
#include "formkit/write_failure.h"
#include "formkit/control_arrays.h"

#include "device/device_exchange.h"
#include "device/device_requests.h"
#include "device/kiv_support_230.h"
#include "device/kiv_utility_requests.h"
#include "dictionary/config_data_store.h"
#include "dictionary/form_ops.h"
#include "formkit/form_utils.h"
#include "forms/settings/settings_actions.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"
#include "forms/window_ids.h"

#include "dictionary/device_types.h"
#include "runtime/line_break.h"
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>

using settingsforms::numberIn;
using settingsforms::oneOf;

namespace {

constexpr qint16 kRevisions = 58;
// Marlix 233 and 234: the history labels of the later firmware.
const QString kStandardHistory233 = QStringLiteral("1.20");

using namespace controlarray;

bool refusedInStationName(QChar c) { return QStringLiteral("\\/:*?\"<>|").contains(c); }

enum Page { kGeneral, kPoints, kOther, kRevisionInfo, kSlots };

}  // namespace

frmKIVInformation::frmKIVInformation()
    : PointForm(win::frmKIVInformation.toString(), QStringLiteral("Device Information"), pointtype::kDevice,
                {.tagBoxIndex = -1, .autoScan = false, .copyPaste = false, .pointList = false}) {
  showAlso(kRevisions);
  buildGeneralPage();
  buildPointsPage();
  buildOtherInformationPage();
  buildModulesPage();
  buildSlotsPage();
  finish();
  settingsforms::fillPages(*this, pages());
  beginRow();
  addLabel(QStringLiteral("lbStatus"), -1, {});
  end();
  keepStationNameFiltered();
}

// --- the pages -------------------------------------------------------------------------

ui::TextBox& frmKIVInformation::infoRow(int index, int parameter, const char* caption, bool display) {
  return box(index, parameter, QString::fromLatin1(caption), display ? kDisplay : kEditable);
}

void frmKIVInformation::buildGeneralPage() {
  beginPage(QStringLiteral("General"));
  beginRow();
  beginFrame(QStringLiteral("frColumn"), 0, {});
  infoRow(0, 2, "Station &Name :");
  infoRow(1, 0, "A&ddress :");
  infoRow(2, 1, "&Group :");
  infoRow(3, 10, "&Contract Hour :");
  infoRow(4, 24, "Device Type :", true);
  addCheckBox(controlarray::kCheckBox, 0, bindingOf(Bind(9)), QStringLiteral("&Force End of Day"));
  end();
  end();
  options(0, QStringLiteral("Units"), {{0, "U&S", {25, 255, 0}}, {1, "&Metric", {25, 255, 1}}});
  beginRow();
  addLabel(controlarray::kLabel, 41, QStringLiteral("FST &Execution :"));
  addTextBox(kTextBox, 46, bindingOf(Bind(5)));
  addLabel(controlarray::kLabel, 42, QStringLiteral("Instructions Per Cycle"));
  end();
  // The scan period stays hidden: the device keeps it with its I/O settings.
  beginRow();
  addLabel(controlarray::kLabel, 44, QStringLiteral("Scan &Period :"));
  addComboBox(controlarray::kComboBox, 0);
  addLabel(controlarray::kLabel, 43, QStringLiteral("Seconds"));
  end();
  borderless(control<ui::Frame>(QStringLiteral("frColumn"), 0));
  endPage();
}

void frmKIVInformation::buildPointsPage() {
  beginPage(QStringLiteral("Points"));
  beginRow();
  addLabel(QStringLiteral("lblHead"), 0, {}).setWidth(1500);
  for (int h = 1; h <= 2; ++h)
    addLabel(QStringLiteral("lblHead"), h, h == 1 ? QStringLiteral("Maximum") : QStringLiteral("Active")).setWidth(1100);
  end();
  auto countRow = [this](int label, const char* caption, int maxBox, int maxParameter, int activeBox, int activeParameter) {
    beginRow();
    addLabel(controlarray::kLabel, label, QString::fromLatin1(caption)).setWidth(1500);
    makeDisplayOnly(addTextBox(kTextBox, maxBox, bindingOf(Bind(maxParameter))));
    TextBox(maxBox).setWidth(1100);
    addTextBox(kTextBox, activeBox, bindingOf(Bind(activeParameter))).setWidth(1100);
    end();
  };
  countRow(5, "&PIDs :", 5, 16, 8, 3);
  countRow(6, "Meter &Runs :", 6, 17, 9, 4);
  // The contract hour, the instructions per cycle and the maximum counts are
  // floating point values on the device: whole ones read as whole numbers.
  showWholeNumbers({3, 46, 5, 6});
  beginRow();
  addLabel(controlarray::kLabel, 7, QStringLiteral("&Tanks :")).setVisible(false);
  addTextBox(kTextBox, 7).setVisible(false);
  addTextBox(kTextBox, 10).setVisible(false);
  end();
  beginFrame(controlarray::kFrame, 1, QStringLiteral("History Points"));
  for (auto [label, box, parameter, caption] :
       {std::tuple{8, 11, 6, "Base RAM :"}, {9, 12, 7, "RAM 1 :"}, {10, 13, 8, "RAM 2 :"}}) {
    beginRow();
    addLabel(controlarray::kLabel, label, QString::fromLatin1(caption)).setWidth(1800);
    makeDisplayOnly(addTextBox(kTextBox, box, bindingOf(Bind(parameter))));
    end();
  }
  end();
  endPage();
}

void frmKIVInformation::buildOtherInformationPage() {
  beginPage(QStringLiteral("Other Information"));
  infoRow(14, 15, "Customer Name :", true);
  infoRow(15, 11, "Version Name :", true);
  infoRow(16, 12, "ID :", true);
  infoRow(17, 13, "Time Created :", true);
  infoRow(18, 14, "ROM Serial # :", true);
  infoRow(19, 22, "MPU Loading :", true);
  beginRow();
  addLabel(controlarray::kLabel, 20, QStringLiteral("LCD Installed :")).setVisible(false);
  makeDisplayOnly(addTextBox(kTextBox, 20));
  TextBox(20).setVisible(false);
  end();
  addTextBox(kTextBox, 47, bindingOf(Bind(23))).setVisible(false);
  endPage();
}

// The modules' names, part numbers and versions, two columns of three.
void frmKIVInformation::buildModulesPage() {
  beginPage(QStringLiteral("Revision Info"));
  beginRow();
  for (int column = 0; column < 2; ++column) {
    beginFrame(QStringLiteral("frColumn"), 2 + column, {});
    for (int block = column * 3; block < column * 3 + 3; ++block) {
      const int first = 28 + 3 * block;
      const int point = block + 1;
      beginFrame(QStringLiteral("frModule"), block, QStringLiteral("Module %1").arg(block + 1));
      makeDisplayOnly(addTextBox(kTextBox, first, ControlBinding::parameter(58, 0, point), QStringLiteral("Name :")));
      makeDisplayOnly(addTextBox(kTextBox, first + 1, ControlBinding::parameter(58, 1, point), QStringLiteral("Part Number :")));
      makeDisplayOnly(addTextBox(kTextBox, first + 2, ControlBinding::parameter(58, 2, point), QStringLiteral("Version :")));
      end();
    }
    end();
  }
  end();
  borderless(control<ui::Frame>(QStringLiteral("frColumn"), 2));
  borderless(control<ui::Frame>(QStringLiteral("frColumn"), 3));
  endPage();
}

// The list of the slots' modules, filled at each opening.
void frmKIVInformation::buildSlotsPage() {
  beginPage(QStringLiteral("Revision Info"));
  ui::TextBox& slotList = addTextBox(kTextBox, 48, {}, {}, true);
  slotList.setLocked(true);
  slotList.setBackColor(ui::kColorButtonFace);
  if (QPlainTextEdit* edit = slotList.plainTextEdit()) {
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit->setMinimumSize(420, 180);
  }
  endPage();
}

void frmKIVInformation::keepStationNameFiltered() {
  if (QLineEdit* line = TextBox(0).lineEdit()) {
    // What the key filter refuses stays out of a pasted name too.
    QObject::connect(line, &QLineEdit::textEdited, line, [line](const QString& text) {
      QString kept;
      for (QChar c : text)
        if (!refusedInStationName(c)) kept += c;
      if (kept == text) return;
      const int cursor = line->cursorPosition() - static_cast<int>(text.size() - kept.size());
      line->setText(kept);
      line->setCursorPosition(std::max(0, cursor));
    });
  }
}

QString frmKIVInformation::statusText() const { return control<ui::Label>(QStringLiteral("lbStatus"), -1).Caption(); }

void frmKIVInformation::resetFlags() { counting_ = false; }

// --- opening ------------------------------------------------------------------------

void frmKIVInformation::beforeLoad() {
  counting_ = false;
  const qint16 t = kivType();
  ui::TabStrip& tabs = SSTab();
  if (!isOnlineView()) {
    // The device counts what is active: a file only shows it.
    for (int b : {8, 9}) {
      makeDisplayOnly(TextBox(b));
      TextBox(b).setEnabled(false);
    }
  }
  tabs.setTabVisible(kSlots, false);
  bool revisions = false;
  if (oneOf(t, {2, 16})) {
    Frame(0).setVisible(false);
  } else if (oneOf(t, {3, 18})) {
    Frame(0).setVisible(false);
    Label(20).setVisible(true);
    TextBox(20).setVisible(true);
  } else if (t == 10) {
    tabs.setTabVisible(kSlots, true);
  } else {
    Frame(0).setVisible(true);
    revisions = true;
  }
  // A device without module revision points has nothing for the page to show.
  ConfigSource* source = parentView() ? parentView()->Config() : nullptr;
  if (revisions && (!source || source->NumPoints(kRevisions, false) <= 0)) revisions = false;
  tabs.setTabVisible(kRevisionInfo, revisions);
  // The module revisions are read only where their page shows: the other
  // types have no module revision points to read.
  for (int b = 28; b <= 45; ++b) {
    const int point = (b - 28) / 3 + 1;
    bindControl(TextBox(b), revisions ? ControlBinding::parameter(58, (b - 28) % 3, point) : ControlBinding::none());
  }
  tabs.setTabVisible(kPoints, !oneOf(t, {12, 13}));
  for (ui::Control* c : {static_cast<ui::Control*>(&TextBox(46)), static_cast<ui::Control*>(&Label(41)),
                         static_cast<ui::Control*>(&Label(42))})
    c->setVisible(false);
  if (oneOf(t, {8, 10}) && (t == 10 || versionAtLeast(kStandardHistory233))) {
    // The counts are the form's own view's, not the active view's.
    ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
    if (config && config->NumPoints(16, true) > 0) {
      TextBox(46).setVisible(true);
      Label(41).setVisible(true);
      Label(42).setVisible(true);
    }
    Label(8).setCaption(QStringLiteral("Standard History :"));
    Label(9).setCaption(QStringLiteral("Extended History :"));
    Label(10).setVisible(false);
    TextBox(13).setVisible(false);
  }
  Label(44).setVisible(false);
  Label(43).setVisible(false);
  ComboBox(0).setVisible(false);
  if (t == 10) ShowModuleSlots();
  settingsforms::showEveryTab(tabs);
}

bool frmKIVInformation::ShowModuleSlots() {
  ViewAccess* view = parentView();
  ui::TextBox& list = TextBox(48);
  list.setText({});
  if (!view || !view->Config()) return false;
  const qint16 n = view->Config()->NumPoints(pointtype::kModule, true);
  ParameterList rows;
  std::vector<qint16> slotList;
  for (qint16 s = 0; s < n; ++s) {
    if (KivReadWriteSupport::ModuleType(*view, s) == 0) continue;
    slotList.push_back(s);
    for (qint16 parameter : {2, 3, 4, 6}) rows.push_back({{pointtype::kModule, static_cast<qint16>(s + 1), parameter}, {}});
  }
  if (rows.empty() || FormFuncs::tellReadFailure(view->Config()->ReadValues(rows)) != 0) return false;
  QString text;
  for (size_t i = 0; i < slotList.size(); ++i) {
    const qint16 s = slotList[i];
    const QString prefix = s <= 3 ? QStringLiteral("      ") : QStringLiteral("Slot%1 ").arg(s - 4);
    QStringList values;
    for (size_t k = 0; k < 4; ++k) values << view->Config()->ValueText(rows[i * 4 + k]).trimmed();
    text += prefix + values.join(QStringLiteral("  ")) + rt::kCrLf;
  }
  list.setText(text);
  return true;
}

void frmKIVInformation::afterLoad() {
  StoreCountsAsRead();
  counting_ = true;
}

void frmKIVInformation::updateDerivedControls() {
  PointForm::updateDerivedControls();
  ShowLcdInstalled();
}

void frmKIVInformation::ShowLcdInstalled() {
  // A holder without a number (a type whose dictionary lacks it) shows no LCD.
  TextBox(20).setText((numberIn(TextBox(47).Text()) & 2) != 0 ? QStringLiteral("Yes") : QStringLiteral("No"));
}

void frmKIVInformation::StoreCountsAsRead() {
  mPidCountRead = mPidCount = static_cast<qint16>(numberIn(TextBox(8).Text()));
  mMeterRunCountRead = mMeterRunCount = static_cast<qint16>(numberIn(TextBox(9).Text()));
  mMetricRead = mMetric = !OptionButton(0).Value();
}

void frmKIVInformation::followBoxes() {
  mPidCount = static_cast<qint16>(numberIn(TextBox(8).Text()));
  mMeterRunCount = static_cast<qint16>(numberIn(TextBox(9).Text()));
  mMetric = !OptionButton(0).Value();
}

void frmKIVInformation::optionClicked(int index) {
  if (counting_ && (index == 0 || index == 1)) mMetric = !OptionButton(0).Value();
}

bool frmKIVInformation::filterKey(int index, int& keyAscii) {
  if (index != 0) return false;
  if (keyAscii > 0 && keyAscii < 0x10000 && refusedInStationName(QChar(keyAscii))) keyAscii = 0;
  return true;
}

// --- after a save -------------------------------------------------------------------

void frmKIVInformation::afterSaveStep(int button, bool saved) {
  // The counts as typed (OK) or as the device returned them (Apply, Update).
  followBoxes();
  if (saved && !lastSaveFailed() && button >= 0) {
    WarmStartIfCountsChanged();
    ReconnectToKiv();
    if (mParentView) settingsforms::showStationName(*mParentView, TextBox(0).Text());
  }
  if (button != kButtonOK) StoreCountsAsRead();
}

void frmKIVInformation::WarmStartIfCountsChanged() {
  if (!devfamily::isMarlix237(kivType()) || !isOnlineView()) return;
  if (mMetricRead == mMetric && mMeterRunCountRead == mMeterRunCount && mPidCountRead == mPidCount) return;
  ui::Label& status = control<ui::Label>(QStringLiteral("lbStatus"), -1);
  status.setCaption(QStringLiteral("Performing Warm Start..."));
  const RestartOutcome restarted = KivSupport_230::WarmStartOutcome_230(*parentView());
  status.setCaption({});
  FormFuncs::tellFailure(restarted.failure());
}

void frmKIVInformation::ReconnectToKiv() {
  if (!isOnlineView() || (mPidCountRead == mPidCount && mMeterRunCountRead == mMeterRunCount)) return;
  if (oneOf(kivType(), {2, 3, 16, 18})) writeCountsAgain();
  if (!settingsforms::reconnect(parentView()))
    ui::msgBox(QStringLiteral("Reconnect to device FAILED."), ui::Buttons::OK, ui::Icon::Warning);
  settingsforms::refreshMenus();
}

void frmKIVInformation::writeCountsAgain() {
  DeviceRequests* device = parentView()->as<DeviceRequests>();
  auto failed = [](const char* text) { ui::msgBox(QString::fromLatin1(text), ui::Buttons::OK, ui::Icon::Warning); };
  // The counts travel as one byte each: a count the byte cannot hold is refused here.
  if (mPidCount < 0 || mPidCount > 255 || mMeterRunCount < 0 || mMeterRunCount > 255) {
    ui::msgBox(QStringLiteral("Value must be between 0 and 255."), ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  // The system point's parameters from 11 on, one request.
  QByteArray ask;
  ask.append(static_cast<char>(pointtype::kDevice));
  ask.append('\0');
  ask.append(static_cast<char>(11));
  ask.append('\0');
  // The write is built from the 30 bytes the read returned: a shorter reply has not all of them.
  const DeviceReply read = device ? exchange(*device, opcode::kReadPoint, ask) : DeviceReply{};
  if (!device || !read.answered() || read.size() < 34) {
    failed("Read #PIDs and #AGAs FAILED.");
    return;
  }
  QByteArray write = read.data().mid(4, 30);
  write[22] = static_cast<char>(mPidCount);
  write[23] = static_cast<char>(mMeterRunCount);
  if (!exchange(*device, opcode::kPointCounts, write).answered()) failed("Set #PIDs and/or #AGAs FAILED.");
}
