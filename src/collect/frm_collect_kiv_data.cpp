// The collection window: its controls and settings, the collect kinds, the
// meter tree and its check rules, the target file (default name, browse,
// typed path), and Collect and Cancel around the collection sequence.
#include "collect/frm_collect_kiv_data.h"
#include "formkit/control_arrays.h"

#include "dictionary/device_families.h"
#include "runtime/format.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>

#include "app/clock.h"
#include "app/settings.h"
#include "collect/efm_conversion.h"
#include "device/kiv_support_960.h"
#include "runtime/version_text.h"
#include "shell/feature_context.h"
#include "device/kiv_log_support.h"
#include "dictionary/config_data_store.h"
#include "dictionary/device_identity.h"
#include "runtime/date_time.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "shell/tree_window.h"
#include "ui/file_dialog_folder.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "collect/window_ids.h"
#include "views/views.h"

namespace {

// The file box's least width.
constexpr int kFileBoxWidth = 420;

// The file's path shown whole where the screen has room: the box widens to
// it (the window with it), and a path longer still keeps its file name in sight.
void showPath(ui::TextBox& box, const QString& path) {
  // The text is set before the line edit is looked up, so a box without one still shows the path
  // and only the widening is skipped.
  box.setText(path);
  QLineEdit* line = box.lineEdit();
  if (!line) return;
  // As wide as the window can grow and stay on its screen.
  const QScreen* screen = line->screen();
  // What the window needs beside the box. With a window of 700 pixels and a box of 420 this is
  // 280, so a screen of 1920 leaves the box 1640.
  const int others = line->window()->width() - line->width();
  const int room = screen ? screen->availableGeometry().width() - others : kFileBoxWidth;
  const int needed = line->fontMetrics().horizontalAdvance(path) + line->fontMetrics().averageCharWidth();
  // QLineEdit's size hint is 17 times the width of 'x' plus its frame and margins, so taking those
  // characters off leaves the frame and margins alone.
  const int chrome = line->sizeHint().width() - 17 * line->fontMetrics().horizontalAdvance(QLatin1Char('x'));
  // The wanted width is capped by the room first and raised to the least width last. With room
  // 1640, a path needing 900 gets 900 and one needing 2000 gets 1640, while a short path keeps the
  // usual box.
  box.setMinimumTextWidth(std::max(kFileBoxWidth - chrome, std::min(needed, room)));
}

const QString& kButton = controlarray::kCommandButton;
const QString& kOption = controlarray::kOptionButton;
const QString& kCheck = controlarray::kCheckBox;
using controlarray::kLabel;
// The settings section in which formUnload() stores the choice of new file or append, and from
// which ShowTheForm() reads it back.
const QString kSection = QStringLiteral("CollectKivData");
// The file dialogs' kind of the collection's EFM files (its last file is kept there).
const QString kEfmKind = QStringLiteral("EFM");

// The loaded window as the view's tree window closes it: a running
// collection is asked to stop and the window stays until it has.
class CollectViewWindow : public ViewWindow {
 public:
  // The view is kept as a weak pointer and the form as a FormRef, so this object keeps neither
  // alive; every use below has to cope with one that is gone.
  CollectViewWindow(frmCollectKivData* form, const std::shared_ptr<clsView>& view) : form_(form), view_(view) {}
  QString windowName() const override { return win::frmCollectKivData.toString(); }
  std::shared_ptr<clsView> parentView() const override { return view_.lock(); }
  // Only raises the flag. The running work notices it itself, through the owner check set in
  // ShowTheForm() or the stillOpen callback of the CFX collection.
  void askToClose() override {
    if (frmCollectKivData* form = form_.get()) form->m_AskedToClose = true;
  }
  // Gives true when the form is gone or has unloaded. During a run it gives false after raising
  // the flag, so the caller has to try again once the run has stopped.
  bool unload() override {
    frmCollectKivData* form = form_.get();
    if (!form) return true;
    form->m_AskedToClose = true;
    return !form->mBusy() && form->Unload();
  }
  bool loaded() const override { return static_cast<bool>(form_); }

 private:
  ui::FormRef<frmCollectKivData> form_;
  std::weak_ptr<clsView> view_;
};

}  // namespace

// The controls are built from top to bottom, and connectEvents() follows because it looks them up
// by name. No Click handler exists while the presets are set, so the period pickers are disabled
// by hand to match the preset "All Archived Data".
frmCollectKivData::frmCollectKivData() : ui::Form(win::frmCollectKivData.toString()) {
  setCaption(QStringLiteral("Collect Device Data"));
  buildKindFrames();
  buildHistoryPeriod();
  buildMeterTree();
  buildSaveFrame();
  buildConversionAndButtons();
  connectEvents();
  enablePeriod(false);
}

// What to collect: the kind of data, and the user program and user point data.
void frmCollectKivData::buildKindFrames() {
  // This row stays open across both frames. Each begin needs its own end: the last three in this
  // method close the inner row, Frame7 and this row.
  beginRow();
  beginFrame(QStringLiteral("Frame1"), -1, QStringLiteral("Collect"));
  addOptionButton(kOption, kGasKind, {}, QStringLiteral("Gas EFM Report Data")).setValue(true);
  addOptionButton(kOption, kLiquidKind, {}, QStringLiteral("Liquid CFX Flow-Cal Data"));
  // The collection reads every kind of data whatever these say: they stay hidden.
  const char* kinds[] = {"&EFM Report Data", "E&vents", "A&larms", "&Daily History", "&Periodic History"};
  for (int i = 0; i < 5; ++i) addCheckBox(kCheck, i, {}, QString::fromLatin1(kinds[i])).setVisible(false);
  end();
  beginFrame(QStringLiteral("Frame7"), -1, QStringLiteral("Collect User Program and User Defined Point Data"));
  beginRow();
  addOptionButton(kOption, kUserDataYes, {}, QStringLiteral("Yes")).setValue(true);
  addOptionButton(kOption, kUserDataNo, {}, QStringLiteral("No"));
  end();
  end();
  end();
}

// One end of the period: its label, then its day and its hour.
void frmCollectKivData::addPeriodEnd(int label, const QString& caption, const QString& datePicker,
                                     const QString& timePicker, const QDateTime& value) {
  // Both pickers get the full date and time, but choice() takes only the date from the first and
  // only the hour from the second. A value of 13:47 is therefore collected as 13:00, which is what
  // the "HH:00" format shows.
  addLabel(kLabel, label, caption);
  ui::DatePicker& date = addDatePicker(datePicker);
  date.setCustomFormat(QStringLiteral("MM/dd/yyyy"));
  date.setValue(value);
  ui::DatePicker& time = addDatePicker(timePicker);
  time.setCustomFormat(QStringLiteral("HH:00"));
  time.setValue(value);
}

// All archived history, or the history between two times.
void frmCollectKivData::buildHistoryPeriod() {
  beginFrame(QStringLiteral("Frame6"), -1, QStringLiteral("Collect History"));
  beginRow();
  addOptionButton(kOption, kAllArchived, {}, QStringLiteral("All Archived Data")).setValue(true);
  addOptionButton(kOption, kSpecifyTimes, {}, QStringLiteral("Specify Start && End Times"));
  end();
  // The last 24 hours are only the fallback; periodFromDailyLogs() replaces them when the device's
  // logs give usable days.
  const QDateTime now = QDateTime::currentDateTime();
  beginRow();
  addPeriodEnd(1, QStringLiteral("Start Time :"), QStringLiteral("dtpStartDate"), QStringLiteral("dtpStartTime"),
               now.addDays(-1));
  addPeriodEnd(2, QStringLiteral("End Time :"), QStringLiteral("dtpEndDate"), QStringLiteral("dtpEndTime"), now);
  end();
  // The hour and day data of the mid and single-box series.
  beginRow();
  // Labels 3 and 4 are headings, 5 and 6 take the ranges beside them. ShowLogRanges() shows or
  // hides the four together.
  addLabel(kLabel, 3, QStringLiteral("Hour Data Available :")).setVisible(false);
  addLabel(kLabel, 5, QStringLiteral("Hour Data Available")).setVisible(false);
  addLabel(kLabel, 4, QStringLiteral("Day Data Available :")).setVisible(false);
  addLabel(kLabel, 6, QStringLiteral("Day Data Available")).setVisible(false);
  end();
  end();
}

// The meters and stations to collect, ticked in a tree.
void frmCollectKivData::buildMeterTree() {
  beginFrame(QStringLiteral("Frame5"), -1, QStringLiteral("Collect Data for Selected Meters and/or Stations"));
  ui::TreeView& meters = addTreeView(QStringLiteral("TreeView"));
  meters.setCheckboxes(true);
  meters.widget()->setMinimumHeight(150);
  // The handler gets the node's key rather than its position, because the key is what links a tree
  // node to its entry in meterTree_.
  meters.NodeCheck = [this](ui::Node node) { TreeView_NodeCheck(node.Key(), node.Checked()); };
  beginRow(true);
  addCommandButton(kButton, kSelectAll, QStringLiteral("Select &All"));
  addCommandButton(kButton, kDeselectAll, QStringLiteral("&Deselect All"));
  end();
  end();
}

// A new file or one appended to, and its name.
void frmCollectKivData::buildSaveFrame() {
  beginFrame(QStringLiteral("Frame4"), -1, QStringLiteral("Save Data"));
  beginRow();
  addOptionButton(kOption, kSaveNew, {}, QStringLiteral("Save to New File")).setValue(true);
  addOptionButton(kOption, kAppend, {}, QStringLiteral("Append to Existing File"));
  end();
  beginRow();
  addLabel(kLabel, 0, QStringLiteral("File :"));
  ui::TextBox& file = addTextBox(controlarray::kTextBox, 0);
  file.widget()->setMinimumWidth(kFileBoxWidth);
  addCommandButton(kButton, kBrowse, QStringLiteral("&Browse..."));
  end();
  end();
}

// The conversion after the collection, the status line and the buttons.
void frmCollectKivData::buildConversionAndButtons() {
  beginRow();
  beginFrame(QStringLiteral("Frame2"), -1, QStringLiteral("Convert"));
  addCheckBox(QStringLiteral("CheckBoxConvert"), -1, {}, QStringLiteral("Convert EFM File"));
  end();
  ui::Frame& conversion = beginFrame(QStringLiteral("Frame3"), -1, QStringLiteral("Conversion Type"));
  beginRow();
  // The index of these three buttons is also the conversion type: chooseConversionTypes() casts
  // one to the other and startCollection() passes the index to the conversion window. Renumbering
  // them would choose another converter.
  addOptionButton(kOption, 0, {}, QStringLiteral("ROZO")).setValue(true);
  addOptionButton(kOption, 1, {}, QStringLiteral("Flow-Cal"));
  addOptionButton(kOption, 2, {}, QStringLiteral(".AGA/.DET"));
  end();
  end();
  // Stays hidden until the check box is ticked; CheckBoxConvert_Click() shows it.
  conversion.setVisible(false);
  end();

  ui::Label& status = addLabel(QStringLiteral("lblStatus"));
  status.label()->setMinimumHeight(24);
  status.label()->setAlignment(Qt::AlignCenter);

  beginRow(true);
  addCommandButton(kButton, kCollect, QStringLiteral("    Collect"));
  addCommandButton(kButton, kClose, QStringLiteral("    Close"));
  end();
}

// Each handler captures its index by value, as the loop variable is gone by the time of a click.
// The conversion options 0 to 2 get no handler here: startCollection() reads their state when it
// needs it.
void frmCollectKivData::connectEvents() {
  for (int i : {kCollect, kClose, kBrowse, kSelectAll, kDeselectAll})
    cmdButton(i).Click = [this, i] { cmdButton_Click(i); };
  for (int i : {kSaveNew, kAppend, kSpecifyTimes, kAllArchived, kGasKind, kLiquidKind, kUserDataYes, kUserDataNo})
    OptionButton(i).Click = [this, i] { OptionButton_Click(i); };
  control(QStringLiteral("CheckBoxConvert")).Click = [this] { CheckBoxConvert_Click(); };
  ui::TextBox& file = control<ui::TextBox>(QStringLiteral("TextBox"), 0);
  // The two events work as a pair: a key press marks the path as typed, and leaving the box
  // examines it only when it is so marked.
  file.KeyPress = [this](int&) { TextBox_KeyPress(); };
  file.Validate = [this](bool&) { TextBox_Validate(); };
}

frmCollectKivData::~frmCollectKivData() = default;

void frmCollectKivData::enablePeriod(bool enabled) {
  for (const char* picker : {"dtpStartDate", "dtpStartTime", "dtpEndDate", "dtpEndTime"})
    control(QString::fromLatin1(picker)).setEnabled(enabled);
}

// Three things count as busy: a CFX collection, an operation of the session, and a collection
// still waiting for its turn. The session is tested first because there is none before
// ShowTheForm() or after formUnload().
bool frmCollectKivData::mBusy() const { return cfxBusy_ || (session_ && session_->op.busy()) || turn_.waiting(); }

QString frmCollectKivData::statusText() const { return control<ui::Label>(QStringLiteral("lblStatus")).Caption(); }

// An invalid colour, such as QColor(), means no background: the style sheet is then emptied, so a
// colour from an earlier status does not stay behind.
void frmCollectKivData::setStatus(const QString& text, const QColor& colour) {
  statusColour_ = colour;
  ui::Label& l = control<ui::Label>(QStringLiteral("lblStatus"));
  l.setCaption(text);
  l.label()->setAutoFillBackground(colour.isValid());
  l.label()->setStyleSheet(colour.isValid() ? QStringLiteral("background-color: %1;").arg(colour.name()) : QString());
}

// --- opening ------------------------------------------------------------------------

void frmCollectKivData::ShowTheForm(qint16 /*iPointNumber*/, qint16 Mode) {
  // The reads below can take long enough for the window to be closed meanwhile. This reference
  // turns false when the form is gone, and it is tested before members are used again.
  ui::FormRef<frmCollectKivData> self(this);
  try {
    // Thrown inside the try block so that a missing view ends like a failed device read: the error
    // is reported and the form unloads without being shown.
    if (!mParentView) throw rt::Error(91, QStringLiteral("The window has no view."));
    setStatus(QString(), QColor());
    // Every opening gets a session of its own. Its callbacks hold the form reference instead of a
    // plain pointer, since a run in startCollection() shares the session and can keep it alive
    // longer than the form.
    session_ = std::make_shared<collect::CollectSession>(mParentView);
    session_->onStatus = [self](const QString& text, const QColor& colour) {
      if (self) self->setStatus(text, colour);
    };
    session_->onDot = [self] {
      if (!self) return;
      ui::Label& l = self->control<ui::Label>(QStringLiteral("lblStatus"));
      l.setCaption(l.Caption() + QLatin1Char('.'));
    };
    // Ties the session's operation to the window: the check turns false as soon as the form is
    // gone or has been asked to close.
    session_->op.setOwnerCheck([self] { return self && !self->m_AskedToClose; });

    // The folder of the last file (or the folder itself as it was stored),
    // else the user's documents folder, as the program's file dialogs start:
    // never the program's own folder, which holds its databases.
    mInitialFolder = ui::fileDialogFolder(kEfmKind);
    // Read here but applied only after the new file's name is in place, because choosing append
    // switches the shown path. Without a stored setting the window opens on a new file.
    const bool append = app::getSetting(kSection, QStringLiteral("Option"), QStringLiteral("New")) == QLatin1String("Append");
    // 1 is the gas kind and 2 the liquid kind; every test of mCollectKind relies on these two
    // values.
    mCollectKind = 1;
    chooseConversionTypes();
    // The liquid kind is offered where the device's liquid application runs.
    bool liquidRuns = false;
    OptionButton(kLiquidKind).setVisible(false);
    OptionButton(kLiquidKind).setEnabled(false);
    // The conditions run from left to right and stop at the first that fails, so Config() is known
    // to be there before it is dereferenced, and the application is asked about only on a device
    // type and protocol version that qualify.
    if (devfamily::isKiv960L(mParentView->KivType()) && mParentView->Config() &&
        rt::versionAtLeast(mParentView->KivProtocolVersion(), QStringLiteral("1.30")) &&
        KivSupport_960::CheckAppversion(*mParentView->Config(), QStringLiteral("Tessalorind_960L"), QStringLiteral("1.03.00"))) {
      liquidRuns = KivSupport_960::CheckAppRunningStatus(*mParentView->Config(), QStringLiteral("Tessalorind_960L"));
      OptionButton(kLiquidKind).setVisible(liquidRuns);
      OptionButton(kLiquidKind).setEnabled(liquidRuns);
    }
    // This has to come before the period and the file name: the period is taken from the history
    // pointers it reads, and the default name may need the station name from the header.
    SetupCollectKind();
    if (!self) return;
    periodFromDailyLogs();
    efmFile_ = DefaultEfmFileName();
    showPath(fileBox(), efmFile_);
    if (append) {
      // The handler is called as well, so that mAppend, the target and the Collect button follow
      // the option. With no append file chosen yet, the box is empty and Collect stays disabled.
      OptionButton(kAppend).setValue(true);
      OptionButton_Click(kAppend);
    }
    // A running liquid application makes liquid the opening choice. The handler runs the setup a
    // second time, which replaces the gas meter tree with the liquid meters and empties the file
    // box.
    if (liquidRuns) {
      OptionButton(kLiquidKind).setValue(true);
      OptionButton_Click(kLiquidKind);
    }
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":ShowTheForm Error "), e, ui::Icon::Warning);
    if (self) Unload();
    return;
  }
  UpdateCollectButton();
  Show(Mode == 1);
}

// The name is made once and kept in mNewFile, so a path chosen by Browse or typed later is not
// overwritten by the default. Without device data the station name starts out empty, and without
// an identity the address and group are 0.
QString frmCollectKivData::DefaultEfmFileName() {
  if (mNewFile.isEmpty()) {
    ConfigDataStore* data = mParentView ? mParentView->ConfigData() : nullptr;
    const DeviceIdentity* identity = data ? data->as<DeviceIdentity>() : nullptr;
    // The device's station name as identification or the header read gave it.
    QString station = data ? data->StationName() : QString();
    // A name of blanks only counts as missing, and the header's station name takes its place.
    if (rt::trimBlanks(station).isEmpty() && session_) station = session_->kivHeader.StationName;
    mNewFile = collect::defaultEfmFileName(mInitialFolder, station,
                                           identity ? identity->RealKivAddress() : 0,
                                           identity ? identity->RealKivGroup() : 0, QDate::currentDate());
  }
  return mNewFile;
}

// Sets up the window for the current mCollectKind: gas reads the device through the session and
// shows its meters, liquid lists the liquid meters and turns off the file and conversion controls.
// Needs session_ and mParentView to be set.
void frmCollectKivData::SetupCollectKind() {
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  const bool gas = mCollectKind == 1;
  // The liquid kind keeps the history range: it is the range of the CFX files.
  for (const char* frame : {"Frame2", "Frame3", "Frame4"}) control(QString::fromLatin1(frame)).setEnabled(gas);
  // A negative result counts as no conversion to offer, as it does in chooseConversionTypes().
  control(QStringLiteral("CheckBoxConvert")).setEnabled(gas && efmconv::initialConversion(-1) >= 0);
  for (int i : std::initializer_list<int>{0, 1, 2, kSaveNew, kAppend}) OptionButton(i).setEnabled(gas && (i > 2 || OptionButton(i).Visible()));
  cmdButton(kBrowse).setEnabled(gas);
  if (gas) {
    showPath(fileBox(), mAppend ? mAppendFile : mNewFile);
    // The three reads fill the session before it is displayed: ShowLogRanges() uses the history
    // pointers, and BuildTree() asks the session for the tree.
    session_->GetMeterData();
    session_->GetKivHeader();
    session_->GetHistoryPointers();
    ShowLogRanges();
    BuildTree();
  } else {
    // Only the box is emptied. mNewFile and mAppendFile keep their paths, so a return to the gas
    // kind shows the right one again.
    fileBox().setText(QString());
    // The liquid meters, checked one by one.
    ui::TreeView& t = tree();
    t.Nodes.Clear();
    const std::vector<collect::LiquidMeterNode> nodes = collect::liquidMeterNodes(*mParentView);
    t.setCheckboxes(!nodes.empty());
    // meterTree_ is rebuilt beside the visible tree because TreeView_NodeCheck() works from it;
    // entries left from the gas kind would not match the new nodes.
    meterTree_ = collect::MeterTree{};
    meterTree_.checkBoxes = !nodes.empty();
    // The order matters: collectCfxFiles() takes a node's position, counted from 1, as the meter
    // number. The third node added here is collected as meter 3.
    for (const collect::LiquidMeterNode& node : nodes) {
      t.Nodes.Add(QString(), ui::Relationship::Last, node.key, node.text);
      collect::MeterNode n;
      n.key = node.key;
      n.text = node.text;
      meterTree_.nodes.push_back(n);
    }
  }
  ui::setScreenMousePointer(ui::MousePointer::Default);
}

// The conversion types by device type, among the converters that are there.
void frmCollectKivData::chooseConversionTypes() {
  // Type 0 stands in when there is no view, so the family test below still has a value to work on.
  const qint16 t = mParentView ? mParentView->KivType() : 0;
  const bool flagship = devfamily::isFlagship(t);
  for (int i : {efmconv::kRozo, efmconv::kFlowCal, efmconv::kAgaDet})
    OptionButton(i).setVisible(efmconv::offered(static_cast<efmconv::ConversionType>(i)));
  OptionButton(efmconv::kRozo).setEnabled(flagship);
  int chosen = efmconv::initialConversion(flagship ? efmconv::kFlowCal : efmconv::kAgaDet);
  // A ROZO default is not taken over outside the flagship series. With chosen at -1 the loop below
  // matches no index and leaves all three options unset.
  if (!flagship && chosen == efmconv::kRozo) chosen = -1;
  for (int i : {efmconv::kRozo, efmconv::kFlowCal, efmconv::kAgaDet}) OptionButton(i).setValue(i == chosen);
  control(QStringLiteral("CheckBoxConvert")).setEnabled(chosen >= 0);
}

// Shows the ranges of the first entry of the history pointers only. The test for an empty list
// comes before the access to pointers[0] and hides the labels when there is nothing to show.
void frmCollectKivData::ShowLogRanges() {
  // The hour and day data of the mid and single-box series: oldest to newest entry.
  const qint16 t = session_->view()->KivType();
  const bool shown = (collect::isMidFamily(t) || collect::isSingleBoxFamily(t)) && !session_->history.pointers.empty();
  for (int i : {3, 4, 5, 6}) control<ui::Label>(kLabel, i).setVisible(shown);
  if (!shown) return;
  const collect::HistoryLogPointers& p = session_->history.pointers[0];
  const auto range = [](const QDateTime& oldest, const QDateTime& newest) {
    // A log the device keeps no entries of (or whose pointer was not usable) shows no range.
    if (!oldest.isValid() || !newest.isValid()) return QString();
    const QString pattern = QStringLiteral("m/d/yyyy hh:nn");
    return rt::formatDateTime(oldest, pattern) + QStringLiteral("  -  ") + rt::formatDateTime(newest, pattern);
  };
  control<ui::Label>(kLabel, 5).setCaption(range(p.OldestPeriodicTime, p.NewestPeriodicTime));
  control<ui::Label>(kLabel, 6).setCaption(range(p.OldestDailyTime, p.NewestDailyTime));
}

// The period offered opens on the days the daily logs of the segments hold:
// from the oldest day of any of them to the newest, each at 00:00. A log the
// device never wrote (its stamps the unwritten mark) or whose pointers could
// not be read offers no day.
void frmCollectKivData::periodFromDailyLogs() {
  // Accepts a stamp only if it is valid, later than the start of 1970 and not the unwritten mark.
  // A single bad stamp would otherwise become the oldest or newest day of the whole period.
  const auto known = [](const QDateTime& t) {
    if (!t.isValid()) return false;
    const qint64 seconds = rt::secondsSince1970(t);
    return seconds > 0 && seconds != collect::kUnwrittenStamp;
  };
  QDateTime oldest, newest;
  // The oldest and newest days are sought separately across the segments. Logs covering May 3 to
  // 20 and May 1 to 18 give May 1 to 20.
  for (const collect::HistoryLogPointers& p : session_->history.pointers) {
    if (known(p.OldestDailyTime) && (!oldest.isValid() || p.OldestDailyTime < oldest)) oldest = p.OldestDailyTime;
    if (known(p.NewestDailyTime) && (!newest.isValid() || p.NewestDailyTime > newest)) newest = p.NewestDailyTime;
  }
  // With either end unknown, neither is changed and the pickers keep the period they had.
  if (!oldest.isValid() || !newest.isValid()) return;
  const auto set = [this](const char* datePicker, const char* timePicker, const QDateTime& day) {
    // The time of day is dropped on purpose: a newest entry of May 20 at 09:00 sets the end to May
    // 20 at 00:00.
    const QDateTime midnight = rt::naiveDateTime(day.date(), QTime(0, 0));
    control<ui::DatePicker>(QString::fromLatin1(datePicker)).setValue(midnight);
    control<ui::DatePicker>(QString::fromLatin1(timePicker)).setValue(midnight);
  };
  set("dtpStartDate", "dtpStartTime", oldest);
  set("dtpEndDate", "dtpEndTime", newest);
}

// Copies the session's meter tree into the visible one. A parent has to stand before its children
// in meterTree_.nodes, because a child is added under the key of a node that is already there.
void frmCollectKivData::BuildTree() {
  meterTree_ = session_->BuildMeterTree();
  ui::TreeView& t = tree();
  t.Nodes.Clear();
  t.setCheckboxes(meterTree_.checkBoxes);
  for (const collect::MeterNode& node : meterTree_.nodes) {
    // A negative parent marks a top node; any other value is an index into the same list.
    if (node.parent < 0) {
      t.Nodes.Add(QString(), ui::Relationship::Last, node.key, node.text);
    } else {
      const QString parent = meterTree_.nodes[static_cast<std::size_t>(node.parent)].key;
      t.Nodes.Add(parent, ui::Relationship::Child, node.key, node.text);
      t.Nodes(parent).setExpanded(true);
    }
  }
}

// --- the tree -------------------------------------------------------------------------

bool frmCollectKivData::AnyMeterChecked() const {
  const ui::TreeView& t = tree();
  // A tree without check boxes has nothing that can be selected, so Collect stays disabled for it.
  if (!t.Checkboxes()) return false;
  for (int i = 1; i <= t.Nodes.Count(); ++i)
    if (t.Nodes(i).Checked()) return true;
  return false;
}

// Works on a copy: the current ticks are read into a list parallel to meterTree_.nodes,
// collect::checkNode() applies the check rules to that list, and the result is written back to the
// tree. Ticking one node can therefore change others.
void frmCollectKivData::TreeView_NodeCheck(const QString& key, bool checked) {
  std::vector<bool> checks(meterTree_.nodes.size(), false);
  // Stays -1 when no entry has the key.
  int index = -1;
  for (std::size_t i = 0; i < meterTree_.nodes.size(); ++i) {
    const ui::Node n = tree().Nodes.find(meterTree_.nodes[i].key);
    checks[i] = n.isValid() && n.Checked();
    if (meterTree_.nodes[i].key == key) index = static_cast<int>(i);
  }
  collect::checkNode(meterTree_, index, checked, checks);
  for (std::size_t i = 0; i < meterTree_.nodes.size(); ++i)
    if (ui::Node n = tree().Nodes.find(meterTree_.nodes[i].key); n.isValid()) n.setChecked(checks[i]);
  UpdateCollectButton();
}

// Sets the nodes directly, without collect::checkNode(), as every node gets the same state.
void frmCollectKivData::CheckAllNodes(bool checked) {
  ui::TreeView& t = tree();
  if (t.Checkboxes())
    for (int i = 1; i <= t.Nodes.Count(); ++i) t.Nodes(i).setChecked(checked);
  UpdateCollectButton();
}

// --- the target file ------------------------------------------------------------------

void frmCollectKivData::UpdateCollectButton() {
  // The first test is the rule for gas. For liquid the next line replaces it, since no target file
  // is named in this window. The tests after that can only disable, so the busy test has the last
  // word.
  bool enabled = AnyMeterChecked() && !fileBox().Text().trimmed().isEmpty() && !efmFile_.isEmpty();
  if (mCollectKind == 2) enabled = AnyMeterChecked();
  // Appending needs a file to append to: one chosen with Browse or typed.
  if (mCollectKind == 1 && mAppend && mAppendFile.isEmpty()) enabled = false;
  if (mBusy()) enabled = false;
  cmdButton(kCollect).setEnabled(enabled);
}

// A failed dialog is reported here and gives an empty path, which BrowseForEfmFile() treats as
// nothing chosen.
QString frmCollectKivData::SelectEfmFile() {
  try {
    const QString filter = QStringLiteral("EFM Report File (*.efm)");
    if (mAppend) {
      // Opens at the append file chosen before, or in the initial folder when there is none.
      const QString start = mAppendFile.isEmpty() ? mInitialFolder : mAppendFile;
      return ui::interaction().openFileName(QString(), start, filter);
    }
    return ui::interaction().saveFileName(QString(), mInitialFolder, filter, QFileInfo(mNewFile).fileName(),
                                          QStringLiteral("efm"));
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":SelectEfmFile Error "), e, ui::Icon::Warning);
    return {};
  }
}

void frmCollectKivData::BrowseForEfmFile() {
  const QString f = SelectEfmFile();
  if (f.isEmpty()) return;
  showPath(fileBox(), f);
  // The path is stored twice: as the current target and, in the next statement, under its own
  // mode. Switching between new and append can then bring back each mode's path.
  efmFile_ = f;
  (mAppend ? mAppendFile : mNewFile) = f;
  // The save dialog asked before an existing file was chosen.
  if (!mAppend) replaceConfirmed_ = f;
  // The box now holds an accepted path, so leaving it must not examine the path again.
  mFileTyped = false;
  UpdateCollectButton();
}

void frmCollectKivData::TextBox_KeyPress() { mFileTyped = true; }

// Turns a typed path into the target once it passes the checks. The early returns leave mFileTyped
// set, so the same text is examined again the next time the box is left.
void frmCollectKivData::TextBox_Validate() {
  if (!mFileTyped) return;
  const QString typed = fileBox().Text().trimmed();
  if (typed.isEmpty()) {
    cmdButton(kCollect).setEnabled(false);
    return;
  }
  cmdButton(kCollect).setEnabled(false);
  const QFileInfo info(typed);
  if (!mAppend && info.exists()) {
    if (ui::askBeforeDestroying(typed + QStringLiteral("\r\nThis file already exists.\r\n\r\nReplace existing file?"),
                                ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Save As"), 2) != ui::Answer::Yes)
      return;
  }
  // Append needs an existing file; a folder or a name not in use is turned down without a message.
  if (mAppend && !info.isFile()) return;
  // The typed path becomes the target once it is confirmed.
  efmFile_ = info.absoluteFilePath();
  // Remembered so that startCollection() does not ask about the same file again. The absolute form
  // is stored, as that is what it compares with the target.
  if (!mAppend) replaceConfirmed_ = efmFile_;
  (mAppend ? mAppendFile : mNewFile) = efmFile_;
  mFileTyped = false;
  UpdateCollectButton();
}

// Takes a snapshot of the controls, so that later changes in the window do not reach a run already
// started. The range stays unset when all archived data is wanted.
collect::CollectChoice frmCollectKivData::choice() const {
  collect::CollectChoice c;
  c.append = mAppend;
  c.collectUserData = mCollectUserData;
  if (OptionButton(kSpecifyTimes).Value()) {
    const auto at = [this](const char* date, const char* time) {
      const QDate d = control<ui::DatePicker>(QString::fromLatin1(date)).Value().date();
      // Only the hour counts; minutes and seconds are set to zero, as the picker shows.
      const int hour = control<ui::DatePicker>(QString::fromLatin1(time)).Value().time().hour();
      return rt::naiveDateTime(d, QTime(hour, 0));
    };
    c.range = collect::HistoryRange{at("dtpStartDate", "dtpStartTime"), at("dtpEndDate", "dtpEndTime")};
  }
  const ui::TreeView& t = tree();
  for (int i = 1; i <= t.Nodes.Count(); ++i)
    if (t.Nodes(i).Checked()) c.checkedKeys.insert(t.Nodes(i).Key());
  return c;
}

// --- the buttons and options -------------------------------------------------------------

void frmCollectKivData::OptionButton_Click(int index) {
  if (mBusy()) return;
  switch (index) {
    case kSaveNew:
      mAppend = false;
      efmFile_ = mNewFile;
      showPath(fileBox(), efmFile_);
      break;
    case kAppend:
      mAppend = true;
      efmFile_ = mAppendFile;
      showPath(fileBox(), efmFile_);
      break;
    case kSpecifyTimes:
    case kAllArchived:
      enablePeriod(index == kSpecifyTimes);
      break;
    case kGasKind:
    case kLiquidKind:
      mCollectKind = index == kGasKind ? 1 : 2;
      // The other kind is disabled while the setup runs, so that it cannot be chosen halfway
      // through. Afterwards gas becomes available again after a switch to liquid, but liquid after
      // a switch to gas only if it is visible.
      OptionButton(index == kGasKind ? kLiquidKind : kGasKind).setEnabled(false);
      SetupCollectKind();
      OptionButton(index == kGasKind ? kLiquidKind : kGasKind).setEnabled(index == kLiquidKind || OptionButton(kLiquidKind).Visible());
      break;
    case kUserDataYes:
      mCollectUserData = true;
      break;
    case kUserDataNo:
      mCollectUserData = false;
      break;
    default:
      break;
  }
  UpdateCollectButton();
}

void frmCollectKivData::CheckBoxConvert_Click() {
  control(QStringLiteral("Frame3")).setVisible(control<ui::CheckBox>(QStringLiteral("CheckBoxConvert")).Value() != 0);
  // SetupCollectKind() enables the conversion options by their visibility alone, so for this
  // device type the first one is disabled again on each click of the box.
  if (mParentView && devfamily::isMarlix237(mParentView->KivType())) OptionButton(0).setEnabled(false);
}

// The Close button doubles as Cancel. While something runs it only asks that work to stop and the
// window stays open; it unloads the form only when nothing is busy.
void frmCollectKivData::cmdButton_Click(int index) {
  switch (index) {
    case kCollect:
      if (mBusy()) return;
      if (mCollectKind == 2)
        collectCfxFiles();
      else
        startCollection();
      return;
    case kClose:
      if (cfxBusy_) {
        // The CFX collection reads this flag through its cancelRequested callback.
        mCancelRequested = true;
        app::linkState().setCancelCollection(true);
        return;
      }
      if (mBusy()) {
        if (session_) session_->op.cancel();
        app::linkState().setCancelCollection(true);
        // A collection that has not had its turn yet is stopped by cancelling the wait itself,
        // after which the Collect button is worked out anew.
        if (turn_.waiting()) {
          turn_.cancel();
          UpdateCollectButton();
        }
        return;
      }
      Unload();
      return;
    case kBrowse:
      if (!mBusy()) BrowseForEfmFile();
      return;
    case kSelectAll:
    case kDeselectAll:
      if (!mBusy()) CheckAllNodes(index == kSelectAll);
      return;
    default:
      return;
  }
}

void frmCollectKivData::startCollection() {
  // Copied so that the run and the conversion after it use the same path, whatever becomes of
  // efmFile_ in the meantime.
  const QString file = efmFile_;
  if (file.isEmpty() || !AnyMeterChecked()) return;
  // A new file of a name in use replaces that file only once confirmed.
  if (!mAppend && QFileInfo::exists(file) && file != replaceConfirmed_ &&
      ui::askBeforeDestroying(file + QStringLiteral(" already exists.\r\nDo you want to replace it?"),
                              ui::Buttons::YesNo, ui::Icon::Warning, QStringLiteral("Save As"), 2) != ui::Answer::Yes)
    return;
  if (!mAppend) replaceConfirmed_ = file;
  const collect::CollectChoice chosen = choice();
  ui::FormRef<frmCollectKivData> self(this);
  // The run holds its own share of the session, because formUnload() drops the form's.
  const std::shared_ptr<collect::CollectSession> session = session_;
  cmdButton(kCollect).setEnabled(false);
  cmdButton(kBrowse).setEnabled(false);
  cmdButton(kClose).setCaption(QStringLiteral("Cancel"));
  // Both outcomes end here, so the buttons return to their idle state whether the collection ran
  // or not. It does nothing when the form is gone.
  const auto finish = [self](bool result) {
    if (!self) return;
    self->lastResult_ = result;
    self->cmdButton(kBrowse).setEnabled(true);
    self->cmdButton(kClose).setCaption(QStringLiteral("Close"));
    self->UpdateCollectButton();
  };
  // The first callback carries out the collection when its turn comes; the second reports a
  // failure without having collected anything.
  turn_.whenFree(
      [self, session, file, chosen, finish] {
        // The form may have been closed during this call, which is why self is tested again before
        // the conversion is opened.
        const bool result = session->CollectKivData(file, chosen);
        finish(result);
        // A completed collection goes on to its conversion when asked for.
        if (result && self && self->control<ui::CheckBox>(QStringLiteral("CheckBoxConvert")).Value() != 0) {
          WindowOpenRequest r;
          r.view = self->mParentView;
          r.file = file;
          // Stays 0 when none of the three options is set.
          int conversion = 0;
          for (int i : {0, 1, 2})
            if (self->OptionButton(i).Value()) conversion = i;
          r.args = {self->mParentView ? int(self->mParentView->KivType()) : 0, conversion};
          programRegistry().openWindow(win::frmConvertEfmFile, r);
        }
      },
      [self, finish] {
        if (self) self->setStatus(QStringLiteral("Collect Device Data - FAILED."), collect::kFailedColour);
        finish(false);
      });
}

// --- the liquid CFX collection -------------------------------------------------------------

std::shared_ptr<collect::CfxCollection> frmCollectKivData::makeCfxCollection() {
  // Builds the collection with callbacks in place of the form itself. Each callback that uses the
  // form tests the reference first, so a collection that outlasts the window touches nothing of
  // it.
  ui::FormRef<frmCollectKivData> self(this);
  collect::CfxHost host;
  host.setStatus = [self](const QString& text) {
    if (self) self->setStatus(text, QColor());
  };
  host.status = [self] { return self ? self->statusText() : QString(); };
  // Gives false for a closed form; that case is told by stillOpen instead.
  host.cancelRequested = [self] { return self && self->mCancelRequested; };
  host.clearCancel = [self] {
    if (self) self->mCancelRequested = false;
  };
  host.enableCancel = [self](bool on) {
    if (self) self->cmdButton(kClose).setEnabled(on);
  };
  host.selectMeter = [self](int n) {
    if (!self) return;
    // Meter numbers count from 1 and the node keys from 0: meter 3 is looked up as "mtr2". A key
    // that is not found leaves the selection as it is.
    if (ui::Node node = self->tree().Nodes.find(QStringLiteral("mtr") + QString::number(n - 1)); node.isValid())
      node.setSelected(true);
  };
  host.stillOpen = [self] { return self && !self->m_AskedToClose; };
  host.chooseFile = [](const QString& kind, const QString& proposed) {
    qint16 type = 0;
    return programRegistry().selectSaveAsFile(kind, type, proposed);
  };
  auto cfx = std::make_shared<collect::CfxCollection>(mParentView, std::move(host));
  cfx->readOnly = mReadOnly;
  // Without chosen times the collection's range is left as it was constructed.
  if (OptionButton(kSpecifyTimes).Value()) {
    const collect::CollectChoice c = choice();
    if (c.range) cfx->range = std::make_pair(c.range->start, c.range->end);
  }
  return cfx;
}

bool frmCollectKivData::GenerateCfxFile(qint16& meter) {
  // The earlier state is put back at the end instead of false, so that a call made during a CFX
  // run does not mark the window idle too soon.
  const bool held = cfxBusy_;
  cfxBusy_ = true;
  ui::FormRef<frmCollectKivData> self(this);
  const bool result = makeCfxCollection()->GenerateCfxFile(meter);
  if (self) cfxBusy_ = held;
  return result;
}

void frmCollectKivData::collectCfxFiles() {
  std::vector<qint16> meters;
  const ui::TreeView& t = tree();
  // Relies on the flat tree that SetupCollectKind() builds for liquid, where a node's position is
  // its meter number.
  for (int i = 1; i <= t.Nodes.Count(); ++i)
    if (t.Nodes(i).Checked()) meters.push_back(static_cast<qint16>(i));
  if (meters.empty()) return;
  ui::FormRef<frmCollectKivData> self(this);
  // Set before the collection starts, so that a click handled during the run finds the window busy
  // and the Close button acts as Cancel.
  cfxBusy_ = true;
  // Both cancel marks are cleared first; one left from an earlier run would stop this one at once.
  app::linkState().setCancelCollection(false);
  mCancelRequested = false;
  cmdButton(kCollect).setEnabled(false);
  cmdButton(kClose).setCaption(QStringLiteral("Cancel"));
  const bool result = makeCfxCollection()->CollectCfxFiles(meters);
  // With the form gone no member may be touched, so nothing is reset here.
  if (!self) return;
  lastResult_ = result;
  // Has to be cleared before UpdateCollectButton(), which keeps Collect disabled while mBusy() is
  // true.
  cfxBusy_ = false;
  mCancelRequested = false;
  app::linkState().setCancelCollection(false);
  cmdButton(kClose).setCaption(QStringLiteral("Close"));
  // The collection may have disabled this button through enableCancel, so it is enabled again
  // whatever the result.
  cmdButton(kClose).setEnabled(true);
  UpdateCollectButton();
}

// Refuses a close from the window's own menu during a run, on top of whatever the base class
// decided. Other ways of closing are held back by formUnload().
void frmCollectKivData::formQueryUnload(bool& cancel, int mode) {
  ui::Form::formQueryUnload(cancel, mode);
  if (mBusy() && mode == ui::kFormControlMenu) cancel = true;
}

// Refuses to unload during a run, whatever asked for it. Otherwise it stores the settings while
// the controls can still be read, then lets go of the session and the view.
void frmCollectKivData::formUnload(bool& cancel) {
  if (mBusy()) {
    cancel = true;
    return;
  }
  app::saveSetting(kSection, QStringLiteral("Option"),
                   OptionButton(kSaveNew).Value() ? QStringLiteral("New") : QStringLiteral("Append"));
  ui::rememberFileDialogChoice(kEfmKind, fileBox().Text());
  session_.reset();
  mParentView.reset();
  // Clears a cancel request left over from this window, so that it does not carry over to a later
  // collection.
  app::linkState().setCancelCollection(false);
}

// --- the screen slot ----------------------------------------------------------------------

QString CollectKivDataScreen::formName() const { return win::frmCollectKivData.toString(); }

// Uses the form again if it still exists and creates one otherwise. The view has to be handed over
// before the form's ShowTheForm(), which fails without it.
void CollectKivDataScreen::ShowTheForm(qint16 iPointNumber, qint16 Mode, std::optional<qint16> /*tab*/) {
  frmCollectKivData* form = form_.get();
  if (!form) {
    form = new frmCollectKivData();
    form_ = form;
  }
  form->mParentView = mParentView;
  form->mReadOnly = mReadOnly;
  // Registered before the form opens, so that the view's tree window can ask it to close even
  // while the first reads are running.
  viewWindow_ = std::make_shared<CollectViewWindow>(form, mParentView);
  registerViewWindow(viewWindow_);
  form->ShowTheForm(iPointNumber, Mode);
}
