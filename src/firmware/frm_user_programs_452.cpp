// The single-box series' user program administrator: the programs the
// allocation table lists with their segment map, the slot enable flags on
// point type 13, the ".H00" file choice and its checks, the clear, the
// download with its restart wait, and the warm start and reconnect after
// every change.
#include "firmware/frm_user_programs_452.h"

#include <QFont>
#include <QSizePolicy>
#include <QWidget>
#include <algorithm>
#include <initializer_list>

#include "firmware/firmware_file_choice.h"
#include "app/clock.h"
#include "app/settings.h"
#include "device/cls_kiv.h"
#include "dictionary/form_funcs_values.h"
#include "firmware/device_restart.h"
#include "firmware/firmware_screen.h"
#include "firmware/flash_download.h"
#include "firmware/update_host.h"
#include "firmware/whole_values.h"
#include "device/view_reconnect.h"
#include "firmware/form_commands.h"
#include "runtime/ansi.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "shell/registry.h"
#include "firmware/window_ids.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"
#include "formkit/failure_sentence.h"
#include "formkit/write_failure.h"

#include "dictionary/device_types.h"

namespace {

constexpr int kSlotUserPrograms452 = 89;
constexpr qint16 kRestartPollParameter = 7;
constexpr int kRestartPolls = 30;
const QString kFilter = QStringLiteral("User Programs (*.H00);;All Files (*)");
using rt::kCrLf;
const QString& kLabelArray = controlarray::kLabel;
const QString& kButton = controlarray::kCommandButton;

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }
const QString kReadInformationFailed = QStringLiteral("Read User Program information from device FAILED.");
void inform(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Information); }

bool yes(ui::Answer a) { return a == ui::Answer::Yes; }

// The two device types whose map shows segments 8 to 23.
bool showsUpperSegments(qint16 kivType) { return devfamily::isKiv610(kivType); }

}  // namespace

// --- building ---------------------------------------------------------------------------------

frmUserPrograms_452::frmUserPrograms_452() : UserProgramAdministrator(win::frmUserPrograms_452.toString()) {
  setCaption(QStringLiteral("User Program Administrator"));
  build();
  connectControls();
  for (int i : {kButtonEnable, kButtonDisable, kButtonClear, kButtonDownload, kButtonDownloadStart})
    cmdButton(i).setEnabled(false);
  lblStatus().setCaption(QString());
  lblStatus().setVisible(false);
}

frmUserPrograms_452::~frmUserPrograms_452() = default;

void frmUserPrograms_452::build() {
  beginFrame(controlarray::kFrame, 0, QStringLiteral("User Programs Installed in Device"));
  addListBox(QStringLiteral("ListBox")).widget()->setMinimumSize(560, 110);
  beginRow();
  addCommandButton(kButton, kButtonEnable, QStringLiteral("Enable"));
  addCommandButton(kButton, kButtonDisable, QStringLiteral("Disable"));
  addCommandButton(kButton, kButtonClear, QStringLiteral("Clear"));
  addLabel(kLabelArray, 1, QStringLiteral("Status :"));
  ui::Label& value = addLabel(kLabelArray, kLabelStatus);
  value.widget()->setMinimumWidth(40);
  QFont bold = value.widget()->font();
  bold.setBold(true);
  value.widget()->setFont(bold);
  end();
  end();
  buildSegmentMap();
  buildFilePanel();
  QWidget* status = addLabel(QStringLiteral("lblStatus")).widget();
  status->setMinimumWidth(560);
  // The status line keeps its room while hidden: the form does not jump when it shows.
  QSizePolicy keep = status->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  status->setSizePolicy(keep);
  addProgressBar(QStringLiteral("ProgressBar")).widget()->setMinimumWidth(560);
  beginRow(true);
  addCommandButton(kButton, kButtonClose, QStringLiteral("Close"));
  end();
}

void frmUserPrograms_452::buildSegmentMap() {
  beginFrame(controlarray::kFrame, 1, QStringLiteral("Memory Usage"));
  add<ui::SegmentMap>(QStringLiteral("Shape1"), -1,
                      std::vector<ui::SegmentMap::Row>{{QString(), userprog::kSegments, true}}, userprog::kSegments,
                      QStringLiteral("Segment :"),
                      std::vector<QString>{QStringLiteral("= Unused"), QStringLiteral("= Used"),
                                           QStringLiteral("= Used by Selected Program")});
  ui::SegmentMap::Header index{QStringLiteral("Segment :"), {}};
  ui::SegmentMap::Header base{QString(), {}};
  for (int s = 0; s < userprog::kSegments; ++s) {
    index.labels.push_back(QString::number(s));
    base.labels.push_back(QString::number(userprog::segmentNumber(s) >> 8, 16).toUpper());
  }
  Shape1().setHeaders({index, base});
  for (int s = 20; s < userprog::kSegments; ++s) Shape1().setColumnVisible(s, false);
  place(Shape1());
  end();
}

void frmUserPrograms_452::buildFilePanel() {
  const auto caption = [this](int index, const char* text) {
    addLabel(kLabelArray, index, QString::fromLatin1(text));
  };
  const auto value = [this](int index, int width) { addLabel(kLabelArray, index).widget()->setMinimumWidth(width); };
  beginFrame(controlarray::kFrame, 2, QStringLiteral("Download User Program File "));
  beginRow();
  ui::TextBox& path = addTextBox(controlarray::kTextBox, 1);
  path.widget()->setMinimumWidth(440);
  path.setLocked(true);
  path.widget()->setStyleSheet(QStringLiteral("background-color: palette(button);"));
  addCommandButton(kButton, kButtonBrowse, QStringLiteral("Browse ..."));
  end();
  beginRow();
  caption(13, "Title :");
  value(kLabelFileTitle, 300);
  end();
  beginRow();
  caption(14, "Type :");
  value(kLabelFileType, 70);
  caption(15, "Size :");
  value(kLabelFileSize, 70);
  end();
  addSegmentRowsAndDownload(kLabelCodeStart, kLabelDataStart);
  end();
}

// --- small helpers -------------------------------------------------------------------------------

void frmUserPrograms_452::setStatus(const QString& text) {
  lblStatus().setCaption(text);
  lblStatus().label()->repaint();
}

void frmUserPrograms_452::ApplyReadOnlyMode() {
  if (!mReadOnly) return;
  TextBox(1).setEnabled(false);
  for (int i : {kButtonEnable, kButtonDisable, kButtonClear, kButtonDownload, kButtonDownloadStart})
    cmdButton(i).setEnabled(false);
}

void frmUserPrograms_452::setDownloadsEnabled(bool on) {
  for (int i : {kButtonDownload, kButtonDownloadStart}) cmdButton(i).setEnabled(on && !mReadOnly);
}

void frmUserPrograms_452::setProgramCommandsEnabled(bool on) {
  for (int i : {kButtonEnable, kButtonDisable, kButtonClear}) cmdButton(i).setEnabled(on && !mReadOnly);
}

void frmUserPrograms_452::emptyFilePanel() {
  for (int i : std::initializer_list<int>{kLabelFileTitle, kLabelFileType, kLabelFileSize, kLabelCodeStart,
                                         kLabelCodeSegments, kLabelDataStart, kLabelDataSegments})
    Label(i).setCaption(QString());
}

firmware::UserProgramPanel frmUserPrograms_452::filePanel() const {
  return {Label(kLabelFileTitle).Caption(), Label(kLabelFileType).Caption(),  Label(kLabelFileSize).Caption(),
          Label(kLabelCodeStart).Caption(), Label(kLabelCodeSegments).Caption(), Label(kLabelDataStart).Caption(),
          Label(kLabelDataSegments).Caption()};
}

int frmUserPrograms_452::GetSelectedProgramIndex() const {
  const int index = ListBox().ListIndex();
  if (index < 0 || index >= ListBox().ListCount()) return -1;
  const int n = ListBox().ItemData(index);
  return n >= 0 && n < static_cast<int>(mPrograms.size()) ? n : -1;
}

int frmUserPrograms_452::slotOf(int n) const {
  return n >= 0 && n < static_cast<int>(mPrograms.size()) ? mPrograms[static_cast<std::size_t>(n)].slot : -1;
}

int frmUserPrograms_452::slotEnable(int slot) const {
  // Every slot above 3 shares the USER slots' parameter.
  const int s = slot >= 0 && slot < userprog::kSlots ? slot : 4;
  return mSlotEnable[static_cast<std::size_t>(s)];
}

QString frmUserPrograms_452::programName(int n) const {
  return n >= 0 && n < static_cast<int>(mPrograms.size()) ? rt::fromAnsi(mPrograms[static_cast<std::size_t>(n)].name)
                                                           : QString();
}

void frmUserPrograms_452::formUnload(bool& cancel) {
  if (mBusy) {
    cancel = true;
    return;
  }
  mParentView.reset();
}

// --- opening -------------------------------------------------------------------------------------

void frmUserPrograms_452::ShowTheForm(qint16 iPointNumber, qint16 Mode) {
  ui::FormRef<frmUserPrograms_452> self(this);
  rt::Outcome read;
  const std::optional<bool> opened = openingRead([this, &read] {
    read = ReadUserProgramData();
    return read.ok();
  });
  if (!opened) return;
  mBusy = false;
  if (!*opened) {
    warn(FormFuncs::withReadReason(QStringLiteral("Read User Program data from device FAILED."), read.failure()));
    ui::setScreenMousePointer(ui::MousePointer::Default);
    if (self) Unload();
    return;
  }
  if (showsUpperSegments(mParentView->KivType())) {
    for (int s = 0; s < userprog::kSegments; ++s) Shape1().setColumnVisible(s, s >= 8);
  }
  if (iPointNumber >= 0 && ListBox().ListCount() >= iPointNumber) {
    ListBox().setListIndex(iPointNumber - 1);
    ListBox_Click();
  }
  ApplyReadOnlyMode();
  ui::setScreenMousePointer(ui::MousePointer::Default);
  Show(Mode == 1);
}

// --- reading the device ------------------------------------------------------------------------

void frmUserPrograms_452::ClearProgramInformation() {
  ListBox().Clear();
  Label(kLabelStatus).setCaption(QString());
  if (TextBox(1).Text().isEmpty()) emptyFilePanel();
  Shape1().reset();
  mPrograms.clear();
  mSegmentInUse.fill(false);
  setProgramCommandsEnabled(false);
  setDownloadsEnabled(false);
}

void frmUserPrograms_452::listProgram(std::size_t n) {
  const userprog::UserProgramEntry& e = mPrograms[n];
  QString item = QStringLiteral("User Program #") + QString::number(n + 1) + QStringLiteral(": ") + rt::fromAnsi(e.name);
  const QString slot = firmware::userProgramSlotName(e.slot);
  if (!slot.isEmpty()) item += QStringLiteral(", ") + slot;
  item += QStringLiteral(", CRC 0x") + firmware::hexText(e.crc);
  ListBox().AddItem(item);
  ListBox().setItemData(ListBox().ListCount() - 1, static_cast<int>(n));
  const auto mark = [this](const std::vector<int>& segments, const char* letter) {
    for (int s : segments) {
      mSegmentInUse[static_cast<std::size_t>(s)] = true;
      Shape1().setLook(kSegmentRow, s, ui::SegmentMap::Look::Used);
      Shape1().setMark(kSegmentRow, s, QString::fromLatin1(letter));
    }
  };
  mark(e.codeSegmentList(), "c");
  mark(e.dataSegmentList(), "d");
}

rt::Outcome frmUserPrograms_452::ReadUserProgramData() {
  constexpr qint16 kFailed = -1;
  ClearProgramInformation();
  if (!mParentView) return kFailed;
  std::vector<userprog::UserProgramEntry> entries;
  rt::Outcome read;
  try {
    read = userprog::readUserPrograms(*mParentView, entries);
  } catch (const rt::Error& e) {
    read = rt::Outcome(kFailed, rt::Failure{rt::FailureKind::Program, e.number(),
                                            rt::errorReportText(Name() + QStringLiteral(":ReadUserProgramData"), e)});
  }
  // The programs read before a failed header stay listed.
  mPrograms = std::move(entries);
  for (std::size_t n = 0; n < mPrograms.size(); ++n) listProgram(n);
  if (!read.ok()) return read;
  if (!ReadUserProgramEnableFlags()) return kFailed;
  if (!mPrograms.empty()) {
    ListBox().setListIndex(0);
    ListBox_Click();
    setProgramCommandsEnabled(true);
  }
  return {};
}

bool frmUserPrograms_452::ReadUserProgramEnableFlags() {
  return readEnableFlags(
      userprog::kSlots, [](int slot) { return firmware::userProgramSlotParameter(slot); },
      [this](int slot, int value) { mSlotEnable[static_cast<std::size_t>(slot)] = value; });
}

void frmUserPrograms_452::ShowUserProgramStatus(int n) {
  if (n < 0) {
    Label(kLabelStatus).setCaption(QString());
    return;
  }
  Label(kLabelStatus).setCaption(slotEnable(slotOf(n)) != 0 ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

void frmUserPrograms_452::ListBox_Click() {
  const int n = GetSelectedProgramIndex();
  Shape1().clearSelection();
  if (n >= 0) {
    const userprog::UserProgramEntry& e = mPrograms[static_cast<std::size_t>(n)];
    for (const std::vector<int>& area : {e.codeSegmentList(), e.dataSegmentList()})
      for (int s : area) Shape1().setLook(kSegmentRow, s, ui::SegmentMap::Look::Selected);
  }
  ShowUserProgramStatus(n);
}

// --- the file ------------------------------------------------------------------------------------------

void frmUserPrograms_452::SelectUserProgramFile() {
  chooseProgramFile(firmware::userProgramDialogStart(), kFilter);
}

void frmUserPrograms_452::checkChosenFile(const QString& path) {
  const firmware::UserProgramFile file = firmware::readUserProgramFile(path);
  const firmware::HexConversion& c = file.conversion;
  if (c.errorNumber != 0)
    ui::msgBox(Name() + QStringLiteral(":Convert_IntelHex_Code Error ") + QString::number(c.errorNumber) + kCrLf +
                   c.errorDescription,
               ui::Buttons::OK, ui::Icon::Warning);
  // Every value comes from this file: nothing of an earlier one stays in the panel.
  emptyFilePanel();
  setDownloadsEnabled(false);
  if (!file.userProgram) {
    // A record the conversion refused is named with its line.
    warn(path + kCrLf + QStringLiteral("is not a valid User Program file.") +
         (c.refusal.isEmpty() ? QString() : kCrLf + kCrLf + c.refusal));
    return;
  }
  const firmware::UserProgramPanel& p = file.panel;
  Label(kLabelFileTitle).setCaption(p.title);
  Label(kLabelFileType).setCaption(p.type);
  Label(kLabelFileSize).setCaption(p.size);
  Label(kLabelCodeStart).setCaption(p.codeStart);
  Label(kLabelCodeSegments).setCaption(p.codeSegments);
  Label(kLabelDataStart).setCaption(p.dataStart);
  Label(kLabelDataSegments).setCaption(p.dataSegments);
  if (!firmware::fitsItsCodeSegments(file)) {
    warn(path + kCrLf + QStringLiteral("is larger than its code segments."));
    return;
  }
  if (IsValidForDeviceType()) {
    setDownloadsEnabled(true);
    return;
  }
  warn(path + kCrLf + QStringLiteral("is not a valid User Program file for this device type."));
}

bool frmUserPrograms_452::IsValidForDeviceType() const {
  return mParentView && firmware::IsValidForDeviceType(mParentView->KivType(), filePanel());
}

int frmUserPrograms_452::OkToDownload(bool start) {
  const firmware::DownloadCheck check = firmware::checkDownload(filePanel(), mPrograms, mSegmentInUse, start);
  switch (check.kind) {
    case firmware::DownloadCheck::Error:
      ui::msgBox(Name() + QStringLiteral(":OkToDownload Error ") + QString::number(rt::kTypeMismatch) + kCrLf + check.text,
                 ui::Buttons::OK, ui::Icon::Warning);
      return 0;
    case firmware::DownloadCheck::Conflict:
      warn(check.text);
      return 7;
    case firmware::DownloadCheck::Confirm:
      return yes(ui::msgBox(check.text, ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Confirm Download"))) ? 6 : 7;
    case firmware::DownloadCheck::Overwrite:
      break;
  }
  if (!yes(ui::askBeforeDestroying(check.text, ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Confirm Overwrite"))))
    return 7;
  // A running program stops before its memory is written over.
  if (slotEnable(slotOf(check.entry)) != 0 && !DisableUserProgram(check.entry)) {
    warn(QStringLiteral("Disable User Program FAILED."));
    return 7;
  }
  return 6;
}

// --- enable, disable, start, warm start and reconnect ------------------------------------------------

bool frmUserPrograms_452::SetUserProgramEnableFlag(int n, int value) {
  ConfigSource* source = config();
  if (mReadOnly || !source || n < 0) return false;
  const ParameterList row{
      {{kSystemPointType, 1, static_cast<qint16>(firmware::userProgramSlotParameter(slotOf(n)))}, firmware::wholeValue(value)}};
  bool written = false;
  try {
    written = FormFuncs::tellWriteFailure(source->WriteValues(row)) == 0;
  } catch (const rt::Error&) {
    written = false;
  }
  ui::FormRef<frmUserPrograms_452> self(this);
  if (written) WarmStartAndWait();
  if (!self) return false;
  ReadUserProgramEnableFlags();
  ShowUserProgramStatus(n);
  return written;
}

bool frmUserPrograms_452::StartUserProgram(int slot) {
  ConfigSource* source = config();
  if (mReadOnly || !source) return false;
  const ParameterList row{{{kSystemPointType, 1, static_cast<qint16>(firmware::userProgramSlotParameter(slot))}, firmware::wholeValue(1)}};
  try {
    return FormFuncs::tellWriteFailure(source->WriteValues(row)) == 0;
  } catch (const rt::Error&) {
    return false;
  }
}

bool frmUserPrograms_452::WarmStartAndWait() {
  setStatus(QStringLiteral("Waiting for Warm Start to complete ..."));
  ui::FormRef<frmUserPrograms_452> self(this);
  // Empty: the warm start parameter is read; a value: it is written.
  const auto send = [this](const ParameterValue& value) {
    ConfigSource* source = config();
    ParameterList row{{{kSystemPointType, 1, kWarmStartParameter}, value}};
    try {
      return source && (value.isEmpty() ? FormFuncs::tellReadFailure(source->ReadValues(row)).code() : FormFuncs::tellWriteFailure(source->WriteValues(row)).code()) == 0;
    } catch (const rt::Error&) {
      return false;
    }
  };
  send(firmware::wholeValue(1));
  FormFuncs::Delay(7000);
  if (!self) return false;
  const qint64 deadline = app::msecs() + 10000;
  bool answered = send({});
  while (self && !answered && app::msecs() <= deadline) {
    FormFuncs::Delay(1000);
    if (self) answered = send({});
  }
  if (answered || !self) return answered;
  warn(QStringLiteral("Warm Start request FAILED."));
  return false;
}

bool frmUserPrograms_452::ReconnectDevice() {
  setStatus(QStringLiteral("Waiting for Reconnect to complete ..."));
  const bool reconnected = reconnectViewDevice(mParentView.get());
  if (!reconnected) setStatus(QStringLiteral("Reconnect FAILED."));
  return reconnected;
}

// --- the buttons ------------------------------------------------------------------------------------

void frmUserPrograms_452::enableCommand(bool enable) {
  const int n = GetSelectedProgramIndex();
  if (n < 0 || refusedReadOnly()) return;
  ui::FormRef<frmUserPrograms_452> self(this);
  lblStatus().setVisible(true);
  const bool changed = enable ? EnableUserProgram(n) : DisableUserProgram(n);
  if (!self) return;
  if (!changed) warn((enable ? QStringLiteral("Enable") : QStringLiteral("Disable")) + QStringLiteral(" User Program FAILED."));
  if (!self) return;
  // The status line goes at once: a failed reconnect says so in a box.
  if (!ReconnectDevice() && self) warn(QStringLiteral("Reconnect to device FAILED."));
  if (self) lblStatus().setVisible(false);
}

void frmUserPrograms_452::clearCommand() {
  const int n = GetSelectedProgramIndex();
  if (n < 0 || refusedReadOnly()) return;
  if (!yes(ui::askBeforeDestroying(QStringLiteral("Clear ") + kQuote + programName(n) + kQuote + QStringLiteral(" ?"),
                                   ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Confirm Clear"))))
    return;
  ui::FormRef<frmUserPrograms_452> self(this);
  QString result = QStringLiteral("Clear User Program FAILED.");
  // A running program is stopped before its memory is cleared; one that cannot be stopped stays.
  const bool stopped = slotEnable(slotOf(n)) == 0 || DisableUserProgram(n);
  if (!self) return;
  if (stopped && DownloadUserProgram(kClear) == firmware::kCompleted && self && WarmStartAndWait() && self &&
      ReconnectDevice() && self) {
    // Cleared: a read of what remains that fails is said with its reason.
    const rt::Outcome read = ReadUserProgramData();
    if (!self) return;
    if (read.ok()) {
      result = QStringLiteral("Clear User Program COMPLETED.");
    } else {
      result = kReadInformationFailed;
      warn(FormFuncs::withReadReason(result, read.failure()));
      if (!self) return;
    }
  }
  if (!self) return;
  lblStatus().setVisible(true);
  setStatus(result);
}

void frmUserPrograms_452::downloadCommand(bool start) {
  if (refusedReadOnly() || TextBox(1).Text().isEmpty()) return;
  ui::FormRef<frmUserPrograms_452> self(this);
  if (OkToDownload(start) != 6 || !self) return;
  setDownloadsEnabled(false);
  cmdButton(kButtonClose).setCaption(QStringLiteral("Cancel"));
  ui::setMousePointer(*cmdButton(kButtonClose).widget(), ui::MousePointer::Default);
  mDownloading = true;
  const int r = DownloadUserProgram(TextBox(1).Text());
  if (!self) return;
  mDownloading = false;
  if (mCancelRequested) setStatus(QStringLiteral("User Program Download CANCELLED."));
  else if (r != firmware::kCompleted) setStatus(QStringLiteral("User Program Download FAILED."));
  else finishDownload(start);
  if (!self) return;
  setDownloadsEnabled(true);
  cmdButton(kButtonClose).setCaption(QStringLiteral("Close"));
}

void frmUserPrograms_452::finishDownload(bool start) {
  ui::FormRef<frmUserPrograms_452> self(this);
  setStatus(QStringLiteral("User Program Download COMPLETED."));
  bool startFailed = false;
  if (start) {
    FormFuncs::Delay(200);
    if (!self) return;
    const QString type = Label(kLabelFileType).Caption();
    for (int slot = 0; slot < userprog::kSlots; ++slot) {
      if (type.isEmpty() || firmware::userProgramSlotName(slot) != type) continue;
      setStatus(QStringLiteral("Starting User Program ..."));
      startFailed = !StartUserProgram(slot);
      FormFuncs::Delay(1500);
      break;
    }
    if (!self) return;
    if (startFailed) warn(QStringLiteral("Start User Program FAILED."));
  }
  if (!self) return;
  WarmStartAndWait();
  if (!self) return;
  const auto fail = [this](const QString& text) {
    setStatus(text);
    warn(text);
  };
  if (!ReconnectDevice()) {
    if (self) fail(QStringLiteral("Reconnect to device FAILED."));
  } else if (const rt::Outcome read = ReadUserProgramData(); !read.ok()) {
    if (self) {
      setStatus(kReadInformationFailed);
      warn(FormFuncs::withReadReason(kReadInformationFailed, read.failure()));
    }
  } else if (start && !startFailed) {
    setStatus(QStringLiteral("Download && Start User Program COMPLETED."));
    inform(QStringLiteral("Download & Start User Program COMPLETED."));
  } else {
    setStatus(QStringLiteral("Download User Program COMPLETED."));
    inform(QStringLiteral("Download User Program COMPLETED."));
  }
  if (self) ProgressBar().setValue(0);
}

// --- the download and the clear -----------------------------------------------------------------------

firmware::UpdateHost frmUserPrograms_452::makeHost() {
  ui::FormRef<frmUserPrograms_452> self(this);
  firmware::UpdateHost host;
  host.view = mParentView;
  host.status = [self](const QString& text, const QColor&) {
    if (self) self->setStatus(text);
  };
  host.statusText = [self] { return self ? self->statusText() : QString(); };
  firmware::bindFormProgress(host, *this, mCancelRequested);
  host.warn = [](const QString& text) { warn(text); };
  return host;
}

bool frmUserPrograms_452::clearSelectedProgram(firmware::UpdateHost& host) {
  const int n = GetSelectedProgramIndex();
  if (n < 0) return false;
  const userprog::UserProgramEntry& e = mPrograms[static_cast<std::size_t>(n)];
  // Each area from its first segment; an area that starts outside the 24 segments has nothing to clear.
  std::vector<int> firsts;
  if (e.codeSegments > 0 && e.startSegment < userprog::kSegments) firsts.push_back(e.startSegment);
  if (e.dataSegments > 0 && e.dataStart < userprog::kSegments) firsts.push_back(e.dataStart);
  firmware::FlashDownload download(host, firmware::userProgramFlashVariant(mParentView->KivType()));
  download.startProgress(static_cast<qint64>(firmware::kImageHeaderBytes) * static_cast<qint64>(firsts.size()));
  for (int first : firsts) {
    const auto linear = static_cast<qint32>(static_cast<quint32>(userprog::segmentNumber(first)) * 16);
    QByteArray block(firmware::kImageHeaderBytes, '\0');
    for (int b = 0; b < 4; ++b) block[24 + b] = static_cast<char>((linear >> (8 * b)) & 0xFF);
    if (!download.downloadImage(block, firmware::kImageHeaderBytes, firmware::clearHeader(linear))) return false;
  }
  return true;
}

bool frmUserPrograms_452::waitForRestart() {
  ui::FormRef<frmUserPrograms_452> self(this);
  FormFuncs::Delay(5000);
  if (!self) return false;
  setStatus(QStringLiteral("Waiting for device to restart ..."));
  for (int poll = 0; poll < kRestartPolls; ++poll) {
    setStatus(statusText() + QLatin1Char('.'));
    ConfigSource* source = config();
    ParameterList row = parameterList({{kSystemPointType, 1, kRestartPollParameter}});
    try {
      if (source && FormFuncs::tellReadFailure(source->ReadValues(row)) == 0) return true;
    } catch (const rt::Error&) {
    }
    FormFuncs::Delay(1000);
    if (!self || mCancelRequested) return false;
  }
  setStatus(QStringLiteral("No response from device."));
  return false;
}

int frmUserPrograms_452::DownloadUserProgram(const QString& pathOrClear) {
  if (mReadOnly || !mParentView) return firmware::kFailed;
  ui::FormRef<frmUserPrograms_452> self(this);
  mCancelRequested = false;
  lblStatus().setCaption(QString());
  lblStatus().setVisible(true);
  try {
    firmware::UpdateHost host = makeHost();
    bool sent = false;
    if (pathOrClear == kClear) {
      sent = clearSelectedProgram(host);
    } else {
      firmware::HexConversion c;
      sent = firmware::programUserProgramFile(host, mParentView->KivType(), pathOrClear, &c);
      if (self && c.errorNumber != 0)
        ui::msgBox(Name() + QStringLiteral(":Convert_IntelHex_Code Error ") + QString::number(c.errorNumber) + kCrLf +
                       c.errorDescription,
                   ui::Buttons::OK, ui::Icon::Warning);
    }
    // A cancel, a failed step or a device that never came back is no completed download.
    if (!self || !sent || mCancelRequested || !waitForRestart() || !self) return firmware::kFailed;
    setStatus(QStringLiteral("Download User Program COMPLETED."));
    ProgressBar().setValue(0);
    return firmware::kCompleted;
  } catch (const rt::Error& e) {
    if (self)
      ui::msgBox(Name() + QStringLiteral(":DownloadUserProgram Error ") + QString::number(e.number()) + kCrLf +
                 e.description());
    return firmware::kFailed;
  }
}

// --- the screen slot ---------------------------------------------------------------------------------

void registerUserPrograms452Window(WindowRegistry& registry) {
  registry.setForm(kSlotUserPrograms452, std::make_shared<firmware::FirmwareScreen<frmUserPrograms_452>>(
                                             win::frmUserPrograms_452.toString()));
  registry.addWindow({win::frmUserPrograms_452, WindowKind::ScreenForm,
                      kOpensForView | kOpensReadOnly | kOpensPointNumber, kSlotUserPrograms452});
}
