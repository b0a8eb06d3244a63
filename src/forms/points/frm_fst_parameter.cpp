// The FST register forms: binding tables, the older form's version and
// description, the 960 form's layout and run state.
#include "forms/points/frm_fst_parameter.h"
#include "formkit/control_arrays.h"

#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/form_ops.h"
#include "runtime/error.h"
#include "forms/window_ids.h"
#include "ui/interaction.h"
#include "device/fst_version_source.h"
#include "device/kiv_fst_support.h"
#include "formkit/write_failure.h"
#include "dictionary/feature_support.h"

#include <cmath>

// The protocol versions from which this form shows what later firmware added.
namespace {
// Flagship: the FST's steps per task cycle and cycle time.
constexpr devfamily::FlagshipFeature kFstCycleTime{"2.02", "1.10", devfamily::kFromFirst};
}  // namespace

namespace {

constexpr int kVersionBox = 26;
constexpr int kDescriptionBox = 27;
constexpr int kVersionShown = 4;
constexpr int kRunStateTextBox = 36;
constexpr int kRunStateBox = 37;
constexpr int kCycleFrame = 5;
constexpr int kEventLogFrame = 6;
// The point type of the register tags of the 960 series' FSTs.
constexpr qint16 kRegisterTagPointType = 97;

}  // namespace

// --- the rows both series share -----------------------------------------------------

void FstRegisterForm::timerAndMiscRows() {
  for (int i = 0; i < 4; ++i) {
    box(11 + i, 12 + i, QStringLiteral("Timer #%1 :").arg(i + 1));
    sameRow();
    box(15 + i, 19 + i, QStringLiteral("Misc #%1 :").arg(i + 1));
  }
}

void FstRegisterForm::executionAndCodeRows() {
  box(19, 27, "&Execution Delay :");
  sameRow();
  addLabel(QStringLiteral("lblSecs"), -1, QStringLiteral("Secs"));
  box(20, 1, "&Result Register :");
  box(21, 23, "Compare &Flag :");
  beginFrame(controlarray::kFrame, 2, QStringLiteral("Code"));
  box(24, 25, "Size :", kDisplay);
  sameRow();
  addLabel(QStringLiteral("lblBytes"), -1, QStringLiteral("Bytes"));
  box(25, 26, "Pointer :", kDisplay);
  end();
}

// --- frmFSTParameter ----------------------------------------------------------------

frmFSTParameter::frmFSTParameter()
    : FstRegisterForm(win::frmFSTParameter.toString(), QStringLiteral("FST Registers"), 16, {.tagBoxIndex = 0}) {
  pointSelector(QStringLiteral("&FST :"));

  beginPage(QStringLiteral("General"));
  box(kVersionBox, {}, "Version :", kDisplay);
  box(kDescriptionBox, {}, "Description :", kDisplay).setWidth(3600);
  enabledOrDisabled(0, "&Status", 0, 1, {24, 1, 1});
  beginFrame(controlarray::kFrame, 1, QStringLiteral("Registers"));
  static const char* const kLeft[] = {"Register #&1 :", "Register #&2 :", "Register #&3 :", "Register #&4 :",
                                      "Register #&5 :"};
  static const char* const kRight[] = {"Register #&6 :", "Register #&7 :", "Register #&8 :", "Register #&9 :",
                                       "Register #1&0 :"};
  for (int i = 0; i < 5; ++i) {
    box(1 + i, 2 + i, kLeft[i]);
    sameRow();
    box(6 + i, 7 + i, kRight[i]);
  }
  end();
  endPage();

  beginPage(QStringLiteral("Advanced"));
  timerAndMiscRows();
  box(22, 16, "Mesg #1 :");
  box(23, 17, "Mesg #2 :");
  executionAndCodeRows();
  endPage();
  finish();
}

bool frmFSTParameter::marksChange(int index) const { return index != kVersionBox && index != kDescriptionBox; }

void frmFSTParameter::beforeLoad() { GetVersionAndDescription(formDef.PointNumber); }

void frmFSTParameter::pointChanged() { GetVersionAndDescription(ComboBox(0).ListIndex() + 1); }

void frmFSTParameter::GetVersionAndDescription(int n) {
  try {
    QString version;
    QString description;
    ViewAccess* view = parentView();
    ConfigSource* config = view ? view->Config() : nullptr;
    if (!config) throw rt::Error(rt::kObjectNotSet);
    // The device's read and the file's table give their failure alike; the
    // form tells it once.
    FormFuncs::tellReadFailure(
        supported(config->as<FstVersionSource>()).GetFstVersionInfo(view, static_cast<qint16>(n), version, description));
    TextBox(kVersionBox).setText(version.left(kVersionShown));
    TextBox(kDescriptionBox).setText(description);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":GetVersionAndDescription Error "), e, ui::Icon::Warning);
  }
}

// --- frmFSTParameter_960 --------------------------------------------------------------

frmFSTParameter_960::frmFSTParameter_960()
    : FstRegisterForm(win::frmFSTParameter_960.toString(), QStringLiteral("FST Registers"), 96, {.tagBoxIndex = 0}) {
  showAlso(kRegisterTagPointType);
  pointSelector(QStringLiteral("&FST :"));

  beginPage(QStringLiteral("General"));
  box(38, 28, "Version :", kDisplay);
  box(39, 29, "Description :", kDisplay).setWidth(3600);
  beginFrame(controlarray::kFrame, 0, QStringLiteral("&Status"));
  beginRow();
  addOptions({{0, "Enabled", {24, 255, 1}}, {1, "Disabled", {24, 255, 0}}});
  end();
  box(kRunStateTextBox, {}, {}, kDisplay).setWidth(1800);
  box(kRunStateBox, 24, {}, kDisplay | kHidden);
  end();
  beginFrame(controlarray::kFrame, 1, QStringLiteral("Registers"));
  static const char* const kRows[] = {"R&1 :", "R&2 :", "R&3 :", "R&4 :", "R&5 :",
                                      "R&6 :", "R&7 :", "R&8 :", "R&9 :", "R1&0 :"};
  for (int i = 0; i < 10; ++i) {
    // The register's tag (point type 97, same point) beside its value.
    const int tagBox = i < 5 ? 26 + i : 31 + (i - 5);
    bindControl(box(tagBox, {}, QString::fromLatin1(kRows[i])), ControlBinding::parameter(kRegisterTagPointType, i));
    sameRow();
    box(1 + i, 2 + i, {});
  }
  end();
  endPage();

  beginPage(QStringLiteral("Advanced"));
  beginFrame(QStringLiteral("Frame1"), -1, QString());
  timerAndMiscRows();
  box(22, 16, "Mesg #1 :");
  sameRow();
  box(40, 18, "Msg Data #1 :", kDisplay);
  box(23, 17, "Mesg #2 :");
  sameRow();
  box(41, 30, "#2 :", kDisplay);
  end();
  executionAndCodeRows();
  beginFrame(controlarray::kFrame, kCycleFrame, QString());
  box(42, 31, "Steps/Task Cycle :");
  box(43, 33, "FST Cycle Time :", kDisplay);
  sameRow();
  addLabel(QStringLiteral("lblCycleSecs"), -1, QStringLiteral("Secs"));
  end();
  options(kEventLogFrame, "EVT Command - Log Events ",
          {{2, "in Standard Event Log", {34, 255, 0}}, {3, "in Weights && Measures Event Log", {34, 255, 1}}});
  endPage();
  finish();
}

QString frmFSTParameter_960::runStateText(const QString& stateText, bool* halted) {
  const double v = FormFuncs::StringToDouble(stateText);
  if (halted) *halted = false;
  if (v == 0) return QStringLiteral("Not Running");
  if (v == 1) return QStringLiteral("Running");
  if (v == 5) {
    if (halted) *halted = true;
    return QStringLiteral("Halted - Error");
  }
  if (v == 8) return QStringLiteral("Trace Mode");
  if (v == 9) return QStringLiteral("Processing");
  return QStringLiteral("??");
}

bool frmFSTParameter_960::marksChange(int index) const { return index != kRunStateTextBox; }

void frmFSTParameter_960::beforeLoad() {
  qint16 type = -1;
  QString version;
  try {
    type = kivType();
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(": "), e, ui::Icon::Warning);
  }
  try {
    version = protocolVersion();
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(": "), e, ui::Icon::Warning);
  }
  const bool cycle = devfamily::hasFeature(kFstCycleTime, type, version);
  Frame(kCycleFrame).setVisible(cycle);
  // Parameters the device lacks are neither read nor written: their bindings go for this opening.
  if (!cycle) {
    unbindControl(TextBox(42));
    unbindControl(TextBox(43));
  }
  const bool eventLog = devfamily::isKiv960L(type);
  Frame(kEventLogFrame).setVisible(eventLog);
  if (!eventLog) {
    unbindControl(OptionButton(2));
    unbindControl(OptionButton(3));
  }
}

void frmFSTParameter_960::updateDerivedControls() {
  ui::TextBox& state = TextBox(kRunStateTextBox);
  state.setBackColor(ui::kColorButtonFace);
  bool halted = false;
  state.setText(runStateText(TextBox(kRunStateBox).Text(), &halted));
  if (halted) state.setBackColor(ui::kColorRed);
}
