// What a person types into a bound box reaches the device only as a value of
// its parameter's type: the table of typed fields (tests/common/typed_fields.h)
// through a form's box and Apply to the simulated device, every entry its
// type, its range row or its digits refuse stopped with one message before
// anything is sent, and a list of which one value does not fit written not
// at all, by the form and by the device's own write.
#include "form_engine_fixture.h"

#include "common/typed_fields.h"
#include "common/user_input.h"
#include "dictionary/field.h"
#include "formkit/write_failure.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <memory>

using namespace formtest;
using namespace typedfields;

namespace {

constexpr int kWriteList = 181;

class FieldWrites : public FormEngineTest {
 protected:
  void addDictionaryRows(const QString& kivMdb) override { addFieldRows(kivMdb, kKivType); }

  void SetUp() override {
    FormEngineTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(device->setNumPoints(kFieldType, 1));
    frame::Buffer rx{};
    int rxLen = 0;
    ASSERT_EQ(kiv->ReadConfig(rx, rxLen, true), 0);
    ASSERT_EQ(kiv->NumPoints(kFieldType), 1);
    const std::vector<QString> rows = initialRows();
    for (const FieldRow& r : fieldRows()) {
      const ValueType type = typeOf(r.parameter);
      setValue(kFieldType, 1, r.parameter,
               type.isTlp() ? QByteArray(3, '\0')
                            : ParameterValue::fromText(nullptr, type, rows[static_cast<size_t>(r.parameter)]).encode());
    }
    form = makeForm<FieldsForm>();
    ASSERT_TRUE(form->ShowBound(kFieldType, 1, 0, false)) << messages->texts().join(" | ").toStdString();
    sim->clearRequests();
    messages->clear();
  }

  // The device pads a text with blanks.
  QString kept(qint16 parameter) const { return rowTextOf(parameter, value(kFieldType, 1, parameter)).trimmed(); }

  FieldsForm* form = nullptr;
};

class FieldEntries : public FieldWrites, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(FieldEntries, ReachTheDeviceAsTheirTypeOrAreRefusedBeforeAnyWrite) {
  const TypedCase& c = GetParam();
  const QString before = kept(c.parameter);
  form->fieldBox(c.parameter).setText(QString::fromUtf8(c.typed));
  form->pressApply();
  if (c.kept) {
    EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(" | ").toStdString();
    EXPECT_EQ(kept(c.parameter), QString::fromUtf8(c.kept));
    EXPECT_TRUE(requestOpcodes().contains(kWriteList));
    return;
  }
  ASSERT_EQ(messages->messages.size(), 1u) << messages->texts().join(" | ").toStdString();
  const QString message = messages->messages[0].text;
  EXPECT_TRUE(message.contains(QStringLiteral("TLP %1,1,%2").arg(kFieldType).arg(c.parameter))) << message.toStdString();
  EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
  EXPECT_FALSE(requestOpcodes().contains(kWriteList)) << "nothing is sent";
  EXPECT_EQ(kept(c.parameter), before);
  EXPECT_TRUE(form->mDataChanged) << "the edit stays for the person to mend";
}

INSTANTIATE_TEST_SUITE_P(Types, FieldEntries, ::testing::ValuesIn(typedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldWrites, OneValueThatDoesNotFitKeepsTheWholeApplyFromTheDevice) {
  form->fieldBox(2).setText(QStringLiteral("7"));
  form->fieldBox(0).setText(QStringLiteral("CHANGED"));
  form->fieldBox(8).setText(QStringLiteral("9e99"));
  form->pressApply();
  ASSERT_EQ(messages->messages.size(), 1u) << messages->texts().join(" | ").toStdString();
  EXPECT_TRUE(sim->requests().isEmpty()) << "not even the values that fit are sent";
  EXPECT_EQ(kept(2), QStringLiteral("1"));
  EXPECT_EQ(kept(0), QStringLiteral("OLD"));
  EXPECT_EQ(kept(8), QStringLiteral("1.5"));

  // Mended, the same Apply writes all three.
  messages->clear();
  form->fieldBox(8).setText(QStringLiteral("4.5"));
  form->pressApply();
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(" | ").toStdString();
  EXPECT_EQ(kept(2), QStringLiteral("7"));
  EXPECT_EQ(kept(0), QStringLiteral("CHANGED"));
  EXPECT_EQ(kept(8), QStringLiteral("4.5"));
}

TEST_F(FieldWrites, ABoxOfARangedParameterRefusesWhatLiesOutsideItsRange) {
  for (const char* typed : {"24", "-3"}) {
    messages->clear();
    form->fieldBox(14).setText(QString::fromLatin1(typed));
    EXPECT_TRUE(Common::ValidateTextBox(form->fieldBox(14), form->formDef)) << typed;
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Value must be between 0 and 23")}) << typed;
  }
  messages->clear();
  form->fieldBox(14).setText(QStringLiteral("23"));
  EXPECT_FALSE(Common::ValidateTextBox(form->fieldBox(14), form->formDef));
  form->pressApply();
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(" | ").toStdString();
  EXPECT_EQ(kept(14), QStringLiteral("23.0"));
}

// Typed and applied with the focus still in the box (Apply by its access
// key), a value outside the box's range is refused by the box's own check
// before anything is sent, with the range.
TEST_F(FieldWrites, ARangedBoxAppliedWithoutLeavingItRefusesWhatLiesOutsideItsRange) {
  userinput::activate(form);
  ui::TextBox& box = form->fieldBox(14);
  box.SetFocus();
  QCoreApplication::processEvents();
  userinput::type(box.lineEdit(), QStringLiteral("24"));
  ASSERT_EQ(box.Text(), QStringLiteral("24"));
  userinput::accessKey(box.lineEdit(), Qt::Key_A);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Value must be between 0 and 23")});
  EXPECT_TRUE(form->mDataChanged) << "the edit stays for the person to mend";
  EXPECT_TRUE(sim->requests().isEmpty()) << "nothing is sent";
  EXPECT_EQ(kept(14), QStringLiteral("1.0"));

  messages->clear();
  box.setSelStart(0);
  box.setSelLength(static_cast<int>(box.Text().size()));
  userinput::type(box.lineEdit(), QStringLiteral("23"));
  userinput::accessKey(box.lineEdit(), Qt::Key_A);
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(" | ").toStdString();
  EXPECT_EQ(kept(14), QStringLiteral("23.0"));
}

// A paste into a box is taken whole or not at all, and a refused one is
// said: a number cut to the box's length would be another number, a name
// another name, written without a word.
TEST_F(FieldWrites, APastedTextLongerThanItsBoxIsRefusedWholeWithAMessage) {
  userinput::activate(form);
  ui::TextBox& single = form->fieldBox(8);
  ui::TextBox& name = form->fieldBox(0);
  // Select All and Paste of the box's own context menu, as a right click offers them.
  const auto pasteInto = [](ui::TextBox& box, const QString& text) {
    box.SetFocus();
    QCoreApplication::processEvents();
    QApplication::clipboard()->setText(text);
    std::unique_ptr<QMenu> menu(box.lineEdit()->createStandardContextMenu());
    const auto choose = [&](const QString& caption) {
      for (QAction* action : menu->actions())
        if (action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) == caption) return action->trigger();
      ADD_FAILURE() << "no " << caption.toStdString() << " in the context menu";
    };
    choose(QStringLiteral("Select All"));
    choose(QStringLiteral("Paste"));
  };
  // The refusal is said once, naming both lengths.
  const auto saidRefused = [&](int length, int limit) {
    QCoreApplication::processEvents();
    if (messages->messages.size() != 1u) return false;
    const QString& text = messages->messages[0].text;
    return text.contains(QStringLiteral("%1 characters long").arg(length)) &&
           text.contains(QStringLiteral("at most %1").arg(limit)) && text.contains(QLatin1String("nothing of it"));
  };
  messages->clear();
  pasteInto(single, QStringLiteral("12345678901234567890123456789012345678901234"));
  EXPECT_EQ(single.Text(), QStringLiteral("1.5")) << "the box keeps its number";
  EXPECT_TRUE(saidRefused(44, single.MaxLength())) << messages->texts().join(" | ").toStdString();
  messages->clear();
  pasteInto(single, QStringLiteral("-1.234567E+12"));
  EXPECT_EQ(single.Text(), QStringLiteral("-1.234567E+12")) << "a number of the box's length is taken";
  userinput::type(single.lineEdit(), QStringLiteral("9"));
  QCoreApplication::processEvents();
  EXPECT_EQ(single.Text(), QStringLiteral("-1.234567E+12")) << "at its length the box takes no more typing";
  EXPECT_TRUE(messages->messages.empty()) << "a key past the length is only refused";
  // A text box refuses a paste too long for it as well: a name cut short is another name.
  const QString before = name.Text();
  const QString longName = QStringLiteral("A NAME LONGER THAN THE BOX");
  ASSERT_GT(longName.size(), name.MaxLength());
  pasteInto(name, longName);
  EXPECT_EQ(name.Text(), before);
  EXPECT_TRUE(saidRefused(static_cast<int>(longName.size()), name.MaxLength()))
      << messages->texts().join(" | ").toStdString();
  QApplication::clipboard()->clear();
}

TEST_F(FieldWrites, TheDevicesOwnWriteRefusesAListOfWhichOneValueDoesNotFit) {
  struct Case {
    const char* name;
    qint16 parameter;
    ParameterValue value;
  };
  const std::vector<Case> cases = {
      {"a text beyond a byte", 2, ParameterValue::text(QStringLiteral("999"))},
      {"a text beyond a single", 8, ParameterValue::text(QStringLiteral("9e99"))},
      {"a text nearer 0 than a single holds", 8, ParameterValue::text(QStringLiteral("1.5e-50"))},
      {"letters for a number", 3, ParameterValue::text(QStringLiteral("twelve"))},
      {"full-width digits", 4, ParameterValue::text(QString::fromUtf8("\xEF\xBC\x95"))},
      {"a date beyond its years", 13, ParameterValue::text(QStringLiteral("01/01/2040"))},
      {"a TLP that names no point", 10, ParameterValue::text(QStringLiteral("NO SUCH POINT, EU"))},
  };
  for (const Case& c : cases) {
    sim->clearRequests();
    messages->clear();
    ParameterList list{{{kFieldType, 1, 2}, ParameterValue::text(QStringLiteral("9"))},
                       {{kFieldType, 1, c.parameter}, c.value}};
    // The device shows nothing: its failure, which names the value, is the caller's to tell, once.
    const rt::Outcome written = kiv->WriteValues(list);
    EXPECT_NE(written, 0) << c.name;
    EXPECT_TRUE(sim->requests().isEmpty()) << c.name;
    EXPECT_TRUE(messages->messages.empty()) << c.name;
    ASSERT_NE(written.failure(), nullptr) << c.name;
    EXPECT_EQ(written.failure()->kind, rt::FailureKind::ValueRefused) << c.name;
    EXPECT_TRUE(written.failure()->sentence.contains(QStringLiteral("TLP %1,1,%2").arg(kFieldType).arg(c.parameter)))
        << c.name << ": " << written.failure()->sentence.toStdString();
    EXPECT_EQ(kept(2), QStringLiteral("1")) << c.name;
    EXPECT_NE(FormFuncs::tellWriteFailure(written), 0) << c.name;
    ASSERT_EQ(messages->messages.size(), 1u) << c.name;
    EXPECT_EQ(messages->messages[0].text, written.failure()->sentence) << c.name;
  }
}

}  // namespace
