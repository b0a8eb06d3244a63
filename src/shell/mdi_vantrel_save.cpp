// Saving a view's configuration to a file, downloading a configuration file
// into the connected device after checking that it fits, and the common save
// dialog with its filter, default name and remembered file per kind. The
// writing and the download are done by the configuration transfer windows.
#include "shell/mdi_vantrel.h"
#include "formkit/write_failure.h"

#include <QDate>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/clock.h"
#include "app/settings.h"
#include "device/cls_kiv.h"
#include "dictionary/config_data_store.h"
#include "dictionary/device_families.h"
#include "link/link_turn.h"
#include "link/link_services.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "shell/shell_services.h"
#include "shell/tree_window.h"
#include "shell/window_ids.h"
#include "ui/main_area.h"
#include "ui/file_dialog_folder.h"
#include "ui/interaction.h"
#include "views/config_file_960.h"
#include "views/new_config_960.h"
#include "views/new_config_support.h"
#include "views/views.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/device_identity.h"
#include "dictionary/feature_support.h"

namespace {

constexpr qint16 kConfigurationType = 6;

struct SaveKind {
  const char* word;
  qint16 code;
  const char* ext;
  const char* filter;
};

// Tested by substring of the upper-cased kind, in this order.
const SaveKind kHistoryKinds[] = {
    {"MINUTE", 1, "mdb", "Minute History File (*.mdb)|*.mdb"},
    {"PERIODIC", 2, "pdb", "Periodic History File (*.pdb)|*.pdb"},
    {"DAILY", 3, "day", "Day History File (*.day)|*.day"},
    {"EXTENDED", 4, "edb", "Extended History File (*.edb)|*.edb"},
    {"TRANS", 5, "tdb", "Transaction History File (*.tdb)|*.tdb"},
};
const SaveKind kOtherKinds[] = {
    {"EVENT", 4, "evt", "Events File (*.evt)|*.evt"},
    {"ALARM", 5, "alm", "Alarms File (*.alm)|*.alm"},
    {"DISPLAY", 7, "dsp", "Display File (*.dsp)|*.dsp"},
    {"CALIBRATION", 8, "960", "Calibration Report File (*.960)|*.960"},
    {"EFM", 9, "efm", "EFM Report File (*.efm)|*.efm"},
    {"KEYPADDIS", 10, "dcfg", "Keypad Display Configuration File (*.dcfg)|*.dcfg"},
    {"DEVFILE", 11, "", "File From Device (*.*)|*.*"},
    {"LATTOR", 12, "", "Lattor Data (*.*)|*.*"},
    {"GRID", 12, "", "Lattor Data (*.*)|*.*"},
    {"WMEVTLOG", 13, "wevt", "Weights & Measures Events File (*.wevt)|*.wevt"},
    {"REPORT", 14, "rpt", "Report File (*.rpt)|*.rpt"},
    {"MCEVTLOG", 15, "log", "Measurement Canada Audit Log (*.log)|*.log"},
    {"CFXFILE", 16, "cfx", "CFX File (*.cfx)|*.cfx"},
};
const SaveKind kConfigurationKind = {"", kConfigurationType, "960", "Configuration File (*.960)|*.960"};

// The row of a kind; null for a history kind that names none of the history words.
const SaveKind* saveKindOf(const QString& upper) {
  if (upper.contains(QLatin1String("HISTORY"))) {
    for (const SaveKind& k : kHistoryKinds)
      if (upper.contains(QLatin1String(k.word))) return &k;
    return nullptr;
  }
  for (const SaveKind& k : kOtherKinds)
    if (upper.contains(QLatin1String(k.word))) return &k;
  return &kConfigurationKind;
}

// A "description|pattern" filter as the Qt dialog takes it.
QString qtSaveFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i];
  return out.join(QStringLiteral(";;"));
}

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

// The online view of the device object: the view its data object belongs to.
std::shared_ptr<clsView> deviceObjectView() {
  const std::shared_ptr<ConfigDataStore> data = gKiv().ConfigData();
  if (!data) return nullptr;
  for (const std::shared_ptr<clsView>& v : gViews().NewEnum())
    if (v->ViewType() == 1 && v->ConfigData() == data.get()) return v;
  return nullptr;
}

// True when a transaction runs in a liquid preset controller: bit 18 of
// parameter 119 of point type 63, point 1. A failed read lets the save go on.
bool transactionActive() {
  try {
    const std::shared_ptr<clsView> owner = deviceObjectView();
    ConfigSource* source = owner ? owner->Config() : nullptr;
    if (!source) return false;
    TLP_List list{TLP_Row{63, 1, 119, {}}};
    if (FormFuncs::tellReadFailure(source->GetParameterValues(list)) != 0 || list.empty()) return false;
    const double value = rt::val(list[0].Value);
    const quint32 bits = static_cast<quint32>(static_cast<qint64>(value));
    return (bits & (1u << 18)) != 0;
  } catch (const rt::Error&) {
    return false;
  }
}

}  // namespace

QString mdiVantrel::safeFileNamePart(const QString& text) {
  QString out = rt::FixFileName(text);
  while (out.contains(QLatin1String(".."))) out.replace(QLatin1String(".."), QLatin1String("_"));
  return out;
}

QString mdiVantrel::SelectSaveAsFile(const QString& sType, qint16& iType_, const QString& sFileName) {
  const QString key = sType.isEmpty() ? QStringLiteral("CONFIG") : sType.toUpper();
  const std::shared_ptr<clsView> active = gViews().ActiveView();
  if (sType.isEmpty() && active && active->ViewType() == 1 && devfamily::isPv4400(active->KivType()) &&
      transactionActive()) {
    ui::msgBox(QStringLiteral("ERROR: Transaction currently active\n\nBefore saving the configuration, please exit the "
                              "current transaction."),
               ui::Buttons::OK, ui::Icon::Critical);
    return QString();
  }
  QString initDir = ui::documentsFolder();
  try {
    initDir = ui::fileDialogFolder(key);
  } catch (const rt::Error&) {
  }
  QString fileName = sFileName;
  if (active) {
    try {
      ConfigDataStore* d = active->ConfigData();
      if (!d) throw rt::Error(91, QStringLiteral("Object variable or With block variable not set"));
      // A station name never leads the file out of the chosen folder.
      QString name = safeFileNamePart(d->StationName().trimmed());
      // Data that keeps no device address (an older binary file's) names none.
      if (const DeviceIdentity* identity = d->as<DeviceIdentity>()) {
        name += QStringLiteral("_A") + QString::number(identity->RealKivAddress()) + QStringLiteral("G") +
                QString::number(identity->RealKivGroup());
      }
      name += QLatin1Char('_') + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
      static const QStringList kNamed{QStringLiteral("EVENT"),    QStringLiteral("ALARM"),
                                      QStringLiteral("EFM"),      QStringLiteral("CONFIG"),
                                      QStringLiteral("WMEVTLOG"), QStringLiteral("MCEVTLOG")};
      if (key.contains(QLatin1String("HISTORY")) || kNamed.contains(key)) fileName = name;
    } catch (const rt::Error&) {
    }
  }
  const SaveKind* kind = saveKindOf(sType.toUpper());
  QString result;
  if (!kind) {
    // A history kind without a history word of its own: no dialog.
    iType_ = 0;
    result = fileName;
  } else {
    result = ui::interaction().saveFileName(QString(), initDir, qtSaveFilter(QString::fromLatin1(kind->filter)),
                                            fileName, QString::fromLatin1(kind->ext));
    if (result.isEmpty()) {
      iType_ = -1;
      if (gAuditLogDownload() && mdiArea_) {
        if (QMdiSubWindow* sub = mdiArea_->activeSubWindow()) {
          ui::ClosingFromCode code;
          sub->close();
        }
      }
    } else {
      iType_ = kind->code;
    }
  }
  if (!result.isEmpty()) {
    try {
      ui::rememberFileDialogChoice(key, result);
    } catch (const rt::Error&) {
    }
  }
  return result;
}

bool mdiVantrel::fileOpenInAView(const QString& path) {
  // A file open in any view is never overwritten, whichever view is saved.
  const QString canonical = QFileInfo(path).canonicalFilePath();
  for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) {
    const ShellTreeWindow* tree = treeWindowOf(*v);
    const bool sameFile = !canonical.isEmpty() && tree && QFileInfo(tree->Tag()).canonicalFilePath() == canonical;
    if (v->Key().contains(path) || sameFile) {
      warn(QStringLiteral("Can't overwrite ") + path + QStringLiteral("\nbecause the file is currently open."));
      return true;
    }
  }
  return false;
}

void mdiVantrel::SaveFile() {
  // While an exchange waits for its reply, a save started here would run
  // inside that wait and have every request refused (read as a failed
  // save): it begins once the link is free.
  const std::shared_ptr<clsView> asked = gViews().ActiveView();
  if (asked && asked->ViewType() == 1 && LinkTurn::busy()) {
    // A link that closes first drops the save: it would read no device.
    saveWhenLinkFree_.whenFree([this] { SaveFile(); });
    return;
  }
  try {
    qint16 type = 0;
    const QString path = SelectSaveAsFile(QString(), type, QString());
    if (path.isEmpty() || type != kConfigurationType) return;
    const std::shared_ptr<clsView> active = gViews().ActiveView();
    if (!active) return;
    if (fileOpenInAView(path)) return;
    registry().openWindow(win::frmSaveConfig, {.view = active, .file = path});
    EnableMenuItems();
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(":SaveFile Error "), e),
               ui::Buttons::OK, ui::Icon::None);
  }
}

void mdiVantrel::DownloadConfigFile() {
  try {
    const QString path = SelectFileToOpen(QStringLiteral("Select Configuration File to Download"),
                                          QStringLiteral("Config"));
    if (path.isEmpty()) return;
    app::doEvents();
    // The file is checked against the device object's device, and goes to it.
    const std::shared_ptr<ConfigDataStore> device = gKiv().ConfigData();
    const std::shared_ptr<clsView> target = deviceObjectView();
    if (!device || !target) {
      warn(QStringLiteral("A configuration file can be downloaded only to an ON-LINE device."));
      return;
    }
    auto reader = std::make_shared<clsConfigFile_960>();
    if (reader->OpenFile(path, path, false) != 0) {
      if (const std::optional<rt::Error>& refused = reader->openRefusal()) warn(refused->description());
      return;
    }
    for (const QString& notice : reader->openNotices())
      ui::msgBox(notice, ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Warning"));
    const std::shared_ptr<ConfigDataStore> file = reader->ConfigData();
    if (!file) return;
    const QString refused = path + QStringLiteral("\nis not a valid configuration file for this device.");
    if (file->KivType != device->KivType) {
      warn(refused);
      return;
    }
    if (file->FirmwareVersion != device->FirmwareVersion) {
      ui::msgBox(QStringLiteral("WARNING: \nConnected device Firmware Version is ") + device->FirmwareVersion +
                     QStringLiteral(".\nConfiguration File device Firmware Version is ") + file->FirmwareVersion +
                     QStringLiteral("."),
                 ui::Buttons::OK, ui::Icon::Information);
    }
    const qint16 type = device->KivType;
    if (devfamily::isKiv960Line(type)) {
      if (supported(file->as<ConfigReplyCache>()).KivConfig(10) !=
          supported(device->as<ConfigReplyCache>()).KivConfig(10)) {
        const ui::Answer answer = ui::askBeforeDestroying(
            QStringLiteral("WARNING: \nThe number of points per module in the file does not match the device.\n"
                           "Check the Device Information Logical Compatibility mode.\nDownload is not recommended.\n"
                           "Do you want to continue?"),
            ui::Buttons::YesNo, ui::Icon::Critical, {}, 2);
        if (answer != ui::Answer::Yes) return;
      }
    } else if (devfamily::isMarlix237(type)) {
      const QString part = file->KivPartNumber();
      // Files made off line carry the placeholder part number their writer put there.
      const QString offline = newconfig::partNumber(kNewConfigPartNumber230, kDefaultPartNumber230);
      if (part != offline && part != device->KivPartNumber()) {
        warn(refused);
        return;
      }
    }
    reader.reset();
    // The messages above let events run: the device must still be the one checked, and on line.
    if (gKiv().ConfigData() != device || deviceObjectView() != target) {
      warn(QStringLiteral("A configuration file can be downloaded only to an ON-LINE device."));
      return;
    }
    registry().openWindow(win::frmDownloadConfiguration, {.view = target, .file = path});
    EnableMenuItems();
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(":DownloadConfigFile Error "), e),
               ui::Buttons::OK, ui::Icon::Warning);
  }
}
