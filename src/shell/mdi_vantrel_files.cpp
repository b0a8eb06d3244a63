// The main window's files: the open dialog for each kind of file with its
// remembered folder, the opening of a file into its view and window (a
// configuration file into a view with its tree, log and history files into
// their viewers, a display file onto the active view), the six-entry
// recent-file list in the settings and the File menu, and the two file-name
// helpers every window uses. Older binary configuration files open read only
// into a view of their own kind.
#include "shell/mdi_vantrel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVariant>
#include <algorithm>
#include <vector>

#include "app/clock.h"
#include "app/settings.h"
#include "runtime/text.h"
#include "db/connection.h"
#include "db/file_kind.h"
#include "dictionary/config_data_store.h"
#include "dictionary/db_support.h"
#include "link/status_line.h"
#include "runtime/error.h"
#include "shell/program_globals.h"
#include "shell/screen_access.h"
#include "shell/shell_services.h"
#include "shell/tree_window.h"
#include "ui/file_dialog_folder.h"
#include "ui/interaction.h"
#include "views/config_file_960.h"
#include "views/config_file_binary.h"
#include "formkit/frm_new_config_file.h"
#include "views/views.h"
#include "shell/window_ids.h"

namespace {

const QString kRecentSection = QStringLiteral("Recent File List");
constexpr int kRecentCount = 6;
constexpr int kRecentSeparator = 11;
constexpr int kFirstRecentItem = 12;
constexpr qint64 kOldStyleDisplaySize = 1711;

QString recentKey(int slot) { return QStringLiteral("File%1").arg(slot + 1); }

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

// The file name: the text after the last path separator.
QString fileNameOf(const QString& path) {
  const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(cut + 1);
}

// The extension that decides how a file opens: its own when it is one the
// program reads (".wevt" included), else the one its kind stands for.
QString openingExtension(const QString& fileName, const QString& sType) {
  static const QStringList kRecognised{QStringLiteral(".EVT"), QStringLiteral(".ALM"), QStringLiteral(".MDB"),
                                       QStringLiteral(".PDB"), QStringLiteral(".DAY"), QStringLiteral(".EDB"),
                                       QStringLiteral(".DSP"), QStringLiteral(".LOG"), QStringLiteral(".TDB")};
  if (fileName.size() > 5 && fileName.right(5).toUpper() == QLatin1String(".WEVT")) return QStringLiteral(".WEVT");
  const QString ext = fileName.size() > 4 ? fileName.right(4).toUpper() : QString();
  if (kRecognised.contains(ext)) return ext;
  const QString kind = sType.toUpper();
  if (kind == QLatin1String("EVENTS")) return QStringLiteral(".EVT");
  if (kind == QLatin1String("WMEVENTS")) return QStringLiteral(".WEVT");
  if (kind == QLatin1String("MCEVENTS")) return QStringLiteral(".LOG");
  if (kind == QLatin1String("ALARMS")) return QStringLiteral(".ALM");
  if (kind == QLatin1String("HISTORY")) return QStringLiteral(".PDB");
  return QStringLiteral(".960");
}

// True when the file opens as a database of the program.
bool isDatabaseFile(const QString& path) {
  try {
    db::ConnectionOptions options;
    options.fromOutside = true;
    db::Connection test(path, db::OpenMode::ReadOnly, options);
    test.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master;"));
    return true;
  } catch (const rt::Error&) {
    return false;
  }
}

// A filter of "description|pattern" pairs as the Qt dialog takes it.
QString qtFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
    out << (parts[i].contains(QLatin1Char('(')) ? parts[i] : parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')'));
  }
  return out.join(QStringLiteral(";;"));
}

// The older binary configuration files the open dialog offers, by extension.
const QString kOlderConfigKind = QStringLiteral("OLDCONFIG");
const QString kOlderConfigFilter = QStringLiteral("Older Configuration Files (*.dcf;*.cfg)|*.dcf;*.cfg");

bool isOlderConfigName(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toUpper();
  return suffix == QLatin1String("DCF") || suffix == QLatin1String("CFG");
}

// Puts a file's reader into a new view of `viewType` with a new tree window
// and makes it the active view; the tree is captioned and built by the
// caller. Null when the view list refused the file.
std::shared_ptr<clsView> addFileView(const QString& sFile, qint16 viewType, const std::shared_ptr<ConfigSource>& reader,
                                     QMdiArea* area) {
  std::shared_ptr<ShellTreeWindow> tree = shellServices().newTreeWindow(area);
  std::shared_ptr<clsView> v = gViews().Add(sFile, viewType, sFile);
  if (!v) {
    if (tree) tree->Unload();
    return nullptr;
  }
  v->Config(reader);
  v->ConfigTree(tree);
  v->ConfigData(reader->ConfigData());
  ConfigDataStore* data = v->ConfigData();
  if (!data) {
    shellServices().closeTreeWindow(v);
    throw rt::Error(rt::kObjectNotSet);
  }
  data->mParentView(v.get());
  v->KivType(data->KivType);
  v->KivProtocolVersion(data->KivProtocolVersion);
  gViews().ActiveView(v);
  if (tree) {
    tree->mView(v);
    tree->Tag(sFile);
  }
  return v;
}

// Shows a file view's tree under its caption.
void showFileTree(clsView& v, const QString& caption) {
  if (ShellTreeWindow* tree = treeWindowOf(v)) {
    tree->Caption(caption);
    tree->BuildTree();
    tree->Show();
  }
  KivReadWriteSupport::UpdateStatusBar(QString());
}

// Opens an older binary configuration file into a view of kind 2 with its
// tree. The file is read only and locked while the view lives, so a second
// view on it is refused by the reader.
bool showOlderConfigFile(const QString& sFile, const QString& fileName, QMdiArea* area) {
  auto reader = std::make_shared<clsConfigFile>();
  if (!reader->OpenFile(sFile, fileName)) {
    if (const std::optional<rt::Failure>& failure = reader->openFailure())
      ui::msgBox(failure->sentence, ui::Buttons::OK,
                 failure->kind == rt::FailureKind::Program ? ui::Icon::None : ui::Icon::Warning);
    return false;
  }
  for (const QString& notice : reader->openNotices())
    ui::msgBox(notice, ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Warning"));
  const std::shared_ptr<clsView> v = addFileView(sFile, 2, reader, area);
  if (!v) return false;
  showFileTree(*v, viewCaption({fileName, DbSupport::GetKivTypeName(*v)}));
  return true;
}

}  // namespace

QString mdiVantrel::openFileFilter(const QString& sFileType) {
  const QString kind = sFileType.toUpper();
  const QString all = QStringLiteral("|All Files (*.*)|*.*");
  if (kind == QLatin1String("EVENTS")) return QStringLiteral("Event Files (*.evt)|*.evt") + all;
  if (kind == QLatin1String("WMEVENTS")) return QStringLiteral("Weights & Measures Event Files (*.wevt)|*.wevt") + all;
  if (kind == QLatin1String("MCEVENTS")) return QStringLiteral("Measurement Canada Audit Log Files (*.log)|*.log") + all;
  if (kind == QLatin1String("ALARMS")) return QStringLiteral("Alarm Files (*.alm)|*.alm") + all;
  if (kind == QLatin1String("DISPLAY")) return QStringLiteral("Display Files (*.dsp)|*.dsp") + all;
  if (kind == QLatin1String("REPORT")) return QStringLiteral("Report Files (*.rpt)|*.rpt") + all;
  if (kind == QLatin1String("HISTORY"))
    return QStringLiteral("Periodic History Files (*.pdb)|*.pdb|Day History Files (*.day)|*.day|Minute History Files "
                          "(*.mdb)|*.mdb|Extended History Files (*.edb)|*.edb|Data Logger Files (*.dat)|*.dat") +
           all;
  if (kind == QLatin1String("CONFIG")) return QStringLiteral("Configuration Files (*.960)|*.960") + all;
  if (kind == QLatin1String("EFMDATA")) return QStringLiteral("EFM Data Files (*.efm)|*.efm") + all;
  if (kind == QLatin1String("CALDATA")) return QStringLiteral("Calibration Report Files (*.960)|*.960") + all;
  if (kind == QLatin1String("KEYPADDIS")) return QStringLiteral("Keypad Display Configuration File (*.dcfg)|*.dcfg");
  if (kind == QLatin1String("TODDOWN")) return QStringLiteral("Time of Day Profile (*.tod)|*.tod");
  if (kind == QLatin1String("TRANS_HISTORY")) return QStringLiteral("Transaction History Files (*.tdb)|*.tdb");
  if (kind == kOlderConfigKind) return kOlderConfigFilter + all;
  return QStringLiteral("Configuration Files (*.960)|*.960|Display Files (*.dsp)|*.dsp") +
         QStringLiteral("|Minute History Files (*.mdb)|*.mdb|Periodic History Files (*.pdb)|*.pdb|Day History Files "
                        "(*.day)|*.day|Extended History Files (*.edb)|*.edb") +
         QStringLiteral("|Event Files (*.evt)|*.evt|Weights & Measures Event Files (*.wevt)|*.wevt|Alarm Files "
                        "(*.alm)|*.alm|Audit Files (*.log)|*.log|") +
         kOlderConfigFilter + all;
}

QString mdiVantrel::SelectFileToOpen(const QString& sDialogTitle, const QString& sFileType) {
  QString result;
  try {
    // Kind words name one remembered file whatever their letter case.
    const QString key = (sFileType.isEmpty() ? QStringLiteral("CONFIG") : sFileType).toUpper();
    const QString initDir = ui::fileDialogFolder(key);
    const QString filter = openFileFilter(sFileType);
    if (openFileDialog) {
      result = openFileDialog(sDialogTitle, initDir, filter);
    } else {
      result = ui::interaction().openFileName(sDialogTitle, initDir, qtFilter(filter));
    }
    ui::rememberFileDialogChoice(key, result);
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(":SelectFileToOpen Error "), e),
               ui::Buttons::OK, ui::Icon::Warning);
  }
  return result;
}

void mdiVantrel::ShowSelectedFile(const QString& sFile, const QString& sType) {
  try {
    if (sFile.isEmpty()) return;
    // Already open: the window of the file gets the focus.
    const QString kindUpper = sType.toUpper();
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) {
      ShellTreeWindow* tree = treeWindowOf(*v);
      if (tree && tree->loaded() && tree->Tag() == sFile && tree->Caption().toUpper().contains(kindUpper)) {
        tree->SetFocus();
        return;
      }
    }
    if (mdiArea_) {
      for (QMdiSubWindow* sub : mdiArea_->subWindowList()) {
        QWidget* w = sub->widget();
        if (w && w->property("Tag").toString() == sFile && sub->windowTitle().toUpper().contains(kindUpper)) {
          mdiArea_->setActiveSubWindow(sub);
          return;
        }
      }
    }
    const QFileInfo info(sFile);
    if (!info.exists()) {
      // A link whose file is gone is named with where it leads.
      if (info.isSymLink()) {
        warn(QStringLiteral("%1 is a link to %2, which does not exist.")
                 .arg(QDir::toNativeSeparators(sFile), QDir::toNativeSeparators(info.symLinkTarget())));
        return;
      }
      KivReadWriteSupport::UpdateStatusBar(QStringLiteral("File does not exist."));
      return;
    }
    // A folder, pipe or device is refused by its kind: opening a pipe would
    // wait for a writer for good.
    if (const QString kind = db::notAPlainFile(sFile); !kind.isEmpty()) {
      warn(kind);
      return;
    }
    const QString fileName = fileNameOf(sFile);
    const QString ext = openingExtension(fileName, sType);
    // A log or history file that is empty or cut short is said by its viewer, in the words of its own kind.
    const bool viewerFile = ext != QLatin1String(".960") && ext != QLatin1String(".DSP");
    const bool viewerSaysCut = viewerFile && (info.size() == 0 || db::cutFile(sFile));
    if (!viewerFile) {
      if (const QString cut = db::cutShort(sFile); !cut.isEmpty()) {
        warn(cut);
        return;
      }
    }
    {
      QFile probe(sFile);
      if (!probe.open(QIODevice::ReadOnly)) {
        warn(QStringLiteral("Permission denied because another program has exclusive access to the file."));
        return;
      }
    }
    // An older binary configuration file is no database and is only read.
    if ((kindUpper == kOlderConfigKind || isOlderConfigName(fileName)) && !isDatabaseFile(sFile)) {
      if (showOlderConfigFile(sFile, fileName, mdiArea_)) UpdateRecentFiles(sFile);
      return;
    }
    if (ext != QLatin1String(".DSP")) {
      // The file's own read-only mark, whoever the user is.
      if (!(info.permissions() & QFileDevice::WriteOwner)) {
        warn(sFile + QStringLiteral(" is READ-ONLY."));
        return;
      }
      if (!viewerSaysCut && !isDatabaseFile(sFile)) {
        warn(sFile + QStringLiteral(" is not a valid database file."));
        return;
      }
    }
    // Only a file that has opened enters the recent-file list.
    bool opened = false;
    if (ext == QLatin1String(".960"))
      opened = showConfigFile(sFile, fileName);
    else if (ext == QLatin1String(".DSP"))
      opened = showDisplayFile(sFile);
    else
      opened = showInViewer(sFile, ext);
    if (opened) UpdateRecentFiles(sFile);
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(": ShowSelectedFile Error "), e),
               ui::Buttons::OK, ui::Icon::None);
  }
}

bool mdiVantrel::showConfigFile(const QString& sFile, const QString& fileName) {
  // One file never gets two views that could write it: its open tree gets the focus.
  const QString canonical = QFileInfo(sFile).canonicalFilePath();
  for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) {
    ShellTreeWindow* tree = treeWindowOf(*v);
    if (tree && tree->loaded() && v->ViewType() == 3 && QFileInfo(tree->Tag()).canonicalFilePath() == canonical) {
      tree->SetFocus();
      return false;
    }
  }
  auto reader = std::make_shared<clsConfigFile_960>();
  if (reader->OpenFile(sFile, fileName) != 0) {
    // What the reader refused without a word (held by another copy, not a
    // file, not data only) is said here.
    if (const std::optional<rt::Error>& refused = reader->openRefusal()) warn(refused->description());
    return false;
  }
  for (const QString& notice : reader->openNotices())
    ui::msgBox(notice, ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Warning"));
  if (const QString notice = reader->lockTakenOver(); !notice.isEmpty())
    ui::msgBox(notice, ui::Buttons::OK, ui::Icon::Information);
  const std::shared_ptr<clsView> v = addFileView(sFile, 3, reader, mdiArea_);
  if (!v) return false;
  showFileTree(*v, viewCaption({fileName, DbSupport::GetKivTypeName(*v), v->ConfigData()->StationName()}));
  return true;
}

bool mdiVantrel::showInViewer(const QString& sFile, const QString& ext) {
  struct Viewer {
    const char* ext;
    qint16 viewType;
    ui::WindowId window;
    bool measurementCanada;
    bool weightsMeasures;
  };
  static constexpr Viewer kViewers[] = {
      {".MDB", 8, win::frmHistoryDisplay_960, false, false}, {".PDB", 8, win::frmHistoryDisplay_960, false, false},
      {".DAY", 8, win::frmHistoryDisplay_960, false, false}, {".EDB", 8, win::frmHistoryDisplay_960, false, false},
      {".TDB", 8, win::frmTransactionHistory, false, false}, {".LOG", 7, win::frmEvents, true, false},
      {".EVT", 7, win::frmEvents, false, false},             {".WEVT", 7, win::frmEvents, false, true},
      {".ALM", 6, win::frmAlarms, false, false},
  };
  for (const Viewer& viewer : kViewers) {
    if (ext != QLatin1String(viewer.ext)) continue;
    const std::shared_ptr<clsView> before = gViews().ActiveView();
    std::shared_ptr<clsView> v = gViews().Add(sFile, viewer.viewType, sFile);
    if (!v) return false;
    // The viewer opens the file into a new window on the view whose Tag is
    // the path; it says itself why it refused a file.
    WindowOpenRequest request;
    request.view = v;
    request.file = sFile;
    request.member = QStringLiteral("ViewDataFromFile");
    request.args = {viewer.measurementCanada, viewer.weightsMeasures};
    const bool shown = registry_.openWindow(viewer.window, request);
    if (shown) {
      gViews().ActiveView(v);
    } else {
      releaseView(v);
      // A refused file leaves the program as it was: the view in front
      // before it is the active one again, and the menus follow it (no
      // window need come to the front to say so, as none does when a
      // script opened the file).
      const std::vector<std::shared_ptr<clsView>> views = gViews().NewEnum();
      if (before && std::find(views.begin(), views.end(), before) != views.end()) gViews().ActiveView(before);
      EnableMenuItems();
    }
    KivReadWriteSupport::UpdateStatusBar(QString());
    return shown;
  }
  return false;
}

bool mdiVantrel::showDisplayFile(const QString& sFile) {
  const std::shared_ptr<clsView> active = gViews().ActiveView();
  if (gViews().Count() == 0 || !active || (active->ViewType() != 1 && active->ViewType() != 3)) {
    warn(QStringLiteral("Display files can be opened only if the active view is ON-LINE."));
    return false;
  }
  qint64 size = -1;
  {
    QFile file(sFile);
    if (!file.open(QIODevice::ReadOnly))
      throw rt::Error(75, QStringLiteral("Path/File access error"));
    size = file.size();
  }
  if (size == kOldStyleDisplaySize) {
    // The older-format display window.
    WindowOpenRequest request;
    request.view = active;
    request.readOnly = !FormFuncs::HasWriteAccess(56);
    request.file = sFile;
    request.member = QStringLiteral("ViewDisplayFromFile");
    registry_.openWindow(win::frmOldStyleDisplay, request);
  } else {
    registry_.openUserDisplayFile(active, sFile, 1);
  }
  KivReadWriteSupport::UpdateStatusBar(QString());
  return true;
}

// --- the recent-file list ----------------------------------------------------------------

void mdiVantrel::loadRecentFiles() {
  ui::Menu& file = menu(QStringLiteral("mnuFile"));
  file.item(kRecentSeparator).setVisible(false);
  QStringList recent;
  for (int slot = 0; slot < kRecentCount; ++slot)
    recent << app::getSetting(kRecentSection, recentKey(slot), QString());
  app::options().setRecentFiles(recent);
  showRecentFileItems();
}

void mdiVantrel::showRecentFileItems() {
  ui::Menu& file = menu(QStringLiteral("mnuFile"));
  for (int slot = 0; slot < kRecentCount; ++slot) {
    if (gRecentFiles().value(slot).isEmpty()) continue;
    file.item(kRecentSeparator).setVisible(true);
    ui::MenuItem& item = file.item(kFirstRecentItem + slot);
    item.setCaption(QStringLiteral("&") + QString::number(slot + 1) + QLatin1Char(' ') +
                    AbbreviateFileName(gRecentFiles()[slot]));
    item.setVisible(true);
    item.setEnabled(true);
  }
}

void mdiVantrel::UpdateRecentFiles(const QString& sNewFile) {
  QStringList recent = gRecentFiles();
  while (recent.size() < kRecentCount) recent << QString();
  while (recent.size() > kRecentCount) recent.removeLast();
  int p = kRecentCount - 1;
  for (int slot = 0; slot < kRecentCount; ++slot) {
    if (recent[slot] == sNewFile) {
      p = slot;
      break;
    }
  }
  for (int k = p; k >= 1; --k) recent[k] = recent[k - 1];
  recent[0] = sNewFile;
  app::options().setRecentFiles(recent);
  menu(QStringLiteral("mnuFile")).item(kRecentSeparator).setVisible(true);
  for (int slot = 0; slot < kRecentCount; ++slot) app::saveSetting(kRecentSection, recentKey(slot), gRecentFiles()[slot]);
  showRecentFileItems();
}

// --- file-name helpers -------------------------------------------------------------------

QString mdiVantrel::AbbreviateFileName(const QString& sFile) { return rt::abbreviatePath(sFile); }

// --- the File menu ---------------------------------------------------------------------

void mdiVantrel::mnuFile_Click(int Index) {
  auto report = [](const rt::Error& e) {
    ui::msgBox(rt::errorReportText(QStringLiteral("mnuFile_Click Error "), e), ui::Buttons::OK, ui::Icon::None);
  };
  // A failing open still puts the pointer back.
  auto withHourglass = [&](const std::function<void()>& work) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
      app::doEvents();
      work();
    } catch (const rt::Error& e) {
      report(e);
    }
    QApplication::restoreOverrideCursor();
  };
  try {
    switch (Index) {
      case 1:
        // The file the form creates opens in a view of its own.
        showNewConfigFileForm();
        break;
      case 2: {
        const QString f = SelectFileToOpen(QStringLiteral("Open"), QString());
        withHourglass([&] { ShowSelectedFile(f, QString()); });
        break;
      }
      case 3: withHourglass([this] { DownloadConfigFile(); }); break;
      case 5:
        if (QMdiSubWindow* sub = mdiArea_->activeSubWindow()) sub->close();
        break;
      case 6: SaveFile(); break;
      case 7: {
        WindowOpenRequest request;
        request.view = gViews().ActiveView();
        registry_.openWindow(win::frmPrintConfiguration, request);
        break;
      }
      case 9: NotImplementedYetScreen().ShowTheForm(1, 1, std::nullopt); break;
      case 19: close(); break;
      default:
        if (Index >= 12 && Index <= 17) {
          const QString f = gRecentFiles().value(Index - 12);
          withHourglass([&] { ShowSelectedFile(f, QString()); });
        }
    }
  } catch (const rt::Error& e) {
    report(e);
  }
}
