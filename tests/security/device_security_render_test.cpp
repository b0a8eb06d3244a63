// The device security windows laid out with every text in its control: each
// page of the flagship screen (short and long logons), the user editor's
// layouts and the new-logon dialog; their pictures when a person asks for
// them (VANTREL_RENDERS).
#include "device_security_fixture.h"

#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "ui/tab_strip.h"
#include "common/press.h"

#include <QPixmap>

using namespace securitytest;

namespace {

class RenderDeviceSecurity : public DeviceSecurityTest {};

TEST_F(RenderDeviceSecurity, EachPageAndDialogIsDrawnToAPicture) {
  for (const char* persona : {"security-960-3.90", "security-960-3.90-long"}) {
    SCOPED_TRACE(persona);
    frmKivSecurity_960* f = open(QString::fromLatin1(persona));
    ASSERT_NE(f, nullptr);
    QList<QPixmap> pages;
    ui::TabStrip& tabs = f->control<ui::TabStrip>(QStringLiteral("SSTab"), 0);
    for (int page = 0; page < 4; ++page) {
      tabs.setTab(page);
      QCoreApplication::processEvents();
      pages << testui::checkedGrab(*f);
    }
    testui::savePagesSideBySide(pages, QStringLiteral("frmKivSecurity_960-%1.png").arg(QString::fromLatin1(persona)));
    QPixmap editor;
    editRow(1, [&editor](frmUserIdPswd& e) {
      QCoreApplication::processEvents();
      editor = testui::checkedGrab(e);
      testui::press(e, frmUserIdPswd::kCancel);
    });
    EXPECT_GT(editor.width(), 200);
    testui::savePagesSideBySide({editor}, QStringLiteral("frmUserIdPswd-%1.png").arg(QString::fromLatin1(persona)));
    form->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    detachOnlineView();
  }
  auto* d = new frmNewLongPass;
  QPixmap dialog;
  testui::whenShown<frmNewLongPass>([&dialog](frmNewLongPass& shown) {
    QCoreApplication::processEvents();
    dialog = testui::checkedGrab(shown);
    testui::press(shown, 1);
  });
  d->ShowTheForm();
  d->Unload();
  EXPECT_GT(dialog.width(), 200);
  testui::savePagesSideBySide({dialog}, QStringLiteral("frmNewLongPass.png"));
}

}  // namespace
