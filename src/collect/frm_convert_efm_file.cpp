// The EFM conversion window.
#include "collect/frm_convert_efm_file.h"
#include "formkit/control_arrays.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QListWidget>

#include "app/clock.h"
#include "app/program_files.h"
#include "app/settings.h"
#include "collect/efm_conversion.h"
#include "collect/efm_converter.h"
#include "collect/frm_dialog.h"
#include "dictionary/device_families.h"
#include "runtime/error.h"
#include "ui/form_growth.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "collect/window_ids.h"
#include "runtime/line_break.h"

namespace {

const QString& kButton = controlarray::kCommandButton;
const QString& kOption = controlarray::kOptionButton;
const QString kLongCaption = QStringLiteral("Kiv613/618/654, MX233,234,237,452,523/524");
const QString kNoConverter = QStringLiteral("No EFM file converter is installed: there is nothing to convert with.");

// Only the current row is dropped: NoUpdate leaves the selected rows as they are.
// EfmFileList1_Click depends on this, since it selects every meter and then calls here to remove
// the focus row and scroll back to the top.
void clearSelection(ui::ListBox& list) {
  list.listWidget()->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
  list.listWidget()->scrollToTop();
}

// Opens the EFM file at `path` in `converter`: whether it is valid for the
// conversion, and its meters in `meters`.
bool openEfmFile(EfmConverter& converter, const QString& path, QStringList& meters) {
  // The name has to be set before the open, which takes no path itself. `valid` starts false, so a
  // component that leaves it untouched counts as having refused the file.
  converter.setEfmFileName(path);
  bool valid = false;
  converter.EfmFileOpen(meters, valid);
  return valid;
}

// Why the component refused or failed a file: its error, when it gave one.
QString reasonOf(const EfmConverter& converter) {
  // Error number 0 means that the component gave no error. The empty text then lets callers leave
  // out the reason altogether instead of printing "Error 0".
  if (converter.lastErrorNumber() == 0) return {};
  return QStringLiteral("Error ") + QString::number(converter.lastErrorNumber()) + QStringLiteral(": ") +
         converter.lastErrorText();
}
// The same reason as a suffix for a log line, with its leading space and brackets, or nothing at
// all. Callers can append it without testing it first.
QString becauseOf(const EfmConverter& converter) {
  const QString reason = reasonOf(converter);
  return reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')');
}

// A refusal that says the file is none the converters read: not named as an
// EFM file (1001, 1002), or no database of the collection's tables (the
// database's error, 3000 and its code: 1 a table missing, 11 a damaged
// file, 26 not a database at all). Its words, or "" for another refusal.
QString notAnEfmFile(const QString& file, int errorNumber) {
  // The database's own code is added to this base, so error 3026 is code 26, "not a database at
  // all".
  constexpr int kDatabaseError = 3000;
  const bool notNamed = errorNumber == 1001 || errorNumber == 1002;
  const bool notCollected = errorNumber == kDatabaseError + 1 || errorNumber == kDatabaseError + 11 ||
                            errorNumber == kDatabaseError + 26;
  // Any other number gives an empty text, and convertForScript then falls back to the component's
  // own reason.
  if (!notNamed && !notCollected) return {};
  // The name is judged before the content, and the size before the database code. An empty file is
  // therefore called empty whichever of the three database codes it caused, and "damaged" is left
  // for codes 11 and 26 on a file that has content.
  const QFileInfo info(file);
  QString why;
  if (notNamed)
    why = QStringLiteral("its name does not end in \".efm\"");
  else if (info.size() == 0)
    why = QStringLiteral("it is empty");
  else if (errorNumber == kDatabaseError + 1)
    why = QStringLiteral("it holds no collected alarms and events");
  else
    why = QStringLiteral("it is damaged or a file of another kind");
  return info.fileName() + QStringLiteral(" is not an EFM file the program can convert: ") + why +
         QStringLiteral(". Choose a file that KIV > Collect Data saved.");
}

// The log line of a file that failed.
QString failedLine(const EfmConverter& converter, const QString& name) {
  return QStringLiteral("FAILED: ") + name + becauseOf(converter);
}

// The folder of the program's databases, where the components find kiv.mdb,
// db960.mdb and their own lookup databases.
QString databaseFolder() {
  // With no kiv.mdb path known, the program's own folder stands in, so the components are given a
  // folder in either case.
  const QString kiv = app::files().kivDbFile();
  return kiv.isEmpty() ? app::programFolder() : QFileInfo(kiv).absolutePath();
}

}  // namespace

// The window as the components' host: their boxes and dialogs are the
// program's, their progress goes to the status line.
class frmConvertEfmFile::Host final : public EfmConverterHost {
 public:
  // Holds the window by reference. The window creates the host in openComponents and hands the
  // components a plain pointer to it, so the host has to live as long as they may call it.
  explicit Host(frmConvertEfmFile& window) : window_(window) {}
  Answer messageBox(const QString& text, Buttons buttons, Icon icon) override {
    // The component's enums are translated one by one, because the two sets of values are separate
    // types. A button set not named here becomes a plain OK box, and an unknown icon becomes none.
    const ui::Buttons b = buttons == Buttons::OKCancel      ? ui::Buttons::OKCancel
                          : buttons == Buttons::RetryCancel ? ui::Buttons::RetryCancel
                                                            : ui::Buttons::OK;
    const ui::Icon i = icon == Icon::Critical      ? ui::Icon::Critical
                       : icon == Icon::Exclamation ? ui::Icon::Warning
                       : icon == Icon::Information ? ui::Icon::Information
                       : icon == Icon::Question    ? ui::Icon::Question
                                                   : ui::Icon::None;
    // "Overwrite existing file?" replaces a file: nobody present means Cancel.
    const ui::Answer a = buttons == Buttons::OKCancel ? ui::askBeforeDestroying(text, b, i) : ui::msgBox(text, b, i);
    // Anything other than Retry or OK comes back as Cancel, so a component has just three answers
    // to handle.
    if (a == ui::Answer::Retry) return Answer::Retry;
    return a == ui::Answer::OK ? Answer::OK : Answer::Cancel;
  }
  QString openFileName(const QString& folder, const QString& filter) override {
    return ui::interaction().openFileName(QStringLiteral("Open"), folder, filter);
  }
  QString saveFileName(const QString& folder, const QString& filter) override {
    return ui::interaction().saveFileName(QStringLiteral("Save As"), folder, filter, QString(), QString());
  }
  void progress(int percent) override {
    window_.setStatus(QStringLiteral("Converting: ") + QString::number(percent) + QStringLiteral(" %"));
  }
  // Lets the window handle clicks while a component is at work. A Cancel click that arrives this
  // way during a run only sets cancelRequested_, because busy_ is up in cmdButton_Click.
  void processEvents() override { app::doEvents(); }

 private:
  frmConvertEfmFile& window_;
};

namespace {

}  // namespace

// The order matters. The growth rules and the events look up controls by name, so the controls are
// built first, and openComponents comes last because it runs OptionButton_Click, which shows and
// hides the finished frames.
frmConvertEfmFile::frmConvertEfmFile() : ui::Form(win::frmConvertEfmFile.toString()) {
  setCaption(QStringLiteral("Convert EFM File"));
  buildFileAndMeterLists();
  buildPrefixAndFolder();
  buildConversionChoices();
  buildLogAndButtons();
  followTheWindow();
  connectEvents();
  openComponents();
}

// A read-only folder box and its "..." button.
void frmConvertEfmFile::addFolderRow(int box, int button) {
  // The box is locked, so its text comes from code alone. That is why the rest of the window can
  // read an empty box as "nothing chosen yet".
  beginRow();
  addTextBox(controlarray::kTextBox, box).setLocked(true);
  TextBox(box).widget()->setMinimumWidth(300);
  addCommandButton(kButton, button, QStringLiteral("..."));
  end();
}

// The EFM files to convert (the list and its working copy) and their meter runs.
void frmConvertEfmFile::buildFileAndMeterLists() {
  beginRow();
  beginFrame(controlarray::kFrame, 0, QStringLiteral("Select Efm File(s) to Convert"));
  addFolderRow(0, kBrowseFiles);
  ui::ListBox& files1 = addListBox(QStringLiteral("EfmFileList1"));
  files1.listWidget()->setMinimumHeight(120);
  ui::ListBox& files2 = addListBox(QStringLiteral("EfmFileList2"));
  files2.listWidget()->setSelectionMode(QAbstractItemView::MultiSelection);
  files2.listWidget()->setMinimumHeight(120);
  files2.setVisible(false);
  // The working copy takes the place of the list it copies.
  if (auto* grid = qobject_cast<QGridLayout*>(files1.widget()->parentWidget()->layout())) {
    // Both calls write the same column and span variables, and the second overwrites the first.
    // Only oldRow is kept from the working copy's old place; the rest describes the cell of the
    // list it will share.
    int row = 0, column = 0, rows = 0, columns = 0, oldRow = 0;
    grid->getItemPosition(grid->indexOf(files2.widget()), &oldRow, &column, &rows, &columns);
    grid->getItemPosition(grid->indexOf(files1.widget()), &row, &column, &rows, &columns);
    grid->removeWidget(files2.widget());
    grid->addWidget(files2.widget(), row, column, rows, columns);
    // The row the working copy has left must not keep a stretch, or it would take window height
    // with nothing in it.
    grid->setRowStretch(oldRow, 0);
  }
  end();
  beginFrame(controlarray::kFrame, 1, QStringLiteral("Select Meter Run(s) to Convert"));
  ui::ListBox& meters = addListBox(QStringLiteral("MeterList"));
  meters.listWidget()->setSelectionMode(QAbstractItemView::MultiSelection);
  meters.listWidget()->setMinimumHeight(120);
  addLabel(controlarray::kLabel, 0, QStringLiteral("All Meter Runs are selected for conversion."));
  addLabel(controlarray::kLabel, 1,
           QStringLiteral("Each converted file will use the selected prefix and Meter Tag ID for it's name."));
  addLabel(controlarray::kLabel, 2, QStringLiteral("Note: To convert individual Meter Runs, select a single EFM file."));
  beginRow(true);
  // Hidden until exactly one EFM file is listed, the one case in which single meter runs can be
  // picked.
  addCommandButton(kButton, kSelectAll, QStringLiteral("Select &All")).setVisible(false);
  addCommandButton(kButton, kDeselectAll, QStringLiteral("&Deselect All")).setVisible(false);
  end();
  end();
  end();
}

// The converted files' name prefix and their folder.
void frmConvertEfmFile::buildPrefixAndFolder() {
  beginRow();
  beginFrame(controlarray::kFrame, 2, QStringLiteral("Converted File Name Prefix"));
  // These two boxes are read by StartConversion_CFX_ROZO when it builds the name prefix. The
  // .AGA/.DET run names its output after the EFM file, so the frame is hidden for it. The doubled
  // ampersand shows as one.
  addCheckBox(controlarray::kCheckBox, 0, {}, QStringLiteral("Use Station Address && Group"));
  addCheckBox(controlarray::kCheckBox, 1, {}, QStringLiteral("Use EFM File Collection Date && Time"));
  end();
  beginFrame(controlarray::kFrame, 3, QStringLiteral("Select Folder for Converted File(s)"));
  addFolderRow(1, kBrowseFolder);
  end();
  end();
}

// The conversion, the device type, the CFX version and the period.
void frmConvertEfmFile::buildConversionChoices() {
  beginRow();
  beginFrame(controlarray::kFrame, 4, QStringLiteral("&Convert To"));
  addOptionButton(kOption, kRozo, {}, QStringLiteral("ROZO"));
  addOptionButton(kOption, kFlowCal, {}, QStringLiteral("Flow-Cal"));
  addOptionButton(kOption, kAgaDet, {}, QStringLiteral(".AGA/.DET"));
  end();
  beginFrame(controlarray::kFrame, 5, QStringLiteral("&Device Type"));
  // The first device type is set before any handler is connected, so this choice cannot run
  // OptionButton_Click and clear lists while the window is still being built.
  addOptionButton(kOption, kKiv960, {}, QStringLiteral("Kiv960/960L")).setValue(true);
  addOptionButton(kOption, kOlderDevices, {}, kLongCaption);
  end();
  beginFrame(controlarray::kFrame, 6, QStringLiteral("CFX Version"));
  addOptionButton(kOption, kCfx5, {}, QStringLiteral("5"));
  addOptionButton(kOption, kCfx8, {}, QStringLiteral("8"));
  end();
  beginFrame(controlarray::kFrame, 7, QStringLiteral("Period"));
  addDatePicker(QStringLiteral("DTPicker"), 0, {}, QStringLiteral("&Start Date :")).setCustomFormat(QStringLiteral("M/dd/yyyy"));
  addDatePicker(QStringLiteral("DTPicker"), 1, {}, QStringLiteral("&End Date :")).setCustomFormat(QStringLiteral("M/dd/yyyy"));
  end();
  end();
}

void frmConvertEfmFile::buildLogAndButtons() {
  // A row of its own, as wide as the rows above it.
  beginRow();
  beginFrame(controlarray::kFrame, 8, QStringLiteral("Log"));
  ui::RichTextBox& logBox = addRichTextBox(QStringLiteral("RichTextBox1"));
  logBox.setLocked(true);
  logBox.widget()->setMinimumHeight(110);
  logBox.widget()->setMinimumWidth(720);
  end();
  end();
  ui::Label& status = addLabel(QStringLiteral("lblStatus"));
  status.label()->setMinimumHeight(22);
  beginRow(true);
  // Disabled until UpdateStartButton finds files, a target folder, a converter and, where needed,
  // a selected meter.
  addCommandButton(kButton, kStart, QStringLiteral("Start Conversion")).setEnabled(false);
  addCommandButton(kButton, kCancel, QStringLiteral("Cancel"));
  end();
}

// The lists and the log take the window's extra room, the folder boxes its
// extra width; the choices keep their size.
void frmConvertEfmFile::followTheWindow() {
  // Both file lists are registered although one is shown at a time, so the working copy has the
  // right size when a run swaps it in.
  for (const char* list : {"EfmFileList1", "EfmFileList2", "MeterList"})
    ui::growWithWindow(*this, control<ui::ListBox>(QString::fromLatin1(list)));
  ui::growWithWindow(*this, control<ui::RichTextBox>(QStringLiteral("RichTextBox1")));
  for (int box : {0, 1}) ui::widenWithWindow(*this, TextBox(box));
}

void frmConvertEfmFile::connectEvents() {
  ui::ListBox& files1 = control<ui::ListBox>(QStringLiteral("EfmFileList1"));
  ui::ListBox& meters = control<ui::ListBox>(QStringLiteral("MeterList"));
  for (int i : {kStart, kCancel, kSelectAll, kDeselectAll, kBrowseFiles, kBrowseFolder})
    cmdButton(i).Click = [this, i] { cmdButton_Click(i); };
  // Runs over the indices from kRozo to kCfx8, so every number in that range must have an option
  // button; a new option placed inside it is connected without further change.
  for (int i = kRozo; i <= kCfx8; ++i) OptionButton(i).Click = [this, i] { OptionButton_Click(i); };
  files1.Click = [this] { EfmFileList1_Click(); };
  meters.Click = [this] { MeterList_Click(); };
  // Catches selection changes that do not arrive as a click, such as those made by keyboard or by
  // code. The list widget is also the context object, so the connection ends with it. A run
  // changes the selection itself, hence the test of converting_.
  QObject::connect(meters.listWidget(), &QListWidget::itemSelectionChanged, meters.listWidget(), [this] {
    if (!converting_) UpdateStartButton();
  });
}

// Opening: one instance of each component whose plug-in loads, and the first choices.
void frmConvertEfmFile::openComponents() {
  // The host must exist before the loop, as each component that loads is given a pointer to it at
  // once.
  host_ = std::make_unique<Host>(*this);
  // components_[i] belongs to efmconv::components()[i], and SetFilter relies on that pairing. An
  // entry stays null when its component could not be created, so each use has to test it.
  for (int i = 0; i < efmconv::kComponentCount; ++i) {
    components_[i] = efmconv::createComponent(efmconv::components()[i]);
    if (components_[i]) components_[i]->setHost(host_.get());
  }
  // A plug-in that is there but does not load says why: its option stays hidden.
  for (const QString& failure : efmconv::loadFailures()) log(failure);
  // One loaded component of a type is enough to offer the conversion. For Flow-Cal, which is
  // looked up by CFX version, the chosen version may still have none; filter_ is then null and
  // Start stays disabled.
  const auto loaded = [this](efmconv::ConversionType type) {
    for (int i = 0; i < efmconv::kComponentCount; ++i)
      if (efmconv::components()[i].type == type && components_[i]) return true;
    return false;
  };
  OptionButton(kRozo).setVisible(loaded(efmconv::kRozo));
  OptionButton(kFlowCal).setVisible(loaded(efmconv::kFlowCal));
  OptionButton(kAgaDet).setVisible(loaded(efmconv::kAgaDet));
  OptionButton(kCfx5).setValue(true);
  // The handler is called directly after the value is set, here and wherever code chooses an
  // option, so that captions, frames and filter_ follow the new choice.
  OptionButton_Click(kCfx5);
  // The period: the 35 days up to today.
  const QDate today = QDate::currentDate();
  // With today 30 June the period runs from 26 May to 30 June. Only the date part is passed on to
  // the converter.
  DTPicker(0).setValue(QDateTime(today.addDays(-35), QTime(0, 0)));
  DTPicker(1).setValue(QDateTime(today, QTime(0, 0)));
  // The first choice is a conversion that is there; Flow-Cal when it is.
  int initial = -1;
  // The order of this list is the order of preference, and the test of `initial` keeps the first
  // visible one. With ROZO and .AGA/.DET loaded but no Flow-Cal, ROZO is chosen.
  for (int t : {kFlowCal, kRozo, kAgaDet})
    if (initial < 0 && OptionButton(t).Visible()) initial = t;
  if (initial >= 0) {
    OptionButton(initial).setValue(true);
    OptionButton_Click(initial);
  } else {
    // Nothing can be converted: no file is chosen and no CFX version offered.
    setStatus(kNoConverter);
    log(kNoConverter);
    cmdButton(kBrowseFiles).setEnabled(false);
    // Frames 4 and 6 hold the conversion and the CFX version, the two choices that mean nothing
    // without a converter.
    for (int frame : {4, 6}) control(controlarray::kFrame, frame).setVisible(false);
  }
  SetFilter();
  showMeterListByFileCount();
}

frmConvertEfmFile::~frmConvertEfmFile() = default;

// --- small helpers ---------------------------------------------------------------------

QString frmConvertEfmFile::logText() const { return control<ui::RichTextBox>(QStringLiteral("RichTextBox1")).Text(); }
QString frmConvertEfmFile::statusText() const { return control<ui::Label>(QStringLiteral("lblStatus")).Caption(); }
void frmConvertEfmFile::setStatus(const QString& text) { control<ui::Label>(QStringLiteral("lblStatus")).setCaption(text); }

// Moving the insertion point to the end first makes setSelText append. Without it the line would
// land wherever the user last clicked in the log.
void frmConvertEfmFile::log(const QString& line) {
  ui::RichTextBox& box = control<ui::RichTextBox>(QStringLiteral("RichTextBox1"));
  box.setSelStart(box.Text().size());
  box.setSelText(line + QStringLiteral("\n"));
}

// Normally a folder. Between the call from a script or a collection and ChooseEfmFiles it holds
// the full path of one file, which ChooseEfmFiles splits and replaces with the folder.
QString frmConvertEfmFile::sourceFolder() const { return TextBox(0).Text(); }
QString frmConvertEfmFile::filePath(const QString& folder, const QString& name) const {
  return QDir(folder).filePath(name);
}

// A name is listed once while its reasons add up. If two meters of a file fail, the final message
// shows the file on one line with both reasons joined by "; ". An empty reason still marks the
// file as failed.
void frmConvertEfmFile::fileFailed(const QString& name, const QString& reason) {
  if (!failedFiles_.contains(name)) failedFiles_ << name;
  if (!reason.isEmpty()) failureReasons_[name] << reason;
}

// The three labels take the meter list's place and say that all runs will be converted, so they
// are shown exactly when the list is not.
void frmConvertEfmFile::setMeterListShown(bool shown) {
  MeterList().setVisible(shown);
  cmdButton(kSelectAll).setVisible(shown && EfmFileList1().ListCount() == 1);
  cmdButton(kDeselectAll).setVisible(shown && EfmFileList1().ListCount() == 1);
  for (int i = 0; i < 3; ++i) control(controlarray::kLabel, i).setVisible(!shown);
}

// No file gives an empty meter list without buttons, one file gives the list with both buttons,
// and two or more give the labels instead, since single meters cannot be picked across files.
void frmConvertEfmFile::showMeterListByFileCount() {
  const int n = EfmFileList1().ListCount();
  MeterList().setVisible(n <= 1);
  cmdButton(kSelectAll).setVisible(n == 1);
  cmdButton(kDeselectAll).setVisible(n == 1);
  for (int i = 0; i < 3; ++i) control(controlarray::kLabel, i).setVisible(n > 1);
}

// Another device type starts the choice again: the files chosen are of the
// other series and go, and both folders with them.
void frmConvertEfmFile::clearLists() {
  EfmFileList1().Clear();
  EfmFileList2().Clear();
  MeterList().Clear();
  // A finished run leaves its working copy on show; this puts the choosing list back in its place.
  EfmFileList2().setVisible(false);
  EfmFileList1().setVisible(true);
  TextBox(0).setText(QString());
  TextBox(1).setText(QString());
  cmdButton(kStart).setEnabled(false);
}

// Another conversion: the files and folders chosen stay. After a run, whose
// source box is empty until files are chosen again, the run's list goes
// with it, so that no list stands beside an empty source box.
void frmConvertEfmFile::dropTheRunsList() {
  // The working copy is visible only from the start of a run until files are chosen again. A
  // filled source box means there is still a choice to keep, and during a run the list is in use.
  if (converting_ || !EfmFileList2().Visible() || !sourceFolder().isEmpty()) return;
  EfmFileList2().Clear();
  EfmFileList2().setVisible(false);
  EfmFileList1().Clear();
  EfmFileList1().setVisible(true);
  MeterList().Clear();
}

// --- options -----------------------------------------------------------------------------

void frmConvertEfmFile::SetFilter() {
  try {
    // Both are reset first, so that a conversion without a loaded component leaves null and -1,
    // not the previous choice. Callers take a null filter_ to mean that nothing can be opened or
    // started.
    filter_ = nullptr;
    filterType_ = -1;
    // Finds the component by address, so componentOf has to return an entry of
    // efmconv::components() itself and not a copy. A null result skips the loop and leaves filter_
    // null. filter_ does not own the component; components_ does.
    const auto pick = [this](efmconv::ConversionType type, int version) {
      const efmconv::Component* c = efmconv::componentOf(type, version);
      for (int i = 0; c && i < efmconv::kComponentCount; ++i)
        if (&efmconv::components()[i] == c) filter_ = components_[i].get();
      filterType_ = filter_ ? type : -1;
    };
    if (OptionButton(kRozo).Value())
      pick(efmconv::kRozo, 0);
    else if (OptionButton(kFlowCal).Value())
      pick(efmconv::kFlowCal, OptionButton(kCfx5).Value() ? 5 : 8);
    else if (OptionButton(kAgaDet).Value())
      pick(efmconv::kAgaDet, 0);
    // The folder goes to the component as soon as it is chosen, ahead of any file opened with it.
    if (filter_) filter_->setAppPath(databaseFolder());
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":SetFilter Error "), e, ui::Icon::Warning);
  }
}

void frmConvertEfmFile::OptionButton_Click(int index) {
  // Frames 1, 7 and 2 are the meter runs, the period and the name prefix. The .AGA/.DET run uses
  // none of them, as it converts each file whole and keeps the file's name.
  const auto meterFrames = [this](bool shown) {
    for (int frame : {1, 7, 2}) control(controlarray::kFrame, frame).setVisible(shown);
  };
  const auto cfxFrame = [this](bool shown) { control(controlarray::kFrame, 6).setVisible(shown); };
  // The outcome of the last run is not that of another conversion or
  // device type: the status line starts again (that nothing can convert stays).
  if (!converting_ && index >= kRozo && index <= kOlderDevices && statusText() != kNoConverter) setStatus(QString());
  switch (index) {
    case kRozo:
      // The filter is changed before the lists are arranged. Files already chosen stay listed, and
      // the run opens each of them again with the new converter.
      SetFilter();
      dropTheRunsList();
      meterFrames(true);
      showMeterListByFileCount();
      cfxFrame(false);
      OptionButton(kOlderDevices).setCaption(kLongCaption);
      break;
    case kFlowCal:
      SetFilter();
      dropTheRunsList();
      meterFrames(true);
      showMeterListByFileCount();
      cfxFrame(true);
      // The second device type covers other devices under CFX 8, so its caption follows the
      // version chosen earlier, even when the user comes back from another conversion.
      OptionButton(kOlderDevices).setCaption(OptionButton(kCfx8).Value() ? QStringLiteral("VU237") : kLongCaption);
      break;
    case kAgaDet:
      SetFilter();
      dropTheRunsList();
      meterFrames(false);
      cfxFrame(false);
      OptionButton(kOlderDevices).setCaption(kLongCaption);
      break;
    // All three conversions are open to this device type, which undoes the ROZO lock set by the
    // other one.
    case kKiv960:
      for (int i : {kRozo, kFlowCal, kAgaDet}) OptionButton(i).setEnabled(true);
      clearLists();
      break;
    case kOlderDevices:
      OptionButton(kRozo).setEnabled(false);
      OptionButton(kFlowCal).setEnabled(true);
      OptionButton(kAgaDet).setEnabled(true);
      // ROZO is not offered for these devices, so a ROZO choice moves to .AGA/.DET through that
      // option's own handler, and the filter and frames change with it. The nested call takes the
      // kAgaDet case and goes no deeper.
      if (OptionButton(kRozo).Value()) {
        OptionButton(kAgaDet).setValue(true);
        OptionButton_Click(kAgaDet);
      }
      clearLists();
      break;
    case kCfx5:
      OptionButton(kOlderDevices).setCaption(kLongCaption);
      SetFilter();
      break;
    // A change of version swaps the component and the caption but leaves the chosen files and
    // folders alone.
    case kCfx8:
      OptionButton(kOlderDevices).setCaption(QStringLiteral("VU237"));
      SetFilter();
      break;
    default:
      break;
  }
}

// --- choosing files -----------------------------------------------------------------------

void frmConvertEfmFile::ChooseEfmFiles() {
  MeterList().Clear();
  EfmFileList1().setVisible(true);
  EfmFileList2().setVisible(false);
  QStringList entries;
  int count = 0;
  // After a collection the source box holds the path and no picker is shown. "/data/site1.efm" has
  // its last slash at 5 and becomes the folder "/data" and the name "site1.efm"; a file directly
  // under the root keeps "/" as its folder. A text without a slash gives no entries, and the
  // method returns below.
  if (afterCollect_) {
    const QString text = TextBox(0).Text();
    const int slash = text.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) {
      entries << (slash == 0 ? QStringLiteral("/") : text.left(slash)) << text.mid(slash + 1);
      count = 2;
    }
  } else {
    count = frmDialog::GetEfmFilesToConvert(entries);
  }
  // A dismissed picker or a missing converter ends here with the file list as it was; the meter
  // list has already been emptied.
  if (count <= 0 || !filter_) return;
  TextBox(0).setText(entries.at(0));
  // While this is set EfmFileList1_Click returns at once, so filling the list does not open files
  // a second time.
  fillingLists_ = true;
  EfmFileList1().Clear();
  bool warned = false;
  bool refused = false;
  // Entry 0 is the folder and the names start at 1, so `count` is one more than the number of
  // files.
  for (int i = 1; i < count && i < entries.size(); ++i) {
    const QString& name = entries.at(i);
    QStringList meters;
    if (openEfmFile(*filter_, filePath(entries.at(0), name), meters)) {
      // The warning appears once per choice, however many names need it. The names are replaced
      // later, in StartConversion_CFX_ROZO. For .AGA/.DET the meter names do not go into file
      // names, so nothing is said.
      if (filterType_ != efmconv::kAgaDet && !warned) {
        for (const QString& m : meters)
          if (efmconv::hasForbiddenCharacter(m)) {
            ui::msgBox(QStringLiteral("Meter names cannot contain any of the following characters:\r\n"
                                      "\\ / : * ? \" < > |\r\nThese characters will be replaced with a SPACE."),
                       ui::Buttons::OK, ui::Icon::Information);
            warned = true;
            break;
          }
      }
      EfmFileList1().AddItem(name);
    } else {
      // One box covers all refused files, while the log gets a line with the reason for each. A
      // scripted call shows no box, because convertForScript returns the reason as its result.
      if (!refused && !scripted_)
        ui::msgBox(QStringLiteral("One or more of the selected EFM files is not valid for the selected conversion "
                                  "type.\r\nInvalid files will be removed from the list."),
                   ui::Buttons::OK, ui::Icon::Warning);
      refused = true;
      log(QStringLiteral("REMOVED  ") + name + becauseOf(*filter_));
    }
  }
  clearSelection(EfmFileList1());
  // Lowered before setListIndex below, so that a click raised by it reaches EfmFileList1_Click,
  // which loads the meters of the single file.
  fillingLists_ = false;
  if (EfmFileList1().ListCount() == 1 && filterType_ != efmconv::kAgaDet) {
    setMeterListShown(true);
    EfmFileList1().setListIndex(0);
  } else {
    MeterList().setVisible(false);
    cmdButton(kSelectAll).setVisible(false);
    cmdButton(kDeselectAll).setVisible(false);
    for (int i = 0; i < 3; ++i) control(controlarray::kLabel, i).setVisible(filterType_ != efmconv::kAgaDet);
  }
}

void frmConvertEfmFile::EfmFileList1_Click() {
  if (fillingLists_ || !filter_) return;
  ui::ListBox& files = EfmFileList1();
  // Meters are listed for a single file only. With several files each one's meters are read during
  // the run.
  if (files.ListCount() != 1 || files.ListIndex() != 0) return;
  QStringList meters;
  // The file is opened again, as the filter may have had another file open since it was checked.
  const bool valid = openEfmFile(*filter_, filePath(sourceFolder(), files.List(0)), meters);
  MeterList().Clear();
  if (!valid) return;
  for (int i = 0; i < meters.size(); ++i) {
    MeterList().AddItem(meters.at(i));
    // The row keeps the meter's number in the component's list, which the conversion needs. Every
    // meter starts out selected, so Start converts the whole file unless the user takes some out.
    MeterList().setItemData(i, i);
    MeterList().setSelected(i, true);
  }
  clearSelection(MeterList());
}

void frmConvertEfmFile::MeterList_Click() {
  if (!converting_) UpdateStartButton();
}

// Called after each command and on each change of the meter selection outside a run. An emptied
// source box is enough to disable Start, which is how a finished run leaves it.
void frmConvertEfmFile::UpdateStartButton() {
  try {
    bool enabled = false;
    if (!sourceFolder().isEmpty() && !TextBox(1).Text().isEmpty() && filter_) {
      const int files = EfmFileList1().ListCount();
      bool anyMeter = false;
      for (int i = 0; i < MeterList().ListCount(); ++i) anyMeter = anyMeter || MeterList().Selected(i);
      // One file needs at least one selected meter, except for .AGA/.DET, which has no meter
      // choice. Two or more files need no selection, because all their meters are converted. An
      // empty list leaves the button disabled.
      enabled = (files == 1 && (anyMeter || filterType_ == efmconv::kAgaDet)) || files >= 2;
    }
    cmdButton(kStart).setEnabled(enabled);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(": Error "), e, ui::Icon::Warning);
  }
}

// --- buttons ----------------------------------------------------------------------------------

void frmConvertEfmFile::cmdButton_Click(int index) {
  // Commands do not nest: while one is at work, clicks are dropped. The exception is Cancel during
  // a run, which only leaves a request that the runs read between files and, for CFX and ROZO,
  // between meters.
  if (busy_) {
    if (index == kCancel && converting_) {
      cancelRequested_ = true;
      setStatus(QStringLiteral("Processing CANCEL request. Please wait..."));
    }
    return;
  }
  // Dialogs and event processing below can close the window. This reference tells whether it still
  // exists, and it is tested after such calls before any member is touched.
  ui::FormRef<frmConvertEfmFile> self(this);
  busy_ = true;
  setStatus(QString());
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  try {
    switch (index) {
      case kStart: {
        // A period that ends before it starts holds nothing: refused before
        // any file is opened or written.
        if (filterType_ != efmconv::kAgaDet && DTPicker(0).Value().date() > DTPicker(1).Value().date()) {
          const QString refusal = QStringLiteral("The start date %1 is after the end date %2: choose a period that ends on "
                                                 "or after the day it starts.")
                                      .arg(DTPicker(0).Value().date().toString(QStringLiteral("MM/dd/yyyy")),
                                           DTPicker(1).Value().date().toString(QStringLiteral("MM/dd/yyyy")));
          setStatus(QStringLiteral("Conversion not started."));
          ui::msgBox(refusal, ui::Buttons::OK, ui::Icon::Warning);
          break;
        }
        // From here converting_ keeps the window from unloading and the selection handlers from
        // changing Start, while fillingLists_ silences the file list. Both have to be lowered on
        // every way out on which the window still exists, including the catch below.
        cmdButton(kStart).setEnabled(false);
        setStatus(QStringLiteral("Converting EFM File(s). .."));
        MeterList().setVisible(true);
        cancelRequested_ = false;
        failedFiles_.clear();
        failureReasons_.clear();
        emptyOutputs_.clear();
        fillingLists_ = true;
        converting_ = true;
        EfmFileList2().Clear();
        // The run works through a copy, so the rows it selects as done do not disturb the list of
        // chosen files.
        for (int i = 0; i < EfmFileList1().ListCount(); ++i) EfmFileList2().AddItem(EfmFileList1().List(i));
        clearSelection(EfmFileList2());
        EfmFileList2().setVisible(true);
        EfmFileList1().setVisible(false);
        if (filterType_ == efmconv::kAgaDet)
          StartConversion_Dorvex();
        else
          StartConversion_CFX_ROZO();
        if (!self) return;
        // A run that could not convert every file says so, naming them.
        QString outcome = QStringLiteral("Conversion COMPLETED.");
        // The first condition that holds decides the wording: a cancelled run is called cancelled
        // even if a file had failed before. The failed files are named below in either case.
        if (cancelRequested_)
          outcome = QStringLiteral("Conversion CANCELLED.");
        else if (!failedFiles_.isEmpty())
          outcome = QStringLiteral("Conversion FAILED.");
        else if (!emptyOutputs_.isEmpty())
          outcome = QStringLiteral("Conversion INCOMPLETE: files without values.");
        setStatus(outcome);
        // Every outcome but a complete one gets the warning icon, cancellation included.
        const bool failed = outcome != QLatin1String("Conversion COMPLETED.");
        // Each file named with why it failed, where its component said.
        QStringList named;
        for (const QString& name : failedFiles_)
          named << (failureReasons_.contains(name) ? name + QStringLiteral(": ") + failureReasons_.value(name).join(QStringLiteral("; "))
                                                   : name);
        named += emptyOutputs_;
        // The box has the outcome first, then an empty line, then one line for each failed file
        // and each output without values.
        ui::msgBox(named.isEmpty() ? outcome : outcome + rt::kCrLf + rt::kCrLf + named.join(rt::kCrLf),
                   ui::Buttons::OK, failed ? ui::Icon::Warning : ui::Icon::Information);
        log(outcome);
        // Emptying the source box marks the choice as used. UpdateStartButton then disables Start,
        // and dropTheRunsList knows that it may remove the run's list.
        TextBox(0).setText(QString());
        converting_ = false;
        fillingLists_ = false;
        cancelRequested_ = false;
        break;
      }
      case kSelectAll:
      case kDeselectAll:
        // One loop serves both buttons: the comparison is true for Select All and false for
        // Deselect All.
        for (int i = 0; i < MeterList().ListCount(); ++i) MeterList().setSelected(i, index == kSelectAll);
        clearSelection(MeterList());
        break;
      case kBrowseFiles:
        ChooseEfmFiles();
        break;
      case kBrowseFolder: {
        const QString folder = frmDialog::GetFolderForConvertedFiles(QStringLiteral("Select Folder for Converted Files"));
        // An empty answer means the dialog was dismissed, and the folder chosen before stays.
        if (self && !folder.isEmpty()) TextBox(1).setText(folder);
        break;
      }
      default:
        break;
    }
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":cmdButton_Click Error "), e, ui::Icon::Warning);
    // An error in the middle of a run must not leave these set, or formUnload would refuse to
    // close the window from then on.
    if (self) {
      fillingLists_ = false;
      converting_ = false;
    }
  }
  if (!self) return;
  UpdateStartButton();
  // Clicks that queued up during the work are handled now, while busy_ is still set, and so are
  // dropped. Without this a second impatient click on Start or Browse would run as a new command.
  app::doEvents();
  if (!self) return;
  busy_ = false;
  ui::setScreenMousePointer(ui::MousePointer::Default);
  // Cancel closes the window when nothing is running. During a run its click has already returned
  // at the top and does not get here.
  if (index == kCancel) Unload();
}

// --- the runs ---------------------------------------------------------------------------------

void frmConvertEfmFile::StartConversion_CFX_ROZO() {
  ui::FormRef<frmConvertEfmFile> self(this);
  QString current;
  try {
    fillingLists_ = true;
    const QString target = TextBox(1).Text();
    // With one file the meter list holds the user's selection and has to be respected. With
    // several it merely shows the meters of the file in progress and is refilled for each.
    const bool singleFile = EfmFileList2().ListCount() == 1;
    const QString pattern = filterType_ == efmconv::kFlowCal ? QStringLiteral("*.cfx") : QStringLiteral("*.evt");
    // The component is held locally, so the whole run uses the one chosen at its start. The period
    // is set once and applies to every file.
    EfmConverter* filter = filter_;
    filter->setStartDate(DTPicker(0).Value().date());
    filter->setEndDate(DTPicker(1).Value().date());
    const bool cfx8 = filterType_ == efmconv::kFlowCal && OptionButton(kCfx8).Value();
    for (int f = 0; f < EfmFileList2().ListCount(); ++f) {
      if (cancelRequested_) break;
      const QString name = EfmFileList2().List(f);
      EfmFileList2().listWidget()->setCurrentRow(f, QItemSelectionModel::NoUpdate);
      QStringList meters;
      const bool valid = openEfmFile(*filter, filePath(sourceFolder(), name), meters);
      bool anyMeter = false;
      // Remembered for the catch below, which has to name the file that was being worked on.
      current = name;
      bool refusedStart = false;
      if (!valid) {
        log(failedLine(*filter, name));
        fileFailed(name, reasonOf(*filter));
        if (!singleFile) MeterList().Clear();
      } else {
        QString prefix;
        for (int m = 0; m < meters.size(); ++m) {
          // Characters not allowed in file names are replaced before the names are used, and the
          // log tells of each change. Row m of the single file's list is still meter m at this
          // point, so the shown name can be changed in step.
          const QString cleaned = efmconv::cleanMeterName(meters.at(m));
          if (cleaned == meters.at(m)) continue;
          log(QStringLiteral("Meter file name '") + meters.at(m) + QStringLiteral("' changed to '") + cleaned +
              QStringLiteral("'."));
          meters[m] = cleaned;
          if (singleFile && m < MeterList().ListCount()) MeterList().setList(m, cleaned);
        }
        // Address, group and collection date are read from the component and belong to the file it
        // opened last, so the prefix is built anew for each file.
        prefix = efmconv::namePrefix(CheckBox(0).Value() != 0, filter->EfmFileKivAddress(), filter->EfmFileKivGroup(),
                                     CheckBox(1).Value() != 0, filter->EfmFileCollectionDate());
        ui::ListBox& list = MeterList();
        if (singleFile) {
          // Runs from the bottom up, so that removing a row does not shift those still to be
          // looked at and i is still the meter's own number. Of A, B, C and D with B and D
          // selected, B stays with number 1 and D with number 3. The selection is taken off
          // because it now marks what has been converted.
          for (int i = list.ListCount() - 1; i >= 0; --i) {
            if (list.Selected(i)) {
              list.setSelected(i, false);
              list.setItemData(i, i);
            } else {
              list.RemoveItem(i);
            }
          }
        } else {
          list.Clear();
          for (int i = 0; i < meters.size(); ++i) {
            list.AddItem(meters.at(i));
            list.setItemData(i, i);
          }
        }
        clearSelection(list);
        for (int i = 0; i < list.ListCount(); ++i) {
          // Gives a Cancel click its chance before each meter. The click may only set the flag,
          // but the window can also be gone afterwards, hence the test of self.
          app::doEvents();
          if (!self) return;
          // Leaves the meter loop; the test at the head of the file loop then ends the run.
          if (cancelRequested_) break;
          list.listWidget()->setCurrentRow(i, QItemSelectionModel::NoUpdate);
          // The number comes from the row's data, not its position. In the example with B and D
          // kept, row 1 is meter 3.
          const int number = list.ItemData(i);
          const QString meterName = number >= 0 && number < meters.size() ? meters.at(number) : list.List(i);
          // The name is worked out just before each conversion, so files written for earlier
          // meters of this run are in the folder by then.
          const QString base = efmconv::uniqueBaseName(target, prefix + meterName, {pattern});
          filter->setSaveFileName(filePath(target, base));
          filter->setMeterNumber(static_cast<qint16>(number));
          // CFX 8 has an entry point of its own; CFX 5 and ROZO share the common one.
          const QVariant result = cfx8 ? filter->startConvCFX8() : filter->startConv();
          if (!self) return;
          // A component that answers False did not write this meter's files.
          if (result.typeId() == QMetaType::Bool && !result.toBool()) {
            // Every meter that failed is named, with its own error.
            const QString reason = reasonOf(*filter);
            // A refused meter does not stop the run: the loop goes on to the next one, and
            // refusedStart keeps the file from being marked as done.
            log(QStringLiteral("FAILED: ") + name + QStringLiteral(" (") + meterName + QStringLiteral(")") +
                becauseOf(*filter));
            refusedStart = true;
            fileFailed(name, reason.isEmpty() ? QString() : meterName + QStringLiteral(": ") + reason);
            continue;
          }
          // Written, but without the values its files are for: said, with why.
          if (const QString shortfall = filter->lastRunShortfall(); !shortfall.isEmpty()) {
            // The output exists, so the meter still counts as converted below, but the entry in
            // emptyOutputs_ turns the final outcome to INCOMPLETE when nothing failed outright.
            log(QStringLiteral("NO VALUES: ") + name + QStringLiteral(" (") + meterName + QStringLiteral("): ") + shortfall);
            emptyOutputs_ << name + QStringLiteral(" (") + meterName + QStringLiteral("): ") + shortfall;
          }
          list.setSelected(i, true);
          anyMeter = true;
        }
      }
      // A cancelled run does not report a valid file as having no meters. A file with a refused
      // meter gets neither this line nor the selection, even when its other meters were converted,
      // as each failure is already in the log.
      if (!anyMeter && !refusedStart && !(valid && cancelRequested_))
        log(QStringLiteral("NO METERS SELECTED: ") + name);
      else if (!refusedStart)
        EfmFileList2().setSelected(f, true);
    }
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":StartConversion_CFX_ROZO Error "), e, ui::Icon::Warning);
    // No reason is passed, because the error box has just shown it; the entry makes the outcome
    // FAILED. An error before the first file has no name to give and is listed as "(no file)".
    if (self) fileFailed(current.isEmpty() ? QStringLiteral("(no file)") : current);
  }
  if (self) fillingLists_ = false;
}

void frmConvertEfmFile::StartConversion_Dorvex() {
  ui::FormRef<frmConvertEfmFile> self(this);
  QString current;
  try {
    fillingLists_ = true;
    const QString target = TextBox(1).Text();
    EfmConverter* filter = filter_;
    // One conversion per EFM file, without a meter loop, so a cancel request takes effect between
    // files.
    for (int f = 0; f < EfmFileList2().ListCount(); ++f) {
      if (cancelRequested_) break;
      const QString name = EfmFileList2().List(f);
      EfmFileList2().listWidget()->setCurrentRow(f, QItemSelectionModel::NoUpdate);
      QStringList meters;
      current = name;
      if (!openEfmFile(*filter, filePath(sourceFolder(), name), meters)) {
        log(failedLine(*filter, name));
        fileFailed(name, reasonOf(*filter));
        // A file that cannot be opened is skipped and the run goes on, unlike a refusal by the
        // conversion itself below, which ends it.
        continue;
      }
      // The ending is found whatever its case: "Site7.EFM" gives 5 and the base "Site7". A name
      // without it is used whole. Both patterns are passed because one base name serves the .aga
      // and the .det output.
      const int efm = name.lastIndexOf(QLatin1String(".efm"), -1, Qt::CaseInsensitive);
      const QString base = efmconv::uniqueBaseName(target, efm >= 0 ? name.left(efm) : name,
                                                   {QStringLiteral("*.aga"), QStringLiteral("*.det")});
      filter->setSaveFileName(filePath(target, base));
      const QVariant result = filter->startConv();
      if (!self) return;
      // A refusal to go on (the component's own question declined, an
      // output it could not replace) ends the run with this file failed.
      if (!result.isValid() || !result.toBool()) {
        // Here an answer without a value also counts as a refusal, whereas the CFX and ROZO run
        // counts an explicit False alone.
        log(failedLine(*filter, name));
        fileFailed(name, reasonOf(*filter));
        break;
      }
      if (const QString shortfall = filter->lastRunShortfall(); !shortfall.isEmpty()) {
        log(QStringLiteral("NO VALUES: ") + name + QStringLiteral(": ") + shortfall);
        emptyOutputs_ << name + QStringLiteral(": ") + shortfall;
      }
      EfmFileList2().setSelected(f, true);
    }
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":StartConversion_Dorvex Error "), e, ui::Icon::Warning);
    if (self) fileFailed(current.isEmpty() ? QStringLiteral("(no file)") : current);
  }
  if (self) fillingLists_ = false;
}

// --- opening and closing -----------------------------------------------------------------------

void frmConvertEfmFile::ShowInteractive() { Show(true); }

// Drives the window through the same handlers as the user and returns a text: the run's outcome,
// or why it did not start. `applies` becomes false in one case, when the file was refused purely
// for its device type.
QString frmConvertEfmFile::convertForScript(const QString& file, int type, const QString& folder, bool* applies) {
  if (applies) *applies = true;
  if (type < kRozo || type > kAgaDet || !OptionButton(type).Visible()) return QStringLiteral("Conversion not offered.");
  // The file is taken as after a collection: no picker. The device type
  // whose files the converter takes it as is the file's.
  afterCollect_ = true;
  // Keeps ChooseEfmFiles from showing its box about invalid files, which would be in the way while
  // device types are tried in turn.
  scripted_ = true;
  // Whether the file was refused only for its device type, by every
  // device type the conversion is offered for; and the last refusal's why.
  bool otherTypeOnly = true;
  QString refusal;
  QString notEfm;
  // The device type is found by trial: the first one under which the file ends up in the list is
  // kept. ROZO is tried for the first type only, because the second disables it.
  for (const int device : {kKiv960, kOlderDevices}) {
    OptionButton(device).setValue(true);
    OptionButton_Click(device);
    if (!OptionButton(type).Enabled()) continue;
    OptionButton(type).setValue(true);
    OptionButton_Click(type);
    // Set on each pass, after the device option, whose handler empties both folder boxes.
    TextBox(0).setText(file);
    cmdButton_Click(kBrowseFiles);
    if (EfmFileList1().ListCount() == 1) break;
    if (filter_) {
      // Read before the next pass opens the file again and changes the component's error. The last
      // refusal gives the text, but a single refusal of another kind is enough to make
      // otherTypeOnly false for good.
      refusal = reasonOf(*filter_);
      notEfm = notAnEfmFile(file, filter_->lastErrorNumber());
      otherTypeOnly = otherTypeOnly && filter_->lastErrorNumber() == kEfmFileOfAnotherDeviceType;
    }
  }
  if (EfmFileList1().ListCount() != 1) {
    // otherTypeOnly starts out true, so an empty refusal is ruled out here: without a recorded
    // reason nothing shows that the device type was the cause.
    if (otherTypeOnly && !refusal.isEmpty()) {
      if (applies) *applies = false;
      return QStringLiteral("Conversion not applicable: it converts no file of this device type (") + refusal +
             QStringLiteral(").");
    }
    if (!notEfm.isEmpty()) return QStringLiteral("Conversion not started: ") + notEfm;
    return QStringLiteral("Conversion not started: the file is not one it takes") +
           (refusal.isEmpty() ? QString() : QStringLiteral(" (") + refusal + QLatin1Char(')')) + QLatin1Char('.');
  }
  // The target folder waits until the device type is settled, since each change of it clears this
  // box. The period is not touched and stays as the window has it.
  TextBox(1).setText(folder);
  cmdButton_Click(kSelectAll);
  cmdButton_Click(kStart);
  // cmdButton_Click empties the status line at its start and the run writes its outcome there, so
  // the text returned belongs to this run, for example "Conversion COMPLETED."
  return statusText();
}

qint16 frmConvertEfmFile::ConvertAfterCollectData(const QString& sEfmFile, qint16 iKivType, qint16& iConvType) {
  afterCollect_ = true;
  // Everything is cleared first, so that no earlier choice of device or conversion remains if none
  // of the conversions turns out to be available.
  for (int i : {kKiv960, kOlderDevices, kRozo, kFlowCal, kAgaDet}) OptionButton(i).setValue(false);
  const int device = devfamily::isFlagship(iKivType) ? kKiv960 : kOlderDevices;
  OptionButton(device).setValue(true);
  OptionButton_Click(device);
  // The conversion chosen on the collection window, when its converter is there.
  int conversion = iConvType;
  // The collection window's number is used directly as an option index. It is dropped when it is
  // out of range, when its converter is not loaded, or when the device type just set disables it,
  // as happens to ROZO for the older devices.
  if (conversion < kRozo || conversion > kAgaDet || !OptionButton(conversion).Visible() ||
      !OptionButton(conversion).Enabled()) {
    conversion = -1;
    // .AGA/.DET comes before ROZO here, unlike when the window opens.
    for (int t : {kFlowCal, kAgaDet, kRozo})
      if (conversion < 0 && OptionButton(t).Visible() && OptionButton(t).Enabled()) conversion = t;
  }
  if (conversion >= 0) {
    OptionButton(conversion).setValue(true);
    OptionButton_Click(conversion);
  }
  // Has to follow the device option's handler, which empties the box. The Browse command then
  // splits the path instead of showing a picker.
  TextBox(0).setText(sEfmFile);
  ui::FormRef<frmConvertEfmFile> self(this);
  cmdButton_Click(kBrowseFiles);
  // A message box during Browse may have let the window be closed, so it is shown only if it is
  // still there.
  if (self) Show(true);
  return 0;
}

void frmConvertEfmFile::formQueryUnload(bool& cancel, int mode) {
  ui::Form::formQueryUnload(cancel, mode);
  // The close box is refused during a run; the Cancel button is the way to stop it.
  if (converting_ && mode == ui::kFormControlMenu) cancel = true;
}

void frmConvertEfmFile::formUnload(bool& cancel) {
  // Refuses every unload during a run, not just the close box, because the components released
  // below are still being called.
  if (converting_) {
    cancel = true;
    return;
  }
  // filter_ points into components_ and is cleared before its target is destroyed. The handlers
  // that still test it then find no converter.
  filter_ = nullptr;
  for (auto& c : components_) c.reset();
}
