#include "ui/notice_box.h"

#include <QMessageBox>
#include <QWidget>

namespace ui {

void showNotice(QWidget* parent, const QString& text, Icon icon) {
  if (unattendedInteraction()) {
    // Answered at once there: nothing is held.
    msgBox(text, Buttons::OK, icon);
    return;
  }
  if (auto* scripted = dynamic_cast<ScriptedInteraction*>(&interaction()))
    scripted->messages.push_back(Message{text, Buttons::OK, icon, appTitle()});
  QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
  switch (icon) {
    case Icon::None: break;
    case Icon::Critical: qtIcon = QMessageBox::Critical; break;
    case Icon::Question: qtIcon = QMessageBox::Question; break;
    case Icon::Warning: qtIcon = QMessageBox::Warning; break;
    case Icon::Information: qtIcon = QMessageBox::Information; break;
  }
  auto* box = new QMessageBox(qtIcon, appTitle(), text, QMessageBox::Ok, parent);
  box->setObjectName(QStringLiteral("noticeBox"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
}

}  // namespace ui
