// The editor's Other Tools > Import Display Objects and Export Selected
// Objects: the objects of another display file added to the one edited, and
// the selected objects written to a display file of their own.
#include <QFileInfo>

#include "displays/display_editor_mouse.h"
#include "displays/display_property_grid.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_document.h"
#include "displays/user_display_file.h"
#include "runtime/error.h"
#include "shell/registry.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"

namespace {

constexpr qint16 kModeEditing = 2;

// The hourglass while a command runs, the default pointer on every way out.
class BusyPointer {
 public:
  BusyPointer() { ui::setScreenMousePointer(ui::MousePointer::Hourglass); }
  ~BusyPointer() { ui::setScreenMousePointer(ui::MousePointer::Default); }
  Q_DISABLE_COPY(BusyPointer)
};

void reportError(const char* routine, const rt::Error& e) {
  ui::msgBox(rt::errorReportText(QStringLiteral("frmDisplay960:") + QLatin1String(routine) + QStringLiteral(" Error "), e),
             ui::Buttons::OK, ui::Icon::Warning);
}

bool sameFile(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  const QFileInfo x(a), y(b);
  const QString cx = x.canonicalFilePath(), cy = y.canonicalFilePath();
  if (!cx.isEmpty() && !cy.isEmpty()) return cx == cy;
  return x.absoluteFilePath() == y.absoluteFilePath();
}

}  // namespace

void frmDisplay960::ImportDisplayObjects() {
  if (mDisplayMode != kModeEditing) return;
  BusyPointer pointer;
  editor_->HideSizers();
  const QString path = programRegistry().selectFileToOpen(QStringLiteral("Import"), QStringLiteral("Display"));
  if (path.isEmpty()) return;
  const qint16 before = doc_->mObjectCount;
  try {
    ::ImportDisplayObjects(*doc_, path, deviceFactsOf(parentView()));
  } catch (const rt::Error& e) {
    reportError("ImportDisplayObjects", e);
  }
  if (doc_->mObjectCount == before) return;
  // The objects read take the open display's kind: a Tag on a point type
  // the display lists by point follows the window's point number.
  try {
    AdjustObjectTagProperty();
  } catch (const rt::Error& e) {
    reportError("ImportDisplayObjects", e);
  }
  editor_->ClearSelection();
  refreshCanvas();
  properties_->ShowProperties(QString(), true);
  members_->mDisplayChanged = true;
}

void frmDisplay960::ExportDisplayObjects() {
  if (mDisplayMode != kModeEditing || editor_->selectedControls().isEmpty()) return;
  BusyPointer pointer;
  qint16 kind = 0;
  const QString path = programRegistry().selectSaveAsFile(QStringLiteral("DISPLAY"), kind, QString());
  if (path.isEmpty()) return;
  try {
    // The display's own file keeps the whole display.
    if (sameFile(path, members_->mDisplayFileName))
      throw rt::Error(rt::kPathFileAccessError,
                      QStringLiteral("The selected objects cannot be exported to the file the ") + DisplayKindText() +
                          QStringLiteral(" was read from."));
    const QStringList& selected = editor_->selectedControls();
    doc_->mSelectedControls = QSet<QString>(selected.begin(), selected.end());
    ::ExportDisplayObjects(*doc_, path, deviceFactsOf(parentView()));
    doc_->mSelectedControls.clear();
  } catch (const rt::Error& e) {
    doc_->mSelectedControls.clear();
    reportError("ExportDisplayObjects", e);
  }
}
