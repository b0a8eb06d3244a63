// Reading the program's command line: the arguments, /MULTI, the directives
// and LOGIN.
#include "shell/command_line.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <vector>

namespace CommandLine {

namespace {

// A fields value of -1 sets no limit, and 0 marks a keyword that takes no value.
struct Keyword {
  const char* name;
  int fields;
};

constexpr Keyword kKeywords[] = {
    {"LOGIN", 2},  {"ADDRESS", 2}, {"TIMEOUT", 2}, {"TCPIP", 2},      {"COMM", 5},
    {"MENU", -1},  {"SAVE", 1},    {"MULTI", 0},   {"OPENCONFIG", 1}, {"NEWCONFIG", 1},
};

// Compares exactly, so the keyword must already be upper-cased, as directives does. A fieldCount
// of 0 could not replace this test, because MULTI has 0 fields too.
bool isKnown(const QString& keyword) {
  for (const Keyword& k : kKeywords)
    if (keyword == QLatin1String(k.name)) return true;
  return false;
}

}  // namespace

int fieldCount(const QString& keyword) {
  const QString upper = keyword.toUpper();
  for (const Keyword& k : kKeywords)
    if (upper == QLatin1String(k.name)) return k.fields;
  return 0;
}

// A single pass with two flags: quoted makes blanks ordinary characters, and inArgument records
// that an argument has begun even while current is still empty.
QStringList splitArguments(const QString& commandLine) {
  QStringList out;
  QString current;
  bool inArgument = false;
  bool quoted = false;
  for (qsizetype i = 0; i < commandLine.size(); ++i) {
    const QChar c = commandLine[i];
    if (quoted) {
      // Only a backslash before a quote or another backslash escapes. Any other one, and each one
      // outside quotes, is kept as typed.
      if (c == QLatin1Char('\\') && i + 1 < commandLine.size() &&
          (commandLine[i + 1] == QLatin1Char('"') || commandLine[i + 1] == QLatin1Char('\\'))) {
        current += commandLine[++i];
      } else if (c == QLatin1Char('"')) {
        quoted = false;
      } else {
        current += c;
      }
      continue;
    }
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
      if (inArgument) out << current;
      current.clear();
      inArgument = false;
      continue;
    }
    // Set before the quote is looked at, so that "" yields an empty argument instead of vanishing.
    // Quotes may also open midway: /SAVE:"a b" becomes the one argument /SAVE:a b.
    inArgument = true;
    if (c == QLatin1Char('"')) {
      quoted = true;
    } else {
      current += c;
    }
  }
  // The last argument has no blank after it to end it; one whose quote is never closed is kept as
  // well.
  if (inArgument) out << current;
  return out;
}

QString ofThisProcess(const QStringList& arguments) {
  QStringList parts;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    // An empty argument has to be quoted, or splitArguments would see only blanks and drop it.
    const bool plain = !a.isEmpty() && !a.contains(QLatin1Char(' ')) && !a.contains(QLatin1Char('\t')) &&
                       !a.contains(QLatin1Char('"')) && !a.contains(QLatin1Char('\\'));
    if (plain) {
      parts << a;
      continue;
    }
    QString q = a;
    // Backslashes are doubled first. In the other order the backslash put before a quote would
    // itself be doubled, and the quote would then end the argument when read back.
    q.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    parts << QLatin1Char('"') + q + QLatin1Char('"');
  }
  return parts.join(QLatin1Char(' '));
}

bool allowsSecondInstance(const QStringList& arguments) {
  for (const QString& a : arguments)
    if (a.compare(QLatin1String("/MULTI"), Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool allowsSecondInstance(const QString& commandLine) { return allowsSecondInstance(splitArguments(commandLine)); }

QList<Directive> directives(const QStringList& arguments) {
  QList<Directive> out;
  for (const QString& a : arguments) {
    if (!a.startsWith(QLatin1Char('/'))) continue;
    const qsizetype colon = a.indexOf(QLatin1Char(':'));
    Directive d;
    d.keyword = a.mid(1, colon < 0 ? -1 : colon - 1).trimmed().toUpper();
    if (!isKnown(d.keyword)) continue;
    // MULTI counts only as the whole argument.
    if (d.keyword == QLatin1String("MULTI") && colon >= 0) continue;
    if (colon >= 0) {
      const QString value = a.mid(colon + 1);
      const int count = fieldCount(d.keyword);
      QStringList fields = value.split(QLatin1Char(':'));
      // Surplus pieces are joined back into the last field: with a count of 2, "a:b:c" becomes "a"
      // and "b:c". MENU's -1 skips this, and missing fields are not filled in.
      if (count > 0 && fields.size() > count) {
        const QString rest = fields.mid(count - 1).join(QLatin1Char(':'));
        fields = fields.mid(0, count - 1);
        fields << rest;
      }
      for (QString& f : fields) f = f.trimmed();
      d.fields = fields;
    }
    out << d;
  }
  return out;
}

QList<Directive> directives(const QString& commandLine) { return directives(splitArguments(commandLine)); }

LoginDirective loginDirective(const QList<Directive>& directives) {
  LoginDirective login;
  for (const Directive& d : directives) {
    if (d.keyword != QLatin1String("LOGIN")) continue;
    // value() gives an empty string for a field that is absent. A password may hold ":" because
    // LOGIN's second field keeps the rest.
    login.userId = d.fields.value(0);
    login.password = d.fields.value(1);
    break;
  }
  return login;
}

namespace {

// A whole number within [lo, hi] written in decimal digits (a sign allowed).
bool wholeNumberIn(const QString& text, qint64 lo, qint64 hi) {
  // The limit of 12 digits keeps the conversion below from overflowing.
  static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]{1,12}$"));
  if (!digits.match(text).hasMatch()) return false;
  const qint64 v = text.toLongLong();
  return v >= lo && v <= hi;
}

// A decimal number (a point, an exponent) within [lo, hi].
bool numberIn(const QString& text, double lo, double hi, double* value = nullptr) {
  bool ok = false;
  // The C locale reads the point as the decimal sign whatever the user's settings. NaN would pass
  // both range comparisons, hence the isfinite test.
  const double v = QLocale::c().toDouble(text, &ok);
  if (!ok || !std::isfinite(v) || v < lo || v > hi) return false;
  if (value) *value = v;
  return true;
}

}  // namespace

QString invalidValue(const Directive& d) {
  struct Check {
    int field;
    std::function<bool(const QString&)> sound;
    const char* what;
  };
  const auto whole = [](qint64 lo, qint64 hi) { return [lo, hi](const QString& t) { return wholeNumberIn(t, lo, hi); }; };
  std::vector<Check> checks;
  const QString& k = d.keyword;
  // Keywords without a branch here, LOGIN among them, get no checks, so a password never reaches
  // the message below.
  if (k == QLatin1String("ADDRESS")) {
    checks = {{0, whole(0, 255), "a device address (0 to 255)"}, {1, whole(0, 255), "a device group (0 to 255)"}};
  } else if (k == QLatin1String("TIMEOUT")) {
    checks = {{0, [](const QString& t) { return numberIn(t, 0.001, 3600); }, "a time-out in seconds (above 0, up to 3600)"},
              {1, whole(0, 255), "a number of retries (0 to 255)"}};
  } else if (k == QLatin1String("TCPIP")) {
    checks = {{1, whole(1, 65535), "a port number (1 to 65535)"}};
  } else if (k == QLatin1String("COMM")) {
    checks = {{0, whole(1, 255), "a COM port number (1 to 255)"},
              {1, whole(1, 2147483647), "a baud rate"},
              {3, whole(5, 8), "a number of data bits (5 to 8)"},
              {4,
               [](const QString& t) {
                 double v = 0;
                 // The range alone would let 1.25 through. Exact comparison works because 1, 1.5
                 // and 2 have exact binary forms.
                 return numberIn(t, 1, 2, &v) && (v == 1 || v == 1.5 || v == 2);
               },
               "a number of stop bits (1, 1.5 or 2)"}};
  }
  // Only the first bad value is reported, in field order.
  for (const Check& c : checks) {
    if (c.field >= d.fields.size() || d.fields[c.field].isEmpty()) continue;
    const QString& value = d.fields[c.field];
    if (c.sound(value)) continue;
    return QStringLiteral("The value \"%1\" of the command line's %2 directive is not %3.")
        .arg(value.left(200), k, QString::fromLatin1(c.what));
  }
  return {};
}

}  // namespace CommandLine
