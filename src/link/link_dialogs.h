// The small windows that keep the user informed while a link is made, changed
// or taken down: the connect progress window with Cancel (frmDirectConnect),
// the baud-rate change notice (frmBaudRateChange), the modem call progress
// window with Cancel (frmCallProgress) and the notice shown while the modem
// hangs up (frmWaitForModemDisconnect); and the LinkDialogs service that lets
// the link reach them.
//
// Each window is created when it is loaded and destroyed when it closes; code
// reaches it through loaded() (null when it is not loaded) or load() (loads it
// when needed), never through a pointer kept across a yield.
#pragma once

#include "app/timer.h"
#include "link/link_services.h"
#include "ui/form_registry.h"
#include "link/window_ids.h"

#include <QCloseEvent>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>

class QLabel;
class QPushButton;

// What each of these windows T is: destroyed when it closes, and known by its
// name T::kName from its creation until it closes or is destroyed.
template <class T>
class LinkWindow : public QWidget {
 public:
  ~LinkWindow() override { ui::markFormUnloaded(name(), this); }
  static T* loaded() { return ui::loadedFormAs<T>(name()); }
  // Loads the window when it is not loaded (its constructor registers it).
  static T& load() {
    if (T* f = loaded()) return *f;
    return *new T;
  }
  static QString name() { return QString::fromLatin1(T::kName); }

 protected:
  explicit LinkWindow(Qt::WindowFlags flags) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(name());
    setWindowFlags(flags);
    ui::markFormLoaded(name(), this);
  }
  void closeEvent(QCloseEvent* event) override {
    ui::markFormUnloaded(name(), this);
    event->accept();
  }
};

// The connect progress window. The device object writes labels 0, 3 and 4 and
// reads m_Cancel after each try; the exchange reads m_Cancel after every failed attempt.
class frmDirectConnect : public LinkWindow<frmDirectConnect> {
 public:
  static constexpr const char* kName = win::frmDirectConnect.c_str();
  frmDirectConnect();

  // 0 status ("Trying ..."), 1 "Comm Port :", 2 "Baud Rate :", 3 the port tried, 4 the baud rate tried.
  std::array<QLabel*, 5> Label{};
  QPushButton* cmdCancel = nullptr;
  // The user pressed Cancel.
  bool m_Cancel = false;
};

// The notice shown while the PC port changes its baud rate; it closes itself
// after 3 seconds of program time.
class frmBaudRateChange : public LinkWindow<frmBaudRateChange> {
 public:
  static constexpr const char* kName = win::frmBaudRateChange.c_str();
  static constexpr qint64 kShowMs = 3000;
  frmBaudRateChange();

  // Shows the notice modal for the two rates and returns when it has closed
  // itself. The window is gone afterwards.
  void ShowTheForm(qint32 OldBaudRate, qint32 NewBaudRate);

  // 0 the message, 1 "Please wait.".
  std::array<QLabel*, 2> Label{};
  app::Timer Timer1;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

// The modem call progress window. The communication form loads and shows it,
// writes labels 6 and 7 and unloads it.
class frmCallProgress : public LinkWindow<frmCallProgress> {
 public:
  static constexpr const char* kName = win::frmCallProgress.c_str();
  frmCallProgress();

  // 0 "Calling :", 1 "Using :", 2 "Attempt :", 3 the number dialled, 4 the
  // modem's name, 5 "1 of 1", 6 progress status, 7 call state, 8 empty.
  std::array<QLabel*, 9> Label{};
  QPushButton* cmdCancel = nullptr;
};

// The notice that asks the user to wait while the modem hangs up.
class frmWaitForModemDisconnect : public LinkWindow<frmWaitForModemDisconnect> {
 public:
  static constexpr const char* kName = win::frmWaitForModemDisconnect.c_str();
  frmWaitForModemDisconnect();

  QLabel* Picture1 = nullptr;
  QLabel* Label1 = nullptr;
};

// The LinkDialogs service of these windows, for the link; the program's
// composition installs it.
std::shared_ptr<LinkDialogs> windowLinkDialogs();
