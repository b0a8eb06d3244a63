// frmDownloadTodProfile: the file choice and its check, the boxes, and the
// hour-by-hour download.
#include "devfiles/frm_download_tod_profile.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSizePolicy>
#include <cstring>

#include "app/clock.h"
#include "devfiles/button_click.h"
#include "device/device_exchange.h"
#include "dictionary/device_identity.h"
#include "device/device_opcodes.h"
#include "device/device_requests.h"
#include "devfiles/tod_profile_file.h"
#include "dictionary/config_data_store.h"
#include "runtime/error.h"
#include "shell/screen_access.h"
#include "devfiles/shared_windows.h"
#include "ui/form_growth.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"

namespace {

const QString& kButton = controlarray::kCommandButton;
const QString& kCheck = controlarray::kCheckBox;
const QString& kLabel = controlarray::kLabel;
// The Utilities item's screen function, whose write level the download needs.
constexpr qint16 kScreenFunction = 53;
constexpr std::uint8_t kWrite = 2;
constexpr int kProfileBytes = todfile::kHourBlockSize - 2;

}  // namespace

frmDownloadTodProfile::frmDownloadTodProfile() : ui::Form(devfileswin::frmDownloadTodProfile().toString()) {
  setCaption(QStringLiteral("Download Time of Day Profiles"));
  build();
}

frmDownloadTodProfile::~frmDownloadTodProfile() = default;

void frmDownloadTodProfile::build() {
  beginFrame(QStringLiteral("Frame1"), -1, QStringLiteral("Profiles"));
  beginRow();
  addCheckBox(kCheck, kWeekday, {}, QStringLiteral("Weekday Profile"));
  addCheckBox(kCheck, kWeekend, {}, QStringLiteral("Weekend/Holiday Profile"));
  end();
  end();
  beginRow();
  addLabel(kLabel, 6, QStringLiteral("File Name :"));
  ui::TextBox& path = addTextBox(controlarray::kTextBox, 0);
  // Filled only by Browse.
  path.setLocked(true);
  path.setBackColor(ui::kColorButtonFace);
  path.widget()->setMinimumWidth(360);
  addCommandButton(kButton, kBrowse, QStringLiteral("Browse ..."));
  end();
  addProgressBar(QStringLiteral("ProgressBar"));
  for (const auto& [caption, line] : {std::pair{0, kStatus}, {1, kProfile}, {2, kHour}}) {
    beginRow();
    static const char* captions[] = {"Status :", "Profile :", "Hour :"};
    addLabel(kLabel, caption, QString::fromLatin1(captions[caption])).widget()->setMinimumWidth(70);
    addLabel(kLabel, line).widget()->setMinimumWidth(300);
    end();
  }
  beginRow(true);
  addCommandButton(kButton, kDownload, QStringLiteral("&Download"));
  addCommandButton(kButton, kCancel, QStringLiteral("&Cancel"));
  end();
  // The frame, the path box, the progress bar and the status lines take the window's width.
  ui::widenWithWindow(*this, control<ui::Frame>(QStringLiteral("Frame1")));
  // The boxes' frame is as tall as its row; the window's spare height stays below the buttons.
  control<ui::Frame>(QStringLiteral("Frame1")).widget()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  ui::widenWithWindow(*this, path);
  ui::widenWithWindow(*this, ProgressBar());
  for (int i : {kStatus, kProfile, kHour}) ui::widenWithWindow(*this, Label(i));
  for (int i : {kDownload, kCancel, kBrowse}) cmdButton(i).Click = [this, i] { cmdButton_Click(i); };
  for (int i : {kWeekday, kWeekend}) CheckBox(i).Click = [this] { SetDownloadEnabled(); };
  Form_Load = [this] {
    for (int i : {kStatus, kProfile, kHour}) Label(i).setCaption(QString());
    TextBox(0).setText(QString());
    ProgressBar().setValue(0);
  };
}

void frmDownloadTodProfile::ShowTheForm(qint16 /*iPointNumber*/, qint16 Mode) {
  m_InClick = false;
  m_Downloading = false;
  for (int i : {kStatus, kProfile, kHour}) Label(i).setCaption(QString());
  TextBox(0).setText(QString());
  ProgressBar().setValue(0);
  SetDownloadEnabled();
  Show(Mode == 1);
}

bool frmDownloadTodProfile::IsValidTodProfile(const QString& fileName) {
  const QFileInfo info(fileName);
  return info.isFile() && info.size() == todfile::kFileSize;
}

void frmDownloadTodProfile::SetDownloadEnabled() {
  const bool chosen = CheckBox(kWeekday).Value() == 1 || CheckBox(kWeekend).Value() == 1;
  cmdButton(kDownload).setEnabled(!mReadOnly && chosen && !TextBox(0).Text().isEmpty());
}

void frmDownloadTodProfile::notValid(const QString& fileName) const {
  // A file that went after it was chosen is named as such.
  const QString text = QFileInfo(fileName).exists()
                           ? QStringLiteral("File ") + fileName + QStringLiteral("\nis not a valid Time of Day Profile.")
                           : QStringLiteral("File ") + fileName + QStringLiteral("\ncannot be found.");
  ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning);
}

void frmDownloadTodProfile::cmdButton_Click(int index) {
  if (m_InClick) return;
  bool close = false;
  const bool open = devfiles::runButtonCommand(*this, m_InClick, [&] {
    switch (index) {
      case kCancel: close = true; break;
      case kBrowse: browse(); break;
      case kDownload: download(); break;
      default: break;
    }
  });
  if (open && close) Unload();
}

void frmDownloadTodProfile::browse() {
  const QString chosen =
      programRegistry().selectFileToOpen(QStringLiteral("Select Time of Day Profile to Download"), QStringLiteral("TODDOWN"));
  if (!chosen.isEmpty()) {
    if (IsValidTodProfile(chosen)) {
      TextBox(0).setText(chosen);
      TextBox(0).widget()->setToolTip(chosen);
    } else {
      notValid(chosen);
      TextBox(0).setText(QString());
    }
  }
  SetDownloadEnabled();
}

bool frmDownloadTodProfile::sameDeviceOrAsked(const QString& fileName) {
  const todfile::TodFile file = todfile::read(fileName);
  ConfigDataStore* data = mParentView ? mParentView->ConfigData() : nullptr;
  const DeviceIdentity* identity = data ? data->as<DeviceIdentity>() : nullptr;
  if (!data || !identity) return true;
  const int address = identity->RealKivAddress();
  const int group = identity->RealKivGroup();
  const QString station = data->StationName().trimmed();
  const QString fileStation = file.header.stationName.trimmed();
  if (file.header.address == address && file.header.group == group && fileStation == station) return true;
  const QString text =
      QStringLiteral("The profiles of this file were collected from device %1, group %2 (\"%3\"); this device is %4, group %5 (\"%6\").\n\nDownload them into this device?")
          .arg(file.header.address)
          .arg(file.header.group)
          .arg(fileStation)
          .arg(address)
          .arg(group)
          .arg(station);
  // Titled as every other box of the program's device forms.
  return ui::askBeforeDestroying(text, ui::Buttons::YesNo, ui::Icon::Question, ui::appTitle(), 2) == ui::Answer::Yes;
}

void frmDownloadTodProfile::download() {
  if (mReadOnly) {
    ui::msgBox(QStringLiteral("You do not have the access needed to download time of day profiles."), ui::Buttons::OK,
               ui::Icon::Warning);
    return;
  }
  const QString name = TextBox(0).Text();
  if (!IsValidTodProfile(name)) {
    notValid(name);
    return;
  }
  ui::FormRef<frmDownloadTodProfile> self(this);
  if (!sameDeviceOrAsked(name) || !self) return;
  for (int i : {kDownload, kCancel}) cmdButton(i).setEnabled(false);
  for (int i : {kWeekday, kWeekend}) CheckBox(i).setEnabled(false);
  const qint16 selection =
      static_cast<qint16>((CheckBox(kWeekday).Value() == 1 ? 1 : 0) + (CheckBox(kWeekend).Value() == 1 ? 2 : 0));
  m_Downloading = true;
  const bool done = DownloadTheFile(name, selection);
  if (!self) return;
  if (done) {
    Label(kStatus).setCaption(QStringLiteral("Download COMPLETED."));
    Label(kProfile).setCaption(QString());
    Label(kHour).setCaption(QString());
    ui::msgBox(QStringLiteral("Download COMPLETED."), ui::Buttons::OK, ui::Icon::Information);
  } else {
    Label(kStatus).setCaption(QStringLiteral("Download FAILED."));
    ui::msgBox(QStringLiteral("Download FAILED."), ui::Buttons::OK, ui::Icon::Warning);
  }
  if (!self) return;
  m_Downloading = false;
  ProgressBar().setValue(0);
  cmdButton(kCancel).setEnabled(true);
  for (int i : {kWeekday, kWeekend}) CheckBox(i).setEnabled(true);
  SetDownloadEnabled();
}

bool frmDownloadTodProfile::DownloadTheFile(const QString& fileName, qint16 selection) {
  ui::FormRef<frmDownloadTodProfile> self(this);
  try {
    int first = 0, last = 0;
    switch (selection) {
      case 1: first = last = 0; break;
      case 2: first = last = 1; break;
      case 3: first = 0, last = 1; break;
      default: return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) throw rt::Error(53, QStringLiteral("%1 cannot be opened.").arg(fileName));
    const QByteArray bytes = file.readAll();
    file.close();
    const todfile::TodFile tod = todfile::parse(bytes, fileName);
    DeviceRequests* device = mParentView && mParentView->Config() ? mParentView->Config()->as<DeviceRequests>() : nullptr;
    if (!device) throw rt::Error(91, QStringLiteral("The view reaches no device."));
    ProgressBar().setMin(0);
    ProgressBar().setMax((last - first + 1) * todfile::kHours);
    ProgressBar().setValue(0);
    Label(kStatus).setCaption(QStringLiteral("Downloading"));
    int sent = 0;
    for (int p = first; p <= last; ++p) {
      Label(kProfile).setCaption(p == 0 ? QStringLiteral("WEEKDAY") : QStringLiteral("WEEKEND"));
      for (int h = 0; h < todfile::kHours; ++h) {
        Label(kHour).setCaption(QString::number(h));
        const todfile::HourBlock& block = tod.blocks[static_cast<std::size_t>(p * todfile::kHours + h)];
        QByteArray request;
        request.append(static_cast<char>(p)).append(static_cast<char>(h)).append(static_cast<char>(kWrite));
        // The block's first two bytes came with the read; only its values go back.
        request.append(reinterpret_cast<const char*>(block.data()) + 2, kProfileBytes);
        const DeviceReply reply = exchange(*device, opcode::kTodProfile, request);
        if (!self) return false;
        if (!reply.answered()) {
          ui::msgBox(QStringLiteral("Write TOD Profile FAILED."), ui::Buttons::OK, ui::Icon::Warning);
          return false;
        }
        ProgressBar().setValue(++sent);
        app::doEvents();
        if (!self) return false;
      }
    }
    return true;
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":DownloadTheFile Error "), e, ui::Icon::Warning);
    return false;
  }
}

void frmDownloadTodProfile::formQueryUnload(bool& cancel, int mode) {
  ui::Form::formQueryUnload(cancel, mode);
  if (m_Downloading && mode == ui::kFormControlMenu) cancel = true;
}

void frmDownloadTodProfile::formUnload(bool& cancel) {
  if (m_Downloading) {
    cancel = true;
    return;
  }
  mParentView.reset();
}

frmDownloadTodProfile* frmDownloadTodProfile::shown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = dynamic_cast<frmDownloadTodProfile*>(w); f && f->isVisible()) return f;
  return nullptr;
}

void registerDownloadTodProfileWindow(WindowRegistry& registry) {
  registry.addWindow({devfileswin::frmDownloadTodProfile(), WindowKind::Modal, kOpensForView, -1,
                      [](const WindowOpenRequest& r) {
                        if (!r.view) return false;
                        auto* form = new frmDownloadTodProfile();
                        form->mParentView = r.view;
                        // The menu passes no access of its own: the item's screen function decides.
                        form->mReadOnly = r.readOnly || !FormFuncs::HasWriteAccess(kScreenFunction);
                        const qint16 mode = r.args.size() > 0 ? static_cast<qint16>(r.args[0].toInt()) : 1;
                        form->ShowTheForm(0, mode);
                        return true;
                      }});
}
