// The tree window's list of commissioned WirelessHART field devices (point
// type 177): the grid on the module panel's Transmitter tab, the device
// nodes under the WirelessHART group and the IEC 62591 module's node, the
// grid's double click that opens the WirelessHART form, the rebuild after
// that form closed, and the grid's integrity column from the module's bits.
#include "tree/frm_config_tree.h"
#include "device/module_types.h"
#include "dictionary/point_type_numbers.h"
#include "formkit/write_failure.h"

#include <QTableWidget>
#include <cmath>

#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "runtime/error.h"
#include "shell/feature_context.h"
#include "shell/registry.h"
#include "tree/device_picture_pane.h"
#include "tree/module_panel.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace {

// A device point's commissioned flag (1: commissioned) and its tag.
constexpr qint16 kCommissionedParameter = 9;
constexpr qint16 kTagParameter = 0;
// The WirelessHART form and the tab it opens on for a device.
constexpr qint16 kWirelessHartScreen = 77;
constexpr qint16 kTransmitterTab = 3;
constexpr quint32 kRed = 0x000000FF;

// A cell's text as a whole number; 0 for text that is no number.
qint64 wholeNumber(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(v) ? std::llround(v) : 0;
}
qint64 wholeNumber(const ParameterValue& value) {
  if (const qint64* whole = value.as<qint64>(); whole && value.type().code != kDataTypeTIME) return *whole;
  return wholeNumber(value.fileRowText());
}

}  // namespace

ui::Grid& frmConfigTree::WiHartDeviceGrid() const {
  if (!wiHartGrid_ || !wiHartGridWidget_) throw rt::Error(rt::kObjectNotSet);
  return *wiHartGrid_;
}

void frmConfigTree::GetWiHartCommisionedList() {
  try {
    ui::Grid& grid = WiHartDeviceGrid();
    grid.setRows(2);
    grid.setTextMatrix(1, 0, QString());
    grid.setTextMatrix(1, 1, QStringLiteral("No Devices"));
    grid.setTextMatrix(1, 2, QString());
    grid.setRow(0);
    grid.setCol(0);
    // The count is the window's own view's, whichever view is active.
    const std::shared_ptr<clsView> view = mView();
    ConfigSource* config = view ? view->Config() : nullptr;
    if (!config) return;
    const qint16 n = config->NumPoints(pointtype::kWirelessHartDevice, true);
    if (n < 1) return;
    ParameterList flags;
    for (qint16 p = 1; p <= n; ++p) flags.push_back({{pointtype::kWirelessHartDevice, p, kCommissionedParameter}, {}});
    if (FormFuncs::tellReadFailure(config->ReadValues(flags)) != 0) {
      ui::msgBox(QStringLiteral("Read Commissioned Device List - Failed"), ui::Buttons::OK, ui::Icon::Warning);
      return;
    }
    ParameterList tags;
    for (const ParameterEntry& r : flags)
      if (wholeNumber(r.value) == 1) tags.push_back({{pointtype::kWirelessHartDevice, r.key.PointNumber, kTagParameter}, {}});
    if (tags.empty()) return;
    if (FormFuncs::tellReadFailure(config->ReadValues(tags)) != 0) {
      ui::msgBox(QStringLiteral("Read Commissioned Device Parameters - Failed"), ui::Buttons::OK, ui::Icon::Warning);
      return;
    }
    for (size_t t = 0; t < tags.size(); ++t) {
      const int row = static_cast<int>(t) + 1;
      grid.setRows(row + 1);
      grid.setTextMatrix(row, 0, QString::number(tags[t].key.PointNumber));
      grid.setTextMatrix(row, 1, config->ValueText(tags[t]).trimmed());
      // The integrity column is the module panel's to write.
      if (row > 1) grid.setTextMatrix(row, 2, QString());
    }
    grid.setRow(0);
    grid.setCol(0);
  } catch (const rt::Error& e) {
    reportError("GetWiHartCommisionedList", e);
  }
}

void frmConfigTree::AddWiHartDeviceNodes(const ui::Node& nodParent) {
  if (!nodParent) throw rt::Error(rt::kObjectNotSet);
  const ui::Grid& grid = WiHartDeviceGrid();
  const QString parentKey = nodParent.Key();
  const ui::Node grandparent = nodParent.Parent();
  const bool underModule = grandparent && grandparent.Key() == QLatin1String("Modules");
  for (int i = 1; i < grid.Rows(); ++i) {
    const QString point = grid.TextMatrix(i, 0);
    if (point.isEmpty()) continue;
    const QString key = underModule ? QStringLiteral("WIHART") + point + parentKey : parentKey + point;
    tree_->Nodes.Add(nodParent, ui::Relationship::Child, key,
                     QStringLiteral("#") + point + QStringLiteral(", ") + grid.TextMatrix(i, 1));
  }
}

void frmConfigTree::UpdateWiHartTree() {
  std::weak_ptr<bool> alive = alive_;
  try {
    GetWiHartCommisionedList();
    if (alive.expired()) return;
    const std::shared_ptr<clsView> view = mView();
    ConfigSource* config = view ? view->Config() : nullptr;
    if (!config) throw rt::Error(rt::kObjectNotSet);
    if (config->NumPoints(pointtype::kWirelessHartDevice, true) <= 0) return;
    auto removeChildren = [this](const ui::Node& node, int keep) {
      int kept = 0;
      for (ui::Node child = node.Child(); child;) {
        const ui::Node next = child.Next();
        if (kept < keep)
          ++kept;
        else
          tree_->Nodes.Remove(child);
        child = next;
      }
    };
    const ui::Node group = tree_->Nodes(QStringLiteral("WIHART"));
    removeChildren(group, 0);
    AddWiHartDeviceNodes(group);
    if (!devfamily::isMarlix237(view->KivType())) return;
    for (qint16 s = 0; s < kModuleSlotCount; ++s) {
      if (ModuleType(s) != moduletype::kWirelessHart) continue;
      // The module's first child, its "Module Information", stays.
      const ui::Node module = tree_->Nodes(QStringLiteral("M") + QString::number(s + 1));
      removeChildren(module, 1);
      AddWiHartDeviceNodes(module);
      if (panel()) {
        reReadPanel();
        if (alive.expired()) return;
      }
      break;
    }
  } catch (const rt::Error& e) {
    if (!alive.expired()) reportError("", e);
  }
}

void frmConfigTree::WiHartDeviceGrid_DblClick() {
  if (!wiHartGridWidget_) return;
  ui::Grid& grid = WiHartDeviceGrid();
  QPointer<QWidget> widget = wiHartGridWidget_;
  widget->setCursor(Qt::WaitCursor);
  const int row = grid.Row();
  if (row > 0 && row < grid.Rows()) {
    bool numeric = false;
    const double n = grid.TextMatrix(row, 0).trimmed().toDouble(&numeric);
    if (numeric && std::isfinite(n) && n >= 1 && n <= 32767) {
      try {
        programRegistry().showScreen(kWirelessHartScreen, static_cast<qint16>(std::lround(n)), kTransmitterTab, false);
      } catch (const rt::Error& e) {
        reportError("WiHartDeviceGrid_DblClick", e);
      }
    }
  }
  if (widget) widget->unsetCursor();
}

void frmConfigTree::WiHartDeviceGrid_MouseDown(int Button, int Shift, int x, int y) {
  (void)Shift;
  (void)x;
  (void)y;
  if (Button != 1 || !wiHartGridWidget_) return;
  ui::Grid& grid = WiHartDeviceGrid();
  const int row = grid.MouseRow();
  if (row <= 0 || row >= grid.Rows()) return;
  grid.setRow(row);
  grid.setCol(0);
  grid.setColSel(grid.Cols() - 1);
}

void frmConfigTree::fillWiHartIntegrity(qint64 status, qint64 commErrors, qint64 fieldErrors) {
  ui::Grid& grid = WiHartDeviceGrid();
  const int row = grid.Row(), col = grid.Col();
  for (int g = 1; g < grid.Rows(); ++g) {
    const qint64 n = wholeNumber(grid.TextMatrix(g, 0));
    if (n <= 0) continue;
    grid.setRow(g);
    grid.setCol(2);
    grid.setCellBackColor(ui::kColorWindow);
    grid.setTextMatrix(g, 2, modulepanel::wirelessHartDeviceIntegrity(n, status, commErrors, fieldErrors));
    // Bit n - 1 of each word is device n's: a device whose status bit is set is in red.
    if (modulestatus::bitOf(status, static_cast<int>(n - 1))) grid.setCellBackColor(kRed);
  }
  grid.setRow(row);
  grid.setCol(col);
}
