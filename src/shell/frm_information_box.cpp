// The information notice of a topic and the "please wait" progress window.
#include "shell/frm_information_box.h"
#include "formkit/control_arrays.h"

#include <QPointer>
#include <QProgressBar>
#include <QThread>

#include "app/clock.h"
#include "app/settings.h"
#include "ui/interaction.h"

namespace {

struct Topic {
  qint16 number;
  const char* key;
  const char* caption;
  const char* text;
  int helpContext;
};

const Topic kTopics[] = {
    {28, "StationSetup", "Station Setup", "\r\n\r\n\r\n\t\tUPDATING: Calculated Values", 0},
    {77, "WirelessHart", "IEC62591 Information",
     "CAUTION: Disabling integrity alarms for supported transmitters my prevent you from monitoring and resolving "
     "critical situations. Disable integrity alarms only for unsupported transmitters which would otherwise generate "
     "not-a-number (NaN) warnings.",
     0},
    {78, "RtuNetwork", "RTU Network Information",
     "Warning: You must complete specific steps after a template download to ensure proper network functionality. "
     "Please see the online help topic on \"Downloading a Network Configuration Template\" for more information on "
     "this topic.",
     12001},
};

// The station setup waits this long after its notice for the device's calculated values.
constexpr qint64 kStationSetupWaitMs = 20000;
// The full bar stays this long when the progress window closes.
constexpr qint64 kFullBarHoldMs = 2000;

}  // namespace

frmInformationBox::frmInformationBox() : ui::Form(QString::fromLatin1(kName)) {
  setWindowFlags(Qt::Dialog);
  textBox_ = &addTextBox(controlarray::kTextBox, -1, {}, {}, true);
  textBox_->setLocked(true);
  // Wide enough for the longest notice's lines and the station notice's tabs.
  textBox_->setWidth(6500);
  checkBox_ = &addCheckBox(controlarray::kCheckBox, -1, {}, QStringLiteral("Do not show again"));
  button_ = &addCommandButton(controlarray::kCommandButton, -1, QStringLiteral("OK"));
  button_->setDefault(true);
  checkBox_->Click = [this] { CheckBox_Click(); };
  button_->Click = [this] { cmdButton_Click(); };
}

bool frmInformationBox::SetupTopic(qint16 topic) {
  for (const Topic& t : kTopics) {
    if (t.number != topic) continue;
    setCaption(QString::fromLatin1(t.caption));
    textBox_->setText(QString::fromLatin1(t.text));
    mHelpContextId = t.helpContext;
    mTopicKey = QString::fromLatin1(t.key);
    return true;
  }
  return false;
}

void frmInformationBox::CheckBox_Click() { mDoNotShow = checkBox_->Value() == 1; }

void frmInformationBox::cmdButton_Click() {
  app::saveSetting(QString::fromLatin1(kSection), mTopicKey,
                   mDoNotShow ? QStringLiteral("True") : QStringLiteral("False"));
  Unload();
}

void frmInformationBox::ShowTheForm(qint16& Form) {
  QPointer<frmInformationBox> box = new frmInformationBox;
  // A topic without a notice has no flag to read and nothing to show.
  if (!box->SetupTopic(Form)) {
    box->deleteLater();
    return;
  }
  if (app::getSetting(QString::fromLatin1(kSection), box->topicKey()) == QLatin1String("True")) {
    box->deleteLater();
    return;
  }
  box->Show(true);
  if (box && !box->isUnloaded()) box->Unload();
  if (Form == 28) app::delay(kStationSetupWaitMs);
}

frmMyMsgBox::frmMyMsgBox() : ui::Form(QString::fromLatin1(kName)) {
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
  label_ = &addLabel(controlarray::kLabel);
  bar_ = &addProgressBar(QStringLiteral("ProgressBar"));
  Timer1.setInterval(1000);
  Timer1.onTimeout = [this] { Timer1_Timer(); };
  Form_Load = [this] {
    setCaption(ui::appTitle());
    bar_->setValue(0);
    Timer1.start();
  };
  Form_Unload = [this](bool&) {
    Timer1.stop();
    bar_->setValue(bar_->Max());
    bar_->progressBar()->repaint();
    // The full bar is held without letting other events run.
    const qint64 start = app::msecs();
    while (app::msecs() - start < kFullBarHoldMs) {
      if (app::isFastForward())
        app::advance(100);
      else
        QThread::msleep(20);
    }
  };
}

void frmMyMsgBox::Timer1_Timer() {
  int next = bar_->Value() + 1;
  if (next > bar_->Max()) next = bar_->Max() / 2;
  bar_->setValue(next);
  bar_->progressBar()->repaint();
}
