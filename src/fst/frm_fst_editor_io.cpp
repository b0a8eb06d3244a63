// The FST editor's work with the world outside its pages: read-back,
// download, run control and clear on a connected device, the FSTs of a
// ".960" configuration file, the texts and code a hidden editor gives the
// configuration save and download, and ".fst" text files.
#include "fst/frm_fst_editor.h"
#include "runtime/line_break.h"

#include "db/whole_bytes.h"
#include "device/program_user.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "dictionary/device_families.h"
#include "fst/fst_compiler.h"
#include "fst/fst_device_ops.h"
#include "fst/fst_dialogs.h"
#include "fst/fst_editor_model.h"
#include "fst/fst_legacy_names.h"
#include "fst/fst_listing.h"
#include "fst/fst_page_text.h"
#include "fst/fst_text_file.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/file_data_960.h"
#include "views/file_fst_support.h"
#include "views/views.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextEdit>

namespace {

using rt::kCrLf;
// The largest FST code the editor takes: its offsets are 16-bit signed.
constexpr int kMaxStoredCode = 0x7FFF;

// The version field of the device type, as the details dialog takes it.
int versionLength(qint16 kivType) { return devfamily::isFlagship(kivType) ? 10 : 8; }

// Where the ".fst" dialogs start: the per-user data folder, made when it is not there yet.
QString fstFolder() {
  const QString folder = userDatabaseFolder();
  QDir().mkpath(folder);
  return folder;
}

// The hourglass over the window for the length of an operation.
class WaitPointer {
 public:
  WaitPointer() { ui::setScreenMousePointer(ui::MousePointer::Hourglass); }
  ~WaitPointer() { ui::setScreenMousePointer(ui::MousePointer::Default); }
};

}  // namespace

void frmFstEditor::appendOutput(const QString& text) {
  fst::FstListingPane pane(output_);
  pane.append(text);
}

bool frmFstEditor::refusedReadOnly(const QString& what) {
  if (!mReadOnly) return false;
  ui::msgBox(QStringLiteral("This FST editor is read-only: ") + what, ui::Buttons::OK, ui::Icon::Information);
  return true;
}

// --- the connected device ------------------------------------------------------------------

bool frmFstEditor::ReadFstFromKiv(qint16 n) {
  return fillPage([&](int p, fst::FstListingSink& pane) {
    try {
      return fst::ReadFstFromKiv(*model_, p, target(), pane, n);
    } catch (const rt::Error& e) {
      ui::msgBox(rt::errorReportText(Name() + QStringLiteral(":ReadFstFromKiv Error "), e));
      return false;
    }
  });
}

void frmFstEditor::DownloadFst() {
  if (!mParentView) return;
  const std::shared_ptr<clsView> view = mParentView;
  const qint16 n = static_cast<qint16>(mSelectedFst);
  if (refusedReadOnly(QStringLiteral("FST ") + QString::number(n) + QStringLiteral(" cannot be downloaded."))) return;
  ui::FormRef<frmFstEditor> self(this);
  WaitPointer wait;
  const qint16 type = view->KivType();
  if (fst::DownloadOrderOf(type) == fst::FstDownloadOrder::Refused) {
    ui::msgBox(fst::DownloadRefusedText(type), ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  // The compile and the details come first: an error or a Cancel leaves a
  // running FST running.
  if (!CompileFst()) {
    if (self) ui::msgBox(QStringLiteral("FST has errors. Download FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  if (!self) return;
  const QByteArray code = mFstCode;
  fst::FstPage& page = model_->page(n - 1);
  QString version = page.version, description = page.description;
  if (frmFstDetails::ShowTheForm(version, description, versionLength(type)) != 1 || !self) return;
  page.version = version.trimmed();
  page.description = description.trimmed();
  const qint16 status = fst::ReadFstRunStatus(*view, n);
  if (status < 0 || !self) return;
  if (status != 0) {
    const ui::Answer a = ui::msgBox(QStringLiteral("Can't download FST while it is running.") + kCrLf +
                                        QStringLiteral("Do you want to stop the FST?"),
                                    ui::Buttons::YesNo, ui::Icon::Question);
    if (a != ui::Answer::Yes || !self) return;
    if (fst::SetFstRunStatus(*view, n, 0) != 0) return;
  }
  // Every download follows a compile: the next one enables the command again.
  setDownloadEnabled(false);
  if (!fst::WriteFstDownload(*view, n, code, page.version, page.description) || !self) return;
  const ui::Answer start = ui::msgBox(QStringLiteral("FST download completed.") + kCrLf +
                                          QStringLiteral("Do you want to start the FST?"),
                                      ui::Buttons::YesNo, ui::Icon::Question);
  if (start == ui::Answer::Yes && self) fst::SetFstRunStatus(*view, n, 1);
}

void frmFstEditor::ClearFst(qint16 n) {
  if (!mParentView || n < 1 || n > fst::kFstPageCount) return;
  const std::shared_ptr<clsView> view = mParentView;
  if (refusedReadOnly(QStringLiteral("FST ") + QString::number(n) + QStringLiteral(" cannot be cleared."))) return;
  WaitPointer wait;
  fst::ClearFst(*view, *model_, n - 1, n);
}

// --- the .960 configuration file ------------------------------------------------------------

bool frmFstEditor::ReadFstFromConfigFile(qint16 n) {
  if (!mParentView || mParentView->ViewType() != 3) return false;
  const std::shared_ptr<clsView> view = mParentView;
  auto* file = dynamic_cast<clsFileData_960*>(view->ConfigData());
  if (!file) return false;
  const int p = n - 1;
  try {
    const std::optional<FileFstSupport::StoredFst> stored = FileFstSupport::ReadStoredFst(*file, n);
    if (!stored) {
      appendOutput(QStringLiteral("FST from .960 Configuration File ") + kCrLf + QStringLiteral("Code Size = 0") + kCrLf);
      return true;
    }
    model_->page(p).version = stored->version;
    model_->page(p).description = stored->description;
    if (!stored->text.isEmpty() && file->FstHasTextField) {
      appendOutput(QStringLiteral("FST from .960 Configuration File ") + kCrLf);
      fst::LoadFstText(*model_, p, stored->text);
      refreshPage(p);
      return true;
    }
    if (fst::IsOlderController(view->KivType())) return true;
    // What the file holds is said as it is, in a sentence: the file is at
    // fault, not the program.
    const auto refuse = [&](const QString& why) {
      refreshPage(p);
      ui::msgBox(why, ui::Buttons::OK, ui::Icon::Warning);
      return false;
    };
    if (stored->codeNull)
      return refuse(QStringLiteral("FST %1 in the configuration file keeps neither a text nor code.").arg(n));
    if (stored->code.size() > kMaxStoredCode)
      return refuse(QStringLiteral("FST %1 in the configuration file keeps %2 code bytes; an FST holds at most %3.\r\n"
                                   "The file is damaged: read the FST from the device again.")
                        .arg(n)
                        .arg(stored->code.size())
                        .arg(kMaxStoredCode));
    DisplayFst(n, stored->code, static_cast<qint16>(stored->code.size()));
    return true;
  } catch (const rt::Error& e) {
    refreshPage(p);
    ui::msgBox(rt::errorReportText(Name() + QStringLiteral(":ReadFstFromConfigFile Error "), e), ui::Buttons::OK,
               ui::Icon::Warning);
    return false;
  }
}

bool frmFstEditor::SaveFstToConfigFile(qint16 n) {
  if (!mParentView) return false;
  const std::shared_ptr<clsView> view = mParentView;
  if (refusedReadOnly(QStringLiteral("FST ") + QString::number(n) +
                      QStringLiteral(" cannot be saved to the .960 Configuration File.")))
    return false;
  auto* file = dynamic_cast<clsFileData_960*>(view->ConfigData());
  if (view->ViewType() != 3 || !file) return false;
  ui::FormRef<frmFstEditor> self(this);
  const int p = n - 1;
  try {
    const std::optional<FileFstSupport::StoredFst> stored = FileFstSupport::ReadStoredFst(*file, n);
    if (stored && !stored->text.isEmpty()) {
      const ui::Answer a = ui::askBeforeDestroying(QStringLiteral("Do you want to overwrite FST ") + QString::number(n) +
                                          QStringLiteral(" in the .960 Configuration File?"),
                                      ui::Buttons::YesNo, ui::Icon::Question);
      if (a != ui::Answer::Yes) return false;
    }
    QString version = model_->page(p).version, description = model_->page(p).description;
    // Cancel in the details saves nothing.
    if (frmFstDetails::ShowTheForm(version, description, versionLength(view->KivType())) != 1 || !self) return false;
    model_->page(p).version = version.trimmed();
    model_->page(p).description = description.trimmed();
    FileFstSupport::SaveFstText(*file, n, model_->page(p).version, model_->page(p).description, GetFstGridText(n));
    currentGrid().setRow(1);
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(Name() + QStringLiteral(": Error "), e), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  ui::msgBox(QStringLiteral("FST ") + QString::number(n) + QStringLiteral(" saved to .960 Configuration File.") + kCrLf +
                 kCrLf + QStringLiteral("Note:") + kCrLf + QStringLiteral("FST will be recompiled before it is downloaded."),
             ui::Buttons::OK, ui::Icon::Information);
  if (!self) return true;
  model_->page(p).changed = false;
  button(1)->setEnabled(true);
  menuItem(QStringLiteral("mnuRead"), 0)->setEnabled(true);
  return true;
}

QString frmFstEditor::GetFstGridText(qint16 n) const { return fst::GetFstGridText(*model_, n - 1); }

// --- the hidden editor's services -----------------------------------------------------------

QString frmFstEditor::GetFstText(qint16 n, const QByteArray& FstBuf, qint32 iCodeSize) {
  if (n < 1 || n > fst::kFstPageCount || iCodeSize < 0 || iCodeSize > FstBuf.size() || iCodeSize > 0x7FFF) return {};
  showPage(n - 1);
  model_->erase(n - 1, false);
  // Code that does not decode whole gives no text: the save never stores part of one.
  if (!DisplayFst(n, FstBuf, static_cast<qint16>(iCodeSize))) return {};
  return GetFstGridText(n);
}

bool frmFstEditor::RecompileFst(qint16 n, const QString& sText, QByteArray& FstBuf) {
  if (n < 1 || n > fst::kFstPageCount) return false;
  showPage(n - 1);
  try {
    fst::LoadFstText(*model_, n - 1, sText);
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(Name() + QStringLiteral(":RecompileFst Error "), e), ui::Buttons::OK,
               ui::Icon::Warning);
    return false;
  }
  refreshPage(n - 1);
  if (!CompileFst()) return false;
  FstBuf = mFstCode;
  return true;
}

// --- the ".fst" text files ------------------------------------------------------------------

QString frmFstEditor::SelectFileToOpen() {
  // The per-user data folder the first time, then wherever the user was last.
  const QString folder = mOpenedBefore ? QString() : fstFolder();
  mOpenedBefore = true;
  return ui::interaction().openFileName(QStringLiteral("Open"), folder, QStringLiteral("FST Files (*.fst)"));
}

bool frmFstEditor::ReadFstFromFile(const QString& path) {
  if (!mParentView) return false;
  const std::shared_ptr<clsView> view = mParentView;
  const int p = mSelectedFst - 1;
  model_->erase(p, false);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    refreshPage(p);
    ui::msgBox(rt::errorReportText(Name() + QStringLiteral(":ReadFstFromFile Error "), 53,
                                   QStringLiteral("File not found: ") + path + QStringLiteral(" (") +
                                       file.errorString() + QStringLiteral(")")));
    return false;
  }
  const QByteArray bytes = file.readAll();
  ui::Grid& g = currentGrid();
  g.setRedraw(false);
  fst::ReadFstFileBytes(bytes, *model_, p, [&](const QString& arg) { return fst::ConvertArg(*view, arg); });
  refreshPage(p);
  g.setRedraw(true);
  g.setTopRow(1);
  model_->page(p).caption = fst::fstTitleBase() + QString::number(p + 1) + QStringLiteral(" - ") +
                            model_->FstTag(p + 1) + QStringLiteral("  (") + rt::abbreviatePath(path) +
                            QStringLiteral(")");
  setCaption(model_->page(p).caption);
  model_->page(p).changed = false;
  return true;
}

bool frmFstEditor::WriteFstToFile() {
  if (!mParentView) return false;
  const std::shared_ptr<clsView> view = mParentView;
  const int p = mSelectedFst - 1;
  const QString path = ui::interaction().saveFileName(QStringLiteral("Save As"), fstFolder(),
                                                      QStringLiteral("FST File (*.fst)"), QString(), QStringLiteral("fst"));
  if (path.isEmpty()) return false;
  // An argument longer than its field is cut only when the user agrees.
  const std::vector<int> longSteps = fst::FstFileLongArguments(*model_, p);
  if (!longSteps.empty()) {
    QStringList steps;
    for (int s : longSteps) steps << QString::number(s);
    const ui::Answer a = ui::msgBox(
        QStringLiteral("An argument of step ") + steps.join(QStringLiteral(", ")) +
            QStringLiteral(" is longer than 30 characters: the file keeps its first 30 characters.") + kCrLf +
            QStringLiteral("Do you want to save the FST?"),
        ui::Buttons::YesNo, ui::Icon::Question);
    if (a != ui::Answer::Yes) return false;
  }
  QByteArray bytes;
  try {
    ConfigDataStore* data = view->ConfigData();
    const quint8 address = data ? static_cast<quint8>(data->KivAddress()) : 0;
    const quint8 group = data ? static_cast<quint8>(data->KivGroup()) : 0;
    bytes = fst::FstFileBytes(*model_, p, fst::FstFileHeader(address, group, QDateTime::currentDateTime(), gUserName()));
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(Name() + QStringLiteral(":WriteFstToFile Error "), e));
    return false;
  }
  // The file is written whole or not at all: a failure keeps the old one. A
  // disk or folder that does not take it is the person's to mend: said in words.
  try {
    db::writeWholeFile(path, bytes);
  } catch (const rt::Error& e) {
    ui::msgBox(db::wholeFileFailure(QStringLiteral("The FST"), path, e), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  model_->page(p).changed = false;
  return true;
}

// --- the commands -----------------------------------------------------------------------------

void frmFstEditor::ReadCommand() {
  if (!mParentView || !model_->states().read) return;
  const qint16 n = static_cast<qint16>(mSelectedFst);
  if (mParentView->ViewType() == 3) {
    if (!EraseFst(true)) return;
    ReadFstFromConfigFile(n);
    return;
  }
  if (mParentView->ViewType() != 1) return;
  // The device keeps no comments: they stay on the page.
  if (!EraseFst(false)) return;
  WaitPointer wait;
  ReadFstFromKiv(n);
}

void frmFstEditor::ReadFileCommand(bool fromToolbar) {
  const QString path = SelectFileToOpen();
  if (path.isEmpty()) return;
  if (!EraseFst(true)) return;
  if (!ReadFstFromFile(path) || !fromToolbar) return;
  // A .960 file that keeps the FST text takes the text as read.
  if (model_->facts().viewType == 3 && model_->facts().fstHasTextField) setDownloadEnabled(true);
}
