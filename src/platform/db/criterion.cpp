// Parsing and in-memory evaluation of Find and Filter criteria.
#include "db/criterion.h"

#include <QHash>
#include <optional>
#include <vector>

#include "db/errors.h"
#include "runtime/number_text.h"

namespace db {

// Turns the text of a condition into a tree of nodes and tests rows against that tree. Parser
// reads the text one token ahead and resolves each field name to its index while it builds the
// nodes. Criterion::parse reuses a tree from a per-thread table when text and field names both
// fit, and runs the parser otherwise. Criterion::matches walks the tree through evaluate, which
// reads row values by the stored indexes, so a row must list its values in the order of the names
// given to parse.
struct Criterion::Node {
  // The kind decides which members count: Or and And use only children, Compare uses field, op and
  // literal, Like uses field and pattern, and the two Null tests use field alone.
  enum class Kind { Or, And, Compare, Like, IsNull, IsNotNull };
  enum class Op { Eq, Ne, Lt, Le, Gt, Ge };
  Kind kind = Kind::Compare;
  Op op = Op::Eq;
  int field = -1;
  Value literal;
  QString pattern;
  std::vector<std::shared_ptr<const Node>> children;
};

namespace {

using Node = Criterion::Node;
using NodePtr = std::shared_ptr<const Node>;

struct Token {
  enum class Kind { End, Name, Number, Text, Op, LParen, RParen, And, Or, Like, Is, Not, Null };
  Kind kind = Kind::End;
  QString text;  // name, text, or operator
  Value number;
  int position = 0;  // 1-based character position, for messages
};

// A recursive-descent parser with one token of lookahead. Each parse method starts with its first
// token already in token_ and returns with token_ on the first token it did not use.
class Parser {
 public:
  // The first token is loaded here because the parse methods expect one in hand, so a fault in
  // that token already throws from the constructor.
  Parser(const QString& text, const QStringList& names) : text_(text), names_(names) { advance(); }

  NodePtr parseAll() {
    NodePtr root = parseOr();
    // Without this check, text left over after a complete condition, such as the second number in
    // "A = 5 6", would be silently ignored.
    if (token_.kind != Token::Kind::End) fail(QStringLiteral("AND, OR or the end expected"));
    return root;
  }

 private:
  [[noreturn]] void fail(const QString& what) const {
    throwError(kErrInvalidArgument, QStringLiteral("Malformed criterion \"%1\" at position %2: %3.")
                                        .arg(text_)
                                        .arg(at_)
                                        .arg(what));
  }

  void advance() {
    token_ = scan();
    at_ = token_.position;
  }

  Token scan() {
    while (pos_ < text_.size() && text_[pos_].isSpace()) ++pos_;
    Token t;
    t.position = static_cast<int>(pos_) + 1;
    // Set before the token is read, because token_ still holds the previous one if scan fails. In
    // "A = 'x" the missing closing quote is reported at position 5, where the text starts.
    at_ = t.position;
    // At the end of the text the token keeps its default kind, End, with a position one past the
    // last character.
    if (pos_ >= text_.size()) return t;
    const QChar c = text_[pos_];
    if (c == QLatin1Char('(')) {
      ++pos_;
      t.kind = Token::Kind::LParen;
    } else if (c == QLatin1Char(')')) {
      ++pos_;
      t.kind = Token::Kind::RParen;
    } else if (c == QLatin1Char('[')) {
      // The name runs to the first ']', so a name cannot contain that character. It does not pass
      // through keyword(), which lets [And] name a field called And.
      const qsizetype close = text_.indexOf(QLatin1Char(']'), pos_ + 1);
      if (close < 0) fail(QStringLiteral("']' missing"));
      t.kind = Token::Kind::Name;
      t.text = text_.mid(pos_ + 1, close - pos_ - 1);
      if (t.text.trimmed().isEmpty()) fail(QStringLiteral("empty field name"));
      pos_ = close + 1;
    } else if (c == QLatin1Char('\'')) {
      t.kind = Token::Kind::Text;
      ++pos_;
      for (;;) {
        if (pos_ >= text_.size()) fail(QStringLiteral("closing quote missing"));
        if (text_[pos_] == QLatin1Char('\'')) {
          // Two quotes in a row stand for one quote in the text, and a single one ends it. In
          // 'Meter ''A''' the first two of the last three quotes give the quote after A, and the
          // third closes the text.
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == QLatin1Char('\'')) {
            t.text += QLatin1Char('\'');
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        t.text += text_[pos_++];
      }
    } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
      t.kind = Token::Kind::Op;
      t.text = c;
      ++pos_;
      // At the end of the text next is a null character, which matches neither test below, so a
      // lone operator as the last character is still a token.
      const QChar next = pos_ < text_.size() ? text_[pos_] : QChar();
      // Only <=, >= and <> are joined. "==" gives two "=" tokens, and parsePrimary then refuses
      // the second with "value expected".
      if ((c != QLatin1Char('=') && next == QLatin1Char('=')) || (c == QLatin1Char('<') && next == QLatin1Char('>')))
        t.text += text_[pos_++];
    } else if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')) {
      scanNumber(t);
    } else if (c.isLetter() || c == QLatin1Char('_')) {
      const qsizetype start = pos_;
      while (pos_ < text_.size() && (text_[pos_].isLetterOrNumber() || text_[pos_] == QLatin1Char('_'))) ++pos_;
      t.text = text_.mid(start, pos_ - start);
      // The whole word is compared, so a field called Order is a name and not the keyword OR.
      t.kind = keyword(t.text);
    } else {
      fail(QStringLiteral("unexpected character '%1'").arg(c));
    }
    return t;
  }

  static Token::Kind keyword(const QString& word) {
    static const struct {
      const char* text;
      Token::Kind kind;
    } kWords[] = {{"AND", Token::Kind::And}, {"OR", Token::Kind::Or},   {"LIKE", Token::Kind::Like},
                  {"IS", Token::Kind::Is},   {"NOT", Token::Kind::Not}, {"NULL", Token::Kind::Null}};
    for (const auto& w : kWords)
      if (word.compare(QLatin1String(w.text), Qt::CaseInsensitive) == 0) return w.kind;
    return Token::Kind::Name;
  }

  // Reads from pos_ to the end of the number. Without a fraction or an exponent the value becomes
  // an Integer, otherwise a Double: 1000 is an Integer, while 1e3 is a Double.
  void scanNumber(Token& t) {
    const qsizetype start = pos_;
    if (text_[pos_] == QLatin1Char('-') || text_[pos_] == QLatin1Char('+')) ++pos_;
    bool digits = false, real = false;
    while (pos_ < text_.size() && text_[pos_].isDigit()) ++pos_, digits = true;
    if (pos_ < text_.size() && text_[pos_] == QLatin1Char('.')) {
      ++pos_;
      real = true;
      while (pos_ < text_.size() && text_[pos_].isDigit()) ++pos_, digits = true;
    }
    // One digit on either side of the point is enough: ".5" and "5." pass, but "-" and "." alone
    // do not.
    if (!digits) fail(QStringLiteral("number expected"));
    if (pos_ < text_.size() && (text_[pos_] == QLatin1Char('e') || text_[pos_] == QLatin1Char('E'))) {
      ++pos_;
      real = true;
      if (pos_ < text_.size() && (text_[pos_] == QLatin1Char('-') || text_[pos_] == QLatin1Char('+'))) ++pos_;
      const qsizetype expStart = pos_;
      while (pos_ < text_.size() && text_[pos_].isDigit()) ++pos_;
      if (pos_ == expStart) fail(QStringLiteral("exponent digits expected"));
    }
    // A number running straight into a word, as in "5AND", is refused here instead of being split
    // into two tokens.
    if (pos_ < text_.size() && (text_[pos_].isLetter() || text_[pos_] == QLatin1Char('_')))
      fail(QStringLiteral("number expected"));
    const QString number = text_.mid(start, pos_ - start);
    t.kind = Token::Kind::Number;
    t.text = number;
    bool ok = false;
    // A whole number too large for qint64, such as 9223372036854775808, falls through and is read
    // as a Double.
    if (!real) {
      const qint64 i = number.toLongLong(&ok);
      if (ok) {
        t.number = Value(i);
        return;
      }
    }
    const double d = number.toDouble(&ok);  // QString::toDouble reads the C form, whatever the locale
    if (!ok) fail(QStringLiteral("number out of range"));
    t.number = Value(d);
  }

  NodePtr combine(Node::Kind kind, NodePtr left, NodePtr right) {
    auto node = std::make_shared<Node>();
    node->kind = kind;
    // A joining node has exactly two children, which evaluate relies on when it reads children[0]
    // and children[1].
    node->children = {std::move(left), std::move(right)};
    return node;
  }

  // Operands joined by one operator, grouped from the left; `operand` parses each.
  NodePtr parseJoined(Token::Kind op, Node::Kind kind, NodePtr (Parser::*operand)()) {
    // Each round makes the tree so far the left child, so "A AND B AND C" becomes (A AND B) AND C.
    NodePtr left = (this->*operand)();
    while (token_.kind == op) {
      advance();
      left = combine(kind, left, (this->*operand)());
    }
    return left;
  }

  // Each operand of OR is a whole AND chain, which is what makes AND bind tighter: "A OR B AND C"
  // groups as A OR (B AND C).
  NodePtr parseOr() { return parseJoined(Token::Kind::Or, Node::Kind::Or, &Parser::parseAnd); }

  NodePtr parseAnd() { return parseJoined(Token::Kind::And, Node::Kind::And, &Parser::parsePrimary); }

  NodePtr parsePrimary() {
    if (token_.kind == Token::Kind::LParen) {
      advance();
      // Starting again at parseOr lets parentheses hold a full condition. No node is made for
      // them, as the shape of the tree already keeps the grouping.
      NodePtr inner = parseOr();
      if (token_.kind != Token::Kind::RParen) fail(QStringLiteral("')' expected"));
      advance();
      return inner;
    }
    if (token_.kind != Token::Kind::Name) fail(QStringLiteral("field name expected"));
    auto node = std::make_shared<Node>();
    // The name is resolved during parsing, so an unknown field throws before the rest of the
    // comparison is read. The tree keeps only the index and therefore fits only this list of
    // names.
    node->field = fieldIndex(names_, token_.text);
    advance();
    switch (token_.kind) {
      case Token::Kind::Is:
        advance();
        node->kind = Node::Kind::IsNull;
        if (token_.kind == Token::Kind::Not) {
          node->kind = Node::Kind::IsNotNull;
          advance();
        }
        if (token_.kind != Token::Kind::Null) fail(QStringLiteral("NULL expected"));
        advance();
        return node;
      case Token::Kind::Like:
        advance();
        if (token_.kind != Token::Kind::Text) fail(QStringLiteral("quoted pattern expected"));
        node->kind = Node::Kind::Like;
        node->pattern = token_.text;
        advance();
        return node;
      case Token::Kind::Op: {
        static const struct {
          const char* text;
          Node::Op op;
        } kOps[] = {{"=", Node::Op::Eq}, {"<>", Node::Op::Ne}, {"<", Node::Op::Lt},
                    {"<=", Node::Op::Le}, {">", Node::Op::Gt}, {">=", Node::Op::Ge}};
        // One entry always matches, because scan produces no operator outside these six.
        for (const auto& o : kOps)
          if (token_.text == QLatin1String(o.text)) node->op = o.op;
        advance();
        if (token_.kind == Token::Kind::Null) {
          if (node->op != Node::Op::Eq && node->op != Node::Op::Ne)
            fail(QStringLiteral("Null can only be compared with = or <>"));
          // Null becomes a test of its own kind, so evaluate never meets a comparison with a Null
          // literal.
          node->kind = node->op == Node::Op::Eq ? Node::Kind::IsNull : Node::Kind::IsNotNull;
        } else if (token_.kind == Token::Kind::Number) {
          node->literal = token_.number;
        } else if (token_.kind == Token::Kind::Text) {
          node->literal = Value(token_.text);
        } else {
          fail(QStringLiteral("value expected"));
        }
        advance();
        return node;
      }
      default:
        fail(QStringLiteral("comparison operator expected"));
    }
  }

  // Held by reference: the text and the names must outlive the parser, as they do in
  // Criterion::parse, where it is a local.
  const QString& text_;
  const QStringList& names_;
  qsizetype pos_ = 0;
  int at_ = 1;  // position of the token in hand, for messages
  Token token_;
};

bool isNumber(const Value& v) { return v.type() == Value::Type::Integer || v.type() == Value::Type::Double; }

std::optional<double> numberInText(const QString& text) {
  bool ok = false;
  const double d = text.trimmed().toDouble(&ok);
  if (!ok) return std::nullopt;
  return d;
}

int sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

int compareNumbers(const Value& a, const Value& b) {
  if (a.type() == Value::Type::Integer && b.type() == Value::Type::Integer) {
    // Integers are compared as such, since a double cannot tell 9007199254740993 from
    // 9007199254740992. Comparing instead of subtracting also avoids overflow.
    const qint64 x = a.toLongLong(), y = b.toLongLong();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  return sign(a.toDouble() - b.toDouble());
}

int compareTexts(const QString& a, const QString& b) { return sign(QString::compare(a, b, Qt::CaseInsensitive)); }

// The comparison of a (non-Null) field value with a literal; nothing when they
// cannot be compared (a blob).
std::optional<int> compareWithLiteral(const Value& field, const Value& literal) {
  if (field.type() == Value::Type::Blob) return std::nullopt;
  if (isNumber(field) && isNumber(literal)) return compareNumbers(field, literal);
  if (field.type() == Value::Type::Text && literal.type() == Value::Type::Text)
    return compareTexts(field.toString(), literal.toString());
  // One number, one text: as numbers when the text holds one, else as texts.
  const Value& text = isNumber(field) ? literal : field;
  const Value& number = isNumber(field) ? field : literal;
  if (const auto n = numberInText(text.toString())) {
    // This is the order of number against text, so it is turned round when the field is the text.
    // For a field holding "12" and the literal 5, sign(5 - 12) is -1 and the result is 1: the
    // field is greater.
    const int c = sign(number.toDouble() - *n);
    return isNumber(field) ? c : -c;
  }
  return compareTexts(field.toString(), literal.toString());
}

bool evaluate(const Node& node, const Values& row) {
  // The joining kinds must return before the row is read, because their field stays -1. The right
  // side is evaluated only when the left does not settle the result.
  switch (node.kind) {
    case Node::Kind::Or:
      return evaluate(*node.children[0], row) || evaluate(*node.children[1], row);
    case Node::Kind::And:
      return evaluate(*node.children[0], row) && evaluate(*node.children[1], row);
    default: break;
  }
  const Value& v = row.at(static_cast<size_t>(node.field));
  switch (node.kind) {
    case Node::Kind::IsNull: return v.isNull();
    case Node::Kind::IsNotNull: return !v.isNull();
    case Node::Kind::Like:
      // A number is matched by its text form, while a Null or a blob matches no pattern, not even
      // "*".
      return !v.isNull() && v.type() != Value::Type::Blob && likeMatch(v.toString(), node.pattern);
    default: break;
  }
  // A Null field fails every operator, <> included, so "A <> 5" leaves out the rows where A is
  // Null.
  if (v.isNull()) return false;
  const auto c = compareWithLiteral(v, node.literal);
  if (!c) return false;
  switch (node.op) {
    case Node::Op::Eq: return *c == 0;
    case Node::Op::Ne: return *c != 0;
    case Node::Op::Lt: return *c < 0;
    case Node::Op::Le: return *c <= 0;
    case Node::Op::Gt: return *c > 0;
    case Node::Op::Ge: return *c >= 0;
  }
  return false;
}

}  // namespace

Criterion Criterion::parse(const QString& text, const QStringList& fieldNames) {
  // The same few criteria are parsed over and over (a Find per parameter of
  // every point read): the parsed trees, which never change, are kept by
  // their text and field names. A criterion that does not parse is not kept.
  struct Kept {
    // Kept for comparison because the nodes hold field indexes: the same text against other or
    // reordered names would read the wrong values.
    QStringList fieldNames;
    std::shared_ptr<const Node> root;
  };
  constexpr qsizetype kKeptCriteria = 256;
  // Each thread has its own table, so looking up and inserting need no lock.
  thread_local QHash<QString, Kept> kept;
  const auto found = kept.constFind(text);
  if (found != kept.constEnd() && found->fieldNames == fieldNames) {
    Criterion c;
    c.root_ = found->root;
    return c;
  }
  Parser parser(text, fieldNames);
  Criterion c;
  c.root_ = parser.parseAll();
  // A full table is emptied as a whole. Criterion objects already handed out share ownership of
  // their trees and stay valid.
  if (kept.size() >= kKeptCriteria) kept.clear();
  // The text alone is the key, so parsing it against other field names replaces the earlier entry.
  kept.insert(text, Kept{fieldNames, c.root_});
  return c;
}

// A Criterion that did not come from parse has no root and matches no row.
bool Criterion::matches(const Values& row) const { return root_ && evaluate(*root_, row); }

int fieldIndex(const QStringList& fieldNames, const QString& name) {
  // Spaces around the name do not count, so "[ Parameter ]" finds Parameter. If two fields share a
  // name, the lower index is returned.
  const QString wanted = name.trimmed();
  // Names that match without regard to case are as long as each other: the
  // length tells most fields apart before the slower comparison.
  for (int i = 0; i < fieldNames.size(); ++i)
    if (fieldNames[i].size() == wanted.size() && fieldNames[i].compare(wanted, Qt::CaseInsensitive) == 0) return i;
  throwError(kErrItemNotFound, QStringLiteral("(%1)").arg(name));
}

bool likeMatch(const QString& text, const QString& pattern) {
  const QString s = text.toCaseFolded();
  const QString p = pattern.toCaseFolded();
  auto isStar = [](QChar c) { return c == QLatin1Char('*') || c == QLatin1Char('%'); };
  // Greedy match with a single back-track point: the last star seen.
  qsizetype si = 0, pi = 0, starP = -1, starS = 0;
  while (si < s.size()) {
    // The star is tested before plain equality, so a '*' in the text cannot use up a star of the
    // pattern as an ordinary character.
    if (pi < p.size() && isStar(p[pi])) {
      starP = pi++;
      starS = si;
    } else if (pi < p.size() && p[pi] == s[si]) {
      ++pi;
      ++si;
    } else if (starP >= 0) {
      // Lets the last star take one more character and tries again. For "abcbd" and "a*bd" the
      // star first takes nothing, fails at "c", then grows to "bc", after which "bd" matches.
      // Earlier stars need no retry, since the last one can take up whatever they would.
      pi = starP + 1;
      si = ++starS;
    } else {
      return false;
    }
  }
  while (pi < p.size() && isStar(p[pi])) ++pi;
  // Only stars may be left over once the text is used up: "ab" matches "ab*" but not "abc". An
  // empty pattern matches only an empty text.
  return pi == p.size();
}

}  // namespace db
