// The program's own message boxes (the Qt ones) for the life of the object,
// each box that opens answered by the Enter key on the control that has the
// box's focus, as a person's stray Enter answers it. The box's text and the
// button Enter pressed are kept; the scripted service given is put back at
// the end.
#pragma once

#include "common/user_input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "ui/interaction.h"

namespace testui {

class EnterOnBoxes {
 public:
  explicit EnterOnBoxes(std::shared_ptr<ui::Interaction> restore) : restore_(std::move(restore)) {
    ui::setInteraction(ui::newQtInteraction());
    QObject::connect(&poll_, &QTimer::timeout, [this] { answer(); });
    poll_.start(5);
  }
  ~EnterOnBoxes() {
    poll_.stop();
    ui::setInteraction(restore_);
  }
  EnterOnBoxes(const EnterOnBoxes&) = delete;
  EnterOnBoxes& operator=(const EnterOnBoxes&) = delete;

  QStringList texts;    // each box's text, in order
  QStringList pressed;  // the caption of the button Enter pressed on each

 private:
  void answer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box == last_) return;
    last_ = box;
    texts << box->text();
    QWidget* target = box->focusWidget() ? box->focusWidget() : box;
    if (auto* b = qobject_cast<QAbstractButton*>(target)) pressed << b->text().remove(QLatin1Char('&'));
    else pressed << (box->defaultButton() ? box->defaultButton()->text().remove(QLatin1Char('&')) : QString());
    userinput::press(target, Qt::Key_Return);
  }

  std::shared_ptr<ui::Interaction> restore_;
  QTimer poll_;
  QPointer<QMessageBox> last_;
};

}  // namespace testui
