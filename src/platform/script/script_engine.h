// script::Engine: the evaluator of the display scripts, a subset of the
// BASIC-like script language the displays are written in. It holds a global
// module and named modules of functions, host objects added by name, and
// evaluates expressions and runs functions of a module. A function added to
// a module under a name it already holds replaces the earlier one.
//
// Scripts come from display files and devices, so the engine is a sandbox:
// no object can be created, there is no file, process or network access, the
// host objects offer only their fixed members, a run that takes more
// steps than its limit (an endless loop) ends with an error, and so does a
// script nested too deep or a text too long (the limits below).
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
// Run-time numbers of its own: a run past its step limit, recursion too deep,
// a function the script does not know, an object the sandbox will not create.
inline constexpr int kStepLimitReached = 1700;
inline constexpr int kOutOfStackSpace = 28;
inline constexpr int kCannotCreateObject = 429;
inline constexpr int kWrongArguments = 450;
inline constexpr int kOutOfStringSpace = 14;

// Scripts come from files and devices. The evaluator walks its trees by
// recursion, so it refuses (error 28, at the place) a tree nested deeper
// than this: parentheses, signs, chained operators, calls, blocks; and a
// text longer than this (error 14) before asking for its memory.
inline constexpr int kMaxNesting = 256;
inline constexpr qsizetype kMaxText = 4 * 1024 * 1024;

struct Program;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Drops every module, object and variable.
  void Reset();
  // A host object reached by name in every script.
  void AddObject(const QString& name, std::shared_ptr<HostObject> object);
  // Compiles code into the global module and runs its statements outside
  // functions. Throws ScriptError.
  void AddCode(const QString& code);
  // A named module; adding one that exists keeps it.
  void AddModule(const QString& module);
  bool HasModule(const QString& module) const;
  // Compiles code into a named module (the module is made when missing).
  void AddCodeToModule(const QString& module, const QString& code);
  // Runs a function (or sub) of a named module (empty: the global module).
  Value Run(const QString& module, const QString& function, const Values& args = {});
  // Evaluates one expression against the global module.
  Value Eval(const QString& expression);

  // The most steps one Run or Eval may take (statements, loop turns, calls).
  void setStepLimit(qint64 steps) { stepLimit_ = steps; }
  qint64 stepLimit() const { return stepLimit_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  qint64 stepLimit_ = 2'000'000;
};

}  // namespace script
