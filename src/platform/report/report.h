// report::Report: a printed report as the program's printouts describe one.
// It is sections (page header, group header and footer on a key field,
// detail, page footer) of labels, bound fields, check boxes and frames at
// twip positions, fed by records; layout() pages it into a Document, which
// the renderers (render.h) print, preview and write as PDF, text, HTML, RTF
// and spreadsheet files.
//
//   report::Report r;
//   r.pageHeader.height = 300;
//   r.pageHeader.label("Label9", {8730, 0, 450, 270}, "Page", {8.5});
//   r.pageHeader.pageNumber("Field1", {9180, 0, 360, 270}, {8.5}, report::Align::Center);
//   r.detail.height = 270;
//   r.detail.field("txtName", {0, 0, 2880, 270}, "ParmName_0", {8.5});
//   r.records = report::Records({"ParmName_0"});
//   r.records.add({"Tag"});
//   report::Document pages = report::layout(r);
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <optional>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace db { class Recordset; }

namespace report {

class ReportObject;

// Twips: 1440 to the inch, 20 to the point.
constexpr int kTwipsPerInch = 1440;
constexpr int kTwipsPerPoint = 20;

enum class Align { Left, Center, Right };

// What a control of a section shows.
enum class Kind {
  Label,       // its own text
  Field,       // the value of a record's field
  CheckBox,    // a box, ticked by a record's field (or its own value), with a caption
  Frame,       // a bordered box, with a caption on its top edge when it has one
  PageNumber,  // the number of the page it is printed on
  PageCount,   // the number of pages of the report
  SubReport,   // a slot for another report, printed where it stands (ReportObject)
  Rule,        // a straight line from its box's top-left corner to its bottom-right one
};

struct Font {
  double size = 10;  // points
  bool bold = false;
  QString family = QStringLiteral("Arial");
};

struct Control {
  Kind kind = Kind::Label;
  QString name;
  QRect box;      // twips from the section's top-left corner
  QString text;   // a label's or frame's caption; a field's data field
  QString caption;  // a check box's caption
  bool checked = false;  // a check box without a data field
  Font font;
  Align align = Align::Left;
  bool border = false;  // a bordered box (frames always have one)
  bool middle = false;  // its text stands in the middle of the box's height, not at its top
  // Its box grows downwards to hold every line of its text (lines parted by
  // line breaks), and its section with it; what stands below it moves down.
  bool canGrow = false;
  // A hidden control prints nothing and takes no room of its own.
  bool visible = true;
  // A field's number format ("0.00", formatNumber's patterns): a value that
  // is a number (written as Records hold numbers, with a point) prints in it;
  // any other text prints as it stands.
  QString format;
  // A field that prints the sum of its data field over the records of its
  // group (the group it heads or ends; the whole report without groups),
  // in its number format; a record without a number there adds nothing, and
  // a group without any prints an empty field.
  bool sumOverGroup = false;
  // A sub-report slot's report: it prints in the slot, which grows to its
  // content; a slot without one shrinks to nothing.
  std::shared_ptr<ReportObject> object;
};

// The height of one more line of text in that font.
int lineHeightOf(const Font& font);

struct Section {
  QString name;
  int height = 0;  // twips
  std::vector<Control> controls;

  Control& label(const QString& name, QRect box, const QString& text, Font font = {}, Align align = Align::Left);
  Control& field(const QString& name, QRect box, const QString& dataField, Font font = {},
                 Align align = Align::Left);
  // `dataField` empty: the box shows `checked`.
  Control& checkBox(const QString& name, QRect box, const QString& caption, const QString& dataField,
                    bool checked = false, Font font = {});
  Control& frame(const QString& name, QRect box, const QString& caption = {}, Font font = {});
  // A rule from `from` to `to` (to the right of and below `from`).
  Control& rule(const QString& name, QPoint from, QPoint to);
  Control& pageNumber(const QString& name, QRect box, Font font = {}, Align align = Align::Left);
  Control& pageCount(const QString& name, QRect box, Font font = {}, Align align = Align::Left);
  // A sub-report slot, empty until a report is placed in it (Control::object).
  // A section that holds slots prints them one after the other, in the order
  // of their tops, each as tall as what it prints; its other controls and
  // its own height are not printed.
  Control& subReport(const QString& name, QRect box);
  // The control of that name, or null.
  Control* find(const QString& name);
};

// The rows a report prints, as texts by field name (a Null prints as nothing).
class Records {
 public:
  Records() = default;
  explicit Records(QStringList fields) : fields_(std::move(fields)) {}
  // Every row of the recordset from its first, with its fields' names.
  static Records fromRecordset(db::Recordset& rs);
  // An unbound report's rows: `fetch` is asked for one row after another
  // (its values in the order of the fields) until it says there is no more.
  static Records fetch(QStringList fields, const std::function<bool(QStringList& row)>& fetch);

  const QStringList& fields() const { return fields_; }
  int count() const { return static_cast<int>(rows_.size()); }
  // A row's values in the order of the fields (missing ones are empty).
  void add(QStringList values);
  // The value of `field` in row `row`; empty for a field the records lack.
  QString value(int row, const QString& field) const;

 private:
  QStringList fields_;
  std::vector<QStringList> rows_;
};

// How a group header is kept with what follows it on a page.
enum class KeepTogether {
  None = 0,         // the header may end a page on its own
  FirstDetail = 1,  // the header goes on a new page unless its first detail fits under it
  All = 2,          // the whole group goes on a new page when it does not fit where it stands (and fits a page)
};

struct Report {
  QString title;
  QSize paper{12240, 15840};  // US Letter
  int margin = 720;           // on all four sides
  Section pageHeader{QStringLiteral("PageHeader")};
  Section groupHeader{QStringLiteral("GroupHeader")};
  Section detail{QStringLiteral("Detail")};
  Section groupFooter{QStringLiteral("GroupFooter")};
  Section pageFooter{QStringLiteral("PageFooter")};
  // Fields whose values together make a group's key: a new group (its footer,
  // then a new header) starts wherever one of them changes. Empty: no groups.
  QStringList groupKey;
  // A group that runs on to the next page is headed there again.
  bool repeatGroupHeader = false;
  // Without a group key: one group over every record, its header printed
  // once above them (also when there are none) and its footer once below.
  bool singleGroup = false;
  KeepTogether groupKeepTogether = KeepTogether::FirstDetail;
  // A group over the whole report, around the keyed groups: its header
  // printed once above the first record (also when there are none), its
  // footer once below the last.
  Section wholeHeader{QStringLiteral("WholeHeader")};
  Section wholeFooter{QStringLiteral("WholeFooter")};
  // The whole header heads again every page the report runs on to, and is
  // kept on one page with what follows it.
  bool repeatWholeHeader = false;
  // Called as each group header is laid out, with a copy of the header whose
  // fields already hold the values of the group's first record (as labels)
  // and that record's index: what it changes prints in that group's header.
  std::function<void(Section& header, int row)> formatGroupHeader;
  Records records;
  // A field that, where a record's value of it reads true, starts a new page
  // before that record. Empty: records follow on.
  QString newPageBefore;
};

// One control as printed: its box in twips from the paper's top-left corner,
// its text resolved (field values, page numbers).
struct Printed {
  Kind kind = Kind::Label;
  QString name;
  QRect box;
  QString text;
  bool checked = false;
  Font font;
  Align align = Align::Left;
  bool border = false;
  bool middle = false;
  // The lines of its text (parted by line feeds), one under the other, each
  // lineHeightOf(font) below the one above.
  bool multiLine = false;
  // A field whose value is a number: the number and the report's format of
  // it, so that a spreadsheet keeps it a number (none: the text is all).
  std::optional<double> number;
  QString format;
};

// One section as printed on a page: a line of the text and spreadsheet files.
struct Band {
  QString section;
  QRect box;  // twips from the paper's top-left corner
  std::vector<Printed> items;
  // A heading or footing printed again on a later page (the page header and
  // footer, a header a group or table takes on to the next page): a
  // spreadsheet, which has no pages, keeps it once.
  bool repeated = false;
};

struct Page {
  std::vector<Band> bands;
};

struct Document {
  QString title;
  QSize paper{12240, 15840};
  int margin = 720;
  std::vector<Page> pages;
  int pageCount() const { return static_cast<int>(pages.size()); }
};

// Pages the report: the page header at the top of every page and the page
// footer at its foot; detail bands follow on until the next one would reach
// the footer. A group header is kept with its first detail (and heads the
// next page again when its group runs on to it, if the report asks); a section taller
// than a page is given a page of its own. A report without records is one
// page of its header and footer.
Document layout(const Report& report);

// A report with its events, as a report designer has them: printed alone
// (run) or in a sub-report slot of another report, whose printing starts it
// when the slot's turn comes. A report whose records name no fields is
// unbound: its fields are the data fields of its Field controls, and its
// rows come from FetchData.
class ReportObject {
 public:
  virtual ~ReportObject() = default;

  Report design;

  // The report whose slot holds this one while it prints; null otherwise.
  ReportObject* parentReport() const { return parent_; }

  // Starts the report, fetches its rows, pages it with the reports of its
  // slots, and ends it.
  friend Document run(ReportObject& report);

 protected:
  // Before the first row: the place to fill the design and the slots.
  virtual void ReportStart() {}
  // An unbound report's next row: called with eof true; a handler that
  // delivers a row sets its fields (setField) and clears eof. Called until
  // a call leaves eof true.
  virtual void FetchData(bool& eof) { (void)eof; }
  // After the last page of this report is built.
  virtual void ReportEnd() {}
  // A field of the row FetchData delivers.
  void setField(const QString& field, const QString& text) { row_[field] = text; }

 private:
  friend class Pager;
  void start();
  void finish() { ReportEnd(); }

  ReportObject* parent_ = nullptr;
  std::map<QString, QString> row_;
};

Document run(ReportObject& report);

}  // namespace report
