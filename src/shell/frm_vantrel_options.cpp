// The program options dialog.
#include "shell/frm_vantrel_options.h"
#include "formkit/control_arrays.h"

#include <QLocale>

#include "app/settings.h"
#include "dictionary/options.h"
#include "shell/program_globals.h"
#include "ui/interaction.h"

namespace {

const QString kOptions = QStringLiteral("Options");

// Settings hold truth values as these fixed English words, whatever the user's language.
QString truthText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// The typed number of seconds in the user's notation (or the C notation); false when it is no number.
bool secondsOf(const QString& text, double& seconds) {
  // The user's notation is tried first and wins where both could read the text: where a point
  // groups thousands, "1.500" is 1500, not 1.5. The C notation only catches what the first reading
  // refuses.
  bool ok = false;
  seconds = QLocale().toDouble(text.trimmed(), &ok);
  if (!ok) seconds = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok;
}

}  // namespace

frmVantrelOptions::frmVantrelOptions() : ui::Form(QString::fromLatin1(kName)) {
  setWindowFlags(Qt::Dialog);
  setCaption(QStringLiteral("Options"));
  beginFrame(controlarray::kFrame, 0, QStringLiteral("Display TLP"));
  options_[0] = &addOptionButton(controlarray::kOptionButton, 0, {}, QStringLiteral("As &Text (e.g.: AIN 6-1, EU)"));
  options_[1] = &addOptionButton(controlarray::kOptionButton, 1, {}, QStringLiteral("As &Number (e.g.: 103, 96, 21)"));
  end();
  beginFrame(controlarray::kFrame, 1, QStringLiteral("&Auto Scan Interval"));
  // The row lies inside the frame, so two end() calls follow: the first closes the row, the second
  // the frame.
  beginRow();
  interval_ = &addTextBox(controlarray::kTextBox, 0);
  addLabel(controlarray::kLabel, 0, QStringLiteral("Seconds"));
  end();
  end();
  beginFrame(controlarray::kFrame, 2, QStringLiteral("TLP Selection"));
  checks_[0] = &addCheckBox(controlarray::kCheckBox, 0, {}, QStringLiteral("Show All Point Types and Parameters"));
  end();
  beginFrame(controlarray::kFrame, 3, QStringLiteral("TLP ToolTip Popup"));
  checks_[1] = &addCheckBox(controlarray::kCheckBox, 1, {},
                            QStringLiteral("Show source (TLP) of data when the cursor hovers over an object on a display."));
  end();
  beginFrame(controlarray::kFrame, 4, QStringLiteral("Warning pop-up messages"));
  buttons_[2] = &addCommandButton(controlarray::kCommandButton, 2, QStringLiteral("Restore hidden messages"));
  end();
  beginRow(true);
  buttons_[0] = &addCommandButton(controlarray::kCommandButton, 0, QStringLiteral("    OK"));
  buttons_[1] = &addCommandButton(controlarray::kCommandButton, 1, QStringLiteral("    Cancel"));
  end();
  buttons_[0]->setDefault(true);
  buttons_[1]->setCancel(true);
  // The index is captured by value because the handlers outlive the loop. All three buttons must
  // exist by now, and their indexes are the cases of cmdButton_Click.
  for (int i = 0; i < 3; ++i) buttons_[i]->Click = [this, i] { cmdButton_Click(i); };
}

void frmVantrelOptions::fillFromOptions() {
  // Any value other than 1 or 2 selects neither button here.
  if (gDisplayTLP() == 1) options_[0]->setValue(true);
  if (gDisplayTLP() == 2) options_[1]->setValue(true);
  // The option is kept in milliseconds and shown in seconds: 2500 appears as 2.500 where the point
  // is the decimal sign. Three decimals show whole milliseconds, and secondsOf reads the same
  // notation back.
  interval_->setText(QLocale().toString(static_cast<double>(gAutoUpdateInterval()) / 1000.0, 'f', 3));
  checks_[0]->setValue(gShowAllOption() ? 1 : 0);
  checks_[1]->setValue(gShowTlpToolTip() ? 1 : 0);
  // Read-only: the values cannot be changed; the buttons stay usable.
  for (ui::Control* c : std::initializer_list<ui::Control*>{options_[0], options_[1], interval_, checks_[0], checks_[1]})
    c->setEnabled(!mReadOnly);
}

// Refilling at each showing drops edits left in the controls. Set mReadOnly before this call,
// since the filling is what applies it.
void frmVantrelOptions::ShowTheForm() {
  fillFromOptions();
  Show(true);
}

// OK checks the interval, then stores the options and closes; Cancel closes without storing. The
// restore button leaves these options alone and also closes, so edits not confirmed with OK are
// lost.
void frmVantrelOptions::cmdButton_Click(int Index) {
  switch (Index) {
    case 0: {
      // An interval the scan timers cannot run with is refused before anything is stored.
      double seconds = 0;
      // Text that is no number becomes 0, which lies below the minimum and so gets the same
      // message as a number out of range.
      if (!secondsOf(interval_->Text(), seconds)) seconds = 0;
      // The negated form also refuses NaN, for which both comparisons are false.
      if (!(seconds >= kMinIntervalSeconds && seconds <= kMaxIntervalSeconds)) {
        ui::msgBox(QStringLiteral("The Auto Scan Interval must be from %1 to %2 seconds.")
                       .arg(QLocale().toString(kMinIntervalSeconds, 'f', 3))
                       .arg(QLocale().toString(kMaxIntervalSeconds, 'f', 0)),
                   ui::Buttons::OK, ui::Icon::Warning);
        // The dialog stays open with the typed text, so the user can correct it.
        return;
      }
      // With neither button selected the option keeps its value, and that value is saved again.
      if (options_[0]->Value()) app::options().setDisplayTlp(1);
      else if (options_[1]->Value()) app::options().setDisplayTlp(2);
      // Each option is set before it is saved, because the saved text is read back from the
      // option; in the other order the old value would be written.
      app::saveSetting(kOptions, QStringLiteral("DisplayTLP"), QString::number(gDisplayTLP()));
      // Seconds go back to milliseconds: 2.5 is stored as 2500.
      app::options().setAutoUpdateInterval(static_cast<float>(seconds * 1000.0));
      app::saveSetting(kOptions, QStringLiteral("AutoUpdateInterval"), QString::number(static_cast<double>(gAutoUpdateInterval())));
      app::options().setShowAllOption(checks_[0]->Value() != 0);
      app::saveSetting(kOptions, QStringLiteral("ShowAllOption"), truthText(gShowAllOption()));
      app::options().setShowTlpToolTip(checks_[1]->Value() != 0);
      app::saveSetting(kOptions, QStringLiteral("ShowTlpToolTip"), truthText(gShowTlpToolTip()));
      Unload();
      break;
    }
    case 1: Unload(); break;
    case 2:
      // These settings are written at once, without waiting for OK.
      app::saveSetting(QStringLiteral("CalFormInfo"), QStringLiteral("ShowState"), QStringLiteral("False"));
      app::saveSetting(QStringLiteral("DisplayInformation"), QStringLiteral("WirelessHart"), QStringLiteral("False"));
      app::saveSetting(QStringLiteral("DisplayInformation"), QStringLiteral("RtuNetwork"), QStringLiteral("False"));
      ui::msgBox(QStringLiteral("VANTREL 960 defaults have been restored"), ui::Buttons::OK, ui::Icon::None,
                 QStringLiteral("VANTREL 960"));
      Unload();
      break;
    default: break;
  }
}
