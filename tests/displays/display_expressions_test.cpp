// A display's expressions as the window evaluates them at show, over the
// values its objects bind: the display functions, the numeric and empty
// rules of Visible and Enabled, the function form renamed into the common
// module, and script errors with their line and column, each error leaving
// only its own kind without effect.
#include <QLabel>
#include <QPushButton>

#include "display_window_fixture.h"
#include "displays/user_display_canvas.h"
#include "ui/twip_canvas.h"

namespace {

using displaytest::DisplayWindow;

class DisplayExpressions : public DisplayWindow {
 protected:
  void SetUp() override {
    DisplayWindow::SetUp();
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
    b.configByte(cfgtest::flagshipCountIndex(113), 2);
    b.value(113, 1, 0, "Run One").value(113, 1, 7, "7");
    window->ShowSelectedFile(b.write(path(QStringLiteral("expr.960"))), QString());
    messages->clear();
  }

  // A first label whose function answers "first", then the label under test
  // (bound to run 1's alarms, 7: it shows 7 until its expression gives
  // another text) with `values` as its properties.
  frmDisplay960* openWith(const QList<QPair<QString, QString>>& values) {
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("Expressions");
    displaytest::addObject(doc, QStringLiteral("Label"), {}, 300, 300, 2400, 285,
                           {{QStringLiteral("Caption"), QStringLiteral("first?")},
                            {QStringLiteral("Expression"), QStringLiteral("Function A()\r\n  A = \"first\"\r\nEnd Function")}});
    QList<QPair<QString, QString>> all{{QStringLiteral("Caption"), QStringLiteral("(none)")}};
    all += values;
    DisplayObjectRecord& o = displaytest::addObject(doc, QStringLiteral("Label"), {}, 300, 700, 4000, 285, all);
    o.Tag = QStringLiteral("113.7L1");
    if (!openFile(displayFile(QStringLiteral("expr.dsp"), doc))) return nullptr;
    return shown();
  }

  static QLabel* label(frmDisplay960* f, int index) {
    return qobject_cast<QLabel*>(f->canvas().control(QStringLiteral("Label|") + QString::number(index)));
  }
};

// Each expression gives the text shown, or an error naming where it arose.
TEST_F(DisplayExpressions, ExpressionsGiveTheirResults) {
  const struct {
    const char* expression;
    const char* shown;
    const char* message;  // the start of the one message, or none
  } cases[] = {
      {"IIF(TLP(113, 0, 7) = 7, \"seven\", \"other\")", "seven", nullptr},
      {"IIF(\"abc\", \"yes\", \"no\")", "no", nullptr},  // a text is no truth
      {"Choose(2, \"a,b,c\")", "c", nullptr},
      {"Choose(5, \"a,b,c\")", "", nullptr},
      {"Bit(2, This) & Bit(3, This)", "TrueFalse", nullptr},
      {"Bit(15, 40000) & Bit(16, 65536)", "TrueFalse", nullptr},  // sixteen bits, no more
      {"tlp(113, 0, 0) & \"|\" & THIS", "Run One|7", nullptr},  // capitals do not matter
      {"1", "1", nullptr},
      {"FUNCTION Pick()\r\n  If This > 5 Then\r\n    Pick = \"big\"\r\n  Else\r\n    Pick = \"small\"\r\n  End If\r\nEnd Function",
       "big", nullptr},
      {"Function Sum()\r\n  Dim i, t\r\n  For i = 1 To 4\r\n    t = t + i\r\n  Next\r\n  Sum = t\r\nEnd Function", "10",
       nullptr},
      {"Function Kind()\r\n  Select Case This\r\n    Case 1, 2\r\n      Kind = \"low\"\r\n    Case Else\r\n      Kind = \"high\"\r\n"
       "  End Select\r\nEnd Function",
       "high", nullptr},
      // Only the whole name is renamed: a longer word keeps its own.
      {"Function Fun()\r\n  Dim Funny\r\n  Funny = 2\r\n  Fun = Funny * 3\r\nEnd Function", "6", nullptr},
      // Without CR LF the text is an expression, and no valid one.
      {"Function B() B = 1 End Function", "7", "Expression Compiler Error.  VBScript Error Number: "},
      // A definition that does not compile is never run: the first label's
      // function does not answer for it.
      {"Function Bad()\r\n  Bad = 1 +\r\nEnd Function", "7", "Expression Compiler Error.  VBScript Error Number: "},
      {"Function Spin()\r\n  Do\r\n  Loop\r\nEnd Function", "7",
       "Expression Compiler Error.  VBScript Error Number: 1700 in \r\nLabel(2) Expression property.\r\n"},
      {"1 / 0", "7", "Expression Compiler Error.  VBScript Error Number: 11 in \r\nLabel(2) Expression property.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    messages->clear();
    frmDisplay960* f = openWith({{QStringLiteral("Expression"), QString::fromLatin1(c.expression)}});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(label(f, 1)->text(), QStringLiteral("first"));
    EXPECT_EQ(label(f, 2)->text(), QString::fromLatin1(c.shown));
    if (c.message) {
      ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join('|').toStdString();
      EXPECT_TRUE(messages->texts().first().startsWith(QString::fromLatin1(c.message)))
          << messages->texts().first().toStdString();
      EXPECT_TRUE(messages->texts().first().contains(QLatin1String(" at line "))) << messages->texts().first().toStdString();
    } else {
      EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
    }
    closeWithoutSaving(f);
  }
}

// A compile error names its line and column, and the kinds after it still run.
TEST_F(DisplayExpressions, AnErrorNamesItsLineAndTheNextKindRuns) {
  frmDisplay960* f = openWith({{QStringLiteral("Visible"), QStringLiteral("Function V()\r\n  V = (1\r\nEnd Function")},
                               {QStringLiteral("Expression"), QStringLiteral("\"after\"")}});
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join('|').toStdString();
  const QString m = messages->texts().first();
  EXPECT_TRUE(m.contains(QLatin1String("Label(2) Visible property.\r\n"))) << m.toStdString();
  EXPECT_TRUE(m.contains(QLatin1String(" at line 2, column "))) << m.toStdString();
  EXPECT_EQ(label(f, 2)->text(), QStringLiteral("after"));
}

// Visible and Enabled by the numeric test: numbers by value, the empty value
// as 0, a text that is no number shows the object and disables it.
TEST_F(DisplayExpressions, VisibleAndEnabledFollowTheNumericTest) {
  const struct {
    const char* result;
    bool visible;
    bool enabled;
  } cases[] = {
      {"0", false, false}, {"1", true, true}, {"This - 7", false, false}, {"This", true, true},
      {"\"12\"", true, true}, {"\"abc\"", true, false}, {"Empty", false, false}, {"1 = 1", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    frmDisplay960* f = openWith({{QStringLiteral("Visible"), QString::fromLatin1(c.result)}});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(label(f, 2)->isVisibleTo(f->canvas().canvas()), c.visible);
    closeWithoutSaving(f);
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("Enabled");
    displaytest::addObject(doc, QStringLiteral("CommandButton"), {}, 300, 300, 1800, 400,
                           {{QStringLiteral("Caption"), QStringLiteral("Go")},
                            {QStringLiteral("Action"), QStringLiteral("1")},
                            {QStringLiteral("Enabled"), QString::fromLatin1(c.result)}})
        .Tag = QStringLiteral("113.7L1");
    ASSERT_TRUE(openFile(displayFile(QStringLiteral("enabled.dsp"), doc)));
    f = shown();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->canvas().control(QStringLiteral("CommandButton|1"))->isEnabled(), c.enabled);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
    closeWithoutSaving(f);
  }
}

// A command button's Expression result is what its click writes and what
// the objects depending on it take; its record keeps the value it was
// designed with (a display file holds it empty), which a save writes.
TEST_F(DisplayExpressions, AButtonsResultLeavesItsDesignedValue) {
  UserDisplayDocument doc(displaytest::catalogue());
  doc.mDisplayName = QStringLiteral("Button");
  DisplayObjectRecord& b = displaytest::addObject(doc, QStringLiteral("CommandButton"), {}, 300, 300, 1800, 400,
                                                  {{QStringLiteral("Caption"), QStringLiteral("Set")},
                                                   {QStringLiteral("Action"), QStringLiteral("1")},
                                                   {QStringLiteral("Expression"), QStringLiteral("This + 1")}});
  b.Tag = QStringLiteral("113.7L1");
  ASSERT_TRUE(openFile(displayFile(QStringLiteral("button.dsp"), doc)));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->buttonValueOf(QStringLiteral("CommandButton|1")), std::optional<QString>(QStringLiteral("8")));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
  EXPECT_EQ(f->document().objectOfKey(QStringLiteral("CommandButton|1"))->Values.value(QStringLiteral("ButtonValue")),
            QString());
  f->UpdateDependentObjects(QStringLiteral("CommandButton|1"));
  const ParameterDataCache::Row* row = f->scriptFunctions().parameterData()->find(QStringLiteral("113.1.7"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Value.toString(), QStringLiteral("8")) << "the objects on its parameter follow the result";
}

}  // namespace
