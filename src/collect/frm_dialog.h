// frmDialog: the small modal picker of EFM data files in one folder (for the
// conversion window) or of a folder, which it creates level by level on
// request (the conversion's target folder, the device-file browser's). Each
// mode remembers its last folder in the settings ("InitDir",
// "EfmFilesToConvert" and "EfmConvertedFiles"). The folder tree is the
// PC's file system from its root; paths are split on "/".
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "ui/form.h"
#include "formkit/control_arrays.h"

class QFileSystemModel;
class QModelIndex;
class QTreeView;

class frmDialog : public ui::Form {
 public:
  enum Button { kOk = 0, kCancel = 1, kSelectAll = 2, kDeselectAll = 3 };

  frmDialog();

  // File mode. -1: cancelled (`sFileList` untouched); 0: the folder holds no
  // EFM file; n: entries 0 (the folder) to n - 1 (the chosen names, in list order).
  static qint16 GetEfmFilesToConvert(QStringList& sFileList);
  // Folder mode: the chosen folder, or "" when cancelled.
  static QString GetFolderForConvertedFiles(const QString& sCaption);

  const QString& InitPath() const { return mInitPath; }
  void setInitPath(const QString& path) { mInitPath = path; }

  // --- the handlers (the controls call them; tests may too) ---------------------
  void cmdButton_Click(int index);
  void TextBox1_Change();
  // Moves the folder tree to `folder`; false (the tree stays) when it is no folder.
  bool moveTo(const QString& folder);
  // The folder the tree shows.
  QString currentFolder() const { return folder_; }
  bool CreateNewFolder();

  ui::ListBox& FileList() const { return control<ui::ListBox>(QStringLiteral("FileList")); }
  ui::TextBox& TextBox1() const { return control<ui::TextBox>(QStringLiteral("TextBox1")); }
  ui::CommandButton& cmdButton(int index) const { return control<ui::CommandButton>(controlarray::kCommandButton, index); }
  QTreeView* folderTree() const { return tree_; }

 protected:
  // What the picker ended with, kept past its unload for the caller.
  struct Outcome {
    bool cancelled = false;
    QString initPath;
    QStringList chosen;
  };
  void formQueryUnload(bool& cancel, int mode) override;
  void formUnload(bool& cancel) override;
  // The tree is scrolled to the current folder only once it has its size:
  // the folders on the way are often all read before the picker shows.
  void showEvent(QShowEvent* event) override;

 private:
  void setFileMode(bool files);
  void Dir1_Change();
  void showInTree(const QModelIndex& index);
  void scrollToCurrentSoon();
  // Shows the picker from the remembered folder of `key`, modally, and answers how it ended.
  static Outcome run(frmDialog* form, const QString& key);

  std::shared_ptr<Outcome> outcome_ = std::make_shared<Outcome>();

  QString mInitPath;
  bool mCancelled = false;
  bool mBusy = false;
  bool mInDirChange = false;
  // The tree keeps the current folder in sight until the person moves it.
  bool followCurrent_ = true;
  bool mTyping = false;
  bool mAccepted = false;
  QStringList mChosen;
  QString folder_;
  QFileSystemModel* model_ = nullptr;
  QTreeView* tree_ = nullptr;
};
