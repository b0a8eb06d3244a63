// The calibration notice shown before a sensor calibration.
#include "forms/calibration/frm_calibration_information.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "app/settings.h"
#include "ui/controls.h"
#include "forms/window_ids.h"
#include "runtime/line_break.h"

namespace {

// ShowTheForm reads this section and key and cmdOk_Click writes them, so a change to either has to
// reach both or a stored choice is no longer found.
const QString kSection = QStringLiteral("CalFormInfo");
const QString kKey = QStringLiteral("ShowState");
const QString kCheck = QStringLiteral("chkDoNotShowAgain");

}  // namespace

const QString frmCalibrationInformation::kHelpTopic = QStringLiteral("The_Configure_Menu/IO/MVS/MVS_Sensor_960_452.htm");

// A window still open is taken down with its owner, because its click handlers hold this object as
// a plain pointer.
frmCalibrationInformation::~frmCalibrationInformation() {
  if (ui::Form* f = form_.get()) f->Unload();
}

void frmCalibrationInformation::ShowTheForm() {
  // Only the exact text suppresses the notice: "true" does not.
  if (app::getSetting(kSection, kKey, QString()) == QLatin1String("True")) return;
  // An earlier showing is closed before form_ is pointed at the new window; afterwards nothing
  // here could reach the old one.
  if (ui::Form* open = form_.get()) open->Unload();
  // Cleared before the box exists, so that a tick left from an earlier showing cannot be saved by
  // an OK on this one.
  mDoNotShowAgain = false;
  auto* f = new ui::Form(QStringLiteral("frmCalibrationInformation"));
  // Set before the window is shown, since the click handlers reach it through form_.
  form_ = f;
  f->setCaption(QStringLiteral("Calibration Information"));
  ui::TextBox& text = f->addTextBox(QStringLiteral("Text1"), -1, {}, {}, true);
  const QStringList lines{QStringLiteral("Calibration for each sensor is different."),
                          QStringLiteral("Please see our calibration manual on Kesmaryn or click the link below "),
                          QStringLiteral("for information and help.")};
  text.setText(lines.join(rt::kCrLf));
  text.setLocked(true);
  text.setTabStop(false);
  text.setBackColor(ui::kColorButtonFace);
  // The three lines whole, without wrapping or scrolling.
  if (QPlainTextEdit* edit = text.plainTextEdit()) {
    edit->setFrameShape(QFrame::NoFrame);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetrics metrics(edit->font());
    // The widest line decides: lines of 200, 310 and 150 pixels give 310.
    int width = 0;
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    // Document margin and frame count on both sides, plus 4 spare pixels. With a document margin
    // of 4 and no frame that is 8 + 0 + 4 = 12.
    const int margins = 2 * static_cast<int>(edit->document()->documentMargin()) + 2 * edit->frameWidth() + 4;
    edit->setMinimumWidth(width + margins);
    // With a line spacing of 16 pixels and margins of 12, the three lines need 3 * 16 + 12 = 60.
    edit->setFixedHeight(static_cast<int>(lines.size()) * metrics.lineSpacing() + margins);
  }
  ui::Label& link = f->addLabel(QStringLiteral("lbInternetLink"), -1, QStringLiteral("Calibration Guide on Online Help"));
  link.label()->setStyleSheet(QStringLiteral("color: palette(link); text-decoration: underline;"));
  link.label()->setCursor(Qt::PointingHandCursor);
  link.label()->setToolTip(QStringLiteral("Opens the calibration guide of the help"));
  link.Click = [this] { lbInternetLink_Click(); };
  ui::CheckBox& check = f->addCheckBox(kCheck, -1, {}, QStringLiteral("Do not show again"));
  check.Click = [this] { chkDoNotShowAgain_Click(); };
  f->beginRow(true);
  ui::CommandButton& ok = f->addCommandButton(QStringLiteral("cmdOk"), -1, QStringLiteral("OK"));
  ok.setDefault(true);
  ok.Click = [this] { cmdOk_Click(); };
  f->end();
  f->Show(true);
}

void frmCalibrationInformation::chkDoNotShowAgain_Click() {
  ui::Form* f = form_.get();
  if (!f) return;
  // The choice is held in the member until OK; closing the window another way stores nothing here.
  mDoNotShowAgain = f->control<ui::CheckBox>(kCheck).Value() == 1;
}

void frmCalibrationInformation::cmdOk_Click() {
  // Both outcomes are written, so an OK without the tick stores "False". Saving comes before the
  // window goes.
  app::saveSetting(kSection, kKey, mDoNotShowAgain ? QStringLiteral("True") : QStringLiteral("False"));
  if (ui::Form* f = form_.get()) f->Unload();
}

void frmCalibrationInformation::lbInternetLink_Click() {
  // A guide that cannot be shown does nothing visible.
  programRegistry().showHelp(kHelpTopic);
}

void registerCalibrationInformation(WindowRegistry& registry) {
  registry.addWindow({win::frmCalibrationInformation, WindowKind::Modal, 0, -1, {},
                      std::make_shared<frmCalibrationInformation>()});
}

// Gives null when the window is not registered or its object is of another class, so callers have
// to test the result.
frmCalibrationInformation* calibrationInformationOf(const WindowRegistry& registry) {
  const WindowEntry* e = registry.window(win::frmCalibrationInformation);
  return e ? dynamic_cast<frmCalibrationInformation*>(e->instance.get()) : nullptr;
}
