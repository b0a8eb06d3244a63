// The radio power conversion and the commissioned-device list of the RTU network.
#include "rtunet/rtu_network_support.h"
#include "dictionary/point_type_numbers.h"
#include "rtunet/frm_rtu_network.h"
#include "directory/connect_notes.h"
#include "rtunet/frm_rtu_network_import.h"

#include <cmath>

#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "device/device_link_facts.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/parameter_values.h"
#include "link/status_line.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "shell/registry.h"
#include "shell/shell_services.h"
#include "shell/tree_window.h"
#include "ui/interaction.h"
#include "ui/main_area.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"
#include "formkit/write_failure.h"

#include "dictionary/device_types.h"

namespace {

// The access point's list of network devices and an entry's commissioned state.
constexpr qint16 kDeviceListPointType = 173;
constexpr qint16 kCommissionedParameter = 14;
// The clock synchronisation of the network: the radio module's parameter 24;
// on the Marlix 237 its clock point's.
constexpr qint16 kTimeSyncParameter = 24;
constexpr qint16 kSmallClockPointType = 13;
constexpr qint16 kOnlineView = 1;

}  // namespace

namespace RtuNetworkSupport {

QString DbmToMilliwatts(qint16 iDbm) {
  // The difference is a 16-bit number, as the device's power is.
  const int difference = int(iDbm) - 30;
  // Only the low end can leave the range: -32738 is the last value that passes, -32739 raises the
  // overflow.
  if (difference < -32768) throw rt::Error(rt::kOverflow);
  // Taking off 30 turns the power into watts above or below 1 W, and the factor 1000 brings it to
  // milliwatts: 20 gives 10 to the power of -1, so "100".
  const double milliwatts = std::pow(10.0, difference / 10.0) * 1000.0;
  // The cap comes before the cast to a whole number, which a very large power would not fit. 27 is
  // about 501.2 mW and already shows "500".
  if (milliwatts > 500.0) return QStringLiteral("500");
  return QString::number(static_cast<qint64>(std::round(milliwatts)));
}

// Returns places in the list counted from 0: a flag at point 1 gives 0. An empty result can mean
// no points, none commissioned or a failed read; only the failed read shows a message here.
QList<qint16> GetCommissionedDevices(clsView& view) {
  QList<qint16> commissioned;
  ConfigSource* config = view.Config();
  if (!config) throw rt::Error(rt::kObjectNotSet);
  const qint16 n = config->NumPoints(kDeviceListPointType);
  if (n < 1) return commissioned;
  ParameterList list;
  // Points count from 1, entries from 0, so entry i asks for point i + 1; the loop after the read
  // relies on this.
  for (qint16 i = 0; i < n; ++i) list.push_back({{kDeviceListPointType, static_cast<qint16>(i + 1), kCommissionedParameter}, {}});
  if (FormFuncs::tellReadFailure(config->ReadValues(list)) != 0) {
    ui::msgBox(QStringLiteral("Read Commissioned Device List - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return commissioned;
  }
  for (qint16 i = 0; i < n; ++i) {
    const ParameterValue& flag = list[static_cast<size_t>(i)].value;
    bool ok = false;
    const qint64* whole = flag.as<qint64>();
    // The flag may be held as a whole number or as something whose text has to be parsed. Text
    // that is no number leaves ok false, and the device is not counted as commissioned.
    const double v = whole ? static_cast<double>(*whole) : flag.fileRowText().trimmed().toDouble(&ok);
    if ((whole || ok) && std::llround(v) == 1) commissioned.push_back(i);
  }
  return commissioned;
}

bool ForceTimeSync(clsView& view, qint16 modulePoint) {
  ConfigSource* config = view.Config();
  if (!config) throw rt::Error(rt::kObjectNotSet);
  // For the device family tested here the key is fixed and modulePoint plays no part.
  const ParameterKey key = devfamily::isMarlix237(view.KivType()) ? ParameterKey{kSmallClockPointType, 1, 1}
                                                : ParameterKey{pointtype::kSlotModule960, modulePoint, kTimeSyncParameter};
  ParameterList list = parameterList({key});
  list[0].value = ParameterValue::text(QStringLiteral("1"));
  // A result of 0 means the write went through. On failure the person has been told by the time
  // false is returned.
  if (FormFuncs::tellWriteFailure(config->WriteValues(list)) == 0) return true;
  ui::msgBox(QStringLiteral("Force Rtu Network Time Sync - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
  return false;
}

bool Net_ConnectToKiv(qint16 iDevice, qint16 iKivAddress, qint16 iKivGroup, qint16 iAppAddress, qint16 iAppGroup) {
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  KivReadWriteSupport::UpdateStatusBar(QString());
  // Stays false until the tree window is shown, and the handler below uses it to tell a half-built
  // view from a finished one.
  bool result = false;
  // Declared outside the try block so that the handler can still reach the view and close it.
  std::shared_ptr<clsView> view;
  try {
    auto data = std::make_shared<clsKivData>();
    auto kiv = std::make_shared<clsKiv>();
    kiv->ConfigData(data);
    // The addresses go into the data object before the first read, which has to know which device
    // to ask.
    data->KivAddress(iKivAddress);
    data->KivGroup(iKivGroup);
    // The program's own address and group are set only where the data object offers
    // RequestAddresses; otherwise this step is skipped.
    if (auto* from = data->as<RequestAddresses>()) {
      from->AppAddress(iAppAddress);
      from->AppGroup(iAppGroup);
    }
    const bool identified = kiv->ReadInitialKivInfo(false);
    // Told before the result is looked at, so the notes also reach the person when the device was
    // not identified.
    tellConnectNotes(TakeConnectNotes(*kiv));
    if (identified) {
      // The same text serves as the view's key, its name and the tree's tag; device 5 gives "On
      // Line - Remote Device 5".
      const QString key = QStringLiteral("On Line - Remote Device ") + QString::number(iDevice);
      view = gViews().Add(key, kOnlineView, key);
      if (view) {
        std::shared_ptr<ShellTreeWindow> tree = shellServices().newTreeWindow(ui::mainArea());
        view->Config(kiv);
        view->ConfigTree(tree);
        view->ConfigData(data);
        // A plain pointer, which gives the data no share in owning the view.
        data->mParentView(view.get());
        view->KivType(data->KivType);
        view->KivProtocolVersion(data->KivProtocolVersion);
        view->IsRemoteDeviceView(true);
        view->KivDirectoryKivId(0);
        if (tree) tree->mView(view);
        gViews().ActiveView(view);
        // By now the view is listed and active, so a missing tree is raised as an error; the
        // handler then closes the view again.
        if (!tree) throw rt::Error(rt::kObjectNotSet);
        // Its events wait until the tree is whole.
        tree->Enabled(false);
        tree->Tag(key);
        tree->Caption(viewCaption({key, DbSupport::GetKivTypeName(*view), data->StationName()}));
        tree->BuildTree();
        tree->Show();
        tree->Enabled(true);
        // Set last, so an error from building or showing the tree still counts as a failed
        // connection.
        result = true;
      }
    }
  } catch (const rt::Error& e) {
    ui::msgBox(QStringLiteral(":Net_ConnectToKiv Error ") + QString::number(e.number()) + rt::kCrLf + e.description(),
               ui::Buttons::OK, ui::Icon::None);
    // A view that never got its parts does not stay in the list.
    if (view && !result) shellServices().closeTreeWindow(view);
    result = false;
  }
  // Reached after success, after a device that was not identified and after a handled error, so
  // the menu items and the pointer are brought up to date in each case.
  programRegistry().EnablePassThroughMenuItems();
  ui::setScreenMousePointer(ui::MousePointer::Default);
  return result;
}

}  // namespace RtuNetworkSupport

void registerRtuNetworkWindows(WindowRegistry& registry) {
  // The network's window: its screen function's route, the tree's radio
  // module slot and the main window's popup menus reach it.
  registerRtuNetworkForm(registry);
  // The import definition dialog and the TLP picker it opens.
  registerRtuNetworkDialogs(registry);
}
