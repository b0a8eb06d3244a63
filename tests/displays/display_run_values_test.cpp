// A display's values in run mode on a configuration file's view: a change
// the user makes moves the objects depending on it from the values read,
// with no read; Apply writes the changes and reads them back, never on a
// display opened read-only; a click during auto scan pauses it. And the
// display's Tags and TLP buttons as the property grid's changes keep them.
#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "common/page_sheet.h"
#include "dictionary/db_support.h"
#include "display_window_fixture.h"
#include "displays/display_property_grid.h"
#include "displays/user_display_canvas.h"
#include "chart/trend_chart.h"
#include "common/press.h"

#include <QChart>
#include <QAbstractSeries>
#include <cmath>

namespace {

using displaytest::DisplayWindow;

class DisplayRunValues : public DisplayWindow {
 protected:
  void SetUp() override {
    DisplayWindow::SetUp();
    // A file of its own: two runs with the bits and text the display binds.
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
    b.configByte(cfgtest::flagshipCountIndex(113), 2);
    b.value(113, 1, 0, "Run One").value(113, 2, 0, "Run Two").value(113, 1, 1, "North run");
    b.value(113, 1, 7, "7").value(113, 2, 7, "13").value(113, 2, 5, "0");
    window->ShowSelectedFile(b.write(path(QStringLiteral("bits.960"))), QString());
    messages->clear();
  }

  // A check box on bits 4 of run 1's alarms, an option on bits 3 (value 2)
  // of run 2's, a check box without a mask on run 2's alarm-clear option and
  // a text box on run 1's description.
  QString bitsDisplay() {
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("Bits");
    // Each takes data entry, as the editor's new objects do.
    const auto entry = [&](const char* kind, int top, const char* tag) {
      DisplayObjectRecord& o = displaytest::addObject(doc, QLatin1String(kind), {}, 300, top, 2400, 285);
      o.Tag = QLatin1String(tag);
      o.DataEntry = true;
    };
    entry("CheckBox", 300, "113.7.4.4L1");
    entry("OptionButton", 700, "113.7.3.2L2");
    entry("CheckBox", 1100, "113.5.255.1L2");
    entry("TextBox", 1500, "113.1L1");
    return displayFile(QStringLiteral("bits.dsp"), doc);
  }

  frmDisplay960* openBits() {
    EXPECT_TRUE(openFile(bitsDisplay()));
    frmDisplay960* f = shown();
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
    return f;
  }

  static QString row(frmDisplay960* f, const char* tlp) {
    const ParameterDataCache::Row* r = f->scriptFunctions().parameterData()->find(QString::fromLatin1(tlp));
    return r ? r->Value.toString() : QStringLiteral("(none)");
  }

  static QAbstractButton* button(frmDisplay960* f, const char* key) {
    return qobject_cast<QAbstractButton*>(f->canvas().control(QString::fromLatin1(key)));
  }

  // Types text as a person does, at the end of the box.
  static void type(QLineEdit* box, const QString& text) {
    box->setCursorPosition(static_cast<int>(box->text().size()));
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(box, &press);
    }
  }

  // The catalogue row of a property of an object type.
  int propertyRow(frmDisplay960* f, qint16 typeId, const char* codeName) {
    const QVector<ObjectPropertyDef>& defs = f->document().GetObjectPropertyDefs(typeId);
    for (int i = 0; i < defs.size(); ++i)
      if (defs[i].CodeName == QLatin1String(codeName)) return i + 1;
    ADD_FAILURE() << codeName;
    return 0;
  }
};

// Checking, clearing and choosing move the bits of the values read, all 16
// of them; the other bits stay; Apply enables with the first change.
TEST_F(DisplayRunValues, ClicksMoveTheBitsOfTheValuesRead) {
  frmDisplay960* f = openBits();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(button(f, "CheckBox|1")->isChecked()) << "7 has bit 4";
  EXPECT_FALSE(button(f, "OptionButton|1")->isChecked()) << "13 has 1 under mask 3";
  EXPECT_FALSE(f->cmdButton(2).widget()->isEnabled()) << "nothing changed yet";
  const struct {
    const char* key;
    const char* tlp;
    const char* after;
  } cases[] = {
      {"CheckBox|1", "113.1.7", "3"},        // cleared: 7 without bit 4
      {"CheckBox|1", "113.1.7", "7"},        // checked again
      {"OptionButton|1", "113.2.7", "14"},   // 2 under mask 3 of 13
      {"CheckBox|2", "113.2.5", "1"},        // no mask: its value
      {"CheckBox|2", "113.2.5", "0"},        // no mask, cleared: 0
  };
  for (const auto& c : cases) {
    button(f, c.key)->click();
    EXPECT_EQ(row(f, c.tlp), QString::fromLatin1(c.after)) << c.key;
    EXPECT_TRUE(f->mDataChanged) << c.key;
    EXPECT_TRUE(f->cmdButton(2).widget()->isEnabled()) << c.key << ": Apply";
    EXPECT_FALSE(f->updatingControls()) << c.key;
  }
  EXPECT_EQ(row(f, "113.2.7"), QStringLiteral("14")) << "the option's row kept its value";
}

// Typing marks the data changed and leaves the values read alone; Apply
// writes what changed and reads it back, which disables it again.
TEST_F(DisplayRunValues, ApplyWritesTheChangesAndReadsThemBack) {
  frmDisplay960* f = openBits();
  ASSERT_NE(f, nullptr);
  auto* box = qobject_cast<QLineEdit*>(f->canvas().control(QStringLiteral("TextBox|1")));
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->text().trimmed(), QStringLiteral("North run"));
  type(box, QStringLiteral(" 2"));
  EXPECT_TRUE(f->mDataChanged);
  EXPECT_TRUE(f->cmdButton(2).widget()->isEnabled());
  EXPECT_EQ(row(f, "113.1.1").trimmed(), QStringLiteral("North run")) << "typing leaves the values read alone";
  button(f, "CheckBox|1")->click();
  testui::press(*f, 2);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
  EXPECT_EQ(row(f, "113.1.1").trimmed(), QStringLiteral("North run 2")) << "read back after the write";
  EXPECT_EQ(row(f, "113.1.7"), QStringLiteral("3"));
  EXPECT_FALSE(button(f, "CheckBox|1")->isChecked());
  EXPECT_FALSE(f->mDataChanged);
  EXPECT_FALSE(f->cmdButton(2).widget()->isEnabled());
  // The file's view holds the values: a new opening shows them.
  ASSERT_TRUE(f->Unload());
  shelltest::flushDeletes();
  f = openBits();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(row(f, "113.1.7"), QStringLiteral("3"));
  EXPECT_FALSE(button(f, "CheckBox|1")->isChecked());
}

// A display opened read-only takes no entry, whatever its Enabled
// expressions let the user click: the click is undone at once, Apply stays
// off, and nothing is written.
TEST_F(DisplayRunValues, AReadOnlyDisplayRefusesApply) {
  displayAccess(0, 9);
  frmDisplay960* f = openBits();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->mReadOnly);
  QAbstractButton* check = button(f, "CheckBox|1");
  ASSERT_TRUE(check->isEnabled()) << "its Enabled expression \"1\" enabled it again";
  check->click();
  EXPECT_TRUE(check->isChecked()) << "the value read shows again";
  EXPECT_FALSE(f->cmdButton(2).widget()->isEnabled());
  EXPECT_FALSE(f->mDataChanged);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
  testui::press(*f, 3);
  EXPECT_EQ(row(f, "113.1.7"), QStringLiteral("7")) << "nothing was written";
  EXPECT_TRUE(check->isChecked());
}

// During auto scan the user's click pauses the scan and Apply ends the
// pause; the window's own filling of its controls never pauses it.
TEST_F(DisplayRunValues, AClickDuringAutoScanPausesIt) {
  frmDisplay960* f = openBits();
  ASSERT_NE(f, nullptr);
  testui::press(*f, 12);
  ASSERT_EQ(f->DisplayMode(), 1);
  f->UpdateDisplay();
  EXPECT_FALSE(f->AskedToPauseAuto()) << "filling the controls is not a click";
  button(f, "CheckBox|1")->click();
  EXPECT_TRUE(f->AskedToPauseAuto());
  testui::press(*f, 2);
  EXPECT_FALSE(f->AskedToPauseAuto());
  EXPECT_EQ(f->DisplayMode(), 1);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
}

// The point-list property and the point types re-derive the Tags: an object
// on a listed point type follows the window's point, the others keep theirs.
TEST_F(DisplayRunValues, ThePointListSettingsRederiveTheTags) {
  const qint16 level = app::session().accessLevel();
  app::session().setAccessLevel(5);
  frmDisplay960* f = openBits();
  ASSERT_NE(f, nullptr);
  testui::press(*f, 11);
  ASSERT_EQ(f->DisplayMode(), 2);
  UserDisplayDocument& doc = f->document();
  auto tag = [&](const char* key) { return doc.objectOfKey(QString::fromLatin1(key))->Tag; };
  const int list = propertyRow(f, kObjDisplay, "LogicalPointList");
  const int types = propertyRow(f, kObjDisplay, "PointType");
  const QString canvas;  // the display itself
  const struct {
    int row;
    const char* value;
    const char* text, *check, *option;
  } cases[] = {
      {types, "113", "113.1L1", "113.7.4.4L1", "113.7.3.2L2"},  // listed, but an ordinary display
      {list, "2", "113.1", "113.7.4.4", "113.7.3.2"},           // a point list of 113
      {types, "101", "113.1L1", "113.7.4.4L1", "113.7.3.2L2"},  // 113 not listed: each its own point again
      {types, "113", "113.1", "113.7.4.4", "113.7.3.2"},
      {list, "1", "113.1L1", "113.7.4.4L1", "113.7.3.2L2"},
  };
  for (const auto& c : cases) {
    f->propertyGrid().SavePropertyValue(canvas, c.row, QString::fromLatin1(c.value));
    EXPECT_EQ(tag("TextBox|1"), QString::fromLatin1(c.text)) << c.row << "=" << c.value;
    EXPECT_EQ(tag("CheckBox|1"), QString::fromLatin1(c.check)) << c.row << "=" << c.value;
    EXPECT_EQ(tag("OptionButton|1"), QString::fromLatin1(c.option)) << c.row << "=" << c.value;
  }
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
  f->mDisplayChanged() = false;
  app::session().setAccessLevel(level);
}

// A text box on a TLP-typed parameter has a TLP button; a button freed by
// one text box goes to the next that needs one before a new one is made.
TEST_F(DisplayRunValues, TlpButtonsFollowTheParameterType) {
  UserDisplayDocument d(displaytest::catalogue());
  d.mDisplayName = QStringLiteral("Inputs");
  for (int i = 0; i < 4; ++i)
    displaytest::addObject(d, QStringLiteral("TextBox"), {}, 300, 300 + 400 * i, 2400, 285).Tag =
        i == 0 ? QStringLiteral("113.24L1") : QStringLiteral("113.1L1");
  ASSERT_TRUE(openFile(displayFile(QStringLiteral("inputs.dsp"), d)));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f->canvas().tlpButton(QStringLiteral("TextBox|1")), nullptr) << "113.24 holds a TLP";
  EXPECT_EQ(f->canvas().tlpButton(QStringLiteral("TextBox|1"))->objectName(), QStringLiteral("cmdTlpButton|1"));
  EXPECT_EQ(f->canvas().tlpButton(QStringLiteral("TextBox|2")), nullptr);
  UserDisplayDocument& doc = f->document();
  const struct {
    int box;
    const char* tag;
    QVector<int> buttons;  // the text box each button serves, from button 1
  } cases[] = {
      {2, "113.25L1", {1, 2}},     // a second TLP input: a new button
      {1, "113.1L1", {0, 2}},      // no longer a TLP: its button is free
      {3, "113.27L2", {3, 2}},     // the free button is taken
      {4, "113.29L1", {3, 2, 4}},  // none free: a new one
      {4, "113.29L1", {3, 2, 4}},  // already served
  };
  for (const auto& c : cases) {
    const QString key = ObjectKey(QStringLiteral("TextBox"), c.box);
    doc.objectOfKey(key)->Tag = QString::fromLatin1(c.tag);
    f->ManageCmdTlpButton(key);
    EXPECT_EQ(doc.mTlpButtonTextBoxes.mid(1), c.buttons) << c.box << " " << c.tag;
  }
  f->refreshCanvas();
  EXPECT_EQ(f->canvas().tlpButton(QStringLiteral("TextBox|3"))->objectName(), QStringLiteral("cmdTlpButton|1"));
  EXPECT_EQ(f->canvas().tlpButton(QStringLiteral("TextBox|1")), nullptr);
  f->ManageCmdTlpButton(QStringLiteral("CheckBox|1"));  // not a text box: nothing
  EXPECT_EQ(doc.mTlpButtonTextBoxes.size(), 4);
}

// The device lacking point types the display binds is asked about before
// anything is read; No leaves the display without values, whoever showed it.
TEST_F(DisplayRunValues, MissingPointTypesAreAskedAbout) {
  const QString intended = gKivTypeNames().value(10);
  ASSERT_FALSE(intended.isEmpty());
  const struct {
    const char* what;
    QStringList tags;
    quint8 kivType;  // the device type the display was made for
    QString question;
  } cases[] = {
      {"one type", {"113.0L1", "114.0L1"}, 6,
       "PointType 114 is not configured in the device.\n\nDo you want to continue?"},
      {"two types", {"114.0L1", "113.0L1", "115.3L1", "114.2L1"}, 6,
       "PointTypes 114, 115 are not configured in the device.\n\nDo you want to continue?"},
      {"another device type", {"114.0L1"}, 10,
       "PointType 114 is not configured in the device.\nThe Display appears to be intended for device type " + intended +
           ".\n\nDo you want to continue?"},
      {"a user program's type", {"70.0L1"}, 6,
       "PointType 70 is not configured in the device.\nVerify that the required User Program is installed and "
       "running.\n\nDo you want to continue?"},
      {"all configured", {"113.0L1", "113.1L2"}, 6, ""},
  };
  for (const auto& c : cases) {
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("Types");
    for (int i = 0; i < c.tags.size(); ++i)
      displaytest::addObject(doc, QStringLiteral("TextBox"), {}, 300, 300 + 400 * i, 2400, 285).Tag = c.tags[i];
    DisplayDeviceFacts facts;
    facts.kivType = c.kivType;
    const QString file = path(QStringLiteral("types.dsp"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(WriteDisplay2(doc, doc.mFormType, facts, QStringLiteral("3.20"), 0));
    out.close();
    for (ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
      messages->clear();
      // A display for another device type is said to be so as it is read.
      if (c.kivType != 6) messages->answers.push_back(ui::Answer::OK);
      messages->answers.push_back(answer);
      openFile(file);
      frmDisplay960* f = shown();
      ASSERT_NE(f, nullptr) << c.what << ": " << messages->texts().join('|').toStdString();
      if (c.question.isEmpty()) {
        messages->answers.clear();
        EXPECT_TRUE(messages->texts().isEmpty()) << c.what << ": " << messages->texts().join('|').toStdString();
      } else {
        ASSERT_FALSE(messages->texts().isEmpty()) << c.what;
        EXPECT_EQ(messages->texts().last(), c.question) << c.what;
        EXPECT_EQ(messages->texts().size(), c.kivType != 6 ? 2 : 1) << c.what;
      }
      const bool read = c.question.isEmpty() || answer == ui::Answer::Yes;
      EXPECT_EQ(f->cmdButton(3).widget()->isEnabled(), read) << c.what << ": Update";
      EXPECT_EQ(f->cmdButton(12).widget()->isEnabled(), read) << c.what << ": Auto Scan";
      EXPECT_EQ(static_cast<bool>(f->scriptFunctions().parameterData()), read) << c.what << ": values read";
      ASSERT_TRUE(f->Unload());
      shelltest::flushDeletes();
    }
  }
}

// A chart takes one point per read of each series set, in a window of 120
// reads that moves on by 30 when full; a hidden chart takes none, and a read
// that fails leaves a gap, never a 0.
TEST_F(DisplayRunValues, ChartsTakeOnePointPerRead) {
  UserDisplayDocument doc(displaytest::catalogue());
  doc.mDisplayName = QStringLiteral("Trends");
  displaytest::addObject(doc, QStringLiteral("Chart"), {}, 300, 300, 6000, 3000,
                         {{QStringLiteral("TLP1"), QStringLiteral("113,0,7")}, {QStringLiteral("TLP3"), QStringLiteral("113,1,7")},
                          {QStringLiteral("Header"), QStringLiteral("Alarms")}});
  displaytest::addObject(doc, QStringLiteral("Chart"), {}, 300, 3600, 6000, 3000, {{QStringLiteral("TLP1"), QStringLiteral("113,0,7")}});
  const qint16 level = app::session().accessLevel();
  app::session().setAccessLevel(5);
  ASSERT_TRUE(openFile(displayFile(QStringLiteral("trends.dsp"), doc)));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  // The second chart is hidden as its designer would, and the display tested.
  testui::press(*f, 11);
  f->propertyGrid().SavePropertyValue(QStringLiteral("Chart|2"), propertyRow(f, kObjChart, "Visible"), QStringLiteral("0"));
  f->toolbarButton(QStringLiteral("Test"))->trigger();
  app::session().setAccessLevel(level);
  ASSERT_EQ(f->DisplayMode(), 0);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
  auto* c = dynamic_cast<chart::TrendChart*>(f->canvas().control(QStringLiteral("Chart|1")));
  auto* hidden = dynamic_cast<chart::TrendChart*>(f->canvas().control(QStringLiteral("Chart|2")));
  ASSERT_TRUE(c && hidden);
  ASSERT_EQ(c->seriesCount(1), 2) << "one series per TLP set";
  QStringList names;
  for (QAbstractSeries* s : c->chart()->series()) names << s->name();
  EXPECT_TRUE(names.contains(QStringLiteral("Run One, OM 1, ACTALA"))) << names.join('|').toStdString();
  EXPECT_TRUE(names.contains(QStringLiteral("Run Two, OM 2, ACTALA"))) << names.join('|').toStdString();
  EXPECT_EQ(c->count(1), 0) << "showing is no read of the chart";
  const struct {
    int reads;  // in all
    int count;
    double xMin, firstX, lastX;
  } cases[] = {{1, 1, 0, 1, 1}, {120, 120, 0, 1, 120}, {121, 91, 30, 31, 121}, {151, 91, 60, 61, 151}};
  int reads = 0;
  for (const auto& k : cases) {
    while (reads < k.reads) {
      f->UpdateDisplay();
      ++reads;
    }
    ASSERT_EQ(c->count(1), k.count) << k.reads;
    EXPECT_EQ(c->xMin(), k.xMin) << k.reads;
    EXPECT_EQ(c->xMax(), k.xMin + 119) << k.reads;
    EXPECT_EQ(c->xOf(1, 1), k.firstX) << k.reads;
    EXPECT_EQ(c->xOf(1, k.count), k.lastX) << k.reads;
    EXPECT_EQ(c->value(1, 1, k.count), 7) << k.reads;
    EXPECT_EQ(c->value(1, 2, k.count), 13) << k.reads;
  }
  EXPECT_EQ(hidden->count(1), 0) << "a hidden chart takes no point";
  ASSERT_TRUE(f->Unload());
  shelltest::flushDeletes();

  // On a point type the file does not have, every read fails.
  UserDisplayDocument lost(displaytest::catalogue());
  lost.mDisplayName = QStringLiteral("Lost");
  displaytest::addObject(lost, QStringLiteral("Chart"), {}, 300, 300, 6000, 3000,
                         {{QStringLiteral("TLP1"), QStringLiteral("114,0,0")}});
  messages->answers.push_back(ui::Answer::Yes);  // shown without its point type
  ASSERT_TRUE(openFile(displayFile(QStringLiteral("lost.dsp"), lost)));
  f = shown();
  ASSERT_NE(f, nullptr);
  messages->clear();
  c = dynamic_cast<chart::TrendChart*>(f->canvas().control(QStringLiteral("Chart|1")));
  ASSERT_TRUE(c);
  f->UpdateDisplay();
  f->UpdateDisplay();
  ASSERT_EQ(c->count(1), 2);
  EXPECT_TRUE(std::isnan(c->value(1, 1, 1))) << c->value(1, 1, 1) << " " << messages->texts().join('|').toStdString();
  EXPECT_TRUE(std::isnan(c->value(1, 1, 2)));
}

TEST_F(DisplayRunValues, RendersAChartAfter130Reads) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  UserDisplayDocument doc(displaytest::catalogue());
  doc.mDisplayName = QStringLiteral("Trends");
  displaytest::addObject(doc, QStringLiteral("Label"), {}, 300, 150, 4000, 285, {{QStringLiteral("Caption"), QStringLiteral("Alarm bits")}});
  displaytest::addObject(doc, QStringLiteral("Chart"), {}, 300, 500, 7000, 3600,
                         {{QStringLiteral("TLP1"), QStringLiteral("113,0,7")}, {QStringLiteral("TLP2"), QStringLiteral("113,1,7")},
                          {QStringLiteral("Header"), QStringLiteral("Alarms")}});
  displaytest::addObject(doc, QStringLiteral("CheckBox"), {}, 300, 4300, 2400, 285, {{QStringLiteral("Caption"), QStringLiteral("Bit 4")}})
      .Tag = QStringLiteral("113.7.4.4L1");
  ASSERT_TRUE(openFile(displayFile(QStringLiteral("trends.dsp"), doc)));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  QWidget* frame = f->parentWidget() ? f->parentWidget() : f;
  if (QWidget* area = frame->parentWidget()) area->window()->resize(1000, 700);
  frame->resize(900, 600);
  for (int i = 0; i < 130; ++i) {
    // The bits change now and then, as a device's alarms would.
    if (i % 20 == 10) {
      button(f, "CheckBox|1")->click();
      testui::press(*f, 2);
    } else {
      f->UpdateDisplay();
    }
  }
  app::doEvents();
  EXPECT_FALSE(testui::savePagesSideBySide({f->grab()}, QStringLiteral("display_chart_130_reads.png")).isEmpty());
}

}  // namespace
