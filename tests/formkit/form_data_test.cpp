// Reading and saving form data against the simulated device: values into
// each kind of control, bit fields that several controls share merged into
// one write, the dictionary's scaling both ways, failed reads that must not
// be written back, read-only forms, and the set-clock request.
#include "common/config_source_double.h"
#include "device/device_requests.h"
#include "form_engine_fixture.h"

#include "dictionary/options.h"

using namespace formtest;

namespace {

// Opcode that a save is expected to send. The tests compare the whole list of requests with it, so
// a second write or an extra read would fail them too.
constexpr std::uint8_t kWrite = 181;

// Shared steps of the form tests: a test stores raw bytes in the simulated device, makes a form,
// adds bound controls to it, then calls bindAndRead. What it changes in the controls afterwards
// goes back through SaveFormData, and the test checks the stored bytes.
class FormData : public FormEngineTest {
 protected:
  // The point must be set in formDef before the form is bound and read. Point 2 is the default, so
  // a write that went to point 1 by mistake would show.
  BoundForm* form(qint16 point = 2) {
    BoundForm* f = makeForm(QStringLiteral("frmDataTest"));
    f->formDef.PointType = kType;
    f->formDef.PointNumber = point;
    return f;
  }
  // Call this after all controls are added: GetFormDef fills the definition from them, and
  // GetFormData then reads by that definition. The requests are cleared last, so a later look at
  // them sees only what the save sent. It returns void because ASSERT_TRUE needs that.
  void bindAndRead(BoundForm* f) {
    ASSERT_TRUE(FormFuncs::GetFormDef(*f, f->formDef));
    ASSERT_TRUE(FormFuncs::GetFormData(*f, f->formDef));
    sim->clearRequests();
  }
  // The four accessors look a control up by the name and index it was added with, so the names
  // here must match those in the add calls.
  ui::CheckBox& check(BoundForm* f, int i) { return f->control<ui::CheckBox>(QStringLiteral("CheckBox"), i); }
  ui::OptionButton& option(BoundForm* f, int i) { return f->control<ui::OptionButton>(QStringLiteral("OptionButton"), i); }
  ui::TextBox& box(BoundForm* f, int i) { return f->control<ui::TextBox>(QStringLiteral("TextBox"), i); }
  ui::ComboBox& combo(BoundForm* f, int i) { return f->control<ui::ComboBox>(QStringLiteral("ComboBox"), i); }
};

TEST_F(FormData, CheckBoxesOnBitsOfOneParameterAreWrittenAsOneValue) {
  // 5 is binary 101, so the boxes on bits 0 and 2 start checked and the one on bit 1 does not.
  setValue(kType, 2, 3, intBytes(5, 1));
  BoundForm* f = form();
  // Mask and selecting value are the same single bit here: 1, 2 and 4 for boxes 0, 1 and 2.
  for (int i : {0, 1, 2}) f->addCheckBox(QStringLiteral("CheckBox"), i, ControlBinding::bits(200, 3, 1 << i, 1 << i));
  bindAndRead(f);
  EXPECT_EQ(check(f, 0).Value(), 1);
  EXPECT_EQ(check(f, 1).Value(), 0);
  EXPECT_EQ(check(f, 2).Value(), 1);

  check(f, 0).setValue(0);
  check(f, 1).setValue(1);
  EXPECT_TRUE(FormFuncs::SaveFormData(*f, f->formDef));
  // One write carries both changed boxes, and no read comes before it: the merge starts from the
  // value the form has already read.
  EXPECT_EQ(requestOpcodes(), QList<int>{kWrite});
  // Bit 0 cleared and bit 1 set turn binary 101 into 110, which is 6; bit 2 comes from the box
  // that was not touched.
  EXPECT_EQ(value(kType, 2, 3), intBytes(6, 1));
  // The same parameter of the neighbouring point stays as it was.
  EXPECT_EQ(value(kType, 1, 3), intBytes(0, 1));
}

struct OptionCase {
  const char* name;
  // One binding for each button, in index order; all of a case's buttons sit on the same
  // parameter.
  std::vector<ControlBinding> tags;
  int stored;
  // Expected state of each button after the read, in the order of the tags.
  std::vector<bool> shown;
  int select;
  // The whole byte expected in the device after the save, including bits outside the button's
  // mask.
  int written;
};
// GoogleTest finds this by its name and prints the case's name in failures instead of the raw
// bytes of the struct.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class OptionButtons : public FormData, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionButtons, ShowTheValueAndWriteTheSelectionMergedIntoIt) {
  const OptionCase& c = GetParam();
  setValue(kType, 2, 3, intBytes(c.stored, 1));
  BoundForm* f = form();
  for (size_t i = 0; i < c.tags.size(); ++i)
    f->addOptionButton(QStringLiteral("OptionButton"), static_cast<int>(i), c.tags[i]);
  bindAndRead(f);
  for (size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(option(f, static_cast<int>(i)).Value(), c.shown[i]) << i;

  // Only the newly chosen button is set; the test never clears the one shown before.
  option(f, c.select).setValue(true);
  EXPECT_TRUE(FormFuncs::SaveFormData(*f, f->formDef));
  ASSERT_EQ(requestOpcodes(), QList<int>{kWrite});
  // One column: the request carries one TLP.
  EXPECT_EQ(static_cast<int>(sim->requests()[0][6]), 1);
  EXPECT_EQ(value(kType, 2, 3), intBytes(c.written, 1));
}

// The middle case shows the merge: 130 is 128 + 2, so under mask 127 it reads 2 and the second
// button shows. Choosing the first puts 4 in the low seven bits and keeps the 128, giving 132. In
// the last case a selecting value of 0 means that bit 3 is clear, so 8 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Values, OptionButtons,
    ::testing::Values(OptionCase{"whole value", {ControlBinding::bits(200, 3, 255, 0), ControlBinding::bits(200, 3, 255, 1)}, 1, {false, true}, 0, 0},
                      OptionCase{"low seven bits", {ControlBinding::bits(200, 3, 127, 4), ControlBinding::bits(200, 3, 127, 2)}, 130, {false, true}, 0, 132},
                      OptionCase{"bit clear", {ControlBinding::bits(200, 3, 8, 0), ControlBinding::bits(200, 3, 8, 8)}, 8, {false, true}, 0, 0}));

// A 32-bit word with its top bit set (a join key's word, say) shows in the
// options and check boxes on its bits as any other, and a change of one of
// them merges into the word as the device keeps it, its other bits kept.
TEST_F(FormData, BitsOfAWordWithItsTopBitSetShowAndMergeAsAnyOther) {
  struct Case {
    const char* name;
    bool option;  // else the check box
    quint32 written;
  };
  // The option replaces the low byte 01 with 02, while the check box clears bit 0 and leaves that
  // byte 00. Both keep the upper bytes 80 00 01, top bit included.
  const Case cases[] = {{"option of the low byte", true, 0x80000100u | 0x02u},
                        {"check box of bit 0", false, 0x80000100u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 0x80000101 is larger than a signed 32-bit integer can hold. Its low byte is 1, which selects
    // option 0 and not option 1, and its bit 0 checks the box.
    setValue(kType, 2, 12, intBytes(0x80000101u, 4));
    BoundForm* f = form();
    f->addOptionButton(QStringLiteral("OptionButton"), 0, ControlBinding::bits(200, 12, 255, 1));
    f->addOptionButton(QStringLiteral("OptionButton"), 1, ControlBinding::bits(200, 12, 255, 2));
    f->addCheckBox(QStringLiteral("CheckBox"), 0, ControlBinding::bits(200, 12, 1, 1));
    bindAndRead(f);
    EXPECT_TRUE(option(f, 0).Value());
    EXPECT_FALSE(option(f, 1).Value());
    EXPECT_EQ(check(f, 0).Value(), 1);
    if (c.option)
      option(f, 1).setValue(true);
    else
      check(f, 0).setValue(0);
    EXPECT_TRUE(FormFuncs::SaveFormData(*f, f->formDef)) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(value(kType, 2, 12), intBytes(c.written, 4));
    // Each round makes a new form with the same control names, so this one is unloaded first.
    f->Unload();
  }
}

TEST_F(FormData, ACheckBoxCapsItsValueAt255AndOneOfTwoFieldsShowsAnyValue) {
  setValue(kType, 2, 12, intBytes(400, 4));
  BoundForm* f = form();
  f->addCheckBox(QStringLiteral("CheckBox"), 0, ControlBinding::bits(200, 12, 1, 1));
  f->addCheckBox(QStringLiteral("CheckBox"), 1, ControlBinding::parameter(200, 12));
  bindAndRead(f);
  // Bit 0 of 400 is clear, yet the box shows 1: the value is capped at 255 before the mask is
  // applied, and 255 has bit 0 set.
  EXPECT_EQ(check(f, 0).Value(), 1);
  // Without a mask, any value other than 0 counts as checked.
  EXPECT_EQ(check(f, 1).Value(), 1);

  check(f, 1).setValue(0);
  EXPECT_TRUE(FormFuncs::SaveFormData(*f, f->formDef));
  // The second box owns the whole parameter, so clearing it writes 0 over all four bytes. The
  // first box still shows 1 but was not changed, and it puts no bit back.
  EXPECT_EQ(value(kType, 2, 12), intBytes(0, 4));
}

TEST_F(FormData, TextsAreScaledAndFormattedBothWays) {
  setValue(kType, 2, 1, floatBytes(1.5f));
  // The dictionary scales this parameter by 1000 and shows three decimals: 2500 reads as 2.500,
  // and the 3.25 typed below is stored as 3250.
  setValue(kType, 2, 4, intBytes(2500, 2));
  setValue(kType, 2, 0, text("Meter 7", 10));
  BoundForm* f = form();
  f->addTextBox(QStringLiteral("TextBox"), 0, ControlBinding::parameter(200, 0));
  f->addTextBox(QStringLiteral("TextBox"), 1, ControlBinding::parameter(200, 1));
  f->addTextBox(QStringLiteral("TextBox"), 2, ControlBinding::parameter(200, 4));
  bindAndRead(f);
  EXPECT_EQ(box(f, 0).Text(), QStringLiteral("Meter 7"));
  EXPECT_EQ(box(f, 1).Text(), QStringLiteral("1.5"));
  EXPECT_EQ(box(f, 2).Text(), QStringLiteral("2.500"));

  box(f, 1).setText(QStringLiteral("2.25"));
  box(f, 2).setText(QStringLiteral("3.25"));
  EXPECT_TRUE(FormFuncs::SaveFormData(*f, f->formDef));
  EXPECT_EQ(value(kType, 2, 4), intBytes(3250, 2));
  EXPECT_EQ(value(kType, 2, 1), floatBytes(2.25f));
  // The name box was not edited, and its parameter keeps its bytes.
  EXPECT_EQ(value(kType, 2, 0), text("Meter 7", 10));
}

TEST_F(FormData, ComboBoxesMatchByTextOrByItemData) {
  struct Case {
    int stored;
    int byText;
    int byData;
  };
  // 9600 is the third text and the data of the second item; 1200 is only a text; 300 is in neither
  // list, and -1 then means that no item is selected.
  for (const Case c : {Case{9600, 2, 1}, Case{1200, 0, -1}, Case{300, -1, -1}}) {
    setValue(kType, 2, 12, intBytes(c.stored, 4));
    BoundForm* f = form();
    // With a mask of 0 the last argument picks the way of matching: 1 compares the item's text, 0
    // compares its item data.
    auto& text = f->addComboBox(QStringLiteral("ComboBox"), 0, ControlBinding::bits(200, 12, 0, 1));
    auto& data = f->addComboBox(QStringLiteral("ComboBox"), 1, ControlBinding::bits(200, 12, 0, 0));
    for (const char* item : {"1200", "2400", "9600"}) text.AddItem(QString::fromLatin1(item));
    data.AddItem(QStringLiteral("Fast"));
    data.setItemData(0, 19200);
    data.AddItem(QStringLiteral("Slow"));
    data.setItemData(1, 9600);
    bindAndRead(f);
    EXPECT_EQ(combo(f, 0).ListIndex(), c.byText) << c.stored;
    EXPECT_EQ(combo(f, 1).ListIndex(), c.byData) << c.stored;
    f->Unload();
  }
  // A choice by item data writes the item's data.
  setValue(kType, 2, 12, intBytes(9600, 4));
  // The value moves from 9600 to 19200 when the first item is chosen; its caption, Fast, plays no
  // part in the write.
  BoundForm* f = form();
  auto& data = f->addComboBox(QStringLiteral("ComboBox"), 0, ControlBinding::parameter(200, 12));
  data.AddItem(QStringLiteral("Fast"));
  data.setItemData(0, 19200);
  data.AddItem(QStringLiteral("Slow"));
  data.setItemData(1, 9600);
  bindAndRead(f);
  data.setListIndex(0);
  EXPECT_TRUE(FormFuncs::SaveFormData(*f, f->formDef));
  EXPECT_EQ(value(kType, 2, 12), intBytes(19200, 4));
}

TEST_F(FormData, NothingChangedWritesNothing) {
  BoundForm* f = form();
  f->addTextBox(QStringLiteral("TextBox"), 0, ControlBinding::parameter(200, 1));
  f->addCheckBox(QStringLiteral("CheckBox"), 0, ControlBinding::bits(200, 3, 1, 1));
  bindAndRead(f);
  // With nothing to write the save still returns true, unlike the save of a read-only form below.
  EXPECT_TRUE(FormFuncs::SaveFormData(*f, f->formDef));
  EXPECT_TRUE(sim->requests().isEmpty());
}

// A whole point the device does not give: the read fails, nothing of it is
// shown (the form keeps what it showed), the point is named once, and a
// second failed read says nothing more until one succeeds.
TEST_F(FormData, AFailedReadKeepsTheLastValuesAndNamesThePointOnce) {
  setValue(kType, 2, 3, intBytes(0xF0, 1));
  BoundForm* f = form();
  f->addCheckBox(QStringLiteral("CheckBox"), 0, ControlBinding::bits(200, 3, 1, 1));
  f->addTextBox(QStringLiteral("TextBox"), 0, ControlBinding::parameter(200, 1));
  f->addTextBox(QStringLiteral("TextBox"), 1, ControlBinding::parameter(200, 2));
  ASSERT_TRUE(FormFuncs::GetFormDef(*f, f->formDef));
  ASSERT_TRUE(FormFuncs::GetFormData(*f, f->formDef));
  const QString shown = box(f, 0).Text();
  // #TLP# is the text that stands for a value that could not be read. The check makes sure the
  // first read gave a real value, or the comparisons below would prove nothing.
  ASSERT_NE(shown, QStringLiteral("#TLP#"));
  messages->clear();
  // The device refuses the point from now on.
  sim->setErrorReply(167, 3);
  // The second pass is what tests the silence: both reads fail, yet one message is counted after
  // the loop.
  for (int read = 0; read < 2; ++read) {
    SCOPED_TRACE(read);
    EXPECT_FALSE(FormFuncs::GetFormData(*f, f->formDef));
    EXPECT_EQ(box(f, 0).Text(), shown);
    // The definition behind the controls must stay free of the marker as well, not just the
    // visible text.
    for (const ControlDef& d : f->formDef.Controls) EXPECT_NE(d.CurrentValue, QStringLiteral("#TLP#"));
  }
  ASSERT_EQ(messages->messages.size(), 1u) << "said once";
  EXPECT_TRUE(messages->messages[0].text.startsWith(QStringLiteral("Point Type 200")))
      << messages->messages[0].text.toStdString();
  EXPECT_TRUE(messages->messages[0].text.contains(QStringLiteral("could not be read from the device.")));
  EXPECT_TRUE(messages->messages[0].text.contains(QStringLiteral("error code 3")));
  EXPECT_TRUE(messages->messages[0].text.contains(QStringLiteral("keeps the values it showed before")));
}

// A reply that answers another request (its echo names another point):
// the device says nothing itself, and the form's one message names the point
// with the device's own words of what came back.
TEST_F(FormData, AReplyForAnotherPointIsSaidOnceWithThePoint) {
  BoundForm* f = form();
  f->addTextBox(QStringLiteral("TextBox"), 0, ControlBinding::parameter(200, 2));
  ASSERT_TRUE(FormFuncs::GetFormDef(*f, f->formDef));
  ASSERT_TRUE(FormFuncs::GetFormData(*f, f->formDef));
  messages->clear();
  // The form is on point 2, but the message counts points from 0: it says that 1 was requested,
  // and the altered reply claims 2.
  store->injectFault({kivsim::PointFaultKind::WrongPointNumber});
  EXPECT_FALSE(FormFuncs::GetFormData(*f, f->formDef));
  ASSERT_EQ(messages->messages.size(), 1u) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  const QString& said = messages->messages[0].text;
  EXPECT_TRUE(said.startsWith(QStringLiteral("Point Type 200"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("could not be read from the device.")));
  EXPECT_TRUE(said.contains(QStringLiteral("PointNumber requested: 1, PointNumber received: 2"))) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("Error")));
  EXPECT_EQ(messages->messages[0].icon, ui::Icon::Warning);
}

TEST_F(FormData, AReadOnlyFormWritesNothing) {
  BoundForm* f = form();
  f->addTextBox(QStringLiteral("TextBox"), 0, ControlBinding::parameter(200, 2));
  bindAndRead(f);
  // Set only after the read, so the form is filled as usual and just the save is refused, with
  // false and one message.
  f->mReadOnly = true;
  box(f, 0).setText(QStringLiteral("9"));
  EXPECT_FALSE(FormFuncs::SaveFormData(*f, f->formDef));
  EXPECT_TRUE(sim->requests().isEmpty());
  EXPECT_EQ(messages->messages.size(), 1u);
}

TEST_F(FormData, ARefreshListReadsEachParameterOnceAndFillsOnlyItsControls) {
  setValue(kType, 2, 2, intBytes(7, 1));
  BoundForm* f = form();
  f->addTextBox(QStringLiteral("TextBox"), 0, ControlBinding::parameter(200, 2));
  f->addTextBox(QStringLiteral("TextBox"), 1, ControlBinding::parameter(200, 2));
  f->addTextBox(QStringLiteral("TextBox"), 2, ControlBinding::parameter(200, 5));
  ASSERT_TRUE(FormFuncs::GetFormDef(*f, f->formDef));
  // The entries are indexes of controls, not parameter numbers. Boxes 0 and 1 share parameter 2,
  // so the request asks for one TLP and both are filled from it; box 2 is left out and stays
  // empty.
  f->formDef.RefreshList = {0, 1};
  EXPECT_TRUE(FormFuncs::GetFormData(*f, f->formDef));
  // The partial read goes out as opcode 180, not as the 167 that the failed-read test makes the
  // simulator refuse.
  ASSERT_EQ(requestOpcodes(), QList<int>{180});
  EXPECT_EQ(static_cast<int>(sim->requests()[0][6]), 1);
  EXPECT_EQ(box(f, 0).Text(), QStringLiteral("7"));
  EXPECT_EQ(box(f, 1).Text(), QStringLiteral("7"));
  EXPECT_EQ(box(f, 2).Text(), QString());
  EXPECT_TRUE(f->formDef.PointData->contains(QStringLiteral("200.2L2")));
}

// Point 1 appears as 0 in the tips. Mask 4 covers one bit, so that bit is named; mask 255 is told
// as a plain value; mask 5 covers bits 2 and 0, and the selecting value 1 means bit 2 clear and
// bit 0 set.
TEST_F(FormData, ToolTipsNameTheTlpAndTheSelectingValue) {
  app::options().setShowTlpToolTip(true);
  BoundForm* f = form(1);
  f->addCheckBox(QStringLiteral("CheckBox"), 0, ControlBinding::bits(200, 3, 4, 4));
  f->addCheckBox(QStringLiteral("CheckBox"), 1, ControlBinding::bits(200, 12, 255, 3));
  f->addCheckBox(QStringLiteral("CheckBox"), 2, ControlBinding::bits(200, 12, 5, 1));
  bindAndRead(f);
  EXPECT_EQ(check(f, 0).ToolTipText(), QStringLiteral("TLP 200,0,3   Selected when Bit2=1"));
  EXPECT_EQ(check(f, 1).ToolTipText(), QStringLiteral("TLP 200,0,12   Selected when value=3"));
  EXPECT_EQ(check(f, 2).ToolTipText(), QStringLiteral("TLP 200,0,12   Selected when Bit2=0, Bit0=1"));
}

// A Config that keeps the frames it is asked to send.
class ClockConfig : public testsupport::ConfigSourceDouble, public DeviceRequests {
 public:
  // Takes the place of the exchange with a device: it keeps the frame and returns the preset
  // result, leaving the reply buffer and its length untouched.
  qint16 SendMessage(frame::Buffer& tx, int txLen, frame::Buffer&, int&) override {
    // This QByteArray constructor copies the bytes, so the frame can still be checked after the
    // caller's buffer is gone. Just the txLen bytes that count are kept.
    sent = QByteArray(reinterpret_cast<const char*>(tx.data()), txLen);
    return result;
  }
  QByteArray sent;
  qint16 result = 0;
};
// A view with a chosen device type, whose Config is the recorder above. It has no data store and
// reports an empty protocol version.
class ClockView : public ViewAccess {
 public:
  explicit ClockView(qint16 kivType) : kivType_(kivType) {}
  qint16 ViewType() const override { return kViewOnline; }
  qint16 KivType() const override { return kivType_; }
  QString KivProtocolVersion() const override { return {}; }
  ConfigSource* Config() const override { return &config; }
  ConfigDataStore* ConfigData() const override { return nullptr; }
  // Mutable because the const Config() hands out a pointer through which the recorder is changed.
  mutable ClockConfig config;

 private:
  qint16 kivType_;
};

// The first byte of each tail counts the bytes after it. Types 6 and 15 take the year as a 16-bit
// word, low byte first: 2024 is 0x07E8, sent as E8 07. Type 10 takes 24, two zeros and the century
// 20, and type 2 takes the 24 alone.
TEST(SetKivClock, LaysTheYearOutByDeviceType) {
  struct Case {
    qint16 kivType;
    QByteArray tail;  // from the length byte on
  };
  const auto b = [](std::initializer_list<int> v) {
    QByteArray out;
    for (int x : v) out.append(static_cast<char>(x));
    return out;
  };
  for (const Case& c : {Case{6, b({7, 5, 4, 3, 2, 1, 0xE8, 0x07})}, Case{15, b({7, 5, 4, 3, 2, 1, 0xE8, 0x07})},
                        Case{10, b({9, 5, 4, 3, 2, 1, 24, 0, 0, 20})}, Case{2, b({6, 5, 4, 3, 2, 1, 24})}}) {
    ClockView view(c.kivType);
    EXPECT_EQ(FormFuncs::SetKivClock(view, KivClockRecord{5, 4, 3, 2, 1, 2024}), 0);
    // Five bytes come before the tail. The size is asserted first because the next lines index
    // into the frame.
    ASSERT_EQ(view.config.sent.size(), 5 + c.tail.size()) << c.kivType;
    EXPECT_EQ(static_cast<int>(view.config.sent[4]), 8);
    EXPECT_EQ(view.config.sent.mid(5), c.tail) << c.kivType;
  }
}

}  // namespace

namespace {

using FormDataSpecial = FormData;

// The stored byte is 0, so no alarm bit has a name to show and the first box is empty, in the
// button face colour. The box for the location is empty here too.
TEST_F(FormDataSpecial, BitNamesAndLocationsAreShownButNeverWritten) {
  setValue(kType, 2, 3, intBytes(0, 1));
  BoundForm* f = form();
  f->addTextBox(QStringLiteral("TextBox"), 0, ControlBinding::activeAlarms(200, 3));
  f->addTextBox(QStringLiteral("TextBox"), 1, ControlBinding::pointNumber(200));
  f->addTextBox(QStringLiteral("TextBox"), 2, ControlBinding::parameter(200, 3));
  bindAndRead(f);
  EXPECT_EQ(box(f, 0).Text(), QString());
  EXPECT_EQ(box(f, 0).BackColor(), ui::kColorButtonFace);
  EXPECT_EQ(box(f, 1).Text(), QString());
  // Three boxes, one parameter: the first and third both name parameter 3, and the location box
  // adds none.
  EXPECT_EQ(f->formDef.ParameterCount, 1);
  EXPECT_TRUE(FormFuncs::SaveFormData(*f, f->formDef));
  EXPECT_TRUE(sim->requests().isEmpty());
}

}  // namespace

// What each kind of control takes of one value read, in one step: a box the
// text laid out as its data type, the selection controls the value's number.
struct ShownCase {
  const char* name;
  TagControlKind kind;
  qint16 dataType;
  // Drops the .0 that a whole single gets in a text box: 3 shows as 3 instead of 3.0, while 2.5 is
  // left alone. The check box row shows that other kinds ignore it and keep 1.0.
  bool wholeNumbers;
  const char* value;
  const char* text;
  // Taken from the value as read, not from the shortened text: 1.23456789 stays whole here while
  // the text is cut to 1.2345679. A text that is no number gives 0.
  double number;
  // True just for the #TLP# marker; a text such as Tag 7 also has the number 0 but is no failure.
  bool failed;
};
void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class FormValues : public ::testing::TestWithParam<ShownCase> {};

TEST_P(FormValues, AreMadeOnceForEveryKind) {
  const ShownCase& c = GetParam();
  ControlDef d;
  d.ControlKind = c.kind;
  d.DataTypeCode = c.dataType;
  // No form or device is needed: the result depends on the control's kind, its data type, the text
  // and the whole-number flag.
  const FormFuncs::FormValue v = FormFuncs::FormValueOf(d, QString::fromLatin1(c.value), c.wholeNumbers);
  EXPECT_EQ(v.text, QString::fromLatin1(c.text));
  EXPECT_DOUBLE_EQ(v.number, c.number);
  EXPECT_EQ(v.failed, c.failed);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FormValues,
    ::testing::Values(
        ShownCase{"a single in a box", kControlTextBox, kDataTypeFL, false, "1.23456789", "1.2345679", 1.23456789, false},
        ShownCase{"a whole single in a box", kControlTextBox, kDataTypeFL, false, "3", "3.0", 3, false},
        ShownCase{"a whole single in a whole-number box", kControlTextBox, kDataTypeFL, true, "3", "3", 3, false},
        ShownCase{"a fraction in a whole-number box", kControlTextBox, kDataTypeFL, true, "2.5", "2.5", 2.5, false},
        ShownCase{"a double in a box", kControlTextBox, kDataTypeDOUBLE, false, "0.1", "0.1", 0.1, false},
        ShownCase{"a text in a box", kControlTextBox, kDataTypeACBase + 10, false, "Tag 7", "Tag 7", 0, false},
        ShownCase{"a whole-number box of a text", kControlTextBox, kDataTypeACBase + 10, true, "12", "12", 12, false},
        ShownCase{"an option button of a byte", kControlOptionButton, kDataTypeUINT8, false, "255", "255", 255, false},
        ShownCase{"a check box of a single", kControlCheckBox, kDataTypeFL, true, "1", "1.0", 1, false},
        ShownCase{"a combo box of a word", kControlComboBox, kDataTypeUINT16, false, "65535", "65535", 65535, false},
        ShownCase{"a value that could not be read", kControlOptionButton, kDataTypeFL, false, "#TLP#", "#TLP#", 0,
                  true},
        ShownCase{"a label of a single", kControlLabel, kDataTypeFL, false, "-0.5", "-0.5", -0.5, false}));
