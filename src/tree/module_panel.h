// The module panel of a Marlix 237 below its device picture: one module on
// a tab control, with the panel's command buttons (Update, Apply, Auto
// Scan, the uninstalls, the links to the point, meter, network and
// commissioning screens), the radio module's channel list, network access
// point box and option buttons, and the text boxes with their key filters
// and range checks. The widget raises its controls' events; the tree
// window's module view handles them. The rules the handlers follow that
// need no widget are the pure functions of modulepanel below.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace modulepanel {

// The tabs in their order: their captions, by index.
constexpr int kTabs = 14;
QString tabCaption(int tab);
// The tabs a module type shows, General first.
std::vector<int> tabsOf(qint16 moduleType);

// What a key typed into text box `box` becomes: the key itself, another
// (a to f become capitals in the hexadecimal boxes), or none (dropped).
// Boxes without a filter of their own take every key (the form engine's).
std::optional<QChar> filterKey(int box, QChar key);
// Whether the box has a filter of its own.
bool hasOwnKeyFilter(int box);

// The range a box is checked against on leaving it, bounds included.
struct Range {
  int low;
  int high;
};
std::optional<Range> rangeOf(int box);
// "Value must be between 10 and 255".
QString rangeMessage(const Range& r);
// A box's text as a number: text that is no number counts as 0.
double boxNumber(const QString& text);

// The WirelessHART network ID's own limit, which Apply holds to.
constexpr int kMaxWirelessHartNetworkId = 36863;
// A join-key word: up to 8 hexadecimal digits as one signed 32-bit value
// (FFFFFFFF is -1). rt::Error 13 for an empty or malformed text.
qint32 joinKeyWord(const QString& hex);
// The radio module's combined network ID: the ID plus 256 times the channel.
qint32 radioNetworkValue(const QString& idText, int channel);
// The LCD's rate codes as the device reports them, normalised: "19201" is
// "19200"; every other text as it is.
QString normaliseRate(const QString& text);
// The network may be made "Up to 12 Devices" only while no commissioned
// device (the view's list, the last the highest) is 14 or more.
bool twelveDevicesAllowed(const QList<qint16>* commissioned);
extern const char* const kNetworkSizeMessage;
// A radio's power in dBm as milliwatts, at most "500".
QString DbmToMilliwatts(int dbm);

}  // namespace modulepanel

class ModulePanel : public QWidget {
 public:
  explicit ModulePanel(QWidget* parent = nullptr);

  QTabWidget* SSTab() const { return tabs_; }
  // The page of tab `t` (its frame, which the auto scan disables).
  QWidget* tabFrame(int t) const { return pages_.at(static_cast<size_t>(t)); }
  // Shows only these tabs (by index), keeping each tab's index.
  void showTabs(const std::vector<int>& tabs);
  int currentTab() const;
  void setCurrentTab(int t);
  bool tabShown(int t) const;
  void fitToCurrentTab();

  QPushButton* cmdButton(int i) const { return at(buttons_, i); }
  QPushButton* cmdUninstallSensor(int i) const { return at(sensorButtons_, i); }
  QLineEdit* TextBox(int i) const { return at(boxes_, i); }
  QRadioButton* OptionButton(int i) const { return at(options_, i); }
  QLabel* Label(int i) const { return at(labels_, i); }
  QCheckBox* CheckBox(int i) const { return i == 0 ? nap_ : nullptr; }
  QComboBox* Combo1() const { return channel_; }
  QGroupBox* Frame1() const { return networkSize_; }
  QLabel* lbStatus() const { return status_; }
  // The I/O Points tab's rows (0 to 7) and the Meter Points tab's (0 to 3).
  QLabel* ioRow(int row) const { return ioRows_.at(static_cast<size_t>(row)); }
  QLabel* meterRow(int row) const { return meterRows_.at(static_cast<size_t>(row)); }
  // The General tab's texts: the module type and its identity lines.
  QLabel* moduleText() const { return moduleText_; }
  QLabel* identityText() const { return identity_; }
  QLabel* sensorText(int i) const { return sensorTexts_.at(static_cast<size_t>(i)); }
  // The network key (the Encryption tab), never shown in the clear.
  QLineEdit* keyBox() const { return key_; }

  // The controls' events, by control index.
  std::function<void(int)> ButtonClick;
  std::function<void(int)> UninstallSensorClick;
  std::function<void()> ComboClick;
  std::function<void(int)> CheckBoxClick;
  std::function<void(int)> OptionClick;
  std::function<void(int)> TextChange;
  std::function<void(int)> TextLostFocus;
  // Leaving a box: false keeps the focus in it.
  std::function<bool(int)> TextValidate;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  template <class T>
  static T* at(const std::map<int, T*>& m, int i) {
    auto it = m.find(i);
    return it == m.end() ? nullptr : it->second;
  }
  QPushButton* addButton(int index, const QString& caption, QWidget* parent);
  QLineEdit* addBox(int index, QWidget* parent, int maxLength = 0);
  QRadioButton* addOption(int index, const QString& caption, QWidget* parent);
  QLabel* addLabel(int index, const QString& caption, QWidget* parent);

  QTabWidget* tabs_ = nullptr;
  std::vector<QWidget*> pages_;
  std::map<int, QPushButton*> buttons_;
  std::map<int, QPushButton*> sensorButtons_;
  std::map<int, QLineEdit*> boxes_;
  std::map<int, QRadioButton*> options_;
  std::map<int, QLabel*> labels_;
  std::vector<QLabel*> ioRows_;
  std::vector<QLabel*> meterRows_;
  std::vector<QLabel*> sensorTexts_;
  QCheckBox* nap_ = nullptr;
  QComboBox* channel_ = nullptr;
  QGroupBox* networkSize_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* moduleText_ = nullptr;
  QLabel* identity_ = nullptr;
  QLineEdit* key_ = nullptr;
  bool inValidate_ = false;
};
