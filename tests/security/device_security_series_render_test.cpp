// The device security screens of the small, older and single-box series laid
// out with every text in its control, in each of their layouts; their
// pictures when a person asks for them (VANTREL_RENDERS).
#include "device_security_fixture.h"

#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "security/frm_kiv_security.h"

#include <QPixmap>

using namespace securitytest;

namespace {

// Opens the security screen of each small, older and single-box persona through its registry slot
// and grabs its picture by way of the checked grab. A case is one full cycle: connect, open, find
// the concrete form, grab, then unload the form and detach the view, so the next persona starts
// with no screen or connection left over.
class RenderDeviceSecuritySeries : public DeviceSecurityTest {};

TEST_F(RenderDeviceSecuritySeries, EachLayoutIsDrawnToAPicture) {
  struct Case {
    const char* persona;
    int slot;
  };
  const Case cases[] = {{"security-237-1.00", 108}, {"security-237-1.40", 108}, {"security-237-1.90", 108},
                        {"security-237-1.90-long", 108}, {"security-610-2.20", 47}, {"security-610-2.21", 47},
                        {"security-523", 47}, {"security-452-1.09", 90}, {"security-452-1.10", 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connect(QString::fromLatin1(c.persona));
    ScreenForm* screen = registry.form(c.slot);
    ASSERT_NE(screen, nullptr);
    screen->setParentView(view);
    screen->setReadOnly(false);
    screen->ShowTheForm(1, 0);
    // Three form types share the base KivOperatorsForm, and the slot's screen matches one of the
    // casts below; the others give null and leave f alone. If none matched, f stays empty and the
    // assertion stops the test before it is dereferenced.
    ui::FormRef<KivOperatorsForm> f;
    if (auto* s = dynamic_cast<FormScreen<frmKivSecurity_230>*>(screen)) f = s->openForm();
    if (auto* s = dynamic_cast<FormScreen<frmKivSecurity>*>(screen)) f = s->openForm();
    if (auto* s = dynamic_cast<FormScreen<frmKivSecurity_452>*>(screen)) f = s->openForm();
    ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
    QCoreApplication::processEvents();
    const QPixmap picture = testui::checkedGrab(*f);
    EXPECT_GT(picture.width(), 400);
    testui::savePagesSideBySide({picture}, QStringLiteral("%1-%2.png").arg(f->Name(), QString::fromLatin1(c.persona)));
    // The form goes before the view it was opened on. The posted deferred deletes are delivered by
    // hand, since no event loop runs between two cases.
    f->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    detachOnlineView();
  }
}

}  // namespace
