// The flagship user program administrator: its layout by device type, the
// slot list and the selected slot's values, the slot commands with their
// reconnect, the Weights and Measures lock of the PV4400, and the choice
// and download of a program file.
#include "firmware/frm_user_programs_960.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <algorithm>
#include <initializer_list>

#include "dictionary/point_type_numbers.h"
#include "firmware/firmware_file_choice.h"
#include "app/clock.h"
#include "app/settings.h"
#include "device/cls_kiv.h"
#include "device/device_requests.h"
#include "device/kiv_support_230.h"
#include "dictionary/config_data_store.h"
#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/user_display_tables.h"
#include "firmware/small_image.h"
#include "firmware/small_user_program.h"
#include "firmware/user_program_check.h"
#include "firmware/user_program_files.h"
#include "firmware/whole_values.h"
#include "device/view_reconnect.h"
#include "firmware/form_commands.h"
#include "formkit/common_handlers.h"
#include "formkit/form_utils.h"
#include "link/cls_comm.h"
#include "link/reply_timeout_raise.h"
#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/date_time.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/version_text.h"
#include "shell/form_screen.h"
#include "shell/registry.h"
#include "firmware/window_ids.h"
#include "ui/controls.h"
#include "ui/file_dialog_folder.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"
#include "formkit/write_failure.h"

namespace {

// A 237's user program slots lie 64 KB apart.
constexpr qint64 kSmallProgramSlotBytes = 0x10000;

constexpr int kSlotUserPrograms = 82;
constexpr qint16 kEnvironmentPointType = 138;
constexpr qint16 kLockParameter = 51;
constexpr int kRunFlag = 4;
constexpr int kClearCommand = 5;
constexpr int kStatusCode = 6;
constexpr int kKeyUp = 38;
constexpr int kKeyDown = 40;
constexpr int kNoDisplay = 255;
constexpr int kLastFlagshipDisplay = 245;
constexpr float kTransferTimeoutRaise = 3.0f;
const QString kSection = QStringLiteral("InitDir");
const QString kProgramsKey = QStringLiteral("UserPrograms");
const QString kNoProgram = QStringLiteral("No Program");
const QString kLockText = QStringLiteral("Download NOT allowed - Weights and Measures Lock is Locked.");
const QString kReadOnlyText = QStringLiteral("You do not have the access needed to change the user programs of this device.");
// "Proc ID :" is shown from these firmware versions on.
const QString kProcIdKiv960 = QStringLiteral("3.02");
const QString kProcIdPv4400 = QStringLiteral("2.20");
// The Marlix 237 runs a program in slot index 6 from this firmware on.
const QString kSlot7Version230 = QStringLiteral("1.40");
const QString kFlagshipFilter =
    QStringLiteral("User Programs (*.elf;*.elf.gz;*.tar)|*.elf;*.elf.gz;*.tar|All Files (*.*)|*.*");
const QString kSmallFilter = QStringLiteral("User Programs (*.bin)|*.bin|All Files (*.*)|*.*");

const QString& kBox = controlarray::kTextBox;
const QString& kLabel = controlarray::kLabel;
const QString& kButton = controlarray::kCommandButton;

constexpr auto& flagshipType = devfamily::isFlagship;

// Empty when the flagship file at `path` is a program the device can run, else why not.
QString flagshipFileProblem(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QStringLiteral("The file ") + path + QStringLiteral(" cannot be read: ") + file.errorString() +
           QStringLiteral(". Choose the user program file again.");
  return firmware::flagshipProgramProblem(file.readAll());
}

}  // namespace

// --- building -------------------------------------------------------------------------------

frmUserPrograms_960::frmUserPrograms_960() : BoundForm(win::frmUserPrograms_960.toString(), pointtype::kUserProgram) {
  setCaption(QStringLiteral("User Program Administrator"));
  showAlso(kEnvironmentPointType);
  showAlso(pointtype::kDevice960);
  build();
  ListBox().Click = [this] { ListBox_Click(); };
  ListBox().KeyDown = [this](int& key, int) { ListBox_KeyDown(key); };
  ListBox().KeyUp = [this](int& key, int) { ListBox_KeyUp(key); };
  wireStandardEvents();
}

frmUserPrograms_960::~frmUserPrograms_960() = default;

void frmUserPrograms_960::build() {
  // The captions of the slot's and the file's rows line up at the width of
  // the longest, which a narrow window does not cut.
  const int captionWidth = std::max(100, fontMetrics().horizontalAdvance(QStringLiteral("Restart Counter :")) + 2);
  const auto valueLabel = [this](int index, const ControlBinding& tag) {
    ui::Label& l = addLabel(kLabel, index, QString(), tag);
    l.widget()->setMinimumWidth(110);
    return &l;
  };
  beginFrame(controlarray::kFrame, 0, QStringLiteral("Device User Program Environment"));
  beginRow();
  addLabel(kLabel, 0, QString()).widget()->setMinimumWidth(110);
  addLabel(kLabel, 1, QStringLiteral("Used")).widget()->setMinimumWidth(110);
  addLabel(kLabel, 2, QStringLiteral("Free")).widget()->setMinimumWidth(110);
  end();
  const struct {
    int caption;
    const char* text;
    int used, free;
    ControlBinding usedTag;
    ControlBinding freeTag;
  } rows[] = {{3, "SRAM :", 16, 17, ControlBinding::parameter(138, 1, 1), ControlBinding::parameter(138, 2, 1)},
              {4, "DRAM :", 18, 19, ControlBinding::parameter(138, 3, 1), ControlBinding::parameter(138, 4, 1)},
              {5, "FLASH :", 29, 28, ControlBinding::parameter(91, 41, 1), ControlBinding::parameter(91, 42, 1)}};
  for (const auto& r : rows) {
    beginRow();
    addLabel(kLabel, r.caption, QString::fromLatin1(r.text)).widget()->setMinimumWidth(110);
    valueLabel(r.used, r.usedTag);
    valueLabel(r.free, r.freeTag);
    end();
  }
  beginRow();
  addLabel(kLabel, 6, QStringLiteral("Library Version :")).widget()->setMinimumWidth(110);
  valueLabel(27, ControlBinding::parameter(138, 0, 1))->widget()->setMinimumWidth(226);
  end();
  end();

  beginFrame(controlarray::kFrame, 1, QStringLiteral("User Programs Installed in Device"));
  beginRow();
  ui::ListBox& list = addListBox(QStringLiteral("ListBox"));
  list.widget()->setMinimumSize(250, 170);
  for (int i = 1; i <= 8; ++i) {
    list.AddItem(kNoProgram);
    list.setItemData(i - 1, i);
  }
  borderless(beginFrame(QStringLiteral("frSlot"), 0));
  const auto detail = [&](int captionIndex, const QString& caption, int valueIndex, const ControlBinding& tag) {
    beginRow();
    addLabel(kLabel, captionIndex, caption).widget()->setMinimumWidth(captionWidth);
    valueLabel(valueIndex, tag)->widget()->setMinimumWidth(160);
    end();
  };
  beginRow();
  addLabel(kLabel, 7, QStringLiteral("Name :")).widget()->setMinimumWidth(captionWidth);
  ui::TextBox& name = addTextBox(kBox, kBoxName, ControlBinding::parameter(94, 0));
  name.widget()->setMinimumWidth(160);
  end();
  beginRow();
  addLabel(kLabel, 8, QStringLiteral("Status :")).widget()->setMinimumWidth(captionWidth);
  addTextBox(kBox, kBoxStatus).widget()->setMinimumWidth(160);
  end();
  detail(9, QStringLiteral("Version :"), 20, ControlBinding::parameter(94, 1));
  detail(11, QStringLiteral("Created :"), kLabelCreated, ControlBinding::none());
  detail(kLabelHandleCaption, QStringLiteral("Handle :"), kLabelHandle, ControlBinding::parameter(94, 11));
  detail(12, QStringLiteral("Entry Pt :"), kLabelEntryPoint, ControlBinding::none());
  detail(kLabelProcIdCaption, QStringLiteral("Proc ID :"), kLabelProcId, ControlBinding::none());
  detail(13, QStringLiteral("Library Version :"), 23, ControlBinding::parameter(94, 3));
  detail(15, QStringLiteral("FLASH Used :"), 25, ControlBinding::parameter(94, 7));
  detail(30, QStringLiteral("DRAM Used :"), 26, ControlBinding::parameter(94, 8));
  beginRow();
  addLabel(kLabel, kLabelRestartsCaption, QStringLiteral("Restart Counter :")).widget()->setMinimumWidth(captionWidth);
  addTextBox(kBox, kBoxRestarts, ControlBinding::parameter(94, 9)).widget()->setMinimumWidth(60);
  addCommandButton(kButton, kButtonResetCounter, QStringLiteral("Reset Counter"));
  end();
  beginRow();
  addLabel(kLabel, kLabelDisplaysCaption, QStringLiteral("Displays :")).widget()->setMinimumWidth(captionWidth);
  valueLabel(kLabelDisplays, ControlBinding::none())->widget()->setMinimumWidth(160);
  end();
  // The values the form shows in its own way.
  addTextBox(kBox, kBoxStatusCode, ControlBinding::parameter(94, 6)).setVisible(false);
  addTextBox(kBox, kBoxEntryPoint, ControlBinding::parameter(94, 10)).setVisible(false);
  addTextBox(kBox, kBoxCreated, ControlBinding::parameter(94, 2)).setVisible(false);
  addTextBox(kBox, kBoxProcessId, ControlBinding::parameter(94, 12)).setVisible(false);
  end();
  end();
  beginRow();
  addCheckBox(controlarray::kCheckBox, 0, {}, QStringLiteral("All - Option"));
  addCommandButton(kButton, kButtonClear, QStringLiteral("Clear")).setEnabled(false);
  addCommandButton(kButton, kButtonStart, QStringLiteral("Start")).setEnabled(false);
  addCommandButton(kButton, kButtonStop, QStringLiteral("Stop")).setEnabled(false);
  end();
  end();

  beginFrame(controlarray::kFrame, 2, QStringLiteral("Download User Program File "));
  beginRow();
  addTextBox(kBox, kBoxFile).widget()->setMinimumWidth(360);
  addCommandButton(kButton, kButtonBrowse, QStringLiteral("Browse ..."));
  end();
  const struct {
    int caption, value;
    const char* text;
  } fileRows[] = {{33, kLabelFileName, "Name :"},       {35, kLabelFileVersion, "Version :"},
                  {37, kLabelFileCreated, "Created :"}, {39, kLabelFileSize, "Size :"},
                  {41, kLabelFileCrc, "CRC :"}};
  for (const auto& r : fileRows) {
    beginRow();
    addLabel(kLabel, r.caption, QString::fromLatin1(r.text)).widget()->setMinimumWidth(captionWidth);
    valueLabel(r.value, ControlBinding::none())->widget()->setMinimumWidth(200);
    end();
  }
  beginRow(true);
  addCommandButton(kButton, kButtonDownload, QStringLiteral("Download")).setEnabled(false);
  addCommandButton(kButton, kButtonDownloadStart, QStringLiteral("Download && Start")).setEnabled(false);
  end();
  end();

  beginRow();
  ui::TextBox& lock = addTextBox(kBox, kBoxLock, ControlBinding::parameter(91, 51, 1));
  lock.setVisible(false);
  lock.widget()->setMinimumWidth(420);
  end();
  addLabel(QStringLiteral("lblStatus")).widget()->setMinimumWidth(520);
  addProgressBar(QStringLiteral("ProgressBar")).widget()->setMinimumWidth(520);
  beginRow(true);
  addCommandButton(kButton, 3, QStringLiteral("    &Update"));
  addCommandButton(kButton, kButtonClose, QStringLiteral("Close"));
  for (const auto& [index, caption] : {std::pair{0, "    OK"}, {1, "    Cancel"}, {2, "  &Apply"}})
    addCommandButton(kButton, index, QString::fromLatin1(caption)).setVisible(false);
  end();
  for (int i : {kBoxName, kBoxStatus, kBoxRestarts, kBoxFile, kBoxLock}) makeDisplayOnly(TextBox(i));
  Label(kLabelProcIdCaption).setVisible(false);
  Label(kLabelProcId).setVisible(false);
}

// --- small helpers -----------------------------------------------------------------------------

qint16 frmUserPrograms_960::kivType() const { return mParentView ? mParentView->KivType() : -1; }

int frmUserPrograms_960::slotCount() const {
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  return config ? config->NumPoints(pointtype::kUserProgram) : 0;
}

bool frmUserPrograms_960::measurementCanada() const {
  const ConfigDataStore* data = mParentView ? mParentView->ConfigData() : nullptr;
  return data && data->IsMeasurementCanada;
}

QString frmUserPrograms_960::statusText() const { return lblStatus().Caption(); }

void frmUserPrograms_960::setStatus(const QString& text) {
  lblStatus().setCaption(text);
  app::doEvents();
}

void frmUserPrograms_960::warn(const QString& text) const { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

// True when the device's configuration took `request`; a run-time error is no answer.
template <class Request>
static bool configAnswered(ViewAccess* view, Request request) {
  ConfigSource* config = view ? view->Config() : nullptr;
  if (!config) return false;
  try {
    return request(*config) == 0;
  } catch (const rt::Error&) {
    return false;
  }
}

bool frmUserPrograms_960::readRows(ParameterList& rows) const {
  return configAnswered(mParentView.get(),
                        [&rows](ConfigSource& config) { return FormFuncs::tellReadFailure(config.ReadValues(rows)); });
}

bool frmUserPrograms_960::writeRows(const ParameterList& rows) const {
  if (mReadOnly) return false;
  return configAnswered(mParentView.get(),
                        [&rows](ConfigSource& config) { return FormFuncs::tellWriteFailure(config.WriteValues(rows)); });
}

bool frmUserPrograms_960::writeSlot(int slot, int parameter, int value) {
  return writeRows({{{pointtype::kUserProgram, static_cast<qint16>(slot), static_cast<qint16>(parameter)}, firmware::wholeValue(value)}});
}

void frmUserPrograms_960::keepWritesRefused() {
  if (!mReadOnly) return;
  for (int i : {kButtonClear, kButtonStart, kButtonStop, kButtonDownload, kButtonDownloadStart, kButtonResetCounter})
    cmdButton(i).setEnabled(false);
}

bool frmUserPrograms_960::refusedReadOnly() const {
  if (!mReadOnly) return false;
  warn(kReadOnlyText);
  return true;
}

int frmUserPrograms_960::GetSelectedProgramNumber() const { return ListBox().ListIndex() + 1; }

QString frmUserPrograms_960::emptyItem(int slot) const {
  return QString::number(slot) + QStringLiteral(" - ") + kNoProgram.leftJustified(20, QLatin1Char(' '));
}

void frmUserPrograms_960::selectSlot(int slot) {
  mListUpdating = true;
  if (slot >= 1 && slot <= ListBox().ListCount()) ListBox().setListIndex(slot - 1);
  mListUpdating = false;
}

int frmUserPrograms_960::lastDisplayNumber() const {
  if (!devfamily::isMarlix237(kivType())) return kLastFlagshipDisplay;
  int last = 39;
  if (rt::versionAtLeast(mParentView->KivProtocolVersion(), devfamily::version::kDisplays78_237)) last += 38;
  if (slotCount() > 6) last += 12;
  return last;
}

// --- opening -----------------------------------------------------------------------------------

void frmUserPrograms_960::ShowTheForm(qint16 iPointNumber, qint16 Mode) {
  if (!mParentView) throw rt::Error(91, QStringLiteral("The window has no view."));
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  mFileProgramNumber = -1;
  busy_ = true;
  ui::FormRef<frmUserPrograms_960> self(this);
  const bool named = ReadUserProgramNames();
  if (!self) return;
  if (!named) {
    ui::setScreenMousePointer(ui::MousePointer::Default);
    busy_ = false;
    Unload();
    return;
  }
  // The slot to show: the one asked for, else the first.
  const int slotTotal = ListBox().ListCount();
  qint16 point = iPointNumber;
  if (point < 1 || point > slotTotal) point = 1;
  ShowBound(pointtype::kUserProgram, point, Mode, false);
}

void frmUserPrograms_960::beforeLoad() {
  lblStatus().setCaption(QString());
  for (int i : {kLabelFileName, kLabelFileVersion, kLabelFileCreated, kLabelFileSize, kLabelFileCrc})
    Label(i).setCaption(QString());
  const qint16 type = kivType();
  const bool small = type == 10;
  if (flagshipType(type) || small) {
    Frame(0).setVisible(!small);
    for (ui::Control* c : std::initializer_list<ui::Control*>{&Label(kLabelRestartsCaption), &TextBox(kBoxRestarts),
                                                               &cmdButton(kButtonResetCounter)})
      c->setVisible(!small);
    for (int i = 33; i <= 42; ++i) Label(i).setVisible(small);
    if (small) Label(kLabelHandleCaption).setCaption(QStringLiteral("CRC :"));
  }
  const QString version = mParentView->KivProtocolVersion();
  const bool procId = (type == 6 && rt::versionAtLeast(version, kProcIdKiv960)) ||
                      (type == 11 && rt::versionAtLeast(version, kProcIdPv4400)) || type == 15;
  Label(kLabelProcIdCaption).setVisible(procId);
  Label(kLabelProcId).setVisible(procId);
}

void frmUserPrograms_960::afterLoad() {
  selectSlot(formDef.PointNumber);
  UserProgramDisplayStatus();
  cmdButton(kButtonClose).setEnabled(true);
  cmdButton(kButtonBrowse).setEnabled(true);
  ShowWeightsAndMeasuresLock();
}

// --- reading and showing ------------------------------------------------------------------------

bool frmUserPrograms_960::ReadUserProgramNames() {
  ClearProgramInformation();
  const int n = slotCount();
  if (n <= 0) return true;
  ParameterList rows;
  for (int i = 1; i <= n; ++i) rows.push_back({{pointtype::kUserProgram, static_cast<qint16>(i), 0}, {}});
  if (!readRows(rows) || static_cast<int>(rows.size()) != n) {
    ui::msgBox(QStringLiteral("Unable to read User Program names."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  mListUpdating = true;
  ListBox().Clear();
  for (int i = 1; i <= n; ++i) ListBox().AddItem(QString::number(i) + QStringLiteral(" - ") + mParentView->Config()->ValueText(rows[i - 1]));
  mListUpdating = false;
  return true;
}

void frmUserPrograms_960::ClearProgramInformation() {
  lblStatus().setCaption(QString());
  mListUpdating = true;
  ListBox().Clear();
  mListUpdating = false;
  for (int i = 16; i <= 27; ++i) Label(i).setCaption(QString());
  Label(kLabelDisplays).setCaption(QString());
  Label(kLabelProcId).setCaption(QString());
  for (int i : {kBoxStatus, kBoxName, kBoxRestarts, kBoxEntryPoint, kBoxCreated}) TextBox(i).setText(QString());
  for (int i : {kButtonClear, kButtonStart, kButtonStop, kButtonBrowse}) cmdButton(i).setEnabled(true);
  for (int i : {kButtonDownload, kButtonDownloadStart}) cmdButton(i).setEnabled(false);
}

void frmUserPrograms_960::formEngineUpdate() {
  filling_ = true;
  bool saved = false;
  Common::Common_cmdButton_Click(*this, formDef, kButtonUpdate, saved, false);
  filling_ = false;
  mDataChanged = false;
}

void frmUserPrograms_960::ShowSelectedProgram() {
  const int slot = GetSelectedProgramNumber();
  if (slot >= 1) {
    formDef.PointNumber = static_cast<qint16>(slot);
    formEngineUpdate();
  }
  UserProgramDisplayStatus();
  ShowWeightsAndMeasuresLock();
}

QString frmUserPrograms_960::displaysOf(int slot) {
  const UserDisplayTables* tables = mParentView ? mParentView->as<UserDisplayTables>() : nullptr;
  if (!tables || slot < 1) return {};
  QStringList owned;
  for (int d = 0; d <= lastDisplayNumber(); ++d) {
    try {
      if (tables->KivDisplayType(d) == slot - 1) owned << QString::number(d + 1);
    } catch (const rt::Error&) {
      break;  // the device keeps no more displays than this
    }
  }
  return owned.join(QStringLiteral(", "));
}

void frmUserPrograms_960::UserProgramDisplayStatus() {
  // Each step runs whatever the one before it did.
  const auto step = [this](const auto& body) {
    try {
      body();
    } catch (const rt::Error& e) {
      ui::reportError(Name() + QStringLiteral(":UserProgramDisplayStatus Error "), e, ui::Icon::Warning);
    }
  };
  const bool small = devfamily::isMarlix237(kivType());
  // Sizes and handles the device keeps as floating point values read as whole numbers.
  step([&] {
    for (int i : {static_cast<int>(kLabelHandle), 25, 26, 28, 29}) {
      bool numeric = false;
      const double v = Label(i).Caption().toDouble(&numeric);
      if (numeric && v == std::floor(v) && std::fabs(v) < 1e15)
        Label(i).setCaption(QString::number(static_cast<qint64>(v)));
    }
  });
  step([&] {
    if (small && !Label(kLabelHandle).Caption().isEmpty())
      Label(kLabelHandle).setCaption(hexOf(Label(kLabelHandle).Caption()));
  });
  const int status = firmware::userProgramStatusCode(TextBox(kBoxStatusCode).Text());
  step([&] { TextBox(kBoxStatus).setText(firmware::UserProgramStatusCode(status)); });
  step([&] {
    Label(kLabelEntryPoint).setCaption(status != 0 ? hexOf(TextBox(kBoxEntryPoint).Text()) : QString());
  });
  step([&] {
    const bool on = status != 0 || CheckBox(0).Value() == 1;
    for (int i : {kButtonClear, kButtonStart, kButtonStop}) cmdButton(i).setEnabled(on);
  });
  step([&] {
    Label(kLabelProcId).setCaption(status != 0 ? hexOf(TextBox(kBoxProcessId).Text()) : QString());
  });
  step([&] {
    if (status == 0) Label(kLabelHandle).setCaption(QString());
  });
  step([&] {
    QDateTime created;
    const QString text = TextBox(kBoxCreated).Text();
    const bool valid = rt::parseDateTime(text, created) && FormFuncs::ConvertDateToSecondsSince1970(created) != 0;
    Label(kLabelCreated).setCaption(valid ? text : QString());
  });
  step([&] { Label(kLabelDisplays).setCaption(displaysOf(GetSelectedProgramNumber())); });
}

QString frmUserPrograms_960::hexOf(const QString& number) {
  double v = FormFuncs::StringToDouble(number);
  if (v < 0 && v >= -2147483648.0) v += 4294967296.0;
  if (v < 0 || v > 4294967295.0) throw rt::Error(rt::kOverflow, QStringLiteral("%1 is no 32-bit value.").arg(number));
  return firmware::hexText32(static_cast<quint32>(std::llround(v)));
}

void frmUserPrograms_960::EnableProgramCommands() {
  const auto enable = [this](bool on) {
    for (int i : {kButtonClear, kButtonStart, kButtonStop}) cmdButton(i).setEnabled(on);
  };
  if (CheckBox(0).Value() == 1) {
    for (int i = 0; i < ListBox().ListCount(); ++i)
      if (ListBox().List(i) != emptyItem(i + 1)) {
        enable(true);
        break;
      }
    keepWritesRefused();
    return;
  }
  const int slot = GetSelectedProgramNumber();
  enable(slot >= 1 && ListBox().List(slot - 1) != emptyItem(slot));
  keepWritesRefused();
}

bool frmUserPrograms_960::weightsAndMeasuresLocked() {
  if (!devfamily::isPv4400(kivType())) return false;
  ParameterList row = parameterList({{pointtype::kDevice960, 1, kLockParameter}});
  // A lock that cannot be read counts as set.
  if (!readRows(row) || row.empty()) return true;
  const ParameterValue& lock = row.front().value;
  if (const qint64* whole = lock.as<qint64>()) return *whole == 1;
  bool numeric = false;
  const double v = lock.fileRowText().trimmed().toDouble(&numeric);
  return !numeric || std::llrint(v) == 1;
}

void frmUserPrograms_960::ShowWeightsAndMeasuresLock() {
  if (devfamily::isPv4400(kivType())) {
    const bool locked = weightsAndMeasuresLocked();
    Frame(1).setEnabled(!locked);
    Frame(2).setEnabled(!locked);
    ui::TextBox& lock = TextBox(kBoxLock);
    if (locked) {
      lock.setMaxLength(0);
      lock.setText(kLockText);
    }
    lock.setVisible(locked);
  }
  if (mReadOnly) FormFuncs::SetReadOnlyControls(*this);
  keepWritesRefused();
}

// --- list and option events ----------------------------------------------------------------------

void frmUserPrograms_960::ListBox_Click() {
  if (mListUpdating || mArrowKeyDown || busy_) return;
  ui::FormRef<frmUserPrograms_960> self(this);
  mListUpdating = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  ShowSelectedProgram();
  if (!self) return;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  app::doEvents();
  if (!self) return;
  mListUpdating = false;
  EnableProgramCommands();
}

void frmUserPrograms_960::ListBox_KeyDown(int keyCode) {
  if (keyCode == kKeyUp || keyCode == kKeyDown) mArrowKeyDown = true;
}

void frmUserPrograms_960::ListBox_KeyUp(int keyCode) {
  if (keyCode != kKeyUp && keyCode != kKeyDown) return;
  mArrowKeyDown = false;
  ListBox_Click();
}

void frmUserPrograms_960::checkBoxClicked(int index) {
  // The option is no edit of the slot.
  mDataChanged = false;
  if (index != 0) return;
  EnableProgramCommands();
  const bool all = CheckBox(0).Value() == 1;
  cmdButton(kButtonClear).setCaption(all ? QStringLiteral("Clear All") : QStringLiteral("Clear"));
  cmdButton(kButtonStart).setCaption(all ? QStringLiteral("Start All") : QStringLiteral("Start"));
  cmdButton(kButtonStop).setCaption(all ? QStringLiteral("Stop All") : QStringLiteral("Stop"));
  keepWritesRefused();
}

// --- the buttons -----------------------------------------------------------------------------------

void frmUserPrograms_960::cmdButtonClick(int index) {
  firmware::runButtonCommand(*this, index, {busy_, mDownloading, mCancelRequested, kButtonClose}, [this, index] {
    const bool all = CheckBox(0).Value() == 1;
    switch (index) {
      case kButtonUpdate: updateCommand(); break;
      case kButtonClear:
      case kButtonStart:
      case kButtonStop: RunProgramCommand(index, GetSelectedProgramNumber(), all); break;
      case kButtonBrowse: SelectUserProgramFile(); break;
      case kButtonDownload: downloadCommand(false); break;
      case kButtonDownloadStart: downloadCommand(true); break;
      case kButtonResetCounter: resetCounter(); break;
      default: break;
    }
  });
}

void frmUserPrograms_960::updateCommand() {
  formEngineUpdate();
  TextBox(kBoxFile).setText(QString());
  lblStatus().setCaption(QString());
  for (int i : {kLabelFileName, kLabelFileVersion, kLabelFileCreated, kLabelFileSize, kLabelFileCrc})
    Label(i).setCaption(QString());
  for (int i : {kButtonDownload, kButtonDownloadStart}) cmdButton(i).setEnabled(false);
  UserProgramDisplayStatus();
  ShowWeightsAndMeasuresLock();
}

void frmUserPrograms_960::resetCounter() {
  if (refusedReadOnly()) return;
  if (weightsAndMeasuresLocked()) {
    warn(kLockText);
    return;
  }
  TextBox(kBoxRestarts).setText(QStringLiteral("0"));
  mDataChanged = true;
  filling_ = true;
  bool saved = true;
  Common::Common_cmdButton_Click(*this, formDef, kButtonApply, saved, false);
  filling_ = false;
  mDataChanged = false;
  UserProgramDisplayStatus();
  ShowWeightsAndMeasuresLock();
}

// --- slot requests ------------------------------------------------------------------------------------

bool frmUserPrograms_960::WarmStartAndWait() {
  if (!mParentView) return false;
  if (KivSupport_230::WarmStart_230(*mParentView)) return true;
  warn(QStringLiteral("Warm Start request FAILED."));
  return false;
}

bool frmUserPrograms_960::SetUserProgramRunFlag(int slot, int value, bool warmStart) {
  const bool written = writeSlot(slot, kRunFlag, value);
  if (written && warmStart && devfamily::isMarlix237(kivType())) WarmStartAndWait();
  return written;
}

bool frmUserPrograms_960::SendClearRequest(int slot, bool warmStart) {
  const bool written = writeSlot(slot, kClearCommand, 1);
  if (written && devfamily::isMarlix237(kivType())) ClearUserProgramDisplays(slot);
  if (written && warmStart && devfamily::isMarlix237(kivType())) WarmStartAndWait();
  return written;
}

bool frmUserPrograms_960::IsUserProgramStopped() {
  ParameterList row = parameterList({{pointtype::kUserProgram, static_cast<qint16>(GetSelectedProgramNumber()), kStatusCode}});
  if (!readRows(row) || row.empty()) return false;
  const ParameterValue& code = row.front().value;
  const qint64* whole = code.as<qint64>();
  const int status = whole ? static_cast<int>(*whole) : firmware::userProgramStatusCode(code.fileRowText());
  return status == 0 || status == 1;
}

bool frmUserPrograms_960::ClearUserProgram(int slot) {
  ui::FormRef<frmUserPrograms_960> self(this);
  const QString clearing = QStringLiteral("Clearing user program ") + QString::number(slot) + QStringLiteral(" ...");
  setStatus(clearing);
  if (firmware::userProgramStatusCode(TextBox(kBoxStatusCode).Text()) == 2) {
    setStatus(QStringLiteral("Stopping user program ") + QString::number(slot) + QStringLiteral(" ..."));
    StopUserProgram(slot, true);
    const qint64 began = app::msecs();
    while (self && app::msecs() - began < 20000) {
      if (IsUserProgramStopped()) break;
      FormFuncs::Delay(1000);
    }
    if (!self) return false;
  }
  setStatus(clearing);
  if (!SendClearRequest(slot, true)) {
    warn(QStringLiteral("Clear User Program FAILED."));
    return false;
  }
  if (self) setStatus(QString());
  return true;
}

bool frmUserPrograms_960::ReconnectDevice() { return reconnectViewDevice(mParentView.get()); }

// --- commands --------------------------------------------------------------------------------------------

void frmUserPrograms_960::RunProgramCommand(int index, int slot, bool all) {
  QString verb;
  switch (index) {
    case kButtonClear: verb = QStringLiteral("Clear"); break;
    case kButtonStart: verb = QStringLiteral("Start"); break;
    case kButtonStop: verb = QStringLiteral("Stop"); break;
    default: return;
  }
  if (refusedReadOnly()) return;
  if (weightsAndMeasuresLocked()) {
    warn(kLockText);
    return;
  }
  const int count = ListBox().ListCount();
  if (!all && (slot < 1 || slot > count)) return;
  const QString text = all ? verb + QStringLiteral(" ALL User Programs")
                           : verb + QStringLiteral(" User Program ") + QString::number(slot);
  if (index == kButtonClear &&
      ui::askBeforeDestroying(text + QStringLiteral("?"), ui::Buttons::YesNo, ui::Icon::Question,
                 QStringLiteral("Confirm ") + verb) != ui::Answer::Yes)
    return;
  ui::FormRef<frmUserPrograms_960> self(this);
  const int first = all ? 1 : slot;
  const int last = all ? count : slot;
  QStringList failed;
  for (int n = first; n <= last; ++n) {
    selectSlot(n);
    ShowSelectedProgram();
    if (!self) return;
    FormFuncs::Delay(500);
    if (!self) return;
    if (ListBox().List(n - 1).contains(kNoProgram, Qt::CaseInsensitive)) {
      // The one slot asked for holds no program: nothing was done to it.
      if (!all) failed << QString::number(n);
      continue;
    }
    bool done = false;
    if (index == kButtonClear) done = ClearUserProgram(n);
    else if (index == kButtonStart) done = StartUserProgram(n, false);
    else done = StopUserProgram(n, false);
    if (!self) return;
    if (!done) {
      failed << QString::number(n);
      warn((all ? verb + QStringLiteral(" User Program ") + QString::number(n) : text) + QStringLiteral(" request FAILED."));
    }
  }
  if (devfamily::isMarlix237(kivType())) WarmStartAndWait();
  if (!self) return;
  if (!ReconnectDevice()) {
    if (self) warn(QStringLiteral("Reconnect FAILED."));
    return;
  }
  if (!self) return;
  if (index == kButtonClear && !ReadUserProgramNames()) return;
  selectSlot(slot);
  ShowSelectedProgram();
  if (!self) return;
  EnableProgramCommands();
  // Success is told only when every slot's request went through.
  if (failed.isEmpty())
    ui::msgBox(text + QStringLiteral(" request COMPLETED."), ui::Buttons::OK, ui::Icon::Information);
  else
    warn(text + QStringLiteral(" request FAILED for slot ") + failed.join(QStringLiteral(", ")) + QStringLiteral("."));
}

int frmUserPrograms_960::ConfirmDownload(bool start) {
  int s = GetSelectedProgramNumber();
  if (devfamily::isMarlix237(kivType())) {
    selectSlot(mFileProgramNumber);
    s = mFileProgramNumber;
  }
  if (s < 1 || s > ListBox().ListCount()) return 7;
  const QString item = ListBox().List(s - 1);
  if (!item.toUpper().contains(QStringLiteral("NO PROGRAM"))) {
    if (ui::askBeforeDestroying(QStringLiteral("Do you want to overwrite User Program ") + item.trimmed() + QStringLiteral(" ?"),
                   ui::Buttons::YesNo, ui::Icon::Question, {}, 2) != ui::Answer::Yes)
      return 7;
    if (devfamily::isMarlix237(kivType())) {
      if (ClearUserProgram(s)) return 6;
      warn(QStringLiteral("Clear existing program FAILED."));
      return 7;
    }
  }
  const QString path = TextBox(kBoxFile).Text().trimmed();
  if (flagshipType(kivType()) && !path.isEmpty()) {
    setStatus(QStringLiteral("Checking User Program - please wait ..."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      throw rt::Error(rt::kFileNotFound, QStringLiteral("The file %1 cannot be read.").arg(path));
    const std::vector<int> displays = firmware::ListFileDisplays(file.readAll());
    lblStatus().setCaption(QString());
    const UserDisplayTables* tables = mParentView->as<UserDisplayTables>();
    for (int d : displays) {
      if (d > kLastFlagshipDisplay) {
        ui::msgBox(QStringLiteral("The user program you are downloading uses display number ") + QString::number(d + 1) +
                       QStringLiteral(", which the device does not have."),
                   ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("User Display Conflict"));
        return 7;
      }
      const int t = tables ? tables->KivDisplayType(d) : kNoDisplay;
      if (t != kNoDisplay && t != s - 1) {
        ui::msgBox(QStringLiteral("The user program you are downloading uses display number ") + QString::number(d + 1) +
                       QStringLiteral("\r\n but there is currently a display loaded at that location."),
                   ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("User Display Conflict"));
        return 7;
      }
    }
  }
  const QString question = (start ? QStringLiteral("Download & Start User Program ") : QStringLiteral("Download User Program ")) +
                           QString::number(s) + QStringLiteral(" ?");
  return ui::msgBox(question, ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Confirm Download")) == ui::Answer::Yes
             ? 6
             : 7;
}

void frmUserPrograms_960::downloadCommand(bool start) {
  if (refusedReadOnly()) return;
  if (weightsAndMeasuresLocked()) {
    warn(kLockText);
    return;
  }
  if (flagshipType(kivType())) {
    const QString problem = flagshipFileProblem(TextBox(kBoxFile).Text().trimmed());
    if (!problem.isEmpty()) {
      ui::msgBox(problem, ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("WARNING"));
      return;
    }
  }
  ui::FormRef<frmUserPrograms_960> self(this);
  if (ConfirmDownload(start) != 6 || !self) return;
  int s = GetSelectedProgramNumber();
  for (int i : {kButtonDownload, kButtonDownloadStart}) cmdButton(i).setEnabled(false);
  cmdButton(kButtonClose).setCaption(QStringLiteral("Cancel"));
  int result = 2;
  {
    const ReplyTimeoutRaise raised(gComm(), kTransferTimeoutRaise);
    mDownloading = true;
    try {
      result = DownloadSelectedFile(TextBox(kBoxFile).Text());
    } catch (const rt::Error& e) {
      if (self) ui::reportError(Name() + QStringLiteral(":DownloadUserProgram_960 Error "), e, ui::Icon::None);
      result = 2;
    }
    if (!self) return;
    mDownloading = false;
  }
  s = GetSelectedProgramNumber();
  if (!mCancelRequested && result == 0) {
    if (start) {
      setStatus(QStringLiteral("Starting user program ..."));
      if (StartUserProgram(s, true)) FormFuncs::Delay(1000);
      else warn(QStringLiteral("Send Program Start request FAILED."));
      if (!self) return;
    }
    setStatus(QStringLiteral("Reconnecting ..."));
    if (ReconnectDevice()) {
      if (!self) return;
      if (ReadUserProgramNames()) {
        selectSlot(s);
        ShowSelectedProgram();
        if (!self) return;
        ui::msgBox(start ? QStringLiteral("Download & Start User Program COMPLETED.")
                         : QStringLiteral("Download User Program COMPLETED."),
                   ui::Buttons::OK, ui::Icon::Information);
      }
    } else if (self) {
      warn(QStringLiteral("Reconnect FAILED."));
    }
  }
  if (!self) return;
  lblStatus().setCaption(QString());
  ProgressBar().setValue(0);
  for (int i : {kButtonDownload, kButtonDownloadStart}) cmdButton(i).setEnabled(true);
  cmdButton(kButtonClose).setCaption(QStringLiteral("Close"));
  keepWritesRefused();
}

// --- program files -----------------------------------------------------------------------------------------

void frmUserPrograms_960::SelectUserProgramFile() {
  bool allow = true;
  QString chosen = TextBox(kBoxFile).Text();
  const QString start = firmware::userProgramDialogStart();
  const bool small = devfamily::isMarlix237(kivType());
  const QString picked =
      ui::interaction().openFileName(QStringLiteral("Select User Program File"), start, small ? kSmallFilter : kFlagshipFilter);
  if (!picked.isEmpty()) chosen = picked;
  if (chosen.isEmpty()) {
    TextBox(kBoxFile).setText(QString());
    for (int i : {kButtonDownload, kButtonDownloadStart}) cmdButton(i).setEnabled(false);
    return;
  }
  if (!small) {
    // The device replaces the slot's program with whatever file it is sent:
    // one that is not a program it can run is refused here, and again at Download.
    const QString problem = flagshipFileProblem(chosen);
    if (!problem.isEmpty()) {
      ui::msgBox(problem, ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("WARNING"));
      allow = false;
    }
  } else {
    QFile file(chosen);
    if (!file.open(QIODevice::ReadOnly))
      throw rt::Error(rt::kFileNotFound, QStringLiteral("The file %1 cannot be read.").arg(chosen));
    const std::optional<firmware::UserProgramHeader230> h = firmware::readUserProgramHeader230(file.read(192));
    if (!h || (h->imageType != firmware::kUserProgramImage && h->imageType != firmware::kUserProgramImageSlot7) ||
        h->slotIndex > 7) {
      ui::msgBox(QStringLiteral("The selected file is not a user program."), ui::Buttons::OK, ui::Icon::Warning,
                 QStringLiteral("WARNING"));
      return;
    }
    // The image checked whole before anything is asked of the device: held
    // by the file, within its slot's 64 KB, and matching its checksum.
    file.seek(0);
    const QByteArray all = file.readAll();
    QString problem;
    const qint64 size = h->imageSize;
    if (size <= 0 || firmware::kHeader230Bytes + size > all.size())
      problem = QStringLiteral("The selected file is shorter than its header says.");
    else if (size > kSmallProgramSlotBytes)
      problem = QStringLiteral("The selected User Program is larger than its slot.");
    else if (firmware::swappedCrc(all.mid(firmware::kHeader230Bytes, size)) != h->imageChecksum)
      problem = QStringLiteral("Calculated Checksum does not match Image Checksum.");
    if (!problem.isEmpty()) {
      ui::msgBox(problem, ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("WARNING"));
      for (int i : {kButtonDownload, kButtonDownloadStart}) cmdButton(i).setEnabled(false);
      return;
    }
    int slotIndex = h->slotIndex;
    if (!rt::versionAtLeast(mParentView->KivProtocolVersion(), kSlot7Version230) && slotIndex == 6) {
      ui::msgBox(QStringLiteral("'") + rt::fromAnsi(h->name).trimmed() +
                     QStringLiteral("' is not supported with the current version of firmware.\r\n\r\n"
                                    "Please update to the latest version."),
                 ui::Buttons::OK, ui::Icon::Critical);
      return;
    }
    if (h->imageType == firmware::kUserProgramImageSlot7) slotIndex = 6;
    // A program for a slot the device does not have is refused: the product check always runs.
    if (slotIndex < 0 || slotIndex >= slotCount()) {
      ui::msgBox(QStringLiteral("The selected file is for user program slot ") + QString::number(slotIndex + 1) +
                     QStringLiteral(", which the device does not have."),
                 ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("WARNING"));
      return;
    }
    mFileProgramNumber = slotIndex + 1;
    const bool mc = measurementCanada();
    if (h->productId == (mc ? 231u : 230u)) {
      selectSlot(slotIndex + 1);
      ShowSelectedProgram();
      // The texts as stored, ending at their first zero byte.
      const auto stored = [](const QByteArray& b) {
        const qsizetype end = b.indexOf('\0');
        return rt::fromAnsi(end < 0 ? b : b.left(end));
      };
      Label(kLabelFileName).setCaption(stored(h->name));
      Label(kLabelFileVersion).setCaption(stored(h->revision));
      Label(kLabelFileCreated)
          .setCaption(rt::formatDateTime(FormFuncs::ConvertSecondsSince1970ToDate(h->buildTime),
                                         QStringLiteral("mm/dd/yyyy hh:nn:ss")));
      Label(kLabelFileSize).setCaption(QString::number(h->imageSize));
      Label(kLabelFileCrc).setCaption(firmware::hexText32(h->imageChecksum));
    } else {
      Label(kLabelFileName).setCaption(QStringLiteral("Invalid User Program"));
      for (int i : {kLabelFileVersion, kLabelFileCreated, kLabelFileSize, kLabelFileCrc}) Label(i).setCaption(QString());
      allow = false;
      if (mc)
        ui::msgBox(QStringLiteral("User Program NOT approved for Measurement Canada."), ui::Buttons::OK, ui::Icon::Warning);
    }
  }
  app::saveSetting(kSection, kProgramsKey, chosen);
  TextBox(kBoxFile).setText(chosen);
  for (int i : {kButtonDownload, kButtonDownloadStart}) cmdButton(i).setEnabled(allow);
  keepWritesRefused();
}

int frmUserPrograms_960::DownloadSelectedFile(const QString& path) {
  if (devfamily::isMarlix237(kivType())) return DownloadUserProgram_230(path);
  return DownloadUserProgram_960(path);
}

void frmUserPrograms_960::fillSmallHost(firmware::SmallProgramHost& host) {
  ui::FormRef<frmUserPrograms_960> self(this);
  host.view = std::dynamic_pointer_cast<clsView>(mParentView);
  firmware::bindProgramHost(host, *this, mCancelRequested, [this](const QString& text) { setStatus(text); });
  host.warmStartAndWait = [this, self] { return self && WarmStartAndWait(); };
  host.showCancelled = [this, self] {
    if (self) ShowDownloadCancelled();
  };
  host.showFailed = [this, self] {
    if (self) setStatus(QStringLiteral("User Program Download FAILED."));
  };
  host.showFileSlot = [this, self](int slot) {
    if (!self) return;
    selectSlot(slot + 1);
    ShowSelectedProgram();
  };
}

int frmUserPrograms_960::DownloadUserProgram_230(const QString& path) {
  mCancelRequested = false;
  lblStatus().setCaption(QString());
  lblStatus().setVisible(true);
  firmware::SmallProgramHost host;
  fillSmallHost(host);
  if (!host.view) return 2;
  firmware::SmallUserProgramDownload download(host, firmware::profile237());
  return download.DownloadUserProgram(path);
}

void frmUserPrograms_960::ClearUserProgramDisplays(int slot) {
  const UserDisplayTables* tables = mParentView ? mParentView->as<UserDisplayTables>() : nullptr;
  if (!tables) return;
  ui::FormRef<frmUserPrograms_960> self(this);
  for (int d = 0; d <= 39 && self; ++d) {
    int type = kNoDisplay;
    try {
      type = tables->KivDisplayType(d);
    } catch (const rt::Error&) {
      break;  // the device keeps no more displays than this
    }
    if (type != slot - 1) continue;
    setStatus(QStringLiteral("Clearing user program display ") + QString::number(d + 1) + QStringLiteral(" ..."));
    RemoveUserDisplay(d);
  }
}

bool frmUserPrograms_960::RemoveUserDisplay(int displayNumber) {
  firmware::SmallProgramHost host;
  fillSmallHost(host);
  if (!host.view) return false;
  firmware::SmallUserProgramDownload download(host, firmware::profile237());
  return download.RemoveUserDisplay(displayNumber);
}

int frmUserPrograms_960::DownloadUserProgram_960(const QString& path) {
  mCancelRequested = false;
  lblStatus().setCaption(QString());
  lblStatus().setVisible(true);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw rt::Error(rt::kFileNotFound, QStringLiteral("The file %1 cannot be read.").arg(path));
  const QByteArray bytes = file.readAll();
  file.close();
  DeviceRequests* device = mParentView ? mParentView->as<DeviceRequests>() : nullptr;
  if (!device) return 2;
  ui::FormRef<frmUserPrograms_960> self(this);
  std::shared_ptr<ViewAccess> view = mParentView;
  firmware::TransferHost host;
  host.send = firmware::transferSender(
      [view, self]() -> DeviceRequests* { return self && view ? view->as<DeviceRequests>() : nullptr; });
  host.cancelRequested = [this, self] { return !self || mCancelRequested; };
  host.progress = [this, self](int value, int maximum) {
    if (!self) return;
    ProgressBar().setMax(maximum);
    ProgressBar().setValue(value);
  };
  host.status = [this, self](const QString& text) {
    if (self) setStatus(text);
  };
  host.warn = [self](const QString& text) {
    if (self) ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning);
  };
  host.wait = [](int ms) { FormFuncs::Delay(ms); };
  const QString name = QFileInfo(path).fileName();
  return firmware::DownloadUserProgram_960(host, bytes, name, GetSelectedProgramNumber() - 1);
}

void frmUserPrograms_960::ShowDownloadCancelled() { setStatus(QStringLiteral("User Program Download Cancelled.")); }

// --- the screen slot ---------------------------------------------------------------------------------------

void registerUserProgramsWindow(WindowRegistry& registry) {
  const ui::WindowId id = win::frmUserPrograms_960;
  registry.setForm(kSlotUserPrograms, std::make_shared<FormScreen<frmUserPrograms_960>>(
                                          id.toString(), [] { return new frmUserPrograms_960(); }));
  registry.addWindow({id, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly | kOpensPointNumber, kSlotUserPrograms});
}
