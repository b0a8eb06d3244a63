// The user display document: the object table of one display, free of
// widgets, that the display file's reader fills and its writer walks, and
// that the canvas mirrors with real controls. An object is known by its
// control name and index (its object key, "TextBox|3"), its container (the
// canvas, a frame object or one of the tab control's twelve page frames),
// its geometry in twips relative to that container, its Tag (the TLP it is
// bound to) and its property values as texts keyed by CodeName.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DisplayCatalogue;
struct ObjectPropertyDef;

// The object types, by which the catalogue lists properties.
enum DisplayObjectType : qint16 {
  kObjDisplay = 0,
  kObjTabControl = 1,
  kObjFrame = 2,
  kObjLabel = 3,
  kObjTextBox = 4,
  kObjOptionButton = 5,
  kObjCheckBox = 6,
  kObjComboBox = 7,
  kObjLine = 8,
  kObjRectangle = 9,
  kObjOval = 10,
  kObjImage = 11,
  kObjChart = 12,
  kObjCommandButton = 13,
};
inline constexpr int kDisplayObjectTypes = 14;

// The kind codes of the records of a display file.
enum DisplayRecordKind : quint8 {
  kRecFrame = 1,
  kRecCaption = 2,
  kRecText = 3,
  kRecCheck = 4,
  kRecOption = 5,
  kRecTab = 6,
  kRecCombo = 7,
  kRecImage = 8,
  kRecRectangle = 9,
  kRecBackground = 10,
  kRecOval = 11,
  kRecLine = 12,
  kRecChart = 13,
  kRecButton = 14,
};

// The control names of the kinds, and of the canvas and the tab pages.
namespace displayctl {
inline const QString kCanvas = QStringLiteral("pbCanvas");
inline const QString kTabPage = QStringLiteral("frTab");
}  // namespace displayctl

// The object type of a control name ("pbCanvas" 0 ... "CommandButton" 13; -1 for any other).
qint16 GetObjectTypeId(const QString& controlName);
// The control name of an object type ("" outside 0 to 13).
QString GetObjectTypeName(qint16 typeId);
// The object key: control name, "|", index.
QString ObjectKey(const QString& controlName, int index);
// The size (twips: width, height) a new object of a kind starts with, from
// the toolbox or from a display file that gives it none.
QSize StartSizeOfObject(const QString& controlName);

// The window-text system colour that shapes have as designed.
inline constexpr qint32 kWindowTextColour = -2147483640;
// The tab control's pages.
inline constexpr int kTabPages = 12;

// Property values as texts, in catalogue order, keyed by CodeName.
class PropertyValues {
 public:
  void add(const QString& codeName, const QString& value);
  bool contains(const QString& codeName) const { return keys_.contains(codeName); }
  QString value(const QString& codeName) const;
  // Replaces the value of a property the list holds; false when it holds none.
  bool set(const QString& codeName, const QString& value);
  const QStringList& keys() const { return keys_; }
  int size() const { return static_cast<int>(keys_.size()); }
  bool operator==(const PropertyValues&) const = default;

 private:
  QStringList keys_;
  QStringList values_;
};

struct DisplayObjectRecord {
  qint16 ObjectNumber = 0;
  // ObjectControl: the control that shows the object.
  QString ControlName;
  int ControlIndex = 0;
  bool DataEntry = false;
  bool ReadOnly = false;
  qint16 MaskValue = 255;
  qint16 MatchValue = 0;
  QString ObjectText;
  QVector<qint16> PropertyIds;
  PropertyValues Values;

  // What the control shows, as the canvas places it.
  QString ContainerKey;  // the object key of its container ("pbCanvas|0", "Frame|2", "frTab|1")
  int Left = 0, Top = 0, Height = 0, Width = 0;
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, BorderWidth = 1;  // a line
  QString Tag;
  QStringList ChartTags;  // a chart's four TLP Tags
  int Alignment = 0;      // a caption: 0 left, 1 right, 2 centre
  bool AutoSize = false;  // a caption of a version-1 object section
  int TabIndex = 0;
  qint32 Colour = kWindowTextColour;
  bool HasTlpButton = false;  // a text object on a TLP parameter: the "..." picker beside it
  bool TlpButtonEnabled = false;
  QString PicturePath;  // an image's picture file (empty: none)

  QString key() const { return ObjectKey(ControlName, ControlIndex); }
  qint16 typeId() const { return GetObjectTypeId(ControlName); }
  bool operator==(const DisplayObjectRecord&) const = default;
};

// The tab control (one per display, element 0 of its array): which of its
// twelve tabs show and their captions.
struct TabControlState {
  std::array<QString, kTabPages> captions;
  std::array<bool, kTabPages> visible{};
  int selected = 0;
  bool operator==(const TabControlState&) const = default;
};

// Writes `bytes` to a new file of the private folder, made exclusively under
// a unique name after `pattern` ("~imgXXXXXX.tmp"); its path. Throws
// rt::Error 75 when it cannot be written whole (nothing is left behind).
QString writePrivateFile(const QString& pattern, const QByteArray& bytes);

class UserDisplayDocument {
 public:
  explicit UserDisplayDocument(std::shared_ptr<const DisplayCatalogue> catalogue);
  ~UserDisplayDocument();
  Q_DISABLE_COPY(UserDisplayDocument)

  const DisplayCatalogue& catalogue() const { return *catalogue_; }
  const std::shared_ptr<const DisplayCatalogue>& sharedCatalogue() const { return catalogue_; }

  // Empties the display: no objects, no tab control, the counters back at
  // their start, and the pictures written for this display removed.
  void clear();

  // The object table: element 0 is the display itself.
  std::vector<DisplayObjectRecord> mObjects;
  qint16 mObjectCount = 1;
  QHash<QString, int> mObjectIds;
  qint16 mTabControlObject = -1;
  TabControlState mTabs;

  // The header of the file read last, written back.
  QString mDisplayName;
  double mDisplayNumber = 0;
  qint16 mFormType = 1;
  QByteArray mPointTypes = QByteArray(1, char(255));
  quint8 mDisplayKivType = 0;
  quint8 mObjectSectionVersion = 3;
  bool mIsReport = false;

  // Import and export.
  bool mImporting = false;
  qint16 mImportNumberOffset = 0;
  bool mExportSelectedOnly = false;
  QSet<QString> mSelectedControls;  // object keys

  // The text boxes' TLP buttons: element k (from 1) is the index of the text
  // box that button k serves, 0 a free button kept for the next one; element 0
  // serves none. Buttons are never unloaded while the display lasts, so a
  // button freed by one text box goes to the next that needs one.
  QVector<int> mTlpButtonTextBoxes = QVector<int>(1, 0);
  qint16 mTlpButtonCount() const { return static_cast<qint16>(mTlpButtonTextBoxes.size() - 1); }
  // The TLP button serving a text box (0: none).
  int tlpButtonOf(int textBoxIndex) const;
  // Gives a text box its TLP button when its parameter holds a TLP, and
  // frees the button of one whose parameter does not; other objects are left alone.
  void ManageCmdTlpButton(DisplayObjectRecord& o, bool tlpParameter);

  // The next index of a control array (element 0 is the design-time one).
  int loadNextControl(const QString& controlName);
  // Gives back index `index` of a control array when it is the last one taken.
  void unloadLastControl(const QString& controlName, int index);
  // Extends the table to hold object `n` and returns it.
  DisplayObjectRecord& objectAt(int n);
  // The object of an object key, null when none.
  const DisplayObjectRecord* objectOfKey(const QString& key) const;
  DisplayObjectRecord* objectOfKey(const QString& key);

  // The property definitions of an object type, in catalogue order.
  const QVector<ObjectPropertyDef>& GetObjectPropertyDefs(qint16 typeId) const;
  // Starts an object's property list: its definitions' ids and, in catalogue
  // order, each value `valueOf` gives for a CodeName (a property it gives
  // no value for starts at the catalogue's default).
  void fillProperties(DisplayObjectRecord& object, const std::function<std::optional<QString>(const QString&)>& valueOf) const;

  QString DisplayKindText() const { return mIsReport ? QStringLiteral("Report") : QStringLiteral("Display"); }
  bool IsPointTypeForLogicalListings(int pointType) const;
  bool IsObjectSelected(const QString& key) const { return mSelectedControls.contains(key); }
  bool isVisibleContainer(const QString& key) const;

  // A picture that travels inside a display: written to an exclusive file of
  // the private folder, kept until the display is cleared. Its path.
  QString keepPicture(const QByteArray& bytes);
  const QStringList& pictureFiles() const { return pictures_; }
  // Whether a picture file was chosen while editing or came from the display
  // itself (only such pictures are embedded when the display is saved).
  bool isOwnPicture(const QString& path) const { return pictures_.contains(path) || chosenPictures_.contains(path); }
  void pictureChosen(const QString& path) { chosenPictures_.insert(path); }

 private:
  std::shared_ptr<const DisplayCatalogue> catalogue_;
  QHash<QString, int> loaded_;
  QStringList pictures_;
  QSet<QString> chosenPictures_;
};
