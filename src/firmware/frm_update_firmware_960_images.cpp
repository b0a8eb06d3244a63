// The firmware form's device image and module tabs: what the device holds
// of each kind (read once per tab), device image files checked and shown,
// the device image update unit by unit, and Start's dispatch on these tabs
// with the port owner set aside, the warm start after a backplane update
// and a new read of the tab.
#include "firmware/frm_update_firmware_960.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScrollBar>
#include <QTableWidget>
#include <cmath>
#include <optional>

#include "app/clock.h"
#include "device/cls_kiv.h"
#include "device/device_link_facts.h"
#include "device/flagship_points.h"
#include "device/kiv_support_960.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/device_identity.h"
#include "device/module_types.h"
#include "dictionary/point_type_numbers.h"
#include "firmware/device_image.h"
#include "firmware/device_image_update.h"
#include "firmware/status_colours.h"
#include "firmware/whole_values.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"
#include "formkit/write_failure.h"

namespace {

const QString& kBox = controlarray::kTextBox;
const QString& kButton = controlarray::kCommandButton;
using rt::kCrLf;

constexpr int kNoBox = -1;
// File name box and browse button of each tab (none on the CPU and IEC62591 tabs here).
constexpr int kTabBox[] = {kNoBox, 2, 3, 4, 5, 6, 7, 8, 10, 11, kNoBox, 12};
constexpr int kTabButton[] = {kNoBox, 2, 3, 4, 5, 6, 7, 10, 17, 19, kNoBox, 20};
const char* const kTabCaptions[] = {"CPU Firmware", "Keypad Display", "CPU Backplane", "Expanded Backplane",
                                    "APM Module", "ACIO Module", "MVS Module", "HART Module",
                                    "Auxiliary I/O Module", "App 485 Module", "IEC62591 Module",
                                    "Rtu Network Module"};
const char* const kInfoCaptions[] = {"Image Version:", "Description:", "Date and Time:", "Length:", "CRC:"};

// The device parameters the tabs read.
constexpr qint16 kFlashSpaceParameter = 42;
constexpr qint16 kPortOwnerParameter = 43;
// The owner the port is given while a module update runs.
constexpr int kModuleUpdateOwner = 50;
// The slots a device has: 3 of its own and 6 for each expansion, at most 28 in all.
constexpr int kLastSlot = 27;
// The installed grids' width in twips.
constexpr int kGridWidth = 7200;


void warn(const QString& text, const QString& title = {}) {
  ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning, title);
}

// The file's header block (its first 128 bytes, fewer when it is shorter);
// none after the open failure's message.
std::optional<QByteArray> headerBlockOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    warn(QStringLiteral("Open ") + path + QStringLiteral(" FAILED."));
    return std::nullopt;
  }
  return file.read(firmware::kDdiHeaderBlock);
}

// Why the image data a ".ddi" file's header announces cannot be sent: the
// header block cut short, a length or offset no image can have, or data
// that run past the end of the file or are empty. Empty when they can.
QString ddiDataRefusal(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("The image file cannot be read.");
  const QByteArray head = file.read(firmware::kDdiHeaderBlock);
  if (head.size() < firmware::kDdiHeaderBlock) return QStringLiteral("The image file is shorter than its 128-byte header.");
  firmware::DeviceImageHeader h;
  try {
    firmware::ParseHeader(head, 0, h);
  } catch (const rt::Error&) {
    return QStringLiteral("The image file's header holds a length or offset no image can have.");
  }
  return firmware::imageDataRefusal(h, file.size());
}

int boxOf(int tab) { return tab >= 0 && tab < frmUpdateFirmware_960::kTabCount ? kTabBox[tab] : kNoBox; }

}  // namespace

// --- building -----------------------------------------------------------------------------

void frmUpdateFirmware_960::buildImageTab(int tab) {
  beginTab(QString::fromLatin1(kTabCaptions[tab]));
  beginFrame(QStringLiteral("frTab"), tab);
  const int box = boxOf(tab);
  if (box != kNoBox) {
    beginFrame(QStringLiteral("Frame"), tab * 10, QStringLiteral("Firmware Image to Download"));
    beginRow();
    ui::TextBox& name = addTextBox(kBox, box);
    name.widget()->setMinimumWidth(360);
    addCommandButton(kButton, kTabButton[tab], QStringLiteral("&Browse..."));
    end();
    end();
  }
  if (box != kNoBox && tab > firmware::kLastDeviceImageType) {
    buildModuleInfoFrame(tab);
  } else if (box != kNoBox) {
    beginFrame(QStringLiteral("Frame"), tab * 10 + 1, QStringLiteral("File Information"));
    for (int line = 0; line < 5; ++line) {
      beginRow();
      ui::Label& caption = addLabel(QStringLiteral("lblInfoCaption"), tab * 5 + line, QString::fromLatin1(kInfoCaptions[line]));
      caption.widget()->setMinimumWidth(110);
      caption.setVisible(false);
      addLabel(QStringLiteral("lblInfo"), tab * 5 + line).widget()->setMinimumWidth(300);
      end();
    }
    end();
  } else if (box == kNoBox) {
    beginFrame(QStringLiteral("Frame1"), -1, QStringLiteral("Procedure"));
    const char* const steps[] = {
        "1. Create the \"upgrade\" directory at the root of the USB flash drive.",
        "2. Ensure the \"upgrade\" directory contains only one IEC62591 Firmware upgrade file.",
        "3. Insert USB flash drive in the IEC62591 module.",
        "4. Click Start to begin the firmware update process.",
        "DO NOT REMOVE the USB flash drive until the firmware update process completes."};
    for (int i = 0; i < 5; ++i) addLabel(QStringLiteral("lblProcedure"), i, QString::fromLatin1(steps[i]));
    end();
  }
  beginFrame(QStringLiteral("Frame"), tab * 10 + 2, QStringLiteral("Firmware Currently Installed"));
  ui::Grid& grid = addGrid(QStringLiteral("MSHFlexGrid"), tab - 1);
  // The header and four units in sight.
  grid.widget()->setMinimumSize(ui::twipsToPixels(kGridWidth) + 4, 160);
  end();
  if (tab <= firmware::kLastDeviceImageType) {
    beginFrame(QStringLiteral("Frame"), tab * 10 + 3, QStringLiteral("Flash File System"));
    beginRow();
    addLabel(QStringLiteral("lblSpaceCaption"), tab, QStringLiteral("Space Remaining:"));
    addLabel(QStringLiteral("lblFlashSpace"), tab).widget()->setMinimumWidth(200);
    end();
    end();
  }
  end();
  end();
  if (box != kNoBox) {
    cmdButton(kTabButton[tab]).Click = [this, tab] { cmdButton_Click(kTabButton[tab]); };
    TextBox(box).Change = [this, box] { textChanged_[static_cast<std::size_t>(box)] = true; };
    TextBox(box).LostFocus = [this, box] { TextBox_LostFocus(box); };
  }
}

// --- tabs and selection ---------------------------------------------------------------------

bool frmUpdateFirmware_960::tabPresent(int tab) const { return SSTab().TabVisible(tab); }
bool frmUpdateFirmware_960::tabSelectable(int tab) const { return SSTab().TabVisible(tab) && SSTab().TabEnabled(tab); }

void frmUpdateFirmware_960::setTabAvailable(int tab, bool available) {
  SSTab().setTabVisible(tab, available);
  SSTab().setTabEnabled(tab, available);
}

int frmUpdateFirmware_960::GetSelectedImageType() const {
  const int tab = SSTab().Tab();
  return tab >= 1 && tab < kTabCount ? tab : 0;
}

int frmUpdateFirmware_960::GetImageFileBoxIndex() const {
  const int box = boxOf(GetSelectedImageType());
  return box == kNoBox ? 0 : box;
}

QString frmUpdateFirmware_960::GetSelectedImageFileName() const {
  const int box = boxOf(GetSelectedImageType());
  return box == kNoBox ? QString() : TextBox(box).Text();
}

// --- device image files -----------------------------------------------------------------------

bool frmUpdateFirmware_960::IsValidDdiImageFile() {
  const QString path = GetSelectedImageFileName();
  const int box = GetImageFileBoxIndex();
  const int expected = GetSelectedImageType();
  if (path.isEmpty()) {
    warn(QStringLiteral("Please select an Image file."));
    TextBox(box).SetFocus();
    return false;
  }
  const QString invalid = path + kCrLf + QStringLiteral("is not a valid image file.");
  // Only an ordinary file the path itself names: no folder, no pattern.
  const QFileInfo info(path);
  if (path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?')) || !info.isFile() || info.isHidden() ||
      !path.toUpper().contains(info.fileName().toUpper())) {
    warn(invalid);
    TextBox(box).SetFocus();
    return false;
  }
  const std::optional<QByteArray> head = headerBlockOf(path);
  if (!head) return false;
  firmware::DeviceImageHeader h;
  try {
    firmware::ParseIdentity(*head, h);
  } catch (const rt::Error&) {
    // A file that ends inside the header's texts is no device image.
    h.Magic.clear();
  }
  if (!firmware::isDeviceImageMagic(h.Magic)) {
    warn(invalid);
    TextBox(box).SetFocus();
    return false;
  }
  if (h.ImageType != expected) {
    warn(path + kCrLf + QStringLiteral("is not a valid image file for this device.") + kCrLf + kCrLf +
         QStringLiteral("Image Type: ") + firmware::GetImageTypeName(h.ImageType) + kCrLf +
         QStringLiteral("Image Version: ") + h.Version + kCrLf + QStringLiteral("Image Description: ") +
         h.Description);
    return false;
  }
  if (!locked_) cmdStart().setEnabled(true);
  return true;
}

void frmUpdateFirmware_960::ShowDdiImageFileInfo() {
  const QString path = GetSelectedImageFileName();
  const int tab = GetSelectedImageType();
  if (path.isEmpty() || !IsValidDdiImageFile()) return;
  const std::optional<QByteArray> head = headerBlockOf(path);
  if (!head) return;
  firmware::DeviceImageHeader h;
  try {
    firmware::ParseHeader(*head, 0, h);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":ShowDdiImageFileInfo Error "), e);
    return;
  }
  if (tab < firmware::kFirstDeviceImageType || tab > firmware::kLastDeviceImageType) return;
  const QLocale locale;
  for (int line = 0; line < 5; ++line) lblInfoCaption(tab, line).setVisible(true);
  lblInfo(tab, 0).setCaption(h.Version);
  lblInfo(tab, 1).setCaption(h.Description);
  lblInfo(tab, 2).setCaption(locale.toString(h.BuildTime.date(), QLocale::LongFormat) + QLatin1Char(' ') +
                             locale.toString(h.BuildTime.time(), QLocale::LongFormat));
  lblInfo(tab, 3).setCaption(firmware::groupedNumber(h.ImageLength) + QStringLiteral(" Bytes"));
  lblInfo(tab, 4).setCaption(QStringLiteral("0x") + QString::number(h.ImageCrc, 16).toUpper());
}

// --- what the device holds ----------------------------------------------------------------------

void frmUpdateFirmware_960::layoutGrid(int tab, int rows) {
  ui::Grid& grid = MSHFlexGrid(tab - 1);
  const bool app = tab == kApp485Tab;
  grid.setRows(rows);
  grid.setCols(app ? 4 : 3);
  grid.Clear();
  grid.setFixedRows(1);
  grid.setFixedCols(0);
  // The columns leave room for the frame and the vertical scroll bar: no
  // horizontal one for text that fits.
  const int w = kGridWidth - 120 - ui::pixelsToTwips(grid.tableWidget()->verticalScrollBar()->sizeHint().width());
  if (app) {
    grid.setColWidth(0, 350);
    grid.setColWidth(1, 500);
    const int subtype = static_cast<int>(std::lround(w / 3.0));
    grid.setColWidth(2, subtype);
    grid.setColWidth(3, w - 350 - 500 - subtype);
    const char* const heads[] = {"", "Slot", "Module Subtype", "Current Version"};
    for (int c = 0; c < 4; ++c) grid.setTextMatrix(0, c, QString::fromLatin1(heads[c]));
  } else {
    grid.setColWidth(0, 0);
    const int description = static_cast<int>(std::lround(w / 2.0));
    grid.setColWidth(1, description);
    grid.setColWidth(2, w - description);
    grid.setTextMatrix(0, 1, QStringLiteral("Description"));
    grid.setTextMatrix(0, 2, QStringLiteral("Current Version"));
  }
  for (int c = app ? 0 : 1; c < grid.Cols(); ++c) grid.setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
}

bool frmUpdateFirmware_960::GetDeviceInfoFromKiv(int tab, bool probe) {
  ConfigSource* source = mParentView ? mParentView->Config() : nullptr;
  if (!source) return false;
  try {
    if (tab == kIecTab || tab == kRtuTab) {
      int slot = 0;
      if (tab == kIecTab) {
        // The module Start can update: the slot the upgrade itself addresses,
        // so the tab lists a module only where Start finds one.
        try {
          slot = WinUtils::FindIEC62591Slot_960(*mParentView);
        } catch (const rt::Error&) {
          // A view without its tree (a device in update mode) shows no module to update.
        }
      } else {
        FlagshipPointMap* map = mParentView->as<FlagshipPointMap>();
        const int n = source->NumPoints(pointtype::kSlotModule960, true);
        for (int i = 0; i < n && map && slot == 0; ++i)
          if (map->SmartModuleType960(static_cast<qint16>(i)) == moduletype::kNetwork) slot = i + 1;
      }
      if (slot == 0) return false;
      if (probe) {
        setTabAvailable(tab, true);
        return false;
      }
      ParameterList version = parameterList({{pointtype::kSlotModule960, static_cast<qint16>(slot), 6}});
      const QString text = FormFuncs::tellReadFailure(source->ReadValues(version)) == 0 ? source->ValueText(version[0]).trimmed() : QStringLiteral("?");
      layoutGrid(tab, 2);
      MSHFlexGrid(tab - 1).setTextMatrix(1, 1, tab == kIecTab ? QStringLiteral("IEC62591 Module") : QStringLiteral("Rtu Network Module"));
      MSHFlexGrid(tab - 1).setTextMatrix(1, 2, text);
      return true;
    }
    firmware::DeviceImageRequests requests(mParentView);
    if (tab == kApp485Tab) {
      const DeviceIdentity* identity = mParentView->as<DeviceIdentity>();
      const bool seriesOne = identity && identity->KivSeries() == 1;
      int expansions = 1;
      if (source->NumPoints(pointtype::kBackplane960, true) != 0) {
        ParameterList present;
        for (qint16 e = 2; e <= 5; ++e) present.push_back({{pointtype::kBackplane960, e, static_cast<qint16>(seriesOne ? 1 : 6)}, {}});
        expansions = 0;
        if (FormFuncs::tellReadFailure(source->ReadValues(present)) == 0)
          for (const ParameterEntry& row : present) {
            const std::optional<qint64> v = firmware::wholeOf(row.value);
            if (v == 1 || (seriesOne && v == 0)) ++expansions;
          }
      }
      const int slotCount = std::min(6 * expansions + 3, kLastSlot + 1);
      ParameterList types;
      for (int s = 1; s <= slotCount; ++s) types.push_back({{pointtype::kSlotModule960, static_cast<qint16>(s), 0}, {}});
      std::vector<int> app;
      if (FormFuncs::tellReadFailure(source->ReadValues(types)) == 0)
        for (int s = 0; s < slotCount; ++s)
          if (firmware::wholeOf(types[static_cast<std::size_t>(s)].value) == moduletype::kApplication) app.push_back(s + 1);
      if (app.empty()) return false;
      setTabAvailable(tab, true);
      layoutGrid(tab, static_cast<int>(app.size()) + 1);
      ui::Grid& grid = MSHFlexGrid(tab - 1);
      int row = 1;
      for (int r = 1; r <= static_cast<int>(app.size()); ++r) grid.setCellCheckable(r, 0, false);
      for (int slot : app) {
        const std::optional<firmware::App485Info> info = requests.app485Info(slot);
        if (!info) continue;
        grid.setTextMatrix(row, 1, QString::number(slot));
        grid.setTextMatrix(row, 2, info->subtype);
        grid.setTextMatrix(row, 3, info->version);
        ++row;
      }
      return false;
    }
    std::optional<firmware::InstalledPage> page = requests.installed(tab, 0);
    if (!page) {
      SSTab().setTabEnabled(tab, false);
      return false;
    }
    if (probe) {
      setTabAvailable(tab, page->total >= 1);
      return false;
    }
    layoutGrid(tab, page->total + 1);
    ui::Grid& grid = MSHFlexGrid(tab - 1);
    int start = 0;
    while (start < page->total) {
      const int c = static_cast<int>(page->units.size());
      if (c < 1) return true;
      for (int i = 0; i < c && start + i < page->total; ++i) {
        const firmware::InstalledUnit& u = page->units[static_cast<std::size_t>(i)];
        grid.setTextMatrix(start + i + 1, 0, QString::number(u.id));
        grid.setTextMatrix(start + i + 1, 1, u.description);
        grid.setTextMatrix(start + i + 1, 2, u.version);
      }
      start += c;
      if (start >= page->total) return true;
      page = requests.installed(tab, start);
      if (!page) {
        warn(QStringLiteral("Read current ") + firmware::GetImageTypeName(tab) +
             QStringLiteral(" information from device FAILED."));
        return false;
      }
    }
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":GetDeviceInfoFromKiv Error "), e);
    return false;
  }
}

void frmUpdateFirmware_960::ShowFlashSpaceRemaining() {
  ConfigSource* source = mParentView ? mParentView->Config() : nullptr;
  ParameterList space = parameterList({{pointtype::kDevice960, 1, kFlashSpaceParameter}});
  if (!source || FormFuncs::tellReadFailure(source->ReadValues(space)) != 0) return;
  const ParameterValue& bytes = space[0].value;
  const qint64* whole = bytes.as<qint64>();
  const double freeBytes = whole ? static_cast<double>(*whole) : bytes.fileRowText().trimmed().toDouble();
  const QString text = firmware::groupedNumber(std::llround(freeBytes)) + QStringLiteral(" Bytes");
  for (int tab = 1; tab <= 7; ++tab) lblFlashSpace(tab).setCaption(text);
}

void frmUpdateFirmware_960::SSTab_Click() {
  const int tab = GetSelectedImageType();
  // The IEC62591 module takes no image from the PC: Start needs no file check to be offered.
  if (tab == kIecTab && !locked_ && !mBusy()) cmdStart().setEnabled(true);
  if (tab == 0 || tabInfoRead_[static_cast<std::size_t>(tab)]) return;
  SSTab().setEnabled(false);
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  ui::FormRef<frmUpdateFirmware_960> self(this);
  const bool read = GetDeviceInfoFromKiv(tab, false);
  if (!self) return;
  if (read) tabInfoRead_[static_cast<std::size_t>(tab)] = true;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  SSTab().setEnabled(true);
}

// --- the device image update --------------------------------------------------------------------

bool frmUpdateFirmware_960::UpdateDeviceFirmware() {
  ui::FormRef<frmUpdateFirmware_960> self(this);
  SetBusyControls();
  ProgressBar().setValue(0);
  const QString path = GetSelectedImageFileName();
  const int type = GetSelectedImageType();
  bool result = false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    warn(QStringLiteral("Open ") + path + QStringLiteral(" FAILED."));
    return false;
  }
  try {
    const QByteArray head = file.read(firmware::kDdiHeaderBlock);
    firmware::DeviceImageHeader h;
    firmware::ParseHeader(head, 0, h);
    // What the header announces must be in the file: nothing is sent
    // zero-filled or cut short, and an empty image is no update.
    const QString refusal = head.size() < firmware::kDdiHeaderBlock
                                ? QStringLiteral("The image file is shorter than its 128-byte header.")
                                : firmware::imageDataRefusal(h, file.size());
    if (!refusal.isEmpty()) throw rt::Error(rt::kInvalidArgument, refusal);
    file.seek(h.DataOffset);
    const QByteArray image = file.read(h.ImageLength);
    file.close();
    if (image.size() != h.ImageLength) throw rt::Error(rt::kInvalidArgument, QStringLiteral("The image data could not be read whole."));
    firmware::DeviceImageRequests requests(mParentView);
    firmware::ImageUpdateHost host;
    host.status = [self](const QString& text) {
      if (self) self->setStatus(text, QColor());
    };
    host.progress = [self](int value, int maximum) {
      if (!self) return;
      self->ProgressBar().setMax(std::max(1, maximum));
      self->ProgressBar().setValue(std::min(value, std::max(1, maximum)));
    };
    host.cancelRequested = [self] { return !self || self->mCancelRequested; };
    setStatus(QStringLiteral("Sending header to device."), QColor());
    if (!requests.SendImageHeader(type, head)) {
      if (self) setStatus(QStringLiteral("Send header to device FAILED."), firmware::kRed);
    } else if (!self) {
      return false;
    } else if (self->mCancelRequested) {
      // A cancel while the header went out stops before the image.
      setStatus(QStringLiteral("Firmware update CANCELLED."), firmware::kYellow);
    } else {
      setStatus(QStringLiteral("Sending firmware image to device."), QColor());
      mDownloading = true;
      bool cancelled = false;
      const bool sent = requests.SendImageData(type, image, host, cancelled);
      if (!self) return false;
      mDownloading = false;
      if (!sent) {
        if (cancelled) setStatus(QStringLiteral("Firmware update CANCELLED."), firmware::kYellow);
        else if (!mCancelRequested) setStatus(QStringLiteral("Send firmware image to device FAILED."), firmware::kRed);
      } else {
        result = true;
        mModuleBusy = true;
        const int units = MSHFlexGrid(type - 1).Rows() - 1;
        for (int i = 1; i <= units; ++i) {
          setStatus(QStringLiteral("Sending request to update device ") + QString::number(i) + QLatin1Char('.'), QColor());
          bool ok = false;
          const quint32 id = MSHFlexGrid(type - 1).TextMatrix(i, 0).toUInt(&ok);
          if (!ok) throw rt::Error(rt::kTypeMismatch, QStringLiteral("Row %1 of the installed units names no unit.").arg(i));
          bool silent = false;
          const bool updated = requests.RequestDeviceUpdate(type, id, host, silent);
          if (!self) return false;
          if (!updated) {
            if (!mCancelRequested || silent)
              setStatus(QStringLiteral("Update device ") + QString::number(i) + QStringLiteral(" FAILED."), firmware::kRed);
            result = false;
            break;
          }
          setStatus(QStringLiteral("Update device ") + QString::number(i) + QStringLiteral(" COMPLETED."), QColor());
        }
        mModuleBusy = false;
      }
    }
  } catch (const rt::Error& e) {
    if (!self) return false;
    ui::reportError(Name() + QStringLiteral(":UpdateDeviceFirmware Error "), e);
    result = false;
  }
  if (!self) return false;
  mModuleBusy = false;
  mDownloading = false;
  SetIdleControls();
  return result;
}

// --- Start on the module tabs -----------------------------------------------------------------

// The warm start and reconnect after a backplane took new firmware; true
// only when the device came back.
bool frmUpdateFirmware_960::backplaneRestart(bool& cancelled) {
  ui::FormRef<frmUpdateFirmware_960> self(this);
  cancelled = false;
  const std::shared_ptr<clsView> view = mParentView;
  setStatus(QStringLiteral("Performing Warm Start..."), QColor());
  const bool warm = KivSupport_960::WarmStart_960(*view);
  if (!self) return false;
  if (!warm) {
    setStatus(QStringLiteral("Warm Start FAILED."), firmware::kRed);
    return false;
  }
  if (mCancelRequested) {
    cancelled = true;
    return false;
  }
  setStatus(QStringLiteral("Performing Reconnect..."), QColor());
  clsKiv* kiv = view->as<clsKiv>();
  const bool back = kiv && kiv->Reconnect(*view);
  if (!self) return false;
  if (!back) setStatus(QStringLiteral("Reconnect to device FAILED."), firmware::kRed);
  return back;
}

// Start on tabs 1 to 11: -1 when the tab's file check ended it, else the outcome.
int frmUpdateFirmware_960::runModuleDispatch() {
  ui::FormRef<frmUpdateFirmware_960> self(this);
  const int tab = GetSelectedImageType();
  bool valid = false;
  if (tab == kApp485Tab || tab == kRtuTab) {
    valid = IsValidModuleImage(TextBox(boxOf(tab)).Text());
  } else if (tab == kIecTab) {
    UpdateIEC62591Module();
    return -1;
  } else {
    valid = IsValidDdiImageFile();
    // The image data are checked whole before the port is handed to the module update.
    if (self && valid) {
      const QString refusal = ddiDataRefusal(GetSelectedImageFileName());
      if (!refusal.isEmpty()) {
        warn(GetSelectedImageFileName() + kCrLf + QStringLiteral("is not a valid image file.") + kCrLf + kCrLf + refusal);
        valid = false;
      }
    }
  }
  if (!self || !valid) return -1;
  mCancelRequested = false;
  mModuleBusy = false;
  const std::shared_ptr<clsView> view = mParentView;
  ConfigSource* source = view->Config();
  const DeviceLinkFacts* facts = view->as<DeviceLinkFacts>();
  const qint16 port = facts ? facts->KivCommPort() : 1;
  // The port the program talks through is the module update's while it
  // runs; its owner goes back on every path, a failure or a cancel included.
  struct OwnerSwap {
    std::shared_ptr<clsView> view;
    qint16 point = 0;
    ParameterValue remembered;
    bool restore = false;
    ~OwnerSwap() {
      ConfigSource* now = restore && view ? view->Config() : nullptr;
      if (!now) return;
      // An owner the source left unanswered goes back as 0.
      const ParameterList back{
          {{pointtype::kCommPort960, point, kPortOwnerParameter}, remembered.isEmpty() ? firmware::wholeValue(0) : remembered}};
      FormFuncs::tellWriteFailure(now->WriteValues(back));
    }
  } swap{view, static_cast<qint16>(port + 1), {}, false};
  ParameterList owner = parameterList({{pointtype::kCommPort960, swap.point, kPortOwnerParameter}});
  if (port != 1 && source && FormFuncs::tellReadFailure(source->ReadValues(owner)) == 0) {
    swap.remembered = owner[0].value;
    if (firmware::wholeOf(swap.remembered).value_or(0) != kModuleUpdateOwner) {
      const ParameterList set{{{pointtype::kCommPort960, swap.point, kPortOwnerParameter}, firmware::wholeValue(kModuleUpdateOwner)}};
      swap.restore = FormFuncs::tellWriteFailure(source->WriteValues(set)) == 0;
    }
  }
  int outcome = firmware::kFailed;
  const bool done = UpdateModuleFirmware();
  if (!self) return firmware::kCancelled;
  // An update the user declined has not failed.
  if (declined_) return -1;
  if (done) {
    bool cancelled = false;
    const bool back = (tab != 2 && tab != 3) || backplaneRestart(cancelled);
    if (!self) return firmware::kCancelled;
    if (back) {
      outcome = firmware::kCompleted;
      setStatus(QStringLiteral("Firmware update COMPLETED."), QColor());
      ui::msgBox(QStringLiteral("Firmware update COMPLETED."), ui::Buttons::OK, ui::Icon::Information);
      if (!self) return outcome;
      tabInfoRead_[static_cast<std::size_t>(tab)] = false;
      SSTab_Click();
    } else if (cancelled) {
      outcome = firmware::kCancelled;
    } else {
      warn(QStringLiteral("Firmware update FAILED."));
    }
  } else if (!mCancelRequested) {
    warn(QStringLiteral("Firmware update FAILED."));
  } else {
    outcome = firmware::kCancelled;
  }
  return outcome;
}
