// The user data point form over scratch parameters of every data type: the
// controls it builds at run time, reading and writing through the shared
// handlers, the TLP buttons, read-only users, and a picture of the form as
// the engine lays it out (user_data_form.png beside the test program).
#include "form_engine_fixture.h"
#include "common/bound_control.h"
#include "common/layout_check.h"
#include "common/page_sheet.h"

#include "formkit/frm_user_data.h"
#include "formkit/form_utils.h"

#include <QImage>
#include <QPixmap>

using namespace formtest;

namespace {

// A parameter p sits in box p + 1 and its label in element p + 2, because element 0 of the boxes
// and elements 0 and 1 of the labels are taken before the first parameter row.
class UserDataForm : public FormEngineTest {
 protected:
  // The index, the collection and the read-only flag go in before ShowTheForm, which builds the
  // controls from them. Values a test wants on screen must therefore be set before this call.
  frmUserData* open(qint16 index = 1, qint16 point = 1, bool readOnly = false) {
    frmUserData* f = makeForm<frmUserData>();
    f->mUserDataPointIndex = index;
    f->mUserDataPoints = data->UserDataPoints();
    f->mReadOnly = readOnly;
    f->ShowTheForm(point, 0);
    return f;
  }
  static ui::TextBox& box(frmUserData* f, int i) { return f->control<ui::TextBox>(QStringLiteral("TextBox"), i); }
  static ui::Label& label(frmUserData* f, int i) { return f->control<ui::Label>(QStringLiteral("Label"), i); }
};

TEST_F(UserDataForm, BuildsALabelAndABoxForEveryParameter) {
  setValue(kType, 1, 1, floatBytes(1.5f));
  setValue(kType, 1, 0, text("WELL 4", 10));
  frmUserData* f = open();
  ASSERT_TRUE(f->isLoaded());
  EXPECT_EQ(f->Caption(), QStringLiteral("Test Points"));
  EXPECT_EQ(label(f, 0).Caption(), QStringLiteral("Point Number :"));
  EXPECT_TRUE(testui::bindsTo(*f, f->control(QStringLiteral("ComboBox"), 0), ControlBinding::pointList(200)));
  const auto& params = typeParameters();
  // One more than the parameters: element 0 exists too, but stays hidden and is bound to no
  // parameter here.
  ASSERT_EQ(f->arrayCount(QStringLiteral("TextBox")), static_cast<int>(params.size()) + 1);
  for (size_t i = 0; i < params.size(); ++i) {
    // For i = 0 this checks box 1 against the first parameter and label 2 against its name.
    const int n = static_cast<int>(i) + 1;
    EXPECT_TRUE(testui::bindsTo(*f, box(f, n), ControlBinding::parameter(200, params[i].parameter))) << n;
    EXPECT_EQ(label(f, n + 1).Caption(), QString::fromLatin1(params[i].name)) << n;
    EXPECT_TRUE(box(f, n).Visible()) << n;
  }
  EXPECT_FALSE(box(f, 0).Visible());
  EXPECT_EQ(box(f, 1).Text(), QStringLiteral("WELL 4"));
  EXPECT_EQ(box(f, 2).Text(), QStringLiteral("1.5"));
  // The first row: row 0, column 20.
  EXPECT_EQ(label(f, 2).Left(), 1020);
  // A label sits 60 twips below the top of its box, 450 against 390, and starts 1100 twips to its
  // left.
  EXPECT_EQ(label(f, 2).Top(), 450);
  EXPECT_EQ(box(f, 1).Left(), 2120);
  EXPECT_EQ(box(f, 1).Top(), 390);
  // Filling the boxes from the device also changes their text, yet must not count as an edit, or
  // Apply would be enabled on a form nobody has touched.
  EXPECT_FALSE(f->mDataChanged);
  EXPECT_FALSE(f->control(QStringLiteral("cmdButton"), kButtonApply).Enabled());
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(UserDataForm, SizesEachBoxByItsDataType) {
  frmUserData* f = open();
  struct Case {
    int element;
    // The trailing blanks in a sample are measured too, so they are part of the expected width.
    QString sample;  // empty: a fixed width
    int fixed;
  };
  const int m10 = f->TextWidth(QStringLiteral("MMMMMMMMMM"));
  for (const Case& c : {Case{1, {}, m10}, Case{2, QStringLiteral("-123456.12345  "), 0}, Case{3, QStringLiteral("255    "), 0},
                        Case{5, QStringLiteral("65535  "), 0}, Case{6, QStringLiteral("-32768  "), 0},
                        Case{7, QStringLiteral("4294967295  "), 0}, Case{8, {}, 1200}, Case{9, QStringLiteral("-128    "), 0},
                        Case{10, QStringLiteral("-2147483648  "), 0}, Case{11, {}, f->TextWidth(QStringLiteral("W")) + 165}}) {
    // Element 8 has no sample and takes 1200 as it stands; element 3 takes the measured width of
    // its sample, 255 and four blanks.
    const int expected = c.sample.isEmpty() ? c.fixed : f->TextWidth(c.sample);
    // Widths in twips become whole pixels.
    EXPECT_NEAR(box(f, c.element).Width(), expected, ui::kTwipsPerPixel) << c.element;
  }
}

TEST_F(UserDataForm, ReadOnlyParametersAndTlpsCannotBeTyped) {
  frmUserData* f = open();
  ui::TextBox& counter = box(f, 7);  // parameter 6, R/O
  EXPECT_TRUE(counter.Locked());
  EXPECT_EQ(counter.BackColor(), ui::kColorButtonFace);
  EXPECT_FALSE(counter.TabStop());
  ui::TextBox& tlp = box(f, 8);  // parameter 7, TLP
  EXPECT_TRUE(tlp.Locked());
  EXPECT_FALSE(tlp.TabStop());
  // The map leads from a button to its box: entry 1 holds 8, so button 1 serves box 8. Entry 0
  // only keeps the numbering from 1.
  EXPECT_EQ(f->tlpButtonMap(), (std::vector<qint16>{0, 8}));
  EXPECT_EQ(f->arrayCount(QStringLiteral("cmdTlpButton")), 2);
  EXPECT_TRUE(f->control(QStringLiteral("cmdTlpButton"), 1).Visible());
  EXPECT_EQ(f->control(QStringLiteral("cmdTlpButton"), 1).Left(), tlp.Left() + tlp.Width() + 30);
  EXPECT_TRUE(box(f, 3).TabStop());
  EXPECT_FALSE(box(f, 3).Locked());
}

TEST_F(UserDataForm, TheTlpButtonMarksTheFormChangedOnlyForAnotherTlp) {
  frmUserData* f = open();
  QString offered;
  QString answer;
  // The lambda holds offered and answer by reference, so changing answer later steers the next
  // click. While answer is null it hands back the current TLP, as a person confirming the same
  // choice would.
  FormServices::setTlpSelector(testsvc::tlpPrompt([&](ViewAccess*, const QString& current, int list, bool fst, bool hide) {
    offered = current;
    EXPECT_EQ(list, -1);
    EXPECT_FALSE(fst);
    EXPECT_FALSE(hide);
    return answer.isNull() ? current : answer;
  }));
  const QString before = box(f, 8).Text();
  f->control<ui::CommandButton>(QStringLiteral("cmdTlpButton"), 1).Click();
  EXPECT_EQ(offered, before);
  EXPECT_FALSE(f->mDataChanged);

  answer = QStringLiteral("200, 0, 2");
  f->control<ui::CommandButton>(QStringLiteral("cmdTlpButton"), 1).Click();
  EXPECT_TRUE(f->mDataChanged);
  EXPECT_EQ(box(f, 8).Text(), answer);
  EXPECT_TRUE(f->control(QStringLiteral("cmdButton"), kButtonApply).Enabled());
}

TEST_F(UserDataForm, EditsEveryDataTypeAndWritesThemWithOK) {
  // Point 2 is edited so that point 1 can show at the end that the save touched no other point.
  frmUserData* f = open(1, 2);
  struct Case {
    int element;
    const char* typed;
    qint16 parameter;
    QByteArray stored;
  };
  // Elements 7 and 8 are left out since they are locked. Each stored value has its parameter's
  // width: 1.234 is kept as the integer 1234 in two bytes, TANK 9 is padded with blanks to ten,
  // and 4000000000 needs the LL suffix because it exceeds a signed 32-bit integer.
  const std::vector<Case> cases = {
      {1, "TANK 9", 0, QByteArray("TANK 9").leftJustified(10, ' ')},   {2, "-12.5", 1, floatBytes(-12.5f)},
      {3, "200", 2, intBytes(200, 1)},        {4, "129", 3, intBytes(129, 1)},
      {5, "1.234", 4, intBytes(1234, 2)},     {6, "35", 5, intBytes(35, 2)},
      {9, "-100", 8, intBytes(-100, 1)},      {10, "-70000", 9, intBytes(-70000, 4)},
      {11, "X", 10, text("X", 1)},            {13, "4000000000", 12, intBytes(4000000000LL, 4)},
  };
  for (const Case& c : cases) box(f, c.element).setText(QString::fromLatin1(c.typed));
  EXPECT_TRUE(f->mDataChanged);
  // OK closes the form, so f must not be used after the click; the reference turns false once the
  // form is gone.
  ui::FormRef<BoundForm> ref(f);
  f->cmdButtonClick(kButtonOK);
  EXPECT_FALSE(ref);
  for (const Case& c : cases) EXPECT_EQ(value(kType, 2, c.parameter), c.stored) << c.typed;
  EXPECT_EQ(value(kType, 1, 0), text("", 10));
  // OK asks first; the scripted answer is Yes.
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Do you want to save changes?")});
}

TEST_F(UserDataForm, AUserWithoutWriteAccessGetsAReadOnlyFormAfterEveryRead) {
  // The opener sets mReadOnly from the user's write access.
  frmUserData* f = open(1, 1, true);
  for (int n : {1, 2, 3}) EXPECT_FALSE(box(f, n).Enabled()) << n;
  EXPECT_TRUE(f->control(QStringLiteral("ComboBox"), 0).Enabled());
  // Update reads the values again, and that read must not enable the boxes. The point list and OK
  // stay usable, so the person can still change points and leave.
  f->cmdButtonClick(kButtonUpdate);
  EXPECT_FALSE(box(f, 2).Enabled());
  EXPECT_TRUE(f->control(QStringLiteral("cmdButton"), kButtonOK).Enabled());
}

TEST_F(UserDataForm, APointTypeWithoutParametersShowsTheListAndTheButtons) {
  clsUserDataPoints& points = *data->UserDataPoints();
  std::shared_ptr<clsUserDataPoint> point = points.Add(QStringLiteral("K202"), 202, QStringLiteral("Empty"), 0);
  ASSERT_TRUE(point);
  point->PointType = 202;
  point->Description = QStringLiteral("Empty");
  ASSERT_TRUE(device->setNumPoints(202, 2));
  frame::Buffer rx{};
  int rxLen = 0;
  // The new type and its two points are set up first, then the configuration is read, and only
  // then is the form opened on entry 3.
  ASSERT_EQ(kiv->ReadConfig(rx, rxLen, true), 0);
  frmUserData* f = open(3);
  EXPECT_TRUE(f->isLoaded());
  EXPECT_EQ(f->arrayCount(QStringLiteral("TextBox")), 1);
  EXPECT_EQ(f->control<ui::ComboBox>(QStringLiteral("ComboBox"), 0).ListCount(), 2);
}

TEST_F(UserDataForm, AMissingUserDataPointReachesTheOpener) {
  frmUserData* f = makeForm<frmUserData>();
  f->mUserDataPointIndex = 9;
  f->mUserDataPoints = data->UserDataPoints();
  EXPECT_THROW(f->ShowTheForm(1, 0), rt::Error);
  // The error leaves through ShowTheForm, so the busy state has to be released on that path as
  // well.
  EXPECT_FALSE(f->busy());
}

TEST(UserDataFormText, PrintableTextBlanksControlCharacters) {
  struct Case {
    QVariant value;
    const char* expected;
  };
  // Control characters and the non-ASCII letter become blanks, then the ends are trimmed: the \x01
  // inside leaves Flow Rate, while the leading tab and the line end vanish. A null value gives an
  // empty text, and a number its digits.
  for (const Case& c : {Case{QStringLiteral("\tFlow\x01Rate\r\n"), "Flow Rate"}, Case{QStringLiteral("  A  "), "A"},
                        Case{QString(QChar(0xE9)) + QStringLiteral("t"), "t"}, Case{QVariant(), ""},
                        Case{QVariant(42), "42"}}) {
    EXPECT_EQ(frmUserData::PrintableText(c.value), QString::fromLatin1(c.expected));
  }
}

TEST_F(UserDataForm, RendersTheBoundFormToAPicture) {
  setValue(kType, 1, 0, text("WELL 4", 10));
  setValue(kType, 1, 1, floatBytes(101.325f));
  setValue(kType, 1, 2, intBytes(3, 1));
  setValue(kType, 1, 6, intBytes(123456, 4));
  frmUserData* f = open();
  ASSERT_TRUE(f->isLoaded());
  f->adjustSize();
  // Pending layout and paint events run here, so the grab shows the form at its adjusted size.
  QCoreApplication::processEvents();
  const QPixmap picture = testui::checkedGrab(*f);
  ASSERT_FALSE(picture.isNull());
  testui::savePagesSideBySide({picture}, QStringLiteral("user_data_form.png"));
  // A coarse guard against a collapsed layout: a picture 800 pixels wide must be more than 200
  // high.
  EXPECT_GT(picture.height(), picture.width() / 4);
}

}  // namespace
