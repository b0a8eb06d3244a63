// script::Engine: the evaluator of the display scripts, a subset of the
// BASIC-like script language the displays are written in. It holds a global
// module and named modules of functions, host objects added by name, and
// evaluates expressions and runs functions of a module. A function added to
// a module under a name it already holds replaces the earlier one.
//
// Scripts come from display files and devices, so the engine is a sandbox:
// no object can be created, there is no file, process or network access, and
// the host objects offer only their fixed members. Every run keeps within its
// limits (`Limits`): its steps, its work (characters copied and compared,
// elements made, calls), the memory of every live text and array, the
// machine stack its recursion takes and the reads its host objects make of a
// device for it; past one the run ends with a
// `BudgetExceeded` error at the line where it stood, which On Error Resume
// Next does not pass over. A host running many scripts for one task (a
// display's pass over its objects) shares one budget among them with
// `SharedBudget`. Compiled code is kept by its text: a text compiled once is
// not compiled again while the engine holds it.
//
// The language: Function and Sub with ByVal/ByRef parameters, Dim, Set and
// plain assignment, If (block and single-line), Do/Loop with While or Until,
// While/Wend, For/Next with Step, Exit, Call, On Error Resume Next and On
// Error GoTo 0, Select Case with lists of values and Case Else, arrays of
// one or more dimensions (Dim, ReDim [Preserve], Erase, For Each, the
// functions Array, UBound, LBound, IsArray, Split and Join); the operators ^ - * / \ Mod + & = <> < > <= >= Not And Or Xor
// Eqv Imp; the conversions and text, number and test functions of the
// language (CInt, CLng, CDbl, CSng, CStr, CBool, CByte, Int, Fix, Abs, Sgn,
// Round, Sqr, Len, Left, Right, Mid, InStr, Replace, UCase, LCase, Trim,
// LTrim, RTrim, Space, Chr, Asc, Hex, Oct, StrComp, IsNumeric, IsEmpty,
// IsNull, FormatNumber) and the constants True, False, Empty, Null, Nothing,
// vbCrLf, vbCr, vbLf and vbTab.
#pragma once

#include <QHash>
#include <QString>
#include <memory>

#include "runtime/error.h"
#include "script/script_value.h"

namespace script {

// An error of compiling or running a script: its number and description,
// and the line and column (from 1) where it arose (0 where none applies).
class ScriptError : public rt::Error {
 public:
  ScriptError(int number, const QString& description, int line = 0, int column = 0)
      : rt::Error(number, description), line_(line), column_(column) {}
  int line() const { return line_; }
  int column() const { return column_; }

 private:
  int line_;
  int column_;
};

// The error numbers of the language's compiler the engine gives.
enum CompileError : int {
  kSyntaxError = 1002,
  kExpectedCloseParen = 1006,
  kExpectedIdentifier = 1010,
  kExpectedEquals = 1011,
  kInvalidCharacter = 1032,
  kUnterminatedString = 1033,
  kExpectedEndOfStatement = 1025,
  kExpectedStatement = 1024,
  kExpectedOpenParen = 1005,
  kExpectedEnd = 1014,
  kExpectedCase = 1021,
};
// Run-time numbers of its own: a run past its step, work or device-read limit,
// recursion too deep, a function the script does not know, an object the
// sandbox will not create.
inline constexpr int kStepLimitReached = 1700;
inline constexpr int kWorkLimitReached = kStepLimitReached;
inline constexpr int kReadLimitReached = kStepLimitReached;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kOutOfStackSpace = 28;
inline constexpr int kCannotCreateObject = 429;
inline constexpr int kWrongArguments = 450;
inline constexpr int kOutOfStringSpace = 14;

// The compiler refuses (error 28, at the place) a tree nested deeper than
// this: parentheses, signs, chained operators, calls, blocks; and the
// evaluator a text longer than this (error 14) before asking for its memory.
inline constexpr int kMaxNesting = 256;
inline constexpr qsizetype kMaxText = 4 * 1024 * 1024;

// What one run (or one shared budget) may use. The defaults lie far beyond
// what any real display needs and keep the worst script within about a
// second of processor time and a few hundred megabytes.
struct Limits {
  // Statements, loop turns and calls.
  qint64 steps = 2'000'000;
  // Work units, about a nanosecond of processor each: a character copied,
  // compared or scanned is one unit; an element made or copied, a node of an
  // expression evaluated and a step weigh more, by what they cost.
  qint64 work = 400'000'000;
  // Bytes of every live text and array: variables, array elements and the
  // values an evaluation holds while it goes on.
  qint64 memory = 256ll * 1024 * 1024;
  // Bytes of machine stack the evaluator's recursion may take (calls and
  // nesting together).
  qint64 stack = 4ll * 1024 * 1024;
  // Reads a host object makes of a device for the script (script_host_work.h):
  // each is a request on a line, held until the device answers, and costs
  // time no work unit counts. A full screen of objects each reading a
  // parameter of its own takes a few hundred.
  qint64 reads = 1000;
};

// A run that went past one of its limits: number 1700 (steps, work or device
// reads), 7 (memory) or 28 (stack), at the line and column where it stood.
// `limit()` tells which of the `Limits` it was, `Limit::Fixed` for the
// evaluator's own bounds (nesting, the machine's memory).
// Line: not a limit of the run's own but a device that stopped answering it.
enum class Limit { Steps, Work, Memory, Stack, Reads, Line, Fixed };
class BudgetExceeded : public ScriptError {
 public:
  BudgetExceeded(int number, const QString& description, int line, int column, Limit limit = Limit::Fixed)
      : ScriptError(number, description, line, column), limit_(limit) {}
  Limit limit() const { return limit_; }

 private:
  Limit limit_;
};

struct Program;

class Engine {
 public:
  Engine();
  ~Engine();
  Q_DISABLE_COPY(Engine)

  // Drops every module, object and variable.
  void Reset();
  // A host object reached by name in every script.
  void AddObject(const QString& name, std::shared_ptr<HostObject> object);
  // Compiles code into the global module and runs its statements outside
  // functions. Throws ScriptError.
  void AddCode(const QString& code);
  // The same, for functions that stand for their callers (wrappers that
  // forward to a host object): an error inside one is placed at the line
  // and column of its call, where the script's author can find it.
  void AddForwardingCode(const QString& code);
  // A named module; adding one that exists keeps it.
  void AddModule(const QString& module);
  bool HasModule(const QString& module) const;
  // Compiles code into a named module (the module is made when missing).
  void AddCodeToModule(const QString& module, const QString& code);
  // Runs a function (or sub) of a named module (empty: the global module).
  Value Run(const QString& module, const QString& function, const Values& args = {});
  // Evaluates one expression against the global module.
  Value Eval(const QString& expression);

  // The limits of each run; a run's budget starts whole at each call of
  // AddCode, AddCodeToModule, Run and Eval, unless a SharedBudget is open.
  void setLimits(const Limits& limits) { limits_ = limits; }
  const Limits& limits() const { return limits_; }
  void setStepLimit(qint64 steps) { limits_.steps = steps; }
  qint64 stepLimit() const { return limits_.steps; }
  // The work, steps and device reads the runs have used of the current budget.
  qint64 workUsed() const;
  qint64 stepsUsed() const;
  qint64 readsUsed() const;

  // While one is open, every run of the engine draws on one budget, begun
  // whole when the outermost opened.
  class SharedBudget {
   public:
    explicit SharedBudget(Engine& engine);
    ~SharedBudget();
    Q_DISABLE_COPY(SharedBudget)

   private:
    Engine& engine_;
  };

  struct State;
  struct Budget;

 private:
  friend class RunScope;
  std::shared_ptr<State> state_;
  std::shared_ptr<Budget> budget_;
  Limits limits_;
  int shared_ = 0;
};

}  // namespace script
