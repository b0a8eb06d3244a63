// The display editor's arrange commands reached from the toolbar's drop-down
// menus, and the display window's Print with its preview.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>

#include "dictionary/config_data_store.h"
#include "dictionary/device_identity.h"
#include "display_window_fixture.h"
#include "displays/display_editor_mouse.h"
#include "displays/frm_display_960.h"
#include "report/render.h"
#include "reports/preview_wait.h"
#include "views/views.h"

namespace {

// The same four numbers are the input of a case, its expected result and what geometry() reads
// back. For a line, c and d are an end point and not a size, so a line moved left changes both a
// and c: 200 to 120 moved by -150 becomes 50 to -30.
struct Obj {
  const char* kind;  // "Rectangle" or "Line"
  int a, b, c, d;    // Left, Top, Width, Height; a line's X1, Y1, X2, Y2
};

class DisplayArrange : public displaytest::DisplayWindowFixture {
 protected:
  // Writes the objects into a display file, opens it and puts its window in edit mode, so a case
  // starts from a display that was loaded. Returns null when the file does not open or no window
  // shows, which the callers assert on. Objects keep the order given, while their keys count per
  // kind: a rectangle, a line and a rectangle become Rectangle|1, Line|1 and Rectangle|2.
  frmDisplay960* openInEditor(const std::vector<Obj>& objects) {
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("Arrange");
    for (const Obj& o : objects) {
      const QString kind = QString::fromLatin1(o.kind);
      if (kind == QLatin1String("Line")) {
        // A line is added with an empty box and gets its place through X1 to Y2, the fields
        // geometry() reads for it.
        DisplayObjectRecord& line = displaytest::addObject(doc, kind, {}, 0, 0, 0, 0);
        line.X1 = o.a, line.Y1 = o.b, line.X2 = o.c, line.Y2 = o.d;
      } else {
        displaytest::addObject(doc, kind, {}, o.a, o.b, o.c, o.d);
      }
    }
    if (!openFile(displayFile(QStringLiteral("arrange.dsp"), doc))) return nullptr;
    frmDisplay960* f = shown();
    if (f) f->EnterEditMode();
    return f;
  }
  static QAction* menuItem(frmDisplay960& f, const QString& key) { return displaytest::toolbarMenuItem(f, key); }
  // Any record that is not a line comes back as "Rectangle", so the check on the kind tells lines
  // from the rest and nothing finer.
  static Obj geometry(const DisplayObjectRecord& o) {
    if (o.ControlName == QLatin1String("Line")) return {"Line", o.X1, o.Y1, o.X2, o.Y2};
    return {"Rectangle", o.Left, o.Top, o.Width, o.Height};
  }
};

// Each case selects the objects in the order given (keys of the display's
// objects) and picks one menu item, or clicks a button's face ("face:Align").
TEST_F(DisplayArrange, CommandsOfTheToolbarMenus) {
  // Its centre lies at 0 + 240 / 2 = 120. The other rectangle of that case, centred on 360, has to
  // move to 120 - 120 = 0.
  const Obj r0{"Rectangle", 0, 0, 240, 60};
  struct Case {
    const char* what;
    std::vector<Obj> objects;
    // Added to the selection in this order, which often differs from the order of places. Align
    // Lefts takes the smallest left wherever it stands in the list: 90 comes from the first object
    // selected in one case, 50 from the last in another.
    std::vector<const char*> selected;
    const char* command;
    // Expected places, in the order of objects. Equal spacing of 0, 120 and 480 spans 0 to 540;
    // the three heights use 180, leaving two gaps of 180, so the middle top is 60 + 180 = 240.
    // Where the heights do not fit, as with tops 0, 10 and 20, objects follow at 0 + 60 + 1 = 61
    // and 61 + 60 + 1 = 122, and the selected line stays out of it.
    std::vector<Obj> after;
    // Whether the command marks the display as changed, which is not the same as whether something
    // moved: Align Tops on one object and Align Middles on two lines leave all places alone and
    // still set the mark.
    bool changed;
  } cases[] = {
      {"one object: Align Lefts needs two", {{"Rectangle", 300, 90, 240, 60}}, {"Rectangle|1"}, "Left",
       {{"Rectangle", 300, 90, 240, 60}}, false},
      {"one object: Align Tops leaves it but marks the display", {{"Rectangle", 300, 90, 240, 60}}, {"Rectangle|1"},
       "Top", {{"Rectangle", 300, 90, 240, 60}}, true},
      {"centres 120 and 360 both at 120", {r0, {"Rectangle", 240, 300, 240, 60}}, {"Rectangle|2", "Rectangle|1"},
       "Center", {r0, {"Rectangle", 0, 300, 240, 60}}, true},
      {"a line aligned left keeps its direction", {{"Line", 200, 600, 120, 600}, {"Rectangle", 50, 0, 240, 60}},
       {"Line|1", "Rectangle|1"}, "Left", {{"Line", 50, 600, -30, 600}, {"Rectangle", 50, 0, 240, 60}}, true},
      {"the face of Align runs Align Lefts", {{"Rectangle", 90, 0, 240, 60}, {"Rectangle", 300, 300, 240, 60}},
       {"Rectangle|1", "Rectangle|2"}, "face:Align", {{"Rectangle", 90, 0, 240, 60}, {"Rectangle", 90, 300, 240, 60}},
       true},
      {"a line aligned to a bottom of 90", {{"Line", 600, 10, 900, 40}, {"Rectangle", 0, 30, 240, 60}},
       {"Line|1", "Rectangle|1"}, "Bottom", {{"Line", 600, 60, 900, 90}, {"Rectangle", 0, 30, 240, 60}}, true},
      {"Align Middles with only lines moves nothing", {{"Line", 0, 10, 90, 40}, {"Line", 0, 100, 90, 300}},
       {"Line|1", "Line|2"}, "Middle", {{"Line", 0, 10, 90, 40}, {"Line", 0, 100, 90, 300}}, true},
      {"Size to Widest needs two objects that are not lines",
       {{"Rectangle", 0, 0, 240, 60}, {"Line", 0, 100, 900, 100}, {"Line", 0, 200, 900, 200}},
       {"Rectangle|1", "Line|1", "Line|2"}, "Widest",
       {{"Rectangle", 0, 0, 240, 60}, {"Line", 0, 100, 900, 100}, {"Line", 0, 200, 900, 200}}, false},
      {"Size to Tallest grows downwards", {{"Rectangle", 0, 0, 240, 60}, {"Rectangle", 300, 30, 240, 120}},
       {"Rectangle|1", "Rectangle|2"}, "Tallest", {{"Rectangle", 0, 0, 240, 120}, {"Rectangle", 300, 30, 240, 120}},
       true},
      {"equal spacing of tops 0, 120, 480",
       {{"Rectangle", 0, 480, 240, 60}, {"Rectangle", 0, 0, 240, 60}, {"Rectangle", 0, 120, 240, 60}},
       {"Rectangle|1", "Rectangle|2", "Rectangle|3"}, "Vequal",
       {{"Rectangle", 0, 480, 240, 60}, {"Rectangle", 0, 0, 240, 60}, {"Rectangle", 0, 240, 240, 60}}, true},
      {"overlapping objects end 1 apart below the first",
       {{"Rectangle", 0, 0, 240, 60}, {"Rectangle", 0, 10, 240, 60}, {"Rectangle", 0, 20, 240, 60}, {"Line", 0, 0, 90, 900}},
       {"Rectangle|1", "Line|1", "Rectangle|2", "Rectangle|3"}, "Vequal",
       {{"Rectangle", 0, 0, 240, 60}, {"Rectangle", 0, 61, 240, 60}, {"Rectangle", 0, 122, 240, 60}, {"Line", 0, 0, 90, 900}},
       true},
      {"Increase by 0, 60, 120 and 180 in the order of the tops",
       {{"Rectangle", 0, 600, 240, 60}, {"Rectangle", 0, 0, 240, 60}, {"Rectangle", 0, 900, 240, 60},
        {"Rectangle", 0, 300, 240, 60}},
       {"Rectangle|1", "Rectangle|2", "Rectangle|3", "Rectangle|4"}, "Vincrease",
       {{"Rectangle", 0, 720, 240, 60}, {"Rectangle", 0, 0, 240, 60}, {"Rectangle", 0, 1080, 240, 60},
        {"Rectangle", 0, 360, 240, 60}},
       true},
      {"Decrease by the same", {{"Rectangle", 0, 0, 240, 60}, {"Rectangle", 0, 300, 240, 60}, {"Rectangle", 0, 600, 240, 60}},
       {"Rectangle|3", "Rectangle|1", "Rectangle|2"}, "Vdecrease",
       {{"Rectangle", 0, 0, 240, 60}, {"Rectangle", 0, 240, 240, 60}, {"Rectangle", 0, 480, 240, 60}}, true},
      {"Horizontal Spacing Remove stacks them side by side",
       {{"Rectangle", 900, 0, 200, 60}, {"Rectangle", 100, 300, 300, 60}}, {"Rectangle|1", "Rectangle|2"}, "Hremove",
       {{"Rectangle", 400, 0, 200, 60}, {"Rectangle", 100, 300, 300, 60}}, true},
  };
  for (const Case& c : cases) {
    frmDisplay960* f = openInEditor(c.objects);
    ASSERT_NE(f, nullptr) << c.what;
    ASSERT_EQ(f->DisplayMode(), 2) << c.what;
    // Reset here so that the check after the command sees a mark set by the command and not one
    // left from opening the display or entering edit mode.
    f->mDisplayChanged() = false;
    f->editorMouse().ClearSelection();
    for (const char* key : c.selected) f->editorMouse().AddToSelectedControls(QString::fromLatin1(key), 0, 0);
    const QString command = QString::fromLatin1(c.command);
    // "face:" is five characters, so "face:Align" looks up the button Align, whose own action is
    // triggered instead of an item of its menu.
    QAction* action = command.startsWith(QLatin1String("face:")) ? f->toolbarButton(command.mid(5)) : menuItem(*f, command);
    ASSERT_NE(action, nullptr) << c.what;
    // Expected even where one object is selected and the command needs two: the command itself
    // declines, the item is not greyed.
    ASSERT_TRUE(action->isEnabled()) << c.what;
    action->trigger();
    for (size_t n = 0; n < c.after.size(); ++n) {
      // The objects added start at index 1 of mObjects, so after[0] is compared with mObjects[1].
      const DisplayObjectRecord& o = f->document().mObjects[n + 1];
      const Obj got = geometry(o);
      const Obj& want = c.after[n];
      EXPECT_EQ(QString::fromLatin1(got.kind), QString::fromLatin1(want.kind)) << c.what;
      EXPECT_EQ(std::vector<int>({got.a, got.b, got.c, got.d}), std::vector<int>({want.a, want.b, want.c, want.d}))
          << c.what << ": object " << n + 1;
    }
    EXPECT_EQ(f->mDisplayChanged(), c.changed) << c.what;
    EXPECT_EQ(f->editorMouse().selectedControls().size(), static_cast<qsizetype>(c.selected.size()))
        << c.what << ": the selection is kept";
    // The cases share the file name arrange.dsp, so the window goes before the next case writes
    // and opens its own display.
    closeWithoutSaving(f);
  }
}

// What the arranged objects became is what the display file keeps.
TEST_F(DisplayArrange, ArrangedPlacesAreSaved) {
  // The right edges are 300 + 240 = 540 and 900 + 240 = 1140. Align Rights takes the larger, so
  // both lefts become 1140 - 240 = 900.
  frmDisplay960* f = openInEditor({{"Rectangle", 300, 0, 240, 60}, {"Rectangle", 900, 300, 240, 60}});
  ASSERT_NE(f, nullptr);
  f->editorMouse().ClearSelection();
  for (const char* key : {"Rectangle|1", "Rectangle|2"}) f->editorMouse().AddToSelectedControls(QString::fromLatin1(key), 0, 0);
  menuItem(*f, QStringLiteral("Right"))->trigger();
  // The places are checked in the document read back from the saved file, not in the editor's own,
  // so a move that never reached the file would fail here.
  const auto doc = savedAndRead(*f, QStringLiteral("arranged.dsp"));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->mObjects[1].Left, 900);
  EXPECT_EQ(doc->mObjects[2].Left, 900);
  closeWithoutSaving(f);
}

using DisplayPrint = displaytest::DisplayWindowFixture;

// Print previews the display as it looks: its caption and the station above
// the objects, under the job's own name; the text export reads it back.
TEST_F(DisplayPrint, PrintPreviewsTheDisplayWithItsStation) {
  struct Case {
    const char* what;
    const char* station;
  } cases[] = {{"a named station", "North Yard"}, {"an empty station name ends the line in the dash", ""}};
  for (const Case& c : cases) {
    ASSERT_TRUE(openFile(runDisplay())) << c.what;
    frmDisplay960* f = shown();
    ASSERT_NE(f, nullptr);
    ConfigDataStore* data = gViews().ActiveView()->ConfigData();
    ASSERT_NE(data, nullptr);
    // Set with the window already open, so the heading expected below comes out right only if
    // printing uses the station name as it is now.
    data->StationName(QString::fromLatin1(c.station));
    const DeviceIdentity* identity = data->as<DeviceIdentity>();
    ASSERT_NE(identity, nullptr);
    // With address 3 and group 2 the line reads "A3G2 - North Yard". With an empty name it ends in
    // "- ", which is why both sides are trimmed before they are compared.
    const QString station = QStringLiteral("A%1G%2 - ").arg(identity->RealKivAddress()).arg(identity->RealKivGroup()) +
                            QString::fromLatin1(c.station);
    ASSERT_TRUE(f->cmdButton(13).widget()->isEnabled()) << c.what;
    // Filled in while the preview shows and checked after it has gone. If no preview came up,
    // pages would stay 0 and the check for one page would fail.
    QString caption, text, title;
    int pages = 0;
    reporttest::whilePreviewShows(
        [&](report::ReportPreview& p) {
          caption = p.Caption();
          title = p.pages().title;
          pages = p.pages().pageCount();
          text = QString::fromUtf8(report::toText(p.pages()));
        },
        [&] { f->cmdButton(13).pushButton()->click(); });
    EXPECT_EQ(caption, QStringLiteral("Print Preview - ") + f->Caption()) << c.what;
    EXPECT_EQ(title, QStringLiteral("VANTREL UserDisplay")) << c.what;
    EXPECT_EQ(pages, 1) << c.what;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Guards the two lines read by index below: the caption first, the station second.
    ASSERT_GE(lines.size(), 2) << c.what;
    EXPECT_EQ(lines[0].trimmed(), f->Caption()) << c.what;
    EXPECT_EQ(lines[1].trimmed(), station.trimmed()) << c.what;
    EXPECT_TRUE(text.contains(QLatin1String("Meter runs"))) << c.what << ": " << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Run One"))) << c.what << ": the text box's value read";
    EXPECT_TRUE(messages->texts().isEmpty()) << c.what << ": " << messages->texts().join(QStringLiteral(" | ")).toStdString();
    closeWithoutSaving(f);
  }
}

}  // namespace

namespace {

// The printout's first page, for a person to look at.
TEST_F(DisplayPrint, RendersForReview) {
  // An unset variable and an empty one both skip the test, so an ordinary run writes no pictures.
  const QString folder = qEnvironmentVariable("VANTREL_RENDERS");
  if (folder.isEmpty()) GTEST_SKIP() << "VANTREL_RENDERS names no folder";
  ASSERT_TRUE(openFile(runDisplay()));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  reporttest::whilePreviewShows(
      [&](report::ReportPreview& p) {
        EXPECT_TRUE(report::pageImage(p.pages(), 0, 96).save(folder + QStringLiteral("/display-printout.png"), "PNG"));
        // Lets pending layout and paint events run, so that the grab shows the finished preview
        // window.
        QApplication::processEvents();
        EXPECT_TRUE(p.grab().save(folder + QStringLiteral("/display-print-preview.png"), "PNG"));
      },
      [&] { f->cmdButton(13).pushButton()->click(); });
  closeWithoutSaving(f);
}

}  // namespace
