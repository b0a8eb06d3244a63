// The Lattor data collection window.
#include "devfiles/frm_collect_lattor_data.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

#include "app/clock.h"
#include "app/link_state.h"
#include "dictionary/config_data_store.h"
#include "dictionary/device_identity.h"
#include "runtime/error.h"
#include "devfiles/shared_windows.h"
#include "ui/controls.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"

#include "dictionary/device_types.h"

namespace {

const QString& kButton = controlarray::kCommandButton;
const QString& kCheck = controlarray::kCheckBox;
const QString kStatus = QStringLiteral("lblStatus");

}  // namespace

// Only the layout and the handlers are made here; the view-dependent part waits for ShowTheForm,
// because mParentView is assigned after construction.
frmCollectLattorData::frmCollectLattorData() : ui::Form(devfileswin::frmCollectLattorData().toString()) {
  setCaption(QStringLiteral("Collect Lattor Data"));
  build();
  // An invalid QColor makes setStatus drop the fill as well as the text.
  Form_Load = [this] { setStatus(QString(), QColor()); };
}

frmCollectLattorData::~frmCollectLattorData() = default;

void frmCollectLattorData::build() {
  beginFrame(QStringLiteral("Frame1"), -1, QStringLiteral("Collect"));
  // The position in this array is the check box's index, so the order has to agree with
  // kTodProfiles, kEvents, kAlarms, kDailyHistory and kPeriodicHistory, by which choice reads the
  // boxes.
  const char* boxes[] = {"&TOD Profiles", "&Events", "&Alarms", "&Daily History", "&Periodic History"};
  for (int i = 0; i < 5; ++i) {
    ui::CheckBox& box = addCheckBox(kCheck, i, {}, QString::fromLatin1(boxes[i]));
    // The index is captured by value, since the loop variable is gone by the time of a click.
    box.Click = [this, i] { CheckBox_Click(i); };
  }
  end();
  beginRow();
  addLabel(QStringLiteral("Label1"), -1, QStringLiteral("Save As :"));
  ui::TextBox& path = addTextBox(controlarray::kTextBox, 0);
  // Filled only by Browse: shown, never typed into.
  path.setLocked(true);
  path.setBackColor(ui::kColorButtonFace);
  path.widget()->setMinimumWidth(360);
  path.widget()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  addCommandButton(kButton, kBrowse, QStringLiteral("&Browse..."));
  end();
  ui::Label& status = addLabel(kStatus);
  status.label()->setMinimumHeight(24);
  // Progress texts start where the line starts; the line's width comes from
  // the rows above, never from its text, and the outcome's colour fills it.
  status.label()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  status.label()->setIndent(6);
  status.label()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  beginRow(true);
  addCommandButton(kButton, kOK, QStringLiteral("    OK"));
  addCommandButton(kButton, kCancel, QStringLiteral("    Cancel"));
  end();
  // The frame and the status line span the whole width, and the window
  // keeps the size its rows ask for: nothing in it grows.
  QGridLayout* grid = formLayout();
  // Each of the two widgets is lifted out of its cell and put back in the same row from column 0
  // with a column span of -1, which in a QGridLayout reaches the right edge: an item at row 3,
  // column 0, span 1 by 1 returns as row 3, column 0, span 1 by -1.
  for (QWidget* w : {static_cast<QWidget*>(control<ui::Frame>(QStringLiteral("Frame1")).widget()),
                     static_cast<QWidget*>(status.label())}) {
    const int at = grid->indexOf(w);
    // indexOf gives -1 for a widget that is not directly in this grid; it stays where it is.
    if (at < 0) continue;
    int row = 0, col = 0, rowSpan = 0, colSpan = 0;
    grid->getItemPosition(at, &row, &col, &rowSpan, &colSpan);
    // takeAt hands the layout item to the caller, so it is deleted here; the widget itself lives
    // on and is added again.
    delete grid->takeAt(at);
    grid->addWidget(w, row, 0, rowSpan, -1);
  }
  grid->setSizeConstraint(QLayout::SetFixedSize);
  for (int i : {kOK, kCancel, kBrowse}) cmdButton(i).Click = [this, i] { cmdButton_Click(i); };
  cmdButton(kOK).setEnabled(false);
}

QString frmCollectLattorData::statusText() const { return control<ui::Label>(kStatus).Caption(); }

// A valid colour fills the line with black text on it: QColor(255, 0, 0) gives "background-color:
// #ff0000; color: black;". An invalid one clears the style sheet, so the fill of an earlier
// outcome does not linger.
void frmCollectLattorData::setStatus(const QString& text, const QColor& colour) {
  statusColour_ = colour;
  ui::Label& l = control<ui::Label>(kStatus);
  l.setCaption(text);
  l.label()->setAutoFillBackground(colour.isValid());
  l.label()->setStyleSheet(colour.isValid() ? QStringLiteral("background-color: %1; color: black;").arg(colour.name())
                                            : QString());
}

// mParentView must be set before this call, as the collection is built on it and the TOD box
// depends on its device type. The point number is not used.
void frmCollectLattorData::ShowTheForm(qint16 /*iPointNumber*/, qint16 Mode) {
  // The cancel flag is shared through the link state, so one left from an earlier collection is
  // cleared before a new one can start.
  app::linkState().setCancelCollection(false);
  busy_ = false;
  collection_ = std::make_shared<lattor::LattorCollection>(mParentView);
  collection_->formName = Name();
  // The callback goes through a FormRef instead of this, because the collection is shared and can
  // outlast the form.
  ui::FormRef<frmCollectLattorData> self(this);
  collection_->onStatus = [self](const QString& text, const QColor& colour) {
    if (self) self->setStatus(text, colour);
  };
  // The profiles are the district regulator's alone.
  CheckBox(kTodProfiles).setVisible(mParentView && devfamily::isLattorRegulator(mParentView->KivType()));
  EnableOkButton();
  Show(Mode == 1);
}

// Finds the form by scanning the top-level windows; a hidden one does not count, and with none
// visible the result is null.
frmCollectLattorData* frmCollectLattorData::shown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = dynamic_cast<frmCollectLattorData*>(w); f && f->isVisible()) return f;
  return nullptr;
}

void frmCollectLattorData::CheckBox_Click(int /*index*/) { EnableOkButton(); }

bool frmCollectLattorData::AnyCollectionSelected() const {
  for (int i = 0; i < 5; ++i)
    if (CheckBox(i).Value() == 1) return true;
  return false;
}

// OK needs both a path and a ticked box. During a collection or the file dialog nothing changes
// here, so a check box event cannot enable OK midway.
void frmCollectLattorData::EnableOkButton() {
  if (busy_) return;
  cmdButton(kOK).setEnabled(!pathBox().Text().isEmpty() && AnyCollectionSelected());
}

lattor::Choice frmCollectLattorData::choice() const {
  lattor::Choice c;
  // A hidden box collects nothing.
  c.todProfiles = CheckBox(kTodProfiles).Value() == 1 && mParentView && devfamily::isLattorRegulator(mParentView->KivType());
  c.events = CheckBox(kEvents).Value() == 1;
  c.alarms = CheckBox(kAlarms).Value() == 1;
  c.dailyHistory = CheckBox(kDailyHistory).Value() == 1;
  c.periodicHistory = CheckBox(kPeriodicHistory).Value() == 1;
  return c;
}

// While busy_ is set every button except Cancel is ignored. Cancel then only asks the collection
// to stop; a running one keeps the form busy until its finish step.
void frmCollectLattorData::cmdButton_Click(int index) {
  if (busy_) {
    if (index == kCancel && collection_) {
      collection_->cancel();
      // A collection still waiting for the link never starts.
      if (turn_.waiting()) {
        turn_.cancel();
        // The dropped start never reaches the finish step, so busy_ is cleared here; left set, it
        // would make formUnload refuse to close the form.
        busy_ = false;
        for (int i = 0; i < 5; ++i) CheckBox(i).setEnabled(true);
        cmdButton(kBrowse).setEnabled(true);
        setStatus(QStringLiteral("Collect Device Data - CANCELLED."), collect::kCancelledColour);
        app::linkState().setCancelCollection(false);
      }
    }
    return;
  }
  try {
    switch (index) {
      case kBrowse:
        busy_ = true;
        ui::setScreenMousePointer(ui::MousePointer::Hourglass);
        SelectCollectionFile();
        // Cleared before EnableOkButton, which returns at once while busy_ is set.
        busy_ = false;
        ui::setScreenMousePointer(ui::MousePointer::Default);
        EnableOkButton();
        return;
      case kOK:
        startCollection();
        return;
      case kCancel:
        Unload();
        return;
      default:
        return;
    }
  } catch (const rt::Error& e) {
    // An error thrown out of the file dialog skips the reset above; without this one the form
    // would ignore its buttons and refuse to unload.
    busy_ = false;
    ui::setScreenMousePointer(ui::MousePointer::Default);
    ui::reportError(Name() + QStringLiteral(": Error "), e, ui::Icon::Warning);
  }
}

// Address 5 in group 2 proposes "A5G2"; without a view, configuration data or identity the
// proposal is "A0G0". An empty answer keeps the earlier choice.
void frmCollectLattorData::SelectCollectionFile() {
  ConfigDataStore* data = mParentView ? mParentView->ConfigData() : nullptr;
  const DeviceIdentity* identity = data ? data->as<DeviceIdentity>() : nullptr;
  const QString proposed = QStringLiteral("A%1G%2")
                               .arg(identity ? identity->RealKivAddress() : 0)
                               .arg(identity ? identity->RealKivGroup() : 0);
  qint16 kind = 0;
  const QString chosen = programRegistry().selectSaveAsFile(QStringLiteral("LATTOR"), kind, proposed);
  if (chosen.isEmpty()) return;
  baseFileName_ = lattor::baseNameOf(chosen);
  // The box shows the same text that startCollection uses, so the test in EnableOkButton and the
  // one there agree.
  pathBox().setText(baseFileName_);
}

void frmCollectLattorData::startCollection() {
  if (baseFileName_.isEmpty() || !AnyCollectionSelected()) return;
  // Taken once, so the write test, the replace question and the collection all work on the same
  // selection.
  const lattor::Choice chosen = choice();
  // A file that could not be replaced fails before the long read, not after it.
  if (const QString problem = lattor::unwritableTarget(lattor::filesOf(baseFileName_, chosen)); !problem.isEmpty()) {
    ui::msgBox(problem, ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("Collect Lattor Data"));
    return;
  }
  // The files of the base name that the collection replaces, asked about once.
  QStringList existing;
  for (const QString& f : lattor::filesOf(baseFileName_, chosen))
    if (QFileInfo::exists(f)) existing << QFileInfo(f).fileName();
  if (!existing.isEmpty() &&
      ui::askBeforeDestroying(existing.join(QStringLiteral(", ")) +
                                  (existing.size() == 1 ? QStringLiteral(" already exists.") : QStringLiteral(" already exist.")) +
                                  QStringLiteral("\r\nDo you want to replace ") +
                                  (existing.size() == 1 ? QStringLiteral("it?") : QStringLiteral("them?")),
                              ui::Buttons::YesNo, ui::Icon::Warning, QStringLiteral("Collect Lattor Data"), 2) !=
          ui::Answer::Yes)
    return;
  // Set before the turn is requested, because finish clears it: set afterwards, it would stay on
  // if the collection ran at once.
  busy_ = true;
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  cmdButton(kOK).setEnabled(false);
  cmdButton(kBrowse).setEnabled(false);
  for (int i = 0; i < 5; ++i) CheckBox(i).setEnabled(false);
  ui::FormRef<frmCollectLattorData> self(this);
  // The queued start holds its own reference and copies of the base name and the choice, and so
  // reads no form members.
  const std::shared_ptr<lattor::LattorCollection> collection = collection_;
  const QString base = baseFileName_;
  // Both ways out of the wait end here, with the form possibly gone by then.
  const auto finish = [self](lattor::Outcome outcome) {
    if (!self) return;
    self->lastOutcome_ = outcome;
    app::doEvents();
    // doEvents can run handlers that destroy the form, hence the second test.
    if (!self) return;
    if (outcome == lattor::Outcome::Completed) {
      self->cmdButton(kCancel).setCaption(QStringLiteral("&Close"));
    } else {
      self->cmdButton(kBrowse).setEnabled(true);
    }
    for (int i = 0; i < 5; ++i) self->CheckBox(i).setEnabled(true);
    self->busy_ = false;
    ui::setScreenMousePointer(ui::MousePointer::Default);
  };
  turn_.whenFree([collection, base, chosen, finish] { finish(collection->CollectLattorData(base, chosen)); },
                 [self, finish] {
                   if (self) self->setStatus(QStringLiteral("Collect Device Data - FAILED."), collect::kFailedColour);
                   finish(lattor::Outcome::Failed);
                 });
}

// The base class decides first, and its refusal stands, since cancel is only ever set to true
// here.
void frmCollectLattorData::formQueryUnload(bool& cancel, int mode) {
  ui::Form::formQueryUnload(cancel, mode);
  if (busy_ && mode == ui::kFormControlMenu) cancel = true;
}

// Refuses every unload during a collection, whatever asked for it. Afterwards the view and the
// collection are released, so showing the form again needs mParentView set anew.
void frmCollectLattorData::formUnload(bool& cancel) {
  if (busy_) {
    cancel = true;
    return;
  }
  collection_.reset();
  mParentView.reset();
  app::linkState().setCancelCollection(false);
}
