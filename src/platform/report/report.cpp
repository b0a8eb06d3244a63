#include "report/report.h"

#include "db/recordset.h"

#include <algorithm>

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

QStringList keyOf(const Report& r, int row) {
  QStringList key;
  for (const QString& f : r.groupKey) key << r.records.value(row, f);
  return key;
}

}  // namespace

// Pages a report and the reports of its slotControls: the page header and footer
// are the top report's; a report in a slot prints its group and detail
// sections in the flow of the page, with its own records.
class Pager {
 public:
  explicit Pager(const Report& r) : r_(r) {
    doc_.title = r.title;
    doc_.paper = r.paper;
    doc_.margin = r.margin;
  }

  // The body of a report: its groups, details and the reports of its slotControls.
  void flow(const Report& r) {
    const bool grouped = !r.groupKey.isEmpty();
    const int n = r.records.count();
    if (r.singleGroup && !grouped) {
      putHeader(r, 0, n);
      for (int row = 0; row < n; ++row) putDetail(r, row, r.repeatGroupHeader ? &r.groupHeader : nullptr, 0);
      put(r.groupFooter, r.records, n - 1);
      return;
    }
    QStringList current;
    int groupRow = -1;
    for (int row = 0; row < n; ++row) {
      if (row > 0 && !r.newPageBefore.isEmpty() && isTicked(r.records.value(row, r.newPageBefore))) breakBefore_ = true;
      if (grouped) {
        const QStringList key = keyOf(r, row);
        if (row == 0 || key != current) {
          if (row > 0) put(r.groupFooter, r.records, row - 1);
          int rows = 1;
          while (row + rows < n && keyOf(r, row + rows) == key) ++rows;
          putHeader(r, row, rows);
          current = key;
          groupRow = row;
        }
      }
      putDetail(r, row, grouped && r.repeatGroupHeader ? &r.groupHeader : nullptr, groupRow);
    }
    if (grouped && n > 0) put(r.groupFooter, r.records, n - 1);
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
      placeOn(p, r_.pageFooter, r_.records, -1);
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

  // `continued`, when given, is the header of the group `s` belongs to,
  // headed by `groupRow`: it heads the next page again when `s` starts one.
  void put(const Section& s, const Records& records, int row, const Section* continued = nullptr,
           int groupRow = -1) {
    if (printsNothing(s)) return;
    if (doc_.pages.empty() || breakBefore_ || (!fits(s.height) && hasBody() && !keepWithLast_)) {
      newPage();
      if (continued) place(*continued, records, groupRow);
    }
    place(s, records, row);
    keepWithLast_ = false;
  }

  void putDetail(const Report& r, int row, const Section* continued, int groupRow) {
    if (!hasSlots(r.detail)) {
      put(r.detail, r.records, row, continued, groupRow);
      return;
    }
    // The slotControls in the order of their tops; an empty slot takes no room.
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
    switch (r.groupKeepTogether) {
      case KeepTogether::None: put(header, r.records, row); return;
      case KeepTogether::All: {
        const int whole = header.height + std::max(0, rows) * std::max(0, r.detail.height) +
                          std::max(0, r.groupFooter.height);
        if (!doc_.pages.empty() && !fits(whole) && hasBody() && whole <= bodyHeight()) newPage();
        break;
      }
      case KeepTogether::FirstDetail: break;
    }
    const int first = rows > 0 && !hasSlots(r.detail) ? r.detail.height : 0;
    if (doc_.pages.empty() || breakBefore_ || (!fits(header.height + first) && hasBody())) newPage();
    place(header, r.records, row);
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
    placeOn(doc_.pages.back(), r_.pageHeader, r_.records, -1);
    bodyTop_ = y_;
  }
  void place(const Section& s, const Records& records, int row) { placeOn(doc_.pages.back(), s, records, row); }
  void placeOn(Page& page, const Section& s, const Records& records, int row) {
    if (printsNothing(s)) return;
    Band band;
    band.section = s.name;
    band.box = QRect(r_.margin, y_, r_.paper.width() - 2 * r_.margin, s.height);
    for (const Control& c : s.controls) {
      if (c.kind == Kind::SubReport) continue;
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
        case Kind::Field: p.text = row >= 0 ? records.value(row, c.text) : QString(); break;
        case Kind::CheckBox:
          p.text = c.caption;
          p.checked = c.text.isEmpty() ? c.checked : (row >= 0 && isTicked(records.value(row, c.text)));
          break;
        case Kind::PageNumber:
        case Kind::PageCount:
        case Kind::SubReport: break;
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
  pager.flow(r);
  return pager.finish();
}

Control& Section::subReport(const QString& n, QRect box) {
  return addControl(*this, Kind::SubReport, n, box, {}, {}, Align::Left);
}

namespace {

// The data fields of an unbound report: those of its Field and CheckBox
// controls, in the order the sections hold them.
QStringList dataFieldsOf(const Report& r) {
  QStringList fields;
  for (const Section* s : {&r.pageHeader, &r.groupHeader, &r.detail, &r.groupFooter, &r.pageFooter})
    for (const Control& c : s->controls)
      if ((c.kind == Kind::Field || c.kind == Kind::CheckBox) && !c.text.isEmpty() && !fields.contains(c.text))
        fields << c.text;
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
