// The shared part of the firmware update forms: their file boxes, options,
// status rows, the configuration file's check and its save and restore steps.
#include "firmware/update_form.h"

#include <QFont>
#include <array>
#include <functional>

#include "db/connection.h"
#include "db/statement.h"
#include "firmware/firmware_file_choice.h"
#include "firmware/form_commands.h"
#include "firmware/status_colours.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "transfer/download_configuration.h"
#include "transfer/save_configuration.h"
#include "views/config_file_tables.h"
#include "views/views.h"

namespace firmware {

namespace {

using rt::kCrLf;
// The configuration file's device type (byte 24 of its configuration reply).
constexpr int kConfigTypeByte = 24;

QString invalidConfigMessage(const QString& file) { return file + kCrLf + QStringLiteral(" is not a valid configuration file."); }

}  // namespace

const ConfigStepTexts& standardConfigTexts() {
  static const ConfigStepTexts texts{
      QStringLiteral("Please select a Configuration file."),
      QStringLiteral("Configuration file is not valid for this device."),
      QStringLiteral("Saving device configuration..."),
      QStringLiteral("Save device configuration CANCELLED."),
      QStringLiteral("Save device configuration FAILED."),
      QStringLiteral("Save device configuration COMPLETED."),
      QStringLiteral("Restoring device configuration..."),
      QStringLiteral("Restore device configuration CANCELLED."),
      QStringLiteral("Restore device configuration FAILED."),
      QStringLiteral("Restore device configuration COMPLETED."),
  };
  return texts;
}

UpdateForm::UpdateForm(const QString& name) : ui::Form(name) { setCaption(QStringLiteral("Update Firmware")); }

void UpdateForm::warn(const QString& text, const QString& title) {
  ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning, title);
}

QString UpdateForm::colourStyle(const QColor& c) {
  return c.isValid() ? QStringLiteral("background-color: %1;").arg(c.name()) : QString();
}

void UpdateForm::setStatus(const QString& text, const QColor& colour) {
  lblStatus().setCaption(text);
  lblStatus().label()->setAutoFillBackground(colour.isValid());
  lblStatus().label()->setStyleSheet(colourStyle(colour));
}

void UpdateForm::formQueryUnload(bool& cancel, int mode) {
  ui::Form::formQueryUnload(cancel, mode);
  if (updateBusy()) cancel = true;
}

void UpdateForm::formUnload(bool& cancel) {
  if (updateBusy()) {
    cancel = true;
    return;
  }
  unloading();
  mParentView.reset();
}

// --- building ------------------------------------------------------------------------------

void UpdateForm::addConfigFrame(int frame, const QString& boxLabel, int boxWidth, bool ticked) {
  const QString& check = controlarray::kCheckBox;
  beginFrame(QStringLiteral("Frame"), frame, QStringLiteral("Device Configuration"));
  ui::CheckBox& save = addCheckBox(check, kSaveBox, {}, QStringLiteral("S&ave Device Configuration Before Firmware Update"));
  ui::CheckBox& restore =
      addCheckBox(check, kRestoreBox, {}, QStringLiteral("&Restore Device Configuration After Firmware Update"));
  if (ticked) {
    save.setValue(1);
    restore.setValue(1);
  }
  beginRow();
  addTextBox(controlarray::kTextBox, kConfigBox, {}, boxLabel).widget()->setMinimumWidth(boxWidth);
  addCommandButton(controlarray::kCommandButton, kConfigBox, QStringLiteral("&Browse..."));
  end();
  end();
}

void UpdateForm::addImageRow(const QString& boxLabel, int boxWidth) {
  beginRow();
  addTextBox(controlarray::kTextBox, kImageBox, {}, boxLabel).widget()->setMinimumWidth(boxWidth);
  addCommandButton(controlarray::kCommandButton, kImageBox, QStringLiteral("Br&owse..."));
  end();
}

ui::TextBox& UpdateForm::addInfoBox(int index, int minHeight, const QString& fontFamily) {
  ui::TextBox& info = addTextBox(QStringLiteral("txtInfo"), index, {}, {}, true);
  info.setLocked(true);
  info.widget()->setMinimumHeight(minHeight);
  QFont fixed(fontFamily);
  fixed.setStyleHint(QFont::TypeWriter);
  info.widget()->setFont(fixed);
  return info;
}

void UpdateForm::beginStatusRow(int labelIndex, int statusWidth) {
  beginRow();
  addLabel(controlarray::kLabel, labelIndex, QStringLiteral("Status :"));
  addLabel(QStringLiteral("lblStatus")).widget()->setMinimumWidth(statusWidth);
}

void UpdateForm::addProgressAndButtons(int barWidth) {
  addProgressBar(QStringLiteral("ProgressBar")).widget()->setMinimumWidth(barWidth);
  beginRow(true);
  addCommandButton(QStringLiteral("cmdStart"), -1, QStringLiteral("&Start"));
  addCommandButton(QStringLiteral("cmdCancel"), -1, QStringLiteral("&Close"));
  end();
}

// --- the file choices ----------------------------------------------------------------------

int UpdateForm::GetConfigOption() const { return configOptionOf(CheckBox(kSaveBox), CheckBox(kRestoreBox)); }

void UpdateForm::setConfigBoxLocked(bool locked) { lockConfigBox(TextBox(kConfigBox), cmdButton(kConfigBox), locked); }

void UpdateForm::CheckBox_Click() {
  configOptionClicked(TextBox(kConfigBox), cmdButton(kConfigBox), GetConfigOption(), lastConfigOption_);
}

QString UpdateForm::chooseFileFor(int box, const QString& imageFilter) {
  const int option = GetConfigOption();
  const bool config = box == kConfigBox;
  if (config && option == 0) return {};
  return config ? chooseConfigFile(TextBox(box), option != 1) : chooseImageFile(TextBox(box), imageFilter);
}

bool UpdateForm::configFileAccepted(const QString& file, const ConfigStepTexts& texts, bool headerNamesType) {
  const int option = GetConfigOption();
  if (option == 0) return true;
  if (file.isEmpty()) {
    warn(texts.select);
    TextBox(kConfigBox).SetFocus();
    return false;
  }
  if (option != 1) {
    if (configFileWritable(file)) return true;
    warn(invalidConfigMessage(file));
    return false;
  }
  try {
    // A file from outside: opened read-only and defensively.
    db::Connection cn(file, db::OpenMode::ReadOnly, {.fromOutside = true});
    QByteArray config, position;
    if (!ConfigFileTables(cn).firstConfig(config, position) || config.size() < kConfigTypeByte + 1) {
      warn(invalidConfigMessage(file));
      return false;
    }
    int fileType = static_cast<quint8>(config[kConfigTypeByte]);
    // A file made by a configuration of type 4 may name its own type in the header.
    if (headerNamesType && fileType == 4) {
      db::Statement h(cn, QStringLiteral("SELECT KivType FROM tKivHeader ORDER BY rowid LIMIT 1"));
      fileType = h.step() ? h.column(0).toInt() : -1;
    }
    if (fileType == mParentView->KivType()) return true;
    warn(texts.otherDevice);
    return false;
  } catch (const rt::Error&) {
    warn(invalidConfigMessage(file));
    return false;
  }
}

// --- the run ---------------------------------------------------------------------------------

bool UpdateForm::refusedReadOnly() {
  if (!mReadOnly) return false;
  warn(QStringLiteral("You do not have the access needed to update the firmware of this device."));
  return true;
}

int UpdateForm::saveConfigStep(const QString& file, const ConfigStepTexts& texts) {
  return transferStep(texts.saving, [&] { return saveConfigurationFile(mParentView, file, SaveCaller::FirmwareUpdate); },
                      {texts.saveCompleted, texts.saveCancelled, texts.saveFailed});
}

int UpdateForm::restoreConfigStep(const QString& file, const ConfigStepTexts& texts) {
  return transferStep(texts.restoring,
                      [&] { return downloadConfigurationFile(mParentView, file, DownloadCaller::FirmwareUpdate); },
                      {texts.restoreCompleted, texts.restoreCancelled, texts.restoreFailed});
}

int UpdateForm::transferStep(const QString& doing, const std::function<int()>& transfer,
                             const std::array<QString, 3>& outcomes) {
  ui::FormRef<UpdateForm> self(this);
  setStatus(doing, QColor());
  const int outcome = transfer();
  if (!self) return outcome;
  // Completed, cancelled (on yellow) or failed (on red).
  if (outcome == 1) setStatus(outcomes[1], firmware::kYellow);
  else if (outcome == 2) setStatus(outcomes[2], firmware::kRed);
  else setStatus(outcomes[0], QColor());
  return outcome;
}

UpdateHost UpdateForm::makeHost() {
  ui::FormRef<UpdateForm> self(this);
  UpdateHost host;
  host.view = mParentView;
  host.status = [self](const QString& text, const QColor& colour) {
    if (self) self->setStatus(text, colour);
  };
  host.statusText = [self] { return self ? self->lblStatus().Caption() : QString(); };
  bindFormProgress(host, *this, mCancelRequested);
  host.warn = [](const QString& text) { warn(text); };
  return host;
}

void UpdateForm::reportRunError(const QString& place, const rt::Error& e, ui::Icon icon) {
  ui::msgBox(Name() + QLatin1Char(':') + place + QStringLiteral(" Error ") + QString::number(e.number()) + kCrLf +
                 e.description(),
             ui::Buttons::OK, icon);
}

}  // namespace firmware
