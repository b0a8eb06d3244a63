// Reading the older text display files into the display's object table.
#include "displays/display_text_reader.h"

#include <QHash>
#include <QList>
#include <QString>

#include "displays/user_display_document.h"
#include "displays/user_display_file.h"
#include "formkit/form_def.h"
#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/interaction.h"

namespace {

bool isKind(const QString& name) {
  static const QStringList kinds = {QStringLiteral("Frame"), QStringLiteral("Label"), QStringLiteral("TextBox"),
                                    QStringLiteral("CheckBox"), QStringLiteral("OptionButton")};
  return kinds.contains(name);
}

// A position or size as the file writes it, into `number`; false when it
// is past any number's range.
bool geometryNumber(const QString& value, double& number) {
  const QString t = value.trimmed();
  if (t.size() > 1 && t[0] == QLatin1Char('&') && QStringLiteral("HhOo").contains(t[1])) {
    const bool hex = t[1].toUpper() == QLatin1Char('H');
    qsizetype j = 2;
    while (j < t.size() && (hex ? t[j].isDigit() || QStringLiteral("abcdefABCDEF").contains(t[j])
                                : t[j] >= QLatin1Char('0') && t[j] <= QLatin1Char('7')))
      ++j;
    bool ok = j == 2;  // no digit: nothing, as an empty value
    const qulonglong v = ok ? 0 : t.mid(2, j - 2).toULongLong(&ok, hex ? 16 : 8);
    number = static_cast<double>(v);
    return ok;
  }
  try {
    number = rt::val(value);
    return true;
  } catch (const rt::Error&) {
    return false;
  }
}

class TextReader {
 public:
  TextReader(UserDisplayDocument& doc, const DisplayDeviceFacts& facts) : doc_(doc), facts_(facts) {}

  void line(const QString& raw) {
    const QString text = raw.trimmed();
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QString keyword = blank < 0 ? text : text.left(blank);
    const QString value = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
    if (keyword == QLatin1String("BEGIN")) return begin(value);
    if (keyword == QLatin1String("Index")) return index(value);
    if (keyword == QLatin1String("Container")) return container(value);
    if (keyword == QLatin1String("Left") || keyword == QLatin1String("Top") || keyword == QLatin1String("Height") ||
        keyword == QLatin1String("Width"))
      return geometry(keyword, value);
    if (keyword == QLatin1String("Caption")) return caption(value);
    if (keyword == QLatin1String("Text")) return textOf(value);
    if (keyword == QLatin1String("TabStop")) return tabStop(value);
    if (keyword == QLatin1String("Tag")) return tag(value);
    if (keyword == QLatin1String("END")) {
      current();
      current_ = -1;
    }
    // Any other line, an empty one included, says nothing to this reader.
  }

 private:
  DisplayObjectRecord& current() {
    if (current_ < 0)
      throw rt::Error(rt::kObjectNotSet,
                      QStringLiteral("The line stands outside an object: before a BEGIN, after an END, or in an object of a kind "
                                     "the display does not know."));
    return doc_.mObjects[static_cast<size_t>(current_)];
  }
  bool currentIs(std::initializer_list<const char*> names) {
    if (current_ < 0) return false;
    const QString& n = doc_.mObjects[static_cast<size_t>(current_)].ControlName;
    for (const char* name : names)
      if (n == QLatin1String(name)) return true;
    return false;
  }

  void begin(const QString& kind) {
    current_ = -1;
    if (!isKind(kind)) return;
    const int n = doc_.mObjectCount;
    DisplayObjectRecord& o = doc_.objectAt(n);
    o = DisplayObjectRecord{};
    o.ObjectNumber = static_cast<qint16>(n);
    o.ControlName = kind;
    o.ControlIndex = doc_.loadNextControl(kind);
    o.ContainerKey = ObjectKey(displayctl::kCanvas, 0);
    o.DataEntry = false;
    o.MaskValue = 255;
    o.MatchValue = 0;
    doc_.fillProperties(o, [](const QString& code) -> std::optional<QString> {
      if (code == QLatin1String("DataEntry")) return QStringLiteral("0");
      if (code == QLatin1String("MaskValue")) return QStringLiteral("255");
      if (code == QLatin1String("MatchValue")) return QStringLiteral("0");
      if (code == QLatin1String("Caption") || code == QLatin1String("Text")) return QString();
      return std::nullopt;
    });
    // An object whose lines give no size has its kind's, as one new from the toolbox.
    const QSize size = StartSizeOfObject(kind);
    o.Width = size.width();
    o.Height = size.height();
    o.Values.set(QStringLiteral("Width"), QString::number(o.Width));
    o.Values.set(QStringLiteral("Height"), QString::number(o.Height));
    doc_.mObjectIds.insert(o.key(), n);
    ++doc_.mObjectCount;
    current_ = n;
  }

  void index(const QString& value) {
    if (!currentIs({"Frame"})) return;
    double number = 0;
    if (!geometryNumber(value, number))
      throw rt::Error(rt::kOverflow, QStringLiteral("The object %1 has Index %2, which is no frame number.")
                                         .arg(displayObjectName(current()), value));
    const QString name = QStringLiteral("frame(") + QString::number(number) + QLatin1Char(')');
    if (frames_.contains(name))
      throw rt::Error(rt::kInvalidArgument, QStringLiteral("Two frames have the number %1.").arg(value));
    frames_.insert(name, current().key());
  }

  void container(const QString& value) {
    DisplayObjectRecord& o = current();
    const auto it = frames_.constFind(value.toLower());
    if (it == frames_.cend())
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The container %1 is no frame read before.").arg(value));
    if (o.ControlName == QLatin1String("Frame")) {
      const int depth = depth_.value(*it, 1) + 1;
      if (depth > kMaxContainerNesting)
        throw rt::Error(7,
                        QStringLiteral("The display nests its frames deeper than %1 levels.").arg(kMaxContainerNesting));
      depth_.insert(o.key(), depth);
    }
    o.ContainerKey = *it;
  }

 public:
  // The object being read, taken out of the display again: one refused
  // half read is not left behind.
  void dropCurrent() {
    if (current_ < 0 || current_ != doc_.mObjectCount - 1) return;
    const DisplayObjectRecord& o = doc_.mObjects[static_cast<size_t>(current_)];
    doc_.mObjectIds.remove(o.key());
    doc_.unloadLastControl(o.ControlName, o.ControlIndex);
    doc_.mObjects.resize(static_cast<size_t>(current_));
    --doc_.mObjectCount;
    current_ = -1;
  }

 private:
  void geometry(const QString& keyword, const QString& value) {
    DisplayObjectRecord& o = current();
    // A value the display's records cannot keep is refused, never wrapped:
    // a hexadecimal or octal one is read whole, not as 16 bits, and one
    // past any number's range is refused as the file writes it.
    // The value is named as the file writes it.
    double number = 0;
    const DisplayGeometryRange range = displayGeometryRange(keyword);
    const double rounded = geometryNumber(value, number) ? rt::roundHalfEven(number) : qQNaN();
    if (!(rounded >= range.low && rounded <= range.high)) throw DisplayGeometryError(displayObjectName(o), keyword, value);
    const int v = static_cast<int>(rounded);
    if (keyword == QLatin1String("Left")) o.Left = v;
    else if (keyword == QLatin1String("Top")) o.Top = v;
    else if (keyword == QLatin1String("Height")) o.Height = v;
    else o.Width = v;
    o.Values.set(keyword, QString::number(v));
  }

  void caption(const QString& value) {
    if (!currentIs({"Frame", "Label", "CheckBox", "OptionButton"})) return;
    DisplayObjectRecord& o = current();
    o.Values.set(QStringLiteral("Caption"), value);
    o.ObjectText = value;
  }

  void textOf(const QString& value) {
    if (!currentIs({"TextBox"})) return;
    DisplayObjectRecord& o = current();
    o.Values.set(QStringLiteral("Text"), value);
    o.ObjectText = value;
  }

  void tabStop(const QString& value) {
    if (!currentIs({"TextBox", "CheckBox", "OptionButton"})) return;
    DisplayObjectRecord& o = current();
    o.DataEntry = rt::val(value) != 0;
    o.Values.set(QStringLiteral("DataEntry"), o.DataEntry ? QStringLiteral("1") : QStringLiteral("0"));
    updateTlpButton(o);
  }

  void tag(const QString& value) {
    if (!currentIs({"TextBox", "Label", "CheckBox", "OptionButton"})) return;
    DisplayObjectRecord& o = current();
    const auto refused = [&] {
      return rt::Error(rt::kOverflow, QStringLiteral("The object %1 has Tag %2, whose numbers are outside what a tag holds.")
                                          .arg(displayObjectName(o), value));
    };
    TagProperty t;
    try {
      t = FormFuncs::ParseTagPropertyOrThrow(value);
    } catch (const rt::Error&) {
      throw refused();
    }
    o.Tag = value;
    if (t.Mask < -32768 || t.Mask > 32767 || t.Value < -32768 || t.Value > 32767) throw refused();
    o.MaskValue = static_cast<qint16>(t.Mask);
    o.MatchValue = static_cast<qint16>(t.Value);
    // A check box without a mask shows bit 0, as the first format's check
    // boxes of the byte files do: a mask of 0 would show it checked always.
    if (o.ControlName == QLatin1String("CheckBox") && t.Mask == 0 && t.Value == 0) o.MaskValue = o.MatchValue = 1;
    o.Values.set(QStringLiteral("MaskValue"), QString::number(o.MaskValue));
    o.Values.set(QStringLiteral("MatchValue"), QString::number(o.MatchValue));
    o.Values.set(QStringLiteral("TLP"), GetObjectTlpText(o.Tag, facts_.view));
    o.ReadOnly = facts_.isReadOnly && t.PointType > 0 && facts_.isReadOnly(t.PointType, t.Parameter);
    updateTlpButton(o);
  }

  // A text object on a TLP parameter has its picker, as in the byte files.
  void updateTlpButton(DisplayObjectRecord& o) const {
    if (o.ControlName != QLatin1String("TextBox") || o.Tag.isEmpty() || !facts_.isTlpParameter) return;
    const TagProperty t = FormFuncs::ParseTagPropertyOrThrow(o.Tag);
    o.HasTlpButton = facts_.isTlpParameter(t.PointType, t.Parameter);
    o.TlpButtonEnabled = o.HasTlpButton && o.DataEntry;
  }

  UserDisplayDocument& doc_;
  const DisplayDeviceFacts& facts_;
  QHash<QString, QString> frames_;  // "frame(n)" to the frame's object key
  QHash<QString, int> depth_;  // frames' nesting (1: on the canvas)
  int current_ = -1;
};

}  // namespace

bool ReadDisplay1(UserDisplayDocument& doc, const QByteArray& text, const DisplayDeviceFacts& facts) {
  TextReader reader(doc, facts);
  int number = 0;
  QString shown;
  try {
    for (const QByteArray& line : text.split('\n')) {
      ++number;
      shown = rt::fromAnsi(line).trimmed();
      reader.line(shown);
    }
  } catch (const DisplayGeometryError& e) {
    reader.dropCurrent();
    ui::msgBox(e.description() + QStringLiteral("\r\nThe display file was read up to that object."), ui::Buttons::OK,
               ui::Icon::Warning);
    return false;
  } catch (const rt::Error& e) {
    // Every refusal names the line, and the object of its own text where
    // one is read; the object half read is not kept.
    reader.dropCurrent();
    if (shown.size() > 60) shown = shown.left(57) + QStringLiteral("...");
    ui::msgBox(QStringLiteral("Line %1 of the display file (\"%2\") cannot be read. %3\r\nThe display file was read up to that line.")
                   .arg(number)
                   .arg(shown, e.description()),
               ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  return true;
}
