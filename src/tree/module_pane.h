// The device pane's content until the device I/O module view is built: a
// stand-in that draws the device with its module slots (the base unit's hot
// spots for the first slots, a module picture for each further slot), one
// alarm and one integrity label per slot, and the part of the module panel
// the tree window's save hook works on: the LCD inactivity time, the network
// key (masked) and Apply. It holds no state of the device beyond what the
// tree window gives it.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>
#include <array>
#include <functional>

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

class ModulePane : public QWidget {
 public:
  static constexpr int kHotSpots = 6;
  static constexpr int kModulePictures = 28;
  static constexpr int kStatusLabels = 14;
  // Slots 0 to 4 are the base unit's; further slots are expansion modules.
  static constexpr int kBaseSlots = 5;

  explicit ModulePane(QWidget* parent = nullptr);

  // Draws the device with `count` module slots and sizes the
  // pane's content to the picture and the panel below it.
  void ShowDevicePicture(int count);
  int slotCount() const { return slots_; }
  // The modules installed in the device's slots, as the picture's caption counts them.
  void setInstalledModules(int count);
  int installedModules() const { return installed_; }

  QWidget* imgHotSpot(int i) const { return hotSpots_.at(static_cast<size_t>(i)); }
  QWidget* picModule(int i) const { return modules_.at(static_cast<size_t>(i)); }
  QLabel* lbAlarms(int i) const { return alarms_.at(static_cast<size_t>(i)); }
  QLabel* lbIntegrity(int i) const { return integrity_.at(static_cast<size_t>(i)); }

  // The module panel: TextBox 43 in the frame "Inactivity Time", the network key and Apply.
  QLineEdit* TextBox43() const { return inactivity_; }
  QLineEdit* keyBox() const { return key_; }
  QPushButton* applyButton() const { return apply_; }
  // The panel shows for a device whose modules have one (type 10).
  void setPanelVisible(bool visible);
  bool panelVisible() const { return !panel_->isHidden(); }
  // The key the panel showed when it was filled; a save writes the key only when it differs.
  QString shownKey;
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly);
  // The module view's auto scan (the stand-in has none).
  bool autoScan() const { return false; }
  std::function<void()> Apply;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int slots_ = 0;
  int installed_ = 0;
  bool readOnly_ = false;
  std::array<QWidget*, kHotSpots> hotSpots_{};
  std::array<QWidget*, kModulePictures> modules_{};
  std::array<QLabel*, kStatusLabels> alarms_{};
  std::array<QLabel*, kStatusLabels> integrity_{};
  QWidget* panel_ = nullptr;
  QLineEdit* inactivity_ = nullptr;
  QLineEdit* key_ = nullptr;
  QPushButton* apply_ = nullptr;
};
