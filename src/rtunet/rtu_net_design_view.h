// What the RTU network window's Design tab does between its tree and its
// canvas: the expand of a node (the device's export marks, the parameters of
// a point type, its tags, the lines that concern the node), a click on a
// node (its lines), the presses that pick parameters and fill "More
// Parameters", the selection following the person to another device, and
// the window's busy lock around long tree operations. The window owns one,
// made after its canvas; the line looks live in its ImportLines, which the
// canvas's lines are drawn from.
#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "rtunet/rtu_net_io_params.h"
#include "rtunet/rtu_net_lines.h"

class frmRtuNetwork;
namespace ui {
class Node;
}

namespace rtunet {

class DesignView {
 public:
  explicit DesignView(frmRtuNetwork& window);
  ~DesignView();
  DesignView(const DesignView&) = delete;
  DesignView& operator=(const DesignView&) = delete;

  // The import lines' looks the canvas shows.
  const ImportLines& lines() const { return lines_; }
  const ParameterSelection& selection() const { return selection_; }
  ParameterSelection& selection() { return selection_; }
  // The key of the node the last press of the tree found (its widened hit
  // test); empty before the first.
  const QString& pressedKey() const { return pressedKey_; }
  // Whether device n's point-type and point nodes were marked since the tree was last built.
  bool boldedDevice(qint16 device) const;

  // --- the busy lock: counted, so nested holders leave the window locked until the outermost lets go.
  // True when this call locked the window (it was not locked).
  bool BusyLockSet();
  void BusyLockClear();
  bool locked() const { return lockDepth_ > 0; }

  // --- the tree -----------------------------------------------------------------------------------
  // After the canvas's own expand steps: marks, parameters, tags, lines.
  void TreeView_Expand(const ui::Node& node);
  void TreeView_NodeClick(const ui::Node& node);
  void DrawTheLines(const ui::Node& node);
  void ResetImportLines();
  void ShowImpExpLines(qint16 device);
  void AddIoParameters(const ui::Node& node);
  void GetIoTags(const ui::Node& node);
  void AddMoreParameters(const ui::Node& node);
  void SelectedNodesSet(qint16 device);
  void SelectedNodesClear();
  // The tree is built again: every device's marks come back on its next expand.
  void treeRebuilt();
  // The tags the network file keeps, for each point-type node of device `device`.
  void loadStoredTags(qint16 device);

  // The layout's progress in the window's progress panel: its caption and
  // range set when there is something to build, a step, a value, the end
  // (the panel, when shown, full and hidden).
  void layoutProgressStart(int total);
  void layoutProgressStep();
  void layoutProgressAt(int value);
  void layoutProgressEnd();

  // The source of device facts the tree's parameter functions take.
  IoTreeSource source();

  // Every import line's widget given the look of the model.
  void applyLines();

 private:
  void treeMouseDown(int button, int shift, int x, int y);
  void treeMouseUp(int button, int shift, int x, int y);
  QStringList activeExports(qint16 device);
  std::vector<qint16> allParameters(qint16 device, qint16 pointType);

  frmRtuNetwork& window_;
  ImportLines lines_;
  ParameterSelection selection_;
  std::vector<bool> bolded_;  // by device number
  int lockDepth_ = 0;
  QString pressedKey_;
  QObject* canvasPress_ = nullptr;
};

}  // namespace rtunet
