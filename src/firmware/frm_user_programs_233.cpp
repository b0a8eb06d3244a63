// The small series' user program administrator: the slots read from the
// device with their memory map, the enable flags on point type 13, the file
// choice and its checks, the confirmations and the commands.
#include "firmware/frm_user_programs_233.h"

#include <QFile>
#include <QStringList>
#include <algorithm>

#include "firmware/firmware_file_choice.h"
#include "app/clock.h"
#include "app/program_options.h"
#include "app/settings.h"
#include "device/cls_kiv.h"
#include "device/device_requests.h"
#include "device/kiv_support_230.h"
#include "device/kiv_utility_requests.h"
#include "dictionary/form_funcs_values.h"
#include "firmware/device_restart.h"
#include "firmware/firmware_screen.h"
#include "device/view_reconnect.h"
#include "firmware/form_commands.h"
#include "firmware/small_image.h"
#include "firmware/status_colours.h"
#include "firmware/whole_values.h"
#include "link/cls_comm.h"
#include "shell/registry.h"
#include "runtime/ansi.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "firmware/window_ids.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"
#include "formkit/write_failure.h"

namespace {

// The form holder and the window entry at the end are registered under this same number and must
// agree on it.
constexpr int kSlotUserPrograms233 = 80;
constexpr int kCodeRowSquares = 16;
// The CRC lies in the program's own memory, low byte at 22 and high byte at 23. At least 24 bytes
// must therefore arrive before it can be put together.
constexpr int kRecordCrcAt = 22;
constexpr int kCrcReadBytes = 24;
const QString kFilter = QStringLiteral("User Programs (*.bin)|*.bin|All Files (*.*)|*.*");
const QString kReadFailed = QStringLiteral("Read User Program data FAILED.");
using rt::kCrLf;
const QString& kLabelArray = controlarray::kLabel;
const QString& kButton = controlarray::kCommandButton;

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }
void inform(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Information); }

// Upper case without a prefix: 7929856 gives "790000". Callers that want "0x" put it in front
// themselves.
QString hexText(quint64 value) { return QString::number(value, 16).toUpper(); }

// A text of the device or a file, up to its first zero byte.
QString storedText(const QByteArray& bytes) {
  // Names and titles lie in fields filled up with zero bytes. A text that fills its field has no
  // zero byte and is taken whole.
  const qsizetype end = bytes.indexOf('\0');
  return rt::fromAnsi(end < 0 ? bytes : bytes.left(end));
}

QString colourStyle(const QColor& c) {
  // An invalid colour gives an empty style sheet, which removes a colour set earlier.
  return c.isValid() ? QStringLiteral("background-color: %1;").arg(c.name()) : QString();
}

}  // namespace

// --- building ---------------------------------------------------------------------------------

frmUserPrograms_233::frmUserPrograms_233() : UserProgramAdministrator(win::frmUserPrograms_233.toString()) {
  setCaption(QStringLiteral("User Program Administrator"));
  // The controls have to exist before connectControls() can tie handlers to them.
  build();
  connectControls();
  const bool otherIdentity = app::options().appTypeId() == 1;
  // A program file must carry exactly this product and family pair: 2570 and 9 when the
  // application type is 1, otherwise 233 and 4. checkChosenFile refuses a file made for the other
  // identity.
  mProductCode = otherIdentity ? 2570 : 233;
  mFamilyCode = otherIdentity ? 9 : 4;
  lblStatus().setCaption(QString());
}

frmUserPrograms_233::~frmUserPrograms_233() = default;

QString frmUserPrograms_233::slotName(int slot) {
  // The order is the device's slot order, shared with EnableParameterOfSlot and mSlotInfo. A
  // number outside the table gives an empty name.
  static const char* const kNames[kSlots] = {"User Pgm 1", "User Pgm 2", "User Comm Pgm 1  (LOI)",
                                             "User Comm Pgm 2  (COM1)", "User Comm Pgm 3  (COM2)"};
  return slot >= 0 && slot < kSlots ? QString::fromLatin1(kNames[slot]) : QString();
}

int frmUserPrograms_233::EnableParameterOfSlot(int slot) {
  // The parameters do not follow the slot numbers, hence the table: slot 0 is switched by
  // parameter 7, slot 1 by 2 and slot 3 by 5. An unknown slot gives 0.
  static const int kParameters[kSlots] = {7, 2, 3, 5, 6};
  return slot >= 0 && slot < kSlots ? kParameters[slot] : 0;
}

void frmUserPrograms_233::build() {
  // Label numbers are fixed by hand, and other methods write to them by number. A label renumbered
  // here has to be renumbered there too.
  const auto caption = [this](int index, const char* text) {
    addLabel(kLabelArray, index, QString::fromLatin1(text)).widget()->setMinimumWidth(90);
  };
  const auto value = [this](int index, int width) { addLabel(kLabelArray, index).widget()->setMinimumWidth(width); };
  beginFrame(controlarray::kFrame, 0, QStringLiteral("User Programs Installed in Device"));
  beginRow();
  addListBox(QStringLiteral("ListBox")).widget()->setMinimumSize(220, 110);
  beginFrame(QStringLiteral("frSlot"), 0);
  beginRow();
  caption(0, "User Program Name and Version :");
  end();
  addTextBox(controlarray::kTextBox, 0).widget()->setMinimumWidth(330);
  beginRow();
  caption(1, "Status");
  value(kLabelStatus, 60);
  end();
  beginRow();
  caption(2, "Code");
  caption(4, "Start Addr :");
  // Start and end of an area must have neighbouring numbers, 8 and 9 for code, 10 and 11 for data,
  // because ListBox_Click passes on only the first and adds one for the second.
  value(8, 70);
  caption(5, "End Addr :");
  value(9, 70);
  end();
  beginRow();
  caption(3, "Data");
  caption(6, "Start Addr :");
  value(10, 70);
  caption(7, "End Addr :");
  value(11, 70);
  end();
  end();
  end();
  beginRow(true);
  addCommandButton(kButton, kButtonEnable, QStringLiteral("Enable"));
  addCommandButton(kButton, kButtonDisable, QStringLiteral("Disable"));
  addCommandButton(kButton, kButtonClear, QStringLiteral("Clear"));
  end();
  end();

  beginFrame(controlarray::kFrame, 1, QStringLiteral("Memory Usage"));
  // The rows must come in the order of kCodeRow and kDataRow, through which readSlot and
  // ListBox_Click mark the squares.
  add<ui::SegmentMap>(QStringLiteral("Shape1"), -1,
                      std::vector<ui::SegmentMap::Row>{{QStringLiteral("Code (0x790000) :"), kCodeRowSquares},
                                                       {QStringLiteral("Data (0x46C000) :"), firmware::kDataSegments233}},
                      firmware::kDataSegments233, QStringLiteral("Segment #"),
                      std::vector<QString>{QStringLiteral("= Unused"), QStringLiteral("= Used"),
                                           QStringLiteral("= Used by Selected Program")});
  place(Shape1());
  end();

  beginFrame(controlarray::kFrame, 2, QStringLiteral("Download User Program File "));
  beginRow();
  addTextBox(controlarray::kTextBox, 1).widget()->setMinimumWidth(400);
  addCommandButton(kButton, kButtonBrowse, QStringLiteral("Browse ..."));
  end();
  beginRow();
  caption(13, "Type :");
  value(kLabelFileType, 200);
  caption(14, "Size :");
  value(kLabelFileSize, 80);
  end();
  beginRow();
  caption(15, "Title :");
  value(kLabelFileTitle, 330);
  end();
  // The labels from 43 and from 45 take the first segment and the segment count of the chosen
  // file, for code and for data; checkChosenFile fills them.
  addSegmentRowsAndDownload(43, 45);
  end();

  addLabel(QStringLiteral("lblStatus")).widget()->setMinimumWidth(520);
  addProgressBar(QStringLiteral("ProgressBar")).widget()->setMinimumWidth(520);
  beginRow(true);
  addCommandButton(kButton, kButtonClose, QStringLiteral("Close"));
  end();
  // Both boxes only display: the first the selected program, the second the path that came from
  // the file choice.
  TextBox(0).setLocked(true);
  TextBox(1).setLocked(true);
  Label(kLabelStatus).setCaption(QStringLiteral("OFF"));
}

// --- small helpers -------------------------------------------------------------------------------

void frmUserPrograms_233::setStatus(const QString& text) {
  lblStatus().setCaption(text);
  // Events are handled here so that the text appears during long work. The form can be closed in
  // the course of it, so a caller has to check that it still exists before going on.
  app::doEvents();
}

void frmUserPrograms_233::setEnableStatus(const QString& text, const QColor& colour) {
  Label(kLabelStatus).setCaption(text);
  // The colour is remembered beside the label because the style sheet holds it only as text.
  statusColour_ = colour;
  Label(kLabelStatus).label()->setAutoFillBackground(colour.isValid());
  Label(kLabelStatus).label()->setStyleSheet(colourStyle(colour));
}

void frmUserPrograms_233::keepWritesRefused() {
  // This only switches buttons off. It can therefore follow any code that has enabled them and
  // restores the read-only state without knowing what that code did.
  if (!mReadOnly) return;
  for (int i : {kButtonEnable, kButtonDisable, kButtonClear, kButtonDownload, kButtonDownloadStart})
    cmdButton(i).setEnabled(false);
}

void frmUserPrograms_233::enableSlotCommands() {
  // The three slot commands need a selected program and write access. With nothing selected this
  // call is also what turns them off.
  const bool selected = GetSelectedProgramNumber() >= 0;
  for (int i : {kButtonEnable, kButtonDisable, kButtonClear}) cmdButton(i).setEnabled(selected && !mReadOnly);
}

int frmUserPrograms_233::GetSelectedProgramNumber() const {
  const int index = ListBox().ListIndex();
  if (index < 0 || index >= ListBox().ListCount()) return -1;
  // The list holds only the occupied slots, so a row is not a slot number. With programs in slots
  // 0 and 3, row 1 carries 3. All callers get the slot, or -1 without a selection.
  return ListBox().ItemData(index);
}

QString frmUserPrograms_233::recordTitle() const { return mFileRecord ? storedText(mFileRecord->title) : QString(); }

void frmUserPrograms_233::selectSlot(int slot) {
  // A slot that is not listed leaves the selection as it was. Since ListBox_Click ignores calls
  // while mBusy is set, the caller has to clear that flag first.
  for (int i = 0; i < ListBox().ListCount(); ++i)
    if (ListBox().ItemData(i) == slot) {
      ListBox().setListIndex(i);
      ListBox_Click();
      return;
    }
}

// --- opening -------------------------------------------------------------------------------------

void frmUserPrograms_233::ShowTheForm(qint16 iPointNumber, qint16 Mode) {
  ui::FormRef<frmUserPrograms_233> self(this);
  const std::optional<bool> opened = openingRead([this] { return ReadUserProgramData(); });
  // No value means that the opening did not get as far as a result, and there is nothing to report
  // or show. A value tells whether the device could be read.
  if (!opened) return;
  const bool read = *opened;
  ui::setScreenMousePointer(ui::MousePointer::Default);
  if (!read) {
    warn(kReadFailed);
    mBusy = false;
    if (self) Unload();
    return;
  }
  // The number counts from 1 and list rows from 0. A number below 1 or beyond the list opens the
  // form without a selection.
  if (iPointNumber >= 1 && ListBox().ListCount() >= iPointNumber) {
    ListBox().setListIndex(iPointNumber - 1);
    // Cleared before the click handler is called, which would otherwise return at once and leave
    // the program's details empty.
    mBusy = false;
    ListBox_Click();
  }
  mBusy = false;
  // Comes after the selection, which enables buttons, and before the form is seen, so a read-only
  // user does not find a write button enabled.
  ApplyReadOnly();
  Show(Mode == 1);
}

void frmUserPrograms_233::ApplyReadOnly() {
  if (!mReadOnly) return;
  TextBox(1).setEnabled(false);
  keepWritesRefused();
}

// --- reading the device ------------------------------------------------------------------------

void frmUserPrograms_233::ClearProgramInformation() {
  // Everything taken from the device goes, so that a read that breaks off halfway does not leave
  // old programs beside new ones.
  ListBox().Clear();
  TextBox(0).setText(QString());
  for (int i = 8; i <= 12; ++i) Label(i).setCaption(QString());
  setEnableStatus(QString(), QColor());
  // The labels of the chosen file survive while a file is named in the box: reading the device
  // again, as after a download, changes nothing about that file.
  if (TextBox(1).Text().isEmpty()) {
    for (int i : {43, 44, 45, 46, 51, 52, 53}) Label(i).setCaption(QString());
  }
  Shape1().reset();
  // These flags belong with the map just reset. ConfirmDownload searches them for conflicts, and a
  // flag left over would block segments that are free by now.
  mCodeSegmentUsed.fill(false);
  mDataSegmentUsed.fill(false);
  // All commands start switched off. Selecting a program brings back the slot commands; checking a
  // file or finishing a download brings back the download buttons.
  for (int i : {kButtonClear, kButtonEnable, kButtonDisable, kButtonDownload, kButtonDownloadStart})
    cmdButton(i).setEnabled(false);
}

frmUserPrograms_233::SlotRead frmUserPrograms_233::readSlot(int slot) {
  DeviceRequests* device = mParentView ? mParentView->as<DeviceRequests>() : nullptr;
  if (!device) return SlotRead::Failed;
  std::optional<userprogram::SlotInfo> info;
  const qint16 result = userprogram::requestSlot(*device, slot, info);
  // An error reply means that the device answered but does not know the request. It is kept apart
  // from a failed exchange so that the user is told about the firmware instead.
  if (result == kExchangeErrorReply) return SlotRead::Unsupported;
  if (result != 0) return SlotRead::Failed;
  // The reply must hold every field before one is taken.
  if (!info) return SlotRead::Failed;
  SlotInfo& s = mSlotInfo[static_cast<std::size_t>(slot)];
  // The old entry is wiped before the new one is stored, including its enable flag and CRC text,
  // so nothing of a former program remains in the slot.
  s = SlotInfo{};
  s.device = *info;
  // An empty slot is a successful read. It gets no row in the list and marks no segments.
  if (!info->present) return SlotRead::Read;
  using firmware::segmentsInsideMap;
  // These numbers come from the device and index the used-segment arrays further down, so an area
  // reaching past the map has to be turned away before the loops.
  if (!segmentsInsideMap(info->firstCodeSegment, info->codeSegments, firmware::kCodeSegments233) ||
      !segmentsInsideMap(info->firstDataSegment, info->dataSegments, firmware::kDataSegments233)) {
    warn(QStringLiteral("The device reports the program of ") + slotName(slot).simplified() +
         QStringLiteral(" outside its memory map."));
    // The message has been shown already; this result tells ReadUserProgramData to stop without
    // adding a second one.
    return SlotRead::Reported;
  }
  // The program's first bytes are read for its CRC only. With 0x34 at 22 and 0x12 at 23 the text
  // becomes "1234", and a failed or short read gives "?".
  std::array<std::uint8_t, 240> memory{};
  // Worked out in 64 bits so that a large segment number or base cannot wrap round before the
  // comparison with 0x7FFFFFFF, the highest address that fits the read request.
  const qint64 address = qint64(info->firstCodeSegment) * firmware::kCodeSegmentBytes233 + info->codeBase;
  int received = 0;
  // A read that fails shows no CRC rather than a wrong one.
  if (address <= 0x7FFFFFFF &&
      KivReadWriteSupport::KivReadMemory(static_cast<qint32>(address), memory, mParentView.get(), &received) == 0 &&
      received >= kCrcReadBytes)
    s.crcText = hexText(memory[kRecordCrcAt] | (memory[kRecordCrcAt + 1] << 8));
  else
    s.crcText = QStringLiteral("?");
  ListBox().AddItem(slotName(slot));
  // The slot number is stored with the row just added, which is what GetSelectedProgramNumber
  // returns later.
  ListBox().setItemData(ListBox().ListCount() - 1, slot);
  for (int c = info->firstCodeSegment; c < info->firstCodeSegment + info->codeSegments; ++c) {
    // The flag serves the conflict check and the square serves the eye. Both are set together so
    // that the map and the check agree.
    mCodeSegmentUsed[static_cast<std::size_t>(c)] = true;
    Shape1().setLook(kCodeRow, c, ui::SegmentMap::Look::Used);
  }
  for (int d = info->firstDataSegment; d < info->firstDataSegment + info->dataSegments; ++d) {
    mDataSegmentUsed[static_cast<std::size_t>(d)] = true;
    Shape1().setLook(kDataRow, d, ui::SegmentMap::Look::Used);
  }
  return SlotRead::Read;
}

bool frmUserPrograms_233::ReadUserProgramData() {
  // Clearing comes first because readSlot only adds to the list, the map and the used flags;
  // without it a second read would list each program twice.
  ClearProgramInformation();
  for (int slot = 0; slot < kSlots; ++slot) {
    const SlotRead read = readSlot(slot);
    if (read == SlotRead::Read) continue;
    if (read == SlotRead::Unsupported)
      ui::msgBox(QStringLiteral("User Programs are not supported by the version of firmware in this device."));
    else if (read == SlotRead::Failed)
      warn(kReadFailed);
    // The first slot that cannot be read ends the whole read. The rows added so far stay until the
    // next clear, and the caller must treat the data as incomplete.
    return false;
  }
  // The flags are read after all slots, because readSlot resets the whole entry and would wipe a
  // flag stored earlier.
  if (!ReadAllEnableFlags()) {
    warn(kReadFailed);
    return false;
  }
  return true;
}

bool frmUserPrograms_233::ReadAllEnableFlags() {
  return readEnableFlags(kSlots, EnableParameterOfSlot,
                         [this](int slot, int value) { mSlotInfo[static_cast<std::size_t>(slot)].enable = value; });
}

bool frmUserPrograms_233::ReadUserProgramEnable(int slot) {
  // Reads one flag only, enough after a change to a single slot. The value is stored in mSlotInfo,
  // where ShowEnableStatus and the checks before a clear or an overwrite look for it.
  ParameterList row = parameterList({{kSystemPointType, 1, static_cast<qint16>(EnableParameterOfSlot(slot))}});
  ConfigSource* source = config();
  try {
    if (source && FormFuncs::tellReadFailure(source->ReadValues(row)) == 0 && !row.empty()) {
      mSlotInfo[static_cast<std::size_t>(slot)].enable = static_cast<int>(firmware::numberOf(row.front().value));
      return true;
    }
  } catch (const rt::Error&) {
  }
  // Reached when there is no source, when the read reports an error, returns no row or throws. The
  // stored flag keeps its former value.
  warn(QStringLiteral("Read User Program status FAILED."));
  return false;
}

void frmUserPrograms_233::ShowEnableStatus(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  // Any value other than zero counts as enabled.
  if (mSlotInfo[static_cast<std::size_t>(slot)].enable != 0) setEnableStatus(QStringLiteral("ON"), firmware::kGreen);
  else setEnableStatus(QStringLiteral("OFF"), firmware::kRed);
}

// --- the list ----------------------------------------------------------------------------------------

void frmUserPrograms_233::ListBox_Click() {
  // While a command or a read is under way the list is being rebuilt, and the slot data may not
  // match its rows yet.
  if (mBusy) return;
  const int s = GetSelectedProgramNumber();
  // The former selection is removed from the map even if nothing is selected now, and the call
  // after it then switches the slot commands off.
  Shape1().clearSelection();
  enableSlotCommands();
  if (s < 0 || s >= kSlots) return;
  const SlotInfo& info = mSlotInfo[static_cast<std::size_t>(s)];
  const userprogram::SlotInfo& d = info.device;
  // A program named "Pump" whose CRC could be read shows as "Pump, CRC 0x1A2B"; one whose CRC
  // could not be read ends in "0x?".
  TextBox(0).setText(storedText(d.name).trimmed() + QStringLiteral(", CRC 0x") + info.crcText);
  // An area's start and end address in labels `startLabel` and the next, its segments selected in `row`.
  const auto showArea = [this](int row, quint64 base, quint64 segmentSize, int first, int count, int startLabel) {
    // With a base of 0x790000 and segments of 0x10000 bytes, two segments from number 2 run from
    // 7B0000 to 7CFFFF. The end is the last byte inside the area, hence the minus one.
    const quint64 start = base + segmentSize * quint64(first);
    Label(startLabel).setCaption(hexText(start));
    Label(startLabel + 1).setCaption(hexText(start + segmentSize * quint64(count) - 1));
    for (int c = first; c < first + count; ++c) Shape1().setLook(row, c, ui::SegmentMap::Look::Selected);
  };
  showArea(kCodeRow, d.codeBase, d.codeSegmentSize, d.firstCodeSegment, d.codeSegments, 8);
  showArea(kDataRow, d.dataBase, d.dataSegmentSize, d.firstDataSegment, d.dataSegments, 10);
  ShowEnableStatus(s);
}

// --- the file ------------------------------------------------------------------------------------------

void frmUserPrograms_233::SelectUserProgramFile() {
  chooseProgramFile(firmware::userProgramDialogStart(), kFilter);
}

void frmUserPrograms_233::checkChosenFile(const QString& path) {
  QFile f(path);
  // A file that cannot be opened is treated as one without content and goes through the same
  // checks.
  const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  const firmware::UserProgramFile233 file = firmware::readUserProgramFile233(bytes);
  mFileRecord = file.record;
  const auto downloads = [this](bool on) {
    // Each outcome below goes through this helper, so a good file does not enable the buttons for
    // a read-only user.
    for (int i : {kButtonDownload, kButtonDownloadStart}) cmdButton(i).setEnabled(on && !mReadOnly);
  };
  // Identity comes first: product, family, a start address of at least 0x790000 and a readable
  // record. Without the record none of the later checks would have anything to compare.
  const bool valid = file.productId == static_cast<quint32>(mProductCode) &&
                     file.productFamily == static_cast<quint32>(mFamilyCode) && file.startAddress >= 0x790000 &&
                     file.record;
  if (!valid) {
    // Only this case drops the record. The failures further down keep it and its labels, so that
    // the user can see what the file needs, and just switch the download buttons off.
    mFileRecord.reset();
    for (int i : {43, 44, 45, 46, int(kLabelFileTitle), int(kLabelFileSize)}) Label(i).setCaption(QString());
    Label(kLabelFileType).setCaption(QStringLiteral("UNKNOWN"));
    warn(QStringLiteral("The selected file is not a valid User Program."));
    downloads(false);
    return;
  }
  const firmware::UserProgramRecord& r = *file.record;
  Label(kLabelFileTitle).setCaption(recordTitle());
  // A target outside the five slots is no error: it shows as "Undefined", and ConfirmDownload then
  // finds no slot to overwrite.
  Label(kLabelFileType).setCaption(r.targetSlot >= 0 && r.targetSlot < kSlots ? slotName(r.targetSlot) : QStringLiteral("Undefined"));
  Label(kLabelFileSize).setCaption(QString::number(file.imageSize));
  // Segments are counted from 0 in the record and from 1 on the screen, so first segment 2 is
  // shown as 3. The conflict message counts in the same way.
  Label(43).setCaption(QString::number(r.firstCodeSegment + 1));
  Label(44).setCaption(QString::number(r.codeSegments));
  Label(45).setCaption(QString::number(r.firstDataSegment + 1));
  Label(46).setCaption(QString::number(r.dataSegments));
  // The address at which the record's first code segment begins. The image must start exactly
  // there, which is the last of the checks below.
  const qint64 expected = firmware::kUserCodeStart233 + qint64(r.firstCodeSegment) * firmware::kCodeSegmentBytes233;
  if (!firmware::segmentsInsideMap(r.firstCodeSegment, r.codeSegments, firmware::kCodeSegments233) ||
      !firmware::segmentsInsideMap(r.firstDataSegment, r.dataSegments, firmware::kDataSegments233)) {
    warn(QStringLiteral("The selected User Program needs segments outside the device's memory."));
    downloads(false);
  } else if (qint64(file.imageSize) > qint64(r.codeSegments) * firmware::kCodeSegmentBytes233) {
    // The image goes into the code segments its record names; a larger one
    // would overwrite the program after them.
    warn(QStringLiteral("The selected User Program is larger than its code segments."));
    downloads(false);
  } else if (file.image.size() != static_cast<qint64>(file.imageSize) || firmware::swappedCrc(file.image) != file.checksum) {
    // Covers two cases: fewer or more image bytes than the file states, and bytes whose checksum
    // differs from the stored one.
    warn(QStringLiteral("Calculated Checksum does not match Image Checksum."));
    downloads(false);
  } else if (file.startAddress != expected) {
    // Both addresses are shown because the two parts of the file disagree: the image was built for
    // one place and its record names another.
    ui::msgBox(QStringLiteral("Flash Image Start Address does not match User C Code Start Address.") + kCrLf +
                   QStringLiteral("Flash Image Start = 0x") + hexText(static_cast<quint32>(file.startAddress)) +
                   QStringLiteral(", User C Code Start = 0x") + hexText(static_cast<quint64>(expected)),
               ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("Warning"));
    downloads(false);
  } else {
    // The only branch that enables the download, reached when every check above has passed.
    downloads(true);
  }
}

// --- enable, disable, warm start and reconnect -------------------------------------------------------

bool frmUserPrograms_233::SetUserProgramEnable(int slot, int value) {
  // Refuses on its own, whatever the buttons show, since this method is what writes the flag to
  // the device.
  if (mReadOnly || slot < 0 || slot >= kSlots) return false;
  ConfigSource* source = config();
  if (!source) return false;
  const ParameterList row{{{kSystemPointType, 1, static_cast<qint16>(EnableParameterOfSlot(slot))}, firmware::wholeValue(value)}};
  try {
    if (FormFuncs::tellWriteFailure(source->WriteValues(row)) != 0) return false;
  } catch (const rt::Error&) {
    return false;
  }
  ui::FormRef<frmUserPrograms_233> self(this);
  // The new flag is followed by a warm start, and the wait handles events. The form is therefore
  // checked before the slot is read again.
  if (!WarmStartAndWait() || !self) return false;
  // The label shows what the device reports after the restart, not the value that was asked for.
  if (!ReadUserProgramEnable(slot)) return false;
  ShowEnableStatus(slot);
  return true;
}

bool frmUserPrograms_233::WarmStartAndWait() {
  ConfigSource* source = config();
  if (!source) return false;
  const ParameterList start{{{kSystemPointType, 1, kWarmStartParameter}, firmware::wholeValue(1)}};
  try {
    // The result of this write does not decide anything; whether the device answers again in the
    // loop below does.
    FormFuncs::tellWriteFailure(source->WriteValues(start));
  } catch (const rt::Error&) {
  }
  ui::FormRef<frmUserPrograms_233> self(this);
  // Gives the device time to go down. A read sent at once might still be answered by the program
  // that is about to stop.
  FormFuncs::Delay(3000);
  const qint64 began = app::msecs();
  for (;;) {
    if (!self) return false;
    // The source is asked for again in each round, because the wait handles events and the one
    // held before may have been replaced meanwhile.
    ConfigSource* now = config();
    ParameterList row = parameterList({{kSystemPointType, 1, kWarmStartParameter}});
    try {
      if (now && FormFuncs::tellReadFailure(now->ReadValues(row)) == 0) return true;
    } catch (const rt::Error&) {
    }
    // The limit is tested after a read, so at least one attempt is made. It counts from the end of
    // the first 3 s, which makes about 23 s in all before giving up, plus the time of the last
    // read.
    if (app::msecs() - began >= 20000) break;
    FormFuncs::Delay(1000);
  }
  if (self) warn(QStringLiteral("Warm Start request FAILED."));
  return false;
}

bool frmUserPrograms_233::ReconnectDevice() { return reconnectViewDevice(mParentView.get()); }

void frmUserPrograms_233::ShowDownloadCancelled() { setStatus(QStringLiteral("User Program Download CANCELLED.")); }
void frmUserPrograms_233::ShowDownloadFailed() { setStatus(QStringLiteral("User Program Download FAILED.")); }

// --- the buttons ------------------------------------------------------------------------------------

void frmUserPrograms_233::enableCommand(bool enable) {
  if (refusedReadOnly()) return;
  const int s = GetSelectedProgramNumber();
  if (s < 0) return;
  ui::FormRef<frmUserPrograms_233> self(this);
  const QString verb = enable ? QStringLiteral("Enable") : QStringLiteral("Disable");
  if (!(enable ? EnableUserProgram(s) : DisableUserProgram(s))) {
    // The message needs no live form for its text, but a form closed during the wait should not
    // bring up a box of its own any more.
    if (self) warn(verb + QStringLiteral(" User Program FAILED."));
    return;
  }
  // The device gets 5 s before the connection is made anew, and success is reported only once it
  // can be reached again.
  FormFuncs::Delay(5000);
  if (!self) return;
  if (ReconnectDevice()) inform(verb + QStringLiteral(" User Program request COMPLETED."));
  else warn(QStringLiteral("Reconnect FAILED."));
}

void frmUserPrograms_233::clearCommand() {
  if (refusedReadOnly()) return;
  const int s = GetSelectedProgramNumber();
  if (s < 0) return;
  // Copied before anything is cleared, since the question has to name the program as it is stored
  // now.
  const QString name = storedText(mSlotInfo[static_cast<std::size_t>(s)].device.name);
  if (ui::askBeforeDestroying(QStringLiteral("Clear ") + kQuote + name + kQuote + QStringLiteral(" ?"), ui::Buttons::YesNo,
                 ui::Icon::Question, QStringLiteral("Confirm Clear")) != ui::Answer::Yes)
    return;
  ui::FormRef<frmUserPrograms_233> self(this);
  // A running program is stopped before its memory is cleared.
  if (mSlotInfo[static_cast<std::size_t>(s)].enable != 0 && !DisableUserProgram(s)) {
    if (self) warn(QStringLiteral("Disable User Program FAILED."));
    return;
  }
  if (!self) return;
  // Clearing goes through the download method with a marker in place of a path, so both share the
  // same host, progress display and cancel flag.
  if (DownloadUserProgram(kClear) != firmware::kCompleted) {
    if (self) warn(QStringLiteral("Clear User Program FAILED."));
    return;
  }
  if (!self) return;
  FormFuncs::Delay(5000);
  if (!self) return;
  if (!ReconnectDevice()) {
    if (self) warn(QStringLiteral("Reconnect FAILED."));
    return;
  }
  // The device is read again in full, so that the list, the map and the used segments show what is
  // there now instead of what the clear was meant to leave.
  if (!self || !ReadUserProgramData()) {
    if (self) warn(kReadFailed);
    return;
  }
  if (ListBox().ListCount() == 0) {
    setEnableStatus(QString(), QColor());
  } else {
    ListBox().setListIndex(0);
    // ListBox_Click does nothing while mBusy is set. The flag is lowered for this one call and
    // raised again, because the command itself has not finished yet.
    mBusy = false;
    ListBox_Click();
    mBusy = true;
  }
  inform(QStringLiteral("Clear User Program COMPLETED."));
}

// Returns 6 to go on and 7 to leave the device as it is; downloadCommand tests for 6. It may also
// stop the running program in the target slot before returning.
int frmUserPrograms_233::ConfirmDownload(bool start) {
  const QString title = recordTitle();
  // Requires a chosen file: the record is used without a test, which downloadCommand has made
  // before the call.
  const firmware::UserProgramRecord& r = *mFileRecord;
  for (int slot = 0; slot < kSlots; ++slot) {
    const SlotInfo& info = mSlotInfo[static_cast<std::size_t>(slot)];
    // Only an occupied target slot leads to the overwrite question. An empty slot or an undefined
    // target goes on to the search for segment conflicts.
    if (!info.device.present || slot != r.targetSlot) continue;
    const ui::Answer a = ui::askBeforeDestroying(QStringLiteral("Overwrite ") + kQuote + storedText(info.device.name) + kQuote + kCrLf +
                                        QStringLiteral("with ") + kQuote + title + kQuote + QStringLiteral(" ?"),
                                    ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Confirm Overwrite"));
    if (a != ui::Answer::Yes) return 7;
    // The program in the slot stops before it is overwritten.
    if (info.enable != 0 && !DisableUserProgram(slot)) {
      warn(QStringLiteral("Disable User Program FAILED."));
      return 7;
    }
    return 6;
  }
  QStringList code, data;
  // The bounds are tested before the array is read, so numbers in the record that lie outside the
  // map are passed over. Used segments 2 and 3 are listed as "3, 4".
  for (int c = r.firstCodeSegment; c < r.firstCodeSegment + r.codeSegments; ++c)
    if (c >= 0 && c < firmware::kCodeSegments233 && mCodeSegmentUsed[static_cast<std::size_t>(c)]) code << QString::number(c + 1);
  for (int d = r.firstDataSegment; d < r.firstDataSegment + r.dataSegments; ++d)
    if (d >= 0 && d < firmware::kDataSegments233 && mDataSegmentUsed[static_cast<std::size_t>(d)]) data << QString::number(d + 1);
  if (!code.isEmpty() || !data.isEmpty()) {
    // With conflicts of both kinds the text reads "Code Segment(s) 3, 4 and Data Segment(s) 1";
    // with one kind, the other part stays empty.
    QString codeList = code.isEmpty() ? QString() : QStringLiteral("Code Segment(s) ") + code.join(QStringLiteral(", "));
    QString dataList = data.isEmpty() ? QString() : QStringLiteral("Data Segment(s) ") + data.join(QStringLiteral(", "));
    if (!code.isEmpty() && !data.isEmpty()) codeList += QStringLiteral(" and ");
    else if (!code.isEmpty()) codeList += QLatin1Char(' ');
    else dataList += QLatin1Char(' ');
    warn(QStringLiteral("Memory Conflict. ") + kCrLf + codeList + dataList + QStringLiteral(" needed by ") + kQuote + title +
         kQuote + kCrLf + QStringLiteral("are currently in use by another User Program."));
    return 7;
  }
  const QString question = (start ? QStringLiteral("Download & Start ") : QStringLiteral("Download ")) + kQuote + title + kQuote +
                           QStringLiteral(" ?");
  return ui::msgBox(question, ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Confirm Download")) == ui::Answer::Yes ? 6 : 7;
}

void frmUserPrograms_233::downloadCommand(bool start) {
  if (refusedReadOnly()) return;
  // Both are needed: the record for the questions and the title, the path for the download itself.
  if (!mFileRecord || TextBox(1).Text().isEmpty()) return;
  ui::FormRef<frmUserPrograms_233> self(this);
  if (ConfirmDownload(start) != 6 || !self) return;
  for (int i : {kButtonDownload, kButtonDownloadStart}) cmdButton(i).setEnabled(false);
  // During the transfer the Close button is the way to stop it, so its caption changes now and is
  // set back at the end.
  cmdButton(kButtonClose).setCaption(QStringLiteral("Cancel"));
  ui::setMousePointer(*this, ui::MousePointer::Default);
  mDownloading = true;
  // A copy, because the title is needed after the transfer, when events have been handled and the
  // record may have changed.
  const QByteArray title = mFileRecord->title;
  const int r = DownloadUserProgram(TextBox(1).Text());
  if (!self) return;
  mDownloading = false;
  if (r == firmware::kCancelled) {
    warn(QStringLiteral("Download User Program CANCELLED."));
  } else if (r == firmware::kCompleted && ReadUserProgramData()) {
    int found = -1;
    for (int slot = 0; slot < kSlots && found < 0; ++slot) {
      const SlotInfo& info = mSlotInfo[static_cast<std::size_t>(slot)];
      // The device's name is compared as a raw field of 32 bytes. "Pump" is filled with 28 zero
      // bytes first and a longer title is cut to 32; without that no shorter title would match.
      if (info.device.present && info.device.name == title.leftJustified(32, '\0', true)) found = slot;
    }
    if (found >= 0) {
      mBusy = false;
      // Shows the new program as selected. EnableUserProgram below does not depend on this, since
      // it is given the slot that was found.
      selectSlot(found);
      mBusy = true;
    }
    if (start && found >= 0) {
      FormFuncs::Delay(200);
      setStatus(QStringLiteral("Starting User Program ..."));
      // setStatus handles events, and so does the wait before it, so the form may be gone before
      // the program is started.
      if (!self) return;
      if (EnableUserProgram(found)) {
        FormFuncs::Delay(200);
        setStatus(QStringLiteral("Reconnecting ..."));
        // As after the enable command, the restarted device gets 5 s before the connection is
        // tried.
        FormFuncs::Delay(5000);
        if (!self) return;
        if (ReconnectDevice()) inform(QStringLiteral("Download & Start User Program COMPLETED."));
        else warn(QStringLiteral("Reconnect FAILED."));
      } else if (self) {
        warn(QStringLiteral("Download User Program COMPLETED, but Enable User Program FAILED."));
      }
    } else {
      inform(QStringLiteral("Download User Program COMPLETED."));
      // A program to start that is not found by its title is not started: say so.
      if (start) warn(QStringLiteral("The downloaded User Program was not found on the device, so it was not started."));
    }
  }
  if (!self) return;
  ProgressBar().setValue(0);
  lblStatus().setCaption(QString());
  // Reading the device has switched these buttons off, and the chosen file is still there to be
  // downloaded again.
  for (int i : {kButtonDownload, kButtonDownloadStart}) cmdButton(i).setEnabled(mFileRecord.has_value());
  cmdButton(kButtonClose).setCaption(QStringLiteral("Close"));
  // Must come after the line that enables the download buttons, which does not look at mReadOnly.
  keepWritesRefused();
}

int frmUserPrograms_233::DownloadUserProgram(const QString& pathOrClear) {
  if (mReadOnly) return firmware::kFailed;
  // A cancel from an earlier run would otherwise stop this one before it has begun.
  mCancelRequested = false;
  lblStatus().setCaption(QString());
  lblStatus().setVisible(true);
  ui::FormRef<frmUserPrograms_233> self(this);
  firmware::SmallProgramHost host;
  host.view = mParentView;
  firmware::bindProgramHost(host, *this, mCancelRequested, [this](const QString& text) { setStatus(text); });
  // The callbacks hold their own reference to the form and test it first, because the download may
  // call them after the form has been closed.
  host.warmStartAndWait = [this, self] { return self && WarmStartAndWait(); };
  host.showCancelled = [this, self] {
    if (self) ShowDownloadCancelled();
  };
  host.showFailed = [this, self] {
    if (self) ShowDownloadFailed();
  };
  firmware::SmallUserProgramDownload download(host, firmware::profile233());
  // Any text other than the marker is taken as the path of a file; only a clear needs the selected
  // slot.
  if (pathOrClear != kClear) return download.DownloadUserProgram(pathOrClear);
  const int s = GetSelectedProgramNumber();
  if (s < 0) return firmware::kFailed;
  const userprogram::SlotInfo& d = mSlotInfo[static_cast<std::size_t>(s)].device;
  firmware::ClearTarget target;
  target.slot = s;
  // The address of the program's first code segment: base 0x790000, segments of 0x10000 bytes and
  // first segment 3 give 0x7C0000. The sizes come from the device's own report on the slot.
  target.codeStart = d.codeBase + d.codeSegmentSize * static_cast<quint32>(d.firstCodeSegment);
  return download.ClearUserProgram(target);
}

// --- the screen slot ---------------------------------------------------------------------------------

void registerUserPrograms233Window(WindowRegistry& registry) {
  // The holder goes in under the slot number that the window entry below refers to.
  registry.setForm(kSlotUserPrograms233, std::make_shared<firmware::FirmwareScreen<frmUserPrograms_233>>(
                                             win::frmUserPrograms_233.toString()));
  // The entry lets the window open for a view, for a read-only user and with a point number, the
  // last of which reaches ShowTheForm as the row to select.
  registry.addWindow({win::frmUserPrograms_233, WindowKind::ScreenForm,
                      kOpensForView | kOpensReadOnly | kOpensPointNumber, kSlotUserPrograms233});
}
