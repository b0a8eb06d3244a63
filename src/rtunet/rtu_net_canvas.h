// The Design tab's canvas of the RTU network window: one picture per device
// placed in the design with its name box above it, the highlight frame of
// the selected device, one line with an arrow head per import, the zoom's
// magnifiers, and the drag of a device node from the design tree onto the
// canvas. The window owns one; its rules are rtu_net_canvas_geometry.h, the
// tree's I/O side rtu_net_io_tree.h.
#pragma once

#include <QPointer>
#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "rtunet/rtu_net_canvas_geometry.h"
#include "rtunet/rtu_net_config_file.h"

class QColor;
class QLabel;
class QObject;
class QEvent;
class QWidget;
class ViewAccess;
class clsView;
class frmRtuNetwork;
namespace ui {
class ControlDrag;
class Node;
class TwipImage;
class TwipShape;
}  // namespace ui

namespace rtunet {

class DesignCanvas {
 public:
  explicit DesignCanvas(frmRtuNetwork& window);
  ~DesignCanvas();
  DesignCanvas(const DesignCanvas&) = delete;
  DesignCanvas& operator=(const DesignCanvas&) = delete;

  // --- the pictures ----------------------------------------------------------------------
  // The drop of the tree's selected node at (x, y), twips of the canvas: a
  // device node places its device (read first; a failed read places
  // nothing); any other node changes nothing. Runs as the window's long
  // operation (nothing happens while another runs).
  void picMain_DragDrop(float x, float y);
  // The drag of tree nodes under way (null before the first); its pointer
  // tells whether the control under it takes the drop.
  const ui::ControlDrag* treeDrag() const { return treeDrag_.get(); }
  // Whether the device of a drop is being read now (a close waits for it).
  bool readingDroppedDevice() const { return readingDrop_; }
  bool DevicePictureLoaded(qint16 device) const;
  bool DevicePictureVisible(qint16 device) const;
  // The picture's displayed place; a zero rectangle when it has none.
  CanvasRect pictureRect(qint16 device) const;
  QWidget* picture(qint16 device) const;
  QLabel* nameBox(qint16 device) const;
  ui::TwipShape* selector() const { return selector_; }
  // The back colour of a placed device's name box (the state of its link
  // the commissioned list shows); nothing when the device has no picture.
  void setNameBoxBack(qint16 device, const QColor& back);
  // The text of a placed device's name box, the box centred on its picture again.
  void setNameBoxText(qint16 device, const QString& text);
  void HighlightRtu(qint16 device);
  // Takes device `device` off the canvas (its picture and name box).
  void removePicture(qint16 device);
  // Hides device `device`'s picture and name box, both kept loaded: a removed
  // device still counts for its waiting changes, and a save leaves it out.
  void hidePicture(qint16 device);
  // The pictures' places for a save (twips at zoom 100).
  std::vector<DevicePicture> pictures() const;
  // Rebuilds the canvas and the tree's I/O side from the working copy's
  // layout rows and the design's imports. A row that names no commissioned
  // device of the tree, or holds no usable place, is skipped and said.
  void BuildLayout(db::Connection& cn);
  // Every picture and line back from the canvas.
  void UnloadDesignObjects();

  // --- the zoom --------------------------------------------------------------------------
  void Zoom_Scroll();
  QWidget* zoomIn() const { return image2_; }
  QWidget* zoomOut() const { return image3_; }

  // --- the import lines ------------------------------------------------------------------
  void DrawImportLine(qint16 importIndex);
  bool ImportLineLoaded(qint16 lineIndex) const;
  qint16 NewImportLine();
  ui::TwipShape* line(qint16 lineIndex) const;
  // The arrow an import shows now (null: none yet).
  ui::TwipImage* arrowOf(qint16 importIndex) const;
  int arrowDirectionOf(qint16 importIndex) const;
  // Every import's line in its normal look (hidden for a removed one).
  void ResetImportLines();

  // --- the tree --------------------------------------------------------------------------
  // The view a device's configuration is read through: the window's own for
  // device 1, the remote view online, the device's configuration file
  // (opened read-only as a file from outside) offline.
  ViewAccess* CRemoteView(qint16 device);
  // The expand of a tree node (select, highlight, an import entry's forward TLP).
  void TreeView_Expand(const ui::Node& node);
  void TreeView_Collapse();

  // While an operation runs on the Design tab: every picture but the
  // selected one closed to the mouse, and open again.
  void setPicturesEnabled(bool enabled);

  // The size at zoom 100 of the name box's height (twips), and the canvas's bounds.
  float nameHeight() const;
  // The name box's height as the zoom shows it (twips).
  float shownNameHeight() const;
  // The canvas as the zoom draws it: the design's canvas scaled by the zoom,
  // with the name box's shown height. Every picture and name box stays inside.
  CanvasBounds bounds() const;

 private:
  friend class CanvasEvents;
  struct Arrow {
    ui::TwipImage* image = nullptr;
  };
  bool placeDevice(qint16 device, float x, float y);
  void placeNameBox(qint16 device);
  void showPicturePopup(qint16 device);
  bool pictureEvent(qint16 device, QObject* watched, QEvent* event);
  bool nameBoxEvent(qint16 device, QEvent* event);
  bool canvasEvent(QEvent* event);
  void treeMouseDown(int button, int shift, int x, int y);
  void treeMouseMove(int button, int shift, int x, int y);
  void treeMouseUp(int button, int shift, int x, int y);
  void magnifierPressed(bool in);
  void MarkDesignChanged();
  ui::TwipImage* arrowElement(int direction, qint16 lineIndex);
  int zoom() const;
  // The canvas widget at the zoom's size, so the scroll area reaches all of it.
  void sizeCanvas();
  void placeWidget(QWidget* w, const CanvasRect& r) const;

  frmRtuNetwork& window_;
  QPointer<QWidget> canvas_;
  ui::TwipShape* selector_ = nullptr;
  QPointer<QWidget> image2_, image3_;
  std::map<qint16, QPointer<ui::TwipImage>> pictures_;
  std::map<qint16, QPointer<QLabel>> names_;
  std::map<qint16, CanvasRect> shown_;
  std::vector<QPointer<ui::TwipShape>> lines_;  // element 0 the hidden template
  std::map<std::pair<int, qint16>, QPointer<ui::TwipImage>> arrows_;  // (direction, line index)
  std::map<qint16, int> importArrow_;  // import -> direction of the arrow it uses
  std::unique_ptr<ui::ControlDrag> treeDrag_;
  QObject* events_ = nullptr;
  bool readingDrop_ = false;
  bool pictureMoved_ = false;
  float dragStartX_ = 0, dragStartY_ = 0;
  int treeDownX_ = 0, treeDownY_ = 0;
  bool treeDown_ = false;
};

}  // namespace rtunet
