#include "report/report.h"

#include "db/recordset.h"
#include "runtime/format.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace report {

namespace {

Control& addControl(Section& s, Kind kind, const QString& name, QRect box, const QString& text, Font font,
                    Align align) {
  Control c;
  c.kind = kind;
  c.name = name;
  c.box = box;
  c.text = text;
  c.font = font;
  c.align = align;
  c.border = kind == Kind::Frame;
  s.controls.push_back(c);
  return s.controls.back();
}

// From here on a pattern's whole digits pass the 15 a double holds.
constexpr double kExponentFrom = 1e15;

// A number in the field's pattern; one whose whole part the pattern would
// spell out beyond the digits a double holds (-3E+38 in "0.000" has 39) in
// the exponent form with the pattern's decimals ("-3.000E+38"), which a
// person reads and a spreadsheet takes as the same number.
QString reportNumber(double value, const QString& format) {
  if (!std::isfinite(value) || std::fabs(value) < kExponentFrom) return rt::formatNumber(value, format);
  const qsizetype point = format.indexOf(QLatin1Char('.'));
  const int decimals = point < 0 ? 0 : static_cast<int>(format.size() - point - 1);
  return QString::number(value, 'E', decimals);
}

bool isTicked(const QString& value) {
  const QString v = value.trimmed();
  return !v.isEmpty() && v != QLatin1String("0") && v.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
}

QStringList keyOf(const Report& r, int row) {
  QStringList key;
  for (const QString& f : r.groupKey) key << r.records.value(row, f);
  return key;
}

}  // namespace

// Pages a report and the reports of its slots: the page header and footer
// are the top report's; a report in a slot prints its group and detail
// sections in the flow of the page, with its own records.
class Pager {
 public:
  explicit Pager(const Report& r) : r_(r) {
    doc_.title = r.title;
    doc_.paper = r.paper;
    doc_.margin = r.margin;
  }

  // The body of a report: its groups, details and the reports of its slots.
  void flow(const Report& r) {
    const bool grouped = !r.groupKey.isEmpty();
    const int n = r.records.count();
    // A report in a slot keeps its own group and page head; the one around it gets them back after it.
    const int outerGroupFirst = groupFirst_;
    const std::optional<Band> outerPageHead = pageHead_;
    groupFirst_ = 0;
    if (!printsNothing(r.wholeHeader)) {
      Band head = resolve(r.wholeHeader, r.records, n > 0 ? 0 : -1);
      if (r.repeatWholeHeader) {
        // Kept with the first band under it; a page of its own heads again.
        const int first = n > 0 ? std::max(0, r.groupHeader.height) + std::max(0, r.detail.height) : 0;
        if (!doc_.pages.empty() && hasBody() && !fits(head.box.height() + first)) newPage();
      }
      put(head);
      if (r.repeatWholeHeader) pageHead_ = std::move(head);
    }
    if (r.singleGroup && !grouped) {
      putHeader(r, 0, n);
      for (int row = 0; row < n; ++row) putDetail(r, row, r.repeatGroupHeader, 0);
      putFooter(r.groupFooter, r.records, n - 1);
    } else {
      QStringList current;
      int groupRow = -1;
      for (int row = 0; row < n; ++row) {
        if (row > 0 && !r.newPageBefore.isEmpty() && isTicked(r.records.value(row, r.newPageBefore)))
          breakBefore_ = true;
        if (grouped) {
          const QStringList key = keyOf(r, row);
          if (row == 0 || key != current) {
            if (row > 0) putFooter(r.groupFooter, r.records, row - 1);
            groupFirst_ = row;
            int rows = 1;
            while (row + rows < n && keyOf(r, row + rows) == key) ++rows;
            putHeader(r, row, rows);
            current = key;
            groupRow = row;
          }
        }
        putDetail(r, row, grouped && r.repeatGroupHeader, groupRow);
      }
      if (grouped && n > 0) putFooter(r.groupFooter, r.records, n - 1);
    }
    groupFirst_ = 0;
    if (!printsNothing(r.wholeFooter)) put(resolve(r.wholeFooter, r.records, n - 1));
    groupFirst_ = outerGroupFirst;
    pageHead_ = outerPageHead;
  }

  // The report of a slot: started, fetched, paged and ended in its turn.
  void flowObject(ReportObject& object, ReportObject* parent) {
    object.parent_ = parent;
    object.start();
    flow(object.design);
    object.finish();
  }

  Document finish() {
    if (doc_.pages.empty()) newPage();
    const int count = doc_.pageCount();
    for (int i = 0; i < count; ++i) {
      Page& p = doc_.pages[i];
      y_ = footerTop();
      if (!printsNothing(r_.pageFooter)) {
        // The last page's footer is the one a file without pages keeps.
        Band footer = resolve(r_.pageFooter, r_.records, -1);
        footer.repeated = i + 1 < count;
        placeOn(p, std::move(footer));
      }
      for (Band& b : p.bands)
        for (Printed& item : b.items) {
          if (item.kind == Kind::PageNumber) item.text = QString::number(i + 1);
          if (item.kind == Kind::PageCount) item.text = QString::number(count);
        }
    }
    return std::move(doc_);
  }

  ReportObject* owner = nullptr;  // the report whose sections are being paged

 private:
  static bool hasSlots(const Section& s) {
    for (const Control& c : s.controls)
      if (c.kind == Kind::SubReport) return true;
    return false;
  }
  static bool printsNothing(const Section& s) { return s.height <= 0 && s.controls.empty(); }

  // A section as it prints for record `row` (none below 0): its texts
  // resolved and its growing boxes as tall as their lines, at the origin.
  Band resolve(const Section& s, const Records& records, int row) const {
    Band band;
    band.section = s.name;
    struct Grown {
      int bottom, extra;
    };
    std::vector<Grown> grown;
    std::vector<int> tops;
    for (const Control& c : s.controls) {
      if (c.kind == Kind::SubReport || !c.visible) continue;
      Printed p;
      p.kind = c.kind;
      p.name = c.name;
      p.box = c.box;
      p.font = c.font;
      p.align = c.align;
      p.border = c.border;
      p.middle = c.middle;
      switch (c.kind) {
        case Kind::Label:
        case Kind::Frame: p.text = c.text; break;
        case Kind::Field:
          p.text = c.sumOverGroup ? groupSum(records, c.text, row) : row >= 0 ? records.value(row, c.text) : QString();
          p.number = numberOf(p.text);
          p.format = c.format;
          p.text = formatted(p.text, c.format);
          break;
        case Kind::CheckBox:
          p.text = c.caption;
          p.checked = c.text.isEmpty() ? c.checked : (row >= 0 && isTicked(records.value(row, c.text)));
          break;
        case Kind::PageNumber:
        case Kind::PageCount:
        case Kind::Rule:
        case Kind::SubReport: break;
      }
      // A text of several lines prints them one under the other.
      if (c.kind == Kind::Label && !c.canGrow && p.text.contains(QLatin1Char('\n'))) {
        p.text.remove(QLatin1Char('\r'));
        p.multiLine = true;
      }
      if (c.canGrow) {
        p.text.remove(QLatin1Char('\r'));
        const int lines = static_cast<int>(p.text.count(QLatin1Char('\n'))) + 1;
        if (lines > 1) {
          const int extra = (lines - 1) * lineHeightOf(c.font);
          p.multiLine = true;
          p.box.setHeight(c.box.height() + extra);
          grown.push_back({c.box.top() + c.box.height(), extra});
        }
      }
      tops.push_back(c.box.top());
      band.items.push_back(std::move(p));
    }
    // What stands below a grown box moves down by its growth.
    int height = s.height;
    if (!grown.empty()) {
      int maxExtra = 0;
      for (const Grown& g : grown) maxExtra = std::max(maxExtra, g.extra);
      height = s.height + maxExtra;
      for (std::size_t i = 0; i < band.items.size(); ++i) {
        int shift = 0;
        for (const Grown& g : grown)
          if (tops[i] >= g.bottom) shift = std::max(shift, g.extra);
        band.items[i].box.translate(0, shift);
        height = std::max(height, band.items[i].box.top() + band.items[i].box.height());
      }
    }
    band.box = QRect(0, 0, r_.paper.width() - 2 * r_.margin, height);
    return band;
  }

  // The sum of a field over the records of the current group up to `row`.
  QString groupSum(const Records& records, const QString& field, int row) const {
    double sum = 0;
    bool any = false;
    for (int i = std::max(0, groupFirst_); i <= row && i < records.count(); ++i) {
      bool ok = false;
      const double v = records.value(i, field).trimmed().toDouble(&ok);
      if (!ok) continue;
      sum += v;
      any = true;
    }
    return any ? QString::number(sum, 'g', 17) : QString();
  }
  // The finite number a record's value holds as Records hold numbers.
  static std::optional<double> numberOf(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
  }
  static QString formatted(const QString& text, const QString& format) {
    if (format.isEmpty()) return text;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? reportNumber(v, format) : text;
  }

  // The header of the group that `row` opens, formatted by the report's event.
  Band headerBand(const Report& r, int row) const {
    if (!r.formatGroupHeader) return resolve(r.groupHeader, r.records, row);
    Section header = r.groupHeader;
    for (Control& c : header.controls)
      if (c.kind == Kind::Field) {
        c.kind = Kind::Label;
        c.text = row >= 0 ? r.records.value(row, c.text) : QString();
      }
    r.formatGroupHeader(header, row);
    return resolve(header, r.records, row);
  }

  // `continued`, when given, heads the next page again when `band` starts one.
  void put(Band band, const Band* continued = nullptr) {
    // A band taller than a whole page goes on over as many pages as it needs,
    // cut between its lines: each line of it prints whole on one page.
    while (true) {
      const int room = bodyHeight() - (pageHead_ ? pageHead_->box.height() : 0) - (continued ? continued->box.height() : 0);
      if (band.box.height() <= room || room <= 0) break;
      std::optional<Band> rest = cutBand(band, room);
      if (!rest) break;
      putWhole(std::move(band), continued);
      breakBefore_ = true;
      band = std::move(*rest);
    }
    putWhole(std::move(band), continued);
  }

  // Cuts `band` where its first line that does not end within `room` starts;
  // the part from there on, moved to the band's top, or none when the first
  // line itself is taller than the room.
  static std::optional<Band> cutBand(Band& band, int room) {
    std::vector<std::pair<int, int>> spans;  // each line's top and bottom, in the order of their tops
    std::vector<const Printed*> items;
    for (const Printed& p : band.items) items.push_back(&p);
    std::stable_sort(items.begin(), items.end(), [](const Printed* a, const Printed* b) { return a->box.top() < b->box.top(); });
    for (const Printed* p : items) {
      const int top = p->box.top(), bottom = p->box.top() + std::max(1, p->box.height());
      if (spans.empty() || top >= spans.back().second) spans.push_back({top, bottom});
      else spans.back().second = std::max(spans.back().second, bottom);
    }
    int cut = -1;
    for (const auto& [top, bottom] : spans)
      if (bottom > room) {
        cut = top;
        break;
      }
    if (cut <= 0) return std::nullopt;
    Band rest;
    rest.section = band.section;
    std::vector<Printed> kept;
    for (Printed& p : band.items) {
      if (p.box.top() >= cut) {
        p.box.translate(0, -cut);
        rest.items.push_back(std::move(p));
      } else {
        kept.push_back(std::move(p));
      }
    }
    band.items = std::move(kept);
    rest.box = QRect(band.box.left(), 0, band.box.width(), band.box.height() - cut);
    band.box.setHeight(cut);
    return rest;
  }

  void putWhole(Band band, const Band* continued) {
    const int height = band.box.height();
    if (doc_.pages.empty() || breakBefore_ || (!fits(height) && hasBody() && !keepWithLast_)) {
      newPage();
      if (pageHead_) placeAgain(doc_.pages.back(), *pageHead_);
      if (continued) placeAgain(doc_.pages.back(), *continued);
    }
    placeOn(doc_.pages.back(), std::move(band));
    keepWithLast_ = false;
  }

  void putFooter(const Section& s, const Records& records, int row) {
    if (!printsNothing(s)) put(resolve(s, records, row));
  }

  void putDetail(const Report& r, int row, bool repeatHeader, int groupRow) {
    if (!hasSlots(r.detail)) {
      if (printsNothing(r.detail)) return;
      if (repeatHeader && !printsNothing(r.groupHeader)) {
        const Band header = headerBand(r, groupRow);
        put(resolve(r.detail, r.records, row), &header);
      } else {
        put(resolve(r.detail, r.records, row));
      }
      return;
    }
    // The slots in the order of their tops; an empty slot takes no room.
    std::vector<const Control*> slotControls;
    for (const Control& c : r.detail.controls)
      if (c.kind == Kind::SubReport) slotControls.push_back(&c);
    std::stable_sort(slotControls.begin(), slotControls.end(),
                     [](const Control* a, const Control* b) { return a->box.top() < b->box.top(); });
    ReportObject* parent = owner;
    for (const Control* slot : slotControls) {
      if (!slot->object) continue;
      // The object stays alive while it prints, even if its slot lets go of it.
      std::shared_ptr<ReportObject> object = slot->object;
      owner = object.get();
      flowObject(*object, parent);
      owner = parent;
    }
    keepWithLast_ = false;
  }

  // A group header of `rows` records from `row`, kept as the report asks.
  void putHeader(const Report& r, int row, int rows) {
    const Section& header = r.groupHeader;
    if (printsNothing(header)) return;
    Band band = headerBand(r, row);
    const int height = band.box.height();
    switch (r.groupKeepTogether) {
      case KeepTogether::None: put(std::move(band)); return;
      case KeepTogether::All: {
        const int whole = height + std::max(0, rows) * std::max(0, r.detail.height) +
                          std::max(0, r.groupFooter.height);
        if (!doc_.pages.empty() && !fits(whole) && hasBody() && whole <= bodyHeight()) {
          newPage();
          if (pageHead_) placeAgain(doc_.pages.back(), *pageHead_);
        }
        break;
      }
      case KeepTogether::FirstDetail: break;
    }
    const int first = rows > 0 && !hasSlots(r.detail) ? r.detail.height : 0;
    if (doc_.pages.empty() || breakBefore_ || (!fits(height + first) && hasBody())) {
      newPage();
      if (pageHead_) placeAgain(doc_.pages.back(), *pageHead_);
    }
    placeOn(doc_.pages.back(), std::move(band));
    keepWithLast_ = rows > 0;
  }

  int footerTop() const { return r_.paper.height() - r_.margin - r_.pageFooter.height; }
  int bodyHeight() const { return footerTop() - r_.margin - r_.pageHeader.height; }
  bool fits(int height) const { return y_ + height <= footerTop(); }
  bool hasBody() const { return y_ > bodyTop_; }
  void newPage() {
    breakBefore_ = false;
    doc_.pages.emplace_back();
    y_ = r_.margin;
    if (!printsNothing(r_.pageHeader)) {
      Band header = resolve(r_.pageHeader, r_.records, -1);
      header.repeated = doc_.pages.size() > 1;
      placeOn(doc_.pages.back(), std::move(header));
    }
    bodyTop_ = y_;
  }
  // A heading that the page before already had.
  void placeAgain(Page& page, Band band) {
    band.repeated = true;
    placeOn(page, std::move(band));
  }
  // The band at the current place on the page; the place moves below it.
  void placeOn(Page& page, Band band) {
    const int height = band.box.height();
    band.box.translate(r_.margin, y_);
    for (Printed& p : band.items) p.box.translate(r_.margin, y_);
    page.bands.push_back(std::move(band));
    y_ += height;
  }

  const Report& r_;
  Document doc_;
  int y_ = 0;
  int bodyTop_ = 0;
  bool keepWithLast_ = false;  // the band placed last is a group header, kept with what follows
  bool breakBefore_ = false;   // the next band starts a page
  int groupFirst_ = 0;         // the first record of the group being paged
  std::optional<Band> pageHead_;  // what heads every further page of the report being paged
};

int lineHeightOf(const Font& font) { return qRound(font.size * kTwipsPerPoint * 1.25); }

Control& Section::label(const QString& n, QRect box, const QString& text, Font font, Align align) {
  return addControl(*this, Kind::Label, n, box, text, font, align);
}

Control& Section::field(const QString& n, QRect box, const QString& dataField, Font font, Align align) {
  return addControl(*this, Kind::Field, n, box, dataField, font, align);
}

Control& Section::checkBox(const QString& n, QRect box, const QString& caption, const QString& dataField,
                           bool checked, Font font) {
  Control& c = addControl(*this, Kind::CheckBox, n, box, dataField, font, Align::Left);
  c.caption = caption;
  c.checked = checked;
  return c;
}

Control& Section::frame(const QString& n, QRect box, const QString& caption, Font font) {
  return addControl(*this, Kind::Frame, n, box, caption, font, Align::Left);
}

Control& Section::rule(const QString& n, QPoint from, QPoint to) {
  return addControl(*this, Kind::Rule, n, QRect(from, QSize(to.x() - from.x(), to.y() - from.y())), {}, {},
                    Align::Left);
}

Control& Section::pageNumber(const QString& n, QRect box, Font font, Align align) {
  return addControl(*this, Kind::PageNumber, n, box, {}, font, align);
}

Control& Section::pageCount(const QString& n, QRect box, Font font, Align align) {
  return addControl(*this, Kind::PageCount, n, box, {}, font, align);
}

Control* Section::find(const QString& n) {
  for (Control& c : controls)
    if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

Records Records::fetch(QStringList fields, const std::function<bool(QStringList& row)>& fetch) {
  Records out(std::move(fields));
  for (QStringList row; fetch(row); row.clear()) out.add(row);
  return out;
}

Records Records::fromRecordset(db::Recordset& rs) {
  QStringList fields;
  for (int i = 0; i < rs.FieldCount(); ++i) fields << rs.Fields(i).Name();
  Records out(fields);
  if (rs.Eof() && rs.Bof()) return out;
  rs.MoveFirst();
  while (!rs.Eof()) {
    QStringList values;
    for (int i = 0; i < rs.FieldCount(); ++i) {
      const db::Value v = rs.Fields(i).Value();
      values << (v.isNull() ? QString() : v.toString());
    }
    out.add(std::move(values));
    rs.MoveNext();
  }
  return out;
}

void Records::add(QStringList values) {
  while (values.size() < fields_.size()) values << QString();
  rows_.push_back(std::move(values));
}

QString Records::value(int row, const QString& field) const {
  if (row < 0 || row >= count()) return {};
  const int i = fields_.indexOf(field);
  return i < 0 ? QString() : rows_[row].value(i);
}

Document layout(const Report& r) {
  Pager pager(r);
  pager.flow(r);
  return pager.finish();
}

Control& Section::subReport(const QString& n, QRect box) {
  return addControl(*this, Kind::SubReport, n, box, {}, {}, Align::Left);
}

namespace {

// The data fields of an unbound report: those of its Field and CheckBox
// controls, in the order the sections hold them, and its group key.
QStringList dataFieldsOf(const Report& r) {
  QStringList fields;
  for (const Section* s :
       {&r.pageHeader, &r.wholeHeader, &r.groupHeader, &r.detail, &r.groupFooter, &r.wholeFooter, &r.pageFooter})
    for (const Control& c : s->controls)
      if ((c.kind == Kind::Field || c.kind == Kind::CheckBox) && !c.text.isEmpty() && !fields.contains(c.text))
        fields << c.text;
  // The group's key fields are the report's too, shown or not.
  for (const QString& f : r.groupKey)
    if (!fields.contains(f)) fields << f;
  return fields;
}

}  // namespace

void ReportObject::start() {
  ReportStart();
  if (!design.records.fields().isEmpty()) return;
  Records records(dataFieldsOf(design));
  for (;;) {
    row_.clear();
    bool eof = true;
    FetchData(eof);
    if (eof) break;
    QStringList values;
    for (const QString& f : records.fields()) {
      const auto it = row_.find(f);
      values << (it == row_.end() ? QString() : it->second);
    }
    records.add(std::move(values));
  }
  row_.clear();
  design.records = std::move(records);
}

Document run(ReportObject& report) {
  report.parent_ = nullptr;
  report.start();
  Pager pager(report.design);
  pager.owner = &report;
  pager.flow(report.design);
  report.finish();
  return pager.finish();
}

}  // namespace report
