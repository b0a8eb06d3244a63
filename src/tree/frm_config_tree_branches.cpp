// The branches of a view's configuration tree that do not follow the one
// node per point type pattern: the flagship family's stations with their
// meter runs, the history set-up nodes of types 8 and 10, the user programs
// with their displays and points, the displays of no program, the display
// files the PC keeps per user program, and the application modules of a
// type 10 device. Every count, station list, program and display is read
// from the tree's own view, never from whichever view happens to be active.
#include "tree/frm_config_tree.h"
#include "device/module_types.h"
#include "formkit/failure_sentence.h"
#include "formkit/write_failure.h"
#include "dictionary/device_families.h"

#include <QDir>
#include <QFileInfo>

#include "device/cls_kiv_data.h"
#include "device/kiv_identify.h"
#include "device/kiv_utility_requests.h"
#include "device/user_program_allocation.h"
#include "dictionary/config_data_store.h"
#include "link/status_line.h"
#include "dictionary/user_data_points.h"
#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "tree/tree_rules.h"
#include "views/file_data_960.h"
#include "views/views.h"
#include "dictionary/feature_support.h"
#include "dictionary/user_display_tables.h"
#include "dictionary/user_programs.h"

#include "tree/tree_parts_p.h"
#include "ui/interaction.h"
#include "runtime/text.h"

using namespace configtree;

namespace {

// The station (from 0) a meter run belongs to.
constexpr qint16 kOrificeStationParameter = 11;
constexpr qint16 kTurbineStationParameter = 10;
// KivDisplayType of a display that belongs to no user program.
constexpr int kDisplayOfNoProgram = 254;
// The flagship family's display table, and the last display an application may own.
constexpr int kLastFlagshipDisplay = 245;
constexpr int kLastApplicationDisplay = 77;


ConfigSource& configOf(const clsView& view) {
  ConfigSource* config = view.Config();
  if (!config) throw rt::Error(rt::kObjectNotSet);
  return *config;
}

ConfigDataStore& dataOf(const clsView& view) {
  ConfigDataStore* data = view.ConfigData();
  if (!data) throw rt::Error(rt::kObjectNotSet);
  return *data;
}

QString displayCaption(int w, const QString& name) {
  return QStringLiteral("Display #") + QString::number(w + 1) + QStringLiteral(", ") +
         (name.isEmpty() ? QStringLiteral("#NAME#") : name);
}

// The "User Program" group under the root, with its "Administrator" node
// where the user programs can be administered (an online device).
void addUserProgramGroup(ui::TreeNodes& nodes, bool withAdministrator) {
  nodes.Add(QStringLiteral("root"), ui::Relationship::Child, QStringLiteral("UserC"), QStringLiteral("User Program"))
      .setImage(imageKey(185));
  if (!withAdministrator) return;
  nodes.Add(QStringLiteral("UserC"), ui::Relationship::Child, QStringLiteral("UserC9999"), QStringLiteral("Administrator"))
      .setImage(imageKey(184));
}

}  // namespace

void frmConfigTree::addUserPointNodes(const QString& parentKey, const QString& pointPrefix, int first, int last,
                                      const QString& suffix) {
  ui::TreeNodes& nodes = tree_->Nodes;
  for (int z = first; z <= last; ++z) {
    nodes.Add(parentKey, ui::Relationship::Child, pointPrefix + QString::number(z) + suffix,
              QStringLiteral("#") + QString::number(z))
        .setImage(imageKey(176));
  }
}

// --- stations and meter runs -----------------------------------------------------------------

void frmConfigTree::BuildStationTree(const std::shared_ptr<clsView>& view) {
  try {
    ui::TreeNodes& nodes = tree_->Nodes;
    nodes.Add(QStringLiteral("root"), ui::Relationship::Child, QStringLiteral("STN"), QStringLiteral("Meter"))
        .setImage(imageKey(171));
    ConfigSource& config = configOf(*view);
    // The station of each meter run, from the view's own metadata: a file
    // keeps its lists, an online view's device object read them at its
    // identification.
    static const std::vector<qint16> kNone;
    const std::vector<qint16>* orifice = &kNone;
    const std::vector<qint16>* turbine = &kNone;
    auto* device = view->ViewType() == kViewOnline ? dynamic_cast<clsKivData*>(view->ConfigData()) : nullptr;
    if (const auto* file = dynamic_cast<const clsFileData_960*>(view->ConfigData())) {
      orifice = &file->OrificeMeterStation;
      turbine = &file->TurbineMeterStation;
    } else if (device) {
      orifice = &device->OrificeMeterStation;
      turbine = &device->TurbineMeterStation;
    }
    // The device reports runs whose stations were not read when it was
    // identified (the line went while they were read): they are asked for
    // now. When the device does not answer, the link is lost: the stations
    // are listed without their runs and the status bar says so, as for any
    // request that goes unanswered.
    std::vector<qint16> readOrifice, readTurbine;
    bool linkLost = false;
    qint16 orificeRuns = 0;
    qint16 turbineRuns = 0;
    bool counted = true;
    try {
      orificeRuns = config.NumPoints(pointtype::kOrificeRun, true);
      turbineRuns = config.NumPoints(pointtype::kTurbineRun, true);
    } catch (const rt::Error&) {
      // Reported where the runs are listed, with the stations built before.
      counted = false;
    }
    if (counted && device &&
        ((orifice->empty() && orificeRuns > 0) || (turbine->empty() && turbineRuns > 0))) {
      ParameterList list;
      for (qint16 r = 1; r <= orificeRuns; ++r) list.push_back({{pointtype::kOrificeRun, r, kOrificeStationParameter}, {}});
      for (qint16 r = 1; r <= turbineRuns; ++r) list.push_back({{pointtype::kTurbineRun, r, kTurbineStationParameter}, {}});
      // A source that cannot be asked has no list to give: the runs below say so.
      bool asked = true;
      qint16 result = 0;
      try {
        result = FormFuncs::tellReadFailure(config.ReadValues(list));
      } catch (const rt::Error&) {
        asked = false;
      }
      if (asked && result != 0) {
        linkLost = true;
      } else if (asked) {
        for (qint16 r = 0; r < orificeRuns; ++r) readOrifice.push_back(static_cast<qint16>(leadingNumberOf(list[r].value)));
        for (qint16 r = 0; r < turbineRuns; ++r)
          readTurbine.push_back(static_cast<qint16>(leadingNumberOf(list[orificeRuns + r].value)));
        if (orificeRuns > 0) orifice = &(device->OrificeMeterStation = readOrifice);
        if (turbineRuns > 0) turbine = &(device->TurbineMeterStation = readTurbine);
      }
    }
    // The runs of one kind (orifice or turbine) that belong to station `s`.
    const auto addRuns = [&](const QString& station, qint16 s, qint16 runPointType,
                             const std::vector<qint16>& stationOfRun, const QString& keyPrefix, int image) {
      if (config.NumPoints(runPointType, true) == 0) return;
      if (stationOfRun.empty()) throw rt::Error(rt::kSubscriptOutOfRange);
      for (size_t j = 0; j < stationOfRun.size(); ++j) {
        if (stationOfRun[j] + 1 != s) continue;
        const QString r = QString::number(j + 1);
        nodes.Add(station, ui::Relationship::Child, keyPrefix + r, QStringLiteral("#") + r).setImage(imageKey(image));
      }
    };
    const qint16 stations = config.NumPoints(pointtype::kStation, true);
    for (qint16 s = 1; s <= stations; ++s) {
      const QString station = QStringLiteral("STN") + QString::number(s);
      nodes.Add(QStringLiteral("STN"), ui::Relationship::Child, station, QStringLiteral("#") + QString::number(s))
          .setImage(imageKey(168));
      nodes.Add(station, ui::Relationship::Child, QStringLiteral("STNCFG") + QString::number(s),
                QStringLiteral("Station Configuration"))
          .setImage(imageKey(168));
      // Lists left from another device count only while this one has such runs.
      // The device reports runs but no list says where they belong: the
      // branch cannot be right, so the build says so instead of hiding them.
      if (linkLost) continue;
      addRuns(station, s, pointtype::kOrificeRun, *orifice, QStringLiteral("OM"), 171);
      addRuns(station, s, pointtype::kTurbineRun, *turbine, QStringLiteral("TM"), 173);
    }
    if (linkLost) KivReadWriteSupport::UpdateStatusBar(QStringLiteral("No Response From Device"));
  } catch (const rt::Error& e) {
    reportError("BuildStationTree", e);
  }
}

void frmConfigTree::MoveMeterNode(qint16 meter, qint16 station, qint16 meterPointType) {
  const bool linear = meterPointType == pointtype::kTurbineRun;
  if (!linear && meterPointType != pointtype::kOrificeRun) return;
  ui::TreeNodes& nodes = tree_->Nodes;
  const QString key = (linear ? QStringLiteral("TM") : QStringLiteral("OM")) + QString::number(meter);
  const QString stationKey = QStringLiteral("STN") + QString::number(station);
  ui::Node node = nodes.find(key);
  if (!node || !nodes.find(stationKey)) return;
  const QString text = node.Text();
  const int image = node.Image();
  const bool selected = tree_->SelectedItem() && tree_->SelectedItem().Key() == key;
  nodes.Remove(node);
  ui::Node moved = nodes.Add(stationKey, ui::Relationship::Child, key, text);
  moved.setImage(image);
  // The meter the user worked on stays the selected node.
  if (selected) tree_->setSelectedItem(moved);
  // A later build of the branch puts the run under the same station.
  const std::shared_ptr<clsView> view = mView();
  if (!view || meter < 1) return;
  std::vector<qint16>* stations = nullptr;
  if (auto* file = dynamic_cast<clsFileData_960*>(view->ConfigData()))
    stations = linear ? &file->TurbineMeterStation : &file->OrificeMeterStation;
  else if (auto* device = dynamic_cast<clsKivData*>(view->ConfigData()))
    stations = linear ? &device->TurbineMeterStation : &device->OrificeMeterStation;
  if (stations && static_cast<size_t>(meter) <= stations->size())
    (*stations)[static_cast<size_t>(meter - 1)] = static_cast<qint16>(station - 1);
}

// --- history of types 8 and 10 -----------------------------------------------------------------

void frmConfigTree::BuildHistoryTree() {
  // No trap of its own: a failure here ends the build with the build's report.
  ui::TreeNodes& nodes = tree_->Nodes;
  const QString history = QStringLiteral("History");
  nodes.Add(QStringLiteral("root"), ui::Relationship::Child, history, history).setImage(imageKey(169));
  nodes.Add(history, ui::Relationship::Child, QStringLiteral("SETHIS3"), QStringLiteral("Setup")).setImage(imageKey(168));
  nodes.Add(history, ui::Relationship::Child, QStringLiteral("STDHIS1"), QStringLiteral("Standard History"))
      .setImage(imageKey(169));
  nodes.Add(history, ui::Relationship::Child, QStringLiteral("EXTHIS2"), QStringLiteral("Extended History"))
      .setImage(imageKey(169));
}

// --- display files of the flagship family's user programs ------------------------------------

void frmConfigTree::BuildUserDataTree_960(const std::shared_ptr<clsView>& view) {
  try {
    ui::TreeNodes& nodes = tree_->Nodes;
    const qint16 n = configOf(*view).NumPoints(pointtype::kUserProgram, true);
    if (n < 1) return;
    // The metadata of an older binary file keeps no user programs: such a
    // view has none to list, which is no error.
    const UserProgramNames* programs = dataOf(*view).as<UserProgramNames>();
    if (!programs) return;
    const QDir displays(displaysFolder());
    bool rootAdded = false;
    int letter = 0;
    for (int i = 0; i < n; ++i) {
      const QString name = rt::trimBlanks(programs->UserProgramName(i));
      if (name.isEmpty()) continue;
      // A named program uses up its letter whether or not it has display files.
      ++letter;
      if (letter > kLastLetter) break;
      // A program name from the device or file names one folder inside the displays folder, nothing else.
      if (!treerules::isSafeDisplayName(name)) continue;
      const QFileInfo folder(displays.filePath(name));
      if (!folder.isDir()) continue;
      const QStringList files =
          QDir(folder.filePath()).entryList({QStringLiteral("*.dsp")}, QDir::Files, QDir::Name);
      const QString programKey = QStringLiteral("nPCD") + QChar(64 + letter);
      bool programAdded = false;
      int number = 0;
      for (const QString& file : files) {
        ++number;
        if (!rootAdded) {
          nodes.Add(QStringLiteral("root"), ui::Relationship::Child, QStringLiteral("rPCD"),
                    devfamily::isPv4400(view->KivType()) ? QStringLiteral("PV4400 Config")
                                                         : QStringLiteral("User Program Data"))
              .setImage(imageKey(176));
          rootAdded = true;
        }
        if (!programAdded) {
          nodes.Add(QStringLiteral("rPCD"), ui::Relationship::Child, programKey, name).setImage(imageKey(176));
          programAdded = true;
        }
        nodes.Add(programKey, ui::Relationship::Child,
                  QStringLiteral("PCD") + QChar(64 + letter) + QString::number(number), file.left(file.size() - 4))
            .setImage(imageKey(176));
      }
    }
  } catch (const rt::Error& e) {
    reportError("BuildUserDataTree_960", e);
  }
}

// --- application modules of type 10 --------------------------------------------------------------

void frmConfigTree::BuildSmartModuleTree_230(const ui::Node& moduleNode) {
  try {
    const std::shared_ptr<clsView> view = mView();
    if (!view || !moduleNode) throw rt::Error(rt::kObjectNotSet);
    ConfigSource& config = configOf(*view);
    ConfigDataStore& data = dataOf(*view);
    const QString moduleKey = moduleNode.Key();
    const int slot = static_cast<int>(rt::val(moduleKey.mid(1))) - 1;
    if (slot < 0 || slot >= kModuleSlotCount) throw rt::Error(rt::kSubscriptOutOfRange);
    ModuleSlot& module = moduleSlots()[static_cast<size_t>(slot)];
    const int application = config.NumPoints(pointtype::kUserProgram, true) + module.applicationNumber - 1;
    if (application <= 0) return;
    ui::TreeNodes& nodes = tree_->Nodes;
    const QString applicationKey = QStringLiteral("UserC") + QString::number(application + 1) + moduleKey;
    nodes.Add(moduleNode, ui::Relationship::Child, applicationKey, module.moduleName).setImage(imageKey(185));
    int channel = 0;
    addApplicationDisplays(data, application, applicationKey, moduleKey,
                           [&](const QString& displayKey, int w, qint16 p, int letter) {
      // The module view reads the point types of the module's channels.
      if (channel >= static_cast<int>(module.channelPointTypes.size()))
        throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("A module has at most 8 channels."));
      module.channelPointTypes[static_cast<size_t>(channel++)] = p;
      if (module.moduleCount() == 0) throw rt::Error(rt::kDivisionByZero);
      // Each module its share, the last one what is left: a point under one
      // module only, and none above the point type's count.
      const int total = config.NumPoints(p, true);
      const int perModule = (total + module.moduleCount() - 1) / module.moduleCount();
      const int first = module.ordinal() * perModule + 1;
      addUserPointNodes(displayKey, QStringLiteral("UDP") + QChar(64 + letter), first,
                        std::min(first + perModule - 1, total), QStringLiteral("|") + QString::number(w));
    });
  } catch (const rt::Error& e) {
    reportError("BuildSmartModuleTree_230", e);
  }
}

void frmConfigTree::addApplicationDisplays(
    const ConfigDataStore& data, int application, const QString& parentKey, const QString& keySuffix,
    const std::function<void(const QString& displayKey, int w, qint16 p, int letter)>& eachPoint) {
  const clsUserDataPoints* points = data.UserDataPoints();
  const UserDisplayTables& tables = supported(data.as<UserDisplayTables>());
  for (int w = 0; w <= kLastApplicationDisplay; ++w) {
    if (tables.KivDisplayType(w) != application || !tables.KivDisplayMenuDef(w).isEmpty()) continue;
    const QString displayKey = QStringLiteral("UserDisplay") + QString::number(w + 1) + keySuffix;
    tree_->Nodes.Add(parentKey, ui::Relationship::Child, displayKey, displayCaption(w, tables.KivDisplayName(w)))
        .setImage(imageKey(185));
    const qint16 p = tables.KivDisplayPointType(w);
    if (p == kNoPointType || !points) continue;
    for (int i = 1; i <= points->Count() && i <= kLastLetter; ++i)
      if (points->Item(i)->PointType == p) eachPoint(displayKey, w, p, i);
  }
}

void frmConfigTree::BuildSmartModuleAppTree_230(const std::shared_ptr<clsView>& view) {
  try {
    ConfigSource& config = configOf(*view);
    ConfigDataStore& data = dataOf(*view);
    const qint16 programs = config.NumPoints(pointtype::kUserProgram, true);
    const qint16 slotCount = config.NumPoints(pointtype::kModule, true);
    // Each application once, named after the first slot that runs it.
    std::vector<std::pair<int, QString>> applications;
    for (int slot = 0; slot < slotCount; ++slot) {
      if (slot >= kModuleSlotCount) throw rt::Error(rt::kSubscriptOutOfRange);
      const ModuleSlot& module = moduleSlots()[static_cast<size_t>(slot)];
      if (module.moduleType != moduletype::kApplication || module.applicationNumber < 1) continue;
      const int a = module.applicationNumber + programs - 1;
      const bool known = std::any_of(applications.begin(), applications.end(),
                                     [a](const auto& entry) { return entry.first == a; });
      if (!known) applications.emplace_back(a, module.moduleName);
    }
    if (applications.empty()) return;
    ui::TreeNodes& nodes = tree_->Nodes;
    nodes.Add(QStringLiteral("root"), ui::Relationship::Child, QStringLiteral("SAM"),
              QStringLiteral("Application Module"))
        .setImage(imageKey(185));
    for (const auto& [a, name] : applications) {
      const QString applicationKey = QStringLiteral("UserC") + QString::number(a + 1);
      nodes.Add(QStringLiteral("SAM"), ui::Relationship::Child, applicationKey, name).setImage(imageKey(185));
      addApplicationDisplays(data, a, applicationKey, {}, [&](const QString& displayKey, int w, qint16 p, int letter) {
        addUserPointNodes(displayKey, QStringLiteral("UDP") + QChar(64 + letter), 1, config.NumPoints(p, true),
                          QStringLiteral("|") + QString::number(w) + QStringLiteral("SAM"));
      });
    }
  } catch (const rt::Error& e) {
    reportError("BuildSmartModuleAppTree_230", e);
  }
}

// --- user programs ---------------------------------------------------------------------------------

void frmConfigTree::addProgramDisplay(const clsView& view, const QString& parentKey, int w) {
  ConfigDataStore& data = dataOf(view);
  const UserDisplayTables& tables = supported(data.as<UserDisplayTables>());
  const QString displayKey = QStringLiteral("UserDisplay") + QString::number(w + 1);
  tree_->Nodes.Add(parentKey, ui::Relationship::Child, displayKey, displayCaption(w, tables.KivDisplayName(w)))
      .setImage(imageKey(185));
  const qint16 t = tables.KivDisplayPointType(w);
  const clsUserDataPoints* points = data.UserDataPoints();
  if (t == kNoPointType || !points) return;
  for (int i = 1; i <= points->Count() && i <= kLastLetter; ++i) {
    if (points->Item(i)->PointType != t) continue;
    // A display of a single point opens for that point from its own node.
    const qint16 c = configOf(view).NumPoints(t, true);
    if (c > 1)
      addUserPointNodes(displayKey, QStringLiteral("UDP") + QChar(64 + i), 1, c, QStringLiteral("|") + QString::number(w));
  }
}

void frmConfigTree::addUserPrograms(const clsView& view, qint16 count, int lastDisplay, bool numbered) {
  if (count <= 0) return;
  // An older binary file keeps no user programs or displays: no error.
  const ConfigDataStore& data = dataOf(view);
  const UserProgramNames* programNames = data.as<UserProgramNames>();
  const UserDisplayTables* tables = data.as<UserDisplayTables>();
  if (!programNames) return;
  // A slot counts as a program by its name as the device keeps it; a numbered
  // caption shows the name without its outer blanks, and a name of blanks only gets no node.
  QStringList names;
  int programs = 0;
  for (int k = 0; k < count; ++k) {
    const QString name = programNames->UserProgramName(k);
    if (!name.isEmpty()) ++programs;
    names << (numbered ? rt::trimBlanks(name) : name);
  }
  ui::TreeNodes& nodes = tree_->Nodes;
  addUserProgramGroup(nodes, view.ViewType() == kViewOnline);
  if (programs == 0) return;
  for (int k = 0; k < count; ++k) {
    if (names.at(k).isEmpty()) continue;
    const QString programKey = QStringLiteral("UserC") + QString::number(k + 1);
    const QString caption =
        numbered ? QStringLiteral("Program #") + QString::number(k + 1) + QStringLiteral(", ") + names.at(k) : names.at(k);
    nodes.Add(QStringLiteral("UserC"), ui::Relationship::Child, programKey, caption).setImage(imageKey(185));
    if (!tables) return;
    for (int w = 0; w <= lastDisplay; ++w)
      if (tables->KivDisplayType(w) == k) addProgramDisplay(view, programKey, w);
  }
}

void frmConfigTree::BuildUserProgramTree_960(const std::shared_ptr<clsView>& view) {
  try {
    if (devfamily::isKiv960(view->KivType()) &&
        !devfamily::atLeast(versionOf(*view), devfamily::version::kUserPrograms960))
      return;
    const qint16 n = configOf(*view).NumPoints(pointtype::kUserProgram, true);
    addUserPrograms(*view, n, kLastFlagshipDisplay, true);
  } catch (const rt::Error& e) {
    reportError("BuildUserProgramTree_960", e);
  }
}

void frmConfigTree::BuildUserProgramTree_233(const std::shared_ptr<clsView>& view) {
  try {
    const QString version = versionOf(*view);
    qint16 n = 0;
    int lastDisplay = 0;
    if (devfamily::isMarlix237(view->KivType())) {
      n = configOf(*view).NumPoints(pointtype::kUserProgram, true);
      lastDisplay = devfamily::atLeast(version, devfamily::version::kDisplays78_237) ? 77 : 39;
      if (n > 6) lastDisplay += 12;
    } else {
      if (!devfamily::atLeast(version, devfamily::version::kUserPrograms233)) return;
      n = 5;
      lastDisplay = 39;
    }
    addUserPrograms(*view, n, lastDisplay, false);
  } catch (const rt::Error& e) {
    reportError("BuildUserProgramTree_233", e);
  }
}

void frmConfigTree::BuildUserProgramTree_452(const std::shared_ptr<clsView>& view) {
  // Each program is named by its header. A table that cannot be read lists
  // no program (the administrator under the branch says why when opened); a
  // program whose header cannot be read is left out, and the first such
  // read's reason is told once (a refusal or a lost reply is the status line's).
  static const char* const kTaskNames[] = {"COM1", "COM2", "LOI", "LCD", "USER1", "USER2", "USER3", "USER4"};
  try {
    QStringList programs;
    std::optional<rt::Failure> failure;
    const rt::Result<userprog::AllocationTable> table = userprog::readAllocationTable(*view);
    if (table && table->found) {
      for (int start : userprog::programStarts(table->owners)) {
        const rt::Result<userprog::UserProgramEntry> e = userprog::readProgramHeader(*view, start);
        if (!e) {
          if (e.failure() && !failure) failure = *e.failure();
          continue;
        }
        QString text = rt::fromAnsi(e->name);
        if (e->slot <= 7) text = rt::trimBlanks(text) + QStringLiteral(", ") + QString::fromLatin1(kTaskNames[e->slot]);
        programs << text;
      }
    }
    if (failure && !FormFuncs::readFailureText(&*failure).isEmpty())
      ui::msgBox(FormFuncs::withReadReason(QStringLiteral("Read User Program information from device FAILED: the tree "
                                                          "lists only the programs whose header was read."),
                                           &*failure),
                 ui::Buttons::OK, ui::Icon::Warning);
    ui::TreeNodes& nodes = tree_->Nodes;
    addUserProgramGroup(nodes, true);
    for (int p = 1; p <= programs.size(); ++p) {
      nodes.Add(QStringLiteral("UserC"), ui::Relationship::Child, QStringLiteral("UserC") + QString::number(p),
                programs.at(p - 1))
          .setImage(imageKey(185));
    }
  } catch (const rt::Error& e) {
    reportError("BuildUserProgramTree_452", e);
  }
}

// --- displays of no program ---------------------------------------------------------------------

void frmConfigTree::RebuildUserDisplayBranch() {
  ui::TreeNodes& nodes = tree_->Nodes;
  // A tree without the branch raises the look-up's error to the caller.
  const bool expanded = nodes(QStringLiteral("DSP")).Expanded();
  nodes.Remove(QStringLiteral("DSP"));
  BuildUserDisplayTree();
  if (ui::Node branch = nodes.find(QStringLiteral("DSP"))) branch.setExpanded(expanded);
}

void frmConfigTree::BuildUserDisplayTree() {
  // Inside a build the flag stays the build's: only a run of its own clears it.
  const bool nested = mBuildingTree;
  mBuildingTree = true;
  try {
    const std::shared_ptr<clsView> view = mView();
    if (!view) throw rt::Error(rt::kObjectNotSet);
    const qint16 kivType = view->KivType();
    const QString version = versionOf(*view);
    int lastDisplay = -1;
    if (devfamily::isFlagship(kivType)) {
      if (!devfamily::isKiv960(kivType) || devfamily::atLeast(version, devfamily::version::kProgramDisplays960))
        lastDisplay = kLastFlagshipDisplay;
    } else if (devfamily::isMarlix233(kivType)) {
      if (devfamily::atLeast(version, devfamily::version::kProgramDisplays233)) lastDisplay = 39;
    } else if (devfamily::isMarlix237(kivType)) {
      lastDisplay = 39;
    }
    if (lastDisplay >= 0) {
      // An older binary file keeps no user displays: the group stays empty, which is no error.
      const UserDisplayTables* tables = dataOf(*view).as<UserDisplayTables>();
      ui::TreeNodes& nodes = tree_->Nodes;
      nodes.Add(QStringLiteral("root"), ui::Relationship::Child, QStringLiteral("DSP"), QStringLiteral("User Display"))
          .setImage(imageKey(178));
      nodes.Add(QStringLiteral("DSP"), ui::Relationship::Child, QStringLiteral("DSP9999"),
                QStringLiteral("Administrator"))
          .setImage(imageKey(168));
      for (int w = 0; tables && w <= lastDisplay; ++w) {
        if (tables->KivDisplayType(w) != kDisplayOfNoProgram) continue;
        nodes.Add(QStringLiteral("DSP"), ui::Relationship::Child, QStringLiteral("DSP") + QString::number(w + 1),
                  QStringLiteral("Display #") + QString::number(w + 1) + QStringLiteral(" - ") +
                      tables->KivDisplayName(w))
            .setImage(imageKey(178));
      }
    }
  } catch (const rt::Error& e) {
    reportError("BuildUserDisplayTree", e);
  }
  if (!nested) mBuildingTree = false;
}
