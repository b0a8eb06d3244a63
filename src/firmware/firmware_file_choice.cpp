// The firmware forms' file choices.
#include "firmware/firmware_file_choice.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include "app/settings.h"
#include "ui/controls.h"
#include "ui/file_dialog_folder.h"
#include "ui/interaction.h"

namespace firmware {

namespace {

const QString kConfigKey = QStringLiteral("ConfigurationFile");
const QString kImageKey = QStringLiteral("FirmwareUpdate");

// The folder and file name a dialog starts with: the box's, else the setting's folder.
void startingPoint(const ui::TextBox& box, const QString& key, QString& folder, QString& preset) {
  folder = ui::fileDialogFolder(key);
  preset.clear();
  if (const QString current = box.Text().trimmed(); !current.isEmpty()) {
    const QFileInfo info(current);
    folder = info.absolutePath();
    preset = info.fileName();
  }
}

QString remembered(const QString& key, const QString& chosen) {
  if (!chosen.isEmpty()) ui::rememberFileDialogChoice(key, chosen);
  return chosen;
}

}  // namespace

void lockConfigBox(ui::TextBox& box, ui::CommandButton& browse, bool locked) {
  if (locked) box.setText(QString());
  box.setLocked(locked);
  box.setBackColor(locked ? ui::kColorButtonFace : ui::kColorWindow);
  box.widget()->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
  browse.setEnabled(!locked);
}

int configOptionOf(const ui::CheckBox& save, const ui::CheckBox& restore) {
  return (save.Value() == 1 ? 2 : 0) + (restore.Value() == 1 ? 1 : 0);
}

void configOptionClicked(ui::TextBox& box, ui::CommandButton& browse, int option, int& lastOption) {
  if ((lastOption == 2 || lastOption == 3) && option == 1) box.setText(QString());
  lockConfigBox(box, browse, option == 0);
  lastOption = option;
}

QString chooseConfigFile(const ui::TextBox& box, bool saveTarget) {
  QString folder, preset;
  startingPoint(box, kConfigKey, folder, preset);
  const QString filter = QStringLiteral("Config File (*.960)");
  return remembered(kConfigKey, saveTarget ? ui::interaction().saveFileName(QString(), folder, filter, preset, QStringLiteral("960"))
                                           : ui::interaction().openFileName(QStringLiteral("Select Config File"),
                                                                            QDir(folder).filePath(preset), filter));
}

QString chooseImageFile(const ui::TextBox& box, const QString& imageFilter) {
  QString folder, preset;
  startingPoint(box, kImageKey, folder, preset);
  return remembered(kImageKey, ui::interaction().openFileName(QStringLiteral("Select Image File"),
                                                              QDir(folder).filePath(preset), imageFilter));
}

QString userProgramDialogStart() {
  const QString folder = ui::fileDialogFolder(QStringLiteral("UserPrograms"));
  const QFileInfo last(app::getSetting(QStringLiteral("InitDir"), QStringLiteral("UserPrograms")));
  const QFileInfo there(QDir(folder).filePath(last.fileName()));
  return !last.fileName().isEmpty() && there.isFile() && there.absolutePath() == last.absolutePath() ? there.filePath()
                                                                                                      : folder;
}

bool configFileWritable(const QString& path) {
  const QFileInfo info(path);
  if (info.exists()) return info.isFile();
  QTemporaryFile probe(QDir(info.absolutePath()).filePath(QStringLiteral(".vantrel-probe-XXXXXX")));
  return info.absoluteDir().exists() && probe.open();
}

}  // namespace firmware
