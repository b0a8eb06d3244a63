// The key filter of bound text boxes over mode, text, caret and selection,
// and the check of typed values against dictionary limits, the range table
// and the natural ranges of the data types.
#include "form_engine_fixture.h"

#include <QLocale>

using namespace formtest;

namespace {

struct KeyCase {
  qint16 mode;
  const char* text;
  int start;
  int sel;
  char key;
  bool kept;
};
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << "mode " << c.mode << " text '" << c.text << "' caret " << c.start << " sel " << c.sel << " key '"
      << (c.key == 8 ? '<' : c.key) << "'";
}

class KeyFilter : public ::testing::TestWithParam<KeyCase> {
 protected:
  void SetUp() override { form = new ui::Form(QStringLiteral("frmKeys")); }
  void TearDown() override {
    form->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ui::Form* form = nullptr;
};

TEST_P(KeyFilter, KeepsOnlyTheKeysTheModeAllows) {
  const KeyCase& c = GetParam();
  ui::TextBox& box = form->addTextBox(QStringLiteral("TextBox"), 0);
  box.setText(QString::fromLatin1(c.text));
  box.setSelStart(c.start);
  box.setSelLength(c.sel);
  EXPECT_EQ(Common::FilterNumericKey(box, c.key, c.mode), c.kept ? c.key : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyFilter,
    ::testing::Values(
        // signed integer: a minus sign only at the start
        KeyCase{4, "12", 2, 0, '-', false}, KeyCase{4, "12", 0, 0, '-', true}, KeyCase{4, "", 0, 0, '-', true},
        KeyCase{4, "12", 1, 0, '7', true}, KeyCase{4, "12", 1, 0, '.', false}, KeyCase{4, "12", 1, 0, 8, true},
        // floating point
        KeyCase{1, "1.5", 3, 0, '.', false}, KeyCase{1, "1.5", 0, 3, '.', true}, KeyCase{1, "15", 2, 0, '.', true},
        KeyCase{1, "", 0, 0, 'e', false}, KeyCase{1, "1", 1, 0, 'e', true}, KeyCase{1, "1e5", 3, 0, 'E', false},
        KeyCase{1, "1e", 2, 0, '-', true}, KeyCase{1, "12", 1, 0, '-', false}, KeyCase{1, "12", 0, 0, '-', true},
        KeyCase{1, "1e30", 4, 0, '9', false}, KeyCase{1, "1e30", 4, 0, '0', true}, KeyCase{1, "NaN", 3, 0, '4', true},
        KeyCase{1, "12", 2, 0, 'x', false}, KeyCase{1, "12", 2, 0, 13, false}, KeyCase{1, "12", 2, 0, ',', false},
        // unsigned decimal
        KeyCase{2, "3", 1, 0, '.', true}, KeyCase{2, "3.", 2, 0, '.', false}, KeyCase{2, "3", 1, 0, '-', false},
        KeyCase{2, "3", 1, 0, 'e', false},
        // unsigned integer
        KeyCase{3, "3", 1, 0, '-', false}, KeyCase{3, "3", 1, 0, '.', false}, KeyCase{3, "3", 1, 0, 'a', false},
        KeyCase{3, "3", 1, 0, '9', true}, KeyCase{3, "3", 1, 0, 8, true}, KeyCase{3, "3", 1, 0, 22, false},
        // none
        KeyCase{0, "abc", 3, 0, 'x', true}, KeyCase{0, "abc", 3, 0, '-', true}));

TEST(KeyFilterLocale, TheCommaFollowsTheRuleWhereItIsTheDecimalSeparator) {
  auto* form = new ui::Form(QStringLiteral("frmKeys"));
  ui::TextBox& box = form->addTextBox(QStringLiteral("TextBox"), 0);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  box.setText(QStringLiteral("1"));
  box.setSelStart(1);
  EXPECT_EQ(Common::FilterNumericKey(box, '.', kKeyFilterFloat), 0);
  EXPECT_EQ(Common::FilterNumericKey(box, ',', kKeyFilterFloat), ',');
  box.setText(QStringLiteral("1,5"));
  box.setSelStart(3);
  EXPECT_EQ(Common::FilterNumericKey(box, ',', kKeyFilterFloat), 0);
  QLocale::setDefault(QLocale::c());
  form->Unload();
}

TEST(KeyFilterLocked, ALockedBoxPassesEveryKey) {
  auto* form = new ui::Form(QStringLiteral("frmKeys"));
  ui::TextBox& box = form->addTextBox(QStringLiteral("TextBox"), 0);
  box.setLocked(true);
  for (int key : {int('-'), int('x'), 13, int('5')}) EXPECT_EQ(Common::FilterNumericKey(box, key, kKeyFilterUnsignedInteger), key);
  form->Unload();
}

// Validation of bound text boxes on point 1 of the tests' point type.
class Validation : public FormEngineTest {
 protected:
  void SetUp() override {
    FormEngineTest::SetUp();
    f = makeForm(QStringLiteral("frmValidate"));
    f->addTextBox(QStringLiteral("TextBox"), 0, ControlBinding::parameter(200, 2));   // UINT8, no limits
    f->addTextBox(QStringLiteral("TextBox"), 1, ControlBinding::parameter(200, 5));   // INT16, 8 to 35
    f->addTextBox(QStringLiteral("TextBox"), 2, ControlBinding::parameter(200, 1));   // FL, no limits
    f->addTextBox(QStringLiteral("TextBox"), 3, ControlBinding::parameter(200, 9));   // INT32
    f->addTextBox(QStringLiteral("TextBox"), 4, ControlBinding::parameter(200, 0));   // AC
    setValue(kType, 1, 2, intBytes(17, 1));
    f->formDef.PointType = kType;
    f->formDef.PointNumber = 1;
    ASSERT_TRUE(FormFuncs::GetFormDef(*f, f->formDef));
    ASSERT_TRUE(FormFuncs::GetFormData(*f, f->formDef));
    messages->clear();
  }
  ui::TextBox& box(int i) { return f->control<ui::TextBox>(QStringLiteral("TextBox"), i); }
  BoundForm* f = nullptr;
};

TEST_F(Validation, RefusesValuesOutsideTheLimits) {
  struct Case {
    int box;
    const char* typed;
    bool refused;
    const char* message;  // "" for none
  };
  for (const Case& c : {Case{0, "256", true, "Value must be between 0 and 255"}, Case{0, "255", false, ""},
                        Case{0, "-1", true, "Value must be between 0 and 255"},
                        Case{1, "7", true, "Value must be between 8 and 35"}, Case{1, "36", true, "Value must be between 8 and 35"},
                        Case{1, "8", false, ""}, Case{2, "-1e30", false, ""}, Case{2, "12345678", false, ""},
                        Case{3, "2147483648", true, "Value must be between -2147483648 and 2147483647"},
                        Case{4, "anything", false, ""}}) {
    messages->clear();
    box(c.box).setText(QString::fromLatin1(c.typed));
    box(c.box).setSelStart(0);
    EXPECT_EQ(Common::ValidateTextBox(box(c.box), f->formDef), c.refused) << c.typed;
    if (*c.message) {
      EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.message)}) << c.typed;
      EXPECT_EQ(box(c.box).SelLength(), static_cast<int>(qstrlen(c.typed))) << c.typed;
    } else {
      EXPECT_TRUE(messages->messages.empty()) << c.typed;
    }
  }
}

TEST_F(Validation, RefusesWhatIsNoNumberOfItsDataType) {
  struct Case {
    int box;
    const char* typed;  // UTF-8
    bool refused;
  };
  for (const Case& c : {Case{0, "ab", true}, Case{0, "\xEF\xBC\x91", true}, Case{0, "\xD9\xA1\xD9\xA2", true},
                        Case{2, "9e99", true}, Case{2, "-9e99", true}, Case{2, "3.4e38", false},
                        Case{3, "1x", true}, Case{4, "\xEF\xBC\x91", false}}) {
    messages->clear();
    box(c.box).setText(QString::fromUtf8(c.typed));
    EXPECT_EQ(Common::ValidateTextBox(box(c.box), f->formDef), c.refused) << c.typed;
    EXPECT_EQ(messages->messages.size(), c.refused ? 1u : 0u) << c.typed;
  }
  // The value as it was read is no edit: leaving it is never refused.
  const ControlDef& d = f->formDef.Controls[static_cast<size_t>(Common::FindTextBoxDef(box(2), f->formDef))];
  messages->clear();
  box(2).setText(d.CurrentValue);
  EXPECT_FALSE(Common::ValidateTextBox(box(2), f->formDef));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(Validation, AnEmptiedBoxShowsItsLastValueAgain) {
  box(0).setText(QString());
  EXPECT_FALSE(Common::ValidateTextBox(box(0), f->formDef));
  EXPECT_EQ(box(0).Text(), QStringLiteral("17"));
}

TEST_F(Validation, LimitsOfAnotherKindAreNotChecked) {
  f->formDef.Controls[static_cast<size_t>(Common::FindTextBoxDef(box(1), f->formDef))].LowType = 1;
  box(1).setText(QStringLiteral("7"));
  EXPECT_FALSE(Common::ValidateTextBox(box(1), f->formDef));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(Validation, TheRangeTableDecidesForParametersWithoutLimits) {
  struct Case {
    qint16 parameter;
    const char* typed;
    bool valid;
    const char* message;
  };
  for (const Case& c : {Case{201, "0", false, "Value must be greater than 0 and less than or equal to 10"},
                        Case{201, "10", true, ""}, Case{201, "11", false, "Value must be greater than 0 and less than or equal to 10"},
                        Case{202, "4", false, "Value must be greater than or equal to 5"}, Case{202, "5000", true, ""},
                        Case{203, "150", false, "Value must be between 0 and 90"}, Case{203, "45", true, ""},
                        Case{8, "5000", false, "Value must be between 0.05 and 3600"}, Case{8, "0.01", true, ""},
                        Case{8, ".0", false, "Value must be between 0.05 and 3600"},
                        Case{8, ".1", true, "Reducing 'Request Delay' below 1 second can result in higher MPU loading. "
                                            "Please monitor your MPU loading under KIV/Information after this change "
                                            "and ensure reasonable loading level."}}) {
    messages->clear();
    ControlDef d;
    d.PointType = 117;
    d.Parameter = c.parameter;
    box(2).setText(QString::fromLatin1(c.typed));
    bool valid = true;
    EXPECT_TRUE(Common::RangeCheck_960(box(2), d, valid)) << c.typed;
    EXPECT_EQ(valid, c.valid) << c.parameter << " " << c.typed;
    EXPECT_EQ(messages->texts(), *c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList())
        << c.parameter << " " << c.typed;
  }
  ControlDef none;
  none.PointType = 117;
  none.Parameter = 250;
  bool valid = false;
  EXPECT_FALSE(Common::RangeCheck_960(box(2), none, valid));
  EXPECT_TRUE(valid);
}

TEST_F(Validation, FindsTheDefinitionOfATextBoxByItsIndex) {
  EXPECT_EQ(Common::FindTextBoxDef(box(3), f->formDef), 3);
  ui::TextBox& lone = f->addTextBox(QStringLiteral("txtLone"));
  EXPECT_EQ(Common::FindTextBoxDef(lone, f->formDef), -1);
  ui::TextBox& unbound = f->addTextBox(QStringLiteral("TextBox"), 9);
  EXPECT_EQ(Common::FindTextBoxDef(unbound, f->formDef), -1);
}

}  // namespace
