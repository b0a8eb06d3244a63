// The export tools and the preview: the fixture report exported through
// each tool with the save dialog scripted, the spreadsheet read back with
// its cell types, and the preview's tools, page box and clicks.
#include <gtest/gtest.h>

#include "report/print_helper.h"
#include "report/render.h"
#include "report/report_preview.h"
#include "report_fixture.h"
#include "ui/interaction.h"
#include "ui_test_support.h"

#include "runtime/ansi.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <cctype>
#include <csignal>
#include <sys/resource.h>
#include <map>

#include <zlib.h>

namespace {

using reporttest::fixtureReport;
using reporttest::readFile;

// Rich text as a word processor reads it: groups, control words and
// symbols, bytes in the document's code page, Unicode characters with their
// fallback character skipped, the tables in the header not being text.
// The result is the pages, each its paragraphs.
struct RtfRead {
  std::vector<QStringList> pages{1};
  bool balanced = true;
  QString codePage;
};

RtfRead readRtf(const QByteArray& rtf) {
  RtfRead d;
  QString para;
  std::vector<bool> hidden{false};
  auto text = [&](const QString& t) {
    if (!hidden.back()) para += t;
  };
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '{') {
      hidden.push_back(hidden.back());
    } else if (c == '}') {
      if (hidden.size() == 1) d.balanced = false;
      else hidden.pop_back();
    } else if (c == '\r' || c == '\n') {
      continue;
    } else if (c != '\\') {
      text(QString(QLatin1Char(c)));
    } else if (i + 1 < rtf.size() && (rtf[i + 1] == '\\' || rtf[i + 1] == '{' || rtf[i + 1] == '}')) {
      text(QString(QLatin1Char(rtf[++i])));
    } else if (i + 3 < rtf.size() && rtf[i + 1] == '\'') {
      text(rt::fromAnsi(QByteArray(1, char(rtf.mid(i + 2, 2).toInt(nullptr, 16)))));
      i += 3;
    } else if (i + 1 < rtf.size() && rtf[i + 1] == '*') {
      hidden.back() = true;
      ++i;
    } else {
      qsizetype j = i + 1;
      while (j < rtf.size() && std::isalpha(uchar(rtf[j]))) ++j;
      const QByteArray word = rtf.mid(i + 1, j - i - 1);
      qsizetype k = j;
      if (k < rtf.size() && rtf[k] == '-') ++k;
      while (k < rtf.size() && std::isdigit(uchar(rtf[k]))) ++k;
      const int value = rtf.mid(j, k - j).toInt();
      if (k < rtf.size() && rtf[k] == ' ') ++k;
      i = k - 1;
      if (word == "par") {
        if (!hidden.back()) d.pages.back() << para;
        para.clear();
      } else if (word == "page") {
        d.pages.emplace_back();
      } else if (word == "tab") {
        text(QStringLiteral("\t"));
      } else if (word == "u") {
        text(QString(QChar(ushort(value < 0 ? value + 65536 : value))));
        ++i;  // the character shown by readers without Unicode
      } else if (word == "ansicpg") {
        d.codePage = QString::number(value);
      } else if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info") {
        hidden.back() = true;
      }
    }
  }
  if (hidden.size() != 1) d.balanced = false;
  return d;
}

// An HTML file as a browser's parser reads it, in the form of well-formed
// XML, or an empty text when there is no parser on the machine.
QString parsedHtml(const QString& path, QString* complaints) {
  const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  if (xmllint.isEmpty()) return {};
  QProcess p;
  p.start(xmllint, {QStringLiteral("--html"), QStringLiteral("--xmlout"), QStringLiteral("--noent"), path});
  if (!p.waitForFinished(30000)) return {};
  *complaints = QString::fromUtf8(p.readAllStandardError());
  return QString::fromUtf8(p.readAllStandardOutput());
}

struct HtmlText {
  QString text;
  double left = 0, top = 0;
};

// The texts of each page box, with where they stand.
std::vector<std::vector<HtmlText>> htmlPages(const QString& xml) {
  std::vector<std::vector<HtmlText>> pages;
  static const QRegularExpression at(QStringLiteral("left:([0-9.]+)pt;top:([0-9.]+)pt"));
  QXmlStreamReader r(xml);
  while (!r.atEnd()) {
    r.readNext();
    if (!r.isStartElement() || r.name() != QLatin1String("div")) continue;
    if (r.attributes().value(QStringLiteral("class")) == QLatin1String("page")) {
      pages.emplace_back();
      continue;
    }
    if (pages.empty()) continue;
    const auto m = at.match(r.attributes().value(QStringLiteral("style")).toString());
    HtmlText t;
    if (m.hasMatch()) {
      t.left = m.captured(1).toDouble();
      t.top = m.captured(2).toDouble();
    }
    t.text = r.readElementText(QXmlStreamReader::IncludeChildElements);
    pages.back().push_back(t);
  }
  return pages;
}

// The members of a zip file (an .xlsx) by name, read through its central
// directory and inflated: what a spreadsheet program reads of the file.
std::map<QString, QByteArray> zipMembers(const QByteArray& zip) {
  std::map<QString, QByteArray> out;
  const auto u16 = [&zip](qsizetype at) {
    return static_cast<quint32>(static_cast<quint8>(zip[at])) | static_cast<quint32>(static_cast<quint8>(zip[at + 1])) << 8;
  };
  const auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
  qsizetype end = zip.size() - 22;
  while (end >= 0 && u32(end) != 0x06054b50) --end;
  if (end < 0) return out;
  const quint32 count = u16(end + 10);
  qsizetype at = u32(end + 16);
  for (quint32 i = 0; i < count && at + 46 <= zip.size() && u32(at) == 0x02014b50; ++i) {
    const quint32 method = u16(at + 10), packed = u32(at + 20), size = u32(at + 24);
    const quint32 nameLength = u16(at + 28), extra = u16(at + 30), comment = u16(at + 32);
    const qsizetype local = u32(at + 42);
    const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
    const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
    QByteArray bytes = zip.mid(data, packed);
    if (method == 8) {
      QByteArray inflated(static_cast<qsizetype>(size), '\0');
      z_stream z{};
      inflateInit2(&z, -MAX_WBITS);
      z.next_in = reinterpret_cast<Bytef*>(bytes.data());
      z.avail_in = static_cast<uInt>(bytes.size());
      z.next_out = reinterpret_cast<Bytef*>(inflated.data());
      z.avail_out = static_cast<uInt>(inflated.size());
      inflate(&z, Z_FINISH);
      inflateEnd(&z);
      bytes = inflated;
    }
    out[name] = bytes;
    at += 46 + nameLength + extra + comment;
  }
  return out;
}

// One cell of the sheet as read back: its type ("n" number, "s" text), its
// value (a text's own text) and its number format ("General" for none).
struct SheetCell {
  QString type, value, format;
};

// The cells of the first sheet of an .xlsx by reference ("B3").
std::map<QString, SheetCell> sheetCells(const QString& path) {
  const std::map<QString, QByteArray> zip = zipMembers(readFile(path));
  const auto member = [&zip](const char* name) {
    const auto it = zip.find(QString::fromLatin1(name));
    return it == zip.end() ? QByteArray() : it->second;
  };
  QStringList strings;
  for (QXmlStreamReader x(member("xl/sharedStrings.xml")); !x.atEnd();)
    if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("t")) strings << x.readElementText();
  std::map<int, QString> codes{{0, QStringLiteral("General")}, {14, QStringLiteral("m/d/yyyy")}};
  std::vector<QString> styles;
  bool inCellStyles = false;
  for (QXmlStreamReader x(member("xl/styles.xml")); !x.atEnd();) {
    const auto t = x.readNext();
    if (t == QXmlStreamReader::StartElement && x.name() == QLatin1String("numFmt"))
      codes[x.attributes().value(QLatin1String("numFmtId")).toInt()] = x.attributes().value(QLatin1String("formatCode")).toString();
    if (t == QXmlStreamReader::StartElement && x.name() == QLatin1String("cellXfs")) inCellStyles = true;
    if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("cellXfs")) inCellStyles = false;
    if (t == QXmlStreamReader::StartElement && inCellStyles && x.name() == QLatin1String("xf"))
      styles.push_back(codes[x.attributes().value(QLatin1String("numFmtId")).toInt()]);
  }
  std::map<QString, SheetCell> cells;
  QXmlStreamReader x(member("xl/worksheets/sheet1.xml"));
  while (!x.atEnd()) {
    if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("c")) continue;
    const QString ref = x.attributes().value(QLatin1String("r")).toString();
    SheetCell cell;
    cell.type = x.attributes().hasAttribute(QLatin1String("t")) ? x.attributes().value(QLatin1String("t")).toString()
                                                                 : QStringLiteral("n");
    const int style = x.attributes().value(QLatin1String("s")).toInt();
    cell.format = style >= 0 && style < static_cast<int>(styles.size()) ? styles[static_cast<std::size_t>(style)]
                                                                        : QStringLiteral("General");
    while (!(x.isEndElement() && x.name() == QLatin1String("c")) && !x.atEnd())
      if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("v")) cell.value = x.readElementText();
    if (cell.type == QLatin1String("s")) cell.value = strings.value(cell.value.toInt());
    cells[ref] = cell;
  }
  return cells;
}

class ReportExport : public ::testing::Test {
 protected:
  void SetUp() override { ui_ = ui::installScriptedInteraction(); }
  void TearDown() override { ui::installScriptedInteraction(); }
  QStringList filesIn() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

  std::shared_ptr<ui::ScriptedInteraction> ui_;
  QTemporaryDir dir_;
  report::Document doc_ = report::layout(fixtureReport());
};

TEST_F(ReportExport, EachToolAsksWithItsFilterWritesTheFileAndSaysSo) {
  const struct {
    const char* caption;
    const char* filter;
    const char* ext;
    const char* file;
    QByteArray start;
  } cases[] = {
      {"PDF", "Portable Document Format (*.pdf)", "pdf", "r.pdf", "%PDF-"},
      {"Excel", "Excel Format (*.xlsx)", "xlsx", "r.xlsx", "PK"},
      {"RTF", "Rich Text Format (*.rtf)", "rtf", "r.rtf", "{\\rtf1"},
      {"TXT", "Text File Format (*.txt)", "txt", "r.txt", "Configuration: A3G1"},
      {"HTML", "Hyper Text Markup Language Format (*.htm)", "htm", "r.htm", "<!DOCTYPE html>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ui_->fileDialogs.clear();
    ui_->clear();
    const QString path = dir_.filePath(QString::fromLatin1(c.file));
    ui_->queueFileName(path);
    report::PrintHelper::ExportReportFormat(QString::fromLatin1(c.caption), doc_);
    ASSERT_EQ(ui_->fileDialogs.size(), 1u);
    EXPECT_EQ(ui_->fileDialogs[0].title, QStringLiteral("Save As"));
    EXPECT_EQ(ui_->fileDialogs[0].filter, QString::fromLatin1(c.filter));
    EXPECT_EQ(ui_->fileDialogs[0].defaultExt, QString::fromLatin1(c.ext));
    EXPECT_EQ(ui_->fileDialogs[0].defaultName, QString());
    EXPECT_EQ(ui_->texts(), QStringList{QStringLiteral("Export Complete.")});
    EXPECT_EQ(ui_->messages[0].icon, ui::Icon::None);
    EXPECT_TRUE(readFile(path).startsWith(c.start));
  }
  // Nothing but the five files: every temporary was renamed into place.
  EXPECT_EQ(filesIn().size(), 5);
  // The next dialog opens where the last file was saved.
  ui_->fileDialogs.clear();
  report::PrintHelper::ExportReportFormat(QStringLiteral("PDF"), doc_);
  ASSERT_EQ(ui_->fileDialogs.size(), 1u);
  EXPECT_EQ(QDir(ui_->fileDialogs[0].folder).canonicalPath(), QDir(dir_.path()).canonicalPath());
}

// The spreadsheet keeps numbers as numbers in the report's format, dates as
// dates and texts as texts, and has its headings once, not once a page.
TEST_F(ReportExport, TheSpreadsheetHoldsNumbersAndDatesAsSuchAndItsHeadingsOnce) {
  report::Report r;
  r.paper = QSize(12240, 2400);  // room for a few rows a page
  r.pageHeader.height = 300;
  r.pageHeader.label(QStringLiteral("h0"), {0, 0, 1800, 270}, QStringLiteral("Time"));
  r.pageHeader.label(QStringLiteral("h1"), {1800, 0, 1800, 270}, QStringLiteral("Flow"));
  r.pageHeader.label(QStringLiteral("h2"), {3600, 0, 1800, 270}, QStringLiteral("Tag"));
  r.pageHeader.label(QStringLiteral("h3"), {5400, 0, 1800, 270}, QStringLiteral("Deviation"));
  r.pageFooter.height = 270;
  r.pageFooter.pageNumber(QStringLiteral("page"), {0, 0, 900, 270});
  r.detail.height = 270;
  r.detail.field(QStringLiteral("t"), {0, 0, 1800, 270}, QStringLiteral("TimeStamp"));
  r.detail.field(QStringLiteral("v"), {1800, 0, 1800, 270}, QStringLiteral("Flow")).format = QStringLiteral("0.000");
  r.detail.field(QStringLiteral("g"), {3600, 0, 1800, 270}, QStringLiteral("Tag"));
  r.detail.field(QStringLiteral("d"), {5400, 0, 1800, 270}, QStringLiteral("Deviation"));
  r.records = report::Records({QStringLiteral("TimeStamp"), QStringLiteral("Flow"), QStringLiteral("Tag"),
                               QStringLiteral("Deviation")});
  for (int i = 0; i < 12; ++i)
    r.records.add({QStringLiteral("01/%1/2026 13:00").arg(i + 1, 2, 10, QLatin1Char('0')), QString::number(1234.5 + i),
                   QStringLiteral("0012"), QStringLiteral("-2.4000 %")});
  r.records.add({QString(), QStringLiteral("#RANGE#"), QStringLiteral("FT-101"), QStringLiteral("12.000")});
  const report::Document doc = report::layout(r);
  ASSERT_GT(doc.pageCount(), 2);
  const QString path = dir_.filePath(QStringLiteral("r.xlsx"));
  report::writeXlsx(doc, path);
  const std::map<QString, SheetCell> cells = sheetCells(path);
  ASSERT_FALSE(cells.empty());
  struct Case {
    const char* ref;
    SheetCell cell;
  };
  const std::vector<Case> cases = {
      {"A1", {"s", "Time", "General"}},
      {"B1", {"s", "Flow", "General"}},
      // The first row under the headings; the headings do not come again.
      {"A2", {"n", "46023.541666666664", "mm/dd/yyyy hh:mm"}},
      {"B2", {"n", "1234.5", "0.000"}},
      {"C2", {"s", "0012", "General"}},
      {"D2", {"n", "-2.4", "0.0000\" %\""}},
      {"A13", {"n", "46034.541666666664", "mm/dd/yyyy hh:mm"}},
      {"B13", {"n", "1245.5", "0.000"}},
      {"B14", {"s", "#RANGE#", "General"}},
      {"C14", {"s", "FT-101", "General"}},
      {"D14", {"n", "12", "0.000"}},
      // The last page's footer, once.
      {"A15", {"s", QString::number(doc.pageCount()), "General"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ref);
    const auto it = cells.find(QString::fromLatin1(c.ref));
    ASSERT_NE(it, cells.end());
    EXPECT_EQ(it->second.type, c.cell.type);
    EXPECT_EQ(it->second.format, c.cell.format);
    if (c.cell.type == QLatin1String("n")) EXPECT_NEAR(it->second.value.toDouble(), c.cell.value.toDouble(), 1e-6);
    else EXPECT_EQ(it->second.value, c.cell.value);
  }
  int headings = 0;
  for (const auto& [ref, cell] : cells)
    if (cell.value == QLatin1String("Time")) ++headings;
  EXPECT_EQ(headings, 1);
  EXPECT_EQ(cells.count(QStringLiteral("A16")), 0u);
}

// A totals row prints fewer texts than the rows above it (the "Total" under
// the time stamps, no total under a tag): each total stays in the column of
// the values it sums, a second totals line too.
TEST_F(ReportExport, TheSpreadsheetsTotalsStandUnderTheirColumns) {
  report::Report r;
  r.detail.height = 270;
  r.detail.field(QStringLiteral("t"), {0, 0, 1440, 270}, QStringLiteral("TimeStamp"));
  r.detail.field(QStringLiteral("v"), {1350, 0, 990, 270}, QStringLiteral("Flow"), {}, report::Align::Right);
  r.detail.field(QStringLiteral("g"), {2430, 0, 1080, 270}, QStringLiteral("Tag"));
  r.detail.field(QStringLiteral("e"), {3600, 0, 1080, 270}, QStringLiteral("Energy"), {}, report::Align::Right);
  r.singleGroup = true;
  r.groupFooter.height = 700;
  r.groupFooter.rule(QStringLiteral("line"), {0, 90}, {4680, 90});
  r.groupFooter.label(QStringLiteral("total"), {180, 180, 900, 270}, QStringLiteral("Total"));
  report::Control& flow = r.groupFooter.field(QStringLiteral("tv"), {1260, 180, 1080, 270}, QStringLiteral("Flow"), {},
                                              report::Align::Right);
  flow.sumOverGroup = true;
  report::Control& energy = r.groupFooter.field(QStringLiteral("te"), {3510, 180, 1170, 270}, QStringLiteral("Energy"),
                                                {}, report::Align::Right);
  energy.sumOverGroup = true;
  report::Control& again = r.groupFooter.field(QStringLiteral("te2"), {3510, 450, 1170, 270}, QStringLiteral("Energy"),
                                               {}, report::Align::Right);
  again.sumOverGroup = true;
  r.records = report::Records({QStringLiteral("TimeStamp"), QStringLiteral("Flow"), QStringLiteral("Tag"),
                               QStringLiteral("Energy")});
  r.records.add({QStringLiteral("01/01/2026 13:00"), QStringLiteral("1.5"), QStringLiteral("FT-1"), QStringLiteral("10")});
  r.records.add({QStringLiteral("01/01/2026 14:00"), QStringLiteral("2.5"), QStringLiteral("FT-1"), QStringLiteral("20")});
  const QString path = dir_.filePath(QStringLiteral("totals.xlsx"));
  report::writeXlsx(report::layout(r), path);
  const std::map<QString, SheetCell> cells = sheetCells(path);
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"A3", "Total"}, {"B3", "4"}, {"D3", "30"}, {"D4", "30"}};
  for (const auto& [ref, value] : cases) {
    SCOPED_TRACE(ref);
    const auto it = cells.find(QString::fromLatin1(ref));
    ASSERT_NE(it, cells.end());
    EXPECT_EQ(it->second.value, QString::fromLatin1(value));
  }
  EXPECT_EQ(cells.count(QStringLiteral("C3")), 0u);
  EXPECT_EQ(cells.count(QStringLiteral("C4")), 0u);
  // The text file puts them in the same columns: a spreadsheet that opens it
  // finds each total under its values.
  const QStringList lines = QString::fromLatin1(report::toText(report::layout(r))).split(QLatin1Char('\n'));
  ASSERT_GE(lines.size(), 4);
  EXPECT_EQ(lines[2], QStringLiteral("Total\t4\t\t30"));
  EXPECT_EQ(lines[3], QStringLiteral("\t\t\t30"));
}

// A number whose whole part the field's pattern would spell out digit by
// digit (a single's -3E+38 in "0.000") prints in the exponent form with the
// pattern's decimals, in the page, the text file and its total; the sheet
// keeps it a number in that form. Numbers below 1E+15 keep the pattern.
TEST_F(ReportExport, HugeNumbersPrintInTheExponentFormWithTheFieldsDecimals) {
  const struct {
    const char* value;
    const char* text;
    const char* sheetFormat;
  } cases[] = {
      {"-3.00000005e+38", "-3.000E+38", "0.000E+00"},
      {"1e15", "1.000E+15", "0.000E+00"},
      {"999999999999999", "999999999999999.000", "0.000"},
      {"12.5", "12.500", "0.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    report::Report r;
    r.detail.height = 270;
    r.detail.field(QStringLiteral("v"), {0, 0, 2880, 270}, QStringLiteral("Flow")).format = QStringLiteral("0.000");
    r.singleGroup = true;
    r.groupFooter.height = 270;
    report::Control& total = r.groupFooter.field(QStringLiteral("t"), {0, 0, 2880, 270}, QStringLiteral("Flow"));
    total.sumOverGroup = true;
    total.format = QStringLiteral("0.000");
    r.records = report::Records({QStringLiteral("Flow")});
    r.records.add({QString::fromLatin1(c.value)});
    const report::Document doc = report::layout(r);
    EXPECT_EQ(QString::fromLatin1(report::toText(doc)),
              QString::fromLatin1(c.text) + QLatin1Char('\n') + QString::fromLatin1(c.text) + QLatin1Char('\n'));
    const QString path = dir_.filePath(QStringLiteral("huge.xlsx"));
    report::writeXlsx(doc, path);
    const std::map<QString, SheetCell> cells = sheetCells(path);
    for (const char* ref : {"A1", "A2"}) {
      const auto it = cells.find(QString::fromLatin1(ref));
      ASSERT_NE(it, cells.end()) << ref;
      EXPECT_EQ(it->second.type, QStringLiteral("n")) << ref;
      EXPECT_EQ(it->second.format, QString::fromLatin1(c.sheetFormat)) << ref;
      EXPECT_NEAR(it->second.value.toDouble() / QString::fromLatin1(c.value).toDouble(), 1.0, 1e-9) << ref;
    }
  }
}

// A sheet has no pages: the page header's "Page n of m" is one cell beside
// the title, not four cells between the data.
TEST_F(ReportExport, ThePageNumberIsOneCellOfTheSheet) {
  const QString path = dir_.filePath(QStringLiteral("pages.xlsx"));
  report::writeXlsx(doc_, path);
  const std::map<QString, SheetCell> cells = sheetCells(path);
  const auto a1 = cells.find(QStringLiteral("A1"));
  const auto b1 = cells.find(QStringLiteral("B1"));
  ASSERT_NE(a1, cells.end());
  ASSERT_NE(b1, cells.end());
  EXPECT_EQ(a1->second.value, QStringLiteral("Configuration: A3G1 - WELL <7> & 8"));
  EXPECT_EQ(b1->second.value, QStringLiteral("Page 1 of 3"));
  EXPECT_EQ(b1->second.type, QStringLiteral("s"));
  EXPECT_EQ(cells.count(QStringLiteral("C1")), 0u);
}

TEST_F(ReportExport, TheHtmlFileReadsAsItsPagesWithEveryTextInPlace) {
  const QString path = dir_.filePath(QStringLiteral("r.htm"));
  ui_->queueFileName(path);
  report::PrintHelper::ExportReportFormat(QStringLiteral("HTML"), doc_);
  QString complaints;
  const QString xml = parsedHtml(path, &complaints);
  if (xml.isEmpty()) GTEST_SKIP() << "no HTML parser to read the file";
  EXPECT_EQ(complaints, QString());
  const auto pages = htmlPages(xml);
  ASSERT_EQ(pages.size(), 3u);
  // Each page box opens with its header: the title at the margins' corner,
  // its page number beside "Page".
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_GE(pages[i].size(), 5u);
    EXPECT_EQ(pages[i][0].text, QStringLiteral("Configuration: A3G1 - WELL <7> & 8"));
    EXPECT_EQ(pages[i][0].left, 36);
    EXPECT_EQ(pages[i][0].top, 45);
    QStringList header;
    for (std::size_t k = 1; k < 5; ++k) header << pages[i][k].text;
    EXPECT_EQ(header, QStringList({"Page", QString::number(i + 1), "of", "3"}));
  }
  // Every text of the records, outside ASCII too, on the page it is on.
  const struct {
    std::size_t page;
    const char* text;
  } texts[] = {{0, "AI 1"}, {0, "\u00b0F"}, {0, "1.5 \u03a9"}, {1, "AI 10"}, {2, "Discrete Inputs"}, {2, "Enabled"}};
  for (const auto& t : texts) {
    bool found = false;
    for (const HtmlText& h : pages[t.page]) found = found || h.text == QString::fromUtf8(t.text);
    EXPECT_TRUE(found) << t.text;
  }
}

TEST_F(ReportExport, TheRtfFileReadsAsItsPagesAndLines) {
  report::Report r = fixtureReport();
  // Braces and backslashes are text, not groups or control words.
  r.pageFooter.label(QStringLiteral("lblNote"), {3600, 30, 5000, 240}, QStringLiteral("{draft} C:\\data"));
  const report::Document doc = report::layout(r);
  const QString path = dir_.filePath(QStringLiteral("r.rtf"));
  ui_->queueFileName(path);
  report::PrintHelper::ExportReportFormat(QStringLiteral("RTF"), doc);
  const RtfRead read = readRtf(readFile(path));
  EXPECT_TRUE(read.balanced);
  EXPECT_EQ(read.codePage, QStringLiteral("1252"));
  ASSERT_EQ(read.pages.size(), std::size_t(doc.pageCount()));
  const QString footer = QStringLiteral("\t[X] Certified\t{draft} C:\\data");
  const std::vector<QStringList> expected = {
      {"Configuration: A3G1 - WELL <7> & 8\tPage\t1\tof\t3", "Point Type :\tAnalog Inputs\tPoint Number :\t1",
       QString::fromUtf8("0\tPoint Tag ID\tAI 1\t1\tUnits\t\u00b0F"),
       QString::fromUtf8("2\tLow Reading EU\t0.00\t3\tResistance\t1.5 \u03a9"), "", footer},
      {"Configuration: A3G1 - WELL <7> & 8\tPage\t2\tof\t3", "Point Type :\tAnalog Inputs\tPoint Number :\t10",
       "0\tPoint Tag ID\tAI 10\t\t\t", "", footer},
      {"Configuration: A3G1 - WELL <7> & 8\tPage\t3\tof\t3", "Point Type :\tDiscrete Inputs\tPoint Number :\t1",
       "0\tPoint Tag ID\tDI 1\t1\tScanning\tEnabled", "", footer},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read.pages[i].join(QLatin1Char('|')).toStdString(), expected[i].join(QLatin1Char('|')).toStdString());
  }
}

TEST_F(ReportExport, CancelOrAnotherToolDoesNothingAndSaysNothing) {
  report::PrintHelper::ExportReportFormat(QStringLiteral("TXT"), doc_);  // the dialog cancelled
  EXPECT_EQ(ui_->fileDialogs.size(), 1u);
  for (const char* other : {"Print", "txt", "Html", ""}) report::PrintHelper::ExportReportFormat(QString::fromLatin1(other), doc_);
  EXPECT_EQ(ui_->fileDialogs.size(), 1u);
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_TRUE(filesIn().isEmpty());
}

TEST_F(ReportExport, AnExistingFileIsReplacedWhole) {
  const QString path = dir_.filePath(QStringLiteral("r.txt"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(100000, 'x'));
  }
  ui_->queueFileName(path);
  report::PrintHelper::ExportReportFormat(QStringLiteral("TXT"), doc_);
  EXPECT_EQ(readFile(path), report::toText(doc_));
  EXPECT_EQ(filesIn(), QStringList{QStringLiteral("r.txt")});
}

TEST_F(ReportExport, AFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
  const QString path = dir_.filePath(QStringLiteral("missing/r.rtf"));
  ui_->queueFileName(path);
  report::PrintHelper::ExportReportFormat(QStringLiteral("RTF"), doc_);
  ASSERT_EQ(ui_->messages.size(), 1u);
  // Said in words that name the file and what to do, never as a routine's error number.
  const QString said = ui_->messages[0].text;
  EXPECT_TRUE(said.startsWith(QStringLiteral("The report could not be exported to ") + QDir::toNativeSeparators(path) +
                              QStringLiteral(".\r\n")))
      << qPrintable(said);
  EXPECT_TRUE(said.endsWith(QStringLiteral("choose another folder or name, then export again."))) << qPrintable(said);
  EXPECT_FALSE(said.contains(QStringLiteral("Error 75"))) << qPrintable(said);
  EXPECT_EQ(ui_->messages[0].icon, ui::Icon::Warning);
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// A disk that fills while the file is written (here the process's file size
// limit, which fails a write past it as a full disk does): every format is
// reported as not exported, naming the file, and leaves no file behind, the
// PDF writer's silent failure included.
TEST_F(ReportExport, ADiskThatFillsDuringTheExportIsReportedAndLeavesNothing) {
  report::Report r;
  r.detail.height = 270;
  r.detail.field(QStringLiteral("v"), {0, 0, 2880, 270}, QStringLiteral("Flow")).format = QStringLiteral("0.000");
  r.detail.field(QStringLiteral("t"), {2880, 0, 5000, 270}, QStringLiteral("Tag"));
  r.records = report::Records({QStringLiteral("Flow"), QStringLiteral("Tag")});
  for (int i = 0; i < 12000; ++i)
    r.records.add({QString::number(i * 1.5), QStringLiteral("METER RUN %1 OF THE SALES STATION").arg(i)});
  const report::Document doc = report::layout(r);
  // The limit and the signal's handler are the process's: put back however the case ends.
  struct FileSizeLimit {
    struct rlimit before {};
    void (*handler)(int) = SIG_DFL;
    bool set = false;
    explicit FileSizeLimit(rlim_t bytes) {
      if (getrlimit(RLIMIT_FSIZE, &before) != 0) return;
      handler = std::signal(SIGXFSZ, SIG_IGN);
      struct rlimit small = before;
      small.rlim_cur = bytes;
      set = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
      setrlimit(RLIMIT_FSIZE, &before);
      std::signal(SIGXFSZ, handler);
    }
  } limit(16 * 1024);
  ASSERT_TRUE(limit.set);
  for (const char* tool : {"PDF", "Excel", "RTF", "TXT", "HTML"}) {
    SCOPED_TRACE(tool);
    ui_->clear();
    const QString path = dir_.filePath(QStringLiteral("full.out"));
    ui_->queueFileName(path);
    report::PrintHelper::ExportReportFormat(QString::fromLatin1(tool), doc);
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_TRUE(ui_->messages[0].text.startsWith(QStringLiteral("The report could not be exported to ") +
                                                 QDir::toNativeSeparators(path)))
        << qPrintable(ui_->messages[0].text);
    EXPECT_EQ(filesIn(), QStringList()) << "nothing half written is left";
  }
}

class ReportPreviewTest : public uitest::FormTest {};

TEST_F(ReportPreviewTest, CarriesItsOwnToolsThenTheExportToolsAndHandsOnEveryClick) {
  auto* preview = new report::ReportPreview(report::layout(fixtureReport()), QStringLiteral("Print Preview - Configuration"));
  ui::FormRef<> ref(preview);
  report::PrintHelper::AddExportButtons(preview->toolbar());
  ui::Toolbar& bar = preview->toolbar();
  QStringList tags, tips;
  for (int i = 1; i <= bar.Count(); ++i) {
    tags << bar.Buttons(i).Tag();
    if (i > 8) tips << bar.Buttons(i).ToolTipText();
  }
  EXPECT_EQ(tags, QStringList({"Print", "First Page", "Previous Page", "Next Page", "Last Page", "Zoom In", "Zoom Out",
                               "", "PDF", "Excel", "RTF", "TXT", "HTML"}));
  EXPECT_EQ(tips, QStringList({"Export To Portable Document Format (.PDF)", "Export To Excel Format (.XLSX)",
                               "Export To Rich Text Format (.RTF)", "Export To Text Format (.TXT)",
                               "Export To Hyper Text Markup Language Format (.HTML)"}));
  QStringList clicks;
  preview->ToolbarClick = [&](ui::ToolbarButton& tool) { clicks << tool.Tag(); };
  preview->Show();
  EXPECT_EQ(preview->pageText(), QStringLiteral("Page 1 of 3"));
  EXPECT_FALSE(bar.Buttons(3).Enabled());
  bar.click(4);
  bar.click(4);
  EXPECT_EQ(preview->pageText(), QStringLiteral("Page 3 of 3"));
  EXPECT_FALSE(bar.Buttons(4).Enabled());
  EXPECT_FALSE(bar.Buttons(5).Enabled());
  bar.click(4);  // disabled: no click
  bar.click(6);
  EXPECT_GT(preview->zoom(), 1.0);
  bar.click(2);
  EXPECT_EQ(preview->page(), 0);
  bar.click(5);
  EXPECT_EQ(preview->page(), 2);
  EXPECT_EQ(preview->pageBox().value(), 3);
  bar.click(12);
  EXPECT_EQ(clicks, QStringList({"Next Page", "Next Page", "Zoom In", "First Page", "Last Page", "TXT"}));
  preview->Unload();
}

// The page number box goes to the page entered, within the report's pages,
// and follows the page the tools show.
// A letter page wants about 880x815: the preview opens within 1000x700
// without a main window, and within the main window it opens over, whatever
// that window's size.
TEST_F(ReportPreviewTest, OpensWithinTheMainWindowOrWithin1000By700) {
  struct Case {
    const char* name;
    QSize main;  // empty: no main window runs
  };
  for (const Case& c : {Case{"no main window", {}}, Case{"a 1000x700 main window", {1000, 700}},
                        Case{"an 800x600 main window", {800, 600}}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QMainWindow> main;
    if (!c.main.isEmpty()) {
      main = std::make_unique<QMainWindow>();
      main->setCentralWidget(new QMdiArea);
      main->resize(c.main);
      main->show();
      QCoreApplication::processEvents();
    }
    const QSize room = c.main.isEmpty() ? QSize(1000, 700) : main->frameGeometry().size();
    report::Report letter = fixtureReport();
    letter.paper = QSize(12240, 15840);
    auto* preview = new report::ReportPreview(report::layout(letter), QStringLiteral("Print Preview"));
    ui::FormRef<> ref(preview);
    preview->Show();
    QCoreApplication::processEvents();
    const QSize outer = preview->frameGeometry().size().expandedTo(preview->size());
    EXPECT_LE(outer.width(), room.width()) << outer.width();
    EXPECT_LE(outer.height(), room.height()) << outer.height();
    // The page keeps most of the room the window gives it.
    EXPECT_GT(preview->size().height(), room.height() * 2 / 3) << preview->size().width() << "x" << preview->size().height() << " in " << room.width() << "x" << room.height();
    preview->Unload();
  }
}

TEST_F(ReportPreviewTest, APageNumberEnteredGoesToThatPage) {
  auto* preview = new report::ReportPreview(report::layout(fixtureReport()), QStringLiteral("Print Preview"));
  ui::FormRef<> ref(preview);
  preview->Show();
  QSpinBox& box = preview->pageBox();
  EXPECT_TRUE(box.isVisibleTo(preview));
  struct Case {
    const char* typed;
    int page;  // shown afterwards, from 0
  };
  // A number past the last page or before the first is not taken: the page stays.
  for (const Case& c : std::vector<Case>{{"2", 1}, {"3", 2}, {"99", 2}, {"1", 0}, {"0", 0}}) {
    SCOPED_TRACE(c.typed);
    box.setFocus();
    box.findChild<QLineEdit*>()->setText(QStringLiteral("Page ") + QString::fromLatin1(c.typed));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&box, &enter);
    EXPECT_EQ(preview->page(), c.page);
  }
  preview->toolbar().click(4);
  EXPECT_EQ(box.value(), 2);
  preview->Unload();
}

TEST_F(ReportPreviewTest, TheModalPreviewExportsAndHandsTheCallersToolsTheirClicks) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("r.htm"));
  messages->queueFileName(path);
  QStringList heard;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = dynamic_cast<report::ReportPreview*>(w); p && p->isVisible()) {
        ui::Toolbar& bar = p->toolbar();
        bar.click(bar.Count());      // the caller's own, after the export tools
        bar.click(bar.Count() - 1);  // HTML
        p->Unload();
      }
  });
  report::showPreview(report::layout(fixtureReport()), QStringLiteral("Print Preview"), [&](report::ReportPreview& p) {
    p.toolbar().addButton(9, QStringLiteral("Mine"), QStringLiteral("Mine")).setTag(QStringLiteral("Mine"));
    p.ToolbarClick = [&](ui::ToolbarButton& tool) { heard << tool.Tag(); };
  });
  // The caller hears every click, the export tools' too.
  EXPECT_EQ(heard, QStringList({"Mine", "HTML"}));
  EXPECT_TRUE(readFile(path).startsWith("<!DOCTYPE html>"));
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Export Complete.")});
}

}  // namespace
