// The message box of the running program shows its title whole, however
// short its text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

#include "ui/interaction.h"

namespace {

TEST(MessageBoxTitle, AShortWarningIsWideEnoughForItsWholeTitle) {
  const QString titles[] = {QStringLiteral("Vantrel"), QStringLiteral("Vantrel - Device Flags and Actions")};
  for (const QString& title : titles) {
    SCOPED_TRACE(title.toStdString());
    int width = 0;
    int titleWidth = 0;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_TRUE(box);
      QFont bold = box->font();
      bold.setBold(true);
      titleWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
      width = box->width();
      box->done(QMessageBox::Ok);
    });
    const auto qt = ui::newQtInteraction();
    EXPECT_EQ(qt->messageBox({QStringLiteral("Reconnect FAILED."), ui::Buttons::OK, ui::Icon::Warning, title, 1}),
              ui::Answer::OK);
    ASSERT_GT(titleWidth, 0);
    // The caption and the title bar's icon and buttons beside it.
    EXPECT_GE(width, titleWidth + 100);
  }
}

}  // namespace
