// Tag binding: reading Tags, the kinds of control, and form definitions built
// against the dictionary and point counts of a simulated device.
#include "form_engine_fixture.h"

#include "common/error_number.h"

using namespace formtest;

namespace {

struct TagCase {
  const char* tag;
  TagProperty expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TagCase.
// Without it a failing case would be shown as raw bytes instead of its tag.
void PrintTo(const TagCase& c, std::ostream* os) { *os << '"' << c.tag << '"'; }

class TagParsing : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagParsing, ReadsEveryField) {
  // This suite doesn't derive from FormEngineTest, so it installs its own message recorder. A tag
  // that can't be read in full must still raise no message.
  auto messages = ui::installScriptedInteraction();
  EXPECT_EQ(FormFuncs::ParseTagProperty(QString::fromLatin1(GetParam().tag)), GetParam().expected);
  EXPECT_TRUE(messages->messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tags, TagParsing,
    ::testing::Values(TagCase{"110.3", {2, 110, 3, 0, 0, 0}}, TagCase{"113.36.255.1", {4, 113, 36, 255, 1, 0}},
                      TagCase{"85.21.127.4", {4, 85, 21, 127, 4, 0}}, TagCase{"7.3.8.0", {4, 7, 3, 8, 0, 0}},
                      TagCase{"7.999", {2, 7, 999, 0, 0, 0}}, TagCase{"137.171L1", {3, 137, 171, 0, 0, 1}},
                      TagCase{"137.171l1", {2, 137, 171, 0, 0, 0}}, TagCase{"5.9.1.1.7", {5, 5, 9, 1, 1, 0}},
                      TagCase{"110.3L", {2, 110, 3, 0, 0, 0}}, TagCase{"110.x", {2, 110, 0, 0, 0, 0}},
                      TagCase{"42", {0, 42, 0, 0, 0, 0}},
                      TagCase{"", {0, 0, 0, 0, 0, 0}}, TagCase{"Caption", {0, 0, 0, 0, 0, 0}},
                      TagCase{"12.3.-1.-1", {4, 12, 3, -1, -1, 0}}));

// The result is all or nothing: in "7.3L99999" the 7 and the 3 are readable, but the oversized
// last number clears them too. The three tags put the oversized number in the point type, the mask
// and the point.
TEST(TagParsingFailure, ANumberTooLargeForItsFieldGivesZerosAndTheReport) {
  auto messages = ui::installScriptedInteraction();
  for (const char* tag : {"70000.1", "7.3.4294967296.0", "7.3L99999"}) {
    // Messages pile up in the recorder, so each round clears it for the count of one below to
    // hold.
    messages->clear();
    EXPECT_EQ(FormFuncs::ParseTagProperty(QString::fromLatin1(tag)), TagProperty{}) << tag;
    ASSERT_EQ(messages->messages.size(), 1u) << tag;
    EXPECT_TRUE(messages->messages[0].text.startsWith(QStringLiteral("ParseTagProperty Error 6"))) << tag;
  }
}

// One control of a form built for a test.
struct Bound {
  // Selects the add method in build, and with it the control's name: controls of one kind share a
  // name.
  enum Kind { Text, Check, Option, Combo, Label, Frame } kind;
  ControlBinding binding;
  // Tells apart controls of one kind, so a second text box in the same form needs another index.
  int index = 0;
};

class FormDefinition : public FormEngineTest {
 protected:
  // Builds the form but does not load its definition; a test calls GetFormDef itself and can
  // change bindings before that. The fixture keeps the form and unloads it in TearDown, so callers
  // must not delete it. The default point 2 differs from the point 1 that several bindings carry,
  // which makes the two distinguishable in the results.
  BoundForm* build(const std::vector<Bound>& controls, qint16 point = 2) {
    BoundForm* f = makeForm(QStringLiteral("frmBindTest"));
    for (const Bound& b : controls) {
      switch (b.kind) {
        case Bound::Text: f->addTextBox(QStringLiteral("TextBox"), b.index, b.binding); break;
        case Bound::Check: f->addCheckBox(QStringLiteral("CheckBox"), b.index, b.binding); break;
        case Bound::Option: f->addOptionButton(QStringLiteral("OptionButton"), b.index, b.binding); break;
        case Bound::Combo: f->addComboBox(QStringLiteral("ComboBox"), b.index, b.binding); break;
        case Bound::Label: f->addLabel(QStringLiteral("Label"), b.index, QStringLiteral("x"), b.binding); break;
        // beginFrame is given no binding, so the frame is bound in a second step. The call to end
        // closes it before the next control is added.
        case Bound::Frame: f->bindControl(f->beginFrame(QStringLiteral("Frame"), b.index), b.binding); f->end(); break;
      }
    }
    // GetFormDef is handed this same formDef to fill, so the type and point set here are its input
    // and must be in place before it runs.
    f->formDef.PointType = kType;
    f->formDef.PointNumber = point;
    return f;
  }
};

struct DefCase {
  const char* name;
  std::vector<Bound> controls;
  // One opcode serves forms whose controls all use the form's point; another is chosen once a
  // control's own point differs. With the form on point 2, an own point of 1 gives 180, whereas an
  // own point of 2 stays at 167.
  qint16 request;
  // Counts parameters to be read, not controls: two option buttons on parameter 3 count as 1, and
  // the point selector counts as 0 although it has a ControlDef.
  qint16 parameterCount;
  // Taken over the counted parameters of all point types together: parameter 2 of type 200 and
  // parameter 1 of type 201 give 2. The point selector's parameter is left out.
  qint16 highest;
  // Per ControlDef: point number and duplicate flag.
  std::vector<std::pair<qint16, bool>> defs;
};
void PrintTo(const DefCase& c, std::ostream* os) { *os << c.name; }

// FormDefinition already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would add a second Test base and make the fixture ambiguous.
class FormDefinitionCases : public FormDefinition, public ::testing::WithParamInterface<DefCase> {};

TEST_P(FormDefinitionCases, BuildsTheDefinition) {
  const DefCase& c = GetParam();
  BoundForm* f = build(c.controls);
  ASSERT_TRUE(FormFuncs::GetFormDef(*f, f->formDef));
  EXPECT_EQ(f->formDef.RequestOpcode, c.request);
  EXPECT_EQ(f->formDef.ParameterCount, c.parameterCount);
  EXPECT_EQ(f->formDef.HighestParameter, c.highest);
  // Must be an ASSERT, since the loop below indexes Controls by the length of the expected list.
  ASSERT_EQ(f->formDef.Controls.size(), c.defs.size());
  for (size_t i = 0; i < c.defs.size(); ++i) {
    EXPECT_EQ(f->formDef.Controls[i].PointNumber, c.defs[i].first) << i;
    EXPECT_EQ(f->formDef.Controls[i].IsDuplicate, c.defs[i].second) << i;
  }
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// Unbound controls take no ControlDef, yet a form with nothing bound still ends up with one entry,
// at point 0 and with a parameter count of 0. A duplicate keeps an entry of its own, flagged, so
// that both option buttons can be served by one parameter.
INSTANTIATE_TEST_SUITE_P(
    Forms, FormDefinitionCases,
    ::testing::Values(
        DefCase{"one text box on the form's point", {{Bound::Text, ControlBinding::parameter(200, 2)}}, 167, 1, 2, {{2, false}}},
        DefCase{"a control with a point of its own", {{Bound::Text, ControlBinding::parameter(200, 2)}, {Bound::Text, ControlBinding::parameter(200, 4, 1), 1}}, 180, 2, 4,
                {{2, false}, {1, false}}},
        DefCase{"its own point equal to the form's", {{Bound::Text, ControlBinding::parameter(200, 2)}, {Bound::Text, ControlBinding::parameter(200, 4, 2), 1}}, 167, 2, 4,
                {{2, false}, {2, false}}},
        DefCase{"two point types", {{Bound::Text, ControlBinding::parameter(200, 2)}, {Bound::Text, ControlBinding::parameter(201, 1, 1), 1}}, 180, 2, 2,
                {{2, false}, {1, false}}},
        DefCase{"two option buttons of one parameter",
                {{Bound::Option, ControlBinding::bits(200, 3, 255, 0)}, {Bound::Option, ControlBinding::bits(200, 3, 255, 1), 1}}, 167, 1, 3,
                {{2, false}, {2, true}}},
        DefCase{"the point selector is bound but not counted",
                {{Bound::Combo, ControlBinding::pointList(200)}, {Bound::Text, ControlBinding::parameter(200, 5)}}, 167, 1, 5, {{2, false}, {2, false}}},
        DefCase{"untagged controls are not bound", {{Bound::Label, ControlBinding::none()}, {Bound::Text, ControlBinding::none()}, {Bound::Text, ControlBinding::parameter(200, 1), 1}},
                167, 1, 1, {{2, false}}},
        DefCase{"no bound control", {{Bound::Label, ControlBinding::none()}}, 167, 0, 0, {{0, false}}},
        DefCase{"a frame is accepted", {{Bound::Frame, ControlBinding::parameter(200, 1), 0}}, 167, 1, 1, {{2, false}}}));

// The fixture gives type 200 parameters 0 to 12 and three points, and defines no type 202.
// Parameters 40 and 41, point 9 and type 202 are therefore all lacking, and only text box 3 is
// left. The load still succeeds, because a lacking parameter is not an error.
TEST_F(FormDefinition, ParametersAndPointsTheDeviceLacksAreHidden) {
  BoundForm* f = build({{Bound::Text, ControlBinding::parameter(200, 40)},
                        {Bound::Check, ControlBinding::bits(200, 40, 1, 1)},
                        {Bound::Label, ControlBinding::parameter(200, 41)},
                        {Bound::Text, ControlBinding::parameter(200, 1, 9), 1},
                        {Bound::Text, ControlBinding::parameter(202, 1), 2},
                        {Bound::Text, ControlBinding::parameter(200, 1), 3}});
  f->Show();
  ASSERT_TRUE(FormFuncs::GetFormDef(*f, f->formDef));
  ASSERT_EQ(f->formDef.Controls.size(), 1u);
  EXPECT_EQ(f->formDef.Controls[0].ControlIndex, 3);
  for (int i : {0, 1, 2}) EXPECT_FALSE(f->control<ui::TextBox>(QStringLiteral("TextBox"), i).Visible()) << i;
  // Text boxes and labels have their text replaced by this mark, whereas the check box below is
  // hidden with its caption left empty.
  EXPECT_EQ(f->control<ui::TextBox>(QStringLiteral("TextBox"), 0).Text(), QStringLiteral("#TLP#"));
  EXPECT_EQ(f->control<ui::Label>(QStringLiteral("Label"), 0).Caption(), QStringLiteral("#TLP#"));
  EXPECT_FALSE(f->control<ui::CheckBox>(QStringLiteral("CheckBox"), 0).Visible());
  EXPECT_EQ(f->control<ui::CheckBox>(QStringLiteral("CheckBox"), 0).Caption(), QString());
  EXPECT_TRUE(f->control<ui::TextBox>(QStringLiteral("TextBox"), 3).Visible());
}

// Parameter 1 has neither conversion nor range check, hence Method 0. The fixture gives parameter
// 4 conversion 2 and parameter 5 range check 3; the factor 1000 and the limits 8 and 35 belong to
// the rows with those ids in the built databases, so changing those rows breaks this test.
TEST_F(FormDefinition, TakesTypesScalingAndLimitsFromTheDictionary) {
  BoundForm* f = build({{Bound::Text, ControlBinding::parameter(200, 1)}, {Bound::Text, ControlBinding::parameter(200, 4), 1}, {Bound::Text, ControlBinding::parameter(200, 5), 2}});
  ASSERT_TRUE(FormFuncs::GetFormDef(*f, f->formDef));
  const auto& d = f->formDef.Controls;
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].DataTypeCode, kDataTypeFL);
  EXPECT_EQ(d[0].DataLength, 4);
  EXPECT_EQ(d[0].Method, 0);
  EXPECT_EQ(d[1].DataTypeCode, kDataTypeUINT16);
  EXPECT_EQ(d[1].Method, 2);
  EXPECT_FLOAT_EQ(d[1].Value1, 1000.0f);
  EXPECT_EQ(d[2].DataTypeCode, kDataTypeINT16);
  EXPECT_EQ(d[2].LowType, 0);
  EXPECT_DOUBLE_EQ(d[2].LowLimit, 8);
  EXPECT_DOUBLE_EQ(d[2].HighLimit, 35);
  EXPECT_EQ(d[2].ControlPosition, 2);
  EXPECT_EQ(d[2].ControlKind, kControlTextBox);
}

TEST_F(FormDefinition, FailsWithoutAnOpenDictionaryAndReportsAControlOutsideAnArray) {
  BoundForm* f = build({{Bound::Text, ControlBinding::parameter(200, 1)}});
  // A missing parameter recordset makes the load return false without any message, unlike the
  // failure further down, which is reported.
  data->rsKivParameters.reset();
  FormDef before = f->formDef;
  EXPECT_FALSE(FormFuncs::GetFormDef(*f, f->formDef));
  EXPECT_TRUE(messages->messages.empty());
  // Restores the recordset, so that the second failure can only come from the control added next.
  loadDictionary();

  // Index -1 places the control outside an array. Its parameter 2 exists in the dictionary, which
  // leaves the missing index as the sole cause.
  f->addTextBox(QStringLiteral("txtLone"), -1, ControlBinding::parameter(200, 2));
  EXPECT_FALSE(FormFuncs::GetFormDef(*f, f->formDef));
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_TRUE(messages->messages[0].text.startsWith(QStringLiteral("GetFormDef: Error 343")));
}

TEST_F(FormDefinition, ControlKindsByTypeName) {
  BoundForm* f = makeForm(QStringLiteral("frmKinds"));
  struct Case {
    ui::Control* control;
    qint16 kind;
  };
  const std::vector<Case> cases = {
      {&f->addCheckBox("c", 0), kControlCheckBox},       {&f->addComboBox("c2", 0), kControlComboBox},
      {&f->addLabel("c3", 0), kControlLabel},            {&f->addCommandButton("c4", 0), kControlCommandButton},
      {&f->addTextBox("c5", 0), kControlTextBox},        {&f->addOptionButton("c6", 0), kControlOptionButton},
      {&f->addGrid("c7", 0), kControlOther},
  };
  for (const Case& c : cases) EXPECT_EQ(FormFuncs::GetControlType(*c.control), c.kind) << c.control->Name().toStdString();
  // Comparing the whole list also proves that the six known kinds raise no message; the grid alone
  // is reported, and it still gets a kind.
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Need to handle ControlType MSHFlexGrid")});
}

}  // namespace

namespace {

// A form whose bindings come from the builder's typed bindings and from
// bindings given as controls are added.
class frmBuiltBindings : public BoundForm {
 public:
  // The point type passed to the base completes bindings that name only a parameter: box 0 with
  // parameter 1 becomes {2, 200, 1, 0, 0, 0}.
  frmBuiltBindings() : BoundForm(QStringLiteral("frmBuiltBindings"), kType) {
    addComboBox(QStringLiteral("ComboBox"), 0, ControlBinding::pointList(200));
    box(0, 1, QStringLiteral("Value :"));
    box(1, Bind::pointNumber(), QStringLiteral("Point :"));
    box(2, Bind::activeAlarms(3), QStringLiteral("Alarms :"));
    box(3, {}, QStringLiteral("Unbound :"));
    // Each entry starts with the control's index, and its braces hold parameter, mask and value:
    // {2, 255, 1} becomes the tag {4, 200, 2, 255, 1, 0}. Empty braces create the button without a
    // binding.
    options(0, QStringLiteral("Mode"), {{0, "Off", {2, 255, 0}}, {1, "On", {2, 255, 1}}, {2, "Own", {}}});
    checks(1, QStringLiteral("Flags"), {{0, "First", 3}});
    // The third argument is a point of the control's own. It raises the field count to 3 and sets
    // FixedPoint, which stays false for the next box.
    addTextBox(QStringLiteral("TextBox"), 4, ControlBinding::parameter(200, 4, 1));
    addTextBox(QStringLiteral("TextBox"), 5, ControlBinding::parameter(200, 5));
  }
};

}  // namespace

// Every binding a form holds is the one it was defined with, for each kind of
// control: point type, parameter, mask and value, its own point, its kind.
TEST_F(FormDefinition, BindingsAreAsDefined) {
  auto* f = makeForm<frmBuiltBindings>();
  struct Expected {
    const char* name;
    int index;
    TagProperty tag;  // NumFields 0: not bound
    bool fixedPoint;
  };
  const Expected expected[] = {
      {"ComboBox", 0, {2, 200, 999, 0, 0, 0}, false},    {"TextBox", 0, {2, 200, 1, 0, 0, 0}, false},
      {"TextBox", 1, {2, 200, 998, 0, 0, 0}, false},     {"TextBox", 2, {3, 200, 997, 3, 0, 0}, false},
      {"TextBox", 3, {}, false},                         {"OptionButton", 0, {4, 200, 2, 255, 0, 0}, false},
      {"OptionButton", 1, {4, 200, 2, 255, 1, 0}, false}, {"OptionButton", 2, {}, false},
      {"CheckBox", 0, {2, 200, 3, 0, 0, 0}, false},      {"TextBox", 4, {3, 200, 4, 0, 0, 1}, true},
      {"TextBox", 5, {2, 200, 5, 0, 0, 0}, false},
  };
  // Counts the table's bound rows, 9 of 11, so that a binding the form holds but the table lacks
  // also fails the test.
  int bound = 0;
  for (const Expected& e : expected) {
    ui::Control& c = f->control(QString::fromLatin1(e.name), e.index);
    const ControlBinding* b = f->binding(c);
    SCOPED_TRACE(std::string(e.name) + std::to_string(e.index));
    // An unbound control must give a null pointer, not a binding with empty fields.
    if (e.tag.NumFields == 0) {
      EXPECT_EQ(b, nullptr);
      continue;
    }
    ASSERT_NE(b, nullptr);
    ++bound;
    EXPECT_EQ(b->Tag, e.tag);
    EXPECT_EQ(b->Kind, FormFuncs::GetControlType(c));
    EXPECT_EQ(b->FixedPoint, e.fixedPoint);
    EXPECT_FALSE(b->Fault.has_value());
  }
  // Every bound control is one of those above.
  EXPECT_EQ(static_cast<int>(f->boundControls().size()), bound);
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(FormDefinition, ABindingMadeLaterIsTheBindingFromThenOn) {
  BoundForm* f = build({{Bound::Text, ControlBinding::parameter(200, 2)}, {Bound::Text, ControlBinding::parameter(200, 4), 1}});
  ui::TextBox& first = f->control<ui::TextBox>(QStringLiteral("TextBox"), 0);
  ui::TextBox& second = f->control<ui::TextBox>(QStringLiteral("TextBox"), 1);
  // Binding again replaces the earlier binding instead of adding a second. The new point 1 differs
  // from the form's point 2, which is what turns the request into a parameter list below.
  f->bindControl(first, ControlBinding::parameter(200, 5, 1));
  f->unbindControl(second);
  ASSERT_NE(f->binding(first), nullptr);
  EXPECT_EQ(f->binding(first)->Tag, (TagProperty{3, 200, 5, 0, 0, 1}));
  EXPECT_EQ(f->binding(second), nullptr);
  ASSERT_TRUE(FormFuncs::GetFormDef(*f, f->formDef));
  ASSERT_EQ(f->formDef.Controls.size(), 1u);
  EXPECT_EQ(f->formDef.Controls[0].Parameter, 5);
  EXPECT_EQ(f->formDef.Controls[0].PointNumber, 1);
  EXPECT_EQ(f->formDef.RequestOpcode, kRequestParameterList);
}

// A binding whose number does not fit its field is kept as it was made and
// fails the load that reads it, with the load's report.
TEST_F(FormDefinition, ABindingThatDoesNotFitFailsTheLoadThatReadsIt) {
  // 70000 exceeds the 16-bit parameter field. Building the form only records this in Fault, and
  // the message waits until GetFormDef reads the binding. The valid text box beside it does not
  // save the load: one faulty binding fails the whole definition.
  BoundForm* f = build({{Bound::Text, ControlBinding::parameter(200, 2)}, {Bound::Option, ControlBinding::bits(200, 70000, 255, 0)}});
  EXPECT_TRUE(messages->messages.empty());
  const ControlBinding* b = f->binding(f->control<ui::OptionButton>(QStringLiteral("OptionButton"), 0));
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->Fault.has_value());
  EXPECT_FALSE(FormFuncs::GetFormDef(*f, f->formDef));
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_TRUE(messages->messages[0].text.startsWith(QStringLiteral("GetFormDef: Error 6")));
}
