// ui::Interaction: every user interaction that blocks (message boxes, input
// boxes, file dialogs) goes through this one service. The program installs the
// Qt one; tests install a scripted one that records each message and answers
// from a queue.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

namespace rt { class Error; }

namespace ui {

enum class Icon { None, Critical, Question, Warning, Information };
enum class Buttons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Answer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct Message {
  QString text;
  Buttons buttons = Buttons::OK;
  Icon icon = Icon::None;
  QString title;
  // The button that Enter presses, counted from 1 in the order of `buttons`.
  int defaultButton = 1;
  // A question whose Yes overwrites, clears or deletes something: nobody
  // present means No, whatever the default button.
  bool destroysData = false;
};

enum class FileDialogKind { Save, Open, OpenMany };

// A file dialog as a service is asked for it (and the scripted one records
// it): the name proposed and the extension added apply to a save only.
struct FileDialogCall {
  QString title;
  QString folder;
  QString filter;
  QString defaultName;
  QString defaultExt;
  FileDialogKind kind = FileDialogKind::Save;
};

class Interaction {
 public:
  virtual ~Interaction() = default;
  virtual Answer messageBox(const Message& message) = 0;
  // Returns the text entered, or the empty text when cancelled.
  virtual QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) = 0;
  // A save-file dialog starting in `folder` with the file name `defaultName`;
  // `filter` is a Qt name filter ("RTF Files (*.rtf)"), `defaultExt` is added
  // to a name typed without extension. Returns the chosen path, or the empty
  // text when cancelled.
  QString saveFileName(const QString& title, const QString& folder, const QString& filter,
                       const QString& defaultName, const QString& defaultExt);
  // An open-file dialog starting in `folder` (a folder, or the file last
  // chosen there); `filter` is a Qt name filter. Returns the chosen path, or
  // the empty text when cancelled.
  QString openFileName(const QString& title, const QString& folder, const QString& filter);
  // The same dialog allowing several files to be chosen; the chosen paths in
  // the dialog's order, none when cancelled.
  QStringList openFileNames(const QString& title, const QString& folder, const QString& filter);
  // Every file dialog above: the chosen paths, none when cancelled (a save
  // or a single open gives one at most).
  virtual QStringList fileDialog(const FileDialogCall& call) = 0;
  // A colour dialog opened on `initial` (0x00BBGGRR); true with the colour
  // chosen in `chosen`, false when cancelled. Default: cancelled.
  virtual bool chooseColour(quint32 initial, quint32& chosen) {
    (void)initial;
    (void)chosen;
    return false;
  }
  // True when nobody can answer: boxes are answered at once (UnattendedInteraction).
  virtual bool unattended() const { return false; }
};

// The installed service (a scripted one until the program installs its own).
Interaction& interaction();
void setInteraction(std::shared_ptr<Interaction> service);

// The program's title, used as the caption of message boxes without one.
QString appTitle();
void setAppTitle(const QString& title);

Answer msgBox(const QString& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
              const QString& title = {}, int defaultButton = 1);
// A question whose Yes overwrites, clears or deletes data (Message::destroysData).
Answer askBeforeDestroying(const QString& text, Buttons buttons, Icon icon, const QString& title = {},
                           int defaultButton = 1);

// The standard error report: a warning box with place, number, line break and description.
void reportError(const QString& place, const rt::Error& error, Icon icon = Icon::Warning);

// Records every message and file dialog; answers from queues, else with the
// first button of the box, the default text, or a cancelled file dialog.
class ScriptedInteraction : public Interaction {
 public:
  Answer messageBox(const Message& message) override;
  QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
  // Recorded in `fileDialogs`; a save or an open is answered with the next
  // name of `fileNames`, a choice of several from `fileNameLists`, else with
  // the next name of `fileNames` alone; none queued: cancelled.
  QStringList fileDialog(const FileDialogCall& call) override;
  // Recorded in `colourDialogs`; answered from `colours` (none queued: cancelled).
  bool chooseColour(quint32 initial, quint32& chosen) override;

  void queueAnswer(Answer a) { answers.push_back(a); }
  void queueInput(const QString& text) { inputs.push_back(text); }
  void queueFileName(const QString& path) { fileNames.push_back(path); }
  void queueFileNames(const QStringList& paths) { fileNameLists.push_back(paths); }
  QStringList texts() const;
  void clear() { messages.clear(); }

  std::vector<Message> messages;
  std::deque<Answer> answers;
  std::deque<QString> inputs;
  std::vector<FileDialogCall> fileDialogs;
  std::deque<QString> fileNames;
  std::deque<QStringList> fileNameLists;
  std::vector<quint32> colourDialogs;  // the initial colour of each
  std::deque<quint32> colours;
};

// Installs a fresh scripted service and returns it (for tests).
std::shared_ptr<ScriptedInteraction> installScriptedInteraction();

// The service a person answers: message boxes, input boxes, file and colour
// dialogs as Qt dialogs.
std::shared_ptr<Interaction> newQtInteraction();

// The program's service when no person can answer (no display, and the
// command line gave directives): nothing is shown and nothing waits. Each
// box is written to the error stream as "vantrel: <title>: <text>" and
// answered with its default button, a question that would destroy data with
// No (kept as the refused question, for the job to fail with); an input box
// answers its default text, a file dialog is cancelled (and named, as the
// last text, for the job to fail with).
class UnattendedInteraction : public Interaction {
 public:
  Answer messageBox(const Message& message) override;
  QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
  QStringList fileDialog(const FileDialogCall& call) override;
  bool unattended() const override { return true; }

  // The text of the last box, and of the last question refused for its data
  // (cleared when taken).
  QString takeLastText();
  QString takeRefusedQuestion();
  // Something that needed a person was refused (a modal window without a
  // default button, closed): kept as the refused question.
  void refuse(const QString& text) { refused_ = text; }
  // The last standard error report ("place Error n", a line break, the
  // description) among the boxes (cleared when taken): a command that
  // reported one did not do its work.
  QString takeErrorReport();

 private:
  QString lastText_;
  QString refused_;
  QString errorReport_;
};

// The installed service as the unattended one; null when a person can answer.
UnattendedInteraction* unattendedInteraction();

// True when the program runs where nobody can answer a window: no display
// (neither DISPLAY nor WAYLAND_DISPLAY set) or Qt's offscreen platform.
bool withoutDisplay();

// One line on the error stream, "vantrel: " and the text with its line breaks as blanks.
void writeErrorLine(const QString& text);

}  // namespace ui
