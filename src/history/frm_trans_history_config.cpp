// The transaction history configuration: the ten sets' rows, the unlock
// question before a save, Clear and Log Now on a device, and the point list
// of a set opened from its row.
#include "history/frm_trans_history_config.h"

#include "app/clock.h"
#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/common_handlers.h"
#include "formkit/control_arrays.h"
#include "formkit/form_data.h"
#include "formkit/form_utils.h"
#include "history/window_ids.h"
#include "runtime/error.h"

#include <optional>
#include "runtime/line_break.h"
#include "ui/controls.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "formkit/write_failure.h"

#include <QApplication>
#include <QGridLayout>
#include <QPointer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace {

using rt::kCrLf;
using controlarray::kTextBox;
using controlarray::kCheckBox;
using controlarray::kOptionButton;
using controlarray::kLabel;
const QString& kButton = controlarray::kCommandButton;
// The row buttons have array names of their own, so each array is indexed by the row alone, 0 to
// kSets - 1, without meeting the indexes of the standard buttons under kButton.
const QString kResetButton = QStringLiteral("cmdButton_Reset");
const QString kTriggerButton = QStringLiteral("cmdButton_WriteTrigger");
const QString kConfigButton = QStringLiteral("cmdButton_Config");

// Yellow as the controls' RGB colour code (0x00BBGGRR).
constexpr quint32 kColorYellow = 0x0000FFFF;

// The values are the grid's column numbers, left to right as on the screen. Column spans are
// worked out from them: kColReserved - kColStored is 5 - 3 = 2 columns, and kColConfig + 1 = 11
// covers the whole row. A column put in between therefore moves and widens what spans it.
enum Column {
  kColSet,
  kColDescription,
  kColAllocated,
  kColStored,
  kColLastLogged,
  kColReserved,
  kColLimit,
  kColLock,
  kColClear,
  kColLogNow,
  kColConfig,
};
// Headings take grid rows 0 and 1, so set k stands in row kHeaderRows + k and the remaining space
// in row kHeaderRows + kSets.
constexpr int kHeaderRows = 2;

// Sets count from 0 in the code and from 1 for the person: setName(0) gives "Transaction 1".
QString setName(int k) { return QStringLiteral("Transaction ") + QString::number(k + 1); }

}  // namespace

// Two point types feed the one window: the descriptions are bound to kPointsPointType, the other
// boxes, options and locks to kConfigPointType. The rows are built before the standard events are
// wired.
frmTransHistoryConfig::frmTransHistoryConfig()
    : HistoryForm(win::frmTransHistoryConfig.toString(), kConfigPointType) {
  setCaption(QStringLiteral("Transaction History Configuration"));
  showAlso(kPointsPointType);
  buildRows();
  addHistoryButtons();
  wireStandardEvents();
}

ui::TextBox& frmTransHistoryConfig::TextBox(int index) const { return control<ui::TextBox>(kTextBox, index); }
ui::CheckBox& frmTransHistoryConfig::CheckBox(int index) const { return control<ui::CheckBox>(kCheckBox, index); }
ui::OptionButton& frmTransHistoryConfig::OptionButton(int index) const {
  return control<ui::OptionButton>(kOptionButton, index);
}
ui::CommandButton& frmTransHistoryConfig::cmdButton(int index) const { return control<ui::CommandButton>(kButton, index); }
ui::CommandButton& frmTransHistoryConfig::cmdButton_Reset(int index) const {
  return control<ui::CommandButton>(kResetButton, index);
}
ui::CommandButton& frmTransHistoryConfig::cmdButton_WriteTrigger(int index) const {
  return control<ui::CommandButton>(kTriggerButton, index);
}
ui::CommandButton& frmTransHistoryConfig::cmdButton_Config(int index) const {
  return control<ui::CommandButton>(kConfigButton, index);
}
ui::Label& frmTransHistoryConfig::Label(int index) const { return control<ui::Label>(kLabel, index); }

// Builds one grid row per set. Controls are indexed from k (0-based) but bound to point n = k + 1,
// and the handlers further down rely on that same offset when they form a key.
void frmTransHistoryConfig::buildRows() {
  QWidget* holder = fillFrame(beginFrame(controlarray::kFrame, 0));
  auto* grid = new QGridLayout(holder);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(3);
  grid->setVerticalSpacing(2);

  // A heading has up to two lines, each a label: the upper one under index, the lower one under
  // index + 20. header(14, "Last", "Logged") makes labels 14 and 34. With an empty first text only
  // the lower label exists, so a one-line heading still sits directly above the rows.
  auto header = [&](int index, const QString& first, const QString& second, int col) {
    if (!first.isEmpty()) {
      ui::Label& l = add<ui::Label>(kLabel, index);
      l.setCaption(first);
      l.label()->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
      grid->addWidget(l.widget(), 0, col, Qt::AlignHCenter | Qt::AlignBottom);
    }
    ui::Label& l = add<ui::Label>(kLabel, index + 20);
    l.setCaption(second);
    l.label()->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    grid->addWidget(l.widget(), 1, col, Qt::AlignHCenter | Qt::AlignBottom);
  };
  header(11, {}, QStringLiteral("Description"), kColDescription);
  header(12, {}, QStringLiteral("Allocated"), kColAllocated);
  header(13, {}, QStringLiteral("Stored"), kColStored);
  header(14, QStringLiteral("Last"), QStringLiteral("Logged"), kColLastLogged);
  header(15, QStringLiteral("Memory"), QStringLiteral("Reserved"), kColReserved);
  header(16, QStringLiteral("Transaction"), QStringLiteral("Limit Reached"), kColLimit);
  header(17, QStringLiteral("Transaction"), QStringLiteral("Config Lock"), kColLock);
  header(18, QStringLiteral("Transaction"), QStringLiteral("Clear"), kColClear);
  header(19, QStringLiteral("Write"), QStringLiteral("Trigger"), kColLogNow);
  header(20, QStringLiteral("Configure"), QStringLiteral("Points"), kColConfig);

  // The counts (16 bits, five digits at most) and the reserved memory (32 bits).
  const int digits = fontMetrics().horizontalAdvance(QStringLiteral("00000000"));
  // Six zeros leave one digit of slack for a five-digit count. The reserved memory uses digits +
  // digits / 4, that is 8 + 2 = 10 digits, enough for the largest unsigned 32-bit number,
  // 4294967295.
  const int count = fontMetrics().horizontalAdvance(QStringLiteral("000000"));
  for (int k = 0; k < kSets; ++k) {
    const int row = kHeaderRows + k;
    // Label indexes 1 to kSets are taken by the row numbers. The headings begin at 11 and the
    // status line has 0, so more than ten sets would run into the headings' indexes.
    const int n = k + 1;
    ui::Label& number = add<ui::Label>(kLabel, n);
    number.setCaption(QString::number(n));
    grid->addWidget(number.widget(), row, kColSet, Qt::AlignRight | Qt::AlignVCenter);

    // Adds, binds and places one text box of the row. A width of 0 leaves the sizing to the
    // caller, as the description needs. Only the description and the allocation are made editable;
    // stored, last logged and reserved are shown values.
    auto box = [&](int index, const ControlBinding& binding, int col, int width, bool editable) -> ui::TextBox& {
      ui::TextBox& b = add<ui::TextBox>(kTextBox, index);
      bindControl(b, binding);
      if (width > 0) b.widget()->setFixedWidth(width);
      setEditable(b, editable);
      grid->addWidget(b.widget(), row, col);
      return b;
    };
    // A description shows whole: as wide as its longest text in the form's font.
    ui::TextBox& description = box(descriptionBox(k), ControlBinding::parameter(kPointsPointType, 1, n),
                                   kColDescription, 0, true);
    // The letter W serves as the widest one, so a text of the full permitted length fits whatever
    // its letters. The width is then fixed at that minimum, which keeps the column from
    // stretching.
    description.setMinimumTextWidth(description.lineEdit()->fontMetrics().horizontalAdvance(
        QString(frmTransPtConfig::kSetDescriptionLength, QLatin1Char('W'))));
    description.widget()->setFixedWidth(description.widget()->minimumWidth());
    box(allocatedBox(k), ControlBinding::parameter(kConfigPointType, 0, n), kColAllocated, count, true);
    box(storedBox(k), ControlBinding::parameter(kConfigPointType, 1, n), kColStored, count, false);
    box(lastLoggedBox(k), ControlBinding::parameter(kConfigPointType, 7, n), kColLastLogged, count, false);
    box(reservedBox(k), ControlBinding::parameter(kConfigPointType, 2, n), kColReserved, digits + digits / 4, false);

    // The two actions of a full set, a pair of their own on each row.
    auto* pair = new QWidget(holder);
    auto* pairRow = new QHBoxLayout(pair);
    pairRow->setContentsMargins(0, 0, 0, 0);
    ui::OptionButton& overwrite = add<ui::OptionButton>(kOptionButton, overwriteOption(k));
    overwrite.setCaption(QStringLiteral("Overwrite Oldest"));
    // Both options are bound to parameter 4 of the same set and differ only in the value they
    // stand for: 0 for Overwrite Oldest, 1 for Stop.
    bindControl(overwrite, ControlBinding::bits(kConfigPointType, 4, 255, 0, n));
    ui::OptionButton& stop = add<ui::OptionButton>(kOptionButton, stopOption(k));
    stop.setCaption(QStringLiteral("Stop"));
    bindControl(stop, ControlBinding::bits(kConfigPointType, 4, 255, 1, n));
    pairRow->addWidget(overwrite.widget());
    pairRow->addWidget(stop.widget());
    grid->addWidget(pair, row, kColLimit);

    // The lock's index is the bare row number, so CheckBox(k) is the lock of set k wherever the
    // class asks for it.
    ui::CheckBox& lock = add<ui::CheckBox>(kCheckBox, k);
    lock.setCaption(QStringLiteral("Lock"));
    bindControl(lock, ControlBinding::parameter(kConfigPointType, 6, n));
    grid->addWidget(lock.widget(), row, kColLock, Qt::AlignHCenter);

    ui::CommandButton& clear = add<ui::CommandButton>(kResetButton, k);
    clear.setCaption(QStringLiteral("Clear"));
    // k is captured by value: the click comes long after the loop variable is gone, and each
    // button has to keep its own row.
    clear.Click = [this, k] { ClearTransaction(k); };
    grid->addWidget(clear.widget(), row, kColClear);
    ui::CommandButton& logNow = add<ui::CommandButton>(kTriggerButton, k);
    logNow.setCaption(QStringLiteral("Log Now"));
    logNow.Click = [this, k] { LogTransactionNow(k); };
    grid->addWidget(logNow.widget(), row, kColLogNow);
    ui::CommandButton& config = add<ui::CommandButton>(kConfigButton, k);
    config.setCaption(QStringLiteral("Config"));
    config.Click = [this, k] { ConfigurePoints(k); };
    grid->addWidget(config.widget(), row, kColConfig);
    // The row's buttons as wide as their captions, not the style's least
    // width of a dialog's button.
    for (ui::CommandButton* b : {&clear, &logNow, &config})
      b->widget()->setFixedWidth(b->widget()->fontMetrics().horizontalAdvance(b->Caption()) +
                                 2 * b->widget()->fontMetrics().averageCharWidth());
  }

  // The space left, under the Memory Reserved column, at the form's own point.
  const int below = kHeaderRows + kSets;
  // Index 41 follows the last lower heading label, 20 + 20 = 40. The caption spans Stored and Last
  // Logged, so it ends right beside the box under Memory Reserved.
  ui::Label& spaceCaption = add<ui::Label>(kLabel, 41);
  spaceCaption.setCaption(QStringLiteral("Space remaining :"));
  grid->addWidget(spaceCaption.widget(), below, kColStored, 1, kColReserved - kColStored,
                  Qt::AlignRight | Qt::AlignVCenter);
  ui::TextBox& space = add<ui::TextBox>(kTextBox, kSpaceRemainingBox);
  bindControl(space, ControlBinding::parameter(kConfigPointType, 3));
  makeDisplayOnly(space);
  space.widget()->setFixedWidth(digits + digits / 4);
  grid->addWidget(space.widget(), below, kColReserved);

  // The status line, on the left under the rows.
  ui::Label& status = add<ui::Label>(kLabel, 0);
  // Without the automatic fill the label would not paint its own background, and the red and
  // yellow that setStatus puts in the palette would not be seen.
  status.label()->setAutoFillBackground(true);
  // Room for the long lock message of LogTransactionNow is held from the start, so showing it does
  // not widen the grid.
  status.label()->setMinimumWidth(fontMetrics().horizontalAdvance(
      QStringLiteral("Logging a transaction requires a locked configuration for this point.")) + 16);
  grid->addWidget(status.widget(), below + 1, kColSet, 1, kColConfig + 1, Qt::AlignLeft | Qt::AlignVCenter);
  // The empty column after the last one takes up any extra width, which keeps the real columns
  // packed to the left.
  grid->setColumnStretch(kColConfig + 1, 1);
  end();
}

// A window without a parent view counts as offline, so callers need no null check before asking.
bool frmTransHistoryConfig::online() const { return parentView() && parentView()->ViewType() == kViewOnline; }

void frmTransHistoryConfig::reportTrapped(const QString& procedure, const rt::Error& e) const {
  ui::msgBox(ui::appTitle() + QStringLiteral(".") + Name() + kCrLf + QStringLiteral("Error # ") +
                 QString::number(e.number()) + kCrLf + QStringLiteral("  Generated by ") + procedure + kCrLf +
                 QStringLiteral("  Description: ") + e.description(),
             ui::Buttons::OK, ui::Icon::Critical);
}

// Each look sets both the background and the text colour, so nothing of the previous look remains:
// after white on red, a warning must bring back the dark standard text. Normal with an empty text
// clears the line.
void frmTransHistoryConfig::setStatus(StatusLook look, const QString& text) {
  statusLook_ = look;
  QLabel* label = Label(0).label();
  QPalette palette = label->palette();
  const QPalette standard = QApplication::palette();
  switch (look) {
    case StatusLook::Normal:
      palette.setColor(QPalette::Window, standard.color(QPalette::Button));
      palette.setColor(QPalette::WindowText, standard.color(QPalette::ButtonText));
      break;
    case StatusLook::Error:
      palette.setColor(QPalette::Window, ui::qtColor(ui::kColorRed));
      palette.setColor(QPalette::WindowText, ui::qtColor(ui::kColorWhite));
      break;
    case StatusLook::Warning:
      palette.setColor(QPalette::Window, ui::qtColor(kColorYellow));
      palette.setColor(QPalette::WindowText, standard.color(QPalette::ButtonText));
      break;
  }
  label->setPalette(palette);
  Label(0).setCaption(text);
}

// --- opening -------------------------------------------------------------------------------

void frmTransHistoryConfig::ShowTheForm(qint16 iPointNumber, qint16 Mode) {
  // Offline, Log Now and Clear are disabled before the window is shown, since both are commands to
  // a live device. The handlers test online() again for themselves.
  try {
    setStatus(StatusLook::Normal, QString());
    if (!online())
      for (int k = 0; k < kSets; ++k) {
        cmdButton_WriteTrigger(k).setEnabled(false);
        cmdButton_Reset(k).setEnabled(false);
      }
    // A point number of 0 or below opens point 1, because points count from 1.
    ShowBound(kConfigPointType, std::max<qint16>(1, iPointNumber), Mode, false);
  } catch (const rt::Error& e) {
    reportTrapped(QStringLiteral("ShowTheForm"), e);
  }
  ui::setScreenMousePointer(ui::MousePointer::Default);
}

// The order matters: the controls are first brought to their settled state, then StoreLockStates
// records what they show as the baseline for later changes.
void frmTransHistoryConfig::afterLoad() {
  RefreshControls();
  StoreLockStates();
}

// Brings what depends on the values in line with them after a load or a save: Apply off,
// allocations editable or not, the colour of the remaining space. It also clears the status line,
// so a message meant to stay must be set after this call.
void frmTransHistoryConfig::RefreshControls() {
  cmdButton(kButtonApply).setEnabled(false);
  mDataChanged = false;
  // A set's allocation is changed only while its configuration is unlocked.
  for (int k = 0; k < kSets; ++k) setEditable(TextBox(allocatedBox(k)), CheckBox(k).Value() != 1);
  const double space = FormFuncs::StringToDouble(TextBox(kSpaceRemainingBox).Text());
  // Only a negative remainder turns red: -1 does, while exactly 0 means everything is allocated
  // and keeps the normal colour.
  TextBox(kSpaceRemainingBox).setBackColor(space < 0 ? ui::kColorRed : ui::kColorButtonFace);
  // Read-only handling comes after the allocation boxes were set, since that loop would otherwise
  // make the boxes of unlocked sets editable again.
  if (mReadOnly) {
    FormFuncs::SetReadOnlyControls(*this);
    for (int k = 0; k < kSets; ++k) {
      cmdButton_WriteTrigger(k).setEnabled(false);
      cmdButton_Reset(k).setEnabled(false);
    }
  }
  setStatus(StatusLook::Normal, QString());
}

std::map<int, int> frmTransHistoryConfig::GetLockStates() const {
  std::map<int, int> states;
  for (int k = 0; k < kSets; ++k) states[k] = CheckBox(k).Value();
  return states;
}

namespace {
// What a box or button shows, for the ones a person changes.
std::optional<QString> shownValue(const ui::Control* c) {
  // Labels and command buttons match none of the casts and give no value, which keeps them out of
  // the comparison for changes.
  if (const auto* t = dynamic_cast<const ui::TextBox*>(c)) return t->Text();
  if (const auto* b = dynamic_cast<const ui::CheckBox*>(c)) return QString::number(b->Value());
  if (const auto* o = dynamic_cast<const ui::OptionButton*>(c)) return QString::number(o->Value());
  return std::nullopt;
}
}  // namespace

// Takes the baseline that goesOn and keepLocks compare with. It may run only when the screen shows
// loaded or saved values; called earlier, it would record a pending unlock as the old state, and
// the question about it would not be asked.
void frmTransHistoryConfig::StoreLockStates() {
  for (const auto& [k, value] : GetLockStates()) mLockStates[k] = value;
  mShownValues.clear();
  for (const ui::Control* c : controls())
    if (const auto shown = shownValue(c)) mShownValues[c] = *shown;
}

// Both ranges leave out their upper end: index kSets and descriptionBox(kSets) no longer count.
// The second range needs the description boxes to have consecutive indexes. Nothing counts as
// typed while the form is busy, so values filled in by a command do not mark a change.
bool frmTransHistoryConfig::marksChange(int index) const {
  // Only the allocations and the descriptions are the person's to type.
  const bool typed = (index >= 0 && index < kSets) || (index >= descriptionBox(0) && index < descriptionBox(kSets));
  return typed && !busy();
}

// Judges by the box on the screen, saved or not, and shows a message whenever the answer is true,
// so call it once per action. An index outside the sets counts as not locked.
bool frmTransHistoryConfig::IsTransConfigLocked(int Index) {
  if (Index < 0 || Index >= kSets || CheckBox(Index).Value() != 1) return false;
  ui::msgBox(QStringLiteral("The Transaction History Configuration is LOCKED.") + kCrLf +
                 QStringLiteral("Changes will not be saved."),
             ui::Buttons::OK, ui::Icon::Information);
  return true;
}

// --- the standard buttons ------------------------------------------------------------------


// The person kept the locks: the boxes unticked go back as they were, and
// Apply stays enabled only for a typed change beside them.
void frmTransHistoryConfig::keepLocks() {
  // Setting a check box can run handlers that end with the window gone; self tells whether members
  // may still be touched afterwards.
  ui::FormRef<frmTransHistoryConfig> self(this);
  // The former value is put back instead of false, because this can run inside a fill that is
  // already under way.
  const bool wasFilling = filling_;
  filling_ = true;
  for (const auto& [k, value] : mLockStates)
    if (value == 1 && CheckBox(k).Value() == 0) CheckBox(k).setValue(1);
  if (!self) return;
  filling_ = wasFilling;
  for (int k = 0; k < kSets; ++k) setEditable(TextBox(allocatedBox(k)), CheckBox(k).Value() != 1);
  // Every recorded control is compared with its baseline. If one lock was unticked and nothing
  // else touched, all match again and the change mark is cleared. If a description was typed too,
  // or another lock newly ticked, a difference remains and the mark stays.
  bool changed = false;
  for (const auto& [c, value] : mShownValues) changed = changed || shownValue(c) != value;
  if (!changed) ClearDataChanged();
}

// Tells whether the command may proceed. Locks are compared in order of the sets, and the first
// unlock found asks for all of them: with sets 3 and 7 unticked, the question comes at k = 2, and
// Yes returns at once. On No the ticks are already restored when false is returned. Newly set
// locks need no question.
bool frmTransHistoryConfig::goesOn() {
  const std::map<int, int> current = GetLockStates();
  for (const auto& [k, value] : current) {
    const auto was = mLockStates.find(k);
    // A set with no recorded state, or with the same state as before, cannot be an unlock and is
    // passed over.
    if (was == mLockStates.end() || was->second == value) continue;
    // Unchecking a lock frees the set's memory in the device: asked once.
    if (was->second == 1 && value == 0) {
      if (ui::askBeforeDestroying(QStringLiteral("Are you sure you want to unlock the configuration?") + kCrLf +
                                      kCrLf + QStringLiteral("Unlocking the configuration will deallocate memory, ") +
                                      QStringLiteral("clearing the current configuration."),
                                  ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes)
        return true;
      keepLocks();
      return false;
    }
  }
  // No unlock among the changes (every box newly checked included): the command goes on.
  return true;
}

// Runs OK, Cancel, Apply and Update. The path is: unlock question, decision to save, common save
// and reread, then either a new baseline or a failure message. Other indexes are ignored.
void frmTransHistoryConfig::cmdButtonClick(int index) {
  if (index != kButtonOK && index != kButtonCancel && index != kButtonApply && index != kButtonUpdate) return;
  // Message boxes and doEvents process events in the middle of a command; busy_ makes a second
  // click arriving then return without effect.
  if (busy_) return;
  ui::FormRef<frmTransHistoryConfig> self(this);
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  // Cancel skips the whole block, the unlock question included, and goes straight to closing.
  bool close = index == kButtonCancel;
  if (!close) {
    setStatus(StatusLook::Normal, QString());
    // When the unlock is declined, the rest of the command is dropped and close stays false, so
    // even OK leaves the window open.
    if (goesOn() && self) {
      bool decision = false;
      if (index == kButtonApply) {
        decision = true;
        // This is a notice only; Apply goes on and the write is still attempted.
        if (FormFuncs::StringToDouble(TextBox(kSpaceRemainingBox).Text()) < 0)
          ui::msgBox(QStringLiteral("Available space to allocate may have been exceeded.") + kCrLf +
                         QStringLiteral("Changes will be made only if a sufficient amount of ") + kCrLf +
                         QStringLiteral("memory is available."),
                     ui::Buttons::OK, ui::Icon::Information);
      } else {
        // OK and Update take their decision from this call, while Apply is itself the decision to
        // save.
        decision = savingChangesFirst();
      }
      if (!self) return;
      filling_ = true;
      // Read-only overrides any decision, so the common handler is never told to save in that
      // mode.
      bool saved = decision && !mReadOnly;
      bool failed = false;
      close = Common::Common_cmdButton_Click(*this, formDef, static_cast<qint16>(index), saved, false, &failed);
      if (!self) return;
      filling_ = false;
      // A failed write cancels the closing that OK would bring. The baseline is not renewed
      // either, so a pending unlock is asked about again at the next try.
      if (failed) {
        close = false;
        ui::msgBox(QStringLiteral("Write Transaction History Configuration FAILED."), ui::Buttons::OK,
                   ui::Icon::Warning);
        if (!self) return;
      } else if (!close) {
        // Refill, refresh, then record: StoreLockStates has to come last, or the baseline would
        // hold values from before the reread.
        UpdateFormControls();
        RefreshControls();
        StoreLockStates();
      }
    }
  }
  // Waiting events are handled while busy_ is still set, so clicks made during the command are
  // discarded instead of starting another one. The window may be gone afterwards, hence the check
  // that follows.
  app::doEvents();
  if (!self) return;
  busy_ = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  // Unloading is the last step, with no member touched after it.
  if (close) Unload();
}

// Starts a standard command from within another one. cmdButtonClick refuses to run while busy_ is
// set, and after writeTrigger it still is, so it is cleared here first.
void frmTransHistoryConfig::runButton(int index) {
  busy_ = false;
  cmdButtonClick(index);
}

// --- the device commands -------------------------------------------------------------------

std::optional<qint16> frmTransHistoryConfig::writeTrigger(const ParameterKey& key, const QString& procedure) {
  // Writes the one-byte value 1 to the given key, which sets off the device's action. With a
  // result returned, 0 being success, busy_ and the hourglass are still on and the caller must end
  // them. With none returned, an error was trapped: both were already reset and the error
  // reported, unless the window has gone.
  ui::FormRef<frmTransHistoryConfig> self(this);
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  const ParameterList list{{key, ParameterValue(ValueType::ofCode(kDataTypeUINT8, 1), qint64{1})}};
  try {
    // The view and its configuration are used unchecked here; both callers test them just before.
    return FormFuncs::tellWriteFailure(parentView()->Config()->WriteValues(list));
  } catch (const rt::Error& e) {
    if (!self) return std::nullopt;
    busy_ = false;
    ui::setMousePointer(*this, ui::MousePointer::Default);
    reportTrapped(procedure, e);
    return std::nullopt;
  }
}

// The checks run from the cheapest to the question: busy, connection, write access, and only then
// the person's consent. Offline gives a reason on the status line, read-only ends silently.
void frmTransHistoryConfig::ClearTransaction(int k) {
  if (busy_) return;
  if (!online()) {
    setStatus(StatusLook::Error, QStringLiteral("Clearing transactions require a device connection."));
    return;
  }
  // Without write access nothing is written, whatever reached the command.
  if (mReadOnly) return;
  ui::FormRef<frmTransHistoryConfig> self(this);
  if (ui::askBeforeDestroying(QStringLiteral("Are you sure you want to clear ") + setName(k) + QStringLiteral("?"),
                 ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
    return;
  // The question box keeps processing events, so the window, its view or the configuration may
  // have gone since the first checks.
  if (!self || !parentView() || !parentView()->Config()) return;
  // Row k addresses point k + 1: clearing row 2 writes parameter 5 of configuration point 3.
  const std::optional<qint16> result =
      writeTrigger({kConfigPointType, static_cast<qint16>(k + 1), 5}, QStringLiteral("cmdButton_Reset_Click"));
  if (!self || !result) return;
  busy_ = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  // Failure is told twice, on the status line and in a message box; success only on the status
  // line.
  if (*result == 0) {
    setStatus(StatusLook::Normal, QStringLiteral("Cleared ") + setName(k) + QStringLiteral(" SUCCESS."));
  } else {
    const QString text = QStringLiteral("Cleared ") + setName(k) + QStringLiteral(" FAILED.");
    setStatus(StatusLook::Error, text);
    ui::msgBox(text, ui::Buttons::OK, ui::Icon::Information);
  }
}

// Follows the same course as ClearTransaction, with the lock as an extra condition, and rereads
// the form at the end whether the write succeeded or not.
void frmTransHistoryConfig::LogTransactionNow(int k) {
  if (busy_) return;
  if (!online()) {
    setStatus(StatusLook::Error, QStringLiteral("Logging a transaction requires a live device connection."));
    return;
  }
  if (mReadOnly) return;
  // The lock as the box shows it: the person logs what the screen says is locked.
  if (CheckBox(k).Value() != 1) {
    setStatus(StatusLook::Warning, QStringLiteral("Logging a transaction requires a locked configuration for this point."));
    return;
  }
  ui::FormRef<frmTransHistoryConfig> self(this);
  if (ui::msgBox(QStringLiteral("Are you sure you want to write ") + setName(k) + QStringLiteral("?"),
                 ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
    return;
  if (!self || !parentView() || !parentView()->Config()) return;
  // The trigger to log is parameter 0 of the points type, not of the configuration type that Clear
  // writes to.
  const std::optional<qint16> result =
      writeTrigger({kPointsPointType, static_cast<qint16>(k + 1), 0}, QStringLiteral("cmdButton_WriteTrigger_Click"));
  if (!self || !result) return;
  // The outcome is kept in locals because the update below clears the status line, both in
  // cmdButtonClick and in RefreshControls; it is shown again once that has finished.
  StatusLook look = StatusLook::Normal;
  QString text = QStringLiteral("Write ") + setName(k) + QStringLiteral(" SUCCESS.");
  if (*result != 0) {
    look = StatusLook::Error;
    text = QStringLiteral("Write ") + setName(k) + QStringLiteral(" FAILED.");
    setStatus(look, text);
    ui::msgBox(text, ui::Buttons::OK, ui::Icon::Information);
    if (!self) return;
  }
  // Stored and Last Logged read again; the outcome stays on the status line.
  runButton(kButtonUpdate);
  if (!self) return;
  setStatus(look, text);
  ui::setMousePointer(*this, ui::MousePointer::Default);
}

// Opens the point list of set k and rereads this form if the list was saved. No busy_ is set here,
// so runButton starts from an idle form.
void frmTransHistoryConfig::ConfigurePoints(int k) {
  if (busy_) return;
  ui::FormRef<frmTransHistoryConfig> self(this);
  // The pointer turns null by itself if the list window is deleted, so each later use tests it
  // first.
  QPointer<frmTransPtConfig> points;
  try {
    points = new frmTransPtConfig();
    points->mParentView = mParentView;
    points->mReadOnly = mReadOnly;
    points->setConfigLocks(this, this);
    // The lock is read once, before the list opens, so its message comes first and the list keeps
    // that answer. An unsaved tick counts as locked here.
    points->mConfigLocked = IsTransConfigLocked(k);
    if (!self) return;
    points->ShowTheForm(static_cast<qint16>(k + 1), 1);
  } catch (const rt::Error& e) {
    if (points && !points->isUnloaded()) points->Unload();
    if (self) reportTrapped(QStringLiteral("cmdButton_Config_Click"), e);
    return;
  }
  if (!self) return;
  // The saved flag must be read before Unload, after which the list window may no longer exist.
  const bool saved = points && points->PointsSaved();
  if (points && !points->isUnloaded()) points->Unload();
  if (saved) runButton(kButtonUpdate);
}
