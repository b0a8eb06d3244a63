// The user display document's object table.
#include "displays/user_display_document.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include "db/scratch.h"
#include "displays/display_catalogue.h"
#include "runtime/error.h"

namespace {
// The position in this list is the type id, so the order has to match DisplayObjectType: "Chart"
// stands at 12, the value of kObjChart. A name put in the middle would shift the ids after it.
const QStringList& typeNames() {
  static const QStringList names = {
      QStringLiteral("pbCanvas"),  QStringLiteral("TabControl"), QStringLiteral("Frame"),
      QStringLiteral("Label"),     QStringLiteral("TextBox"),    QStringLiteral("OptionButton"),
      QStringLiteral("CheckBox"),  QStringLiteral("ComboBox"),   QStringLiteral("Line"),
      QStringLiteral("Rectangle"), QStringLiteral("Oval"),       QStringLiteral("Image"),
      QStringLiteral("Chart"),     QStringLiteral("CommandButton")};
  return names;
}
// The geometry properties take the object's own geometry.
std::optional<QString> geometryValue(const DisplayObjectRecord& o, qint16 propertyTypeId) {
  switch (propertyTypeId) {
    case 1: return QString::number(o.Top);
    case 2: return QString::number(o.Left);
    case 3: return QString::number(o.Height);
    case 4: return QString::number(o.Width);
    case 46: return QString::number(o.X1);
    case 47: return QString::number(o.Y1);
    case 48: return QString::number(o.X2);
    case 49: return QString::number(o.Y2);
    // An empty answer means the property is no geometry, and fillProperties then falls back to the
    // catalogue's default.
    default: return std::nullopt;
  }
}
}  // namespace

qint16 GetObjectTypeId(const QString& controlName) {
  // The control of a combo box is named "imComboBox" while the table holds "ComboBox". Both names
  // give 7, but GetObjectTypeName(7) gives back "ComboBox", not the control's name.
  if (controlName == QLatin1String("imComboBox")) return kObjComboBox;
  return static_cast<qint16>(typeNames().indexOf(controlName));
}

QString GetObjectTypeName(qint16 typeId) {
  // GetObjectTypeId answers -1 for a name it does not know, so that value has to be turned away
  // here before it is used as an index.
  if (typeId < 0 || typeId >= typeNames().size()) return {};
  return typeNames()[typeId];
}

QSize StartSizeOfObject(const QString& controlName) {
  static const struct {
    const char* name;
    int width, height;
  } sizes[] = {{"TabControl", 4920, 3000}, {"Frame", 2400, 1500},    {"Label", 1200, 285},
               {"TextBox", 1200, 285},     {"OptionButton", 1500, 195}, {"CheckBox", 1500, 195},
               {"imComboBox", 1500, 315},  {"Line", 1200, 0},       {"Rectangle", 1200, 900},
               {"Oval", 1200, 900},        {"Image", 1200, 900},    {"Chart", 4800, 3000},
               {"CommandButton", 1800, 375}};
  for (const auto& s : sizes)
    if (controlName == QLatin1String(s.name)) return {s.width, s.height};
  // A name without an entry starts with the size of a label.
  return {1200, 285};
}

QString ObjectKey(const QString& controlName, int index) {
  return controlName + QLatin1Char('|') + QString::number(index);
}

void PropertyValues::add(const QString& codeName, const QString& value) {
  keys_.append(codeName);
  values_.append(value);
}

QString PropertyValues::value(const QString& codeName) const {
  // The two lists run in parallel, so the index found among the keys is the value's too. A missing
  // key gives an empty text, just as an empty value does; contains() tells the two apart.
  const qsizetype i = keys_.indexOf(codeName);
  return i < 0 ? QString() : values_[i];
}

bool PropertyValues::set(const QString& codeName, const QString& value) {
  const qsizetype i = keys_.indexOf(codeName);
  if (i < 0) return false;
  values_[i] = value;
  return true;
}

UserDisplayDocument::UserDisplayDocument(std::shared_ptr<const DisplayCatalogue> catalogue)
    : catalogue_(std::move(catalogue)) {
  // Checked before clear(), which already reads the property definitions through the catalogue.
  if (!catalogue_) throw rt::Error(rt::kObjectNotSet, QStringLiteral("The display catalogue is not loaded."));
  clear();
}

UserDisplayDocument::~UserDisplayDocument() {
  for (const QString& file : pictures_) QFile::remove(file);
}

void UserDisplayDocument::clear() {
  // Element 0 stays in place through the whole life of the document, so code may read mObjects[0]
  // without asking.
  mObjects.assign(1, DisplayObjectRecord{});
  // The name has to be set before the properties are filled: the type id, and with it the list of
  // definitions, is derived from it.
  mObjects[0].ControlName = displayctl::kCanvas;
  // The display's own settings start at the catalogue's defaults.
  fillProperties(mObjects[0], [](const QString&) { return std::optional<QString>(); });
  mObjectCount = 1;
  mObjectIds.clear();
  mTabControlObject = -1;
  mTabs = TabControlState{};
  for (int i = 0; i < kTabPages; ++i) mTabs.captions[i] = QStringLiteral("Tab ") + QString::number(i + 1);
  mDisplayName.clear();
  mDisplayNumber = 0;
  mFormType = 1;
  mPointTypes = QByteArray(1, char(255));
  mDisplayKivType = 0;
  mObjectSectionVersion = 3;
  mSelectedControls.clear();
  mTlpButtonTextBoxes.resize(1);
  loaded_.clear();
  // The files go before the list that names them, as nothing else remembers their paths.
  for (const QString& file : pictures_) QFile::remove(file);
  pictures_.clear();
  chosenPictures_.clear();
}

int UserDisplayDocument::tlpButtonOf(int textBoxIndex) const {
  for (int k = 1; k < mTlpButtonTextBoxes.size(); ++k)
    if (mTlpButtonTextBoxes[k] == textBoxIndex) return k;
  return 0;
}

void UserDisplayDocument::ManageCmdTlpButton(DisplayObjectRecord& o, bool tlpParameter) {
  if (o.ControlName != QLatin1String("TextBox")) return;
  int free = 0;
  int own = 0;
  // One pass looks for the text box's own button and for a free one. With elements {0, 3, 0, 5},
  // text box 7 finds none of its own and takes the free button 2; text box 3 stops at button 1.
  for (int k = 1; k < mTlpButtonTextBoxes.size(); ++k) {
    if (mTlpButtonTextBoxes[k] == 0) free = k;
    if (mTlpButtonTextBoxes[k] == o.ControlIndex) {
      own = k;
      break;
    }
  }
  if (!tlpParameter) {
    if (own > 0) mTlpButtonTextBoxes[own] = 0;
  } else if (own == 0) {
    if (free > 0) mTlpButtonTextBoxes[free] = o.ControlIndex;
    else mTlpButtonTextBoxes.append(o.ControlIndex);
  }
  o.HasTlpButton = tlpParameter;
}

// A name not counted yet starts from 0, so the first index handed out is 1.
int UserDisplayDocument::loadNextControl(const QString& controlName) { return ++loaded_[controlName]; }

void UserDisplayDocument::unloadLastControl(const QString& controlName, int index) {
  const auto it = loaded_.find(controlName);
  // With 3 as the last index taken, giving back 3 lets the next control have 3 again, while giving
  // back 2 changes nothing and leaves a gap.
  if (it != loaded_.end() && *it == index) --*it;
}

DisplayObjectRecord& UserDisplayDocument::objectAt(int n) {
  if (n < 0) throw rt::Error(rt::kSubscriptOutOfRange);
  // Growing the table may move its records, so a reference or pointer taken earlier must not be
  // used after this call.
  if (static_cast<size_t>(n) >= mObjects.size()) mObjects.resize(static_cast<size_t>(n) + 1);
  return mObjects[static_cast<size_t>(n)];
}

const DisplayObjectRecord* UserDisplayDocument::objectOfKey(const QString& key) const {
  const auto it = mObjectIds.constFind(key);
  // The key table is kept apart from the object table, so the number it gives is checked against
  // the table's size before use.
  if (it == mObjectIds.cend() || *it < 0 || static_cast<size_t>(*it) >= mObjects.size()) return nullptr;
  return &mObjects[static_cast<size_t>(*it)];
}

DisplayObjectRecord* UserDisplayDocument::objectOfKey(const QString& key) {
  return const_cast<DisplayObjectRecord*>(std::as_const(*this).objectOfKey(key));
}

const QVector<ObjectPropertyDef>& UserDisplayDocument::GetObjectPropertyDefs(qint16 typeId) const {
  return catalogue_->defs(typeId);
}

void UserDisplayDocument::fillProperties(
    DisplayObjectRecord& object, const std::function<std::optional<QString>(const QString&)>& valueOf) const {
  // The list is built anew. A value from `valueOf` comes first, even an empty one, then the
  // object's geometry, then the default, so the control name and geometry must be set before the
  // call.
  object.PropertyIds.clear();
  object.Values = PropertyValues{};
  for (const ObjectPropertyDef& d : GetObjectPropertyDefs(object.typeId())) {
    object.PropertyIds.append(d.PropertyTypeId);
    std::optional<QString> v = valueOf(d.CodeName);
    if (!v) v = geometryValue(object, d.PropertyTypeId);
    object.Values.add(d.CodeName, v ? *v : d.DefaultValue);
  }
}

bool UserDisplayDocument::IsPointTypeForLogicalListings(int pointType) const {
  if (mFormType != 2) return false;
  // 255 fills the list when a display names no point types, so it never counts as a match.
  for (char c : mPointTypes)
    if (static_cast<quint8>(c) == pointType && pointType != 255) return true;
  return false;
}

bool UserDisplayDocument::isVisibleContainer(const QString& key) const {
  // Walked up one container at a time: containers may nest thousands deep,
  // and a chain longer than the table (a loop) reaches no canvas.
  const QString canvas = displayctl::kCanvas + QLatin1Char('|'), page = displayctl::kTabPage + QLatin1Char('|');
  QString k = key;
  for (size_t steps = 0; steps <= mObjects.size() + 1; ++steps) {
    // An empty container key counts as the canvas.
    if (k.isEmpty() || k.startsWith(canvas)) return true;
    if (k.startsWith(page)) {
      const int p = k.mid(page.size()).toInt();
      if (mTabControlObject < 0 || p < 0 || p >= kTabPages || !mTabs.visible[p]) return false;
      // A page has no record of its own, so the walk goes on from the container of the tab control
      // that holds it.
      const DisplayObjectRecord* tab = objectOfKey(ObjectKey(QStringLiteral("TabControl"), 0));
      if (!tab) return false;
      k = tab->ContainerKey;
      continue;
    }
    const DisplayObjectRecord* o = objectOfKey(k);
    if (!o) return false;
    k = o->ContainerKey;
  }
  return false;
}

QString writePrivateFile(const QString& pattern, const QByteArray& bytes) {
  QTemporaryFile file(QDir(db::scratchFolder()).filePath(pattern));
  // The file has to outlive this object, which would otherwise delete it on return.
  file.setAutoRemove(false);
  if (!file.open()) throw rt::Error(rt::kPathFileAccessError, file.errorString());
  if (file.write(bytes) != bytes.size()) {
    // The reason is taken before the file is removed, since removing it may replace the error
    // text.
    const QString reason = file.errorString();
    file.remove();
    throw rt::Error(rt::kPathFileAccessError, reason);
  }
  file.close();
  return file.fileName();
}

QString UserDisplayDocument::keepPicture(const QByteArray& bytes) {
  const QString path = writePrivateFile(QStringLiteral("~imgXXXXXX.tmp"), bytes);
  // Once listed, the file counts as the display's own picture and is removed by clear() or the
  // destructor.
  pictures_.append(path);
  return path;
}
