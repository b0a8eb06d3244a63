// Configure > Data Logger in the running program against a simulated device
// with a data logger module: the segments page, its allocation rule, Sample
// Now, and a new allocation written and taken at the reconnect.

#include "program_test_support.h"
#include "persona_program_fixture.h"

#include "common/bound_control.h"
#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "common/user_input.h"
#include "devfiles/frm_data_logger.h"
#include "dictionary/config_source.h"
#include "formkit/common_handlers.h"
#include "formkit/form_def.h"
#include "ui/form_registry.h"
#include "ui/grid.h"
#include "ui/tab_strip.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>

namespace shelltest {
namespace {

using programtest::settle;

class DataLoggerProgram : public PersonaProgramTest {
 protected:
  // Connects to `persona` and chooses Configure > Data Logger.
  frmDataLogger* open(const char* persona) {
    online = connectTo(persona);
    if (!online) return nullptr;
    messages->clear();
    testui::choose(window->menu(QStringLiteral("mnuConfigure")), 12);
    settle(100);
    return ui::loadedFormAs<frmDataLogger>(QStringLiteral("frmDataLogger"));
  }
  // Types `text` into a box and leaves it with Tab, as a person does.
  static void typeInto(ui::TextBox& box, const QString& text) {
    QWidget* w = box.lineEdit();
    userinput::click(w);
    w->setFocus();
    box.setSelStart(0);
    box.setSelLength(box.Text().size());
    userinput::type(w, text);
    userinput::press(w, Qt::Key_Tab);
    settle(20);
  }
  // Clicks a tab of a tab control with the mouse.
  static void clickTab(ui::TabStrip& tabs, int tab) {
    QTabBar* bar = tabs.tabWidget()->tabBar();
    const QPoint at = bar->tabRect(tab).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
    settle(20);
  }
  std::shared_ptr<clsView> online;
};

TEST_F(DataLoggerProgram, OpensOnTheSegmentsOfTheModule) {
  frmDataLogger* f = open("logger-960");
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(f->numSegments(), 4);
  EXPECT_EQ(f->maxPoints(), 90);
  // Segment 1 shows what the others leave of the maximum.
  EXPECT_EQ(f->pointsBox(0).Text(), QStringLiteral("30"));
  EXPECT_EQ(f->pointsBox(1).Text(), QStringLiteral("30"));
  EXPECT_EQ(f->pointsBox(3).Text(), QStringLiteral("0"));
  EXPECT_TRUE(testui::bindsTo(*f, f->pointsBox(1), ControlBinding::parameter(156, 1, 2)));
  EXPECT_TRUE(testui::bindsTo(*f, f->pointsBox(0), ControlBinding::none()));
  EXPECT_TRUE(testui::bindsTo(*f, f->control<ui::TextBox>(QStringLiteral("TextBox"), 16),
                              ControlBinding::parameter(156, 4, 4)));
  // The rows of segments the module has not are neither shown nor bound.
  EXPECT_FALSE(f->pointsBox(4).Visible());
  EXPECT_FALSE(testui::isBound(*f, f->pointsBox(4)));
  // Now: online, sample rate 0 and configured points (segment 1 only).
  EXPECT_TRUE(f->sampleNowButton(0).Enabled());
  EXPECT_FALSE(f->sampleNowButton(1).Enabled());
  EXPECT_FALSE(f->sampleNowButton(3).Enabled());
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // Choosing it again brings the open window to the front rather than a second one.
  testui::choose(window->menu(QStringLiteral("mnuConfigure")), 12);
  settle(50);
  EXPECT_EQ(ui::loadedFormAs<frmDataLogger>(QStringLiteral("frmDataLogger")), f);
  testui::press(*f, kButtonCancel);
  settle(50);
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmDataLogger")));
}

TEST_F(DataLoggerProgram, ADeviceWithoutSegmentsGetsTheWarningAndNoWindow) {
  online = connectTo("960");
  ASSERT_TRUE(online);
  // The menu offers no data logger on a device without one...
  ui::MenuItem* item = window->menu(QStringLiteral("mnuConfigure")).findItem(12);
  ASSERT_TRUE(item);
  EXPECT_FALSE(item->Visible());
  // ...and the screen function asked for all the same warns and opens nothing.
  messages->clear();
  window->ShowTheForm(76, 1, 0, false);
  settle(50);
  EXPECT_TRUE(messages->texts().contains(frmDataLogger::noSegmentsMessage()))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmDataLogger")));
}

TEST_F(DataLoggerProgram, NumberOfPointsPastTheMaximumKeepsTheFocus) {
  frmDataLogger* f = open("logger-960");
  ASSERT_TRUE(f);
  typeInto(f->pointsBox(1), QStringLiteral("70"));
  EXPECT_EQ(f->pointsBox(0).Text(), QStringLiteral("-10"));
  EXPECT_TRUE(messages->texts().join(QLatin1Char('|')).contains(
      QStringLiteral("The total number of history points cannot be greater than 90.")))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(f->pointsBox(1).lineEdit()->hasFocus());
  // Back within the maximum the box lets the focus go.
  typeInto(f->pointsBox(1), QStringLiteral("30"));
  EXPECT_EQ(f->pointsBox(0).Text(), QStringLiteral("30"));
  // More than a segment can hold is refused before the total is looked at.
  messages->clear();
  typeInto(f->pointsBox(3), QStringLiteral("101"));
  EXPECT_TRUE(messages->texts().contains(frmDataLogger::tooManyPointsMessage()))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(DataLoggerProgram, SampleNowAsksForTheSegmentAsTheRowNamesIt) {
  frmDataLogger* f = open("logger-960");
  ASSERT_TRUE(f);
  messages->queueAnswer(ui::Answer::Yes);
  testui::press(*f, 20);
  settle(50);
  ASSERT_FALSE(messages->messages.empty());
  EXPECT_EQ(messages->messages.front().text, frmDataLogger::sampleNowQuestion(0));
  EXPECT_TRUE(messages->messages.front().text.contains(QStringLiteral("segment 1?")));
  EXPECT_EQ(messages->messages.size(), 1u) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(DataLoggerProgram, ApplyWritesTheNewAllocationAndTheDeviceTakesItAtTheReconnect) {
  frmDataLogger* f = open("logger-960");
  ASSERT_TRUE(f);
  typeInto(f->pointsBox(1), QStringLiteral("20"));
  typeInto(f->pointsBox(2), QStringLiteral("20"));
  EXPECT_EQ(f->pointsBox(0).Text(), QStringLiteral("50"));
  messages->clear();
  testui::press(*f, kButtonApply);
  settle(100);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // The view's counts are renewed in place by the reconnect.
  ASSERT_TRUE(online->Config());
  EXPECT_EQ(online->Config()->NumPoints(157), 50);
  EXPECT_EQ(online->Config()->NumPoints(158), 20);
  EXPECT_EQ(online->Config()->NumPoints(159), 20);
  // The window reads the segments back: nothing is pending.
  EXPECT_EQ(f->pointsBox(0).Text(), QStringLiteral("50"));
  EXPECT_EQ(f->pointsBox(1).Text(), QStringLiteral("20"));
  EXPECT_FALSE(f->mDataChanged);
}

TEST_F(DataLoggerProgram, AFailedAllocationWriteKeepsTheEditsAndSaysSo) {
  frmDataLogger* f = open("logger-960");
  ASSERT_TRUE(f);
  typeInto(f->pointsBox(2), QStringLiteral("20"));
  EXPECT_EQ(f->pointsBox(0).Text(), QStringLiteral("40"));
  // The device goes away before the save: the first write finds no answer.
  simulator.kill();
  simulator.waitForFinished(5000);
  messages->clear();
  testui::press(*f, kButtonApply);
  settle(100);
  EXPECT_TRUE(messages->texts().contains(frmDataLogger::allocationFailed(2)))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // Nothing counts as saved: the typed count stays, and Apply with it.
  EXPECT_EQ(f->pointsBox(2).Text(), QStringLiteral("20"));
  EXPECT_TRUE(f->mDataChanged);
  EXPECT_TRUE(f->control<ui::CommandButton>(QStringLiteral("cmdButton"), kButtonApply).Enabled());
}

TEST_F(DataLoggerProgram, PointsPageReadsTheSegmentShownAndSavesAnEditInOneWrite) {
  frmDataLogger* f = open("logger-960");
  ASSERT_TRUE(f);
  auto& pages = f->control<ui::TabStrip>(QStringLiteral("SSTab"), 0);
  auto& segments = f->control<ui::TabStrip>(QStringLiteral("SSTab"), 1);
  // The segment without points has its tab disabled; those past the module's are not shown.
  EXPECT_TRUE(segments.TabEnabled(2));
  EXPECT_FALSE(segments.TabEnabled(3));
  EXPECT_FALSE(segments.TabVisible(4));
  ui::Grid& grid = f->MSHFlexGrid(0);
  EXPECT_EQ(grid.Rows(), 31);
  EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("    <<Not read yet.>>"));
  clickTab(pages, 1);
  EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("1"));
  EXPECT_EQ(grid.TextMatrix(1, 3), QStringLiteral("DL1-1"));
  EXPECT_EQ(grid.TextMatrix(30, 4), QStringLiteral("Value 30"));
  // Archive type code 1 is the list's second entry.
  EXPECT_EQ(grid.TextMatrix(1, 1), f->archiveTypeNames().value(1));
  EXPECT_EQ(f->archiveTypeNames().size(), 4);
  // Segment 2's rows are read only when its tab is chosen.
  EXPECT_EQ(f->MSHFlexGrid(1).TextMatrix(1, 1), QStringLiteral("    <<Not read yet.>>"));
  EXPECT_FALSE(f->mDataChanged);

  testui::clickCell(grid, 2, 4);
  auto& editor = f->control<ui::TextBox>(QStringLiteral("TextBox"), 0);
  ASSERT_TRUE(editor.Visible());
  editor.setSelStart(0);
  editor.setSelLength(editor.Text().size());
  userinput::type(editor.lineEdit(), QStringLiteral("Flow"));
  EXPECT_EQ(grid.TextMatrix(2, 4), QStringLiteral("Flow"));
  EXPECT_EQ(f->pendingEdits().value(QStringLiteral("0.2.4")), QStringLiteral("Flow"));
  EXPECT_TRUE(f->mDataChanged);
  messages->clear();
  testui::press(*f, kButtonApply);
  settle(50);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(f->pendingEdits().isEmpty());
  // The device holds the new description: the row read again shows it.
  const std::optional<PointValues> point = online->Config()->GetPointData(157, 2);
  ASSERT_TRUE(point);
  bool found = false;
  for (const auto& [key, text] : *point)
    if (key == QStringLiteral("157.1")) found = text.trimmed() == QStringLiteral("Flow");
  EXPECT_TRUE(found);
  EXPECT_EQ(grid.TextMatrix(2, 4).trimmed(), QStringLiteral("Flow"));
}

// For review: the Segments, Points and FTP pages of the window on the device.
TEST_F(DataLoggerProgram, RendersItsPages) {
  frmDataLogger* f = open("logger-960");
  ASSERT_TRUE(f);
  auto& pages = f->control<ui::TabStrip>(QStringLiteral("SSTab"), 0);
  QList<QPixmap> shots;
  for (int page = 0; page < pages.Tabs(); ++page) {
    clickTab(pages, page);
    shots << testui::checkedGrab(*f);
  }
  testui::savePagesSideBySide(shots, QStringLiteral("data_logger.png"));
}

}  // namespace
}  // namespace shelltest
