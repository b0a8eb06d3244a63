// The accounts editor and the access level editor, filled from the fixture
// databases, laid out with every text in its control; their pictures
// (frmVantrelSecurity.png, frmVantrelSecurity2.png) when a person asks for them.
#include "security_fixture.h"

#include "common/layout_check.h"
#include "common/page_sheet.h"

#include <QImage>
#include <QPixmap>

namespace securitytest {
namespace {

class RenderSecurity : public SecurityFixture {};

TEST_F(RenderSecurity, EachFormIsDrawnToAPicture) {
  frmVantrelSecurity& accounts = openAccounts();
  // The User Group list over its cell, as a person sees it there.
  accounts.MSHFlexGrid().setRow(2);
  accounts.MSHFlexGrid().setCol(4);
  accounts.adjustSize();
  QCoreApplication::processEvents();
  const QPixmap accountsPicture = testui::checkedGrab(accounts);
  testui::savePagesSideBySide({accountsPicture}, QStringLiteral("frmVantrelSecurity.png"));

  frmVantrelSecurity2& levels = openLevels();
  levels.MSHFlexGrid().setRow(2);
  levels.ShowCellEditor();
  levels.adjustSize();
  QCoreApplication::processEvents();
  const QPixmap levelsPicture = testui::checkedGrab(levels);
  testui::savePagesSideBySide({levelsPicture}, QStringLiteral("frmVantrelSecurity2.png"));

  for (const QPixmap& picture : {accountsPicture, levelsPicture}) EXPECT_GT(picture.width(), 400);
}

}  // namespace
}  // namespace securitytest
