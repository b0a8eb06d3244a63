// BuildReport: a form printed as it looks, each control at its widget's place.
#include <gtest/gtest.h>

#include "report/build_report.h"
#include "report/render.h"
#include "ui_test_support.h"

namespace {

// Puts forms on the screen, turns each into a report with BuildReport and checks the controls that
// land in the report's detail section. A test builds its form, shows it with showActive and only
// then calls BuildReport, since the expected boxes are read from the live widgets and not written
// down as constants. Pixels in the form become twips at 15 to the pixel. BuildReport appends to
// the report it is given, so a test that wants a second, separate result starts a new one.
class BuildReportTest : public uitest::FormTest {
 protected:
  ui::Form* makeSample() {
    ui::Form* f = makeForm(QStringLiteral("frmSample"));
    f->setCaption(QStringLiteral("Sample"));
    f->addLabel(QStringLiteral("lblPointNumber"), -1, QStringLiteral("Point 1"));
    f->beginFrame(QStringLiteral("Frame"), 3, QStringLiteral("Setup"));
    f->addTextBox(QStringLiteral("txtTag"), -1, {}, QStringLiteral("Tag :")).setText(QStringLiteral("AI 1"));
    f->addCheckBox(QStringLiteral("chkScan"), -1, {}, QStringLiteral("Scanning")).setValue(1);
    f->addOptionButton(QStringLiteral("optMode"), 0, {}, QStringLiteral("Manual")).setValue(true);
    f->addOptionButton(QStringLiteral("optMode"), 1, {}, QStringLiteral("Auto"));
    f->end();
    // Only the frame is hidden below, never the text box in it, so the text box's absence from the
    // report shows that a hidden container takes its contents with it.
    f->beginFrame(QStringLiteral("fraHidden"), -1, QStringLiteral("Hidden"));
    f->addTextBox(QStringLiteral("txtHidden")).setText(QStringLiteral("secret place"));
    f->end();
    f->findControl(QStringLiteral("fraHidden"))->setVisible(false);
    f->beginRow(true);
    f->addCommandButton(QStringLiteral("cmdOK"), -1, QStringLiteral("OK"));
    f->end();
    showActive(f);
    return f;
  }
  // Returns the first control of that name in print order, or nullptr. Controls that share a name,
  // such as the two optMode buttons, need a loop of their own. The pointer leads into the report's
  // own list, so don't keep it across another BuildReport into the same report.
  static const report::Control* find(const report::Report& r, const QString& name) {
    for (const report::Control& c : r.detail.controls)
      if (c.name == name) return &c;
    return nullptr;
  }
};

TEST_F(BuildReportTest, PrintsTheVisibleControlsAtTheirPlaceInTwips) {
  ui::Form* f = makeSample();
  report::Report r;
  report::BuildReport(1, *f, r);
  // The frame as a box with its caption, first, so that its contents print over it.
  ASSERT_FALSE(r.detail.controls.empty());
  // The point label was added to the form before this frame, yet the frame is at index 0: boxes go
  // ahead of the texts, whatever the order of adding.
  EXPECT_EQ(r.detail.controls[0].kind, report::Kind::Frame);
  EXPECT_EQ(r.detail.controls[0].text, QStringLiteral("Setup"));
  const report::Control* tag = find(r, QStringLiteral("txtTag"));
  ASSERT_NE(tag, nullptr);
  QWidget* box = f->findControl(QStringLiteral("txtTag"))->widget();
  // Mapped to the form, because the text box's own position is relative to its parent. A widget at
  // (10, 20) sized 100x24 pixels is expected at (150, 300) sized 1500x360 twips.
  const QPoint at = box->mapTo(f, QPoint(0, 0));
  EXPECT_EQ(tag->box, QRect(at.x() * 15, at.y() * 15, box->width() * 15, box->height() * 15));
  EXPECT_EQ(tag->text, QStringLiteral("AI 1"));
  EXPECT_TRUE(tag->border);
  // Texts stand in the middle of their boxes; a check box as the engine puts it.
  EXPECT_TRUE(tag->middle);
  EXPECT_TRUE(find(r, QStringLiteral("lblPointNumber"))->middle);
  const report::Control* scan = find(r, QStringLiteral("chkScan"));
  ASSERT_NE(scan, nullptr);
  EXPECT_EQ(scan->kind, report::Kind::CheckBox);
  EXPECT_TRUE(scan->checked);
  EXPECT_FALSE(scan->middle);
  QStringList options;
  for (const report::Control& c : r.detail.controls)
    if (c.name == QLatin1String("optMode")) options << c.text;
  // The chosen button's mark and the other's blanks are both five characters long, so the captions
  // start at the same character.
  EXPECT_EQ(options, QStringList({" *   Manual", "     Auto"}));
  // No button, nothing of a hidden frame.
  EXPECT_EQ(find(r, QStringLiteral("cmdOK")), nullptr);
  EXPECT_EQ(find(r, QStringLiteral("txtHidden")), nullptr);
  EXPECT_EQ(find(r, QStringLiteral("fraHidden")), nullptr);
  // Printed here with 1 as the first argument; the last test passes 9 and expects this label to be
  // gone.
  EXPECT_NE(find(r, QStringLiteral("lblPointNumber")), nullptr);
  // The section holds them all; the page shows the texts.
  for (const report::Control& c : r.detail.controls) EXPECT_LE(c.box.bottom(), r.detail.height);
  const QByteArray text = report::toText(report::layout(r));
  EXPECT_TRUE(text.contains("AI 1")) << text.constData();
  EXPECT_TRUE(text.contains("[X] Scanning"));
}

TEST_F(BuildReportTest, NestedContainersAddUpToTheFormsPlace) {
  ui::Form* f = makeForm(QStringLiteral("frmNested"));
  ui::TabStrip& tabs = f->beginTabs(QStringLiteral("SSTab"));
  f->beginTab(QStringLiteral("General"));
  f->beginFrame(QStringLiteral("Frame"), 1, QStringLiteral("Inputs"));
  f->addTextBox(QStringLiteral("txtInFrame")).setText(QStringLiteral("deep"));
  // This closes the frame and the next call its tab. The strip itself is closed after the second
  // tab, which puts lblDirect on the form and not in a tab.
  f->end();
  f->end();
  f->beginTab(QStringLiteral("Alarms"));
  f->addTextBox(QStringLiteral("txtOtherTab")).setText(QStringLiteral("not shown"));
  f->end();
  f->end();
  f->addLabel(QStringLiteral("lblDirect"), -1, QStringLiteral("On the form"));
  showActive(f);
  report::Report r;
  report::BuildReport(1, *f, r);
  // The frame was made with index 1 and is found only with it; the others have no index and use
  // -1. An unknown name gives a null rectangle, so the comparison fails without a null pointer
  // being followed.
  auto placeOf = [&](const QString& name) {
    ui::Control* c = f->findControl(name, name == QLatin1String("Frame") ? 1 : -1);
    if (!c) return QRect();
    QWidget* w = c->widget();
    const QPoint at = w->mapTo(f, QPoint(0, 0));
    return QRect(at.x() * 15, at.y() * 15, w->width() * 15, w->height() * 15);
  };
  const struct {
    const char* name;
    report::Kind kind;
    const char* text;
    bool sizedByText;  // a label: 30 further left, as wide as its text
  } cases[] = {
      // The tab control and the frame in it, boxes with their captions, parents first.
      {"SSTab", report::Kind::Frame, "General", false},
      {"Frame", report::Kind::Frame, "Inputs", false},
      {"txtInFrame", report::Kind::Label, "deep", false},
      {"lblDirect", report::Kind::Label, "On the form", true},
  };
  std::vector<std::size_t> order;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const report::Control* printed = find(r, QString::fromLatin1(c.name));
    ASSERT_NE(printed, nullptr);
    // The control's position in the print order, worked out from its address in the list. The
    // entries follow the order of the cases, which the comparisons after the loop rely on.
    order.push_back(std::size_t(printed - r.detail.controls.data()));
    EXPECT_EQ(printed->kind, c.kind);
    EXPECT_EQ(printed->text, QString::fromLatin1(c.text));
    const QRect on = placeOf(QString::fromLatin1(c.name));
    if (c.sizedByText) {
      EXPECT_EQ(printed->box.topLeft(), on.topLeft() - QPoint(30, 0));
    } else {
      EXPECT_EQ(printed->box, on);
    }
  }
  EXPECT_LT(order[0], order[1]);
  EXPECT_LT(order[1], order[2]);
  // The text box sits inside both boxes, below the form's top-left corner.
  const QRect deep = find(r, QStringLiteral("txtInFrame"))->box;
  EXPECT_TRUE(find(r, QStringLiteral("Frame"))->box.contains(deep));
  EXPECT_TRUE(find(r, QStringLiteral("SSTab"))->box.contains(find(r, QStringLiteral("Frame"))->box));
  EXPECT_GT(deep.left(), 0);
  EXPECT_GT(deep.top(), 0);
  // What the tab not shown holds is not on the screen, nor on the report.
  EXPECT_EQ(find(r, QStringLiteral("txtOtherTab")), nullptr);
  // Tabs count from 0, so this shows "Alarms". The strip prints the caption of the tab on show,
  // and so its text changes too.
  tabs.setTab(1);
  report::Report other;
  report::BuildReport(1, *f, other);
  EXPECT_NE(find(other, QStringLiteral("txtOtherTab")), nullptr);
  EXPECT_EQ(find(other, QStringLiteral("txtInFrame")), nullptr);
  EXPECT_EQ(find(other, QStringLiteral("SSTab"))->text, QStringLiteral("Alarms"));
}

TEST_F(BuildReportTest, LabelsAndCheckBoxesPrintTheirTextWhole) {
  ui::Form* f = makeForm(QStringLiteral("frmLabels"));
  f->addLabel(QStringLiteral("lblShort"), -1, QStringLiteral("Tag"));
  f->addLabel(QStringLiteral("lblLong"), -1, QStringLiteral("Static pressure input definition"));
  f->addLabel(QStringLiteral("lblRight"), -1, QStringLiteral("Units :"));
  f->addLabel(QStringLiteral("lblCentre"), -1, QStringLiteral("Centred"));
  f->addCheckBox(QStringLiteral("chkShort"), -1, {}, QStringLiteral("On"));
  f->addCheckBox(QStringLiteral("chkLong"), -1, {}, QStringLiteral("Alarming enabled on every input"));
  f->control<ui::Label>(QStringLiteral("lblRight")).label()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  f->control<ui::Label>(QStringLiteral("lblCentre")).label()->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  showActive(f);
  report::Report r;
  report::BuildReport(1, *f, r);
  auto screen = [&](const char* name) {
    QWidget* w = f->findControl(QString::fromLatin1(name))->widget();
    const QPoint at = w->mapTo(f, QPoint(0, 0));
    return QRect(at.x() * 15, at.y() * 15, w->width() * 15, w->height() * 15);
  };
  // A control that was not printed gives a null rectangle, which the assertion in the loop catches
  // before any edge is compared.
  auto printed = [&](const char* name) {
    const report::Control* c = find(r, QString::fromLatin1(name));
    return c ? c->box : QRect();
  };
  const struct {
    const char* name;
    // For lblRight, a widget at 600 twips and 900 wide prints at 450 and 1080 wide: its right edge
    // moves from 1500 to 1530, 30 twips further right.
    int moveLeft;   // twips, from the widget's place
    int widen;      // twips added to the widget's width; -1: as wide as the text
  } cases[] = {
      {"lblShort", 30, -1}, {"lblLong", 30, -1}, {"lblRight", 150, 180},
      {"lblCentre", 0, 0},  {"chkShort", 30, -1}, {"chkLong", 30, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect on = screen(c.name), out = printed(c.name);
    ASSERT_FALSE(out.isNull());
    // Never left of the form's edge: a widget 1 pixel in would come to 15 - 30 = -15 and is
    // expected at 0.
    EXPECT_EQ(out.left(), std::max(0, on.left() - c.moveLeft));
    EXPECT_EQ(out.top(), on.top());
    EXPECT_EQ(out.height(), on.height());
    if (c.widen >= 0) {
      EXPECT_EQ(out.width(), on.width() + c.widen);
    }
  }
  // As wide as their texts: a longer text, a wider box; a check box leaves
  // room for its box before the caption.
  EXPECT_GT(printed("lblLong").width(), 3 * printed("lblShort").width());
  EXPECT_GT(printed("chkLong").width(), printed("lblLong").width());
  // 350 twips are a little over 23 pixels, a floor that holds even for a caption as short as "On".
  EXPECT_GE(printed("chkShort").width(), 350);
  EXPECT_EQ(find(r, QStringLiteral("lblRight"))->align, report::Align::Right);
}

TEST_F(BuildReportTest, AReportViewLeavesOutThePointSelectorAndEachCallAddsOnce) {
  ui::Form* f = makeSample();
  report::Report r;
  report::BuildReport(9, *f, r);
  EXPECT_EQ(find(r, QStringLiteral("lblPointNumber")), nullptr);
  // The second call must add the same number again, neither replacing the first set nor skipping
  // controls already there.
  const std::size_t once = r.detail.controls.size();
  report::BuildReport(9, *f, r);
  EXPECT_EQ(r.detail.controls.size(), 2 * once);
}

}  // namespace
