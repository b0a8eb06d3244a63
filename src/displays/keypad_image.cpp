// The keypad display image: its parse and encoding, the writer that walks
// the working model, and the reader that rebuilds the model from an image.
#include "displays/keypad_image.h"

#include <QFile>
#include <algorithm>

#include "db/transaction.h"
#include "db/whole_bytes.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "displays/keypad_access.h"
#include "displays/keypad_model.h"
#include "link/crc16.h"
#include "link/hex_conversion.h"
#include "runtime/ansi.h"
#include "runtime/error.h"
#include "runtime/failure.h"
#include "runtime/line_break.h"
#include "ui/interaction.h"

namespace keypad {

namespace {

const QByteArray kWord = QByteArrayLiteral("DISPLAY_CONFIG");
constexpr int kCrcAt = 18;
constexpr quint16 kEndMarker = 65535;
constexpr quint8 kLineHeader = 2;
constexpr quint16 kGroupBit = 0x8000;
constexpr int kMaxPrecision = 9;
// The smallest line: its header and two field records of 17 fixed bytes and
// an empty tail each; a line count that more lines than the bytes left
// could hold is no count.
constexpr int kMinFieldBytes = 17 + 3;
constexpr int kMinLineBytes = 1 + 2 * kMinFieldBytes;

const QString kCorrupt = QStringLiteral("is either corrupt or is not a valid Keypad Display file.");
const QString kCrcMismatch = QStringLiteral("has a check sum that does not match its contents: it may have been damaged.");

struct Corrupt {
  QString why;
};

// --- reading --------------------------------------------------------------------------

class ImageReader {
 public:
  explicit ImageReader(const QByteArray& bytes) : bytes_(HexConversion::byteSpan(bytes)) {}
  qsizetype left() const { return static_cast<qsizetype>(bytes_.size()) - pos_; }
  bool atEnd() const { return left() <= 0; }

  quint8 u8() {
    need(1);
    return bytes_[static_cast<std::size_t>(pos_++)];
  }
  quint16 u16() {
    need(2);
    const quint16 v = static_cast<quint16>(HexConversion::mot_HexToUINT16(here(), 0).toUInt());
    pos_ += 2;
    return v;
  }
  quint32 u32() {
    need(4);
    const quint32 v = HexConversion::mot_HexToUINT32(here(), 0).toUInt();
    pos_ += 4;
    return v;
  }
  QString string() {
    (void)u16();  // the length: the text runs to its zero byte
    const auto rest = here();
    const auto zero = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    if (zero == rest.end()) throw Corrupt{QStringLiteral("a text has no end")};
    const qsizetype n = zero - rest.begin();
    const QByteArray text(reinterpret_cast<const char*>(rest.data()), n);
    pos_ += n + 1;
    return rt::fromAnsi(text);
  }
  TlpBytes tlp() { return {u8(), u8(), u8()}; }

 private:
  void need(qsizetype n) const {
    if (left() < n) throw Corrupt{QStringLiteral("the image ends inside a record")};
  }
  std::span<const std::uint8_t> here() const { return bytes_.subspan(static_cast<std::size_t>(pos_)); }
  std::span<const std::uint8_t> bytes_;
  qsizetype pos_ = 0;
};

std::vector<ImageAccess> readAccess(ImageReader& in) {
  const quint8 n = in.u8();
  if (in.left() < 3 * n) throw Corrupt{QStringLiteral("the access list runs past the image")};
  std::vector<ImageAccess> list;
  for (int i = 0; i < n; ++i) {
    const quint16 word = in.u16();
    list.push_back({word, in.u8()});
  }
  return list;
}

ImageField readField(ImageReader& in, quint8 format) {
  ImageField f;
  f.Type = in.u8();
  f.Xpos = in.u8();
  f.Ypos = in.u8();
  f.ReservedU32 = in.u32();
  f.Format = in.string();
  f.ReservedU16 = in.u16();
  f.length = in.u8();
  f.Height = in.u8();
  f.Justify = in.u8();
  f.Access = in.u8();
  f.TextSize = in.u8();
  if (f.Type == 0) {
    f.Text = in.string();
  } else if (f.Type == 1 && format != 0) {
    f.Text = in.string();
    f.tlp = in.tlp();
  } else {
    f.tlp = in.tlp();
  }
  return f;
}

// --- writing --------------------------------------------------------------------------

class ImageWriter {
 public:
  void u8(qint64 v, const char* what) {
    if (v < 0 || v > 255) tooLarge(what, v);
    out_.append(static_cast<char>(v));
  }
  void u16(qint64 v, const char* what) {
    if (v < 0 || v > 65535) tooLarge(what, v);
    std::uint8_t b[2];
    HexConversion::mot_put_I2(std::span<std::uint8_t>(b), 0, static_cast<qint16>(static_cast<quint16>(v)));
    out_.append(reinterpret_cast<const char*>(b), 2);
  }
  void u32(qint64 v, const char* what) {
    if (v < 0 || v > 4294967295LL) tooLarge(what, v);
    std::uint8_t b[4];
    HexConversion::mot_put_I4(std::span<std::uint8_t>(b), 0, static_cast<qint32>(static_cast<quint32>(v)));
    out_.append(reinterpret_cast<const char*>(b), 4);
  }
  void string(const QString& text) {
    const QByteArray bytes = rt::toAnsi(text);
    if (rt::fromAnsi(bytes) != text)
      throw rt::Error(rt::kInvalidArgument, QStringLiteral("The text \"%1\" holds a character the code page cannot hold.").arg(text));
    u16(text.size(), "a text's length");
    // A zero character ends the text.
    out_.append(bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0')));
    out_.append('\0');
  }
  void tlp(const TlpBytes& t) {
    for (const quint8 b : t) out_.append(static_cast<char>(b));
  }
  void bytes(const QByteArray& b) { out_.append(b); }
  QByteArray& data() { return out_; }

 private:
  [[noreturn]] static void tooLarge(const char* what, qint64 v) {
    throw rt::Error(rt::kOverflow, QStringLiteral("%1 of %2 does not fit its field.").arg(QString::fromLatin1(what)).arg(v));
  }
  QByteArray out_;
};

void writeAccess(ImageWriter& out, const std::vector<ImageAccess>& access) {
  out.u8(static_cast<qint64>(access.size()), "The number of access entries");
  for (const ImageAccess& a : access) {
    out.u16(a.word, "An access entry");
    out.u8(a.code, "An access level");
  }
}

QByteArray encodeRecord(const ImageRecord& r, quint8 format) {
  ImageWriter body;
  body.string(r.path);
  const bool userScreen = r.objectType == 1 || r.objectType == 4;
  if (r.objectType != 0 && !userScreen) writeAccess(body, r.access);
  if (userScreen) {
    body.tlp(r.onOpen);
    body.string(r.onOpenValue);
    body.tlp(r.onClose);
    body.string(r.onCloseValue);
    body.u8(r.pointTypes.size(), "The number of point types");
    body.bytes(r.pointTypes);
    writeAccess(body, r.access);
    body.u32(r.lineCount, "The line count");
    for (std::size_t i = 0; i < r.fields.size(); ++i) {
      const ImageField& f = r.fields[i];
      if (i % 2 == 0) body.u8(kLineHeader, "A line header");
      body.u8(f.Type, "A field's type");
      body.u8(f.Xpos, "A field's position");
      body.u8(f.Ypos, "A field's row");
      body.u32(f.ReservedU32, "ReservedU32");
      body.string(f.Format);
      body.u16(f.ReservedU16, "ReservedU16");
      body.u8(f.length, "A field's length");
      body.u8(f.Height, "A field's height");
      body.u8(f.Justify, "A field's justification");
      body.u8(f.Access, "A field's access");
      body.u8(f.TextSize, "A field's text size");
      if (f.Type == 0) {
        body.string(f.Text);
      } else if (f.Type == 1 && format != 0) {
        body.string(f.Text);
        body.tlp(f.tlp);
      } else {
        body.tlp(f.tlp);
      }
    }
  }
  ImageWriter head;
  head.u16(r.objectType, "An object type");
  head.u32(body.data().size(), "A record length");
  return head.data() + body.data();
}

// --- format texts ---------------------------------------------------------------------

QString escaped(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c == u'\\') out += QStringLiteral("\\\\");
    else if (c == u'"') out += QStringLiteral("\\\"");
    else if (c == u'%') out += QStringLiteral("%%");
    else out += c;
  }
  return out;
}

QString unescaped(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
    if (c == u'\\' && next == u'\\') {
      out += u'\\';
      ++i;
    } else if (c == u'\\' && next == u'"') {
      // the backslash goes; the quote is copied next
    } else if (c == u'%' && next == u'%') {
      out += u'%';
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

bool isFloatType(const QString& dataType) {
  return dataType == QLatin1String("FL") || dataType == QLatin1String("FLP") || dataType == QLatin1String("DOUBLE");
}

// --- the model's side -----------------------------------------------------------------

TlpBytes tlpBytesOf(ViewAccess* view, const QString& text) {
  QString t = text;
  const TLPRecord r = FormFuncs::ParseTLPOrThrow(view, t);
  if (r.PointType < 0 || r.PointType > 255 || r.Logical < 0 || r.Logical > 255 || r.Parameter < 0 || r.Parameter > 255)
    throw rt::Error(rt::kOverflow, QStringLiteral("The TLP \"%1\" does not fit three bytes.").arg(text));
  return {static_cast<quint8>(r.PointType), static_cast<quint8>(r.Logical), static_cast<quint8>(r.Parameter)};
}

std::vector<ImageAccess> accessOf(const QString& text) {
  const std::optional<std::vector<AccessEntry>> entries = parseAccessText(text);
  if (!entries) throw rt::Error(rt::kInvalidArgument, QStringLiteral("The access text \"%1\" is not valid.").arg(text));
  std::vector<ImageAccess> list;
  for (const AccessEntry& e : *entries)
    list.push_back({static_cast<quint16>(e.group ? e.row | kGroupBit : e.row), static_cast<quint8>(e.level + 1)});
  return list;
}

QByteArray pointTypesOf(const QString& text) {
  QByteArray bytes;
  if (text.isEmpty()) return bytes;
  for (const QString& item : text.split(u',')) {
    bool ok = false;
    const int n = item.toInt(&ok);
    if (!ok || n < 0 || n > 255)
      throw rt::Error(rt::kOverflow, QStringLiteral("The point type \"%1\" does not fit a byte.").arg(item));
    bytes.append(static_cast<char>(n));
  }
  return bytes;
}

QString fieldFormat(ViewAccess* view, const FieldRow& f, const TlpBytes& tlp) {
  if (f.Type != 3 || f.TLP.isEmpty()) return {};
  QString dataType;
  qint16 length = 0;
  if (!DbSupport::GetParameterDataDef(view ? view->ConfigData() : nullptr, tlp[0], tlp[2], dataType, length) ||
      !isFloatType(dataType))
    return {};
  return formatText(f.LeadingText, f.TrailingText, f.UseDefaultFormat == 1, f.DataJustify, f.DataPrecision);
}

ImageField fieldOf(ViewAccess* view, const FieldRow& f, qint32 firstLength) {
  auto byte = [](qint64 v, const char* what) {
    if (v < 0 || v > 255) throw rt::Error(rt::kOverflow, QStringLiteral("%1 of %2 does not fit a byte.").arg(QString::fromLatin1(what)).arg(v));
    return static_cast<quint8>(v);
  };
  ImageField out;
  out.Type = byte(f.Type, "A field's type");
  out.Xpos = f.FieldNumber == 1 ? 0 : byte(firstLength, "A line's first length");
  out.Ypos = 0;
  if (f.ReservedU32 < 0 || f.ReservedU32 > 4294967295LL) throw rt::Error(rt::kOverflow, QStringLiteral("ReservedU32 does not fit."));
  if (f.ReservedU16 < 0 || f.ReservedU16 > 65535) throw rt::Error(rt::kOverflow, QStringLiteral("ReservedU16 does not fit."));
  out.ReservedU32 = static_cast<quint32>(f.ReservedU32);
  out.ReservedU16 = static_cast<quint16>(f.ReservedU16);
  out.length = byte(f.length, "A field's length");
  out.Height = byte(f.Height, "A field's height");
  out.Justify = byte(f.Justify, "A field's justification");
  out.Access = byte(f.Access, "A field's access");
  out.TextSize = byte(f.TextSize, "A field's text size");
  if (f.Type == 0 || f.Type == 1) out.Text = f.Text;
  if (f.Type != 0) out.tlp = tlpBytesOf(view, f.TLP);
  out.Format = fieldFormat(view, f, out.tlp);
  return out;
}

void addRecords(const KeypadDisplayModel& model, const Node& node, std::vector<ImageRecord>& records) {
  const std::optional<NodeKind> kind = node.key.isEmpty() ? std::nullopt : kindOfLetter(node.key.at(0));
  if (!kind) return;  // nothing of a node of no known kind, nor of the nodes below it
  // A name ending in a backslash would read back as a "/" of another path.
  if (node.text.endsWith(u'\\'))
    throw rt::Error(rt::kInvalidArgument, QStringLiteral("The name \"%1\" ends in a backslash.").arg(node.text));
  ImageRecord r;
  r.objectType = static_cast<quint16>(*kind);
  r.path = KeypadDisplayModel::GetNodePath(node);
  bool written = *kind == NodeKind::Menu;
  if (!written) {
    const qint32 id = KeypadDisplayModel::keyNumber(node.key);
    if (const std::optional<ScreenRow> row = model.screenRow(id)) {
      written = true;
      r.access = accessOf(row->AccessControl);
      if (*kind == NodeKind::UserScreen || *kind == NodeKind::ScreenSaver) {
        r.onOpen = tlpBytesOf(model.view(), row->OnOpenTLP);
        r.onOpenValue = row->OnOpenValue;
        r.onClose = tlpBytesOf(model.view(), row->OnCloseTLP);
        r.onCloseValue = row->OnCloseValue;
        r.pointTypes = pointTypesOf(row->PointTypes);
        if (row->LineCount < 0 || row->LineCount > 4294967295LL)
          throw rt::Error(rt::kOverflow, QStringLiteral("The line count does not fit."));
        r.lineCount = static_cast<quint32>(row->LineCount);
        if (r.lineCount > 0) {
          qint32 firstLength = 0;
          for (const FieldRow& f : model.fieldRows(id)) {
            if (f.FieldNumber == 1) firstLength = f.length;
            r.fields.push_back(fieldOf(model.view(), f, firstLength));
          }
        }
      }
    }
  }
  if (written) records.push_back(std::move(r));
  for (const auto& child : node.children) addRecords(model, *child, records);
}

QString accessTextOf(const std::vector<ImageAccess>& list) {
  QStringList parts;
  for (const ImageAccess& a : list) {
    const bool group = a.word >= kGroupBit;
    parts << (group ? QStringLiteral("G:") : QStringLiteral("U:")) + QString::number(group ? a.word - kGroupBit : a.word) +
                 u':' + QString::number(int(a.code) - 1);
  }
  return parts.join(u',');
}

QString tlpTextOf(ViewAccess* view, const TlpBytes& t) {
  if (t[0] == 0 && t[1] == 0 && t[2] == 0) return {};
  ConfigSource* config = view ? view->Config() : nullptr;
  // The editor's own view names the point, whichever view is active.
  if (!config || config->NumPoints(t[0], true) <= 0)
    return QStringLiteral("%1,%2,%3").arg(t[0]).arg(t[1]).arg(t[2]);
  return FormFuncs::TLPtoString(view, TLPRecord{t[0], t[1], t[2]});
}

void loadRecords(KeypadDisplayModel& model, const DisplayImage& image) {
  ViewAccess* view = model.view();
  for (const ImageRecord& r : image.records) {
    const NodeKind kind = static_cast<NodeKind>(r.objectType);
    const QString key = kind == NodeKind::Menu ? model.nextMenuKey() : model.nextScreenKey(kind);
    Node* node = model.AddNodeToTree(key, r.path);
    if (!node) throw rt::Error(rt::kInvalidArgument, QStringLiteral("The path \"%1\" names no node.").arg(r.path));
    if (kind == NodeKind::Menu) continue;
    ScreenRow row;
    row.ScreenID = model.mLastScreenID;
    row.ObjectType = r.objectType;
    row.title = node->text;
    row.AccessControl = accessTextOf(r.access);
    const bool userScreen = kind == NodeKind::UserScreen || kind == NodeKind::ScreenSaver;
    if (userScreen) {
      row.OnOpenTLP = tlpTextOf(view, r.onOpen);
      row.OnOpenValue = r.onOpenValue;
      row.OnCloseTLP = tlpTextOf(view, r.onClose);
      row.OnCloseValue = r.onCloseValue;
      QStringList types;
      for (const char b : r.pointTypes) types << QString::number(static_cast<quint8>(b));
      row.PointTypes = types.join(u',');
      row.LineCount = r.lineCount;
    }
    model.addScreenRow(row);
    for (std::size_t i = 0; i < r.fields.size(); ++i) {
      const ImageField& f = r.fields[i];
      FieldRow fr;
      fr.ScreenID = row.ScreenID;
      fr.LineNumber = static_cast<qint64>(i / 2) + 1;
      fr.FieldNumber = static_cast<qint32>(i % 2) + 1;
      fr.Type = f.Type;
      fr.Xpos = f.Xpos;
      fr.Ypos = f.Ypos;
      fr.ReservedU32 = f.ReservedU32;
      fr.Format = f.Format;
      fr.ReservedU16 = f.ReservedU16;
      fr.length = f.length;
      fr.Height = f.Height;
      fr.Justify = f.Justify;
      fr.Access = f.Access;
      fr.TextSize = f.TextSize;
      if (f.Type == 0) {
        fr.Text = f.Text;
      } else {
        fr.TLP = tlpTextOf(view, f.tlp);
        fr.Text = f.Type == 1 && image.format != 0 ? f.Text : model.FieldCaption(fr);
      }
      QString lead, conversion, trail;
      ParseFormatText(fr.Format, lead, conversion, trail);
      fr.LeadingText = lead;
      fr.TrailingText = trail;
      fr.DataJustify = conversion.size() > 1 && conversion.at(1) == u'-' ? 0 : 2;
      fr.UseDefaultFormat = conversion.contains(QLatin1String("%f")) ? 1 : 0;
      if (const qsizetype dot = conversion.indexOf(u'.'); dot >= 0) {
        qsizetype end = dot + 1;
        while (end < conversion.size() && conversion.at(end).isDigit()) ++end;
        // A precision the format cannot mean is kept to the digits a value shows.
        const int digits = conversion.mid(dot + 1, std::min<qsizetype>(end - dot - 1, 2)).toInt();
        fr.DataPrecision = std::clamp(digits, 0, kMaxPrecision);
      }
      model.addFieldRow(fr);
    }
  }
}

void showCorrupt(const QString& source) {
  ui::msgBox(source + rt::kCrLf + kCorrupt, ui::Buttons::OK, ui::Icon::Warning);
}

}  // namespace

ParsedImage parseDisplayImage(const QByteArray& bytes) {
  ParsedImage parsed;
  ImageReader in(bytes);
  try {
    if (in.string() != QString::fromLatin1(kWord)) {
      parsed.outcome = ParsedImage::NotAnImage;
      return parsed;
    }
  } catch (const Corrupt&) {
    parsed.outcome = ParsedImage::NotAnImage;
    return parsed;
  }
  try {
    parsed.image.format = in.u8();
    const quint16 crc = in.u16();
    (void)in.u16();  // reserved
    QByteArray zeroed = bytes;
    zeroed[kCrcAt] = 0;
    zeroed[kCrcAt + 1] = 0;
    parsed.crcMatches = KivReadWriteSupport::crc16(zeroed) == crc;
    // Every image ends in its end record: one that stops without it was cut short.
    bool ended = false;
    while (!in.atEnd()) {
      ImageRecord r;
      r.objectType = in.u16();
      if (r.objectType == kEndMarker) {
        (void)in.u32();
        ended = true;
        continue;
      }
      ended = false;
      if (r.objectType > 6) {
        parsed.outcome = ParsedImage::UndefinedObjectType;
        parsed.undefinedType = r.objectType;
        parsed.image.records.clear();
        return parsed;
      }
      const quint32 length = in.u32();
      if (length > static_cast<quint64>(in.left())) throw Corrupt{QStringLiteral("a record runs past the image")};
      r.path = in.string();
      if (r.objectType == 1 || r.objectType == 4) {
        r.onOpen = in.tlp();
        r.onOpenValue = in.string();
        r.onClose = in.tlp();
        r.onCloseValue = in.string();
        const quint8 n = in.u8();
        if (in.left() < n) throw Corrupt{QStringLiteral("the point-type list runs past the image")};
        for (int i = 0; i < n; ++i) r.pointTypes.append(static_cast<char>(in.u8()));
        r.access = readAccess(in);
        r.lineCount = in.u32();
        if (r.lineCount > 32767 || static_cast<qint64>(r.lineCount) * kMinLineBytes > in.left())
          throw Corrupt{QStringLiteral("the line count is more than the image holds")};
        for (quint32 line = 0; line < r.lineCount; ++line) {
          (void)in.u8();  // the line header
          r.fields.push_back(readField(in, parsed.image.format));
          r.fields.push_back(readField(in, parsed.image.format));
        }
      } else if (r.objectType != 0) {
        r.access = readAccess(in);
      }
      parsed.image.records.push_back(std::move(r));
    }
    if (!ended) throw Corrupt{QStringLiteral("the image has no end record")};
  } catch (const Corrupt& c) {
    parsed.outcome = ParsedImage::Corrupt;
    parsed.detail = c.why;
    parsed.image.records.clear();
  }
  return parsed;
}

QByteArray encodeDisplayImage(const DisplayImage& image) {
  ImageWriter out;
  out.string(QString::fromLatin1(kWord));
  out.u8(image.format, "The format");
  out.u16(0, "The CRC");
  out.u16(0, "The reserved word");
  for (const ImageRecord& r : image.records) out.bytes(encodeRecord(r, image.format));
  out.u16(kEndMarker, "The end marker");
  out.u32(0, "The end record");
  QByteArray bytes = out.data();
  const quint16 crc = KivReadWriteSupport::crc16(bytes);
  bytes[kCrcAt] = static_cast<char>(crc >> 8);
  bytes[kCrcAt + 1] = static_cast<char>(crc & 0xFF);
  return bytes;
}

void ParseFormatText(const QString& format, QString& lead, QString& conversion, QString& trail) {
  conversion = QStringLiteral("%f");
  lead.clear();
  trail.clear();
  const qsizetype n = format.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (format.at(i) != u'%') continue;
    if (i + 1 < n && format.at(i + 1) == u'%') {
      ++i;
      continue;
    }
    const qsizetype f = format.indexOf(u'f', i + 1);
    if (f > i) conversion = format.mid(i, f - i + 1);
    if (i > 0) {
      lead = format.left(i);
      if (lead.startsWith(QLatin1String("{format:\""))) lead.remove(0, 9);
    }
    if (f >= 0 && f + 1 < n) {
      trail = format.mid(f + 1);
      if (trail.size() > 1 && trail.endsWith(QLatin1String("\"}"))) trail.chop(2);
    }
    break;
  }
  lead = unescaped(lead);
  trail = unescaped(trail);
}

QString formatText(const QString& lead, const QString& trail, bool useDefault, int dataJustify, int precision) {
  QString conversion;
  if (useDefault) {
    if (!lead.isEmpty() || !trail.isEmpty()) conversion = QStringLiteral("%f");
  } else {
    conversion = u'%' + QString(dataJustify == 0 ? QStringLiteral("-") : QString()) + u'.' + QString::number(precision) + u'f';
  }
  if (conversion.isEmpty()) return {};
  return QStringLiteral("{format:\"") + escaped(lead) + conversion + escaped(trail) + QStringLiteral("\"}");
}

QByteArray buildDisplayImage(const KeypadDisplayModel& model) {
  DisplayImage image;
  for (const auto& child : model.root().children) addRecords(model, *child, image.records);
  return encodeDisplayImage(image);
}

std::optional<QByteArray> DisplayImageBytes(const KeypadDisplayModel& model) {
  try {
    return buildDisplayImage(model);
  } catch (const rt::Error& e) {
    // What the editor holds does not fit the image (a text, a number or a
    // TLP too large for its field): the person corrects it.
    ui::msgBox(QStringLiteral("The keypad display cannot be written: ") + e.description().trimmed() + rt::kCrLf +
                   QStringLiteral("Nothing was written. Correct it in the editor and try again."),
               ui::Buttons::OK, ui::Icon::Warning);
    return std::nullopt;
  }
}

bool WriteDisplayToFile(const KeypadDisplayModel& model, const QString& path) {
  const std::optional<QByteArray> bytes = DisplayImageBytes(model);
  if (!bytes) return false;
  try {
    db::writeWholeFile(path, *bytes);
  } catch (const rt::Error& e) {
    ui::msgBox(db::wholeFileFailure(QStringLiteral("The keypad display"), path, e), ui::Buttons::OK,
               ui::Icon::Warning);
    return false;
  }
  ui::msgBox(QStringLiteral("Write configuration to file ") + path + QStringLiteral(" COMPLETED."), ui::Buttons::OK,
             ui::Icon::Information);
  return true;
}

bool ReadDisplayImage(KeypadDisplayModel& model, const QByteArray& bytes, const QString& source) {
  model.ClearDatabaseAndTree();
  const ParsedImage parsed = parseDisplayImage(bytes);
  switch (parsed.outcome) {
    case ParsedImage::NotAnImage:
      ui::msgBox(source + rt::kCrLf + QStringLiteral("is not a valid Keypad Display file."), ui::Buttons::OK,
                 ui::Icon::Warning);
      return false;
    case ParsedImage::UndefinedObjectType:
      ui::msgBox(QStringLiteral("Undefined object type %1 read from file.").arg(parsed.undefinedType), ui::Buttons::OK,
                 ui::Icon::Critical);
      showCorrupt(source);
      return false;
    case ParsedImage::Corrupt:
      showCorrupt(source);
      return false;
    case ParsedImage::Ok:
      break;
  }
  if (!parsed.crcMatches) ui::msgBox(source + rt::kCrLf + kCrcMismatch, ui::Buttons::OK, ui::Icon::Warning);
  try {
    db::Transaction transaction(model.connection());
    model.mLoading = true;
    loadRecords(model, parsed.image);
    transaction.commit();
    model.mLoading = false;
  } catch (const rt::Error& e) {
    model.mLoading = false;
    model.ClearDatabaseAndTree();
    // The editor's working tables refused the rows (a full disk): said as
    // theirs. Otherwise a record the editor cannot hold (a count, a value,
    // a path beyond its column): one box names the source and why.
    const rt::Failure tables = rt::failureOfError(e, QStringLiteral("frmKeypadDisplayEditor:ParseDisplayFile Error "),
                                                  QStringLiteral("The keypad display editor's working database"));
    ui::msgBox(tables.causedOutside() ? tables.sentence
                                      : source + rt::kCrLf + kCorrupt + rt::kCrLf + e.description().trimmed(),
               ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  model.select(&model.root());
  model.root().expanded = true;
  model.mDataChanged = false;
  return true;
}

bool ReadDisplayFromFile(KeypadDisplayModel& model, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    model.ClearDatabaseAndTree();
    ui::reportError(QStringLiteral("frmKeypadDisplayEditor:ReadDisplayFromFile Error "), rt::Error(53, file.errorString()),
                    ui::Icon::Warning);
    return false;
  }
  return ReadDisplayImage(model, file.readAll(), path);
}

QString imageProblem(const QByteArray& bytes, const QString& source) {
  const ParsedImage parsed = parseDisplayImage(bytes);
  switch (parsed.outcome) {
    case ParsedImage::NotAnImage: return source + rt::kCrLf + QStringLiteral("is not a valid Keypad Display file.");
    case ParsedImage::UndefinedObjectType:
      return QStringLiteral("Undefined object type %1 read from file.").arg(parsed.undefinedType) + rt::kCrLf + source +
             rt::kCrLf + kCorrupt;
    case ParsedImage::Corrupt: return source + rt::kCrLf + kCorrupt;
    case ParsedImage::Ok: break;
  }
  return parsed.crcMatches ? QString() : source + rt::kCrLf + kCrcMismatch;
}

}  // namespace keypad
