// Controls made at run time in rows of their own, the classic positions and
// colours that code sets, the tab stop, text widths and the mouse pointer.
#include "ui_test_support.h"

#include "runtime/error.h"
#include "ui/mouse_pointer.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

using uitest::FormTest;

// Elements 0 or 1 made with the form act as patterns, and loadControlHere makes further elements
// of the same arrays in whichever row is open at the time, here one inside a frame that was closed
// earlier.
TEST_F(FormTest, ElementsMadeHereGoInTheRowTheBuilderHasOpen) {
  ui::Form* f = makeForm();
  f->beginRow();
  f->addLabel("Label", 1, "Label").setVisible(false);
  f->addTextBox("TextBox", 0, "7.1").setVisible(false);
  f->addCommandButton("cmdTlp", 0, "...").setVisible(false);
  f->end();
  ui::Frame& area = f->beginFrame("fraRows", -1);
  f->end();

  // beginIn opens the finished frame again, so two end() calls follow: the first closes the row,
  // the second the frame.
  f->beginIn(&area);
  f->beginRow();
  auto& label = static_cast<ui::Label&>(f->loadControlHere("Label", 2));
  auto& box = static_cast<ui::TextBox&>(f->loadControlHere("TextBox", 1));
  auto& button = static_cast<ui::CommandButton&>(f->loadControlHere("cmdTlp", 1));
  f->end();
  f->end();

  for (ui::Control* c : {static_cast<ui::Control*>(&label), static_cast<ui::Control*>(&box), static_cast<ui::Control*>(&button)}) {
    EXPECT_EQ(c->Container(), &area) << c->Name().toStdString();
    // A loaded element starts hidden, so it has to be made visible before its geometry means
    // anything.
    EXPECT_FALSE(c->Visible());
  }
  // The new elements share one row, side by side.
  EXPECT_EQ(label.widget()->parentWidget(), box.widget()->parentWidget());
  // The tag was given to element 0 only, so finding it here shows that loading copies it.
  EXPECT_EQ(box.Tag(), "7.1");
  // Captions come with the element, as the classic Load gives them.
  EXPECT_EQ(button.Caption(), "...");
  EXPECT_EQ(label.Caption(), "Label");
  f->show();
  for (ui::Control* c : {static_cast<ui::Control*>(&label), static_cast<ui::Control*>(&box), static_cast<ui::Control*>(&button)})
    c->setVisible(true);
  // Geometry is settled by the layout while events run; without this the positions compared below
  // could be stale.
  QCoreApplication::processEvents();
  EXPECT_LT(label.widget()->geometry().left(), box.widget()->geometry().left());
  EXPECT_LT(box.widget()->geometry().left(), button.widget()->geometry().left());
  // Integer division puts tops into bands of 20 pixels, so controls of unequal height still count
  // as one row: 43 and 47 both give 2.
  EXPECT_EQ(label.widget()->mapTo(f, QPoint()).y() / 20, box.widget()->mapTo(f, QPoint()).y() / 20);
  EXPECT_EQ(f->arrayCount("TextBox"), 2);
  f->unloadControl("TextBox", 1);
}

TEST_F(FormTest, ClassicPositionsColoursAndTabStopsAreKept) {
  ui::Form* f = makeForm();
  ui::TextBox& box = f->addTextBox("TextBox", 0);
  EXPECT_EQ(box.Left(), 0);
  // Negative positions are legal and must read back exactly as set.
  box.setLeft(-5000);
  box.setTop(390);
  EXPECT_EQ(box.Left(), -5000);
  EXPECT_EQ(box.Top(), 390);

  EXPECT_EQ(box.BackColor(), ui::kColorWindow);
  struct Case {
    quint32 color;
    QColor shown;
  };
  // Colours hold red in the lowest byte: 0x00FF8000 has red 0x00, green 0x80 and blue 0xFF, hence
  // QColor(0, 128, 255). The button face is looked up in the palette, yet BackColor still returns
  // the constant that was set.
  for (const Case& c : {Case{ui::kColorRed, QColor(255, 0, 0)}, Case{0x00FF8000u, QColor(0, 128, 255)},
                        Case{ui::kColorButtonFace, QApplication::palette().color(QPalette::Button)}}) {
    box.setBackColor(c.color);
    EXPECT_EQ(box.BackColor(), c.color);
    EXPECT_EQ(box.lineEdit()->palette().color(QPalette::Base), c.shown) << std::hex << c.color;
  }

  EXPECT_TRUE(box.TabStop());
  box.setTabStop(false);
  EXPECT_FALSE(box.TabStop());
  // Leaving the Tab order must not stop the user from clicking into the box.
  EXPECT_TRUE(box.lineEdit()->focusPolicy() & Qt::ClickFocus);
  box.setTabStop(true);
  EXPECT_TRUE(box.TabStop());
}

TEST_F(FormTest, TextWidthsGrowWithTheText) {
  ui::Form* f = makeForm();
  const int w1 = f->TextWidth("M");
  const int w10 = f->TextWidth("MMMMMMMMMM");
  EXPECT_GT(w1, 0);
  // Widths are in twips but measured in whole pixels, so each is a multiple of kTwipsPerPixel.
  EXPECT_EQ(w1 % ui::kTwipsPerPixel, 0);
  // Nine times rather than ten leaves room for rounding in the width of a single letter.
  EXPECT_GE(w10, 9 * w1);
  EXPECT_EQ(f->TextWidth(""), 0);
}

TEST_F(FormTest, TheWaitPointerIsShownAndGivenBack) {
  EXPECT_EQ(ui::screenMousePointer(), ui::MousePointer::Default);
  {
    ui::WaitPointer wait;
    EXPECT_EQ(ui::screenMousePointer(), ui::MousePointer::Hourglass);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    {
      ui::WaitPointer nested;
      EXPECT_EQ(ui::screenMousePointer(), ui::MousePointer::Hourglass);
    }
    // The end of the inner WaitPointer must not give the pointer back while the outer one still
    // lives.
    EXPECT_EQ(ui::screenMousePointer(), ui::MousePointer::Hourglass);
  }
  EXPECT_EQ(ui::screenMousePointer(), ui::MousePointer::Default);
  // A null override cursor means that Qt's cursor stack is empty, so each cursor pushed was also
  // popped.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  ui::Form* f = makeForm();
  ui::setMousePointer(*f, ui::MousePointer::Hourglass);
  EXPECT_EQ(ui::mousePointer(*f), ui::MousePointer::Hourglass);
  ui::setMousePointer(*f, ui::MousePointer::Default);
  EXPECT_EQ(ui::mousePointer(*f), ui::MousePointer::Default);
}

// A row across the whole form that comes before the fields (a point list at
// the top, the buttons at the bottom) adds no width of its own: the window is
// as wide as the widest of its content, with nothing empty on the right.
TEST_F(FormTest, RowsAcrossTheFormMakeItNoWiderThanItsContent) {
  struct Case {
    const char* name;
    int frameWidth;   // pixels
    int buttonCount;  // in the bottom row, 80 pixels each
  };
  // Each case lets a different part decide the width: four buttons take 320 pixels plus three gaps
  // against a frame of 700, six take 480 plus five gaps against 200.
  for (const Case& c : {Case{"frame wider than the buttons", 700, 4}, Case{"buttons wider than the frame", 200, 6}}) {
    SCOPED_TRACE(c.name);
    ui::Form* f = makeForm();
    f->beginRow();
    f->addComboBox("ComboBox", 0, QString(), "Points :");
    f->addTextBox("TextBox", 0, QString(), "Tag :");
    f->end();
    ui::Frame& frame = f->beginFrame("Frame", 0, "Data");
    f->addTextBox("TextBox", 1, QString(), "Value :");
    f->end();
    // Fixed widths keep the expected result independent of font and style.
    frame.widget()->setFixedWidth(c.frameWidth);
    f->beginRow(true);
    for (int i = 0; i < c.buttonCount; ++i) f->addCommandButton("cmdButton", i, "Button").widget()->setFixedWidth(80);
    f->end();
    f->Show(false);
    f->adjustSize();
    QCoreApplication::processEvents();
    const QMargins m = f->formLayout()->contentsMargins();
    // Qt can report a negative spacing when there is no single value, hence the max with 0 below.
    const int spacing = f->formLayout()->horizontalSpacing();
    const int buttons = c.buttonCount * 80 + (c.buttonCount - 1) * std::max(0, spacing);
    const int content = std::max(c.frameWidth, buttons);
    // Only an upper bound, with two spacings of slack; a row that added a column of its own would
    // push the form past it.
    EXPECT_LE(f->width(), content + m.left() + m.right() + 2 * std::max(0, spacing));
    f->Unload();
  }
}

}  // namespace
