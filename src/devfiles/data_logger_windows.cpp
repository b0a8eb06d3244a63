// The data logger window's entry in the program's window registry.
#include "devfiles/data_logger_windows.h"

#include <memory>

#include "devfiles/frm_data_logger.h"
#include "formkit/form_bindings.h"
#include "shell/tree_window.h"
#include "devfiles/shared_windows.h"
#include "ui/main_area.h"

namespace {

// Configure > Data Logger (screen function 76) opens the form of this slot.
constexpr int kSlotDataLogger = 114;

// The one window: the dispatcher gives it the view and the read-only flag
// and calls Setup, which shows it among the main window's children; the one
// open already is brought to the front.
class DataLoggerScreen : public ScreenForm {
 public:
  QString formName() const override { return devfileswin::frmDataLogger().toString(); }
  bool isMdiChild() const override { return true; }
  void Setup() override {
    if (frmDataLogger* open = form_.get()) {
      ui::bringToFront(open);
      return;
    }
    auto* form = new frmDataLogger();
    form->mParentView = mParentView;
    form->mReadOnly = mReadOnly;
    form_ = form;
    viewWindow_ = std::make_shared<FormViewWindow<frmDataLogger>>(form, formName(), mParentView);
    registerViewWindow(viewWindow_);
    form->Setup();
  }
  QStringList unknownBindings(db::Connection& kiv) const override {
    return FormBindings::unknownParametersOfNew(std::function<frmDataLogger*()>([] { return new frmDataLogger(); }),
                                                kiv);
  }
  frmDataLogger* openForm() const { return form_.get(); }

 private:
  ui::FormRef<frmDataLogger> form_;
  std::shared_ptr<ViewWindow> viewWindow_;
};

}  // namespace

void registerDataLoggerWindows(WindowRegistry& registry) {
  registry.setForm(kSlotDataLogger, std::make_shared<DataLoggerScreen>());
  // View > History > From File on a data logger file: a new window each
  // time, on the local copies of the file's folder, without a device.
  WindowEntry entry = registry.window(devfileswin::frmDataLogger()) ? *registry.window(devfileswin::frmDataLogger())
                                                          : WindowEntry{devfileswin::frmDataLogger(), WindowKind::MdiChild, 0, kSlotDataLogger, {}, {}};
  entry.open = [](const WindowOpenRequest& r) {
    if (r.member != QLatin1String("ViewDataFromFile")) return false;
    auto* form = new frmDataLogger();
    ui::FormRef<frmDataLogger> window(form);
    form->ViewDataFromFile(r.args.value(0).toString());
    return static_cast<bool>(window);
  };
  registry.addWindow(entry);
}
