// The child window that shows a user display file.
#include "displays/user_display_viewer.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "app/program_context.h"
#include "app/program_files.h"
#include "dictionary/config_data_store.h"
#include "dictionary/view_access.h"
#include "displays/display_catalogue.h"
#include "displays/user_display_canvas.h"
#include "displays/user_display_document.h"
#include "displays/user_display_file.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "ui/interaction.h"
#include "ui/main_area.h"
#include "ui/twip_canvas.h"

// Loads a display file into a document and lays its objects out on a canvas inside a scroll area.
// openUserDisplayViewer creates the window, has ViewDisplayFromFile fill it and shows it only
// after a good read. The document is made in ViewDisplayFromFile, not in the constructor, so
// document() may be called only once the property definitions have loaded.
UserDisplayViewer::UserDisplayViewer() {
  setObjectName(QStringLiteral("frmDisplay960"));
  setAttribute(Qt::WA_DeleteOnClose, true);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(false);
  canvas_ = std::make_unique<UserDisplayCanvas>(nullptr);
  scroll->setWidget(canvas_->canvas());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
}

// Defaulted here because the header only forward-declares the types that the unique_ptr members
// must destroy. canvas_ goes before doc_, in reverse order of declaration.
UserDisplayViewer::~UserDisplayViewer() = default;

bool UserDisplayViewer::ViewDisplayFromFile(ViewAccess* view, const QString& path) {
  try {
    doc_ = std::make_unique<UserDisplayDocument>(DisplayCatalogue::LoadObjectPropertyDefs(app::files().displayDbFile()));
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmDisplay960:ViewDisplayFromFile Error "), e);
    return false;
  }
  const DisplayDeviceFacts facts = deviceFactsOf(view);
  if (!ReadDisplayFromFile(*doc_, path, facts)) return false;
  QString caption = doc_->DocumentKindName() + QStringLiteral(" - ") + rt::abbreviatePath(path);
  if (!facts.stationName.isEmpty()) caption += QStringLiteral(" - ") + facts.stationName;
  setWindowTitle(caption);
  canvas_->show(*doc_);
  resize(canvas_->canvas()->size() + QSize(24, 24));
  return true;
}

bool openUserDisplayViewer(ViewAccess* view, const QString& path) {
  auto* viewer = new UserDisplayViewer;
  if (!viewer->ViewDisplayFromFile(view, path)) {
    // WA_DeleteOnClose acts on a close, and this window was never shown, so it is deleted by hand.
    delete viewer;
    return false;
  }
  if (!ui::showInMainArea(viewer, {})) viewer->show();
  return true;
}
