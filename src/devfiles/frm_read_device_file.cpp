// The device file browser: its folder tree, its file lists, its reads into
// files of the PC and its deletes.
#include "devfiles/frm_read_device_file.h"

#include "collect/frm_dialog.h"
#include "devfiles/window_ids.h"
#include "device/device_file_support.h"
#include "dictionary/device_families.h"
#include "link/line_state.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "ui/form_registry.h"
#include "ui/image_list.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QTableWidget>
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSizePolicy>
#include <QStyle>
#include <QUrl>

namespace {

using rt::kCrLf;

// The widths of the request fields: longer texts cannot name a device file.
constexpr int kPathField = 100;
constexpr int kNameField = 25;

const QString kFormName = QStringLiteral("frmReadDeviceFile");
const QString kOpenFailed = QStringLiteral("Open Device File FAILED.");
const QString kReadFailed = QStringLiteral("Read Device File FAILED.");
const QString kCloseFailed = QStringLiteral("Close Device File FAILED.");

// The form's busy flag and the form's hourglass for as long as an operation runs.
class BusyScope {
 public:
  BusyScope(bool& flag, QWidget& window) : flag_(flag), window_(window) {
    flag_ = true;
    ui::setMousePointer(window_, ui::MousePointer::Hourglass);
  }
  ~BusyScope() {
    flag_ = false;
    ui::setMousePointer(window_, ui::MousePointer::Default);
  }
  Q_DISABLE_COPY(BusyScope)

 private:
  bool& flag_;
  QWidget& window_;
};

// A device file name that, as a local file name, stays inside the chosen
// folder: no separator, no drive, no "." or ".." and no hidden name, no
// control character.
bool plainLocalName(const QString& name) {
  if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) return false;
  for (const QChar c : name) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':') || c.unicode() < 32 ||
        c.unicode() == 127)
      return false;
  }
  return true;
}

// A byte count with the locale's thousands separators.
QString grouped(qint64 value) {
  QString digits = QString::number(value < 0 ? -value : value);
  const QString separator = QLocale().groupSeparator();
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, separator);
  return value < 0 ? QStringLiteral("-") + digits : digits;
}

// As grouped, where 0 shows nothing ("#,###").
QString thousands(qint64 value) { return value == 0 ? QString() : grouped(value); }

// A failure's text with the device file it concerns, as the device names it.
QString aboutFile(const QString& what, const QString& file) {
  return what + kCrLf + kCrLf + QStringLiteral("Device file: ") + file;
}

}  // namespace

frmReadDeviceFile::frmReadDeviceFile() : ui::Form(kFormName) {
  setCaption(QStringLiteral("Read File From Device"));
  auto images = std::make_shared<ui::ImageList>();
  QStyle* style = QApplication::style();
  images->Add(style->standardIcon(QStyle::SP_DirClosedIcon), QStringLiteral("closed"));
  images->Add(style->standardIcon(QStyle::SP_DirOpenIcon), QStringLiteral("open"));
  images->Add(style->standardIcon(QStyle::SP_FileIcon), QStringLiteral("data"));

  beginRow();
  ui::TreeView& folders = addTreeView(QStringLiteral("TreeView"), 0);
  folders.setImageList(images);
  ui::TreeView& files = addTreeView(QStringLiteral("TreeView"), 1);
  files.setImageList(images);
  ui::Grid& grid = addGrid(QStringLiteral("MSHFlexGrid"));
  grid.setSelectionByRow(true);
  grid.setVisible(false);
  end();
  // Each half wide and tall enough for a folder of names.
  for (ui::Control* list : std::initializer_list<ui::Control*>{&folders, &files, &grid}) {
    list->widget()->setMinimumSize(ui::twipsToPixels(3600), ui::twipsToPixels(3600));
  }
  // The lists take the room the window gives: the row of lists grows in
  // height, and the lists share its width with no space left after them.
  if (QLayoutItem* item = formLayout()->itemAtPosition(0, 0)) {
    if (auto* row = qobject_cast<QBoxLayout*>(item->layout())) {
      if (QLayoutItem* last = row->itemAt(row->count() - 1); last && last->spacerItem()) {
        row->removeItem(last);
        delete last;
      }
    }
  }
  formLayout()->setRowStretch(0, 1);
  beginRow();
  addLabel(QStringLiteral("Label"), 0, QStringLiteral("Used Space:"));
  addLabel(QStringLiteral("lblUsed"), -1, QString());
  addLabel(QStringLiteral("Label"), 2, QStringLiteral("bytes"));
  end();
  beginRow();
  addLabel(QStringLiteral("Label"), 1, QStringLiteral("Free Space:"));
  addLabel(QStringLiteral("lblFree"), -1, QString());
  addLabel(QStringLiteral("Label"), 3, QStringLiteral("bytes"));
  end();
  // While a file is read: which, its bytes read of the whole, and the bar.
  beginRow();
  addLabel(QStringLiteral("lblProgress"), -1, QString());
  addProgressBar(QStringLiteral("ProgressBar1"));
  end();
  // The row keeps its room while hidden: the buttons below stay where they are.
  for (const char* name : {"lblProgress", "ProgressBar1"}) {
    QWidget* w = control(QString::fromLatin1(name)).widget();
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
    control(QString::fromLatin1(name)).setVisible(false);
  }
  beginRow(true);
  addCommandButton(QStringLiteral("cmdButton"), kReadAll, QStringLiteral("Read All"));
  addCommandButton(QStringLiteral("cmdButton"), kReadFile, QStringLiteral("Read File")).setEnabled(false);
  addCommandButton(QStringLiteral("cmdButton"), kDeleteFile, QStringLiteral("Delete File")).setEnabled(false);
  addCommandButton(QStringLiteral("cmdButton"), kCancel, QStringLiteral("    Cancel"));
  end();
  for (const int index : {kReadAll, kReadFile, kDeleteFile, kCancel})
    control(QStringLiteral("cmdButton"), index).Click = [this, index] { cmdButton_Click(index); };
  folders.NodeClick = [this](ui::Node) { folderTreeClicked(); };
  files.NodeClick = [this](ui::Node) { fileTreeClicked(); };
  grid.Click = [this] { gridClicked(); };

  Form_Load = [this] {
    control(QStringLiteral("Label"), 0).setVisible(false);
    control(QStringLiteral("Label"), 1).setVisible(false);
    control<ui::Label>(QStringLiteral("lblUsed")).setCaption(QString());
    control<ui::Label>(QStringLiteral("lblFree")).setCaption(QString());
  };
  // The close box waits for the operation that runs.
  Form_QueryUnload = [this](bool& cancel, int mode) {
    if (mode == ui::kFormControlMenu && mBusy) cancel = true;
  };
  Form_Unload = [this](bool&) {
    mDirCache.clear();
    mParentView.reset();
  };
}

frmReadDeviceFile* frmReadDeviceFile::shown() {
  auto* form = ui::loadedFormAs<frmReadDeviceFile>(kFormName);
  return form && form->isVisible() ? form : nullptr;
}

QString frmReadDeviceFile::usedSpace() const { return control<ui::Label>(QStringLiteral("lblUsed")).Caption(); }
QString frmReadDeviceFile::freeSpace() const { return control<ui::Label>(QStringLiteral("lblFree")).Caption(); }

bool frmReadDeviceFile::flagship() const { return mParentView && devfamily::isFlagship(mParentView->KivType()); }

qint16 frmReadDeviceFile::kivType() const { return mParentView ? mParentView->KivType() : qint16{0}; }

QString frmReadDeviceFile::baseFolder() const {
  return DeviceFileSupport::rootFolder(mParentView ? mParentView->KivType() : 0);
}

QString frmReadDeviceFile::fullPath(const ui::Node& node) {
  QStringList parts;
  for (ui::Node n = node; n; n = n.Parent()) parts.prepend(n.Text());
  return parts.join(QLatin1Char('/'));
}

QString frmReadDeviceFile::devicePath(const QString& folder, const QString& name, qint16 kivType) {
  if (devfamily::isFlagship(kivType)) return QLatin1Char('/') + folder + name;
  return QLatin1Char('/') + DeviceFileSupport::listingPath(folder, kivType) + name;
}

QString frmReadDeviceFile::progressText() const { return control<ui::Label>(QStringLiteral("lblProgress")).Caption(); }

void frmReadDeviceFile::showProgress(const QString& file, qint64 done, qint64 total) {
  auto& line = control<ui::Label>(QStringLiteral("lblProgress"));
  line.setCaption(QStringLiteral("Reading %1: %2 of %3 bytes")
                      .arg(file, grouped(done), grouped(total)));
  line.setVisible(true);
  ui::ProgressBar& bar = progressBar();
  const int max = static_cast<int>(std::clamp<qint64>(total, 1, std::numeric_limits<int>::max()));
  if (bar.Max() != max) bar.setMax(max);
  bar.setValue(static_cast<int>(std::clamp<qint64>(done, 0, max)));
  bar.setVisible(true);
}

void frmReadDeviceFile::hideProgress() {
  control(QStringLiteral("lblProgress")).setVisible(false);
  progressBar().setVisible(false);
}

void frmReadDeviceFile::setButtons(bool readAll, bool readFile, bool deleteFile) {
  control(QStringLiteral("cmdButton"), kReadAll).setEnabled(readAll);
  control(QStringLiteral("cmdButton"), kReadFile).setEnabled(readFile);
  control(QStringLiteral("cmdButton"), kDeleteFile).setEnabled(deleteFile && !mReadOnly);
}

void frmReadDeviceFile::ShowTheForm(qint16 /*iPointNumber*/, qint16 Mode) {
  Load();
  {
    const ui::WaitPointer hourglass;
    mBusy = true;
    fileTree().Nodes.Clear();
    fileGrid().Clear();
    mDirCache.clear();
    ui::TreeView& folders = folderTree();
    folders.Nodes.Clear();
    setButtons(false, false, false);
    ui::Node top;
    if (flagship()) {
      top = folders.Nodes.Add(QString(), ui::Relationship::Last, QStringLiteral("root"), QStringLiteral("flash"),
                              folders.imageList()->indexOf(QStringLiteral("closed")) + 1);
      ui::Node data = folders.Nodes.Add(top, ui::Relationship::Child, QString(), QStringLiteral("data"),
                                        folders.imageList()->indexOf(QStringLiteral("closed")) + 1);
      folders.setSelectedItem(data);
      // "flash" itself is never listed.
      mDirCache[top.Index()] = Listing{};
      for (int i = 0; i < 4; ++i) control(QStringLiteral("Label"), i).setVisible(false);
      control(QStringLiteral("lblUsed")).setVisible(false);
      control(QStringLiteral("lblFree")).setVisible(false);
      top.setExpanded(true);
    } else {
      top = folders.Nodes.Add(QString(), ui::Relationship::Last, QStringLiteral("root"), QStringLiteral("root"),
                              folders.imageList()->indexOf(QStringLiteral("closed")) + 1);
      folders.setSelectedItem(top);
      ShowDeviceSpace();
    }
    folders.SelectedItem().setImage(QStringLiteral("open"));
    ReadDirectory(baseFolder());
    folders.SelectedItem().setExpanded(true);
    mBusy = false;
  }
  Show(Mode == 1);
}

void frmReadDeviceFile::ReadDirectory(const QString& sPath) {
  ui::Node node = folderTree().SelectedItem();
  if (!node) return;
  const int n = node.Index();
  mShownNode = n;
  const bool sized = mParentView && !flagship();
  // The sizes of a folder's files are asked in that folder: the base
  // folder's path is empty, a folder below it goes by its path below the base.
  const QString below = DeviceFileSupport::listingPath(sPath, mParentView ? mParentView->KivType() : 0);
  const QString sizePath = below == baseFolder() || below.isEmpty() ? QString() : below + QLatin1Char('/');
  Listing listing;
  if (sized) listing.sizes.emplace();
  ui::ImageList& images = *folderTree().imageList();
  bool listed = false;
  bool overIndexed = false;
  try {
    listed = DeviceFileSupport::DeviceListFolder(mParentView.get(), sPath, [&](const QString& entry) {
      if (entry.startsWith(QLatin1Char('/'))) {
        // A folder an earlier, failed listing added already stays the one node.
        const QString folderName = entry.mid(1);
        for (ui::Node child = node.Child(); child; child = child.Next())
          if (child.Text() == folderName) return;
        folderTree().Nodes.Add(node, ui::Relationship::Child, QString(), folderName,
                               images.indexOf(QStringLiteral("closed")) + 1);
        QCoreApplication::processEvents();
        return;
      }
      if (sized) {
        qint32 size = 0;
        std::optional<qint64> shownSize;
        try {
          if (entry.size() <= kNameField && DeviceFileSupport::DeviceGetFileSize(mParentView.get(), sizePath, entry, size))
            shownSize = size;
        } catch (const rt::Error&) {
          // A size the device cannot name shows as an empty cell.
        }
        listing.sizes->append(shownSize);
      }
      listing.names << entry;
    });
  } catch (const rt::Error& e) {
    if (e.number() == rt::kOverflow) {
      // More entries than the listing's index reaches: the names received are
      // all the device can list of this folder.
      overIndexed = true;
      listed = true;
    } else {
      ui::msgBox(rt::errorReportText(kFormName + QStringLiteral(":ReadDirectory Error "), e.number(), e.description()),
                 ui::Buttons::OK, ui::Icon::Warning);
      listed = false;
    }
  }
  if (!listed) {
    // The list on the right belongs to the folder selected: it shows no name
    // of another folder, so no button acts on a file that was never listed.
    ShowFileList(Listing{});
    ui::msgBox(QStringLiteral("Read Device Directory Contents FAILED"), ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  mDirCache[n] = listing;
  ShowFileList(listing);
  if (overIndexed)
    ui::msgBox(QStringLiteral("The folder \"%1\" holds more entries than the device's listing can index: only the "
                              "first %2 names are shown.")
                   .arg(sPath)
                   .arg(listing.names.size()),
               ui::Buttons::OK, ui::Icon::Warning);
}

void frmReadDeviceFile::ShowFileList(const Listing& listing) {
  if (flagship()) {
    fileGrid().setVisible(false);
    ui::TreeView& files = fileTree();
    files.setVisible(true);
    files.Nodes.Clear();
    files.setSorted(false);
    // In name order as the engineer reads it: letters of either case together.
    QStringList names = listing.names;
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
      const int folded = QString::compare(a, b, Qt::CaseInsensitive);
      return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    const int image = files.imageList()->indexOf(QStringLiteral("data")) + 1;
    for (const QString& name : names) files.Nodes.Add(QString(), ui::Relationship::Last, QString(), name, image);
  } else {
    ui::Grid& grid = fileGrid();
    grid.setVisible(true);
    fileTree().setVisible(false);
    grid.Clear();
    grid.setRows(static_cast<int>(listing.names.size()) + 1);
    grid.setFormatString(QStringLiteral("<Name                                  |>Size          "));
    grid.setFixedCols(0);
    grid.widget()->setMinimumWidth(std::max(grid.widget()->minimumWidth(), grid.widthForColumns()));
    for (int i = 0; i < listing.names.size(); ++i) {
      grid.setTextMatrix(i + 1, 0, listing.names.at(i));
      if (listing.sizes && i < listing.sizes->size() && listing.sizes->at(i))
        grid.setTextMatrix(i + 1, 1, QString::number(*listing.sizes->at(i)));
    }
    // No file is chosen until the engineer presses one.
    grid.tableWidget()->selectionModel()->clear();
  }
  setButtons(!listing.names.isEmpty(), false, false);
}

void frmReadDeviceFile::folderTreeClicked() {
  ui::TreeView& folders = folderTree();
  // A click during an operation starts no second exchange: the folder whose
  // list is shown stays selected.
  if (mBusy) {
    if (ui::Node shown = folders.Nodes(mShownNode)) folders.setSelectedItem(shown);
    return;
  }
  for (int i = 1; i <= folders.Nodes.Count(); ++i) folders.Nodes(i).setImage(QStringLiteral("closed"));
  ui::Node node = folders.SelectedItem();
  if (!node) return;
  node.setImage(QStringLiteral("open"));
  setButtons(false, false, false);
  const auto cached = mDirCache.find(node.Index());
  if (cached == mDirCache.end()) {
    const BusyScope busy(mBusy, *this);
    ReadDirectory(fullPath(node));
    return;
  }
  mShownNode = node.Index();
  ShowFileList(cached->second);
}

void frmReadDeviceFile::fileTreeClicked() {
  const bool any = fileTree().Nodes.Count() > 0 && fileTree().SelectedItem();
  setButtons(any, any, any);
}

void frmReadDeviceFile::gridClicked() {
  ui::Grid& grid = fileGrid();
  if (grid.Rows() > 1 && grid.Row() > 0) {
    grid.setCol(0);
    grid.setColSel(1);
    setButtons(control(QStringLiteral("cmdButton"), kReadAll).Enabled(), true, true);
  }
}

void frmReadDeviceFile::cmdButton_Click(int index) {
  if (mBusy) {
    // Cancel during a read stops it after the block under way; nothing else runs meanwhile.
    if (index == kCancel) mCancelRequested = true;
    return;
  }
  mCancelRequested = false;
  {
    const BusyScope busy(mBusy, *this);
    // While a read runs only Cancel takes a click: the other buttons show
    // disabled, and come back as they were however the read ends.
    const bool reads = index == kReadAll || index == kReadFile;
    std::vector<std::pair<int, bool>> before;
    if (reads)
      for (int b : {kReadAll, kReadFile, kDeleteFile}) {
        before.push_back({b, control(QStringLiteral("cmdButton"), b).Enabled()});
        control(QStringLiteral("cmdButton"), b).setEnabled(false);
      }
    ui::FormRef<frmReadDeviceFile> self(this);
    const auto restore = qScopeGuard([&] {
      if (self)
        for (const auto& [b, enabled] : before) control(QStringLiteral("cmdButton"), b).setEnabled(enabled);
    });
    switch (index) {
      case kReadAll:
        if (shownNames().isEmpty()) break;
        if (ui::msgBox(QStringLiteral("Are you sure you want to Read All Files?"), ui::Buttons::YesNo,
                       ui::Icon::Question) == ui::Answer::Yes)
          ReadAllFiles();
        break;
      case kReadFile:
        ReadSelectedFile();
        break;
      case kDeleteFile:
        FileDelete();
        break;
      default:
        break;
    }
    QCoreApplication::processEvents();
  }
  if (index == kCancel) Unload();
}

QString frmReadDeviceFile::selectedFileName() const {
  if (flagship()) {
    const ui::Node node = fileTree().SelectedItem();
    return node ? node.Text() : QString();
  }
  const ui::Grid& grid = fileGrid();
  return grid.Row() > 0 && grid.Row() < grid.Rows() ? grid.TextMatrix(grid.Row(), 0) : QString();
}

QString frmReadDeviceFile::selectedFolder() const {
  const ui::Node node = folderTree().Nodes(mShownNode);
  return node ? fullPath(node) + QLatin1Char('/') : baseFolder();
}

QString frmReadDeviceFile::fieldRefusal(const QString& folder, const QString& name) {
  if (folder.size() > kPathField)
    return QStringLiteral("The device folder \"%1\" is longer than %2 characters.").arg(folder).arg(kPathField);
  if (name.size() > kNameField)
    return QStringLiteral("The device file name \"%1\" is longer than %2 characters.").arg(name).arg(kNameField);
  return {};
}

QString frmReadDeviceFile::readInto(const QString& folder, const QString& name, const QString& target, bool& cancelled) {
  cancelled = false;
  const QString refusal = fieldRefusal(folder, name);
  if (!refusal.isEmpty()) return refusal;
  QString handle;
  try {
    handle = DeviceFileSupport::DeviceOpenFile(mParentView.get(), folder, name, 0);
  } catch (const rt::Error& e) {
    return kOpenFailed + kCrLf + e.description();
  }
  if (handle.isEmpty()) return kOpenFailed;
  QString failure;
  QSaveFile local(target);
  if (!local.open(QIODevice::WriteOnly)) {
    failure = kReadFailed + kCrLf + QStringLiteral("The file \"%1\" cannot be written: %2")
                                        .arg(QDir::toNativeSeparators(target), local.errorString());
  } else {
    const QString file = devicePath(folder, name, kivType());
    ui::FormRef<frmReadDeviceFile> self(this);
    DeviceFileSupport::TransferWatch watch;
    watch.progress = [this, self, file](qint64 done, qint64 total) {
      if (self) showProgress(file, done, total);
    };
    watch.stop = [this, self] { return !self || mCancelRequested; };
    bool stopped = false;
    const bool read = DeviceFileSupport::DeviceReadFile(mParentView.get(), handle, local, watch, stopped);
    if (self) hideProgress();
    if (!read) {
      local.cancelWriting();
      if (stopped) {
        cancelled = true;
      } else {
        // The device's own reason, before the close's exchange replaces it.
        const QString why = linkstate::lastFailure();
        failure = why.isEmpty() ? kReadFailed : kReadFailed + kCrLf + why;
      }
    }
  }
  // The device file is closed whatever the read did.
  const bool closed = DeviceFileSupport::DeviceCloseFile(mParentView.get(), handle);
  if (failure.isEmpty() && !closed && !cancelled) {
    local.cancelWriting();
    failure = kCloseFailed;
  }
  if (cancelled) return {};
  // The flush is checked before the commit: a buffered write that a full
  // disk refuses fails only there, and the commit would put a cut file in place.
  if (failure.isEmpty() && (!local.flush() || !local.commit())) {
    const QString why = local.errorString();
    local.cancelWriting();
    failure = kReadFailed + kCrLf + QStringLiteral("The file \"%1\" cannot be written: %2")
                                        .arg(QDir::toNativeSeparators(target), why);
  }
  return failure;
}

void frmReadDeviceFile::ReadSelectedFile() {
  const QString name = selectedFileName();
  if (name.isEmpty()) return;
  const QString folder = selectedFolder();
  const QString refusal = fieldRefusal(folder, name);
  if (!refusal.isEmpty()) {
    ui::msgBox(aboutFile(refusal, devicePath(folder, name, kivType())), ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  qint16 kind = 0;
  const QString target = programRegistry().selectSaveAsFile(QStringLiteral("DEVFILE"), kind, name);
  if (target.isEmpty() || kind < 0) return;
  bool cancelled = false;
  const QString failure = readInto(folder, name, target, cancelled);
  if (cancelled)
    ui::msgBox(aboutFile(QStringLiteral("Read Device File CANCELLED.") + kCrLf +
                             QStringLiteral("The file on the PC was left as it was."),
                         devicePath(folder, name, kivType())),
               ui::Buttons::OK, ui::Icon::Information);
  else if (failure.isEmpty())
    ui::msgBox(QStringLiteral("Read Device File COMPLETED."), ui::Buttons::OK, ui::Icon::Information);
  else
    ui::msgBox(aboutFile(failure, devicePath(folder, name, kivType())), ui::Buttons::OK, ui::Icon::Warning);
}

QStringList frmReadDeviceFile::shownNames() const {
  const auto cached = mDirCache.find(mShownNode);
  return cached == mDirCache.end() ? QStringList() : cached->second.names;
}

void frmReadDeviceFile::ReadAllFiles() {
  const QStringList names = shownNames();
  if (names.isEmpty()) return;
  const QString target = frmDialog::GetFolderForConvertedFiles(QStringLiteral("Select Folder for Files"));
  if (target.isEmpty()) return;
  const QString folder = selectedFolder();
  QStringList skipped, readable, existing;
  for (const QString& name : names) {
    if (!plainLocalName(name))
      skipped << name + QStringLiteral(": not read, its name cannot be a file name of the PC's folder");
    else if (name.size() > kNameField)
      skipped << name + QStringLiteral(": not read, its name is longer than the %1 characters of the device's name field")
                            .arg(kNameField);
    else if (!fieldRefusal(folder, name).isEmpty())
      skipped << name + QStringLiteral(": not read, its folder is longer than the %1 characters of the device's path field")
                            .arg(kPathField);
    else
      readable << name;
  }
  const QDir into(target);
  for (const QString& name : readable)
    if (QFileInfo::exists(into.filePath(name))) existing << name;
  if (!existing.isEmpty() &&
      ui::askBeforeDestroying(QStringLiteral("These files exist in the folder already and will be replaced:") + kCrLf +
                                  existing.join(kCrLf) + kCrLf + kCrLf + QStringLiteral("Replace them?"),
                              ui::Buttons::YesNo, ui::Icon::Question, QString(), 2) != ui::Answer::Yes)
    return;
  QStringList failed, done;
  // The file under way keeps what the PC held, and so do the files after it;
  // the files read before stay read.
  const auto reportCancel = [&](qsizetype at) {
    QStringList lines{QStringLiteral("Read Device Files CANCELLED."), QString()};
    for (const QString& d : done) lines << d + QStringLiteral(": read");
    for (qsizetype i = at; i < readable.size(); ++i) lines << readable.at(i) + QStringLiteral(": not read");
    lines << failed << skipped;
    ui::msgBox(lines.join(kCrLf), ui::Buttons::OK, ui::Icon::Information);
  };
  for (qsizetype at = 0; at < readable.size(); ++at) {
    const QString& name = readable.at(at);
    // A Cancel pressed as a file ended stops the batch before the next one opens.
    QCoreApplication::processEvents();
    if (mCancelRequested) {
      reportCancel(at);
      return;
    }
    bool cancelled = false;
    const QString failure = readInto(folder, name, into.filePath(name), cancelled);
    if (cancelled) {
      reportCancel(at);
      return;
    }
    if (failure.isEmpty()) {
      done << name;
      continue;
    }
    failed << name + QStringLiteral(": ") + QString(failure).replace(kCrLf, QStringLiteral(" "));
    // A failed block read or close ends the batch; a file that does not open is passed by.
    if (!failure.startsWith(kOpenFailed)) {
      for (qsizetype i = at + 1; i < readable.size(); ++i) failed << readable.at(i) + QStringLiteral(": not read");
      break;
    }
  }
  failed << skipped;
  if (!failed.isEmpty()) {
    ui::msgBox(QStringLiteral("Read Device Files FAILED.") + kCrLf + kCrLf + failed.join(kCrLf), ui::Buttons::OK,
               ui::Icon::Warning);
    return;
  }
  if (ui::msgBox(QStringLiteral("Read Device Files SUCCESS.") + kCrLf + kCrLf +
                     QStringLiteral("Do you want to open the directory?") + kCrLf + target,
                 ui::Buttons::YesNo, ui::Icon::Information) == ui::Answer::Yes)
    QDesktopServices::openUrl(QUrl::fromLocalFile(target));
}

void frmReadDeviceFile::FileDelete() {
  if (mReadOnly) return;
  const QString name = selectedFileName();
  if (name.isEmpty()) return;
  try {
    if (!flagship()) {
      const QString head = name.left(3).toUpper();
      if (head == QLatin1String("ISP") || head == QLatin1String("IDS")) {
        ui::msgBox(QStringLiteral("This file can only be deleted using Zefra 'Clear Resources'."), ui::Buttons::OK,
                   ui::Icon::Information);
        return;
      }
    }
    const QString folder = selectedFolder();
    const QString refusal = fieldRefusal(folder, name);
    if (!refusal.isEmpty()) {
      ui::msgBox(aboutFile(refusal, devicePath(folder, name, kivType())), ui::Buttons::OK, ui::Icon::Warning);
      return;
    }
    if (ui::askBeforeDestroying(QStringLiteral("Delete Device File '") + name + QStringLiteral("' ?"),
                                ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Confirm Delete"),
                                2) != ui::Answer::Yes)
      return;
    if (!DeviceFileSupport::DeviceDeleteFile(mParentView.get(), folder, name)) {
      ui::msgBox(aboutFile(QStringLiteral("Delete Device File FAILED."), devicePath(folder, name, kivType())), ui::Buttons::OK,
                 ui::Icon::Warning);
      return;
    }
    Listing& listing = mDirCache[mShownNode];
    if (flagship()) {
      ui::Node node = fileTree().SelectedItem();
      listing.names.removeOne(name);
      if (node) fileTree().Nodes.Remove(node);
    } else {
      const int row = fileGrid().Row() - 1;
      if (row >= 0 && row < listing.names.size()) {
        listing.names.removeAt(row);
        if (listing.sizes && row < listing.sizes->size()) listing.sizes->removeAt(row);
      }
      ShowFileList(listing);
      ShowDeviceSpace();
    }
    ui::msgBox(QStringLiteral("Delete Device File '") + name + QStringLiteral("' COMPLETED."), ui::Buttons::OK,
               ui::Icon::Information);
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(kFormName + QStringLiteral(":FileDelete Error "), e.number(), e.description()),
               ui::Buttons::OK, ui::Icon::Warning);
  }
}

void frmReadDeviceFile::ShowDeviceSpace() {
  if (flagship()) return;
  std::array<qint32, 4> values{};
  try {
    if (!DeviceFileSupport::DeviceGetSpaceInfo(mParentView.get(), values)) return;
  } catch (const rt::Error&) {
    return;
  }
  for (int i = 0; i < 4; ++i) control(QStringLiteral("Label"), i).setVisible(true);
  control(QStringLiteral("lblUsed")).setVisible(true);
  control(QStringLiteral("lblFree")).setVisible(true);
  control<ui::Label>(QStringLiteral("lblUsed")).setCaption(thousands(values[2]));
  control<ui::Label>(QStringLiteral("lblFree")).setCaption(thousands(values[1]));
}

// --- the screen slot -----------------------------------------------------------------------------

QString ReadDeviceFileScreen::formName() const { return win::frmReadDeviceFile.toString(); }

void ReadDeviceFileScreen::ShowTheForm(qint16 iPointNumber, qint16 Mode, std::optional<qint16>) {
  frmReadDeviceFile* form = form_.get();
  if (form && form->busy()) return;
  if (!form) {
    form = new frmReadDeviceFile();
    form_ = form;
  }
  form->mParentView = mParentView;
  form->mReadOnly = mReadOnly;
  viewWindow_ = std::make_shared<FormViewWindow<frmReadDeviceFile>>(form, formName(), mParentView);
  registerViewWindow(viewWindow_);
  form->ShowTheForm(iPointNumber, Mode);
}
