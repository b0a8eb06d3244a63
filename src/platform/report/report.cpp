#include "report/report.h"

#include "db/recordset.h"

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

bool isTicked(const QString& value) {
  const QString v = value.trimmed();
  return !v.isEmpty() && v != QLatin1String("0") && v.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
}

class Pager {
 public:
  explicit Pager(const Report& r) : r_(r) {
    doc_.title = r.title;
    doc_.paper = r.paper;
    doc_.margin = r.margin;
  }

  // `continued`, when given, is the header of the group `s` belongs to,
  // headed by `groupRow`: it heads the next page again when `s` starts one.
  void put(const Section& s, int row, const Section* continued = nullptr, int groupRow = -1) {
    if (s.height <= 0 && s.controls.empty()) return;
    if (doc_.pages.empty() || breakBefore_ || (!fits(s.height) && hasBody() && !keepWithLast_)) {
      newPage();
      if (continued) place(*continued, groupRow);
    }
    place(s, row);
    keepWithLast_ = false;
  }
  // A group header goes on a new page unless its first detail fits under it.
  void putKeptWithNext(const Section& s, const Section& next, int row) {
    if (doc_.pages.empty() || breakBefore_ || (!fits(s.height + next.height) && hasBody())) newPage();
    place(s, row);
    keepWithLast_ = true;
  }
  // What is put next starts a new page.
  void breakPage() { breakBefore_ = true; }
  Document finish() {
    if (doc_.pages.empty()) newPage();
    const int count = doc_.pageCount();
    for (int i = 0; i < count; ++i) {
      Page& p = doc_.pages[i];
      y_ = footerTop();
      placeOn(p, r_.pageFooter, -1);
      for (Band& b : p.bands)
        for (Printed& item : b.items) {
          if (item.kind == Kind::PageNumber) item.text = QString::number(i + 1);
          if (item.kind == Kind::PageCount) item.text = QString::number(count);
        }
    }
    return std::move(doc_);
  }

 private:
  int footerTop() const { return r_.paper.height() - r_.margin - r_.pageFooter.height; }
  bool fits(int height) const { return y_ + height <= footerTop(); }
  bool hasBody() const { return y_ > bodyTop_; }
  void newPage() {
    breakBefore_ = false;
    doc_.pages.emplace_back();
    y_ = r_.margin;
    placeOn(doc_.pages.back(), r_.pageHeader, -1);
    bodyTop_ = y_;
  }
  void place(const Section& s, int row) { placeOn(doc_.pages.back(), s, row); }
  void placeOn(Page& page, const Section& s, int row) {
    if (s.height <= 0 && s.controls.empty()) return;
    Band band;
    band.section = s.name;
    band.box = QRect(r_.margin, y_, r_.paper.width() - 2 * r_.margin, s.height);
    for (const Control& c : s.controls) {
      Printed p;
      p.kind = c.kind;
      p.name = c.name;
      p.box = c.box.translated(r_.margin, y_);
      p.font = c.font;
      p.align = c.align;
      p.border = c.border;
      p.middle = c.middle;
      switch (c.kind) {
        case Kind::Label:
        case Kind::Frame: p.text = c.text; break;
        case Kind::Field: p.text = row >= 0 ? r_.records.value(row, c.text) : QString(); break;
        case Kind::CheckBox:
          p.text = c.caption;
          p.checked = c.text.isEmpty() ? c.checked : (row >= 0 && isTicked(r_.records.value(row, c.text)));
          break;
        case Kind::PageNumber:
        case Kind::PageCount: break;
      }
      band.items.push_back(std::move(p));
    }
    page.bands.push_back(std::move(band));
    y_ += s.height;
  }

  const Report& r_;
  Document doc_;
  int y_ = 0;
  int bodyTop_ = 0;
  bool keepWithLast_ = false;  // the band placed last is a group header, kept with what follows
  bool breakBefore_ = false;   // the next band starts a page
};

QStringList keyOf(const Report& r, int row) {
  QStringList key;
  for (const QString& f : r.groupKey) key << r.records.value(row, f);
  return key;
}

}  // namespace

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
  const bool grouped = !r.groupKey.isEmpty();
  QStringList current;
  int groupRow = -1;
  for (int row = 0; row < r.records.count(); ++row) {
    if (row > 0 && !r.newPageBefore.isEmpty() && isTicked(r.records.value(row, r.newPageBefore))) pager.breakPage();
    if (grouped) {
      const QStringList key = keyOf(r, row);
      if (row == 0 || key != current) {
        if (row > 0) pager.put(r.groupFooter, row - 1);
        pager.putKeptWithNext(r.groupHeader, r.detail, row);
        current = key;
        groupRow = row;
      }
    }
    pager.put(r.detail, row, grouped && r.repeatGroupHeader ? &r.groupHeader : nullptr, groupRow);
  }
  if (grouped && r.records.count() > 0) pager.put(r.groupFooter, r.records.count() - 1);
  return pager.finish();
}

}  // namespace report
