// The security windows' entries in the program's window registry.
#include "security/security_windows.h"

#include "security/frm_kiv_security.h"
#include "security/frm_kiv_security_960.h"
#include "security/frm_vantrel_security.h"
#include "security/frm_vantrel_security2.h"
#include "security/window_ids.h"
#include "shell/screen_access.h"

void registerSecurityWindows(WindowRegistry& registry) {
  // The accounts editor opens, as a screen does, only for a user who reaches
  // its read level; the opener gives the read-only flag of its write level.
  registry.addWindow({win::frmVantrelSecurity, WindowKind::Modal, kOpensReadOnly, -1,
                      [](const WindowOpenRequest& request) {
                        if (!FormFuncs::HasReadAccess(kSecurityScreenFunction)) return false;
                        auto* form = new frmVantrelSecurity;
                        form->mReadOnly = request.readOnly;
                        form->ShowTheForm();
                        return true;
                      }});
  registry.addWindow({win::frmVantrelSecurity2, WindowKind::Modal, 0, -1, [](const WindowOpenRequest&) {
                        auto* form = new frmVantrelSecurity2;
                        form->ShowTheForm();
                        return true;
                      }});
  registerKivSecurity960(registry);
  registerKivSecurityScreens(registry);
}
