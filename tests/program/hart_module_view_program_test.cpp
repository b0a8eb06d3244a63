// The second HART interface module of a Marlix 237 as a person reaches it in
// the whole program: a click on its slot in the device picture opens its
// Module Information, whose integrity line names the module's own channels
// (HRT-5 to HRT-8), and the mouse on its integrity mark shows the same words
// in the mark's tool tip.
#include "persona_program_fixture.h"

#include <QMouseEvent>

#include "common/user_input.h"
#include "tree/device_picture_pane.h"
#include "tree/frm_config_tree.h"
#include "tree/module_panel.h"

namespace shelltest {
namespace {

class HartModuleView : public PersonaProgramTest {};

TEST_F(HartModuleView, TheSecondModulesSlotOpensItsChannelsAndItsMarkNamesThem) {
  const std::shared_ptr<clsView> online = connectTo("hart-237-two-modules");
  ASSERT_TRUE(online) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  auto tree = std::dynamic_pointer_cast<frmConfigTree>(online->ConfigTree());
  ASSERT_TRUE(tree);
  DevicePicturePane* pane = tree->modulePane();
  ASSERT_TRUE(pane);
  // Module record 6 is the rack's second HART module.
  ui::StretchedPicture* slot = pane->picModule(6);
  ASSERT_TRUE(slot->isVisibleTo(pane));
  messages->clear();
  userinput::click(slot);
  programtest::settle(300);
  ModulePanel* panel = pane->modulePanel();
  ASSERT_TRUE(panel && panel->isVisibleTo(pane)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  ASSERT_EQ(tree->mModuleInfo.value(0), QStringLiteral("33"));
  const QString integrity = panel->TextBox(8)->text();
  EXPECT_TRUE(integrity.contains(QStringLiteral("HRT-5 Out of Range"))) << integrity.toStdString();
  EXPECT_FALSE(integrity.contains(QStringLiteral("HRT-1 "))) << integrity.toStdString();
  for (int r = 0; r < 4; ++r) EXPECT_EQ(panel->lbIoType(r)->text(), QStringLiteral("HRT-%1").arg(5 + r)) << r;

  // The mouse over the module's integrity mark.
  QLabel* mark = pane->lbIntegrity(6);
  ASSERT_TRUE(mark->isVisibleTo(pane));
  const QPointF at = QPointF(mark->rect().center());
  QMouseEvent move(QEvent::MouseMove, at, mark->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(mark, &move);
  ASSERT_TRUE(pane->picToolTip()->isVisibleTo(pane));
  const QString tip = pane->picToolTip()->text();
  EXPECT_TRUE(tip.contains(QStringLiteral("HRT-5 Out of Range"))) << tip.toStdString();
  EXPECT_FALSE(tip.contains(QStringLiteral("HRT-1 "))) << tip.toStdString();
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
}  // namespace shelltest
