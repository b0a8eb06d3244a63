// frmZefra_230: the layout, the state display, the kernel and resource
// commands with their warm start and reconnect, the file choices and the two
// downloads.
#include "devfiles/frm_zefra_230.h"
#include "dictionary/point_type_numbers.h"
#include "formkit/read_failure.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "app/clock.h"
#include "app/settings.h"
#include "device/cls_kiv.h"
#include "device/kiv_support_230.h"
#include "devfiles/button_click.h"
#include "devfiles/lattor_texts.h"
#include "devfiles/window_ids.h"
#include "devfiles/button_click.h"
#include "devfiles/zefra_downloads.h"
#include "devfiles/zefra_images.h"
#include "devfiles/zefra_status.h"
#include "dictionary/parameter_values.h"
#include "firmware/whole_values.h"
#include "formkit/common_handlers.h"
#include "formkit/form_utils.h"
#include "runtime/error.h"
#include "shell/form_screen.h"
#include "shell/registry.h"
#include "ui/file_dialog_folder.h"
#include "ui/form_growth.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"
#include "formkit/write_failure.h"

namespace {

constexpr int kSlotZefra230 = 111;
constexpr int kDeviceType = 10;
constexpr int kLabelWidth = 110;
constexpr int kValueWidth = 220;
constexpr int kPathWidth = 330;

const QString& kBox = controlarray::kTextBox;
const QString& kLabel = controlarray::kLabel;
const QString& kButton = controlarray::kCommandButton;
const QString& kFrame = controlarray::kFrame;

const QString kSection = QStringLiteral("InitDir");
const QString kKernelKey = QStringLiteral("ZefraKernel");
const QString kResourceKey = QStringLiteral("ZefraResource");
const QString kInvalidImage = QStringLiteral("Invalid Image Type");
const QString kReadOnlyText = QStringLiteral("You do not have the access needed to change the Zefra kernel or resources of this device.");
const QString kUpdateModeText =
    QStringLiteral("The device was left waiting for a kernel image: download the kernel again to bring it back into service.");

int codeOf(const ui::TextBox& box) { return lattor::codeOfText(box.Text()); }

}  // namespace

// --- building -------------------------------------------------------------------------------

frmZefra_230::frmZefra_230() : BoundForm(win::frmZefra_230.toString(), pointtype::kZefra) {
  setCaption(QStringLiteral("Zefra Administrator"));
  showAlso(pointtype::kModule);
  build();
  // Taller than a small screen: the tabs scroll, and the buttons stay in
  // sight. The form opens as large as its tabs ask, within the screen.
  const QSize wanted = sizeHint();
  ui::scrollWhenShort(*this, SSTab());
  resize(wanted);
  wireStandardEvents();
}

frmZefra_230::~frmZefra_230() = default;

void frmZefra_230::build() {
  const auto captioned = [this](int captionIndex, const QString& caption, int valueIndex, const ControlBinding& tag) {
    beginRow();
    addLabel(kLabel, captionIndex, caption).widget()->setMinimumWidth(kLabelWidth);
    addLabel(kLabel, valueIndex, QString(), tag).widget()->setMinimumWidth(kValueWidth);
    end();
  };
  const auto shownBox = [this](int index, const QString& caption, const ControlBinding& tag, int width) {
    ui::TextBox& b = addTextBox(kBox, index, tag, caption);
    setRowCaption(b, caption);
    makeDisplayOnly(b);
    b.widget()->setMinimumWidth(width);
    return &b;
  };
  // A download frame: the file's path and browse button, the file's header
  // values (caption label, caption, value label) and the Download button.
  struct HeaderRow {
    int captionIndex;
    const char* caption;
    int valueIndex;
  };
  const auto downloadFrame = [this, &captioned](int frame, const QString& title, int pathBox, int browse, int download,
                                                std::initializer_list<HeaderRow> rows) {
    beginFrame(kFrame, frame, title);
    beginRow();
    makeDisplayOnly(addTextBox(kBox, pathBox));
    TextBox(pathBox).widget()->setMinimumWidth(kPathWidth);
    addCommandButton(kButton, browse, QStringLiteral("Browse ..."));
    end();
    for (const HeaderRow& r : rows)
      captioned(r.captionIndex, QString::fromLatin1(r.caption), r.valueIndex, ControlBinding::none());
    beginRow(true);
    addCommandButton(kButton, download, QStringLiteral("Download"));
    end();
    end();
  };

  beginPage(QStringLiteral("Kernel"));
  beginFrame(kFrame, 0, QStringLiteral("Kernel Installed in Device"));
  captioned(16, QStringLiteral("Name :"), kLabelKernelName, ControlBinding::parameter(122, 26));
  beginRow();
  addLabel(kLabel, 2, QStringLiteral("Status :")).widget()->setMinimumWidth(kLabelWidth);
  makeDisplayOnly(addTextBox(kBox, kBoxKernelStatusText));
  TextBox(kBoxKernelStatusText).widget()->setMinimumWidth(kValueWidth);
  end();
  captioned(3, QStringLiteral("Version :"), kLabelKernelVersion, ControlBinding::parameter(122, 27));
  captioned(4, QStringLiteral("Creation Date :"), kLabelKernelDate, ControlBinding::parameter(122, 28));
  beginRow(true);
  addCommandButton(kButton, kButtonStart, QStringLiteral("Start"));
  addCommandButton(kButton, kButtonStop, QStringLiteral("Stop"));
  addCommandButton(kButton, kButtonClearKernel, QStringLiteral("Clear"));
  end();
  end();
  downloadFrame(1, QStringLiteral("Download Zefra Kernel"), kBoxKernelPath, kButtonBrowseKernel, kButtonDownloadKernel,
                {{18, "Name :", kLabelImageName},
                 {20, "Version :", kLabelImageVersion},
                 {22, "Build Date :", kLabelImageDate},
                 {24, "Size :", kLabelImageSize},
                 {26, "CRC :", kLabelImageCrc}});
  // The values the form reads but shows in its own way.
  addTextBox(kBox, kBoxKernelStatus, ControlBinding::parameter(122, 24)).setVisible(false);
  addTextBox(kBox, kBoxCpuSpeed, ControlBinding::parameter(20, 12, 1)).setVisible(false);
  addTextBox(kBox, kBoxIoScan, ControlBinding::parameter(20, 13, 1)).setVisible(false);
  endPage();

  beginPage(QStringLiteral("Resources"));
  beginFrame(kFrame, 2, QStringLiteral("Resources Installed in Device"));
  beginRow(true);
  addCommandButton(kButton, kButtonClearResources, QStringLiteral("Clear Resources"));
  end();
  for (int k = 1; k <= 2; ++k) {
    const int first = 5 * (k - 1);  // name, status code, set and current cycle time, status text
    const int parameter = 8 + 4 * (k - 1);
    beginFrame(kFrame, 2 + k, QStringLiteral("Resource %1").arg(k));
    shownBox(first, QStringLiteral("Name :"), ControlBinding::parameter(122, parameter), kValueWidth);
    shownBox(first + 4, QStringLiteral("Status :"), ControlBinding::none(), kValueWidth);
    addTextBox(kBox, first + 1, ControlBinding::parameter(122, parameter + 1)).setVisible(false);
    shownBox(first + 2, QStringLiteral("Set Cycle Time :"), ControlBinding::parameter(122, parameter + 2), 80);
    sameRow();
    addLabel(kLabel, 40 + 2 * k, QStringLiteral("ms"));
    shownBox(first + 3, QStringLiteral("Current Cycle Time :"), ControlBinding::parameter(122, parameter + 3), 80);
    sameRow();
    addLabel(kLabel, 41 + 2 * k, QStringLiteral("ms"));
    end();
  }
  end();
  downloadFrame(5, QStringLiteral("Download Zefra Resources"), kBoxResourcePath, kButtonBrowseResources,
                kButtonDownloadResources,
                {{32, "Name :", kLabelResourceName}, {33, "Version :", kLabelResourceVersion},
                 {34, "Build Date :", kLabelResourceDate}});
  endPage();
  endPages();

  addLabel(QStringLiteral("lblStatus")).widget()->setMinimumWidth(kLabelWidth + kValueWidth);
  addProgressBar(QStringLiteral("ProgressBar"));
  beginRow(true);
  addCommandButton(kButton, kButtonUpdate, QStringLiteral("&Update"));
  addCommandButton(kButton, kButtonOK, QStringLiteral("OK"));
  addCommandButton(kButton, kButtonCancel, QStringLiteral("Cancel"));
  addCommandButton(kButton, kButtonApply, QStringLiteral("&Apply"));
  end();
  // The frames, the path boxes, the status line and the progress bar take the
  // window's width; the rows keep to the top of their tab.
  for (int i = 0; i <= 5; ++i) ui::widenWithWindow(*this, Frame(i));
  for (int i : {kBoxKernelPath, kBoxResourcePath}) ui::widenWithWindow(*this, TextBox(i));
  ui::widenWithWindow(*this, lblStatus());
  ui::widenWithWindow(*this, ProgressBar());
}

// --- small helpers -----------------------------------------------------------------------------

bool frmZefra_230::online() const { return mParentView && mParentView->ViewType() == 1; }

qint16 frmZefra_230::kivType() const { return mParentView ? mParentView->KivType() : -1; }

void frmZefra_230::setStatus(const QString& text) {
  lblStatus().setCaption(text);
  app::doEvents();
}

void frmZefra_230::warn(const QString& text) const { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

void frmZefra_230::inform(const QString& text) const { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Information); }

bool frmZefra_230::ask(const QString& text, const QString& title) const {
  return ui::msgBox(text, ui::Buttons::YesNo, ui::Icon::Question, title) == ui::Answer::Yes;
}

bool frmZefra_230::refused() const {
  if (!online()) return true;
  if (!mReadOnly) return false;
  warn(kReadOnlyText);
  return true;
}

void frmZefra_230::fillHost(firmware::UpdateHost& host) {
  ui::FormRef<frmZefra_230> self(this);
  host.view = std::dynamic_pointer_cast<clsView>(mParentView);
  host.status = [self](const QString& text, const QColor&) {
    if (self) self->setStatus(text);
  };
  host.statusText = [self] { return self ? self->lblStatus().Caption() : QString(); };
  host.progress = [self](int value, int maximum) {
    if (!self) return;
    self->ProgressBar().setMax(std::max(1, maximum));
    self->ProgressBar().setValue(std::min(value, std::max(1, maximum)));
  };
  host.cancelRequested = [self] { return self && self->mCancelRequested; };
  host.stillOpen = [self] { return static_cast<bool>(self); };
  host.warn = [self](const QString& text) {
    if (self) self->warn(text);
  };
}

// --- opening -----------------------------------------------------------------------------------

void frmZefra_230::ShowTheForm(qint16 iPointNumber, qint16 Mode) {
  (void)iPointNumber;
  if (!mParentView) throw rt::Error(91, QStringLiteral("The window has no view."));
  SSTab().setTab(kKernelTab);
  ShowBound(pointtype::kZefra, 1, Mode, false);
}

void frmZefra_230::beforeLoad() {
  lblStatus().setCaption(QString());
  for (int i : {kLabelKernelVersion, kLabelKernelDate, kLabelKernelName, kLabelImageName, kLabelImageVersion,
                kLabelImageDate, kLabelImageSize, kLabelImageCrc, kLabelResourceDate, kLabelResourceVersion,
                kLabelResourceName})
    Label(i).setCaption(QString());
  TextBox(kBoxCpuSpeed).setText(QString());
  TextBox(kBoxIoScan).setText(QString());
}

void frmZefra_230::afterLoad() {
  cmdButton(kButtonDownloadKernel).setEnabled(false);
  cmdButton(kButtonDownloadResources).setEnabled(false);
  FormFuncs::EnableFrames(*this);
}

void frmZefra_230::loadFailed() {
  // The form kit has named the point it could not read and why: one message.
  if (property(FormFuncs::kReadFailureSaid).toBool()) return;
  ui::msgBox(QStringLiteral("%1 could not be read.").arg(Caption()), ui::Buttons::OK, ui::Icon::Warning);
}

void frmZefra_230::updateDerivedControls() { UpdateStatusDisplay(); }

void frmZefra_230::tabClicked() { FormFuncs::EnableFrames(*this); }

void frmZefra_230::UpdateStatusDisplay() {
  const int kernel = codeOf(TextBox(kBoxKernelStatus));
  TextBox(kBoxKernelStatusText).setText(zefra::kernelStatusText(kernel));
  const bool writable = online() && !mReadOnly;
  for (int i : {kButtonClearKernel, kButtonStart, kButtonStop, kButtonBrowseKernel}) cmdButton(i).setEnabled(false);
  if (writable) {
    if (kernel == 0) {
      cmdButton(kButtonBrowseKernel).setEnabled(true);
      Label(kLabelKernelDate).setCaption(QString());
    } else if (kernel == 1) {
      for (int i : {kButtonClearKernel, kButtonStart, kButtonBrowseKernel}) cmdButton(i).setEnabled(true);
    } else if (kernel == 4) {
      cmdButton(kButtonStop).setEnabled(true);
    }
  }
  const int first = codeOf(TextBox(1));
  const int second = codeOf(TextBox(6));
  TextBox(4).setText(zefra::resourceStatusText(first));
  TextBox(9).setText(zefra::resourceStatusText(second));
  Frame(4).setVisible(second != 0);
  cmdButton(kButtonClearResources).setEnabled(false);
  cmdButton(kButtonBrowseResources).setEnabled(false);
  if (writable && kernel > 1) {
    if (first != 0 || second != 0) cmdButton(kButtonClearResources).setEnabled(true);
    else cmdButton(kButtonBrowseResources).setEnabled(true);
  }
  // A chosen image stays downloadable only while its Browse is open.
  if (!cmdButton(kButtonBrowseKernel).Enabled()) cmdButton(kButtonDownloadKernel).setEnabled(false);
  if (!cmdButton(kButtonBrowseResources).Enabled()) cmdButton(kButtonDownloadResources).setEnabled(false);
  // Nothing on the form writes a bound value.
  cmdButton(kButtonApply).setEnabled(false);
}

// --- the buttons ---------------------------------------------------------------------------------

void frmZefra_230::cmdButtonClick(int index) {
  if (busy_) {
    if (index == kButtonCancel && mBusy) mCancelRequested = true;
    return;
  }
  const bool open = devfiles::runButtonCommand(*this, busy_, [&] {
    switch (index) {
      case kButtonUpdate: updateAction(); break;
      case kButtonClearKernel:
        if (!refused() && ask(QStringLiteral("Clear Zefra Kernel?"), QStringLiteral("Confirm Clear"))) ClearKernel();
        break;
      case kButtonStart:
        if (refused()) break;
        WarnCpuSpeedAndScan();
        if (ask(QStringLiteral("Start Zefra Kernel?"), QStringLiteral("Confirm Start"))) StartKernel();
        break;
      case kButtonStop:
        if (!refused() && ask(QStringLiteral("Stop Zefra Kernel?"), QStringLiteral("Confirm Stop"))) StopKernel();
        break;
      case kButtonDownloadKernel: {
        if (refused()) break;
        WarnCpuSpeedAndScan();
        // The question names the image the person is about to put into the device.
        QString named;
        bool read = false;
        QFile file(TextBox(kBoxKernelPath).Text().trimmed());
        if (file.open(QIODevice::ReadOnly)) read = true;
        if (const auto h = read ? zefra::readKernelFields(file.read(256)) : std::nullopt; h && h->isKernel())
          named = QStringLiteral("\n\n") + h->name + QStringLiteral(" ") + h->version;
        if (ask(QStringLiteral("Download and Start Zefra Kernel?") + named, QStringLiteral("Comfirm Download")))
          DownloadKernel();
        break;
      }
      case kButtonClearResources:
        if (!refused() && ask(QStringLiteral("Clear Zefra Resources?"), QStringLiteral("Confirm Clear"))) ClearResources();
        break;
      case kButtonDownloadResources:
        if (!refused() && ask(QStringLiteral("Download Zefra Resources?"), QStringLiteral("Confirm Download")))
          DownloadResources();
        break;
      case kButtonBrowseKernel:
        if (!refused()) SelectKernelFile();
        break;
      case kButtonBrowseResources:
        if (!refused()) SelectResourceFile();
        break;
      default: break;
    }
  });
  if (open && (index == kButtonOK || index == kButtonCancel)) Unload();
}

void frmZefra_230::updateAction() {
  filling_ = true;
  bool saved = false;
  Common::Common_cmdButton_Click(*this, formDef, kButtonUpdate, saved, false);
  filling_ = false;
  mDataChanged = false;
  UpdateStatusDisplay();
}

// --- commands ---------------------------------------------------------------------------------------

bool frmZefra_230::sendCommand(int parameter, int value, const QString& text, bool waitBeforeReconnect,
                               bool informDone) {
  ui::FormRef<frmZefra_230> self(this);
  setStatus(QStringLiteral("Sending ") + text + QStringLiteral("..."));
  FormFuncs::Delay(1000);
  if (!self) return false;
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  bool written = false;
  try {
    written = config && FormFuncs::tellWriteFailure(config->WriteValues(
                            {{{pointtype::kZefra, 1, static_cast<qint16>(parameter)}, firmware::wholeValue(value)}})) == 0;
  } catch (const rt::Error&) {
    written = false;
  }
  if (!self) return false;
  if (!written) {
    warn(text + QStringLiteral(" FAILED."));
    if (self) setStatus(QString());
    return false;
  }
  // The command takes effect as the device restarts; the form shows its state after.
  bool done = PerformWarmStart();
  if (!self) return false;
  if (done && waitBeforeReconnect) FormFuncs::Delay(3000);
  if (!self) return false;
  done = done && PerformReconnect();
  if (!self) return false;
  if (!done) {
    // The command was taken, but what the device did with it is not known.
    warn(text + QStringLiteral(" FAILED: the device did not come back after its restart."));
    return false;
  }
  if (informDone) inform(text + QStringLiteral(" COMPLETED."));
  if (self) setStatus(QString());
  return true;
}

bool frmZefra_230::PerformWarmStart() {
  setStatus(QStringLiteral("Performing Warm Start..."));
  const bool done = mParentView && KivSupport_230::WarmStart_230(*mParentView);
  setStatus(done ? QString() : QStringLiteral("Warm Start FAILED"));
  return done;
}

bool frmZefra_230::PerformReconnect() {
  ui::FormRef<frmZefra_230> self(this);
  setStatus(QStringLiteral("Performing Reconnect..."));
  clsKiv* kiv = mParentView ? mParentView->as<clsKiv>() : nullptr;
  bool back = false;
  try {
    // The device object renews the view in place.
    back = kiv && kiv->Reconnect(*mParentView);
  } catch (const rt::Error&) {
    back = false;
  }
  if (!self) return false;
  if (!back) {
    setStatus(QStringLiteral("Reconnect to device FAILED."));
    return false;
  }
  setStatus(QString());
  updateAction();
  return true;
}

void frmZefra_230::WarnCpuSpeedAndScan() {
  const QString speed = TextBox(kBoxCpuSpeed).Text().trimmed();
  const QString scan = TextBox(kBoxIoScan).Text().trimmed();
  const int cpu = lattor::codeOfText(speed);
  const int io = lattor::codeOfText(scan);
  if ((!speed.isEmpty() && (cpu == 0 || cpu == 1)) || (!scan.isEmpty() && io == 2))
    ui::msgBox(QStringLiteral("Zefra requires the device CPU speed be set to maximum\nand IO scanning be set to either 50 or 100 ms."),
               ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("WARNING"));
}

// --- file choices ---------------------------------------------------------------------------------

QString frmZefra_230::chooseFile(const QString& key, const QString& title, const QString& filter,
                                 const QString& shown) {
  const QString last = app::getSetting(kSection, key);
  const QString start = last.isEmpty() ? ui::documentsFolder() : last;
  const QString picked = ui::interaction().openFileName(title, start, filter);
  return picked.isEmpty() ? shown : picked;
}

void frmZefra_230::selectFile(const FileChoice& choice, const std::function<bool(QFile&)>& check) {
  const QString path = chooseFile(choice.key, choice.title, choice.filter, TextBox(choice.pathBox).Text());
  if (path.isEmpty()) {
    TextBox(choice.pathBox).setText(QString());
    cmdButton(choice.downloadButton).setEnabled(false);
    return;
  }
  bool valid = false;
  if (kivType() == kDeviceType) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      ui::reportError(Name() + QLatin1Char(':') + choice.place + QStringLiteral(" Error "),
                      rt::Error(53, QStringLiteral("%1 cannot be read.").arg(path)), ui::Icon::Warning);
      return;
    }
    valid = check(file);
  }
  app::saveSetting(kSection, choice.key, path);
  TextBox(choice.pathBox).setText(path);
  TextBox(choice.pathBox).widget()->setToolTip(path);
  cmdButton(choice.downloadButton).setEnabled(valid);
}

void frmZefra_230::SelectKernelFile() {
  const FileChoice choice{kKernelKey, QStringLiteral("Select Zefra Kernel File"),
                          QStringLiteral("Zefra Kernel (*.bin)|*.bin|All Files (*.*)|*.*"), kBoxKernelPath,
                          kButtonDownloadKernel, QStringLiteral("SelectKernelFile")};
  selectFile(choice, [this](QFile& file) {
    const std::optional<zefra::KernelImageHeader> h = zefra::readKernelFields(file.read(256));
    bool valid = h && h->isKernel();
    if (valid) {
      Label(kLabelImageName).setCaption(h->name);
      Label(kLabelImageVersion).setCaption(h->version);
      Label(kLabelImageDate).setCaption(h->buildDate);
      Label(kLabelImageSize).setCaption(QString::number(h->size));
      Label(kLabelImageCrc).setCaption(zefra::crcText(h->crc));
      // An image larger than the device's flash is shown but cannot be sent.
      if (const QString problem = zefra::kernelSizeProblem(*h); !problem.isEmpty()) {
        valid = false;
        warn(problem);
      }
    } else {
      Label(kLabelImageName).setCaption(kInvalidImage);
      for (int i : {kLabelImageVersion, kLabelImageDate, kLabelImageSize, kLabelImageCrc}) Label(i).setCaption(QString());
    }
    return valid;
  });
}

void frmZefra_230::SelectResourceFile() {
  const FileChoice choice{kResourceKey, QStringLiteral("Select Zefra Resource File"),
                          QStringLiteral("Zefra Resource (*.bin)|*.bin|All Files (*.*)|*.*"), kBoxResourcePath,
                          kButtonDownloadResources, QStringLiteral("SelectResourceFile")};
  selectFile(choice, [this](QFile& file) {
    const QByteArray head = file.read(zefra::kResourceHeaderBytes);
    const std::optional<zefra::ResourceFileHeader> h = zefra::readResourceHeader(head);
    bool valid = h && h->isResource();
    Label(kLabelResourceName).setCaption(valid ? QString() : kInvalidImage);
    Label(kLabelResourceVersion).setCaption(valid ? h->version : QString());
    Label(kLabelResourceDate).setCaption(valid ? h->buildDate : QString());
    // Entries the device cannot take as files of their names are named now, not after a download.
    if (valid && head.size() == zefra::kResourceHeaderBytes) {
      if (const QString problem = zefra::resourceEntriesProblem(*h); !problem.isEmpty()) {
        valid = false;
        warn(problem);
      }
    }
    return valid;
  });
}

// --- downloads ------------------------------------------------------------------------------------

void frmZefra_230::beginDownload() {
  mBusy = true;
  mCancelRequested = false;
  ProgressBar().setValue(0);
  lblStatus().setCaption(QString());
  SSTab().setEnabled(false);
  cmdButton(kButtonOK).setEnabled(false);
  cmdButton(kButtonUpdate).setEnabled(false);
  // Cancel stays pressable while the form shows the wait cursor.
  ui::setMousePointer(*cmdButton(kButtonCancel).widget(), ui::MousePointer::Arrow);
}

void frmZefra_230::endDownload() {
  lblStatus().setCaption(QString());
  ProgressBar().setValue(0);
  SSTab().setEnabled(true);
  cmdButton(kButtonOK).setEnabled(true);
  cmdButton(kButtonUpdate).setEnabled(true);
  ui::setMousePointer(*cmdButton(kButtonCancel).widget(), ui::MousePointer::Default);
  mBusy = false;
  mCancelRequested = false;
}

std::optional<zefra::DownloadOutcome> frmZefra_230::runDownload(const QString& place, DownloadOf download,
                                                                int pathBox) {
  ui::FormRef<frmZefra_230> self(this);
  beginDownload();
  firmware::UpdateHost host;
  fillHost(host);
  zefra::DownloadOutcome outcome;
  try {
    outcome = download(host, TextBox(pathBox).Text());
  } catch (const rt::Error& e) {
    if (!self) return std::nullopt;
    ui::reportError(Name() + QLatin1Char(':') + place + QStringLiteral(" Error "), e, ui::Icon::Warning);
    outcome.kind = zefra::DownloadOutcome::Failed;
  }
  if (!self) return std::nullopt;
  return outcome;
}

void frmZefra_230::tellOutcome(const QString& text, const QString& more, bool completed) {
  setStatus(text);
  if (completed) inform(text);
  else warn(text + more);
}

void frmZefra_230::DownloadKernel() {
  ui::FormRef<frmZefra_230> self(this);
  const auto ran = runDownload(QStringLiteral("ZefraKernelDownload"), zefra::downloadKernel, kBoxKernelPath);
  if (!ran) return;
  const zefra::DownloadOutcome& outcome = *ran;
  const QString mode = outcome.leftInUpdateMode ? QStringLiteral("\n\n") + kUpdateModeText : QString();
  if (outcome.kind == zefra::DownloadOutcome::Cancelled) {
    tellOutcome(QStringLiteral("Download Zefra Kernel CANCELLED."), mode, false);
  } else if (outcome.kind == zefra::DownloadOutcome::Failed) {
    tellOutcome(QStringLiteral("Download Zefra Kernel FAILED."), mode, false);
  } else if (StartKernel()) {
    if (self) setStatus(QStringLiteral("Download Zefra Kernel COMPLETED."));
    if (self) inform(QStringLiteral("Download Zefra Kernel COMPLETED."));
  } else if (self) {
    // The image is in the device, but the kernel was not seen to start.
    tellOutcome(QStringLiteral("Download Zefra Kernel FAILED."), QString(), false);
  }
  if (self) endDownload();
}

void frmZefra_230::DownloadResources() {
  ui::FormRef<frmZefra_230> self(this);
  const auto ran = runDownload(QStringLiteral("ZefraResourceDownload"), zefra::downloadResources, kBoxResourcePath);
  if (!ran) return;
  const zefra::DownloadOutcome& outcome = *ran;
  if (outcome.kind == zefra::DownloadOutcome::Cancelled) {
    // Nothing is restarted: the person decides what to do with what the device holds.
    tellOutcome(QStringLiteral("Download Zefra Resources CANCELLED."),
                outcome.left.isEmpty() ? QString() : QStringLiteral("\n\n") + outcome.left, false);
    if (self) endDownload();
    return;
  }
  const bool written = outcome.kind == zefra::DownloadOutcome::Completed;
  bool done = written && PerformWarmStart();
  if (self && done) FormFuncs::Delay(3000);
  done = self && done && PerformReconnect();
  if (!self) return;
  tellOutcome(done ? QStringLiteral("Download Zefra Resources COMPLETED.") : QStringLiteral("Download Zefra Resources FAILED."),
              QString(), done);
  if (self) endDownload();
}

frmZefra_230* frmZefra_230::shown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = dynamic_cast<frmZefra_230*>(w); f && f->isVisible()) return f;
  return nullptr;
}

void registerZefra230Form(WindowRegistry& registry) {
  registry.setForm(kSlotZefra230, std::make_shared<FormScreen<frmZefra_230>>(win::frmZefra_230.toString(),
                                                                              [] { return new frmZefra_230(); }));
}
