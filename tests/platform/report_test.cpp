// The report layer: the fixture report paged and rendered to every format.
#include <gtest/gtest.h>

#include "report/render.h"
#include "report/report.h"
#include "report_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using reporttest::fixtureReport;
using reporttest::readFile;

QString goldenPath(const QString& name) { return QStringLiteral(VANTREL_REPORT_GOLDEN_DIR "/") + name; }

// Compares with the golden file; VANTREL_UPDATE_GOLDEN=1 writes it instead.
void expectGolden(const QByteArray& actual, const QString& name) {
  const QString path = goldenPath(name);
  if (qEnvironmentVariableIntValue("VANTREL_UPDATE_GOLDEN") == 1) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(actual);
    return;
  }
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
  EXPECT_EQ(f.readAll().toStdString(), actual.toStdString()) << "golden file " << qPrintable(name);
}


int pdfPageCount(const QByteArray& pdf) {
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
  return static_cast<int>(QString::fromLatin1(pdf).count(page));
}

const report::Band* bandWith(const report::Page& page, const QString& section, int nth = 0) {
  for (const report::Band& b : page.bands)
    if (b.section == section && nth-- == 0) return &b;
  return nullptr;
}

int countSections(const report::Document& d, const QString& section) {
  int n = 0;
  for (const report::Page& p : d.pages)
    for (const report::Band& b : p.bands) n += b.section == section;
  return n;
}

// A group header never stands at a page's foot without its first line.
void expectHeadersKeptWithTheirFirstLine(const report::Document& d) {
  for (const report::Page& p : d.pages) {
    const auto& bands = p.bands;
    for (std::size_t k = 0; k + 1 < bands.size(); ++k) {
      if (bands[k].section == QLatin1String("GroupHeader")) {
        EXPECT_EQ(bands[k + 1].section, QStringLiteral("Detail"));
      }
    }
  }
}

TEST(ReportLayout, GroupsAtEveryChangeOfPointAndNumbersItsPages) {
  const report::Document d = report::layout(fixtureReport());
  // The second group's header and first line would reach the footer of page 1.
  ASSERT_EQ(d.pageCount(), 3);
  // Three points: three group headers and footers, four detail lines.
  EXPECT_EQ(countSections(d, QStringLiteral("GroupHeader")), 3);
  EXPECT_EQ(countSections(d, QStringLiteral("GroupFooter")), 3);
  EXPECT_EQ(countSections(d, QStringLiteral("Detail")), 4);
  for (int i = 0; i < d.pageCount(); ++i) {
    const report::Band* header = bandWith(d.pages[i], QStringLiteral("PageHeader"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(report::bandTexts(*header).mid(1).join(QLatin1Char(' ')), QStringLiteral("Page %1 of 3").arg(i + 1));
    // Every page ends with its footer at the foot of the paper.
    const report::Band& last = d.pages[i].bands.back();
    EXPECT_EQ(last.section, QStringLiteral("PageFooter"));
    EXPECT_EQ(last.box.bottom() + 1, 3600 - 720);
    // Nothing on the page runs into the footer.
    for (const report::Band& b : d.pages[i].bands) {
      if (&b != &last) {
        EXPECT_LE(b.box.bottom(), last.box.top());
      }
    }
  }
  expectHeadersKeptWithTheirFirstLine(d);
  // A point with one parameter prints the left half only.
  const report::Band* single = nullptr;
  for (const report::Page& p : d.pages)
    for (const report::Band& b : p.bands)
      if (b.section == QLatin1String("Detail") && report::bandTexts(b).value(2) == QLatin1String("AI 10")) single = &b;
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(report::bandTexts(*single).mid(3), QStringList({QString(), QString(), QString()}));
}

TEST(ReportLayout, AGroupRunningOnToTheNextPageIsHeadedThereAgain) {
  report::Report r = fixtureReport();
  // Eight lines of one point: more than a page holds.
  report::Records records(r.records.fields());
  for (int i = 0; i < 8; ++i)
    records.add({QStringLiteral("Analog Inputs"), QStringLiteral("4"), QString::number(2 * i), QStringLiteral("Name"),
                 QStringLiteral("v%1").arg(i)});
  records.add({QStringLiteral("Discrete Inputs"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("Point Tag ID"),
               QStringLiteral("DI 1")});
  r.records = records;
  // Unless the report asks, a later page runs on with the group's lines.
  const report::Document plain = report::layout(r);
  ASSERT_GT(plain.pageCount(), 1);
  EXPECT_EQ(plain.pages[1].bands[1].section, QStringLiteral("Detail"));
  r.repeatGroupHeader = true;
  const report::Document d = report::layout(r);
  ASSERT_GT(d.pageCount(), 2);
  expectHeadersKeptWithTheirFirstLine(d);
  EXPECT_EQ(countSections(d, QStringLiteral("Detail")), 9);
  // One footer per group, however many pages it runs over.
  EXPECT_EQ(countSections(d, QStringLiteral("GroupFooter")), 2);
  QStringList firstLines;
  for (int i = 0; i < d.pageCount(); ++i) {
    const auto& bands = d.pages[i].bands;
    ASSERT_GT(bands.size(), 2u);
    // Every page's body opens with a group header: the point of its lines.
    EXPECT_EQ(bands[1].section, QStringLiteral("GroupHeader")) << i;
    EXPECT_EQ(bands[2].section, QStringLiteral("Detail")) << i;
    firstLines << report::bandTexts(bands[1]).value(3) + QLatin1Char(':') + report::bandTexts(bands[2]).value(2);
  }
  EXPECT_TRUE(firstLines.front() == QStringLiteral("4:v0"));
  EXPECT_TRUE(firstLines.back().startsWith(QStringLiteral("4:")) || firstLines.back() == QStringLiteral("1:DI 1"));
  // The lines keep their order over the pages.
  QStringList values;
  for (const report::Page& p : d.pages)
    for (const report::Band& b : p.bands)
      if (b.section == QLatin1String("Detail")) values << report::bandTexts(b).value(2);
  EXPECT_EQ(values, QStringList({"v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "DI 1"}));
}

TEST(ReportLayout, WithoutRecordsIsOnePageOfItsHeaderAndFooter) {
  report::Report r = fixtureReport();
  r.records = report::Records(r.records.fields());
  const report::Document d = report::layout(r);
  ASSERT_EQ(d.pageCount(), 1);
  ASSERT_EQ(d.pages[0].bands.size(), 2u);
  EXPECT_EQ(d.pages[0].bands[0].section, QStringLiteral("PageHeader"));
  EXPECT_EQ(d.pages[0].bands[1].section, QStringLiteral("PageFooter"));
}

TEST(ReportLayout, ASectionTallerThanThePageTakesAPageOfItsOwn) {
  report::Report r = fixtureReport();
  r.detail.height = 5000;
  const report::Document d = report::layout(r);
  // Each tall line starts a page, its group header kept with it; the page
  // runs over rather than the report never ending.
  EXPECT_EQ(countSections(d, QStringLiteral("Detail")), 4);
  expectHeadersKeptWithTheirFirstLine(d);
  for (const report::Page& p : d.pages) {
    int details = 0;
    for (const report::Band& b : p.bands) details += b.section == QLatin1String("Detail");
    EXPECT_LE(details, 1);
  }
}

TEST(ReportRender, ATextInTheMiddleOfItsBoxStandsLowerThanOneAtItsTop) {
  report::Report r;
  r.detail.height = 1440;
  r.detail.label(QStringLiteral("top"), {0, 0, 2000, 1440}, QStringLiteral("TTTT"));
  r.detail.label(QStringLiteral("middle"), {3000, 0, 2000, 1440}, QStringLiteral("TTTT")).middle = true;
  r.records.add({});
  const report::Document d = report::layout(r);
  const QImage image = report::pageImage(d, 0, 96);
  // The first row with ink in each box, in pixels from the page's top.
  auto firstInk = [&](int fromTwips) {
    const int x0 = (720 + fromTwips) * 96 / 1440, x1 = x0 + 2000 * 96 / 1440;
    for (int y = 0; y < image.height(); ++y)
      for (int x = x0; x < x1; ++x)
        if (qGray(image.pixel(x, y)) < 128) return y;
    return -1;
  };
  const int top = firstInk(0), middle = firstInk(3000);
  ASSERT_GE(top, 0);
  ASSERT_GE(middle, 0);
  // An inch tall box: the middle text about a third of an inch lower.
  EXPECT_GT(middle - top, 30);
  EXPECT_TRUE(report::toHtml(d).contains("line-height:72pt"));
}

TEST(ReportRender, TextAndHtmlMatchTheirGoldenFiles) {
  const report::Document d = report::layout(fixtureReport());
  expectGolden(report::toText(d), QStringLiteral("report_fixture.txt"));
  expectGolden(report::toHtml(d), QStringLiteral("report_fixture.html"));
}

TEST(ReportRender, TextIsInTheAnsiCodePageWithTabsAndALineFeedBetweenPages) {
  const QByteArray text = report::toText(report::layout(fixtureReport()));
  EXPECT_TRUE(text.contains("0\tPoint Tag ID\tAI 1\t1\tUnits\t\xb0" "F\n"));
  // Omega has no byte in the code page.
  EXPECT_TRUE(text.contains("1.5 ?\n"));
  // The last line of page 1 (its footer), then the page separator, then page 2's header.
  EXPECT_TRUE(text.contains("[X] Certified\n\nConfiguration: A3G1"));
  EXPECT_FALSE(text.endsWith("\n\n"));
}

TEST(ReportRender, TextsBelowTheOthersOfABandAreALineOfTheirOwn) {
  report::Report r;
  r.pageHeader.height = 870;
  r.pageHeader.label(QStringLiteral("Label13"), {3600, 0, 3060, 270}, QStringLiteral("Certified Print-out"));
  r.pageHeader.pageNumber(QStringLiteral("Field1"), {9180, 0, 360, 270});
  r.pageHeader.label(QStringLiteral("Label1"), {0, 270, 7110, 270}, QStringLiteral("Title"));
  r.pageHeader.label(QStringLiteral("Label2"), {0, 540, 7110, 270}, QStringLiteral("Uploaded"));
  const report::Document d = report::layout(r);
  EXPECT_EQ(report::toText(d), QByteArray("Certified Print-out\t1\nTitle\nUploaded\n"));
  const auto lines = report::bandLines(d.pages[0].bands[0]);
  ASSERT_EQ(lines.size(), 3u);
  // The last line reaches the band's bottom.
  EXPECT_EQ(lines[2].height, 870 - 540);
  EXPECT_TRUE(report::toRtf(d).contains("\\pard\\plain\\sl-330\\slmult0 {\\f0\\fs20 Uploaded}\\par"));
}

TEST(ReportRender, RtfHasThePaperPageBreaksAndEscapedText) {
  const report::Document d = report::layout(fixtureReport());
  const QByteArray rtf = report::toRtf(d);
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
  EXPECT_TRUE(rtf.contains("\\paperw12240\\paperh3600\\margl720\\margr720\\margt720\\margb720"));
  EXPECT_EQ(rtf.count("\\page\n"), d.pageCount() - 1);
  EXPECT_EQ(rtf.count("\\par\n"), 16);
  EXPECT_TRUE(rtf.contains("\\'b0F"));
  EXPECT_TRUE(rtf.contains("1.5 \\u937?"));
  // Tab stops at each text's place from the margin; the bold header texts.
  EXPECT_TRUE(rtf.contains("\\sl-405\\slmult0\\tx1080\\tx5040\\tx6300 {\\f0\\fs17\\b Point Type :}"));
  EXPECT_EQ(rtf.count('{'), rtf.count('}'));
}

TEST(ReportRender, PdfHasOnePagePerReportPage) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("r.pdf"));
  report::writePdf(report::layout(fixtureReport()), path);
  const QByteArray pdf = readFile(path);
  EXPECT_TRUE(pdf.startsWith("%PDF-"));
  EXPECT_EQ(pdfPageCount(pdf), 3);
  // US Letter wide, the fixture's short page.
  static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
  const auto m = box.match(QString::fromLatin1(pdf));
  ASSERT_TRUE(m.hasMatch());
  EXPECT_NEAR(m.captured(1).toDouble(), 612, 0.5);
  EXPECT_NEAR(m.captured(2).toDouble(), 180, 0.5);
}

// A name and a wider right-aligned value box reaching over the name's right
// part, as the EFM report's meter parameters print them: a short value
// leaves the name whole, a long one cuts the name where the value begins,
// so that the two never print over each other.
TEST(ReportRender, ALeftTextEndsWhereARightAlignedTextOverItBegins) {
  auto page = [](const QString& name, const QString& value) {
    report::Report r;
    r.detail.height = 270;
    r.detail.field(QStringLiteral("name"), {0, 0, 2700, 270}, QStringLiteral("name"));
    r.detail.field(QStringLiteral("value"), {1710, 0, 3150, 270}, QStringLiteral("value"), {}, report::Align::Right);
    r.records = report::Records({QStringLiteral("name"), QStringLiteral("value")});
    r.records.add({name, value});
    return report::pageImage(report::layout(r), 0, 288);
  };
  // The pixel columns of the twips the value box has over the name box.
  auto overlap = [](const QImage& image) {
    const int x0 = (720 + 1800) * 288 / 1440, x1 = (720 + 2650) * 288 / 1440;
    return image.copy(x0, 0, x1 - x0, image.height());
  };
  const QString name = QStringLiteral("Bit field: FPV Method / Heating Value Basis");
  struct Case {
    const char* name;
    QString value;
    bool nameShowsInTheOverlap;
  };
  const Case cases[] = {
      {"ShortValue", QStringLiteral("0.5"), true},
      {"LongValue", QStringLiteral("Heating Value Basis: Dry  Atmospheric Pressure: Calculated"), false},
  };
  for (const Case& c : cases) {
    const QImage both = overlap(page(name, c.value)), valueAlone = overlap(page(QString(), c.value));
    EXPECT_EQ(both != valueAlone, c.nameShowsInTheOverlap) << c.name;
  }
}

// A text too wide for its box ends in an ellipsis and reads from its start,
// whatever the box's alignment; one that fits keeps its alignment.
TEST(ReportRender, ATextCutToItsBoxReadsFromItsStart) {
  auto page = [](const QString& text, report::Align align) {
    report::Report r;
    r.detail.height = 270;
    r.detail.field(QStringLiteral("text"), {1440, 0, 2000, 270}, QStringLiteral("text"), {}, align);
    r.records = report::Records({QStringLiteral("text")});
    r.records.add({text});
    return report::pageImage(report::layout(r), 0, 192);
  };
  struct Case {
    const char* name;
    QString text;
    bool asLeftAligned;
  };
  const Case cases[] = {
      {"Fits", QStringLiteral("0.5"), false},
      {"TooWide", QStringLiteral("Calc Version: 1985 AGA3  Units: English  Pressure: Gauge"), true},
  };
  for (const Case& c : cases) {
    const QImage right = page(c.text, report::Align::Right), left = page(c.text, report::Align::Left);
    EXPECT_EQ(right == left, c.asLeftAligned) << c.name;
    // Nothing prints left of the box.
    const int boxLeft = (720 + 1440) * 192 / 1440;
    for (int y = 0; y < right.height(); ++y)
      for (int x = 0; x < boxLeft - 1; ++x) ASSERT_EQ(right.pixel(x, y), qRgb(255, 255, 255)) << c.name << " " << x;
  }
}

TEST(ReportRender, PagePictureShowsItsTexts) {
  const report::Document d = report::layout(fixtureReport());
  const QImage image = report::pageImage(d, 0, 96);
  EXPECT_EQ(image.size(), QSize(816, 240));
  // Something dark where the title stands, white in the right margin.
  bool ink = false;
  for (int x = 48; x < 300 && !ink; ++x)
    for (int y = 60; y < 70 && !ink; ++y) ink = qGray(image.pixel(x, y)) < 128;
  EXPECT_TRUE(ink);
  EXPECT_EQ(image.pixel(810, 100), qRgb(255, 255, 255));
}

TEST(ReportRender, SpreadsheetHoldsEveryBandAsARow) {
  const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
  if (unzip.isEmpty()) GTEST_SKIP() << "no unzip to read the workbook";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("r.xlsx"));
  const report::Document doc = report::layout(fixtureReport());
  report::writeXlsx(doc, path);
  QProcess p;
  p.start(unzip, {QStringLiteral("-p"), path, QStringLiteral("xl/sharedStrings.xml"), QStringLiteral("xl/worksheets/sheet1.xml")});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString xml = QString::fromUtf8(p.readAllStandardOutput());
  for (const char* s : {"Point Type :", "Analog Inputs", "Point Tag ID", "1.5 \u03a9", "\u00b0F", "[X] Certified",
                        "Configuration: A3G1 - WELL &lt;7&gt; &amp; 8"})
    EXPECT_TRUE(xml.contains(QString::fromUtf8(s))) << s;
  // 16 bands, a row each, less the page headers and footers the later pages repeat.
  int bands = 0, repeated = 0;
  for (const report::Page& page : doc.pages)
    for (const report::Band& b : page.bands) {
      ++bands;
      repeated += b.repeated;
    }
  EXPECT_EQ(bands, 16);
  EXPECT_EQ(repeated, 4);
  EXPECT_TRUE(xml.contains(QStringLiteral("<row r=\"12\"")));
  EXPECT_FALSE(xml.contains(QStringLiteral("<row r=\"13\"")));
}

}  // namespace
