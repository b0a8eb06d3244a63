// The link's small windows and the LinkDialogs service over them.
#include "link/link_dialogs.h"

#include "app/clock.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"
#include "link/link_services.h"
#include "ui/form_registry.h"
#include "ui/interaction.h"
#include "ui/window_ids.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>

namespace {

template <class T>
QString nameOf() {
  return QString::fromLatin1(T::kName);
}

template <class T>
T* loadedAs() {
  return ui::loadedFormAs<T>(nameOf<T>());
}

// Loads the window when it is not loaded (its constructor registers it).
template <class T>
T& loadAs() {
  if (T* f = loadedAs<T>()) return *f;
  return *new T;
}

// What every window does when it is created: it is destroyed when it closes
// and is known by its name while it is loaded.
void loadWindow(QWidget* form, const char* name, Qt::WindowFlags flags) {
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->setObjectName(QString::fromLatin1(name));
  form->setWindowFlags(flags);
  ui::markFormLoaded(QString::fromLatin1(name), form);
}

constexpr Qt::WindowFlags kOnTop = Qt::Dialog | Qt::WindowStaysOnTopHint;

}  // namespace

// --- frmDirectConnect -------------------------------------------------------

frmDirectConnect::frmDirectConnect() {
  loadWindow(this, kName, kOnTop);
  setWindowTitle(QStringLiteral("Direct Connect"));
  auto* grid = new QGridLayout(this);
  for (std::size_t i = 0; i < Label.size(); ++i) {
    Label[i] = new QLabel(this);
    Label[i]->setObjectName(QStringLiteral("Label_%1").arg(i));
  }
  Label[0]->setText(QStringLiteral("Trying ..."));
  Label[1]->setText(QStringLiteral("Comm Port :"));
  Label[2]->setText(QStringLiteral("Baud Rate :"));
  Label[3]->clear();
  Label[4]->clear();
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  grid->addWidget(Label[0], 0, 0, 1, 2);
  grid->addWidget(Label[1], 1, 0);
  grid->addWidget(Label[3], 1, 1);
  grid->addWidget(Label[2], 2, 0);
  grid->addWidget(Label[4], 2, 1);
  grid->addWidget(cmdCancel, 3, 0, 1, 2, Qt::AlignHCenter);
  // Cancel only raises the flag: the connect that reads it does the stopping.
  QObject::connect(cmdCancel, &QPushButton::clicked, this, [this] { m_Cancel = true; });
  m_Cancel = false;
}

frmDirectConnect::~frmDirectConnect() { ui::markFormUnloaded(nameOf<frmDirectConnect>(), this); }
frmDirectConnect* frmDirectConnect::loaded() { return loadedAs<frmDirectConnect>(); }
frmDirectConnect& frmDirectConnect::load() { return loadAs<frmDirectConnect>(); }

void frmDirectConnect::closeEvent(QCloseEvent* event) {
  ui::markFormUnloaded(nameOf<frmDirectConnect>(), this);
  event->accept();
}

// --- frmBaudRateChange ------------------------------------------------------

frmBaudRateChange::frmBaudRateChange() {
  // No buttons: the notice goes when its timer closes it.
  loadWindow(this, kName, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Baud Rate Change"));
  auto* layout = new QVBoxLayout(this);
  Label[0] = new QLabel(this);
  Label[0]->setObjectName(QStringLiteral("Label_0"));
  Label[1] = new QLabel(QStringLiteral("Please wait."), this);
  Label[1]->setObjectName(QStringLiteral("Label_1"));
  layout->addWidget(Label[0]);
  layout->addWidget(Label[1], 0, Qt::AlignHCenter);
  Timer1.onTimeout = [this] {
    Timer1.stop();
    close();
  };
}

frmBaudRateChange::~frmBaudRateChange() { ui::markFormUnloaded(nameOf<frmBaudRateChange>(), this); }
frmBaudRateChange* frmBaudRateChange::loaded() { return loadedAs<frmBaudRateChange>(); }
frmBaudRateChange& frmBaudRateChange::load() { return loadAs<frmBaudRateChange>(); }

void frmBaudRateChange::closeEvent(QCloseEvent* event) {
  Timer1.stop();
  ui::markFormUnloaded(nameOf<frmBaudRateChange>(), this);
  event->accept();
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
  while (self && ui::loadedForm(nameOf<frmBaudRateChange>()) == self.data()) app::waitForEvents(-1);
}

// --- frmCallProgress --------------------------------------------------------

frmCallProgress::frmCallProgress() {
  loadWindow(this, kName, kOnTop);
  setWindowTitle(QStringLiteral("Call Progress"));
  auto* grid = new QGridLayout(this);
  for (std::size_t i = 0; i < Label.size(); ++i) {
    Label[i] = new QLabel(this);
    Label[i]->setObjectName(QStringLiteral("Label_%1").arg(i));
  }
  Label[0]->setText(QStringLiteral("Calling :"));
  Label[1]->setText(QStringLiteral("Using :"));
  Label[2]->setText(QStringLiteral("Attempt :"));
  Label[3]->setText(gComm().PhoneNumber());
  Label[4]->setText(gComm().ModemName());
  // One call is made, whatever the link's retries.
  Label[5]->setText(QStringLiteral("1 of 1"));
  Label[6]->clear();
  Label[7]->clear();
  Label[8]->clear();
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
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

frmCallProgress::~frmCallProgress() { ui::markFormUnloaded(nameOf<frmCallProgress>(), this); }
frmCallProgress* frmCallProgress::loaded() { return loadedAs<frmCallProgress>(); }
frmCallProgress& frmCallProgress::load() { return loadAs<frmCallProgress>(); }

void frmCallProgress::closeEvent(QCloseEvent* event) {
  ui::markFormUnloaded(nameOf<frmCallProgress>(), this);
  event->accept();
}

// --- frmWaitForModemDisconnect ----------------------------------------------

frmWaitForModemDisconnect::frmWaitForModemDisconnect() {
  loadWindow(this, kName, kOnTop);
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

frmWaitForModemDisconnect::~frmWaitForModemDisconnect() {
  ui::markFormUnloaded(nameOf<frmWaitForModemDisconnect>(), this);
}
frmWaitForModemDisconnect* frmWaitForModemDisconnect::loaded() { return loadedAs<frmWaitForModemDisconnect>(); }
frmWaitForModemDisconnect& frmWaitForModemDisconnect::load() { return loadAs<frmWaitForModemDisconnect>(); }

void frmWaitForModemDisconnect::closeEvent(QCloseEvent* event) {
  ui::markFormUnloaded(nameOf<frmWaitForModemDisconnect>(), this);
  event->accept();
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
    if (!ui::isFormLoaded(nameOf<frmDirectConnect>())) return false;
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
  void unloadCallProgress() override { ui::unloadForm(nameOf<frmCallProgress>()); }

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
  void unloadModemDisconnectNotice() override { ui::unloadForm(nameOf<frmWaitForModemDisconnect>()); }
};

}  // namespace

std::shared_ptr<LinkDialogs> windowLinkDialogs() { return std::make_shared<WindowLinkDialogs>(); }
