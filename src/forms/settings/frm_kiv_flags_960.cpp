// The flagship series' flags form: its two pages and its device actions.
#include "forms/settings/frm_kiv_flags_960.h"
#include "formkit/control_arrays.h"

#include "app/clock.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/form_utils.h"
#include "forms/settings/settings_actions.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "forms/window_ids.h"

#include "dictionary/device_types.h"

namespace {

constexpr qint16 kSystem = 91;

// What each action writes, where its button stands and how long the device takes.
struct Action {
  const char* caption;
  int frame;  // index into kFrames
  qint16 parameter;
  int value;
  qint32 waitMs;
};
const char* const kFrames[] = {"Restart", "Flash Memory", "Restore Configuration", "Clear"};
constexpr Action kActionTable[frmKivFlags_960::kActions] = {
    {"&Warm Start", 0, 26, 1, 10000},
    {"Cold Start && Clear Alar&ms", 0, 27, 2, 10000},
    {"Cold Start && Clear &Events", 0, 27, 3, 10000},
    {"Cold Start && Clear F&STs", 0, 27, 4, 10000},
    {"Cold Start && Clear &History Data", 0, 27, 5, 10000},
    {"Cold Start && Clear A&LL", 0, 27, 6, 10000},
    {"&Cold Start", 0, 27, 1, 10000},
    {"From Factory &Defaults", 2, 27, 7, 15000},
    {"Save Configura&tion", 1, 21, 1, 0},
    {"&Clear", 1, 20, 1, 7000},
    {"H&istory Configuration && Data", 3, 40, 1, 10000},
};
constexpr int kSaveToFlash = 8;
constexpr int kClearFlash = 9;
constexpr int kFactoryDefaults = 7;

const QString kInProgress = QStringLiteral("In Progress");
const QString kCompleted = QStringLiteral("Completed");

}  // namespace

QString frmKivFlags_960::StripAccessKeys(const QString& text) {
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) {
      out += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
      out += QLatin1Char('&');
      ++i;
    }
  }
  return out;
}

frmKivFlags_960::frmKivFlags_960()
    : PointForm(win::frmKivFlags_960.toString(), QStringLiteral("Flags"), kSystem,
                {.tagBoxIndex = -1, .autoScan = false, .copyPaste = false, .pointList = false}) {
  const QString text = controlarray::kTextBox;
  auto actionButtons = [this](int frame) {
    for (int i = 0; i < kActions; ++i)
      if (kActionTable[i].frame == frame)
        addCommandButton(QStringLiteral("cmdAction"), i, QString::fromLatin1(kActionTable[i].caption));
  };
  beginPage(QStringLiteral("Flags"));
  beginRow();
  beginFrame(controlarray::kFrame, 0, QString::fromLatin1(kFrames[0]));
  actionButtons(0);
  end();
  beginFrame(QStringLiteral("frColumn"), 0, {});
  beginFrame(controlarray::kFrame, 1, QString::fromLatin1(kFrames[1]));
  actionButtons(1);
  makeDisplayOnly(addTextBox(text, 2, {}, QStringLiteral("Flash Write Status :")));
  addTextBox(text, 0, ControlBinding::parameter(91, 22)).setVisible(false);
  end();
  beginFrame(controlarray::kFrame, 2, QString::fromLatin1(kFrames[2]));
  actionButtons(2);
  end();
  beginFrame(controlarray::kFrame, 3, QString::fromLatin1(kFrames[3]));
  actionButtons(3);
  end();
  end();
  end();
  borderless(control<ui::Frame>(QStringLiteral("frColumn"), 0));
  endPage();

  beginPage(QStringLiteral("Advanced"));
  beginRow();
  beginFrame(controlarray::kFrame, 4, QStringLiteral("LEDs"));
  addTextBox(text, 1, ControlBinding::parameter(91, 36), QStringLiteral("&On For :"));
  sameRow();
  addLabel(QStringLiteral("lblUnit"), 0, QStringLiteral("minutes"));
  addLabel(QStringLiteral("lblNote"), 0, QStringLiteral("(0 = LEDs always on.)"));
  end();
  beginFrame(controlarray::kFrame, 5, QStringLiteral("Set RTS High for 30 secs"));
  beginRow();
  int box = 0;
  for (const char* caption : {"LOI &Port", "Com&1", "Com&2"})
    addCheckBox(controlarray::kCheckBox, box++, {}, QString::fromLatin1(caption));
  end();
  beginRow();
  for (const char* caption : {"Com&3", "Com&4", "Com&5"})
    addCheckBox(controlarray::kCheckBox, box++, {}, QString::fromLatin1(caption));
  end();
  end();
  end();
  beginRow();
  optionColumn(6, QStringLiteral("CRC Check"), {{0, "&Enabled", {35, 255, 1}}, {1, "&Disabled", {35, 255, 0}}});
  optionColumn(7, QStringLiteral("I/O Scanning"), {{2, "E&nabled", {25, 255, 1}}, {3, "D&isabled", {25, 255, 0}}});
  end();
  endPage();
  finish();
  settingsforms::fillPages(*this, pages());
  for (int i = 0; i < kActions; ++i) cmdAction(i).Click = [this, i] { cmdAction_Click(i); };
}

// --- the fill step ---------------------------------------------------------------

void frmKivFlags_960::updateDerivedControls() {
  PointForm::updateDerivedControls();
  SetFormData();
}

void frmKivFlags_960::SetFormData() {
  const int status = settingsforms::numberIn(TextBox(0).Text());
  if (status == 0) {
    TextBox(2).setText(kInProgress);
  } else if (mFlashSavePending) {
    TextBox(2).setText(kCompleted);
    mFlashSavePending = false;
  } else {
    TextBox(2).setText({});
  }
  if (mReadOnly) FormFuncs::SetReadOnlyControls(*this);
  // The actions restart or clear a device: a read-only user may not, and in
  // a configuration file they would only write restart requests into it.
  const bool actions = !mReadOnly && isOnlineView();
  for (int i = 0; i < kActions; ++i) cmdAction(i).setEnabled(actions);
}

// --- the actions -----------------------------------------------------------------

QString frmKivFlags_960::frameCaptionOf(int index) const {
  return QString::fromLatin1(kFrames[kActionTable[index].frame]);
}

QString frmKivFlags_960::confirmation(int index) const {
  static const QString n1 = QStringLiteral("Note: This Cold Start option does NOT\r\nrestore History Configuration "
                                           "from flash memory.\r\n\r\n");
  static const QString n2 = QStringLiteral("Note: User Programs will be cleared.\r\n\r\n");
  QString text;
  if (index == 1 || index == 2 || index == 3 || index == 6) text = n1;
  text += QStringLiteral("Perform ");
  if (index >= 7) text += frameCaptionOf(index) + QLatin1Char(' ');
  text += QString::fromLatin1(kActionTable[index].caption) + QLatin1Char('?');
  text = StripAccessKeys(text);
  if (index == kFactoryDefaults && devfamily::isPv4400(kivType())) text = n2 + text;
  return text;
}

QString frmKivFlags_960::resultText(int index) const {
  QString text = index >= 7 ? frameCaptionOf(index) + QLatin1Char(' ') : QString();
  return StripAccessKeys(text + QString::fromLatin1(kActionTable[index].caption));
}

bool frmKivFlags_960::reconnectWithin30Seconds() {
  ui::FormRef<frmKivFlags_960> self(this);
  const qint64 deadline = app::msecs() + 30000;
  while (app::msecs() < deadline) {
    FormFuncs::Delay(1000);
    if (!self) return false;
    if (settingsforms::reconnect(parentView())) return true;
    if (!self) return false;
  }
  return false;
}

void frmKivFlags_960::watchFlashSave() {
  ui::FormRef<frmKivFlags_960> self(this);
  TextBox(2).setText(kInProgress);
  mFlashSavePending = true;
  const qint64 deadline = app::msecs() + 10000;
  QString value = QStringLiteral("0");
  while (settingsforms::numberIn(value) == 0 && app::msecs() < deadline) {
    FormFuncs::Delay(1000);
    if (!self) return;
    QString read;
    if (settingsforms::readRow(parentView(), kSystem, formDef.PointNumber, 22, read) != 0) continue;
    value = read;
    if (settingsforms::numberIn(value) == 1) {
      TextBox(2).setText(kCompleted);
      mFlashSavePending = false;
    }
  }
}

void frmKivFlags_960::cmdAction_Click(int index) {
  if (index < 0 || index >= kActions || busy()) return;
  // Refused where the buttons are disabled, whoever calls.
  if (mReadOnly || !isOnlineView()) return;
  ui::FormRef<frmKivFlags_960> self(this);
  setBusy(true);
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  struct EndOfAction {
    ui::FormRef<frmKivFlags_960>& form;
    ~EndOfAction() {
      if (!form) return;
      app::doEvents();
      if (!form) return;
      form->setBusy(false);
      ui::setMousePointer(*form, ui::MousePointer::Default);
    }
  } end{self};

  if (ui::msgBox(confirmation(index), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes) return;
  if (!self) return;
  const Action& a = kActionTable[index];
  const qint16 w = settingsforms::writeRow(parentView(), kSystem, formDef.PointNumber, a.parameter, a.value);
  if (!self) return;
  if (index == kSaveToFlash) {
    // A save the device did not take has nothing to watch: the status it
    // reports is that of an earlier save.
    if (w != 0) {
      ui::msgBox(resultText(index) + QStringLiteral(" - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
      return;
    }
    watchFlashSave();
    return;
  }
  if (index == kClearFlash) TextBox(2).setText(kInProgress);
  FormFuncs::Delay(a.waitMs);
  if (!self) return;
  bool back = true;
  if (index == kClearFlash) {
    TextBox(2).setText(kCompleted);
  } else {
    back = reconnectWithin30Seconds();
    if (!self) return;
    if (!back) ui::msgBox(QStringLiteral("Reconnect to device - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
  }
  if (!self) return;
  // Done only when the device took the request and came back from it.
  if (w == 0 && back) ui::msgBox(resultText(index) + QStringLiteral(" - COMPLETED."), ui::Buttons::OK, ui::Icon::Information);
  else ui::msgBox(resultText(index) + QStringLiteral(" - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
}
