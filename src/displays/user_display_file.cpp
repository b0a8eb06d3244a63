// Writing and reading format-2 display files.
#include "displays/user_display_file.h"

#include "displays/display_text_reader.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QBuffer>
#include <cmath>
#include <optional>

#include "app/program_context.h"
#include "app/program_files.h"
#include "app/program_options.h"
#include "db/whole_file.h"
#include "dictionary/config_data_store.h"
#include "dictionary/db_support.h"
#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "displays/display_catalogue.h"
#include "displays/display_support.h"
#include "displays/user_display_document.h"
#include "formkit/form_def.h"
#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/interaction.h"

using namespace DisplaySupport;

namespace {

constexpr int kHeaderId = 1000;
constexpr int kTlpSectionId = 1001;
constexpr int kObjectSectionId = 1002;
constexpr int kSectionVersion = 3;
constexpr int kFormat = 2;
// Two bytes of section id, four of length and one of version. The lengths in the file include
// these seven bytes.
constexpr int kSectionHeader = 7;
// Two bytes for the number of the object, then one each for point type, point number and
// parameter.
constexpr int kTlpEntry = 5;
constexpr int kChartSlots = 4;
constexpr int kMaskValueType = 4;
constexpr int kComboHeight = 315;
// The largest number mObjectCount, a qint16, can hold.
constexpr qint16 kCounterLimit = 32767;
// Stands between the parts of a record's text, such as caption, Visible and Enabled.
const QChar kFieldSeparator(12);
const QString kWindow = QStringLiteral("frmDisplay960");

// Builds the lead of an error report, such as "frmDisplay960:ReadDisplay2FromFile Error ".
QString place(const char* routine) { return kWindow + QLatin1Char(':') + QLatin1String(routine) + QStringLiteral(" Error "); }

// ---- texts -----------------------------------------------------------------------------

void putCString(QByteArray& image, const QString& text, qint64& pos) {
  QByteArray bytes = rt::toAnsi(text);
  const qsizetype nul = bytes.indexOf('\0');
  // A zero byte ends a text in the file. Anything after one inside the text would be read as the
  // next field, so the text is cut there.
  if (nul >= 0) bytes.truncate(nul);
  for (char c : bytes) PutUINT8(image, static_cast<quint8>(c), pos);
  PutUINT8(image, 0, pos);
}

QString getCString(const QByteArray& image, qint64& pos) {
  // A negative position is caught first, because indexOf would count it from the end of the bytes.
  // Callers pass an image cut at the end of the section, so a text without its end cannot run on
  // into the next section.
  const qsizetype end = pos < 0 ? -1 : image.indexOf('\0', pos);
  if (end < 0) throw rt::Error(kInputPastEnd, QStringLiteral("A text at byte %1 does not end within its section.").arg(pos));
  const QString text = rt::fromAnsi(image.mid(pos, end - pos));
  // Moves past the zero byte, to the start of the next field.
  pos = end + 1;
  return text;
}

// The name an object goes by in messages: TextBox(3), Button(2).
QString objectName(const DisplayObjectRecord& o) {
  QString name = o.ControlName;
  if (name == QLatin1String("imComboBox")) name = QStringLiteral("ComboBox");
  if (name == QLatin1String("CommandButton")) name = QStringLiteral("Button");
  return name + QLatin1Char('(') + QString::number(o.ControlIndex) + QLatin1Char(')');
}

// A character the format uses to separate the parts of a text field (or to
// end it) cannot be part of a value: it would split the value when read.
void checkPart(const DisplayObjectRecord& o, const QString& part, bool barToo) {
  // The zero byte and character 12 are refused in every part. The bar is refused just where the
  // caller asks, as it separates the captions of a tab control and is plain text elsewhere.
  if (part.contains(QChar(0)) || part.contains(kFieldSeparator) || (barToo && part.contains(QLatin1Char('|'))))
    throw rt::Error(rt::kInvalidArgument,
                    objectName(o) + QStringLiteral(" holds a text with a character a display file cannot keep."));
}

QString joinParts(const DisplayObjectRecord& o, const QStringList& parts) {
  // Each part is checked before joining, since a separator inside one would shift those behind it.
  // "Flow", "1" and "1" become one text with a character 12 after "Flow" and after the first "1".
  for (const QString& p : parts) checkPart(o, p, false);
  return parts.join(kFieldSeparator);
}

QString partOf(const QStringList& parts, int i, const QString& fallback = QStringLiteral("1")) {
  // A record may hold fewer parts than are asked for. The fallback "1" then leaves an object
  // visible and enabled, while callers pass an empty text for an Expression.
  return i < parts.size() ? parts[i] : fallback;
}

double numberOf(const QString& text) {
  bool ok = false;
  // The leading zero turns an empty text into 0 and leaves "12" at 12. A text such as "-5" becomes
  // "0-5", which is no number, and is then read by rt::val from the text as it came.
  const double v = (QStringLiteral("0") + text.trimmed()).toDouble(&ok);
  return ok ? v : rt::val(text);
}

struct Tlp {
  int pointType = 0, pointNumber = 0, parameter = 0;
  // Three zeros stand for no TLP. Such a TLP gets no table entry from the writer and an empty Tag
  // from the reader.
  bool named() const { return pointType != 0 || pointNumber != 0 || parameter != 0; }
};

Tlp tlpOfTag(const TagProperty& t) { return {t.PointType, t.PointNumber, t.Parameter}; }

// ---- the writer ------------------------------------------------------------------------

class Writer {
 public:
  // Document and facts are held by reference, so both must outlive the writer. `warnings` may be
  // null, and the notes are then dropped.
  Writer(const UserDisplayDocument& doc, const DisplayDeviceFacts& facts, QStringList* warnings)
      : doc_(doc), facts_(facts), warnings_(warnings) {}

  QByteArray write(int formType, const QString& appVersion, qint32 stamp, int tlpCount) {
    qint64 pos = 0;
    PutUINT16(img_, kHeaderId, pos);
    // The header's length is not known yet. Four zero bytes hold its place until it is written
    // over them below.
    PutUINT32(img_, 0, pos);
    PutUINT8(img_, kSectionVersion, pos);
    PutUINT8(img_, kFormat, pos);
    PutUINT16(img_, doc_.mDisplayNumber, pos);
    putCString(img_, doc_.mDisplayName, pos);
    PutUINT8(img_, formType, pos);
    // These further fields exist for form type 2 alone: a count byte, that many point types and an
    // empty text. The reader steps through them under the same condition, so both sides have to
    // change together.
    if (formType == 2) {
      PutUINT8(img_, static_cast<double>(doc_.mPointTypes.size()), pos);
      for (char c : doc_.mPointTypes) PutUINT8(img_, static_cast<quint8>(c), pos);
      putCString(img_, QString(), pos);
    }
    putVersion(appVersion, pos);
    PutUINT8(img_, facts_.kivType, pos);
    // The lowest byte goes first. The cast to unsigned keeps the sign of a negative stamp out of
    // the shifts.
    for (int i = 0; i < 4; ++i) PutUINT8(img_, (static_cast<quint32>(stamp) >> (8 * i)) & 0xFF, pos);
    const PropertyValues& display = doc_.mObjects[0].Values;
    PutUINT8(img_, numberOf(display.value(QStringLiteral("UpdateMode"))), pos);
    putCString(img_, display.value(QStringLiteral("MenuLocation")), pos);
    PutUINT8(img_, 0, pos);
    putCString(img_, display.value(QStringLiteral("TreeLocation")), pos);
    // The header starts at byte 0, so the position reached is both its length and the start of the
    // TLP section. The length goes to byte 2, right behind the two-byte id.
    const qint64 h = pos;
    qint64 at = 2;
    PutUINT32(img_, static_cast<double>(h), at);

    PutUINT16(img_, kTlpSectionId, pos);
    // The section's own seven bytes plus five an entry: three entries make a length of 22.
    PutUINT32(img_, kSectionHeader + kTlpEntry * static_cast<double>(tlpCount), pos);
    PutUINT8(img_, kSectionVersion, pos);
    // The whole table is reserved as zeros. One walk can then fill the entries in place while the
    // object records grow behind them, which needs the number of entries to be known beforehand.
    img_.append(QByteArray(kTlpEntry * tlpCount, '\0'));
    const qint64 s = h + kSectionHeader + kTlpEntry * static_cast<qint64>(tlpCount);
    pos = s;
    PutUINT16(img_, kObjectSectionId, pos);
    PutUINT32(img_, 0, pos);
    PutUINT8(img_, kSectionVersion, pos);
    // From here two positions advance apart: tlpPos_ through the reserved table up to tlpEnd_, and
    // objPos_ at the end of the image.
    tlpPos_ = h + kSectionHeader;
    objPos_ = pos;
    tlpEnd_ = s;
    counting_ = false;
    walk();
    at = s + 2;
    // The object section's length, its own header included, can be set only after the walk has
    // written the last record.
    PutUINT32(img_, static_cast<double>(objPos_ - s), at);
    return img_;
  }

  int count() {
    // Runs the same walk as write() with the output switched off, so that the number of entries
    // comes from the same choices of objects and TLPs that will be written.
    counting_ = true;
    walk();
    return tlpEntries_;
  }

 private:
  void putVersion(const QString& version, qint64& pos) {
    // Major before the first point, the next two characters the minor, one more the revision letter.
    const qsizetype dot = version.indexOf(QLatin1Char('.'));
    const QString major = dot < 0 ? version : version.left(dot);
    // "3.12b" gives the bytes 3, 12 and the code of "b". Without a point the whole text is the
    // major number and the minor one is 0; without a letter a space (32) is written. The reader
    // steps over all three.
    const QString rest = dot < 0 ? QString() : version.mid(dot + 1);
    const QString minor = rest.left(2);
    const QString letter = rest.mid(2, 1);
    PutUINT8(img_, major.isEmpty() ? 0 : rt::val(major), pos);
    PutUINT8(img_, minor.isEmpty() ? 0 : rt::val(minor), pos);
    PutUINT8(img_, letter.isEmpty() ? 32 : letter.at(0).unicode(), pos);
  }

  bool selectedOrContainer(const DisplayObjectRecord& o) const {
    if (!doc_.mExportSelectedOnly) return true;
    // Just the direct container counts: selecting a frame takes the objects inside it along, but
    // not those inside a further frame in it.
    return doc_.IsObjectSelected(o.key()) || doc_.IsObjectSelected(o.ContainerKey);
  }

  // Whether a container is shown, each answered once: a walk up from every
  // object of thousands of nested frames would take seconds.
  bool visibleContainer(const QString& key) {
    const QString canvas = displayctl::kCanvas + QLatin1Char('|'), page = displayctl::kTabPage + QLatin1Char('|');
    // Gathers the containers passed on the way up, until one with a known answer or the top is
    // reached. They all share the answer found there.
    QStringList chain;
    QString k = key;
    bool visible = false;
    for (;;) {
      if (const auto known = visible_.constFind(k); known != visible_.cend()) {
        visible = *known;
        break;
      }
      // A chain longer than the object table must be a loop. It counts as not visible, and the
      // walk ends.
      const bool tooLong = static_cast<size_t>(chain.size()) > doc_.mObjects.size();
      if (tooLong || k.isEmpty() || k.startsWith(canvas) || k.startsWith(page)) {
        visible = !tooLong && doc_.isVisibleContainer(k);
        break;
      }
      const DisplayObjectRecord* o = doc_.objectOfKey(k);
      // A container without a record leaves the answer at false, so the objects in it are not
      // written.
      if (!o) break;
      chain << k;
      k = o->ContainerKey;
    }
    for (const QString& c : chain) visible_.insert(c, visible);
    return visible;
  }

  // The canvas is 0. A container that got no id gives 0 as well: an object exported without its
  // frame is written as lying on the canvas.
  int containerId(const QString& containerKey) const {
    if (containerKey.isEmpty() || containerKey.startsWith(displayctl::kCanvas + QLatin1Char('|'))) return 0;
    return ids_.value(containerKey, 0);
  }

  // The containers, each after its own: the tab control (then its visible
  // pages) once its container is in, then the frames in control order.
  std::vector<const DisplayObjectRecord*> containerList() const {
    std::vector<const DisplayObjectRecord*> list;
    QSet<QString> taken{ObjectKey(displayctl::kCanvas, 0)};
    const DisplayObjectRecord* tab =
        doc_.mTabControlObject >= 0 ? &doc_.mObjects[static_cast<size_t>(doc_.mTabControlObject)] : nullptr;
    // A container is ready to be placed when its own container is the canvas or is in the list
    // already.
    auto inTaken = [&](const QString& key) { return key.isEmpty() || taken.contains(key); };
    // Passes repeat until one adds nothing. With Frame|1 inside Frame|2, the first pass places
    // Frame|2, the second Frame|1, and the third ends the loop. Frames in a loop, or below a
    // missing container, are never placed.
    for (bool added = true; added;) {
      added = false;
      if (tab && !taken.contains(tab->key()) && inTaken(tab->ContainerKey)) {
        list.push_back(tab);
        taken.insert(tab->key());
        // Hidden pages are not taken, so a frame on one is never reached and ends up among the
        // unplaced containers.
        for (int i = 0; i < kTabPages; ++i)
          if (doc_.mTabs.visible[i]) taken.insert(ObjectKey(displayctl::kTabPage, i));
        added = true;
      }
      for (size_t k = 1; k < doc_.mObjects.size(); ++k) {
        const DisplayObjectRecord& o = doc_.mObjects[k];
        if (o.ControlName != QLatin1String("Frame") || taken.contains(o.key()) || !inTaken(o.ContainerKey)) continue;
        list.push_back(&o);
        taken.insert(o.key());
        added = true;
      }
    }
    return list;
  }

  // The containers the order never reaches (a frame inside a hidden or
  // missing container), with what lies inside them: they are left out.
  QSet<QString> unplacedContainers(const std::vector<const DisplayObjectRecord*>& placed) const {
    // Compares the containers of the table with the list of placed ones. What remains is used by
    // walk() to leave out the objects inside them.
    QSet<QString> keys;
    for (const DisplayObjectRecord* c : placed) keys.insert(c->key());
    QSet<QString> out;
    for (size_t k = 1; k < doc_.mObjects.size(); ++k) {
      const DisplayObjectRecord& o = doc_.mObjects[k];
      if ((o.ControlName == QLatin1String("Frame") || o.ControlName == QLatin1String("TabControl")) && !keys.contains(o.key())) {
        out.insert(o.key());
        // Pages have no records, so those of an unplaced tab control are added by key; the objects
        // on them name the page, not the tab control.
        if (o.ControlName == QLatin1String("TabControl"))
          for (int i = 0; i < kTabPages; ++i) out.insert(ObjectKey(displayctl::kTabPage, i));
      }
    }
    return out;
  }

  void walk() {
    // The run's state starts afresh, so that ids and object numbers come out the same in a
    // counting walk and a writing one.
    ids_.clear();
    visible_.clear();
    objectNumber_ = 1;
    tlpEntries_ = 0;
    const std::vector<const DisplayObjectRecord*> containers = containerList();
    const QSet<QString> unplaced = unplacedContainers(containers);
    // Containers go first, because the reader resolves a record's container id at once and refuses
    // one it has not met yet.
    for (const DisplayObjectRecord* c : containers) {
      if (!selectedOrContainer(*c)) continue;
      const int own = containerId(c->ContainerKey);
      // Ids count up from 1 in the order written, and the reader numbers them the same way without
      // finding them in the file. A tab control with three visible pages as first container takes
      // 1 and its pages 2, 3 and 4; the next frame is 5.
      ids_.insert(c->key(), static_cast<int>(ids_.size()) + 1);
      if (c->ControlName == QLatin1String("TabControl")) {
        for (int i = 0; i < kTabPages; ++i)
          if (doc_.mTabs.visible[i]) ids_.insert(ObjectKey(displayctl::kTabPage, i), static_cast<int>(ids_.size()) + 1);
        writeTab(*c, own);
      } else {
        writeFrame(*c, own);
      }
    }
    const QString background = doc_.mObjects[0].Values.value(QStringLiteral("PictureFile"));
    // The background is a record without an object number and without a TLP, so it plays no part
    // in counting.
    if (!background.isEmpty() && !counting_) {
      PutUINT8(img_, kRecBackground, objPos_);
      putCString(img_, background, objPos_);
    }
    for (size_t k = 1; k < doc_.mObjects.size(); ++k) {
      const DisplayObjectRecord& o = doc_.mObjects[k];
      // An index of 0 marks the tab control, already written as a container. A frame that passes
      // these tests reaches writeObject, which has no case for it, so it is not written twice.
      if (o.ControlName.isEmpty() || o.ControlIndex <= 0 || !selectedOrContainer(o) ||
          !visibleContainer(o.ContainerKey) || unplaced.contains(o.ContainerKey) ||
          (o.ControlName == QLatin1String("Frame") && unplaced.contains(o.key())))
        continue;
      writeObject(o, containerId(o.ContainerKey));
    }
  }

  QString prop(const DisplayObjectRecord& o, const char* code) const { return o.Values.value(QLatin1String(code)); }
  // The Color property as a signed 32-bit number ("&H80000008" as the editor writes it, or decimal).
  qint32 colourOf(const DisplayObjectRecord& o) const {
    const QString text = prop(o, "Color").trimmed();
    // Without a Color property the colour held in the record itself is used.
    if (text.isEmpty()) return o.Colour;
    if (text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
      bool ok = false;
      // The hexadecimal digits are read as unsigned and then reinterpreted: "&H80000008" gives
      // -2147483640, the value of kWindowTextColour.
      const quint32 bits = text.mid(2).toUInt(&ok, 16);
      if (!ok) throw rt::Error(rt::kTypeMismatch);
      return static_cast<qint32>(bits);
    }
    double v = rt::val(text);
    // A decimal above the signed range is the unsigned form of a negative colour: 4294967295
    // becomes -1.
    if (v > 2147483647.0) v -= 4294967296.0;
    return rt::cLng(v);
  }
  double tabOrder(const DisplayObjectRecord& o) const { return numberOf(prop(o, "TabOrder")); }

  void entry(const Tlp& t) {
    // Counted in both kinds of walk; a counting walk ends here, before anything is written.
    ++tlpEntries_;
    if (counting_) return;
    // The table was sized by the counting walk. An entry beyond it would overwrite the start of
    // the object section, so writing stops with an error.
    if (tlpPos_ + kTlpEntry > tlpEnd_) throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The TLP table is full."));
    // Nothing in an object record points to its entries. The link is this number, which the reader
    // compares with the number of the record it has reached.
    PutUINT16(img_, objectNumber_, tlpPos_);
    PutUINT8(img_, t.pointType, tlpPos_);
    PutUINT8(img_, t.pointNumber, tlpPos_);
    PutUINT8(img_, t.parameter, tlpPos_);
  }

  void tagEntry(const QString& tag) {
    // The parser throws on a Tag it cannot read, which ends the whole save; a Tag whose numbers
    // are all zero takes no entry.
    const Tlp t = tlpOfTag(FormFuncs::ParseTagPropertyOrThrow(tag));
    if (t.named()) entry(t);
  }

  void head(quint8 kind, int container, const DisplayObjectRecord& o) {
    // The four values are checked before the first byte of the record goes out. The order written
    // here, kind, container, Left, Top, Height, Width, is the one the reader's head() expects.
    const QString name = displayObjectName(o);
    checkDisplayGeometry(name, QStringLiteral("Left"), o.Left);
    checkDisplayGeometry(name, QStringLiteral("Top"), o.Top);
    checkDisplayGeometry(name, QStringLiteral("Height"), o.Height);
    checkDisplayGeometry(name, QStringLiteral("Width"), o.Width);
    PutUINT8(img_, kind, objPos_);
    PutUINT16(img_, container, objPos_);
    PutUINT16(img_, o.Left, objPos_);
    PutUINT16(img_, o.Top, objPos_);
    PutUINT16(img_, o.Height, objPos_);
    PutUINT16(img_, o.Width, objPos_);
  }

  void text(const QString& t) { putCString(img_, t, objPos_); }
  // Every object record moves the number on, with or without a TLP. The reader counts its objects
  // the same way, so a record that did not would give later objects the wrong entries.
  void done() { ++objectNumber_; }

  // A record of the kinds with a tab order: its TLP entry when its Tag names
  // one, the geometry, the tab order, the data-entry byte where the kind has
  // one, and the text.
  void tabbedRecord(quint8 kind, int container, const DisplayObjectRecord& o, const QString& t,
                    std::optional<bool> dataEntry = std::nullopt) {
    // The entry has to come before done(), while objectNumber_ still names this object. It goes to
    // the TLP table, so it does not disturb the record's own bytes.
    tagEntry(o.Tag);
    if (!counting_) {
      head(kind, container, o);
      PutUINT16(img_, tabOrder(o), objPos_);
      // The byte is inverted: 0 means that data entry is allowed, 1 that it is not.
      if (dataEntry) PutUINT8(img_, *dataEntry ? 0 : 1, objPos_);
      text(t);
    }
    done();
  }

  void writeFrame(const DisplayObjectRecord& o, int container) {
    // The order of the parts is fixed: the reader takes Visible from the second and Enabled from
    // the third.
    tabbedRecord(kRecFrame, container, o, joinParts(o, {prop(o, "Caption"), prop(o, "Visible"), prop(o, "Enabled")}));
  }

  void writeTab(const DisplayObjectRecord& o, int container) {
    QStringList captions;
    // Just the visible tabs' captions are kept, with no page numbers. The reader hands them out
    // from the first page on.
    for (int i = 0; i < kTabPages; ++i)
      if (doc_.mTabs.visible[i]) {
        // A bar inside a caption would be read as two tabs, so it is refused here and not in other
        // texts.
        checkPart(o, doc_.mTabs.captions[i], true);
        captions << doc_.mTabs.captions[i];
      }
    tabbedRecord(kRecTab, container, o, joinParts(o, {captions.join(QLatin1Char('|')), prop(o, "Visible"), prop(o, "Enabled")}));
  }

  void writeObject(const DisplayObjectRecord& o, int container) {
    const QString& name = o.ControlName;
    if (name == QLatin1String("TextBox")) {
      // A text box's Expression follows as a fourth part, only where it has
      // one: the records of text boxes without stay as they always were.
      QStringList parts{prop(o, "Text"), prop(o, "Visible"), prop(o, "Enabled")};
      // Enabled must stay the third part even here, as the reader looks for the Expression at the
      // fourth place.
      if (!prop(o, "Expression").isEmpty()) parts << prop(o, "Expression");
      tabbedRecord(kRecText, container, o, joinParts(o, parts), o.DataEntry);
    } else if (name == QLatin1String("Label")) {
      // The alignment travels as a first character with code 1 or 2, and a left-aligned caption
      // has none. The reader strips the character before it splits the text.
      QString lead;
      if (o.Alignment == 1) lead = QChar(1);
      if (o.Alignment == 2) lead = QChar(2);
      checkPart(o, o.ObjectText, false);
      tabbedRecord(kRecCaption, container, o, lead + joinParts(o, {o.ObjectText, prop(o, "Visible"), prop(o, "Expression")}));
    } else if (name == QLatin1String("OptionButton") || name == QLatin1String("CheckBox")) {
      const QString t = joinParts(o, {prop(o, "Caption"), prop(o, "Visible"), prop(o, "Enabled")});
      // An empty Tag is not parsed: the object then has no TLP and the default mask and value.
      const TagProperty tag = o.Tag.isEmpty() ? TagProperty{} : FormFuncs::ParseTagPropertyOrThrow(o.Tag);
      const Tlp tlp = tlpOfTag(tag);
      if (tlp.named()) entry(tlp);
      // 255 stands for no mask and is written as 0, which ConvertTLPtoTagWithMask turns back into
      // 255 when reading.
      const double mask = tag.Mask == 255 ? 0 : tag.Mask;
      if (!counting_) {
        head(name == QLatin1String("CheckBox") ? kRecCheck : kRecOption, container, o);
        PutUINT16(img_, tabOrder(o), objPos_);
        PutUINT8(img_, o.DataEntry ? 0 : 1, objPos_);
        text(t);
        PutUINT8(img_, kMaskValueType, objPos_);
        // Mask and value share one number: mask 3 with value 1 gives 3001, which the reader splits
        // again by dividing by 1000.
        PutFLOAT(img_, mask * 1000 + tag.Value, objPos_);
      }
      done();
    } else if (name == QLatin1String("imComboBox")) {
      tabbedRecord(kRecCombo, container, o, joinParts(o, {prop(o, "ItemList"), prop(o, "Visible"), prop(o, "Enabled")}));
    } else if (name == QLatin1String("Image")) {
      const QString path = prop(o, "PictureFile");
      // An image without a picture leaves no record. It returns before done(), so it takes no
      // object number either and the numbering still fits what the reader counts.
      if (path == QLatin1String("(None)")) return;
      const QString t = joinParts(o, {prop(o, "Visible")});
      if (!counting_) {
        // Only a picture chosen while editing or carried by the display itself
        // is embedded, never a file some outside path happens to name.
        QByteArray bytes;
        // A picture that cannot be opened leaves no bytes. The record is still written, with a
        // length of 0, and the image comes back without a picture.
        if (!path.isEmpty() && doc_.isOwnPicture(path)) {
          QFile f(path);
          if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
        }
        head(kRecImage, container, o);
        text(t);
        // The picture's source. The reader accepts no value but 0 here.
        PutUINT8(img_, 0, objPos_);
        PutUINT32(img_, static_cast<double>(bytes.size()), objPos_);
        img_.append(bytes);
        // The bytes were appended directly, so the position has to be moved to the end by hand
        // before the next record.
        objPos_ = img_.size();
      }
      done();
    } else if (name == QLatin1String("Rectangle") || name == QLatin1String("Oval")) {
      const QString t = joinParts(o, {QString::number(colourOf(o)), prop(o, "Visible")});
      if (!counting_) {
        head(name == QLatin1String("Rectangle") ? kRecRectangle : kRecOval, container, o);
        // Fills the place that a tab order has in other records. The reader reads two bytes here
        // and makes no use of them for a shape.
        PutUINT16(img_, 0, objPos_);
        text(t);
      }
      done();
    } else if (name == QLatin1String("Line")) {
      const QString t = joinParts(o, {QString::number(colourOf(o)), prop(o, "Visible")});
      if (!counting_) {
        // A line has end points instead of a rectangle, so it does not go through head() and makes
        // its own checks before its first byte. The end points are signed, the border width is
        // not.
        const QString objectName = displayObjectName(o);
        checkDisplayGeometry(objectName, QStringLiteral("X1"), o.X1);
        checkDisplayGeometry(objectName, QStringLiteral("Y1"), o.Y1);
        checkDisplayGeometry(objectName, QStringLiteral("X2"), o.X2);
        checkDisplayGeometry(objectName, QStringLiteral("Y2"), o.Y2);
        checkDisplayGeometry(objectName, QStringLiteral("BorderWidth"), o.BorderWidth);
        PutUINT8(img_, kRecLine, objPos_);
        PutUINT16(img_, container, objPos_);
        for (int v : {o.X1, o.Y1, o.X2, o.Y2, o.BorderWidth}) PutUINT16(img_, v, objPos_);
        text(t);
      }
      done();
    } else if (name == QLatin1String("Chart")) {
      // An entry for each set slot, in slot order: the format keeps no slot
      // numbers, so a reader fills the slots from the first.
      for (int i = 0; i < kChartSlots; ++i) {
        // The slots are taken from the properties TLP1 to TLP4, not from ChartTags.
        const QString tlpText = o.Values.value(QStringLiteral("TLP") + QString::number(i + 1));
        if (tlpText.trimmed().isEmpty()) continue;
        const Tlp t = tlpOfTag(FormFuncs::ParseTagPropertyOrThrow(tagOfTlpText(tlpText)));
        if (t.named()) entry(t);
      }
      const QString header = prop(o, "Header");
      checkPart(o, header, false);
      if (!counting_) {
        head(kRecChart, container, o);
        text(header);
      }
      done();
    } else if (name == QLatin1String("CommandButton")) {
      // The action becomes the first character of the button's text, in front of the caption and
      // the other parts.
      const int action = static_cast<int>(numberOf(prop(o, "Action")));
      checkPart(o, o.ObjectText, false);
      QString t;
      if (action == 0) {
        // The action's character 0 ends the text: nothing after it is kept.
        if (warnings_)
          warnings_->append(objectName(o) +
                            QStringLiteral(" has no action: its caption, Visible, Enabled and Expression are not kept "
                                           "in the file."));
      } else {
        // The action has one byte in the file, so 255 is the largest that can be kept.
        if (action < 0 || action > 255) throw rt::Error(rt::kOverflow);
        // The action's byte is turned into a character because putCString converts the whole text
        // back to bytes.
        t = rt::fromAnsi(QByteArray(1, static_cast<char>(action))) + joinParts(o, {o.ObjectText, prop(o, "Visible"), prop(o, "Enabled"), prop(o, "Expression")});
      }
      tabbedRecord(kRecButton, container, o, t);
    }
  }

  // A TLP property's text in Tag form: a Tag as it stands, numbers joined
  // by commas as point type, point number and parameter.
  QString tagOfTlpText(const QString& tlpText) const {
    // A point marks the Tag form, such as "1.5L1"; numbers joined by commas hold none.
    if (tlpText.contains(QLatin1Char('.'))) return tlpText;
    QString text = tlpText;
    const TLPRecord r = FormFuncs::ParseTLPOrThrow(facts_.view, text);
    // The numbers give a logical point while a Tag holds the tag point, so the point is converted
    // through the display's view first.
    return ConvertTLPtoTAG(doc_, r.PointType, DisplayTagPointOfLogical(facts_.view, r.PointType, r.Logical), r.Parameter);
  }

  const UserDisplayDocument& doc_;
  const DisplayDeviceFacts& facts_;
  QStringList* warnings_;
  QByteArray img_;
  // tlpPos_ and tlpEnd_ bound the part of the reserved table still free; objPos_ is where the next
  // record goes.
  qint64 tlpPos_ = 0, objPos_ = 0, tlpEnd_ = 0;
  int objectNumber_ = 1;
  int tlpEntries_ = 0;
  bool counting_ = false;
  // The ids given to containers in this walk, by object key. A container missing here was not
  // written.
  QHash<QString, int> ids_;
  QHash<QString, bool> visible_;  // containers' visibility, as found
};

// ---- the reader ------------------------------------------------------------------------

// A creation that failed: its place and whether it has a trap of its own.
struct CreationFailed {
  QString place;
  rt::Error error;
  ui::Icon icon;
};

// Reads an image front to back: header, section bounds, then record after record into the
// document. Objects added before a failing record stay in the document, so a caller that must not
// keep a partial result has to try the image on another document first.
class Reader {
 public:
  Reader(UserDisplayDocument& doc, const QByteArray& image, const DisplayDeviceFacts& facts)
      : doc_(doc), image_(image), facts_(facts) {}

  bool read(qint16& formType) {
    qint64 pos = 0;
    double id = 0, h = 0, number = 0;
    quint8 version = 0, format = 0;
    GetUINT16(image_, id, pos);
    GetUINT32(image_, h, pos);
    GetUINT8(image_, version, pos);
    GetUINT8(image_, format, pos);
    // Eight bytes have been read, so a header of fewer than ten cannot hold even the display
    // number that follows. A length beyond the file is refused too.
    if (id != kHeaderId || h < pos + 2 || h > image_.size()) return invalid();
    // The header is cut out, so that the texts read from it cannot run on into the TLP section.
    const QByteArray header = image_.left(static_cast<qsizetype>(h));
    GetUINT16(header, number, pos);
    doc_.mDisplayNumber = number;
    doc_.mDisplayName = getCString(header, pos);
    quint8 ft = 0;
    GetUINT8(header, ft, pos);
    formType = ft;
    if (ft == 2) {
      quint8 n = 0;
      GetUINT8(header, n, pos);
      // Checked before the copy, because mid() would quietly return fewer bytes than the count
      // asks for.
      if (pos + n > header.size()) throw rt::Error(kInputPastEnd, QStringLiteral("The header lists more point types than it holds."));
      doc_.mPointTypes = header.mid(pos, n);
      pos += n;
      // The text the writer leaves empty behind the point types is read just to move past it.
      getCString(header, pos);
      doc_.mFormType = 2;
    } else {
      // Kept as the file gives it: a form type this program does not know
      // makes the TLP conversions say so instead of passing for type 1.
      doc_.mFormType = ft;
      doc_.mPointTypes = QByteArray(1, char(255));
    }
    quint8 skip = 0, kivType = 0, updateMode = 0;
    // Three bytes of program version: major, minor and revision letter.
    for (int i = 0; i < 3; ++i) GetUINT8(header, skip, pos);
    GetUINT8(header, kivType, pos);
    doc_.mDisplayKivType = kivType;
    double stamp = 0;
    GetUINT32(header, stamp, pos);
    GetUINT8(header, updateMode, pos);
    const QString menu = getCString(header, pos);
    GetUINT8(header, skip, pos);
    const QString tree = getCString(header, pos);

    DisplayObjectRecord& display = doc_.mObjects[0];
    display.ControlName = displayctl::kCanvas;
    QStringList pointTypes;
    for (char c : doc_.mPointTypes) pointTypes << QString::number(static_cast<quint8>(c));
    // What the header settles. PictureFile starts empty, since a background comes later as a
    // record of its own; properties not listed here take the catalogue's defaults.
    const QHash<QString, QString> values = {{QStringLiteral("DisplayName"), doc_.mDisplayName},
                                            {QStringLiteral("LogicalPointList"), QString::number(ft)},
                                            {QStringLiteral("PointType"), pointTypes.join(QLatin1Char(','))},
                                            {QStringLiteral("PictureFile"), QString()},
                                            {QStringLiteral("MenuLocation"), menu},
                                            {QStringLiteral("TreeLocation"), tree},
                                            {QStringLiteral("UpdateMode"), QString::number(updateMode)}};
    doc_.fillProperties(display, [&](const QString& code) -> std::optional<QString> {
      if (values.contains(code)) return values.value(code);
      return std::nullopt;
    });

    // The two further section headers.
    pos = static_cast<qint64>(h);
    double tlpId = 0, t = 0, objId = 0, b = 0;
    quint8 tlpVersion = 0;
    GetUINT16(image_, tlpId, pos);
    GetUINT32(image_, t, pos);
    GetUINT8(image_, tlpVersion, pos);
    // A section counts its own seven bytes, so a smaller length cannot be right. The lengths are
    // held as doubles, in which the sum of two 32-bit numbers cannot wrap around.
    if (t < kSectionHeader || h + t > image_.size()) return invalid();
    pos = static_cast<qint64>(h + t);
    GetUINT16(image_, objId, pos);
    GetUINT32(image_, b, pos);
    GetUINT8(image_, doc_.mObjectSectionVersion, pos);
    if (b < kSectionHeader || h + t + b > image_.size()) return invalid();

    const qint16 v = facts_.kivType;
    constexpr auto& flagship = devfamily::isFlagship;
    // The flagship families accept each other's displays; any other device needs an exact match. A
    // mismatch brings up a message, and the reading goes on after it.
    const bool suits = flagship(v) ? flagship(kivType) : kivType == v;
    if (!suits)
      ui::msgBox(QStringLiteral("The selected ") + doc_.DisplayKindText() +
                     QStringLiteral(" doesn't appear to be intended for this device.\r\nSome items may not load "
                                    "correctly while others may not display the correct information."),
                 ui::Buttons::OK, ui::Icon::Critical);
    if (tlpId != kTlpSectionId || objId != kObjectSectionId) return invalid();

    // Both images start at byte 0 of the file and end with their section, so positions remain file
    // positions while no field can be taken from beyond the section.
    tlpImage_ = image_.left(static_cast<qsizetype>(h + t));
    objImage_ = image_.left(static_cast<qsizetype>(h + t + b));
    tlpPos_ = static_cast<qint64>(h) + kSectionHeader;
    objPos_ = static_cast<qint64>(h + t) + kSectionHeader;
    formType_ = ft;
    while (objPos_ < objImage_.size()) {
      const quint8 kind = static_cast<quint8>(objImage_[objPos_]);
      // Records do not carry their length, so one of an unknown kind cannot be stepped over, and
      // the reading ends there.
      if (kind < kRecFrame || kind > kRecButton) return false;
      try {
        create(kind);
      } catch (const CreationFailed& f) {
        ui::msgBox(rt::errorReportText(f.place, f.error), ui::Buttons::OK, f.icon);
        // The position inside a record that failed is of no use for finding the next one, so the
        // first failure ends the reading.
        return false;
      }
    }
    return true;
  }

 private:
  bool invalid() {
    ui::msgBox(QStringLiteral("The file selected is either not a valid ") + doc_.DisplayKindText() +
                   QStringLiteral(" file or is corrupt."),
               ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }

  // ---- fields of the object section
  quint8 u8() {
    quint8 v = 0;
    GetUINT8(objImage_, v, objPos_);
    return v;
  }
  int u16() {
    double v = 0;
    GetUINT16(objImage_, v, objPos_);
    return static_cast<int>(v);
  }
  int s16() {
    const int v = u16();
    // 65531 is read back as -5, while 32767 stays as it is.
    return v > 32767 ? v - 65536 : v;
  }
  QString cstr() { return getCString(objImage_, objPos_); }

  // Records are numbered from 1 within their file. When a display with nine objects imports,
  // mObjectCount is 10 and the offset 9, so the first imported record is number 1 again.
  qint16 recordNumber() const { return static_cast<qint16>(doc_.mObjectCount - doc_.mImportNumberOffset); }

  // The next TLP entry when it belongs to the object being read.
  std::optional<Tlp> takeEntry() {
    if (tlpPos_ + kTlpEntry > tlpImage_.size()) return std::nullopt;
    qint64 p = tlpPos_;
    double n = 0;
    GetUINT16(tlpImage_, n, p);
    // An entry for another object stays where it is, as tlpPos_ moves on only when an entry is
    // taken. The entries must therefore stand in the order of the records.
    if (static_cast<int>(n) != recordNumber()) return std::nullopt;
    Tlp t;
    quint8 b = 0;
    GetUINT8(tlpImage_, b, p);
    t.pointType = b;
    GetUINT8(tlpImage_, b, p);
    t.pointNumber = b;
    GetUINT8(tlpImage_, b, p);
    t.parameter = b;
    tlpPos_ = p;
    return t;
  }
  QString tagOfEntry() {
    const std::optional<Tlp> t = takeEntry();
    if (!t || !t->named()) return {};
    return ConvertTLPtoTAG(doc_, t->pointType, t->pointNumber, t->parameter);
  }

  // The fields of a record before it becomes an object. `further` is the 16-bit number behind the
  // geometry: a tab order for most kinds, the border width for a line.
  struct Record {
    int container = 0, left = 0, top = 0, height = 0, width = 0, further = 0;
    quint8 dataEntry = 0;
    QString text, tag;
    double maskValue = 0;
  };
  Record head() {
    Record r;
    r.container = u16();
    // Left and Top as written: a position left of or above its container stays there.
    r.left = s16();
    r.top = s16();
    r.height = u16();
    r.width = u16();
    return r;
  }
  // The Tag of the record's TLP entry, then its container and rectangle.
  Record taggedHead() {
    // The entry is matched by the object count, so it has to be taken before enter() raises that
    // count.
    const QString tag = tagOfEntry();
    Record r = head();
    r.tag = tag;
    return r;
  }

  QString containerKey(int id) const {
    // 0 is the canvas and is never handed out by giveId.
    if (id == 0) return ObjectKey(displayctl::kCanvas, 0);
    const auto it = ids_.constFind(id);
    // A container must come before what lies in it; an id not given yet ends the reading with this
    // error.
    if (it == ids_.cend())
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("A record names the container %1, which the display does not hold before it.").arg(id));
    return *it;
  }
  // Ids count from 1 in the order the records arrive, matching the ids the writer hands out in
  // walk().
  void giveId(const QString& key) { ids_.insert(static_cast<int>(ids_.size()) + 1, key); }

  DisplayObjectRecord& newObject(const QString& controlName, const Record& r, QStringList& parts) {
    // The count is a qint16 and enter() adds one to it, so the last usable object number is 32766.
    if (doc_.mObjectCount >= kCounterLimit) throw rt::Error(rt::kOverflow);
    // Resolved before an index is taken, so that a record with an unknown container does not use
    // one up.
    const QString container = containerKey(r.container);
    const int index = doc_.loadNextControl(controlName);
    const int n = doc_.mObjectCount;
    // The reference holds until the table grows again, so the caller has to finish with this
    // object before the next one is made.
    DisplayObjectRecord& o = doc_.objectAt(n);
    o = DisplayObjectRecord{};
    o.ObjectNumber = static_cast<qint16>(n);
    o.ControlName = controlName;
    o.ControlIndex = index;
    o.ContainerKey = container;
    o.Left = r.left;
    o.Top = r.top;
    o.Height = r.height;
    o.Width = r.width;
    o.Tag = r.tag;
    // The caller gets the parts of the text, and the first becomes the object's text. Kinds whose
    // first part is no caption replace or clear it afterwards.
    parts = r.text.split(kFieldSeparator);
    o.ObjectText = parts.value(0);
    return o;
  }
  void enter(DisplayObjectRecord& o) {
    // The last step of adding an object. Whatever throws before it leaves the object uncounted and
    // not to be found by its key, and its slot is used again by the next object.
    doc_.mObjectIds.insert(o.key(), o.ObjectNumber);
    ++doc_.mObjectCount;
  }

  void create(quint8 kind) {
    // Steps over the kind byte, which the caller has looked at but not consumed.
    objPos_ += 1;
    switch (kind) {
      case kRecFrame: return guarded(nullptr, [&] { addFrame(); });
      case kRecCaption: return guarded("addCaptionObject", [&] { addCaption(); });
      case kRecText: return guarded(nullptr, [&] { addText(); });
      case kRecCheck: return guarded(nullptr, [&] { addCheckOrOption(true); });
      case kRecOption: return guarded("addOptionObject", [&] { addCheckOrOption(false); });
      case kRecTab: return guarded("addTabObject", [&] { addTab(); });
      case kRecCombo: return guarded("addComboObject", [&] { addCombo(); });
      case kRecImage: return guarded("addImageObject", [&] { addImage(); });
      case kRecRectangle: return guarded("addRectangleObject", [&] { addShape(QStringLiteral("Rectangle")); });
      case kRecBackground: return guarded("addBackgroundPicture", [&] { addBackground(); });
      case kRecOval: return guarded("addOvalObject", [&] { addShape(QStringLiteral("Oval")); });
      case kRecLine: return guarded("addLineObject", [&] { addLine(); });
      case kRecChart: return guarded("addChartObject", [&] { addChart(); });
      case kRecButton: return guarded("addButtonObject", [&] { addButton(); });
      default: return;
    }
  }

  // A routine with a trap of its own reports under its own name; the others
  // under the reader's.
  template <class F>
  void guarded(const char* routine, F&& f) {
    try {
      f();
    } catch (const rt::Error& e) {
      // The exception carries the routine's place along, so that read() can report it in one spot
      // for all kinds.
      if (routine) throw CreationFailed{place(routine), e, ui::Icon::Warning};
      throw CreationFailed{place("ReadDisplay2FromFile"), e, ui::Icon::None};
    }
  }

  // The facts hold no function when there is no configuration data; nothing counts as read-only
  // then.
  bool readOnly(const TagProperty& t) const { return facts_.isReadOnly && facts_.isReadOnly(t.PointType, t.Parameter); }
  static std::function<std::optional<QString>(const QString&)> from(const QHash<QString, QString>& v) {
    // The map is copied into the function, because callers pass a temporary one.
    return [v](const QString& code) -> std::optional<QString> {
      if (v.contains(code)) return v.value(code);
      return std::nullopt;
    };
  }

  void addFrame() {
    Record r = head();
    r.further = u16();
    r.text = cstr();
    r.tag = tagOfEntry();
    // A frame on the canvas has depth 1 and one inside it depth 2. A tab page has no entry here,
    // so a frame on a page starts at 1 as well.
    const int depth = (r.container == 0 ? 0 : frameDepth_.value(ids_.value(r.container), 0)) + 1;
    if (depth > kMaxContainerNesting)
      throw rt::Error(7, QStringLiteral("The display nests its frames deeper than %1 levels.").arg(kMaxContainerNesting));
    QStringList parts;
    DisplayObjectRecord& o = newObject(QStringLiteral("Frame"), r, parts);
    frameDepth_.insert(o.key(), depth);
    doc_.fillProperties(o, from({{QStringLiteral("Caption"), o.ObjectText},
                                 {QStringLiteral("Enabled"), partOf(parts, 2)},
                                 {QStringLiteral("Visible"), partOf(parts, 1)},
                                 {QStringLiteral("TabOrder"), QString::number(r.further)}}));
    o.TabIndex = r.further;
    enter(o);
    // From here on later records may name this frame as their container.
    giveId(o.key());
  }

  void addCaption() {
    Record r = taggedHead();
    r.further = u16();
    r.text = cstr();
    int alignment = 0;
    // A first character with code 1 or 2 is the alignment, not part of the caption. It has to go
    // before the text is split, or it would end up in ObjectText.
    if (!r.text.isEmpty() && (r.text[0].unicode() == 1 || r.text[0].unicode() == 2)) {
      alignment = r.text[0].unicode();
      r.text.remove(0, 1);
    }
    QStringList parts;
    DisplayObjectRecord& o = newObject(QStringLiteral("Label"), r, parts);
    o.Alignment = alignment;
    o.AutoSize = doc_.mObjectSectionVersion == 1;
    o.TabIndex = r.further;
    // A label's third part is its Expression, where most other kinds keep Enabled.
    doc_.fillProperties(o, from({{QStringLiteral("Caption"), o.ObjectText},
                                 {QStringLiteral("Alignment"), QString::number(alignment)},
                                 {QStringLiteral("TLP"), GetObjectTlpText(o.Tag, facts_.view)},
                                 {QStringLiteral("Expression"), partOf(parts, 2, QString())},
                                 {QStringLiteral("Visible"), partOf(parts, 1)},
                                 {QStringLiteral("TabOrder"), QString::number(r.further)}}));
    enter(o);
  }

  void addText() {
    Record r = taggedHead();
    r.further = u16();
    r.dataEntry = u8();
    r.text = cstr();
    QStringList parts;
    DisplayObjectRecord& o = newObject(QStringLiteral("TextBox"), r, parts);
    const TagProperty tag = FormFuncs::ParseTagPropertyOrThrow(o.Tag);
    // The byte is inverted, so 0 allows data entry.
    o.DataEntry = r.dataEntry == 0;
    o.ReadOnly = readOnly(tag);
    o.TabIndex = r.further;
    doc_.fillProperties(o, from({{QStringLiteral("Text"), o.ObjectText},
                                 {QStringLiteral("TLP"), GetObjectTlpText(o.Tag, facts_.view)},
                                 {QStringLiteral("Expression"), partOf(parts, 3, QString())},
                                 {QStringLiteral("DataEntry"), o.DataEntry ? QStringLiteral("1") : QStringLiteral("0")},
                                 {QStringLiteral("Enabled"), partOf(parts, 2)},
                                 {QStringLiteral("Visible"), partOf(parts, 1)},
                                 {QStringLiteral("TabOrder"), QString::number(r.further)}}));
    // Needs the control name and index that newObject has set. It also sets HasTlpButton, which
    // the next line reads, so the two cannot change places.
    doc_.ManageCmdTlpButton(o, !o.Tag.isEmpty() && facts_.isTlpParameter && facts_.isTlpParameter(tag.PointType, tag.Parameter));
    o.TlpButtonEnabled = o.HasTlpButton && o.DataEntry;
    enter(o);
  }

  void addCheckOrOption(bool check) {
    // The entry is kept as numbers for now: the Tag also needs the mask and value, which come at
    // the end of the record.
    const std::optional<Tlp> entry = takeEntry();
    Record r = head();
    r.further = u16();
    r.dataEntry = u8();
    r.text = cstr();
    // The byte has to be read to reach the number behind it.
    u8();  // the value type of the mask value
    GetFLOAT(objImage_, r.maskValue, objPos_);
    if (entry && entry->named())
      r.tag = ConvertTLPtoTagWithMask(doc_, entry->pointType, entry->pointNumber, entry->parameter, r.maskValue,
                                      check && doc_.mObjectSectionVersion == 1);
    QStringList parts;
    DisplayObjectRecord& o = newObject(check ? QStringLiteral("CheckBox") : QStringLiteral("OptionButton"), r, parts);
    const TagProperty tag = FormFuncs::ParseTagPropertyOrThrow(o.Tag);
    QString dataEntry;
    o.DataEntry = r.dataEntry == 0;
    // Byte 0 gives "1" and byte 1 gives "0". Any other value becomes "255" for a check box and "0"
    // for an option button.
    dataEntry = r.dataEntry == 0 ? QStringLiteral("1") : r.dataEntry == 1 || !check ? QStringLiteral("0") : QStringLiteral("255");
    o.ReadOnly = readOnly(tag);
    // Checked before the casts below, which would silently turn a larger number into another one.
    if (tag.Mask < -32768 || tag.Mask > 32767 || tag.Value < -32768 || tag.Value > 32767) throw rt::Error(rt::kOverflow);
    o.MaskValue = static_cast<qint16>(tag.Mask);
    o.MatchValue = static_cast<qint16>(tag.Value);
    o.TabIndex = r.further;
    doc_.fillProperties(o, from({{QStringLiteral("Caption"), o.ObjectText},
                                 {QStringLiteral("TLP"), GetObjectTlpText(o.Tag, facts_.view)},
                                 {QStringLiteral("DataEntry"), dataEntry},
                                 {QStringLiteral("Enabled"), partOf(parts, 2)},
                                 {QStringLiteral("Visible"), partOf(parts, 1)},
                                 {QStringLiteral("MaskValue"), QString::number(o.MaskValue)},
                                 {QStringLiteral("MatchValue"), QString::number(o.MatchValue)},
                                 {QStringLiteral("TabOrder"), QString::number(r.further)}}));
    enter(o);
  }

  void addTab() {
    // The pages and their captions are kept once per document in mTabs, so a second tab control
    // would overwrite those of the first.
    if (doc_.mTabControlObject >= 0)
      throw rt::Error(rt::kInvalidArgument, QStringLiteral("The display already holds a tab control; a display holds one."));
    Record r = head();
    r.further = u16();
    r.text = cstr();
    r.tag = tagOfEntry();
    if (doc_.mObjectCount >= kCounterLimit) throw rt::Error(rt::kOverflow);
    const QString container = containerKey(r.container);
    const int n = doc_.mObjectCount;
    DisplayObjectRecord& o = doc_.objectAt(n);
    o = DisplayObjectRecord{};
    o.ObjectNumber = static_cast<qint16>(n);
    o.ControlName = QStringLiteral("TabControl");
    // The one tab control has index 0 and takes none from loadNextControl. The writer relies on
    // this to tell it from the objects it writes after the containers.
    o.ControlIndex = 0;
    o.ContainerKey = container;
    o.Left = r.left, o.Top = r.top, o.Height = r.height, o.Width = r.width;
    o.Tag = r.tag;
    o.TabIndex = r.further;
    const QStringList parts = r.text.split(kFieldSeparator);
    o.ObjectText = parts.value(0);
    // An empty text still splits into one empty caption, so at least one page is shown.
    const QStringList captions = o.ObjectText.split(QLatin1Char('|'));
    for (int i = 0; i < kTabPages; ++i) {
      // "A|B" shows the first two pages under these captions. The other ten are hidden and get the
      // captions "Tab 3" to "Tab 12".
      const bool shown = i < captions.size();
      doc_.mTabs.captions[i] = shown ? captions[i] : QStringLiteral("Tab ") + QString::number(i + 1);
      doc_.mTabs.visible[i] = shown;
    }
    doc_.mTabs.selected = 0;
    // The text may hold more captions than there are pages; the number of tabs stops at twelve.
    QHash<QString, QString> values = {{QStringLiteral("NumTabs"), QString::number(std::min<qsizetype>(captions.size(), kTabPages))},
                                      {QStringLiteral("Enabled"), partOf(parts, 2)},
                                      {QStringLiteral("Visible"), partOf(parts, 1)},
                                      {QStringLiteral("TabOrder"), QString::number(r.further)}};
    for (int i = 0; i < kTabPages; ++i) values.insert(QStringLiteral("Caption") + QString::number(i + 1), doc_.mTabs.captions[i]);
    doc_.fillProperties(o, from(values));
    doc_.mObjectIds.insert(o.key(), n);
    doc_.mTabControlObject = static_cast<qint16>(n);
    // First the tab control, then its visible pages, in the order in which the writer numbers
    // them. Any other order would put later objects on the wrong page.
    giveId(o.key());
    for (int i = 0; i < kTabPages; ++i)
      if (doc_.mTabs.visible[i]) giveId(ObjectKey(displayctl::kTabPage, i));
    ++doc_.mObjectCount;
  }

  void addCombo() {
    Record r = taggedHead();
    r.further = u16();
    r.text = cstr();
    QStringList parts;
    DisplayObjectRecord& o = newObject(QStringLiteral("imComboBox"), r, parts);
    o.Height = kComboHeight;  // a combo list keeps its own height
    const TagProperty tag = FormFuncs::ParseTagPropertyOrThrow(o.Tag);
    // The record of a combo box has no data-entry byte, so it is taken as open for entry.
    o.DataEntry = true;
    o.ReadOnly = readOnly(tag);
    o.TabIndex = r.further;
    doc_.fillProperties(o, from({{QStringLiteral("TLP"), GetObjectTlpText(o.Tag, facts_.view)},
                                 {QStringLiteral("ItemList"), o.ObjectText},
                                 {QStringLiteral("DataEntry"), QStringLiteral("1")},
                                 {QStringLiteral("Enabled"), partOf(parts, 2)},
                                 {QStringLiteral("Visible"), partOf(parts, 1)},
                                 {QStringLiteral("TabOrder"), QString::number(r.further)}}));
    enter(o);
  }

  void addImage() {
    Record r = head();
    r.text = cstr();
    QByteArray bytes;
    // From object section version 3 on, the picture's bytes travel in the record; before that the
    // text holds a path.
    if (doc_.mObjectSectionVersion > 2) {
      const quint8 source = u8();
      if (source != 0)
        throw rt::Error(rt::kInvalidArgument, QStringLiteral("An image names a picture source (%1) the display does not know.").arg(source));
      double length = 0;
      GetUINT32(objImage_, length, objPos_);
      // Checked before the copy, since mid() would return a shorter picture without complaint and
      // the position would leave the section.
      if (objPos_ + length > objImage_.size())
        throw rt::Error(kInputPastEnd, QStringLiteral("An image's picture runs past the end of its section."));
      bytes = objImage_.mid(objPos_, static_cast<qsizetype>(length));
      objPos_ += static_cast<qint64>(length);
    }
    QStringList parts;
    DisplayObjectRecord& o = newObject(QStringLiteral("Image"), r, parts);
    QString path, visible;
    if (doc_.mObjectSectionVersion <= 2) {
      // A path taken from the file does not become one of the display's own pictures, so it is not
      // embedded when the display is saved.
      path = parts.value(0);
      visible = partOf(parts, 1);
    } else {
      // In this form the text holds nothing but Visible. Fewer than two bytes count as no picture,
      // and no file is made for them.
      visible = r.text;
      if (bytes.size() >= 2) path = doc_.keepPicture(bytes);
    }
    o.Tag.clear();
    o.ObjectText = path;
    o.PicturePath = path;
    if (!path.isEmpty() && QFileInfo::exists(path)) {
      const QSize size = QImageReader(path).size();
      // The width is kept and the height follows the picture's proportions: a picture of 400 by
      // 300 in an image 1200 wide gives a height of 900. The product is formed in 64 bits, as it
      // may exceed an int.
      if (size.isValid() && size.width() > 0) o.Height = static_cast<int>(static_cast<qint64>(o.Width) * size.height() / size.width());
    }
    doc_.fillProperties(o, from({{QStringLiteral("PictureFile"), path}, {QStringLiteral("Visible"), visible}}));
    enter(o);
    // An image takes an id too, although the writer numbers containers alone. The two agree for
    // the writer's files because all containers come before the first image there.
    giveId(o.key());
  }

  void addShape(const QString& name) {
    Record r = head();
    r.further = u16();
    r.text = cstr();
    QStringList parts;
    DisplayObjectRecord& o = newObject(name, r, parts);
    o.Tag = r.tag;
    o.Colour = static_cast<qint32>(rt::cLng(rt::val(parts.value(0))));
    doc_.fillProperties(o, from({{QStringLiteral("Color"), QString::number(o.Colour)}, {QStringLiteral("Visible"), partOf(parts, 1)}}));
    // The text's first part was the colour, already taken from `parts`, and must not stay as a
    // caption.
    o.ObjectText.clear();
    enter(o);
  }

  void addLine() {
    Record r;
    r.container = u16();
    // The four are read in the order they are declared, which is their order in the file: both
    // coordinates of the first point, then of the second.
    const int x1 = s16(), y1 = s16(), x2 = s16(), y2 = s16();
    r.further = u16();
    r.text = cstr();
    QStringList parts;
    DisplayObjectRecord& o = newObject(QStringLiteral("Line"), r, parts);
    o.X1 = x1, o.Y1 = y1, o.X2 = x2, o.Y2 = y2;
    o.BorderWidth = r.further;
    o.Colour = static_cast<qint32>(rt::cLng(rt::val(parts.value(0))));
    // Width is the border width here. Given by name, it comes before the record's own geometry in
    // fillProperties.
    doc_.fillProperties(o, from({{QStringLiteral("Color"), QString::number(o.Colour)},
                                 {QStringLiteral("Visible"), partOf(parts, 1)},
                                 {QStringLiteral("Width"), QString::number(r.further)}}));
    o.ObjectText.clear();
    enter(o);
  }

  void addChart() {
    QStringList tags;
    for (int i = 0; i < kChartSlots; ++i) {
      const std::optional<Tlp> t = takeEntry();
      // The first entry that belongs to another object ends the chart's list, and the slots left
      // over stay empty.
      if (!t) break;
      // An entry of three zeros still takes up its slot, with an empty Tag.
      tags << (t->named() ? ConvertTLPtoTAG(doc_, t->pointType, t->pointNumber, t->parameter) : QString());
    }
    while (tags.size() < kChartSlots) tags << QString();
    Record r = head();
    r.text = cstr();
    QStringList parts;
    DisplayObjectRecord& o = newObject(QStringLiteral("Chart"), r, parts);
    o.ChartTags = tags;
    // The header is the text before a character 12; what follows is Visible.
    const QStringList pieces = r.text.split(QChar(12));
    o.ObjectText = pieces.value(0);
    QHash<QString, QString> values = {{QStringLiteral("Header"), pieces.value(0)},
                                      {QStringLiteral("Visible"), pieces.size() > 1 ? pieces[1] : QStringLiteral("1")}};
    for (int i = 0; i < kChartSlots; ++i) values.insert(QStringLiteral("TLP") + QString::number(i + 1), GetObjectTlpText(tags[i], facts_.view));
    doc_.fillProperties(o, from(values));
    enter(o);
  }

  void addButton() {
    Record r = taggedHead();
    r.further = u16();
    r.text = cstr();
    int action = 0;
    if (!r.text.isEmpty()) {
      // The first character is turned back into its byte, giving the action as 0 to 255. An empty
      // text means action 0, which is how the writer leaves a button without an action.
      const QByteArray first = rt::toAnsi(r.text.left(1));
      action = first.isEmpty() ? 0 : static_cast<quint8>(first[0]);
      r.text.remove(0, 1);
    }
    QStringList parts;
    DisplayObjectRecord& o = newObject(QStringLiteral("CommandButton"), r, parts);
    o.TabIndex = r.further;
    // With the action removed, the parts are caption, Visible, Enabled and Expression, in the
    // order the writer joins them.
    doc_.fillProperties(o, from({{QStringLiteral("Caption"), o.ObjectText},
                                 {QStringLiteral("Action"), QString::number(action)},
                                 {QStringLiteral("TLP"), GetObjectTlpText(o.Tag, facts_.view)},
                                 {QStringLiteral("Expression"), partOf(parts, 3, QString())},
                                 {QStringLiteral("Enabled"), partOf(parts, 2)},
                                 {QStringLiteral("Visible"), partOf(parts, 1)},
                                 {QStringLiteral("TabOrder"), QString::number(r.further)},
                                 {QStringLiteral("ButtonValue"), QString()}}));
    enter(o);
  }

  void addBackground() {
    const QString path = cstr();
    // Sets a property of the display itself. No object is entered and the count stays, as the
    // writer gives this record no number.
    doc_.mObjects[0].Values.set(QStringLiteral("PictureFile"), path);
  }

  UserDisplayDocument& doc_;
  const QByteArray& image_;
  const DisplayDeviceFacts& facts_;
  QByteArray tlpImage_, objImage_;
  qint64 tlpPos_ = 0, objPos_ = 0;
  int formType_ = 1;
  // Container keys by the id that records use, filled while reading, so a lookup finds just what
  // came earlier in the file.
  QHash<int, QString> ids_;
  QHash<QString, int> frameDepth_;  // frames' nesting, the canvas's own 1
};

QByteArray readWholeFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw rt::Error(rt::kFileNotFound, f.errorString());
  // The size is checked before the contents are read into memory.
  if (f.size() > kMaxDisplayFileBytes)
    throw rt::Error(rt::kInvalidArgument, QStringLiteral("The file is larger than a display can be."));
  return f.readAll();
}

}  // namespace

DisplayGeometryRange displayGeometryRange(const QString& property) {
  static const QStringList unsignedOnes = {QStringLiteral("Height"), QStringLiteral("Width"), QStringLiteral("BorderWidth")};
  // A size has 16 bits without a sign, a position 16 bits with one.
  if (unsignedOnes.contains(property)) return {0, 65535};
  return {-32768, 32767};
}

DisplayGeometryError::DisplayGeometryError(const QString& objectName, const QString& property, const QString& value)
    : rt::Error(rt::kOverflow, [&] {
        const DisplayGeometryRange r = displayGeometryRange(property);
        return QStringLiteral("The object %1 has %2 %3, outside the %4 to %5 a display file can hold.")
            .arg(objectName, property, value)
            .arg(r.low)
            .arg(r.high);
      }()) {}

void checkDisplayGeometry(const QString& objectName, const QString& property, double value) {
  const DisplayGeometryRange r = displayGeometryRange(property);
  // The value is judged as a whole number, with halves going to the even neighbour: 32767.4 counts
  // as 32767 and fits, 32767.5 counts as 32768 and does not.
  const double v = rt::roundHalfEven(value);
  // NaN needs its own test, since both comparisons are false for it and it would pass as being in
  // range.
  if (std::isnan(v) || v < r.low || v > r.high)
    throw DisplayGeometryError(objectName, property,
                               std::floor(value) == value && std::fabs(value) < 1e15
                                   ? QString::number(static_cast<qint64>(value))
                                   : QString::number(value, 'g', 15));
}

QString displayObjectName(const DisplayObjectRecord& o) {
  // Unlike objectName above, this keeps the name of a button: "CommandButton(2)", where the other
  // gives "Button(2)".
  const QString kind = o.ControlName == QLatin1String("imComboBox") ? QStringLiteral("ComboBox") : o.ControlName;
  return kind + QLatin1Char('(') + QString::number(o.ControlIndex) + QLatin1Char(')');
}

DisplayDeviceFacts deviceFactsOf(ViewAccess* view) {
  DisplayDeviceFacts f;
  // Without a view the facts keep their defaults and the functions stay empty, which is why the
  // reader tests a function before calling it.
  if (!view) return f;
  f.view = view;
  f.kivType = view->KivType();
  if (ConfigDataStore* data = view->ConfigData()) {
    f.stationName = data->StationName();
    // The function keeps the view's pointer and asks it again at each call, so the view has to
    // outlive the facts.
    f.isTlpParameter = [view](qint16 pt, qint16 prm) { return DbSupport::IsTlpParameter(view->ConfigData(), pt, prm); };
    f.isReadOnly = [view](qint16 pt, qint16 prm) { return DbSupport::IsReadOnlyParameter(*view, pt, prm); };
  }
  return f;
}

DisplayFileFormat DetectDisplayFormat(const QByteArray& head) {
  if (DisplaySupport::IsDisplayImage(head)) return DisplayFileFormat::Binary2;
  const qsizetype at = head.indexOf("BEGIN");
  // The word has to start within the first 256 bytes. readDisplayImage passes 260, just enough for
  // five letters starting at 255.
  if (at >= 0 && at <= 255) return DisplayFileFormat::Text1;
  return DisplayFileFormat::None;
}

int CountDisplayTLPs(const UserDisplayDocument& doc, const DisplayDeviceFacts& facts) {
  return Writer(doc, facts, nullptr).count();
}

QByteArray WriteDisplay2(const UserDisplayDocument& doc, int formType, const DisplayDeviceFacts& facts,
                         const QString& appVersion, qint32 secondsSince1970, QStringList* warnings) {
  // The first pass sizes the TLP table and the second fills it, so the document must not change in
  // between. The first has no list for warnings, so a note is added once.
  const int n = CountDisplayTLPs(doc, facts);
  return Writer(doc, facts, warnings).write(formType, appVersion, secondsSince1970, n);
}

namespace {

// Why a file cannot be made at `path`, in words: the first part of its
// folder that is missing, a file where a folder should be, or a folder that
// cannot be written.
QString folderProblem(const QString& path) {
  QFileInfo at(QFileInfo(path).absolutePath());
  QString missing;
  // Climbs until something exists or the root is reached, where a path is its own parent. For
  // /a/b/c/x with just /a present, `missing` ends as /a/b, the first part that is not there.
  while (!at.exists() && at.absoluteFilePath() != at.absolutePath()) {
    missing = at.absoluteFilePath();
    at = QFileInfo(at.absolutePath());
  }
  // Asked first, because everything below a plain file counts as missing too, and the file is the
  // real cause.
  if (at.exists() && !at.isDir()) return QStringLiteral("%1 is a file, not a folder").arg(at.absoluteFilePath());
  if (!missing.isEmpty()) return QStringLiteral("the folder %1 does not exist").arg(missing);
  return QStringLiteral("the folder %1 cannot be written").arg(at.absoluteFilePath());
}

}  // namespace

bool SaveDisplayToFile(UserDisplayDocument& doc, const QString& path, const DisplayDeviceFacts& facts) {
  if (path.isEmpty()) return false;
  const auto notWritten = [&] {
    ui::msgBox(QStringLiteral("The ") + doc.DisplayKindText() + QStringLiteral(" was not saved: ") + folderProblem(path) +
                   QStringLiteral(".\r\nSave it in a folder you can write to, or choose another name."),
               ui::Buttons::OK, ui::Icon::Warning);
    return false;
  };
  try {
    QStringList warnings;
    // The whole image is built in memory before the target is touched, so an object that cannot be
    // written leaves the file alone. Any form type but 1 is written as 2.
    const QByteArray image = WriteDisplay2(doc, doc.mFormType == 1 ? 1 : 2, facts, app::files().appVersion(),
                                           FormFuncs::ConvertDateToSecondsSince1970(QDateTime::currentDateTime()),
                                           &warnings);
    for (const QString& w : warnings) ui::msgBox(w, ui::Buttons::OK, ui::Icon::Warning);
    std::optional<db::WholeFile> file;
    try {
      file.emplace(path);
    } catch (const rt::Error& e) {
      // A path that cannot be written gets the message that explains the folder; other errors go
      // on to the general report below.
      if (e.number() == rt::kPathFileAccessError) return notWritten();
      throw;
    }
    QFile out(file->path());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return notWritten();
    // The flush brings out errors of bytes still held in the buffer, which write() alone would not
    // show, before anything is committed.
    if (out.write(image) != image.size() || !out.flush()) {
      ui::msgBox(QStringLiteral("The ") + doc.DisplayKindText() + QStringLiteral(" was not saved: writing ") + path +
                     QStringLiteral(" failed (") + out.errorString() + QStringLiteral(").\r\nThe file is as it was."),
                 ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    // Closed before the commit, so that the file is complete and no longer in use by then.
    out.close();
    try {
      file->commit();
    } catch (const rt::Error&) {
      ui::msgBox(QStringLiteral("The file is either read-only, or is not accessable.\r\nThe file was not saved."),
                 ui::Buttons::OK, ui::Icon::Critical);
      return false;
    }
    return true;
  } catch (const DisplayGeometryError& e) {
    // The out-of-range error derives from rt::Error, so its handler has to stand first to give the
    // advice about moving or sizing the object.
    ui::msgBox(e.description() + QStringLiteral("\r\nMove or size it within that range; the ") + doc.DisplayKindText() +
                   QStringLiteral(" was not saved."),
               ui::Buttons::OK, ui::Icon::Warning);
    return false;
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(place("WriteDisplay2ToFile"), e), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
}

bool ReadDisplay2(UserDisplayDocument& doc, const QByteArray& image, qint16& formType, const DisplayDeviceFacts& facts) {
  try {
    // Failures inside a record are already reported by read(). What arrives here comes from the
    // header and the fields outside the records.
    return Reader(doc, image, facts).read(formType);
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(place("ReadDisplay2FromFile"), e), ui::Buttons::OK, ui::Icon::None);
    return false;
  }
}

namespace {

// Reads a display image of either format into the document.
bool readDisplayImage(UserDisplayDocument& doc, const QByteArray& image, const DisplayDeviceFacts& facts) {
  switch (DetectDisplayFormat(image.left(260))) {
    case DisplayFileFormat::Binary2: {
      // The caller has no use for the form type, which the reader also leaves in the document.
      qint16 formType = 1;
      return ReadDisplay2(doc, image, formType, facts);
    }
    case DisplayFileFormat::Text1: return ReadDisplay1(doc, image, facts);
    case DisplayFileFormat::None: break;
  }
  ui::msgBox(QStringLiteral("The File is either corrupt, of the incorrect format, or the file is of a newer version."),
             ui::Buttons::OK);
  return false;
}

// What an import or an export changes of the document only while it runs,
// put back on every way out.
class ImportExportState {
 public:
  explicit ImportExportState(UserDisplayDocument& doc)
      : doc_(doc),
        display_(doc.mObjects[0]),
        name_(doc.mDisplayName),
        number_(doc.mDisplayNumber),
        formType_(doc.mFormType),
        kivType_(doc.mDisplayKivType),
        pointTypes_(doc.mPointTypes),
        importing_(doc.mImporting),
        offset_(doc.mImportNumberOffset),
        exporting_(doc.mExportSelectedOnly) {}
  // Runs on every return and exception, so the flags cannot stay set after a failed run.
  ~ImportExportState() {
    doc_.mImporting = importing_;
    doc_.mImportNumberOffset = offset_;
    doc_.mExportSelectedOnly = exporting_;
    // An export does not change the header, so its copies are used only after keepHeader().
    if (!headerKept_) return;
    // Reached by index, since the table may have grown and moved while objects were added.
    doc_.mObjects[0] = display_;
    doc_.mDisplayName = name_;
    doc_.mDisplayNumber = number_;
    doc_.mFormType = formType_;
    doc_.mDisplayKivType = kivType_;
    doc_.mPointTypes = pointTypes_;
  }
  Q_DISABLE_COPY(ImportExportState)
  // The display's own settings are put back too (an import reads another header).
  void keepHeader() { headerKept_ = true; }

 private:
  UserDisplayDocument& doc_;
  const DisplayObjectRecord display_;
  const QString name_;
  const double number_;
  const qint16 formType_;
  const quint8 kivType_;
  const QByteArray pointTypes_;
  const bool importing_;
  const qint16 offset_;
  const bool exporting_;
  bool headerKept_ = false;
};

}  // namespace

bool ReadDisplayFromFile(UserDisplayDocument& doc, const QString& path, const DisplayDeviceFacts& facts) {
  try {
    // An empty path or a missing file gives false without a message.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    return readDisplayImage(doc, readWholeFile(path), facts);
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(place("ReadDisplayFromFile"), e), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
}

bool ImportDisplayObjects(UserDisplayDocument& doc, const QString& path, const DisplayDeviceFacts& facts) {
  QByteArray image;
  try {
    if (path.isEmpty() || !QFileInfo(path).isFile()) throw rt::Error(rt::kFileNotFound, path);
    image = readWholeFile(path);
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(place("ReadDisplayFromFile"), e), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  // The file is read whole on its own first: one that fails, or that would
  // give the display a second tab control, adds nothing.
  {
    // The trial document has object numbers, control indexes and picture files of its own; its
    // pictures are removed when it goes out of scope.
    UserDisplayDocument trial(doc.sharedCatalogue());
    try {
      if (!readDisplayImage(trial, image, facts)) return false;
    } catch (const rt::Error& e) {
      ui::msgBox(rt::errorReportText(place("ReadDisplayFromFile"), e), ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    // Both documents must be known to answer this, so it is asked after the trial. The error goes
    // on to the caller instead of being shown here.
    if (trial.mTabControlObject >= 0 && doc.mTabControlObject >= 0)
      throw rt::Error(rt::kInvalidArgument, QStringLiteral("The display already holds a tab control; a display holds one."));
  }
  ImportExportState kept(doc);
  kept.keepHeader();
  doc.mImporting = true;
  // mObjectCount includes the display itself, so one less makes the first imported object record
  // number 1, the number its TLP entries carry.
  doc.mImportNumberOffset = static_cast<qint16>(doc.mObjectCount - 1);
  try {
    // Reads the same bytes the trial has read, not the file again, so a file changed in the
    // meantime makes no difference.
    return readDisplayImage(doc, image, facts);
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(place("ReadDisplayFromFile"), e), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
}

bool ExportDisplayObjects(UserDisplayDocument& doc, const QString& path, const DisplayDeviceFacts& facts) {
  ImportExportState kept(doc);
  // Set for the length of the save; `kept` puts the former value back on return.
  doc.mExportSelectedOnly = true;
  return SaveDisplayToFile(doc, path, facts);
}

// Both numberings come from the display's own view, never the active one:
// the display may belong to a view that is not in front.
qint16 DisplayLogicalOfTagPoint(ViewAccess* view, qint16 pointType, qint16 tagPoint) {
  ConfigSource* config = view ? view->Config() : nullptr;
  // Without a configuration the tag point counts from 1 and the logical one from 0, so tag point 3
  // becomes 2.
  return config ? config->IoPointNumber(pointType, tagPoint) : static_cast<qint16>(tagPoint - 1);
}

qint16 DisplayTagPointOfLogical(ViewAccess* view, qint16 pointType, qint16 logical) {
  constexpr qint16 kFamily8 = 8, kPointType56 = 56;
  ConfigSource* config = view ? view->Config() : nullptr;
  // The way back of the rule above: logical 2 becomes tag point 3. The named family and point type
  // use this plain step even with a configuration.
  if (!config || (view->KivType() == kFamily8 && pointType == kPointType56)) return static_cast<qint16>(logical + 1);
  return config->LogicalPointNumber(pointType, logical);
}

QString GetObjectTlpText(const QString& tag, ViewAccess* view) {
  if (tag.isEmpty()) return {};
  // A comma shows that the text is already in the form of numbers, so it is returned as it is.
  if (tag.contains(QLatin1Char(','))) return tag;
  const TagProperty t = FormFuncs::ParseTagPropertyOrThrow(tag);
  // A Tag without a point number means the first point.
  const qint16 point = t.PointNumber == 0 ? 1 : t.PointNumber;
  const TLPRecord r{t.PointType, DisplayLogicalOfTagPoint(view, t.PointType, point), t.Parameter};
  ConfigSource* config = view ? view->Config() : nullptr;
  // Names need the option, a configuration, its data and at least one point of this type; if one
  // is lacking, the numbers are shown.
  if (app::options().displayTlp() == kNamedTlps && config && view->ConfigData() && config->NumPoints(t.PointType) > 0) {
    // Only the TLP the numbers name is named: one the dictionary cannot
    // name keeps its numbers rather than becoming "Undefined".
    try {
      return FormFuncs::TLPtoStringOrThrow(view, r);
    } catch (const rt::Error&) {
    }
  }
  // Point type, logical point, parameter: without a view, the Tag "1.5L2" gives "1,1,5".
  return QString::number(r.PointType) + QLatin1Char(',') + QString::number(r.Logical) + QLatin1Char(',') +
         QString::number(r.Parameter);
}

namespace {
bool knownFormType(const UserDisplayDocument& doc, const QString& message) {
  // Shared by both conversions below, which give an empty Tag after the message.
  if (doc.mFormType == 1 || doc.mFormType == 2) return true;
  ui::msgBox(message, ui::Buttons::OK, ui::Icon::Critical);
  return false;
}
}  // namespace

QString ConvertTLPtoTAG(const UserDisplayDocument& doc, int pointType, int pointNumber, int parameter) {
  if (!knownFormType(doc, QStringLiteral("Handle New FormType in ConvertTLPtoTAG."))) return {};
  const QString base = QString::number(pointType) + QLatin1Char('.') + QString::number(parameter);
  // For a point type listed logically the Tag carries no point, and just type and parameter
  // remain.
  if (doc.mFormType == 2 && doc.IsPointTypeForLogicalListings(pointType)) return base;
  // In a Tag the parameter comes before the point: type 1, point 3, parameter 5 gives "1.5L3".
  // Point 0 is written as 1.
  return base + QLatin1Char('L') + QString::number(pointNumber == 0 ? 1 : pointNumber);
}

QString ConvertTLPtoTagWithMask(const UserDisplayDocument& doc, int pointType, int pointNumber, int parameter,
                                double maskValue, bool checkBoxOfVersion1) {
  if (!knownFormType(doc, QStringLiteral("Handle New FormType in ConvertTLPtoTAG with mask."))) return {};
  // The number went through a float field, so it is brought to a whole number before it is split.
  // 3001 gives value 1 and mask 3.
  const qint64 whole = static_cast<qint64>(rt::roundHalfEven(maskValue));
  qint64 value = whole % 1000;
  qint64 mask = whole / 1000;
  // A check box of the first object format kept no bit: it stands for bit value 1.
  if (checkBoxOfVersion1 && mask == 0) value = 1;
  // No mask is 255 in a Tag and 0 in the file, the reverse of what the writer does.
  if (mask == 0) mask = 255;
  QString tag = QString::number(pointType) + QLatin1Char('.') + QString::number(parameter) + QLatin1Char('.') +
                QString::number(mask) + QLatin1Char('.') + QString::number(value);
  if (!(doc.mFormType == 2 && doc.IsPointTypeForLogicalListings(pointType)))
    tag += QLatin1Char('L') + QString::number(pointNumber == 0 ? 1 : pointNumber);
  return tag;
}
