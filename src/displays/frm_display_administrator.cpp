// frmDisplayAdministrator: the device's display slots, the download of a
// display file into a slot in blocks (the device's user display requests),
// the removal of a slot's display, the display flash space, and the refresh
// of the display table, the tree branch and the menus after each change.
#include "displays/frm_display_administrator.h"
#include "formkit/failure_sentence.h"
#include "formkit/write_failure.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QListWidget>
#include <optional>

#include "app/clock.h"
#include "app/settings.h"
#include "device/cls_kiv.h"
#include "device/device_link_facts.h"
#include "device/device_requests.h"
#include "device/kiv_user_data_requests.h"
#include "device/kiv_user_program_db.h"
#include "device/user_display_source.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/feature_support.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/point_type_numbers.h"
#include "dictionary/user_display_tables.h"
#include "displays/display_support.h"
#include "link/hex_conversion.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "shell/tree_window.h"
#include "displays/window_ids.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"
#include "device/device_exchange.h"

namespace {

constexpr int kSlotDisplayAdministrator = 92;
constexpr qint16 kNoDisplay = 255;
constexpr qint16 kOwnDisplay = 254;
constexpr qint16 kFirstApplicationPointType = 239;
constexpr std::uint8_t kFlashSpace = 13;
// The wait after a change on the devices that store their displays slowly.
constexpr int kSettleMs = 5000;
using rt::kCrLf;

frmDisplayAdministrator*& shownWindow() {
  static frmDisplayAdministrator* window = nullptr;
  return window;
}

constexpr auto& flagship = devfamily::isFlagship;

// A whole number with the locale's thousands separator ("#,##0"); "#,#"
// (`blankZero`) leaves 0 empty.
QString thousands(double value, bool blankZero = false) {
  const qint64 v = static_cast<qint64>(value);
  if (v == 0 && blankZero) return QString();
  QString digits = QString::number(v < 0 ? -v : v);
  const QString separator = QLocale().groupSeparator();
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, separator);
  return v < 0 ? QStringLiteral("-") + digits : digits;
}

// The window's own busy flag and the hourglass, for as long as a command runs.
class Busy {
 public:
  explicit Busy(frmDisplayAdministrator& form) : form_(&form) {
    form.mBusy = true;
    ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  }
  ~Busy() {
    if (frmDisplayAdministrator* f = form_.get()) f->mBusy = false;
    ui::setScreenMousePointer(ui::MousePointer::Default);
  }
  Q_DISABLE_COPY(Busy)

 private:
  ui::FormRef<frmDisplayAdministrator> form_;
};

class DisplayAdministratorScreen : public ScreenForm {
 public:
  QString formName() const override { return win::frmDisplayAdministrator.toString(); }
  bool isMdiChild() const override { return false; }
  void ShowTheForm(qint16, qint16, std::optional<qint16>) override {
    // Only a connected device keeps displays to administer.
    if (!mParentView || mParentView->ViewType() != kViewOnline) return;
    if (frmDisplayAdministrator::shown()) return;
    auto* form = new frmDisplayAdministrator();
    form->mParentView = mParentView;
    form->mReadOnly = mReadOnly;
    registerViewWindow(std::make_shared<FormViewWindow<frmDisplayAdministrator>>(
        form, win::frmDisplayAdministrator.toString(), mParentView));
    form->ShowTheForm();
  }
};

}  // namespace

frmDisplayAdministrator::frmDisplayAdministrator() : ui::Form(win::frmDisplayAdministrator.toString()) {
  setCaption(QStringLiteral("Display Administrator"));
  beginFrame(QStringLiteral("Frame"), 0, QStringLiteral("&User Displays Installed in Device"));
  ui::ListBox& list = addListBox(QStringLiteral("ListBox"));
  list.listWidget()->setMinimumSize(420, 260);
  beginRow(true);
  addCommandButton(QStringLiteral("cmdButton"), kRemove, QStringLiteral("&Remove"));
  end();
  end();
  beginFrame(QStringLiteral("Frame"), 1, QStringLiteral("Download User Display File "));
  addTextBox(QStringLiteral("txtFileName")).setWidth(5700);
  beginRow(true);
  addCommandButton(QStringLiteral("cmdButton"), kBrowse, QStringLiteral("&Browse ..."));
  addCommandButton(QStringLiteral("cmdButton"), kDownload, QStringLiteral("&Download"));
  end();
  end();
  beginFrame(QStringLiteral("Frame"), 2, QStringLiteral("Flash File System"));
  const QString captions[] = {QStringLiteral("Bytes Used"), QStringLiteral("Bytes Free"),
                              QStringLiteral("Download Display Size"), QStringLiteral("Estimated Bytes Remaining")};
  for (int i = 0; i < 4; ++i) {
    beginRow();
    addLabel(QStringLiteral("Label"), i, captions[i]).setWidth(2700);
    addLabel(QStringLiteral("lblValue"), i);
    end();
  }
  end();
  addProgressBar(QStringLiteral("ProgressBar"));
  beginRow(true);
  addCommandButton(QStringLiteral("cmdButton"), kClose, QStringLiteral("&Close"));
  end();

  for (int i = kRemove; i <= kClose; ++i) cmdButton(i).Click = [this, i] { cmdButton_Click(i); };
  list.Click = [this] { ListBox_Click(); };
  // The window sees a key's release before its controls do.
  qApp->installEventFilter(this);
}

frmDisplayAdministrator::~frmDisplayAdministrator() {
  if (shownWindow() == this) shownWindow() = nullptr;
}

frmDisplayAdministrator* frmDisplayAdministrator::shown() { return shownWindow(); }

void frmDisplayAdministrator::formLoad() {
  for (int i = kBytesUsed; i <= kBytesRemaining; ++i) lblValue(i).setCaption(QString());
  cmdButton(kRemove).setEnabled(false);
  cmdButton(kDownload).setEnabled(false);
}

void frmDisplayAdministrator::formQueryUnload(bool& cancel, int mode) {
  if (mode == ui::kFormControlMenu && mBusy) cancel = true;
}

void frmDisplayAdministrator::formUnload(bool&) {
  qApp->removeEventFilter(this);
  if (shownWindow() == this) shownWindow() = nullptr;
  mParentView.reset();
}

bool frmDisplayAdministrator::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat() && key->key() == Qt::Key_Delete) Form_KeyUp(ui::key::Delete, ui::shiftOf(key->modifiers()));
  }
  return ui::Form::eventFilter(watched, event);
}

qint16 frmDisplayAdministrator::kivType() const { return mParentView ? mParentView->KivType() : 0; }

UserDisplayTables* frmDisplayAdministrator::tables() const {
  ConfigDataStore* data = mParentView ? mParentView->ConfigData() : nullptr;
  if (!data) throw rt::Error(rt::kObjectNotSet);
  return &supported(data->as<UserDisplayTables>());
}

void frmDisplayAdministrator::ShowTheForm() {
  ui::FormRef<frmDisplayAdministrator> self(this);
  bool filled = false;
  {
    Busy busy(*this);
    try {
      Load();
      fraFlash().setVisible(false);
      switch (kivType()) {
        case 6: case 11: case 15:
          mMaxDisplayIndex = 245;
          fraFlash().setVisible(true);
          break;
        case 8:
          mMaxDisplayIndex = 39;
          break;
        case 10:
          mMaxDisplayIndex = 39;
          fraFlash().setVisible(true);
          break;
        default:
          break;
      }
      // The Marlix 237 keeps the slots its display table was read for (78
      // from protocol 1.20, more with seven programs), not only the first 40.
      if (devfamily::isMarlix237(kivType())) {
        ConfigSource* config = mParentView->Config();
        ConfigDataStore* data = mParentView->ConfigData();
        if (!config || !data) throw rt::Error(rt::kObjectNotSet);
        const std::optional<int> slotCount =
            userDisplaySlots(10, data->KivProtocolVersion, config->NumPoints(pointtype::kUserProgram, true));
        if (slotCount && *slotCount > 0) mMaxDisplayIndex = static_cast<qint16>(*slotCount - 1);
      }
      ReadFlashSpace();
      if (!self) return;
      filled = FillDisplayList();
    } catch (const rt::Error& e) {
      if (self) ui::reportError(Name() + QStringLiteral(":ShowTheForm Error "), e, ui::Icon::Warning);
    }
    if (!self) return;
  }
  if (!filled) {
    Unload();
    return;
  }
  shownWindow() = this;
  Show(true);
}

// --- commands ---------------------------------------------------------------------

void frmDisplayAdministrator::cmdButton_Click(int index) {
  if (mBusy) return;
  ui::FormRef<frmDisplayAdministrator> self(this);
  {
    Busy busy(*this);
    runCommand(index);
    if (!self) return;
    app::doEvents();
    if (!self) return;
  }
  if (index == kClose) Unload();
}

void frmDisplayAdministrator::runCommand(int index) {
  switch (index) {
    case kRemove: {
      const qint16 s = SelectedDisplayNumber();
      if (!IsValidDisplayNumber(s)) {
        ui::msgBox(QStringLiteral("Please select a display number."));
        return;
      }
      if (!RemoveUserDisplay(s)) return;
      if (RefreshDisplayInfo()) {
        FillDisplayList();
        ShowDownloadSize();
        UpdateMenuAndTree();
        programRegistry().EnableMenuItems();
      }
      ui::msgBox(QStringLiteral("Remove User Display Number ") + QString::number(s + 1) + QStringLiteral(" COMPLETED."),
                 ui::Buttons::OK, ui::Icon::Information);
      return;
    }
    case kBrowse:
      BrowseForDisplayFile();
      return;
    case kDownload: {
      const QString path = txtFileName().Text();
      if (!DisplaySupport::IsDisplayFile(path)) {
        ui::msgBox(QStringLiteral("Display type is not supported.") + kCrLf + QStringLiteral("Verify the file was created with ") +
                       ui::appTitle() + QStringLiteral(" and the file is not corrupt."),
                   ui::Buttons::OK, ui::Icon::Warning);
        return;
      }
      const qint16 s = SelectedDisplayNumber();
      if (!IsValidDisplayNumber(s)) {
        ui::msgBox(QStringLiteral("Please select a destination display number."));
        return;
      }
      if (!DownloadDisplayFile(s, path)) return;
      if (RefreshDisplayInfo()) {
        FillDisplayList();
        ShowDownloadSize();
        UpdateMenuAndTree();
        programRegistry().EnableMenuItems();
      }
      ui::msgBox(QStringLiteral("Download User Display Number ") + QString::number(s + 1) + QStringLiteral(" COMPLETED."),
                 ui::Buttons::OK, ui::Icon::Information);
      return;
    }
    default:
      return;
  }
}

void frmDisplayAdministrator::Form_KeyUp(int keyCode, int shift) {
  if (keyCode != ui::key::Delete || shift != 2 || mForceRemove) return;
  mForceRemove = true;
  ui::FormRef<frmDisplayAdministrator> self(this);
  cmdButton_Click(kRemove);
  if (self) mForceRemove = false;
}

void frmDisplayAdministrator::ListBox_Click() {
  if (ListBox().ListIndex() < 0) {
    cmdButton(kRemove).setEnabled(false);
    cmdButton(kBrowse).setEnabled(true);
    return;
  }
  ShowDownloadSize();
  switch (GetDisplaySlotKind(SelectedDisplayNumber())) {
    case 1:
      cmdButton(kRemove).setEnabled(true);
      cmdButton(kBrowse).setEnabled(true);
      break;
    case 2:
      cmdButton(kRemove).setEnabled(false);
      cmdButton(kBrowse).setEnabled(false);
      break;
    default:
      cmdButton(kRemove).setEnabled(false);
      cmdButton(kBrowse).setEnabled(true);
      break;
  }
}

// --- the slot table -------------------------------------------------------------------

QString frmDisplayAdministrator::slotText(int index, int type, const QString& name, int pointType) {
  const QString shown = name.isEmpty() ? QStringLiteral("No Name") : name;
  QString text;
  if (type >= 0 && type <= 7) text = shown + QStringLiteral("  (User Program Display)");
  else if (type == kNoDisplay) text.clear();
  else if (type == kOwnDisplay)
    text = shown + (pointType < kFirstApplicationPointType || pointType == kNoDisplay ? QStringLiteral("  (Display)")
                                                                                      : QStringLiteral("  (Application Display)"));
  else text = QStringLiteral("?");
  return QString::number(index + 1) + QStringLiteral(" - ") + text;
}

int frmDisplayAdministrator::slotKind(int type, int pointType) {
  if (type != kOwnDisplay) return 0;
  return pointType < kFirstApplicationPointType || pointType == kNoDisplay ? 1 : 2;
}

qint16 frmDisplayAdministrator::SelectedDisplayNumber() const {
  const int i = ListBox().ListIndex();
  return i < 0 ? qint16(-1) : static_cast<qint16>(ListBox().ItemData(i) - 1);
}

bool frmDisplayAdministrator::IsUserProgramDisplay(qint16 index) const { return tables()->KivDisplayType(index) < 8; }

int frmDisplayAdministrator::GetDisplaySlotKind(qint16 index) const {
  try {
    const UserDisplayTables* t = tables();
    return slotKind(t->KivDisplayType(index), t->KivDisplayPointType(index));
  } catch (const rt::Error& e) {
    ui::msgBox(QStringLiteral("Error # ") + (e.number() < 0 ? QString::number(e.number()) : QStringLiteral(" ") + QString::number(e.number())) +
               kCrLf + QStringLiteral("  Generated by ") + Name() + kCrLf + QStringLiteral("  Description: ") + e.description());
    return 0;
  }
}

bool frmDisplayAdministrator::FillDisplayList() {
  ui::ListBox& list = ListBox();
  QListWidget* widget = list.listWidget();
  const int top = widget->count() > 0 ? widget->row(widget->itemAt(0, 0)) : -1;
  const int selected = list.ListIndex();
  list.Clear();
  const UserDisplayTables* t = tables();
  for (int i = 0; i <= mMaxDisplayIndex; ++i) {
    list.AddItem(slotText(i, t->KivDisplayType(i), t->KivDisplayName(i), t->KivDisplayPointType(i)));
    list.setItemData(list.NewIndex(), i + 1);
  }
  if (top >= 0 && top < widget->count()) widget->scrollToItem(widget->item(top), QAbstractItemView::PositionAtTop);
  if (selected >= 0 && selected < list.ListCount()) list.setListIndex(selected);
  return true;
}

// --- the file -----------------------------------------------------------------------------

void frmDisplayAdministrator::clearSizes() {
  lblValue(kDownloadSize).setCaption(QString());
  lblValue(kBytesRemaining).setCaption(QString());
}

void frmDisplayAdministrator::BrowseForDisplayFile() {
  const QString last = app::getSetting(QStringLiteral("InitDir"), QStringLiteral("UserDisplays"), app::programFolder());
  QString result = ui::interaction().openFileName(QStringLiteral("Select User Display File"), last,
                                                  QStringLiteral("User Displays (*.dsp);;All Files (*)"));
  // A cancelled dialog keeps what the path box held.
  if (result.isEmpty()) result = txtFileName().Text();
  if (result.isEmpty()) {
    txtFileName().setText(QString());
    clearSizes();
    cmdButton(kDownload).setEnabled(false);
    return;
  }
  app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("UserDisplays"), result);
  txtFileName().setText(result);
  cmdButton(kDownload).setEnabled(true);
  ShowDownloadSize();
}

void frmDisplayAdministrator::ShowDownloadSize() {
  const qint16 t = kivType();
  if (!(flagship(t) || t == 10)) return;
  const QString path = txtFileName().Text();
  if (path.isEmpty()) return;
  const QFileInfo file(path);
  // A file gone since it was chosen has no size to show.
  if (!file.isFile()) {
    clearSizes();
    return;
  }
  const qint64 length = file.size();
  lblValue(kDownloadSize).setCaption(thousands(static_cast<double>(length), true));
  // Without a flash reading there is nothing to estimate from.
  if (lblValue(kBytesFree).Caption().isEmpty()) {
    lblValue(kBytesRemaining).setCaption(QString());
    return;
  }
  lblValue(kBytesRemaining).setCaption(
      thousands(static_cast<double>(static_cast<qint64>(mBytesFree) - length), true));
}

// --- the device ---------------------------------------------------------------------------

void frmDisplayAdministrator::ReadFlashSpace() {
  const qint16 t = kivType();
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  const auto failed = [this] {
    lblValue(kBytesUsed).setCaption(QString());
    lblValue(kBytesFree).setCaption(QString());
    mBytesUsed = mBytesFree = 0;
  };
  if (!config) return failed();
  if (flagship(t)) {
    ParameterList flash = parameterList({{91, 1, 41}, {91, 1, 42}});
    if (FormFuncs::tellReadFailure(config->ReadValues(flash)) != 0) return failed();
    // A count that holds no number fails the read.
    const auto count = [](const ParameterValue& value) -> std::optional<double> {
      if (const qint64* whole = value.as<qint64>(); whole && value.type().code != kDataTypeTIME) return static_cast<double>(*whole);
      bool ok = false;
      const double v = value.fileRowText().trimmed().toDouble(&ok);
      return ok ? std::optional<double>(v) : std::nullopt;
    };
    const std::optional<double> used = count(flash[0].value);
    const std::optional<double> free = count(flash[1].value);
    if (!used || !free) return failed();
    mBytesUsed = *used;
    mBytesFree = *free;
  } else if (t == 10) {
    DeviceRequests* device = config->as<DeviceRequests>();
    if (!device) return failed();
    const DeviceReply reply = exchange(*device, opcode::kUserData, QByteArray(1, static_cast<char>(kFlashSpace)));
    if (!reply.answered()) return failed();
    // Both counts must lie inside the reply.
    if (reply.received() < 16 || reply.promisedLength() < 10) return failed();
    const double total = HexConversion::HexToUINT32(reply.buffer(), 2).toDouble();
    const double free = HexConversion::HexToUINT32(reply.buffer(), 6).toDouble();
    mBytesUsed = total - free;
    mBytesFree = free;
  } else {
    return;
  }
  lblValue(kBytesUsed).setCaption(thousands(mBytesUsed));
  lblValue(kBytesFree).setCaption(thousands(mBytesFree));
}

bool frmDisplayAdministrator::RefreshDisplayInfo() {
  auto* kiv = mParentView ? dynamic_cast<clsKiv*>(mParentView->Config()) : nullptr;
  if (!kiv) {
    ReadFlashSpace();
    return false;
  }
  // The reads show nothing: what failed on the way is said here, once.
  KivUserDataRequests requests(*kiv);
  const bool read = requests.ReadUserDisplayInfo(kivType());
  if (!requests.notes().isEmpty())
    ui::msgBox(requests.notes().join(rt::kCrLf), ui::Buttons::OK, ui::Icon::Warning);
  ReadFlashSpace();
  return read;
}

namespace {

// Drops every copy of a display the program keeps between reads, so that the
// next showing reads the slot again.
void forgetDisplay(ViewAccess& view, qint16 number) {
  if (ConfigDataStore* data = view.ConfigData())
    if (CachedDisplays* cached = data->as<CachedDisplays>())
      if (cached->IsCachedDisplay(number)) cached->CachedDisplayRemove(number);
  FormFuncs::tellFailure(UserProgramDbSupport::UserProgramDbDisplayDelete(view, number).failure);
}

bool refusedReadOnly(bool readOnly) {
  if (!readOnly) return false;
  ui::msgBox(QStringLiteral("The displays of this device cannot be changed: the Display Administrator is open read-only."),
             ui::Buttons::OK, ui::Icon::Warning);
  return true;
}

}  // namespace

bool frmDisplayAdministrator::RemoveUserDisplay(qint16 s) {
  if (!IsValidDisplayNumber(s)) return false;
  if (refusedReadOnly(mReadOnly)) return false;
  const bool program = IsUserProgramDisplay(s);
  if (program && !mForceRemove) {
    ui::msgBox(QStringLiteral("User Program Displays cannot be removed."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  // Ctrl+Delete on a user program's display says what it removes.
  const QString question = program ? QStringLiteral("Remove Display Number ") + QString::number(s + 1) +
                                         QStringLiteral("? It belongs to a user program.")
                                   : QStringLiteral("Remove Display Number ") + QString::number(s + 1) + QStringLiteral("?");
  ui::Message m{question, ui::Buttons::YesNo, ui::Icon::Question, ui::appTitle(), 2};
  m.destroysData = true;
  if (ui::interaction().messageBox(m) != ui::Answer::Yes) return false;
  forgetDisplay(*mParentView, static_cast<qint16>(s + 1));
  return DownloadUserDisplay(s, kRemoveDisplay);
}

bool frmDisplayAdministrator::DownloadDisplayFile(qint16 s, const QString& path) {
  if (!IsValidDisplayNumber(s)) return false;
  if (refusedReadOnly(mReadOnly)) return false;
  if (IsUserProgramDisplay(s)) {
    ui::msgBox(QStringLiteral("User Program Displays cannot be overwritten."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  const bool overwrite = GetDisplaySlotKind(s) == 1;
  ui::Message m{(overwrite ? QStringLiteral("Do you want to overwrite Display Number ") : QStringLiteral("Download Display Number ")) +
                    QString::number(s + 1) + QStringLiteral("?"),
                ui::Buttons::YesNo, ui::Icon::Question, ui::appTitle(), overwrite ? 2 : 1};
  m.destroysData = overwrite;
  if (ui::interaction().messageBox(m) != ui::Answer::Yes) return false;
  // Whatever the slot held before, a copy kept of it no longer holds.
  forgetDisplay(*mParentView, static_cast<qint16>(s + 1));
  return DownloadUserDisplay(s, path);
}

bool frmDisplayAdministrator::DownloadUserDisplay(qint16 s, const QString& path) {
  ui::FormRef<frmDisplayAdministrator> self(this);
  const std::shared_ptr<clsView> view = mParentView;
  const bool removal = path == kRemoveDisplay;
  const QString failedText = (removal ? QStringLiteral("Remove User Display ") : QStringLiteral("Download User Display ")) +
                             QString::number(s + 1) + QStringLiteral(" FAILED.");
  try {
    if (!view || !view->Config()) throw rt::Error(rt::kObjectNotSet);
    UserDisplaySource& source = supported(view->Config()->as<UserDisplaySource>());
    ui::ProgressBar& progress = ProgressBar();
    progress.setValue(0);
    bool written = false;
    DisplayWrite transfer;
    if (removal) {
      written = source.RemoveKivDisplay_960(s);
    } else {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) throw rt::Error(53, QStringLiteral("File not found: ") + path);
      const QByteArray bytes = file.readAll();
      file.close();
      transfer.progress = &progress;
      written = source.WriteKivDisplay_960(s, bytes, transfer);
    }
    if (!self) return false;
    if (!written) {
      QString text = failedText;
      // Blocks the device took stay in the slot.
      if (!removal && transfer.blocksTaken > 0)
        text += kCrLf + QStringLiteral("Block %1 of %2 was not written: display number %3 now holds an incomplete display.")
                            .arg(transfer.blocksTaken + 1)
                            .arg(transfer.blocks)
                            .arg(s + 1);
      ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    if (!flagship(view->KivType())) FormFuncs::Delay(kSettleMs);
    return static_cast<bool>(self);
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":DownloadUserDisplay Error "), e, ui::Icon::Warning);
    return false;
  }
}

void frmDisplayAdministrator::UpdateMenuAndTree() {
  try {
    if (!mParentView) throw rt::Error(rt::kObjectNotSet);
    // A view without a tree window has no branch to rebuild.
    if (const std::shared_ptr<ConfigTreeWindow> tree = mParentView->ConfigTree()) tree->RebuildUserDisplayBranch();
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":UpdateMenuAndTree Error "), e, ui::Icon::Warning);
  }
  // The menus' pass lists the displays in the display menus again.
}

void registerDisplayAdministrator(WindowRegistry& registry) {
  registry.setForm(kSlotDisplayAdministrator, std::make_shared<DisplayAdministratorScreen>());
  registry.addWindow({win::frmDisplayAdministrator, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly,
                      kSlotDisplayAdministrator});
}
