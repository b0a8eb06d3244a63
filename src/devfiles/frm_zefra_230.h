// frmZefra_230 ("Zefra Administrator"): the programming suite of a Marlix
// 237 (point type 122, point 1, with the CPU speed and I/O scan settings of
// point type 20, point 1). The Kernel tab shows the kernel the device holds,
// starts, stops and clears it, and downloads a new kernel image; the
// Resources tab shows the two resources, clears them and downloads a
// resource file into the device's files. What is open follows the kernel
// and resource states the device reports; every command and completed
// download restarts the device, reconnects and reads the form again. On a
// configuration file, or for a user without write access, the values only
// show.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "devfiles/zefra_downloads.h"
#include "formkit/bound_form.h"
#include "ui/controls.h"
#include "ui/tab_strip.h"

class QFile;
class WindowRegistry;
namespace firmware {
struct UpdateHost;
}

class frmZefra_230 : public BoundForm {
 public:
  enum : int {
    kButtonOK = 0, kButtonCancel = 1, kButtonApply = 2, kButtonUpdate = 3,
    kButtonClearKernel = 10, kButtonStart = 11, kButtonStop = 12, kButtonDownloadKernel = 15,
    kButtonClearResources = 16, kButtonDownloadResources = 17, kButtonBrowseKernel = 90, kButtonBrowseResources = 91,
  };
  enum : int {
    kBoxKernelPath = 10, kBoxKernelStatusText = 12, kBoxKernelStatus = 13, kBoxResourcePath = 14,
    kBoxCpuSpeed = 15, kBoxIoScan = 16,
  };
  enum : int {
    kLabelKernelVersion = 0, kLabelKernelDate = 1, kLabelKernelName = 17, kLabelImageName = 19,
    kLabelImageVersion = 21, kLabelImageDate = 23, kLabelImageSize = 25, kLabelImageCrc = 27,
    kLabelResourceDate = 29, kLabelResourceVersion = 30, kLabelResourceName = 31,
  };
  static constexpr int kKernelTab = 0;
  static constexpr int kResourcesTab = 1;

  frmZefra_230();
  ~frmZefra_230() override;

  // Opens on point 1 whatever point is asked for; modal when Mode is 1.
  void ShowTheForm(qint16 iPointNumber, qint16 Mode);

  void cmdButtonClick(int index) override;
  // The administrator while one is shown, else null.
  static frmZefra_230* shown();

  // What a download run has come to (the flags the Cancel button reads).
  bool downloading() const { return mBusy; }
  bool cancelRequested() const { return mCancelRequested; }

  ui::TabStrip& SSTab() const { return control<ui::TabStrip>(controlarray::kTabControl, 0); }
  ui::TextBox& TextBox(int index) const { return control<ui::TextBox>(controlarray::kTextBox, index); }
  ui::Label& Label(int index) const { return control<ui::Label>(controlarray::kLabel, index); }
  ui::CommandButton& cmdButton(int index) const {
    return control<ui::CommandButton>(controlarray::kCommandButton, index);
  }
  ui::Frame& Frame(int index) const { return control<ui::Frame>(controlarray::kFrame, index); }
  ui::Label& lblStatus() const { return control<ui::Label>(QStringLiteral("lblStatus")); }
  ui::ProgressBar& ProgressBar() const { return control<ui::ProgressBar>(QStringLiteral("ProgressBar")); }

 protected:
  void beforeLoad() override;
  void afterLoad() override;
  void loadFailed() override;
  void updateDerivedControls() override;
  void tabClicked() override;
  bool marksChange(int index) const override {
    (void)index;
    return false;
  }

 private:
  void build();
  bool online() const;
  qint16 kivType() const;
  void setStatus(const QString& text);
  void warn(const QString& text) const;
  void inform(const QString& text) const;
  bool ask(const QString& text, const QString& title) const;
  // A command refused to a user without write access, or on a file.
  bool refused() const;
  void fillHost(firmware::UpdateHost& host);

  void UpdateStatusDisplay();
  void updateAction();
  bool sendCommand(int parameter, int value, const QString& text, bool waitBeforeReconnect, bool informDone);
  bool StartKernel() { return sendCommand(0, 1, QStringLiteral("Request to Start Zefra Kernel"), true, false); }
  bool StopKernel() { return sendCommand(0, 0, QStringLiteral("Request to Stop Zefra Kernel"), false, false); }
  bool ClearKernel() { return sendCommand(25, 1, QStringLiteral("Request to Clear Zefra Kernel"), false, false); }
  bool ClearResources() { return sendCommand(7, 1, QStringLiteral("Request to Clear Zefra Resources"), false, true); }
  bool PerformWarmStart();
  bool PerformReconnect();
  void WarnCpuSpeedAndScan();
  void SelectKernelFile();
  void SelectResourceFile();
  QString chooseFile(const QString& key, const QString& title, const QString& filter, const QString& shown);
  // A file to download: its setting key, dialog, path box, Download button
  // and the handler's name an unreadable file is reported under.
  struct FileChoice {
    QString key, title, filter;
    int pathBox;
    int downloadButton;
    QString place;
  };
  // The file chosen and shown in its box; `check` reads the open file, shows
  // its header and says whether it can be downloaded.
  void selectFile(const FileChoice& choice, const std::function<bool(QFile&)>& check);
  // A download's outcome in the status line and a box: information when
  // `completed`, else a warning with `more` after the text.
  void tellOutcome(const QString& text, const QString& more, bool completed);
  // A download begun, run through `download` with the path in box `pathBox`
  // and its error reported under `place`; none when the form closed.
  using DownloadOf = zefra::DownloadOutcome (*)(firmware::UpdateHost&, const QString&);
  std::optional<zefra::DownloadOutcome> runDownload(const QString& place, DownloadOf download, int pathBox);
  // The download's frame: the tabs, OK and Update locked, the flags set.
  void beginDownload();
  void endDownload();
  void DownloadKernel();
  void DownloadResources();

  bool mBusy = false;
  bool mCancelRequested = false;
};

// Puts the administrator into its screen slot (111).
void registerZefra230Form(WindowRegistry& registry);
