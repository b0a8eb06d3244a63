// The interaction service: scripted and Qt implementations.
#include "ui/interaction.h"
#include "runtime/error.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace ui {
namespace {

std::shared_ptr<Interaction>& service() {
  static std::shared_ptr<Interaction> s = std::make_shared<ScriptedInteraction>();
  return s;
}

QString& title() {
  static QString t = QStringLiteral("Vantrel");
  return t;
}

Answer firstAnswer(Buttons b) {
  switch (b) {
    case Buttons::OK:
    case Buttons::OKCancel: return Answer::OK;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    case Buttons::YesNoCancel:
    case Buttons::YesNo: return Answer::Yes;
    case Buttons::RetryCancel: return Answer::Retry;
  }
  return Answer::OK;
}

}  // namespace

Interaction& interaction() { return *service(); }
void setInteraction(std::shared_ptr<Interaction> s) { service() = std::move(s); }

QString appTitle() { return title(); }
void setAppTitle(const QString& t) { title() = t; }

Answer msgBox(const QString& text, Buttons buttons, Icon icon, const QString& t, int defaultButton) {
  return interaction().messageBox(Message{text, buttons, icon, t.isEmpty() ? appTitle() : t, defaultButton});
}

void reportError(const QString& place, const rt::Error& error, Icon icon) {
  msgBox(rt::errorReportText(place, error), Buttons::OK, icon);
}

Answer ScriptedInteraction::messageBox(const Message& message) {
  messages.push_back(message);
  if (!answers.empty()) {
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  return firstAnswer(message.buttons);
}

QString ScriptedInteraction::inputBox(const QString& prompt, const QString& t, const QString& defaultText) {
  messages.push_back(Message{prompt, Buttons::OKCancel, Icon::None, t});
  if (!inputs.empty()) {
    QString s = inputs.front();
    inputs.pop_front();
    return s;
  }
  return defaultText;
}

QString ScriptedInteraction::saveFileName(const QString& t, const QString& folder, const QString& filter,
                                          const QString& defaultName, const QString& defaultExt) {
  fileDialogs.push_back(FileDialogCall{t, folder, filter, defaultName, defaultExt});
  if (!fileNames.empty()) {
    QString s = fileNames.front();
    fileNames.pop_front();
    return s;
  }
  return {};
}

QStringList ScriptedInteraction::texts() const {
  QStringList list;
  for (const auto& m : messages) list << m.text;
  return list;
}

std::shared_ptr<ScriptedInteraction> installScriptedInteraction() {
  auto s = std::make_shared<ScriptedInteraction>();
  setInteraction(s);
  return s;
}

Answer QtInteraction::messageBox(const Message& m) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(m.title);
  box.setText(m.text);
  switch (m.icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
  }
  struct B { QMessageBox::StandardButton qt; Answer answer; };
  std::vector<B> buttons;
  switch (m.buttons) {
    case Buttons::OK: buttons = {{QMessageBox::Ok, Answer::OK}}; break;
    case Buttons::OKCancel: buttons = {{QMessageBox::Ok, Answer::OK}, {QMessageBox::Cancel, Answer::Cancel}}; break;
    case Buttons::AbortRetryIgnore:
      buttons = {{QMessageBox::Abort, Answer::Abort}, {QMessageBox::Retry, Answer::Retry}, {QMessageBox::Ignore, Answer::Ignore}};
      break;
    case Buttons::YesNoCancel:
      buttons = {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}, {QMessageBox::Cancel, Answer::Cancel}};
      break;
    case Buttons::YesNo: buttons = {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}}; break;
    case Buttons::RetryCancel: buttons = {{QMessageBox::Retry, Answer::Retry}, {QMessageBox::Cancel, Answer::Cancel}}; break;
  }
  QMessageBox::StandardButtons set;
  for (const auto& b : buttons) set |= b.qt;
  box.setStandardButtons(set);
  if (m.defaultButton >= 1 && m.defaultButton <= static_cast<int>(buttons.size())) {
    box.setDefaultButton(buttons[static_cast<std::size_t>(m.defaultButton - 1)].qt);
  }
  const int result = box.exec();
  for (const auto& b : buttons)
    if (b.qt == result) return b.answer;
  return buttons.size() > 1 ? Answer::Cancel : Answer::OK;
}

QString QtInteraction::inputBox(const QString& prompt, const QString& t, const QString& defaultText) {
  bool ok = false;
  QString s = QInputDialog::getText(QApplication::activeWindow(), t, prompt, QLineEdit::Normal, defaultText, &ok);
  return ok ? s : QString();
}

QString QtInteraction::saveFileName(const QString& t, const QString& folder, const QString& filter,
                                    const QString& defaultName, const QString& defaultExt) {
  QFileDialog dialog(QApplication::activeWindow(), t, folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(defaultExt);
  if (!defaultName.isEmpty()) dialog.selectFile(QDir(folder).filePath(defaultName));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

}  // namespace ui
