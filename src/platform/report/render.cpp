#include "report/render.h"

#include "runtime/ansi.h"
#include "runtime/error.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>

#include <xlsxwriter.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace report {

namespace {

QString itemText(const Printed& p) {
  if (p.kind == Kind::CheckBox) return (p.checked ? QStringLiteral("[X] ") : QStringLiteral("[ ] ")) + p.text;
  return p.text;
}

// Fonts are sized in twips, on a painter scaled from twips to the device.
QFont fontOf(const Font& f) {
  QFont font(f.family);
  font.setPixelSize(std::max(1, qRound(f.size * kTwipsPerPoint)));
  font.setBold(f.bold);
  // Unhinted, so that a text prints as wide at every resolution as it measures.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

int alignFlags(Align a, bool middle) {
  const int vertical = middle ? Qt::AlignVCenter : Qt::AlignTop;
  switch (a) {
    case Align::Center: return Qt::AlignHCenter | vertical;
    case Align::Right: return Qt::AlignRight | vertical;
    case Align::Left: break;
  }
  return Qt::AlignLeft | vertical;
}

// How a text is drawn in its room: whole when it fits; otherwise narrowed
// to the room when it keeps most of its width, wrapped onto the lines the
// box has room for, or, failing both, cut with an ellipsis. Every text not
// drawn whole is recorded in `unfit`.
struct Fitter {
  std::vector<UnfitText>* unfit = nullptr;
  int page = 0;

  // The least a text is narrowed to before it wraps or is cut.
  static constexpr int kLeastPercent = 80;

  void draw(QPainter& painter, const Printed& p, const QRect& room, int flags, const QString& text) const {
    const QFontMetrics fm(painter.font());
    const int needed = fm.horizontalAdvance(text);
    if (needed <= room.width() || room.width() <= 0) {
      painter.drawText(room, flags | Qt::TextSingleLine, text);
      return;
    }
    if (needed * kLeastPercent <= room.width() * 100) {
      // Narrowed: the text drawn on a painter squeezed sideways to the room.
      const double k = double(room.width()) / needed;
      painter.save();
      painter.translate(room.left(), 0);
      painter.scale(k, 1);
      painter.drawText(QRect(0, room.top(), needed, room.height()), (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft |
                                                                         Qt::TextSingleLine, text);
      painter.restore();
      record(p, text, Fit::Narrowed, needed, room.width());
      return;
    }
    const QRect wrapped = fm.boundingRect(QRect(room.left(), room.top(), room.width(), 1 << 20),
                                          (flags & ~Qt::AlignVertical_Mask) | Qt::TextWordWrap, text);
    if (!text.contains(QLatin1Char(' ')) || wrapped.width() > room.width() || wrapped.height() > room.height()) {
      painter.drawText(room, (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft | Qt::TextSingleLine,
                       fm.elidedText(text, Qt::ElideRight, room.width()));
      record(p, text, Fit::Cut, needed, room.width());
      return;
    }
    painter.drawText(room, (flags & ~Qt::AlignVertical_Mask) | Qt::AlignTop | Qt::TextWordWrap, text);
    record(p, text, Fit::Wrapped, needed, room.width());
  }

  void record(const Printed& p, const QString& text, Fit fit, int needed, int room) const {
    if (unfit) unfit->push_back(UnfitText{page, p.name, p.kind, text, fit, needed, room});
  }
};

void paintItem(QPainter& painter, const Printed& p, const Fitter& fitter) {
  painter.setFont(fontOf(p.font));
  const QPen line(Qt::black, 15);  // three quarters of a point
  switch (p.kind) {
    case Kind::Frame: {
      painter.setPen(line);
      painter.setBrush(Qt::NoBrush);
      QRect edge = p.box;
      if (!p.text.isEmpty()) {
        const QFontMetrics fm(painter.font());
        edge.setTop(p.box.top() + fm.height() / 2);
        painter.drawRect(edge);
        const int width = std::min(fm.horizontalAdvance(p.text), p.box.width() - 180);
        const QRect caption(p.box.left() + 120, p.box.top(), width + 60, fm.height());
        painter.fillRect(caption, Qt::white);
        painter.setPen(Qt::black);
        fitter.draw(painter, p, caption.adjusted(30, 0, -30, 0), Qt::AlignHCenter | Qt::AlignVCenter, p.text);
      } else {
        painter.drawRect(edge);
      }
      return;
    }
    case Kind::Rule:
      painter.setPen(line);
      painter.drawLine(p.box.topLeft(), p.box.topLeft() + QPoint(p.box.width(), p.box.height()));
      return;
    case Kind::CheckBox: {
      const int side = std::min(p.box.height(), 200);
      const QRect box(p.box.left(), p.box.top() + (p.box.height() - side) / 2, side, side);
      painter.setPen(line);
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(box);
      if (p.checked) {
        painter.drawLine(box.topLeft() + QPoint(30, side / 2), box.topLeft() + QPoint(side * 2 / 5, side - 30));
        painter.drawLine(box.topLeft() + QPoint(side * 2 / 5, side - 30), box.topRight() + QPoint(-30, 30));
      }
      painter.setPen(Qt::black);
      fitter.draw(painter, p, p.box.adjusted(side + 60, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, p.text);
      return;
    }
    default: break;
  }
  if (p.border) {
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(p.box);
  }
  painter.setPen(Qt::black);
  const QRect inner = p.border ? p.box.adjusted(45, 15, -45, 0) : p.box;
  if (p.multiLine) {
    // Each line under the one above, the first at the box's top.
    const QStringList lines = p.text.split(QLatin1Char('\n'));
    const int step = lineHeightOf(p.font);
    const int first = inner.height() - step * (static_cast<int>(lines.size()) - 1);
    for (int i = 0; i < lines.size(); ++i) {
      const QRect line(inner.left(), inner.top() + (i == 0 ? 0 : first + (i - 1) * step), inner.width(),
                       i == 0 ? first : step);
      fitter.draw(painter, p, line, alignFlags(p.align, false), lines[i]);
    }
    return;
  }
  // A text too wide for its box reads from its start whatever the box's
  // alignment; nothing of it prints beside its box.
  painter.save();
  painter.setClipRect(QRect(inner.left(), inner.top() - kTwipsPerInch, inner.width(), inner.height() + 2 * kTwipsPerInch));
  fitter.draw(painter, p, p.middle ? inner.adjusted(0, 0, 0, p.border ? -15 : 0) : inner, alignFlags(p.align, p.middle),
              p.text);
  painter.restore();
}


QString pt(int twips) { return QString::number(twips / double(kTwipsPerPoint), 'g', 6) + QStringLiteral("pt"); }

// A text in RTF: its control characters escaped, each character outside
// ASCII as its code-page byte, or as Unicode where the code page lacks it.
QByteArray rtfText(const QString& text) {
  QByteArray out;
  for (const QChar ch : text) {
    const ushort u = ch.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += char(u);
    } else if (u == '\t') {
      out += "\\tab ";
    } else if (u == '\n') {
      out += "\\line ";
    } else if (u >= 0x20 && u < 0x80) {
      out += char(u);
    } else if (u < 0x20) {
      out += ' ';
    } else {
      const QByteArray b = rt::toAnsi(QString(ch));
      if (b != "?") {
        out += "\\'" + QByteArray::number(uchar(b[0]), 16).rightJustified(2, '0');
      } else {
        out += "\\u" + QByteArray::number(short(u)) + '?';
      }
    }
  }
  return out;
}

}  // namespace

QStringList Line::texts() const {
  QStringList out;
  for (const Printed* p : items) out << itemText(*p);
  return out;
}

std::vector<Line> bandLines(const Band& band) {
  std::vector<const Printed*> items;
  for (const Printed& p : band.items)
    if (!(p.kind == Kind::Frame && p.text.isEmpty()) && p.kind != Kind::Rule) items.push_back(&p);
  std::stable_sort(items.begin(), items.end(), [](const Printed* a, const Printed* b) {
    return a->box.top() != b->box.top() ? a->box.top() < b->box.top() : a->box.left() < b->box.left();
  });
  std::vector<Line> lines;
  int lineBottom = 0;
  for (const Printed* p : items) {
    if (lines.empty() || p->box.top() >= lineBottom) {
      lines.push_back(Line{lines.empty() ? band.box.top() : p->box.top(), 0, {}});
      lineBottom = p->box.top() + std::max(1, p->box.height());
    }
    lines.back().items.push_back(p);
  }
  if (lines.empty()) lines.push_back(Line{band.box.top(), 0, {}});
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int next = i + 1 < lines.size() ? lines[i + 1].top : band.box.top() + band.box.height();
    lines[i].height = std::max(0, next - lines[i].top);
    std::stable_sort(lines[i].items.begin(), lines[i].items.end(),
                     [](const Printed* a, const Printed* b) { return a->box.left() < b->box.left(); });
  }
  return lines;
}

QStringList bandTexts(const Band& band) {
  QStringList out;
  for (const Line& l : bandLines(band)) out << l.texts();
  return out;
}

namespace {

// Where a left-aligned text must end so that no right-aligned text of the
// band whose box reaches over it runs across it: the left edge of that
// text (as it prints, cut to its box), a little space before it; the box's
// own right edge when nothing reaches over it.
int textEndBeside(const Band& band, const Printed& p) {
  int end = p.box.right();
  if (p.align != Align::Left || p.kind == Kind::Frame || p.kind == Kind::CheckBox) return end;
  for (const Printed& other : band.items) {
    if (&other == &p || other.align != Align::Right || other.text.isEmpty()) continue;
    if (other.box.top() >= p.box.bottom() || p.box.top() >= other.box.bottom()) continue;
    if (other.box.left() >= p.box.right() || other.box.right() <= p.box.right()) continue;
    const QFontMetrics fm(fontOf(other.font));
    const int width = std::min(other.box.width(), fm.horizontalAdvance(other.text));
    // A little space before it, and room for the type printing wider than it measures.
    end = std::min(end, other.box.right() - width - 90 - width / 20);
  }
  return std::max(p.box.left(), end);
}

}  // namespace

std::vector<UnfitText> paintPage(const Document& doc, int index, QPainter& painter, double dotsPerInch) {
  if (index < 0 || index >= doc.pageCount()) throw rt::Error(rt::kSubscriptOutOfRange);
  std::vector<UnfitText> unfit;
  const Fitter fitter{&unfit, index};
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.scale(dotsPerInch / kTwipsPerInch, dotsPerInch / kTwipsPerInch);
  for (const Band& b : doc.pages[index].bands)
    for (const Printed& p : b.items) {
      const int end = textEndBeside(b, p);
      if (end >= p.box.right()) {
        paintItem(painter, p, fitter);
        continue;
      }
      Printed cut = p;
      cut.box.setRight(end);
      paintItem(painter, cut, fitter);
    }
  painter.restore();
  return unfit;
}

QImage pageImage(const Document& doc, int index, double dotsPerInch, std::vector<UnfitText>* unfit) {
  const QSize size(qRound(doc.paper.width() * dotsPerInch / kTwipsPerInch),
                   qRound(doc.paper.height() * dotsPerInch / kTwipsPerInch));
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
  image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
  QPainter painter(&image);
  std::vector<UnfitText> found = paintPage(doc, index, painter, dotsPerInch);
  if (unfit) unfit->insert(unfit->end(), found.begin(), found.end());
  return image;
}

namespace {

QPageLayout pageLayoutOf(const Document& doc) {
  const QPageSize size(QSizeF(doc.paper.width() / double(kTwipsPerPoint), doc.paper.height() / double(kTwipsPerPoint)),
                       QPageSize::Point, QString(), QPageSize::ExactMatch);
  return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

void paintAll(const Document& doc, QPagedPaintDevice& device, QPainter& painter) {
  const double dpi = device.logicalDpiX();
  for (int i = 0; i < doc.pageCount(); ++i) {
    if (i > 0) device.newPage();
    paintPage(doc, i, painter, dpi);
  }
}

}  // namespace

void printDocument(const Document& doc, QPrinter& printer) {
  printer.setFullPage(true);
  printer.setPageLayout(pageLayoutOf(doc));
  printer.setDocName(doc.title);
  QPainter painter;
  if (!painter.begin(&printer)) throw rt::Error(482, QStringLiteral("The printer could not start."));
  paintAll(doc, printer, painter);
  painter.end();
}

void writePdf(const Document& doc, const QString& path) {
  {
    QPdfWriter writer(path);
    writer.setResolution(kTwipsPerInch);
    writer.setPageLayout(pageLayoutOf(doc));
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Vantrel"));
    QPainter painter;
    if (!painter.begin(&writer)) throw rt::Error(75, QStringLiteral("The file could not be written."));
    paintAll(doc, writer, painter);
    painter.end();
  }
  // The writer says nothing of a write that failed (a full disk): a file
  // that does not end in the trailer the writer puts last is not whole.
  QFile written(path);
  const qint64 size = written.size();
  if (size == 0 || !written.open(QIODevice::ReadOnly) || !written.seek(std::max<qint64>(0, size - 64)) ||
      !written.readAll().contains("%%EOF"))
    throw rt::Error(75, QStringLiteral("The file could not be written whole (is the disk full?)."));
}

namespace {

// Where a text of the line above stands and the column it took.
struct PlacedColumn {
  int left = 0, right = 0;
  int col = 0;
};

// The columns of a line's texts. A line with as many texts as the reference
// line above, or more, sets them from the left and becomes the reference. A
// shorter one (a totals row whose averages print nothing, a "Total" under
// the time stamps) puts each text under the reference text it overlaps most,
// or next to the text before it when it overlaps none; columns still rise
// from left to right.
// A line as a sheet writes it: a page number with the words that touch it
// ("Page", "1", "of", "7") is one text ("Page 1 of 7"), held in `joined`,
// not four cells between the data of a page.
Line fileLine(const Line& line, std::vector<Printed>& joined) {
  const auto isPageNumber = [](const Printed* p) { return p->kind == Kind::PageNumber || p->kind == Kind::PageCount; };
  if (std::none_of(line.items.begin(), line.items.end(), isPageNumber)) return line;
  joined.clear();
  joined.reserve(line.items.size());
  std::vector<std::pair<std::size_t, std::size_t>> runs;  // first and last item of each touching run
  for (std::size_t i = 0; i < line.items.size(); ++i) {
    constexpr int kTouching = 30;  // twips between two boxes that read as one phrase
    if (!runs.empty() && line.items[i]->box.left() - line.items[runs.back().second]->box.right() <= kTouching)
      runs.back().second = i;
    else
      runs.emplace_back(i, i);
  }
  Line out{line.top, line.height, {}};
  for (const auto& [first, last] : runs) {
    const bool phrase = first != last && std::any_of(line.items.begin() + static_cast<std::ptrdiff_t>(first),
                                                     line.items.begin() + static_cast<std::ptrdiff_t>(last) + 1,
                                                     isPageNumber);
    if (!phrase) {
      for (std::size_t i = first; i <= last; ++i) out.items.push_back(line.items[i]);
      continue;
    }
    Printed p = *line.items[first];
    p.kind = Kind::Label;
    p.number.reset();
    p.format.clear();
    QStringList words;
    for (std::size_t i = first; i <= last; ++i) {
      if (!itemText(*line.items[i]).isEmpty()) words << itemText(*line.items[i]);
      p.box = p.box.united(line.items[i]->box);
    }
    p.text = words.join(QLatin1Char(' '));
    joined.push_back(std::move(p));
    out.items.push_back(&joined.back());
  }
  return out;
}

std::vector<int> lineColumns(const Line& line, std::vector<PlacedColumn>& above) {
  std::vector<int> columns(line.items.size(), 0);
  const bool shorter = !line.items.empty() && line.items.size() < above.size();
  if (!shorter) {
    if (!line.items.empty()) above.clear();
    for (std::size_t i = 0; i < line.items.size(); ++i) {
      columns[i] = static_cast<int>(i);
      above.push_back({line.items[i]->box.left(), line.items[i]->box.right(), columns[i]});
    }
    return columns;
  }
  for (std::size_t i = 0; i < line.items.size(); ++i) {
    const QRect& box = line.items[i]->box;
    const int next = i == 0 ? 0 : static_cast<int>(columns[i - 1] + 1);
    int col = next;
    int best = 0;
    for (const PlacedColumn& c : above) {
      const int overlap = std::min(box.right(), c.right) - std::max(box.left(), c.left);
      if (overlap > best) {
        best = overlap;
        col = c.col;
      }
    }
    columns[i] = std::max(col, next);
  }
  return columns;
}

}  // namespace

QByteArray toText(const Document& doc) {
  QString out;
  const auto holdsValues = [](const Line& l) {
    return std::any_of(l.items.begin(), l.items.end(), [](const Printed* p) { return p->number.has_value(); });
  };
  for (int i = 0; i < doc.pageCount(); ++i) {
    if (i > 0) out += QLatin1Char('\n');
    // The last row of values of the page: a shorter row of values under it
    // (a totals row) keeps each text in the column of the values it stands
    // under, so a spreadsheet that opens the file finds each total under its
    // column. Other lines (headings, notes, footers) are written as they are.
    std::vector<PlacedColumn> above;
    bool aboveHoldsValues = false;
    for (const Band& b : doc.pages[i].bands)
      for (const Line& l : bandLines(b)) {
        const bool values = holdsValues(l);
        const bool shorter = !l.items.empty() && l.items.size() < above.size();
        if (shorter && !(values && aboveHoldsValues)) {
          out += l.texts().join(QLatin1Char('\t')) + QLatin1Char('\n');
          continue;
        }
        if (!shorter && !l.items.empty()) aboveHoldsValues = values;
        const std::vector<int> columns = lineColumns(l, above);
        QStringList fields;
        for (std::size_t k = 0; k < l.items.size(); ++k) {
          while (fields.size() < columns[k]) fields << QString();
          fields << itemText(*l.items[k]);
        }
        out += fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
      }
  }
  return rt::toAnsi(out);
}

QByteArray toHtml(const Document& doc) {
  QString h;
  h += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
       doc.title.toHtmlEscaped() + QStringLiteral("</title>\n<style>\n");
  h += QStringLiteral(".page{position:relative;margin:0 auto 12pt auto;background:#fff;border:1px solid #999;width:") +
       pt(doc.paper.width()) + QStringLiteral(";height:") + pt(doc.paper.height()) + QStringLiteral("}\n");
  h += QStringLiteral(".page div{position:absolute;box-sizing:border-box;white-space:nowrap;overflow:hidden}\n");
  h += QStringLiteral(".box{border:0.75pt solid #000}\n</style>\n</head>\n<body>\n");
  for (const Page& page : doc.pages) {
    h += QStringLiteral("<div class=\"page\">\n");
    for (const Band& b : page.bands)
      for (const Printed& p : b.items) {
        if (p.kind == Kind::Rule) {
          h += QStringLiteral("<div style=\"left:%1;top:%2;width:%3;height:%4;border-top:0.75pt solid #000\"></div>\n")
                   .arg(pt(p.box.left()), pt(p.box.top()), pt(p.box.width()), pt(p.box.height()));
          continue;
        }
        QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;font:%5%6 '%7'")
                            .arg(pt(p.box.left()), pt(p.box.top()), pt(p.box.width()), pt(p.box.height()),
                                 p.font.bold ? QStringLiteral("bold ") : QString(), pt(qRound(p.font.size * kTwipsPerPoint)),
                                 p.font.family.toHtmlEscaped());
        if (p.align == Align::Center) style += QStringLiteral(";text-align:center");
        if (p.align == Align::Right) style += QStringLiteral(";text-align:right");
        if (p.middle) style += QStringLiteral(";line-height:") + pt(p.box.height() - (p.border ? 30 : 0));
        const bool box = p.border || p.kind == Kind::Frame;
        QString text = itemText(p).toHtmlEscaped();
        if (p.multiLine) text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        h += QStringLiteral("<div%1 style=\"%2\">%3</div>\n")
                 .arg(box ? QStringLiteral(" class=\"box\"") : QString(), style, text);
      }
    h += QStringLiteral("</div>\n");
  }
  h += QStringLiteral("</body>\n</html>\n");
  return h.toUtf8();
}

QByteArray toRtf(const Document& doc) {
  QByteArray r = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n";
  r += "\\paperw" + QByteArray::number(doc.paper.width()) + "\\paperh" + QByteArray::number(doc.paper.height()) +
       "\\margl" + QByteArray::number(doc.margin) + "\\margr" + QByteArray::number(doc.margin) + "\\margt" +
       QByteArray::number(doc.margin) + "\\margb" + QByteArray::number(doc.margin) + "\n";
  for (int i = 0; i < doc.pageCount(); ++i) {
    if (i > 0) r += "\\page\n";
    for (const Band& b : doc.pages[i].bands)
      for (const Line& line : bandLines(b)) {
        const auto& items = line.items;
        r += "\\pard\\plain";
        if (line.height > 0) r += "\\sl-" + QByteArray::number(line.height) + "\\slmult0";
        for (const Printed* p : items) {
          const int left = p->box.left() - doc.margin;
          if (left > 0) r += "\\tx" + QByteArray::number(left);
        }
        r += ' ';
        for (std::size_t k = 0; k < items.size(); ++k) {
          const Printed& p = *items[k];
          if (k > 0 || p.box.left() > doc.margin) r += "\\tab";
          r += "{\\f0\\fs" + QByteArray::number(qRound(p.font.size * 2)) + (p.font.bold ? "\\b " : " ") +
               rtfText(itemText(p)) + '}';
        }
        r += "\\par\n";
      }
  }
  r += "}\n";
  return r;
}

namespace {

// What a spreadsheet cell holds: a number in its format, a date, or text.
struct Cell {
  enum class Type { Text, Number, Date } type = Type::Text;
  double number = 0;
  lxw_datetime date{};
  QString format;  // the cell's number format (empty: the general one)
};

// The report's number patterns are the spreadsheet's too ("0.000", "#,##0.00"):
// each pattern character means the same there.
QString sheetFormat(const QString& pattern) {
  for (const QChar c : pattern)
    if (!QStringLiteral("0#.,%").contains(c)) return {};
  return pattern;
}

// A field's value as its cell: the number the report formatted; a text a
// report made of a number ("12.000", "-2.4000 %") as that number in the
// same format; a date ("mm/dd/yyyy", with its time) as a date; any other
// text (a tag, a number with leading zeros, a mark) as it stands.
Cell cellOf(const Printed& p) {
  Cell cell;
  if (p.kind != Kind::Field) return cell;
  const QString text = p.text.trimmed();
  if (text.isEmpty()) return cell;
  static const QRegularExpression numberText(QStringLiteral("^(-?)(0|[1-9][0-9]*)(?:\\.([0-9]+))?( ?%)?$"));
  static const QRegularExpression dateText(
      QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})(?: ([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)?$"));
  // A number the report formatted in a pattern of the sheet's own keeps it.
  if (p.number && !sheetFormat(p.format).isEmpty() && !numberText.match(text).hasMatch()) {
    cell.type = Cell::Type::Number;
    cell.number = *p.number;
    cell.format = sheetFormat(p.format);
    // A value the report printed in the exponent form keeps that form in its cell.
    if (text.contains(QLatin1Char('E'))) cell.format += QStringLiteral("E+00");
    return cell;
  }
  if (const QRegularExpressionMatch m = numberText.match(text); m.hasMatch()) {
    bool ok = false;
    const double v = QString(m.captured(1) + m.captured(2) + QLatin1Char('.') +
                             (m.captured(3).isEmpty() ? QStringLiteral("0") : m.captured(3)))
                         .toDouble(&ok);
    if (!ok || !std::isfinite(v)) return cell;
    cell.type = Cell::Type::Number;
    cell.number = v;
    const QString decimals = m.captured(3);
    QString format = p.number ? sheetFormat(p.format) : QString();
    if (format.isEmpty() || !m.captured(4).isEmpty())
      format = decimals.isEmpty() ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals.size(), QLatin1Char('0'));
    // A percent a report wrote after its number stays text after it: the number is not scaled.
    if (!m.captured(4).isEmpty()) format += QStringLiteral("\" ") + m.captured(4).trimmed() + QStringLiteral("\"");
    cell.format = format;
    return cell;
  }
  if (const QRegularExpressionMatch m = dateText.match(text); m.hasMatch()) {
    const QDate day(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    const bool timed = !m.captured(4).isEmpty();
    const int hour = timed ? m.captured(4).toInt() : 0, minute = timed ? m.captured(5).toInt() : 0;
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    if (!day.isValid() || hour > 23 || minute > 59 || second > 59) return cell;
    cell.type = Cell::Type::Date;
    cell.date.year = day.year();
    cell.date.month = static_cast<std::uint8_t>(day.month());
    cell.date.day = static_cast<std::uint8_t>(day.day());
    cell.date.hour = static_cast<std::uint8_t>(hour);
    cell.date.min = static_cast<std::uint8_t>(minute);
    cell.date.sec = second;
    cell.format = !timed                        ? QStringLiteral("mm/dd/yyyy")
                  : m.captured(6).isEmpty() ? QStringLiteral("mm/dd/yyyy hh:mm")
                                            : QStringLiteral("mm/dd/yyyy hh:mm:ss");
    return cell;
  }
  return cell;
}

}  // namespace

namespace {

// Whether the .xlsx at `path` is whole: its zip's closing record ends the
// file, and its sheet and its shared texts inflate to the end tags that
// close them.
bool sheetIsWhole(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray zip = f.readAll();
  const auto u16 = [&zip](qsizetype at) {
    return static_cast<quint32>(static_cast<quint8>(zip[at])) | static_cast<quint32>(static_cast<quint8>(zip[at + 1])) << 8;
  };
  const auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
  constexpr qsizetype kEnd = 22;  // the closing record, without a comment
  const qsizetype end = zip.size() - kEnd;
  if (end < 0 || u32(end) != 0x06054b50) return false;
  const std::map<QByteArray, QByteArray> closing{{"xl/worksheets/sheet1.xml", "</worksheet>"},
                                                 {"xl/sharedStrings.xml", "</sst>"}};
  int found = 0;
  qsizetype at = u32(end + 16);
  for (quint32 i = 0, count = u16(end + 10); i < count; ++i) {
    if (at < 0 || at + 46 > end || u32(at) != 0x02014b50) return false;
    const quint32 method = u16(at + 10), packed = u32(at + 20), size = u32(at + 24);
    const quint32 nameLength = u16(at + 28), extra = u16(at + 30), comment = u16(at + 32);
    const qsizetype local = u32(at + 42);
    const QByteArray name = zip.mid(at + 46, nameLength);
    at += 46 + nameLength + extra + comment;
    const auto tag = closing.find(name);
    if (tag == closing.end()) continue;
    if (local + 30 > end || u32(local) != 0x04034b50) return false;
    const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
    if (data + static_cast<qsizetype>(packed) > end) return false;
    QByteArray text(static_cast<qsizetype>(size), '\0');
    if (method == 8) {
      z_stream z{};
      if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + data));
      z.avail_in = packed;
      z.next_out = reinterpret_cast<Bytef*>(text.data());
      z.avail_out = size;
      const int rc = inflate(&z, Z_FINISH);
      inflateEnd(&z);
      if (rc != Z_STREAM_END || z.total_out != size) return false;
    } else if (method == 0 && packed == size) {
      text = zip.mid(data, packed);
    } else {
      return false;
    }
    if (!text.trimmed().endsWith(tag->second)) return false;
    ++found;
  }
  // A sheet without a text has no shared texts.
  return found >= 1;
}

}  // namespace

void writeXlsx(const Document& doc, const QString& path) {
  const QByteArray file = QFile::encodeName(path);
  lxw_workbook* book = workbook_new(file.constData());
  if (!book) throw rt::Error(75, QStringLiteral("The file could not be written."));
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  // One format for each number format and weight in use.
  std::map<std::pair<QString, bool>, lxw_format*> formats;
  const auto formatOf = [&](const QString& numberFormat, bool bold) -> lxw_format* {
    if (numberFormat.isEmpty() && !bold) return nullptr;
    lxw_format*& f = formats[{numberFormat, bold}];
    if (!f) {
      f = workbook_add_format(book);
      if (bold) format_set_bold(f);
      if (!numberFormat.isEmpty()) format_set_num_format(f, numberFormat.toUtf8().constData());
    }
    return f;
  };
  lxw_row_t row = 0;
  // The last line whose texts took the columns from the left: a shorter line
  // after it (a totals row under its table) puts each text in the column of
  // the text above that it stands under.
  std::vector<PlacedColumn> above;
  std::vector<Printed> joined;
  for (const Page& page : doc.pages)
    for (const Band& b : page.bands) {
      // A sheet has no pages: what each page heads or foots again is there once.
      if (b.repeated) continue;
      for (const Line& band : bandLines(b)) {
        const Line line = fileLine(band, joined);
        const std::vector<int> columns = lineColumns(line, above);
        for (std::size_t i = 0; i < line.items.size(); ++i) {
          const Printed* p = line.items[i];
          const auto col = static_cast<lxw_col_t>(columns[i]);
          const Cell cell = cellOf(*p);
          lxw_format* format = formatOf(cell.format, p->font.bold);
          switch (cell.type) {
            case Cell::Type::Number: worksheet_write_number(sheet, row, col, cell.number, format); break;
            case Cell::Type::Date: {
              lxw_datetime date = cell.date;
              worksheet_write_datetime(sheet, row, col, &date, format);
              break;
            }
            case Cell::Type::Text: {
              const QByteArray text = itemText(*p).toUtf8();
              if (!text.isEmpty()) worksheet_write_string(sheet, row, col, text.constData(), format);
              break;
            }
          }
        }
        ++row;
      }
    }
  const lxw_error rc = workbook_close(book);
  if (rc != LXW_NO_ERROR) throw rt::Error(75, QString::fromUtf8(lxw_strerror(rc)));
  // The library does not hear of a write that failed (a full disk, in the
  // target's folder or in its own temporary files): read back, the sheet
  // must end as a sheet ends.
  if (!sheetIsWhole(path))
    throw rt::Error(75, QStringLiteral("The file could not be written whole (is the disk full?)."));
}

}  // namespace report
