// The Design tab's canvas: device pictures, name boxes, the highlight frame,
// import lines and arrows, the zoom's magnifiers and the drag of a device
// node from the tree.
#include "rtunet/rtu_net_canvas.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>
#include <cmath>

#include "app/long_operation.h"
#include "db/recordset.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "formkit/control_arrays.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_artwork.h"
#include "rtunet/rtu_net_design_view.h"
#include "rtunet/rtu_net_io_tree.h"
#include "rtunet/rtu_net_node_key.h"
#include "rtunet/rtu_net_remote_device.h"
#include "runtime/error.h"
#include "shell/registry.h"
#include "ui/control_drag.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/mouse_pointer.h"
#include "ui/tab_strip.h"
#include "ui/tree_view.h"
#include "ui/twip_canvas.h"
#include "views/config_file_960.h"
#include "views/views.h"
#include "runtime/line_break.h"

namespace rtunet {

namespace {

// Carries the device number on a picture or name box. The event filter and the drag from the tree
// read it back from whichever widget is under the pointer, so a new picture or box must be given
// it.
const char* const kDeviceProperty = "rtuDevice";
// Height of a name box at 100 %; it is scaled wherever it is drawn.
constexpr int kNameBoxPixels = 19;
constexpr int kArrowPixels = 11;
constexpr float kArrowTwips = kArrowPixels * ui::kTwipsPerPixel;

// Rounds to the nearest pixel. Positions are kept in twips as floats and rounded only when a
// widget is placed, so the rounding does not build up over moves and zooms.
int px(float twips) { return static_cast<int>(std::lround(twips / ui::kTwipsPerPixel)); }
float twipsOf(qreal pixels) { return static_cast<float>(pixels * ui::kTwipsPerPixel); }

// Button numbers as the tree's mouse handlers use them: 1 left, 2 right. A result of 0 means
// another button, which the picture's events swallow without acting.
int buttonOf(Qt::MouseButton b) { return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : 0; }
bool shiftHeld(const QMouseEvent* e) { return e->modifiers() & Qt::ShiftModifier; }

// Strips trailing spaces only; leading ones and other white space stay part of the tag.
QString trimmedTag(const QString& tag) {
  QString t = tag;
  while (t.endsWith(QLatin1Char(' '))) t.chop(1);
  return t;
}

}  // namespace

// Hands the canvas's widgets' events to the canvas.
class CanvasEvents : public QObject {
 public:
  // Owned by the widget passed as `parent`, the canvas, and deleted with it as Qt deletes its
  // children.
  CanvasEvents(QObject* parent, DesignCanvas& canvas) : QObject(parent), canvas_(canvas) {}
  // Tells the watched widgets apart by object name, so renaming one cuts it off from its handler.
  // Returning true ends the event here; false lets the widget handle it as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QVariant device = watched->property(kDeviceProperty);
    if (watched->objectName() == QLatin1String("picRtu") && device.isValid())
      return canvas_.pictureEvent(static_cast<qint16>(device.toInt()), watched, event);
    if (watched->objectName() == QLatin1String("tbRtuName") && device.isValid())
      return canvas_.nameBoxEvent(static_cast<qint16>(device.toInt()), event);
    if (watched->objectName() == QLatin1String("picMain")) return canvas_.canvasEvent(event);
    // What is left over are the two magnifier labels. The press changes the zoom and hides the
    // frame, and the release brings the frame back around the selected device, the same pattern as
    // pressing and releasing the slider.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) return false;
      const bool in = watched->objectName() == QLatin1String("Image2");
      if (event->type() == QEvent::MouseButtonPress) canvas_.magnifierPressed(in);
      else if (canvas_.window_.state().mSelectedDevice >= 1) canvas_.HighlightRtu(canvas_.window_.state().mSelectedDevice);
      return true;
    }
    return false;
  }

 private:
  DesignCanvas& canvas_;
};

// Builds the canvas's fixed widgets and hooks the slider and the tree. `events_` comes first
// because the canvas, the magnifiers and later each picture and name box install it as their
// filter.
DesignCanvas::DesignCanvas(frmRtuNetwork& window) : window_(window), canvas_(window.canvas()) {
  events_ = new CanvasEvents(canvas_, *this);
  canvas_->installEventFilter(events_);
  selector_ = new ui::TwipShape(ui::TwipShape::Kind::Rectangle, canvas_);
  selector_->setObjectName(QStringLiteral("Selector"));
  selector_->setBorder(QColor(255, 255, 128), 4);
  selector_->hide();
  // Line 0 is the template the others follow; it is never shown.
  auto* templateLine = new ui::TwipShape(ui::TwipShape::Kind::Line, canvas_);
  templateLine->setObjectName(QStringLiteral("myLine"));
  templateLine->hide();
  // With the template in slot 0, the first line made by NewImportLine gets index 1, which leaves a
  // LineIndex of 0 free to mean that an import has no line.
  lines_.push_back(templateLine);
  // The magnifiers beside the zoom slider.
  QSlider* slider = window_.zoom();
  QWidget* frame = slider->parentWidget();
  const int m = 17;
  // The slider keeps 21 pixels free at both ends for a 17 pixel magnifier and a gap of 4. In a
  // frame 200 wide it starts at 21 and is 158 wide; a frame too narrow gives width 0, not a
  // negative one.
  slider->setGeometry(m + 4, 0, std::max(0, frame->width() - 2 * (m + 4)), frame->height());
  for (bool in : {false, true}) {
    auto* image = new QLabel(frame);
    image->setObjectName(in ? QStringLiteral("Image2") : QStringLiteral("Image3"));
    image->setPixmap(QPixmap::fromImage(magnifierImage(in)));
    image->setToolTip(in ? QStringLiteral("Zoom In") : QStringLiteral("Zoom Out"));
    image->setGeometry(in ? frame->width() - m : 0, (frame->height() - m) / 2, m, m);
    image->installEventFilter(events_);
    (in ? image2_ : image3_) = image;
  }
  // Each change of the slider's value, by hand or by setValue, ends in Zoom_Scroll. The canvas is
  // the context object, so these connections end when it is destroyed.
  QObject::connect(slider, &QSlider::valueChanged, canvas_, [this] { Zoom_Scroll(); });
  QObject::connect(slider, &QSlider::sliderPressed, canvas_, [this] { selector_->hide(); });
  QObject::connect(slider, &QSlider::sliderReleased, canvas_, [this] {
    if (window_.state().mSelectedDevice >= 1) HighlightRtu(window_.state().mSelectedDevice);
  });
  // The tree: its pictures, the drag of a device node, its expand and collapse.
  ui::TreeView& tree = window_.TreeView();
  SetupTreeViewImages(tree);
  tree.MouseDown = [this](int b, int s, int x, int y) { treeMouseDown(b, s, x, y); };
  tree.MouseMove = [this](int b, int s, int x, int y) { treeMouseMove(b, s, x, y); };
  // The window's own release (the right button's popup) keeps its turn after the drop's.
  tree.MouseUp = [this, windowsOwn = tree.MouseUp](int b, int s, int x, int y) {
    treeMouseUp(b, s, x, y);
    if (windowsOwn) windowsOwn(b, s, x, y);
  };
  tree.Expand = [this](ui::Node node) { TreeView_Expand(node); };
  tree.Collapse = [this](ui::Node) { TreeView_Collapse(); };
}

DesignCanvas::~DesignCanvas() = default;

// The zoom in percent, 100 when there is no slider. Callers that divide by it raise it to at least
// 1 first.
int DesignCanvas::zoom() const { return window_.zoom() ? window_.zoom()->value() : 100; }

float DesignCanvas::nameHeight() const { return static_cast<float>(kNameBoxPixels * ui::kTwipsPerPixel); }

float DesignCanvas::shownNameHeight() const { return nameHeight() * static_cast<float>(std::max(1, zoom())) / 100; }

CanvasBounds DesignCanvas::bounds() const {
  // The design's canvas as the zoom draws it: a picture kept inside has a
  // place on the canvas at 100 %, whatever the zoom it was moved at.
  const float f = static_cast<float>(std::max(1, zoom())) / 100;
  return {static_cast<float>(frmRtuNetwork::kCanvasWidthTwips) * f,
          static_cast<float>(frmRtuNetwork::kCanvasHeightTwips) * f, shownNameHeight()};
}

void DesignCanvas::sizeCanvas() {
  if (!canvas_) return;
  const CanvasBounds b = bounds();
  // At least one pixel each way, so a small zoom cannot give the canvas an empty size.
  const QSize size(std::max(1, px(b.width)), std::max(1, px(b.height)));
  // The scroll area follows the canvas's size, so every part of it can be scrolled to.
  if (canvas_->size() != size) canvas_->setFixedSize(size);
}

void DesignCanvas::placeWidget(QWidget* w, const CanvasRect& r) const {
  w->setGeometry(px(r.left), px(r.top), std::max(1, px(r.width)), std::max(1, px(r.height)));
}

// Records an edit by the person. While the layout is being built the same placing code runs for
// stored pictures, and the early return keeps opening a file from counting as a change. Button 12
// is left alone during a download.
void DesignCanvas::MarkDesignChanged() {
  RtuNetworkState& s = window_.state();
  if (s.mBuildingLayout) return;
  s.mDesignChanged = true;
  window_.cmdButton(11).setEnabled(true);
  if (!window_.downloadRunning()) window_.cmdButton(12).setEnabled(true);
}

// --- pictures -------------------------------------------------------------------------------

bool DesignCanvas::DevicePictureLoaded(qint16 device) const {
  // A device has a picture only if the map holds an entry and its pointer is not null, so both are
  // tested.
  const auto it = pictures_.find(device);
  return it != pictures_.end() && it->second;
}

bool DesignCanvas::DevicePictureVisible(qint16 device) const {
  // isHidden is true only for a widget hidden itself, not for one whose parent is out of sight. A
  // picture therefore still counts as visible while another tab is in front.
  return DevicePictureLoaded(device) && !pictures_.at(device)->isHidden();
}

// The rectangle in twips as drawn at the current zoom, unlike the window state's mPictureRects,
// which holds the place at 100 %. A device without a picture gives an empty rectangle.
CanvasRect DesignCanvas::pictureRect(qint16 device) const {
  const auto it = shown_.find(device);
  return it == shown_.end() || !DevicePictureLoaded(device) ? CanvasRect{} : it->second;
}

QWidget* DesignCanvas::picture(qint16 device) const {
  return DevicePictureLoaded(device) ? pictures_.at(device).data() : nullptr;
}

QLabel* DesignCanvas::nameBox(qint16 device) const {
  const auto it = names_.find(device);
  return it == names_.end() ? nullptr : it->second.data();
}

// Sizes and places a name box from its text, the zoom and the picture's rectangle. It must run
// again whenever one of these changes, and after shown_ has been set for the device. Without a box
// it does nothing.
void DesignCanvas::placeNameBox(qint16 device) {
  QLabel* box = nameBox(device);
  if (!box) return;
  // The box follows the zoom as its picture does: its font, width and height scaled.
  const float f = static_cast<float>(std::max(1, zoom())) / 100;
  // The scale is applied to the canvas's font, not to the box's own, which was already scaled the
  // last time; otherwise each zoom would multiply the one before.
  const QFont base = canvas_->font();
  QFont font = base;
  // pointSizeF is -1 for a font given in pixels, and the pixel size is scaled instead. Both
  // branches stop at 1, since Qt refuses a font size of zero.
  if (base.pointSizeF() > 0) font.setPointSizeF(std::max(1.0, base.pointSizeF() * f));
  else font.setPixelSize(std::max(1, static_cast<int>(std::lround(base.pixelSize() * f))));
  box->setFont(font);
  // The text is measured in the unscaled font, padded by 8 and then scaled: a text 80 pixels wide
  // gives a box of (80 + 8) * 0.5 = 44 at 50 %.
  const int w = std::max(1, static_cast<int>(std::lround((QFontMetrics(base).horizontalAdvance(box->text()) + 8) * f)));
  const int h = std::max(1, static_cast<int>(std::lround(kNameBoxPixels * f)));
  box->resize(w, h);
  // Centred above the picture, and never outside the canvas drawn.
  const CanvasRect r = pictureRect(device);
  const CanvasBounds b = bounds();
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
  // not allow. A box wider than the canvas sits at 0.
  const int left = std::clamp(px(r.left + r.width / 2) - w / 2, 0, std::max(0, px(b.width) - w));
  const int top = std::clamp(px(r.top) - h, 0, std::max(0, px(b.height) - h));
  box->move(left, top);
}

void DesignCanvas::setNameBoxBack(qint16 device, const QColor& back) {
  QLabel* box = nameBox(device);
  if (!box) return;
  QPalette p = box->palette();
  // The Window colour shows because placeDevice makes the box fill its own background. The hover
  // text is later chosen from this colour, so it carries meaning beyond its look.
  p.setColor(QPalette::Window, back);
  box->setPalette(p);
}

void DesignCanvas::setNameBoxText(qint16 device, const QString& text) {
  QLabel* box = nameBox(device);
  // An unchanged text costs nothing; a new one changes the width, so the box has to be centred
  // again.
  if (!box || box->text() == text) return;
  box->setText(text);
  placeNameBox(device);
}

// Frames a device's picture without selecting it: mSelectedDevice is the caller's to set. A device
// that has no visible picture leaves the frame where it was.
void DesignCanvas::HighlightRtu(qint16 device) {
  if (device < 1 || !DevicePictureVisible(device)) return;
  const CanvasRect r = pictureRect(device);
  // The frame stands 30 twips out on each side, hence 60 more in width and height. It is lowered
  // afterwards so that it lies behind the picture.
  placeWidget(selector_, {r.left - 30, r.top - 30, r.width + 60, r.height + 60});
  selector_->show();
  selector_->lower();
}

void DesignCanvas::picMain_DragDrop(float x, float y) {
  ui::FormRef<frmRtuNetwork> self(&window_);
  {
    // The shared pointer keeps the operation alive even if the window goes while the device is
    // being read, because `run` refers to it until the end of this block.
    std::shared_ptr<app::LongOperation> operation = window_.operationShared();
    app::LongOperationRun run(*operation);
    ui::TreeView& tree = window_.TreeView();
    const ui::Node node = tree.SelectedItem();
    // Checked before the busy message, so dropping anything but a device node on the canvas ends
    // quietly, even while another operation runs.
    if (!node || NodeKind(node.Key()) != nodekind::Device) return;
    if (!run.started()) {
      ui::msgBox(frmRtuNetwork::busyDropText(), ui::Buttons::OK, ui::Icon::Information);
      return;
    }
    if (window_.mReadOnly) {
      ui::msgBox(QStringLiteral("This window is read-only: no device can be placed on the design."), ui::Buttons::OK,
                 ui::Icon::Information);
      return;
    }
    const qint16 d = NodeDevice(node.Key());
    if (!window_.state().hasDevice(d)) return;
    placeDevice(d, x, y);
  }
  // A close pressed during the read was told the window closes after it.
  if (self) window_.closeIfAsked();
}

// Puts a device's picture and name box on the canvas at (x, y), in twips as drawn. While a layout
// is built it only places them, apart from fetching a missing configuration offline. On a drop it
// also reads the device, fills its tree node and marks the design changed, or takes the picture
// away again when the read fails. Returns whether the device was placed.
bool DesignCanvas::placeDevice(qint16 d, float x, float y) {
  RtuNetworkState& s = window_.state();
  ui::TreeView& tree = window_.TreeView();
  ui::FormRef<frmRtuNetwork> self(&window_);
  const ui::MousePointer pointer = ui::screenMousePointer();
  const bool treeEnabled = tree.Enabled();
  // The tree gets its focus back after the read, so its Delete key works at once.
  const bool treeFocused = window_.ActiveControl() == &tree;
  // With the tree disabled the canvas rests too: the picture's press and the click on the empty
  // canvas both test tree.Enabled().
  tree.setEnabled(false);
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  bool placed = false;
  bool changed = false;
  // The design's commands cannot run while the dropped device is read: their
  // buttons say so, and are as they were after it.
  std::vector<std::pair<int, bool>> commands;
  if (!s.mBuildingLayout)
    for (int b : {11, 12, 15, 21}) {
      commands.emplace_back(b, window_.cmdButton(b).Enabled());
      window_.cmdButton(b).setEnabled(false);
    }
  try {
    const RtuNetDeviceRecord& record = s.mDevices[static_cast<size_t>(d)];
    const QImage image = devicePictureImage(devicePictureIndex(record.KivType, record.DeviceFlags));
    // The drop gives two rectangles: `stored` is the place at 100 %, from which each zoom starts,
    // and `shown` the place at the present zoom. Both must be set together, or the picture jumps
    // at the next zoom.
    const DropPlacement p =
        placeDrop(x, y, pictureTwips(image.width()), pictureTwips(image.height()), zoom(), bounds());
    // A picture hidden earlier is still loaded and is used again. The cast holds because the map
    // is filled only with the TwipImage made just below.
    ui::TwipImage* pic = picture(d) ? static_cast<ui::TwipImage*>(picture(d)) : nullptr;
    if (!pic) {
      pic = new ui::TwipImage(canvas_);
      pic->setObjectName(QStringLiteral("picRtu"));
      pic->setProperty(kDeviceProperty, d);
      // Without mouse tracking Qt reports moves only while a button is held, and the hover text is
      // set on a move without buttons.
      pic->setMouseTracking(true);
      pic->installEventFilter(events_);
      pictures_[d] = pic;
    }
    pic->setPicture(image);
    if (static_cast<size_t>(d) < s.mPictureRects.size()) s.mPictureRects[static_cast<size_t>(d)] = p.stored;
    shown_[d] = p.shown;
    placeWidget(pic, p.shown);
    pic->show();
    pic->raise();
    QLabel* box = nameBox(d);
    if (!box) {
      box = new QLabel(canvas_);
      box->setObjectName(QStringLiteral("tbRtuName"));
      box->setProperty(kDeviceProperty, d);
      box->setAlignment(Qt::AlignCenter);
      box->setAutoFillBackground(true);
      box->setFrameShape(QFrame::Box);
      box->setMouseTracking(true);
      box->installEventFilter(events_);
      names_[d] = box;
    }
    // The text comes before placeNameBox, which measures it. Device 3 with the tag "PUMP" followed
    // by blanks reads "3 - PUMP".
    box->setText(QString::number(d) + QStringLiteral(" - ") + trimmedTag(record.Tag));
    placeNameBox(d);
    box->show();
    box->raise();
    if (s.mBuildingLayout) {
      CRemoteView(d);
      // Offline, a design file without the device's configuration takes it from the device's own file.
      if (!s.mOnline && d > 1 && s.mDevices[static_cast<size_t>(d)].PositionBytes.isEmpty()) {
        s.mBuildingLayout = false;
        window_.ReadNetworkDevice(d);
        s.mBuildingLayout = true;
      }
      placed = true;
    } else {
      if (!s.mOnline) CRemoteView(d);  // offline the read takes the device's file
      readingDrop_ = true;
      const bool read = window_.ReadNetworkDevice(d);
      // The window can be closed during the read. `self` is tested before a member or the state is
      // touched again, since both go with the window.
      if (!self) return false;
      readingDrop_ = false;
      if (read) {
        s.mDevices[static_cast<size_t>(d)].Initialized = false;
        // The device's user point types are named (read when its view lacks them) before its groups are made.
        const std::vector<std::pair<qint16, QString>> userTypes = window_.UserPointTypeGroups(d, true);
        if (!self) return false;
        AddIoToTree(tree, s, d, [this](qint16 n) { return CRemoteView(n); }, userTypes);
        HighlightRtu(d);
        changed = true;
        placed = true;
      } else {
        // A drop that could not be read leaves nothing behind on the canvas, so the device can be
        // dragged from the tree again.
        removePicture(d);
        // The failure was the device's, not the line's: the badge shows the access point's link.
        if (s.mOnline && d > 1) window_.ShowLineAsItIs();
        if (!self) return false;
      }
    }
  } catch (const rt::Error& e) {
    if (!self) return false;
    ui::reportError(window_.Name() + QStringLiteral(":picMain_DragDrop Error "), e, ui::Icon::Warning);
  }
  if (!self) return false;
  // Cleared here as well, for the case where an error skipped the line after the read.
  readingDrop_ = false;
  // The old button states go back before MarkDesignChanged runs. The other way round, the restore
  // would switch buttons 11 and 12 off again after a successful drop.
  for (const auto& [b, enabled] : commands) window_.cmdButton(b).setEnabled(enabled);
  if (changed) MarkDesignChanged();
  ui::setScreenMousePointer(pointer);
  // The device's new groups may be wider than the tree: it stays at its
  // left edge, its expanders in sight.
  if (QTreeWidget* widget = tree.treeWidget()) widget->horizontalScrollBar()->setValue(0);
  tree.setEnabled(treeEnabled);
  // Focus is asked for after the tree is enabled again, because a disabled widget cannot take it.
  if (treeFocused && treeEnabled && tree.widget()->isVisible()) tree.SetFocus();
  return placed;
}

// Drops a device's picture and box for good. The maps forget them at once, so the device counts as
// not loaded from here on, while deleteLater lets an event still running on the widget finish
// first.
void DesignCanvas::removePicture(qint16 device) {
  if (QLabel* box = nameBox(device)) box->deleteLater();
  names_.erase(device);
  if (QWidget* pic = picture(device)) pic->deleteLater();
  pictures_.erase(device);
  shown_.erase(device);
  if (window_.state().mSelectedDevice == device) selector_->hide();
}

// Hides the widgets but keeps them loaded. The device then counts as not visible, which lets its
// node be dragged from the tree again, and placeDevice shows the same widgets once more.
void DesignCanvas::hidePicture(qint16 device) {
  if (QLabel* box = nameBox(device)) box->hide();
  if (QWidget* pic = picture(device)) pic->hide();
  if (window_.state().mSelectedDevice == device) selector_->hide();
}

// One entry per device, indexed by device number, with a default entry for a device without a
// picture. Places are turned back to 100 %: a left edge drawn at 1500 twips at 50 % is returned as
// 3000.
std::vector<DevicePicture> DesignCanvas::pictures() const {
  const RtuNetworkState& s = window_.state();
  std::vector<DevicePicture> out(s.mDevices.size());
  const float z = static_cast<float>(std::max(1, zoom()));
  for (const auto& [d, pic] : pictures_) {
    if (!pic || d < 1 || static_cast<size_t>(d) >= out.size()) continue;
    const CanvasRect r = pictureRect(d);
    out[static_cast<size_t>(d)] = {true, !pic->isHidden(), r.top * 100 / z, r.left * 100 / z};
  }
  return out;
}

void DesignCanvas::UnloadDesignObjects() {
  for (const auto& [d, pic] : pictures_)
    if (pic) pic->deleteLater();
  for (const auto& [d, box] : names_)
    if (box) box->deleteLater();
  for (size_t i = 1; i < lines_.size(); ++i)
    if (lines_[i]) lines_[i]->deleteLater();
  for (const auto& [key, arrow] : arrows_)
    if (arrow) arrow->deleteLater();
  pictures_.clear();
  names_.clear();
  shown_.clear();
  lines_.resize(1);
  arrows_.clear();
  importArrow_.clear();
  for (RtuNetImportRecord& imp : window_.state().mImports) imp.LineIndex = 0;
  selector_->hide();
}

// Rebuilds canvas and tree in three passes: pictures from the stored layout, the I/O branches of
// the device nodes, then the import lines. The order matters, because a line is drawn only between
// two loaded pictures. Steps that can run long are followed by a test of `self`, and the build
// stops if the window has gone.
void DesignCanvas::BuildLayout(db::Connection& cn) {
  RtuNetworkState& s = window_.state();
  ui::TreeView& tree = window_.TreeView();
  ui::FormRef<frmRtuNetwork> self(&window_);
  s.mBuildingLayout = true;
  // The stored places belong to 100 %, so the zoom is set back first; the flag raised just before
  // keeps anything on the way from marking the design changed.
  if (window_.zoom() && window_.zoom()->value() != 100) window_.zoom()->setValue(100);
  DesignView& view = window_.designView();
  view.treeRebuilt();
  view.layoutProgressStart(2 * s.deviceCount() + s.importCount());
  QStringList skipped;
  // A failure is reported and the build goes on with the next row or step,
  // so one bad row costs only its own picture or line.
  const auto reportFailure = [this, &self](const rt::Error& e) {
    if (self) ui::reportError(window_.Name() + QStringLiteral(":BuildLayout Error "), e, ui::Icon::Warning);
  };
  try {
    db::Recordset rs;
    rs.Open(cn, QStringLiteral("SELECT DeviceId, Top, Left FROM tRtuNetLayout ORDER BY DeviceId"));
    // Moving to the next row and stepping the progress both sit in the loop's increment, so a row
    // skipped by `continue` still advances.
    for (; !rs.Eof(); rs.MoveNext(), view.layoutProgressStep()) {
      try {
        const db::Value id = rs.Fields(QStringLiteral("DeviceId")).Value();
        const db::Value top = rs.Fields(QStringLiteral("Top")).Value();
        const db::Value left = rs.Fields(QStringLiteral("Left")).Value();
        const QString what = QStringLiteral("The picture of device ") + id.text();
        // The number is limited before it is narrowed. A stored 65537 becomes 32767 for this test,
        // while a plain cast to 16 bits would turn it into 1 and pass for the access point.
        if (id.type() != db::Value::Type::Integer ||
            !s.hasDevice(static_cast<int>(std::clamp<qint64>(id.toLongLong(), -1, 32767)))) {
          skipped << what + QStringLiteral(": no such device in the network.");
          continue;
        }
        const qint16 d = static_cast<qint16>(id.toLongLong());
        const ui::Node node = tree.Nodes.find(RtuNetNodeKey::forDevice(s.mNetworkId, d).encode());
        if (!node || s.mDevices[static_cast<size_t>(d)].Commissioned != 1) {
          skipped << what + QStringLiteral(": the device is not commissioned.");
          continue;
        }
        bool okTop = false, okLeft = false;
        const double t = top.text().toDouble(&okTop);
        const double l = left.text().toDouble(&okLeft);
        if (!okTop || !okLeft || !std::isfinite(t) || !std::isfinite(l) || std::fabs(t) > 1e6 || std::fabs(l) > 1e6) {
          skipped << what + QStringLiteral(": its place is not a number.");
          continue;
        }
        tree.setSelectedItem(node);
        placeDevice(d, static_cast<float>(l) + 200, static_cast<float>(t) + 200);
        if (!self) return;
      } catch (const rt::Error& e) {
        reportFailure(e);
        if (!self) return;
      }
    }
  } catch (const rt::Error& e) {
    reportFailure(e);
    if (!self) return;
  }
  // The I/O tree of every device node whose device has a view, placed on the canvas or not.
  view.layoutProgressAt(s.deviceCount());
  if (ui::Node network = tree.Nodes.Count() > 0 ? tree.Nodes(1) : ui::Node()) {
    tree.setSelectedItem(network);
    // Device nodes are the direct children of the network node, the first in the tree.
    for (ui::Node n = network.Child(); n; n = n.Next(), view.layoutProgressStep()) {
      try {
        const std::optional<RtuNetNodeKey> key = RtuNetNodeKey::decode(n.Key());
        if (!key || key->kind != nodekind::Device || !s.hasDevice(key->device)) continue;
        const qint16 d = key->device;
        // Offline a device's view is its file: one without a picture is not
        // opened here, so a missing file of a device not on the canvas does
        // not warn at every opening.
        if (!s.mOnline && d > 1 && !DevicePictureLoaded(d)) continue;
        if (!CRemoteView(d)) continue;
        const std::vector<std::pair<qint16, QString>> userTypes = window_.UserPointTypeGroups(d, false);
        if (!self) return;
        AddIoToTree(tree, s, d, [this](qint16 k) { return CRemoteView(k); }, userTypes);
        if (!self) return;
        view.loadStoredTags(d);
      } catch (const rt::Error& e) {
        reportFailure(e);
        if (!self) return;
      }
    }
  }
  view.layoutProgressAt(2 * s.deviceCount());
  for (int i = 1; i <= s.importCount(); ++i, view.layoutProgressStep()) {
    try {
      RtuNetImportRecord& imp = s.mImports[static_cast<size_t>(i)];
      // Status -1 marks a removed import, whose slot stays in the list until it is handed out
      // again.
      if (imp.Status == -1) continue;
      if (!s.hasDevice(imp.RtuSrc) || !s.hasDevice(imp.RtuDst)) {
        skipped << QStringLiteral("Import %1 names device %2, which is not in the network: it has no line.")
                       .arg(i)
                       .arg(s.hasDevice(imp.RtuSrc) ? imp.RtuDst : imp.RtuSrc);
        continue;
      }
      // Only an import between two commissioned devices on the canvas is drawn; the others keep their line.
      if (s.mDevices[static_cast<size_t>(imp.RtuSrc)].Commissioned != 1 ||
          s.mDevices[static_cast<size_t>(imp.RtuDst)].Commissioned != 1 || !DevicePictureLoaded(imp.RtuSrc) ||
          !DevicePictureLoaded(imp.RtuDst))
        continue;
      // The line must exist before DrawImportLine is called, which draws nothing for an import
      // that has none.
      if (!ImportLineLoaded(imp.LineIndex)) imp.LineIndex = NewImportLine();
      DrawImportLine(i);
      AddImportToTree(tree, s, i, [this](qint16 n) { return CRemoteView(n); });
    } catch (const rt::Error& e) {
      reportFailure(e);
    }
    if (!self) return;
  }
  try {
    // The looks are set once, after the last line exists, and not for each import.
    ResetImportLines();
  } catch (const rt::Error& e) {
    reportFailure(e);
  }
  if (!self) return;
  // The network node selected, the tree ready for the person.
  tree.setEnabled(true);
  if (tree.Nodes.Count() > 0) {
    tree.setSelectedItem(tree.Nodes(1));
    if (QWidget* w = tree.widget(); w && w->isVisible()) w->setFocus();
  }
  selector_->hide();
  if (!self) return;
  view.layoutProgressEnd();
  s.mBuildingLayout = false;
  // The message waits until the flag is down and the progress has ended, because a message box
  // keeps handling events while it is open.
  if (!skipped.isEmpty())
    ui::msgBox(QStringLiteral("Some device pictures of the network configuration file were not placed:\r\n") +
                   skipped.join(rt::kCrLf),
               ui::Buttons::OK, ui::Icon::Warning);
}

void DesignCanvas::setPicturesEnabled(bool enabled) {
  const qint16 selected = window_.state().mSelectedDevice;
  // The selected device's picture stays enabled even when the others are switched off.
  for (const auto& [d, pic] : pictures_)
    if (pic) pic->setEnabled(enabled || d == selected);
  if (window_.zoom()) window_.zoom()->setEnabled(enabled);
  if (image2_) image2_->setEnabled(enabled);
  if (image3_) image3_->setEnabled(enabled);
}

// --- the picture's mouse ------------------------------------------------------------------------

bool DesignCanvas::pictureEvent(qint16 d, QObject* watched, QEvent* event) {
  (void)watched;
  RtuNetworkState& s = window_.state();
  ui::TreeView& tree = window_.TreeView();
  // A press selects the device and notes where the picture was grabbed, moves drag it once past
  // the threshold, and the release frames it again and handles the click. Plain moves return false
  // so that Qt still shows the tool tip.
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      const int b = buttonOf(e->button());
      // The press is swallowed for other buttons, with Shift held, and while the tree is disabled,
      // as it is during the read of a dropped device.
      if (b == 0 || shiftHeld(e) || !tree.Enabled()) return true;
      try {
        // The grab point is kept relative to the picture, not the canvas; the drag below depends
        // on that.
        dragStartX_ = twipsOf(e->position().x());
        dragStartY_ = twipsOf(e->position().y());
        if (tree.Nodes.Count() > 0)
          for (ui::Node c = tree.Nodes(1).Child(); c; c = c.Next()) c.setExpanded(false);
        if (const ui::Node node = tree.Nodes.find(RtuNetNodeKey::forDevice(s.mNetworkId, d).encode()))
          tree.setSelectedItem(node);
        // Tells the move handler that a picture is held. It is set after the node has been
        // selected, so the picture's kind is the one that remains.
        s.mSelectedNodeType = nodekind::DevicePicture;
        s.mSelectedDevice = d;
        if (QLabel* box = nameBox(d)) box->raise();
        if (QWidget* pic = picture(d)) pic->raise();
        HighlightRtu(d);
      } catch (const rt::Error& e) {
        ui::reportError(window_.Name() + QStringLiteral(":picRtu_MouseDown Error "), e, ui::Icon::Warning);
      }
      return true;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->buttons() == Qt::NoButton) {
        if (QWidget* pic = picture(d)) {
          QLabel* box = nameBox(d);
          pic->setToolTip(box ? pictureHoverText(box->palette().color(QPalette::Window)) : QString());
        }
        return false;
      }
      // Exactly the left button must be down: with a second button held as well, the picture stays
      // where it is.
      if (s.mSelectedNodeType != nodekind::DevicePicture || e->buttons() != Qt::LeftButton || shiftHeld(e)) return true;
      const float x = twipsOf(e->position().x());
      const float y = twipsOf(e->position().y());
      if (!pictureMoved_) {
        // The move that passes the threshold only starts the drag and hides the frame. The picture
        // itself moves from the next event on.
        if (pictureDragStarts(dragStartX_, dragStartY_, x, y)) {
          pictureMoved_ = true;
          selector_->hide();
        }
        return true;
      }
      try {
        // The pointer's position is relative to a picture that follows it, so the difference is
        // just the step still to make. Grabbed at 300 with the pointer now at 450, the picture
        // moves by 150 and the pointer is at 300 again.
        const CanvasRect moved = movedPicture(pictureRect(d), x - dragStartX_, y - dragStartY_, bounds());
        shown_[d] = moved;
        placeWidget(picture(d), moved);
        const float z = static_cast<float>(std::max(1, zoom()));
        if (static_cast<size_t>(d) < s.mPictureRects.size()) {
          // The place is stored at 100 %: a left edge of 1500 twips at a zoom of 50 becomes 3000.
          // Zoom_Scroll multiplies it back.
          s.mPictureRects[static_cast<size_t>(d)].Left = moved.left * 100 / z;
          s.mPictureRects[static_cast<size_t>(d)].Top = moved.top * 100 / z;
        }
        placeNameBox(d);
        // All imports are drawn again, not just this device's; DrawImportLine leaves early for
        // those without a line.
        for (int i = 1; i <= s.importCount(); ++i) DrawImportLine(i);
        MarkDesignChanged();
      } catch (const rt::Error& e) {
        ui::reportError(window_.Name() + QStringLiteral(":picRtu_MouseMove Error "), e, ui::Icon::Warning);
      }
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      const int b = buttonOf(e->button());
      if (b == 0 || shiftHeld(e)) return true;
      ui::FormRef<frmRtuNetwork> self(&window_);
      try {
        if (tree.Enabled()) {
          pictureMoved_ = false;
          HighlightRtu(d);
          // Expanding the node calls TreeView_Expand, which can take long enough for the window to
          // close, hence the test that follows.
          if (ui::Node node = tree.SelectedItem()) node.setExpanded(true);
          if (!self) return true;
          if (tree.widget()->isVisible()) tree.widget()->setFocus();
          // The parameters picked on another device follow to this one.
          if (b == 1) window_.designView().SelectedNodesSet(d);
          if (!self) return true;
        }
        // The right button ends with the popup; only the left goes on to picRtu_Click, after a
        // click and after a drag alike.
        if (b == 2) {
          showPicturePopup(d);
          return true;
        }
      } catch (const rt::Error& e) {
        if (self) ui::reportError(window_.Name() + QStringLiteral(":picRtu_MouseUp Error "), e, ui::Icon::Warning);
        return true;
      }
      if (!self) return true;
      window_.picRtu_Click(d);
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      ui::TabStrip& tabs = window_.SSTab();
      // A double click goes to the values tab, unless that tab is disabled or not shown.
      if (tabs.TabEnabled(frmRtuNetwork::kValuesTab) && tabs.TabVisible(frmRtuNetwork::kValuesTab))
        tabs.setTab(frmRtuNetwork::kValuesTab);
      return true;
    }
    default: return false;
  }
}

// Only refreshes the hover text, and returns false throughout so that the box's events go on as
// usual.
bool DesignCanvas::nameBoxEvent(qint16 d, QEvent* event) {
  if (event->type() != QEvent::MouseMove) return false;
  auto* e = static_cast<QMouseEvent*>(event);
  if (e->buttons() != Qt::NoButton) return false;
  if (QLabel* box = nameBox(d)) box->setToolTip(pictureHoverText(box->palette().color(QPalette::Window)));
  return false;
}

// Releasing the left button on the canvas itself clears the selection: the network node is
// selected, no device is, the frame goes and the lines return to their ordinary looks.
bool DesignCanvas::canvasEvent(QEvent* event) {
  if (event->type() != QEvent::MouseButtonRelease) return false;
  auto* e = static_cast<QMouseEvent*>(event);
  ui::TreeView& tree = window_.TreeView();
  if (e->button() != Qt::LeftButton || shiftHeld(e) || !tree.Enabled()) return false;
  if (tree.Nodes.Count() > 0) {
    tree.setSelectedItem(tree.Nodes(1));
    if (tree.widget()->isVisible()) tree.widget()->setFocus();
  }
  window_.state().mSelectedDevice = 0;
  selector_->hide();
  ResetImportLines();
  return false;
}

void DesignCanvas::showPicturePopup(qint16 d) {
  RtuNetworkState& s = window_.state();
  // The items act on this picture's device, whichever the tree has selected.
  s.mPopupDevice = d;
  // hasDevice is tested before the record is read, so a number outside the device list simply
  // counts as not passing through.
  const bool passThru = s.hasDevice(d) && s.mDevices[static_cast<size_t>(d)].PassThru;
  const PicturePopupItems items = picturePopupItems(d, window_.identifyingFromDesign(), s.mOnline, passThru);
  const QString menu = QStringLiteral("mnuPopupMenuRtuNetPic");
  programRegistry().showPopupMenu(menu, {{menu, 1, items.remove, true},
                                         {menu, 2, items.identify, true},
                                         {menu, 3, items.connect, true}});
}

void DesignCanvas::magnifierPressed(bool in) {
  QSlider* slider = window_.zoom();
  if (!slider || !slider->isEnabled()) return;
  selector_->hide();
  // setValue signals only when the value really changes, and that signal runs Zoom_Scroll. At
  // either end of the range the step gives the same value, so the function is called directly.
  const int value = zoomStep(slider->value(), in, slider->minimum(), slider->maximum());
  if (value == slider->value()) Zoom_Scroll();  // at the limit everything is placed again all the same
  else slider->setValue(value);
}

// --- zoom -------------------------------------------------------------------------------------

void DesignCanvas::Zoom_Scroll() {
  const RtuNetworkState& s = window_.state();
  const float f = static_cast<float>(zoom()) / 100;
  sizeCanvas();
  for (const auto& [d, pic] : pictures_) {
    if (!pic || static_cast<size_t>(d) >= s.mPictureRects.size()) continue;
    const RtuPictureRect& r = s.mPictureRects[static_cast<size_t>(d)];
    const CanvasRect shown{r.Left * f, r.Top * f, r.Width * f, r.Height * f};
    shown_[d] = shown;
    placeWidget(pic, shown);
    placeNameBox(d);
  }
  // Lines come after all pictures, because each one is routed from the new rectangles of both its
  // ends.
  for (int i = 1; i <= s.importCount(); ++i) DrawImportLine(i);
  // A frame on show follows its picture.
  if (selector_->isVisibleTo(canvas_) && s.mSelectedDevice >= 1) HighlightRtu(s.mSelectedDevice);
}

// --- import lines -----------------------------------------------------------------------------

bool DesignCanvas::ImportLineLoaded(qint16 lineIndex) const {
  // Slot 0 is refused on purpose: it holds the template, and an import with LineIndex 0 has no
  // line.
  return lineIndex > 0 && static_cast<size_t>(lineIndex) < lines_.size() && lines_[static_cast<size_t>(lineIndex)];
}

// Adds a visible line at the end of the list and returns its index, which the caller must keep in
// the import's LineIndex.
qint16 DesignCanvas::NewImportLine() {
  const auto n = static_cast<qint16>(lines_.size());
  auto* l = new ui::TwipShape(ui::TwipShape::Kind::Line, canvas_);
  l->setObjectName(QStringLiteral("myLine"));
  l->setBorder(Qt::black, 1);
  l->show();
  lines_.push_back(l);
  return n;
}

ui::TwipShape* DesignCanvas::line(qint16 lineIndex) const {
  return ImportLineLoaded(lineIndex) ? lines_[static_cast<size_t>(lineIndex)].data() : nullptr;
}

// Arrows are made when first needed, one for each pair of direction and line, so a line whose
// route has turned can own up to four. A new one starts hidden, and DrawImportLine decides whether
// it shows.
ui::TwipImage* DesignCanvas::arrowElement(int direction, qint16 lineIndex) {
  QPointer<ui::TwipImage>& a = arrows_[{direction, lineIndex}];
  if (!a) {
    a = new ui::TwipImage(canvas_);
    a->setObjectName(QStringLiteral("Arrow") + QString::number(direction));
    a->setPicture(arrowImage(direction));
    // Clicks go through the arrow head to whatever lies beneath it.
    a->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    a->resize(kArrowPixels, kArrowPixels);
    a->hide();
  }
  return a;
}

// Finds the arrow an import used last, through its remembered direction and its present line. Null
// when the import was never drawn or its number is out of range.
ui::TwipImage* DesignCanvas::arrowOf(qint16 importIndex) const {
  const auto it = importArrow_.find(importIndex);
  if (it == importArrow_.end()) return nullptr;
  const RtuNetworkState& s = window_.state();
  if (importIndex < 1 || importIndex > s.importCount()) return nullptr;
  const auto a = arrows_.find({it->second, s.mImports[static_cast<size_t>(importIndex)].LineIndex});
  return a == arrows_.end() ? nullptr : a->second.data();
}

int DesignCanvas::arrowDirectionOf(qint16 importIndex) const {
  const auto it = importArrow_.find(importIndex);
  // -1 stands for an import without an arrow, since 0 is a real direction, up.
  return it == importArrow_.end() ? -1 : it->second;
}

void DesignCanvas::DrawImportLine(qint16 i) {
  RtuNetworkState& s = window_.state();
  if (i < 1 || i > s.importCount()) return;
  const RtuNetImportRecord& imp = s.mImports[static_cast<size_t>(i)];
  if (imp.Status == -1) return;
  try {
    bool visible = true;
    // The old arrow is hidden before the new route is known, as that may point another way and use
    // a different widget. Its visibility passes to the new one, so redrawing does not bring back
    // an arrow that was hidden.
    if (ui::TwipImage* old = arrowOf(i)) {
      visible = !old->isHidden();
      old->hide();
    }
    if (!s.hasDevice(imp.RtuSrc) || !s.hasDevice(imp.RtuDst)) return;
    if (s.mDevices[static_cast<size_t>(imp.RtuSrc)].Commissioned != 1 ||
        s.mDevices[static_cast<size_t>(imp.RtuDst)].Commissioned != 1)
      return;
    if (imp.LineIndex == 0 || !ImportLineLoaded(imp.LineIndex)) return;
    if (!DevicePictureLoaded(imp.RtuSrc) || !DevicePictureLoaded(imp.RtuDst)) return;
    const ImportRoute r =
        routeImport(pictureRect(imp.RtuSrc), pictureRect(imp.RtuDst), shownNameHeight(), kArrowTwips, kArrowTwips);
    // The checks above have made sure that the line is loaded, so line() cannot be null here.
    ui::TwipImage* arrow = arrowElement(r.direction, imp.LineIndex);
    importArrow_[i] = r.direction;
    arrow->move(px(r.arrowLeft), px(r.arrowTop));
    line(imp.LineIndex)->setLineTwips(static_cast<int>(std::lround(r.x1)), static_cast<int>(std::lround(r.y1)),
                                      static_cast<int>(std::lround(r.x2)), static_cast<int>(std::lround(r.y2)));
    arrow->setVisible(visible);
    if (visible) arrow->raise();
  } catch (const rt::Error& e) {
    ui::reportError(window_.Name() + QStringLiteral(":DrawImportLine Error "), e, ui::Icon::Warning);
  }
}

void DesignCanvas::ResetImportLines() {
  // The looks are the design view's; the lines follow them.
  window_.designView().ResetImportLines();
}

// --- the tree -----------------------------------------------------------------------------------

ViewAccess* DesignCanvas::CRemoteView(qint16 device) { return window_.CRemoteView(device); }

void DesignCanvas::TreeView_Expand(const ui::Node& node) {
  // Held as a shared pointer so that the operation outlives `run` even if the window is closed
  // during the expansion.
  std::shared_ptr<app::LongOperation> operation = window_.operationShared();
  app::LongOperationRun run(*operation);
  ui::TreeView& tree = window_.TreeView();
  ui::FormRef<frmRtuNetwork> self(&window_);
  const ui::MousePointer pointer = ui::screenMousePointer();
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  try {
    // Expanding a node also selects it, which TreeView_Collapse relies on in part: it frames the
    // device of the selected node.
    tree.setSelectedItem(node);
    window_.state().mSelectedNodeType = NodeKind(node.Key());
    HighlightRtu(NodeDevice(node.Key()));
    if (NodeKind(node.Key()) == nodekind::ImportFolder && node.Key().size() > 3)
      showForwardTlp(node, window_.state(), [this](qint16 n) { return CRemoteView(n); });
  } catch (const rt::Error& e) {
    if (self) ui::reportError(window_.Name() + QStringLiteral(":TreeView_Expand Error "), e, ui::Icon::Warning);
  }
  if (!self) return;
  // The device's export marks, the point type's parameters and tags, the node's lines.
  window_.designView().TreeView_Expand(node);
  if (!self) return;
  if (tree.Enabled() && tree.widget()->isVisible()) tree.widget()->setFocus();
  ui::setScreenMousePointer(pointer);
}

void DesignCanvas::TreeView_Collapse() {
  const ui::Node node = window_.TreeView().SelectedItem();
  if (node) HighlightRtu(NodeDevice(node.Key()));
}

// --- the drag of a device node ------------------------------------------------------------------

void DesignCanvas::treeMouseDown(int button, int shift, int x, int y) {
  // Only a plain left press arms the drag. The point is kept so that the move handler can measure
  // how far the pointer has gone.
  treeDown_ = button == 1 && shift == 0;
  treeDownX_ = x;
  treeDownY_ = y;
  if (!treeDown_) return;
  ui::TreeView& tree = window_.TreeView();
  if (ui::Node node = tree.HitTest(x, y)) {
    // The node under the pointer is selected at the press, because the move handler drags the
    // selected node, whichever that is.
    tree.setSelectedItem(node);
    window_.state().mSelectedNodeType = NodeKind(node.Key());
  }
}

void DesignCanvas::treeMouseMove(int button, int shift, int x, int y) {
  ui::TreeView& tree = window_.TreeView();
  QWidget* viewport = tree.treeWidget()->viewport();
  const QPointF global = QPointF(tree.widget()->mapToGlobal(QPoint(px(static_cast<float>(x)), px(static_cast<float>(y)))));
  // Once a drag is running, moves only carry it along; the checks below apply to its start.
  if (treeDrag_ && treeDrag_->active()) {
    treeDrag_->moveTo(global);
    return;
  }
  if (!treeDown_ || button != 1 || shift != 0) return;
  // Either direction is enough: the drag starts as soon as one of the two distances exceeds the
  // threshold.
  if (std::abs(x - treeDownX_) <= kDragThresholdTwips && std::abs(y - treeDownY_) <= kDragThresholdTwips) return;
  // A node that went meanwhile ends the drag's start with a message, nothing dragged.
  try {
    const ui::Node node = tree.SelectedItem();
    if (!node) return;
    // A device node not yet on the canvas, or parameters of a device that has its picture.
    const qint16 kind = NodeKind(node.Key());
    qint16 d = 0;
    if (kind == nodekind::Parameter) {
      // The device of a parameter is read from the key of its parent node.
      d = NodeDevice(node.Parent().Key());
      if (!DevicePictureLoaded(d)) return;
    } else if (kind == nodekind::Device) {
      d = NodeDevice(node.Key());
      // Visible, not merely loaded: a device whose picture was hidden may be dragged out again.
      if (DevicePictureVisible(d)) return;
    } else {
      return;
    }
    const RtuNetworkState& s = window_.state();
    if (!s.hasDevice(d) || s.mDevices[static_cast<size_t>(d)].CommStatus != 0) return;
    if (!treeDrag_) treeDrag_ = std::make_unique<ui::ControlDrag>();
    // `kind` and `d` are captured by value, so the drag keeps judging by the node it began with.
    // Whether a drop is allowed depends only on the widget below, so it is worked out on entering
    // one.
    treeDrag_->dragOver = [this, kind, d](QWidget* target, int state) {
      if (state != ui::ControlDrag::Enter) return;
      const bool inCanvas = target && (target == canvas_ || canvas_->isAncestorOf(target));
      const bool onPicture = inCanvas && target->objectName() == QLatin1String("picRtu");
      // A device lands on the empty canvas; parameters on another device's picture.
      const bool allowed = kind == nodekind::Device
                               ? inCanvas && !onPicture
                               : onPicture && target->property(kDeviceProperty).toInt() != d;
      treeDrag_->setPointer(allowed ? ui::MousePointer::Default : ui::MousePointer::NoDrop);
    };
    QWidget* root = &window_;
    const QPoint at = root->mapFromGlobal(global.toPoint());
    // The dragged rectangle is laid out in the window's coordinates, with the pointer 8 pixels in
    // from its top left corner.
    treeDrag_->begin(root, root, viewport, QRect(at - QPoint(8, 8), QSize(120, 18)), QPoint(8, 8),
                     QStringLiteral("TreeView"));
    treeDrag_->moveTo(global);
  } catch (const rt::Error& e) {
    ui::reportError(window_.Name() + QStringLiteral(":TreeView_MouseMove Error "), e, ui::Icon::Warning);
  }
}

void DesignCanvas::treeMouseUp(int button, int shift, int x, int y) {
  (void)shift;
  // Disarmed before anything else, because the drop can open messages and read a device, during
  // which further mouse moves must not start a second drag.
  treeDown_ = false;
  if (!treeDrag_ || !treeDrag_->active() || button != 1) return;
  ui::TreeView& tree = window_.TreeView();
  const QPointF global = QPointF(tree.widget()->mapToGlobal(QPoint(px(static_cast<float>(x)), px(static_cast<float>(y)))));
  QWidget* target = treeDrag_->finish(global);
  // A release outside the canvas ends the drag without a drop.
  if (!target || !(target == canvas_ || canvas_->isAncestorOf(target))) return;
  if (target->objectName() == QLatin1String("picRtu")) {
    // Parameters dropped on a picture become that device's imports.
    const QVariant device = target->property(kDeviceProperty);
    if (device.isValid()) window_.picRtu_DragDrop(static_cast<qint16>(device.toInt()));
    return;
  }
  const QPoint at = canvas_->mapFromGlobal(global.toPoint());
  // Drops anywhere else on the canvas come here, in canvas twips. For parameters this has no
  // effect, since picMain_DragDrop goes on only when the selected node is a device.
  picMain_DragDrop(twipsOf(at.x()), twipsOf(at.y()));
}

}  // namespace rtunet
