// The program's composition: the features' services and windows.
#include "composition/composition.h"

#include <memory>

#include "app/program_context.h"
#include "app/program_files.h"
#include "device/connect_services.h"
#include "device/kiv_fst_support.h"
#include "device/kiv_log_support.h"
#include "dictionary/value_descriptions.h"
#include "link/link_dialogs.h"
#include "link/link_services.h"
#include "link/pc_com_ports.h"
#include "views/display_header_reader.h"
#include "forms/points/point_forms.h"
#include "security/security_windows.h"
#include "shell/mdi_vantrel.h"
#include "shell/shell_services.h"
#include "transfer/transfer_services.h"
#include "tree/link_release.h"
#include "tree/tree_services.h"

namespace composition {

namespace {

// Event texts show the meaning of coded values.
class DictionaryValueDecoder : public KivReadWriteSupport::ParameterValueDecoder {
 public:
  QString decode(ViewAccess& view, qint16 pointType, qint16 parameter, const QString& value) override {
    return DbSupport::DecodeParameterValue(&view, pointType, parameter, value);
  }
};

// The connect searches and the port lists offer the PC's serial ports.
class PcSerialPorts : public PcSerialPortSource {
 public:
  std::vector<PcSerialPort> ports() override { return pcSerialPorts(); }
};

}  // namespace

void buildProgramContext() {
  // The tree windows of the views, and the tree's hooks into the layers below.
  setShellServices(std::make_shared<TreeShellServices>());
  setFstVersionReader(std::make_shared<KivFstSupport::FstVersionInfoReader>());
  // The link's windows: Cancel of a connect, the modem's call progress and
  // its Cancel, the notice while the modem hangs up.
  installLinkDialogs();
  KivReadWriteSupport::setParameterValueDecoder(std::make_shared<DictionaryValueDecoder>());
  // The menu and tree definitions of the displays a ".960" file holds.
  setUserDisplayHeaderReader(std::make_shared<DisplayImageHeaderReader>());
  setPcSerialPortSource(std::make_shared<PcSerialPorts>());
}

void registerFeatureWindows(mdiVantrel& window) {
  registerPointForms(window.registry());
  registerTreeWindows(window.registry());
  registerTransferWindows(window.registry());
  registerSecurityWindows(window.registry());
}

void endProgram() {
  // A view closed while an exchange waited leaves its logout for a free link.
  treelink::finishPendingRelease();
  // The program's context outlives the program's exit, so the shared
  // connections it holds are closed here, not by the statics' destruction.
  app::Files& files = app::files();
  for (db::Connection* c : {&files.kivDB, &files.userDB, &files.securityDB, &files.kivTypesDB}) c->close();
}

}  // namespace composition
