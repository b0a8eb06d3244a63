// The point form's blocks (the sections that recur: the point selector, the
// scanning options, an enabled/disabled pair, the active alarms row, RBX alarming, the alarming and
// RBX head of an alarm page, the alarm limit rows in both orders) against the same sections written out
// by hand: each block makes the same controls, in the same order, with the
// same captions, containers and bindings.
#include "forms_fixture.h"
#include "common/bound_control.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

using namespace formstest;

namespace {

// One line per control in creation order: kind, name, index, container,
// caption and the binding.
QStringList layoutOf(const PointForm& form) {
  QStringList lines;
  for (const ui::Control* c : form.controls()) {
    QString caption;
    if (const auto* button = qobject_cast<const QAbstractButton*>(c->widget())) caption = button->text();
    else if (const auto* group = qobject_cast<const QGroupBox*>(c->widget())) caption = group->title();
    else if (const auto* text = qobject_cast<const QLabel*>(c->widget())) caption = text->text();
    else if (const QLabel* label = c->captionLabel()) caption = label->text();
    const ui::Control* in = c->Container();
    lines << QStringLiteral("%1 %2(%3) in %4 tab %5 \"%6\" bound to %7")
                 .arg(c->TypeName(), c->Name())
                 .arg(c->Index())
                 .arg(in ? QStringLiteral("%1(%2)").arg(in->Name()).arg(in->Index()) : QStringLiteral("-"))
                 .arg(c->ContainerTab())
                 .arg(caption, QString::fromStdString(testui::describeBinding(form.binding(*c))));
  }
  return lines;
}

// A form of the older discrete input's point type, its sections written out.
class HandWritten : public PointForm {
 public:
  HandWritten() : PointForm(QStringLiteral("frmBlocks"), QStringLiteral("Blocks"), 1, {.tagBoxIndex = 0}) {
    pointSelector(QStringLiteral("&Points :"));
    beginPage(QStringLiteral("General"));
    beginRow();
    addLabel(QStringLiteral("lblPointNumber"), -1, QStringLiteral("Point Num&ber :"));
    addLabel(QStringLiteral("Label"), 2, QString(), bindingOf(Bind::pointNumber()));
    end();
    options(2, QStringLiteral("&Scanning"), {{5, "Enabled", {3, 128, 0}}, {6, "Disabled", {3, 128, 128}}});
    options(3, QStringLiteral("Ala&rming"), {{7, "Enabled", {3, 16, 16}}, {8, "Disabled", {3, 16, 0}}});
    options(4, QStringLiteral("Halt PID On R&eset"), {{10, "Enabled", {3, 255, 1}}, {9, "Disabled", {3, 255, 0}}});
    box(30, Bind::activeAlarms(4), QStringLiteral("Active Alarms :"), kDisplay);
    sameRow();
    box(31, 4, {}, kDisplay).setWidth(600);
    endPage();
    beginPage(QStringLiteral("Alarms"));
    options(6, QStringLiteral("RB&X Alarming"),
            {{13, "Disabled", {3, 96, 0}},
             {14, "On Alarm Set", {3, 96, 64}},
             {15, "On Alarm Clear", {3, 96, 32}},
             {16, "On Alarm Set and Clear", {3, 96, 96}}});
    endPage();
    // A flagship alarm page and an older one, as the analog input forms wrote them.
    beginPage(QStringLiteral("Flagship Alarms"));
    enabledOrDisabled(7, QStringLiteral("Ala&rming"), 20, 21, {29, 1, 1});
    checks(8, QStringLiteral("RB&X"), {{0, "On Alarm Set", 31}, {1, "On Alarm Clear", 30}});
    box(16, 26, QStringLiteral("&HiHi Alarm :"));
    box(14, 25, QStringLiteral("Hi&gh Alarm :"));
    box(13, 24, QStringLiteral("Lo&w Alarm :"));
    box(15, 23, QStringLiteral("&LoLo Alarm :"));
    box(17, 27, QStringLiteral("&Rate Alarm :"));
    box(18, 28, QStringLiteral("Alarm &Deadband :"));
    endPage();
    beginPage(QStringLiteral("Older Alarms"));
    box(23, 8, QStringLiteral("Lo&w Alarm :"));
    box(24, 9, QStringLiteral("Hi&gh Alarm :"));
    box(25, 10, QStringLiteral("&LoLo Alarm :"));
    box(26, 11, QStringLiteral("&HiHi Alarm :"));
    box(27, 12, QStringLiteral("&Rate Alarm :"));
    box(28, 13, QStringLiteral("Alarm &Deadband :"));
    endPage();
    finish();
  }
};

// The same form from the blocks.
class FromBlocks : public PointForm {
 public:
  FromBlocks() : PointForm(QStringLiteral("frmBlocks"), QStringLiteral("Blocks"), 1, {.tagBoxIndex = 0}) {
    pointSelector(QStringLiteral("&Points :"));
    beginPage(QStringLiteral("General"));
    pointNumberRow(QStringLiteral("Point Num&ber :"));
    scanningOptions(2, 5, 6, {3, 128, 0});
    enabledOrDisabled(3, QStringLiteral("Ala&rming"), 7, 8, {3, 16, 16});
    enabledOrDisabled(4, QStringLiteral("Halt PID On R&eset"), 10, 9, {3, 255, 1});
    activeAlarmsRow(30, 31, 4);
    endPage();
    beginPage(QStringLiteral("Alarms"));
    rbxAlarming(6, 13, 3);
    endPage();
    beginPage(QStringLiteral("Flagship Alarms"));
    alarmingAndRbx(7, 20, {29, 1, 1}, 8);
    alarmLimitRows(13, 23, AlarmLimitOrder::HighestFirst);
    endPage();
    beginPage(QStringLiteral("Older Alarms"));
    alarmLimitRows(23, 8, AlarmLimitOrder::LowFirst);
    endPage();
    finish();
  }
};

class PointFormBlocks : public FormsTest {};

TEST_F(PointFormBlocks, EachBlockLaysOutAndBindsAsTheHandWrittenSection) {
  auto* hand = new HandWritten();
  auto* blocks = new FromBlocks();
  const QStringList expected = layoutOf(*hand);
  const QStringList actual = layoutOf(*blocks);
  hand->Unload();
  blocks->Unload();
  // The sections are there at all: the scanning pair, bound to bit 7 of parameter 3.
  ASSERT_TRUE(expected.filter(QStringLiteral("\"Disabled\"")).size() >= 3) << expected.join('\n').toStdString();
  ASSERT_EQ(expected.filter(QStringLiteral("HiHi Alarm")).size(), 2) << expected.join('\n').toStdString();
  ASSERT_EQ(expected.filter(QStringLiteral("Active Alarms")).size(), 1) << expected.join('\n').toStdString();
  EXPECT_EQ(actual.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

}  // namespace
