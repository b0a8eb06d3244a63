// The display scripts' evaluator: its grammar and operators as a table of
// expressions, the statements of functions in named modules, the errors
// with their positions, the sandbox and the step limit.
#include <gtest/gtest.h>

#include <functional>

#include "script/script_engine.h"
#include "script/script_host_work.h"

namespace {

using script::Engine;
using script::ScriptError;
using script::Value;

// The expected Value carries a type as well as a number, and the test compares both; rows
// therefore write 7 for an integer result and -4.0 for a double one.
struct ExprCase {
  const char* expression;
  Value expected;
};

class Expressions : public ::testing::TestWithParam<ExprCase> {};

TEST_P(Expressions, EvaluateAsTheLanguageDoes) {
  Engine engine;
  const ExprCase& c = GetParam();
  const Value v = engine.Eval(QString::fromLatin1(c.expression));
  EXPECT_EQ(v.type(), c.expected.type()) << c.expression;
  // One string side is enough to compare as texts, so a wrong type also shows both results. Null
  // has no number to compare, and the type check above has already told it from other values.
  if (v.isString() || c.expected.isString()) {
    EXPECT_EQ(v.toString(), c.expected.toString()) << c.expression;
  } else if (!v.isNull() && !c.expected.isNull()) {
    EXPECT_DOUBLE_EQ(v.toDouble(), c.expected.toDouble()) << c.expression;
  }
}

const ExprCase kExpressions[] = {
    {"1 + 2 * 3", Value(7)},
    {"(1 + 2) * 3", Value(9)},
    {"-2 ^ 2", Value(-4.0)},
    {"2 ^ -1", Value(0.5)},
    {"7 \\ 2", Value(3)},
    {"7 Mod 3", Value(1)},
    {"7.5 \\ 2", Value(4)},  // 7.5 rounds to 8 first
    {"1 / 4", Value(0.25)},
    {"2147483647 + 1", Value(2147483648.0)},
    {"\"a\" & 1 & True", Value(QStringLiteral("a1True"))},
    {"\"1\" + \"2\"", Value(QStringLiteral("12"))},
    {"\"1\" + 2", Value(3.0)},
    {"\"10\" > 9", Value(true)},
    {"\"abc\" < \"abd\"", Value(true)},
    {"\"a\" = \"A\"", Value(false)},
    {"1 = 1 And 2 > 1", Value(true)},
    {"Not 1 = 2", Value(true)},
    {"Not 0", Value(-1)},
    {"6 And 3", Value(2)},
    {"5 Or 2", Value(7)},
    {"True Xor True", Value(false)},
    {"False Imp False", Value(true)},
    {"Null + 1", Value::null()},
    {"Null & \"x\"", Value(QStringLiteral("x"))},
    {"False And Null", Value(false)},
    {"CInt(2.5)", Value(2)},
    {"CInt(3.5)", Value(4)},
    {"CLng(\"12\")", Value(12)},
    {"CStr(1.5)", Value(QStringLiteral("1.5"))},
    {"CBool(\"True\")", Value(true)},
    {"Int(-1.5)", Value(-2.0)},
    {"Fix(-1.5)", Value(-1.0)},
    {"Round(2.345, 2)", Value(2.34)},
    {"Round(2.5)", Value(2.0)},
    {"Len(\"abc\")", Value(3)},
    {"Mid(\"abcdef\", 2, 3)", Value(QStringLiteral("bcd"))},
    {"Left(\"abc\", 5) & Right(\"abc\", 1)", Value(QStringLiteral("abcc"))},
    {"InStr(\"abcabc\", \"c\")", Value(3)},
    {"InStr(4, \"abcabc\", \"c\")", Value(6)},
    {"Replace(\"a-b-c\", \"-\", \"+\")", Value(QStringLiteral("a+b+c"))},
    {"UCase(\"ab\") & LCase(\"CD\") & Trim(\"  x \")", Value(QStringLiteral("ABcdx"))},
    {"Hex(255) & Hex(-1)", Value(QStringLiteral("FFFFFF"))},
    {"&HFF + &H10", Value(271)},
    {"&HFFFF", Value(-1)},
    {"Chr(65) & Asc(\"B\") & Asc(\"Cd\")", Value(QStringLiteral("A6667"))},
    {"IsNumeric(\"1.5\") And Not IsNumeric(\"x\")", Value(true)},
    {"IsEmpty(undefinedName)", Value(true)},
    {"IsNull(Null)", Value(true)},
    {"StrComp(\"a\", \"A\", 1)", Value(0)},
    {"FormatNumber(1234.5, 1)", Value(QStringLiteral("1234.5"))},  // the tests' C locale has no grouping
    {"\"say \"\"hi\"\"\"", Value(QStringLiteral("say \"hi\""))},
    {"1 + _\n 2", Value(3)},
    {"Sgn(-3) + Abs(-2)", Value(1)},
    {"1.5E2", Value(150.0)},
    {"UBound(Array(1, 2, 3)) & LBound(Array(1))", Value(QStringLiteral("20"))},
    {"UBound(Array())", Value(-1)},
    {"IsArray(Array()) And Not IsArray(\"a\")", Value(true)},
    {"Join(Split(\"a,b,,c\", \",\"), \"-\")", Value(QStringLiteral("a-b--c"))},
    {"Join(Split(\"a,b,c\", \",\", 2), \"|\")", Value(QStringLiteral("a|b,c"))},
    {"UBound(Split(\"\"))", Value(-1)},
    // The searches over texts that repeat: the first match, matches that
    // would overlap taken from the left, the start past the text's end.
    {"InStr(\"aaab\", \"aab\")", Value(2)},
    {"InStr(\"abababc\", \"ababc\")", Value(3)},
    {"InStr(2, \"abcabc\", \"abc\")", Value(4)},
    {"InStr(\"abc\", \"\") & InStr(3, \"abc\", \"\") & InStr(5, \"abc\", \"a\")", Value(QStringLiteral("130"))},
    {"InStr(\"aaaa\", \"aaaaa\")", Value(0)},
    {"Replace(\"aaaaa\", \"aa\", \"b\")", Value(QStringLiteral("bba"))},
    {"Replace(\"abababa\", \"aba\", \"[x]\")", Value(QStringLiteral("[x]b[x]"))},
    {"Replace(\"abc\", \"abcd\", \"x\") & Replace(\"xyx\", \"x\", \"\")", Value(QStringLiteral("abcy"))},
    {"Join(Split(\"a--b----c--\", \"--\"), \"|\")", Value(QStringLiteral("a|b||c|"))},
    {"Join(Split(\"aaaaa\", \"aa\"), \"|\")", Value(QStringLiteral("||a"))},
    {"\"[\" & Trim(\"   \") & LTrim(\" a \") & RTrim(\" b \") & \"]\"", Value(QStringLiteral("[a  b]"))},
};

INSTANTIATE_TEST_SUITE_P(Grammar, Expressions, ::testing::ValuesIn(kExpressions));

struct ErrorCase {
  const char* what;
  const char* code;  // a module's code, or an expression when `expression`
  bool expression;
  int number;
  int line, column;
};

class Errors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(Errors, CarryNumberDescriptionAndPosition) {
  const ErrorCase& c = GetParam();
  Engine engine;
  engine.setStepLimit(10000);
  try {
    if (c.expression) {
      engine.Eval(QString::fromLatin1(c.code));
    } else {
      // A row may fail while its code is added or while F runs; both calls stand in one try, so
      // the test does not say which of the two finds the error.
      engine.AddCodeToModule(QStringLiteral("M"), QString::fromLatin1(c.code));
      engine.Run(QStringLiteral("M"), QStringLiteral("F"));
    }
    FAIL() << c.what << ": no error";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.number(), c.number) << c.what << ": " << e.description().toStdString();
    EXPECT_FALSE(e.description().isEmpty()) << c.what;
    EXPECT_EQ(e.line(), c.line) << c.what;
    EXPECT_EQ(e.column(), c.column) << c.what;
  }
}

// Lines and columns count from 1. An operator's error stands at the operator, as column 3 in 1 /
// 0, a call's at the function's name, and a parenthesis still open at the end one column behind
// the text: (1 + 2 has six characters and the error is at 7. A block left open is reported at the
// End Function that comes instead of its own end. In Dim a(2) the 2 is the highest index, so a(3)
// is the first past it.
const ErrorCase kErrors[] = {
    {"division by zero", "1 / 0", true, 11, 1, 3},
    {"type mismatch", "\"a\" * 2", true, 13, 1, 5},
    {"an unknown function", "Nope(1)", true, 13, 1, 1},
    {"an unterminated text", "\"abc", true, script::kUnterminatedString, 1, 1},
    {"a missing parenthesis", "(1 + 2", true, script::kExpectedCloseParen, 1, 7},
    {"an invalid character", "1 $ 2", true, script::kInvalidCharacter, 1, 3},
    {"trailing words", "1 2", true, script::kExpectedEndOfStatement, 1, 3},
    {"invalid use of null", "CStr(Null)", true, 94, 1, 1},
    {"wrong argument count", "Left(\"a\")", true, script::kWrongArguments, 1, 1},
    {"no object creation", "CreateObject(\"Scripting.FileSystemObject\")", true, script::kCannotCreateObject, 1, 1},
    {"no New", "Function F()\r\n  Set F = New RegExp\r\nEnd Function", false, script::kCannotCreateObject, 2, 11},
    {"an endless loop", "Function F()\r\n  Do\r\n    x = x + 1\r\n  Loop\r\nEnd Function", false,
     script::kStepLimitReached, 3, 5},
    {"endless recursion", "Function F()\r\n  F = F()\r\nEnd Function", false, script::kOutOfStackSpace, 2, 7},
    {"a block not closed", "Function F()\r\n  If 1 Then\r\n    F = 1\r\nEnd Function", false, script::kExpectedStatement,
     4, 1},
    {"an error in the second line", "Function F()\r\n  x = 1\r\n  F = x / 0\r\nEnd Function", false, 11, 3, 9},
    {"an index past the bound", "Function F()\r\n  Dim a(2)\r\n  F = a(3)\r\nEnd Function", false, 9, 3, 7},
    {"a negative index", "Function F()\r\n  Dim a(2)\r\n  a(-1) = 1\r\nEnd Function", false, 9, 3, 3},
    {"too few indexes", "Function F()\r\n  Dim a(2, 2)\r\n  F = a(1)\r\nEnd Function", false, 9, 3, 7},
    {"an element of no array", "Function F()\r\n  x = 1\r\n  x(0) = 2\r\nEnd Function", false, 13, 3, 3},
    {"UBound of an erased array", "Function F()\r\n  ReDim a(3)\r\n  Erase a\r\n  F = UBound(a)\r\nEnd Function",
     false, 9, 4, 7},
    {"an array too big to hold", "Function F()\r\n  Dim a(99999, 99999)\r\nEnd Function", false, 7, 2, 3},
    {"For Each over a number", "Function F()\r\n  For Each v In 5\r\n  Next\r\nEnd Function", false, 451, 2, 3},
    {"a statement before the first Case", "Function F()\r\n  Select Case 1\r\n  F = 2\r\n  End Select\r\nEnd Function",
     false, script::kExpectedCase, 3, 3},
    {"a Case after Case Else", "Function F()\r\n  Select Case 1\r\n  Case Else\r\n  Case 1\r\n  End Select\r\nEnd Function",
     false, script::kExpectedEnd, 4, 3},
    {"a Select not closed", "Function F()\r\n  Select Case 1\r\n  Case 1\r\nEnd Function", false,
     script::kExpectedStatement, 4, 1},
    {"ReDim without a size", "Function F()\r\n  ReDim a\r\nEnd Function", false, script::kExpectedOpenParen, 2, 10},
};

// Test names may hold only letters, digits and underscores and must differ from each other, so two
// rows whose texts differ just in punctuation would clash. The cast keeps isalnum defined for char
// values that are negative.
INSTANTIATE_TEST_SUITE_P(Script, Errors, ::testing::ValuesIn(kErrors),
                         [](const auto& info) {
                           std::string s = info.param.what;
                           for (char& ch : s)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return s;
                         });

TEST(ScriptStatements, FunctionsOfANamedModuleRunWithTheirStatements) {
  Engine engine;
  // Code added without a module name goes to the global module, and F in Common reaches Twice
  // there.
  engine.AddCode(QStringLiteral("Function Twice(v)\r\n  Twice = v * 2\r\nEnd Function"));
  engine.AddModule(QStringLiteral("Common"));
  // The For loop writes 1,4,7,10, and leaves i at 13, the first value past the end. The Do loop
  // takes it to 9, 5 and 1, where Exit Do applies. The nine characters in s are filled to twelve
  // with dots, i = 1 adds "one" and Twice(1) adds 2.
  engine.AddCodeToModule(QStringLiteral("Common"), QStringLiteral(
      "Function F()\r\n"
      "  Dim i, s\r\n"
      "  For i = 1 To 10 Step 3: s = s & i & \",\": Next\r\n"
      "  Do While i > 0\r\n    i = i - 4\r\n    If i < 3 Then Exit Do\r\n  Loop\r\n"
      "  While Len(s) < 12: s = s & \".\": Wend\r\n"
      "  If i = 1 Then\r\n    s = s & \"one\"\r\n  ElseIf i = -1 Then\r\n    s = s & \"minus\"\r\n  Else\r\n    s = s & \"other\"\r\n  End If\r\n"
      "  F = s & Twice(i) ' the global module's function\r\n"
      "End Function"));
  EXPECT_EQ(engine.Run(QStringLiteral("Common"), QStringLiteral("F")).toString(),
            QStringLiteral("1,4,7,10,...one2"));
}

// The argument is script source, not a value: a text needs its own quotes, so "2" in quotes tests
// a text against the number 2.
struct SelectCase {
  const char* function;
  const char* argument;  // an expression
  const char* expected;
};

class SelectCases : public ::testing::TestWithParam<SelectCase> {};

// The first Case holding a value equal to the selector runs, and only it.
TEST_P(SelectCases, RunTheFirstMatchingCase) {
  const SelectCase& c = GetParam();
  Engine engine;
  // F lists 3 twice, first as 2 + 1, so a wrong choice would show as "three again". G sets its
  // result before a Select without Case Else, so "none" tells that nothing ran. H lowers x by one
  // in each turn until Case 1 leaves the loop: from 4 it passes 3 and 2 and ends at 1. A number
  // below 1 would not meet that Case and would run on to a limit.
  engine.AddCode(QStringLiteral(
      "Function F(x)\r\n"
      "  Select Case x\r\n"
      "    Case 1, 2: F = \"one or two\"\r\n"
      "    Case \"a\", 2 + 1\r\n"
      "      F = \"a or three\"\r\n"
      "    Case 3: F = \"three again\"\r\n"
      "    Case Else\r\n"
      "      F = \"else\"\r\n"
      "  End Select\r\n"
      "End Function\r\n"
      "Function G(x)\r\n"
      "  G = \"none\"\r\n"
      "  Select Case x\r\n    Case 1: G = \"one\"\r\n  End Select\r\n"
      "End Function\r\n"
      "Function H(x)\r\n"
      "  Do\r\n    Select Case x\r\n      Case 1: Exit Do\r\n    End Select\r\n    x = x - 1\r\n  Loop\r\n"
      "  H = \"left at \" & x\r\n"
      "End Function"));
  // The call is put together as source text, such as F("a"). The two-argument form of arg fills
  // both places in one pass, so a percent sign in an argument would not be taken for a place.
  EXPECT_EQ(engine.Eval(QStringLiteral("%1(%2)").arg(QString::fromLatin1(c.function), QString::fromLatin1(c.argument))).toString(),
            QString::fromLatin1(c.expected))
      << c.function << "(" << c.argument << ")";
}

const SelectCase kSelectCases[] = {
    {"F", "2", "one or two"},
    {"F", "3", "a or three"},  // the first matching Case only
    {"F", "\"a\"", "a or three"},
    {"F", "\"A\"", "else"},  // texts compare by their codes
    {"F", "\"2\"", "one or two"},  // a text that reads as a number matches the number
    {"F", "Null", "else"},  // Null equals nothing
    {"F", "Empty", "else"},
    {"G", "5", "none"},  // no Case Else: nothing runs
    {"H", "4", "left at 1"},  // Exit Do reaches out of the Select
};

INSTANTIATE_TEST_SUITE_P(Script, SelectCases, ::testing::ValuesIn(kSelectCases));

TEST(ScriptArrays, HoldElementsByIndexAndCopyOnAssignment) {
  Engine engine;
  // Dim gives the highest index, not the count: table(2, 1) holds 3 by 2 elements and, declared
  // outside the functions, belongs to the module. Fill reads 21 and the bounds 2 and 1. In Copies
  // b(0) = 9 leaves a(0) at 1, giving 19. Grow keeps x and y through Preserve and has d(2) empty,
  // hence the two dots in x.y..z, while a ReDim without Preserve drops the elements. Sum ends
  // before adding 4, at 1 + 2 + 3.
  engine.AddCodeToModule(QStringLiteral("M"), QStringLiteral(
      "Dim table(2, 1)\r\n"
      "Function Fill()\r\n"
      "  Dim i, j\r\n"
      "  For i = 0 To 2: For j = 0 To 1: table(i, j) = i * 10 + j: Next: Next\r\n"
      "  Fill = table(2, 1) & \",\" & UBound(table, 1) & UBound(table, 2)\r\n"
      "End Function\r\n"
      "Function Copies()\r\n"
      "  Dim a, b\r\n"
      "  a = Array(1, 2, 3)\r\n"
      "  b = a\r\n"
      "  b(0) = 9\r\n"
      "  Copies = a(0) & b(0)\r\n"
      "End Function\r\n"
      "Function Grow()\r\n"
      "  Dim d()\r\n"
      "  ReDim d(1)\r\n"
      "  d(0) = \"x\": d(1) = \"y\"\r\n"
      "  ReDim Preserve d(3)\r\n"
      "  d(3) = \"z\"\r\n"
      "  Grow = Join(d, \".\")\r\n"
      "  ReDim d(1)\r\n"
      "  Grow = Grow & \"|\" & IsEmpty(d(0))\r\n"
      "End Function\r\n"
      "Function Sum()\r\n"
      "  Dim v\r\n"
      "  For Each v In Array(1, 2, 3, 4)\r\n    If v = 4 Then Exit For\r\n    Sum = Sum + v\r\n  Next\r\n"
      "End Function\r\n"
      "Function Cleared()\r\n"
      "  Dim f(1)\r\n  f(1) = 5\r\n  Erase f\r\n"
      "  Cleared = UBound(f) & IsEmpty(f(1))\r\n"
      "End Function"));
  EXPECT_EQ(engine.Run(QStringLiteral("M"), QStringLiteral("Fill")).toString(), QStringLiteral("21,21"));
  EXPECT_EQ(engine.Run(QStringLiteral("M"), QStringLiteral("Copies")).toString(), QStringLiteral("19"));
  EXPECT_EQ(engine.Run(QStringLiteral("M"), QStringLiteral("Grow")).toString(), QStringLiteral("x.y..z|True"));
  EXPECT_EQ(engine.Run(QStringLiteral("M"), QStringLiteral("Sum")).toLong(), 6);
  EXPECT_EQ(engine.Run(QStringLiteral("M"), QStringLiteral("Cleared")).toString(), QStringLiteral("1True"))
      << "a fixed array keeps its size when erased";
}

TEST(ScriptArrays, AnEndlessWalkOverAnArrayStopsAtTheStepLimit) {
  Engine engine;
  // The body of the For Each is empty, so the steps have to be counted by the loops themselves;
  // the small limit just keeps the test short.
  engine.setStepLimit(5000);
  engine.AddCodeToModule(QStringLiteral("M"), QStringLiteral(
      "Function F()\r\n  Dim a(10), v\r\n  Do\r\n    For Each v In a\r\n    Next\r\n  Loop\r\nEnd Function"));
  try {
    engine.Run(QStringLiteral("M"), QStringLiteral("F"));
    FAIL() << "the walk ended by itself";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.number(), script::kStepLimitReached);
  }
}

TEST(ScriptStatements, ALaterFunctionOfTheSameNameReplacesTheEarlier) {
  Engine engine;
  engine.AddModule(QStringLiteral("VANTREL960CommonModule"));
  engine.AddCodeToModule(QStringLiteral("VANTREL960CommonModule"), QStringLiteral("Function VANTREL960CommonFunction()\r\nEnd Function"));
  // A function returns what is assigned to its own name; the first text assigns nothing and gives
  // Empty, which tells it apart from the second, giving 42.
  EXPECT_TRUE(engine.Run(QStringLiteral("VANTREL960CommonModule"), QStringLiteral("VANTREL960CommonFunction")).isEmpty());
  engine.AddCodeToModule(QStringLiteral("VANTREL960CommonModule"),
                         QStringLiteral("Function VANTREL960CommonFunction()\r\n  VANTREL960CommonFunction = 42\r\nEnd Function"));
  // The name is asked for in lower case here, so the lookup has to ignore case as well as find the
  // newer function.
  EXPECT_EQ(engine.Run(QStringLiteral("VANTREL960CommonModule"), QStringLiteral("vantrel960commonfunction")).toLong(), 42);
}

TEST(ScriptStatements, OnErrorResumeNextGoesOnButNeverPastTheStepLimit) {
  Engine engine;
  // In F the failed division leaves its statement and the next one runs, giving "after". G asks
  // for the same treatment, yet the step limit's error has to come out of the run; were it passed
  // over like the division, the empty loop would hold the program for good.
  engine.AddCodeToModule(QStringLiteral("M"), QStringLiteral(
      "Function F()\r\n  On Error Resume Next\r\n  x = 1 / 0\r\n  F = \"after\"\r\nEnd Function\r\n"
      "Function G()\r\n  On Error Resume Next\r\n  Do\r\n  Loop\r\nEnd Function"));
  EXPECT_EQ(engine.Run(QStringLiteral("M"), QStringLiteral("F")).toString(), QStringLiteral("after"));
  engine.setStepLimit(1000);
  try {
    engine.Run(QStringLiteral("M"), QStringLiteral("G"));
    FAIL() << "the endless loop ended by itself";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.number(), script::kStepLimitReached);
  }
}

// A host object of fixed members.
class Counter : public script::HostObject {
 public:
  // Names are compared without regard to case, as in the scripts. A member that is not on this
  // list ends in the throw, which reaches the caller as a ScriptError with the same number.
  Value invoke(const QString& member, const script::Values& args) override {
    if (member.compare(QLatin1String("Add"), Qt::CaseInsensitive) == 0) return Value(args.value(0).toLong() + 1);
    if (member.compare(QLatin1String("Value"), Qt::CaseInsensitive) == 0) return value;
    throw rt::Error(rt::kObjectDoesNotSupport);
  }
  void setProperty(const QString& member, const Value& v) override {
    if (member.compare(QLatin1String("Value"), Qt::CaseInsensitive) != 0) throw rt::Error(rt::kObjectDoesNotSupport);
    value = v;
  }
  Value value;
};

TEST(ScriptHostObject, ReachesOnlyItsFixedMembersByName) {
  Engine engine;
  // The test keeps its own share of the object, so it can read what the script stored, whatever
  // the engine does with its share.
  auto counter = std::make_shared<Counter>();
  engine.AddObject(QStringLiteral("VANTREL960Script"), counter);
  // The last line stands outside a function and runs when the code is added, so Value is 5 before
  // Eval. Add(2) then gives 3 and the sum is 8. That line also writes the object's name in lower
  // case, which must find the same object.
  engine.AddCode(QStringLiteral("Function Add(v)\r\n  Add = VANTREL960Script.Add(v)\r\nEnd Function\r\nvantrel960script.Value = 5"));
  EXPECT_EQ(engine.Eval(QStringLiteral("Add(2) + VANTREL960Script.Value")).toLong(), 8);
  EXPECT_EQ(counter->value.toLong(), 5);
  try {
    engine.Eval(QStringLiteral("VANTREL960Script.Shell(\"rm\")"));
    FAIL() << "an unknown member ran";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.number(), rt::kObjectDoesNotSupport);
  }
  engine.Reset();
  EXPECT_TRUE(engine.Eval(QStringLiteral("IsEmpty(VANTREL960Script)")).toBool()) << "a reset drops the objects";
}

// A host member that charges what it does (a query, here a million units)
// is stopped by the work budget after as many calls as the budget pays, and
// the error of a forwarding function stands at the script's call of it:
// the limit's, and the member's own.
class Querying : public script::HostObject {
 public:
  // The charge comes before the count: when it passes the budget it throws, so calls holds just
  // the queries that were paid for. Fail throws without a charge, which separates a member's own
  // error from the limit's.
  Value invoke(const QString& member, const script::Values&) override {
    if (member.compare(QLatin1String("Fail"), Qt::CaseInsensitive) == 0) throw rt::Error(rt::kInvalidArgument);
    script::chargeWork(kQueryWork);
    ++calls;
    return Value(1);
  }
  static constexpr qint64 kQueryWork = 1'000'000;
  qint64 calls = 0;
};

TEST(ScriptHostObject, ChargesItsWorkAndItsForwardersErrorsStandAtTheirCall) {
  Engine engine;
  auto host = std::make_shared<Querying>();
  engine.AddObject(QStringLiteral("Host"), host);
  engine.AddForwardingCode(QStringLiteral("Function Ask()\r\n  Ask = Host.Query()\r\nEnd Function"));
  engine.AddForwardingCode(QStringLiteral("Function Bad()\r\n  Bad = Host.Fail()\r\nEnd Function"));
  engine.AddCodeToModule(QStringLiteral("M"), QStringLiteral("Function F()\r\n  n = 0\r\n  Do\r\n    n = n + Ask()\r\n  Loop\r\n"
                                                           "End Function\r\nFunction G()\r\n  x = 1\r\n  G = x + Bad()\r\nEnd Function"));
  try {
    engine.Run(QStringLiteral("M"), QStringLiteral("F"));
    FAIL() << "the loop of queries ended by itself";
  } catch (const script::BudgetExceeded& e) {
    EXPECT_EQ(e.number(), script::kWorkLimitReached);
    EXPECT_EQ(e.limit(), script::Limit::Work);
    EXPECT_EQ(e.line(), 4);
    EXPECT_EQ(e.column(), 13) << "at the call of Ask";
  }
  // Each call costs a million units and the script's own evaluation draws on the same budget, so
  // the count stays at or under the limit divided by 1,000,000. The lower bound says that the
  // evaluation may take at most about half.
  EXPECT_LE(host->calls, engine.limits().work / Querying::kQueryWork);
  EXPECT_GE(host->calls, engine.limits().work / Querying::kQueryWork / 2);
  try {
    engine.Run(QStringLiteral("M"), QStringLiteral("G"));
    FAIL() << "the member's error was lost";
  } catch (const script::BudgetExceeded&) {
    // BudgetExceeded is also a ScriptError, so it has to be caught first; in the other order the
    // clause for the member's error would take it.
    FAIL() << "no limit was reached";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.number(), rt::kInvalidArgument);
    EXPECT_EQ(e.line(), 9);
    EXPECT_EQ(e.column(), 11) << "at the call of Bad";
  }
  // Outside a run a charge is nothing.
  script::chargeWork(Querying::kQueryWork);
}

// A host member that reads a device counts each read against the run's
// reads, not its work: the read past the limit is never made, the error
// stands at the script's call and "On Error Resume Next" does not pass over
// it; a shared budget counts the reads of all its runs.
class DeviceReader : public script::HostObject {
 public:
  Value invoke(const QString&, const script::Values&) override {
    // Throws when the limit is used up, so the count below is not reached and reads equals the
    // reads that were made.
    script::chargeDeviceRead();
    ++reads;
    return Value(1);
  }
  qint64 reads = 0;
};

TEST(ScriptHostObject, ReadsOfADeviceEndTheRunAtItsLimitOfReads) {
  Engine engine;
  script::Limits limits;
  limits.reads = 5;
  engine.setLimits(limits);
  auto host = std::make_shared<DeviceReader>();
  engine.AddObject(QStringLiteral("Host"), host);
  engine.AddForwardingCode(QStringLiteral("Function Rd()\r\n  Rd = Host.Read()\r\nEnd Function"));
  engine.AddCodeToModule(QStringLiteral("M"), QStringLiteral("Function F(n)\r\n  On Error Resume Next\r\n  For i = 1 To n\r\n"
                                                           "    t = t + Rd()\r\n  Next\r\n  F = t\r\nEnd Function"));
  const auto run = [&](int n) { return engine.Run(QStringLiteral("M"), QStringLiteral("F"), {Value(n)}).toLong(); };
  EXPECT_EQ(run(5), 5) << "as many reads as the limit allows";
  EXPECT_EQ(run(5), 5) << "each run reads anew";
  // The two runs before left 10 here; from zero the later check sees the reads of the stopped run
  // alone.
  host->reads = 0;
  try {
    run(1000);
    FAIL() << "the reads went on past their limit";
  } catch (const script::BudgetExceeded& e) {
    EXPECT_EQ(e.number(), script::kReadLimitReached);
    EXPECT_EQ(e.limit(), script::Limit::Reads);
    EXPECT_EQ(e.line(), 4);
    EXPECT_EQ(e.column(), 13) << "at the call of Rd";
  }
  EXPECT_EQ(host->reads, 5);
  {
    // The first run takes 3 of the 5 reads, the second gets 2 and is stopped at its third, and the
    // refused read is not added, so readsUsed gives 5. Sharing lasts until budget leaves its
    // block.
    const Engine::SharedBudget budget(engine);
    EXPECT_EQ(run(3), 3);
    EXPECT_THROW(run(3), script::BudgetExceeded) << "the task's second run had reads of its own";
    EXPECT_EQ(engine.readsUsed(), 5);
  }
  // Outside a run a read is not counted.
  script::chargeDeviceRead();
}

}  // namespace

// Hostile scripts, as a display file or a device may hold them: each is
// refused with an error at its place, never by the end of the program nor by
// asking for gigabytes.
struct HostileCase {
  const char* what;
  // A function rather than a text, so that the long code is built when its row runs and not for
  // the whole table at start-up.
  std::function<QString()> code;  // a module's code with F, or an expression when `expression`
  bool expression;
  int number;
  int line;  // 0: any line
};

QString repeated(const char* piece, int times) { return QString::fromLatin1(piece).repeated(times); }

class Hostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, IsRefusedWithAnErrorAtItsPlace) {
  const HostileCase& c = GetParam();
  Engine engine;
  try {
    if (c.expression) {
      engine.Eval(c.code());
    } else {
      engine.AddCodeToModule(QStringLiteral("M"), c.code());
      engine.Run(QStringLiteral("M"), QStringLiteral("F"));
    }
    FAIL() << c.what << ": no error";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.number(), c.number) << c.what << ": " << e.description().toStdString();
    if (c.line) {
      EXPECT_EQ(e.line(), c.line) << c.what;
    }
    EXPECT_GT(e.line(), 0) << c.what;
    EXPECT_GT(e.column(), 0) << c.what;
  }
}

// The nesting that counts includes plain chains: 1+1+1 nests its left operands, and 50000 signs
// make as many levels without a parenthesis. Replace would turn 65535 spaces into 65535 characters
// each, over four billion, so its size has to be found before memory is asked for. The rows with a
// line of 0 break off where the depth runs out, which depends on the nesting limit and not on the
// row.
const HostileCase kHostile[] = {
    {"3000 nested parentheses", [] { return repeated("(", 3000) + QStringLiteral("1") + repeated(")", 3000); }, true,
     script::kOutOfStackSpace, 1},
    {"50000 chained additions", [] { return QStringLiteral("1") + repeated("+1", 50000); }, true,
     script::kOutOfStackSpace, 1},
    {"50000 chained texts", [] { return QStringLiteral("\"a\"") + repeated("&\"a\"", 50000); }, true,
     script::kOutOfStackSpace, 1},
    {"50000 unary minus signs", [] { return repeated("-", 50000) + QStringLiteral("1"); }, true,
     script::kOutOfStackSpace, 1},
    {"3000 Not", [] { return repeated("Not ", 3000) + QStringLiteral("1"); }, true, script::kOutOfStackSpace, 1},
    {"3000 nested calls", [] { return repeated("Abs(", 3000) + QStringLiteral("1") + repeated(")", 3000); }, true,
     script::kOutOfStackSpace, 1},
    {"3000 powers", [] { return QStringLiteral("2") + repeated("^2", 3000); }, true, script::kOutOfStackSpace, 1},
    {"a member chain of 3000", [] { return QStringLiteral("Err") + repeated(".Number", 3000); }, true,
     script::kOutOfStackSpace, 1},
    {"3000 nested If blocks",
     [] {
       // Each If has its End If, so depth is the one thing that can be refused here and not a
       // block left open.
       return QStringLiteral("Function F()\r\n") + repeated("If 1 Then\r\n", 3000) + QStringLiteral("F = 1\r\n") +
              repeated("End If\r\n", 3000) + QStringLiteral("End Function");
     },
     false, script::kOutOfStackSpace, 0},
    {"3000 single-line Ifs",
     [] { return QStringLiteral("Function F()\r\n") + repeated("If 1 Then ", 3000) + QStringLiteral("F = 1\r\nEnd Function"); },
     false, script::kOutOfStackSpace, 2},
    {"3000 nested loops",
     [] {
       return QStringLiteral("Function F()\r\n") + repeated("Do\r\n", 3000) + repeated("Loop\r\n", 3000) +
              QStringLiteral("End Function");
     },
     false, script::kOutOfStackSpace, 0},
    {"deep expressions in deep recursion",
     [] {
       // 200 additions fit in a single call, as TheStackLimitCountsCallsAndNestingTogether shows,
       // but in 150 nested calls they come to some 30,000 levels, so the stack has to be counted
       // across calls.
       return QStringLiteral("Function G(n)\r\n  If n > 0 Then G = G(n - 1)") + repeated(" + 1", 200) +
              QStringLiteral("\r\nEnd Function\r\nFunction F()\r\n  F = G(150)\r\nEnd Function");
     },
     false, script::kOutOfStackSpace, 2},
    {"Replace asking for gigabytes", [] { return QStringLiteral("Replace(Space(65535), \" \", Space(65535))"); }, true,
     script::kOutOfStringSpace, 1},
    {"a text doubled in a loop",
     [] { return QStringLiteral("Function F()\r\n  s = \"ab\"\r\n  Do\r\n    s = s & s\r\n  Loop\r\nEnd Function"); }, false,
     script::kOutOfStringSpace, 4},
    {"a text doubled by +",
     [] { return QStringLiteral("Function F()\r\n  s = \"ab\"\r\n  Do\r\n    s = s + s\r\n  Loop\r\nEnd Function"); }, false,
     script::kOutOfStringSpace, 4},
    {"Join of huge texts",
     [] {
       return QStringLiteral("Function F()\r\n  Dim a(200)\r\n  For i = 0 To 200\r\n    a(i) = Space(65535)\r\n  Next\r\n"
                             "  F = Join(a, Space(65535))\r\nEnd Function");
     },
     false, script::kOutOfStringSpace, 6},
};

INSTANTIATE_TEST_SUITE_P(Script, Hostile, ::testing::ValuesIn(kHostile), [](const auto& info) {
  std::string s = info.param.what;
  for (char& ch : s)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
});

TEST(ScriptLimits, NestingAndTextsWithinTheLimitsStillWork) {
  Engine engine;
  // Ten under the limit leaves room for levels that come on top of the repeated ones. The sum is
  // the first 1 and one more for each repetition, hence inside + 1.
  const int inside = script::kMaxNesting - 10;
  EXPECT_EQ(engine.Eval(repeated("(", inside) + QStringLiteral("7") + repeated(")", inside)).toLong(), 7);
  EXPECT_EQ(engine.Eval(QStringLiteral("1") + repeated("+1", inside)).toLong(), inside + 1);
  EXPECT_EQ(engine.Eval(QStringLiteral("Len(Replace(Space(1000), \" \", \"ab\"))")).toLong(), 2000);
  // Twenty-one doublings of one character give 2^21 = 2,097,152, a length that has to stay
  // allowed, while the endless doubling in kHostile has to fail.
  engine.AddCodeToModule(QStringLiteral("M"), QStringLiteral(
      "Function F()\r\n  s = \"a\"\r\n  For i = 1 To 21\r\n    s = s & s\r\n  Next\r\n  F = Len(s)\r\nEnd Function"));
  EXPECT_EQ(engine.Run(QStringLiteral("M"), QStringLiteral("F")).toLong(), 1 << 21);
}

TEST(ScriptLimits, ArraysNestedDeepInALoopAreLetGoWithoutACrash) {
  Engine engine;
  // Each turn puts the former array into a new one, so a ends 200000 levels deep, and letting it
  // go by plain recursion would take a stack frame for each level. Assignment copies, so b(0) = b
  // puts the earlier b inside the new one and makes no cycle. The outermost array has one element,
  // hence UBound(a) is 0.
  engine.AddCodeToModule(QStringLiteral("M"), QStringLiteral(
      "Function F()\r\n  a = Array()\r\n  For i = 1 To 200000\r\n    a = Array(a)\r\n  Next\r\n"
      "  b = Array(0)\r\n  For i = 1 To 200000\r\n    b(0) = b\r\n  Next\r\n  F = UBound(a)\r\nEnd Function"));
  EXPECT_EQ(engine.Run(QStringLiteral("M"), QStringLiteral("F")).toLong(), 0);
  engine.Reset();
}

// Scripts whose work or memory a display file makes unbounded, each ending
// in its limit's error at the line where it stood, whatever the script says
// of its errors; with the program's own limits, so each also ends within
// about a second (bench_display_expressions times them).
struct BudgetCase {
  const char* what;
  const char* code;  // a module's code with F
  int number;
  int line;
};

class Budgets : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(Budgets, EndWithTheirLimitsErrorAtTheirLine) {
  const BudgetCase& c = GetParam();
  Engine engine;
  engine.AddCodeToModule(QStringLiteral("M"), QString::fromLatin1(c.code));
  try {
    engine.Run(QStringLiteral("M"), QStringLiteral("F"));
    FAIL() << c.what << ": no error";
  } catch (const script::BudgetExceeded& e) {
    EXPECT_EQ(e.number(), c.number) << c.what << ": " << e.description().toStdString();
    EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.description().toStdString();
    EXPECT_GT(e.column(), 0) << c.what;
  } catch (const ScriptError& e) {
    // An ordinary ScriptError is a failure too, even with the right number: a script could pass
    // over it with On Error Resume Next.
    FAIL() << c.what << ": error " << e.number() << " " << e.description().toStdString() << " at line " << e.line();
  }
  // The charge that crosses the limit may leave the count above it; this holds the excess to 64 Mi
  // units, so that no single operation runs far beyond the budget before it is stopped.
  EXPECT_LE(engine.workUsed(), engine.limits().work + 64 * 1024 * 1024) << c.what;
}

// The long texts come mostly from 60000 spaces doubled six times, 3,840,000 characters, or from
// 2000 times 2000, 4,000,000. Where a loop follows this preparation the error is expected inside
// the loop, so the preparation has to fit in the budget. Joining s & i gives each cell a text of
// its own. With a pattern of 200000 spaces and an x, a search that began afresh at each place
// could take 4,000,000 times 200,000 comparisons in one call, which a limit checked between calls
// would not stop in time.
const BudgetCase kBudgets[] = {
    {"Replace a million times on a doubled text",
     "Function F()\r\n  s = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n  Next\r\n  For i = 1 To 1000000\r\n"
     "    t = Replace(s, \" \", \"x\")\r\n  Next\r\nEnd Function",
     script::kWorkLimitReached, 7},
    {"a long text compared in an endless loop",
     "Function F()\r\n  s = Space(65535) & Space(65535)\r\n  t = s & \"x\"\r\n  Do\r\n    If s = t Then Exit Do\r\n  Loop\r\nEnd Function",
     script::kWorkLimitReached, 5},
    {"InStr over a long text in an endless loop",
     "Function F()\r\n  s = Replace(Space(2000), \" \", Space(2000))\r\n  Do\r\n    n = InStr(s, \"x\")\r\n  Loop\r\nEnd Function",
     script::kWorkLimitReached, 4},
    {"an array of a million copied in a loop",
     "Function F()\r\n  Dim a(999999)\r\n  For i = 1 To 100000\r\n    b = a\r\n  Next\r\nEnd Function",
     script::kWorkLimitReached, 4},
    {"ReDim of a million in a loop",
     "Function F()\r\n  Do\r\n    ReDim a(999999)\r\n  Loop\r\nEnd Function", script::kWorkLimitReached, 3},
    {"Split into a million parts in a loop",
     "Function F()\r\n  s = Replace(Space(65535), \" \", \",,,,,,,,,,,,,,,\")\r\n  Do\r\n    p = Split(s, \",\")\r\n  Loop\r\nEnd Function",
     script::kWorkLimitReached, 4},
    {"a deep expression in an endless loop",
     "Function F()\r\n  Do\r\n    x = ((((((((((1 + 1) * 2) - 1) * 2) - 1) * 2) - 1) * 2) - 1) * 2)\r\n  Loop\r\nEnd Function",
     script::kWorkLimitReached, 3},
    {"four-million-character texts in 100,001 cells",
     "Function F()\r\n  Dim a(100000)\r\n  s = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n  Next\r\n"
     "  For i = 0 To 100000\r\n    a(i) = s & i\r\n  Next\r\nEnd Function",
     script::kOutOfMemory, 8},
    {"the memory limit under On Error Resume Next",
     "Function F()\r\n  On Error Resume Next\r\n  Dim a(100000)\r\n  s = Replace(Space(2000), \" \", Space(2000))\r\n"
     "  For i = 0 To 100000\r\n    a(i) = s & i\r\n  Next\r\nEnd Function",
     script::kOutOfMemory, 6},
    {"arrays of a million held in an array",
     "Function F()\r\n  Dim a(1000)\r\n  Dim b(999999)\r\n  For i = 0 To 1000\r\n    a(i) = b\r\n  Next\r\nEnd Function",
     script::kOutOfMemory, 5},
    {"long texts held by a deep recursion",
     "Function G(n)\r\n  G = Replace(Space(2000), \" \", Space(2000)) & G(n + 1)\r\nEnd Function\r\n"
     "Function F()\r\n  F = G(0)\r\nEnd Function",
     script::kOutOfMemory, 2},
    // Searches for a long text in a long text that repeats: each call costs
    // what it searches, and a loop of them ends by the work limit.
    {"InStr for a long text in a repeating long text",
     "Function F()\r\n  s = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n  Next\r\n  Do\r\n"
     "    n = InStr(s, \"x\" & Left(s, 20000))\r\n  Loop\r\nEnd Function",
     script::kWorkLimitReached, 7},
    {"InStr for a long text ending in another character",
     "Function F()\r\n  s = Replace(Space(2000), \" \", Space(2000))\r\n  f = Left(s, 200000) & \"x\"\r\n  Do\r\n"
     "    n = InStr(1, s, f)\r\n  Loop\r\nEnd Function",
     script::kWorkLimitReached, 5},
    {"Replace of a long text in a repeating long text",
     "Function F()\r\n  s = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n  Next\r\n  Do\r\n"
     "    t = Replace(s, \"x\" & Left(s, 5000), \"y\")\r\n  Loop\r\nEnd Function",
     script::kWorkLimitReached, 7},
    {"Split at a long text in a repeating long text",
     "Function F()\r\n  s = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n  Next\r\n  Do\r\n"
     "    p = Split(s, Left(s, 20000) & \"x\")\r\n  Loop\r\nEnd Function",
     script::kWorkLimitReached, 7},
    // Two long texts that share no data and differ only at their ends, so
    // that each comparison reads them whole.
    {"Select Case over two distinct long texts",
     "Function F()\r\n  s = Space(60000)\r\n  t = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n    t = t & t\r\n"
     "  Next\r\n  t = Left(t, Len(t) - 1) & \"x\"\r\n  Do\r\n    Select Case s\r\n      Case t, t, t, t, t, t, t, t\r\n"
     "        Exit Do\r\n    End Select\r\n  Loop\r\nEnd Function",
     script::kWorkLimitReached, 11},
    {"StrComp of two distinct long texts in text mode",
     "Function F()\r\n  s = Space(60000)\r\n  t = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n    t = t & t\r\n"
     "  Next\r\n  t = Left(t, Len(t) - 1) & \"x\"\r\n  Do\r\n    n = StrComp(s, t, 1) + (s < t) + (s >= t)\r\n  Loop\r\nEnd Function",
     script::kWorkLimitReached, 10},
    {"Asc and UCase of a long text",
     "Function F()\r\n  s = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n  Next\r\n  Do\r\n"
     "    n = Asc(s) + Len(UCase(s))\r\n  Loop\r\nEnd Function",
     script::kWorkLimitReached, 7},
    {"Trim of a long text of spaces",
     "Function F()\r\n  s = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n  Next\r\n  Do\r\n"
     "    n = Len(Trim(s & \"x\")) + Len(RTrim(\"x\" & s))\r\n  Loop\r\nEnd Function",
     script::kWorkLimitReached, 7},
    // A long text taken for a number, wherever: each conversion reads it whole.
    {"arithmetic on a long text of a number",
     "Function F()\r\n  s = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n  Next\r\n  t = s & \"1\"\r\n  Do\r\n"
     "    n = t + 1\r\n  Loop\r\nEnd Function",
     script::kWorkLimitReached, 8},
    {"built-ins and comparisons given a long text of a number",
     "Function F()\r\n  s = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n  Next\r\n  t = s & \"1\"\r\n  Do\r\n"
     "    n = Left(\"abc\", t) & Mid(\"abc\", t) & (t < 5) & (t = 5) & Int(t)\r\n  Loop\r\nEnd Function",
     script::kWorkLimitReached, 8},
    {"Select Case of a number against a long text of one",
     "Function F()\r\n  s = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n  Next\r\n  t = s & \"1\"\r\n  Do\r\n"
     "    Select Case 2\r\n      Case t, t, t, t\r\n    End Select\r\n  Loop\r\nEnd Function",
     script::kWorkLimitReached, 9},
    {"an endless recursion under On Error Resume Next",
     "Function G(n)\r\n  On Error Resume Next\r\n  G = G(n + 1)\r\nEnd Function\r\nFunction F()\r\n  F = G(0)\r\nEnd Function",
     script::kOutOfStackSpace, 3},
};

INSTANTIATE_TEST_SUITE_P(Script, Budgets, ::testing::ValuesIn(kBudgets), [](const auto& info) {
  std::string s = info.param.what;
  for (char& ch : s)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
});

// The stack the evaluator takes counts calls and nesting together, by the
// bytes they take in this build: a recursion of deep expressions ends by the
// stack's limit wherever the frames' sizes put it, and a smaller limit ends
// it sooner.
TEST(ScriptLimits, TheStackLimitCountsCallsAndNestingTogether) {
  // G(n) keeps n calls open, each of them inside 200 additions that wait for the inner call's
  // result, so calls and nesting grow together.
  const QString code = QStringLiteral("Function G(n)\r\n  If n > 0 Then G = G(n - 1)") + repeated(" + 1", 200) +
                       QStringLiteral("\r\nEnd Function");
  // Gives the highest n tried that ran under this limit, or 0 if none did. It stops at the first
  // failure since a deeper call needs still more stack, and each limit gets a new engine so that
  // nothing carries over.
  auto deepest = [&](qint64 stack) {
    Engine engine;
    script::Limits limits;
    limits.stack = stack;
    engine.setLimits(limits);
    engine.AddCodeToModule(QStringLiteral("M"), code);
    int reached = 0;
    for (int n = 1; n <= 199; n += 2) {
      try {
        engine.Run(QStringLiteral("M"), QStringLiteral("G"), {Value(n)});
        reached = n;
      } catch (const ScriptError& e) {
        // Steps and work keep their defaults, and an error of either would make reached a measure
        // of something other than the stack.
        EXPECT_EQ(e.number(), script::kOutOfStackSpace) << e.description().toStdString();
        break;
      }
    }
    return reached;
  };
  const int small = deepest(1024 * 1024);
  const int large = deepest(6 * 1024 * 1024);
  EXPECT_GT(small, 0) << "a few levels of calls fit in any build";
  EXPECT_LT(small, large);
  EXPECT_LT(large, 199) << "200 calls of 200 nested operators never fit";
}

// One budget shared by the runs of one task: a display's pass over its
// objects spends what each of its expressions took; outside it each run
// starts with its whole budget.
TEST(ScriptLimits, ASharedBudgetSpansTheRunsOfOneTask) {
  Engine engine;
  script::Limits limits;
  // One run fits in this number and a second on the same budget does not; a change in how steps
  // are counted may call for another number. The result, 45150, is 300 * 301 / 2.
  limits.steps = 1000;
  engine.setLimits(limits);
  engine.AddCodeToModule(QStringLiteral("M"), QStringLiteral(
      "Function F()\r\n  For i = 1 To 300\r\n    t = t + i\r\n  Next\r\n  F = t\r\nEnd Function"));
  // Five runs in a row would pass the limit if their steps added up, so this shows that a plain
  // run starts anew.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(engine.Run(QStringLiteral("M"), QStringLiteral("F")).toLong(), 45150);
  {
    // Lives to the end of the block; the run after the block relies on its destructor to end the
    // sharing.
    const Engine::SharedBudget budget(engine);
    EXPECT_EQ(engine.Run(QStringLiteral("M"), QStringLiteral("F")).toLong(), 45150);
    try {
      engine.Run(QStringLiteral("M"), QStringLiteral("F"));
      FAIL() << "the second run of the task had a budget of its own";
    } catch (const script::BudgetExceeded& e) {
      EXPECT_EQ(e.number(), script::kStepLimitReached);
      // The steps may run out at the For line or in its body, depending on what each costs, so
      // both lines pass.
      EXPECT_TRUE(e.line() == 2 || e.line() == 3) << "in the loop, at " << e.line();
    }
  }
  EXPECT_EQ(engine.Run(QStringLiteral("M"), QStringLiteral("F")).toLong(), 45150) << "the next task starts whole";
}

// Compiled once and kept by its text: the same text gives the same result
// each time over the variables of the moment, and a changed text its own.
TEST(ScriptCompiled, TheSameTextRunsAgainOverTheValuesOfTheMoment) {
  Engine engine;
  engine.AddCode(QStringLiteral("Dim x\r\nx = 1"));
  // Eval reads x as 1, 2 and 3, and the code added behind it raises x each time, so x is 4 when
  // the loop ends and F below gives 4. A result kept with the text would give 10 again in the
  // second turn.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(engine.Eval(QStringLiteral("x * 10")).toLong(), i * 10);
    engine.AddCode(QStringLiteral("x = x + 1"));
  }
  engine.AddCodeToModule(QStringLiteral("M"), QStringLiteral("Function F()\r\n  F = x\r\nEnd Function"));
  EXPECT_EQ(engine.Run(QStringLiteral("M"), QStringLiteral("F")).toLong(), 4);
  // Same module, same function, other text: a compiled form found by name would still give 4.
  engine.AddCodeToModule(QStringLiteral("M"), QStringLiteral("Function F()\r\n  F = -x\r\nEnd Function"));
  EXPECT_EQ(engine.Run(QStringLiteral("M"), QStringLiteral("F")).toLong(), -4);
  engine.AddCodeToModule(QStringLiteral("M"), QStringLiteral("Function F()\r\n  F = x\r\nEnd Function"));
  EXPECT_EQ(engine.Run(QStringLiteral("M"), QStringLiteral("F")).toLong(), 4);
  try {
    // The first failure must not leave anything that a second Eval of the same text would run.
    engine.Eval(QStringLiteral("x +"));
    FAIL();
  } catch (const ScriptError&) {
  }
  EXPECT_THROW(engine.Eval(QStringLiteral("x +")), ScriptError) << "a text that does not compile fails each time";
}
