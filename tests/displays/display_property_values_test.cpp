// The display editor's property values: what each property number stores
// and shows on its object, the texts the grid shows for stored values, the
// picture dialog's checks, and the property pane's moves and widths, on a
// configuration file's view.
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <functional>

#include "display_window_fixture.h"
#include "displays/display_editor_mouse.h"
#include "displays/display_property_grid.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_canvas.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/mouse_pointer.h"
#include "ui/twip_canvas.h"

namespace {

using Check = std::function<void(frmDisplay960&, const DisplayObjectRecord&)>;

// Fixture for tests that store through the property grid and then look at the record, the document
// and the control. The display's own record has the empty key; the tab control is TabControl|0 and
// the other objects are number 1 of their kind.
class DisplayPropertyValues : public displaytest::DisplayWindowFixture {
 protected:
  // A display of each kind the property numbers act on, and a tab control
  // showing five of its tabs.
  frmDisplay960* open() {
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("Properties");
    // The point types are held one to a byte; this display names the single type 113, the same
    // number that begins the tags set below.
    doc.mPointTypes = QByteArray(1, char(113));
    displaytest::addObject(doc, QStringLiteral("TabControl"), {}, 300, 3600, 6000, 3000);
    // Five tabs shown out of kTabPages leaves hidden ones, which the tenth tab's caption case
    // depends on.
    for (int i = 0; i < 5; ++i) doc.mTabs.visible[i] = true;
    DisplayObjectRecord& option = displaytest::addObject(doc, QStringLiteral("OptionButton"), {}, 300, 300, 1800, 195,
                                                          {{QStringLiteral("Caption"), QStringLiteral("Option")}});
    option.Tag = QStringLiteral("113.4L1");
    option.DataEntry = true;
    displaytest::addObject(doc, QStringLiteral("Rectangle"), {}, 2400, 300, 900, 600);
    // A line is added with an empty rectangle because its place is in its two end points, filled
    // in through the reference before the next object is added.
    DisplayObjectRecord& line = displaytest::addObject(doc, QStringLiteral("Line"), {}, 0, 0, 0, 0);
    line.X1 = 300, line.Y1 = 1200, line.X2 = 2300, line.Y2 = 1200;
    displaytest::addObject(doc, QStringLiteral("Label"), {}, 300, 1500, 1800, 285,
                           {{QStringLiteral("Caption"), QStringLiteral("Label")}});
    displaytest::addObject(doc, QStringLiteral("Image"), {}, 3600, 300, 1200, 600);
    DisplayObjectRecord& text = displaytest::addObject(doc, QStringLiteral("TextBox"), {}, 300, 2000, 1800, 285);
    text.Tag = QStringLiteral("113.0L1");
    text.DataEntry = true;
    openFile(displayFile(QStringLiteral("properties.dsp"), doc));
    return shown();
  }
  // The grid row of property number `id` in the list of the object `key`.
  static int rowOf(frmDisplay960& f, const QString& key, qint16 id) {
    // An empty key means the display itself, which is record 0 of the document.
    const DisplayObjectRecord* o = key.isEmpty() ? &f.document().mObjects[0] : f.document().objectOfKey(key);
    if (!o) return 0;
    const QVector<ObjectPropertyDef>& defs = f.document().GetObjectPropertyDefs(o->typeId());
    // Definitions count from 0 and grid rows from 1, so the definition at index 4 is on row 5.
    // That leaves 0 free to mean that the object is unknown or has no such property.
    for (int i = 0; i < defs.size(); ++i)
      if (defs[i].PropertyTypeId == id) return i + 1;
    return 0;
  }
  // Stores the text by row, as SavePropertyValue expects, after finding the row for this kind of
  // object. A missing row fails here and returns from the helper only, so the caller goes on with
  // nothing stored.
  static void save(frmDisplay960& f, const QString& key, qint16 id, const QString& text) {
    const int row = rowOf(f, key, id);
    ASSERT_GT(row, 0) << key.toStdString() << " " << id;
    f.propertyGrid().SavePropertyValue(key, row, text);
  }
  // A PNG `w` by `h` pixels in the test's folder.
  QString picture(const QString& name, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString p = path(name);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(image.save(p, "PNG"));
    return p;
  }
  // The point is in twips relative to w, and held is the button state after the event: the left
  // button for a press or a drag, none for a release or a plain hover.
  static void mouse(QWidget* w, QEvent::Type type, int xTwips, int yTwips, Qt::MouseButtons held) {
    const QPointF at(ui::twipsToPixels(xTwips), ui::twipsToPixels(yTwips));
    // Qt names no button as the cause of a move; a drag shows in the held buttons alone.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
};

TEST_F(DisplayPropertyValues, EachNumberStoresAndShowsItsValue) {
  const QString tab = QStringLiteral("TabControl|0"), option = QStringLiteral("OptionButton|1"),
                rect = QStringLiteral("Rectangle|1"), line = QStringLiteral("Line|1"), label = QStringLiteral("Label|1"),
                text = QStringLiteral("TextBox|1");
  const struct {
    const char* name;
    // False leaves the display in run mode, where Enabled and Visible act on the control instead
    // of just being stored.
    bool editing;
    QString key;
    qint16 id;
    const char* text;
    // Runs after the text has been saved, with the object's record looked up afresh.
    Check check;
  } cases[] = {
      {"a point-type display", true, {}, 6, "2",
       [](frmDisplay960& f, const DisplayObjectRecord&) {
         // The list starts out empty although the document names type 113; it is filled once
         // property 7 is saved. 12 then gives the tag 12.999, and 255, which stands for no point
         // type, empties it again.
         EXPECT_EQ(f.document().mFormType, 2);
         // The point-number list's Tag names the first point type, if any.
         EXPECT_EQ(f.pointListTag(), QString());
         save(f, {}, 7, QStringLiteral("12"));
         EXPECT_EQ(f.pointListTag(), QStringLiteral("12.999"));
         EXPECT_EQ(f.listedPointType(), 12);
         save(f, {}, 7, QStringLiteral("255"));
         EXPECT_EQ(f.pointListTag(), QString());
       }},
      {"any other display type", true, {}, 6, "3",
       [](frmDisplay960& f, const DisplayObjectRecord&) {
         // The text 3 is stored as form type 1. On such a display a point type leaves the list
         // without a tag, and the listed type reads -1.
         EXPECT_EQ(f.document().mFormType, 1);
         save(f, {}, 7, QStringLiteral("12"));
         EXPECT_EQ(f.pointListTag(), QString());
         EXPECT_EQ(f.listedPointType(), -1);
       }},
      {"three of five tabs", true, tab, 14, "3",
       [](frmDisplay960& f, const DisplayObjectRecord& o) {
         // The object's text is the captions of the visible tabs joined by bars, so going from
         // five tabs to three drops Tab 4 and Tab 5 from it.
         EXPECT_EQ(o.ObjectText, QStringLiteral("Tab 1|Tab 2|Tab 3"));
         const QTabWidget* t = f.canvas().tabControl();
         ASSERT_NE(t, nullptr);
         for (int i = 0; i < 5; ++i) EXPECT_EQ(t->isTabVisible(i), i < 3) << i;
       }},
      {"no tab", true, tab, 14, "0",
       [](frmDisplay960& f, const DisplayObjectRecord& o) {
         // Zero is accepted and hides the first page too, which leaves no caption to join.
         EXPECT_EQ(o.ObjectText, QString());
         for (int i = 0; i < kTabPages; ++i) EXPECT_FALSE(f.document().mTabs.visible[i]) << i;
       }},
      {"more tabs than the control has", true, tab, 14, "40",
       [](frmDisplay960& f, const DisplayObjectRecord& o) {
         // 40 is cut down to kTabPages. That many captions have one bar fewer between them, hence
         // the count less one.
         EXPECT_EQ(o.ObjectText.count(QLatin1Char('|')), kTabPages - 1);
         EXPECT_TRUE(f.document().mTabs.visible[kTabPages - 1]);
       }},
      {"the third tab's caption", true, tab, 22, "Third",
       [](frmDisplay960& f, const DisplayObjectRecord& o) {
         // Property 22 reaches caption index 2. That tab is visible, so the new caption also shows
         // on the control and in the joined text.
         EXPECT_EQ(f.document().mTabs.captions[2], QStringLiteral("Third"));
         EXPECT_EQ(f.canvas().tabControl()->tabText(2), QStringLiteral("Third"));
         EXPECT_EQ(o.ObjectText, QStringLiteral("Tab 1|Tab 2|Third|Tab 4|Tab 5"));
       }},
      {"the tenth tab's caption", true, tab, 53, "Tenth",
       [](frmDisplay960& f, const DisplayObjectRecord& o) {
         // Index 9 is beyond the five visible tabs: its caption is kept in the document but stays
         // out of the joined text.
         EXPECT_EQ(f.document().mTabs.captions[9], QStringLiteral("Tenth"));
         EXPECT_FALSE(o.ObjectText.contains(QLatin1String("Tenth")));
       }},
      {"a mask halves to even downwards", true, option, 13, "2.5",
       [](frmDisplay960&, const DisplayObjectRecord& o) { EXPECT_EQ(o.MaskValue, 2); }},
      {"a mask halves to even upwards", true, option, 13, "3.5",
       [](frmDisplay960&, const DisplayObjectRecord& o) { EXPECT_EQ(o.MaskValue, 4); }},
      {"a hexadecimal value", true, option, 12, "&H10",
       [](frmDisplay960&, const DisplayObjectRecord& o) {
         // &H10 is 1 times 16 plus 0, so 16. Saving the value also rewrites the tag from 113.4L1
         // to a form with dots.
         EXPECT_EQ(o.MatchValue, 16);
         EXPECT_TRUE(o.Tag.startsWith(QLatin1String("113.4."))) << o.Tag.toStdString();
       }},
      {"a line width of no number", true, line, 33, "abc",
       [](frmDisplay960&, const DisplayObjectRecord& o) { EXPECT_EQ(o.BorderWidth, 1); }},
      {"a line width", true, line, 33, "3",
       [](frmDisplay960&, const DisplayObjectRecord& o) { EXPECT_EQ(o.BorderWidth, 3); }},
      {"a rectangle's colour", true, rect, 34, "&HFF",
       [](frmDisplay960&, const DisplayObjectRecord& o) { EXPECT_EQ(o.Colour, 255); }},
      {"a line's colour of four digits", true, line, 34, "&HFFFF",
       [](frmDisplay960&, const DisplayObjectRecord& o) { EXPECT_EQ(o.Colour, 0xFFFF); }},
      {"a left in twips", true, label, 2, "615.5",
       [](frmDisplay960& f, const DisplayObjectRecord& o) {
         // 615.5 lies halfway between 615 and 616 and goes to the even one. The record holds the
         // whole number while Values keeps the text as typed.
         EXPECT_EQ(o.Left, 616);
         EXPECT_EQ(o.Values.value(QStringLiteral("Left")), QStringLiteral("615.5"));
         EXPECT_NE(f.canvas().control(o.key()), nullptr);
       }},
      {"Enabled in edit mode", true, text, 30, "0",
       [](frmDisplay960& f, const DisplayObjectRecord& o) {
         // In edit mode the value is stored but not applied, so the control stays enabled; the
         // Visible case below follows the same rule.
         EXPECT_EQ(o.Values.value(QStringLiteral("Enabled")), QStringLiteral("0"));
         EXPECT_TRUE(f.canvas().control(o.key())->isEnabled());
       }},
      {"Visible in edit mode", true, text, 31, "0",
       [](frmDisplay960& f, const DisplayObjectRecord& o) {
         EXPECT_FALSE(f.canvas().control(o.key())->isHidden());
         EXPECT_EQ(o.Values.value(QStringLiteral("Visible")), QStringLiteral("0"));
       }},
      {"Enabled of no number in run mode", false, text, 30, "abc",
       [](frmDisplay960& f, const DisplayObjectRecord&) {
         // Text that is no number counts as false here, so the control is disabled and no message
         // appears.
         EXPECT_FALSE(f.canvas().control(QStringLiteral("TextBox|1"))->isEnabled());
       }},
      {"Visible in run mode", false, text, 31, "0",
       [](frmDisplay960& f, const DisplayObjectRecord&) {
         EXPECT_TRUE(f.canvas().control(QStringLiteral("TextBox|1"))->isHidden());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new display for each case, so that no saved value carries over to the next one.
    frmDisplay960* f = open();
    ASSERT_NE(f, nullptr);
    if (c.editing) f->EnterEditMode();
    save(*f, c.key, c.id, QString::fromLatin1(c.text));
    const DisplayObjectRecord* o = c.key.isEmpty() ? &f->document().mObjects[0] : f->document().objectOfKey(c.key);
    ASSERT_NE(o, nullptr);
    const int row = rowOf(*f, c.key, c.id);
    // The text itself is kept, at its own place and under its own name.
    const QVector<ObjectPropertyDef>& defs = f->document().GetObjectPropertyDefs(o->typeId());
    // Values keeps its entries in the order of the definitions, so the entry for row 5 must be at
    // index 4.
    EXPECT_EQ(o->Values.keys().indexOf(defs[row - 1].CodeName), row - 1);
    // The raw text survives even where the record's field was rounded or limited: 2.5 stays 2.5
    // beside a MaskValue of 2.
    EXPECT_EQ(o->Values.value(defs[row - 1].CodeName), QString::fromLatin1(c.text));
    c.check(*f, *o);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    closeWithoutSaving(f);
    // Cleared after closing, so that whatever the close reports is not blamed on the next case.
    messages->clear();
  }
}

TEST_F(DisplayPropertyValues, BitValuesFollowTheMaskAndTooLargeANumberIsReported) {
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  f->EnterEditMode();
  const QString option = QStringLiteral("OptionButton|1");
  // The mask is saved first and the match value second, leaving them different, 4 and 1. Binding
  // anew then has something to change.
  save(*f, option, 13, QStringLiteral("4"));
  save(*f, option, 12, QStringLiteral("1"));
  DisplayObjectRecord* o = f->document().objectOfKey(option);
  ASSERT_EQ(o->MaskValue, 4);
  ASSERT_EQ(o->MatchValue, 1);
  // Bound anew, a bit object tests its whole mask.
  save(*f, option, 10, o->Values.value(QStringLiteral("TLP")));
  // Saving the TLP text it already has still counts as binding: the match value goes from 1 to the
  // mask's 4, and the tag then carries 4 twice.
  EXPECT_EQ(o->MatchValue, 4);
  EXPECT_TRUE(o->Tag.startsWith(QLatin1String("113.4.4.4"))) << o->Tag.toStdString();
  EXPECT_TRUE(messages->texts().isEmpty());
  // 40000 does not fit the mask. The save reports error 6 and leaves MaskValue at 4, yet Values
  // already holds the new text, so the two disagree after a failed save.
  save(*f, option, 13, QStringLiteral("40000"));
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_TRUE(messages->messages[0].text.startsWith(QLatin1String("SavePropertyValue Error 6")))
      << messages->messages[0].text.toStdString();
  EXPECT_EQ(o->MaskValue, 4);
  EXPECT_EQ(o->Values.value(QStringLiteral("MaskValue")), QStringLiteral("40000"));
}

TEST_F(DisplayPropertyValues, PicturesKeepTheirProportionsAndOnlyImagesPickedLoad) {
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  f->EnterEditMode();
  const QString image = QStringLiteral("Image|1");
  const int row = rowOf(*f, image, 29);
  ASSERT_GT(row, 0);
  DisplayPropertyGrid& grid = f->propertyGrid();
  f->editorMouse().AddToSelectedControls(image, 0, 0);
  // The image is selected and its properties listed first, since the picture button works on the
  // row chosen in this grid.
  grid.ShowProperties(image, true);
  QFile metafile(path(QStringLiteral("drawing.wmf")));
  ASSERT_TRUE(metafile.open(QIODevice::WriteOnly));
  metafile.write(QByteArray::fromHex("d7cdc69a0000") + QByteArray(40, '\1'));
  // Closed before the cases run, so that its bytes are on disk when the picture is tried.
  metafile.close();
  const struct {
    const char* name;
    QString file;
    // The width stays at 1200 and the height follows the picture: 50 by 100 pixels gives 1200 *
    // 100 / 50 = 2400, and 100 by 50 gives 600.
    int height;
    const char* shown;
    bool invalid;
  } cases[] = {
      {"twice as high as wide", picture(QStringLiteral("tall.png"), 50, 100), 2400, "(Bitmap)", false},
      {"a metafile", metafile.fileName(), 2400, "(Bitmap)", true},
      {"half as high", picture(QStringLiteral("wide.png"), 100, 50), 600, "(Bitmap)", false},
  };
  // The cases share one image, so their order matters: the refused metafile is expected to keep
  // the 2400 left by the tall picture before it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages->clear();
    // Queued before the click, because the file dialog's answer is taken from here while
    // cmdCommon_Click runs.
    messages->queueFileName(c.file);
    // Choosing the row is what gives the common button its PICTURE tag, and so decides what the
    // click does.
    grid.MSHFlexGrid().setRow(row);
    ASSERT_EQ(grid.cmdCommonTag(), QStringLiteral("PICTURE"));
    grid.cmdCommon_Click();
    const DisplayObjectRecord* o = f->document().objectOfKey(image);
    EXPECT_EQ(o->Width, 1200);
    EXPECT_EQ(o->Height, c.height);
    // The grid reads (Bitmap) for the refused metafile too: it shows that a path is stored, not
    // that a picture was loaded.
    EXPECT_EQ(grid.MSHFlexGrid().TextMatrix(row, 1), QString::fromLatin1(c.shown));
    EXPECT_EQ(messages->texts(), c.invalid ? QStringList{QStringLiteral("Invalid picture file.")} : QStringList{});
  }
  // A picture path the display names but nobody picked is never opened.
  messages->clear();
  // The file is a real square PNG, which would have made the height 1200 if it had been loaded.
  // The 600 checked below is still the wide picture's.
  save(*f, image, 29, picture(QStringLiteral("elsewhere.png"), 10, 10));
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Invalid picture file.")});
  EXPECT_EQ(f->document().objectOfKey(image)->Height, 600);
  // None clears it.
  messages->clear();
  save(*f, image, 29, QStringLiteral("(None)"));
  // The text (None) clears the path and is not itself taken for a file name.
  EXPECT_TRUE(f->document().objectOfKey(image)->PicturePath.isEmpty());
  EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(DisplayPropertyValues, TheGridShowsStoredValuesAsTheirInputTypeReads) {
  // A new report, as the custom report's editor opens it.
  ASSERT_TRUE(programRegistry().openUserDisplay(3, gViews().ActiveView(), 0, 1));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  DisplayPropertyGrid& grid = f->propertyGrid();
  save(*f, {}, 7, QStringLiteral("113"));
  // Lists the display again after the point type was saved, so that the grid's own text for that
  // row can be checked further down.
  grid.ShowProperties(QString(), true);
  EXPECT_EQ(grid.lbProperties().Caption(), QStringLiteral("Report"));
  const int nameRow = rowOf(*f, {}, 5), typeRow = rowOf(*f, {}, 7), pictureRow = rowOf(*f, {}, 29);
  EXPECT_EQ(grid.MSHFlexGrid().TextMatrix(nameRow, 0), QStringLiteral("Report Name"));
  // Type 0 is the display itself. Its definitions also count from 0, hence the row less one.
  const ObjectPropertyDef& pointType = f->document().GetObjectPropertyDefs(0)[typeRow - 1];
  const ObjectPropertyDef& background = f->document().GetObjectPropertyDefs(0)[pictureRow - 1];
  // Taken from the text box's definitions, where Visible has the number 31. The check on its code
  // name catches a definition that was not found.
  ObjectPropertyDef visible;
  for (const ObjectPropertyDef& d : f->document().GetObjectPropertyDefs(kObjTextBox))
    if (d.PropertyTypeId == 31) visible = d;
  ASSERT_EQ(visible.CodeName, QStringLiteral("Visible"));
  // The definition decides how a stored text reads: 255 is Undefined for a point type but
  // Expression for Visible. A point type with no description, such as 250, shows as its plain
  // number, and an expression shows as it was written.
  const struct {
    ObjectPropertyDef def;
    const char* stored;
    const char* shown;
  } cases[] = {
      {pointType, "255", "Undefined"},
      {pointType, "113", "113 - Orifice Meter Runs"},
      {pointType, "250", "250"},
      {background, "", "(None)"},
      {background, "(None)", "(None)"},
      {background, "/somewhere/tank.bmp", "(Bitmap)"},
      {visible, "1", "Yes"},
      {visible, "255", "Expression"},
      {visible, "TLP(113,0,0) = 1", "TLP(113,0,0) = 1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(grid.GetPropertyDisplayValue(c.def, QString::fromLatin1(c.stored)), QString::fromLatin1(c.shown)) << c.stored;
  EXPECT_EQ(grid.MSHFlexGrid().TextMatrix(typeRow, 1), QStringLiteral("113 - Orifice Meter Runs"));
  // Two objects selected: an empty grid and heading.
  const QString label = f->editorMouse().CreateNewObject(QStringLiteral("Label"), {});
  const QString text = f->editorMouse().CreateNewObject(QStringLiteral("TextBox"), {});
  f->refreshCanvas();
  // The first selection lists the label; the second makes two objects, which share no list, so the
  // heading is emptied and one row remains.
  f->editorMouse().AddToSelectedControls(label, 0, 0);
  f->editorMouse().AddToSelectedControls(text, 0, 0);
  EXPECT_EQ(grid.lbProperties().Caption(), QString());
  EXPECT_EQ(grid.MSHFlexGrid().Rows(), 1);
}

TEST_F(DisplayPropertyValues, TheTabOrderEditorNumbersEachObjectShown) {
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  f->EnterEditMode();
  QAction* item = displaytest::toolbarMenuItem(*f, QStringLiteral("TabOrder"));
  ASSERT_NE(item, nullptr);
  item->trigger();
  // The clicks below number objects only in this mode, so the test stops here if the menu item did
  // not start it.
  ASSERT_TRUE(f->settingTabOrder());
  int n = 0;
  // The order of the clicks gives the numbers, 1 to 3, whatever the kind of object. The row is
  // looked up each time because kinds have different lists of properties.
  for (const char* key : {"OptionButton|1", "Label|1", "TextBox|1"}) {
    displaytest::clickAt(f->canvas().control(QString::fromLatin1(key)), Qt::LeftButton, 30, 30);
    const int row = rowOf(*f, QString::fromLatin1(key), 17);
    EXPECT_EQ(f->propertyGrid().MSHFlexGrid().TextMatrix(row, 1), QString::number(++n)) << key;
  }
  // The tab control takes its number on its first page only.
  f->canvas().tabControl()->setCurrentIndex(1);
  const QString before = f->document().objectOfKey(QStringLiteral("TabControl|0"))->Values.value(QStringLiteral("TabOrder"));
  QTabBar* bar = f->canvas().tabControl()->tabBar();
  const QPoint second = bar->tabRect(1).center();
  // tabRect is in pixels and clickAt takes twips, so the centre is scaled up before it is passed.
  displaytest::clickAt(bar, Qt::LeftButton, second.x() * ui::kTwipsPerPixel, second.y() * ui::kTwipsPerPixel);
  ASSERT_EQ(f->canvas().tabControl()->currentIndex(), 1);
  EXPECT_EQ(f->document().objectOfKey(QStringLiteral("TabControl|0"))->Values.value(QStringLiteral("TabOrder")), before);
}

TEST_F(DisplayPropertyValues, ThePaneMovesByItsTitleAndKeepsItsWidthLimits) {
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  f->resize(ui::twipsToPixels(12000), ui::twipsToPixels(9000));
  f->EnterEditMode();
  // Lets the resize and the change to edit mode reach the layout before the pane is placed and
  // measured.
  QApplication::processEvents();
  DisplayPropertyGrid& grid = f->propertyGrid();
  grid.placePane();
  QWidget* pane = grid.frProperties().widget();
  // isVisibleTo asks whether the pane would show along with the form, so the check does not depend
  // on the window being on screen.
  ASSERT_TRUE(pane->isVisibleTo(f));
  const QRect start = grid.paneTwips();
  // Computed from left and width because QRect::right() is one less than their sum. This edge must
  // stay put while the left one is dragged.
  const int right = start.left() + start.width();
  // Near the left edge the pointer offers to resize; further in it does not.
  mouse(pane, QEvent::MouseMove, 200, 600, Qt::NoButton);
  EXPECT_EQ(ui::mousePointer(*pane), ui::MousePointer::Default);
  // The left edge is dragged, so a positive dx narrows the pane. Each drag starts from the width
  // the last one left: 3500 stops at the least, 1000; -6000 stops at the most, 4000; and 1500 then
  // gives 4000 - 1500 = 2500. The cases cannot be reordered.
  const struct {
    const char* name;
    int dx;
    int width;
  } drags[] = {{"narrower than the least", 3500, 1000}, {"wider than the most", -6000, 4000}, {"in between", 1500, 2500}};
  for (const auto& d : drags) {
    SCOPED_TRACE(d.name);
    // At 45 twips the pointer is within the resizing strip, unlike the 200 tried above.
    mouse(pane, QEvent::MouseMove, 45, 600, Qt::NoButton);
    EXPECT_EQ(ui::mousePointer(*pane), ui::MousePointer::SizeWE);
    mouse(pane, QEvent::MouseButtonPress, 45, 600, Qt::LeftButton);
    mouse(pane, QEvent::MouseMove, 45 + d.dx, 600, Qt::LeftButton);
    mouse(pane, QEvent::MouseButtonRelease, 45 + d.dx, 600, Qt::NoButton);
    const QRect now = grid.paneTwips();
    // Within the pixels the pointer and the pane stand on.
    EXPECT_NEAR(now.width(), d.width, 60);
    // The width may be off by the rounding to pixels, but the right edge has to match exactly.
    EXPECT_EQ(now.left() + now.width(), right);
    EXPECT_EQ(ui::mousePointer(*pane), ui::MousePointer::Default);
  }
  // The title moves it, never above the tool bars nor past the left edge.
  QWidget* title = grid.lbProperties().widget();
  // QRect::bottom() is the last row inside the bar, so one pixel is added to get the first row
  // below it.
  const int toolbars = ui::pixelsToTwips(f->tbarTools()->geometry().bottom() + 1);
  mouse(title, QEvent::MouseButtonPress, 100, 100, Qt::LeftButton);
  // Goes 20000 twips up and to the left, far beyond both limits, so the pane comes to rest against
  // them: just under the tool bars and 60 twips from the left edge.
  mouse(title, QEvent::MouseMove, 100 - 20000, 100 - 20000, Qt::LeftButton);
  mouse(title, QEvent::MouseButtonRelease, 100, 100, Qt::NoButton);
  EXPECT_NEAR(grid.paneTwips().top(), toolbars, 15);
  EXPECT_NEAR(grid.paneTwips().left(), 60, 15);
}

TEST_F(DisplayPropertyValues, RendersThePaneForReview) {
  const QString folder = qEnvironmentVariable("VANTREL_RENDERS");
  // Runs only when the variable names a folder to write to; an ordinary run reports it as skipped.
  if (folder.isEmpty()) GTEST_SKIP() << "VANTREL_RENDERS names no folder";
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  // The enclosing window is made 600 twips larger than the form each way, and before it, so that
  // the form has room for its size.
  if (QWidget* sub = f->parentWidget()) sub->resize(ui::twipsToPixels(12600), ui::twipsToPixels(9600));
  f->resize(ui::twipsToPixels(12000), ui::twipsToPixels(9000));
  f->EnterEditMode();
  QApplication::processEvents();
  // The empty key stands for the display itself, which is listed without selecting anything.
  for (const char* key : {"", "TextBox|1", "TabControl|0"}) {
    if (*key) f->editorMouse().AddToSelectedControls(QString::fromLatin1(key), 0, 0);
    f->propertyGrid().ShowProperties(QString::fromLatin1(key), true);
    QApplication::processEvents();
    // The part before the bar names the picture, so TextBox|1 is written to
    // property-pane-TextBox.png.
    const QString name = *key ? QString::fromLatin1(key).section(QLatin1Char('|'), 0, 0) : QStringLiteral("Display");
    EXPECT_TRUE(f->propertyGrid().frProperties().widget()->grab().save(
        folder + QStringLiteral("/property-pane-") + name + QStringLiteral(".png"), "PNG"));
    // Without this the tab control would join the text box in the selection, and two selected
    // objects empty the grid.
    f->editorMouse().ClearSelection();
  }
}

}  // namespace
