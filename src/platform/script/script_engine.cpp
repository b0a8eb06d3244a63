// The display scripts' evaluator: a lexer, a parser into statement and
// expression trees, and a tree-walking interpreter with a step limit.
#include "script/script_engine.h"
#include "script/script_conversion_meter.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <pthread.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/line_break.h"

namespace script {

namespace {

// ---------------------------------------------------------------- lexer --

enum class Tok { Number, String, Ident, Op, NewLine, End };

struct Token {
  Tok kind = Tok::End;
  QString text;  // an identifier, an operator, a string's contents
  double number = 0;
  bool whole = false;
  int line = 0, column = 0;
};

bool isIdentStart(QChar c) { return c.isLetter() && c.unicode() < 128; }
bool isIdentPart(QChar c) { return (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('_'); }

// Reads the source into tokens, one kind of token per member; positions
// count lines and columns from 1.
class Lexer {
 public:
  explicit Lexer(const QString& src) : src_(src), n_(src.size()) {}

  std::vector<Token> tokens() {
    while (i_ < n_) {
      if (lineEnd() || blank() || comment() || separator() || continuation()) continue;
      const int l = line_, c = col_;
      if (text(l, c) || number(l, c) || radixNumber(l, c) || word(l, c) || op(l, c)) continue;
      throw ScriptError(kInvalidCharacter, QStringLiteral("Invalid character"), l, c);
    }
    push(Tok::NewLine, {}, line_, col_);
    push(Tok::End, {}, line_, col_);
    return std::move(out_);
  }

 private:
  QChar at(qsizetype k) const { return k < n_ ? src_[k] : QChar(); }
  bool is(qsizetype k, char c) const { return k < n_ && src_[k] == QLatin1Char(c); }
  bool isBreak(qsizetype k) const { return is(k, '\r') || is(k, '\n'); }
  void advance(qsizetype count) {
    i_ += count;
    col_ += static_cast<int>(count);
  }
  void newLine() {
    ++line_;
    col_ = 1;
  }
  void push(Tok k, const QString& text, int l, int c, double number = 0, bool whole = false) {
    out_.push_back(Token{k, text, number, whole, l, c});
  }
  void skipToLineEnd() {
    while (i_ < n_ && !isBreak(i_)) advance(1);
  }

  bool lineEnd() {
    if (!isBreak(i_)) return false;
    push(Tok::NewLine, {}, line_, col_);
    if (is(i_, '\r') && is(i_ + 1, '\n')) ++i_;
    ++i_;
    newLine();
    return true;
  }
  bool blank() {
    if (!is(i_, ' ') && !is(i_, '\t')) return false;
    advance(1);
    return true;
  }
  bool comment() {
    if (!is(i_, '\'')) return false;
    skipToLineEnd();
    return true;
  }
  // ":" parts statements as a line end does.
  bool separator() {
    if (!is(i_, ':')) return false;
    push(Tok::NewLine, {}, line_, col_);
    advance(1);
    return true;
  }
  // A line continuation: a blank, "_" and the end of the line.
  bool continuation() {
    if (!is(i_, '_') || !(i_ + 1 >= n_ || isBreak(i_ + 1)) || i_ == 0 || !(is(i_ - 1, ' ') || is(i_ - 1, '\t')))
      return false;
    advance(1);
    if (is(i_, '\r')) ++i_;
    if (is(i_, '\n')) ++i_;
    newLine();
    return true;
  }
  // A text in double quotes, a doubled quote standing for one.
  bool text(int l, int c) {
    if (!is(i_, '"')) return false;
    QString s;
    advance(1);
    for (;;) {
      if (i_ >= n_ || isBreak(i_)) throw ScriptError(kUnterminatedString, QStringLiteral("Unterminated string constant"), l, c);
      if (is(i_, '"')) {
        if (is(i_ + 1, '"')) {
          s += QLatin1Char('"');
          advance(2);
          continue;
        }
        advance(1);
        break;
      }
      s += src_[i_];
      advance(1);
    }
    push(Tok::String, s, l, c);
    return true;
  }
  qsizetype digitsFrom(qsizetype j) const {
    while (j < n_ && src_[j].isDigit()) ++j;
    return j;
  }
  // A decimal number with its fraction and exponent.
  bool number(int l, int c) {
    if (!at(i_).isDigit() && !(is(i_, '.') && at(i_ + 1).isDigit())) return false;
    qsizetype j = digitsFrom(i_);
    bool whole = true;
    if (is(j, '.')) {
      whole = false;
      j = digitsFrom(j + 1);
    }
    if (is(j, 'e') || is(j, 'E')) {
      qsizetype k = j + 1;
      if (is(k, '+') || is(k, '-')) ++k;
      if (at(k).isDigit()) {
        whole = false;
        j = digitsFrom(k);
      }
    }
    push(Tok::Number, {}, l, c, src_.mid(i_, j - i_).toDouble(), whole);
    advance(j - i_);
    return true;
  }
  // "&H" and "&O" numbers, with an optional closing "&".
  bool radixNumber(int l, int c) {
    if (!is(i_, '&') || !(is(i_ + 1, 'H') || is(i_ + 1, 'h') || is(i_ + 1, 'O') || is(i_ + 1, 'o'))) return false;
    const bool hex = at(i_ + 1).toUpper() == QLatin1Char('H');
    qsizetype j = i_ + 2;
    while (j < n_ && (hex ? isxdigit(src_[j].toLatin1()) : (src_[j] >= QLatin1Char('0') && src_[j] <= QLatin1Char('7')))) ++j;
    if (j == i_ + 2) throw ScriptError(kSyntaxError, QStringLiteral("Syntax error"), l, c);
    const QString digits = src_.mid(i_ + 2, j - i_ - 2);
    if (is(j, '&')) ++j;
    bool ok = false;
    const qulonglong v = digits.toULongLong(&ok, hex ? 16 : 8);
    if (!ok || v > 0xFFFFFFFFull) throw ScriptError(rt::kOverflow, rt::standardDescription(rt::kOverflow), l, c);
    // Four hexadecimal digits at most read as a 16-bit number, more as 32-bit.
    const double value = (hex && digits.size() <= 4 && v > 0x7FFF) ? static_cast<double>(static_cast<qint16>(v))
                                                                  : static_cast<double>(static_cast<qint32>(static_cast<quint32>(v)));
    push(Tok::Number, {}, l, c, value, true);
    advance(j - i_);
    return true;
  }
  // A name or a keyword; "Rem" starts a comment.
  bool word(int l, int c) {
    if (!isIdentStart(at(i_))) return false;
    qsizetype j = i_;
    while (j < n_ && isIdentPart(src_[j])) ++j;
    const QString w = src_.mid(i_, j - i_);
    if (w.compare(QLatin1String("Rem"), Qt::CaseInsensitive) == 0) {
      skipToLineEnd();
      return true;
    }
    push(Tok::Ident, w, l, c);
    advance(j - i_);
    return true;
  }
  bool op(int l, int c) {
    static const char* const twoChar[] = {"<=", ">=", "<>"};
    for (const char* o : twoChar) {
      if (is(i_, o[0]) && is(i_ + 1, o[1])) {
        push(Tok::Op, QString::fromLatin1(o), l, c);
        advance(2);
        return true;
      }
    }
    if (!QStringLiteral("=<>+-*/\\^&(),.").contains(at(i_))) return false;
    push(Tok::Op, QString(at(i_)), l, c);
    advance(1);
    return true;
  }

  const QString& src_;
  const qsizetype n_;
  qsizetype i_ = 0;
  int line_ = 1, col_ = 1;
  std::vector<Token> out_;
};

std::vector<Token> lex(const QString& src) { return Lexer(src).tokens(); }

// ------------------------------------------------------------------ AST --

struct Expr;
using ExprP = std::unique_ptr<Expr>;
struct Expr {
  enum class Kind { Literal, Name, Call, Member, Unary, Binary } kind = Kind::Literal;
  Value literal;
  QString name;  // a name, a called function, a member, an operator (lower case)
  ExprP left, right;  // a member's object; an operator's operands
  std::vector<ExprP> args;
  bool parens = false;  // a call or member written with parentheses
  int depth = 1;  // the levels of this tree, its own included
  int line = 0, column = 0;
};

struct Stmt;
using StmtP = std::unique_ptr<Stmt>;
using Block = std::vector<StmtP>;
struct Stmt {
  enum class Kind { Assign, Call, If, Select, Do, For, ForEach, Exit, Dim, ReDim, Erase, OnErrorResume, OnErrorGoto0 } kind = Kind::Call;
  ExprP target;  // an assignment's name or member
  ExprP expr;    // the value, the called expression, a loop's condition, a For's start
  ExprP limit, step;
  QString var;   // a For's variable (lower case); Exit's kind
  std::vector<std::pair<ExprP, Block>> branches;  // If: conditions and blocks (a null condition is Else)
  std::vector<std::pair<std::vector<ExprP>, Block>> cases;  // Select: each Case's values (none: Case Else)
  Block body;
  bool until = false, testAtEnd = false;
  struct Declared {
    QString name;  // lower case
    bool array = false;  // declared with parentheses
    std::vector<ExprP> bounds;  // each dimension's upper bound (none: a dynamic array)
  };
  std::vector<Declared> declared;  // Dim, ReDim, Erase
  bool preserve = false;  // ReDim Preserve
  int line = 0, column = 0;
};

struct Function {
  QString name;  // as written
  QString lowerName;  // the result's variable inside the function
  QStringList params;  // lower case
  bool isSub = false;
  // A function that stands for its caller (the host's forwarding wrappers):
  // an error inside it is placed at its call.
  bool placedAtCall = false;
  Block body;
};

}  // namespace

struct Program {
  std::vector<std::shared_ptr<Function>> functions;
  Block statements;
};

namespace {

// --------------------------------------------------------------- parser --

[[noreturn]] void tooDeep(int line, int column) {
  throw ScriptError(kOutOfStackSpace, QStringLiteral("Out of stack space: the script nests deeper than %1 levels").arg(kMaxNesting), line, column);
}

class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

  Program program() {
    Program p;
    for (;;) {
      skipNewLines();
      if (at(Tok::End)) break;
      if (isWord("Function") || isWord("Sub")) {
        p.functions.push_back(function());
        continue;
      }
      if ((isWord("Private") || isWord("Public")) && (isWordAt(1, "Function") || isWordAt(1, "Sub"))) {
        next();
        p.functions.push_back(function());
        continue;
      }
      p.statements.push_back(statement());
      endOfStatement();
    }
    return p;
  }

  ExprP expressionOnly() {
    skipNewLines();
    ExprP e = expression();
    skipNewLines();
    if (!at(Tok::End)) fail(kExpectedEndOfStatement, "Expected end of statement");
    return e;
  }

 private:
  const Token& cur() const { return t_[pos_]; }
  const Token& peek(size_t k) const { return t_[std::min(pos_ + k, t_.size() - 1)]; }
  bool at(Tok k) const { return cur().kind == k; }
  bool isOp(const char* op) const { return cur().kind == Tok::Op && cur().text == QLatin1String(op); }
  bool isWord(const char* w) const {
    return cur().kind == Tok::Ident && cur().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  }
  bool isWordAt(size_t k, const char* w) const {
    return peek(k).kind == Tok::Ident && peek(k).text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  }
  Token next() { return t_[pos_ < t_.size() - 1 ? pos_++ : pos_]; }
  [[noreturn]] void fail(int number, const char* text) const {
    throw ScriptError(number, QString::fromLatin1(text), cur().line, cur().column);
  }
  void expectWord(const char* w) {
    if (!isWord(w)) fail(kSyntaxError, "Syntax error");
    next();
  }
  void expectOp(const char* op, int number, const char* text) {
    if (!isOp(op)) fail(number, text);
    next();
  }
  QString identifier() {
    if (!at(Tok::Ident) || reserved(cur().text)) fail(kExpectedIdentifier, "Expected identifier");
    return next().text;
  }
  static bool reserved(const QString& w) {
    static const char* const words[] = {"and", "or", "not", "xor", "eqv", "imp", "mod", "if", "then", "else",
                                        "elseif", "end", "function", "sub", "dim", "do", "loop", "while", "wend",
                                        "until", "for", "to", "step", "next", "exit", "call", "set", "on", "new",
                                        "select", "case", "redim", "preserve", "each", "in", "erase"};
    for (const char* r : words)
      if (w.compare(QLatin1String(r), Qt::CaseInsensitive) == 0) return true;
    return false;
  }
  void skipNewLines() {
    while (at(Tok::NewLine)) next();
  }
  void endOfStatement() {
    if (!at(Tok::NewLine) && !at(Tok::End)) fail(kExpectedEndOfStatement, "Expected end of statement");
    skipNewLines();
  }

  std::shared_ptr<Function> function() {
    auto f = std::make_shared<Function>();
    f->isSub = isWord("Sub");
    next();
    f->name = identifier();
    f->lowerName = f->name.toLower();
    if (isOp("(")) {
      next();
      if (!isOp(")")) {
        for (;;) {
          if (isWord("ByVal") || isWord("ByRef")) next();
          f->params << identifier().toLower();
          if (!isOp(",")) break;
          next();
        }
      }
      expectOp(")", kExpectedCloseParen, "Expected ')'");
    }
    endOfStatement();
    f->body = block({f->isSub ? "end sub" : "end function"});
    expectWord("End");
    expectWord(f->isSub ? "Sub" : "Function");
    if (!at(Tok::End)) endOfStatement();
    return f;
  }

  // Statements up to one of the ending words ("end if", "else", "loop", ...), which stay unread.
  Block block(std::initializer_list<const char*> endings) {
    const Nest nest(*this);
    Block b;
    for (;;) {
      skipNewLines();
      if (at(Tok::End)) fail(kExpectedStatement, "Expected statement");
      for (const char* e : endings) {
        const QString ending = QString::fromLatin1(e);
        const QStringList words = ending.split(QLatin1Char(' '));
        bool match = true;
        for (int k = 0; k < words.size(); ++k)
          if (!isWordAt(static_cast<size_t>(k), words[k].toLatin1().constData())) match = false;
        if (match) return b;
      }
      if (isWord("End") && (isWordAt(1, "Function") || isWordAt(1, "Sub") || isWordAt(1, "If") || isWordAt(1, "Select")))
        fail(kExpectedStatement, "Expected statement");
      b.push_back(statement());
      if (!at(Tok::End)) endOfStatement();
    }
  }

  StmtP make(Stmt::Kind k) {
    auto s = std::make_unique<Stmt>();
    s->kind = k;
    s->line = cur().line;
    s->column = cur().column;
    return s;
  }

  StmtP statement() {
    if (isWord("Dim") || isWord("ReDim") || isWord("Erase")) return declaration();
    if (isWord("If")) return ifStatement();
    if (isWord("Select")) return selectStatement();
    if (isWord("Do")) return doStatement();
    if (isWord("While")) {
      StmtP s = make(Stmt::Kind::Do);
      next();
      s->expr = expression();
      endOfStatement();
      s->body = block({"wend"});
      next();
      return s;
    }
    if (isWord("For")) return forStatement();
    if (isWord("Exit")) {
      StmtP s = make(Stmt::Kind::Exit);
      next();
      if (!(isWord("Function") || isWord("Sub") || isWord("Do") || isWord("For"))) fail(kSyntaxError, "Syntax error");
      s->var = next().text.toLower();
      return s;
    }
    if (isWord("On")) {
      next();
      expectWord("Error");
      if (isWord("Resume")) {
        StmtP s = make(Stmt::Kind::OnErrorResume);
        next();
        expectWord("Next");
        return s;
      }
      StmtP s = make(Stmt::Kind::OnErrorGoto0);
      expectWord("GoTo");
      if (!at(Tok::Number) || cur().number != 0) fail(kSyntaxError, "Syntax error");
      next();
      return s;
    }
    if (isWord("Call")) {
      StmtP s = make(Stmt::Kind::Call);
      next();
      s->expr = postfix();
      return s;
    }
    const bool isSet = isWord("Set");
    if (isSet) next();
    if (!at(Tok::Ident) || reserved(cur().text)) fail(kExpectedStatement, "Expected statement");
    StmtP s = make(Stmt::Kind::Assign);
    ExprP target = postfix();
    if (isOp("=")) {
      next();
      s->target = std::move(target);
      s->expr = expression();
      return s;
    }
    if (isSet) fail(kExpectedEquals, "Expected '='");
    s->kind = Stmt::Kind::Call;
    // A call without parentheses: "name arg, arg".
    if (!at(Tok::NewLine) && !at(Tok::End) && !isWord("Else") &&
        (target->kind == Expr::Kind::Name || (target->kind == Expr::Kind::Member && !target->parens))) {
      if (target->kind == Expr::Kind::Name) target->kind = Expr::Kind::Call;
      for (;;) {
        target->args.push_back(expression());
        if (!isOp(",")) break;
        next();
      }
    }
    s->expr = std::move(target);
    return s;
  }

  // "Dim a, b(3), c(2, 4), d()", "ReDim [Preserve] d(n)", "Erase a, d".
  StmtP declaration() {
    const Stmt::Kind kind = isWord("Dim") ? Stmt::Kind::Dim : (isWord("ReDim") ? Stmt::Kind::ReDim : Stmt::Kind::Erase);
    StmtP s = make(kind);
    next();
    if (kind == Stmt::Kind::ReDim && isWord("Preserve")) {
      s->preserve = true;
      next();
    }
    for (;;) {
      Stmt::Declared d;
      d.name = identifier().toLower();
      if (kind != Stmt::Kind::Erase && isOp("(")) {
        d.array = true;
        d.bounds = arguments();
        if (kind == Stmt::Kind::ReDim && d.bounds.empty()) fail(kSyntaxError, "Syntax error");
      } else if (kind == Stmt::Kind::ReDim) {
        fail(kExpectedOpenParen, "Expected '('");
      }
      s->declared.push_back(std::move(d));
      if (!isOp(",")) break;
      next();
    }
    return s;
  }

  // "Select Case x", then "Case a, b" blocks and an optional "Case Else", "End Select".
  StmtP selectStatement() {
    StmtP s = make(Stmt::Kind::Select);
    next();
    expectWord("Case");
    s->expr = expression();
    endOfStatement();
    bool sawElse = false;
    while (isWord("Case")) {
      if (sawElse) fail(kExpectedEnd, "Expected 'End'");
      next();
      std::vector<ExprP> values;
      if (isWord("Else")) {
        next();
        sawElse = true;
      } else {
        for (;;) {
          values.push_back(expression());
          if (!isOp(",")) break;
          next();
        }
      }
      Block b = block({"case", "end select"});
      s->cases.emplace_back(std::move(values), std::move(b));
    }
    if (!isWord("End")) fail(kExpectedCase, "Expected 'Case'");
    next();
    expectWord("Select");
    return s;
  }

  StmtP ifStatement() {
    const Nest nest(*this);
    StmtP s = make(Stmt::Kind::If);
    next();
    ExprP cond = expression();
    expectWord("Then");
    if (!at(Tok::NewLine)) {
      // The single-line form: "If c Then statement [Else statement]".
      Block then;
      then.push_back(statement());
      s->branches.emplace_back(std::move(cond), std::move(then));
      if (isWord("Else")) {
        next();
        Block otherwise;
        otherwise.push_back(statement());
        s->branches.emplace_back(nullptr, std::move(otherwise));
      }
      return s;
    }
    Block then = block({"elseif", "else", "end if"});
    s->branches.emplace_back(std::move(cond), std::move(then));
    for (;;) {
      if (isWord("ElseIf")) {
        next();
        ExprP c = expression();
        expectWord("Then");
        Block b = block({"elseif", "else", "end if"});
        s->branches.emplace_back(std::move(c), std::move(b));
        continue;
      }
      if (isWord("Else")) {
        next();
        Block b = block({"end if"});
        s->branches.emplace_back(nullptr, std::move(b));
      }
      break;
    }
    expectWord("End");
    expectWord("If");
    return s;
  }

  StmtP doStatement() {
    StmtP s = make(Stmt::Kind::Do);
    next();
    if (isWord("While") || isWord("Until")) {
      s->until = isWord("Until");
      next();
      s->expr = expression();
    }
    endOfStatement();
    s->body = block({"loop"});
    next();
    if (isWord("While") || isWord("Until")) {
      if (s->expr) fail(kSyntaxError, "Syntax error");
      s->until = isWord("Until");
      s->testAtEnd = true;
      next();
      s->expr = expression();
    }
    return s;
  }

  StmtP forStatement() {
    StmtP s = make(Stmt::Kind::For);
    next();
    if (isWord("Each")) {
      next();
      s->kind = Stmt::Kind::ForEach;
      s->var = identifier().toLower();
      expectWord("In");
      s->expr = expression();
      endOfStatement();
      s->body = block({"next"});
      next();
      if (at(Tok::Ident) && cur().text.toLower() == s->var) next();
      return s;
    }
    s->var = identifier().toLower();
    expectOp("=", kExpectedEquals, "Expected '='");
    s->expr = expression();
    expectWord("To");
    s->limit = expression();
    if (isWord("Step")) {
      next();
      s->step = expression();
    }
    endOfStatement();
    s->body = block({"next"});
    next();
    if (at(Tok::Ident) && cur().text.toLower() == s->var) next();
    return s;
  }

  // -------------------------------------------------------- expressions --

  ExprP node(Expr::Kind k, const Token& at) {
    auto e = std::make_unique<Expr>();
    e->kind = k;
    e->line = at.line;
    e->column = at.column;
    return e;
  }
  ExprP binary(const QString& op, ExprP l, ExprP r, const Token& at) {
    ExprP e = node(Expr::Kind::Binary, at);
    e->name = op;
    e->left = std::move(l);
    e->right = std::move(r);
    deepen(*e, at);
    return e;
  }

  ExprP expression() {
    const Nest nest(*this);
    return level(0);
  }

  // The binary levels, lowest first; "not" stands between "and" and the comparisons.
  ExprP level(int k) {
    static const std::vector<std::vector<const char*>> levels = {
        {"imp"}, {"eqv"}, {"xor"}, {"or"}, {"and"}, {}, {"=", "<>", "<", ">", "<=", ">=", "is"},
        {"&"},   {"+", "-"}, {"mod"}, {"\\"}, {"*", "/"}};
    if (k == 5) {
      if (isWord("Not")) {
        const Nest nest(*this);
        const Token t = next();
        ExprP e = node(Expr::Kind::Unary, t);
        e->name = QStringLiteral("not");
        e->left = level(5);
        deepen(*e, t);
        return e;
      }
      return level(6);
    }
    if (k >= static_cast<int>(levels.size())) return unary();
    ExprP left = level(k + 1);
    for (;;) {
      const char* found = nullptr;
      for (const char* op : levels[static_cast<size_t>(k)]) {
        const bool word = QChar::fromLatin1(op[0]).isLetter();
        if ((word && isWord(op)) || (!word && isOp(op))) found = op;
      }
      if (!found) return left;
      const Token t = next();
      ExprP right = level(k + 1);
      left = binary(QString::fromLatin1(found), std::move(left), std::move(right), t);
    }
  }

  ExprP unary() {
    if (isOp("-") || isOp("+")) {
      const Nest nest(*this);
      const Token t = next();
      ExprP e = node(Expr::Kind::Unary, t);
      e->name = t.text;
      e->left = unary();
      deepen(*e, t);
      return e;
    }
    ExprP base = postfix();
    if (isOp("^")) {
      const Nest nest(*this);
      const Token t = next();
      ExprP right = unary();  // "-2 ^ 2" is -(2 ^ 2); "2 ^ -1" takes the sign
      return binary(QStringLiteral("^"), std::move(base), std::move(right), t);
    }
    return base;
  }

  std::vector<ExprP> arguments() {
    std::vector<ExprP> args;
    next();  // "("
    if (!isOp(")")) {
      for (;;) {
        args.push_back(expression());
        if (!isOp(",")) break;
        next();
      }
    }
    expectOp(")", kExpectedCloseParen, "Expected ')'");
    return args;
  }

  ExprP postfix() {
    const Token t = cur();
    ExprP e;
    if (at(Tok::Number)) {
      next();
      e = node(Expr::Kind::Literal, t);
      if (t.whole && t.number >= std::numeric_limits<qint32>::min() && t.number <= std::numeric_limits<qint32>::max())
        e->literal = Value(static_cast<qint32>(t.number));
      else
        e->literal = Value(t.number);
      return e;
    }
    if (at(Tok::String)) {
      next();
      e = node(Expr::Kind::Literal, t);
      e->literal = Value(t.text);
      return e;
    }
    if (isOp("(")) {
      next();
      e = expression();
      expectOp(")", kExpectedCloseParen, "Expected ')'");
      return e;
    }
    if (isWord("New")) throw ScriptError(kCannotCreateObject, QStringLiteral("ActiveX component can't create object"), t.line, t.column);
    if (!at(Tok::Ident) || reserved(cur().text)) fail(kSyntaxError, "Syntax error");
    next();
    e = node(Expr::Kind::Name, t);
    e->name = t.text.toLower();
    if (isOp("(")) {
      e->kind = Expr::Kind::Call;
      e->parens = true;
      e->args = arguments();
      deepen(*e, t);
    }
    while (isOp(".")) {
      const Token dot = next();
      if (!at(Tok::Ident)) fail(kExpectedIdentifier, "Expected identifier");
      ExprP m = node(Expr::Kind::Member, dot);
      m->name = next().text;
      m->left = std::move(e);
      if (isOp("(")) {
        m->parens = true;
        m->args = arguments();
      }
      deepen(*m, dot);
      e = std::move(m);
    }
    return e;
  }

  // One level of the parser's recursion, refused past the limit.
  struct Nest {
    Parser& p;
    explicit Nest(Parser& parser) : p(parser) {
      if (++p.nest_ > kMaxNesting) {
        --p.nest_;
        tooDeep(p.cur().line, p.cur().column);
      }
    }
    ~Nest() { --p.nest_; }
    Q_DISABLE_COPY(Nest)
  };
  // A node over its operands is one level deeper than the deepest of them.
  void deepen(Expr& e, const Token& at) const {
    int d = 0;
    if (e.left) d = std::max(d, e.left->depth);
    if (e.right) d = std::max(d, e.right->depth);
    for (const ExprP& a : e.args) d = std::max(d, a->depth);
    e.depth = d + 1;
    if (e.depth > kMaxNesting) tooDeep(at.line, at.column);
  }

  std::vector<Token> t_;
  size_t pos_ = 0;
  int nest_ = 0;
};

// ---------------------------------------------------------- interpreter --

enum class Flow { Normal, ExitFunction, ExitDo, ExitFor };

constexpr int kNotACollection = 451;

constexpr int kMaxDepth = 200;
// The interpreter's own recursion over statements and expressions, calls
// included: each tree is at most kMaxNesting deep, but calls stack them.
constexpr int kMaxRunNesting = 4096;

// What the work units weigh, measured on the evaluator: a statement, loop
// turn or call; a node of an expression; an element of an array made or
// copied, and one holding a text. A character is one unit.
constexpr qint64 kStepWork = 200;
constexpr qint64 kNodeWork = 40;
constexpr qint64 kElementWork = 10;
constexpr qint64 kTextElementWork = 40;
// A character of a text taken for a number: reading a number's text costs
// far more than copying it.
constexpr qint64 kConvertedCharacterWork = 20;

// The memory a text or a value takes, as the accounting counts it.
qint64 textBytes(const QString& s) { return s.isEmpty() ? 0 : 32 + 2 * static_cast<qint64>(s.size()); }
qint64 textLength(const Value& v) {
  const QString* s = v.textIf();
  return s ? s->size() : 0;
}
// A value and what it holds directly: its text, or its elements and their texts.
qint64 shallowBytes(const Value& v) {
  if (const QString* s = v.textIf()) return textBytes(*s);
  const ArrayData* a = v.arrayIf();
  if (!a) return 0;
  qint64 n = static_cast<qint64>(sizeof(ArrayData)) + static_cast<qint64>(a->items.size() * sizeof(Value));
  for (const Value& item : a->items)
    if (const QString* s = item.textIf()) n += textBytes(*s);
  return n;
}
qint64 elementsOf(const Value& v) {
  const ArrayData* a = v.arrayIf();
  return a ? static_cast<qint64>(a->items.size()) : 0;
}

// The lowest address of this thread's stack, or null where it is not known;
// it does not change while the thread lives.
const char* stackLowEnd() {
  thread_local const char* low = [] {
    const char* found = nullptr;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* address = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &address, &size) == 0) found = static_cast<const char*>(address);
      pthread_attr_destroy(&attr);
    }
    return found;
  }();
  return low;
}
// What must stay free below the deepest frame, for the calls the evaluator
// makes outside its own recursion (the host's objects, Qt, the C library).
constexpr qint64 kStackReserve = 256 * 1024;

[[noreturn]] void outOfStringSpace() { throw rt::Error(kOutOfStringSpace, QStringLiteral("Out of string space")); }
QString joined(const QString& a, const QString& b) {
  if (a.size() + b.size() > kMaxText) outOfStringSpace();
  return a + b;
}

// A search for one text in others whose cost grows with the lengths of the
// two and never with their product, however they repeat: a single character
// is looked for directly, a longer text by the table of its prefixes that
// are also its suffixes (at most two comparisons a character searched).
class Finder {
 public:
  explicit Finder(const QString& sought) : sought_(sought) {
    const qsizetype m = sought_.size();
    if (m < 2) return;
    border_.assign(static_cast<size_t>(m), 0);
    qsizetype k = 0;
    for (qsizetype i = 1; i < m; ++i) {
      while (k > 0 && sought_[i] != sought_[k]) k = border_[static_cast<size_t>(k - 1)];
      if (sought_[i] == sought_[k]) ++k;
      border_[static_cast<size_t>(i)] = k;
    }
  }
  // The first place of the sought text in `text` from `from`, or -1.
  qsizetype in(const QString& text, qsizetype from) const {
    const qsizetype m = sought_.size(), n = text.size();
    if (from < 0 || from > n) return -1;
    if (m == 0) return from;
    if (m == 1) return text.indexOf(sought_.front(), from);
    const QChar* t = text.constData();
    const QChar* p = sought_.constData();
    qsizetype k = 0;
    for (qsizetype i = from; i < n; ++i) {
      while (k > 0 && t[i] != p[k]) k = border_[static_cast<size_t>(k - 1)];
      if (t[i] == p[k] && ++k == m) return i - m + 1;
    }
    return -1;
  }
  qsizetype size() const { return sought_.size(); }

 private:
  const QString sought_;
  std::vector<qsizetype> border_;
};

// Replace's result, its length known before it is made; the matches do not
// overlap, each search starting after the last match.
QString replaced(const QString& text, const QString& find, const QString& with) {
  const Finder finder(find);
  qsizetype count = find.size() == 1 ? text.count(find.front()) : 0;
  if (find.size() > 1)
    for (qsizetype at = finder.in(text, 0); at >= 0; at = finder.in(text, at + find.size())) ++count;
  if (count == 0) return text;
  const qsizetype length = text.size() + count * (with.size() - find.size());
  if (length > kMaxText) outOfStringSpace();
  // One character sought: Qt's own replacement goes as fast and as linearly.
  if (find.size() == 1) return QString(text).replace(find.front(), with);
  QString out;
  out.reserve(length);
  qsizetype from = 0;
  for (qsizetype at = finder.in(text, 0); at >= 0; at = finder.in(text, from)) {
    out += QStringView(text).mid(from, at - from);
    out += with;
    from = at + find.size();
  }
  out += QStringView(text).mid(from);
  return out;
}

bool isWholeType(const Value& v) {
  return v.type() == Value::Type::Long || v.type() == Value::Type::Boolean || v.type() == Value::Type::Empty;
}

Value number(double d) { return Value(d); }
Value wholeOrDouble(qint64 n) {
  if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max()) return Value(static_cast<qint32>(n));
  return Value(static_cast<double>(n));
}
// A number stays whole where both operands are whole and the result fits.
Value arithmetic(const QString& op, const Value& a, const Value& b) {
  if (a.isNull() || b.isNull()) return Value::null();
  if (op == QLatin1String("+") && a.isString() && b.isString()) return Value(joined(a.toString(), b.toString()));
  const bool whole = isWholeType(a) && isWholeType(b);
  const double x = a.toDouble(), y = b.toDouble();
  if (op == QLatin1String("+")) return whole ? wholeOrDouble(static_cast<qint64>(x) + static_cast<qint64>(y)) : number(x + y);
  if (op == QLatin1String("-")) return whole ? wholeOrDouble(static_cast<qint64>(x) - static_cast<qint64>(y)) : number(x - y);
  if (op == QLatin1String("*")) {
    if (whole) {
      const double p = x * y;
      if (std::fabs(p) < 9e15) return wholeOrDouble(static_cast<qint64>(p));
    }
    return number(x * y);
  }
  if (op == QLatin1String("/")) {
    if (y == 0) throw rt::Error(rt::kDivisionByZero);
    return number(x / y);
  }
  if (op == QLatin1String("^")) return number(std::pow(x, y));
  const qint32 i = a.toLong(), j = b.toLong();
  if (j == 0) throw rt::Error(rt::kDivisionByZero);
  if (op == QLatin1String("\\")) return wholeOrDouble(static_cast<qint64>(i) / j);
  return wholeOrDouble(static_cast<qint64>(i) % j);  // mod
}

// Numbers compare as numbers; a text against a number compares as a number
// when it reads as one, else the number is the smaller; texts by their codes.
int compare(const Value& a, const Value& b) {
  const bool aText = a.isString(), bText = b.isString();
  if (aText && bText) {
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (aText != bText) {
    const Value& text = aText ? a : b;
    if (!text.isNumeric() || text.toString().trimmed().isEmpty()) {
      if (a.isEmpty() || b.isEmpty()) {
        const int c = QString::compare(a.isEmpty() ? QString() : a.toString(), b.isEmpty() ? QString() : b.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
      }
      return aText ? 1 : -1;
    }
  }
  const double x = a.toDouble(), y = b.toDouble();
  return x < y ? -1 : (x > y ? 1 : 0);
}

Value logical(const QString& op, const Value& a, const Value& b) {
  if (a.isNull() || b.isNull()) {
    // False And Null is False, True Or Null is True; the rest is Null.
    const Value& other = a.isNull() ? b : a;
    if (!other.isNull()) {
      const bool o = other.toBool();
      if (op == QLatin1String("and") && !o) return Value(false);
      if (op == QLatin1String("or") && o) return Value(true);
    }
    return Value::null();
  }
  const bool booleans = a.type() == Value::Type::Boolean && b.type() == Value::Type::Boolean;
  const qint32 x = booleans ? (a.toBool() ? -1 : 0) : a.toLong();
  const qint32 y = booleans ? (b.toBool() ? -1 : 0) : b.toLong();
  qint32 r = 0;
  if (op == QLatin1String("and")) r = x & y;
  else if (op == QLatin1String("or")) r = x | y;
  else if (op == QLatin1String("xor")) r = x ^ y;
  else if (op == QLatin1String("eqv")) r = ~(x ^ y);
  else r = (~x) | y;  // imp
  if (booleans) return Value(r != 0);
  return Value(r);
}

void needArgs(const Values& args, int least, int most) {
  if (args.size() < least || args.size() > most) throw rt::Error(kWrongArguments, QStringLiteral("Wrong number of arguments or invalid property assignment"));
}

qint32 lengthArg(const Value& v) {
  const qint32 n = v.toLong();
  if (n < 0) throw rt::Error(rt::kInvalidArgument);
  return n;
}

// Scripts come from outside: an array of more elements than this is refused
// as the language refuses one that does not fit in memory.
constexpr qint64 kMaxArrayElements = 1'000'000;

std::shared_ptr<ArrayData> makeArray(const std::vector<int>& upper) {
  qint64 count = 1;
  for (int u : upper) {
    if (u < -1) throw rt::Error(rt::kSubscriptOutOfRange);
    count *= static_cast<qint64>(u) + 1;
    if (count > kMaxArrayElements) throw rt::Error(kOutOfMemory, QStringLiteral("Out of memory"));
  }
  auto a = std::make_shared<ArrayData>();
  a->upper = upper;
  a->items.resize(static_cast<size_t>(count));
  return a;
}

// The place of an element in `items`, the first index changing fastest.
size_t elementIndex(const ArrayData& a, const Values& index) {
  if (index.size() != static_cast<qsizetype>(a.upper.size()) || a.upper.empty()) throw rt::Error(rt::kSubscriptOutOfRange);
  size_t at = 0, stride = 1;
  for (size_t d = 0; d < a.upper.size(); ++d) {
    const qint32 i = index[static_cast<qsizetype>(d)].toLong();
    if (i < 0 || i > a.upper[d]) throw rt::Error(rt::kSubscriptOutOfRange);
    at += static_cast<size_t>(i) * stride;
    stride *= static_cast<size_t>(a.upper[d]) + 1;
  }
  return at;
}

Value arrayOf(const Values& items) {
  auto a = makeArray({static_cast<int>(items.size()) - 1});
  for (qsizetype k = 0; k < items.size(); ++k) a->items[static_cast<size_t>(k)] = items[k].copied();
  return Value(a);
}

// Array, UBound, LBound, IsArray, Split and Join; false for other names.
bool arrayBuiltin(const QString& name, const Values& a, Value& out) {
  auto is = [&](const char* n) { return name == QLatin1String(n); };
  if (is("array")) {
    out = arrayOf(a);
  } else if (is("isarray")) {
    needArgs(a, 1, 1);
    out = Value(a[0].isArray());
  } else if (is("ubound") || is("lbound")) {
    needArgs(a, 1, 2);
    const std::shared_ptr<ArrayData> array = a[0].toArray();
    const qint32 dimension = a.size() > 1 ? a[1].toLong() : 1;
    if (dimension < 1 || dimension > static_cast<qint32>(array->upper.size())) throw rt::Error(rt::kSubscriptOutOfRange);
    out = Value(is("lbound") ? 0 : array->upper[static_cast<size_t>(dimension - 1)]);
  } else if (is("split")) {
    needArgs(a, 1, 3);
    const QString text = a[0].isNull() ? QString() : a[0].toString();
    const QString delimiter = a.size() > 1 ? a[1].toString() : QStringLiteral(" ");
    const qint32 most = a.size() > 2 ? a[2].toLong() : -1;
    if (most < -1) throw rt::Error(rt::kInvalidArgument);
    Values parts;
    if (!text.isEmpty()) {
      if (delimiter.isEmpty()) {
        parts.push_back(Value(text));
      } else {
        const Finder finder(delimiter);
        qsizetype from = 0;
        for (;;) {
          if (parts.size() >= kMaxArrayElements) throw rt::Error(kOutOfMemory, QStringLiteral("Out of memory"));
          const qsizetype at = (most != -1 && parts.size() + 1 >= most) ? -1 : finder.in(text, from);
          if (at < 0) {
            parts.push_back(Value(text.mid(from)));
            break;
          }
          parts.push_back(Value(text.mid(from, at - from)));
          from = at + delimiter.size();
        }
      }
    }
    if (most == 0) parts.clear();
    out = arrayOf(parts);
  } else if (is("join")) {
    needArgs(a, 1, 2);
    const std::shared_ptr<ArrayData> array = a[0].toArray();
    if (array->upper.size() > 1) throw rt::Error(rt::kTypeMismatch);
    const QString delimiter = a.size() > 1 ? a[1].toString() : QStringLiteral(" ");
    QStringList texts;
    qsizetype length = 0;
    for (const Value& v : array->items) {
      texts << (v.isNull() ? QString() : v.toString());
      length += texts.back().size() + delimiter.size();
      if (length > kMaxText + delimiter.size()) outOfStringSpace();
    }
    out = Value(texts.join(delimiter));
  } else {
    return false;
  }
  return true;
}

// The conversions, tests and clock readings; false when `name` is none of them.
bool conversionBuiltin(const QString& name, const Values& a, Value& out) {
  auto is = [&](const char* n) { return name == QLatin1String(n); };
  if (is("cint")) { needArgs(a, 1, 1); out = Value(static_cast<qint32>(rt::cInt(a[0].toDouble()))); return true; }
  if (is("clng")) { needArgs(a, 1, 1); out = Value(rt::cLng(a[0].toDouble())); return true; }
  if (is("cdbl")) { needArgs(a, 1, 1); out = Value(a[0].toDouble()); return true; }
  if (is("csng")) { needArgs(a, 1, 1); out = Value(static_cast<double>(rt::cSng(a[0].toDouble()))); return true; }
  if (is("cbyte")) {
    needArgs(a, 1, 1);
    const double r = rt::roundHalfEven(a[0].toDouble());
    if (r < 0 || r > 255) throw rt::Error(rt::kOverflow);
    out = Value(static_cast<qint32>(r));
    return true;
  }
  if (is("cstr")) { needArgs(a, 1, 1); out = Value(a[0].toString()); return true; }
  if (is("cbool")) { needArgs(a, 1, 1); out = Value(a[0].toBool()); return true; }
  if (is("isnumeric")) { needArgs(a, 1, 1); out = Value(a[0].isNumeric() && !(a[0].isString() && a[0].toString().trimmed().isEmpty())); return true; }
  if (is("isempty")) { needArgs(a, 1, 1); out = Value(a[0].isEmpty()); return true; }
  if (is("isnull")) { needArgs(a, 1, 1); out = Value(a[0].isNull()); return true; }
  // The clock's readings, as the user's locale writes them.
  if (is("now")) { needArgs(a, 0, 0); out = Value(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)); return true; }
  if (is("date")) { needArgs(a, 0, 0); out = Value(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)); return true; }
  if (is("time")) { needArgs(a, 0, 0); out = Value(QLocale().toString(QTime::currentTime(), QLocale::LongFormat)); return true; }
  return false;
}

// `s` without its leading and (or) trailing spaces; other blanks stay.
QString withoutSpaces(const QString& s, bool leading, bool trailing) {
  qsizetype from = 0, to = s.size();
  while (leading && from < to && s[from] == QLatin1Char(' ')) ++from;
  while (trailing && to > from && s[to - 1] == QLatin1Char(' ')) --to;
  return (from == 0 && to == s.size()) ? s : s.mid(from, to - from);
}

// The arithmetic functions; false when `name` is none of them.
bool numberBuiltin(const QString& name, const Values& a, Value& out) {
  auto is = [&](const char* n) { return name == QLatin1String(n); };
  auto keepType = [&](double d) { return isWholeType(a[0]) ? wholeOrDouble(static_cast<qint64>(d)) : Value(d); };
  if (is("int")) { needArgs(a, 1, 1); out = keepType(std::floor(a[0].toDouble())); }
  else if (is("fix")) { needArgs(a, 1, 1); out = keepType(std::trunc(a[0].toDouble())); }
  else if (is("abs")) { needArgs(a, 1, 1); out = keepType(std::fabs(a[0].toDouble())); }
  else if (is("sgn")) { needArgs(a, 1, 1); const double d = a[0].toDouble(); out = Value(d > 0 ? 1 : (d < 0 ? -1 : 0)); }
  else if (is("round")) {
    needArgs(a, 1, 2);
    const qint32 places = a.size() > 1 ? a[1].toLong() : 0;
    if (places < 0) throw rt::Error(rt::kInvalidArgument);
    out = Value(rt::roundToDecimals(a[0].toDouble(), std::min(places, 30)));
  } else if (is("sqr")) {
    needArgs(a, 1, 1);
    const double d = a[0].toDouble();
    if (d < 0) throw rt::Error(rt::kInvalidArgument);
    out = Value(std::sqrt(d));
  } else if (is("formatnumber")) {
    needArgs(a, 1, 2);
    const qint32 places = a.size() > 1 ? a[1].toLong() : 2;
    if (places < 0 || places > 30) throw rt::Error(rt::kInvalidArgument);
    out = Value(QLocale().toString(rt::roundToDecimals(a[0].toDouble(), places), 'f', places));
  } else {
    return false;
  }
  return true;
}

// InStr([start,] text, sought): the place of the first match from 1, 0 for none.
Value inStr(const Values& a) {
  needArgs(a, 2, 3);
  qint32 start = 1;
  int k = 0;
  if (a.size() == 3) {
    start = a[0].toLong();
    if (start < 1) throw rt::Error(rt::kInvalidArgument);
    k = 1;
  }
  if (a[k].isNull() || a[k + 1].isNull()) return Value::null();
  const QString s = a[k].toString(), f = a[k + 1].toString();
  if (start > s.size() + 1) return Value(0);
  return Value(static_cast<qint32>(Finder(f).in(s, start - 1) + 1));
}

// The text functions; false when `name` is none of them.
bool textBuiltin(const QString& name, const Values& a, Value& out) {
  auto is = [&](const char* n) { return name == QLatin1String(n); };
  auto text = [&](int k) { return a[k].toString(); };
  if (is("len")) { needArgs(a, 1, 1); out = Value(static_cast<qint32>(text(0).size())); }
  else if (is("left")) { needArgs(a, 2, 2); out = Value(text(0).left(lengthArg(a[1]))); }
  else if (is("right")) { needArgs(a, 2, 2); out = Value(text(0).right(lengthArg(a[1]))); }
  else if (is("mid")) {
    needArgs(a, 2, 3);
    const qint32 start = a[1].toLong();
    if (start < 1) throw rt::Error(rt::kInvalidArgument);
    out = Value(a.size() > 2 ? text(0).mid(start - 1, lengthArg(a[2])) : text(0).mid(start - 1));
  } else if (is("instr")) {
    out = inStr(a);
  } else if (is("replace")) {
    needArgs(a, 3, 3);
    const QString f = text(1);
    out = Value(f.isEmpty() ? text(0) : replaced(text(0), f, text(2)));
  } else if (is("ucase")) { needArgs(a, 1, 1); out = Value(text(0).toUpper()); }
  else if (is("lcase")) { needArgs(a, 1, 1); out = Value(text(0).toLower()); }
  else if (is("trim")) { needArgs(a, 1, 1); out = Value(withoutSpaces(text(0), true, true)); }
  else if (is("ltrim")) { needArgs(a, 1, 1); out = Value(withoutSpaces(text(0), true, false)); }
  else if (is("rtrim")) { needArgs(a, 1, 1); out = Value(withoutSpaces(text(0), false, true)); }
  else if (is("space")) {
    needArgs(a, 1, 1);
    const qint32 n = lengthArg(a[0]);
    if (n > 65535) throw rt::Error(rt::kInvalidArgument);
    out = Value(QString(n, QLatin1Char(' ')));
  } else if (is("chr")) {
    needArgs(a, 1, 1);
    const qint32 c = a[0].toLong();
    if (c < 0 || c > 255) throw rt::Error(rt::kInvalidArgument);
    out = Value(rt::fromAnsi(QByteArray(1, static_cast<char>(c))));
  } else if (is("asc")) {
    needArgs(a, 1, 1);
    // Only the first character counts (two, for one written as a pair).
    const QByteArray b = rt::toAnsi(text(0).left(2));
    if (b.isEmpty()) throw rt::Error(rt::kInvalidArgument);
    out = Value(static_cast<qint32>(static_cast<quint8>(b[0])));
  } else if (is("hex") || is("oct")) {
    needArgs(a, 1, 1);
    const qint32 n = a[0].toLong();
    const quint32 bits = (n < 0 && n >= -32768) ? static_cast<quint32>(n) & 0xFFFFu : static_cast<quint32>(n);
    out = Value(QString::number(bits, is("hex") ? 16 : 8).toUpper());
  } else if (is("strcomp")) {
    needArgs(a, 2, 3);
    const bool textMode = a.size() > 2 && a[2].toLong() == 1;
    const int c = QString::compare(text(0), text(1), textMode ? Qt::CaseInsensitive : Qt::CaseSensitive);
    out = Value(c < 0 ? -1 : (c > 0 ? 1 : 0));
  } else {
    return false;
  }
  return true;
}

// Whether `name` is one of the language's own functions.
bool isBuiltin(const QString& name) {
  static const QSet<QString> names = [] {
    QSet<QString> all;
    for (const char* n : {"createobject", "getobject", "array", "isarray", "ubound", "lbound", "split", "join", "cint",
                          "clng", "cdbl", "csng", "cbyte", "cstr", "cbool", "isnumeric", "isempty", "isnull", "now",
                          "date", "time", "int", "fix", "abs", "sgn", "round", "sqr", "len", "left", "right", "mid",
                          "instr", "replace", "ucase", "lcase", "trim", "ltrim", "rtrim", "space", "chr", "asc",
                          "hex", "oct", "strcomp", "formatnumber"})
      all.insert(QString::fromLatin1(n));
    return all;
  }();
  return names.contains(name);
}

// The language's own functions; false when `name` is none of them.
bool builtin(const QString& name, const Values& a, Value& out) {
  if (name == QLatin1String("createobject") || name == QLatin1String("getobject"))
    throw rt::Error(kCannotCreateObject, QStringLiteral("ActiveX component can't create object"));
  if (arrayBuiltin(name, a, out) || conversionBuiltin(name, a, out)) return true;
  // The rest give Null for a Null argument, InStr's start excepted.
  static const char* const names[] = {"int", "fix", "abs", "sgn", "round", "sqr", "len", "left", "right", "mid",
                                      "instr", "replace", "ucase", "lcase", "trim", "ltrim", "rtrim", "space", "chr",
                                      "asc", "hex", "oct", "strcomp", "formatnumber"};
  bool known = false;
  for (const char* n : names) known = known || name == QLatin1String(n);
  if (!known) return false;
  if (!a.isEmpty() && a[0].isNull() && name != QLatin1String("instr")) {
    out = Value::null();
    return true;
  }
  return numberBuiltin(name, a, out) || textBuiltin(name, a, out);
}

bool constant(const QString& name, Value& out) {
  // Every constant starts with one of these: most names are none.
  const QChar first = name.isEmpty() ? QChar() : name.front();
  if (first != QLatin1Char('t') && first != QLatin1Char('f') && first != QLatin1Char('e') && first != QLatin1Char('n') &&
      first != QLatin1Char('v'))
    return false;
  if (name == QLatin1String("true")) out = Value(true);
  else if (name == QLatin1String("false")) out = Value(false);
  else if (name == QLatin1String("empty")) out = Value();
  else if (name == QLatin1String("null")) out = Value::null();
  else if (name == QLatin1String("nothing")) out = Value(std::shared_ptr<HostObject>());
  else if (name == QLatin1String("vbcrlf")) out = Value(rt::kCrLf);
  else if (name == QLatin1String("vbcr")) out = Value(QStringLiteral("\r"));
  else if (name == QLatin1String("vblf")) out = Value(QStringLiteral("\n"));
  else if (name == QLatin1String("vbtab")) out = Value(QStringLiteral("\t"));
  else return false;
  return true;
}

struct Module {
  QHash<QString, std::shared_ptr<Function>> functions;  // by lower-case name
  QHash<QString, Value> variables;
};

}  // namespace

struct Engine::State {
  Module global;
  QHash<QString, Module> modules;  // by lower-case name
  QHash<QString, std::shared_ptr<HostObject>> objects;
  // Code and expressions compiled, by their text; dropped whole when they
  // grow past kMaxCompiledText characters (the functions added keep theirs).
  QHash<QString, std::shared_ptr<const Program>> programs;
  QHash<QString, std::shared_ptr<const Expr>> expressions;
  qint64 compiledText = 0;
};

// The budget the runs draw on, and the accounting of live memory: the bytes
// made since the last count of what is live are added to that count, and
// only when the sum passes the limit is what lives counted again.
struct Engine::Budget {
  qint64 steps = 0;
  qint64 work = 0;
  qint64 reads = 0;  // of a device, by host objects
  qint64 made = 0;  // bytes of texts and arrays made since the last count
  qint64 live = 0;  // bytes live at the last count
  int runs = 0;     // runs in progress (one may start in another's host call)
  const char* stackBase = nullptr;  // the outermost run's frame
  // A new budget of steps, work and reads; what lives stays counted as it was.
  void clear() { steps = work = reads = 0; }
};

namespace {

// Err: the error a statement under "On Error Resume Next" raised last.
class ErrObject : public HostObject {
 public:
  Value invoke(const QString& member, const Values& args) override {
    const QString m = member.toLower();
    if (m == QLatin1String("clear")) {
      needArgs(args, 0, 0);
      number = 0;
      description.clear();
      return Value();
    }
    needArgs(args, 0, 0);
    if (m == QLatin1String("number")) return Value(number);
    if (m == QLatin1String("description")) return Value(description);
    throw rt::Error(rt::kObjectDoesNotSupport);
  }
  qint32 number = 0;
  QString description;
};

class Interpreter : public ConversionCharge {
 public:
  Interpreter(Engine::State& state, Engine::Budget& budget, const Limits& limits, Module* module)
      : objects_(state.objects),
        state_(state),
        global_(state.global),
        module_(module ? module : &state.global),
        budget_(budget),
        limits_(limits),
        outerCharge_(setConversionCharge(this)) {}
  ~Interpreter() override { setConversionCharge(outerCharge_); }
  Q_DISABLE_COPY(Interpreter)

  void convert(qint64 characters) override { spend(characters * kConvertedCharacterWork); }
  void work(qint64 units) override { spend(units); }
  void deviceRead() override {
    if (budget_.reads >= limits_.reads)
      throw BudgetExceeded(kReadLimitReached,
                           QStringLiteral("The script made %1 reads of the device, the most one evaluation may make, "
                                          "and was stopped")
                               .arg(limits_.reads),
                           line_, column_, Limit::Reads);
    ++budget_.reads;
  }
  void deviceSilent(const QString& what) override {
    throw BudgetExceeded(kReadLimitReached,
                         QStringLiteral("The device did not answer the read of %1, and the script was stopped").arg(what),
                         line_, column_, Limit::Line);
  }

  struct Frame {
    const Function* function = nullptr;
    QHash<QString, Value> locals;
    bool resumeNext = false;
    Frame* outer = nullptr;
  };

  Value call(const Function& f, const Values& args, int line, int column) {
    if (args.size() != f.params.size())
      throw ScriptError(kWrongArguments, QStringLiteral("Wrong number of arguments or invalid property assignment: '") + f.name + QLatin1Char('\''), line, column);
    if (depth_ >= kMaxDepth) throw BudgetExceeded(kOutOfStackSpace, QStringLiteral("Out of stack space"), line, column);
    const Nest nest(*this, line, column);
    step(line, column);
    Frame frame;
    frame.function = &f;
    for (int i = 0; i < f.params.size(); ++i) frame.locals.insert(f.params[i], args[i]);
    const QString& self = f.lowerName;
    if (!f.isSub) frame.locals.insert(self, Value());
    ++depth_;
    frame.outer = frame_;
    frame_ = &frame;
    // Back in the caller, the run stands at the call again: what the caller
    // does next (an operator on the result) is placed there.
    struct Restore {
      Interpreter& r;
      Frame* outer;
      int line, column;
      ~Restore() {
        r.frame_ = outer;
        --r.depth_;
        r.line_ = line, r.column_ = column;
      }
    } restore{*this, frame.outer, line, column};
    if (!f.placedAtCall || line <= 0) {
      exec(f.body);
      return f.isSub ? Value() : frame.locals.value(self);
    }
    try {
      exec(f.body);
    } catch (const BudgetExceeded& e) {
      throw BudgetExceeded(e.number(), e.description(), line, column, e.limit());
    } catch (const ScriptError& e) {
      throw ScriptError(e.number(), e.description(), line, column);
    }
    return f.isSub ? Value() : frame.locals.value(self);
  }

  void topLevel(const Block& b) {
    Frame frame;
    frame_ = &frame;
    exec(b);
    frame_ = nullptr;
  }

  Value evaluate(const Expr& e) { return eval(e); }

 private:
  void step(int line, int column) {
    line_ = line, column_ = column;
    if (++budget_.steps > limits_.steps)
      throw BudgetExceeded(kStepLimitReached, QStringLiteral("The script ran longer than its step limit and was stopped"), line, column,
                           Limit::Steps);
    spend(kStepWork);
  }

  // Work done; past the budget the run ends where it stands.
  void spend(qint64 units) {
    budget_.work += units;
    if (budget_.work > limits_.work)
      throw BudgetExceeded(kWorkLimitReached, QStringLiteral("The script did more work than its limit allows and was stopped"),
                           line_, column_, Limit::Work);
  }
  // Memory made (a text, an array). Only when what lived at the last count
  // and what was made since pass the limit is the live memory counted again;
  // a new count waits until an eighth of the last one was made since, so
  // that counting costs no more than making.
  void made(qint64 bytes) {
    budget_.made += bytes;
    if (budget_.live + budget_.made <= limits_.memory) return;
    if (budget_.made < budget_.live / 8 && budget_.live <= limits_.memory) return;
    budget_.live = liveBytes();
    budget_.made = 0;
    if (budget_.live > limits_.memory)
      throw BudgetExceeded(kOutOfMemory, QStringLiteral("Out of memory: the script's texts and arrays take more than %1 MB")
                                             .arg(limits_.memory / (1024 * 1024)),
                           line_, column_, Limit::Memory);
  }
  // The result of a function or an operator: what making it cost, and its memory.
  void madeValue(const Value& v) {
    if (const QString* t = v.textIf()) {
      if (t->isEmpty()) return;
      spend(t->size());
      made(textBytes(*t));
    } else if (const ArrayData* a = v.arrayIf()) {
      // An element holding a text cost its own allocation.
      qint64 texts = 0;
      for (const Value& item : a->items) texts += item.isString() ? 1 : 0;
      spend(static_cast<qint64>(a->items.size()) * kElementWork + texts * kTextElementWork);
      made(shallowBytes(v));
    }
  }
  // A copy of a value as an assignment makes it: an array's elements are copied.
  Value copyOf(const Value& v) {
    if (!v.isArray()) return v;
    Value c = v.copied();
    madeValue(c);
    return c;
  }

  // Every text and array the run can still reach: the modules' variables,
  // each frame's locals and the values evaluations hold; a text or an array
  // shared by many is counted once. Counting is work too.
  qint64 liveBytes() {
    QSet<const void*> seen;
    std::vector<const ArrayData*> pending;
    qint64 bytes = 0, visited = 0;
    auto add = [&](const Value& v) {
      ++visited;
      bytes += static_cast<qint64>(sizeof(Value));
      if (const QString* t = v.textIf()) {
        // Short texts are counted each time: only long ones are worth the look-up.
        if (t->size() < 64 || !seen.contains(t->constData())) {
          if (t->size() >= 64) seen.insert(t->constData());
          bytes += textBytes(*t);
        }
      } else if (const ArrayData* a = v.arrayIf()) {
        if (!seen.contains(a)) {
          seen.insert(a);
          pending.push_back(a);
        }
      }
    };
    auto addAll = [&](const QHash<QString, Value>& values) {
      for (auto it = values.cbegin(); it != values.cend(); ++it) {
        bytes += textBytes(it.key());
        add(it.value());
      }
    };
    addAll(state_.global.variables);
    for (const Module& m : state_.modules) addAll(m.variables);
    for (const Frame* f = frame_; f; f = f->outer) addAll(f->locals);
    for (const Value* v : held_) add(*v);
    for (const Values* list : heldLists_)
      for (const Value& v : *list) add(v);
    // Arrays within arrays, one after another: their nesting may be deep.
    while (!pending.empty()) {
      const ArrayData* a = pending.back();
      pending.pop_back();
      bytes += static_cast<qint64>(sizeof(ArrayData));
      for (const Value& item : a->items) add(item);
    }
    budget_.work += visited * kElementWork;
    return bytes;
  }

  // A value an evaluation holds while it evaluates more: counted as live.
  struct Held {
    Interpreter& r;
    Held(Interpreter& run, const Value& v) : r(run) { r.held_.push_back(&v); }
    ~Held() { r.held_.pop_back(); }
    Q_DISABLE_COPY(Held)
  };
  struct HeldList {
    Interpreter& r;
    HeldList(Interpreter& run, const Values& v) : r(run) { r.heldLists_.push_back(&v); }
    ~HeldList() { r.heldLists_.pop_back(); }
    Q_DISABLE_COPY(HeldList)
  };

  // One level of the interpreter's recursion, refused past the limit of
  // levels and past the limit of machine stack the run has taken: calls and
  // nesting together, whatever each frame weighs in this build.
  struct Nest {
    Interpreter& r;
    Nest(Interpreter& run, int line, int column) : r(run) {
      if (++r.nest_ > kMaxRunNesting || r.stackExhausted()) {
        --r.nest_;
        throw BudgetExceeded(kOutOfStackSpace, QStringLiteral("Out of stack space"), line, column,
                             r.nest_ < kMaxRunNesting && r.pastStackLimit() ? Limit::Stack : Limit::Fixed);
      }
    }
    ~Nest() { --r.nest_; }
    Q_DISABLE_COPY(Nest)
  };
  bool pastStackLimit() const {
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    return budget_.stackBase && budget_.stackBase - here > limits_.stack;
  }
  bool stackExhausted() const {
    if (pastStackLimit()) return true;
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    const char* low = stackLowEnd();
    return low && here - low < kStackReserve;
  }

  Flow exec(const Block& b) {
    // Refused where the run stands: the statement that entered the block.
    const Nest nest(*this, line_ ? line_ : (b.empty() ? 0 : b.front()->line), line_ ? column_ : (b.empty() ? 0 : b.front()->column));
    for (const StmtP& s : b) {
      Flow f = Flow::Normal;
      try {
        step(s->line, s->column);
        f = execOne(*s);
      } catch (const BudgetExceeded&) {
        // A limit ends the run whatever the script says of its errors.
        throw;
      } catch (const ScriptError& e) {
        if (e.number() == kStepLimitReached || e.number() == kOutOfStackSpace || !frame_ || !frame_->resumeNext) throw;
        err_->number = e.number(), err_->description = e.description();
      } catch (const std::bad_alloc&) {
        throw BudgetExceeded(kOutOfMemory, QStringLiteral("Out of memory"), s->line, s->column);
      } catch (const rt::Error& e) {
        if (!frame_ || !frame_->resumeNext) throw ScriptError(e.number(), e.description(), s->line, s->column);
        err_->number = e.number(), err_->description = e.description();
      }
      if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
  }

  Flow execOne(const Stmt& s) {
    switch (s.kind) {
      case Stmt::Kind::Dim:
        for (const Stmt::Declared& d : s.declared) declare(d);
        return Flow::Normal;
      case Stmt::Kind::ReDim:
        for (const Stmt::Declared& d : s.declared) redim(d, s.preserve);
        return Flow::Normal;
      case Stmt::Kind::Erase:
        for (const Stmt::Declared& d : s.declared) erase(d.name);
        return Flow::Normal;
      case Stmt::Kind::Select: return execSelect(s);
      case Stmt::Kind::ForEach: return execForEach(s);
      case Stmt::Kind::Assign: {
        const Value v = eval(*s.expr);
        const Held held(*this, v);
        assign(*s.target, v);
        return Flow::Normal;
      }
      case Stmt::Kind::Call: {
        const Expr& e = *s.expr;
        if (e.kind == Expr::Kind::Name) callByName(e.name, {}, e.line, e.column);
        else eval(e);
        return Flow::Normal;
      }
      case Stmt::Kind::If:
        for (const auto& [cond, block] : s.branches) {
          if (!cond || truth(eval(*cond))) return exec(block);
        }
        return Flow::Normal;
      case Stmt::Kind::Do: return execDo(s);
      case Stmt::Kind::For: return execFor(s);
      case Stmt::Kind::Exit:
        if (s.var == QLatin1String("do")) return Flow::ExitDo;
        if (s.var == QLatin1String("for")) return Flow::ExitFor;
        return Flow::ExitFunction;
      case Stmt::Kind::OnErrorResume:
        if (frame_) frame_->resumeNext = true;
        err_->number = 0, err_->description.clear();
        return Flow::Normal;
      case Stmt::Kind::OnErrorGoto0:
        if (frame_) frame_->resumeNext = false;
        err_->number = 0, err_->description.clear();
        return Flow::Normal;
    }
    return Flow::Normal;
  }

  void declare(const Stmt::Declared& d) {
    Value v;
    if (d.array) {
      const std::shared_ptr<ArrayData> a = makeArray(upperBounds(d.bounds));
      a->dynamic = d.bounds.empty();
      v = Value(a);
      madeValue(v);
    }
    if (frame_ && frame_->function) frame_->locals.insert(d.name, v);
    else if (d.array || !module_->variables.contains(d.name)) module_->variables.insert(d.name, v);
  }

  Flow execSelect(const Stmt& s) {
    const Value selector = eval(*s.expr);
    const Held held(*this, selector);
    for (const auto& [values, block] : s.cases) {
      bool match = values.empty();
      for (const ExprP& v : values) {
        const Value candidate = eval(*v);
        if (selector.isNull() || candidate.isNull()) continue;
        // Texts compared cost their characters, as the operators' do.
        if (selector.isString() || candidate.isString()) spend(textLength(selector) + textLength(candidate));
        if (compare(selector, candidate) == 0) {
          match = true;
          break;
        }
      }
      if (match) return exec(block);
    }
    return Flow::Normal;
  }

  Flow execForEach(const Stmt& s) {
    const Value collection = eval(*s.expr);
    const Held held(*this, collection);
    if (!collection.isArray()) throw rt::Error(kNotACollection, QStringLiteral("Object not a collection"));
    const std::shared_ptr<ArrayData> a = collection.toArray();
    for (size_t k = 0; k < a->items.size(); ++k) {
      setVariable(s.var, a->items[k]);
      const Flow f = exec(s.body);
      if (f == Flow::ExitFor) break;
      if (f != Flow::Normal) return f;
      step(s.line, s.column);
    }
    return Flow::Normal;
  }

  Flow execDo(const Stmt& s) {
    for (;;) {
      if (s.expr && !s.testAtEnd && truth(eval(*s.expr)) == s.until) break;
      const Flow f = exec(s.body);
      if (f == Flow::ExitDo) break;
      if (f != Flow::Normal) return f;
      step(s.line, s.column);
      if (s.expr && s.testAtEnd && truth(eval(*s.expr)) == s.until) break;
    }
    return Flow::Normal;
  }

  Flow execFor(const Stmt& s) {
    const double start = eval(*s.expr).toDouble();
    const double limit = eval(*s.limit).toDouble();
    const double by = s.step ? eval(*s.step).toDouble() : 1.0;
    Value counter = (std::floor(start) == start && std::floor(by) == by) ? wholeOrDouble(static_cast<qint64>(start)) : Value(start);
    setVariable(s.var, counter);
    for (;;) {
      const double v = variable(s.var).toDouble();
      if ((by >= 0 && v > limit) || (by < 0 && v < limit)) break;
      const Flow f = exec(s.body);
      if (f == Flow::ExitFor) break;
      if (f != Flow::Normal) return f;
      step(s.line, s.column);
      setVariable(s.var, arithmetic(QStringLiteral("+"), variable(s.var), by == std::floor(by) ? wholeOrDouble(static_cast<qint64>(by)) : Value(by)));
    }
    return Flow::Normal;
  }

  static bool truth(const Value& v) { return !v.isNull() && v.toBool(); }

  std::vector<int> upperBounds(const std::vector<ExprP>& bounds) {
    std::vector<int> upper;
    for (const ExprP& b : bounds) upper.push_back(eval(*b).toLong());
    return upper;
  }

  // A new size; Preserve keeps every element whose indexes still fit.
  void redim(const Stmt::Declared& d, bool preserve) {
    const std::shared_ptr<ArrayData> fresh = makeArray(upperBounds(d.bounds));
    fresh->dynamic = true;
    madeValue(Value(fresh));
    Value* v = nullptr;
    if (preserve && findVariable(d.name, &v) && v->isArray()) {
      const ArrayData& old = *v->toArray();
      if (old.upper.size() == fresh->upper.size()) {
        for (size_t k = 0; k < fresh->items.size(); ++k) {
          size_t rest = k, at = 0, stride = 1;
          bool inside = true;
          for (size_t dim = 0; dim < fresh->upper.size(); ++dim) {
            const size_t extent = static_cast<size_t>(fresh->upper[dim]) + 1;
            const size_t i = rest % extent;
            rest /= extent;
            if (static_cast<int>(i) > old.upper[dim]) inside = false;
            at += i * stride;
            stride *= static_cast<size_t>(old.upper[dim]) + 1;
          }
          if (inside) fresh->items[k] = old.items[at];
        }
      } else if (!old.items.empty()) {
        throw rt::Error(rt::kSubscriptOutOfRange);
      }
    }
    if (findVariable(d.name, &v)) {
      *v = Value(fresh);
      return;
    }
    if (frame_ && frame_->function) frame_->locals.insert(d.name, Value(fresh));
    else module_->variables.insert(d.name, Value(fresh));
  }

  // A fixed array's elements become empty; a dynamic one loses them.
  void erase(const QString& n) {
    Value* v = nullptr;
    if (!findVariable(n, &v) || !v->isArray()) throw rt::Error(rt::kTypeMismatch);
    const std::shared_ptr<ArrayData> a = v->toArray();
    if (a->dynamic) {
      a->upper.clear();
      a->items.clear();
      return;
    }
    for (Value& item : a->items) item = Value();
  }

  bool findVariable(const QString& n, Value** where) {
    auto look = [&](QHash<QString, Value>& values) {
      if (values.isEmpty()) return false;
      const auto it = values.find(n);
      if (it == values.end()) return false;
      *where = &it.value();
      return true;
    };
    if (frame_ && frame_->function && look(frame_->locals)) return true;
    if (look(module_->variables)) return true;
    return module_ != &global_ && look(global_.variables);
  }

  Value variable(const QString& n) {
    Value* v = nullptr;
    return findVariable(n, &v) ? *v : Value();
  }

  void setVariable(const QString& n, const Value& value) {
    Value* v = nullptr;
    if (findVariable(n, &v)) {
      *v = copyOf(value);
      return;
    }
    Value ignored;
    if (constant(n, ignored) || objects_.contains(n)) throw rt::Error(501, QStringLiteral("Illegal assignment: '") + n + QLatin1Char('\''));
    if (frame_ && frame_->function) frame_->locals.insert(n, copyOf(value));
    else module_->variables.insert(n, copyOf(value));
  }

  void assign(const Expr& target, const Value& value) {
    if (target.kind == Expr::Kind::Call && !target.args.empty()) {
      // An element: "a(i, j) = value".
      Value* v = nullptr;
      if (!findVariable(target.name, &v) || !v->isArray()) throw rt::Error(rt::kTypeMismatch);
      const std::shared_ptr<ArrayData> a = v->toArray();
      const size_t at = elementIndex(*a, argsOf(target));
      a->items[at] = copyOf(value);
      return;
    }
    if (target.kind == Expr::Kind::Name || target.kind == Expr::Kind::Call) {
      setVariable(target.name, value);
      return;
    }
    // A member: "object.member = value".
    const std::shared_ptr<HostObject> object = eval(*target.left).toObject();
    object->setProperty(target.name, value);
  }

  const Function* function(const QString& n) const {
    if (auto f = module_->functions.value(n)) return f.get();
    if (auto f = global_.functions.value(n)) return f.get();
    return nullptr;
  }

  Value callByName(const QString& n, const Values& args, int line, int column) {
    if (const Function* f = function(n)) return call(*f, args, line, column);
    Value out;
    if (runBuiltin(n, args, out)) return out;
    throw ScriptError(rt::kTypeMismatch, QStringLiteral("Type mismatch: '") + n + QLatin1Char('\''), line, column);
  }

  // A function of the language, with what it costs: a call, the texts it
  // scans, paid before it runs so that a call past the budget never starts,
  // and what it made.
  bool runBuiltin(const QString& n, const Values& args, Value& out) {
    if (!isBuiltin(n)) return false;
    spend(builtinWork(n, args));
    if (!builtin(n, args, out)) return false;
    madeValue(out);
    return true;
  }
  static qint64 builtinWork(const QString& n, const Values& args) {
    qint64 w = kStepWork;
    const bool scans = scansItsArguments(n);
    // A function that does not scan its text still reads its numbers, which
    // may come as texts.
    for (qsizetype k = scans ? 0 : 1; k < args.size(); ++k) w += textLength(args[k]);
    if (args.isEmpty()) return w;
    // A search goes over its texts twice at most (the sought one to learn
    // it); Replace goes over its text three times: to count, to find and to
    // build.
    if (n == QLatin1String("instr") || n == QLatin1String("split")) {
      for (const Value& a : args) w += textLength(a);
    } else if (n == QLatin1String("replace")) {
      w += 2 * textLength(args[0]) + 2 * (args.size() > 1 ? textLength(args[1]) : 0);
    } else if (n == QLatin1String("join")) {
      w += elementsOf(args[0]) * kElementWork;
    }
    return w;
  }
  // The functions whose cost does not grow with their first text's length
  // (or is that of their result, counted as made).
  static bool scansItsArguments(const QString& n) {
    static const char* const none[] = {"len", "left", "right", "mid", "ubound", "lbound", "isarray",
                                       "isempty", "isnull", "array", "cstr", "now", "date", "time"};
    for (const char* x : none)
      if (n == QLatin1String(x)) return false;
    return true;
  }
  Values argsOf(const Expr& e) {
    Values out;
    out.reserve(static_cast<qsizetype>(e.args.size()));
    const HeldList held(*this, out);
    for (const ExprP& a : e.args) out.push_back(eval(*a));
    return out;
  }

  Value eval(const Expr& e) {
    const Nest nest(*this, e.line, e.column);
    line_ = e.line, column_ = e.column;
    spend(kNodeWork);
    try {
      return evalInner(e);
    } catch (const ScriptError&) {
      throw;
    } catch (const std::bad_alloc&) {
      throw BudgetExceeded(kOutOfMemory, QStringLiteral("Out of memory"), e.line, e.column);
    } catch (const rt::Error& err) {
      throw ScriptError(err.number(), err.description(), e.line, e.column);
    }
  }

  Value evalInner(const Expr& e) {
    switch (e.kind) {
      case Expr::Kind::Literal: return e.literal;
      case Expr::Kind::Name: {
        Value* v = nullptr;
        if (findVariable(e.name, &v)) return *v;
        Value c;
        if (constant(e.name, c)) return c;
        if (auto o = objects_.value(e.name)) return Value(o);
        if (e.name == QLatin1String("err")) return Value(std::static_pointer_cast<HostObject>(err_));
        if (function(e.name)) return callByName(e.name, {}, e.line, e.column);
        Value out;
        if (runBuiltin(e.name, {}, out)) return out;
        return Value();  // a variable not yet given a value
      }
      case Expr::Kind::Call: {
        const Values args = argsOf(e);
        const HeldList held(*this, args);
        Value* v = nullptr;
        if (findVariable(e.name, &v) && v->isArray()) {
          const std::shared_ptr<ArrayData> a = v->toArray();
          return a->items[elementIndex(*a, args)];
        }
        return callByName(e.name, args, e.line, e.column);
      }
      case Expr::Kind::Member: {
        const std::shared_ptr<HostObject> object = eval(*e.left).toObject();
        const Values args = argsOf(e);
        const HeldList held(*this, args);
        step(e.line, e.column);
        qint64 scanned = 0;
        for (const Value& a : args) scanned += textLength(a);
        spend(scanned);
        const Value out = object->invoke(e.name, args);
        madeValue(out);
        return out;
      }
      case Expr::Kind::Unary: {
        const Value v = eval(*e.left);
        spend(textLength(v));
        if (e.name == QLatin1String("not")) {
          if (v.isNull()) return v;
          if (v.type() == Value::Type::Boolean) return Value(!v.toBool());
          return Value(~v.toLong());
        }
        if (e.name == QLatin1String("+")) return v;
        if (v.isNull()) return v;
        if (isWholeType(v)) return wholeOrDouble(-static_cast<qint64>(v.toDouble()));
        return Value(-v.toDouble());
      }
      case Expr::Kind::Binary: {
        const Value a = eval(*e.left);
        const Held held(*this, a);
        const Value b = eval(*e.right);
        if (a.isString() || b.isString()) spend(textLength(a) + textLength(b));
        Value out = binary(e.name, a, b);
        if (out.isString()) madeValue(out);
        return out;
      }
    }
    return Value();
  }

  static Value binary(const QString& op, const Value& a, const Value& b) {
    if (op == QLatin1String("&")) {
      if (a.isNull() && b.isNull()) return Value::null();
      return Value(joined(a.isNull() ? QString() : a.toString(), b.isNull() ? QString() : b.toString()));
    }
    if (op == QLatin1String("is")) {
      if (!a.isObject() || !b.isObject()) throw rt::Error(424, QStringLiteral("Object required"));
      return Value(a == b);
    }
    if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") ||
        op == QLatin1String(">") || op == QLatin1String("<=") || op == QLatin1String(">=")) {
      if (a.isNull() || b.isNull()) return Value::null();
      const int c = compare(a, b);
      if (op == QLatin1String("=")) return Value(c == 0);
      if (op == QLatin1String("<>")) return Value(c != 0);
      if (op == QLatin1String("<")) return Value(c < 0);
      if (op == QLatin1String(">")) return Value(c > 0);
      if (op == QLatin1String("<=")) return Value(c <= 0);
      return Value(c >= 0);
    }
    if (op == QLatin1String("and") || op == QLatin1String("or") || op == QLatin1String("xor") ||
        op == QLatin1String("eqv") || op == QLatin1String("imp"))
      return logical(op, a, b);
    return arithmetic(op, a, b);
  }

  QHash<QString, std::shared_ptr<HostObject>>& objects_;
  Engine::State& state_;
  Module& global_;
  Module* module_;
  Engine::Budget& budget_;
  const Limits& limits_;
  Frame* frame_ = nullptr;
  std::shared_ptr<ErrObject> err_ = std::make_shared<ErrObject>();
  std::vector<const Value*> held_;
  std::vector<const Values*> heldLists_;
  int line_ = 0, column_ = 0;  // where the run stands
  int depth_ = 0;
  int nest_ = 0;
  ConversionCharge* const outerCharge_;
};

}  // namespace

// One call of the engine's: the budget starts whole unless a shared one is
// open or another run is under way (one started from a host's call), and
// the outermost run marks where its stack begins. The state stays alive for
// the run even when a host's call resets the engine.
class RunScope {
 public:
  explicit RunScope(Engine& engine) : engine_(engine), state_(engine.state_), budget_(engine.budget_) {
    if (budget_->runs++ == 0) {
      if (engine.shared_ == 0) budget_->clear();
      budget_->stackBase = static_cast<const char*>(__builtin_frame_address(0));
    }
  }
  ~RunScope() {
    if (--budget_->runs == 0) budget_->stackBase = nullptr;
  }
  Q_DISABLE_COPY(RunScope)

  Engine::State& state() { return *state_; }
  Engine::Budget& budget() { return *budget_; }
  const Limits& limits() const { return engine_.limits_; }

 private:
  Engine& engine_;
  const std::shared_ptr<Engine::State> state_;
  const std::shared_ptr<Engine::Budget> budget_;
};

Engine::Engine() : state_(std::make_shared<State>()), budget_(std::make_shared<Budget>()) {}
Engine::~Engine() = default;

void Engine::Reset() {
  state_ = std::make_shared<State>();
  // Nothing of the old state lives on in the accounting.
  budget_->live = budget_->made = 0;
}

qint64 Engine::workUsed() const { return budget_->work; }
qint64 Engine::stepsUsed() const { return budget_->steps; }
qint64 Engine::readsUsed() const { return budget_->reads; }

Engine::SharedBudget::SharedBudget(Engine& engine) : engine_(engine) {
  if (engine_.shared_++ == 0 && engine_.budget_->runs == 0) engine_.budget_->clear();
}
Engine::SharedBudget::~SharedBudget() { --engine_.shared_; }

void Engine::AddObject(const QString& name, std::shared_ptr<HostObject> object) {
  state_->objects.insert(name.toLower(), std::move(object));
}

namespace {

// Texts compiled are kept up to this many characters, then dropped together.
constexpr qint64 kMaxCompiledText = 4 * 1024 * 1024;

void keepCompiledText(Engine::State& state, const QString& text) {
  state.compiledText += text.size();
  if (state.compiledText <= kMaxCompiledText) return;
  state.programs.clear();
  state.expressions.clear();
  state.compiledText = text.size();
}

std::shared_ptr<const Program> compiled(Engine::State& state, const QString& code) {
  if (std::shared_ptr<const Program> p = state.programs.value(code)) return p;
  auto p = std::make_shared<const Program>(Parser(lex(code)).program());
  keepCompiledText(state, code);
  state.programs.insert(code, p);
  return p;
}

std::shared_ptr<const Expr> compiledExpression(Engine::State& state, const QString& expression) {
  if (std::shared_ptr<const Expr> e = state.expressions.value(expression)) return e;
  std::shared_ptr<const Expr> e = Parser(lex(expression)).expressionOnly();
  keepCompiledText(state, expression);
  state.expressions.insert(expression, e);
  return e;
}

}  // namespace

void Engine::AddCode(const QString& code) {
  RunScope run(*this);
  const std::shared_ptr<const Program> p = compiled(run.state(), code);
  for (const auto& f : p->functions) run.state().global.functions.insert(f->name.toLower(), f);
  Interpreter(run.state(), run.budget(), run.limits(), nullptr).topLevel(p->statements);
}

void Engine::AddForwardingCode(const QString& code) {
  RunScope run(*this);
  // Compiled apart from the kept programs: its functions are marked as its own.
  const Program p = Parser(lex(code)).program();
  for (const auto& f : p.functions) {
    f->placedAtCall = true;
    run.state().global.functions.insert(f->name.toLower(), f);
  }
  Interpreter(run.state(), run.budget(), run.limits(), nullptr).topLevel(p.statements);
}

void Engine::AddModule(const QString& module) {
  const QString key = module.toLower();
  if (!state_->modules.contains(key)) state_->modules.insert(key, Module{});
}

bool Engine::HasModule(const QString& module) const { return state_->modules.contains(module.toLower()); }

void Engine::AddCodeToModule(const QString& module, const QString& code) {
  RunScope run(*this);
  AddModule(module);
  const std::shared_ptr<const Program> p = compiled(run.state(), code);
  Module& m = run.state().modules[module.toLower()];
  for (const auto& f : p->functions) m.functions.insert(f->name.toLower(), f);
  Interpreter(run.state(), run.budget(), run.limits(), &m).topLevel(p->statements);
}

Value Engine::Run(const QString& module, const QString& function, const Values& args) {
  RunScope run(*this);
  Module* m = &run.state().global;
  if (!module.isEmpty()) {
    auto it = run.state().modules.find(module.toLower());
    if (it == run.state().modules.end()) throw ScriptError(rt::kInvalidArgument, QStringLiteral("Invalid procedure call or argument: '") + module + QLatin1Char('\''));
    m = &it.value();
  }
  std::shared_ptr<Function> f = m->functions.value(function.toLower());
  if (!f && m != &run.state().global) f = run.state().global.functions.value(function.toLower());
  if (!f) throw ScriptError(rt::kTypeMismatch, QStringLiteral("Type mismatch: '") + function + QLatin1Char('\''));
  return Interpreter(run.state(), run.budget(), run.limits(), m).call(*f, args, 0, 0);
}

Value Engine::Eval(const QString& expression) {
  RunScope run(*this);
  const std::shared_ptr<const Expr> e = compiledExpression(run.state(), expression);
  return Interpreter(run.state(), run.budget(), run.limits(), nullptr).evaluate(*e);
}

}  // namespace script
