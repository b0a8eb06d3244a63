// The communications monitor window, its pop-up menu commands and the
// rich-text export of its log.
#include "linkmonitor/frm_diagnostics.h"

#include <QDir>
#include "ui/rich_text_box.h"
#include "runtime/line_break.h"

#include "app/settings.h"
#include "runtime/error.h"
#include "ui/form_registry.h"
#include "ui/file_dialog_folder.h"
#include "ui/interaction.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace {

using rt::kCrLf;

QColor lineColour(int kind) {
  switch (kind) {
    case kDebugSent: return QColor(0, 0, 0);
    case kDebugReceived: return QColor(255, 0, 0);
    case kDebugText: return QColor(0, 0, 255);
    default: return QColor(0, 255, 255);  // flushed bytes, and any kind not known
  }
}

// Two upper-case hexadecimal digits and a blank for each byte.
QString hexLine(std::span<const std::uint8_t> bytes) { return commDebugHexLine(bytes); }

// The document keeps a line break as one paragraph separator; the user's text has CR LF.
QString withCrLf(QString text) { return text.replace(QChar::ParagraphSeparator, kCrLf); }

// Pops the monitor menu up on a right click on the text, and keeps the text
// box's own context menu away.
class RightClickFilter : public QObject {
 public:
  RightClickFilter(QObject* parent, std::function<void(const QPoint&)> onRightClick)
      : QObject(parent), onRightClick_(std::move(onRightClick)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ContextMenu) return QObject::eventFilter(watched, event);
    const auto* e = static_cast<QContextMenuEvent*>(event);
    if (e->reason() == QContextMenuEvent::Mouse) onRightClick_(e->globalPos());
    return true;
  }

 private:
  std::function<void(const QPoint&)> onRightClick_;
};

// What the link holds: it reaches the window only while the window is loaded.
class MonitorWindowLink : public CommMonitor {
 public:
  void UpdateDebug(int kind, std::span<const std::uint8_t> bytes, const QString& text) override {
    if (frmDiagnostics* f = frmDiagnostics::loaded()) f->UpdateDebug(kind, bytes, text);
  }
};

}  // namespace

std::shared_ptr<CommMonitor> monitorWindowLink() { return std::make_shared<MonitorWindowLink>(); }

frmDiagnostics::frmDiagnostics() {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QString::fromLatin1(kName));
  setWindowTitle(QStringLiteral("Communications Monitor"));

  // The text box fills the window's whole inner area, also when it is resized.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  RichTextBox = new QTextEdit(this);
  RichTextBox->setObjectName(QStringLiteral("RichTextBox"));
  RichTextBox->setReadOnly(true);
  // The log only grows and is trimmed: an undo history would keep every line.
  RichTextBox->setUndoRedoEnabled(false);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  RichTextBox->setFont(font);
  RichTextBox->document()->setDefaultFont(font);
  layout->addWidget(RichTextBox);

  mnuDebugComm_ = new QMenu(QStringLiteral("DebugComm"), this);
  mnuDebugComm[1] = mnuDebugComm_->addAction(QStringLiteral("&Copy"));
  mnuDebugComm[2] = mnuDebugComm_->addAction(QStringLiteral("Clear &All"));
  mnuDebugComm[3] = mnuDebugComm_->addAction(QStringLiteral("&Unselect"));
  mnuDebugComm[4] = mnuDebugComm_->addSeparator();
  mnuDebugComm[5] = mnuDebugComm_->addAction(QStringLiteral("&Export ..."));
  for (int i : {1, 2, 3, 5})
    QObject::connect(mnuDebugComm[i], &QAction::triggered, mnuDebugComm_, [i] { mnuDebugComm_Click(i); });

  RichTextBox->viewport()->installEventFilter(new RightClickFilter(this, [this](const QPoint& at) {
    enableDebugMenu();
    mnuDebugComm_->popup(at);
  }));

  ui::markFormLoaded(QString::fromLatin1(kName), this);
}

frmDiagnostics::~frmDiagnostics() {
  // Destroyed without being closed: it stops recording all the same.
  if (ui::loadedForm(QString::fromLatin1(kName)) == this) unload();
}

frmDiagnostics* frmDiagnostics::loaded() { return ui::loadedFormAs<frmDiagnostics>(QString::fromLatin1(kName)); }

void frmDiagnostics::closeEvent(QCloseEvent* event) {
  unload();
  event->accept();
}

void frmDiagnostics::unload() {
  app::linkState().setCommMonitorOpen(false);
  RichTextBox->clear();
  ui::markFormUnloaded(QString::fromLatin1(kName), this);
}

QString frmDiagnostics::Text() const {
  QString text = RichTextBox->document()->toRawText();
  return withCrLf(std::move(text));
}

qsizetype frmDiagnostics::TextLength() const {
  const QTextDocument* doc = RichTextBox->document();
  // characterCount() holds every block's separator, the last (implicit) one too;
  // each real separator is a CR LF pair in the user's text.
  return (doc->characterCount() - 1) + (doc->blockCount() - 1);
}

QString frmDiagnostics::SelText() const { return withCrLf(RichTextBox->textCursor().selectedText()); }

void frmDiagnostics::enableDebugMenu() {
  const bool hasText = !RichTextBox->document()->isEmpty();
  const bool hasSelection = hasText && RichTextBox->textCursor().hasSelection();
  mnuDebugComm[1]->setEnabled(hasSelection);
  mnuDebugComm[2]->setEnabled(hasText);
  mnuDebugComm[3]->setEnabled(hasSelection);
  mnuDebugComm[5]->setEnabled(hasText);
}

// Past the bound, removes the text from its beginning through the first line
// break whose carriage return is at or after character kTrimFrom, so only whole
// lines go; without such a line break nothing is removed.
void frmDiagnostics::trimLog() {
  if (TextLength() <= kMaxLogLength) return;
  QTextDocument* doc = RichTextBox->document();
  qsizetype lineStart = 0;  // position in the user's text (line breaks count two)
  for (QTextBlock block = doc->begin(); block.isValid() && block.next().isValid(); block = block.next()) {
    const qsizetype carriageReturn = lineStart + (block.length() - 1);  // 0-based
    if (carriageReturn >= kTrimFrom - 1) {
      QTextCursor c(doc);
      c.setPosition(0);
      c.setPosition(block.position() + block.length(), QTextCursor::KeepAnchor);
      c.removeSelectedText();
      return;
    }
    lineStart = carriageReturn + 2;
  }
}

void frmDiagnostics::noteInLog(const QString& text) {
  try {
    QTextCharFormat format;
    format.setForeground(lineColour(kDebugText));
    QTextCursor c(RichTextBox->document());
    c.movePosition(QTextCursor::End);
    c.insertText(text + kCrLf, format);
  } catch (...) {
    // Nothing more can be shown: the next line tries again.
  }
}

void frmDiagnostics::UpdateDebug(int kind, std::span<const std::uint8_t> bytes, const QString& text) {
  if (!gCommMonitorOpen()) return;
  try {
    trimLog();
    QTextCharFormat format;
    format.setForeground(lineColour(kind));
    // A byte line whose secret bytes are masked arrives already rendered, as text.
    const bool rendered = kind == kDebugText || (bytes.empty() && !text.isEmpty());
    const QString line = (rendered ? text : hexLine(bytes)) + kCrLf;
    QTextCursor c(RichTextBox->document());
    c.movePosition(QTextCursor::End);
    c.insertText(line, format);
    // The insertion point goes to the end, so the newest line is in view.
    RichTextBox->moveCursor(QTextCursor::End);
    RichTextBox->ensureCursorVisible();
    RichTextBox->viewport()->update();
  } catch (const rt::Error& e) {
    // The monitor says in its own log what it could not show, never in a
    // box per line while the exchange runs.
    noteInLog(rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(":UpdateDebug Error "), e));
  } catch (const std::bad_alloc&) {
    RichTextBox->clear();
    noteInLog(QStringLiteral("The monitor's log ran out of memory and was cleared; it goes on from here."));
  }
}

void openCommunicationsMonitor(QMdiArea* area) {
  frmDiagnostics* f = frmDiagnostics::loaded();
  const bool opening = !f;
  if (!f) f = new frmDiagnostics;
  // A new window opens wide enough for a frame of 24 bytes in hex on a line
  // and tall enough for a few exchanges, within the main window's area; one
  // already open keeps the size its user gave it.
  const QFontMetrics metrics(f->RichTextBox->font());
  QSize wanted(metrics.horizontalAdvance(QStringLiteral("00 ")) * 24 + 48, metrics.lineSpacing() * 18 + 48);
  QMdiSubWindow* sub = nullptr;
  if (area) {
    for (QMdiSubWindow* s : area->subWindowList())
      if (s->widget() == f) sub = s;
    if (!sub) {
      sub = area->addSubWindow(f);
      sub->resize(wanted.boundedTo(area->viewport()->size()));
    }
  } else if (opening) {
    f->resize(wanted);
  }
  f->show();
  if (sub) {
    sub->show();
    if (sub->isMinimized()) sub->showNormal();
    area->setActiveSubWindow(sub);
  } else {
    f->raise();
    f->activateWindow();
  }
  app::linkState().setCommMonitorOpen(true);
}

namespace {

void exportLog() {
  const QString folder = ui::fileDialogFolder(QStringLiteral("CONFIG"));
  const QString fileName = ui::interaction().saveFileName(QStringLiteral("Export Communication Monitor"), folder,
                                                          QStringLiteral("RTF Files (*.rtf)"),
                                                          QStringLiteral("VANTREL960Capture"), QStringLiteral("RTF"));
  if (fileName.isEmpty()) return;
  // The dialog let events run: the monitor may have gone meanwhile.
  const frmDiagnostics* f = frmDiagnostics::loaded();
  if (!f) return;
  const QByteArray rtf = communicationsLogAsRtf(*f);
  // Written whole or not at all: a temporary file renamed over the name chosen.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size() || !file.commit())
    throw rt::Error(75, QStringLiteral("The communications log could not be written to %1 (%2). Nothing was written: "
                                       "check the folder's rights and the free space on its disk, and try again.")
                            .arg(QDir::toNativeSeparators(fileName), file.errorString()));
}

}  // namespace

QByteArray communicationsLogAsRtf(const frmDiagnostics& monitor) {
  // The four line colours lead the colour table, in a fixed order.
  return ui::rtfFromDocument(*monitor.RichTextBox->document(), monitor.RichTextBox->font(),
                             {lineColour(kDebugSent), lineColour(kDebugReceived), lineColour(kDebugFlushed),
                              lineColour(kDebugText)});
}

void mnuDebugComm_Click(int index) {
  frmDiagnostics* f = frmDiagnostics::loaded();
  if (!f) return;
  try {
    switch (index) {
      case 1: {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(f->SelText());
        break;
      }
      case 2: f->RichTextBox->clear(); break;
      case 3: {
        QTextCursor c = f->RichTextBox->textCursor();
        c.clearSelection();
        f->RichTextBox->setTextCursor(c);
        break;
      }
      case 5: exportLog(); break;
      default: break;
    }
  } catch (const rt::Error& e) {
    // A log the disk would not take is said in words; any other failure is
    // a programming fault, in the handler's form (the number as a signed
    // number text: a blank in front of a non-negative one).
    const bool refusedFile = e.number() == 75;
    const QString number = (e.number() >= 0 ? QStringLiteral(" ") : QString()) + QString::number(e.number());
    ui::msgBox(refusedFile ? e.description()
                           : QStringLiteral("Error Number ") + number + QStringLiteral("\n  Generated by ") +
                                 ui::appTitle() + QStringLiteral("\n  Description: ") + e.description(),
               ui::Buttons::OK, refusedFile ? ui::Icon::Warning : ui::Icon::None);
  }
}
