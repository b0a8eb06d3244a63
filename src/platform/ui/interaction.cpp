// The interaction service: scripted and Qt implementations.
#include "ui/interaction.h"
#include "ui/title_width.h"
#include "ui/message_count.h"
#include "ui/file_dialog_filter.h"
#include "runtime/error.h"
#include "runtime/line_break.h"

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <cstdio>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QRegularExpression>
#include <QStringList>
#include <optional>
#include <utility>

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

namespace {
quint64 boxesShown = 0;
}  // namespace

quint64 messageBoxesShown() { return boxesShown; }

Answer msgBox(const QString& text, Buttons buttons, Icon icon, const QString& t, int defaultButton) {
  ++boxesShown;
  return interaction().messageBox(Message{text, buttons, icon, t.isEmpty() ? appTitle() : t, defaultButton});
}

namespace {

// The button, counted from 1, that leaves the data alone: No or Cancel where the set has one.
int safeButton(Buttons buttons) {
  switch (buttons) {
    case Buttons::OK: return 1;
    case Buttons::AbortRetryIgnore: return 1;  // Abort: nothing goes on
    case Buttons::OKCancel:
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel: return 2;
  }
  return 1;
}

}  // namespace

// Enter presses the button that leaves the data alone (No, Cancel): a caller
// names another only by building its Message itself.
Answer askBeforeDestroying(const QString& text, Buttons buttons, Icon icon, const QString& t, int defaultButton) {
  const int safe = safeButton(buttons);
  Message m{text, buttons, icon, t.isEmpty() ? appTitle() : t, defaultButton > safe ? defaultButton : safe};
  m.destroysData = true;
  ++boxesShown;
  return interaction().messageBox(m);
}

void reportError(const QString& place, const rt::Error& error, Icon icon) {
  msgBox(rt::errorReportText(place, error), Buttons::OK, icon);
}

namespace {

// The front of a queue of scripted answers, taken from it; none when it is empty.
template <class T>
std::optional<T> takeFront(std::deque<T>& queue) {
  if (queue.empty()) return std::nullopt;
  T front = std::move(queue.front());
  queue.pop_front();
  return front;
}

QStringList oneFile(const QString& path) { return path.isEmpty() ? QStringList() : QStringList{path}; }

QString firstFile(const QStringList& paths) { return paths.isEmpty() ? QString() : paths.first(); }

}  // namespace

QString Interaction::saveFileName(const QString& t, const QString& folder, const QString& filter,
                                  const QString& defaultName, const QString& defaultExt) {
  return firstFile(fileDialog(FileDialogCall{t, folder, filter, defaultName, defaultExt, FileDialogKind::Save}));
}

QString Interaction::openFileName(const QString& t, const QString& folder, const QString& filter) {
  return firstFile(fileDialog(FileDialogCall{t, folder, filter, {}, {}, FileDialogKind::Open}));
}

QStringList Interaction::openFileNames(const QString& t, const QString& folder, const QString& filter) {
  return fileDialog(FileDialogCall{t, folder, filter, {}, {}, FileDialogKind::OpenMany});
}

Answer ScriptedInteraction::messageBox(const Message& message) {
  messages.push_back(message);
  return takeFront(answers).value_or(firstAnswer(message.buttons));
}

QString ScriptedInteraction::inputBox(const QString& prompt, const QString& t, const QString& defaultText) {
  messages.push_back(Message{prompt, Buttons::OKCancel, Icon::None, t});
  return takeFront(inputs).value_or(defaultText);
}

QStringList ScriptedInteraction::fileDialog(const FileDialogCall& call) {
  fileDialogs.push_back(call);
  if (call.kind == FileDialogKind::OpenMany)
    if (std::optional<QStringList> several = takeFront(fileNameLists)) return *several;
  return oneFile(takeFront(fileNames).value_or(QString()));
}

bool ScriptedInteraction::chooseColour(quint32 initial, quint32& chosen) {
  colourDialogs.push_back(initial);
  const std::optional<quint32> colour = takeFront(colours);
  if (!colour) return false;
  chosen = *colour;
  return true;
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

namespace {

// Message boxes, input boxes, file and colour dialogs as Qt dialogs.
Answer qtMessageBox(const Message& m) {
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
  // A box sized to a short text would cut its title: the caption, in the
  // title bar's bold face, with room for the bar's icon and buttons, sets
  // the box's least width.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const int least = titleLeastWidth(box);
    grid->addItem(new QSpacerItem(least, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  const int result = box.exec();
  for (const auto& b : buttons)
    if (b.qt == result) return b.answer;
  return buttons.size() > 1 ? Answer::Cancel : Answer::OK;
}

QString qtInputBox(const QString& prompt, const QString& t, const QString& defaultText) {
  bool ok = false;
  QString s = QInputDialog::getText(QApplication::activeWindow(), t, prompt, QLineEdit::Normal, defaultText, &ok);
  return ok ? s : QString();
}

QStringList qtFileDialog(const FileDialogCall& call) {
  QWidget* const owner = QApplication::activeWindow();
  const QString filter = dialogFilter(call.filter);
  switch (call.kind) {
    case FileDialogKind::Open:
      return oneFile(QFileDialog::getOpenFileName(owner, call.title, call.folder, filter));
    case FileDialogKind::OpenMany:
      return QFileDialog::getOpenFileNames(owner, call.title, call.folder, filter);
    case FileDialogKind::Save: break;
  }
  QFileDialog dialog(owner, call.title, call.folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(call.defaultExt);
  if (!call.defaultName.isEmpty()) dialog.selectFile(QDir(call.folder).filePath(call.defaultName));
  if (dialog.exec() != QDialog::Accepted) return {};
  return oneFile(firstFile(dialog.selectedFiles()));
}

bool qtChooseColour(quint32 initial, quint32& chosen) {
  // Colour values keep red in the low byte.
  const QColor start(int(initial & 0xFF), int((initial >> 8) & 0xFF), int((initial >> 16) & 0xFF));
  const QColor c = QColorDialog::getColor(start, QApplication::activeWindow());
  if (!c.isValid()) return false;
  chosen = quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
  return true;
}

class QtInteraction final : public Interaction {
 public:
  Answer messageBox(const Message& m) override { return qtMessageBox(m); }
  QString inputBox(const QString& prompt, const QString& t, const QString& defaultText) override {
    return qtInputBox(prompt, t, defaultText);
  }
  QStringList fileDialog(const FileDialogCall& call) override { return qtFileDialog(call); }
  bool chooseColour(quint32 initial, quint32& chosen) override { return qtChooseColour(initial, chosen); }
};

}  // namespace

std::shared_ptr<Interaction> newQtInteraction() { return std::make_shared<QtInteraction>(); }

namespace {

Answer defaultAnswer(const Message& m) {
  static const std::vector<Answer> kOk{Answer::OK}, kOkCancel{Answer::OK, Answer::Cancel},
      kAri{Answer::Abort, Answer::Retry, Answer::Ignore}, kYnc{Answer::Yes, Answer::No, Answer::Cancel},
      kYn{Answer::Yes, Answer::No}, kRc{Answer::Retry, Answer::Cancel};
  const std::vector<Answer>* set = &kOk;
  switch (m.buttons) {
    case Buttons::OK: set = &kOk; break;
    case Buttons::OKCancel: set = &kOkCancel; break;
    case Buttons::AbortRetryIgnore: set = &kAri; break;
    case Buttons::YesNoCancel: set = &kYnc; break;
    case Buttons::YesNo: set = &kYn; break;
    case Buttons::RetryCancel: set = &kRc; break;
  }
  const int i = m.defaultButton >= 1 && m.defaultButton <= static_cast<int>(set->size()) ? m.defaultButton : 1;
  return (*set)[static_cast<std::size_t>(i - 1)];
}

QString oneLine(const QString& text) {
  QString s = text;
  s.replace(rt::kCrLf, QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '))
      .replace(QLatin1Char('\n'), QLatin1Char(' '));
  return s.simplified();
}

}  // namespace

void writeErrorLine(const QString& text) {
  const QByteArray line = (QStringLiteral("vantrel: ") + oneLine(text) + QLatin1Char('\n')).toLocal8Bit();
  std::fputs(line.constData(), stderr);
  std::fflush(stderr);
}

bool withoutDisplay() {
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return true;
  if (qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen"))) return true;
  return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

UnattendedInteraction* unattendedInteraction() { return dynamic_cast<UnattendedInteraction*>(&interaction()); }

Answer UnattendedInteraction::messageBox(const Message& m) {
  lastText_ = m.text;
  static const QRegularExpression kErrorReport(QStringLiteral("Error -?\\d+\r?\n"));
  if (kErrorReport.match(m.text).hasMatch()) errorReport_ = m.text;
  Answer answer = defaultAnswer(m);
  if (m.destroysData && m.buttons != Buttons::OK) {
    answer = m.buttons == Buttons::YesNo || m.buttons == Buttons::YesNoCancel ? Answer::No : Answer::Cancel;
    refused_ = m.text;
  }
  writeErrorLine(m.title + QStringLiteral(": ") + m.text);
  return answer;
}

QString UnattendedInteraction::inputBox(const QString& prompt, const QString& t, const QString& defaultText) {
  lastText_ = prompt;
  writeErrorLine(t + QStringLiteral(": ") + prompt);
  return defaultText;
}

QStringList UnattendedInteraction::fileDialog(const FileDialogCall& call) {
  const QString title = !call.title.isEmpty()                  ? call.title
                        : call.kind == FileDialogKind::Save ? QStringLiteral("Save As")
                                                              : QStringLiteral("Open");
  lastText_ = title + QStringLiteral(": no file chosen, nobody can answer the dialog.");
  writeErrorLine(lastText_);
  return {};
}

QString UnattendedInteraction::takeLastText() { return std::exchange(lastText_, QString()); }

QString UnattendedInteraction::takeErrorReport() { return std::exchange(errorReport_, QString()); }

QString UnattendedInteraction::takeRefusedQuestion() { return std::exchange(refused_, QString()); }

}  // namespace ui
