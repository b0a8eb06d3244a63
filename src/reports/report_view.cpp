// The report view of a report over a data file, and its life.
#include "reports/report_view.h"
#include "formkit/control_arrays.h"

#include "runtime/error.h"
#include "shell/registry.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "views/config_file_960.h"
#include "views/views.h"
#include "ui/interaction.h"

namespace efmreport {

std::shared_ptr<clsView> openReportView(const QString& file) {
  auto reader = std::make_shared<clsConfigFile_960>();
  reader->setReadOnly(true);
  // The file is opened before a view is added, so a refusal leaves nothing to take out of the view
  // list. A failure without a recorded refusal returns null with no message.
  if (reader->OpenFile(file, file, false) != 0) {
    // The reader shows nothing: its refusal is said here, once.
    if (const std::optional<rt::Error>& refused = reader->openRefusal())
      ui::msgBox(refused->description(), ui::Buttons::OK, ui::Icon::Warning);
    return nullptr;
  }
  std::shared_ptr<clsView> view = gViews().Add(file, kViewReport, file);
  if (!view) return nullptr;
  view->Config(reader);
  view->ConfigData(reader->ConfigData());
  // Read back through the view, so this must follow the ConfigData call above; without a store the
  // view is still returned, its type and protocol version not set here.
  if (ConfigDataStore* data = view->ConfigData()) {
    data->mParentView(view.get());
    view->KivType(data->KivType);
    view->KivProtocolVersion(data->KivProtocolVersion);
  }
  return view;
}

void activateReportView(const std::shared_ptr<clsView>& view) {
  try {
    gViews().ActiveView(view);
    programRegistry().EnableMenuItems();
  } catch (const rt::Error&) {
  }
}

// A weak pointer that still locks only proves the object exists, so the view must also be found in
// the view list; otherwise null is activated.
void restoreActiveView(const std::weak_ptr<clsView>& before) {
  const std::shared_ptr<clsView> view = before.lock();
  std::shared_ptr<clsView> open;
  if (view)
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum())
      if (v == view) open = v;
  activateReportView(open);
}

// The reset stands outside the try: the caller's pointer ends up null even when the release
// throws, and a second call does nothing.
void releaseReportView(std::shared_ptr<clsView>& view) {
  try {
    if (view) releaseView(view);
  } catch (const rt::Error&) {
  }
  view.reset();
}

void addPreviewCancelRow(ui::Form& dialog) {
  dialog.beginRow(true);
  dialog.addCommandButton(controlarray::kCommandButton, 0, QStringLiteral("&Print Preview")).setDefault(true);
  dialog.addCommandButton(controlarray::kCommandButton, 1, QStringLiteral("    Cancel")).setCancel(true);
  dialog.end();
}

}  // namespace efmreport
