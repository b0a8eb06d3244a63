// The program's composition: every upward service of the program, and the features' windows.
#include "composition/composition.h"
#include "directory/connect_notes.h"

#include <cstdio>
#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include "app/program_context.h"
#include "app/program_files.h"
#include "app/settings.h"
#include "collect/efm_conversion.h"
#include "collect/frm_convert_efm_file.h"
#include "plugin/component.h"
#include "ui/menu.h"
#include "device/connect_services.h"
#include "device/point_tag_refresh.h"
#include "dictionary/data_environments.h"
#include "dictionary/view_access.h"
#include "directory/frm_kiv_directory.h"
#include "formkit/form_services.h"
#include "formkit/frm_tlp.h"
#include "link/cls_comm.h"
#include "device/kiv_fst_support.h"
#include "device/kiv_log_support.h"
#include "dictionary/value_descriptions.h"
#include "formkit/failure_sentence.h"
#include "link/link_dialogs.h"
#include "link/link_notices.h"
#include "link/link_services.h"
#include "link/pc_com_ports.h"
#include "formkit/frm_new_config_file.h"
#include "views/view_release.h"
#include "views/views.h"
#include "forms/points/point_forms.h"
#include "forms/screen_slots.h"
#include "forms/settings/settings_forms.h"
#include "forms/calibration/frm_meter_calibration.h"
#include "forms/calibration/frm_calibration_values.h"
#include "forms/calibration/frm_plate_change_960.h"
#include "forms/calibration/frm_plate_change_small.h"
#include "forms/modbus/modbus_forms_960.h"
#include "forms/modbus/modbus_forms_520.h"
#include "forms/modules/frm_new_module.h"
#include "forms/modules/frm_pim_data_234.h"
#include "collect/collect_windows.h"
#include "collect/screen_slots.h"
#include "devfiles/data_logger_windows.h"
#include "devfiles/devfiles_windows.h"
#include "devfiles/screen_slots.h"
#include "displays/displays_windows.h"
#include "displays/screen_slots.h"
#include "firmware/firmware_windows.h"
#include "firmware/screen_slots.h"
#include "history/history_windows.h"
#include "history/screen_slots.h"
#include "linkmonitor/frm_diagnostics.h"
#include "linkmonitor/monitor_windows.h"
#include "logview/logview_windows.h"
#include "reports/reports_windows.h"
#include "rtunet/rtu_network_support.h"
#include "fst/fst_windows.h"
#include "fst/fst_hidden_editor.h"
#include "fst/fst_text_source.h"
#include "security/screen_slots.h"
#include "security/security_windows.h"
#include "dictionary/databases.h"
#include "runtime/error.h"
#include "shell/binding_check.h"
#include "shell/main_window_services.h"
#include "ui/interaction.h"
#include "shell/mdi_vantrel.h"
#include "shell/program_globals.h"
#include "shell/shell_services.h"
#include "transfer/transfer_services.h"
#include "ui/status_bar.h"
#include "tree/screen_slots.h"
#include "tree/tree_services.h"

namespace composition {

namespace {

// Event texts show the meaning of coded values.
class DictionaryValueDecoder : public KivReadWriteSupport::ParameterValueDecoder {
 public:
  QString decode(ViewAccess& view, qint16 pointType, qint16 parameter, const QString& value) override {
    return DbSupport::DecodeParameterValue(&view, pointType, parameter, value);
  }
};

// The connect searches and the port lists offer the PC's serial ports.
class PcSerialPorts : public PcSerialPortSource {
 public:
  std::vector<PcSerialPort> ports() override { return pcSerialPorts(); }
};

// What the link tells a person of its line (a dropped call, a lost line) is
// shown in a box, as the windows show their own failures.
class LinkNoticeBoxes : public LinkNoticeTeller {
 public:
  void tell(const rt::Failure& notice) override { FormFuncs::tellFailure(&notice); }
};

}  // namespace

void installLinkServices() {
  // Cancel of a connect, the modem's call progress and its Cancel, the notice
  // while the modem hangs up.
  setLinkDialogs(windowLinkDialogs());
  // What the link records shows in the communications monitor while it is open.
  setCommMonitor(monitorWindowLink());
  setPcSerialPortSource(std::make_shared<PcSerialPorts>());
}

void installDeviceServices() {
  setFstVersionReader(std::make_shared<KivFstSupport::FstVersionInfoReader>());
  KivReadWriteSupport::setParameterValueDecoder(std::make_shared<DictionaryValueDecoder>());
  // The configuration save and download take FST texts and code from hidden FST editors.
  setHiddenFstEditorMaker(fst::hiddenFstEditorMaker());
}

void installMainWindowServices() {
  // The active view and the count of views, for the layers below the views.
  setViewListAccess(programViewList());
  // The direct connect's timeout and retries, and the entry last connected.
  setKivDirectoryLink(directoryWindowLink());
  setDirectoryHost(mainWindowDirectoryHost());
  setReconnectServices(mainWindowReconnectServices());
  // What a reconnect's identification noted is shown as the connect shows it.
  setReconnectNotesTeller(tellConnectNotes);
  // What a request's reply policy tells or asks while it runs is shown in boxes.
  setRequestNotices(boxedRequestNotices());
  FormServices::setActiveChildForm(mainWindowActiveChildForm());
  // The TLP selector knows the user and the configuration files' tables.
  FormServices::setTlpSelector(tlpSelectorDialog(programTlpSelectorHost()));
  setNewConfigFileOpener(mainWindowNewConfigFileOpener());
  // A lost line shows in the online views' titles and trees at once.
  linkstate::setLineLossWatch(mainWindowLineLossWatch());
  installLinkNotices();
}

void installLinkNotices() {
  // The link's notices of its line, which no caller waits for.
  setLinkNoticeTeller(std::make_shared<LinkNoticeBoxes>());
}

void installTreeServices() {
  // The tree windows of the views.
  setShellServices(std::make_shared<TreeShellServices>());
  // A form's point list, the tags written and the module types come from the view's tree.
  FormServices::setPointTagSource(treePointTags());
  setPointTagRefresh(treePointTagRefresh());
  KivReadWriteSupport::setModuleTypeLookup(treeModuleTypeLookup());
}

void buildProgramContext() {
  installLinkServices();
  installDeviceServices();
  installMainWindowServices();
  installTreeServices();
}

void attachMainWindow(mdiVantrel& window) { ui::setStatusBar(window.programStatusBar()); }

void registerScreenSlots(WindowRegistry& registry) {
  registerFormsScreenSlots(registry);
  registerHistoryScreenSlots(registry);
  registerFirmwareScreenSlots(registry);
  registerSecurityScreenSlots(registry);
  registerCollectScreenSlots(registry);
  registerDevfilesScreenSlots(registry);
  registerDisplaysScreenSlots(registry);
  registerTreeScreenSlots(registry);
}

void registerMenuItems(mdiVantrel& window) {
  registerFirmwareMenuItems(window);
  registerPulseInterfaceModuleMenuItems(window);
  registerCollectMenuItems(window);
  registerSecurityMenuItems(window);
  registerDevfilesMenuItems(window);
  registerLogViewMenuItems(window);
}

void registerFeatureWindows(mdiVantrel& window) {
  registerMenuItems(window);
  registerScreenSlots(window.registry());
  registerPointForms(window.registry());
  registerSettingsForms(window.registry());
  registerDevfilesWindows(window.registry());
  registerRtuNetworkWindows(window.registry());
  registerTreeWindows(window.registry());
  registerTransferWindows(window.registry());
  registerSecurityWindows(window.registry());
  registerCollectWindows(window.registry());
  registerHistoryWindows(window.registry());
  registerLogViewWindows(window.registry());
  registerMonitorWindows(window.registry());
  registerMeterCalibrationForms(window.registry());
  registerReportsWindows(window.registry());
  registerFstWindows(window.registry());
  registerCalibrationValuesForms(window.registry());
  registerPlateChangeForm(window.registry());
  registerSmallPlateChangeForms(window.registry());
  registerDisplaysWindows(window.registry());
  registerModbusForms(window.registry());
  registerModbusForms520(window.registry());
  registerFirmwareWindows(window.registry());
  registerModuleForms(window.registry());
  registerDataLoggerWindows(window.registry());
  registerPulseInterfaceModuleForm(window.registry());
}

int writeBindingCheckAnswer(const QString& dictionary, const QString& answerFile) {
  int status = 0;
  // No setting of the person running the build is read or written.
  const QTemporaryDir scratch;
  app::setSettingsFile(QDir(scratch.path()).filePath(QStringLiteral("settings.ini")));
  try {
    if (!scratch.isValid()) throw rt::Error(75, QStringLiteral("no temporary folder"));
    setProgramDatabaseFolder(QFileInfo(dictionary).absolutePath());
    gcnKivDB().open(dictionary, db::OpenMode::ReadOnly);
    buildProgramContext();
    // The forms registered as the program's start-up registers them.
    auto window = std::make_unique<mdiVantrel>();
    attachMainWindow(*window);
    registerFeatureWindows(*window);
    ScreenFormRegistry& registry = window->registry();
    registry.fill();
    const QString found = registry.unknownBindingsMessage(gcnKivDB());
    bindingcheck::writeAnswer(answerFile, bindingcheck::keyOf(registry, dictionary), found);
  } catch (const rt::Error& e) {
    ui::writeErrorLine(QStringLiteral("the forms' binding check could not be written to ") + answerFile +
                       QStringLiteral(": ") + e.description());
    status = 1;
  }
  endProgram();
  return status;
}

namespace {

// Without its databases the program does not start: the start-up's message,
// also on the error stream; true when one is missing.
bool saidMissingDatabase(const QString& databaseFolder, const QString& exeName) {
  const std::optional<ProgramFiles::MissingFile> missing = ProgramFiles::firstMissing(databaseFolder, exeName);
  if (!missing) return false;
  ui::msgBox(missing->boxText(), ui::Buttons::OK, ui::Icon::Critical);
  ui::writeErrorLine(missing->message + QStringLiteral(": ") + missing->advice());
  return true;
}

}  // namespace

int listConversions(const QString& databaseFolder, const QString& exeName) {
  if (saidMissingDatabase(databaseFolder, exeName)) return 1;
  int status = 0;
  try {
    setProgramDatabaseFolder(databaseFolder);
    buildProgramContext();
    // The window as Utilities > Convert EFM File makes it: one instance of
    // each component whose plug-in loads, and an option for each.
    const auto window = std::make_unique<frmConvertEfmFile>();
    QStringList lines;
    for (const efmconv::ConversionType type : {efmconv::kRozo, efmconv::kFlowCal, efmconv::kAgaDet}) {
      const ui::OptionButton& option = window->OptionButton(type);
      if (!option.Visible()) continue;
      QStringList files;
      for (int i = 0; i < efmconv::kComponentCount; ++i) {
        const efmconv::Component& c = efmconv::components()[i];
        const QString loaded = c.type == type ? plugin::loadedPath(QString::fromLatin1(c.file)) : QString();
        if (!loaded.isEmpty() && !files.contains(loaded)) files << loaded;
      }
      lines << ui::withoutAccessKeys(option.Caption()) + QLatin1Char('\t') + files.join(QStringLiteral(", "));
    }
    // A plug-in that did not load says why, whatever else is offered.
    for (const QString& failure : efmconv::loadFailures()) ui::writeErrorLine(failure);
    if (lines.isEmpty()) {
      ui::writeErrorLine(window->statusText());
      status = 4;
    }
    for (const QString& line : lines) std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
  } catch (const rt::Error& e) {
    ui::writeErrorLine(QStringLiteral("the conversions could not be listed: ") + e.description());
    status = 1;
  }
  endProgram();
  return status;
}

int convertEfmFile(const QString& databaseFolder, const QString& exeName, const QString& file, const QString& folder) {
  // A file that is not there is said as such, before anything is made.
  const QFileInfo sourceFile(file);
  if (!sourceFile.exists()) {
    ui::writeErrorLine(QStringLiteral("the EFM file ") + sourceFile.absoluteFilePath() +
                       QStringLiteral(" does not exist: nothing was converted."));
    return 2;
  }
  if (sourceFile.isDir()) {
    ui::writeErrorLine(QStringLiteral("the EFM file ") + sourceFile.absoluteFilePath() +
                       QStringLiteral(" is a folder, not a file: nothing was converted."));
    return 2;
  }
  if (saidMissingDatabase(databaseFolder, exeName)) return 1;
  int status = 0;
  try {
    setProgramDatabaseFolder(databaseFolder);
    buildProgramContext();
    const QString source = sourceFile.absoluteFilePath();
    const QString target = QFileInfo(folder).absoluteFilePath();
    int offered = 0, completed = 0;
    for (const efmconv::ConversionType type : {efmconv::kRozo, efmconv::kFlowCal, efmconv::kAgaDet}) {
      // A window of its own for each, as a person opens it for each.
      const auto window = std::make_unique<frmConvertEfmFile>();
      if (!window->OptionButton(type).Visible()) continue;
      ++offered;
      bool applies = true;
      const QString outcome = window->convertForScript(source, type, target, &applies);
      std::fputs(qPrintable(ui::withoutAccessKeys(window->OptionButton(type).Caption()) + QLatin1Char('\t') + outcome +
                            QLatin1Char('\n')),
                 stdout);
      // A conversion that takes no file of this device type fails nothing.
      if (!applies) continue;
      if (outcome == QLatin1String("Conversion COMPLETED."))
        ++completed;
      else
        status = 4;
    }
    std::fflush(stdout);
    for (const QString& failure : efmconv::loadFailures()) ui::writeErrorLine(failure);
    if (offered == 0) {
      ui::writeErrorLine(QStringLiteral("No EFM file converter is installed: there is nothing to convert with."));
      status = 4;
    } else if (completed == 0 && status == 0) {
      ui::writeErrorLine(QStringLiteral("No installed converter converts files of the device type of ") + source +
                         QStringLiteral(": nothing was converted."));
      status = 4;
    }
  } catch (const rt::Error& e) {
    ui::writeErrorLine(QStringLiteral("the EFM file could not be converted: ") + e.description());
    status = 1;
  }
  endProgram();
  return status;
}

void endProgram() {
  // A view closed while an exchange waited leaves its logout for a free link.
  viewlink::finishPendingRelease();
  releaseLinkSettings();
  // The program's context outlives the program's exit, so the shared
  // connections it holds are closed here, not by the statics' destruction.
  endDataEnvironments();
  app::Files& files = app::files();
  for (db::Connection* c : {&files.kivDB(), &files.userDB(), &files.securityDB(), &files.kivTypesDB()}) c->close();
}

}  // namespace composition
