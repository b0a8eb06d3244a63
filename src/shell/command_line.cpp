// Reading the program's command line: the arguments, /MULTI, the directives
// and LOGIN.
#include "shell/command_line.h"

namespace CommandLine {

namespace {

struct Keyword {
  const char* name;
  int fields;
};

constexpr Keyword kKeywords[] = {
    {"LOGIN", 2},  {"ADDRESS", 2}, {"TIMEOUT", 2}, {"TCPIP", 2},      {"COMM", 5},
    {"MENU", -1},  {"SAVE", 1},    {"MULTI", 0},   {"OPENCONFIG", 1}, {"NEWCONFIG", 1},
};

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

QStringList splitArguments(const QString& commandLine) {
  QStringList out;
  QString current;
  bool inArgument = false;
  bool quoted = false;
  for (qsizetype i = 0; i < commandLine.size(); ++i) {
    const QChar c = commandLine[i];
    if (quoted) {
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
    inArgument = true;
    if (c == QLatin1Char('"')) {
      quoted = true;
    } else {
      current += c;
    }
  }
  if (inArgument) out << current;
  return out;
}

QString ofThisProcess(const QStringList& arguments) {
  QStringList parts;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    const bool plain = !a.isEmpty() && !a.contains(QLatin1Char(' ')) && !a.contains(QLatin1Char('\t')) &&
                       !a.contains(QLatin1Char('"')) && !a.contains(QLatin1Char('\\'));
    if (plain) {
      parts << a;
      continue;
    }
    QString q = a;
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
    login.userId = d.fields.value(0);
    login.password = d.fields.value(1);
    break;
  }
  return login;
}

}  // namespace CommandLine
