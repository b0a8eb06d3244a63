// The old-style displays of the older series: the lines read into labels and
// fields (the character columns, widths, locks and TLPs), the display files
// of exactly 1711 bytes, and the viewer as View > Display1 and Display2 and
// File > Open ask for it, against a simulated 610 that holds the site's
// displays 0 and 1: values read and written, a refused group of lines, and a
// user without write access to the user displays.
#include <QApplication>
#include "common/bound_control.h"
#include <QFile>

#include "common/page_sheet.h"
#include "common/program_window_fixture.h"
#include "common/sim_session.h"
#include "displays/frm_old_style_display.h"
#include "displays/old_style_display.h"
#include "shell/registry.h"
#include "shell/window_ids.h"
#include "sim_old_style_displays.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "views/views.h"

using olddisplay::Piece;

namespace {

QString padded(const QString& text) { return text.leftJustified(olddisplay::kColumns, QLatin1Char(' ')); }

TEST(OldStyleLines, TextBetweenFieldsBecomesLabelsAndFieldsTheirTlps) {
  struct Case {
    const char* what;
    QString line;
    std::vector<Piece> pieces;
    int unterminatedAt = -1;
  };
  const QString blanks64(64, QLatin1Char(' '));
  const Case cases[] = {
      {"a label, an editable field and the rest of the line",
       padded(QStringLiteral("Flow #16,1,3...#")),
       {{false, 0, QStringLiteral("Flow "), 5}, {true, 5, QStringLiteral("16,1,3"), 9}, {false, 16, blanks64, 64}}},
      {"the same field ended by a star is read-only",
       padded(QStringLiteral("Flow #16,1,3...*")),
       {{false, 0, QStringLiteral("Flow "), 5},
        {true, 5, QStringLiteral("16,1,3"), 9, true},
        {false, 16, blanks64, 64}}},
      {"two fields side by side make no label between them",
       padded(QStringLiteral("#1,0,1##2,0,1*")),
       {{true, 0, QStringLiteral("1,0,1"), 5},
        {true, 7, QStringLiteral("2,0,1"), 5, true},
        {false, 14, QString(66, QLatin1Char(' ')), 66}}},
      {"the character after the # always belongs to the field",
       padded(QStringLiteral("##1#")),
       {{true, 0, QStringLiteral("#1"), 2}, {false, 4, QString(76, QLatin1Char(' ')), 76}}},
      {"a line without a field is one label", padded(QStringLiteral("Station A")),
       {{false, 0, padded(QStringLiteral("Station A")), 80}}},
      {"a line of blanks is a label of blanks", padded(QString()), {{false, 0, padded(QString()), 80}}},
      {"a field that ends in the last column", QString(74, QLatin1Char(' ')) + QStringLiteral("#3,0,#"),
       {{false, 0, QString(74, QLatin1Char(' ')), 74}, {true, 74, QStringLiteral("3,0,"), 4}}},
      {"a field without its end stops at the line's end", padded(QStringLiteral("Flow #16,1,3")),
       {{false, 0, QStringLiteral("Flow "), 5}}, 5},
      {"a # in the last column", QString(79, QLatin1Char('x')) + QStringLiteral("#"),
       {{false, 0, QString(79, QLatin1Char('x')), 79}}, 79},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const olddisplay::ParsedLine parsed = olddisplay::parseLine(c.line);
    EXPECT_EQ(parsed.pieces, c.pieces);
    EXPECT_EQ(parsed.unterminatedAt, c.unterminatedAt);
  }
}

TEST(OldStyleFiles, OnlyAFileOf1711BytesHoldsAGridWhateverItsHeader) {
  QByteArray grid;
  for (int r = 0; r < olddisplay::kLines; ++r)
    grid += QStringLiteral("Line %1").arg(r).leftJustified(olddisplay::kColumns, QLatin1Char(' ')).toLatin1();
  for (const QByteArray& header : {QByteArray(31, '\0'), QByteArray(31, '\xFF')}) {
    const std::optional<olddisplay::Lines> lines = olddisplay::linesOfFile(header + grid);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ((*lines)[0].trimmed(), QStringLiteral("Line 0"));
    EXPECT_EQ((*lines)[20].trimmed(), QStringLiteral("Line 20"));
  }
  EXPECT_FALSE(olddisplay::linesOfFile(QByteArray(31, '\0') + grid.left(grid.size() - 1)).has_value()) << "1710";
  EXPECT_FALSE(olddisplay::linesOfFile(QByteArray(31, '\0') + grid + "x").has_value()) << "1712";
}

class OldStyleViewer : public shelltest::ShellFixture, public testsim::SimSession {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("610-lcd"));
    ASSERT_TRUE(p);
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    kivsim::fillSiteOldStyleDisplays(displays);
    kivsim::installOldStyleDisplayHandler(*device, displays);
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    startOnlineAt(port);
    allowWrites(true);
    messages->clear();
  }
  void TearDown() override {
    if (frmOldStyleDisplay* f = shown()) {
      f->mDataChanged = false;
      f->Unload();
    }
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    shelltest::flushDeletes();
    ShellFixture::TearDown();
    endSession();
  }
  // The user's write access to the user displays (screen function 56).
  static void allowWrites(bool on) {
    app::session().setScreenAccess(0, 56, 0);
    app::session().setScreenAccess(1, 56, on ? 0 : 9);
  }
  static frmOldStyleDisplay* shown() {
    for (QWidget* w : QApplication::allWidgets())
      if (auto* f = dynamic_cast<frmOldStyleDisplay*>(w); f && f->isLoaded() && f->isVisible()) return f;
    return nullptr;
  }
  // As View > Display1 and Display2 ask, shown modeless for the test.
  frmOldStyleDisplay* openDevice(int number) {
    WindowOpenRequest r;
    r.view = gViews().ActiveView();
    r.member = QStringLiteral("ViewDisplayFromKiv");
    r.args = {number};
    r.mode = 0;
    programRegistry().openWindow(win::frmOldStyleDisplay, r);
    return shown();
  }
  frmOldStyleDisplay* openFile(const QString& file) {
    WindowOpenRequest r;
    r.view = gViews().ActiveView();
    r.member = QStringLiteral("ViewDisplayFromFile");
    r.file = file;
    r.mode = 0;
    programRegistry().openWindow(win::frmOldStyleDisplay, r);
    return shown();
  }
  QString displayFile(const char* name, const QList<QByteArray>& lines, int extra = 0) {
    QByteArray bytes(31, 'H');
    for (int r = 0; r < olddisplay::kLines; ++r) bytes += lines.value(r).leftJustified(olddisplay::kColumns, ' ');
    bytes += QByteArray(extra, ' ');
    const QString p = path(QString::fromLatin1(name));
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return p;
  }
  static ui::TextBox& box(frmOldStyleDisplay& f, int i) { return f.control<ui::TextBox>(QStringLiteral("TextBox"), i); }

  kivsim::OldStyleDisplays displays;
};

TEST_F(OldStyleViewer, ADeviceDisplayShowsItsValuesOnTheCharacterGridAndWritesTheEditedOnes) {
  frmOldStyleDisplay* f = openDevice(0);
  ASSERT_NE(f, nullptr) << messages->texts().join('|').toStdString();
  EXPECT_EQ(f->Caption(), QStringLiteral("Display # 1"));
  // "Meter 1 #7,0,0......# Latitude #7,0,1..# Elevation #7,0,2..*" on line 2.
  const int w = f->cellWidth(), h = f->cellHeight();
  ui::TextBox& tag = box(*f, 1);
  EXPECT_TRUE(testui::bindsTo(*f, tag, ControlBinding::parameter(7, 0, 1)));
  EXPECT_EQ(tag.Left(), 8 * w + 120);
  EXPECT_EQ(tag.Top(), 2 * h + 120);
  EXPECT_FALSE(tag.Locked());
  EXPECT_EQ(tag.Text().trimmed(), QStringLiteral("Sales Mtr"));
  ui::TextBox& elevation = box(*f, 3);
  EXPECT_TRUE(testui::bindsTo(*f, elevation, ControlBinding::parameter(7, 2, 1)));
  EXPECT_TRUE(elevation.Locked());
  EXPECT_FALSE(elevation.TabStop());
  EXPECT_TRUE(testui::bindsTo(*f, box(*f, 4), ControlBinding::parameter(7, 0, 2)));
  EXPECT_FALSE(f->control(QStringLiteral("cmdButton"), 2).Enabled());
  tag.setText(QStringLiteral("Meter A"));
  EXPECT_TRUE(f->control(QStringLiteral("cmdButton"), 2).Enabled());
  f->cmdButtonClick(2);
  EXPECT_EQ(store->value(7, 0, 0), QByteArray("Meter A").leftJustified(10, ' '));
  EXPECT_FALSE(f->control(QStringLiteral("cmdButton"), 2).Enabled());
  f->Unload();

  f = openDevice(1);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Caption(), QStringLiteral("Display # 2"));
}

TEST_F(OldStyleViewer, ARefusedGroupOfLinesShowsNothing) {
  displays.failFromLine = 9;  // the fourth group of three lines
  EXPECT_EQ(openDevice(0), nullptr);
}

TEST_F(OldStyleViewer, WithoutWriteAccessTheBoxesAreLockedOnTheDeviceAndOnAFile) {
  allowWrites(false);
  const QString file = displayFile("site.dsp", {"Meter #7,0,0......#"});
  for (int path = 0; path < 2; ++path) {
    SCOPED_TRACE(path == 0 ? "device" : "file");
    frmOldStyleDisplay* f = path == 0 ? openDevice(0) : openFile(file);
    ASSERT_NE(f, nullptr) << messages->texts().join('|').toStdString();
    EXPECT_TRUE(f->mReadOnly);
    EXPECT_FALSE(box(*f, 1).Enabled() && !box(*f, 1).Locked());
    // Apply refuses whatever reaches the box.
    box(*f, 1).setText(QStringLiteral("Meter A"));
    messages->clear();
    f->cmdButtonClick(2);
    EXPECT_TRUE(messages->texts().contains(QStringLiteral("This form is read-only: the changes cannot be saved.")))
        << messages->texts().join('|').toStdString();
    EXPECT_EQ(store->value(7, 0, 0).trimmed(), QByteArray("Sales Mtr"));
    f->mDataChanged = false;
    f->Unload();
  }
}

TEST_F(OldStyleViewer, AFileIsReadWholeAndABadFieldOrLengthShowsNothing) {
  const QString good = displayFile("good.dsp", {"", "Meter #7,0,0......# Soft #17,1,2..*"});
  frmOldStyleDisplay* f = openFile(good);
  ASSERT_NE(f, nullptr) << messages->texts().join('|').toStdString();
  EXPECT_TRUE(f->Caption().startsWith(QStringLiteral("Display - "))) << f->Caption().toStdString();
  EXPECT_EQ(f->boxes(), 2);
  EXPECT_EQ(box(*f, 1).Text().trimmed(), QStringLiteral("Sales Mtr"));
  EXPECT_TRUE(testui::bindsTo(*f, box(*f, 2), ControlBinding::parameter(17, 2, 2)));
  f->Unload();

  struct Case {
    const char* what;
    QString file;
    const char* message;
  };
  const Case cases[] = {
      {"unterminated", displayFile("open.dsp", {"Meter #7,0,0"}), "frmOldStyleDisplay:BuildDisplay Error "},
      {"longer", displayFile("long.dsp", {"Meter"}, 1), "frmOldStyleDisplay:ReadDisplayFromFile Error "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages->clear();
    EXPECT_EQ(openFile(c.file), nullptr);
    ASSERT_FALSE(messages->texts().isEmpty());
    EXPECT_TRUE(messages->texts().first().startsWith(QString::fromLatin1(c.message)))
        << messages->texts().first().toStdString();
  }
}

TEST_F(OldStyleViewer, Renders) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  QList<QPixmap> pages;
  frmOldStyleDisplay* f = openDevice(0);
  ASSERT_NE(f, nullptr);
  pages << f->grab();
  f->Unload();
  f = openFile(displayFile("site.dsp", {"            COMPRESSOR", "", "Suction  #17,0,2..# PSIG   Discharge #17,0,3..* PSIG",
                                         "Meter    #7,0,0......#", "Unit  #17,0,0......*#17,1,0......*"}));
  ASSERT_NE(f, nullptr);
  pages << f->grab();
  EXPECT_FALSE(testui::savePagesSideBySide(pages, QStringLiteral("old_style_display.png")).isEmpty());
}

}  // namespace
