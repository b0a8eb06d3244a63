// Utilities > Security as the program composes it: the menu item opens the
// user accounts editor modally, only for a user who reaches the read level of
// its screen function, read-only for one below its write level.
#include "common/program_window_fixture.h"

#include "app/timer.h"
#include "composition/composition.h"
#include "security/frm_vantrel_security.h"
#include "security/security_windows.h"
#include "ui/form_registry.h"
#include "common/press.h"

namespace shelltest {
namespace {

class SecurityMenu : public ShellFixture {};

TEST_F(SecurityMenu, UtilitiesSecurityOpensTheAccountsEditorByTheUsersLevel) {
  gcnKivTypesDB().open(path(QStringLiteral("Kiv_Types.mdb")));
  gcnSecurityDB().open(path(QStringLiteral("vantrel_security.mdb")));
  makeWindow();
  composition::registerFeatureWindows(*window);
  window->registry().fill();

  struct Case {
    const char* name;
    qint16 userLevel;
    bool opens;
    bool readOnly;
  };
  const Case cases[] = {
      {"BelowTheReadLevel", 1, false, false},
      {"ReaderOnly", 3, true, true},
      {"Writer", 4, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    closeEveryScreen();
    app::session().setScreenAccess(0, kSecurityScreenFunction, 2);
    app::session().setScreenAccess(1, kSecurityScreenFunction, 4);
    app::session().setAccessLevel(c.userLevel);
    bool seen = false;
    bool readOnly = false;
    bool modal = false;
    app::singleShot(0, [&] {
      auto* f = ui::loadedFormAs<frmVantrelSecurity>(QString::fromLatin1(frmVantrelSecurity::kName));
      if (!f) return;
      seen = f->isVisible();
      modal = f->isModal();
      readOnly = f->mReadOnly;
      testui::press(*f, 1);
    });
    testui::choose(window->menu(QStringLiteral("mnuUtilities")), 7);
    // The check runs here when nothing opened.
    app::doEvents();
    flushDeletes();
    EXPECT_EQ(seen, c.opens);
    if (c.opens) {
      EXPECT_TRUE(modal);
      EXPECT_EQ(readOnly, c.readOnly);
    }
    EXPECT_EQ(ui::loadedForm(QString::fromLatin1(frmVantrelSecurity::kName)), nullptr);
  }
}

}  // namespace
}  // namespace shelltest
