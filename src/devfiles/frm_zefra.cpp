// frmZefra: the binding table, the layout by device type and version, the
// status texts, the clear of the resources and the restart after a mode
// change on a 237.
#include "devfiles/frm_zefra.h"
#include "device/restart_outcome.h"
#include "dictionary/point_type_numbers.h"
#include "formkit/failure_sentence.h"
#include "formkit/read_failure.h"

#include "device/kiv_support_230.h"
#include "devfiles/beside_box.h"
#include "devfiles/lattor_texts.h"
#include "devfiles/window_ids.h"
#include "devfiles/zefra_status.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/device_families.h"
#include "dictionary/parameter_values.h"
#include "formkit/control_arrays.h"
#include "runtime/version_text.h"
#include "shell/form_screen.h"
#include "ui/interaction.h"
#include "formkit/write_failure.h"

#include <QSizePolicy>
#include <QWidget>

namespace {

using controlarray::kCheckBox;
using controlarray::kCommandButton;
using controlarray::kFrame;
using controlarray::kLabel;
using controlarray::kTextBox;

// From these protocol versions the kernel runs resources (compared as texts).
const QString kClearButton = QStringLiteral("cmdClearResources");

const QString kResources237 = QStringLiteral("1.10");
const QString kResources960 = QStringLiteral("2.10");
const QString kResourcesPv4400 = QStringLiteral("2.00");

constexpr int kSlotZefra = 66;
constexpr int kKernelStatusBox = 20;
constexpr int kKernelCodeBox = 21;
constexpr int kKernelStatusLabel = 28;
constexpr int kKernelCodeParameter = 24;
// Written 1 to point 1, it clears every resource.
constexpr qint16 kClearParameter = 7;
constexpr int kValueWidth = 1300;
constexpr int kNameWidth = 2200;
constexpr int kStatusWidth = 3600;

PointFormOptions zefraOptions(std::function<void(int)> afterButton) {
  PointFormOptions o;
  o.afterButton = std::move(afterButton);
  o.tagBoxIndex = -1;
  o.autoScan = false;
  o.copyPaste = false;
  o.pointList = false;
  return o;
}

// The text boxes of resource k (1 to 4): name, status code, set and current cycle time, status text.
int resourceBox(int k, int offset) { return 5 * (k - 1) + offset; }

}  // namespace

frmZefra::frmZefra()
    : PointForm(win::frmZefra.toString(), QStringLiteral("Zefra"), 122,
                zefraOptions([this](int button) { restartAfter(button); })) {
  beginPage(QStringLiteral("General"));
  // The frame keeps the height its buttons need: the page's spare room goes below its rows.
  options(0, QStringLiteral("&Mode"), {{0, "On", {0, 255, 1}}, {1, "Off", {0, 255, 0}}})
      .widget()
      ->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  beginRow();
  struct Task {
    int frame;
    const char* caption;
    int enabled, disabled, switchParameter, check;
  };
  for (const Task& t : {Task{1, "&RSI Task", 2, 3, 1, 0}, Task{2, "&TCP/IP Task", 5, 4, 2, 1},
                        Task{3, "&IXD Task", 6, 7, 3, 2}}) {
    beginFrame(kFrame, t.frame, QString::fromLatin1(t.caption));
    addOptions({{t.enabled, "Enabled", {t.switchParameter, 255, 1}}, {t.disabled, "Disabled", {t.switchParameter, 255, 0}}});
    addCheckBox(kCheckBox, t.check, ControlBinding::bits(122, 4 + t.check, 255, 1), QStringLiteral("Running"))
        .setEnabled(false);
    end();
  }
  end();
  // Outside the standard row's array, whose 4 and 5 are Copy and Paste.
  addCommandButton(kClearButton, 0, QStringLiteral("C&lear Resources")).Click = [this] { clearClicked(); };
  beginRow();
  addLabel(kLabel, kKernelStatusLabel, QStringLiteral("Kernel Status :"));
  addTextBox(kTextBox, kKernelStatusBox);
  makeDisplayOnly(TextBox(kKernelStatusBox));
  TextBox(kKernelStatusBox).setWidth(kStatusWidth);
  end();
  box(kKernelCodeBox, kKernelCodeParameter, QString(), kDisplay | kHidden);
  endPage();

  beginPage(QStringLiteral("Advanced"));
  // Two resources a row: four one under the other would make the form taller than a screen.
  for (int k = 1; k <= 4; ++k) {
    if (k % 2 == 1) beginRow();
    beginFrame(kFrame, 3 + k, QStringLiteral("Resource %1").arg(k));
    const int first = 8 + 4 * (k - 1);
    box(resourceBox(k, 0), first, QStringLiteral("Name :"), kDisplay).setWidth(kNameWidth);
    addTextBox(kTextBox, resourceBox(k, 4), ControlBinding::none(), QStringLiteral("Status :"));
    setRowCaption(TextBox(resourceBox(k, 4)), QStringLiteral("Status :"));
    makeDisplayOnly(TextBox(resourceBox(k, 4)));
    TextBox(resourceBox(k, 4)).setWidth(kStatusWidth);
    box(resourceBox(k, 1), first + 1, QString(), kDisplay | kHidden);
    box(resourceBox(k, 2), first + 2, QStringLiteral("Set Cycle Time :"), kDisplay).setWidth(kValueWidth);
    devfiles::keepBeside(TextBox(resourceBox(k, 2)).widget(), unitText("Label", 10 + 2 * k, "ms").widget());
    box(resourceBox(k, 3), first + 3, QStringLiteral("Current Cycle Time :"), kDisplay).setWidth(kValueWidth);
    devfiles::keepBeside(TextBox(resourceBox(k, 3)).widget(), unitText("Label", 11 + 2 * k, "ms").widget());
    end();
    if (k % 2 == 0) end();
  }
  endPage();
  finish();
  // Cancel closes whatever a box holds: the focus moving to it checks nothing.
  control<ui::CommandButton>(kCommandButton, kButtonCancel).setCausesValidation(false);
}

void frmZefra::beforeLoad() {
  const qint16 type = kivType();
  const QString version = protocolVersion();
  mResourceCount = 0;
  const auto unbindResources = [this](int fromBox, int toBox) {
    for (int b = fromBox; b <= toBox; ++b) unbindControl(TextBox(b));
  };
  const bool kernel237 = devfamily::isMarlix237(type) && rt::versionAtLeast(version, kResources237);
  Label(kKernelStatusLabel).setVisible(kernel237);
  TextBox(kKernelStatusBox).setVisible(kernel237);
  for (int frame : {1, 2, 3}) Frame(frame).setVisible(!kernel237);
  for (int frame : {6, 7}) Frame(frame).setVisible(!kernel237);
  // A kernel status code the device's parameter list lacks is not read: its
  // box would otherwise hold a value nobody read.
  ViewAccess* view = parentView();
  mKernelCodeRead = kernel237 && view && DbSupport::NumParameters(*view, 122) > kKernelCodeParameter;
  if (!mKernelCodeRead) unbindControl(TextBox(kKernelCodeBox));
  if (kernel237) {
    mResourceCount = 2;
    // Resources 3 and 4 are neither read nor written.
    unbindResources(10, 19);
  } else {
    if ((type == 6 && rt::versionAtLeast(version, kResources960)) ||
        (type == 11 && rt::versionAtLeast(version, kResourcesPv4400)) || type == 15)
      mResourceCount = 4;
    else
      unbindResources(0, 19);
  }
  SSTab().setTabVisible(kAdvancedPage, mResourceCount > 0);
  clearButton().setEnabled(!mReadOnly);
}

void frmZefra::loadFailed() {
  // The form kit has named the point it could not read and why: one message.
  if (property(FormFuncs::kReadFailureSaid).toBool()) return;
  ui::msgBox(QStringLiteral("%1 could not be read.").arg(Caption()), ui::Buttons::OK, ui::Icon::Warning);
}

void frmZefra::updateDerivedControls() {
  for (int k = 1; k <= mResourceCount; ++k)
    TextBox(resourceBox(k, 4))
        .setText(zefra::resourceStatusText(lattor::codeOfText(TextBox(resourceBox(k, 1)).Text())));
  // A kernel code the device did not give reads as no state at all.
  const QString kernelCode = TextBox(kKernelCodeBox).Text().trimmed();
  TextBox(kKernelStatusBox)
      .setText(!mKernelCodeRead || kernelCode.isEmpty() ? zefra::kernelStatusText(zefra::kUnknownCode)
                                    : zefra::kernelStatusText(lattor::codeOfText(kernelCode)));
  mModeOn = OptionButton(0).Value();
  clearButton().setEnabled(!mReadOnly);
}

ui::CommandButton& frmZefra::clearButton() const { return control<ui::CommandButton>(kClearButton, 0); }

void frmZefra::clearClicked() {
  // A read-only form clears nothing, whatever reaches the button; a click
  // during another exchange does nothing.
  if (mReadOnly || busy()) return;
  ui::FormRef<frmZefra> self(this);
  setBusy(true);
  if (ui::askBeforeDestroying(QStringLiteral("Clear all Zefra resources?"), ui::Buttons::YesNo, ui::Icon::Question) ==
      ui::Answer::Yes)
    ClearResources();
  if (self) setBusy(false);
}

void frmZefra::ClearResources() {
  ViewAccess* view = parentView();
  ConfigSource* config = view ? view->Config() : nullptr;
  qint16 result = -1;
  // The command's type is the dictionary's; a device without it clears nothing.
  QString dataType;
  qint16 length = 0;
  if (config && DbSupport::GetParameterDataDef(view->ConfigData(), pointtype::kZefra, kClearParameter, dataType, length)) {
    try {
      ParameterList rows;
      // The clear is the kernel's, on point 1, whatever point the form shows.
      rows.push_back(
          {{pointtype::kZefra, 1, kClearParameter}, ParameterValue(ValueType::of(dataType, length), qint64{1})});
      result = FormFuncs::tellWriteFailure(config->WriteValues(rows));
    } catch (const rt::Error&) {
      result = -1;
    }
  }
  if (result == 0)
    ui::msgBox(QStringLiteral("Zefra resources cleared."), ui::Buttons::OK, ui::Icon::Information);
  else
    ui::msgBox(QStringLiteral("Clear Zefra resources FAILED."), ui::Buttons::OK, ui::Icon::Warning);
}

bool frmZefra::acceptButton(int index) {
  mModeBefore = mModeOn;
  (void)index;
  return true;
}

void frmZefra::afterSaveStep(int button, bool saved) {
  if (!saved || mReadingAfterRestart || !isOnlineView() || !devfamily::isMarlix237(kivType())) return;
  if (OptionButton(0).Value() == mModeBefore) return;
  // The kernel takes a new mode at a restart.
  if (ViewAccess* view = parentView()) FormFuncs::tellFailure(KivSupport_230::WarmStartOutcome_230(*view).failure());
  mRestartPending = button != kButtonOK;
}

void frmZefra::restartAfter(int button) {
  (void)button;
  if (!mRestartPending) return;
  mRestartPending = false;
  // The values of the restarted device; the read itself restarts nothing.
  mReadingAfterRestart = true;
  cmdButton_Click(kButtonUpdate);
  mReadingAfterRestart = false;
}

void registerZefraForm(WindowRegistry& registry) {
  registry.setForm(kSlotZefra,
                   std::make_shared<FormScreen<frmZefra>>(win::frmZefra.toString(), [] { return new frmZefra(); }));
}
