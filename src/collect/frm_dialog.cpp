// The EFM file and folder picker.
#include "collect/frm_dialog.h"
#include "formkit/control_arrays.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLayout>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTreeView>

#include "app/clock.h"
#include "app/program_files.h"
#include "app/settings.h"
#include "app/timer.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "runtime/line_break.h"

namespace {

const QString& kButton = controlarray::kCommandButton;
const QString kSection = QStringLiteral("InitDir");
const QString kFilesKey = QStringLiteral("EfmFilesToConvert");
const QString kFolderKey = QStringLiteral("EfmConvertedFiles");

// The folder tree as a control of the form.
class FolderTree : public ui::Control {
 public:
  explicit FolderTree(QWidget* parent) : Control(ui::ControlKind::TreeView, new QTreeView(parent)) {}
  QTreeView* view() const { return static_cast<QTreeView*>(widget()); }
};

constexpr int kTreeWidth = 300;

// Where the picker starts when it remembers no folder: the folder the
// program's databases are used in, which the user can write (an installed
// program's per-user data folder, a build's own folder), never an installed
// program's data folder, which is the package's.
QString firstFolder() {
  const QString kiv = app::files().kivDbFile();
  return kiv.isEmpty() ? app::programFolder() : QFileInfo(kiv).absolutePath();
}

QString withoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

}  // namespace

frmDialog::frmDialog() : ui::Form(QStringLiteral("frmDialog")) {
  beginRow();
  FolderTree& tree = add<FolderTree>(QStringLiteral("Dir1"), -1);
  place(tree);
  tree_ = tree.view();
  model_ = new QFileSystemModel(tree_);
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  model_->setRootPath(QStringLiteral("/"));
  tree_->setModel(model_);
  for (int c = 1; c < model_->columnCount(); ++c) tree_->hideColumn(c);
  tree_->header()->hide();
  tree_->setMinimumSize(kTreeWidth, 260);
  QObject::connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, tree_,
                   [this](const QModelIndex& current) {
                     const QString path = model_->filePath(current);
                     if (!path.isEmpty() && path != folder_) {
                       folder_ = withoutTrailingSlash(path);
                       Dir1_Change();
                     }
                   });
  // The model reads folders in the background: the current folder is shown
  // once the folders on its way have been read.
  // Folders read later, and the model's sorting of them, move the current
  // folder's row: the tree follows it until the person scrolls or clicks.
  QObject::connect(model_, &QAbstractItemModel::layoutChanged, tree_, [this] { scrollToCurrentSoon(); });
  QObject::connect(model_, &QAbstractItemModel::rowsInserted, tree_, [this] { scrollToCurrentSoon(); });
  QObject::connect(tree_->verticalScrollBar(), &QAbstractSlider::actionTriggered, tree_,
                   [this](int) { followCurrent_ = false; });
  QObject::connect(tree_, &QAbstractItemView::pressed, tree_, [this](const QModelIndex&) { followCurrent_ = false; });
  QObject::connect(model_, &QFileSystemModel::directoryLoaded, tree_, [this](const QString&) {
    const QModelIndex index = model_->index(folder_);
    if (!index.isValid()) return;
    showInTree(index);
  });
  ui::ListBox& list = addListBox(QStringLiteral("FileList"));
  list.listWidget()->setSelectionMode(QAbstractItemView::MultiSelection);
  list.listWidget()->setMinimumSize(220, 260);
  end();
  // The EFM files of the current folder, as the hidden file list held them.
  ui::TextBox& path = addTextBox(QStringLiteral("TextBox1"), -1, {}, QStringLiteral("Path :"));
  path.widget()->setMinimumWidth(420);
  path.Change = [this] { TextBox1_Change(); };
  beginRow(true);
  addCommandButton(kButton, kSelectAll, QStringLiteral("Select &All"));
  addCommandButton(kButton, kDeselectAll, QStringLiteral("&Deselect All"));
  addCommandButton(kButton, kOk, QStringLiteral("    OK")).setDefault(true);
  addCommandButton(kButton, kCancel, QStringLiteral("     Cancel"));
  end();
  for (int i : {kOk, kCancel, kSelectAll, kDeselectAll}) cmdButton(i).Click = [this, i] { cmdButton_Click(i); };
}

void frmDialog::setFileMode(bool files) {
  for (int i : {kSelectAll, kDeselectAll}) cmdButton(i).setVisible(files);
  FileList().setVisible(files);
  // Picking a folder, the folders take the file list's room too.
  const int listWidth = FileList().listWidget()->minimumWidth();
  const int spacing = tree_->parentWidget() && tree_->parentWidget()->layout()
                          ? std::max(tree_->parentWidget()->layout()->spacing(), 0)
                          : 6;
  tree_->setMinimumWidth(files ? kTreeWidth : kTreeWidth + spacing + listWidth);
}

void frmDialog::showInTree(const QModelIndex& index) {
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) tree_->expand(up);
  if (tree_->currentIndex() != index) tree_->setCurrentIndex(index);
  scrollToCurrentSoon();
}

// The tree lays out the rows an expand adds, and sets its scroll range, only
// when the events are next processed: a scroll before that stays at the top.
void frmDialog::scrollToCurrentSoon() {
  if (!followCurrent_) return;
  QPointer<QTreeView> tree(tree_);
  app::singleShot(0, [tree] {
    if (tree && tree->currentIndex().isValid()) tree->scrollTo(tree->currentIndex());
  });
}

void frmDialog::showEvent(QShowEvent* event) {
  ui::Form::showEvent(event);
  scrollToCurrentSoon();
}

bool frmDialog::moveTo(const QString& folder) {
  const QFileInfo info(folder);
  if (folder.isEmpty() || !info.isDir()) return false;
  const QString path = withoutTrailingSlash(QDir::cleanPath(info.absoluteFilePath()));
  const QModelIndex index = model_->index(path);
  folder_ = path;
  followCurrent_ = true;
  if (index.isValid()) showInTree(index);
  Dir1_Change();
  return true;
}

void frmDialog::Dir1_Change() {
  mInDirChange = true;
  mInitPath = folder_;
  if (!mTyping) TextBox1().setText(folder_);
  ui::ListBox& list = FileList();
  list.Clear();
  const QStringList names =
      QDir(folder_).entryList({QStringLiteral("*.efm")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : names) list.AddItem(name);
  for (int i = 0; i < list.ListCount(); ++i) list.setSelected(i, true);
  list.listWidget()->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
  list.listWidget()->scrollToTop();
  mInDirChange = false;
}

void frmDialog::TextBox1_Change() {
  mTyping = true;
  if (!mInDirChange) {
    const QString typed = TextBox1().Text().trimmed();
    if (!typed.isEmpty() && QFileInfo(typed).isDir()) moveTo(typed);
  }
  mTyping = false;
}

bool frmDialog::CreateNewFolder() {
  try {
    const QString typed = TextBox1().Text().trimmed();
    if (typed.isEmpty()) return true;
    QString path;
    const QStringList parts = typed.split(QLatin1Char('/'));
    for (int i = 0; i < parts.size(); ++i) {
      path += parts.at(i);
      // The root's empty first part and the empty part of a doubled or trailing "/".
      if (parts.at(i).isEmpty()) {
        if (i == 0) path = QStringLiteral("/");
        continue;
      }
      const QFileInfo info(path);
      const auto failed = [&path](const QString& reason) {
        ui::msgBox(QStringLiteral("Path: ") + path + rt::kCrLf + reason +
                       QStringLiteral("\r\nCreate new folder FAILED."),
                   ui::Buttons::OK, ui::Icon::Warning);
        return false;
      };
      if (info.exists() && !info.isDir()) return failed(QStringLiteral("A file of that name is in the way."));
      if (!info.exists()) {
        if (ui::msgBox(QStringLiteral("'") + path + QStringLiteral("' does not exist.\r\nDo want to create it?"),
                       ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
          return false;
        if (!QDir().mkdir(path)) return failed(QStringLiteral("The folder could not be created."));
        mInitPath = path;
      }
      if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    }
    return true;
  } catch (const rt::Error& e) {
    ui::msgBox(Name() + QStringLiteral(":CreateNewFolder ") + QString::number(e.number()) + rt::kCrLf +
                   e.description(),
               ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
}

void frmDialog::cmdButton_Click(int index) {
  if (mBusy) return;
  mBusy = true;
  bool close = false;
  switch (index) {
    case kOk:
      // Folder mode accepts only a folder that is there or was made.
      close = FileList().Visible() || CreateNewFolder();
      break;
    case kCancel:
      mCancelled = true;
      close = true;
      break;
    case kSelectAll:
    case kDeselectAll: {
      ui::ListBox& list = FileList();
      for (int i = 0; i < list.ListCount(); ++i) list.setSelected(i, index == kSelectAll);
      list.listWidget()->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
      list.listWidget()->scrollToTop();
      break;
    }
    default:
      break;
  }
  app::doEvents();
  mBusy = false;
  if (close) {
    mAccepted = !mCancelled;
    Unload();
  }
}

void frmDialog::formQueryUnload(bool& cancel, int mode) {
  ui::Form::formQueryUnload(cancel, mode);
  // Only OK chooses: the close box, like any other way out, is Cancel.
  if (!mAccepted) mCancelled = true;
}

void frmDialog::formUnload(bool& cancel) {
  (void)cancel;
  mChosen.clear();
  const ui::ListBox& list = FileList();
  if (list.ListCount() > 0) {
    mChosen << folder_;
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.Selected(i)) mChosen << list.List(i);
  }
  outcome_->cancelled = mCancelled;
  outcome_->initPath = mInitPath;
  outcome_->chosen = mChosen;
}

frmDialog::Outcome frmDialog::run(frmDialog* form, const QString& key) {
  const std::shared_ptr<Outcome> outcome = form->outcome_;
  ui::FormRef<frmDialog> f(form);
  f->mCancelled = false;
  f->mChosen.clear();
  f->mInitPath = app::getSetting(kSection, key, firstFolder());
  // A remembered folder that is gone: the nearest folder above it that is there.
  QString start = f->mInitPath;
  while (!start.isEmpty() && !QFileInfo(start).isDir()) {
    const QString up = QFileInfo(start).absolutePath();
    if (up == start) break;
    start = up;
  }
  if (!f->moveTo(start)) f->moveTo(QStringLiteral("/"));
  f->Show(true);
  if (f) f->Unload();
  return *outcome;
}

qint16 frmDialog::GetEfmFilesToConvert(QStringList& sFileList) {
  try {
    auto* f = new frmDialog;
    f->setCaption(QStringLiteral("Select EFM Files to Convert"));
    f->setFileMode(true);
    const Outcome outcome = run(f, kFilesKey);
    if (outcome.cancelled) return -1;
    app::saveSetting(kSection, kFilesKey, outcome.initPath);
    if (!outcome.chosen.isEmpty()) sFileList = outcome.chosen;
    return static_cast<qint16>(outcome.chosen.size());
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmDialog:GetEfmFilesToConvert Error "), e, ui::Icon::Warning);
    return 0;
  }
}

QString frmDialog::GetFolderForConvertedFiles(const QString& sCaption) {
  try {
    auto* f = new frmDialog;
    f->setCaption(sCaption);
    f->setFileMode(false);
    const Outcome outcome = run(f, kFolderKey);
    if (outcome.cancelled) return QString();
    app::saveSetting(kSection, kFolderKey, outcome.initPath);
    return outcome.initPath;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmDialog:GetFolderForConvertedFiles Error "), e, ui::Icon::Warning);
    return QString();
  }
}
