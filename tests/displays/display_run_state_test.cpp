// A display's objects in the run state: combo boxes show their item lists
// and write the value of the entry chosen, text boxes lock by their Enabled
// property and their parameter's access, and the windowless kinds are drawn
// labels over lines over shapes.
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "common/page_sheet.h"
#include "display_window_fixture.h"
#include "displays/display_run_state.h"
#include "common/form_service_fakes.h"
#include "dictionary/config_source.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "displays/user_display_canvas.h"
#include "ui/twip_canvas.h"
#include "runtime/error.h"
#include "common/press.h"

namespace {

using displaytest::DisplayWindow;

// An item list fills the entries it can: a malformed entry ends the filling
// with an error, the entries before it kept.
TEST(DisplayRunStateItems, ItemListsFillTheComboBox) {
  const struct {
    const char* list;
    QStringList texts;
    QStringList values;
    bool fails;
  } cases[] = {
      {"1,Open|0,Closed", {"Open", "Closed"}, {"1", "0"}, false},
      {"1,Open|", {"Open"}, {"1"}, false},  // an empty last entry adds nothing
      {"", {}, {}, false},
      {"1,Open||0,Closed", {"Open"}, {"1"}, true},  // an entry after an empty one
      {"1", {}, {}, true},                          // no comma
      {"1,Open|2,Two,Three", {"Open"}, {"1"}, true},  // two commas
  };
  for (const auto& c : cases) {
    QComboBox combo;
    combo.addItem(QStringLiteral("left over"));
    bool failed = false;
    try {
      DisplayRunState::FillComboBoxItems(&combo, QString::fromLatin1(c.list));
    } catch (const rt::Error&) {
      failed = true;
    }
    EXPECT_EQ(failed, c.fails) << c.list;
    QStringList texts, values;
    for (int i = 0; i < combo.count(); ++i) {
      texts << combo.itemText(i);
      values << combo.itemData(i).toString();
    }
    EXPECT_EQ(texts, c.texts) << c.list;
    EXPECT_EQ(values, c.values) << c.list;
  }
}

class DisplayRunStateWindow : public DisplayWindow {
 protected:
  void SetUp() override {
    DisplayWindow::SetUp();
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
    b.configByte(cfgtest::flagshipCountIndex(113), 2);
    b.value(113, 1, 0, "Run One").value(113, 1, 1, "North run").value(113, 1, 7, "7");
    window->ShowSelectedFile(b.write(path(QStringLiteral("state.960"))), QString());
    messages->clear();
  }

  // A combo box on run 1's alarms, a text box that is never enabled, one on
  // a read-only parameter that its Enabled expression would enable, one that
  // takes typing, and a label drawn under a rectangle and a line that it
  // must stand above.
  frmDisplay960* openState() {
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("State");
    DisplayObjectRecord& combo = displaytest::addObject(doc, QStringLiteral("imComboBox"), {}, 300, 300, 2400, 315,
                                                        {{QStringLiteral("ItemList"), QStringLiteral("7,Seven|3,Three")}});
    combo.Tag = QStringLiteral("113.7L1");
    combo.DataEntry = true;
    const auto text = [&](int top, const char* tag, const char* enabled) {
      DisplayObjectRecord& o = displaytest::addObject(doc, QStringLiteral("TextBox"), {}, 300, top, 2400, 285,
                                                      {{QStringLiteral("Enabled"), QLatin1String(enabled)}});
      o.Tag = QLatin1String(tag);
      o.DataEntry = true;
    };
    text(700, "113.1L1", "0");
    text(1100, "113.26L1", "1");
    text(1500, "113.0L1", "1");
    displaytest::addObject(doc, QStringLiteral("Label"), {}, 3000, 300, 2400, 285,
                           {{QStringLiteral("Caption"), QStringLiteral("Over all")}});
    displaytest::addObject(doc, QStringLiteral("Rectangle"), {}, 2900, 200, 2600, 600);
    DisplayObjectRecord& line = displaytest::addObject(doc, QStringLiteral("Line"), {}, 0, 0, 0, 0);
    line.X1 = 2900, line.Y1 = 500, line.X2 = 5500, line.Y2 = 500;
    EXPECT_TRUE(openFile(displayFile(QStringLiteral("state.dsp"), doc)));
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
    return shown();
  }

  static QString row(frmDisplay960* f, const char* tlp) {
    const ParameterDataCache::Row* r = f->scriptFunctions().parameterData()->find(QString::fromLatin1(tlp));
    return r ? r->Value.toString() : QStringLiteral("(none)");
  }
};

// The combo box shows the entry of the value read; choosing another puts its
// value into the values read and Apply writes it.
TEST_F(DisplayRunStateWindow, AComboBoxShowsAndWritesItsEntries) {
  frmDisplay960* f = openState();
  ASSERT_NE(f, nullptr);
  auto* combo = qobject_cast<QComboBox*>(f->canvas().control(QStringLiteral("imComboBox|1")));
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentText(), QStringLiteral("Seven"));
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QCoreApplication::sendEvent(combo, &down);
  EXPECT_EQ(combo->currentText(), QStringLiteral("Three"));
  EXPECT_EQ(row(f, "113.1.7"), QStringLiteral("3"));
  EXPECT_TRUE(f->cmdButton(2).widget()->isEnabled());
  testui::press(*f, 2);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
  EXPECT_FALSE(f->cmdButton(2).widget()->isEnabled());
  EXPECT_EQ(row(f, "113.1.7"), QStringLiteral("3")) << "read back after the write";
  EXPECT_EQ(combo->currentText(), QStringLiteral("Three"));
}

// Text boxes lock by their Enabled property, and a read-only parameter
// stays locked whatever its expression says.
TEST_F(DisplayRunStateWindow, TextBoxesLockByEnabledAndAccess) {
  frmDisplay960* f = openState();
  ASSERT_NE(f, nullptr);
  const struct {
    const char* key;
    bool locked;
  } cases[] = {{"TextBox|1", true}, {"TextBox|2", true}, {"TextBox|3", false}};
  for (const auto& c : cases) {
    auto* box = qobject_cast<QLineEdit*>(f->canvas().control(QString::fromLatin1(c.key)));
    ASSERT_NE(box, nullptr) << c.key;
    EXPECT_EQ(box->isReadOnly(), c.locked) << c.key;
    EXPECT_EQ(box->focusPolicy() == Qt::NoFocus, c.locked) << c.key << ": Tab skips a locked box";
  }
}

// Labels stand over lines and lines over shapes, whatever their design order.
TEST_F(DisplayRunStateWindow, LabelsAreDrawnOverLinesOverShapes) {
  frmDisplay960* f = openState();
  ASSERT_NE(f, nullptr);
  const QObjectList order = f->canvas().canvas()->children();
  const auto at = [&](const char* key) {
    return order.indexOf(f->canvas().control(QString::fromLatin1(key)));
  };
  ASSERT_GE(at("Rectangle|1"), 0);
  EXPECT_LT(at("Rectangle|1"), at("Line|1"));
  EXPECT_LT(at("Line|1"), at("Label|1"));
}

// A typed value outside its parameter's range is refused when the box is
// left and by Apply, which writes nothing; an emptied box shows the value
// read again.
TEST_F(DisplayRunStateWindow, ATypedValueOutOfRangeIsRefused) {
  UserDisplayDocument doc(displaytest::catalogue());
  doc.mDisplayName = QStringLiteral("Range");
  DisplayObjectRecord& o = displaytest::addObject(doc, QStringLiteral("TextBox"), {}, 300, 300, 2400, 285);
  o.Tag = QStringLiteral("113.2L1");  // one byte: 0 to 255
  o.DataEntry = true;
  ASSERT_TRUE(openFile(displayFile(QStringLiteral("range.dsp"), doc)));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  auto* box = qobject_cast<QLineEdit*>(f->canvas().control(QStringLiteral("TextBox|1")));
  ASSERT_NE(box, nullptr);
  const QString before = row(f, "113.1.2");
  const struct {
    const char* typed;
    bool refused;
  } cases[] = {{"300", true}, {"-1", true}, {"255", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    messages->clear();
    box->selectAll();
    box->insert(QString::fromLatin1(c.typed));  // as typing does: the box is modified
    f->RunModeControlChanged(QStringLiteral("TextBox|1"));
    EXPECT_EQ(f->TextBox_Validate(QStringLiteral("TextBox|1")), c.refused);
    EXPECT_EQ(messages->texts().size(), c.refused ? 1 : 0) << messages->texts().join('|').toStdString();
    if (c.refused) {
      EXPECT_TRUE(messages->texts().first().startsWith(QLatin1String("Value must be")));
    }
    if (!*c.typed) {
      EXPECT_EQ(box->text(), before) << "an empty box shows the value read";
    }
  }
  box->selectAll();
  box->insert(QStringLiteral("999"));
  f->RunModeControlChanged(QStringLiteral("TextBox|1"));
  messages->clear();
  testui::press(*f, 2);
  EXPECT_EQ(messages->texts().size(), 1) << messages->texts().join('|').toStdString();
  EXPECT_TRUE(f->mDataChanged) << "the change waits for a value in range";
  EXPECT_EQ(box->text(), QStringLiteral("999"));
  closeWithoutSaving(f);
  ASSERT_TRUE(openFile(displayFile(QStringLiteral("range.dsp"), doc)));
  f = shown();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(row(f, "113.1.2"), before) << "nothing was written";
}

// With a tab control, Update reads the page shown and the objects outside
// the tab control; the rows of the other pages keep what was read before.
TEST_F(DisplayRunStateWindow, UpdateReadsThePageShown) {
  UserDisplayDocument doc(displaytest::catalogue());
  doc.mDisplayName = QStringLiteral("Pages");
  displaytest::addObject(doc, QStringLiteral("TabControl"), {}, 300, 1000, 6000, 3000);
  doc.mTabs.visible[0] = doc.mTabs.visible[1] = true;
  doc.mTabs.captions[0] = QStringLiteral("One");
  doc.mTabs.captions[1] = QStringLiteral("Two");
  const auto text = [&](const char* container, int top, const char* tag) {
    displaytest::addObject(doc, QStringLiteral("TextBox"), QLatin1String(container), 300, top, 2400, 285).Tag =
        QLatin1String(tag);
  };
  text("", 300, "113.0L1");           // outside the tab control
  text("frTab|0", 300, "113.1L1");    // the first page
  displaytest::addObject(doc, QStringLiteral("Frame"), QStringLiteral("frTab|1"), 300, 300, 3000, 1500,
                         {{QStringLiteral("Caption"), QStringLiteral("Inner")}});
  text("Frame|1", 400, "113.7L1");    // in a frame on the second page
  ASSERT_TRUE(openFile(displayFile(QStringLiteral("pages.dsp"), doc)));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(row(f, "113.1.7"), QStringLiteral("7"));
  // Another window changes the values behind the display.
  TLP_List changes{{113, 1, 0, QStringLiteral("Tag Two")}, {113, 1, 1, QStringLiteral("Renamed")},
                   {113, 1, 7, QStringLiteral("5")}};
  ASSERT_EQ(f->mParentView->Config()->SetParameterValues(changes), 0);
  const struct {
    int page;
    const char* tag;
    const char* description;
    const char* alarms;
  } cases[] = {{0, "Tag Two", "Renamed", "7"}, {1, "Tag Two", "Renamed", "5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    f->canvas().tabControl()->setCurrentIndex(c.page);
    testui::press(*f, 3);
    EXPECT_EQ(row(f, "113.1.0").trimmed(), QLatin1String(c.tag));
    EXPECT_EQ(row(f, "113.1.1").trimmed(), QLatin1String(c.description));
    EXPECT_EQ(row(f, "113.1.7"), QLatin1String(c.alarms));
  }
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
}

// A text box on a TLP parameter takes the TLP picked with its "..." button,
// which waits for Apply like a typed value; a read-only display refuses it.
TEST_F(DisplayRunStateWindow, ATlpPickedWaitsForApply) {
  UserDisplayDocument doc(displaytest::catalogue());
  doc.mDisplayName = QStringLiteral("Picker");
  DisplayObjectRecord& o = displaytest::addObject(doc, QStringLiteral("TextBox"), {}, 300, 300, 2400, 285);
  o.Tag = QStringLiteral("113.24L1");  // a TLP input
  o.DataEntry = true;
  const QString file = displayFile(QStringLiteral("picker.dsp"), doc);
  ASSERT_TRUE(openFile(file));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  const QString picked = FormFuncs::TLPtoStringOrThrow(f->mParentView.get(), TLPRecord{113, 1, 8});
  QStringList asked;
  FormServices::setTlpSelector(testsvc::tlpPrompt([&](ViewAccess*, const QString& current, int, bool, bool) {
    asked << current;
    return picked;
  }));
  auto* box = qobject_cast<QLineEdit*>(f->canvas().control(QStringLiteral("TextBox|1")));
  QPushButton* button = f->canvas().tlpButton(QStringLiteral("TextBox|1"));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(box->isReadOnly()) << "a TLP is picked, never typed";
  const QString before = box->text().trimmed();
  ASSERT_NE(before, picked);
  button->click();
  EXPECT_EQ(asked, QStringList{before});
  EXPECT_EQ(box->text(), picked);
  EXPECT_TRUE(f->cmdButton(2).widget()->isEnabled());
  EXPECT_EQ(row(f, "113.1.24").trimmed(), before) << "nothing written before Apply";
  testui::press(*f, 2);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
  EXPECT_FALSE(f->mDataChanged) << "written, then read again";
  EXPECT_FALSE(f->cmdButton(2).widget()->isEnabled());
  closeWithoutSaving(f);

  displayAccess(0, 9);
  ASSERT_TRUE(openFile(file));
  f = shown();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->mReadOnly);
  asked.clear();
  f->canvas().tlpButton(QStringLiteral("TextBox|1"))->click();
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("This display is read-only: the value was not written.")});
  EXPECT_FALSE(f->mDataChanged);
}

// For a person to look at: VANTREL_RENDERS names the folder the running
// display of the state fixture is drawn into, its combo box list open.
TEST_F(DisplayRunStateWindow, RendersTheRunState) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  frmDisplay960* f = openState();
  ASSERT_NE(f, nullptr);
  QWidget* frame = f->parentWidget() ? f->parentWidget() : f;
  if (QWidget* area = frame->parentWidget()) area->window()->resize(1000, 700);
  frame->resize(900, 600);
  app::doEvents();
  EXPECT_FALSE(testui::savePagesSideBySide({f->grab()}, QStringLiteral("display_run_state.png")).isEmpty());
}

}  // namespace
