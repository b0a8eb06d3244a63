// The module panel of a Marlix 237 below its device picture: one module on
// a tab control, with the panel's command buttons (Update, Apply, Auto
// Scan, the uninstalls, the links to the point, meter, network and
// commissioning screens), the radio module's channel list, network access
// point box and option buttons, and the text boxes with their key filters
// and range checks. The panel is a bound form on the module point (point
// type 20, one point per slot; the slot shown, from 1, is its point
// number): its boxes and options carry the Tags of the module parameters
// they show, its tab control is the form's SSTab with a frame frTab per
// tab, and the form engine's shared load and save read and write them. It
// lies inside the tree window, which owns it, raises its controls' events,
// and whose module view handles them. The rules the handlers follow that
// need no widget are the pure functions of modulepanel below.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineF>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <array>

#include "ui/rotation_picture.h"
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "formkit/bound_form.h"
#include "ui/controls.h"
#include "ui/list_controls.h"

namespace modulepanel {

// The tabs in their order: their captions, by index.
constexpr int kTabs = 14;
QString tabCaption(int tab);
// The tabs a module type shows, General first, in ascending order. The
// Encryption tab is never among them: the radio module's refresh shows it
// when the module has a key.
std::vector<int> tabsOf(qint16 moduleType);

// --- the header ------------------------------------------------------------------------
// The "Integrity :" line: the module's integrity text and, for an
// application module (`actualType` 27), the texts of status bits 0 to 2 (bit
// 0 the application's own text), comma-separated.
QString integrityLine(const QString& integrity, qint16 actualType, qint64 status, const QString& applicationText);

// --- buttons and frames by module type ------------------------------------------------
struct TypeControls {
  bool uninstallEnabled = false;
  bool commissionVisible = false;
  bool commissionEnabled = false;  // only set for type 36; other types keep theirs
  bool commPortVisible = false;
  bool configureVisible = false;  // the General tab's Configure
  bool configureEnabled = false;  // the three Configure buttons of a radio module
};
// `online`: a device view; `accessPoint`: the radio module is its network's
// access point; `carriesLink`: an enhanced comm module the program's link runs through.
TypeControls typeControls(qint16 type, bool online, bool accessPoint, bool carriesLink);

// --- I/O Setup ---------------------------------------------------------------------------
// The I/O Setup groups and rows a module type shows from its I/O
// configuration bits (parameter 11); empty for a type without groups, whose
// frames keep their state.
struct IoSetupLayout {
  bool frame0 = false, frame6 = false, frame16 = false, frame17 = false, frame19 = false, frame20 = false;
  bool row5 = false, row6 = false;   // the six-point module's two resistor questions
  bool rows16and17 = false;          // the eight-channel type rows of channels 7 and 8
  std::array<bool, 8> resistor8{};   // the eight-channel resistor rows
  std::array<bool, 4> resistor4{};   // the four-channel resistor rows
};
std::optional<IoSetupLayout> ioSetupLayout(qint16 type, qint64 ioBits);

// --- the channel and meter rows ---------------------------------------------------------
constexpr int kChannelRows = 8;
constexpr int kMeterRows = 4;
// The channel rows a module type shows (the integral PIM's first two by its
// sensors, bits 0 and 1 of `ioBits`).
std::array<bool, kChannelRows> channelRowsShown(qint16 type, qint64 ioBits);
// A six-point module's channel caption by the slot's channel configuration bits.
QString IoChannelTypeText(qint32 channelConfig, int channel);
// The captions of the channel rows; no value for a type the panel gives no
// captions (its rows keep theirs).
std::optional<std::array<QString, kChannelRows>> channelCaptions(qint16 type, qint64 ioBits, qint32 channelConfig);
// The captions of the eight-channel I/O Type frame's option pairs (first:
// the bit clear, second: set), which serve the eight-point module (29) and
// the AO/DO module (31); empty for any other type.
std::vector<std::pair<QString, QString>> ioTypeOptionCaptions(qint16 type);
// The screen function that configures a channel's point type (0: none).
qint16 channelScreen(qint16 pointType);

// An option button on the bits of a module parameter: on while
// (value & mask) == bits; choosing it sets those bits so.
struct OptionBits {
  int option;
  int parameter;
  qint64 mask;
  qint64 bits;
};
// The options a module type's pages bind (none for a type without).
std::vector<OptionBits> optionBindings(qint16 type);
// A parameter's value after the options chosen: `value` with each chosen
// option's bits set under its mask.
qint64 applyOptions(qint64 value, int parameter, const std::vector<OptionBits>& bindings,
                    const std::function<bool(int)>& chosen);

// --- the pages ---------------------------------------------------------------------------------
// A pressure unit code's text ("?" for a code without one).
QString pressureUnitsText(double code);
// The PIM's rotation needle (the dial's own, src/platform/ui).
using ui::rotationNeedle;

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
// --- the channels' status columns ------------------------------------------------------------
// The channel rows' integrity texts from a module's status bits (its
// parameter 10). A module condition (bits 31 to 27, the highest set) fills
// every row whatever the type (`wholeModule`); else each type's channel bits
// name their rows. An empty text is a row without a fault.
struct ChannelIntegrity {
  std::array<QString, kChannelRows> texts;
  bool wholeModule = false;
};
ChannelIntegrity channelIntegrity(qint16 type, qint64 status);
// The HART interface module's device faults added to its channel rows: bit
// 8 x row + d - 1 of its device comm (parameter 20) and device status (21)
// words is device d (1 to 5) of the row's channel. A module condition keeps the rows.
void addHartDeviceFaults(ChannelIntegrity& rows, qint64 commFaults, qint64 fieldFaults);
// The integrity cell of WirelessHART device n of the module's list from the
// module's status (parameter 10), comm error (20) and field error (21) bits,
// bit n - 1 each (with its status bit set, "Comm Error" before "Field
// Error"); a device beyond the 32 bits says its state is not reported.
QString wirelessHartDeviceIntegrity(qint64 n, qint64 status, qint64 commErrors, qint64 fieldErrors);
// The row of each alarm bit of a module's alarm bits (its parameter 9), from
// bit 0: -1 for a bit the type does not show; the type's bits end with the list.
std::vector<int> alarmRows(qint16 type);
// The parameter whose bits are a channel point's alarms (nothing for a point type without one).
std::optional<qint16> alarmParameterOf(qint16 pointType);
// A meter's alarm bits: parameter 54 of its meter point.
constexpr qint16 kMeterAlarmParameter = 54;

// The network radio module's key words. A word's text: eight upper-case
// hexadecimal digits, most significant first, leading zeros kept.
QString ConvertDecimalToHexadecimal(double word);
// A text's value, the rightmost digit weighing 1, the next 16 and so on; a
// character that is no hexadecimal digit counts as a zero in its place, and an
// empty text is 0.
double ConvertHexadecimalToDecimal(const QString& text);
// "0" to "9" and "A" (or "a") to "F" (or "f") give 0 to 15; any other character 0.
int ConvertHexDigitToDecimal(QChar c);
// Whether a key box's text may be written: hexadecimal digits only, at most eight.
bool isKeyWordText(const QString& text);
// The radio module's key boxes, the first word's first.
constexpr int kFirstKeyBox = 70;
constexpr int kKeyBoxes = 8;

// The bits of the radio module's network word that give its encryption type.
constexpr qint64 kEncryptionBits = qint64(3) << 16;
// The radio module's combined network word: the ID plus 256 times the
// channel, with the encryption type's bits (`encryptionBits`) kept.
qint32 radioNetworkValue(const QString& idText, int channel, qint64 encryptionBits = 0);
// What a key word that cannot be written is told: `what` is "join key" or
// "encryption key", `word` counts from 0, `text` the box's text.
QString keyWordMessage(const QString& what, int word, const QString& text);
// The LCD's rate codes as the device reports them, normalised: "19201" is
// "19200"; every other text as it is.
QString normaliseRate(const QString& text);
// The network may be made "Up to 12 Devices" only while no commissioned
// device (the view's list, the last the highest) is 14 or more.
bool twelveDevicesAllowed(const QList<qint16>* commissioned);
extern const char* const kNetworkSizeMessage;
// The radio module's encryption type from bits 17 and 16 of its network
// value: its code (0 none, 1 128-bit, 2 256-bit, 3 not configured), its text
// and the bits that carry it.
struct EncryptionType {
  qint16 code;
  QString text;
  qint64 bits;
};
EncryptionType encryptionTypeOf(qint64 networkValue);

// The IEC 62591 module's "Status :" from its state word (parameter 16): the
// failure of bit 7 ("Radio Failure") or else bit 6 ("HART Server Failure"),
// ", " after a failure, then the text of the state in bits 0 to 5 (none for
// a state above 5); `failed` when a failure bit is set.
struct WirelessHartStatus {
  QString text;
  bool failed = false;
};
WirelessHartStatus wirelessHartStatusOf(qint64 stateWord);

}  // namespace modulepanel

// The PIM's rotation position: the one dial of the platform.
using ui::RotationPicture;

class ModulePanel : public BoundForm {
 public:
  explicit ModulePanel(QWidget* parent = nullptr);

  // The module point: one point per slot.
  static constexpr qint16 kModulePointType = 20;
  // The panel's point: the slot shown (from 1; 0 before any), its point number.
  qint16 slot() const;
  void showSlot(qint16 slot);

  QTabWidget* SSTab() const { return tabs_; }
  // The page of tab `t` (its frame, which the auto scan disables).
  QWidget* tabFrame(int t) const { return pages_.at(static_cast<size_t>(t)); }
  // Shows only these tabs (by index), keeping each tab's index.
  void showTabs(const std::vector<int>& tabs);
  int currentTab() const;
  void setCurrentTab(int t);
  bool tabShown(int t) const;
  void fitToCurrentTab();
  // Lays the WirelessHART device grid (the tree window's) on the Transmitter tab.
  void holdDeviceGrid(QWidget* grid);
  // For a user who may not change modules: every box that takes an entry
  // becomes read-only and every option, tick box and list disabled; unlocked,
  // the controls this locked take their state back.
  void lockEdits(bool lock);
  // The box locked or open, drawn as the control layer draws a locked box.
  void lockBox(int index, bool locked) { control<ui::TextBox>(QStringLiteral("TextBox"), index).setLocked(locked); }

  QPushButton* cmdButton(int i) const { return at(buttons_, i); }
  QPushButton* cmdUninstallSensor(int i) const { return at(sensorButtons_, i); }
  QLineEdit* TextBox(int i) const { return at(boxes_, i); }
  QRadioButton* OptionButton(int i) const { return at(options_, i); }
  QLabel* Label(int i) const { return at(labels_, i); }
  QLabel* Label2(int i) const { return at(labels2_, i); }
  // The I/O Setup groups and their rows.
  QGroupBox* Frame(int i) const { return at(frames_, i); }
  QWidget* frGroup(int i) const { return at(groups_, i); }
  QGroupBox* frCommPortCfg() const { return commPort_; }
  QGroupBox* frCPU() const { return cpu_; }
  QGroupBox* frPIM() const { return pim_; }
  QGroupBox* frDVS() const { return dvs_; }
  RotationPicture* Picture1() const { return needle_; }
  QCheckBox* CheckBox(int i) const { return i == 0 && nap_ ? nap_->checkBox() : nullptr; }
  QComboBox* Combo1() const { return channel_ ? channel_->comboBox() : nullptr; }
  // Sets an option button or the check box as the form engine does: the
  // options beside it go off, and the value the engine saves follows.
  void setOption(int i, bool on);
  void setCheckBox(int i, bool on);
  QGroupBox* Frame1() const { return networkSize_; }
  QLabel* lbStatus() const { return status_; }
  // The caption of the module shown.
  QLabel* lbSelectedModule() const { return selected_; }
  // The I/O Points tab's rows (0 to 7) and the Meter Points tab's (0 to 3).
  QLabel* lbIoType(int row) const { return ioTypes_.at(static_cast<size_t>(row)); }
  QLabel* lbIoTag(int row) const { return ioTags_.at(static_cast<size_t>(row)); }
  QLabel* lbMeterNumber(int row) const { return meterNumbers_.at(static_cast<size_t>(row)); }
  QLabel* lbMeterTag(int row) const { return meterTags_.at(static_cast<size_t>(row)); }
  // The status columns: a channel's integrity (red when it names a fault) and
  // alarms (yellow), and a meter's alarms.
  QLabel* lbIoIntegrity(int row) const { return ioIntegrity_.at(static_cast<size_t>(row)); }
  QLabel* lbIoAlarm(int row) const { return ioAlarms_.at(static_cast<size_t>(row)); }
  QLabel* lbMeterAlarm(int row) const { return meterAlarms_.at(static_cast<size_t>(row)); }
  // A status label highlighted (its colour drawn behind its text) or plain.
  static void setHighlighted(QLabel* label, bool on);
  static bool highlighted(const QLabel* label) { return label->autoFillBackground(); }
  // The network key's words shown on the Encryption tab (4 or 8); a word
  // filled to its end passes the caret on to the next one shown.
  void setKeyWordsShown(int words);
  int keyWordsShown() const { return keyWordsShown_; }
  // The key shows masked until the user asks to see it.
  QCheckBox* chkShowKey() const { return showKey_ ? showKey_->checkBox() : nullptr; }
  // After the form engine's load: the boxes whose entries are shorter than
  // their parameter's type allows take their own length again.
  void keepOwnLengths();

  // The form engine's save hook, before the bound controls are written:
  // false refuses the save (the hook has said why).
  std::function<bool()> PreSave;
  void PreSaveFormData() override;

  // The controls' events, by control index.
  std::function<void(int)> ButtonClick;
  std::function<void(int)> UninstallSensorClick;
  std::function<void()> ComboClick;
  std::function<void(int)> CheckBoxClick;
  std::function<void(int)> OptionClick;
  std::function<void(int)> TextChange;
  // A word of the network key typed or pasted by the user (word 0 first);
  // the refresh filling the boxes raises nothing.
  std::function<void(int)> KeyWordEdited;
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
  // A box that only shows a value: locked, out of the tab order.
  QLineEdit* addDisplayBox(int index, QWidget* parent, int width);
  QRadioButton* addOption(int index, const QString& caption, QWidget* parent);
  QLabel* addLabel(int index, const QString& caption, QWidget* parent);
  QLabel* addLabel2(int index, const QString& caption, QWidget* parent);
  QGroupBox* addFrame(int index, const QString& caption, QWidget* parent);
  // A frame of the form: element `index` of the array `name` (below 0: a frame outside an array).
  QGroupBox* namedFrame(const QString& name, int index, const QString& caption, QWidget* parent);
  // A frame that only groups the controls of a row, without border or caption.
  QWidget* rowFrame(const QString& name, int index, QWidget* parent);
  // A label of the form: element `index` of the array `name`.
  QLabel* arrayLabel(const QString& name, int index, const QString& caption, QWidget* parent);
  // Gives the boxes and options the Tags of the module parameters they show.
  void bindControls();
  // A row of two options that exclude each other; `group` >= 0 names the row.
  QWidget* optionPair(int group, const QString& text, int first, const QString& firstCaption, int second,
                      const QString& secondCaption, QWidget* parent);
  QGroupBox* optionGroup(const QString& caption, std::initializer_list<std::pair<int, const char*>> items,
                         QWidget* parent);
  // The ten identity rows from row 0 of `grid`; the rows taken.
  int addIdentityRows(QGridLayout* grid, QWidget* page, const std::array<int, 10>& boxes, bool general);
  void buildGeneralPage(QWidget* page);
  void buildCpuPage(QWidget* page);
  void buildSensorPage(QWidget* page);
  void buildIoSetupPage(QWidget* page);
  void buildIoPointsPage(QWidget* page);
  void buildLcdPage(QWidget* page);
  void buildLcdAdvancedPage(QWidget* page);
  void buildMeterPointsPage(QWidget* page);
  void buildDiagnosticPage(QWidget* page);
  void buildWirelessHartPage(QWidget* page);
  void buildRadioNetworkPage(QWidget* page);
  void buildRadioAdvancedPage(QWidget* page);
  void buildEncryptionPage(QWidget* page);
  void buildButtonRow(QGridLayout* outer);

  QTabWidget* tabs_ = nullptr;
  std::vector<QWidget*> pages_;
  std::map<int, QPushButton*> buttons_;
  std::map<int, QPushButton*> sensorButtons_;
  std::map<int, QLineEdit*> boxes_;
  std::map<int, QRadioButton*> options_;
  std::map<int, QLabel*> labels_;
  std::map<int, QLabel*> labels2_;
  std::map<int, QGroupBox*> frames_;
  std::map<int, QWidget*> groups_;
  std::vector<QLabel*> ioTypes_;
  std::vector<QLabel*> ioTags_;
  std::vector<QLabel*> meterNumbers_;
  std::vector<QLabel*> meterTags_;
  std::vector<QLabel*> ioIntegrity_;
  std::vector<QLabel*> ioAlarms_;
  std::vector<QLabel*> meterAlarms_;
  QGroupBox* commPort_ = nullptr;
  QGroupBox* cpu_ = nullptr;
  QGroupBox* pim_ = nullptr;
  QGroupBox* dvs_ = nullptr;
  RotationPicture* needle_ = nullptr;
  ui::CheckBox* nap_ = nullptr;
  ui::ComboBox* channel_ = nullptr;
  QGroupBox* networkSize_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* selected_ = nullptr;
  ui::CheckBox* showKey_ = nullptr;
  // The boxes' own entry lengths, by box.
  std::map<int, int> ownLengths_;
  int keyWordsShown_ = modulepanel::kKeyBoxes;
  std::vector<int> lockedBoxes_;
  std::vector<QPointer<QWidget>> lockedControls_;
  bool inValidate_ = false;
};
