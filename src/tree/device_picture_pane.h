// The right pane of the tree window and the device picture inside it: the
// base unit painted stretched, one box per module slot with its module's
// picture, the transparent hot spots with their tool tips, the flagship end
// piece after the last rack in use and the mask over what does not apply,
// the alarm and integrity marks of the slots, and below the picture the
// module panel of a Marlix 237 (module_panel.h). Dragging
// the picture's lower edge rescales all of it. The pane draws what the
// picture's model (device_picture_model.h) says; it keeps no device state.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>
#include <array>
#include <functional>

#include "tree/device_picture_model.h"
#include "tree/module_panel.h"
#include "ui/picture_layer.h"

// An alarm or integrity mark: a small label that reports the pointer over it and a click on it.
class MarkLabel : public QLabel {
 public:
  MarkLabel(const QString& caption, QWidget* parent);
  std::function<void(int x, int y)> MouseMove;
  std::function<void()> Click;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};

// The right pane of the tree window: a scroll area whose bars show only when
// the picture exceeds it; Resized runs after every change of its size or of
// its picture's size, once the scroll area has placed its bars.
class DevicePane : public QScrollArea {
 public:
  explicit DevicePane(QWidget* parent = nullptr);
  std::function<void()> Resized;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class DevicePicturePane : public QWidget {
 public:
  static constexpr int kHotSpots = devicepicture::kHotSpots;
  static constexpr int kModulePictures = devicepicture::kModuleBoxes;
  static constexpr int kStatusLabels = 14;
  // Slots 0 to 4 of a type 10 device are the base unit's; their marks follow the hot spots.
  static constexpr int kBaseSlots = 5;

  explicit DevicePicturePane(QWidget* parent = nullptr);

  // Shows the picture the model built and lays it out.
  void ShowDevicePicture(const devicepicture::DevicePictureState& state);
  const devicepicture::DevicePictureState& state() const { return state_; }
  // Scales the picture to `heightTwips` as a drag of the lower edge does;
  // false when it stays as it is (below the minimum width).
  bool ResizeDevicePicture(double heightTwips);
  // The window's inner width, which the Marlix 237's mask reaches to.
  std::function<double()> windowWidthTwips;

  ui::StretchedPicture* picDevice() const { return device_; }
  ui::StretchedPicture* picRightSide() const { return rightSide_; }
  ui::StretchedPicture* picFourSlot() const { return mask_; }
  ui::StretchedPicture* imgHotSpot(int i) const { return hotSpots_.at(static_cast<size_t>(i)); }
  ui::StretchedPicture* picModule(int i) const { return modules_.at(static_cast<size_t>(i)); }
  ui::ToolTipBox* picToolTip() const { return toolTip_; }
  ui::OutlineShape* shHighlight() const { return highlight_; }
  ui::OutlineShape* shSelectedModule() const { return selected_; }
  QLabel* lbAlarms(int i) const { return alarms_.at(static_cast<size_t>(i)); }
  QLabel* lbIntegrity(int i) const { return integrity_.at(static_cast<size_t>(i)); }
  // Shows `text` near the point (x, y) of `ctl` (in its pixels), or hides the tool tip for an empty text.
  void ShowToolTip(const QString& text, QWidget* ctl, int x, int y);
  bool resizingPicture() const { return mResizingPicture; }

  // A click on the base unit or the end piece.
  std::function<void()> DeviceClick;
  // After a drag changed the picture's size: the window lays out its panes.
  std::function<void()> PictureResized;

  // The module panel below the picture (type 10), made when it is first
  // wanted: a picture of the flagship family has none.
  ModulePanel* modulePanel() const;
  // The module panel if it was made; null before.
  ModulePanel* madePanel() const { return panel_; }
  // Called with the module panel when it is made.
  std::function<void(ModulePanel&)> PanelMade;
  QLineEdit* TextBox43() const;
  QPushButton* applyButton() const;
  bool panelVisible() const { return panel_ && !panel_->isHidden(); }
  // Lays the picture out again after the panel changed its size (its tabs).
  void panelResized() { applyGeometry(); }
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly);

  // The pointer over the picture's pieces, for the module view; without a
  // handler a piece shows its own tool tip. Buttons: 1 left, 2 right.
  std::function<void(int index)> HotSpotClick;
  std::function<void(int index, int button, int x, int y)> HotSpotMouseMove;
  std::function<void(int index, int button, int x, int y)> HotSpotMouseUp;
  std::function<void(int index)> ModuleClick;
  std::function<void(int index, int button)> ModuleMouseDown;
  std::function<void(int index, int button, int x, int y)> ModuleMouseMove;
  std::function<void(int index, int button)> ModuleMouseUp;
  std::function<void(bool alarm, int index, int x, int y)> MarkMouseMove;
  std::function<void(bool alarm, int index)> MarkClick;

 protected:
  // Over the canvas but off every piece: the highlight and the tool tip go.
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  // Places every piece from the model's twips, and sizes the pane to them.
  void applyGeometry();
  // Gives the module panel the pane's read-only state.
  void applyReadOnly();
  void deviceMouseMove(QWidget* source, int button, int y);
  void deviceMouseDown(QWidget* source, int button);

  devicepicture::DevicePictureState state_;
  bool readOnly_ = false;
  bool mResizingPicture = false;
  bool inDragMove_ = false;
  ui::StretchedPicture* device_ = nullptr;
  ui::StretchedPicture* rightSide_ = nullptr;
  ui::StretchedPicture* mask_ = nullptr;
  std::array<ui::StretchedPicture*, kHotSpots> hotSpots_{};
  std::array<ui::StretchedPicture*, kModulePictures> modules_{};
  std::array<MarkLabel*, kStatusLabels> alarms_{};
  std::array<MarkLabel*, kStatusLabels> integrity_{};
  ui::OutlineShape* highlight_ = nullptr;
  ui::OutlineShape* selected_ = nullptr;
  ui::ToolTipBox* toolTip_ = nullptr;
  mutable ModulePanel* panel_ = nullptr;
};
