// The canvas of a user display read from its file: every kind as a real
// control in its container at its twips, later objects in front, the "..."
// picker beside a text object on a TLP parameter, shapes painted in their
// colours, a chart with four series; and the whole rendered to a PNG.
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "chart/trend_chart.h"
#include "display_fixture.h"
#include "displays/user_display_canvas.h"
#include "ui/twip_canvas.h"

using namespace displaytest;

namespace {

class DisplayCanvas : public DisplayFileTest {
 protected:
  // The fixture display: a tab control with two pages, a frame on the
  // second, a text box on a TLP parameter inside it, and one of every other kind.
  std::unique_ptr<UserDisplayDocument> fixture() {
    auto doc = newDocument();
    addObject(*doc, QStringLiteral("TabControl"), {}, 300, 300, 7200, 4500);
    doc->mTabs.visible[0] = doc->mTabs.visible[1] = true;
    doc->mTabs.captions[0] = QStringLiteral("Overview");
    doc->mTabs.captions[1] = QStringLiteral("Meter");
    doc->mTabs.selected = 1;
    addObject(*doc, QStringLiteral("Frame"), QStringLiteral("frTab|1"), 150, 150, 5000, 2400, {{QStringLiteral("Caption"), QStringLiteral("Run 1")}});
    DisplayObjectRecord& text = addObject(*doc, QStringLiteral("TextBox"), QStringLiteral("Frame|1"), 300, 450, 1500, 285,
                                          {{QStringLiteral("Text"), QStringLiteral("7, 1, 3")}});
    text.Tag = QStringLiteral("7.3L1");
    text.DataEntry = true;
    addObject(*doc, QStringLiteral("Label"), QStringLiteral("Frame|1"), 300, 900, 2400, 285, {{QStringLiteral("Caption"), QStringLiteral("Differential pressure")}}).Tag = QStringLiteral("7.4L1");
    addObject(*doc, QStringLiteral("CheckBox"), QStringLiteral("frTab|1"), 150, 2800, 2400, 285, {{QStringLiteral("Caption"), QStringLiteral("Alarm enabled")}}).Tag = QStringLiteral("7.5.4.1L1");
    addObject(*doc, QStringLiteral("OptionButton"), QStringLiteral("frTab|1"), 150, 3200, 2400, 285, {{QStringLiteral("Caption"), QStringLiteral("Manual")}});
    addObject(*doc, QStringLiteral("imComboBox"), QStringLiteral("frTab|1"), 2800, 2800, 1800, 315);
    addObject(*doc, QStringLiteral("Chart"), QStringLiteral("frTab|0"), 150, 150, 6000, 3000,
              {{QStringLiteral("Header"), QStringLiteral("Pressures")}, {QStringLiteral("TLP1"), QStringLiteral("7,1,3")}});
    addObject(*doc, QStringLiteral("Rectangle"), {}, 7800, 300, 1500, 900, {{QStringLiteral("Color"), QStringLiteral("255")}});
    addObject(*doc, QStringLiteral("Oval"), {}, 7800, 1500, 1500, 900);
    DisplayObjectRecord& line = addObject(*doc, QStringLiteral("Line"), {}, 0, 0, 0, 0, {{QStringLiteral("Width"), QStringLiteral("2")}});
    line.X1 = 7800, line.Y1 = 2700, line.X2 = 9300, line.Y2 = 3300, line.BorderWidth = 2;
    // A picture chosen while editing: a blue square, stretched to its box.
    QImage square(16, 16, QImage::Format_RGB32);
    square.fill(QColor(0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    square.save(&buffer, "PNG");
    const QString picture = doc->keepPicture(png);
    addObject(*doc, QStringLiteral("Image"), {}, 7800, 3600, 1500, 750, {{QStringLiteral("PictureFile"), picture}});
    addObject(*doc, QStringLiteral("CommandButton"), {}, 7800, 5400, 1500, 375,
              {{QStringLiteral("Caption"), QStringLiteral("Reset")}, {QStringLiteral("Action"), QStringLiteral("3")}});
    return doc;
  }

  // The fixture as its file gives it back, read with a dictionary in which
  // 7.3 is a TLP parameter.
  std::unique_ptr<UserDisplayDocument> readFixture() {
    DisplayDeviceFacts f = facts();
    f.isTlpParameter = [](qint16 pt, qint16 prm) { return pt == 7 && prm == 3; };
    auto doc = newDocument();
    qint16 formType = 0;
    EXPECT_TRUE(ReadDisplay2(*doc, image(*fixture()), formType, f)) << shown().join('|').toStdString();
    return doc;
  }
};

TEST_F(DisplayCanvas, PlacesEveryObjectInItsContainerAtItsTwips) {
  auto doc = readFixture();
  UserDisplayCanvas canvas;
  canvas.show(*doc);
  QTabWidget* tab = canvas.tabControl();
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->count(), 12);
  EXPECT_TRUE(tab->isTabVisible(1));
  EXPECT_FALSE(tab->isTabVisible(2));
  EXPECT_EQ(tab->tabText(1), QStringLiteral("Meter"));

  auto* frame = qobject_cast<QGroupBox*>(canvas.control(QStringLiteral("Frame|1")));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->parentWidget(), canvas.control(QStringLiteral("frTab|1")));
  EXPECT_EQ(frame->geometry(), QRect(10, 10, 5000 / 15, 2400 / 15));
  auto* text = qobject_cast<QLineEdit*>(canvas.control(QStringLiteral("TextBox|1")));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->parentWidget(), frame);
  EXPECT_EQ(text->geometry(), QRect(20, 30, 100, 19));
  auto* chart = dynamic_cast<chart::TrendChart*>(canvas.control(QStringLiteral("Chart|1")));
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->parentWidget(), canvas.control(QStringLiteral("frTab|0")));
  EXPECT_EQ(chart->seriesCount(1), 4);
  EXPECT_EQ(chart->header(), QStringLiteral("Pressures"));
  EXPECT_EQ(canvas.control(QStringLiteral("CommandButton|1"))->parentWidget(), canvas.canvas());
}

TEST_F(DisplayCanvas, ATextObjectOnATlpParameterHasItsPickerBeside) {
  auto doc = readFixture();
  const DisplayObjectRecord* text = doc->objectOfKey(QStringLiteral("TextBox|1"));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->HasTlpButton);
  UserDisplayCanvas canvas;
  canvas.show(*doc);
  QPushButton* picker = canvas.tlpButton(QStringLiteral("TextBox|1"));
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->text(), QStringLiteral("..."));
  EXPECT_EQ(picker->parentWidget(), canvas.control(QStringLiteral("Frame|1")));
  EXPECT_EQ(picker->geometry(), QRect((300 + 1500 + 30) / 15, 30, 20, 20));
  EXPECT_TRUE(picker->isEnabled());
  EXPECT_TRUE(qobject_cast<QLineEdit*>(canvas.control(QStringLiteral("TextBox|1")))->isReadOnly());
  EXPECT_EQ(canvas.tlpButton(QStringLiteral("Label|1")), nullptr);
}

TEST_F(DisplayCanvas, LaterObjectsLieInFrontAndShapesKeepTheirColours) {
  auto doc = readFixture();
  UserDisplayCanvas canvas;
  canvas.show(*doc);
  const QObjectList order = canvas.canvas()->children();
  EXPECT_LT(order.indexOf(canvas.control(QStringLiteral("Rectangle|1"))), order.indexOf(canvas.control(QStringLiteral("CommandButton|1"))));
  auto* red = static_cast<ui::TwipShape*>(canvas.control(QStringLiteral("Rectangle|1")));
  EXPECT_TRUE(red->opaque());
  EXPECT_EQ(red->fillColour(), QColor(255, 0, 0));
  auto* oval = static_cast<ui::TwipShape*>(canvas.control(QStringLiteral("Oval|1")));
  EXPECT_FALSE(oval->opaque());
  auto* line = static_cast<ui::TwipShape*>(canvas.control(QStringLiteral("Line|1")));
  EXPECT_EQ(line->borderWidth(), 2);
}

TEST_F(DisplayCanvas, RendersTheFixtureToAPng) {
  auto doc = readFixture();
  UserDisplayCanvas canvas;
  canvas.show(*doc);
  const QImage picture = canvas.render();
  ASSERT_FALSE(picture.isNull());
  EXPECT_GE(picture.width(), 9300 / 15);
  // The red rectangle is painted where it lies.
  EXPECT_EQ(QColor(picture.pixel(7800 / 15 + 20, 300 / 15 + 20)), QColor(255, 0, 0));
  // The square picture is stretched over the image's width and, keeping its
  // proportions, as high as wide.
  const DisplayObjectRecord* image = doc->objectOfKey(QStringLiteral("Image|1"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Height, 1500);
  EXPECT_EQ(QColor(picture.pixel(7800 / 15 + 90, 3600 / 15 + 90)), QColor(0, 0, 255));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("fixture.png"));
  ASSERT_TRUE(picture.save(path, "PNG"));
  // For a person to look at: VANTREL_DISPLAY_PNG names where the two pages
  // and the display file go.
  if (const QString keep = qEnvironmentVariable("VANTREL_DISPLAY_PNG"); !keep.isEmpty()) {
    picture.save(keep + QStringLiteral("-page1.png"), "PNG");
    canvas.tabControl()->setCurrentIndex(1);
    canvas.render().save(keep + QStringLiteral("-page2.png"), "PNG");
    QFile file(keep + QStringLiteral(".dsp"));
    if (file.open(QIODevice::WriteOnly)) file.write(DisplayFileTest::image(*fixture()));
  }
  EXPECT_FALSE(QImage(path).isNull());
}

}  // namespace
