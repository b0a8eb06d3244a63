// Draws the accounts editor and the access level editor, filled from the
// fixture databases, to PNGs beside the test program (frmVantrelSecurity.png,
// frmVantrelSecurity2.png), so that a person can look at their layouts.
#include "security_fixture.h"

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
  const QString accountsPath = renderPath(QStringLiteral("frmVantrelSecurity"));
  ASSERT_TRUE(accounts.grab().save(accountsPath));

  frmVantrelSecurity2& levels = openLevels();
  levels.MSHFlexGrid().setRow(2);
  levels.ShowCellEditor();
  levels.adjustSize();
  QCoreApplication::processEvents();
  const QString levelsPath = renderPath(QStringLiteral("frmVantrelSecurity2"));
  ASSERT_TRUE(levels.grab().save(levelsPath));

  for (const QString& path : {accountsPath, levelsPath}) {
    const QImage image(path);
    EXPECT_FALSE(image.isNull()) << path.toStdString();
    EXPECT_GT(image.width(), 400) << path.toStdString();
  }
}

}  // namespace
}  // namespace securitytest
