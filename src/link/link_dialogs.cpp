// The link's small windows and the LinkDialogs service over them.
#include "link/link_dialogs.h"

#include "app/clock.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"
#include "link/link_services.h"
#include "ui/form_registry.h"
#include "ui/interaction.h"
#include "ui/title_width.h"
#include "link/window_ids.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <initializer_list>
#include <memory>

namespace {

constexpr Qt::WindowFlags kOnTop = Qt::Dialog | Qt::WindowStaysOnTopHint;

// The window's labels Label_0, Label_1 ..., the first of them with `texts`.
template <std::size_t N>
void makeLabels(QWidget* form, std::array<QLabel*, N>& labels, std::initializer_list<QString> texts) {
  for (std::size_t i = 0; i < N; ++i) {
    labels[i] = new QLabel(form);
    labels[i]->setObjectName(QStringLiteral("Label_%1").arg(i));
    if (i < texts.size()) labels[i]->setText(texts.begin()[i]);
  }
}

QPushButton* makeCancelButton(QWidget* form) {
  auto* button = new QPushButton(QStringLiteral("Cancel"), form);
  button->setObjectName(QStringLiteral("cmdCancel"));
  return button;
}

}  // namespace

// --- frmDirectConnect -------------------------------------------------------

frmDirectConnect::frmDirectConnect() : LinkWindow(kOnTop) {
  setWindowTitle(QStringLiteral("Direct Connect"));
  auto* grid = new QGridLayout(this);
  makeLabels(this, Label, {QStringLiteral("Trying ..."), QStringLiteral("Comm Port :"), QStringLiteral("Baud Rate :")});
  cmdCancel = makeCancelButton(this);
  grid->addWidget(Label[0], 0, 0, 1, 2);
  grid->addWidget(Label[1], 1, 0);
  grid->addWidget(Label[3], 1, 1);
  grid->addWidget(Label[2], 2, 0);
  grid->addWidget(Label[4], 2, 1);
  grid->addWidget(cmdCancel, 3, 0, 1, 2, Qt::AlignHCenter);
  // Cancel only raises the flag: the connect that reads it does the stopping.
  QObject::connect(cmdCancel, &QPushButton::clicked, this, [this] { m_Cancel = true; });
  m_Cancel = false;
  // The few short labels would make the window too narrow for its title.
  setMinimumWidth(ui::titleLeastWidth(*this));
}

// --- frmBaudRateChange ------------------------------------------------------

// No buttons: the notice goes when its timer closes it.
frmBaudRateChange::frmBaudRateChange() : LinkWindow(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(QStringLiteral("Baud Rate Change"));
  auto* layout = new QVBoxLayout(this);
  makeLabels(this, Label, {QString(), QStringLiteral("Please wait.")});
  layout->addWidget(Label[0]);
  layout->addWidget(Label[1], 0, Qt::AlignHCenter);
  Timer1.onTimeout = [this] {
    Timer1.stop();
    close();
  };
}

void frmBaudRateChange::closeEvent(QCloseEvent* event) {
  Timer1.stop();
  LinkWindow::closeEvent(event);
}

void frmBaudRateChange::ShowTheForm(qint32 OldBaudRate, qint32 NewBaudRate) {
  Label[0]->setText(QStringLiteral("Changing PC Comm Port baud rate from ") + QString::number(OldBaudRate) +
                    QStringLiteral(" to ") + QString::number(NewBaudRate) + QStringLiteral("."));
  // As wide as the message plus its margin on either side.
  setFixedWidth(Label[0]->sizeHint().width() + 2 * layout()->contentsMargins().left());
  Timer1.stop();
  Timer1.setInterval(kShowMs);
  Timer1.start();
  setWindowModality(Qt::ApplicationModal);
  show();
  // The modal show: yield until the timer has closed the window. The window
  // is destroyed after it closes, so only the guarded pointer is read here.
  QPointer<frmBaudRateChange> self(this);
  while (self && ui::loadedForm(name()) == self.data()) app::waitForEvents(-1);
}

// --- frmCallProgress --------------------------------------------------------

frmCallProgress::frmCallProgress() : LinkWindow(kOnTop) {
  setWindowTitle(QStringLiteral("Call Progress"));
  auto* grid = new QGridLayout(this);
  // One call is made, whatever the link's retries: "1 of 1".
  makeLabels(this, Label,
             {QStringLiteral("Calling :"), QStringLiteral("Using :"), QStringLiteral("Attempt :"),
              gComm().PhoneNumber(), gComm().ModemName(), QStringLiteral("1 of 1")});
  cmdCancel = makeCancelButton(this);
  for (int row = 0; row < 3; ++row) {
    grid->addWidget(Label[row], row, 0);
    grid->addWidget(Label[row + 3], row, 1);
  }
  for (int row = 3; row < 6; ++row) grid->addWidget(Label[row + 3], row, 0, 1, 2);
  grid->addWidget(cmdCancel, 6, 0, 1, 2, Qt::AlignHCenter);
  QObject::connect(cmdCancel, &QPushButton::clicked, this, [] {
    if (isCommFormLoaded()) commForm().CancelTheCall();
  });
}

// --- frmWaitForModemDisconnect ----------------------------------------------

frmWaitForModemDisconnect::frmWaitForModemDisconnect() : LinkWindow(kOnTop) {
  setWindowTitle(ui::appTitle());
  auto* layout = new QGridLayout(this);
  Picture1 = new QLabel(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  Label1 = new QLabel(QStringLiteral("Wait for Modem to disconnect."), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(Picture1, 0, 0);
  layout->addWidget(Label1, 0, 1);
}

// --- the service the link calls ---------------------------------------------

namespace {

constexpr const char* kEntryEditorName = win::frmKivDirectoryCommSetup.c_str();

void showOnTop(QWidget& form) {
  form.show();
  form.raise();
}

class WindowLinkDialogs : public LinkDialogs {
 public:
  bool connectProgressCancelled() override {
    if (!ui::isFormLoaded(frmDirectConnect::name())) return false;
    const frmDirectConnect* f = frmDirectConnect::loaded();
    return f && f->m_Cancel;
  }

  void showCallProgress() override { showOnTop(frmCallProgress::load()); }
  void setCallProgressStatus(const QString& text) override {
    if (frmCallProgress* f = frmCallProgress::loaded()) f->Label[6]->setText(text);
  }
  void setCallState(const QString& text) override {
    if (frmCallProgress* f = frmCallProgress::loaded()) f->Label[7]->setText(text);
  }
  void unloadCallProgress() override { ui::unloadForm(frmCallProgress::name()); }

  // The directory entry editor lies above the link: it is reached by its name.
  bool entryEditorLoaded() override { return ui::isFormLoaded(QString::fromLatin1(kEntryEditorName)); }
  void hideEntryEditor() override {
    if (QWidget* f = ui::loadedForm(QString::fromLatin1(kEntryEditorName))) f->hide();
  }
  void showEntryEditorOnTop() override {
    if (QWidget* f = ui::loadedForm(QString::fromLatin1(kEntryEditorName))) {
      // Shown again not modally, above the other windows, where it was.
      f->setWindowModality(Qt::NonModal);
      f->setWindowFlag(Qt::WindowStaysOnTopHint, true);
      showOnTop(*f);
    }
  }
  void unloadEntryEditor() override { ui::unloadForm(QString::fromLatin1(kEntryEditorName)); }

  void showModemDisconnectNotice() override { showOnTop(frmWaitForModemDisconnect::load()); }
  void unloadModemDisconnectNotice() override { ui::unloadForm(frmWaitForModemDisconnect::name()); }
};

}  // namespace

std::shared_ptr<LinkDialogs> windowLinkDialogs() { return std::make_shared<WindowLinkDialogs>(); }
