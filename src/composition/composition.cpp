// The program's composition: the features' services and windows.
#include "composition/composition.h"

#include <memory>

#include "device/kiv_fst_support.h"
#include "forms/point_forms.h"
#include "shell/mdi_vantrel.h"
#include "shell/shell_services.h"
#include "transfer/transfer_services.h"
#include "tree/tree_services.h"

namespace composition {
namespace {

class ProgramServices final : public ShellServices {
 public:
  bool treeWindowUnloading(clsView& view) override { return tree_.treeWindowUnloading(view); }
  void closeTreeWindow(const std::shared_ptr<clsView>& view) override { tree_.closeTreeWindow(view); }
  std::shared_ptr<ShellTreeWindow> newTreeWindow(QMdiArea* area) override { return tree_.newTreeWindow(area); }
  QStringList openFormsOfView(const clsView& view) override { return tree_.openFormsOfView(view); }
  bool saveConfiguration(const std::shared_ptr<clsView>& view, const QString& sFile) override {
    return transfer_.saveConfiguration(view, sFile);
  }
  bool saveConfigurationFromCommandLine(const std::shared_ptr<clsView>& view, const QString& sFile) override {
    return transfer_.saveConfigurationFromCommandLine(view, sFile);
  }

 private:
  TreeShellServices tree_;
  TransferShellServices transfer_;
};

}  // namespace

void installProgramServices() {
  setShellServices(std::make_shared<ProgramServices>());
  KivFstSupport::installFstVersionReader();
}

void registerFeatureWindows(mdiVantrel& window) { registerPointForms(window.screenForms()); }

}  // namespace composition
