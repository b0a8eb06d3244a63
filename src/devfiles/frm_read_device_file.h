// frmReadDeviceFile ("Read File From Device"): the browser of the connected
// device's file system. The folder tree on the left starts at the device's
// base folder ("flash/data/" on the flagship series, "root/" on the 237);
// the selected folder's files show on the right, as a sorted tree on the
// flagship series or as a Name/Size grid with the used and free space on
// the 237. A file is copied to the PC (Read File), every file of a folder
// into a chosen folder (Read All), or deleted from the device (Delete File).
//
// Every listing is kept (by the folder's node) until the form is shown
// again, so a folder is listed once. A copy never leaves half a file: the
// bytes go to a temporary file in the target's folder, which takes the
// target's place only once the whole device file came.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>

#include "shell/registry.h"
#include "shell/tree_window.h"
#include "ui/controls.h"
#include "ui/form.h"

class clsView;

class frmReadDeviceFile : public ui::Form {
 public:
  enum Button { kReadAll = 0, kCancel = 1, kReadFile = 11, kDeleteFile = 12 };

  frmReadDeviceFile();

  // Builds the folder tree, lists the base folder and shows the form, modal
  // when Mode is 1. The point number is not used.
  void ShowTheForm(qint16 iPointNumber, qint16 Mode);

  std::shared_ptr<clsView> mParentView;
  bool mReadOnly = false;
  bool busy() const { return mBusy; }

  // The folder tree, the file list tree (flagship series) and the grid (237).
  ui::TreeView& folderTree() const { return control<ui::TreeView>(QStringLiteral("TreeView"), 0); }
  ui::TreeView& fileTree() const { return control<ui::TreeView>(QStringLiteral("TreeView"), 1); }
  ui::Grid& fileGrid() const { return control<ui::Grid>(QStringLiteral("MSHFlexGrid")); }
  QString usedSpace() const;
  QString freeSpace() const;
  // A folder node's path from the top node, parted by "/" ("flash/data/logs").
  static QString fullPath(const ui::Node& node);
  // A device file as the device's file system names it: the 237's top
  // folder, shown in the tree as "root", is its "/" ("/ISPRES01.BIN"); the
  // flagship series' files are below "/flash/data/".
  static QString devicePath(const QString& folder, const QString& name, qint16 kivType);
  // The read's progress line ("Reading /x.log: 2,300 of 9,000 bytes") and bar.
  QString progressText() const;
  ui::ProgressBar& progressBar() const { return control<ui::ProgressBar>(QStringLiteral("ProgressBar1")); }

  // The form shown now, for the tests that wait for it.
  static frmReadDeviceFile* shown();

 private:
  // A listed folder: its names in the device's order and, on the 237, one
  // size per name (none where the size could not be read).
  struct Listing {
    QStringList names;
    std::optional<QList<std::optional<qint64>>> sizes;
  };

  bool flagship() const;
  qint16 kivType() const;
  QString baseFolder() const;
  void cmdButton_Click(int index);
  void folderTreeClicked();
  void fileTreeClicked();
  void gridClicked();
  void ReadDirectory(const QString& sPath);
  void ShowFileList(const Listing& listing);
  void ReadSelectedFile();
  void ReadAllFiles();
  // The file names of the folder whose list is shown (none before it is listed).
  QStringList shownNames() const;
  void FileDelete();
  void ShowDeviceSpace();
  void setButtons(bool readAll, bool readFile, bool deleteFile);
  // The selected file's name, or "" when none is selected.
  QString selectedFileName() const;
  // The device folder of the selected folder node, ending in "/".
  QString selectedFolder() const;
  // The refusal of a name or path that the request fields cannot hold, or "".
  static QString fieldRefusal(const QString& folder, const QString& name);
  // Reads one device file into `target` (replaced only when the whole file
  // came): "" on success, else what failed. A read Cancel stopped leaves
  // `target` as it was and answers "" with `cancelled` set.
  QString readInto(const QString& folder, const QString& name, const QString& target, bool& cancelled);
  // The read's progress row: the device file and its bytes read of the whole.
  void showProgress(const QString& file, qint64 done, qint64 total);
  void hideProgress();

  bool mBusy = false;
  // Cancel was pressed while a read ran: the read stops after its block.
  bool mCancelRequested = false;
  std::map<int, Listing> mDirCache;
  // The folder node whose list is shown (or being listed).
  int mShownNode = 0;
};

// The screen slot of the browser: each opening hands the form its view and
// read-only flag and keeps it as a window of its view.
class ReadDeviceFileScreen : public ScreenForm {
 public:
  QString formName() const override;
  bool isMdiChild() const override { return false; }
  void ShowTheForm(qint16 iPointNumber, qint16 Mode, std::optional<qint16> tab = std::nullopt) override;
  frmReadDeviceFile* openForm() const { return form_.get(); }

 private:
  ui::FormRef<frmReadDeviceFile> form_;
  std::shared_ptr<ViewWindow> viewWindow_;
};
