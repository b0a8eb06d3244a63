// The flagship series' device information screen at work: the steps after a
// save (the warm start request, the reconnect, the station name in the tree
// window's caption), the reset buttons of the Internet and MPU Loading
// pages, the rules of its options, its key filters and its checks.
#include "forms/settings/frm_kiv_information_960.h"

#include "app/clock.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/form_ops.h"
#include "forms/settings/settings_actions.h"
#include "ui/interaction.h"

#include <QLabel>
#include <QLineEdit>
#include <cmath>

using settingsforms::numberIn;

namespace {

// The station name takes no character a file name could not hold.
bool refusedInStationName(QChar c) { return QStringLiteral("\\/:*?\"<>|").contains(c); }

// The boxes of counts take digits alone.
bool countBox(int index) {
  for (int b : {7, 9, 18, 20, 21, 38, 42, 73, 81})
    if (b == index) return true;
  return false;
}

void selectAll(ui::TextBox& box) {
  if (QLineEdit* line = box.lineEdit()) FormFuncs::SelectAllText(*line);
}

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

}  // namespace

// --- after a save -------------------------------------------------------------------

qint16 frmKIVInformation_960::currentLogicalMode() const {
  if (Frame(12).Visible()) {
    if (OptionButton(9).Value()) return 1;
    if (OptionButton(10).Value()) return 0;
  }
  return static_cast<qint16>(numberIn(TextBox(43).Text()));
}

void frmKIVInformation_960::setStatus(const QString& text, bool warning) {
  ui::Label& status = control<ui::Label>(QStringLiteral("lblStatus"), -1);
  status.setCaption(text);
  status.label()->setStyleSheet(warning ? QStringLiteral("background-color: #ffff00;") : QString());
}

QString frmKIVInformation_960::statusText() const {
  return control<ui::Label>(QStringLiteral("lblStatus"), -1).Caption();
}

void frmKIVInformation_960::ReconnectToKiv() {
  if (!isOnlineView()) return;
  const bool restart = currentLogicalMode() != mOldLogicalMode || numberIn(TextBox(81).Text()) != mOldVirtualDO;
  const bool changed = restart || numberIn(TextBox(21).Text()) != mOldLinearRuns ||
                       numberIn(TextBox(20).Text()) != mOldOrificeRuns ||
                       numberIn(TextBox(18).Text()) != mOldSamplers || numberIn(TextBox(7).Text()) != mOldPIDs ||
                       numberIn(TextBox(9).Text()) != mOldStations;
  if (restart) {
    setStatus(QStringLiteral("Waiting for Warm Start request to complete..."));
    RequestWarmStart();
    setStatus({});
  }
  if (!changed) return;
  setStatus({});
  if (!settingsforms::reconnect(parentView())) warn(QStringLiteral("Reconnect to device FAILED."));
  setStatus({});
  settingsforms::refreshMenus();
}

void frmKIVInformation_960::RequestWarmStart() {
  const qint16 result = settingsforms::writeRow(parentView(), 91, 1, 26, 1);
  FormFuncs::Delay(3000);
  if (result != 0) warn(QStringLiteral("Warm Start request FAILED."));
}

void frmKIVInformation_960::afterSaveStep(int button, bool saved) {
  // What follows a save waits for a save the device took: after a refused
  // write the device has neither the new counts nor the new name.
  if (saved && !lastSaveFailed()) {
    ReconnectToKiv();
    if (button >= 0 && mParentView) settingsforms::showStationName(*mParentView, TextBox(0).Text());
  }
  if (button != kButtonOK) StoreReadValues();
}

// --- the reset buttons ----------------------------------------------------------------

void frmKIVInformation_960::ownButtonClicked(int index) {
  // Resets act on the device: a read-only user may not.
  if (mReadOnly) return;
  switch (index) {
    case 9: ResetGarpInitTimer(); break;
    case 101:
    case 102: {
      const QString closed = index == 101 ? QStringLiteral("All KIV protocol TCP/IP connections will be closed.")
                                          : QStringLiteral("All Modbus TCP/IP connections will be closed.");
      if (ui::msgBox(closed, ui::Buttons::OKCancel, ui::Icon::Warning) == ui::Answer::OK) ResetTcpIpConnections(index);
      break;
    }
    default: break;
  }
}

void frmKIVInformation_960::resetButtonClick(int index) {
  if (busy() || mReadOnly) return;
  ui::FormRef<frmKIVInformation_960> self(this);
  setBusy(true);
  ResetLoadDiagnostic(index);
  if (!self) return;
  app::doEvents();
  if (self) setBusy(false);
}

bool frmKIVInformation_960::ResetTcpIpConnections(int index) {
  const qint16 parameter = index == 101 ? 7 : index == 102 ? 12 : -1;
  if (parameter < 0) return false;
  if (settingsforms::writeRow(parentView(), 137, 1, parameter, 1) == 0) {
    FormFuncs::Delay(1000);
    ui::msgBox(QStringLiteral("Reset TCP/IP connections SUCCESS."), ui::Buttons::OK, ui::Icon::Information);
    return true;
  }
  // Over TCP/IP the reset closes the PC's own connection before it answers.
  if (!settingsforms::linkIsTcp()) warn(QStringLiteral("Reset TCP/IP connections FAILED."));
  return false;
}

void frmKIVInformation_960::ResetLoadDiagnostic(int index) {
  qint16 parameter = 0;
  int value = 0;
  switch (index) {
    case 4: parameter = 72, value = 1; break;
    case 8: parameter = 72, value = 2; break;
    case 6: parameter = 80, value = 1; break;
    case 7: parameter = 80, value = 2; break;
    default: return;
  }
  settingsforms::writeRow(parentView(), 91, 1, parameter, value);
}

void frmKIVInformation_960::ResetGarpInitTimer() {
  settingsforms::writeRow(parentView(), 137, 1, 178, 1);
}

void frmKIVInformation_960::lockActionsWhenReadOnly() {
  if (!mReadOnly) return;
  for (int b : {9, 101, 102}) cmdButton(b).setEnabled(false);
  for (int b : {4, 6, 7, 8}) control<ui::CommandButton>(QStringLiteral("cmdReset"), b).setEnabled(false);
}

// --- options ------------------------------------------------------------------------

void frmKIVInformation_960::optionClicked(int index) {
  auto enableBox = [](ui::TextBox& box, bool enabled) {
    box.setEnabled(enabled);
    box.setBackColor(enabled ? ui::kColorWindow : ui::kColorButtonFace);
  };
  const bool selected = OptionButton(index).Value();
  switch (index) {
    case 5:
      if (selected) makeEditable(TextBox(38));
      break;
    case 6:
      if (selected) {
        makeDisplayOnly(TextBox(38));
        TextBox(38).setText(QStringLiteral("0"));
      }
      break;
    case 9:
    case 10:
      if (selected && mOldLogicalMode != -1) {
        const qint16 chosen = index == 9 ? 1 : 0;
        if (chosen == mOldLogicalMode) setStatus({});
        else setStatus(QStringLiteral("WARNING: Some configuration parameters might be lost."), true);
      }
      break;
    case 11:
    case 12:
      if (selected) enableBox(TextBox(82), index == 12);
      break;
    case 15:
    case 16:
      if (selected) {
        enableBox(TextBox(97), index == 15);
        enableBox(TextBox(98), index == 15);
        cmdButton(9).setEnabled(index == 15 && !mReadOnly);
      }
      break;
    default: break;
  }
}

// --- keys and checks ----------------------------------------------------------------

bool frmKIVInformation_960::filterKey(int index, int& keyAscii) {
  if (index == 0) {
    if (keyAscii > 0 && keyAscii < 0x10000 && refusedInStationName(QChar(keyAscii))) keyAscii = 0;
    return true;
  }
  if (countBox(index)) {
    if (keyAscii != 8 && (keyAscii < '0' || keyAscii > '9')) keyAscii = 0;
    return true;
  }
  return false;
}

void frmKIVInformation_960::keepOutOfPastes() {
  auto keepOut = [](ui::TextBox& box, auto refused) {
    QLineEdit* line = box.lineEdit();
    if (!line) return;
    QObject::connect(line, &QLineEdit::textEdited, line, [line, refused](const QString& text) {
      QString kept;
      int cursor = line->cursorPosition();
      for (int i = 0; i < text.size(); ++i) {
        if (refused(text[i])) {
          if (i < line->cursorPosition()) --cursor;
          continue;
        }
        kept += text[i];
      }
      if (kept == text) return;
      line->setText(kept);
      line->setCursorPosition(std::max(0, cursor));
    });
  };
  keepOut(TextBox(0), [](QChar c) { return refusedInStationName(c); });
  for (int b : {7, 9, 18, 20, 21, 38, 42, 73, 81}) keepOut(TextBox(b), [](QChar c) { return !c.isDigit(); });
}

bool frmKIVInformation_960::validateTextBox(ui::TextBox& box) {
  const int index = box.Index();
  const double x = FormFuncs::StringToDouble(box.Text());
  auto refuse = [&box](const QString& text) {
    warn(text);
    selectAll(box);
    return true;
  };
  auto range = [&](int low, int high) {
    if (x >= low && x <= high) return false;
    return refuse(QStringLiteral("Value must be between %1 and %2.").arg(low).arg(high));
  };
  switch (index) {
    case 7: return range(0, numberIn(TextBox(4).Text()));
    case 9: {
      const int runs = numberIn(TextBox(20).Text()) + numberIn(TextBox(21).Text());
      return range(runs > 0 ? 1 : 0, numberIn(TextBox(19).Text()));
    }
    case 18: return range(0, numberIn(TextBox(26).Text()));
    case 20:
    case 21: {
      const int total = numberIn(TextBox(21).Text()) + numberIn(TextBox(20).Text());
      if (numberIn(TextBox(9).Text()) == 0 && total > 0) TextBox(9).setText(QStringLiteral("1"));
      const int maximum = numberIn(TextBox(19).Text());
      if (total > maximum)
        return refuse(QStringLiteral("Total number of active Meter Runs can not exceed %1.").arg(maximum));
      return false;
    }
    case 37:
    case 38:
    case 42:
    case 73: return range(0, 255);
    case 81: return range(0, 24);
    case 83: {
      // A rollover text that is no number is not lower than anything.
      bool readIsNumber = false;
      const double old = mOldRollover.trimmed().toDouble(&readIsNumber);
      if (!readIsNumber || !(x < old) || mRolloverWarned) return false;
      mRolloverWarned = true;
      const ui::Answer a = ui::msgBox(QStringLiteral("A new rollover value less than the current can cause unexpected "
                                                     "results.\r\nAre you sure you want to proceed?"),
                                      ui::Buttons::OKCancel, ui::Icon::Question);
      if (a == ui::Answer::OK) return false;
      mRolloverWarned = false;
      box.setText(mOldRollover);
      selectAll(box);
      return true;
    }
    default: return PointForm::validateTextBox(box);
  }
}
